// Standard output and error on POSIX.  Their descriptors block, and the
// termination signals are taken by a thread of their own, so a write to a
// pipe nobody reads, or to a terminal that takes nothing (output stopped
// with Ctrl+S, a frozen remote session), would hold the writing thread for
// good and no signal could end it.  Each stream on a pipe, a FIFO, a socket
// or a terminal is replaced by one that writes through a non-blocking way
// to the same file: a write that has room costs one host call, and only one
// that would block waits, for as long as the reader takes until an exit is
// under way, and from then on for as long as the reader goes on taking
// bytes.  The descriptor's own flags are shared with every process that
// holds it (the shell, the other programs of a pipeline), so they are left
// as they are: a pipe or terminal is opened again, non-blocking, through
// /proc/self/fd, and a socket is written with MSG_DONTWAIT.  A stream on a
// file is replaced too, written as it is, so that every write to the
// console's files goes through one place that knows where their lines end:
// the console events' lines go between two lines, never inside one.

#include "osdentry.h"
#include "osdlib.h"
#include "posix/posixfile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using clock = std::chrono::steady_clock;

enum class kind { PIPE, SOCKET, TERMINAL, FILE };

// One file the console writes to, shared by both streams when they write to
// the same one (2>&1, one terminal): its writers take turns a piece at a
// time, and it knows whether its last byte ended a line.
struct console_sink
{
	std::mutex lock;
	bool at_line_start = true;            // under lock
	std::atomic<bool> given_up{ false };  // its reader took nothing while the program exited
	std::atomic<std::uint64_t> dropped{ 0 };
	std::atomic<std::uint64_t> taken_exiting{ 0 }; // what its reader took once an exit was under way
};

// How one of the two streams reaches its file.
struct console_target
{
	console_target(int descriptor, char const *stream_name) noexcept : fd(descriptor), name(stream_name) { }

	int const fd;        // the process's descriptor (1 or 2)
	char const *const name;
	int quick = -1;      // a non-blocking descriptor of the same file, or -1
	bool socket = false; // written with MSG_DONTWAIT on fd
	bool replaced = false;
	kind what = kind::FILE;
	dev_t device = 0;
	ino_t inode = 0;
	console_sink own;
	console_sink *sink = &own;
};

// never destroyed: the C library flushes the streams at exit after the
// static objects have gone
console_target &s_output = *new console_target(STDOUT_FILENO, "standard output");
console_target &s_error = *new console_target(STDERR_FILENO, "standard error");
// where standard output's stream writes: its own file, or standard error's
// once standard output has become one of the program's outputs
std::atomic<console_target *> s_output_goes(&s_output);

// the console events' lines not written yet: they go to standard error's
// file at its next line end
std::mutex &s_pending_lock = *new std::mutex;
std::string &s_pending = *new std::string;
std::atomic<bool> s_has_pending(false);

// the exit's outer bound has come (osd_console_cut_writes): a stream's
// write takes what its file has room for at once and drops the rest
std::atomic<bool> s_cut(false);

// how often a write that waits for room before an exit looks at the cut
constexpr std::chrono::milliseconds CUT_LOOK{ 100 };

// how much sooner than the exit's end the line for a reader given up stops
// waiting for room: the program's own end after it
constexpr std::chrono::milliseconds END_MARGIN{ 100 };

kind kind_of(int fd, struct stat &st) noexcept
{
	if (::fstat(fd, &st) != 0)
		return kind::FILE;
	if (S_ISFIFO(st.st_mode))
		return kind::PIPE;
	if (S_ISSOCK(st.st_mode))
		return kind::SOCKET;
	if (S_ISCHR(st.st_mode) && ::isatty(fd))
		return kind::TERMINAL;
	return kind::FILE;
}

bool has_room_now(int fd) noexcept
{
	pollfd pfd{ fd, POLLOUT, 0 };
	int ready;
	do
		ready = ::poll(&pfd, 1, 0);
	while (ready < 0 && errno == EINTR);
	return ready > 0;
}

