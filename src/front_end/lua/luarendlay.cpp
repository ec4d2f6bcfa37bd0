// Layout files, views and items as scripts see them: a layout's script
// attaches Lua functions that the layout code then asks for an item's state,
// bounds, colour and scroll window, and tells when a view prepares, preloads
// or recomputes and when the file resolved its tags.

#include "luaapi.h"
#include "luamachineobj.h"
#include "luaengine.h"

#include "render/rendlay.h"
#include "screen.h"

#include "osdprint.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

using lua_api::engine_of;

// Scripts get a pointer to an object the layout code keeps, handed over together with the engine's
// machine life. Callers pass null straight through when a lookup found nothing, so every object
// getter here ends in this one call.
template <typename T>
void push_layout_object(lua_State *L, T *object)
{
	lua_bind::push_reference(L, object, engine_of(L).machine_life());
}

// For small wrapper structs such as file_views and view_items, which are boxed by value but hold a
// raw pointer to a layout object.
template <typename T>
void push_layout_value(lua_State *L, T value)
{
	// push_value takes no life, so the box it leaves on top of the stack is patched on the next
	// line. Nothing may be pushed in between, since index -1 has to be that box.
	lua_bind::push_value(L, std::move(value));
	static_cast<lua_bind::object_box *>(lua_touserdata(L, -1))->life = engine_of(L).machine_life();
}


//**************************************************************************
//  CALLBACKS
//**************************************************************************

// A Lua callable held for a slot: one registry reference, shared by the
// copies the slot's std::function makes, released with the last of them.
class lua_callback
{
public:
	// The state is kept for the destructor as well as for calls, so it must outlive every slot
	// that still holds a share of this object.
	lua_callback(lua_State *L, int index) : m_state(L)
	{
		// luaL_ref pops the value it stores. Pushing a copy first leaves the caller's argument
		// where it was.
		lua_pushvalue(L, index);
		m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
	}
	~lua_callback() { luaL_unref(m_state, LUA_REGISTRYINDEX, m_ref); }

	// A second owner of the same reference would release it twice, and the registry could by then
	// have given that number to another value. Sharing therefore goes through shared_ptr.
	lua_callback(lua_callback const &) = delete;
	lua_callback &operator=(lua_callback const &) = delete;

	// calls the function without arguments in protected mode; true with its
	// first result on the stack above `base`, false with nothing left
	bool call(int &base) const
	{
		// Set before anything can fail, so a caller may cut the stack back to `base` whether the
		// call succeeded or not.
		base = lua_gettop(m_state);
		// The layout code may call at a moment when no Lua function has reserved stack room for
		// it, so the room is asked for here.
		if (!lua_checkstack(m_state, 3))
			return false;
		lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_ref);
		// Exactly one result is requested: a function that returns nothing yields nil, and extra
		// results are dropped. Protected mode keeps a script error from jumping through the layout
		// code's C++ frames.
		if (lua_pcall(m_state, 0, 1, 0) != LUA_OK)
		{
			// Removes the error object that lua_pcall left in place of a result. Its text is not
			// reported here.
			lua_settop(m_state, base);
			return false;
		}
		return true;
	}

	lua_State *state() const { return m_state; }

private:
	lua_State *m_state;
	int m_ref;
};

// Accepts functions as well as tables and userdata whose metatable has a `__call` field. Only the
// presence of that field is tested; the callable itself runs later, in lua_callback::call.
bool is_callable(lua_State *L, int index)
{
	int const type = lua_type(L, index);
	if (type == LUA_TFUNCTION)
		return true;
	if ((type == LUA_TTABLE) || (type == LUA_TUSERDATA))
	{
		// luaL_getmetafield pushes nothing when the field is missing, so only the found case has a
		// value to pop.
		if (luaL_getmetafield(L, index, "__call") != LUA_TNIL)
		{
			lua_pop(L, 1);
			return true;
		}
	}
	return false;
}

// the first result of a slot's function as its type, or the fallback with
// the message naming the slot
template <typename T>
struct result_of;

