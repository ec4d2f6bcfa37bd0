// Motorola MC6800 family: the devices, the execute loop and interrupt
// entry.  The instructions and the four opcode maps are in m6800ops.cpp.

#include "m6800.h"

#include "m680xdasm.h"

#include "debugger/debugcpu.h"
#include "memory/emumem.h"
#include "emucore.h"
#include "memory/addrmap.h"
#include "osdprint.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/savecheck.h"

DEFINE_DEVICE_TYPE(M6800, m6800_cpu_device, "m6800", "Motorola MC6800")
DEFINE_DEVICE_TYPE(M6802, m6802_cpu_device, "m6802", "Motorola MC6802")
DEFINE_DEVICE_TYPE(M6808, m6808_cpu_device, "m6808", "Motorola MC6808")
DEFINE_DEVICE_TYPE(NSC8105, nsc8105_cpu_device, "nsc8105", "NSC8105")

namespace {

// debugger state indices
enum
{
	M6800_PC = 1, M6800_S, M6800_A, M6800_B, M6800_X, M6800_CC, M6800_WAI_STATE
};

constexpr int AS_OPCODES_SPACE = 3;

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

m6800_cpu_device::m6800_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	m6800_cpu_device(mconfig, M6800, tag, owner, clock, m6800_opcode_handlers, m6800_cycle_table, address_map_delegate())
{
}

m6800_cpu_device::m6800_cpu_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock,
		opcode_handler const *handlers, u8 const *cycles, address_map_delegate internal) :
	cpu_device(mconfig, type, tag, owner, clock),
	m_program_config("program", ENDIANNESS_BIG, 8, 16, 0, internal),
	m_opcodes_config("program", ENDIANNESS_BIG, 8, 16, 0),
	m_opcode_handlers(handlers),
	m_cycle_table(cycles)
{
	m_ppc.d = m_pc.d = m_s.d = m_x.d = m_d.d = 0;
}

m6800_cpu_device::~m6800_cpu_device() = default;

device_memory_interface::space_config_vector m6800_cpu_device::memory_space_config() const
{
	// the opcode space exists only when the configuration gives it a map
	address_map_delegate const *opcodes_map = address_map_for(AS_OPCODES_SPACE);
	if (opcodes_map && !opcodes_map->isnull())
		return space_config_vector{ { AS_PROGRAM, &m_program_config }, { AS_OPCODES_SPACE, &m_opcodes_config } };
	return space_config_vector{ { AS_PROGRAM, &m_program_config } };
}

std::unique_ptr<util::disasm_interface> m6800_cpu_device::make_disassembler()
{
	return std::make_unique<m680x_disassembler>(disassembler_variant());
}


m6802_cpu_device::m6802_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	m6802_cpu_device(mconfig, M6802, tag, owner, clock, m6800_opcode_handlers, m6800_cycle_table, true)
{
}

m6802_cpu_device::m6802_cpu_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock,
		opcode_handler const *handlers, u8 const *cycles, bool internal_ram) :
	m6800_cpu_device(mconfig, type, tag, owner, clock, handlers, cycles,
			address_map_delegate(VORN_FUNC(m6802_cpu_device::ram_map))),
	m_internal_ram_enabled(internal_ram)
{
}

// the MC6802's 128 bytes of RAM; the MC6808 has them switched off
void m6802_cpu_device::ram_map(address_map &map)
{
	if (m_internal_ram_enabled)
		map(0x0000, 0x007f).ram();
}

m6808_cpu_device::m6808_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	m6802_cpu_device(mconfig, M6808, tag, owner, clock, m6800_opcode_handlers, m6800_cycle_table, false)
{
}

void m6808_cpu_device::check_device_validity(validity_checker &valid) const
{
	if (m_internal_ram_enabled)
		osd_print_error("MC6808 should not have internal RAM enabled\n");
}

nsc8105_cpu_device::nsc8105_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	m6802_cpu_device(mconfig, NSC8105, tag, owner, clock, nsc8105_opcode_handlers, nsc8105_cycle_table, true)
{
}


//**************************************************************************
//  START AND RESET
//**************************************************************************