// One write that never blocks: the bytes taken, 0 when there is no room
// now, -1 when the file takes nothing more (a reader that closed its end).
ssize_t write_now(console_target const &target, char const *text, std::size_t size) noexcept
{
	for (;;)
	{
		ssize_t done;
		if (target.socket)
			done = ::send(target.fd, text, size, MSG_DONTWAIT | MSG_NOSIGNAL);
		else if (target.quick >= 0)
			done = ::write(target.quick, text, size);
		else if (target.what == kind::FILE)
			done = ::write(target.fd, text, size); // a file's write never waits for a reader
		else if (has_room_now(target.fd))
			done = ::write(target.fd, text, std::min<std::size_t>(size, PIPE_BUF)); // a pipe with room takes this much at once
		else
			return 0;
		if ((done == 0) && (target.what == kind::FILE))
			return -1; // a file that takes nothing takes nothing more
		if (done >= 0)
			return done;
		if (errno == EAGAIN || errno == EWOULDBLOCK)
			return 0;
		if (errno != EINTR)
			return -1;
	}
}

// Writes every byte the file takes.  A write that finds no room waits for
// room: as long as the reader takes until an exit that ends the program is
// under way (unless `patient` is false), and from then on for as long as
// the reader goes on taking bytes; a reader that took nothing for OSD_CONSOLE_READER_GIVE_UP
// is given up, and what it did not take, and everything written to its
// file after, is dropped and counted.  Once the exit's outer bound has
// come, a stream's write (`patient`) waits no more: what finds no room is
// dropped and counted.  The caller holds the sink's lock.
void write_span(console_target const &target, char const *text, std::size_t size, bool patient) noexcept
{
	console_sink &sink = *target.sink;
	if (sink.given_up.load(std::memory_order_relaxed))
	{
		sink.dropped.fetch_add(size, std::memory_order_relaxed);
		return;
	}
	clock::time_point idle_since = clock::time_point::min();
	long queued = -1;
	bool room_said = false;
	// a stream's wait for a reader that reads holds the close's bound for
	// what was written before it; giving up the reader ends it.  Not for
	// the events' lines, which the exit's watch writes itself.
	clock::time_point const handed = clock::now();
	std::optional<osd_exit_console_wait> reading;
	std::size_t done = 0;
	while (done < size)
	{
		ssize_t const written = write_now(target, text + done, size - done);
		if (written > 0)
		{
			done += std::size_t(written);
			sink.at_line_start = (text[done - 1] == '\n');
			if (osd_exit_underway())
				sink.taken_exiting.fetch_add(std::uint64_t(written), std::memory_order_relaxed);
			idle_since = clock::time_point::min();
			room_said = false;
			continue;
		}
		if (written < 0)
			return; // a reader that closed its end takes nothing more: nobody is left to tell

		// no room now
		if (patient && s_cut.load())
		{
			sink.dropped.fetch_add(size - done, std::memory_order_relaxed);
			return;
		}
		if (patient && !osd_exit_watched())
		{
			// a terminal that says it has room while another writer holds
			// it is tried again a moment later
			if (room_said)
				::poll(nullptr, 0, 1);
			room_said = osd_posix::wait_for_room(target.fd, clock::now() + CUT_LOOK) == osd_posix::room_wait::READY;
			continue;
		}

		// the reader's progress is what it took: a pipe with a page partly
		// read may still have no room for the next piece
		long const now_queued = osd_posix::unread_bytes(target.fd);
		auto const now = clock::now();
		if ((idle_since == clock::time_point::min()) || ((now_queued >= 0) && (now_queued < queued)))
			idle_since = now;
		queued = now_queued;
		if (now - idle_since >= OSD_CONSOLE_READER_GIVE_UP)
		{
			sink.given_up.store(true);
			sink.dropped.fetch_add(size - done, std::memory_order_relaxed);
			return;
		}
		if (patient && !reading)
			reading.emplace(handed, osd_exit_written_by_finalizer(handed));
		pollfd pfd{ target.fd, POLLOUT, 0 };
		::poll(&pfd, 1, 5);
	}
}

// Writes the console events' lines that wait, with a line end of their own
// before them when the file is inside a line.  The caller holds standard
// error's sink's lock.
void write_pending(bool break_line) noexcept
{
	std::string lines;
	{
		std::lock_guard const guard(s_pending_lock);
		lines.swap(s_pending);
		s_has_pending.store(false);
	}
	if (lines.empty())
		return;
	if (break_line && !s_error.sink->at_line_start)
		write_span(s_error, "\n", 1, false);
	write_span(s_error, lines.data(), lines.size(), false);
}

