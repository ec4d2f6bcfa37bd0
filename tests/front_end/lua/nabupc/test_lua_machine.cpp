// The machine API on a running NABU PC: its system record, its devices and
// their collections, options and slot options, save-state items, state
// buffers, and an exit asked for by a script.

#include "nabupc_run.h"

#include "clifront.h"
#include "scripted_nabupc.h"

#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"
#include "osdepend.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using lua_nabupc_test::run_result;

// Checks what Lua scripts see of an emulated NABU PC, in two ways. The fixture's tests start a
// whole run from a command line, with a script that records named results in the file "out", and
// compare that text once the run is over. The later tests hold a scripted machine inside the test
// itself, run chunks on its Lua state and read the results from the Lua stack, so they can also
// reach the machine from C++ or end it midway. In both, the order of steps within a script
// matters, as later steps often read what earlier ones wrote.
class LuaMachineOnNabuPC : public lua_nabupc_test::nabupc_run
{
protected:
	// Puts the local network adapter and its program file in front of the caller's options, so all
	// fixture tests boot the same program. Two checks depend on these values: 'slot' reads back
	// "hcca_local" and 'network' compares the image's filename with this same path.
	run_result run(std::vector<std::string> extra)
	{
		std::vector<std::string> args = { "-hcca", "hcca_local", "-npz", VORN_NABUPC_HELLO_NPZ };
		args.insert(args.end(), extra.begin(), extra.end());
		return run_nabupc(args);
	}

	// the autoboot script: `check(name, code)` records name, then each value
	// of the chunk's results or "error: " and its message without the
	// chunk's position
	run_result run_script(std::string const &body, std::vector<std::string> extra = { })
	{
		m_folder.write("boot.lua", "");
		// The text from checker() goes first because the body calls check() as soon as it runs.
		m_folder.write("s.lua", checker() + body);
		// extra is taken by value, so adding the script option here leaves the caller's list as it
		// was.
		extra.insert(extra.end(), { "-autoboot_script", m_folder.file("s.lua") });
		return run(extra);
	}

};

} // anonymous namespace


// All checks run straight from the autoboot script, outside any frame callback, which is why the
// last line can expect a time of 0 seconds. The script never asks for an exit; the one-second
// limit ends the run.
TEST_F(LuaMachineOnNabuPC, SystemRecordAndDevices)
{
	run_result const result = run_script(
			// the parent text is given as it stands ("0": none)
			"check('system', 'local s = manager.machine.system return s.name, s.description, s.year, s.manufacturer, s.type, s.orientation, s.supports_save, s.compatible_with, s.parent, s.not_working')\n"
			"check('find', 'return emu.driver_find(\"nope\"), emu.driver_find(\"nabupc\").description, emu.driver_find(\"nabupc\").source_file ~= nil')\n"
			"check('root', 'local d = manager.machine.devices return tostring(d[\":\"]), #emu.device_enumerator(d[\":\"], 0), type(d.size), d[\":maincpu\"]:siblingdevice(\"^\").tag')\n"
			"check('debugger', 'return manager.machine.debugger, manager.machine.devices[\":maincpu\"].debug')\n"
			"check('lookups', 'local cpu = manager.machine.devices[\":maincpu\"] return cpu:subdevice(\"\").tag, cpu:siblingdevice(\"\").tag, cpu:subtag(\"^ipl\"), cpu:siblingtag(\"x\"), cpu.owner.tag, cpu.owner.owner')\n"
			"check('root lookups', 'local r = manager.machine.devices[\":\"] return r:siblingdevice(\":maincpu\").tag, r:siblingdevice(\"maincpu\"), r:siblingtag(\"y\"), r:parameter(\"nothing\")')\n"
			"check('collection', 'local d = manager.machine.devices local n = 0 for tag, dev in pairs(d) do n = n + 1 assert(dev.tag == tag) end return n == #d, d:at(1).tag, d:index_of(d[\":maincpu\"]) ~= nil, d:index_of(manager.machine), d:at(#d + 1), d[1], d:empty()')\n"
			"check('modify', 'manager.machine.devices:clear()')\n"
			"check('cpu', 'local cpu = manager.machine.devices[\":maincpu\"] return cpu.shortname, cpu.started, cpu.configured, cpu.state.PC ~= nil, cpu.state.PC:name()')\n"
			"check('roms', 'local n = 0 for name, r in pairs(manager.machine.devices[\":\"].roms) do n = n + 1 assert(r:name() == name) end return n > 0')\n"
			"check('slot', 'return manager.machine.options:slot_option(\"hcca\").value, manager.machine.options:slot_option(\"hcca\").specified_value')\n"
			"check('options', 'local e = manager.machine.options.entries return pcall(e.throttle.value, e.throttle, 1)')\n"
			"check('machine', 'local m = manager.machine return m.paused, m.exit_pending, m.hard_reset_pending, m.samplerate, m.time.seconds')\n",
			{ "-seconds_to_run", "1" });
	EXPECT_EQ(0, result.code) << result.error;
	// Collections are keyed by tag, with positions counted from 1 through at(): d:at(1) is the
	// root, while d[1] and d:at(#d + 1) are nil. The root has no owner, so the sibling lookup
	// "maincpu" finds nothing there, yet the absolute ":maincpu" does. A parameter that does not
	// exist gives an empty string, hence the tab with nothing after it. The 'options' line has no
	// "error: " because the chunk catches the error itself with pcall and returns false and the
	// message.
	EXPECT_EQ(
			"system\tnabupc\tNABU PC\t1984\tNABU\tcomputer\trot0\tfalse\tnil\t0\tfalse\n"
			"find\tnil\tNABU PC\ttrue\n"
			"root\tnabupc(:)\t1\tfunction\t:\n"
			"debugger\tnil\tnil\n"
			"lookups\t:maincpu\t:maincpu\t:ipl\t:x\t:\tnil\n"
			"root lookups\t:maincpu\tnil\ty\t\n"
			"collection\ttrue\t:\ttrue\tnil\tnil\tnil\tfalse\n"
			"modify\terror: this collection cannot be modified\n"
			"cpu\tz80\ttrue\ttrue\ttrue\tPC\n"
			"roms\ttrue\n"
			"slot\thcca_local\thcca_local\n"
			"options\tfalse\tCannot set option to wrong type\n"
			"machine\tfalse\tfalse\tfalse\t48000\t0\n",
			m_folder.read("out"));
}

