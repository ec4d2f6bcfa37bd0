// Pixel buffers.
//
// bitmap_t either owns a zero-filled allocation, optionally with invisible
// borders ("slop") around the visible area so that drawing code may run a few
// pixels past the edges without checks, or is a view of memory it does not
// own (a rectangle of another bitmap, or caller memory). Indexed bitmaps may
// carry a reference to a color_palette. The typed bitmaps fix the pixel
// format and give typed pixel access.

#pragma once

#include "palette.h"

#include <cstddef>
#include <cstdint>
#include <memory>


//**************************************************************************
//  pixel_rect: inclusive rectangle, empty when max < min
//**************************************************************************

struct pixel_rect
{
	constexpr pixel_rect() noexcept = default;
	constexpr pixel_rect(std::int32_t minx, std::int32_t maxx, std::int32_t miny, std::int32_t maxy) noexcept
		: min_x(minx), max_x(maxx), min_y(miny), max_y(maxy) { }

	constexpr bool operator==(const pixel_rect &) const noexcept = default;

	constexpr void set(std::int32_t minx, std::int32_t maxx, std::int32_t miny, std::int32_t maxy) noexcept
	{
		min_x = minx; max_x = maxx; min_y = miny; max_y = maxy;
	}

	// width and height in 64 bits, so that extreme corners cannot overflow
	constexpr std::int64_t width() const noexcept { return std::int64_t(max_x) - min_x + 1; }
	constexpr std::int64_t height() const noexcept { return std::int64_t(max_y) - min_y + 1; }
	constexpr bool empty() const noexcept { return max_x < min_x || max_y < min_y; }

	constexpr bool contains(std::int32_t x, std::int32_t y) const noexcept
	{
		return x >= min_x && x <= max_x && y >= min_y && y <= max_y;
	}
	constexpr bool contains(const pixel_rect &rect) const noexcept
	{
		return rect.min_x >= min_x && rect.max_x <= max_x && rect.min_y >= min_y && rect.max_y <= max_y;
	}

	// intersection; the result may be empty
	constexpr pixel_rect &operator&=(const pixel_rect &rect) noexcept
	{
		if (rect.min_x > min_x) min_x = rect.min_x;
		if (rect.max_x < max_x) max_x = rect.max_x;
		if (rect.min_y > min_y) min_y = rect.min_y;
		if (rect.max_y < max_y) max_y = rect.max_y;
		return *this;
	}
	constexpr pixel_rect operator&(const pixel_rect &rect) const noexcept { pixel_rect result(*this); result &= rect; return result; }

	std::int32_t min_x = 0;
	std::int32_t max_x = -1;
	std::int32_t min_y = 0;
	std::int32_t max_y = -1;
};


//**************************************************************************
//  bitmap_t
//**************************************************************************

enum bitmap_format : std::uint32_t
{
	BITMAP_FORMAT_INVALID = 0,
	BITMAP_FORMAT_IND8,     // 8-bit pens
	BITMAP_FORMAT_IND16,    // 16-bit pens
	BITMAP_FORMAT_IND32,    // 32-bit pens
	BITMAP_FORMAT_IND64,    // 64-bit pens
	BITMAP_FORMAT_RGB32,    // 32-bit rgb_t, alpha ignored
	BITMAP_FORMAT_ARGB32,   // 32-bit rgb_t with alpha
	BITMAP_FORMAT_YUY16     // 16-bit: Y in the high byte, U or V (alternating) in the low byte
};


class bitmap_t
{
public:
	virtual ~bitmap_t();

	bitmap_t(const bitmap_t &) = delete;
	bitmap_t &operator=(const bitmap_t &) = delete;

	// geometry and format
	bool valid() const noexcept { return m_base != nullptr; }
	bitmap_format format() const noexcept { return m_format; }
	std::uint8_t bpp() const noexcept { return m_bpp; }
	std::int32_t width() const noexcept { return m_width; }
	std::int32_t height() const noexcept { return m_height; }
	std::int32_t rowpixels() const noexcept { return m_rowpixels; }
	std::int64_t rowbytes() const noexcept { return std::int64_t(m_rowpixels) * m_bpp / 8; }
	std::uint32_t allocation_size() const noexcept { return m_allocbytes; }
	const pixel_rect &cliprect() const noexcept { return m_cliprect; }
	color_palette *palette() const noexcept { return m_palette; }

	// Hot path: address of pixel (x, y), which may lie in the slop borders
	// of an owned bitmap. No checks.
	void *raw_pixptr(std::int32_t y, std::int32_t x = 0) const noexcept
	{
		return static_cast<std::uint8_t *>(m_base) + (std::ptrdiff_t(y) * m_rowpixels + x) * (m_bpp >> 3);
	}
	template <typename PixelType>
	PixelType &pixt(std::int32_t y, std::int32_t x = 0) const noexcept
	{
		return static_cast<PixelType *>(m_base)[std::ptrdiff_t(y) * m_rowpixels + x];
	}

	// memory management
	void reset() noexcept;
	void allocate(std::int32_t width, std::int32_t height, std::int32_t xslop = 0, std::int32_t yslop = 0);
	void resize(std::int32_t width, std::int32_t height, std::int32_t xslop = 0, std::int32_t yslop = 0);

	// palette: takes a reference on the new one before releasing the old one
	void attach_palette(color_palette *palette) noexcept;

	// makes this bitmap a view of a rectangle of another one, with its palette
	void wrap(bitmap_t &source, const pixel_rect &subrect);
	void wrap(bitmap_t &source) { wrap(source, source.cliprect()); }

