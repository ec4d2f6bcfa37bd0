// Machine events, plugin calls and plugin menus: the functions scripts
// register with emu, kept in the registry of the engine's state, and the
// protected calls through which the rest of the program reaches them; which
// of them belong to the autoboot script's run, told by where their code came
// from (the engine's load, dofile, loadfile and module searchers mark the
// code of the chunks that code of the run loads).

#include "luaengine.h"
#include "luaapi.h"
#include "luamemory.h"

#include "emucore.h"
#include "runtime/machine.h"
#include "luamodules.h"
#include "ui/uimain.h"

#include "notifier.h"
#include "osdentry.h"
#include "osdprint.h"

#include <algorithm>
#include <string>

namespace {

// a function, or a table or userdata whose metatable has __call
bool callable(lua_State *L, int index)
{
	index = lua_absindex(L, index);
	int const type = lua_type(L, index);
	if (type == LUA_TFUNCTION)
		return true;
	if ((type != LUA_TTABLE) && (type != LUA_TUSERDATA))
		return false;
	if (luaL_getmetafield(L, index, "__call") == LUA_TNIL)
		return false;
	lua_pop(L, 1);
	return true;
}

// strings and numbers as text; any other value gives an empty text
std::string text_of(lua_State *L, int index)
{
	return lua_bind::error_text(L, index);
}

// the registration functions of emu; the event key is upvalue 1
int register_event(lua_State *L)
{
	lua_engine::of(L)->register_function(L, 1, lua_tostring(L, lua_upvalueindex(1)));
	lua_settop(L, 0);
	return 0;
}

int register_callback(lua_State *L)
{
	std::string const name = lua_bind::convert<std::string>::get(L, 2);
	lua_settop(L, 1);
	std::string const key = "cb_" + name;
	lua_engine::of(L)->note_autoboot_registration(L, 1, key);
	lua_setfield(L, LUA_REGISTRYINDEX, key.c_str());
	return 0;
}

int register_menu(lua_State *L)
{
	std::string const name = lua_bind::convert<std::string>::get(L, 3);
	lua_engine &engine = *lua_engine::of(L);
	std::string const handler = "menu_cb_" + name;
	std::string const populate = "menu_pop_" + name;
	lua_pushvalue(L, 1);
	bool const mine = engine.note_autoboot_registration(L, -1, handler);
	lua_setfield(L, LUA_REGISTRYINDEX, handler.c_str());
	lua_pushvalue(L, 2);
	engine.note_autoboot_registration(L, -1, populate);
	lua_setfield(L, LUA_REGISTRYINDEX, populate.c_str());
	engine.add_menu_name(name, mine);
	return 0;
}

int show_menu(lua_State *L)
{
	std::string const name = lua_bind::convert<std::string>::get(L, 1);
	running_machine &machine = lua_engine::of(L)->machine(L);
	if (ui_manager *const ui = machine.ui())
		ui->show_plugin_options_menu(name);
	return 0;
}

using subscription = util::notifier_subscription;

int subscription_unsubscribe(lua_State *L)
{
	lua_bind::check_self<subscription>(L, 1).unsubscribe();
	return 0;
}

int subscription_active(lua_State *L)
{
	lua_pushboolean(L, lua_bind::check_self<subscription>(L, 1).active());
	return 1;
}

// the registration functions of emu and the registry keys of their tables
char const *const s_events[][2] = {
	{ "register_prestart", "LUA_ON_PRESTART" },
	{ "register_start", "LUA_ON_START" },
	{ "register_stop", "LUA_ON_STOP" },
	{ "register_pause", "LUA_ON_PAUSE" },
	{ "register_resume", "LUA_ON_RESUME" },
	{ "register_frame", "LUA_ON_FRAME" },
	{ "register_frame_done", "LUA_ON_FRAME_DONE" },
	{ "register_sound_update", "LUA_ON_SOUND_UPDATE" },
	{ "register_periodic", "LUA_ON_PERIODIC" },
	{ "register_mandatory_file_manager_override", "LUA_ON_MANDATORY_FILE_MANAGER_OVERRIDE" },
	{ "register_before_load_settings", "LUA_ON_BEFORE_LOAD_SETTINGS" } };

// the registry key of the table of what the autoboot script's runs
// registered: under an event's table, the set of the positions in it that
// are theirs; under a callback's or menu's registry key, the value they put
// there
char const *const AUTOBOOT_OWNED = "VORN_AUTOBOOT_OWNED";

// the registry key of the table of the event functions whose calls failed:
// under an event's key, a table from each such function to its number of
// errors since it was last reported
char const *const FAILING = "VORN_FAILING_FUNCTIONS";

// pushes the registry's table under the key, made first when there is none
void push_registry_table(lua_State *L, char const *key)
{
	if (lua_getfield(L, LUA_REGISTRYINDEX, key) != LUA_TTABLE)
	{
		lua_pop(L, 1);
		lua_newtable(L);
		lua_pushvalue(L, -1);
		lua_setfield(L, LUA_REGISTRYINDEX, key);
	}
}

// The prototype of the Lua function at the index: the code that every closure
// made from one function of a chunk shares.  Lua 5.3 lays a Lua closure out
// as the header of every collected object (the next object, the type and
// the collector's mark), the number of upvalues, the collector's gray-list
// link, then the prototype; lua_topointer gives the closure's address.
// check_code_marks makes sure of it as the state is made.
struct lua_closure_layout
{
	void *next;
	unsigned char type;
	unsigned char marked;
	unsigned char upvalue_count;
	void *gray_list;
	void const *prototype;
};

void const *prototype_of(lua_State *L, int index)
{
	return static_cast<lua_closure_layout const *>(lua_topointer(L, index))->prototype;
}

// a value whose call is that of another value: a table or userdata through
// its __call, a chain of which Lua follows
constexpr int CALL_DEPTH = 8;

// pushes the function a coroutine runs, the one it was made with: the
// function waiting to start, nil when it has ended, and once it has
// started the function the engine's create kept for it (a tail call of
// that function has replaced its level) or, for a coroutine made
// otherwise, the function at its deepest level
void push_function_of(lua_State *L, lua_State *coroutine)
{
	lua_Debug ar;
	if (!lua_getstack(coroutine, 0, &ar))
	{
		if ((coroutine != L) && (lua_status(coroutine) == LUA_OK) && (lua_gettop(coroutine) > 0) && lua_checkstack(coroutine, 1))
		{
			lua_pushvalue(coroutine, 1);
			lua_xmove(coroutine, L, 1);
		}
		else
			lua_pushnil(L);
		return;
	}
	if (lua_api::push_created_function(L, coroutine))
		return;
	// the deepest level, found in steps that double and then halve (each
	// look walks the levels from the top)
	int good = 0, bad = 1;
	while (lua_getstack(coroutine, bad, &ar))
	{
		good = bad;
		bad *= 2;
	}
	while (bad - good > 1)
	{
		int const middle = good + (bad - good) / 2;
		if (lua_getstack(coroutine, middle, &ar))
			good = middle;
		else
			bad = middle;
	}
	lua_getstack(coroutine, good, &ar);
	if (lua_checkstack(coroutine, 1))
	{
		lua_getinfo(coroutine, "f", &ar);
		lua_xmove(coroutine, L, 1);
	}
	else
		lua_pushnil(L);
}

bool is_run_code(lua_State *L, int index, lua_memory const &memory, int depth)
{
	index = lua_absindex(L, index);
	switch (lua_type(L, index))
	{
	case LUA_TFUNCTION:
		if (!lua_iscfunction(L, index))
			return memory.marked_code(prototype_of(L, index));
		if (lua_State *const coroutine = lua_api::wrapped_coroutine(L, index); coroutine && depth && lua_checkstack(L, 2))
		{
			push_function_of(L, coroutine);
			bool const run = is_run_code(L, -1, memory, depth - 1);
			lua_pop(L, 1);
			return run;
		}
		return false;
	case LUA_TTABLE:
	case LUA_TUSERDATA:
		if (depth && lua_checkstack(L, 2) && (luaL_getmetafield(L, index, "__call") != LUA_TNIL))
		{
			bool const run = is_run_code(L, -1, memory, depth - 1);
			lua_pop(L, 1);
			return run;
		}
		return false;
	default:
		return false;
	}
}

// load, dofile and loadfile as the library's, and the library's searchers
// for require, each telling the engine of the chunk or module it loaded
int dofile_done(lua_State *L, int, lua_KContext)
{
	return lua_gettop(L) - 1;
}

// the results of load and loadfile: the chunk (its first upvalue set to the
// environment at the index, when one is given), or nil and the message
int loaded_chunk(lua_State *L, int status, int environment)
{
	if (status != LUA_OK)
	{
		lua_pushnil(L);
		lua_insert(L, -2);
		return 2;
	}
	if (environment)
	{
		lua_pushvalue(L, environment);
		if (!lua_setupvalue(L, -2, 1))
			lua_pop(L, 1);
	}
	return 1;
}

// the slot where load keeps the last piece a reader function gave, so that
// it is not collected while the library reads it
constexpr int READER_PIECE = 5;

char const *read_from_function(lua_State *L, void *memory, std::size_t *size)
{
	luaL_checkstack(L, 2, "too many nested functions");
	lua_pushvalue(L, 1);
	{
		// what the reader makes is not of the chunk being loaded
		lua_memory::code_marking const marking(*static_cast<lua_memory *>(memory), false);
		lua_call(L, 0, 1);
	}
	if (lua_isnil(L, -1))
	{
		lua_pop(L, 1);
		*size = 0;
		return nullptr;
	}
	if (!lua_isstring(L, -1))
		luaL_error(L, "reader function must return a string");
	lua_replace(L, READER_PIECE);
	return lua_tolstring(L, READER_PIECE, size);
}

int script_load(lua_State *L)
{
	std::size_t length;
	char const *const text = lua_tolstring(L, 1, &length);
	char const *const mode = luaL_optstring(L, 3, "bt");
	int const environment = lua_isnone(L, 4) ? 0 : 4;
	lua_engine &engine = *lua_engine::of(L);
	lua_memory::code_marking const marking(engine.memory(), engine.run_code_calling(L));
	int status;
	if (text)
	{
		char const *const name = luaL_optstring(L, 2, text);
		status = luaL_loadbufferx(L, text, length, name, mode);
	}
	else
	{
		char const *const name = luaL_optstring(L, 2, "=(load)");
		luaL_checktype(L, 1, LUA_TFUNCTION);
		lua_settop(L, READER_PIECE);
		status = lua_load(L, &read_from_function, &engine.memory(), name, mode);
	}
	return loaded_chunk(L, status, environment);
}

int script_dofile(lua_State *L)
{
	char const *const name = luaL_optstring(L, 1, nullptr);
	lua_settop(L, 1);
	int status;
	{
		lua_engine &engine = *lua_engine::of(L);
		lua_memory::code_marking const marking(engine.memory(), engine.run_code_calling(L));
		status = luaL_loadfile(L, name);
	}
	if (status != LUA_OK)
		return lua_error(L);
	lua_callk(L, 0, LUA_MULTRET, 0, &dofile_done);
	return dofile_done(L, 0, 0);
}

int script_loadfile(lua_State *L)
{
	char const *const name = luaL_optstring(L, 1, nullptr);
	char const *const mode = luaL_optstring(L, 2, nullptr);
	int const environment = lua_isnone(L, 3) ? 0 : 3;
	int status;
	{
		lua_engine &engine = *lua_engine::of(L);
		lua_memory::code_marking const marking(engine.memory(), engine.run_code_calling(L));
		status = luaL_loadfilex(L, name, mode);
	}
	return loaded_chunk(L, status, environment);
}

// The library's searchers for require, which the engine's call: kept here,
// not as upvalues of the engine's searchers, where debug.getupvalue would
// hand a script a searcher that loads code unmarked.  Each is a C function
// whose one upvalue is the package table; the library is linked once, so
// they are the same for every state.
constexpr int LIBRARY_SEARCHERS = 8;
lua_CFunction s_library_searchers[LIBRARY_SEARCHERS] = {};

// a searcher of require over the library's own (number upvalue 2 of them,
// with the package table as upvalue 1): it gives the module's loader, for a
// Lua module the chunk of its file, which require then runs and whose
// result it keeps in package.loaded
int script_searcher(lua_State *L)
{
	lua_settop(L, 1);
	lua_engine &engine = *lua_engine::of(L);
	bool const run = engine.run_code_calling(L);
	// (a number that debug.setupvalue put there names no searcher)
	lua_Integer const number = lua_tointeger(L, lua_upvalueindex(2));
	if ((number < 0) || (number >= LIBRARY_SEARCHERS) || !s_library_searchers[number])
		return luaL_error(L, "not a searcher of the library");
	lua_pushvalue(L, lua_upvalueindex(1));
	lua_pushcclosure(L, s_library_searchers[number], 1);
	lua_pushvalue(L, 1);
	{
		lua_memory::code_marking const marking(engine.memory(), run);
		lua_call(L, 1, LUA_MULTRET);
	}
	return lua_gettop(L) - 1;
}

// require as the library's (the package table is upvalue 1).  For a module
// that the run's code asks for, what every searcher loads is the run's code
// (a searcher a plugin added too), and the module leaves package.loaded at
// the next reset
void find_loader(lua_State *L, char const *name)
{
	luaL_Buffer message;
	luaL_buffinit(L, &message);
	if (lua_getfield(L, lua_upvalueindex(1), "searchers") != LUA_TTABLE)
		luaL_error(L, "'package.searchers' must be a table");
	int const searchers = lua_gettop(L);
	for (lua_Integer i = 1; ; ++i)
	{
		if (lua_rawgeti(L, searchers, i) == LUA_TNIL)
		{
			lua_pop(L, 1);
			luaL_pushresult(&message);
			luaL_error(L, "module '%s' not found:%s", name, lua_tostring(L, -1));
		}
		lua_pushstring(L, name);
		lua_call(L, 1, 2);
		if (lua_isfunction(L, -2))
			return;
		if (lua_isstring(L, -2))
		{
			lua_pop(L, 1);
			luaL_addvalue(&message);
		}
		else
			lua_pop(L, 2);
	}
}

int script_require(lua_State *L)
{
	char const *const name = luaL_checkstring(L, 1);
	lua_settop(L, 1);
	lua_getfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
	lua_getfield(L, 2, name);
	if (lua_toboolean(L, -1))
		return 1;
	lua_pop(L, 1);
	lua_engine &engine = *lua_engine::of(L);
	bool const run = engine.run_code_calling(L);
	{
		lua_engine::module_search const search(engine, run);
		find_loader(L, name);
	}
	if (run)
		engine.note_module(L, name);
	lua_pushstring(L, name);
	lua_insert(L, -2);
	{
		// the module's code runs as whose code it is
		lua_engine::module_search const loading(engine, false);
		lua_call(L, 2, 1);
	}
	if (!lua_isnil(L, -1))
		lua_setfield(L, 2, name);
	if (lua_getfield(L, 2, name) == LUA_TNIL)
	{
		lua_pushboolean(L, 1);
		lua_pushvalue(L, -1);
		lua_setfield(L, 2, name);
	}
	return 1;
}

} // anonymous namespace


