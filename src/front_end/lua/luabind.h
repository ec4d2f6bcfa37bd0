// The binding layer between C++ objects and the Lua state: usertypes with
// methods, properties and metamethods, argument and result conversion, the
// self check, storage by value, by reference, unique and shared, and the
// read-only collection view.
#pragma once

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace lua_bind {

// the word for a load or call status: "ok", "yielded", "runtime", "syntax",
// "memory", "gc", "handler" or "file"
char const *status_name(int status);

// a new table whose keys the collector may take (weak keys), stored in the
// registry under the light userdata `key`
void new_weak_keyed_registry_table(lua_State *L, void const *key);

// the name of a chunk loaded from a text: the text itself, cut at 508
// characters with "..." appended when longer
std::string text_chunk_name(std::string_view text);

// a float where an integer is expected: rounded to the nearest integer,
// halves away from zero; NaN, infinities and values outside the signed 64-bit
// range give 0
std::int64_t integer_from_float(double value);

// any value where an integer is expected: integers unchanged, floats by the
// rule above, other values 0
std::int64_t lenient_integer(lua_State *L, int index);

// the position after the one an iteration step was given (an integer, or a
// Lua error), counting from 1; 0, which names nothing, after a negative
// position or the largest integer
std::int64_t next_position(lua_State *L, int index);

// the error value of a failed load or call as text: strings and numbers as
// Lua converts them, anything else empty
std::string error_text(lua_State *L, int index);

// the count line of a function's errors after its first one, named by where
// the function at the index was defined ("function <file:line>: ", nothing
// for a function of C or another value), its noun following the number:
// "function <s.lua:3>: 1 more error after the first"
std::string more_errors_text(lua_State *L, int index, std::uint64_t more);

// runs the function below its arguments as a protected call with no message
// handler; the status, with the error value on the stack on failure
int protected_call(lua_State *L, int nargs, int nresults);

// ======================> object life

// The lives of the owners whose objects Lua may hold references to (the
// running machines, one after another): each owner is a number of its own,
// never given again, and the record holds the number of the one alive now
// (0 for none).  A reference made while an owner lives keeps the record and
// the owner's number, and using it after the owner ended raises a Lua
// error.  The record outlives every reference (the engine keeps it beyond
// its state), so a share holds nothing to release: a userdata that holds
// only a share needs no finalizer.
struct owner_life
{
	std::uint64_t current = 0;
};

class life_share
{
public:
	life_share() = default;
	// a share of the owner alive now in the record (of an ended one when
	// none is)
	explicit life_share(owner_life const &record) : m_record(&record), m_owner(record.current) { }

	// whether the share names an owner at all
	explicit operator bool() const { return m_record != nullptr; }
	// no owner, or the one named still lives
	bool alive() const { return !m_record || ((m_owner != 0) && (m_record->current == m_owner)); }

private:
	owner_life const *m_record = nullptr;
	std::uint64_t m_owner = 0;
};

// ======================> types

// What the layer knows of one C++ type: its Lua name and its bases, each with
// the pointer adjustment from this type to the base.
struct type_record
{
	char const *name = "?";
	struct base_link
	{
		type_record const *base;
		void *(*cast)(void *);
	};
	std::vector<base_link> bases;
};

template <typename T>
type_record &type_of()
{
	static type_record record;
	return record;
}

// the head of every userdata the layer makes; storage by value, unique and
// shared keeps the holder right after it
struct object_box
{
	static constexpr std::uint64_t MAGIC = 0x564f524e4c554121ULL;

	std::uint64_t magic;
	void *object;
	type_record const *type;
	void (*destroy)(object_box &);
	life_share life;
};

// the address of an object of the wanted type in the value at the index, or
// null when it is not one (nor of a type derived from it)
void *object_pointer(lua_State *L, int index, type_record const &wanted);

// as above, but raises a Lua error for a value of another kind and for an
// object whose owner ended
void *checked_object(lua_State *L, int index, type_record const &wanted, int argument);

// pushes the instance metatable of a type (nil when it has none)
void push_instance_metatable(lua_State *L, type_record const &type);

// makes a userdata with a box and room for a holder, with the type's
// instance metatable; the box is constructed, the holder room is not.  A
// box whose holder needs destroying is finalized; the others get the
// type's metatable without a finalizer once the types are sealed: Lua keeps
// an object with a finalizer through one more collection, and counts it as
// live meanwhile, so objects made with a finalizer at a high rate (a memory
// tap's function reading the machine's time at every access) would grow the
// heap faster than the collector's own pace frees it
object_box &new_box(lua_State *L, type_record const &type, std::size_t holder_size, bool finalized);

// gives every usertype made so far its instance metatable without a
// finalizer, a copy of the type's own: called once the API is built and
// its metatables are complete; until then every box is finalized
void seal_types(lua_State *L);

template <typename T>
T &check_self(lua_State *L, int index, int argument = 1)
{
	return *static_cast<T *>(checked_object(L, index, type_of<T>(), argument));
}

// by reference: a new userdata for every push; null pushes nil
template <typename T>
void push_reference(lua_State *L, T *object, life_share life = {})
{
	if (!object)
	{
		lua_pushnil(L);
		return;
	}
	object_box &box = new_box(L, type_of<T>(), 0, false);
	box.object = const_cast<std::remove_const_t<T> *>(object);
	box.life = life;
}

// by value: the object lives in the userdata
template <typename T>
void push_value(lua_State *L, T value)
{
	constexpr bool finalized = !std::is_trivially_destructible_v<T>;
	object_box &box = new_box(L, type_of<T>(), sizeof(T) + alignof(T), finalized);
	void *room = reinterpret_cast<char *>(&box + 1);
	std::size_t space = sizeof(T) + alignof(T);
	room = std::align(alignof(T), sizeof(T), room, space);
	box.object = new (room) T(std::move(value));
	if constexpr (finalized)
		box.destroy = [] (object_box &b) { static_cast<T *>(b.object)->~T(); };
}

// unique and shared: the holder lives in the userdata
template <typename T, typename Holder>
void push_holder(lua_State *L, Holder holder)
{
	if (!holder)
	{
		lua_pushnil(L);
		return;
	}
	object_box &box = new_box(L, type_of<T>(), sizeof(Holder) + alignof(Holder), true);
	void *room = reinterpret_cast<char *>(&box + 1);
	std::size_t space = sizeof(Holder) + alignof(Holder);
	room = std::align(alignof(Holder), sizeof(Holder), room, space);
	Holder *const kept = new (room) Holder(std::move(holder));
	box.object = kept->get();
	box.destroy = [] (object_box &b)
	{
		// the holder sits at the first suitably aligned place after the box
		void *at = reinterpret_cast<char *>(&b + 1);
		std::size_t left = sizeof(Holder) + alignof(Holder);
		static_cast<Holder *>(std::align(alignof(Holder), sizeof(Holder), at, left))->~Holder();
	};
}

template <typename T>
void push_unique(lua_State *L, std::unique_ptr<T> object) { push_holder<T>(L, std::move(object)); }
template <typename T>
void push_shared(lua_State *L, std::shared_ptr<T> object) { push_holder<T>(L, std::move(object)); }

// ======================> conversion

// raises "bad argument #n (<expected> expected, got <type>)"
int type_error(lua_State *L, int index, char const *expected);

template <typename T, typename = void>
struct convert;

template <typename T>
struct convert<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
	static T get(lua_State *L, int index)
	{
		if (lua_isinteger(L, index))
			return T(lua_tointeger(L, index));
		if (lua_type(L, index) == LUA_TNUMBER)
			return T(integer_from_float(lua_tonumber(L, index)));
		return T(type_error(L, index, "number"));
	}
	static void push(lua_State *L, T value)
	{
		if constexpr (std::is_unsigned_v<T> && (sizeof(T) >= sizeof(lua_Integer)))
		{
			if (value > T(INT64_MAX))
			{
				lua_pushnumber(L, lua_Number(value));
				return;
			}
		}
		lua_pushinteger(L, lua_Integer(value));
	}
};

