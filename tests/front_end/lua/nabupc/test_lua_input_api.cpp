// The input API called directly on a NABU PC past its first reset, with a
// host keyboard and joysticks of the test's own and a host clock it moves by
// hand: the type table, sequences, ports and fields with their settings, the
// natural keyboard's list, host devices and items, the pollers, the UI's
// input, and objects a script keeps after the machine ended.  No timeslice
// runs: the host keys are read by the calls themselves.

#include "scripted_nabupc.h"

#include "front_end/lua/lua_results.h"

#include "emu/input/fake_input.h"

#include "input/uiinput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LuaInputApi : public ::testing::Test
{
protected:
	LuaInputApi()
	{
		m_nabupc.machine().start_host_input([this] (input_manager &input)
		{
			m_keyboard.attach(input, DEVICE_CLASS_KEYBOARD, "Test keyboard", "kbd0");
			m_keyboard.add("A", ITEM_ID_A);
			m_keyboard.add("B", ITEM_ID_B);
			m_keyboard.add("Space", ITEM_ID_SPACE);
			m_keyboard.add("1", ITEM_ID_1);
			m_stick1.attach(input, DEVICE_CLASS_JOYSTICK, "Pad one");
			m_stick1.add("Start", ITEM_ID_START);
			m_stick2.attach(input, DEVICE_CLASS_JOYSTICK, "Pad two");
			m_stick2.add("X", ITEM_ID_XAXIS);
			m_mouse.attach(input, DEVICE_CLASS_MOUSE, "Bare mouse");
		});
		// the second pad moves to slot 5, leaving slots 1 to 4 empty
		m_nabupc.machine().input().device_class(DEVICE_CLASS_JOYSTICK).remap_device_index(1, 5);
		m_nabupc.machine().ui_input().set_tick_source({ [this] () { return m_ticks; }, [] () -> s64 { return 1000; } });
	}

	// the chunk's results as text, or its error without the chunk's
	// position
	std::string eval(char const *code)
	{
		lua_State *const L = m_nabupc.lua();
		int const base = lua_gettop(L);
		int status = luaL_loadstring(L, code);
		if (status == LUA_OK)
			status = lua_pcall(L, 0, LUA_MULTRET, 0);
		std::string text = lua_test::results_text(L, base, status);
		std::string const chunk = "error: [string \"";
		if (text.compare(0, chunk.size(), chunk) == 0)
		{
			std::size_t const end = text.find("\"]:");
			std::size_t const colon = (end != std::string::npos) ? text.find(": ", end + 3) : std::string::npos;
			if (colon != std::string::npos)
				text = "error: " + text.substr(colon + 2);
		}
		return text;
	}

	void key(input_item_id id, bool down) { m_keyboard.state[id] = down ? 1 : 0; }

	// the host's devices and clock outlive the machine that reads them
	input_test::fake_device m_keyboard, m_stick1, m_stick2, m_mouse;
	s64 m_ticks = 100'000;
	vorn_test::scripted_nabupc m_nabupc;
};

} // anonymous namespace


TEST_F(LuaInputApi, SequencesAsValues)
{
	eval("input = manager.machine.input");
	// a new sequence is empty; set_default makes it the default marker alone
	// the default marker alone is a valid sequence
	EXPECT_EQ("true\t0\tfalse\ttrue\tfalse\t1\ttrue",
			eval("local q = emu.input_seq() local a, b, c = q.empty, q.length, q.is_default q:set_default() return a, b, c, q.is_default, q.empty, q.length, q.is_valid"));
	// copies are values of their own
	EXPECT_EQ("false\ttrue\ttrue",
			eval("local q = emu.input_seq() local r = emu.input_seq(q) r:set_default() local s = emu.input_seq.new(r) s:reset() return q.is_default, r.is_default, s.empty"));
	EXPECT_EQ("None\tKEYCODE_A OR KEYCODE_B\ttrue\t3\ttrue\tDEFAULT",
			eval("local q = input:seq_from_tokens('KEYCODE_A OR KEYCODE_B') local d = emu.input_seq() d:set_default() "
				"return input:seq_name(emu.input_seq()), input:seq_to_tokens(q), q.is_valid, q.length, input:seq_from_tokens('').empty, input:seq_to_tokens(d)"));
	// an or without a code after it is not a valid sequence
	EXPECT_EQ("false", eval("return input:seq_from_tokens('KEYCODE_A OR').is_valid"));
	// a code of a device the host lacks is cleaned away with its operator
	EXPECT_EQ("KEYCODE_A", eval("return input:seq_to_tokens(input:seq_clean(input:seq_from_tokens('KEYCODE_A OR JOYCODE_9_BUTTON1')))"));
	EXPECT_EQ("error: bad argument #1 to '?' (input_seq expected, got number)", eval("return emu.input_seq(5)"));
}

