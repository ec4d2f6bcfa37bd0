// A script that drives a running NABU PC end to end, started as "vorn
// nabupc" starts it with the run command's network image: it waits for the
// program, types a key, snapshots the screen, reads its pixels and exits;
// with it the video, sound, output and parameter managers and the screen and
// palette of the machine as scripts see them.

#include "clifront.h"

#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"
#include "osdepend.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct run_result
{
	int code;
	std::string error;
};

class LuaVideoOnNabuPC : public ::testing::Test
{
protected:
	// the autoboot script: `check(name, code)` records name, then each value
	// of the chunk's results or "error: " and its message without the
	// chunk's position
	run_result run_script(std::string const &body)
	{
		m_folder.write("boot.lua", "");
		m_folder.write("s.lua",
				"local out = assert(io.open('" + m_folder.file("out") + "', 'w'))\n"
				"function check(name, code)\n"
				"  local r = table.pack(pcall(load(code)))\n"
				"  local t = { name }\n"
				"  if not r[1] then t[2] = 'error: ' .. tostring(r[2]):gsub('^%[string \".-\"%]:%d+: ', '') else for i = 2, r.n do t[#t + 1] = tostring(r[i]) end end\n"
				"  out:write(table.concat(t, '\\t'), '\\n') out:flush()\n"
				"end\n" + body);
		std::string const roms = std::filesystem::path(VORN_NABUPC_BOOT_ROM).parent_path().parent_path().string();
		std::vector<std::string> args = {
			"vorn", "nabupc", "-noreadconfig", "-nothrottle",
			"-rompath", roms, "-hcca", "hcca_local", "-npz", VORN_NABUPC_HELLO_NPZ,
			"-cfg_directory", m_folder.file("cfg"), "-nvram_directory", m_folder.file("nvram"),
			"-snapshot_directory", m_folder.file("snap"),
			"-pluginspath", m_folder.path(), "-seconds_to_run", "30",
			"-autoboot_script", m_folder.file("s.lua") };
		vorn_test::output_capture output;
		emu_options options;
		vorn_test::quiet_host host;
		int const code = run_frontend(options, host, args);
		return { code, output.error() };
	}

	vorn_test::scratch_folder m_folder;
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
			"    check('program', 'return string.format(\"%02X\", ' .. sp:read_u8(0x140d) .. ')')\n"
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
