// Palettes and bitmaps for scripts: the palette usertype over a reference on
// a colour table; the bitmap and bitmap8/16/32/64 usertypes that read,
// copy, plot and fill pixels within the clip rectangle; and the seven
// constructible bitmap types that own pixel memory or view another's.

#include "luabitmap.h"

#include <cstring>
#include <new>

namespace {

using lua_bind::convert;
using lua_bind::type_of;
using lua_bind::usertype;
using palette_wrapper = lua_engine::palette_wrapper;
template <typename T>
using bitmap_helper = lua_engine::bitmap_helper<T>;

// colours x groups + 2 adjusted entries at most, and as many colours or
// groups; a larger table is refused before anything is allocated
constexpr std::uint64_t PALETTE_ENTRY_LIMIT = std::uint64_t(1) << 24;

// raises the binding layer's text for a count of arguments no form takes
[[noreturn]] void raise_argument_count(lua_State *L)
{
	luaL_error(L, "no overload takes these %d argument(s)", lua_gettop(L) - 1);
	std::terminate(); // luaL_error does not return
}

// ======================> palette

palette_wrapper &palette_self(lua_State *L) { return lua_bind::check_self<palette_wrapper>(L, 1); }
color_palette &palette_of(lua_State *L) { return palette_self(L).palette(); }

int palette_new(lua_State *L)
{
	int const count = lua_gettop(L);
	if ((count != 1) && (count != 2))
		lua_render_raise(L, &palette_new, "expected the number of colours and optionally of groups");
	std::uint32_t const colors = convert<std::uint32_t>::get(L, 1);
	std::uint32_t const groups = (count == 2) ? convert<std::uint32_t>::get(L, 2) : 1;

	// 64 bits: 0x10000 colours in 0x10001 groups must not wrap to a small
	// table; the colours and the groups have tables of their own, so no
	// group count of 0 lets a huge number of colours through (nor the
	// other way round)
	color_palette *palette = nullptr;
	if (((std::uint64_t(colors) * groups + 2) <= PALETTE_ENTRY_LIMIT) && (colors <= PALETTE_ENTRY_LIMIT) && (groups <= PALETTE_ENTRY_LIMIT))
	{
		try
		{
			palette = color_palette::allocate(colors, groups);
		}
		catch (std::bad_alloc const &)
		{
		}
	}
	if (!palette)
		lua_render_raise(L, &palette_new, "Error allocating palette");
	lua_bind::push_value(L, palette_wrapper::adopt(*palette));
	return 1;
}

// an entry index from a script, checked for a setter
std::uint32_t checked_color_index(lua_State *L, color_palette const &palette)
{
	std::uint32_t const index = convert<std::uint32_t>::get(L, 2);
	if (index >= palette.num_colors())
		lua_render_raise(L, nullptr, "Color index out of range");
	return index;
}

std::uint32_t checked_group_index(lua_State *L, color_palette const &palette)
{
	std::uint32_t const group = convert<std::uint32_t>::get(L, 2);
	if (group >= palette.num_groups())
		lua_render_raise(L, nullptr, "Group index out of range");
	return group;
}

int palette_entry_color(lua_State *L)
{
	color_palette const &p = palette_of(L);
	std::uint32_t const index = convert<std::uint32_t>::get(L, 2);
	lua_pushinteger(L, (index < p.num_colors()) ? std::uint32_t(p.entry_color(index)) : std::uint32_t(rgb_t::black()));
	return 1;
}

int palette_entry_contrast(lua_State *L)
{
	color_palette const &p = palette_of(L);
	std::uint32_t const index = convert<std::uint32_t>::get(L, 2);
	lua_pushnumber(L, (index < p.num_colors()) ? p.entry_contrast(index) : 1.0f);
	return 1;
}

// the adjusted colour at a flat index, or of an entry in a group; the black
// and white entries past the groups are not readable here
int palette_entry_adjusted_color(lua_State *L)
{
	color_palette const &p = palette_of(L);
	std::uint32_t const index = convert<std::uint32_t>::get(L, 2);
	std::uint64_t flat = ~std::uint64_t(0);
	if (lua_gettop(L) < 3)
	{
		flat = index;
	}
	else
	{
		std::uint32_t const group = convert<std::uint32_t>::get(L, 3);
		if ((index < p.num_colors()) && (group < p.num_groups()))
			flat = std::uint64_t(group) * p.num_colors() + index;
	}
	std::uint64_t const entries = std::uint64_t(p.num_colors()) * p.num_groups();
	lua_pushinteger(L, (flat < entries) ? std::uint32_t(p.entry_list_adjusted()[flat]) : std::uint32_t(rgb_t::black()));
	return 1;
}

// (index, colour) stores the colour as it is, alpha included; (index, r, g,
// b) stores an opaque colour from the low bytes of the three levels
int palette_entry_set_color(lua_State *L)
{
	color_palette &p = palette_of(L);
	int const count = lua_gettop(L) - 1;
	if ((count != 2) && (count != 4))
		raise_argument_count(L);
	for (int i = 2; i <= count + 1; ++i)
		if (lua_type(L, i) != LUA_TNUMBER)
			lua_bind::type_error(L, i, "number");
	std::uint32_t const index = checked_color_index(L, p);
	if (count == 2)
		p.entry_set_color(index, rgb_t(convert<std::uint32_t>::get(L, 3)));
	else
		p.entry_set_color(index, rgb_t(convert<std::uint8_t>::get(L, 3), convert<std::uint8_t>::get(L, 4), convert<std::uint8_t>::get(L, 5)));
	return 0;
}

template <void (color_palette::*Set)(std::uint32_t, std::uint8_t)>
int palette_entry_set_level(lua_State *L)
{
	color_palette &p = palette_of(L);
	std::uint8_t const level = convert<std::uint8_t>::get(L, 3);
	std::uint32_t const index = checked_color_index(L, p);
	(p.*Set)(index, level);
	return 0;
}

int palette_entry_set_contrast(lua_State *L)
{
	color_palette &p = palette_of(L);
	float const contrast = convert<float>::get(L, 3);
	p.entry_set_contrast(checked_color_index(L, p), contrast);
	return 0;
}

template <void (color_palette::*Set)(std::uint32_t, float)>
int palette_group_set(lua_State *L)
{
	color_palette &p = palette_of(L);
	float const value = convert<float>::get(L, 3);
	std::uint32_t const group = checked_group_index(L, p);
	(p.*Set)(group, value);
	return 0;
}

template <std::uint32_t (color_palette::*Get)() const noexcept>
int palette_count(lua_State *L)
{
	lua_pushinteger(L, (palette_of(L).*Get)());
	return 1;
}

template <void (color_palette::*Set)(float)>
int palette_set_all(lua_State *L)
{
	color_palette &p = palette_of(L);
	(p.*Set)(convert<float>::get(L, 3));
	return 0;
}

// ======================> bitmap and its typed bases

bitmap_t &bitmap_self(lua_State *L) { return lua_bind::check_self<bitmap_t>(L, 1); }

// a rectangle from four arguments starting at the index: x0, y0, x1, y1
pixel_rect rect_arguments(lua_State *L, int first)
{
	std::int32_t const x0 = convert<std::int32_t>::get(L, first);
	std::int32_t const y0 = convert<std::int32_t>::get(L, first + 1);
	std::int32_t const x1 = convert<std::int32_t>::get(L, first + 2);
	std::int32_t const y1 = convert<std::int32_t>::get(L, first + 3);
	return pixel_rect(x0, x1, y0, y1);
}

int bitmap_cliprect(lua_State *L)
{
	pixel_rect const &clip = bitmap_self(L).cliprect();
	lua_pushinteger(L, clip.min_x);
	lua_pushinteger(L, clip.min_y);
	lua_pushinteger(L, clip.max_x);
	lua_pushinteger(L, clip.max_y);
	return 4;
}

// fill(value) or fill(value, x0, y0, x1, y1), clipped; the value is cut to
// the pixel width
int bitmap_fill(lua_State *L)
{
	bitmap_t &b = bitmap_self(L);
	int const count = lua_gettop(L) - 1;
	if (count == 1)
		b.fill(convert<std::uint64_t>::get(L, 2));
	else if (count == 5)
		b.fill(convert<std::uint64_t>::get(L, 2), rect_arguments(L, 3));
	else
		raise_argument_count(L);
	return 0;
}

// the far corner is computed in 64 bits by the bitmap itself
int bitmap_plot_box(lua_State *L)
{
	bitmap_t &b = bitmap_self(L);
	std::int32_t const x = convert<std::int32_t>::get(L, 2);
	std::int32_t const y = convert<std::int32_t>::get(L, 3);
	std::int32_t const width = convert<std::int32_t>::get(L, 4);
	std::int32_t const height = convert<std::int32_t>::get(L, 5);
	b.plot_box(x, y, width, height, convert<std::uint64_t>::get(L, 6));
	return 0;
}

template <auto Get>
int bitmap_number(lua_State *L)
{
	lua_pushinteger(L, lua_Integer((bitmap_self(L).*Get)()));
	return 1;
}

int bitmap_valid(lua_State *L)
{
	lua_pushboolean(L, bitmap_self(L).valid());
	return 1;
}

// Pixel access with one pixel type.
template <typename Pixel>
struct typed_bitmap
{
	using bitmap = bitmap_specific<Pixel>;

