// Program entry of the vorn executable.
//
// In this order: the user's locale; the GL driver's shader cache off
// (unless the user set it); standard output and error passed on in
// small pieces when they are pipes; the termination signals handed to one
// waiting thread (before any other thread exists, so that every thread
// inherits the blocked set); the crash report; the host option set and the
// OSD object with its SDL windows; the provider modules; then the command-line front end, whose
// result is the exit status.

#include "clifront.h"

#include "osdentry.h"
#include "sdl/sdlosd.h"
#include "modules/diagnostics/diagnostics_module.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
	std::setlocale(LC_ALL, "");
	// Mesa's shader cache writes from a thread of the lowest scheduling
	// priority, which the driver joins as the window's display closes: on a
	// host whose cores are all busy that thread waits seconds for a turn, and
	// the window's close with it, past the exit's forced end.  The program's
	// few shaders compile in a moment without it.  Set before any thread
	// exists; a setting of the user's own stands.
	setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);

	std::vector<std::string> args(argv, argv + argc);
	osd_start_program(args);
	diagnostics_module_instance().install_crash_handler();

	int result;
	{
		auto options = std::make_unique<sdl_options>();
		auto osd = std::make_unique<sdl_osd_interface>(*options);
		osd->register_modules();
		result = run_frontend(*options, *osd, args);
		osd.reset();
		options.reset();
	}
	result = osd_end_program(result);
	std::fflush(stdout);
	std::fflush(stderr);
	return result;
}
