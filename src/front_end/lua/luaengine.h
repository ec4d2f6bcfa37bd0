// The program's one Lua engine: a Lua 5.3 state that lives for the whole
// run, the Lua API built in it once, script loading, and the running machine
// the bindings work on.
#pragma once

#include "luabind.h"

#include "uihost.h"

#include "attotime.h"
#include "osdcomm.h"
#include "runtime/consumers.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class layout_file;
class lua_memory;
class machine_manager;
class plugin_options;
class running_machine;

// the engine is the UI's way to the scripts' plugin menus and data plugin
class lua_engine : public ui_plugin_scripts
{
public:
	// a loaded chunk: on success the function sits at the index; on
	// failure the slot holds the error message
	struct load_result
	{
		lua_State *state;
		int index;
		int count;
		int status;

		bool valid() const { return status == LUA_OK; }
	};

	// the typed access to the state: its registry and its globals
	class state_view
	{
	public:
		explicit state_view(lua_State *L);
		~state_view();

		lua_State *lua_state() const { return m_state; }
		// pushes the registry or the global table
		void push_registry() const;
		void push_globals() const;

	private:
		lua_State *m_state;
		int m_registry_ref;
		int m_globals_ref;
	};

	lua_engine();
	~lua_engine() override;

	lua_engine(lua_engine const &) = delete;
	lua_engine &operator=(lua_engine const &) = delete;

	// builds the Lua API over the manager ("manager" in scripts, with the
	// plugin list as its "plugins"); called once
	void initialize(machine_manager *manager, plugin_options &plugins);
	// the plugin list of the API, none before it is built
	plugin_options *plugins() const { return m_plugins; }

	// whose code a chunk loaded from C++ is: the autoboot script's is the
	// script's run's, anything else is not
	enum class chunk_owner : std::uint8_t { other, run };
	load_result load_script(std::string const &filename, chunk_owner owner = chunk_owner::other);
	load_result load_string(std::string_view text, chunk_owner owner = chunk_owner::other);
	// pushes a new table whose missing keys are looked up in the globals
	void make_environment();

	state_view &sol_state() { return *m_state_view; }
	lua_State *lua() const { return m_lua; }
	// the state's allocator, with the limit of what the state may hold
	lua_memory &memory() { return *m_memory; }

	// the machine the bindings work on, from the end of its start to its end
	void attach_running_machine(running_machine &machine);
	void detach_running_machine();
	// subscribes the machine events of the scripts to the attached machine
	void register_machine_notifiers();
	// the attached machine; raises "no machine is running" in Lua when none is
	running_machine &machine(lua_State *L) const;
	running_machine *machine_if_any() const { return m_machine; }
	// the life of the attached machine, for references into it
	void begin_machine_life();
	lua_bind::life_share machine_life() const { return m_machine_life.current ? lua_bind::life_share(m_machine_life) : lua_bind::life_share(); }
	// the scripts consume what they read: the pixels from the first look at
	// a screen or the video manager (the screens then draw the frames they
	// left undrawn before, as a run that drew every frame holds them), the
	// sound from the first look at the sound manager, the user interface
	// from the first look at it, the render manager or the UI input; held
	// until the machine detaches
	void consume(consumer_kind kind);

	// closes the state
	void shutdown_state();

	// The Lua threads other than the main one that a shutdown signal's
	// interrupt must reach (each thread has its own hook): a coroutine while
	// it is resumed, and the thread a tap runs its function on for as long as
	// the tap lives.  Each watch ends with one unwatch of the same thread;
	// a thread that starts to be watched once the exit's grace has passed
	// is interrupted at once.
	void watch_thread(lua_State *thread);
	void unwatch_thread(lua_State *thread);
	// after a script set a hook of its own on the thread (debug.sethook):
	// once the exit's grace has passed, the interrupt's hook is set there
	// again
	void keep_interrupt(lua_State *thread);

