// The functions of emu that query and steer the program and the running
// machine: names and versions, emulated time, pause and single step, the next
// system, typed text, output channels, host ticks and environment, and
// translation.

#include "luaengine.h"
#include "luaapi.h"

#include "uihost.h"

#include "emucore.h"
#include "input/natkeyboard.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "ui/uimain.h"

#include "language.h"
#include "osdcore.h"
#include "osdprint.h"
#include "osdlib.h"

namespace {

running_machine &machine_of(lua_State *L)
{
	// Raises a Lua error when no machine is attached, so callers use the reference without a test.
	return lua_engine::of(L)->machine(L);
}

// a text argument: a string, or a number taken as its text
std::string text_argument(lua_State *L, int index)
{
	int const type = lua_type(L, index);
	// Nil, booleans and tables are refused here, not turned into text.
	if ((type != LUA_TSTRING) && (type != LUA_TNUMBER))
		lua_bind::type_error(L, index, "string");
	return lua_bind::error_text(L, index);
}

int push_text(lua_State *L, char const *text)
{
	lua_bind::convert<char const *>::push(L, text);
	return 1;
}

int push_text(lua_State *L, std::string const &text)
{
	// The length is passed along, so text with embedded zero bytes arrives whole.
	lua_pushlstring(L, text.data(), text.size());
	return 1;
}

int app_name(lua_State *L) { return push_text(L, application_name_lower()); }
int app_version(lua_State *L) { return push_text(L, bare_version_string()); }
// From here on a running machine is needed; the two functions above work without one.
int gamename(lua_State *L) { return push_text(L, machine_of(L).system().type.fullname); }
int romname(lua_State *L) { return push_text(L, machine_of(L).basename()); }
int softname(lua_State *L) { return push_text(L, machine_of(L).options().software_name()); }

int keypost(lua_State *L)
{
	std::string const text = text_argument(L, 1);
	machine_of(L).natkeyboard().post(std::string_view(text));
	return 0;
}

int time(lua_State *L)
{
	attotime const now = machine_of(L).time();
	// An attosecond is 1e-18 of a second: 2 seconds and 500000000000000000 attoseconds give 2.5. A
	// double can't hold every attosecond, so the result is rounded.
	lua_pushnumber(L, double(now.seconds()) + double(now.attoseconds()) * 1e-18);
	return 1;
}

int start(lua_State *L)
{
	std::string const name = text_argument(L, 1);
	running_machine &machine = machine_of(L);
	int const index = system_list::find_index(name.c_str());
	// An unknown name leaves the current machine running. The function returns 1 in either case,
	// so the result doesn't tell a script whether the system was found.
	if (index != -1)
	{
		// the manager's loop starts it once this machine has ended
		if (ui_host *const manager = ui_host::current())
		{
			// The next system is set before the reset is requested, so that it is in place when
			// this machine ends.
			manager->set_next_system(system_list::driver(std::size_t(index)));
			machine.request_hard_reset();
		}
	}
	lua_pushinteger(L, 1);
	return 1;
}

int pause(lua_State *L)
{
	machine_of(L).enter_pause();
	return 0;
}

int unpause(lua_State *L)
{
	machine_of(L).leave_pause();
	return 0;
}

int step(lua_State *L)
{
	running_machine &machine = machine_of(L);
	// The flag is set before the pause ends, so that it is already there when the machine moves
	// on. Without a UI the machine is simply unpaused and runs on.
	if (ui_manager *const ui = machine.ui())
		ui->set_single_step(true);
	machine.leave_pause();
	return 0;
}

template <void (*Print)(std::string const &)>
int print(lua_State *L)
{
	// Each channel is a template argument, giving every instantiation the plain signature that
	// lua_pushcfunction needs without an upvalue.
	Print(text_argument(L, 1));
	return 0;
}

// The script's text is an argument and never the format, so a "%d" in it is printed as it stands.
void print_verbose_line(std::string const &text) { osd_print_verbose("%s\n", text); }
void print_error_line(std::string const &text) { osd_print_error("%s\n", text); }
void print_info_line(std::string const &text) { osd_print_info("%s\n", text); }
void print_debug_line(std::string const &text) { osd_print_debug("%s\n", text); }

int ticks(lua_State *L)
{
	// Host ticks, not emulated time: a difference of 500 at 1000 ticks per second is half a
	// second.
	lua_pushinteger(L, lua_Integer(osd_ticks()));
	return 1;
}

int ticks_per_second(lua_State *L)
{
	lua_pushinteger(L, lua_Integer(osd_ticks_per_second()));
	return 1;
}

int translate(lua_State *L)
{
	int const count = lua_gettop(L);
	// An explicit nil counts as an argument, so lang_translate("x", nil) takes the two-argument
	// path.
	if ((count < 1) || (count > 2))
		return luaL_error(L, "lang_translate takes a message, or a context and a message");
	// Alone, this is the message; with a second argument it is the context.
	std::string const first = lua_bind::convert<std::string>::get(L, 1);
	if (count == 1)
		return push_text(L, lang_translate(first.c_str()));
	std::string const message = lua_bind::convert<std::string>::get(L, 2);
	return push_text(L, lang_translate_in_context(first.c_str(), message.c_str()));
}

int pid(lua_State *L)
{
	lua_pushinteger(L, osd_process_id());
	return 1;
}

int subst_env(lua_State *L)
{
	return push_text(L, osd_expand_environment(text_argument(L, 1)));
}

} // anonymous namespace


void lua_api::register_emu_functions(lua_State *L, int emu)
{
	static luaL_Reg const functions[] = {
		{ "app_name", &app_name },
		{ "app_version", &app_version },
		{ "gamename", &gamename },
		{ "romname", &romname },
		{ "softname", &softname },
		{ "keypost", &keypost },
		{ "time", &time },
		{ "start", &start },
		{ "pause", &pause },
		{ "unpause", &unpause },
		{ "step", &step },
		{ "print_verbose", &print<&print_verbose_line> },
		{ "print_error", &print<&print_error_line> },
		{ "print_info", &print<&print_info_line> },
		{ "print_debug", &print<&print_debug_line> },
		{ "osd_ticks", &ticks },
		{ "osd_ticks_per_second", &ticks_per_second },
		{ "lang_translate", &translate },
		{ "pid", &pid },
		{ "subst_env", &subst_env },
		{ nullptr, nullptr } };
	for (luaL_Reg const *f = functions; f->name; ++f)
	{
		// The push moves the stack's top, so emu must be an absolute index, as build_api passes
		// it; a relative -1 would now name the function. lua_setfield pops the function again,
		// leaving the stack level for the next entry.
		lua_pushcfunction(L, f->func);
		lua_setfield(L, emu, f->name);
	}
}
