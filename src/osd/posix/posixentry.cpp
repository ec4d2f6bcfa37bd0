// Termination signals as console events, on POSIX.

#include "osdentry.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace {

std::atomic<running_machine *> s_current_machine(nullptr);
std::atomic<bool> s_exit_requested(false);

void write_text(char const *text)
{
	std::size_t length = std::strlen(text);
	while (length)
	{
		ssize_t const done = ::write(STDERR_FILENO, text, length);
		if (done <= 0)
			return;
		text += done;
		length -= std::size_t(done);
	}
}

void console_signals(sigset_t &set)
{
	sigemptyset(&set);
	sigaddset(&set, SIGINT);
	sigaddset(&set, SIGQUIT);
	sigaddset(&set, SIGHUP);
	sigaddset(&set, SIGTERM);
}

unsigned event_for_signal(int sig)
{
	switch (sig)
	{
	case SIGINT: return 0;
	case SIGQUIT: return 1;
	case SIGHUP: return 2;
	default: return 6;
	}
}

// A running machine takes an exit request at its next frame.  One that
// never gets there (its saved times wedged, or stuck in a device) would
// leave the request hanging and the user without a way to stop it short of
// killing it: a request still not taken after a few seconds ends the
// process.  A machine that ended meanwhile leaves nothing to wait for.
void wait_for_exit_request_taken()
{
	constexpr int STEP_MS = 10;
	constexpr int LIMIT_MS = 5000;
	for (int waited = 0; waited < LIMIT_MS; waited += STEP_MS)
	{
		if (!s_exit_requested.load() || !s_current_machine.load())
			return;
		::usleep(STEP_MS * 1000);
	}
	if (s_exit_requested.load() && s_current_machine.load())
	{
		write_text("The running machine did not take the exit request, exiting\n");
		::_exit(3);
	}
}

} // anonymous namespace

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

	if (s_current_machine.load() && (event > 1))
	{
		// the machine is only touched by its own thread: it picks the
		// request up at its next frame
		write_text(", exit requested\n");
		s_exit_requested.store(true);
	}
	else
	{
		write_text(", exiting\n");
		::_exit(3);
	}
	return true;
}

void osd_install_console_handler()
{
	std::signal(SIGPIPE, SIG_IGN);

	sigset_t set;
	console_signals(set);
	::pthread_sigmask(SIG_BLOCK, &set, nullptr);

	std::thread([] ()
	{
		sigset_t wanted;
		console_signals(wanted);
		for (;;)
		{
			int sig = 0;
			if (::sigwait(&wanted, &sig) != 0)
				continue;
			console_ctrl_handler(event_for_signal(sig));
			wait_for_exit_request_taken();
		}
	}).detach();
}

void osd_set_current_machine(running_machine *machine)
{
	s_current_machine.store(machine);
}

running_machine *osd_current_machine()
{
	return s_current_machine.load();
}

bool osd_take_exit_request()
{
	return s_exit_requested.exchange(false);
}
