// Tests of the disassembly interface and its override wrapper.

#include "device/didisasm.h"
#include "runtime/driver.h"
#include "runtime/mconfig.h"

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

// a one-byte "processor": every byte is "byte $xx", length 1, flags 0x80000000
class byte_disassembler : public util::disasm_interface
{
public:
	u32 instruction_alignment() const override { return 1; }
	u32 page_address_bits() const override { return 12; }
	offs_t disassemble(std::ostream &stream, offs_t pc, data_buffer const &opcodes, data_buffer const &params) override
	{
		// The cast makes the stream print a decimal number; a plain u8 would be written as a
		// character. Byte 0x76 therefore comes out as "byte 118".
		stream << "byte " << unsigned(opcodes.r8(pc));
		return 1 | SUPPORTED;
	}
};

class dasm_test_cpu : public device_t, public device_disasm_interface
{
public:
	dasm_test_cpu(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void on_start() override { }
	// Lets a test run the pre-start hook by hand, since the fixture builds only a configuration
	// and never starts a machine.
	void run_before_start_hooks() { device_disasm_interface::hook_before_start(); }

	// an override that takes only the byte 0x76
	offs_t halt_override(std::ostream &stream, offs_t pc, util::disasm_interface::data_buffer const &opcodes, util::disasm_interface::data_buffer const &params)
	{
		// Counted before the opcode check, so declined bytes count as calls too.
		++override_calls;
		// A zero result declines the instruction, leaving it to the wrapped disassembler.
		if (opcodes.r8(pc) != 0x76)
			return 0;
		stream << "halt";
		return 1 | util::disasm_interface::STEP_OVER | util::disasm_interface::SUPPORTED;
	}

	int made = 0;
	int override_calls = 0;

protected:
	std::unique_ptr<util::disasm_interface> make_disassembler() override
	{
		// Counts constructions, so a test can tell a cached disassembler from one rebuilt on each
		// request.
		++made;
		return std::make_unique<byte_disassembler>();
	}
};

// Little-endian view of a short byte list. Wider reads are built from narrower ones, so the bounds
// check in r8 covers them all: bytes past the end read as zero. With 00 76 3e, r16(1) is 0x3e76
// and r16(2) is 0x003e.
class array_buffer : public util::disasm_interface::data_buffer
{
public:
	explicit array_buffer(std::initializer_list<u8> bytes) : m_bytes(bytes) { }
	u8 r8(offs_t pc) const override { return pc < m_bytes.size() ? m_bytes[pc] : 0; }
	u16 r16(offs_t pc) const override { return r8(pc) | (r8(pc + 1) << 8); }
	u32 r32(offs_t pc) const override { return r16(pc) | (u32(r16(pc + 2)) << 16); }
	// The upper half must be widened before the shift, because shifting a 32-bit value by 32 is
	// undefined.
	u64 r64(offs_t pc) const override { return r32(pc) | (u64(r32(pc + 4)) << 32); }

private:
	std::vector<u8> m_bytes;
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(DASM_TEST_ROOT, vorn_test::bare_root_device, "dasm_test_root", "Disassembly test root")
DEFINE_DEVICE_TYPE(DASM_TEST_CPU, dasm_test_cpu, "dasm_test_cpu", "Disassembly test processor")

namespace {

dasm_test_cpu::dasm_test_cpu(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	device_t(mconfig, DASM_TEST_CPU, tag, owner, clock),
	device_disasm_interface(mconfig, *this)
{
}

game_driver const s_dasm_driver{
	DASM_TEST_ROOT, nullptr, "2026", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "dasmtest" };

class DisasmTest : public ::testing::Test
{
protected:
	DisasmTest() :
		m_config(s_dasm_driver, m_options),
		cpu(add<dasm_test_cpu>("cpu", DASM_TEST_CPU)),
		other(add<dasm_test_cpu>("other", DASM_TEST_CPU))
	{
	}

	// Disassembles one instruction, returning its text and storing the combined length and flags
	// in result. The same buffer serves as opcodes and parameters.
	std::string run(util::disasm_interface &dasm, offs_t pc, u32 &result)
	{
		std::ostringstream out;
		result = dasm.disassemble(out, pc, bytes, bytes);
		return out.str();
	}

	// adds a device under the root, as a system's configuration does
	template <class T = device_t>
	T &add(char const *tag, device_type type)
	{
		return devtest::add_device<T>(m_config, m_config.root_device(), tag, type);
	}

	// Members are initialised in declaration order: the options come before the configuration that
	// takes them, and the configuration before the two device references, whose add() calls use
	// it.
	emu_options m_options;
	machine_config m_config;
	dasm_test_cpu &cpu;
	dasm_test_cpu &other;
	array_buffer bytes{ 0x00, 0x76, 0x3e };
};

} // anonymous namespace


TEST_F(DisasmTest, WithoutOverrideTheCoreDisassemblerIsKept)
{
	util::disasm_interface &first = cpu.disassembler();
	EXPECT_NE(dynamic_cast<byte_disassembler *>(&first), nullptr);
	// A second request must return the same object without another call to make_disassembler().
	EXPECT_EQ(&cpu.disassembler(), &first);
	EXPECT_EQ(cpu.made, 1);

	u32 result;
	EXPECT_EQ(run(first, 1, result), "byte 118");
	EXPECT_EQ(result, 1u | util::disasm_interface::SUPPORTED);
}

TEST_F(DisasmTest, OverrideSeesEveryInstructionFirst)
{
	// The lambda holds this counter by reference, so it has to outlive every disassembly made
	// through cpu.
	int calls = 0;
	cpu.set_dasm_override([&calls] (std::ostream &stream, offs_t pc, util::disasm_interface::data_buffer const &opcodes, util::disasm_interface::data_buffer const &) -> offs_t
		{
			++calls;
			if (opcodes.r8(pc) != 0x3e)
				return 0;
			stream << "ld a";
			return 2 | util::disasm_interface::SUPPORTED;
		});
	cpu.run_before_start_hooks();

	util::disasm_interface &dasm = cpu.disassembler();
	EXPECT_EQ(&cpu.disassembler(), &dasm);
	// With an override set, the device hands out a wrapper instead of its own byte_disassembler.
	EXPECT_EQ(dynamic_cast<byte_disassembler *>(&dasm), nullptr);

	u32 result;
	EXPECT_EQ(run(dasm, 2, result), "ld a");
	EXPECT_EQ(result, 2u | util::disasm_interface::SUPPORTED);
	// The override returns 0 for byte 0x00, so the text and length come from the wrapped
	// disassembler.
	EXPECT_EQ(run(dasm, 0, result), "byte 0");
	EXPECT_EQ(result, 1u | util::disasm_interface::SUPPORTED);
	// One accepted and one declined instruction: the override was consulted once for each.
	EXPECT_EQ(calls, 2);

	// everything but the disassembly goes to the wrapped disassembler
	EXPECT_EQ(dasm.instruction_alignment(), 1u);
	EXPECT_EQ(dasm.page_address_bits(), 12u);
	EXPECT_EQ(dasm.capability_flags(), 0u);
}

TEST_F(DisasmTest, OverrideOnAnotherDeviceIsBoundByTagBeforeStart)
{
	// The target is named by tag and method pointer. Both devices share a class, so only their
	// separate call counters show which object the method ran on.
	cpu.set_dasm_override(cpu, ":other", &dasm_test_cpu::halt_override, "halt_override");
	cpu.run_before_start_hooks();

	u32 result;
	EXPECT_EQ(run(cpu.disassembler(), 1, result), "halt");
	EXPECT_EQ(result, 1u | util::disasm_interface::STEP_OVER | util::disasm_interface::SUPPORTED);
	EXPECT_EQ(other.override_calls, 1);
	EXPECT_EQ(cpu.override_calls, 0);
}
