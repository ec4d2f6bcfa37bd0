// The debugger as scripts see it: the machine's debugger (console commands,
// the console and error-log text, the visible CPU, stop and run), a device's
// debug state (stepping, going, breakpoints and watchpoints), and the points
// themselves.
//
// A point handed to Lua is its device and its index, never a pointer: each
// use finds the point again, so a point cleared since raises a Lua error
// that names it instead of reaching freed memory.

#include "luaengine.h"
#include "luamachineobj.h"
#include "luaapi.h"

#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw.h"
#include "debugger/points.h"
#include "debugger/textbuf.h"
#include "device/device.h"
#include "memory/emumem.h"
#include "runtime/machine.h"

#include "osdprint.h"

#include <initializer_list>
#include <string>

namespace {

using lua_api::engine_of;
using lua_api::push_machine_object;
using lua_api::push_machine_value;

// a string argument, or none for nil and a missing argument
std::string optional_string(lua_State *L, int index, bool &given)
{
	// An empty string counts as given, so a condition of "" reaches the debugger as "" and a
	// missing one as a null pointer. The returned text is empty in both cases; the flag alone
	// tells them apart.
	given = !lua_isnoneornil(L, index);
	return given ? lua_bind::convert<std::string>::get(L, index) : std::string();
}

void refresh_views(lua_State *L, std::initializer_list<debug_view_kind> kinds)
{
	// With no machine attached this raises a Lua error before any view is touched.
	running_machine &machine = engine_of(L).machine(L);
	for (debug_view_kind const kind : kinds)
		machine.debug_view().refresh_views(kind);
}

// A breakpoint change refreshes the disassembly views as well as the list of points; a watchpoint
// change refreshes the list alone.
void refresh_breakpoint_views(lua_State *L) { refresh_views(L, { DVT_DISASSEMBLY, DVT_BREAK_POINTS }); }
void refresh_watchpoint_views(lua_State *L) { refresh_views(L, { DVT_WATCH_POINTS }); }


//**************************************************************************
//  DEBUGGER
//**************************************************************************

debugger_manager &debugger_at(lua_State *L) { return lua_bind::check_self<debugger_manager>(L, 1); }

// one text buffer of the console; the console owns it
struct wrap_textbuf
{
	// Not null: push_textbuf gives Lua nil for a missing buffer, so the functions below
	// dereference this without a test.
	text_buffer *buffer;
};

int debugger_command(lua_State *L)
{
	debugger_manager &debugger = debugger_at(L);
	std::string const line = lua_bind::convert<std::string>::get(L, 2);
	debugger.console().run_command(line, false);
	return 0;
}

int push_textbuf(lua_State *L, text_buffer *buffer)
{
	if (buffer)
		push_machine_value(L, wrap_textbuf{ buffer });
	else
		lua_pushnil(L);
	return 1;
}

int debugger_consolelog(lua_State *L) { return push_textbuf(L, debugger_at(L).console().get_console_textbuf()); }
int debugger_errorlog(lua_State *L) { return push_textbuf(L, debugger_at(L).console().get_errorlog_textbuf()); }

int debugger_visible_cpu(lua_State *L)
{
	push_machine_object(L, debugger_at(L).console().get_visible_cpu());
	return 1;
}

int debugger_set_visible_cpu(lua_State *L)
{
	// The new value sits at index 3, as in a __newindex call: object, key, value.
	debugger_manager &debugger = debugger_at(L);
	device_t &device = lua_bind::check_self<device_t>(L, 3, 3);
	debugger.console().set_visible_cpu(&device);
	return 0;
}

int debugger_execution_state(lua_State *L)
{
	lua_pushstring(L, debugger_at(L).cpu().is_stopped() ? "stop" : "run");
	return 1;
}

int debugger_set_execution_state(lua_State *L)
{
	debugger_manager &debugger = debugger_at(L);
	std::string const state = lua_bind::convert<std::string>::get(L, 3);
	// The comparison is exact, and any other text sets the machine running: "run", "Stop" and ""
	// have the same effect.
	if (state == "stop")
		debugger.cpu().set_execution_stopped();
	else
		debugger.cpu().set_execution_running();
	return 0;
}


//**************************************************************************
//  TEXT BUFFERS
//**************************************************************************

wrap_textbuf &textbuf_at(lua_State *L) { return lua_bind::check_self<wrap_textbuf>(L, 1); }

// the lines completed since the buffer was made or cleared
int textbuf_length(lua_State *L)
{
	text_buffer const &buffer = *textbuf_at(L).buffer;
	// The sequence number of the oldest line kept counts the lines already dropped, so the length
	// goes on growing when the buffer discards old text. With 10 lines kept and the oldest
	// numbered 5, it is 10 + 5 - 1 = 14; the last line held, number 14, is still open and is left
	// out, though index 15 reads it. Both terms are widened first, so the sum can't wrap at 32
	// bits.
	lua_pushinteger(L, lua_Integer(buffer.num_lines()) + lua_Integer(buffer.line_index_to_seqnum(0)) - 1);
	return 1;
}

// line i is the line of sequence number i - 1, while the buffer keeps it
int textbuf_index(lua_State *L)
{
	text_buffer const &buffer = *textbuf_at(L).buffer;
	// Keys that aren't numbers give nil without an error, a numeric string such as "3" included.
	if (lua_type(L, 2) != LUA_TNUMBER)
	{
		lua_pushnil(L);
		return 1;
	}
	std::int64_t const index = lua_bind::lenient_integer(L, 2);
	char const *const line = ((index >= 1) && (index <= 0x100000000LL)) ? buffer.get_seqnum_line(u32(index - 1)) : nullptr;
	if (line)
		lua_pushstring(L, line);
	else
		lua_pushnil(L);
	return 1;
}

// Returns no values, so an assignment routed here through __newindex has no effect and raises
// nothing.
int ignore_call(lua_State *L) { return 0; }


//**************************************************************************
//  POINTS
//**************************************************************************

// a breakpoint or watchpoint as Lua holds it: found again at every use
struct point_ref
{
	device_t *device;
	int index;
};
// Two distinct types over the same data, so that each gets its own usertype and check_self can
// tell a breakpoint from a watchpoint; their indexes alone could not.
struct lua_breakpoint : point_ref { };
struct lua_watchpoint : point_ref { };

// Matches the index each breakpoint reports and not the key of its list entry. Null means that the
// device has no debug state or that the point is gone.
debug_breakpoint *find_breakpoint(device_t &device, int index)
{
	if (device_debug *const debug = device.debug())
		for (auto const &entry : debug->breakpoint_list())
			if (entry.second->index() == index)
				return entry.second.get();
	return nullptr;
}

// Watchpoints are kept in one list per address space, and a point_ref doesn't record the space, so
// every list is searched.
debug_watchpoint *find_watchpoint(device_t &device, int index)
{
	if (device_debug *const debug = device.debug())
		for (auto const &space : debug->watchpoint_vector())
			for (auto const &wp : space)
				if (wp->index() == index)
					return wp.get();
	return nullptr;
}

// luaL_error doesn't return, so the dereference is reached with a live point alone. Use the
// reference within the current call and don't store it: the point may be cleared before the next
// one.
debug_breakpoint &breakpoint_at(lua_State *L)
{
	lua_breakpoint &ref = lua_bind::check_self<lua_breakpoint>(L, 1);
	debug_breakpoint *const bp = find_breakpoint(*ref.device, ref.index);
	if (!bp)
		luaL_error(L, "breakpoint %d of '%s' no longer exists", ref.index, ref.device->tag());
	return *bp;
}

debug_watchpoint &watchpoint_at(lua_State *L)
{
	lua_watchpoint &ref = lua_bind::check_self<lua_watchpoint>(L, 1);
	debug_watchpoint *const wp = find_watchpoint(*ref.device, ref.index);
	if (!wp)
		luaL_error(L, "watchpoint %d of '%s' no longer exists", ref.index, ref.device->tag());
	return *wp;
}

// Each getter looks the point up again, so reading even the index of a cleared breakpoint raises
// the error.
int bp_index(lua_State *L) { lua_pushinteger(L, breakpoint_at(L).index()); return 1; }
int bp_enabled(lua_State *L) { lua_pushboolean(L, breakpoint_at(L).enabled()); return 1; }
int bp_address(lua_State *L) { lua_pushinteger(L, breakpoint_at(L).address()); return 1; }
int bp_condition(lua_State *L) { lua_pushstring(L, breakpoint_at(L).condition()); return 1; }
int bp_action(lua_State *L) { lua_pushstring(L, breakpoint_at(L).action().c_str()); return 1; }

// through the device, so that it knows again whether any breakpoint is live
int bp_set_enabled(lua_State *L)
{
	debug_breakpoint &bp = breakpoint_at(L);
	bool const enable = lua_toboolean(L, 3) != 0;
	// Assigning the state the point already has does nothing and refreshes no view.
	if (bp.enabled() != enable)
	{
		// debug() needs no null test here, because breakpoint_at has just found the point through
		// it.
		lua_bind::check_self<lua_breakpoint>(L, 1).device->debug()->enable_breakpoint(bp.index(), enable);
		refresh_breakpoint_views(L);
	}
	return 0;
}

char const *watch_type_name(int type)
{
	switch (type)
	{
	case read_or_write::READ: return "r";
	case read_or_write::WRITE: return "w";
	case read_or_write::READWRITE: return "rw";
	default: return "";
	}
}

int wp_index(lua_State *L) { lua_pushinteger(L, watchpoint_at(L).index()); return 1; }
int wp_enabled(lua_State *L) { lua_pushboolean(L, watchpoint_at(L).enabled()); return 1; }
int wp_type(lua_State *L) { lua_pushstring(L, watch_type_name(watchpoint_at(L).type())); return 1; }
int wp_address(lua_State *L) { lua_pushinteger(L, watchpoint_at(L).address()); return 1; }
int wp_length(lua_State *L) { lua_pushinteger(L, watchpoint_at(L).length()); return 1; }
int wp_condition(lua_State *L) { lua_pushstring(L, watchpoint_at(L).condition()); return 1; }
int wp_action(lua_State *L) { lua_pushstring(L, watchpoint_at(L).action().c_str()); return 1; }

int wp_set_enabled(lua_State *L)
{
	debug_watchpoint &wp = watchpoint_at(L);
	bool const enable = lua_toboolean(L, 3) != 0;
	if (wp.enabled() != enable)
	{
		// Set on the point itself, unlike a breakpoint, which is switched through its device's
		// debug state.
		wp.set_enabled(enable);
		refresh_watchpoint_views(L);
	}
	return 0;
}


//**************************************************************************
//  DEVICE DEBUG STATE
//**************************************************************************

device_debug &debug_at(lua_State *L) { return lua_bind::check_self<device_debug>(L, 1); }

int debug_step(lua_State *L)
{
	device_debug &debug = debug_at(L);
	// Anything but a real number, nil and the string "3" included, steps once.
	int const count = (lua_type(L, 2) == LUA_TNUMBER) ? int(lua_bind::lenient_integer(L, 2)) : 1;
	debug.single_step(count);
	return 0;
}

int debug_go(lua_State *L)
{
	device_debug &debug = debug_at(L);
	debug.go(offs_t(lua_bind::lenient_integer(L, 2)));
	return 0;
}

int debug_bpset(lua_State *L)
{
	device_debug &debug = debug_at(L);
	offs_t const address = offs_t(lua_bind::convert<std::int64_t>::get(L, 2));
	bool has_condition, has_action;
	std::string const condition = optional_string(L, 3, has_condition);
	std::string const action = optional_string(L, 4, has_action);
	// The arguments are all converted before this call, so a bad one raises its error with no
	// breakpoint added. A missing action needs no null pointer and goes on as an empty string.
	int const index = debug.add_breakpoint(address, has_condition ? condition.c_str() : nullptr, action);
	refresh_breakpoint_views(L);
	lua_pushinteger(L, index);
	return 1;
}

// without an index every point of the kind; a non-number is an argument error
template <bool Watch>
int debug_clear(lua_State *L)
{
	device_debug &debug = debug_at(L);
	// An explicit nil is not taken as "all": bpclear(nil), perhaps from a variable that was never
	// set, goes on to the conversion below and leaves the points alone. debug_enable differs, as
	// nil there means every point.
	if (lua_isnone(L, 2))
	{
		if (Watch)
			debug.remove_all_watchpoints();
		else
			debug.remove_all_breakpoints();
		Watch ? refresh_watchpoint_views(L) : refresh_breakpoint_views(L);
		return 0;
	}
	int const index = int(lua_bind::convert<std::int64_t>::get(L, 2));
	bool const removed = Watch ? debug.remove_watchpoint(index) : debug.remove_breakpoint(index);
	// An index that matches nothing returns false and refreshes no view.
	if (removed)
		Watch ? refresh_watchpoint_views(L) : refresh_breakpoint_views(L);
	lua_pushboolean(L, removed);
	return 1;
}

template <bool Watch, bool Enable>
int debug_enable(lua_State *L)
{
	device_debug &debug = debug_at(L);
	// The result tells the cases apart: nil after switching all points, true or false for a single
	// index.
	if (lua_isnoneornil(L, 2))
	{
		if (Watch)
			debug.enable_all_watchpoints(Enable);
		else
			debug.enable_all_breakpoints(Enable);
		Watch ? refresh_watchpoint_views(L) : refresh_breakpoint_views(L);
		lua_pushnil(L);
		return 1;
	}
	if (lua_type(L, 2) != LUA_TNUMBER)
	{
		// A wrong type is reported on the error channel and the script goes on with nil, where
		// debug_clear would raise.
		osd_print_error("[LUA ERROR] must call %s%s with integer or nil\n", Watch ? "wp" : "bp", Enable ? "enable" : "disable");
		lua_pushnil(L);
		return 1;
	}
	int const index = int(lua_bind::lenient_integer(L, 2));
	bool const done = Watch ? debug.enable_watchpoint(index, Enable) : debug.enable_breakpoint(index, Enable);
	if (done)
		Watch ? refresh_watchpoint_views(L) : refresh_breakpoint_views(L);
	lua_pushboolean(L, done);
	return 1;
}

int debug_bplist(lua_State *L)
{
	device_debug &debug = debug_at(L);
	lua_newtable(L);
	for (auto const &entry : debug.breakpoint_list())
	{
		push_machine_value(L, lua_breakpoint{ { &debug.device(), entry.second->index() } });
		// The key is the point's index, not its position. With breakpoints 1 and 3 left, the table
		// has entries 1 and 3 and a hole at 2, so scripts should walk it with pairs and not rely
		// on its length.
		lua_rawseti(L, -2, entry.second->index());
	}
	return 1;
}

int debug_wpset(lua_State *L)
{
	device_debug &debug = debug_at(L);
	lua_api::addr_space &space = lua_bind::check_self<lua_api::addr_space>(L, 2, 2);
	std::string const type_name = lua_bind::convert<std::string>::get(L, 3);
	offs_t const address = offs_t(lua_bind::convert<std::int64_t>::get(L, 4));
	offs_t const length = offs_t(lua_bind::convert<std::int64_t>::get(L, 5));
	bool has_condition, has_action;
	std::string const condition = optional_string(L, 6, has_condition);
	std::string const action = optional_string(L, 7, has_action);

	// Reading is the default, so "r" and any unrecognised text both watch reads.
	int type = read_or_write::READ;
	if (type_name == "w")
		type = read_or_write::WRITE;
	else if ((type_name == "rw") || (type_name == "wr"))
		type = read_or_write::READWRITE;
	int const index = debug.add_watchpoint(*space.space, type, address, length, has_condition ? condition.c_str() : nullptr, action);
	refresh_watchpoint_views(L);
	lua_pushinteger(L, index);
	return 1;
}

int debug_wplist(lua_State *L)
{
	device_debug &debug = debug_at(L);
	lua_api::addr_space &space = lua_bind::check_self<lua_api::addr_space>(L, 2, 2);
	lua_newtable(L);
	auto const &spaces = debug.watchpoint_vector();
	// The space's number selects its list in the outer vector, so the result holds the points of
	// the given space and not those of the device's other spaces.
	std::size_t const spacenum = std::size_t(space.space->spacenum());
	// a space the device never watched has no list yet
	if (spacenum < spaces.size())
	{
		for (auto const &wp : spaces[spacenum])
		{
			push_machine_value(L, lua_watchpoint{ { &debug.device(), wp->index() } });
			lua_rawseti(L, -2, wp->index());
		}
	}
	return 1;
}

} // anonymous namespace


