// ROM loading: at machine start the loader chooses each device's BIOS,
// allocates every ROM region, fills it from the files of the device's ROM
// definition found along "rompath" (in folders and archives named after the
// device's sets), opens the disk images of disk regions with their
// difference files, checks every file against its length and hashes, and
// reports.  Required files that are missing stop the machine.
#pragma once

#include "media/diimage.h"
#include "media/romentry.h"

#include "osdcomm.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class chd_file;
class device_t;
class emu_file;
class emu_options;
class memory_region;
class rom_hash_set;
class running_machine;
class software_item;
class software_list_device;
struct game_driver;

class rom_loader
{
public:
	// ordered search paths, each a list of set names
	using search_paths = std::vector<std::vector<std::string>>;
	// each call gives the ROM entries of the next parent, or null
	using parent_generator = std::function<rom_entry const *()>;

	// loads everything; throws emu_fatalerror when required files are
	// missing (exit code 2) or a definition is malformed
	explicit rom_loader(running_machine &machine);
	~rom_loader();

	int warnings() const { return m_warnings; }
	int knownbad() const { return m_knownbad; }
	std::string const &error_text() const { return m_errorstring; }

	// the open disk image of a disk region: its difference file when there
	// is one; null when none
	chd_file *disk_handle(std::string_view region_tag);

	// Finds and opens the disk image of a disk entry along the search paths,
	// by its own name, then by the names of the entries of the parents' disk
	// regions that carry the same hashes.
	static std::error_condition find_disk_image(emu_options &options, search_paths const &paths, rom_entry const *entry, chd_file &image, parent_generator parents);
	// finds and opens a device's disk image along its sets and its parents'
	static std::error_condition open_disk_image_for_device(emu_options &options, device_t &device, rom_entry const *entry, chd_file &image);

	// the generators of parent definitions
	static parent_generator parent_system_entries(game_driver const &system);
	static parent_generator no_parent_entries();
	// the parts' entries of a software item and then of its parents
	static parent_generator software_part_entries(std::vector<software_item const *> chain);

	// Loads the regions of a software part into the device, from the files
	// found under the item's set names; reports as the machine's load does.
	void load_software_part(device_t &device, software_list_device &swlist, std::string_view swname, rom_entry const *start_region);

	// the set names of a software item: "list/item" for the item and each
	// parent, then the items' own names; chain receives the items
	static std::vector<std::string> software_search_path(software_list_device &swlist, software_item const &item, std::vector<software_item const *> *chain = nullptr);

	// finds and opens the disk image of a software item
	static std::error_condition open_disk_image_for_software(emu_options &options, software_list_device &swlist, software_item const &item, rom_entry const *entry, chd_file &image);

	// the software-support lines of the last software part
	std::string const &software_warning_text() const { return m_softwarningstring; }

	// the progress text: "Loading Machine (nn%)", "Loading Software (nn%)"
	// or "Loading Complete"
	static std::string progress_text(char const *name, bool from_list, u64 loaded, u64 total);

private:
	struct loaded_disk;
	struct file_hasher;

	void determine_bios_rom(device_t &device, std::string_view specbios);
	void count_roms();
	void load_machine_regions();
	void load_region_entries(search_paths const &paths, u8 bios, rom_entry const *region, rom_entry const *first, bool from_list);
	void apply_fill(rom_entry const &entry);
	void apply_copy(rom_entry const &entry);
	void apply_device_width(std::string const &tag, u8 &width, int &endianness);
	// null when no candidate opened; openerr then holds why (not found, or
	// the first other reason a candidate that is there could not be opened)
	std::unique_ptr<emu_file> open_rom_file(search_paths const &paths, rom_entry const *entry, std::vector<std::string> &tried, bool from_list, std::error_condition &openerr);
	std::unique_ptr<emu_file> open_rom_file_in_sets(std::vector<std::string> const &names, std::vector<std::string> &tried, bool has_crc, u32 crc, std::string const &name, u32 expected, std::error_condition &openerr);
	u32 read_file_into_region(emu_file *file, rom_entry const *region, rom_entry const &entry, file_hasher *hasher = nullptr);
	void check_length_and_hashes(emu_file *file, std::string const &name, u64 explength, rom_hash_set const &hashes, rom_hash_set const *read_hashes = nullptr);
	void print_hash_mismatch(rom_hash_set const &expected, rom_hash_set const &found);
	void report_missing_file(rom_entry const *entry, std::vector<std::string> const &tried, std::error_condition chderr, std::error_condition openerr = std::error_condition());
	void load_chd_entries(search_paths const &paths, std::string const &regiontag, rom_entry const *first, parent_generator const &parents);
	static std::error_condition open_chd_diff(emu_options &options, rom_entry const *entry, chd_file &source, chd_file &diff);
	void post_process_region(memory_region *region, bool invert);
	void show_progress(char const *name, bool from_list);
	void report_results(bool from_list);

	running_machine &m_machine;
	int m_warnings = 0;
	int m_knownbad = 0;
	int m_errors = 0;
	int m_unopened = 0;     // of the errors: files that are there but could not be opened
	int m_romsloaded = 0;
	int m_romstotal = 0;
	u64 m_romsloadedsize = 0;
	u64 m_romstotalsize = 0;
	std::vector<std::unique_ptr<loaded_disk>> m_chd_list;
	memory_region *m_region = nullptr;
	std::string m_errorstring;
	std::string m_softwarningstring;
};


// loads a software part's ROM regions through the machine's ROM loader
class rom_software_list_loader : public software_list_loader
{
public:
	bool load_part(device_image_interface &image, software_list_device &swlist, std::string_view item_name, rom_entry const *first) const override;
	static rom_software_list_loader const &instance();
};
