// The render API's values, palettes and bitmaps in the engine's Lua state:
// bounds, colours and container settings with their conversions; palettes
// with their ranges and adjusted colours; bitmaps that own memory or view
// another's, with their lock counts, palettes and size limits; pixel reads,
// copies, plots and fills clipped to the clip rectangle.

#include "luabitmap.h"
#include "vornmgr.h"

#include "render/render.h"
#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"
#include "front_end/lua/lua_results.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class render_api : public ::testing::Test
{
protected:
	render_api()
	{
		m_manager = vorn_machine_manager::create_singleton(m_options, m_host);
		m_manager->lua().initialize(m_manager, m_manager->plugins());
		eval("function hex(...) local t = table.pack(...) for i = 1, t.n do t[i] = string.format('%08x', t[i]) end return table.concat(t, ' ') end\n"
				"function err(f, ...) local ok, e = pcall(f, ...) if ok then return 'no error' end return (tostring(e):gsub('^[^:]*:%d+: ', '')) end");
	}
	~render_api() override { vorn_machine_manager::destroy_singleton(); }

	lua_State *lua() { return m_manager->lua().lua(); }

	// runs a chunk and gives its results joined by tabs, or its error
	std::string eval(std::string const &code)
	{
		lua_engine &engine = m_manager->lua();
		lua_State *const L = engine.lua();
		int const base = lua_gettop(L);
		lua_engine::load_result const loaded = engine.load_string(code);
		int const status = loaded.valid() ? lua_bind::protected_call(L, 0, LUA_MULTRET) : loaded.status;
		return lua_test::results_text(L, base, status);
	}

	struct row { char const *code; char const *result; };
	void check(std::initializer_list<row> rows)
	{
		for (row const &r : rows)
			EXPECT_EQ(r.result, eval(r.code)) << r.code;
	}

	template <typename T>
	lua_engine::bitmap_helper<T> *global_bitmap(char const *name)
	{
		lua_getglobal(lua(), name);
		void *const object = lua_bind::object_pointer(lua(), -1, lua_bind::type_of<lua_engine::bitmap_helper<T>>());
		lua_pop(lua(), 1);
		return static_cast<lua_engine::bitmap_helper<T> *>(object);
	}

	emu_options m_options;
	vorn_test::quiet_host m_host;
	vorn_machine_manager *m_manager;
};

} // anonymous namespace


TEST_F(render_api, UsertypesAreInEmuOrOnlyInTheRegistry)
{
	check({
		{ "local t = {} for _, n in ipairs({ 'render_bounds', 'render_color', 'palette', 'bitmap_ind8', 'bitmap_ind16', 'bitmap_ind32', 'bitmap_ind64', 'bitmap_yuy16', 'bitmap_rgb32', 'bitmap_argb32' }) do t[#t + 1] = type(emu[n]) end return table.concat(t, ' ')",
				"table table table table table table table table table table" },
		{ "return emu.bitmap, emu.bitmap32, emu.render_container_settings", "nil\tnil\tnil" },
		{ "local r = debug.getregistry() return type(r.bitmap), type(r.bitmap8), type(r.bitmap16), type(r.bitmap32), type(r.bitmap64), type(r.render_container_settings)",
				"table\ttable\ttable\ttable\ttable\ttable" },
		// the bases' functions work on every type derived from them
		{ "local r = debug.getregistry() local b = emu.bitmap_argb32(2, 2) r.bitmap.fill(b, 5) return r.bitmap32.pix(b, 1, 1), r.bitmap.width == nil, b.bpp",
				"5\ttrue\t32" },
		{ "return err(debug.getregistry().bitmap16.pix, emu.bitmap_argb32(2, 2), 0, 0):match('bitmap16 expected') ~= nil", "true" },
	});
}

