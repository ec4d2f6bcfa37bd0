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
// a console event asked the program to end, and it has not yet (no other
// machine has started since)
std::atomic<bool> s_exit_underway(false);
std::mutex s_listener_lock;
std::function<void ()> s_exit_listener;

void write_text(char const *text)
{
	std::fputs(text, stderr);
	std::fflush(stderr);
}

// sets the request and tells the listener
void request_exit()
{
	s_exit_requested.store(true);
	std::lock_guard const guard(s_listener_lock);
	if (s_exit_listener)
		s_exit_listener();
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
		s_exit_underway.store(true);
		request_exit();
	}
	else
	{
		write_text(", exiting\n");
		osd_exit_at_once(3);
	}
	return true;
}

// A running machine takes an exit request between its timeslices, and the
// program ends once the machine has ended.  Neither may come: the machine
// may never get that far (its saved times wedged, stuck in a device), and
// what runs on the way out may loop (a script's stop callback, a finalizer
// while the script state closes).  So an exit request is watched until the
// program has ended or started another machine (a system started from the
// placeholder returns to it):
// - three quarters of a second after the event the request is made again,
//   for what runs on the way out: a script still looping there is stopped
//   as the first request stops one in the frames;
// - a second after the event, a program whose machine has ended in order is
//   only closing, and what still holds it cannot be stopped (a script's
//   finalizer, which no hook reaches): it ends with the status of an
//   orderly exit;
// - five seconds after the event the process ends with status 3.
void osd_watch_exit_request()
{
	using clock = std::chrono::steady_clock;
	constexpr auto STEP = std::chrono::milliseconds(10);
	constexpr auto AGAIN = std::chrono::milliseconds(750);
	constexpr auto CLOSING = std::chrono::milliseconds(1000);
	constexpr auto LIMIT = std::chrono::milliseconds(5000);
	clock::time_point const start = clock::now();
	bool asked_again = false;
	bool taken = false;
	while (s_exit_underway.load())
	{
		auto const waited = clock::now() - start;
		taken = taken || !s_exit_requested.load();
		if ((waited >= AGAIN) && !asked_again)
		{
			asked_again = true;
			request_exit();
		}
		if ((waited >= CLOSING) && !s_machine_running.load())
		{
			write_text("The program did not finish closing after the exit request, exiting\n");
			std::fflush(nullptr);
			osd_exit_at_once(0);
		}
		if (waited >= LIMIT)
		{
			write_text(taken
					? "The running machine did not end after the exit request, exiting\n"
					: "The running machine did not take the exit request, exiting\n");
			osd_exit_at_once(3);
		}
		std::this_thread::sleep_for(STEP);
	}
}

void osd_set_machine_running(bool running)
{
	// a request made for an earlier machine is not this one's
	if (running)
	{
		s_exit_underway.store(false);
		s_exit_requested.store(false);
	}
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