template <typename T>
struct convert<T, std::enable_if_t<std::is_floating_point_v<T>>>
{
	static T get(lua_State *L, int index)
	{
		if (lua_type(L, index) != LUA_TNUMBER)
			type_error(L, index, "number");
		return T(lua_tonumber(L, index));
	}
	static void push(lua_State *L, T value) { lua_pushnumber(L, lua_Number(value)); }
};

template <>
struct convert<bool>
{
	static bool get(lua_State *L, int index) { return lua_toboolean(L, index) != 0; }
	static void push(lua_State *L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
};

template <>
struct convert<std::string>
{
	static std::string get(lua_State *L, int index)
	{
		if (lua_type(L, index) != LUA_TSTRING)
			type_error(L, index, "string");
		std::size_t length = 0;
		char const *const text = lua_tolstring(L, index, &length);
		return std::string(text, length);
	}
	static void push(lua_State *L, std::string const &value) { lua_pushlstring(L, value.data(), value.size()); }
};

template <>
struct convert<std::string_view>
{
	static std::string_view get(lua_State *L, int index)
	{
		if (lua_type(L, index) != LUA_TSTRING)
			type_error(L, index, "string");
		std::size_t length = 0;
		char const *const text = lua_tolstring(L, index, &length);
		return std::string_view(text, length);
	}
	static void push(lua_State *L, std::string_view value) { lua_pushlstring(L, value.data(), value.size()); }
};

template <>
struct convert<char const *>
{
	static void push(lua_State *L, char const *value)
	{
		if (value)
			lua_pushstring(L, value);
		else
			lua_pushnil(L);
	}
};

// objects of bound types: taken by reference or pointer, handed out by reference
template <typename T>
struct convert<T &, std::enable_if_t<std::is_class_v<std::remove_const_t<T>> && !std::is_same_v<std::remove_const_t<T>, std::string>>>
{
	static T &get(lua_State *L, int index) { return *static_cast<T *>(checked_object(L, index, type_of<std::remove_const_t<T>>(), index)); }
	static void push(lua_State *L, T &value) { push_reference<std::remove_const_t<T>>(L, &value); }
};

template <typename T>
struct convert<T *, std::enable_if_t<std::is_class_v<std::remove_const_t<T>>>>
{
	static T *get(lua_State *L, int index)
	{
		if (lua_isnoneornil(L, index))
			return nullptr;
		return static_cast<T *>(checked_object(L, index, type_of<std::remove_const_t<T>>(), index));
	}
	static void push(lua_State *L, T *value) { push_reference<std::remove_const_t<T>>(L, value); }
};

// classes other than the text types are bound objects
template <typename T>
inline constexpr bool is_bound_class = std::is_class_v<T> && !std::is_same_v<T, std::string> && !std::is_same_v<T, std::string_view>;

template <typename T>
using convert_for = convert<std::conditional_t<
		std::is_pointer_v<T> || (std::is_reference_v<T> && is_bound_class<std::remove_cv_t<std::remove_reference_t<T>>>),
		T,
		std::remove_cv_t<std::remove_reference_t<T>>>>;

// ======================> calling C++ from Lua

// raises the text of the exception being handled as a Lua error; called after
// the handler has ended, so the exception object is gone
[[noreturn]] void raise_text(lua_State *L, std::string const &text);
std::string current_exception_text();

namespace detail {

template <typename F>
struct member_traits;

template <typename C, typename R, typename... A>
struct member_traits<R (C::*)(A...)>
{
	using object = C;
	using result = R;
	using arguments = std::tuple<A...>;
};

template <typename C, typename R, typename... A>
struct member_traits<R (C::*)(A...) const>
{
	using object = C const;
	using result = R;
	using arguments = std::tuple<A...>;
};

template <typename C, typename R, typename... A>
struct member_traits<R (C::*)(A...) noexcept> : member_traits<R (C::*)(A...)> { };
template <typename C, typename R, typename... A>
struct member_traits<R (C::*)(A...) const noexcept> : member_traits<R (C::*)(A...) const> { };

template <typename Tuple, std::size_t... I>
Tuple take_arguments([[maybe_unused]] lua_State *L, int first, std::index_sequence<I...>)
{
	return Tuple(convert_for<std::tuple_element_t<I, Tuple>>::get(L, first + int(I))...);
}

// the arguments of a call as a tuple of values (references for bound objects)
template <typename... A>
using argument_tuple = std::tuple<std::conditional_t<std::is_lvalue_reference_v<A> && is_bound_class<std::remove_cv_t<std::remove_reference_t<A>>>, A, std::remove_cv_t<std::remove_reference_t<A>>>...>;

template <typename Args>
struct as_argument_tuple;
template <typename... A>
struct as_argument_tuple<std::tuple<A...>> { using type = argument_tuple<A...>; };

template <typename Tuple>
Tuple convert_arguments(lua_State *L, int first)
{
	return take_arguments<Tuple>(L, first, std::make_index_sequence<std::tuple_size_v<Tuple>>());
}

} // namespace detail

// a C++ member function as a Lua method: the object is argument 1; the
// arguments are converted before the call, and an exception becomes a Lua
// error carrying its text
template <auto Method>
int method(lua_State *L)
{
	using traits = detail::member_traits<decltype(Method)>;
	using object = typename traits::object;
	using result = typename traits::result;
	using arguments = typename detail::as_argument_tuple<typename traits::arguments>::type;

	object &self = check_self<std::remove_const_t<object>>(L, 1);
	arguments args = detail::convert_arguments<arguments>(L, 2);
	std::string failure;
	try
	{
		if constexpr (std::is_void_v<result>)
		{
			std::apply([&self] (auto &&... a) { (self.*Method)(std::forward<decltype(a)>(a)...); }, std::move(args));
			return 0;
		}
		else
		{
			result value = std::apply([&self] (auto &&... a) -> result { return (self.*Method)(std::forward<decltype(a)>(a)...); }, std::move(args));
			convert_for<result>::push(L, value);
			return 1;
		}
	}
	catch (...)
	{
		failure = current_exception_text();
	}
	raise_text(L, failure);
}

namespace detail {
template <typename F>
struct data_traits;
template <typename C, typename M>
struct data_traits<M C::*> { using object = C; using member = M; };
} // namespace detail

// a data member or a member function without arguments as a property getter
template <auto Member>
int getter(lua_State *L)
{
	if constexpr (std::is_member_function_pointer_v<decltype(Member)>)
	{
		return method<Member>(L);
	}
	else
	{
		using traits = detail::data_traits<decltype(Member)>;
		auto &self = check_self<typename traits::object>(L, 1);
		convert_for<typename traits::member &>::push(L, self.*Member);
		return 1;
	}
}

// a data member as a property setter: the value is argument 3 of __newindex
template <auto Member>
int setter(lua_State *L)
{
	using traits = detail::data_traits<decltype(Member)>;
	auto &self = check_self<typename traits::object>(L, 1);
	self.*Member = convert_for<typename traits::member>::get(L, 3);
	return 0;
}

// ======================> overloads

namespace detail {

template <typename A>
bool argument_matches(lua_State *L, int index)
{
	using plain = std::remove_cv_t<std::remove_reference_t<A>>;
	if constexpr (std::is_same_v<plain, bool>)
		return lua_type(L, index) == LUA_TBOOLEAN;
	else if constexpr (std::is_arithmetic_v<plain>)
		return lua_type(L, index) == LUA_TNUMBER;
	else if constexpr (std::is_same_v<plain, std::string> || std::is_same_v<plain, std::string_view>)
		return lua_type(L, index) == LUA_TSTRING;
	else if constexpr (std::is_pointer_v<plain>)
		return lua_isnil(L, index) || object_pointer(L, index, type_of<std::remove_cv_t<std::remove_pointer_t<plain>>>());
	else
		return object_pointer(L, index, type_of<plain>()) != nullptr;
}

template <typename Tuple, std::size_t... I>
bool arguments_match(lua_State *L, std::index_sequence<I...>)
{
	return (lua_gettop(L) == int(1 + sizeof...(I))) && (argument_matches<std::tuple_element_t<I, Tuple>>(L, 2 + int(I)) && ...);
}

template <auto Method>
bool method_matches(lua_State *L)
{
	using arguments = typename member_traits<decltype(Method)>::arguments;
	return arguments_match<arguments>(L, std::make_index_sequence<std::tuple_size_v<arguments>>());
}

} // namespace detail

// one Lua method over several C++ ones, chosen by the count and the kinds of
// the arguments, the first that fits in the order given
template <auto... Methods>
int overloaded(lua_State *L)
{
	int result = -1;
	((result < 0 && detail::method_matches<Methods>(L) ? (result = method<Methods>(L)) : 0), ...);
	if (result < 0)
		return luaL_error(L, "no overload takes these %d argument(s)", lua_gettop(L) - 1);
	return result;
}

// ======================> Lua functions held by C++

// A Lua function kept in the registry, called in protected mode; what a
// delegate calls when Lua gives it a function.
class protected_function
{
public:
	protected_function() = default;
	// takes the function at the index (anything else leaves it empty)
	protected_function(lua_State *L, int index);
	~protected_function();

