// ARM processor: the device, the execute loop with interrupts, condition
// codes, class decode, data processing with the barrel shifter, multiply,
// branches and software interrupts.  Loads, stores and the coprocessor
// instructions are in armops.cpp.

#include "arm.h"

#include "armdasm.h"

#include "debugger/debugcpu.h"
#include "emucore.h"
#include "memory/addrmap.h"
#include "runtime/machine.h"
#include "runtime/save.h"

#include <utility>

// Interprets ARM instructions in the 26-bit form, where R15 holds the PC, the flags, the interrupt
// disable bits and the mode in one word. run_cycles takes pending interrupts, fetches, tests the
// condition and hands the instruction to one handler per class. Handlers take their cost from
// m_icount, and either they or the loop move R15 on, never both. All register banks share
// m_sArmRegister: slots 0-15 are the user set, 16-22 FIQ, 23-24 IRQ and 25-26 supervisor, so a
// mode change copies nothing and only changes which slots are selected.
DEFINE_DEVICE_TYPE(ARM, arm_cpu_device, "arm_cpu", "ARM")

u8 const arm_cpu_device::register_bank_map[4][16] = {
	{ 0, 1, 2, 3, 4, 5, 6, 7, 8,  9,  10, 11, 12, 13, 14, 15 },   // user
	{ 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 15 },   // FIQ
	{ 0, 1, 2, 3, 4, 5, 6, 7, 8,  9,  10, 11, 12, 23, 24, 15 },   // IRQ
	{ 0, 1, 2, 3, 4, 5, 6, 7, 8,  9,  10, 11, 12, 25, 26, 15 }    // supervisor
};

