// pass_suppressor: skips a chain pass while watched sliders hold (or do not
// hold) given values.
#pragma once

#include <cstdint>
#include <vector>

class bgfx_slider;

class pass_suppressor
{
public:
	enum condition_type : std::uint32_t { CONDITION_EQUAL = 0, CONDITION_NOTEQUAL };
	enum combine_mode : std::uint32_t { COMBINE_AND = 0, COMBINE_OR };

	pass_suppressor(std::vector<bgfx_slider *> sliders, std::uint32_t condition, std::uint32_t combine, std::vector<std::int32_t> values);

	bool suppresses() const;
	std::uint32_t combine() const { return m_combine; }

private:
	std::vector<bgfx_slider *> m_sliders;
	std::uint32_t m_condition;
	std::uint32_t m_combine;
	std::vector<std::int32_t> m_values;
};