void lua_api::check_code_marks(lua_State *L)
{
	// two chunks of two functions each, the first loaded while marking is
	// on: the closures made from each prototype are told by it
	lua_memory &memory = lua_engine::of(L)->memory();
	std::size_t const before = memory.marked_code_count();
	bool good = true;
	for (bool const marked : { true, false })
	{
		{
			lua_memory::code_marking const marking(memory, marked);
			luaL_loadstring(L, "return function() end");
		}
		lua_pushvalue(L, -1);
		lua_call(L, 0, 1);
		good = good && (memory.marked_code(prototype_of(L, -1)) == marked) && (memory.marked_code(prototype_of(L, -2)) == marked)
				&& (prototype_of(L, -1) != prototype_of(L, -2));
		lua_pop(L, 2);
		good = good && (memory.marked_code_count() == before + 2);
	}
	if (!good)
		luaL_error(L, "the Lua library does not lay out its functions as Lua 5.3 does");
}

void lua_api::register_event_api(lua_State *L, int emu)
{
	lua_pushcfunction(L, &script_load);
	lua_setglobal(L, "load");
	lua_pushcfunction(L, &script_dofile);
	lua_setglobal(L, "dofile");
	lua_pushcfunction(L, &script_loadfile);
	lua_setglobal(L, "loadfile");
	// every searcher of require: the preloaded modules, Lua files along
	// package.path and C libraries
	lua_getglobal(L, "package");
	lua_pushvalue(L, -1);
	lua_pushcclosure(L, &script_require, 1);
	lua_setglobal(L, "require");
	if (lua_getfield(L, -1, "searchers") == LUA_TTABLE)
	{
		lua_Integer const count = lua_Integer(lua_rawlen(L, -1));
		for (lua_Integer i = 1; i <= count; ++i)
		{
			if (lua_rawgeti(L, -1, i) != LUA_TFUNCTION)
			{
				lua_pop(L, 1);
				continue;
			}
			lua_CFunction const library = lua_tocfunction(L, -1);
			if (!library || (i > LIBRARY_SEARCHERS) || (s_library_searchers[i - 1] && (s_library_searchers[i - 1] != library)))
				luaL_error(L, "the Lua library's searchers are not those of Lua 5.3");
			s_library_searchers[i - 1] = library;
			if (!lua_getupvalue(L, -1, 1))
				lua_pushnil(L);
			lua_pushinteger(L, i - 1);
			lua_pushcclosure(L, &script_searcher, 2);
			lua_rawseti(L, -3, i);
			lua_pop(L, 1);
		}
	}
	lua_pop(L, 2);

	for (auto const &event : s_events)
	{
		lua_pushstring(L, event[1]);
		lua_pushcclosure(L, &register_event, 1);
		lua_setfield(L, emu, event[0]);
	}
	lua_pushcfunction(L, &register_menu);
	lua_setfield(L, emu, "register_menu");
	lua_pushcfunction(L, &show_menu);
	lua_setfield(L, emu, "show_menu");
	lua_pushcfunction(L, &register_callback);
	lua_setfield(L, emu, "register_callback");

	lua_bind::usertype(L, lua_bind::type_of<subscription>(), "notifier_subscription")
			.method("unsubscribe", &subscription_unsubscribe)
			.property("is_active", &subscription_active)
			.store_in_registry();
}


