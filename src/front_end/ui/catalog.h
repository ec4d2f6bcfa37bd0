// The catalogue of built-in systems that the selection menus show: one
// record per system with its displayed name, its place among parents and
// clones and its search keys, the list in display order, the system filters'
// choice lists and the number of BIOS sets.
//
// A loader thread builds it in phases and sets one bit per finished phase.
// A reader waits for the bits of the data it reads (wait_for_phases) and
// never touches data whose bit is not set; the search reads the key bits
// without waiting and uses the keys it finds ready.
#pragma once

#include "filters.h"

#include "runtime/drivenum.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class ui_options;
namespace util { class core_file; }

struct ui_system_info
{
	ui_system_info(game_driver const &system, int index, bool is_available)
		: driver(&system), list_index(index), available(is_available)
	{
	}

	game_driver const *driver;
	int list_index;
	bool sorted_as_clone = false;       // grouped under a listed parent that is no BIOS set
	bool available;                     // its media are judged present

	std::string display_name;           // translated description or full name
	std::string parent_display_name;
	std::u16string sort_reading;        // how the translated description reads, for sorting
	std::u16string parent_sort_reading;

	// search keys: NFD with case folding, as code points
	std::u32string key_short_name;
	std::u32string key_display_name;
	std::u32string key_reading;
	std::u32string key_maker_display_name;
	std::u32string key_maker_reading;
	std::u32string key_full_name;       // only where the displayed name differs
	std::u32string key_maker_full_name;
};

class system_catalog
{
public:
	// the phase bits, in the order the loader sets them
	enum : u32
	{
		phase_list = 4,                     // records, BIOS count, raw choice lists
		phase_names = 1,                    // displayed names and readings
		phase_sorted = 2,                   // the display order
		phase_filter_set = 256,             // the filter choice lists sorted
		phase_short_keys = 8,
		phase_name_keys = 16,
		phase_maker_keys = 32,
		phase_full_name_keys = 64,
		phase_maker_full_name_keys = 128,
		phase_all = 511
	};

	// the catalogue of the built-in systems, made on first use
	static system_catalog &singleton();

	// a catalogue of another table sorted like the system list (tests, tools)
	explicit system_catalog(system_table table);
	~system_catalog();

	system_catalog(system_catalog const &) = delete;
	system_catalog &operator=(system_catalog const &) = delete;

	// starts the loader with the options "historypath" and "system_names";
	// does nothing when started already.  A loader that cannot be made
	// throws std::system_error and leaves the catalogue not started.
	void start_loading(ui_options const &options);
	// returns when every bit of the mask is set; never times out
	void wait_for_phases(u32 mask) const;
	// joins the loader and empties everything; the next start loads anew
	void drop_cache();

	u32 phases() const { return m_phases.load(std::memory_order_acquire); }
	bool started() const { return m_started.load(); }

	std::vector<ui_system_info> &systems() { return m_systems; }
	std::vector<ui_system_info> const &systems() const { return m_systems; }
	std::vector<ui_system_info *> const &sorted_systems() const { return m_sorted_systems; }
	system_filter_set &filter_set() { return *m_filter_set; }
	int bios_count() const { return m_bios_count; }

	// the record of a system by short name, or null (after phase 1)
	ui_system_info const *find(std::string_view shortname) const;
	ui_system_info *find(std::string_view shortname);

	// display order: parents and parentless systems by their names, each
	// parent followed by its clones
	static bool sorts_before(ui_system_info const &a, ui_system_info const &b);
	// stable-sorts the records into that order, each one's sort texts made
	// wide once rather than at every comparison
	static void sort_in_display_order(std::vector<ui_system_info *> &systems);

	// the reading of a translated names file (phase 1's work, also for the
	// fuzzing harness): needs the records of phase 4.  False when the file
	// went past the bound of util::bounded_line_reader (the names before it
	// are taken)
	bool load_translated_names(util::core_file &file);

private:
	void load_in_thread(std::string historypath, std::string names_file);
	void build_system_list(bool translations);
	void fill_parent_names();
	void sort_systems();
	void set_phase(u32 bit);
	int find_index(std::string_view shortname) const;

	system_table m_table;
	mutable std::mutex m_mutex;
	mutable std::condition_variable m_phase_changed;
	std::thread m_loader;
	std::atomic<bool> m_started{ false };
	std::atomic<u32> m_phases{ 0 };
	std::vector<ui_system_info> m_systems;
	std::vector<ui_system_info *> m_sorted_systems;
	std::unique_ptr<system_filter_set> m_filter_set;
	int m_bios_count = 0;
};
