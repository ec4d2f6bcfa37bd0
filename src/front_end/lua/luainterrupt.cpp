// The engine's xpcall and pattern matching (luainterrupt.h).
//
// The count hook that stops a script once an exit's grace has passed
// (luaengine.cpp) does not reach two places:
// - a message handler of xpcall that runs for an error the hook raised: Lua
//   calls it from inside the hook, with hooks off, so a handler that loops
//   is never stopped.  The interrupt is raised by `raise`, which first puts
//   a handler that passes the message on in the place of the script's, in
//   every call of the engine's xpcall under way on the thread (each call
//   lists itself as it begins, in a list its thread keeps, so that this
//   costs the number of calls, not the depth of the stack, and a call
//   costs a few steps more than the library's).  The script's
//   handler itself is the one the library calls, with no frame of the
//   engine's around it: a traceback, debug.getinfo and the C-call depth
//   inside it are those of the library's xpcall.
// - the string library's pattern matching, which runs in C: a pattern that
//   backtracks over a long subject may take hours in one call.  The
//   engine's find, match, gmatch and gsub match patterns as the reference
//   manual describes them and look at the interrupt every few thousand
//   steps.
//
// Errors are raised with luaL_error.  This build of the library throws a
// C++ exception for an error, which unwinds the matcher's frames; they hold
// nothing that needs destroying.

#include "luainterrupt.h"
#include "luabind.h"

#include "osdentry.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

//**************************************************************************
//  XPCALL
//**************************************************************************

// what stands in the place of a script's message handler once the
// interrupt is on: the message goes on as it is
int pass_message(lua_State *)
{
	return 1;
}

// The calls of the engine's xpcall under way on one thread, outermost
// first: each call's activation record, taken as it begins, through which
// the interrupt reaches the call's handler slot without walking the stack
// (lua_getstack walks from the top for each level, which under a deep
// recursion would take longer than the exit may).  The record stays valid
// while the call is under way, across the yields of a coroutine too.
//
// A call begins and ends on its thread in the order of the thread's
// calls, so the list is a stack.  Each thread's list is a userdata made
// the first time the thread calls xpcall, found again through the thread's
// extra space (lua_getextraspace), so that a call costs neither an
// allocation nor a table access.  A table in the registry, weak in its
// keys, holds each thread's list, so that a coroutine collected inside a
// call takes its list with it; the records lie in a block of their own,
// the list's user value, that grows as calls nest deeper.  Lua gives a new
// thread a copy of the main thread's extra space: a list names its thread,
// and a thread whose extra space names another's has none of its own yet.
struct call_list
{
	lua_State *thread;
	lua_Debug *records;
	std::size_t count;
	std::size_t capacity;
};

// the registry key of the table of each thread's list
char const CALLS_KEY = 0;

call_list *&list_pointer(lua_State *L)
{
	return *static_cast<call_list **>(lua_getextraspace(L));
}

// the thread's list, or null when it has none
call_list *existing_list(lua_State *L)
{
	call_list *const list = list_pointer(L);
	return (list && (list->thread == L)) ? list : nullptr;
}

call_list &new_list(lua_State *L)
{
	auto *const list = static_cast<call_list *>(lua_newuserdata(L, sizeof(call_list)));
	*list = call_list{ L, nullptr, 0, 0 };
	lua_rawgetp(L, LUA_REGISTRYINDEX, &CALLS_KEY);
	lua_pushthread(L);
	lua_pushvalue(L, -3);
	lua_rawset(L, -3);
	lua_pop(L, 2);
	list_pointer(L) = list;
	return *list;
}

// room for one more record: a block twice as large, the old one left to
// the collector
void grow(lua_State *L, call_list &list)
{
	std::size_t const capacity = list.capacity ? (list.capacity * 2) : 16;
	lua_rawgetp(L, LUA_REGISTRYINDEX, &CALLS_KEY);
	lua_pushthread(L);
	lua_rawget(L, -2);
	auto *const records = static_cast<lua_Debug *>(lua_newuserdata(L, capacity * sizeof(lua_Debug)));
	if (list.count)
		std::memcpy(records, list.records, list.count * sizeof(lua_Debug));
	lua_setuservalue(L, -2);
	lua_pop(L, 2);
	list.records = records;
	list.capacity = capacity;
}

