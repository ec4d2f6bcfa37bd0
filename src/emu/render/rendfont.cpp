// Render fonts.

#include "render/rendfont.h"

#include "render/fontdata.h"
#include "render/rendutil.h"

#include "emucore.h"
#include "media/fileio.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "corefile.h"
#include "corestr.h"
#include "hashing.h"
#include "ioprocs.h"
#include "ioprocsfill.h"
#include "osdprint.h"
#include "osdepend.h"
#include "osdfile.h"
#include "unicode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// what characters with no glyph and no default get
font_glyph &empty_glyph()
{
	// One instance is shared by all fonts, and glyph_for returns it before any expansion, so it
	// never gets a bitmap there. A change made through the returned reference would show up for
	// every missing character.
	static font_glyph s_empty;
	return s_empty;
}

// "@" names of the command glyphs, tried in this order
struct named_glyph
{
	char const *name;
	u32 number;
};

// The first name that matches the text wins, so a name that begins another one would have to stand
// after the longer one. Case matters: "AIR" is 121 and "air" is 127. Each number must stay below
// COMMAND_COUNT, or is_command no longer recognises the result.
constexpr named_glyph s_named_glyphs[] =
{
	{ "A-button", 1 }, { "B-button", 2 }, { "C-button", 3 }, { "D-button", 4 }, { "E-button", 5 },
	{ "F-button", 6 }, { "G-button", 7 }, { "H-button", 8 }, { "I-button", 9 }, { "J-button", 10 },
	{ "K-button", 11 }, { "L-button", 12 }, { "M-button", 13 }, { "N-button", 14 }, { "O-button", 15 },
	{ "P-button", 16 }, { "Q-button", 17 }, { "R-button", 18 }, { "S-button", 19 }, { "T-button", 20 },
	{ "U-button", 21 }, { "V-button", 22 }, { "W-button", 23 }, { "X-button", 24 }, { "Y-button", 25 },
	{ "Z-button", 26 },
	{ "decrease", 37 }, { "increase", 38 }, { "BALL", 45 }, { "start", 51 }, { "select", 52 },
	{ "punch", 53 }, { "kick", 54 }, { "guard", 55 },
	{ "L-punch", 57 }, { "M-punch", 58 }, { "S-punch", 59 }, { "L-kick", 60 }, { "M-kick", 61 }, { "S-kick", 62 },
	{ "3-kick", 63 }, { "3-punch", 64 }, { "2-kick", 65 }, { "2-punch", 66 },
	{ "custom1", 67 }, { "custom2", 68 }, { "custom3", 69 }, { "custom4", 70 },
	{ "custom5", 71 }, { "custom6", 72 }, { "custom7", 73 }, { "custom8", 74 },
	{ "up", 75 }, { "down", 76 }, { "left", 77 }, { "right", 78 }, { "lever", 79 }, { "nplayer", 80 },
	{ "1player", 81 }, { "2player", 82 }, { "3player", 83 }, { "4player", 84 },
	{ "5player", 85 }, { "6player", 86 }, { "7player", 87 }, { "8player", 88 },
	{ "-->", 90 }, { "==>", 91 },
	{ "hcb", 100 }, { "huf", 101 }, { "hcf", 102 }, { "hub", 103 }, { "qfd", 104 }, { "qdb", 105 },
	{ "qbu", 106 }, { "quf", 107 }, { "qbd", 108 }, { "qdf", 109 }, { "qfu", 110 }, { "qub", 111 },
	{ "fdf", 112 }, { "fub", 113 }, { "fuf", 114 }, { "fdb", 115 }, { "xff", 116 }, { "xbb", 117 },
	{ "dsf", 118 }, { "dsb", 119 },
	{ "AIR", 121 }, { "DIR", 122 }, { "MAX", 123 }, { "TAP", 124 },
	{ "jump", 125 }, { "hold", 126 }, { "air", 127 }, { "sit", 128 }, { "close", 129 }, { "away", 130 },
	{ "charge", 131 }, { "tap", 132 }, { "button", 133 }
};

// One character that follows a caret or an underscore, with the offset from COMMAND_BASE that the
// pair turns into.
struct char_glyph
{
	char ch;
	u32 number;
};

