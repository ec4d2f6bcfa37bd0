// The "lsqlite3" module in a Lua state of its own: values of every kind in
// and out (integers, floats, texts and blobs with zero bytes, NULL), binding
// by position and by name, row loops, exec with its callback and ABORT, the
// codes and messages of failures, and closed databases, finalized
// statements and a database collected before its statements; what the
// finalizers that run as the state closes open is closed with it.

#include "luamodules.h"

#include "front_end/lua/lua_results.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

class sqlite_module : public ::testing::Test
{
protected:
	sqlite_module()
	{
		L = luaL_newstate();
		luaL_openlibs(L);
		luaL_requiref(L, "sqlite3", &luaopen_lsqlite3, 1);
		lua_pop(L, 1);
		eval("function err(f, ...) local ok, e = pcall(f, ...) if ok then return 'no error' end return (tostring(e):gsub('^[^:]*:%d+: ', '')) end\n"
				"db = sqlite3.open_memory()\n"
				"db:exec(\"create table t(i integer, r real, s text, b blob); insert into t values(1, 2.5, 'a', x'0001'); insert into t values(2, null, cast(x'620063' as text), null)\")");
	}
	~sqlite_module() override { lua_close(L); }

	std::string eval(std::string const &code)
	{
		int const base = lua_gettop(L);
		int status = luaL_loadbuffer(L, code.data(), code.size(), "chunk");
		if (status == LUA_OK)
			status = lua_pcall(L, 0, LUA_MULTRET, 0);
		return lua_test::results_text(L, base, status);
	}

	struct row { char const *code; char const *result; };
	void check(std::initializer_list<row> rows)
	{
		for (row const &r : rows)
			EXPECT_EQ(r.result, eval(r.code)) << r.code;
	}

	lua_State *L;
};

} // anonymous namespace


TEST_F(sqlite_module, ModuleFunctionsAndConstants)
{
	check({
		{ "return sqlite3.OK, sqlite3.ERROR, sqlite3.ABORT, sqlite3.CANTOPEN, sqlite3.MISUSE, sqlite3.ROW, sqlite3.DONE", "0\t1\t4\t14\t21\t100\t101" },
		{ "return sqlite3.OPEN_READONLY, sqlite3.OPEN_READWRITE, sqlite3.OPEN_CREATE", "1\t2\t4" },
		{ "return sqlite3.complete('select 1;'), sqlite3.complete('select 1'), sqlite3.version():match('^3%.') ~= nil", "true\tfalse\ttrue" },
		{ "return type(db), tostring(db):match('^sqlite database') ~= nil, db:isopen()", "userdata\ttrue\ttrue" },
	});
}

TEST_F(sqlite_module, ColumnValuesKeepTheirKinds)
{
	check({
		{ "local s = db:prepare('select i, r, s, b from t order by i') s:step() return s:columns(), s:get_value(0), math.type(s:get_value(0)), s:get_value(1), s:get_value(2), #s:get_value(3), s:get_value(3):byte(2)",
				"4\t1\tinteger\t2.5\ta\t2\t1" },
		{ "local s = db:prepare('select i, r, s, b from t order by i') s:step() s:step() local v = s:get_values() return v[1], v[2], #v[3], v[3] == 'b\\0c', v[4]", "2\tnil\t3\ttrue\tnil" },
		{ "local s = db:prepare('select i as first, s from t order by i') s:step() local n = s:get_named_values() return n.first, n.s, s:get_name(0), table.concat(s:get_names(), ','), s:get_uvalues()",
				"1\ta\tfirst\tfirst,s\t1\ta" },
		// the declared type, as SQLite reports it
		{ "local s = db:prepare('select i, 1 + 1 from t') return s:get_type(0):lower(), s:get_type(1), s:get_types()[1]:lower()", "integer\tnil\tinteger" },
		{ "local s = db:prepare('select i from t') s:step() return err(s.get_value, s, 1), err(s.get_value, s, -1)", "bad argument #2 to '?' (index out of range)\tbad argument #2 to '?' (index out of range)" },
	});
}

