// The sliders of the HLSL post-processing: the table of every adjustable
// setting, the address each row drives, and the slider objects, controls
// and menu items made for the machine's first screen.
#pragma once

#include "hlslsettings.h"

#include "ui/menuitem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// one row of the slider table; minimum, default, maximum and step are in
// slider steps, a float setting is steps times `scale`
struct hlsl_slider_desc
{
	enum kind_t : std::int32_t
	{
		KIND_FLOAT = 0,
		KIND_CHOICE = 1,
		KIND_INT = 2,
		KIND_RGB = 3,   // components " Red", " Green", " Blue"
		KIND_XY = 4     // components " X", " Y"
	};

	// screen mask bits
	static constexpr std::int32_t SCREEN_RASTER = 1 << 0;
	static constexpr std::int32_t SCREEN_VECTOR = 1 << 1;
	static constexpr std::int32_t SCREEN_LCD = 1 << 2;

	char const *name;
	std::int32_t minimum;
	std::int32_t defval;
	std::int32_t maximum;
	std::int32_t step;
	std::int32_t kind;
	std::int32_t screen_mask;
	std::int32_t id;
	float scale;
	char const *format;
	std::vector<char const *> strings;
};

// every row in menu order, ending with a row whose name is empty and id -1
extern hlsl_slider_desc const hlsl_slider_table[];

// the settings value driven by slider id (0 to 71) and component, or none
void *hlsl_setting_address(hlsl_settings &settings, int id, int component);

// one adjustable value: the row it was made from and the value it drives
class slider
{
public:
	slider(hlsl_slider_desc const *desc, void *value) : m_desc(desc), m_value(value) { }

	// stores `newval` (unless it is SLIDER_NOCHANGE), sets `text` to the
	// value as the menu shows it, and returns the value in slider steps
	std::int32_t update(std::string *text, std::int32_t newval);

private:
	hlsl_slider_desc const *m_desc;
	void *m_value;
};

// which screen the sliders are for: the mask bit of its type, or 0 when
// there is no screen or it is of another type
std::int32_t hlsl_slider_screen_bit(int screen_type);

// the slider objects, their controls and the menu items over one settings
// record, for one screen's mask bit (0: none)
class hlsl_slider_set
{
public:
	void build(hlsl_settings &settings, std::int32_t screen_bit);
	void clear();

	std::vector<menu_entry> const &items() const { return m_items; }

private:
	std::vector<menu_entry> m_items;
	std::vector<std::unique_ptr<ui_slider>> m_controls;
	std::vector<std::unique_ptr<slider>> m_sliders;
};