TEST_F(render_api, BoundsAndColours)
{
	check({
		{ "local b = emu.render_bounds() return b.x0, b.y0, b.x1, b.y1", "0.0\t0.0\t1.0\t1.0" },
		{ "local b = emu.render_bounds() return b:includes(0, 0), b:includes(1, 1), b:includes(0.5, 1), b:includes(1.01, 0.5), b:includes(0 / 0, 0.5), b:includes('0.5', '0.5')",
				"true\ttrue\ttrue\tfalse\tfalse\ttrue" },
		{ "local b = emu.render_bounds():set_wh(0.25, 0.5, 0.5, 0.25) return b.x0, b.y0, b.x1, b.y1, b.width, b.height", "0.25\t0.5\t0.75\t0.75\t0.5\t0.25" },
		{ "local b = emu.render_bounds(0.5, 0, 1, 1) b.width = 0.25 b.height = 2 return b.x0, b.x1, b.y1", "0.5\t0.75\t2.0" },
		{ "local h, z = emu.render_bounds(0, 0, 1, 0).aspect, emu.render_bounds(0, 0, 0, 0).aspect return h == math.huge, z ~= z, emu.render_bounds(0, 0, 2, 1).aspect", "true\ttrue\t2.0" },
		// the value set_xy and set_wh hand back is the object itself
		{ "local b = emu.render_bounds() local c = b:set_xy(1, 2, 3, 4) c.x0 = 9 return b.x0, b.y1, rawequal(b, c)", "9.0\t4.0\ttrue" },
		// values are stored in single precision; strings convert, other values are 0
		{ "local b = emu.render_bounds() b.x0 = 0.1 b.y0 = '0.5' b.x1 = {} return b.x0 == 0.1, b.x0 > 0.1, b.y0, b.x1", "false\ttrue\t0.5\t0.0" },
		{ "local c = emu.render_color() return c.a, c.r, c.g, c.b", "1.0\t1.0\t1.0\t1.0" },
		{ "local c = emu.render_color(0.5, 0.25, 0.125, 2) return c.a, c.r, c.g, c.b", "0.5\t0.25\t0.125\t2.0" },
		{ "local c = emu.render_color() local d = c:set(0, 0.5, 1, '0.25') d.r = 0.75 return c.a, c.r, c.g, c.b, rawequal(c, d)", "0.0\t0.75\t1.0\t0.25\ttrue" },
		{ "return emu.render_bounds.new(1, 2, 3, 4).y0, emu.render_color.new().g", "2.0\t1.0" },
	});
	for (char const *bad : { "emu.render_bounds(1, 2, 3)", "emu.render_bounds(1, 2, 3, 4, 5)", "emu.render_bounds('1', 2, 3, 4)", "emu.render_bounds(nil, 2, 3, 4)",
			"emu.render_color(1)", "emu.render_color(1, 2, 3, {})", "emu.render_bounds.includes(nil, 0, 0)", "emu.render_color.set(emu.render_bounds(), 1, 1, 1, 1)" })
		EXPECT_TRUE(eval(std::string("return ") + bad).starts_with("error: ")) << bad;
	// a wrong constructor call names the script's line, not the trampoline
	EXPECT_TRUE(eval("local x = 1\nreturn emu.render_bounds(1, 2, 3)").ends_with("]:2: expected no arguments or four numbers"))
			<< eval("local x = 1\nreturn emu.render_bounds(1, 2, 3)");
}

TEST_F(render_api, ContainerSettingsConvertWhatIsWritten)
{
	lua_bind::push_value(lua(), render_container::user_settings{});
	lua_setglobal(lua(), "s");
	check({
		{ "return s.orientation, s.brightness, s.contrast, s.gamma, s.xscale, s.yscale, s.xoffset, s.yoffset", "0\t1.0\t1.0\t1.0\t1.0\t1.0\t0.0\t0.0" },
		{ "s.orientation = 2.5 local a = s.orientation s.orientation = -2.5 local b = s.orientation s.orientation = '7' return a, b, s.orientation", "3\t-3\t7" },
		{ "s.orientation = 0x100000005 return s.orientation", "5" },
		{ "s.xscale = 'abc' s.yoffset = '-0.5' s.gamma = 2 return s.xscale, s.yoffset, s.gamma", "0.0\t-0.5\t2.0" },
		{ "return err(function() s.nosuch = 1 end) ~= 'no error'", "true" },
	});
}

