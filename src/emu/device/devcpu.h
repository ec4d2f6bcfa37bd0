// The common base of every processor core: a device that executes, has
// address spaces, state the debugger can show, and a disassembler.
#pragma once

#include "device/device.h"
#include "device/didisasm.h"
#include "device/diexec.h"
#include "device/dimemory.h"
#include "device/distate.h"

class cpu_device : public device_t,
		public device_execute_interface,
		public device_memory_interface,
		public device_state_interface,
		public device_disasm_interface
{
protected:
	cpu_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock) :
		device_t(mconfig, type, tag, owner, clock),
		device_execute_interface(mconfig, *this),
		device_memory_interface(mconfig, *this),
		device_state_interface(mconfig, *this),
		device_disasm_interface(mconfig, *this)
	{
	}

public:
	virtual ~cpu_device() = default;
};
