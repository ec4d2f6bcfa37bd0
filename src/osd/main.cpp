// Program entry of the vorn executable.
//
// In this order: the user's locale; standard output and error passed on in
// small pieces when they are pipes; the termination signals handed to one
// waiting thread (before any other thread exists, so that every thread
// inherits the blocked set); the crash report; the host option set and the
// OSD object with its SDL windows; the provider modules; then the command-line front end, whose
// result is the exit status; then the process's end, which flushes every
// stream and runs the program's own exit handlers and none of the
// libraries' (osd_end_process).

#include "clifront.h"

#include "osdentry.h"
#include "sdl/sdlosd.h"
#include "modules/diagnostics/diagnostics_module.h"

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#if defined(VORN_SANITIZED)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char *argv[])
{
	std::setlocale(LC_ALL, "");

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
#if defined(VORN_SANITIZED)
	// the leak check the sanitizer's exit handler would make
	__lsan_do_leak_check();
#endif
	osd_end_process(result);
}
