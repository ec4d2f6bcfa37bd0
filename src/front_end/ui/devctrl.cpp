// The tape control and barcode reader menus.

#include "devctrl.h"

#include "filesel.h"

#include "imagedev/cassette.h"
#include "machine/bcreader.h"


#include "language.h"
#include "unicode.h"

namespace ui {

namespace {

// Lists a media device's controls as menu lines and turns key presses on them into device calls.
// Each line carries a small number as its ref, made by ref_of in populate and compared again in
// handle, so the two methods must agree on the constants. The current device and the stepping
// between devices come from menu_device_control. The tape menu keeps no copy of the transport
// state and reads it from the device when its lines are built, while the barcode menu collects
// digits in m_code_text and passes them on only through Enter Code.
void *ref_of(std::uintptr_t value)
{
	return reinterpret_cast<void *>(value);
}

// tape control lines
constexpr std::uintptr_t TAPE_PAUSE = 1;
constexpr std::uintptr_t TAPE_PLAY = 2;
constexpr std::uintptr_t TAPE_RECORD = 3;
constexpr std::uintptr_t TAPE_REWIND = 4;
constexpr std::uintptr_t TAPE_FAST_FORWARD = 5;
constexpr std::uintptr_t TAPE_STATE = 6;
constexpr std::uintptr_t TAPE_DEVICE = 7;

// barcode reader lines
constexpr std::uintptr_t BARCODE_NEW = 1;
constexpr std::uintptr_t BARCODE_ENTER = 2;
constexpr std::uintptr_t BARCODE_DEVICE = 3;

} // anonymous namespace


//**************************************************************************
//  TAPE CONTROL
//**************************************************************************

menu_tape_control::menu_tape_control(vorn_ui_manager &ui, render_container &container, cassette_image_device *device)
	: menu_device_control<cassette_image_device>(ui, container, device)
{
	set_heading(lang_translate("Tape Control"));
	set_process_flags(PROCESS_LR_REPEAT);
}

void menu_tape_control::populate(float &extra_top, float &extra_bottom)
{
	// Without a device the menu gets no lines at all; device_display_name would otherwise
	// dereference a null pointer.
	if (!m_device)
		return;
	bool const mounted = m_device->exists();
	add_item(device_display_name(), mounted ? m_device->filename() : std::string("No Tape Image loaded"), device_arrow_flags(), ref_of(TAPE_DEVICE));
	if (mounted)
	{
		// Brackets mark a motor that is disabled: play together with CASSETTE_MOTOR_DISABLED gives
		// "(playing)". Whatever is neither stopped nor play counts as recording.
		int const state = m_device->get_state();
		char const *text;
		if ((state & CASSETTE_MASK_UISTATE) == CASSETTE_STOPPED)
			text = "stopped";
		else if (!(state & CASSETTE_MOTOR_DISABLED))
			text = ((state & CASSETTE_MASK_UISTATE) == CASSETTE_PLAY) ? "playing" : "recording";
		else
			text = ((state & CASSETTE_MASK_UISTATE) == CASSETTE_PLAY) ? "(playing)" : "(recording)";

		// The cast cuts off any fraction, so position 12.7 of 300 shows as "0012/0300" with both
		// arrows. A length of 0 forces the position to 0, which gives "0000/0000" and no arrows.
		int const length = int(m_device->tape_length());
		int const position = (length > 0) ? int(m_device->position()) : 0;
		u32 flags = 0;
		if (length > 0)
			flags = ((position > 0) ? u32(FLAG_LEFT_ARROW) : 0U) | ((position < length) ? u32(FLAG_RIGHT_ARROW) : 0U);
		add_item(lang_translate(text), util::string_format("%04d/%04d", position, length), flags, ref_of(TAPE_STATE));

		// The transport lines exist only while an image is mounted; the device line above is added
		// either way, so an empty recorder can still be stepped past.
		add_item(lang_translate("Pause/Stop"), std::string(), 0, ref_of(TAPE_PAUSE));
		add_item(lang_translate("Play"), std::string(), 0, ref_of(TAPE_PLAY));
		add_item(lang_translate("Record"), std::string(), 0, ref_of(TAPE_RECORD));
		add_item(lang_translate("Rewind"), std::string(), 0, ref_of(TAPE_REWIND));
		add_item(lang_translate("Fast Forward"), std::string(), 0, ref_of(TAPE_FAST_FORWARD));
	}
	add_separator();
}

void menu_tape_control::handle(menu_action const *action)
{
	// The clearing below stands outside this block, so the lines are rebuilt even when there is no
	// action.
	if (action && m_device)
	{
		std::uintptr_t const ref = reinterpret_cast<std::uintptr_t>(action->ref);
		switch (action->key)
		{
		case IPT_UI_LEFT:
			if (ref == TAPE_STATE)
				m_device->seek(-1, 1);
			else if (ref == TAPE_DEVICE)
				step_device(-1);
			break;
		case IPT_UI_RIGHT:
			if (ref == TAPE_STATE)
				m_device->seek(+1, 1);
			else if (ref == TAPE_DEVICE)
				step_device(+1);
			break;
		case IPT_UI_SELECT:
			switch (ref)
			{
			case TAPE_PAUSE:
				// The mask names the same bits that populate tests, so the new state shows up when
				// the lines are next built.
				m_device->set_state_bits(CASSETTE_STOPPED, CASSETTE_MASK_UISTATE);
				break;
			case TAPE_PLAY:
				m_device->set_state_bits(CASSETTE_PLAY, CASSETTE_MASK_UISTATE);
				break;
			case TAPE_RECORD:
				m_device->set_state_bits(CASSETTE_RECORD, CASSETTE_MASK_UISTATE);
				break;
			case TAPE_REWIND:
				m_device->seek(-30, 1);
				break;
			case TAPE_FAST_FORWARD:
				m_device->seek(+30, 1);
				break;
			case TAPE_STATE:
				m_device->seek(0, 0);
				break;
			default:
				break;
			}
			break;
		default:
			break;
		}
	}
	// the counter and state are read afresh every frame
	clear_items(1);
}


//**************************************************************************
//  BARCODE READER
//**************************************************************************

menu_barcode_reader::menu_barcode_reader(vorn_ui_manager &ui, render_container &container, barcode_reader_device *device)
	: menu_device_control<barcode_reader_device>(ui, container, device)
{
	set_heading(lang_translate("Barcode Reader"));
	set_process_flags(PROCESS_LR_REPEAT);
}

void menu_barcode_reader::populate(float &extra_top, float &extra_bottom)
{
	if (!m_device)
		return;
	// The first character of the tag is dropped: ":reader" shows as "reader". The tag must not be
	// empty, since substr(1) would then throw.
	add_item(device_display_name(), std::string(m_device->tag()).substr(1), device_arrow_flags(), ref_of(BARCODE_DEVICE));
	add_item(lang_translate("New Barcode:"), m_code_text, 0, ref_of(BARCODE_NEW));
	add_item(lang_translate("Enter Code"), std::string(), 0, ref_of(BARCODE_ENTER));
	add_separator();
}

// Copies the code into the selected line instead of rebuilding the menu. It relies on that line
// being New Barcode, which handle checks through the action's ref before calling. populate takes
// the text from m_code_text too, so a later rebuild shows the same digits.
void menu_barcode_reader::show_code_in_place()
{
	if (menu_entry *const entry = selected_entry())
	{
		entry->subtext = m_code_text;
		++entry->revision;
	}
}

void menu_barcode_reader::handle(menu_action const *action)
{
	if (!action)
		return;
	std::uintptr_t const ref = reinterpret_cast<std::uintptr_t>(action->ref);
	switch (action->key)
	{
	case IPT_UI_LEFT:
	case IPT_UI_RIGHT:
		// With a single device there is nothing to step to, and the lines are left as they are.
		if ((ref == BARCODE_DEVICE) && m_device && (m_device_count > 1))
		{
			step_device((action->key == IPT_UI_LEFT) ? -1 : +1);
			clear_items(1);
		}
		break;

	case IPT_UI_SELECT:
		if (ref == BARCODE_ENTER)
		{
			// m_code_text can hold nothing but digits, so its size is the digit count. Any other
			// length, such as 10, brings the popup and leaves the typed digits in place to be
			// completed.
			std::size_t const length = m_code_text.size();
			if ((length == 8) || (length == 12) || (length == 13))
			{
				// populate adds the Enter Code line only when there is a device, so this case
				// needs no test of its own.
				m_device->write_code(m_code_text);
				m_code_text.clear();
				clear_items(1);
			}
			else
			{
				ui().show_timed_popup(5, lang_translate("Barcode length invalid!"));
			}
		}
		break;

	case IPT_UI_CLEAR:
		if (ref == BARCODE_NEW)
		{
			m_code_text.clear();
			clear_items(1);
		}
		break;

	case IPT_SPECIAL:
		if (ref == BARCODE_NEW)
		{
			bool changed = false;
			if ((action->character == 8) || (action->character == 127))
			{
				// pop_back on an empty string is undefined, and an unchanged code needs no
				// refresh.
				if (!m_code_text.empty())
				{
					m_code_text.pop_back();
					changed = true;
				}
			}
			else if ((action->character >= U'0') && (action->character <= U'9'))
			{
				// The range test makes the cast to char lossless.
				m_code_text += char(action->character);
				changed = true;
			}
			if (changed)
				show_code_in_place();
		}
		break;

	case IPT_UI_PASTE:
		if (ref == BARCODE_NEW)
		{
			bool changed = false;
			// Everything but digits is skipped and the rest is appended to what was typed: pasting
			// "49-01 2" after "5" gives "549012". The line is refreshed once, after the whole
			// paste.
			for (char32_t ch : clipboard_characters(machine()))
			{
				if ((ch >= U'0') && (ch <= U'9'))
				{
					m_code_text += char(ch);
					changed = true;
				}
			}
			if (changed)
				show_code_in_place();
		}
		break;

	default:
		break;
	}
}

} // namespace ui
