// The frame watchdog.

#include "watchdog.h"

#include <cstdio>

// One thread waits on an event that frames, a new time-out and the destructor all set; the exit
// flag alone tells it to leave.
frame_watchdog::frame_watchdog()
	: m_timeout(osd_ticks_per_second() * 60)
	, m_event(true, false)
	, m_do_exit(0)
{
	m_thread = std::thread([this] () { thread_main(); });
}

frame_watchdog::~frame_watchdog()
{
	// Raised before the event: a thread woken first could read 0 and wait again, holding up the
	// join.
	m_do_exit.exchange(1);
	m_event.set();
	m_thread.join();
}

void frame_watchdog::set_timeout(int seconds)
{
	m_timeout = osd_ticks_t(seconds) * osd_ticks_per_second();
	m_event.set();
}

void frame_watchdog::thread_main()
{
	for (;;)
	{
		if (m_event.wait(m_timeout.load()))
		{
			if (m_do_exit.load())
				return;
			m_event.reset();
			continue;
		}

		// a whole time-out without a frame
		std::fflush(stdout);
		std::fputs("Terminating due to watchdog timeout\n", stderr);
		std::fflush(stderr);
		osd_terminate_process();
	}
}
