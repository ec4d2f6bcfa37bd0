// What the bus tests add to the machine fixture: a whole start that also
// gives the machine a host keyboard and joysticks, and a scheduler run to a
// given time.
#pragma once

#include "emu/device_test_support.h"
#include "emu/input/fake_input.h"

#include "device/device.h"
#include "input/ioport.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"

namespace bustest {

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

	// a port of the machine by absolute tag
	ioport_port &port(char const *tag) { return *m_machine->ioport().port(tag); }

	// the host's keys and sticks; host_input.frame() runs the ports' frame
	// update at once, besides the one the machine's video runs every frame
	input_test::fake_host_input host_input;
};

} // namespace bustest
