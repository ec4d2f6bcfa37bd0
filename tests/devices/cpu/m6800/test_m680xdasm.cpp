// Tests of the 6800-family disassembler: text, length and step flags for
// byte sequences on every variant group, the NSC8105 numbering included.

#include "cpu/m6800/m680xdasm.h"

#include "osdcomm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dasm = util::disasm_interface;

// A result word carries the instruction's length in its low bits with these flags ORed in, so a
// three-byte subroutine call is expected as OK | OVER | 3.
constexpr u32 OK = dasm::SUPPORTED;
constexpr u32 OVER = dasm::STEP_OVER;
constexpr u32 OUT = dasm::STEP_OUT;
constexpr u32 COND = dasm::CONDITIONAL;

// bytes placed at a base address, read big-endian; everything else reads 0
class byte_buffer : public dasm::data_buffer
{
public:
	byte_buffer(u32 base, std::vector<u8> bytes) : m_base(base), m_bytes(std::move(bytes)) { }

	// The subtraction is unsigned, so one comparison rejects addresses on both sides of the data.
	// With base 1000, address 0FFF gives offset FFFFFFFF, which is past the end and reads as 0.
	u8 r8(u32 pc) const override
	{
		u32 const offset = pc - m_base;
		return (offset < m_bytes.size()) ? m_bytes[offset] : 0;
	}
	// The wider reads are all built on r8, so one that runs past the last byte is filled with
	// zeros. Bytes 12 34 read as 1234, and a lone 12 as 1200.
	u16 r16(u32 pc) const override { return u16((r8(pc) << 8) | r8(pc + 1)); }
	u32 r32(u32 pc) const override { return (u32(r16(pc)) << 16) | r16(pc + 2); }
	u64 r64(u32 pc) const override { return (u64(r32(pc)) << 32) | r32(pc + 4); }

private:
	u32 m_base;
	std::vector<u8> m_bytes;
};

// One expected decoding. The text is compared exactly, trailing padding included, and result is
// the whole returned word, so a missing or extra flag fails as surely as a wrong length.
struct dasm_case
{
	int variant;
	u32 pc;
	std::vector<u8> bytes;
	char const *text;
	u32 result;
};

// Decodes one instruction with a new disassembler, so no state carries over between cases. The
// bytes start at pc itself, and the same buffer serves as both opcodes and operands. The returned
// word goes out through result, the text through the return value.
std::string disassemble(int variant, u32 pc, std::vector<u8> const &bytes, u32 &result)
{
	m680x_disassembler d(variant);
	byte_buffer const buffer(pc, bytes);
	std::ostringstream out;
	result = d.disassemble(out, pc, buffer, buffer);
	return out.str();
}

} // anonymous namespace