// The general template is declared without a body, so a slot with a result type not listed here
// fails to compile instead of being misread at run time.
template <>
struct result_of<int>
{
	static bool get(lua_State *L, int index, int &value)
	{
		// Tests the actual type, because lua_isnumber would also accept a string such as "2". On
		// false, `value` is left untouched.
		if (lua_type(L, index) != LUA_TNUMBER)
			return false;
		// Integers are cut to their low 32 bits and read as signed: 4294967297 becomes 1 and
		// 4294967295 becomes -1. Floats first pass through the binding's own float conversion.
		value = lua_isinteger(L, index) ? int(std::int32_t(lua_tointeger(L, index))) : int(std::int32_t(lua_bind::integer_from_float(lua_tonumber(L, index))));
		return true;
	}
};

template <>
struct result_of<float>
{
	static bool get(lua_State *L, int index, float &value)
	{
		if (lua_type(L, index) != LUA_TNUMBER)
			return false;
		value = float(lua_tonumber(L, index));
		return true;
	}
};

// For results that are boxed C++ objects. The object is copied out while it is still on the Lua
// stack, because the caller cuts the stack right afterwards and the box may then be collected.
template <typename T>
struct result_object
{
	static bool get(lua_State *L, int index, T &value)
	{
		T const *const object = static_cast<T const *>(lua_bind::object_pointer(L, index, lua_bind::type_of<T>()));
		if (!object)
			return false;
		value = *object;
		return true;
	}
};
template <> struct result_of<render_bounds> : result_object<render_bounds> { };
template <> struct result_of<render_color> : result_object<render_color> { };

// Builds the function object stored in a slot. The layout code gets a usable value each time: an
// error in the script, a missing result or one of the wrong type gives the fallback and one
// printed line. An element state function returning the string "2", for example, gives 0.
template <typename T>
std::function<T ()> value_callback(std::shared_ptr<lua_callback> function, char const *description, T fallback)
{
	// the function may empty or replace its own slot, which destroys this
	// closure while it runs: what the call uses after it is copied first
	return [function = std::move(function), description, fallback] () -> T
	{
		// This extra share keeps the Lua reference alive until the call has returned, even if the
		// slot drops its own. From here on only the local copies may be used, not the captures.
		std::shared_ptr<lua_callback> const held = function;
		char const *const what = description;
		T const otherwise = fallback;
		lua_State *const L = held->state();
		int base = 0;
		T value = otherwise;
		// The order matters: index -1 holds a result only if the call succeeded, and the short
		// circuit keeps a failed call from being read.
		if (!held->call(base) || !result_of<T>::get(L, -1, value))
		{
			osd_print_error("[LUA ERROR] invalid return from %s callback\n", what);
			value = otherwise;
		}
		// Reached on success and failure alike. It drops the result, so repeated calls do not let
		// the stack grow.
		lua_settop(L, base);
		return value;
	};
}

// For notifications without a result. A failing function is passed over without a message, unlike
// in value_callback, since there is no value to replace.
std::function<void ()> plain_callback(std::shared_ptr<lua_callback> function)
{
	return [function = std::move(function)] ()
	{
		std::shared_ptr<lua_callback> const held = function;
		int base = 0;
		if (held->call(base))
			lua_settop(held->state(), base);
	};
}

// fills a slot from the value at index 2: a callable, or nil to empty it;
// anything else is reported and leaves the slot as it was
template <typename Object, typename Delegate, void (Object::*Set)(Delegate &&), typename Make>
int set_callback(lua_State *L, char const *method, Make &&make)
{
	// Shared by all slots of items, views and files. `Set` is the member that stores the delegate
	// and `make` wraps the Lua callable in the right closure. The self check comes first, so a
	// wrong receiver raises an error before any slot is touched.
	Object &object = lua_bind::check_self<Object>(L, 1);
	// A call without an argument counts as nil and empties the slot too.
	if (lua_isnoneornil(L, 2))
	{
		(object.*Set)(Delegate());
		return 0;
	}
	if (!is_callable(L, 2))
	{
		// Only printed, not raised: the script carries on after the faulty call.
		osd_print_error("[LUA ERROR] must call %s with function or nil\n", method);
		return 0;
	}
	(object.*Set)(make(std::make_shared<lua_callback>(engine_of(L).lua(), 2)));
	return 0;
}

