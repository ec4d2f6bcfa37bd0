// The system catalogue and its loader thread.

#include "catalog.h"

#include "uioptions.h"

#include "media/fileio.h"
#include "runtime/driver.h"

#include "corefile.h"
#include "corestr.h"
#include "unicode.h"

#include "osdprint.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <unordered_map>

namespace {

// Builds the list of system records on a background thread and hands it out in stages.
// start_loading launches the thread, which creates one record per table entry, applies translated
// names, sorts pointers to the records and then fills the search keys, publishing a phase bit
// after each stage. Readers call wait_for_phases for the bits they need before touching the
// matching data. The mutex guards starting, publishing and dropping, while the records themselves
// are written without it, so the phase bits are what makes reading them valid. drop_cache joins
// the loader and resets everything for another load.
constexpr char const *PLACEHOLDER_NAME = "___empty";
constexpr u32 FLAG_IS_BIOS_ROOT = 0x00000200;

char const *full_name_of(game_driver const &system)
{
	return system.type.fullname ? system.type.fullname : system.name;
}

char const *maker_of(game_driver const &system)
{
	return system.manufacturer ? system.manufacturer : "";
}

// A null parent and the text "0" both mean that there is none.
bool has_parent(game_driver const &system)
{
	return system.parent && std::strcmp(system.parent, "0");
}

// search keys: canonical decomposition with case folding, as code points
std::u32string search_key(std::string_view text)
{
	return utf8_to_codepoints(normalize_utf8_view(text, utf8_normal_form::NFD, true));
}

// one system's place in the display order: its sort texts made wide once,
// and its own and its parent's positions in the list being sorted, so that
// the comparisons never go back to the system records
struct sort_entry
{
	ui_system_info *system;
	// Both views point into string vectors local to sort_in_display_order, whose strings must not
	// move while entries exist.
	std::u16string_view key;
	std::u16string_view parent_key;
	u32 self;
	u32 parent;
	bool clone;
};

// A reading from the translation file takes precedence over the shown name.
std::u16string key_of(ui_system_info const &system)
{
	return system.sort_reading.empty() ? utf8_to_wide_text(system.display_name) : system.sort_reading;
}

std::u16string parent_key_of(ui_system_info const &system)
{
	return system.parent_sort_reading.empty() ? utf8_to_wide_text(system.parent_display_name) : system.parent_sort_reading;
}

// The rule of the display order over prepared texts.  Wide texts compare by
// their UTF-16 units as unsigned numbers, a prefix first: the collation of
// the classic locale the program keeps.
bool entry_before(ui_system_info const &a, std::u16string const &key_a, std::u16string const &parent_a,
		ui_system_info const &b, std::u16string const &key_b, std::u16string const &parent_b)
{
	// Clones of one parent are ordered by their own texts, clones of different parents by the
	// parents' texts, which keeps families together.
	if (a.sorted_as_clone && b.sorted_as_clone)
	{
		if (!std::strcmp(a.driver->parent, b.driver->parent))
			return key_a < key_b;
		return parent_a < parent_b;
	}
	if (a.sorted_as_clone)
	{
		// a parent comes before its clones
		if (!std::strcmp(a.driver->parent, b.driver->name))
			return false;
		// Against a system outside its family a clone stands where its parent would: "Alpha II", a
		// clone of "Beta", comes before "Gamma" because "Beta" does, and after "Aztec".
		return parent_a < key_b;
	}
	if (b.sorted_as_clone)
	{
		if (!std::strcmp(a.driver->name, b.driver->parent))
			return true;
		return key_a < parent_b;
	}
	return key_a < key_b;
}

} // anonymous namespace


system_catalog &system_catalog::singleton()
{
	static system_catalog catalog(system_list::table());
	return catalog;
}

system_catalog::system_catalog(system_table table)
	: m_table(table)
	, m_filter_set(std::make_unique<system_filter_set>())
{
}

system_catalog::~system_catalog()
{
	// Destroying a joinable std::thread ends the program, and the loader still writes to the
	// members.
	if (m_loader.joinable())
		m_loader.join();
}

