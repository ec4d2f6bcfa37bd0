// Yamaha V9938 and V9958: the display modes and their line renderers, the
// sprite unit, and the frame bitmap the lines are drawn into and the
// screen copies from.

#include "v9938.h"
#include "v9938_internal.h"

#include "runtime/machine.h"
#include "screen.h"
#include "strformat.h"

#include <algorithm>
#include <cstring>

using namespace v99x8;

namespace {

// the 16 fixed sprite colours of "GRAPHIC 7" as 9-bit values with
// red in bits 8-6, green in 5-3 and blue in 2-0
constexpr u16 s_graphic7_sprite_colours[16] = {
	0, 2, 192, 194, 48, 50, 240, 242, 482, 7, 448, 455, 56, 63, 504, 511 };


// the second page's offset in "GRAPHIC 4" and "GRAPHIC 5" (also the V9958's
// two-page scroll), and in the linear addresses of "GRAPHIC 6" and "GRAPHIC 7"
constexpr offs_t PAGE_GRAPHIC4 = 0x8000;
constexpr offs_t PAGE_GRAPHIC6 = 0x10000;

// sprites: the attribute table's 32 entries; a Y of 208 (mode 1) or 216
// (mode 2) ends the scan and is also the highest Y still counted from the
// top; four (eight) sprites a line
constexpr int SPRITES = 32;
constexpr u8 SPRITE_END_MODE1 = 208;
constexpr u8 SPRITE_END_MODE2 = 216;
constexpr int SPRITES_PER_LINE_MODE1 = 4;
constexpr int SPRITES_PER_LINE_MODE2 = 8;

// a sprite's colour byte
constexpr u8 SPRITE_EC = 0x80;          // shifted 32 pixels left
constexpr u8 SPRITE_CC = 0x40;          // mode 2: combined with the sprites before it
constexpr u8 SPRITE_IC = 0x20;          // mode 2: never collides
constexpr u8 SPRITE_COLOUR = 0x0f;

// an entry of the line's sprite buffer
constexpr u8 BUFFER_DRAW = 0x80;        // a colour is to be drawn
constexpr u8 BUFFER_MARK = 0x40;        // a sprite pixel lies here (collision marker)
constexpr u8 BUFFER_CC0 = 0x20;         // mode 2: the colour came from a sprite without CC
constexpr u8 BUFFER_LOCKED = 0x10;      // mode 2: later sprites change nothing here
constexpr u8 BUFFER_COLOUR = 0x0f;

// the line state a bitmap row was drawn with, above the display line
constexpr u32 ROW_RETRACE = 0x10000;
constexpr u32 ROW_BLINK = 0x20000;
constexpr u32 ROW_ODD_FIELD = 0x40000;

// the mode bits M3 to M5 of R#0 and M1, M2 of R#1
constexpr u8 R0_M3M4M5 = 0x0e;
constexpr u8 R1_M1M2 = 0x18;

inline u32 *fill_pixels(u32 *dest, int count, u32 colour)
{
	for (int i = 0; i < count; i++)
		*dest++ = colour;
	return dest;
}

} // anonymous namespace


//**************************************************************************
//  MODE TABLE
//**************************************************************************

v99x8_device::mode_entry const v99x8_device::s_modes[MODE_COUNT] = {
	{ 0x02, "TEXT 1",     &v99x8_device::render_text1,      &v99x8_device::fill_backdrop,        nullptr,                               nullptr },
	{ 0x01, "MULTICOLOR", &v99x8_device::render_multicolor, &v99x8_device::fill_backdrop,        &v99x8_device::gather_sprites_mode1,   &v99x8_device::draw_sprites_standard },
	{ 0x00, "GRAPHIC 1",  &v99x8_device::render_graphic1,   &v99x8_device::fill_backdrop,        &v99x8_device::gather_sprites_mode1,   &v99x8_device::draw_sprites_standard },
	{ 0x04, "GRAPHIC 2",  &v99x8_device::render_graphic2,   &v99x8_device::fill_backdrop,        &v99x8_device::gather_sprites_mode1,   &v99x8_device::draw_sprites_standard },
	{ 0x08, "GRAPHIC 3",  &v99x8_device::render_graphic2,   &v99x8_device::fill_backdrop,        &v99x8_device::gather_sprites_mode2,   &v99x8_device::draw_sprites_standard },
	{ 0x0c, "GRAPHIC 4",  &v99x8_device::render_graphic4,   &v99x8_device::fill_backdrop,        &v99x8_device::gather_sprites_mode2,   &v99x8_device::draw_sprites_standard },
	{ 0x10, "GRAPHIC 5",  &v99x8_device::render_graphic5,   &v99x8_device::fill_graphic5_border, &v99x8_device::gather_sprites_mode2,   &v99x8_device::draw_sprites_graphic5 },
	{ 0x14, "GRAPHIC 6",  &v99x8_device::render_graphic6,   &v99x8_device::fill_backdrop,        &v99x8_device::gather_sprites_mode2,   &v99x8_device::draw_sprites_standard },
	{ 0x1c, "GRAPHIC 7",  &v99x8_device::render_graphic7,   &v99x8_device::fill_graphic7_border, &v99x8_device::gather_sprites_mode2,   &v99x8_device::draw_sprites_graphic7 },
	{ 0x0a, "TEXT 2",     &v99x8_device::render_text2,      &v99x8_device::fill_backdrop,        nullptr,                               nullptr },
	{ 0xff, "UNKNOWN",    &v99x8_device::render_unknown,    &v99x8_device::fill_backdrop,        nullptr,                               nullptr } };

char const *v99x8_device::mode_name(int mode)
{
	return (mode >= 0 && mode < MODE_COUNT) ? s_modes[mode].name : "UNKNOWN";
}


//**************************************************************************
//  V9958 COLOURS
//**************************************************************************

// the YJK colours: luminance Y (5 bits) with two signed 6-bit chroma
// values J and K
void v9958_device::init_model_colours()
{
	m_yjk = std::make_unique<u32[]>(1 << 17);
	for (int y = 0; y < 32; y++)
		for (int j = -32; j < 32; j++)
			for (int k = -32; k < 32; k++)
			{
				auto clamp5 = [] (int v) { return std::clamp(v, 0, 31); };
				auto expand5 = [] (int v) { return u32((v << 3) | (v >> 2)); };
				int const r = clamp5(y + j);
				int const g = clamp5(y + k);
				int const b = clamp5((5 * y - 2 * j - k) / 4);
				m_yjk[((k & 0x3f) << 11) | ((j & 0x3f) << 5) | y] = 0xff000000U | (expand5(r) << 16) | (expand5(g) << 8) | expand5(b);
			}
}


