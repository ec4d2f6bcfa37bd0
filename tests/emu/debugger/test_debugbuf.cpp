// The disassembly data buffers: windows that grow the shorter way round the
// address space and load each address once, readers per address shift and
// byte order, decryption, and the layouts refused at set-up.

#include "debugger/debugbuf.h"

#include "emu/memory/emumem_fixture.h"

#include "device/didisasm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using memtest::test_machine;
using vorn_test::fatal_text;
using data_buffer = debug_disasm_buffer::debug_data_buffer;

// A disassembler whose answers are plain fields, so a test can shape the buffer's layout. A test
// sets the fields before it constructs the buffer that should see them.
class fake_disasm : public util::disasm_interface
{
public:
	u32 flags = 0;
	u32 alignment = 1;
	u32 page_bits = 0;

	u32 capability_flags() const override { return flags; }
	u32 page_address_bits() const override { return page_bits; }
	u32 instruction_alignment() const override { return alignment; }
	u32 pc_linear_to_real(u32 pc) const override { return pc; }
	u32 pc_real_to_linear(u32 pc) const override { return pc; }
	// Ignores pc and opcode and flips every bit, so 0x34 decrypts to 0xcb.
	u8 decrypt8(u8 value, u32 pc, bool opcode) const override { return value ^ 0xff; }
	// The mask flips the most significant byte and every second one after it. A result with its
	// bytes in the wrong order therefore cannot pass for the right one.
	u64 decrypt64(u64 value, u32 pc, bool opcode) const override { return value ^ 0xff00ff00ff00ff00ULL; }
	u32 disassemble(std::ostream &stream, u32 pc, data_buffer const &opcodes, data_buffer const &params) override { return 0; }
};

// a byte-wide 16-bit space whose every read is counted and gives the
// address's low byte
class counted_space : public ::testing::Test
{
protected:
	counted_space() :
		tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), [] (address_map &map) { map(0x0000, 0xffff).r(VORN_FUNC(memtest::test_mem_device::hook_read)); } } })
	{
		// The hook captures this and has to be in place before the first read. Returning the low
		// byte makes each value name its address: 0xfff1 reads as 0xf1.
		tm.device().on_read = [this] (offs_t offset) { loaded.push_back(offset); return u8(offset); };
		tm.start();
	}

	test_machine tm;
	fake_disasm disasm;
	// Addresses in the order they were read. It only grows, so a test clears it before checking
	// what a later request adds.
	std::vector<offs_t> loaded;
};

TEST_F(counted_space, a_window_grows_round_the_top_when_that_is_shorter)
{
	data_buffer buffer(disasm);
	buffer.set_source(tm.space());
	buffer.ensure_window(0xfff0, 4);
	ASSERT_EQ(4u, loaded.size());
	loaded.clear();

	EXPECT_EQ(0x02, buffer.r8(0x0002));
	// 14 addresses round the top against 65517 the straight way
	std::vector<offs_t> expected;
	// 0xfff0 to 0xfff3 came in with the first request, so growth starts at 0xfff4. A second load
	// of any of those four would show up as an extra entry.
	for (offs_t a = 0xfff4; a <= 0xffff; a++)
		expected.push_back(a);
	for (offs_t a = 0; a <= 2; a++)
		expected.push_back(a);
	EXPECT_EQ(expected, loaded);
	EXPECT_EQ(0xfff0u, buffer.window_start());
	// The end is exclusive: the last address loaded is 2.
	EXPECT_EQ(0x0003u, buffer.window_end());
	EXPECT_TRUE(buffer.window_wraps());

	// everything in the window is read from it, in place
	loaded.clear();
	EXPECT_EQ(0xf1, buffer.r8(0xfff1));
	// The four bytes at 0xfffe, 0xffff, 0 and 1 are fe, ff, 00 and 01. Read least significant
	// first across the top of the space, they give 0x0100fffe.
	EXPECT_EQ(0x0100fffeu, buffer.r32(0xfffe));
	EXPECT_TRUE(loaded.empty());
	// side effects are suppressed while loading
	tm.device().on_read = [this] (offs_t offset) { EXPECT_TRUE(tm.machine().side_effects_disabled()); return u8(0); };
	// 0x0010 lies past the window's end at 3, so this read has to load and the hook runs. An
	// address inside the window would leave the expectation in the hook untried.
	buffer.r8(0x0010);
}

// From 0x1000 to 0x9000 is 0x8000 addresses in either direction, so this pins down which way a tie
// goes.
TEST_F(counted_space, a_request_as_far_either_way_goes_round_the_top)
{
	data_buffer buffer(disasm);
	buffer.set_source(tm.space());
	buffer.ensure_window(0x1000, 1);
	buffer.ensure_window(0x9000, 1);
	EXPECT_EQ(0x9000u, buffer.window_start());
	EXPECT_EQ(0x1001u, buffer.window_end());
	EXPECT_TRUE(buffer.window_wraps());
	// One address from the first request and 0x8000 from the second: 0x9000 to 0xffff, then 0 to
	// 0x0fff. The address at 0x1000 is not loaded again.
	EXPECT_EQ(0x8001u, loaded.size());
}