TEST_F(render_api, PaletteEntriesAndRanges)
{
	check({
		{ "local p = emu.palette(4) return p.colors, p.groups, p.max_index, p.black_entry, p.white_entry", "4\t1\t6\t4\t5" },
		{ "local p = emu.palette(4) return hex(p:entry_color(4), p:entry_color(-1)), p:entry_contrast(4)", "ff000000 ff000000\t1.0" },
		// the black and white entries past the groups are not readable here
		{ "local p = emu.palette(4) return hex(p:entry_adjusted_color(p.black_entry), p:entry_adjusted_color(p.white_entry))", "ff000000 ff000000" },
		{ "local p = emu.palette(4, 2) p:entry_set_color(1, 0xff123456) return hex(p:entry_adjusted_color(5), p:entry_adjusted_color(5, 0), p:entry_adjusted_color(1, 1), p:entry_adjusted_color(1, 2), p:entry_adjusted_color(1, -1))",
				"ff123456 ff000000 ff123456 ff000000 ff000000" },
		// packed colours keep their alpha; levels keep their low byte
		{ "local p = emu.palette(2) p:entry_set_color(0, 0x80112233) p:entry_set_color(1, 0x1ff, -1, 256) return hex(p:entry_color(0), p:entry_adjusted_color(0), p:entry_color(1))",
				"80112233 80112233 ffffff00" },
		{ "local p = emu.palette(1) p:entry_set_red_level(0, 0x1ff) p:entry_set_green_level(0, 0x134) p:entry_set_blue_level(0, -1) return hex(p:entry_color(0))", "ffff34ff" },
		{ "local p = emu.palette(8, 2) local a = err(p.group_set_brightness, p, 2, 1.0) local b = err(p.group_set_brightness, p, 1, 1.0) local c = err(p.group_set_contrast, p, -1, 1) return a, b, c",
				"Group index out of range\tno error\tGroup index out of range" },
		{ "local p = emu.palette(0) return p.max_index, err(p.entry_set_color, p, 0, 0), err(p.entry_set_color, p, 0, 1, 2, 3), err(p.entry_set_red_level, p, 0, 1), err(p.entry_set_contrast, p, 0, 1)",
				"2\tColor index out of range\tColor index out of range\tColor index out of range\tColor index out of range" },
		{ "local p = emu.palette(2) return err(p.entry_set_color, p, -1, 0), err(p.entry_set_blue_level, p, 2, 0)", "Color index out of range\tColor index out of range" },
		{ "local p = emu.palette(2) return err(function() return p.brightness end) ~= 'no error', err(function() return p.contrast end) ~= 'no error', err(function() return p.gamma end) ~= 'no error'",
				"true\ttrue\ttrue" },
		{ "local p = emu.palette(2) return err(function() p.colors = 3 end) ~= 'no error', p.colors", "true\t2" },
	});
	// wrong counts and kinds of arguments are the binding layer's errors
	for (char const *bad : { "emu.palette()", "emu.palette(1, 2, 3)", "emu.palette('x')", "emu.palette(2):entry_set_color(0, 1, 2)",
			"emu.palette(2):entry_set_color(0, 'x')", "emu.palette(2):entry_set_color(0)", "emu.palette(2):entry_color()", "emu.palette.entry_color(nil, 0)" })
		EXPECT_TRUE(eval(std::string("return ") + bad).starts_with("error: ")) << bad;
}

TEST_F(render_api, PaletteAdjustments)
{
	// one grey entry 0x80; each setting is put back before the next
	check({
		// brightness 0.5 adds (0.5 - 1) x 256 = -128
		{ "p = emu.palette(1, 2) p:entry_set_color(0, 0xff808080) p.brightness = 0.5 return hex(p:entry_adjusted_color(0), p:entry_adjusted_color(0, 1))", "ff000000 ff000000" },
		// contrast 2 doubles to 256, clamped to 255
		{ "p.brightness = 1 p.contrast = 2 return hex(p:entry_adjusted_color(0))", "ffffffff" },
		// gamma 2: (128 / 255) ^ (1 / 2) x 255 = 180.67, truncated to 180
		{ "p.contrast = 1 p.gamma = 2 return hex(p:entry_adjusted_color(0))", "ffb4b4b4" },
		{ "p.gamma = 1 p:entry_set_contrast(0, 0.5) return hex(p:entry_adjusted_color(0)), p:entry_contrast(0)", "ff404040\t0.5" },
		// a group's contrast leaves the other group alone
		{ "p:entry_set_contrast(0, 1) p:group_set_contrast(1, 0.25) return hex(p:entry_adjusted_color(0, 0), p:entry_adjusted_color(0, 1))", "ff808080 ff202020" },
	});
}

