// Host instructions spent in a measured stretch of a benchmark, for a
// figure per emulated second beside the wall figure.  Where the host's
// processor counts retired instructions for a user program (Linux perf
// events) the count is read here; a virtual machine often has no such
// counter.  Under callgrind the stretches are the only part instrumented
// when the run starts without (`valgrind --tool=callgrind
// --instr-atstart=no`): its total divided by the benchmark's emulated
// seconds is the same figure.
#pragma once

#include <cstdint>
#include <optional>

#if defined(__linux__)
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VORN_BENCH_CALLGRIND 1
#endif

namespace bench {

class host_instructions
{
public:
	host_instructions()
	{
#if defined(__linux__)
		perf_event_attr attr{};
		attr.type = PERF_TYPE_HARDWARE;
		attr.size = sizeof(attr);
		attr.config = PERF_COUNT_HW_INSTRUCTIONS;
		attr.disabled = 1;
		attr.exclude_kernel = 1;
		attr.exclude_hv = 1;
		m_fd = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
#endif
	}
	~host_instructions()
	{
#if defined(__linux__)
		if (m_fd >= 0)
			close(m_fd);
#endif
	}
	host_instructions(host_instructions const &) = delete;
	host_instructions &operator=(host_instructions const &) = delete;

	// the measured stretch begins and ends; stretches add up
	void start()
	{
#if defined(VORN_BENCH_CALLGRIND)
		CALLGRIND_START_INSTRUMENTATION;
#endif
#if defined(__linux__)
		if (m_fd >= 0)
			ioctl(m_fd, PERF_EVENT_IOC_ENABLE, 0);
#endif
	}
	void stop()
	{
#if defined(__linux__)
		if (m_fd >= 0)
			ioctl(m_fd, PERF_EVENT_IOC_DISABLE, 0);
#endif
#if defined(VORN_BENCH_CALLGRIND)
		CALLGRIND_STOP_INSTRUMENTATION;
#endif
	}

	// the instructions counted over the stretches, when the host counts them
	std::optional<std::uint64_t> count() const
	{
#if defined(__linux__)
		std::uint64_t value = 0;
		if (m_fd >= 0 && read(m_fd, &value, sizeof(value)) == ssize_t(sizeof(value)))
			return value;
#endif
		return std::nullopt;
	}

private:
	int m_fd = -1;
};

} // namespace bench
