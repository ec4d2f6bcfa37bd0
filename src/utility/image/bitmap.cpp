// Pixel buffers.

#include "bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>


namespace {

// Layout of an owned allocation. Every size is checked in 64 bits: the row
// pitch must fit the signed 32-bit row-pixels field and the byte count the
// unsigned 32-bit allocation size, so that a bad size can never produce a
// buffer smaller than what the pixel addressing reaches.
struct alloc_layout
{
	std::int32_t rowpixels;
	std::uint32_t bytes;
	std::uint32_t baseoffset;   // bytes from the allocation to pixel (0, 0)
};

bool compute_layout(std::int32_t width, std::int32_t height, std::int32_t xslop, std::int32_t yslop, std::uint8_t bpp, alloc_layout &layout) noexcept
{
	if (xslop < 0 || yslop < 0 || width < 0 || height < 0)
		return false;
	if (bpp != 8 && bpp != 16 && bpp != 32 && bpp != 64)
		return false;

	const std::int64_t rowpixels = std::int64_t(width) + 2 * std::int64_t(xslop);
	const std::int64_t rows = std::int64_t(height) + 2 * std::int64_t(yslop);
	if (rowpixels > std::numeric_limits<std::int32_t>::max() || rows > std::numeric_limits<std::int32_t>::max())
		return false;

	const std::uint64_t pixels = std::uint64_t(rowpixels) * std::uint64_t(rows);
	if (pixels > std::numeric_limits<std::uint32_t>::max())
		return false;
	const std::uint64_t bytes = pixels * (bpp / 8);
	if (bytes > std::numeric_limits<std::uint32_t>::max())
		return false;

	layout.rowpixels = std::int32_t(rowpixels);
	layout.bytes = std::uint32_t(bytes);
	layout.baseoffset = std::uint32_t((std::uint64_t(xslop) + std::uint64_t(yslop) * std::uint64_t(rowpixels)) * (bpp / 8));
	return true;
}

// writes one pixel value over a span of a row
template <typename PixelType>
inline void fill_span(void *dest, std::int32_t count, std::uint64_t value) noexcept
{
	const PixelType pixel = PixelType(value);
	if (pixel == 0)
		std::memset(dest, 0, std::size_t(count) * sizeof(PixelType));
	else
		std::fill_n(static_cast<PixelType *>(dest), count, pixel);
}

} // anonymous namespace


void bitmap_t::free_deleter::operator()(void *ptr) const noexcept
{
	std::free(ptr);
}


//**************************************************************************
//  construction and destruction
//**************************************************************************

bitmap_t::bitmap_t(bitmap_format format, std::uint8_t bpp) noexcept
	: m_allocbytes(0)
	, m_base(nullptr)
	, m_rowpixels(0)
	, m_width(0)
	, m_height(0)
	, m_format(format)
	, m_bpp(bpp)
	, m_palette(nullptr)
	, m_cliprect(0, -1, 0, -1)
{
}


bitmap_t::bitmap_t(bitmap_format format, std::uint8_t bpp, std::int32_t width, std::int32_t height, std::int32_t xslop, std::int32_t yslop)
	: bitmap_t(format, bpp)
{
	allocate(width, height, xslop, yslop);
}


bitmap_t::bitmap_t(bitmap_format format, std::uint8_t bpp, void *base, std::int32_t width, std::int32_t height, std::int32_t rowpixels) noexcept
	: bitmap_t(format, bpp)
{
	// caller memory is the caller's business; only a missing buffer or a
	// non-positive size makes the bitmap empty so nothing is ever drawn
	if (base == nullptr || width <= 0 || height <= 0)
		return;
	m_base = base;
	m_width = width;
	m_height = height;
	m_rowpixels = rowpixels;
	m_cliprect.set(0, width - 1, 0, height - 1);
}


bitmap_t::bitmap_t(bitmap_format format, std::uint8_t bpp, bitmap_t &source, const pixel_rect &subrect) noexcept
	: bitmap_t(format, bpp)
{
	set_view(source, subrect);
}


bitmap_t::bitmap_t(bitmap_t &&that) noexcept
	: m_alloc(std::move(that.m_alloc))
	, m_allocbytes(that.m_allocbytes)
	, m_base(that.m_base)
	, m_rowpixels(that.m_rowpixels)
	, m_width(that.m_width)
	, m_height(that.m_height)
	, m_format(that.m_format)
	, m_bpp(that.m_bpp)
	, m_palette(that.m_palette)
	, m_cliprect(that.m_cliprect)
{
	that.m_palette = nullptr;
	that.clear_geometry();
}


bitmap_t &bitmap_t::operator=(bitmap_t &&that) noexcept
{
	if (&that == this)
		return *this;

	reset();
	m_alloc = std::move(that.m_alloc);
	m_allocbytes = that.m_allocbytes;
	m_base = that.m_base;
	m_rowpixels = that.m_rowpixels;
	m_width = that.m_width;
	m_height = that.m_height;
	m_palette = that.m_palette;
	m_cliprect = that.m_cliprect;

	that.m_palette = nullptr;
	that.clear_geometry();
	return *this;
}


