// The binding layer between C++ objects and the Lua state.

#include "luabind.h"

#include <cstring>
#include <string>
#include <new>

namespace lua_bind {

// Carries C++ objects into Lua as tagged userdata and finds them again when Lua passes them back.
// A usertype builder collects members in tables on the Lua stack, and its destructor joins them
// into an instance metatable kept in the registry. new_box gives that metatable to each userdata;
// box_at later recognises the box by its magic, and adjust walks the base links to the wanted
// type. The registry is the shared state, with addresses as keys for the metatables. seal_types
// copies finished metatables, so it must follow the builders and later metatable changes. Smaller
// helpers convert numbers, format errors and hold Lua functions.
char const *status_name(int status)
{
	switch (status)
	{
	case LUA_OK: return "ok";
	case LUA_YIELD: return "yielded";
	case LUA_ERRRUN: return "runtime";
	case LUA_ERRSYNTAX: return "syntax";
	case LUA_ERRMEM: return "memory";
	case LUA_ERRGCMM: return "gc";
	case LUA_ERRERR: return "handler";
	case LUA_ERRFILE: return "file";
	default: return "unknown";
	}
}

void new_weak_keyed_registry_table(lua_State *L, void const *key)
{
	lua_newtable(L);
	lua_createtable(L, 0, 1);
	lua_pushliteral(L, "k");
	lua_setfield(L, -2, "__mode");
	lua_setmetatable(L, -2);
	lua_rawsetp(L, LUA_REGISTRYINDEX, key);
}

std::string text_chunk_name(std::string_view text)
{
	constexpr std::size_t LIMIT = 508;
	// A text of 508 characters is kept whole, while one of 509 becomes its first 508 plus the
	// three dots, 511 in all.
	if (text.size() <= LIMIT)
		return std::string(text);
	std::string name(text.substr(0, LIMIT));
	name += "...";
	return name;
}

std::int64_t integer_from_float(double value)
{
	if (!std::isfinite(value))
		return 0;
	// 2.5 gives 3 and -2.5 gives -3. The upper bound below excludes 2^63 itself, because the
	// largest 64-bit integer has no exact double and the cast of 2^63 would overflow.
	double const rounded = std::round(value);
	// the signed 64-bit range is [-2^63, 2^63)
	if ((rounded < -9223372036854775808.0) || (rounded >= 9223372036854775808.0))
		return 0;
	return std::int64_t(rounded);
}

std::int64_t lenient_integer(lua_State *L, int index)
{
	// Integers are taken first, since a detour through a double would lose low bits beyond 2^53.
	if (lua_isinteger(L, index))
		return lua_tointeger(L, index);
	// lua_type does not count numeric strings as numbers, as lua_isnumber would, so "12" gives 0
	// here.
	if (lua_type(L, index) == LUA_TNUMBER)
		return integer_from_float(lua_tonumber(L, index));
	return 0;
}

std::int64_t next_position(lua_State *L, int index)
{
	lua_Integer const previous = luaL_checkinteger(L, index);
	// The largest integer is tested before the addition, which would overflow. Position 0 gives 1
	// and 4 gives 5, while -1 gives 0.
	return ((previous < 0) || (previous == LUA_MAXINTEGER)) ? 0 : std::int64_t(previous) + 1;
}

std::string error_text(lua_State *L, int index)
{
	int const type = lua_type(L, index);
	if ((type != LUA_TSTRING) && (type != LUA_TNUMBER))
		return std::string();
	// a copy, so that a number on the stack is not turned into a string
	lua_pushvalue(L, index);
	std::size_t length = 0;
	char const *const text = lua_tolstring(L, -1, &length);
	// Copied by length, so embedded zeros survive, and before the pop, since Lua guarantees the
	// characters only while the value is on the stack.
	std::string result(text, length);
	lua_pop(L, 1);
	return result;
}

std::string more_errors_text(lua_State *L, int index, std::uint64_t more)
{
	std::string result;
	if (lua_type(L, index) == LUA_TFUNCTION)
	{
		lua_Debug ar;
		// The ">" option makes lua_getinfo pop the function it describes, so it gets a copy and
		// the caller's stack keeps its height.
		lua_pushvalue(L, index);
		lua_getinfo(L, ">S", &ar);
		if (std::strcmp(ar.what, "C") != 0)
			result = std::string("function <") + ar.short_src + ":" + std::to_string(ar.linedefined) + ">: ";
	}
	result += std::to_string(more) + ((more == 1) ? " more error after the first" : " more errors after the first");
	return result;
}

int protected_call(lua_State *L, int nargs, int nresults)
{
	return lua_pcall(L, nargs, nresults, 0);
}

namespace {

// the key of an instance metatable in the registry: the type record itself
void *metatable_key(type_record const &type)
{
	return const_cast<type_record *>(&type);
}

// the key of the same metatable without the finalizer: the byte after the
// record's first, which no other key takes
void *plain_metatable_key(type_record const &type)
{
	return reinterpret_cast<char *>(const_cast<type_record *>(&type)) + 1;
}

// the registry key of the list of the types made, for seal_types
char const TYPES_KEY = 0;

object_box *box_at(lua_State *L, int index)
{
	// lua_touserdata would accept light userdata too; this test leaves only full userdata, whose
	// memory can be measured and read.
	if (lua_type(L, index) != LUA_TUSERDATA)
		return nullptr;
	// userdata of other libraries may be smaller than a box; the size is
	// checked before the magic is read
	if (lua_rawlen(L, index) < sizeof(object_box))
		return nullptr;
	object_box *const box = static_cast<object_box *>(lua_touserdata(L, index));
	if (box->magic != object_box::MAGIC)
		return nullptr;
	return box;
}

void *adjust(void *object, type_record const &from, type_record const &wanted)
{
	if (&from == &wanted)
		return object;
	for (type_record::base_link const &link : from.bases)
	{
		// Each link shifts the pointer by one inheritance step, so the shifts add up along the
		// path. The search is depth first, and the first path that reaches the wanted type wins.
		void *const found = adjust(link.cast(object), *link.base, wanted);
		if (found)
			return found;
	}
	return nullptr;
}

int collect_box(lua_State *L)
{
	object_box *const box = box_at(L, 1);
	if (box)
	{
		// References and values with trivial destructors have no destroy function.
		if (box->destroy)
			box->destroy(*box);
		// With the magic gone, box_at refuses the box, so a further finalizer call or a late use
		// cannot reach the destroyed object.
		box->magic = 0;
	}
	return 0;
}

int box_name(lua_State *L)
{
	object_box *const box = box_at(L, 1);
	lua_pushfstring(L, "%s: %p", box ? box->type->name : "?", box ? box->object : nullptr);
	return 1;
}

// __index of instances: upvalue 1 holds the getters, upvalue 2 the methods
int index_member(lua_State *L)
{
	lua_pushvalue(L, 2);
	if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL)
	{
		lua_pushvalue(L, 1);
		lua_call(L, 1, 1);
		return 1;
	}
	lua_pop(L, 1);
	lua_pushvalue(L, 2);
	// An unknown name leaves nil as the result, so reading a missing member does not raise, unlike
	// assigning one.
	lua_rawget(L, lua_upvalueindex(2));
	return 1;
}

// __newindex of instances: upvalue 1 holds the setters, upvalue 2 the getters
int assign_member(lua_State *L)
{
	lua_pushvalue(L, 2);
	if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL)
	{
		// The setter gets object, key and value, the layout of __newindex, because setters read
		// the value at index 3.
		lua_pushvalue(L, 1);
		lua_pushvalue(L, 2);
		lua_pushvalue(L, 3);
		lua_call(L, 3, 0);
		return 0;
	}
	lua_pop(L, 1);
	object_box *const box = box_at(L, 1);
	char const *const type = box ? box->type->name : "?";
	if (lua_type(L, 2) != LUA_TSTRING)
		return luaL_error(L, "%s has no member of that kind to assign", type);
	lua_pushvalue(L, 2);
	// The key has no setter by now, so finding a getter tells a read-only property from a name
	// that does not exist.
	if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL)
		return luaL_error(L, "property '%s' of %s is read-only", lua_tostring(L, 2), type);
	return luaL_error(L, "%s has no property '%s' to assign", type, lua_tostring(L, 2));
}

