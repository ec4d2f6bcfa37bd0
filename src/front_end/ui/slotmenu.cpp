// The slot devices menu and the card information screen.

#include "slotmenu.h"

#include "sysinfo.h"

#include "audio/disound.h"
#include "device/device.h"
#include "device/diexec.h"
#include "emucore.h"
#include "input/ioport.h"
#include "media/diimage.h"
#include "media/romentry.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "screen.h"

#include "language.h"
#include "strformat.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace ui {

namespace {

// Cards are chosen by writing the machine's slot options, which a hard reset can then bring into
// the running system. populate() builds a configuration from the options as they stand and lists
// its slots, so slots that a chosen card brings appear too; the item refs point into that
// configuration. change_card() writes the choice, puts remembered cards back into nested slots and
// clears the items for populate() to fill again. Select on a filled slot opens a screen that
// builds the card alone and lists its contents. RESET_REF shares the ref with slot pointers and
// must be tested before a cast.
constexpr std::uintptr_t RESET_REF = 1;

std::string slot_name(device_slot_interface const &slot)
{
	// The first character of the tag is dropped, so ":slot1" becomes "slot1". The result is both
	// the name shown and the key for the slot options and the remembered cards, so all lookups
	// have to go through this function.
	return std::string(slot.device().tag()).substr(1);
}

} // anonymous namespace


//**************************************************************************
//  SLOT DEVICES
//**************************************************************************

menu_slot_devices::menu_slot_devices(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(lang_translate("Slot Devices"));
}

// Destroying m_preview_config needs the complete machine_config type, which is included here.
menu_slot_devices::~menu_slot_devices() = default;

// The card now chosen for a slot, or null if it is empty. The answer comes from the options and
// not from the running machine, so it follows a change at once, before any reset.
device_slot_interface::slot_option const *menu_slot_devices::current_option(device_slot_interface &slot) const
{
	// A fixed slot keeps its default card whatever the options say, and that default may be
	// missing.
	if (slot.fixed())
		return slot.default_option() ? slot.card_option_or_null(slot.default_option()) : nullptr;
	slot_option const *const option = machine().options().slot_option_by_name(slot_name(slot));
	// An option with an empty value means that the slot was emptied on purpose, and the default is
	// not used then. The default counts only where no option exists for the slot.
	std::string const value = option ? option->current_value() : std::string(slot.default_option() ? slot.default_option() : "");
	return value.empty() ? nullptr : slot.card_option_or_null(value.c_str());
}

void menu_slot_devices::populate(float &extra_top, float &extra_bottom)
{
	// The old configuration is freed here, and with it the slots that earlier items pointed at.
	// Refs must therefore not be kept across a rebuild of the items.
	m_preview_config = std::make_unique<machine_config>(machine().system(), machine().options());
	visit_devices(m_preview_config->root_device(), [this] (device_t &device)
	{
		device_slot_interface *slot = nullptr;
		if (!device.interface(slot))
			return;
		// A null option covers both an empty slot and a value that names no card of this slot;
		// both are shown as dashes.
		device_slot_interface::slot_option const *const option = current_option(*slot);
		bool const selectable = slot->has_selectable_options();
		std::string value;
		if (!option)
			value = "------";
		else if (selectable)
			value = option->name();
		else
			value = util::string_format(lang_translate("%s [internal]"), option->name());
		// Slots without a choice are listed for information but disabled, and they carry no
		// arrows.
		add_item(slot_name(*slot), value, selectable ? (FLAG_LEFT_ARROW | FLAG_RIGHT_ARROW) : FLAG_DISABLE, slot);
	});
	add_separator();
	add_item(lang_translate("Reset System"), reinterpret_cast<void *>(RESET_REF));
	// One line of text with a border above and below it, plus the border that draw_extra() leaves
	// between the menu and the box.
	extra_bottom = ui().line_height() + 3.0f * ui().box_tb_border();
}