//**************************************************************************
//  DISPLAY MODES
//**************************************************************************

// the display mode the mode bits of R#0 and R#1 select
int v99x8_device::mode_of_registers() const
{
	u8 const key = ((m_cont_reg[R_MODE0] & R0_M3M4M5) << 1) | ((m_cont_reg[R_MODE1] & R1_M1M2) >> 3);
	for (int i = 0; i < MODE_UNKNOWN; i++)
		if (s_modes[i].key == key)
			return i;
	return MODE_UNKNOWN;
}

void v99x8_device::select_display_mode()
{
	if (m_command_step && mode_of_registers() != m_mode)
	{
		logerror("Command aborted due to mode change\n");
		finish_command();
	}
	derive_from_registers();
}

void v99x8_device::derive_from_registers()
{
	m_mode = mode_of_registers();
	m_offset_x = 8 - nibble_signed(m_cont_reg[R_DISPLAY_ADJUST]);
	m_v9958_sp_mode = (m_model == MODEL_V9958) ? (m_cont_reg[R_V9958_MODE] & (R25_YAE | R25_YJK)) : 0;
}

// one 544-pixel row of the display line: the border, or the mode's picture
// with its sprites (hot path: once per rendered line)
void v99x8_device::render_line(u32 *row, int line)
{
	mode_entry const &mode = s_modes[m_mode];
	if (!(m_cont_reg[R_MODE1] & R1_BL) || (m_stat_reg[S_RETRACE_COMMAND] & S2_VR))
	{
		(this->*mode.border)(row);
		return;
	}

	(this->*mode.render)(row, line);
	if (mode.gather && !(m_cont_reg[R_MODE2] & R8_SPD))
	{
		(this->*mode.gather)(line, m_sprite_buffer.data());
		(this->*mode.draw)(row, m_sprite_buffer.data());
	}
}

void v99x8_device::fill_backdrop(u32 *row)
{
	fill_pixels(row, HVISIBLE, m_pens[m_cont_reg[R_COLOURS] & 0x0f]);
}

void v99x8_device::fill_graphic5_border(u32 *row)
{
	u32 const even = m_pens[(m_cont_reg[R_COLOURS] >> 2) & 3], odd = m_pens[m_cont_reg[R_COLOURS] & 3];
	for (int i = 0; i < HVISIBLE / 2; i++)
	{
		*row++ = even;
		*row++ = odd;
	}
}

void v99x8_device::fill_graphic7_border(u32 *row)
{
	fill_pixels(row, HVISIBLE, m_pens[PEN_FIXED + m_cont_reg[R_COLOURS]]);
}

// the second page of the bitmap modes: R#2 bit 5, on every field or (with
// EO) on odd fields only, and not during the blink's off phase
offs_t v99x8_device::bitmap_page() const
{
	if (m_mode == MODE_GRAPHIC4 && (m_cont_reg[R_V9958_MODE] & R25_SP2))
		return (m_cont_reg[R_HSCROLL_COLUMN] & R26_SP2_PAGE) ? PAGE_GRAPHIC4 : 0;
	bool const odd_page = (m_cont_reg[R_NAME_TABLE] & R2_ODD_PAGE) && (!(m_cont_reg[R_MODE3] & R9_EO) || (m_stat_reg[S_RETRACE_COMMAND] & S2_EO)) && m_blink == 0;
	if (!odd_page)
		return 0;
	return (m_mode == MODE_GRAPHIC6 || m_mode == MODE_GRAPHIC7) ? PAGE_GRAPHIC6 : PAGE_GRAPHIC4;
}

void v99x8_device::render_text1(u32 *row, int line)
{
	u32 const fg = m_pens[m_cont_reg[R_COLOURS] >> 4];
	u32 const bg = m_pens[m_cont_reg[R_COLOURS] & 0x0f];
	offs_t const names = offs_t(m_cont_reg[R_NAME_TABLE]) << 10;
	offs_t const patterns = (offs_t(m_cont_reg[R_PATTERN_TABLE]) << 11) | ((line + m_cont_reg[R_VERTICAL_SCROLL]) & 7);

	row = fill_pixels(row, m_offset_x * 2 + 16, bg);
	int index = (line / 8) * 40;
	for (int c = 0; c < 40; c++)
	{
		u8 const name = vram_read(names + (index & 0x3ff));
		index++;
		u8 const pattern = vram_read(patterns | (offs_t(name) << 3));
		for (int b = 0; b < 6; b++)
		{
			u32 const colour = (pattern & (0x80 >> b)) ? fg : bg;
			*row++ = colour;
			*row++ = colour;
		}
	}
	fill_pixels(row, 48 - m_offset_x * 2, bg);
}

void v99x8_device::render_text2(u32 *row, int line)
{
	u32 const fg = m_pens[m_cont_reg[R_COLOURS] >> 4];
	u32 const bg = m_pens[m_cont_reg[R_COLOURS] & 0x0f];
	u32 const blink_fg = m_pens[m_cont_reg[R_BLINK_COLOURS] >> 4];
	u32 const blink_bg = m_pens[m_cont_reg[R_BLINK_COLOURS] & 0x0f];
	offs_t const name_mask = ((offs_t(m_cont_reg[R_NAME_TABLE]) & 3) << 10) | 0x3ff;
	offs_t const name_base = (offs_t(m_cont_reg[R_NAME_TABLE]) >> 2) << 12;
	offs_t const blink_mask = ((offs_t(m_cont_reg[R_COLOUR_TABLE]) & 7) << 6) | 63;
	offs_t const blink_base = (offs_t(m_cont_reg[R_COLOUR_TABLE_HIGH]) << 14) | ((offs_t(m_cont_reg[R_COLOUR_TABLE]) & 0xf8) << 6);
	offs_t const patterns = (offs_t(m_cont_reg[R_PATTERN_TABLE]) << 11) | ((line + m_cont_reg[R_VERTICAL_SCROLL]) & 7);

	row = fill_pixels(row, m_offset_x * 2 + 16, bg);
	offs_t v = offs_t((line / 8) * 80);
	for (int c = 0; c < 80; c++, v++)
	{
		u8 const name = vram_read((v & name_mask) | name_base);
		u8 const pattern = vram_read(patterns | (offs_t(name) << 3));
		u32 f = fg, b = bg;
		if (m_blink && (vram_read(((v >> 3) & blink_mask) | blink_base) & (0x80 >> (v & 7))))
		{
			f = blink_fg;
			b = blink_bg;
		}
		for (int bit = 0; bit < 6; bit++)
			*row++ = (pattern & (0x80 >> bit)) ? f : b;
	}
	fill_pixels(row, 48 - m_offset_x * 2, bg);
}