int write_only_read(lua_State *L)
{
	return luaL_error(L, "property is write-only");
}

// __call of a usertype table: the constructor without the table itself
int call_constructor(lua_State *L)
{
	// Called as T(a, b), the stack goes from T, a, b to constructor, a, b, so two arguments are
	// passed. After the call only the results remain, and the height is their count.
	lua_remove(L, 1);
	lua_pushvalue(L, lua_upvalueindex(1));
	lua_insert(L, 1);
	lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
	return lua_gettop(L);
}

} // anonymous namespace

void *object_pointer(lua_State *L, int index, type_record const &wanted)
{
	object_box *const box = box_at(L, index);
	if (!box || !box->object)
		return nullptr;
	// The owner's life is not looked at here. An overload can therefore still match an object of
	// an ended machine, and the chosen method then raises through checked_object.
	return adjust(box->object, *box->type, wanted);
}

void *checked_object(lua_State *L, int index, type_record const &wanted, int argument)
{
	object_box *const box = box_at(L, index);
	void *const object = box ? adjust(box->object, *box->type, wanted) : nullptr;
	if (!object)
	{
		luaL_argerror(L, argument, lua_pushfstring(L, "%s expected, got %s", wanted.name, box ? box->type->name : luaL_typename(L, index)));
		return nullptr;
	}
	// Checked after the type, so a value of the wrong kind is reported as such even when its owner
	// has ended. A box without an owner counts as alive.
	if (!box->life.alive())
		luaL_error(L, "object belongs to a machine that has ended");
	return object;
}

