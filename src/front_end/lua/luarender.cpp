// The render API of the Lua engine: its registration, and the small values
// that travel between scripts and the render code (rectangles, colours in
// floats and a container's user settings).

#include "luaapi.h"
#include "luabitmap.h"

#include "render/render.h"

namespace {

using settings = render_container::user_settings;

// a value written to a property or given to a method of these types: a
// number, a numeric string as its number, anything else 0
float lenient_float(lua_State *L, int index)
{
	return float(lua_tonumberx(L, index, nullptr));
}

// the same for an integer: a Lua integer unchanged, any other number rounded
// half away from zero
std::int64_t lenient_rounded(lua_State *L, int index)
{
	int is_integer = 0;
	lua_Integer const whole = lua_tointegerx(L, index, &is_integer);
	if (is_integer)
		return whole;
	return lua_bind::integer_from_float(lua_tonumberx(L, index, nullptr));
}

// the constructors take no numbers or exactly four, and nothing else
template <typename T>
bool construct_four(lua_State *L, T &value, float T::*a, float T::*b, float T::*c, float T::*d, lua_CFunction self)
{
	int const count = lua_gettop(L);
	if (count == 0)
		return true;
	if (count != 4)
		lua_render_raise(L, self, "expected no arguments or four numbers");
	for (int i = 1; i <= 4; ++i)
		if (lua_type(L, i) != LUA_TNUMBER)
			lua_bind::type_error(L, i, "number");
	value.*a = float(lua_tonumber(L, 1));
	value.*b = float(lua_tonumber(L, 2));
	value.*c = float(lua_tonumber(L, 3));
	value.*d = float(lua_tonumber(L, 4));
	return true;
}

// ======================> render_bounds

int bounds_new(lua_State *L)
{
	render_bounds bounds{ 0.0f, 0.0f, 1.0f, 1.0f };
	construct_four(L, bounds, &render_bounds::x0, &render_bounds::y0, &render_bounds::x1, &render_bounds::y1, &bounds_new);
	lua_bind::push_value(L, bounds);
	return 1;
}

render_bounds &bounds_self(lua_State *L) { return lua_bind::check_self<render_bounds>(L, 1); }

int bounds_includes(lua_State *L)
{
	render_bounds const &b = bounds_self(L);
	float const x = lenient_float(L, 2);
	float const y = lenient_float(L, 3);
	// a NaN on either side fails every comparison
	lua_pushboolean(L, (b.x0 <= x) && (x <= b.x1) && (b.y0 <= y) && (y <= b.y1));
	return 1;
}

// set_xy and set_wh hand back the object they were called on
int bounds_set_xy(lua_State *L)
{
	render_bounds &b = bounds_self(L);
	b.x0 = lenient_float(L, 2);
	b.y0 = lenient_float(L, 3);
	b.x1 = lenient_float(L, 4);
	b.y1 = lenient_float(L, 5);
	lua_settop(L, 1);
	return 1;
}

int bounds_set_wh(lua_State *L)
{
	render_bounds &b = bounds_self(L);
	float const x = lenient_float(L, 2);
	float const y = lenient_float(L, 3);
	float const w = lenient_float(L, 4);
	float const h = lenient_float(L, 5);
	b.x0 = x;
	b.y0 = y;
	b.x1 = x + w;
	b.y1 = y + h;
	lua_settop(L, 1);
	return 1;
}

template <float render_bounds::*Field>
int bounds_get(lua_State *L)
{
	lua_pushnumber(L, bounds_self(L).*Field);
	return 1;
}

template <float render_bounds::*Field>
int bounds_set(lua_State *L)
{
	bounds_self(L).*Field = lenient_float(L, 3);
	return 0;
}

int bounds_width(lua_State *L) { lua_pushnumber(L, bounds_self(L).width()); return 1; }
int bounds_height(lua_State *L) { lua_pushnumber(L, bounds_self(L).height()); return 1; }

int bounds_set_width(lua_State *L)
{
	render_bounds &b = bounds_self(L);
	b.x1 = b.x0 + lenient_float(L, 3);
	return 0;
}

int bounds_set_height(lua_State *L)
{
	render_bounds &b = bounds_self(L);
	b.y1 = b.y0 + lenient_float(L, 3);
	return 0;
}

// no guard against a zero height: the quotient is an infinity or NaN
int bounds_aspect(lua_State *L)
{
	render_bounds const &b = bounds_self(L);
	lua_pushnumber(L, b.width() / b.height());
	return 1;
}

// ======================> render_color

int color_new(lua_State *L)
{
	render_color color{ 1.0f, 1.0f, 1.0f, 1.0f };
	construct_four(L, color, &render_color::a, &render_color::r, &render_color::g, &render_color::b, &color_new);
	lua_bind::push_value(L, color);
	return 1;
}

render_color &color_self(lua_State *L) { return lua_bind::check_self<render_color>(L, 1); }

int color_set(lua_State *L)
{
	render_color &c = color_self(L);
	c.a = lenient_float(L, 2);
	c.r = lenient_float(L, 3);
	c.g = lenient_float(L, 4);
	c.b = lenient_float(L, 5);
	lua_settop(L, 1);
	return 1;
}

template <float render_color::*Field>
int color_get(lua_State *L)
{
	lua_pushnumber(L, color_self(L).*Field);
	return 1;
}

template <float render_color::*Field>
int color_put(lua_State *L)
{
	color_self(L).*Field = lenient_float(L, 3);
	return 0;
}

// ======================> render_container_settings

settings &settings_self(lua_State *L) { return lua_bind::check_self<settings>(L, 1); }

template <float settings::*Field>
int settings_get(lua_State *L)
{
	lua_pushnumber(L, settings_self(L).*Field);
	return 1;
}

template <float settings::*Field>
int settings_put(lua_State *L)
{
	settings_self(L).*Field = lenient_float(L, 3);
	return 0;
}

int settings_orientation(lua_State *L)
{
	lua_pushinteger(L, settings_self(L).m_orientation);
	return 1;
}

int settings_set_orientation(lua_State *L)
{
	settings_self(L).m_orientation = int(std::int32_t(lenient_rounded(L, 3)));
	return 0;
}

} // anonymous namespace


