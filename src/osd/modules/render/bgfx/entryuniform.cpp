// Entry uniforms.

#include "entryuniform.h"

#include "parameter.h"
#include "slider.h"
#include "uniform.h"

#include <algorithm>

// Each bind_value call passes the uniform a pointer to floats and a size in bytes that covers just
// the floats in use. Constants are copied when the object is built, while sliders and parameters
// are read afresh at each bind.
bgfx_value_uniform::bgfx_value_uniform(bgfx_uniform *uniform, float const *values, std::uint32_t count)
	: bgfx_entry_uniform(uniform)
	, m_count(std::min<std::uint32_t>(count, 4))
{
	std::copy(values, values + m_count, m_values);
}

void bgfx_value_uniform::bind_value()
{
	m_uniform->set_value(m_values, m_count * sizeof(float));
}

void bgfx_slider_uniform::bind_value()
{
	float values[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
	// Sliders past the fourth are ignored; three sliders send 3 * 4 = 12 bytes.
	std::size_t const count = std::min<std::size_t>(m_sliders.size(), 4);
	for (std::size_t i = 0; i < count; ++i)
		values[i] = m_sliders[i]->value();
	m_uniform->set_value(values, count * sizeof(float));
}

void bgfx_param_uniform::bind_value()
{
	float const value = m_parameter->current_value();
	m_uniform->set_value(&value, sizeof(value));
}