TEST_F(render_api, PaletteSizeIsCheckedBeforeAllocating)
{
	// colours x groups + 2 is worked out in 64 bits and held to 2^24; so are
	// the colours and the groups, whose own tables a count of 0 on the
	// other side would not limit
	for (char const *args : { "0x10000, 0x10001", "0xffffffff, 0xffffffff", "-1", "0xffffff", "0x1000, 0x1000", "0xffffffff, 0", "0, 0xffffffff", "0x1000001, 0" })
		EXPECT_EQ("Error allocating palette", eval(std::string("return err(emu.palette, ") + args + ")")) << args;
	EXPECT_EQ("2048\t4", eval("local p = emu.palette(0x800, 4) return p.colors, p.groups"));
}

TEST_F(render_api, PaletteSharedThroughABitmap)
{
	check({
		{ "p = emu.palette(2) b = emu.bitmap_ind8(p, 2, 2) b.palette:entry_set_color(1, 0xff010203) return hex(p:entry_color(1)), rawequal(b.palette, b.palette)", "ff010203\tfalse" },
		{ "q = emu.palette(3) b.palette = q return b.palette.colors", "3" },
		{ "return err(function() b.palette = 5 end) ~= 'no error', err(function() b.palette = nil end) ~= 'no error', b.palette.colors", "true\ttrue\t3" },
		// the palette lives as long as a bitmap holds it
		{ "q = nil p = nil collectgarbage() collectgarbage() return b.palette.colors", "3" },
		// types without a palette have no such member
		{ "return emu.bitmap_rgb32(1, 1).palette", "nil" },
	});
}

TEST_F(render_api, PaletteOfATexturedBitmapCannotChange)
{
	eval("p = emu.palette(2) q = emu.palette(3) b = emu.bitmap_ind16(p, 2, 2)");
	auto *const b = global_bitmap<bitmap_ind16>("b");
	ASSERT_NE(nullptr, b);
	// what a render texture made from the bitmap holds
	++b->palette_lock_count;
	++b->lock_count;
	EXPECT_EQ("Cannot set palette while in use\t2", eval("return err(function() b.palette = q end), b.palette.colors"));
	EXPECT_EQ("Cannot reset bitmap while in use\ttrue", eval("return err(b.reset, b), b.valid"));
	// drawing into it still works
	EXPECT_EQ("9", eval("b:plot(1, 1, 9) return b:pix(1, 1)"));
	--b->palette_lock_count;
	--b->lock_count;
	EXPECT_EQ("no error\t3", eval("return err(function() b.palette = q end), b.palette.colors"));
}

