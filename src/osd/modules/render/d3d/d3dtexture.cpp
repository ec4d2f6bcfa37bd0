// The Direct3D 9 texture cache: records, sizes, uploads and conversions,
// and the prescale of screen textures.

#include "d3dtexture.h"

#include "modules/render/drawd3d.h"

#include "osdprint.h"

#include <algorithm>
#include <cstring>

namespace {

// the warning about a texture beyond the device's largest size
bool s_texture_too_big_reported = false;

// Mixes the pixel address with the blend mode and texture format bits. Where pointers are 64 bits
// wide the cast keeps the low 32, so two textures can share a hash; find_texture therefore
// compares the base and these flag bits as well.
u32 texture_hash(void const *base, u32 flags)
{
	return u32(reinterpret_cast<uintptr_t>(base)) ^ (flags & (PRIMFLAG_BLENDMODE_MASK | PRIMFLAG_TEXFORMAT_MASK));
}

// Extreme luma or chroma lands outside 0 to 255. With neutral chroma, Y = 255 gives 71350 >> 8 =
// 278, clamped to 255, and Y = 0 gives -4640 >> 8 = -19, clamped to 0. Without the clamp the extra
// bits would spill into the neighbouring channels of the packed pixel.
constexpr u32 clamp_byte(int value)
{
	return u32(value < 0 ? 0 : value > 255 ? 255 : value);
}

// (Y, Cb, Cr) to an opaque ARGB pixel in fixed point, from the common
// term C = 298 Y - 4768
constexpr u32 ycc_to_argb(int common, int cb, int cr)
{
	// Each constant folds the chroma offset of 128 and a rounding half into one number: 409 * 128
	// - 128 = 52224 for red, 308 * 128 + 128 = 39552 for green, 516 * 128 - 128 = 65920 for blue.
	// The 4768 in the common term is 298 * 16, which puts black at Y = 16.
	u32 const r = clamp_byte((common + 409 * cr - 52224) >> 8);
	u32 const g = clamp_byte((common - 208 * cr - 100 * cb + 39552) >> 8);
	u32 const b = clamp_byte((common + 516 * cb - 65920) >> 8);
	return 0xff000000U | (r << 16) | (g << 8) | b;
}

} // anonymous namespace


// Converts one row. A source word holds luma in its high byte and chroma in its low byte, Cb in
// even words and Cr in odd ones, so two neighbouring pixels share one (Cb, Cr) pair. For example
// 0xEB80, 0x1080 has Y = 235 and 16 with neutral chroma, and becomes 0xffffffff, 0xff000000.
void convert_yuy16_to_argb(u32 *dst, u16 const *src, int width, rgb_t const *palette)
{
	// hot path: every pixel of a YUY screen on a device without YUV surfaces
	int const pairs = width / 2;
	for (int x = 0; x < pairs; x++)
	{
		u16 const src0 = src[2 * x];
		u16 const src1 = src[2 * x + 1];
		int y0 = src0 >> 8;
		int y1 = src1 >> 8;
		if (palette)
		{
			// The palette adjusts luma alone, through the low byte of its first 256 entries;
			// chroma passes through unchanged.
			y0 = u32(palette[y0]) & 0xff;
			y1 = u32(palette[y1]) & 0xff;
		}
		int const cb = src0 & 0xff;
		int const cr = src1 & 0xff;
		dst[2 * x] = ycc_to_argb(298 * y0 - 4768, cb, cr);
		dst[2 * x + 1] = ycc_to_argb(298 * y1 - 4768, cb, cr);
	}

	// an odd last pixel has no partner to take Cr from: neutral red
	// difference, and nothing is read or written past the row
	if ((width & 1) && !palette)
	{
		u16 const last = src[width - 1];
		dst[width - 1] = ycc_to_argb(298 * (last >> 8) - 4768, last & 0xff, 0x80);
	}
}


//**************************************************************************
//  d3d9_texture
//**************************************************************************

