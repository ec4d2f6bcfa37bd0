// Palettes and bitmaps that scripts create: the wrapper that holds one
// reference on a colour table, and the bitmaps that own their pixel memory or
// view another one's, with the counters that keep shared memory and palettes
// from being replaced while something else uses them.
#pragma once

#include "luaengine.h"

#include "bitmap.h"
#include "palette.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Holds exactly one reference on a colour table: adopted from an allocation,
// added for an existing table or a copy, released when the wrapper goes.
class lua_engine::palette_wrapper
{
public:
	// takes over the reference an allocation returned
	static palette_wrapper adopt(color_palette &palette) { return palette_wrapper(&palette); }
	// adds a reference to a table held elsewhere
	explicit palette_wrapper(color_palette &palette) : m_palette(&palette) { palette.ref(); }

	palette_wrapper(palette_wrapper const &that) : m_palette(that.m_palette) { m_palette->ref(); }
	palette_wrapper(palette_wrapper &&that) noexcept : m_palette(that.m_palette) { that.m_palette = nullptr; }
	palette_wrapper &operator=(palette_wrapper const &) = delete;
	~palette_wrapper() { if (m_palette) m_palette->release(); }

	color_palette &palette() const { return *m_palette; }

private:
	explicit palette_wrapper(color_palette *adopted) : m_palette(adopted) { }

	color_palette *m_palette;
};

// What every script bitmap has besides its pixels, whatever its pixel type:
// the two use counters and the slop borders of the memory it owns.
class lua_engine::bitmap_helper_base
{
public:
	// the number of views whose storage is this bitmap plus the render
	// textures made from it; non-zero forbids replacing the pixel memory
	std::atomic<std::int32_t> lock_count{ 0 };
	// the number of render textures made from this bitmap; non-zero
	// forbids replacing the palette
	std::atomic<std::int32_t> palette_lock_count{ 0 };

	// the slop borders of the owned memory, so that a pixel read can tell
	// the pixel memory from what lies beyond it (zero for a view)
	std::int32_t xslop = 0;
	std::int32_t yslop = 0;

protected:
	bitmap_helper_base() = default;
	~bitmap_helper_base() = default;
};

// A bitmap created by a script, held by Lua through shared references.  A
// view keeps the bitmap that owns the memory it shows in `storage` (never a
// view itself) and counts once in that owner's lock_count while it does.
template <typename T>
class lua_engine::bitmap_helper : public T, public lua_engine::bitmap_helper_base, public std::enable_shared_from_this<lua_engine::bitmap_helper<T>>
{
public:
	using ptr = std::shared_ptr<bitmap_helper>;

	bitmap_helper() = default;
	// owned memory of a size that the caller has checked against the limit
	bitmap_helper(std::int32_t width, std::int32_t height, std::int32_t xslop_, std::int32_t yslop_)
		: T(width, height, xslop_, yslop_)
	{
		if (this->valid())
		{
			xslop = xslop_;
			yslop = yslop_;
		}
	}
	// a view of a rectangle that the caller has checked against the
	// source's clip rectangle; the source's palette comes along
	bitmap_helper(bitmap_helper &source, pixel_rect const &rect)
		: T(source, rect)
	{
		this->attach_palette(source.palette());
		set_storage(source);
	}
	~bitmap_helper() { drop_storage(); }

	bitmap_helper(bitmap_helper const &) = delete;
	bitmap_helper &operator=(bitmap_helper const &) = delete;

	// the bitmap whose memory this one views, empty when it owns its own
	ptr const &storage() const { return m_storage; }

	void drop_storage()
	{
		if (m_storage)
		{
			--m_storage->lock_count;
			m_storage.reset();
		}
	}

	// makes the owner of the source's memory this bitmap's storage
	void set_storage(bitmap_helper &source)
	{
		m_storage = source.m_storage ? source.m_storage : source.shared_from_this();
		++m_storage->lock_count;
	}

private:
	ptr m_storage;
};

// Pixel memory a script may ask for, slop included: more is refused before
// anything is allocated, since byte sizes and pixel offsets are 32-bit.
constexpr std::int64_t LUA_BITMAP_MEMORY_LIMIT = 0x7fffffff;

// true when a bitmap of that size, slop and pixel width may be allocated:
// neither slop is negative and the bytes stay within the limit
bool lua_bitmap_size_allowed(std::int64_t width, std::int64_t height, std::int64_t xslop, std::int64_t yslop, int bits_per_pixel);

// raises a Lua error with the text after the calling script's chunk name and
// line, as the auxiliary library's error function does; for a constructor
// (given here) that a script reached by calling its usertype table, the
// position is the script's, not the call trampoline's
[[noreturn]] void lua_render_raise(lua_State *L, lua_CFunction constructor, char const *text);

// the palette usertype, and the bitmap usertypes with their bases, in the
// order the render API registers them
void lua_register_palette(lua_State *L, int emu);
void lua_register_bitmaps(lua_State *L, int emu);
