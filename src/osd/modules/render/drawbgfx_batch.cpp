// The drawing core of the bgfx renderer: a window's primitive list as kit
// draws.  Runs of one blend mode (lines, untextured quads, quads whose
// texture is in the atlas) share one transient vertex buffer and one draw;
// other textured quads are drawn alone, screens from their chain's output.
// Hot path: every primitive of every frame passes here.

#include "drawbgfx.h"

#include "bgfx/effect.h"
#include "bgfx/screen_texture.h"
#include "bgfx/target.h"
#include "bgfx/targetmanager.h"
#include "bgfx/texture.h"
#include "bgfx/texturemanager.h"
#include "bgfx/uniform.h"
#include "bgfx/view.h"

#include "sdl/video.h"

#include "emucore.h"
#include "render/render.h"

#include <algorithm>
#include <cmath>

namespace {

// A line is a polygon of four points for put_fringed_polygon: 4 edges x 6 fringe vertices plus 2
// fill triangles x 3 make 30. batch_size reserves by this number, so it has to change together
// with that method.
constexpr std::uint32_t LINE_VERTICES = 30;
constexpr std::uint32_t QUAD_VERTICES = 6;
// Sizes the stack arrays of put_fringed_polygon, which ignores the points beyond it.
constexpr std::uint32_t MAX_POLYGON_POINTS = 100;

// Compared with a primitive's flags masked by PRIMFLAG_TEXFORMAT_MASK and not shifted down, so the
// value sits at the mask's own bit position.
constexpr std::uint32_t FORMAT_ARGB32 = 0x30;

inline std::uint32_t blend_of(render_primitive const &prim)
{
	return (prim.flags & PRIMFLAG_BLENDMODE_MASK) >> PRIMFLAG_BLENDMODE_SHIFT;
}

inline bool has_pixels(render_primitive const &prim)
{
	return prim.texture.base != nullptr;
}

// the blend mode's effect, or the opaque one for a mode beyond the four
inline shader_effect *effect_of(shader_effect *const (&effects)[4], std::uint32_t blend)
{
	return effects[blend < 4 ? blend : 0];
}

void bind_texture(shader_effect &effect, bgfx::TextureHandle texture, std::uint32_t flags)
{
	// An effect that has no s_tex uniform is submitted without a texture.
	if (bgfx_uniform *const sampler = effect.uniform("s_tex"))
		bgfx::setTexture(0, sampler->handle(), texture, flags);
}

} // anonymous namespace


//**************************************************************************
//  GEOMETRY
//**************************************************************************

std::uint32_t renderer_bgfx::texture_hash(render_primitive const &prim)
{
	// The palette's address takes part so that the same pixels under two palettes get two atlas
	// entries. The result is cut to 32 bits, and callers take 0 as "no hash" and draw such a
	// texture alone.
	return std::uint32_t(reinterpret_cast<std::uintptr_t>(prim.texture.base) ^ reinterpret_cast<std::uintptr_t>(prim.texture.palette));
}

std::uint32_t renderer_bgfx::vertex_colour(render_primitive const &prim)
{
	// Truncates rather than rounds: 0.5 gives 127. The components have to lie in 0 to 1, since
	// converting a float outside the byte's range is undefined. Opaque red comes out as
	// 0xff0000ff.
	auto const channel = [] (float value) { return std::uint32_t(std::uint8_t(value * 255.0f)); };
	return (channel(prim.color.a) << 24) | (channel(prim.color.b) << 16) | (channel(prim.color.g) << 8) | channel(prim.color.r);
}

