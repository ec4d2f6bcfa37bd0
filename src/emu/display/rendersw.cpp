// The software rasteriser: primitive lists drawn into 32-bit pixel arrays.
//
// Every quad routine is built from three pieces: a texel fetcher (format,
// filter and wrap mode), an optional brightness lookup on the fetched texel,
// and a per-pixel shading lambda chosen once per primitive from the colour
// (plain, tinted or translucent).  walk_quad() runs the lambda over the
// clipped rectangle in 16.16 texel steps.
#include "display/rendersw.h"

#include "emucore.h"
#include "render/render.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

//**************************************************************************
//  CONVERSIONS AND COLOUR FACTORS
//**************************************************************************

// a float to a 32-bit integer without undefined conversions: NaN becomes 0
// and values out of range the nearest end
inline s32 to_s32(float value)
{
	if (!(value == value))
		return 0;
	if (value <= -2147483648.0f)
		return INT32_MIN;
	if (value >= 2147483648.0f)
		return INT32_MAX;
	return s32(value);
}

// a colour factor: the value limited to 0..256 and truncated
inline u32 factor(float value)
{
	if (!(value > 0.0f))
		return 0;
	if (value >= 256.0f)
		return 256;
	return u32(value);
}

// an 8-bit colour value limited to 0..255 and truncated
inline u32 factor8(float value)
{
	if (!(value > 0.0f))
		return 0;
	if (value >= 255.0f)
		return 255;
	return u32(value);
}

// one edge of a pixel rectangle: rounded to nearest, limited to 0..limit
// before it becomes an integer
inline s32 pixel_edge(float coord, s32 limit)
{
	float const rounded = std::floor(coord + 0.5f);
	if (!(rounded > 0.0f))
		return 0;
	if (rounded >= float(limit))
		return limit;
	return s32(rounded);
}

inline bool is_plain(render_color const &c) { return c.r >= 1.0f && c.g >= 1.0f && c.b >= 1.0f && c.a >= 1.0f; }
inline bool is_opaque(render_color const &c) { return c.a >= 1.0f; }
inline bool is_transparent(render_color const &c) { return c.a < 0.0001f; }

inline u32 chan_r(u32 x) { return (x >> 16) & 0xff; }
inline u32 chan_g(u32 x) { return (x >> 8) & 0xff; }
inline u32 chan_b(u32 x) { return x & 0xff; }
inline u32 sat(u32 x) { return (x > 255) ? 255 : x; }
inline u32 pack(u32 r, u32 g, u32 b) { return (r << 16) | (g << 8) | b; }

// each channel of two colours added and limited to 255; top byte 0
inline u32 add_saturate(u32 p, u32 k)
{
	return pack(sat(chan_r(p) + chan_r(k)), sat(chan_g(p) + chan_g(k)), sat(chan_b(p) + chan_b(k)));
}

// each channel scaled by i/256
inline u32 scale_rgb(u32 k, u32 i)
{
	return pack((chan_r(k) * i) >> 8, (chan_g(k) * i) >> 8, (chan_b(k) * i) >> 8);
}


//**************************************************************************
//  TEXEL ADDRESSING
//**************************************************************************

inline s32 clamp_index(s32 index, s32 size)
{
	return (index < 0) ? 0 : (index >= size) ? (size - 1) : index;
}

inline s32 wrap_index(s32 index, s32 size)
{
	index %= size;
	return (index < 0) ? (index + size) : index;
}

// the two neighbours a clamped bilinear fetch blends
inline void clamp_pair(s32 index, s32 size, s32 &i0, s32 &i1)
{
	if (index < 0)
	{
		i0 = i1 = 0;
		return;
	}
	i0 = index;
	i1 = index + 1;
	if (i1 >= size)
		i0 = i1 = size - 1;
}

inline void wrap_pair(s32 index, s32 size, s32 &i0, s32 &i1)
{
	i0 = wrap_index(index, size);
	i1 = i0 + 1;
	if (i1 == size)
		i1 = 0;
}

template <typename T>
inline T const *texel_row(texture_info const &tex, s32 row)
{
	return static_cast<T const *>(tex.base) + std::size_t(row) * tex.rowpixels;
}

inline u32 lookup_rgb(rgb_t const *lut, u32 texel)
{
	return pack(u32(lut[chan_r(texel)]) & 0xff, u32(lut[chan_g(texel)]) & 0xff, u32(lut[chan_b(texel)]) & 0xff);
}

} // anonymous namespace


//**************************************************************************
//  SHARED ARITHMETIC
//**************************************************************************

template <bool Bilinear>
u32 snapshot_rasteriser<Bilinear>::bilinear_blend(u32 tl, u32 tr, u32 bl, u32 br, u32 fu, u32 fv)
{
	// per-pixel hot path
#if defined(__SSE2__)
	// four channels at once: texel bytes interleaved with their neighbour's
	// as 16-bit pairs, weighted by (256 - f, f) pairs in one multiply-add
	__m128i const zero = _mm_setzero_si128();
	__m128i const wu = _mm_set1_epi32(s32((fu << 16) | (256 - fu)));
	__m128i const wv = _mm_set1_epi32(s32((fv << 16) | (256 - fv)));
	__m128i const top_pairs = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(s32(tl)), _mm_cvtsi32_si128(s32(tr))), zero);
	__m128i const bottom_pairs = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(s32(bl)), _mm_cvtsi32_si128(s32(br))), zero);
	__m128i const top = _mm_srli_epi32(_mm_madd_epi16(top_pairs, wu), 1);
	__m128i const bottom = _mm_srli_epi32(_mm_madd_epi16(bottom_pairs, wu), 1);
	// at most 32640 each, so they pack into 16-bit lanes; then (top, bottom)
	// pairs weighted by (256 - fv, fv)
	__m128i const packed = _mm_packs_epi32(top, bottom);
	__m128i const pairs = _mm_unpacklo_epi16(packed, _mm_unpackhi_epi64(packed, packed));
	__m128i result = _mm_srli_epi32(_mm_madd_epi16(pairs, wv), 15);
	result = _mm_packs_epi32(result, result);
	result = _mm_packus_epi16(result, result);
	return u32(_mm_cvtsi128_si32(result));
