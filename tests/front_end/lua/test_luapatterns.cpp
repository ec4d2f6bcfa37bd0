// The engine's string.find, match, gmatch and gsub (which a shutdown
// signal's interrupt reaches) against the string library's own on a table
// of patterns: the same results, the same errors.  And xpcall's handler
// sees the script's errors as the library's does.

#include "luainterrupt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// each case runs through the library's function (kept as std_<name>) and
// the engine's; a case whose results differ is named in the error raised
char const COMPARE[] = R"LUA(
local std = { find = std_find, match = std_match, gmatch = std_gmatch, gsub = std_gsub }
local mine = { find = string.find, match = string.match, gmatch = string.gmatch, gsub = string.gsub }

-- every result of every step of the iterator, in one list
local function iterate(gmatch, ...)
  local results = {}
  local f = gmatch(...)
  for _ = 1, 200 do
    local step = table.pack(f())
    if step[1] == nil then break end
    for i = 1, step.n do results[#results + 1] = step[i] end
    results[#results + 1] = "|"
  end
  return table.unpack(results)
end

local function run(library, c)
  local name = c[1]
  if name == "gmatch" then
    return table.pack(pcall(iterate, library.gmatch, table.unpack(c, 2, c.n)))
  end
  return table.pack(pcall(library[name], table.unpack(c, 2, c.n)))
end

-- the function a message names differs (the library's is no longer in the
-- string table): only the text after it is compared
local function normal(value)
  if type(value) == "string" then
    return (std.gsub(value, "to '[^']*'", "to '?'"))
  end
  return value
end

local function show(t)
  local parts = {}
  for i = 1, t.n do parts[i] = tostring(t[i]) end
  return std.gsub(table.concat(parts, ", "), "%z", "\\0")
end

local upper = function(s) return s:upper() end
local cases = {
  -- find: plain text, classes, anchors, captures, positions, start
  { "find", "hello world", "o w" }, { "find", "hello", "l+" }, { "find", "hello", "(h)(e)" },
  { "find", "hello", "()ll()" }, { "find", "a+b", "+", 1, true }, { "find", "a.b", ".", 2, true },
  { "find", "hello", "l", -2 }, { "find", "hello", "", 10 }, { "find", "hello", "", 6 },
  { "find", "hello", "", -100 }, { "find", "hello", "l", 0 }, { "find", "hello", "^h" },
  { "find", "hello", "^e" }, { "find", "hello", "o$" }, { "find", "hello$", "o$" },
  { "find", "a$b", "$b" }, { "find", "a^b", "a^b" }, { "find", "THE (quick) fox", "%((%a+)%)" },
  { "find", "f(a(b)c)d", "%b()" }, { "find", "f(a(b c", "%b()" }, { "find", "THE quick", "%f[%a]%a+", 4 },
  { "find", "THE (quick) fox", "%f[%a]%a+%f[%A]", 5 }, { "find", "hello hello", "(h%a+) %1" },
  { "find", "hello help", "(h%a+) %1" }, { "find", "abc", "[a-b]+" }, { "find", "a]b", "[]]" },
  { "find", "a^b", "[%^]" }, { "find", "abc", "[^a]+" }, { "find", "a-b", "[a-]" },
  { "find", "x-z", "[%a-]+" }, { "find", "b-", "[^]-]" }, { "find", "aaa", "a-b" },
  { "find", "aaab", "a-b" }, { "find", "ab", "a?b" }, { "find", "b", "a?b" }, { "find", "", "a*" },
  { "find", "", "^$" }, { "find", "  x", "%s*()" }, { "find", "a\0b", "\0" }, { "find", "a\0b", "%z" },
  { "find", "a\0b", "[\0]" }, { "find", "a.b", "%." }, { "find", "%", "%%" }, { "find", "aaa", "a*?" },
  { "find", "x", "()()()" }, { "find", 12345, 34 }, { "find", "hello", ".-(l)(l?)(o)$" },
  { "find", "hello", "(h)%1" }, { "find", "((a))", "((%b()))" },
  -- the errors
  { "find", "a", "%" }, { "find", "a", "[a" }, { "find", "a", "[%a" }, { "find", "a", "(a" },
  { "find", "a", "a)" }, { "find", "a", "%1" }, { "find", "a", "(a)%2" }, { "find", "a", "%b" },
  { "find", "a", "%bx" }, { "find", "a", "%f" }, { "find", "a", "%fa" }, { "find", "a", "%0" },
  { "find", "a", "(()%1)" }, { "find", "x", string.rep("()", 33) }, { "find", "x", string.rep("()", 32) },
  { "find", string.rep("a", 300), string.rep("a?", 300) }, { "find", string.rep("a", 150), string.rep("a?", 150) },
  { "find", "a", nil }, { "find", nil, "a" }, { "find", "a", "a", "x" },
  -- match: captures and every class with its complement
  { "match", "key = value", "(%w+)%s*=%s*(%w+)" }, { "match", "hello", ".-(l+)" }, { "match", "hello", "()" },
  { "match", "2024-01-02", "(%d+)-(%d+)-(%d+)" }, { "match", "hello", "x" }, { "match", "hello", "l", 4 },
  { "match", "  trim me  ", "^%s*(.-)%s*$" }, { "match", "hello", "" }, { "match", "hello", "(h)(.)", -5 },
  { "match", "aB1 !\t\n~\127", "%u" }, { "match", "aB1 !\t\n~", "%L+" }, { "match", "aB1 !\t\n~", "%D+" },
  { "match", "aB1 !\t\n~", "%W" }, { "match", "aB1 !\t\n~", "%S+" }, { "match", "aB1 !\t\n~", "%P+" },
  { "match", "aB1 !\t\n~", "%X+" }, { "match", "aB1 !\t\n~", "%C+" }, { "match", "aB1 !\t\n~", "%G" },
  { "match", "aB1 !\t\n~", "%g+" }, { "match", "aB1 !\t\n~", "%c+" }, { "match", "aB1fF !\t\n~", "%x+" },
  { "match", "aB1 !\t\n~", "%p+" }, { "match", "aB1 !\t\n~", "%l" }, { "match", "aB1 !\t\n~", "%s+" },
  { "match", "aB1 !\t\n~", "%d" }, { "match", "aB1 !\t\n~", "%A+" }, { "match", "aB1 !\t\n~", "[%d%s]+" },
  { "match", "aB1 !\t\n~", "[^%w]+" }, { "match", "\200\201", "[\128-\255]+" }, { "match", "abc", "((a)(b))" },
  { "match", "abc", "%a-()c" },
  -- gmatch
  { "gmatch", "one two three", "%a+" }, { "gmatch", "k=v, a=b", "(%w+)=(%w+)" }, { "gmatch", "abc", "" },
  { "gmatch", "abc", "%a*" }, { "gmatch", "a,b,,c", "([^,]*)" }, { "gmatch", "hello", "()l" },
  { "gmatch", "abc", "^a" }, { "gmatch", "a^b", "^b" }, { "gmatch", "abab", "b*" }, { "gmatch", "", "x*" },
  { "gmatch", "a", "%" },
  -- gsub: text, captures, tables, functions, counts, errors
  { "gsub", "hello world", "o", "0" }, { "gsub", "hello", "", "-" }, { "gsub", "hello world", "(%w+)", "<%1>" },
  { "gsub", "hello", "l", "%0%0" }, { "gsub", "abc", "%w", "%%" }, { "gsub", "hello", "l", "x", 1 },
  { "gsub", "hello", "l", "x", 0 }, { "gsub", "hello", "l", "x", -1 }, { "gsub", "hello", "^h", "H" },
  { "gsub", "hello", "^", ">" }, { "gsub", "hello", "$", "<" }, { "gsub", "hello", "x*", "-" },
  { "gsub", "abc", "b*", "-" }, { "gsub", "abc", "%w", { a = "1", b = false } }, { "gsub", "abc", "%w", { a = 2 } },
  { "gsub", "abc", "(%w)(%w)", { a = "x" } }, { "gsub", "abc", "%w", upper }, { "gsub", "abc", "(%w)", upper },
  { "gsub", "hello world", "()o", "%1" }, { "gsub", "abc", "%w", function() return nil end },
  { "gsub", "abc", "%w", function() return 7 end }, { "gsub", "abc", "%w", function() return {} end },
  { "gsub", "abc", "%w", { a = {} } }, { "gsub", "abc", "(a)", "%2" }, { "gsub", "abc", "a", "%x" },
  { "gsub", "abc", "a", "x%" }, { "gsub", "abc", "a", true }, { "gsub", "abc", "a", 5 },
  { "gsub", "abc", "()", "%1" }, { "gsub", "hello world", "(o)(.)", "%2%1" }, { "gsub", "abc", "a(", "x" },
  { "gsub", "x = 1, y = 2", "(%w+) = (%w+)", "%2 = %1" }, { "gsub", "a\0b", "%z", "0" },
}

for i, c in ipairs(cases) do
  -- the trailing nils a case leaves out are not arguments
  local n = 1
  for j = 1, 5 do if c[j] ~= nil then n = j end end
  c.n = n
  local expected, got = run(std, c), run(mine, c)
  local same = expected.n == got.n
  for j = 1, expected.n do
    if normal(expected[j]) ~= normal(got[j]) then same = false end
  end
  if not same then
    error(string.format("case %d (%s %q %s): the library gives %s, the engine %s", i, c[1], tostring(c[2]),
        tostring(c[3]), show(expected), show(got)), 0)
  end
end
return #cases
)LUA";

struct state
{
	state() : L(luaL_newstate())
	{
		luaL_openlibs(L);
		lua_getglobal(L, "xpcall");
		lua_setglobal(L, "std_xpcall");
		for (char const *name : { "find", "match", "gmatch", "gsub" })
		{
			lua_getglobal(L, "string");
			lua_getfield(L, -1, name);
			lua_setglobal(L, (std::string("std_") + name).c_str());
			lua_pop(L, 1);
		}
		lua_interrupt::install(L);
	}
	~state() { lua_close(L); }

	// the chunk's one result as text, or its error
	std::string run(char const *chunk)
	{
		if ((luaL_loadstring(L, chunk) != LUA_OK) || (lua_pcall(L, 0, 1, 0) != LUA_OK))
			return std::string("error: ") + lua_tostring(L, -1);
		std::string const result = luaL_tolstring(L, -1, nullptr);
		lua_pop(L, 2);
		return result;
	}

	lua_State *const L;
};

TEST(LuaPatterns, TheEngineMatchesAsTheLibraryDoes)
{
	state s;
	std::string const result = s.run(COMPARE);
	EXPECT_EQ(std::string::npos, result.find("error")) << result;
	// the engine's functions are the ones a script calls, as functions and
	// as methods of strings
	EXPECT_EQ("true", s.run("return string.find ~= std_find and ('x'):gsub('x', 'y') == 'y'"));
}

TEST(LuaPatterns, XpcallAsTheLibrarys)
{
	state s;
	// each chunk gives the same with the library's xpcall and the engine's
	char const *const chunks[] =
	{
		// the handler sees the error and gives the message
		"return select(2, xpcall(function() error('x', 0) end, function(m) return 'handled ' .. m end))",
		// the function's results after true; its arguments passed on
		"return table.concat({ tostring(select(1, xpcall(function(a, b) return a + b end, print, 2, 3))), "
				"select(2, xpcall(function(a, b) return a + b end, print, 2, 3)) }, ' ')",
		// a handler that fails itself
		"return tostring(select(2, xpcall(function() error('x') end, function() error('y') end)))",
		// a handler that is no function
		"return select(2, pcall(xpcall, function() end))",
		"return select(2, pcall(xpcall, function() end, 5))",
		// a coroutine may yield inside
		"local co = coroutine.wrap(function() return xpcall(function() coroutine.yield(1) return 2 end, print) end) "
				"return co() .. ' ' .. tostring(select(2, co()))",
		// an error in a yielded call reaches the handler
		"local co = coroutine.wrap(function() return xpcall(function() coroutine.yield(1) error('z', 0) end, "
				"function(m) return m .. '!' end) end) return co() .. ' ' .. tostring(select(2, co()))",
	};
	for (char const *chunk : chunks)
	{
		std::string const mine = s.run(chunk);
		std::string library = s.run((std::string("local xpcall = std_xpcall ") + chunk).c_str());
		// the library's function is found under its other name
		if (std::size_t const at = library.find("'std_xpcall'"); at != std::string::npos)
			library.replace(at, 12, "'xpcall'");
		EXPECT_EQ(library, mine) << chunk;
		EXPECT_EQ(std::string::npos, mine.find("error: ")) << chunk << ": " << mine;
	}
	EXPECT_EQ("handled x", s.run(chunks[0]));
	EXPECT_EQ("true 5", s.run(chunks[1]));
	EXPECT_EQ("1 2", s.run(chunks[5]));
}

} // anonymous namespace