	protected_function(protected_function &&that) noexcept;
	protected_function &operator=(protected_function &&that) noexcept;

	explicit operator bool() const { return m_ref != LUA_NOREF; }

	// pushes the function, the caller pushes the arguments, then call()
	// with their count; the status, with the results or the error value on
	// the stack
	void push() const;
	int call(int nargs, int nresults) const;

private:
	void release();

	lua_State *m_state = nullptr;
	int m_ref = LUA_NOREF;
};

// ======================> usertypes

// Builds one usertype: its instance metatable (kept in the registry under a
// private key) and its usertype table (kept in a table or in the registry
// under its name).  Members are found through the metatable's __index:
// property getters first, then methods; assignments go to setters, and a
// member without one raises.
class usertype
{
public:
	usertype(lua_State *L, type_record &type, char const *name);
	// puts the metatable in place; the calls may raise in Lua
	~usertype() noexcept(false);

	usertype(usertype const &) = delete;
	usertype &operator=(usertype const &) = delete;

	usertype &method(char const *name, lua_CFunction function);
	usertype &property(char const *name, lua_CFunction get, lua_CFunction set = nullptr);
	usertype &write_only(char const *name, lua_CFunction set);
	usertype &meta(char const *name, lua_CFunction function);
	usertype &statics(char const *name, lua_CFunction function);
	// construction by calling the usertype table and by its "new"
	usertype &constructor(lua_CFunction function);
	template <typename Base, typename Derived>
	usertype &base()
	{
		m_type.bases.push_back({ &type_of<Base>(), [] (void *p) -> void * { return static_cast<Base *>(static_cast<Derived *>(p)); } });
		return *this;
	}

