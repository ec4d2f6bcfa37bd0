// The render API called directly on a NABU PC past its first reset: what a
// script keeps of the render system after the machine ended.

#include "scripted_nabupc.h"

#include "front_end/lua/lua_results.h"

#include "render/render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(LuaRenderApi, ContainerDrawingClampsWhatTheUiDraws)
{
	vorn_test::scripted_nabupc nabupc;
	render_container &ui = nabupc.machine().render().ui_container();
	auto const items = [&ui] ()
	{
		std::vector<render_container::item const *> result;
		for (render_container::item const *item = ui.first_item(); item; item = item->next())
			result.push_back(item);
		return result;
	};
	ui.clear_items();

	// a quad keeps its coordinates and is white unless told otherwise; a
	// freed texture draws none
	EXPECT_EQ("", eval(nabupc, "c = manager.machine.render.ui_container x = manager.machine.render:texture_alloc(emu.bitmap_argb32(2, 2)) "
			"c:draw_quad(x, -0.5, 0, 2, 1) x:free() c:draw_quad(x, 0, 0, 1, 1, 0x80ff0000)"));
	std::vector<render_container::item const *> drawn = items();
	ASSERT_EQ(2U, drawn.size());
	EXPECT_EQ(render_container::item::QUAD, drawn[0]->type);
	EXPECT_FLOAT_EQ(-0.5F, drawn[0]->bounds.x0);
	EXPECT_FLOAT_EQ(2.0F, drawn[0]->bounds.x1);
	EXPECT_NE(nullptr, drawn[0]->texture);
	EXPECT_FLOAT_EQ(1.0F, drawn[0]->color.a);
	EXPECT_FLOAT_EQ(1.0F, drawn[0]->color.g);
	EXPECT_EQ(nullptr, drawn[1]->texture);
	EXPECT_NEAR(0x80 / 255.0, drawn[1]->color.a, 1e-6);
	EXPECT_FLOAT_EQ(0.0F, drawn[1]->color.g);
	ui.clear_items();

	// lines are clamped, 0.002 wide; a colour given as a string counts as
	// none, so both lines have one colour
	EXPECT_EQ("", eval(nabupc, "c:draw_line(-1, 0.25, 2, 1.5) c:draw_line(0, 0, 1, 1, 'red')"));
	drawn = items();
	ASSERT_EQ(2U, drawn.size());
	EXPECT_EQ(render_container::item::LINE, drawn[0]->type);
	EXPECT_FLOAT_EQ(0.0F, drawn[0]->bounds.x0);
	EXPECT_FLOAT_EQ(0.25F, drawn[0]->bounds.y0);
	EXPECT_FLOAT_EQ(1.0F, drawn[0]->bounds.x1);
	EXPECT_FLOAT_EQ(1.0F, drawn[0]->bounds.y1);
	EXPECT_FLOAT_EQ(0.002F, drawn[0]->width);
	EXPECT_EQ(drawn[0]->color.a, drawn[1]->color.a);
	EXPECT_EQ(drawn[0]->color.r, drawn[1]->color.r);
	EXPECT_EQ(drawn[0]->color.g, drawn[1]->color.g);
	EXPECT_EQ(drawn[0]->color.b, drawn[1]->color.b);
	ui.clear_items();

	// a box's fill and border stay within the container
	EXPECT_EQ("", eval(nabupc, "c:draw_box(-0.5, -1, 2, 3)"));
	drawn = items();
	ASSERT_FALSE(drawn.empty());
	for (render_container::item const *item : drawn)
	{
		EXPECT_GE(item->bounds.x0, 0.0F);
		EXPECT_LE(item->bounds.x1, 1.0F);
		EXPECT_GE(item->bounds.y0, 0.0F);
		EXPECT_LE(item->bounds.y1, 1.0F);
	}
	EXPECT_FLOAT_EQ(0.0F, drawn[0]->bounds.x0);
	EXPECT_FLOAT_EQ(1.0F, drawn[0]->bounds.x1);

	// a wrong first argument draws nothing
	ui.clear_items();
	EXPECT_EQ("false", eval(nabupc, "return (pcall(c.draw_quad, c, emu.bitmap_argb32(2, 2), 0, 0, 1, 1))"));
	EXPECT_TRUE(ui.is_empty());
}

TEST(LuaRenderApi, IterationStepsPastTheLargestPosition)
{
	vorn_test::scripted_nabupc nabupc;
	// each collection's step function, taken from ipairs, given positions
	// no element has: nothing, and no overflow past the largest integer
	EXPECT_EQ("nil\tnil\tnil\tnil\tnil\tnil\ttrue",
			eval(nabupc, "local function step(c, k) local f, s = ipairs(c) return (f(s, k)) end "
				"local m = manager.machine local t = m.render.targets local items = t[1].current_view.items "
				"return step(t, math.maxinteger), step(items, math.maxinteger), step(m.ioport.ports, math.maxinteger), step(m.devices, math.maxinteger), "
				"step(m.devices[':maincpu'].spaces.program.map.entries, math.maxinteger), step(t, -5), step(t, 0) == 1"));
}
