// Console events on every host: what each prints, and whether it ends the
// process or asks the running machine to exit.  The host's own thread (the
// signal thread on POSIX, the console control thread on Windows) calls the
// handler; the machine is only ever touched by its own thread, which takes
// the request through an atomic flag between its timeslices.  One watcher
// thread bounds the exit the first request begins (osd_exit_bounds), and
// whatever ends the process at once first runs the exit actions, which
// leave the files it cuts off whole.

#include "osdentry.h"
#include "osdfile.h"
#include "osdlib.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <dlfcn.h>
#include <stdio_ext.h>
#endif

namespace {

std::atomic<bool> s_machine_running(false);
// a machine has started: a console event from then on asks for an exit,
// also between two machines and after the last one
std::atomic<bool> s_machine_started(false);
// asked by a console event, not yet taken by a machine
std::atomic<bool> s_exit_requested(false);
// since when the scripts' state closes, by the steady clock (0 when it
// does not: osd_exit_closing_scripts)
std::atomic<std::chrono::steady_clock::rep> s_scripts_closing_since(0);
// a machine took the request: the program is on its way out
std::atomic<bool> s_exit_taken(false);
// a console event asked the program to end; it stays so to the end
std::atomic<bool> s_exit_underway(false);
// the watch of an exit that ends the program has begun: the program is
// exiting, by a console event or otherwise
std::atomic<bool> s_exit_watched(false);
// console events being handled whose line is not handed to the console yet
std::atomic<int> s_event_lines_coming(0);
// the process is ending at once on the thread that began it: set before
// s_exit_underway, so that whatever gave way to the exit under way can tell
std::atomic<bool> s_ending_at_once(false);
// the exit's grace has passed: scripts still running are stopped
std::atomic<bool> s_exit_interrupting(false);
// the interrupt stopped work before it ended, or the close was given up
std::atomic<bool> s_exit_cut(false);
// an output (a recording, a movie, a printout, a log) was given up
std::atomic<bool> s_output_lost(false);
// the display went away (event 7)
std::atomic<bool> s_display_lost(false);
std::mutex s_listener_lock;
std::function<void ()> s_interrupt_listener;

// the exit actions, and the hold that keeps an exit at once from coming
// between the steps they look at; never destroyed, as a signal may still
// end the process while its static objects go
struct exit_actions
{
	osd_exit_hold_mutex lock;
	std::vector<osd_exit_action *> list;
	// while the actions run: the place in the list of the next to run (an
	// action may clear others, or set new ones, as it closes a file)
	std::size_t next = 0;
	bool running = false;
};

exit_actions &actions()
{
	static exit_actions *const kept = new exit_actions;
	return *kept;
}

// how long a console stream's wait for its reader holds the exit's bounds
// after it ended: a stream written line by line waits again at its next
// write, and the bounds must not slip through between the two
constexpr std::chrono::milliseconds CONSOLE_WAIT_LINGER{OSD_CONSOLE_READER_GIVE_UP};

// how long an exit at once waits for a hold in progress (a file being
// created or renamed, samples being appended) before it ends regardless
constexpr std::chrono::milliseconds ACTION_WAIT{250};

// how long an exit at once waits for a stream held by a blocked thread
// before it ends regardless
constexpr std::chrono::milliseconds FLUSH_WAIT{200};

// the same at the program's own end, which is in no hurry: only a stream
// held by a blocked thread meets it
constexpr std::chrono::milliseconds END_FLUSH_WAIT{1000};

// how long the end waits for the lock of a stream with output pending that
// another thread holds (a worker's write into a FIFO nobody reads, or into
// standard output on a pipe nobody reads): a thread that is merely writing
// lets it go within a moment, a blocked one never does
constexpr std::chrono::milliseconds HELD_WAIT{200};

// the console events' own lines never wait for a reader of the console
void write_text(char const *text)
{
	osd_write_error_at_once(text);
}

// the thread that ends the process at once: what it does on its way out
// (an exit action that closes a file) never gives way to its own end
std::atomic<std::thread::id> s_ending_thread{};

// The process ends at once on the calling thread, from now on: whatever
// gives way to an exit at once (osd_give_way_to_exit_at_once) gives way to
// it, and what this thread does on its way out does not.
void begin_ending_at_once() noexcept
{
	s_ending_thread.store(std::this_thread::get_id());
	s_ending_at_once.store(true);
}

#if defined(__GLIBC__)

// The C library's list of its open streams, newest first, and the lock
// that keeps a stream from leaving it (an fclose takes it before the
// stream's own lock).  The list's head is read from the library's own
// variable, found by name: a reference in the program would copy it.
extern "C" void _IO_list_lock() noexcept;
extern "C" void _IO_list_unlock() noexcept;

// where the library keeps the list's head (null when it has no such name)
std::FILE **listed_streams() noexcept
{
	static std::FILE **const head = static_cast<std::FILE **>(::dlsym(RTLD_DEFAULT, "_IO_list_all"));
	return head;
}

// Every C stream with output pending goes out, each under its own lock, so
// that what another thread writes at the moment goes out whole, write by
// write, or not at all.  A stream that only reads (a worker's read of
// standard input) has nothing pending and is left alone.  A stream that
// writes whose lock another thread holds is waited for HELD_WAIT, all of
// them at once, and then left: one held lock never costs the others.  The
// files go first, then the other streams (pipes, FIFOs, sockets), then
// standard output and error, so that a write that waits for a reader
// costs only the streams after it.  False when the list cannot be walked.
bool flush_each_stream() noexcept
{
	std::FILE **const head = listed_streams();
	if (!head)
		return false;
	std::vector<std::FILE *> taken[3];
	std::vector<std::FILE *> held;
	try
	{
		for (auto &rank : taken)
			rank.reserve(16);
		held.reserve(16);
	}
	catch (...)
	{
		return false;
	}
	auto const rank_of = [] (std::FILE *stream) -> int
	{
		if ((stream == stdout) || (stream == stderr))
			return 2;
		int const fd = ::fileno(stream);
		struct stat st;
		return ((fd >= 0) && (::fstat(fd, &st) == 0) && S_ISREG(st.st_mode)) ? 0 : 1;
	};
	auto const take = [&taken, &rank_of] (std::FILE *stream) -> bool
	{
		if (::ftrylockfile(stream) != 0)
			return false;
		if (::__fpending(stream) == 0)
		{
			::funlockfile(stream);
			return true;
		}
		try
		{
			taken[rank_of(stream)].push_back(stream);
		}
		catch (...)
		{
			::funlockfile(stream);
		}
		return true;
	};
	_IO_list_lock();
	for (std::FILE *stream = *head; stream; stream = stream->_chain)
	{
		// a held stream that reads (a worker's read of standard input) has
		// nothing to flush; one that writes may be in a write too large for
		// its buffer, which holds nothing meanwhile
		if (!take(stream) && !::__freading(stream))
		{
			try
			{
				held.push_back(stream);
			}
			catch (...)
			{
			}
		}
	}
	// A stream in the list cannot be closed while the list's lock is taken.
	// Each held one is flushed by a thread of its own, which waits for its
	// lock as any writer does (a writer in a loop lets it go between two
	// writes); one whose wait has not ended by HELD_WAIT is left, and the
	// list's lock stays taken to the process's end then, so that its
	// stream stays open for the thread that waits.  Without a thread, its
	// lock is looked at again until the wait ends.
	struct held_flushes
	{
		std::mutex lock;
		std::condition_variable done;
		std::size_t left = 0;
	};
	std::shared_ptr<held_flushes> flushes;
	try
	{
		if (!held.empty())
			flushes = std::make_shared<held_flushes>();
	}
	catch (...)
	{
	}
	if (flushes)
	{
		held.erase(std::remove_if(held.begin(), held.end(), [&flushes] (std::FILE *stream)
		{
			try
			{
				{
					std::lock_guard const guard(flushes->lock);
					++flushes->left;
				}
				std::thread([flushes, stream] ()
				{
					std::fflush(stream);
					{
						std::lock_guard const guard(flushes->lock);
						--flushes->left;
					}
					flushes->done.notify_all();
				}).detach();
				return true;
			}
			catch (...)
			{
				std::lock_guard const guard(flushes->lock);
				--flushes->left;
				return false;
			}
		}), held.end());
	}
	auto const until = std::chrono::steady_clock::now() + HELD_WAIT;
	while (!held.empty() && (std::chrono::steady_clock::now() < until))
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
		held.erase(std::remove_if(held.begin(), held.end(), take), held.end());
	}
	bool all_flushed = true;
	if (flushes)
	{
		std::unique_lock lock(flushes->lock);
		all_flushed = flushes->done.wait_until(lock, until, [&flushes] () { return flushes->left == 0; });
	}
	// the streams taken cannot be closed while their locks are taken
	if (all_flushed)
		_IO_list_unlock();
	// the oldest first; standard output before standard error, as every
	// error line does
	std::reverse(taken[0].begin(), taken[0].end());
	std::reverse(taken[1].begin(), taken[1].end());
	std::stable_partition(taken[2].begin(), taken[2].end(), [] (std::FILE *stream) { return stream == stdout; });
	for (auto const &rank : taken)
	{
		for (std::FILE *const stream : rank)
		{
			::fflush_unlocked(stream);
			::funlockfile(stream);
		}
	}
	return true;
}

