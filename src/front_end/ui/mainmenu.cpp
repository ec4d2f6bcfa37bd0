// The main menu, the quit confirmation and the media and pseudo terminal
// lists.

#include "mainmenu.h"

#include "cheatmenu.h"
#include "confmenu.h"
#include "datmenu.h"
#include "devctrl.h"
#include "favorites.h"
#include "filemngr.h"
#include "gameopts.h"
#include "pluginmenu.h"
#include "selgame.h"
#include "simpleselgame.h"
#include "inputmenu.h"
#include "miscmenu.h"
#include "sliders.h"
#include "slotmenu.h"
#include "uihost.h"
#include "sysinfo.h"
#include "textbox.h"
#include "videomenu.h"

#include "device/devenum.h"
#include "device/device.h"
#include "device/dipty.h"
#include "emucore.h"
#include "imagedev/cassette.h"
#include "machine/bcreader.h"
#include "input/ioport.h"
#include "media/diimage.h"
#include "media/softlist.h"
#include "render/crsshair.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/main.h"

#include "language.h"
#include "strformat.h"

#include <cstring>

namespace ui {

// Builds the menu at the bottom of the stack and the small menus that go with it. run_menu_stack
// asks make_main_menu for a menu when the stack is empty; populate then adds the rows that suit
// the machine, each tagged with an item_ref value, and handle turns the chosen value back into a
// pushed menu, a favourites change or a pop. The machine's phase is kept when the list is filled,
// so that a later activation in another phase fills it again. The quit confirmation draws a box
// instead of a list and reads its own keys, while the media and terminal lists show what a walk
// over the device tree finds.
std::unique_ptr<menu> make_main_menu(vorn_ui_manager &ui, render_container &container)
{
	return std::make_unique<menu_main>(ui, container);
}

namespace {

constexpr u32 QUIT_BOX_COLOUR = 0xefb20000;

char const *main_text(char const *text)
{
	return lang_translate_in_context("menu-main", text);
}

// Packs a row's number into the pointer that an entry carries; handle undoes it with the reverse
// casts. item_ref starts at 1, so no row of the main menu shares the null reference that
// separators have, and clear_items(2) can find the row again.
void *ref_of(int value)
{
	return reinterpret_cast<void *>(std::uintptr_t(value));
}

// True when a device in the tree has the interface and, if accept is given, accept agrees; a null
// accept takes the interface alone. The walk visits the whole tree, so found is tested first to
// spare later devices the lookup.
template <class Interface>
bool any_device_has(running_machine &machine, bool (*accept)(Interface &) = nullptr)
{
	bool found = false;
	visit_devices(machine.root_device(), [&found, accept] (device_t &device)
	{
		Interface *intf = nullptr;
		if (!found && device.interface(intf) && (!accept || accept(*intf)))
			found = true;
	});
	return found;
}

// network interfaces are told by their kind: their code lives with the host layer
bool any_network_device(running_machine &machine)
{
	bool found = false;
	visit_devices(machine.root_device(), [&found] (device_t &device)
	{
		// The loop condition tests found before the body assigns it, so a match is not overwritten
		// by the next interface or by a later device.
		for (device_interface *intf = device.first_interface(); intf && !found; intf = intf->interface_next())
			found = !std::strcmp(intf->interface_type(), "network");
	});
	return found;
}

} // anonymous namespace


//**************************************************************************
//  QUIT CONFIRMATION
//**************************************************************************

menu_confirm_quit::menu_confirm_quit(vorn_ui_manager &ui, render_container &container)
	: autopause_menu<menu>(ui, container)
{
	// pop_menu asks for the menus to be hidden when a one-shot menu goes, so Cancel leads straight
	// back to emulation and not to a menu underneath.
	set_one_shot(true);
	// PROCESS_EXTRA_ONLY makes draw_menu skip the boxes and rows and go on to draw_extra.
	// PROCESS_PASSIVE keeps run_handle_cycle from taking events or keys, which is why handle below
	// has to poll for itself.
	set_process_flags(PROCESS_EXTRA_ONLY | PROCESS_PASSIVE);
}

std::string menu_confirm_quit::question()
{
	// The placeholders are numbered, so a translation may name the two keys in either order.
	return util::string_format(lang_translate("Are you sure you want to quit?\n\nPress %1$s to quit\nPress %2$s to return to emulation"),
			ui().general_input_setting(IPT_UI_SELECT), ui().general_input_setting(IPT_UI_CANCEL));
}

void menu_confirm_quit::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	ui().draw_text_in_box(container(), question(), ui_text_flow::justify::center, 0.5f, 0.5f, QUIT_BOX_COLOUR);
}

