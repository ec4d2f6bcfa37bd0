// The "lsqlite3" module: SQLite databases for scripts, with the published
// lsqlite3 names and result conventions.  Functions answer SQLite result
// codes, or nil with the code and the message where the published module
// does; using a closed database or a finalized statement raises a Lua
// error.  Columns count from 0, parameters from 1; integers stay integers,
// texts and blobs are strings with their zero bytes.
//
// A database and its statements share one connection record: closing the
// database finalizes every statement first, and a database object collected
// before its statements leaves the connection open until the last of them
// goes.  Callbacks run from this module's own loops, never from inside
// SQLite, so a Lua error in one cannot unwind through SQLite's frames.  A
// statement still running once an exit's grace has passed is given up.
//
// Lua runs no finalizer of an object made while the state closes (by a
// finalizer that runs then): the module lists every database and statement
// object of its state, and a guard older than all of them, whose finalizer
// runs after theirs, lets go of what is still listed then.

#include "luainterrupt.h"
#include "luamodules.h"

#include "osdentry.h"

#include <sqlite3.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <unordered_set>

namespace {

char const DATABASE_META[] = "sqlite3 database";

// A step's result.  A statement the exit gave up (SQLITE_INTERRUPT once the
// exit's grace has passed) raises the interrupt here, in the module's own
// frame: the count hook that would raise it at the script's next
// instruction is set a moment after the grace ends, and a script that
// returned from its callback in that moment would end unstopped.
int step_result(lua_State *L, int code)
{
	if ((code == SQLITE_INTERRUPT) && osd_exit_interrupting())
		lua_interrupt::raise(L);
	return code;
}
char const STATEMENT_META[] = "sqlite3 statement";

struct statement_record;

// one connection, shared by the database object and its statements
struct connection
{
	sqlite3 *db = nullptr;
	std::unordered_set<statement_record *> statements;

	~connection() { close(); }

	// finalizes every statement, then closes; the close code
	int close();
};

// a statement stays listed with its connection for its whole life, so that
// closing the connection reaches it whatever state it is in
struct statement_record
{
	std::shared_ptr<connection> owner;
	sqlite3_stmt *vm = nullptr;

	~statement_record()
	{
		finalize();
		if (owner)
			owner->statements.erase(this);
	}