// Some glyphs can be reached by two spellings: "^A" and "@A-button" both give number 1. The
// highest number, 149 for '>', is the last one that is_command accepts.
constexpr char_glyph s_caret_glyphs[] =
{
	{ 'A', 1 }, { 'B', 2 }, { 'C', 3 }, { 'D', 4 }, { 'H', 8 }, { 'Z', 26 },
	{ 'a', 27 }, { 'b', 28 }, { 'c', 29 }, { 'd', 30 }, { 'e', 31 }, { 'f', 32 }, { 'g', 33 }, { 'h', 34 }, { 'i', 35 }, { 'j', 36 },
	{ '+', 39 }, { '.', 40 },
	{ '1', 41 }, { '2', 42 }, { '3', 43 }, { '4', 44 }, { '5', 45 }, { '6', 46 }, { '7', 47 }, { '8', 48 }, { '9', 49 },
	{ 'N', 50 }, { 'S', 51 }, { 'P', 53 }, { 'K', 54 }, { 'G', 55 }, { '!', 90 },
	{ 'k', 100 }, { 'l', 101 }, { 'm', 102 }, { 'n', 103 }, { 'o', 104 }, { 'p', 105 }, { 'q', 106 }, { 'r', 107 },
	{ 's', 108 }, { 't', 109 }, { 'u', 110 }, { 'v', 111 }, { 'w', 112 }, { 'x', 113 }, { 'y', 114 }, { 'z', 115 },
	{ 'L', 116 }, { 'M', 117 }, { 'Q', 118 }, { 'R', 119 }, { '^', 121 }, { '?', 122 }, { 'X', 124 }, { '|', 125 },
	{ 'O', 126 }, { '-', 127 }, { '=', 128 }, { '~', 131 }, { '`', 135 }, { '@', 136 }, { ')', 137 }, { '(', 138 },
	{ '*', 139 }, { '&', 140 }, { '%', 141 }, { '$', 142 }, { '#', 143 }, { ']', 144 }, { '[', 145 }, { '{', 146 },
	{ '}', 147 }, { '<', 148 }, { '>', 149 }
};

// A separate table because the same character means something else here: "^!" gives 90 and "_!"
// gives 91.
constexpr char_glyph s_underscore_glyphs[] =
{
	{ 's', 19 }, { 'S', 52 }, { 'E', 57 }, { 'F', 58 }, { 'G', 59 }, { 'H', 60 }, { 'I', 61 }, { 'J', 62 },
	{ 'T', 63 }, { 'U', 64 }, { 'V', 65 }, { 'W', 66 }, { '!', 91 }, { '1', 92 }, { '2', 93 }, { '3', 94 },
	{ '4', 95 }, { '6', 96 }, { '7', 97 }, { '8', 98 }, { '9', 99 }, { 'M', 123 }, { '-', 129 }, { '=', 130 },
	{ '*', 132 }, { '?', 133 }
};

// N is taken from the array, so one search serves both tables despite their different lengths. A
// character without an entry gives -1, hence the callers' test for a number of at least 0.
template <std::size_t N>
int find_char_glyph(char_glyph const (&table)[N], char32_t ch)
{
	for (char_glyph const &entry : table)
		if (char32_t(u8(entry.ch)) == ch)
			return int(entry.number);
	return -1;
}

} // anonymous namespace


render_font::render_font(render_manager &manager, char const *filename)
	: m_manager(manager)
{
	// A null name skips both outside sources and goes straight to the built-in font.
	if (filename)
	{
		// a host font comes first
		osd_interface *const osd = manager.machine().osd_layer();
		if (osd)
			m_osd_font = osd->make_font();
		if (m_osd_font)
		{
			int height = 0;
			char const *const fontpath = manager.machine().options().font_path();
			// The height must be positive because m_scale is its reciprocal. With a host font no
			// glyph is fetched here; glyph_for creates and expands each one on demand.
			if (m_osd_font->open_face(fontpath ? fontpath : "", filename, height) && height > 0)
			{
				m_table.height = height;
				m_scale = 1.0f / float(height);
				m_table.format = font_glyph_table::source::HOST;
				render_font_command_glyph();
				return;
			}
		}
		m_osd_font.reset();

		// then a BDF file
		std::string_view const name = !compare_text_nocase(filename, "default") ? std::string_view("ui.bdf") : std::string_view(filename);
		if (load_font_file(name))
		{
			render_font_command_glyph();
			return;
		}

		// nothing of a failed parse may point into data that is going away
		reset_table();
	}

	load_builtin();
	render_font_command_glyph();
}

