// Chain parameters: values that change by themselves from one chain run to
// the next (a frame counter, the window number, the time).
#pragma once

#include <cstdint>
#include <string>

class bgfx_parameter
{
public:
	enum parameter_type : std::uint32_t
	{
		PARAM_FRAME = 0,
		PARAM_WINDOW,
		PARAM_TIME
	};

	bgfx_parameter(std::string name, std::uint32_t type) : m_name(std::move(name)), m_type(type) { }
	virtual ~bgfx_parameter() = default;

	virtual void advance(double step) = 0;
	virtual float current_value() = 0;

	std::string const &name() const { return m_name; }
	std::uint32_t type() const { return m_type; }

private:
	std::string m_name;
	std::uint32_t m_type;
};

// Counts chain runs modulo its period; a period of 0 keeps the value 0.
class bgfx_frame_parameter : public bgfx_parameter
{
public:
	bgfx_frame_parameter(std::string name, std::uint32_t type, std::uint32_t period)
		: bgfx_parameter(std::move(name), type), m_period(period) { }

	void advance(double step) override;
	float current_value() override { return float(m_current_frame); }

private:
	std::uint32_t m_current_frame = 0;
	std::uint32_t m_period;
};

class bgfx_window_parameter : public bgfx_parameter
{
public:
	bgfx_window_parameter(std::string name, std::uint32_t type, std::uint32_t window_index)
		: bgfx_parameter(std::move(name), type), m_window_index(window_index) { }

	void advance(double) override { }
	float current_value() override { return float(m_window_index); }

private:
	std::uint32_t m_window_index;
};

// Sums the steps (seconds / 1000) and wraps at a positive limit; the value
// is in milliseconds.
class bgfx_time_parameter : public bgfx_parameter
{
public:
	bgfx_time_parameter(std::string name, std::uint32_t type, double limit)
		: bgfx_parameter(std::move(name), type), m_limit(limit) { }

	void advance(double step) override;
	float current_value() override { return float(m_time * 1000.0 * 1000.0); }

private:
	double m_time = 0.0;
	double m_limit;
};
