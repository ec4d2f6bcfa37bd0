// The root device of a test system that adds nothing of its own.  Its type
// is the system record's, so one class serves every such system:
//
//     DEFINE_DEVICE_TYPE(MY_ROOT, vorn_test::bare_root_device, "my_root", "My test root")
#pragma once

#include "driver.h"
#include "mconfig.h"

namespace vorn_test {

class bare_root_device : public driver_device
{
public:
	bare_root_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, mconfig.gamedrv().type, tag)
	{
	}
};

} // namespace vorn_test