render_font::~render_font()
{
	// Both tables hold textures, since expand_glyph also makes one for the command glyph that a
	// scaled copy is taken from. The manager handed them out and must still exist here. This body
	// runs before the tables free their bitmaps, so the textures go first.
	for (font_glyph_table *const table : { &m_table, &m_command })
		for (u32 p = 0; p < font_glyph_table::PAGES; p++)
			if (font_glyph *const page = table->page(p))
				for (int i = 0; i < 256; i++)
					if (page[i].texture)
					{
						m_manager.release_texture(page[i].texture);
						page[i].texture = nullptr;
					}
}

// Returns the table and m_scale to a blank state so that load_builtin starts without leftovers. It
// releases no textures; the constructor calls it before any glyph has been expanded, so there are
// none yet.
void render_font::reset_table()
{
	m_table.clear_pages();
	m_table.raw.clear();
	m_table.raw_size = 0;
	m_table.format = font_glyph_table::source::NONE;
	m_table.height = 0;
	m_table.y_offset = 0;
	m_table.default_char = -1;
	m_scale = 1.0f;
}

void render_font::load_builtin()
{
	auto reader = util::make_memory_reader(font_builtin_ui, font_builtin_ui_size);
	if (reader && m_table.load_cached(*reader, 0, 0))
		m_scale = 1.0f / float(m_table.height);
}

// Fills m_command, which is kept apart from m_table so that the constructor can load it whatever
// source the font came from. glyph_for checks its height before scaling from it.
void render_font::render_font_command_glyph()
{
	auto reader = util::make_memory_reader(font_builtin_command, font_builtin_command_size);
	if (reader)
		m_command.load_cached(*reader, 0, 0);
}

bool render_font::load_font_file(std::string_view filename)
{
	char const *const fontpath = m_manager.machine().options().font_path();
	emu_file file(fontpath ? fontpath : "", OPEN_FLAG_FOR_READ);
	// open, length and read hand back an error condition, so a true result means failure here and
	// below.
	if (file.open(filename))
		return false;
	util::core_file &bdf = file;

	u64 size;
	// The limit leaves room for one extra byte, so size + 1 cannot wrap around in the allocation.
	if (bdf.length(size) || size >= u64(SIZE_MAX) - 1)
		return false;
	try
	{
		// The extra byte leaves a zero after the last byte of the text.
		m_table.raw.assign(std::size_t(size) + 1, 0);
	}
	catch (std::bad_alloc const &)
	{
		m_table.raw.clear();
		return false;
	}
	m_table.raw_size = size;

	// the first KiB tells whether the cache still belongs to this file
	std::size_t const first = std::size_t(std::min<u64>(size, 1024));
	// A read can succeed and still come up short, so the count is compared as well as the error.
	std::size_t actual = 0;
	if (bdf.read(m_table.raw.data(), first, actual) || actual != first)
	{
		m_table.raw.clear();
		return false;
	}
	u32 const crc = crc32_update(0, m_table.raw.data(), u32(first));

	// "ui.bdf" becomes "ui.bdc", and a name without the extension, such as "ui", also becomes
	// "ui.bdc". The length test keeps a bare ".bdf" from being cut down to nothing.
	std::string cachename(filename);
	if (cachename.length() > 4 && text_ends_with_nocase(cachename, ".bdf"))
		cachename.erase(cachename.length() - 4);
	cachename += ".bdc";

	{
		emu_file cache(fontpath ? fontpath : "", OPEN_FLAG_FOR_READ);
		if (!cache.open(cachename))
		{
			// The position in the BDF file is already past this block and the read loop below goes
			// on from there, so the block has to be kept in memory to be put back.
			std::vector<u8> const keep(m_table.raw.begin(), m_table.raw.begin() + first);
			if (m_table.load_cached(static_cast<util::core_file &>(cache), size, crc))
			{
				m_scale = 1.0f / float(m_table.height);
				return true;
			}
			// a refused cache must not leave glyphs behind
			m_table.clear_pages();
			if (m_table.raw.size() != std::size_t(size) + 1)
			{
				m_table.raw.assign(std::size_t(size) + 1, 0);
				std::copy(keep.begin(), keep.end(), m_table.raw.begin());
			}
		}
	}

	// the rest of the text
	u64 done = first;
	while (done < size)
	{
		std::size_t const chunk = std::size_t(std::min<u64>(size - done, 0xffffffffu));
		if (bdf.read(m_table.raw.data() + done, chunk, actual) || actual != chunk)
		{
			m_table.raw.clear();
			return false;
		}
		done += chunk;
	}
	m_table.raw[std::size_t(size)] = 0;

	if (!m_table.load_bdf())
	{
		m_table.raw.clear();
		return false;
	}
	m_scale = 1.0f / float(m_table.height);

	// a cache that cannot be written costs the next start time, not this font
	osd_print_info("Generating cached BDF font...\n");
	emu_file cache(fontpath ? fontpath : "", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE);
	if (!cache.open(cachename))
	{
		// A cache that was only partly written is deleted on closing, so the next start does not
		// find it.
		if (!m_table.write_bdc(static_cast<util::core_file &>(cache), size, crc))
			cache.delete_when_closed(true);
	}
	return true;
}