void system_catalog::start_loading(ui_options const &options)
{
	std::lock_guard<std::mutex> guard(m_mutex);
	if (m_started.exchange(true))
		return;
	// The texts are copied here, so the loader never reads the options object from its own thread.
	std::string historypath = options.value_text("historypath");
	std::string names = options.value_text("system_names");
	try
	{
		m_loader = std::thread(&system_catalog::load_in_thread, this, std::move(historypath), std::move(names));
	}
	catch (...)
	{
		// not started, so that a later start tries again
		m_started = false;
		throw;
	}
}

void system_catalog::wait_for_phases(u32 mask) const
{
	// The acquire load pairs with the release in set_phase: seeing a bit also makes the data
	// written before it visible. Every bit of the mask is required, and the loader must have been
	// started, since nothing else publishes phases.
	if ((m_phases.load(std::memory_order_acquire) & mask) == mask)
		return;
	std::unique_lock<std::mutex> lock(m_mutex);
	m_phase_changed.wait(lock, [this, mask] () { return (m_phases.load(std::memory_order_acquire) & mask) == mask; });
}

void system_catalog::drop_cache()
{
	std::unique_lock<std::mutex> lock(m_mutex);
	// the loader takes the lock to publish a phase; it is waited for
	// without holding it
	if (m_loader.joinable())
	{
		lock.unlock();
		m_loader.join();
		lock.lock();
	}
	m_started = false;
	m_phases = 0;
	// The sorted list holds pointers into m_systems, so both go together; pointers and references
	// to records obtained earlier end here as well.
	m_sorted_systems.clear();
	m_systems.clear();
	m_filter_set = std::make_unique<system_filter_set>();
	m_bios_count = 0;
}

void system_catalog::set_phase(u32 bit)
{
	// Changing the bits under the mutex keeps a waiter from missing the notification between
	// testing its condition and going to sleep.
	std::lock_guard<std::mutex> guard(m_mutex);
	m_phases.fetch_or(bit, std::memory_order_acq_rel);
	m_phase_changed.notify_all();
}

int system_catalog::find_index(std::string_view shortname) const
{
	// the list is sorted by short name; only an exact match counts
	auto const found = std::lower_bound(m_table.begin(), m_table.end(), shortname,
			[] (game_driver const *system, std::string_view name) { return std::string_view(system->name) < name; });
	if ((found == m_table.end()) || (std::string_view((*found)->name) != shortname))
		return -1;
	return int(found - m_table.begin());
}

ui_system_info const *system_catalog::find(std::string_view shortname) const
{
	int const index = find_index(shortname);
	// A table index also serves for m_systems, which has one record per table entry in the same
	// order. The size test gives null while no records are loaded.
	return ((index >= 0) && (std::size_t(index) < m_systems.size())) ? &m_systems[index] : nullptr;
}

ui_system_info *system_catalog::find(std::string_view shortname)
{
	return const_cast<ui_system_info *>(std::as_const(*this).find(shortname));
}

bool system_catalog::sorts_before(ui_system_info const &a, ui_system_info const &b)
{
	// Makes the texts anew on each call, which suits single comparisons; the comparison in
	// sort_in_display_order states the same rule and must change along with this one.
	return entry_before(a, key_of(a), parent_key_of(a), b, key_of(b), parent_key_of(b));
}


//-------------------------------------------------
//  the loader
//-------------------------------------------------

