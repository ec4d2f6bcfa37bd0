// What the bus tests add to the machine fixture: a whole start that also
// gives the machine a host keyboard and joysticks, a scheduler run to a
// given time, and lookups of devices and ports by their tags relative to the
// root ("centronics:printer"), as a device's subdevice() takes them.
#pragma once

#include "emu/device_test_support.h"
#include "emu/input/fake_input.h"

#include "device/device.h"
#include "input/ioport.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"

#include <stdexcept>
#include <string>

namespace bustest {

// What a lookup by a tag found: a tag that names nothing (or a thing of
// another type) ends the test with a failure that names the tag, where
// following the null pointer would end the whole test program.
template <class T>
T &found(T *item, char const *kind, std::string const &tag)
{
	if (!item)
		throw std::invalid_argument("the machine has no " + std::string(kind) + " \"" + tag + "\"");
	return *item;
}

class machine_test : public devtest::machine_test
{
protected:
	void start()
	{
		devtest::machine_test::start([this] { host_input.attach(*m_machine); });
	}

	// runs the machine's timers up to the time given (from the start)
	void run_until(attotime const &when)
	{
		bool reached = false;
		attotime const now = sched().current_time();
		if (when > now)
		{
			sched().schedule_after(when - now, timer_expired_delegate([&reached] (s32) { reached = true; }, "run_until"));
			while (!reached)
				sched().run_timeslice();
		}
	}
	void run_for(attotime const &duration) { run_until(sched().current_time() + duration); }
	attotime now() { return sched().current_time(); }

	// a device of the machine and a port of it
	template <class T>
	T &sub(std::string const &tag) { return found(m_machine->root_device().subdevice<T>(tag), "device", tag); }
	ioport_port &port(std::string const &tag) { return found(m_machine->ioport().port(":" + tag), "port", tag); }

	// the host's keys and sticks; host_input.frame() runs the ports' frame
	// update at once, besides the one the machine's video runs every frame
	input_test::fake_host_input host_input;
};

} // namespace bustest