font_glyph &render_font::glyph_for(char32_t ch)
{
	// This runs at most twice: a missing character is replaced by the default one, and if that is
	// missing too, the comparison with default_char ends the search with the empty glyph.
	while (true)
	{
		font_glyph *gl = nullptr;
		if (ch < 0x110000)
		{
			gl = m_table.find(ch);
			// A host font gets an entry for whatever character is asked for, as its glyphs are
			// only fetched on expansion. Command characters get one in any font, because the
			// scaled copy is stored in m_table.
			if (!gl && (m_table.format == font_glyph_table::source::HOST || is_command(ch)))
				gl = m_table.get_or_create(ch);
		}
		if (!gl)
		{
			if (m_table.default_char < 0 || char32_t(m_table.default_char) == ch)
				return empty_glyph();
			ch = char32_t(m_table.default_char);
			continue;
		}

		// A valid bitmap marks a finished glyph. One that ends up without a bitmap goes through
		// the steps below again on the next call.
		if (gl->bitmap.valid())
			return *gl;

		if (m_command.height == 0 || !is_command(ch))
		{
			expand_glyph(*gl, ch, m_table);
			return *gl;
		}

		// a command glyph scaled to this font's height
		font_glyph *const cmd = m_command.find(ch);
		if (!cmd)
			return *gl;
		// The original is expanded once at its own size in m_command and then serves as the source
		// for scaling.
		if (!cmd->bitmap.valid())
			expand_glyph(*cmd, ch, m_command);

		float scale = float(m_table.height) / float(m_command.height);
		if (m_table.format == font_glyph_table::source::HOST)
			scale *= 0.9f;
		// With a font height of 20 and a command height of 16 the scale is 1.25, so a width of 10
		// becomes 12.5 and is stored as 13. For a host font the scale drops to 1.125 and the same
		// width gives 11.
		auto scaled = [scale] (s32 value) { return s32(float(value) * scale + 0.5f); };
		gl->color = cmd->color;
		gl->advance = scaled(cmd->advance);
		gl->x_offset = scaled(cmd->x_offset);
		gl->y_offset = scaled(cmd->y_offset);
		gl->bitmap_width = scaled(cmd->bitmap_width);
		gl->bitmap_height = scaled(cmd->bitmap_height);
		if (cmd->bitmap.valid() && gl->bitmap_width > 0 && gl->bitmap_height > 0)
		{
			gl->bitmap.allocate(gl->bitmap_width, gl->bitmap_height);
			render_texture::scale_high_quality(gl->bitmap, cmd->bitmap, cmd->bitmap.cliprect(), nullptr);
			make_texture(*gl);
		}
		return *gl;
	}
}

void render_font::make_texture(glyph &gl)
{
	// An existing texture is reused and only gets the new bitmap, so a glyph never holds more than
	// one to release.
	if (!gl.texture)
		gl.texture = m_manager.texture_alloc(&render_texture::scale_high_quality);
	gl.texture->assign_bitmap(gl.bitmap, gl.bitmap.cliprect(), TEXFORMAT_ARGB32);
}

