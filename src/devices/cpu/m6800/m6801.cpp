// Motorola MC6801 family and the Hitachi HD6301 types: on-chip ports, the
// free-running timer, the serial interface and their interrupts.
//
// The timer is not a device of its own: the counter advances by the cycles
// of every instruction.  Counter, compare and overflow points are kept as
// 32-bit values whose high halves count overflows ("epochs"), so that one
// unsigned comparison per instruction finds the next event across counter
// wrap-arounds.  The serial interface runs on a scheduler timer at its bit
// rate.

#include "m6801.h"

#include "emucore.h"
#include "memory/addrmap.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/savecheck.h"
#include "runtime/schedule.h"

#include <algorithm>

DEFINE_DEVICE_TYPE(M6801, m6801_cpu_device, "m6801", "Motorola MC6801")
DEFINE_DEVICE_TYPE(M6803, m6803_cpu_device, "m6803", "Motorola MC6803")
DEFINE_DEVICE_TYPE(M6803E, m6803e_cpu_device, "m6803e", "Motorola MC6803E")
DEFINE_DEVICE_TYPE(HD6301V1, hd6301v1_cpu_device, "hd6301v1", "Hitachi HD6301V1")
DEFINE_DEVICE_TYPE(HD63701V0, hd63701v0_cpu_device, "hd63701v0", "Hitachi HD63701V0")
DEFINE_DEVICE_TYPE(HD6303R, hd6303r_cpu_device, "hd6303r", "Hitachi HD6303R")
DEFINE_DEVICE_TYPE(HD6301X0, hd6301x0_cpu_device, "hd6301x0", "Hitachi HD6301X0")
DEFINE_DEVICE_TYPE(HD63701X0, hd63701x0_cpu_device, "hd63701x0", "Hitachi HD63701X0")
DEFINE_DEVICE_TYPE(HD6303X, hd6303x_cpu_device, "hd6303x", "Hitachi HD6303X")
DEFINE_DEVICE_TYPE(HD6301Y0, hd6301y0_cpu_device, "hd6301y0", "Hitachi HD6301Y0")
DEFINE_DEVICE_TYPE(HD63701Y0, hd63701y0_cpu_device, "hd63701y0", "Hitachi HD63701Y0")
DEFINE_DEVICE_TYPE(HD6303Y, hd6303y_cpu_device, "hd6303y", "Hitachi HD6303Y")


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

m6801_cpu_device::m6801_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	m6801_cpu_device(mconfig, M6801, tag, owner, clock, m6801_opcode_handlers, m6801_cycle_table, address_map_delegate())
{
}

// The other constructors of the family end up here. A derived type chooses its opcode table, cycle
// table and on-chip map by argument, so the port and serial callbacks are set up in one place.
m6801_cpu_device::m6801_cpu_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock,
		opcode_handler const *handlers, u8 const *cycles, address_map_delegate internal) :
	m6800_cpu_device(mconfig, type, tag, owner, clock, handlers, cycles, internal),
	m_read_port{ devcb_read8(*this), devcb_read8(*this), devcb_read8(*this), devcb_read8(*this) },
	m_write_port{ devcb_write8(*this), devcb_write8(*this), devcb_write8(*this), devcb_write8(*this) },
	m_write_sc2(*this),
	m_write_ser_tx(*this)
{
	// Writing the 32-bit view clears the 16-bit value and its epoch together.
	m_counter.d = m_output_compare.d = m_timer_over.d = 0;
}

m6801_cpu_device::~m6801_cpu_device() = default;

// Where the M6801 passes an empty map delegate, this type passes m6803_mem, which brings the
// on-chip registers and RAM with it.
m6803_cpu_device::m6803_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	m6801_cpu_device(mconfig, M6803, tag, owner, clock, m6801_opcode_handlers, m6801_cycle_table,
			address_map_delegate(VORN_FUNC(m6803_cpu_device::m6803_mem)))
{
}

m6803e_cpu_device::m6803e_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	m6801_cpu_device(mconfig, M6803E, tag, owner, clock, m6801_opcode_handlers, m6801_cycle_table,
			address_map_delegate(VORN_FUNC(m6803e_cpu_device::m6803_mem)))
{
}

// Places the registers at 0000-0014 and 128 bytes of RAM at 0080-00FF. Many of these accesses have
// side effects on flags, so the handlers of a pair such as status and data depend on the order in
// which the program reaches them.
void m6801_cpu_device::m6803_mem(address_map &map)
{
	// The four direction registers read back as FF, so a program has to remember what it wrote to
	// them.
	map(0x0000, 0x0000).r(&m6801_cpu_device::ff_r, "ff_r").w(&m6801_cpu_device::p1_ddr_w, "p1_ddr_w");
	map(0x0001, 0x0001).r(&m6801_cpu_device::ff_r, "ff_r").w(&m6801_cpu_device::p2_ddr_w, "p2_ddr_w");
	map(0x0002, 0x0002).r(&m6801_cpu_device::p1_data_r, "p1_data_r").w(&m6801_cpu_device::p1_data_w, "p1_data_w");
	map(0x0003, 0x0003).r(&m6801_cpu_device::p2_data_r, "p2_data_r").w(&m6801_cpu_device::p2_data_w, "p2_data_w");
	map(0x0004, 0x0004).r(&m6801_cpu_device::ff_r, "ff_r").w(&m6801_cpu_device::p3_ddr_w, "p3_ddr_w");
	map(0x0005, 0x0005).r(&m6801_cpu_device::ff_r, "ff_r").w(&m6801_cpu_device::p4_ddr_w, "p4_ddr_w");
	map(0x0006, 0x0006).r(&m6801_cpu_device::p3_data_r_handler, "p3_data_r").w(&m6801_cpu_device::p3_data_w_handler, "p3_data_w");
	map(0x0007, 0x0007).r(&m6801_cpu_device::p4_data_r, "p4_data_r").w(&m6801_cpu_device::p4_data_w, "p4_data_w");
	map(0x0008, 0x0008).r(&m6801_cpu_device::tcsr_r, "tcsr_r").w(&m6801_cpu_device::tcsr_w, "tcsr_w");
	map(0x0009, 0x0009).r(&m6801_cpu_device::ch_r, "ch_r").w(&m6801_cpu_device::ch_w, "ch_w");
	map(0x000a, 0x000a).r(&m6801_cpu_device::cl_r, "cl_r").w(&m6801_cpu_device::cl_w, "cl_w");
	map(0x000b, 0x000b).r(&m6801_cpu_device::ocrh_r, "ocrh_r").w(&m6801_cpu_device::ocrh_w, "ocrh_w");
	map(0x000c, 0x000c).r(&m6801_cpu_device::ocrl_r, "ocrl_r").w(&m6801_cpu_device::ocrl_w, "ocrl_w");
	// The capture pair has no write handler: the value comes from an edge on the timer input.
	map(0x000d, 0x000d).r(&m6801_cpu_device::icrh_r, "icrh_r");
	map(0x000e, 0x000e).r(&m6801_cpu_device::icrl_r, "icrl_r");
	map(0x000f, 0x000f).r(&m6801_cpu_device::p3_csr_r, "p3_csr_r").w(&m6801_cpu_device::p3_csr_w, "p3_csr_w");
	map(0x0010, 0x0010).r(&m6801_cpu_device::sci_rmcr_r, "sci_rmcr_r").w(&m6801_cpu_device::sci_rmcr_w, "sci_rmcr_w");
	map(0x0011, 0x0011).r(&m6801_cpu_device::sci_trcsr_r, "sci_trcsr_r").w(&m6801_cpu_device::sci_trcsr_w, "sci_trcsr_w");
	// Receive and transmit data have separate addresses, one with a read handler and the other
	// with a write handler, backed by m_rdr and m_tdr.
	map(0x0012, 0x0012).r(&m6801_cpu_device::sci_rdr_r, "sci_rdr_r");
	map(0x0013, 0x0013).w(&m6801_cpu_device::sci_tdr_w, "sci_tdr_w");
	map(0x0014, 0x0014).r(&m6801_cpu_device::rcr_r, "rcr_r").w(&m6801_cpu_device::rcr_w, "rcr_w");
	map(0x0080, 0x00ff).ram();
}