void push_instance_metatable(lua_State *L, type_record const &type)
{
	lua_rawgetp(L, LUA_REGISTRYINDEX, metatable_key(type));
}

object_box &new_box(lua_State *L, type_record const &type, std::size_t holder_size, bool finalized)
{
	void *const memory = lua_newuserdata(L, sizeof(object_box) + holder_size);
	// The box is filled before it gets a metatable, so a finalizer cannot meet raw memory. The
	// object stays null until the caller sets it, and the userdata stays on top of the stack.
	object_box *const box = new (memory) object_box{ object_box::MAGIC, nullptr, &type, nullptr, {} };
	// Before sealing, the lookup leaves a nil, which is popped so that the finalizing metatable
	// can take its place.
	if (finalized || (lua_rawgetp(L, LUA_REGISTRYINDEX, plain_metatable_key(type)) == LUA_TNIL))
	{
		if (!finalized)
			lua_pop(L, 1);
		push_instance_metatable(L, type);
	}
	lua_setmetatable(L, -2);
	return *box;
}

void seal_types(lua_State *L)
{
	if (lua_rawgetp(L, LUA_REGISTRYINDEX, &TYPES_KEY) != LUA_TTABLE)
	{
		lua_pop(L, 1);
		return;
	}
	lua_Integer const count = luaL_len(L, -1);
	for (lua_Integer i = 1; i <= count; ++i)
	{
		lua_rawgeti(L, -1, i);
		auto const &type = *static_cast<type_record const *>(lua_touserdata(L, -1));
		lua_pop(L, 1);
		push_instance_metatable(L, type);
		lua_newtable(L);
		lua_pushnil(L);
		while (lua_next(L, -3))
		{
			// The key's type is tested first because lua_tostring would turn a number key into a
			// string in place and confuse lua_next.
			if ((lua_type(L, -2) == LUA_TSTRING) && (std::strcmp(lua_tostring(L, -2), "__gc") == 0))
			{
				lua_pop(L, 1);
				continue;
			}
			// The key is doubled: key, value becomes key, key, value. lua_rawset takes the upper
			// pair, and the key left over drives the next lua_next.
			lua_pushvalue(L, -2);
			lua_insert(L, -2);
			lua_rawset(L, -4);
		}
		lua_rawsetp(L, LUA_REGISTRYINDEX, plain_metatable_key(type));
		lua_pop(L, 1);
	}
	lua_pop(L, 1);
}

int type_error(lua_State *L, int index, char const *expected)
{
	return luaL_argerror(L, index, lua_pushfstring(L, "%s expected, got %s", expected, luaL_typename(L, index)));
}

std::string current_exception_text()
{
	try
	{
		// Rethrows the exception being handled to learn its type, so this may be called only from
		// inside a handler; elsewhere the throw would terminate the program.
		throw;
	}
	catch (std::exception const &failure)
	{
		return failure.what();
	}
	catch (...)
	{
		return "caught (...) exception";
	}
}

void raise_text(lua_State *L, std::string const &text)
{
	lua_pushlstring(L, text.data(), text.size());
	lua_error(L);
	std::terminate(); // lua_error does not return
}

