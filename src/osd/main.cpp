// Program entry of the vorn executable on POSIX hosts.
//
// In this order: the user's locale; standard output and error passed on in
// small pieces when they are pipes; the termination signals handed to one
// waiting thread (before any other thread exists, so that every thread
// inherits the blocked set); the crash report; the host option set and the
// OSD object; the provider modules; then the command-line front end, whose
// result is the exit status.

#include "clifront.h"

#include "osdcommon.h"
#include "osdentry.h"
#include "osdoptions.h"
#include "modules/diagnostics/diagnostics_module.h"

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The OSD object of a run without windows: video "none" (or a benchmark),
// sound and every other provider as the options choose.
class headless_osd_interface : public osd_common_t
{
public:
	using osd_common_t::osd_common_t;

	void init_machine(running_machine &machine) override
	{
		// a benchmark runs its emulated seconds as fast as it can, silent
		int const bench = option_set().value_integer("bench");
		if (bench > 0)
		{
			option_set().assign_value_int("sleep", 0, 255);
			option_set().assign_value_int("throttle", 0, 255);
			option_set().assign_value("sound", "none", 255);
			option_set().assign_value("video", "none", 255);
			option_set().assign_value_int("seconds_to_run", bench, 255);
		}
		osd_common_t::init_machine(machine);
		start_subsystems();
	}

	void poll_input() override
	{
		for (input_module *module : { keyboard_input(), mouse_input(), lightgun_input(), joystick_input() })
		{
			if (module && machine())
				module->poll_if_due(*machine());
		}
	}
};

} // anonymous namespace

int main(int argc, char *argv[])
{
	std::setlocale(LC_ALL, "");

	std::vector<std::string> args(argv, argv + argc);
	if (args.empty())
		args.emplace_back("vorn");

	// pipes get what is written in small pieces, not at exit
	if (!::isatty(STDOUT_FILENO))
		std::setvbuf(stdout, nullptr, _IOFBF, 64);
	if (!::isatty(STDERR_FILENO))
		std::setvbuf(stderr, nullptr, _IOFBF, 64);

	osd_install_console_handler();
	diagnostics_module_instance().install_crash_handler();

	int result;
	{
		auto options = std::make_unique<osd_options>();
		auto osd = std::make_unique<headless_osd_interface>(*options);
		osd->register_modules();
		result = run_frontend(*options, *osd, args);
		osd.reset();
		options.reset();
	}
	std::fflush(stdout);
	std::fflush(stderr);
	return result;
}
