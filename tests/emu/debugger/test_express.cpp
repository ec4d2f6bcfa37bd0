// The expression language and the symbol tables, over a small machine whose
// root device has a RAM program space, a region and a few symbols.

#include "debugger/express.h"

#include "emu/memory/emumem_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using memtest::test_machine;
using memtest::space_setup;
using vorn_test::fatal_text;

// Two chained symbol tables over one test device: table holds the symbols and falls back to
// global. Each test gets a fresh machine, with x and modified at 0.
class expression_test : public ::testing::Test
{
protected:
	// The tables take the machine from tm, which is why tm is declared, and so constructed, before
	// them.
	expression_test() :
		tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), [] (address_map &map) { map(0x0000, 0x7fff).ram(); map(0x8000, 0x8000).r(VORN_FUNC(memtest::test_mem_device::hook_read)); } },
		     { AS_IO, address_space_settings("io", ENDIANNESS_LITTLE, 8, 8, 0), nullptr } }),
		global(tm.machine()),
		table(tm.machine(), &global, &tm.device())
	{
		tm.device().on_read = [] (offs_t) { return u8(0); };
		tm.start();
		// The entry works through a pointer to the member x, so tests can set it directly and see
		// what an expression wrote.
		table.add_value("x", integer_symbol_entry::READ_WRITE, &x);
		table.add_value("ro", integer_symbol_entry::READ_ONLY);
		// The unequal weights expose swapped arguments: f(1, 2) is 0x12 and f(2, 1) would be 0x21.
		table.add_function("f", 2, 2, [] (int count, u64 const *params) { return params[0] * 16 + params[1]; });
		// A minimum of 0 lets the name stand alone without parentheses.
		table.add_function("sum", 0, 15, [] (int count, u64 const *params) { u64 s = 0; for (int i = 0; i < count; i++) s += params[i]; return s; });
		// Registered on global only, while expressions run against table, so a notification has to
		// reach the parent to be counted.
		global.set_memory_modified_func([this] () { ++modified; });
	}

	// Turns an expression error into a test failure. The all-ones return value is also a valid
	// result, so the recorded failure is what tells them apart.
	u64 eval(std::string const &text)
	{
		try
		{
			parsed_expression expr(table, text);
			return expr.execute();
		}
		catch (expression_error const &err)
		{
			ADD_FAILURE() << text << ": error " << err.code() << " at " << err.offset();
			return ~u64(0);
		}
	}

	// the error of parsing and executing, as (code, column)
	std::pair<int, int> error(std::string const &text)
	{
		try
		{
			parsed_expression expr(table, text);
			expr.execute();
		}
		catch (expression_error const &err)
		{
			return { err.code(), err.offset() };
		}
		// Code 0 with column -1 means that both parsing and execution succeeded.
		return { 0, -1 };
	}

	test_machine tm;
	symbol_table global;
	symbol_table table;
	u64 x = 0;
	int modified = 0;
};

TEST_F(expression_test, numbers_and_operators_evaluate_in_unsigned_64_bits)
{
	// Bare digits are hexadecimal, and "0b12" is too, since 2 is no binary digit. Shift counts
	// keep their low six bits: hexadecimal 65 is 101, which shifts by 37. The word "and" yields a
	// logical 1 but binds tighter than "|", so "1 and 2 | 4" is 1 | 4 = 5, while "&&" binds looser
	// and gives 1. A character constant longer than eight characters keeps the last eight.
	struct { char const *text; u64 value; } const cases[] =
	{
		{ "10", 16 }, { "#10", 10 }, { "$ff", 255 }, { "0x1F", 31 }, { "0o17", 15 }, { "0b101", 5 }, { "0b12", 0xb12 },
		{ "#", 0 }, { "$", 0 }, { "0x", 0 },
		{ "-1", ~u64(0) }, { "1 - 2 < 5", 0 }, { "1 << #65", 2 }, { "1 << 41", 2 }, { "1 << 65", u64(1) << 37 }, { "1 and 2 | 4", 5 }, { "1 && 2 | 4", 1 },
		{ "~!0", 0xfffffffffffffffeULL }, { "'AB'", 0x4142 }, { "'abcdefghij'", 0x636465666768696aULL }, { "'it''s'", 0x6974277300ULL >> 8 },
		{ "- -1", 1 }, { "!!5", 1 }, { "2 + 3 * 4", 14 }, { "(2 + 3) * 4", 20 }, { "100 / 7", 0x100 / 7 }, { "100 % 7", 0x100 % 7 },
		{ "ffffffffffffffffff", ~u64(0) }, { "5 PLUS 3 TIMES 2", 11 }, { "8 rshift 1", 4 }, { "1 ne 2 or 0", 1 },
		{ "f(1, 2)", 0x12 }, { "sum", 0 }, { "sum(1,2,3) + 1", 7 }, { "f(sum(1), 2)", 0x12 }, { "1, 2", 2 },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.value, eval(c.text)) << c.text;
}