// Swaps in the HD6301 opcode and cycle tables; ports, timer and serial code are inherited unless a
// later class overrides them.
hd6301_cpu_device::hd6301_cpu_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock) :
	m6801_cpu_device(mconfig, type, tag, owner, clock, hd6301_opcode_handlers, hd6301_cycle_table, address_map_delegate())
{
}

hd6301v1_cpu_device::hd6301v1_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	hd6301_cpu_device(mconfig, HD6301V1, tag, owner, clock)
{
}

hd63701v0_cpu_device::hd63701v0_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	hd6301_cpu_device(mconfig, HD63701V0, tag, owner, clock)
{
}

hd6303r_cpu_device::hd6303r_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	hd6301_cpu_device(mconfig, HD6303R, tag, owner, clock)
{
}

// the trap of the HD6301's undefined opcodes, taken whatever the I flag
void hd6301_cpu_device::take_trap()
{
	take_interrupt(VECTOR_TRAP);
}


//**************************************************************************
//  START AND RESET
//**************************************************************************

void m6801_cpu_device::bind_device_objects()
{
	// An unconnected input port reads as all ones. For port 2 this also means an idle serial line,
	// so an enabled receiver with nothing attached sees no start bit.
	for (devcb_read8 &port : m_read_port)
		port.bind_targets_or_default(0xff);
	for (devcb_write8 &port : m_write_port)
		port.bind_targets_or_nothing();
	m_write_sc2.bind_targets_or_nothing();
	m_write_ser_tx.bind_targets_or_nothing();
}

void m6801_cpu_device::on_start()
{
	m6800_cpu_device::on_start();

	// The timer is allocated but not armed here; apply_rmcr arms it once a program selects a bit
	// rate.
	m_sci_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(m6801_cpu_device::sci_tick), this));

	m_irq_state[3] = 0;
	// Port 4's direction and data get their initial values here and not in on_reset, so a later
	// reset leaves the port as the program set it.
	m_port_ddr[3] = 0;
	m_port_data[3] = 0;
	m_input_capture = 0;
	m_rdr = 0;
	m_tdr = 0;
	// Has to hold a value before the first reset, because apply_rmcr compares against it.
	m_rmcr = 0;
	m_ram_ctrl = 0;

	save_item(m_port_ddr, "m_port_ddr");
	save_item(m_port_data, "m_port_data");
	save_item(m_p3csr, "m_p3csr");
	save_item(m_tcsr, "m_tcsr");
	save_item(m_pending_tcsr, "m_pending_tcsr");
	save_item(m_irq2, "m_irq2");
	save_item(m_ram_ctrl, "m_ram_ctrl");
	// The 32-bit views are saved, so the epochs travel with the values. m_timer_next is saved too
	// and needs no rebuilding after a load.
	save_item(m_counter.d, "m_counter.d");
	save_item(m_output_compare.d, "m_output_compare.d");
	save_item(m_input_capture, "m_input_capture");
	save_item(m_pending_isf_clear, "m_pending_isf_clear");
	save_item(m_port3_latched, "m_port3_latched");
	save_item(m_port2_written, "m_port2_written");
	save_item(m_trcsr, "m_trcsr");
	save_item(m_rmcr, "m_rmcr");
	save_item(m_rdr, "m_rdr");
	save_item(m_tdr, "m_tdr");
	save_item(m_rsr, "m_rsr");
	save_item(m_tsr, "m_tsr");
	save_item(m_rxbits, "m_rxbits");
	save_item(m_txbits, "m_txbits");
	save_item(m_txstate, "m_txstate");
	save_item(m_trcsr_read_tdre, "m_trcsr_read_tdre");
	save_item(m_trcsr_read_orfe, "m_trcsr_read_orfe");
	save_item(m_trcsr_read_rdrf, "m_trcsr_read_rdrf");
	save_item(m_tx, "m_tx");
	save_item(m_ext_serclock, "m_ext_serclock");
	save_item(m_use_ext_serclock, "m_use_ext_serclock");
	save_item(m_latch09, "m_latch09");
	save_item(m_timer_over.d, "m_timer_over.d");
	save_item(m_timer_next, "m_timer_next");
	save_item(m_sc1_state, "m_sc1_state");
	if (machine().save().registration_open())
	{
		// the serial bit counters count a frame of ten bits, and the
		// latches and flags were restored as raw values
		machine().save().add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					// A count of 0 waits for a start bit, 1 to 8 are data bits and 9 is the stop
					// bit; the idle counts go back to 0 on reaching ten, so 9 is the highest value
					// held between ticks. The transmit line must be 0 or 1 because drive_port2
					// shifts it into bit 4, where a larger value would spill into other pins.
					return save_check(*this)
							.range("receive bit count", m_rxbits, 0, 9)
							.range("transmit bit count", m_txbits, 0, 9)
							.flag("transmitter state", m_txstate)
							.flag("transmit line", m_tx)
							.flag("port 3 latch flag", m_port3_latched)
							.flag("SC1 line", m_sc1_state)
							.flag("TDRE read flag", m_trcsr_read_tdre)
							.flag("ORFE read flag", m_trcsr_read_orfe)
							.flag("RDRF read flag", m_trcsr_read_rdrf)
							.flag("external serial clock flag", m_use_ext_serclock)
							.flag("ISF clear flag", m_pending_isf_clear)
							.flag("port 2 written flag", m_port2_written)
							.message();
				},
				"m6801_cpu_device::check_load"));
	}
}