// Generates one Lua function per item slot, named from both parts, as in item_set_bounds_callback.
// The setter's name appears in the message about a bad argument, the description in the one about
// a bad result.
#define VORN_VALUE_SETTER(Object, Type, setter, description, fallback) \
	int Object##_##setter(lua_State *L) \
	{ \
		return set_callback<layout_view_item, std::function<Type ()>, &layout_view_item::setter>(L, #setter, \
				[] (std::shared_ptr<lua_callback> f) { return value_callback<Type>(std::move(f), description, fallback); }); \
	}

// The last argument is what the item uses when the script's function fails. Brace lists stand in
// parentheses because the preprocessor would otherwise split them at their commas into several
// macro arguments.
VORN_VALUE_SETTER(item, int, set_element_state_callback, "element state", 0)
VORN_VALUE_SETTER(item, int, set_animation_state_callback, "animation state", 0)
VORN_VALUE_SETTER(item, render_bounds, set_bounds_callback, "bounds", (render_bounds{ 0.0f, 0.0f, 1.0f, 1.0f }))
VORN_VALUE_SETTER(item, render_color, set_color_callback, "color", (render_color{ 1.0f, 1.0f, 1.0f, 1.0f }))
VORN_VALUE_SETTER(item, float, set_scroll_size_x_callback, "horizontal scroll window size", 1.0f)
VORN_VALUE_SETTER(item, float, set_scroll_size_y_callback, "vertical scroll window size", 1.0f)
VORN_VALUE_SETTER(item, float, set_scroll_pos_x_callback, "horizontal scroll position", 1.0f)
VORN_VALUE_SETTER(item, float, set_scroll_pos_y_callback, "vertical scroll position", 1.0f)

template <typename Object, void (Object::*Set)(std::function<void ()> &&)>
int set_plain_callback(lua_State *L, char const *method)
{
	// Forwards to set_callback with the closure type for slots that take and return nothing.
	return set_callback<Object, std::function<void ()>, Set>(L, method, [] (std::shared_ptr<lua_callback> f) { return plain_callback(std::move(f)); });
}

// The quoted name is only used in the printed message, so it has to be kept in step with the name
// registered in register_layout_api.
int view_set_prepare_items(lua_State *L) { return set_plain_callback<layout_view, &layout_view::set_prepare_items_callback>(L, "set_prepare_items_callback"); }
int view_set_preload(lua_State *L) { return set_plain_callback<layout_view, &layout_view::set_preload_callback>(L, "set_preload_callback"); }
int view_set_recomputed(lua_State *L) { return set_plain_callback<layout_view, &layout_view::set_recomputed_callback>(L, "set_recomputed_callback"); }
int file_set_resolve_tags(lua_State *L) { return set_plain_callback<layout_file, &layout_file::set_resolve_tags_callback>(L, "set_resolve_tags_callback"); }


//**************************************************************************
//  FILES, VIEWS AND ITEMS
//**************************************************************************

// a key in its string form: a number as Lua prints it; none for others
bool key_text(lua_State *L, int index, std::string &text)
{
	// Returns false without touching `text` for any other type, so callers can tell a missing key
	// from an empty one.
	int const type = lua_type(L, index);
	if ((type != LUA_TSTRING) && (type != LUA_TNUMBER))
		return false;
	// lua_tostring turns a number into a string in place. Working on a copy keeps the caller's key
	// a number. The integer 2 becomes "2", while the float 2.0 becomes "2.0".
	lua_pushvalue(L, index);
	text = lua_tostring(L, -1);
	lua_pop(L, 1);
	return true;
}

