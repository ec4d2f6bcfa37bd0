// Standard output and error on POSIX when they are pipes, FIFOs, sockets or
// terminals.  Their descriptors block, and the termination signals are
// taken by a thread of their own, so a write to a pipe nobody reads, or to
// a terminal that takes nothing (output stopped with Ctrl+S, a frozen
// remote session), would hold the writing thread for good and no signal
// could end it.  Each such stream is replaced by one that writes through a
// non-blocking way to the same file: a write that has room costs one host
// call, and only one that would block waits, for room, in steps that give
// way to an exit request.  The descriptor's own flags are shared with every
// process that holds it (the shell, the other programs of a pipeline), so
// they are left as they are: a pipe or terminal is opened again,
// non-blocking, through /proc/self/fd, and a socket is written with
// MSG_DONTWAIT.

#include "osdentry.h"
#include "osdlib.h"
#include "posix/posixfile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class kind { PIPE, SOCKET, TERMINAL, OTHER };

// How one of the two streams reaches its file.
struct console_target
{
	int fd;              // the process's descriptor (1 or 2)
	int quick = -1;      // a non-blocking descriptor of the same file, or -1
	bool socket = false; // written with MSG_DONTWAIT on fd
	bool replaced = false;
	kind what = kind::OTHER;
};

console_target s_output{ STDOUT_FILENO };
console_target s_error{ STDERR_FILENO };
// where standard output's stream writes: its own file, or standard error's
// once standard output has become one of the program's outputs
std::atomic<console_target *> s_output_goes(&s_output);
// the console events have begun writing: from then on nothing written to
// the console waits for room
std::atomic<bool> s_events_write(false);

kind kind_of(int fd) noexcept
{
	struct stat st;
	if (::fstat(fd, &st) != 0)
		return kind::OTHER;
	if (S_ISFIFO(st.st_mode))
		return kind::PIPE;
	if (S_ISSOCK(st.st_mode))
		return kind::SOCKET;
	if (S_ISCHR(st.st_mode) && ::isatty(fd))
		return kind::TERMINAL;
	return kind::OTHER;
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
		else if (has_room_now(target.fd))
			done = ::write(target.fd, text, std::min<std::size_t>(size, PIPE_BUF)); // a pipe with room takes this much at once
		else
			return 0;
		if (done >= 0)
			return done;
		if (errno == EAGAIN || errno == EWOULDBLOCK)
			return 0;
		if (errno != EINTR)
			return -1;
	}
}

bool may_wait() noexcept
{
	return !s_events_write.load(std::memory_order_relaxed) && !osd_exit_underway();
}

// Writes every byte the file takes: when a write finds no room, waiting for
// room as long as it takes, or, once an exit is under way or a console
// event writes (or when asked not to wait), no longer than `patience`.
// What cannot be written is dropped: the console has no other place to say
// so.
void write_pieces(console_target const &target, char const *text, std::size_t size, bool wait, std::chrono::milliseconds patience) noexcept
{
	using clock = std::chrono::steady_clock;
	clock::time_point deadline = clock::time_point::min();
	bool room_said = false;
	std::size_t done = 0;
	while (done < size)
	{
		ssize_t const written = write_now(target, text + done, size - done);
		if (written > 0)
		{
			done += std::size_t(written);
			room_said = false;
			continue;
		}
		if (written < 0)
			return;

		// no room now
		if (wait && may_wait())
		{
			// a terminal that says it has room while another writer holds
			// it is tried again a moment later
			if (room_said)
				::poll(nullptr, 0, 1);
			room_said = osd_posix::wait_for_room(target.fd, clock::time_point::max()) == osd_posix::room_wait::READY;
			if (room_said)
				continue;
		}
		if (deadline == clock::time_point::min())
			deadline = clock::now() + patience;
		if (clock::now() >= deadline)
			return;
		::poll(nullptr, 0, 2);
	}
}

ssize_t write_console(void *cookie, char const *text, std::size_t size)
{
	console_target const *const target = (cookie == &s_output) ? s_output_goes.load() : static_cast<console_target *>(cookie);
	write_pieces(*target, text, size, true, std::chrono::milliseconds(0));
	return ssize_t(size);
}

// the descriptor belongs to the process, not to the stream
int keep_open(void *)
{
	return 0;
}

std::FILE *give_way(std::FILE *stream, console_target &target, int buffering) noexcept
{
	kind const what = kind_of(target.fd);
	target.what = what;
	if (what == kind::OTHER)
		return stream;
	if (what == kind::SOCKET)
	{
		target.socket = true;
	}
	else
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
		return stream;
	if (what == kind::TERMINAL)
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
	// from now on no console write waits: the stream's own writers give way
	// and let go of the stream's lock
	s_events_write.store(true);

	// what other writers left in the stream's buffer goes out first, when
	// the stream is free and does not wait (a terminal written as it is may
	// hold its writer); a thread that holds it is never waited for
	if ((s_error.replaced || (s_error.what == kind::OTHER)) && (::ftrylockfile(stderr) == 0))
	{
		::fflush_unlocked(stderr);
		::funlockfile(stderr);
	}

	// a reader that is reading gets the line; one that takes nothing holds
	// it no more than a moment
	write_pieces(s_error, text.data(), text.size(), false, std::chrono::milliseconds(100));
}