// Moves a slot to its next or previous card, going round at the ends. The steps depend on their
// order: the cards of the present configuration are remembered first, then the choice is written,
// and then cards lost with an earlier change are put back.
void menu_slot_devices::change_card(device_slot_interface &slot, bool right)
{
	std::string const name = slot_name(slot);
	// The choices and the position in them are kept while the same slot is being changed and built
	// again when another slot is reached.
	if (name != m_choice_slot)
	{
		// The empty string stands for no card. It sorts before any name, so an empty slot is
		// always choice 0.
		m_choices.assign(1, std::string());
		for (auto const &entry : slot.option_list())
			if (entry.second->selectable())
				m_choices.push_back(entry.second->name());
		std::sort(m_choices.begin(), m_choices.end());
		device_slot_interface::slot_option const *const option = current_option(slot);
		std::string const current = option ? option->name() : std::string();
		// If the current card is not found, the search ends at the end of the list and the index
		// equals its size. With three choices, index 3 then goes left to 2 and right to 0; in the
		// normal case, right from 2 gives 0 and left from 0 gives 2.
		m_current_choice = std::size_t(std::find(m_choices.begin(), m_choices.end(), current) - m_choices.begin());
		m_choice_slot = name;
	}

	// a card that is not among the choices stands past the end: left gives
	// the last choice, right the first
	if (right)
		m_current_choice = (m_current_choice + 1 >= m_choices.size()) ? 0 : (m_current_choice + 1);
	else
		m_current_choice = ((m_current_choice == 0) ? m_choices.size() : m_current_choice) - 1;

	emu_options &options = machine().options();
	// This has to come before the new choice is written, while the options still describe the
	// cards in the preview. Slots that are absent from the preview keep the value remembered for
	// them earlier, which is how a nested card survives its parent being swapped out and back.
	visit_devices(m_preview_config->root_device(), [this, &options] (device_t &device)
	{
		device_slot_interface *other = nullptr;
		if (!device.interface(other) || !other->has_selectable_options())
			return;
		if (slot_option const *const option = options.slot_option_by_name(slot_name(*other)))
			m_remembered_values[slot_name(*other)] = option->compose_text();
	});
	// The choice is written to the options alone; the running machine keeps its cards.
	if (slot_option *const option = options.slot_option_by_name(name))
		option->specify(m_choices[m_current_choice], true);
	// The walk above also remembered this slot's old card. Left in the list, it would be put back
	// by the passes below and undo the change.
	m_remembered_values.erase(name);

	// nested slots that come back with their card get their old cards back
	bool changed = true;
	// Each pass restores at most one card and then starts again, because a restored card can bring
	// slots whose names could not be found before. The loop ends with a pass that changes nothing.
	while (changed)
	{
		changed = false;
		for (auto const &[slot_tag, value] : m_remembered_values)
		{
			slot_option *const option = options.slot_option_by_name(slot_tag);
			// Slots that don't exist with the present cards are passed over but stay remembered,
			// and slots that already hold their value need no work.
			if (!option || (option->compose_text() == value))
				continue;
			try
			{
				// a value that does not take (a card gone from the list)
				// must not keep the passes going
				std::string const before = option->compose_text();
				// If specify() throws on a remembered value, the handler below drops the exception
				// and the pass goes on with the next slot.
				option->specify(value, true);
				if (option->compose_text() != before)
				{
					changed = true;
					break;
				}
			}
			catch (std::exception const &)
			{
			}
		}
	}
	// The new card may add or remove slots, so the whole list has to be built from a new
	// configuration.
	clear_items(1);
}

void menu_slot_devices::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	// This test must come before the cast below, as RESET_REF is a number and not the address of a
	// slot. Keys other than select do nothing on this row.
	if (reinterpret_cast<std::uintptr_t>(action->ref) == RESET_REF)
	{
		if (action->key == IPT_UI_SELECT)
			machine().request_hard_reset();
		return;
	}
	device_slot_interface &slot = *reinterpret_cast<device_slot_interface *>(action->ref);
	switch (action->key)
	{
	case IPT_UI_LEFT:
	case IPT_UI_RIGHT:
		change_card(slot, action->key == IPT_UI_RIGHT);
		break;
	case IPT_UI_SELECT:
		// An empty slot has no card to describe, so select does nothing there.
		if (device_slot_interface::slot_option const *const option = current_option(slot))
			push_new_menu<menu_device_config>(ui(), container(), slot, *option);
		break;
	default:
		break;
	}
}

