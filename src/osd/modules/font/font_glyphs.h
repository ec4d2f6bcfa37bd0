// What the host font providers share, free of the host's headers: the name
// markers of a requested face, the family list, the cropping of a drawn
// glyph to its inked columns, and the design-unit arithmetic of outline
// fonts.
#pragma once

#include "osdcomm.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class bitmap_argb32;

// The family of a requested face name: "default" becomes the provider's
// default face, then "[B]"/"[b]" ask for bold and "[I]"/"[i]" for italic
// and are removed.
std::string apply_font_name_markers(std::string const &name, char const *default_face, bool &bold, bool &italic);

using font_family_list = std::vector<std::pair<std::string, std::string> >;

// one face name as the host enumerates it: vertical-writing faces ("@...")
// and a repeat of the face added last are skipped
void font_family_list_add(font_family_list &list, std::string const &name);
// stable, by name then display name, comparing bytes
void font_family_list_sort(font_family_list &list);

// The glyph drawn into a work bitmap at row 50: the bitmap gets the inked
// columns, exactly cell_height rows from row 50 on, white with the ink in
// the alpha byte.  The work bitmap has 8-bit alpha pixels (stride bytes a
// row) or 1-bit pixels (most significant bit first).  False, with the
// bitmap and x_left untouched, when nothing is inked or the cell is empty.
bool crop_alpha_glyph(u8 const *pixels, int stride, int width, int rows, int cell_height, bitmap_argb32 &dest, int &x_left);
bool crop_mono_glyph(u8 const *bits, int stride, int rows, int cell_height, bitmap_argb32 &dest, int &x_left);

// the width of the work bitmap of a glyph: its width plus 100, rounded up
// to a multiple of 32
inline int glyph_work_width(int width) { return (width + 131) & ~31; }

// A quantity in font design units together with its scale.
class FontDimension
{
public:
	FontDimension(u16 designUnitsPerEm, float emSize, float value) : m_designUnitsPerEm(designUnitsPerEm), m_emSize(emSize), m_value(value) { }

	u16 designUnitsPerEm() const { return m_designUnitsPerEm; }
	float emSize() const { return m_emSize; }
	float value() const { return m_value; }

	// floor(value x em size / design units per em) in single precision
	int to_pixels() const;

	// both raise std::invalid_argument for dimensions of different scale
	FontDimension operator+(FontDimension const &other) const;
	FontDimension operator-(FontDimension const &other) const;

private:
	bool same_scale(FontDimension const &other) const { return (m_designUnitsPerEm == other.m_designUnitsPerEm) && (m_emSize == other.m_emSize); }

	u16 m_designUnitsPerEm;
	float m_emSize;
	float m_value;
};

// The face metrics of one glyph in design units and the pixel figures of
// its cell: advance width (left + black + right), the left bearing the
// bitmap is placed by, ascent and cell height.
struct glyph_cell
{
	int left;
	int black;
	int right;
	int ascent;
	int cell_height;

	int width() const { return left + black + right; }
};
glyph_cell glyph_cell_from_metrics(u16 designUnitsPerEm, float emSize, s32 ascent, u32 descent, s32 left_bearing, u32 advance_width, s32 right_bearing);