TEST_F(expression_test, errors_carry_their_code_and_column)
{
	// Division errors point at the divisor, and parenthesis errors at the unmatched parenthesis.
	// Parameter count errors point just past the function's name. In "b!=3" the "b!" is taken as a
	// memory reference, so the text is not a comparison of 0xb with 3.
	struct { char const *text; int code; int column; } const cases[] =
	{
		{ "#1a", 5, 0 }, { "zz", 4, 0 }, { "1 2", 3, 0 }, { "7 / 0", 10, 4 }, { "x %= 0", 10, 5 }, { "(1", 9, 0 }, { "1)", 9, 1 },
		{ "@1", 6, 0 }, { "", 8, 0 }, { "\"abc", 15, 0 }, { "1 + 'ab", 15, 4 }, { "\"s\"", 2, 0 }, { "3 = 4", 1, 0 },
		{ "ro = 1", 1, 0 }, { "++3", 3, 0 }, { "x++ + 1", 3, 0 }, { "sum(1), 2", 3, 0 }, { "f(1), 2", 13, 1 }, { "zz.b@0", 4, 0 }, { "b!=3", 8, 0 },
		{ "f(1)", 13, 1 }, { "f", 13, 1 }, { "f(1,2,3)", 14, 1 }, { "sum(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16)", 12, 3 },
	};
	for (auto const &c : cases)
		EXPECT_EQ(std::make_pair(c.code, c.column), error(c.text)) << c.text;

	// For a wrong parameter count the error also carries the limit that was broken, here the
	// maximum of 2, and code_string puts it in the message.
	try { parsed_expression(table, "f(1,2,3)").execute(); } catch (expression_error const &err) { EXPECT_EQ(2, err.number()); }
	EXPECT_EQ("too few parameters (at least 2 required)", expression_error(13, 0, 2).code_string());
	EXPECT_EQ("too many parameters (no more than 3 accepted)", expression_error(14, 0, 3).code_string());
	// 22 is one past the last known code and 0 one before the first; both must get the fallback
	// text.
	EXPECT_EQ("unknown error", expression_error(22, 0).code_string());
	EXPECT_EQ("unknown error", expression_error(0, 0).code_string());
	EXPECT_EQ("missing memory name", expression_error(21, 0).code_string());
}

TEST_F(expression_test, an_empty_text_is_empty_and_cannot_execute)
{
	parsed_expression expr(table, "   \t");
	EXPECT_TRUE(expr.is_empty());
	// Parsing blanks raises nothing; the error comes from execute.
	EXPECT_EQ(8, error(" ").first);
}

TEST_F(expression_test, assignments_and_increments_write_their_targets)
{
	EXPECT_EQ(5u, eval("x = 5"));
	EXPECT_EQ(5u, x);
	EXPECT_EQ(6u, eval("++x"));
	// The old value is the result, and the new one is visible only afterwards.
	EXPECT_EQ(6u, eval("x++"));
	EXPECT_EQ(7u, x);
	EXPECT_EQ(0x70u, eval("x <<= 4"));
	// The parentheses make the increment an operand: 0x70 is fetched, x becomes 0x71, and 0x70 + 1
	// is the result.
	EXPECT_EQ(0x71u, eval("(x++) + 1"));
	// No memory reference starts with "x!", so this is an ordinary comparison, 0x71 against 3.
	EXPECT_EQ(1u, eval("x!=3"));
	// writes before a failure stay done
	EXPECT_EQ(10, error("x = 1, 1/0").first);
	EXPECT_EQ(1u, x);
	// a post-increment followed by a sign: the sign is unary, the leftover a syntax error
	EXPECT_EQ(3, error("x++ + 1").first);
	// The syntax error surfaces only after the increment has run, so x has gone from 1 to 2.
	EXPECT_EQ(2u, x);
}