namespace {

// debugger state indices
enum
{
	// From ARM_R0 on, an index is the m_sArmRegister slot plus one: FR8 is slot 16 and index 17,
	// SR14 is slot 26 and index 27.
	ARM_PC = 0,
	ARM_R0 = 1,           // R0-R15: 1-16
	ARM_FR8 = 17,         // FIQ R8-R14: 17-23
	ARM_IR13 = 24, ARM_IR14,
	ARM_SR13 = 26, ARM_SR14
};

// for each condition code, a bit per value of the flags N Z C V (R15
// bits 31-28) that lets the instruction run
constexpr u16 make_condition_mask(unsigned cond)
{
	u16 mask = 0;
	for (unsigned flags = 0; flags < 16; ++flags)
	{
		// Bit 3 of the index is N and bit 0 is V, the order in which R15 >> 28 delivers them.
		// Condition 0 passes for indices 4-7 and 12-15, which gives the mask 0xF0F0.
		bool const n = flags & 8, z = flags & 4, c = flags & 2, v = flags & 1;
		bool pass = false;
		switch (cond)
		{
		case 0: pass = z; break;
		case 1: pass = !z; break;
		case 2: pass = c; break;
		case 3: pass = !c; break;
		case 4: pass = n; break;
		case 5: pass = !n; break;
		case 6: pass = v; break;
		case 7: pass = !v; break;
		case 8: pass = c && !z; break;
		case 9: pass = !c || z; break;
		case 10: pass = n == v; break;
		case 11: pass = n != v; break;
		case 12: pass = !z && (n == v); break;
		case 13: pass = z || (n != v); break;
		case 14: pass = true; break;
		default: pass = false; break;
		}
		if (pass)
			mask |= u16(1u << flags);
	}
	return mask;
}

constexpr u16 s_condition_masks[16] = {
	make_condition_mask(0), make_condition_mask(1), make_condition_mask(2), make_condition_mask(3),
	make_condition_mask(4), make_condition_mask(5), make_condition_mask(6), make_condition_mask(7),
	make_condition_mask(8), make_condition_mask(9), make_condition_mask(10), make_condition_mask(11),
	make_condition_mask(12), make_condition_mask(13), make_condition_mask(14), make_condition_mask(15)
};

// Indexed by the mode bits of R15. Each name is padded to four characters to keep the GENFLAGS
// text 11 wide.
char const *const s_mode_names[4] = { "USER", "FIRQ", "IRQ ", "SVC " };

constexpr u32 rotate_right(u32 value, unsigned amount)
{
	amount &= 31;
	// An amount of 0 needs its own case because value << 32 is undefined in C++. A rotate by 32 is
	// masked to 0 and also returns the value unchanged.
	return amount ? (value >> amount) | (value << (32 - amount)) : value;
}

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION, START AND RESET
//**************************************************************************

arm_cpu_device::arm_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	cpu_device(mconfig, ARM, tag, owner, clock),
	m_program_config("program", ENDIANNESS_LITTLE, 32, 26, 0)
{
}

device_memory_interface::space_config_vector arm_cpu_device::memory_space_config() const
{
	return space_config_vector{ { AS_PROGRAM, &m_program_config } };
}

std::unique_ptr<util::disasm_interface> arm_cpu_device::make_disassembler()
{
	return std::make_unique<arm_disassembler>();
}

void arm_cpu_device::on_start()
{
	m_program = &space(AS_PROGRAM);
	m_program->cache(m_cache);
	m_program->cache(m_data);

	save_item(m_sArmRegister, "m_sArmRegister");
	save_item(m_coproRegister, "m_coproRegister");
	save_item(m_pendingIrq, "m_pendingIrq");
	save_item(m_pendingFiq, "m_pendingFiq");

	// PC, R15, GENPC, CURPC and GENFLAGS are all views of slot 15; the mask hides the status bits
	// in the address views.
	add_state_entry(ARM_PC, "PC", m_sArmRegister[15]).set_mask(PC_MASK).set_format_text("%08X");
	static char const *const r_names[16] = {
		"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10", "R11", "R12", "R13", "R14", "R15"
	};
	for (int i = 0; i < 16; ++i)
		add_state_entry(ARM_R0 + i, r_names[i], m_sArmRegister[i]).set_format_text("%08X");
	static char const *const fiq_names[7] = { "FR8", "FR9", "FR10", "FR11", "FR12", "FR13", "FR14" };
	for (int i = 0; i < 7; ++i)
		add_state_entry(ARM_FR8 + i, fiq_names[i], m_sArmRegister[16 + i]).set_format_text("%08X");
	add_state_entry(ARM_IR13, "IR13", m_sArmRegister[23]).set_format_text("%08X");
	add_state_entry(ARM_IR14, "IR14", m_sArmRegister[24]).set_format_text("%08X");
	add_state_entry(ARM_SR13, "SR13", m_sArmRegister[25]).set_format_text("%08X");
	add_state_entry(ARM_SR14, "SR14", m_sArmRegister[26]).set_format_text("%08X");
	add_state_entry(STATE_GENPC, "GENPC", m_sArmRegister[15]).set_mask(PC_MASK).set_format_text("%08X").set_hidden();
	add_state_entry(STATE_GENPCBASE, "CURPC", m_sArmRegister[15]).set_mask(PC_MASK).set_format_text("%08X").set_hidden();
	add_state_entry(STATE_GENFLAGS, "GENFLAGS", m_sArmRegister[15]).set_format_text("%11s").set_hidden();

	set_icountptr(m_icount);
}

void arm_cpu_device::on_reset()
{
	for (u32 &r : m_sArmRegister)
		r = 0;
	for (u32 &r : m_coproRegister)
		r = 0;
	// A request recorded before the reset is forgotten and needs another apply_input_line call to
	// be seen.
	m_pendingIrq = 0;
	m_pendingFiq = 0;
	// supervisor mode, IRQ and FIQ disabled, PC 0
	m_sArmRegister[15] = IRQ_FIQ_MODE_MASK;
}


//**************************************************************************
//  EXECUTION
//**************************************************************************

void arm_cpu_device::apply_input_line(int linenum, int state)
{
	// Any nonzero state is stored as 1, and other line numbers are ignored. Nothing is taken here;
	// run_cycles looks at the flags before its next instruction.
	if (linenum == ARM_IRQ_LINE)
		m_pendingIrq = state ? 1 : 0;
	else if (linenum == ARM_FIRQ_LINE)
		m_pendingFiq = state ? 1 : 0;
}

// FIQ wins over IRQ; entry costs nothing and the handler's first
// instruction runs in the same pass
void arm_cpu_device::take_interrupts()
{
	// R15 still points at the instruction that has not run yet, so the saved value is that address
	// plus 4. A handler returns with SUBS PC, R14, #4.
	u32 const v = pc_add(r15(), 4);
	if (m_pendingFiq && !(v & F_MASK))
	{
		m_sArmRegister[22] = v;
		// Keeps the four condition flags, sets both disable bits, and puts vector 0x1C and mode 1
		// in the low bits (0x1D). R14 is written by slot number because the old mode is still
		// selected at that point.
		r15() = (v & 0xfc00001d) | 0x0c00001d;
		acknowledge_input_line(ARM_FIRQ_LINE);
	}
	else if (m_pendingIrq && !(v & I_MASK))
	{
		m_sArmRegister[24] = v;
		// Vector 0x18 with mode 2. Only the IRQ disable bit is set and the FIQ bit is kept, so an
		// FIQ can still interrupt this handler.
		r15() = (v & 0xfc00001a) | 0x0800001a;
		acknowledge_input_line(ARM_IRQ_LINE);
	}
}

// hot path: the execute loop
void arm_cpu_device::run_cycles()
{
	// The budget is tested at the bottom, so a call runs at least one instruction, and the last
	// one may take m_icount below zero. The continue for a skipped instruction also goes through
	// that test.
	do
	{
		if (m_pendingFiq | m_pendingIrq) [[unlikely]]
			take_interrupts();

		if (machine().debug_flags() & running_machine::DEBUG_FLAG_CALL_HOOK) [[unlikely]]
		{
			if (device_debug *const debugger = debug())
				debugger->on_instruction(r15() & PC_MASK);
		}

		u32 const insn = m_cache.read_native(r15() & PC_MASK);

		// The top four bits of the instruction choose the mask and the flags choose the bit in it.
		// A failed condition still costs one cycle.
		if (!(s_condition_masks[insn >> 28] & (1u << (r15() >> 28))))
		{
			m_icount -= 1;
			r15() = pc_add(r15(), 4);
			continue;
		}

		// Must come before the data processing test: a multiply also has bits 27-26 clear and
		// would otherwise run as an AND or EOR with a shifted register.
		if ((insn & 0x0fc000f0) == 0x00000090)
		{
			execute_multiply(insn);
		}
		else if ((insn & 0x0c000000) == 0)
		{
			execute_data_processing(insn);
		}
		else if ((insn & 0x0c000000) == 0x04000000)
		{
			execute_single_transfer(insn);
			// Transfers and coprocessor instructions leave the advance to the loop, while
			// multiply, data processing, branch, SWI and undefined set R15 themselves.
			r15() = pc_add(r15(), 4);
		}
		else if ((insn & 0x0e000000) == 0x08000000)
		{
			execute_block_transfer(insn);
			r15() = pc_add(r15(), 4);
		}
		else if ((insn & 0x0e000000) == 0x0a000000)
		{
			execute_branch(insn);
		}
		else if ((insn & 0x0f000000) == 0x0e000000)
		{
			execute_coprocessor(insn);
			r15() = pc_add(r15(), 4);
		}
		else if ((insn & 0x0f000000) == 0x0f000000)
		{
			execute_swi();
		}
		else
		{
			// Only words with 0xC or 0xD in bits 27-24 get this far.
			execute_undefined();
		}
	}
	while (m_icount > 0);
}

void arm_cpu_device::execute_undefined()
{
	// LDC and STC: a one-cycle no-operation, no exception
	logerror("%08x:  Undefined instruction\n", r15());
	m_icount -= 1;
	r15() = pc_add(r15(), 4);
}

void arm_cpu_device::execute_swi()
{
	m_icount -= 3;
	u32 const v = pc_add(r15(), 4);
	// Slot 26 is the supervisor R14. It receives the address of the next instruction, so unlike an
	// interrupt handler the SWI handler returns with MOVS PC, R14 and no subtraction.
	m_sArmRegister[26] = v;
	// Vector 8 and mode 3 make up the 0x0B; IRQ is disabled and the FIQ bit stays as it was.
	r15() = (v & 0xfc00000b) | 0x0800000b;
}

void arm_cpu_device::execute_branch(u32 insn)
{
	// The offset counts from the branch address plus 8. For 0xEAFFFFFE the word times 4, masked,
	// is 0x03FFFFF8, or -8, so the branch lands on itself. The link must be saved before R15
	// changes, or it would hold the address after the target.
	m_icount -= 3;
	if (insn & 0x01000000)
		reg(14) = pc_add(r15(), 4);
	// the word times 4, masked to the PC field, is the sign-extended offset
	// modulo the 26-bit address space
	r15() = (r15() & STATUS_MASK) | ((r15() + 8 + insn * 4) & PC_MASK);
}

void arm_cpu_device::execute_multiply(u32 insn)
{
	m_icount -= 2;
	// The destination is in bits 19-16 and the addend in bits 15-12, the reverse of data
	// processing. The product wraps to its low 32 bits.
	unsigned const rd = (insn >> 16) & 0xf;
	u32 result = reg(insn & 0xf) * reg((insn >> 8) & 0xf);
	if (insn & 0x00200000)
		result += reg((insn >> 12) & 0xf);
	reg(rd) = result;
	// Replaces N and Z only; C and V keep their values.
	if (insn & 0x00100000)
		r15() = (r15() & 0x3fffffff) | (result ? 0 : Z_MASK) | (result & N_MASK);
	r15() = pc_add(r15(), 4);
}


//**************************************************************************
//  DATA PROCESSING
//**************************************************************************

u32 arm_cpu_device::decode_shifted_operand(u32 insn, bool, u32 &carry)
{
	// Returns the operand and sets carry to either 0 or C_MASK, already in its R15 position, so
	// the caller can OR it in. The flags themselves are not touched here.
	unsigned const rm = insn & 0xf;
	unsigned const type = (insn >> 5) & 3;
	u32 const value = (rm == 15) ? r15() + 8 : reg(rm);
	u32 const c_in = r15() & C_MASK;
	unsigned n;

	if (insn & 0x10)
	{
		m_icount -= 1;
		// Only the low byte of the shift register counts. An amount of 0 leaves both value and
		// carry alone for every shift type, unlike a 0 in the immediate form. The register form
		// costs one extra cycle.
		n = reg((insn >> 8) & 0xf) & 0xff;
		if (n == 0)
		{
			carry = c_in;
			return value;
		}
		if (type == 3)
		{
			// Brings a rotate into 1-32, so 33 becomes 1 and 64 becomes 32. It stops at 32 rather
			// than 0 because a full turn keeps the value but still sets carry from bit 31.
			while (n > 32)
				n -= 32;
		}
	}
	else
	{
		n = (insn >> 7) & 0x1f;
		if (n == 0)
		{
			switch (type)
			{
			case 0:   // LSL #0
				carry = c_in;
				return value;
			case 1:   // LSR #32
				carry = (value & 0x80000000) ? C_MASK : 0;
				return 0;
			case 2:   // ASR #32
				carry = (value & 0x80000000) ? C_MASK : 0;
				return (value & 0x80000000) ? 0xffffffff : 0;
			default:  // RRX
				// A 33-bit rotate through carry: the value 3 with C set gives 0x80000001 and
				// leaves C set.
				carry = (value & 1) ? C_MASK : 0;
				return (c_in ? 0x80000000 : 0) | (value >> 1);
			}
		}
	}


	switch (type)
	{
	case 0:   // LSL
		// Carry is the last bit shifted out: 0x80000001 shifted left by 1 gives 2 with C set.
		// Amounts of 32 and up are handled apart because C++ leaves such shifts undefined; at
		// exactly 32 the last bit out is bit 0, beyond that it is 0.
		if (n < 32)
		{
			carry = ((value >> (32 - n)) & 1) ? C_MASK : 0;
			return value << n;
		}
		carry = (n == 32 && (value & 1)) ? C_MASK : 0;
		return 0;
	case 1:   // LSR
		if (n < 32)
		{
			carry = ((value >> (n - 1)) & 1) ? C_MASK : 0;
			return value >> n;
		}
		carry = (n == 32 && (value & 0x80000000)) ? C_MASK : 0;
		return 0;
	case 2:   // ASR
		if (n < 32)
		{
			carry = ((value >> (n - 1)) & 1) ? C_MASK : 0;
			return u32(s32(value) >> n);
		}
		// From 32 on, the result and the carry are both copies of the sign bit.
		carry = (value & 0x80000000) ? C_MASK : 0;
		return (value & 0x80000000) ? 0xffffffff : 0;
	default:  // ROR, 1-32
		carry = ((value >> (n - 1)) & 1) ? C_MASK : 0;
		return rotate_right(value, n);
	}
}

void arm_cpu_device::execute_data_processing(u32 insn)
{
	unsigned const opcode = (insn >> 21) & 0xf;
	bool const s_flag = insn & 0x00100000;
	unsigned const rn = (insn >> 16) & 0xf;
	unsigned const rd = (insn >> 12) & 0xf;

	m_icount -= 1;

	u32 op2;
	u32 carry;
	if (insn & 0x02000000)
	{
		unsigned const rotate = (insn >> 8) & 0xf;
		op2 = rotate_right(insn & 0xff, rotate * 2);
		// A rotated immediate moves bit 31 of the operand down to the C position, bit 29. The byte
		// 0xFF with a rotate field of 4 turns by 8 into 0xFF000000 and sets C; with a field of 0
		// the old C is kept.
		carry = rotate ? (op2 & 0x80000000) >> 2 : (r15() & C_MASK);
	}
	else
	{
		op2 = decode_shifted_operand(insn, s_flag, carry);
	}

	u32 lhs;
	// MOV and MVN have no first operand. R15 as first operand reads as the address plus 8 without
	// status bits, while decode_shifted_operand returns it with them.
	if (opcode == 13 || opcode == 15)
		lhs = 0;
	else if (rn == 15)
		lhs = (r15() + 8) & PC_MASK;
	else
		lhs = reg(rn);

	u32 const c_in = (r15() & C_MASK) ? 1 : 0;
	u32 result;
	// Selects the flag formulas below. The reverse subtracts have their own kind because their
	// operands must be swapped first.
	enum { LOGIC, ADD, SUB, RSB } kind;
	switch (opcode)
	{
	case 0: case 8: result = lhs & op2; kind = LOGIC; break;
	case 1: case 9: result = lhs ^ op2; kind = LOGIC; break;
	case 2: case 10: result = lhs - op2; kind = SUB; break;
	case 3: result = op2 - lhs; kind = RSB; break;
	case 4: case 11: result = lhs + op2; kind = ADD; break;
	case 5: result = lhs + op2 + c_in; kind = ADD; break;
	// C means "no borrow", so a clear C takes one more away: 5 - 3 gives 2 with C set and 1 with
	// it clear.
	case 6: result = lhs - op2 - (1 - c_in); kind = SUB; break;
	case 7: result = op2 - lhs - (1 - c_in); kind = RSB; break;
	case 12: result = lhs | op2; kind = LOGIC; break;
	case 13: result = op2; kind = LOGIC; break;
	case 14: result = lhs & ~op2; kind = LOGIC; break;
	default: result = ~op2; kind = LOGIC; break;
	}

	if (s_flag)
	{
		u32 const nz = (result & N_MASK) | (result ? 0 : Z_MASK);
		if (kind == LOGIC)
		{
			// Logical operations take C from the shifter and leave V, bit 28, as it was.
			r15() = pc_add((r15() & 0x1fffffff) | nz | carry, 4);
		}
		else
		{
			u32 a = lhs, b = op2;
			if (kind == RSB)
				std::swap(a, b);
			u32 c, v;
			if (kind == ADD)
			{
				// Derived from the top bits of operands and result, so the same formulas hold when
				// a carry came in. 0xFFFFFFFF + 1 gives 0 with C set and V clear; 0x7FFFFFFF + 1
				// gives C clear and V set.
				c = (((a | b) & ~result) | (a & b)) >> 31;
				v = (~(a ^ b) & (a ^ result)) >> 31;
			}
			else
			{
				// C is set when no borrow occurs: 5 - 3 sets it and 3 - 5 clears it. V is set when
				// the operands differ in sign and the result's sign differs from a.
				c = ((a & ~b) | (~result & ~b) | (a & ~result)) >> 31;
				v = ((a ^ b) & (a ^ result)) >> 31;
			}
			r15() = pc_add((r15() & 0x0fffffff) | nz | (c ? C_MASK : 0) | (v ? V_MASK : 0), 4);
		}
	}
	else
	{
		r15() = pc_add(r15(), 4);
	}

	// R15 has already moved on, but the result was computed from its old value. Flag updates leave
	// the mode bits alone, so this is still the mode the instruction ran in.
	bool const privileged = (r15() & MODE_MASK) != MODE_USER;
	if (opcode >= 8 && opcode <= 11)
	{
		// TSTP, TEQP, CMPP, CMNP: the status bits from the result
		if (rd == 15 && s_flag)
		{
			// These forms replace the flags just computed with the top bits of the result. User
			// mode may change only N, Z, C and V; other modes also change the interrupt disable
			// bits and the mode.
			if (privileged)
				r15() = (r15() & PC_MASK) | (result & STATUS_MASK);
			else
				r15() = (r15() & ~FLAGS_MASK) | (result & FLAGS_MASK);
			m_icount -= 2;
		}
	}
	else if (rd != 15)
	{
		reg(rd) = result;
	}
	else
	{
		// Without S only the PC field is replaced. With S a privileged mode loads the whole word,
		// which is how MOVS PC, R14 restores flags and mode on return from a handler; user mode
		// keeps its disable and mode bits. The refill brings the cost up by two cycles.
		if (!s_flag)
			r15() = (r15() & STATUS_MASK) | (result & PC_MASK);
		else if (privileged)
			r15() = result;
		else
			r15() = (result & ~IRQ_FIQ_MODE_MASK) | (r15() & IRQ_FIQ_MODE_MASK);
		m_icount -= 2;
	}
}


//**************************************************************************
//  STATE
//**************************************************************************

void arm_cpu_device::export_state_text(device_state_entry const &entry, std::string &text)
{
	// Other entries leave the text untouched. Right after a reset this gives "----IF SVC ".
	if (entry.index() == STATE_GENFLAGS)
	{
		u32 const r = m_sArmRegister[15];
		text = util::string_format("%c%c%c%c%c%c %s",
				(r & N_MASK) ? 'N' : '-', (r & Z_MASK) ? 'Z' : '-', (r & C_MASK) ? 'C' : '-',
				(r & V_MASK) ? 'V' : '-', (r & I_MASK) ? 'I' : '-', (r & F_MASK) ? 'F' : '-',
				s_mode_names[r & MODE_MASK]);
	}
}