// Works from a frame callback so that the machine has run for two seconds before its items are
// read. The global done is set before the first check, which keeps later frames from repeating the
// checks. exit() ends the run; the 30 seconds are an upper limit should the script not get that
// far.
TEST_F(LuaMachineOnNabuPC, SaveItemsAndStateBuffers)
{
	run_result const result = run_script(
			"emu.register_frame(function()\n"
			"  if manager.machine.time.seconds < 2 or done then return end\n"
			"  done = true\n"
			"  check('control', 'return emu.item(manager.machine.devices[\":\"].items[\"0/m_control\"]):read(0)')\n"
			"  check('item', 'local i = emu.item(manager.machine.devices[\":\"].items[\"0/m_control\"]) return i.size, i.count, i:read(1), #i:read_block(0, 1)')\n"
			"  check('wrap', 'local i = emu.item(manager.machine.devices[\":\"].items[\"0/m_control\"]) return i:read_block(0xFFFFFFF0, 0x20)')\n"
			"  check('invalid', 'local i = emu.item(-1) return i.count, i:read(0), pcall(i.read_block, i, 0, 0)')\n"
			"  check('round trip', 'return manager.machine:buffer_load(manager.machine:buffer_save())')\n"
			"  check('refused', 'return manager.machine:buffer_load(\"x\")')\n"
			"  check('kept', 'return emu.item(manager.machine.devices[\":\"].items[\"0/m_control\"]):read(0)')\n"
			"  manager.machine:exit()\n"
			"end)\n",
			{ "-seconds_to_run", "30" });
	EXPECT_EQ(0, result.code) << result.error;
	// a buffer refused says why: its length is no state's of the machine
	std::string const out = m_folder.read("out");
	// The control item is one byte, so index 1 is past its end and reads nil. In 'wrap',
	// 0xFFFFFFF0 + 0x20 is 0x100000010, which no longer fits 32 bits, and the block must be
	// refused, not read from a wrapped offset. An item made from index -1 has count 0 and reads
	// nil, but read_block raises an error even for a length of zero. The text stops in the middle
	// of the 'refused' line because the rest of that message depends on the machine's state and is
	// left open.
	std::string const before =
			"control\t36\n"
			"item\t1\t1\tnil\t1\n"
			"wrap\terror: Range extends beyond end of save item\n"
			"invalid\t0\tnil\tfalse\tInvalid save item\n"
			"round trip\ttrue\n"
			"refused\terror: buffer_load: the buffer holds 1 byte, and a state of this machine ";
	EXPECT_EQ(before, out.substr(0, before.size()));
	// The search starts behind the fixed text, so it finds the end of the 'refused' line whatever
	// the message goes on to say.
	std::size_t const line_end = out.find('\n', before.size());
	// This has to stop the test: npos + 1 wraps to 0, and the comparison below would then take the
	// whole text in place of its last line.
	ASSERT_NE(std::string::npos, line_end) << out;
	// The control byte still reads 36, so the refused buffer changed nothing in it, and no further
	// line follows.
	EXPECT_EQ("kept\t36\n", out.substr(line_end + 1));
}

