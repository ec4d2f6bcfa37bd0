// Memory arrays: entries read back from emulated RAM through the accessor
// picked for the layout, as palette and tilemap code reads them.  The goal
// is at least 500 million entries a second.

#include "display/memarray.h"
#include "memory/emumem.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// 16-bit entries in 16-bit big-endian memory words (the common palette RAM
// layout), and bytes in byte-wide memory, over 64 KiB
void bm_read_entry(benchmark::State &state)
{
	int const membits = int(state.range(0));
	int const endianness = int(state.range(1));
	int const bpe = int(state.range(2));
	std::vector<u8> ram(0x10000);
	for (std::size_t i = 0; i < ram.size(); ++i)
		ram[i] = u8(i * 37);
	memory_array const array(ram.data(), u32(ram.size()), membits, endianness, bpe);
	u32 const entries = array.entries();

	u32 sum = 0;
	for (auto _ : state)
	{
		for (u32 index = 0; index < entries; ++index)
			sum += array.read_entry(index);
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * entries);
}

BENCHMARK(bm_read_entry)->ArgNames({ "membits", "big", "bpe" })
		->Args({ 16, ENDIANNESS_BIG, 2 })
		->Args({ 8, ENDIANNESS_LITTLE, 1 })
		->Args({ 32, ENDIANNESS_LITTLE, 2 });

} // anonymous namespace
