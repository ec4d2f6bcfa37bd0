// Ends the process when the emulation stops producing frames: a thread waits
// on an event that every frame update sets, and when a whole time-out passes
// without it, prints a line and terminates the process with status 255.
#pragma once

#include "osdcore.h"

#include <atomic>
#include <thread>

class frame_watchdog
{
public:
	// 60 seconds until set otherwise
	frame_watchdog();
	~frame_watchdog();

	frame_watchdog(frame_watchdog const &) = delete;
	frame_watchdog &operator=(frame_watchdog const &) = delete;

	// starts a fresh wait with the new time-out
	void set_timeout(int seconds);
	// a frame happened
	void reset() { m_event.set(); }

	osd_ticks_t timeout() const { return m_timeout.load(); }

private:
	void thread_main();

	std::atomic<osd_ticks_t> m_timeout;
	osd_signal m_event;
	std::atomic<int> m_do_exit;
	std::thread m_thread;
};