//**************************************************************************
//  EVENTS
//**************************************************************************

void lua_engine::register_function(lua_State *L, int index, char const *key)
{
	index = lua_absindex(L, index);
	// the event's table holds the functions under 1, 2, 3 ... in order of
	// registration; anything else under the key is replaced
	push_registry_table(L, key);
	if (!lua_isnoneornil(L, index))
	{
		lua_Integer const position = lua_Integer(lua_rawlen(L, -1)) + 1;
		lua_pushvalue(L, index);
		lua_rawseti(L, -2, position);
		if (run_code(L, index))
		{
			// the position is marked in the set kept under the event's table
			push_registry_table(L, AUTOBOOT_OWNED);
			lua_pushvalue(L, -2);
			if (lua_rawget(L, -2) != LUA_TTABLE)
			{
				lua_pop(L, 1);
				lua_newtable(L);
				lua_pushvalue(L, -3);
				lua_pushvalue(L, -2);
				lua_rawset(L, -4);
			}
			lua_pushboolean(L, 1);
			lua_rawseti(L, -2, position);
			lua_pop(L, 2);
			m_autoboot_registered = true;
		}
	}
	lua_pop(L, 1);
}


//**************************************************************************
//  THE AUTOBOOT SCRIPT'S REGISTRATIONS
//**************************************************************************

