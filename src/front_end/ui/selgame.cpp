// The system selection menu.

#include "selgame.h"

#include "auditmenu.h"
#include "availability.h"
#include "catalog.h"
#include "exportmenu.h"
#include "favorites.h"
#include "filters.h"
#include "gameopts.h"
#include "icons.h"
#include "selsoft.h"
#include "softinfo.h"

#include "uihost.h"
#include "info/audit.h"

#include "emucore.h"
#include "media/fileio.h"
#include "render/render.h"
#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "softlist_dev.h"

#include "corefile.h"
#include "corestr.h"
#include "language.h"
#include "strformat.h"
#include "unicode.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

// Lists the systems or the favorites, narrowed by the current filter and the search text, and
// launches or configures the chosen one. The constructor starts the catalogue loading and restores
// the last session's choices, which the destructor writes back; code that needs part of the
// catalogue first waits for its phase. populate fills the rows, and handle acts on them. A row's
// reference is a ui_software_info in favorites mode, a ui_system_info otherwise, or an integer
// code for the settings rows, so m_favorites_mode and is_entry must be consulted before a
// reference is cast.
void *ref_of(std::uintptr_t value) { return reinterpret_cast<void *>(value); }

// The constructor's read and apply_configured_filter's write share this name, so a saved custom
// filter is found again at the next start.
std::string custom_filter_file_name()
{
	return util::string_format("custom_%s_filter.ini", application_name_lower());
}

// the catalogue drops its records when the UI manager that holds this goes
struct catalog_reload
{
	~catalog_reload() { system_catalog::singleton().drop_cache(); }
};

// whether a system's parent is a listed system that is not a BIOS root (an
// unknown parent counts as a parent)
bool has_listed_parent(game_driver const &driver)
{
	if (!std::strcmp(driver.parent, "0"))
		return false;
	int const index = system_list::find_index(driver.parent);
	// The index test comes first, so the list is not asked for a driver at a negative index.
	return (index < 0) || !(system_list::driver(index).flags & MACHINE_IS_BIOS_ROOT);
}

} // anonymous namespace

menu_select_game::menu_select_game(vorn_ui_manager &ui, render_container &container, char const *gamename)
	: menu_select_launch(ui, container, false)
	, m_catalog(system_catalog::singleton())
	, m_icon_cache(128)
{
	ui_options &uiopts = ui.options();
	m_catalog.start_loading(uiopts);
	check_for_icons(nullptr);

	// The scan of the ROM path runs only when the availability cache could not be read.
	if (!read_availability_cache(uiopts, m_catalog))
		scan_rom_path(machine().options(), uiopts, m_catalog);

	last_launch_record::get().set_system(text_or_empty(uiopts.value_text("last_used_machine")));
	selection_panel_state &panels = selection_panel_state::get();
	panels.right_panel_tab = u8(std::clamp(uiopts.value_integer("last_right_panel"), 0, 1));

	std::string_view const last_filter = text_or_empty(uiopts.value_text("last_used_filter"));
	// The saved filter is turned into a small settings text in memory, headed by a UTF-8 byte
	// order mark, so that load_current can read it like a file. A value of the form "name,choice"
	// becomes "name = choice", and a plain "name" becomes "name = 1". Only the first comma splits,
	// so a choice may contain commas itself.
	std::string filter_text = "\xef\xbb\xbf";
	std::size_t const comma = last_filter.find(',');
	if (comma != std::string_view::npos)
		filter_text += util::string_format("%s = %s\n", last_filter.substr(0, comma), last_filter.substr(comma + 1));
	else
		filter_text += util::string_format("%s = 1\n", last_filter);
	util::core_file::ptr file;
	if (!util::core_file::open_memory(filter_text.data(), filter_text.size(), OPEN_FLAG_FOR_READ, file))
	{
		m_catalog.wait_for_phases(system_catalog::phase_filter_set);
		m_catalog.filter_set().load_current(*file);
	}

	read_custom_filter();
	m_catalog.wait_for_phases(system_catalog::phase_filter_set);
	// Read after the saved filter has been loaded, so the highlight starts on the restored filter.
	m_filter_highlight = m_catalog.filter_set().current_type();

	// The record was filled from the saved machine above; resetting it here keeps populate from
	// moving to that row when remembering is switched off.
	if (!uiopts.value_integer("remember_last"))
		last_launch_record::get().reset();

	machine().options().assign_value_cstr("snapname", "%g/%i", OPTION_PRIORITY_CMDLINE);

	panels.system_info_view = 0;
	panels.system_info_view_count = 1;
	selection_panel_mode = u16(uiopts.value_integer("hide_main_panel"));
}

