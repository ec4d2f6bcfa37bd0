// The software selection menu.

#include "selsoft.h"

#include "catalog.h"
#include "favorites.h"
#include "icons.h"

#include "uihost.h"
#include "info/audit.h"

#include "emucore.h"
#include "media/diimage.h"
#include "media/fileio.h"
#include "render/render.h"
#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "softlist_dev.h"

#include "corestr.h"
#include "corefile.h"
#include "language.h"
#include "path.h"
#include "strformat.h"
#include "unicode.h"

#include <algorithm>

namespace ui {

namespace {

// the machine data of the last eight systems
struct machine_data_cache
{
	// Eviction drops only the cache's reference. An open menu holds its own shared pointer in
	// m_data, so its rows stay valid even when its system falls out of the map.
	util::lru_cache_map<game_driver const *, std::shared_ptr<menu_select_software::machine_data>> map{ 8 };
};

// Item names and the typed search text both go through this one conversion. Changing it for one
// side alone would make equal names compare as different.
std::u32string normalised(std::string_view text)
{
	return utf8_to_codepoints(normalize_utf8_view(text, utf8_normal_form::NFD, true));
}

// names compared as wide text, code unit by code unit
bool name_before(std::string const &a, std::string const &b)
{
	// Code unit order differs from code point order outside the basic plane: U+1F600 is stored as
	// D83D DE00 and so sorts before U+FF01, although its code point is larger.
	std::u16string const wa = utf8_to_wide_text(a);
	std::u16string const wb = utf8_to_wide_text(b);
	return wa < wb;
}

} // anonymous namespace

// Places each clone straight after its parent by letting it sort under the parent's title. With a
// parent "Beta" and its clone "Alpha", the clone is compared with other families as "Beta", so it
// lands after an unrelated "Azure" rather than before it.
bool menu_select_software::sorts_before(ui_software_info const &a, ui_software_info const &b)
{
	// Both parent fields are needed. A clone whose parent was never found in its list has no
	// parentlongname and sorts by its own title like a parent.
	bool const clone_a = !a.parentname.empty() && !a.parentlongname.empty();
	bool const clone_b = !b.parentname.empty() && !b.parentlongname.empty();
	if (!clone_a && !clone_b)
		return name_before(a.longname, b.longname);
	if (clone_a && clone_b)
	{
		// Siblings share the parent's title, so their own titles decide. The instance is compared
		// as well, because the same short name can occur for another kind of media.
		if ((a.parentname == b.parentname) && (a.instance == b.instance))
			return name_before(a.longname, b.longname);
		return name_before(a.parentlongname, b.parentlongname);
	}
	if (!clone_a)
	{
		// A parent comes before its own clones whatever the titles say. The mirrored test further
		// down returns false for the swapped pair, which keeps the ordering consistent for the
		// sort.
		if ((a.shortname == b.parentname) && (a.instance == b.instance))
			return true;
		return name_before(a.longname, b.parentlongname);
	}
	if ((a.parentname == b.shortname) && (a.instance == b.instance))
		return false;
	return name_before(a.parentlongname, b.longname);
}


//**************************************************************************
//  THE LIST DATA
//**************************************************************************

menu_select_software::machine_data::machine_data(menu_select_software &menu)
	: icon_cache(128)
{
	game_driver const &driver = *menu.m_system.driver;
	// Entry 0 is the row that starts the system without software. Later code relies on this
	// position: the availability scan, the sort and the unsearched list all begin at index 1.
	entries.emplace_back(driver);

	emu_options &options = menu.machine().options();
	machine_config const config(driver, options);
	visit_devices(config.root_device(), [this] (device_t &device)
	{
		device_image_interface *image;
		// One image device that must be loaded and has no file yet is enough to rule out an empty
		// start. The flag then stays false and only changes the label of the first row.
		if (has_empty_start && device.interface(image) && image->filename().empty() && image->must_be_loaded())
			has_empty_start = false;
	});

	std::vector<software_list_device *> lists;
	visit_devices(config.root_device(), [&lists] (device_t &device)
	{
		if (auto *const list = dynamic_cast<software_list_device *>(&device))
			lists.push_back(list);
	});
	// The list devices belong to the local config, so these pointers are good only until the
	// constructor ends.
	for (software_list_device *list : lists)
	{
		list->load_list();
		choices.add_list(list->list_name(), list->description());
		menu.check_for_icons(list->list_name().c_str());
		std::map<std::string, std::string> parents;
		std::vector<std::size_t> orphans;
		for (software_item const &item : list->items())
		{
			if (item.parent_name().empty())
			{
				// Parents are recorded before the checks on parts and compatibility, so a clone
				// still gets its parent's title when the parent itself isn't shown. If a short
				// name repeats within a list, the first one wins.
				if (parents.emplace(item.short_name(), item.long_name()).second)
				{
					// Clones listed ahead of their parent wait in orphans. Now that the parent has
					// turned up, fill in its title for each of them and drop them from the waiting
					// list.
					orphans.erase(std::remove_if(orphans.begin(), orphans.end(), [&] (std::size_t index)
					{
						if (entries[index].parentname != item.short_name())
							return false;
						entries[index].parentlongname = item.long_name();
						return true;
					}), orphans.end());
				}
			}
			if (item.parts().empty())
				continue;
			// Only the first part decides whether the item is compatible and which device it
			// mounts on.
			software_part_info const &part = item.parts().front();
			if (list->check_compatibility(part) != software_compatibility::compatible)
				continue;
			device_image_interface *mount = nullptr;
			visit_devices(config.root_device(), [&mount, &part] (device_t &device)
			{
				device_image_interface *image;
				// The first image device with a matching interface is kept; the !mount test stops
				// later devices from replacing it.
				if (!mount && device.interface(image) && image->softlist_interface_name() && part.interface_matches(image->softlist_interface_name()))
					mount = image;
			});
			if (!mount || !mount->image_type_name())
				continue;
			entries.emplace_back(item, part, driver, list->list_name(), mount->instance_name(), mount->image_type_name());
			ui_software_info &record = entries.back();
			if (!record.parentname.empty())
			{
				auto const parent = parents.find(record.parentname);
				if (parent != parents.end())
				{
					record.parentlongname = parent->second;
				}
				else
				{
					// An index is stored rather than a pointer, because entries keeps growing and
					// may move its records. The insertion keeps orphans ordered by parent name.
					std::size_t const index = entries.size() - 1;
					auto const at = std::upper_bound(orphans.begin(), orphans.end(), index, [this] (std::size_t a, std::size_t b) { return entries[a].parentname < entries[b].parentname; });
					orphans.insert(at, index);
				}
			}
			choices.add_region(record.longname);
			choices.add_publisher(record.publisher);
			choices.add_year(record.year);
			for (auto const &info : record.info)
				choices.add_info(info.first, info.second);
			choices.add_device_type(record.devicetype);
		}
	}

	// availability: a file or folder named after the item in the list's
	// folder of a "rompath" folder
	search_path_iterator folders(text_or_empty(options.value_text("rompath")));
	std::string folder;
	for (std::string const &listname : choices.list_names())
	{
		// The iterator was run to its end for the previous list name, so it has to be rewound or
		// later lists would find no folders.
		folders.reset();
		while (folders.next(folder))
		{
			search_path_file_enumerator entries_of(search_path_iterator(folder + "/" + listname + ";"));
			while (search_path_file_enumerator::entry const *entry = entries_of.next())
			{
				std::string name;
				if (!entry->is_folder)
					name = path_file_name_part(entry->name, true);
				else if (entry->name != ".")
					name = entry->name;
				else
					continue;
				name = to_lower_text(name);
				// Marks the first record with this short name in this list, then stops. Names on
				// disk are lowered beforehand, so "ABC" on disk matches the short name "abc".
				for (std::size_t i = 1; i < entries.size(); ++i)
				{
					if ((entries[i].shortname == name) && (entries[i].listname == listname))
					{
						entries[i].available = true;
						break;
					}
				}
			}
		}
	}

	// Must come before the search thread starts, since the search items point at elements of
	// entries. From here on the vector must not be reordered or grow. Starting at begin() + 1
	// keeps the empty-start row first.
	std::stable_sort(entries.begin() + 1, entries.end(), [] (ui_software_info const &a, ui_software_info const &b) { return sorts_before(a, b); });
	// The thread reads entries and writes m_search_list, and nothing else may touch that list
	// until the thread is joined. Normalising the titles in the background lets the menu open
	// without waiting for it.
	m_search_thread = std::make_unique<std::thread>([this] () { build_search_list(); });
	choices.finish();

	emu_file file(menu.ui().options().ui_path(), OPEN_FLAG_FOR_READ);
	// A false result from open means success, hence the negation. The file name is the one
	// open_filter_menu writes, for example "custom_abc_filter.ini" for a system named abc.
	if (!file.open(std::string("custom_") + driver.name + "_filter.ini"))
	{
		software_filter::ptr filter = software_filter::read_from_file(file, choices, 0);
		if (filter && !filters.count(filter->filter_type()))
			filters.emplace(filter->filter_type(), std::move(filter));
		file.close();
	}
}

menu_select_software::machine_data::~machine_data()
{
	// A std::thread destroyed while still joinable ends the program, and this one also uses
	// members of this object. After a first search the pointer is already null and there is
	// nothing to wait for.
	if (m_search_thread)
		m_search_thread->join();
}

void menu_select_software::machine_data::build_search_list()
{
	m_search_list.reserve(entries.size());
	for (ui_software_info const &record : entries)
	{
		// The empty-start row is left out, so it can't turn up among search results.
		if (record.startempty)
			continue;
		search_item item;
		item.entry = &record;
		item.ucs_shortname = normalised(record.shortname);
		item.ucs_longname = normalised(record.longname);
		for (std::string const &title : record.alttitles)
			item.ucs_alttitles.push_back(normalised(title));
		m_search_list.push_back(std::move(item));
	}
}

software_filter &menu_select_software::machine_data::filter_of_type(software_filter::type which)
{
	// Filters are created on first use and then kept, so a filter's settings last as long as this
	// data, including when the menu is reopened from the cache.
	auto found = filters.find(which);
	if (found == filters.end())
		found = filters.emplace(which, software_filter::create(which, choices)).first;
	return *found->second;
}

std::vector<menu_select_software::search_item> const &menu_select_software::machine_data::find_matches(std::string const &search)
{
	// The first search waits for the background thread to finish the list; later searches find the
	// pointer reset and go straight on.
	if (m_search_thread)
	{
		m_search_thread->join();
		m_search_thread.reset();
	}
	std::u32string const text = normalised(search);
	for (search_item &item : m_search_list)
	{
		// The penalty is the smallest distance over the short name, long name and alternative
		// titles. With 0.4, 0.1 and 0.3 the item gets 0.1. A distance of 0.0 can't be beaten, so
		// the remaining comparisons are skipped.
		item.penalty = jaro_winkler_distance(text, item.ucs_shortname);
		if (item.penalty != 0.0)
			item.penalty = std::min(item.penalty, jaro_winkler_distance(text, item.ucs_longname));
		for (std::size_t i = 0; (item.penalty != 0.0) && (i < item.ucs_alttitles.size()); ++i)
			item.penalty = std::min(item.penalty, jaro_winkler_distance(text, item.ucs_alttitles[i]));
	}
	// The list is reordered in place, so the returned reference shows the latest search only, and
	// items with equal penalties keep the order the previous search left.
	std::stable_sort(m_search_list.begin(), m_search_list.end(), [] (search_item const &a, search_item const &b) { return a.penalty < b.penalty; });
	return m_search_list;
}


//**************************************************************************
//  THE MENU
//**************************************************************************

menu_select_software::menu_select_software(vorn_ui_manager &ui, render_container &container, ui_system_info const &system)
	: menu_select_launch(ui, container, true)
	, m_system(system)
{
	last_launch_record::get().reselect = false;
	machine_data_cache &cache = ui.get_or_create<machine_data_cache>();
	// A reference into the map, so assigning to it below also fills the cache. On a hit, the
	// filters and the current filter type from the last visit come back with the data.
	std::shared_ptr<machine_data> &entry = cache.map[system.driver];
	// The data constructor reads m_system and calls back into this menu, so the base class and
	// m_system must be set up first, as the initialiser list does.
	if (!entry)
		entry = std::make_shared<machine_data>(*this);
	m_data = entry;
	m_filter_highlight = m_data->current_type;
	set_switch_image();
	selection_panel_state::get().software_info_view = 0;
	selection_panel_state::get().software_info_view_count = 1;
}

menu_select_software::~menu_select_software()
{
	// The icon cache lives in the shared data and can outlast this menu, so the icons are released
	// here rather than left to the data's destructor.
	for (auto &icon : m_data->icon_cache)
		release_icon(const_cast<icon_entry &>(icon.second));
}

void menu_select_software::populate(float &extra_top, float &extra_bottom)
{
	for (auto &icon : m_data->icon_cache)
		release_icon(const_cast<icon_entry &>(icon.second));
	m_displayed.clear();
	// No filter object for the current type means no filtering; the lookup doesn't create one.
	auto const active_found = m_data->filters.find(software_filter::type(m_data->current_type));
	software_filter const *const active = (active_found != m_data->filters.end()) ? active_found->second.get() : nullptr;

	if (!m_search.empty())
	{
		for (search_item const &item : m_data->find_matches(m_search))
		{
			// The limit counts rows that passed the filter, so a strict filter still gets up to
			// 200 results from further down the ranking.
			if (m_displayed.size() >= 200)
				break;
			if (!active || active->matches(*item.entry))
				m_displayed.push_back(item.entry);
		}
	}
	else
	{
		add_item(m_data->has_empty_start ? lang_translate("[Start empty]") : lang_translate("[Use file manager]"), std::string(), 0, &m_data->entries[0]);
		for (std::size_t i = 1; i < m_data->entries.size(); ++i)
			if (!active || active->matches(m_data->entries[i]))
				m_displayed.push_back(&m_data->entries[i]);
	}

	last_launch_record &record = last_launch_record::get();
	int reselect = -1;
	// The empty-start row exists only without a search, so it can be reselected only then. Setting
	// 0 here also stops the loop below from choosing another row.
	if ((record.software == "[Start empty]") && !record.system.empty() && m_search.empty())
		reselect = 0;
	for (ui_software_info const *software : m_displayed)
	{
		// item_count() is read before the row is added, so it equals the index that row will get.
		// With the start row at 0, the second software shown gets 2.
		if ((reselect == -1) && (software->shortname == record.software) && (software->listname == record.list))
			reselect = item_count();
		add_item(software->longname, software->devicetype, software->parentname.empty() ? 0U : u32(FLAG_ALT_COLOUR), const_cast<ui_software_info *>(software));
	}

	m_skip_main_items = 0;
	float const tb = ui().box_tb_border();
	float const lh = ui().line_height();
	extra_top = 4.0f * lh + 5.0f * tb;
	extra_bottom = 4.0f * lh + 4.0f * tb;
	if (reselect != -1)
	{
		set_selected_index(reselect);
		// Puts the row near the middle: with 20 visible lines and row 30 reselected, the first
		// visible line is 20.
		m_first_visible = reselect - selection_panel_state::get().software_visible_lines / 2;
	}
	// Clearing the record makes the reselection happen once; later rebuilds after a search or
	// filter change don't jump back to it.
	record.reset();
}

void menu_select_software::handle(menu_action const *action)
{
	if (!m_prev_selected && item_count())
		m_prev_selected = items()[0].ref;

	// The order counts: dismissing an error or moving the filter highlight uses up the action, so
	// the same key press can't also launch something.
	if (action && !dismiss_error() && !step_filter_highlight(action->key, int(software_filter::CUSTOM)))
	{
		selection_panel_state &panels = selection_panel_state::get();
		switch (action->key)
		{
		case IPT_UI_LEFT:
			if (panels.right_panel_tab == 0)
			{
				previous_image_view();
			}
			else if (panels.software_info_view > 0)
			{
				--panels.software_info_view;
				reset_info_top();
			}
			break;
		case IPT_UI_RIGHT:
			if (panels.right_panel_tab == 0)
			{
				next_image_view();
			}
			else if (panels.software_info_view + 1 < panels.software_info_view_count)
			{
				++panels.software_info_view;
				reset_info_top();
			}
			break;
		case IPT_UI_SELECT:
			if ((m_focus == FOCUS_LIST) && action->ref)
				choose(*static_cast<ui_software_info const *>(action->ref));
			break;
		case IPT_UI_DATS:
			show_dats_view();
			break;
		case IPT_UI_FAVORITES:
			// Keeps null and very small reference values from being treated as a pointer to a
			// software record.
			if (reinterpret_cast<std::uintptr_t>(action->ref) > 2)
			{
				favorites_store *const favorites = ui_host::current() ? ui_host::current()->favorites() : nullptr;
				ui_software_info const &software = *static_cast<ui_software_info const *>(action->ref);
				if (favorites && favorites->contains(software))
				{
					machine().show_popup_formatted(lang_translate("%s\n removed from favorites list."), software.longname.c_str());
					favorites->remove(software);
				}
				else if (favorites)
				{
					favorites->add_software(software);
					machine().show_popup_formatted(lang_translate("%s\n added to favorites list."), software.longname.c_str());
				}
			}
			break;
		default:
			break;
		}
	}
	draw_error_text();
}

void menu_select_software::choose(ui_software_info const &software)
{
	emu_options &options = machine().options();
	system_enumerator enumerator(options, *software.driver);
	// The enumerator has to be advanced onto its system before the driver and configuration are
	// read from it.
	enumerator.advance();
	media_audit_engine auditor(enumerator, options);
	if (system_media_failed(auditor))
		return;
	if (software.startempty != 1)
	{
		software_list_device *const list = software_list_device::lookup_list(*enumerator.config(), software.listname);
		software_item const *const item = list ? list->find_item(software.shortname) : nullptr;
		if (!item)
			return;
		int const software_summary = auditor.check_software_media(*list, *item, "R");
		if (software_summary >= media_audit_engine::incorrect)
		{
			set_error(2, make_software_audit_fail_text(auditor, software_summary));
			return;
		}
		// Each call returns true when it has taken over with a menu of its own. The launch runs
		// only if both return false, and a BIOS choice comes before a part choice.
		if (!offer_bios_choice(software, false) && !select_part(ui(), container(), *item, software))
		{
			last_launch_record::get().reselect = true;
			launch_system(ui(), enumerator.driver(), &software, nullptr, nullptr);
		}
	}
	else if (!offer_bios_choice(*software.driver, true))
	{
		last_launch_record::get().reselect = true;
		launch_system(ui(), *software.driver, &software, nullptr, nullptr);
	}
}

float menu_select_software::paint_filter_panel(float x1, float y1, float x2, float y2)
{
	return draw_left_panel<software_filter>(software_filter::type(m_data->current_type), m_data->filters, x1, y1, x2, y2);
}

void menu_select_software::selected_entry(ui_software_info const *&software, ui_system_info const *&system) const
{
	int const index = selected_index();
	software = nullptr;
	// When the selection is not on a list row, the last remembered row is used, so the panels keep
	// showing it. The result can still be null if no row has been remembered.
	if ((index >= 0) && (index < m_available_items) && (reinterpret_cast<std::uintptr_t>(items()[std::size_t(index)].ref) > std::uintptr_t(m_skip_main_items)))
		software = static_cast<ui_software_info const *>(items()[std::size_t(index)].ref);
	else
		software = static_cast<ui_software_info const *>(m_prev_selected);
	system = &m_system;
}

render_texture *menu_select_software::icon_for_entry(int line, void *ref)
{
	ui_software_info const *const software = static_cast<ui_software_info const *>(ref);
	if (!software || software->startempty)
		return nullptr;
	icon_entry *icon = m_data->icon_cache.find(software);
	if (!icon || !icon->texture)
	{
		// Icon paths are worked out once per software list and reused for each of its items.
		auto path = m_icon_paths.find(software->listname);
		if (path == m_icon_paths.end())
			path = m_icon_paths.emplace(software->listname, make_icon_paths(software->listname.c_str())).first;
		if (!icon)
		{
			if ((m_data->icon_cache.size() >= m_data->icon_cache.capacity()) && !m_data->icon_cache.empty())
			{
				ui_software_info const *const oldest = m_data->icon_cache.begin()->first;
				// Release comes before erase, because erasing the entry would lose the only handle
				// the cache has to its texture.
				release_icon(*m_data->icon_cache.find(oldest));
				m_data->icon_cache.erase(oldest);
			}
			icon = m_data->icon_cache.emplace(software).first;
		}
		load_entry_icon(*icon, path->second, software->shortname, software->parentname.empty() ? nullptr : &software->parentname);
	}
	return icon->bitmap.valid() ? icon->texture : nullptr;
}

void menu_select_software::compose_title_lines(std::string &line0, std::string &line1, std::string &line2)
{
	// The start row isn't software, so it is taken off both counts, and off the first only when no
	// search is active. With 501 entries and 501 available rows the title reads 500 / 500.
	line0 = util::string_format(lang_translate("%1$s %2$s ( %3$d / %4$d software packages )"), application_name(), bare_version_string(),
			m_available_items - (m_search.empty() ? 1 : 0), int(m_data->entries.size()) - 1);
	line1 = util::string_format(lang_translate("%1$s - select software"), m_system.display_name);
	auto const found = m_data->filters.find(software_filter::type(m_data->current_type));
	char const *const choice = (found != m_data->filters.end()) ? found->second->choice_text() : nullptr;
	if (choice)
		line2 = util::string_format(lang_translate("%1$s: %2$s - Search: %3$s_"), found->second->shown_name(), choice, m_search);
	else
		line2 = util::string_format(lang_translate("Search: %1$s_"), m_search);
}

std::string menu_select_software::describe_selection(ui_software_info const *software, ui_system_info const *system)
{
	return util::string_format(lang_translate("Software list/item: %1$s:%2$s"), software->listname, software->shortname);
}

void menu_select_software::open_filter_menu()
{
	if (m_filter_highlight > int(software_filter::CUSTOM))
		return;
	software_filter &filter = m_data->filter_of_type(software_filter::type(m_filter_highlight));
	// The callback captures this menu, so the menu must still exist when the filter's menu reports
	// back.
	filter.open_config_menu(ui(), container(), [this] (software_filter &configured)
	{
		// Only the custom filter is written to disk; other filters last no longer than the cached
		// data.
		if (configured.filter_type() == software_filter::CUSTOM)
		{
			emu_file file(ui().options().ui_path(), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
			if (!file.open(std::string("custom_") + m_system.driver->name + "_filter.ini"))
			{
				configured.write_settings(file, 0);
				file.close();
			}
		}
		m_data->current_type = configured.filter_type();
		// Drops the rows so that populate builds them again with the new current type.
		clear_items(2);
	});
}

} // namespace ui
