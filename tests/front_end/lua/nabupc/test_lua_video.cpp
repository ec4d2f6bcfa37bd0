// A script that drives a running NABU PC end to end, started as "vorn
// nabupc" starts it with the run command's network image: it waits for the
// program, types a key, snapshots the screen, reads its pixels and exits;
// with it the video, sound, output and parameter managers and the screen and
// palette of the machine as scripts see them.

#include "nabupc_run.h"

#include "clifront.h"

#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"
#include "osdepend.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using lua_nabupc_test::run_result;

class LuaVideoOnNabuPC : public lua_nabupc_test::nabupc_run
{
protected:
	// the autoboot script: `check(name, code)` records name, then each value
	// of the chunk's results or "error: " and its message without the
	// chunk's position
	run_result run_script(std::string const &body, std::string const &boot = "", std::vector<std::string> extra = { })
	{
		m_folder.write("boot.lua", boot);
		m_folder.write("s.lua", checker() + body);
		std::vector<std::string> args = {
			"-hcca", "hcca_local", "-npz", VORN_NABUPC_HELLO_NPZ, "-snapshot_directory", m_folder.file("snap"),
			"-seconds_to_run", "30", "-autoboot_script", m_folder.file("s.lua") };
		args.insert(args.end(), extra.begin(), extra.end());
		return run_nabupc(args);
	}

};

bool is_png(std::string const &data)
{
	return data.substr(0, 8) == "\x89PNG\r\n\x1a\n";
}

} // anonymous namespace


