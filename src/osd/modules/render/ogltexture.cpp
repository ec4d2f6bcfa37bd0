// The OpenGL renderer's textures as plain data.

#include "ogltexture.h"

#include "gl_shader_tool.h"

#include "osdprint.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Decides how a source bitmap becomes a texture and converts its pixels to 32-bit ARGB.
// ogl_choose_texture_type settles kind and target, ogl_fit_texture_size derives the sizes from
// them, and the conversion and the coordinates rely on those sizes, so the calls go in that order.
// The finished records live in ogl_texture_table, which owns them and finds them by source address
// and flags. The array here is indexed by the OGL_TEXFORMAT_ values, so its rows must keep that
// enum's order.
ogl_texformat_desc const ogl_texformats[OGL_TEXFORMAT_COUNT] =
{
	{ "ARGB32", true, false },
	{ "RGB32", true, false },
	{ "RGB32_PALETTED", true, true },
	{ "YUV16", false, false },
	{ "YUV16_PALETTED", false, true },
	{ "PALETTE16", false, true },
	{ "RGB15", true, false },
	{ "RGB15_PALETTE", true, true },
	{ "PALETTE16A", false, true },
};

// ARGB32 gives the same format with or without a palette, so code that cares must look at the
// palette itself, as the nocopy choice does.
int ogl_source_format(u32 texformat, bool has_palette)
{
	switch (texformat)
	{
	case TEXFORMAT_PALETTE16: return OGL_TEXFORMAT_PALETTE16;
	case TEXFORMAT_RGB32: return has_palette ? OGL_TEXFORMAT_RGB32_PALETTED : OGL_TEXFORMAT_RGB32;
	case TEXFORMAT_ARGB32: return OGL_TEXFORMAT_ARGB32;
	case TEXFORMAT_YUY16: return has_palette ? OGL_TEXFORMAT_YUV16_PALETTED : OGL_TEXFORMAT_YUV16;
	default: return -1;
	}
}

u32 ogl_texture_hash(u32 flags, void const *base)
{
	// The low 8 address bits are dropped. With base 0x12345600 and 2 in flag bits 8-11, 0x123456 ^
	// 2 = 1193044, and modulo 1025 that is slot 969. Size and palette take no part, so two views
	// of one bitmap collide and rely on the overflow slots.
	u64 const value = u64((flags >> 8) & 0xf) ^ (u64(reinterpret_cast<std::uintptr_t>(base)) >> 8);
	return u32(value % ogl_texture_table::HASH_SIZE);
}

bool ogl_texture_matches(ogl_texture_info const &texture, texture_info const &info, u32 flags)
{
	// Compares identity, not pixel contents. The XOR leaves the flag bits that differ, and the
	// mask ignores those outside blend mode and texture format.
	return texture.texinfo.base == info.base &&
			texture.texinfo.width == info.width &&
			texture.texinfo.height == info.height &&
			texture.texinfo.rowpixels == info.rowpixels &&
			texture.texinfo.palette == info.palette &&
			((texture.flags ^ flags) & (PRIMFLAG_BLENDMODE_MASK | PRIMFLAG_TEXFORMAT_MASK)) == 0;
}


//**************************************************************************
//  KIND AND SIZE
//**************************************************************************

