// Defaults and result word of the disassembler contract.
#include "disasmintf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>


namespace {

// A disassembler that announces nothing: one-byte "nop", nothing else.
class bare_disassembler : public util::disasm_interface
{
public:
	// The only override here; whatever else the tests ask of this class comes from the interface's
	// own defaults.
	std::uint32_t disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params) override
	{
		stream << "nop";
		// The result word carries the byte length in its low 16 bits and flags above them, so this
		// is 0x80000001.
		return 1 | SUPPORTED;
	}
};

// Reads give zero at every width and address, so a disassembler can be called with no program
// memory behind it.
class null_buffer : public util::disasm_interface::data_buffer
{
public:
	std::uint8_t r8(std::uint32_t pc) const override { return 0; }
	std::uint16_t r16(std::uint32_t pc) const override { return 0; }
	std::uint32_t r32(std::uint32_t pc) const override { return 0; }
	std::uint64_t r64(std::uint32_t pc) const override { return 0; }
};

TEST(disasmintf, flag_values_as_the_debugger_tests_them)
{
	using d = util::disasm_interface;
	EXPECT_EQ(0x01u, d::NONLINEAR_PC);
	EXPECT_EQ(0x02u, d::PAGED);
	EXPECT_EQ(0x04u, d::PAGED_TWO_LEVELS);
	EXPECT_EQ(0x08u, d::DECRYPTS);
	EXPECT_EQ(0x10u, d::SPLIT_DECRYPTION);
	// The length has the low half of the result word to itself; the flags below and the delay slot
	// count lie above it.
	EXPECT_EQ(0x0000ffffu, d::LENGTH_MASK);
	EXPECT_EQ(0x10000000u, d::CONDITIONAL);
	EXPECT_EQ(0x20000000u, d::STEP_OVER);
	EXPECT_EQ(0x40000000u, d::STEP_OUT);
	EXPECT_EQ(0x80000000u, d::SUPPORTED);

	// delay slots live in bits 26-27
	EXPECT_EQ(0x04000000u, d::delay_slots(1));
	// Three is the largest count two bits can hold: 3 << 26 is 0x0c000000, just below CONDITIONAL
	// at bit 28.
	EXPECT_EQ(0x0c000000u, d::delay_slots(3));
	// The word is 0xa8000004, and both fields must come back out of it undisturbed by the
	// neighbouring flags.
	std::uint32_t const word = 4 | d::STEP_OVER | d::SUPPORTED | d::delay_slots(2);
	EXPECT_EQ(4u, d::length_of(word));
	EXPECT_EQ(2u, d::delay_slots_of(word));
}

TEST(disasmintf, defaults_of_a_disassembler_without_capabilities)
{
	bare_disassembler dasm;
	EXPECT_EQ(0u, dasm.capability_flags());
	EXPECT_EQ(1u, dasm.instruction_alignment());

	std::ostringstream text;
	null_buffer buf;
	EXPECT_EQ(1u | util::disasm_interface::SUPPORTED, dasm.disassemble(text, 0, buf, buf));
	EXPECT_EQ("nop", text.str());
}

TEST(disasmintf, optional_operations_throw_their_own_text)
{
	bare_disassembler dasm;
	util::disasm_interface const &intf = dasm;
	// The calls are wrapped in lambdas so that each one throws inside the try block below, not
	// while the table is built.
	struct { char const *text; std::function<void ()> call; } const cases[] = {
		{ "unimplemented page_address_bits called", [&] { intf.page_address_bits(); } },
		{ "unimplemented page2_address_bits called", [&] { intf.page2_address_bits(); } },
		{ "unimplemented pc_linear_to_real called", [&] { intf.pc_linear_to_real(0x1234); } },
		{ "unimplemented pc_real_to_linear called", [&] { intf.pc_real_to_linear(0x1234); } },
		{ "unimplemented decrypt8 called", [&] { intf.decrypt8(0x12, 0, true); } },
		{ "unimplemented decrypt16 called", [&] { intf.decrypt16(0x1234, 0, false); } },
		{ "unimplemented decrypt32 called", [&] { intf.decrypt32(0x12345678, 0, true); } },
		{ "unimplemented decrypt64 called", [&] { intf.decrypt64(0x123456789aULL, 0, false); } } };
	for (auto const &c : cases)
	{
		try
		{
			c.call();
			// Reached only when the call returns; the failure is non-fatal, so the remaining cases
			// still run.
			ADD_FAILURE() << "no exception, expected " << c.text;
		}
		catch (char const *text)
		{
			// The exception is a plain C string, so the characters are compared, not the pointers.
			EXPECT_STREQ(c.text, text);
		}
	}
}

} // anonymous namespace