TEST_F(LuaVideoOnNabuPC, ScriptDrivesTheMachine)
{
	run_result const result = run_script(
			"local m = manager.machine\n"
			"local sp = m.devices[':maincpu'].spaces.program\n"
			"local stage = 0\n"
			"emu.register_frame_done(function()\n"
			"  if stage == 0 then\n"
			"    if sp:read_u8(0xc006) ~= 3 then return end\n"
			"    check('program', 'return string.format(\"%02X\", ' .. sp:read_u8(0x140f) .. ')')\n"
			"    sp:write_u8(0xc005, 0)\n"
			"    emu.keypost('a')\n"
			"    stage = 1\n"
			"  elseif stage == 1 then\n"
			"    if sp:read_u8(0xc005) ~= 0x61 then return end\n"
			"    check('key', 'return ' .. sp:read_u8(0xc005))\n"
			"    check('snapshot', 'return manager.machine.screens[\":screen\"]:snapshot(\"drive.png\"), manager.machine.video:snapshot()')\n"
			"    check('pixels', 'local s, w, h = manager.machine.screens[\":screen\"]:pixels() return #s == w * h * 4, w, h')\n"
			"    check('outputs', 'local o = manager.machine.output return o:get_value(\"led1\"), o:get_indexed_value(\"led\", 0), o:get_value(\"nope\"), o:id_to_name(o:name_to_id(\"led1\")), o:name_to_id(\"nope\"), o:id_to_name(0)')\n"
			"    check('set outputs', 'local o = manager.machine.output o:set_value(\"mine\", 5) o:set_indexed_value(\"lamp\", 3, 7) return o:get_value(\"mine\"), o:get_value(\"lamp3\"), o:get_indexed_value(\"lamp\", 3)')\n"
			"    stage = 2\n"
			"    m:exit()\n"
			"  end\n"
			"end)\n"
			"check('frameskip', 'local v = manager.machine.video v.frameskip = 15 local a = v.frameskip v.frameskip = -1 local b = v.frameskip v.frameskip = 3 local c = v.frameskip v.frameskip = 0 return a, b, c, v.effective_frameskip, v.speed_factor, v.is_recording')\n"
			"check('throttle', 'local v = manager.machine.video local t = v.throttled v.throttle_rate = 2.5 local r = v.throttle_rate v.throttle_rate = 1 return t, r, v.snap_native, math.type(v:snapshot_size())')\n"
			"check('sound', 'local s = manager.machine.sound s.attenuation = -12.7 local a = s.attenuation s.attenuation = 0 s.ui_mute = true local m1 = s.muted s.system_mute = true s.ui_mute = false local m2, u = s.muted, s.ui_mute s.system_mute = false return a, m1, m2, u, s.muted, s.recording, #s:get_samples() % 4')\n"
			"check('parameters', 'local p = manager.machine.parameters p:add(\"t\", \"a\") p:add(\"t\", \"b\") return p:lookup(\"t\"), p:lookup(\"never\")')\n"
			"check('draw_text', 'return manager.machine.screens[\":screen\"]:draw_text(true, 0, \"x\")')\n"
			"check('orientation', 'return manager.machine.screens[\":screen\"]:orientation()')\n"
			"check('beam', 'local s = manager.machine.screens[\":screen\"] return s:time_until_pos(0) == s:time_until_pos(0, 0), math.type(s:frame_number()), s.refresh > 59 and s.refresh < 61, s.width > 0, s.height > 0, s.xscale, s.yofffset, s.screen_type')\n"
			"check('screen device', 'local s = manager.machine.screens[\":screen\"] return s.tag, s.shortname, manager.machine.screens:index_of(s)')\n"
			"check('palette', 'local p = manager.machine.palettes[\":v9938\"] return p.device.tag, p.entries > 0, p:pen_color(p.entries + 5), p:pen_contrast(100000), (pcall(p.pen, p, -1)), select(2, pcall(p.pen, p, -1))')\n"
			"check('pen colours', 'local p = manager.machine.palettes[\":v9938\"] local old = p:pen_color(1) p:set_pen_color(1, 0x00ff0000) local a = p:pen_color(1) p:set_pen_color(1, 255, 0, 0) local b = p:pen_color(1) p:set_pen_color(1, old) return a, b, p:pen_color(1) == old')\n"
			"check('ui', 'local u = manager.ui return u ~= nil')\n"
			"check('targets', 'local t = manager.machine.render.targets return t[1].index, t[0], t[\"1\"].index, t:at(1).index, t:index_of(t[1]), #t > 0, (pcall(t.clear, t))')\n"
			"check('textures', 'local r = manager.machine.render local b = emu.bitmap_argb32(4, 4) local x = r:texture_alloc(b) local y = r:texture_alloc(b) "
				"local l1 = b.locked x:free() local l2 = b.locked x:free() local l3 = b.locked y:free() return l1, l2, l3, b.locked, x.valid, y.valid')\n"
			"check('indexed 8', 'local r = manager.machine.render return (pcall(r.texture_alloc, r, emu.bitmap_ind8(emu.palette(2), 2, 2)))')\n"
			"check('container', 'local c = manager.machine.render.ui_container c.xscale = 2 local u = c.user_settings c:draw_box(-0.5, 0, 2, 1) c:draw_line(0, 0, 1, 1) "
				"local ok, e = pcall(c.draw_text, c, true, 0, \"x\") c.xscale = 1 return u.xscale, u.yscale, u.brightness, c.is_empty, e')\n");
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ(
			"frameskip\t10\t-1\t3\t0\t1000\tfalse\n"
			"throttle\tfalse\t2.5\tfalse\tinteger\n"
			"sound\t-12\ttrue\ttrue\tfalse\tfalse\tfalse\t0\n"
			"parameters\ta\t\n"
			"draw_text\terror: Error in param 1 to draw_text\n"
			"orientation\t0\tfalse\tfalse\n"
			"beam\ttrue\tinteger\ttrue\ttrue\ttrue\t1.0\t0.0\t1\n"
			"screen device\t:screen\tscreen\t1\n"
			"palette\t:v9938\ttrue\t4278190080\t1.0\tfalse\tPen index out of range\n"
			"pen colours\t16711680\t4294901760\ttrue\n"
			"ui\ttrue\n"
			"targets\t1\tnil\t1\t1\t1\ttrue\tfalse\n"
			"textures\ttrue\ttrue\ttrue\tfalse\tfalse\tfalse\n"
			"indexed 8\tfalse\n"
			"container\t2.0\t1.0\t1.0\tfalse\tError in param 1 to draw_text\n"
			"program\tF3\n"
			"key\t97\n"
			"snapshot\tnil\n"
			"pixels\ttrue\t544\t466\n"
			"outputs\t1\t1\t0\tled1\t0\tnil\n"
			"set outputs\t5\t7\t7\n",
			m_folder.read("out"));
	EXPECT_TRUE(is_png(m_folder.read("snap/drive.png")));
	EXPECT_TRUE(is_png(m_folder.read("snap/nabupc/0000.png")));
}

