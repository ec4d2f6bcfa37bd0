// What the Windows providers need to know of the emulation windows: the
// host window handle of the first one (the target of raw input, the owner
// of sound and DirectInput cooperation), whether it is attached to a
// foreign window, and whether it has a menu bar.  The window layer
// installs its answers; until it does, the first top-level window of class
// "VORN" of this process stands for the first window.
#pragma once

struct host_window_queries
{
	void *(*first_window_handle)() = nullptr;
	bool (*first_window_attached)() = nullptr;
	bool (*first_window_has_menu)() = nullptr;
};

void set_host_window_queries(host_window_queries const &queries);

// null when there is no window
void *first_host_window();
bool first_host_window_attached();
bool first_host_window_has_menu();