void renderer_bgfx::put_atlas_quad(render_primitive const &prim, std::uint32_t hash, gui_vertex *dest) const
{
	// Leaves dest untouched for a hash the atlas does not hold, so callers settle beforehand that
	// the entry exists.
	auto const found = m_hash_to_entry.find(hash);
	if (found == m_hash_to_entry.end())
		return;
	atlas_entry const &entry = found->second;
	float const size = float(ATLAS_SIZE);
	// Direct3D 9 places pixel centres half a pixel away from where the later interfaces do, which
	// half an atlas texel makes up for.
	float const shift = (bgfx::getRendererType() == bgfx::RendererType::Direct3D9) ? 0.5f / size : 0.0f;
	// The coordinates run from the centre of the first texel to the centre of the last, so that
	// filtering does not pull in a neighbouring entry. An entry at x 16 with width 16 spans
	// 16.5/1024 to 31.5/1024.
	float const lu = (float(entry.x) + 0.5f) / size + shift;
	float const ru = lu + float(entry.width - 1) / size;
	float const tv = (float(entry.y) + 0.5f) / size + shift;
	float const bv = tv + float(entry.height - 1) / size;

	struct uv { float u, v; };
	uv tl{ lu, tv }, tr{ ru, tv }, br{ ru, bv }, bl{ lu, bv };
	// Swapping the axes exchanges the coordinates of the top right and bottom left corners. It has
	// to come before the flips, which exchange the screen's corners: with swap and flip X
	// together, the screen's left edge shows the texture's bottom row.
	if (prim.flags & ORIENT_SWAP_XY)
	{
		tr = uv{ lu, bv };
		bl = uv{ ru, tv };
	}
	if (prim.flags & ORIENT_FLIP_X)
	{
		std::swap(tl, tr);
		std::swap(bl, br);
	}
	if (prim.flags & ORIENT_FLIP_Y)
	{
		std::swap(tl, bl);
		std::swap(tr, br);
	}

	std::uint32_t const rgba = vertex_colour(prim);
	float const x0 = prim.bounds.x0, y0 = prim.bounds.y0, x1 = prim.bounds.x1, y1 = prim.bounds.y1;
	dest[0] = gui_vertex{ x0, y0, 0.0f, rgba, tl.u, tl.v };
	dest[1] = gui_vertex{ x1, y0, 0.0f, rgba, tr.u, tr.v };
	dest[2] = gui_vertex{ x1, y1, 0.0f, rgba, br.u, br.v };
	dest[3] = dest[2];
	dest[4] = gui_vertex{ x0, y1, 0.0f, rgba, bl.u, bl.v };
	dest[5] = dest[0];
}

// Writes a solid polygon with a border that fades to transparent, which smooths the edges without
// multisampling. Points are x, y, z triples of a convex outline, clockwise on a screen whose y
// grows downwards; the other direction would put the fringe inside. dest needs room for 6n + 3(n -
// 2) vertices, 30 for n = 4.
void renderer_bgfx::put_fringed_polygon(float const *points, std::uint32_t count, float fringe, std::uint32_t rgba, gui_vertex *dest) const
{
	std::uint32_t const n = std::min(count, MAX_POLYGON_POINTS);
	if (n < 2)
		return;

	// All vertices share one coordinate in the white entry, so the colour comes from the vertices
	// alone and the polygon can go out in the same draw as atlas quads.
	float u = 0.0f, v = 0.0f;
	auto const white = m_hash_to_entry.find(WHITE_HASH);
	if (white != m_hash_to_entry.end())
	{
		u = float(white->second.x) / float(ATLAS_SIZE);
		v = float(white->second.y) / float(ATLAS_SIZE);
	}

	// the edge normals, then each point's outer point along the mean of
	// the normals of its two edges
	float normals[MAX_POLYGON_POINTS][2];
	for (std::uint32_t k = 0; k < n; ++k)
	{
		float const *const a = points + k * 3;
		float const *const b = points + ((k + 1) % n) * 3;
		float const dx = b[0] - a[0], dy = b[1] - a[1];
		float const length = std::sqrt(dx * dx + dy * dy);
		// Two equal points would divide by zero; with a scale of 1 their edge gets a zero normal
		// instead.
		float const scale = (length > 0.0f) ? 1.0f / length : 1.0f;
		normals[k][0] = dy * scale;
		// For a top edge running right, (1, 0), this gives (0, -1), which points up and out of a
		// clockwise outline.
		normals[k][1] = -dx * scale;
	}
	float outer[MAX_POLYGON_POINTS][3];
	for (std::uint32_t k = 0; k < n; ++k)
	{
		std::uint32_t const previous = (k == 0) ? n - 1 : k - 1;
		float ax = (normals[previous][0] + normals[k][0]) * 0.5f;
		float ay = (normals[previous][1] + normals[k][1]) * 0.5f;
		float const squared = ax * ax + ay * ay;
		// Dividing the mean normal by its squared length keeps the fringe equally wide along both
		// edges. At a right angle the normals (-1, 0) and (0, -1) average to (-0.5, -0.5), squared
		// length 0.5, and scale by 2 to (-1, -1). The cap of 10 holds the tip of a sharp corner to
		// about 3.2 fringes, and the threshold avoids a division by zero where the normals cancel
		// out.
		if (squared > 0.000001f)
		{
			float const scale = std::min(10.0f, 1.0f / squared);
			ax *= scale;
			ay *= scale;
		}
		outer[k][0] = points[k * 3] + ax * fringe;
		outer[k][1] = points[k * 3 + 1] + ay * fringe;
		outer[k][2] = points[k * 3 + 2];
	}

	// Only the alpha byte is cleared. The outer points keep the colour, so the fringe fades out
	// without shifting towards black.
	std::uint32_t const clear = rgba & 0x00ffffff;
	auto const inner_at = [&] (std::uint32_t k) { return gui_vertex{ points[k * 3], points[k * 3 + 1], points[k * 3 + 2], rgba, u, v }; };
	auto const outer_at = [&] (std::uint32_t k) { return gui_vertex{ outer[k][0], outer[k][1], outer[k][2], clear, u, v }; };
	gui_vertex *out = dest;
	// Each edge, from point j to point k, gets a band of two triangles between the inner and the
	// outer outline.
	for (std::uint32_t k = 0; k < n; ++k)
	{
		std::uint32_t const j = (k == 0) ? n - 1 : k - 1;
		*out++ = inner_at(k);
		*out++ = inner_at(j);
		*out++ = outer_at(j);
		*out++ = outer_at(j);
		*out++ = outer_at(k);
		*out++ = inner_at(k);
	}
	// The inside is a fan around point 0, which is why the outline has to be convex. Two points
	// give a fringe and no fill.
	for (std::uint32_t k = 2; k < n; ++k)
	{
		*out++ = inner_at(0);
		*out++ = inner_at(k - 1);
		*out++ = inner_at(k);
	}
}