TEST_F(LuaInputApi, TypeTable)
{
	eval("ioport = manager.machine.ioport input = manager.machine.input");
	// kinds are matched exactly: a capitalised name is the standard kind,
	// and a nil player is player 0
	EXPECT_EQ("KEYCODE_1 OR JOYCODE_1_START\tKEYCODE_1 OR JOYCODE_1_START\t",
			eval("return input:seq_to_tokens(ioport:type_seq(7, nil, 'Increment')), input:seq_to_tokens(ioport:type_seq(7, 0)), input:seq_to_tokens(ioport:type_seq(7, 0, 'increment'))"));
	EXPECT_EQ("error: bad argument #2 to 'type_seq' (number expected, got no value)", eval("return ioport:type_seq(7)"));
	// pairs outside the table: no entry, harmlessly
	EXPECT_EQ("13\t11\t13\tTYPE_OTHER(300,1)\tP2_BUTTON1\tfalse\t0",
			eval("local n = emu.input_seq() ioport:set_type_seq(300, 1, nil, input:seq_from_tokens('KEYCODE_A')) ioport:set_type_seq(7, 12, nil, n) "
				"return ioport:type_group(300, 1), ioport:type_group(7), ioport:type_group(7, -1), ioport:input_type_to_token(300, 1), ioport:input_type_to_token(64, 1), ioport:type_pressed(300, 1), ioport:type_seq(300, 1).length"));
	EXPECT_EQ("64\t1\t3\t0\t300\t1", eval("local a, b = ioport:token_to_input_type('P2_BUTTON1') local c, d = ioport:token_to_input_type('nope') local e, f = ioport:token_to_input_type('TYPE_OTHER(300,1)') return a, b, c, d, e, f"));
	// an entry gives its own player: player 2's button reads pressed while A
	// is up, player 1's does not
	EXPECT_EQ("true\tfalse\ttrue",
			eval("ioport:set_type_seq(64, 1, nil, input:seq_from_tokens('NOT KEYCODE_A')) local e "
				"for _, t in ipairs(ioport.types) do if t.type == 64 and t.player == 1 then e = t end end "
				"return ioport:type_pressed(e), ioport:type_pressed(64), ioport:type_pressed(64, 1)"));
	key(ITEM_ID_A, true);
	EXPECT_EQ("false", eval("return ioport:type_pressed(64, 1)"));
	// the default marker restores the table's sequence
	EXPECT_EQ("KEYCODE_A\ttrue",
			eval("local before = input:seq_to_tokens(ioport:type_seq(7, 0)) local d = emu.input_seq() d:set_default() ioport:set_type_seq(7, 0, 'standard', input:seq_from_tokens('KEYCODE_A')) "
				"local changed = input:seq_to_tokens(ioport:type_seq(7, 0)) ioport:set_type_seq(7, 0, nil, d) return changed, input:seq_to_tokens(ioport:type_seq(7, 0)) == before"));
	// the types are a copy
	EXPECT_EQ("753\t753\ttrue\t64\t2\t1\tP2_BUTTON1\tP2 Button 1\tfalse\ttrue",
			eval("local t = ioport.types local n = #t t[1] = nil local e, a for _, x in ipairs(ioport.types) do if x.type == 64 and x.player == 1 then e = x end if x.type == 152 then a = x end end "
				"return n, #ioport.types, t[1] == nil, e.type, e.group, e.player, e.token, e.name, e.is_analog, a.is_analog"));
}