void ogl_choose_texture_type(ogl_texture_info &texture, ogl_texture_caps const &caps, u32 rowpixels)
{
	bool const screen = (texture.flags & PRIMFLAG_SCREENTEX_MASK) != 0;
	auto const plain_target = [&] ()
	{
		if (caps.usetexturerect)
		{
			texture.texTarget = GL_TEXTURE_RECTANGLE;
			texture.texpow2 = false;
		}
		else
		{
			texture.texTarget = GL_TEXTURE_2D;
			texture.texpow2 = caps.texpoweroftwo;
		}
	};

	// The GLSL path takes unscaled screen textures whose row pitch fits the largest width; other
	// screens get their kind further down.
	if (screen && caps.useglsl && texture.xprescale == 1 && texture.yprescale == 1 && caps.max_width >= int(rowpixels))
	{
		texture.type = TEXTURE_TYPE_SHADER;
		texture.texTarget = GL_TEXTURE_2D;
		texture.texpow2 = caps.texpoweroftwo;
	}
	else
	{
		texture.type = TEXTURE_TYPE_PLAIN;
		plain_target();
	}

	ogl_texformat_desc const &desc = ogl_texformats[texture.format];
	// The palette pointer is tested besides desc.palette because an ARGB32 source can carry a
	// palette while its format row says it has none. This must be known before the screen choice
	// below, which reads nocopy.
	texture.nocopy = desc.equal && !desc.palette && texture.xprescale == 1 && texture.yprescale == 1 &&
			texture.borderpix == 0 && !texture.texinfo.palette && caps.max_width >= int(rowpixels);

	if (screen && texture.type != TEXTURE_TYPE_SHADER)
	{
		texture.type = (!caps.usepbo || texture.nocopy) ? TEXTURE_TYPE_SURFACE : TEXTURE_TYPE_DYNAMIC;
		plain_target();
	}
}

void ogl_fit_texture_size(ogl_texture_info &texture, ogl_texture_caps const &caps, int width, int height)
{
	int finalwidth = width, finalheight = height;
	if (texture.texpow2)
	{
		finalwidth = gl_round_to_pow2(width);
		finalheight = gl_round_to_pow2(height);
	}
	else if (texture.type == TEXTURE_TYPE_SHADER)
	{
		// Rounds up to a multiple of 8: 250 becomes 257 & ~7 = 256, and 256 stays 256.
		finalwidth = (width + 7) & ~7;
		finalheight = (height + 7) & ~7;
	}

	// Each axis shrinks on its own and stops at 1. With a limit of 2048 on both, 640x480 at
	// prescale 4 gives 2560 across, so x drops to 3 (1920), while y keeps 4 (1920).
	while (texture.xprescale > 1 && finalwidth * texture.xprescale > caps.max_width)
		--texture.xprescale;
	while (texture.yprescale > 1 && finalheight * texture.yprescale > caps.max_height)
		--texture.yprescale;

	if ((texture.flags & PRIMFLAG_SCREENTEX_MASK) &&
			(texture.xprescale != caps.window_prescale || texture.yprescale != caps.window_prescale))
		osd_print_warning("SDL: adjusting prescale from %dx%d to %dx%d\n", caps.window_prescale, caps.window_prescale, texture.xprescale, texture.yprescale);

	// The raw size is the part that holds pixels; the _create size also has the rounding. The
	// texture coordinates are the ratio between the two.
	texture.rawwidth = width * texture.xprescale + 2 * texture.borderpix;
	texture.rawheight = height * texture.yprescale + 2 * texture.borderpix;
	texture.rawwidth_create = finalwidth * texture.xprescale + 2 * texture.borderpix;
	texture.rawheight_create = finalheight * texture.yprescale + 2 * texture.borderpix;
}

