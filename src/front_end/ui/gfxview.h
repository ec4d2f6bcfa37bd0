// The graphics viewer: a full-screen UI handler, opened with the
// "Show Decoded Graphics" key, that shows the colours of the machine's
// palettes in a grid with their values under the pointer.  Its state lives
// in the UI manager's typed store for as long as the machine runs, so the
// viewer opens again where it was left.
#pragma once

#include "vornui.h"

#include <vector>

class device_palette_interface;
class running_machine;

class gfx_viewer
{
public:
	explicit gfx_viewer(running_machine &machine);
	~gfx_viewer();

	// the UI handler of one frame: the flag tells whether the machine was
	// paused when the viewer opened; HANDLER_CANCEL ends the viewer
	s32 handle(render_container &container, vorn_ui_manager &ui, bool was_paused);

	// opens the viewer over the running machine, pausing it
	static void open(vorn_ui_manager &ui);

	// the palette page's state
	device_palette_interface *palette() const { return m_palette; }
	int which() const { return m_which; }
	int columns() const { return m_columns; }
	int offset() const { return m_offset; }
	// the title as last drawn
	std::string const &title() const { return m_title; }

private:
	bool palette_keys(vorn_ui_manager &ui);
	void draw_palette(render_container &container, vorn_ui_manager &ui);
	void select_palette(unsigned index, bool prefer_indirect);

	running_machine &m_machine;
	std::vector<device_palette_interface *> m_palettes;
	device_palette_interface *m_palette = nullptr;
	unsigned m_palette_index = 0;
	int m_which = 0;
	int m_columns = 16;
	int m_offset = 0;
	std::string m_title;
};
