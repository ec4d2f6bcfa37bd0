// Tests of the Z80 disassembler: text, length and step flags for byte
// sequences of every opcode page.

#include "cpu/z80/z80dasm.h"

#include "osdcomm.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using dasm = util::disasm_interface;

constexpr u32 OVER = dasm::STEP_OVER;
constexpr u32 OUT = dasm::STEP_OUT;
constexpr u32 COND = dasm::CONDITIONAL;

// bytes placed at a base address; everything else reads as 0
class byte_buffer : public dasm::data_buffer
{
public:
	byte_buffer(u32 base, std::vector<u8> bytes) : m_base(base), m_bytes(std::move(bytes)) { }

	u8 r8(u32 pc) const override
	{
		// Unsigned subtraction lets one comparison cover both ends. With base 0x4000, pc 0x4001
		// gives offset 1, while pc 0x3fff wraps to 0xffffffff and reads as 0.
		u32 const offset = pc - m_base;
		return (offset < m_bytes.size()) ? m_bytes[offset] : 0;
	}
	// Low byte first, as the Z80 stores words: 0x34, 0x12 reads as 0x1234.
	u16 r16(u32 pc) const override { return r8(pc) | (r8(pc + 1) << 8); }
	// The casts here and in r64 come before the shift. A u16 would be promoted to signed int and
	// could overflow at 16 places, and shifting a 32-bit value by 32 is undefined.
	u32 r32(u32 pc) const override { return r16(pc) | (u32(r16(pc + 2)) << 16); }
	u64 r64(u32 pc) const override { return r32(pc) | (u64(r32(pc + 4)) << 32); }

private:
	u32 m_base;
	std::vector<u8> m_bytes;
};

// the mnemonic is filled to four columns and followed by a blank when
// operands follow it
std::string line(char const *mnemonic, char const *operands)
{
	// Without operands there is no padding, so "nop" stays three characters long and trailing
	// blanks in the output would fail the comparison.
	if (!*operands)
		return mnemonic;
	std::string text = mnemonic;
	// The maximum keeps resize() from cutting a mnemonic longer than four characters. "ld" grows
	// to four columns and gets a blank, giving "ld   a,l"; "djnz" gets only the blank.
	text.resize(std::max<std::size_t>(4, text.size()), ' ');
	return text + " " + operands;
}

struct dasm_case
{
	// Matters mostly for relative jumps, whose printed target depends on the address.
	u32 pc;
	std::vector<u8> bytes;
	char const *mnemonic;
	char const *operands;
	u32 length;
	// Step flags only; SUPPORTED is left out because the loop adds it to each row.
	u32 flags;
};

} // anonymous namespace


