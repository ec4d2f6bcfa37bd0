// The render system as scripts see it: the render manager with its targets,
// the UI target and container; targets with their views; containers that
// scripts draw boxes, lines, textured quads and text into; and textures that
// show a script's own bitmaps.

#include "luaapi.h"
#include "luamachineobj.h"
#include "luabitmap.h"

#include "vornui.h"

#include "render/render.h"
#include "runtime/machine.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>

namespace {

using lua_api::engine_of;
using lua_api::push_machine_object;
using lua_api::push_machine_value;

constexpr float LINE_WIDTH = 0.002f;
constexpr u32 BLEND_FLAGS = 0x100;

// a number as Lua converts a value to one: a numeric string gives its
// number, anything else 0
float lenient_float(lua_State *L, int index)
{
	return float(lua_tonumberx(L, index, nullptr));
}

std::int64_t lenient_integer(lua_State *L, int index)
{
	int is_integer = 0;
	lua_Integer const whole = lua_tointegerx(L, index, &is_integer);
	if (is_integer)
		return whole;
	return lua_bind::integer_from_float(lua_tonumberx(L, index, nullptr));
}

u32 text_color(running_machine &machine)
{
	vorn_ui_manager *const ui = dynamic_cast<vorn_ui_manager *>(machine.ui());
	return ui ? ui->colors().text_color() : 0xffffffff;
}

u32 background_color(running_machine &machine)
{
	vorn_ui_manager *const ui = dynamic_cast<vorn_ui_manager *>(machine.ui());
	return ui ? ui->colors().background_color() : 0xef101030;
}

// a colour argument: a number, cut to 32 bits; anything else is absent
u32 color_argument(lua_State *L, int index, u32 fallback)
{
	if (lua_type(L, index) != LUA_TNUMBER)
		return fallback;
	return u32(lua_bind::convert<std::int64_t>::get(L, index));
}

float clamped(lua_State *L, int index)
{
	return std::clamp(float(lua_bind::convert<double>::get(L, index)), 0.0f, 1.0f);
}


//**************************************************************************
//  TEXTURES
//**************************************************************************

// A texture showing a script's bitmap: while it lives, the bitmap counts it
// in both its lock counts, so its memory and palette stay in place.
class texture_helper
{
public:
	template <typename Bitmap>
	texture_helper(render_manager &manager, render_texture &texture, std::shared_ptr<Bitmap> bitmap)
		: m_texture(&texture)
		, m_manager(&manager)
		, m_counts(bitmap.get())
		, m_bitmap(std::move(bitmap))
	{
		++m_counts->lock_count;
		++m_counts->palette_lock_count;
		live().insert(this);
	}

	~texture_helper() { free(); }

	texture_helper(texture_helper const &) = delete;
	texture_helper &operator=(texture_helper const &) = delete;

	render_texture *texture() const { return m_texture; }
	bool valid() const { return m_texture && m_bitmap; }

	// hands the texture back and lets go of the bitmap; a second call does
	// nothing
	void free()
	{
		live().erase(this);
		if (m_texture)
		{
			m_manager->release_texture(m_texture);
			m_texture = nullptr;
		}
		if (m_bitmap)
		{
			--m_counts->lock_count;
			--m_counts->palette_lock_count;
			m_bitmap.reset();
		}
	}

	// at the end of a machine every texture goes back to its render manager
	// while that still exists; the Lua values stay, freed
	static void free_all()
	{
		while (!live().empty())
			(*live().begin())->free();
	}

private:
	static std::unordered_set<texture_helper *> &live()
	{
		static std::unordered_set<texture_helper *> helpers;
		return helpers;
	}

