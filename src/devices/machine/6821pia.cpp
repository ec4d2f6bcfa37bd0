// Motorola 6821 PIA.

#include "machine/6821pia.h"

#include "runtime/machine.h"

// Two near-mirror halves, A and B, model the chip as data, direction and control registers behind
// read() and write(), where control bit 2 picks data or direction at offsets 0 and 2. Edges on the
// C1 and C2 inputs set flags that stay until the data port is read, and update_interrupts()
// combines those flags with the enable bits into the two IRQ outputs. Outputs go to bound
// callbacks, or are marked as waiting to be pulled when nothing is bound. The halves differ in how
// undriven bits are filled and in how the C2 strobe ends, so a change to one cannot simply be
// copied to the other.
DEFINE_DEVICE_TYPE(PIA6821, pia6821_device, "pia6821", "6821 PIA")

namespace {

// control register fields
constexpr bool irq1_enabled(u8 c) { return (c & 0x01) != 0; }
constexpr bool c1_low_to_high(u8 c) { return (c & 0x02) != 0; }
constexpr bool output_selected(u8 c) { return (c & 0x04) != 0; }
constexpr bool irq2_enabled(u8 c) { return (c & 0x08) != 0; }
constexpr bool c2_low_to_high(u8 c) { return (c & 0x10) != 0; }
// Bit 5 decides what bits 3 and 4 mean. For an input, bit 4 is the active edge and bit 3 the
// interrupt enable. For an output, bit 4 picks set mode over strobe mode, and bit 3 is the level
// or the pulse choice. So 0x34 holds C2 low, 0x3c holds it high, 0x20 is a handshake and 0x28 a
// pulse.
constexpr bool c2_output(u8 c) { return (c & 0x20) != 0; }
constexpr bool c2_input(u8 c) { return (c & 0x20) == 0; }
constexpr bool c2_set_mode(u8 c) { return (c & 0x10) != 0; }
constexpr bool c2_strobe_mode(u8 c) { return (c & 0x10) == 0; }
constexpr bool strobe_e_reset(u8 c) { return (c & 0x08) != 0; }
constexpr int c2_set(u8 c) { return (c >> 3) & 1; }

} // anonymous namespace

pia6821_device::pia6821_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, PIA6821, tag, owner, clock)
	, m_in_a_handler(*this)
	, m_in_b_handler(*this)
	, m_in_ca1_handler(*this)
	, m_in_cb1_handler(*this)
	, m_in_ca2_handler(*this)
	, m_out_a_handler(*this)
	, m_out_b_handler(*this)
	, m_ts_b_handler(*this)
	, m_ca2_handler(*this)
	, m_cb2_handler(*this)
	, m_irqa_handler(*this)
	, m_irqb_handler(*this)
{
}

// Later code asks has_targets() to choose between a callback and a fallback, so an unbound handler
// is a normal case here. The two IRQ outputs are called without that test.
void pia6821_device::bind_device_objects()
{
	m_in_a_handler.bind_targets();
	m_in_b_handler.bind_targets();
	m_in_ca1_handler.bind_targets();
	m_in_cb1_handler.bind_targets();
	m_in_ca2_handler.bind_targets();
	m_out_a_handler.bind_targets();
	m_out_b_handler.bind_targets();
	m_ts_b_handler.bind_targets();
	m_ca2_handler.bind_targets();
	m_cb2_handler.bind_targets();
	m_irqa_handler.bind_targets();
	m_irqb_handler.bind_targets();
}

