// The "linenoise" module: line editing with history and completion for a
// console on a terminal.  On a terminal the line is edited in raw mode, and
// the terminal's mode is put back on every return, on a Lua error from the
// completion function and at exit; when standard input is not a terminal a
// line is read as it comes, without prompt or editing.
//
// As the library it wraps does, the module keeps one history, one
// multi-line setting and one completion function for the whole process:
// every Lua state that opens it (the engine's and each worker's) sees the
// same ones, under a lock.  The completion function is a function of the
// state that set it and is called only while that state edits a line: a
// state runs on one thread at a time, and a worker's line must not run the
// main state's Lua while the main thread does.  A state that ends takes its
// completion function with it.  The terminal is one, and one line at a time
// is edited on it.

#include "luamodules.h"
#include "lineedit.h"

#include "osdterminal.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

char const EDITOR_META[] = "linenoise editor";
char const STATE_MARKER[] = "linenoise state";
char const COMPLETIONS_META[] = "linenoise completions";

// ======================> the terminal

// the terminal's mode while a line is edited, for the exit handler and for
// the machine's exit, which may come from another thread while a worker
// edits; the saved mode is written only before raw mode begins, and the
// first to put it back clears the flag
std::mutex terminal_lock;
std::atomic<bool> raw_active = false;
std::once_flag exit_handler;

void restore_terminal()
{
	if (raw_active.exchange(false))
		osd::terminal::restore_mode();
}

// raw mode for the life of the object
class raw_mode
{
public:
	raw_mode()
	{
		std::call_once(exit_handler, [] ()
		{
			std::atexit(&restore_terminal);
#if !defined(_WIN32)
			// the vorn program's own end is a quick exit (src/osd/main.cpp)
			std::at_quick_exit(&restore_terminal);
#endif
		});
		m_entered = osd::terminal::enter_raw_mode();
		raw_active = m_entered;
	}
	~raw_mode() { restore_terminal(); }
	raw_mode(raw_mode const &) = delete;
	raw_mode &operator=(raw_mode const &) = delete;

	bool active() const { return m_entered; }

private:
	bool m_entered = false;
};

void write_all(std::string const &text)
{
	osd::terminal::write_output(text.data(), text.size());
}

// a line from input that is not a terminal: up to a line feed or the end;
// none at the end when nothing came
std::optional<std::string> read_plain_line()
{
	std::string line;
	bool any = false;
	for (;;)
	{
		char c;
		long const got = osd::terminal::read_input(&c, 1);
		if (got <= 0)
			break;
		any = true;
		if (c == '\n')
			return line;
		line.push_back(c);
	}
	if (!any)
		return std::nullopt;
	return line;
}

// ======================> the editor of the process

struct editor
{
	std::mutex lock;
	line_edit::history lines;
	bool multiline = false;
	// the completion function: a reference in the registry of the state
	// that set it, known by that state's main thread
	lua_State *completion_state = nullptr;
	int completion_ref = LUA_NOREF;
};

editor &shared_editor()
{
	static editor instance;
	return instance;
}

// a state is known by its main thread, whichever of its coroutines calls
lua_State *state_of(lua_State *L)
{
	lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
	lua_State *const main = lua_tothread(L, -1);
	lua_pop(L, 1);
	return main;
}

// every module function has a userdata of the state as its upvalue; when
// the state closes, it takes its completion function out of the editor
void check_module(lua_State *L)
{
	luaL_checkudata(L, lua_upvalueindex(1), EDITOR_META);
}

int state_gc(lua_State *L)
{
	lua_State *const state = state_of(L);
	editor &ed = shared_editor();
	std::lock_guard<std::mutex> const hold(ed.lock);
	if (ed.completion_state == state)
	{
		ed.completion_state = nullptr;
		ed.completion_ref = LUA_NOREF;
	}
	return 0;
}

// the object a completion function receives: the candidates while the
// function runs, nothing after
struct completions
{
	std::vector<std::string> *candidates;
};