#else

bool flush_each_stream() noexcept
{
	return false;
}

#endif

// the C++ standard streams write through the C library's and hold no
// bytes of their own (write_cpp_streams_through_c_streams); another buffer
// put in their place is flushed
void flush_cpp_streams() noexcept;

// What every stream holds goes out, on the calling thread: the C++
// standard streams, then every stream of the C library (standard output
// and error, the files a script opened, a worker thread's among them),
// each under its lock (flush_each_stream).  Then `end` ends the process
// with `status`.  A write that waits for a reader nobody is (a FIFO whose
// reader reads nothing) would hold the flush, and the process, for good:
// once the held streams' wait and `bound` have passed with the flush
// unfinished, a thread of its own ends the process in its place.  The
// bound is far beyond what a flush of the streams' buffers takes on a
// host whose cores are all busy: the thread that flushes is the one
// already running, not one waiting for its first turn.  Only one of the
// ways that come here ends the process, whichever comes first.
[[noreturn]] void flush_streams_then(std::chrono::milliseconds bound, void (*end)(int), int status) noexcept
{
	struct flushing
	{
		std::mutex lock;
		std::condition_variable changed;
		bool flushed = false;
		std::atomic<bool> ending{ false };
	};
	static flushing *const state = new flushing; // never destroyed: the process ends with it
	auto const end_once = [end, status] ()
	{
		if (!state->ending.exchange(true))
			end(status);
	};
	try
	{
		std::thread([bound, end_once] ()
		{
			{
				std::unique_lock lock(state->lock);
				if (state->changed.wait_for(lock, HELD_WAIT + bound, [] () { return state->flushed; }))
					return;
			}
			end_once();
		}).detach();
	}
	catch (...)
	{
		// without the watch only the console's streams, which never hold
		// the end past the exit's bounds
		osd_flush_stream(stdout);
		osd_flush_stream(stderr);
		end_once();
		for (;;)
			std::this_thread::sleep_for(std::chrono::hours(1));
	}
	flush_cpp_streams();
	if (!flush_each_stream())
		std::fflush(nullptr);
	{
		std::lock_guard const guard(state->lock);
		state->flushed = true;
	}
	state->changed.notify_all();
	end_once();
	// the watch ends the process
	for (;;)
		std::this_thread::sleep_for(std::chrono::hours(1));
}