void ogl_update_texture_coords(ogl_texture_info &texture, ogl_texture_caps const &caps, render_primitive const &prim, int pass)
{
	// du and dv are the used fraction of the texture. Passes after the last vorn pass sample a
	// view-sized texture, the others the source: 320 texels at prescale 2 in a texture 1024 wide
	// give 640 / 1024 = 0.625.
	float du, dv;
	if (texture.type == TEXTURE_TYPE_SHADER && pass > caps.last_vorn_pass)
	{
		int const w = texture.texpow2 ? gl_round_to_pow2(caps.view_width) : caps.view_width;
		int const h = texture.texpow2 ? gl_round_to_pow2(caps.view_height) : caps.view_height;
		du = w ? float(caps.view_width) / float(w) : 0.0f;
		dv = h ? float(caps.view_height) / float(h) : 0.0f;
	}
	else
	{
		du = float(texture.xprescale * int(texture.texinfo.width)) / float(texture.rawwidth_create);
		dv = float(texture.yprescale * int(texture.texinfo.height)) / float(texture.rawheight_create);
	}

	// Rectangle textures are addressed in texels, not 0..1, so a du of 1.0 with a raw width of 640
	// becomes 640.
	if (texture.texTarget == GL_TEXTURE_RECTANGLE)
	{
		du *= float(texture.rawwidth);
		dv *= float(texture.rawheight);
	}

	auto &c = texture.texCoord;
	// In a multipass chain the primitive's own corners, with whatever crop or flip they hold, are
	// applied in one pass alone. Using them in others too would apply them again.
	if (texture.type != TEXTURE_TYPE_SHADER || pass == caps.last_vorn_pass)
	{
		c[0] = du * prim.texcoords.tl.u; c[1] = dv * prim.texcoords.tl.v;
		c[2] = du * prim.texcoords.tr.u; c[3] = dv * prim.texcoords.tr.v;
		c[4] = du * prim.texcoords.br.u; c[5] = dv * prim.texcoords.br.v;
		c[6] = du * prim.texcoords.bl.u; c[7] = dv * prim.texcoords.bl.v;
	}
	else
	{
		// an intermediate pass result, upside down
		c[0] = 0.0f; c[1] = dv;
		c[2] = du; c[3] = dv;
		c[4] = du; c[5] = 0.0f;
		c[6] = 0.0f; c[7] = 0.0f;
	}
}


//**************************************************************************
//  CONVERSIONS (hot path: every texel of every changed texture)
//**************************************************************************

namespace {

// XPrescale 1 selects a plain loop at compile time; another value (0 is passed) means the run-time
// xprescale counts. convert runs once per source texel, however wide the prescale is.
template <int XPrescale, typename Convert>
inline void expand_row(u32 *dst, int width, int xprescale, Convert const &convert)
{
	if constexpr (XPrescale == 1)
	{
		for (int x = 0; x < width; ++x)
			dst[x] = convert(x);
	}
	else
	{
		for (int x = 0; x < width; ++x)
		{
			u32 const pixel = convert(x);
			for (int i = 0; i < xprescale; ++i)
				*dst++ = pixel;
		}
	}
}

template <typename Convert>
inline void convert_row(u32 *dst, int width, int xprescale, Convert const &convert)
{
	if (xprescale == 1)
		expand_row<1>(dst, width, 1, convert);
	else
		expand_row<0>(dst, width, xprescale, convert);
}

// converts one source row into dst at x prescale
bool convert_one_row(u32 *dst, void const *srcrow, int width, int xprescale, int borderpix, u32 texformat, rgb_t const *palette)
{
	switch (texformat)
	{
	case TEXFORMAT_PALETTE16:
	{
		// Indexed pixels have no colour without a palette, so this fails and ends the whole
		// conversion.
		if (!palette)
			return false;
		u16 const *const src = static_cast<u16 const *>(srcrow);
		convert_row(dst + borderpix, width, xprescale, [&] (int x) { return u32(palette[src[x]]) | 0xff000000U; });
		return true;
	}
	case TEXFORMAT_RGB32:
	{
		u32 const *const src = static_cast<u32 const *>(srcrow);
		if (palette)
			convert_row(dst + borderpix, width, xprescale, [&] (int x)
			{
				u32 const p = src[x];
				// The palette is three tables of 256 entries: blue at 0, green at 256, red at 512.
				// Pixel 0x00102030 reads entries 528, 288 and 48. The results are ORed, so an
				// entry must hold bits of its own channel alone or it would disturb the others.
				return u32(palette[512 + ((p >> 16) & 0xff)]) | u32(palette[256 + ((p >> 8) & 0xff)]) | u32(palette[p & 0xff]) | 0xff000000U;
			});
		else
			convert_row(dst + borderpix, width, xprescale, [&] (int x) { return src[x] | 0xff000000U; });
		return true;
	}
	case TEXFORMAT_ARGB32:
	{
		u32 const *const src = static_cast<u32 const *>(srcrow);
		if (palette)
			convert_row(dst + borderpix, width, xprescale, [&] (int x)
			{
				u32 const p = src[x];
				// As for RGB32, but the source alpha is kept; alpha bits in a table entry would be
				// ORed into it.
				return u32(palette[512 + ((p >> 16) & 0xff)]) | u32(palette[256 + ((p >> 8) & 0xff)]) | u32(palette[p & 0xff]) | (p & 0xff000000U);
			});
		else
			convert_row(dst + borderpix, width, xprescale, [&] (int x) { return src[x]; });
		return true;
	}
	case TEXFORMAT_YUY16:
		copy_yuy16_row_to_argb(dst, static_cast<u16 const *>(srcrow), width, palette, borderpix, xprescale);
		return true;
	default:
		return false;
	}
}

} // anonymous namespace