void renderer_bgfx::put_line(render_primitive const &prim, gui_vertex *dest) const
{
	float const x0 = prim.bounds.x0, y0 = prim.bounds.y0, x1 = prim.bounds.x1, y1 = prim.bounds.y1;
	// Half the width of the solid core, which leaves one pixel of the line's width to the two
	// fringes of one pixel each, as they fade from full to nothing. A width of 3 gives 1, a core 2
	// wide; widths up to 1 give 0.01, almost all fringe.
	float const h = std::max((std::max(0.5f, prim.width) - 1.0f) * 0.5f, 0.01f);
	float dx = x1 - x0, dy = y1 - y0;
	float const length = std::sqrt(dx * dx + dy * dy);
	if (length > 0.0001f)
	{
		dx /= length;
		dy /= length;
	}
	else
	{
		// A line without length has no direction, and its four corners would fall onto one point
		// and show nothing. The diagonal turns it into a small diamond around the point.
		dx = dy = 0.70710677f;
	}
	// The ends reach h beyond the end points, and the corners run clockwise on the screen as the
	// fringe needs.
	float const corners[12] = {
		x0 - dx * h - dy * h, y0 - dy * h + dx * h, 0.0f,
		x0 - dx * h + dy * h, y0 - dy * h - dx * h, 0.0f,
		x1 + dx * h + dy * h, y1 + dy * h - dx * h, 0.0f,
		x1 + dx * h - dy * h, y1 + dy * h + dx * h, 0.0f };
	put_fringed_polygon(corners, 4, 1.0f, vertex_colour(prim), dest);
}


//**************************************************************************
//  THE ATLAS
//**************************************************************************

bool renderer_bgfx::packable(render_primitive const &prim, bool atlas_valid) const
{
	// With an atlas that could not take the list's textures, even small textures are drawn alone.
	return atlas_valid && prim.packable(std::int32_t(PACKABLE_SIZE));
}