// the results of a protected call: true and the function's results, or
// false and the handler's message; also the continuation of a call that
// yielded.  Either way the call (the context: its place in the thread's
// list) ends here, with any call above it
int finish_protected(lua_State *L, int status, lua_KContext context)
{
	if (call_list *const list = existing_list(L))
		list->count = std::min(list->count, std::size_t(context));
	if ((status != LUA_OK) && (status != LUA_YIELD))
	{
		lua_pushboolean(L, 0);
		lua_pushvalue(L, -2);
		return 2;
	}
	// f and the handler stay below the results
	return lua_gettop(L) - 2;
}

// xpcall(f, handler, ...): f called with the arguments in protected mode,
// the handler (argument 2) called by the library for an error, as the
// library's own xpcall does it
int guarded_xpcall(lua_State *L)
{
	int const count = lua_gettop(L);
	luaL_checktype(L, 2, LUA_TFUNCTION);
	// the call joins its thread's list, its record that of level 0
	call_list *list = existing_list(L);
	if (!list)
		list = &new_list(L);
	if (list->count == list->capacity)
		grow(L, *list);
	std::size_t const place = list->count;
	lua_getstack(L, 0, &list->records[place]);
	list->count = place + 1;
	auto const context = lua_KContext(place);
	// f, handler, true, f, arguments...: true is the first result when f
	// ends without an error
	lua_pushboolean(L, 1);
	lua_pushvalue(L, 1);
	lua_rotate(L, 3, 2);
	int const status = lua_pcallk(L, count - 2, LUA_MULTRET, 2, context, &finish_protected);
	return finish_protected(L, status, context);
}

// every call of the engine's xpcall under way on the thread gets the
// handler that passes the message on, in its argument 2, where the library
// finds the handler of the call's protected mode
void disarm_handlers(lua_State *L)
{
	call_list *const list = existing_list(L);
	if (!list || !lua_checkstack(L, 1))
		return;
	for (std::size_t i = 0; i < list->count; ++i)
	{
		lua_pushcfunction(L, &pass_message);
		if (!lua_setlocal(L, &list->records[i], 2))
			lua_pop(L, 1);
	}
}


//**************************************************************************
//  PATTERNS
//**************************************************************************

constexpr int MAX_CAPTURES = 32;
// nested items of one match (each capture and each backtracking item holds
// one), as the library bounds them
constexpr int MAX_DEPTH = 200;
// matching steps (each a call of the matcher or a subject character a
// repeat or a balance passes) between two looks at the interrupt
constexpr unsigned CHECK_STEPS = 4096;
constexpr long CAPTURE_OPEN = -1;
constexpr long CAPTURE_POSITION = -2;
constexpr char ESCAPE = '%';
constexpr char SPECIALS[] = "^$*+?.([%-";

struct capture_span
{
	char const *start;
	long length;        // or CAPTURE_OPEN, CAPTURE_POSITION
};

struct matcher
{
	lua_State *L;
	char const *subject;
	char const *subject_end;
	char const *pattern_end;
	int depth;
	std::size_t steps;
	int captures;
	capture_span capture[MAX_CAPTURES];
};

void restart(matcher &m)
{
	m.depth = 0;
	m.captures = 0;
}

void step(matcher &m, std::size_t count = 1)
{
	m.steps += count;
	if (m.steps >= CHECK_STEPS)
	{
		m.steps = 0;
		if (osd_exit_interrupting())
			lua_interrupt::raise(m.L);
	}
}

// one past the single character class that starts at p: a character, an
// escape, or a set in brackets (whose first character, even ']', is one of
// its own)
char const *class_end(matcher &m, char const *p)
{
	char const c = *p++;
	if (c == ESCAPE)
	{
		if (p >= m.pattern_end)
			luaL_error(m.L, "malformed pattern (ends with '%%')");
		return p + 1;
	}
	if (c == '[')
	{
		if ((p < m.pattern_end) && (*p == '^'))
			++p;
		do
		{
			if (p >= m.pattern_end)
				luaL_error(m.L, "malformed pattern (missing ']')");
			char const member = *p++;
			if ((member == ESCAPE) && (p < m.pattern_end))
				++p;
		}
		while ((p >= m.pattern_end) || (*p != ']'));
		return p + 1;
	}
	return p;
}

