// pass_suppressor.

#include "suppressor.h"

#include "slider.h"

#include <algorithm>
#include <cmath>

pass_suppressor::pass_suppressor(std::vector<bgfx_slider *> sliders, std::uint32_t condition, std::uint32_t combine,
		std::vector<std::int32_t> values)
	: m_sliders(std::move(sliders))
	, m_condition(condition)
	, m_combine(combine)
	, m_values(std::move(values))
{
}

// Each slider's value is rounded to the nearest integer before comparing,
// so a float slider at 0 matches an expected 0.
bool pass_suppressor::suppresses() const
{
	if (m_sliders.empty())
		return false;
	std::size_t const count = std::min({ bgfx_slider::value_size(m_sliders[0]->type()) / 4, m_sliders.size(), m_values.size() });
	bool equal = true;
	for (std::size_t i = 0; i < count; ++i)
		if (std::int32_t(std::lround(m_sliders[i]->value())) != m_values[i])
			equal = false;
	switch (m_condition)
	{
	case CONDITION_EQUAL: return equal;
	case CONDITION_NOTEQUAL: return !equal;
	default: return false;
	}
}