// Two parts of the script share state and saved_at: the frame callback fills them once, and the
// coroutine uses them after its first wait. The test for a missing state keeps later frames,
// including those after the load, from replacing the saved one. Code given to check() is a chunk
// of its own and cannot see the script's locals, so their values are pasted into its text.
TEST_F(LuaMachineOnNabuPC, AWaitingScriptRestoresAStateAndWaitsAgain)
{
	// the state is saved at the first frame; the script, resumed by its
	// wait's timer, loads it and waits again from the loaded time.  The
	// run ends by the script, and cleanly.
	run_result const result = run_script(
			"local state, saved_at\n"
			"emu.register_frame(function()\n"
			"  if not state then state = manager.machine:buffer_save() saved_at = manager.machine.time:as_double() end\n"
			"end)\n"
			"local co = coroutine.create(function()\n"
			"  emu.wait(0.5)\n"
			"  check('saved', 'return ' .. tostring(state ~= nil))\n"
			"  local loaded = manager.machine:buffer_load(state)\n"
			"  local from = manager.machine.time:as_double()\n"
			"  check('loaded', 'return ' .. tostring(loaded) .. ', ' .. tostring(from == saved_at))\n"
			"  for i = 1, 3 do\n"
			"    emu.wait(0.25)\n"
			"    check('waited ' .. i, 'return \"' .. string.format('%.6f', manager.machine.time:as_double() - from) .. '\"')\n"
			"  end\n"
			"  manager.machine:exit()\n"
			"end)\n"
			"assert(coroutine.resume(co))\n",
			{ "-seconds_to_run", "30" });
	EXPECT_EQ(0, result.code) << result.error;
	// Loading moves the machine's clock back to saved_at, which the second true confirms. The
	// three waits are measured from that loaded time and add up in steps of 0.25, so a timer still
	// tied to the time before the load would show here as a different sum. Six fixed decimals keep
	// the comparison a plain text one.
	EXPECT_EQ(
			"saved\ttrue\n"
			"loaded\ttrue\ttrue\n"
			"waited 1\t0.250000\n"
			"waited 2\t0.500000\n"
			"waited 3\t0.750000\n",
			m_folder.read("out"));
}

