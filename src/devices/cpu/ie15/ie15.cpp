// IE15 terminal processor.
//
// The opcode's high nibble picks the instruction class; the low nibble is
// a register number (of the current bank) or a port number, the low three
// bits a flag number.  A skip reads the next opcode and steps over it, and
// over its operand byte too when the opcode is in 0x10-0x3F (the whole
// group counts as two bytes, even the one-byte 0x33 and 0x35).

#include "ie15.h"
#include "ie15dasm.h"

#include "debugger/debugcpu.h"
#include "emucore.h"
#include "memory/addrmap.h"
#include "runtime/machine.h"
#include "runtime/save.h"

DEFINE_DEVICE_TYPE(IE15_CPU, ie15_cpu_device, "ie15_cpu", "ie15 CPU")

namespace {

// sequential fetches stay within the 4 KiB the program counter counts
constexpr u32 PC_MASK = 0x0fff;

// the generic flags as the debugger sees them
constexpr u8 FLAGS_CF = 0x08;
constexpr u8 FLAGS_ZF = 0x04;
constexpr u8 FLAGS_RF = 0x02;

// the flag lines are I/O ports 0x10-0x17
constexpr offs_t FLAG_PORT = 0x10;

} // anonymous namespace

//**************************************************************************
//  CONSTRUCTION, START AND RESET
//**************************************************************************

ie15_cpu_device::ie15_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: cpu_device(mconfig, IE15_CPU, tag, owner, clock)
	, m_program_config("program", ENDIANNESS_LITTLE, 8, 14, 0)
	, m_io_config("io", ENDIANNESS_LITTLE, 8, 8, 0)
{
}

device_memory_interface::space_config_vector ie15_cpu_device::memory_space_config() const
{
	return space_config_vector{ { AS_PROGRAM, &m_program_config }, { AS_IO, &m_io_config } };
}

std::unique_ptr<util::disasm_interface> ie15_cpu_device::make_disassembler()
{
	return std::make_unique<ie15_disassembler>();
}

void ie15_cpu_device::on_start()
{
	space(AS_PROGRAM).cache(m_cache);
	space(AS_PROGRAM).specific(m_program);
	space(AS_IO).specific(m_io);

	save_item(m_PC, "m_PC", save_range::up_to(0xffff));
	save_item(m_A, "m_A");
	save_item(m_CF, "m_CF", save_range::between(0, 1));
	save_item(m_ZF, "m_ZF", save_range::between(0, 1));
	save_item(m_RF, "m_RF", save_range::between(0, 1));

	add_state_entry(IE15_PC, "PC", m_PC).set_mask(PC_MASK);
	add_state_entry(STATE_GENPC, "GENPC", m_PC).set_mask(PC_MASK).set_hidden();
	add_state_entry(STATE_GENPCBASE, "CURPC", m_PC).set_mask(PC_MASK).set_hidden();
	add_state_entry(STATE_GENFLAGS, "GENFLAGS", m_FLAGS).set_mask(0x0f).set_format_text("%4s").set_hidden().set_import().set_export();
	add_state_entry(IE15_A, "A", m_A).set_mask(0xff);
	static char const *const names[32] = {
		"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10", "R11", "R12", "R13", "R14", "R15",
		"R16", "R17", "R18", "R19", "R20", "R21", "R22", "R23", "R24", "R25", "R26", "R27", "R28", "R29", "R30", "R31" };
	for (int i = 0; i < 32; ++i)
		add_state_entry(IE15_R0 + i, names[i], m_REGS[i]).set_mask(0xffff);

	set_icountptr(m_icount);
}

void ie15_cpu_device::on_reset()
{
	m_ZF = m_RF = m_CF = 0;
	m_A = 0;
	m_PC = 0;
	for (u16 &r : m_REGS)
		r = 0;
}


//**************************************************************************
//  DEBUGGER STATE
//**************************************************************************

void ie15_cpu_device::import_state_value(device_state_entry const &entry)
{
	if (entry.index() == STATE_GENFLAGS)
	{
		m_CF = (m_FLAGS & FLAGS_CF) ? 1 : 0;
		m_ZF = (m_FLAGS & FLAGS_ZF) ? 1 : 0;
		m_RF = (m_FLAGS & FLAGS_RF) ? 1 : 0;
	}
}

void ie15_cpu_device::export_state_value(device_state_entry const &entry)
{
	if (entry.index() == STATE_GENFLAGS)
		m_FLAGS = (m_CF ? FLAGS_CF : 0) | (m_ZF ? FLAGS_ZF : 0) | (m_RF ? FLAGS_RF : 0);
}

void ie15_cpu_device::export_state_text(device_state_entry const &entry, std::string &text)
{
	if (entry.index() == STATE_GENFLAGS)
	{
		text = { m_CF ? 'C' : '.', m_ZF ? 'Z' : '.', m_RF ? 'R' : '.' };
	}
}


//**************************************************************************
//  EXECUTION
//**************************************************************************

// hot path: the execute loop, one instruction a cycle
template <bool Debugging>
void ie15_cpu_device::run_loop()
{
	while (m_icount > 0)
	{
		if constexpr (Debugging)
		{
			if (machine().debug_flags() & running_machine::DEBUG_FLAG_CALL_HOOK)
				if (device_debug *const debugger = debug())
					debugger->on_instruction(m_PC);
		}
		u8 const opcode = m_cache.read_byte(m_PC);
		m_PC = (m_PC + 1) & PC_MASK;
		execute_one(opcode);
	}
}

