// Bitmap font glyph tables: BDF parsing, BDC reading and writing.

#include "render/bdffont.h"

#include "byteorder.h"
#include "ioprocs.h"
#include "osdprint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>

namespace {

// Turns BDF text or BDC bytes into glyph records, unpacks their boxes to one byte per pixel and
// writes the glyphs back as BDC. Loaded glyphs point into raw, so that buffer must not be resized
// or replaced while they are in use. For BDF, read_header runs up to CHARS, then load_bdf hands
// each STARTCHAR block to read_glyph and files the result through get_or_create. decode_box
// chooses the unpacking by format, and write_bdc relies on it, so it can cache a font from either
// file form.
constexpr u8 BDC_MAGIC[6] = { 'b', 'd', 'c', 'f', 'n', 't' };
// load_cached refuses any other number, so a change to the header or entry layout needs a new
// value here, or older caches would be read with the wrong offsets.
constexpr u8 BDC_VERSION = 1;
constexpr std::size_t BDC_HEADER_SIZE = 32;
constexpr std::size_t BDC_ENTRY_SIZE = 16;

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// reads up to count decimal integers as sscanf("%d %d ...") would; numbers
// that do not fit an int end the reading
int parse_ints(std::string_view text, int *values, int count)
{
	// Two numbers need no blank between them: "1-2" gives 1 and -2, while "12abc 5" gives 12 and
	// stops at the a. The returned count tells how many leading entries of values were written.
	std::size_t pos = 0;
	int parsed = 0;
	while (parsed < count)
	{
		while (pos < text.size() && (is_blank(text[pos]) || text[pos] == '\v' || text[pos] == '\f'))
			++pos;
		bool negative = false;
		if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
			negative = text[pos++] == '-';
		if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
			break;
		s64 value = 0;
		while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
		{
			value = value * 10 + (text[pos++] - '0');
			// The limit is one above the largest int so that 2147483648 survives until the sign is
			// applied: with a minus it fits, without one the range test below turns it down.
			// Stopping here also keeps a long run of digits from overflowing value.
			if (value > s64(std::numeric_limits<int>::max()) + 1)
				return parsed;
		}
		if (negative)
			value = -value;
		if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
			return parsed;
		values[parsed++] = int(value);
	}
	return parsed;
}

// walks the NUL-terminated BDF text line by line
class bdf_reader
{
public:
	explicit bdf_reader(char const *text) : m_next(text) { }

	// moves to the next line; false at the end of the text
	bool next_line()
	{
		// The text ends at its first NUL, so the buffer must hold one. After a false return the
		// last line read stays available.
		if (!*m_next)
			return false;
		m_line = m_next;
		char const *end = m_line;
		while (*end && !is_line_end(*end))
			++end;
		m_end = end;
		// "\r\n", "\r" and "\n" each end one line. An empty line is still returned, with an empty
		// keyword.
		if (*end == '\r')
			++end;
		if (*end == '\n')
			++end;
		m_next = end;

		// The keyword starts in the first column: a line that begins with a blank gets an empty
		// keyword, and its text becomes the argument. Both views point into the text.
		char const *kw_end = m_line;
		while (kw_end < m_end && !is_blank(*kw_end))
			++kw_end;
		m_keyword = std::string_view(m_line, kw_end - m_line);
		char const *arg = kw_end;
		while (arg < m_end && is_blank(*arg))
			++arg;
		m_argument = std::string_view(arg, m_end - arg);
		return true;
	}

