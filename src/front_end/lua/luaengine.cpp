// The program's one Lua engine.

#include "luaengine.h"
#include "luaapi.h"
#include "luamemory.h"
#include "luamodules.h"

#include "pluginopt.h"

#include "runtime/main.h"

#include "emucore.h"
#include "osdentry.h"
#include "runtime/machine.h"

#include <cstdio>

// the zlib module; a build without its library leaves it out
#if !defined(VORN_NO_LUA_ZLIB)
extern "C" int luaopen_zlib(lua_State *L);
#endif
extern "C" int luaopen_lfs(lua_State *L);

namespace {

// the registry key of the engine that owns a state
char const ENGINE_KEY = 0;

using plugin = plugin_options::plugin;

// A script in an endless loop never gets back to the machine, which takes a
// shutdown signal's exit request between timeslices: while the request
// waits, every instruction of the script raises this error.  Once the
// machine has taken it, the hook goes, so that what scripts do on the way out
// (their stop callbacks) runs as ever.
void exit_request_hook(lua_State *L, lua_Debug *)
{
	if (osd_exit_requested())
		luaL_error(L, "interrupted: the program is asked to exit");
	else
		lua_sethook(L, nullptr, 0, 0);
}

std::string const &plugin_name(plugin const &p) { return p.name; }

using plugin_list = lua_bind::immutable_collection<std::vector<plugin>, plugin, &plugin_name>;

int manager_plugins(lua_State *L)
{
	lua_bind::check_self<machine_manager>(L, 1);
	lua_bind::push_value(L, plugin_list(lua_engine::of(L)->plugins()->plugins()));
	return 1;
}

// the steps of construction that may raise, run as a protected call
int prepare_state(lua_State *L)
{
	luaL_checkversion_(L, 503, LUAL_NUMSIZES);
	lua_gc(L, LUA_GCSTOP, 0);
	luaL_openlibs(L);

	// the modules are offered to require, none is loaded yet
	lua_getglobal(L, "package");
	lua_getfield(L, -1, "preload");
#if !defined(VORN_NO_LUA_ZLIB)
	lua_pushcfunction(L, &luaopen_zlib);
	lua_setfield(L, -2, "zlib");
#endif
	lua_pushcfunction(L, &luaopen_lfs);
	lua_setfield(L, -2, "lfs");
	lua_pushcfunction(L, &luaopen_linenoise);
	lua_setfield(L, -2, "linenoise");
	lua_pushcfunction(L, &luaopen_lsqlite3);
	lua_setfield(L, -2, "lsqlite3");
	lua_pop(L, 2);

	lua_gc(L, LUA_GCRESTART, 0);
	return 0;
}

struct build_arguments
{
	machine_manager *manager;
	plugin_options *plugins;
};

// builds the Lua API, run as a protected call
int build_api(lua_State *L)
{
	build_arguments const &args = *static_cast<build_arguments *>(lua_touserdata(L, 1));

	lua_newtable(L);
	lua_pushvalue(L, -1);
	lua_setglobal(L, "emu");
	int const emu = lua_gettop(L);
	lua_api::register_emu_functions(L, emu);
	lua_api::register_event_api(L, emu);
	lua_api::register_thread_api(L, emu);
	lua_api::register_machine_api(L, emu);
	lua_api::register_memory_api(L);
	lua_api::register_debugger_api(L);
	lua_api::register_symbol_api(L, emu);
	lua_api::register_input_api(L, emu);
	lua_api::register_manager_api(L);
	lua_api::register_screen_api(L);
	lua_api::register_file_api(L, emu);

	lua_engine::register_render_api(L, emu);

	lua_bind::usertype(L, lua_bind::type_of<machine_manager>(), "manager")
			.property("machine", &lua_api::manager_machine)
			.property("options", &lua_api::manager_options)
			.property("ui", &lua_api::manager_ui)
			.property("plugins", &manager_plugins)
			.store_in_registry();

	if (args.manager)
	{
		// two pushes: the globals are two values over the one manager
		lua_bind::push_reference(L, args.manager);
		lua_setglobal(L, "manager");
		lua_bind::push_reference(L, args.manager);
		lua_setglobal(L, "vorn_manager");
	}

	lua_bind::usertype(L, lua_bind::type_of<plugin>(), "plugin")
			.property("name", &lua_bind::getter<&plugin::name>)
			.property("description", &lua_bind::getter<&plugin::description>)
			.property("type", &lua_bind::getter<&plugin::type>)
			.property("directory", &lua_bind::getter<&plugin::directory>)
			.property("start", &lua_bind::getter<&plugin::start>)
			.store_in_registry();
	plugin_list::register_type(L, "plugin_list");
	return 0;
}

// an error outside any protected call: the message, as the auxiliary
// library's own states do, before Lua ends the program
int machine_or_raise(lua_State *L)
{
	return luaL_error(L, "no machine is running");
}

} // anonymous namespace