TEST_F(expression_test, an_expression_executes_again_after_a_failure_and_sees_symbol_changes)
{
	parsed_expression expr(table, "100 / x");
	x = 0;
	// The lambda returns 0 when nothing is thrown, so a missing error fails the comparison. The
	// failed run must leave nothing behind that upsets the next one.
	EXPECT_EQ(10, [&] { try { expr.execute(); } catch (expression_error const &err) { return err.code(); } return 0; }());
	x = 0x10;
	// The same parsed expression reads x anew at each execution: 0x100 / 0x10 is 0x10.
	EXPECT_EQ(0x10u, expr.execute());
	EXPECT_EQ("100 / x", expr.original_string());
}

TEST_F(expression_test, deep_nesting_parses_without_recursion)
{
	// A parser that called itself for each parenthesis could exhaust the stack at this depth.
	std::string text(100000, '(');
	text += "1";
	text += std::string(100000, ')');
	EXPECT_EQ(1u, eval(text));
	std::string prefixes(100000, '~');
	// An even number of complements cancels out, leaving 0x2a.
	EXPECT_EQ(0x2au, eval(prefixes + "2a"));
	// commas under many open parentheses take linear time
	std::string commas(50000, '(');
	for (int i = 0; i < 50000; i++)
		commas += ",1";
	// None of the parentheses is closed, so after all the commas the result is still the
	// unbalanced parenthesis error.
	EXPECT_EQ(9, error(commas).first);
	commas = std::string(50000, '(') + "2";
	for (int i = 0; i < 50000; i++)
		commas += ",1)";
	// Each level closes after its own ",1", and a comma yields its right side, so the 2 in the
	// middle is lost.
	EXPECT_EQ(1u, eval(commas));
}

TEST_F(expression_test, memory_references_read_and_write_the_program_space)
{
	EXPECT_EQ(0xffu, eval("b@100 = ff"));
	EXPECT_EQ(0xffu, tm.space().read_8(0x100));
	EXPECT_EQ(1, modified);
	EXPECT_EQ(0xffu, eval("b!100"));
	// The expression's value is the full 64-bit sum, 0xff + 1, while the byte in memory keeps only
	// its low eight bits and becomes 0.
	EXPECT_EQ(0x100u, eval("++b@100"));
	EXPECT_EQ(0u, tm.space().read_8(0x100));
	tm.space().write_8(0x200, 0x41);
	EXPECT_EQ(0 - u64(0x41), eval("-b@200"));
	eval("d@300 = 12345678");
	// The space is little-endian: 78 56 34 12 lie at 0x300 to 0x303, so the word at 0x300 is
	// 0x5678 and the last byte is 0x12.
	EXPECT_EQ(0x5678u, eval("w@300"));
	EXPECT_EQ(0x12u, eval("program.b@303"));
	// A device tag may come before the space name, and "." stands for the device the table belongs
	// to.
	EXPECT_EQ(0x12u, eval(".:program.b@303"));
	EXPECT_EQ(0x12345678u, eval("q@300") & 0xffffffffu);
	EXPECT_EQ(0x56u, eval("lpb@301"));
	EXPECT_EQ(0x56u, eval("ppb@301"));
	// the device has no data space: the reference is dropped, "db" is the
	// number 0xdb and the "@" left over starts no token
	EXPECT_EQ(std::make_pair(6, 2), error("db@0"));
	EXPECT_EQ(0u, eval("ib@0 = 0"));
}

TEST_F(expression_test, direct_writes_notify_per_byte_and_logical_writes_once)
{
	modified = 0;
	eval("rd@c00 = 11223344");
	// A direct write of four bytes counts four times, where the same size through the space
	// further down counts once.
	EXPECT_EQ(4, modified);
	EXPECT_EQ(0x44u, tm.space().read_8(0xc00));
	EXPECT_EQ(0x11223344u, eval("rd@c00"));
	modified = 0;
	eval("d@c00 = 0");
	EXPECT_EQ(1, modified);
	// a direct read where no plain memory lies is 0
	EXPECT_EQ(0u, eval("rb@9000"));
}