void d3d9_texture::reset_messages()
{
	s_texture_too_big_reported = false;
}

// Fixes the size, creates the Direct3D texture or textures, then uploads the first image. If
// creation fails the record still exists with m_d3dtex empty: upload then returns at once, and
// find_texture goes on matching the record, so creation isn't tried again for each frame.
d3d9_texture::d3d9_texture(d3d9_texture_cache &cache, texture_info const &info, int prescale, u32 flags)
	: m_cache(cache)
	, m_renderer(cache.renderer())
	, m_hash(texture_hash(info.base, flags))
	, m_flags(flags)
	, m_texinfo(info)
	, m_type((flags & PRIMFLAG_SCREENTEX_MASK) ? TEXTURE_TYPE_DYNAMIC : TEXTURE_TYPE_PLAIN)
	, m_xprescale(prescale)
	, m_yprescale(prescale)
{
	compute_size(info.width, info.height);
	d3d9_device *const device = m_renderer.device();

	if (m_type == TEXTURE_TYPE_DYNAMIC)
	{
		u32 format;
		switch (PRIMFLAG_GET_TEXFORMAT(flags))
		{
		case TEXFORMAT_YUY16:
			// upload picks its row conversion from the same yuv_format, so the surface and the
			// data written to it agree: two bytes a pixel for UYVY or YUY2, four for the ARGB
			// fallback.
			format = m_cache.yuv_format();
			break;
		case TEXFORMAT_ARGB32:
			format = d3d::FMT_A8R8G8B8;
			break;
		default:
			format = m_renderer.screen_format();
			break;
		}

		// no larger than twice the back buffer needs, and within the device
		int const longest = std::max(m_renderer.width(), m_renderer.height());
		// With a longest side of 1920, a raw width of 640 and a prescale of 8, the products 5120,
		// 4480 and 3840 all reach 3840, so the factor drops to 5 (3200). Width and height are
		// reduced separately and may end up with different factors; neither goes below 1.
		while (m_xprescale > 1 && 2 * longest <= m_xprescale * m_rawwidth)
			m_xprescale--;
		while (m_xprescale > 1 && m_xprescale * m_rawwidth > int(m_cache.max_texture_width()))
			m_xprescale--;
		while (m_yprescale > 1 && 2 * longest <= m_yprescale * m_rawheight)
			m_yprescale--;
		while (m_yprescale > 1 && m_yprescale * m_rawheight > int(m_cache.max_texture_height()))
			m_yprescale--;

		int const window_prescale = m_renderer.host().prescale();
		if (window_prescale != m_xprescale || window_prescale != m_yprescale)
			osd_print_verbose("Direct3D: adjusting prescale from %dx%d to %dx%d\n", window_prescale, window_prescale, m_xprescale, m_yprescale);

		for (int attempt = 0; attempt < 2 && device; attempt++)
		{
			// The second attempt gives up prescaling: it needs a single texture at the raw size
			// and no render target.
			if (attempt > 0)
				m_xprescale = m_yprescale = 1;

			// Prescaling takes two textures: a dynamic one that upload writes in the source
			// format, and a larger render target that prescale() draws it into. If the second
			// can't be made the first is dropped too, so a retry starts clean.
			if (m_xprescale > 1 || m_yprescale > 1)
			{
				if (d3d::failed(device->create_texture(m_rawwidth, m_rawheight, 1, d3d::USAGE_DYNAMIC, format, d3d::POOL_DEFAULT, m_d3dtex)))
					continue;
				// Render targets generally can't be in a YUV format, so the scaled copy is RGB and
				// the device converts the colours while prescale() draws.
				u32 const finalfmt = (format == m_cache.yuv_format()) ? d3d::FMT_A8R8G8B8 : format;
				if (d3d::failed(device->create_texture(m_xprescale * m_rawwidth, m_yprescale * m_rawheight, 1, d3d::USAGE_RENDERTARGET, finalfmt, d3d::POOL_DEFAULT, m_d3dfinaltex)))
				{
					m_d3dfinaltex.reset();
					m_d3dtex.reset();
					continue;
				}
				break;
			}
			else
			{
				if (!d3d::failed(device->create_texture(m_rawwidth, m_rawheight, 1, d3d::USAGE_DYNAMIC, format, d3d::POOL_DEFAULT, m_d3dtex)))
					break;
				m_d3dtex.reset();
			}
		}
	}
	else
	{
		// Plain textures live in the managed pool, which outlasts a device reset, and get no final
		// texture, so the prescale factors have no effect on their pixels.
		if (!device || d3d::failed(device->create_texture(m_rawwidth, m_rawheight, 1, 0, d3d::FMT_A8R8G8B8, d3d::POOL_MANAGED, m_d3dtex)))
		{
			m_d3dtex.reset();
			m_renderer.runtime()->post_fx_available = false;
			osd_print_error("Direct3D: Critical warning: A texture failed to allocate. Expect things to get bad quickly.\n");
		}
	}

	upload(info, flags);
}