// whether c belongs to the class named by the letter after '%': a lower
// case letter names the class, its upper case the complement; any other
// character stands for itself.  The classes are those of <cctype>, in the
// current locale, as the manual says
bool in_class(int c, int name)
{
	bool member;
	switch (std::tolower(name))
	{
	case 'a': member = std::isalpha(c); break;
	case 'c': member = std::iscntrl(c); break;
	case 'd': member = std::isdigit(c); break;
	case 'g': member = std::isgraph(c); break;
	case 'l': member = std::islower(c); break;
	case 'p': member = std::ispunct(c); break;
	case 's': member = std::isspace(c); break;
	case 'u': member = std::isupper(c); break;
	case 'w': member = std::isalnum(c); break;
	case 'x': member = std::isxdigit(c); break;
	// the zero byte, which the library still knows
	case 'z': member = (c == 0); break;
	default: return name == c;
	}
	return std::isupper(name) ? !member : member;
}

// whether c belongs to the set from '[' at p to its ']' at close
bool in_set(int c, char const *p, char const *close)
{
	bool complement = false;
	++p;
	if (*p == '^')
	{
		complement = true;
		++p;
	}
	while (p < close)
	{
		if (*p == ESCAPE)
		{
			++p;
			if (in_class(c, static_cast<unsigned char>(*p)))
				return !complement;
			++p;
		}
		else if ((p[1] == '-') && (p + 2 < close))
		{
			if ((static_cast<unsigned char>(p[0]) <= c) && (c <= static_cast<unsigned char>(p[2])))
				return !complement;
			p += 3;
		}
		else
		{
			if (static_cast<unsigned char>(*p) == c)
				return !complement;
			++p;
		}
	}
	return complement;
}

// whether the subject character at s matches the class from p to end
bool matches_one(matcher const &m, char const *s, char const *p, char const *end)
{
	if (s >= m.subject_end)
		return false;
	int const c = static_cast<unsigned char>(*s);
	switch (*p)
	{
	case '.': return true;
	case ESCAPE: return in_class(c, static_cast<unsigned char>(p[1]));
	case '[': return in_set(c, p, end - 1);
	default: return static_cast<unsigned char>(*p) == c;
	}
}

char const *match(matcher &m, char const *s, char const *p);

// the rest of the pattern after as many repeats of the class as can be,
// fewer while the rest fails
char const *longest(matcher &m, char const *s, char const *p, char const *end)
{
	std::ptrdiff_t count = 0;
	while (matches_one(m, s + count, p, end))
		++count;
	step(m, std::size_t(count));
	for ( ; count >= 0; --count)
	{
		if (char const *const found = match(m, s + count, end + 1))
			return found;
	}
	return nullptr;
}

// the rest of the pattern after as few repeats of the class as can be
char const *shortest(matcher &m, char const *s, char const *p, char const *end)
{
	for (;;)
	{
		if (char const *const found = match(m, s, end + 1))
			return found;
		if (!matches_one(m, s, p, end))
			return nullptr;
		++s;
	}
}

char const *open_capture(matcher &m, char const *s, char const *p, long kind)
{
	if (m.captures >= MAX_CAPTURES)
		luaL_error(m.L, "too many captures");
	m.capture[m.captures].start = s;
	m.capture[m.captures].length = kind;
	++m.captures;
	char const *const found = match(m, s, p);
	if (!found)
		--m.captures;
	return found;
}

char const *close_capture(matcher &m, char const *s, char const *p)
{
	int open = m.captures - 1;
	while ((open >= 0) && (m.capture[open].length != CAPTURE_OPEN))
		--open;
	if (open < 0)
		luaL_error(m.L, "invalid pattern capture");
	m.capture[open].length = long(s - m.capture[open].start);
	char const *const found = match(m, s, p);
	if (!found)
		m.capture[open].length = CAPTURE_OPEN;
	return found;
}

// %bxy at p (p at 'b'): the balanced text from an x to its y
char const *balanced(matcher &m, char const *s, char const *p)
{
	if (p + 2 >= m.pattern_end)
		luaL_error(m.L, "malformed pattern (missing arguments to '%%b')");
	char const open = p[1];
	char const close = p[2];
	if ((s >= m.subject_end) || (*s != open))
		return nullptr;
	char const *const from = s;
	int level = 1;
	while (++s < m.subject_end)
	{
		if (*s == close)
		{
			if (--level == 0)
				break;
		}
		else if (*s == open)
		{
			++level;
		}
	}
	step(m, std::size_t(s - from));
	return (s < m.subject_end) ? (s + 1) : nullptr;
}