	bool is(char const *keyword) const { return m_keyword == keyword; }
	std::string_view keyword() const { return m_keyword; }
	std::string argument() const { return std::string(m_argument); }
	std::string_view argument_view() const { return m_argument; }
	char const *line() const { return m_line; }

private:
	char const *m_next;
	char const *m_line = nullptr;
	char const *m_end = nullptr;
	std::string_view m_keyword;
	std::string_view m_argument;
};

constexpr s32 MAX_HEIGHT = font_glyph_table::MAX_HEIGHT;

// FONTBOUNDINGBOX w h x y: the font's height and the baseline's offset
bool read_bounding_box(bdf_reader const &reader, int &height, int &y_offset)
{
	int values[4];
	if (parse_ints(reader.argument_view(), values, 4) != 4)
	{
		osd_print_error("render_font::load_bdf: failed to parse bounding box \"%s\"\n", reader.argument());
		return false;
	}
	// The x offset in values[2] must be present but is neither checked nor kept. The results are
	// stored after all checks pass, and the height limit lets write_bdc put the height in 16 bits.
	if (values[0] < 1 || values[1] < 1 || values[0] > MAX_HEIGHT || values[1] > MAX_HEIGHT || values[3] < -MAX_HEIGHT || values[3] > MAX_HEIGHT)
	{
		osd_print_error("render_font::load_bdf: bounding box is invalid\n");
		return false;
	}
	height = values[1];
	y_offset = values[3];
	return true;
}

// STARTPROPERTIES n, then n properties up to ENDPROPERTIES; of them only
// DEFAULT_CHAR is used
bool read_properties(bdf_reader &reader, int &default_char)
{
	int count;
	if (parse_ints(reader.argument_view(), &count, 1) != 1)
	{
		osd_print_error("render_font::load_bdf: failed to parse property count \"%s\"\n", reader.argument());
		return false;
	}
	bool have_default = false;
	int seen = 0;
	bool ended = false;
	while (!ended && reader.next_line())
	{
		if (reader.is("ENDPROPERTIES"))
		{
			ended = true;
			break;
		}
		// Every line before ENDPROPERTIES counts, blank ones too, so "STARTPROPERTIES 2" needs
		// exactly two lines ahead of the end mark.
		++seen;
		if (reader.is("DEFAULT_CHAR"))
		{
			if (have_default)
			{
				osd_print_error("render_font::load_bdf: found additional default character \"%s\"\n", reader.argument());
				return false;
			}
			have_default = true;
			int value;
			if (parse_ints(reader.argument_view(), &value, 1) != 1)
			{
				osd_print_error("render_font::load_bdf: failed to parse default character \"%s\"\n", reader.argument());
				return false;
			}
			default_char = value;
		}
	}
	if (!ended)
	{
		osd_print_error("render_font::load_bdf: end of properties not found\n");
		return false;
	}
	if (seen != count)
	{
		osd_print_error("render_font::load_bdf: incorrect number of properties %d\n", seen);
		return false;
	}
	return true;
}

// one glyph as its STARTCHAR ... ENDCHAR block gives it
struct bdf_glyph
{
	// A file may itself give -1, for instance as DWIDTH, so the have_ flags and not the values
	// tell whether a line was seen. rawdata points into the reader's text and owns nothing.
	int encoding = -1, advance = -1;
	int bbw = -1, bbh = -1, bbx = -1, bby = -1;
	bool have_encoding = false, have_advance = false, have_box = false, have_bitmap = false;
	char const *rawdata = nullptr;
	int lines = 0;
};

// ENCODING n, or -1 n for a glyph outside the standard encoding
bool read_glyph_encoding(bdf_reader const &reader, bdf_glyph &glyph)
{
	if (glyph.have_encoding)
	{
		osd_print_error("render_font::load_bdf: found additional glyph encoding \"%s\"\n", reader.argument());
		return false;
	}
	glyph.have_encoding = true;
	int values[2];
	int const count = parse_ints(reader.argument_view(), values, 2);
	// "ENCODING 65" gives 65 and "ENCODING -1 300" gives 300. A lone -1, or two numbers whose
	// first is not -1, fails the load.
	if (count == 2 && values[0] == -1 && values[1] >= 0)
		glyph.encoding = values[1];
	else if (count == 1 && values[0] >= 0)
		glyph.encoding = values[0];
	else
	{
		osd_print_error("render_font::load_bdf: failed to parse glyph encoding \"%s\"\n", reader.argument());
		return false;
	}
	return true;
}

// DWIDTH x y: the advance to the next glyph
bool read_glyph_advance(bdf_reader const &reader, bdf_glyph &glyph)
{
	if (glyph.have_advance)
	{
		osd_print_error("render_font::load_bdf: found additional pixel width \"%s\"\n", reader.argument());
		return false;
	}
	glyph.have_advance = true;
	int values[2];
	if (parse_ints(reader.argument_view(), values, 2) != 2)
	{
		osd_print_error("render_font::load_bdf: failed to parse pixel width \"%s\"\n", reader.argument());
		return false;
	}
	// The y part is required but dropped. A negative advance passes here, and load_bdf then leaves
	// the glyph out of the table, where -1 marks an unused slot.
	glyph.advance = values[0];
	return true;
}

// BBX w h x y: the black pixel box of the bitmap
bool read_glyph_box(bdf_reader const &reader, bdf_glyph &glyph)
{
	if (glyph.have_box)
	{
		osd_print_error("render_font::load_bdf: found additional pixel width \"%s\"\n", reader.argument());
		return false;
	}
	glyph.have_box = true;
	int values[4];
	if (parse_ints(reader.argument_view(), values, 4) != 4)
	{
		osd_print_error("render_font::load_bdf: failed to parse black pixel box \"%s\"\n", reader.argument());
		return false;
	}
	// Unlike the font's bounding box, a glyph box may have zero width or height: such a glyph has
	// an advance but no pixels, and decode_box returns false for it.
	if (values[0] < 0 || values[1] < 0 || values[0] > MAX_HEIGHT || values[1] > MAX_HEIGHT
			|| values[2] < -MAX_HEIGHT || values[2] > MAX_HEIGHT || values[3] < -MAX_HEIGHT || values[3] > MAX_HEIGHT)
	{
		osd_print_error("render_font::load_bdf: black pixel box is invalid\n");
		return false;
	}
	glyph.bbw = values[0];
	glyph.bbh = values[1];
	glyph.bbx = values[2];
	glyph.bby = values[3];
	return true;
}

// a bitmap line: hexadecimal digits for each group of four pixels; the
// glyph keeps a pointer to its first line and decodes the rows when drawn
bool read_bitmap_line(bdf_reader const &reader, bdf_glyph &glyph)
{
	// Rows are filled to whole bytes of two digits each: width 9 gives (9 + 7) / 8 = 2 bytes, so
	// four digits, of which decode_bdf_row uses the first three.
	std::size_t const expected_length = 2 * ((std::size_t(glyph.bbw) + 7) / 8);
	std::string_view const token = reader.keyword();
	if (token.size() != expected_length)
	{
		osd_print_error("render_font::load_bdf: incorrect length for bitmap line \"%s\"\n", std::string(token));
		return false;
	}
	for (char const c : token)
		if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
		{
			osd_print_error("render_font::load_bdf: found invalid character in bitmap line \"%s\"\n", std::string(token));
			return false;
		}
	// One pointer is enough because read_glyph sends every line between BITMAP and ENDCHAR here,
	// so the rows are consecutive lines of text.
	if (!glyph.rawdata)
		glyph.rawdata = reader.line();
	++glyph.lines;
	return true;
}

// the lines after STARTCHAR up to ENDCHAR; BITMAP needs DWIDTH and BBX
// before it, and is followed by one line for each row of the box
bool read_glyph(bdf_reader &reader, bdf_glyph &glyph)
{
	bool ended = false;
	while (reader.next_line())
	{
		if (reader.is("ENDCHAR"))
		{
			ended = true;
			break;
		}
		bool ok = true;
		// This test has to come before the keyword tests: after BITMAP each line is pixel data,
		// whatever it spells. It also means the box width that read_bitmap_line depends on can no
		// longer change.
		if (glyph.have_bitmap)
			ok = read_bitmap_line(reader, glyph);
		else if (reader.is("ENCODING"))
			ok = read_glyph_encoding(reader, glyph);
		else if (reader.is("DWIDTH"))
			ok = read_glyph_advance(reader, glyph);
		else if (reader.is("BBX"))
			ok = read_glyph_box(reader, glyph);
		else if (reader.is("BITMAP"))
		{
			if (!glyph.have_advance)
			{
				osd_print_error("render_font::load_bdf: glyph has no pixel width\n");
				return false;
			}
			if (!glyph.have_box)
			{
				osd_print_error("render_font::load_bdf: glyph has no black pixel box\n");
				return false;
			}
			glyph.have_bitmap = true;
		}
		if (!ok)
			return false;
	}
	if (!ended)
	{
		osd_print_error("render_font::load_bdf: end of glyph not found\n");
		return false;
	}
	if (!glyph.have_bitmap)
	{
		osd_print_error("render_font::load_bdf: glyph has no bitmap\n");
		return false;
	}
	// A box of height 0 needs no lines at all. A missing ENCODING is no error here: encoding stays
	// -1, and load_bdf counts the glyph without storing it.
	if (glyph.lines != glyph.bbh)
	{
		osd_print_error("render_font::load_bdf: incorrect number of bitmap lines %d\n", glyph.lines);
		return false;
	}
	return true;
}

// From STARTFONT up to CHARS, which gives the number of glyphs that follow
bool read_header(bdf_reader &reader, font_glyph_table &font, int &expected)
{
	bool found = false;
	while (!found && reader.next_line())
		found = reader.is("STARTFONT");
	if (!found)
	{
		osd_print_error("render_font::load_bdf: expected STARTFONT\n");
		return false;
	}

	bool have_bbox = false, have_properties = false;
	while (true)
	{
		if (!reader.next_line())
		{
			osd_print_error("render_font::load_bdf: no glyph section found\n");
			return false;
		}
		if (reader.is("FONTBOUNDINGBOX"))
		{
			if (have_bbox)
			{
				osd_print_error("render_font::load_bdf: found additional bounding box \"%s\"\n", reader.argument());
				return false;
			}
			have_bbox = true;
			if (!read_bounding_box(reader, font.height, font.y_offset))
				return false;
		}
		else if (reader.is("STARTPROPERTIES"))
		{
			if (have_properties)
			{
				osd_print_error("render_font::load_bdf: found additional properties\n");
				return false;
			}
			have_properties = true;
			if (!read_properties(reader, font.default_char))
				return false;
		}
		else if (reader.is("CHARS"))
		{
			// The bounding box is required because it sets the line height and baseline.
			// Properties may be absent, and default_char then keeps the value it had.
			if (!have_bbox)
			{
				osd_print_error("render_font::load_bdf: no bounding box found\n");
				return false;
			}
			if (parse_ints(reader.argument_view(), &expected, 1) != 1)
			{
				osd_print_error("render_font::load_bdf: failed to parse character count \"%s\"\n", reader.argument());
				return false;
			}
			return true;
		}
	}
}

} // anonymous namespace


