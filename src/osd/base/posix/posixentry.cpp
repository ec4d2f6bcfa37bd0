// Termination signals as console events, on POSIX.

#include "osdentry.h"

#include <csignal>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace {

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

} // anonymous namespace

void osd_exit_at_once(int status) noexcept
{
	::_exit(status);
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
			// the exit asked for is watched apart (osdentry.cpp), so that the
			// signals that follow (a second Ctrl+C) are handled meanwhile
			console_ctrl_handler(event_for_signal(sig));
		}
	}).detach();
}
