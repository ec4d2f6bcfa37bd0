// The engine's Lua allocation function: large blocks that Lua frees come
// back for the next large request of a size they hold, small ones and
// blocks far too large do not, and what is kept stays within its bounds.

#include "luamemory.h"

#include <gtest/gtest.h>

#include <cstring>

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
