// The display going away while the program runs (displaywatch.cpp).
#pragma once

struct SDL_Window;

// Has a break of the window's display connection (its X server ends) ask
// for the exit as a signal does, with "Lost the display" and its status
// (osd_exit_bounds::DISPLAY_LOST_STATUS), instead of the X library's end
// of the process.  For every window made; nothing on other video drivers.
void osd_watch_display_of(SDL_Window *window);

// true once the display's connection broke: nothing on it answers any more
bool osd_display_lost();

// Runs SDL's show, hide or destroy of a window (SDL_ShowWindow,
// SDL_HideWindow, SDL_DestroyWindow), each of which waits for the server's
// word that the window is shown or hidden and waits on for it however the
// connection ends: nothing once the display is lost, and a break found
// while one is under way, on any thread, ends the run at once, its files
// completed, with "Lost the display, exiting" and the lost display's
// status (the settings were written before the windows close).
void osd_display_window_call(void (*call)(SDL_Window *), SDL_Window *window);