TEST_F(render_api, ConstructionForms)
{
	check({
		{ "local b = emu.bitmap_rgb32() return b.width, b.height, b.valid, b.locked, b:cliprect()", "0\t0\tfalse\tfalse\t0\t0\t-1\t-1" },
		{ "local b = emu.bitmap_argb32(0, 10) return b.width, b.height, b.valid", "0\t0\tfalse" },
		{ "local b = emu.bitmap_argb32(-5, -5, 3, 3) return b.width, b.valid", "0\tfalse" },
		{ "local b = emu.bitmap_rgb32(4, 3) return b.rowpixels, b.rowbytes, b.bpp, b:pix(3, 2)", "4\t16\t32\t0" },
		{ "local b = emu.bitmap_rgb32(4, 3, 2, 1) return b.rowpixels, b.rowbytes, b:cliprect()", "8\t32\t0\t0\t3\t2" },
		{ "local p = emu.palette(2) local e, s, l = emu.bitmap_ind16(p), emu.bitmap_ind16(p, 2, 3), emu.bitmap_ind16(p, 2, 3, 1, 1) return e.valid, e.palette.colors, s.width, s.height, l.rowpixels, l.palette.colors",
				"false\t2\t2\t3\t4\t2" },
		{ "local p = emu.palette(2) return emu.bitmap_ind8(p, 1, 1).bpp, emu.bitmap_ind16(p, 1, 1).bpp, emu.bitmap_ind32(p, 1, 1).bpp, emu.bitmap_ind64(p, 1, 1).bpp, emu.bitmap_yuy16(1, 1).bpp, emu.bitmap_argb32(1, 1).bpp",
				"8\t16\t32\t64\t16\t32" },
		{ "local b = emu.bitmap_rgb32.new(2, 2) return b.width", "2" },
	});
	// the indexed types need a palette for new memory; views need a source
	// of the same type
	for (char const *bad : { "emu.bitmap_ind16()", "emu.bitmap_ind16(2, 3)", "emu.bitmap_ind8(emu.palette(2), 2)", "emu.bitmap_rgb32(1)",
			"emu.bitmap_rgb32(emu.bitmap_argb32(2, 2))", "emu.bitmap_ind8(emu.bitmap_ind16(emu.palette(1), 2, 2))", "emu.bitmap_rgb32(1, 2, 3)",
			"emu.bitmap_rgb32('a', 2)", "emu.bitmap_rgb32(1, 2, 3, 4, 5, 6)" })
		EXPECT_TRUE(eval(std::string("return ") + bad).starts_with("error: ")) << bad;
}

TEST_F(render_api, ViewsShareTheOwnersMemory)
{
	check({
		{ "a = emu.bitmap_rgb32(10, 10) b = emu.bitmap_rgb32(a, 2, 2, 5, 3) return b.width, b.height, b.rowpixels, b:cliprect()", "4\t2\t10\t0\t0\t3\t1" },
		{ "return err(emu.bitmap_rgb32, a, 2, 2, 10, 3), err(emu.bitmap_rgb32, a, -1, 0, 2, 2), err(emu.bitmap_rgb32, a, 0, 0, 9, 10)",
				"Bounds exceed source clipping rectangle\tBounds exceed source clipping rectangle\tBounds exceed source clipping rectangle" },
		// a view of a view refers to the owner
		{ "c = emu.bitmap_rgb32(b) a:plot(2, 2, 5) return a.locked, b.locked, c.locked, c:pix(0, 0), c.width", "true\tfalse\tfalse\t5\t4" },
		{ "b:reset() return a.locked, b.valid, c:pix(0, 0)", "true\tfalse\t5" },
		{ "c:reset() return a.locked", "false" },
		// a fill of a view changes only the viewed part of the owner
		{ "a:fill(0) local v = emu.bitmap_rgb32(a, 1, 1, 2, 2) v:fill(3) local n = 0 for y = 0, 9 do for x = 0, 9 do if a:pix(x, y) == 3 then n = n + 1 end end end return n, a:pix(1, 1), a:pix(2, 2), a:pix(3, 3)",
				"4\t3\t3\t0" },
		// an empty rectangle inside the source gives an empty view
		{ "local v = emu.bitmap_rgb32(a, 3, 3, 1, 1) return v.valid, v.width", "false\t0" },
	});
}

TEST_F(render_api, LockCountsCountViewsOfTheOwner)
{
	eval("a = emu.bitmap_rgb32(4, 4) b = emu.bitmap_rgb32(a) c = emu.bitmap_rgb32(b, 1, 1, 2, 2)");
	auto *const a = global_bitmap<bitmap_rgb32>("a");
	auto *const b = global_bitmap<bitmap_rgb32>("b");
	auto *const c = global_bitmap<bitmap_rgb32>("c");
	ASSERT_TRUE(a && b && c);
	EXPECT_EQ(2, a->lock_count);
	EXPECT_EQ(0, b->lock_count);
	EXPECT_EQ(a, b->storage().get());
	EXPECT_EQ(a, c->storage().get());
	// collecting a view gives its count back; the owner outlives its views
	eval("b = nil collectgarbage() collectgarbage()");
	EXPECT_EQ(1, a->lock_count);
	eval("c:wrap(emu.bitmap_rgb32(2, 2))");
	EXPECT_EQ(0, a->lock_count);
	eval("d = emu.bitmap_rgb32(a) a = nil collectgarbage() collectgarbage()");
	EXPECT_EQ("0\t4", eval("return d:pix(3, 3), d.width"));
}

