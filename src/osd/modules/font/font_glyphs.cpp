// What the host font providers share.

#include "modules/font/font_glyphs.h"

#include "bitmap.h"
#include "corestr.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

std::string apply_font_name_markers(std::string const &name, char const *default_face, bool &bold, bool &italic)
{
	std::string family = (name == "default") ? std::string(default_face) : name;
	bold = (replace_all_in_text(family, "[B]", "") + replace_all_in_text(family, "[b]", "")) > 0;
	italic = (replace_all_in_text(family, "[I]", "") + replace_all_in_text(family, "[i]", "")) > 0;
	return family;
}

void font_family_list_add(font_family_list &list, std::string const &name)
{
	if (!name.empty() && (name[0] == '@'))
		return;
	if (!list.empty() && (list.back().first == name))
		return;
	list.emplace_back(name, name);
}

void font_family_list_sort(font_family_list &list)
{
	std::stable_sort(list.begin(), list.end());
}

namespace {

// the ink of column x, row y of a cropped glyph as an ARGB pixel
template <typename Ink>
bool crop_glyph(int width, int rows, int cell_height, bitmap_argb32 &dest, int &x_left, Ink const &ink)
{
	if ((cell_height < 1) || (width < 1))
		return false;
	int const last_row = std::min(rows, 50 + cell_height);
	int left = width, right = -1;
	for (int y = 0; y < rows; ++y)
	{
		for (int x = 0; x < width; ++x)
		{
			if (ink(x, y))
			{
				left = std::min(left, x);
				right = std::max(right, x);
			}
		}
	}
	if (right < left)
		return false;

	dest.allocate(right - left + 1, cell_height);
	for (int y = 0; y < cell_height; ++y)
	{
		u32 *const row = &dest.pix(y);
		int const source = 50 + y;
		for (int x = left; x <= right; ++x)
			row[x - left] = (source < last_row) ? ((u32(ink(x, source)) << 24) | 0x00ffffff) : 0x00ffffff;
	}
	x_left = left;
	return dest.valid();
}

} // anonymous namespace

bool crop_alpha_glyph(u8 const *pixels, int stride, int width, int rows, int cell_height, bitmap_argb32 &dest, int &x_left)
{
	width = std::min(width, stride);
	return crop_glyph(width, rows, cell_height, dest, x_left,
			[pixels, stride] (int x, int y) { return pixels[std::size_t(y) * std::size_t(stride) + std::size_t(x)]; });
}

bool crop_mono_glyph(u8 const *bits, int stride, int rows, int cell_height, bitmap_argb32 &dest, int &x_left)
{
	return crop_glyph(stride * 8, rows, cell_height, dest, x_left,
			[bits, stride] (int x, int y) -> u8 { return ((bits[std::size_t(y) * std::size_t(stride) + std::size_t(x >> 3)] >> (7 - (x & 7))) & 1) ? 0xff : 0x00; });
}

int FontDimension::to_pixels() const
{
	if (!m_designUnitsPerEm)
		return 0;
	float const pixels = std::floor(m_value * m_emSize / float(m_designUnitsPerEm));
	// a hostile font's figures stay within an int
	return int(std::clamp(pixels, -1.0e9f, 1.0e9f));
}

FontDimension FontDimension::operator+(FontDimension const &other) const
{
	if (!same_scale(other))
		throw std::invalid_argument("Attempted addition of FontDimension with different scale.");
	return FontDimension(m_designUnitsPerEm, m_emSize, m_value + other.m_value);
}

FontDimension FontDimension::operator-(FontDimension const &other) const
{
	if (!same_scale(other))
		throw std::invalid_argument("Attempted subtraction of FontDimension with different scale.");
	return FontDimension(m_designUnitsPerEm, m_emSize, m_value - other.m_value);
}

glyph_cell glyph_cell_from_metrics(u16 designUnitsPerEm, float emSize, s32 ascent, u32 descent, s32 left_bearing, u32 advance_width, s32 right_bearing)
{
	auto const dim = [designUnitsPerEm, emSize] (float v) { return FontDimension(designUnitsPerEm, emSize, v); };
	FontDimension const lsb = dim(float(left_bearing));
	FontDimension const rsb = dim(float(right_bearing));
	FontDimension const advance = dim(float(advance_width));
	FontDimension const up = dim(float(ascent));
	FontDimension const down = dim(float(descent));
	glyph_cell cell;
	cell.left = lsb.to_pixels();
	cell.black = (advance - lsb - rsb).to_pixels();
	cell.right = rsb.to_pixels();
	cell.ascent = up.to_pixels();
	cell.cell_height = (up + down).to_pixels();
	return cell;
}