void menu_slot_devices::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	// With nothing selected or on the reset row there is no slot to follow, and no box is drawn.
	if (!selectedref || (reinterpret_cast<std::uintptr_t>(selectedref) == RESET_REF))
		return;
	device_slot_interface::slot_option const *const option = current_option(*reinterpret_cast<device_slot_interface *>(selectedref));
	std::string const text = option ? std::string(option->devtype().fullname) : std::string(lang_translate("[empty slot]"));
	// The box starts one border below the menu and ends at the space that populate() asked for. A
	// name that is too long is cut off, since there is room for a single line.
	draw_text_box({ text }, x0, x1, y1 + ui().box_tb_border(), y1 + bottom, ui_text_flow::justify::center, ui_text_flow::wrap::truncate, false,
			ui().colors().text_color(), ui().colors().background_color(), 1.0f);
}


//**************************************************************************
//  CARD INFORMATION
//**************************************************************************

menu_device_config::menu_device_config(vorn_ui_manager &ui, render_container &container, device_slot_interface &slot, device_slot_interface::slot_option const &option)
	: menu_textbox(ui, container)
	, m_option(option)
	, m_mounted(machine().root_device().subdevice(slot.device().expand_subtag(option.name())) != nullptr)
{
	set_process_flags(PROCESS_REPORT_NAVIGATION);
}

namespace {

// the processor and sound chip lines: identical devices at one clock once,
// with their count
void write_group_line(std::ostream &out, int count, char const *name, u32 clock)
{
	// A clock of 0 is left out of the line. The count is passed to both formats, and the numbered
	// places let the format for a single device skip it.
	if (!clock)
	{
		out << ((count > 1) ? util::string_format("  %1$d\u00d7%2$s\n", count, name) : util::string_format("  %2$s\n", count, name));
		return;
	}
	auto const [digits, unit] = system_flags_info::clock_text(clock);
	out << ((count > 1) ? util::string_format("  %1$d\u00d7%2$s %3$s\u00a0%4$s\n", count, name, digits, unit)
			: util::string_format("  %2$s %3$s\u00a0%4$s\n", count, name, digits, unit));
}

// Goes through the devices in order and writes a line for the first of each group with the number
// of its equals. Two chips A at 4 MHz, one B and one A at 2 MHz give three lines, the first with a
// count of 2.
void write_groups(std::ostream &out, std::vector<device_t *> const &devices, bool by_name)
{
	std::set<device_t *> listed;
	for (device_t *device : devices)
	{
		// A device already counted in an earlier group gets no line of its own. The insertion also
		// marks the device itself, so the inner loop, which starts from the beginning again, does
		// not count it twice.
		if (!listed.insert(device).second)
			continue;
		int count = 1;
		for (device_t *other : devices)
		{
			// The insertion stands last in the condition, so only a device that matches in
			// everything else is marked as listed. Without by_name, devices of one type and clock
			// are joined even if their names differ, under the name of the first.
			if ((&other->type() == &device->type()) && (!by_name || !std::string_view(other->name()).compare(device->name()))
					&& (other->clock() == device->clock()) && listed.insert(other).second)
				++count;
		}
		write_group_line(out, count, device->name(), device->clock());
	}
}

} // anonymous namespace