	render_texture *m_texture;
	render_manager *m_manager;
	lua_engine::bitmap_helper_base *m_counts;
	std::shared_ptr<void> m_bitmap;
};

template <typename Bitmap>
bool try_texture_alloc(lua_State *L, render_manager &manager, texture_format format)
{
	auto *const bitmap = static_cast<lua_engine::bitmap_helper<Bitmap> *>(lua_bind::object_pointer(L, 2, lua_bind::type_of<lua_engine::bitmap_helper<Bitmap>>()));
	if (!bitmap)
		return false;
	render_texture *const texture = manager.texture_alloc();
	if (!texture)
		luaL_error(L, "Error allocating texture");
	auto helper = std::make_unique<texture_helper>(manager, *texture, bitmap->shared_from_this());
	texture->assign_bitmap(*bitmap, bitmap->cliprect(), format);
	lua_bind::push_unique(L, std::move(helper));
	return true;
}

render_manager &render_at(lua_State *L) { return lua_bind::check_self<render_manager>(L, 1); }

int render_texture_alloc(lua_State *L)
{
	render_manager &manager = render_at(L);
	if (try_texture_alloc<bitmap_ind16>(L, manager, TEXFORMAT_PALETTE16)
			|| try_texture_alloc<bitmap_yuy16>(L, manager, TEXFORMAT_YUY16)
			|| try_texture_alloc<bitmap_rgb32>(L, manager, TEXFORMAT_RGB32)
			|| try_texture_alloc<bitmap_argb32>(L, manager, TEXFORMAT_ARGB32))
		return 1;
	return lua_bind::type_error(L, 2, "bitmap_ind16, bitmap_yuy16, bitmap_rgb32 or bitmap_argb32");
}

texture_helper &texture_at(lua_State *L) { return lua_bind::check_self<texture_helper>(L, 1); }
int texture_free(lua_State *L) { texture_at(L).free(); return 0; }
int texture_valid(lua_State *L) { lua_pushboolean(L, texture_at(L).valid()); return 1; }


//**************************************************************************
//  RENDER MANAGER AND TARGETS
//**************************************************************************

int render_max_update_rate(lua_State *L) { lua_pushinteger(L, render_at(L).max_update_rate()); return 1; }
int render_ui_target(lua_State *L) { push_machine_object(L, render_at(L).ui_target()); return 1; }
int render_ui_container(lua_State *L) { push_machine_object(L, &render_at(L).ui_container()); return 1; }

// the manager's targets in list order, hidden ones included
struct target_list
{
	render_manager *manager;
};

// the position a key names: a number (rounded) or a numeric string; 0 for
// anything else
std::int64_t position_key(lua_State *L, int index)
{
	return lenient_integer(L, index);
}

render_target *target_at_position(render_manager &manager, std::int64_t position)
{
	if (position < 1)
		return nullptr;
	for (render_target &target : manager.targets())
		if (--position == 0)
			return &target;
	return nullptr;
}

target_list &targets_self(lua_State *L) { return lua_bind::check_self<target_list>(L, 1); }
int targets_size(lua_State *L) { lua_pushinteger(L, targets_self(L).manager->targets().count()); return 1; }
int targets_empty(lua_State *L) { lua_pushboolean(L, targets_self(L).manager->targets().count() == 0); return 1; }
int targets_get(lua_State *L) { target_list &t = targets_self(L); push_machine_object(L, target_at_position(*t.manager, position_key(L, 2))); return 1; }

int targets_index_of(lua_State *L)
{
	target_list &list = targets_self(L);
	void *const wanted = lua_bind::object_pointer(L, 2, lua_bind::type_of<render_target>());
	lua_Integer position = 1;
	for (render_target &t : list.manager->targets())
	{
		if (&t == wanted)
		{
			lua_pushinteger(L, position);
			return 1;
		}
		++position;
	}
	lua_pushnil(L);
	return 1;
}

int targets_step(lua_State *L)
{
	target_list &list = targets_self(L);
	std::int64_t const position = lua_bind::next_position(L, 2);
	render_target *const target = target_at_position(*list.manager, position);
	if (!target)
	{
		lua_pushnil(L);
		return 1;
	}
	lua_pushinteger(L, position);
	push_machine_object(L, target);
	return 2;
}

int targets_pairs(lua_State *L)
{
	targets_self(L);
	return lua_bind::iterate_positions(L, &targets_step);
}

using lua_bind::collection_modify;
int targets_find(lua_State *L) { return luaL_error(L, "targets cannot be searched by value"); }

luaL_Reg const target_list_methods[] = {
	{ "at", &targets_get }, { "get", &targets_get }, { "index_of", &targets_index_of }, { "find", &targets_find },
	{ "size", &targets_size }, { "empty", &targets_empty }, { "pairs", &targets_pairs }, { "next", &targets_step },
	{ "set", &collection_modify }, { "add", &collection_modify }, { "insert", &collection_modify },
	{ "clear", &collection_modify }, { "erase", &collection_modify },
	{ nullptr, nullptr } };

int render_targets(lua_State *L) { push_machine_value(L, target_list{ &render_at(L) }); return 1; }

render_target &target_at(lua_State *L) { return lua_bind::check_self<render_target>(L, 1); }

int target_index(lua_State *L) { lua_pushinteger(L, target_at(L).index() + 1); return 1; }
int target_width(lua_State *L) { lua_pushinteger(L, target_at(L).width()); return 1; }
int target_height(lua_State *L) { lua_pushinteger(L, target_at(L).height()); return 1; }
int target_pixel_aspect(lua_State *L) { lua_pushnumber(L, target_at(L).pixel_aspect()); return 1; }
int target_hidden(lua_State *L) { lua_pushboolean(L, target_at(L).hidden()); return 1; }
int target_is_ui_target(lua_State *L) { lua_pushboolean(L, target_at(L).is_ui_target()); return 1; }
int target_max_update_rate(lua_State *L) { lua_pushnumber(L, target_at(L).max_update_rate()); return 1; }
int target_set_max_update_rate(lua_State *L) { render_target &t = target_at(L); t.set_max_update_rate(int(lenient_float(L, 3))); return 0; }
int target_orientation(lua_State *L) { lua_pushinteger(L, target_at(L).orientation()); return 1; }
int target_view_index(lua_State *L) { lua_pushinteger(L, target_at(L).view() + 1); return 1; }
int target_current_view(lua_State *L) { push_machine_object(L, target_at(L).current_view()); return 1; }
int target_screen_overlay(lua_State *L) { lua_pushboolean(L, target_at(L).screen_overlay_enabled()); return 1; }
int target_zoom_to_screen(lua_State *L) { lua_pushboolean(L, target_at(L).zoom_to_screen()); return 1; }

// a target without views has no mask
int target_visibility_mask(lua_State *L)
{
	render_target &target = target_at(L);
	lua_pushinteger(L, target.current_view() ? target.visibility_mask() : 0);
	return 1;
}

// the flags are stored as they are; nothing is recomputed
int target_set_orientation(lua_State *L)
{
	render_target &target = target_at(L);
	target.set_orientation(int(std::int32_t(lenient_integer(L, 3))));
	return 0;
}

int target_set_view_index(lua_State *L)
{
	render_target &target = target_at(L);
	std::int64_t const index = lenient_integer(L, 3);
	if ((index >= 1) && (std::uint64_t(index) <= target.views().size()))
		target.select_view(unsigned(index - 1));
	return 0;
}

int target_set_screen_overlay(lua_State *L) { render_target &t = target_at(L); t.set_screen_overlay_enabled(lua_toboolean(L, 3) != 0); return 0; }
int target_set_zoom_to_screen(lua_State *L) { render_target &t = target_at(L); t.set_zoom_to_screen(lua_toboolean(L, 3) != 0); return 0; }

// the names of a target's views, by position from 1
struct view_names
{
	render_target *target;
};

view_names &names_self(lua_State *L) { return lua_bind::check_self<view_names>(L, 1); }
int names_size(lua_State *L) { lua_pushinteger(L, lua_Integer(names_self(L).target->views().size())); return 1; }
int names_empty(lua_State *L) { lua_pushboolean(L, names_self(L).target->views().empty()); return 1; }

int names_get(lua_State *L)
{
	render_target &target = *names_self(L).target;
	std::int64_t const position = position_key(L, 2);
	if ((position < 1) || (std::uint64_t(position) > target.views().size()))
		lua_pushnil(L);
	else
		lua_bind::convert<char const *>::push(L, target.view_name(unsigned(position - 1)));
	return 1;
}

// the first view of that name; other keys are never found
int names_index_of(lua_State *L)
{
	render_target &target = *names_self(L).target;
	if (lua_type(L, 2) == LUA_TSTRING)
	{
		std::string_view const wanted = lua_tostring(L, 2);
		for (unsigned i = 0; i < target.views().size(); ++i)
		{
			char const *const name = target.view_name(i);
			if (name && (wanted == name))
			{
				lua_pushinteger(L, i + 1);
				return 1;
			}
		}
	}
	lua_pushnil(L);
	return 1;
}

int names_step(lua_State *L)
{
	render_target &target = *names_self(L).target;
	lua_Integer const previous = luaL_checkinteger(L, 2);
	if ((previous < 0) || (std::uint64_t(previous) >= target.views().size()))
	{
		lua_pushnil(L);
		return 1;
	}
	lua_pushinteger(L, previous + 1);
	lua_bind::convert<char const *>::push(L, target.view_name(unsigned(previous)));
	return 2;
}

int names_pairs(lua_State *L)
{
	names_self(L);
	return lua_bind::iterate_positions(L, &names_step);
}

luaL_Reg const view_names_methods[] = {
	{ "at", &names_get }, { "get", &names_get }, { "index_of", &names_index_of }, { "find", &names_index_of },
	{ "size", &names_size }, { "empty", &names_empty }, { "pairs", &names_pairs }, { "next", &names_step },
	{ "set", &collection_modify }, { "add", &collection_modify }, { "insert", &collection_modify },
	{ "clear", &collection_modify }, { "erase", &collection_modify },
	{ nullptr, nullptr } };

int target_view_names(lua_State *L) { push_machine_value(L, view_names{ &target_at(L) }); return 1; }


//**************************************************************************
//  CONTAINERS
//**************************************************************************

render_container &container_at(lua_State *L) { return lua_bind::check_self<render_container>(L, 1); }

int container_draw_box(lua_State *L)
{
	render_container &container = container_at(L);
	float const x0 = clamped(L, 2), y0 = clamped(L, 3), x1 = clamped(L, 4), y1 = clamped(L, 5);
	running_machine &machine = container.manager().machine();
	u32 const line = color_argument(L, 6, text_color(machine));
	u32 const fill = color_argument(L, 7, background_color(machine));
	vorn_ui_manager::draw_bordered_box(container, x0, y0, x1, y1, line, fill);
	return 0;
}

int container_draw_line(lua_State *L)
{
	render_container &container = container_at(L);
	float const x0 = clamped(L, 2), y0 = clamped(L, 3), x1 = clamped(L, 4), y1 = clamped(L, 5);
	u32 const color = color_argument(L, 6, text_color(container.manager().machine()));
	container.draw_line(x0, y0, x1, y1, LINE_WIDTH, rgb_t(color), BLEND_FLAGS);
	return 0;
}

// the corners as given, without clamping
int container_draw_quad(lua_State *L)
{
	render_container &container = container_at(L);
	texture_helper &texture = lua_bind::check_self<texture_helper>(L, 2, 2);
	float const x0 = float(lua_bind::convert<double>::get(L, 3));
	float const y0 = float(lua_bind::convert<double>::get(L, 4));
	float const x1 = float(lua_bind::convert<double>::get(L, 5));
	float const y1 = float(lua_bind::convert<double>::get(L, 6));
	u32 const color = color_argument(L, 7, 0xffffffff);
	container.draw_quad(x0, y0, x1, y1, rgb_t(color), texture.texture(), BLEND_FLAGS);
	return 0;
}

int container_draw_text(lua_State *L)
{
	render_container &container = container_at(L);
	float x = 0.0f;
	ui_text_flow::justify justify = ui_text_flow::justify::left;
	if (lua_type(L, 2) == LUA_TNUMBER)
	{
		x = clamped(L, 2);
	}
	else if (lua_type(L, 2) == LUA_TSTRING)
	{
		std::string_view const word = lua_tostring(L, 2);
		if (word == "right")
			justify = ui_text_flow::justify::right;
		else if (word == "center")
			justify = ui_text_flow::justify::center;
	}
	else
	{
		return luaL_error(L, "Error in param 1 to draw_text");
	}
	float const y = clamped(L, 3);
	std::string const text = lua_bind::convert<std::string>::get(L, 4);
	running_machine &machine = container.manager().machine();
	u32 const fg = color_argument(L, 5, text_color(machine));
	u32 const bg = color_argument(L, 6, 0);
	vorn_ui_manager *const ui = dynamic_cast<vorn_ui_manager *>(machine.ui());
	if (!ui)
		return 0;
	std::string failure;
	try
	{
		ui->draw_text_block(container, text.c_str(), x, y, 1.0f - x, justify, ui_text_flow::wrap::word, vorn_ui_manager::draw_mode::opaque, fg, bg);
		return 0;
	}
	catch (...)
	{
		failure = lua_bind::current_exception_text();
	}
	lua_bind::raise_text(L, failure);
}

int container_user_settings(lua_State *L) { lua_bind::push_value(L, container_at(L).get_user_settings()); return 1; }

int container_set_user_settings(lua_State *L)
{
	render_container &container = container_at(L);
	container.apply_user_settings(lua_bind::check_self<render_container::user_settings>(L, 3, 3));
	return 0;
}

int container_orientation(lua_State *L) { lua_pushinteger(L, container_at(L).orientation()); return 1; }
int container_xscale(lua_State *L) { lua_pushnumber(L, container_at(L).xscale()); return 1; }
int container_yscale(lua_State *L) { lua_pushnumber(L, container_at(L).yscale()); return 1; }
int container_xoffset(lua_State *L) { lua_pushnumber(L, container_at(L).xoffset()); return 1; }
int container_yoffset(lua_State *L) { lua_pushnumber(L, container_at(L).yoffset()); return 1; }
int container_is_empty(lua_State *L) { lua_pushboolean(L, container_at(L).is_empty()); return 1; }

// one setting changed in a copy of the others, applied as a whole
template <float render_container::user_settings::*Field>
int container_set_setting(lua_State *L)
{
	render_container &container = container_at(L);
	render_container::user_settings settings = container.get_user_settings();
	settings.*Field = lenient_float(L, 3);
	container.apply_user_settings(settings);
	return 0;
}

int container_set_orientation(lua_State *L)
{
	render_container &container = container_at(L);
	render_container::user_settings settings = container.get_user_settings();
	settings.m_orientation = int(std::int32_t(lenient_integer(L, 3)));
	container.apply_user_settings(settings);
	return 0;
}

running_machine &machine_at(lua_State *L) { return lua_bind::check_self<running_machine>(L, 1); }

} // anonymous namespace