void lua_engine::push_coroutine_function(lua_State *L, lua_State *coroutine)
{
	push_function_of(L, coroutine);
}

bool lua_engine::run_code(lua_State *L, int index) const
{
	return is_run_code(L, index, *m_memory, CALL_DEPTH);
}

bool lua_engine::run_code_calling(lua_State *L) const
{
	if (m_run_search)
		return true;
	// a coroutine whose levels are all C functions (coroutine.wrap(load))
	// calls for the thread that resumed it
	for (lua_State *thread = L; thread; )
	{
		lua_Debug ar;
		for (int level = 0; lua_getstack(thread, level, &ar); ++level)
		{
			if (!lua_checkstack(thread, 1))
				return false;
			lua_getinfo(thread, "f", &ar);
			bool const c = lua_iscfunction(thread, -1);
			bool const run = !c && m_memory->marked_code(prototype_of(thread, -1));
			lua_pop(thread, 1);
			if (!c)
				return run;
		}
		auto const resumed = std::find_if(m_resumed.rbegin(), m_resumed.rend(), [thread] (auto const &entry) { return entry.first == thread; });
		thread = (resumed != m_resumed.rend()) ? resumed->second : nullptr;
	}
	return false;
}

void lua_engine::note_module(lua_State *L, char const *name)
{
	if (name && (std::find(m_autoboot_modules.begin(), m_autoboot_modules.end(), name) == m_autoboot_modules.end()))
	{
		m_autoboot_modules.emplace_back(name);
		m_autoboot_registered = true;
	}
}

