// Clock line timing: a clock read as a value, and how it finds its reader.

#include "device/dilinetime.h"

#include "attocount.h"
#include "runtime/machine.h"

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

device_clock_source_interface::device_clock_source_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "clock_source")
{
}

device_clock_source_interface::~device_clock_source_interface()
{
}

void device_clock_source_interface::connect_clock_reader(devcb_write_line const &line)
{
	if (m_reader)
		m_reader->m_source = nullptr;
	device_t *const target = line.sole_target_device();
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


clock_wave device_clock_reader_interface::synced_wave(int level)
{
	if (!m_wave.steady() && m_source)
		m_wave = m_source->wave();
	clock_wave w = m_wave;
	if (w.steady())
		w.rise = level ? m_synced : (m_synced - w.high);
	return w;
}

bool device_clock_reader_interface::read_synced()
{
	m_synced = m_source ? m_source->reader_synced() : attotime::never;
	if (m_synced.is_never())
	{
		// the edges come one by one: the wave is read again after them
		m_wave = clock_wave{};
		return false;
	}
	return true;
}

void device_clock_reader_interface::sync_to(attotime const &when)
{
	if (m_running || !read_synced())
		return;
	attotime now = when;
	attotime const event = m_source->reader_event();
	if (now >= event)
		now = event - attotime(0, 1);
	u32 rising = 0;
	int level = clock_level();
	attotime last = m_synced;
	// the wave as read, whose phases alone count here
	if (!m_wave.steady())
		m_wave = m_source->wave();
	clock_wave const &w = m_wave;
	s64 const seconds_apart = s64(now.seconds()) - s64(m_synced.seconds());
	if (now > m_synced && w.steady() && !w.period.seconds() && seconds_apart <= 4)
	{
		// hot path: a period under a second and a moment within a few
		// seconds of the last edge (a serial clock read within a character)
		// count in 64 bits, from the wave's rising edge
		s64 const period = w.period.attoseconds();
		s64 const high = w.high.attoseconds();
		s64 const rise_offset = level ? 0 : -high;
		s64 const since_rise = seconds_apart * ATTOSECONDS_PER_SECOND + (now.attoseconds() - m_synced.attoseconds()) - rise_offset;
		s64 const n = since_rise / period;
		rising = u32(n);
		level = (since_rise - n * period < high) ? 1 : 0;
		s64 const offset = rise_offset + n * period + (level ? 0 : high);
		last = (offset < ATTOSECONDS_PER_SECOND) ? (m_synced + attotime(0, offset)) : from_attocount(as_attocount(m_synced) + attocount(offset));
	}
	else if (now > m_synced && w.steady())
	{
		clock_wave const from = synced_wave(level);
		s64 const n = from.rises_to(now);
		rising = u32(n);
		// the last rising edge up to now, and the falling one after it
		attotime const rise = !n ? from.rise : (!from.period.seconds() && n < s64(0x100000000LL)) ? (from.rise + from.period * u32(n)) : from.edge_after(from.rise, 1, 2 * u64(n));
		attotime const fall = rise + from.high;
		level = (now >= fall) ? 0 : 1;
		last = level ? rise : fall;
	}
	m_running = true;
	clock_edges(rising, level);
	m_running = false;
	m_synced = last;
}

void device_clock_reader_interface::plan()
{
	if (m_running || !m_source || m_synced.is_never())
		return;
	u64 const edges = edges_to_next_action();
	m_event = m_source->arm_reader_event(m_synced, clock_level(), edges);
}

void device_clock_reader_interface::clock_event()
{
	attotime const edge = device().machine().time();
	sync_to(edge);
	if (m_synced.is_never())
		return;
	m_running = true;
	clock_edge(clock_level() ? 0 : 1);
	m_running = false;
	m_synced = edge;
	plan();
}

void device_clock_reader_interface::clock_wave_changing()
{
	sync_to(device().machine().time());
	forget_wave();
}