menu_select_game::~menu_select_game()
{
	std::string last;
	void *const ref = selected_or_previous();
	if (ref)
	{
		// The mode decides which type the reference has. In favorites mode the short name is
		// saved, which is also what populate compares with the record when it looks for the row to
		// select again. With nothing selected an empty name is saved.
		if (m_favorites_mode)
			last = static_cast<ui_software_info const *>(ref)->shortname;
		else
			last = static_cast<ui_system_info const *>(ref)->driver->name;
	}
	m_catalog.wait_for_phases(system_catalog::phase_filter_set);
	std::string const filter = m_catalog.filter_set().last_used_text();
	ui_options &uiopts = ui().options();
	uiopts.assign_value_int("last_right_panel", selection_panel_state::get().right_panel_tab, OPTION_PRIORITY_CMDLINE);
	uiopts.assign_value("last_used_filter", filter, OPTION_PRIORITY_CMDLINE);
	uiopts.assign_value("last_used_machine", last, OPTION_PRIORITY_CMDLINE);
	uiopts.assign_value_int("hide_main_panel", selection_panel_mode, OPTION_PRIORITY_CMDLINE);
	ui().write_ui_ini();

	while (!m_icon_cache.empty())
	{
		auto const &oldest = *m_icon_cache.begin();
		// The key is copied out, because the cache entry it comes from is erased two steps later.
		game_driver const *const key = oldest.first;
		release_icon(*m_icon_cache.find(key));
		m_icon_cache.erase(key);
	}
}

void menu_select_game::open_as_root(vorn_ui_manager &ui, render_container &container)
{
	menu::global_state &state = menu::get_global_state(ui);
	state.clear_stack();
	auto root = std::make_unique<menu_select_game>(ui, container);
	// The root flag is set before the push, since the pointer is moved away there, and populate
	// adds the settings rows only when the stack has a root menu.
	root->set_root_menu(true);
	state.push_menu(std::move(root));
	ui.activate_menu_ui();
	ui.machine().enter_pause();
}

void menu_select_game::open_software_selection(vorn_ui_manager &ui, render_container &container, ui_system_info const &system)
{
	menu::get_global_state(ui).push_menu(std::make_unique<menu_select_software>(ui, container, system));
}

// Gives the highlighted row's reference if it is a list entry. On a settings row, a separator or
// no row at all it falls back to the entry remembered in m_prev_selected, which may be null, so
// callers have to test the result.
void *menu_select_game::selected_or_previous() const
{
	int const index = selected_index();
	if ((index >= 0) && (index < item_count()))
	{
		void *const ref = items()[std::size_t(index)].ref;
		if (is_entry(ref))
			return ref;
	}
	return m_prev_selected;
}

void menu_select_game::read_custom_filter()
{
	emu_file file(ui().options().ui_path(), OPEN_FLAG_FOR_READ);
	// open returns an error condition that is true on failure, so a missing file leaves the filter
	// set as it was.
	if (file.open(custom_filter_file_name()))
		return;
	m_catalog.wait_for_phases(system_catalog::phase_filter_set);
	machine_filter::ptr filter = machine_filter::read_from_file(file, m_catalog.filter_set(), 0);
	if (filter)
		m_catalog.filter_set().set_filter(std::move(filter));
	file.close();
}

// Acts only after a reload has been requested. The stored catalog_reload object makes the
// catalogue drop its records when the UI manager is destroyed, and at most one is stored. The
// request flag is cleared before the reset so that the next activation does not ask for another.
void menu_select_game::menu_activated()
{
	if (!selection_reload_requested)
		return;
	if (!ui().find_stored<catalog_reload>())
		ui().get_or_create<catalog_reload>();
	selection_reload_requested = false;
	machine().request_hard_reset();
	state().clear_stack();
}


//**************************************************************************
//  THE LIST
//**************************************************************************

