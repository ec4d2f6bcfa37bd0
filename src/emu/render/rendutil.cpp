// Render utilities: resampling, clipping, lines as quads, picture loading.

#include "render/rendutil.h"

#include "dib.h"
#include "ioprocs.h"
#include "osdprint.h"
#include "png.h"

#include <algorithm>
#include <cmath>

// the JPEG side lives beside the library's glue (rendjpeg.cpp)
bool jpeg_read_header_ok(util::random_read &file);


//**************************************************************************
//  RESAMPLING
//**************************************************************************

namespace {

// A factor of 256 stands for 1.0, so multiplying by it and shifting right by 8 leaves a channel
// unchanged.
struct color_factors
{
	u32 a, r, g, b;
};

// the colour premultiplied by its alpha, in 1/256 steps
color_factors make_factors(render_color const &color)
{
	return color_factors{
		u32(s32(color.a * 256.0f)),
		u32(s32((color.a * color.r) * 256.0f)),
		u32(s32((color.a * color.g) * 256.0f)),
		u32(s32((color.a * color.b) * 256.0f)) };
}

// scales the channel sums and blends over what is there already
inline u32 finish_pixel(u32 a, u32 r, u32 g, u32 b, color_factors const &f, u32 const &existing)
{
	a = (a * f.a) >> 8;
	r = (r * f.r) >> 8;
	g = (g * f.g) >> 8;
	b = (b * f.b) >> 8;
	// At 256 the old pixel has no share. With f.a and f.r at 128, a source red of 200 gives 100
	// and an old red of 100 adds (100 * 128) >> 8 = 50, so 150 is stored.
	if (f.a < 256)
	{
		u32 const pix = existing;
		u32 const inv = 256 - f.a;
		a += ((pix >> 24) * inv) >> 8;
		r += (((pix >> 16) & 0xff) * inv) >> 8;
		g += (((pix >> 8) & 0xff) * inv) >> 8;
		b += ((pix & 0xff) * inv) >> 8;
	}
	return ((a & 0xff) << 24) | ((r & 0xff) << 16) | ((g & 0xff) << 8) | (b & 0xff);
}

// the quotient of a channel sum by the area, exact, without a division
inline u32 divide_exact(u64 sum, u64 area, double inverse)
{
	// The floating-point product can land just beside the true quotient, so the integer checks
	// correct q by one step. The area must not be zero.
	u64 q = u64(double(sum) * inverse);
	if (q * area > sum)
		--q;
	else if ((q + 1) * area <= sum)
		++q;
	return u32(q);
}

// Averages the source rectangle under each destination pixel and hands the result to finish_pixel.
// dx and dy are the rectangle's size in source pixels with 12 fraction bits; they also space the
// rectangles, which therefore neither overlap nor leave gaps.
void resample_average(bitmap_argb32 &dest, bitmap_argb32 const &source, u32 dx, u32 dy, color_factors const &f)
{
	u32 const dwidth = u32(dest.width());
	u32 const dheight = u32(dest.height());
	u64 const area = u64(dx) * dy;
	double const inverse = area ? 1.0 / double(area) : 0.0;

	// whole source pixels per destination pixel: every piece weighs the
	// same, so the channels add up in 16-bit lanes and one reciprocal
	// divides them exactly
	u32 const kx = dx >> 12, ky = dy >> 12;
	// A 16-bit lane holds at most 257 full pixels, as 257 * 255 = 65535; one more could carry into
	// the next channel.
	if ((dx & 0xfff) == 0 && (dy & 0xfff) == 0 && kx * ky > 0 && kx * ky <= 257)
	{
		u32 const count = kx * ky;
		// Rounding the reciprocal up keeps exact multiples from falling one short. For count 3 it
		// is 1431655766, and a sum of 765 comes out as 255; rounded down it would give 254.
		u64 const magic = ((u64(1) << 32) + count - 1) / count;
		for (u32 y = 0; y < dheight; y++)
		{
			u32 *const drow = &dest.pix(y);
			for (u32 x = 0; x < dwidth; x++)
			{
				u64 lanes = 0;
				for (u32 j = 0; j < ky; j++)
				{
					u32 const *const srow = &source.pix(y * ky + j, x * kx);
					for (u32 i = 0; i < kx; i++)
					{
						u64 const pix = srow[i];
						lanes += (pix & 0xff) | ((pix & 0xff00) << 8) | ((pix & 0xff0000) << 16) | ((pix & 0xff000000) << 24);
					}
				}
				u32 const a = u32(((lanes >> 48) * magic) >> 32);
				u32 const r = u32((((lanes >> 32) & 0xffff) * magic) >> 32);
				u32 const g = u32((((lanes >> 16) & 0xffff) * magic) >> 32);
				u32 const b = u32(((lanes & 0xffff) * magic) >> 32);
				drow[x] = finish_pixel(a, r, g, b, f, drow[x]);
			}
		}
		return;
	}

	for (u32 y = 0; y < dheight; y++)
	{
		u32 *const drow = &dest.pix(y);
		u32 const starty = y * dy;
		for (u32 x = 0; x < dwidth; x++)
		{
			u64 suma = 0, sumr = 0, sumg = 0, sumb = 0;
			u32 const startx = x * dx;

			// row bands, then column pieces, each weighted by its share
			u32 cy = starty;
			u32 yleft = dy;
			while (yleft > 0)
			{
				u32 const ychunk = std::min<u32>(0x1000 - (cy & 0xfff), yleft);
				u32 const *const srow = &source.pix(cy >> 12);
				u32 cx = startx;
				u32 xleft = dx;
				// the channels of a band, two to a word: red and blue, alpha and green
				u64 bandrb = 0, bandag = 0;
				while (xleft > 0)
				{
					// A piece ends at the next source pixel border or at the end of the rectangle.
					// With dx = 0x1800, destination pixel 1 starts at 0x1800 and takes 0x800 from
					// source pixel 1 and 0x1000 from source pixel 2.
					u32 const xchunk = std::min<u32>(0x1000 - (cx & 0xfff), xleft);
					u32 const pix = srow[cx >> 12];
					bandrb += (u64(pix & 0xff) | (u64(pix & 0xff0000) << 16)) * xchunk;
					bandag += (u64((pix >> 8) & 0xff) | (u64(pix & 0xff000000) << 8)) * xchunk;
					cx += xchunk;
					xleft -= xchunk;
				}
				// The piece widths add up to dx and the band heights to dy, so the weights total
				// the area that the sums are divided by.
				suma += (bandag >> 32) * ychunk;
				sumr += (bandrb >> 32) * ychunk;
				sumg += (bandag & 0xffffffff) * ychunk;
				sumb += (bandrb & 0xffffffff) * ychunk;
				cy += ychunk;
				yleft -= ychunk;
			}

			// a source too small to cover a destination pixel gives nothing
			u32 a = 0, r = 0, g = 0, b = 0;
			if (area != 0)
			{
				a = divide_exact(suma, area, inverse);
				r = divide_exact(sumr, area, inverse);
				g = divide_exact(sumg, area, inverse);
				b = divide_exact(sumb, area, inverse);
			}
			drow[x] = finish_pixel(a, r, g, b, f, drow[x]);
		}
	}
}

// the channels of a pixel two to a word, each with room for a 24-bit weight
inline u64 spread_rb(u32 pix) { return u64(pix & 0xff) | (u64(pix & 0xff0000) << 16); }
inline u64 spread_ag(u32 pix) { return u64((pix >> 8) & 0xff) | (u64(pix >> 24) << 32); }

// Blends the four source pixels nearest to the centre of each destination pixel, weighted by
// closeness. No more than four are read, so this suits steps of up to one source pixel.
void resample_bilinear(bitmap_argb32 &dest, bitmap_argb32 const &source, u32 dx, u32 dy, color_factors const &f)
{
	u32 const dwidth = u32(dest.width());
	u32 const dheight = u32(dest.height());
	s64 const maxx = s64(source.width()) << 12;
	s64 const maxy = s64(source.height()) << 12;

	for (u32 y = 0; y < dheight; y++)
	{
		u32 *const drow = &dest.pix(y);
		// Adding half a step reaches the destination pixel's centre, and taking off 0x800 makes
		// whole values fall on source pixel centres. At double size dy is 0x800, so row 0 gives
		// 0x400 - 0x800 = -0x400.
		s32 const cy = s32(y * dy + dy / 2) - 0x800;
		// The mask also works for negative positions: -0x400 gives 0xc00, so source row 0 gets
		// three quarters of the weight and the absent row above it one quarter.
		u32 const fy = u32(cy) & 0xfff;
		bool const top_in = cy >= 0 && cy < maxy;
		bool const bottom_in = (cy + 0x1000) >= 0 && (cy + 0x1000) < maxy;
		u32 const *const toprow = top_in ? &source.pix(cy >> 12) : nullptr;
		u32 const *const bottomrow = bottom_in ? &source.pix((cy + 0x1000) >> 12) : nullptr;

		for (u32 x = 0; x < dwidth; x++)
		{
			s32 const cx = s32(x * dx + dx / 2) - 0x800;
			u32 const fx = u32(cx) & 0xfff;
			// The shift rounds down, so -0x400 gives -1 and lx + 1 is source column 0. A division
			// would round to 0 and pick the wrong pair; this is also why left and right are
			// range-checked separately.
			s32 const lx = cx >> 12;
			u32 pix0, pix1, pix2, pix3;
			if (toprow && bottomrow && cx >= 0 && (cx + 0x1000) < maxx)
			{
				pix0 = toprow[lx];
				pix1 = toprow[lx + 1];
				pix2 = bottomrow[lx];
				pix3 = bottomrow[lx + 1];
			}
			else
			{
				// near the edges, pixels outside count as transparent black
				bool const left_in = cx >= 0 && cx < maxx;
				bool const right_in = (cx + 0x1000) >= 0 && (cx + 0x1000) < maxx;
				pix0 = (toprow && left_in) ? toprow[lx] : 0;
				pix1 = (toprow && right_in) ? toprow[lx + 1] : 0;
				pix2 = (bottomrow && left_in) ? bottomrow[lx] : 0;
				pix3 = (bottomrow && right_in) ? bottomrow[lx + 1] : 0;
			}

			// The four weights add up to 2^24, so a weighted channel stays below 2^32 and cannot
			// spill into the one above it. The results then sit at bits 24 and 56 of each word.
			u32 const w0 = (0x1000 - fx) * (0x1000 - fy);
			u32 const w1 = fx * (0x1000 - fy);
			u32 const w2 = (0x1000 - fx) * fy;
			u32 const w3 = fx * fy;

			u64 const rb = spread_rb(pix0) * w0 + spread_rb(pix1) * w1 + spread_rb(pix2) * w2 + spread_rb(pix3) * w3;
			u64 const ag = spread_ag(pix0) * w0 + spread_ag(pix1) * w1 + spread_ag(pix2) * w2 + spread_ag(pix3) * w3;
			drow[x] = finish_pixel(u32(ag >> 56), u32((rb >> 56) & 0xff), u32((ag >> 24) & 0xff), u32((rb >> 24) & 0xff), f, drow[x]);
		}
	}
}

} // anonymous namespace

