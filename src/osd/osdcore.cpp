// Core services of the host layer on POSIX.

#include "osdcore.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>


namespace {

// The handler stack: bottom at index 0.  Handlers are not owned.
osd_output *s_handlers[osd_output::MAX_HANDLERS];
// Entries 0 to s_handler_count - 1 are in use and the rest are null. push_handler and pop_handler
// keep each m_chain naming the entry below, null at the bottom.
int s_handler_count = 0;

void write_all(int fd, std::string_view text) noexcept
{
	while (!text.empty())
	{
		ssize_t const written = ::write(fd, text.data(), text.size());
		if (written < 0)
		{
			// A signal that arrived before any byte was written is no failure, so the same text is
			// tried again; another error drops the rest.
			if (errno == EINTR)
				continue;
			return;
		}
		text.remove_prefix(std::size_t(written));
	}
}

} // anonymous namespace


void osd_output::push_handler(osd_output *handler) noexcept
{
	// A null handler or a full stack leaves everything as it was, and the caller is not told.
	if (!handler || (s_handler_count >= MAX_HANDLERS))
		return;

	// a handler already on the stack would make its own chain a loop
	for (int i = 0; i < s_handler_count; ++i)
	{
		if (s_handlers[i] == handler)
			return;
	}

	handler->m_chain = s_handler_count ? s_handlers[s_handler_count - 1] : nullptr;
	s_handlers[s_handler_count++] = handler;
}

void osd_output::pop_handler(osd_output *handler) noexcept
{
	for (int i = 0; i < s_handler_count; ++i)
	{
		if (s_handlers[i] == handler)
		{
			// With A, B and C on the stack, popping B points C's chain at A. This has to come
			// before the shift below, which moves C out of slot i + 1.
			if (i < (s_handler_count - 1))
				s_handlers[i + 1]->m_chain = handler->m_chain;
			for (int j = i; j < (s_handler_count - 1); ++j)
				s_handlers[j] = s_handlers[j + 1];
			s_handlers[--s_handler_count] = nullptr;
			return;
		}
	}
}

osd_output *osd_output::top_handler() noexcept
{
	return s_handler_count ? s_handlers[s_handler_count - 1] : nullptr;
}


void osd_default_output::write_channel_text(osd_output_channel channel, std::string_view text)
{
	switch (channel)
	{
	case OSD_OUTPUT_CHANNEL_ERROR:
	case OSD_OUTPUT_CHANNEL_WARNING:
		// Buffered info text goes out first, so it stays ahead of the error when both streams
		// share a terminal.
		std::fflush(stdout);
		std::fwrite(text.data(), 1, text.size(), stderr);
		std::fflush(stderr);
		break;
	case OSD_OUTPUT_CHANNEL_INFO:
		std::fwrite(text.data(), 1, text.size(), stdout);
		break;
	case OSD_OUTPUT_CHANNEL_VERBOSE:
		if (m_verbose)
		{
			std::fflush(stdout);
			std::fwrite(text.data(), 1, text.size(), stderr);
		}
		break;
	default:
		break;
	}
}


void osd_print_packed(osd_output_channel channel, util::detail::format_pack const &pack)
{
	osd_output *const top = osd_output::top_handler();
	if (!top)
		return;
	// Formatting waits until a handler is known to take the text.
	std::string const text = util::detail::format_engine_string(pack);
	top->write_channel_text(channel, text);
}

void osd_printf_fixed_message(std::string_view text)
{
	osd_output *const top = osd_output::top_handler();
	if (top)
		top->write_channel_text(OSD_OUTPUT_CHANNEL_ERROR, text);
}


osd_ticks_t osd_ticks() noexcept
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	// The cast comes first so that the product is computed in osd_ticks_t: 2 s and 5 ns give
	// 2'000'000'005.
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
	// 1'500'000'000 ticks become 1 s and 500'000'000 ns, as tv_nsec must stay below one second.
	request.tv_sec = time_t(duration / 1'000'000'000);
	request.tv_nsec = long(duration % 1'000'000'000);
	timespec remaining;
	// A signal cuts the sleep short; the time left over is then slept, not the whole duration
	// again.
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
		// One byte is held back for the terminator that strstr needs, so at most 4095 bytes are
		// read.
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
	// A process number has no leading zero, so its first digit is enough: "0" gives false, "1234"
	// gives true.
	return (*p >= '1') && (*p <= '9');
}

void osd_debugger_break(char const *message) noexcept
{
	// Without a tracer, SIGTRAP's default action would end the process.
	if (!osd_debugger_present())
		return;
	if (message)
		write_all(STDERR_FILENO, message);
	std::raise(SIGTRAP);
}
