// Zilog Z80 and National Semiconductor NSC800: the devices around the
// instruction engine.

#include "z80.h"

#include "z80core.ipp"
#include "z80dasm.h"

#include "debugger/debugcpu.h"
#include "memory/emumem.h"
#include "emucore.h"
#include "runtime/machine.h"
#include "runtime/save.h"

#include <utility>

// whether the machine has a debugger at all: without one the hook is
// never asked for
inline bool z80_device::bus_debugger_possible() const
{
	return machine().debugger_enabled();
}

// the debugger's before-instruction call, made only while the machine runs
// with the debugger active
inline bool z80_device::bus_debugger_active() const
{
	return (machine().debug_flags() & running_machine::DEBUG_FLAG_CALL_HOOK) != 0;
}

inline void z80_device::bus_debugger_instruction(u16 pc)
{
	if (device_debug *const debugger = debug())
		debugger->on_instruction(pc);
}

DEFINE_DEVICE_TYPE(Z80, z80_device, "z80", "Zilog Z80")
DEFINE_DEVICE_TYPE(NSC800, nsc800_device, "nsc800", "National Semiconductor NSC800")

template class z80_engine<z80_device>;

namespace {

// state entry indices
enum
{
	Z80_SP = 1, Z80_A, Z80_B, Z80_C, Z80_D, Z80_E, Z80_H, Z80_L,
	Z80_AF, Z80_BC, Z80_DE, Z80_HL, Z80_IX, Z80_IY,
	Z80_AF2, Z80_BC2, Z80_DE2, Z80_HL2,
	Z80_R, Z80_I, Z80_IM, Z80_IFF1, Z80_IFF2, Z80_HALT,
	Z80_WZ = 29
};

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

z80_device::z80_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	z80_device(mconfig, Z80, tag, owner, clock)
{
}

z80_device::z80_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock) :
	cpu_device(mconfig, type, tag, owner, clock),
	z80_daisy_chain_interface(mconfig, *this),
	m_program_config("program", ENDIANNESS_LITTLE, 8, 16, 0),
	m_opcodes_config("opcodes", ENDIANNESS_LITTLE, 8, 16, 0),
	m_io_config("io", ENDIANNESS_LITTLE, 8, 16, 0),
	m_irq_ack_cb(*this),
	m_refresh_cb(*this),
	m_no_mreq_cb(*this),
	m_halt_cb(*this)
{
}

device_memory_interface::space_config_vector z80_device::memory_space_config() const
{
	// the opcode space exists only when the configuration gives it a map
	address_map_delegate const *opcodes_map = address_map_for(AS_OPCODES);
	if (opcodes_map && !opcodes_map->isnull())
		return space_config_vector{ { AS_PROGRAM, &m_program_config }, { AS_OPCODES, &m_opcodes_config }, { AS_IO, &m_io_config } };
	return space_config_vector{ { AS_PROGRAM, &m_program_config }, { AS_IO, &m_io_config } };
}

std::unique_ptr<util::disasm_interface> z80_device::make_disassembler()
{
	return std::make_unique<z80_disassembler>();
}


//**************************************************************************
//  START AND RESET
//**************************************************************************

