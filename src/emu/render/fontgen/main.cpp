// Build-time generator of the built-in fonts.
//
//   vorn_fontgen <ui font.bdf> <label font.bdf> <output.cpp>
//
// The UI font is the first BDF file as it stands, with U+FFFD as its
// default character.  The command glyphs (U+E000 to U+E095) are drawn
// here: a short label in the second, 14-pixel font, inside a rounded frame
// for buttons and a square one for other commands; arrows stand alone.
// Both are written as BDC data with the fonts' own writer and emitted as
// C++ arrays (see fontdata.h).

#include "render/bdffont.h"

#include "ioprocs.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// a growing byte vector as a random-access output
class vector_writer : public util::random_write
{
public:
	std::vector<u8> data;

	std::error_condition finish() noexcept override { return std::error_condition(); }
	std::error_condition flush() noexcept override { return std::error_condition(); }
	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		write_at_offset(m_pos, buffer, length, actual);
		m_pos += actual;
		return std::error_condition();
	}
	std::error_condition write_at_offset(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		if (data.size() < offset + length)
			data.resize(offset + length);
		std::memcpy(data.data() + offset, buffer, length);
		actual = length;
		return std::error_condition();
	}
	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		if (whence == SEEK_SET)
			m_pos = u64(offset);
		else if (whence == SEEK_CUR)
			m_pos += offset;
		else
			m_pos = data.size() + offset;
		return std::error_condition();
	}
	std::error_condition tell(std::uint64_t &result) noexcept override { result = m_pos; return std::error_condition(); }
	std::error_condition length(std::uint64_t &result) noexcept override { result = data.size(); return std::error_condition(); }

private:
	u64 m_pos = 0;
};

bool load_bdf(char const *path, font_glyph_table &table)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return false;
	table.raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	table.raw.push_back(0);
	return table.load_bdf();
}

enum frame_style { FRAME_NONE, FRAME_ROUND, FRAME_SQUARE };

struct command_label
{
	std::u32string text;
	frame_style frame;
};

