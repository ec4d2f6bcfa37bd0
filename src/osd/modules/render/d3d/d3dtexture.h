// The texture cache of the Direct3D 9 renderer: one record per render
// texture and primitive flags, converted into a Direct3D texture (palette
// 16-bit, RGB 32-bit, ARGB 32-bit, YUY 16-bit), with screen textures
// prescaled through a render-target texture, and a white default texture
// for untextured primitives.
#pragma once

#include "d3dapi.h"

#include "render/render.h"

#include "bitmap.h"

#include <memory>
#include <vector>

class d3d9_texture_cache;
class renderer_d3d9;

// one YUY row (Y in the high byte, Cb and Cr alternating in the low byte,
// Cb first) to opaque ARGB; with a palette Y goes through its entries
void convert_yuy16_to_argb(u32 *dst, u16 const *src, int width, rgb_t const *palette);

class d3d9_texture
{
public:
	enum kind { TEXTURE_TYPE_PLAIN, TEXTURE_TYPE_DYNAMIC };

	d3d9_texture(d3d9_texture_cache &cache, texture_info const &info, int prescale, u32 flags);
	~d3d9_texture();

	d3d9_texture(d3d9_texture const &) = delete;
	d3d9_texture &operator=(d3d9_texture const &) = delete;

	// the Direct3D size of a texture of the given size, and the texture
	// rectangle within it
	void compute_size(int texwidth, int texheight);
	void upload(texture_info const &info, u32 flags);
	void prescale();

	u32 hash() const { return m_hash; }
	u32 flags() const { return m_flags; }
	texture_info const &texinfo() const { return m_texinfo; }
	void set_seqid(u32 seqid) { m_texinfo.seqid = seqid; }
	float ustart() const { return m_start_u; }
	float vstart() const { return m_start_v; }
	float ustop() const { return m_stop_u; }
	float vstop() const { return m_stop_v; }
	int rawwidth() const { return m_rawwidth; }
	int rawheight() const { return m_rawheight; }
	int type() const { return m_type; }
	int xprescale() const { return m_xprescale; }
	int yprescale() const { return m_yprescale; }
	int xborderpix() const { return m_xborderpix; }
	int yborderpix() const { return m_yborderpix; }
	s32 cur_frame() const { return m_cur_frame; }
	void increment_frame_count() { m_cur_frame++; }
	void mask_frame_count(s32 mask) { m_cur_frame %= mask; }
	d3d9_texture_object *source_tex() const { return m_d3dtex.get(); }
	// the texture drawn: the prescaled copy, or the source without one
	d3d9_texture_object *final_tex() const { return m_d3dfinaltex ? m_d3dfinaltex.get() : m_d3dtex.get(); }

	// the "Texture too big!" warning is printed once per run
	static void reset_messages();

private:
	d3d9_texture_cache &m_cache;
	renderer_d3d9 &m_renderer;
	u32 m_hash;
	u32 m_flags;
	texture_info m_texinfo;
	float m_start_u = 0.0f, m_start_v = 0.0f, m_stop_u = 0.0f, m_stop_v = 0.0f;
	int m_rawwidth = 0, m_rawheight = 0;
	int m_type;
	int m_xprescale, m_yprescale;
	int m_xborderpix = 0, m_yborderpix = 0;
	s32 m_cur_frame = 0;
	std::unique_ptr<d3d9_texture_object> m_d3dtex;
	std::unique_ptr<d3d9_texture_object> m_d3dfinaltex;   // none when it is the source
};

class d3d9_texture_cache
{
public:
	explicit d3d9_texture_cache(renderer_d3d9 &renderer);
	~d3d9_texture_cache();

	void create_default_texture();
	d3d9_texture *find_texture(texture_info const &info, u32 flags) const;
	// finds, makes and refreshes the textures of the locked list
	void update_textures(primitive_list &list);
	// every record goes, the default texture with them
	void delete_resources();

	renderer_d3d9 &renderer() const { return m_renderer; }
	d3d9_texture *default_texture() const { return m_default_texture; }
	u32 texture_caps() const { return m_texture_caps; }
	u32 max_texture_aspect() const { return m_texture_max_aspect; }
	u32 max_texture_width() const { return m_texture_max_width; }
	u32 max_texture_height() const { return m_texture_max_height; }
	u32 yuv_format() const { return m_yuv_format; }
	std::vector<std::unique_ptr<d3d9_texture>> const &textures() const { return m_texlist; }

private:
	renderer_d3d9 &m_renderer;
	std::vector<std::unique_ptr<d3d9_texture>> m_texlist;
	d3d9_texture *m_default_texture = nullptr;
	bitmap_argb32 m_default_bitmap;
	u32 m_texture_caps = 0;
	u32 m_texture_max_aspect = 0;
	u32 m_texture_max_width = 0;
	u32 m_texture_max_height = 0;
	u32 m_yuv_format = d3d::FMT_A8R8G8B8;
};