bool lua_engine::note_autoboot_registration(lua_State *L, int index, std::string key)
{
	index = lua_absindex(L, index);
	bool const mine = !lua_isnoneornil(L, index) && run_code(L, index);
	if (!mine && (m_autoboot_keys.empty() || key.empty()))
		return false;
	// what another registers under the key replaces the run's own: the key
	// is no longer the run's
	push_registry_table(L, AUTOBOOT_OWNED);
	if (mine)
		lua_pushvalue(L, index);
	else
		lua_pushnil(L);
	lua_setfield(L, -2, key.c_str());
	lua_pop(L, 1);
	if (mine)
	{
		if (std::find(m_autoboot_keys.begin(), m_autoboot_keys.end(), key) == m_autoboot_keys.end())
			m_autoboot_keys.push_back(std::move(key));
		m_autoboot_registered = true;
	}
	return mine;
}

bool lua_engine::release_autoboot_registrations()
{
	lua_State *const L = m_lua;
	if (!L || !m_autoboot_registered)
		return false;
	int const top = lua_gettop(L);
	push_registry_table(L, AUTOBOOT_OWNED);
	int const owned = lua_gettop(L);

	// each event table keeps the other entries in their order
	for (auto const &event : s_events)
	{
		if (lua_getfield(L, LUA_REGISTRYINDEX, event[1]) == LUA_TTABLE)
		{
			int const table = lua_gettop(L);
			lua_pushvalue(L, table);
			if (lua_rawget(L, owned) == LUA_TTABLE)
			{
				int const positions = lua_gettop(L);
				lua_Integer const count = lua_Integer(lua_rawlen(L, table));
				lua_Integer kept = 0;
				for (lua_Integer i = 1; i <= count; ++i)
				{
					bool const mine = lua_rawgeti(L, positions, i) != LUA_TNIL;
					lua_pop(L, 1);
					lua_rawgeti(L, table, i);
					if (mine)
					{
						report_event_function_errors(L, event[1], -1);
						lua_pop(L, 1);
					}
					else
						lua_rawseti(L, table, ++kept);
				}
				for (lua_Integer i = kept + 1; i <= count; ++i)
				{
					lua_pushnil(L);
					lua_rawseti(L, table, i);
				}
			}
		}
		lua_settop(L, owned);
	}

	// a callback or menu function replaced since by another's stays
	for (std::string const &key : m_autoboot_keys)
	{
		lua_getfield(L, LUA_REGISTRYINDEX, key.c_str());
		lua_getfield(L, owned, key.c_str());
		if (!lua_isnil(L, -1) && lua_rawequal(L, -1, -2))
		{
			lua_pushnil(L);
			lua_setfield(L, LUA_REGISTRYINDEX, key.c_str());
		}
		lua_settop(L, owned);
	}
	for (std::string const &menu : m_autoboot_menus)
	{
		auto const found = std::find(m_menu_names.begin(), m_menu_names.end(), menu);
		if (found != m_menu_names.end())
			m_menu_names.erase(found);
	}

	// their coroutines never resume; the others' waits go on
	release_run_waits();

	// the next run's require loads them afresh
	lua_settop(L, top);
	if (!m_autoboot_modules.empty())
	{
		luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
		for (std::string const &name : m_autoboot_modules)
		{
			lua_pushnil(L);
			lua_setfield(L, -2, name.c_str());
		}
		lua_settop(L, top);
	}

	lua_pushnil(L);
	lua_setfield(L, LUA_REGISTRYINDEX, AUTOBOOT_OWNED);
	m_autoboot_keys.clear();
	m_autoboot_menus.clear();
	m_autoboot_modules.clear();
	m_autoboot_registered = false;
	return true;
}

