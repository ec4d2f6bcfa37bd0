// Per-device debugger state, created at device start when the debugger is
// enabled.
#pragma once

#include "attotime.h"
#include "emufwd.h"

class device_debug
{
public:
	explicit device_debug(device_t &device);
	~device_debug();

	device_t &device() const { return m_device; }

	// called by the scheduler around each of the device's timeslices
	void on_timeslice_start(attotime const &target) { (void)target; }
	void on_timeslice_stop() { }

private:
	device_t &m_device;
};