// the completion function with the line, its candidates gathered through
// addcompletion; a Lua error in it goes on to the script that asked for the
// line (the terminal's mode is restored on the way)
std::vector<std::string> complete_line(lua_State *L, std::string const &line)
{
	std::vector<std::string> candidates;
	int ref = LUA_NOREF;
	{
		editor &ed = shared_editor();
		std::lock_guard<std::mutex> const hold(ed.lock);
		if (ed.completion_state == state_of(L))
			ref = ed.completion_ref;
	}
	if (ref == LUA_NOREF)
		return candidates;
	if (lua_rawgeti(L, LUA_REGISTRYINDEX, ref) != LUA_TFUNCTION)
	{
		lua_pop(L, 1);
		return candidates;
	}
	completions *const c = static_cast<completions *>(lua_newuserdata(L, sizeof(completions)));
	c->candidates = &candidates;
	luaL_setmetatable(L, COMPLETIONS_META);
	// a script may keep the object; once the function has returned (or
	// raised) it no longer reaches the vector
	struct forget
	{
		completions *c;
		~forget() { c->candidates = nullptr; }
	} const guard{ c };
	lua_pushvalue(L, -1);
	lua_insert(L, -3);
	lua_pushlstring(L, line.data(), line.size());
	lua_call(L, 2, 0);
	lua_pop(L, 1);
	return candidates;
}

int module_linenoise(lua_State *L)
{
	check_module(L);
	editor &ed = shared_editor();
	std::size_t length = 0;
	char const *const prompt = luaL_checklstring(L, 1, &length);

	// a completion function that asks for a line itself would wait for the
	// terminal it holds
	thread_local bool editing = false;
	if (editing)
		return luaL_error(L, "a line is being edited already");

	std::optional<std::string> line;
	if (!osd::terminal::is_interactive())
	{
		line = read_plain_line();
	}
	else
	{
		std::lock_guard<std::mutex> const hold(terminal_lock);
		raw_mode const mode;
		if (!mode.active())
		{
			write_all(std::string(prompt, length));
			line = read_plain_line();
		}
		else
		{
			struct mark
			{
				bool &flag;
				explicit mark(bool &f) : flag(f) { flag = true; }
				~mark() { flag = false; }
			} const busy(editing);
			// the session takes its own copy of the history
			std::unique_lock<std::mutex> history(ed.lock);
			line_edit::session edit(ed.lines, std::string(prompt, length), osd::terminal::columns(), ed.multiline,
					[L] (std::string const &text) { return complete_line(L, text); });
			history.unlock();
			write_all(edit.take_output());
			while (!edit.finished())
			{
				std::uint8_t byte;
				long const got = osd::terminal::read_input(&byte, 1);
				if (got <= 0)
					edit.end_of_input();
				else
					edit.feed(byte);
				write_all(edit.take_output());
			}
			line = edit.result();
		}
	}
	if (line)
		lua_pushlstring(L, line->data(), line->size());
	else
		lua_pushnil(L);
	return 1;
}

int module_historyadd(lua_State *L)
{
	std::size_t length = 0;
	char const *const line = luaL_checklstring(L, 1, &length);
	check_module(L);
	editor &ed = shared_editor();
	std::lock_guard<std::mutex> const hold(ed.lock);
	lua_pushboolean(L, ed.lines.add(std::string(line, length)));
	return 1;
}

int module_historysetmaxlen(lua_State *L)
{
	lua_Integer const length = luaL_checkinteger(L, 1);
	check_module(L);
	editor &ed = shared_editor();
	std::lock_guard<std::mutex> const hold(ed.lock);
	lua_pushboolean(L, (length > 0) && ed.lines.set_max_length(std::size_t(length)));
	return 1;
}

// true, or nil and the error text
int push_outcome(lua_State *L, std::string const &error)
{
	if (error.empty())
	{
		lua_pushboolean(L, 1);
		return 1;
	}
	lua_pushnil(L);
	lua_pushlstring(L, error.data(), error.size());
	return 2;
}

