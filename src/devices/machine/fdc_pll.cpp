// Analog and digital data separators.

#include "machine/fdc_pll.h"

#include "imagedev/floppy.h"

#include <cmath>

namespace {

// seconds as a double, split into whole seconds and attoseconds by truncation
attotime time_of_seconds(double seconds)
{
	// Floor keeps the fraction non-negative for negative input too: -0.25 s becomes -1 second plus
	// 0.75e18 attoseconds.
	double const whole = std::floor(seconds);
	return attotime(s32(whole), attoseconds_t((seconds - whole) * 1e18));
}

// a signed time (negative times have a negative seconds part) as a double
double seconds_of(attotime const &t) { return t.as_double(); }

constexpr attotime ZERO = attotime::zero;

// the digital separator's correction tables, indexed by transition_time >> 8
constexpr u8 PHASE_ADD[8] = { 15, 7, 3, 1, 0, 0, 0, 0 };
// Each entry is a mask over the first slots of the next cell: 15 corrects slots 0 to 3, 1 only
// slot 0. The further a transition fell from the middle, the longer the correction lasts.
constexpr u8 PHASE_SUB[8] = { 0, 0, 0, 0, 1, 3, 7, 15 };
// The row is the direction of the last two transitions: row 0 (both early) can only raise the
// increment, row 3 (both late) only lower it, and the mixed rows react to larger errors alone.
constexpr u8 FREQ_ADD[4][8] = {
	{ 15, 7, 3, 1, 0, 0, 0, 0 }, { 7, 3, 1, 0, 0, 0, 0, 0 }, { 7, 3, 1, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0, 0, 0 } };
constexpr u8 FREQ_SUB[4][8] = {
	{ 0, 0, 0, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 1, 3, 7 }, { 0, 0, 0, 0, 0, 1, 3, 7 }, { 0, 0, 0, 0, 1, 3, 7, 15 } };

template <class Pll>
void commit(Pll &pll, floppy_image_device *floppy, attotime const &when)
{
	if (pll.write_start_time.is_never() || when == pll.write_start_time)
		return;
	// Without a floppy the pending transitions are dropped, but the span still moves on.
	if (floppy)
		floppy->write_flux(pll.write_start_time, when, pll.write_position, pll.write_buffer);
	pll.write_start_time = when;
	pll.write_position = 0;
}

} // anonymous namespace


void fdc_data_pll::set_clock(attotime const &nominal)
{
	// For a nominal 2 us cell the limits become 1.5 and 2.5 us and the adjustment base 0.1 us.
	period = nominal;
	double const p = seconds_of(nominal);
	period_adjust_base = time_of_seconds(p * 0.05);
	min_period = time_of_seconds(p * 0.75);
	max_period = time_of_seconds(p * 1.25);
}

// Leaves the period as the loop last tuned it; set_clock() is what restores the nominal one.
// Uncommitted transitions are discarded.
void fdc_data_pll::reset(attotime const &when)
{
	ctime = when;
	phase_adjust = ZERO;
	write_position = 0;
	freq_hist = 0;
	write_start_time = attotime::never;
}

void fdc_data_pll::start_writing(attotime const &when)
{
	write_start_time = when;
	write_position = 0;
}

void fdc_data_pll::flush_writes_until(floppy_image_device *floppy, attotime const &when)
{
	commit(*this, floppy, when);
}

void fdc_data_pll::commit_writes(floppy_image_device *floppy, attotime const &when)
{
	commit(*this, floppy, when);
	write_start_time = attotime::never;
}

int fdc_data_pll::read_next_bit_from_drive(attotime &tm, floppy_image_device *floppy, attotime const &limit)
{
	attotime const edge = floppy ? floppy->next_flux_transition(ctime) : attotime::never;
	return read_next_bit(tm, edge, limit);
}

// hot path: once per cell while a controller reads
int fdc_data_pll::read_next_bit(attotime &tm, attotime const &edge, attotime const &limit)
{
	attotime const next = ctime + period + phase_adjust;
	// Nothing has changed yet, so the same cell can be asked for again with a later limit.
	if (next > limit)
		return -1;
	ctime = next;
	tm = next;
	if (edge.is_never() || edge > next)
	{
		phase_adjust = ZERO;
		return 0;
	}

	// the transition's distance from the cell centre, in attoseconds (a cell
	// is far shorter than a second)
	s64 const delta_as = ((edge + period / 2) - next).as_attoseconds();
	// Dividing first avoids overflow: delta * 65 would exceed 64 bits beyond about 0.14 s. A delta
	// of 250 gives 130 + 32 = 162.
	s64 const phase_as = (delta_as / 100) * 65 + (delta_as % 100) * 65 / 100;
	phase_adjust = phase_as >= 0 ? attotime(0, phase_as) : attotime(-1, ATTOSECONDS_PER_SECOND + phase_as);

	if (delta_as < 0)
		freq_hist = freq_hist < 0 ? freq_hist - 1 : -1;
	else if (delta_as > 0)
		freq_hist = freq_hist > 0 ? freq_hist + 1 : 1;
	else
	{
		freq_hist = 0;
		return 1;
	}

	// The period moves only from the second transition in a row on the same side of the centre; a
	// lone one corrects just the phase.
	if (freq_hist > 1 || freq_hist < -1)
	{
		// With a 2 us period, a transition a quarter cell late adds 0.1 us * 0.25 = 25 ns.
		double const change = seconds_of(period_adjust_base) * (double(delta_as) * 1e-18) / seconds_of(period);
		period = time_of_seconds(seconds_of(period) + change);
	}
	if (period < min_period)
		period = min_period;
	else if (period > max_period)
		period = max_period;
	return 1;
}