void v99x8_device::render_multicolor(u32 *row, int line)
{
	u32 const backdrop = m_pens[m_cont_reg[R_COLOURS] & 0x0f];
	int const r = (line - m_cont_reg[R_VERTICAL_SCROLL]) & 0xff;
	offs_t const names = (offs_t(m_cont_reg[R_NAME_TABLE]) << 10) + ((r >> 3) << 5);
	offs_t const colours = (offs_t(m_cont_reg[R_PATTERN_TABLE]) << 11) | ((r >> 2) & 7);

	row = fill_pixels(row, m_offset_x * 2, backdrop);
	for (int c = 0; c < 32; c++)
	{
		u8 const name = vram_read(names + c);
		u8 const colour = vram_read(colours | (offs_t(name) << 3));
		row = fill_pixels(row, 8, m_pens[colour >> 4]);
		row = fill_pixels(row, 8, m_pens[colour & 0x0f]);
	}
	fill_pixels(row, 32 - m_offset_x * 2, backdrop);
}

void v99x8_device::render_graphic1(u32 *row, int line)
{
	u32 const backdrop = m_pens[m_cont_reg[R_COLOURS] & 0x0f];
	int const r = (line - m_cont_reg[R_VERTICAL_SCROLL]) & 0xff;
	offs_t const names = (offs_t(m_cont_reg[R_NAME_TABLE]) << 10) + ((r >> 3) << 5);
	offs_t const colours = ((offs_t(m_cont_reg[R_COLOUR_TABLE_HIGH]) << 8) | m_cont_reg[R_COLOUR_TABLE]) << 6;
	offs_t const patterns = (offs_t(m_cont_reg[R_PATTERN_TABLE]) << 11) | (r & 7);

	row = fill_pixels(row, m_offset_x * 2, backdrop);
	for (int c = 0; c < 32; c++)
	{
		u8 const name = vram_read(names + c);
		u8 const colour = vram_read((name >> 3) | colours);
		u8 const pattern = vram_read((offs_t(name) << 3) | patterns);
		u32 const fg = m_pens[colour >> 4], bg = m_pens[colour & 0x0f];
		for (int b = 0; b < 8; b++)
		{
			u32 const pixel = (pattern & (0x80 >> b)) ? fg : bg;
			*row++ = pixel;
			*row++ = pixel;
		}
	}
	fill_pixels(row, 32 - m_offset_x * 2, backdrop);
}

// "GRAPHIC 2" and "GRAPHIC 3": 768 characters with a colour per pattern line
void v99x8_device::render_graphic2(u32 *row, int line)
{
	u32 const backdrop = m_pens[m_cont_reg[R_COLOURS] & 0x0f];
	int const r = (line + m_cont_reg[R_VERTICAL_SCROLL]) & 0xff;
	int const fine = m_cont_reg[R_HSCROLL_FINE] & 7;
	bool const sp2 = m_cont_reg[R_V9958_MODE] & R25_SP2;
	offs_t w = (offs_t(m_cont_reg[R_NAME_TABLE]) << 10) | ((r >> 3) << 5);
	if (sp2 && (m_cont_reg[R_HSCROLL_COLUMN] & R26_SP2_PAGE))
		w ^= PAGE_GRAPHIC4;
	offs_t const colour_mask = (offs_t(m_cont_reg[R_COLOUR_TABLE]) << 3) | 7;
	offs_t const colour_base = (offs_t(m_cont_reg[R_COLOUR_TABLE_HIGH]) << 14) | ((offs_t(m_cont_reg[R_COLOUR_TABLE]) & 0x80) << 6);
	offs_t const pattern_mask = (offs_t(m_cont_reg[R_PATTERN_TABLE]) << 8) | 0xff;
	offs_t const pattern_base = (offs_t(m_cont_reg[R_PATTERN_TABLE]) & 0x3c) << 11;
	offs_t const third = offs_t(r >> 6) << 8;

	row = fill_pixels(row, m_offset_x * 2, backdrop);
	u32 *const active = row;
	row = fill_pixels(row, fine * 2, backdrop);
	int c = m_cont_reg[R_HSCROLL_COLUMN] & 0x1f;
	int remaining = 256 - fine;
	while (remaining > 0)
	{
		offs_t const e = vram_read(w + c) | third;
		u8 const colour = vram_read(((e & colour_mask) << 3) + (r & 7) + colour_base);
		u8 const pattern = vram_read(((e & pattern_mask) << 3) + (r & 7) + pattern_base);
		u32 const fg = m_pens[colour >> 4], bg = m_pens[colour & 0x0f];
		for (int b = 0; b < 8 && remaining > 0; b++, remaining--)
		{
			u32 const pixel = (pattern & (0x80 >> b)) ? fg : bg;
			*row++ = pixel;
			*row++ = pixel;
		}
		if (c == 31 && sp2)
			w ^= PAGE_GRAPHIC4;
		c = (c + 1) & 0x1f;
	}
	if (m_cont_reg[R_V9958_MODE] & R25_MSK)
		fill_pixels(active + fine * 2, (8 - fine) * 2, backdrop);
	fill_pixels(row, 32 - m_offset_x * 2, backdrop);
}

void v99x8_device::render_graphic4(u32 *row, int line)
{
	u32 const backdrop = m_pens[m_cont_reg[R_COLOURS] & 0x0f];
	int const r = (line + m_cont_reg[R_VERTICAL_SCROLL]) & 0xff;
	int const fine = m_cont_reg[R_HSCROLL_FINE] & 7;
	bool const sp2 = m_cont_reg[R_V9958_MODE] & R25_SP2;
	offs_t address = ((offs_t(m_cont_reg[R_NAME_TABLE] >> 6) & 1) << 16) | ((r & ((offs_t(m_cont_reg[R_NAME_TABLE]) << 3) | 7)) << 7);
	address += bitmap_page();

	row = fill_pixels(row, m_offset_x * 2, backdrop);
	u32 *const active = row;
	row = fill_pixels(row, fine * 2, backdrop);
	int c = (m_cont_reg[R_HSCROLL_COLUMN] & 0x1f) * 4;
	int remaining = 256 - fine;
	while (remaining > 0)
	{
		u8 const data = vram_read(address + c);
		u32 const left = m_pens[data >> 4];
		*row++ = left;
		*row++ = left;
		if (--remaining > 0)
		{
			u32 const right = m_pens[data & 0x0f];
			*row++ = right;
			*row++ = right;
			remaining--;
		}
		if (c == 127 && sp2)
			address ^= PAGE_GRAPHIC4;
		c = (c + 1) & 0x7f;
	}
	if (m_cont_reg[R_V9958_MODE] & R25_MSK)
		fill_pixels(active + fine * 2, (8 - fine) * 2, backdrop);
	fill_pixels(row, 32 - m_offset_x * 2, backdrop);
}