protected_function::protected_function(lua_State *L, int index)
{
	if (lua_type(L, index) != LUA_TFUNCTION)
		return;
	m_state = L;
	lua_pushvalue(L, index);
	// luaL_ref pops the copy and keeps the function from being collected until release gives the
	// reference back.
	m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

protected_function::~protected_function()
{
	release();
}

protected_function::protected_function(protected_function &&that) noexcept
	: m_state(that.m_state)
	, m_ref(that.m_ref)
{
	// The source is left empty, otherwise both destructors would free the same reference, which
	// Lua may have handed out again in between.
	that.m_ref = LUA_NOREF;
}

protected_function &protected_function::operator=(protected_function &&that) noexcept
{
	if (this != &that)
	{
		release();
		m_state = that.m_state;
		m_ref = that.m_ref;
		that.m_ref = LUA_NOREF;
	}
	return *this;
}

void protected_function::release()
{
	if (m_state && (m_ref != LUA_NOREF))
		luaL_unref(m_state, LUA_REGISTRYINDEX, m_ref);
	m_ref = LUA_NOREF;
}

void protected_function::push() const
{
	// The function goes on the stack of the state it was taken from, so the arguments must be
	// pushed on that same state before call.
	lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_ref);
}

int protected_function::call(int nargs, int nresults) const
{
	return lua_pcall(m_state, nargs, nresults, 0);
}

usertype::usertype(lua_State *L, type_record &type, char const *name)
	: m_state(L)
	, m_type(type)
{
	m_type.name = name;
	m_base_top = lua_gettop(L);
	// The five tables stay on the stack for the builder's lifetime and are addressed by absolute
	// index, so whatever is pushed between its calls must be popped again before it ends.
	lua_newtable(L);
	m_metatable = lua_gettop(L);
	lua_newtable(L);
	m_methods = lua_gettop(L);
	lua_newtable(L);
	m_getters = lua_gettop(L);
	lua_newtable(L);
	m_setters = lua_gettop(L);
	lua_newtable(L);
	m_table = lua_gettop(L);

	lua_pushstring(L, name);
	lua_setfield(L, m_metatable, "__name");
	lua_pushcfunction(L, &collect_box);
	lua_setfield(L, m_metatable, "__gc");
	lua_pushcfunction(L, &box_name);
	lua_setfield(L, m_metatable, "__tostring");
	// scripts cannot reach or replace the metatable
	lua_pushboolean(L, 0);
	lua_setfield(L, m_metatable, "__metatable");
}

usertype::~usertype() noexcept(false)
{
	lua_State *const L = m_state;
	// __index and __newindex close over the member tables
	lua_pushvalue(L, m_getters);
	lua_pushvalue(L, m_methods);
	lua_pushcclosure(L, &index_member, 2);
	lua_setfield(L, m_metatable, "__index");
	// A "__newindex" set through meta is kept, which is how read-only lists get their raising one.
	if (lua_getfield(L, m_metatable, "__newindex") == LUA_TNIL)
	{
		lua_pop(L, 1);
		lua_pushvalue(L, m_setters);
		lua_pushvalue(L, m_getters);
		lua_pushcclosure(L, &assign_member, 2);
		lua_setfield(L, m_metatable, "__newindex");
	}
	else
	{
		lua_pop(L, 1);
	}
	lua_pushvalue(L, m_metatable);
	lua_rawsetp(L, LUA_REGISTRYINDEX, metatable_key(m_type));
	// listed for seal_types; a copy made before is out of date
	lua_pushnil(L);
	// Until the next sealing, new_box finds nil here and falls back to the metatable with the
	// finalizer.
	lua_rawsetp(L, LUA_REGISTRYINDEX, plain_metatable_key(m_type));
	if (lua_rawgetp(L, LUA_REGISTRYINDEX, &TYPES_KEY) != LUA_TTABLE)
	{
		lua_pop(L, 1);
		lua_newtable(L);
		lua_pushvalue(L, -1);
		lua_rawsetp(L, LUA_REGISTRYINDEX, &TYPES_KEY);
	}
	lua_pushlightuserdata(L, &m_type);
	lua_rawseti(L, -2, lua_Integer(lua_rawlen(L, -2)) + 1);
	// Drops the five tables and the type list, back to the height at construction.
	lua_settop(L, m_metatable - 1);
}

