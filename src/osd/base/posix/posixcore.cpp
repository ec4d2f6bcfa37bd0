// Core services of the host layer on POSIX: the tick counter, sleeping,
// the debugger break and the process services.

#include "osdcore.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>


namespace {

// A short write drops only the bytes taken from the view and goes round again; an error other than
// an interruption abandons the rest silently.
void write_all(int fd, std::string_view text) noexcept
{
	while (!text.empty())
	{
		ssize_t const written = ::write(fd, text.data(), text.size());
		if (written < 0)
		{
			if (errno == EINTR)
				continue;
			return;
		}
		text.remove_prefix(std::size_t(written));
	}
}

} // anonymous namespace


osd_ticks_t osd_ticks() noexcept
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return osd_ticks_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

osd_ticks_t osd_ticks_per_second() noexcept
{
	return 1'000'000'000;
}

void osd_sleep(osd_ticks_t duration) noexcept
{
	if (duration <= 0)
		return;
	timespec request;
	// The nanosecond field must stay below one second, so 2'500'000'000 ticks split into 2 seconds
	// and 500'000'000 nanoseconds.
	request.tv_sec = time_t(duration / 1'000'000'000);
	request.tv_nsec = long(duration % 1'000'000'000);
	timespec remaining;
	// An interrupted sleep goes on with the time left, not with the whole duration again.
	while (nanosleep(&request, &remaining) && (errno == EINTR))
		request = remaining;
}


bool osd_debugger_present() noexcept
{
	// a tracing debugger shows as a non-zero TracerPid
	int const fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	char buffer[4096];
	std::size_t used = 0;
	for (;;)
	{
		// One byte of the buffer is held back for the terminator that strstr needs.
		ssize_t const got = ::read(fd, buffer + used, sizeof(buffer) - 1 - used);
		if (got < 0)
		{
			if (errno == EINTR)
				continue;
			break;
		}
		if (!got)
			break;
		used += std::size_t(got);
		if (used == (sizeof(buffer) - 1))
			break;
	}
	::close(fd);
	buffer[used] = '\0';

	// The leading newline ties the match to the start of a line.
	static char const key[] = "\nTracerPid:";
	char const *const field = std::strstr(buffer, key);
	if (!field)
		return false;
	char const *p = field + sizeof(key) - 1;
	while ((*p == ' ') || (*p == '\t'))
		++p;
	// A process id has no leading zero, so the first digit decides: "0" means no tracer, "4121"
	// means one.
	return (*p >= '1') && (*p <= '9');
}

void osd_debugger_break(char const *message) noexcept
{
	// With no debugger to catch it, SIGTRAP would by default end the process.
	if (!osd_debugger_present())
		return;
	if (message)
		write_all(STDERR_FILENO, message);
	std::raise(SIGTRAP);
}


void osd_terminate_process() noexcept
{
	_exit(255);
}

int osd_process_id() noexcept
{
	return int(getpid());
}
