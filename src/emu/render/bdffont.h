// Bitmap font glyph tables and their two file forms: BDF text and the
// compact BDC cache of the same glyphs.  Nothing here draws or needs the
// render manager, so the build's font generator uses the same reader and
// writer as the program.
//
// BDC data, all numbers big-endian: a 32-byte header ("bdcfnt", version 1,
// 0, the BDF file's size (8 bytes) and the CRC-32 of its first KiB (4), the
// glyph count N (4), line height (2), baseline offset (2, signed), default
// character (4, signed)), then N 16-byte entries (code point 4, advance 2,
// 0 (2), x offset 2, y offset 2, box width 2, box height 2) in code point
// order, then each glyph's box as packed bits, most significant first,
// rows following without fill, each glyph starting on a byte.
#pragma once

#include "osdcomm.h"

#include "bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace util { class random_read; class random_write; }
class render_texture;

// one character of a font
struct font_glyph
{
	s32 advance = -1;               // pen advance in font pixels, -1 until known
	s32 x_offset = -1;              // left edge relative to the pen
	s32 y_offset = -1;              // bottom of the box relative to the baseline, up positive
	s32 bitmap_width = 0;           // the pixel box; -1 marks a host glyph that failed
	s32 bitmap_height = 0;
	u8 const *raw_data = nullptr;   // first BDF bitmap line, or the packed bits
	render_texture *texture = nullptr;
	bitmap_argb32 bitmap;           // the expanded glyph, one line high
	u32 color = 0;                  // colour of lit pixels; 0 means opaque white
};

// the glyphs of one font by code point, in pages of 256
class font_glyph_table
{
public:
	static constexpr u32 PAGES = 0x110000 / 256;
	static constexpr s32 MAX_HEIGHT = 1024;         // larger lines and boxes are refused

	enum class source : int
	{
		NONE = 0,
		BDF = 1,        // raw holds the BDF text
		CACHED = 2,     // raw holds the packed bits of BDC data
		HOST = 3        // glyphs drawn by a host font
	};

	font_glyph_table();
	~font_glyph_table();

	// the glyph of a code point, or none when its page does not exist
	font_glyph *find(char32_t ch) const;
	// the glyph, its page made when needed; none above U+10FFFF
	font_glyph *get_or_create(char32_t ch);
	// the page of a code point, when it exists
	font_glyph *page(u32 index) const { return (index < PAGES) ? m_pages[index].get() : nullptr; }
	// drops every glyph (releasing nothing: textures are the owner's)
	void clear_pages();

	// parses the BDF text held in raw (NUL-terminated)
	bool load_bdf();
	// reads BDC data; an expected size of 0 skips the staleness check
	bool load_cached(util::random_read &file, u64 expected_size, u32 expected_crc);
	// writes BDC data for every glyph with an advance above 0
	bool write_bdc(util::random_write &file, u64 bdf_size, u32 bdf_crc) const;

	// box row k of a glyph as lit pixels (one byte per pixel); false when
	// the glyph has no data
	bool decode_row(font_glyph const &glyph, s32 row, u8 *pixels) const;
	// all rows of the box, row after row
	bool decode_box(font_glyph const &glyph, std::vector<u8> &pixels) const;

	source format = source::NONE;
	s32 height = 0;
	s32 y_offset = 0;
	s32 default_char = -1;
	std::vector<u8> raw;
	u64 raw_size = 0;

private:
	bool decode_bdf_row(u8 const *&ptr, s32 width, u8 *pixels) const;

	std::unique_ptr<std::unique_ptr<font_glyph []> []> m_pages;
};

// the packed bits of one glyph box: width x height bits, rounded up to bytes
constexpr u64 bdc_glyph_bytes(u32 width, u32 height) { return (u64(width) * height + 7) / 8; }
