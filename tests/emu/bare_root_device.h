// The root device of a test system that adds nothing of its own.  Its type
// is the system record's, so one class serves every such system:
//
//     DEFINE_DEVICE_TYPE(MY_ROOT, vorn_test::bare_root_device, "my_root", "My test root")
//
// The exiting root is the same, except that a run of its system ends as soon
// as the machine has started.
//
// The plain root is no system of its own, only the device at the top of the
// tree: the root of test systems whose devices a test starts one by one, to
// look at a service the machine embeds (the scheduler, the execution and
// serial interfaces) without the managers of a whole start.
#pragma once

#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

namespace vorn_test {

class bare_root_device : public driver_device
{
public:
	bare_root_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, mconfig.gamedrv().type, tag)
	{
	}
};

class exiting_root_device : public bare_root_device
{
public:
	using bare_root_device::bare_root_device;

protected:
	void on_machine_start() override { machine().request_exit(); }
};

class plain_root_device : public device_t
{
public:
	plain_root_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, mconfig.gamedrv().type, tag, owner, clock)
	{
	}

protected:
	// the devices the system's configuration function adds, as a system's
	// root adds them
	void add_device_configuration(machine_config &config) override
	{
		if (config.gamedrv().machine_creator)
			config.gamedrv().machine_creator(config, *this);
	}

	void on_start() override { }
};

} // namespace vorn_test
