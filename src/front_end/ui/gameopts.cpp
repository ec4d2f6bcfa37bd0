// The general settings hubs, the per-system settings and the BIOS selection.

#include "gameopts.h"

#include "catalog.h"
#include "custui.h"
#include "dirmenu.h"
#include "favorites.h"
#include "filters.h"
#include "inputmenu.h"
#include "optsmenu.h"
#include "pluginmenu.h"
#include "selector.h"
#include "selstate.h"
#include "uihost.h"

#include "optfiles.h"

#include "device/devenum.h"
#include "device/device.h"
#include "device/dislot.h"
#include "media/fileio.h"
#include "media/romentry.h"
#include "render/rendfont.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"

#include "language.h"
#include "strformat.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace ui {

namespace {

// Menu items carry their number in the pointer-sized ref, and int_of turns it back. The number 0
// would become a null pointer, which the handlers below drop as an item without an action, so item
// numbers must not be 0.
void *ref_of(int value) { return reinterpret_cast<void *>(std::intptr_t(value)); }
int int_of(void *ref) { return int(reinterpret_cast<std::intptr_t>(ref)); }

// Takes the text from the first row of a submenu's own table, so the item and that row cannot
// drift apart. The table must have at least one row, since front() on an empty vector is
// undefined. The result is a std::string, built before the local rows are destroyed.
template <typename Table>
std::string first_label(Table table)
{
	std::vector<submenu_option> const rows = table();
	return lang_translate(rows.front().label);
}

} // anonymous namespace


//**************************************************************************
//  GENERAL SETTINGS
//**************************************************************************

menu_simple_game_options::menu_simple_game_options(vorn_ui_manager &ui, render_container &container, std::function<void ()> &&handler)
	: menu(ui, container)
	, m_handler(std::move(handler))
{
	set_heading(lang_translate("General Settings"));
	set_process_flags(PROCESS_LR_REPEAT);
}

// Closing the menu is what writes ui.ini; the handler runs after that. The check matters because
// calling an empty std::function throws, and a throw out of a destructor ends the program.
menu_simple_game_options::~menu_simple_game_options()
{
	ui().write_ui_ini();
	if (m_handler)
		m_handler();
}

void menu_simple_game_options::populate(float &extra_top, float &extra_bottom)
{
	add_item(first_label(&submenu::video_options_table), ref_of(VIDEO_OPTIONS));
	add_item(lang_translate("Sound Options"), ref_of(SOUND_OPTIONS));
	add_item(first_label(&submenu::misc_options_table), ref_of(MISC_OPTIONS));
	add_item(first_label(&submenu::input_device_options_table), ref_of(INPUT_DEVICE_OPTIONS));
	add_item(lang_translate("Input Assignments"), ref_of(INPUT_ASSIGNMENTS));
	add_item(first_label(&submenu::advanced_options_table), ref_of(ADVANCED_OPTIONS));
	if (machine().options().value_integer("plugins") != 0)
		add_item(lang_translate("Plugins"), ref_of(PLUGINS));
	add_separator();
	add_item(lang_translate("Input Devices"), ref_of(INPUT_DEVICES));
	add_separator();
	add_item(lang_translate("Save Settings"), ref_of(SAVE_SETTINGS));
	// Reserves space below the items: two text lines plus three quarters of the target font
	// height.
	extra_bottom = 2.0f * ui().line_height() + 3.0f * 0.25f * ui().target_font_height();
}

void menu_simple_game_options::handle(menu_action const *action)
{
	// Only the select key on an item with a ref goes further. The derived menu passes its
	// unhandled actions here with whatever key they came with, so the key is tested here and not
	// there.
	if (!action || !action->ref || (action->key != IPT_UI_SELECT))
		return;
	switch (int_of(action->ref))
	{
	case VIDEO_OPTIONS:
		stack_push(std::make_unique<submenu>(ui(), container(), submenu::video_options_table()));
		selection_reload_requested = true;
		break;
	case SOUND_OPTIONS:
		stack_push(std::make_unique<menu_sound_options>(ui(), container()));
		selection_reload_requested = true;
		break;
	case MISC_OPTIONS:
		stack_push(std::make_unique<submenu>(ui(), container(), submenu::misc_options_table()));
		selection_reload_requested = true;
		break;
	case INPUT_DEVICE_OPTIONS:
		stack_push(std::make_unique<submenu>(ui(), container(), submenu::input_device_options_table()));
		break;
	case INPUT_ASSIGNMENTS:
		stack_push(std::make_unique<menu_input_groups>(ui(), container()));
		break;
	case ADVANCED_OPTIONS:
		stack_push(std::make_unique<submenu>(ui(), container(), submenu::advanced_options_table()));
		selection_reload_requested = true;
		break;
	case PLUGINS:
		stack_push(std::make_unique<menu_plugins_configure>(ui(), container()));
		break;
	case INPUT_DEVICES:
		stack_push(std::make_unique<menu_input_devices>(ui(), container()));
		break;
	case SAVE_SETTINGS:
		// Saves at once and leaves the menu open, unlike ui.ini, which waits for the destructor.
		ui().save_system_settings();
		break;
	default:
		break;
	}
}


