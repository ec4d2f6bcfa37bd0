// Chain parameters.

#include "parameter.h"

#include <cmath>

void bgfx_frame_parameter::advance(double)
{
	m_current_frame = m_period ? (m_current_frame + 1) % m_period : 0;
}

void bgfx_time_parameter::advance(double step)
{
	m_time += step;
	// a remainder, not repeated subtraction: a tiny limit would take for ever
	if (m_limit > 0.0 && m_time >= m_limit)
		m_time = std::fmod(m_time, m_limit);
}