// The action is null on every frame here, because a passive menu gets no key. Select is tested
// first and wins if both keys go down in the same frame.
void menu_confirm_quit::handle(menu_action const *action)
{
	ui_input_manager &input = machine().ui_input();
	if (input.pressed(IPT_UI_SELECT))
		machine().request_exit();
	else if (input.pressed(IPT_UI_CANCEL))
		stack_pop();
}


//**************************************************************************
//  MAIN MENU
//**************************************************************************

menu_main::menu_main(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	// Without a back row add_item appends at the end, and Select on the last row reaches handle
	// instead of being taken as Cancel. The last row pops the menu itself.
	set_needs_back_item(false);
}

void menu_main::menu_activated()
{
	// The rows depend on the phase, so a list filled in another phase is dropped and
	// run_handle_cycle fills it anew. Mode 2 remembers the selected reference, not its position,
	// since rows may come or go above it.
	if (machine().phase() != m_populated_phase)
		clear_items(2);
}

// the favourites of the front end's machine manager, when there is one
static favorites_store *running_favorites()
{
	// Null when no manager is running; the callers test for it and leave the favourites alone.
	ui_host *const manager = ui_host::current();
	return manager ? manager->favorites() : nullptr;
}

void menu_main::populate(float &extra_top, float &extra_bottom)
{
	running_machine &mach = machine();
	m_populated_phase = mach.phase();

	add_item(main_text("Input Settings"), ref_of(INPUT_OPTIONS));
	// flags_info() may be null, so each row that depends on it tests the pointer first.
	if (ui().flags_info() && ui().flags_info()->has_dip_switches())
		add_item(main_text("DIP Switches"), ref_of(SETTINGS_DIP_SWITCHES));
	if (ui().flags_info() && ui().flags_info()->has_config_settings())
		add_item(main_text("Machine Configuration"), ref_of(SETTINGS_DRIVER_CONFIG));
	add_item(main_text("Bookkeeping Info"), ref_of(BOOKKEEPING));
	add_item(main_text("System Information"), ref_of(GAME_INFO));
	if (ui().has_warnings())
		add_item(main_text("Warning Information"), ref_of(WARN_INFO));
	// The media rows need an image device that the user can load; other image devices do not bring
	// them in. The plus turns the lambda into the plain function pointer that accept is.
	if (any_device_has<device_image_interface>(mach, +[] (device_image_interface &image) { return image.user_loadable(); }))
	{
		add_item(main_text("Media Image Information"), ref_of(IMAGE_MENU_IMAGE_INFO));
		add_item(main_text("File Manager"), ref_of(IMAGE_MENU_FILE_MANAGER));
	}
	if (device_type_enumerator<cassette_image_device>::first(mach.root_device()))
		add_item(main_text("Tape Control"), ref_of(TAPE_CONTROL));
	if (any_device_has<device_pty_interface>(mach))
		add_item(main_text("Pseudo Terminals"), ref_of(PTY_INFO));
	if (ui().flags_info() && ui().flags_info()->has_bios_choices())
		add_item(main_text("BIOS Selection"), ref_of(BIOS_SELECTION));
	if (device_type_enumerator<barcode_reader_device>::first(mach.root_device()))
		add_item(main_text("Barcode Reader"), ref_of(BARCODE_READ));

	if (any_device_has<device_slot_interface>(mach))
		add_item(main_text("Slot Devices"), ref_of(SLOT_DEVICES));
	if (any_network_device(mach))
		add_item(main_text("Network Devices"), ref_of(NETWORK_DEVICES));
	add_item(main_text("Slider Controls"), ref_of(SLIDERS));
	add_item(main_text("Video Options"), ref_of(VIDEO_TARGETS));
	if (mach.crosshair().usage())
		add_item(main_text("Crosshair Options"), ref_of(CROSSHAIR));
	if (mach.options().value_integer("cheat") != 0)
		add_item(main_text("Cheat"), ref_of(CHEAT));
	// A list filled before this phase lacks the two script rows; they come in when menu_activated
	// sees that the phase has changed and clears the list.
	if (m_populated_phase >= MACHINE_PHASE_RESETTING)
	{
		// Null without a manager, so both rows test lua before asking it anything. The plugin row
		// also needs the option switched on and at least one plugin menu to show.
		ui_plugin_scripts *const lua = ui_host::current() ? &ui_host::current()->scripts() : nullptr;
		if (lua && (mach.options().value_integer("plugins") != 0) && !lua->plugin_menu_names().empty())
			add_item(main_text("Plugin Options"), ref_of(PLUGINS));
		if (lua && lua->plugin_has_data_list())
			add_item(main_text("External DAT View"), ref_of(EXTERNAL_DATS));
	}
	add_separator();
	// one row, one reference: the selection stays on it when it turns over
	if (favorites_store const *const favorites = running_favorites())
	{
		if (favorites->is_running_system_favorite(mach))
			add_item(main_text("Remove From Favorites"), ref_of(FAVORITE));
		else
			add_item(main_text("Add To Favorites"), ref_of(FAVORITE));
		add_separator();
	}
	add_item(util::string_format(main_text("About %1$s"), application_name()), ref_of(ABOUT));
	add_separator();

	// While the machine is starting there is one closing row, and it lets the start go on.
	// QUIT_FROM_MACHINE and DISMISS differ in their text, but handle pops the menu for both.
	if (m_populated_phase == MACHINE_PHASE_STARTING)
	{
		add_item(main_text("Start System"), ref_of(QUIT_FROM_MACHINE));
	}
	else
	{
		add_item(main_text("Select New System"), ref_of(SELECT_GAME));
		add_item(main_text("Close Menu"), ref_of(DISMISS));
	}
}

