// Fuzzing harness for the debugger's expression language, run by hand.  Each
// input is parsed as an expression text and, when it parses, executed against
// a table over a RAM program space, a memory region and two functions.  Any
// text must either evaluate or raise an expression error with a code and a
// column: never stop the host, hang, or grow without bound.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option EXPRESSION_LIBFUZZER) it is a libFuzzer target; built without, it
// runs the files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "debugger/express.h"

#include "emu/memory/emumem_fixture.h"
#include "utility/fuzz/fuzz_runner.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

struct fixture
{
	fixture() :
		tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), [] (address_map &map) { map(0x0000, 0xffff).ram(); } } }),
		global(tm.machine()),
		table(tm.machine(), &global, &tm.device())
	{
		tm.start();
		memory_region *const region = tm.machine().memory().region_alloc(":rgn", 256, 1, ENDIANNESS_BIG);
		for (int i = 0; i < 256; i++)
			region->base()[i] = u8(i);
		global.add_value("x", integer_symbol_entry::READ_WRITE);
		global.add_value("ro", integer_symbol_entry::READ_ONLY);
		table.add_function("max", 2, 2, [] (int count, u64 const *params) { return std::max(params[0], params[1]); });
		table.add_function("sum", 0, 15, [] (int count, u64 const *params) { u64 s = 0; for (int i = 0; i < count; i++) s += params[i]; return s; });
	}

	memtest::test_machine tm;
	symbol_table global;
	symbol_table table;
};

void exercise(std::uint8_t const *data, std::size_t size)
{
	static fixture f;
	parsed_expression expression(&f.table);
	try
	{
		expression.parse(std::string_view(reinterpret_cast<char const *>(data), size));
		expression.execute();
	}
	catch (expression_error const &err)
	{
		if (err.code() < 1 || err.code() > 21 || err.offset() < 0 || std::size_t(err.offset()) > size)
		{
			std::fprintf(stderr, "error %d at column %d out of range\n", err.code(), err.offset());
			std::abort();
		}
	}
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