	static bitmap &self(lua_State *L) { return lua_bind::check_self<bitmap>(L, 1); }

	// true when (x, y) addresses the pixel memory: the visible area and,
	// for a bitmap that owns its memory, the slop around it
	static bool reaches(bitmap const &b, std::int32_t x, std::int32_t y)
	{
		if (!b.valid())
			return false;
		auto const *const helper = dynamic_cast<lua_engine::bitmap_helper_base const *>(&b);
		std::int64_t const xslop = helper ? helper->xslop : 0;
		std::int64_t const yslop = helper ? helper->yslop : 0;
		return (x >= -xslop) && (x < b.width() + xslop) && (y >= -yslop) && (y < b.height() + yslop);
	}

	// the pixel at (x, y) without the clip rectangle; nil beyond the pixel
	// memory
	static int pix(lua_State *L)
	{
		bitmap &b = self(L);
		std::int32_t const x = convert<std::int32_t>::get(L, 2);
		std::int32_t const y = convert<std::int32_t>::get(L, 3);
		if (!reaches(b, x, y))
			lua_pushnil(L);
		else
			convert<Pixel>::push(L, b.pix(y, x));
		return 1;
	}

	// the pixels of the clip rectangle or of a rectangle inside it as a
	// string, rows top to bottom, with the width and the height
	static int pixels(lua_State *L)
	{
		bitmap &b = self(L);
		int const count = lua_gettop(L) - 1;
		pixel_rect rect = b.cliprect();
		if (count == 4)
			rect = rect_arguments(L, 2);
		else if (count != 0)
			raise_argument_count(L);

		pixel_rect const &clip = b.cliprect();
		if ((rect.min_x < clip.min_x) || (rect.max_x > clip.max_x) || (rect.min_y < clip.min_y) || (rect.max_y > clip.max_y))
			lua_render_raise(L, nullptr, "Bounds exceed source clipping rectangle");

		std::int64_t width = rect.width();
		std::int64_t height = rect.height();
		// an inverted rectangle whose corners both lie inside gives nothing
		if ((width < 0) || (height < 0) || !b.valid())
			width = height = 0;
		std::size_t const row_bytes = std::size_t(width) * sizeof(Pixel);
		std::size_t const total = row_bytes * std::size_t(height);
		if (total == 0)
		{
			lua_pushliteral(L, "");
		}
		else if ((width == b.rowpixels()) || (height == 1))
		{
			// the rows follow each other in memory: one block
			lua_pushlstring(L, static_cast<char const *>(b.raw_pixptr(rect.min_y, rect.min_x)), total);
		}
		else
		{
			luaL_Buffer buffer;
			char *const out = luaL_buffinitsize(L, &buffer, total);
			for (std::int64_t row = 0; row < height; ++row)
				std::memcpy(out + row * row_bytes, b.raw_pixptr(rect.min_y + std::int32_t(row), rect.min_x), row_bytes);
			luaL_pushresultsize(&buffer, total);
		}
		lua_pushinteger(L, width);
		lua_pushinteger(L, height);
		return 3;
	}