void cut_console_then_exit_at_once(int status)
{
	// a console write still under way gives up what its reader has not
	// taken, so that the line saying what it lost can go in
	osd_console_cut_writes();
	osd_console_report_dropped(true);
	osd_exit_at_once(status);
}

[[noreturn]] void end_at_once(int status) noexcept
{
	begin_ending_at_once();
	osd_exit_action::run_all(ACTION_WAIT);
	flush_streams_then(FLUSH_WAIT, &cut_console_then_exit_at_once, status);
}

// The watch of the exit a console event asked for, or of another exit that
// ends the program (osd_watch_exit): one thread, started at the first,
// that sleeps on a condition until the next bound of osd_exit_bounds is due
// or something it looks at changed, and that ends with the program (end(),
// at the latest when the object goes at exit).  The bounds' rule is
// src/osd/README.md's "The exit".
class exit_watch
{
public:
	using clock = std::chrono::steady_clock;

	~exit_watch() { end(); }

	// the first request's moment starts the watch; later ones leave it
	void begin()
	{
		std::lock_guard const guard(m_lock);
		if (m_started || m_ended)
			return;
		m_started = true;
		m_start = clock::now();
		m_grace_from = m_start;
		s_exit_watched.store(true);
		try
		{
			m_thread = std::thread(&exit_watch::run, this);
		}
		catch (...)
		{
			// without a thread the request still stands, unbounded
			write_text("The exit request cannot be watched: no thread could be started\n");
		}
	}

	// a second Ctrl+C: the scripts still running are stopped now, not
	// after the grace, and `say` tells so before the watch goes on (its
	// line never waits for the console).  ALREADY when they have been
	// stopped already; after the program's end, nothing is left to hurry
	// (ENDED)
	enum class hurried { NOW, ENDED, ALREADY };
	template <typename Say>
	hurried hurry(Say &&say)
	{
		{
			std::lock_guard const guard(m_lock);
			if (m_ended)
				return hurried::ENDED;
			if (!m_started || m_hurried || s_exit_interrupting.load())
				return hurried::ALREADY;
			m_hurried = true;
			say();
		}
		m_changed.notify_all();
		return hurried::NOW;
	}

	// a step of the close: a machine ended, or the scripts' close began or
	// ended (the close's bound counts from the last step)
	void close_step()
	{
		{
			std::lock_guard const guard(m_lock);
			m_close_step = clock::now();
		}
		m_changed.notify_all();
	}

	// the stop callbacks begin: the grace counts from now for them, unless
	// a second Ctrl+C stopped the scripts at once
	void stop_callbacks_begin()
	{
		{
			std::lock_guard const guard(m_lock);
			if (!m_started || m_ended || m_hurried)
				return;
			m_grace_from = clock::now();
			m_grace_host_time = m_host_time;
			// a hook the interrupt left on a script takes itself off
			s_exit_interrupting.store(false);
		}
		m_changed.notify_all();
	}

	// the program ends: the watcher is done
	void end()
	{
		{
			std::lock_guard const guard(m_lock);
			m_ended = true;
		}
		m_changed.notify_all();
		if (m_thread.joinable() && (m_thread.get_id() != std::this_thread::get_id()))
			m_thread.join();
	}

	// the moment the program's end is due by the watch: the close's bound
	// when only closing holds it, else the limit; max() unwatched
	clock::time_point end_due()
	{
		std::lock_guard const guard(m_lock);
		if (!m_started || m_ended)
			return clock::time_point::max();
		clock::time_point due;
		close_due(due, false);
		return due;
	}

	// waits until the program has ended the watch
	void wait_for_end()
	{
		std::unique_lock lock(m_lock);
		m_changed.wait(lock, [this] () { return m_ended; });
	}

	// an output's write begins or ends waiting for a reader that reads
	void output_wait(bool begins) { count_stretch(begins, m_output_waiting, m_output_since, m_output_time); }

	// a console stream begins waiting for a reader that reads, for bytes
	// handed to it at `written`; false when the wait could not be listed
	// (it then holds nothing)
	bool console_wait_begin(clock::time_point written, bool finalizing) noexcept
	{
		{
			std::lock_guard const guard(m_lock);
			forget_console_waits(clock::now());
			try
			{
				m_console_waits.push_back({ written, finalizing, clock::time_point::max() });
			}
			catch (...)
			{
				return false;
			}
		}
		m_changed.notify_all();
		return true;
	}

