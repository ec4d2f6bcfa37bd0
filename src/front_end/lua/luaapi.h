// The parts of the Lua API that build_api puts together, each from its own
// file: they fill the `emu` table at the given stack index and register
// their usertypes.
#pragma once

#include <lua.hpp>

#include <string>

class address_space;
class device_memory_interface;

namespace lua_api {

// an address space as Lua holds it, with the device's memory interface
// that translates its addresses
struct addr_space
{
	address_space *space;
	device_memory_interface *memory;
};

// emu's event, plugin-call and menu registration functions, and the
// notifier_subscription usertype (luaevents.cpp)
void register_event_api(lua_State *L, int emu);
// raises when the library's Lua functions are not laid out as the engine
// reads them to tell whose code a function is (luaevents.cpp)
void check_code_marks(lua_State *L);
// the coroutine of a function that the engine's coroutine.wrap gave, null
// for any other value
lua_State *wrapped_coroutine(lua_State *L, int index);
// pushes the function that the engine's coroutine.create or wrap made the
// coroutine with; false, with nothing pushed, for another coroutine
bool push_created_function(lua_State *L, lua_State *coroutine);

// emu.wait and the thread usertype (luathread.cpp)
void register_thread_api(lua_State *L, int emu);
// prints, on the main thread, the error lines that thread workers left
void print_thread_messages();

// emu's functions over the program and the running machine (luaemu.cpp)
void register_emu_functions(lua_State *L, int emu);

// emu.driver_find, the enumerators and the usertypes over times, save
// items, options, the machine, its system record and its devices
// (luamachine.cpp)
void register_machine_api(lua_State *L, int emu);
// the file usertype (luafile.cpp)
void register_file_api(lua_State *L, int emu);
// the machine and options members of the manager
int manager_machine(lua_State *L);
int manager_options(lua_State *L);

void register_memory_api(lua_State *L);
// prints how many more errors the taps' functions raised since the first
// of each tap was printed, as their machine ends
void report_tap_errors();
int device_spaces(lua_State *L);
int device_memregion(lua_State *L);
int device_memshare(lua_State *L);
int device_membank(lua_State *L);
int machine_memory(lua_State *L);

// the debugger, device debug state, text buffer and point usertypes, and
// the machine's debugger and a device's debug state (luadebug.cpp)
void register_debugger_api(lua_State *L);
// emu.symbol_table, emu.parsed_expression and the symbol_entry usertype
// (luasymbols.cpp)
void register_symbol_api(lua_State *L, int emu);
int machine_debugger(lua_State *L);
int device_debug_state(lua_State *L);
// ports, fields, input types, the natural keyboard, host input, sequences,
// pollers and UI input (luainput.cpp)
void register_input_api(lua_State *L, int emu);
int machine_ioport(lua_State *L);
int machine_input(lua_State *L);
int machine_natkeyboard(lua_State *L);
int machine_uiinput(lua_State *L);
int device_ioport(lua_State *L);

// the video, sound, UI, output and parameter usertypes (luamanagers.cpp)
void register_manager_api(lua_State *L);
int machine_video(lua_State *L);
int machine_sound(lua_State *L);
int machine_output(lua_State *L);
int machine_parameters(lua_State *L);
int manager_ui(lua_State *L);
// a file name from a script: "%g" becomes the running system's short name
// unless the name is absolute
std::string convert_script_path(lua_State *L, std::string const &name);

// the screen_dev and dipalette usertypes (luascreen.cpp)
void register_screen_api(lua_State *L);

// render_texture in the emu table, and the target, render_container and
// render usertypes (luarendertarget.cpp)
void register_render_target_api(lua_State *L, int emu);
int machine_render(lua_State *L);
// hands every script's texture back to the render manager of the machine
// that ends
void release_render_textures();

// layout_file, layout_view, layout_item and their collections (luarendlay.cpp)
void register_layout_api(lua_State *L);

} // namespace lua_api