// Relative targets count from the end of the instruction: 20 FE at 0x1000 is 0x1000 + 2 - 2 =
// $1000, and 38 80 at 0 is 2 - 128, which wraps to $FF82. A prefix without a valid second byte
// becomes a one-byte "db", so decoding resumes at the next byte: DD DD 21 00 00 gives "db $dd",
// and the row at pc 1 shows the "ld ix,$0000" that follows.
TEST(Z80Disassembler, EveryPage)
{
	// Text is compared exactly, so digit case counts: addresses and immediates print in upper case
	// ("$ABCD"), index displacements and "db" bytes in lower case ("+$7f", "$ed"). Displacements
	// are signed, so FB prints as -$05 and 80 as -$80. On the DD CB and FD CB page the
	// displacement precedes the operation byte, whose low three bits name a register shown before
	// "=" unless they are 6: operation 00 gives "b=(ix+$02)", 06 plain "(ix+$02)".
	static dasm_case const cases[] = {
		// main page
		{ 0x0000, { 0x00 }, "nop", "", 1, 0 },
		{ 0x0000, { 0x01, 0x34, 0x12 }, "ld", "bc,$1234", 3, 0 },
		{ 0x0000, { 0x08 }, "ex", "af,af'", 1, 0 },
		{ 0x0000, { 0x22, 0xcd, 0xab }, "ld", "($ABCD),hl", 3, 0 },
		{ 0x0000, { 0x3a, 0x34, 0x12 }, "ld", "a,($1234)", 3, 0 },
		{ 0x0000, { 0x36, 0x9a }, "ld", "(hl),$9A", 2, 0 },
		{ 0x0000, { 0x46 }, "ld", "b,(hl)", 1, 0 },
		{ 0x0000, { 0x7d }, "ld", "a,l", 1, 0 },
		{ 0x0000, { 0x80 }, "add", "a,b", 1, 0 },
		{ 0x0000, { 0x96 }, "sub", "(hl)", 1, 0 },
		{ 0x0000, { 0x9f }, "sbc", "a,a", 1, 0 },
		{ 0x0000, { 0xbe }, "cp", "(hl)", 1, 0 },
		{ 0x0000, { 0xe6, 0x0f }, "and", "$0F", 2, 0 },
		{ 0x0000, { 0xd3, 0xfe }, "out", "($FE),a", 2, 0 },
		{ 0x0000, { 0xdb, 0x10 }, "in", "a,($10)", 2, 0 },
		{ 0x0000, { 0xe3 }, "ex", "(sp),hl", 1, 0 },
		{ 0x0000, { 0xe9 }, "jp", "(hl)", 1, 0 },
		{ 0x0000, { 0xc3, 0x00, 0x10 }, "jp", "$1000", 3, 0 },
		{ 0x0000, { 0xc2, 0x00, 0x10 }, "jp", "nz,$1000", 3, COND },
		{ 0x0000, { 0xcd, 0x34, 0x12 }, "call", "$1234", 3, OVER },
		{ 0x0000, { 0xc4, 0x34, 0x12 }, "call", "nz,$1234", 3, OVER | COND },
		{ 0x0000, { 0xfc, 0x00, 0x80 }, "call", "m,$8000", 3, OVER | COND },
		{ 0x1000, { 0x20, 0xfe }, "jr", "nz,$1000", 2, COND },
		{ 0x1000, { 0x18, 0x00 }, "jr", "$1002", 2, 0 },
		{ 0x0000, { 0x38, 0x80 }, "jr", "c,$FF82", 2, COND },
		{ 0x2000, { 0x10, 0xfe }, "djnz", "$2000", 2, COND },
		{ 0x0000, { 0xc9 }, "ret", "", 1, OUT },
		{ 0x0000, { 0xc0 }, "ret", "nz", 1, OUT | COND },
		{ 0x0000, { 0xf8 }, "ret", "m", 1, OUT | COND },
		{ 0x0000, { 0xff }, "rst", "$38", 1, OVER },
		{ 0x0000, { 0xc7 }, "rst", "$00", 1, OVER },
		{ 0x0000, { 0xd7 }, "rst", "$10", 1, OVER },
		{ 0x0000, { 0x76 }, "halt", "", 1, OVER },
		{ 0x0000, { 0xf3 }, "di", "", 1, 0 },

		// CB page
		{ 0x0000, { 0xcb, 0x00 }, "rlc", "b", 2, 0 },
		{ 0x0000, { 0xcb, 0x1e }, "rr", "(hl)", 2, 0 },
		{ 0x0000, { 0xcb, 0x37 }, "sll", "a", 2, 0 },
		{ 0x0000, { 0xcb, 0x46 }, "bit", "0,(hl)", 2, 0 },
		{ 0x0000, { 0xcb, 0x9a }, "res", "3,d", 2, 0 },
		{ 0x0000, { 0xcb, 0xff }, "set", "7,a", 2, 0 },

		// ED page
		{ 0x0000, { 0xed, 0x70 }, "in", "0,(c)", 2, 0 },
		{ 0x0000, { 0xed, 0x71 }, "out", "(c),0", 2, 0 },
		{ 0x0000, { 0xed, 0x78 }, "in", "a,(c)", 2, 0 },
		{ 0x0000, { 0xed, 0x44 }, "neg", "", 2, 0 },
		{ 0x0000, { 0xed, 0x4c }, "neg", "*", 2, 0 },
		{ 0x0000, { 0xed, 0x43, 0x34, 0x12 }, "ld", "($1234),bc", 4, 0 },
		{ 0x0000, { 0xed, 0x7b, 0x00, 0xc0 }, "ld", "sp,($C000)", 4, 0 },
		{ 0x0000, { 0xed, 0x5a }, "adc", "hl,de", 2, 0 },
		{ 0x0000, { 0xed, 0x4d }, "reti", "", 2, OUT },
		{ 0x0000, { 0xed, 0x45 }, "retn", "", 2, OUT },
		{ 0x0000, { 0xed, 0x5e }, "im", "2", 2, 0 },
		{ 0x0000, { 0xed, 0x6e }, "im", "0", 2, 0 },
		{ 0x0000, { 0xed, 0x57 }, "ld", "a,i", 2, 0 },
		{ 0x0000, { 0xed, 0x67 }, "rrd", "(hl)", 2, 0 },
		{ 0x0000, { 0xed, 0xa0 }, "ldi", "", 2, 0 },
		{ 0x0000, { 0xed, 0xab }, "outd", "", 2, 0 },
		{ 0x0000, { 0xed, 0xb0 }, "ldir", "", 2, COND },
		{ 0x0000, { 0xed, 0xb9 }, "cpdr", "", 2, COND },
		{ 0x0000, { 0xed, 0xb3 }, "otir", "", 2, COND },
		{ 0x0000, { 0xed, 0x00 }, "db", "$ed", 1, 0 },
		{ 0x0000, { 0xed, 0x77 }, "db", "$ed", 1, 0 },
		{ 0x0000, { 0xed, 0xa4 }, "db", "$ed", 1, 0 },

		// DD and FD pages
		{ 0x0000, { 0xdd, 0x21, 0x34, 0x12 }, "ld", "ix,$1234", 4, 0 },
		{ 0x0000, { 0xdd, 0x7e, 0x05 }, "ld", "a,(ix+$05)", 3, 0 },
		{ 0x0000, { 0xfd, 0x36, 0xfb, 0x10 }, "ld", "(iy-$05),$10", 4, 0 },
		{ 0x0000, { 0xdd, 0x34, 0x80 }, "inc", "(ix-$80)", 3, 0 },
		{ 0x0000, { 0xfd, 0x66, 0x7f }, "ld", "h,(iy+$7f)", 3, 0 },
		{ 0x0000, { 0xdd, 0x24 }, "inc", "ixh", 2, 0 },
		{ 0x0000, { 0xfd, 0x2d }, "dec", "iyl", 2, 0 },
		{ 0x0000, { 0xdd, 0x65 }, "ld", "ixh,ixl", 2, 0 },
		{ 0x0000, { 0xfd, 0x29 }, "add", "iy,iy", 2, 0 },
		{ 0x0000, { 0xdd, 0x22, 0x00, 0x80 }, "ld", "($8000),ix", 4, 0 },
		{ 0x0000, { 0xdd, 0x9e, 0x01 }, "sbc", "a,(ix+$01)", 3, 0 },
		{ 0x0000, { 0xfd, 0xbd }, "cp", "iyl", 2, 0 },
		{ 0x0000, { 0xfd, 0xe9 }, "jp", "(iy)", 2, 0 },
		{ 0x0000, { 0xdd, 0xe5 }, "push", "ix", 2, 0 },
		{ 0x0000, { 0xdd, 0xe3 }, "ex", "(sp),ix", 2, 0 },
		{ 0x0000, { 0xdd, 0x00 }, "db", "$dd", 1, 0 },
		{ 0x0000, { 0xfd, 0x76 }, "db", "$fd", 1, 0 },
		{ 0x0000, { 0xdd, 0xdd, 0x21, 0x00, 0x00 }, "db", "$dd", 1, 0 },
		{ 0x0001, { 0xdd, 0x21, 0x00, 0x00 }, "ld", "ix,$0000", 4, 0 },

		// DD CB and FD CB page
		{ 0x0000, { 0xdd, 0xcb, 0x02, 0x06 }, "rlc", "(ix+$02)", 4, 0 },
		{ 0x0000, { 0xdd, 0xcb, 0x02, 0x00 }, "rlc", "b=(ix+$02)", 4, 0 },
		{ 0x0000, { 0xfd, 0xcb, 0x05, 0x36 }, "sll", "(iy+$05)", 4, 0 },
		{ 0x0000, { 0xfd, 0xcb, 0x80, 0x46 }, "bit", "0,(iy-$80)", 4, 0 },
		{ 0x0000, { 0xfd, 0xcb, 0x10, 0x41 }, "bit", "c=0,(iy+$10)", 4, 0 },
		{ 0x0000, { 0xdd, 0xcb, 0x01, 0xbf }, "res", "a=7,(ix+$01)", 4, 0 },
		{ 0x0000, { 0xdd, 0xcb, 0xff, 0xc6 }, "set", "0,(ix-$01)", 4, 0 },
		{ 0x0000, { 0xdd, 0xcb, 0x00, 0xfc }, "set", "h=7,(ix+$00)", 4, 0 },
	};

	// The variable hides the alias of the same name, yet dasm::length_of below still compiles,
	// because lookup of a name before :: ignores variables.
	z80_disassembler dasm;
	EXPECT_EQ(dasm.instruction_alignment(), 1u);
	EXPECT_EQ(dasm.capability_flags(), 0u);
	for (auto const &c : cases)
	{
		// One buffer serves as both opcode and parameter window, so this test cannot tell which of
		// the two a byte was read from; the next test separates them.
		byte_buffer const buffer(c.pc, c.bytes);
		std::ostringstream text;
		u32 const result = dasm.disassemble(text, c.pc, buffer, buffer);
		// EXPECT failures do not stop the loop, so the byte sequence is printed to identify the
		// failing row.
		std::string const where = ::testing::PrintToString(c.bytes);
		EXPECT_EQ(text.str(), line(c.mnemonic, c.operands)) << where;
		EXPECT_EQ(dasm::length_of(result), c.length) << where;
		// Masking out the length leaves all the flags, and they must match exactly: an extra flag
		// fails just as a lost one does. For "ret nz" that is OUT, COND and SUPPORTED.
		EXPECT_EQ(result & ~dasm::LENGTH_MASK, c.flags | dasm::SUPPORTED) << where;
	}
}