	void console_wait_end(clock::time_point written, bool finalizing) noexcept
	{
		{
			std::lock_guard const guard(m_lock);
			// the wait holds on a moment after it ends, for the stream's next
			// write, which may wait for the reader again
			auto const found = std::find_if(m_console_waits.begin(), m_console_waits.end(),
					[written, finalizing] (console_wait const &wait)
					{ return (wait.written == written) && (wait.finalizing == finalizing) && (wait.ended == clock::time_point::max()); });
			if (found != m_console_waits.end())
				found->ended = clock::now();
		}
		m_changed.notify_all();
	}

	// the host begins or ends closing its windows and devices
	void host_close(bool begins) { count_stretch(begins, m_host_closing, m_host_since, m_host_time); }

private:
	// One of the stretches that lengthen the exit's bounds begins or ends:
	// `open` counts those under way, `since` holds when the first began, and
	// `total` gains the time they lasted once the last ends (only what falls
	// after the first request counts).
	void count_stretch(bool begins, int &open, clock::time_point &since, clock::duration &total)
	{
		{
			std::lock_guard const guard(m_lock);
			clock::time_point const now = clock::now();
			if (begins)
			{
				if (open++ == 0)
					since = now;
			}
			else if (open > 0 && --open == 0 && m_started)
				total += now - std::max(since, m_start);
		}
		m_changed.notify_all();
	}

	// when the grace ends: INTERRUPT from its start, the time the host spent
	// closing its windows and devices since then added
	clock::time_point grace_due(clock::time_point limit) const
	{
		return std::min(m_grace_from + osd_exit_bounds::INTERRUPT + (m_host_time - m_grace_host_time), limit);
	}

	// the forced exit: LIMIT, the time outputs' readers took added
	clock::time_point limit() const
	{
		return m_start + osd_exit_bounds::LIMIT + m_output_time;
	}

	// Whether a console stream still hands a reader that reads bytes that
	// hold the bound at the moment: what a script wrote while it ran (which
	// the interrupt bounds) and what anything wrote before the moment.  A
	// finalizer, which no hook stops, printing on past the bound does not
	// hold it back.  The caller holds the lock.
	bool console_holds(clock::time_point moment, bool lingering = true) const
	{
		clock::time_point const now = clock::now();
		return std::any_of(m_console_waits.begin(), m_console_waits.end(),
				[moment, now, lingering] (console_wait const &wait)
				{
					bool const holding = (wait.ended == clock::time_point::max()) || (lingering && (now < wait.ended + CONSOLE_WAIT_LINGER));
					return holding && (!wait.finalizing || (wait.written < moment));
				});
	}

	// when the first of the console's ended waits stops holding (max()
	// when none lingers).  The caller holds the lock.
	clock::time_point console_linger_ends() const
	{
		clock::time_point first = clock::time_point::max();
		for (console_wait const &wait : m_console_waits)
			if (wait.ended != clock::time_point::max())
				first = std::min(first, wait.ended + CONSOLE_WAIT_LINGER);
		return first;
	}

	// the console's ended waits that hold no more leave the list.  The
	// caller holds the lock.
	void forget_console_waits(clock::time_point now)
	{
		m_console_waits.erase(std::remove_if(m_console_waits.begin(), m_console_waits.end(),
				[now] (console_wait const &wait) { return (wait.ended != clock::time_point::max()) && (now >= wait.ended + CONSOLE_WAIT_LINGER); }),
				m_console_waits.end());
	}

	// Once only closing holds the program, what still holds it cannot be
	// stopped (a script's finalizer, which no hook reaches): its close is
	// given up at the moment this gives (true then), and the status says
	// the run was cut.  An exit no console event asked for (a timed run's
	// end) waits for the outputs a close still writes to a reader: only the
	// scripts' state closing (its finalizers) is given up there.  Else the
	// limit.  The caller holds the lock.
	bool close_due(clock::time_point &due, bool lingering = true) const
	{
		clock::time_point const limit = this->limit();
		auto const from_step = [this, limit] (clock::time_point step)
		{
			clock::time_point const at = std::max(m_start + osd_exit_bounds::CLOSING,
					step + (osd_exit_bounds::CLOSING - osd_exit_bounds::INTERRUPT));
			return std::min(at + m_host_time + m_output_time, limit);
		};
		due = limit;
		if ((m_host_closing > 0) || (m_output_waiting > 0))
			return false;
		clock::time_point at;
		if (s_exit_underway.load())
		{
			if (!s_exit_taken.load() || s_machine_running.load())
				return false;
			at = from_step(m_close_step);
		}
		else if (clock::rep const since = s_scripts_closing_since.load())
			at = from_step(clock::time_point(clock::duration(since)));
		else
			return false;
		// what the console was given before the bound still goes to a
		// reader that takes it; a loop printing on does not move the bound
		if (console_holds(at, lingering))
			return false;
		due = at;
		return true;
	}

	// The forced exit's line: what holds the run now.  The caller holds
	// the lock.
	char const *forced_line() const
	{
		return (m_host_closing > 0)
				? "The windows did not finish closing after the exit request, exiting\n"
				: !s_machine_running.load() // the machine ended: only the program's close holds it
				? "The program did not finish closing after the exit request, exiting\n"
				: s_exit_taken.load()
				? "The running machine did not end after the exit request, exiting\n"
				: "The running machine did not take the exit request, exiting\n";
	}