	// a watch for as long as the object lives; nothing for a null engine
	// or thread
	class thread_watch
	{
	public:
		thread_watch(lua_engine *engine, lua_State *thread) : m_engine(thread ? engine : nullptr), m_thread(thread)
		{
			if (m_engine)
				m_engine->watch_thread(m_thread);
		}
		~thread_watch()
		{
			if (m_engine)
				m_engine->unwatch_thread(m_thread);
		}
		thread_watch(thread_watch const &) = delete;
		thread_watch &operator=(thread_watch const &) = delete;

	private:
		lua_engine *m_engine;
		lua_State *m_thread;
	};

	// The coroutines that the coroutine library resumes now, each with the
	// thread that resumed it, for as long as the object lives
	class resumed_thread
	{
	public:
		resumed_thread(lua_engine *engine, lua_State *coroutine, lua_State *from) : m_engine(coroutine ? engine : nullptr)
		{
			if (m_engine)
				m_engine->m_resumed.emplace_back(coroutine, from);
		}
		~resumed_thread()
		{
			if (m_engine)
				m_engine->m_resumed.pop_back();
		}
		resumed_thread(resumed_thread const &) = delete;
		resumed_thread &operator=(resumed_thread const &) = delete;

	private:
		lua_engine *m_engine;
	};

	// While require looks for a module that the script's run's code asked
	// for, whatever its searchers load is the run's code, a plugin's
	// searcher's too; the module's own loader runs as what it is
	class module_search
	{
	public:
		module_search(lua_engine &engine, bool run) : m_engine(engine), m_previous(engine.m_run_search) { engine.m_run_search = run; }
		~module_search() { m_engine.m_run_search = m_previous; }
		module_search(module_search const &) = delete;
		module_search &operator=(module_search const &) = delete;

	private:
		lua_engine &m_engine;
		bool m_previous;
	};

	// ----- events (luaevents.cpp)

	// appends the value at the index to the event's table of functions
	void register_function(lua_State *L, int index, char const *key);
	// calls every function registered for the event in protected mode; the
	// number of functions called, failed calls included
	int execute_function(char const *key);
	// the same with the arguments `push_arguments` leaves on the stack; the
	// handler sees each call's status and results (the top `count` values)
	// and says whether the walk goes on
	using result_handler = std::function<bool (lua_State *L, int status, int count)>;
	int execute_function_with_handler(char const *key, std::function<int (lua_State *L)> const &push_arguments, result_handler const &handler);
	// an event function (at the index) failed with the message on top: its
	// first error is printed, the others counted
	void event_function_failed(lua_State *L, char const *key, int function);
	// the function at the index ends as one of the event's: the number of
	// its errors after the first is printed, and its count starts anew
	void report_event_function_errors(lua_State *L, char const *key, int function);
	// the same for every failing event function, as the machine ends
	void report_event_errors();
	// the frame-done functions; true when any was called
	bool run_frame_done_callbacks() { return execute_function("LUA_ON_FRAME_DONE") != 0; }
	// asks the mandatory-image functions; true when one takes the image over
	bool on_missing_mandatory_image(std::string const &instance_name);

	// ----- what the autoboot script's run registers (luaevents.cpp)

