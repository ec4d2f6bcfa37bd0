// The engine's Lua allocation function: large blocks that Lua frees come
// back for the next large request of a size they hold, small ones and
// blocks far too large do not, and what is kept stays within its bounds;
// what a state may hold at once is limited, and a script that allocates
// without end stops with Lua's own error; the function prototypes made
// while marking is on are marked for as long as they live.

#include "luamemory.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <string>

namespace {

constexpr std::size_t LARGE = lua_memory::LARGE_BLOCK;

void *get(lua_memory &m, std::size_t size) { return lua_memory::allocate(&m, nullptr, 4, size); }
void put(lua_memory &m, void *block, std::size_t size) { lua_memory::allocate(&m, block, size, 0); }

} // anonymous namespace

TEST(LuaMemory, LargeBlocksComeBackForRequestsTheyHold)
{
	lua_memory m;
	void *const a = get(m, 4 * LARGE);
	ASSERT_NE(nullptr, a);
	std::memset(a, 1, 4 * LARGE);
	put(m, a, 4 * LARGE);
	EXPECT_EQ(4 * LARGE, m.kept_bytes());
	// more than half again too large: not handed out
	void *const small = get(m, 2 * LARGE);
	EXPECT_EQ(4 * LARGE, m.kept_bytes());
	void *const b = get(m, 3 * LARGE);
	EXPECT_EQ(a, b);
	EXPECT_EQ(0U, m.kept_bytes());
	// a block taken from the kept ones grows and shrinks like any other
	void *const c = lua_memory::allocate(&m, b, 3 * LARGE, 5 * LARGE);
	ASSERT_NE(nullptr, c);
	put(m, c, 5 * LARGE);
	put(m, small, 2 * LARGE);
	EXPECT_EQ(7 * LARGE, m.kept_bytes());
}

TEST(LuaMemory, SmallBlocksGoBackAtOnce)
{
	lua_memory m;
	void *const a = get(m, LARGE - 1);
	put(m, a, LARGE - 1);
	EXPECT_EQ(0U, m.kept_bytes());
	EXPECT_EQ(nullptr, lua_memory::allocate(&m, nullptr, 0, 0));
}

TEST(LuaMemory, OldestKeptBlocksMakeRoom)
{
	lua_memory m;
	void *blocks[lua_memory::KEPT_BLOCKS + 1];
	for (void *&b : blocks)
		b = get(m, LARGE);
	for (void *b : blocks)
		put(m, b, LARGE);
	EXPECT_EQ(lua_memory::KEPT_BLOCKS * LARGE, m.kept_bytes());
	// the first block went back to the C library
	void *const again = get(m, LARGE);
	EXPECT_NE(nullptr, again);
	EXPECT_NE(blocks[0], again);
	put(m, again, LARGE);

	// one block larger than all that may be kept is never kept
	void *const huge = get(m, lua_memory::KEPT_BYTES + 1);
	ASSERT_NE(nullptr, huge);
	put(m, huge, lua_memory::KEPT_BYTES + 1);
	EXPECT_EQ(lua_memory::KEPT_BLOCKS * LARGE, m.kept_bytes());
	// a block of all that may be kept pushes out every other one
	void *const whole = get(m, lua_memory::KEPT_BYTES);
	put(m, whole, lua_memory::KEPT_BYTES);
	EXPECT_EQ(lua_memory::KEPT_BYTES, m.kept_bytes());
}

TEST(LuaMemory, GrowthPastTheLimitFailsAndShrinkingNever)
{
	EXPECT_EQ(std::size_t(512) * 1024 * 1024, lua_memory::DEFAULT_LIMIT);
	lua_memory m(3 * LARGE);
	EXPECT_EQ(3 * LARGE, m.limit());
	void *const a = get(m, 2 * LARGE);
	ASSERT_NE(nullptr, a);
	EXPECT_EQ(2 * LARGE, m.bytes_in_use());
	EXPECT_EQ(nullptr, get(m, LARGE + 1));
	EXPECT_EQ(nullptr, lua_memory::allocate(&m, a, 2 * LARGE, 3 * LARGE + 1));
	EXPECT_EQ(2 * LARGE, m.bytes_in_use());
	void *const b = get(m, LARGE);
	ASSERT_NE(nullptr, b);
	EXPECT_EQ(3 * LARGE, m.bytes_in_use());

	// a limit below what is held: blocks shrink and go, none grows
	m.set_limit(LARGE);
	void *const smaller = lua_memory::allocate(&m, a, 2 * LARGE, 16);
	ASSERT_NE(nullptr, smaller);
	EXPECT_EQ(LARGE + 16, m.bytes_in_use());
	EXPECT_EQ(nullptr, lua_memory::allocate(&m, smaller, 16, 32));
	put(m, b, LARGE);
	EXPECT_EQ(16U, m.bytes_in_use());
	// a kept block handed out again counts like any other
	void *const again = get(m, LARGE - 16);
	ASSERT_NE(nullptr, again);
	EXPECT_EQ(LARGE, m.bytes_in_use());
	put(m, again, LARGE - 16);
	put(m, smaller, 16);
	EXPECT_EQ(0U, m.bytes_in_use());
}

TEST(LuaMemory, AScriptThatAllocatesWithoutEndStopsWithNotEnoughMemory)
{
	lua_memory m(16 * 1024 * 1024);
	lua_State *const L = m.new_state();
	ASSERT_NE(nullptr, L);
	luaL_openlibs(L);
	ASSERT_EQ(LUA_OK, luaL_loadstring(L, "local hold, i = {}, 0 while true do i = i + 1 hold[i] = { i, i, i, i } end"));
	ASSERT_EQ(LUA_ERRMEM, lua_pcall(L, 0, 0, 0));
	EXPECT_STREQ("not enough memory", lua_tostring(L, -1));
	lua_pop(L, 1);
	EXPECT_LE(m.bytes_in_use(), m.limit());

	// what it held is garbage now, and the state goes on
	ASSERT_EQ(LUA_OK, luaL_dostring(L, "return #string.rep('y', 1000000)"));
	EXPECT_EQ(1000000, lua_tointeger(L, -1));
	lua_close(L);
	EXPECT_EQ(0U, m.bytes_in_use());
}

TEST(LuaMemory, CodeMadeWhileMarkingStaysMarkedUntilItIsFreed)
{
	// 1,000 chunks of two functions each loaded while marking is on, one
	// of them kept: after a full collection only the kept chunk's two
	// prototypes are marked; a chunk loaded with marking off adds none
	lua_memory m;
	lua_State *const L = m.new_state();
	ASSERT_NE(nullptr, L);
	lua_gc(L, LUA_GCSTOP, 0);
	{
		lua_memory::code_marking const marking(m, true);
		for (int i = 0; i < 1000; ++i)
		{
			ASSERT_EQ(LUA_OK, luaL_loadstring(L, ("return function() return " + std::to_string(i) + " end").c_str()));
			if (i)
				lua_pop(L, 1);
		}
	}
	ASSERT_EQ(LUA_OK, luaL_loadstring(L, "return function() end"));
	lua_pop(L, 1);
	EXPECT_EQ(2000U, m.marked_code_count());
	lua_gc(L, LUA_GCRESTART, 0);
	lua_gc(L, LUA_GCCOLLECT, 0);
	EXPECT_EQ(2U, m.marked_code_count());
	EXPECT_FALSE(m.mark_code(false));
	lua_close(L);
	EXPECT_EQ(0U, m.marked_code_count());
}