d3d9_texture::~d3d9_texture()
{
	// the final texture goes first: it was made from the source
	m_d3dfinaltex.reset();
	m_d3dtex.reset();
}

// Works out the raw texture size and the part of it the image fills. The raw size can exceed the
// image when the aspect limit forces padding; the u and v range then stops short of 1 so that the
// padding isn't shown.
void d3d9_texture::compute_size(int texwidth, int texheight)
{
	int finalwidth = texwidth;
	int finalheight = texheight;
	m_xborderpix = 0;
	m_yborderpix = 0;

	if (!m_renderer.post_fx_active() && finalwidth > 0 && finalheight > 0)
	{
		// the device's aspect limit: double the short side until it fits
		int const max_aspect = int(m_cache.max_texture_aspect());
		// For a 16x1024 image and a limit of 8, the width doubles to 32, 64 and 128, where 1024 /
		// 128 = 8 fits. The image still fills 16 columns, so m_stop_u becomes 16 / 128 = 0.125.
		// The second comparison ends the loop once the sides meet, however small the limit is.
		if (finalwidth < finalheight)
			while (finalheight / finalwidth > max_aspect && finalwidth < finalheight)
				finalwidth *= 2;
		if (finalheight < finalwidth)
			while (finalwidth / finalheight > max_aspect && finalheight < finalwidth)
				finalheight *= 2;
	}

	// An oversized texture is reported but not shrunk. The flag is shared by all textures, so the
	// warning appears once until reset_messages clears it.
	if (finalwidth > int(m_cache.max_texture_width()) || finalheight > int(m_cache.max_texture_height()))
	{
		if (!s_texture_too_big_reported)
		{
			s_texture_too_big_reported = true;
			osd_print_warning("Texture too big! (wanted: %dx%d, max is %dx%d)\n", finalwidth, finalheight, int(m_cache.max_texture_width()), int(m_cache.max_texture_height()));
		}
	}

	m_rawwidth = finalwidth;
	m_rawheight = finalheight;
	if (finalwidth > 0 && finalheight > 0)
	{
		m_start_u = float(m_xborderpix) / float(finalwidth);
		m_start_v = float(m_yborderpix) / float(finalheight);
		m_stop_u = float(texwidth + m_xborderpix) / float(finalwidth);
		m_stop_v = float(texheight + m_yborderpix) / float(finalheight);
	}
	else
	{
		m_start_u = m_start_v = m_stop_u = m_stop_v = 0.0f;
	}
}