// m_main_filter is a working copy of the current type, held as a plain u16 so that it can be
// stepped with ++ and --. The filter set keeps its old type until the destructor stores the copy
// back.
menu_game_options::menu_game_options(vorn_ui_manager &ui, render_container &container, system_filter_set &filter_data, std::function<void ()> &&handler)
	: menu_simple_game_options(ui, container, std::move(handler))
	, m_filter_data(filter_data)
	, m_main_filter(u16(filter_data.current_type()))
{
}

menu_game_options::~menu_game_options()
{
	// the base's destructor then writes ui.ini and calls the handler
	m_filter_data.set_current_type(machine_filter::type(m_main_filter));
}

// Puts the filter and customisation items ahead of the general ones, which the base adds last. The
// filter object comes from the set, which makes it on first use and goes on owning it.
void menu_game_options::populate(float &extra_top, float &extra_bottom)
{
	machine_filter &active = m_filter_data.filter_of_type(machine_filter::type(m_main_filter));
	u32 flags = 0;
	// The last type is CUSTOM, 21 with COUNT at 22, so the right arrow shows for 0 to 20 and the
	// left one for 1 to 21. The choice does not wrap, and handle() tests the same limits.
	if (m_main_filter < machine_filter::COUNT - 1)
		flags |= FLAG_RIGHT_ARROW;
	if (m_main_filter > 0)
		flags |= FLAG_LEFT_ARROW;
	add_item(lang_translate("System Filter"), active.shown_name(), flags, ref_of(SYSTEM_FILTER));
	if (active.has_adjuster())
	{
		u32 const arrows = active.adjuster_arrows();
		// Translates the filter's arrow bits into item flags: 1 gives left only, 3 gives both. A
		// category filter reports 0, so its row has no arrows and reacts to select alone.
		add_item(render_font::substitute_command_glyphs("^!"), active.adjuster_text(), ((arrows & 1) ? FLAG_LEFT_ARROW : 0) | ((arrows & 2) ? FLAG_RIGHT_ARROW : 0), ref_of(FILTER_ADJUSTER));
	}
	add_separator();
	add_item(lang_translate("Customize UI"), ref_of(CUSTOMIZE_UI));
	add_item(lang_translate("Configure Folders"), ref_of(CONFIGURE_FOLDERS));
	menu_simple_game_options::populate(extra_top, extra_bottom);
}

void menu_game_options::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	switch (int_of(action->ref))
	{
	case SYSTEM_FILTER:
		if ((action->key == IPT_UI_LEFT) && (m_main_filter > 0))
		{
			--m_main_filter;
			// The type decides the name, the arrows and whether there is an adjuster row, so the
			// existing items no longer fit.
			clear_items(2);
		}
		else if ((action->key == IPT_UI_RIGHT) && (m_main_filter < machine_filter::COUNT - 1))
		{
			++m_main_filter;
			clear_items(2);
		}
		else if (action->key == IPT_UI_SELECT)
		{
			std::vector<std::string> names;
			// The names are added in enumeration order, so the index the selector returns is the
			// type's value; index 14, for example, is YEAR.
			for (unsigned i = 0; i < machine_filter::COUNT; ++i)
				names.push_back(machine_filter::display_name_of(machine_filter::type(i)));
			stack_push(std::make_unique<menu_selector>(ui(), container(), lang_translate("System Filter"), std::move(names), int(m_main_filter),
					[this] (int selection)
					{
						// A selection outside the enumeration, such as a negative one, leaves the
						// type as it was. The callback holds this menu's pointer, so it may only
						// run while the menu exists.
						if ((selection >= 0) && (selection < machine_filter::COUNT))
							m_main_filter = u16(selection);
						clear_items(2);
					}));
		}
		break;
	case FILTER_ADJUSTER:
		{
			machine_filter &active = m_filter_data.filter_of_type(machine_filter::type(m_main_filter));
			if (action->key == IPT_UI_LEFT)
			{
				// A filter that cannot step returns false, and the items are then left alone.
				if (active.step_back())
					clear_items(2);
			}
			else if (action->key == IPT_UI_RIGHT)
			{
				if (active.step_forward())
					clear_items(2);
			}
			else if (action->key == IPT_UI_SELECT)
			{
				// The callback may run later, from the configuration menu, or at once when the
				// filter has nothing to configure. It is passed for every type;
				// save_custom_filter() sorts out which ones need a file.
				active.open_config_menu(ui(), container(), [this] (machine_filter &filter) { save_custom_filter(filter); });
			}
		}
		break;
	case CONFIGURE_FOLDERS:
		if (action->key == IPT_UI_SELECT)
			stack_push(std::make_unique<menu_directory>(ui(), container()));
		break;
	case CUSTOMIZE_UI:
		if (action->key == IPT_UI_SELECT)
			stack_push(std::make_unique<menu_custom_ui>(ui(), container(), [this] () { clear_items(2); }));
		break;
	default:
		// Items this class does not know go to the base. Its switch sees them first, so the item
		// numbers of the two classes must not overlap.
		menu_simple_game_options::handle(action);
		break;
	}
}

