// The user's favourite systems and software items, kept in "favorites.ini"
// in the folder of the UI option "ui_path".  The machine manager makes a
// store at every machine start; the file is read then and rewritten whole
// at every change.
#pragma once

#include "softinfo.h"

#include <functional>
#include <set>
#include <vector>

class running_machine;
class ui_options;
struct game_driver;
namespace util { class core_file; }

class favorites_store
{
public:
	explicit favorites_store(ui_options &options);

	favorites_store(favorites_store const &) = delete;
	favorites_store &operator=(favorites_store const &) = delete;

	// systems and records
	void add_system(game_driver const &system);
	void add_software(ui_software_info const &software);
	bool remove_system(game_driver const &system);
	void remove(ui_software_info const &entry);
	bool contains_system(game_driver const &system) const;
	bool contains(ui_software_info const &entry) const;
	// an entry of the same list and item, for any system
	bool contains_software(ui_software_info const &software) const;

	// the running system: its software items mounted from lists, or the
	// system itself when none is (and always for an arcade system)
	void add_running_system(running_machine &machine);
	void remove_running_system(running_machine &machine);
	bool is_running_system_favorite(running_machine &machine) const;

	// the entries by title, then system description, then list
	void update_sorted();
	void apply_sorted(std::function<void (ui_software_info const &)> const &action);

	// the entries in their own order: systems by name, then software by
	// list and item
	struct entry_order
	{
		bool operator()(ui_software_info const &a, ui_software_info const &b) const;
	};
	using entry_set = std::set<ui_software_info, entry_order>;
	entry_set const &entries() const { return m_entries; }

	// writes the file; without entries it removes it
	void save();

	// the entries of a favourites file's text (the constructor's reading,
	// also for the fuzzing harness); false when the file went past the
	// bound of util::bounded_line_reader, whose entries before it are kept
	bool read(util::core_file &file);

private:
	void insert(ui_software_info const &entry);
	void erase(entry_set::const_iterator position);
	template <typename Action> bool for_each_running_software(running_machine &machine, Action &&action) const;

	ui_options &m_options;
	entry_set m_entries;
	std::vector<std::reference_wrapper<ui_software_info const>> m_sorted;
	bool m_need_sort = true;
};