TEST_F(counted_space, a_paged_request_ending_on_a_page_boundary_takes_its_page)
{
	disasm.flags = util::disasm_interface::PAGED;
	disasm.page_bits = 8;
	data_buffer buffer(disasm);
	buffer.set_source(tm.space());
	// With 8 page bits a page is 0x100 addresses. The start rounds down to 0x100, while the
	// exclusive end, 0x1fe + 2 = 0x200, is already on a boundary and must not be pushed on to
	// 0x300.
	buffer.ensure_window(0x1fe, 2);
	EXPECT_EQ(0x100u, buffer.window_start());
	EXPECT_EQ(0x200u, buffer.window_end());
	// a value running past the page end wraps inside the page
	EXPECT_EQ(0x0100ffu, buffer.r32(0x1ff) & 0xffffff);
	// After 0x1ff the next addresses are 0x100 and 0x101, not 0x200 and 0x201.
	EXPECT_EQ("FF 00 01", buffer.data_to_string(0x1ff, 3));
}

TEST_F(counted_space, units_format_as_text_and_bytes)
{
	data_buffer buffer(disasm);
	buffer.set_source(tm.space());
	EXPECT_EQ("10 11 12", buffer.data_to_string(0x10, 3));
	std::vector<u8> bytes;
	// The three addresses are 0xfffe, 0xffff and 0, so the copy carries on past the top of the
	// space.
	buffer.data_get(0xfffe, 3, bytes);
	EXPECT_EQ((std::vector<u8>{ 0xfe, 0xff, 0x00 }), bytes);
	disasm.alignment = 2;
	data_buffer wide(disasm);
	wide.set_source(tm.space());
	// The length still counts addresses: four bytes make two 16-bit units, each put together least
	// significant byte first, so 10 11 prints as 1110.
	EXPECT_EQ("1110 1312", wide.data_to_string(0x10, 4));
}

TEST_F(counted_space, a_decrypting_buffer_reads_through_the_raw_buffer)
{
	disasm.flags = util::disasm_interface::DECRYPTS;
	data_buffer raw(disasm);
	raw.set_source(tm.space());
	data_buffer opcodes(disasm);
	// The decrypting buffer takes another buffer as its source instead of the space, so raw is
	// declared first and outlives it.
	opcodes.set_source(raw, true);
	EXPECT_EQ(u8(0x34 ^ 0xff), opcodes.r8(0x34));
	// Decryption leaves the raw copy as it was, and the same address still gives the plain byte
	// there.
	EXPECT_EQ(0x34, raw.r8(0x34));
}

TEST(data_buffer_layout, sixteen_bit_units_in_big_endian_order)
{
	// With address shift -1 each address names a whole 16-bit unit, so consecutive units lie at 0,
	// 1, 2 and 3.
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_BIG, 16, 16, -1), [] (address_map &map) { map(0x0000, 0xffff).ram(); } } });
	tm.start();
	u16 const units[] = { 0x1111, 0x2222, 0x8000, 0x3333 };
	for (offs_t a = 0; a < 4; a++)
		tm.space().write_16(a, units[a]);
	fake_disasm disasm;
	data_buffer buffer(disasm);
	buffer.set_source(tm.space());
	// The unit 0x8000 has its top bit set. Widening it as a signed value while joining the units
	// would overwrite the 0x11112222 above it with ones.
	EXPECT_EQ(0x1111222280003333ULL, buffer.r64(0));
	EXPECT_EQ(0x22228000u, buffer.r32(1));
	EXPECT_EQ(0x1111u, buffer.r16(0));
	EXPECT_EQ("debug_disasm_buffer::debug_data_buffer: r8 access on 16-bits granularity bus\n", fatal_text([&] { buffer.r8(0); }));
	EXPECT_EQ("1111 2222", buffer.data_to_string(0, 2));
	std::vector<u8> bytes;
	// Two addresses yield four bytes, since the count is in units and each unit is split most
	// significant byte first.
	buffer.data_get(0, 2, bytes);
	EXPECT_EQ((std::vector<u8>{ 0x11, 0x11, 0x22, 0x22 }), bytes);
}

TEST(data_buffer_layout, a_big_endian_eight_byte_decryption_stays_in_its_window)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_BIG, 8, 16, 0), [] (address_map &map) { map(0x0000, 0xffff).ram(); } } });
	tm.start();
	for (offs_t a = 0; a < 16; a++)
		tm.space().write_8(a, u8(a));
	fake_disasm disasm;
	disasm.flags = util::disasm_interface::DECRYPTS;
	disasm.alignment = 8;
	data_buffer raw(disasm);
	raw.set_source(tm.space());
	data_buffer opcodes(disasm);
	opcodes.set_source(raw, true);
	// the value at 0 is 0x0001020304050607; its decryption flips every other
	// byte, and its bytes are stored most significant first
	EXPECT_EQ(0xff01fd03fb05f907ULL, opcodes.r64(0));
	// Byte 1 falls under a zero byte of the mask and stays 0x01, while byte 2 is flipped from 0x02
	// to 0xfd. Single bytes thus come from the same decrypted group as the 64-bit read.
	EXPECT_EQ(0x01, opcodes.r8(1));
	EXPECT_EQ(0xfd, opcodes.r8(2));
	EXPECT_EQ(0xf709f50bf30df10fULL, opcodes.r64(8));
	EXPECT_EQ(0x0fu, opcodes.r8(15));
}