#else
	// two channels per 32-bit word in 16-bit lanes for the horizontal pass
	// (at most 255 * 256), two per 64-bit word in 32-bit lanes for the
	// vertical pass (at most 32640 * 256)
	u32 const iu = 256 - fu;
	u32 const iv = 256 - fv;
	u32 const top_rb = (tl & 0x00ff00ff) * iu + (tr & 0x00ff00ff) * fu;
	u32 const top_ag = ((tl >> 8) & 0x00ff00ff) * iu + ((tr >> 8) & 0x00ff00ff) * fu;
	u32 const bot_rb = (bl & 0x00ff00ff) * iu + (br & 0x00ff00ff) * fu;
	u32 const bot_ag = ((bl >> 8) & 0x00ff00ff) * iu + ((br >> 8) & 0x00ff00ff) * fu;
	auto const spread = [] (u32 lanes) { return (u64((lanes >> 17) & 0x7fff) << 32) | ((lanes >> 1) & 0x7fff); };
	u64 const rb = spread(top_rb) * iv + spread(bot_rb) * fv;
	u64 const ag = spread(top_ag) * iv + spread(bot_ag) * fv;
	return (u32((ag >> 47) & 0xff) << 24) | (u32((rb >> 47) & 0xff) << 16) | (u32((ag >> 15) & 0xff) << 8) | u32((rb >> 15) & 0xff);
#endif
}

template <bool Bilinear>
u32 snapshot_rasteriser<Bilinear>::ycbcr_to_rgb(u32 ycbcr)
{
	s32 const y = s32(ycbcr & 0xff) * 298;
	s32 const cb = s32((ycbcr >> 8) & 0xff);
	s32 const cr = s32((ycbcr >> 16) & 0xff);
	auto const limit = [] (s32 v) -> u32 { return (v < 0) ? 0 : (v > 65535) ? 255 : u32(v >> 8); };
	u32 const r = limit(y + 409 * cr - 56992);
	u32 const g = limit(y - 100 * cb - 208 * cr + 34784);
	u32 const b = limit(y + 516 * cb - 70688);
	return 0xff000000 | pack(r, g, b);
}


//**************************************************************************
//  TEXEL FETCHERS
//**************************************************************************

template <bool Bilinear>
u32 snapshot_rasteriser<Bilinear>::texel_rgb32_clamp(texture_info const &tex, s32 u, s32 v)
{
	s32 const w = s32(tex.width), h = s32(tex.height);
	if constexpr (!Bilinear)
	{
		return texel_row<u32>(tex, clamp_index(v >> 16, h))[clamp_index(u >> 16, w)];
	}
	else
	{
		s32 c0, c1, r0, r1;
		clamp_pair(u >> 16, w, c0, c1);
		clamp_pair(v >> 16, h, r0, r1);
		u32 const *const row0 = texel_row<u32>(tex, r0);
		u32 const *const row1 = texel_row<u32>(tex, r1);
		return bilinear_blend(row0[c0], row0[c1], row1[c0], row1[c1], (u >> 8) & 0xff, (v >> 8) & 0xff);
	}
}

template <bool Bilinear>
u32 snapshot_rasteriser<Bilinear>::texel_rgb32_wrap(texture_info const &tex, s32 u, s32 v)
{
	s32 const w = s32(tex.width), h = s32(tex.height);
	if constexpr (!Bilinear)
	{
		return texel_row<u32>(tex, wrap_index(v >> 16, h))[wrap_index(u >> 16, w)];
	}
	else
	{
		s32 c0, c1, r0, r1;
		wrap_pair(u >> 16, w, c0, c1);
		wrap_pair(v >> 16, h, r0, r1);
		u32 const *const row0 = texel_row<u32>(tex, r0);
		u32 const *const row1 = texel_row<u32>(tex, r1);
		return bilinear_blend(row0[c0], row0[c1], row1[c0], row1[c1], (u >> 8) & 0xff, (v >> 8) & 0xff);
	}
}