void resample_argb_hq(bitmap_argb32 &dest, bitmap_argb32 const &source, render_color const &color, bool force)
{
	if (dest.width() <= 0 || dest.height() <= 0 || !dest.valid())
		return;

	// The step in source pixels, with 12 fraction bits: 640 pixels onto 256 give 0x2800, or 2.5.
	// Rounding down keeps the last rectangle within the source.
	u32 const dx = u32((u64(u32(std::max(source.width(), 0))) << 12) / u32(dest.width()));
	u32 const dy = u32((u64(u32(std::max(source.height(), 0))) << 12) / u32(dest.height()));
	color_factors const factors = make_factors(color);

	// nothing to sample: every destination pixel takes transparent black
	if (!source.valid() || source.width() <= 0 || source.height() <= 0)
	{
		// At full colour alpha this clears the destination; at a lower alpha it dims the old
		// pixels.
		for (s32 y = 0; y < dest.height(); y++)
			for (s32 x = 0; x < dest.width(); x++)
				dest.pix(y, x) = finish_pixel(0, 0, 0, 0, factors, dest.pix(y, x));
		return;
	}

	// Shrinking on either axis needs the average, since four neighbours would skip source pixels.
	// At equal size without force, the bilinear fractions are zero and each source pixel is taken
	// as it is.
	if (dx > 0x1000 || dy > 0x1000 || force)
		resample_average(dest, source, dx, dy, factors);
	else
		resample_bilinear(dest, source, dx, dy, factors);
}


