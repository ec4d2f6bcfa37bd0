// The program's one Lua engine.

#include "luaengine.h"
#include "luaapi.h"
#include "luamemory.h"
#include "luainterrupt.h"
#include "luamodules.h"

#include "pluginopt.h"

#include "runtime/main.h"

#include "emucore.h"
#include "osdcmdstream.h"
#include "osdentry.h"
#include "runtime/machine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
// shutdown signal's exit request between timeslices, nor lets the program
// close.  Once the exit's grace has passed (osd_exit_bounds::INTERRUPT),
// every instruction of a script still running raises this error, to the
// program's end: a frame callback, a stop callback, a coroutine alike.
// The program's status then says that the exit cut a script.
void exit_request_hook(lua_State *L, lua_Debug *)
{
	if (osd_exit_interrupting())
		lua_interrupt::raise(L);
	else
		lua_sethook(L, nullptr, 0, 0);
}

// The interrupt's hook is set from the exit's watch thread while the
// script runs.  Lua counts a count hook down in the running thread without
// a lock, so a count the watch sets while a script's own line or count hook
// is counting may be overwritten by the script's thread with its old value
// (far below zero), and the count hook would not come for billions of
// instructions.  Line events need no count: every loop jumps back and every
// call enters a function, each of which is a line event, so the interrupt
// asks for both.
constexpr int INTERRUPT_MASK = LUA_MASKCOUNT | LUA_MASKLINE;

void set_interrupt_hook(lua_State *L)
{
	lua_sethook(L, &exit_request_hook, INTERRUPT_MASK, 1);
}

// The library's own functions that the engine's resume, wrap and sethook
// call: kept here, not as upvalues of the engine's functions, where
// debug.getupvalue would hand a script the library's function around the
// engine's guard.  They are C functions without upvalues of their own; the
// library is linked once, so they are the same for every state.
lua_CFunction s_library_resume = nullptr;
lua_CFunction s_library_create = nullptr;
lua_CFunction s_library_sethook = nullptr;

// the library function at field name of the table at the top of the stack
lua_CFunction library_function(lua_State *L, char const *name)
{
	lua_getfield(L, -1, name);
	lua_CFunction const function = lua_tocfunction(L, -1);
	lua_pop(L, 1);
	if (!function)
		luaL_error(L, "the library's %s is no C function", name);
	return function;
}

// the registry key of the table from each coroutine that the engine's
// create and wrap made to the function it was made with; its keys are weak,
// so the entry goes with its coroutine
char const CREATED_FUNCTIONS = 0;

// The coroutine library's create, resume and wrap over the library's own.
// The function a coroutine was made with is kept beside it: the coroutine's
// deepest level no longer holds it once that function made a tail call, and
// whose code the coroutine runs is told by it.  The coroutine is watched
// while it runs (lua_engine::watch_thread), so that a shutdown signal's
// interrupt reaches a loop in it, and the thread that resumed it is known
// meanwhile (lua_engine::run_code_calling looks there past its levels).
int recording_create(lua_State *L)
{
	luaL_checktype(L, 1, LUA_TFUNCTION);
	lua_settop(L, 1);
	lua_pushcfunction(L, s_library_create);
	lua_pushvalue(L, 1);
	lua_call(L, 1, 1);
	lua_rawgetp(L, LUA_REGISTRYINDEX, &CREATED_FUNCTIONS);
	lua_pushvalue(L, 2);
	lua_pushvalue(L, 1);
	lua_rawset(L, -3);
	lua_pop(L, 1);
	return 1;
}

int watched_resume(lua_State *L)
{
	lua_State *const coroutine = lua_tothread(L, 1);
	luaL_argcheck(L, coroutine, 1, "thread expected");
	lua_engine *const engine = lua_engine::of(L);
	lua_engine::thread_watch const watch(engine, coroutine);
	lua_engine::resumed_thread const resumed(engine, coroutine, L);
	if (engine)
		engine->end_wait_of(coroutine);
	lua_pushcfunction(L, s_library_resume);
	lua_insert(L, 1);
	lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
	return lua_gettop(L);
}