usertype &usertype::method(char const *name, lua_CFunction function)
{
	// Stored twice, so that both object:name() and Type.name(object) work.
	lua_pushcfunction(m_state, function);
	lua_setfield(m_state, m_methods, name);
	lua_pushcfunction(m_state, function);
	lua_setfield(m_state, m_table, name);
	return *this;
}

usertype &usertype::property(char const *name, lua_CFunction get, lua_CFunction set)
{
	lua_pushcfunction(m_state, get);
	lua_setfield(m_state, m_getters, name);
	if (set)
	{
		lua_pushcfunction(m_state, set);
		lua_setfield(m_state, m_setters, name);
	}
	return *this;
}

usertype &usertype::write_only(char const *name, lua_CFunction set)
{
	return property(name, &write_only_read, set);
}

usertype &usertype::meta(char const *name, lua_CFunction function)
{
	lua_pushcfunction(m_state, function);
	lua_setfield(m_state, m_metatable, name);
	return *this;
}

usertype &usertype::statics(char const *name, lua_CFunction function)
{
	// Goes into the usertype table only, so instances do not find it.
	lua_pushcfunction(m_state, function);
	lua_setfield(m_state, m_table, name);
	return *this;
}

usertype &usertype::constructor(lua_CFunction function)
{
	lua_pushcfunction(m_state, function);
	lua_setfield(m_state, m_table, "new");
	lua_newtable(m_state);
	lua_pushcfunction(m_state, function);
	lua_pushcclosure(m_state, &call_constructor, 1);
	lua_setfield(m_state, -2, "__call");
	lua_setmetatable(m_state, m_table);
	return *this;
}

void usertype::store_in(int table_index)
{
	// The builder's own tables lie above the caller's values. With a height of 3 at construction,
	// -1 becomes 3 and -2 becomes 2. Pseudo-indices such as the registry's pass unchanged.
	if ((table_index < 0) && (table_index > LUA_REGISTRYINDEX))
		table_index = m_base_top + table_index + 1;
	lua_pushvalue(m_state, m_table);
	lua_setfield(m_state, table_index, m_type.name);
}

void usertype::store_in_registry()
{
	store_in(LUA_REGISTRYINDEX);
}


int collection_modify(lua_State *L)
{
	return luaL_error(L, "this collection cannot be modified");
}

void register_read_only_list(lua_State *L, type_record &type, char const *name, luaL_Reg const *methods, lua_CFunction size, lua_CFunction pairs, lua_CFunction ipairs, lua_CFunction index)
{
	{
		// The inner block ends the builder first, since its destructor is what puts the metatable
		// in the registry for the step after it.
		usertype list(L, type, name);
		for (luaL_Reg const *m = methods; m->name; ++m)
			list.method(m->name, m->func);
		list.meta("__len", size);
		list.meta("__pairs", pairs);
		list.meta("__ipairs", ipairs);
		list.meta("__newindex", &collection_modify);
		list.store_in_registry();
	}

	// the usertype's own __index gives way to the list's, which looks up
	// the methods in its upvalue first
	push_instance_metatable(L, type);
	lua_newtable(L);
	for (luaL_Reg const *m = methods; m->name; ++m)
	{
		lua_pushcfunction(L, m->func);
		lua_setfield(L, -2, m->name);
	}
	lua_pushcclosure(L, index, 1);
	// This replaces the entry in the original metatable only, so it has to happen before
	// seal_types makes its copy.
	lua_setfield(L, -2, "__index");
	lua_pop(L, 1);
}

bool push_listed_method(lua_State *L)
{
	// only names can be methods; other keys (nil among them) go straight on
	if (lua_type(L, 2) != LUA_TSTRING)
		return false;
	lua_pushvalue(L, 2);
	// Upvalue 1 is the method table bound by register_read_only_list, so this works only when
	// called directly from such an "__index" function.
	lua_rawget(L, lua_upvalueindex(1));
	if (!lua_isnil(L, -1))
		return true;
	lua_pop(L, 1);
	return false;
}

int iterate_positions(lua_State *L, lua_CFunction step)
{
	// A generic for loop then calls step(list, 0), and next_position turns that 0 into 1.
	lua_pushcfunction(L, step);
	lua_pushvalue(L, 1);
	lua_pushinteger(L, 0);
	return 3;
}

} // namespace lua_bind
