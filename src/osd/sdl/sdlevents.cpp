// The event pump of the emulation windows.
//
// Everything runs on the main thread.  There are no modal loops on this
// host (sizing and menus belong to the window manager and do not block the
// program), so the pump never pauses the machine.

#include "sdlevents.h"

#include "displaywatch.h"
#include "keyholds.h"
#include "sdlwindow.h"

#include "modules/input/input_module.h"
#include "osdcommon.h"
#include "osdcore.h"
#include "osdlib.h"

#include "input/uiinput.h"
#include "render/render.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "unicode.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace {

std::int64_t s_last_event_pass = 0;
// a pass over the host's events is under way: a poll asked for from inside
// it (the catch-up of a click that hands the keyboard over) takes what the
// devices hold and pumps nothing more, which would come after the click
bool s_in_event_pass = false;
bool s_focus_any_window = false;

// the modifiers of the last key pressed: the text it types follows it
Uint16 s_key_modifiers = KMOD_NONE;

// the keys as the user holds them across focus changes
window_key_holds s_key_holds;

// The X server's report of a key pressed or let go, for the SDL key event
// made of it, which SDL posts right after the report.  SDL makes no event
// of some reports (a release of a key it let go itself as the focus left)
// and makes key events of its own (the keys it lets go as the focus leaves,
// the modifiers it presses again as the focus comes back), so a report
// belongs only to a key event of its own kind that comes next: any other
// event, and the end of a pass, ends it.  Taken by another key, its number
// would be learnt for that key, and the server's next map of the held keys
// would let that key go while the user holds it.
struct key_report
{
	int number = -1;               // the server's key number; -1: no report
	bool press = false;            // a press, else a release
	bool release_taken = false;    // the release was sent from the report itself
};
key_report s_key_report;
// the server's last event was its word that a window of the program has
// the focus
bool s_focus_came = false;

// Alt with a key, without Control or AltGr, is a shortcut (as Alt+E, "UI
// Export List"), not typing: the text the window system makes of it is not
// a character, as a Windows window gets none from Alt and a key
bool is_shortcut(Uint16 modifiers)
{
	return (modifiers & KMOD_ALT) && !(modifiers & (KMOD_CTRL | KMOD_MODE));
}

// The editing keys typed as characters, as a Windows window gets them from
// WM_CHAR: Backspace (127 with Control) and Tab for the menus' text fields,
// and Enter of either kind (line feed with Control) for the natural
// keyboard, which types the emulated keyboard's Return on it.  The window
// system makes no text of them, so they come from the key itself.  Enter
// types only while the interface takes its character (ui_takes_typed_char:
// the natural keyboard in use, no menu showing), and so does Control with a
// letter or with [, \ or ], which types its control code (Ctrl+C is 0x03).
// Escape reaches the menus as its UI key, and so its code is never typed
// (Ctrl+[ types nothing); Alt makes a shortcut.
char32_t editing_char(running_machine &machine, SDL_Keysym const &key)
{
	if (is_shortcut(key.mod))
		return 0;
	char32_t typed = 0;
	switch (key.sym)
	{
	case SDLK_BACKSPACE: return (key.mod & KMOD_CTRL) ? 127 : 8;
	case SDLK_TAB: return (key.mod & KMOD_CTRL) ? 0 : 9;
	case SDLK_RETURN:
	case SDLK_KP_ENTER:
		typed = (key.mod & KMOD_CTRL) ? 10 : 13;
		break;
	case SDLK_LEFTBRACKET:
	case SDLK_BACKSLASH:
	case SDLK_RIGHTBRACKET:
		typed = char32_t(key.sym) & 0x1f;
		break;
	default:
		if ((key.sym >= SDLK_a) && (key.sym <= SDLK_z))
			typed = char32_t(key.sym - SDLK_a + 1);
		break;
	}
	// a control code comes with Control alone of the modifiers that make
	// other characters (Control with Alt is AltGr on some hosts); Enter's
	// code comes with or without it
	bool const control_code = (key.sym != SDLK_RETURN) && (key.sym != SDLK_KP_ENTER);
	if (control_code && (!(key.mod & KMOD_CTRL) || (key.mod & (KMOD_ALT | KMOD_MODE))))
		return 0;
	return (typed && ui_takes_typed_char(machine, typed)) ? typed : 0;
}