// Positions count from 1 as in Lua. The list is walked from the front, so it needs no random
// access, but the cost grows with the position. For position 2 the first entry lowers the count to
// 1 and the second to 0, which is the match.
template <typename List>
typename List::value_type *at_position(List &list, std::int64_t position)
{
	// Zero and negative positions are refused up front; the countdown below could not reach 0 from
	// them.
	if (position < 1)
		return nullptr;
	for (auto &entry : list)
		if (--position == 0)
			return &entry;
	return nullptr;
}

// Compares addresses, not contents, so only the very object in the list matches. Since positions
// start at 1, 0 is free to mean not found, which is also the answer for a null `wanted`.
template <typename List>
int position_of(List &list, void const *wanted)
{
	int position = 1;
	for (auto &entry : list)
	{
		if (&entry == wanted)
			return position;
		++position;
	}
	return 0;
}

using lua_bind::collection_modify;
// Stands behind `find` for both collections and raises an error when called.
int collection_find(lua_State *L) { return luaL_error(L, "this collection cannot be searched by value"); }

// the views of a file
struct file_views
{
	// Not owned. The wrapper copies no views, so each method reads the file's list as it is at
	// that moment.
	layout_file *file;
};

file_views &views_self(lua_State *L) { return lua_bind::check_self<file_views>(L, 1); }
int views_size(lua_State *L) { lua_pushinteger(L, lua_Integer(views_self(L).file->views().size())); return 1; }
int views_empty(lua_State *L) { lua_pushboolean(L, views_self(L).file->views().empty()); return 1; }
int views_at(lua_State *L) { file_views &v = views_self(L); push_layout_object(L, at_position(v.file->views(), lua_bind::convert<std::int64_t>::get(L, 2))); return 1; }

// Looks a view up by its unqualified name. A number is compared as text as well: 2 finds a view
// named "2", not the second one; `at` is the function for positions. The first match wins.
int views_get(lua_State *L)
{
	file_views &v = views_self(L);
	std::string key;
	layout_view *found = nullptr;
	if (key_text(L, 2, key))
		for (layout_view &view : v.file->views())
			if (!found && (view.unqualified_name() == key))
				found = &view;
	push_layout_object(L, found);
	return 1;
}

// Gives the position that `at` would accept for the same view, or nil when the argument is not a
// view of this file.
int views_index_of(lua_State *L)
{
	file_views &v = views_self(L);
	int const position = position_of(v.file->views(), lua_bind::object_pointer(L, 2, lua_bind::type_of<layout_view>()));
	if (position)
		lua_pushinteger(L, position);
	else
		lua_pushnil(L);
	return 1;
}

// the previous key is a view name (nil first); name and view
int views_next(lua_State *L)
{
	file_views &v = views_self(L);
	auto it = v.file->views().begin();
	// With a previous key the walk has to find that view again and then step past it, as no
	// iterator is kept between calls. A name that is no longer in the list ends the walk.
	if (!lua_isnoneornil(L, 2))
	{
		std::string key;
		key_text(L, 2, key);
		while ((it != v.file->views().end()) && (it->unqualified_name() != key))
			++it;
		if (it != v.file->views().end())
			++it;
	}
	if (it == v.file->views().end())
	{
		// A single nil as the first result is what ends a generic for loop.
		lua_pushnil(L);
		return 1;
	}
	lua_pushstring(L, it->unqualified_name().c_str());
	push_layout_object(L, &*it);
	return 2;
}

int views_pairs(lua_State *L)
{
	// Called only for its check, so a wrong receiver fails here and not inside the first step of
	// the loop.
	views_self(L);
	// The three values a generic for expects: the step function, the collection it receives each
	// time, and nil as the first key.
	lua_pushcfunction(L, &views_next);
	lua_pushvalue(L, 1);
	lua_pushnil(L);
	return 3;
}

int views_ipairs_step(lua_State *L)
{
	file_views &v = views_self(L);
	// The position found here goes back to Lua as the loop's control value and comes in again as
	// argument 2 on the following step.
	std::int64_t const position = lua_bind::next_position(L, 2);
	layout_view *const view = at_position(v.file->views(), position);
	if (!view)
	{
		lua_pushnil(L);
		return 1;
	}
	lua_pushinteger(L, position);
	push_layout_object(L, view);
	return 2;
}