int lua_api::machine_render(lua_State *L)
{
	push_machine_object(L, &machine_at(L).render());
	engine_of(L).consume(consumer_kind::ui);
	return 1;
}

void lua_api::release_render_textures()
{
	texture_helper::free_all();
}

void lua_api::register_render_target_api(lua_State *L, int emu)
{
	lua_bind::usertype(L, lua_bind::type_of<texture_helper>(), "render_texture")
			.method("free", &texture_free)
			.property("valid", &texture_valid)
			.store_in(emu);

	register_layout_api(L);

	lua_bind::usertype(L, lua_bind::type_of<render_target>(), "target")
			.property("index", &target_index)
			.property("width", &target_width)
			.property("height", &target_height)
			.property("pixel_aspect", &target_pixel_aspect)
			.property("hidden", &target_hidden)
			.property("is_ui_target", &target_is_ui_target)
			.property("max_update_rate", &target_max_update_rate, &target_set_max_update_rate)
			.property("orientation", &target_orientation, &target_set_orientation)
			.property("view_names", &target_view_names)
			.property("current_view", &target_current_view)
			.property("view_index", &target_view_index, &target_set_view_index)
			.property("visibility_mask", &target_visibility_mask)
			.property("screen_overlay", &target_screen_overlay, &target_set_screen_overlay)
			.property("zoom_to_screen", &target_zoom_to_screen, &target_set_zoom_to_screen)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<render_container>(), "render_container")
			.method("draw_box", &container_draw_box)
			.method("draw_line", &container_draw_line)
			.method("draw_quad", &container_draw_quad)
			.method("draw_text", &container_draw_text)
			.property("user_settings", &container_user_settings, &container_set_user_settings)
			.property("orientation", &container_orientation, &container_set_orientation)
			.property("xscale", &container_xscale, &container_set_setting<&render_container::user_settings::m_xscale>)
			.property("yscale", &container_yscale, &container_set_setting<&render_container::user_settings::m_yscale>)
			.property("xoffset", &container_xoffset, &container_set_setting<&render_container::user_settings::m_xoffset>)
			.property("yoffset", &container_yoffset, &container_set_setting<&render_container::user_settings::m_yoffset>)
			.property("is_empty", &container_is_empty)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<render_manager>(), "render")
			.method("texture_alloc", &render_texture_alloc)
			.property("max_update_rate", &render_max_update_rate)
			.property("ui_target", &render_ui_target)
			.property("ui_container", &render_ui_container)
			.property("targets", &render_targets)
			.store_in_registry();

	lua_bind::register_read_only_list(L, lua_bind::type_of<target_list>(), "render_targets", target_list_methods, &targets_size, &targets_pairs, &targets_pairs, &lua_bind::methods_first<&targets_get>);
	lua_bind::register_read_only_list(L, lua_bind::type_of<view_names>(), "render_target_view_names", view_names_methods, &names_size, &names_pairs, &names_pairs, &lua_bind::methods_first<&names_get>);
}