// Runs after any filter has been configured, but only the custom filter is written to a file here.
// The items are cleared in every case, because the adjuster text may have changed.
void menu_game_options::save_custom_filter(machine_filter &filter)
{
	if (filter.filter_type() == machine_filter::CUSTOM)
	{
		emu_file file(ui().options().ui_path(), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
		// open() returns an error value, so the negation means success.
		if (!file.open(util::string_format("custom_%s_filter.ini", application_name_lower())))
		{
			// Indent 0 puts the filter itself at the left margin; its sub-filters belong one
			// level, or two spaces, further in.
			filter.write_settings(static_cast<util::core_file &>(file), 0);
			file.close();
		}
	}
	clear_items(2);
}


//**************************************************************************
//  PER-SYSTEM SETTINGS
//**************************************************************************

menu_machine_configure::menu_machine_configure(vorn_ui_manager &ui, render_container &container, ui_system_info const &system, handler_function &&handler)
	: menu(ui, container)
	, m_handler(std::move(handler))
	, m_system(system)
	, m_options(make_option_set_like(machine().options()))
{
	// Whatever the option reader reports goes into this stream and is dropped with it.
	std::ostringstream discarded;
	// Fills this menu's own option set from the system's files. The menu and its submenus edit
	// that set, not the running machine's options. This must come before setup_bios_choices(),
	// which reads "bios" from it.
	read_standard_option_files(*m_options, discarded, system.driver);
	if (ui_host *const manager = ui_host::current())
		if (favorites_store *const favorites = manager->favorites())
			m_favourite_initial = favorites->contains_system(*system.driver);
	m_favourite_current = m_favourite_initial;
	setup_bios_choices();
	set_heading(util::string_format(lang_translate("System Settings:\n%1$s"), system.driver->type.fullname));
}

// The favourites store is changed only here, and only when the final state differs from the first:
// adding and then removing a system leaves it untouched. The handler comes last, so it finds the
// store already updated.
menu_machine_configure::~menu_machine_configure()
{
	if (m_favourite_current != m_favourite_initial)
	{
		if (ui_host *const manager = ui_host::current())
		{
			if (favorites_store *const favorites = manager->favorites())
			{
				if (m_favourite_current)
					favorites->add_system(*m_system.driver);
				else
					favorites->remove_system(*m_system.driver);
			}
		}
	}
	if (m_handler)
		m_handler(m_favourite_current, m_favourite_current != m_favourite_initial);
}

void menu_machine_configure::setup_bios_choices()
{
	if (!m_system.driver->rom)
		return;
	std::vector<rom_entry> const entries = build_rom_entry_list(m_system.driver->rom);
	char const *const specified = m_options->value_text("bios");
	std::string const spec = specified ? specified : "";
	std::string default_name;
	// The default is looked up in a pass of its own, because its entry may stand after the BIOS
	// entries it names. With several default entries the last one counts.
	for (rom_entry const &entry : entries)
		if (entry.type() == ROMENTRYTYPE_DEFAULT_BIOS)
			default_name = entry.name();
	std::size_t count = 0;
	for (rom_entry const &entry : entries)
	{
		if (entry.is_end())
			break;
		if (entry.type() != ROMENTRYTYPE_SYSTEM_BIOS)
			continue;
		// The ROM flags number the BIOSes from 1 and the option from 0, so an entry flagged 2
		// becomes choice number 1.
		bios_choice choice{ entry.hashdata(), s32(rom_bios_of(entry.flags())) - 1 };
		// The option may hold the number as text, the entry's name or "default", the last being
		// handled below. m_current_bios takes the position in the list, which count tracks, and
		// not the BIOS number.
		if (util::string_format("%d", choice.number) == spec)
			m_current_bios = count;
		else if (entry.name() == spec)
			m_current_bios = count;
		if (!default_name.empty() && (default_name == entry.name()))
		{
			choice.text += lang_translate(" (default)");
			if (spec == "default")
				m_current_bios = count;
		}
		m_bios_choices.push_back(std::move(choice));
		++count;
	}
}

void menu_machine_configure::populate(float &extra_top, float &extra_bottom)
{
	add_item(lang_translate("BIOS"), std::string(), FLAG_HEADING | FLAG_DISABLE, nullptr);
	if (m_bios_choices.empty())
	{
		add_item(lang_translate("[this system has no BIOS settings]"), std::string(), FLAG_DISABLE, nullptr);
	}
	else
	{
		u32 flags = 0;
		if (m_current_bios + 1 < m_bios_choices.size())
			flags |= FLAG_RIGHT_ARROW;
		if (m_current_bios > 0)
			flags |= FLAG_LEFT_ARROW;
		add_item(lang_translate("System"), m_bios_choices[m_current_bios].text, flags, ref_of(BIOS));
	}
	add_separator();
	add_item(first_label(&submenu::advanced_options_table), ref_of(ADVANCED));
	add_item(first_label(&submenu::video_options_table), ref_of(VIDEO));
	add_item(first_label(&submenu::input_device_options_table), ref_of(CONTROLLER));
	add_separator();
	if (m_favourite_current)
		add_item(lang_translate("Remove From Favorites"), ref_of(DELFAV));
	else
		add_item(lang_translate("Add To Favorites"), ref_of(ADDFAV));
	add_separator();
	add_item(lang_translate("Save System Settings"), ref_of(SAVE));
}

// The BIOS row reacts to left and right only, the other rows to select only. Headings and the "no
// BIOS" row have a null ref and stop at the first test.
void menu_machine_configure::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	int const ref = int_of(action->ref);
	if (action->key == IPT_UI_SELECT)
	{
		switch (ref)
		{
		case ADDFAV:
			// Only the flag changes now; the destructor passes it on to the store. Clearing the
			// items lets the row switch between adding and removing.
			m_favourite_current = true;
			clear_items(1);
			break;
		case DELFAV:
			m_favourite_current = false;
			clear_items(1);
			break;
		case SAVE:
			save_settings();
			break;
		case VIDEO:
			// The submenu gets a plain pointer to the option set owned by this menu, so it must
			// not outlive the menu.
			stack_push(std::make_unique<submenu>(ui(), container(), submenu::video_options_table(), m_system.driver, m_options.get()));
			break;
		case CONTROLLER:
			stack_push(std::make_unique<submenu>(ui(), container(), submenu::input_device_options_table(), m_system.driver, m_options.get()));
			break;
		case ADVANCED:
			stack_push(std::make_unique<submenu>(ui(), container(), submenu::advanced_options_table(), m_system.driver, m_options.get()));
			break;
		default:
			break;
		}
	}
	else if ((ref == BIOS) && ((action->key == IPT_UI_LEFT) || (action->key == IPT_UI_RIGHT)))
	{
		// At either end of the list the function returns before the assignment, so a key press
		// that moves nothing does not touch the option.
		if ((action->key == IPT_UI_LEFT) && (m_current_bios > 0))
			--m_current_bios;
		else if ((action->key == IPT_UI_RIGHT) && (m_current_bios + 1 < m_bios_choices.size()))
			++m_current_bios;
		else
			return;
		// Stores the entry's own number, since its position in the list need not be the same.
		m_options->assign_value_int("bios", m_bios_choices[m_current_bios].number, OPTION_PRIORITY_CMDLINE);
		clear_items(1);
	}
}