// 512 pixels of 2 bits, one output pixel each; even and odd pixels have
// their own colour for 0 when colour 0 is transparent
void v99x8_device::render_graphic5(u32 *row, int line)
{
	int const r = (line + m_cont_reg[R_VERTICAL_SCROLL]) & 0xff;
	offs_t address = ((offs_t(m_cont_reg[R_NAME_TABLE] >> 6) & 1) << 16) | ((r & ((offs_t(m_cont_reg[R_NAME_TABLE]) << 3) | 7)) << 7);
	bool const odd_page = (m_cont_reg[R_NAME_TABLE] & R2_ODD_PAGE) && (!(m_cont_reg[R_MODE3] & R9_EO) || (m_stat_reg[S_RETRACE_COMMAND] & S2_EO)) && m_blink == 0;
	if (odd_page)
		address += PAGE_GRAPHIC4;

	u32 const border_even = m_pens[(m_cont_reg[R_COLOURS] >> 2) & 3];
	u32 const border_odd = m_pens[m_cont_reg[R_COLOURS] & 3];
	u32 even[4] = { m_pens[0], m_pens[1], m_pens[2], m_pens[3] };
	u32 odd[4] = { m_pens[0], m_pens[1], m_pens[2], m_pens[3] };
	if (!(m_cont_reg[R_MODE2] & R8_TP))
	{
		even[0] = border_even;
		odd[0] = border_odd;
	}

	for (int i = 0; i < m_offset_x; i++)
	{
		*row++ = border_even;
		*row++ = border_odd;
	}
	for (int c = 0; c < 128; c++)
	{
		u8 const data = vram_read(address + c);
		*row++ = even[data >> 6];
		*row++ = odd[(data >> 4) & 3];
		*row++ = even[(data >> 2) & 3];
		*row++ = odd[data & 3];
	}
	for (int i = m_offset_x; i < 16; i++)
	{
		*row++ = border_even;
		*row++ = border_odd;
	}
}

void v99x8_device::render_graphic6(u32 *row, int line)
{
	u32 const backdrop = m_pens[m_cont_reg[R_COLOURS] & 0x0f];
	offs_t address = ((((offs_t(m_cont_reg[R_NAME_TABLE]) & 0x1f) << 11) | 0x700) & (offs_t(m_cont_reg[R_VERTICAL_SCROLL] + line) << 8)) + bitmap_page();

	row = fill_pixels(row, m_offset_x * 2, backdrop);
	if (!(m_cont_reg[R_NAME_TABLE] & R2_CELLS))
	{
		for (int c = 0; c < 256; c++)
		{
			u8 const data = vram_read_linear(address + c);
			*row++ = m_pens[data >> 4];
			*row++ = m_pens[data & 0x0f];
		}
	}
	else
	{
		for (int c = 0; c < 32; c++, address += 8)
		{
			u8 const data = vram_read_linear(address + 1);
			u32 const left = m_pens[data >> 4], right = m_pens[data & 0x0f];
			for (int i = 0; i < 8; i++)
			{
				*row++ = left;
				*row++ = right;
			}
		}
	}
	fill_pixels(row, 32 - m_offset_x * 2, backdrop);
}

void v99x8_device::render_graphic7(u32 *row, int line)
{
	u32 const border = m_pens[PEN_FIXED + m_cont_reg[R_COLOURS]];
	offs_t address = ((((offs_t(m_cont_reg[R_NAME_TABLE]) & 0x1f) << 11) | 0x700) & (offs_t(m_cont_reg[R_VERTICAL_SCROLL] + line) << 8)) + bitmap_page();

	row = fill_pixels(row, m_offset_x * 2, border);
	if (m_yjk && (m_v9958_sp_mode & R25_YJK))
	{
		// YJK: four pixels share their chroma, spread over the low bits
		bool const yae = m_v9958_sp_mode & R25_YAE;
		for (int g = 0; g < 64; g++, address += 4)
		{
			u8 const b[4] = { vram_read_linear(address), vram_read_linear(address + 1), vram_read_linear(address + 2), vram_read_linear(address + 3) };
			u32 const k = ((b[1] & 7) << 3) | (b[0] & 7);
			u32 const j = ((b[3] & 7) << 3) | (b[2] & 7);
			for (u8 data : b)
			{
				u32 colour;
				if (yae && (data & 0x08))
					colour = m_pens[data >> 4];
				else
					colour = m_yjk[(k << 11) | (j << 5) | (yae ? ((data >> 3) & 0x1e) : (data >> 3))];
				*row++ = colour;
				*row++ = colour;
			}
		}
	}
	else if (!(m_cont_reg[R_NAME_TABLE] & R2_CELLS))
	{
		for (int c = 0; c < 256; c++)
		{
			u32 const colour = m_pens[PEN_FIXED + vram_read_linear(address + c)];
			*row++ = colour;
			*row++ = colour;
		}
	}
	else
	{
		for (int c = 0; c < 32; c++, address += 2)
			row = fill_pixels(row, 16, m_pens[PEN_FIXED + vram_read_linear(address + 1)]);
	}
	fill_pixels(row, 32 - m_offset_x * 2, border);
}

void v99x8_device::render_unknown(u32 *row, int line)
{
	u32 const backdrop = m_pens[m_cont_reg[R_COLOURS] & 0x0f];
	row = fill_pixels(row, m_offset_x * 2, backdrop);
	row = fill_pixels(row, 512, m_pens[m_cont_reg[R_COLOURS] >> 4]);
	fill_pixels(row, 32 - m_offset_x * 2, backdrop);
}


//**************************************************************************
//  SPRITES
//**************************************************************************