TEST(M680xDisassembler, TextLengthAndFlags)
{
	// Relative targets count from the end of the two-byte branch, with a signed offset: 2E 80 at
	// 2000 gives 2000 + 2 - 80 = 1F82. An illegal opcode has length 1 even when operand bytes
	// follow it.
	dasm_case const cases[] = {
		// the mnemonic is padded to five columns
		{ 6800, 0x1000, { 0x86, 0x12 }, "lda  #$12", OK | 2 },
		{ 6800, 0x1000, { 0x8d, 0x10 }, "bsr  $1012", OK | OVER | 2 },
		{ 6800, 0x1000, { 0xbd, 0x12, 0x34 }, "jsr  $1234", OK | OVER | 3 },
		{ 6800, 0x1000, { 0x9d, 0x40 }, "jsr  $40", OK | OVER | 2 },
		{ 6800, 0x1000, { 0xad, 0x05 }, "jsr  (x+$05)", OK | OVER | 2 },
		{ 6800, 0x2000, { 0x27, 0xfe }, "beq  $2000", OK | COND | 2 },
		{ 6800, 0x2000, { 0x20, 0xfe }, "bra  $2000", OK | 2 },
		{ 6800, 0x2000, { 0x21, 0x00 }, "brn  $2002", OK | 2 },
		{ 6800, 0x2000, { 0x2e, 0x80 }, "bgt  $1F82", OK | COND | 2 },
		{ 6800, 0x0000, { 0x39 }, "rts  ", OK | OUT | 1 },
		{ 6800, 0x0000, { 0x3b }, "rti  ", OK | OUT | 1 },
		{ 6800, 0x0000, { 0x01 }, "nop  ", OK | 1 },
		{ 6800, 0x0000, { 0x3f }, "swi  ", OK | 1 },
		{ 6800, 0x0000, { 0x7e, 0xab, 0xcd }, "jmp  $ABCD", OK | 3 },
		{ 6800, 0x0000, { 0x6f, 0xff }, "clr  (x+$FF)", OK | 2 },
		{ 6800, 0x0000, { 0x8c, 0x12, 0x34 }, "cmpx #$1234", OK | 3 },
		{ 6800, 0x0000, { 0x87, 0x55 }, "sta  #$55", OK | 2 },
		{ 6800, 0x0000, { 0x8f, 0x12, 0x34 }, "sts  #$1234", OK | 3 },
		{ 6800, 0x0000, { 0xd6, 0x80 }, "ldb  $80", OK | 2 },

		// instructions of the MC6801 and HD6301 groups
		{ 6800, 0x0000, { 0x83, 0x12, 0x34 }, "illegal", OK | 1 },
		{ 6802, 0x0000, { 0xcc, 0x12, 0x34 }, "illegal", OK | 1 },
		{ 6808, 0x0000, { 0x38 }, "illegal", OK | 1 },
		{ 6801, 0x0000, { 0x83, 0x12, 0x34 }, "subd #$1234", OK | 3 },
		{ 6803, 0x0000, { 0xcc, 0x12, 0x34 }, "ldd  #$1234", OK | 3 },
		{ 6803, 0x0000, { 0x38 }, "pulx ", OK | 1 },
		{ 6301, 0x0000, { 0xdd, 0x40 }, "std  $40", OK | 2 },
		{ 6801, 0x0000, { 0x18 }, "illegal", OK | 1 },
		{ 6301, 0x0000, { 0x18 }, "xgdx ", OK | 1 },
		{ 6301, 0x0000, { 0x61, 0x0a, 0xbc }, "aim  #$0A,(x+$bc)", OK | 3 },
		{ 6301, 0x0000, { 0x71, 0x0a, 0xbc }, "aim  #$0A,$BC", OK | 3 },
		{ 6301, 0x0000, { 0x7b, 0x80, 0x03 }, "tim  #$80,$03", OK | 3 },
		{ 6301, 0x0000, { 0x12 }, "asx1 (s+1)", OK | 1 },
		{ 6301, 0x0000, { 0x13 }, "asx2 (s+1)", OK | 1 },
		{ 6301, 0x0000, { 0x1a }, "slp  ", OK | 1 },
		{ 6803, 0x0000, { 0x1a }, "illegal", OK | 1 },
		{ 9999, 0x0000, { 0x1a }, "slp  ", OK | 1 },
		{ 6800, 0x0000, { 0x71, 0x0a, 0xbc }, "illegal", OK | 1 },

		// undefined everywhere
		{ 6800, 0x0000, { 0x00 }, "illegal", OK | 1 },
		{ 6801, 0x0000, { 0x00 }, "illegal", OK | 1 },
		{ 6301, 0x0000, { 0x00 }, "illegal", OK | 1 },
		{ 8105, 0x0000, { 0x00 }, "illegal", OK | 1 },

		// the NSC8105's numbering and its own instructions
		{ 8105, 0x0000, { 0xec, 0x05 }, "adcx #$05", OK | 2 },
		{ 8105, 0x0000, { 0xfc, 0x12, 0x34 }, "addx $1234", OK | 3 },
		{ 8105, 0x0000, { 0xbb, 0x80, 0x10 }, "bitx #$80,(x+$10)", OK | 3 },
		{ 8105, 0x0000, { 0xb2, 0x00, 0x05 }, "stx  #$00,(x+$05)", OK | 3 },
		{ 8105, 0x0000, { 0x02 }, "nop  ", OK | 1 },
		{ 8105, 0x0000, { 0x01 }, "illegal", OK | 1 },
		{ 8105, 0x1000, { 0x4e, 0x10 }, "bsr  $1012", OK | OVER | 2 },
		{ 8105, 0x0000, { 0x86 }, "illegal", OK | 1 },
		{ 8105, 0x0000, { 0x45, 0x7f }, "lda  #$7F", OK | 2 },
		{ 8105, 0x0000, { 0x8e }, "tsta ", OK | 1 },
		{ 8105, 0x0000, { 0x3a }, "rts  ", OK | OUT | 1 },
		{ 8105, 0x0000, { 0x21, 0x00 }, "bhi  $0002", OK | COND | 2 },
		{ 8105, 0x0000, { 0xcc }, "illegal", OK | 1 },

		// a relative target is not reduced to 16 bits
		{ 6800, 0xfffe, { 0x20, 0x10 }, "bra  $10010", OK | 2 },
	};
	for (dasm_case const &c : cases)
	{
		// The rows share the same two checks, so the trace is what names the failing row in the
		// output.
		SCOPED_TRACE(c.text);
		u32 result = 0;
		// This call also fills in result, so it has to come before the flag check below.
		EXPECT_EQ(disassemble(c.variant, c.pc, c.bytes, result), c.text);
		EXPECT_EQ(result, c.result) << std::hex << result;
	}
}

TEST(M680xDisassembler, TableAndInterface)
{
	// the entries named "illegal" are exactly those invalid for every group
	int illegal = 0;
	for (int op = 0; op < 256; ++op)
	{
		auto const &entry = m680x_disassembler::m680x_opcode_table[op];
		bool const named_illegal = !std::strcmp(m680x_disassembler::m680x_mnemonics[entry.mnemonic], "illegal");
		// Checked in both directions: a named instruction that every group rejects fails, and so
		// does an "illegal" entry that some group accepts.
		EXPECT_EQ(named_illegal, entry.invalid_mask == 7) << op;
		illegal += named_illegal;
	}
	EXPECT_EQ(illegal, 19);

	// every variant group sees its own count of valid opcodes: the same
	// census as the processors' maps
	for (auto [variant, undefined] : { std::pair{ 6800, 53 }, std::pair{ 8105, 49 }, std::pair{ 6803, 31 }, std::pair{ 6301, 19 } })
	{
		int count = 0;
		for (int op = 0; op < 256; ++op)
		{
			u32 result;
			// Adds 1 for each opcode whose text is exactly "illegal". The two zero bytes are
			// operands for the longer instructions and do not affect the count.
			count += disassemble(variant, 0, { u8(op), 0, 0 }, result) == "illegal";
		}
		// The count is of undefined opcodes: 53 of 256 for the 6800 leaves 203 that decode.
		EXPECT_EQ(count, undefined) << variant;
	}

	m680x_disassembler d(6800);
	// An alignment of 1 means an instruction may start at any byte address.
	EXPECT_EQ(d.instruction_alignment(), 1u);
	EXPECT_EQ(d.capability_flags(), 0u);
	// No capability flags are reported, so asking for a page size has to throw instead of
	// returning a number. Any exception type passes.
	EXPECT_ANY_THROW(d.page_address_bits());
}
