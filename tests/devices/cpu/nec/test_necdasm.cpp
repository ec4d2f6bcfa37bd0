// Tests of the NEC V-series disassembler: byte sequences with the exact
// text and result word, in native mode (NEC syntax, x87 escapes, the
// 8-byte window) and in the 8080 emulation mode.

#include "cpu/nec/necdasm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

namespace {

constexpr std::uint32_t SUPPORTED = 0x80000000, COND = 0x10000000, OVER = 0x20000000, OUT = 0x40000000;

class bytes_at : public util::disasm_interface::data_buffer
{
public:
	bytes_at(std::uint32_t base, std::vector<std::uint8_t> bytes) : m_base(base), m_bytes(std::move(bytes)) { }
	std::uint8_t r8(std::uint32_t pc) const override
	{
		std::uint32_t const offset = pc - m_base;
		return offset < m_bytes.size() ? m_bytes[offset] : 0x90;
	}
	std::uint16_t r16(std::uint32_t pc) const override { return std::uint16_t(r8(pc) | (r8(pc + 1) << 8)); }
	std::uint32_t r32(std::uint32_t pc) const override { return r16(pc) | (std::uint32_t(r16(pc + 2)) << 16); }
	std::uint64_t r64(std::uint32_t pc) const override { return r32(pc) | (std::uint64_t(r32(pc + 4)) << 32); }

private:
	std::uint32_t m_base;
	std::vector<std::uint8_t> m_bytes;
};

class mode : public nec_disassembler::config
{
public:
	explicit mode(int m) : m_mode(m) { }
	int current_mode() const override { return m_mode; }

private:
	int m_mode;
};

struct dasm_case
{
	int mode;
	std::uint32_t pc;
	std::vector<std::uint8_t> bytes;
	char const *text;
	std::uint32_t result;
};

dasm_case const cases[] = {
	{ 1, 0x1000, { 0x00, 0xc8 }, "add     al,cl", SUPPORTED | 2 },
	{ 1, 0x1000, { 0x8b, 0x46, 0xfe }, "mov     aw,[bp-2h]", SUPPORTED | 3 },
	{ 1, 0x1000, { 0x26, 0x8a, 0x07 }, "mov     al,ds1:[bw]", SUPPORTED | 3 },
	{ 1, 0x1000, { 0x2e, 0x90 }, "nop     ", SUPPORTED | 2 },
	{ 1, 0x1000, { 0xc6, 0x06, 0x34, 0x12, 0x56 }, "mov     byte ptr [1234h],56h", SUPPORTED | 5 },
	{ 1, 0x1000, { 0x81, 0xc3, 0x00, 0xf0 }, "add     bw,0F000h", SUPPORTED | 4 },
	{ 1, 0x1000, { 0x83, 0xe8, 0xff }, "sub     aw,-1h", SUPPORTED | 3 },
	{ 1, 0x0100, { 0xeb, 0xfe }, "br      100h", SUPPORTED | 2 },
	{ 1, 0x0200, { 0x75, 0x00 }, "bne     202h", SUPPORTED | COND | 2 },
	{ 1, 0x1fff0, { 0xe8, 0x20, 0x00 }, "call    10013h", SUPPORTED | OVER | 3 },
	{ 1, 0x1000, { 0x9a, 0x00, 0x01, 0x00, 0xf0 }, "call    0F000h:100h", SUPPORTED | OVER | 5 },
	{ 1, 0x1000, { 0xf3, 0xa4 }, "rep     movbkb  ", SUPPORTED | 2 },
	{ 1, 0x1000, { 0xf0, 0xf3, 0xa5 }, "buslock rep     movbkw  ", SUPPORTED | 3 },
	{ 1, 0x1000, { 0xc3 }, "ret     ", SUPPORTED | OUT | 1 },
	{ 1, 0x1000, { 0xcd, 0x21 }, "brk     21h", SUPPORTED | OVER | 2 },
	{ 1, 0x1000, { 0xd8, 0xc1 }, "fadd    st(0),st(1)", SUPPORTED | 2 },
	{ 1, 0x1000, { 0xd8, 0xc9 }, "fmul    st(0),st(1)", SUPPORTED | 2 },
	{ 1, 0x1000, { 0xd9, 0x06, 0x34, 0x12 }, "fld     dword ptr [1234h]", SUPPORTED | 4 },
	{ 1, 0x1000, { 0xdd, 0x46, 0x08 }, "fld     qword ptr [bp+8h]", SUPPORTED | 3 },
	{ 1, 0x1000, { 0xda, 0xe9 }, "??? (FPU)", SUPPORTED | 2 },
	{ 1, 0x1000, { 0x0f, 0x12, 0xc0 }, "clr1    al,cl", SUPPORTED | 3 },
	{ 1, 0x1000, { 0x0f, 0x20 }, "add4s   ", SUPPORTED | 2 },
	{ 1, 0x1000, { 0x0f, 0xff, 0x10 }, "brkem   10h", SUPPORTED | 3 },
	{ 1, 0x1000, { 0x0f, 0x1d, 0x06, 0x00, 0x20, 0x0f }, "set1    word ptr [2000h],15", SUPPORTED | 6 },
	{ 1, 0x1000, { 0xd1, 0xf0 }, "???     aw,1", SUPPORTED | 2 },
	{ 1, 0x1000, { 0xc8, 0x08, 0x00, 0x01 }, "prepare 8h,1h", SUPPORTED | 4 },
	{ 1, 0x1000, { 0xff, 0x1e, 0x00, 0x30 }, "call    far ptr [3000h]", SUPPORTED | OVER | 4 },
	{ 1, 0x1000, { 0xc5, 0x36, 0x00, 0x30 }, "mov     ds0,ix,[3000h]", SUPPORTED | 4 },
	{ 1, 0x1000, { 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26 }, "???     ", SUPPORTED | 8 },
	{ 0, 0x1000, { 0x06, 0x12 }, "mvi  ch,$12", SUPPORTED | 2 },
	{ 0, 0x1000, { 0x21, 0x34, 0x12 }, "lxi  bw,$1234", SUPPORTED | 3 },
	{ 0, 0x1000, { 0xc2, 0x00, 0x01 }, "jnz  $0100", SUPPORTED | COND | 3 },
	{ 0, 0x1000, { 0xfa, 0x00, 0x01 }, "jm   $0100", SUPPORTED | COND | 3 },
	{ 0, 0x1000, { 0xed, 0xed, 0x40 }, "calln $40", SUPPORTED | OVER | 3 },
	{ 0, 0x1000, { 0xed, 0xfd }, "retem $fd", SUPPORTED | OUT | 2 },
	{ 0, 0x1000, { 0xed, 0x34, 0x12 }, "call $1234", SUPPORTED | OVER | 3 },
	{ 0, 0x1000, { 0xd9 }, "shlx d (*)", SUPPORTED | 1 },
	{ 0, 0x1000, { 0x77 }, "mov  m,al", SUPPORTED | 1 },
	{ 0, 0x1000, { 0xc8 }, "rz", SUPPORTED | OUT | COND | 1 },
	{ 0, 0x1000, { 0xff }, "rst  7", SUPPORTED | OVER | 1 },
};

} // anonymous namespace

TEST(NecDasm, TextAndResult)
{
	for (dasm_case const &c : cases)
	{
		SCOPED_TRACE(c.text);
		mode const m(c.mode);
		nec_disassembler dasm(m);
		bytes_at const buffer(c.pc, c.bytes);
		std::ostringstream text;
		std::uint32_t const result = dasm.disassemble(text, c.pc, buffer, buffer);
		EXPECT_EQ(text.str(), c.text);
		EXPECT_EQ(result, c.result);
	}
}

TEST(NecDasm, FollowsTheDevicesMode)
{
	// one object: the mode is asked at every call
	class switching : public nec_disassembler::config
	{
	public:
		int current_mode() const override { return m_mode; }
		int m_mode = 1;
	} config;
	nec_disassembler dasm(config);
	bytes_at const buffer(0, { 0x40 });
	std::ostringstream native, emulated;
	dasm.disassemble(native, 0, buffer, buffer);
	config.m_mode = 0;
	dasm.disassemble(emulated, 0, buffer, buffer);
	EXPECT_EQ(native.str(), "inc     aw");
	EXPECT_EQ(emulated.str(), "mov  ch,ch");
}