void ie15_cpu_device::run_cycles()
{
	if (machine().debug_flags() & running_machine::DEBUG_FLAG_ENABLED)
		run_loop<true>();
	else
		run_loop<false>();
}

// the flag a skip-if-flag instruction tests
u8 ie15_cpu_device::flag_value(unsigned flag)
{
	switch (flag)
	{
	case 5:
		return m_A & 0x80;
	case 6:
		return m_CF;
	case 7:
		return 0;
	default:
		return m_io.read_byte(FLAG_PORT + flag);
	}
}

void ie15_cpu_device::skip()
{
	u8 const opcode = m_cache.read_byte(m_PC);
	m_PC = (m_PC + 1) & PC_MASK;
	u8 const group = opcode >> 4;
	if (group >= 1 && group <= 3)
		m_PC = (m_PC + 1) & 0xffff;
}

void ie15_cpu_device::illegal(u8 opcode)
{
	if (machine().debug_flags() & running_machine::DEBUG_FLAG_ENABLED)
		logerror("IE15 illegal instruction %04X $%02X\n", m_PC, opcode);
}

// hot path: one instruction
void ie15_cpu_device::execute_one(u8 opcode)
{
	--m_icount;
	unsigned const n = opcode & 0x0f;
	unsigned const f = opcode & 0x07;

	switch (opcode >> 4)
	{
	case 0x0:       // add rN
	{
		u16 const sum = u16(m_A + u8(reg_n(n)));
		m_A = u8(sum);
		m_CF = (sum >> 8) & 1;
		set_zf(m_A);
		break;
	}

	case 0x1:       // jmp: the target is the field plus one, and may be 0x1000
		m_PC = ((n << 8) | fetch_operand()) + 1;
		break;

	case 0x2:       // ldc rN, #imm: the page of the operand byte
		reg_n(n) = u16((m_PC & 0x0f00) | fetch_operand());
		m_PC = (m_PC + 1) & PC_MASK;
		break;

	case 0x3:
		switch (opcode)
		{
		case 0x30:      // lca #imm
			m_A = fetch_operand();
			m_PC = (m_PC + 1) & PC_MASK;
			set_zf(m_A);
			break;
		case 0x33:      // ral
			m_A = u8((m_A << 1) | (m_A >> 7));
			set_zf(m_A);
			break;
		case 0x35:      // rar
			m_A = u8((m_A >> 1) | (m_A << 7));
			set_zf(m_A);
			break;
		default:
			illegal(opcode);
			break;
		}
		break;

	case 0x4:       // dsr rN: the low byte less one, skip when it wraps to 0xFF
	{
		u8 const result = u8(u8(reg_n(n)) - 1);
		reg_n(n) = result;
		set_zf(result);
		if (result == 0xff)
			skip();
		break;
	}

	case 0x5:
		switch (opcode)
		{
		case 0x50:      // isn
		case 0x51:      // inc
		case 0x58:      // ise
		{
			u16 const sum = u16(m_A + 1);
			m_A = u8(sum);
			m_CF = (sum >> 8) & 1;
			set_zf(m_A);
			if ((opcode == 0x50 && m_A == 0xff) || (opcode == 0x58 && m_A != 0xff))
				skip();
			break;
		}
		case 0x52:      // dsn
		case 0x5a:      // dse
		case 0x5b:      // dec
		{
			u16 const diff = u16(m_A - 1);
			m_A = u8(diff);
			m_CF = (diff >> 8) & 1;
			set_zf(m_A);
			if ((opcode == 0x52 && m_A == 0xff) || (opcode == 0x5a && m_A != 0xff))
				skip();
			break;
		}
		case 0x5d:      // com
			m_A = u8(~m_A);
			set_zf(m_A);
			break;
		case 0x5f:      // clr: the zero flag is cleared though A is 0
			m_A = 0;
			m_ZF = 0;
			break;
		default:
			illegal(opcode);
			break;
		}
		break;

	case 0x6:       // lla #port; port 7 reads 0xFF without an access
		m_A = (n == 7) ? 0xff : m_io.read_byte(n);
		set_zf(m_A);
		break;

	case 0x7:       // jmi rN: all 16 bits
		m_PC = reg_n(n);
		break;

	case 0x8:       // sfc / sfs: skip when the flag is clear / set
		if ((flag_value(f) != 0) == bool(opcode & 0x08))
			skip();
		break;

	case 0x9:       // and rN
		m_A &= u8(reg_n(n));
		set_zf(m_A);
		break;

	case 0xa:       // xor rN
		m_A ^= u8(reg_n(n));
		set_zf(m_A);
		break;

	case 0xb:       // cs rN: skip when equal
		if (m_A == u8(reg_n(n)))
		{
			m_ZF = 1;
			skip();
		}
		break;

	case 0xc:       // cfl / sfl: flag 5 is the carry, which both clear
		if (f == 5)
			m_CF = 0;
		else
			m_io.write_byte(FLAG_PORT + f, (opcode & 0x08) ? 1 : 0);
		break;

	case 0xd:       // lda rN
		m_A = u8(reg_n(n));
		set_zf(m_A);
		break;

	case 0xe:       // sta rN: the page of the next instruction
		reg_n(n) = u16((m_PC & 0x0f00) | m_A);
		break;

	default:        // ota #port; 0xFE and 0xFF select the register bank
		if (opcode == 0xfe)
			m_RF = 1;
		else if (opcode == 0xff)
			m_RF = 0;
		else
			m_io.write_byte(n, m_A);
		break;
	}
}