// Turns a step function fixed at compile time into a plain lua_CFunction, the form in which
// register_read_only_list takes it below.
template <lua_CFunction Step>
int ipairs_over(lua_State *L)
{
	return lua_bind::iterate_positions(L, Step);
}

// The names that would change the list all lead to collection_modify. The pair of null pointers
// marks the end of the table and must stay last.
luaL_Reg const views_methods[] = {
	{ "at", &views_at }, { "get", &views_get }, { "index_of", &views_index_of }, { "find", &collection_find },
	{ "size", &views_size }, { "empty", &views_empty }, { "pairs", &views_pairs }, { "next", &views_next },
	{ "set", &collection_modify }, { "add", &collection_modify }, { "insert", &collection_modify },
	{ "clear", &collection_modify }, { "erase", &collection_modify },
	{ nullptr, nullptr } };

// the items of a view
struct view_items
{
	// Not owned, like the pointer in file_views; the items are read from the view on each call.
	layout_view *view;
};

view_items &items_self(lua_State *L) { return lua_bind::check_self<view_items>(L, 1); }
int items_size(lua_State *L) { lua_pushinteger(L, lua_Integer(items_self(L).view->items().size())); return 1; }
int items_empty(lua_State *L) { lua_pushboolean(L, items_self(L).view->items().empty()); return 1; }
int items_at(lua_State *L) { view_items &v = items_self(L); push_layout_object(L, at_position(v.view->items(), lua_bind::convert<std::int64_t>::get(L, 2))); return 1; }

// Searches by the item's id, so a number is taken as the text of an id and not as a position. A
// key that is neither string nor number skips the search and counts as not found.
int items_get(lua_State *L)
{
	view_items &v = items_self(L);
	std::string key;
	push_layout_object(L, key_text(L, 2, key) ? v.view->find_item_by_id(key) : nullptr);
	return 1;
}

int items_index_of(lua_State *L)
{
	view_items &v = items_self(L);
	int const position = position_of(v.view->items(), lua_bind::object_pointer(L, 2, lua_bind::type_of<layout_view_item>()));
	if (position)
		lua_pushinteger(L, position);
	else
		lua_pushnil(L);
	return 1;
}

// Serves both as the `next` method and as the step of ipairs. It goes by position and not by id
// because an item's id may be empty, as item_id shows, and so cannot mark a place in the list.
int items_next(lua_State *L)
{
	view_items &v = items_self(L);
	std::int64_t const position = lua_bind::next_position(L, 2);
	layout_view_item *const item = at_position(v.view->items(), position);
	if (!item)
	{
		lua_pushnil(L);
		return 1;
	}
	lua_pushinteger(L, position);
	push_layout_object(L, item);
	return 2;
}

// Iteration by key is refused with an error; scripts go through the items with ipairs or by
// position.
int items_pairs(lua_State *L) { return luaL_error(L, "the items of a view cannot be iterated by key"); }

luaL_Reg const items_methods[] = {
	{ "at", &items_at }, { "get", &items_get }, { "index_of", &items_index_of }, { "find", &collection_find },
	{ "size", &items_size }, { "empty", &items_empty }, { "pairs", &items_pairs }, { "next", &items_next },
	{ "set", &collection_modify }, { "add", &collection_modify }, { "insert", &collection_modify },
	{ "clear", &collection_modify }, { "erase", &collection_modify },
	{ nullptr, nullptr } };

layout_file &file_at(lua_State *L) { return lua_bind::check_self<layout_file>(L, 1); }
int file_device(lua_State *L) { push_layout_object(L, &file_at(L).device()); return 1; }
// Each read of the property boxes a new wrapper, so two reads give two separate Lua values for the
// same file.
int file_views_of(lua_State *L) { push_layout_value(L, file_views{ &file_at(L) }); return 1; }

layout_view &view_at(lua_State *L) { return lua_bind::check_self<layout_view>(L, 1); }