	static int plot(lua_State *L)
	{
		bitmap &b = self(L);
		std::int32_t const x = convert<std::int32_t>::get(L, 2);
		std::int32_t const y = convert<std::int32_t>::get(L, 3);
		Pixel const value = Pixel(convert<std::uint64_t>::get(L, 4));
		if (b.cliprect().contains(x, y))
			b.pix(y, x) = value;
		return 0;
	}

	static int bpp(lua_State *L)
	{
		self(L);
		lua_pushinteger(L, 8 * sizeof(Pixel));
		return 1;
	}
};

// the members of `bitmap`, which every bitmap type answers too
void add_bitmap_members(usertype &type)
{
	type.method("cliprect", &bitmap_cliprect)
			.method("fill", &bitmap_fill)
			.method("plot_box", &bitmap_plot_box)
			.property("width", &bitmap_number<&bitmap_t::width>)
			.property("height", &bitmap_number<&bitmap_t::height>)
			.property("rowpixels", &bitmap_number<&bitmap_t::rowpixels>)
			.property("rowbytes", &bitmap_number<&bitmap_t::rowbytes>)
			.property("bpp", &bitmap_number<&bitmap_t::bpp>)
			.property("valid", &bitmap_valid);
}

// the members of the typed base of one pixel width
template <typename Pixel>
void add_typed_members(usertype &type)
{
	using typed = typed_bitmap<Pixel>;
	add_bitmap_members(type);
	type.method("pix", &typed::pix)
			.method("pixels", &typed::pixels)
			.method("plot", &typed::plot)
			.property("bpp", &typed::bpp);
}

template <typename Pixel>
void register_typed_base(lua_State *L, char const *name)
{
	usertype type(L, type_of<bitmap_specific<Pixel>>(), name);
	if (type_of<bitmap_specific<Pixel>>().bases.empty())
		type.base<bitmap_t, bitmap_specific<Pixel>>();
	add_typed_members<Pixel>(type);
	type.store_in_registry();
}

// ======================> the constructible bitmaps

template <typename T, bool Indexed>
struct script_bitmap
{
	using helper = bitmap_helper<T>;
	using pixel = typename T::pixel_t;

