// How the API files hand the attached machine's objects to Lua: references
// and values that raise a Lua error once the machine they belong to ended.
#pragma once

#include "luabind.h"
#include "luaengine.h"

#include <utility>

namespace lua_api {

inline lua_engine &engine_of(lua_State *L)
{
	return *lua_engine::of(L);
}

// an object of the attached machine, held by reference
template <typename T>
void push_machine_object(lua_State *L, T *object)
{
	lua_bind::push_reference(L, object, engine_of(L).machine_life());
}

// a value that refers into the machine, or owns something that does
template <typename T>
void push_machine_value(lua_State *L, T value)
{
	lua_bind::push_value(L, std::move(value));
	static_cast<lua_bind::object_box *>(lua_touserdata(L, -1))->life = engine_of(L).machine_life();
}

} // namespace lua_api