int view_has_screen(lua_State *L)
{
	layout_view &view = view_at(L);
	screen_device *const screen = static_cast<screen_device *>(lua_bind::object_pointer(L, 2, lua_bind::type_of<screen_device>()));
	// An argument that yields no screen gives false instead of an error, and the short circuit
	// keeps the null pointer from being dereferenced.
	lua_pushboolean(L, screen && view.has_screen(*screen));
	return 1;
}

int view_items_of(lua_State *L) { push_layout_value(L, view_items{ &view_at(L) }); return 1; }
int view_name(lua_State *L) { lua_pushstring(L, view_at(L).name().c_str()); return 1; }
int view_unqualified_name(lua_State *L) { lua_pushstring(L, view_at(L).unqualified_name().c_str()); return 1; }
int view_visible_screen_count(lua_State *L) { lua_pushinteger(L, lua_Integer(view_at(L).visible_screen_count())); return 1; }
int view_effective_aspect(lua_State *L) { lua_pushnumber(L, view_at(L).effective_aspect()); return 1; }
// Pushed as a plain value without the machine life, unlike the wrapper from view_items_of just
// above.
int view_bounds(lua_State *L) { lua_bind::push_value(L, view_at(L).bounds()); return 1; }
int view_has_art(lua_State *L) { lua_pushboolean(L, view_at(L).has_art()); return 1; }

layout_view_item &item_at(lua_State *L) { return lua_bind::check_self<layout_view_item>(L, 1); }

int item_set_state(lua_State *L) { layout_view_item &i = item_at(L); i.set_state(lua_bind::convert<int>::get(L, 2)); return 0; }

// An item without an id reports nil, so a script can test for it directly instead of comparing
// with an empty string.
int item_id(lua_State *L)
{
	std::string const &id = item_at(L).id();
	if (id.empty())
		lua_pushnil(L);
	else
		lua_pushstring(L, id.c_str());
	return 1;
}

int item_bounds_animated(lua_State *L) { lua_pushboolean(L, item_at(L).bounds_animated()); return 1; }
int item_color_animated(lua_State *L) { lua_pushboolean(L, item_at(L).color_animated()); return 1; }
int item_bounds(lua_State *L) { lua_bind::push_value(L, item_at(L).bounds()); return 1; }
int item_color(lua_State *L) { lua_bind::push_value(L, item_at(L).color()); return 1; }
int item_scroll_wrap_x(lua_State *L) { lua_pushboolean(L, item_at(L).scroll_wrap_x()); return 1; }
int item_scroll_wrap_y(lua_State *L) { lua_pushboolean(L, item_at(L).scroll_wrap_y()); return 1; }
int item_scroll_size_x(lua_State *L) { lua_pushnumber(L, item_at(L).scroll_size_x()); return 1; }
int item_scroll_size_y(lua_State *L) { lua_pushnumber(L, item_at(L).scroll_size_y()); return 1; }
int item_scroll_pos_x(lua_State *L) { lua_pushnumber(L, item_at(L).scroll_pos_x()); return 1; }
int item_scroll_pos_y(lua_State *L) { lua_pushnumber(L, item_at(L).scroll_pos_y()); return 1; }
int item_blend_mode(lua_State *L) { lua_pushinteger(L, item_at(L).blend_mode()); return 1; }
int item_orientation(lua_State *L) { lua_pushinteger(L, item_at(L).orientation()); return 1; }
int item_element_state(lua_State *L) { lua_pushinteger(L, item_at(L).element_state()); return 1; }
int item_animation_state(lua_State *L) { lua_pushinteger(L, item_at(L).animation_state()); return 1; }