void m6801_cpu_device::on_reset()
{
	m6800_cpu_device::on_reset();

	// Sets bits 3 to 6 and leaves the others, so bit 7 and bits 0 to 2 carry their values through
	// a reset.
	m_ram_ctrl |= 0x78;
	m_port_ddr[0] = m_port_ddr[1] = m_port_ddr[2] = 0;
	m_port_data[0] = 0;

	m_p3csr = 0;
	m_tcsr = m_pending_tcsr = m_irq2 = 0;
	m_pending_isf_clear = false;
	m_use_ext_serclock = false;
	// Keeps drive_port2 silent until a data write, a compare output or the transmitter gives port
	// 2 a value to show.
	m_port2_written = false;
	m_port3_latched = 0;

	m_counter.d = 0;
	m_latch09 = 0;
	m_txbits = m_txstate = m_rxbits = 0;
	m_trcsr_read_tdre = m_trcsr_read_orfe = m_trcsr_read_rdrf = 0;
	m_ext_serclock = 0;
	m_irq_state[M6801_TIN_LINE] = 0;

	// Agrees with the compare and overflow points set below: with the counter at 0, both lie at
	// FFFF, so the first event is FFFF cycles away. Changing one of these points here means
	// changing this value as well.
	m_timer_next = 0xffff;
	m_sc1_state = 0;
	m_output_compare.d = 0xffff;
	m_timer_over.d = 0xffff;

	// The transmit register starts out empty, so a transmitter that is switched on idles until a
	// byte is written.
	m_trcsr = TRCSR_TDRE;
	m_tx = 1;

	// On the first reset m_rmcr is already 0 and the call returns at once. On a later reset with a
	// bit rate selected, it stops the bit timer.
	apply_rmcr(0);
}


//**************************************************************************
//  INPUT LINES AND INTERRUPTS
//**************************************************************************

void m6801_cpu_device::apply_input_line(int linenum, int state)
{
	switch (linenum)
	{
	case M6801_TIN_LINE:
		// A repeated level is no edge and must not capture again.
		if (state == m_irq_state[M6801_TIN_LINE])
			return;
		m_irq_state[M6801_TIN_LINE] = u8(state);
		// the edge selected by IEDG captures the counter
		if ((state != CLEAR_LINE && (m_tcsr & TCSR_IEDG)) || (state == CLEAR_LINE && !(m_tcsr & TCSR_IEDG)))
		{
			m_tcsr |= TCSR_ICF;
			m_pending_tcsr |= TCSR_ICF;
			// Takes the low 16 bits; the epoch is bookkeeping that a program does not see.
			m_input_capture = m_counter.w.l;
			refresh_irq2();
		}
		break;

	case M6801_SC1_LINE:
		if (!m_sc1_state && state != CLEAR_LINE)
		{
			// a rising strobe latches port 3's inputs once
			if (!m_port3_latched && (m_p3csr & P3CSR_LE))
			{
				u8 const ddr = m_port_ddr[2];
				// Output bits keep their latch value and input bits are sampled from the pins.
				// Until p3_data_r clears m_port3_latched, further strobes leave this value alone,
				// so the program reads the byte that came with the first one.
				m_port_data[2] = u8((m_port_data[2] & ddr) | (m_read_port[2]() & ~ddr));
				m_port3_latched = 1;
				m_p3csr |= P3CSR_IS3_FLAG;
			}
			m_sc1_state = (state == ASSERT_LINE) ? 1 : 0;
			acknowledge_input_line(M6801_SC1_LINE);
		}
		else
		{
			m_sc1_state = (state == ASSERT_LINE) ? 1 : 0;
			if (state != CLEAR_LINE)
				acknowledge_input_line(M6801_SC1_LINE);
		}
		break;

	default:
		m6800_cpu_device::apply_input_line(linenum, state);
		break;
	}
}

void m6801_cpu_device::check_internal_interrupts()
{
	if ((m_tcsr & (TCSR_ICF | TCSR_EICI)) == (TCSR_ICF | TCSR_EICI))
	{
		take_interrupt(VECTOR_ICI);
		acknowledge_input_line(M6801_TIN_LINE);
	}
	else if ((m_tcsr & (TCSR_OCF | TCSR_EOCI)) == (TCSR_OCF | TCSR_EOCI))
	{
		take_interrupt(VECTOR_OCI);
	}
	else if ((m_tcsr & (TCSR_TOF | TCSR_ETOI)) == (TCSR_TOF | TCSR_ETOI))
	{
		take_interrupt(VECTOR_TOI);
	}
	else if (((m_trcsr & (TRCSR_TDRE | TRCSR_TIE)) == (TRCSR_TDRE | TRCSR_TIE)) ||
			((m_trcsr & (TRCSR_RDRF | TRCSR_RIE)) == (TRCSR_RDRF | TRCSR_RIE)) ||
			((m_trcsr & (TRCSR_ORFE | TRCSR_RIE)) == (TRCSR_ORFE | TRCSR_RIE)))
	{
		take_interrupt(VECTOR_SCI);
	}
}


//**************************************************************************
//  FREE-RUNNING TIMER
//**************************************************************************

// hot path: every instruction's cycles advance the counter
void m6801_cpu_device::consume_cycles(int cycles)
{
	// The counter moves in the same step as the cycle budget, so the two cannot drift apart.
	// m_timer_next must hold the nearest event at this point; a stale, later value would delay
	// compare and overflow.
	m_cycles_left -= cycles;
	m_counter.d += u32(cycles);
	if (m_counter.d >= m_timer_next)
		process_timer_events();
}

// a waiting or sleeping core stops at every timer event, so that an
// enabled timer interrupt ends the wait on its cycle
void m6801_cpu_device::burn_waiting_cycles()
{
	// With 100 cycles left and the next event 30 away, 30 are burned and the event is handled
	// exactly on its count, leaving 70 for a further call.
	s32 n = std::min<s32>(m_cycles_left, s32(m_timer_next - m_counter.d));
	// An event that is already due gives a distance of zero or less; one cycle is burned anyway so
	// that the wait makes progress and the event is processed.
	if (n <= 0 && m_cycles_left > 0)
		n = 1;
	if (n > 0)
		consume_cycles(n);
}

// keeps the epochs small: the distances between counter and events stay
void m6801_cpu_device::prepare_counters()
{
	// The same epoch is taken from each point, for example counter 00021234 and compare 00030100
	// become 00001234 and 00010100, still EECC apart. Without this the 32-bit counter would in the
	// end wrap and the plain comparison with m_timer_next would fail.
	u16 const epoch = m_counter.w.h;
	m_output_compare.w.h -= epoch;
	m_timer_over.w.h -= epoch;
	m_counter.w.h = 0;
	schedule_next_timer_event();
	if (m_counter.d >= m_timer_next)
		process_timer_events();
}

// Leaves in m_irq2 the flags whose enable bit is set. The enables sit three bits below their
// flags, so shifting lines them up: 48 shifted by three is 240, and masking with 48 leaves 40, the
// compare flag. It must be called after each change to m_tcsr.
void m6801_cpu_device::refresh_irq2()
{
	m_irq2 = u8(m_tcsr & ((m_tcsr & 0xfc) << 3));
}

void m6801_cpu_device::schedule_next_timer_event()
{
	// Compares distances and not positions. With the counter at 0000FFF0, overflow at 0000FFFF is
	// 0F away and a compare at 00010010 is 20 away, so overflow comes first. A point behind the
	// counter would give a huge unsigned distance, which is why a handled event moves on by an
	// epoch before this runs.
	m_timer_next = ((m_output_compare.d - m_counter.d) < (m_timer_over.d - m_counter.d)) ? m_output_compare.d : m_timer_over.d;
}

// Puts the compare point at or ahead of the counter after either has been written. With the
// counter at 00028000, a compare value of 9000 stays in epoch 2, while 4000 has already been
// passed and goes to epoch 3. Equal values stay in the current epoch and match on the next cycles
// consumed.
void m6801_cpu_device::recompute_compare_epochs()
{
	m_output_compare.w.h = u16(m_counter.w.h + ((m_output_compare.w.l < m_counter.w.l) ? 1 : 0));
	schedule_next_timer_event();
}

