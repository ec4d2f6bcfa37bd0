// A window of a given client size that is no host window, for renderers
// driven by a test or a benchmark (the kit then starts on its no-op back
// end).
#pragma once

#include "sdl/window.h"

namespace vorn_test {

class sized_window : public osd_window
{
public:
	sized_window(running_machine &machine, int index, int width, int height)
		: osd_window(machine, index, nullptr, screen_window_settings{}), width(width), height(height) { }

	void client_size(int &w, int &h) const override { w = width; h = height; }
	void confine_pointer() override { }
	void unconfine_pointer() override { }
	void reveal_pointer() override { }
	void conceal_pointer() override { }
	void refresh() override { }
	void close_window() override { }
	bool menu_present() const override { return false; }

	int width, height;
};

} // namespace vorn_test