void menu_main::handle(menu_action const *action)
{
	// handle is called on every frame, with null when no key was pressed, and it also gets the
	// keys that moved the selection. Select is the one that opens a row.
	if (!action || (action->key != IPT_UI_SELECT))
		return;
	// A reference without a case, zero included, ends in the exception at the bottom, so a new row
	// needs an item_ref value, an add_item in populate and a case here.
	switch (int(reinterpret_cast<std::uintptr_t>(action->ref)))
	{
	case INPUT_OPTIONS:
		push_new_menu<menu_input_options>(ui(), container());
		break;
	case SETTINGS_DIP_SWITCHES:
		push_new_menu<menu_settings_dip_switches>(ui(), container());
		break;
	case SETTINGS_DRIVER_CONFIG:
		push_new_menu<menu_settings_machine_config>(ui(), container());
		break;
	case BOOKKEEPING:
		push_new_menu<menu_bookkeeping>(ui(), container());
		break;
	case GAME_INFO:
		push_new_menu<menu_game_info>(ui(), container());
		break;
	case WARN_INFO:
		push_new_menu<menu_warn_info>(ui(), container());
		break;
	case IMAGE_MENU_IMAGE_INFO:
		push_new_menu<menu_image_info>(ui(), container());
		break;
	case PTY_INFO:
		push_new_menu<menu_pty_info>(ui(), container());
		break;
	case SLOT_DEVICES:
		push_new_menu<menu_slot_devices>(ui(), container());
		break;
	case NETWORK_DEVICES:
		push_new_menu<menu_network_devices>(ui(), container());
		break;
	case CROSSHAIR:
		push_new_menu<menu_crosshair>(ui(), container());
		break;
	case BIOS_SELECTION:
		push_new_menu<menu_bios_selection>(ui(), container());
		break;
	case CHEAT:
		push_new_menu<menu_cheat>(ui(), container());
		break;
	case PLUGINS:
		push_new_menu<menu_plugin>(ui(), container());
		break;
	case EXTERNAL_DATS:
		// The cast gives the null pointer its type, which a bare nullptr would not carry through
		// push_new_menu.
		push_new_menu<menu_dats_view>(ui(), container(), static_cast<ui_system_info const *>(nullptr));
		break;
	case SLIDERS:
		push_new_menu<menu_sliders>(ui(), container(), false);
		break;
	case VIDEO_TARGETS:
		push_new_menu<menu_video_targets>(ui(), container());
		break;
	case IMAGE_MENU_FILE_MANAGER:
		push_new_menu<menu_file_manager>(ui(), container(), nullptr);
		break;
	case TAPE_CONTROL:
		push_new_menu<menu_tape_control>(ui(), container(), nullptr);
		break;
	case BARCODE_READ:
		push_new_menu<menu_barcode_reader>(ui(), container(), nullptr);
		break;
	case FAVORITE:
		{
			// Looked up again rather than kept from populate; without a store nothing changes and
			// the list is just rebuilt.
			if (favorites_store *const favorites = running_favorites())
			{
				if (favorites->is_running_system_favorite(machine()))
					favorites->remove_running_system(machine());
				else
					favorites->add_running_system(machine());
			}
			// The row's text must turn over, so the list is emptied and filled again on the next
			// frame, with the selection found by its reference. action->entry points into the
			// emptied list and must not be read after this.
			clear_items(2);
		}
		break;
	case ABOUT:
		push_new_menu<menu_about>(ui(), container());
		break;
	case SELECT_GAME:
		// The ui option decides which of the two selection menus opens; any value but ui_simple
		// gives the full one.
		if (machine().options().ui() == emu_options::ui_simple)
			push_new_menu<simple_menu_select_game>(ui(), container(), nullptr);
		else
			push_new_menu<menu_select_game>(ui(), container(), nullptr);
		break;
	case QUIT_FROM_MACHINE:
	case DISMISS:
		// Popping the bottom menu leaves the stack empty, and run_menu_stack then returns
		// HANDLER_CANCEL. This object stays alive until its cycle has ended, because popped menus
		// wait on the free list.
		stack_pop();
		break;
	default:
		throw emu_fatalerror("ui::menu_main::handle - unknown reference\n");
	}
}