	int finalize()
	{
		if (!vm)
			return SQLITE_OK;
		int const code = sqlite3_finalize(vm);
		vm = nullptr;
		return code;
	}
};

int connection::close()
{
	if (!db)
		return SQLITE_OK;
	for (statement_record *s : statements)
		s->finalize();
	int const code = sqlite3_close(db);
	db = nullptr;
	return code;
}

// the userdata hold a shared record, so that the connection outlives the
// database object while statements use it
struct database_box
{
	std::shared_ptr<connection> record;
};

struct statement_box
{
	std::unique_ptr<statement_record> record;
};

// the objects of one state whose finalizer has not run yet; the guard's
// finalizer frees what is left and leaves the guard's pointer null, after
// which the state makes no new object of the module
struct live_objects
{
	std::unordered_set<database_box *> databases;
	std::unordered_set<statement_box *> statements;
};

struct guard_box
{
	live_objects *live;
};

// the registry key of the guard
char const GUARD_KEY = 0;

live_objects *live_objects_of(lua_State *L)
{
	lua_rawgetp(L, LUA_REGISTRYINDEX, &GUARD_KEY);
	auto *const guard = static_cast<guard_box *>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	return guard ? guard->live : nullptr;
}

// the list a new object joins; an object asked for once the guard has let
// go would outlive the state
live_objects &live_objects_for_new(lua_State *L)
{
	live_objects *const live = live_objects_of(L);
	if (!live)
		luaL_error(L, "sqlite3 objects cannot be made while the Lua state closes");
	return *live;
}

int guard_gc(lua_State *L)
{
	auto *const guard = static_cast<guard_box *>(lua_touserdata(L, 1));
	if (live_objects *const live = guard->live)
	{
		guard->live = nullptr;
		// statements first, while their connections are still held
		for (statement_box *const box : live->statements)
			box->record.reset();
		for (database_box *const box : live->databases)
			box->record.reset();
		delete live;
	}
	return 0;
}

void make_guard(lua_State *L)
{
	lua_rawgetp(L, LUA_REGISTRYINDEX, &GUARD_KEY);
	bool const made = !lua_isnil(L, -1);
	lua_pop(L, 1);
	if (made)
		return;
	auto *const guard = static_cast<guard_box *>(lua_newuserdata(L, sizeof(guard_box)));
	guard->live = nullptr;
	lua_createtable(L, 0, 1);
	lua_pushcfunction(L, &guard_gc);
	lua_setfield(L, -2, "__gc");
	lua_setmetatable(L, -2);
	guard->live = new live_objects;
	lua_rawsetp(L, LUA_REGISTRYINDEX, &GUARD_KEY);
}

// ======================> access to the objects

database_box &database_at(lua_State *L, int index)
{
	return *static_cast<database_box *>(luaL_checkudata(L, index, DATABASE_META));
}

sqlite3 *open_database(lua_State *L, int index = 1)
{
	database_box &box = database_at(L, index);
	if (!box.record || !box.record->db)
		luaL_error(L, "attempt to use closed sqlite database");
	return box.record->db;
}

statement_box &statement_box_at(lua_State *L, int index)
{
	return *static_cast<statement_box *>(luaL_checkudata(L, index, STATEMENT_META));
}

statement_record &statement_at(lua_State *L, int index)
{
	statement_box &box = statement_box_at(L, index);
	// (let go by the guard, which a script reached through the registry)
	if (!box.record)
		luaL_error(L, "attempt to use closed sqlite3 statement");
	return *box.record;
}

sqlite3_stmt *open_statement(lua_State *L, int index = 1)
{
	statement_record &s = statement_at(L, index);
	if (!s.vm)
		luaL_error(L, "attempt to use closed sqlite3 statement");
	return s.vm;
}

// the nil, code and message of a failure
int push_failure(lua_State *L, int code, char const *message)
{
	lua_pushnil(L);
	lua_pushinteger(L, code);
	lua_pushstring(L, message ? message : sqlite3_errstr(code));
	return 3;
}

// a column's value: integers as integers, reals as floats, texts and blobs
// as strings of their full length, NULL as nil
void push_column(lua_State *L, sqlite3_stmt *vm, int column)
{
	switch (sqlite3_column_type(vm, column))
	{
	case SQLITE_INTEGER:
		lua_pushinteger(L, lua_Integer(sqlite3_column_int64(vm, column)));
		break;
	case SQLITE_FLOAT:
		lua_pushnumber(L, sqlite3_column_double(vm, column));
		break;
	case SQLITE_TEXT:
		{
			char const *const text = reinterpret_cast<char const *>(sqlite3_column_text(vm, column));
			lua_pushlstring(L, text ? text : "", std::size_t(sqlite3_column_bytes(vm, column)));
		}
		break;
	case SQLITE_BLOB:
		{
			void const *const blob = sqlite3_column_blob(vm, column);
			int const length = sqlite3_column_bytes(vm, column);
			lua_pushlstring(L, blob ? static_cast<char const *>(blob) : "", std::size_t(length));
		}
		break;
	default:
		lua_pushnil(L);
		break;
	}
}

// binds a Lua value: numbers by their kind, strings as text with their
// full length, booleans as 1 or 0, nil as NULL; other kinds raise
int bind_value(lua_State *L, sqlite3_stmt *vm, int parameter, int index)
{
	switch (lua_type(L, index))
	{
	case LUA_TNONE:
	case LUA_TNIL:
		return sqlite3_bind_null(vm, parameter);
	case LUA_TNUMBER:
		if (lua_isinteger(L, index))
			return sqlite3_bind_int64(vm, parameter, sqlite3_int64(lua_tointeger(L, index)));
		return sqlite3_bind_double(vm, parameter, lua_tonumber(L, index));
	case LUA_TBOOLEAN:
		return sqlite3_bind_int(vm, parameter, lua_toboolean(L, index) ? 1 : 0);
	case LUA_TSTRING:
		{
			std::size_t length = 0;
			char const *const text = lua_tolstring(L, index, &length);
			return sqlite3_bind_text64(vm, parameter, text, sqlite3_uint64(length), SQLITE_TRANSIENT, SQLITE_UTF8);
		}
	default:
		return luaL_argerror(L, index, lua_pushfstring(L, "incompatible type (%s) to bind", luaL_typename(L, index)));
	}
}

// a 0-based column number checked against the statement's columns
int column_argument(lua_State *L, sqlite3_stmt *vm, int index)
{
	lua_Integer const column = luaL_checkinteger(L, index);
	if ((column < 0) || (column >= sqlite3_column_count(vm)))
		luaL_argerror(L, index, "index out of range");
	return int(column);
}

// ======================> statements

// a new statement object without a compiled statement yet, on the stack;
// made before the statement is compiled, so that nothing is left unowned if
// Lua runs out of memory
statement_record &new_statement(lua_State *L, std::shared_ptr<connection> const &owner)
{
	live_objects &live = live_objects_for_new(L);
	void *const memory = lua_newuserdata(L, sizeof(statement_box));
	statement_box *const box = new (memory) statement_box();
	luaL_setmetatable(L, STATEMENT_META);
	live.statements.insert(box);
	box->record = std::make_unique<statement_record>();
	box->record->owner = owner;
	owner->statements.insert(box->record.get());
	return *box->record;
}

int statement_gc(lua_State *L)
{
	statement_box *const box = static_cast<statement_box *>(luaL_checkudata(L, 1, STATEMENT_META));
	if (live_objects *const live = live_objects_of(L))
		live->statements.erase(box);
	// the object stays a closed statement: Lua keeps it for a finalizer
	// that runs later and reaches it
	box->record.reset();
	return 0;
}

// the statement's compiled form, or null for one finalized or one whose
// own finalizer has run: these answer as a closed statement, as a database
// does, rather than raise
sqlite3_stmt *statement_or_closed(lua_State *L)
{
	statement_box &box = statement_box_at(L, 1);
	return box.record ? box.record->vm : nullptr;
}

int statement_tostring(lua_State *L)
{
	sqlite3_stmt *const vm = statement_or_closed(L);
	lua_pushfstring(L, vm ? "sqlite statement (%p)" : "sqlite statement (closed)", static_cast<void *>(vm));
	return 1;
}

int statement_isopen(lua_State *L)
{
	lua_pushboolean(L, statement_or_closed(L) != nullptr);
	return 1;
}

int statement_finalize(lua_State *L)
{
	statement_box &box = statement_box_at(L, 1);
	lua_pushinteger(L, box.record ? box.record->finalize() : SQLITE_OK);
	return 1;
}

int statement_step(lua_State *L)
{
	lua_pushinteger(L, step_result(L, sqlite3_step(open_statement(L))));
	return 1;
}

int statement_reset(lua_State *L)
{
	lua_pushinteger(L, sqlite3_reset(open_statement(L)));
	return 1;
}

int statement_columns(lua_State *L)
{
	lua_pushinteger(L, sqlite3_column_count(open_statement(L)));
	return 1;
}

int statement_bind_parameter_count(lua_State *L)
{
	lua_pushinteger(L, sqlite3_bind_parameter_count(open_statement(L)));
	return 1;
}

int statement_bind_parameter_name(lua_State *L)
{
	sqlite3_stmt *const vm = open_statement(L);
	lua_Integer const n = luaL_checkinteger(L, 2);
	if ((n < 1) || (n > sqlite3_bind_parameter_count(vm)))
		return luaL_argerror(L, 2, "index out of range");
	char const *const name = sqlite3_bind_parameter_name(vm, int(n));
	if (name)
		lua_pushstring(L, name);
	else
		lua_pushnil(L);
	return 1;
}

int parameter_argument(lua_State *L, sqlite3_stmt *vm, int index)
{
	lua_Integer const n = luaL_checkinteger(L, index);
	if ((n < 1) || (n > sqlite3_bind_parameter_count(vm)))
		luaL_argerror(L, index, "index out of range");
	return int(n);
}

int statement_bind(lua_State *L)
{
	sqlite3_stmt *const vm = open_statement(L);
	int const n = parameter_argument(L, vm, 2);
	lua_pushinteger(L, bind_value(L, vm, n, 3));
	return 1;
}

int statement_bind_blob(lua_State *L)
{
	sqlite3_stmt *const vm = open_statement(L);
	int const n = parameter_argument(L, vm, 2);
	std::size_t length = 0;
	char const *const blob = luaL_checklstring(L, 3, &length);
	lua_pushinteger(L, sqlite3_bind_blob64(vm, n, blob, sqlite3_uint64(length), SQLITE_TRANSIENT));
	return 1;
}

int statement_bind_values(lua_State *L)
{
	sqlite3_stmt *const vm = open_statement(L);
	int const given = lua_gettop(L) - 1;
	int const wanted = sqlite3_bind_parameter_count(vm);
	if (given != wanted)
		return luaL_error(L, "incorrect number of parameters to bind (%d given, %d to bind)", given, wanted);
	for (int n = 1; n <= wanted; ++n)
	{
		int const code = bind_value(L, vm, n, n + 1);
		if (code != SQLITE_OK)
		{
			lua_pushinteger(L, code);
			return 1;
		}
	}
	lua_pushinteger(L, SQLITE_OK);
	return 1;
}

// named parameters (":a", "$a", "@a") take the table's field of the name
// without its prefix; others take the field of their position
int statement_bind_names(lua_State *L)
{
	sqlite3_stmt *const vm = open_statement(L);
	luaL_checktype(L, 2, LUA_TTABLE);
	int const count = sqlite3_bind_parameter_count(vm);
	for (int n = 1; n <= count; ++n)
	{
		char const *const name = sqlite3_bind_parameter_name(vm, n);
		if (name && ((name[0] == ':') || (name[0] == '$') || (name[0] == '@')))
			lua_getfield(L, 2, name + 1);
		else
			lua_rawgeti(L, 2, n);
		int const code = bind_value(L, vm, n, -1);
		lua_pop(L, 1);
		if (code != SQLITE_OK)
		{
			lua_pushinteger(L, code);
			return 1;
		}
	}
	lua_pushinteger(L, SQLITE_OK);
	return 1;
}

int statement_get_value(lua_State *L)
{
	sqlite3_stmt *const vm = open_statement(L);
	push_column(L, vm, column_argument(L, vm, 2));
	return 1;
}

int statement_get_name(lua_State *L)
{
	sqlite3_stmt *const vm = open_statement(L);
	lua_pushstring(L, sqlite3_column_name(vm, column_argument(L, vm, 2)));
	return 1;
}

// the declared type of a column (nil for an expression)
int statement_get_type(lua_State *L)
{
	sqlite3_stmt *const vm = open_statement(L);
	char const *const type = sqlite3_column_decltype(vm, column_argument(L, vm, 2));
	if (type)
		lua_pushstring(L, type);
	else
		lua_pushnil(L);
	return 1;
}

enum class part { values, names, types };

void push_column_part(lua_State *L, sqlite3_stmt *vm, int column, part what)
{
	switch (what)
	{
	case part::values:
		push_column(L, vm, column);
		break;
	case part::names:
		lua_pushstring(L, sqlite3_column_name(vm, column));
		break;
	case part::types:
		if (char const *const type = sqlite3_column_decltype(vm, column))
			lua_pushstring(L, type);
		else
			lua_pushnil(L);
		break;
	}
}

// a table of every column's value, name or type, from 1
template <part What>
int statement_get_table(lua_State *L)
{
	sqlite3_stmt *const vm = open_statement(L);
	int const count = sqlite3_column_count(vm);
	lua_createtable(L, count, 0);
	for (int column = 0; column < count; ++column)
	{
		push_column_part(L, vm, column, What);
		lua_rawseti(L, -2, column + 1);
	}
	return 1;
}

int statement_get_named_values(lua_State *L)
{
	sqlite3_stmt *const vm = open_statement(L);
	int const count = sqlite3_column_count(vm);
	lua_createtable(L, 0, count);
	for (int column = 0; column < count; ++column)
	{
		push_column(L, vm, column);
		lua_setfield(L, -2, sqlite3_column_name(vm, column));
	}
	return 1;
}

int statement_get_uvalues(lua_State *L)
{
	sqlite3_stmt *const vm = open_statement(L);
	int const count = sqlite3_column_count(vm);
	luaL_checkstack(L, count, "too many columns");
	for (int column = 0; column < count; ++column)
		push_column(L, vm, column);
	return count;
}

// ======================> row iteration

enum class row_form { array, named, unpacked };

// one step of a row loop over the statement in upvalue 1: the row in the
// loop's form, or nothing at the end; a statement the loop made itself
// (upvalue 2 true) is finalized at the end, one of the script's is reset
template <row_form Form>
int row_step(lua_State *L)
{
	statement_record &s = statement_at(L, lua_upvalueindex(1));
	if (!s.vm)
		return luaL_error(L, "attempt to use closed sqlite3 statement");
	sqlite3_stmt *const vm = s.vm;
	int const code = step_result(L, sqlite3_step(vm));
	if (code == SQLITE_ROW)
	{
		int const count = sqlite3_column_count(vm);
		switch (Form)
		{
		case row_form::array:
			lua_createtable(L, count, 0);
			for (int column = 0; column < count; ++column)
			{
				push_column(L, vm, column);
				lua_rawseti(L, -2, column + 1);
			}
			return 1;
		case row_form::named:
			lua_createtable(L, 0, count);
			for (int column = 0; column < count; ++column)
			{
				push_column(L, vm, column);
				lua_setfield(L, -2, sqlite3_column_name(vm, column));
			}
			return 1;
		case row_form::unpacked:
			luaL_checkstack(L, count, "too many columns");
			for (int column = 0; column < count; ++column)
				push_column(L, vm, column);
			return count;
		}
	}
	bool const own = lua_toboolean(L, lua_upvalueindex(2));
	if (code == SQLITE_DONE)
	{
		if (own)
			s.finalize();
		else
			sqlite3_reset(vm);
		return 0;
	}
	std::string const message = s.owner && s.owner->db ? sqlite3_errmsg(s.owner->db) : sqlite3_errstr(code);
	if (own)
		s.finalize();
	else
		sqlite3_reset(vm);
	return luaL_error(L, "%s", message.c_str());
}

// the iterator over the statement at the index
template <row_form Form>
int push_row_loop(lua_State *L, int statement, bool own)
{
	lua_pushvalue(L, statement);
	lua_pushboolean(L, own ? 1 : 0);
	lua_pushcclosure(L, &row_step<Form>, 2);
	return 1;
}

template <row_form Form>
int statement_rows(lua_State *L)
{
	open_statement(L);
	return push_row_loop<Form>(L, 1, false);
}

// ======================> databases

// SQLite's virtual machine steps between two looks at the exit's interrupt
constexpr int INTERRUPT_CHECK_STEPS = 1000;

// A statement runs inside SQLite, where the count hook that stops a script
// at an exit does not reach: one that would run for hours (a recursive
// query without end) is given up once the exit's grace has passed, with
// the result SQLITE_INTERRUPT, on which the module raises the interrupt
// (step_result).
int interrupt_for_exit(void *)
{
	if (!osd_exit_interrupting())
		return 0;
	osd_exit_cut_work();
	return 1;
}

int push_database(lua_State *L, sqlite3 *db, live_objects &live)
{
	sqlite3_progress_handler(db, INTERRUPT_CHECK_STEPS, &interrupt_for_exit, nullptr);
	void *const memory = lua_newuserdata(L, sizeof(database_box));
	database_box *const box = new (memory) database_box();
	luaL_setmetatable(L, DATABASE_META);
	box->record = std::make_shared<connection>();
	box->record->db = db;
	live.databases.insert(box);
	return 1;
}

int open_with(lua_State *L, char const *path, int flags)
{
	live_objects &live = live_objects_for_new(L);
	sqlite3 *db = nullptr;
	int const code = sqlite3_open_v2(path, &db, flags, nullptr);
	if (code != SQLITE_OK)
	{
		std::string const message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
		sqlite3_close(db);
		return push_failure(L, code, message.c_str());
	}
	return push_database(L, db, live);
}

int module_open(lua_State *L)
{
	char const *const path = luaL_checkstring(L, 1);
	int const flags = int(luaL_optinteger(L, 2, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
	return open_with(L, path, flags);
}

int module_open_memory(lua_State *L)
{
	return open_with(L, ":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

int module_complete(lua_State *L)
{
	lua_pushboolean(L, sqlite3_complete(luaL_checkstring(L, 1)));
	return 1;
}

int module_version(lua_State *L)
{
	lua_pushstring(L, sqlite3_libversion());
	return 1;
}

int database_gc(lua_State *L)
{
	database_box *const box = static_cast<database_box *>(luaL_checkudata(L, 1, DATABASE_META));
	if (live_objects *const live = live_objects_of(L))
		live->databases.erase(box);
	// statements still held keep the connection; the record closes it when
	// the last share goes.  The object stays a closed database: Lua keeps
	// it for a finalizer that runs later and reaches it
	box->record.reset();
	return 0;
}

int database_tostring(lua_State *L)
{
	database_box &box = database_at(L, 1);
	sqlite3 *const db = box.record ? box.record->db : nullptr;
	lua_pushfstring(L, db ? "sqlite database (%p)" : "sqlite database (closed)", static_cast<void *>(db));
	return 1;
}

int database_isopen(lua_State *L)
{
	database_box &box = database_at(L, 1);
	lua_pushboolean(L, box.record && box.record->db);
	return 1;
}

int database_close(lua_State *L)
{
	database_box &box = database_at(L, 1);
	lua_pushinteger(L, box.record ? box.record->close() : SQLITE_OK);
	return 1;
}

template <int (*Get)(sqlite3 *)>
int database_integer(lua_State *L)
{
	lua_pushinteger(L, Get(open_database(L)));
	return 1;
}

int database_errmsg(lua_State *L)
{
	lua_pushstring(L, sqlite3_errmsg(open_database(L)));
	return 1;
}

int database_last_insert_rowid(lua_State *L)
{
	lua_pushinteger(L, lua_Integer(sqlite3_last_insert_rowid(open_database(L))));
	return 1;
}

int database_busy_timeout(lua_State *L)
{
	sqlite3 *const db = open_database(L);
	lua_pushinteger(L, sqlite3_busy_timeout(db, int(luaL_checkinteger(L, 2))));
	return 1;
}

int database_interrupt(lua_State *L)
{
	sqlite3_interrupt(open_database(L));
	return 0;
}

// a statement for the first command of the text, or nil, the code and the
// message
int database_prepare(lua_State *L)
{
	sqlite3 *const db = open_database(L);
	std::size_t length = 0;
	char const *const sql = luaL_checklstring(L, 2, &length);
	statement_record &s = new_statement(L, database_at(L, 1).record);
	int const code = sqlite3_prepare_v2(db, sql, int(length), &s.vm, nullptr);
	if ((code != SQLITE_OK) || !s.vm)
	{
		s.finalize();
		lua_pop(L, 1);
		if (code != SQLITE_OK)
			return push_failure(L, code, sqlite3_errmsg(db));
		return push_failure(L, SQLITE_MISUSE, "no SQL statement in the text");
	}
	return 1;
}

// exec(sql [, callback, udata]): runs every command of the text; for each
// row the callback gets udata, the column count, the values as texts and the
// column names, and a non-zero number returned stops the run with ABORT
int database_exec(lua_State *L)
{
	sqlite3 *const db = open_database(L);
	std::size_t length = 0;
	char const *sql = luaL_checklstring(L, 2, &length);
	char const *const end = sql + length;
	bool const with_callback = !lua_isnoneornil(L, 3);
	if (with_callback)
		luaL_checktype(L, 3, LUA_TFUNCTION);
	std::shared_ptr<connection> const record = database_at(L, 1).record;
	lua_settop(L, 4);

	while (sql < end)
	{
		// the statement is held by a Lua value while callbacks run, so that
		// an error in one finalizes it when the value is collected
		statement_record &s = new_statement(L, record);
		int const holder = lua_gettop(L);
		char const *tail = nullptr;
		int code = sqlite3_prepare_v2(db, sql, int(end - sql), &s.vm, &tail);
		if (code != SQLITE_OK)
		{
			s.finalize();
			lua_pushinteger(L, code);
			return 1;
		}
		sql = tail ? tail : end;
		sqlite3_stmt *const vm = s.vm;
		if (!vm)
		{
			// white space or a comment
			lua_settop(L, holder - 1);
			continue;
		}

		while ((code = sqlite3_step(vm)) == SQLITE_ROW)
		{
			if (!with_callback)
				continue;
			int const count = sqlite3_column_count(vm);
			lua_pushvalue(L, 3);
			lua_pushvalue(L, 4);
			lua_pushinteger(L, count);
			lua_createtable(L, count, 0);
			lua_createtable(L, count, 0);
			for (int column = 0; column < count; ++column)
			{
				char const *const text = reinterpret_cast<char const *>(sqlite3_column_text(vm, column));
				if (text)
					lua_pushlstring(L, text, std::size_t(sqlite3_column_bytes(vm, column)));
				else
					lua_pushnil(L);
				lua_rawseti(L, -3, column + 1);
				lua_pushstring(L, sqlite3_column_name(vm, column));
				lua_rawseti(L, -2, column + 1);
			}
			lua_call(L, 4, 1);
			bool const stop = lua_isnumber(L, -1) && (lua_tonumber(L, -1) != 0);
			lua_pop(L, 1);
			if (!record->db)
				return luaL_error(L, "attempt to use closed sqlite database");
			if (stop)
			{
				statement_at(L, holder).finalize();
				lua_pushinteger(L, SQLITE_ABORT);
				return 1;
			}
		}
		statement_at(L, holder).finalize();
		lua_settop(L, holder - 1);
		step_result(L, code);
		if (code != SQLITE_DONE)
		{
			lua_pushinteger(L, code);
			return 1;
		}
	}
	lua_pushinteger(L, SQLITE_OK);
	return 1;
}

template <row_form Form>
int database_rows(lua_State *L)
{
	int const prepared = database_prepare(L);
	if (prepared != 1)
		return luaL_error(L, "%s", lua_tostring(L, -1));
	return push_row_loop<Form>(L, lua_gettop(L), true);
}

// ======================> the module table

struct constant { char const *name; int value; };

constant const CONSTANTS[] = {
	{ "OK", SQLITE_OK }, { "ERROR", SQLITE_ERROR }, { "INTERNAL", SQLITE_INTERNAL }, { "PERM", SQLITE_PERM },
	{ "ABORT", SQLITE_ABORT }, { "BUSY", SQLITE_BUSY }, { "LOCKED", SQLITE_LOCKED }, { "NOMEM", SQLITE_NOMEM },
	{ "READONLY", SQLITE_READONLY }, { "INTERRUPT", SQLITE_INTERRUPT }, { "IOERR", SQLITE_IOERR },
	{ "CORRUPT", SQLITE_CORRUPT }, { "NOTFOUND", SQLITE_NOTFOUND }, { "FULL", SQLITE_FULL },
	{ "CANTOPEN", SQLITE_CANTOPEN }, { "PROTOCOL", SQLITE_PROTOCOL }, { "EMPTY", SQLITE_EMPTY },
	{ "SCHEMA", SQLITE_SCHEMA }, { "TOOBIG", SQLITE_TOOBIG }, { "CONSTRAINT", SQLITE_CONSTRAINT },
	{ "MISMATCH", SQLITE_MISMATCH }, { "MISUSE", SQLITE_MISUSE }, { "NOLFS", SQLITE_NOLFS },
	{ "FORMAT", SQLITE_FORMAT }, { "RANGE", SQLITE_RANGE }, { "NOTADB", SQLITE_NOTADB },
	{ "ROW", SQLITE_ROW }, { "DONE", SQLITE_DONE },
	{ "OPEN_READONLY", SQLITE_OPEN_READONLY }, { "OPEN_READWRITE", SQLITE_OPEN_READWRITE },
	{ "OPEN_CREATE", SQLITE_OPEN_CREATE }, { "OPEN_URI", SQLITE_OPEN_URI }, { "OPEN_MEMORY", SQLITE_OPEN_MEMORY },
	{ "OPEN_NOMUTEX", SQLITE_OPEN_NOMUTEX }, { "OPEN_FULLMUTEX", SQLITE_OPEN_FULLMUTEX },
	{ "OPEN_SHAREDCACHE", SQLITE_OPEN_SHAREDCACHE }, { "OPEN_PRIVATECACHE", SQLITE_OPEN_PRIVATECACHE },
};

luaL_Reg const DATABASE_METHODS[] = {
	{ "close", &database_close }, { "isopen", &database_isopen }, { "exec", &database_exec },
	{ "prepare", &database_prepare }, { "rows", &database_rows<row_form::array> },
	{ "nrows", &database_rows<row_form::named> }, { "urows", &database_rows<row_form::unpacked> },
	{ "errcode", &database_integer<&sqlite3_errcode> }, { "error_code", &database_integer<&sqlite3_errcode> },
	{ "errmsg", &database_errmsg }, { "error_message", &database_errmsg },
	{ "changes", &database_integer<&sqlite3_changes> }, { "total_changes", &database_integer<&sqlite3_total_changes> },
	{ "last_insert_rowid", &database_last_insert_rowid }, { "busy_timeout", &database_busy_timeout },
	{ "interrupt", &database_interrupt },
	{ "__gc", &database_gc }, { "__tostring", &database_tostring },
	{ nullptr, nullptr } };

luaL_Reg const STATEMENT_METHODS[] = {
	{ "bind", &statement_bind }, { "bind_blob", &statement_bind_blob }, { "bind_values", &statement_bind_values },
	{ "bind_names", &statement_bind_names }, { "bind_parameter_count", &statement_bind_parameter_count },
	{ "bind_parameter_name", &statement_bind_parameter_name }, { "step", &statement_step },
	{ "reset", &statement_reset }, { "finalize", &statement_finalize }, { "isopen", &statement_isopen },
	{ "columns", &statement_columns }, { "get_value", &statement_get_value },
	{ "get_values", &statement_get_table<part::values> }, { "get_name", &statement_get_name },
	{ "get_names", &statement_get_table<part::names> }, { "get_type", &statement_get_type },
	{ "get_types", &statement_get_table<part::types> }, { "get_named_values", &statement_get_named_values },
	{ "get_uvalues", &statement_get_uvalues }, { "rows", &statement_rows<row_form::array> },
	{ "nrows", &statement_rows<row_form::named> }, { "urows", &statement_rows<row_form::unpacked> },
	{ "__gc", &statement_gc }, { "__tostring", &statement_tostring },
	{ nullptr, nullptr } };

luaL_Reg const MODULE_FUNCTIONS[] = {
	{ "open", &module_open }, { "open_memory", &module_open_memory }, { "complete", &module_complete },
	{ "version", &module_version },
	{ nullptr, nullptr } };

void make_metatable(lua_State *L, char const *name, luaL_Reg const *methods)
{
	if (luaL_newmetatable(L, name))
	{
		luaL_setfuncs(L, methods, 0);
		lua_pushvalue(L, -1);
		lua_setfield(L, -2, "__index");
		lua_pushboolean(L, 0);
		lua_setfield(L, -2, "__metatable");
	}
	lua_pop(L, 1);
}

} // anonymous namespace


extern "C" int luaopen_lsqlite3(lua_State *L)
{
	make_guard(L);
	make_metatable(L, DATABASE_META, DATABASE_METHODS);
	make_metatable(L, STATEMENT_META, STATEMENT_METHODS);
	luaL_newlib(L, MODULE_FUNCTIONS);
	for (constant const &c : CONSTANTS)
	{
		lua_pushinteger(L, c.value);
		lua_setfield(L, -2, c.name);
	}
	return 1;
}