	// The script's run's code is what was compiled from the chunks its runs
	// loaded: the script itself and every chunk that code of theirs loaded,
	// required or ran, whatever called that code.  The engine knows it by
	// its prototypes, which the state's allocator marks while such a chunk
	// loads (lua_memory::mark_code); the mark ends as Lua frees the
	// prototype, so nothing of a gone chunk is kept.
	//
	// whether the value at the index is code of the script's runs: a Lua
	// function compiled from a chunk they loaded; a table or userdata by its
	// __call, the engine's coroutine.wrap function by its coroutine's
	// function; never a C function
	bool run_code(lua_State *L, int index) const;
	// whether the Lua code calling now (the innermost Lua function on the
	// stack, and past a coroutine's levels the thread that resumed it) is
	// code of the script's runs, or require looks for a module they asked
	// for: what it loads is theirs too
	bool run_code_calling(lua_State *L) const;
	// pushes the function a coroutine runs (the one it was made with), nil
	// once it has ended
	static void push_coroutine_function(lua_State *L, lua_State *coroutine);
	// the name of a module that require is loading now; when code of the
	// script's runs requires it, its entry in package.loaded goes at the
	// next reset
	void note_module(lua_State *L, char const *name);
	// lets go of every registration of the autoboot script's earlier runs:
	// their functions leave the event tables, their callbacks and menus
	// are taken away, their waiting coroutines never resume and the modules
	// they loaded leave package.loaded.  False when there was none
	bool release_autoboot_registrations();
	// marks the value at the index, registered under the registry key, as
	// the script's run's when it is its code (another's registration under
	// the key ends the mark); true when it does
	bool note_autoboot_registration(lua_State *L, int index, std::string key);

	// ----- plugin calls and menus (luaevents.cpp)

	// calls the function registered under the name with the value on top of
	// the stack (which it pops) and pushes the first result, nil when nothing
	// is registered or the call fails
	void call_plugin(std::string_view name);
	// the same with a text as the value: the result when it is text
	std::optional<std::string> call_plugin_text(std::string_view name, std::string_view value);
	// the same with a position: the result when it is text
	std::optional<std::string> call_plugin_text(std::string_view name, lua_Integer value);
	// the text values of a table result, in table order
	std::vector<std::string> call_plugin_list(std::string_view name, std::string_view value);
	// the layout plugin: the script text (nil when none) and the layout file
	void call_layout_plugin(char const *script, layout_file &file);

	using menu_item = ui_plugin_scripts::menu_item;
	using menu_result = ui_plugin_scripts::menu_result;
	// the menu's populate function: its items and processing flags, and the
	// item to select
	std::optional<std::int64_t> menu_populate(std::string const &menu, std::vector<menu_item> &items, std::string &flags);
	// the menu's handler for an event on an item
	menu_result menu_callback(std::string const &menu, int index, std::string const &event);
	// the plugin menus in order of registration
	std::vector<std::string> const &menu_names() const { return m_menu_names; }
	void add_menu_name(std::string name, bool autoboot = false)
	{
		if (autoboot)
			m_autoboot_menus.push_back(name);
		m_menu_names.push_back(std::move(name));
	}

	// the same as the UI asks for them
	bool scripts_running() const override { return m_lua != nullptr; }
	std::vector<std::string> const &plugin_menu_names() const override { return menu_names(); }
	std::optional<std::int64_t> populate_plugin_menu(std::string const &menu, std::vector<menu_item> &items, std::string &flags) override { return menu_populate(menu, items, flags); }
	menu_result plugin_menu_event(std::string const &menu, int index, std::string const &event) override { return menu_callback(menu, index, event); }
	std::vector<std::string> plugin_text_list(std::string_view name, std::string_view value) override { return call_plugin_list(name, value); }
	std::optional<std::string> plugin_text(std::string_view name, std::int64_t position) override { return call_plugin_text(name, lua_Integer(position)); }
	bool plugin_has_data_list() override;

	// ----- coroutine waits and threads (luathread.cpp)

	// what a Lua thread object shares with its worker
	class context;
	// a script's view of one save-state item
	struct save_item;

	// the body of emu.wait: suspends the running coroutine for a duration
	// of emulated time
	static int wait(lua_State *L);
	// the timer callback: resumes the coroutine of the wait with the number
	void resume(s32 number);
	// the coroutine is resumed by a script (coroutine.resume or a wrap
	// function): a wait it is in ends there, and its timer wakes nothing
	void end_wait_of(lua_State *coroutine);
	// the number of coroutines waiting for their time
	std::size_t waiting_count() const;

	// the engine of a state, as kept in its registry
	static lua_engine *of(lua_State *L);