	static helper &self(lua_State *L) { return lua_bind::check_self<helper>(L, 1); }

	static bool positive(std::int32_t width, std::int32_t height) { return (width > 0) && (height > 0); }

	// runs an operation that resets or reallocates the bitmap, keeping the
	// palette it had
	template <typename Operation>
	static void keeping_palette(helper &b, Operation &&operation)
	{
		color_palette *const palette = b.palette();
		if (palette)
			palette->ref();
		operation();
		b.attach_palette(palette);
		if (palette)
			palette->release();
	}

	static void make_empty(helper &b)
	{
		keeping_palette(b, [&b] () { b.reset(); });
		b.xslop = b.yslop = 0;
		b.drop_storage();
	}

	static void check_bounds(lua_State *L, bitmap_t const &source, pixel_rect const &rect)
	{
		if (!source.cliprect().contains(rect))
			lua_render_raise(L, &construct, "Bounds exceed source clipping rectangle");
	}

	static void push(lua_State *L, typename helper::ptr bitmap)
	{
		lua_bind::push_shared(L, std::move(bitmap));
	}

	// new pixel memory of the size that the arguments from `first` on give
	// (none, width and height, or those and the slop), with the palette if
	// any
	static int construct_sized(lua_State *L, palette_wrapper *palette, int first, int sizes)
	{
		std::int32_t const width = (sizes >= 2) ? convert<std::int32_t>::get(L, first) : 0;
		std::int32_t const height = (sizes >= 2) ? convert<std::int32_t>::get(L, first + 1) : 0;
		std::int32_t const xslop = (sizes == 4) ? convert<std::int32_t>::get(L, first + 2) : 0;
		std::int32_t const yslop = (sizes == 4) ? convert<std::int32_t>::get(L, first + 3) : 0;
		if (positive(width, height) && !lua_bitmap_size_allowed(width, height, xslop, yslop, 8 * sizeof(pixel)))
			lua_render_raise(L, &construct, "Error allocating bitmap storage");

		typename helper::ptr bitmap;
		try
		{
			bitmap = positive(width, height) ? std::make_shared<helper>(width, height, xslop, yslop) : std::make_shared<helper>();
		}
		catch (std::bad_alloc const &)
		{
		}
		if (!bitmap || (positive(width, height) && !bitmap->valid()))
		{
			bitmap.reset();
			lua_render_raise(L, &construct, "Error allocating bitmap storage");
		}
		if (palette)
			bitmap->attach_palette(&palette->palette());
		push(L, std::move(bitmap));
		return 1;
	}

