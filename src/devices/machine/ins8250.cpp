// INS8250 family UARTs.

#include "machine/ins8250.h"

#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/schedule.h"
#include "strformat.h"

#include <cstring>

// Implements the UART register file and its interrupt logic on top of the serial engine, which
// calls back at each bit and at the end of each frame. A byte written to offset 0 waits in thr or
// the transmit FIFO until transmit_complete loads it into the engine; a received frame travels
// from receive_complete to rbr or the receive FIFO and is read back at offset 0. Events set or
// clear bits in m_int_pending, and recompute_interrupt turns that mask into IIR and the interrupt
// line. The 16550 class overrides the completion events and the FIFO hooks, falling back to the
// base versions while its FIFOs are off.
DEFINE_DEVICE_TYPE(INS8250, ins8250_device, "ins8250", "National Semiconductor INS8250 UART")
DEFINE_DEVICE_TYPE(NS16450, ns16450_device, "ns16450", "National Semiconductor NS16450 UART")
DEFINE_DEVICE_TYPE(NS16550, ns16550_device, "ns16550", "National Semiconductor NS16550 UART")
DEFINE_DEVICE_TYPE(PC16552D, pc16552_device, "pc16552d", "National Semiconductor PC16552D UART")

namespace {

// line status
constexpr u8 LSR_DR = 0x01;
constexpr u8 LSR_OE = 0x02;
constexpr u8 LSR_PE = 0x04;
constexpr u8 LSR_FE = 0x08;
// Covers overrun, parity and framing errors plus bit 0x10, which in this code gets into the LSR
// only through a write to offset 5.
constexpr u8 LSR_ERRORS = 0x1e;
constexpr u8 LSR_THRE = 0x20;
constexpr u8 LSR_TEMT = 0x40;

// modem control
constexpr u8 MCR_DTR = 0x01;
constexpr u8 MCR_RTS = 0x02;
constexpr u8 MCR_OUT1 = 0x04;
constexpr u8 MCR_OUT2 = 0x08;
// While this bit is set the transmitter feeds the receiver, and the modem status is built from the
// modem control bits instead of the input pins.
constexpr u8 MCR_LOOP = 0x10;

constexpr u8 LCR_DLAB = 0x80;

} // anonymous namespace


// The type given here decides whether fifo_enabled can ever be true; the INS8250 and NS16450
// otherwise run the same code.
ins8250_uart_device::ins8250_uart_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, dev_type device_type)
	: device_t(mconfig, type, tag, owner, clock)
	, device_serial_interface(mconfig, *this)
	, m_type(device_type)
	, m_out_tx_cb(*this)
	, m_out_dtr_cb(*this)
	, m_out_rts_cb(*this)
	, m_out_int_cb(*this)
	, m_out_out1_cb(*this)
	, m_out_out2_cb(*this)
{
}

ins8250_device::ins8250_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ins8250_uart_device(mconfig, INS8250, tag, owner, clock, dev_type::INS8250)
{
}

ns16450_device::ns16450_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ins8250_uart_device(mconfig, NS16450, tag, owner, clock, dev_type::NS16450)
{
}

ns16550_device::ns16550_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ins8250_uart_device(mconfig, NS16550, tag, owner, clock, dev_type::NS16550)
{
}

// The line levels are saved along with the registers because write_modem_control replays m_txd and
// m_rxd when loopback is switched, and update_modem_status rebuilds the MSR from the modem inputs.
void ins8250_uart_device::register_common_items()
{
	save_item(m_regs.thr, "m_regs.thr");
	save_item(m_regs.rbr, "m_regs.rbr");
	save_item(m_regs.ier, "m_regs.ier");
	save_item(m_regs.dl, "m_regs.dl");
	save_item(m_regs.iir, "m_regs.iir");
	save_item(m_regs.fcr, "m_regs.fcr");
	save_item(m_regs.lcr, "m_regs.lcr");
	save_item(m_regs.mcr, "m_regs.mcr");
	save_item(m_regs.lsr, "m_regs.lsr");
	save_item(m_regs.msr, "m_regs.msr");
	save_item(m_regs.scr, "m_regs.scr");
	save_item(m_int_pending, "m_int_pending");
	save_item(m_txd, "m_txd");
	save_item(m_rxd, "m_rxd");
	save_item(m_dcd, "m_dcd");
	save_item(m_dsr, "m_dsr");
	save_item(m_ri, "m_ri");
	save_item(m_cts, "m_cts");
}