	// the render API: bounds, colours, palettes, bitmaps and container
	// settings, placed in the emu table at the given index or in the registry
	static void register_render_api(lua_State *L, int emu);
	// what scripts create of the render API (luabitmap.h)
	class palette_wrapper;
	class bitmap_helper_base;
	template <typename T> class bitmap_helper;

private:
	// the machine's notifications
	void on_machine_prestart() { execute_function("LUA_ON_PRESTART"); }
	void on_machine_start() { execute_function("LUA_ON_START"); }
	void on_machine_stop();
	// whether functions are registered for the event
	bool has_functions(char const *key);
	void on_machine_pause() { execute_function("LUA_ON_PAUSE"); }
	void on_machine_resume() { execute_function("LUA_ON_RESUME"); }
	void on_machine_frame();
	// as the machine ends: the autoboot script's waits end, the others keep
	// what is left of their time for the next machine
	void carry_waits_over();
	// at the machine's first frame: the waits carried over go on on its
	// timers
	void resume_carried_waits();
	// as the autoboot script's run ends: its waits end, the others go on
	void release_run_waits();
	// a number no wait nor timer in flight has
	s32 next_wait_number();
	// whether the running coroutine's wait is the autoboot script's run's
	bool wait_of_run(lua_State *L) const;
	// from the exit watch's thread: the running script, on the main thread
	// or a watched one, stops at its next instruction once the exit's grace
	// has passed
	void interrupt_for_exit();

	std::unique_ptr<lua_memory> m_memory;
	lua_State *m_lua = nullptr;
	std::unique_ptr<state_view> m_state_view;
	running_machine *m_machine = nullptr;
	// the lives of the machines attached one after another, and the number
	// the last one took
	lua_bind::owner_life m_machine_life;
	std::uint64_t m_last_machine_life = 0;
	consumer_handle m_consumed[int(consumer_kind::count)];
	machine_manager *m_manager = nullptr;
	plugin_options *m_plugins = nullptr;
	std::vector<std::string> m_menu_names;
	// A coroutine waiting in emu.wait, under the number its timer carries.
	// The number stays taken while that timer is on the machine's lists: a
	// wait let go takes its timer off them, so a timer never finds a later
	// wait under its number; the registry's slots are only ever given back
	// by the reference's owner.
	struct pending_wait
	{
		int coroutine;      // the registry reference, LUA_NOREF once let go
		lua_State *thread;  // the coroutine, while it is held
		bool run;           // the autoboot script's run's, which ends with it
		bool timed;         // a timer of the attached machine fires for it
		bool carried;       // its machine ended: due is what is left of it
		attotime due;       // what is left of a carried wait, never for none
	};
	std::map<s32, pending_wait> m_waits;
	// the wait each held coroutine is in: a coroutine that a script resumes
	// by hand leaves it
	std::unordered_map<lua_State *, s32> m_thread_waits;
	// the coroutine that a wait's timer resumes now, and whether that wait
	// was the autoboot script's run's
	lua_State *m_waking = nullptr;
	bool m_waking_run = false;
	// the wait's coroutine is let go: it never resumes from it, and the
	// wait's timer, the one of that number, leaves the machine's lists
	void let_wait_go(s32 number, pending_wait &wait);
	s32 m_last_wait = 0;
	bool m_carried_waits = false;   // some of them wait for the next machine
	// the registry keys of the autoboot script's callbacks and menus, the
	// names of its menus and modules; which entries of the event tables are
	// its own is kept in a table in the registry
	std::vector<std::string> m_autoboot_keys;
	std::vector<std::string> m_autoboot_menus;
	std::vector<std::string> m_autoboot_modules;
	bool m_autoboot_registered = false;
	bool m_failing_functions = false;   // an event function's errors are counted
	std::vector<std::pair<lua_State *, lua_State *>> m_resumed;  // coroutine, resumer; innermost last
	bool m_run_search = false;      // require looks for a module of the run's code
	std::mutex m_interrupt_lock;    // the states below, against the console event thread
	std::vector<lua_State *> m_watched;  // the watched threads, once per watch
};