void system_catalog::load_in_thread(std::string historypath, std::string names_file)
{
	emu_file file(historypath, OPEN_FLAG_FOR_READ);
	// open returns an error value, so the negation means success. Without a names file, or when it
	// cannot be opened, the built-in names are used.
	bool const translations = !names_file.empty() && !file.open(names_file);

	build_system_list(translations);
	// With translations the display names are still empty at this point; readers of names have to
	// wait for phase_names.
	set_phase(phase_list);

	if (translations)
	{
		// When the reader hits its bound, the names read so far are kept and the load goes on.
		if (!load_translated_names(file))
			osd_print_error("%s", util::bounded_line_reader::over_message(file.fullpath()));
		// Clones copy their parent's name and reading, so this has to follow the whole file and
		// the fallback names.
		fill_parent_names();
	}
	file.close();
	set_phase(phase_names);

	sort_systems();
	set_phase(phase_sorted);

	m_filter_set->finish();
	set_phase(phase_filter_set);

	for (ui_system_info *system : m_sorted_systems)
		system->key_short_name = search_key(system->driver->name);
	set_phase(phase_short_keys);

	for (ui_system_info *system : m_sorted_systems)
		system->key_display_name = search_key(system->display_name);
	set_phase(phase_name_keys);

	for (ui_system_info *system : m_sorted_systems)
		system->key_maker_display_name = search_key(std::string(maker_of(*system->driver)) + ' ' + system->display_name);
	set_phase(phase_maker_keys);

	// the untranslated names, where the shown one differs
	auto const differs = [] (ui_system_info const &system) { return system.display_name != full_name_of(*system.driver); };
	// Keys stay empty where the shown name is already the full name. The phase is published even
	// without translations, or its waiters would never wake.
	if (translations)
		for (ui_system_info *system : m_sorted_systems)
			if (differs(*system))
				system->key_full_name = search_key(full_name_of(*system->driver));
	set_phase(phase_full_name_keys);

	if (translations)
		for (ui_system_info *system : m_sorted_systems)
			if (differs(*system))
				system->key_maker_full_name = search_key(std::string(maker_of(*system->driver)) + ' ' + full_name_of(*system->driver));
	set_phase(phase_maker_full_name_keys);
}

void system_catalog::build_system_list(bool translations)
{
	m_systems.reserve(m_table.size());
	for (std::size_t index = 0; index < m_table.size(); ++index)
	{
		game_driver const &system = *m_table[index];
		// The placeholder gets a record too, although it is skipped below, because positions here
		// must match those in the table.
		ui_system_info &info = m_systems.emplace_back(system, int(index), false);
		if (!std::strcmp(system.name, PLACEHOLDER_NAME))
			continue;
		if (system.flags & FLAG_IS_BIOS_ROOT)
			++m_bios_count;
		if (has_parent(system))
		{
			int const parent = find_index(system.parent);
			// A system whose parent is missing from the table or is a BIOS root sorts under its
			// own name.
			info.sorted_as_clone = (parent >= 0) && !(m_table[parent]->flags & FLAG_IS_BIOS_ROOT);
			if (!translations)
			{
				info.parent_display_name = (parent >= 0) ? full_name_of(*m_table[parent]) : system.parent;
				info.display_name = full_name_of(system);
			}
		}
		else if (!translations)
		{
			info.display_name = full_name_of(system);
		}
		m_filter_set->add_manufacturer(maker_of(system));
		m_filter_set->add_year(system.year ? system.year : "");
	}
}

bool system_catalog::load_translated_names(util::core_file &file)
{
	util::bounded_line_reader reader(file);
	char buffer[1024];
	while (reader.read_line(buffer, sizeof(buffer)))
	{
		// the line ends at the first NUL, line feed or carriage return
		std::string_view line(buffer);
		line = line.substr(0, line.find_first_of("\r\n"));

		std::string_view::size_type const tab = line.find('\t');
		// Fields are separated by tabs: "abc", "Foo Bar" and "foo bar" give short name,
		// description and reading. A line without a tab or with nothing before it is ignored.
		if ((tab == std::string_view::npos) || !tab)
			continue;
		std::string const key(line.substr(0, tab));
		ui_system_info *const system = find(key);
		if (!system || !std::strcmp(system->driver->name, PLACEHOLDER_NAME))
			continue;

		std::string_view rest = line.substr(tab + 1);
		std::string_view::size_type const next = rest.find('\t');
		std::string_view const description = trim_space(rest.substr(0, next));
		// Names were left empty by build_system_list, so a filled one means an earlier line; the
		// first description is kept.
		if (description.empty())
			osd_print_warning("Empty translated description for system '%s'\n", key);
		else if (!system->display_name.empty())
			osd_print_warning("Multiple translated descriptions for system '%s' ('%s' and '%s')\n", key, system->display_name, description);
		else
			system->display_name.assign(description);

		// The reading is handled apart from the description, so it is stored even if the
		// description was empty or repeated. Anything after a third tab is dropped.
		if (next != std::string_view::npos)
		{
			rest = rest.substr(next + 1);
			std::string_view const reading = trim_space(rest.substr(0, rest.find('\t')));
			if (reading.empty())
			{
				osd_print_warning("Empty translated description reading for system '%s'\n", key);
			}
			else
			{
				system->sort_reading = utf8_to_wide_text(reading);
				system->key_reading = search_key(reading);
				system->key_maker_reading = search_key(std::string(maker_of(*system->driver)) + ' ' + std::string(reading));
			}
		}
	}

	// Systems without a usable translation fall back to their built-in names.
	for (ui_system_info &system : m_systems)
		if (system.display_name.empty() && std::strcmp(system.driver->name, PLACEHOLDER_NAME))
			system.display_name = full_name_of(*system.driver);
	return !reader.over();
}

