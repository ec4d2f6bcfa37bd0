// The debugger's foundations over a started NABU PC with the homebrew boot
// ROM: expressions read and write the Z80's memory through a symbol table
// bound to it, and a disassembly buffer over the Z80 turns its first
// instructions into text.

#include "nabupc_machine.h"

#include "debugger/debugbuf.h"
#include "debugger/express.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

#if defined(VORN_NABUPC_BOOT_ROM)

class nabupc_debugger_test : public nabupc_test::nabupc_machine
{
protected:
	void SetUp() override { boot(nabupc_test::homebrew_rom()); }

	u64 eval(symbol_table &table, char const *text)
	{
		parsed_expression expr(table, text);
		return expr.execute();
	}
};

TEST_F(nabupc_debugger_test, expressions_read_and_write_the_z80_memory)
{
	symbol_table table(*machine, nullptr, &cpu());
	int modified = 0;
	table.set_memory_modified_func([&] () { ++modified; });

	EXPECT_EQ(0xf3u, eval(table, "b@0"));
	EXPECT_EQ(0xbff0u, eval(table, "w@2"));
	EXPECT_EQ(0xffu, eval(table, "b@c000"));
	EXPECT_EQ(0xbff0u, eval(table, "maincpu.w@2"));

	eval(table, "rd@c000 = 0");
	EXPECT_EQ(4, modified);
	EXPECT_EQ(0u, eval(table, "d@c000"));
	modified = 0;
	eval(table, "b@c000 = 5a");
	EXPECT_EQ(1, modified);
	EXPECT_EQ(0x5au, ram(0xc000));
	// the ROM is patched by a direct write only
	eval(table, "b@0 = 0");
	EXPECT_EQ(0xf3u, eval(table, "b@0"));
	eval(table, "rb@0 = 0");
	EXPECT_EQ(0u, eval(table, "b@0"));
}

TEST_F(nabupc_debugger_test, the_disassembly_buffer_formats_z80_instructions)
{
	debug_disasm_buffer buffer(cpu());
	std::string text;
	u32 next = 0, size = 0, info = 0;
	buffer.disassemble(0x0001, text, next, size, info);
	EXPECT_EQ("ld   sp,$BFF0", text);
	EXPECT_EQ(3u, size);
	EXPECT_EQ(0x0004u, next);
	EXPECT_EQ(info, buffer.disassemble_info(0x0001));
	EXPECT_EQ("31 F0 BF", buffer.data_to_string(0x0001, 3, true));
	EXPECT_EQ("", buffer.data_to_string(0x0001, 3, false));
	std::vector<u8> bytes{ 9 };
	buffer.data_get(0x0001, 3, true, bytes);
	EXPECT_EQ((std::vector<u8>{ 0x31, 0xf0, 0xbf }), bytes);
	buffer.data_get(0x0001, 3, false, bytes);
	EXPECT_TRUE(bytes.empty());
	EXPECT_EQ(0x0002u, buffer.next_pc(0xffff, 3));
	EXPECT_EQ("1A2B", buffer.pc_to_string(0x1a2b));
	EXPECT_EQ("0000", buffer.pc_to_string(0));
}

#endif

} // anonymous namespace
