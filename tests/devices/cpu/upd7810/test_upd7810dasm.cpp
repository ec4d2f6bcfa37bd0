// Tests of the four uPD78xx disassemblers: byte sequences with the exact
// text and result word (length, step flags and the supported bit).

#include "cpu/upd7810/upd7810dasm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds hand-picked byte sequences to the disassembler of each variant and compares the printed
// text and the returned word exactly, then sweeps byte pairs for general limits. In the first test
// a table row supplies the variant, address and bytes; make() builds the matching disassembler,
// which reads through a bytes_at buffer. The sweep uses the same two helpers without the table.
// The constants here are flag bits of the returned word, whose low 16 bits hold the instruction
// length.
constexpr std::uint32_t SUPPORTED = 0x80000000, OVER = 0x20000000, OUT = 0x40000000;

// bytes at an address; the rest of the space reads 0
class bytes_at : public util::disasm_interface::data_buffer
{
public:
	bytes_at(std::uint32_t base, std::vector<std::uint8_t> bytes) : m_base(base), m_bytes(std::move(bytes)) { }
	std::uint8_t r8(std::uint32_t pc) const override
	{
		// Unsigned subtraction and the mask wrap addresses at 64K, so an instruction may straddle
		// the top: with base FFFF, both 0000 and 10000 give offset 1.
		std::uint32_t const offset = (pc - m_base) & 0xffff;
		// An address below the base also wraps to a large offset and reads 0: base 1000, pc 0FFF
		// gives FFFF.
		return offset < m_bytes.size() ? m_bytes[offset] : 0;
	}
	// Low byte first, so 34 12 in memory reads as 1234; the wider reads build on this order.
	std::uint16_t r16(std::uint32_t pc) const override { return std::uint16_t(r8(pc) | (r8(pc + 1) << 8)); }
	// The cast comes before the shift because a 16-bit value would promote to signed int, and bit
	// 15 would then land in the sign bit.
	std::uint32_t r32(std::uint32_t pc) const override { return r16(pc) | (std::uint32_t(r16(pc + 2)) << 16); }
	std::uint64_t r64(std::uint32_t pc) const override { return r32(pc) | (std::uint64_t(r32(pc + 4)) << 32); }

private:
	std::uint32_t m_base;
	std::vector<std::uint8_t> m_bytes;
};

enum class variant { upd7810, upd7807, upd7801, upd78c05 };

// Returns a fresh disassembler owned by the caller. The default branch serves upd78c05, so a new
// enumerator without its own case would silently get that one too.
std::unique_ptr<util::disasm_interface> make(variant v)
{
	switch (v)
	{
	case variant::upd7810: return std::make_unique<upd7810_disassembler>();
	case variant::upd7807: return std::make_unique<upd7807_disassembler>();
	case variant::upd7801: return std::make_unique<upd7801_disassembler>();
	default: return std::make_unique<upd78c05_disassembler>();
	}
}

struct dasm_case
{
	variant v;
	// Relative targets depend on this: JRE 4E 05 at 1000 is two bytes long, so it prints 1002 + 5
	// = 1007, while 4F subtracts a further 100h and prints 0F07.
	std::uint32_t pc;
	std::vector<std::uint8_t> bytes;
	// Compared in full, so the trailing blanks that pad a mnemonic without operands count.
	char const *text;
	// Flags ORed with the length: SUPPORTED | OVER | 2 is A0000002.
	std::uint32_t result;
};