	// a view of the source's clip rectangle, or of a rectangle inside it
	static int construct_view(lua_State *L, bool with_rect)
	{
		helper &source = source_at(L, 1);
		pixel_rect const rect = with_rect ? rect_arguments(L, 2) : source.cliprect();
		check_bounds(L, source, rect);
		typename helper::ptr bitmap;
		try
		{
			bitmap = std::make_shared<helper>(source, rect);
		}
		catch (std::bad_alloc const &)
		{
		}
		if (!bitmap)
			lua_render_raise(L, &construct, "Error allocating bitmap storage");
		push(L, std::move(bitmap));
		return 1;
	}

	static helper &source_at(lua_State *L, int index)
	{
		return lua_bind::check_self<helper>(L, index, index);
	}

	// the forms are told apart by the number of arguments and, for the
	// indexed types, by whether the first is a palette or a bitmap
	static int construct(lua_State *L)
	{
		int const count = lua_gettop(L);
		if constexpr (Indexed)
		{
			bool const palette_first = (count >= 1) && lua_bind::object_pointer(L, 1, type_of<palette_wrapper>());
			if (palette_first && ((count == 1) || (count == 3) || (count == 5)))
			{
				palette_wrapper &palette = lua_bind::check_self<palette_wrapper>(L, 1);
				return construct_sized(L, &palette, 2, count - 1);
			}
			if (count == 1)
				return construct_view(L, false);
			if (count == 5)
				return construct_view(L, true);
		}
		else
		{
			if ((count == 0) || (count == 2) || (count == 4))
				return construct_sized(L, nullptr, 1, count);
			if (count == 1)
				return construct_view(L, false);
			if (count == 5)
				return construct_view(L, true);
		}
		return luaL_error(L, "no constructor takes these %d argument(s)", count);
	}

	static int reset(lua_State *L)
	{
		helper &b = self(L);
		if (b.lock_count != 0)
			lua_render_raise(L, nullptr, "Cannot reset bitmap while in use");
		make_empty(b);
		return 0;
	}

	// allocate and resize take (width, height) or (width, height, xslop, yslop)
	struct size_arguments
	{
		std::int32_t width, height, xslop, yslop;
	};

	static size_arguments sizes(lua_State *L)
	{
		int const count = lua_gettop(L) - 1;
		if ((count != 2) && (count != 4))
			raise_argument_count(L);
		size_arguments s{};
		s.width = convert<std::int32_t>::get(L, 2);
		s.height = convert<std::int32_t>::get(L, 3);
		s.xslop = (count == 4) ? convert<std::int32_t>::get(L, 4) : 0;
		s.yslop = (count == 4) ? convert<std::int32_t>::get(L, 5) : 0;
		return s;
	}