TEST_F(render_api, WrapAllocateResizeAndReset)
{
	check({
		{ "a = emu.bitmap_rgb32(10, 10) b = emu.bitmap_rgb32(a) return err(a.wrap, a, a), err(a.wrap, a, b)", "Bitmap cannot wrap itself\tCannot free bitmap storage while in use" },
		{ "return err(a.allocate, a, 2, 2), err(a.resize, a, 2, 2), err(a.reset, a), a.width, a.valid",
				"Cannot reallocate bitmap while in use\tCannot resize bitmap while in use\tCannot reset bitmap while in use\t10\ttrue" },
		{ "x = emu.bitmap_rgb32(3, 3) return err(x.wrap, x, a, 0, 0, 10, 0), x.width", "Bounds exceed source clipping rectangle\t3" },
		{ "b:reset() x:wrap(a, 1, 1, 2, 2) return x.width, x.height, x.rowpixels, a.locked", "2\t2\t10\ttrue" },
		{ "x:allocate(3, 3) return a.locked, x.width, x.rowpixels", "false\t3\t3" },
		// resize reuses memory that is large enough, contents and all, read
		// with the new row pitch; allocate always takes new zeroed memory
		{ "local r = emu.bitmap_rgb32(4, 4) r:plot(2, 0, 7) r:resize(2, 2) local kept = r:pix(0, 1) r:allocate(2, 2) return kept, r:pix(0, 1), r.width", "7\t0\t2" },
		{ "local r = emu.bitmap_rgb32(4, 4) r:resize(0, 0) return r.width, r.height, r.valid", "0\t0\ttrue" },
		{ "local v = emu.bitmap_rgb32(a) v:resize(0, 0) return v.valid, a.locked", "false\tfalse" },
		{ "a:fill(5) local v = emu.bitmap_rgb32(a) v:resize(2, 2) return v:pix(0, 0), v.rowpixels, a.locked", "0\t2\tfalse" },
		{ "local r = emu.bitmap_rgb32(2, 2) r:resize(3, 3, 1, 1) return r.rowpixels, r:pix(-1, -1), r:pix(3, 3), r:pix(4, 0)", "5\t0\t0\tnil" },
	});
	for (char const *bad : { "a:allocate(1)", "a:allocate(1, 2, 3)", "a:resize()", "a:wrap()", "a:wrap(a, 1, 2)", "a:wrap(emu.bitmap_argb32(2, 2))" })
		EXPECT_TRUE(eval(std::string("return ") + bad).starts_with("error: ")) << bad;
}

TEST_F(render_api, IndexedBitmapsKeepTheirOwnPaletteWhenWrapping)
{
	check({
		{ "p = emu.palette(1) p:entry_set_color(0, 0xff000001) q = emu.palette(1) q:entry_set_color(0, 0xff000002) P = emu.bitmap_ind8(p, 2, 2) Q = emu.bitmap_ind8(q, 4, 4) return 1", "1" },
		{ "P:wrap(Q) return hex(P.palette:entry_color(0)), P.width", "ff000001\t4" },
		{ "local V = emu.bitmap_ind8(Q) return hex(V.palette:entry_color(0))", "ff000002" },
		{ "P:reset() return hex(P.palette:entry_color(0)), P.valid", "ff000001\tfalse" },
		{ "P:allocate(3, 3) local a = hex(P.palette:entry_color(0)) P:resize(5, 5) return a, hex(P.palette:entry_color(0)), P.width", "ff000001\tff000001\t5" },
	});
}