font_glyph_table::font_glyph_table()
	: m_pages(std::make_unique<std::unique_ptr<font_glyph []> []>(PAGES))
{
}

font_glyph_table::~font_glyph_table() = default;

font_glyph *font_glyph_table::find(char32_t ch) const
{
	if (ch >= 0x110000)
		return nullptr;
	// U+0141 is 321, so page 1, slot 65. A result other than null does not mean the font has the
	// character: unused slots of an existing page have advance -1.
	font_glyph *const page = m_pages[ch / 256].get();
	return page ? &page[ch % 256] : nullptr;
}

font_glyph *font_glyph_table::get_or_create(char32_t ch)
{
	if (ch >= 0x110000)
		return nullptr;
	std::unique_ptr<font_glyph []> &page = m_pages[ch / 256];
	// A page stays in place until clear_pages or the table's end, so glyph pointers survive later
	// calls. Null is returned for a code point out of range; a failed allocation throws
	// std::bad_alloc instead, which load_bdf catches.
	if (!page)
		page = std::make_unique<font_glyph []>(256);
	return &page[ch % 256];
}

void font_glyph_table::clear_pages()
{
	// Glyph pointers handed out earlier are invalid after this. The array of page slots remains,
	// so the table can be filled again.
	for (u32 i = 0; i < PAGES; i++)
		m_pages[i].reset();
}