void pia6821_device::on_start()
{
	m_in_a = 0xff;
	m_in_b = 0;
	m_in_a_pushed = m_out_a_needs_pulled = 0;
	m_in_ca1_pushed = m_in_ca2_pushed = m_out_ca2_needs_pulled = 0;
	m_in_b_pushed = m_out_b_needs_pulled = 0;
	m_in_cb1_pushed = m_in_cb2_pushed = m_out_cb2_needs_pulled = 0;
	m_logged_port_a_not_connected = m_logged_port_b_not_connected = false;
	m_logged_ca1_not_connected = m_logged_ca2_not_connected = false;
	m_logged_cb1_not_connected = m_logged_cb2_not_connected = false;

	// The m_logged flags are left out of the saved state, as they merely limit how often a warning
	// is logged.
	save_item(m_in_a, "m_in_a");
	save_item(m_in_ca1, "m_in_ca1");
	save_item(m_in_ca2, "m_in_ca2");
	save_item(m_out_a, "m_out_a");
	save_item(m_out_ca2, "m_out_ca2");
	save_item(m_ddr_a, "m_ddr_a");
	save_item(m_ctl_a, "m_ctl_a");
	save_item(m_irq_a1, "m_irq_a1");
	save_item(m_irq_a2, "m_irq_a2");
	save_item(m_irq_a_state, "m_irq_a_state");
	save_item(m_in_b, "m_in_b");
	save_item(m_in_cb1, "m_in_cb1");
	save_item(m_in_cb2, "m_in_cb2");
	save_item(m_out_b, "m_out_b");
	save_item(m_out_cb2, "m_out_cb2");
	save_item(m_last_out_cb2_z, "m_last_out_cb2_z");
	save_item(m_ddr_b, "m_ddr_b");
	save_item(m_ctl_b, "m_ctl_b");
	save_item(m_irq_b1, "m_irq_b1");
	save_item(m_irq_b2, "m_irq_b2");
	save_item(m_irq_b_state, "m_irq_b_state");
	save_item(m_in_a_pushed, "m_in_a_pushed");
	save_item(m_out_a_needs_pulled, "m_out_a_needs_pulled");
	save_item(m_in_ca1_pushed, "m_in_ca1_pushed");
	save_item(m_in_ca2_pushed, "m_in_ca2_pushed");
	save_item(m_out_ca2_needs_pulled, "m_out_ca2_needs_pulled");
	save_item(m_in_b_pushed, "m_in_b_pushed");
	save_item(m_out_b_needs_pulled, "m_out_b_needs_pulled");
	save_item(m_in_cb1_pushed, "m_in_cb1_pushed");
	save_item(m_in_cb2_pushed, "m_in_cb2_pushed");
	save_item(m_out_cb2_needs_pulled, "m_out_cb2_needs_pulled");
}

// Input levels and the pushed flags keep their values, so a line that stays put across a reset
// does not look like an edge afterwards.
void pia6821_device::on_reset()
{
	// Zero direction registers make all port pins inputs, and zero control registers make C2 an
	// input. That is why CA2 is reported as 1 below although m_out_ca2 is 0, and why port B is
	// sent with an empty drive mask.
	m_out_a = m_out_ca2 = m_ddr_a = m_ctl_a = 0;
	m_irq_a1 = m_irq_a2 = m_irq_a_state = 0;
	m_out_b = m_out_cb2 = m_ddr_b = m_ctl_b = 0;
	m_irq_b1 = m_irq_b2 = m_irq_b_state = 0;

	m_irqa_handler(0);
	m_irqb_handler(0);
	if (m_out_a_handler.has_targets())
		m_out_a_handler(0, 0xff, 0xff);
	if (m_ca2_handler.has_targets())
		m_ca2_handler(1);
	if (m_out_b_handler.has_targets() && m_ts_b_handler.has_targets())
		m_out_b_handler(0, m_ts_b_handler(0), 0);
}


//**************************************************************************
//  LINES
//**************************************************************************

void pia6821_device::update_interrupts()
{
	// A flag raises the line only while its enable bit is set, but it stays latched when disabled,
	// so setting the enable bit later raises the line at once. The callback runs on changes of the
	// combined state, not for every flag.
	u8 const new_a = ((m_irq_a1 && irq1_enabled(m_ctl_a)) || (m_irq_a2 && irq2_enabled(m_ctl_a))) ? 1 : 0;
	if (new_a != m_irq_a_state)
	{
		m_irq_a_state = new_a;
		m_irqa_handler(new_a);
	}
	u8 const new_b = ((m_irq_b1 && irq1_enabled(m_ctl_b)) || (m_irq_b2 && irq2_enabled(m_ctl_b))) ? 1 : 0;
	if (new_b != m_irq_b_state)
	{
		m_irq_b_state = new_b;
		m_irqb_handler(new_b);
	}
}

// There is no check for an unchanged level here, unlike in set_out_cb2(): callers compare with
// m_out_ca2 first if they want to avoid a repeated callback.
void pia6821_device::set_out_ca2(int data)
{
	m_out_ca2 = u8(data);
	if (m_ca2_handler.has_targets())
	{
		m_out_ca2_needs_pulled = 0;
		m_ca2_handler(data);
	}
	else
	{
		if (m_out_ca2_needs_pulled)
			logerror("Warning! No port CA2 write handler. Previous value has been lost!\n");
		// The first unhandled value is just marked as waiting; a second one arriving before the
		// mark is cleared is logged as a loss.
		m_out_ca2_needs_pulled = 1;
	}
}

