// ARM disassembler.  Mnemonics are padded to eight characters; addresses
// are printed with '&' as hexadecimal, registers as R0-R15.

#include "armdasm.h"

#include "strformat.h"

#include <ostream>
#include <string>

namespace {

// The table is indexed by the top four bits of the instruction. Entry 14 (always) is an empty
// string, so an unconditional instruction gets no suffix.
char const *const s_conditions[16] = {
	"EQ", "NE", "CS", "CC", "MI", "PL", "VS", "VC", "HI", "LS", "GE", "LT", "GT", "LE", "", "NV"
};

// Indexed by bits 21-24. The order must match the instruction encoding, because disassemble_word()
// also compares the raw index: 2 is SUB, 4 is ADD, 8 to 11 are the tests, 13 is MOV and 15 is MVN.
char const *const s_opcodes[16] = {
	"AND", "EOR", "SUB", "RSB", "ADD", "ADC", "SBC", "RSC", "TST", "TEQ", "CMP", "CMN", "ORR", "MOV", "BIC", "MVN"
};

char const *const s_shifts[4] = { "LSL", "LSR", "ASR", "ROR" };

constexpr std::uint32_t rotate_right(std::uint32_t value, unsigned amount)
{
	amount &= 31;
	// A rotation by 0 is handled apart because value << 32 would be undefined for a 32-bit type.
	return amount ? (value >> amount) | (value << (32 - amount)) : value;
}

constexpr std::uint32_t immediate_operand(std::uint32_t insn)
{
	// The four-bit rotate field counts in steps of two. With 0xFF in the low byte and 4 in the
	// field, the rotation is 8 and the result is 0xFF000000.
	return rotate_right(insn & 0xff, ((insn >> 8) & 0xf) * 2);
}

// the mnemonic column: text written so far is padded to eight characters
class column
{
public:
	void add(char const *text) { while (*text) { m_text += *text++; } }
	void add(char c) { m_text += c; }
	void pad(std::ostream &stream)
	{
		// The longest mnemonics built here have seven characters, such as LDRNEBT or LDMNEFD, so
		// at least one space separates them from the operands. Nothing is ever cut off.
		while (m_text.size() < 8)
			m_text += ' ';
		stream << m_text;
	}

private:
	std::string m_text;
};

// the shift part of a register operand (after Rm)
void format_shift(std::ostream &stream, std::uint32_t insn)
{
	unsigned const type = (insn >> 5) & 3;
	// Bit 4 set means that the shift amount comes from a register, named in bits 8-11; otherwise
	// bits 7-11 hold a constant.
	if (insn & 0x10)
	{
		util::format_to_stream(stream, ", %s R%d", s_shifts[type], int((insn >> 8) & 0xf));
		return;
	}
	unsigned const amount = (insn >> 7) & 0x1f;
	if (amount == 0)
	{
		// A constant amount of 0 is a special encoding: LSL #0 is no shift and prints nothing, LSR
		// and ASR mean a shift by 32, and ROR becomes RRX, the one-bit rotate through carry.
		if (type == 3)
			stream << ", RRX";
		else if (type != 0)
			util::format_to_stream(stream, ", %s #%d", s_shifts[type], 32);
	}
	else
	{
		util::format_to_stream(stream, ", %s #%d", s_shifts[type], int(amount));
	}
}

void format_register_list(std::ostream &stream, std::uint32_t insn)
{
	bool any = false;
	int r = 0;
	while (r < 16)
	{
		// Consecutive set bits are gathered into one range. A low half of 0x400F prints as "R0-R3,
		// R14", and an empty mask prints nothing.
		if (!(insn & (1u << r)))
		{
			++r;
			continue;
		}
		int last = r;
		while (last < 15 && (insn & (1u << (last + 1))))
			++last;
		if (any)
			stream << ", ";
		if (last == r)
			util::format_to_stream(stream, "R%d", r);
		else
			util::format_to_stream(stream, "R%d-R%d", r, last);
		any = true;
		// Resuming after the run guarantees progress and keeps a register from being listed twice.
		r = last + 1;
	}
}

} // anonymous namespace


std::uint32_t arm_disassembler::instruction_alignment() const
{
	return 4;
}

std::uint32_t arm_disassembler::disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params)
{
	return disassemble_word(stream, pc, opcodes.r32(pc));
}