//**************************************************************************
//  BDF
//**************************************************************************

bool font_glyph_table::load_bdf()
{
	format = source::BDF;
	// The terminator must be in place before the reader is built, since push_back may move the
	// buffer the reader and the glyphs point into.
	if (raw.empty() || raw.back() != 0)
		raw.push_back(0);
	bdf_reader reader(reinterpret_cast<char const *>(raw.data()));

	int expected = 0;
	if (!read_header(reader, *this, expected))
		return false;

	// the glyphs, up to ENDFONT
	int charcount = 0;
	while (true)
	{
		if (!reader.next_line())
		{
			osd_print_error("render_font::load_bdf: end of font not found\n");
			return false;
		}
		if (reader.is("ENDFONT"))
			break;
		if (!reader.is("STARTCHAR"))
			continue;

		bdf_glyph read;
		if (!read_glyph(reader, read))
			return false;
		// A glyph that fails this test is still counted below, so the number after CHARS must
		// include it. When two blocks share an encoding, the later one replaces the earlier.
		if (read.advance >= 0 && read.encoding >= 0 && read.encoding < 0x110000)
		{
			font_glyph *glyph;
			try
			{
				glyph = get_or_create(char32_t(read.encoding));
			}
			catch (std::bad_alloc const &)
			{
				glyph = nullptr;
			}
			if (!glyph)
			{
				osd_print_error("render_font::load_bdf: allocation failed\n");
				return false;
			}
			glyph->advance = read.advance;
			glyph->bitmap_width = read.bbw;
			glyph->bitmap_height = read.bbh;
			glyph->x_offset = read.bbx;
			glyph->y_offset = read.bby;
			glyph->raw_data = reinterpret_cast<u8 const *>(read.rawdata);
		}

		if ((++charcount % 256) == 0)
			osd_print_info("Loading BDF font... (%d characters loaded)\n", charcount);
	}

	if (charcount != expected)
	{
		osd_print_error("render_font::load_bdf: incorrect character count %d\n", charcount);
		return false;
	}
	return true;
}