void menu_select_game::rank_search_results()
{
	if (m_search_results.empty())
	{
		// The list is filled once, in sorted order, and later searches only score and sort it
		// again.
		m_catalog.wait_for_phases(system_catalog::phase_sorted);
		for (ui_system_info *system : m_catalog.sorted_systems())
			m_search_results.emplace_back(1.0, system);
	}
	std::u32string const text = utf8_to_codepoints(normalize_utf8_view(m_search, utf8_normal_form::NFD, true));
	// The search does not wait for the key phases. It uses the kinds of key loaded so far and adds
	// newly finished ones at each call, so a search made early can rank differently once more keys
	// are there.
	m_search_key_kinds |= m_catalog.phases() & (system_catalog::phase_short_keys | system_catalog::phase_name_keys | system_catalog::phase_maker_keys
			| system_catalog::phase_full_name_keys | system_catalog::phase_maker_full_name_keys);
	::rank_search_results(m_search_results, text, m_search_key_kinds);
}

void menu_select_game::populate(float &extra_top, float &extra_bottom)
{
	for (auto &icon : m_icon_cache)
		release_icon(const_cast<icon_entry &>(icon.second));
	set_switch_image();

	m_catalog.wait_for_phases(system_catalog::phase_filter_set);
	system_filter_set &filters = m_catalog.filter_set();
	last_launch_record &record = last_launch_record::get();
	int reselect = -1;
	bool found = false;

	if (filters.current_type() == machine_filter::FAVORITE)
	{
		// Changing between favorites and systems changes the type behind the references, so a
		// remembered one from the other mode must be forgotten before it can be cast wrongly. The
		// same is done in the other direction below.
		if (!m_favorites_mode)
			m_prev_selected = nullptr;
		m_favorites_mode = true;
		m_search.clear();
		int c = 0;
		if (favorites_store *const favorites = ui_host::current() ? ui_host::current()->favorites() : nullptr)
		{
			m_catalog.wait_for_phases(system_catalog::phase_names);
			favorites->apply_sorted([&] (ui_software_info const &info)
			{
				void *const ref = const_cast<ui_software_info *>(&info);
				if (ref == m_prev_selected)
					found = true;
				// Only the first match is taken, as the same short name can occur in several
				// favorites.
				if ((reselect == -1) && (info.shortname == record.system))
					reselect = c;
				// A startempty of 1 marks a favorite that is a system by itself. It is shown under
				// its catalogue name, or under the stored long name if the catalogue does not know
				// it.
				if (info.startempty == 1)
				{
					ui_system_info const *const system = m_catalog.find(info.driver->name);
					add_item(system ? system->display_name : info.longname, std::string(), has_listed_parent(*info.driver) ? u32(FLAG_ALT_COLOUR) : 0U, ref);
				}
				else
				{
					add_item(info.longname, info.devicetype, info.parentname.empty() ? 0U : u32(FLAG_ALT_COLOUR), ref);
				}
				++c;
			});
		}
	}
	else
	{
		if (m_favorites_mode)
			m_prev_selected = nullptr;
		m_favorites_mode = false;
		m_displayed.clear();
		auto const stored = filters.filters().find(filters.current_type());
		// With no stored object for the current type there is nothing to test against, and every
		// system is accepted.
		machine_filter const *const filter = (stored != filters.filters().end()) ? stored->second.get() : nullptr;
		if (!m_search.empty())
		{
			rank_search_results();
			for (search_result const &result : m_search_results)
			{
				// The limit counts systems that passed the filter, not ranks looked at. If the
				// filter rejects the best 50, the search goes on further down until 200 are
				// accepted or the list ends. Without a search text there is no limit.
				if (m_displayed.size() >= 200)
					break;
				if (!filter || filter->matches(*result.second))
					m_displayed.push_back(result.second);
			}
		}
		else
		{
			m_catalog.wait_for_phases(system_catalog::phase_sorted);
			for (ui_system_info const *system : m_catalog.sorted_systems())
				if (!filter || filter->matches(*system))
					m_displayed.push_back(system);
		}
		int c = 0;
		for (ui_system_info const *system : m_displayed)
		{
			void *const ref = const_cast<ui_system_info *>(system);
			if (ref == m_prev_selected)
				found = true;
			if ((reselect == -1) && (record.system == system->driver->name))
				reselect = c;
			add_item(system->display_name, std::string(), system->sorted_as_clone ? u32(FLAG_ALT_COLOUR) : 0U, ref);
			++c;
		}
	}

	if (state().stack_has_root_menu())
	{
		// Taken before the separator and settings rows are added, since they would make an empty
		// list look filled.
		bool const have_items = item_count() > 0;
		add_separator();
		add_item(lang_translate("General Settings"), std::string(), 0, ref_of(CONF_OPTS));
		add_item(lang_translate("System Settings"), std::string(), 0, ref_of(CONF_MACHINE));
		// Three rows were just added after the entries: the separator and the two settings items.
		m_skip_main_items = 3;
		// The remembered entry is no longer listed, for example because the filter changed, so the
		// first row takes its place.
		if (m_prev_selected && !found && have_items)
			m_prev_selected = items()[0].ref;
	}
	else
	{
		m_skip_main_items = 0;
	}

	float const tb = ui().box_tb_border();
	float const lh = ui().line_height();
	extra_top = 3.0f * lh + 5.0f * tb;
	extra_bottom = 4.0f * lh + 3.0f * tb;

	if (reselect != -1)
	{
		set_selected_index(reselect);
		int const lines = selection_panel_state::get().system_visible_lines;
		// Puts the selected row in the middle of the panel: row 50 with 20 visible lines gives a
		// first line of 40. While the number of lines is still 0, the row before the selected one
		// comes first, or row 0 itself.
		m_first_visible = lines ? (reselect - lines / 2) : ((reselect == 0) ? 0 : (reselect - 1));
		// A record that also names a software item is kept beyond this point; otherwise it is used
		// up here, so later rebuilds do not select its row again.
		if (!record.software.empty())
			return;
	}
	record.reset();
}

