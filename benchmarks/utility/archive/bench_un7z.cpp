// 7-Zip archives made by 7zz: extracting a 48 MiB text file packed solid
// with LZMA2 (7zz's default) and with PPMd, each iteration from a freshly
// opened archive so that the block is decoded every time; beside them, the
// same archives tested by "7zz t -mmt=1" (one thread) for comparison on the
// same machine.

#include "un7z.h"

#include "utility/archive/archive_bench_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using archive_bench::folder;
using archive_bench::run;

// 48 MiB of text: words of varied length in lines, compressible about as
// well as prose
bool make_archives()
{
	static bool const made = []
	{
		static char const *const words[] = {
			"the", "system", "reads", "a", "disk", "image", "from", "archive", "NABU", "boot",
			"ROM", "of", "and", "segment", "network", "adapter", "with", "cycle", "CP/M", "sector",
			"floppy", "controller", "keyboard", "video", "processor", "sound", "chip", "when", "it", "runs" };
		std::string text;
		text.reserve(48 << 20);
		std::uint32_t seed = 1;
		unsigned column = 0;
		while (text.size() < (48U << 20))
		{
			seed = seed * 1103515245 + 12345;
			std::string const word = words[(seed >> 16) % 30];
			text += word;
			column += word.size() + 1;
			if (column > 70)
			{
				text += ".\n";
				column = 0;
			}
			else
			{
				text += ' ';
			}
		}
		text.resize(48 << 20);
		folder().write("text.txt", text);
		run("7zz a -t7z -bd lzma2.7z text.txt >/dev/null");
		run("7zz a -t7z -bd -m0=PPMd ppmd.7z text.txt >/dev/null");
		return true;
	}();
	return made;
}

void extract_every_entry(benchmark::State &state, char const *name)
{
	if (!make_archives())
		return;
	std::string const path = folder().file(name);
	std::vector<char> buffer;
	std::size_t total = 0;
	for (auto _ : state)
	{
		// a fresh reader every time: the cache would otherwise keep the
		// decoded block
		util::clear_zip_cache();
		util::archive_file::ptr archive;
		if (util::open_7z_path(path, archive))
		{
			state.SkipWithError("cannot open the archive");
			return;
		}
		for (int r = archive->rewind_entries(); r >= 0; r = archive->next_entry())
		{
			if (archive->entry_is_directory())
				continue;
			buffer.resize(std::size_t(archive->entry_length()));
			if (archive->extract_entry(buffer.data(), buffer.size()))
			{
				state.SkipWithError("extraction failed");
				return;
			}
			total += buffer.size();
		}
	}
	state.SetBytesProcessed(total);
}

void bm_extract_lzma2_48mib(benchmark::State &state) { extract_every_entry(state, "lzma2.7z"); }
void bm_extract_ppmd_48mib(benchmark::State &state) { extract_every_entry(state, "ppmd.7z"); }
BENCHMARK(bm_extract_lzma2_48mib)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bm_extract_ppmd_48mib)->Unit(benchmark::kMillisecond)->UseRealTime();

// the reference: 7zz testing the same archive on one thread
void tool_test(benchmark::State &state, char const *name)
{
	if (!make_archives())
		return;
	std::string const command = std::string("7zz t -mmt=1 ") + name + " >/dev/null";
	for (auto _ : state)
		run(command);
	state.SetBytesProcessed(state.iterations() * std::int64_t(48 << 20));
}

void bm_7zz_test_lzma2_48mib(benchmark::State &state) { tool_test(state, "lzma2.7z"); }
void bm_7zz_test_ppmd_48mib(benchmark::State &state) { tool_test(state, "ppmd.7z"); }
BENCHMARK(bm_7zz_test_lzma2_48mib)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bm_7zz_test_ppmd_48mib)->Unit(benchmark::kMillisecond)->UseRealTime();

} // anonymous namespace
