// What the bus tests add to the machine fixture: a start that also gives the
// machine a host keyboard and joysticks, builds the input ports and resolves
// every device's finders and callbacks, as the machine's own start does, and
// a scheduler run to a given time.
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
		host_input.attach(*m_machine);
		m_machine->ioport().build_all_ports();
		m_machine->ioport().set_safe_to_read(true);
		visit_devices(m_machine->root_device(), [] (device_t &device) { device.resolve_finders_and_bind(); });
		devtest::machine_test::start();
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
	// update, which the video of a whole machine runs once per frame
	input_test::fake_host_input host_input;
};

} // namespace bustest
