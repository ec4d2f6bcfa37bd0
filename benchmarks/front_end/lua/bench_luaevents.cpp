// Dispatching a frame event that nothing registered for, as the video
// manager does three times a frame, against the one registry lookup and pop
// that such a dispatch may cost.

#include "luaengine.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EmptyFrameDispatch(benchmark::State &state)
{
	lua_engine engine;
	for (auto _ : state)
		benchmark::DoNotOptimize(engine.execute_function("LUA_ON_FRAME"));
}
BENCHMARK(BM_EmptyFrameDispatch);

void BM_RawRegistryLookup(benchmark::State &state)
{
	lua_engine engine;
	lua_State *const L = engine.lua();
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(lua_getfield(L, LUA_REGISTRYINDEX, "LUA_ON_FRAME"));
		lua_pop(L, 1);
	}
}
BENCHMARK(BM_RawRegistryLookup);

} // anonymous namespace