// What one of the streams writes: at once, or, while a console event's
// line waits for this file, a line at a time, so that the event's line goes
// in at the first line end.  The caller holds the sink's lock.
void write_lines(console_target const &target, char const *text, std::size_t size) noexcept
{
	bool const takes_events = (target.sink == s_error.sink);
	std::size_t done = 0;
	while (done < size)
	{
		bool const waiting = takes_events && s_has_pending.load();
		if (waiting && target.sink->at_line_start)
			write_pending(false);
		std::size_t piece = size - done;
		if (waiting)
		{
			char const *const end = static_cast<char const *>(std::memchr(text + done, '\n', size - done));
			if (end)
				piece = std::size_t(end - (text + done)) + 1;
		}
		write_span(target, text + done, piece, true);
		done += piece;
	}
	if (takes_events && s_has_pending.load() && target.sink->at_line_start)
		write_pending(false);
}

ssize_t write_console(void *cookie, char const *text, std::size_t size)
{
	console_target const *const target = (cookie == &s_output) ? s_output_goes.load() : static_cast<console_target *>(cookie);
	std::lock_guard const guard(target->sink->lock);
	write_lines(*target, text, size);
	return ssize_t(size);
}

// the descriptor belongs to the process, not to the stream
int keep_open(void *)
{
	return 0;
}

std::FILE *give_way(std::FILE *stream, console_target &target, int buffering) noexcept
{
	struct stat st{};
	kind const what = kind_of(target.fd, st);
	target.what = what;
	target.device = st.st_dev;
	target.inode = st.st_ino;
	if (what == kind::SOCKET)
	{
		target.socket = true;
	}
	else if (what != kind::FILE)
	{
		// a description of its own, whose flags nobody else shares
		std::string const path = "/proc/self/fd/" + std::to_string(target.fd);
		do
			target.quick = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
		while (target.quick < 0 && errno == EINTR);
		// without one a terminal is written as it is; a pipe is written a
		// piece at a time when the pipe has room for it
		if (target.quick < 0 && what == kind::TERMINAL)
			return stream;
	}
	cookie_io_functions_t const functions{ nullptr, &write_console, nullptr, &keep_open };
	std::FILE *const replacement = ::fopencookie(&target, "w", functions);
	if (!replacement)
	{
		// written as it is: the description of its own goes unused
		if (target.quick >= 0)
			::close(std::exchange(target.quick, -1));
		return stream;
	}
	std::setvbuf(replacement, nullptr, buffering, BUFSIZ);
	std::fflush(stream);
	target.replaced = true;
	return replacement;
}


} // anonymous namespace

void osd_console_streams_give_way() noexcept
{
	// on a terminal, standard output goes by lines and standard error at
	// once, as the C library's own streams do there
	stdout = give_way(stdout, s_output, _IOLBF);
	stderr = give_way(stderr, s_error, _IONBF);
	if (s_output.replaced && s_error.replaced && (s_output.device == s_error.device) && (s_output.inode == s_error.inode))
		s_error.sink = &s_output.own;
}

void osd_console_output_taken() noexcept
{
	if (s_output_goes.exchange(&s_error) == &s_error)
		return;
	// what writes to the descriptor itself (or through a stream of its own)
	// writes to standard error's file too
	std::fflush(stdout);
	while (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0 && errno == EINTR)
		;
}

