// Clock line timing: how a clock and the device on its edges find each other.

#include "device/dilinetime.h"

#include "attocount.h"

s64 clock_wave::rises_to(attotime const &t) const
{
	if (!steady() || period.is_zero())
		return 0;
	// hot path: a period under a second and a moment within a few seconds
	// of the edge (a serial clock read within a character) count in 64 bits
	s64 const seconds_apart = s64(t.seconds()) - s64(rise.seconds());
	if (!period.seconds() && seconds_apart >= -4 && seconds_apart <= 4)
	{
		s64 const span = seconds_apart * ATTOSECONDS_PER_SECOND + (t.attoseconds() - rise.attoseconds());
		s64 const p = period.attoseconds();
		s64 whole = span / p;
		if (span % p < 0)
			--whole;
		return whole;
	}
	attocount const span = as_attocount(t) - as_attocount(rise);
	attocount const p = as_attocount(period);
	attocount whole = span / p;
	if (span % p < 0)
		--whole;
	return s64(whole);
}

attotime clock_wave::last_edge(attotime const &t, int &level) const
{
	s64 const n = rises_to(t);
	attotime rising = rise;
	if (n > 0 && n < s64(0x100000000LL) && !period.seconds())
		rising = rise + period * u32(n);
	else if (n)
		rising = from_attocount(as_attocount(rise) + as_attocount(period) * attocount(n));
	attotime const falling = rising + high;
	level = (t >= falling) ? 0 : 1;
	return level ? rising : falling;
}

attotime clock_wave::edge_after(attotime const &edge, int level, u64 count) const
{
	// from a rising edge the next is the falling one `high` later
	attotime const first = level ? high : (period - high);
	attotime const &second = level ? (period - high) : high;
	u64 const cycles = (count - 1) / 2;
	attotime at = edge + first;
	if (cycles)
	{
		if (cycles < 0x100000000ULL && !period.seconds())
			at += period * u32(cycles);
		else
			at = from_attocount(as_attocount(at) + as_attocount(period) * attocount(cycles));
	}
	if (!((count - 1) & 1))
		return at;
	return at + second;
}

device_edge_source_interface::device_edge_source_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "edge_source")
{
}

device_edge_source_interface::~device_edge_source_interface()
{
}

void device_edge_source_interface::connect_edge_sink(devcb_write_line const &line)
{
	if (m_sink)
		m_sink->m_source = nullptr;
	if (m_reader)
		m_reader->m_source = nullptr;
	device_t *const target = line.sole_target_device();
	m_sink = target ? dynamic_cast<device_edge_sink_interface *>(target) : nullptr;
	if (m_sink && !m_sink->is_edge_input(line))
		m_sink = nullptr;
	if (m_sink)
		m_sink->m_source = this;
	m_reader = target ? dynamic_cast<device_clock_reader_interface *>(target) : nullptr;
	if (m_reader && !m_reader->reads_clock_as_value(line))
		m_reader = nullptr;
	if (m_reader)
		m_reader->m_source = this;
}

device_clock_reader_interface::device_clock_reader_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "clock_reader")
{
}

device_clock_reader_interface::~device_clock_reader_interface()
{
}

device_edge_sink_interface::device_edge_sink_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "edge_sink")
{
}

device_edge_sink_interface::~device_edge_sink_interface()
{
}
