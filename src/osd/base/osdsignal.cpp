// Waitable events.

#include "osdcore.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// The event is a flag guarded by a mutex: set raises it and wakes waiters, and wait returns at
// once if it is already up, so a set made before the wait still counts.
struct osd_signal::impl
{
	std::mutex mutex;
	std::condition_variable cond;
	bool signalled = false;
};

osd_signal::osd_signal(bool manual_reset, bool initial) noexcept
	: m_impl(new impl)
	, m_autoreset(!manual_reset)
{
	m_impl->signalled = initial;
}

osd_signal::~osd_signal()
{
	delete m_impl;
}

bool osd_signal::set() noexcept
{
	std::lock_guard<std::mutex> lock(m_impl->mutex);
	if (m_impl->signalled)
		return false;
	m_impl->signalled = true;
	// One waiter takes an auto-reset event, so waking more gains nothing; a manual one stays up
	// for all.
	if (m_autoreset)
		m_impl->cond.notify_one();
	else
		m_impl->cond.notify_all();
	return true;
}

void osd_signal::reset() noexcept
{
	std::lock_guard<std::mutex> lock(m_impl->mutex);
	m_impl->signalled = false;
}

bool osd_signal::wait(osd_ticks_t timeout) noexcept
{
	if (timeout == INFINITE_WAIT)
		timeout = osd_ticks_per_second() * 10000;

	std::unique_lock<std::mutex> lock(m_impl->mutex);
	if (!m_impl->signalled)
	{
		// A zero timeout just polls the flag.
		if (timeout <= 0)
			return false;
		// the flag is tested again after every wake-up, so that a spurious
		// wake-up never counts as the event
		auto const ms = std::chrono::milliseconds(timeout * 1000 / osd_ticks_per_second());
		if (!m_impl->cond.wait_for(lock, ms, [this] () { return m_impl->signalled; }))
			return false;
	}
	// Cleared under the same lock that saw it raised, so one set releases a single waiter.
	if (m_autoreset)
		m_impl->signalled = false;
	return true;
}