// Some byte sequences recur under different variants to pin down where the decoders differ: 48 AC
// is illegal on the uPD7810 but EXA on the uPD7807. In the uPD7807 bit instructions the top three
// bits of the second byte are the bit number and the low five name the register: 30 is PA,1 and FE
// is PT,7. An illegal cell still has a length, 1 or 2 here.
dasm_case const cases[] = {
	// operand codes
	{ variant::upd7810, 0x1000, { 0x69, 0x12 }, "MVI     A,$12", SUPPORTED | 2 },
	{ variant::upd7810, 0x1000, { 0x00 }, "NOP     ", SUPPORTED | 1 },
	{ variant::upd7810, 0x1000, { 0x01, 0x34 }, "LDAW    VV:34", SUPPORTED | 2 },
	{ variant::upd7810, 0x1000, { 0x54, 0x34, 0x12 }, "JMP     $1234", SUPPORTED | 3 },
	{ variant::upd7810, 0x1000, { 0x71, 0x20, 0x7f }, "MVIW    VV:20,$7F", SUPPORTED | 3 },
	{ variant::upd7810, 0x1000, { 0x64, 0x08, 0xf0 }, "ANI     PA,$F0", SUPPORTED | 3 },
	{ variant::upd7810, 0x1000, { 0x4e, 0x05 }, "JRE     $1007", SUPPORTED | 2 },
	{ variant::upd7810, 0x1000, { 0x4f, 0x05 }, "JRE     $0F07", SUPPORTED | 2 },
	{ variant::upd7810, 0x1000, { 0xc1 }, "JR      $1002", SUPPORTED | 1 },
	{ variant::upd7810, 0x1000, { 0xdf }, "JR      $1020", SUPPORTED | 1 },
	{ variant::upd7810, 0x1000, { 0xe0 }, "JR      $0FE1", SUPPORTED | 1 },
	{ variant::upd7810, 0x1000, { 0xff }, "JR      $1000", SUPPORTED | 1 },
	{ variant::upd7810, 0x1000, { 0x78, 0x12 }, "CALF    $0812", SUPPORTED | OVER | 2 },
	{ variant::upd7810, 0x1000, { 0x7f, 0xff }, "CALF    $0FFF", SUPPORTED | OVER | 2 },
	{ variant::upd7810, 0x1000, { 0x80 }, "CALT    ($0080)", SUPPORTED | OVER | 1 },
	{ variant::upd7810, 0x1000, { 0x83 }, "CALT    ($0086)", SUPPORTED | OVER | 1 },
	{ variant::upd7807, 0x1000, { 0x9f }, "CALT    ($00BE)", SUPPORTED | OVER | 1 },
	{ variant::upd7801, 0x1000, { 0xbf }, "CALT    ($00FE)", SUPPORTED | OVER | 1 },
	{ variant::upd78c05, 0x1000, { 0xbf }, "CALT    ($00FE)", SUPPORTED | OVER | 1 },
	// step flags
	{ variant::upd7810, 0x1000, { 0xb8 }, "RET     ", SUPPORTED | OUT | 1 },
	{ variant::upd7810, 0x1000, { 0x62 }, "RETI    ", SUPPORTED | OUT | 1 },
	{ variant::upd7810, 0x1000, { 0xb9 }, "RETS    ", SUPPORTED | 1 },
	{ variant::upd7810, 0x1000, { 0x72 }, "SOFTI   ", SUPPORTED | 1 },
	{ variant::upd7810, 0x1000, { 0x40, 0x00, 0x20 }, "CALL    $2000", SUPPORTED | OVER | 3 },
	{ variant::upd7810, 0x1000, { 0x48, 0x29 }, "CALB    ", SUPPORTED | OVER | 2 },
	{ variant::upd7801, 0x1000, { 0x63 }, "CALB    ", SUPPORTED | OVER | 1 },
	// undefined cells
	{ variant::upd7810, 0x1000, { 0x06 }, "illegal ", SUPPORTED | 1 },
	{ variant::upd7810, 0x1000, { 0x64, 0x0c, 0x00 }, "illegal ", SUPPORTED | 2 },
	{ variant::upd7810, 0x1000, { 0x48, 0xac }, "illegal ", SUPPORTED | 2 },
	{ variant::upd7810, 0x1000, { 0x4c, 0xce }, "illegal ", SUPPORTED | 2 },
	{ variant::upd7810, 0x1000, { 0x70, 0x40 }, "EADD    EA,V", SUPPORTED | 2 },
	{ variant::upd78c05, 0x1000, { 0x4c, 0xc4 }, "MOV     A,MB", SUPPORTED | 2 },
	// the uPD7807's own cells
	{ variant::upd7807, 0x1000, { 0x58, 0x30 }, "SETB    PA,1", SUPPORTED | 2 },
	{ variant::upd7807, 0x1000, { 0x5b, 0x30 }, "CLR     PA,1", SUPPORTED | 2 },
	{ variant::upd7807, 0x1000, { 0x5b, 0x0f }, "CLR     illegal,0", SUPPORTED | 2 },
	{ variant::upd7807, 0x1000, { 0x5d, 0xfe }, "SK      PT,7", SUPPORTED | 2 },
	{ variant::upd7807, 0x1000, { 0x10 }, "BLOCK   D+", SUPPORTED | 1 },
	{ variant::upd7807, 0x1000, { 0x48, 0xac }, "EXA     ", SUPPORTED | 2 },
	{ variant::upd7807, 0x1000, { 0x48, 0xaa }, "CMC     ", SUPPORTED | 2 },
	{ variant::upd7807, 0x1000, { 0x48, 0xbb }, "illegal ", SUPPORTED | 2 },
	{ variant::upd7807, 0x1000, { 0x48, 0xc1 }, "DMOV    EA,ECPT0", SUPPORTED | 2 },
	{ variant::upd7810, 0x1000, { 0x48, 0xc1 }, "DMOV    EA,ECPT", SUPPORTED | 2 },
	{ variant::upd7807, 0x1000, { 0x4c, 0xce }, "MOV     A,PT", SUPPORTED | 2 },
	{ variant::upd7807, 0x1000, { 0x4c, 0xe0 }, "illegal ", SUPPORTED | 2 },
	{ variant::upd7807, 0x1000, { 0x64, 0x88, 0x01 }, "illegal ", SUPPORTED | 2 },
	{ variant::upd7807, 0x1000, { 0x64, 0xfe, 0x01 }, "EQI     PT,$01", SUPPORTED | 3 },
	// operand forms of the small variants
	{ variant::upd7801, 0x1000, { 0x5a, 0x34 }, "BIT      2,VV:34", SUPPORTED | 2 },
	{ variant::upd7801, 0x1000, { 0x5b, 0x34 }, "BIT     3,VV:34", SUPPORTED | 2 },
	{ variant::upd7801, 0x1000, { 0x29 }, "LDAX    BC", SUPPORTED | 1 },
	{ variant::upd7810, 0x1000, { 0x29 }, "LDAX    (BC)", SUPPORTED | 1 },
	{ variant::upd7801, 0x1000, { 0x70, 0x69, 0x34, 0x12 }, "MOV     A,$1234", SUPPORTED | 4 },
	{ variant::upd7810, 0x1000, { 0x70, 0x69, 0x34, 0x12 }, "MOV     A,($1234)", SUPPORTED | 4 },
	{ variant::upd7801, 0x1000, { 0x10 }, "EX      ", SUPPORTED | 1 },
	{ variant::upd78c05, 0x1000, { 0x64, 0xd8, 0x01 }, "OFFI    PA,$01", SUPPORTED | 3 },
	{ variant::upd78c05, 0x1000, { 0x64, 0xe3, 0x02 }, "SUI     MK,$02", SUPPORTED | 3 },
	{ variant::upd78c05, 0x1000, { 0x64, 0xe8, 0x03 }, "NEI     PA,$03", SUPPORTED | 3 },
	{ variant::upd7810, 0x1000, { 0xab, 0x10 }, "LDAX    (DE+$10)", SUPPORTED | 2 },
	{ variant::upd7810, 0x1000, { 0x48, 0x8b, 0x10 }, "LDEAX   (DE+$10)", SUPPORTED | 3 },
	{ variant::upd7810, 0xffff, { 0x4e, 0x10 }, "JRE     $0011", SUPPORTED | 2 },
};

} // anonymous namespace

