// Program entry of vorn.exe.
//
// In this order: the user's locale; the UTF-8 arguments from the wide
// command line; standard output and error passed on in small pieces when
// they are pipes; the console control handler; the common controls; the
// crash report; the host option set and the OSD object; message boxes for
// errors when the program was started by a double click; the provider
// modules; then the command-line front end, whose result is the exit code.

#include "clifront.h"

#include "windows/host/winosd.h"
#include "windows/host/winerrorbox.h"
#include "modules/diagnostics/diagnostics_module.h"

#include "osdentry.h"
#include "windows/winutil.h"

#include <commctrl.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

int main()
{
	std::setlocale(LC_ALL, "");

	std::vector<std::string> args = osd_win::utf8_command_line();
	osd_start_program(args);
	::InitCommonControls();
	diagnostics_module_instance().install_crash_handler();

	int result;
	{
		auto options = std::make_unique<windows_options>();
		auto osd = std::make_unique<windows_osd_interface>(*options);

		// a start by double click (no arguments, start-up flags without
		// standard handles) has no console worth writing to: errors go to
		// message boxes
		winui_output_error error_boxes;
		if (osd_is_gui_program() || osd_started_by_double_click(args.size()))
		{
			osd_output::push_handler(&error_boxes);
			::FreeConsole();
		}

		osd->register_modules();
		result = run_frontend(*options, *osd, args);

		osd_output::pop_handler(&error_boxes);
		osd.reset();
		options.reset();
		// the box thread is done before its queue goes
		winui_output_error::finish();
	}
	result = osd_end_program(result);
	std::fflush(stdout);
	std::fflush(stderr);
	return result;
}