	void run()
	{
		std::unique_lock lock(m_lock);
		for (;;)
		{
			if (m_ended)
				return;
			clock::time_point now = clock::now();
			clock::time_point const limit = this->limit();

			// until the grace ends (or a second Ctrl+C), what runs may end
			// by itself; a host still closing holds the grace, up to the
			// forced exit, which interrupts what runs before it ends them
			if (!s_exit_interrupting.load()
					&& (m_hurried || (now >= limit) || ((m_host_closing == 0) && (now >= grace_due(limit)))))
			{
				s_exit_interrupting.store(true);
				lock.unlock();
				{
					std::lock_guard const guard(s_listener_lock);
					if (s_interrupt_listener)
						s_interrupt_listener();
				}
				lock.lock();
				continue;
			}

			clock::time_point due;
			bool const closing = close_due(due);
			now = clock::now();
			// (once the forced exit's cut has begun, the end is the forced
			// exit's: what the cut let go may end the machine meanwhile)
			if (closing && (now >= due) && !m_console_cut)
			{
				// an output already given up says so whatever the exit, as at
				// a clean end.  The lock is let go first: a console stream
				// that writes the line ends its wait for the reader under it
				lock.unlock();
				write_text("The program did not finish closing after the exit request, exiting\n");
				end_at_once(s_output_lost.load() ? osd_exit_bounds::LOST_OUTPUT_STATUS : osd_exit_bounds::CUT_STATUS);
			}
			// The forced exit is the outer bound.  An output's reader that
			// reads holds even it (the write gives up one that stops); the
			// console holds it only for the bytes it was handed before the
			// bound that the program itself still holds (vorn.exe's relay):
			// at the bound, what a console write has not handed over yet,
			// and whatever is written from then on, is cut
			if ((now >= limit) && (m_output_waiting == 0) && !m_console_cut)
			{
				m_console_cut = true;
				// the line says what held the run at the bound: what the
				// cut lets go may end the machine while the console's
				// relay still hands over what it was given
				m_forced_line = forced_line();
				// from the bound on the process ends at once: what the cut
				// lets go on the machine's thread (a script's write that
				// returns, the machine's end after it) makes nothing more
				begin_ending_at_once();
				lock.unlock();
				m_console_keeps = osd_console_cut_writes();
				lock.lock();
				continue;
			}
			if ((now >= limit) && (m_output_waiting == 0) && !(m_console_keeps && console_holds(clock::time_point::max())))
			{
				char const *const line = m_forced_line ? m_forced_line : forced_line();
				lock.unlock();
				write_text(line);
				end_at_once(osd_exit_bounds::FORCED_STATUS);
			}
			// any change (the grace's new start, the machine's end, the
			// host's close, the program's end) wakes the watch to look again
			clock::time_point wake = due;
			if (!s_exit_interrupting.load() && (m_host_closing == 0))
				wake = std::min(wake, grace_due(limit));
			if (clock::time_point const lingered = console_linger_ends(); lingered > now)
				wake = std::min(wake, lingered);
			else if (lingered != clock::time_point::max())
			{
				forget_console_waits(now);
				continue;
			}
			if (((m_output_waiting > 0) || (m_console_keeps && console_holds(clock::time_point::max(), false))) && (wake <= now))
				m_changed.wait(lock); // until the output's or the console's wait ends
			else if (wake <= now)
				m_changed.wait_until(lock, console_linger_ends()); // a console's wait that ended holds on a moment
			else
				m_changed.wait_until(lock, wake);
		}
	}

	std::mutex m_lock;
	std::condition_variable m_changed;
	std::thread m_thread;
	clock::time_point m_start;
	bool m_started = false;
	bool m_hurried = false;
	bool m_ended = false;
	// the host's close of its windows and devices: how many are under way,
	// since when, and how long those after the first request took
	int m_host_closing = 0;
	clock::time_point m_host_since;
	clock::duration m_host_time{};
	// the outputs' writes waiting for readers that read: how many, since
	// when, and how long those after the first request took
	int m_output_waiting = 0;
	clock::time_point m_output_since;
	clock::duration m_output_time{};
	// the console's waits for readers that read: when the bytes each waits
	// to hand over were written, and whether a finalizer wrote them
	struct console_wait
	{
		clock::time_point written;
		bool finalizing;
		clock::time_point ended; // max() while it waits
	};
	std::vector<console_wait> m_console_waits;
	// the forced exit's bound has cut the console's writes, and whether
	// the console still held bytes handed to it before the bound
	bool m_console_cut = false;
	bool m_console_keeps = false;
	// the forced exit's line as the bound found the run (null before it)
	char const *m_forced_line = nullptr;
	// the last step of the close (the epoch while none came)
	clock::time_point m_close_step;
	// since when the grace counts (the first request, or the stop
	// callbacks' start), and the host's closing time by then
	clock::time_point m_grace_from;
	clock::duration m_grace_host_time{};
};

exit_watch s_watch;

// the program's own start ran (osd_start_program): its end bounds an exit
std::atomic<bool> s_program_started{false};

// A C++ standard stream's buffer that hands every byte to the C library's
// stream of the same name as it is at the moment of the write.  The C++
// library binds its streams to the C streams the process began with; the
// console's streams replace those (osd_console_streams_give_way), so that a
// document written to std::cout (-listxml) goes the way of every other
// write to standard output: in small pieces to a pipe, giving way to an
// exit, flushed at the program's end.  It holds no bytes itself.
class c_stream_buffer final : public std::streambuf
{
public:
	using stream_getter = std::FILE *(*)();