namespace {

// saturation of a shifted YUV sum to 0..255, indexed with an offset that
// covers every sum the fixed-point formula can give
constexpr int SATURATE_OFFSET = 384;
// The sums lie between -277 (blue, all inputs 0) and 534 (blue, all inputs 255), which are indexes
// 107 to 918 of the 1024. New coefficients need this range worked out again, as lookups are not
// bounds-checked.
struct saturate_table
{
	u8 value[1024];
	constexpr saturate_table() : value()
	{
		for (int i = 0; i < 1024; ++i)
		{
			int const v = i - SATURATE_OFFSET;
			value[i] = u8(v < 0 ? 0 : v > 255 ? 255 : v);
		}
	}
};
constexpr saturate_table s_saturate;

// one pair of YUY texels as two ARGB pixels, the same as yuv_to_rgb
inline void yuy_pair(u32 *out, unsigned y0, unsigned y1, unsigned cb, unsigned cr)
{
	// The constants fold in the offsets (16 for luma, 128 for chroma) and 128 for rounding:
	// -298*16 - 409*128 + 128 = -56992. With neutral chroma all three terms are -4640, so luma 235
	// gives (70030 - 4640) >> 8 = 255 and luma 16 gives 0.
	int const rc = 409 * int(cr) - 56992;
	int const gc = -208 * int(cr) - 100 * int(cb) + 34784;
	int const bc = 516 * int(cb) - 70688;
	u8 const *const sat = s_saturate.value + SATURATE_OFFSET;
	int const c0 = 298 * int(y0), c1 = 298 * int(y1);
	out[0] = 0xff000000U | (u32(sat[(c0 + rc) >> 8]) << 16) | (u32(sat[(c0 + gc) >> 8]) << 8) | u32(sat[(c0 + bc) >> 8]);
	out[1] = 0xff000000U | (u32(sat[(c1 + rc) >> 8]) << 16) | (u32(sat[(c1 + gc) >> 8]) << 8) | u32(sat[(c1 + bc) >> 8]);
}

} // anonymous namespace