TEST_F(LuaVideoOnNabuPC, LayoutScriptCallbacks)
{
	// the system's layout file in the artwork path carries a script; the
	// plugin that boot.lua registers runs it with the file
	m_folder.write("art/nabupc/default.lay",
			"<?xml version=\"1.0\"?>\n"
			"<vornlayout version=\"2\">\n"
			"\t<element name=\"box\"><rect><color red=\"1.0\" green=\"1.0\" blue=\"1.0\" /></rect></element>\n"
			"\t<view name=\"Scripted\">\n"
			"\t\t<screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\" /></screen>\n"
			"\t\t<element id=\"lamp\" ref=\"box\"><bounds x=\"0\" y=\"3\" width=\"1\" height=\"1\" /></element>\n"
			"\t\t<element id=\"3\" ref=\"box\"><bounds x=\"1\" y=\"3\" width=\"1\" height=\"1\" /></element>\n"
			"\t\t<element ref=\"box\"><bounds x=\"2\" y=\"3\" width=\"1\" height=\"1\" /></element>\n"
			"\t</view>\n"
			// (the resolve function empties its own slot as it runs)
			"\t<script>file:set_resolve_tags_callback(function() resolved = (resolved or 0) + 1 file:set_resolve_tags_callback(nil) collectgarbage() end) layout_file = file</script>\n"
			"</vornlayout>\n");
	// items are found by id, a number key as its text; the callbacks' results
	// of the wrong kind give the fallback and a message
	run_result const result = run_script(
			"check('file', 'local f = layout_file return resolved, f.device.tag, #f.views, f.views:size(), f.views.Scripted.unqualified_name, f.views[1], f.views:at(1).name, f.views:index_of(f.views.Scripted)')\n"
			"check('items', 'local v = layout_file.views.Scripted local i = v.items return #i, i.lamp.id, i[3].id, i[\"3\"].id, i:at(3).id, (pcall(pairs, i)), v:has_screen(manager.machine.screens[\":screen\"]), v.has_art')\n"
			"check('color', 'local i = layout_file.views.Scripted.items.lamp i:set_color_callback(function() return emu.render_color(0.5, 1, 0.25, 0.125) end) local c = i.color return c.a, c.r, c.g, c.b')\n"
			"check('must call', 'local i = layout_file.views.Scripted.items.lamp i:set_color_callback(\"x\") return i.color.a')\n"
			"check('state', 'local i = layout_file.views.Scripted.items[3] i:set_element_state_callback(function() return \"3\" end) local a = i.element_state "
				"i:set_element_state_callback(function() return 2.5 end) local b = i.element_state i:set_element_state_callback(function() return -2.5 end) local c = i.element_state i:set_state(5) i:set_element_state_callback(nil) return a, b, c, i.element_state')\n"
			"check('bounds', 'local i = layout_file.views.Scripted.items.lamp i:set_bounds_callback(function() return emu.render_color() end) local b = i.bounds return b.x0, b.y0, b.x1, b.y1')\n"
			"check('scroll', 'local i = layout_file.views.Scripted.items.lamp i.scroll_size_x = 5 local a = i.scroll_size_x i.scroll_size_x = 0 local b = i.scroll_size_x i.scroll_pos_x = 7 "
				"i:set_scroll_pos_y_callback(function() error(\"no\") end) return a, string.format(\"%.2f\", b), i.scroll_pos_x, i.scroll_pos_y')\n"
			"check('bounds again', 'local i = layout_file.views.Scripted.items[3] local function text(b) return string.format(\"%g %g %g %g\", b.x0, b.y0, b.x1, b.y1) end local before = text(i.bounds) "
				"i:set_bounds_callback(function() return emu.render_bounds(0, 0, 0.5, 0.5) end) local during = text(i.bounds) i:set_bounds_callback(nil) return during, text(i.bounds) == before, before ~= during')\n"
			"check('no id', 'local i = layout_file.views.Scripted.items return i:at(4).id, i:at(3).id, layout_file.views:size(), layout_file.views:get(\"Scripted\").name')\n"
			// a callback that empties its own slot and fails ends its call
			// with the fallback; the item's own state follows
			"check('own slot', 'local i = layout_file.views.Scripted.items[3] i:set_element_state_callback(function() i:set_element_state_callback(nil) collectgarbage() return {} end) "
				"local a = i.element_state return a, i.element_state')\n"
			"manager.machine:exit()\n",
			"emu.register_callback(function(script, file) load(script, 'layout', 't', setmetatable({ file = file }, { __index = _G, __newindex = _G }))() end, 'layout')\n",
			{ "-artpath", m_folder.file("art") });
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ(
			"file\t1\t:\t1\t1\tScripted\tnil\tScripted\t1\n"
			"items\t4\tlamp\t3\t3\t3\tfalse\ttrue\ttrue\n"
			"color\t0.5\t1.0\t0.25\t0.125\n"
			"must call\t0.5\n"
			"state\t0\t3\t-3\t5\n"
			"bounds\t0.0\t0.0\t1.0\t1.0\n"
			"scroll\t1.0\t0.01\t7.0\t1.0\n"
			"bounds again\t0 0 0.5 0.5\ttrue\ttrue\n"
			"no id\tnil\t3\t1\tScripted\n"
			"own slot\t0\t5\n",
			m_folder.read("out"));
	EXPECT_NE(std::string::npos, result.error.find("[LUA ERROR] must call set_color_callback with function or nil\n")) << result.error;
	EXPECT_NE(std::string::npos, result.error.find("[LUA ERROR] invalid return from element state callback\n")) << result.error;
	EXPECT_NE(std::string::npos, result.error.find("[LUA ERROR] invalid return from bounds callback\n")) << result.error;
	EXPECT_NE(std::string::npos, result.error.find("[LUA ERROR] invalid return from vertical scroll position callback\n")) << result.error;
}

