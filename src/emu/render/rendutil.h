// Render utilities: high-quality resampling of ARGB bitmaps, clipping of
// lines and quads, lines as quads, and picture loading for artwork,
// overlays and the user interface.  Loaders never throw: they print on the
// error channel and leave an empty bitmap.
#pragma once

#include "render/render.h"

#include "bitmap.h"

namespace util { class random_read; }

// the picture formats detect_image_format tells apart
enum class image_format : int
{
	PNG = 0,
	JPEG,
	DIB,
	UNRECOGNISED
};

// scales the source into the whole destination, multiplied by the colour:
// area averaging when shrinking (or when forced), bilinear when enlarging;
// with colour alpha below 1 the destination shows through
void resample_argb_hq(bitmap_argb32 &dest, bitmap_argb32 const &source, render_color const &color, bool force = false);

// true when the line lies wholly outside the clip rectangle; otherwise its
// end points have been moved onto the rectangle
bool clip_line(render_bounds &bounds, render_bounds const &clip);

// true when the quad lies wholly outside; otherwise it has been cut to the
// rectangle, and the texture coordinates with it
bool clip_quad(render_bounds &bounds, render_bounds const &clip, quad_texcoords *texcoords);

// the corners of a line drawn as a quad: A and B across its start in the
// first bounds, C and D across its end in the second
std::pair<render_bounds, render_bounds> line_to_quad(render_bounds const &bounds, float width, float length_extension);

// which loader reads the stream; the stream is at offset 0 afterwards
image_format detect_image_format(util::random_read &file);

// a PNG picture; in alpha mode its brightness becomes the alpha of the
// picture already in the bitmap (same size, 8 bits per sample at most).
// True when some alpha is below 255.
bool load_png_into_argb(bitmap_argb32 &bitmap, util::random_read &file, bool load_as_alpha = false);

// a greyscale or RGB JPEG
void load_jpeg_into_argb(bitmap_argb32 &bitmap, util::random_read &file);

// a Windows device-independent bitmap file
void load_dib_into_argb(bitmap_argb32 &bitmap, util::random_read &file);
