// Screens and device palettes as scripts see them: a screen's geometry and
// timing, the beam, its picture read back pixel by pixel or whole, PNG
// snapshots, and boxes, lines and text drawn over the picture; a palette's
// pens, contrasts and indirect colours, read and changed.

#include "luaapi.h"
#include "luamachineobj.h"
#include "luabitmap.h"

#include "vornui.h"

#include "display/dipalette.h"
#include "display/video.h"
#include "media/fileio.h"
#include "render/render.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "screen.h"

#include "osdfile.h"
#include "palette.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

namespace {

using lua_api::engine_of;
using lua_api::push_machine_object;

// lines are this wide and everything is drawn alpha-blended
constexpr float LINE_WIDTH = 0.002f;
// Only lines pass these flags themselves; boxes and text leave the blending to the UI's drawing
// functions.
constexpr u32 BLEND_FLAGS = 0x100;

// the UI's text and background colours, or the defaults of their settings
// when the machine runs without a user interface
vorn_ui_manager *ui_of(running_machine &machine)
{
	// The cast gives null both when there is no user interface and when it is of another class, so
	// callers have a single case to test.
	return dynamic_cast<vorn_ui_manager *>(machine.ui());
}

u32 text_color(running_machine &machine)
{
	vorn_ui_manager *const ui = ui_of(machine);
	// Opaque white when no UI settings are at hand.
	return ui ? ui->colors().text_color() : 0xffffffff;
}

u32 background_color(running_machine &machine)
{
	vorn_ui_manager *const ui = ui_of(machine);
	// The top byte is the alpha, so the default is a dark blue that lets a little of the picture
	// through: 0xef is 239 of 255.
	return ui ? ui->colors().background_color() : 0xef101030;
}

// a colour argument: a number, cut to 32 bits; anything else is absent
u32 color_argument(lua_State *L, int index, u32 fallback)
{
	// A string holding digits counts as absent too, because the type itself is tested. A negative
	// number wraps: -1 becomes 0xffffffff.
	if (lua_type(L, index) != LUA_TNUMBER)
		return fallback;
	return u32(lua_bind::convert<std::int64_t>::get(L, index));
}


//**************************************************************************
//  SCREENS
//**************************************************************************

screen_device &screen_at(lua_State *L) { return lua_bind::check_self<screen_device>(L, 1); }

// Both ends of the visible area belong to it, hence the added 1: from 0 to 319 there are 320
// columns.
int visible_width(screen_device const &screen) { return screen.visible_area().max_x - screen.visible_area().min_x + 1; }
int visible_height(screen_device const &screen) { return screen.visible_area().max_y - screen.visible_area().min_y + 1; }

// a coordinate in screen pixels as container units: clamped to the visible
// size, then divided by it
float scaled(lua_State *L, int index, int size)
{
	// On a screen 320 wide, 160 becomes 0.5, while 400 is held at 1.0 and -5 at 0.0. The size must
	// be above zero, being both the upper limit and the divisor.
	double const value = lua_bind::convert<double>::get(L, index);
	return float(std::clamp(value, 0.0, double(size)) / double(size));
}

int screen_draw_box(lua_State *L)
{
	screen_device &screen = screen_at(L);
	int const w = visible_width(screen), h = visible_height(screen);
	// Horizontal values are divided by the width and vertical ones by the height, so each pair
	// must keep its own size.
	float const x0 = scaled(L, 2, w), y0 = scaled(L, 3, h), x1 = scaled(L, 4, w), y1 = scaled(L, 5, h);
	running_machine &machine = screen.machine();
	u32 const line = color_argument(L, 6, text_color(machine));
	u32 const fill = color_argument(L, 7, background_color(machine));
	// All arguments have been read by now, so a bad one is reported even for a screen without a
	// container, where nothing is drawn. The drawing function is static, so boxes also work
	// without a user interface.
	if (render_container *const container = screen.container())
		vorn_ui_manager::draw_bordered_box(*container, x0, y0, x1, y1, line, fill);
	return 0;
}

int screen_draw_line(lua_State *L)
{
	screen_device &screen = screen_at(L);
	int const w = visible_width(screen), h = visible_height(screen);
	float const x0 = scaled(L, 2, w), y0 = scaled(L, 3, h), x1 = scaled(L, 4, w), y1 = scaled(L, 5, h);
	// The fallback is worked out before the argument is looked at, so the UI is consulted even
	// when the script names a colour.
	u32 const color = color_argument(L, 6, text_color(screen.machine()));
	if (render_container *const container = screen.container())
		container->draw_line(x0, y0, x1, y1, LINE_WIDTH, rgb_t(color), BLEND_FLAGS);
	return 0;
}

int screen_draw_text(lua_State *L)
{
	screen_device &screen = screen_at(L);
	int const w = visible_width(screen), h = visible_height(screen);
	float x = 0.0f;
	ui_text_flow::justify justify = ui_text_flow::justify::left;
	// The type is tested instead of convertibility, so the string "12" is treated as a word and
	// not as a coordinate.
	if (lua_type(L, 2) == LUA_TNUMBER)
	{
		x = scaled(L, 2, w);
	}
	else if (lua_type(L, 2) == LUA_TSTRING)
	{
		// The view points into Lua's own string, which stays valid because the argument remains on
		// the stack. A word other than "right" or "center" keeps the left justification at x 0.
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
	float const y = scaled(L, 3, h);
	std::string const text = lua_bind::convert<std::string>::get(L, 4);
	running_machine &machine = screen.machine();
	u32 const fg = color_argument(L, 5, text_color(machine));
	// Unlike draw_box, the fallback here is 0, a colour with zero alpha, and not the UI's
	// background colour.
	u32 const bg = color_argument(L, 6, 0);
	vorn_ui_manager *const ui = ui_of(machine);
	render_container *const container = screen.container();
	// Text needs the UI manager object itself, so without one the call does nothing. This comes
	// after the arguments are read, so wrong ones are still reported.
	if (!ui || !container)
		return 0;
	std::string failure;
	try
	{
		// The width is whatever remains to the right of the start: an x of 0.25 leaves 0.75 of the
		// container, and longer text is wrapped at words.
		ui->draw_text_block(*container, text.c_str(), x, y, 1.0f - x, justify, ui_text_flow::wrap::word, vorn_ui_manager::draw_mode::opaque, fg, bg);
		return 0;
	}
	catch (...)
	{
		// Only the text is kept here. The Lua error is raised after the handler has ended, since a
		// jump out of it could skip the release of the C++ exception.
		failure = lua_bind::current_exception_text();
	}
	lua_bind::raise_text(L, failure);
}

// the rotation and flips that the orientation flags (flip x, flip y, swap)
// amount to
int screen_orientation(lua_State *L)
{
	// Bit 0 is flip x, bit 1 flip y and bit 2 the swap. Without bit 0, the flags give the index of
	// the rotation: none, flip y, swap, or both.
	int const flags = screen_at(L).orientation() & 7;
	static int const rotations[4] = { 0, 180, 90, 270 };
	static int const adjust[4] = { 0, 3, 1, 2 };
	int const rotation = rotations[flags >> 1];
	// Removes the flips that the rotation already accounts for. Flags 3 give index 1, so 180
	// degrees, and 3 xor 3 leaves no flip. Flags 4 give index 2, so 90 degrees, and 4 xor 1 is 5,
	// whose bit 0 leaves a flip in x.
	int const rest = flags ^ adjust[flags >> 1];
	lua_pushinteger(L, rotation);
	lua_pushboolean(L, (rest & 1) != 0);
	// For all eight flag values bit 1 comes out clear, so a flip in y is expressed as a rotation,
	// with a flip in x where one is needed.
	lua_pushboolean(L, (rest & 2) != 0);
	return 3;
}

double as_seconds(attotime const &time)
{
	// An attosecond is 1e-18 of a second: 1 second and 500000000000000000 attoseconds give 1.5. A
	// double cannot hold every attosecond of a longer time, so the result is rounded.
	return double(time.seconds()) + double(time.attoseconds()) * 1e-18;
}

int screen_time_until_pos(lua_State *L)
{
	screen_device &screen = screen_at(L);
	int const line = lua_bind::convert<int>::get(L, 2);
	// The pixel may be left out and then means the start of the line. The line comes first, so the
	// order is vertical before horizontal, the reverse of the drawing functions.
	int const pixel = lua_isnoneornil(L, 3) ? 0 : lua_bind::convert<int>::get(L, 3);
	lua_pushnumber(L, as_seconds(screen.time_until_pos(line, pixel)));
	return 1;
}

// The two vblank times are pushed as the screen returns them, without the conversion to seconds
// that time_until_pos makes.
int screen_time_until_vblank_start(lua_State *L) { lua_bind::push_value(L, screen_at(L).time_until_vblank_start()); return 1; }
int screen_time_until_vblank_end(lua_State *L) { lua_bind::push_value(L, screen_at(L).time_until_vblank_end()); return 1; }

// nil when written; otherwise the file's error as a value without members
int screen_snapshot(lua_State *L)
{
	screen_device &screen = screen_at(L);
	running_machine &machine = screen.machine();
	std::string name;
	bool named = false;
	// A number is accepted as a file name and used in its text form. Any other type, nil included,
	// leaves the choice of name to the video manager.
	if ((lua_type(L, 2) == LUA_TSTRING) || (lua_type(L, 2) == LUA_TNUMBER))
	{
		name = lua_api::convert_script_path(L, lua_tostring(L, 2));
		named = true;
	}
	// A name that already starts at a root gets no directory in front. In all other cases the file
	// goes below the configured snapshot directory.
	std::string const path = (named && osd_path_is_rooted(name)) ? std::string() : std::string(machine.options().value_text("snapshot_directory"));
	std::error_condition error;
	std::string failure;
	try
	{
		// a snapshot as every output is made: a file that is there stays
		// whole until the new one is complete, and a failure keeps it (the
		// writing says so)
		emu_file file(path, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS | OPEN_FLAG_REPLACE_WHOLE);
		// Either way the file has to be open after this line: by the script's name, or by
		// expand_snapshot_name with a name it makes up for the png extension. The picture is
		// written only if that gave no error.
		error = named ? file.open(name) : machine.video().expand_snapshot_name(file, "png");
		if (!error)
			error = machine.video().write_snapshot_png(&screen, file);
	}
	catch (...)
	{
		// Kept as text so that the Lua error can be raised below, outside the handler.
		failure = lua_bind::current_exception_text();
	}
	// The file object has been destroyed with the try block, so leaving through a Lua error cannot
	// skip closing it. Exceptions end up as Lua errors, while ordinary file errors are returned as
	// values.
	if (!failure.empty())
		lua_bind::raise_text(L, failure);
	// An error condition tests false when its value is zero, which means success.
	if (!error)
		lua_pushnil(L);
	else
		lua_bind::push_value(L, error);
	return 1;
}

int screen_pixel(lua_State *L)
{
	screen_device &screen = screen_at(L);
	s32 const x = lua_bind::convert<s32>::get(L, 2);
	s32 const y = lua_bind::convert<s32>::get(L, 3);
	// The coordinates are handed on as given, not clamped to the visible size as in the drawing
	// functions.
	lua_pushinteger(L, screen.pixel(x, y));
	return 1;
}

int screen_pixels(lua_State *L)
{
	screen_device &screen = screen_at(L);
	int const w = visible_width(screen), h = visible_height(screen);
	// Negative sizes are raised to 0 before the conversion, because as an unsigned number they
	// would ask for an enormous buffer. A visible area of 320 by 240 gives 76800 pixels, or 307200
	// bytes.
	std::size_t const count = std::size_t(std::max(w, 0)) * std::size_t(std::max(h, 0));
	luaL_Buffer buffer;
	// The buffer may keep its storage on the Lua stack, so nothing else is pushed until
	// luaL_pushresultsize has finished the string.
	char *const room = luaL_buffinitsize(L, &buffer, count * 4);
	// Lua does not clear this memory. Zeroing it means that pixels the screen does not fill read
	// as 0.
	std::fill_n(room, count * 4, 0);
	screen.pixels(reinterpret_cast<u32 *>(room));
	// The script receives the raw 32-bit pixels in the machine's own byte order as one string,
	// followed by the width and height needed to find a pixel in it.
	luaL_pushresultsize(&buffer, count * 4);
	lua_pushinteger(L, w);
	lua_pushinteger(L, h);
	return 3;
}

// The count is an unsigned 64-bit number and Lua's integers are signed, so it goes through the
// binding's converter and not through lua_pushinteger.
int screen_frame_number(lua_State *L) { lua_bind::convert<u64>::push(L, screen_at(L).frame_number()); return 1; }
int screen_type(lua_State *L) { lua_pushinteger(L, screen_at(L).screen_type()); return 1; }
int screen_width(lua_State *L) { lua_pushinteger(L, visible_width(screen_at(L))); return 1; }
int screen_height(lua_State *L) { lua_pushinteger(L, visible_height(screen_at(L))); return 1; }
// Turns the period into a rate per second: 16666666666666667 attoseconds give about 60. The next
// property offers the exact period as an integer.
int screen_refresh(lua_State *L) { lua_pushnumber(L, 1e18 / double(screen_at(L).refresh_attoseconds())); return 1; }
int screen_refresh_attoseconds(lua_State *L) { lua_pushinteger(L, screen_at(L).refresh_attoseconds()); return 1; }
int screen_xoffset(lua_State *L) { lua_pushnumber(L, screen_at(L).xoffset()); return 1; }
int screen_yoffset(lua_State *L) { lua_pushnumber(L, screen_at(L).yoffset()); return 1; }
int screen_xscale(lua_State *L) { lua_pushnumber(L, screen_at(L).xscale()); return 1; }
int screen_yscale(lua_State *L) { lua_pushnumber(L, screen_at(L).yscale()); return 1; }
// This period and the two below are attoseconds turned into seconds, and so are floats.
int screen_pixel_period(lua_State *L) { lua_pushnumber(L, double(screen_at(L).pixel_period()) * 1e-18); return 1; }
int screen_scan_period(lua_State *L) { lua_pushnumber(L, double(screen_at(L).scan_period()) * 1e-18); return 1; }
int screen_frame_period(lua_State *L) { lua_pushnumber(L, double(screen_at(L).frame_period_attoseconds()) * 1e-18); return 1; }
int screen_container(lua_State *L) { push_machine_object(L, screen_at(L).container()); return 1; }
int screen_palette(lua_State *L) { push_machine_object(L, screen_at(L).palette()); return 1; }


//**************************************************************************
//  PALETTES
//**************************************************************************

device_palette_interface &palette_at(lua_State *L) { return lua_bind::check_self<device_palette_interface>(L, 1); }

// a pen index within the palette, or a Lua error
u32 pen_argument(lua_State *L, int index, device_palette_interface &palette)
{
	// Read with 64 bits, so that 4294967296 is refused and not cut down to pen 0.
	std::int64_t const pen = lua_bind::convert<std::int64_t>::get(L, index);
	// A pen has to lie within both the interface's entries and the palette's own colours, so the
	// smaller count decides. The negative test must precede the unsigned comparison, and the null
	// test the use of the palette.
	if ((pen < 0) || (std::uint64_t(pen) >= palette.entries()) || !palette.palette() || (std::uint64_t(pen) >= palette.palette()->num_colors()))
		luaL_error(L, "Pen index out of range");
	return u32(pen);
}

int indirect_argument(lua_State *L, int index, device_palette_interface &palette)
{
	std::int64_t const entry = lua_bind::convert<std::int64_t>::get(L, index);
	// With no indirect entries every index is refused. luaL_error does not return, so the line
	// after the test only sees an index that passed.
	if ((entry < 0) || (std::uint64_t(entry) >= palette.indirect_entries()))
		luaL_error(L, "Indirect index out of range");
	return int(entry);
}

// a colour as one number, or as red, green and blue
rgb_t color_arguments(lua_State *L, int index, bool forced_alpha)
{
	// The form is chosen by the number of arguments: with `index` 3, five or more on the stack
	// mean red, green and blue. With only two values the first is taken as the whole colour.
	if (lua_gettop(L) >= index + 2)
	{
		// Each part keeps its low 8 bits, so 256 becomes 0 and -1 becomes 255.
		u8 const r = u8(lua_bind::convert<std::int64_t>::get(L, index));
		u8 const g = u8(lua_bind::convert<std::int64_t>::get(L, index + 1));
		u8 const b = u8(lua_bind::convert<std::int64_t>::get(L, index + 2));
		return rgb_t(r, g, b);
	}
	u32 const color = u32(lua_bind::convert<std::int64_t>::get(L, index));
	// Applies to the single number only. With forced alpha 0x102030 becomes 0xff102030; without it
	// the top byte stays as the script gave it.
	return rgb_t(forced_alpha ? (color | 0xff000000) : color);
}

int palette_pen(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	// Raises an error for a pen out of range, whereas the two getters below answer with a default.
	lua_pushinteger(L, palette.pen(pen_argument(L, 2, palette)));
	return 1;
}

int palette_pen_color(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	u32 const pen = lua_bind::convert<u32>::get(L, 2);
	// Compared with the palette's colour count alone, not with the interface's entries. Outside
	// it, or without a palette, the answer is opaque black.
	bool const inside = palette.palette() && (pen < palette.palette()->num_colors());
	lua_pushinteger(L, inside ? u32(palette.pen_color(pen)) : 0xff000000);
	return 1;
}

int palette_pen_contrast(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	u32 const pen = lua_bind::convert<u32>::get(L, 2);
	bool const inside = palette.palette() && (pen < palette.palette()->num_colors());
	// 1.0 stands in for a pen outside the palette, so a script reading contrasts in a loop gets a
	// number and no error.
	lua_pushnumber(L, inside ? palette.pen_contrast(pen) : 1.0);
	return 1;
}

int palette_pen_indirect(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	u32 const pen = pen_argument(L, 2, palette);
	// A valid pen is not enough: without indirect colours there is no entry it could refer to.
	if (palette.indirect_entries() == 0)
		return luaL_error(L, "Indirect index out of range");
	lua_pushinteger(L, palette.pen_indirect(pen));
	return 1;
}

int palette_indirect_color(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	lua_pushinteger(L, u32(palette.indirect_color(indirect_argument(L, 2, palette))));
	return 1;
}

int palette_set_pen_color(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	u32 const pen = pen_argument(L, 2, palette);
	// The alpha of a one-number colour is kept here, in contrast to palette_set_indirect_color,
	// which forces it to opaque.
	palette.set_pen_color(pen, color_arguments(L, 3, false));
	return 0;
}

// One body for the red, green and blue setters, chosen at compile time so that each instance is a
// plain function Lua can call. The level keeps its low 8 bits.
template <void (device_palette_interface::*Set)(u32, u8)>
int palette_set_level(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	u32 const pen = pen_argument(L, 2, palette);
	(palette.*Set)(pen, u8(lua_bind::convert<std::int64_t>::get(L, 3)));
	return 0;
}

int palette_set_pen_contrast(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	u32 const pen = pen_argument(L, 2, palette);
	palette.set_pen_contrast(pen, lua_bind::convert<float>::get(L, 3));
	return 0;
}

int palette_set_pen_indirect(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	u32 const pen = pen_argument(L, 2, palette);
	// Both indexes are checked before the palette is changed, so an error leaves the pen's old
	// entry in place.
	palette.set_pen_indirect(pen, u16(indirect_argument(L, 3, palette)));
	return 0;
}

int palette_set_indirect_color(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	int const entry = indirect_argument(L, 2, palette);
	palette.set_indirect_color(entry, color_arguments(L, 3, true));
	return 0;
}

int palette_set_shadow_factor(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	// Without a palette the call does nothing and does not even convert its argument. The
	// highlight setter behaves the same way.
	if (palette.palette())
		palette.set_shadow_factor(lua_bind::convert<double>::get(L, 2));
	return 0;
}

int palette_set_highlight_factor(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	if (palette.palette())
		palette.set_highlight_factor(lua_bind::convert<double>::get(L, 2));
	return 0;
}

// four shadow tables, of which only those of an enabled kind exist
int palette_set_shadow_mode(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	// Kept at 64 bits until the range is checked, so a large number cannot wrap round to a valid
	// mode.
	std::int64_t const mode = lua_bind::convert<std::int64_t>::get(L, 2);
	if ((mode < 0) || (mode > 3) || !palette.shadows_enabled())
		return luaL_error(L, "Shadow table out of range");
	palette.set_shadow_mode(int(mode));
	return 0;
}

int palette_palette(lua_State *L)
{
	device_palette_interface &palette = palette_at(L);
	// The wrapper is built from a reference, so a missing palette has to be caught first; the
	// script sees nil.
	if (!palette.palette())
	{
		lua_pushnil(L);
		return 1;
	}
	lua_bind::push_value(L, lua_engine::palette_wrapper(*palette.palette()));
	return 1;
}

int palette_entries(lua_State *L) { lua_pushinteger(L, palette_at(L).entries()); return 1; }
int palette_indirect_entries(lua_State *L) { lua_pushinteger(L, palette_at(L).indirect_entries()); return 1; }
int palette_black_pen(lua_State *L) { lua_pushinteger(L, palette_at(L).black_pen()); return 1; }
int palette_white_pen(lua_State *L) { lua_pushinteger(L, palette_at(L).white_pen()); return 1; }
int palette_shadows_enabled(lua_State *L) { lua_pushboolean(L, palette_at(L).shadows_enabled()); return 1; }
int palette_highlights_enabled(lua_State *L) { lua_pushboolean(L, palette_at(L).highlights_enabled()); return 1; }
int palette_device(lua_State *L) { push_machine_object(L, &palette_at(L).device()); return 1; }

// the usertype's own __index (upvalue 1), then the device's (upvalue 2)
int screen_index(lua_State *L)
{
	// Calls the type's own lookup with the object and the key, as Lua itself would. Both upvalues
	// must be functions here, since lua_call is used on them directly.
	lua_pushvalue(L, lua_upvalueindex(1));
	lua_pushvalue(L, 1);
	lua_pushvalue(L, 2);
	lua_call(L, 2, 1);
	// Only nil moves on to the device. A member that exists but reads as nil is therefore looked
	// up there as well.
	if (!lua_isnil(L, -1))
		return 1;
	lua_pop(L, 1);
	lua_pushvalue(L, lua_upvalueindex(2));
	lua_pushvalue(L, 1);
	lua_pushvalue(L, 2);
	// The second answer is final, nil included. Both calls are unprotected, so an error raised by
	// a getter reaches the script.
	lua_call(L, 2, 1);
	return 1;
}

} // anonymous namespace


namespace {

// what a usertype's own members do not name is looked up among the
// device's: screens and palettes are reached as devices too
void fall_back_to_device(lua_State *L, lua_bind::type_record const &type)
{
	// Needs the type's metatable to be complete, so it runs after store_in_registry. It should run
	// once per state and type, since another run would wrap the wrapper again.
	lua_bind::push_instance_metatable(L, type);
	lua_getfield(L, -1, "__index");
	lua_bind::push_instance_metatable(L, lua_bind::type_of<device_t>());
	lua_getfield(L, -1, "__index");
	// Drops the device's metatable from between the two lookups. That leaves the type's own first
	// and the device's second, the order in which the closure takes them as upvalues 1 and 2.
	lua_remove(L, -2);
	lua_pushcclosure(L, &screen_index, 2);
	// Replaces the lookup in the type's metatable, which is still below the closure on the stack.
	// The device's lookup was captured as it stands now, so devices have to be registered before.
	lua_setfield(L, -2, "__index");
	lua_pop(L, 1);
}

} // anonymous namespace


// The type records are reached by reference and outlast this call, so the base links are added
// only while the list is empty. The Lua tables, in contrast, are built for the given state each
// time.
void lua_api::register_screen_api(lua_State *L)
{
	// a palette's device is not a base class of the interface: the link
	// goes through the interface's device
	if (lua_bind::type_of<screen_device>().bases.empty())
		lua_bind::type_of<screen_device>().bases.push_back({ &lua_bind::type_of<device_t>(), [] (void *p) -> void * { return static_cast<device_t *>(static_cast<screen_device *>(p)); } });
	// The function receives an untyped pointer to the interface, so it must be cast to exactly
	// that type before its device is asked for. A plain cast to device_t would give a wrong
	// address.
	if (lua_bind::type_of<device_palette_interface>().bases.empty())
		lua_bind::type_of<device_palette_interface>().bases.push_back({ &lua_bind::type_of<device_t>(), [] (void *p) -> void * { return &static_cast<device_palette_interface *>(p)->device(); } });

	lua_bind::usertype(L, lua_bind::type_of<screen_device>(), "screen_dev")
			.method("draw_box", &screen_draw_box)
			.method("draw_line", &screen_draw_line)
			.method("draw_text", &screen_draw_text)
			.method("orientation", &screen_orientation)
			.method("time_until_pos", &screen_time_until_pos)
			.method("time_until_vblank_start", &screen_time_until_vblank_start)
			.method("time_until_vblank_end", &screen_time_until_vblank_end)
			.method("snapshot", &screen_snapshot)
			.method("pixel", &screen_pixel)
			.method("pixels", &screen_pixels)
			.method("frame_number", &screen_frame_number)
			.property("screen_type", &screen_type)
			.property("width", &screen_width)
			.property("height", &screen_height)
			.property("refresh", &screen_refresh)
			.property("refresh_attoseconds", &screen_refresh_attoseconds)
			.property("xofffset", &screen_xoffset)
			.property("yofffset", &screen_yoffset)
			.property("xscale", &screen_xscale)
			.property("yscale", &screen_yscale)
			.property("pixel_period", &screen_pixel_period)
			.property("scan_period", &screen_scan_period)
			.property("frame_period", &screen_frame_period)
			.property("container", &screen_container)
			.property("palette", &screen_palette)
			.store_in_registry();
	// From here on a key that the screen's own members answer with nil is looked up among those of
	// a device.
	fall_back_to_device(L, lua_bind::type_of<screen_device>());

	// the file errors of snapshots: values to test against nil
	lua_bind::usertype(L, lua_bind::type_of<std::error_condition>(), "file_error")
			.store_in_registry();

	// The three colour level setters share palette_set_level, each with a different member
	// function as its template argument.
	lua_bind::usertype(L, lua_bind::type_of<device_palette_interface>(), "dipalette")
			.method("pen", &palette_pen)
			.method("pen_color", &palette_pen_color)
			.method("pen_contrast", &palette_pen_contrast)
			.method("pen_indirect", &palette_pen_indirect)
			.method("indirect_color", &palette_indirect_color)
			.method("set_pen_color", &palette_set_pen_color)
			.method("set_pen_red_level", &palette_set_level<&device_palette_interface::set_pen_red_level>)
			.method("set_pen_green_level", &palette_set_level<&device_palette_interface::set_pen_green_level>)
			.method("set_pen_blue_level", &palette_set_level<&device_palette_interface::set_pen_blue_level>)
			.method("set_pen_contrast", &palette_set_pen_contrast)
			.method("set_pen_indirect", &palette_set_pen_indirect)
			.method("set_indirect_color", &palette_set_indirect_color)
			.method("set_shadow_factor", &palette_set_shadow_factor)
			.method("set_highlight_factor", &palette_set_highlight_factor)
			.method("set_shadow_mode", &palette_set_shadow_mode)
			.property("palette", &palette_palette)
			.property("entries", &palette_entries)
			.property("indirect_entries", &palette_indirect_entries)
			.property("black_pen", &palette_black_pen)
			.property("white_pen", &palette_white_pen)
			.property("shadows_enabled", &palette_shadows_enabled)
			.property("highlights_enabled", &palette_highlights_enabled)
			.property("device", &palette_device)
			.store_in_registry();
	// Same arrangement as for screens, and again only after the type has been stored.
	fall_back_to_device(L, lua_bind::type_of<device_palette_interface>());
}