	explicit c_stream_buffer(stream_getter stream) : m_stream(stream) { }

protected:
	int_type overflow(int_type c) override
	{
		if (traits_type::eq_int_type(c, traits_type::eof()))
			return traits_type::not_eof(c);
		return (std::fputc(traits_type::to_char_type(c), m_stream()) == EOF) ? traits_type::eof() : c;
	}

	std::streamsize xsputn(char const *text, std::streamsize size) override
	{
		return std::streamsize(std::fwrite(text, 1, std::size_t(size), m_stream()));
	}

	int sync() override
	{
		return (std::fflush(m_stream()) == 0) ? 0 : -1;
	}

private:
	stream_getter const m_stream;
};

// the C++ standard streams' buffers that write through the C streams
// (null before osd_start_program)
std::atomic<std::streambuf *> s_cpp_output_buffer{ nullptr };
std::atomic<std::streambuf *> s_cpp_error_buffer{ nullptr };

void write_cpp_streams_through_c_streams()
{
	// never destroyed: a stream may be written to until the process ends
	static c_stream_buffer *const output = new c_stream_buffer([] () { return stdout; });
	static c_stream_buffer *const error = new c_stream_buffer([] () { return stderr; });
	s_cpp_output_buffer.store(output);
	s_cpp_error_buffer.store(error);
	std::cout.flush();
	std::cerr.flush();
	std::clog.flush();
	std::cout.rdbuf(output);
	std::cerr.rdbuf(error);
	std::clog.rdbuf(error);
}

void flush_cpp_streams() noexcept
{
	// a buffer of ours flushes the C stream it writes through, which
	// flush_each_stream does under its bound
	try
	{
		if (std::cout.rdbuf() != s_cpp_output_buffer.load())
			std::cout.flush();
		if (std::cerr.rdbuf() != s_cpp_error_buffer.load())
			std::cerr.flush();
		if (std::clog.rdbuf() != s_cpp_error_buffer.load())
			std::clog.flush();
	}
	catch (...)
	{
	}
}

} // anonymous namespace

void osd_start_program(std::vector<std::string> &args)
{
	s_program_started.store(true);
	if (args.empty())
		args.emplace_back("vorn");

	// pipes get what is written in small pieces, not at exit, and a reader
	// that takes nothing holds the program only until it is asked to end
	bool const output_terminal = osd_stream_is_terminal(stdout);
	bool const error_terminal = osd_stream_is_terminal(stderr);
	osd_note_standard_output();
	osd_console_streams_give_way();
	if (!output_terminal)
		std::setvbuf(stdout, nullptr, _IOFBF, 64);
	if (!error_terminal)
		std::setvbuf(stderr, nullptr, _IOFBF, 64);
	write_cpp_streams_through_c_streams();

	osd_install_console_handler();
}

void osd_exit_completing_files(int status) noexcept
{
	end_at_once(((status == 0) && s_output_lost.load()) ? osd_exit_bounds::LOST_OUTPUT_STATUS : status);
}

void osd_exit_display_lost() noexcept
{
	end_at_once(s_output_lost.load() ? osd_exit_bounds::LOST_OUTPUT_STATUS : osd_exit_bounds::DISPLAY_LOST_STATUS);
}

int osd_end_program(int result)
{
	// an exit at once under way (the forced exit's cut, which lets a
	// console write under way return) ends the process with its own status
	osd_give_way_to_exit_at_once();
	// what the streams hold goes out while the exit's watch still bounds
	// it; a worker's write that waits for a reader of standard output
	// holds it no longer than a moment (a fatal error's end has no watch)
	osd_flush_stream(stdout);
	osd_flush_stream(stderr);
	osd_console_report_dropped(false);
	s_watch.end();
	if (result != 0)
		return result;
	if (s_output_lost.load())
		return osd_exit_bounds::LOST_OUTPUT_STATUS;
	if (s_display_lost.load())
		return osd_exit_bounds::DISPLAY_LOST_STATUS;
	return s_exit_cut.load() ? osd_exit_bounds::CUT_STATUS : result;
}