void m6801_cpu_device::take_output_compare_event()
{
	// Setting the pending bit along with the flag records that the program has not yet read the
	// status since this event; a register access cannot clear the flag until it has.
	m_tcsr |= TCSR_OCF;
	m_pending_tcsr |= TCSR_OCF;
	// The next match is a full 65536 counts later.
	m_output_compare.w.h++;
	refresh_irq2();
}

void m6801_cpu_device::take_overflow_event()
{
	m_tcsr |= TCSR_TOF;
	m_pending_tcsr |= TCSR_TOF;
	m_timer_over.w.h++;
	refresh_irq2();
}

// Handles the events that the counter has reached, then finds the next one. Compare and overflow
// are tested separately because one instruction can pass both.
void m6801_cpu_device::process_timer_events()
{
	if (m_counter.d >= m_output_compare.d)
	{
		take_output_compare_event();
		// the compare output level appears on port 2 bit 1
		if (m_port_ddr[1] & 0x02)
		{
			// The level bit is bit 0 of the status register and moves up one place to pin 1.
			m_port_data[1] = u8((m_port_data[1] & ~0x02) | ((m_tcsr & TCSR_OLVL) << 1));
			m_port2_written = true;
			drive_port2();
		}
	}
	if (m_counter.d >= m_timer_over.d)
		take_overflow_event();
	if (m_irq2 & (TCSR_OCF | TCSR_TOF))
	{
		m_wai_state &= ~WAI_SLEEPING;
		if (!(m_cc & CC_I))
			check_internal_interrupts();
	}
	schedule_next_timer_event();
}


//**************************************************************************
//  REGISTER BLOCK
//**************************************************************************

bool m6801_cpu_device::side_effects_disabled() const
{
	// Reads ask this before they clear flags or pulse a line, so that an inspecting read does not
	// disturb the running program.
	return machine().side_effects_disabled();
}

u8 m6801_cpu_device::ff_r()
{
	return 0xff;
}

// Sends the latch with input bits raised to one and passes the direction as mask, so a receiver
// can tell driven pins from the rest. Data 5A with direction 0F goes out as FA with mask 0F.
void m6801_cpu_device::write_port_with_ddr(int port)
{
	u8 const ddr = m_port_ddr[port];
	m_write_port[port](0, u8((m_port_data[port] & ddr) | ~ddr), ddr);
}

void m6801_cpu_device::p1_ddr_w(u8 data)
{
	// Rewriting the same direction does not call the output callback again.
	if (m_port_ddr[0] != data)
	{
		m_port_ddr[0] = data;
		write_port_with_ddr(0);
	}
}

void m6801_cpu_device::p2_ddr_w(u8 data)
{
	if (m_port_ddr[1] != data)
	{
		m_port_ddr[1] = data;
		drive_port2();
	}
}

void m6801_cpu_device::p3_ddr_w(u8 data)
{
	if (m_port_ddr[2] != data)
	{
		m_port_ddr[2] = data;
		write_port_with_ddr(2);
	}
}

void m6801_cpu_device::p4_ddr_w(u8 data)
{
	if (m_port_ddr[3] != data)
	{
		m_port_ddr[3] = data;
		write_port_with_ddr(3);
	}
}

u8 m6801_cpu_device::p1_data_r()
{
	u8 const ddr = m_port_ddr[0];
	// With all pins as outputs the input callback is not called, so a handler with side effects is
	// left alone. Otherwise the two sources are merged: direction F0, latch A5 and pins 3C read as
	// AC.
	if (ddr == 0xff)
		return m_port_data[0];
	return u8((m_port_data[0] & ddr) | (m_read_port[0]() & ~ddr));
}

void m6801_cpu_device::p1_data_w(u8 data)
{
	m_port_data[0] = data;
	write_port_with_ddr(0);
}

u8 m6801_cpu_device::p2_data_r()
{
	u8 const ddr = m_port_ddr[1];
	if (ddr == 0xff)
		return m_port_data[1];
	return u8((m_port_data[1] & ddr) | (m_read_port[1]() & ~ddr));
}

void m6801_cpu_device::p2_data_w(u8 data)
{
	m_port_data[1] = data;
	m_port2_written = true;
	drive_port2();
}

// port 2 is five pins; bit 4 is the serial output while the transmitter runs
void m6801_cpu_device::drive_port2()
{
	// Setting the direction alone drives nothing after a reset; the pins follow once a value has
	// been written.
	if (!m_port2_written)
		return;
	u8 mask = m_port_ddr[1] & 0x1f;
	u8 value = m_port_data[1];
	// Pins that are inputs go out as ones. Direction 03 with data 01 gives 1D on the five pins.
	if (mask != 0x1f && mask != 0)
		value = u8((value & mask) | ~mask);
	if (m_trcsr & TRCSR_TE)
	{
		// The serial bit replaces the latch bit and its mask bit is forced. Continuing the example
		// with a low line, 1D becomes 0D and the mask 13. This has to come after the merge above,
		// which would otherwise raise the pin to one.
		value = u8((value & ~0x10) | (m_tx << 4));
		mask |= 0x10;
	}
	m_write_port[1](0, value & 0x1f, mask);
}

// reading port 3 pulses SC2 when the strobe follows reads
u8 m6801_cpu_device::p3_data_r()
{
	bool const effects = !side_effects_disabled();
	if (effects)
	{
		// Second half of the handshake: the status read armed the clear, and this data access
		// carries it out.
		if (m_pending_isf_clear)
		{
			m_p3csr &= ~P3CSR_IS3_FLAG;
			m_pending_isf_clear = false;
		}
		// SC2 goes high before the port is sampled and low after it, so a device on the strobe can
		// put its data on the pins in between. With OSS set, writes do this instead.
		if (!(m_p3csr & P3CSR_OSS))
			m_write_sc2(1);
	}

	u8 const ddr = m_port_ddr[2];
	u8 value;
	if ((m_p3csr & P3CSR_LE) || ddr == 0xff)
		value = m_port_data[2];
	else
		value = u8((m_port_data[2] & ddr) | (m_read_port[2]() & ~ddr));

	if (effects)
	{
		// Frees the latch, so the next strobe on SC1 can capture a new byte.
		m_port3_latched = 0;
		if (!(m_p3csr & P3CSR_OSS))
			m_write_sc2(0);
	}
	return value;
}

void m6801_cpu_device::p3_data_w(u8 data)
{
	if (m_pending_isf_clear)
	{
		m_p3csr &= ~P3CSR_IS3_FLAG;
		m_pending_isf_clear = false;
	}
	// The new data is sent between the two edges of the strobe.
	if (m_p3csr & P3CSR_OSS)
		m_write_sc2(1);
	m_port_data[2] = data;
	write_port_with_ddr(2);
	if (m_p3csr & P3CSR_OSS)
		m_write_sc2(0);
}

u8 m6801_cpu_device::p4_data_r()
{
	u8 const ddr = m_port_ddr[3];
	if (ddr == 0xff)
		return m_port_data[3];
	return u8((m_port_data[3] & ddr) | (m_read_port[3]() & ~ddr));
}

void m6801_cpu_device::p4_data_w(u8 data)
{
	m_port_data[3] = data;
	write_port_with_ddr(3);
}