void ins8250_uart_device::on_start()
{
	m_out_tx_cb.bind_targets();
	m_out_dtr_cb.bind_targets();
	m_out_rts_cb.bind_targets();
	m_out_int_cb.bind_targets();
	m_out_out1_cb.bind_targets();
	m_out_out2_cb.bind_targets();
	// The divisor starts at 0, so neither direction has a bit rate until apply_divisor sees a
	// nonzero one.
	set_receive_rate(attotime::never);
	set_transmit_rate(attotime::never);
	register_common_items();
}

void ins8250_uart_device::on_reset()
{
	m_regs.ier = 0;
	m_regs.lcr = 0;
	m_regs.mcr = 0;
	m_regs.lsr = LSR_THRE | LSR_TEMT;
	// MCR is already 0, so this samples the real input pins. It may record changes and raise the
	// modem status cause, which is why the delta bits and m_int_pending are cleared after it and
	// not before.
	update_modem_status();
	m_regs.msr &= 0xf0;
	m_int_pending = 0;
	m_regs.iir = 1;
	m_out_int_cb(0);
	reset_receiver();
	reset_transmitter();
	m_txd = 1;
	m_out_tx_cb(1);
	m_out_rts_cb(1);
	m_out_dtr_cb(1);
	m_out_out1_cb(1);
	m_out_out2_cb(1);
}


//**************************************************************************
//  INTERRUPTS AND MODEM STATUS
//**************************************************************************

void ins8250_uart_device::recompute_interrupt()
{
	// The IER bits line up with the four low cause bits, so one AND gives the enabled causes. The
	// tests below run from highest to lowest priority: line status, received data, transmitter
	// empty, modem status. The time-out cause has no enable bit of its own; it only changes the
	// received data id from 0x04 to 0x0c, so it must be raised together with that cause.
	u8 const active = m_int_pending & m_regs.ier & 0x0f;
	if (!active)
	{
		m_regs.iir = u8((m_regs.iir & 0xf0) | 0x01);
		m_out_int_cb(0);
		return;
	}

	u8 id;
	if (active & COM_INT_PENDING_RECEIVER_LINE_STATUS)
		id = 0x06;
	else if (active & COM_INT_PENDING_RECEIVED_DATA_AVAILABLE)
		id = (m_int_pending & COM_INT_PENDING_CHAR_TIMEOUT) ? 0x0c : 0x04;
	else if (active & COM_INT_PENDING_TRANSMITTER_HOLDING_REGISTER_EMPTY)
		id = 0x02;
	else
		id = 0x00;
	// The high nibble holds the FIFO flags that write_fifo_control sets, so only the low nibble is
	// replaced.
	m_regs.iir = u8((m_regs.iir & 0xf0) | id);
	m_out_int_cb(1);
}

void ins8250_uart_device::update_modem_status()
{
	u8 status;
	bool const loop = (m_regs.mcr & MCR_LOOP) != 0;
	if (loop)
	{
		// Loopback wires RTS to CTS, DTR to DSR, OUT1 to RI and OUT2 to DCD. With MCR 0x1a (loop,
		// OUT2, RTS) the status is 0x90; if the MSR was 0 before, the deltas are 0x09 and the MSR
		// becomes 0x99.
		status = u8(((m_regs.mcr & MCR_RTS) ? 0x10 : 0) | ((m_regs.mcr & MCR_DTR) ? 0x20 : 0) |
				((m_regs.mcr & MCR_OUT1) ? 0x40 : 0) | ((m_regs.mcr & MCR_OUT2) ? 0x80 : 0));
	}
	else
	{
		// The pins are active low, so a 0 on the input sets the status bit.
		status = u8((m_cts ? 0 : 0x10) | (m_dsr ? 0 : 0x20) | (m_ri ? 0 : 0x40) | (m_dcd ? 0 : 0x80));
	}

	u8 deltas = u8(((status ^ m_regs.msr) >> 4) & 0x0f);
	// RI reports its trailing edge only
	if (loop && (status & 0x40) && !(m_regs.msr & 0x40))
		deltas &= ~0x04;
	m_regs.msr = u8(status | deltas);
	if (deltas)
	{
		trigger_int(COM_INT_PENDING_MODEM_STATUS_REGISTER);
		recompute_interrupt();
	}
}

