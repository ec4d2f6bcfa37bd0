// Render fonts: the bitmap fonts all text is measured and drawn with.  A
// font comes from a host font, a BDF file (read through its BDC cache while
// the cache matches), or the font built into the program; every font also
// carries the built-in command glyphs (buttons, joysticks) at U+E000 to
// U+E095, scaled to its height.  Glyph bitmaps and textures are made the
// first time a character is drawn or measured.
#pragma once

#include "render/bdffont.h"
#include "render/render.h"

#include <memory>
#include <string>
#include <string_view>

class osd_font;

class render_font
{
public:
	using glyph = font_glyph;

	// the first command glyph and how many there are
	static constexpr char32_t COMMAND_BASE = 0xe000;
	static constexpr u32 COMMAND_COUNT = 150;

	render_font(render_manager &manager, char const *filename);
	~render_font();
	render_font(render_font const &) = delete;
	render_font &operator=(render_font const &) = delete;

	// where the glyphs came from
	font_glyph_table::source format() const { return m_table.format; }
	s32 pixel_height() const { return m_table.height; }
	s32 y_offset() const { return m_table.y_offset; }
	s32 default_char() const { return m_table.default_char; }
	s32 command_height() const { return m_command.height; }
	s32 command_y_offset() const { return m_command.y_offset; }

	// the glyph of a character, expanded; missing ones fall back to the
	// default character, then to an empty glyph of advance -1
	glyph &glyph_for(char32_t ch);

	// sizes in the caller's units for a line of the given height
	float glyph_width(float height, float aspect, char32_t ch);
	float text_width(float height, float aspect, std::string_view utf8);
	float utf8_text_width(float height, float aspect, std::string_view utf8) { return text_width(height, aspect, utf8); }

	// the texture of a character and its quad: x0 and y0 are given, the
	// rest is filled in
	render_texture *glyph_texture_and_bounds(float height, float aspect, char32_t ch, render_bounds &bounds);

	// draws the character scaled into the top-left corner of the bitmap and
	// tells where it belongs relative to the pen
	void render_scaled_glyph(bitmap_argb32 &dest, float height, float aspect, char32_t ch, pixel_rect &bounds);

	// "@name", "^c" and "_c" become command glyphs
	static std::string substitute_command_glyphs(std::string_view text);

	// loading steps, public for the cache tools and tests
	bool load_font_file(std::string_view filename);
	bool load_cached(util::random_read &file, u64 expected_size, u32 expected_crc) { return m_table.load_cached(file, expected_size, expected_crc); }
	bool write_bdc_cache(util::random_write &file, u64 bdf_size, u32 bdf_crc) const { return m_table.write_bdc(file, bdf_size, bdf_crc); }

private:
	bool is_command(char32_t ch) const { return u32(ch - COMMAND_BASE) < COMMAND_COUNT; }
	void expand_glyph(glyph &gl, char32_t ch, font_glyph_table const &table);
	void make_texture(glyph &gl);
	void render_font_command_glyph();
	void load_builtin();
	void reset_table();

	render_manager &m_manager;
	font_glyph_table m_table;
	font_glyph_table m_command;
	std::unique_ptr<osd_font> m_osd_font;
	float m_scale = 1.0f;
};
