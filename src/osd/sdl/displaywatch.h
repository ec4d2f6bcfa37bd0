// The display going away while the program runs (displaywatch.cpp).
#pragma once

struct SDL_Window;
union SDL_Event;

// Has a break of the window's display connection (its X server ends) ask
// for the exit as a signal does, with "Lost the display" and its status
// (osd_exit_bounds::DISPLAY_LOST_STATUS), instead of the X library's end
// of the process: the X library's answer to every later call on that
// display comes at once then.  For every window made (the first sets it on
// SDL's display); nothing on other video drivers.  A break before the
// first window (osd_watch_display) ends the run at once.
void osd_watch_display_of(SDL_Window *window);

// Sets the X library's handlers before SDL's video starts, where an X
// display is named (DISPLAY): a break of the connection, or a request the
// server refuses (another client destroyed the window: the X library's own
// handler ends the process there), asks for the exit as a signal does,
// "Lost the display", with its status.  Nothing without X11.
void osd_watch_display();

// true once the display's connection broke, or the server refused a
// request on it: nothing more is asked of it
bool osd_display_lost();

// Runs SDL's show, hide or destroy of a window (SDL_ShowWindow,
// SDL_HideWindow, SDL_DestroyWindow), each of which waits for the server's
// word that the window is shown or hidden and waits on for it however the
// connection ends: nothing once the display is lost, and a break found
// while one is under way, on any thread, ends the run at once, its files
// completed, with "Lost the display, exiting" and the lost display's
// status.  The settings are written before the windows close; a break
// found by the machine's own thread in a show or hide while it runs (a
// full-screen switch) has them written first, by the writer below.
void osd_display_window_call(void (*call)(SDL_Window *), SDL_Window *window);

// Whether the display still answers, its connection read for that first
// (a break is found here, and said as above); false once it is lost.
bool osd_display_answers();

// The same by a request and its answer (a round trip to the server, for a
// rare step such as a full-screen switch): a break is found even behind
// events still to be taken.
bool osd_display_answers_now();

// SDL_PollEvent while the display answers, 0 once it is lost.  A break
// found in SDL's read of the events (as the server goes in the moment
// after osd_display_answers) ends the run at once as in a window's show
// or hide: SDL would go on to read an event the X library does not have.
int osd_display_poll_event(SDL_Event *event);

// what writes the running machine's settings (and its NVRAM) when they are
// not written yet, called on the machine's thread before such an end at
// once; none: nothing is written
void osd_display_lost_settings_writer(void (*writer)());
