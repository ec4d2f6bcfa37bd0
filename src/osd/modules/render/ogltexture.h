// The textures of the OpenGL renderer as plain data: the texture record,
// the source formats, the size and kind choice, the texture coordinates,
// the pixel conversions of an upload, and the texture table.  Nothing here
// calls OpenGL, so all of it can be checked without a context.
#pragma once

#include "glapi.h"

#include "render/render.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// how a texture reaches the GPU
enum ogl_texture_kind : int
{
	TEXTURE_TYPE_NONE = 0,
	TEXTURE_TYPE_PLAIN,     // uploaded from a copy buffer
	TEXTURE_TYPE_DYNAMIC,   // uploaded through a pixel buffer object
	TEXTURE_TYPE_SHADER,    // drawn through the GLSL passes
	TEXTURE_TYPE_SURFACE    // a screen uploaded from a copy buffer or in place
};

// the source formats of an upload
enum ogl_source_format : int
{
	OGL_TEXFORMAT_ARGB32 = 0,
	OGL_TEXFORMAT_RGB32,
	OGL_TEXFORMAT_RGB32_PALETTED,
	OGL_TEXFORMAT_YUV16,
	OGL_TEXFORMAT_YUV16_PALETTED,
	OGL_TEXFORMAT_PALETTE16,
	OGL_TEXFORMAT_RGB15,
	OGL_TEXFORMAT_RGB15_PALETTED,
	OGL_TEXFORMAT_PALETTE16A,
	OGL_TEXFORMAT_COUNT
};

struct ogl_texformat_desc
{
	char const *name;
	bool equal;     // the 32-bit pixels go up unchanged
	bool palette;   // the pixels go through a table
};

extern ogl_texformat_desc const ogl_texformats[OGL_TEXFORMAT_COUNT];

// the source format of a primitive's texture format; -1 when unknown
int ogl_source_format(u32 texformat, bool has_palette);

// what the renderer and its window allow, as the texture choice reads it
struct ogl_texture_caps
{
	bool texpoweroftwo = true;      // power-of-two sizes required
	bool usetexturerect = false;    // texture rectangles for non-power-of-two
	bool usepbo = false;
	bool useglsl = false;
	int max_width = 64;
	int max_height = 64;
	int window_prescale = 1;
	int glsl_passes = 0;            // number of GLSL passes loaded
	int last_vorn_pass = 0;         // index of the last vorn-bitmap pass
	int view_width = 0;
	int view_height = 0;
};

struct ogl_texture_info
{
	u32 hash = 0;
	u32 flags = 0;
	texture_info texinfo;
	int rawwidth = 0, rawheight = 0;                // the area written
	int rawwidth_create = 0, rawheight_create = 0;  // the GL texture's size
	int type = TEXTURE_TYPE_NONE;
	int format = OGL_TEXFORMAT_ARGB32;
	int borderpix = 0;
	int xprescale = 1, yprescale = 1;
	bool nocopy = false;

	GLuint texture = 0;
	GLenum texTarget = GL_TEXTURE_2D;
	bool texpow2 = true;

	// multipass: which of each pair is written next, the texture units of
	// the pair, the vorn-bitmap and screen pass textures with their FBOs
	int mpass_dest_idx = 0;
	GLenum mpass_texture_units[2] = { GL_TEXTURE3, GL_TEXTURE2 };
	GLuint mpass_fbo_vorn[2] = { 0, 0 };
	GLuint mpass_texture_vorn[2] = { 0, 0 };
	GLuint mpass_fbo_scrn[2] = { 0, 0 };
	GLuint mpass_texture_scrn[2] = { 0, 0 };

	GLuint pbo = 0;
	std::unique_ptr<u32[]> data;    // the copy buffer, rawwidth x rawheight

	// (u, v) of top-left, top-right, bottom-right, bottom-left
	std::array<GLfloat, 8> texCoord{};
	GLuint texCoordBufferName = 0;
};

// the slot of a texture in the table
u32 ogl_texture_hash(u32 flags, void const *base);
// whether the record was made for this texture with these flags
bool ogl_texture_matches(ogl_texture_info const &texture, texture_info const &info, u32 flags);

// the kind, target and no-copy choice (see the renderer's texture rules)
void ogl_choose_texture_type(ogl_texture_info &texture, ogl_texture_caps const &caps, u32 rowpixels);
// the GL texture size from the texture's size and prescale; the prescale
// shrinks while the texture would exceed the largest size
void ogl_fit_texture_size(ogl_texture_info &texture, ogl_texture_caps const &caps, int width, int height);
// the texture coordinates of a quad for a pass
void ogl_update_texture_coords(ogl_texture_info &texture, ogl_texture_caps const &caps, render_primitive const &prim, int pass);

// (Y, Cb, Cr) to an opaque ARGB pixel, in fixed point
constexpr u32 yuv_to_rgb(u8 y, u8 cb, u8 cr)
{
	int const common = 298 * y;
	int const r = (common + 409 * cr - 56992) >> 8;
	int const g = (common - 208 * cr - 100 * cb + 34784) >> 8;
	int const b = (common + 516 * cb - 70688) >> 8;
	auto const clamp = [] (int v) { return u32(v < 0 ? 0 : v > 255 ? 255 : v); };
	return 0xff000000U | (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

// one YUY row to ARGB (see the conversion rules); dst has room for
// width * xprescale pixels plus the border on each side
void copy_yuy16_row_to_argb(u32 *dst, u16 const *src, int width, rgb_t const *palette, int borderpix, int xprescale);

// converts the texture's pixels into dst (raw width x raw height) as the
// texture's format says; false for a format that has no conversion
bool ogl_convert_texture(ogl_texture_info const &texture, texture_info const &info, u32 flags, u32 *dst);


// The texture table: slots 0..HASH_SIZE-1 are addressed by hash, the
// slots after them take collisions.  When every slot is taken the whole
// table is flushed, as a window size change would, and filling goes on.
class ogl_texture_table
{
public:
	static constexpr int HASH_SIZE = 1025;
	static constexpr int OVERFLOW_SIZE = 1024;
	static constexpr int SLOTS = HASH_SIZE + OVERFLOW_SIZE;

	using destroy_func = std::function<void (ogl_texture_info &)>;

	ogl_texture_table();
	~ogl_texture_table();

	// the record for the texture, or none
	ogl_texture_info *find(texture_info const &info, u32 flags) const;
	// stores the record and returns its slot; when the table is full every
	// record is destroyed first and the new one goes to its hash slot
	int insert(std::unique_ptr<ogl_texture_info> &&texture, destroy_func const &destroy);
	// destroys every record
	void clear(destroy_func const &destroy);

	ogl_texture_info *slot(int index) const { return m_slots[index].get(); }
	int count() const { return m_count; }

private:
	std::unique_ptr<std::unique_ptr<ogl_texture_info>[]> m_slots;
	int m_count = 0;
};