u8 m6801_cpu_device::p3_csr_r()
{
	// Reading the status with the flag set arms the clear; the flag falls at the next port 3 data
	// access. A read that finds it clear arms nothing, so a strobe arriving later is not lost.
	if ((m_p3csr & P3CSR_IS3_FLAG) && !side_effects_disabled())
		m_pending_isf_clear = true;
	return m_p3csr;
}

void m6801_cpu_device::p3_csr_w(u8 data)
{
	m_p3csr = data;
}

// Marks the standing flags as seen. Each flag then falls on an access to its own register: the
// counter for overflow, the compare register for compare, the capture register for capture. An
// event after this read sets its pending bit again and so survives that access.
u8 m6801_cpu_device::tcsr_r()
{
	if (!side_effects_disabled())
		m_pending_tcsr = 0;
	return m_tcsr;
}

void m6801_cpu_device::tcsr_w(u8 data)
{
	// the flags are not writable
	m_tcsr = u8((m_tcsr & 0xe0) | (data & 0x1f));
	// A pending bit makes sense only beside a set flag; the enable bits just written play no part.
	m_pending_tcsr &= m_tcsr;
	refresh_irq2();
	// Enabling a source whose flag already stands takes its interrupt at once, without waiting for
	// another event.
	if (!(m_cc & CC_I))
		check_internal_interrupts();
}

u8 m6801_cpu_device::ch_r()
{
	// TOF is cleared by a counter read after a status read that saw it
	if (!(m_pending_tcsr & TCSR_TOF) && !side_effects_disabled())
	{
		m_tcsr &= ~TCSR_TOF;
		refresh_irq2();
	}
	return m_counter.b.h;
}

void m6801_cpu_device::ch_w(u8 data)
{
	// any write of the high byte presets the counter to FFF8
	m_latch09 = data;
	m_counter.w.l = 0xfff8;
	// The overflow point belongs to the counter's current epoch. A write can move the counter back
	// across a region already passed, so both this point and the compare epoch are set again.
	m_timer_over.w.h = m_counter.w.h;
	recompute_compare_epochs();
}

u8 m6801_cpu_device::cl_r()
{
	return m_counter.b.l;
}

void m6801_cpu_device::cl_w(u8 data)
{
	m_counter.w.l = u16((m_latch09 << 8) | data);
	m_timer_over.w.h = m_counter.w.h;
	recompute_compare_epochs();
}

u8 m6801_cpu_device::ocrh_r()
{
	return m_output_compare.b.h;
}

u8 m6801_cpu_device::ocrl_r()
{
	return m_output_compare.b.l;
}

void m6801_cpu_device::ocrh_w(u8 data)
{
	// Clears the compare flag only if a status read has seen it.
	if (!(m_pending_tcsr & TCSR_OCF))
	{
		m_tcsr &= ~TCSR_OCF;
		refresh_irq2();
	}
	// An unchanged byte leaves the epochs right as they are. A changed one takes effect at once,
	// so between the writes of the two halves the compare value is a mix of new and old bytes.
	if (data != m_output_compare.b.h)
	{
		m_output_compare.b.h = data;
		recompute_compare_epochs();
	}
}

void m6801_cpu_device::ocrl_w(u8 data)
{
	if (!(m_pending_tcsr & TCSR_OCF))
	{
		m_tcsr &= ~TCSR_OCF;
		refresh_irq2();
	}
	if (data != m_output_compare.b.l)
	{
		m_output_compare.b.l = data;
		recompute_compare_epochs();
	}
}

// the lower address of the capture pair holds the low byte
u8 m6801_cpu_device::icrh_r()
{
	if (!(m_pending_tcsr & TCSR_ICF) && !side_effects_disabled())
	{
		m_tcsr &= ~TCSR_ICF;
		refresh_irq2();
	}
	return u8(m_input_capture);
}

u8 m6801_cpu_device::icrl_r()
{
	return u8(m_input_capture >> 8);
}

u8 m6801_cpu_device::rcr_r()
{
	return m_ram_ctrl;
}

void m6801_cpu_device::rcr_w(u8 data)
{
	m_ram_ctrl = data;
}


//**************************************************************************
//  SERIAL INTERFACE
//**************************************************************************

u8 m6801_cpu_device::sci_rmcr_r()
{
	return m_rmcr;
}

void m6801_cpu_device::sci_rmcr_w(u8 data)
{
	apply_rmcr(data);
}

// Bits 2 and 3 choose the clock source and bits 0 and 1 the rate. For value 05 the source is 1 and
// the divider 128, so a bit lasts 128 cycles and a ten-bit frame 1280.
void m6801_cpu_device::apply_rmcr(u8 value)
{
	// Writing the same value again does not restart the timer, so a frame in progress keeps its
	// bit timing.
	if (value == m_rmcr)
		return;
	m_rmcr = value;

	static constexpr int dividers[4] = { 16, 128, 1024, 4096 };
	switch ((value >> 2) & 3)
	{
	case 0:
		m_sci_timer->set_enabled(false);
		m_use_ext_serclock = false;
		break;

	case 1:
	case 2:
	{
		attotime const period = time_of_clocks(convert_cycles_to_clocks(dividers[value & 3]));
		m_sci_timer->arm(period, 0, period);
		m_use_ext_serclock = false;
		break;
	}

	case 3:
		// nothing supplies an external clock: the interface stops
		m_use_ext_serclock = true;
		m_sci_timer->set_enabled(false);
		break;
	}
}

// Notes which flags this read has seen. The data register accesses clear a flag only when it was
// noted, so a byte or error that arrives between status read and data read keeps its flag.
u8 m6801_cpu_device::sci_trcsr_r()
{
	if (!side_effects_disabled())
	{
		if (m_trcsr & TRCSR_TDRE)
			m_trcsr_read_tdre = 1;
		if (m_trcsr & TRCSR_ORFE)
			m_trcsr_read_orfe = 1;
		if (m_trcsr & TRCSR_RDRF)
			m_trcsr_read_rdrf = 1;
	}
	return m_trcsr;
}

void m6801_cpu_device::sci_trcsr_w(u8 data)
{
	if ((data & TRCSR_TE) && !(m_trcsr & TRCSR_TE))
	{
		// the transmitter starts with its idle preamble
		m_txbits = 0;
		m_txstate = 0;
		m_tx = 1;
	}
	if ((data & TRCSR_RE) && !(m_trcsr & TRCSR_RE))
		m_rxbits = 0;
	// The upper three bits are flags and keep their state; the lower five are the program's
	// control bits.
	m_trcsr = u8((m_trcsr & 0xe0) | (data & 0x1f));
}

u8 m6801_cpu_device::sci_rdr_r()
{
	if (!side_effects_disabled())
	{
		if (m_trcsr_read_orfe)
		{
			m_trcsr_read_orfe = 0;
			m_trcsr &= ~TRCSR_ORFE;
		}
		if (m_trcsr_read_rdrf)
		{
			m_trcsr_read_rdrf = 0;
			m_trcsr &= ~TRCSR_RDRF;
		}
	}
	return m_rdr;
}