	// stores the usertype table in the table at the index (counted as the
	// stack stood when the builder was made), or in the registry
	void store_in(int table_index);
	void store_in_registry();

private:
	lua_State *const m_state;
	type_record &m_type;
	int m_base_top;     // the stack's height when the builder was made
	int m_metatable;    // absolute stack indices while building
	int m_methods;
	int m_getters;
	int m_setters;
	int m_table;
};

// ======================> read-only collections

// the error a read-only list's changing methods raise: "this collection
// cannot be modified"
int collection_modify(lua_State *L);

// Registers a read-only list's usertype: its methods, "__len", "__pairs",
// "__ipairs" and a "__newindex" that raises; then its instances' "__index"
// becomes index, called with a table of the methods as its upvalue (see
// methods_first).
void register_read_only_list(lua_State *L, type_record &type, char const *name, luaL_Reg const *methods, lua_CFunction size, lua_CFunction pairs, lua_CFunction ipairs, lua_CFunction index);

// in an "__index" registered so: pushes the method named by the key and
// returns true, or pushes nothing and returns false
bool push_listed_method(lua_State *L);

// an "__index" for register_read_only_list where method names win over the
// keys Get looks up
template <lua_CFunction Get>
int methods_first(lua_State *L)
{
	return push_listed_method(L) ? 1 : Get(L);
}

// what an ipairs-style "pairs" returns: the step function, the list (the
// first argument) and position 0
int iterate_positions(lua_State *L, lua_CFunction step);

// A read-only Lua view over a list of objects that have names: indexing by
// name (method names win), at, get, index_of, size, empty, pairs, ipairs,
// next and the length operator; modifying operations raise.
template <typename Container, typename Element, std::string const &(*Name)(Element const &)>
class immutable_collection
{
public:
	explicit immutable_collection(Container &items) : m_items(&items) { }