bool fdc_data_pll::write_next_bit(bool bit, attotime &tm, floppy_image_device *floppy, attotime const &limit)
{
	if (write_start_time.is_never())
	{
		write_start_time = ctime;
		write_position = 0;
	}
	attotime const end = ctime + period;
	if (end > limit)
		return true;
	// A 1 becomes a transition in the middle of its cell. Once 32 are held, further ones are not
	// recorded until a commit empties the buffer.
	if (bit && write_position < 32)
		write_buffer[write_position++] = ctime + period / 2;
	tm = ctime = end;
	return false;
}


void fdc_digital_pll::reset(attotime const &step, attotime const &when)
{
	counter = 0;
	increment = 128;
	// 0xffff means no transition yet; the counter is below 0x800 whenever it is stored here, so
	// the two cannot be confused.
	transition_time = 0xffff;
	history = 0x80;
	slot = 0;
	phase_add = phase_sub = freq_add = freq_sub = 0;
	ctime = when;
	write_position = 0;
	write_start_time = attotime::never;
	for (int i = 0; i < 42; i++)
		delays[i] = step * u32(i + 1);
}

void fdc_digital_pll::start_writing(attotime const &when)
{
	write_start_time = when;
	write_position = 0;
}

void fdc_digital_pll::flush_writes_until(floppy_image_device *floppy, attotime const &when)
{
	commit(*this, floppy, when);
}

void fdc_digital_pll::commit_writes(floppy_image_device *floppy, attotime const &when)
{
	commit(*this, floppy, when);
	write_start_time = attotime::never;
}

// hot path: once per cell while a controller reads
int fdc_digital_pll::read_bit(attotime &tm, floppy_image_device *floppy, attotime const &limit)
{
	attotime const edge = floppy ? floppy->next_flux_transition(ctime) : attotime::never;
	do
	{
		// a cell never takes more than the precomputed steps
		if (slot >= 42)
			break;
		attotime const end = ctime + delays[slot];
		// May stop in mid-cell: slot, counter and transition_time are kept and ctime still marks
		// the cell's start, so the next call resumes at the same step.
		if (end > limit)
			return -1;
		if (transition_time == 0xffff && !edge.is_never() && end >= edge)
			transition_time = counter;
		if (slot < 8)
		{
			u8 const mask = u8(1 << slot);
			if (phase_add & mask)
				counter += 226;
			else if (phase_sub & mask)
				counter += 30;
			else
				counter += increment;
			// Runs after the counter has advanced, so a new increment, held within 117 to 140,
			// takes effect from the next uncorrected step.
			if ((freq_add & mask) && increment < 140)
				increment++;
			else if ((freq_sub & mask) && increment > 117)
				increment--;
		}
		else
			counter += increment;
		slot++;
		tm = end;
	} while (!(counter & 0x800));

	int const bit = transition_time != 0xffff;
	if (bit)
	{
		int const k = transition_time >> 8 & 7;
		bool const e = (transition_time >> 10) & 1;
		phase_add = PHASE_ADD[k];
		phase_sub = PHASE_SUB[k];
		// Bit 7 marks the state after reset, bit 6 that of one transition later. The first
		// transition gets a row that yields no frequency change: a late one uses row 0 and leaves
		// 0x42, the next late one uses row 2 and leaves 3, and from then on the low two bits are
		// the last two directions, 1 for late.
		u8 h = history;
		if (h >= 0x80)
			h = e ? 0x80 : 0x83;
		else if (h & 0x40)
			h = u8((h & 2) | (e ? 0 : 1));
		freq_add = FREQ_ADD[h & 3][k];
		freq_sub = FREQ_SUB[h & 3][k];
		history = e ? u8((h | 4) >> 1) : u8(h >> 1);
	}
	else
		phase_add = phase_sub = freq_add = freq_sub = 0;

	// Keeps the overshoot for the next cell: 16 steps of 130 make 2080, which carries over 32.
	counter &= 0x7ff;
	ctime = tm;
	transition_time = 0xffff;
	slot = 0;
	return bit;
}

bool fdc_digital_pll::write_bit(bool bit, attotime &tm, floppy_image_device *floppy, attotime const &limit)
{
	if (write_start_time.is_never())
	{
		write_start_time = ctime;
		write_position = 0;
	}
	do
	{
		if (slot >= 42)
			break;
		attotime const end = ctime + delays[slot];
		if (end > limit)
			return true;
		u16 const old = counter;
		counter += increment;
		// Bit 10 rises once per cell, at its middle: with increment 128 from 0 that is the eighth
		// of 16 steps.
		if (bit && !(old & 0x400) && (counter & 0x400) && write_position < 32)
			write_buffer[write_position++] = end;
		slot++;
		tm = end;
	} while (!(counter & 0x800));
	counter &= 0x7ff;
	ctime = tm;
	slot = 0;
	return false;
}
