// The binding layer on its own Lua state: number conversion at the boundary,
// argument checks and the self check, exceptions turned into Lua errors,
// properties, bases with pointer adjustment, storage by value, reference,
// unique and shared, construction, overloads, references into an owner that
// ended, status words and held functions.

#include "luabind.h"

#include "front_end/lua/lua_results.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct padding
{
	virtual ~padding() = default;
	char bytes[24] = { };
};

struct counted_base
{
	virtual ~counted_base() = default;
	int base_value = 7;
	int base_get() const { return base_value; }
};

// the base sits after other data, so its address differs from the object's
struct widget : padding, counted_base
{
	static inline int alive = 0;
	widget() { ++alive; }
	widget(widget const &that) : padding(that), counted_base(that), value(that.value) { ++alive; }
	~widget() override { --alive; }

	std::int64_t twice(std::int64_t v) { return v * 2; }
	std::uint8_t low(std::uint8_t v) { return v; }
	std::int16_t narrow(std::int16_t v) { return v; }
	std::uint64_t big() const { return 0x8000000000000000ULL; }
	std::uint64_t below_big() const { return 0x7fffffffffffffffULL; }
	double half(double v) { return v / 2; }
	std::string greet(std::string const &name) { return "hi " + name; }
	bool flip(bool b) { return !b; }
	void fail() { throw std::runtime_error("broken"); }
	void fail_other() { throw 42; }
	int pick_number(std::int64_t) { return 1; }
	int pick_text(std::string const &) { return 2; }
	int pick_two(std::int64_t, std::int64_t) { return 3; }
	int pick_widget(widget &) { return 4; }

	int value = 3;
};

int make_widget(lua_State *L)
{
	lua_bind::push_value(L, widget());
	return 1;
}

class binding_fixture : public ::testing::Test
{
protected:
	binding_fixture()
	{
		L = luaL_newstate();
		luaL_openlibs(L);
		using namespace lua_bind;
		lua_newtable(L);
		{
			usertype(L, type_of<counted_base>(), "counted_base")
					.method("base_get", &method<&counted_base::base_get>)
					.store_in(-1);
		}
		{
			usertype(L, type_of<widget>(), "widget")
					.base<counted_base, widget>()
					.method("twice", &method<&widget::twice>)
					.method("low", &method<&widget::low>)
					.method("narrow", &method<&widget::narrow>)
					.method("big", &method<&widget::big>)
					.method("below_big", &method<&widget::below_big>)
					.method("half", &method<&widget::half>)
					.method("greet", &method<&widget::greet>)
					.method("flip", &method<&widget::flip>)
					.method("fail", &method<&widget::fail>)
					.method("fail_other", &method<&widget::fail_other>)
					.method("base_get", &method<&counted_base::base_get>)
					.method("pick", &overloaded<&widget::pick_number, &widget::pick_text, &widget::pick_two, &widget::pick_widget>)
					.property("value", &getter<&widget::value>, &setter<&widget::value>)
					.property("base", &getter<&counted_base::base_value>)
					.write_only("sink", &setter<&widget::value>)
					.constructor(&make_widget)
					.store_in(-1);
		}
		lua_setglobal(L, "types");
		widget::alive = 0;
	}
	~binding_fixture() override
	{
		lua_close(L);
	}

	// runs a chunk with the widget w as a global; its results joined by
	// tabs, or "error: " and the message
	std::string eval(std::string const &code)
	{
		int const base = lua_gettop(L);
		int status = luaL_loadstring(L, code.c_str());
		if (status == LUA_OK)
			status = lua_bind::protected_call(L, 0, LUA_MULTRET);
		return lua_test::results_text(L, base, status);
	}

	void set_global_widget(widget &w, lua_bind::life_share life = {})
	{
		lua_bind::push_reference(L, &w, std::move(life));
		lua_setglobal(L, "w");
	}

	lua_State *L;
};

} // anonymous namespace