TEST_F(LuaVideoOnNabuPC, SnapshotsViewsAndTableIndexes)
{
	// movies of either format, then snapshots by name (a number is its text, "%g" the system's name),
	// without one (nil and a table count as none), and into a folder that
	// cannot be made, since a plain file stands where it would go
	m_folder.write("file", "x");
	run_result const result = run_script(
			"local frames = 0\n"
			"emu.register_frame_done(function()\n"
			"  frames = frames + 1\n"
			// only the exact word "mng" records MNG
			"  local v = manager.machine.video\n"
			"  if frames == 1 then v:begin_recording('m1.mng', 'mng') end\n"
			"  if frames == 3 then v:end_recording() v:begin_recording('m2.mng', 'MNG') end\n"
			"  if frames == 5 then check('recording', 'return manager.machine.video.is_recording') v:end_recording() end\n"
			"  if frames ~= 6 then return end\n"
			"  check('snapshots', 'local s = manager.machine.screens[\":screen\"] return s:snapshot(5), s:snapshot(), s:snapshot(nil), s:snapshot({}), s:snapshot(\"%g/g.png\"), type(s:snapshot(\"" + m_folder.file("file") + "/x.png\"))')\n"
			"  manager.machine:exit()\n"
			"end)\n"
			// a view index of 0 or beyond the views changes nothing
			"check('view index', 'local t = manager.machine.render.targets[1] local n = t.view_index local names = t.view_names t.view_index = 0 local a = t.view_index t.view_index = #names + 1 "
				"return n, a, t.view_index, names:find(names[n]) == n, names[0], names[#names + 1], names[{}], names:find(5), t.current_view.name == names[n], math.type(t.visibility_mask)')\n"
			// indexes past the tables of the VDP's palette
			"check('indirect', 'local p = manager.machine.palettes[\":v9938\"] return p.indirect_entries, (select(2, pcall(p.indirect_color, p, p.indirect_entries))), (select(2, pcall(p.set_indirect_color, p, -1, 0))), (select(2, pcall(p.pen_indirect, p, 0)))')\n"
			"check('shadow', 'local p = manager.machine.palettes[\":v9938\"] return p.shadows_enabled, (select(2, pcall(p.set_shadow_mode, p, 0))), (select(2, pcall(p.set_shadow_mode, p, 4)))')\n");
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ(
			"view index\t1\t1\t1\ttrue\tnil\tnil\tnil\tnil\ttrue\tinteger\n"
			"indirect\t0\tIndirect index out of range\tIndirect index out of range\tIndirect index out of range\n"
			"shadow\tfalse\tShadow table out of range\tShadow table out of range\n"
			"recording\ttrue\n"
			"snapshots\tnil\tnil\tnil\tnil\tnil\tuserdata\n",
			m_folder.read("out"));
	EXPECT_EQ("\x8aMNG\r\n\x1a\n", m_folder.read("snap/m1.mng").substr(0, 8));
	// the extension of the format recorded is added
	EXPECT_EQ("RIFF", m_folder.read("snap/m2.mng.avi").substr(0, 4));
	for (char const *name : { "snap/5", "snap/nabupc/0000.png", "snap/nabupc/0001.png", "snap/nabupc/0002.png", "snap/nabupc/g.png" })
		EXPECT_TRUE(is_png(m_folder.read(name))) << name;
	EXPECT_FALSE(std::filesystem::exists(m_folder.file("snap/nabupc/0003.png")));
}