// The paths of the test folder are pasted into the Lua text when the script is built. 'create'
// gathers its results while the new image is still mounted and unloads it before returning, so its
// last two values show the drive empty again. Card names are sorted before they are joined, so the
// result does not rest on the order in which pairs() visits them.
TEST_F(LuaMachineOnNabuPC, MediaScreensPalettesAndSlots)
{
	// a floppy card in the first option slot brings two drives; their
	// formats are the two flux formats every drive takes, then the system's
	run_result const result = run_script(
			// images first, then slots, each in the devices' order
			"check('tags', 'local t = {} for tag in pairs(manager.machine.images) do t[#t + 1] = tag end for tag in pairs(manager.machine.slots) do t[#t + 1] = tag end return table.concat(t, \",\")')\n"
			"check('kinds', 'local m = manager.machine return #m.screens, m.screens[\":screen\"].tag, m.palettes[\":v9938\"].tag, m.palettes[\":maincpu\"], #m.cassettes, m.cassettes:empty()')\n"
			"check('depth', 'local r = manager.machine.devices[\":\"] return #emu.screen_enumerator(r, 0), #emu.screen_enumerator(r, 1), #emu.slot_enumerator(manager.machine.devices[\":option1\"], 0)')\n"
			"check('slot', 'local s = manager.machine.slots[\":option1\"] return s.fixed, s.has_selectable_options, s.default_option, #s.options, s.device.tag')\n"
			"check('cards', 'local o = manager.machine.slots[\":option1\"].options local n = {} for name, c in pairs(o) do assert(c.name == name) n[#n + 1] = name end table.sort(n) return table.concat(n, \",\"), o.fdc.device_shortname ~= nil, o.fdc.selectable, o.fdc.default_bios, math.type(o.fdc.clock), o.nope, o:get(\"hdd\").name')\n"
			"check('card positions', 'local o = manager.machine.slots[\":option1\"].options local k = 0 for i, c in ipairs(o) do k = i assert(o:index_of(c) == i and o:at(i).name == c.name) end return k, o:at(0), o:at(4), o:index_of(manager.machine)')\n"
			"check('drive slot', 'local s = manager.machine.slots[\":option1:fdc:fdc:0\"] return s.default_option, s.fixed, s.options[\"525dd\"].name')\n"
			"check('modify', 'manager.machine.slots[\":option1\"].options:clear()')\n"
			"check('network', 'local i = manager.machine.images[\":hcca:hcca_local\"] return i.exists, i.filename == \"" VORN_NABUPC_HELLO_NPZ "\", i.image_type_name, i.is_creatable, i.is_writeable, #i.formatlist, i.device.tag, i.software_longname')\n"
			"check('drive', 'local i = emu.image_enumerator(manager.machine.devices[\":option1\"])[\":option1:fdc:fdc:0:525dd\"] return i.exists, i.filename, i.image_type_name, i.loaded_through_softlist, i.software_year, i.crc')\n"
			"check('formats', 'local l = emu.image_enumerator(manager.machine.devices[\":option1\"])[\":option1:fdc:fdc:0:525dd\"].formatlist local f = l.nabupc_cpm return #l, f.description, #f.extensions, f.extensions[1], f.option_spec, l[1], l:at(1).name, l:index_of(f)')\n"
			"check('missing file', 'return emu.image_enumerator(manager.machine.devices[\":option1\"])[\":option1:fdc:fdc:0:525dd\"]:load(\"" + m_folder.file("nothing.img") + "\")')\n"
			"check('create', 'local i = manager.machine.images[\":option1:fdc:fdc:1:525dd\"] local r = i:create(\"" + m_folder.file("new.img") + "\") local e, f = i.exists, i.filename == \"" + m_folder.file("new.img") + "\" i:unload() return r, e, f, i.exists, i.filename')\n"
			"check('index', 'local i = manager.machine.images[\":hcca:hcca_local\"] return manager.machine.images:index_of(i) ~= nil, manager.machine.images:index_of(manager.machine.devices[\":hcca:hcca_local\"])')\n",
			{ "-option1", "fdc", "-seconds_to_run", "1" });
	EXPECT_EQ(0, result.code) << result.error;
	// The enumerators' second argument is a depth: 0 covers just the device given, so the root has
	// no screen at depth 0 and one at depth 1, while :option1 at depth 0 yields its own slot.
	// Three cards make positions 1 to 3 valid, and at(0) and at(4) are nil. The format list is
	// keyed by name as well, so l[1] is nil although at(1) is "vfi"; the system's own format comes
	// third. Loading a missing file returns "fail" and raises no error. index_of() finds an image,
	// but gives nil for the device object with the same tag.
	EXPECT_EQ(
			"tags\t:hcca:hcca_local,:option1:fdc:fdc:0:525dd,:option1:fdc:fdc:1:525dd,:kbd,:hcca,:centronics,:option1,:option1:fdc:fdc:0,:option1:fdc:fdc:1,:option2,:option3,:option4\n"
			"kinds\t1\t:screen\t:v9938\tnil\t0\ttrue\n"
			"depth\t0\t1\t1\n"
			"slot\tfalse\ttrue\tnil\t3\t:option1\n"
			"cards\tfdc,hdd,rs232\ttrue\ttrue\tnil\tinteger\tnil\thdd\n"
			"card positions\t3\tnil\tnil\tnil\n"
			"drive slot\t525dd\tfalse\t525dd\n"
			"modify\terror: this collection cannot be modified\n"
			"network\ttrue\ttrue\tnpz_file\tfalse\tfalse\t0\t:hcca:hcca_local\tnil\n"
			"drive\tfalse\tnil\tfloppydisk\tfalse\tnil\t0\n"
			"formats\t3\tNABU PC CPM Disk Image\t1\timg\t\tnil\tvfi\t3\n"
			"missing file\tfail\n"
			"create\tpass\ttrue\ttrue\tfalse\tnil\n"
			"index\ttrue\tnil\n",
			m_folder.read("out"));
}

