// UI fonts through fontconfig and FreeType: faces are found by family name
// with fontconfig and drawn monochrome by FreeType with a 200-pixel cell.
// A face that fontconfig would only substitute for the name asked (its
// family differs, ignoring case) does not open, so that the user interface
// falls back to its bitmap font rather than showing another face.

#include "modules/font/font_glyphs.h"
#include "modules/provider_creators.h"

#include "bitmap.h"
#include "corestr.h"
#include "osdcore.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int FONT_CELL_HEIGHT = 200;
constexpr char const DEFAULT_FACE[] = "DejaVu Sans";

class osd_font_sdl : public osd_font
{
public:
	~osd_font_sdl() override { close_face(); }

	bool open_face(std::string const &font_path, std::string const &name, int &height) override
	{
		close_face();

		bool bold = false, italic = false;
		std::string const family = apply_font_name_markers(name, DEFAULT_FACE, bold, italic);
		height = FONT_CELL_HEIGHT;
		if (family.empty())
			return false;

		if (!FcInit())
			return false;
		FcPattern *const pattern = FcPatternCreate();
		if (!pattern)
			return false;
		FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const *>(family.c_str()));
		FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
		FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
		FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
		FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
		FcDefaultSubstitute(pattern);
		FcResult result = FcResultNoMatch;
		FcPattern *const match = FcFontMatch(nullptr, pattern, &result);
		FcPatternDestroy(pattern);
		if (!match)
			return false;

		FcChar8 *matched_family = nullptr;
		FcChar8 *file = nullptr;
		int index = 0;
		bool ok = (FcPatternGetString(match, FC_FAMILY, 0, &matched_family) == FcResultMatch)
				&& (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch);
		if (ok)
		{
			FcPatternGetInteger(match, FC_INDEX, 0, &index);
			// a substitute face is not the face asked for
			ok = !compare_text_nocase(reinterpret_cast<char const *>(matched_family), family);
		}
		std::string const path = ok ? std::string(reinterpret_cast<char const *>(file)) : std::string();
		FcPatternDestroy(match);
		if (!ok)
			return false;

		if (FT_Init_FreeType(&m_library))
		{
			m_library = nullptr;
			return false;
		}
		if (FT_New_Face(m_library, path.c_str(), index, &m_face))
		{
			m_face = nullptr;
			close_face();
			return false;
		}
		FT_Size_RequestRec request{};
		request.type = FT_SIZE_REQUEST_TYPE_CELL;
		request.height = FONT_CELL_HEIGHT << 6;
		if (FT_Request_Size(m_face, &request))
		{
			close_face();
			return false;
		}
		m_ascent = int(m_face->size->metrics.ascender >> 6);
		return true;
	}

	void close_face() override
	{
		if (m_face)
			FT_Done_Face(m_face);
		m_face = nullptr;
		if (m_library)
			FT_Done_FreeType(m_library);
		m_library = nullptr;
	}

	bool render_glyph(char32_t chnum, bitmap_argb32 &bitmap, std::int32_t &width, std::int32_t &xoffs, std::int32_t &yoffs) override
	{
		if (!m_face || (chnum > 0x10FFFF) || ((chnum >= 0xD800) && (chnum <= 0xDFFF)))
			return false;
		if (FT_Load_Char(m_face, FT_ULong(chnum), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
			return false;
		FT_GlyphSlot const slot = m_face->glyph;
		width = std::int32_t(slot->advance.x >> 6);

		FT_Bitmap const &src = slot->bitmap;
		if (src.pixel_mode != FT_PIXEL_MODE_MONO || !src.buffer)
			return false;
		auto const inked = [&src] (int row, int column) -> bool
		{
			int const pitch = src.pitch;
			unsigned char const *const line = (pitch >= 0) ? (src.buffer + row * pitch) : (src.buffer + (int(src.rows) - 1 - row) * -pitch);
			return (line[column >> 3] >> (7 - (column & 7))) & 1;
		};

		// the glyph's rows inside the cell: the baseline is at the ascent
		int const cell = FONT_CELL_HEIGHT;
		int const top = m_ascent - slot->bitmap_top;
		int left = -1, right = -1;
		for (int column = 0; column < int(src.width); ++column)
		{
			for (int row = 0; row < int(src.rows); ++row)
			{
				int const y = top + row;
				if ((y >= 0) && (y < cell) && inked(row, column))
				{
					if (left < 0)
						left = column;
					right = column;
					break;
				}
			}
		}
		if (left < 0)
			return false;

		bitmap.allocate(right - left + 1, cell);
		for (int y = 0; y < cell; ++y)
		{
			std::uint32_t *const dest = &bitmap.pix(y);
			int const row = y - top;
			for (int x = 0; x <= (right - left); ++x)
				dest[x] = ((row >= 0) && (row < int(src.rows)) && inked(row, left + x)) ? 0xFFFFFFFFu : 0x00FFFFFFu;
		}
		xoffs = slot->bitmap_left + left;
		yoffs = cell - m_ascent - 1;
		return bitmap.valid();
	}

private:
	FT_Library m_library = nullptr;
	FT_Face m_face = nullptr;
	int m_ascent = 0;
};

class font_sdl : public osd_module, public font_module
{
public:
	font_sdl() : osd_module("uifontprovider", "sdl") { }
	int start(osd_options const &options) override { return 0; }

	osd_font::ptr make_font() override { return std::make_unique<osd_font_sdl>(); }

	bool list_families(std::string const &font_path, std::vector<std::pair<std::string, std::string> > &result) override
	{
		result.clear();
		if (!FcInit())
			return false;
		FcPattern *const pattern = FcPatternCreate();
		FcObjectSet *const fields = FcObjectSetBuild(FC_FAMILY, static_cast<char *>(nullptr));
		FcFontSet *const fonts = (pattern && fields) ? FcFontList(nullptr, pattern, fields) : nullptr;
		if (fonts)
		{
			for (int i = 0; i < fonts->nfont; ++i)
			{
				FcChar8 *family = nullptr;
				if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
					continue;
				std::string const name(reinterpret_cast<char const *>(family));
				if (name.empty() || (name[0] == '@'))
					continue;
				result.emplace_back(name, name);
			}
			FcFontSetDestroy(fonts);
		}
		if (fields)
			FcObjectSetDestroy(fields);
		if (pattern)
			FcPatternDestroy(pattern);

		std::stable_sort(result.begin(), result.end());
		result.erase(std::unique(result.begin(), result.end()), result.end());
		return fonts != nullptr;
	}
};

} // anonymous namespace

osd_module::ptr make_font_sdl()
{
	return std::make_unique<font_sdl>();
}
