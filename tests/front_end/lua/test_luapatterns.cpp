// The engine's string.find, match, gmatch and gsub (which a shutdown
// signal's interrupt reaches) against the string library's own on a table
// of patterns: the same results, the same errors.  And xpcall's handler
// sees the script's errors as the library's does.

#include "luainterrupt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>

namespace {

// each case runs through the library's function (kept as std_<name>) and
// the engine's: `same(case)` says whether both give the same results or
// the same error, and what each gave
char const TOOLS[] = R"LUA(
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

-- a case is the function's name and its arguments, c.n of them
function same(c)
  local expected, got = run(std, c), run(mine, c)
  local equal = expected.n == got.n
  for j = 1, expected.n do
    if normal(expected[j]) ~= normal(got[j]) then equal = false end
  end
  return equal, show(expected), show(got)
end
)LUA";

// a case whose results differ is named in the error raised
char const COMPARE[] = R"LUA(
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
  { "gmatch", "a", "%" }, { "gmatch", "banana", "a(n?)", 3 }, { "gmatch", "banana", "an", -2 },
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
  local equal, expected, got = same(c)
  if not equal then
    error(string.format("case %d (%s %q %s): the library gives %s, the engine %s", i, c[1], tostring(c[2]),
        tostring(c[3]), expected, got), 0)
  end
end
return #cases
)LUA";

// random cases: short subjects over a few characters and patterns put
// together from every kind of item (classes, sets, repeats, anchors,
// captures, balances, frontiers, back references), now and then malformed;
// the seed is the chunk's argument.  The first case whose results differ is
// named in the error raised
char const RANDOM[] = R"LUA(
local seed, count = ...
math.randomseed(seed)
local random = math.random
local letters = { "a", "b", "c", "(", ")", " ", "1", "-", ".", "%", "\0", "]" }
local items = { "a", "b", "c", ".", "%a", "%d", "%s", "%w", "%p", "%x", "%z", "%A", "%%", "%.", "%(",
  "[ab]", "[^a]", "[a-c]", "[%d%s]", "[]]", "[^]]", "[a-]", "(", ")", "()", "%b()", "%bab", "%f[%a]", "%f[%A]",
  "%1", "%2", " ", "-", "1" }
local repeats = { "", "", "", "*", "+", "-", "?" }
local malformed = { "%", "[a", "(", ")", "%b", "%f", "%g%", "[%", "%9" }