namespace {

template <bool Bilinear, typename Raster>
inline u32 texel_ind16(texture_info const &tex, s32 u, s32 v)
{
	s32 const w = s32(tex.width), h = s32(tex.height);
	rgb_t const *const palette = tex.palette;
	if constexpr (!Bilinear)
	{
		return palette[texel_row<u16>(tex, clamp_index(v >> 16, h))[clamp_index(u >> 16, w)]];
	}
	else
	{
		s32 c0, c1, r0, r1;
		clamp_pair(u >> 16, w, c0, c1);
		clamp_pair(v >> 16, h, r0, r1);
		u16 const *const row0 = texel_row<u16>(tex, r0);
		u16 const *const row1 = texel_row<u16>(tex, r1);
		return Raster::bilinear_blend(palette[row0[c0]], palette[row0[c1]], palette[row1[c0]], palette[row1[c1]], (u >> 8) & 0xff, (v >> 8) & 0xff);
	}
}

// YUY16: word pairs share Cb (low byte of the even word) and Cr (low byte of
// the odd word); each word's high byte is its pixel's Y
template <bool Bilinear, typename Raster>
inline u32 texel_yuy16(texture_info const &tex, s32 u, s32 v)
{
	s32 const w = s32(tex.width), h = s32(tex.height);
	if constexpr (!Bilinear)
	{
		s32 const c = clamp_index(u >> 16, w);
		u16 const *const pair = texel_row<u16>(tex, clamp_index(v >> 16, h)) + (c & ~1);
		u32 const y = (c & 1) ? (pair[1] >> 8) : (pair[0] >> 8);
		return Raster::ycbcr_to_rgb(y | ((pair[0] & 0xff) << 8) | ((pair[1] & 0xff) << 16));
	}
	else
	{
		s32 c0, c1, r0, r1;
		clamp_pair(u >> 16, w, c0, c1);
		clamp_pair(v >> 16, h, r0, r1);
		u16 const *const p = texel_row<u16>(tex, r0) + (c0 & ~1);
		u16 const *const q = texel_row<u16>(tex, r1) + (c0 & ~1);
		bool const d = (c1 != c0);
		auto const hi = [] (u16 word) { return u32(word >> 8); };
		auto const lo = [] (u16 word) { return u32(word & 0xff); };
		u32 const chroma0 = (lo(p[0]) << 8) | (lo(p[1]) << 16);
		u32 const chroma1 = (lo(q[0]) << 8) | (lo(q[1]) << 16);
		u32 tl, tr, bl, br;
		if (!(u & 0x10000))
		{
			tl = hi(p[0]) | chroma0;
			tr = hi(p[d]) | chroma0;
			bl = hi(q[0]) | chroma1;
			br = hi(q[d]) | chroma1;
		}
		else
		{
			tl = hi(p[1]) | chroma0;
			tr = d ? (hi(p[2]) | (lo(p[2]) << 8) | (lo(p[3]) << 16)) : tl;
			bl = hi(q[1]) | chroma1;
			br = d ? (hi(q[2]) | (lo(q[2]) << 8) | (lo(q[3]) << 16)) : bl;
		}
		return Raster::ycbcr_to_rgb(Raster::bilinear_blend(tl, tr, bl, br, (u >> 8) & 0xff, (v >> 8) & 0xff));
	}
}

// a fetcher whose red, green and blue go through the brightness lookup;
// KeepAlpha carries the texel's alpha along for the routines that use it
template <bool KeepAlpha, typename Fetch>
inline auto with_lookup(Fetch fetch, rgb_t const *lut)
{
	return [fetch, lut] (s32 u, s32 v) -> u32
	{
		u32 const texel = fetch(u, v);
		return (KeepAlpha ? (texel & 0xff000000) : 0) | lookup_rgb(lut, texel);
	};
}


//**************************************************************************
//  PIXEL WALK AND SHADING FORMS
//**************************************************************************

// per-pixel hot path: every pixel of the rectangle, u and v advancing for
// each whether or not it is written
template <typename Walk, typename Pixel>
inline void walk_quad(u32 *dest, s32 pitch, Walk const &walk, Pixel const &pixel)
{
	for (s32 y = walk.y_start; y < walk.y_end; y++)
	{
		u32 const rows = u32(y - walk.y_start);
		u32 u = u32(walk.u_start) + rows * u32(walk.du_dy);
		u32 v = u32(walk.v_start) + rows * u32(walk.dv_dy);
		u32 *d = dest + std::ptrdiff_t(y) * pitch + walk.x_start;
		for (s32 x = walk.x_start; x < walk.x_end; x++, d++)
		{
			pixel(*d, s32(u), s32(v));
			u += u32(walk.du_dx);
			v += u32(walk.dv_dx);
		}
	}
}

// the plain, tinted and translucent forms of rgb32, ind16 and yuy16
template <typename Walk, typename Fetch>
void shade_tinted(render_primitive const &prim, u32 *dest, s32 pitch, Walk const &walk, Fetch const &fetch)
{
	render_color const &c = prim.color;
	if (is_plain(c))
	{
		walk_quad(dest, pitch, walk, [&fetch] (u32 &d, s32 u, s32 v) { d = fetch(u, v); });
	}
	else if (is_opaque(c))
	{
		u32 const sr = factor(256.0f * c.r), sg = factor(256.0f * c.g), sb = factor(256.0f * c.b);
		walk_quad(dest, pitch, walk, [&fetch, sr, sg, sb] (u32 &d, s32 u, s32 v)
		{
			u32 const t = fetch(u, v);
			d = (((chan_r(t) * sr) >> 8) << 16) | (((chan_g(t) * sg) >> 8) << 8) | ((chan_b(t) * sb) >> 8);
		});
	}
	else if (!is_transparent(c))
	{
		u32 const sr = factor((256.0f * c.r) * c.a), sg = factor((256.0f * c.g) * c.a), sb = factor((256.0f * c.b) * c.a);
		u32 const inv = factor((1.0f - c.a) * 256.0f);
		walk_quad(dest, pitch, walk, [&fetch, sr, sg, sb, inv] (u32 &d, s32 u, s32 v)
		{
			u32 const t = fetch(u, v);
			u32 const p = d;
			d = (((chan_r(t) * sr + chan_r(p) * inv) >> 8) << 16)
					| (((chan_g(t) * sg + chan_g(p) * inv) >> 8) << 8)
					| ((chan_b(t) * sb + chan_b(p) * inv) >> 8);
		});
	}
}

// blending weighted by the texel's alpha
template <typename Walk, typename Fetch>
void shade_alpha(render_primitive const &prim, u32 *dest, s32 pitch, Walk const &walk, Fetch const &fetch)
{
	render_color const &c = prim.color;
	if (is_plain(c))
	{
		walk_quad(dest, pitch, walk, [&fetch] (u32 &d, s32 u, s32 v)
		{
			u32 const t = fetch(u, v);
			u32 const ta = t >> 24;
			if (ta)
			{
				u32 const p = d, ia = 256 - ta;
				d = pack((chan_r(t) * ta + chan_r(p) * ia) >> 8, (chan_g(t) * ta + chan_g(p) * ia) >> 8, (chan_b(t) * ta + chan_b(p) * ia) >> 8);
			}
		});
	}
	else
	{
		u32 const sa = factor(256.0f * c.a);
		u32 const sr = factor(256.0f * c.r), sg = factor(256.0f * c.g), sb = factor(256.0f * c.b);
		walk_quad(dest, pitch, walk, [&fetch, sa, sr, sg, sb] (u32 &d, s32 u, s32 v)
		{
			u32 const t = fetch(u, v);
			u32 const ta = (t >> 24) * sa;
			if (ta)
			{
				u32 const p = d, j = (65536 - ta) * 256;
				d = pack((chan_r(t) * ta * sr + chan_r(p) * j) >> 24, (chan_g(t) * ta * sg + chan_g(p) * j) >> 24, (chan_b(t) * ta * sb + chan_b(p) * j) >> 24);
			}
		});
	}
}

template <typename Walk, typename Fetch>
void shade_multiply(render_primitive const &prim, u32 *dest, s32 pitch, Walk const &walk, Fetch const &fetch)
{
	render_color const &c = prim.color;
	if (is_plain(c))
	{
		walk_quad(dest, pitch, walk, [&fetch] (u32 &d, s32 u, s32 v)
		{
			u32 const t = fetch(u, v);
			u32 const p = d;
			d = pack((chan_r(p) * chan_r(t)) >> 8, (chan_g(p) * chan_g(t)) >> 8, (chan_b(p) * chan_b(t)) >> 8);
		});
	}
	else
	{
		u32 const sr = factor((256.0f * c.r) * c.a), sg = factor((256.0f * c.g) * c.a), sb = factor((256.0f * c.b) * c.a);
		walk_quad(dest, pitch, walk, [&fetch, sr, sg, sb] (u32 &d, s32 u, s32 v)
		{
			u32 const t = fetch(u, v);
			u32 const p = d;
			d = pack((chan_r(p) * chan_r(t) * sr) >> 16, (chan_g(p) * chan_g(t) * sg) >> 16, (chan_b(p) * chan_b(t) * sb) >> 16);
		});
	}
}

// additive forms of rgb32 and yuy16 (texel alpha ignored)
template <typename Walk, typename Fetch>
void shade_add(render_primitive const &prim, u32 *dest, s32 pitch, Walk const &walk, Fetch const &fetch)
{
	render_color const &c = prim.color;
	if (is_plain(c))
	{
		walk_quad(dest, pitch, walk, [&fetch] (u32 &d, s32 u, s32 v) { d = add_saturate(d, fetch(u, v)); });
	}
	else
	{
		u32 const sa = factor(256.0f * c.a);
		u32 const sr = factor(256.0f * c.r) * sa, sg = factor(256.0f * c.g) * sa, sb = factor(256.0f * c.b) * sa;
		walk_quad(dest, pitch, walk, [&fetch, sr, sg, sb] (u32 &d, s32 u, s32 v)
		{
			u32 const t = fetch(u, v);
			u32 const p = d;
			d = pack(sat(chan_r(p) + ((chan_r(t) * sr) >> 16)), sat(chan_g(p) + ((chan_g(t) * sg) >> 16)), sat(chan_b(p) + ((chan_b(t) * sb) >> 16)));
		});
	}
}

// additive form weighted by the texel's alpha
template <typename Walk, typename Fetch>
void shade_alpha_add(render_primitive const &prim, u32 *dest, s32 pitch, Walk const &walk, Fetch const &fetch)
{
	render_color const &c = prim.color;
	if (is_plain(c))
	{
		walk_quad(dest, pitch, walk, [&fetch] (u32 &d, s32 u, s32 v)
		{
			u32 const t = fetch(u, v);
			u32 const ta = t >> 24;
			if (ta)
			{
				u32 const p = d;
				d = pack(sat(chan_r(p) + ((chan_r(t) * ta) >> 8)), sat(chan_g(p) + ((chan_g(t) * ta) >> 8)), sat(chan_b(p) + ((chan_b(t) * ta) >> 8)));
			}
		});
	}
	else
	{
		u32 const sa = factor(256.0f * c.a);
		u32 const sr = factor(256.0f * c.r), sg = factor(256.0f * c.g), sb = factor(256.0f * c.b);
		walk_quad(dest, pitch, walk, [&fetch, sa, sr, sg, sb] (u32 &d, s32 u, s32 v)
		{
			u32 const t = fetch(u, v);
			u32 const ta = (t >> 24) * sa;
			if (ta)
			{
				u32 const p = d;
				d = pack(sat(chan_r(p) + ((chan_r(t) * ta * sr) >> 24)), sat(chan_g(p) + ((chan_g(t) * ta * sg) >> 24)), sat(chan_b(p) + ((chan_b(t) * ta * sb) >> 24)));
			}
		});
	}
}

// additive form of palette textures: black entries are left out
template <typename Walk, typename Fetch>
void shade_palette_add(render_primitive const &prim, u32 *dest, s32 pitch, Walk const &walk, Fetch const &fetch)
{
	render_color const &c = prim.color;
	if (is_plain(c))
	{
		walk_quad(dest, pitch, walk, [&fetch] (u32 &d, s32 u, s32 v)
		{
			u32 const t = fetch(u, v);
			if (t & 0x00ffffff)
				d = add_saturate(d, t);
		});
	}
	else
	{
		u32 const sr = factor((256.0f * c.r) * c.a), sg = factor((256.0f * c.g) * c.a), sb = factor((256.0f * c.b) * c.a);
		walk_quad(dest, pitch, walk, [&fetch, sr, sg, sb] (u32 &d, s32 u, s32 v)
		{
			u32 const t = fetch(u, v);
			if (t & 0x00ffffff)
			{
				u32 const p = d;
				d = pack(sat(chan_r(p) + ((chan_r(t) * sr) >> 8)), sat(chan_g(p) + ((chan_g(t) * sg) >> 8)), sat(chan_b(p) + ((chan_b(t) * sb) >> 8)));
			}
		});
	}
}

// runs a shading form on a 32-bit texture's fetcher, with or without the
// brightness lookup
template <typename Raster, bool Wrap, bool KeepAlpha, typename Shade>
inline void with_rgb32_fetch(render_primitive const &prim, Shade const &shade)
{
	texture_info const &tex = prim.texture;
	auto const fetch = [&tex] (s32 u, s32 v)
	{
		if constexpr (Wrap)
			return Raster::texel_rgb32_wrap(tex, u, v);
		else
			return Raster::texel_rgb32_clamp(tex, u, v);
	};
	if (tex.palette)
		shade(with_lookup<KeepAlpha>(fetch, tex.palette));
	else
		shade(fetch);
}

// per-pixel hot path: point-sampled, clamped 32-bit texels copied unchanged
// where v does not change along a row, the same pixels walk_quad() gives.
// The texel row is found once per destination row; a row that steps one
// texel per pixel is copied whole between its clamped ends.
template <typename Walk>
void copy_level_rows(texture_info const &tex, u32 *dest, s32 pitch, Walk const &walk)
{
	s32 const w = s32(tex.width), h = s32(tex.height);
	s32 const count = walk.x_end - walk.x_start;
	for (s32 y = walk.y_start; y < walk.y_end; y++)
	{
		u32 const rows = u32(y - walk.y_start);
		u32 u = u32(walk.u_start) + rows * u32(walk.du_dy);
		u32 const v = u32(walk.v_start) + rows * u32(walk.dv_dy);
		u32 const *const source = texel_row<u32>(tex, clamp_index(s32(v) >> 16, h));
		u32 *const d = dest + std::ptrdiff_t(y) * pitch + walk.x_start;

		// one texel a pixel, and u stays within s32 to the row's end:
		// pixel i reads column first + i
		if (walk.du_dx == 0x10000 && s64(s32(u)) + s64(count - 1) * 0x10000 <= s64(INT32_MAX))
		{
			s32 const first = s32(u) >> 16;
			s32 i = 0;
			for ( ; i < count && first + i < 0; i++)
				d[i] = source[0];
			s32 const inside = std::clamp<s32>(w - (first + i), 0, count - i);
			std::copy_n(source + (first + i), inside, d + i);
			for (i += inside; i < count; i++)
				d[i] = source[w - 1];
			continue;
		}
		for (s32 i = 0; i < count; i++)
		{
			d[i] = source[clamp_index(s32(u) >> 16, w)];
			u += u32(walk.du_dx);
		}
	}
}

} // anonymous namespace


