// ZIP archives made by the zip tool: inflating a 16 MiB entry, and lookups
// by CRC and name in a cached archive of 500 entries, which read no byte of
// the file.

#include "unzip.h"

#include "hashing.h"

#include "utility/archive/archive_bench_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using archive_bench::folder;
using archive_bench::run;

void bm_inflate_16mib(benchmark::State &state)
{
	static bool const made = []
	{
		// text-like data that deflates about as well as ROM images do
		std::string data(16 << 20, '\0');
		std::uint32_t seed = 1;
		for (char &ch : data)
		{
			seed = seed * 1103515245 + 12345;
			ch = char('a' + ((seed >> 16) % 16));
		}
		folder().write("big.bin", data);
		run("zip -q -6 big.zip big.bin");
		return true;
	}();
	benchmark::DoNotOptimize(made);

	util::archive_file::ptr archive;
	if (util::open_zip_path(folder().file("big.zip"), archive) || (archive->find_by_name("big.bin", false) < 0))
	{
		state.SkipWithError("cannot open the archive");
		return;
	}
	std::vector<char> buffer(std::size_t(archive->entry_length()));
	for (auto _ : state)
		if (archive->extract_entry(buffer.data(), buffer.size()))
			state.SkipWithError("extraction failed");
	state.SetBytesProcessed(state.iterations() * buffer.size());
}
BENCHMARK(bm_inflate_16mib)->Unit(benchmark::kMillisecond);

void bm_find_by_crc_and_name_500(benchmark::State &state)
{
	static std::uint32_t const last_crc = []
	{
		std::uint32_t crc = 0;
		for (int i = 0; i < 500; ++i)
		{
			std::string const name = "set/file" + std::to_string(i) + ".bin";
			std::string const contents = "contents of " + name;
			folder().write(name, contents);
			crc = crc32_creator::simple(contents.data(), std::uint32_t(contents.size())).value;
		}
		run("zip -q -r many.zip set");
		return crc;
	}();

	// opened once and closed, so that every open below comes from the cache
	util::archive_file::ptr archive;
	util::open_zip_path(folder().file("many.zip"), archive);
	archive.reset();

	std::string const path = folder().file("many.zip");
	for (auto _ : state)
	{
		util::open_zip_path(path, archive);
		benchmark::DoNotOptimize(archive->find_by_crc_and_name(last_crc, "file499.bin", true));
		archive.reset();
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(bm_find_by_crc_and_name_500);

} // anonymous namespace
