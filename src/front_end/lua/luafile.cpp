// Files for scripts: the core's file class, which opens names along a search
// path of folders and archives, owned by the Lua value that made it.

#include "luaengine.h"
#include "luaapi.h"

#include "media/fileio.h"

#include <algorithm>
#include <memory>

namespace {

// The methods below take the file itself as argument 1, so what a script passes starts at index 2.
emu_file &file_at(lua_State *L) { return lua_bind::check_self<emu_file>(L, 1); }

// the first three characters of a mode: r reads, w writes, c creates
u32 mode_flags(std::string_view mode)
{
	u32 flags = 0;
	for (char const ch : mode.substr(0, 3))
	{
		// Letters add up in any order, so "rw" gives the read and write flags together. Other
		// letters add nothing, and a letter past the third is not looked at: "rwbc" sets no create
		// flag.
		if (ch == 'r')
			flags |= OPEN_FLAG_FOR_READ;
		else if (ch == 'w')
			flags |= OPEN_FLAG_FOR_WRITE;
		else if (ch == 'c')
			flags |= OPEN_FLAG_MAKE_FILE;
	}
	return flags;
}

// flags from an integer, or from a mode string
u32 flags_argument(lua_State *L, int index)
{
	// The exact type is tested because lua_isstring would also accept a number and send integer
	// flags to the mode parser.
	if (lua_type(L, index) == LUA_TSTRING)
		return mode_flags(lua_bind::convert<std::string_view>::get(L, index));
	return lua_bind::convert<u32>::get(L, index);
}

int file_new(lua_State *L)
{
	std::unique_ptr<emu_file> file;
	// With two arguments the first is the search path and the second the flags. A single argument
	// is taken as flags, so a lone string is read as a mode, not as a path.
	if (lua_gettop(L) >= 2)
	{
		std::string const path = lua_bind::convert<std::string>::get(L, 1);
		file = std::make_unique<emu_file>(path, flags_argument(L, 2));
	}
	else
	{
		file = std::make_unique<emu_file>(flags_argument(L, 1));
	}
	lua_bind::push_unique(L, std::move(file));
	return 1;
}

int file_read(lua_State *L)
{
	emu_file &file = file_at(L);
	u32 const wanted = lua_bind::convert<u32>::get(L, 2);
	if (!file.is_open())
		return lua_pushliteral(L, ""), 1;
	// never more than what remains of the file, so a huge count costs nothing
	u64 const size = file.size();
	u64 const at = file.tell();
	// A position at or past the end leaves 0 instead of wrapping the unsigned subtraction. With
	// size 10, position 8 and 100 wanted, left is 2 and so count is 2.
	u64 const left = (at < size) ? (size - at) : 0;
	u32 const count = u32(std::min<u64>(wanted, left));
	luaL_Buffer buffer;
	char *const room = luaL_buffinitsize(L, &buffer, count);
	// The bytes go straight into Lua's buffer and the result is cut to the number got, so a short
	// read gives a shorter string.
	u32 const got = count ? file.read(room, count) : 0;
	luaL_pushresultsize(&buffer, got);
	return 1;
}

int file_write(lua_State *L)
{
	emu_file &file = file_at(L);
	std::string_view const data = lua_bind::convert<std::string_view>::get(L, 2);
	lua_pushinteger(L, file.is_open() ? file.write(data.data(), u32(data.size())) : 0);
	return 1;
}

int file_puts(lua_State *L)
{
	emu_file &file = file_at(L);
	std::string_view const text = lua_bind::convert<std::string_view>::get(L, 2);
	lua_pushinteger(L, file.is_open() ? file.puts(text) : 0);
	return 1;
}

int push_outcome(lua_State *L, std::error_condition const &failure)
{
	// Success is nil and failure is the message text, so a script tests the result of open and
	// open_next for nil.
	if (!failure)
		lua_pushnil(L);
	else
		lua_pushstring(L, failure.message().c_str());
	return 1;
}

int file_open(lua_State *L)
{
	emu_file &file = file_at(L);
	std::string const name = lua_bind::convert<std::string>::get(L, 2);
	return push_outcome(L, file.open(name));
}

int file_open_next(lua_State *L) { return push_outcome(L, file_at(L).open_next()); }
int file_close(lua_State *L) { file_at(L).close(); return 0; }

int file_seek(lua_State *L)
{
	emu_file &file = file_at(L);
	// Self is not counted. seek() just reports the position, seek("cur", -4) takes a name and an
	// optional offset, and seek(-4, 1) takes the offset first and then the number of the origin.
	int const count = lua_gettop(L) - 1;
	if (count == 0)
	{
		lua_bind::convert<u64>::push(L, file.tell());
		return 1;
	}
	s64 offset = 0;
	int whence = 0;
	if (lua_type(L, 2) == LUA_TSTRING)
	{
		std::string_view const name = lua_bind::convert<std::string_view>::get(L, 2);
		whence = (name == "cur") ? 1 : (name == "end") ? 2 : 0;
		if (count >= 2)
			offset = lua_bind::convert<s64>::get(L, 3);
	}
	else
	{
		offset = lua_bind::convert<s64>::get(L, 2);
		whence = int(lua_bind::convert<s32>::get(L, 3));
	}
	if (!file.is_open() || file.seek(offset, whence))
		return lua_pushnil(L), 1;
	lua_bind::convert<u64>::push(L, file.tell());
	return 1;
}

int file_size(lua_State *L)
{
	emu_file &file = file_at(L);
	lua_bind::convert<u64>::push(L, file.is_open() ? file.size() : 0);
	return 1;
}

int file_filename(lua_State *L) { lua_pushstring(L, file_at(L).filename().c_str()); return 1; }
int file_fullpath(lua_State *L) { lua_pushstring(L, file_at(L).fullpath().c_str()); return 1; }

} // anonymous namespace


void lua_api::register_file_api(lua_State *L, int emu)
{
	lua_bind::usertype(L, lua_bind::type_of<emu_file>(), "file")
			.constructor(&file_new)
			.method("read", &file_read)
			.method("write", &file_write)
			.method("puts", &file_puts)
			.method("open", &file_open)
			.method("open_next", &file_open_next)
			.method("close", &file_close)
			.method("seek", &file_seek)
			.method("size", &file_size)
			.method("filename", &file_filename)
			.method("fullpath", &file_fullpath)
			.store_in(emu);
}