void ins8250_uart_device::apply_divisor()
{
	// A zero clock or divisor gives no usable period, so both directions are stopped. Otherwise a
	// bit lasts 16 clocks per divisor step: a divisor of 12 makes it 192 clocks.
	if (clock() && m_regs.dl)
	{
		attotime const period = time_of_clocks(u64(m_regs.dl) * 16);
		set_receive_rate(period);
		set_transmit_rate(period);
	}
	else
	{
		set_receive_rate(attotime::never);
		set_transmit_rate(attotime::never);
	}
	if (!(m_regs.lsr & LSR_TEMT))
		transmit_complete();
}


//**************************************************************************
//  REGISTER FILE
//**************************************************************************

u8 ins8250_uart_device::read_received_byte()
{
	// An inspection read must not pop the FIFO, drop the data-ready flag or acknowledge an
	// interrupt, so it gets rbr as it stands.
	if (machine().side_effects_disabled())
		return m_regs.rbr;
	if (fifo_enabled())
	{
		m_regs.rbr = pop_receive_fifo();
		return m_regs.rbr;
	}
	clear_int(COM_INT_PENDING_RECEIVED_DATA_AVAILABLE);
	recompute_interrupt();
	m_regs.lsr &= ~LSR_DR;
	return m_regs.rbr;
}

u8 ins8250_uart_device::ins8250_r(offs_t offset)
{
	bool const quiet = machine().side_effects_disabled();
	switch (offset)
	{
	case 0:
		return (m_regs.lcr & LCR_DLAB) ? u8(m_regs.dl) : read_received_byte();

	case 1:
		return (m_regs.lcr & LCR_DLAB) ? u8(m_regs.dl >> 8) : u8(m_regs.ier & 0x0f);

	case 2:
	{
		u8 const data = m_regs.iir;
		// Reading the IIR acknowledges the transmitter-empty cause, but only when that is the
		// cause being reported; a higher-priority one leaves it pending. The value is copied first
		// because recompute_interrupt rewrites the register.
		if (!quiet && (data & 0x0f) == 0x02)
		{
			clear_int(COM_INT_PENDING_TRANSMITTER_HOLDING_REGISTER_EMPTY);
			recompute_interrupt();
		}
		return data;
	}

	case 3:
		return m_regs.lcr;

	case 4:
		return m_regs.mcr;

	case 5:
	{
		u8 const data = m_regs.lsr;
		// Reading clears the error bits together with their cause, while the caller still gets
		// them in the copy taken above. Data ready and the transmitter bits survive the read.
		if (!quiet && (data & LSR_ERRORS))
		{
			m_regs.lsr &= ~LSR_ERRORS;
			clear_int(COM_INT_PENDING_RECEIVER_LINE_STATUS);
			recompute_interrupt();
		}
		return data;
	}

	case 6:
	{
		u8 const data = m_regs.msr;
		if (!quiet)
		{
			// Only the change bits are cleared; the upper nibble keeps the current line levels,
			// against which update_modem_status finds the next change.
			m_regs.msr &= 0xf0;
			clear_int(COM_INT_PENDING_MODEM_STATUS_REGISTER);
			recompute_interrupt();
		}
		return data;
	}

	case 7:
		return m_regs.scr;

	default:
		return 0xff;
	}
}

void ins8250_uart_device::write_transmit_holding(u8 data)
{
	// THRE must drop before the transmit_complete call below: the base version takes a set THRE as
	// nothing to send and would leave the byte in thr. With TEMT set the shifter is idle and no
	// end-of-frame event is due, so the byte has to be started from here.
	m_regs.lsr &= ~LSR_THRE;
	m_regs.thr = data;
	if (fifo_enabled())
		push_transmit_fifo(data);
	clear_int(COM_INT_PENDING_TRANSMITTER_HOLDING_REGISTER_EMPTY);
	recompute_interrupt();
	if (m_regs.lsr & LSR_TEMT)
		transmit_complete();
}

