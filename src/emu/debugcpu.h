// Per-device debugger state, created at device start when the debugger is
// enabled.
#pragma once

#include "emufwd.h"

class device_debug
{
public:
	explicit device_debug(device_t &device);
	~device_debug();

	device_t &device() const { return m_device; }

private:
	device_t &m_device;
};