void osd_write_error_at_once(std::string_view text) noexcept
{
	if (!s_error.replaced)
	{
		// a stream written as it is: the line goes out now, or not at all
		std::size_t done = 0;
		while ((done < text.size()) && has_room_now(STDERR_FILENO))
		{
			ssize_t const written = ::write(STDERR_FILENO, text.data() + done, std::min<std::size_t>(text.size() - done, PIPE_BUF));
			if ((written < 0) && (errno == EINTR))
				continue;
			if (written <= 0)
				return;
			done += std::size_t(written);
		}
		return;
	}

	if (text.empty() && !s_has_pending.load())
		return;
	try
	{
		std::lock_guard const guard(s_pending_lock);
		s_pending.append(text);
		s_has_pending.store(true);
	}
	catch (...)
	{
		return;
	}

	// The line goes in when the file is between two lines: now when nobody
	// writes to it, or at the first line end of the writer that holds it.
	// A line left unfinished for a while (a prompt, a writer given up) gets
	// a line end of its own first; a writer still holding the file then
	// writes the line at its next line end, or the program's end does.  The
	// thread of the console events is held no longer than
	// OSD_CONSOLE_LINE_END_WAIT.
	auto const deadline = clock::now() + OSD_CONSOLE_LINE_END_WAIT;
	for (;;)
	{
		if (!s_has_pending.load())
			return;
		bool const late = clock::now() >= deadline;
		std::unique_lock lock(s_error.sink->lock, std::try_to_lock);
		if (lock.owns_lock() && (late || s_error.sink->at_line_start))
		{
			write_pending(true);
			return;
		}
		if (late)
			return;
		::poll(nullptr, 0, 2);
	}
}

namespace {

// At the program's end, what is left for standard error's file though its
// reader was given up (the line saying what it lost, and the console
// events' lines still waiting): a terminal stopped with Ctrl+S and started
// again a moment later, or a reader back from a long pause, still learns
// what it lost.  Written as the file takes it, until the deadline.
void write_after_give_up(std::string lines, clock::time_point deadline) noexcept
{
	try
	{
		std::lock_guard const guard(s_pending_lock);
		lines.insert(0, s_pending);
		s_pending.clear();
		s_has_pending.store(false);
	}
	catch (...)
	{
	}
	if (lines.empty())
		return;
	console_sink &sink = *s_error.sink;
	std::unique_lock lock(sink.lock, std::defer_lock);
	while (!lock.try_lock())
	{
		if (clock::now() >= deadline)
			return;
		::poll(nullptr, 0, 2);
	}
	// the bytes dropped may have ended inside a line
	if (!sink.at_line_start)
		lines.insert(0, "\n");
	std::size_t done = 0;
	while (done < lines.size())
	{
		ssize_t const written = write_now(s_error, lines.data() + done, lines.size() - done);
		if (written < 0)
			return;
		done += std::size_t(written);
		if (written > 0)
			continue;
		auto const now = clock::now();
		if (now >= deadline)
			return;
		pollfd pfd{ s_error.fd, POLLOUT, 0 };
		::poll(&pfd, 1, int(std::min<clock::duration>(deadline - now, std::chrono::milliseconds(10)) / std::chrono::milliseconds(1)) + 1);
	}
	sink.at_line_start = true;
}

} // anonymous namespace

void osd_console_scripts_closing() noexcept
{
	// each write knows when it was handed over (osd_exit_written_by_finalizer)
}

bool osd_console_cut_writes() noexcept
{
	// what a write handed the file is the file's: the program holds none
	// of the console's bytes itself
	s_cut.store(true);
	return false;
}

void osd_console_report_dropped(bool at_once) noexcept
{
	// the writes themselves are bounded by their readers' progress
	std::string lines;
	for (console_target *const target : { &s_output, &s_error })
	{
		bool const shared = (s_error.sink == s_output.sink);
		if ((target == &s_error) && shared)
			continue;
		std::uint64_t const dropped = target->sink->dropped.exchange(0);
		if (!dropped)
			continue;
		try
		{
			// a reader given up, or one still taking when the exit's bound cut it
			lines += osd_console_dropped_line(dropped, shared ? "standard output and error" : target->name,
					target->sink->taken_exiting.load(),
					target->sink->given_up.load() ? OSD_CONSOLE_READER_GIVE_UP : std::chrono::milliseconds(0));
		}
		catch (...)
		{
		}
	}
	// standard error's own reader given up: the line waits for room a
	// while, short of the exit's end
	if (!at_once && s_error.sink->given_up.load())
	{
		auto const now = clock::now();
		write_after_give_up(std::move(lines), std::min(now + OSD_STREAM_EXIT_PATIENCE, osd_exit_end_due() - END_MARGIN));
		return;
	}
	// also the lines that still wait for a line end
	osd_write_error_at_once(lines);
}