// the first display line of a sprite: Y values past the wrap value bring
// the sprite in from above the screen
inline int v99x8_device::sprite_first_line(u8 y, int wrap) const
{
	int const d = (y - m_cont_reg[R_VERTICAL_SCROLL]) & 0xff;
	return (d <= wrap) ? d + 1 : d - 255;
}

// "MULTICOLOR", "GRAPHIC 1" and "GRAPHIC 2": four sprites a line, one
// colour each, collisions between any two opaque or transparent pixels
void v99x8_device::gather_sprites_mode1(int line, u8 *buffer)
{
	// sprites off: nothing drawn, nothing collides (the buffer is not read)
	if (m_cont_reg[R_MODE2] & R8_SPD)
		return;
	std::fill_n(buffer, 256, 0);

	offs_t const attributes = (offs_t(m_cont_reg[R_SPRITE_ATTRIBUTES_HIGH]) << 15) | (offs_t(m_cont_reg[R_SPRITE_ATTRIBUTES]) << 7);
	offs_t const patterns = offs_t(m_cont_reg[R_SPRITE_PATTERNS]) << 11;
	bool const wide = m_cont_reg[R_MODE1] & R1_SI;
	int const mag = (m_cont_reg[R_MODE1] & R1_MAG) ? 1 : 0;
	int const height = (wide ? 16 : 8) << mag;
	int const bits = wide ? 16 : 8;
	bool const transparent0 = !(m_cont_reg[R_MODE2] & R8_TP);

	int count = 0;
	int sprite;
	for (sprite = 0; sprite < SPRITES; sprite++)
	{
		offs_t const attr = attributes + sprite * 4;
		u8 const y = vram_read_linear(attr);
		if (y == SPRITE_END_MODE1)
			break;
		int const first = sprite_first_line(y, SPRITE_END_MODE1);
		if (line < first || line >= first + height)
			continue;

		if (count == SPRITES_PER_LINE_MODE1)
		{
			if (!(m_stat_reg[S_FRAME_SPRITES] & S0_5S))
				m_stat_reg[S_FRAME_SPRITES] = (m_stat_reg[S_FRAME_SPRITES] & (S0_F | S0_5S | S0_C)) | S0_5S | sprite;
			return;
		}

		u8 const colour_byte = vram_read_linear(attr + 3);
		int x = vram_read_linear(attr + 1);
		if (colour_byte & SPRITE_EC)
			x -= 32;
		u8 const colour = colour_byte & SPRITE_COLOUR;
		u8 name = vram_read_linear(attr + 2);
		if (wide)
			name &= 0xfc;
		int const l = (line - first) >> mag;
		offs_t const pattern_address = patterns + (offs_t(name) << 3) + l;
		u16 pattern = vram_read_linear(pattern_address) << 8;
		if (wide)
			pattern |= vram_read_linear(pattern_address + 16);

		u8 const value = (colour == 0 && transparent0) ? BUFFER_MARK : (colour | BUFFER_DRAW | BUFFER_MARK);
		for (int b = 0; b < bits; b++)
		{
			if (!(pattern & (0x8000 >> b)))
				continue;
			for (int m = 0; m <= mag; m++)
			{
				int const p = x + (b << mag) + m;
				if (p < 0 || p > 255)
					continue;
				if ((buffer[p] & BUFFER_MARK) && count < SPRITES_PER_LINE_MODE1)
					m_stat_reg[S_FRAME_SPRITES] |= S0_C;
				if (!(buffer[p] & BUFFER_DRAW))
					buffer[p] = value;
			}
		}
		count++;
	}

	if (!(m_stat_reg[S_FRAME_SPRITES] & S0_5S))
		m_stat_reg[S_FRAME_SPRITES] = (m_stat_reg[S_FRAME_SPRITES] & (S0_F | S0_C)) | std::min(sprite, SPRITES - 1);
}

// "GRAPHIC 3" to "GRAPHIC 7": eight sprites a line with a colour per
// sprite line, OR-combined sprites (CC) and collision-free sprites (IC)
void v99x8_device::gather_sprites_mode2(int line, u8 *buffer)
{
	if (m_cont_reg[R_MODE2] & R8_SPD)
		return;
	std::fill_n(buffer, 256, 0);

	offs_t const attributes = (offs_t(m_cont_reg[R_SPRITE_ATTRIBUTES_HIGH]) << 15) | ((offs_t(m_cont_reg[R_SPRITE_ATTRIBUTES]) & 0xfc) << 7);
	offs_t const colours = (offs_t(m_cont_reg[R_SPRITE_ATTRIBUTES_HIGH]) << 15) | ((offs_t(m_cont_reg[R_SPRITE_ATTRIBUTES]) & 0xf8) << 7);
	int const colour_mask = ((m_cont_reg[R_SPRITE_ATTRIBUTES] & 3) << 3) | 7;
	offs_t const patterns = offs_t(m_cont_reg[R_SPRITE_PATTERNS]) << 11;
	bool const wide = m_cont_reg[R_MODE1] & R1_SI;
	int const mag = (m_cont_reg[R_MODE1] & R1_MAG) ? 1 : 0;
	int const height = (wide ? 16 : 8) << mag;
	int const bits = wide ? 16 : 8;
	bool const opaque0 = m_cont_reg[R_MODE2] & R8_TP;

	int count = 0;
	bool seen_cc0 = false;
	int sprite;
	for (sprite = 0; sprite < SPRITES; sprite++)
	{
		offs_t const attr = attributes + sprite * 4;
		u8 const y = vram_read_linear(attr);
		if (y == SPRITE_END_MODE2)
			break;
		int const first = sprite_first_line(y, SPRITE_END_MODE2);
		if (line < first || line >= first + height)
			continue;

		if (count == SPRITES_PER_LINE_MODE2)
		{
			if (!(m_stat_reg[S_FRAME_SPRITES] & S0_5S))
				m_stat_reg[S_FRAME_SPRITES] = (m_stat_reg[S_FRAME_SPRITES] & (S0_F | S0_5S | S0_C)) | S0_5S | sprite;
			return;
		}

		int const l = (line - first) >> mag;
		u8 const colour_byte = vram_read_linear(colours + ((sprite & colour_mask) << 4) + l);
		bool const cc = colour_byte & SPRITE_CC;
		bool const ic = colour_byte & SPRITE_IC;
		u8 const colour = colour_byte & SPRITE_COLOUR;

		// a combined sprite needs an ordinary one before it on the line
		if (!cc)
			seen_cc0 = true;
		else if (!seen_cc0)
		{
			count++;
			continue;
		}

		int x = vram_read_linear(attr + 1);
		if (colour_byte & SPRITE_EC)
			x -= 32;
		u8 name = vram_read_linear(attr + 2);
		if (wide)
			name &= 0xfc;
		offs_t const pattern_address = patterns + (offs_t(name) << 3) + l;
		u16 pattern = vram_read_linear(pattern_address) << 8;
		if (wide)
			pattern |= vram_read_linear(pattern_address + 16);

		bool const drawn = colour != 0 || opaque0;
		for (int b = 0; b < bits; b++)
		{
			bool const set = pattern & (0x8000 >> b);
			for (int m = 0; m <= mag; m++)
			{
				int const p = x + (b << mag) + m;
				if (p < 0 || p > 255)
					continue;
				u8 &entry = buffer[p];
				if (!set || (entry & BUFFER_LOCKED))
				{
					// a pixel an ordinary sprite left alone is locked for later ones
					if (!cc && (entry & BUFFER_CC0))
						entry |= BUFFER_LOCKED;
				}
				else if (drawn)
				{
					if (cc)
						entry |= colour | BUFFER_DRAW;
					else if (entry & BUFFER_CC0)
						entry |= BUFFER_DRAW | BUFFER_LOCKED;
					else
						entry |= colour | BUFFER_DRAW | BUFFER_CC0;
				}
				if (set && !cc && !ic)
				{
					if (!(entry & BUFFER_MARK))
						entry |= BUFFER_MARK;
					else if (count < SPRITES_PER_LINE_MODE2)
						m_stat_reg[S_FRAME_SPRITES] |= S0_C;
				}
			}
		}
		count++;
	}

	if (!(m_stat_reg[S_FRAME_SPRITES] & S0_5S))
		m_stat_reg[S_FRAME_SPRITES] = (m_stat_reg[S_FRAME_SPRITES] & (S0_F | S0_C)) | std::min(sprite, SPRITES - 1);
}