// what each command glyph shows
command_label label_for(u32 number)
{
	auto ascii = [] (char const *text, frame_style frame)
	{
		command_label result{ { }, frame };
		for (char const *p = text; *p; ++p)
			result.text.push_back(char32_t(u8(*p)));
		return result;
	};

	if (number >= 1 && number <= 26)
		return command_label{ std::u32string(1, char32_t('A' + number - 1)), FRAME_ROUND };
	if (number >= 27 && number <= 36)
		return command_label{ std::u32string(1, char32_t('a' + number - 27)), FRAME_ROUND };
	if (number >= 41 && number <= 49)
		return command_label{ std::u32string(1, char32_t('1' + number - 41)), FRAME_ROUND };
	if (number >= 67 && number <= 74)
		return command_label{ std::u32string{ U'C', char32_t('1' + number - 67) }, FRAME_ROUND };
	if (number >= 81 && number <= 88)
		return command_label{ std::u32string{ char32_t('1' + number - 81), U'P' }, FRAME_SQUARE };

	// joystick directions in the layout of a numeric keypad
	static char32_t const directions[] = { 0x2199, 0x2193, 0x2198, 0x2190, 0, 0x2192, 0x2196, 0x2191, 0x2197 };
	if (number >= 92 && number <= 99)
	{
		static int const keys[] = { 1, 2, 3, 4, 6, 7, 8, 9 };
		return command_label{ std::u32string(1, directions[keys[number - 92] - 1]), FRAME_NONE };
	}

	switch (number)
	{
	case 37: return ascii("-", FRAME_SQUARE);
	case 38: return ascii("+", FRAME_SQUARE);
	case 39: return ascii("+", FRAME_NONE);
	case 40: return ascii(".", FRAME_NONE);
	case 45: return ascii("B", FRAME_ROUND);
	case 50: return ascii("N", FRAME_SQUARE);
	case 51: return ascii("ST", FRAME_SQUARE);
	case 52: return ascii("SE", FRAME_SQUARE);
	case 53: return ascii("P", FRAME_ROUND);
	case 54: return ascii("K", FRAME_ROUND);
	case 55: return ascii("G", FRAME_ROUND);
	case 57: return ascii("LP", FRAME_ROUND);
	case 58: return ascii("MP", FRAME_ROUND);
	case 59: return ascii("SP", FRAME_ROUND);
	case 60: return ascii("LK", FRAME_ROUND);
	case 61: return ascii("MK", FRAME_ROUND);
	case 62: return ascii("SK", FRAME_ROUND);
	case 63: return ascii("3K", FRAME_ROUND);
	case 64: return ascii("3P", FRAME_ROUND);
	case 65: return ascii("2K", FRAME_ROUND);
	case 66: return ascii("2P", FRAME_ROUND);
	case 75: return command_label{ U"\u2191", FRAME_SQUARE };
	case 76: return command_label{ U"\u2193", FRAME_SQUARE };
	case 77: return command_label{ U"\u2190", FRAME_SQUARE };
	case 78: return command_label{ U"\u2192", FRAME_SQUARE };
	case 79: return ascii("L", FRAME_SQUARE);
	case 80: return ascii("NP", FRAME_SQUARE);
	case 90: return ascii("->", FRAME_NONE);
	case 91: return ascii("=>", FRAME_NONE);
	case 100: return ascii("HCB", FRAME_SQUARE);
	case 101: return ascii("HUF", FRAME_SQUARE);
	case 102: return ascii("HCF", FRAME_SQUARE);
	case 103: return ascii("HUB", FRAME_SQUARE);
	case 104: return ascii("QFD", FRAME_SQUARE);
	case 105: return ascii("QDB", FRAME_SQUARE);
	case 106: return ascii("QBU", FRAME_SQUARE);
	case 107: return ascii("QUF", FRAME_SQUARE);
	case 108: return ascii("QBD", FRAME_SQUARE);
	case 109: return ascii("QDF", FRAME_SQUARE);
	case 110: return ascii("QFU", FRAME_SQUARE);
	case 111: return ascii("QUB", FRAME_SQUARE);
	case 112: return ascii("FDF", FRAME_SQUARE);
	case 113: return ascii("FUB", FRAME_SQUARE);
	case 114: return ascii("FUF", FRAME_SQUARE);
	case 115: return ascii("FDB", FRAME_SQUARE);
	case 116: return ascii("XFF", FRAME_SQUARE);
	case 117: return ascii("XBB", FRAME_SQUARE);
	case 118: return ascii("DSF", FRAME_SQUARE);
	case 119: return ascii("DSB", FRAME_SQUARE);
	case 121: return ascii("AIR", FRAME_SQUARE);
	case 122: return ascii("DIR", FRAME_SQUARE);
	case 123: return ascii("MAX", FRAME_SQUARE);
	case 124: return ascii("TAP", FRAME_SQUARE);
	case 125: return ascii("J", FRAME_ROUND);
	case 126: return ascii("H", FRAME_ROUND);
	case 127: return ascii("A", FRAME_SQUARE);
	case 128: return ascii("S", FRAME_SQUARE);
	case 129: return ascii("C", FRAME_SQUARE);
	case 130: return ascii("AW", FRAME_SQUARE);
	case 131: return ascii("CH", FRAME_SQUARE);
	case 132: return ascii("T", FRAME_SQUARE);
	case 133: return ascii("B", FRAME_SQUARE);
	default: break;
	}

	// the rest show the character that names them after "^"
	static char const caret[] = "`@)(*&%$#][{}<>";
	if (number >= 135 && number <= 149)
		return command_label{ std::u32string(1, char32_t(u8(caret[number - 135]))), FRAME_SQUARE };
	return ascii("?", FRAME_SQUARE);
}