void m6801_cpu_device::sci_tdr_w(u8 data)
{
	// Without that status read the byte is stored but TDRE stays set, and sci_transmit_bit treats
	// the register as empty and does not send it.
	m_tdr = data;
	// TDRE clears only after a status read that saw it set
	if (m_trcsr_read_tdre)
	{
		m_trcsr_read_tdre = 0;
		m_trcsr &= ~TRCSR_TDRE;
	}
}

void m6801_cpu_device::sci_tick(s32 param)
{
	// One tick moves each direction by one bit.
	sci_transmit_bit();
	sci_receive_bit();
}

// Advances the transmitter by one bit: ten idle ticks after enabling, then for each byte a start
// bit, eight data bits with the lowest first, and a stop bit. Byte 41 appears on the line as 0,
// then 1 0 0 0 0 0 1 0, then 1.
void m6801_cpu_device::sci_transmit_bit()
{
	if (!(m_trcsr & TRCSR_TE))
		return;

	// the transmit pin is port 2 bit 4
	m_port_ddr[1] |= 0x10;
	int const old_tx = m_tx;

	if (m_txstate == 0)
	{
		// ten bit times of idle line before the first frame
		m_txbits++;
		m_tx = 1;
		if (m_txbits >= 10)
		{
			m_txstate = 1;
			m_txbits = 0;
		}
	}
	else if (m_txbits == 0)
	{
		if (m_trcsr & TRCSR_TDRE)
			return;   // nothing to send
		// Moving the byte to the shift register frees m_tdr at once, so the program can supply the
		// next byte while this one is being sent and frames can follow without a gap.
		m_tsr = m_tdr;
		m_trcsr |= TRCSR_TDRE;
		m_txbits = 1;
		m_tx = 0;   // start bit
	}
	else if (m_txbits <= 8)
	{
		m_tx = m_tsr & 1;
		m_tsr >>= 1;
		m_txbits++;
	}
	else
	{
		m_tx = 1;   // stop bit
		// TDRE was set at the start bit; the interrupt lines are looked at here, as the frame
		// ends.
		check_interrupt_lines();
		m_txbits = 0;
	}

	if (m_tx != old_tx)
		m_write_ser_tx(m_tx == 1 ? 1 : 0);
	// Lets the serial line reach the port even if the program has not written port 2 data.
	m_port2_written = true;
	drive_port2();
}

// Samples the line once per tick, so m_rxbits is the position in the frame. While WU is set, the
// same counter measures idle time instead.
void m6801_cpu_device::sci_receive_bit()
{
	if (!(m_trcsr & TRCSR_RE))
		return;

	// the receive pin is port 2 bit 3, whatever its direction
	int const line = (m_read_port[1]() >> 3) & 1;

	if (m_trcsr & TRCSR_WU)
	{
		// wake-up: wait for ten bit times of idle line
		if (line)
		{
			if (++m_rxbits >= 10)
			{
				m_trcsr &= ~TRCSR_WU;
				// Cleared so that the next low level is taken as a start bit and not as a bit in
				// the middle of a frame.
				m_rxbits = 0;
			}
		}
		else
		{
			// A single low bit restarts the idle count.
			m_rxbits = 0;
		}
		return;
	}

	if (m_rxbits == 0)
	{
		if (!line)
			m_rxbits = 1;   // start bit
	}
	else if (m_rxbits <= 8)
	{
		// Bits enter at the top and move down, so after eight ticks the first one received is bit
		// 0. The sequence 1 0 0 0 0 0 1 0 gives 41.
		m_rsr = u8((m_rsr >> 1) | (line << 7));
		m_rxbits++;
	}
	else
	{
		if (line)
		{
			if (m_trcsr & TRCSR_RDRF)
			{
				// overrun: the earlier byte stays
				m_trcsr |= TRCSR_ORFE;
				check_interrupt_lines();
			}
			else if (!(m_trcsr & TRCSR_ORFE))
			{
				// Reached only with RDRF and ORFE both clear. While an error is still flagged, a
				// good byte is dropped and m_rdr stays as it was.
				m_rdr = m_rsr;
				m_trcsr |= TRCSR_RDRF;
				check_interrupt_lines();
			}
		}
		else
		{
			// framing error
			if (!(m_trcsr & TRCSR_ORFE))
				m_rdr = m_rsr;
			// Tells the two errors apart: ORFE with RDRF clear is a framing error, ORFE with RDRF
			// set an overrun.
			m_trcsr &= ~TRCSR_RDRF;
			m_trcsr |= TRCSR_ORFE;
			check_interrupt_lines();
		}
		m_rxbits = 0;
	}
}


//**************************************************************************
//  HD6301X AND HD6301Y
//**************************************************************************

hd6301x_cpu_device::hd6301x_cpu_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock) :
	hd6301_cpu_device(mconfig, type, tag, owner, clock),
	m_read_p5(*this),
	m_read_p6(*this),
	m_write_p5(*this),
	m_write_p6(*this),
	m_write_p7(*this)
{
	m_output_compare2.d = 0;
}

hd6301x0_cpu_device::hd6301x0_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	hd6301x_cpu_device(mconfig, HD6301X0, tag, owner, clock)
{
}

hd63701x0_cpu_device::hd63701x0_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	hd6301x_cpu_device(mconfig, HD63701X0, tag, owner, clock)
{
}

hd6303x_cpu_device::hd6303x_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	hd6301x_cpu_device(mconfig, HD6303X, tag, owner, clock)
{
}

hd6301y_cpu_device::hd6301y_cpu_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock) :
	hd6301x_cpu_device(mconfig, type, tag, owner, clock)
{
}

hd6301y0_cpu_device::hd6301y0_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	hd6301y_cpu_device(mconfig, HD6301Y0, tag, owner, clock)
{
}

hd63701y0_cpu_device::hd63701y0_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	hd6301y_cpu_device(mconfig, HD63701Y0, tag, owner, clock)
{
}

hd6303y_cpu_device::hd6303y_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	hd6301y_cpu_device(mconfig, HD6303Y, tag, owner, clock)
{
}

void hd6301x_cpu_device::bind_device_objects()
{
	hd6301_cpu_device::bind_device_objects();
	m_read_p5.bind_targets_or_default(0xff);
	m_read_p6.bind_targets_or_default(0xff);
	m_write_p5.bind_targets_or_nothing();
	m_write_p6.bind_targets_or_nothing();
	m_write_p7.bind_targets_or_nothing();
}

void hd6301x_cpu_device::on_start()
{
	hd6301_cpu_device::on_start();
	// Index 0 belongs to port 5 and index 1 to port 6. The data is set once here, while on_reset
	// returns only the directions to input.
	m_portx_data[0] = m_portx_data[1] = m_portx_data[2] = 0;
	save_item(m_portx_ddr, "m_portx_ddr");
	save_item(m_portx_data, "m_portx_data");
	save_item(m_tcsr2, "m_tcsr2");
	save_item(m_pending_tcsr2, "m_pending_tcsr2");
	save_item(m_output_compare2.d, "m_output_compare2.d");
	save_item(m_t2cnt, "m_t2cnt");
	save_item(m_tconr, "m_tconr");
	save_item(m_tcsr3, "m_tcsr3");
	save_item(m_tout3, "m_tout3");
	save_item(m_t2cnt_written, "m_t2cnt_written");
}