	Container &items() const { return *m_items; }

	static void register_type(lua_State *L, char const *name);

private:
	static immutable_collection &self(lua_State *L) { return check_self<immutable_collection>(L, 1); }
	static Element *find(immutable_collection &c, std::string_view name)
	{
		for (Element &item : *c.m_items)
			if (Name(item) == name)
				return &item;
		return nullptr;
	}
	static int size(lua_State *L) { lua_pushinteger(L, lua_Integer(self(L).m_items->size())); return 1; }
	static int empty(lua_State *L) { lua_pushboolean(L, self(L).m_items->empty()); return 1; }
	static int at(lua_State *L)
	{
		immutable_collection &c = self(L);
		std::int64_t const position = convert<std::int64_t>::get(L, 2);
		if ((position < 1) || (std::uint64_t(position) > c.m_items->size()))
			lua_pushnil(L);
		else
			push_reference(L, &(*c.m_items)[std::size_t(position - 1)]);
		return 1;
	}
	static int get(lua_State *L)
	{
		immutable_collection &c = self(L);
		if (lua_type(L, 2) == LUA_TNUMBER)
			return at(L);
		if (lua_type(L, 2) != LUA_TSTRING)
		{
			lua_pushnil(L);
			return 1;
		}
		push_reference(L, find(c, lua_tostring(L, 2)));
		return 1;
	}
	static int index_of(lua_State *L)
	{
		immutable_collection &c = self(L);
		void *const wanted = object_pointer(L, 2, type_of<Element>());
		for (std::size_t i = 0; wanted && (i < c.m_items->size()); ++i)
		{
			if (&(*c.m_items)[i] == wanted)
			{
				lua_pushinteger(L, lua_Integer(i + 1));
				return 1;
			}
		}
		lua_pushnil(L);
		return 1;
	}
	// the entry after the one of the given name (the first for nil)
	static int next(lua_State *L)
	{
		immutable_collection &c = self(L);
		std::size_t i = 0;
		if (!lua_isnoneornil(L, 2))
		{
			if (lua_type(L, 2) != LUA_TSTRING)
				return luaL_error(L, "invalid key to 'next'");
			std::string_view const key = lua_tostring(L, 2);
			while ((i < c.m_items->size()) && (Name((*c.m_items)[i]) != key))
				++i;
			if (i == c.m_items->size())
				return luaL_error(L, "invalid key to 'next'");
			++i;
		}
		if (i >= c.m_items->size())
		{
			lua_pushnil(L);
			return 1;
		}
		Element &item = (*c.m_items)[i];
		convert<std::string>::push(L, Name(item));
		push_reference(L, &item);
		return 2;
	}
	// pairs walks by position, so entries of equal names all come in turn
	static int pairs_step(lua_State *L)
	{
		immutable_collection &c = self(L);
		lua_Integer const i = lua_tointeger(L, lua_upvalueindex(1));
		if ((i < 0) || (std::size_t(i) >= c.m_items->size()))
		{
			lua_pushnil(L);
			return 1;
		}
		lua_pushinteger(L, i + 1);
		lua_replace(L, lua_upvalueindex(1));
		Element &item = (*c.m_items)[std::size_t(i)];
		convert<std::string>::push(L, Name(item));
		push_reference(L, &item);
		return 2;
	}
	static int pairs(lua_State *L)
	{
		self(L);
		lua_pushinteger(L, 0);
		lua_pushcclosure(L, &pairs_step, 1);
		lua_pushvalue(L, 1);
		lua_pushnil(L);
		return 3;
	}
	static int ipairs_step(lua_State *L)
	{
		immutable_collection &c = self(L);
		lua_Integer const i = luaL_checkinteger(L, 2);
		if ((i < 0) || (std::size_t(i) >= c.m_items->size()))
		{
			lua_pushnil(L);
			return 1;
		}
		lua_pushinteger(L, i + 1);
		push_reference(L, &(*c.m_items)[std::size_t(i)]);
		return 2;
	}
	static int ipairs(lua_State *L)
	{
		self(L);
		return iterate_positions(L, &ipairs_step);
	}
	static int index(lua_State *L)
	{
		// methods win over the names of entries
		return methods_first<&get>(L);
	}

	Container *m_items;
};

template <typename Container, typename Element, std::string const &(*Name)(Element const &)>
void immutable_collection<Container, Element, Name>::register_type(lua_State *L, char const *name)
{
	// the usertype's methods; __index looks there before the entries
	static luaL_Reg const methods[] = {
		{ "at", &at }, { "get", &get }, { "index_of", &index_of }, { "next", &next },
		{ "size", &size }, { "empty", &empty }, { "pairs", &pairs }, { "ipairs", &ipairs },
		{ "set", &collection_modify }, { "add", &collection_modify }, { "insert", &collection_modify },
		{ "clear", &collection_modify }, { "erase", &collection_modify },
		{ nullptr, nullptr } };
	register_read_only_list(L, type_of<immutable_collection>(), name, methods, &size, &pairs, &ipairs, &index);
}

} // namespace lua_bind