void m6800_cpu_device::on_start()
{
	space(AS_PROGRAM).cache(m_operand_cache);
	space(has_space(AS_OPCODES_SPACE) ? AS_OPCODES_SPACE : AS_PROGRAM).cache(m_opcode_cache);
	space(AS_PROGRAM).specific(m_data_access);

	m_pc.d = m_s.d = m_x.d = m_d.d = 0;
	m_ppc.d = 0;
	m_cc = 0;
	m_wai_state = 0;
	for (u8 &state : m_irq_state)
		state = 0;

	save_item(m_ppc.w.l, "m_ppc.w.l");
	save_item(m_pc.w.l, "m_pc.w.l");
	save_item(m_s.w.l, "m_s.w.l");
	save_item(m_x.w.l, "m_x.w.l");
	save_item(m_d.w.l, "m_d.w.l");
	save_item(m_cc, "m_cc");
	save_item(m_wai_state, "m_wai_state");
	save_item(m_nmi_state, "m_nmi_state");
	save_item(m_nmi_pending, "m_nmi_pending");
	save_item(m_irq_state, "m_irq_state");
	if (machine().save().registration_open())
	{
		// the latches the core sets are 0 or 1, the input lines hold a
		// line state, and the wait state has only its two bits
		machine().save().add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					save_check check(*this);
					check.flag("NMI line", m_nmi_state).flag("NMI pending latch", m_nmi_pending)
							.require((m_wai_state & ~(WAI_WAITING | WAI_SLEEPING)) == 0, util::string_format("wait state %02X has bits no state uses", m_wai_state));
					for (u8 const state : m_irq_state)
						check.range("input line state", state, CLEAR_LINE, HOLD_LINE);
					return check.message();
				},
				"m6800_cpu_device::check_load"));
	}

	add_state_entry(M6800_A, "A", m_d.b.h).set_format_text("%02X");
	add_state_entry(M6800_B, "B", m_d.b.l).set_format_text("%02X");
	add_state_entry(M6800_PC, "PC", m_pc.w.l).set_format_text("%04X");
	add_state_entry(M6800_S, "S", m_s.w.l).set_format_text("%04X");
	add_state_entry(M6800_X, "X", m_x.w.l).set_format_text("%04X");
	add_state_entry(M6800_CC, "CC", m_cc).set_format_text("%02X");
	add_state_entry(M6800_WAI_STATE, "WAI", m_wai_state).set_format_text("%01X");
	add_state_entry(STATE_GENPC, "GENPC", m_pc.w.l).set_hidden();
	add_state_entry(STATE_GENPCBASE, "CURPC", m_pc.w.l).set_hidden();
	add_state_entry(STATE_GENFLAGS, "GENFLAGS", m_cc).set_format_text("%8s").set_hidden();

	set_icountptr(m_cycles_left);
}

void m6800_cpu_device::on_reset()
{
	m_cc = 0xd0;   // bits 7 and 6 read as 1, interrupts masked
	m_pc.d = read_word(VECTOR_RESET);
	m_wai_state = 0;
	m_nmi_state = 0;
	m_nmi_pending = 0;
	m_irq_state[M6800_IRQ_LINE] = 0;
	m_in_delayed_instruction = false;
	m_delay_again = false;
}


//**************************************************************************
//  EXECUTION
//**************************************************************************

bool m6800_cpu_device::debugger_active() const
{
	return (machine().debug_flags() & running_machine::DEBUG_FLAG_CALL_HOOK) != 0;
}

void m6800_cpu_device::debugger_instruction_hook()
{
	if (device_debug *const debugger = debug())
		debugger->on_instruction(m_pc.w.l);
}

// hot path: the execute loop
void m6800_cpu_device::run_cycles()
{
	check_interrupt_lines();
	prepare_counters();
	do
	{
		if (m_wai_state & (WAI_WAITING | WAI_SLEEPING))
			burn_waiting_cycles();
		else
			execute_one();
	}
	while (m_cycles_left > 0);
}

void m6800_cpu_device::execute_one_more()
{
	execute_one();
}