	// fills, clipped to the clip rectangle; the value is cut to the pixel width
	void fill(std::uint64_t value) noexcept { fill(value, m_cliprect); }
	void fill(std::uint64_t value, const pixel_rect &rect) noexcept;
	void plot_box(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint64_t value) noexcept;

protected:
	// empty
	bitmap_t(bitmap_format format, std::uint8_t bpp) noexcept;
	// owned, as allocate()
	bitmap_t(bitmap_format format, std::uint8_t bpp, std::int32_t width, std::int32_t height, std::int32_t xslop, std::int32_t yslop);
	// over caller memory
	bitmap_t(bitmap_format format, std::uint8_t bpp, void *base, std::int32_t width, std::int32_t height, std::int32_t rowpixels) noexcept;
	// view of a rectangle of another bitmap
	bitmap_t(bitmap_format format, std::uint8_t bpp, bitmap_t &source, const pixel_rect &subrect) noexcept;

	// moves are offered by the typed bitmaps, where both sides share a format
	bitmap_t(bitmap_t &&that) noexcept;
	bitmap_t &operator=(bitmap_t &&that) noexcept;

private:
	struct free_deleter { void operator()(void *ptr) const noexcept; };

	void set_view(bitmap_t &source, const pixel_rect &subrect) noexcept;
	void clear_geometry() noexcept;

	std::unique_ptr<std::uint8_t, free_deleter> m_alloc;
	std::uint32_t m_allocbytes;
	void *m_base;
	std::int32_t m_rowpixels;
	std::int32_t m_width;
	std::int32_t m_height;
	bitmap_format m_format;
	std::uint8_t m_bpp;
	color_palette *m_palette;
	pixel_rect m_cliprect;
};


//**************************************************************************
//  typed bitmaps
//**************************************************************************

template <typename PixelType>
class bitmap_specific : public bitmap_t
{
public:
	using pixel_t = PixelType;
	static constexpr std::uint8_t PIXEL_BITS = std::uint8_t(8 * sizeof(PixelType));

	// Hot path: typed pixel access, no checks.
	PixelType &pix(std::int32_t y, std::int32_t x = 0) const noexcept
	{
		return pixt<PixelType>(y, x);
	}

	void fill(PixelType value) noexcept { bitmap_t::fill(value); }
	void fill(PixelType value, const pixel_rect &rect) noexcept { bitmap_t::fill(value, rect); }
	void plot_box(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, PixelType value) noexcept
	{
		bitmap_t::plot_box(x, y, width, height, value);
	}

protected:
	explicit bitmap_specific(bitmap_format format) noexcept
		: bitmap_t(format, PIXEL_BITS) { }
	bitmap_specific(bitmap_format format, std::int32_t width, std::int32_t height, std::int32_t xslop, std::int32_t yslop)
		: bitmap_t(format, PIXEL_BITS, width, height, xslop, yslop) { }
	bitmap_specific(bitmap_format format, PixelType *base, std::int32_t width, std::int32_t height, std::int32_t rowpixels) noexcept
		: bitmap_t(format, PIXEL_BITS, base, width, height, rowpixels) { }
	bitmap_specific(bitmap_format format, bitmap_specific &source, const pixel_rect &subrect) noexcept
		: bitmap_t(format, PIXEL_BITS, source, subrect) { }

	bitmap_specific(bitmap_specific &&) noexcept = default;
	bitmap_specific &operator=(bitmap_specific &&) noexcept = default;
};


// One fixed format over a pixel type. The view constructor takes a bitmap of
// the same class.
template <typename PixelType, bitmap_format Format>
class bitmap_typed : public bitmap_specific<PixelType>
{
public:
	static constexpr bitmap_format FORMAT = Format;

	bitmap_typed() noexcept
		: bitmap_specific<PixelType>(Format) { }
	bitmap_typed(std::int32_t width, std::int32_t height, std::int32_t xslop = 0, std::int32_t yslop = 0)
		: bitmap_specific<PixelType>(Format, width, height, xslop, yslop) { }
	bitmap_typed(PixelType *base, std::int32_t width, std::int32_t height, std::int32_t rowpixels) noexcept
		: bitmap_specific<PixelType>(Format, base, width, height, rowpixels) { }
	bitmap_typed(bitmap_typed &source, const pixel_rect &subrect) noexcept
		: bitmap_specific<PixelType>(Format, source, subrect) { }

	bitmap_typed(bitmap_typed &&) noexcept = default;
	bitmap_typed &operator=(bitmap_typed &&) noexcept = default;
};


// 8, 16, 32 and 64-bit palette pens
class bitmap_ind8 : public bitmap_typed<std::uint8_t, BITMAP_FORMAT_IND8> { public: using bitmap_typed::bitmap_typed; };
class bitmap_ind16 : public bitmap_typed<std::uint16_t, BITMAP_FORMAT_IND16> { public: using bitmap_typed::bitmap_typed; };
class bitmap_ind32 : public bitmap_typed<std::uint32_t, BITMAP_FORMAT_IND32> { public: using bitmap_typed::bitmap_typed; };
class bitmap_ind64 : public bitmap_typed<std::uint64_t, BITMAP_FORMAT_IND64> { public: using bitmap_typed::bitmap_typed; };

// 32-bit rgb_t values, alpha ignored or used
class bitmap_rgb32 : public bitmap_typed<std::uint32_t, BITMAP_FORMAT_RGB32> { public: using bitmap_typed::bitmap_typed; };
class bitmap_argb32 : public bitmap_typed<std::uint32_t, BITMAP_FORMAT_ARGB32> { public: using bitmap_typed::bitmap_typed; };

// 16-bit YUY: Y in the high byte, U on even and V on odd pixels in the low byte
class bitmap_yuy16 : public bitmap_typed<std::uint16_t, BITMAP_FORMAT_YUY16> { public: using bitmap_typed::bitmap_typed; };