// Rewrites the whole image from info, then refreshes the prescaled copy. The width and height must
// be those the texture was made with, which find_texture ensures by matching on both; the palette
// and row length may differ from one call to the next.
void d3d9_texture::upload(texture_info const &info, u32 flags)
{
	if (!m_d3dtex || !info.base)
		return;

	void *bits = nullptr;
	int pitch = 0;
	// Discarding is valid for dynamic textures only. It lets the driver hand out fresh memory
	// instead of waiting for the device to finish with the old image, and it loses the old
	// contents, which is fine because all the image rows are written below.
	if (d3d::failed(m_d3dtex->lock_rect((m_type == TEXTURE_TYPE_DYNAMIC) ? d3d::LOCK_DISCARD : 0, bits, pitch)))
		return;

	int const width = int(info.width);
	int const height = int(info.height);
	rgb_t const *const palette = info.palette;
	u32 const yuv_format = m_cache.yuv_format();

	// borders are never asked for here, so each destination row is one
	// source row
	for (int dsty = -m_yborderpix; dsty < height + m_yborderpix; dsty++)
	{
		int const srcy = std::clamp(dsty, 0, std::max(height - 1, 0));
		u8 *const dst = static_cast<u8 *>(bits) + std::ptrdiff_t(dsty + m_yborderpix) * pitch;
		// rowpixels counts pixels, so it is scaled by the source pixel size: two bytes for
		// PALETTE16 and YUY16, four for the others. The destination steps by pitch, which the
		// driver may make longer than a row.
		void const *const srcrow = static_cast<u8 const *>(info.base) + std::ptrdiff_t(srcy) * info.rowpixels * ((PRIMFLAG_GET_TEXFORMAT(flags) == TEXFORMAT_PALETTE16 || PRIMFLAG_GET_TEXFORMAT(flags) == TEXFORMAT_YUY16) ? 2 : 4);

		switch (PRIMFLAG_GET_TEXFORMAT(flags))
		{
		case TEXFORMAT_PALETTE16:
		{
			// hot path: one table look-up per pixel
			u16 const *const src = static_cast<u16 const *>(srcrow);
			u32 *const out = reinterpret_cast<u32 *>(dst);
			if (palette)
				for (int x = 0; x < width; x++)
					out[x] = u32(palette[src[x]]) | 0xff000000U;
			else
				for (int x = 0; x < width; x++)
					out[x] = 0xff000000U;
			break;
		}

		case TEXFORMAT_RGB32:
		{
			u32 const *const src = static_cast<u32 const *>(srcrow);
			u32 *const out = reinterpret_cast<u32 *>(dst);
			if (palette)
				for (int x = 0; x < width; x++)
				{
					u32 const pix = src[x];
					// The palette is three tables of 256 entries: blue at 0, green at 0x100, red
					// at 0x200. The results are ORed together, so an entry must hold nothing but
					// its own channel's bits, already in place.
					out[x] = u32(palette[0x200 + ((pix >> 16) & 0xff)]) | u32(palette[0x100 + ((pix >> 8) & 0xff)]) | u32(palette[pix & 0xff]) | 0xff000000U;
				}
			else
				for (int x = 0; x < width; x++)
					out[x] = src[x] | 0xff000000U;
			break;
		}

		case TEXFORMAT_ARGB32:
		{
			u32 const *const src = static_cast<u32 const *>(srcrow);
			u32 *const out = reinterpret_cast<u32 *>(dst);
			if (palette)
				for (int x = 0; x < width; x++)
				{
					u32 const pix = src[x];
					// Same three tables, but alpha comes from the source pixel; alpha bits set in
					// a palette entry would leak into it.
					out[x] = u32(palette[0x200 + ((pix >> 16) & 0xff)]) | u32(palette[0x100 + ((pix >> 8) & 0xff)]) | u32(palette[pix & 0xff]) | (pix & 0xff000000U);
				}
			else
				std::memcpy(out, src, std::size_t(width) * 4);
			break;
		}

		case TEXFORMAT_YUY16:
		{
			u16 const *const src = static_cast<u16 const *>(srcrow);
			if (yuv_format == d3d::FMT_UYVY)
			{
				u16 *const out = reinterpret_cast<u16 *>(dst);
				// UYVY keeps luma in the high byte, just like the source, so without a palette the
				// row is a straight copy. The table at 0x100 is used because its values already
				// sit in bits 8 to 15.
				if (palette)
					for (int x = 0; x < width; x++)
						out[x] = u16((src[x] & 0xff) | (u32(palette[0x100 + (src[x] >> 8)]) & 0xffff));
				else
					std::memcpy(out, src, std::size_t(width) * 2);
			}
			else if (yuv_format == d3d::FMT_YUY2)
			{
				u16 *const out = reinterpret_cast<u16 *>(dst);
				// YUY2 has luma in the low byte, so the bytes swap: 0x5A80 becomes 0x805A. The
				// table at 0 is used here since its values sit in the low byte.
				if (palette)
					for (int x = 0; x < width; x++)
						out[x] = u16(((src[x] & 0xff) << 8) | (u32(palette[src[x] >> 8]) & 0xffff));
				else
					for (int x = 0; x < width; x++)
						out[x] = u16((src[x] >> 8) | (src[x] << 8));
			}
			else
			{
				convert_yuy16_to_argb(reinterpret_cast<u32 *>(dst), src, width, palette);
			}
			break;
		}

		default:
			osd_print_error("Unknown texture blendmode=%d format=%d\n", int(PRIMFLAG_GET_BLENDMODE(flags)), int(PRIMFLAG_GET_TEXFORMAT(flags)));
			break;
		}
	}

	// Unlocking has to come before prescale(), which draws from this texture; a locked texture
	// can't be used for drawing.
	d3d::result const result = m_d3dtex->unlock_rect();
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during texture UnlockRect call\n", u32(result));

	prescale();
}