void render_font::expand_glyph(glyph &gl, char32_t ch, font_glyph_table const &table)
{
	// A colour of 0 stands for none and gives opaque white.
	u32 const lit = gl.color ? gl.color : 0xffffffff;
	// Unlit pixels are white with zero alpha rather than black, so that averaging neighbouring
	// pixels while scaling fades the edges of a white glyph without darkening them.
	u32 const unlit = 0x00ffffff;

	// This test comes first, so command characters are always decoded with m_command, whichever
	// table was passed in.
	if (is_command(ch))
	{
		// packed bits with the command set's line metrics
		if (gl.bitmap_width <= 0 || gl.bitmap_height <= 0 || !gl.raw_data || m_command.height <= 0)
			return;
		std::vector<u8> box;
		if (!m_command.decode_box(gl, box))
			return;
		gl.bitmap.allocate(gl.bitmap_width, m_command.height);
		for (s32 i = 0; i < gl.bitmap_height; i++)
		{
			s32 const row = m_command.height + m_command.y_offset + i - gl.bitmap_height - gl.y_offset;
			if (row < 0 || row >= m_command.height)
				continue;
			u32 *const dest = &gl.bitmap.pix(row);
			for (s32 x = 0; x < gl.bitmap_width; x++)
				dest[x] = box[std::size_t(i) * gl.bitmap_width + x] ? lit : unlit;
		}
	}
	else if (table.format == font_glyph_table::source::HOST)
	{
		// A negative width is the mark left below for a glyph the host has already failed to draw,
		// and it saves asking again on each call.
		if (gl.bitmap_width < 0)
			return;
		s32 advance = 0, xoffs = 0, yoffs = 0;
		if (!m_osd_font || !m_osd_font->render_glyph(ch, gl.bitmap, advance, xoffs, yoffs))
		{
			// a glyph without ink (a space) still moves the pen by the
			// advance the host font gives it
			gl.bitmap.reset();
			gl.bitmap_width = -1;
			if (advance > 0)
				gl.advance = advance;
			return;
		}
		gl.advance = advance;
		gl.x_offset = xoffs;
		gl.y_offset = yoffs;
		gl.bitmap_width = gl.bitmap.width();
		gl.bitmap_height = gl.bitmap.height();
	}
	else
	{
		if (gl.bitmap_width <= 0 || gl.bitmap_height <= 0 || !gl.raw_data || table.height <= 0)
			return;
		std::vector<u8> box;
		if (!table.decode_box(gl, box))
			return;
		gl.bitmap.allocate(gl.bitmap_width, table.height);
		for (s32 i = 0; i < gl.bitmap_height; i++)
		{
			// Places the glyph's box within the full line, so the bitmaps of a font share one
			// height and need no vertical offset when drawn. With a height of 16, a table offset
			// of -4 and a box 10 rows high at offset 0, the box fills rows 2 to 11. A glyph offset
			// of -3 moves it down to rows 5 to 14. Rows outside the line are cut off.
			s32 const row = table.height + i + table.y_offset - gl.bitmap_height - gl.y_offset;
			if (row < 0 || row >= table.height)
				continue;
			u32 *const dest = &gl.bitmap.pix(row);
			for (s32 x = 0; x < gl.bitmap_width; x++)
				dest[x] = box[std::size_t(i) * gl.bitmap_width + x] ? lit : unlit;
		}
	}

	if (gl.bitmap.valid())
		make_texture(gl);
}

float render_font::glyph_width(float height, float aspect, char32_t ch)
{
	// Measuring expands the glyph as well, because a host font's advance is only known once the
	// glyph has been rendered.
	glyph const &gl = glyph_for(ch);
	return float(gl.advance) * m_scale * height * aspect;
}

float render_font::text_width(float height, float aspect, std::string_view utf8)
{
	// Advances are added up as whole font pixels and scaled once at the end, so rounding errors do
	// not build up over a long text.
	s64 total = 0;
	while (!utf8.empty())
	{
		char32_t ch;
		int count = utf8_decode_char(&ch, utf8);
		if (count <= 0)
		{
			// A byte that does not decode is measured as U+FFFD and skipped alone. Without a count
			// of at least 1 the loop would never end. "A", a stray 0xff and "B" thus count as
			// three characters.
			ch = 0xfffd;
			count = 1;
		}
		utf8.remove_prefix(std::size_t(count));
		total += glyph_for(ch).advance;
	}
	return float(total) * m_scale * height * aspect;
}

