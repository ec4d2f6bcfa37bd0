// 8253/8254 programmable interval timer.

#include "machine/pit8253.h"

#include "attocount.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/schedule.h"
#include "strformat.h"

// Turns register accesses and elapsed time into counter values and output changes. A write is
// posted through the scheduler to control_w_deferred or count_w_deferred, while a read calls the
// counter directly. Unless side effects are disabled, these first run catch_up, which turns the
// time since m_last_updated into whole clocks for advance. That method walks the counter through
// its phases, reports output changes through set_output and arms the timer again. Catching up must
// come before a write alters the mode, count or phase, because advance applies the state it finds
// to all the clocks it is given.
DEFINE_DEVICE_TYPE(PIT_COUNTER, pit_counter_device, "pit_counter", "PIT Counter")
DEFINE_DEVICE_TYPE(PIT8253, pit8253_device, "pit8253", "Intel 8253 PIT")
DEFINE_DEVICE_TYPE(PIT8254, pit8254_device, "pit8254", "Intel 8254 PIT")
DEFINE_DEVICE_TYPE(FE2010_PIT, fe2010_pit_device, "fe2010_pit", "Faraday FE2010 PIT")

namespace {

// Marks that no output change is ahead; advance then leaves the timer unarmed.
constexpr u32 NEVER_CYCLES = ~u32(0);

} // anonymous namespace


//**************************************************************************
//  COUNTER
//**************************************************************************

pit_counter_device::pit_counter_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, PIT_COUNTER, tag, owner, clock)
{
}

// The cast relies on counters being created beneath a timer chip, as add_device_configuration
// does.
pit8253_device &pit_counter_device::parent() const
{
	return static_cast<pit8253_device &>(*owner());
}

void pit_counter_device::on_start()
{
	m_tick_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(pit_counter_device::update_tick), this));
	m_tick_timer->arm(attotime::never);

	save_item(m_clockin, "m_clockin");
	save_item(m_clock_period, "m_clock_period");
	save_item(m_clock_signal, "m_clock_signal");
	save_item(m_last_updated, "m_last_updated");
	save_item(m_value, "m_value");
	save_item(m_latch, "m_latch");
	save_item(m_count, "m_count");
	save_item(m_control, "m_control");
	save_item(m_status, "m_status");
	save_item(m_lowcount, "m_lowcount");
	save_item(m_rmsb, "m_rmsb");
	save_item(m_wmsb, "m_wmsb");
	save_item(m_output, "m_output");
	save_item(m_gate, "m_gate");
	save_item(m_latched_count, "m_latched_count");
	save_item(m_latched_status, "m_latched_status");
	save_item(m_null_count, "m_null_count");
	save_item(m_phase, "m_phase");
	machine().save().add_load_check_callback(save_check_delegate(VORN_FUNC(pit_counter_device::check_loaded_state), this));

	m_gate = 1;
	m_phase = 0;
	m_clock_signal = 0;
	m_count = 0;
	m_control = 0x30;
	m_status = 0x30;
	m_rmsb = m_wmsb = 0;
	m_value = m_latch = 0;
	m_lowcount = 0;
	m_output = 0;
	m_latched_count = 0;
	m_latched_status = 0;
	m_null_count = 1;
	m_last_updated = machine().time();
}

std::string pit_counter_device::check_loaded_state() const
{
	if (m_phase < 0 || m_phase > 3)
		return util::string_format("%s: phase %d out of range", tag(), m_phase);
	if (m_latched_count < 0 || m_latched_count > 2)
		return util::string_format("%s: latched byte count %d out of range", tag(), m_latched_count);
	if (m_rmsb > 1 || m_wmsb > 1 || m_latched_status < 0 || m_latched_status > 1 || m_output < 0 || m_output > 2)
		return util::string_format("%s: byte order, status latch or output out of range", tag());
	if (m_clockin < 0.0 || !(m_clockin == m_clockin))
		return util::string_format("%s: clock frequency not usable", tag());
	// catch_up divides by the period whenever the clock runs, so a zero period must not get in
	// from a saved state.
	if (m_clockin > 0.0 && (m_clock_period.is_zero() || m_clock_period.is_never()))
		return util::string_format("%s: clock period not usable", tag());
	return std::string();
}

void pit_counter_device::on_reset()
{
	m_count = 0;
	m_control = 0x30;
	m_status = 0x30;
	m_value = m_latch = 0;
	m_lowcount = 0;
	m_latched_count = 0;
	m_latched_status = 0;
	m_rmsb = m_wmsb = 0;
	// 2 is neither output level, so the first set_output after a reset differs from it and reaches
	// the handler whichever level it brings.
	m_output = 2;
	m_null_count = 1;
	m_last_updated = machine().time();
	catch_up();
}