// draws one command glyph: a label over a frame, 14 rows high
std::vector<u8> draw_command(font_glyph_table const &labels, command_label const &label, s32 &width)
{
	s32 const height = labels.height;
	s32 const baseline = height + labels.y_offset;  // row of the baseline from the top

	// the label's pixels, side by side
	s32 pen = 0;
	std::vector<std::pair<s32, font_glyph const *>> placed;
	for (char32_t ch : label.text)
	{
		font_glyph const *gl = labels.find(ch);
		if (!gl || gl->advance <= 0)
			gl = labels.find(U'?');
		placed.emplace_back(pen, gl);
		pen += gl->advance;
	}

	s32 const margin = (label.frame == FRAME_NONE) ? 0 : 2;
	width = pen + 2 * margin;
	std::vector<u8> canvas(std::size_t(width) * height, 0);

	std::vector<u8> box;
	for (auto const &[x, gl] : placed)
	{
		if (!labels.decode_box(*gl, box))
			continue;
		for (s32 r = 0; r < gl->bitmap_height; r++)
		{
			s32 const row = baseline - gl->y_offset - gl->bitmap_height + r;
			if (row < 0 || row >= height)
				continue;
			for (s32 c = 0; c < gl->bitmap_width; c++)
			{
				s32 const col = margin + x + gl->x_offset + c;
				if (col >= 0 && col < width && box[std::size_t(r) * gl->bitmap_width + c])
					canvas[std::size_t(row) * width + col] = 1;
			}
		}
	}

	if (label.frame != FRAME_NONE)
	{
		bool const round = label.frame == FRAME_ROUND;
		for (s32 col = 0; col < width; col++)
		{
			bool const corner = round && (col < 2 || col >= width - 2);
			if (!corner)
			{
				canvas[col] = 1;
				canvas[std::size_t(height - 1) * width + col] = 1;
			}
		}
		for (s32 row = 0; row < height; row++)
		{
			bool const corner = round && (row < 2 || row >= height - 2);
			if (!corner)
			{
				canvas[std::size_t(row) * width] = 1;
				canvas[std::size_t(row) * width + width - 1] = 1;
			}
		}
		if (round)
		{
			canvas[std::size_t(1) * width + 1] = 1;
			canvas[std::size_t(1) * width + width - 2] = 1;
			canvas[std::size_t(height - 2) * width + 1] = 1;
			canvas[std::size_t(height - 2) * width + width - 2] = 1;
		}
	}
	return canvas;
}

void emit_array(std::FILE *out, char const *name, std::vector<u8> const &data)
{
	std::fprintf(out, "std::uint8_t const %s[] =\n{", name);
	for (std::size_t i = 0; i < data.size(); i++)
		std::fprintf(out, "%s0x%02x,", (i % 16) ? " " : "\n\t", data[i]);
	std::fprintf(out, "\n};\nstd::size_t const %s_size = %zu;\n\n", name, data.size());
}

} // anonymous namespace

int main(int argc, char *argv[])
{
	if (argc != 4)
	{
		std::fprintf(stderr, "usage: %s <ui font.bdf> <label font.bdf> <output.cpp>\n", argv[0]);
		return 1;
	}

	font_glyph_table ui;
	if (!load_bdf(argv[1], ui))
	{
		std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
		return 1;
	}
	ui.default_char = 0xfffd;
	vector_writer uidata;
	if (!ui.write_bdc(uidata, 0, 0))
		return 1;

	font_glyph_table labels;
	if (!load_bdf(argv[2], labels))
	{
		std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
		return 1;
	}

	// the command glyphs as packed bits, each a full line high
	font_glyph_table commands;
	commands.format = font_glyph_table::source::CACHED;
	commands.height = labels.height;
	commands.y_offset = labels.y_offset;
	commands.default_char = -1;
	std::vector<std::vector<u8>> packed(150);
	for (u32 number = 0; number < 150; number++)
	{
		s32 width = 0;
		std::vector<u8> const canvas = draw_command(labels, label_for(number), width);
		std::vector<u8> &bits = packed[number];
		bits.assign(std::size_t(bdc_glyph_bytes(width, commands.height)), 0);
		for (std::size_t i = 0; i < canvas.size(); i++)
			if (canvas[i])
				bits[i >> 3] |= u8(0x80 >> (i & 7));

		font_glyph &gl = *commands.get_or_create(0xe000 + number);
		gl.advance = width + 1;
		gl.x_offset = 0;
		gl.y_offset = commands.y_offset;
		gl.bitmap_width = width;
		gl.bitmap_height = commands.height;
		gl.raw_data = bits.data();
	}
	vector_writer cmddata;
	if (!commands.write_bdc(cmddata, 0, 0))
		return 1;

	std::FILE *const out = std::fopen(argv[3], "w");
	if (!out)
		return 1;
	std::fprintf(out, "// Generated by vorn_fontgen from the fonts of xfonts-terminus (SIL OFL 1.1,\n// see src/emu/render/fontgen/FONT-LICENSE.txt).  Do not edit.\n\n");
	std::fprintf(out, "#include \"render/fontdata.h\"\n\n");
	emit_array(out, "font_builtin_ui", uidata.data);
	emit_array(out, "font_builtin_command", cmddata.data);
	return std::fclose(out) ? 1 : 0;
}