//**************************************************************************
//  QUAD ROUTINES
//**************************************************************************

template <bool Bilinear>
template <bool Wrap>
void snapshot_rasteriser<Bilinear>::quad_rgb32(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk)
{
	// the common screen quad: texels copied as they are from rows that do
	// not slant (a texture row per destination row)
	if constexpr (!Bilinear && !Wrap)
	{
		if (walk.dv_dx == 0 && is_plain(prim.color) && !prim.texture.palette)
		{
			copy_level_rows(prim.texture, dest, pitch, walk);
			return;
		}
	}
	with_rgb32_fetch<snapshot_rasteriser, Wrap, false>(prim, [&] (auto const &fetch) { shade_tinted(prim, dest, pitch, walk, fetch); });
}

template <bool Bilinear>
template <bool Wrap>
void snapshot_rasteriser<Bilinear>::quad_argb32_alpha(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk)
{
	with_rgb32_fetch<snapshot_rasteriser, Wrap, true>(prim, [&] (auto const &fetch) { shade_alpha(prim, dest, pitch, walk, fetch); });
}

template <bool Bilinear>
template <bool Wrap>
void snapshot_rasteriser<Bilinear>::quad_rgb32_multiply(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk)
{
	with_rgb32_fetch<snapshot_rasteriser, Wrap, false>(prim, [&] (auto const &fetch) { shade_multiply(prim, dest, pitch, walk, fetch); });
}