std::int64_t steady_ns()
{
	return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

sdl_window_info *window_for_id(Uint32 id)
{
	for (auto const &window : osd_window_list())
	{
		auto &sdlwin = static_cast<sdl_window_info &>(*window);
		if (sdlwin.platform_window() && sdlwin.window_id() == id)
			return &sdlwin;
	}
	return nullptr;
}

ui_input_manager *ui_queue(running_machine &machine)
{
	return &machine.ui_input();
}

bool input_options_off(running_machine &machine)
{
	return machine.options().value_integer("lightgun") == 0 && machine.options().value_integer("mouse") == 0;
}

// the keyboard modules see keys by their set-1 scan-code index
KeyPressEventArgs key_event(int index, window_key_holds::action action)
{
	KeyPressEventArgs args;
	args.event_id = (action == window_key_holds::action::RELEASE) ? 1 : 0;
	args.scancode = u8(index);
	int const item = keyboard_key_table::instance().item_for_scancode(args.scancode);
	key_trans_entry const *const entry = keyboard_key_table::instance().entry_for_item(item);
	args.vkey = entry ? entry->virtual_key : 0;
	return args;
}

// The keys a map showed let go where the window did not hear it, at some
// moment while the focus was away, wait for the next key the server
// reports itself, or the end of the pump's pass: the keys a map sent with
// the focus shows pressed meanwhile go first, so that a chord's key let go
// and another pressed while the focus was away (Alt+Enter tapped across a
// switch) are seen held together, as the keyboards see a chord tapped at
// once.  A key the server reports came after both.  A key of a chord the
// server had already seen let go (Alt of an Alt+Enter came up in the window,
// its Enter while the focus was away) goes up at once: it was let go before
// the keys pressed since, and held until after them it would make a chord
// with the next tap's Alt, a second switch.
std::array<bool, 256> s_releases_from_maps{};
bool s_any_release_from_a_map = false;

void dispatch_key(osd_common_t *osd, int index, window_key_holds::action action);

void send_releases_from_maps(osd_common_t *osd)
{
	if (!std::exchange(s_any_release_from_a_map, false))
		return;
	for (int index = 0; index < 256; ++index)
		if (std::exchange(s_releases_from_maps[index], false))
			dispatch_key(osd, index, window_key_holds::action::RELEASE);
}

// what the holds tell the keyboards of a map
auto map_to_keyboards(osd_common_t *osd)
{
	return [osd] (int index, window_key_holds::action action)
	{
		if (action == window_key_holds::action::RELEASE)
		{
			if (s_key_holds.let_go_since_pressed(index))
			{
				dispatch_key(osd, index, action);
				return;
			}
			s_releases_from_maps[index & 0xff] = true;
			s_any_release_from_a_map = true;
			return;
		}
		// a key a map let go and the focus's map shows pressed again goes
		// up before it goes down
		if (std::exchange(s_releases_from_maps[index & 0xff], false))
			dispatch_key(osd, index, window_key_holds::action::RELEASE);
		dispatch_key(osd, index, action);
	};
}

// a key event the server reported, or SDL made
void send_key(osd_common_t *osd, int index, window_key_holds::action action)
{
	if (action != window_key_holds::action::NONE)
		send_releases_from_maps(osd);
	dispatch_key(osd, index, action);
}

void dispatch_key(osd_common_t *osd, int index, window_key_holds::action action)
{
	if (!osd || action == window_key_holds::action::NONE)
		return;
	KeyPressEventArgs const args = key_event(index, action);
	dispatch_input_event(*osd, (action == window_key_holds::action::RELEASE) ? window_input_event::KEYUP : window_input_event::KEYDOWN, &args);
}

// the window system's own reports beside SDL's events: on X11, the number
// of the key each press or release is about, and the map of the keys held
// that the X server sends as a window gets the focus
void window_system_event(osd_common_t *osd, SDL_SysWMmsg const *message)
{
#if defined(SDL_VIDEO_DRIVER_X11)
	if (!message || message->subsystem != SDL_SYSWM_X11)
		return;
	XEvent const &event = message->msg.x11.event;
	// the map that comes right after the word that the window has the focus
	bool const with_focus = s_focus_came;
	s_focus_came = event.type == FocusIn;
	s_key_report = key_report();
	if (event.type == KeyPress || event.type == KeyRelease)
	{
		s_key_report.number = int(event.xkey.keycode);
		s_key_report.press = event.type == KeyPress;
		if (event.type == KeyPress)
		{
			// the keys the pointer's map showed held go down before it
			s_key_holds.keys_reach_window([osd] (int index, window_key_holds::action action) { send_key(osd, index, action); });
			// a press of a key SDL pressed itself, which SDL makes a repeat
			int const index = s_key_holds.key_number_pressed(s_key_report.number);
			if (index >= 0)
				send_key(osd, index, window_key_holds::action::PRESS);
		}
		else
		{
			int const index = s_key_holds.key_number_released(s_key_report.number);
			if (index >= 0)
			{
				s_key_report.release_taken = true;
				send_key(osd, index, window_key_holds::action::RELEASE);
			}
		}
	}
	else if (event.type == KeymapNotify)
	{
		auto const bits = reinterpret_cast<std::uint8_t const *>(event.xkeymap.key_vector);
		auto const to_keyboards = map_to_keyboards(osd);
		if (with_focus)
			s_key_holds.focus_key_map(bits, to_keyboards);
		else
			s_key_holds.sent_key_map(bits, to_keyboards);
	}
#endif
}

// While a key SDL let go may still be held (the focus left with it held),
// or SDL pressed one itself that the server has not reported, the X
// server's map of the held keys, asked for at each pass of the pump: a key
// let go while the focus is elsewhere reaches no window, and reads let go
// by the next pass; one held now is pressed.  The X library is the one SDL
// loaded.
//
// The map is the keys as they are when the server answers, which may be
// later than events it sent before the answer and the pump has not taken
// yet (they came after its last look): the map sent with the focus, and
// the reports of the keys let go since.  Applied first, such an answer
// would let a chord's keys go before that map, which shows them held and
// the window holding none, presses them again: one Alt+Enter would switch
// twice.  So an answer with an older event waiting behind it is dropped,
// and the next pass asks again once those events are taken.
void ask_for_key_map(osd_common_t *osd)
{
#if defined(SDL_VIDEO_DRIVER_X11)
	if (!s_key_holds.wants_map())
		return;
	// SDL loaded the X library for its window already
	using query_keymap = int (*)(Display *, char[32]);
	using next_request = unsigned long (*)(Display *);
	using events_queued = int (*)(Display *, int);
	using peek_event = int (*)(Display *, XEvent *);
	static osd::dynamic_module::ptr const x11 = osd::dynamic_module::open_first({ "libX11.so.6" });
	static query_keymap const query = x11->bind<query_keymap>("XQueryKeymap");
	static next_request const request_number = x11->bind<next_request>("XNextRequest");
	static events_queued const queued = x11->bind<events_queued>("XEventsQueued");
	static peek_event const peek = x11->bind<peek_event>("XPeekEvent");
	auto const &windows = osd_window_list();
	SDL_Window *const window = windows.empty() ? nullptr : static_cast<sdl_window_info &>(*windows.front()).platform_window();
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!query || !request_number || !queued || !peek || !window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
		return;
	Display *const display = info.info.x11.display;
	// an event carries the number of the last request the server had
	// handled as it made the event: one older than the answer has a number
	// below the question's
	unsigned long const asked = request_number(display);
	char bits[32] = {};
	query(display, bits);
	if (queued(display, QueuedAlready) > 0)
	{
		XEvent first;
		peek(display, &first);
		if (first.xany.serial < asked)
			return;
	}
	s_key_holds.key_map(reinterpret_cast<std::uint8_t const *>(bits), map_to_keyboards(osd));
#endif
}

int button_index(Uint8 sdl_button)
{
	switch (sdl_button)
	{
	case SDL_BUTTON_LEFT: return 0;
	case SDL_BUTTON_RIGHT: return 1;
	case SDL_BUTTON_MIDDLE: return 2;
	default: return 3;
	}
}

void handle_window_event(running_machine &machine, sdl_window_info &window, SDL_WindowEvent const &event)
{
	ui_input_manager *const ui = ui_queue(machine);
	render_target *const target = window.target();
	switch (event.event)
	{
	case SDL_WINDOWEVENT_CLOSE:
		// the window stays until the machine exits
		machine.request_exit();
		break;

	case SDL_WINDOWEVENT_LEAVE:
		if (ui)
			ui->queue_mouse_leave(target);
		break;

	case SDL_WINDOWEVENT_FOCUS_GAINED:
		s_key_holds.focus_gained();
		if (window.renderer())
		{
			if (window.fullscreen())
				for (auto const &other : osd_window_list())
					if (SDL_Window *const w = static_cast<sdl_window_info &>(*other).platform_window())
						SDL_RestoreWindow(w);
			if (ui)
				ui->queue_window_focus(target);
		}
		break;

	case SDL_WINDOWEVENT_FOCUS_LOST:
		s_key_holds.focus_lost();
		if (window.renderer())
		{
			// in full screen, another program taking the focus minimizes
			// every emulation window
			if (window.fullscreen())
			{
				bool own = false;
				SDL_Window *const focused = SDL_GetKeyboardFocus();
				for (auto const &other : osd_window_list())
					if (focused && static_cast<sdl_window_info &>(*other).platform_window() == focused)
						own = true;
				if (!own)
					for (auto const &other : osd_window_list())
						if (SDL_Window *const w = static_cast<sdl_window_info &>(*other).platform_window())
							SDL_MinimizeWindow(w);
			}
			if (ui)
				ui->queue_window_defocus(target);
		}
		break;

	case SDL_WINDOWEVENT_RESIZED:
		window.set_resize_state(2);
		// the aspect rule, unless Control is held while sizing
		if (!window.fullscreen() && window.keepaspect() && target && target->scale_mode() == 0 && !(SDL_GetModState() & KMOD_CTRL))
		{
			osd_rect const current = window.window_rect();
			osd_rect const fitted = window.constrain_to_aspect(current, sdl_window_info::EDGE_BOTTOMRIGHT);
			if (fitted.width != current.width || fitted.height != current.height)
				window.set_window_rect(fitted);
		}
		window.update_size_state();
		break;

	case SDL_WINDOWEVENT_EXPOSED:
		window.draw_frame(1);
		break;

	case SDL_WINDOWEVENT_MAXIMIZED:
		// the window manager's maximize: the largest size that keeps the aspect
		window.update_size_state();
		if (window.at_maximum())
			window.shrink_to_minimum();
		else
			window.maximize_to_work_area();
		break;

	case SDL_WINDOWEVENT_DISPLAY_CHANGED:
		if (window.monitor())
			window.monitor()->refresh();
		break;

	default:
		break;
	}
}

} // anonymous namespace