// Tells whether the atlas has to be packed, with m_texinfo then holding what goes in. The first
// entry of m_texinfo is the white one and has to stay there, since each reset cuts the list down
// to it.
bool renderer_bgfx::collect_atlas_sources(primitive_list const &list)
{
	// only a texture the atlas does not hold yet makes it pack again
	bool found_new = false;
	for (render_primitive const *prim = list.first(); prim && !found_new; prim = prim->next())
		if (prim->type == render_primitive::QUAD && prim->packable(std::int32_t(PACKABLE_SIZE)))
		{
			std::uint32_t const hash = texture_hash(*prim);
			found_new = hash && (m_hash_to_entry.find(hash) == m_hash_to_entry.end());
		}
	// While the white entry is the only one, the atlas is packed even though no texture asks for
	// it; otherwise a first list of nothing but lines would find no white texels.
	if (!found_new)
		return m_texinfo.size() == 1;

	// the textures of this list and the white entry: pixels of earlier lists
	// may be gone
	m_texinfo.resize(1);
	for (render_primitive const *prim = list.first(); prim; prim = prim->next())
	{
		if (prim->type != render_primitive::QUAD || !prim->packable(std::int32_t(PACKABLE_SIZE)))
			continue;
		std::uint32_t const hash = texture_hash(*prim);
		// Several quads with one texture share one entry. A zero hash is left out here and in
		// batch_primitives alike.
		if (!hash || std::any_of(m_texinfo.begin(), m_texinfo.end(), [hash] (atlas_source const &s) { return s.hash == hash; }))
			continue;
		m_texinfo.push_back(atlas_source{ hash, prim->flags & PRIMFLAG_TEXFORMAT_MASK, std::int32_t(prim->texture.width),
				std::int32_t(prim->texture.height), std::int32_t(prim->texture.rowpixels), prim->texture.palette, prim->texture.base });
	}
	return true;
}

// Returns whether small textures may be drawn from the atlas. On false it holds only the white
// entry, which still serves lines and untextured quads, while every textured quad is drawn alone.
bool renderer_bgfx::refresh_atlas(primitive_list const &list)
{
	if (!collect_atlas_sources(list))
		return true;

	// A new pack may move every entry, so no old position may survive it.
	m_hash_to_entry.clear();
	++m_pack_count;
	// more than one bin would overlap in the one atlas texture
	m_bins.clear();
	if (m_packer.pack(m_texinfo, m_bins, ATLAS_SIZE) && m_bins.size() == 1)
	{
		upload_atlas(m_bins);
		return true;
	}
	// The textures did not fit into one bin, so the white entry is packed alone. The next list
	// with small textures finds them missing from the map and tries again.
	m_texinfo.resize(1);
	m_bins.clear();
	if (m_packer.pack(m_texinfo, m_bins, ATLAS_SIZE))
		upload_atlas(m_bins);
	return false;
}

void renderer_bgfx::upload_atlas(std::vector<std::vector<atlas_entry>> const &bins)
{
	if (!m_texture_cache)
		return;
	bgfx::TextureHandle const atlas = m_texture_cache->texture_handle();
	for (std::vector<atlas_entry> const &bin : bins)
		for (atlas_entry const &entry : bin)
		{
			if (entry.hash == atlas_packer::FREE_HASH)
				continue;
			// Being in this map is what lets batch_primitives put a texture's quad into a batch.
			m_hash_to_entry[entry.hash] = entry;
			rgb_t const *const palette = static_cast<rgb_t const *>(entry.palette);
			bgfx::Memory const *memory;
			std::uint16_t pitch;
			std::uint32_t width;
			if (entry.format == FORMAT_ARGB32 && !palette)
			{
				// already the atlas's own texels
				bgfx::TextureFormat::Enum format = bgfx::TextureFormat::BGRA8;
				std::uint32_t divisor = 1, multiplier = 1;
				memory = screen_texture_upload(format, entry.format, std::uint32_t(entry.rowpixels), std::uint32_t(entry.height), palette,
						entry.pixels, pitch, divisor, multiplier);
				width = std::uint32_t(entry.width) * multiplier / divisor;
			}
			else
			{
				// the atlas is BGRA8: other formats and tables are converted
				memory = texture_to_bgra(entry.format, std::uint32_t(entry.width), std::uint32_t(entry.height), std::uint32_t(entry.rowpixels),
						palette, entry.pixels);
				// Converted rows follow each other without padding at four bytes a texel: 64 bytes
				// for a width of 16.
				pitch = std::uint16_t(entry.width * 4);
				width = std::uint32_t(entry.width);
			}
			if (memory)
				bgfx::updateTexture2D(atlas, 0, 0, std::uint16_t(entry.x), std::uint16_t(entry.y), std::uint16_t(width),
						std::uint16_t(entry.height), memory, pitch);
		}
}


//**************************************************************************
//  DRAWING THE LIST
//**************************************************************************