// a value written as Lua converts it to a number; anything else is 0
float written(lua_State *L) { return float(lua_tonumberx(L, 3, nullptr)); }
// The new value is at index 3 because a property is written through `__newindex`, which Lua calls
// with the object, the key and the value. The string "0.5" is stored as 0.5 and "abc" as 0.
int item_set_scroll_size_x(lua_State *L) { layout_view_item &i = item_at(L); i.set_scroll_size_x(written(L)); return 0; }
int item_set_scroll_size_y(lua_State *L) { layout_view_item &i = item_at(L); i.set_scroll_size_y(written(L)); return 0; }
int item_set_scroll_pos_x(lua_State *L) { layout_view_item &i = item_at(L); i.set_scroll_pos_x(written(L)); return 0; }
int item_set_scroll_pos_y(lua_State *L) { layout_view_item &i = item_at(L); i.set_scroll_pos_y(written(L)); return 0; }

} // anonymous namespace


// Has to run before any layout object is pushed to this state, since the pushing functions above
// rely on the types registered here.
void lua_api::register_layout_api(lua_State *L)
{
	lua_bind::usertype(L, lua_bind::type_of<layout_view>(), "layout_view")
			.method("has_screen", &view_has_screen)
			.method("set_prepare_items_callback", &view_set_prepare_items)
			.method("set_preload_callback", &view_set_preload)
			.method("set_recomputed_callback", &view_set_recomputed)
			.property("items", &view_items_of)
			.property("name", &view_name)
			.property("unqualified_name", &view_unqualified_name)
			.property("visible_screen_count", &view_visible_screen_count)
			.property("effective_aspect", &view_effective_aspect)
			.property("bounds", &view_bounds)
			.property("has_art", &view_has_art)
			.store_in_registry();

	// The scroll sizes and positions are the only properties given a second function, the one that
	// writes; the others can only be read.
	lua_bind::usertype(L, lua_bind::type_of<layout_view_item>(), "layout_item")
			.method("set_state", &item_set_state)
			.method("set_element_state_callback", &item_set_element_state_callback)
			.method("set_animation_state_callback", &item_set_animation_state_callback)
			.method("set_bounds_callback", &item_set_bounds_callback)
			.method("set_color_callback", &item_set_color_callback)
			.method("set_scroll_size_x_callback", &item_set_scroll_size_x_callback)
			.method("set_scroll_size_y_callback", &item_set_scroll_size_y_callback)
			.method("set_scroll_pos_x_callback", &item_set_scroll_pos_x_callback)
			.method("set_scroll_pos_y_callback", &item_set_scroll_pos_y_callback)
			.property("id", &item_id)
			.property("bounds_animated", &item_bounds_animated)
			.property("color_animated", &item_color_animated)
			.property("bounds", &item_bounds)
			.property("color", &item_color)
			.property("scroll_wrap_x", &item_scroll_wrap_x)
			.property("scroll_wrap_y", &item_scroll_wrap_y)
			.property("scroll_size_x", &item_scroll_size_x, &item_set_scroll_size_x)
			.property("scroll_size_y", &item_scroll_size_y, &item_set_scroll_size_y)
			.property("scroll_pos_x", &item_scroll_pos_x, &item_set_scroll_pos_x)
			.property("scroll_pos_y", &item_scroll_pos_y, &item_set_scroll_pos_y)
			.property("blend_mode", &item_blend_mode)
			.property("orientation", &item_orientation)
			.property("element_state", &item_element_state)
			.property("animation_state", &item_animation_state)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<layout_file>(), "layout_file")
			.method("set_resolve_tags_callback", &file_set_resolve_tags)
			.property("device", &file_device)
			.property("views", &file_views_of)
			.store_in_registry();

	// Both collections get the same set of hooks: methods, length, pairs, ipairs and lookup by
	// key. For views the key is a name.
	lua_bind::register_read_only_list(L, lua_bind::type_of<file_views>(), "layout_file_views", views_methods, &views_size, &views_pairs, &ipairs_over<&views_ipairs_step>, &lua_bind::methods_first<&views_get>);
	// The hook for pairs is the function that raises an error, while ipairs steps with items_next.
	lua_bind::register_read_only_list(L, lua_bind::type_of<view_items>(), "layout_view_items", items_methods, &items_size, &items_pairs, &ipairs_over<&items_next>, &lua_bind::methods_first<&items_get>);
}
