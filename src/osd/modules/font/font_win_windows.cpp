// UI fonts through GDI: faces are made at a 200-pixel cell without
// antialiasing, and each glyph is drawn into a one-bit work bitmap and
// cropped to its inked columns.  A face GDI would only substitute for the
// name asked (the face it chose has another name) does not open, so that
// the user interface falls back to its bitmap font.

#include "modules/font/font_glyphs.h"
#include "modules/provider_creators.h"

#include "bitmap.h"
#include "corestr.h"
#include "strconv.h"
#include "unicode.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Opens a GDI font by family name, turns single characters into cropped bitmaps, and lists the
// installed families. The provider at the end hands out font objects, and each of them owns one
// HFONT from a successful open_face until close_face or its destructor. open_face has to succeed
// before render_glyph can draw anything. No device context outlives a call: the methods make a
// memory DC when they need one, and whatever they select into it is swapped back out before it is
// deleted.
constexpr int FONT_HEIGHT = 200;

class osd_font_windows : public osd_font
{
public:
	~osd_font_windows() override { close_face(); }

	bool open_face(std::string const &font_path, std::string const &name, int &height) override
	{
		// Dropping the old font first means that a failed open leaves no face at all, not the
		// previous one.
		close_face();
		bool bold = false, italic = false;
		std::string const family = apply_font_name_markers(name, "Tahoma", bold, italic);

		LOGFONTW logfont{};
		logfont.lfHeight = FONT_HEIGHT;
		logfont.lfWidth = 0;
		logfont.lfEscapement = 0;
		logfont.lfOrientation = 0;
		logfont.lfWeight = bold ? 700 : 500;
		logfont.lfItalic = italic ? TRUE : FALSE;
		logfont.lfUnderline = FALSE;
		logfont.lfStrikeOut = FALSE;
		logfont.lfCharSet = ANSI_CHARSET;
		logfont.lfOutPrecision = OUT_DEFAULT_PRECIS;
		logfont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
		logfont.lfQuality = NONANTIALIASED_QUALITY;
		logfont.lfPitchAndFamily = 0;
		std::u16string const face = wide_from_utf8(family.c_str());
		// lfFaceName holds 32 UTF-16 units with its terminator, so at most 31 are copied: a
		// 40-unit name keeps its first 31. wchar_t is 16 bits on Windows, so the char16_t data can
		// be copied as it is.
		std::size_t const length = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
		std::memcpy(logfont.lfFaceName, face.data(), length * sizeof(wchar_t));
		logfont.lfFaceName[length] = 0;

		height = FONT_HEIGHT;
		m_font = CreateFontIndirectW(&logfont);
		if (!m_font)
			return false;

		// the face GDI chose must be the one asked for
		std::string chosen;
		HDC const dc = CreateCompatibleDC(nullptr);
		if (dc)
		{
			// GDI matches a logical font to a real face when it is selected into a DC, so the
			// chosen name can only be asked for after this.
			HGDIOBJ const old = SelectObject(dc, m_font);
			int const count = GetTextFaceW(dc, 0, nullptr);
			if (count > 0)
			{
				std::vector<wchar_t> buffer(std::size_t(count) + 1, 0);
				GetTextFaceW(dc, count, buffer.data());
				chosen = utf8_from_wide(reinterpret_cast<char16_t const *>(buffer.data()));
			}
			// A font cannot be deleted while a DC holds it, and the mismatch path below deletes it
			// through close_face.
			SelectObject(dc, old);
			DeleteDC(dc);
		}
		// An empty name, left when there was no DC or no answer, counts as a mismatch. Case does
		// not matter: "tahoma" accepts "Tahoma".
		if (chosen.empty() || compare_text_nocase(chosen, family))
		{
			close_face();
			return false;
		}
		return true;
	}

	void close_face() override
	{
		if (m_font)
		{
			DeleteObject(m_font);
			m_font = nullptr;
		}
	}