// CLI, SEI and TAP run the following instruction before any interrupt can
// be taken.  A run of such instructions is followed here in a loop rather
// than by nesting, and a very long run hands back to the execute loop so
// that memory full of them cannot hold the processor in one instruction.
void m6800_cpu_device::run_delayed_instruction()
{
	if (m_in_delayed_instruction)
	{
		m_delay_again = true;
		return;
	}

	static constexpr int MAX_CHAINED = 16;
	m_in_delayed_instruction = true;
	int chained = 0;
	do
	{
		m_delay_again = false;
		execute_one_more();
	}
	while (m_delay_again && ++chained < MAX_CHAINED);
	m_in_delayed_instruction = false;
	m_delay_again = false;
	check_interrupt_lines();
}

void m6800_cpu_device::check_interrupt_lines()
{
	if (m_nmi_pending)
	{
		m_wai_state &= ~WAI_SLEEPING;
		m_nmi_pending = 0;
		take_interrupt(VECTOR_NMI);
	}
	else if (m_irq_state[M6800_IRQ_LINE] != CLEAR_LINE)
	{
		// an IRQ wakes a sleeping core even while it is masked
		m_wai_state &= ~WAI_SLEEPING;
		if (!(m_cc & CC_I))
		{
			take_interrupt(VECTOR_IRQ);
			acknowledge_input_line(M6800_IRQ_LINE);
		}
	}
	else if (!(m_cc & CC_I))
	{
		check_internal_interrupts();
	}
}

void m6800_cpu_device::push_registers()
{
	push_word(m_pc.w.l);
	push_word(m_x.w.l);
	push_byte(m_d.b.h);
	push_byte(m_d.b.l);
	push_byte(m_cc);
}

void m6800_cpu_device::take_interrupt(u16 vector)
{
	int charge;
	if (m_wai_state & WAI_WAITING)
	{
		// WAI has already stacked the registers
		charge = 4;
	}
	else
	{
		// a sleeping core (nothing stacked yet) enters like a running one
		push_registers();
		charge = 12;
	}
	m_wai_state &= ~(WAI_WAITING | WAI_SLEEPING);
	m_cc |= CC_I;
	m_pc.d = read_word(vector);
	consume_cycles(charge);
}

void m6800_cpu_device::apply_input_line(int linenum, int state)
{
	if (linenum == INPUT_LINE_NMI)
	{
		// an edge latches one NMI
		if (!m_nmi_state && state != CLEAR_LINE)
			m_nmi_pending = 1;
		m_nmi_state = u8(state);
	}
	else if (linenum >= 0 && linenum < 4)
	{
		m_irq_state[linenum] = u8(state);
	}
}

void m6800_cpu_device::check_internal_interrupts()
{
}

void m6800_cpu_device::consume_cycles(int cycles)
{
	m_cycles_left -= cycles;
}

void m6800_cpu_device::burn_waiting_cycles()
{
	if (m_cycles_left > 0)
		consume_cycles(m_cycles_left);
}

void m6800_cpu_device::prepare_counters()
{
}

void m6800_cpu_device::take_trap()
{
}

u16 m6800_cpu_device::read_word(u16 address)
{
	u8 const high = read_byte(address);
	u8 const low = read_byte(u16(address + 1));
	return u16((high << 8) | low);
}

void m6800_cpu_device::write_word(u16 address, u16 value)
{
	write_byte(address, u8(value >> 8));
	write_byte(u16(address + 1), u8(value));
}


//**************************************************************************
//  STATE
//**************************************************************************

void m6800_cpu_device::export_state_text(device_state_entry const &entry, std::string &text)
{
	if (entry.index() == STATE_GENFLAGS)
	{
		u8 const cc = m_cc;
		text = util::string_format("%c%c%c%c%c%c%c%c",
				(cc & 0x80) ? '?' : '.', (cc & 0x40) ? '?' : '.', (cc & 0x20) ? 'H' : '.', (cc & 0x10) ? 'I' : '.',
				(cc & 0x08) ? 'N' : '.', (cc & 0x04) ? 'Z' : '.', (cc & 0x02) ? 'V' : '.', (cc & 0x01) ? 'C' : '.');
	}
}