void z80_device::on_start()
{
	build_flag_tables();

	save_item(m_prvpc.w.l, "m_prvpc.w.l");
	save_item(m_pc.w.l, "PC");
	save_item(m_sp.w.l, "SP");
	save_item(m_af.w.l, "AF");
	save_item(m_bc.w.l, "BC");
	save_item(m_de.w.l, "DE");
	save_item(m_hl.w.l, "HL");
	save_item(m_ix.w.l, "IX");
	save_item(m_iy.w.l, "IY");
	save_item(m_wz.w.l, "WZ");
	save_item(m_af2.w.l, "m_af2.w.l");
	save_item(m_bc2.w.l, "m_bc2.w.l");
	save_item(m_de2.w.l, "m_de2.w.l");
	save_item(m_hl2.w.l, "m_hl2.w.l");
	save_item(m_r, "m_r");
	save_item(m_r2, "m_r2");
	save_item(m_iff1, "m_iff1");
	save_item(m_iff2, "m_iff2");
	save_item(m_halt, "m_halt");
	save_item(m_im, "m_im");
	save_item(m_i, "m_i");
	save_item(m_nmi_state, "m_nmi_state");
	save_item(m_nmi_pending, "m_nmi_pending");
	save_item(m_irq_state, "m_irq_state");
	save_item(m_wait_state, "m_wait_state");
	save_item(m_busrq_state, "m_busrq_state");
	save_item(m_after_ei, "m_after_ei");
	save_item(m_after_ldair, "m_after_ldair");
	if (machine().save().registration_open())
	{
		// the interrupt mode picks how an interrupt is taken, and the
		// latches the core sets are 0 or 1 only
		machine().save().add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					if (m_im > 2)
						return util::string_format("%s '%s': interrupt mode %d does not exist", this->name(), tag(), int(m_im));
					std::pair<char const *, u8> const latches[] = {
						{ "IFF1", m_iff1 }, { "IFF2", m_iff2 }, { "HALT", m_halt }, { "NMI pending", m_nmi_pending },
						{ "after EI", m_after_ei }, { "after LD A,I/R", m_after_ldair } };
					for (auto const &[latch, value] : latches)
						if (value > 1)
							return util::string_format("%s '%s': %s latch %d is neither 0 nor 1", this->name(), tag(), latch, int(value));
					return std::string();
				},
				"z80_device::check_load"));
	}

	// every register and latch starts at zero
	for (z80_pair *pair : { &m_prvpc, &m_pc, &m_sp, &m_af, &m_bc, &m_de, &m_hl, &m_ix, &m_iy, &m_wz, &m_af2, &m_bc2, &m_de2, &m_hl2 })
		pair->d = 0;
	m_r = m_r2 = m_iff1 = m_iff2 = m_halt = m_im = m_i = 0;
	m_nmi_state = m_nmi_pending = m_irq_state = 0;
	m_wait_state = m_busrq_state = 0;
	m_after_ei = m_after_ldair = 0;
	m_ea = 0;

	space(AS_PROGRAM).cache(m_args);
	space(has_space(AS_OPCODES) ? AS_OPCODES : AS_PROGRAM).cache(m_opcodes);
	space(AS_PROGRAM).specific(m_data);
	space(AS_IO).specific(m_io);

	m_af.d = 0x0040;
	m_ix.d = m_iy.d = 0xffff;

	add_state_entry(STATE_GENPC, "PC", m_pc.w.l).set_import();
	add_state_entry(STATE_GENPCBASE, "CURPC", m_prvpc.w.l).set_import().set_hidden();
	add_state_entry(Z80_SP, "SP", m_sp.w.l);
	add_state_entry(STATE_GENFLAGS, "GENFLAGS", m_af.b.l).set_hidden().set_format_text("%8s");
	add_state_entry(Z80_A, "A", m_af.b.h).set_hidden();
	add_state_entry(Z80_B, "B", m_bc.b.h).set_hidden();
	add_state_entry(Z80_C, "C", m_bc.b.l).set_hidden();
	add_state_entry(Z80_D, "D", m_de.b.h).set_hidden();
	add_state_entry(Z80_E, "E", m_de.b.l).set_hidden();
	add_state_entry(Z80_H, "H", m_hl.b.h).set_hidden();
	add_state_entry(Z80_L, "L", m_hl.b.l).set_hidden();
	add_state_entry(Z80_AF, "AF", m_af.w.l);
	add_state_entry(Z80_BC, "BC", m_bc.w.l);
	add_state_entry(Z80_DE, "DE", m_de.w.l);
	add_state_entry(Z80_HL, "HL", m_hl.w.l);
	add_state_entry(Z80_IX, "IX", m_ix.w.l);
	add_state_entry(Z80_IY, "IY", m_iy.w.l);
	add_state_entry(Z80_AF2, "AF2", m_af2.w.l);
	add_state_entry(Z80_BC2, "BC2", m_bc2.w.l);
	add_state_entry(Z80_DE2, "DE2", m_de2.w.l);
	add_state_entry(Z80_HL2, "HL2", m_hl2.w.l);
	add_state_entry(Z80_WZ, "WZ", m_wz.w.l);
	add_state_entry(Z80_R, "R", m_r_view).set_import().set_export();
	add_state_entry(Z80_I, "I", m_i);
	add_state_entry(Z80_IM, "IM", m_im).set_mask(3);
	add_state_entry(Z80_IFF1, "IFF1", m_iff1).set_mask(1);
	add_state_entry(Z80_IFF2, "IFF2", m_iff2).set_mask(1);
	add_state_entry(Z80_HALT, "HALT", m_halt).set_mask(1);

	set_icountptr(m_icount);
	set_instruction_start_icountptr(m_start_icount);
	select_default_cycle_tables(*this);

	// the refresh and internal T-state outputs run on every M1 cycle and
	// every internal T-state, the acknowledge output on every interrupt:
	// they are bound plainly, so that an unbound one is skipped by its flag
	// instead of calling a function that does nothing
	m_irq_ack_cb.bind_targets();
	m_refresh_cb.bind_targets();
	m_no_mreq_cb.bind_targets();
	m_halt_cb.bind_targets_or_nothing();
	m_irq_ack_bound = m_irq_ack_cb.has_targets();
	m_refresh_bound = m_refresh_cb.has_targets();
	m_no_mreq_bound = m_no_mreq_cb.has_targets();
	// a watched refresh cycle follows every M1 fetch: none is made in place
	m_opcodes.set_in_place_reads(!m_refresh_bound);
	// the opcode and the operands of a base-page instruction, three bytes,
	// are fetched at once from the program space
	m_opcodes.set_in_place_span(has_space(AS_OPCODES) ? 0 : 3);
}

void z80_device::on_reset()
{
	leave_halt();
	m_pc.d = 0;
	m_i = 0;
	m_r = m_r2 = 0;
	m_iff1 = m_iff2 = 0;
	m_nmi_pending = 0;
	m_after_ei = m_after_ldair = 0;
	m_wz.d = 0;
	call_attention();
}