void v99x8_device::draw_sprites_standard(u32 *row, u8 const *buffer)
{
	row += m_offset_x * 2;
	for (int i = 0; i < 256; i++, row += 2)
		if (buffer[i] & BUFFER_DRAW)
			row[0] = row[1] = m_pens[buffer[i] & BUFFER_COLOUR];
}

void v99x8_device::draw_sprites_graphic5(u32 *row, u8 const *buffer)
{
	row += m_offset_x * 2;
	for (int i = 0; i < 256; i++, row += 2)
		if (buffer[i] & BUFFER_DRAW)
		{
			row[0] = m_pens[(buffer[i] >> 2) & 3];
			row[1] = m_pens[buffer[i] & 3];
		}
}

void v99x8_device::draw_sprites_graphic7(u32 *row, u8 const *buffer)
{
	row += m_offset_x * 2;
	for (int i = 0; i < 256; i++, row += 2)
		if (buffer[i] & BUFFER_DRAW)
		{
			u16 const grb = s_graphic7_sprite_colours[buffer[i] & BUFFER_COLOUR];
			row[0] = row[1] = rgb_t(level3((grb >> 6) & 7), level3((grb >> 3) & 7), level3(grb & 7));
		}
}


//**************************************************************************
//  FRAME BITMAP
//**************************************************************************

// The picture of video line s (display line `line`) into its bitmap rows.
// Rows whose inputs have not changed since they were drawn keep their
// pixels; the sprite unit's status flags are found on every line all the
// same, as the chip finds them whether or not anything is shown.  Returns
// whether the next lines, in the same state, draw nothing: nothing sees the
// pixels and the sprite unit does not look.
bool v99x8_device::draw_line(int s, int line)
{
	// nothing sees the pixels, nor can anything ask for them before a
	// frame the chip draws whole: only what the sprite unit finds.  The
	// first frame watched again draws every row anew.
	if (m_pixels_unwatched)
	{
		if (!sprite_unit_looks())
			return true;
		gather_sprite_status(line);
		return false;
	}

	bool const have_bitmap = line_has_rows(s);
	int const first_row = first_row_of(s);

	// the line's inputs the serial number does not follow: which line it
	// is, the retrace, the blink phase and (when pages alternate by field)
	// the field; a bitmap the screen has given anew holds nothing drawn yet
	row_source source;
	bool draw = false;
	bool const new_bitmap = have_bitmap && m_drawn_bitmap != &m_bitmap.pix(0);
	if (have_bitmap)
	{
		source = line_source(line, m_stat_reg[S_RETRACE_COMMAND] & S2_VR);
		draw = new_bitmap || rows_differ(first_row, source);
	}
	if (m_rows_skipped)
	{
		m_rows_skipped = false;
		picture_changed();
		draw = have_bitmap;
		source.serial = m_picture_serial;
	}
	if (new_bitmap)
	{
		m_drawn_bitmap = &m_bitmap.pix(0);
		picture_changed();
		source.serial = m_picture_serial;
	}

	if (!draw)
	{
		gather_sprite_status(line);
		return false;
	}
	draw_rows(first_row, line, source);
	return false;
}

bool v99x8_device::line_has_rows(int s) const
{
	return m_bitmap.valid() && m_bitmap.width() >= HVISIBLE && s * 2 + 1 < m_bitmap.height();
}

int v99x8_device::first_row_of(int s) const
{
	bool const interlaced = m_cont_reg[R_MODE3] & R9_IL;
	return s * 2 + ((interlaced && (m_stat_reg[S_RETRACE_COMMAND] & S2_EO)) ? 1 : 0);
}

v99x8_device::row_source v99x8_device::line_source(int line, bool retrace) const
{
	row_source source;
	source.serial = m_picture_serial;
	source.state = u32(line & 0xffff)
			| (retrace ? ROW_RETRACE : 0)
			| (m_blink ? ROW_BLINK : 0)
			| (((m_cont_reg[R_MODE3] & R9_EO) && (m_stat_reg[S_RETRACE_COMMAND] & S2_EO)) ? ROW_ODD_FIELD : 0);
	return source;
}

bool v99x8_device::rows_differ(int first_row, row_source const &source) const
{
	auto const differs = [&source] (row_source const &kept) { return kept.serial != source.serial || kept.state != source.state; };
	bool const interlaced = m_cont_reg[R_MODE3] & R9_IL;
	return differs(m_row_sources[first_row]) || (!interlaced && differs(m_row_sources[first_row + 1]));
}