TEST_F(LuaInputApi, PortsAndFields)
{
	eval("ioport = manager.machine.ioport input = manager.machine.input");
	EXPECT_EQ("true\t:CONFIG\tnil\tnil\tnil\ttrue\ttrue\terror",
			eval("local p = ioport.ports local prev, sorted = '', true for tag, port in pairs(p) do sorted = sorted and tag > prev and port.tag == tag prev = tag end "
				"return #p > 16, p[':CONFIG'].tag, p[':nope'], p[{}], p[0], sorted, p:at(1).tag == p[1].tag and p:index_of(p[1]) == 1, (pcall(p.clear, p)) and 'ok' or 'error'"));
	// a configuration field: its settings, and its value through the user
	// settings
	EXPECT_EQ("config\t2\t4k BIOS\t8k BIOS\t1\tBIOS Size",
			eval("local f = ioport.ports[':CONFIG']:field(3) local s = f.settings local v = f.user_value f.user_value = 1 "
				"local r = { f.type_class, v, s[2], s[1], f.user_value } "
				"for name in pairs(ioport.ports[':CONFIG'].fields) do r[#r + 1] = name end return table.unpack(r)"));
	// the port reads the new setting from the next frame on
	m_nabupc.machine().ioport().frame_update();
	EXPECT_EQ("1", eval("local r = ioport.ports[':CONFIG']:read() & 3 ioport.ports[':CONFIG']:field(3).user_value = 2 return r"));
	// a field renamed at run time is found under both names
	EXPECT_EQ("Ctrl key\tControl\ttrue\ttrue",
			eval("local p = ioport.ports[':kbd:nabu_hle:MODIFIERS'] local f = p:field(1) f.live.name = 'Ctrl key' local t = p.fields "
				"return f.name, f.default_name, t['Ctrl key'].mask == 1, t['Control'].mask == 1"));
	// sequences through the user settings: an empty one reads "None", the
	// default marker brings the field's own back
	EXPECT_EQ("None\tKEYCODE_A\tKEYCODE_B\tKEYCODE_B",
			eval("local f = ioport.ports[':kbd:nabu_hle:ROW4']:field(4) f:set_input_seq('standard', emu.input_seq()) local a = input:seq_name(f:input_seq('standard')) "
				"local d = emu.input_seq() d:set_default() f:set_input_seq('standard', d) local b = input:seq_to_tokens(f:input_seq()) "
				"f:set_default_input_seq('standard', input:seq_from_tokens('KEYCODE_B')) return a, b, input:seq_to_tokens(f:default_input_seq('standard')), input:seq_to_tokens(f:input_seq('standard'))"));
	// a player's stick
	EXPECT_EQ("53\ttrue\tcontroller\tfalse\tfalse\t0\tfalse\ttrue",
			eval("local f = ioport.ports[':kbd:nabu_hle:JOYSTICK1']:field(1) return f.type, f.is_digital_joystick, f.type_class, f.toggle, f.optional, f.impulse, f.is_analog, f.enabled"));
	EXPECT_EQ("true\t0.5\t0.25", eval("local f = ioport.ports[':kbd:nabu_hle:MODIFIERS']:field(4) f.crosshair_scale = 0.5 f.crosshair_offset = 0.25 return f.toggle, f.crosshair_scale, f.crosshair_offset"));
	// an unused bit has no class
	EXPECT_EQ("error: field has no type class", eval("return ioport.ports[':kbd:nabu_hle:ROW7']:field(8).type_class"));
	EXPECT_EQ(":kbd:nabu_hle:ROW4\tnil\t:kbd:nabu_hle", eval("local d = manager.machine.devices[':kbd:nabu_hle'] return d:ioport('ROW4').tag, d:ioport('nope'), d:ioport('ROW4'):field(4).device.tag"));
}

TEST_F(LuaInputApi, NaturalKeyboard)
{
	eval("k = manager.machine.natkeyboard");
	EXPECT_EQ("1\tfalse\t:kbd:nabu_hle\tnil\tnil\tnil\t:kbd:nabu_hle\ttrue\tfalse\ttrue",
			eval("local l = k.keyboards local tags = {} for tag, kb in pairs(l) do tags[#tags + 1] = tag .. '=' .. kb.tag end "
				"return #l, l:empty(), l[1].tag, l[0], l[2], l[':nope'], l[':kbd:nabu_hle'].tag, l[1].enabled, l[1].is_keypad, tags[1] == ':kbd:nabu_hle=:kbd:nabu_hle'"));
	EXPECT_EQ("false\ttrue\tfalse\ttrue", eval("local kb = k.keyboards[1] kb.enabled = false local a = kb.enabled kb.enabled = true k.in_use = true local b = k.in_use k.in_use = false return a, kb.enabled, k.in_use, b"));
	EXPECT_EQ("true\ttrue", eval("return tostring(k) == k:dump(), #k:dump() > 0"));
	// text posts into the queue; braces name keys
	EXPECT_EQ("true\tfalse\ttrue", eval("local e = k.empty k:post_coded('{ENTER}') return e, k.empty, k.is_posting"));
}