void ins8250_uart_device::write_line_control(u8 data)
{
	m_regs.lcr = data;
	// For example 0x1b gives 3 + 5 = 8 data bits, parity code 3 for even, and one stop bit as bit
	// 2 is clear. With bit 2 set, 5-bit words get one and a half stop bits and longer ones two.
	int const bits = (data & 3) + 5;
	parity_t parity;
	switch ((data >> 3) & 7)
	{
	case 1: parity = PARITY_ODD; break;
	case 3: parity = PARITY_EVEN; break;
	case 5: parity = PARITY_MARK; break;
	case 7: parity = PARITY_SPACE; break;
	default: parity = PARITY_NONE; break;
	}
	stop_bits_t const stop = !(data & 0x04) ? STOP_BITS_1 : ((bits == 5) ? STOP_BITS_1_5 : STOP_BITS_2);
	configure_frame(1, bits, parity, stop);
}

void ins8250_uart_device::write_modem_control(u8 data)
{
	if ((data & 0x1f) == m_regs.mcr)
		return;
	// MCR has to be stored before update_modem_status runs, since that method picks its source
	// from the loop bit.
	m_regs.mcr = data & 0x1f;
	update_modem_status();
	if (m_regs.mcr & MCR_LOOP)
	{
		// In loopback the outside world sees an idle line and inactive outputs, while the receiver
		// takes over the transmitter's current level. Leaving loopback puts the saved m_txd and
		// m_rxd back on their normal paths.
		m_out_tx_cb(1);
		set_receive_line(m_txd);
		m_out_dtr_cb(1);
		m_out_rts_cb(1);
		m_out_out1_cb(1);
		m_out_out2_cb(1);
	}
	else
	{
		m_out_tx_cb(m_txd);
		set_receive_line(m_rxd);
		m_out_dtr_cb((m_regs.mcr & MCR_DTR) ? 0 : 1);
		m_out_rts_cb((m_regs.mcr & MCR_RTS) ? 0 : 1);
		m_out_out1_cb((m_regs.mcr & MCR_OUT1) ? 0 : 1);
		m_out_out2_cb((m_regs.mcr & MCR_OUT2) ? 0 : 1);
	}
}

void ins8250_uart_device::ins8250_w(offs_t offset, u8 data)
{
	switch (offset)
	{
	case 0:
		if (m_regs.lcr & LCR_DLAB)
		{
			m_regs.dl = u16((m_regs.dl & 0xff00) | data);
			apply_divisor();
		}
		else
			write_transmit_holding(data);
		break;

	case 1:
		if (m_regs.lcr & LCR_DLAB)
		{
			m_regs.dl = u16((m_regs.dl & 0x00ff) | (data << 8));
			apply_divisor();
		}
		else
		{
			// Enabling the transmitter interrupt while the holding register is already empty
			// raises the cause again, even if an earlier IIR read had cleared it; a driver can
			// thus start sending just by setting the enable bit.
			if ((m_regs.lsr & LSR_THRE) && (data & 0x02))
				trigger_int(COM_INT_PENDING_TRANSMITTER_HOLDING_REGISTER_EMPTY);
			m_regs.ier = data;
			recompute_interrupt();
		}
		break;

	case 2:
		write_fifo_control(data);
		break;

	case 3:
		write_line_control(data);
		break;

	case 4:
		write_modem_control(data);
		break;

	case 5:
		// THRE and TEMT cannot be written, because the transmit path uses them to decide whether a
		// byte is waiting and whether the shifter is idle. The other bits can be forced: writing
		// 0x02 over 0x60 gives 0x62 and raises the line status and transmitter-empty causes.
		m_regs.lsr = u8((m_regs.lsr & (LSR_THRE | LSR_TEMT)) | (data & ~(LSR_THRE | LSR_TEMT)));
		if (m_regs.lsr & LSR_ERRORS)
			trigger_int(COM_INT_PENDING_RECEIVER_LINE_STATUS);
		if (m_regs.lsr & LSR_THRE)
			trigger_int(COM_INT_PENDING_TRANSMITTER_HOLDING_REGISTER_EMPTY);
		if (m_regs.lsr & LSR_DR)
			trigger_int(COM_INT_PENDING_RECEIVED_DATA_AVAILABLE);
		recompute_interrupt();
		break;

	case 6:
		// The upper nibble mirrors the lines and is kept; the change bits follow the written
		// value, and the cause is raised or cleared to match them.
		m_regs.msr = u8((m_regs.msr & 0xf0) | (data & 0x0f));
		if (m_regs.msr & 0x0f)
			trigger_int(COM_INT_PENDING_MODEM_STATUS_REGISTER);
		else
			clear_int(COM_INT_PENDING_MODEM_STATUS_REGISTER);
		recompute_interrupt();
		break;

	case 7:
		m_regs.scr = data;
		break;

	default:
		break;
	}
}