//**************************************************************************
//  CLIPPING
//**************************************************************************

bool clip_line(render_bounds &bounds, render_bounds const &clip)
{
	auto outcode = [&clip] (float x, float y)
	{
		int code = 0;
		if (y > clip.y1)
			code |= 1;
		else if (y < clip.y0)
			code |= 2;
		if (x > clip.x1)
			code |= 4;
		else if (x < clip.x0)
			code |= 8;
		return code;
	};

	// Each round moves one outside end onto one edge and tests again, as it may still lie beyond
	// another edge. With a clip of 0 to 8 on both axes, a line from (-10, 0) to (10, 20) first
	// gets its start moved to (0, 10); both ends are then beyond y1 and it is rejected. The bounds
	// may thus have changed even when the result is true.
	while (true)
	{
		int const code0 = outcode(bounds.x0, bounds.y0);
		int const code1 = outcode(bounds.x1, bounds.y1);
		if ((code0 | code1) == 0)
			return false;
		if (code0 & code1)
			return true;

		int const code = code0 ? code0 : code1;
		float x, y;
		if (code & 1)
		{
			// The divisor cannot be zero: the other end is not beyond this edge, or the shared-bit
			// test would have returned. The same holds for the other three branches.
			x = ((clip.y1 - bounds.y0) * (bounds.x1 - bounds.x0)) / (bounds.y1 - bounds.y0) + bounds.x0;
			y = clip.y1;
		}
		else if (code & 2)
		{
			x = ((clip.y0 - bounds.y0) * (bounds.x1 - bounds.x0)) / (bounds.y1 - bounds.y0) + bounds.x0;
			y = clip.y0;
		}
		else if (code & 4)
		{
			y = ((clip.x1 - bounds.x0) * (bounds.y1 - bounds.y0)) / (bounds.x1 - bounds.x0) + bounds.y0;
			x = clip.x1;
		}
		else
		{
			y = ((clip.x0 - bounds.x0) * (bounds.y1 - bounds.y0)) / (bounds.x1 - bounds.x0) + bounds.y0;
			x = clip.x0;
		}

		if (code == code0)
		{
			bounds.x0 = x;
			bounds.y0 = y;
		}
		else
		{
			bounds.x1 = x;
			bounds.y1 = y;
		}
	}
}