TEST_F(LuaInputApi, HostDevicesAndPollers)
{
	eval("input = manager.machine.input");
	EXPECT_EQ("joystick,keyboard,lightgun,mouse\t1\tTest keyboard\tkbd0\t0\tA\tKEYCODE_A\tA\tB\tnil\t2\tPad one\tPad two\t5\tX",
			eval("local c = input.device_classes local n = {} for name in pairs(c) do n[#n + 1] = name end table.sort(n) "
				"local kb = c.keyboard.devices[1] local a = kb.items[1] local pads = c.joystick.devices "
				"return table.concat(n, ','), #c.keyboard.devices, kb.name, kb.id, kb.devindex, a.name, input:code_to_token(a.code), a.token, kb.items[2].name, kb.items[3], #pads, pads[1].name, pads[2].name, pads[2].devindex, pads[2].items[121].name"));
	// a device without items has an empty table of them
	EXPECT_EQ("1\tBare mouse\ttable\tnil", eval("local m = input.device_classes.mouse.devices return #m, m[1].name, type(m[1].items), next(m[1].items)"));

	// a code poller reports a key newly pressed, once
	key(ITEM_ID_SPACE, true);
	EXPECT_EQ("true\tINVALID", eval("kp = input:keyboard_code_poller() kp:reset() while input:code_to_token(kp:poll()) ~= 'INVALID' do end return input:code_pressed(input:code_from_token('KEYCODE_SPACE')), input:code_to_token(kp:poll())"));
	key(ITEM_ID_A, true);
	EXPECT_EQ("KEYCODE_A\t1\ttrue", eval("local c = kp:poll() return input:code_to_token(c), input:code_value(c), input:code_pressed_once(c)"));
	EXPECT_EQ("false", eval("return input:code_pressed_once(input:code_from_token('KEYCODE_A'))"));
	key(ITEM_ID_A, false);
	key(ITEM_ID_SPACE, false);

	// a sequence poller finishes a second after its last new code
	EXPECT_EQ("false\t0\tfalse", eval("sp = input:switch_sequence_poller() sp:start() return sp:poll(), sp.sequence.length, sp.modified"));
	key(ITEM_ID_A, true);
	EXPECT_EQ("false\tKEYCODE_A\ttrue\ttrue", eval("return sp:poll(), input:seq_to_tokens(sp.sequence), sp.modified, sp.valid"));
	m_ticks += 500;
	key(ITEM_ID_B, true);
	EXPECT_EQ("false\tKEYCODE_A KEYCODE_B", eval("return sp:poll(), input:seq_to_tokens(sp.sequence)"));
	m_ticks += 999;   // 1.499 s after the first code, 0.999 s after the last
	EXPECT_EQ("false", eval("return sp:poll()"));
	m_ticks += 1;
	EXPECT_EQ("false", eval("return sp:poll()"));
	m_ticks += 1;
	EXPECT_EQ("true\tKEYCODE_A KEYCODE_B", eval("return sp:poll(), input:seq_to_tokens(sp.sequence)"));
	key(ITEM_ID_A, false);
	key(ITEM_ID_B, false);

	// starting from a sequence adds one or; from an empty one none
	EXPECT_EQ("KEYCODE_A OR\t2\tfalse\t0\tfalse",
			eval("sp:start(input:seq_from_tokens('KEYCODE_A')) local a, b, c = input:seq_to_tokens(sp.sequence), sp.sequence.length, sp.modified sp:start(emu.input_seq()) return a, b, c, sp.sequence.length, sp.valid"));
	EXPECT_EQ("true", eval("local ap = input:axis_sequence_poller() ap:start() local cp = input:axis_code_poller() cp:reset() return input:code_to_token(cp:poll()) ~= nil"));
}

TEST_F(LuaInputApi, UiInput)
{
	eval("ui = manager.machine.uiinput");
	EXPECT_EQ("-1\t-1\tfalse\tnil", eval("return ui:find_mouse()"));
	EXPECT_EQ("false\tfalse\tfalse\tfalse\tfalse\ttrue", eval("local e = ui.presses_enabled ui.presses_enabled = false return ui:pressed(176), ui:pressed(-1), ui:pressed(245), ui:pressed_repeat(300, 5), ui.presses_enabled, e"));
}

TEST_F(LuaInputApi, ObjectsKeptPastTheMachine)
{
	eval("input = manager.machine.input kept = { manager.machine.ioport.ports[':CONFIG'], manager.machine.ioport.ports[':CONFIG']:field(3), input:switch_code_poller(), input:switch_sequence_poller(), manager.machine.natkeyboard.keyboards[1], manager.machine.ioport.ports, input.device_classes.keyboard, emu.input_seq() }");
	m_nabupc.end_machine();
	EXPECT_EQ("object belongs to a machine that has ended\tobject belongs to a machine that has ended\tobject belongs to a machine that has ended\tobject belongs to a machine that has ended\tobject belongs to a machine that has ended\tobject belongs to a machine that has ended\tobject belongs to a machine that has ended\ttrue",
			eval("local r = {} for i, f in ipairs({ function() return kept[1].tag end, function() return kept[2].name end, function() return kept[3]:poll() end, "
				"function() return kept[4]:poll() end, function() return kept[5].tag end, function() return #kept[6] end, function() return kept[7].name end }) do local ok, e = pcall(f) r[i] = (tostring(e):gsub('^%[string \".-\"%]:%d+: ', '')) end "
				"r[#r + 1] = kept[8].empty kept = nil collectgarbage() return table.unpack(r)"));
}
