// Shared pieces of the input providers: axis scaling, default names, host
// devices and the item readers.

#include "input_common.h"

#include "strformat.h"

#include <atomic>
#include <cmath>

namespace {

// the window layer queues on the main thread, a host's own input thread
// may queue beside it
std::atomic<std::uint64_t> s_host_input_events{ 0 };
std::atomic<std::uint64_t> s_poll_limit{ device_info::EVERY_EVENT };

} // anonymous namespace

std::uint64_t host_input_events_queued()
{
	return s_host_input_events.load();
}

std::uint64_t number_next_host_input_event()
{
	return ++s_host_input_events;
}

void limit_host_input_polls(std::uint64_t up_to)
{
	s_poll_limit.store(up_to);
}

std::uint64_t host_input_poll_limit()
{
	return s_poll_limit.load();
}

int scale_to_absolute_range(double raw, double minimum, double maximum)
{
	if (minimum >= maximum)
		return int(raw);
	double const centre = (minimum + maximum) * 0.5;
	double value;
	if (raw >= centre)
	{
		value = (raw - centre) * double(INPUT_ABSOLUTE_MAX) / (maximum - centre);
		if (value > double(INPUT_ABSOLUTE_MAX))
			value = double(INPUT_ABSOLUTE_MAX);
	}
	else
	{
		value = -((centre - raw) * double(INPUT_ABSOLUTE_MAX) / (centre - minimum));
		if (value < double(INPUT_ABSOLUTE_MIN))
			value = double(INPUT_ABSOLUTE_MIN);
	}
	return int(std::trunc(value));
}

char const *default_axis_name(int axis)
{
	static char const *const names[] = { "X", "Y", "Z", "RX", "RY", "RZ", "SL1", "SL2" };
	return (axis >= 0 && axis < int(std::size(names))) ? names[axis] : "?";
}

std::string default_button_name(int button)
{
	return util::string_format("Button %d", button);
}


device_info::device_info(running_machine &machine, std::string &&name, std::string &&id, int devclass, input_module &module)
	: m_name(std::move(name))
	, m_id(std::move(id))
	, m_machine(machine)
	, m_module(module)
	, m_devclass(devclass)
{
}