// The checks run in sequence inside one frame callback and build on each other. 'region' has to
// read the ROM's first byte before 'rom' sets it to 0, and 'region writes' then overwrites the
// first four bytes. 'words' leaves 0x2345 at 0xd000, which 'ranges' reads back as a 16-bit unit.
// The taps are removed within their own checks, so none is left to alter the reads of a later one.
// In 'read tap', ret and args are locals shared with the tap's function, which lets the loop
// change its answer between reads.
TEST_F(LuaMachineOnNabuPC, AddressSpacesRegionsAndShares)
{
	// once the boot ROM's STATUS byte says the program runs
	run_result const result = run_script(
			"emu.register_frame(function()\n"
			"  local sp = manager.machine.devices[\":maincpu\"].spaces[\"program\"]\n"
			"  if done or sp:read_u8(0xc006) ~= 3 then return end\n"
			"  done = true\n"
			"  check('space', 'local sp = manager.machine.devices[\":maincpu\"].spaces.program return tostring(sp), sp.name, sp.index, sp.shift, sp.data_width, sp.endianness, sp.address_mask')\n"
			"  check('spaces', 'local n = {} for name, s in pairs(manager.machine.devices[\":maincpu\"].spaces) do n[#n + 1] = name end table.sort(n) return table.concat(n, \",\"), next(manager.machine.devices[\":\"].spaces)')\n"
			"  check('bytes', 'local sp = manager.machine.devices[\":maincpu\"].spaces.program sp:write_u8(0xd000, 0x80) return sp:read_u8(0x140f), sp:read_i8(0xd000), sp:read_u8(0xd000), sp:readv_u8(0x140f), sp:read_direct_u8(0x140f)')\n"
			// little-endian: the low byte first, in every path
			"  check('words', 'local sp = manager.machine.devices[\":maincpu\"].spaces.program local after = sp:read_u8(0xd002) sp:write_u16(0xd000, 0x12345) return sp:read_u16(0xd000), sp:read_u8(0xd000), sp:read_u8(0xd001), sp:read_u8(0xd002) == after, sp:read_direct_u16(0xd000), sp:readv_u16(0xd000), sp:read_u16(0xcfff) == sp:read_u8(0xcfff) | 0x4500')\n"
			"  check('direct writes', 'local sp = manager.machine.devices[\":maincpu\"].spaces.program sp:write_direct_u32(0xd004, 0x11223344) sp:writev_u8(0xd004, 0x55) return sp:read_u32(0xd004), sp:read_direct_u8(0xd007)')\n"
			"  check('quads', 'local sp = manager.machine.devices[\":maincpu\"].spaces.program sp:write_u64(0xd008, -1) return math.type(sp:read_u64(0xd008)), sp:read_i64(0xd008), sp:read_i32(0xd00a)')\n"
			"  check('range errors', 'local sp = manager.machine.devices[\":maincpu\"].spaces.program local r = {} for _, a in ipairs({ { 0, 0, 8, 1 }, { 10, 5, 8 }, { 10, 5, 8, 2 }, { 0, 15, 12 }, { 0, 0x10000, 12 }, { 0, 10, 12, 11 } }) do local ok, e = pcall(sp.read_range, sp, table.unpack(a)) r[#r + 1] = e:gsub(\"^.-: \", \"\") end return table.unpack(r)')\n"
			"  check('ranges', 'local sp = manager.machine.devices[\":maincpu\"].spaces.program return #sp:read_range(0, 10, 8, 3), #sp:read_range(0, 9, 16, 2), #sp:read_range(0, 0xffff, 8), #sp:read_range(0, 10, 8, \"x\"), sp:read_range(0x140f, 0x140f, 8):byte(), string.unpack(\"<I2\", sp:read_range(0xd000, 0xd001, 16)) == sp:read_u16(0xd000), sp:read_range(0xd000, 0xd004, 8, 4) == string.char(sp:read_u8(0xd000), sp:read_u8(0xd004))')\n"
			"  check('region', 'local r = manager.machine.memory.regions[\":ipl\"] return r.tag, r.size, r.length, r.bitwidth, r.bytewidth, r.endianness, r:read_u8(0), r:read_u8(8192), r:read_u16(8191) == r:read_u8(8191), manager.machine.devices[\":\"]:memregion(\"ipl\").size')\n"
			"  check('rom', 'local sp = manager.machine.devices[\":maincpu\"].spaces.program local r = manager.machine.memory.regions[\":ipl\"] sp:write_u8(0, 0x55) local kept = r:read_u8(0) sp:write_direct_u8(0, 0) return kept, r:read_u8(0), sp:read_u8(0)')\n"
			"  check('region writes', 'local r = manager.machine.memory.regions[\":ipl\"] r:write_u16(8191, 0x1234) r:write_u32(0, 0xa1b2c3d4) return r:read_u8(8191), r:read_u8(8192), r:read_u32(0), r:read_i8(0)')\n"
			"  check('absent', 'local d = manager.machine.devices[\":\"] return d:memregion(\"nope\"), d:memshare(\"nope\"), d:membank(\"nope\"), manager.machine.memory.regions[\":nope\"], type(manager.machine.memory.shares), type(manager.machine.memory.banks)')\n"
			// a read tap's number replaces what the reader gets, cut to the
			// width; other results and errors leave the data alone
			"  check('read tap', 'local sp = manager.machine.devices[\":maincpu\"].spaces.program local heard = {} local n = sp:add_change_notifier(function(k) heard[#heard + 1] = k end) local ret, args "
			"local t = sp:install_read_tap(0xc006, 0xc006, \"status\", function(o, d, m) args = o .. \"/\" .. d .. \"/\" .. m if ret == \"err\" then error(\"x\") end return ret end) "
			"local r = {} for _, v in ipairs({ 0x1ff, \"5\", 6.5, \"err\", false }) do ret = v r[#r + 1] = sp:read_u8(0xc006) end "
			"t:remove() ret = 1 r[#r + 1] = sp:read_u8(0xc006) t:reinstall() ret = 0x42 r[#r + 1] = sp:read_u8(0xc006) t:remove() n:unsubscribe() "
			"return table.concat(r, \",\"), args, table.concat(heard, \",\"), t.addrstart, t.addrend, t.name')\n"
			"  check('write tap', 'local sp = manager.machine.devices[\":maincpu\"].spaces.program local t = sp:install_write_tap(0xd010, 0xd01f, \"plus\", function(o, d) return d + 1 end) sp:write_u8(0xd010, 5) sp:write_u8(0xd01f, 0xff) local a, b = sp:read_u8(0xd010), sp:read_u8(0xd01f) t:remove() sp:write_u8(0xd010, 5) return a, b, sp:read_u8(0xd010)')\n"
			// installed from a coroutine; the function reads its own address,
			// so the inner read runs the same function again
			"  check('nested tap', 'local sp = manager.machine.devices[\":maincpu\"].spaces.program local inside, calls = false, 0 "
			"local t = coroutine.wrap(function() return sp:install_read_tap(0xd020, 0xd020, \"nest\", function(o, d) calls = calls + 1 if inside then return 0x40 end inside = true local v = sp:read_u8(0xd020) inside = false return v + 1 end) end)() "
			"local v = sp:read_u8(0xd020) t:remove() return v, calls')\n"
			// every result past the first is dropped, so many calls leave
			// nothing behind on the tap's stack
			"  check('many results', 'local sp = manager.machine.devices[\":maincpu\"].spaces.program local t = sp:install_read_tap(0xd030, 0xd030, \"many\", function() return 0x21, \"x\", {}, 4 end) "
			"collectgarbage() local before = collectgarbage(\"count\") local v = 0 for i = 1, 20000 do v = v + sp:read_u8(0xd030) end collectgarbage() local grown = collectgarbage(\"count\") - before t:remove() return v, grown < 64')\n"
			"  check('bad tap', 'local sp = manager.machine.devices[\":maincpu\"].spaces.program local ok, e = pcall(sp.install_read_tap, sp, 5, 4, \"x\", print) local ok2 = pcall(sp.install_write_tap, sp, 0, 1, \"x\", 7) return ok, e:find(\"install_read_tap\") ~= nil, ok2')\n"
			"  check('map', 'local m = manager.machine.devices[\":maincpu\"].spaces.program.map if not m then return nil end local e = m.entries return m.spacenum, m.device.tag, #e > 0, e[0], e[#e + 1], e.x, e[1].address_start <= e[1].address_end, type(e[1].read.handlertype), (pcall(function() e[1] = 1 end))')\n"
			"  manager.machine:exit()\n"
			"end)\n",
			{ "-seconds_to_run", "30" });
	EXPECT_EQ(0, result.code) << result.error;
	// Words: 0x12345 is cut to 0x2345 (9029), stored as 0x45 (69) then 0x23 (35). Direct writes:
	// 0x11223344 with its low byte set to 0x55 gives 287454037. Range errors: the offsets are
	// checked first, then the step, then the width, and a given step may not exceed the last
	// address minus the first. Ranges: 0 to 10 by 3 reads 0, 3, 6 and 9, so 4 bytes. Read tap:
	// 0x1ff is cut to 255 and 6.5 becomes 7; the string, the error and false leave 3. Nested tap:
	// the inner call returns 0x40, the outer adds 1, giving 65.
	EXPECT_EQ(
			"space\tz80(:maincpu):program\tprogram\t0\t0\t8\tlittle\t65535\n"
			"spaces\tio,program\tnil\n"
			"bytes\t243\t-128\t128\t243\t243\n"
			"words\t9029\t69\t35\ttrue\t9029\t9029\ttrue\n"
			"direct writes\t287454037\t17\n"
			"quads\tfloat\t-1\t-1\n"
			"range errors\tInvalid step\tInvalid offset\tInvalid offset\tInvalid width. Must be 8/16/32/64\tInvalid offset\tInvalid step\n"
			"ranges\t4\t10\t65536\t11\t243\ttrue\ttrue\n"
			"region\t:ipl\t8192\t8192\t8\t1\tlittle\t243\t0\ttrue\t8192\n"
			"rom\t243\t0\t0\n"
			"region writes\t52\t0\t2712847316\t-44\n"
			"absent\tnil\tnil\tnil\tnil\ttable\ttable\n"
			"read tap\t255,3,7,3,3,3,66\t49158/3/255\tr,rw,r,rw\t49158\t49158\tstatus\n"
			"write tap\t6\t0\t5\n"
			"nested tap\t65\t2\n"
			"many results\t660000\ttrue\n"
			"bad tap\tfalse\ttrue\tfalse\n"
			"map\t0\t:maincpu\ttrue\tnil\tnil\tnil\ttrue\tstring\tfalse\n",
			m_folder.read("out"));
}