render_texture *render_font::glyph_texture_and_bounds(float height, float aspect, char32_t ch, render_bounds &bounds)
{
	glyph const &gl = glyph_for(ch);
	float const scale = height * m_scale;
	// x0 moves from the pen to the left edge of the glyph, and x1 is measured from that new x0.
	// The quad is as high as the whole line, whatever the glyph's own height. The returned texture
	// can be null.
	bounds.x0 += float(gl.x_offset) * scale * aspect;
	bounds.x1 = bounds.x0 + float(gl.bitmap_width) * scale * aspect;
	bounds.y1 = bounds.y0 + float(m_table.height) * scale;
	return gl.texture;
}

void render_font::render_scaled_glyph(bitmap_argb32 &dest, float height, float aspect, char32_t ch, pixel_rect &bounds)
{
	glyph const &gl = glyph_for(ch);
	float const scale = height * m_scale;
	s32 const width = s32(float(gl.bitmap_width) * scale * aspect);
	s32 const lineheight = s32(float(m_table.height) * scale);

	// The bounds are set before the checks, so a caller whose bitmap is too small still learns
	// them. They are inclusive and sizes are truncated: at a scale of 0.5 and an aspect of 1, a
	// width of 9 becomes 4 and max_x is min_x + 3.
	bounds.min_x = s32(float(gl.x_offset) * scale * aspect);
	bounds.max_x = bounds.min_x + width - 1;
	bounds.min_y = 0;
	bounds.max_y = lineheight - 1;

	if (dest.width() < width || dest.height() < lineheight)
		return;
	if (!gl.texture)
	{
		// Without a texture the whole bitmap is cleared, not just the corner the glyph would take.
		dest.fill(0);
		return;
	}
	if (width <= 0 || lineheight <= 0)
		return;
	// This is a view onto the caller's own pixels with the caller's row length, so scaling writes
	// straight into dest and leaves the rest of it alone. The size check above keeps the view
	// inside dest.
	bitmap_argb32 corner(&dest.pix(0), width, lineheight, dest.rowpixels());
	render_texture::scale_high_quality(corner, const_cast<bitmap_argb32 &>(gl.bitmap), gl.bitmap.cliprect(), nullptr);
}

std::string render_font::substitute_command_glyphs(std::string_view text)
{
	std::string result;
	// A command glyph takes three bytes in UTF-8 and its shortest spelling two, so twice the input
	// length is enough to avoid growing the string on the way.
	result.reserve(text.size() * 2 + 2);

	auto append = [&result] (char32_t ch)
	{
		char buffer[4];
		int const count = utf8_encode_char(buffer, sizeof(buffer), ch);
		if (count > 0)
			result.append(buffer, std::size_t(count));
	};

	while (!text.empty())
	{
		char32_t ch;
		int const count = utf8_decode_char(&ch, text);
		if (count <= 0)
			break;
		text.remove_prefix(std::size_t(count));

		if (ch == '@')
		{
			bool matched = false;
			for (named_glyph const &entry : s_named_glyphs)
			{
				// The name needs no delimiter after it: "@upper" gives the glyph for "up", U+E04B,
				// followed by "per". An "@" that no name follows is kept as it is.
				std::size_t const length = std::strlen(entry.name);
				if (text.size() >= length && !std::memcmp(text.data(), entry.name, length))
				{
					append(COMMAND_BASE + entry.number);
					text.remove_prefix(length);
					matched = true;
					break;
				}
			}
			if (!matched)
				append(ch);
			continue;
		}

		if (ch == '^' || ch == '_')
		{
			// The next character is only looked at here and is removed from the text once it is
			// known to belong to the pair.
			char32_t next;
			int const nextcount = utf8_decode_char(&next, text);
			if (nextcount > 0)
			{
				// A doubled mark stands for the mark itself, so "^^" gives "^".
				if (next == ch)
				{
					append(ch);
					text.remove_prefix(std::size_t(nextcount));
					continue;
				}
				int const number = (ch == '^') ? find_char_glyph(s_caret_glyphs, next) : find_char_glyph(s_underscore_glyphs, next);
				if (number >= 0)
				{
					append(COMMAND_BASE + char32_t(number));
					text.remove_prefix(std::size_t(nextcount));
					continue;
				}
			}
		}
		// Ordinary characters end up here, and so does a mark with no known partner. In "_A" the
		// underscore is copied and the "A" is handled on its own in the next round.
		append(ch);
	}
	return result;
}