	bool render_glyph(char32_t chnum, bitmap_argb32 &bitmap, s32 &width, s32 &xoffs, s32 &yoffs) override
	{
		if (!m_font)
			return false;
		HDC const dc = CreateCompatibleDC(nullptr);
		if (!dc)
			return false;
		HGDIOBJ const old_font = SelectObject(dc, m_font);
		TEXTMETRICW metrics{};
		GetTextMetricsW(dc, &metrics);

		// a code point without a UTF-16 form has nothing to draw; its width
		// is still set
		char16_t text[2];
		int const units = utf16_encode_char(text, 2, chnum);
		UINT const measured = (units == 1) ? UINT(text[0]) : UINT(chnum);
		ABC abc{};
		// This call works for TrueType faces only; for others the plain advance width stands in as
		// B, with no side bearings.
		if (!GetCharABCWidthsW(dc, measured, measured, &abc))
		{
			INT plain = 0;
			GetCharWidth32W(dc, measured, measured, &plain);
			abc.abcA = 0;
			abc.abcB = UINT(plain);
			abc.abcC = 0;
		}
		// The advance, not the inked width: A and C may be negative where a glyph overhangs, so
		// -2, 90 and 4 give 92.
		width = abc.abcA + s32(abc.abcB) + abc.abcC;

		int const cell_height = metrics.tmHeight;
		int const work_width = glyph_work_width(width);
		// Drawing starts at row 50, which leaves 50 spare rows above and below the cell: a 200-row
		// cell gives 300 rows and covers 50 to 249.
		int const work_rows = cell_height + 100;
		struct
		{
			BITMAPINFOHEADER header;
			RGBQUAD colors[2];
		} info{};
		info.header.biSize = sizeof(info.header);
		info.header.biWidth = work_width;
		info.header.biHeight = -work_rows;     // top-down
		info.header.biPlanes = 1;
		info.header.biBitCount = 1;
		info.header.biCompression = BI_RGB;
		void *bits = nullptr;
		HBITMAP const work = (units > 0) && (work_width > 0) && (work_rows > 0)
				? CreateDIBSection(dc, reinterpret_cast<BITMAPINFO const *>(&info), DIB_RGB_COLORS, &bits, nullptr, 0)
				: nullptr;
		bool drawn = false;
		if (work && bits)
		{
			// DIB rows are padded to 32 bits, so this is the true row length only for a width that
			// is a multiple of 32.
			int const stride = work_width / 8;
			std::memset(bits, 0, std::size_t(stride) * std::size_t(work_rows));
			HGDIOBJ const old_bitmap = SelectObject(dc, work);
			SetTextColor(dc, RGB(0xff, 0xff, 0xff));
			SetBkColor(dc, RGB(0x00, 0x00, 0x00));
			ExtTextOutW(dc, 50 + abc.abcA, 50, ETO_OPAQUE, nullptr, reinterpret_cast<wchar_t const *>(text), UINT(units), nullptr);
			// GDI may batch drawing calls; the flush makes sure the text is in the bits before
			// they are read directly.
			GdiFlush();
			int x_left = 0;
			drawn = crop_mono_glyph(static_cast<u8 const *>(bits), stride, work_rows, cell_height, bitmap, x_left);
			if (drawn)
			{
				// Relative to the pen, which stood at 50 + abcA: with abcA 3 and the first inked
				// column at 56, the offset is 3.
				xoffs = x_left - abc.abcA - 50;
				yoffs = cell_height - metrics.tmAscent - 1;
			}
			// The bitmap has to leave the DC before it can be deleted. Deleting it also frees the
			// memory behind bits, so the crop must be finished by then.
			SelectObject(dc, old_bitmap);
		}
		if (work)
			DeleteObject(work);
		SelectObject(dc, old_font);
		DeleteDC(dc);
		return drawn && bitmap.valid();
	}

private:
	HFONT m_font = nullptr;
};

int CALLBACK add_family(LOGFONTW const *logfont, TEXTMETRICW const *metrics, DWORD type, LPARAM param)
{
	auto &list = *reinterpret_cast<font_family_list *>(param);
	font_family_list_add(list, utf8_from_wide(reinterpret_cast<char16_t const *>(logfont->lfFaceName)));
	return TRUE;
}

class font_win : public osd_module, public font_module
{
public:
	font_win() : osd_module("uifontprovider", "win") { }

	int start(osd_options const &options) override { return 0; }

	osd_font::ptr make_font() override { return std::make_unique<osd_font_windows>(); }

	bool list_families(std::string const &font_path, std::vector<std::pair<std::string, std::string> > &result) override
	{
		result.clear();
		HDC const dc = CreateCompatibleDC(nullptr);
		LOGFONTW logfont{};
		// With this charset and an empty face name the enumeration covers all families in all
		// character sets, so one family can reach add_family several times.
		logfont.lfCharSet = DEFAULT_CHARSET;
		logfont.lfFaceName[0] = 0;
		logfont.lfPitchAndFamily = 0;
		int const status = EnumFontFamiliesExW(dc, &logfont, reinterpret_cast<FONTENUMPROCW>(&add_family), reinterpret_cast<LPARAM>(&result), 0);
		if (dc)
			DeleteDC(dc);
		font_family_list_sort(result);
		return status >= 0;
	}
};

} // anonymous namespace

osd_module::ptr make_font_win()
{
	return std::make_unique<font_win>();
}
