// The input mergers.  Each keeps one bit per input; the output is active
// unless the inputs equal the comparison value.

#include "machine/input_merger.h"

#include "runtime/machine.h"
#include "runtime/schedule.h"

// Defines the four merger types and the merging they share; the types differ only in the constants
// their constructors pass to input_merger_device. An input write is packed into one integer by
// schedule_input and handed to the scheduler, and update_state later unpacks it, changes the one
// bit and drives the output. The output handler runs on each real input change, even when the
// output level stays the same, and on_start does not call it.
DEFINE_DEVICE_TYPE(INPUT_MERGER_ANY_HIGH, input_merger_any_high_device, "ipt_merge_any_hi", "Input Merger (any high)")
DEFINE_DEVICE_TYPE(INPUT_MERGER_ALL_HIGH, input_merger_all_high_device, "ipt_merge_all_hi", "Input Merger (all high)")
DEFINE_DEVICE_TYPE(INPUT_MERGER_ANY_LOW, input_merger_any_low_device, "ipt_merge_any_lo", "Input Merger (any low)")
DEFINE_DEVICE_TYPE(INPUT_MERGER_ALL_LOW, input_merger_all_low_device, "ipt_merge_all_lo", "Input Merger (all low)")

input_merger_device::input_merger_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, u32 initval, u32 xorval, int active)
	: device_t(mconfig, type, tag, owner, clock)
	, m_output_handler(*this)
	, m_initval(initval)
	, m_xorval(xorval)
	, m_active(active)
	, m_state(initval)
{
}

void input_merger_device::on_start()
{
	m_output_handler.bind_targets();
	m_state = m_initval;
	save_item(m_state, "m_state");
}

void input_merger_device::schedule_input(unsigned line, int state)
{
	machine().scheduler().schedule_now(
			timer_expired_delegate(VORN_FUNC(input_merger_device::update_state), this),
			s32((line << 1) | (state ? 1U : 0U)));
}

void input_merger_device::update_state(s32 param)
{
	unsigned const line = unsigned(param >> 1) & 31;
	u32 const level = u32(param) & 1;
	// A repeated level stops here, so the XOR below is always a real change of the bit.
	if (((m_state >> line) & 1) == level)
		return;
	m_state ^= u32(1) << line;
	m_output_handler((m_state == m_xorval) ? !m_active : m_active);
}

input_merger_any_high_device::input_merger_any_high_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: input_merger_device(mconfig, INPUT_MERGER_ANY_HIGH, tag, owner, clock, 0U, 0U, 1)
{
}

// An input that nothing drives stays at 1 and does not hold the output back; with active 0, the
// output is 1 only while all 32 bits are set.
input_merger_all_high_device::input_merger_all_high_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: input_merger_device(mconfig, INPUT_MERGER_ALL_HIGH, tag, owner, clock, ~u32(0), ~u32(0), 0)
{
}

input_merger_any_low_device::input_merger_any_low_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: input_merger_device(mconfig, INPUT_MERGER_ANY_LOW, tag, owner, clock, ~u32(0), ~u32(0), 1)
{
}

input_merger_all_low_device::input_merger_all_low_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: input_merger_device(mconfig, INPUT_MERGER_ALL_LOW, tag, owner, clock, 0U, 0U, 0)
{
}
