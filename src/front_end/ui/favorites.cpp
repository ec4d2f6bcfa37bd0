// The favourites store and favorites.ini.

#include "favorites.h"

#include "filters.h"
#include "uioptions.h"

#include "media/diimage.h"
#include "media/fileio.h"
#include "media/softlist.h"
#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "softlist_dev.h"

#include "corefile.h"
#include "corestr.h"
#include "language.h"
#include "osdprint.h"
#include "strformat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Used by both the constructor and save(), each relative to the ui_path folder, so what is written
// at one machine start is what the next one finds.
constexpr char const *FAVORITES_FILE = "favorites.ini";

// a text field as one line: a line break inside it would shift the fields
// after it
std::string one_line(std::string_view text)
{
	std::string line(text);
	// Each break becomes one space, so a title holding a carriage return and a line feed is stored
	// with two spaces there and still takes exactly one line of the file.
	std::replace_if(line.begin(), line.end(), [] (char ch) { return (ch == '\n') || (ch == '\r'); }, ' ');
	return line;
}

// Follows strtol: "2 x" gives 2, and an empty or non-numeric line gives 0, so a damaged number
// never rejects its entry.
int leading_number(std::string const &text)
{
	return int(std::strtol(text.c_str(), nullptr, 10));
}

// the system's description, for the display order
char const *description_of(ui_software_info const &entry)
{
	return (entry.driver && entry.driver->type.fullname) ? entry.driver->type.fullname : "";
}

} // anonymous namespace


// This order also defines identity: when neither of two records is less than the other they are
// the same favourite, whatever their titles, years or parts. System records are told apart by
// driver name alone. Software records compare list, item and then driver, so one item kept for two
// systems makes two entries.
bool favorites_store::entry_order::operator()(ui_software_info const &a, ui_software_info const &b) const
{
	if (a.startempty && !b.startempty)
		return true;
	if (b.startempty && !a.startempty)
		return false;
	if (!a.startempty)
	{
		// std::string compares its bytes as unsigned characters
		if (int const list = a.listname.compare(b.listname))
			return list < 0;
		if (int const item = a.shortname.compare(b.shortname))
			return item < 0;
	}
	char const *const system_a = a.driver ? a.driver->name : "";
	char const *const system_b = b.driver ? b.driver->name : "";
	// At most 17 bytes of the driver names count. A record without a driver compares as an empty
	// name.
	return std::strncmp(system_a, system_b, 17) < 0;
}

favorites_store::favorites_store(ui_options &options)
	: m_options(options)
{
	// A file that cannot be opened leaves the store empty without a message; the error is printed
	// only when the file opened and read() stopped at the reader's bound.
	emu_file file(m_options.ui_path(), OPEN_FLAG_FOR_READ);
	if (!file.open(FAVORITES_FILE) && !read(file))
		osd_print_error("%s", util::bounded_line_reader::over_message(file.fullpath()));
}

// Entries are sixteen lines each, and the position among the sixteen is all that identifies a
// field. The indexes used here and the order of the writes in save() must therefore change
// together.
bool favorites_store::read(util::core_file &file)
{
	util::bounded_line_reader reader(file);
	char buffer[1024];
	auto const next_line = [&reader, &buffer] (std::string &line) -> bool
	{
		if (!reader.read_line(buffer, sizeof(buffer)))
			return false;
		line = strip_line_end(buffer);
		return true;
	};

	// the header lines, and the first line after them
	std::string line;
	bool more = next_line(line);
	// With the header that save() writes, this passes the two bracketed lines and ends holding the
	// blank line after them, so the next line read is the first entry's short name.
	while (more && !line.empty() && (line[0] == '['))
		more = next_line(line);

	std::string fields[16];
	while (next_line(fields[0]))
	{
		// an entry cut off by the end of the file is dropped
		bool complete = true;
		for (int i = 1; complete && (i < 16); ++i)
			complete = next_line(fields[i]);
		if (!complete)
			break;
		// All sixteen lines have been consumed by now, so skipping an entry whose system is not in
		// the built-in list leaves the reader at the start of the next entry.
		int const index = system_list::find_index(fields[7].c_str());
		if (index < 0)
			continue;

		ui_software_info entry;
		entry.shortname = fields[0];
		entry.longname = fields[1];
		entry.parentname = fields[2];
		entry.year = fields[3];
		entry.publisher = fields[4];
		entry.supported = leading_number(fields[5]);
		entry.part = fields[6];
		entry.driver = &system_list::driver(index);
		entry.listname = fields[8];
		entry.interface = fields[9];
		entry.instance = fields[10];
		entry.startempty = u8(leading_number(fields[11]));
		entry.parentlongname = fields[12];
		entry.devicetype = fields[14];
		entry.available = leading_number(fields[15]) != 0;
		// The info text is not stored in the file but rebuilt in the current language; list "bar"
		// and item "foo" make its last line "bar:foo".
		entry.infotext = entry.longname + "\n" + lang_translate_in_context("swlist-info", "Software list/item") + "\n" + entry.listname + ":" + entry.shortname;
		// Goes into the set directly, because insert() would rewrite the file for each entry read.
		// Of two equal entries the first is kept.
		m_entries.insert(std::move(entry));
	}
	return !reader.over();
}

