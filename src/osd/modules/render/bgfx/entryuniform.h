// Entry uniforms: what a chain pass writes into its effect's uniforms from
// constants, sliders or parameters.
#pragma once

#include <cstdint>
#include <vector>

// Each entry ties one target uniform to a source of floats, and a caller holding only the base
// class pushes the current value across with bind_value. Constants live inside the entry, while
// sliders and parameters are reached through pointers at bind time, so a change to them shows up
// at the next bind.
class bgfx_parameter;
class bgfx_slider;
class bgfx_uniform;

class bgfx_entry_uniform
{
public:
	explicit bgfx_entry_uniform(bgfx_uniform *uniform) : m_uniform(uniform) { }
	virtual ~bgfx_entry_uniform() = default;

	bgfx_entry_uniform(bgfx_entry_uniform const &) = delete;
	bgfx_entry_uniform &operator=(bgfx_entry_uniform const &) = delete;

	virtual void bind_value() = 0;
	bgfx_uniform *uniform() const { return m_uniform; }

protected:
	// Not owned: the destructor leaves it alone, so the uniform must outlive the entry.
	bgfx_uniform *m_uniform;
};

class bgfx_value_uniform : public bgfx_entry_uniform
{
public:
	bgfx_value_uniform(bgfx_uniform *uniform, float const *values, std::uint32_t count);
	void bind_value() override;

private:
	float m_values[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
	std::uint32_t m_count;
};

class bgfx_slider_uniform : public bgfx_entry_uniform
{
public:
	bgfx_slider_uniform(bgfx_uniform *uniform, std::vector<bgfx_slider *> sliders)
		: bgfx_entry_uniform(uniform), m_sliders(std::move(sliders)) { }
	void bind_value() override;

private:
	// Borrowed pointers in component order: the first slider fills the first float.
	std::vector<bgfx_slider *> m_sliders;
};

class bgfx_param_uniform : public bgfx_entry_uniform
{
public:
	bgfx_param_uniform(bgfx_uniform *uniform, bgfx_parameter *parameter) : bgfx_entry_uniform(uniform), m_parameter(parameter) { }
	void bind_value() override;

private:
	bgfx_parameter *m_parameter;
};