int lua_engine::execute_function(char const *key)
{
	// runs every frame: with nothing registered it ends after one lookup
	lua_State *const L = m_lua;
	if (!L)
		return 0;
	if (lua_getfield(L, LUA_REGISTRYINDEX, key) != LUA_TTABLE)
	{
		lua_pop(L, 1);
		return 0;
	}
	int const table = lua_gettop(L);
	// functions registered while the walk runs are called from the next one
	lua_Integer const count = lua_Integer(lua_rawlen(L, table));
	int called = 0;
	for (lua_Integer i = 1; i <= count; ++i)
	{
		lua_rawgeti(L, table, i);
		if (!callable(L, -1))
		{
			lua_pop(L, 1);
			continue;
		}
		++called;
		// the function stays below its call, for a failure's count
		lua_pushvalue(L, -1);
		if (lua_pcall(L, 0, 0, 0) != LUA_OK)
		{
			event_function_failed(L, key, -2);
			lua_pop(L, 1);
		}
		lua_pop(L, 1);
	}
	lua_settop(L, table - 1);
	return called;
}

void lua_engine::event_function_failed(lua_State *L, char const *key, int function)
{
	// a function failing at every frame costs a count each: its first error
	// is printed, the number of the others when it ends, as a tap's are
	function = lua_absindex(L, function);
	int const top = lua_gettop(L);
	push_registry_table(L, FAILING);
	if (lua_getfield(L, -1, key) != LUA_TTABLE)
	{
		lua_pop(L, 1);
		lua_newtable(L);
		lua_pushvalue(L, -1);
		lua_setfield(L, -3, key);
	}
	lua_pushvalue(L, function);
	lua_rawget(L, -2);
	lua_Integer const errors = lua_tointeger(L, -1);
	lua_pop(L, 1);
	lua_pushvalue(L, function);
	lua_pushinteger(L, errors + 1);
	lua_rawset(L, -3);
	lua_settop(L, top);
	m_failing_functions = true;
	if (errors == 0)
		osd_print_error("[LUA ERROR] in execute_function: %s\n", text_of(L, -1));
}

void lua_engine::report_event_function_errors(lua_State *L, char const *key, int function)
{
	if (!m_failing_functions)
		return;
	function = lua_absindex(L, function);
	int const top = lua_gettop(L);
	if ((lua_getfield(L, LUA_REGISTRYINDEX, FAILING) == LUA_TTABLE) && (lua_getfield(L, -1, key) == LUA_TTABLE))
	{
		lua_pushvalue(L, function);
		lua_rawget(L, -2);
		lua_Integer const errors = lua_tointeger(L, -1);
		lua_pop(L, 1);
		if (errors > 1)
		{
			// named by where it was defined when it is a Lua function
			osd_print_error("[LUA ERROR] in execute_function: %s\n", lua_bind::more_errors_text(L, function, std::uint64_t(errors - 1)));
		}
		lua_pushvalue(L, function);
		lua_pushnil(L);
		lua_rawset(L, -3);
	}
	lua_settop(L, top);
}

void lua_engine::report_event_errors()
{
	lua_State *const L = m_lua;
	if (!L || !m_failing_functions)
		return;
	int const top = lua_gettop(L);
	for (auto const &event : s_events)
	{
		if ((lua_getfield(L, LUA_REGISTRYINDEX, FAILING) == LUA_TTABLE) && (lua_getfield(L, -1, event[1]) == LUA_TTABLE))
		{
			// the functions first, then their reports (which change the table)
			int const failing = lua_gettop(L);
			lua_newtable(L);
			int const functions = lua_gettop(L);
			lua_Integer count = 0;
			lua_pushnil(L);
			while (lua_next(L, failing))
			{
				lua_pop(L, 1);
				lua_pushvalue(L, -1);
				lua_rawseti(L, functions, ++count);
			}
			for (lua_Integer i = 1; i <= count; ++i)
			{
				lua_rawgeti(L, functions, i);
				report_event_function_errors(L, event[1], -1);
				lua_pop(L, 1);
			}
		}
		lua_settop(L, top);
	}
	lua_pushnil(L);
	lua_setfield(L, LUA_REGISTRYINDEX, FAILING);
	m_failing_functions = false;
}