	// a size beyond the limit, or memory that could not be had, leaves the
	// bitmap empty with its palette
	static void refuse_size(lua_State *L, helper &b)
	{
		make_empty(b);
		lua_render_raise(L, nullptr, "Error allocating bitmap storage");
	}

	static int allocate(lua_State *L)
	{
		helper &b = self(L);
		size_arguments const s = sizes(L);
		if (b.lock_count != 0)
			lua_render_raise(L, nullptr, "Cannot reallocate bitmap while in use");
		if (positive(s.width, s.height) && !lua_bitmap_size_allowed(s.width, s.height, s.xslop, s.yslop, 8 * sizeof(pixel)))
			refuse_size(L, b);
		keeping_palette(b, [&b, &s] () { b.bitmap_t::allocate(s.width, s.height, s.xslop, s.yslop); });
		b.xslop = b.valid() ? s.xslop : 0;
		b.yslop = b.valid() ? s.yslop : 0;
		b.drop_storage();
		if (positive(s.width, s.height) && !b.valid())
			refuse_size(L, b);
		return 0;
	}

	static int resize(lua_State *L)
	{
		helper &b = self(L);
		size_arguments const s = sizes(L);
		if (b.lock_count != 0)
			lua_render_raise(L, nullptr, "Cannot resize bitmap while in use");
		if (positive(s.width, s.height) && !lua_bitmap_size_allowed(s.width, s.height, s.xslop, s.yslop, 8 * sizeof(pixel)))
			refuse_size(L, b);
		// keeps the palette itself; a view owns no memory, so it gets new
		// memory for any size that needs some
		b.bitmap_t::resize(s.width, s.height, s.xslop, s.yslop);
		b.xslop = (b.valid() && b.allocation_size()) ? s.xslop : 0;
		b.yslop = (b.valid() && b.allocation_size()) ? s.yslop : 0;
		b.drop_storage();
		if (positive(s.width, s.height) && !b.valid())
			refuse_size(L, b);
		return 0;
	}

	// makes the bitmap a view of the source, keeping its own palette
	static int wrap(lua_State *L)
	{
		helper &b = self(L);
		int const count = lua_gettop(L) - 1;
		if ((count != 1) && (count != 5))
			raise_argument_count(L);
		helper &source = source_at(L, 2);
		pixel_rect const rect = (count == 5) ? rect_arguments(L, 3) : source.cliprect();
		if (&source == &b)
			lua_render_raise(L, nullptr, "Bitmap cannot wrap itself");
		if (b.lock_count != 0)
			lua_render_raise(L, nullptr, "Cannot free bitmap storage while in use");
		if (!source.cliprect().contains(rect))
			lua_render_raise(L, nullptr, "Bounds exceed source clipping rectangle");
		keeping_palette(b, [&b, &source, &rect] () { b.bitmap_t::wrap(source, rect); });
		b.xslop = b.yslop = 0;
		b.drop_storage();
		b.set_storage(source);
		return 0;
	}

	static int locked(lua_State *L)
	{
		lua_pushboolean(L, self(L).lock_count != 0);
		return 1;
	}

	// a new palette object over the attached table, or nil
	static int get_palette(lua_State *L)
	{
		color_palette *const palette = self(L).palette();
		if (palette)
			lua_bind::push_value(L, palette_wrapper(*palette));
		else
			lua_pushnil(L);
		return 1;
	}

	static int set_palette(lua_State *L)
	{
		helper &b = self(L);
		palette_wrapper &palette = lua_bind::check_self<palette_wrapper>(L, 3, 3);
		if (b.palette_lock_count != 0)
			lua_render_raise(L, nullptr, "Cannot set palette while in use");
		b.attach_palette(&palette.palette());
		return 0;
	}