// Modes 6 and 7 are aliases of 2 and 3: a control byte of 0x3c holds mode bits 6, and 6 & 3 gives
// 2. Modes 4 and 5 have bit 1 clear and pass unchanged.
int pit_counter_device::effective_mode() const
{
	int const mode = (m_control >> 1) & 7;
	return (mode & 2) ? (mode & 3) : mode;
}

// Clocks left until the element reaches zero. Zero itself stands for the full range, 0x10000 in
// binary or 10000 in decimal; a decimal value of 0x1234 gives 1234.
u32 pit_counter_device::effective_count() const
{
	if (!(m_control & 1))
		return m_value ? m_value : 0x10000;
	if (!m_value)
		return 10000;
	return (m_value & 0xf) + 10 * ((m_value >> 4) & 0xf) + 100 * ((m_value >> 8) & 0xf) + 1000 * ((m_value >> 12) & 0xf);
}

// In mode 3 the element steps by two, and bit 0 is hidden from reads except on the FE2010.
u16 pit_counter_device::readable_value() const
{
	if (effective_mode() == 3 && parent().m_type != pit8253_device::pit_type::FE2010)
		return m_value & 0xfffe;
	return m_value;
}

void pit_counter_device::update_tick(s32)
{
	catch_up();
}

void pit_counter_device::catch_up()
{
	attotime const now = machine().time();
	if (m_clockin == 0.0)
	{
		// With no clock, time is discarded, so none of it is counted later.
		m_last_updated = now;
		return;
	}
	// After mid_cycle_adjust the last edge can lie ahead of the present; nothing is counted until
	// that time has gone by.
	if (m_last_updated < now)
	{
		attocount const period = as_attocount(m_clock_period);
		attocount const elapsed = as_attocount(now - m_last_updated);
		attocount const n = elapsed / period;
		if (n > 0)
		{
			// Moves to the last whole edge and not to the present, so the fraction is kept. With a
			// period of 10 and 37 elapsed, n is 3, the edge moves by 30 and 7 remain for the next
			// call.
			m_last_updated = from_attocount(as_attocount(m_last_updated) + n * period);
			// a very long stretch goes in pieces the counting arithmetic holds
			attocount left = n;
			while (left > attocount(0x40000000))
			{
				advance(0x40000000);
				left -= 0x40000000;
			}
			advance(u32(left));
		}
		else
		{
			// No edge has passed yet. The timer is set to the coming edge, where advance works out
			// the next output change afresh.
			schedule_update(m_last_updated + m_clock_period);
		}
	}
}

// Takes an absolute time, while the timer is armed with a delay from the present.
void pit_counter_device::schedule_update(attotime const &due)
{
	m_due_time = due;
	if (due.is_never())
		m_tick_timer->arm(attotime::never);
	else
		m_tick_timer->arm(due - machine().time());
}

void pit_counter_device::set_output(int output)
{
	// advance repeats the current level freely; this test keeps such repeats from the handler.
	if (m_output != output)
	{
		m_output = output;
		parent().m_out_callback[m_index](output);
	}
}

void pit_counter_device::reload()
{
	m_value = m_count;
	m_null_count = 0;
	if (effective_mode() == 3 && m_output == 0)
		m_value &= 0xfffe;
}

// Subtracts clocks with wraparound: one below zero is 0xffff in binary and 9999 in decimal.
void pit_counter_device::count_down(u32 cycles)
{
	if (!(m_control & 1))
	{
		m_value = u16(m_value - cycles);
		return;
	}

	// binary-coded decimal, digit by digit with borrow
	u32 units = m_value & 0xf;
	u32 tens = (m_value >> 4) & 0xf;
	u32 hundreds = (m_value >> 8) & 0xf;
	u32 thousands = (m_value >> 12) & 0xf;
	u32 c = cycles;
	if (c <= units)
		units -= c;
	else
	{
		// Here c becomes the amount still owed after this digit is used up, and rounding it up to
		// tens gives the borrow. For 0x0250 less 75, units become 5 with 8 tens owed; tens become
		// 7 with 1 hundred owed; the result is 0x0175.
		c -= units;
		units = (10 - c % 10) % 10;
		c = (c + 9) / 10;
		if (c <= tens)
			tens -= c;
		else
		{
			c -= tens;
			tens = (10 - c % 10) % 10;
			c = (c + 9) / 10;
			if (c <= hundreds)
				hundreds -= c;
			else
			{
				c -= hundreds;
				hundreds = (10 - c % 10) % 10;
				c = (c + 9) / 10;
				thousands = (10 + thousands - c % 10) % 10;
			}
		}
	}
	m_value = u16((thousands << 12) | (hundreds << 8) | (tens << 4) | units);
}