void system_catalog::fill_parent_names()
{
	for (ui_system_info &system : m_systems)
	{
		if (!has_parent(*system.driver))
			continue;
		if (ui_system_info const *const parent = find(system.driver->parent))
		{
			system.parent_display_name = parent->display_name;
			system.parent_sort_reading = parent->sort_reading;
		}
		else
		{
			system.parent_display_name = system.driver->parent;
		}
	}
}

void system_catalog::sort_systems()
{
	m_sorted_systems.clear();
	m_sorted_systems.reserve(m_systems.size());
	// The pointers stay valid because m_systems no longer grows once build_system_list is done.
	for (ui_system_info &system : m_systems)
		if (std::strcmp(system.driver->name, PLACEHOLDER_NAME))
			m_sorted_systems.push_back(&system);
	sort_in_display_order(m_sorted_systems);
}

void system_catalog::sort_in_display_order(std::vector<ui_system_info *> &systems)
{
	// the positions of the short names; a parent outside the list gets a
	// number of its own beyond them
	std::unordered_map<std::string_view, u32> positions;
	positions.reserve(systems.size());
	for (std::size_t i = 0; i < systems.size(); ++i)
		positions.emplace(systems[i]->driver->name, u32(i));

	std::vector<std::u16string> keys, parent_keys;
	keys.reserve(systems.size());
	for (ui_system_info const *system : systems)
		keys.push_back(key_of(*system));

	// a clone's parent text is normally its listed parent's own, made once
	std::vector<sort_entry> entries;
	entries.reserve(systems.size());
	// At most one text is added per system, so the vector never reallocates. Without this, growth
	// could move short strings and leave the views in the entries dangling.
	parent_keys.reserve(systems.size());
	for (std::size_t i = 0; i < systems.size(); ++i)
	{
		ui_system_info &system = *systems[i];
		u32 parent = u32(positions.size());
		std::u16string_view parent_key;
		if (system.sorted_as_clone)
		{
			// With systems at 0 to 2, the first unlisted parent gets 3 and the next 4. Clones
			// sharing an unlisted parent find the same number again and so still count as one
			// family.
			parent = positions.emplace(system.driver->parent, u32(positions.size())).first->second;
			ui_system_info const *const listed = (parent < systems.size()) ? systems[parent] : nullptr;
			// When name and reading both agree, parent_key_of would return the same text as the
			// listed parent's key, so that one is shared.
			if (listed && (listed->display_name == system.parent_display_name) && (listed->sort_reading == system.parent_sort_reading))
				parent_key = keys[parent];
			else
				parent_key = parent_keys.emplace_back(parent_key_of(system));
		}
		entries.push_back(sort_entry{ &system, keys[i], parent_key, u32(i), parent, system.sorted_as_clone });
	}

	// the rule of sorts_before over the prepared entries; wide texts compare
	// by their UTF-16 units as unsigned numbers, a prefix first
	std::stable_sort(entries.begin(), entries.end(), [] (sort_entry const &a, sort_entry const &b)
	{
		if (a.clone && b.clone)
			return (a.parent == b.parent) ? (a.key < b.key) : (a.parent_key < b.parent_key);
		// With "Beta" at 0 and its clone "Alpha II" at 1, the clone's parent number 0 equals the
		// other's self, so the clone is never placed first, although its own text is smaller.
		if (a.clone)
			return (a.parent != b.self) && (a.parent_key < b.key);
		if (b.clone)
			return (a.self == b.parent) || (a.key < b.parent_key);
		// Entries that compare equal keep their incoming order, because the sort is stable.
		return a.key < b.key;
	});
	// The entries carry their own pointers, so the input list can be overwritten in place.
	for (std::size_t i = 0; i < entries.size(); ++i)
		systems[i] = entries[i].system;
}