// Draws the source texture, enlarged, into the final texture, and does nothing if there is none.
// It opens a scene of its own, and Direct3D 9 scenes don't nest, so uploads must happen outside
// the renderer's scene.
void d3d9_texture::prescale()
{
	if (!m_d3dfinaltex)
		return;

	d3d9_device *const device = m_renderer.device();
	if (!device)
		return;
	d3d::result result;

	std::unique_ptr<d3d9_surface> scale_surface;
	result = m_d3dfinaltex->get_surface_level(scale_surface);
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during texture GetSurfaceLevel call\n", u32(result));

	std::unique_ptr<d3d9_surface> saved_target;
	// The current target is kept so that it can be put back after the draw. This takes a
	// reference, which has to be let go again or a later device reset would fail.
	result = device->get_render_target(0, saved_target);
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during device GetRenderTarget call\n", u32(result));

	result = device->set_render_target(0, scale_surface.get());
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during device SetRenderTarget call 1\n", u32(result));
	m_renderer.invalidate_states();

	result = device->begin_scene();
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during device BeginScene call\n", u32(result));

	m_renderer.apply_filter(false);
	m_renderer.apply_blend_mode(0);
	result = device->set_texture(0, m_d3dtex.get());
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during device SetTexture call\n", u32(result));

	d3d9_vertex_buffer *const buffer = m_renderer.vertex_buffer();
	void *data = nullptr;
	result = buffer ? buffer->lock(d3d::LOCK_DISCARD, data) : d3d::ERR_INVALIDCALL;
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during vertex buffer lock call\n", u32(result));

	if (data)
	{
		// Direct3D 9 puts pixel centres on whole coordinates, so the quad is moved by half a pixel
		// to line up texels and pixels. A width of 320 at a prescale of 3 spans -0.5 to 959.5,
		// exactly 960 pixels.
		float const right = float((m_texinfo.width + 2 * m_xborderpix) * m_xprescale) - 0.5f;
		float const bottom = float((m_texinfo.height + 2 * m_yborderpix) * m_yprescale) - 0.5f;
		// The image covers the same fraction of the source and of the final texture, so the u and
		// v range from compute_size holds for both.
		float const umax = float(m_texinfo.width + 2 * m_xborderpix) / float(m_rawwidth);
		float const vmax = float(m_texinfo.height + 2 * m_yborderpix) / float(m_rawheight);
		d3d9_vertex *const vertex = static_cast<d3d9_vertex *>(data);
		vertex[0] = { -0.5f, -0.5f, 0.0f, 1.0f, 0xffffffffU, 0.0f, 0.0f, 0.0f, 0.0f };
		vertex[1] = { right, -0.5f, 0.0f, 1.0f, 0xffffffffU, umax, 0.0f, 0.0f, 0.0f };
		vertex[2] = { -0.5f, bottom, 0.0f, 1.0f, 0xffffffffU, 0.0f, vmax, 0.0f, 0.0f };
		vertex[3] = { right, bottom, 0.0f, 1.0f, 0xffffffffU, umax, vmax, 0.0f, 0.0f };

		result = buffer->unlock();
		if (d3d::failed(result))
			osd_print_verbose("Direct3D: Error %08lX during vertex buffer unlock call\n", u32(result));
	}

	result = device->set_stream_source(0, buffer, 0, sizeof(d3d9_vertex));
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during device SetStreamSource call\n", u32(result));

	result = device->draw_primitive(d3d::PT_TRIANGLESTRIP, 0, 2);
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during device DrawPrimitive call\n", u32(result));

	result = device->end_scene();
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during device end_scene call\n", u32(result));

	result = device->set_render_target(0, saved_target.get());
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during device SetRenderTarget call 2\n", u32(result));

	saved_target.reset();
	scale_surface.reset();
	// The texture and vertex stream were set straight on the device, so whatever the renderer
	// remembers of its state no longer holds.
	m_renderer.invalidate_states();
}