lua_engine::state_view::state_view(lua_State *L)
	: m_state(L)
{
	lua_pushvalue(L, LUA_REGISTRYINDEX);
	m_registry_ref = luaL_ref(L, LUA_REGISTRYINDEX);
	lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
	m_globals_ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

lua_engine::state_view::~state_view()
{
	luaL_unref(m_state, LUA_REGISTRYINDEX, m_globals_ref);
	luaL_unref(m_state, LUA_REGISTRYINDEX, m_registry_ref);
}

void lua_engine::state_view::push_registry() const
{
	lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_registry_ref);
}

void lua_engine::state_view::push_globals() const
{
	lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_globals_ref);
}


lua_engine::lua_engine()
{
	m_memory = std::make_unique<lua_memory>();
	m_lua = m_memory->new_state();
	if (!m_lua)
		throw emu_fatalerror("Unable to create the Lua state\n");
	m_state_view = std::make_unique<state_view>(m_lua);

	lua_pushlightuserdata(m_lua, this);
	lua_rawsetp(m_lua, LUA_REGISTRYINDEX, &ENGINE_KEY);
	osd_set_exit_request_listener([this] () { interrupt_for_exit(); });

	lua_pushcfunction(m_lua, &prepare_state);
	int const status = lua_bind::protected_call(m_lua, 0, 0);
	if (status != LUA_OK)
	{
		std::string const message = lua_bind::error_text(m_lua, -1);
		shutdown_state();
		throw emu_fatalerror("Unable to prepare the Lua state: %s\n", message);
	}
}

lua_engine::~lua_engine()
{
	shutdown_state();
}

// Lua's hooks may be set from another thread or a signal handler: the
// count hook takes effect at the next instruction of the state it is set on
void lua_engine::interrupt_for_exit()
{
	std::lock_guard const guard(m_interrupt_lock);
	if (m_lua)
		lua_sethook(m_lua, &exit_request_hook, LUA_MASKCOUNT, 1);
	if (m_resuming)
		lua_sethook(m_resuming, &exit_request_hook, LUA_MASKCOUNT, 1);
}

void lua_engine::shutdown_state()
{
	osd_set_exit_request_listener(nullptr);
	detach_running_machine();
	m_state_view.reset();
	if (m_lua)
	{
		lua_settop(m_lua, 0);
		lua_close(m_lua);
		std::lock_guard const guard(m_interrupt_lock);
		m_lua = nullptr;
	}
}

lua_engine *lua_engine::of(lua_State *L)
{
	lua_rawgetp(L, LUA_REGISTRYINDEX, &ENGINE_KEY);
	lua_engine *const engine = static_cast<lua_engine *>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	return engine;
}

void lua_engine::initialize(machine_manager *manager, plugin_options &plugins)
{
	m_manager = manager;
	m_plugins = &plugins;
	build_arguments args{ manager, &plugins };
	lua_pushcfunction(m_lua, &build_api);
	lua_pushlightuserdata(m_lua, &args);
	int const status = lua_bind::protected_call(m_lua, 1, 0);
	if (status != LUA_OK)
	{
		std::string const message = lua_bind::error_text(m_lua, -1);
		lua_pop(m_lua, 1);
		throw emu_fatalerror("Unable to build the Lua API: %s\n", message);
	}
}

lua_engine::load_result lua_engine::load_script(std::string const &filename)
{
	int const status = luaL_loadfilex(m_lua, filename.c_str(), "bt");
	return { m_lua, lua_gettop(m_lua), 1, status };
}

lua_engine::load_result lua_engine::load_string(std::string_view text)
{
	std::string const name = lua_bind::text_chunk_name(text);
	int const status = luaL_loadbufferx(m_lua, text.data(), text.size(), name.c_str(), "bt");
	return { m_lua, lua_gettop(m_lua), 1, status };
}

void lua_engine::make_environment()
{
	lua_newtable(m_lua);
	lua_newtable(m_lua);
	lua_rawgeti(m_lua, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
	lua_setfield(m_lua, -2, "__index");
	lua_setmetatable(m_lua, -2);
}

void lua_engine::attach_running_machine(running_machine &machine)
{
	if (m_machine)
		detach_running_machine();
	m_machine = &machine;
	// layouts loaded while the machine started may have made it already
	if (!m_machine_life)
		m_machine_life = std::make_shared<lua_bind::owner_life>();
}

void lua_engine::detach_running_machine()
{
	// coroutines waiting on the machine's timers never resume
	release_waiting();
	lua_api::print_thread_messages();
	// textures go back to the render manager while it exists; the Lua
	// values stay, freed
	lua_api::release_render_textures();
	// references Lua still holds into the machine see that it ended
	if (m_machine_life)
		m_machine_life->alive = false;
	m_machine_life.reset();
	for (consumer_handle &handle : m_consumed)
		handle.reset();
	m_machine = nullptr;
}

void lua_engine::consume(consumer_kind kind)
{
	if (m_machine)
		m_machine->consumers().hold_while(m_consumed[int(kind)], kind, true);
}

running_machine &lua_engine::machine(lua_State *L) const
{
	if (!m_machine)
		machine_or_raise(L);
	return *m_machine;
}