[[noreturn]] void lua_render_raise(lua_State *L, lua_CFunction constructor, char const *text)
{
	// a constructor reached by calling its usertype table runs under the
	// binding layer's call trampoline (a C closure over the constructor):
	// the script's position is one level further up
	int level = 1;
	lua_Debug ar;
	if (constructor && lua_getstack(L, 1, &ar) && lua_getinfo(L, "f", &ar))
	{
		if (lua_iscfunction(L, -1) && lua_getupvalue(L, -1, 1))
		{
			if (lua_tocfunction(L, -1) == constructor)
				level = 2;
			lua_pop(L, 1);
		}
		lua_pop(L, 1);
	}
	luaL_where(L, level);
	lua_pushstring(L, text);
	lua_concat(L, 2);
	lua_error(L);
	std::terminate(); // lua_error does not return
}


void lua_engine::register_render_api(lua_State *L, int emu)
{
	using lua_bind::usertype;
	using lua_bind::type_of;

	usertype(L, type_of<render_bounds>(), "render_bounds")
			.constructor(&bounds_new)
			.method("includes", &bounds_includes)
			.method("set_xy", &bounds_set_xy)
			.method("set_wh", &bounds_set_wh)
			.property("x0", &bounds_get<&render_bounds::x0>, &bounds_set<&render_bounds::x0>)
			.property("y0", &bounds_get<&render_bounds::y0>, &bounds_set<&render_bounds::y0>)
			.property("x1", &bounds_get<&render_bounds::x1>, &bounds_set<&render_bounds::x1>)
			.property("y1", &bounds_get<&render_bounds::y1>, &bounds_set<&render_bounds::y1>)
			.property("width", &bounds_width, &bounds_set_width)
			.property("height", &bounds_height, &bounds_set_height)
			.property("aspect", &bounds_aspect)
			.store_in(emu);

	usertype(L, type_of<render_color>(), "render_color")
			.constructor(&color_new)
			.method("set", &color_set)
			.property("a", &color_get<&render_color::a>, &color_put<&render_color::a>)
			.property("r", &color_get<&render_color::r>, &color_put<&render_color::r>)
			.property("g", &color_get<&render_color::g>, &color_put<&render_color::g>)
			.property("b", &color_get<&render_color::b>, &color_put<&render_color::b>)
			.store_in(emu);

	lua_register_palette(L, emu);
	lua_register_bitmaps(L, emu);

	usertype(L, type_of<settings>(), "render_container_settings")
			.property("orientation", &settings_orientation, &settings_set_orientation)
			.property("brightness", &settings_get<&settings::m_brightness>, &settings_put<&settings::m_brightness>)
			.property("contrast", &settings_get<&settings::m_contrast>, &settings_put<&settings::m_contrast>)
			.property("gamma", &settings_get<&settings::m_gamma>, &settings_put<&settings::m_gamma>)
			.property("xscale", &settings_get<&settings::m_xscale>, &settings_put<&settings::m_xscale>)
			.property("yscale", &settings_get<&settings::m_yscale>, &settings_put<&settings::m_yscale>)
			.property("xoffset", &settings_get<&settings::m_xoffset>, &settings_put<&settings::m_xoffset>)
			.property("yoffset", &settings_get<&settings::m_yoffset>, &settings_put<&settings::m_yoffset>)
			.store_in_registry();

	lua_api::register_render_target_api(L, emu);
}
