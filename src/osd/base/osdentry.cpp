// Console events on every host: what each prints, and whether it ends the
// process or asks the running machine to exit.  The host's own thread (the
// signal thread on POSIX, the console control thread on Windows) calls the
// handler; the machine is only ever touched by its own thread, which takes
// the request through an atomic flag at its next frame.

#include "osdentry.h"
#include "osdlib.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

std::atomic<bool> s_machine_running(false);
std::atomic<bool> s_exit_requested(false);
std::mutex s_listener_lock;
std::function<void ()> s_exit_listener;

void write_text(char const *text)
{
	std::fputs(text, stderr);
	std::fflush(stderr);
}

} // anonymous namespace

void osd_start_program(std::vector<std::string> &args)
{
	if (args.empty())
		args.emplace_back("vorn");

	// pipes get what is written in small pieces, not at exit
	if (!osd_stream_is_terminal(stdout))
		std::setvbuf(stdout, nullptr, _IOFBF, 64);
	if (!osd_stream_is_terminal(stderr))
		std::setvbuf(stderr, nullptr, _IOFBF, 64);

	osd_install_console_handler();
}

bool console_ctrl_handler(unsigned event)
{
	switch (event)
	{
	case 0: write_text("Caught Ctrl+C"); break;
	case 1: write_text("Caught Ctrl+break"); break;
	case 2: write_text("Caught console close"); break;
	case 5: write_text("Caught logoff"); break;
	case 6: write_text("Caught shutdown"); break;
	default: write_text("Caught unexpected console event"); break;
	}

	if (s_machine_running.load() && (event > 1))
	{
		write_text(", exit requested\n");
		s_exit_requested.store(true);
		std::lock_guard const guard(s_listener_lock);
		if (s_exit_listener)
			s_exit_listener();
	}
	else
	{
		write_text(", exiting\n");
		osd_exit_at_once(3);
	}
	return true;
}

// A running machine takes an exit request at its next frame.  One that
// never gets there (its saved times wedged, or stuck in a device) would
// leave the request hanging and the user without a way to stop it short of
// killing it: a request still not taken after a few seconds ends the
// process.  A machine that ended meanwhile leaves nothing to wait for.
void osd_wait_for_exit_request_taken()
{
	constexpr int STEP_MS = 10;
	constexpr int LIMIT_MS = 5000;
	for (int waited = 0; waited < LIMIT_MS; waited += STEP_MS)
	{
		if (!s_exit_requested.load() || !s_machine_running.load())
			return;
		std::this_thread::sleep_for(std::chrono::milliseconds(STEP_MS));
	}
	if (s_exit_requested.load() && s_machine_running.load())
	{
		write_text("The running machine did not take the exit request, exiting\n");
		osd_exit_at_once(3);
	}
}

void osd_set_machine_running(bool running)
{
	s_machine_running.store(running);
}

bool osd_machine_running()
{
	return s_machine_running.load();
}

bool osd_take_exit_request()
{
	return s_exit_requested.exchange(false);
}

bool osd_exit_requested()
{
	return s_exit_requested.load(std::memory_order_relaxed);
}

void osd_set_exit_request_listener(std::function<void ()> listener)
{
	std::lock_guard const guard(s_listener_lock);
	s_exit_listener = std::move(listener);
}
