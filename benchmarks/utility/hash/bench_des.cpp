// DES-CBC decryption of a whole segment file (65,536 bytes) in one call, as
// the remote network adapter does it for each download.  The figure to meet
// is 30 MB/s or more (bytes_per_second).

#include "des.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

void BM_DesCbcDecryptSegment(benchmark::State &state)
{
	std::vector<std::uint8_t> buffer(65536);
	for (std::size_t i = 0; i < buffer.size(); ++i)
		buffer[i] = std::uint8_t(i * 131 + 7);
	std::array<std::uint8_t, 8> const key = { 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef };
	for (auto _ : state)
	{
		std::array<std::uint8_t, 8> iv = { 0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef };
		int const result = des_cbc_crypt(key.data(), buffer.data(), std::uint32_t(buffer.size()), 3, iv.data());
		benchmark::DoNotOptimize(result);
		benchmark::DoNotOptimize(buffer.data());
	}
	state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(buffer.size()));
}
BENCHMARK(BM_DesCbcDecryptSegment);

} // anonymous namespace