//**************************************************************************
//  REGISTRATION
//**************************************************************************

int lua_api::machine_debugger(lua_State *L)
{
	running_machine &machine = lua_bind::check_self<running_machine>(L, 1);
	// debugger_ptr is asked for only when debugging is enabled; otherwise a null pointer is passed
	// on.
	push_machine_object(L, machine.debugger_enabled() ? machine.debugger_ptr() : nullptr);
	return 1;
}

int lua_api::device_debug_state(lua_State *L)
{
	device_t &device = lua_bind::check_self<device_t>(L, 1);
	// This pointer can be null, which is why find_breakpoint and find_watchpoint test it before
	// searching.
	push_machine_object(L, device.debug());
	return 1;
}

void lua_api::register_debugger_api(lua_State *L)
{
	// These registrations have to run before build_api calls seal_types, as the text buffer's
	// metatable is still changed below after its usertype is stored.
	lua_bind::usertype(L, lua_bind::type_of<debugger_manager>(), "debugger")
			.method("command", &debugger_command)
			.property("consolelog", &debugger_consolelog)
			.property("errorlog", &debugger_errorlog)
			.property("visible_cpu", &debugger_visible_cpu, &debugger_set_visible_cpu)
			.property("execution_state", &debugger_execution_state, &debugger_set_execution_state)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<wrap_textbuf>(), "text_buffer")
			.meta("__len", &textbuf_length)
			.meta("__metatable", &ignore_call)
			.store_in_registry();
	// lines by number; assignments are ignored
	lua_bind::push_instance_metatable(L, lua_bind::type_of<wrap_textbuf>());
	// This replaces the __index of the stored metatable, so every key read on a text buffer goes
	// to textbuf_index.
	lua_pushcfunction(L, &textbuf_index);
	lua_setfield(L, -2, "__index");
	lua_pushcfunction(L, &ignore_call);
	lua_setfield(L, -2, "__newindex");
	lua_pop(L, 1);

	// The first template argument picks watchpoints (true) or breakpoints (false), the second
	// enabling or disabling. A swapped flag would still compile and act on the wrong kind of
	// point.
	lua_bind::usertype(L, lua_bind::type_of<device_debug>(), "device_debug")
			.method("step", &debug_step)
			.method("go", &debug_go)
			.method("bpset", &debug_bpset)
			.method("bpclear", &debug_clear<false>)
			.method("bpenable", &debug_enable<false, true>)
			.method("bpdisable", &debug_enable<false, false>)
			.method("bplist", &debug_bplist)
			.method("wpset", &debug_wpset)
			.method("wpclear", &debug_clear<true>)
			.method("wpenable", &debug_enable<true, true>)
			.method("wpdisable", &debug_enable<true, false>)
			.method("wplist", &debug_wplist)
			.store_in_registry();

	// Of a point's properties, enabled alone has a setter; to change an address or condition, a
	// script clears the point and sets a new one.
	lua_bind::usertype(L, lua_bind::type_of<lua_breakpoint>(), "breakpoint")
			.property("index", &bp_index)
			.property("enabled", &bp_enabled, &bp_set_enabled)
			.property("address", &bp_address)
			.property("condition", &bp_condition)
			.property("action", &bp_action)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<lua_watchpoint>(), "watchpoint")
			.property("index", &wp_index)
			.property("enabled", &wp_enabled, &wp_set_enabled)
			.property("type", &wp_type)
			.property("address", &wp_address)
			.property("length", &wp_length)
			.property("condition", &wp_condition)
			.property("action", &wp_action)
			.store_in_registry();
}
