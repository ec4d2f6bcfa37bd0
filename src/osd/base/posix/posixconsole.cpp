// Standard output and error on POSIX when they are pipes, FIFOs or sockets.
// Their descriptors block, and the termination signals are taken by a
// thread of their own, so a write to a pipe nobody reads would hold the
// writing thread for good and no signal could end it.  Each stream is
// replaced by one whose writes look for room first, in steps that give way
// to an exit request, and hand the pipe at most PIPE_BUF bytes at a time:
// a pipe that has room for a write takes that much without blocking.

#include "osdentry.h"
#include "osdlib.h"
#include "posix/posixfile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int s_output_fd = STDOUT_FILENO;
int s_error_fd = STDERR_FILENO;

bool is_pipe(int fd) noexcept
{
	struct stat st;
	return (::fstat(fd, &st) == 0) && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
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

// Writes every byte the reader takes: waiting for room as long as it takes,
// or, once an exit is under way (or when asked not to wait), only while
// there is room.  What cannot be written is dropped: the console has no
// other place to say so.
void write_pieces(int fd, char const *text, std::size_t size, bool wait) noexcept
{
	std::size_t done = 0;
	while (done < size)
	{
		bool ready;
		if (wait)
			ready = osd_posix::wait_for_room(fd, std::chrono::steady_clock::time_point::max()) == osd_posix::room_wait::READY;
		else
			ready = false;
		if (!ready && !has_room_now(fd))
			return;
		std::size_t const piece = std::min<std::size_t>(size - done, PIPE_BUF);
		ssize_t const written = ::write(fd, text + done, piece);
		if (written > 0)
			done += std::size_t(written);
		else if (written == 0 || errno != EINTR)
			return; // a reader that closed its end takes nothing more
	}
}

ssize_t write_console(void *cookie, char const *text, std::size_t size)
{
	write_pieces(*static_cast<int *>(cookie), text, size, true);
	return ssize_t(size);
}

// the descriptor belongs to the process, not to the stream
int keep_open(void *)
{
	return 0;
}

std::FILE *give_way(std::FILE *stream, int &fd) noexcept
{
	if (!is_pipe(fd))
		return stream;
	cookie_io_functions_t const functions{ nullptr, &write_console, nullptr, &keep_open };
	std::FILE *const replacement = ::fopencookie(&fd, "w", functions);
	if (!replacement)
		return stream;
	std::fflush(stream);
	return replacement;
}

} // anonymous namespace

void osd_console_streams_give_way() noexcept
{
	stdout = give_way(stdout, s_output_fd);
	stderr = give_way(stderr, s_error_fd);
}

void osd_write_error_at_once(std::string_view text) noexcept
{
	// what other writers left in the stream's buffer goes out first
	if (!is_pipe(s_error_fd))
	{
		std::fwrite(text.data(), 1, text.size(), stderr);
		std::fflush(stderr);
		return;
	}
	if (has_room_now(s_error_fd))
		std::fflush(stderr);
	write_pieces(s_error_fd, text.data(), text.size(), false);
}
