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
