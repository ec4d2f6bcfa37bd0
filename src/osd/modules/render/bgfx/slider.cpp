// bgfx_slider: positions, values and the menu text.

#include "slider.h"

#include "strformat.h"

#include <cmath>
#include <sstream>

// Keeps one float value and translates between it and the whole-number positions the menu works
// with. The constructor fills the menu's record with the limits, default and step as positions,
// and points its adjust callback at on_adjust. Menu moves and restore_value both go through
// on_adjust, so the two follow the same stepping. The callback holds this object's address, so the
// object must stay where it is while the menu can call it.
bgfx_slider::bgfx_slider(running_machine *machine, std::string name, float min, float def, float max, float step, std::uint32_t type,
		std::uint32_t screen_type, std::string format, std::string description, std::vector<std::string> strings)
	: m_name(std::move(name))
	, m_min(min)
	, m_default(def)
	, m_max(max)
	, m_step(step)
	, m_type(type)
	, m_screen_type(screen_type)
	, m_format(std::move(format))
	, m_description(std::move(description))
	, m_strings(std::move(strings))
	, m_value(def)
	, m_slider(std::make_unique<ui_slider>())
{
	m_slider->minimum = position_of(m_min);
	m_slider->default_value = position_of(m_default);
	m_slider->maximum = position_of(m_max);
	m_slider->step = position_of(m_step);
	m_slider->description = m_description;
	m_slider->adjust = [this] (std::string *text, std::int32_t position) { return on_adjust(text, position); };
}

bgfx_slider::~bgfx_slider() = default;

// The readers refuse a step that is not above 0, so the division is sound;
// a quotient beyond the position range (a huge value over a tiny step)
// keeps to the range's end.
std::int32_t bgfx_slider::position_of(float value) const
{
	// Rounds to the nearest step, halves upwards: 0.6 with step 0.25 is 2.4, plus 0.5 is 2.9, so
	// position 2.
	double const position = std::floor(double(value) / double(m_step) + 0.5);
	// Written as a negated test so that a NaN, which fails every comparison, also ends here and
	// gets the low end.
	if (!(position >= -2147483647.0))
		return (position > 0.0) ? 2147483647 : -2147483647;
	if (position > 2147483647.0)
		return 2147483647;
	return std::int32_t(position);
}

std::int32_t bgfx_slider::on_adjust(std::string *text, std::int32_t position)
{
	// SLIDER_NOCHANGE only queries the value. For the integer types the position is the value
	// itself; otherwise position 3 with step 0.25 stores 0.75.
	if (position != SLIDER_NOCHANGE)
		m_value = (m_type == SLIDER_INT_ENUM || m_type == SLIDER_INT) ? float(position) : float(position) * m_step;

	if (text)
	{
		std::ostringstream out;
		switch (m_type)
		{
		case SLIDER_INT_ENUM:
		{
			// An index outside the list shows an empty string instead of reading past the vector.
			std::int32_t const index = position_of(m_value);
			std::string const shown = (index >= 0 && std::size_t(index) < m_strings.size()) ? m_strings[index] : std::string();
			util::format_to_stream(out, m_format, shown);
			break;
		}
		case SLIDER_INT:
			util::format_to_stream(out, m_format, int(position_of(m_value)));
			break;
		default:
			util::format_to_stream(out, m_format, m_value);
			break;
		}
		*text = out.str();
	}
	return position_of(m_value);
}

void bgfx_slider::restore_value(float value)
{
	// Setting the value first matters when its position happens to equal SLIDER_NOCHANGE, as
	// on_adjust then leaves it alone. Otherwise on_adjust snaps it: a float slider given 0.6 with
	// step 0.25 ends at 0.5.
	m_value = value;
	on_adjust(nullptr, position_of(value));
}

// Size in bytes, at 4 per component; an unknown type gives 0.
std::size_t bgfx_slider::value_size(std::uint32_t type)
{
	switch (type)
	{
	case SLIDER_INT_ENUM:
	case SLIDER_FLOAT:
	case SLIDER_INT:
		return 4;
	case SLIDER_COLOR:
		return 12;
	case SLIDER_VEC2:
		return 8;
	default:
		return 0;
	}
}
