// The message pump of the Windows host.  Key and mouse-button messages are
// offered to the input modules before they are dispatched (a key a module
// took is translated, so that it still makes its characters, but not
// dispatched, unless it is a system key: one pressed while Alt is held,
// Alt itself or F10, which the window's own keys need); everything else
// goes to the window procedures, which feed the UI's input queue.

#include "sdl/sdlevents.h"

#include "windows/host/winwindow.h"

#include "osdcommon.h"
#include "osdcore.h"

#include "runtime/machine.h"

#include <windows.h>

namespace {

std::int64_t s_last_pump_ms = 0;
bool s_focus_any_window = false;

std::int64_t host_ms()
{
	return osd_ticks() / (osd_ticks_per_second() / 1000);
}

// the keyboard modules see keys by their set-1 scan-code index: the scan
// code of the message with 0x80 for keys sent with the E0 prefix
KeyPressEventArgs key_event(MSG const &msg)
{
	KeyPressEventArgs args;
	args.event_id = ((msg.message == WM_KEYDOWN) || (msg.message == WM_SYSKEYDOWN)) ? 0 : 1;
	args.vkey = u8(msg.wParam);
	args.scancode = u8(((msg.lParam >> 16) & 0x7f) | ((msg.lParam & 0x01000000) ? 0x80 : 0));
	return args;
}

// a mouse button message as the input modules see it; false for others
bool button_event(MSG const &msg, MouseButtonEventArgs &args)
{
	switch (msg.message)
	{
	case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: args.button = 0; args.keydown = 1; break;
	case WM_LBUTTONUP: args.button = 0; args.keydown = 0; break;
	case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: args.button = 1; args.keydown = 1; break;
	case WM_RBUTTONUP: args.button = 1; args.keydown = 0; break;
	case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: args.button = 2; args.keydown = 1; break;
	case WM_MBUTTONUP: args.button = 2; args.keydown = 0; break;
	case WM_XBUTTONDOWN: case WM_XBUTTONDBLCLK: args.button = 3; args.keydown = 1; break;
	case WM_XBUTTONUP: args.button = 3; args.keydown = 0; break;
	default: return false;
	}
	args.xpos = short(LOWORD(msg.lParam));
	args.ypos = short(HIWORD(msg.lParam));
	return true;
}

} // anonymous namespace


void pump_window_events(running_machine &machine, bool ingame, bool nodispatch)
{
	s_last_pump_ms = host_ms();
	osd_common_t *const osd = dynamic_cast<osd_common_t *>(machine.osd_layer());

	// while a menu or size/move loop holds the machine, the pump waits
	// for messages instead of returning
	if (window_modal_loop_pause().depth() > 0)
		::WaitMessage();
	MSG msg;
	for (;;)
	{
		if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
		{
			if (window_modal_loop_pause().depth() == 0)
				break;
			::WaitMessage();
			continue;
		}
		if (msg.message == WM_QUIT)
		{
			machine.request_exit();
			continue;
		}
		bool const ours = !msg.hwnd || win_window_info::from_handle(msg.hwnd);
		if (osd && ours)
		{
			switch (msg.message)
			{
			case WM_KEYDOWN: case WM_KEYUP:
			case WM_SYSKEYDOWN: case WM_SYSKEYUP:
				// an auto-repeated key down is no new press
				if (((msg.message == WM_KEYDOWN) || (msg.message == WM_SYSKEYDOWN)) && (msg.lParam & 0x40000000))
					break;
				{
					KeyPressEventArgs const args = key_event(msg);
					window_input_event const kind = args.event_id ? window_input_event::KEYUP : window_input_event::KEYDOWN;
					// the characters of a key go to the window whoever
					// reads the key itself: text fields and the natural
					// keyboard type with every keyboard provider.  A
					// system key (one pressed with Alt held, Alt itself,
					// F10) still goes to the window too, whose Alt+Enter
					// and Alt+F4 act with every keyboard provider
					bool const taken = dispatch_input_event(*osd, kind, &args);
					if (taken && ((msg.message == WM_KEYDOWN) || (msg.message == WM_KEYUP)))
					{
						::TranslateMessage(&msg);
						continue;
					}
				}
				break;
			default:
				{
					MouseButtonEventArgs args;
					if (button_event(msg, args))
						dispatch_input_event(*osd, window_input_event::MOUSE_BUTTON, &args);
				}
				break;
			}
		}
		// messages of windows that are not the program's
		if (!ours && nodispatch)
			continue;
		::TranslateMessage(&msg);
		::DispatchMessageW(&msg);
	}
	update_pointer_capture(machine);
}

void pump_window_events_if_due(running_machine &machine)
{
	if ((host_ms() - s_last_pump_ms) >= 125)
		pump_window_events(machine, true, false);
}

bool osd_window_has_focus()
{
	HWND const focus = ::GetFocus();
	if (!focus)
		return false;
	if (win_window_info::from_handle(focus))
		return true;
	// any other window of the program
	if (s_focus_any_window)
	{
		DWORD process = 0;
		::GetWindowThreadProcessId(focus, &process);
		return process == ::GetCurrentProcessId();
	}
	return false;
}

void set_focus_any_window(bool any)
{
	s_focus_any_window = any;
}
