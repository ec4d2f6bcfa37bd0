// Checksums over 64 MiB: the CRC-32 and SHA-1 that ROM verification computes
// for every file it loads.

#include "hashing.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Times three checksum routines over one shared pseudo-random block. The first benchmark to run
// builds the block through data() before its timed loop starts, and later ones reuse it, so
// generating the data never counts towards a result. Each reports its throughput in bytes.
constexpr std::size_t DATA_SIZE = 64 << 20;

std::vector<std::uint8_t> const &data()
{
	static std::vector<std::uint8_t> const block = []
	{
		std::vector<std::uint8_t> result(DATA_SIZE);
		std::uint32_t seed = 0x12345678;
		for (std::uint8_t &byte : result)
		{
			seed = seed * 1103515245 + 12345;
			// Bits 16 to 23 are taken because the low bits of a generator that wraps at 32 bits
			// repeat quickly: bit 0 here merely alternates.
			byte = std::uint8_t(seed >> 16);
		}
		return result;
	}();
	return block;
}

void bm_crc32_64mib(benchmark::State &state)
{
	std::vector<std::uint8_t> const &block = data();
	for (auto _ : state)
		benchmark::DoNotOptimize(crc32_creator::simple(block.data(), std::uint32_t(block.size())));
	state.SetBytesProcessed(state.iterations() * block.size());
}
BENCHMARK(bm_crc32_64mib)->Unit(benchmark::kMillisecond);

void bm_sha1_64mib(benchmark::State &state)
{
	std::vector<std::uint8_t> const &block = data();
	for (auto _ : state)
		benchmark::DoNotOptimize(sha1_creator::simple(block.data(), std::uint32_t(block.size())));
	state.SetBytesProcessed(state.iterations() * block.size());
}
BENCHMARK(bm_sha1_64mib)->Unit(benchmark::kMillisecond);

// the plain C++ compression function, which processors without the SHA
// extensions use
void bm_sha1_portable_64mib(benchmark::State &state)
{
	std::vector<std::uint8_t> const &block = data();
	for (auto _ : state)
	{
		std::uint32_t h[5] = { 0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0 };
		// 67,108,864 / 64 gives 1,048,576 blocks with no remainder. No padding block is passed, so
		// h is not the finished digest.
		sha1_detail::blocks_portable(h, block.data(), block.size() / 64);
		benchmark::DoNotOptimize(h);
	}
	state.SetBytesProcessed(state.iterations() * block.size());
}
BENCHMARK(bm_sha1_portable_64mib)->Unit(benchmark::kMillisecond);

} // anonymous namespace
