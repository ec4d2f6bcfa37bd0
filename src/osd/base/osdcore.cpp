// Output channels: the handler stack and the console handler; a host
// clock's count read as ticks.

#include "osdcore.h"
#include "osdlib.h"

#include <cstdio>


namespace {

// The handler stack: bottom at index 0.  Handlers are not owned.
osd_output *s_handlers[osd_output::MAX_HANDLERS];
int s_handler_count = 0;

} // anonymous namespace


void osd_output::push_handler(osd_output *handler) noexcept
{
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


void osd_printf_fixed_message(std::string_view text)
{
	osd_output *const top = osd_output::top_handler();
	if (top)
		top->write_channel_text(OSD_OUTPUT_CHANNEL_ERROR, text);
}


osd_ticks_t osd_count_to_ticks(std::int64_t count, std::int64_t per_second) noexcept
{
	// the rates hosts run at as a rule, at the cost of one multiply
	if (per_second == 1'000'000'000)
		return count;
	if (per_second == 10'000'000)
		return count * 100;
	// whole seconds and the rest apart
	return (count / per_second) * 1'000'000'000 + (count % per_second) * 1'000'000'000 / per_second;
}

std::string osd_console_dropped_line(std::uint64_t count, std::string_view name, std::uint64_t taken, std::chrono::milliseconds idle)
{
	auto const grouped = [] (std::uint64_t number)
	{
		std::string digits = std::to_string(number);
		for (std::size_t at = digits.size(); at > 3; at -= 3)
			digits.insert(at - 3, ",");
		return digits;
	};
	std::string line = "Dropped " + grouped(count) + ((count == 1) ? " byte" : " bytes") + " written to " + std::string(name) + ": ";
	if (idle.count() == 0)
		line += "the program's exit ended while its reader was still taking them (it took " + grouped(taken) + " bytes during the exit)";
	else if (taken == 0)
		line += "its reader took nothing for " + std::to_string(idle.count()) + " ms while the program was exiting";
	else
		line += "its reader took " + grouped(taken) + " bytes during the exit, then nothing for " + std::to_string(idle.count()) + " ms";
	return line + "\n";
}
