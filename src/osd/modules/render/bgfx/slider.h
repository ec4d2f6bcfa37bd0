// bgfx_slider: one user-adjustable value of a chain, seen by the slider
// menu as integer positions of size `step`.
#pragma once

#include "ui/menuitem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A slider holds its value as a float, while the menu sees it through a ui_slider record that
// counts in steps. The menu changes the value through the record's callback, which leads to
// on_adjust, and other code reads the result with value(). The record belongs to the slider and
// goes with it.
class running_machine;

class bgfx_slider
{
public:
	enum slider_type : std::uint32_t
	{
		SLIDER_INT_ENUM = 0,
		SLIDER_FLOAT,
		SLIDER_INT,
		SLIDER_COLOR,
		SLIDER_VEC2
	};

	bgfx_slider(running_machine *machine, std::string name, float min, float def, float max, float step, std::uint32_t type,
			std::uint32_t screen_type, std::string format, std::string description, std::vector<std::string> strings);
	virtual ~bgfx_slider();

	// Copying is off because the menu record's callback captures this; a copy's record would have
	// to point at the copy.
	bgfx_slider(bgfx_slider const &) = delete;
	bgfx_slider &operator=(bgfx_slider const &) = delete;

	// Takes a new position or SLIDER_NOCHANGE, writes the display text when text is not null, and
	// returns the position now in force.
	std::int32_t on_adjust(std::string *text, std::int32_t position);
	void restore_value(float value);
	static std::size_t value_size(std::uint32_t type);

	std::string const &name() const { return m_name; }
	std::uint32_t type() const { return m_type; }
	std::uint32_t screen_type() const { return m_screen_type; }
	float value() const { return m_value; }
	ui_slider *core_slider() const { return m_slider.get(); }

private:
	std::int32_t position_of(float value) const;

	std::string m_name;
	float m_min;
	float m_default;
	float m_max;
	float m_step;
	std::uint32_t m_type;
	std::uint32_t m_screen_type;
	std::string m_format;
	std::string m_description;
	std::vector<std::string> m_strings;
	float m_value;
	std::unique_ptr<ui_slider> m_slider;
};
