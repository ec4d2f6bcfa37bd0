// Per-device debugger state.

#include "debugger/debugcpu.h"

device_debug::device_debug(device_t &device)
	: m_device(device)
{
}

device_debug::~device_debug()
{
}

void device_debug::on_timeslice_start(attotime const &target)
{
	++m_timeslices_started;
	m_last_target = target;
}

void device_debug::on_timeslice_stop()
{
	++m_timeslices_stopped;
}

void device_debug::on_interrupt(int line)
{
	m_last_interrupt = line;
}