//**************************************************************************
//  d3d9_texture_cache
//**************************************************************************

d3d9_texture_cache::d3d9_texture_cache(renderer_d3d9 &renderer)
	: m_renderer(renderer)
{
	d3d9_api &d3d = *renderer.runtime()->d3dobj;
	d3d9_caps caps;
	d3d::result const result = d3d.get_device_caps(renderer.adapter(), caps);
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during GetDeviceCaps call\n", u32(result));

	m_texture_caps = caps.texture_caps;
	m_texture_max_aspect = caps.max_texture_aspect_ratio;
	m_texture_max_width = caps.max_texture_width;
	m_texture_max_height = caps.max_texture_height;

	// The formats are tried from cheapest to dearest: UYVY matches the source layout, YUY2 needs a
	// byte swap, and the ARGB fallback has the processor convert each pixel.
	if (!d3d::failed(d3d.check_device_format(renderer.adapter(), renderer.pixel_format(), 0, d3d::RTYPE_TEXTURE, d3d::FMT_UYVY)))
		m_yuv_format = d3d::FMT_UYVY;
	else if (!d3d::failed(d3d.check_device_format(renderer.adapter(), renderer.pixel_format(), 0, d3d::RTYPE_TEXTURE, d3d::FMT_YUY2)))
		m_yuv_format = d3d::FMT_YUY2;
	else
		m_yuv_format = d3d::FMT_A8R8G8B8;
	osd_print_verbose("Direct3D: YUV format = %s\n", (m_yuv_format == d3d::FMT_YUY2) ? "YUY2" : (m_yuv_format == d3d::FMT_UYVY) ? "UYVY" : "RGB");

	renderer.host().limit_texture_size(int(m_texture_max_width), int(m_texture_max_height));
	osd_print_verbose("Direct3D: Max texture size = %dx%d\n", int(m_texture_max_width), int(m_texture_max_height));
}

d3d9_texture_cache::~d3d9_texture_cache()
{
	delete_resources();
}

