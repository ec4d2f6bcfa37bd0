// Program entry of the vorn executable on POSIX hosts: the option set, a
// host object and the argument list go to the command-line front end, whose
// result is the exit code.
//
// The host object here is the least one: messages on the console, no
// windows, no sound and no input devices.

#include "clifront.h"

#include "runtime/emuopts.h"

#include "osdcore.h"
#include "osdepend.h"

#include <string>
#include <vector>

namespace {

class console_host : public osd_interface
{
public:
	explicit console_host(osd_default_output &output) : m_output(output) { }

	void init_machine(running_machine &machine) override { }
	void set_verbose_output(bool on) override { m_output.set_verbose(on); }

private:
	osd_default_output &m_output;
};

} // anonymous namespace

int main(int argc, char *argv[])
{
	osd_default_output output;
	osd_output::push_handler(&output);

	std::vector<std::string> args(argv, argv + argc);
	if (args.empty())
		args.emplace_back("vorn");

	int result;
	{
		emu_options options;
		console_host host(output);
		result = run_frontend(options, host, args);
	}
	osd_output::pop_handler(&output);
	return result;
}