local function subject()
  local t = {}
  for i = 1, random(0, 10) do t[i] = letters[random(#letters)] end
  return table.concat(t)
end

local function pattern()
  local t = {}
  if random(6) == 1 then t[#t + 1] = "^" end
  for _ = 1, random(0, 5) do
    t[#t + 1] = items[random(#items)] .. repeats[random(#repeats)]
  end
  if random(6) == 1 then t[#t + 1] = "$" end
  if random(20) == 1 then t[#t + 1] = malformed[random(#malformed)] end
  return table.concat(t)
end

local replacements = { "%0", "<%1>", "%2%1", "x", "%%", "", function(a) return a and a:upper() end,
  { a = "A", b = false, ["("] = "[" } }

for i = 1, count do
  local kind = random(4)
  local c
  if kind == 1 then
    c = { "find", subject(), pattern(), random(-3, 12), random(5) == 1 and true or nil }
  elseif kind == 2 then
    c = { "match", subject(), pattern(), random(-3, 12) }
  elseif kind == 3 then
    c = { "gmatch", subject(), pattern(), random(-3, 12) }
  else
    c = { "gsub", subject(), pattern(), replacements[random(#replacements)], random(3) == 1 and random(-1, 3) or nil }
  end
  c.n = #c
  for j = 5, 1, -1 do if c[j] ~= nil then c.n = j break end end
  local equal, expected, got = same(c)
  if not equal then
    error(string.format("seed %d, case %d (%s %q %q %s %s): the library gives %s, the engine %s", seed, i, c[1],
        c[2], c[3], tostring(c[4]), tostring(c[5]), expected, got), 0)
  end
end
return count
)LUA";

struct state
{
	state() : L(luaL_newstate())
	{
		luaL_openlibs(L);
		lua_getglobal(L, "xpcall");
		lua_setfield(L, LUA_REGISTRYINDEX, "std_xpcall");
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

	// the chunk's one result as text (empty for none), or its error; the
	// arguments are integers
	std::string run(char const *chunk, int results = 1, std::initializer_list<lua_Integer> arguments = {})
	{
		if (luaL_loadstring(L, chunk) != LUA_OK)
			return std::string("error: ") + lua_tostring(L, -1);
		for (lua_Integer const argument : arguments)
			lua_pushinteger(L, argument);
		if (lua_pcall(L, int(arguments.size()), results, 0) != LUA_OK)
			return std::string("error: ") + lua_tostring(L, -1);
		if (!results)
			return {};
		std::string const result = luaL_tolstring(L, -1, nullptr);
		lua_pop(L, 2);
		return result;
	}

	lua_State *const L;
};

TEST(LuaPatterns, TheEngineMatchesAsTheLibraryDoes)
{
	state s;
	ASSERT_EQ("", s.run(TOOLS, 0));
	std::string const result = s.run(COMPARE);
	EXPECT_EQ(std::string::npos, result.find("error")) << result;
	// the engine's functions are the ones a script calls, as functions and
	// as methods of strings
	EXPECT_EQ("true", s.run("return string.find ~= std_find and ('x'):gsub('x', 'y') == 'y'"));
}

// the chunk's result with the engine's xpcall as the global one, and with
// the library's put there in its place; the chunk is loaded under the same
// name both times, and the other function is kept out of the global table,
// so that tracebacks and messages name the same places
std::pair<std::string, std::string> with_each_xpcall(state &s, char const *chunk)
{
	auto const run = [&s, chunk] (char const *xpcall)
	{
		lua_getfield(s.L, LUA_REGISTRYINDEX, xpcall);
		lua_setglobal(s.L, "xpcall");
		if ((luaL_loadbuffer(s.L, chunk, std::strlen(chunk), "=chunk") != LUA_OK) || (lua_pcall(s.L, 0, 1, 0) != LUA_OK))
			return std::string("error: ") + lua_tostring(s.L, -1);
		std::string const result = luaL_tolstring(s.L, -1, nullptr);
		lua_pop(s.L, 2);
		return result;
	};
	lua_getglobal(s.L, "xpcall");
	lua_setfield(s.L, LUA_REGISTRYINDEX, "engine_xpcall");
	std::pair<std::string, std::string> const results{ run("engine_xpcall"), run("std_xpcall") };
	lua_getfield(s.L, LUA_REGISTRYINDEX, "engine_xpcall");
	lua_setglobal(s.L, "xpcall");
	return results;
}

TEST(LuaPatterns, RandomCasesMatchAsTheLibraryDoes)
{
	// a new seed each run, named when a case differs
	lua_Integer const seed = lua_Integer(std::random_device()() & 0x7fffffff);
	state s;
	ASSERT_EQ("", s.run(TOOLS, 0));
	EXPECT_EQ("120000", s.run(RANDOM, 1, { seed, 120000 })) << "seed " << seed;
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
		// the stack a handler sees: tracebacks of an error, of a runtime
		// error (no function called it) and of a stack overflow
		"return select(2, xpcall(function() error('x') end, debug.traceback))",
		"return select(2, xpcall(function() local t return t.x end, debug.traceback))",
		"local function rec() return rec() + 1 end "
				"local m = select(2, xpcall(rec, function(m) return debug.traceback(m, 1) end)) "
				"return m:sub(1, 200) .. m:sub(-200)",
		// the levels debug.getinfo gives inside the handler
		"local seen = {} xpcall(function() error('y') end, function() "
				"for l = 0, 6 do local i = debug.getinfo(l, 'Snl') if not i then break end "
				"seen[#seen + 1] = table.concat({ l, i.what, tostring(i.name), i.short_src, i.currentline }, ' ') end end) "
				"return table.concat(seen, '; ')",
		// the C-call depth: a handler that raises again is called until
		// "error in error handling"; xpcall nested in handlers
		"local n = 0 local r = table.pack(xpcall(function() error('z', 0) end, function(m) n = n + 1 error(m, 0) end)) "
				"return tostring(r[2]) .. ' after ' .. n",
		"local depth = 0 local function nest() depth = depth + 1 return xpcall(error, nest) end "
				"return tostring(select(2, pcall(nest))) .. ' at ' .. depth",
	};
	for (char const *chunk : chunks)
	{
		auto const [mine, library] = with_each_xpcall(s, chunk);
		EXPECT_EQ(library, mine) << chunk;
		EXPECT_EQ(std::string::npos, mine.find("error: ")) << chunk << ": " << mine;
	}
	EXPECT_EQ("handled x", with_each_xpcall(s, chunks[0]).first);
	EXPECT_EQ("true 5", with_each_xpcall(s, chunks[1]).first);
	EXPECT_EQ("1 2", with_each_xpcall(s, chunks[5]).first);
	// the handler's own frames, then the function that failed and xpcall
	// (the chunk is called from C++, with no function below it)
	EXPECT_EQ("chunk:1: x\n"
			"stack traceback:\n"
			"\t[C]: in function 'error'\n"
			"\tchunk:1: in function <chunk:1>\n"
			"\t[C]: in function 'xpcall'\n"
			"\tchunk:1: in main chunk", with_each_xpcall(s, chunks[7]).first);
	EXPECT_EQ("0 C getinfo [C] -1; 1 Lua nil chunk 1; 2 C error [C] -1; 3 Lua nil chunk 1; 4 C xpcall [C] -1; "
			"5 main nil chunk 1", with_each_xpcall(s, chunks[10]).first);
}

} // anonymous namespace

namespace {

TEST(LuaPatterns, XpcallKeepsNothingPerCall)
{
	// a call lists itself where the interrupt finds it; the list is the
	// thread's, made once, so the engine's calls allocate what the
	// library's do once the list is as deep as they nest: nothing for calls
	// one after another (collection stopped, so that what a call made stays
	// counted; the stack and its call records are as deep as the calls
	// before counting)
	state s;
	char const chunk[] =
			"local f = function(x) return x end "
			"local function calls(n) for i = 1, n do xpcall(f, f, i) end end "
			"local function nest(d) if d > 0 then local ok = xpcall(nest, f, d - 1) return ok end return true end "
			"local co = coroutine.wrap(function() while true do calls(1000) nest(40) coroutine.yield() end end) "
			"collectgarbage() collectgarbage('stop') "
			"calls(10) nest(40) co() "
			"local at = collectgarbage('count') "
			"calls(10000) local flat = collectgarbage('count') - at "
			"for i = 1, 100 do nest(40) end local nested = collectgarbage('count') - at - flat "
			"for i = 1, 20 do co() end local resumed = collectgarbage('count') - at - flat - nested "
			"collectgarbage('restart') "
			"return string.format('%g %g %g', flat, nested, resumed)";
	// a first run grows what the state keeps for deep calls
	with_each_xpcall(s, chunk);
	auto const [mine, library] = with_each_xpcall(s, chunk);
	EXPECT_EQ(library, mine);
	EXPECT_EQ("0 0 0", mine);
}

} // anonymous namespace