int lua_engine::execute_function_with_handler(char const *key, std::function<int (lua_State *L)> const &push_arguments, result_handler const &handler)
{
	lua_State *const L = m_lua;
	if (!L)
		return 0;
	if (lua_getfield(L, LUA_REGISTRYINDEX, key) != LUA_TTABLE)
	{
		lua_pop(L, 1);
		return 0;
	}
	int const table = lua_gettop(L);
	// each call's results lie above this
	int const base = lua_gettop(L);
	lua_Integer const count = lua_Integer(lua_rawlen(L, table));
	int called = 0;
	for (lua_Integer i = 1; i <= count; ++i)
	{
		lua_rawgeti(L, table, i);
		if (!callable(L, -1))
		{
			lua_pop(L, 1);
			continue;
		}
		++called;
		int const nargs = push_arguments(L);
		int const status = lua_pcall(L, nargs, LUA_MULTRET, 0);
		bool const go_on = handler(L, status, lua_gettop(L) - base);
		lua_settop(L, base);
		if (!go_on)
			break;
	}
	lua_settop(L, table - 1);
	return called;
}

bool lua_engine::on_missing_mandatory_image(std::string const &instance_name)
{
	bool handled = false;
	execute_function_with_handler("LUA_ON_MANDATORY_FILE_MANAGER_OVERRIDE",
			[&instance_name] (lua_State *L)
			{
				lua_pushlstring(L, instance_name.data(), instance_name.size());
				return 1;
			},
			[&handled] (lua_State *L, int status, int count)
			{
				if (status != LUA_OK)
				{
					osd_print_error("[LUA ERROR] in on_missing_mandatory_image: %s\n", text_of(L, -1));
					return true;
				}
				// any true value takes the image over and ends the walk
				if ((count > 0) && lua_toboolean(L, -count))
					handled = true;
				return !handled;
			});
	return handled;
}

void lua_engine::on_machine_frame()
{
	lua_api::print_thread_messages();
	// frames drawn while the machine starts come before its first reset
	if (m_machine && (m_machine->phase() == MACHINE_PHASE_RUNNING))
	{
		// the waits an earlier machine left go on from the first frame,
		// once a state loaded as the machine starts is in: their timers
		// would hold the load
		if (m_carried_waits)
			resume_carried_waits();
		execute_function("LUA_ON_FRAME");
	}
}

void lua_engine::on_machine_stop()
{
	// a worker's line editor may still hold the terminal in raw mode: the
	// exit's messages need its own mode, or their lines never return to
	// the first column
	lua_linenoise_restore_terminal();
	// the machine's own end (its autosave, NVRAM and configuration) took
	// its time from the exit's grace: the stop callbacks have theirs whole
	if (has_functions("LUA_ON_STOP"))
		osd_exit_stop_callbacks_begin();
	execute_function("LUA_ON_STOP");
}

bool lua_engine::has_functions(char const *key)
{
	lua_State *const L = m_lua;
	if (!L)
		return false;
	bool const any = (lua_getfield(L, LUA_REGISTRYINDEX, key) == LUA_TTABLE) && (lua_rawlen(L, -1) > 0);
	lua_pop(L, 1);
	return any;
}

void lua_engine::register_machine_notifiers()
{
	if (!m_machine)
		return;
	running_machine &machine = *m_machine;
	// prestart runs ahead of every other reset callback, start after those
	// registered before it; exit callbacks always go to the front
	machine.add_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate(VORN_FUNC(lua_engine::on_machine_prestart), this), true);
	machine.add_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate(VORN_FUNC(lua_engine::on_machine_start), this));
	machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(lua_engine::on_machine_stop), this));
	machine.add_notifier(MACHINE_NOTIFY_PAUSE, machine_notify_delegate(VORN_FUNC(lua_engine::on_machine_pause), this));
	machine.add_notifier(MACHINE_NOTIFY_RESUME, machine_notify_delegate(VORN_FUNC(lua_engine::on_machine_resume), this));
	machine.add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate(VORN_FUNC(lua_engine::on_machine_frame), this));
}


//**************************************************************************
//  PLUGIN CALLS
//**************************************************************************

void lua_engine::call_plugin(std::string_view name)
{
	lua_State *const L = m_lua;
	int const value = lua_gettop(L);
	std::string const key = "cb_" + std::string(name);
	lua_getfield(L, LUA_REGISTRYINDEX, key.c_str());
	if (!callable(L, -1))
	{
		lua_settop(L, value - 1);
		lua_pushnil(L);
		return;
	}
	lua_pushvalue(L, value);
	if (lua_pcall(L, 1, 1, 0) != LUA_OK)
	{
		osd_print_error("[LUA ERROR] in call_plugin: %s\n", text_of(L, -1));
		lua_pop(L, 1);
		lua_pushnil(L);
	}
	// the result takes the place of the value
	lua_replace(L, value);
}

std::optional<std::string> lua_engine::call_plugin_text(std::string_view name, std::string_view value)
{
	lua_pushlstring(m_lua, value.data(), value.size());
	call_plugin(name);
	std::optional<std::string> result;
	if (lua_type(m_lua, -1) == LUA_TSTRING)
		result = text_of(m_lua, -1);
	lua_pop(m_lua, 1);
	return result;
}

std::optional<std::string> lua_engine::call_plugin_text(std::string_view name, lua_Integer value)
{
	lua_pushinteger(m_lua, value);
	call_plugin(name);
	std::optional<std::string> result;
	if (lua_type(m_lua, -1) == LUA_TSTRING)
		result = text_of(m_lua, -1);
	lua_pop(m_lua, 1);
	return result;
}