bool font_glyph_table::decode_bdf_row(u8 const *&ptr, s32 width, u8 *pixels) const
{
	// each group of four pixels takes the next digit of the line; a group
	// the line has no digit left for is drawn lit
	char const *p = reinterpret_cast<char const *>(ptr);
	for (s32 x = 0; x < width; x += 4)
	{
		int bits = 0xf;
		while (*p && !is_line_end(*p))
		{
			char const c = *p++;
			if (c >= '0' && c <= '9')
			{
				bits = c - '0';
				break;
			}
			if (c >= 'A' && c <= 'F')
			{
				bits = c - 'A' + 10;
				break;
			}
			if (c >= 'a' && c <= 'f')
			{
				bits = c - 'a' + 10;
				break;
			}
		}
		// The digit's high bit is the leftmost pixel: A is 1010 and gives 1, 0, 1, 0. At width 9
		// the third digit supplies just one pixel.
		for (int b = 0; b < 4 && x + b < width; b++)
			pixels[x + b] = (bits >> (3 - b)) & 1;
	}
	// Skips fill digits and other text left on the line, then one line end, so that ptr stands at
	// the next row for decode_box. At the closing NUL it stays put.
	while (*p && !is_line_end(*p))
		++p;
	if (*p == '\r')
		++p;
	if (*p == '\n')
		++p;
	ptr = reinterpret_cast<u8 const *>(p);
	return true;
}

bool font_glyph_table::decode_box(font_glyph const &glyph, std::vector<u8> &pixels) const
{
	if (!glyph.raw_data || glyph.bitmap_width <= 0 || glyph.bitmap_height <= 0)
		return false;
	s32 const width = glyph.bitmap_width;
	pixels.assign(std::size_t(width) * glyph.bitmap_height, 0);
	if (format == source::BDF)
	{
		u8 const *ptr = glyph.raw_data;
		// Rows must be taken in order, because each call moves ptr on by one line of text.
		for (s32 y = 0; y < glyph.bitmap_height; y++)
			decode_bdf_row(ptr, width, &pixels[std::size_t(y) * width]);
	}
	else
	{
		u8 const *const bits = glyph.raw_data;
		u64 const total = u64(width) * glyph.bitmap_height;
		// Bits run on from row to row. At width 5, the first pixel of row 1 is i = 5: byte 0,
		// shifted down by 7 - 5 = 2.
		for (u64 i = 0; i < total; i++)
			pixels[i] = (bits[i >> 3] >> (7 - (i & 7))) & 1;
	}
	return true;
}

bool font_glyph_table::decode_row(font_glyph const &glyph, s32 row, u8 *pixels) const
{
	// Unpacks the whole box to copy one row, so a caller that wants many rows does less work with
	// decode_box. pixels needs room for bitmap_width bytes.
	std::vector<u8> box;
	if (!decode_box(glyph, box) || row < 0 || row >= glyph.bitmap_height)
		return false;
	std::copy_n(&box[std::size_t(row) * glyph.bitmap_width], glyph.bitmap_width, pixels);
	return true;
}


//**************************************************************************
//  BDC
//**************************************************************************