	static void register_type(lua_State *L, int emu, char const *name)
	{
		usertype type(L, type_of<helper>(), name);
		if (type_of<helper>().bases.empty())
			type.template base<bitmap_specific<pixel>, helper>();
		type.constructor(&construct);
		add_typed_members<pixel>(type);
		type.method("reset", &reset)
				.method("allocate", &allocate)
				.method("resize", &resize)
				.method("wrap", &wrap)
				.property("locked", &locked);
		if constexpr (Indexed)
			type.property("palette", &get_palette, &set_palette);
		type.store_in(emu);
	}
};

} // anonymous namespace


bool lua_bitmap_size_allowed(std::int64_t width, std::int64_t height, std::int64_t xslop, std::int64_t yslop, int bits_per_pixel)
{
	// a negative slop would make the row pitch smaller than the width
	if ((width < 0) || (height < 0) || (xslop < 0) || (yslop < 0))
		return false;
	// each factor is below 2^33, so the product of the first two stays
	// within 64 bits; the bytes are tested before the last multiplication
	std::uint64_t const pixels = std::uint64_t(width + 2 * xslop) * std::uint64_t(height + 2 * yslop);
	return pixels <= std::uint64_t(LUA_BITMAP_MEMORY_LIMIT) * 8 / std::uint64_t(bits_per_pixel);
}


void lua_register_palette(lua_State *L, int emu)
{
	usertype(L, type_of<palette_wrapper>(), "palette")
			.constructor(&palette_new)
			.method("entry_color", &palette_entry_color)
			.method("entry_contrast", &palette_entry_contrast)
			.method("entry_adjusted_color", &palette_entry_adjusted_color)
			.method("entry_set_color", &palette_entry_set_color)
			.method("entry_set_red_level", &palette_entry_set_level<&color_palette::entry_set_red_level>)
			.method("entry_set_green_level", &palette_entry_set_level<&color_palette::entry_set_green_level>)
			.method("entry_set_blue_level", &palette_entry_set_level<&color_palette::entry_set_blue_level>)
			.method("entry_set_contrast", &palette_entry_set_contrast)
			.method("group_set_brightness", &palette_group_set<&color_palette::group_set_brightness>)
			.method("group_set_contrast", &palette_group_set<&color_palette::group_set_contrast>)
			.property("colors", &palette_count<&color_palette::num_colors>)
			.property("groups", &palette_count<&color_palette::num_groups>)
			.property("max_index", &palette_count<&color_palette::max_index>)
			.property("black_entry", &palette_count<&color_palette::black_entry>)
			.property("white_entry", &palette_count<&color_palette::white_entry>)
			.write_only("brightness", &palette_set_all<&color_palette::set_brightness>)
			.write_only("contrast", &palette_set_all<&color_palette::set_contrast>)
			.write_only("gamma", &palette_set_all<&color_palette::set_gamma>)
			.store_in(emu);
}


void lua_register_bitmaps(lua_State *L, int emu)
{
	{
		usertype type(L, type_of<bitmap_t>(), "bitmap");
		add_bitmap_members(type);
		type.store_in_registry();
	}
	register_typed_base<std::uint8_t>(L, "bitmap8");
	register_typed_base<std::uint16_t>(L, "bitmap16");
	register_typed_base<std::uint32_t>(L, "bitmap32");
	register_typed_base<std::uint64_t>(L, "bitmap64");

	script_bitmap<bitmap_ind8, true>::register_type(L, emu, "bitmap_ind8");
	script_bitmap<bitmap_ind16, true>::register_type(L, emu, "bitmap_ind16");
	script_bitmap<bitmap_ind32, true>::register_type(L, emu, "bitmap_ind32");
	script_bitmap<bitmap_ind64, true>::register_type(L, emu, "bitmap_ind64");
	script_bitmap<bitmap_yuy16, false>::register_type(L, emu, "bitmap_yuy16");
	script_bitmap<bitmap_rgb32, false>::register_type(L, emu, "bitmap_rgb32");
	script_bitmap<bitmap_argb32, false>::register_type(L, emu, "bitmap_argb32");
}