// The caller chooses the registers to print: tests have no destination, MOV and MVN have no first
// operand, and the other operations show both.
void arm_disassembler::format_operand2(std::ostream &stream, std::uint32_t insn, bool with_rd, bool with_rn)
{
	if (with_rd)
		util::format_to_stream(stream, "R%d, ", int((insn >> 12) & 0xf));
	if (with_rn)
		util::format_to_stream(stream, "R%d, ", int((insn >> 16) & 0xf));
	if (insn & 0x02000000)
	{
		util::format_to_stream(stream, "#&%X", immediate_operand(insn));
		return;
	}
	util::format_to_stream(stream, "R%d", int(insn & 0xf));
	format_shift(stream, insn);
}

void arm_disassembler::format_transfer_offset(std::ostream &stream, std::uint32_t insn)
{
	stream << ", ";
	// Bit 23 clear means that the offset is subtracted, shown as a minus sign before the register.
	if (!(insn & 0x00800000))
		stream << '-';
	util::format_to_stream(stream, "R%d", int(insn & 0xf));
	format_shift(stream, insn);
}

std::uint32_t arm_disassembler::disassemble_word(std::ostream &stream, std::uint32_t pc, std::uint32_t insn)
{
	char const *const cond = s_conditions[insn >> 28];
	// Conditions 0 to 13 lie below 0xE0000000; codes 14 and 15 are not reported as conditional.
	bool const conditional = insn < 0xe0000000;
	std::uint32_t flags = 0;
	column mnemonic;

	// Multiply has to be tested before data processing, since its bits 26 and 27 are zero too. The
	// 1001 pattern in bits 4-7 tells them apart.
	if ((insn & 0x0fc000f0) == 0x00000090)
	{
		// multiply
		mnemonic.add((insn & 0x00200000) ? "MLA" : "MUL");
		mnemonic.add(cond);
		if (insn & 0x00100000)
			mnemonic.add('S');
		mnemonic.pad(stream);
		util::format_to_stream(stream, "R%d, R%d, R%d", int((insn >> 16) & 0xf), int(insn & 0xf), int((insn >> 8) & 0xf));
		if (insn & 0x00200000)
			util::format_to_stream(stream, ", R%d", int((insn >> 12) & 0xf));
	}
	else if ((insn & 0x0c000000) == 0)
	{
		// data processing
		unsigned const opcode = (insn >> 21) & 0xf;
		unsigned const rd = (insn >> 12) & 0xf;
		// ADD or SUB with an immediate operand and R15 as first operand computes an address
		// relative to the program counter, so it is shown as ADR with the finished target.
		bool const adr = (opcode == 2 || opcode == 4) && (insn & 0x020f0000) == 0x020f0000;
		mnemonic.add(adr ? "ADR" : s_opcodes[opcode]);
		mnemonic.add(cond);
		bool const test = opcode >= 8 && opcode <= 11;
		if (insn & 0x00100000)
		{
			// Tests exist to set the flags, so their S bit prints no suffix. With R15 in the
			// destination field they print P, the form that writes the status bits held in R15.
			if (!test)
				mnemonic.add('S');
			else if (rd == 15)
				mnemonic.add('P');
		}
		mnemonic.pad(stream);
		if (test)
		{
			format_operand2(stream, insn, false, true);
		}
		else if (opcode == 13 || opcode == 15)
		{
			format_operand2(stream, insn, true, false);
			if (opcode == 13 && rd == 15)
			{
				// MOV R15, R14 is the usual return from a subroutine, so the debugger can treat it
				// as the end of a step out.
				if (!(insn & 0x02000000) && (insn & 0xf) == 14)
					flags |= STEP_OUT;
				if (conditional)
					flags |= CONDITIONAL;
			}
		}
		else if (adr)
		{
			std::uint32_t const offset = immediate_operand(insn);
			// R15 reads as the instruction's address plus 8 because of the pipeline. An ADD at
			// 0x1000 with offset 0x10 gives 0x1018.
			std::uint32_t const target = (opcode == 4) ? pc + 8 + offset : pc + 8 - offset;
			util::format_to_stream(stream, "R%d, &%07X", int(rd), target);
		}
		else
		{
			format_operand2(stream, insn, true, true);
		}
	}
	else if ((insn & 0x0c000000) == 0x04000000)
	{
		// single data transfer
		mnemonic.add((insn & 0x00100000) ? "LDR" : "STR");
		mnemonic.add(cond);
		if (insn & 0x00400000)
			mnemonic.add('B');
		// T appears only for post-indexed transfers with bit 21 set. With pre-indexing the same
		// bit means writeback and is printed as '!' further down.
		if ((insn & 0x01200000) == 0x00200000)
			mnemonic.add('T');
		mnemonic.pad(stream);
		util::format_to_stream(stream, "R%d, ", int((insn >> 12) & 0xf));
		unsigned const rn = (insn >> 16) & 0xf;
		// An immediate, pre-indexed access based on R15 without writeback has a fixed address, so
		// the address itself is printed instead of the base and offset.
		if (rn == 15 && (insn & 0x03200000) == 0x01000000)
		{
			std::uint32_t const offset = insn & 0xfff;
			std::uint32_t const target = (insn & 0x00800000) ? pc + 8 + offset : pc + 8 - offset;
			util::format_to_stream(stream, "&%07X", target);
		}
		else
		{
			util::format_to_stream(stream, "[R%d", int(rn));
			if (!(insn & 0x01000000))
				stream << ']';
			// Bit 25 has the opposite sense to data processing: here, set means a shifted register
			// and clear means a 12-bit constant. A constant of zero is left out.
			if (insn & 0x02000000)
				format_transfer_offset(stream, insn);
			else if (insn & 0xfff)
				util::format_to_stream(stream, (insn & 0x00800000) ? ", #&%X" : ", -#&%X", insn & 0xfff);
			if (insn & 0x01000000)
			{
				stream << ']';
				if (insn & 0x00200000)
					stream << '!';
			}
		}
	}
	else if ((insn & 0x0e000000) == 0x08000000)
	{
		// block data transfer
		bool const load = insn & 0x00100000;
		bool const pre = insn & 0x01000000;
		bool const up = insn & 0x00800000;
		unsigned const rn = (insn >> 16) & 0xf;
		mnemonic.add(load ? "LDM" : "STM");
		mnemonic.add(cond);
		// With R13 as base the stack names are used: full or empty, descending or ascending. The
		// same addressing mode has different names for load and store, so LDMIA prints as LDMFD
		// while STMIA prints as STMEA.
		if (rn == 13)
		{
			if (load)
			{
				mnemonic.add(pre ? 'E' : 'F');
				mnemonic.add(up ? 'D' : 'A');
			}
			else
			{
				mnemonic.add(pre ? 'F' : 'E');
				mnemonic.add(up ? 'A' : 'D');
			}
		}
		else
		{
			mnemonic.add(up ? 'I' : 'D');
			mnemonic.add(pre ? 'B' : 'A');
		}
		// Loading R15 from a block is the common way to leave a subroutine that saved its return
		// address, so it is flagged like a return.
		if (load && (insn & 0x8000))
		{
			flags |= STEP_OUT;
			if (conditional)
				flags |= CONDITIONAL;
		}
		mnemonic.pad(stream);
		util::format_to_stream(stream, "R%d", int(rn));
		if (insn & 0x00200000)
			stream << '!';
		stream << ", {";
		format_register_list(stream, insn);
		stream << '}';
		if (insn & 0x00400000)
			stream << '^';
	}
	else if ((insn & 0x0e000000) == 0x0a000000)
	{
		// branch
		mnemonic.add((insn & 0x01000000) ? "BL" : "B");
		mnemonic.add(cond);
		mnemonic.pad(stream);
		// The XOR and subtraction sign-extend the 24-bit word offset. A field of 0xFFFFFE becomes
		// -2, hence -8 bytes, which cancels the pipeline's 8, so the branch targets itself.
		std::uint32_t const offset = ((insn & 0x00ffffff) ^ 0x00800000) - 0x00800000;
		util::format_to_stream(stream, "&%07X", (pc + 8 + offset * 4) & 0x3ffffff);
		// Only the linking form returns to the next instruction, so only BL can be stepped over.
		if (insn & 0x01000000)
			flags |= STEP_OVER;
		if (conditional)
			flags |= CONDITIONAL;
	}
	else if ((insn & 0x0f000000) == 0x0e000000)
	{
		// coprocessor register transfer and data operation
		if (insn & 0x00100000)
			mnemonic.add((insn & 0x10) ? "MRC" : "???");
		else
			mnemonic.add((insn & 0x10) ? "MCR" : "CDP");
		mnemonic.add(cond);
		mnemonic.pad(stream);
		util::format_to_stream(stream, "R%d, CR%d {CRM%d, q%d}",
				int((insn >> 12) & 0xf), int((insn >> 16) & 0xf), int(insn & 0xf), int((insn >> 5) & 7));
	}
	else if ((insn & 0x0f000000) == 0x0f000000)
	{
		// software interrupt
		mnemonic.add("SWI");
		mnemonic.add(cond);
		mnemonic.pad(stream);
		util::format_to_stream(stream, "&%X", insn & 0x00ffffff);
		flags |= STEP_OVER;
		if (conditional)
			flags |= CONDITIONAL;
	}
	else
	{
		// coprocessor data transfers are not decoded
		stream << "Undefined";
	}
	// The instruction length in bytes shares the result with the flag bits, even for words shown
	// as undefined.
	return 4 | SUPPORTED | flags;
}
