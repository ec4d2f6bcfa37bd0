// Console control events on Windows.  Windows calls the handler on a thread
// of its own for each event; the handler prints the event and either ends
// the process or leaves an exit request that the machine's own thread takes
// between its timeslices, within the bounds the watch of osdentry.cpp
// keeps.

#include "osdentry.h"

#include <windows.h>

namespace {

BOOL WINAPI console_event(DWORD event)
{
	console_ctrl_handler(unsigned(event));
	// a console close, logoff or shutdown ends the process once the handler
	// returns: give the machine its time to stop in order (Ctrl+C and
	// Ctrl+break leave the process running on)
	if ((event != CTRL_C_EVENT) && (event != CTRL_BREAK_EVENT))
		osd_wait_for_program_end();
	return TRUE;
}

} // anonymous namespace

void osd_exit_at_once(int status) noexcept
{
	::TerminateProcess(::GetCurrentProcess(), UINT(status));
	for (;;)
		::Sleep(INFINITE);
}

void osd_install_console_handler()
{
	::SetConsoleCtrlHandler(console_event, TRUE);
}