//**************************************************************************
//  EXECUTION
//**************************************************************************

void z80_device::run_cycles()
{
	execute_cycles();
}

void z80_device::service_pending_interrupts()
{
	if (m_nmi_pending)
		accept_nmi();
	else if (m_irq_state && m_iff1 && !m_after_ei)
		accept_maskable_interrupt();
}

u32 z80_device::chain_interrupt_vector()
{
	// a daisy-chained peripheral puts its own vector on the bus
	if (device_z80daisy_interface *const intf = device_to_acknowledge())
		return u32(intf->acknowledge_interrupt());
	return u32(acknowledge_input_line(INPUT_LINE_IRQ0));
}

void z80_device::apply_input_line(int linenum, int state)
{
	switch (linenum)
	{
	case INPUT_LINE_IRQ0:
		m_irq_state = u8(state);
		if (chain_present() && chain_interrupt_state())
			m_irq_state = 1;
		// a request the run loop must look at before the next instruction;
		// a release leaves nothing to take there (a handler's read of its
		// device releases the line once per interrupt, in the middle of the
		// run, which then goes on without the look)
		if (m_irq_state || chain_present())
			call_attention();
		return;

	default:
		break;
	}

	// the run loop looks at the other lines before the next instruction
	call_attention();
	switch (linenum)
	{
	case Z80_INPUT_LINE_WAIT:
		m_wait_state = u32(state);
		break;

	case Z80_INPUT_LINE_BUSRQ:
		m_busrq_state = u32(state);
		break;

	case INPUT_LINE_NMI:
		// an edge latches one NMI
		if (!m_nmi_state && state)
			m_nmi_pending = 1;
		m_nmi_state = u8(state);
		break;

	default:
		break;
	}
}

void z80_device::bus_log_illegal(u8 first, u8 second, u16 address)
{
	logerror("Z80 ill. opcode $%02x $%02x ($%04x)\n", first, second, address);
}

void z80_device::bus_log_illegal_ed(u8 second)
{
	logerror("Z80 ill. opcode $ed $%02x\n", second);
}


//**************************************************************************
//  STATE
//**************************************************************************

void z80_device::import_state_value(device_state_entry const &entry)
{
	switch (entry.index())
	{
	case Z80_R:
		m_r = m_r_view & 0x7f;
		m_r2 = m_r_view & 0x80;
		break;

	case STATE_GENPC:
		m_prvpc.d = m_pc.d;
		break;

	case STATE_GENPCBASE:
		m_pc.d = m_prvpc.d;
		break;

	default:
		throw emu_fatalerror("CPU_IMPORT_STATE() called for unexpected value\n");
	}
}

void z80_device::export_state_value(device_state_entry const &entry)
{
	switch (entry.index())
	{
	case Z80_R:
		m_r_view = (m_r & 0x7f) | (m_r2 & 0x80);
		break;

	default:
		throw emu_fatalerror("CPU_EXPORT_STATE() called for unexpected value\n");
	}
}

void z80_device::export_state_text(device_state_entry const &entry, std::string &text)
{
	if (entry.index() == STATE_GENFLAGS)
	{
		u8 const f = m_af.b.l;
		text = util::string_format("%c%c%c%c%c%c%c%c",
				(f & 0x80) ? 'S' : '.', (f & 0x40) ? 'Z' : '.', (f & 0x20) ? 'Y' : '.', (f & 0x10) ? 'H' : '.',
				(f & 0x08) ? 'X' : '.', (f & 0x04) ? 'P' : '.', (f & 0x02) ? 'N' : '.', (f & 0x01) ? 'C' : '.');
	}
}


//**************************************************************************
//  NSC800
//**************************************************************************

nsc800_device::nsc800_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	z80_device(mconfig, NSC800, tag, owner, clock)
{
}

void nsc800_device::on_start()
{
	z80_device::on_start();
	save_item(m_nsc800_irq_state, "m_nsc800_irq_state");
}

void nsc800_device::on_reset()
{
	z80_device::on_reset();
	for (u8 &state : m_nsc800_irq_state)
		state = 0;
}

void nsc800_device::apply_input_line(int linenum, int state)
{
	if (linenum >= NSC800_RSTA && linenum <= NSC800_RSTC)
	{
		m_nsc800_irq_state[linenum] = u8(state);
		call_attention();
	}
	else
		z80_device::apply_input_line(linenum, state);
}

void nsc800_device::service_pending_interrupts()
{
	if (m_nmi_pending)
		accept_nmi();
	else if ((m_nsc800_irq_state[NSC800_RSTA] | m_nsc800_irq_state[NSC800_RSTB] | m_nsc800_irq_state[NSC800_RSTC]) && m_iff1 && !m_after_ei)
		accept_nsc800_rst_interrupt();
	else if (m_irq_state && m_iff1 && !m_after_ei)
		accept_maskable_interrupt();
}