// What a script keeps of a machine's spaces after the machine ended: the
// space refuses, a tap refuses to go back in, and removing, unsubscribing or
// collecting them touches nothing of the machine that is gone.
TEST(LuaSpacesAfterTheirMachine, TapsAndNotifiersKeptByAScriptAreLeftBehind)
{
	vorn_test::scripted_nabupc m;
	// The names are globals on purpose: each run() is a chunk of its own, and the chunks after the
	// machine's end must still reach the same tap, subscription and space. The read at the end
	// makes the tap count once. The notifier is added after the tap went in, so that installation
	// is not counted.
	m.run("sp = manager.machine.devices[':maincpu'].spaces.program heard, changes = 0, 0 "
			"tap = sp:install_read_tap(0xd000, 0xd0ff, 'kept', function() heard = heard + 1 end) "
			"sub = sp:add_change_notifier(function() changes = changes + 1 end) sp:read_u8(0xd000)");
	m.end_machine();
	lua_State *const L = m.lua();
	m.run("local ok1, e1 = pcall(tap.reinstall, tap) local ok2, e2 = pcall(sp.read_u8, sp, 0xd000) return ok1, e1, ok2, e2");
	// The chunk's four results lie on the stack in order, so -4 and -3 belong to reinstall and -2
	// and -1 to the read. Comparing just the end of each message leaves any text in front of it
	// free.
	EXPECT_FALSE(lua_toboolean(L, -4));
	EXPECT_TRUE(std::string(lua_tostring(L, -3)).ends_with("object belongs to a machine that has ended")) << lua_tostring(L, -3);
	EXPECT_FALSE(lua_toboolean(L, -2));
	EXPECT_TRUE(std::string(lua_tostring(L, -1)).ends_with("object belongs to a machine that has ended")) << lua_tostring(L, -1);
	// Clears the results so that the next chunk's values can again be counted from the top.
	lua_settop(L, 0);
	// The assignment sets all three names to nil, as the missing values count as nil, which leaves
	// the objects free to be collected. The second collection is there because Lua frees an object
	// with a finalizer in a cycle after the one that ran it.
	m.run("tap:remove() sub:unsubscribe() tap, sub, sp = nil collectgarbage() collectgarbage() return heard, changes");
	// heard stays at the one read made while the machine lived, and changes stays at 0: removing
	// the tap after the end notifies nobody.
	EXPECT_EQ(1, lua_tointeger(L, -2));
	EXPECT_EQ(0, lua_tointeger(L, -1));
	lua_settop(L, 0);
}

