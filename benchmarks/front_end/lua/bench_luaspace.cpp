// Scripts reading memory on the NABU PC: a whole program space read into one
// string by read_range against a C++ loop of read_8 into a vector (with the
// allocations each makes), and a RAM read through a read tap whose function
// returns nothing against a protected call of that function made directly.

#include "front_end/lua/nabupc/scripted_nabupc.h"
#include "emu/allocation_counter.h"

#include "nabupc_build_files.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

#if defined(VORN_NABUPC_BOOT_ROM)

using scripted_machine = vorn_test::scripted_nabupc;

void BM_ReadRangeWholeSpace(benchmark::State &state)
{
	scripted_machine m;
	lua_State *const L = m.lua();
	m.run("local sp = manager.machine.devices[':maincpu'].spaces.program return function() return sp:read_range(0, 0xffff, 8) end");
	int const function = lua_gettop(L);
	std::size_t bytes = 0;
	std::size_t const before = allocation_count;
	for (auto _ : state)
	{
		lua_pushvalue(L, function);
		lua_call(L, 0, 1);
		bytes += lua_rawlen(L, -1);
		lua_pop(L, 1);
	}
	std::size_t const allocations = allocation_count - before;
	benchmark::DoNotOptimize(bytes);
	state.counters["allocations_per_read"] = benchmark::Counter(double(allocations) / double(state.iterations()));
	state.SetBytesProcessed(std::int64_t(state.iterations()) * 0x10000);
}
BENCHMARK(BM_ReadRangeWholeSpace);

void BM_ReadLoopIntoVector(benchmark::State &state)
{
	scripted_machine m;
	address_space &space = m.program();
	std::size_t bytes = 0;
	std::size_t const before = allocation_count;
	for (auto _ : state)
	{
		std::vector<u8> values;
		values.reserve(0x10000);
		for (offs_t a = 0; a <= 0xffff; ++a)
			values.push_back(space.read_8(a));
		bytes += values.size();
		benchmark::DoNotOptimize(values.data());
	}
	std::size_t const allocations = allocation_count - before;
	benchmark::DoNotOptimize(bytes);
	state.counters["allocations_per_read"] = benchmark::Counter(double(allocations) / double(state.iterations()));
	state.SetBytesProcessed(std::int64_t(state.iterations()) * 0x10000);
}
BENCHMARK(BM_ReadLoopIntoVector);

// RAM at 0xd000, behind a tap whose function returns nothing
void BM_TappedRamRead(benchmark::State &state)
{
	scripted_machine m;
	m.run("local sp = manager.machine.devices[':maincpu'].spaces.program bench_tap = sp:install_read_tap(0xd000, 0xd000, 'bench', function(offset, data, mask) end)");
	address_space &space = m.program();
	u64 total = 0;
	for (auto _ : state)
		total += space.read_8(0xd000);
	benchmark::DoNotOptimize(total);
	state.counters["reads_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TappedRamRead);

void BM_DirectProtectedCall(benchmark::State &state)
{
	scripted_machine m;
	lua_State *const L = m.lua();
	m.run("return function(offset, data, mask) end");
	int const function = lua_gettop(L);
	for (auto _ : state)
	{
		lua_pushvalue(L, function);
		lua_pushinteger(L, 0xd000);
		lua_pushinteger(L, 0);
		lua_pushinteger(L, 0xff);
		lua_pcall(L, 3, 1, 0);
		lua_pop(L, 1);
	}
	state.counters["calls_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DirectProtectedCall);

#endif

} // anonymous namespace