void pia6821_device::set_out_cb2(int data)
{
	// The result of cb2_output_z() is compared along with the level, so a change in it reaches the
	// callback even when the level stays the same. Repeats of both are dropped, which lets
	// control_b_w() call this on every write.
	u8 const z = cb2_output_z() ? 1 : 0;
	if (data == m_out_cb2 && z == m_last_out_cb2_z)
		return;
	m_out_cb2 = u8(data);
	m_last_out_cb2_z = z;
	if (m_cb2_handler.has_targets())
	{
		m_out_cb2_needs_pulled = 0;
		m_cb2_handler(data);
	}
	else
	{
		if (m_out_cb2_needs_pulled)
			logerror("Warning! No port CB2 write handler. Previous value has been lost!\n");
		m_out_cb2_needs_pulled = 1;
	}
}

// Without a read handler the pins read as 0xff. The handler is called even when side effects are
// disabled; that state just holds back the warning.
u8 pia6821_device::get_in_a_value()
{
	u8 port_a_data = 0xff;
	if (m_in_a_handler.has_targets())
	{
		port_a_data = m_in_a_handler(0, 0xff);
	}
	else if (!m_logged_port_a_not_connected && m_ddr_a != 0xff && !machine().side_effects_disabled())
	{
		logerror("Warning! No port A read handler. Assuming pins 0x%02X not connected\n", u8(~m_ddr_a));
		m_logged_port_a_not_connected = true;
	}
	u8 const mask = m_a_readback_mask;
	// Input bits come from the pins. Output bits come from the pins where the readback mask is 1
	// and from the latch where it is 0. With direction 0xf0, mask 0xc0, pins 0x5a and latch 0xa0,
	// the pins give 0x4a and the latch 0x20, so the result is 0x6a.
	return u8((port_a_data & ((m_ddr_a & mask) | ~m_ddr_a)) | (~mask & m_out_a & m_ddr_a));
}

u8 pia6821_device::get_in_b_value()
{
	// With all bits set as outputs, the latch is the whole answer and the read handler is not
	// called.
	if (m_ddr_b == 0xff)
		return m_out_b;
	u8 port_b_data = 0;
	if (m_in_b_handler.has_targets())
	{
		port_b_data = m_in_b_handler(0, 0xff);
	}
	else if (!m_logged_port_b_not_connected && !machine().side_effects_disabled())
	{
		logerror("Error! No port B read handler. Three-state pins 0x%02X are undefined\n", u8(~m_ddr_b));
		m_logged_port_b_not_connected = true;
	}
	// Output bits always read back from the latch on this side: direction 0x0f, pins 0xa5 and
	// latch 0x3c give 0xa0 | 0x0c = 0xac.
	return u8((port_b_data & ~m_ddr_b) | (m_out_b & m_ddr_b));
}

u8 pia6821_device::get_out_a_value() const
{
	if (m_ddr_a == 0xff)
		return m_out_a;
	// Undriven bits carry the input value, so a port A write with any input bit also runs the read
	// handler. The cast is needed because get_in_a_value() may set its logged flag.
	return u8((m_ddr_a & m_out_a) | (~m_ddr_a & const_cast<pia6821_device *>(this)->get_in_a_value()));
}

u8 pia6821_device::get_out_b_value()
{
	// Undriven bits are 0 unless the three-state handler supplies them.
	u8 value = m_ddr_b & m_out_b;
	if (m_ddr_b != 0xff && m_ts_b_handler.has_targets())
		value |= m_ts_b_handler(0, 0xff) & ~m_ddr_b;
	return value;
}

void pia6821_device::send_to_out_a_func(char const *message)
{
	u8 const data = get_out_a_value();
	if (m_out_a_handler.has_targets())
	{
		m_out_a_needs_pulled = 0;
		m_out_a_handler(0, data, 0xff);
	}
	else
	{
		if (m_out_a_needs_pulled)
			logerror("Warning! No port A write handler. Previous value has been lost!\n");
		m_out_a_needs_pulled = 1;
	}
}

