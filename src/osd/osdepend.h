// The host interface the emulation core calls: the host layer derives its
// own object from it and starts its services for each machine.
#pragma once

class running_machine;

class osd_interface
{
public:
	virtual ~osd_interface() = default;

	// called once by the machine's start-up, right after the UI input
	// manager exists: starts the host services for this machine (windows,
	// video, input, sound, watchdog) and registers their exit notifier
	virtual void init_machine(running_machine &machine) = 0;
};