// Cuts the edges one after another, each cut working on the bounds and texture coordinates left by
// the one before. texcoords may be null, and then only the bounds are cut.
bool clip_quad(render_bounds &bounds, render_bounds const &clip, quad_texcoords *texcoords)
{
	// wholly outside; touching an edge is still inside
	if (bounds.y1 < clip.y0 || bounds.y0 > clip.y1 || bounds.x1 < clip.x0 || bounds.x0 > clip.x1)
		return true;

	if (bounds.y0 < clip.y0)
	{
		// The share of the height cut away, taken before bounds.y0 changes. For y from -10 to 30
		// and clip.y0 = 0 it is 10 / 40 = 0.25, so the top texture corners move a quarter of the
		// way to the bottom ones. The height is above zero, because the quad reaches the clip edge
		// from outside it.
		float const frac = (clip.y0 - bounds.y0) / (bounds.y1 - bounds.y0);
		bounds.y0 = clip.y0;
		if (texcoords)
		{
			texcoords->tl.u += (texcoords->bl.u - texcoords->tl.u) * frac;
			texcoords->tl.v += (texcoords->bl.v - texcoords->tl.v) * frac;
			texcoords->tr.u += (texcoords->br.u - texcoords->tr.u) * frac;
			texcoords->tr.v += (texcoords->br.v - texcoords->tr.v) * frac;
		}
	}

	if (bounds.y1 > clip.y1)
	{
		float const frac = (bounds.y1 - clip.y1) / (bounds.y1 - bounds.y0);
		bounds.y1 = clip.y1;
		if (texcoords)
		{
			texcoords->bl.u -= (texcoords->bl.u - texcoords->tl.u) * frac;
			texcoords->bl.v -= (texcoords->bl.v - texcoords->tl.v) * frac;
			texcoords->br.u -= (texcoords->br.u - texcoords->tr.u) * frac;
			texcoords->br.v -= (texcoords->br.v - texcoords->tr.v) * frac;
		}
	}

	if (bounds.x0 < clip.x0)
	{
		float const frac = (clip.x0 - bounds.x0) / (bounds.x1 - bounds.x0);
		bounds.x0 = clip.x0;
		if (texcoords)
		{
			texcoords->tl.u += (texcoords->tr.u - texcoords->tl.u) * frac;
			texcoords->tl.v += (texcoords->tr.v - texcoords->tl.v) * frac;
			texcoords->bl.u += (texcoords->br.u - texcoords->bl.u) * frac;
			texcoords->bl.v += (texcoords->br.v - texcoords->bl.v) * frac;
		}
	}

	if (bounds.x1 > clip.x1)
	{
		float const frac = (bounds.x1 - clip.x1) / (bounds.x1 - bounds.x0);
		bounds.x1 = clip.x1;
		if (texcoords)
		{
			texcoords->tr.u -= (texcoords->tr.u - texcoords->tl.u) * frac;
			texcoords->tr.v -= (texcoords->tr.v - texcoords->tl.v) * frac;
			texcoords->br.u -= (texcoords->br.u - texcoords->bl.u) * frac;
			texcoords->br.v -= (texcoords->br.v - texcoords->bl.v) * frac;
		}
	}
	return false;
}