TEST(Z80Disassembler, OpcodesAndOperandsComeFromTheirOwnBuffers)
{
	// opcode bytes from the opcode window, immediates, displacements and
	// the indexed operation byte from the parameter window
	struct split_case
	{
		std::vector<u8> opcodes;
		std::vector<u8> params;
		char const *expected;
		u32 length;
	};
	// Each window holds 0 where the other has the byte that counts, so a read from the wrong one
	// changes the text: 3E would print $00 instead of $42. In the FD CB row both 03 and 7E come
	// from the parameters. In the CB row 11 must come from the opcodes, as the parameters would
	// give operation 00, "rlc b".
	static split_case const cases[] = {
		{ { 0x3e, 0x00 }, { 0x00, 0x42 }, "ld   a,$42", 2 },
		{ { 0xdd, 0x7e, 0x00 }, { 0x00, 0x00, 0x10 }, "ld   a,(ix+$10)", 3 },
		{ { 0xfd, 0xcb, 0x00, 0x00 }, { 0x00, 0x00, 0x03, 0x7e }, "bit  7,(iy+$03)", 4 },
		{ { 0xcb, 0x11, 0x00 }, { 0x00, 0x00 }, "rl   c", 2 },
	};
	z80_disassembler dasm;
	for (auto const &c : cases)
	{
		std::ostringstream text;
		// Both windows start at the same address, so an operand sits at the same index in the
		// parameters as it would in the instruction. The temporary buffers live until the call's
		// full expression ends.
		u32 const result = dasm.disassemble(text, 0x4000, byte_buffer(0x4000, c.opcodes), byte_buffer(0x4000, c.params));
		EXPECT_EQ(text.str(), c.expected);
		EXPECT_EQ(dasm::length_of(result), c.length);
	}
}