bitmap_t::~bitmap_t()
{
	reset();
}


// returns to the empty state without touching the palette
void bitmap_t::clear_geometry() noexcept
{
	m_alloc.reset();
	m_allocbytes = 0;
	m_base = nullptr;
	m_rowpixels = 0;
	m_width = 0;
	m_height = 0;
	m_cliprect.set(0, -1, 0, -1);
}


//**************************************************************************
//  memory management
//**************************************************************************

void bitmap_t::reset() noexcept
{
	attach_palette(nullptr);
	clear_geometry();
}


void bitmap_t::allocate(std::int32_t width, std::int32_t height, std::int32_t xslop, std::int32_t yslop)
{
	reset();
	if (width <= 0 || height <= 0)
		return;

	alloc_layout layout;
	if (!compute_layout(width, height, xslop, yslop, m_bpp, layout))
		return;

	// calloc gives zeroed memory aligned for any pixel type; a failure
	// leaves the bitmap empty
	m_alloc.reset(static_cast<std::uint8_t *>(std::calloc(layout.bytes, 1)));
	if (!m_alloc)
		return;

	m_allocbytes = layout.bytes;
	m_rowpixels = layout.rowpixels;
	m_width = width;
	m_height = height;
	m_cliprect.set(0, width - 1, 0, height - 1);
	m_base = m_alloc.get() + layout.baseoffset;
}


void bitmap_t::resize(std::int32_t width, std::int32_t height, std::int32_t xslop, std::int32_t yslop)
{
	if (width <= 0 || height <= 0)
		width = height = 0;

	// a size that cannot be laid out, or an allocation that is too small,
	// goes through allocate (which leaves such sizes empty); the palette
	// survives either way
	alloc_layout layout;
	if (!compute_layout(width, height, xslop, yslop, m_bpp, layout) || m_allocbytes < layout.bytes)
	{
		color_palette *const palette = m_palette;
		if (palette)
			palette->ref();
		allocate(width, height, xslop, yslop);
		attach_palette(palette);
		if (palette)
			palette->release();
		return;
	}

	// reuse the memory as it is, without clearing it
	m_rowpixels = layout.rowpixels;
	m_width = width;
	m_height = height;
	m_cliprect.set(0, width - 1, 0, height - 1);
	m_base = m_alloc ? m_alloc.get() + layout.baseoffset : nullptr;
}


void bitmap_t::attach_palette(color_palette *palette) noexcept
{
	if (palette)
		palette->ref();
	if (m_palette)
		m_palette->release();
	m_palette = palette;
}


void bitmap_t::wrap(bitmap_t &source, const pixel_rect &subrect)
{
	// wrapping oneself would release the memory the view is meant to show
	if (&source == this)
		return;

	reset();
	set_view(source, subrect);
	if (m_base)
		attach_palette(source.m_palette);
}


// View geometry of a rectangle of another bitmap. The rectangle must be
// non-empty and lie within the source's visible area, and both bitmaps must
// have the same pixel width; otherwise the view stays empty, so that a bad
// rectangle can never address memory outside the source.
void bitmap_t::set_view(bitmap_t &source, const pixel_rect &subrect) noexcept
{
	if (!source.m_base || source.m_bpp != m_bpp || subrect.empty())
		return;
	if (!pixel_rect(0, source.m_width - 1, 0, source.m_height - 1).contains(subrect))
		return;

	m_base = source.raw_pixptr(subrect.min_y, subrect.min_x);
	m_rowpixels = source.m_rowpixels;
	m_width = subrect.max_x - subrect.min_x + 1;
	m_height = subrect.max_y - subrect.min_y + 1;
	m_cliprect.set(0, m_width - 1, 0, m_height - 1);
}


//**************************************************************************
//  drawing
//**************************************************************************

void bitmap_t::fill(std::uint64_t value, const pixel_rect &rect) noexcept
{
	const pixel_rect area = rect & m_cliprect;
	if (area.empty() || !m_base)
		return;

	const std::int32_t count = area.max_x - area.min_x + 1;
	for (std::int32_t y = area.min_y; y <= area.max_y; y++)
	{
		void *const dest = raw_pixptr(y, area.min_x);
		switch (m_bpp)
		{
		case 8:  std::memset(dest, std::uint8_t(value), std::size_t(count)); break;
		case 16: fill_span<std::uint16_t>(dest, count, value); break;
		case 32: fill_span<std::uint32_t>(dest, count, value); break;
		case 64: fill_span<std::uint64_t>(dest, count, value); break;
		default: return;
		}
	}
}


void bitmap_t::plot_box(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint64_t value) noexcept
{
	if (width <= 0 || height <= 0)
		return;

	// the far corner may lie beyond 32 bits; the clip rectangle never does
	constexpr std::int64_t INT32_TOP = std::numeric_limits<std::int32_t>::max();
	const std::int32_t x1 = std::int32_t(std::min<std::int64_t>(std::int64_t(x) + width - 1, INT32_TOP));
	const std::int32_t y1 = std::int32_t(std::min<std::int64_t>(std::int64_t(y) + height - 1, INT32_TOP));
	fill(value, pixel_rect(x, x1, y, y1));
}