void deliver_window_event(running_machine &machine, SDL_Event const &event)
{
	osd_common_t *const osd = dynamic_cast<osd_common_t *>(machine.osd_layer());
	ui_input_manager *const ui = ui_queue(machine);

	// the server's report is this event's only when this is the key event
	// SDL made of it
	key_report const report = s_key_report;
	if (event.type != SDL_SYSWMEVENT)
		s_key_report = key_report();

	switch (event.type)
	{
	case SDL_QUIT:
		machine.request_exit();
		return;

	case SDL_KEYDOWN:
	case SDL_KEYUP:
	{
		if (event.type == SDL_KEYDOWN)
		{
			s_key_modifiers = event.key.keysym.mod;
			// a held key types its character again, as text does
			char32_t const ch = editing_char(machine, event.key.keysym);
			if (ui && ch)
			{
				// it comes before its key's own event: it names its key
				sdl_window_info *const window = window_for_id(event.key.windowID);
				int const item = keyboard_key_table::instance().item_for_scancode(u8(sdl_scancode_to_index(event.key.keysym.scancode)));
				ui->queue_char(window ? window->target() : nullptr, ch, item);
			}
		}
		// repeats reach nobody else, nor does a press of a key held all
		// along, which SDL forgot as the focus left, nor SDL's release of
		// it then; Alt is an ordinary key here
		bool const reported = report.number >= 0 && report.press == (event.type == SDL_KEYDOWN);
		int const number = reported ? report.number : -1;
		bool const taken = reported && report.release_taken;
		int const index = sdl_scancode_to_index(event.key.keysym.scancode);
		// a repeat made of the server's report names the key's number too:
		// the report of a modifier SDL pressed itself as the focus came back
		// comes as one.  With the number unknown, SDL's release of Alt as
		// the focus leaves again (the switch that Alt+Enter made hides the
		// window) would be taken for the user's, and SDL's press as the
		// focus returns for a new one, which with Enter still held is a
		// second switch
		s_key_holds.learn_key_number(index, number);
		if (event.key.repeat)
			return;
		if (event.type == SDL_KEYDOWN)
			send_key(osd, index, s_key_holds.key_down(index, number >= 0));
		else if (!taken)
			send_key(osd, index, s_key_holds.key_up(index, number >= 0));
		return;
	}

	case SDL_SYSWMEVENT:
		window_system_event(osd, event.syswm.msg);
		return;

	case SDL_TEXTINPUT:
	{
		sdl_window_info *const window = window_for_id(event.text.windowID);
		if (!ui || is_shortcut(s_key_modifiers))
			return;
		char const *text = event.text.text;
		std::size_t remaining = std::strlen(text);
		while (remaining)
		{
			char32_t ch;
			int const length = utf8_decode_char(&ch, text, remaining);
			if (length <= 0)
				break;
			ui->queue_char(window ? window->target() : nullptr, ch);
			text += length;
			remaining -= length;
		}
		return;
	}

	case SDL_MOUSEMOTION:
	{
		sdl_window_info *const window = window_for_id(event.motion.windowID);
		if (ui && window)
			ui->queue_mouse_move(window->target(), event.motion.x, event.motion.y);
		return;
	}

	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
	{
		sdl_window_info *const window = window_for_id(event.button.windowID);
		bool const down = event.type == SDL_MOUSEBUTTONDOWN;
		MouseButtonEventArgs const args{ button_index(event.button.button), down ? 1 : 0, event.button.x, event.button.y };
		bool const consumed = osd && dispatch_input_event(*osd, window_input_event::MOUSE_BUTTON, &args);
		// in light gun or mouse mode the UI still gets the click
		if ((consumed && input_options_off(machine)) || !ui || !window)
			return;

		render_target *const target = window->target();
		if (event.button.button == SDL_BUTTON_LEFT)
		{
			if (down)
			{
				std::int64_t const now = steady_ns();
				ui->queue_mouse_down(target, args.xpos, args.ypos);
				bool const quick = (window->m_lastclicktime != std::numeric_limits<std::int64_t>::min())
						&& (now < window->m_lastclicktime + std::int64_t(DOUBLE_CLICK_MS) * 1'000'000);
				if (quick && std::abs(args.xpos - window->m_lastclickx) <= DOUBLE_CLICK_DISTANCE && std::abs(args.ypos - window->m_lastclicky) <= DOUBLE_CLICK_DISTANCE)
				{
					window->m_lastclicktime = std::numeric_limits<std::int64_t>::min();
					ui->queue_mouse_double_click(target, args.xpos, args.ypos);
				}
				else
				{
					window->m_lastclicktime = now;
					window->m_lastclickx = args.xpos;
					window->m_lastclicky = args.ypos;
				}
			}
			else
			{
				ui->queue_mouse_up(target, args.xpos, args.ypos);
			}
		}
		else if (event.button.button == SDL_BUTTON_RIGHT)
		{
			if (down)
				ui->queue_mouse_rdown(target, args.xpos, args.ypos);
			else
				ui->queue_mouse_rup(target, args.xpos, args.ypos);
		}
		return;
	}

	case SDL_MOUSEWHEEL:
	{
		sdl_window_info *const window = window_for_id(event.wheel.windowID);
		if (!ui || !window)
			return;
		int x = 0, y = 0;
		SDL_GetMouseState(&x, &y);
		int const direction = (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) ? -1 : 1;
		// one notch is 120, as wheel deltas are counted
		ui->queue_mouse_wheel(window->target(), x, y, event.wheel.y * 120 * direction, 3);
		return;
	}

	case SDL_WINDOWEVENT:
		if (sdl_window_info *const window = window_for_id(event.window.windowID))
			handle_window_event(machine, *window, event.window);
		return;

	default:
		return;
	}
}


