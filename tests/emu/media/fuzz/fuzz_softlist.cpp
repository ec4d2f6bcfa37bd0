// Fuzzing harness for software list files, run by hand.  Each input is the
// text of a list, read from a memory stream; the records it yields are then
// walked (items, parts, features and ROM entries) and every part's
// identifier is split.  Malformed files must end in messages, never a
// crash, a hang or unbounded allocation.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or with -n COUNT that many pseudo-random changes of each
// seed file named.  Seed lists are in seeds/, and softlist.dict holds the
// words of the format for libFuzzer's -dict option.

#include "utility/fuzz/fuzz_runner.h"

#include "media/softlist.h"

#include "corefile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <sstream>
#include <string>

namespace {

void exercise(std::uint8_t const *data, std::size_t size)
{
	util::core_file::ptr file;
	if (util::core_file::open_memory(data, size, OPEN_FLAG_FOR_READ, file))
		return;

	std::string listname;
	std::string description;
	std::list<software_item> items;
	std::ostringstream errors;
	software_list_xml_reader reader(*file, "fuzz.xml", listname, description, items, errors);

	std::size_t sum = listname.size() + description.size();
	for (software_item const &item : items)
	{
		sum += item.short_name().size() + item.long_name().size() + item.parent_name().size();
		for (auto const &info : item.info())
			sum += info.first.size() + info.second.size();
		for (software_part_info const &part : item.parts())
		{
			for (auto const &feature : part.features())
				sum += feature.second.size();
			for (rom_entry const &entry : part.rom_entries())
				sum += entry.name().size() + entry.hashdata().size() + entry.offset() + entry.length() + entry.flags();
			std::string list, name, partname;
			parse_software_identifier(item.short_name() + ":" + part.name(), &list, &name, &partname);
			(void)item.find_part(part.name(), part.interface_name().c_str());
		}
	}
	if (std::getenv("SOFTLIST_FUZZ_VERBOSE"))
		std::printf("%zu items, %zu\n%s", items.size(), sum, errors.str().c_str());
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