bool console_ctrl_handler(unsigned event)
{
	// the event's line is on its way until the handler returns
	struct line_coming
	{
		line_coming() { s_event_lines_coming.fetch_add(1); }
		~line_coming() { s_event_lines_coming.fetch_sub(1); }
	} const coming;
	char const *caught;
	switch (event)
	{
	case 0: caught = "Caught Ctrl+C"; break;
	case 1: caught = "Caught Ctrl+break"; break;
	case 2: caught = "Caught console close"; break;
	case 5: caught = "Caught logoff"; break;
	case 6: caught = "Caught shutdown"; break;
	case 7: caught = "Lost the display"; s_display_lost.store(true); break;
	default: caught = "Caught unexpected console event"; break;
	}
	// the event's line, once what it does has begun: the line may find no
	// room on a console nobody reads, and the exit must not wait for it
	auto const say = [caught] (char const *what)
	{
		std::string line;
		try
		{
			line = std::string(caught) + what;
		}
		catch (...)
		{
			return;
		}
		write_text(line.c_str());
	};

	// Once a machine has started, an event asks for an exit; the first
	// starts the watch.  A Ctrl+C (or Ctrl+break) after it leaves what the
	// exit finishes (the files, the configuration) as it is, and only
	// hurries what holds it: the scripts are stopped at once.  One after
	// that is the way out of an exit that hangs.  Another event while the
	// exit is under way changes nothing.
	bool const interactive = (event <= 1);
	if (!s_machine_started.load() && !s_machine_running.load())
	{
		begin_ending_at_once();
		s_exit_underway.store(true);
		say(", exiting\n");
		end_at_once((event == 7) ? osd_exit_bounds::DISPLAY_LOST_STATUS : osd_exit_bounds::FORCED_STATUS);
	}
	if (!s_exit_underway.exchange(true))
	{
		// after the machine ended nothing is left to take the request but
		// the next machine, if one comes: the program is closing
		if (!s_machine_running.load())
			s_exit_taken.store(true);
		s_exit_requested.store(true);
		s_watch.begin();
		say(", exit requested\n");
		return true;
	}
	if (!interactive)
	{
		say(", exit under way\n");
		return true;
	}
	switch (s_watch.hurry([&say] () { say(", scripts stopped\n"); }))
	{
	case exit_watch::hurried::NOW:
		break;
	case exit_watch::hurried::ENDED:
		say(", exit under way\n");
		break;
	case exit_watch::hurried::ALREADY:
		say(", exiting\n");
		end_at_once(osd_exit_bounds::FORCED_STATUS);
	}
	return true;
}

void osd_set_machine_running(bool running)
{
	if (running)
		s_machine_started.store(true);
	s_machine_running.store(running);
	if (!running)
		s_watch.close_step();
}

bool osd_machine_running()
{
	return s_machine_running.load();
}

bool osd_take_exit_request()
{
	if (!s_exit_requested.exchange(false))
		return false;
	s_exit_taken.store(true);
	return true;
}

bool osd_exit_requested()
{
	return s_exit_requested.load(std::memory_order_relaxed);
}

bool osd_exit_underway()
{
	return s_exit_underway.load();
}

bool osd_exit_watched()
{
	return s_exit_watched.load();
}

std::chrono::steady_clock::time_point osd_exit_end_due()
{
	return s_watch.end_due();
}

void osd_exit_stop_callbacks_begin()
{
	// the line of a console event being handled goes before what the stop
	// callbacks print: it is handed to the console within a moment
	auto const deadline = std::chrono::steady_clock::now() + OSD_CONSOLE_LINE_END_WAIT;
	while ((s_event_lines_coming.load() > 0) && (std::chrono::steady_clock::now() < deadline))
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	s_watch.stop_callbacks_begin();
}

void osd_exit_closing_scripts(bool closing)
{
	if (closing)
		osd_console_scripts_closing();
	s_scripts_closing_since.store(closing ? std::max<std::chrono::steady_clock::rep>(1, std::chrono::steady_clock::now().time_since_epoch().count()) : 0);
	s_watch.close_step();
}

void osd_watch_exit()
{
	// a front end run inside another program (a test's) has no program
	// end to bound: the watch would outlive its run
	if (!s_program_started.load())
		return;
	// the machine has taken it: its end makes the closing bound apply
	s_exit_taken.store(true);
	s_watch.begin();
}

void osd_give_way_to_exit_at_once()
{
	if (!s_ending_at_once.load() || (s_ending_thread.load() == std::this_thread::get_id()))
		return;
	// the ending thread runs the exit actions and flushes the streams
	// within its bounds, and ends the process: nothing here holds what it
	// takes
	for (;;)
		std::this_thread::sleep_for(std::chrono::hours(1));
}

bool osd_exit_interrupting()
{
	return s_exit_interrupting.load(std::memory_order_relaxed);
}

void osd_set_exit_interrupt_listener(std::function<void ()> listener)
{
	std::lock_guard const guard(s_listener_lock);
	s_interrupt_listener = std::move(listener);
}

void osd_exit_cut_work()
{
	s_exit_cut.store(true, std::memory_order_relaxed);
}

osd_exit_output_wait::osd_exit_output_wait()
{
	s_watch.output_wait(true);
}

osd_exit_output_wait::~osd_exit_output_wait()
{
	s_watch.output_wait(false);
}

osd_exit_console_wait::osd_exit_console_wait(std::chrono::steady_clock::time_point written, bool finalizing) noexcept
	: m_written(written)
	, m_finalizing(finalizing)
	, m_listed(s_watch.console_wait_begin(written, finalizing))
{
}

osd_exit_console_wait::~osd_exit_console_wait()
{
	if (m_listed)
		s_watch.console_wait_end(m_written, m_finalizing);
}

bool osd_exit_written_by_finalizer(std::chrono::steady_clock::time_point written) noexcept
{
	std::chrono::steady_clock::rep const closing = s_scripts_closing_since.load();
	return (closing != 0) && (written >= std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(closing)));
}

osd_host_closing::osd_host_closing()
{
	s_watch.host_close(true);
}

osd_host_closing::~osd_host_closing()
{
	s_watch.host_close(false);
}

void osd_output_given_up()
{
	s_output_lost.store(true, std::memory_order_relaxed);
}

void osd_exit_action::set(std::function<void ()> action)
{
	exit_actions &all = actions();
	std::lock_guard const guard(all.lock);
	m_action = std::move(action);
	if (!m_listed)
		all.list.push_back(this);
	m_listed = true;
}