TEST(Upd7810Dasm, TextAndResult)
{
	for (dasm_case const &c : cases)
	{
		SCOPED_TRACE(c.text);
		// Based at the row's own pc, so the first listed byte is the opcode.
		bytes_at const buffer(c.pc, c.bytes);
		std::ostringstream text;
		// One buffer serves as both the opcode and the parameter source.
		std::uint32_t const result = make(c.v)->disassemble(text, c.pc, buffer, buffer);
		EXPECT_EQ(text.str(), c.text);
		EXPECT_EQ(result, c.result);
	}
}

// Covers 4 x 65536 decodes. The ASSERT checks end the test at the first bad pair instead of
// reporting thousands of failures.
TEST(Upd7810Dasm, EveryByteHasText)
{
	// every first and second byte decodes to one instruction of at most four
	// bytes, with the supported bit
	for (variant v : { variant::upd7810, variant::upd7807, variant::upd7801, variant::upd78c05 })
	{
		// Reused for all 65536 pairs, so a decode must not depend on the one before it.
		auto const dasm = make(v);
		EXPECT_EQ(dasm->instruction_alignment(), 1u);
		for (unsigned first = 0; first < 256; ++first)
			for (unsigned second = 0; second < 256; ++second)
			{
				// The two FF bytes stand in for further operands, filling the longest length
				// allowed. The casts are required because braces reject narrowing from unsigned.
				bytes_at const buffer(0, { std::uint8_t(first), std::uint8_t(second), 0xff, 0xff });
				std::ostringstream text;
				std::uint32_t const result = dasm->disassemble(text, 0, buffer, buffer);
				ASSERT_TRUE(result & SUPPORTED);
				// The mask drops the flag bits, leaving the length; zero would keep a caller that
				// steps by it from advancing.
				ASSERT_GE(result & 0xffff, 1u);
				ASSERT_LE(result & 0xffff, 4u);
				// Eight is the padded mnemonic width, which even an instruction without operands
				// fills, as NOP does with five blanks.
				ASSERT_GE(text.str().size(), 8u);
			}
	}
}