template <bool Bilinear>
template <bool Wrap>
void snapshot_rasteriser<Bilinear>::quad_rgb32_add(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk)
{
	with_rgb32_fetch<snapshot_rasteriser, Wrap, false>(prim, [&] (auto const &fetch) { shade_add(prim, dest, pitch, walk, fetch); });
}

template <bool Bilinear>
template <bool Wrap>
void snapshot_rasteriser<Bilinear>::quad_argb32_add(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk)
{
	with_rgb32_fetch<snapshot_rasteriser, Wrap, true>(prim, [&] (auto const &fetch) { shade_alpha_add(prim, dest, pitch, walk, fetch); });
}

template <bool Bilinear>
void snapshot_rasteriser<Bilinear>::quad_ind16(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk)
{
	texture_info const &tex = prim.texture;
	shade_tinted(prim, dest, pitch, walk, [&tex] (s32 u, s32 v) { return texel_ind16<Bilinear, snapshot_rasteriser>(tex, u, v); });
}

template <bool Bilinear>
void snapshot_rasteriser<Bilinear>::quad_ind16_add(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk)
{
	texture_info const &tex = prim.texture;
	shade_palette_add(prim, dest, pitch, walk, [&tex] (s32 u, s32 v) { return texel_ind16<Bilinear, snapshot_rasteriser>(tex, u, v); });
}