//**************************************************************************
//  MEDIA IMAGE INFORMATION
//**************************************************************************

menu_image_info::menu_image_info(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(lang_translate("Media Image Information"));
}

void menu_image_info::populate(float &extra_top, float &extra_bottom)
{
	visit_devices(machine().root_device(), [this] (device_t &device)
	{
		device_image_interface *image = nullptr;
		if (!device.interface(image))
			return;
		// An image that exists but has no file name is listed as empty too.
		if (image->exists() && !image->filename().empty())
		{
			add_item(image->instance_name(), image->basename(), 0, nullptr);
			// The description, publisher, year and support lines come from the software list, so
			// an image loaded from a plain file shows its name alone. They are disabled rows,
			// there to be read.
			if (image->loaded_through_softlist() && image->part_entry())
			{
				software_item const &item = image->part_entry()->item();
				add_item(item.long_name(), std::string(), FLAG_DISABLE, nullptr);
				add_item(util::string_format("%1$s, %2$s", item.publisher(), item.year()), std::string(), FLAG_DISABLE, nullptr);
				// Full support adds no line; just partial support and none are called out.
				if (item.support() == software_support::partial)
					add_item(lang_translate("Partially supported"), std::string(), FLAG_DISABLE, nullptr);
				else if (item.support() == software_support::no)
					add_item(lang_translate("Not supported"), std::string(), FLAG_DISABLE, nullptr);
			}
		}
		else
		{
			add_item(image->instance_name(), lang_translate("[empty]"), 0, nullptr);
		}
		// One rule after each image device. add_item puts it before the back row, so the last
		// device is set off from that row as well.
		add_separator();
	});
}


//**************************************************************************
//  PSEUDO TERMINALS
//**************************************************************************

menu_pty_info::menu_pty_info(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(lang_translate("Pseudo Terminals"));
}

void menu_pty_info::populate(float &extra_top, float &extra_bottom)
{
	visit_devices(machine().root_device(), [this] (device_t &device)
	{
		device_pty_interface *pty = nullptr;
		if (!device.interface(pty))
			return;
		// Drops the tag's first character: ":a:b" becomes "a:b". The tag needs at least that one
		// character, as substr throws when it starts past the end.
		std::string const port = std::string(device.tag()).substr(1);
		add_item(port, pty->is_opened() ? std::string(pty->slave_name()) : std::string(lang_translate("[failed]")), FLAG_DISABLE, nullptr);
		// A blank disabled row spaces the terminals out, without the line that a separator would
		// draw.
		add_item(std::string(), std::string(), FLAG_DISABLE, nullptr);
	});
}

} // namespace ui