TEST(LuaBindNumbers, FloatsWhereIntegersAreExpected)
{
	struct row { double in; std::int64_t out; };
	row const rows[] = {
		{ 2.5, 3 }, { -2.5, -3 }, { 1.4, 1 }, { -1.6, -2 }, { 0.5, 1 }, { -0.0, 0 },
		{ std::nan(""), 0 }, { INFINITY, 0 }, { -INFINITY, 0 },
		{ 9223372036854775808.0, 0 }, { -9223372036854775808.0, INT64_MIN }, { -9223372036854777856.0, 0 },
		{ 9223372036854774784.0, 9223372036854774784LL },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.out, lua_bind::integer_from_float(r.in)) << r.in;
}

TEST(LuaBindNumbers, StatusWords)
{
	struct row { int status; char const *word; };
	row const rows[] = {
		{ LUA_OK, "ok" }, { LUA_YIELD, "yielded" }, { LUA_ERRRUN, "runtime" }, { LUA_ERRSYNTAX, "syntax" },
		{ LUA_ERRMEM, "memory" }, { LUA_ERRGCMM, "gc" }, { LUA_ERRERR, "handler" }, { LUA_ERRFILE, "file" },
	};
	for (row const &r : rows)
		EXPECT_STREQ(r.word, lua_bind::status_name(r.status));
}

