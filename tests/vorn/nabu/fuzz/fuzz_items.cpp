// Fuzzing harness for the data items of the debugger's fill and find
// commands, run by hand: each input is split at its commas into parameters
// and read as items for the Z80's program space, with and without
// wildcards; it must give at most 256 items of 1, 2, 4 or 8 bytes or a
// refusal, never stop the host.

#include "debugger_fuzz_machine.h"

#include "device/dimemory.h"
#include "memory/emumem.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void exercise(std::uint8_t const *data, std::size_t size)
{
	static vorn_fuzz::debugger_machine m;
	std::string_view text(reinterpret_cast<char const *>(data), size);
	debugger_commands::parameter_list params;
	while (true)
	{
		size_t const comma = text.find(',');
		params.push_back(text.substr(0, comma));
		if (comma == std::string_view::npos)
			break;
		text.remove_prefix(comma + 1);
	}

	address_space &space = m.machine->root_device().subdevice("maincpu")->memory_interface()->space(AS_PROGRAM);
	for (bool wildcards : { false, true })
	{
		std::vector<debugger_commands::data_item> items;
		if (m.machine->debugger().commands().parse_items(space, params, 0, wildcards, items))
		{
			if (items.size() > debugger_commands::MAX_DATA_ITEMS)
				std::abort();
			for (auto const &item : items)
				if (((item.size != 1) && (item.size != 2) && (item.size != 4) && (item.size != 8)) || (item.wildcard && !wildcards))
					std::abort();
		}
	}
	m.console().get_console_textbuf()->clear();
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