void renderer_bgfx::prepare_gui_view(osd_window &window)
{
	// Called before anything is drawn, so a window takes a kit view only once it has something to
	// show. The index 0xffffffff marks a view that has no place yet.
	if (!m_ortho_view)
	{
		m_ortho_view = std::make_unique<bgfx_ortho_view>(*this, 0, m_framebuffer, m_seen_views);
		m_ortho_view->set_index(0xffffffff);
	}
	if (m_ortho_view->get_index() == 0xffffffff)
	{
		m_ortho_view->set_index(s_current_view);
		m_ortho_view->follow_window(s_window_sizes);
		m_ortho_view->configure_view();
		// The counter is shared by all windows, so the next view to be placed gets a number of its
		// own.
		++s_current_view;
		return;
	}
	m_ortho_view->follow_window(s_window_sizes);
}

// Counts the vertices to reserve for the batch starting at prim, which must not be null. The walk
// has to match batch_primitives: a line, an untextured quad and then a large texture give 30 + 6 =
// 36. It may come out too high, since a packable texture missing from the atlas is counted here
// but ends the batch there; the draw is trimmed to what was written.
std::uint32_t renderer_bgfx::batch_size(render_primitive const *prim, bool atlas_valid) const
{
	std::uint32_t const blend = blend_of(*prim);
	std::uint32_t size = 0;
	for (; prim && blend_of(*prim) == blend; prim = prim->next())
	{
		if (prim->type == render_primitive::LINE)
			size += LINE_VERTICES;
		else if (prim->type == render_primitive::QUAD)
		{
			if (has_pixels(*prim) && !packable(*prim, atlas_valid))
			{
				// A texture at the very start is drawn alone and needs the six vertices for
				// itself.
				if (size == 0)
					size = QUAD_VERTICES;
				break;
			}
			size += QUAD_VERTICES;
		}
	}
	return size;
}

// Fills the buffer from prim onwards until the blend mode changes, a texture has to be drawn alone
// or the list ends. On return prim is the last primitive handled, except that for
// BATCH_FLUSH_BEFORE it is the first one not handled and for BATCH_DONE it is null. The caller's
// next step depends on this.
renderer_bgfx::batch_result renderer_bgfx::batch_primitives(osd_window &window, bool atlas_valid, render_primitive const *&prim,
		bgfx::TransientVertexBuffer *buffer, std::uint32_t &written, std::int32_t screen)
{
	std::uint32_t const capacity = buffer ? buffer->size / sizeof(gui_vertex) : 0;
	gui_vertex *const vertices = buffer ? reinterpret_cast<gui_vertex *>(buffer->data) : nullptr;
	// vertices are counted even without a buffer, so that the walk is the
	// same; nothing is written then
	auto const room = [&] (std::uint32_t count) { return vertices && written + count <= capacity; };
	// Decides where the batch ends, while written tells how many vertices are really in the
	// buffer. The two part when there is no buffer.
	std::uint32_t counted = 0;
	written = 0;

	while (prim)
	{
		render_primitive const &current = *prim;
		if (current.type == render_primitive::LINE)
		{
			prepare_gui_view(window);
			if (room(LINE_VERTICES))
			{
				put_line(current, vertices + written);
				written += LINE_VERTICES;
			}
			counted += LINE_VERTICES;
		}
		else if (current.type == render_primitive::QUAD)
		{
			std::uint32_t hash = 0;
			if (!has_pixels(current))
				hash = WHITE_HASH;
			else if (packable(current, atlas_valid))
			{
				hash = texture_hash(current);
				// A small texture the atlas lacks falls through to being drawn alone.
				if (hash && m_hash_to_entry.find(hash) == m_hash_to_entry.end())
					hash = 0;
			}

			if (hash)
			{
				prepare_gui_view(window);
				if (room(QUAD_VERTICES))
				{
					put_atlas_quad(current, hash, vertices + written);
					written += QUAD_VERTICES;
				}
				counted += QUAD_VERTICES;
			}
			else
			{
				// The batch so far lies beneath this quad, so it has to be submitted first. The
				// caller then starts again at this quad with nothing counted.
				if (counted)
					return BATCH_FLUSH_BEFORE;
				prepare_gui_view(window);
				// Nothing is counted at this point, so this quad is the one the batch began with,
				// and screen, worked out from that first primitive, belongs to it.
				if ((current.flags & PRIMFLAG_SCREENTEX_MASK) && screen >= 0 && m_chains->screen_has_chain(std::uint32_t(screen)))
				{
					draw_screen_quad(current, buffer, screen);
					return BATCH_SCREEN_DRAWN;
				}
				draw_textured_quad(current, buffer);
				return BATCH_DRAWN_ALONE;
			}
		}
		else
		{
			throw emu_fatalerror("Unexpected render_primitive type");
		}

		render_primitive const *const next = current.next();
		if (!next)
		{
			prim = nullptr;
			return BATCH_DONE;
		}
		if (blend_of(*next) != blend_of(current))
			return counted ? BATCH_FLUSH : BATCH_DRAWN_ALONE;
		prim = next;
	}
	return BATCH_DONE;
}