// what wrap gives: the coroutine (upvalue 1) resumed through the library's
// resume; an error goes on to the caller, a text one with the caller's
// position in front, as the library's own wrapped function does
int watched_wrapped(lua_State *L)
{
	lua_engine *const engine = lua_engine::of(L);
	lua_State *const coroutine = lua_tothread(L, lua_upvalueindex(1));
	lua_engine::thread_watch const watch(engine, coroutine);
	lua_engine::resumed_thread const resumed(engine, coroutine, L);
	if (engine && coroutine)
		engine->end_wait_of(coroutine);
	lua_pushcfunction(L, s_library_resume);
	lua_pushvalue(L, lua_upvalueindex(1));
	lua_rotate(L, 1, 2);
	lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
	if (!lua_toboolean(L, 1))
	{
		if (lua_type(L, 2) == LUA_TSTRING)
		{
			luaL_where(L, 1);
			lua_insert(L, 2);
			lua_concat(L, 2);
		}
		lua_settop(L, 2);
		return lua_error(L);
	}
	lua_remove(L, 1);
	return lua_gettop(L);
}

// wrap: the coroutine made by the engine's create
int watched_wrap(lua_State *L)
{
	recording_create(L);
	lua_pushcclosure(L, &watched_wrapped, 1);
	return 1;
}

} // anonymous namespace

lua_State *lua_api::wrapped_coroutine(lua_State *L, int index)
{
	if (lua_tocfunction(L, index) != &watched_wrapped)
		return nullptr;
	lua_getupvalue(L, index, 1);
	lua_State *const coroutine = lua_tothread(L, -1);
	lua_pop(L, 1);
	return coroutine;
}

bool lua_api::push_created_function(lua_State *L, lua_State *coroutine)
{
	if (!lua_checkstack(L, 3) || !lua_checkstack(coroutine, 1))
		return false;
	if (lua_rawgetp(L, LUA_REGISTRYINDEX, &CREATED_FUNCTIONS) != LUA_TTABLE)
	{
		lua_pop(L, 1);
		return false;
	}
	lua_pushthread(coroutine);
	lua_xmove(coroutine, L, 1);
	bool const found = lua_rawget(L, -2) != LUA_TNIL;
	if (found)
		lua_remove(L, -2);
	else
		lua_pop(L, 2);
	return found;
}

