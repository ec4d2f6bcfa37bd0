// What the event pumps of every host share: input events offered to the
// input modules, their polling, the pause during the host's modal loops and
// the pointer capture rule.

#include "sdlevents.h"

#include "window.h"

#include "modules/input/input_module.h"
#include "osdcommon.h"

#include "input/natkeyboard.h"
#include "input/uiinput.h"
#include "runtime/machine.h"
#include "ui/uimain.h"


bool dispatch_input_event(osd_common_t &osd, window_input_event kind, void const *data)
{
	// every press and release the user made goes to the interface's queue
	// as well, in its order among the typed characters, for a reader that
	// takes keys as a queue (the ImGui debugger's command line, which must
	// see a tap shorter than a poll)
	if ((kind == window_input_event::KEYDOWN || kind == window_input_event::KEYUP) && osd.machine())
	{
		auto const &key = *static_cast<KeyPressEventArgs const *>(data);
		osd.machine()->ui_input().queue_key(nullptr, keyboard_key_table::instance().item_for_scancode(key.scancode), kind == window_input_event::KEYDOWN);
	}

	bool consumed = false;
	for (input_module *module : { osd.keyboard_input(), osd.mouse_input(), osd.lightgun_input(), osd.joystick_input() })
	{
		// every module is asked, even after one took the event
		if (auto *const windowed = dynamic_cast<wininput_module *>(module))
			consumed = windowed->consume_window_event(kind, data) || consumed;
	}
	return consumed;
}

bool ui_takes_typed_char(running_machine &machine, char32_t ch)
{
	// Enter and the other control codes but the text fields' Backspace and
	// Tab type into the emulated keyboard only; Escape is the UI's key
	switch (ch)
	{
	case 8:
	case 9:
		return true;
	case 27:
		return false;
	default:
		if (ch < 0x20)
			return machine.natkeyboard().in_use() && !(machine.ui() && machine.ui()->menu_showing());
		return true;
	}
}

bool modal_loop_pause::begin(running_machine &machine)
{
	if (m_depth++ > 0)
		return false;
	m_was_paused = machine.paused();
	if (!m_was_paused)
		machine.enter_pause();
	return true;
}

bool modal_loop_pause::end(running_machine &machine)
{
	if (m_depth <= 0 || --m_depth > 0)
		return false;
	if (!m_was_paused)
		machine.leave_pause();
	return true;
}

void poll_all_input_modules(osd_common_t &osd, running_machine &machine)
{
	for (input_module *module : { osd.keyboard_input(), osd.mouse_input(), osd.lightgun_input(), osd.joystick_input() })
		if (module)
			module->poll_if_due(machine);
}

void update_pointer_capture(running_machine &machine)
{
	auto const &windows = osd_window_list();
	if (windows.empty())
		return;

	osd_window &first = *windows.front();
	bool capture = false;
	if (osd_window_has_focus())
	{
		if (first.fullscreen() && !first.menu_present())
		{
			capture = true;
		}
		else if (!machine.paused())
		{
			if (osd_common_t *const osd = dynamic_cast<osd_common_t *>(machine.osd_layer()))
			{
				for (input_module *module : { osd->keyboard_input(), osd->mouse_input(), osd->lightgun_input(), osd->joystick_input() })
					if (auto *const windowed = dynamic_cast<wininput_module *>(module))
						if (windowed->wants_pointer_hidden())
							capture = true;
			}
		}
	}

	if (capture)
	{
		first.conceal_pointer();
		first.confine_pointer();
	}
	else
	{
		first.reveal_pointer();
		first.unconfine_pointer();
	}
}