template <bool Bilinear>
void snapshot_rasteriser<Bilinear>::quad_yuy16(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk)
{
	texture_info const &tex = prim.texture;
	shade_tinted(prim, dest, pitch, walk, [&tex] (s32 u, s32 v) { return texel_yuy16<Bilinear, snapshot_rasteriser>(tex, u, v); });
}

template <bool Bilinear>
void snapshot_rasteriser<Bilinear>::quad_yuy16_add(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk)
{
	texture_info const &tex = prim.texture;
	shade_add(prim, dest, pitch, walk, [&tex] (s32 u, s32 v) { return texel_yuy16<Bilinear, snapshot_rasteriser>(tex, u, v); });
}


//**************************************************************************
//  PRIMITIVES
//**************************************************************************

template <bool Bilinear>
void snapshot_rasteriser<Bilinear>::rasterise_quad(render_primitive const &prim, u32 *dest, s32 width, s32 height, s32 pitch)
{
	using routine = void (*)(render_primitive const &, u32 *, s32, quad_walk const &);
	constexpr auto key = [] (texture_format format, blend_mode blend) { return PRIMFLAG_TEXFORMAT(format) | PRIMFLAG_BLENDMODE(blend); };

	// the routine is chosen first, so an unusable combination is reported
	// even when nothing of the quad is visible
	bool const wrap = (prim.flags & PRIMFLAG_TEXWRAP_MASK) != 0;
	routine draw;
	switch (prim.flags & (PRIMFLAG_TEXFORMAT_MASK | PRIMFLAG_BLENDMODE_MASK))
	{
	case key(TEXFORMAT_RGB32, BLENDMODE_NONE):
	case key(TEXFORMAT_RGB32, BLENDMODE_ALPHA):
	case key(TEXFORMAT_ARGB32, BLENDMODE_NONE):
		draw = wrap ? &quad_rgb32<true> : &quad_rgb32<false>;
		break;
	case key(TEXFORMAT_ARGB32, BLENDMODE_ALPHA):
		draw = wrap ? &quad_argb32_alpha<true> : &quad_argb32_alpha<false>;
		break;
	case key(TEXFORMAT_RGB32, BLENDMODE_RGB_MULTIPLY):
	case key(TEXFORMAT_ARGB32, BLENDMODE_RGB_MULTIPLY):
		draw = wrap ? &quad_rgb32_multiply<true> : &quad_rgb32_multiply<false>;
		break;
	case key(TEXFORMAT_RGB32, BLENDMODE_ADD):
		draw = wrap ? &quad_rgb32_add<true> : &quad_rgb32_add<false>;
		break;
	case key(TEXFORMAT_ARGB32, BLENDMODE_ADD):
		draw = wrap ? &quad_argb32_add<true> : &quad_argb32_add<false>;
		break;
	case key(TEXFORMAT_PALETTE16, BLENDMODE_NONE):
	case key(TEXFORMAT_PALETTE16, BLENDMODE_ALPHA):
		draw = &quad_ind16;
		break;
	case key(TEXFORMAT_PALETTE16, BLENDMODE_ADD):
		draw = &quad_ind16_add;
		break;
	case key(TEXFORMAT_YUY16, BLENDMODE_NONE):
	case key(TEXFORMAT_YUY16, BLENDMODE_ALPHA):
		draw = &quad_yuy16;
		break;
	case key(TEXFORMAT_YUY16, BLENDMODE_ADD):
		draw = &quad_yuy16_add;
		break;
	default:
		throw emu_fatalerror("Unknown texformat(%d)/blendmode(%d) combo\n", int(PRIMFLAG_GET_TEXFORMAT(prim.flags)), int(PRIMFLAG_GET_BLENDMODE(prim.flags)));
	}

	// the pixel rectangle, clamped before it becomes integers; an empty one
	// ends here, before any step is divided out of a zero-sized quad
	quad_walk walk;
	render_bounds const &bounds = prim.bounds;
	walk.x_start = pixel_edge(bounds.x0, width);
	walk.y_start = pixel_edge(bounds.y0, height);
	walk.x_end = pixel_edge(bounds.x1, width);
	walk.y_end = pixel_edge(bounds.y1, height);
	if (walk.x_start >= walk.x_end || walk.y_start >= walk.y_end)
		return;

	// a texture without texels draws nothing; palette textures need their
	// colour table; YUY16 texels come in pairs, so an odd last column is
	// left out rather than read past
	texture_info const &tex = prim.texture;
	render_primitive const *source = &prim;
	render_primitive even;
	u32 const format = PRIMFLAG_GET_TEXFORMAT(prim.flags);
	if (format == TEXFORMAT_YUY16 && (tex.width & 1))
	{
		even = prim;
		even.texture.width &= ~u32(1);
		source = &even;
	}
	texture_info const &used = source->texture;
	if (!used.width || !used.height || !used.base || (format == TEXFORMAT_PALETTE16 && !used.palette))
		return;

	quad_texcoords const &tc = prim.texcoords;
	float const fdudx = (tc.tr.u - tc.tl.u) / (bounds.x1 - bounds.x0);
	float const fdvdx = (tc.tr.v - tc.tl.v) / (bounds.x1 - bounds.x0);
	float const fdudy = (tc.bl.u - tc.tl.u) / (bounds.y1 - bounds.y0);
	float const fdvdy = (tc.bl.v - tc.tl.v) / (bounds.y1 - bounds.y0);
	float const tw = float(used.width) * 65536.0f;
	float const th = float(used.height) * 65536.0f;
	walk.du_dx = to_s32(std::floor(tw * fdudx + 0.5f));
	walk.dv_dx = to_s32(std::floor(th * fdvdx + 0.5f));
	walk.du_dy = to_s32(std::floor(tw * fdudy + 0.5f));
	walk.dv_dy = to_s32(std::floor(th * fdvdy + 0.5f));

	// the first sample lies at the centre of the first pixel; the bilinear
	// filter measures its weights from texel centres, half a texel back
	s64 u_start = s64(to_s32(std::floor(tw * tc.tl.u + 0.5f))) + (s64(walk.du_dx) + walk.du_dy) / 2;
	s64 v_start = s64(to_s32(std::floor(th * tc.tl.v + 0.5f))) + (s64(walk.dv_dx) + walk.dv_dy) / 2;
	if constexpr (Bilinear)
	{
		u_start -= 0x8000;
		v_start -= 0x8000;
	}
	walk.u_start = s32(u32(u64(u_start)));
	walk.v_start = s32(u32(u64(v_start)));

	draw(*source, dest, pitch, walk);
}

