// Per-device debugger state, created at device start when the debugger is
// enabled.
#pragma once

#include "osdcomm.h"
#include "attotime.h"
#include "emufwd.h"

class device_debug
{
public:
	explicit device_debug(device_t &device);
	~device_debug();

	device_t &device() const { return m_device; }

	// called by the scheduler around each of the device's timeslices while
	// the machine runs with the debugger
	void on_timeslice_start(attotime const &target);
	void on_timeslice_stop();

	// called by the execute interface when the device takes an interrupt
	void on_interrupt(int line);

	// called by a processor that enters an exception or software interrupt
	// while the debugger is enabled, with its number
	void on_exception(int exception) { m_exceptions++; m_last_exception = exception; }
	u64 exceptions_seen() const { return m_exceptions; }
	int last_exception() const { return m_last_exception; }

	// called by a processor before each instruction while the debugger is
	// active, with the address of the instruction about to be fetched
	void on_instruction(offs_t pc) { m_instructions++; m_last_pc = pc; }
	u64 instructions_seen() const { return m_instructions; }
	offs_t last_pc() const { return m_last_pc; }

	// what the hooks have seen: the number of timeslices started and
	// stopped, the last target time and the last interrupt line taken
	u64 timeslices_started() const { return m_timeslices_started; }
	u64 timeslices_stopped() const { return m_timeslices_stopped; }
	attotime const &last_target() const { return m_last_target; }
	int last_interrupt() const { return m_last_interrupt; }

private:
	device_t &m_device;
	u64 m_timeslices_started = 0;
	u64 m_timeslices_stopped = 0;
	attotime m_last_target;
	int m_last_interrupt = -1;
	u64 m_instructions = 0;
	offs_t m_last_pc = 0;
	u64 m_exceptions = 0;
	int m_last_exception = -1;
};