void copy_yuy16_row_to_argb(u32 *dst, u16 const *src, int width, rgb_t const *palette, int borderpix, int xprescale)
{
	// An empty row must leave here, since the border step at the end reads the first and last
	// pixels written.
	if (width <= 0)
		return;
	u32 *const start = dst + borderpix;
	u32 *out = start;
	int const pairs = width / 2;

	if (xprescale == 1 && !palette)
	{
		// the common case: no luma table, no prescale
		int x = 0;
#if defined(__SSE2__)
		// four pairs at a time, in the same fixed point
		__m128i const lo_mask = _mm_set1_epi32(0x0000ffff);
		__m128i const byte_mask = _mm_set1_epi16(0x00ff);
		// _mm_madd_epi16 multiplies 16-bit pairs and adds them: the low half weighs luma, the high
		// half chroma. The u16 casts on the negative factors keep their sign bits out of the
		// neighbouring half.
		__m128i const k_r = _mm_set1_epi32((409 << 16) | 298);
		__m128i const k_g = _mm_set1_epi32(int((u32(u16(-208)) << 16) | 298));
		__m128i const k_gb = _mm_set1_epi32(int(u32(u16(-100))));
		__m128i const k_b = _mm_set1_epi32((516 << 16) | 298);
		__m128i const c_r = _mm_set1_epi32(-56992);
		__m128i const c_g = _mm_set1_epi32(34784);
		__m128i const c_b = _mm_set1_epi32(-70688);
		__m128i const alpha = _mm_set1_epi8(char(0xff));
		__m128i const zero = _mm_setzero_si128();
		for (; x + 4 <= pairs; x += 4, out += 8)
		{
			__m128i const p = _mm_loadu_si128(reinterpret_cast<__m128i const *>(src + x * 2));
			__m128i const y = _mm_srli_epi16(p, 8);
			__m128i const c = _mm_and_si128(p, byte_mask);
			// Each 32-bit lane holds one pair: luma in the high bytes, Cb in the low byte of the
			// first texel, Cr in that of the second. Both are copied to the two halves so that the
			// pair's pixels share them.
			__m128i cb = _mm_and_si128(c, lo_mask);
			cb = _mm_or_si128(cb, _mm_slli_epi32(cb, 16));
			__m128i cr = _mm_srli_epi32(c, 16);
			cr = _mm_or_si128(cr, _mm_slli_epi32(cr, 16));

			auto const channel = [&] (__m128i const &a, __m128i const &b, __m128i const &k, __m128i const &add, __m128i const *extra)
			{
				__m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), k), add);
				__m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), k), add);
				// Green depends on three inputs but a multiply-add takes two, so Cb comes in
				// through a second one.
				if (extra)
				{
					lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(*extra, zero), k_gb));
					hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(*extra, zero), k_gb));
				}
				// The signed pack cannot clip sums of this range, and the unsigned one clamps to
				// 0..255, which matches the table in yuy_pair.
				__m128i const v = _mm_packs_epi32(_mm_srai_epi32(lo, 8), _mm_srai_epi32(hi, 8));
				return _mm_packus_epi16(v, v);
			};
			__m128i const r8 = channel(y, cr, k_r, c_r, nullptr);
			__m128i const g8 = channel(y, cr, k_g, c_g, &cb);
			__m128i const b8 = channel(y, cb, k_b, c_b, nullptr);
			// Interleaving gives the bytes B, G, R, A in memory, which is 0xAARRGGBB as a
			// little-endian u32.
			__m128i const bg = _mm_unpacklo_epi8(b8, g8);
			__m128i const ra = _mm_unpacklo_epi8(r8, alpha);
			_mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi16(bg, ra));
			_mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4), _mm_unpackhi_epi16(bg, ra));
		}
#endif
		// Picks up at the x and out the vector loop stopped at, for up to three pairs, or does the
		// whole row without SSE2.
		for (; x < pairs; ++x, out += 2)
		{
			u32 const p0 = src[x * 2], p1 = src[x * 2 + 1];
			yuy_pair(out, p0 >> 8, p1 >> 8, p0 & 0xff, p1 & 0xff);
		}
	}
	else
	{
		// This path also serves a prescaled row without a palette, hence the null test. The
		// palette maps luma alone, through its low byte; chroma is used as it is.
		auto const luma = [palette] (u32 p) -> unsigned { return palette ? unsigned(u32(palette[p >> 8]) & 0xff) : unsigned(p >> 8); };
		for (int x = 0; x < pairs; ++x)
		{
			u32 const p0 = src[x * 2], p1 = src[x * 2 + 1];
			u32 pixels[2];
			yuy_pair(pixels, luma(p0), luma(p1), p0 & 0xff, p1 & 0xff);
			for (int i = 0; i < xprescale; ++i)
				*out++ = pixels[0];
			for (int i = 0; i < xprescale; ++i)
				*out++ = pixels[1];
		}
	}

	// an odd last pixel has no pair: its own chroma as Cb, no red difference
	if (width & 1)
	{
		u32 const p0 = src[width - 1];
		u8 const y = palette ? u8(u32(palette[p0 >> 8]) & 0xff) : u8(p0 >> 8);
		u32 const pixel = yuv_to_rgb(y, u8(p0 & 0xff), 0x80);
		for (int i = 0; i < xprescale; ++i)
			*out++ = pixel;
	}

	// With a border of 1, dst[0] and *out are the pixels either side of the row; they repeat its
	// edge colours.
	if (borderpix)
	{
		dst[0] = start[0];
		*out = out[-1];
	}
}

