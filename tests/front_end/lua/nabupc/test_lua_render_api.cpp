// The render API called directly on a NABU PC past its first reset: what a
// script keeps of the render system after the machine ended.

#include "scripted_nabupc.h"

#include "front_end/lua/lua_results.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string eval(vorn_test::scripted_nabupc &nabupc, char const *code)
{
	lua_State *const L = nabupc.lua();
	int const base = lua_gettop(L);
	int status = luaL_loadstring(L, code);
	if (status == LUA_OK)
		status = lua_pcall(L, 0, LUA_MULTRET, 0);
	return lua_test::results_text(L, base, status);
}

} // anonymous namespace


TEST(LuaRenderApi, TexturesAndTargetsKeptPastTheMachine)
{
	vorn_test::scripted_nabupc nabupc;
	// a texture's bitmap stays locked while the machine runs
	EXPECT_EQ("true\ttrue", eval(nabupc, "b = emu.bitmap_argb32(4, 4) x = manager.machine.render:texture_alloc(b) "
			"t = manager.machine.render.targets[1] c = manager.machine.render.ui_container v = t.current_view i = v.items return b.locked, x.valid"));
	nabupc.end_machine();
	// the machine's end handed the texture back: the bitmap is free again,
	// and freeing or collecting the texture later is harmless
	EXPECT_EQ("false\tfalse\tobject belongs to a machine that has ended\tobject belongs to a machine that has ended\tobject belongs to a machine that has ended\tobject belongs to a machine that has ended",
			eval(nabupc, "local l, valid = b.locked, x.valid x:free() b:resize(8, 8) local r = { l, valid } "
				"for _, f in ipairs({ function() return t.width end, function() return c.is_empty end, function() return v.name end, function() return #i end }) do "
				"local ok, e = pcall(f) r[#r + 1] = (tostring(e):gsub('^.-:%d+: ', '')) end "
				"x = nil collectgarbage() return table.unpack(r)"));
}