// A bank over two blocks of the test's own, put over RAM: scripts find it
// by tag in both collections, read its entry, and switch it; entries it
// cannot take raise the bank's own text and leave it where it was.
TEST(LuaBanksOnNabuPC, AScriptSwitchesABank)
{
	// Declared ahead of the machine so that the blocks are destroyed after it, since the bank
	// points into them for as long as the machine exists.
	u8 blocks[2][0x100];
	std::memset(blocks[0], 0x11, sizeof(blocks[0]));
	std::memset(blocks[1], 0x22, sizeof(blocks[1]));
	memory_bank *bank = nullptr;
	// The callback stores the bank in the outer variable, so it must have run by the time the bank
	// is installed below.
	vorn_test::scripted_nabupc m([&] (running_machine &machine)
	{
		bank = machine.memory().bank_alloc(machine.root_device(), ":window");
		// Entry n starts n * 0x100 bytes after blocks[0]. The two rows of the array lie next to
		// each other, so entry 1 is exactly blocks[1].
		bank->configure_entries(0, 2, blocks[0], sizeof(blocks[0]));
	});
	// The range 0xe000 to 0xe0ff spans 0x100 addresses, the size of one block; a wider one would
	// run past the end of blocks[1] when entry 1 is selected.
	m.program().install_readwrite_bank(0xe000, 0xe0ff, bank);
	lua_State *const L = m.lua();
	m.run("local b = manager.machine.memory.banks[':window'] local sp = manager.machine.devices[':maincpu'].spaces.program "
			"local r = { b.tag, b.entry, sp:read_u8(0xe010), tostring(manager.machine.devices[':']:membank('window') ~= nil) } "
			"b.entry = 1 r[#r + 1] = b.entry r[#r + 1] = sp:read_u8(0xe010) sp:write_u8(0xe020, 0x33) "
			"for _, bad in ipairs({ 2, -1 }) do local ok, e = pcall(function() b.entry = bad end) r[#r + 1] = tostring(ok) r[#r + 1] = e:gsub('^.-: ', '') end "
			"r[#r + 1] = b.entry return table.concat(r, '|')");
	// 17 is the 0x11 fill of entry 0 and 34 the 0x22 of entry 1, so the same address reads the
	// other block after the switch. Both 2 and -1 lie outside the two configured entries, and the
	// final 1 shows the selection survived both refusals.
	EXPECT_EQ(":window|0|17|true|1|34|false|memory_bank::set_entry called for bank ':window' with out-of-range entry 2"
			"|false|memory_bank::set_entry called for bank ':window' with out-of-range entry -1|1",
			std::string(lua_tostring(L, -1)));
	// The script wrote to 0xe020 while entry 1 was selected, so the byte must land at offset 0x20
	// of the second block and leave the first as it was filled.
	EXPECT_EQ(0x33, blocks[1][0x20]);
	EXPECT_EQ(0x11, blocks[0][0x20]);
	lua_settop(L, 0);
}

