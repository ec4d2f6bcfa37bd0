// Palettes, bitmaps, bounds and colours as a script run by the vorn program
// sees them: each case is an autoboot script of the empty system whose
// printed lines are compared whole.

#include "front_end/lua/program_run.h"

#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// runs the script as s.lua in a scratch folder and gives what it printed;
// the run must end well and say nothing on its error output
std::string run_script(std::string const &script)
{
	vorn_test::scratch_folder folder;
	folder.write("s.lua", script);
	lua_test::program_result const result = lua_test::run_program(
			{ VORN_PROGRAM, "-noreadconfig", "-video", "none", "-sound", "none", "-nothrottle", "-seconds_to_run", "1",
			  "-pluginspath", folder.path(), "-autoboot_script", "s.lua" },
			"", folder.path());
	EXPECT_EQ(0, result.code) << result.err;
	EXPECT_EQ("", result.err);
	return result.out;
}

} // anonymous namespace


TEST(LuaRenderProgram, PaletteOfFourColours)
{
	std::string const out = run_script(
			"local p = emu.palette(4)\n"
			"print(p.colors, p.groups, p.max_index, p.black_entry, p.white_entry)\n"
			"print(string.format('%08x', p:entry_color(-1)))\n"
			"p:entry_set_color(0, 255, 0, 0)\n"
			"print(string.format('%08x', p:entry_color(0)))\n"
			"print(pcall(function() p:entry_set_color(4, 0) end))\n"
			"print(pcall(function() return p.gamma end) == false)\n");
	EXPECT_EQ("4\t1\t6\t4\t5\n"
			"ff000000\n"
			"ffff0000\n"
			"false\ts.lua:6: Color index out of range\n"
			"true\n", out);
}

TEST(LuaRenderProgram, GroupBrightnessAdjustsOnlyItsGroup)
{
	// brightness 1.25 adds (1.25 - 1) x 256 = 64 to each level of group 1:
	// 0x80, 0x40, 0x20 become 0xc0, 0x80, 0x60
	std::string const out = run_script(
			"p = emu.palette(2, 2)\n"
			"p:entry_set_color(1, 0xff804020)\n"
			"p:group_set_brightness(1, 1.25)\n"
			"print(string.format('%08x %08x', p:entry_adjusted_color(3), p:entry_adjusted_color(1)))\n");
	EXPECT_EQ("ffc08060 ff804020\n", out);
}

TEST(LuaRenderProgram, ViewLocksItsSource)
{
	std::string const out = run_script(
			"a = emu.bitmap_rgb32(10, 10)\n"
			"v = emu.bitmap_rgb32(a, 2, 2, 5, 3)\n"
			"print(v.width, v.height, v.rowpixels, a.locked)\n"
			"print(pcall(function() a:reset() end))\n"
			"v:reset()\n"
			"print(a.locked)\n"
			"print(pcall(function() a:wrap(a) end))\n");
	EXPECT_EQ("4\t2\t10\ttrue\n"
			"false\ts.lua:4: Cannot reset bitmap while in use\n"
			"false\n"
			"false\ts.lua:7: Bitmap cannot wrap itself\n", out);
}

TEST(LuaRenderProgram, PixelsPlotAndClippedBox)
{
	std::string const out = run_script(
			"b = emu.bitmap_rgb32(4, 3)\n"
			"print(b:cliprect())\n"
			"print(b.rowbytes)\n"
			"b:plot(0, 0, 0x11223344)\n"
			"local s, w, h = b:pixels(0, 0, 0, 0)\n"
			"print(string.format('%02x %02x %02x %02x', s:byte(1, -1)), #s, w, h)\n"
			"print(pcall(function() b:pixels(0, 0, 4, 0) end))\n"
			"b:fill(0)\n"
			"b:plot_box(-2, -2, 4, 4, 7)\n"
			"local set = {}\n"
			"for y = 0, 2 do for x = 0, 3 do if b:pix(x, y) ~= 0 then set[#set + 1] = x .. ',' .. y .. '=' .. b:pix(x, y) end end end\n"
			"print(table.concat(set, ' '))\n");
	EXPECT_EQ("0\t0\t3\t2\n"
			"16\n"
			"44 33 22 11\t4\t1\t1\n"
			"false\ts.lua:7: Bounds exceed source clipping rectangle\n"
			"0,0=7 1,0=7 0,1=7 1,1=7\n", out);
}

TEST(LuaRenderProgram, BoundsAndColours)
{
	std::string const out = run_script(
			"local b = emu.render_bounds():set_wh(0.25, 0.5, 0.5, 0.25)\n"
			"print(b.x1, b.y1)\n"
			"print((pcall(emu.render_bounds, 1, 2, 3)))\n"
			"print(emu.render_color().a)\n");
	EXPECT_EQ("0.75\t0.75\n"
			"false\n"
			"1.0\n", out);
}
