// The program's one Lua engine: a Lua 5.3 state that lives for the whole
// run, the Lua API built in it once, script loading, and the running machine
// the bindings work on.
#pragma once

#include "luabind.h"

#include <memory>
#include <string>
#include <string_view>

class lua_memory;
class plugin_options;
class running_machine;
class vorn_machine_manager;

class lua_engine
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
	~lua_engine();

	lua_engine(lua_engine const &) = delete;
	lua_engine &operator=(lua_engine const &) = delete;

	// builds the Lua API over the manager and its plugin list; called once
	void initialize(vorn_machine_manager *manager, plugin_options &plugins);

	load_result load_script(std::string const &filename);
	load_result load_string(std::string_view text);
	// pushes a new table whose missing keys are looked up in the globals
	void make_environment();

	state_view &sol_state() { return *m_state_view; }
	lua_State *lua() const { return m_lua; }

	// the machine the bindings work on, from the end of its start to its end
	void attach_running_machine(running_machine &machine);
	void detach_running_machine();
	void register_machine_notifiers() { }
	// the attached machine; raises "no machine is running" in Lua when none is
	running_machine &machine(lua_State *L) const;
	running_machine *machine_if_any() const { return m_machine; }
	// the life of the attached machine, for references into it
	lua_bind::life_share const &machine_life() const { return m_machine_life; }

	// closes the state
	void shutdown_state();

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
	std::unique_ptr<lua_memory> m_memory;
	lua_State *m_lua = nullptr;
	std::unique_ptr<state_view> m_state_view;
	running_machine *m_machine = nullptr;
	lua_bind::life_share m_machine_life;
	vorn_machine_manager *m_manager = nullptr;
	plugin_options *m_plugins = nullptr;
};