TEST(data_buffer_layout, layouts_without_readers_are_refused_at_set_up)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 32, 16, -2), nullptr } });
	tm.start();
	fake_disasm disasm;
	disasm.flags = util::disasm_interface::NONLINEAR_PC;
	data_buffer nonlinear(disasm);
	EXPECT_EQ("debug_disasm_buffer::debug_data_buffer::setup_methods: nonlinear PC on a bus of address shift -2\n", fatal_text([&] { nonlinear.set_source(tm.space()); }));
	// Cleared so that the next refusal can come only from the alignment.
	disasm.flags = 0;
	disasm.alignment = 4;
	data_buffer misaligned(disasm);
	EXPECT_EQ("debug_disasm_buffer::debug_data_buffer::setup_methods: instruction alignment 4 on a bus of address shift -2\n", fatal_text([&] { misaligned.set_source(tm.space()); }));
	disasm.alignment = 1;
	data_buffer plain(disasm);
	// This layout is accepted at set-up. The refusal comes later, when a reader narrower than the
	// 32-bit unit is called.
	plain.set_source(tm.space());
	EXPECT_EQ("debug_disasm_buffer::debug_data_buffer: r16 access on 32-bits granularity bus\n", fatal_text([&] { plain.r16(0); }));
}


// a processor whose disassembler reports length 0 for the byte 0 and 1 for
// every other byte
class zero_length_disassembler : public util::disasm_interface
{
public:
	u32 instruction_alignment() const override { return 1; }
	u32 disassemble(std::ostream &stream, u32 pc, data_buffer const &opcodes, data_buffer const &params) override
	{
		u8 const op = opcodes.r8(pc);
		stream << (op ? "op" : "zero");
		// The length shares the result with flag bits, so a zero byte still returns a nonzero
		// word.
		return (op ? 1 : 0) | SUPPORTED;
	}
};

class zero_length_cpu : public device_t, public device_memory_interface, public device_disasm_interface
{
public:
	zero_length_cpu(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	space_config_vector memory_space_config() const override { return { { AS_PROGRAM, &m_program } }; }
	void on_start() override { }

protected:
	std::unique_ptr<util::disasm_interface> make_disassembler() override { return std::make_unique<zero_length_disassembler>(); }

private:
	address_space_settings m_program;
};

} // anonymous namespace

// The type is defined at file scope between two anonymous namespaces, ahead of the constructor,
// which names ZERO_LENGTH_CPU.
DEFINE_DEVICE_TYPE(ZERO_LENGTH_CPU, zero_length_cpu, "zero_length_cpu", "Zero-length disassembly test processor")

namespace {

} // anonymous namespace

zero_length_cpu::zero_length_cpu(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	device_t(mconfig, ZERO_LENGTH_CPU, tag, owner, clock),
	device_memory_interface(mconfig, *this),
	device_disasm_interface(mconfig, *this),
	m_program("program", ENDIANNESS_LITTLE, 8, 16, 0, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "zero_length_cpu::program"))
{
}

namespace {

TEST(disasm_buffer_test, a_length_of_zero_counts_as_one)
{
	emu_options options;
	game_driver const driver{ ZERO_LENGTH_CPU, nullptr, "2026", "test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "zerolen" };
	auto config = std::make_unique<machine_config>(driver, options);
	auto machine = vorn_test::machine_builder(*config).construct();
	config->root_device().bind_machine(*machine);
	machine->memory().initialize_spaces();
	auto &cpu = static_cast<zero_length_cpu &>(config->root_device());
	cpu.space().write_8(0x11, 0x42);

	debug_disasm_buffer buffer(cpu);
	std::string text;
	u32 next = 0, size = 0, info = 0;
	buffer.disassemble(0x10, text, next, size, info);
	EXPECT_EQ("zero", text);
	EXPECT_EQ(1u, size);
	EXPECT_EQ(0x11u, next);
	// The mask strips the flags, leaving the corrected length.
	EXPECT_EQ(1u, buffer.disassemble_info(0x10) & util::disasm_interface::LENGTH_MASK);
	// so a walk over instructions moves on
	u32 pc = 0xfffe;
	// Four steps of one from 0xfffe give 0xffff, 0, 1 and 2, so next also has to wrap at 16 bits.
	for (int i = 0; i < 4; i++)
	{
		buffer.disassemble(pc, text, next, size, info);
		pc = next;
	}
	EXPECT_EQ(0x0002u, pc);
	EXPECT_EQ("00", buffer.data_to_string(0x10, 1, true));
	EXPECT_EQ("", buffer.data_to_string(0x10, 1, false));
	// The machine was built from *config and is destroyed before it.
	machine.reset();
	config.reset();
}

} // anonymous namespace