void hd6301x_cpu_device::on_reset()
{
	hd6301_cpu_device::on_reset();
	m_portx_ddr[0] = m_portx_ddr[1] = 0;
	m_tcsr2 = 0;
	m_pending_tcsr2 = 0;
	// Matches the first compare and the overflow point, so the m_timer_next of FFFF left by the
	// inherited reset is still the nearest event.
	m_output_compare2.d = 0xffff;
	m_t2cnt = 0;
	m_tconr = 0xff;
	m_tcsr3 = 0;
	m_tout3 = 0;
	m_t2cnt_written = false;
	m_p3csr = 0;
}

void hd6301y_cpu_device::on_start()
{
	hd6301x_cpu_device::on_start();
	save_item(m_p6csr, "m_p6csr");
}

void hd6301y_cpu_device::on_reset()
{
	hd6301x_cpu_device::on_reset();
	// Both the strobe flag and its enable, the top two bits, start out clear, so no port 6
	// interrupt can be taken after a reset.
	m_p6csr = 7;
}

// hot path: timer 2 counts beside the free-running counter
void hd6301x_cpu_device::consume_cycles(int cycles)
{
	m_cycles_left -= cycles;
	if (m_t2cnt_written)
	{
		// the instruction that wrote the count does not count it
		m_t2cnt_written = false;
	}
	else if (m_tcsr3 & 0x10)
	{
		// the prescaler is the free-running counter before this instruction
		switch (m_tcsr3 & 3)
		{
		case 0: advance_timer2(cycles); break;
		// Counts how many multiples of 8 this instruction crosses. With the low bits at 6, five
		// cycles make 11 and give one tick; with them at 1, they make 6 and give none. The
		// remainder stays in the free-running counter, so no cycles are lost between instructions.
		case 1: advance_timer2(int((u32(cycles) + (m_counter.d & 7)) >> 3)); break;
		case 2: advance_timer2(int((u32(cycles) + (m_counter.d & 0x7f)) >> 7)); break;
		default: break;
		}
	}
	// Must follow the timer 2 step, which needs the counter's old value.
	m_counter.d += u32(cycles);
	if (m_counter.d >= m_timer_next || (m_tcsr3 & 0xc0) == 0xc0)
		process_timer_events();
}

// Moves timer 2 on by the given ticks and handles a match with the constant register. The count
// runs from 0 to m_tconr inclusive, so a period is m_tconr + 1 ticks. With m_tconr at 9 and a
// count of 7, two ticks reach 9 without a match; five ticks wrap to 2 and do match.
void hd6301x_cpu_device::advance_timer2(int ticks)
{
	if (ticks <= u8(m_tconr - m_t2cnt))
	{
		m_t2cnt = u8(m_t2cnt + ticks);
		return;
	}

	// a match: one, however many periods the ticks span
	int base;
	if (m_t2cnt > m_tconr)
	{
		// A count already above the constant first has to run through FF to 0. With a constant of
		// 10 and a count of 250, twenty ticks leave 14 after the wrap, and 14 modulo 11 gives 3.
		ticks = ticks + m_t2cnt - 256;
		base = 0;
	}
	else
	{
		base = m_t2cnt;
	}
	m_t2cnt = u8((base + ticks) % (m_tconr + 1));

	// timer 2 output on port 2 bit 6
	if (m_tcsr3 & 0x08)
	{
		// In this mode a match copies bit 2 to the pin, and the port is driven only if the level
		// changes. With bit 3 clear and bit 2 set, each match toggles the pin instead.
		u8 const level = (m_tcsr3 >> 2) & 1;
		if (level != m_tout3)
		{
			m_tout3 = level;
			m_port2_written = true;
			drive_port2();
		}
	}
	else if (m_tcsr3 & 0x04)
	{
		m_tout3 ^= 1;
		m_port2_written = true;
		drive_port2();
	}

	// the serial interface may run on timer 2
	if ((m_rmcr & 0x20) && !m_use_ext_serclock)
	{
		m_ext_serclock += ticks;
		if (m_ext_serclock >= 32)
		{
			m_ext_serclock %= 32;
			sci_transmit_bit();
			sci_receive_bit();
		}
	}

	m_tcsr3 |= 0x80;
	// Zero makes the test in consume_cycles true whatever the counter holds, so
	// process_timer_events runs for this same instruction and then works out the real next event.
	m_timer_next = 0;
}

void hd6301x_cpu_device::process_timer_events()
{
	if (m_counter.d >= m_output_compare.d)
	{
		take_output_compare_event();
		// On these types a control bit and not the port direction puts the compare level on the
		// pin.
		if (m_tcsr2 & 0x01)
		{
			m_port_data[1] = u8((m_port_data[1] & ~0x02) | ((m_tcsr & TCSR_OLVL) << 1));
			m_port2_written = true;
			drive_port2();
		}
	}
	if (m_counter.d >= m_output_compare2.d)
	{
		m_tcsr2 |= 0x20;
		m_pending_tcsr2 |= 0x20;
		// Like the first compare, the point moves on by a whole epoch; otherwise it would fall
		// behind the counter and match again at once.
		m_output_compare2.w.h++;
		refresh_irq2();
		if (m_tcsr2 & 0x02)
		{
			// The second compare has its own level, bit 2 of m_tcsr2, which appears on port 2 bit
			// 5.
			m_port_data[1] = u8((m_port_data[1] & ~0x20) | (((m_tcsr2 >> 2) & 1) << 5));
			m_port2_written = true;
			drive_port2();
		}
	}
	if (m_counter.d >= m_timer_over.d)
		take_overflow_event();
	if ((m_irq2 & (TCSR_OCF | TCSR_TOF)) || (m_tcsr3 & 0xc0) == 0xc0)
	{
		m_wai_state &= ~WAI_SLEEPING;
		if (!(m_cc & CC_I))
			check_internal_interrupts();
	}
	schedule_next_timer_event();
}

void hd6301x_cpu_device::refresh_irq2()
{
	hd6301_cpu_device::refresh_irq2();
	// The second compare has its flag and enable in m_tcsr2 but shares the interrupt of the first,
	// so it is reported under the same bit.
	if ((m_tcsr2 & 0x28) == 0x28)
		m_irq2 |= TCSR_OCF;
}

void hd6301x_cpu_device::schedule_next_timer_event()
{
	hd6301_cpu_device::schedule_next_timer_event();
	u32 const d2 = m_output_compare2.d - m_counter.d;
	// The inherited code picks the nearer of the first compare and the overflow; the second
	// compare replaces it only if strictly nearer. A tie needs no care, as process_timer_events
	// tests each point.
	if (d2 < (m_output_compare.d - m_counter.d) && d2 < (m_timer_over.d - m_counter.d))
		m_timer_next = m_output_compare2.d;
}

// Both compare points depend on the counter, so both are placed again before the next event is
// chosen.
void hd6301x_cpu_device::recompute_compare_epochs()
{
	m_output_compare.w.h = u16(m_counter.w.h + ((m_output_compare.w.l < m_counter.w.l) ? 1 : 0));
	m_output_compare2.w.h = u16(m_counter.w.h + ((m_output_compare2.w.l < m_counter.w.l) ? 1 : 0));
	schedule_next_timer_event();
}