void menu_select_game::compose_title_lines(std::string &line0, std::string &line1, std::string &line2)
{
	m_catalog.wait_for_phases(system_catalog::phase_list);
	line0 = util::string_format(lang_translate("%1$s %2$s ( %3$d / %4$d systems (%5$d BIOS) )"), application_name(), bare_version_string(),
			m_available_items, int(system_list::total()) - 1, m_catalog.bios_count());
	if (m_favorites_mode)
	{
		line1.clear();
	}
	else
	{
		m_catalog.wait_for_phases(system_catalog::phase_filter_set);
		system_filter_set &filters = m_catalog.filter_set();
		auto const stored = filters.filters().find(filters.current_type());
		char const *const choice = (stored != filters.filters().end()) ? stored->second->choice_text() : nullptr;
		if (choice)
			line1 = util::string_format(lang_translate("%1$s: %2$s - Search: %3$s_"), stored->second->shown_name(), choice, m_search);
		else
			line1 = util::string_format(lang_translate("Search: %1$s_"), m_search);
	}
	line2.clear();
}

std::string menu_select_game::describe_selection(ui_software_info const *software, ui_system_info const *system)
{
	return util::string_format(lang_translate("System: %1$-.100s"), system ? system->display_name : std::string());
}

// Sets both outputs in either mode. In favorites mode the software is the favorite itself and the
// system is looked up from its driver; in system mode the software is null. Either can be null, as
// nothing may be selected or the catalogue may not know the driver.
void menu_select_game::selected_entry(ui_software_info const *&software, ui_system_info const *&system) const
{
	void *const ref = selected_or_previous();
	if (m_favorites_mode)
	{
		software = static_cast<ui_software_info const *>(ref);
		system = nullptr;
		if (software && software->driver)
		{
			m_catalog.wait_for_phases(system_catalog::phase_names);
			system = m_catalog.find(software->driver->name);
		}
	}
	else
	{
		software = nullptr;
		system = static_cast<ui_system_info const *>(ref);
	}
}

bool menu_select_game::list_ready() const
{
	m_catalog.wait_for_phases(system_catalog::phase_filter_set);
	return m_catalog.filter_set().current_type() != machine_filter::FAVORITE;
}

float menu_select_game::paint_filter_panel(float x1, float y1, float x2, float y2)
{
	m_catalog.wait_for_phases(system_catalog::phase_filter_set);
	system_filter_set &filters = m_catalog.filter_set();
	return draw_left_panel<machine_filter>(filters.current_type(), filters.filters(), x1, y1, x2, y2);
}