void osd_exit_action::clear()
{
	exit_actions &all = actions();
	std::lock_guard const guard(all.lock);
	if (m_listed)
	{
		auto const found = std::find(all.list.begin(), all.list.end(), this);
		// one cleared before the place the run has reached moves it back
		if (all.running && (std::size_t(found - all.list.begin()) < all.next))
			--all.next;
		all.list.erase(found);
	}
	m_listed = false;
	m_action = nullptr;
}

void osd_exit_action::remove_file(std::string path)
{
	set([path = std::move(path)] () { osd_delete_file(path); });
}

osd_exit_action::hold_lock osd_exit_action::hold()
{
	// Every step of a file made beside another or taking its name (the
	// configuration, NVRAM, a state, an output replacing a file) is held:
	// one that would begin once an exit at once has begun gives way to it
	// here, so that nothing more is made then.  A hold within one this
	// thread has under way goes on: the step it is part of ends first, and
	// the exit's actions then clean up after it.
	exit_actions &all = actions();
	if (!all.lock.held_here())
		osd_give_way_to_exit_at_once();
	return hold_lock(all.lock);
}

void osd_exit_action::run_all(std::chrono::milliseconds wait) noexcept
{
	// the lock stays taken to the process's end: no hold begins after the
	// actions ran
	exit_actions &all = actions();
	if (!all.lock.try_lock_for(wait))
		return;
	// An action may clear others as it runs (an AVI's completion closes its
	// file, whose rename to the name it replaces is then done and cleared),
	// or its own: each runs from a copy, and the place in the list follows
	// what is cleared before it, so that every action still listed runs
	all.running = true;
	for (all.next = 0; all.next < all.list.size(); )
	{
		osd_exit_action *const action = all.list[all.next++];
		try
		{
			if (action->m_action)
			{
				std::function<void ()> const run = action->m_action;
				run();
			}
		}
		catch (...)
		{
		}
	}
	all.running = false;
}

void osd_wait_for_program_end()
{
	s_watch.wait_for_end();
}

void osd_exit_hold_mutex::lock()
{
	m_lock.lock();
	taken();
}

bool osd_exit_hold_mutex::try_lock()
{
	if (!m_lock.try_lock())
		return false;
	taken();
	return true;
}

bool osd_exit_hold_mutex::try_lock_for(std::chrono::milliseconds wait)
{
	if (!m_lock.try_lock_for(wait))
		return false;
	taken();
	return true;
}

void osd_exit_hold_mutex::unlock()
{
	if (--m_depth == 0)
		m_owner.store(std::thread::id());
	m_lock.unlock();
}

bool osd_exit_hold_mutex::held_here() const noexcept
{
	// only the owner stores its own id, so no other thread sees it
	return m_owner.load() == std::this_thread::get_id();
}

void osd_exit_hold_mutex::taken() noexcept
{
	if (m_depth++ == 0)
		m_owner.store(std::this_thread::get_id());
}

void osd_end_process(int status) noexcept
{
	// Every stream is flushed, as the C library's exit flushed them.  The
	// libraries' exit handlers are left out: the GL driver's joins its
	// shader cache's writer threads, which run at the lowest scheduling
	// priority, and a host whose cores are all busy leaves them waiting
	// seconds for a turn; the process's end takes them as they are (the
	// cache only misses what they had not written).  The program's own
	// handlers (the terminal's mode put back) are registered for this end
	// too (at_quick_exit).
#if defined(_WIN32)
	// (the Windows C library has no quick exit; vorn.exe returns from its
	// entry instead, winmain.cpp, and the C library's exit flushes there)
	flush_streams_then(END_FLUSH_WAIT, [] (int code) { std::exit(code); }, status);
#else
	flush_streams_then(END_FLUSH_WAIT, [] (int code) { std::quick_exit(code); }, status);
#endif
}

bool osd_flush_stream(std::FILE *stream) noexcept
{
	if (!stream)
		return true;
#if defined(_WIN32)
	return std::fflush(stream) == 0;
#else
	if (::ftrylockfile(stream) == 0)
	{
		bool const flushed = std::fflush(stream) == 0;
		::funlockfile(stream);
		return flushed;
	}
	// held by another thread: a thread of its own waits for the lock as any
	// writer does (a writer in a loop lets it go between two writes), for
	// HELD_WAIT; one still waiting then flushes when it gets the lock
	struct waiting
	{
		std::mutex lock;
		std::condition_variable changed;
		bool done = false;
		bool flushed = false;
	};
	try
	{
		auto const wait = std::make_shared<waiting>();
		std::thread([wait, stream] ()
		{
			bool const flushed = std::fflush(stream) == 0;
			{
				std::lock_guard const guard(wait->lock);
				wait->done = true;
				wait->flushed = flushed;
			}
			wait->changed.notify_all();
		}).detach();
		std::unique_lock lock(wait->lock);
		return wait->changed.wait_for(lock, HELD_WAIT, [&wait] () { return wait->done; }) && wait->flushed;
	}
	catch (...)
	{
	}
	// without a thread the lock is looked at again until the wait ends
	auto const until = std::chrono::steady_clock::now() + HELD_WAIT;
	while (::ftrylockfile(stream) != 0)
	{
		if (std::chrono::steady_clock::now() >= until)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	bool const flushed = std::fflush(stream) == 0;
	::funlockfile(stream);
	return flushed;
#endif
}