namespace {

void watch_coroutines(lua_State *L)
{
	lua_bind::new_weak_keyed_registry_table(L, &CREATED_FUNCTIONS);

	lua_getglobal(L, "coroutine");
	s_library_resume = library_function(L, "resume");
	s_library_create = library_function(L, "create");
	lua_pushcfunction(L, &recording_create);
	lua_setfield(L, -2, "create");
	lua_pushcfunction(L, &watched_resume);
	lua_setfield(L, -2, "resume");
	lua_pushcfunction(L, &watched_wrap);
	lua_setfield(L, -2, "wrap");
	lua_pop(L, 1);
}

// The debug library's sethook over the library's own: a hook the script
// sets on a thread, whatever its kind, takes the place of the interrupt's
// hook there, so once the exit's grace has passed the interrupt's hook
// comes back as the call returns; a script that sets its hook over and over
// is stopped all the same
int interrupt_keeping_sethook(lua_State *L)
{
	lua_State *const thread = lua_isthread(L, 1) ? lua_tothread(L, 1) : L;
	lua_pushcfunction(L, s_library_sethook);
	lua_insert(L, 1);
	lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
	if (lua_engine *const engine = lua_engine::of(L))
		engine->keep_interrupt(thread);
	return lua_gettop(L);
}

void keep_interrupt_over_hooks(lua_State *L)
{
	lua_getglobal(L, "debug");
	s_library_sethook = library_function(L, "sethook");
	lua_pushcfunction(L, &interrupt_keeping_sethook);
	lua_setfield(L, -2, "sethook");
	lua_pop(L, 1);
}

// A script is read through a command stream (osdcmdstream.h), as the
// debugger's command files are: a FIFO nobody writes to is waited for in
// pieces that give way to an exit request, and the stream then ends.  As the
// auxiliary library's file loader does, a UTF-8 byte-order mark and a first
// line starting with '#' are skipped, that line's end kept for the line
// numbers.  A read error ends the chunk; the loader reports it.
struct script_reader
{
	std::streambuf &in;
	bool started = false;
	bool failed = false;
	int error = 0;
	char buffer[4096] = {};
};

char const *read_script(lua_State *, void *data, size_t *size)
{
	auto &r = *static_cast<script_reader *>(data);
	using traits = std::streambuf::traits_type;
	std::size_t n = 0;
	*size = 0;
	if (r.failed)
		return nullptr;
	try
	{
		if (!r.started)
		{
			r.started = true;
			for (char const *mark = "\xEF\xBB\xBF"; *mark && (r.in.sgetc() == traits::to_int_type(*mark)); ++mark)
				r.buffer[n++] = traits::to_char_type(r.in.sbumpc());
			if (n == 3)
				n = 0;
			if ((n == 0) && (r.in.sgetc() == traits::to_int_type('#')))
			{
				for (int c = r.in.sbumpc(); (c != traits::eof()) && (c != traits::to_int_type('\n')); c = r.in.sbumpc()) { }
				r.buffer[n++] = '\n';
			}
		}
		n += std::size_t(r.in.sgetn(r.buffer + n, std::streamsize(sizeof(r.buffer) - n)));
	}
	catch (...)
	{
		r.failed = true;
		r.error = errno;
	}
	*size = n;
	return n ? r.buffer : nullptr;
}

std::string const &plugin_name(plugin const &p) { return p.name; }

using plugin_list = lua_bind::immutable_collection<std::vector<plugin>, plugin, &plugin_name>;

int manager_plugins(lua_State *L)
{
	lua_bind::check_self<machine_manager>(L, 1);
	lua_bind::push_value(L, plugin_list(lua_engine::of(L)->plugins()->plugins()));
	return 1;
}

// os.exit([code [, close]]) ends the program at once with the status
// (true or none 0, false 1, else the number), as an exit at once does: the
// files being written are completed first (a WAV file's lengths, an AVI's
// index, an MNG's end) and files half-written beside the ones they replace
// are removed, but the configuration and NVRAM are not written; a script
// that wants the whole ordered end calls manager.machine:exit().  The
// state is never closed: the process ends.
int os_exit(lua_State *L)
{
	int status = EXIT_SUCCESS;
	if (lua_isboolean(L, 1))
		status = lua_toboolean(L, 1) ? EXIT_SUCCESS : EXIT_FAILURE;
	else if (!lua_isnoneornil(L, 1))
		status = int(luaL_checkinteger(L, 1));
	lua_linenoise_restore_terminal();
	osd_exit_completing_files(status);
}

// the steps of construction that may raise, run as a protected call
int prepare_state(lua_State *L)
{
	luaL_checkversion_(L, 503, LUAL_NUMSIZES);
	lua_gc(L, LUA_GCSTOP, 0);
	luaL_openlibs(L);
	lua_replace_os_exit(L);
	watch_coroutines(L);
	keep_interrupt_over_hooks(L);
	lua_interrupt::install(L);
	lua_api::check_code_marks(L);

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
	// every metatable is complete now
	lua_bind::seal_types(L);
	return 0;
}

// an error outside any protected call: the message, as the auxiliary
// library's own states do, before Lua ends the program
int machine_or_raise(lua_State *L)
{
	return luaL_error(L, "no machine is running");
}

} // anonymous namespace

