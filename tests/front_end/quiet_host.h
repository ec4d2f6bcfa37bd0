// The host layer of the front-end tests: no window, no host command of its
// own, and a note of whether the front end asked for verbose output.
#pragma once

#include "osdepend.h"

namespace vorn_test {

class quiet_host : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { }
	void set_verbose_output(bool on) override { verbose = on; }
	bool run_osd_command(char const *verb) override { return false; }

	bool verbose = false;
};

} // namespace vorn_test