//**************************************************************************
//  LINES AND SERIAL ENGINE EVENTS
//**************************************************************************

void ins8250_uart_device::write_rxd(int state)
{
	// The level is remembered even in loopback, so that write_modem_control can restore it
	// afterwards.
	m_rxd = state ? 1 : 0;
	if (!(m_regs.mcr & MCR_LOOP))
		set_receive_line(m_rxd);
}

void ins8250_uart_device::write_cts(int state)
{
	m_cts = state ? 1 : 0;
	update_modem_status();
}

void ins8250_uart_device::write_dsr(int state)
{
	m_dsr = state ? 1 : 0;
	update_modem_status();
}

void ins8250_uart_device::write_dcd(int state)
{
	m_dcd = state ? 1 : 0;
	update_modem_status();
}

void ins8250_uart_device::write_ri(int state)
{
	m_ri = state ? 1 : 0;
	update_modem_status();
}

void ins8250_uart_device::transmit_bit_ready()
{
	// Kept in m_txd on both paths, so that a switch of loopback in mid-frame can carry on with the
	// current level.
	m_txd = next_transmit_bit();
	if (m_regs.mcr & MCR_LOOP)
		set_receive_line(m_txd);
	else
		m_out_tx_cb(m_txd);
}

void ins8250_uart_device::transmit_complete()
{
	// Holding register empty at the end of a frame means nothing follows, so the shifter goes
	// idle. Otherwise the waiting byte moves to the shifter, which frees the holding register and
	// raises its cause.
	if (m_regs.lsr & LSR_THRE)
	{
		m_regs.lsr |= LSR_TEMT;
		return;
	}
	load_transmit_byte(m_regs.thr);
	m_regs.lsr &= ~LSR_TEMT;
	m_regs.lsr |= LSR_THRE;
	trigger_int(COM_INT_PENDING_TRANSMITTER_HOLDING_REGISTER_EMPTY);
	recompute_interrupt();
}

void ins8250_uart_device::receive_complete()
{
	extract_received_byte();
	// The previous byte was not read yet: overrun is flagged and the new byte replaces the old one
	// in rbr.
	if (m_regs.lsr & LSR_DR)
		m_regs.lsr |= LSR_OE;
	m_regs.lsr |= LSR_DR;
	if (is_receive_framing_error())
		m_regs.lsr |= LSR_FE;
	if (is_receive_parity_error())
		m_regs.lsr |= LSR_PE;
	if (m_regs.lsr & LSR_ERRORS)
	{
		trigger_int(COM_INT_PENDING_RECEIVER_LINE_STATUS);
		recompute_interrupt();
	}
	m_regs.rbr = get_received_byte();
	trigger_int(COM_INT_PENDING_RECEIVED_DATA_AVAILABLE);
	recompute_interrupt();
}


//**************************************************************************
//  NS16550
//**************************************************************************

void ns16550_device::on_start()
{
	m_timeout = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(ns16550_device::timeout_expired), this));
	// the receive timeout is armed once at a time
	m_timeout->set_shortest_period(attotime::never);
	ins8250_uart_device::on_start();
	save_item(m_rintlvl, "m_rintlvl");
	save_item(m_rfifo, "m_rfifo");
	save_item(m_efifo, "m_efifo");
	save_item(m_tfifo, "m_tfifo");
	save_item(m_rhead, "m_rhead");
	save_item(m_rtail, "m_rtail");
	save_item(m_rnum, "m_rnum");
	save_item(m_thead, "m_thead");
	save_item(m_ttail, "m_ttail");
	save_item(m_tnum, "m_tnum");
	machine().save().add_load_check_callback(save_check_delegate(VORN_FUNC(ns16550_device::check_loaded_state), this));
}