void pump_window_events(running_machine &machine, bool ingame, bool nodispatch)
{
	s_last_event_pass = steady_ns();
	// a display that is lost has nothing more to give, and SDL's read of
	// the events on a broken connection reads what is not there
	if (!sdl_video_active() || !osd_display_answers())
		return;

	// the window system's own reports tell which keys are held as the focus
	// comes back
	SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
	SDL_Event event;
	{
		struct event_pass
		{
			bool const outer = !s_in_event_pass;
			event_pass() { s_in_event_pass = true; }
			~event_pass() { if (outer) s_in_event_pass = false; }
		} const pass;
		while (osd_display_poll_event(&event))
		{
			// window events of windows that are not the program's
			if (event.type == SDL_WINDOWEVENT && !window_for_id(event.window.windowID) && nodispatch)
				continue;
			deliver_window_event(machine, event);
		}
	}
	// SDL posts its key event with the report, in the same pass
	s_key_report = key_report();
	osd_common_t *const osd = dynamic_cast<osd_common_t *>(machine.osd_layer());
	ask_for_key_map(osd);
	send_releases_from_maps(osd);
	update_pointer_capture(machine);
}

void pump_window_events_if_due(running_machine &machine)
{
	if (!s_in_event_pass && (steady_ns() - s_last_event_pass) > 124'999'999)
		pump_window_events(machine, true, false);
}


bool osd_window_has_focus()
{
	if (!sdl_video_active())
		return false;
	SDL_Window *const focused = SDL_GetKeyboardFocus();
	if (!focused)
		return false;
	for (auto const &window : osd_window_list())
	{
		if (static_cast<sdl_window_info &>(*window).platform_window() == focused)
			return true;
		// any other window of the program
		if (s_focus_any_window)
			return true;
	}
	return false;
}

void set_focus_any_window(bool any)
{
	s_focus_any_window = any;
}