// Describes the card by building it and reading what the build contains: devices by interface,
// then the BIOS entries of its ROM list, then its input fields. The vectors below point into the
// local configuration, so nothing of them may be kept after the return.
std::string menu_device_config::text()
{
	std::ostringstream out;

	// the card is built alone in a configuration of its own; the running
	// machine's configuration is never touched
	machine_config config(machine().system(), machine().options());
	std::string tag = m_option.name();
	// The system may already have a device with the card's name at its root. Underscores are put
	// in front until the tag is free, so "card" becomes "_card" and, if that is taken too,
	// "__card".
	while (config.root_device().subdevice(tag))
		tag.insert(0, "_");
	device_t &card = config.add_device(config.root_device(), tag, m_option.devtype(), 0);

	out << util::string_format(lang_translate(m_mounted
			? "[This option is currently mounted in the running system]\n\nOption: %1$s\nDevice: %2$s\n\nThe selected option enables the following items:\n"
			: "[This option is NOT currently mounted in the running system]\n\nOption: %1$s\nDevice: %2$s\n\nIf you select this option, the following items will be enabled:\n"),
			m_option.name(), card.name());

	// One device can stand in several of these lists, since each interface is asked for
	// separately; a processor with sound appears under both headings.
	std::vector<device_t *> executing, sounding, screens, images, slots;
	visit_devices(card, [&] (device_t &device)
	{
		device_execute_interface *exec = nullptr;
		device_sound_interface *sound = nullptr;
		device_image_interface *image = nullptr;
		device_slot_interface *slot = nullptr;
		if (device.interface(exec))
			executing.push_back(&device);
		if (device.interface(sound))
			sounding.push_back(&device);
		if (dynamic_cast<screen_device *>(&device))
			screens.push_back(&device);
		if (device.interface(image))
			images.push_back(&device);
		if (device.interface(slot))
			slots.push_back(&device);
	});

	if (!executing.empty())
	{
		out << lang_translate("* CPU:\n");
		write_groups(out, executing, true);
	}
	if (!screens.empty())
	{
		out << lang_translate("* Video:\n");
		for (device_t *device : screens)
		{
			screen_device &screen = static_cast<screen_device &>(*device);
			if (screen.screen_type() == SCREEN_TYPE_VECTOR)
			{
				out << util::string_format(lang_translate("  Screen '%1$s': Vector\n"), screen.tag());
				continue;
			}
			// The visible area includes both of its limits, so columns 0 to 319 make a width of
			// 320.
			pixel_rect const &visarea = screen.visible_area();
			attoseconds_t const period = screen.refresh_attoseconds();
			// A period of 0 would divide by zero; it gives a rate of 0 instead, which is shown as
			// "?". Other rates go to refresh_text() in millionths of a hertz, so 60 Hz is passed
			// as 60000000.
			double const hz = period ? (double(ATTOSECONDS_PER_SECOND) / double(period)) : 0.0;
			std::string const rate = (hz < 1.0) ? std::string("?") : system_flags_info::refresh_text(u32(hz * 1'000'000.0 + 0.5));
			out << util::string_format(lang_translate((screen.orientation() & ORIENTATION_SWAP_XY)
					? "  Screen '%1$s': %2$d \u00d7 %3$d (V) %4$s\u00a0Hz\n" : "  Screen '%1$s': %2$d \u00d7 %3$d (H) %4$s\u00a0Hz\n"),
					screen.tag(), visarea.max_x - visarea.min_x + 1, visarea.max_y - visarea.min_y + 1, rate);
		}
	}
	if (!sounding.empty())
	{
		out << lang_translate("* Sound:\n");
		std::vector<device_t *> chips;
		for (device_t *device : sounding)
		{
			device_sound_interface *sound = nullptr;
			// Devices whose sound interface does not count as sound get no line here.
			if (device->interface(sound) && sound->counts_as_sound())
				chips.push_back(device);
		}
		write_groups(out, chips, false);
	}

	int bios = 0;
	if (compact_rom_entry const *rom = card.rom_definition())
	{
		// Two walks are needed because the entry that names the default may stand after the BIOS
		// entry it refers to. The first finds the name and the second counts the entries and picks
		// up the matching label. If no entry matches, the name itself is shown, or nothing if
		// there is no default.
		char const *default_name = nullptr;
		char const *default_label = nullptr;
		for (; romentry_type(rom->flags) != ROMENTRYTYPE_END; ++rom)
			if (romentry_type(rom->flags) == ROMENTRYTYPE_DEFAULT_BIOS)
				default_name = rom->name;
		rom = card.rom_definition();
		for (; romentry_type(rom->flags) != ROMENTRYTYPE_END; ++rom)
		{
			if (romentry_type(rom->flags) != ROMENTRYTYPE_SYSTEM_BIOS)
				continue;
			++bios;
			if (default_name && !std::string_view(rom->name).compare(default_name))
				default_label = rom->hashdata;
		}
		if (bios)
			out << util::string_format(lang_translate("* BIOS settings:\n  %1$d options    [default: %2$s]\n"), bios,
					default_label ? default_label : (default_name ? default_name : ""));
	}

	int counts[8] = { };   // user, mahjong, hanafuda, gambling, analog, adjuster, keypad, keyboard
	int dips = 0, confs = 0;
	std::string dip_text, conf_text;
	ioport_list ports;
	std::string errors;
	visit_devices(card, [&ports, &errors] (device_t &device) { ports.collect_device_ports(device, errors); });
	for (auto const &port : ports)
	{
		for (auto const &fieldptr : port.second->fields())
		{
			ioport_field const &field = *fieldptr;
			int const type = int(field.type());
			// The order of these tests matters. The range 7 to 172 contains the narrower ones
			// above it, so type 85 would count as a user input if that test came first. DIP
			// switches and configuration fields are tested last, so their types must lie outside
			// that range.
			if ((type >= 80) && (type <= 109))
				++counts[1];
			else if ((type >= 111) && (type <= 121))
				++counts[2];
			else if ((type >= 123) && (type <= 148))
				++counts[3];
			else if ((type >= 150) && (type <= 170))
				++counts[4];
			else if (type == IPT_ADJUSTER)
				++counts[5];
			else if (type == IPT_KEYPAD)
				++counts[6];
			else if (type == IPT_KEYBOARD)
				++counts[7];
			else if ((type >= 7) && (type <= 172))
				++counts[0];
			else if ((type == IPT_DIPSWITCH) || (type == IPT_CONFIG))
			{
				char const *default_setting = nullptr;
				// The first setting whose value equals the field's default gives the name shown;
				// if none matches, the line leaves the default out.
				for (ioport_setting const &setting : field.settings())
					if (!default_setting && (setting.value() == field.defvalue()))
						default_setting = setting.name();
				std::string const line = default_setting
						? util::string_format("  %1$s    [default: %2$s]\n", field.name(), default_setting)
						: util::string_format("  %1$s\n", field.name());
				if (type == IPT_DIPSWITCH)
				{
					++dips;
					dip_text += line;
				}
				else
				{
					++confs;
					conf_text += line;
				}
			}
		}
	}
	if (dips)
		out << lang_translate("* DIP switch settings:\n") << dip_text;
	if (confs)
		out << lang_translate("* Configuration settings:\n") << conf_text;
	int inputs = 0;
	for (int count : counts)
		inputs += count;
	if (inputs)
	{
		// The formats stand in the same order as the counts array and are picked by the same
		// index, so a new kind needs its place in both and a higher limit in the loop.
		static char const *const formats[] = {
			"  User inputs    [%1$d inputs]\n", "  Mahjong inputs    [%1$d inputs]\n", "  Hanafuda inputs    [%1$d inputs]\n",
			"  Gambling inputs    [%1$d inputs]\n", "  Analog inputs    [%1$d inputs]\n", "  Adjuster inputs    [%1$d inputs]\n",
			"  Keypad inputs    [%1$d inputs]\n", "  Keyboard inputs    [%1$d inputs]\n" };
		out << lang_translate("* Input device(s):\n");
		for (int i = 0; i < 8; ++i)
			if (counts[i])
				out << util::string_format(lang_translate(formats[i]), counts[i]);
	}

	if (!images.empty())
	{
		out << lang_translate("* Media Options:\n");
		for (device_t *device : images)
		{
			device_image_interface *image = nullptr;
			// The list holds only devices that answered for this interface during the walk, so the
			// pointer is set here without a further test. The slot list below relies on the same.
			device->interface(image);
			out << util::string_format(lang_translate("  %1$s    [tag: %2$s]\n"), image->image_type_name(), device->tag());
		}
	}
	if (!slots.empty())
	{
		out << lang_translate("* Slot Options:\n");
		for (device_t *device : slots)
		{
			device_slot_interface *slot = nullptr;
			device->interface(slot);
			out << util::string_format(lang_translate("  %1$s    [default: %2$s]\n"), device->tag(), slot->default_option() ? slot->default_option() : "----");
		}
	}

	// This line appears only if every section above had nothing to report, so a new section has to
	// be added to this condition as well.
	if (!slots.size() && !images.size() && !sounding.size() && !screens.size() && !executing.size() && !confs && !dips && !inputs && !bios)
		out << lang_translate("[None]\n");
	return out.str();
}

void menu_device_config::build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines)
{
	// The text is made anew on each call, which means that a complete configuration with the card
	// is built each time.
	build_plain_text(layout, desired_width, desired_lines, text());
}

} // namespace ui