TEST_F(expression_test, regions_read_in_their_byte_order)
{
	memory_region *little = tm.machine().memory().region_alloc(":little", 4, 1, ENDIANNESS_LITTLE);
	memory_region *big = tm.machine().memory().region_alloc(":big", 4, 1, ENDIANNESS_BIG);
	little->base()[0] = 0x12; little->base()[1] = 0x34;
	big->base()[0] = 0x12; big->base()[1] = 0x34;
	EXPECT_EQ(0x3412u, eval("little.mw@0"));
	EXPECT_EQ(0x1234u, eval("big.mw@0"));
	// bytes past the end read 0xff
	EXPECT_EQ(0x0000ffffu, eval("big.md@2"));
	// Offsets 2 and 3 hold zero and the two bytes beyond the region read 0xff. Those fill the high
	// half in little-endian order and the low half in big-endian order.
	EXPECT_EQ(0xffff0000u, eval("little.md@2"));
	modified = 0;
	eval("little.md@2 = aabbccdd");
	// Only dd and cc fall inside the four-byte region. The other two bytes are dropped without a
	// notification.
	EXPECT_EQ(2, modified);
	EXPECT_EQ(0xdd, little->base()[2]);
	EXPECT_EQ(0xcc, little->base()[3]);
	// a region reference needs a name that exists
	EXPECT_EQ(4, error("mb@0").first);
	EXPECT_EQ(4, error("nosuch.mb@0").first);
}

TEST_F(expression_test, resolve_space_finds_devices_and_named_spaces)
{
	EXPECT_EQ(0, table.resolve_space(nullptr, 2).code);
	EXPECT_EQ(2, table.resolve_space(nullptr, 2).spacenum);
	// The device exists but has no space of this number. That is code 19, kept apart from code 20
	// for a device that cannot be found.
	EXPECT_EQ(19, table.resolve_space(nullptr, 1).code);
	EXPECT_EQ(2, table.resolve_space("io", 0).spacenum);
	EXPECT_EQ(19, table.resolve_space("nosuch", 0).code);
	EXPECT_EQ(20, table.resolve_space("a^b", 0).code);
	EXPECT_EQ(20, table.resolve_space("nodev:io", 0).code);
	// This table was made without a device, so there is nothing to take a default space from.
	EXPECT_EQ(20, global.resolve_space(nullptr, 0).code);
}

TEST_F(expression_test, symbols_are_found_through_the_parent_and_replaced_by_name)
{
	u64 shared = 3;
	global.add_value("shared", integer_symbol_entry::READ_WRITE, &shared);
	EXPECT_EQ(3u, table.value("shared"));
	shared = 9;
	EXPECT_EQ(9u, table.value("shared"));
	// Adding the name to the child hides the parent's entry without changing it.
	table.add_pointer("shared", 42);
	EXPECT_EQ(42u, table.value("shared"));
	EXPECT_EQ(9u, global.value("shared"));
	// An unknown name reads as 0, and writing to one does nothing.
	EXPECT_EQ(0u, table.value("none"));
	table.set_value("none", 1);

	integer_symbol_entry &own = table.add_value("own", integer_symbol_entry::READ_WRITE);
	own.set_value(77);
	EXPECT_EQ(77u, own.value());
	// Adding the name again replaces the entry, so the reference own is not used from here on.
	table.add_integer("own", [] () { return u64(5); });
	EXPECT_EQ(5u, table.value("own"));
	EXPECT_EQ(1u, table.entries().count("own"));

	EXPECT_EQ("Symbol 'x' is read-only", fatal_text([&] { table.add_value("x", integer_symbol_entry::READ_ONLY).set_value(1); }));
	symbol_entry &f = *table.find("f");
	EXPECT_EQ("Symbol 'f' is a function and cannot be used in this context", fatal_text([&] { f.value(); }));
	EXPECT_EQ("Symbol 'f' is a function and cannot be written", fatal_text([&] { f.set_value(1); }));
	auto &func = static_cast<function_symbol_entry &>(f);
	u64 const params[3] = { 1, 2, 3 };
	// The count is signed, and a negative one is refused as too few before the function runs.
	EXPECT_EQ("Function 'f' requires at least 2 parameters", fatal_text([&] { func.execute(-1, params); }));
	EXPECT_EQ("Function 'f' accepts no more than 2 parameters", fatal_text([&] { func.execute(3, params); }));
	EXPECT_EQ(0x12u, func.execute(2, params));
	// upper-case names cannot be reached from an expression
	table.add_pointer("Up", 1);
	// Expression text is folded to lower case, as "5 PLUS 3" shows, but the table keeps names as
	// given, so the lookup is for "up".
	EXPECT_EQ(4, error("Up").first);
}