void lua_replace_os_exit(lua_State *L)
{
	lua_getglobal(L, "os");
	if (lua_istable(L, -1))
	{
		lua_pushcfunction(L, &os_exit);
		lua_setfield(L, -2, "exit");
	}
	lua_pop(L, 1);
}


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
	osd_set_exit_interrupt_listener([this] () { interrupt_for_exit(); });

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
		set_interrupt_hook(m_lua);
	for (lua_State *const thread : m_watched)
		set_interrupt_hook(thread);
}

void lua_engine::watch_thread(lua_State *thread)
{
	std::lock_guard const guard(m_interrupt_lock);
	m_watched.push_back(thread);
	if (osd_exit_interrupting())
		set_interrupt_hook(thread);
}

void lua_engine::keep_interrupt(lua_State *thread)
{
	std::lock_guard const guard(m_interrupt_lock);
	if (osd_exit_interrupting())
		set_interrupt_hook(thread);
}

void lua_engine::unwatch_thread(lua_State *thread)
{
	std::lock_guard const guard(m_interrupt_lock);
	auto const found = std::find(m_watched.rbegin(), m_watched.rend(), thread);
	if (found != m_watched.rend())
		m_watched.erase(std::next(found).base());
}

void lua_engine::shutdown_state()
{
	osd_set_exit_interrupt_listener(nullptr);
	detach_running_machine();
	m_state_view.reset();
	if (m_lua)
	{
		lua_settop(m_lua, 0);
		// the finalizers that run now are out of every hook's reach: an
		// exit's watch gives them up at its closing bound
		osd_exit_closing_scripts(true);
		lua_close(m_lua);
		osd_exit_closing_scripts(false);
		std::lock_guard const guard(m_interrupt_lock);
		m_lua = nullptr;
		m_watched.clear();
	}
	m_thread_waits.clear();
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

lua_engine::load_result lua_engine::load_script(std::string const &filename, chunk_owner owner)
{
	std::unique_ptr<std::istream> const stream = osd_open_command_stream(filename);
	if (!stream)
	{
		lua_pushfstring(m_lua, "cannot open %s: %s", filename.c_str(), std::strerror(errno));
		return { m_lua, lua_gettop(m_lua), 1, LUA_ERRFILE };
	}
	script_reader reader{ *stream->rdbuf() };
	std::string const name = "@" + filename;
	int status;
	{
		lua_memory::code_marking const marking(*m_memory, owner == chunk_owner::run);
		status = lua_load(m_lua, &read_script, &reader, name.c_str(), "bt");
	}
	if (reader.failed)
	{
		lua_pop(m_lua, 1);
		lua_pushfstring(m_lua, "cannot read %s: %s", filename.c_str(), std::strerror(reader.error));
		status = LUA_ERRFILE;
	}
	return { m_lua, lua_gettop(m_lua), 1, status };
}

lua_engine::load_result lua_engine::load_string(std::string_view text, chunk_owner owner)
{
	std::string const name = lua_bind::text_chunk_name(text);
	lua_memory::code_marking const marking(*m_memory, owner == chunk_owner::run);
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
	begin_machine_life();
}

// layouts loaded while the machine starts begin its life before it is
// attached
void lua_engine::begin_machine_life()
{
	if (!m_machine_life.current)
		m_machine_life.current = ++m_last_machine_life;
}

void lua_engine::detach_running_machine()
{
	// the machine's timers end with it: the autoboot script's waits end,
	// the others go on on the next machine's
	carry_waits_over();
	lua_api::print_thread_messages();
	lua_api::report_tap_errors();
	report_event_errors();
	// textures go back to the render manager while it exists; the Lua
	// values stay, freed
	lua_api::release_render_textures();
	// references Lua still holds into the machine see that it ended
	m_machine_life.current = 0;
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