// the history saved to or loaded from the file named by the argument
template <typename Operation>
int with_history_file(lua_State *L, Operation &&operation)
{
	char const *const path = luaL_checkstring(L, 1);
	check_module(L);
	editor &ed = shared_editor();
	std::string error;
	{
		std::lock_guard<std::mutex> const hold(ed.lock);
		error = operation(ed.lines, path);
	}
	return push_outcome(L, error);
}

int module_historysave(lua_State *L)
{
	return with_history_file(L, [] (line_edit::history &lines, char const *path) { return lines.save(path); });
}

int module_historyload(lua_State *L)
{
	return with_history_file(L, [] (line_edit::history &lines, char const *path) { return lines.load(path); });
}

int module_clearscreen(lua_State *L)
{
	write_all("\x1b[H\x1b[2J");
	return 0;
}

int module_setcompletion(lua_State *L)
{
	check_module(L);
	if (!lua_isnil(L, 1))
		luaL_checktype(L, 1, LUA_TFUNCTION);
	lua_settop(L, 1);
	lua_State *const state = state_of(L);
	editor &ed = shared_editor();
	std::lock_guard<std::mutex> const hold(ed.lock);
	// the one set before by this state goes; one of another state stays in
	// that state's registry until it ends, untouched from here
	if (ed.completion_state == state)
		luaL_unref(L, LUA_REGISTRYINDEX, ed.completion_ref);
	ed.completion_state = lua_isnil(L, 1) ? nullptr : state;
	ed.completion_ref = lua_isnil(L, 1) ? LUA_NOREF : luaL_ref(L, LUA_REGISTRYINDEX);
	return 0;
}

int module_addcompletion(lua_State *L)
{
	completions *const c = static_cast<completions *>(luaL_checkudata(L, 1, COMPLETIONS_META));
	std::size_t length = 0;
	char const *const text = luaL_checklstring(L, 2, &length);
	if (!c->candidates)
		return luaL_error(L, "completions can be added only while the completion function runs");
	c->candidates->emplace_back(text, length);
	return 0;
}

int module_setmultiline(lua_State *L)
{
	check_module(L);
	editor &ed = shared_editor();
	std::lock_guard<std::mutex> const hold(ed.lock);
	ed.multiline = lua_toboolean(L, 1) != 0;
	return 0;
}

luaL_Reg const FUNCTIONS[] = {
	{ "linenoise", &module_linenoise }, { "historyadd", &module_historyadd },
	{ "historysetmaxlen", &module_historysetmaxlen }, { "historysave", &module_historysave },
	{ "historyload", &module_historyload }, { "clearscreen", &module_clearscreen },
	{ "setcompletion", &module_setcompletion }, { "addcompletion", &module_addcompletion },
	{ "setmultiline", &module_setmultiline },
	{ nullptr, nullptr } };

} // anonymous namespace


extern "C" int luaopen_linenoise(lua_State *L)
{
	luaL_newmetatable(L, COMPLETIONS_META);
	lua_pop(L, 1);
	if (luaL_newmetatable(L, EDITOR_META))
	{
		lua_pushcfunction(L, &state_gc);
		lua_setfield(L, -2, "__gc");
	}
	lua_pop(L, 1);

	// one marker per state, kept in its registry until the state closes
	lua_createtable(L, 0, sizeof(FUNCTIONS) / sizeof(FUNCTIONS[0]) - 1);
	if (lua_getfield(L, LUA_REGISTRYINDEX, STATE_MARKER) != LUA_TUSERDATA)
	{
		lua_pop(L, 1);
		lua_newuserdata(L, 1);
		luaL_setmetatable(L, EDITOR_META);
		lua_pushvalue(L, -1);
		lua_setfield(L, LUA_REGISTRYINDEX, STATE_MARKER);
	}
	luaL_setfuncs(L, FUNCTIONS, 1);
	return 1;
}

void lua_preload_linenoise(lua_State *L)
{
	luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
	lua_pushcfunction(L, &luaopen_linenoise);
	lua_setfield(L, -2, "linenoise");
	lua_pop(L, 1);
}

void lua_linenoise_restore_terminal()
{
	restore_terminal();
}