void favorites_store::save()
{
	emu_file file(m_options.ui_path(), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
	// If the file cannot be opened, the change stays in memory only and nothing is reported.
	if (file.open(FAVORITES_FILE))
		return;
	if (m_entries.empty())
	{
		file.delete_when_closed();
		file.close();
		return;
	}
	file.puts("[ROOT_FOLDER]\n[Favorite]\n\n");
	for (ui_software_info const &entry : m_entries)
	{
		std::string text;
		for (std::string const *field : { &entry.shortname, &entry.longname, &entry.parentname, &entry.year, &entry.publisher })
			text.append(one_line(*field)).append("\n");
		text.append(util::string_format("%d\n", entry.supported));
		text.append(one_line(entry.part)).append("\n");
		text.append(util::string_format("%s\n", entry.driver ? entry.driver->name : ""));
		for (std::string const *field : { &entry.listname, &entry.interface, &entry.instance })
			text.append(one_line(*field)).append("\n");
		text.append(util::string_format("%d\n", int(entry.startempty)));
		text.append(one_line(entry.parentlongname)).append("\n");
		// This is fields[13] in read(), which consumes and ignores it. Without this line the
		// device type and the availability would move up by one and every later entry would be
		// misread.
		text.append("\n");
		text.append(one_line(entry.devicetype)).append("\n");
		text.append(util::string_format("%d\n", entry.available ? 1 : 0));
		file.puts(text);
	}
	file.close();
}


//-------------------------------------------------
//  systems and records
//-------------------------------------------------

void favorites_store::insert(ui_software_info const &entry)
{
	// The set keeps an equal entry already there, so adding a favourite twice changes nothing and
	// does not write the file.
	auto const [position, added] = m_entries.insert(entry);
	if (!added)
		return;
	// m_sorted refers to the set's own elements, which std::set never moves, so the stored element
	// is appended and not the caller's record. An empty m_sorted stays empty: update_sorted()
	// fills it from the whole set only then, and a lone new element here would hide the others.
	if (!m_sorted.empty())
		m_sorted.emplace_back(*position);
	m_need_sort = true;
	save();
}

void favorites_store::erase(entry_set::const_iterator position)
{
	m_entries.erase(position);
	// One of the references now points to the erased element, so all are dropped and
	// update_sorted() collects them again.
	m_sorted.clear();
	m_need_sort = true;
	save();
}

void favorites_store::add_system(game_driver const &system)
{
	insert(ui_software_info(system));
}

void favorites_store::add_software(ui_software_info const &software)
{
	insert(software);
}

bool favorites_store::remove_system(game_driver const &system)
{
	// The key is built from the driver in the same way as in add_system(), so both compare equal
	// under entry_order.
	auto const found = m_entries.find(ui_software_info(system));
	if (found == m_entries.end())
		return false;
	erase(found);
	return true;
}

void favorites_store::remove(ui_software_info const &entry)
{
	auto const found = m_entries.find(entry);
	if (found != m_entries.end())
		erase(found);
}

bool favorites_store::contains_system(game_driver const &system) const
{
	return m_entries.count(ui_software_info(system)) != 0;
}

bool favorites_store::contains(ui_software_info const &entry) const
{
	return m_entries.count(entry) != 0;
}

bool favorites_store::contains_software(ui_software_info const &software) const
{
	// The driver is the last key of the set's order and is ignored here, so no single lookup
	// answers this and the entries are scanned.
	return std::any_of(m_entries.begin(), m_entries.end(), [&software] (ui_software_info const &entry)
	{
		return !entry.startempty && (entry.listname == software.listname) && (entry.shortname == software.shortname);
	});
}


//-------------------------------------------------
//  the running system
//-------------------------------------------------

// calls the action with the record of every image device that holds a
// software item; false when there is no such device
template <typename Action>
bool favorites_store::for_each_running_software(running_machine &machine, Action &&action) const
{
	// The visit is not cut short; once the action returns true, done makes the remaining devices
	// return at once. The result tells whether a device qualified, not whether the action
	// succeeded, and the callers use it to choose between the software and the system itself.
	bool any = false;
	bool done = false;
	visit_devices(machine.root_device(), [&] (device_t &device)
	{
		device_image_interface *image = nullptr;
		if (done || !device.interface(image) || !image->has_open_file() || !image->part_entry() || !image->loaded_software_item())
			return;
		any = true;
		char const *const type_name = image->image_type_name();
		ui_software_info record(*image->loaded_software_item(), *image->part_entry(), machine.system(),
				image->software_list_name(), image->instance_name(), type_name ? type_name : "");
		record.available = true;
		done = action(record);
	});
	return any;
}

void favorites_store::add_running_system(running_machine &machine)
{
	game_driver const &system = machine.system();
	if ((system.flags & MACHINE_TYPE_MASK) == MACHINE_TYPE_ARCADE)
	{
		add_system(system);
		return;
	}
	// The action returns false so that the visit goes on: with two different items mounted, both
	// become favourites, and the file is written for each.
	bool const any = for_each_running_software(machine, [this, &machine] (ui_software_info &record)
	{
		if (!record.parentname.empty())
		{
			// The parent's title is looked up now because the record keeps only text. If the list
			// or the parent is not found, the field stays as it was.
			if (software_list_device *const list = software_list_device::lookup_list(machine.config(), record.listname))
				if (software_item const *const parent = list->find_item(record.parentname))
					record.parentlongname = parent->long_name();
		}
		insert(record);
		return false;
	});
	if (!any)
		add_system(system);
}

void favorites_store::remove_running_system(running_machine &machine)
{
	game_driver const &system = machine.system();
	if ((system.flags & MACHINE_TYPE_MASK) == MACHINE_TYPE_ARCADE)
	{
		remove_system(system);
		return;
	}
	// The first mounted item that is a favourite is erased and ends the search, so one call
	// removes at most one software entry. If items are mounted but none is a favourite, the
	// system's own entry is left alone.
	bool const any = for_each_running_software(machine, [this] (ui_software_info &record)
	{
		auto const found = m_entries.find(record);
		if (found == m_entries.end())
			return false;
		erase(found);
		return true;
	});
	if (!any)
		remove_system(system);
}

bool favorites_store::is_running_system_favorite(running_machine &machine) const
{
	game_driver const &system = machine.system();
	if ((system.flags & MACHINE_TYPE_MASK) == MACHINE_TYPE_ARCADE)
		return contains_system(system);
	bool found = false;
	bool const any = for_each_running_software(machine, [this, &found] (ui_software_info &record)
	{
		found = contains(record);
		return found;
	});
	// With list software mounted only the items count; a favourite for the bare system does not
	// make this true.
	return any ? found : contains_system(system);
}


//-------------------------------------------------
//  display order
//-------------------------------------------------

void favorites_store::update_sorted()
{
	if (!m_need_sort)
		return;
	if (m_sorted.empty())
		for (ui_software_info const &entry : m_entries)
			m_sorted.emplace_back(entry);
	std::stable_sort(m_sorted.begin(), m_sorted.end(), [] (ui_software_info const &a, ui_software_info const &b)
	{
		if (int const title = compare_text_nocase(a.longname, b.longname))
			return title < 0;
		if (int const system = compare_text_nocase(description_of(a), description_of(b)))
			return system < 0;
		return a.listname.compare(b.listname) < 0;
	});
	m_need_sort = false;
}

// The action must not add or remove favourites, since insert() and erase() change m_sorted while
// this loop walks it.
void favorites_store::apply_sorted(std::function<void (ui_software_info const &)> const &action)
{
	update_sorted();
	for (ui_software_info const &entry : m_sorted)
		action(entry);
}
