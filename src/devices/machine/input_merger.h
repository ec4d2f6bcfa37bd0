// Input mergers: up to 32 input lines combined into one output line, by an
// any-input or all-inputs rule, active high or low.  Input writes take
// effect through the scheduler, at a synchronised time.
#pragma once

#include "device/devcb.h"
#include "device/device.h"

// Holds the state and entry points common to the mergers; the four subclasses add only a
// constructor that fixes the rule. Inputs arrive through in_w, or in_set and in_clear, pass
// through schedule_input and reach m_state in update_state, which then calls the bound output
// handler.
class input_merger_device : public device_t
{
public:
	auto output_handler() { return m_output_handler.bind(); }

	// input line N, 0 to 31
	template <unsigned N> void in_w(int state)
	{
		static_assert(N < 32, "input merger lines are 0 to 31");
		schedule_input(N, state);
	}
	void in_set(unsigned line) { schedule_input(line & 31, 1); }
	void in_clear(unsigned line) { schedule_input(line & 31, 0); }

	u32 state() const { return m_state; }

protected:
	input_merger_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, u32 initval, u32 xorval, int active);

	void on_start() override;

private:
	void schedule_input(unsigned line, int state);
	void update_state(s32 param);

	devcb_write_line m_output_handler;
	// Levels assumed for the inputs until something is written; each subclass passes the same
	// value here as for m_xorval, so an undriven input does not disturb the comparison.
	u32 const m_initval;
	u32 const m_xorval;
	// Output level while m_state differs from m_xorval; the opposite level is sent when they
	// match.
	int const m_active;
	u32 m_state;
};

class input_merger_any_high_device : public input_merger_device
{
public:
	input_merger_any_high_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
};

class input_merger_all_high_device : public input_merger_device
{
public:
	input_merger_all_high_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
};

class input_merger_any_low_device : public input_merger_device
{
public:
	input_merger_any_low_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
};

class input_merger_all_low_device : public input_merger_device
{
public:
	input_merger_all_low_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
};

DECLARE_DEVICE_TYPE(INPUT_MERGER_ANY_HIGH, input_merger_any_high_device)
DECLARE_DEVICE_TYPE(INPUT_MERGER_ALL_HIGH, input_merger_all_high_device)
DECLARE_DEVICE_TYPE(INPUT_MERGER_ANY_LOW, input_merger_any_low_device)
DECLARE_DEVICE_TYPE(INPUT_MERGER_ALL_LOW, input_merger_all_low_device)