void pia6821_device::send_to_out_b_func(char const *message)
{
	u8 const data = get_out_b_value();
	if (m_out_b_handler.has_targets())
	{
		m_out_b_needs_pulled = 0;
		// The direction register goes along as the mask, so the receiver can tell driven bits from
		// undriven ones; port A sends 0xff instead.
		m_out_b_handler(0, data, m_ddr_b);
	}
	else
	{
		if (m_out_b_needs_pulled)
			logerror("Warning! No port B write handler. Previous value has been lost!\n");
		m_out_b_needs_pulled = 1;
	}
}


//**************************************************************************
//  READS
//**************************************************************************

u8 pia6821_device::port_a_r()
{
	// The port is sampled before the flags are cleared, so an edge pushed from inside the read
	// handler is cleared by this same read.
	u8 const ret = get_in_a_value();
	if (!machine().side_effects_disabled())
	{
		m_irq_a1 = 0;
		m_irq_a2 = 0;
		update_interrupts();
		// handshake and pulse output: the read strobes CA2 low
		if (c2_output(m_ctl_a) && c2_strobe_mode(m_ctl_a))
		{
			if (m_out_ca2)
				set_out_ca2(0);
			if (strobe_e_reset(m_ctl_a))
				set_out_ca2(1);
		}
	}
	return ret;
}

u8 pia6821_device::port_b_r()
{
	u8 const ret = get_in_b_value();
	if (!machine().side_effects_disabled())
	{
		// This must come before the flag is cleared below. With bits 3 and 4 both zero, reading
		// the port after a CB1 edge returns CB2 to high; side A does this in ca1_w() instead.
		if (m_irq_b1 && ((m_ctl_b & 0x18) == 0))
			set_out_cb2(1);
		m_irq_b1 = 0;
		m_irq_b2 = 0;
		update_interrupts();
	}
	return ret;
}

u8 pia6821_device::control_a_r()
{
	if (!machine().side_effects_disabled())
	{
		// CA1 is polled before the result is built, so an edge found now already shows in bit 7 of
		// this read.
		if (m_in_ca1_handler.has_targets())
			ca1_w(m_in_ca1_handler());
		else if (!m_logged_ca1_not_connected && !m_in_ca1_pushed)
		{
			logerror("Warning! No CA1 read handler. Assuming pin not connected\n");
			m_logged_ca1_not_connected = true;
		}

		if (m_in_ca2_handler.has_targets())
		{
			u8 const data = m_in_ca2_handler() ? 1 : 0;
			if (c2_input(m_ctl_a) && data != m_in_ca2 && ((data && c2_low_to_high(m_ctl_a)) || (!data && !c2_low_to_high(m_ctl_a))))
			{
				m_irq_a2 = 1;
				update_interrupts();
			}
			// The level is stored even while CA2 is an output, so a later switch to input compares
			// against the last polled level.
			m_in_ca2 = data;
			m_in_ca2_pushed = 1;
		}
		else if (!m_logged_ca2_not_connected && c2_input(m_ctl_a) && !m_in_ca2_pushed)
		{
			logerror("Warning! No CA2 read handler. Assuming pin not connected\n");
			m_logged_ca2_not_connected = true;
		}
	}

	// Writes keep just the low six bits, leaving bits 7 and 6 free for the flags: control 0x05
	// with a CA1 edge pending reads as 0x85. Flags show here whether or not their interrupt is
	// enabled.
	u8 ret = m_ctl_a;
	if (m_irq_a1)
		ret |= 0x80;
	if (m_irq_a2 && c2_input(m_ctl_a))
		ret |= 0x40;
	return ret;
}

u8 pia6821_device::control_b_r()
{
	if (!machine().side_effects_disabled())
	{
		if (m_in_cb1_handler.has_targets())
			cb1_w(m_in_cb1_handler());
		else if (!m_logged_cb1_not_connected && !m_in_cb1_pushed)
		{
			logerror("Error! no CB1 read handler. Three-state pin is undefined\n");
			m_logged_cb1_not_connected = true;
		}
		if (!m_logged_cb2_not_connected && c2_input(m_ctl_b))
		{
			logerror("Error! Three-state pin is undefined\n");
			m_logged_cb2_not_connected = true;
		}
	}

	u8 ret = m_ctl_b;
	if (m_irq_b1)
		ret |= 0x80;
	if (m_irq_b2 && c2_input(m_ctl_b))
		ret |= 0x40;
	return ret;
}