void renderer_bgfx::draw_primitives(osd_window &window, primitive_list &list)
{
	// Comes before any vertex is made, since the coordinates are read from the entries this may
	// move.
	bool const atlas_valid = refresh_atlas(list);
	m_screen_prims.clear();
	bgfx::VertexLayout const &layout = gui_layout();

	render_primitive const *prim = list.first();
	while (prim)
	{
		std::uint32_t const blend = blend_of(*prim);
		std::uint32_t const size = batch_size(prim, atlas_valid);
		bgfx::TransientVertexBuffer buffer;
		// The kit may have fewer vertices left than asked for. The batch is then walked without a
		// buffer, which still moves the loop forward.
		bool const have_buffer = size > 0 && bgfx::getAvailTransientVertexBuffer(size, layout) == size;
		if (have_buffer)
			bgfx::allocTransientVertexBuffer(&buffer, size, layout);

		std::int32_t screen = -1;
		if (prim->flags & PRIMFLAG_SCREENTEX_MASK)
		{
			auto const found = std::find(m_screen_prims.begin(), m_screen_prims.end(), prim);
			// Screens are numbered in the order they come up in the list, and their chains are
			// looked up by that number. For a new one the distance to the end is the index
			// push_back gives it; it is taken first because push_back may invalidate the iterator.
			screen = std::int32_t(found - m_screen_prims.begin());
			if (found == m_screen_prims.end())
				m_screen_prims.push_back(prim);
		}

		std::uint32_t written = 0;
		render_primitive const *stopped = prim;
		batch_result const result = batch_primitives(window, atlas_valid, stopped, have_buffer ? &buffer : nullptr, written, screen);
		// These quads have submitted their own draw, so nothing is left to flush.
		if (result == BATCH_SCREEN_DRAWN || result == BATCH_DRAWN_ALONE)
		{
			prim = stopped->next();
			continue;
		}

		// a batch the kit had no vertices for is skipped
		shader_effect *const effect = effect_of(m_gui_effect, blend);
		if (have_buffer && written && effect && m_ortho_view)
		{
			// The buffer was reserved for the whole estimate; this limits the draw to the vertices
			// filled in.
			buffer.size = written * sizeof(gui_vertex);
			bgfx::setVertexBuffer(0, &buffer);
			bind_texture(*effect, m_texture_cache ? m_texture_cache->texture_handle() : bgfx::TextureHandle{}, bgfx::BGFX_SAMPLER_INTERNAL_DEFAULT);
			effect->submit(bgfx::ViewId(m_ortho_view->get_index()));
		}
		if (result == BATCH_FLUSH)
			prim = stopped->next();
		else if (result == BATCH_FLUSH_BEFORE)
			prim = stopped;
		else
			prim = nullptr;
	}
}

namespace {

// the six corners of a quad in drawing order with the primitive's texture
// coordinates
void put_textured_quad(render_primitive const &prim, std::uint32_t rgba, gui_vertex *dest)
{
	float const x0 = prim.bounds.x0, y0 = prim.bounds.y0, x1 = prim.bounds.x1, y1 = prim.bounds.y1;
	// The orientation flags play no part here, unlike in put_atlas_quad: the corners' coordinates
	// are used as they come.
	quad_texcoords const &t = prim.texcoords;
	dest[0] = gui_vertex{ x0, y0, 0.0f, rgba, t.tl.u, t.tl.v };
	dest[1] = gui_vertex{ x1, y0, 0.0f, rgba, t.tr.u, t.tr.v };
	dest[2] = gui_vertex{ x1, y1, 0.0f, rgba, t.br.u, t.br.v };
	dest[3] = dest[2];
	dest[4] = gui_vertex{ x0, y1, 0.0f, rgba, t.bl.u, t.bl.v };
	dest[5] = dest[0];
}

} // anonymous namespace