template <bool Bilinear>
void snapshot_rasteriser<Bilinear>::rasterise_rect(render_primitive const &prim, u32 *dest, s32 width, s32 height, s32 pitch)
{
	s32 const x_start = pixel_edge(prim.bounds.x0, width);
	s32 const y_start = pixel_edge(prim.bounds.y0, height);
	s32 const x_end = pixel_edge(prim.bounds.x1, width);
	s32 const y_end = pixel_edge(prim.bounds.y1, height);
	if (x_start >= x_end || y_start >= y_end)
		return;

	render_color const &c = prim.color;
	if (PRIMFLAG_GET_BLENDMODE(prim.flags) == BLENDMODE_NONE || is_opaque(c))
	{
		// black, the common clear, is zero bytes
		u32 const fill = pack(factor8(256.0f * c.r), factor8(256.0f * c.g), factor8(256.0f * c.b));
		std::size_t const count = std::size_t(x_end - x_start);
		for (s32 y = y_start; y < y_end; y++)
		{
			u32 *const row = dest + std::ptrdiff_t(y) * pitch + x_start;
			if (fill == 0)
				std::memset(row, 0, count * sizeof(u32));
			else
				std::fill_n(row, count, fill);
		}
	}
	else if (!is_transparent(c))
	{
		// every blend mode but "none" draws as alpha
		u32 const r = factor8((256.0f * c.r) * c.a) << 8;
		u32 const g = factor8((256.0f * c.g) * c.a) << 8;
		u32 const b = factor8((256.0f * c.b) * c.a) << 8;
		u32 const inv = factor((1.0f - c.a) * 256.0f);
		for (s32 y = y_start; y < y_end; y++)
		{
			u32 *const row = dest + std::ptrdiff_t(y) * pitch;
			for (s32 x = x_start; x < x_end; x++)
			{
				u32 const p = row[x];
				row[x] = pack(((r + chan_r(p) * inv) >> 8) & 0xff, ((g + chan_g(p) * inv) >> 8) & 0xff, ((b + chan_b(p) * inv) >> 8) & 0xff);
			}
		}
	}
}

namespace {

template <bool Bilinear>
u32 *beam_width_storage()
{
	static u32 table[2049];
	return table;
}

// a line end in 16.16; ends are kept within 16384 pixels of the origin so
// that walks stay short and nothing overflows
inline s32 line_fixed(float coord)
{
	if (!(coord == coord))
		return 0;
	if (coord < -16384.0f)
		coord = -16384.0f;
	else if (coord > 16384.0f)
		coord = 16384.0f;
	return s32(coord * 65536.0f);
}

// one colour channel of a line: (c * 255) * a truncated, low 8 bits kept
inline u32 line_channel(float c, float a)
{
	float const value = (c * 255.0f) * a;
	if (!(value == value))
		return 0;
	if (value <= -2147483648.0f || value >= 2147483648.0f)
		return 0;
	return u32(s32(value)) & 0xff;
}

} // anonymous namespace

template <bool Bilinear>
u32 const *snapshot_rasteriser<Bilinear>::beam_width_table()
{
	return beam_width_storage<Bilinear>();
}