std::pair<render_bounds, render_bounds> line_to_quad(render_bounds const &bounds, float width, float length_extension)
{
	render_bounds modbounds = bounds;
	float const half_width = width * 0.5f;

	float unitx = modbounds.x1 - modbounds.x0;
	float unity = modbounds.y1 - modbounds.y0;

	if (unitx == 0.0f && unity == 0.0f)
	{
		// a point becomes a square of the line's width, turned by 45 degrees
		unitx = unity = half_width * 0.70710677f;
		modbounds.x0 -= unitx;
		modbounds.y0 -= unity;
		modbounds.x1 += unitx;
		modbounds.y1 += unity;
	}
	else
	{
		float const length = std::sqrt(unitx * unitx + unity * unity);
		// Each end moves out by half the extension. This must come before unitx and unity are
		// scaled, while they still divide by length to a unit direction.
		if (length_extension > 0.0f)
		{
			float const half_extension = length_extension * 0.5f;
			float const extx = unitx / length * half_extension;
			float const exty = unity / length * half_extension;
			modbounds.x0 -= extx;
			modbounds.y0 -= exty;
			modbounds.x1 += extx;
			modbounds.y1 += exty;
		}
		float const invlength = half_width / length;
		unitx *= invlength;
		unity *= invlength;
	}

	// Turning the scaled direction by 90 degrees gives the offset to each side. A line from (0, 0)
	// to (10, 0) of width 2 gets the corners (0, 1) and (0, -1) at its start, (10, 1) and (10, -1)
	// at its end.
	render_bounds start{ modbounds.x0 - unity, modbounds.y0 + unitx, modbounds.x0 + unity, modbounds.y0 - unitx };
	render_bounds end{ modbounds.x1 - unity, modbounds.y1 + unitx, modbounds.x1 + unity, modbounds.y1 - unitx };
	return { start, end };
}


//**************************************************************************
//  PICTURE LOADING
//**************************************************************************

image_format detect_image_format(util::random_read &file)
{
	std::error_condition const sigerr = png_verify_signature(file);
	// Each probe reads from the stream, so it is rewound before the next one and before returning,
	// whatever the outcome.
	file.seek(0, SEEK_SET);
	if (!sigerr)
		return image_format::PNG;

	bool const jpeg = jpeg_read_header_ok(file);
	file.seek(0, SEEK_SET);
	if (jpeg)
		return image_format::JPEG;

	std::error_condition const diberr = read_dib_header(file);
	file.seek(0, SEEK_SET);
	return diberr ? image_format::UNRECOGNISED : image_format::DIB;
}

