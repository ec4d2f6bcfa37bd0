// The option set of the on-screen user interface (ui.ini) and its sixteen
// decoded colours.
#pragma once

#include "options.h"

#include "osdcomm.h"

#include <array>

class ui_options : public core_options
{
public:
	ui_options();

	// the colour an option holds, as ARGB: eight hexadecimal digits, alpha
	// first; a value of any other length is read from the option's default
	u32 option_color(char const *name) const;

	char const *ui_path() const { return value_text("ui_path"); }
	bool skip_warnings() const { return value_integer("skip_warnings") != 0; }
	bool use_background() const { return value_integer("use_background") != 0; }
	bool unthrottle_mute() const { return value_integer("unthrottle_mute") != 0; }
	int font_rows() const { return value_integer("font_rows"); }
};

// The UI colours in the order the drawing code indexes them.
class ui_colors
{
public:
	enum index : int
	{
		BORDER = 0,
		BACKGROUND,
		GFXVIEWER_BG,
		UNAVAILABLE,
		TEXT,
		TEXT_BG,
		SUBITEM,
		CLONE,
		SELECTED,
		SELECTED_BG,
		MOUSEOVER,
		MOUSEOVER_BG,
		MOUSEDOWN,
		MOUSEDOWN_BG,
		DIPSW,
		SLIDER,
		COUNT
	};

	void refresh(ui_options const &options);

	u32 border_color() const { return m_colors[BORDER]; }
	u32 background_color() const { return m_colors[BACKGROUND]; }
	u32 gfxviewer_bg_color() const { return m_colors[GFXVIEWER_BG]; }
	u32 unavailable_color() const { return m_colors[UNAVAILABLE]; }
	u32 text_color() const { return m_colors[TEXT]; }
	u32 text_bg_color() const { return m_colors[TEXT_BG]; }
	u32 subitem_color() const { return m_colors[SUBITEM]; }
	u32 clone_color() const { return m_colors[CLONE]; }
	u32 selected_color() const { return m_colors[SELECTED]; }
	u32 selected_bg_color() const { return m_colors[SELECTED_BG]; }
	u32 mouseover_color() const { return m_colors[MOUSEOVER]; }
	u32 mouseover_bg_color() const { return m_colors[MOUSEOVER_BG]; }
	u32 mousedown_color() const { return m_colors[MOUSEDOWN]; }
	u32 mousedown_bg_color() const { return m_colors[MOUSEDOWN_BG]; }
	u32 dipsw_color() const { return m_colors[DIPSW]; }
	u32 slider_color() const { return m_colors[SLIDER]; }

private:
	std::array<u32, COUNT> m_colors{ };
};