// the capture a back reference %1 to %9 names, checked
int referenced_capture(matcher &m, char digit)
{
	int const index = digit - '1';
	if ((index < 0) || (index >= m.captures) || (m.capture[index].length == CAPTURE_OPEN))
		luaL_error(m.L, "invalid capture index %%%d", index + 1);
	return index;
}

// where a match of the pattern from p at subject position s ends, or null
char const *match(matcher &m, char const *s, char const *p)
{
	if (++m.depth > MAX_DEPTH)
		luaL_error(m.L, "pattern too complex");
	step(m);
	// each turn moves on in the pattern: what backtracks calls again
	char const *found = nullptr;
	for (;;)
	{
		if (p >= m.pattern_end)
		{
			found = s;
			break;
		}
		if (*p == '(')
		{
			if ((p + 1 < m.pattern_end) && (p[1] == ')'))
				found = open_capture(m, s, p + 2, CAPTURE_POSITION);
			else
				found = open_capture(m, s, p + 1, CAPTURE_OPEN);
			break;
		}
		if (*p == ')')
		{
			found = close_capture(m, s, p + 1);
			break;
		}
		if ((*p == '$') && (p + 1 == m.pattern_end))
		{
			found = (s == m.subject_end) ? s : nullptr;
			break;
		}
		if ((*p == ESCAPE) && (p + 1 < m.pattern_end))
		{
			char const what = p[1];
			if (what == 'b')
			{
				s = balanced(m, s, p + 1);
				if (!s)
					break;
				p += 4;
				continue;
			}
			if (what == 'f')
			{
				p += 2;
				if ((p >= m.pattern_end) || (*p != '['))
					luaL_error(m.L, "missing '[' after '%%f' in pattern");
				char const *const end = class_end(m, p);
				int const before = (s == m.subject) ? 0 : static_cast<unsigned char>(s[-1]);
				int const here = (s < m.subject_end) ? static_cast<unsigned char>(*s) : 0;
				if (in_set(before, p, end - 1) || !in_set(here, p, end - 1))
					break;
				p = end;
				continue;
			}
			if (std::isdigit(static_cast<unsigned char>(what)))
			{
				capture_span const &earlier = m.capture[referenced_capture(m, what)];
				// a position capture is no text: nothing matches it
				if ((earlier.length < 0) || (m.subject_end - s < earlier.length)
						|| (std::memcmp(earlier.start, s, std::size_t(earlier.length)) != 0))
					break;
				s += earlier.length;
				p += 2;
				continue;
			}
		}

		// a single class, maybe repeated
		char const *const end = class_end(m, p);
		char const repeat = (end < m.pattern_end) ? *end : '\0';
		if (!matches_one(m, s, p, end))
		{
			// none is as many as these ask for
			if ((repeat == '*') || (repeat == '?') || (repeat == '-'))
			{
				p = end + 1;
				continue;
			}
			break;
		}
		if (repeat == '?')
		{
			found = match(m, s + 1, end + 1);
			if (found)
				break;
			p = end + 1;
			continue;
		}
		if (repeat == '+')
		{
			found = longest(m, s + 1, p, end);
			break;
		}
		if (repeat == '*')
		{
			found = longest(m, s, p, end);
			break;
		}
		if (repeat == '-')
		{
			found = shortest(m, s, p, end);
			break;
		}
		++s;
		p = end;
	}
	--m.depth;
	return found;
}

// capture i of a match from s to end: the whole match when the pattern has
// no captures and i is 0
void push_capture(matcher &m, int i, char const *s, char const *end)
{
	if (i >= m.captures)
	{
		if (i != 0)
			luaL_error(m.L, "invalid capture index %%%d", i + 1);
		lua_pushlstring(m.L, s, std::size_t(end - s));
		return;
	}
	capture_span const &c = m.capture[i];
	if (c.length == CAPTURE_OPEN)
		luaL_error(m.L, "unfinished capture");
	if (c.length == CAPTURE_POSITION)
		lua_pushinteger(m.L, lua_Integer(c.start - m.subject) + 1);
	else
		lua_pushlstring(m.L, c.start, std::size_t(c.length));
}

// every capture, or the whole match when there are none and s is given
int push_captures(matcher &m, char const *s, char const *end)
{
	int const count = ((m.captures == 0) && s) ? 1 : m.captures;
	luaL_checkstack(m.L, count, "too many captures");
	for (int i = 0; i < count; ++i)
		push_capture(m, i, s, end);
	return count;
}

