// Per-device debugger state.

#include "debugcpu.h"

device_debug::device_debug(device_t &device)
	: m_device(device)
{
}

device_debug::~device_debug()
{
}