bool font_glyph_table::load_cached(util::random_read &file, u64 expected_size, u32 expected_crc)
{
	u64 filesize;
	// The file calls give a value that tests true on failure. A read may also come back short
	// without one, which is why the byte count is compared as well.
	if (file.length(filesize))
		return false;

	u8 header[BDC_HEADER_SIZE];
	std::size_t actual = 0;
	if (file.read(header, sizeof(header), actual) || actual != sizeof(header))
	{
		osd_print_warning("render_font::load_cached: error reading BDC header\n");
		return false;
	}
	if (std::memcmp(header, BDC_MAGIC, 6) || header[6] != BDC_VERSION || header[7] != 0)
		return false;
	if (expected_size && (util::get_u64be(&header[8]) != expected_size || util::get_u32be(&header[16]) != expected_crc))
		return false;

	u32 const numchars = util::get_u32be(&header[20]);
	s32 const lineheight = util::get_u16be(&header[24]);
	// The cast through s16 brings back the sign: 0xfffc becomes -4.
	s32 const baseline = s16(util::get_u16be(&header[26]));
	s32 const defchar = s32(util::get_u32be(&header[28]));
	// data no font of ours makes is treated as a foreign cache
	if (lineheight == 0 || lineheight > MAX_HEIGHT)
		return false;

	u64 tell;
	if (file.tell(tell) || tell > filesize)
		return false;
	u64 const remaining = filesize - tell;
	u64 const tablesize = u64(numchars) * BDC_ENTRY_SIZE;
	// numchars comes from the file. The product is formed in 64 bits and cannot wrap, and this
	// test keeps every table entry read below inside data.
	if (remaining < tablesize)
		return false;

	// the data goes to a buffer of its own first: a refused cache leaves the
	// BDF text already read untouched
	std::vector<u8> data;
	try
	{
		data.resize(std::size_t(remaining));
	}
	catch (std::bad_alloc const &)
	{
		osd_print_error("render_font::load_cached: allocation error\n");
		return false;
	}
	u64 done = 0;
	while (done < remaining)
	{
		std::size_t const chunk = std::size_t(std::min<u64>(remaining - done, 0xffffffffu));
		if (file.read(data.data() + done, chunk, actual) || actual != chunk)
		{
			osd_print_error("render_font::load_cached: error reading BDC data\n");
			raw.clear();
			return false;
		}
		done += chunk;
	}

	// entries no font of ours can hold make the whole cache foreign
	for (u32 i = 0; i < numchars; i++)
	{
		u8 const *const entry = &data[std::size_t(i) * BDC_ENTRY_SIZE];
		// The code point limit means get_or_create has a slot for every entry, so its result is
		// used below without a null test. The size limit holds one box to 1024 * 1024 / 8 = 131072
		// bytes, which keeps the running offset far from overflow.
		if (util::get_u32be(&entry[0]) >= 0x110000 || util::get_u16be(&entry[12]) > MAX_HEIGHT || util::get_u16be(&entry[14]) > MAX_HEIGHT)
			return false;
	}
	raw = std::move(data);

	height = lineheight;
	y_offset = baseline;
	default_char = defchar;

	// Entries store no data position: each box starts where the one before it ends, so table order
	// and data order must agree. With two entries the first box starts at 32; if it is 5 by 7, its
	// 35 bits take 5 bytes and the second starts at 37.
	u64 offset = tablesize;
	for (u32 i = 0; i < numchars; i++)
	{
		u8 const *const entry = &raw[std::size_t(i) * BDC_ENTRY_SIZE];
		font_glyph *const glyph = get_or_create(util::get_u32be(&entry[0]));
		glyph->advance = util::get_u16be(&entry[4]);
		glyph->x_offset = s16(util::get_u16be(&entry[8]));
		glyph->y_offset = s16(util::get_u16be(&entry[10]));
		glyph->bitmap_width = util::get_u16be(&entry[12]);
		glyph->bitmap_height = util::get_u16be(&entry[14]);
		u64 const bytes = bdc_glyph_bytes(glyph->bitmap_width, glyph->bitmap_height);
		// The glyphs of earlier rounds already point into raw, so the pages are dropped together
		// with it.
		if (offset + bytes > remaining)
		{
			osd_print_verbose("render_font::load_cached: BDC file too small to hold all glyphs\n");
			clear_pages();
			raw.clear();
			return false;
		}
		glyph->raw_data = &raw[std::size_t(offset)];
		offset += bytes;
	}

	// Set last, so a refused cache leaves format as it was.
	format = source::CACHED;
	return true;
}