void hd6301x_cpu_device::prepare_counters()
{
	// Must come before the inherited call, which sets the counter's epoch to 0 and would leave
	// nothing to subtract.
	m_output_compare2.w.h -= m_counter.w.h;
	hd6301_cpu_device::prepare_counters();
}

// Here the clock source takes three bits, 2 to 4, and bit 5 hands the bit clock to timer 2. Value
// 24 selects source 1 with timer 2; value 05 selects source 1 with the scheduler timer at 128
// cycles per bit.
void hd6301x_cpu_device::apply_rmcr(u8 value)
{
	if (value == m_rmcr)
		return;
	m_rmcr = value;

	static constexpr int dividers[4] = { 16, 128, 1024, 4096 };
	switch ((value >> 2) & 7)
	{
	case 0:
	case 3:
	case 7:
		m_use_ext_serclock = true;
		m_sci_timer->set_enabled(false);
		break;

	default:
		if (value & 0x20)
		{
			// clocked by timer 2
			m_sci_timer->set_enabled(false);
		}
		else
		{
			attotime const period = time_of_clocks(convert_cycles_to_clocks(dividers[value & 3]));
			m_sci_timer->arm(period, 0, period);
		}
		m_use_ext_serclock = false;
		break;
	}
}

// Drives all eight pins. Compare, serial and timer 2 outputs take over their pins whatever the
// direction register says; the serial and timer 2 levels are put in after the merge because they
// do not come from the port latch.
void hd6301x_cpu_device::drive_port2()
{
	if (!m_port2_written)
		return;
	u8 mask = m_port_ddr[1];
	if (m_tcsr2 & 0x01)
		mask |= 0x02;
	if (m_tcsr2 & 0x02)
		mask |= 0x20;
	u8 value = u8((m_port_data[1] & mask) | ~mask);
	if (m_trcsr & TRCSR_TE)
	{
		value = u8((value & ~0x10) | (m_tx << 4));
		mask |= 0x10;
	}
	if (m_tcsr3 & 0x0c)
	{
		value = u8((value & ~0x40) | (m_tout3 << 6));
		mask |= 0x40;
	}
	m_write_port[1](0, value, mask);
}

// Keeps the inherited order, with the second compare joined to the first and the timer 2 match
// placed between overflow and serial.
void hd6301x_cpu_device::check_internal_interrupts()
{
	if ((m_tcsr & (TCSR_ICF | TCSR_EICI)) == (TCSR_ICF | TCSR_EICI))
	{
		take_interrupt(VECTOR_ICI);
		acknowledge_input_line(M6801_TIN_LINE);
	}
	else if ((m_tcsr & (TCSR_OCF | TCSR_EOCI)) == (TCSR_OCF | TCSR_EOCI) || (m_tcsr2 & 0x28) == 0x28)
	{
		take_interrupt(VECTOR_OCI);
	}
	else if ((m_tcsr & (TCSR_TOF | TCSR_ETOI)) == (TCSR_TOF | TCSR_ETOI))
	{
		take_interrupt(VECTOR_TOI);
	}
	else if ((m_tcsr3 & 0xc0) == 0xc0)
	{
		take_interrupt(VECTOR_CMI);
	}
	else if (((m_trcsr & (TRCSR_TDRE | TRCSR_TIE)) == (TRCSR_TDRE | TRCSR_TIE)) ||
			((m_trcsr & (TRCSR_RDRF | TRCSR_RIE)) == (TRCSR_RDRF | TRCSR_RIE)) ||
			((m_trcsr & (TRCSR_ORFE | TRCSR_RIE)) == (TRCSR_ORFE | TRCSR_RIE)))
	{
		take_interrupt(VECTOR_SCI);
	}
}

void hd6301y_cpu_device::check_internal_interrupts()
{
	// Bit 7 is the strobe flag and bit 6 its enable. This source is tested ahead of the timers and
	// the serial interface.
	if ((m_p6csr & 0xc0) == 0xc0)
	{
		// the port 6 strobe shares the IRQ vector
		take_interrupt(VECTOR_IRQ);
		acknowledge_input_line(M6801_IS3_LINE);
	}
	else
	{
		hd6301x_cpu_device::check_internal_interrupts();
	}
}

// port 3 has no handshake on the X and Y forms
u8 hd6301x_cpu_device::p3_data_r()
{
	u8 const ddr = m_port_ddr[2];
	if (ddr == 0xff)
		return m_port_data[2];
	return u8((m_port_data[2] & ddr) | (m_read_port[2]() & ~ddr));
}

void hd6301x_cpu_device::p3_data_w(u8 data)
{
	m_port_data[2] = data;
	write_port_with_ddr(2);
}

// Without a direction register in use here, port 5 is read straight from its pins; the Y form
// overrides this.
u8 hd6301x_cpu_device::read_port5()
{
	return m_read_p5();
}

u8 hd6301x_cpu_device::read_port6()
{
	u8 const ddr = m_portx_ddr[1];
	if (ddr == 0xff)
		return m_portx_data[1];
	return u8((m_portx_data[1] & ddr) | (m_read_p6() & ~ddr));
}

void hd6301x_cpu_device::write_port6(u8 data)
{
	m_portx_data[1] = data;
	u8 const ddr = m_portx_ddr[1];
	// Same convention as write_port_with_ddr: input bits go out as ones and the direction is the
	// mask.
	m_write_p6(0, u8((data & ddr) | ~ddr), ddr);
}

void hd6301y_cpu_device::apply_input_line(int linenum, int state)
{
	if (linenum == M6801_IS3_LINE)
	{
		// a falling strobe sets the port 6 flag
		if (state == CLEAR_LINE && m_irq_state[M6801_IS3_LINE] != CLEAR_LINE)
		{
			m_p6csr |= 0x80;
			// A status read before this strobe may have armed a clear. Dropping it keeps the next
			// port 6 access from clearing a flag that the program has not seen.
			m_p6csr_clear_pending = false;
		}
		// The level is stored on each call, both to detect the next falling edge and for
		// read_port5.
		m_irq_state[M6801_IS3_LINE] = u8(state);
	}
	else
	{
		hd6301x_cpu_device::apply_input_line(linenum, state);
	}
}

u8 hd6301y_cpu_device::read_port5()
{
	u8 const ddr = m_portx_ddr[0];
	if (ddr == 0xff)
		return m_portx_data[0];
	u8 input = m_read_p5();
	// The strobe line shares port 5 bit 4 and reads as one while it is active. If that bit is an
	// output, the merge below returns the latch instead.
	if (m_irq_state[M6801_IS3_LINE] != CLEAR_LINE)
		input |= 0x10;
	return u8((input & ~ddr) | (m_portx_data[0] & ddr));
}

u8 hd6301y_cpu_device::read_port6()
{
	// A data read completes the clear that is pending on the strobe flag; an inspecting read
	// leaves both as they are.
	if (!side_effects_disabled() && m_p6csr_clear_pending)
	{
		m_p6csr &= ~0x80;
		m_p6csr_clear_pending = false;
	}
	return hd6301x_cpu_device::read_port6();
}

void hd6301y_cpu_device::write_port6(u8 data)
{
	// A write completes the pending clear just as a read does.
	if (m_p6csr_clear_pending)
	{
		m_p6csr &= ~0x80;
		m_p6csr_clear_pending = false;
	}
	hd6301x_cpu_device::write_port6(data);
}