std::vector<std::string> lua_engine::call_plugin_list(std::string_view name, std::string_view value)
{
	lua_State *const L = m_lua;
	lua_pushlstring(L, value.data(), value.size());
	call_plugin(name);
	std::vector<std::string> result;
	if (lua_type(L, -1) == LUA_TTABLE)
	{
		lua_Integer const count = lua_Integer(lua_rawlen(L, -1));
		for (lua_Integer i = 1; i <= count; ++i)
		{
			if (lua_rawgeti(L, -1, i) == LUA_TSTRING)
				result.push_back(text_of(L, -1));
			lua_pop(L, 1);
		}
	}
	lua_pop(L, 1);
	return result;
}

// whether a plugin answers "data_list" for an empty text with a table whose
// first value is text
bool lua_engine::plugin_has_data_list()
{
	lua_State *const L = m_lua;
	if (!L)
		return false;
	int const base = lua_gettop(L);
	lua_pushstring(L, "");
	call_plugin("data_list");
	bool result = false;
	if (lua_type(L, -1) == LUA_TTABLE)
	{
		lua_pushnil(L);
		if (lua_next(L, -2))
			result = lua_type(L, -1) == LUA_TSTRING;
	}
	lua_settop(L, base);
	return result;
}

void lua_engine::call_layout_plugin(char const *script, layout_file &file)
{
	lua_State *const L = m_lua;
	int const base = lua_gettop(L);
	lua_getfield(L, LUA_REGISTRYINDEX, "cb_layout");
	if (callable(L, -1))
	{
		if (script)
			lua_pushstring(L, script);
		else
			lua_pushnil(L);
		// the file belongs to the machine that is starting
		begin_machine_life();
		lua_bind::push_reference(L, &file, machine_life());
		if (lua_pcall(L, 2, 0, 0) != LUA_OK)
			osd_print_error("[LUA ERROR] in call_plugin: %s\n", text_of(L, -1));
	}
	lua_settop(L, base);
}


//**************************************************************************
//  PLUGIN MENUS
//**************************************************************************

std::optional<std::int64_t> lua_engine::menu_populate(std::string const &menu, std::vector<menu_item> &items, std::string &flags)
{
	lua_State *const L = m_lua;
	int const base = lua_gettop(L);
	flags.clear();
	std::string const key = "menu_pop_" + menu;
	lua_getfield(L, LUA_REGISTRYINDEX, key.c_str());
	if (!callable(L, -1))
	{
		lua_settop(L, base);
		return std::nullopt;
	}
	int const status = lua_pcall(L, 0, 3, 0);
	if (status != LUA_OK)
	{
		osd_print_error("[LUA ERROR] in menu_populate: %s\n", text_of(L, -1));
		lua_settop(L, base);
		return std::nullopt;
	}

	// the items in list order; an entry that is not a table is skipped
	int const list = base + 1;
	if (lua_type(L, list) == LUA_TTABLE)
	{
		lua_Integer const count = lua_Integer(lua_rawlen(L, list));
		for (lua_Integer i = 1; i <= count; ++i)
		{
			if (lua_rawgeti(L, list, i) == LUA_TTABLE)
			{
				menu_item item;
				std::string *const fields[] = { &item.text, &item.subtext, &item.flags };
				for (int f = 0; f < 3; ++f)
				{
					lua_rawgeti(L, -1, f + 1);
					*fields[f] = text_of(L, -1);
					lua_pop(L, 1);
				}
				items.push_back(std::move(item));
			}
			lua_pop(L, 1);
		}
	}
	if (lua_type(L, base + 3) == LUA_TSTRING)
		flags = text_of(L, base + 3);
	std::optional<std::int64_t> selection;
	if (lua_type(L, base + 2) == LUA_TNUMBER)
		selection = lua_bind::lenient_integer(L, base + 2);
	lua_settop(L, base);
	return selection;
}

lua_engine::menu_result lua_engine::menu_callback(std::string const &menu, int index, std::string const &event)
{
	lua_State *const L = m_lua;
	int const base = lua_gettop(L);
	menu_result result;
	std::string const key = "menu_cb_" + menu;
	lua_getfield(L, LUA_REGISTRYINDEX, key.c_str());
	if (!callable(L, -1))
	{
		lua_settop(L, base);
		return result;
	}
	lua_pushinteger(L, index);
	lua_pushlstring(L, event.data(), event.size());
	if (lua_pcall(L, 2, 2, 0) != LUA_OK)
	{
		osd_print_error("[LUA ERROR] in menu_callback: %s\n", text_of(L, -1));
		lua_settop(L, base);
		return result;
	}
	// only the boolean true repopulates
	result.changed = (lua_type(L, base + 1) == LUA_TBOOLEAN) && lua_toboolean(L, base + 1);
	if (lua_type(L, base + 2) == LUA_TNUMBER)
		result.selection = lua_bind::lenient_integer(L, base + 2);
	lua_settop(L, base);
	return result;
}