TEST_F(render_api, PixelMemoryLimitAndNegativeSlop)
{
	// the limit is 2^31 - 1 bytes, slop included; nothing is allocated
	// beyond it and a negative slop is refused before the row pitch shrinks
	for (char const *args : { "emu.bitmap_argb32, 40000, 40000", "emu.bitmap_ind8, emu.palette(1), 0x10000, 0x8000", "emu.bitmap_rgb32, 4, 4, -1, 0",
			"emu.bitmap_rgb32, 4, 4, 0, -1", "emu.bitmap_rgb32, 4, 4, 0x40000000, 0", "emu.bitmap_ind64, emu.palette(1), 0x4000, 0x4000",
			"emu.bitmap_ind8, emu.palette(1), 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff" })
		EXPECT_EQ("Error allocating bitmap storage", eval(std::string("return err(") + args + ")")) << args;

	// allocate and resize leave the bitmap empty with its palette
	check({
		{ "local b = emu.bitmap_ind16(emu.palette(3), 2, 2) local e = err(b.allocate, b, 40000, 40000) return e, b.valid, b.width, b.palette.colors", "Error allocating bitmap storage\tfalse\t0\t3" },
		{ "local b = emu.bitmap_ind16(emu.palette(3), 2, 2) local e = err(b.resize, b, 4, 4, -2, 0) return e, b.valid, b.width, b.palette.colors", "Error allocating bitmap storage\tfalse\t0\t3" },
		{ "local a = emu.bitmap_rgb32(2, 2) local v = emu.bitmap_rgb32(a) local e = err(v.resize, v, 1, 1, 0x7fffffff, 0) return e, v.valid, a.locked", "Error allocating bitmap storage\tfalse\tfalse" },
		// a size of nothing with a negative slop is an empty bitmap, no error
		{ "local b = emu.bitmap_rgb32(0, 0, -1, -1) b:allocate(0, 5, -3, 0) return b.valid", "false" },
	});
}

TEST_F(render_api, PixelsCopiesRowsOfTheClipRectangle)
{
	check({
		{ "local s, w, h = emu.bitmap_rgb32():pixels() return #s, w, h", "0\t0\t0" },
		{ "local b = emu.bitmap_ind16(emu.palette(1), 4, 3) b:plot(1, 1, 0x1234) b:plot(2, 1, 0xabcd) local s, w, h = b:pixels(1, 1, 2, 1) return string.format('%02x %02x %02x %02x', s:byte(1, -1)), #s, w, h",
				"34 12 cd ab\t4\t2\t1" },
		// rows apart in memory (slop) and rows next to each other
		{ "local b = emu.bitmap_rgb32(3, 3, 1, 1) for y = 0, 2 do for x = 0, 2 do b:plot(x, y, x + 10 * y) end end local s, w, h = b:pixels(0, 1, 1, 2) return w, h, string.unpack('<I4I4I4I4', s)",
				"2\t2\t10\t11\t20\t21\t17" },
		{ "local b = emu.bitmap_ind8(emu.palette(1), 2, 2) b:plot(0, 0, 1) b:plot(1, 0, 2) b:plot(0, 1, 3) b:plot(1, 1, 4) local s, w, h = b:pixels() return string.format('%d %d %d %d', s:byte(1, -1)), w, h",
				"1 2 3 4\t2\t2" },
		{ "local b = emu.bitmap_ind64(emu.palette(1), 2, 1) b:plot(1, 0, -2) local s = b:pixels() return #s, string.unpack('<i8i8', s)", "16\t0\t-2\t17" },
		// inverted rectangles with both corners inside give nothing; a
		// width of exactly 0 gives the empty string with that height
		{ "local b = emu.bitmap_rgb32(4, 3) local s, w, h = b:pixels(2, 2, 0, 0) local s2, w2, h2 = b:pixels(1, 0, 0, 2) return #s, w, h, #s2, w2, h2", "0\t0\t0\t0\t0\t3" },
		{ "local b = emu.bitmap_rgb32(4, 3) return err(b.pixels, b, 0, 0, 4, 0), err(b.pixels, b, -1, 0, 0, 0), err(b.pixels, b, 0, 0, 0, 3), err(b.pixels, b, 1)",
				"Bounds exceed source clipping rectangle\tBounds exceed source clipping rectangle\tBounds exceed source clipping rectangle\tno overload takes these 1 argument(s)" },
	});
}