// Passes n clocks, then sets k to the clocks until the timer is next needed. A call with n of 0
// passes no time: it lets a newly stored count take effect on the phase and timer.
void pit_counter_device::advance(u32 n)
{
	u32 k = NEVER_CYCLES;
	int const mode = effective_mode();

	// the load step: a pending count enters the counting element at the
	// first clock edge
	auto const load_step = [this, &n] () -> bool
	{
		// Loading uses up a clock of its own, so a count of 5 in mode 0 raises the output 6 clocks
		// after the edge the write is counted from.
		if (m_phase == 1 && n > 0)
		{
			reload();
			m_phase = 2;
			--n;
			return true;
		}
		return false;
	};

	switch (mode)
	{
	case 0:
		// interrupt on terminal count
		if (m_phase == 0)
			break;
		load_step();
		if (!m_gate)
			break;
		if (m_phase == 2 && n >= effective_count())
		{
			n -= effective_count();
			m_value = 0;
			m_phase = 3;
			set_output(1);
		}
		// The element runs on past zero: 3 clocks after the terminal count it holds 0xfffd in
		// binary counting.
		count_down(n);
		k = (m_phase == 1) ? 1 : effective_count();
		break;

	case 1:
		// retriggerable one-shot
		if (load_step())
			set_output(0);
		if (m_phase == 2 && n >= effective_count())
		{
			m_phase = 3;
			set_output(1);
		}
		count_down(n);
		if (m_phase == 1)
			k = 1;
		else if (m_phase == 2)
			k = effective_count();
		break;

	// The output is low for the last clock of each period. With a count of 4, it falls after 3
	// clocks, when the element holds 1, and rises at the fourth as the count is reloaded.
	case 2:
	{
		// rate generator
		if (!m_gate || m_phase == 0)
		{
			set_output(1);
			break;
		}
		load_step();
		u32 e = effective_count();
		// One call may span several periods. Each pass can both lower and raise the output, so the
		// handler gets every change in order.
		do
		{
			if (m_phase == 2 && n + 1 >= e)
			{
				m_phase = 3;
				set_output(0);
			}
			if (m_phase == 3 && n >= e)
			{
				n -= e;
				m_phase = 2;
				reload();
				e = effective_count();
				set_output(1);
			}
		} while (n >= e);
		count_down(n);
		// From a fresh count of 4 the element needs 3 clocks to reach 1, where the output falls;
		// from 1 a single clock ends the period.
		k = (m_phase == 1 || m_value == 1) ? 1 : (effective_count() - 1);
		break;
	}

	case 3:
	{
		// square wave: the element counts down by two per cycle
		if (!m_gate || m_phase == 0)
		{
			set_output(1);
			if (parent().m_type == pit8253_device::pit_type::FE2010)
				reload();
			break;
		}
		load_step();
		if (n > 0)
		{
			u32 e = effective_count();
			for (;;)
			{
				if (m_phase == 2 && n >= (e + 1) / 2)
				{
					n -= (e + 1) / 2;
					m_phase = 3;
					reload();
					e = effective_count();
					set_output(0);
				}
				else if (m_phase == 3 && n >= e / 2)
				{
					n -= e / 2;
					m_phase = 2;
					reload();
					e = effective_count();
					set_output(1);
				}
				else
					break;
			}
			// Less than half a cycle is left at this point, so taking off two per clock cannot
			// carry the element past zero.
			count_down(2 * n);
		}
		// the next change of the output, counted from the last edge
		if (m_phase == 1)
			k = 1;
		else if (m_phase == 2)
			k = (effective_count() + 1) / 2;
		else
			k = effective_count() / 2;
		break;
	}

	case 4:
	case 5:
	{
		// software and hardware triggered strobe
		if (mode == 4 && !m_gate)
			break;
		load_step();
		u32 const e = (m_value == 0 && m_phase == 2) ? 0 : effective_count();
		if (m_phase == 2 && n >= e)
		{
			n -= e;
			m_value = 0;
			m_phase = 3;
			set_output(0);
		}
		// The strobe lasts one clock. Phase 0 then keeps it from firing again until a new count is
		// loaded, though the element goes on counting.
		if (n > 0 && m_phase == 3)
		{
			--n;
			m_phase = 0;
			count_down(1);
			set_output(1);
		}
		count_down(n);
		if (m_phase == 1 || m_phase == 3)
			k = 1;
		else if (m_phase == 2)
			k = effective_count();
		// after the strobe the output cannot change again: reads bring the
		// count up to date, so no timer runs per clock
		break;
	}
	}

	// The due time is measured from the last clock edge, so an access between edges does not shift
	// later output changes.
	if (k == NEVER_CYCLES || m_clockin == 0.0)
		schedule_update(attotime::never);
	else
		schedule_update(from_attocount(as_attocount(m_last_updated) + attocount(k) * as_attocount(m_clock_period)));
}

