// What a chunk run by a test left on the Lua stack above `base`, as text:
// its results joined by tabs, or "error: " and the message when `status`
// says it failed.  The stack is put back to `base`.
#pragma once

#include "lua/luabind.h"

#include <string>

namespace lua_test {

inline std::string results_text(lua_State *L, int base, int status)
{
	std::string text;
	if (status != LUA_OK)
		text = "error: " + lua_bind::error_text(L, -1);
	for (int i = base + 1; (status == LUA_OK) && (i <= lua_gettop(L)); ++i)
	{
		if (i > base + 1)
			text += '\t';
		text += luaL_tolstring(L, i, nullptr);
		lua_pop(L, 1);
	}
	lua_settop(L, base);
	return text;
}

} // namespace lua_test