// The line's picture into its bitmap rows (two, or one per field when
// interlaced), with the record of what they were drawn from.
void v99x8_device::draw_rows(int first_row, int line, row_source const &source)
{
	// colour 0 shows the backdrop unless TP makes it opaque
	bool const backdrop0 = !(m_cont_reg[R_MODE2] & R8_TP) && m_mode != MODE_GRAPHIC5;
	u32 const saved0 = m_pens[0], saved16 = m_pens[PEN_FIXED];
	if (backdrop0)
	{
		m_pens[0] = m_pens[m_cont_reg[R_COLOURS] & 0x0f] & 0x00ffffff;
		m_pens[PEN_FIXED] = m_pens[PEN_FIXED + m_cont_reg[R_COLOURS]] & 0x00ffffff;
	}
	u32 *const row = &m_bitmap.pix(first_row);
	render_line(row, line);
	if (backdrop0)
	{
		m_pens[0] = saved0;
		m_pens[PEN_FIXED] = saved16;
	}

	m_row_sources[first_row] = source;
	m_row_versions[first_row] = m_held_versions[first_row] = ++m_row_version;
	if (!(m_cont_reg[R_MODE3] & R9_IL))
	{
		std::memcpy(&m_bitmap.pix(first_row + 1), row, HVISIBLE * sizeof(u32));
		m_row_sources[first_row + 1] = source;
		m_row_versions[first_row + 1] = m_held_versions[first_row + 1] = m_row_version;
	}
}

// The sprite unit's work on a line that is not drawn: its status flags.
void v99x8_device::gather_sprite_status(int line)
{
	if (sprite_unit_looks())
		(this->*s_modes[m_mode].gather)(line, m_sprite_buffer.data());
}

// The row's latest pixels: in the chip's bitmap, or after a swap in the
// frame bitmap that got them.
u32 const *v99x8_device::latest_row(int y) const
{
	if (m_held_versions[y] != m_row_versions[y])
		for (copied_rows const &kept : m_copied)
			if (kept.holds_whole_rows() && kept.versions[y] == m_row_versions[y])
				return &kept.target->pix(y);
	return &m_bitmap.pix(y);
}

// The rows whose latest pixels lie in that frame bitmap back into the chip's
// own, before the record of what it holds is dropped.
void v99x8_device::take_rows_back_from(copied_rows &record)
{
	if (!record.holds_whole_rows())
		return;
	int const rows = std::min<int>(m_bitmap.height(), int(m_row_versions.size()));
	for (int y = 0; y < rows; y++)
		if (m_held_versions[y] != m_row_versions[y] && record.versions[y] == m_row_versions[y])
		{
			std::memcpy(&m_bitmap.pix(y), &record.target->pix(y), HVISIBLE * sizeof(u32));
			m_held_versions[y] = m_row_versions[y];
		}
}

// Every row's latest pixels back into the chip's own bitmap.
void v99x8_device::take_rows_back()
{
	for (copied_rows &kept : m_copied)
		take_rows_back_from(kept);
}

// The rows a state carries: each row's latest pixels, over the chip's
// columns; the rows past those the bitmap has are cleared, so that one
// moment always saves the same bytes.
void v99x8_device::store_state_rows()
{
	u32 *const stored = m_state_picture_rows.get();
	int const rows = (m_bitmap.valid() && m_bitmap.width() >= HVISIBLE) ? std::min(m_bitmap.height(), VTOTAL_PAL) : 0;
	for (int y = 0; y < rows; y++)
		std::memcpy(&stored[std::size_t(y) * HVISIBLE], latest_row(y), HVISIBLE * sizeof(u32));
	std::fill(stored + std::size_t(rows) * HVISIBLE, stored + std::size_t(VTOTAL_PAL) * HVISIBLE, 0U);
	m_state_picture_row_count = u32(rows);
	m_state_picture_rows_clear = false;
}

// The rows a loaded state carries, drawn anew into the chip's bitmap: the
// screen takes them as rows drawn now, and each line drawn after the load
// draws its rows again.
void v99x8_device::restore_state_rows()
{
	if (m_state_picture_row_count == 0 || !m_bitmap.valid() || m_bitmap.width() < HVISIBLE)
		return;
	int const rows = std::min(int(m_state_picture_row_count), m_bitmap.height());
	for (int y = 0; y < rows; y++)
	{
		std::memcpy(&m_bitmap.pix(y), &m_state_picture_rows[std::size_t(y) * HVISIBLE], HVISIBLE * sizeof(u32));
		m_row_sources[y] = row_source{ 0, 0 };
		m_row_versions[y] = m_held_versions[y] = ++m_row_version;
	}
}

// The picture a boot leaves, drawn anew into the chip's bitmap before the
// frames of a state that began on it are drawn again: the bitmap cleared,
// as the screen makes it.
void v99x8_device::restore_boot_picture()
{
	if (!m_bitmap.valid())
		return;
	int const rows = std::min(m_bitmap.height(), int(m_row_sources.size()));
	for (int y = 0; y < rows; y++)
	{
		std::fill_n(&m_bitmap.pix(y), m_bitmap.width(), 0U);
		m_row_sources[y] = row_source{ 0, 0 };
		m_row_versions[y] = m_held_versions[y] = ++m_row_version;
	}
}