// Makes an 8x8 opaque white texture. m_texlist owns it and m_default_texture merely points at it;
// its info.base points into m_default_bitmap.
void d3d9_texture_cache::create_default_texture()
{
	m_default_bitmap.allocate(8, 8);
	m_default_bitmap.fill(0xffffffffU);

	texture_info info;
	info.base = &m_default_bitmap.pix(0);
	info.rowpixels = u32(m_default_bitmap.rowpixels());
	info.width = 8;
	info.height = 8;
	info.palette = nullptr;
	info.seqid = 0;
	info.unique_id = ~u64(0);
	info.old_id = ~u64(0);

	m_texlist.push_back(std::make_unique<d3d9_texture>(*this, info, m_renderer.host().prescale(), PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32)));
	m_default_texture = m_texlist.back().get();
}

// Linear search for the record of a texture, or null. seqid is left out of the match on purpose: a
// record with an older seqid is still the right one, and update_textures refreshes it. A new size
// at the same address doesn't match and gets a new record.
d3d9_texture *d3d9_texture_cache::find_texture(texture_info const &info, u32 flags) const
{
	u32 const hash = texture_hash(info.base, flags);
	for (auto const &texture : m_texlist)
	{
		texture_info const &known = texture->texinfo();
		// Only the top byte of unique_id takes part, so ids that differ in the lower 56 bits can
		// still match.
		if ((known.unique_id >> 56) == (info.unique_id >> 56) &&
				texture->hash() == hash &&
				known.base == info.base &&
				known.width == info.width &&
				known.height == info.height &&
				((flags ^ texture->flags()) & (PRIMFLAG_BLENDMODE_MASK | PRIMFLAG_TEXFORMAT_MASK)) == 0)
			return texture.get();
	}
	return nullptr;
}

void d3d9_texture_cache::update_textures(primitive_list &list)
{
	// Read once so that both passes work from one answer, even if a failed texture clears
	// post_fx_available during the first.
	bool const post_fx = m_renderer.post_fx_active();
	for (render_primitive *prim = list.first(); prim; prim = prim->next())
	{
		if (!prim->texture.base)
			continue;
		d3d9_texture *const texture = find_texture(prim->texture, prim->flags);
		if (!texture)
		{
			int const prescale = post_fx ? 1 : m_renderer.host().prescale();
			m_texlist.push_back(std::make_unique<d3d9_texture>(*this, prim->texture, prescale, prim->flags));
		}
		else if (texture->texinfo().seqid != prim->texture.seqid)
		{
			texture->upload(prim->texture, prim->flags);
			// Without this the same image would be uploaded again on the next call.
			texture->set_seqid(prim->texture.seqid);
		}
	}

	if (!post_fx)
		return;

	hlsl_post_processor &shaders = *m_renderer.post_fx();
	int screen = 0;
	for (render_primitive *prim = list.first(); prim; prim = prim->next())
	{
		bool made = true;
		if (prim->flags & PRIMFLAG_SCREENTEX_MASK)
		{
			if (!shaders.find_texture_target(prim, prim->texture.width, prim->texture.height, screen))
				made = shaders.create_texture_target(prim, prim->texture.width, prim->texture.height, screen);
			// Texture and vector screens share one counter, so a target's number is the
			// primitive's place among the screens in the list: a screen texture followed by a
			// vector buffer get 0 and 1.
			screen++;
		}
		else if (prim->flags & PRIMFLAG_VECTORBUF_MASK)
		{
			if (!shaders.find_vector_target(prim, screen))
				made = shaders.create_vector_target(prim, screen);
			screen++;
		}
		if (!made)
		{
			m_renderer.runtime()->post_fx_available = false;
			break;
		}
	}
}

// Frees every texture, including the dynamic and render target ones in the default pool, which
// Direct3D 9 requires to be gone before a device reset. The default texture goes as well, so its
// pointer is cleared and create_default_texture has to run again before it is used.
void d3d9_texture_cache::delete_resources()
{
	m_default_texture = nullptr;
	m_texlist.clear();
}