// The FIFO indices and counts index the 16-entry arrays.
std::string ns16550_device::check_loaded_state() const
{
	auto const index_ok = [] (s32 v) { return v >= 0 && v < 16; };
	if (!index_ok(m_rhead) || !index_ok(m_rtail) || !index_ok(m_thead) || !index_ok(m_ttail))
		return util::string_format("%s: FIFO index out of range", tag());
	if (m_rnum < 0 || m_rnum > 16 || m_tnum < 0 || m_tnum > 16)
		return util::string_format("%s: FIFO count out of range", tag());
	// The head must lie count entries past the tail, modulo 16. A full FIFO with tail 3 gives (3 +
	// 16) & 15 = 3, so head equals tail both when full and when empty, and only the count tells
	// the two apart.
	if (((m_rtail + m_rnum) & 15) != m_rhead || ((m_ttail + m_tnum) & 15) != m_thead)
		return util::string_format("%s: FIFO count does not match its indices", tag());
	if (m_rintlvl != 1 && m_rintlvl != 4 && m_rintlvl != 8 && m_rintlvl != 14)
		return util::string_format("%s: receive trigger level %d not 1, 4, 8 or 14", tag(), m_rintlvl);
	return std::string();
}

void ns16550_device::on_reset()
{
	std::memset(m_rfifo, 0, sizeof(m_rfifo));
	std::memset(m_efifo, 0, sizeof(m_efifo));
	std::memset(m_tfifo, 0, sizeof(m_tfifo));
	m_rhead = m_rtail = m_rnum = 0;
	m_thead = m_ttail = m_tnum = 0;
	m_timeout->arm(attotime::never);
	ins8250_uart_device::on_reset();
}

void ns16550_device::write_fifo_control(u8 data)
{
	if (!(data & 0x01))
	{
		// Removes the FIFO flags and the time-out bit from the IIR. The FIFO contents stay, but
		// turning the FIFOs on again clears them.
		m_regs.iir &= ~0xc8;
		m_regs.fcr = 0;
		return;
	}
	// Switching from off to on forces both FIFO resets, so stale entries do not show up.
	if (!(m_regs.fcr & 0x01))
		data |= 0x06;
	if (data & 0x02)
	{
		std::memset(m_rfifo, 0, sizeof(m_rfifo));
		std::memset(m_efifo, 0, sizeof(m_efifo));
		clear_int(COM_INT_PENDING_RECEIVED_DATA_AVAILABLE | COM_INT_PENDING_CHAR_TIMEOUT);
		m_rhead = m_rtail = m_rnum = 0;
		recompute_interrupt();
		m_timeout->arm(attotime::never);
	}
	if (data & 0x04)
	{
		std::memset(m_tfifo, 0, sizeof(m_tfifo));
		m_regs.lsr |= 0x20;
		trigger_int(COM_INT_PENDING_TRANSMITTER_HOLDING_REGISTER_EMPTY);
		m_thead = m_ttail = m_tnum = 0;
		recompute_interrupt();
	}
	m_regs.iir |= 0xc0;
	static constexpr s32 levels[4] = { 1, 4, 8, 14 };
	// The top two bits choose the level: 0x81 gives index 2, a trigger level of 8. The two reset
	// bits act once and are masked out of the stored fcr.
	m_rintlvl = levels[(data >> 6) & 3];
	m_regs.fcr = data & 0xc9;
}

void ns16550_device::push_transmit_fifo(u8 data)
{
	// a full FIFO drops the byte rather than wrapping onto the unsent ones
	if (m_tnum >= 16)
		return;
	m_tfifo[m_thead] = data;
	m_thead = (m_thead + 1) & 15;
	++m_tnum;
}

u8 ns16550_device::pop_receive_fifo()
{
	u8 const data = m_rfifo[m_rtail];
	// Any read of the FIFO ends a reported time-out, even a read of an empty one, which then
	// returns 0 without moving the tail.
	clear_int(COM_INT_PENDING_CHAR_TIMEOUT);
	recompute_interrupt();
	if (!m_rnum)
		return 0;

	m_rtail = (m_rtail + 1) & 15;
	--m_rnum;
	if (m_rnum)
	{
		// Errors belong to a byte and reach the LSR only when that byte comes to the front. This
		// pop has just exposed the next entry, so its errors are published now, before the byte
		// itself is read.
		u8 const errors = m_efifo[m_rtail];
		m_regs.lsr |= errors;
		if (errors)
		{
			trigger_int(COM_INT_PENDING_RECEIVER_LINE_STATUS);
			recompute_interrupt();
		}
	}
	// Falling below the trigger level withdraws the received data cause: at level 8, the read that
	// takes the count from 8 to 7 clears it. Bytes left behind are then covered by the timer
	// below.
	if (m_rnum < m_rintlvl)
	{
		clear_int(COM_INT_PENDING_RECEIVED_DATA_AVAILABLE);
		recompute_interrupt();
	}
	if (m_rnum)
		set_timer();
	else
	{
		m_timeout->arm(attotime::never);
		m_regs.lsr &= ~0x01;
	}
	return data;
}