void pit_counter_device::store_count(u16 count)
{
	int const mode = effective_mode();
	// A count of 1 leaves mode 2 no clock with the output high, and gives mode 3 a low half of 1 /
	// 2 = 0 clocks. The smallest period, 2, and the full range, 0, take its place.
	if (count == 1)
	{
		if (mode == 2)
			count = 2;
		else if (mode == 3)
			count = 0;
	}
	m_count = count;

	switch (mode)
	{
	case 2:
	case 3:
		// A running counter finishes its present period or half cycle first; the new count is
		// picked up at the next reload.
		if (m_phase == 0)
			m_phase = 1;
		break;
	case 0:
	case 4:
		// These modes start over with the new count, even in the middle of counting.
		m_phase = 1;
		break;
	default:
		break;
	}
}

// The command bits are active low: a clear bit 0 latches the status, a clear bit 1 the count. What
// is already latched and unread is kept, and a later command does not replace it.
void pit_counter_device::latch(int command)
{
	catch_up();
	if (!(command & 1) && !m_latched_status)
	{
		m_latched_status = 1;
		m_status = u8((m_output ? 0x80 : 0) | (m_null_count ? 0x40 : 0) | (m_control & 0x3f));
	}
	if (!(command & 2) && !m_rmsb && !m_latched_count)
	{
		u16 const v = readable_value();
		switch ((m_control >> 4) & 3)
		{
		case 1:
			// A one-byte latch repeats its byte, so read finds it whichever half m_rmsb selects.
			// In the high-byte form below, 0x1234 is held as 0x1212.
			m_latch = u16((v & 0xff) | ((v & 0xff) << 8));
			m_latched_count = 1;
			break;
		case 2:
			m_latch = u16((v & 0xff00) | (v >> 8));
			m_latched_count = 1;
			break;
		case 3:
			m_latch = v;
			m_latched_count = 2;
			break;
		default:
			break;
		}
	}
}

void pit_counter_device::control_w_deferred(s32 param)
{
	u8 const data = u8(param);
	catch_up();
	if (!(data & 0x30))
	{
		// counter latch command: the count only
		latch(1);
		return;
	}
	// The counter now waits in phase 0 for a count. A timer still armed for the old mode does no
	// harm: advance finds phase 0 and leaves it unarmed.
	m_null_count = 1;
	m_phase = 0;
	m_control = data & 0x3f;
	m_rmsb = m_wmsb = 0;
	set_output((effective_mode() == 0) ? 0 : 1);
}

// Must follow catch_up, which leaves the last edge less than a period behind. A second write
// before the coming edge finds m_last_updated already ahead and does not move it again.
void pit_counter_device::mid_cycle_adjust()
{
	// a count written between two edges is loaded at the next edge
	if (m_clockin != 0.0 && machine().time() > m_last_updated)
		m_last_updated += m_clock_period;
}

void pit_counter_device::count_w_deferred(s32 param)
{
	u8 const data = u8(param);
	catch_up();
	int const mode = effective_mode();
	switch ((m_control >> 4) & 3)
	{
	case 1:
		mid_cycle_adjust();
		store_count(data);
		advance(0);
		if (mode == 0 && m_output == 1)
			set_output(0);
		break;

	case 2:
		mid_cycle_adjust();
		store_count(u16(data << 8));
		advance(0);
		if (mode == 0 && m_output == 1)
			set_output(0);
		break;

	case 3:
		if (!m_wmsb)
		{
			m_lowcount = data;
			if (mode == 0)
			{
				// counting stops until the second byte
				m_phase = 0;
				if (m_output == 1)
					set_output(0);
			}
		}
		else
		{
			mid_cycle_adjust();
			// The second byte completes the count: 0x34 followed by 0x12 stores 0x1234.
			store_count(u16((data << 8) | m_lowcount));
			advance(0);
		}
		m_wmsb ^= 1;
		break;

	default:
		break;
	}
}

