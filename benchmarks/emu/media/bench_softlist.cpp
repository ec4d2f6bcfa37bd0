// Reading a software list of about 5 MB from memory: items with their
// texts, information, shared features and parts whose data areas hold
// several ROM files with hashes.  The figure is bytes read per second.

#include "media/softlist.h"

#include "corefile.h"

#include <benchmark/benchmark.h>

#include <list>
#include <sstream>
#include <string>

namespace {

// Builds one large XML software list in memory and times the reader turning it into a list of
// items. The text is made on the first call of list_text and kept until the program ends, so
// building it stays outside the measured loop. Each iteration opens the text afresh and fills new
// containers, and a failed open or a reported error ends the benchmark.
std::string const &list_text()
{
	static std::string const text = []
	{
		std::string t = "<?xml version=\"1.0\"?>\n<!DOCTYPE softwarelist SYSTEM \"softwarelist.dtd\">\n<softwarelist name=\"bench\" description=\"Benchmark list\">\n";
		// The size is tested before an item is added, so the text ends a little past 5 MiB and
		// only whole items are written.
		for (int i = 0; t.size() < (5u << 20); ++i)
		{
			std::string const n = std::to_string(i);
			t += "\t<software name=\"item" + n + "\"" + ((i % 4) ? " cloneof=\"item0\"" : "") + ">\n"
					"\t\t<description>Some program number " + n + " (Disk edition)</description>\n"
					"\t\t<year>1984</year>\n"
					"\t\t<publisher>Some Publisher &amp; Sons</publisher>\n"
					"\t\t<info name=\"serial\" value=\"SP-" + n + "\"/>\n"
					"\t\t<sharedfeat name=\"compatibility\" value=\"NTSC,PAL\"/>\n"
					"\t\t<part name=\"flop1\" interface=\"floppy_5_25\">\n"
					"\t\t\t<feature name=\"part_id\" value=\"Side A\"/>\n"
					"\t\t\t<dataarea name=\"flop\" size=\"0x40000\">\n";
			// The four files lie end to end: offsets 0x00000, 0x10000, 0x20000 and 0x30000, each
			// 0x10000 long, fill the data area's 0x40000 bytes exactly.
			for (int r = 0; r < 4; ++r)
				t += "\t\t\t\t<rom name=\"item" + n + "_" + std::to_string(r) + ".dsk\" size=\"0x10000\" crc=\"0123abcd\" sha1=\"0123456789abcdef0123456789abcdef01234567\" offset=\"0x" + std::to_string(r) + "0000\"/>\n";
			t += "\t\t\t</dataarea>\n\t\t</part>\n\t</software>\n";
		}
		t += "</softwarelist>\n";
		return t;
	}();
	return text;
}

void BM_ReadList(benchmark::State &state)
{
	std::string const &text = list_text();
	std::size_t items = 0;
	for (auto _ : state)
	{
		util::core_file::ptr file;
		if (util::core_file::open_memory(text.data(), text.size(), OPEN_FLAG_FOR_READ, file))
		{
			state.SkipWithError("cannot open the memory file");
			return;
		}
		std::string name, description;
		std::list<software_item> list;
		std::ostringstream errors;
		software_list_xml_reader reader(*file, "bench.xml", name, description, list, errors);
		// The reader has done its work in its constructor, so the error text can be tested at
		// once.
		if (!errors.str().empty())
		{
			state.SkipWithError(errors.str().c_str());
			return;
		}
		items = list.size();
		benchmark::DoNotOptimize(list);
	}
	state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
	state.counters["items"] = double(items);
}
BENCHMARK(BM_ReadList)->Unit(benchmark::kMillisecond);

} // anonymous namespace