void renderer_bgfx::draw_screen_quad(render_primitive const &prim, bgfx::TransientVertexBuffer *buffer, std::int32_t screen)
{
	// a screen whose chain has no output yet is not drawn this frame
	bgfx_target *const output = m_targets->find_target(std::uint32_t(screen), "output");
	shader_effect *const effect = effect_of(m_screen_effect, blend_of(prim));
	if (!buffer || buffer->size < QUAD_VERTICES * sizeof(gui_vertex) || !output || !effect)
		return;
	// Plain white leaves the chain's output untinted; the primitive's own colour is not applied.
	put_textured_quad(prim, 0xffffffff, reinterpret_cast<gui_vertex *>(buffer->data));
	buffer->size = QUAD_VERTICES * sizeof(gui_vertex);
	bgfx::setVertexBuffer(0, buffer);
	std::uint32_t flags = (prim.flags & PRIMFLAG_TEXWRAP_MASK) ? 0 : std::uint32_t(bgfx::BGFX_SAMPLER_U_CLAMP | bgfx::BGFX_SAMPLER_V_CLAMP);
	// Without the point flag the kit samples linearly.
	if (!video_config.filter)
		flags |= std::uint32_t(bgfx::BGFX_SAMPLER_POINT);
	bind_texture(*effect, output->texture_handle(), flags);
	effect->submit(bgfx::ViewId(m_ortho_view->get_index()));
}

// Draws one quad from its own texture: a large one, a small one the atlas could not serve, or a
// screen without a chain. The view has to be prepared already, as its index is read without a
// check.
void renderer_bgfx::draw_textured_quad(render_primitive const &prim, bgfx::TransientVertexBuffer *buffer)
{
	bool const wrap = (prim.flags & PRIMFLAG_TEXWRAP_MASK) != 0;
	std::uint32_t flags;
	if (prim.flags & PRIMFLAG_ANTIALIAS_MASK)
		flags = wrap ? 0 : std::uint32_t(bgfx::BGFX_SAMPLER_U_CLAMP | bgfx::BGFX_SAMPLER_V_CLAMP);
	else
		flags = std::uint32_t(bgfx::BGFX_SAMPLER_POINT) | (wrap ? 0 : std::uint32_t(bgfx::BGFX_SAMPLER_U_CLAMP | bgfx::BGFX_SAMPLER_V_CLAMP));

	bool const screen = (prim.flags & PRIMFLAG_SCREENTEX_MASK) != 0;
	std::uint32_t const blend = blend_of(prim);
	shader_effect *const effect = effect_of(screen ? m_screen_effect : m_gui_effect, blend);
	// Checked before a texture is made, so that an early return leaves none behind.
	if (!buffer || buffer->size < QUAD_VERTICES * sizeof(gui_vertex) || !effect)
		return;

	std::uint32_t const format = prim.flags & PRIMFLAG_TEXFORMAT_MASK;
	bgfx::TextureHandle texture;
	// A screen's texture lives for this one draw and is released below. Others go through the
	// registry under their ids and sequence number, and are not released here.
	if (screen)
	{
		bgfx::Memory const *const memory = texture_to_bgra(format, prim.texture.width, prim.texture.height, prim.texture.rowpixels,
				prim.texture.palette, prim.texture.base);
		texture = bgfx::createTexture2D(std::uint16_t(prim.texture.width), std::uint16_t(prim.texture.height), false, 1,
				bgfx::TextureFormat::BGRA8, flags, memory);
	}
	else
	{
		texture = m_textures->create_or_update_frame_texture(format, prim.texture.width, prim.texture.height, prim.texture.rowpixels,
				prim.texture.palette, prim.texture.base, prim.texture.seqid, flags, prim.texture.unique_id, prim.texture.old_id);
	}

	put_textured_quad(prim, vertex_colour(prim), reinterpret_cast<gui_vertex *>(buffer->data));
	buffer->size = QUAD_VERTICES * sizeof(gui_vertex);
	bgfx::setVertexBuffer(0, buffer);
	// The default value makes the kit use the sampler flags the texture was created with.
	bind_texture(*effect, texture, bgfx::BGFX_SAMPLER_INTERNAL_DEFAULT);
	effect->submit(bgfx::ViewId(m_ortho_view->get_index()));
	// the kit releases it after the frame that samples it
	if (screen)
		bgfx::destroy(texture);
}