void ns16550_device::set_timer()
{
	// a divisor of 0 gives no character time: the timer stays stopped
	if (!m_regs.dl || !clock())
	{
		m_timeout->arm(attotime::never);
		return;
	}
	// four character times of the current frame, as the chip waits before
	// reporting bytes that stay below the trigger level
	u64 const bits = 1 + word_length() + ((parity() != PARITY_NONE) ? 1 : 0) + stop_bit_count();
	// With divisor 12, 8 data bits, no parity and one stop bit a frame has 10 bits, so the wait is
	// 12 * 16 * 10 * 4 = 7680 clocks.
	m_timeout->arm(time_of_clocks(u64(m_regs.dl) * 16 * bits * 4));
}

void ns16550_device::timeout_expired(s32)
{
	// Both causes are raised because the time-out is gated by the received data enable bit;
	// recompute_interrupt then reports 0x0c instead of 0x04.
	trigger_int(COM_INT_PENDING_CHAR_TIMEOUT | COM_INT_PENDING_RECEIVED_DATA_AVAILABLE);
	recompute_interrupt();
	m_timeout->arm(attotime::never);
}

void ns16550_device::transmit_complete()
{
	if (!fifo_enabled())
	{
		ins8250_uart_device::transmit_complete();
		return;
	}
	// TEMT is set only when a frame ends with the FIFO already empty. THRE comes earlier, once the
	// last queued byte has moved to the shifter, which leaves one frame time to refill.
	if (!m_tnum)
	{
		m_regs.lsr |= 0x40;
		return;
	}
	load_transmit_byte(m_tfifo[m_ttail]);
	m_regs.lsr &= ~0x40;
	m_ttail = (m_ttail + 1) & 15;
	--m_tnum;
	if (!m_tnum)
	{
		m_regs.lsr |= 0x20;
		trigger_int(COM_INT_PENDING_TRANSMITTER_HOLDING_REGISTER_EMPTY);
		recompute_interrupt();
	}
}

void ns16550_device::receive_complete()
{
	if (!fifo_enabled())
	{
		ins8250_uart_device::receive_complete();
		return;
	}
	extract_received_byte();
	// A full FIFO keeps its 16 bytes and loses the new one, unlike the single-byte mode, where the
	// new byte wins. The frame has already been taken from the engine at this point.
	if (m_rnum == 16)
	{
		m_regs.lsr |= 0x02;
		trigger_int(COM_INT_PENDING_RECEIVER_LINE_STATUS);
		recompute_interrupt();
		return;
	}
	u8 const errors = u8((is_receive_framing_error() ? 0x08 : 0) | (is_receive_parity_error() ? 0x04 : 0));
	// Into an empty FIFO the byte arrives at the front, so its errors show at once; otherwise they
	// wait in m_efifo for pop_receive_fifo.
	if (!m_rnum && errors)
	{
		m_regs.lsr |= errors;
		trigger_int(COM_INT_PENDING_RECEIVER_LINE_STATUS);
		recompute_interrupt();
	}
	m_rfifo[m_rhead] = get_received_byte();
	m_efifo[m_rhead] = errors;
	m_regs.lsr |= 0x01;
	++m_rnum;
	m_rhead = (m_rhead + 1) & 15;
	if (m_rnum >= m_rintlvl)
	{
		trigger_int(COM_INT_PENDING_RECEIVED_DATA_AVAILABLE);
		recompute_interrupt();
	}
	// Each stored byte restarts the wait, so the time-out fires only after a pause in both
	// reception and reading.
	set_timer();
}


//**************************************************************************
//  PC16552D
//**************************************************************************

pc16552_device::pc16552_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, PC16552D, tag, owner, clock)
{
}

// Looks up both channels by tag; channel() returns null pointers until this has run.
void pc16552_device::on_start()
{
	m_chan0 = subdevice<ns16550_device>("chan0");
	m_chan1 = subdevice<ns16550_device>("chan1");
}