void menu_machine_configure::save_settings()
{
	char const *const inipath = machine().options().value_text("inipath");
	emu_file file(inipath ? inipath : "", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE);
	// A true result is an error, so the popup below appears only once the text has been written. A
	// system named "abc" gets "abc.ini".
	if (file.open(std::string(m_system.driver->name) + ".ini"))
		return;
	file.puts(m_options->write_ini_text());
	file.close();
	ui().show_timed_popup(2, lang_translate("\n    Settings saved    \n\n"));
}


//**************************************************************************
//  BIOS SELECTION
//**************************************************************************

namespace {

// the system-BIOS entries of a device's ROM list
std::vector<rom_entry const *> system_bios_entries(device_t &device)
{
	// The result points into the device's own entry list and is good only as long as that list
	// stands unchanged. Collection stops at the first end marker.
	std::vector<rom_entry const *> result;
	for (rom_entry const &entry : device.rom_entries())
	{
		if (entry.is_end())
			break;
		if (entry.type() == ROMENTRYTYPE_SYSTEM_BIOS)
			result.push_back(&entry);
	}
	return result;
}

// the root, and cards plugged into slots, depth first
template <typename Action>
void visit_bios_devices(device_t &device, int depth, Action &&action)
{
	// Bounds the recursion: the root is depth 0, so levels 0 to 255 are visited.
	if (depth > 255)
		return;
	bool considered = !device.owner();
	if (!considered)
	{
		device_slot_interface *slot = nullptr;
		// A device counts as a card only if its owner is a slot and that slot's card is this very
		// device. The owner is non-null here, because the root was accepted above.
		if (device.owner()->interface(slot) && (slot->card() == &device))
			considered = true;
	}
	if (considered)
		action(device);
	// Children are walked even when their parent was passed over, so a card below a fixed
	// subdevice is still found. The action is passed on as an lvalue because it is called many
	// times.
	for (device_t *child = device.first_child(); child; child = child->next())
		visit_bios_devices(*child, depth + 1, action);
}

} // anonymous namespace