TEST_F(render_api, PlotFillAndBoxesAreClipped)
{
	// the pixels that are not 0, as x,y=value
	eval("function set(b) local t = {} for y = 0, b.height - 1 do for x = 0, b.width - 1 do local v = b:pix(x, y) if v ~= 0 then t[#t + 1] = x .. ',' .. y .. '=' .. v end end end return table.concat(t, ' ') end");
	check({
		{ "local b = emu.bitmap_rgb32(4, 3) b:plot(-1, 0, 5) b:plot(4, 0, 5) b:plot(0, 3, 5) b:plot(0, -1, 5) return set(b)", "" },
		{ "local b = emu.bitmap_ind8(emu.palette(1), 2, 1) b:plot(0, 0, 0x1ff) b:plot(1, 0, -1) return set(b)", "0,0=255 1,0=255" },
		{ "local b = emu.bitmap_rgb32(4, 3) b:plot_box(-2, -2, 4, 4, 7) return set(b)", "0,0=7 1,0=7 0,1=7 1,1=7" },
		{ "local b = emu.bitmap_rgb32(4, 3) b:plot_box(0, 0, 0, 5, 7) b:plot_box(0, 0, 5, -1, 7) b:fill(7, 5, 5, 2, 2) b:fill(7, 2, 0, 1, 2) return set(b)", "" },
		// the far corner of a box is worked out in 64 bits
		{ "local b = emu.bitmap_rgb32(4, 3) b:plot_box(2, 0, 0x7fffffff, 1, 9) b:plot_box(0, 2, 1, 0x7fffffff, 8) return set(b)", "2,0=9 3,0=9 0,2=8" },
		{ "local b = emu.bitmap_rgb32(2, 2) b:fill(6, -100, -100, 100, 100) return set(b)", "0,0=6 1,0=6 0,1=6 1,1=6" },
		{ "local b = emu.bitmap_rgb32(3, 1) b:fill(4) b:fill(0, 1, 0, 1, 0) return set(b)", "0,0=4 2,0=4" },
		// values are cut to the pixel width
		{ "local b = emu.bitmap_yuy16(1, 1) b:fill(0x12345) return b:pix(0, 0)", "9029" },
		{ "local b = emu.bitmap_ind64(emu.palette(1), 1, 1) b:plot(0, 0, -1) local v = b:pix(0, 0) b:fill(math.maxinteger) return math.type(v), v == 2.0^64, b:pix(0, 0)", "float\ttrue\t9223372036854775807" },
		{ "local b = emu.bitmap_rgb32(1, 1) b:fill(-1) return b:pix(0, 0)", "4294967295" },
	});
	for (char const *bad : { "emu.bitmap_rgb32(2, 2):fill(1, 2)", "emu.bitmap_rgb32(2, 2):fill()", "emu.bitmap_rgb32(2, 2):plot(0, 0)", "emu.bitmap_rgb32(2, 2):plot_box(0, 0, 1, 1)",
			"emu.bitmap_rgb32(2, 2):fill('x')", "emu.bitmap_rgb32(2, 2):pix(0)" })
		EXPECT_TRUE(eval(std::string("return ") + bad).starts_with("error: ")) << bad;
}

TEST_F(render_api, PixReadsOnlyThePixelMemory)
{
	check({
		{ "local b = emu.bitmap_rgb32(4, 3) return b:pix(4, 0), b:pix(0, 3), b:pix(-1, 0), b:pix(3, 2), b:pix(0x7fffffff, 0), b:pix(-0x80000000, -0x80000000)", "nil\tnil\tnil\t0\tnil\tnil" },
		// the slop of an owning bitmap is its memory too
		{ "local b = emu.bitmap_rgb32(4, 3, 1, 2) b:fill(1) return b:pix(-1, -2), b:pix(4, 4), b:pix(-2, 0), b:pix(0, 5), b:pix(0, 0)", "0\t0\tnil\tnil\t1" },
		// a view reads only what it shows, though the owner's memory lies beyond
		{ "local a = emu.bitmap_rgb32(4, 4) a:fill(2) local v = emu.bitmap_rgb32(a, 1, 1, 2, 2) return v:pix(-1, 0), v:pix(2, 0), v:pix(1, 1)", "nil\tnil\t2" },
		{ "return emu.bitmap_rgb32():pix(0, 0)", "nil" },
	});
}
