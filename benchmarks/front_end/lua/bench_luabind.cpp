// A bound method that takes and returns one integer, called from a Lua loop,
// against a hand-written C function doing the same work on the same object.

#include "luabind.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

struct stepper
{
	std::int64_t total = 0;
	std::int64_t step(std::int64_t v) { total += v; return total; }
};

char const HAND_METATABLE[] = "hand_stepper";

// what a careful hand-written binding does: check the object and the
// argument, call, push
int hand_step(lua_State *L)
{
	stepper *const self = *static_cast<stepper **>(luaL_checkudata(L, 1, HAND_METATABLE));
	lua_Integer const v = luaL_checkinteger(L, 2);
	lua_pushinteger(L, self->step(v));
	return 1;
}

constexpr int CALLS_PER_RUN = 100000;

void run_loop(benchmark::State &state, bool bound)
{
	lua_State *const L = luaL_newstate();
	luaL_openlibs(L);
	stepper object;

	lua_bind::usertype(L, lua_bind::type_of<stepper>(), "stepper")
			.method("step", &lua_bind::method<&stepper::step>)
			.store_in_registry();

	luaL_newmetatable(L, HAND_METATABLE);
	lua_newtable(L);
	lua_pushcfunction(L, &hand_step);
	lua_setfield(L, -2, "step");
	lua_setfield(L, -2, "__index");
	lua_pop(L, 1);

	if (bound)
	{
		lua_bind::push_reference(L, &object);
	}
	else
	{
		*static_cast<stepper **>(lua_newuserdata(L, sizeof(stepper *))) = &object;
		luaL_setmetatable(L, HAND_METATABLE);
	}
	lua_setglobal(L, "object");

	std::string const loop = "local o, s = object, 0 for i = 1, " + std::to_string(CALLS_PER_RUN) + " do s = o:step(1) end return s";
	luaL_loadstring(L, loop.c_str());
	int const chunk = luaL_ref(L, LUA_REGISTRYINDEX);
	for (auto _ : state)
	{
		lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
		if (lua_pcall(L, 0, 1, 0) != LUA_OK)
		{
			state.SkipWithError(lua_tostring(L, -1));
			break;
		}
		benchmark::DoNotOptimize(lua_tointeger(L, -1));
		lua_pop(L, 1);
	}
	state.SetItemsProcessed(state.iterations() * CALLS_PER_RUN);
	lua_close(L);
}

void bound_method(benchmark::State &state) { run_loop(state, true); }
void hand_written(benchmark::State &state) { run_loop(state, false); }

} // anonymous namespace

BENCHMARK(bound_method);
BENCHMARK(hand_written);