TEST_F(sqlite_module, BindingByPositionAndName)
{
	check({
		{ "local s = db:prepare('select ?1, ?2, ?3, ?4, ?5') s:bind_values(7, 0.5, 'x\\0y', true, nil) s:step() local v = s:get_values() return v[1], math.type(v[1]), v[2], #v[3], v[4], v[5]",
				"7\tinteger\t0.5\t3\t1\tnil" },
		{ "local s = db:prepare('select ?') return s:bind_blob(1, '\\0\\1'), s:step(), #s:get_value(0), s:bind(1, 3), s:reset(), s:bind(1, 4), s:step(), s:get_value(0)", "0\t100\t2\t21\t0\t0\t100\t4" },
		{ "local s = db:prepare('select :a, $b, @c, ?') return s:bind_parameter_count(), s:bind_parameter_name(1), s:bind_parameter_name(4), s:bind_names({ a = 1, b = 'two', c = 3.5, [4] = 'four' }), s:step(), table.concat(s:get_values(), ',')",
				"4\t:a\tnil\t0\t100\t1,two,3.5,four" },
		{ "local s = db:prepare('select ?, ?') return err(s.bind_values, s, 1), err(s.bind, s, 3, 1), err(s.bind, s, 1, {}), err(s.bind_parameter_name, s, 0)",
				"incorrect number of parameters to bind (1 given, 2 to bind)\tbad argument #2 to '?' (index out of range)\tbad argument #3 to '?' (incompatible type (table) to bind)\tbad argument #2 to '?' (index out of range)" },
	});
}

TEST_F(sqlite_module, RowLoops)
{
	check({
		{ "local t = {} for r in db:rows('select i, s from t order by i') do t[#t + 1] = r[1] .. '=' .. #r[2] end return table.concat(t, ' ')", "1=1 2=3" },
		{ "local t = {} for r in db:nrows('select i, s as name from t order by i') do t[#t + 1] = r.i .. r.name:sub(1, 1) end return table.concat(t, ' ')", "1a 2b" },
		{ "local t = {} for i, s in db:urows('select i, s from t order by i desc') do t[#t + 1] = i end return table.concat(t, ' ')", "2 1" },
		// a statement's own loops run from where it stands and reset at the end
		{ "local s = db:prepare('select i from t order by i') local t = {} for i in s:urows() do t[#t + 1] = i end for r in s:rows() do t[#t + 1] = r[1] end return table.concat(t, ' '), s:isopen()", "1 2 1 2\ttrue" },
		{ "return err(db.rows, db, 'select * from nowhere')", "no such table: nowhere" },
	});
}

TEST_F(sqlite_module, ExecCallbackAndAbort)
{
	check({
		{ "local seen = {} local code = db:exec('select i, s from t order by i', function(u, n, values, names) seen[#seen + 1] = u .. n .. names[1] .. names[2] .. values[1] .. #values[2] return 0 end, 'u') return code, table.concat(seen, ' ')",
				"0\tu2is11 u2is23" },
		{ "local calls = 0 local code = db:exec('select i from t', function() calls = calls + 1 return 1 end) return code, calls", "4\t1" },
		{ "local code = db:exec('select x from nowhere') return code, db:errcode(), db:errmsg()", "1\t1\tno such table: nowhere" },
		// an error in the callback reaches the script; the database goes on
		{ "return err(db.exec, db, 'select i from t', function() error('inside') end), db:exec('select 1')", "inside\t0" },
		{ "return db:exec('  -- nothing\\n'), db:exec('insert into t values(3, 0, 0, 0); insert into t values(4, 0, 0, 0)'), db:changes(), db:last_insert_rowid(), db:total_changes() >= 2", "0\t0\t1\t4\ttrue" },
		{ "return db:exec('create table u(x unique); insert into u values(1); insert into u values(1)'), db:errcode()", "19\t19" },
		{ "return db:busy_timeout(10), db:interrupt()", "0" },
	});
}