void prepare(matcher &m, lua_State *L, char const *subject, std::size_t length, char const *pattern, std::size_t pattern_length)
{
	m.L = L;
	m.subject = subject;
	m.subject_end = subject + length;
	m.pattern_end = pattern + pattern_length;
	m.steps = 0;
	restart(m);
}

// a start position as find, match and gmatch take it: negative counts from
// the end
std::size_t start_position(lua_Integer position, std::size_t length)
{
	if (position >= 0)
		return std::size_t(position);
	if (std::size_t(0) - std::size_t(position) > length)
		return 0;
	return length + std::size_t(position) + 1;
}

bool has_specials(char const *p, std::size_t length)
{
	for (std::size_t i = 0; i < length; ++i)
	{
		if (p[i] && std::strchr(SPECIALS, p[i]))
			return true;
	}
	return false;
}

// find and match
int find_or_match(lua_State *L, bool find)
{
	std::size_t length, pattern_length;
	char const *const subject = luaL_checklstring(L, 1, &length);
	char const *pattern = luaL_checklstring(L, 2, &pattern_length);
	std::size_t start = start_position(luaL_optinteger(L, 3, 1), length);
	if (start < 1)
		start = 1;
	if (start > length + 1)
	{
		lua_pushnil(L);
		return 1;
	}
	if (find && (lua_toboolean(L, 4) || !has_specials(pattern, pattern_length)))
	{
		std::string_view const text(subject, length);
		std::size_t const at = text.find(std::string_view(pattern, pattern_length), start - 1);
		if (at == std::string_view::npos)
		{
			lua_pushnil(L);
			return 1;
		}
		lua_pushinteger(L, lua_Integer(at) + 1);
		lua_pushinteger(L, lua_Integer(at + pattern_length));
		return 2;
	}

	bool const anchored = (pattern_length > 0) && (*pattern == '^');
	if (anchored)
	{
		++pattern;
		--pattern_length;
	}
	matcher m;
	prepare(m, L, subject, length, pattern, pattern_length);
	char const *from = subject + start - 1;
	do
	{
		restart(m);
		if (char const *const end = match(m, from, pattern))
		{
			if (!find)
				return push_captures(m, from, end);
			lua_pushinteger(L, lua_Integer(from - subject) + 1);
			lua_pushinteger(L, lua_Integer(end - subject));
			return push_captures(m, nullptr, nullptr) + 2;
		}
		step(m);
	}
	while ((from++ < m.subject_end) && !anchored);
	lua_pushnil(L);
	return 1;
}

int string_find(lua_State *L)
{
	return find_or_match(L, true);
}

int string_match(lua_State *L)
{
	return find_or_match(L, false);
}

// what gmatch's iterator keeps between calls; the subject and the pattern
// are its upvalues 1 and 2
struct gmatch_state
{
	std::size_t next;           // where the next match may start
	std::ptrdiff_t last_end;    // where the last match ended, or -1
};

int gmatch_next(lua_State *L)
{
	std::size_t length, pattern_length;
	char const *const subject = lua_tolstring(L, lua_upvalueindex(1), &length);
	char const *const pattern = lua_tolstring(L, lua_upvalueindex(2), &pattern_length);
	auto *const state = static_cast<gmatch_state *>(lua_touserdata(L, lua_upvalueindex(3)));
	matcher m;
	prepare(m, L, subject, length, pattern, pattern_length);
	for (char const *from = subject + state->next; from <= m.subject_end; ++from)
	{
		restart(m);
		char const *const end = match(m, from, pattern);
		// an empty match where the last one ended is no new match
		if (end && ((end - subject) != state->last_end))
		{
			state->next = std::size_t(end - subject);
			state->last_end = end - subject;
			return push_captures(m, from, end);
		}
		step(m);
	}
	state->next = length + 1;
	return 0;
}

int string_gmatch(lua_State *L)
{
	luaL_checkstring(L, 1);
	luaL_checkstring(L, 2);
	lua_settop(L, 2);
	auto *const state = static_cast<gmatch_state *>(lua_newuserdata(L, sizeof(gmatch_state)));
	state->next = 0;
	state->last_end = -1;
	lua_pushcclosure(L, &gmatch_next, 3);
	return 1;
}

