// What lets a shutdown signal's interrupt reach Lua code that the engine's
// count hook does not: a message handler of xpcall, and the string
// library's pattern matching, which runs in C.
#pragma once

#include <lua.hpp>

namespace lua_interrupt {

// the error every interrupted script ends with
inline constexpr char MESSAGE[] = "interrupted: the program is asked to exit";

// raises the interrupt's error, which no script's message handler of the
// engine's xpcall sees: those on the thread's stack pass it on as it is
void raise(lua_State *L);

// puts the engine's xpcall in the global table and its pattern matching
// functions (find, match, gmatch, gsub) in the string table, over the
// libraries' own; call once the standard libraries are open
void install(lua_State *L);

} // namespace lua_interrupt