template <bool Bilinear>
void snapshot_rasteriser<Bilinear>::rasterise_line(render_primitive const &prim, u32 *dest, s32 width, s32 height, s32 pitch)
{
	s32 const X0 = line_fixed(prim.bounds.x0);
	s32 const Y0 = line_fixed(prim.bounds.y0);
	s32 const X1 = line_fixed(prim.bounds.x1);
	s32 const Y1 = line_fixed(prim.bounds.y1);
	u32 const colour = pack(line_channel(prim.color.r, prim.color.a), line_channel(prim.color.g, prim.color.a), line_channel(prim.color.b, prim.color.a));

	auto const add_pixel = [dest, pitch] (s64 x, s64 y, u32 k)
	{
		u32 &d = dest[std::ptrdiff_t(y) * pitch + std::ptrdiff_t(x)];
		d = add_saturate(d, k);
	};

	if (prim.flags & PRIMFLAG_ANTIALIAS_MASK)
	{
		u32 *const table = beam_width_storage<Bilinear>();
		if (table[0] == 0)
		{
			for (int i = 2048; i >= 0; i--)
				table[i] = u32(std::trunc(268435456.0 / std::cos(std::atan(double(i) / 2048.0)) + 0.5));
		}

		// at least one pixel wide, at most MAX_LINE_WIDTH so beam * 16 fits
		float line_width = prim.width;
		if (!(line_width >= 1.0f))
			line_width = 1.0f;
		else if (line_width > MAX_LINE_WIDTH)
			line_width = MAX_LINE_WIDTH;
		s32 const beam16 = s32(line_width * 65536.0f) * 16;

		s64 const dx = std::abs(s64(X0) - X1);
		s64 const dy = std::abs(s64(Y0) - Y1);
		if (dx >= dy)
		{
			// walk columns; the beam covers bw rows (16.16) around the line
			s64 const step = (dy == 0) ? 0 : ((s64(Y1) - Y0) * 65536) / dx;
			s64 const bw = (s64(beam16) * table[std::abs(step) >> 5]) >> 32;
			s64 y = s64(Y0) - (bw >> 1);
			s64 x = X0 >> 16;
			s64 const x_last = X1 >> 16;
			int const sx = (X0 <= X1) ? 1 : -1;
			for (;;)
			{
				if (x >= 0 && x < width)
				{
					s64 row = y >> 16;
					if (row >= 0 && row < height)
						add_pixel(x, row, scale_rgb(colour, u32(((~y) >> 8) & 0xff)));
					row++;
					s64 const rest = bw - 0x10000 + (y & 0xffff);
					s64 const n = rest >> 16;
					for (s64 r = std::max<s64>(row, 0), end = std::min<s64>(row + n, height); r < end; r++)
						add_pixel(x, r, colour);
					row += std::max<s64>(n, 0);
					if (row >= 0 && row < height)
						add_pixel(x, row, scale_rgb(colour, u32((rest >> 8) & 0xff)));
				}
				if (x == x_last)
					break;
				x += sx;
				y += step;
			}
		}
		else
		{
			// walk rows; the beam covers bw columns around the line
			s64 const step = (dx == 0) ? 0 : ((s64(X1) - X0) * 65536) / dy;
			s64 const bw = (s64(beam16) * table[std::abs(step) >> 5]) >> 32;
			s64 x = s64(X0) - (bw >> 1);
			s64 y = Y0 >> 16;
			s64 const y_last = Y1 >> 16;
			int const sy = (Y0 <= Y1) ? 1 : -1;
			for (;;)
			{
				if (y >= 0 && y < height)
				{
					s64 col = x >> 16;
					if (col >= 0 && col < width)
						add_pixel(col, y, scale_rgb(colour, u32(((~x) >> 8) & 0xff)));
					col++;
					s64 const rest = bw - 0x10000 + (x & 0xffff);
					s64 const n = rest >> 16;
					for (s64 c = std::max<s64>(col, 0), end = std::min<s64>(col + n, width); c < end; c++)
						add_pixel(c, y, colour);
					col += std::max<s64>(n, 0);
					if (col >= 0 && col < width)
						add_pixel(col, y, scale_rgb(colour, u32((rest >> 8) & 0xff)));
				}
				if (y == y_last)
					break;
				y += sy;
				x += step;
			}
		}
	}
	else
	{
		// Bresenham between the rounded ends; the width is not used
		s32 x = (X0 + 0x8000) >> 16, y = (Y0 + 0x8000) >> 16;
		s32 const x_end = (X1 + 0x8000) >> 16, y_end = (Y1 + 0x8000) >> 16;
		s32 const dx = std::abs(x_end - x), dy = std::abs(y_end - y);
		s32 const sx = (x <= x_end) ? 1 : -1, sy = (y <= y_end) ? 1 : -1;
		auto const plot = [&] { if (x >= 0 && x < width && y >= 0 && y < height) add_pixel(x, y, colour); };
		if (dx >= dy)
		{
			s32 e = dx / 2;
			for (;;)
			{
				plot();
				if (x == x_end)
					break;
				x += sx;
				e -= dy;
				if (e < 0)
				{
					y += sy;
					e += dx;
				}
			}
		}
		else
		{
			s32 e = dy / 2;
			for (;;)
			{
				plot();
				if (y == y_end)
					break;
				y += sy;
				e -= dx;
				if (e < 0)
				{
					x += sx;
					e += dy;
				}
			}
		}
	}
}

template <bool Bilinear>
void snapshot_rasteriser<Bilinear>::draw_primitives(render_primitive const *prim, u32 *dest, s32 width, s32 height, s32 pitch)
{
	for ( ; prim; prim = prim->next())
	{
		switch (prim->type)
		{
		case render_primitive::LINE:
			rasterise_line(*prim, dest, width, height, pitch);
			break;
		case render_primitive::QUAD:
			if (prim->texture.base)
				rasterise_quad(*prim, dest, width, height, pitch);
			else
				rasterise_rect(*prim, dest, width, height, pitch);
			break;
		default:
			throw emu_fatalerror("Unexpected render_primitive type");
		}
	}
}

template <bool Bilinear>
void snapshot_rasteriser<Bilinear>::draw_primitives(primitive_list const &primlist, u32 *dest, s32 width, s32 height, s32 pitch)
{
	draw_primitives(primlist.first(), dest, width, height, pitch);
}


//**************************************************************************
//  INSTANCES
//**************************************************************************

template class snapshot_rasteriser<false>;
template class snapshot_rasteriser<true>;

#define VORN_RASTERISER_WRAP_FORMS(B, W) \
	template void snapshot_rasteriser<B>::quad_rgb32<W>(render_primitive const &, u32 *, s32, quad_walk const &); \
	template void snapshot_rasteriser<B>::quad_argb32_alpha<W>(render_primitive const &, u32 *, s32, quad_walk const &); \
	template void snapshot_rasteriser<B>::quad_rgb32_multiply<W>(render_primitive const &, u32 *, s32, quad_walk const &); \
	template void snapshot_rasteriser<B>::quad_rgb32_add<W>(render_primitive const &, u32 *, s32, quad_walk const &); \
	template void snapshot_rasteriser<B>::quad_argb32_add<W>(render_primitive const &, u32 *, s32, quad_walk const &);

VORN_RASTERISER_WRAP_FORMS(false, false)
VORN_RASTERISER_WRAP_FORMS(false, true)
VORN_RASTERISER_WRAP_FORMS(true, false)
VORN_RASTERISER_WRAP_FORMS(true, true)
