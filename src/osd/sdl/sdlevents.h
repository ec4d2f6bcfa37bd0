// The event pump of the emulation windows: SDL events become the UI's input
// events, window changes and, offered to the input modules first, key and
// mouse-button events; and the rules for focus and the captured pointer.
#pragma once

#include "modules/input/input_common.h"

#include <cstdint>

class osd_common_t;
class running_machine;
union SDL_Event;

// processes every queued event; in-game is accepted and not used;
// no-dispatch drops events of windows that are not the program's
void pump_window_events(running_machine &machine, bool ingame, bool nodispatch);
// the same when 125 ms or more passed since the last pass
void pump_window_events_if_due(running_machine &machine);
// handles one event as the pump does
void deliver_window_event(running_machine &machine, SDL_Event const &event);

// whether one of the program's windows has the input focus; with the
// focus-any flag any window of the program counts
bool osd_window_has_focus();
void set_focus_any_window(bool any);

// hides and captures the pointer while a window has focus and the input
// modules or full screen want it, releases it otherwise
void update_pointer_capture(running_machine &machine);

// Whether the interface takes a character the window system types for a
// key: Enter's carriage return and line feed, and every other control code
// but Backspace's and Tab's (Control with a letter), only while the natural
// keyboard takes the characters and no menu shows (the menus read Enter as
// their select key, and a character queued with a short tap would be taken
// in its place in the one frame that sees the key held), Escape's never (it
// reaches the menus as their cancel key); every other character is taken.
bool ui_takes_typed_char(running_machine &machine, char32_t ch);

// offers an input event to the keyboard, mouse, light gun and joystick
// modules in that order; true when any of them took it
bool dispatch_input_event(osd_common_t &osd, window_input_event kind, void const *data);
// polls the four input modules, each when due
void poll_all_input_modules(osd_common_t &osd, running_machine &machine);

// The machine paused while the host runs a modal loop of its own (a menu,
// or moving and sizing a window): nested loops pause and resume once, and a
// machine that was paused before stays paused after the last loop.
class modal_loop_pause
{
public:
	// true when this begins the outermost loop
	bool begin(running_machine &machine);
	// true when this ends the outermost loop
	bool end(running_machine &machine);
	int depth() const { return m_depth; }

private:
	int m_depth = 0;
	bool m_was_paused = false;
};

// the double-click rule: within this many milliseconds and 4 pixels
constexpr int DOUBLE_CLICK_MS = 500;
constexpr int DOUBLE_CLICK_DISTANCE = 4;