TEST_F(binding_fixture, ArgumentsAndResultsCrossTheBoundaryByTheNumberRules)
{
	widget w;
	set_global_widget(w);
	struct row { char const *code; char const *result; };
	row const rows[] = {
		{ "return w:twice(21), w:twice(2.5), w:twice(-2.5), w:twice(0/0), w:twice(math.huge)", "42\t6\t-6\t0\t0" },
		{ "return w:twice(2^63), w:twice(math.mininteger // 2)", "0\t-9223372036854775808" },
		// cut to the parameter's width
		{ "return w:low(0x1ff), w:low(-1), w:narrow(0x18000), w:narrow(-32769)", "255\t255\t-32768\t32767" },
		// unsigned 64-bit results of 2^63 or more come as floats
		{ "return math.type(w:big()), w:big() == 2^63, math.type(w:below_big())", "float\ttrue\tinteger" },
		{ "return w:half(3), w:half(1), w:greet('you'), w:flip(nil), w:flip(0)", "1.5\t0.5\thi you\ttrue\tfalse" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.result, eval(r.code)) << r.code;
}

TEST_F(binding_fixture, WrongArgumentsAndSelvesRaiseLuaErrors)
{
	widget w;
	set_global_widget(w);
	struct row { char const *code; char const *part; };
	row const rows[] = {
		{ "w:twice('3')", "number expected, got string" },
		{ "w:twice()", "number expected, got no value" },
		{ "w:twice({})", "number expected, got table" },
		{ "w:half(true)", "number expected, got boolean" },
		{ "w:greet(1)", "string expected, got number" },
		{ "w.twice(nil, 1)", "widget expected, got nil" },
		{ "w.twice(io.stdout, 1)", "widget expected, got userdata" },
		{ "w.twice(coroutine.create(print), 1)", "widget expected, got thread" },
		{ "w.twice(types.widget, 1)", "widget expected, got table" },
		{ "w:pick({})", "no overload takes these 1 argument(s)" },
		{ "w:pick(1, 2, 3)", "no overload takes these 3 argument(s)" },
		{ "w:fail()", "broken" },
		{ "w:fail_other()", "caught (...) exception" },
	};
	for (row const &r : rows)
	{
		std::string const result = eval(r.code);
		EXPECT_TRUE(result.starts_with("error: ")) << r.code << ": " << result;
		EXPECT_NE(std::string::npos, result.find(r.part)) << r.code << ": " << result;
	}
	// a failing call changes nothing and the state goes on
	EXPECT_EQ("42", eval("return w:twice(21)"));
	EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(binding_fixture, PropertiesMethodsBasesAndOverloads)
{
	widget w;
	set_global_widget(w);
	struct row { char const *code; char const *result; };
	row const rows[] = {
		{ "w.value = 5 return w.value", "5" },
		{ "w.value = 6.5 return w.value", "7" },
		{ "w.sink = 9 return w.value", "9" },
		// the base's members reach the base part of the object
		{ "return w.base, w:base_get(), types.counted_base.base_get(w)", "7\t7\t7" },
		{ "return w:pick(1), w:pick('a'), w:pick(1, 2), w:pick(w)", "1\t2\t3\t4" },
		{ "return w.nothing, type(w.twice), type(types.widget.twice)", "nil\tfunction\tfunction" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.result, eval(r.code)) << r.code;
	EXPECT_EQ(9, w.value);

	struct error_row { char const *code; char const *message; };
	error_row const errors[] = {
		{ "w.base = 1", "property 'base' of widget is read-only" },
		{ "w.twice = 1", "widget has no property 'twice' to assign" },
		{ "w.nothing = 1", "widget has no property 'nothing' to assign" },
		{ "return w.sink", "property is write-only" },
		{ "w.value = 'x'", "number expected, got string" },
		{ "debug.setmetatable(w, nil) return w.value", "attempt to index" },
	};
	for (error_row const &e : errors)
	{
		std::string const result = eval(e.code);
		EXPECT_NE(std::string::npos, result.find(e.message)) << e.code << ": " << result;
	}
	EXPECT_EQ(7, w.base_value);
}

TEST_F(binding_fixture, StorageKindsReleaseTheirObjects)
{
	// by value and by construction: the userdata owns a copy
	EXPECT_EQ("3\t3\tfalse", eval("a, b = types.widget(), types.widget.new() return a.value, b.value, getmetatable(a)"));
	EXPECT_EQ(2, widget::alive);
	eval("a, b = nil collectgarbage()");
	EXPECT_EQ(0, widget::alive);

	lua_bind::push_unique(L, std::make_unique<widget>());
	lua_setglobal(L, "u");
	EXPECT_EQ(1, widget::alive);
	EXPECT_EQ("14", eval("return u:twice(7)"));
	eval("u = nil collectgarbage()");
	EXPECT_EQ(0, widget::alive);

	auto shared = std::make_shared<widget>();
	lua_bind::push_shared(L, shared);
	lua_setglobal(L, "s");
	EXPECT_EQ(2, shared.use_count());
	eval("s.value = 11 s = nil collectgarbage()");
	EXPECT_EQ(1, shared.use_count());
	EXPECT_EQ(11, shared->value);

	// by reference: every push is a new userdata over the same object
	widget w;
	lua_bind::push_reference(L, &w);
	lua_setglobal(L, "r1");
	lua_bind::push_reference(L, &w);
	lua_setglobal(L, "r2");
	EXPECT_EQ("false\t4", eval("r1.value = 4 return rawequal(r1, r2), r2.value"));
	lua_bind::push_reference<widget>(L, nullptr);
	EXPECT_TRUE(lua_isnil(L, -1));
	lua_pop(L, 1);
}

TEST_F(binding_fixture, ReferencesIntoAnEndedOwnerRaise)
{
	widget w;
	lua_bind::owner_life owners;
	owners.current = 1;
	set_global_widget(w, lua_bind::life_share(owners));
	EXPECT_EQ("2", eval("return w:twice(1)"));
	// the owner ends; the next one does not bring the reference back
	for (std::uint64_t const next : { std::uint64_t(0), std::uint64_t(2) })
	{
		owners.current = next;
		for (char const *code : { "return w:twice(1)", "return w.value", "w.value = 1", "return w:base_get()" })
		{
			std::string const result = eval(code);
			EXPECT_TRUE(result.starts_with("error: ")) << code;
			EXPECT_TRUE(result.ends_with("object belongs to a machine that has ended")) << code << ": " << result;
		}
	}
	EXPECT_EQ(3, w.value);
}

TEST_F(binding_fixture, HeldFunctionsAreCalledProtected)
{
	ASSERT_EQ(LUA_OK, luaL_loadstring(L, "return function(a) if a then error('no') end return 5 end"));
	ASSERT_EQ(LUA_OK, lua_pcall(L, 0, 1, 0));
	lua_bind::protected_function held(L, -1);
	lua_pop(L, 1);
	ASSERT_TRUE(bool(held));

	held.push();
	EXPECT_EQ(LUA_OK, held.call(0, 1));
	EXPECT_EQ(5, lua_tointeger(L, -1));
	lua_pop(L, 1);

	held.push();
	lua_pushboolean(L, 1);
	int const status = held.call(1, 1);
	EXPECT_STREQ("runtime", lua_bind::status_name(status));
	EXPECT_TRUE(lua_bind::error_text(L, -1).ends_with(":1: no")) << lua_bind::error_text(L, -1);
	lua_pop(L, 1);

	lua_pushinteger(L, 1);
	EXPECT_FALSE(bool(lua_bind::protected_function(L, -1)));
	lua_pop(L, 1);
}

namespace {

struct stamp
{
	std::int64_t when = 5;
};

int make_stamp(lua_State *L)
{
	lua_bind::push_value(L, stamp());
	return 1;
}

// a new reference to the widget in upvalue 1, of the owner in upvalue 2
int widget_reference(lua_State *L)
{
	auto *const w = static_cast<widget *>(lua_touserdata(L, lua_upvalueindex(1)));
	auto const &owners = *static_cast<lua_bind::owner_life const *>(lua_touserdata(L, lua_upvalueindex(2)));
	lua_bind::push_reference(L, w, lua_bind::life_share(owners));
	return 1;
}

} // anonymous namespace

TEST_F(binding_fixture, ObjectsWithNothingToDestroyAreCollectedInTheCollectorsOwnTime)
{
	// references and values that need no destruction carry no finalizer
	// once the types are sealed: Lua keeps a finalized object through one
	// more collection, counted as live, so a script making them at a high
	// rate grew the heap without end although a full collection freed it
	{
		lua_bind::usertype(L, lua_bind::type_of<stamp>(), "stamp")
				.property("when", &lua_bind::getter<&stamp::when>)
				.store_in_registry();
	}
	lua_register(L, "make_stamp", &make_stamp);
	widget w;
	lua_bind::owner_life owners;
	owners.current = 1;
	lua_pushlightuserdata(L, &w);
	lua_pushlightuserdata(L, &owners);
	lua_pushcclosure(L, &widget_reference, 2);
	lua_setglobal(L, "widget_reference");
	lua_bind::seal_types(L);
	EXPECT_EQ("5\t3\t7", eval("return make_stamp().when, widget_reference().value, widget_reference():base_get()"));
	// the most the heap grew while 300,000 of each were made and dropped
	// (each pair is about 200 bytes: 60 MB had they waited)
	std::string const peak = eval(
			"collectgarbage() local at, peak = collectgarbage('count'), 0 "
			"for i = 1, 300000 do local s, r = make_stamp(), widget_reference() "
			"  if i % 1000 == 0 then peak = math.max(peak, collectgarbage('count') - at) end end "
			"return peak");
	EXPECT_LT(std::stod(peak), 4096.0) << peak << " KB";
	// they still end with their owner
	owners.current = 0;
	EXPECT_TRUE(eval("return widget_reference().value").ends_with("object belongs to a machine that has ended"));
	// a value with something to destroy still has it destroyed
	int const before = widget::alive;
	EXPECT_EQ("", eval("for i = 1, 100 do types.widget() end collectgarbage() collectgarbage()"));
	EXPECT_EQ(before, widget::alive);
}