TEST(Z80Disassembler, EveryByteDecodesWithAPositiveLength)
{
	// no combination of a page byte and a following byte is left undecoded
	z80_disassembler dasm;
	// The 0x00 entry stands for the main page, not for a prefix. The inner counter is an int
	// because a u8 would wrap before reaching 256 and never end the loop.
	for (u8 prefix : { 0x00, 0xcb, 0xdd, 0xed, 0xfd })
		for (int op = 0; op < 256; ++op)
		{
			// The two trailing bytes supply displacements, immediates and, after DD CB or FD CB,
			// the operation byte.
			std::vector<u8> bytes = { prefix, u8(op), 0x01, 0x02 };
			// Dropping the placeholder makes op the first byte, so main page opcodes are decoded
			// directly. Otherwise each pass would decode just the leading 00 as "nop".
			if (prefix == 0x00)
				bytes.erase(bytes.begin());
			byte_buffer const buffer(0, bytes);
			std::ostringstream text;
			u32 const result = dasm.disassemble(text, 0, buffer, buffer);
			// A length of 0 would keep a caller that advances by it on the same address. The upper
			// bound is reached by forms such as DD 21 with a 16-bit immediate.
			EXPECT_GE(dasm::length_of(result), 1u);
			EXPECT_LE(dasm::length_of(result), 4u);
			EXPECT_TRUE(result & dasm::SUPPORTED);
			EXPECT_FALSE(text.str().empty());
		}
}