namespace {

// the share of each colour in perceived brightness
inline u8 brightness(u8 r, u8 g, u8 b)
{
	// The weights add up to 1000, so white stays at exactly 255.
	return u8((222 * u32(r) + 707 * u32(g) + 71 * u32(b)) / 1000);
}

// the brightness of the PNG's pixels becomes the bitmap's alpha
bool copy_png_to_alpha(bitmap_argb32 &dest, png_image_info const &png)
{
	static constexpr u8 xa[7] = { 7, 3, 3, 1, 1, 0, 0 };
	static constexpr u8 ya[7] = { 7, 7, 3, 3, 1, 1, 0 };
	static constexpr u8 xs[7] = { 3, 3, 2, 2, 1, 1, 0 };
	static constexpr u8 ys[7] = { 3, 3, 3, 2, 2, 1, 1 };

	int samples;
	// Samples per pixel for each PNG colour type. An alpha sample in the picture counts for the
	// stepping but is otherwise ignored.
	switch (png.color_type)
	{
	case 0: samples = 1; break;
	case 2: samples = 3; break;
	case 3: samples = 1; break;
	case 4: samples = 2; break;
	case 6: samples = 4; break;
	default: return false;
	}

	int const passes = png.interlace_method ? 7 : 1;
	u8 accumulate = 0xff;
	u8 const *src = png.image.get();
	for (int pass = 0; pass < passes; pass++)
	{
		u32 const columns = png.interlace_method ? ((png.width + xa[pass]) >> xs[pass]) : png.width;
		u32 const rows = png.interlace_method ? ((png.height + ya[pass]) >> ys[pass]) : png.height;
		u64 const rowbytes = (u64(png.bit_depth) * samples * columns + 7) >> 3;
		u8 const *pass_data = src;

		for (u32 j = 0; j < rows && columns > 0; j++)
		{
			u32 const y = png.interlace_method ? ((j << ys[pass]) + (1 << ys[pass]) - ya[pass] - 1) : j;
			u8 const *p = pass_data + u64(j) * rowbytes;
			for (u32 i = 0; i < columns; i++, p += samples)
			{
				u32 const x = png.interlace_method ? ((i << xs[pass]) + (1 << xs[pass]) - xa[pass] - 1) : i;
				u8 alpha;
				switch (png.color_type)
				{
				case 3:
					// A palette index past the end gives alpha 0 instead of reading beyond the
					// palette.
					alpha = (p[0] < png.num_palette) ? brightness(png.palette[p[0] * 3], png.palette[p[0] * 3 + 1], png.palette[p[0] * 3 + 2]) : 0;
					break;
				case 0:
				case 4:
					alpha = p[0];
					break;
				default:
					alpha = brightness(p[0], p[1], p[2]);
					break;
				}
				// The AND keeps 0xff only while every alpha is 255; a single lower value clears a
				// bit for good.
				accumulate &= alpha;
				if (x < u32(dest.width()) && y < u32(dest.height()))
				{
					u32 &pix = dest.pix(y, x);
					pix = (pix & 0x00ffffff) | (u32(alpha) << 24);
				}
			}
		}
		src += u64(rows) * (rowbytes + 1);
	}
	return accumulate != 0xff;
}

} // anonymous namespace

// False can mean an opaque picture as well as a failure. After a failure the bitmap is empty in
// normal mode, but keeps its pixels in alpha mode.
bool load_png_into_argb(bitmap_argb32 &bitmap, util::random_read &file, bool load_as_alpha)
{
	if (!load_as_alpha)
		bitmap.reset();

	// pictures of 2^20 pixels or more in one direction are refused like
	// damaged ones
	png_image_info png;
	if (png.read_file(file) || png.width >= (1u << 20) || png.height >= (1u << 20))
	{
		osd_print_error("Error reading PNG file\n");
		return false;
	}
	if (png.expand_to_8bit())
	{
		osd_print_error("Error upsampling PNG bitmap\n");
		return false;
	}

	if (!load_as_alpha)
	{
		bool hasalpha = false;
		std::error_condition const err = png.expand_to_bitmap(bitmap, hasalpha);
		if (err)
		{
			osd_print_error("Error copying PNG bitmap to VORN bitmap\n");
			bitmap.reset();
			return false;
		}
		return hasalpha;
	}

	// The alpha goes into pixels that already exist, so the sizes must match exactly; a mismatch
	// returns without a message.
	if (png.width != u32(bitmap.width()) || png.height != u32(bitmap.height()) || !bitmap.valid())
		return false;
	if (png.bit_depth > 8)
	{
		osd_print_error("Unsupported bit depth %d (8 bit max)\n", png.bit_depth);
		return false;
	}
	return copy_png_to_alpha(bitmap, png);
}

void load_dib_into_argb(bitmap_argb32 &bitmap, util::random_read &file)
{
	bitmap.reset();
	// The second reset drops whatever a failed read left in the bitmap, so callers can detect
	// failure by its being empty.
	if (read_dib_image(file, bitmap))
	{
		osd_print_error("Error reading Microsoft DIB file\n");
		bitmap.reset();
	}
}