TEST_F(sqlite_module, FailuresAndClosedObjects)
{
	check({
		{ "return db:prepare('selec 1')", "nil\t1\tnear \"selec\": syntax error" },
		{ "return db:prepare('')", "nil\t21\tno SQL statement in the text" },
		{ "local s = db:prepare('select 1') return s:finalize(), s:isopen(), err(s.step, s), s:finalize(), tostring(s)", "0\tfalse\tattempt to use closed sqlite3 statement\t0\tsqlite statement (closed)" },
		// closing finalizes the statements; both then refuse work
		{ "local d = sqlite3.open_memory() local s = d:prepare('select 1') return d:close(), d:isopen(), s:isopen(), err(d.exec, d, 'select 1'), err(s.step, s), d:close()",
				"0\tfalse\tfalse\tattempt to use closed sqlite database\tattempt to use closed sqlite3 statement\t0" },
		// a database collected before its statement leaves it working
		{ "local s = sqlite3.open_memory():prepare('select 42') collectgarbage() collectgarbage() return s:step(), s:get_value(0)", "100\t42" },
		{ "return err(db.exec, db, 5, {}):match('%(.*%)'), err(db.prepare, db):match('%(.*%)'), err(sqlite3.open):match('%(.*%)'), err(db.close, 'x'):match('%(.*%)')",
				"(function expected, got table)\t(string expected, got no value)\t(string expected, got no value)\t(sqlite3 database expected, got string)" },
	});
}

// Lua runs no finalizer of what a finalizer makes while the state closes:
// the statements such SQL makes, and their connection, are closed with the
// state all the same, and what it wrote is in the file.  SQLite's own
// count of the memory it holds comes back to what it was.
TEST(sqlite_module_close, WorkOfFinalizersAsTheStateClosesIsClosedWithIt)
{
	std::filesystem::path const path = std::filesystem::temp_directory_path()
			/ ("vorn_sqlite_close_" + std::to_string(::getpid()) + ".db");
	std::filesystem::remove(path);
	{
		// SQLite's first connection allocates what it keeps for the process
		sqlite3 *warm = nullptr;
		ASSERT_EQ(SQLITE_OK, sqlite3_open(":memory:", &warm));
		sqlite3_close(warm);
	}
	sqlite3_int64 const before = sqlite3_memory_used();

	lua_State *const L = luaL_newstate();
	luaL_openlibs(L);
	luaL_requiref(L, "sqlite3", &luaopen_lsqlite3, 1);
	lua_pop(L, 1);
	lua_pushstring(L, path.string().c_str());
	lua_setglobal(L, "path");
	std::string const code =
			"db = sqlite3.open(path)\n"
			"db:exec('create table t(x)')\n"
			"kept = db:prepare('select count(*) from t')\n"
			"setmetatable({}, { __gc = function()\n"
			"  db:exec('INSERT INTO t VALUES(1)')\n"
			"  held = db:prepare('select x from t')\n"
			"  held:step()\n"
			"  for row in db:rows('select x from t') do end\n"
			"  local other = sqlite3.open(path)\n"
			"  other:prepare('select 1'):step()\n"
			"end })\n";
	ASSERT_EQ(LUA_OK, luaL_loadbuffer(L, code.data(), code.size(), "close"));
	ASSERT_EQ(LUA_OK, lua_pcall(L, 0, 0, 0)) << lua_tostring(L, -1);
	lua_close(L);

	EXPECT_EQ(before, sqlite3_memory_used());
	sqlite3 *db = nullptr;
	ASSERT_EQ(SQLITE_OK, sqlite3_open(path.string().c_str(), &db));
	sqlite3_stmt *count = nullptr;
	ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "select count(*) from t", -1, &count, nullptr));
	ASSERT_EQ(SQLITE_ROW, sqlite3_step(count));
	EXPECT_EQ(1, sqlite3_column_int(count, 0));
	sqlite3_finalize(count);
	sqlite3_close(db);
	std::filesystem::remove(path);
}