bool ogl_convert_texture(ogl_texture_info const &texture, texture_info const &info, u32 flags, u32 *dst)
{
	u32 const texformat = PRIMFLAG_GET_TEXFORMAT(flags);
	int const bytes = (texformat == TEXFORMAT_PALETTE16 || texformat == TEXFORMAT_YUY16) ? 2 : 4;
	int const pitch = texture.rawwidth;
	for (u32 y = 0; y < info.height; ++y)
	{
		void const *const srcrow = static_cast<u8 const *>(info.base) + std::size_t(y) * info.rowpixels * bytes;
		// rawwidth is the row pitch of dst, so the sizes must have been fitted for this same info.
		// With no border, yprescale 3 and a pitch of 640, source row 2 starts at row 6, offset
		// 3840, and is copied to rows 7 and 8.
		u32 *const first = dst + std::size_t(texture.borderpix + int(y) * texture.yprescale) * pitch;
		if (!convert_one_row(first, srcrow, int(info.width), texture.xprescale, texture.borderpix, texformat, info.palette))
			return false;
		for (int j = 1; j < texture.yprescale; ++j)
			std::memcpy(first + std::size_t(j) * pitch, first, std::size_t(pitch) * sizeof(u32));
	}
	return true;
}


//**************************************************************************
//  THE TABLE
//**************************************************************************

ogl_texture_table::ogl_texture_table() : m_slots(new std::unique_ptr<ogl_texture_info>[SLOTS])
{
}

// Frees the records without a destroy callback. The GL names in them are plain numbers, so clear()
// has to run first, with the context current, to release those objects.
ogl_texture_table::~ogl_texture_table() = default;

ogl_texture_info *ogl_texture_table::find(texture_info const &info, u32 flags) const
{
	u32 const hash = ogl_texture_hash(flags, info.base);
	// An empty hash slot proves there is no match: insert uses the overflow slots only when the
	// hash slot is taken, and records leave only all together in clear(). Removing single records
	// would break this shortcut.
	ogl_texture_info *const first = m_slots[hash].get();
	if (!first)
		return nullptr;
	if (ogl_texture_matches(*first, info, flags))
		return first;
	for (int i = HASH_SIZE; i < SLOTS; ++i)
		if (m_slots[i] && ogl_texture_matches(*m_slots[i], info, flags))
			return m_slots[i].get();
	return nullptr;
}

int ogl_texture_table::insert(std::unique_ptr<ogl_texture_info> &&texture, destroy_func const &destroy)
{
	// The record's hash must come from ogl_texture_hash with the same flags and base, or find()
	// looks in the wrong slot. Equal records are not looked for here, so call find() first. A
	// flush also invalidates every pointer handed out before.
	int const hash = int(texture->hash);
	int slot = -1;
	if (!m_slots[hash])
	{
		slot = hash;
	}
	else
	{
		for (int i = HASH_SIZE; i < SLOTS; ++i)
			if (!m_slots[i])
			{
				slot = i;
				break;
			}
	}
	if (slot < 0)
	{
		// long sessions with many short-lived UI textures end here: start
		// afresh instead of giving up
		clear(destroy);
		slot = hash;
	}
	m_slots[slot] = std::move(texture);
	++m_count;
	return slot;
}

void ogl_texture_table::clear(destroy_func const &destroy)
{
	for (int i = 0; i < SLOTS; ++i)
		if (m_slots[i])
		{
			// The callback needs the live record, so it runs before the reset.
			if (destroy)
				destroy(*m_slots[i]);
			m_slots[i].reset();
		}
	m_count = 0;
}
