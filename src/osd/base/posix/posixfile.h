// Pieces shared by the POSIX host-file implementations.
#pragma once

#include "osdfile.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/types.h>

namespace osd_posix {

// A local pipe by name: connects to it, or with OPEN_FLAG_MAKE_FILE serves
// it when nobody does.
std::error_condition open_pipe(std::string_view name, std::uint32_t openflags, osd_file::ptr &file, std::uint64_t &filesize) noexcept;

// The Unix socket path of a pipe name.
std::error_condition pipe_socket_path(std::string_view name, std::string &path) noexcept;

// What a wait for a descriptor to take a write ended with.
enum class room_wait { READY, EXITING, TIMED_OUT };

// Waits until a descriptor can take a write (or has failed, which the write
// then says), in steps of a tenth of a second that give way to an exit
// request: once an exit is under way it returns at once, and the writer
// waits on only while its reader goes on taking bytes (an output's for at
// most OSD_STREAM_EXIT_PATIENCE without progress, the console's for
// OSD_CONSOLE_READER_GIVE_UP), so that a reader that is reading still gets
// what the exit writes and one that takes nothing holds it no more.  The deadline bounds the wait; time_point::max() waits for as
// long as the reader takes.
room_wait wait_for_room(int fd, std::chrono::steady_clock::time_point deadline) noexcept;

// The bytes written to a pipe or a socket that its reader has not taken
// yet, -1 for any other descriptor: a reader's progress is what it takes,
// and a pipe with a page partly read may still have no room for a write.
long unread_bytes(int fd) noexcept;

// Result of the last failed host call.
inline std::error_condition last_error() noexcept { return osd_errno_condition(errno); }

// One read of what is waiting on a non-blocking descriptor.  `get` makes the
// host call (the count, or -1 with errno set); an interrupted call is made
// again, and a failure whose errno `nothing_waiting` accepts reads 0 bytes.
template <typename Get, typename NothingWaiting>
std::error_condition read_waiting(Get &&get, NothingWaiting &&nothing_waiting, std::uint32_t &actual) noexcept
{
	actual = 0;
	for (;;)
	{
		ssize_t const got = get();
		if (got >= 0)
		{
			actual = std::uint32_t(got);
			return std::error_condition();
		}
		if (nothing_waiting(errno))
			return std::error_condition();
		if (errno != EINTR)
			return last_error();
	}
}

// Hands every byte of the buffer to `put` (the host call for a part: the
// count it took, or -1 with errno set); an interrupted call is made again,
// and a call that takes nothing is an I/O error.
template <typename Put>
std::error_condition write_all(Put &&put, const void *buffer, std::uint32_t length, std::uint32_t &actual) noexcept
{
	actual = 0;
	auto const *src = static_cast<const char *>(buffer);
	while (actual < length)
	{
		ssize_t const done = put(src + actual, length - actual);
		if (done < 0)
		{
			if (errno == EINTR)
				continue;
			return last_error();
		}
		if (done == 0)
			return std::error_condition(std::errc::io_error);
		actual += std::uint32_t(done);
	}
	return std::error_condition();
}

} // namespace osd_posix