// a replacement string with %0 to %9 and %%, added to the buffer
void add_replacement_text(matcher &m, luaL_Buffer &buffer, char const *s, char const *end)
{
	std::size_t length;
	char const *const text = lua_tolstring(m.L, 3, &length);
	for (std::size_t i = 0; i < length; ++i)
	{
		char const c = text[i];
		if (c != ESCAPE)
		{
			luaL_addchar(&buffer, c);
			continue;
		}
		++i;
		char const what = (i < length) ? text[i] : '\0';
		if (what == ESCAPE)
		{
			luaL_addchar(&buffer, ESCAPE);
		}
		else if (std::isdigit(static_cast<unsigned char>(what)))
		{
			if (what == '0')
			{
				luaL_addlstring(&buffer, s, std::size_t(end - s));
			}
			else
			{
				push_capture(m, what - '1', s, end);
				luaL_tolstring(m.L, -1, nullptr);
				lua_remove(m.L, -2);
				luaL_addvalue(&buffer);
			}
		}
		else
		{
			luaL_error(m.L, "invalid use of '%c' in replacement string", ESCAPE);
		}
	}
}

// the replacement of one match from s to end, added to the buffer
void add_replacement(matcher &m, luaL_Buffer &buffer, char const *s, char const *end, int kind)
{
	lua_State *const L = m.L;
	if (kind == LUA_TFUNCTION)
	{
		lua_pushvalue(L, 3);
		int const count = push_captures(m, s, end);
		lua_call(L, count, 1);
	}
	else if (kind == LUA_TTABLE)
	{
		push_capture(m, 0, s, end);
		lua_gettable(L, 3);
	}
	else
	{
		add_replacement_text(m, buffer, s, end);
		return;
	}
	// false or nil keeps the match as it is
	if (!lua_toboolean(L, -1))
	{
		lua_pop(L, 1);
		lua_pushlstring(L, s, std::size_t(end - s));
	}
	else if (!lua_isstring(L, -1))
	{
		luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
	}
	luaL_addvalue(&buffer);
}

int string_gsub(lua_State *L)
{
	std::size_t length, pattern_length;
	char const *const subject = luaL_checklstring(L, 1, &length);
	char const *pattern = luaL_checklstring(L, 2, &pattern_length);
	int const kind = lua_type(L, 3);
	lua_Integer const most = luaL_optinteger(L, 4, lua_Integer(length) + 1);
	luaL_argcheck(L, (kind == LUA_TNUMBER) || (kind == LUA_TSTRING) || (kind == LUA_TFUNCTION) || (kind == LUA_TTABLE), 3,
			"string/function/table expected");
	bool const anchored = (pattern_length > 0) && (*pattern == '^');
	if (anchored)
	{
		++pattern;
		--pattern_length;
	}
	luaL_Buffer buffer;
	luaL_buffinit(L, &buffer);
	matcher m;
	prepare(m, L, subject, length, pattern, pattern_length);
	char const *s = subject;
	char const *last_end = nullptr;
	lua_Integer count = 0;
	while (count < most)
	{
		restart(m);
		step(m);
		char const *const end = match(m, s, pattern);
		if (end && (end != last_end))
		{
			++count;
			add_replacement(m, buffer, s, end, kind);
			s = last_end = end;
		}
		else if (s < m.subject_end)
		{
			luaL_addchar(&buffer, *s++);
		}
		else
		{
			break;
		}
		if (anchored)
			break;
	}
	luaL_addlstring(&buffer, s, std::size_t(m.subject_end - s));
	luaL_pushresult(&buffer);
	lua_pushinteger(L, count);
	return 2;
}

} // anonymous namespace

namespace lua_interrupt {

void raise(lua_State *L)
{
	// the run no longer ends whole: the exit status says so
	osd_exit_cut_work();
	disarm_handlers(L);
	luaL_error(L, "%s", MESSAGE);
}

void install(lua_State *L)
{
	lua_bind::new_weak_keyed_registry_table(L, &CALLS_KEY);
	// Lua leaves the main thread's extra space as it was allocated and
	// copies it into every new thread: it must name a list before any
	// xpcall
	new_list(L);

	lua_pushcfunction(L, &guarded_xpcall);
	lua_setglobal(L, "xpcall");

	lua_getglobal(L, "string");
	luaL_Reg const functions[] =
	{
		{ "find", &string_find },
		{ "match", &string_match },
		{ "gmatch", &string_gmatch },
		{ "gsub", &string_gsub },
		{ nullptr, nullptr }
	};
	luaL_setfuncs(L, functions, 0);
	lua_pop(L, 1);
}

} // namespace lua_interrupt
