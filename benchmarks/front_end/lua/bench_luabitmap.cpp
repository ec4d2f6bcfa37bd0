// A script's pixels() and fill(v) on a 1024 x 1024 bitmap_argb32, in the
// engine's own Lua state, each against the plain C++ work on the same bytes:
// memcpy of the pixel memory and std::fill over the same pixels.

#include "luaengine.h"
#include "vornmgr.h"

#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int SIDE = 1024;
constexpr std::int64_t BYTES = std::int64_t(SIDE) * SIDE * 4;

// the engine's Lua state with a bitmap in the global b and the chunk to
// run, kept in the registry
struct script
{
	explicit script(char const *code)
	{
		manager = vorn_machine_manager::create_singleton(options, host);
		manager->lua().initialize(manager, manager->plugins());
		L = manager->lua().lua();
		luaL_dostring(L, "b = emu.bitmap_argb32(1024, 1024) b:fill(0x12345678)");
		luaL_loadstring(L, code);
		chunk = luaL_ref(L, LUA_REGISTRYINDEX);
	}
	~script() { vorn_machine_manager::destroy_singleton(); }

	bool run(benchmark::State &state)
	{
		lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
		if (lua_pcall(L, 0, 0, 0) != LUA_OK)
		{
			state.SkipWithError(lua_tostring(L, -1));
			return false;
		}
		return true;
	}

	emu_options options;
	vorn_test::quiet_host host;
	vorn_machine_manager *manager;
	lua_State *L;
	int chunk;
};

void lua_pixels(benchmark::State &state)
{
	script s("local p = b:pixels()");
	for (auto _ : state)
		if (!s.run(state))
			break;
	state.SetBytesProcessed(state.iterations() * BYTES);
}

void memcpy_pixels(benchmark::State &state)
{
	std::vector<std::uint32_t> source(SIDE * SIDE, 0x12345678);
	std::vector<std::uint32_t> dest(SIDE * SIDE);
	for (auto _ : state)
	{
		std::memcpy(dest.data(), source.data(), BYTES);
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * BYTES);
}

void lua_fill(benchmark::State &state)
{
	script s("b:fill(0xff102030)");
	for (auto _ : state)
		if (!s.run(state))
			break;
	state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}

void std_fill(benchmark::State &state)
{
	std::vector<std::uint32_t> pixels(SIDE * SIDE);
	for (auto _ : state)
	{
		std::fill(pixels.begin(), pixels.end(), 0xff102030U);
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}

} // anonymous namespace

BENCHMARK(lua_pixels);
BENCHMARK(memcpy_pixels);
BENCHMARK(lua_fill);
BENCHMARK(std_fill);