bool font_glyph_table::write_bdc(util::random_write &file, u64 bdf_size, u32 bdf_crc) const
{
	// every glyph the font knows, advance 0 included, so that the cache
	// loads the same font as the BDF file
	u32 numchars = 0;
	// The advance test must match the one in the writing loop below, because numchars fixes the
	// size of the table that loop fills.
	for (u32 p = 0; p < PAGES; p++)
		if (font_glyph const *const page = m_pages[p].get())
			for (int i = 0; i < 256; i++)
				if (page[i].advance >= 0)
					++numchars;

	auto write_all = [&file] (void const *data, u64 length) -> bool
	{
		u8 const *ptr = static_cast<u8 const *>(data);
		while (length > 0)
		{
			std::size_t const chunk = std::size_t(std::min<u64>(length, 0xffffffffu));
			std::size_t actual = 0;
			if (file.write(ptr, chunk, actual) || actual != chunk)
				return false;
			ptr += chunk;
			length -= chunk;
		}
		return true;
	};

	try
	{
		u8 header[BDC_HEADER_SIZE];
		std::memcpy(header, BDC_MAGIC, 6);
		header[6] = BDC_VERSION;
		header[7] = 0;
		util::put_u64be(&header[8], bdf_size);
		util::put_u32be(&header[16], bdf_crc);
		util::put_u32be(&header[20], numchars);
		util::put_u16be(&header[24], u16(height));
		util::put_u16be(&header[26], u16(s16(y_offset)));
		util::put_u32be(&header[28], u32(default_char));
		if (!write_all(header, sizeof(header)))
			return false;

		u64 tablepos;
		if (file.tell(tablepos))
			return false;
		// The boxes follow the table in the file, but the entries are filled in the same pass that
		// writes the boxes. Zeros hold the place until the finished table is written over them.
		std::vector<u8> table(std::size_t(numchars) * BDC_ENTRY_SIZE, 0);
		if (!write_all(table.data(), table.size()))
			return false;

		std::vector<u8> box, packed;
		std::size_t index = 0;
		for (u32 p = 0; p < PAGES; p++)
		{
			font_glyph const *const page = m_pages[p].get();
			if (!page)
				continue;
			for (int i = 0; i < 256; i++)
			{
				font_glyph const &glyph = page[i];
				if (glyph.advance < 0)
					continue;

				if (decode_box(glyph, box))
				{
					// box rows that fall outside the line are written blank
					s32 const width = glyph.bitmap_width;
					packed.assign(std::size_t(bdc_glyph_bytes(width, glyph.bitmap_height)), 0);
					u64 bit = 0;
					for (s32 k = 0; k < glyph.bitmap_height; k++)
					{
						// Turns box row k into a line row counted from the top. With height 16,
						// y_offset -4 and a 10-row box at glyph offset 0, k = 0 gives -4 + 16 + 0
						// - 0 - 10 = 2, and k = 9 gives 11, the last row above the baseline.
						s32 const line_row = y_offset + height + k - glyph.y_offset - glyph.bitmap_height;
						bool const inside = line_row >= 0 && line_row < height;
						// bit moves on for unlit and outside pixels too, since the reader finds a
						// pixel by its position alone.
						for (s32 x = 0; x < width; x++, bit++)
							if (inside && box[std::size_t(k) * width + x])
								packed[bit >> 3] |= u8(0x80 >> (bit & 7));
					}
					if (!write_all(packed.data(), packed.size()))
						return false;
				}

				// index advances just for glyphs that pass the advance test, in the order their
				// boxes are written.
				u8 *const entry = &table[index++ * BDC_ENTRY_SIZE];
				util::put_u32be(&entry[0], p * 256 + i);
				util::put_u16be(&entry[4], u16(glyph.advance));
				util::put_u16be(&entry[6], 0);
				util::put_u16be(&entry[8], u16(s16(glyph.x_offset)));
				util::put_u16be(&entry[10], u16(s16(glyph.y_offset)));
				// A glyph without data has written no box, so a size of 0 by 0 keeps the running
				// offset in load_cached in step.
				util::put_u16be(&entry[12], u16(glyph.raw_data ? glyph.bitmap_width : 0));
				util::put_u16be(&entry[14], u16(glyph.raw_data ? glyph.bitmap_height : 0));
			}
		}

		// Going back to the position asked for earlier, not to a fixed 32, also works when the
		// file did not start at 0. On success the file is left just after the table, not at its
		// end.
		if (file.seek(s64(tablepos), SEEK_SET))
			return false;
		return write_all(table.data(), table.size());
	}
	catch (std::bad_alloc const &)
	{
		return false;
	}
}
