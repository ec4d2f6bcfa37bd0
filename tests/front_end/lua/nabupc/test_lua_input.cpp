// The input API on a running NABU PC, started as "vorn nabupc" starts it with
// the run command's network image: text typed through the natural keyboard
// and a key pressed through its field reach the boot ROM's keyboard byte.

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

class LuaInputOnNabuPC : public lua_nabupc_test::nabupc_run
{
protected:
	// the autoboot script: `check(name, code)` records name, then each value
	// of the chunk's results or "error: " and its message without the
	// chunk's position
	run_result run_script(std::string const &body)
	{
		m_folder.write("boot.lua", "");
		m_folder.write("s.lua", checker() + body);
		return run_nabupc({ "-hcca", "hcca_local", "-npz", VORN_NABUPC_HELLO_NPZ, "-seconds_to_run", "30", "-autoboot_script", m_folder.file("s.lua") });
	}

};

} // anonymous namespace


TEST_F(LuaInputOnNabuPC, TypedTextAndPressedKeyReachTheBootRom)
{
	// Once the program runs (STATUS byte 3): post "a" and wait for the boot
	// ROM to store 0x61 as its last keyboard byte; when the natural keyboard
	// has let the key go, press the A key's field for a few frames and wait
	// for 0x61 again.  A tap keeps every byte stored there, since the
	// keyboard's own status bytes (0x95 at 0.5 s, then 0x94) follow soon.
	// Each wait gives up after 5 s of emulated time.
	run_result const result = run_script(
			"local m = manager.machine\n"
			"local sp = m.devices[':maincpu'].spaces.program\n"
			"local f = m.ioport.ports[':kbd:nabu_hle:ROW4']:field(0x04)\n"
			"local typed = {}\n"
			"tap = sp:install_write_tap(0xc005, 0xc005, 'keys', function(offset, data) typed[#typed + 1] = data end)\n"
			"local function got_a() for _, b in ipairs(typed) do if b == 0x61 then return true end end return false end\n"
			"local stage, since, frames = 0, nil, 0\n"
			"local function waited() return (m.time - since):as_double() end\n"
			"emu.register_frame_done(function()\n"
			"  if stage == 0 then\n"
			"    if sp:read_u8(0xc006) ~= 3 then return end\n"
			"    typed = {}\n"
			"    m.natkeyboard:post('a')\n"
			"    check('posted', 'local k = manager.machine.natkeyboard return k.empty, k.is_posting, k.can_post, k.full')\n"
			"    stage, since = 1, m.time\n"
			"  elseif stage == 1 then\n"
			"    if not (got_a() and m.natkeyboard.empty) and waited() < 5 then return end\n"
			"    check('typed', 'return ' .. tostring(got_a()))\n"
			"    stage, frames = 2, 0\n"
			"  elseif stage == 2 then\n"
			"    frames = frames + 1\n"
			"    if frames < 10 then return end\n"
			"    typed = {}\n"
			"    f:set_value(1)\n"
			"    stage, since, frames = 3, m.time, 0\n"
			"  elseif stage == 3 then\n"
			"    frames = frames + 1\n"
			"    if frames < 5 then return end\n"
			"    f:clear_value()\n"
			"    stage = 4\n"
			"  elseif stage == 4 then\n"
			"    if not got_a() and waited() < 5 then return end\n"
			"    check('pressed', 'return ' .. tostring(got_a()))\n"
			"    stage = 5\n"
			"    m:exit()\n"
			"  end\n"
			"end)\n"
			"check('codes', 'local f = manager.machine.ioport.ports[\":kbd:nabu_hle:ROW4\"]:field(0x04) return #f:keyboard_codes(0), f:keyboard_codes(0)[1], f:keyboard_codes(1)[1], #f:keyboard_codes(3)')\n"
			"check('code 4', 'return manager.machine.ioport.ports[\":kbd:nabu_hle:ROW4\"]:field(0x04):keyboard_codes(4)')\n"
			"check('code -1', 'return manager.machine.ioport.ports[\":kbd:nabu_hle:ROW4\"]:field(0x04):keyboard_codes(-1)')\n"
			"check('player', 'local f = manager.machine.ioport.ports[\":kbd:nabu_hle:ROW4\"]:field(0x04) f.player = 260 local p = f.player f.player = 0 return p, f.player')\n"
			"check('analog', 'local f = manager.machine.ioport.ports[\":kbd:nabu_hle:ROW4\"]:field(0x04) return f.minvalue, f.maxvalue, f.sensitivity, f.is_analog, f.type_class, f.mask')\n");
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ(
			"codes\t1\ta\tA\t0\n"
			"code 4\terror: Tried to access keyboard_code with out-of-range index 4\n\n"
			"code -1\terror: Tried to access keyboard_code with out-of-range index -1\n\n"
			"player\t4\t0\n"
			"analog\tnil\tnil\tnil\tfalse\tkeyboard\t4\n"
			"posted\tfalse\ttrue\ttrue\tfalse\n"
			"typed\ttrue\n"
			"pressed\ttrue\n",
			m_folder.read("out"));
}