// What a tap's object does to the taps it put in: a reinstall, twice or from
// a change notifier its own installation called, leaves one set; a write
// tap's errors leave the write alone; collecting the object removes them.
TEST(LuaTapsOnNabuPC, OneSetOfTapsPerObject)
{
	vorn_test::scripted_nabupc m;
	lua_State *const L = m.lua();
	// armed is still nil during the first installation, because the notifier is called before
	// install_read_tap has returned and tap has a value. tap is a global, so setting it to nil
	// drops the script's reference and lets the collector take the object; the notifier looks the
	// name up anew and holds no reference of its own.
	m.run("local sp = manager.machine.devices[':maincpu'].spaces.program local r = {} calls = 0 "
			"local heard = {} local n = sp:add_change_notifier(function(k) heard[#heard + 1] = k if armed then tap:reinstall() end end) "
			"tap = sp:install_read_tap(0xd000, 0xd000, 'one', function() calls = calls + 1 end) "
			"armed = true tap:reinstall() tap:reinstall() armed = false sp:read_u8(0xd000) r[#r + 1] = calls "
			"local w = sp:install_write_tap(0xd001, 0xd001, 'w', function(o, d) error('no') end) sp:write_u8(0xd001, 0x5a) r[#r + 1] = sp:read_u8(0xd001) "
			"w:remove() n:unsubscribe() r[#r + 1] = table.concat(heard, ',') "
			"tap = nil collectgarbage() collectgarbage() sp:read_u8(0xd000) r[#r + 1] = calls "
			"return table.concat(r, '|')");
	// each reinstall removes (rw) and installs (r); the notifier's own
	// reinstall during them does nothing
	EXPECT_EQ("1|90|r,rw,r,rw,r,w,rw|1", std::string(lua_tostring(L, -1)));
	lua_settop(L, 0);
}

// The program space's map is one entry of two handlers bound to methods;
// calling the map adds an entry at its end and installs nothing.
TEST(LuaMapsOnNabuPC, EntriesAndAnAddedEntry)
{
	vorn_test::scripted_nabupc m;
	lua_State *const L = m.lua();
	// The byte at 0x8000 is written before the entry covering it is added and read back
	// afterwards, which is what shows that adding to the map leaves the running space alone. The
	// entries are fetched again through map.entries after the call to count the new one.
	m.run("local sp = manager.machine.devices[':maincpu'].spaces.program local map = sp.map local e = map.entries "
			"local r = { #e, e[1].address_start, e[1].address_end, e[1].read.handlertype, e[1].write.handlertype } "
			"sp:write_u8(0x8000, 0x6b) local added = map(0x8000, 0x80ff) "
			"for _, v in ipairs({ #map.entries, map.entries[2].address_start, map.entries[2].address_end, map.entries[2].read.handlertype, added.address_start, sp:read_u8(0x8000) }) do r[#r + 1] = v end "
			"for i = 1, #r do r[i] = tostring(r[i]) end return table.concat(r, '|')");
	// The first five values describe the entry for 0 to 0xffff. The added one is number 2, covers
	// 0x8000 (32768) to 0x80ff (33023) and has no read handler yet, hence "none". The returned
	// object reports the same start address, and 107 is the 0x6b written earlier, still readable.
	EXPECT_EQ("1|0|65535|delegate|delegate|2|32768|33023|none|32768|107", std::string(lua_tostring(L, -1)));
	lua_settop(L, 0);
}