// Swaps the chip's bitmap with the screen's frame bitmap for an update of
// rows miny to maxy over the chip's 544 columns, when that costs less than
// copying the rows the frame bitmap lacks.  After it the frame bitmap holds
// the latest version of every row of the update and, outside them, what it
// held before; the chip's bitmap holds what the frame bitmap held, which
// is the latest version only where the frame bitmap had it already.
bool v99x8_device::swap_with(screen_device &screen, copied_rows &record, int miny, int maxy)
{
	bitmap_rgb32 &frame = *record.target;
	int const rows = m_bitmap.height();
	if (m_frames_copied || !m_own_screen_update || record.min_x != 0 || record.max_x != HVISIBLE - 1
			|| frame.width() != m_bitmap.width() || frame.height() != rows || frame.rowpixels() != m_bitmap.rowpixels()
			|| frame.allocation_size() != m_bitmap.allocation_size() || frame.palette() != m_bitmap.palette()
			|| rows > int(m_row_versions.size()))
		return false;

	// the rows of the update a swap brings from the chip's bitmap against
	// the rows outside it that would have to be swapped back (each costing
	// a copy both ways); a row whose latest version the chip's bitmap does
	// not hold costs a copy either way
	int saved = 0, back = 0;
	for (int y = 0; y < rows; y++)
	{
		bool const inside = y >= miny && y <= maxy;
		if (inside && record.versions[y] != m_row_versions[y] && m_held_versions[y] == m_row_versions[y])
			saved++;
		else if (!inside && record.versions[y] != m_held_versions[y])
			back++;
	}
	if (saved <= 3 * back + 16)
		return false;

	// once for each record: whatever lies beyond the chip's columns is the
	// same in both bitmaps, and rows outside the update that are the same
	// hold the same version
	if (!record.swap_checked)
	{
		record.swap_checked = true;
		record.swappable = true;
		std::size_t const beyond = std::size_t(frame.width() - HVISIBLE) * sizeof(u32);
		for (int y = 0; y < rows && record.swappable; y++)
			if (beyond && std::memcmp(&frame.pix(y, HVISIBLE), &m_bitmap.pix(y, HVISIBLE), beyond) != 0)
				record.swappable = false;
		if (!record.swappable)
			return false;
		for (int y = 0; y < rows; y++)
			if ((y < miny || y > maxy) && record.versions[y] == UNKNOWN_VERSION
					&& std::memcmp(&frame.pix(y), &m_bitmap.pix(y), HVISIBLE * sizeof(u32)) == 0)
				record.versions[y] = m_held_versions[y];
	}
	if (!record.swappable)
		return false;
	// every row of the update must have its latest version somewhere
	copied_rows const *const other = (&record == &m_copied[0]) ? &m_copied[1] : &m_copied[0];
	bool const other_whole = other->holds_whole_rows() && other->target != &frame;
	for (int y = miny; y <= maxy; y++)
		if (m_held_versions[y] != m_row_versions[y] && record.versions[y] != m_row_versions[y]
				&& !(other_whole && other->versions[y] == m_row_versions[y]))
			return false;

	// the chip's first drawn row follows its bitmap to the new memory
	bool const followed = m_drawn_bitmap == &m_bitmap.pix(0);
	{
		bitmap_rgb32 held(std::move(m_bitmap));
		m_bitmap = std::move(frame);
		frame = std::move(held);
	}
	if (followed)
		m_drawn_bitmap = &m_bitmap.pix(0);

	for (int y = 0; y < rows; y++)
	{
		u64 const was_frame = record.versions[y], was_chip = m_held_versions[y];
		if (y < miny || y > maxy)
		{
			// the frame bitmap keeps its row, the chip its own
			if (was_frame != was_chip || was_frame == UNKNOWN_VERSION)
			{
				std::memcpy(m_swap_row.data(), &frame.pix(y), HVISIBLE * sizeof(u32));
				std::memcpy(&frame.pix(y), &m_bitmap.pix(y), HVISIBLE * sizeof(u32));
				std::memcpy(&m_bitmap.pix(y), m_swap_row.data(), HVISIBLE * sizeof(u32));
			}
			continue;
		}
		m_held_versions[y] = was_frame;
		record.versions[y] = m_row_versions[y];
		if (was_chip == m_row_versions[y])
			continue;
		// the latest version was in the frame bitmap (now the chip's
		// memory) or in the other frame bitmap
		u32 const *const source = (was_frame == m_row_versions[y]) ? &m_bitmap.pix(y) : &other->target->pix(y);
		std::memcpy(&frame.pix(y), source, HVISIBLE * sizeof(u32));
	}
	return true;
}

u32 v99x8_device::screen_update(screen_device &screen, bitmap_rgb32 &bitmap, pixel_rect const &cliprect)
{
	// the kept frames' drawing hands its frames over at their times: no
	// line is due then (and a line that runs may have them drawn)
	if (!m_drawing_kept && !m_lines.in_line())
		catch_up_for_access();
	if (!m_bitmap.valid())
		return 0;
	int const minx = std::max({ cliprect.min_x, 0 });
	int const maxx = std::min({ cliprect.max_x, m_bitmap.width() - 1, bitmap.width() - 1 });
	int const maxy = std::min({ cliprect.max_y, m_bitmap.height() - 1, bitmap.height() - 1 });
	int const miny = std::max(cliprect.min_y, 0);
	if (minx > maxx || miny > maxy)
		return 0;

	// the record of what the target holds: only the screen's own frame
	// bitmaps keep their pixels from one update to the next
	copied_rows *record = nullptr;
	if (u64 const serial = screen.frame_bitmap_serial(bitmap))
	{
		for (copied_rows &kept : m_copied)
			if (kept.target == &bitmap)
				record = &kept;
		if (!record)
		{
			record = &m_copied[m_copied_next];
			m_copied_next ^= 1;
			take_rows_back_from(*record);
			record->target = &bitmap;
			record->target_serial = 0;
		}
		// another size, or copies over other columns, leave nothing known
		if (record->target_serial != serial || record->min_x != minx || record->max_x != maxx)
		{
			if (record->target_serial == serial)
				take_rows_back_from(*record);
			record->target_serial = serial;
			record->min_x = minx;
			record->max_x = maxx;
			record->swap_checked = false;
			record->versions.fill(UNKNOWN_VERSION);
		}
	}

	if (!record || !swap_with(screen, *record, miny, maxy))
	{
		std::size_t const bytes = std::size_t(maxx - minx + 1) * sizeof(u32);
		for (int y = miny; y <= maxy; y++)
		{
			bool const versioned = std::size_t(y) < m_row_versions.size();
			if (record && versioned && record->versions[y] == m_row_versions[y])
				continue;
			u32 const *const source = versioned ? latest_row(y) : &m_bitmap.pix(y);
			std::memcpy(&bitmap.pix(y, minx), source + minx, bytes);
			if (record && versioned)
				record->versions[y] = m_row_versions[y];
		}
	}
	// The screen shows the other of its two frame bitmaps (the frame last
	// given): when that one holds every row of the area as this one now
	// does, the picture is unchanged and the screen keeps showing it.  Rows
	// are compared by the version each bitmap holds, so a frame the screen
	// skipped or did not show still counts as changed until it is given.
	if (!record)
		return 0;
	copied_rows const &shown = m_copied[0].target == &bitmap ? m_copied[1] : m_copied[0];
	if (shown.target == &bitmap || shown.target_serial != record->target_serial || shown.min_x != minx || shown.max_x != maxx)
		return 0;
	for (int y = miny; y <= maxy; y++)
		if (std::size_t(y) >= m_row_versions.size() || shown.versions[y] != record->versions[y])
			return 0;
	return UPDATE_RESULT_UNCHANGED;
}