menu_bios_selection::menu_bios_selection(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(lang_translate("BIOS Selection"));
}

void menu_bios_selection::populate(float &extra_top, float &extra_bottom)
{
	visit_bios_devices(machine().root_device(), 0, [this] (device_t &device)
	{
		if (device.rom_entries().empty())
			return;
		for (rom_entry const *const entry : system_bios_entries(device))
		{
			// Both numbers count from 1. A device whose current number matches no entry gets no
			// row.
			if (rom_bios_of(entry->flags()) == device.system_bios())
			{
				// Skips the leading colon, so ":slot:card" shows as "slot:card". The root's tag is
				// a colon alone and would leave nothing, hence the fixed word.
				std::string name = device.owner() ? std::string(device.tag() + 1) : std::string(lang_translate("System"));
				add_item(std::move(name), entry->hashdata(), FLAG_LEFT_ARROW | FLAG_RIGHT_ARROW, &device);
				break;
			}
		}
	});
	add_separator();
	add_item(lang_translate("Reset"), ref_of(1));
}

void menu_bios_selection::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	// The other rows carry a device pointer as their ref, while Reset carries the number 1. It has
	// to be told apart before the cast below, which would otherwise treat 1 as a device's address.
	if (action->ref == ref_of(1))
	{
		if (action->key == IPT_UI_SELECT)
			machine().request_hard_reset();
		return;
	}
	device_t &device = *static_cast<device_t *>(action->ref);
	int const count = int(system_bios_entries(device).size());
	int chosen;
	// Left and right wrap round, taking the BIOS numbers to run from 1 to count. With three
	// entries, left from 1 gives 3 and right from 3 gives 1. Select returns to the device's
	// default.
	if (action->key == IPT_UI_LEFT)
		chosen = (int(device.system_bios()) - 1 < 1) ? count : (int(device.system_bios()) - 1);
	else if (action->key == IPT_UI_RIGHT)
		chosen = (int(device.system_bios()) + 1 > count) ? 1 : (int(device.system_bios()) + 1);
	else if (action->key == IPT_UI_SELECT)
		chosen = device.default_bios();
	else
		return;
	// Zero means there is nothing to choose, as when the device has no default or no entries.
	if (chosen <= 0)
		return;
	device.set_system_bios(u8(chosen));
	// The root's choice goes into the machine's "bios" option, a card's into the option of the
	// slot that holds it, found by the owner's tag without its colon. Options count from 0, so
	// device number 2 is stored as 1.
	if (std::string_view(device.tag()) != ":")
	{
		if (slot_option *const slot = machine().options().slot_option_by_name(device.owner()->tag() + 1))
			slot->assign_bios(util::string_format("%d", chosen - 1));
	}
	else
	{
		machine().options().assign_value_int("bios", chosen - 1, OPTION_PRIORITY_CMDLINE);
	}
	clear_items(2);
}

} // namespace ui