u8 pia6821_device::read(offs_t offset)
{
	switch (offset & 3)
	{
	case 0: return output_selected(m_ctl_a) ? port_a_r() : ddr_a_r();
	case 1: return control_a_r();
	case 2: return output_selected(m_ctl_b) ? port_b_r() : ddr_b_r();
	default: return control_b_r();
	}
}


//**************************************************************************
//  WRITES
//**************************************************************************

void pia6821_device::port_a_w(u8 data)
{
	m_out_a = data;
	send_to_out_a_func("port A write");
}

void pia6821_device::ddr_a_w(u8 data)
{
	if (m_ddr_a != data)
	{
		// A new direction changes which latch bits reach the pins, so the port is sent again, and
		// the warning is rearmed for the new set of input bits.
		m_ddr_a = data;
		m_logged_port_a_not_connected = false;
		send_to_out_a_func("port A DDR write");
	}
}

void pia6821_device::port_b_w(u8 data)
{
	m_out_b = data;
	send_to_out_b_func("port B write");
	// write strobe or pulse on CB2
	if (c2_strobe_mode(m_ctl_b))
	{
		set_out_cb2(0);
		if (strobe_e_reset(m_ctl_b))
			set_out_cb2(1);
	}
}

void pia6821_device::ddr_b_w(u8 data)
{
	if (m_ddr_b != data)
	{
		m_ddr_b = data;
		m_logged_port_b_not_connected = false;
		send_to_out_b_func("port B DDR write");
	}
}

void pia6821_device::control_a_w(u8 data)
{
	// Taken before the register is overwritten: when CA2 turns from input to output, its level
	// must be sent even if it equals the stored m_out_ca2.
	bool const was_input = c2_input(m_ctl_a);
	m_ctl_a = data & 0x3f;
	if (c2_output(m_ctl_a))
	{
		if (c2_set_mode(m_ctl_a))
		{
			int const level = c2_set(m_ctl_a);
			if (was_input || level != m_out_ca2)
				set_out_ca2(level);
		}
		else if (was_input || !m_out_ca2)
		{
			// A strobe rests high, so that the next port A read can pull it low.
			set_out_ca2(1);
		}
	}
	else if (!was_input && m_ca2_handler.has_targets())
	{
		// CA2 turns into an input: its pin floats high
		m_ca2_handler(1);
	}
	update_interrupts();
}

void pia6821_device::control_b_w(u8 data)
{
	m_ctl_b = data & 0x3f;
	set_out_cb2(c2_set_mode(m_ctl_b) ? c2_set(m_ctl_b) : 1);
	// Needed after every control write, since the enable bits may have changed while a flag was
	// pending.
	update_interrupts();
}

void pia6821_device::write(offs_t offset, u8 data)
{
	switch (offset & 3)
	{
	case 0:
		if (output_selected(m_ctl_a))
			port_a_w(data);
		else
			ddr_a_w(data);
		break;
	case 1:
		control_a_w(data);
		break;
	case 2:
		if (output_selected(m_ctl_b))
			port_b_w(data);
		else
			ddr_b_w(data);
		break;
	default:
		control_b_w(data);
		break;
	}
}


//**************************************************************************
//  PUSHED CONTROL LINES
//**************************************************************************

void pia6821_device::ca1_w(int state)
{
	u8 const level = state ? 1 : 0;
	// An edge needs a changed level that matches the direction in control bit 1. With bit 1 clear,
	// 1 to 0 sets the flag, while 0 to 1 or a repeated 0 just updates the stored level.
	if (level != m_in_ca1 && ((level && c1_low_to_high(m_ctl_a)) || (!level && !c1_low_to_high(m_ctl_a))))
	{
		m_irq_a1 = 1;
		update_interrupts();
		// handshake: the active edge ends the strobe on CA2
		if ((m_ctl_a & 0x38) == 0x20 && !m_out_ca2)
			set_out_ca2(1);
	}
	m_in_ca1 = level;
	m_in_ca1_pushed = 1;
}

void pia6821_device::cb1_w(int state)
{
	u8 const level = state ? 1 : 0;
	if (level != m_in_cb1 && ((level && c1_low_to_high(m_ctl_b)) || (!level && !c1_low_to_high(m_ctl_b))))
	{
		// Only the flag and the interrupt follow from the edge; CB2 is left alone until port_b_r()
		// sees the flag.
		m_irq_b1 = 1;
		update_interrupts();
	}
	m_in_cb1 = level;
	m_in_cb1_pushed = 1;
}