void menu_select_game::export_displayed_list()
{
	std::vector<game_driver const *> systems;
	if (m_favorites_mode)
	{
		// Only favorites that are systems by themselves are exported; software favorites are left
		// out.
		if (favorites_store *const favorites = ui_host::current() ? ui_host::current()->favorites() : nullptr)
			favorites->apply_sorted([&systems] (ui_software_info const &info) { if (info.startempty == 1) systems.push_back(info.driver); });
	}
	else
	{
		for (ui_system_info const *system : m_displayed)
			systems.push_back(system->driver);
	}
	stack_push(std::make_unique<menu_export>(ui(), container(), std::move(systems)));
}

void menu_select_game::open_filter_menu()
{
	// The highlight can stand beyond the last filter type, where there is no filter to configure.
	if (m_filter_highlight > int(machine_filter::CUSTOM))
		return;
	m_catalog.wait_for_phases(system_catalog::phase_filter_set);
	machine_filter &filter = m_catalog.filter_set().filter_of_type(machine_filter::type(m_filter_highlight));
	filter.open_config_menu(ui(), container(), [this] (machine_filter &configured) { apply_configured_filter(configured); });
}

void menu_select_game::apply_configured_filter(machine_filter &filter)
{
	set_switch_image();
	// Only the custom filter has a file of its own. A failure to open it skips the saving, but the
	// filter still becomes the current one and the list is rebuilt.
	if (filter.filter_type() == machine_filter::CUSTOM)
	{
		emu_file file(ui().options().ui_path(), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
		if (!file.open(custom_filter_file_name()))
		{
			filter.write_settings(file, 0);
			file.close();
		}
	}
	m_catalog.wait_for_phases(system_catalog::phase_filter_set);
	m_catalog.filter_set().set_current_type(filter.filter_type());
	clear_items(2);
}

render_texture *menu_select_game::icon_for_entry(int line, void *ref)
{
	if (!is_entry(ref))
		return nullptr;
	game_driver const *const driver = m_favorites_mode ? static_cast<ui_software_info const *>(ref)->driver : static_cast<ui_system_info const *>(ref)->driver;
	if (!driver)
		return nullptr;
	icon_entry *icon = m_icon_cache.find(driver);
	// A texture with an invalid bitmap records that no icon was found, so the files are not
	// searched again each time the row is drawn.
	if (icon && icon->texture)
		return icon->bitmap.valid() ? icon->texture : nullptr;
	if (m_icon_path.empty())
		m_icon_path = make_icon_paths(nullptr);
	if (!icon)
	{
		// A full cache gives up its first entry, and the icon is released before the erase while
		// it can still be reached.
		if ((m_icon_cache.size() >= m_icon_cache.capacity()) && !m_icon_cache.empty())
		{
			game_driver const *const oldest = m_icon_cache.begin()->first;
			release_icon(*m_icon_cache.find(oldest));
			m_icon_cache.erase(oldest);
		}
		icon = m_icon_cache.emplace(driver).first;
	}
	std::string const parent = driver->parent;
	load_entry_icon(*icon, m_icon_path, driver->name, has_listed_parent(*driver) ? &parent : nullptr);
	return icon->bitmap.valid() ? icon->texture : nullptr;
}


//**************************************************************************
//  ACTIONS
//**************************************************************************

void menu_select_game::handle(menu_action const *action)
{
	if (!m_prev_selected && item_count())
		m_prev_selected = items()[0].ref;

	last_launch_record &record = last_launch_record::get();
	// After a launch that asked for it, the software selection of the selected system is opened
	// again without any key press. If no system can be found the request is dropped, so it is not
	// tried at every call.
	if (record.reselect)
	{
		ui_software_info const *software = nullptr;
		ui_system_info const *system = nullptr;
		selected_entry(software, system);
		if (system)
		{
			open_software_selection(ui(), container(), *system);
			return;
		}
		record.reselect = false;
	}

	// The order matters: a key that dismisses an error message goes no further, and one that moves
	// the filter highlight does not reach the actions below.
	if (action && !dismiss_error() && !step_filter_highlight(action->key, int(machine_filter::CUSTOM)))
	{
		void *const ref = action->ref;
		bool const entry = ref && is_entry(ref);
		switch (action->key)
		{
		case IPT_UI_DATS:
			show_dats_view();
			break;
		case IPT_UI_EXPORT:
			export_displayed_list();
			break;
		case IPT_UI_LEFT:
		case IPT_UI_RIGHT:
			if (!ref)
				break;
			if (selection_panel_state::get().right_panel_tab == 0)
			{
				if (action->key == IPT_UI_LEFT)
					previous_image_view();
				else
					next_image_view();
			}
			else
			{
				change_info_view(action->key == IPT_UI_RIGHT);
			}
			break;
		case IPT_UI_SELECT:
			if (ref && (m_focus == FOCUS_LIST))
			{
				if (m_favorites_mode)
					launch_favorite_entry(ref);
				else
					launch_system_entry(ref);
			}
			break;
		case IPT_UI_FAVORITES:
			if (entry)
				toggle_favorite(ref);
			break;
		case IPT_UI_AUDIT:
			if (ref)
				stack_push(std::make_unique<menu_audit>(ui(), container()));
			break;
		case ACTION_SECONDARY_PRESS:
			if (ref)
				configure_entry();
			break;
		default:
			break;
		}
	}

	draw_error_text();
}

void menu_select_game::change_info_view(bool next)
{
	selection_panel_state &panels = selection_panel_state::get();
	ui_software_info const *software = nullptr;
	ui_system_info const *system = nullptr;
	selected_entry(software, system);
	bool const software_view = software && !software->startempty;
	// A reference into the shared panel state, so the steps below change the position that the
	// panel keeps for systems or for software.
	u8 &view = software_view ? panels.software_info_view : panels.system_info_view;
	u8 const count = software_view ? panels.software_info_view_count : panels.system_info_view_count;
	if (!next)
	{
		if (view > 0)
		{
			--view;
			reset_info_top();
		}
	}
	else if (view + 1 < count)
	{
		++view;
		reset_info_top();
	}
	else if (count && (view != count - 1))
	{
		view = u8(count - 1);
		reset_info_top();
	}
}

void menu_select_game::toggle_favorite(void *ref)
{
	favorites_store *const favorites = ui_host::current() ? ui_host::current()->favorites() : nullptr;
	if (!favorites)
		return;
	if (m_favorites_mode)
	{
		ui_software_info const &info = *static_cast<ui_software_info const *>(ref);
		// The message is shown before the removal, because info refers to the store's own entry.
		// The rows are then rebuilt so that none keeps a reference to it.
		machine().show_popup_formatted(lang_translate("%s\n removed from favorites list."), info.longname.c_str());
		favorites->remove(info);
		clear_items(0);
		return;
	}
	ui_system_info const &system = *static_cast<ui_system_info const *>(ref);
	if (favorites->contains_system(*system.driver))
	{
		favorites->remove_system(*system.driver);
		machine().show_popup_formatted(lang_translate("%s\n removed from favorites list."), system.display_name.c_str());
	}
	else
	{
		favorites->add_system(*system.driver);
		machine().show_popup_formatted(lang_translate("%s\n added to favorites list."), system.display_name.c_str());
	}
}

void menu_select_game::configure_entry()
{
	if (m_favorites_mode)
	{
		ui_software_info const &info = *static_cast<ui_software_info const *>(m_prev_selected);
		m_catalog.wait_for_phases(system_catalog::phase_names);
		ui_system_info const *const system = info.driver ? m_catalog.find(info.driver->name) : nullptr;
		if (!system)
			return;
		bool const start_empty = info.startempty == 1;
		// Removing the favorite in that menu alters this list, so the rows are rebuilt when it
		// reports a change.
		stack_push(std::make_unique<menu_machine_configure>(ui(), container(), *system,
				[this, start_empty] (bool favorite, bool changed) { if (changed) clear_items(start_empty ? 0 : 2); }));
	}
	else if (m_prev_selected && is_entry(m_prev_selected))
	{
		stack_push(std::make_unique<menu_machine_configure>(ui(), container(), *static_cast<ui_system_info const *>(m_prev_selected)));
	}
}

// True means that the software selection was opened, and the caller must then not launch the
// system. One software list with at least one item is enough.
bool menu_select_game::open_software_if_any(ui_system_info const &system)
{
	emu_options &options = machine().options();
	system_enumerator enumerator(options, *system.driver);
	// The enumerator has to be advanced to the system before its configuration can be used.
	enumerator.advance();
	bool found = false;
	visit_devices(enumerator.config()->root_device(), [&found] (device_t &device)
	{
		if (found)
			return;
		if (auto *const list = dynamic_cast<software_list_device *>(&device))
			if (!list->items().empty())
				found = true;
	});
	if (found)
		open_software_selection(ui(), container(), system);
	return found;
}

void menu_select_game::open_general_settings()
{
	m_catalog.wait_for_phases(system_catalog::phase_filter_set);
	stack_push(std::make_unique<menu_game_options>(ui(), container(), m_catalog.filter_set(), [this] () { clear_items(0); }));
}

// The launch methods call this before they cast the reference, since a settings code is no pointer
// to an entry. It returns true for a settings row even if nothing could be opened, so that the row
// is never launched.
bool menu_select_game::open_fixed_item(void *ref)
{
	std::uintptr_t const value = reinterpret_cast<std::uintptr_t>(ref);
	if (value == CONF_OPTS)
	{
		open_general_settings();
		return true;
	}
	if (value != CONF_MACHINE)
		return false;
	if (m_prev_selected && is_entry(m_prev_selected))
	{
		if (m_favorites_mode)
			configure_entry();
		else
			stack_push(std::make_unique<menu_machine_configure>(ui(), container(), *static_cast<ui_system_info const *>(m_prev_selected)));
	}
	return true;
}

// Launching takes several steps, each of which can end it: a settings row, a software selection, a
// failed media audit, or a BIOS choice offered to the user. The system starts directly only when
// none of them applies.
void menu_select_game::launch_system_entry(void *ref)
{
	if (open_fixed_item(ref))
		return;
	ui_system_info const &system = *static_cast<ui_system_info const *>(ref);
	if (open_software_if_any(system))
		return;

	emu_options &options = machine().options();
	system_enumerator enumerator(options, *system.driver);
	enumerator.advance();
	media_audit_engine auditor(enumerator, options);
	if (system_media_failed(auditor))
		return;
	if (!offer_bios_choice(*system.driver, false))
		launch_system(ui(), *system.driver, nullptr, nullptr, nullptr);
}

void menu_select_game::launch_favorite_entry(void *ref)
{
	if (open_fixed_item(ref))
		return;
	ui_software_info const &info = *static_cast<ui_software_info const *>(ref);
	if (!info.driver)
		return;
	emu_options &options = machine().options();
	if (info.startempty == 1)
	{
		m_catalog.wait_for_phases(system_catalog::phase_names);
		ui_system_info const *const system = m_catalog.find(info.driver->name);
		if (system && open_software_if_any(*system))
			return;
	}
	system_enumerator enumerator(options, *info.driver);
	enumerator.advance();
	media_audit_engine auditor(enumerator, options);
	if (system_media_failed(auditor))
		return;
	if (info.startempty == 1)
	{
		if (!offer_bios_choice(*info.driver, false))
		{
			last_launch_record::get().reselect = true;
			launch_system(ui(), *info.driver, nullptr, nullptr, nullptr);
		}
		return;
	}
	// The software is looked up by list and short name in the system's own configuration. If
	// either is not found, nothing is launched.
	software_list_device *const list = software_list_device::lookup_list(*enumerator.config(), info.listname);
	software_item const *const item = list ? list->find_item(info.shortname) : nullptr;
	if (!item)
		return;
	int const software_summary = auditor.check_software_media(*list, *item, "R");
	// The audit results are ordered so that larger values are worse; whatever lies above
	// best_available is reported and stops the launch.
	if (software_summary > media_audit_engine::best_available)
	{
		set_error(2, make_software_audit_fail_text(auditor, software_summary));
		return;
	}
	last_launch_record::get().reselect = true;
	// The BIOS choice comes before the choice of a part, and the direct launch follows only when
	// neither was needed.
	if (!offer_bios_choice(info, false) && !select_part(ui(), container(), *item, info))
		launch_system(ui(), *info.driver, &info, &info.part, nullptr);
}

} // namespace ui
