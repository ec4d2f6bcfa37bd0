// Compressed CHD files: sequential 512-byte reads over 64 MiB of text-like
// data in 4 KiB hunks, every hunk Deflate, LZMA or Huffman compressed (MB/s
// of logical data), and opening a file whose coded map has 262,144 hunks
// (map entries per second).
//
// python_reference.py beside this file times Python's zlib and lzma
// modules decompressing hunks of the same data one by one, the figures the
// Deflate and LZMA rates are compared with.  It prints MB/s (10^6 bytes) of
// wall-clock time, best of three passes; bytes_per_second here is MiB/s of
// processor time, so compare 67.108864 / (the Time column in seconds).

#include "chd.h"

#include "utility/chd/compressed_chd_writer.h"
#include "utility/memory_stream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t HUNK = 4096;
constexpr std::size_t LOGICAL = 64 << 20;

// lines of words and numbers, every sector different, as python_reference.py
// makes them
bytes const &text_data()
{
	static bytes const data = []
	{
		bytes out;
		out.reserve(LOGICAL);
		char line[128];
		for (unsigned n = 0; out.size() < LOGICAL; ++n)
		{
			int const length = std::snprintf(line, sizeof(line), "%08u: record %u of the disk, field %u, value %u\n", n, n * 7 % 1000, n % 37, (n * 2654435761u) >> 20);
			out.insert(out.end(), line, line + length);
		}
		out.resize(LOGICAL);
		return out;
	}();
	return data;
}

// the file for one codec, every hunk through it, made once per run
std::shared_ptr<bytes> chd_for(int codec)
{
	static std::shared_ptr<bytes> files[3];
	if (!files[codec])
	{
		vorn_test::compressed_chd_spec spec;
		spec.hunkbytes = HUNK;
		spec.codecs = { chd_codec_tag('z', 'l', 'i', 'b'), chd_codec_tag('l', 'z', 'm', 'a'), chd_codec_tag('h', 'u', 'f', 'f'), 0 };
		spec.choose = [codec] (std::uint32_t) { return codec; };
		files[codec] = std::make_shared<bytes>(vorn_test::write_compressed_chd(text_data(), spec));
	}
	return files[codec];
}

void bm_load_bytes(benchmark::State &state)
{
	auto const file = chd_for(int(state.range(0)));
	chd_file chd;
	if (chd.open_on_stream(std::make_unique<vorn_test::memory_stream>(file), false))
	{
		state.SkipWithError("cannot open the file");
		return;
	}
	bytes sector(512);
	for (auto _ : state)
	{
		for (std::uint64_t offset = 0; offset < LOGICAL; offset += 512)
			if (chd.load_bytes(offset, sector.data(), 512))
			{
				state.SkipWithError("read failed");
				return;
			}
		benchmark::DoNotOptimize(sector.data());
	}
	state.SetBytesProcessed(std::int64_t(state.iterations()) * LOGICAL);
	state.SetLabel(state.range(0) == 0 ? "zlib" : state.range(0) == 1 ? "lzma" : "huff");
}
BENCHMARK(bm_load_bytes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// a coded map of 262,144 hunks: compressed hunks of varied lengths, stored
// hunks and references, in an order a disk of mixed contents gives
void bm_expand_map_262144(benchmark::State &state)
{
	constexpr std::uint32_t HUNKS = 262144;
	static std::shared_ptr<bytes> const file = []
	{
		std::mt19937 rng(42);
		std::vector<vorn_test::chd_map_entry> entries;
		std::uint64_t const firstoffs = 124;
		std::uint64_t offset = firstoffs;
		for (std::uint32_t n = 0; n < HUNKS; ++n)
		{
			unsigned const kind = rng() % 10;
			if ((kind < 6) || (n == 0))
			{
				std::uint32_t const length = 300 + rng() % 3500;
				entries.push_back({ std::uint8_t(kind % 3), length, offset, std::uint16_t(rng()) });
				offset += length;
			}
			else if (kind < 8)
			{
				entries.push_back({ 4, HUNK, offset, std::uint16_t(rng()) });
				offset += HUNK;
			}
			else
			{
				entries.push_back({ 5, 0, rng() % n, 0 });
			}
		}
		bytes out = vorn_test::compressed_chd_header({ chd_codec_tag('z', 'l', 'i', 'b'), chd_codec_tag('l', 'z', 'm', 'a'), chd_codec_tag('h', 'u', 'f', 'f'), 0 }, std::uint64_t(HUNKS) * HUNK, HUNK, 512);
		vorn_test::append_coded_map(out, entries, firstoffs);
		return std::make_shared<bytes>(std::move(out));
	}();

	for (auto _ : state)
	{
		chd_file chd;
		if (chd.open_on_stream(std::make_unique<vorn_test::memory_stream>(file), false))
		{
			state.SkipWithError("cannot open the file");
			return;
		}
		benchmark::DoNotOptimize(chd.hunk_count());
	}
	state.SetItemsProcessed(std::int64_t(state.iterations()) * HUNKS);
}
BENCHMARK(bm_expand_map_262144)->Unit(benchmark::kMillisecond);

} // anonymous namespace