// A latched status goes out first, then a latched count, then the running value. With side effects
// disabled nothing is caught up, released or toggled, so the answer is as of the last update.
u8 pit_counter_device::read()
{
	bool const quiet = machine().side_effects_disabled();
	if (!quiet)
		catch_up();

	u8 data;
	if (m_latched_status)
	{
		data = m_status;
		if (!quiet)
			m_latched_status = 0;
	}
	else if (m_latched_count)
	{
		data = m_rmsb ? u8(m_latch >> 8) : u8(m_latch);
		if (!quiet)
		{
			// a one-byte latch holds its byte in both halves; only the
			// two-byte form alternates
			if (((m_control >> 4) & 3) == 3)
				m_rmsb ^= 1;
			--m_latched_count;
		}
	}
	else
	{
		u16 const v = readable_value();
		switch ((m_control >> 4) & 3)
		{
		case 1:
			data = u8(v);
			break;
		case 2:
			data = u8(v >> 8);
			break;
		default:
			// Between the two bytes of a count write, the complement of the first byte is
			// returned: 0xcb after 0x34.
			if (m_wmsb)
				data = u8(~m_lowcount);
			else
				data = m_rmsb ? u8(v >> 8) : u8(v);
			if (!quiet)
				m_rmsb ^= 1;
			break;
		}
	}
	return data;
}


//**************************************************************************
//  TIMER CHIP
//**************************************************************************

pit8253_device::pit8253_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, pit_type chip_type)
	: device_t(mconfig, type, tag, owner, clock)
	, m_type(chip_type)
	, m_out_callback{ devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this) }
	, m_counter(*this, "counter%u", 0)
{
}

pit8253_device::pit8253_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: pit8253_device(mconfig, PIT8253, tag, owner, clock, pit_type::I8253)
{
}

pit8254_device::pit8254_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: pit8253_device(mconfig, PIT8254, tag, owner, clock, pit_type::I8254)
{
}

fe2010_pit_device::fe2010_pit_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: pit8253_device(mconfig, FE2010_PIT, tag, owner, clock, pit_type::FE2010)
{
}

// The tags must match the pattern given to m_counter in the constructor, or the counters are not
// found.
void pit8253_device::add_device_configuration(machine_config &config)
{
	for (unsigned i = 0; i < 3; ++i)
		config.add_device(*this, util::string_format("counter%u", i), PIT_COUNTER);
}

void pit8253_device::bind_device_objects()
{
	for (unsigned i = 0; i < 3; ++i)
	{
		m_out_callback[i].bind_targets();
		pit_counter_device &counter = *m_counter[i];
		// set_output uses this index to choose the chip's output handler.
		counter.m_index = int(i);
		counter.m_clockin = m_counter_clock[i];
		counter.m_clock_period = (m_counter_clock[i] > 0.0) ? attotime::from_double(1.0 / m_counter_clock[i]) : attotime::never;
	}
}

u8 pit8253_device::read(offs_t offset)
{
	offset &= 3;
	if (offset == 3)
		return 0;
	return m_counter[offset]->read();
}

void pit8253_device::write(offs_t offset, u8 data)
{
	offset &= 3;
	if (offset == 3)
	{
		if ((data & 0xc0) == 0xc0)
		{
			read_back(data);
			return;
		}
		// The top two bits choose the counter and the rest is its control word: 0xb6 goes to
		// counter 2 as 0x36, which is mode 3 with two-byte access.
		pit_counter_device &counter = *m_counter[(data >> 6) & 3];
		machine().scheduler().schedule_now(timer_expired_delegate(VORN_FUNC(pit_counter_device::control_w_deferred), &counter), data);
	}
	else
	{
		pit_counter_device &counter = *m_counter[offset];
		machine().scheduler().schedule_now(timer_expired_delegate(VORN_FUNC(pit_counter_device::count_w_deferred), &counter), data);
	}
}

// Bits 1 to 3 select the counters, and bits 4 and 5 go to latch as its active-low command. For
// 0xe2 the command is 2, which latches the status of counter 0 alone.
void pit8254_device::read_back(u8 data)
{
	for (unsigned i = 0; i < 3; ++i)
		if (data & (2 << i))
			m_counter[i]->latch((data >> 4) & 3);
}