TEST_F(expression_test, side_effects_are_suppressed_for_at_references_only)
{
	std::vector<bool> seen;
	// Replaces the fixture's hook to record, at the moment of each read, whether side effects are
	// off.
	tm.device().on_read = [&] (offs_t) { seen.push_back(tm.machine().side_effects_disabled()); return u8(0x5a); };
	EXPECT_EQ(0x5au, eval("b@8000"));
	EXPECT_EQ(0x5au, eval("b!8000"));
	ASSERT_EQ(2u, seen.size());
	EXPECT_TRUE(seen[0]);
	EXPECT_FALSE(seen[1]);
	// The suppression covers only the access itself and has to be undone afterwards.
	EXPECT_FALSE(tm.machine().side_effects_disabled());
}

// a processor whose logical addresses from 0xe000 up have no physical address
class mmu_cpu : public device_t, public device_memory_interface
{
public:
	mmu_cpu(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	space_config_vector memory_space_config() const override { return { { AS_PROGRAM, &m_program } }; }
	// Logs every request and refuses from 0xe000 up. Neither address nor target is changed, so
	// lower addresses map to themselves.
	bool memory_translate(int spacenum, int intention, offs_t &address, address_space *&target) override
	{
		intentions.push_back(intention);
		return address < 0xe000;
	}
	void on_start() override { }

	std::vector<int> intentions;

private:
	address_space_settings m_program;
};

} // anonymous namespace

// Has to come before the constructor, which passes EXPR_MMU_CPU to device_t.
DEFINE_DEVICE_TYPE(EXPR_MMU_CPU, mmu_cpu, "expr_mmu_cpu", "Expression translation test processor")

mmu_cpu::mmu_cpu(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	device_t(mconfig, EXPR_MMU_CPU, tag, owner, clock),
	device_memory_interface(mconfig, *this),
	m_program("program", ENDIANNESS_LITTLE, 8, 16, 0, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "expr_mmu_cpu::program"))
{
}

namespace {

TEST(expression_translation_test, untranslated_addresses_read_all_ones_and_write_nothing)
{
	emu_options options;
	game_driver const driver{ EXPR_MMU_CPU, nullptr, "2026", "test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "exprmmu" };
	auto config = std::make_unique<machine_config>(driver, options);
	auto machine = vorn_test::machine_builder(*config).construct();
	config->root_device().bind_machine(*machine);
	machine->memory().initialize_spaces();
	auto &cpu = static_cast<mmu_cpu &>(config->root_device());
	{
		// The inner block ends the table's life before the machine and the device it refers to are
		// destroyed.
		symbol_table table(*machine, nullptr, &cpu);
		int modified = 0;
		table.set_memory_modified_func([&] () { ++modified; });
		auto eval = [&] (char const *text) { return parsed_expression(table, text).execute(); };

		EXPECT_EQ(0xffu, eval("b@e000"));
		EXPECT_EQ(0xffffffffu, eval("d@f000"));
		EXPECT_EQ(~u64(0), eval("q@f000"));
		// A read asks for translation with intention 8 and a write with 9; back() is the latest
		// request.
		EXPECT_EQ(8, cpu.intentions.back());
		eval("b@e000 = 12");
		EXPECT_EQ(9, cpu.intentions.back());
		EXPECT_EQ(0, modified);
		// Read straight from the space, past the translation, to show that the refused write left
		// the byte alone.
		EXPECT_EQ(0u, cpu.space().read_8(0xe000));
		// physical references are not translated
		eval("ppb@e000 = 12");
		// The physical write reaches memory and is the first to be counted.
		EXPECT_EQ(1, modified);
		EXPECT_EQ(0x12u, eval("ppb@e000"));
		// a 3-byte read is all ones without any access
		EXPECT_EQ(0xffffffu, table.memory_value(nullptr, EXPSPACE_PROGRAM_PHYSICAL, 0, 3, false));
	}
	// The expectations are done and the table is gone; the machine goes first, then the
	// configuration it was built from.
	machine.reset();
	config.reset();
}

} // anonymous namespace
