// The file manager: every image device the user may load, under the device
// that owns it, with what is mounted; choosing one opens its image control.
// A system that cannot run without media opens it at start-up as a root
// menu with a warning, offering "Start System" once the media are there.
#pragma once

#include "menu.h"

#include <string>
#include <utility>

class device_image_interface;

namespace ui {

class menu_file_manager : public menu
{
public:
	menu_file_manager(vorn_ui_manager &ui, render_container &container, char const *warning);

	static void open_with_warning(vorn_ui_manager &ui, render_container &container, char const *warning);
	// clears the menu stack, opens the menu as the only one and pauses the
	// machine
	static void force_open(vorn_ui_manager &ui, render_container &container, char const *warning);

	// an image line's text and subtext
	static std::pair<std::string, std::string> describe_image(device_image_interface &image);

	device_image_interface *last_chosen_image() const { return m_last_chosen_image; }

	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	device_image_interface *m_last_chosen_image = nullptr;
	std::string m_warning_text;
};

} // namespace ui
