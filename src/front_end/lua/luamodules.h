// The library modules that the engine offers to scripts through require
// and that are built here: "lsqlite3" (SQLite databases) and "linenoise"
// (console line editing).
#pragma once

#include <lua.hpp>

extern "C" int luaopen_lsqlite3(lua_State *L);
extern "C" int luaopen_linenoise(lua_State *L);

// adds the "linenoise" loader to package.preload of a state that has the
// package library: the one call a worker state needs
void lua_preload_linenoise(lua_State *L);
// puts the engine's os.exit in the place of the library's, in a state that
// has the os library: the program ends as an exit at once ends it, the files
// being written completed (luaengine.cpp)
void lua_replace_os_exit(lua_State *L);
// puts the terminal back from the raw mode of a line being edited, from any
// thread; the edit goes on in the terminal's own mode
void lua_linenoise_restore_terminal();
