// The render manager, its targets' primitive lists, containers and textures.

#include "render/render.h"
#include "input/ioport.h"

#include "render/rendfont.h"
#include "render/rendlay.h"
#include "render/rendutil.h"

#include "device/devenum.h"
#include "device/device.h"
#include "emucore.h"
#include "media/fileio.h"
#include "runtime/config.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "screen.h"
#include "ui/uimain.h"

#include "corefile.h"
#include "corestr.h"
#include "language.h"
#include "osdcore.h"
#include "strformat.h"
#include "xmlfile.h"
#include "zlibfilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <tuple>

//**************************************************************************
//  ORIENTATION TABLE
//**************************************************************************

quad_texcoords const render_orientation_texcoords[8] =
{
	{ { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } },     // no transform
	{ { 1, 0 }, { 0, 0 }, { 1, 1 }, { 0, 1 } },     // flip X
	{ { 0, 1 }, { 1, 1 }, { 0, 0 }, { 1, 0 } },     // flip Y
	{ { 1, 1 }, { 0, 1 }, { 1, 0 }, { 0, 0 } },     // flip X and Y
	{ { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } },     // swap X/Y
	{ { 0, 1 }, { 0, 0 }, { 1, 1 }, { 1, 0 } },     // swap, flip X
	{ { 1, 0 }, { 1, 1 }, { 0, 0 }, { 0, 1 } },     // swap, flip Y
	{ { 1, 1 }, { 1, 0 }, { 0, 1 }, { 0, 0 } }      // swap, flip X and Y
};


//**************************************************************************
//  primitive_list
//**************************************************************************

primitive_list::~primitive_list()
{
	release_all();
	m_primitive_pool.free_all();
	m_reference_pool.free_all();
}

render_primitive *primitive_list::alloc(render_primitive::primitive_type type)
{
	render_primitive *result = m_primitive_pool.detach_head();
	if (!result)
		result = new render_primitive;

	// everything from the bounds through the texture coordinates starts clear;
	// the container link is the caller's to set
	result->bounds = render_bounds();
	result->full_bounds = render_bounds();
	result->color = render_color();
	result->flags = 0;
	result->width = 0.0f;
	result->texture = texture_info();
	result->texcoords = quad_texcoords();
	result->type = type;
	return result;
}

void primitive_list::append_or_return(render_primitive &prim, bool clipped)
{
	if (!clipped)
		m_primlist.append(prim);
	else
		m_primitive_pool.append(prim);
}

void primitive_list::add_reference(void const *refptr)
{
	if (has_reference(refptr))
		return;
	reference *ref = m_reference_pool.detach_head();
	if (!ref)
		ref = new reference;
	ref->m_refptr = refptr;
	m_reflist.append(*ref);
}

bool primitive_list::has_reference(void const *refptr) const
{
	for (reference const &ref : m_reflist)
		if (ref.m_refptr == refptr)
			return true;
	return false;
}

void primitive_list::release_all()
{
	m_primitive_pool.splice_all(m_primlist);
	m_reference_pool.splice_all(m_reflist);
}


//**************************************************************************
//  render_texture
//**************************************************************************

render_texture::render_texture()
	: m_sbounds(0, -1, 0, -1)
	, m_scaled(MAX_TEXTURE_SCALES)
{
}

render_texture::~render_texture()
{
	release_all();
}

void render_texture::free_scaled(scaled_texture &slot)
{
	if (slot.bitmap)
	{
		if (m_manager)
			m_manager->invalidate_references(slot.bitmap.get());
		slot.bitmap.reset();
	}
	slot.seqid = 0;
}

void render_texture::release_all()
{
	for (scaled_texture &slot : m_scaled)
		free_scaled(slot);

	if (m_manager && m_bitmap)
		m_manager->invalidate_references(m_bitmap);
	m_bitmap = nullptr;
	m_sbounds = pixel_rect(0, -1, 0, -1);
	m_format = TEXFORMAT_ARGB32;
	m_curseq = 0;
}

void render_texture::assign_bitmap(bitmap_t &bitmap, pixel_rect const &source, texture_format format)
{
	// a different bitmap must leave the lists before the owner may free it
	if (m_bitmap && m_bitmap != &bitmap && m_manager)
		m_manager->invalidate_references(m_bitmap);

	m_bitmap = &bitmap;
	m_sbounds = source;
	m_format = format;

	// the copies were made from the old pixels
	for (scaled_texture &slot : m_scaled)
		free_scaled(slot);
}

void render_texture::get_scaled(u32 dwidth, u32 dheight, texture_info &texinfo, primitive_list &primlist)
{
	texinfo.unique_id = m_id;
	texinfo.old_id = m_old_id;
	m_old_id = NO_ID;

	if (m_scaler)
	{
		dwidth = std::max<u32>(dwidth, 1);
		dheight = std::max<u32>(dheight, 1);
	}

	// handed out directly: no scaler, or the source has the size asked for
	bool const exact = m_bitmap && m_sbounds.width() == s64(dwidth) && m_sbounds.height() == s64(dheight);
	if (!m_scaler || exact)
	{
		if (!m_bitmap)
			return;
		primlist.add_reference(m_bitmap);
		texinfo.base = m_bitmap->raw_pixptr(m_sbounds.min_y, m_sbounds.min_x);
		texinfo.rowpixels = u32(m_bitmap->rowpixels());
		texinfo.width = u32(m_sbounds.width());
		texinfo.height = u32(m_sbounds.height());
		texinfo.seqid = ++m_curseq;
		return;
	}

	// a copy of that size already made
	scaled_texture *slot = nullptr;
	for (scaled_texture &candidate : m_scaled)
		if (candidate.bitmap && u32(candidate.bitmap->width()) == dwidth && u32(candidate.bitmap->height()) == dheight)
		{
			slot = &candidate;
			break;
		}

	if (!slot)
	{
		// the oldest copy the list being built does not use; when every
		// copy is in use (more sizes than slots in one frame), one more slot
		for (scaled_texture &candidate : m_scaled)
			if ((!slot || candidate.seqid < slot->seqid) && !(candidate.bitmap && primlist.has_reference(candidate.bitmap.get())))
				slot = &candidate;
		if (!slot)
			slot = &m_scaled.emplace_back();

		free_scaled(*slot);
		slot->bitmap = std::make_unique<bitmap_argb32>(s32(dwidth), s32(dheight));
		slot->seqid = ++m_curseq;

		bitmap_argb32 dummy;
		bitmap_t &source = m_bitmap ? *m_bitmap : static_cast<bitmap_t &>(dummy);
		m_scaler(*slot->bitmap, source, m_sbounds, m_param);
	}

	primlist.add_reference(slot->bitmap.get());
	texinfo.base = &slot->bitmap->pix(0);
	texinfo.rowpixels = u32(slot->bitmap->rowpixels());
	texinfo.width = dwidth;
	texinfo.height = dheight;
	texinfo.seqid = slot->seqid;
}

void render_texture::scale_high_quality(bitmap_argb32 &dest, bitmap_t &source, pixel_rect const &sbounds, void *param)
{
	if (!source.valid() || sbounds.empty())
	{
		dest.fill(0);
		return;
	}
	bitmap_argb32 sourcesub(reinterpret_cast<u32 *>(source.raw_pixptr(sbounds.min_y, sbounds.min_x)), s32(sbounds.width()), s32(sbounds.height()), source.rowpixels());
	render_color const color{ 1.0f, 1.0f, 1.0f, 1.0f };
	resample_argb_hq(dest, sourcesub, color, false);
}


//**************************************************************************
//  render_container
//**************************************************************************

render_container::render_container(render_manager &manager, screen_device *screen)
	: m_manager(manager)
	, m_screen(screen)
{
	if (screen)
	{
		emu_options const &options = manager.machine().options();
		m_user.m_orientation = screen->orientation();
		m_user.m_brightness = options.brightness();
		m_user.m_contrast = options.contrast();
		m_user.m_gamma = options.gamma();
	}
	recompute_lookups();
}

render_container::~render_container()
{
	clear_items();
	if (m_overlaytexture)
		m_manager.release_texture(m_overlaytexture);
	m_overlaytexture = nullptr;
}

container_item &render_container::alloc_item(u8 type, float x0, float y0, float x1, float y1, rgb_t argb)
{
	container_item *item = m_item_pool.detach_head();
	if (!item)
		item = new container_item;

	item->type = type;
	item->bounds = render_bounds{ x0, y0, x1, y1 };
	item->color.a = float(argb.a()) * (1.0f / 255.0f);
	item->color.r = float(argb.r()) * (1.0f / 255.0f);
	item->color.g = float(argb.g()) * (1.0f / 255.0f);
	item->color.b = float(argb.b()) * (1.0f / 255.0f);
	item->flags = 0;
	item->internal = 0;
	item->width = 0.0f;
	item->texture = nullptr;
	m_itemlist.append(*item);
	return *item;
}

void render_container::clear_items()
{
	m_item_pool.splice_all(m_itemlist);
}

container_item &render_container::draw_line(float x0, float y0, float x1, float y1, float width, rgb_t argb, u32 flags)
{
	container_item &item = alloc_item(container_item::LINE, x0, y0, x1, y1, argb);
	item.width = width;
	item.flags = flags;
	return item;
}

container_item &render_container::draw_quad(float x0, float y0, float x1, float y1, rgb_t argb, render_texture *texture, u32 flags)
{
	container_item &item = alloc_item(container_item::QUAD, x0, y0, x1, y1, argb);
	item.texture = texture;
	item.flags = flags;
	return item;
}

container_item &render_container::draw_char(float x0, float y0, float height, float aspect, rgb_t argb, render_font &font, char32_t ch)
{
	render_bounds bounds{ x0, y0, 0.0f, 0.0f };
	render_texture *const texture = font.glyph_texture_and_bounds(height, aspect, ch, bounds);
	container_item &item = draw_quad(bounds.x0, bounds.y0, bounds.x1, bounds.y1, argb, texture, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_PACKABLE);
	item.internal = container_item::INTERNAL_FLAG_CHAR;
	return item;
}

void render_container::apply_user_settings(user_settings const &settings)
{
	m_user = settings;
	recompute_lookups();
}

u32 render_container::adjust_color(rgb_t source) const
{
	return (u32(source) & 0xff000000)
			| u32(m_component_lookup[0x200 + source.r()])
			| u32(m_component_lookup[0x100 + source.g()])
			| u32(m_component_lookup[0x000 + source.b()]);
}

void render_container::recompute_lookups()
{
	for (int i = 0; i < 0x100; i++)
	{
		float v = std::pow(float(i) * 0.003921569f, 1.0f / m_user.m_gamma);
		v = v * m_user.m_contrast + m_user.m_brightness - 1.0f;
		v = std::clamp(v, 0.0f, 1.0f);
		u32 const adjusted = u32(v * 255.0f);
		m_component_lookup[0x000 + i] = rgb_t(adjusted);
		m_component_lookup[0x100 + i] = rgb_t(adjusted << 8);
		m_component_lookup[0x200 + i] = rgb_t(adjusted << 16);
		m_component_lookup[0x300 + i] = rgb_t(adjusted << 24);
	}

	if (m_palclient)
	{
		color_palette const &palette = m_palclient->palette();
		rgb_t const *const source = palette.entry_list_adjusted();
		u32 const count = palette.max_index();
		if (!has_brightness_contrast_gamma_changes())
			std::copy_n(source, count, m_adjusted_palette.begin());
		else
			for (u32 i = 0; i < count; i++)
				m_adjusted_palette[i] = rgb_t(adjust_color(source[i]));
	}
}

rgb_t const *render_container::adjusted_palette_table(int texformat, u32 &out_length, color_palette *palette)
{
	switch (texformat)
	{
	case TEXFORMAT_PALETTE16:
		if (!m_palclient)
		{
			if (!palette)
			{
				out_length = 0;
				return nullptr;
			}
			m_palclient = std::make_unique<palette_change_tracker>(*palette);
			m_adjusted_palette.resize(palette->max_index());
			recompute_lookups();
		}
		out_length = u32(m_adjusted_palette.size());
		return m_adjusted_palette.data();

	case TEXFORMAT_RGB32:
	case TEXFORMAT_ARGB32:
	case TEXFORMAT_YUY16:
		out_length = 0x400;
		return m_component_lookup;

	default:
		out_length = 0;
		return nullptr;
	}
}

void render_container::update_palette()
{
	if (!m_palclient)
		return;

	s32 lowest, highest;
	u32 const *const dirty = m_palclient->changed_entries(lowest, highest);
	if (!dirty)
		return;

	rgb_t const *const source = m_palclient->palette().entry_list_adjusted();
	if (!has_brightness_contrast_gamma_changes())
	{
		std::copy(source + lowest, source + highest + 1, m_adjusted_palette.begin() + lowest);
		return;
	}
	for (s32 word = lowest / 32; word <= highest / 32; word++)
	{
		u32 bits = dirty[word];
		while (bits)
		{
			int const bit = std::countr_zero(bits);
			bits &= bits - 1;
			u32 const index = u32(word) * 32 + bit;
			if (index < m_adjusted_palette.size())
				m_adjusted_palette[index] = rgb_t(adjust_color(source[index]));
		}
	}
}

void render_container::replace_overlay(bitmap_argb32 *bitmap)
{
	if (m_overlaytexture)
		m_manager.release_texture(m_overlaytexture);
	m_overlaytexture = nullptr;

	m_overlaybitmap = bitmap;
	if (bitmap)
	{
		m_overlaytexture = m_manager.texture_alloc(&render_container::tile_overlay);
		m_overlaytexture->assign_bitmap(*bitmap, bitmap->cliprect(), TEXFORMAT_ARGB32);
	}
}

void render_container::tile_overlay(bitmap_argb32 &dest, bitmap_t &source, pixel_rect const &sbounds, void *param)
{
	// the whole source repeats from its top-left corner
	if (!source.valid() || source.width() <= 0 || source.height() <= 0)
	{
		dest.fill(0);
		return;
	}
	bitmap_argb32 &src = static_cast<bitmap_argb32 &>(source);
	for (s32 y = 0; y < dest.height(); y++)
	{
		u32 const *const srow = &src.pix(y % src.height());
		u32 *const drow = &dest.pix(y);
		for (s32 x = 0; x < dest.width(); x++)
			drow[x] = srow[x % src.width()];
	}
}


//**************************************************************************
//  render_target
//**************************************************************************

namespace {

// rounds to the nearest pixel, halves upwards
inline s32 render_round_nearest(float value)
{
	return s32(std::floor(value + 0.5f));
}

// turns bounds in the unit square by an orientation
void apply_orientation(render_bounds &bounds, int orientation)
{
	if (orientation & ORIENT_SWAP_XY)
	{
		std::swap(bounds.x0, bounds.y0);
		std::swap(bounds.x1, bounds.y1);
	}
	if (orientation & ORIENT_FLIP_X)
	{
		bounds.x0 = 1.0f - bounds.x0;
		bounds.x1 = 1.0f - bounds.x1;
	}
	if (orientation & ORIENT_FLIP_Y)
	{
		bounds.y0 = 1.0f - bounds.y0;
		bounds.y1 = 1.0f - bounds.y1;
	}
}

void normalize_bounds(render_bounds &bounds)
{
	if (bounds.x0 > bounds.x1)
		std::swap(bounds.x0, bounds.x1);
	if (bounds.y0 > bounds.y1)
		std::swap(bounds.y0, bounds.y1);
}

render_bounds intersect_bounds(render_bounds const &a, render_bounds const &b)
{
	render_bounds result;
	result.x0 = std::max(a.x0, b.x0);
	result.y0 = std::max(a.y0, b.y0);
	result.x1 = std::min(a.x1, b.x1);
	result.y1 = std::min(a.y1, b.y1);
	if (result.x1 < result.x0)
		result.x1 = result.x0;
	if (result.y1 < result.y0)
		result.y1 = result.y0;
	return result;
}

// one colour channel through a container's brightness, contrast and gamma
inline float apply_bcg(float value, render_container::user_settings const &settings)
{
	float result = std::pow(std::max(value, 0.0f), 1.0f / settings.m_gamma) * settings.m_contrast + settings.m_brightness - 1.0f;
	return std::clamp(result, 0.0f, 1.0f);
}

// the path of a layout file stays below its search path folders
bool relative_inside(std::string_view name)
{
	if (name.empty() || name.front() == '/' || name.front() == '\\' || ((name.size() > 1) && (name[1] == ':')))
		return false;
	std::size_t start = 0;
	while (start <= name.size())
	{
		std::size_t end = name.find_first_of("/\\", start);
		if (end == std::string_view::npos)
			end = name.size();
		if (name.substr(start, end - start) == "..")
			return false;
		start = end + 1;
	}
	return true;
}

// what the render system shows for a system without screens
char const s_no_screens_layout[] =
		"<?xml version=\"1.0\"?>\n"
		"<vornlayout version=\"2\">\n"
		"\t<element name=\"warning\">\n"
		"\t\t<text string=\"No screens attached to the system\"><color red=\"1.0\" green=\"0.5\" blue=\"0.5\" /></text>\n"
		"\t</element>\n"
		"\t<view name=\"No screens attached\">\n"
		"\t\t<bounds left=\"0\" top=\"0\" right=\"280\" bottom=\"150\" />\n"
		"\t\t<element id=\"warning_txt\" ref=\"warning\"><bounds left=\"50\" right=\"230\" top=\"50\" bottom=\"65\" /></element>\n"
		"\t</view>\n"
		"</vornlayout>\n";

struct xml_document_deleter
{
	void operator()(xml_tree_node *document) const { if (document) document->free_document(); }
};
using xml_document_ptr = std::unique_ptr<xml_tree_node, xml_document_deleter>;

} // anonymous namespace


render_target::render_target(render_manager &manager, internal_layout const *layoutfile, u32 flags)
	: m_manager(manager)
	, m_flags(flags)
{
	construct(layoutfile, nullptr);
}

render_target::render_target(render_manager &manager, xml_tree_node const &layout, u32 flags)
	: m_manager(manager)
	, m_flags(flags)
{
	construct(nullptr, &layout);
}

render_target::~render_target() = default;

void render_target::construct(internal_layout const *layoutfile, xml_tree_node const *layoutnode)
{
	running_machine &machine = m_manager.machine();
	emu_options &options = machine.options();

	m_base_layerconfig = LAYER_CONFIG_DEFAULT;
	if (options.artwork_crop())
		m_base_layerconfig |= LAYER_CONFIG_ZOOM_TO_SCREEN;

	// hidden targets draw exactly what they are asked for
	if (!hidden())
	{
		m_keepaspect = options.keep_aspect();
		m_int_overscan = options.int_overscan();
		m_int_scale_x = options.int_scale_x();
		m_int_scale_y = options.int_scale_y();
		if (options.auto_stretch_xy())
			m_scale_mode = SCALE_FRACTIONAL_AUTO;
		else if (options.uneven_stretch_x())
			m_scale_mode = SCALE_FRACTIONAL_X;
		else if (options.uneven_stretch_y())
			m_scale_mode = SCALE_FRACTIONAL_Y;
		else if (options.uneven_stretch())
			m_scale_mode = SCALE_FRACTIONAL;
		else
			m_scale_mode = SCALE_INTEGER;
	}

	int const sysorient = int(machine.system().flags & ORIENTATION_MASK);
	m_base_orientation = ROT0;
	if (!options.rotate())
		m_base_orientation = orientation_reverse(sysorient);
	if (options.ror() || (options.auto_ror() && (sysorient & ORIENT_SWAP_XY)))
		m_base_orientation = orientation_add(ROT90, m_base_orientation);
	if (options.rol() || (options.auto_rol() && (sysorient & ORIENT_SWAP_XY)))
		m_base_orientation = orientation_add(ROT270, m_base_orientation);
	if (options.flipx())
		m_base_orientation ^= ORIENT_FLIP_X;
	if (options.flipy())
		m_base_orientation ^= ORIENT_FLIP_Y;
	m_orientation = m_base_orientation;
	m_layerconfig = m_base_layerconfig;

	bool have_artwork = false;
	if (layoutnode)
		have_artwork = load_layout_file(machine.root_device(), *layoutnode, options.art_path(), machine.basename().c_str());
	else if (layoutfile)
		have_artwork = load_layout_file(machine.basename().c_str(), *layoutfile);
	if (!(m_flags & TARGET_FLAG_SINGLE_FILE))
		load_all_layouts(have_artwork);

	offer_views();
	if (!m_views.empty())
	{
		m_curview = 0;
		recompute_current_view();
	}

	if (!hidden() && !m_manager.ui_target())
		m_manager.set_ui_target(*this);
}

bool render_target::view_offered(layout_view const &view) const
{
	return !((m_flags & TARGET_FLAG_NO_ART) && view.has_art());
}

void render_target::offer_views()
{
	m_views.clear();
	for (layout_file &file : m_filelist)
		for (layout_view &view : file.views())
			if (view_offered(view))
				m_views.emplace_back(&view, view.default_visibility_mask());
}

void render_target::recompute_current_view()
{
	if (m_curview >= m_views.size())
		return;
	layout_view &view = *m_views[m_curview].first;
	view.recompute(m_views[m_curview].second, zoom_to_screen());
	view.preload();
}

bool render_target::is_ui_target() const
{
	return m_manager.ui_target() == this;
}

int render_target::index() const
{
	int result = 0;
	for (render_target const &target : m_manager.targets())
	{
		if (&target == this)
			return result;
		++result;
	}
	return -1;
}

void render_target::set_size(s32 width, s32 height, float pixel_aspect)
{
	m_width = width;
	m_height = height;
	m_bounds = render_bounds{ 0.0f, 0.0f, float(width), float(height) };
	m_pixel_aspect = (pixel_aspect != 0.0f) ? pixel_aspect : 1.0f;
}

void render_target::set_orientation(int orientation)
{
	m_orientation = orientation & ORIENTATION_MASK;
	recompute_current_view();
}

void render_target::set_zoom_to_screen(bool zoom)
{
	if (zoom)
		m_layerconfig |= LAYER_CONFIG_ZOOM_TO_SCREEN;
	else
		m_layerconfig &= ~LAYER_CONFIG_ZOOM_TO_SCREEN;
	recompute_current_view();
}

void render_target::set_screen_overlay_enabled(bool enable)
{
	if (enable)
		m_layerconfig |= LAYER_CONFIG_ENABLE_SCREEN_OVERLAY;
	else
		m_layerconfig &= ~LAYER_CONFIG_ENABLE_SCREEN_OVERLAY;
}

char const *render_target::view_label(unsigned index) const
{
	return (index < m_views.size()) ? m_views[index].first->name().c_str() : nullptr;
}

void render_target::select_view(unsigned viewindex)
{
	if (viewindex >= m_views.size())
		return;
	m_curview = viewindex;
	recompute_current_view();
}

void render_target::set_toggle(unsigned bit, bool on)
{
	if (m_curview >= m_views.size())
		return;
	u32 const mask = u32(1) << (bit % 32);
	if (on)
		m_views[m_curview].second |= mask;
	else
		m_views[m_curview].second &= ~mask;
	recompute_current_view();
}

void render_target::refresh_view_layout()
{
	recompute_current_view();
}

bool render_target::shows_screen(screen_device const &screen) const
{
	if (hidden())
		return false;
	layout_view const *const view = current_view();
	return view && view->has_visible_screen(screen);
}

unsigned render_target::configured_view(char const *viewname, int targetindex, int numtargets) const
{
	layout_view const *chosen = nullptr;

	// a name other than "auto": the first view whose name begins with it
	if (viewname && *viewname && std::strcmp(viewname, "auto") != 0)
	{
		std::size_t const length = std::strlen(viewname);
		for (view_entry const &entry : m_views)
			if (compare_text_nocase_n(entry.first->name().c_str(), viewname, length) == 0)
			{
				chosen = entry.first;
				break;
			}
	}

	if (!chosen)
	{
		std::vector<screen_device *> screens;
		device_type_enumerator<screen_device>::for_each(m_manager.machine().root_device(), [&screens] (screen_device &screen) { screens.push_back(&screen); });
		if (!screens.empty())
		{
			// one target per screen: the view that shows this target's screen alone
			if (numtargets >= int(screens.size()))
			{
				int const position = index();
				screen_device const *const screen = screens[unsigned(std::max(position, 0)) % screens.size()];
				for (view_entry const &entry : m_views)
				{
					bool shows = false, others = false;
					for (layout_view_item const &item : entry.first->items())
						if (item.screen())
						{
							if (item.screen() == screen)
								shows = true;
							else
								others = true;
						}
					if (shows && !others)
					{
						chosen = entry.first;
						break;
					}
				}
			}

			// else the first view that has every screen
			if (!chosen)
				for (view_entry const &entry : m_views)
				{
					bool all = true;
					for (screen_device const *screen : screens)
						if (!entry.first->has_screen(*screen))
						{
							all = false;
							break;
						}
					if (all)
					{
						chosen = entry.first;
						break;
					}
				}
		}
	}

	for (unsigned i = 0; i < m_views.size(); i++)
		if (m_views[i].first == chosen)
			return i;
	return 0;
}


//-------------------------------------------------
//  sizing
//-------------------------------------------------

void render_target::minimum_size(s32 &minwidth, s32 &minheight) const
{
	running_machine &machine = m_manager.machine();
	if (machine.phase() == MACHINE_PHASE_EXITING)
	{
		minwidth = 640;
		minheight = 480;
		return;
	}
	layout_view const *const view = current_view();
	if (!view)
		throw emu_fatalerror("Mandatory artwork is missing");

	float maxxscale = 1.0f, maxyscale = 1.0f;
	int screens_considered = 0;
	for (layout_view_item const *item : view->visible_screen_items())
	{
		screen_device const *const screen = item->screen();
		if (!screen)
			continue;
		pixel_rect visarea = screen->visible_area();
		if (screen->screen_type() == SCREEN_TYPE_VECTOR)
			visarea = pixel_rect(0, 639, 0, 479);

		render_bounds bounds = item->bounds();
		apply_orientation(bounds, m_orientation);
		normalize_bounds(bounds);
		// degenerate items count as one unit so the sizes stay finite
		float const bwidth = (bounds.width() > 0.0f) ? bounds.width() : 1.0f;
		float const bheight = (bounds.height() > 0.0f) ? bounds.height() : 1.0f;

		float xscale, yscale;
		render_container const *const container = screen->container();
		int const containerorient = container ? container->orientation() : 0;
		if ((m_orientation ^ containerorient) & ORIENT_SWAP_XY)
		{
			xscale = float(visarea.height()) / bwidth;
			yscale = float(visarea.width()) / bheight;
		}
		else
		{
			xscale = float(visarea.width()) / bwidth;
			yscale = float(visarea.height()) / bheight;
		}
		maxxscale = std::max(maxxscale, xscale);
		maxyscale = std::max(maxyscale, yscale);
		screens_considered++;
	}

	if (screens_considered == 0)
	{
		minwidth = 640;
		minheight = 480;
		return;
	}
	minwidth = render_round_nearest(maxxscale);
	minheight = render_round_nearest(maxyscale);
}

void render_target::fit_visible_area(s32 target_width, s32 target_height, float target_pixel_aspect, int target_orientation, s32 &visible_width, s32 &visible_height) const
{
	layout_view const *const view = current_view();
	float const aspect = view ? view->effective_aspect() : (4.0f / 3.0f);
	s32 minwidth = 640, minheight = 480;
	if ((m_scale_mode != SCALE_FRACTIONAL) && view)
		minimum_size(minwidth, minheight);
	fit_visible_area_for(aspect, minwidth, minheight, target_width, target_height, target_pixel_aspect, target_orientation, visible_width, visible_height);
}

void render_target::fit_visible_area_for(float effective_aspect, s32 minwidth, s32 minheight, s32 target_width, s32 target_height, float target_pixel_aspect, int target_orientation, s32 &visible_width, s32 &visible_height) const
{
	// a target without area shows nothing rather than dividing by zero
	if (target_width <= 0 || target_height <= 0)
	{
		visible_width = visible_height = 0;
		return;
	}
	float const pixel_aspect = (target_pixel_aspect > 0.0f && std::isfinite(target_pixel_aspect)) ? target_pixel_aspect : 1.0f;
	float const aspect = (effective_aspect > 0.0f && std::isfinite(effective_aspect)) ? effective_aspect : 1.0f;
	float const w = float(target_width), h = float(target_height);

	if (m_scale_mode == SCALE_FRACTIONAL)
	{
		if (!m_keepaspect)
		{
			visible_width = target_width;
			visible_height = target_height;
			return;
		}
		float width = aspect, height = 1.0f;
		if (target_orientation & ORIENT_SWAP_XY)
		{
			width = 1.0f;
			height = aspect;
		}
		height *= pixel_aspect;
		float const scale = ((width / height) <= (w / h)) ? (h / height) : (w / width);
		visible_width = render_round_nearest(width * scale);
		visible_height = render_round_nearest(height * scale);
		return;
	}

	float const sw = float(std::max<s32>(minwidth, 1));
	float const sh = float(std::max<s32>(minheight, 1));
	float const src_aspect = (target_orientation & ORIENT_SWAP_XY) ? (1.0f / aspect) : aspect;
	float k = m_keepaspect ? ((w / h * pixel_aspect) / src_aspect) : 1.0f;

	int mode = m_scale_mode;
	if (mode == SCALE_FRACTIONAL_AUTO)
	{
		int const sysorient = int(m_manager.machine().system().flags & ORIENTATION_MASK);
		mode = ((target_orientation ^ sysorient) & ORIENT_SWAP_XY) ? SCALE_FRACTIONAL_Y : SCALE_FRACTIONAL_X;
	}
	bool xfrac = (mode == SCALE_FRACTIONAL_X);
	bool yfrac = (mode == SCALE_FRACTIONAL_Y);
	float ux = xfrac ? 0.0f : float(std::max(m_int_scale_x, 0));
	float uy = yfrac ? 0.0f : float(std::max(m_int_scale_y, 0));
	bool const overscan = m_int_overscan || (m_keepaspect && (ux != 0.0f || uy != 0.0f));

	float a = w / sw, b = h / sh;
	float amax = std::max(ux, a), bmax = std::max(uy, b);
	float const usable = ((xfrac ? a : std::max(std::floor(a), 1.0f)) * sw) / ((yfrac ? b : std::max(std::floor(b), 1.0f)) * sh) * pixel_aspect;

	// the axis with less room leads
	bool const swapped = src_aspect < usable;
	if (swapped)
	{
		std::swap(a, b);
		std::swap(ux, uy);
		std::swap(xfrac, yfrac);
		std::swap(amax, bmax);
		k = 1.0f / k;
	}

	float best_error = 1000.0f, best_a = 1.0f, best_b = 1.0f;
	float const u = (ux != 0.0f) ? ux : a;
	float const leaders[2] = { xfrac ? u : std::max(std::floor(u), 1.0f), xfrac ? u : std::max(std::round(u), 1.0f) };
	for (float const aa : leaders)
	{
		float const ba = m_keepaspect ? (b * k * (aa / a)) : b;
		float const v = (uy != 0.0f) ? uy : ba;
		float const followers[2] = { yfrac ? v : std::max(std::floor(v), 1.0f), yfrac ? v : std::max(std::round(v), 1.0f) };
		for (float const bb : followers)
		{
			float ab = aa;
			if (m_keepaspect && ux == 0.0f)
			{
				if (xfrac)
					ab = aa * bb / ba;
				else if (uy != 0.0f)
					ab = std::max(std::round(aa * bb / ba), 1.0f);
			}
			if (!overscan && (((ab > amax) && (bb > 1.0f)) || ((bb > bmax) && (ab > 1.0f))))
				continue;
			float const error = std::fabs(k * a / b - ab / bb);
			if (error <= best_error)
			{
				best_error = error;
				best_a = ab;
				best_b = bb;
			}
		}
	}

	float xscale = best_a, yscale = best_b;
	if (swapped)
		std::swap(xscale, yscale);
	visible_width = render_round_nearest(sw * xscale);
	visible_height = render_round_nearest(sh * yscale);
}


//-------------------------------------------------
//  the frame build
//-------------------------------------------------

primitive_list *render_target::build_primitives()
{
	primitive_list &list = m_primlist[m_listindex];
	m_listindex = (m_listindex + 1) % 3;
	std::lock_guard<std::recursive_mutex> guard(list.m_lock);
	list.release_all();

	s32 viswidth, visheight;
	fit_visible_area(m_width, m_height, m_pixel_aspect, m_orientation, viswidth, visheight);

	item_transform root_xform;
	root_xform.xoffs = float(m_width - viswidth) * 0.5f;
	root_xform.yoffs = float(m_height - visheight) * 0.5f;
	root_xform.xscale = float(viswidth);
	root_xform.yscale = float(visheight);
	root_xform.color = render_color{ 1.0f, 1.0f, 1.0f, 1.0f };
	root_xform.orientation = m_orientation;
	root_xform.no_center = false;

	if (m_manager.machine().phase() < MACHINE_PHASE_RESETTING)
	{
		// a grey frame with a black inside until the machine runs
		render_primitive *prim = list.alloc(render_primitive::QUAD);
		prim->bounds = render_bounds{ 0.0f, 0.0f, float(m_width), float(m_height) };
		prim->full_bounds = prim->bounds;
		prim->color = render_color{ 1.0f, 0.1f, 0.1f, 0.1f };
		prim->flags = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
		list.append(*prim);

		if (m_width > 1 && m_height > 1)
		{
			prim = list.alloc(render_primitive::QUAD);
			prim->bounds = render_bounds{ 1.0f, 1.0f, float(m_width - 1), float(m_height - 1) };
			prim->full_bounds = prim->bounds;
			prim->color = render_color{ 1.0f, 0.0f, 0.0f, 0.0f };
			prim->flags = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
			list.append(*prim);
		}
	}
	else
	{
		if (layout_view *const view = current_view())
		{
			view->prepare_items();
			for (layout_view_item *item : view->visible_items())
			{
				render_bounds bounds = item->bounds();
				apply_orientation(bounds, root_xform.orientation);

				item_transform item_xform;
				item_xform.xoffs = std::min(bounds.x0, bounds.x1) * root_xform.xscale + root_xform.xoffs;
				item_xform.yoffs = std::min(bounds.y0, bounds.y1) * root_xform.yscale + root_xform.yoffs;
				item_xform.xscale = std::fabs(bounds.x1 - bounds.x0) * root_xform.xscale;
				item_xform.yscale = std::fabs(bounds.y1 - bounds.y0) * root_xform.yscale;
				render_color const color = item->color();
				item_xform.color.a = color.a * root_xform.color.a;
				item_xform.color.r = color.r * root_xform.color.r;
				item_xform.color.g = color.g * root_xform.color.g;
				item_xform.color.b = color.b * root_xform.color.b;
				item_xform.orientation = orientation_add(item->orientation(), root_xform.orientation);
				item_xform.no_center = false;

				if (screen_device *const screen = item->screen())
				{
					if (render_container *const container = screen->container())
						append_container_primitives(list, root_xform, item_xform, *container, item->blend_mode());
				}
				else
				{
					append_element_primitives(list, item_xform, *item);
				}
			}
		}

		if (is_ui_target())
		{
			item_transform ui_xform;
			ui_xform.xoffs = 0.0f;
			ui_xform.yoffs = 0.0f;
			ui_xform.xscale = float(m_width);
			ui_xform.yscale = float(m_height);
			ui_xform.color = render_color{ 1.0f, 1.0f, 1.0f, 1.0f };
			ui_xform.orientation = m_orientation;
			ui_xform.no_center = false;
			append_container_primitives(list, root_xform, ui_xform, m_manager.ui_container(), BLENDMODE_ALPHA);
		}
	}

	optimize_and_clear(list);
	return &list;
}

void render_target::append_container_primitives(primitive_list &list, item_transform const &root_xform, item_transform const &xform, render_container &container, int blendmode)
{
	container.update_palette();

	render_bounds const cliprect = intersect_bounds(render_bounds{ xform.xoffs, xform.yoffs, xform.xoffs + xform.xscale, xform.yoffs + xform.yscale }, m_bounds);
	float const root_xoffs = root_xform.xoffs + std::fabs(root_xform.xscale - xform.xscale) * 0.5f;
	float const root_yoffs = root_xform.yoffs + std::fabs(root_xform.yscale - xform.yscale) * 0.5f;
	render_bounds const root_cliprect = intersect_bounds(render_bounds{ root_xoffs, root_yoffs, root_xoffs + root_xform.xscale, root_yoffs + root_xform.yscale }, m_bounds);

	// the container's own scale and offset on top of the item's placement
	item_transform container_xform;
	{
		int const orientation = orientation_add(container.orientation(), xform.orientation);
		float xscale, yscale, xoffs, yoffs;
		if (orientation & ORIENT_SWAP_XY)
		{
			xscale = container.yscale();
			yscale = container.xscale();
			xoffs = container.yoffset();
			yoffs = container.xoffset();
		}
		else
		{
			xscale = container.xscale();
			yscale = container.yscale();
			xoffs = container.xoffset();
			yoffs = container.yoffset();
		}
		if (orientation & ORIENT_FLIP_X)
			xoffs = -xoffs;
		if (orientation & ORIENT_FLIP_Y)
			yoffs = -yoffs;
		if (!m_transform_container)
		{
			xscale = yscale = 1.0f;
			xoffs = yoffs = 0.0f;
		}
		container_xform.xscale = xform.xscale * xscale;
		container_xform.yscale = xform.yscale * yscale;
		if (xform.no_center)
		{
			container_xform.xoffs = xform.xscale * xoffs + xform.xoffs;
			container_xform.yoffs = xform.yscale * yoffs + xform.yoffs;
		}
		else
		{
			container_xform.xoffs = xform.xscale * (0.5f - 0.5f * xscale + xoffs) + xform.xoffs;
			container_xform.yoffs = xform.yscale * (0.5f - 0.5f * yscale + yoffs) + xform.yoffs;
		}
		container_xform.color = xform.color;
		container_xform.orientation = orientation;
	}

	render_container::user_settings const &settings = container.get_user_settings();
	for (container_item &curitem : container.items())
	{
		render_bounds bounds = curitem.bounds;
		apply_orientation(bounds, container_xform.orientation);

		float xoffs = container_xform.xoffs, yoffs = container_xform.yoffs;
		bool const vector_root = !m_transform_container && (curitem.flags & PRIMFLAG_VECTOR_MASK);
		if (vector_root)
		{
			xoffs = root_xoffs;
			yoffs = root_yoffs;
		}

		render_primitive *const prim = list.alloc(render_primitive::INVALID);
		prim->container = &container;
		prim->bounds.x0 = float(render_round_nearest(xoffs + bounds.x0 * container_xform.xscale));
		prim->bounds.y0 = float(render_round_nearest(yoffs + bounds.y0 * container_xform.yscale));
		if (curitem.internal & container_item::INTERNAL_FLAG_CHAR)
		{
			// glyphs keep their rounded size wherever they fall
			prim->bounds.x1 = prim->bounds.x0 + float(render_round_nearest((bounds.x1 - bounds.x0) * container_xform.xscale));
			prim->bounds.y1 = prim->bounds.y0 + float(render_round_nearest((bounds.y1 - bounds.y0) * container_xform.yscale));
		}
		else
		{
			prim->bounds.x1 = float(render_round_nearest(xoffs + bounds.x1 * container_xform.xscale));
			prim->bounds.y1 = float(render_round_nearest(yoffs + bounds.y1 * container_xform.yscale));
		}
		prim->color.a = container_xform.color.a * curitem.color.a;
		prim->color.r = container_xform.color.r * curitem.color.r;
		prim->color.g = container_xform.color.g * curitem.color.g;
		prim->color.b = container_xform.color.b * curitem.color.b;
		prim->full_bounds = prim->bounds;

		bool clipped = true;
		switch (curitem.type)
		{
		case container_item::LINE:
			prim->color.a = apply_bcg(prim->color.a, settings);
			prim->color.r = apply_bcg(prim->color.r, settings);
			prim->color.g = apply_bcg(prim->color.g, settings);
			prim->color.b = apply_bcg(prim->color.b, settings);
			prim->type = render_primitive::LINE;
			prim->flags |= curitem.flags;
			prim->width = curitem.width * std::min(container_xform.xscale, container_xform.yscale);
			clipped = clip_line(prim->bounds, vector_root ? root_cliprect : cliprect);
			break;

		case container_item::QUAD:
			prim->type = render_primitive::QUAD;
			prim->flags |= PRIMFLAG_TYPE_QUAD;
			normalize_bounds(prim->bounds);
			if (curitem.texture)
			{
				int const finalorient = orientation_add(PRIMFLAG_GET_TEXORIENT(curitem.flags), container_xform.orientation);
				float const dx = prim->bounds.x1 - prim->bounds.x0, dy = prim->bounds.y1 - prim->bounds.y0;
				s32 width = s32((finalorient & ORIENT_SWAP_XY) ? dy : dx);
				s32 height = s32((finalorient & ORIENT_SWAP_XY) ? dx : dy);
				width = std::clamp<s32>(width, 0, m_maxtexwidth);
				height = std::clamp<s32>(height, 0, m_maxtexheight);
				curitem.texture->get_scaled(u32(width), u32(height), prim->texture, list);

				texture_format const format = curitem.texture->format();
				switch (format)
				{
				case TEXFORMAT_PALETTE16:
				{
					bitmap_t *const bitmap = curitem.texture->bitmap();
					prim->texture.palette = container.adjusted_palette_table(TEXFORMAT_PALETTE16, prim->texture.palette_length, bitmap ? bitmap->palette() : nullptr);
					break;
				}
				case TEXFORMAT_RGB32:
				case TEXFORMAT_ARGB32:
				case TEXFORMAT_YUY16:
					if (container.has_brightness_contrast_gamma_changes())
						prim->texture.palette = container.adjusted_palette_table(format, prim->texture.palette_length);
					break;
				default:
					break;
				}

				prim->texcoords = render_orientation_texcoords[finalorient & ORIENTATION_MASK];
				clipped = clip_quad(prim->bounds, cliprect, &prim->texcoords);
				prim->flags |= (curitem.flags & ~u32(0xfff)) | PRIMFLAG_TEXORIENT(finalorient) | PRIMFLAG_TEXFORMAT(format)
						| ((blendmode != -1) ? PRIMFLAG_BLENDMODE(u32(blendmode)) : (curitem.flags & PRIMFLAG_BLENDMODE_MASK));
			}
			else
			{
				prim->color.r = apply_bcg(prim->color.r, settings);
				prim->color.g = apply_bcg(prim->color.g, settings);
				prim->color.b = apply_bcg(prim->color.b, settings);
				if (curitem.flags & PRIMFLAG_VECTORBUF_MASK)
				{
					// a vector screen's buffer, turned as the system is
					int const sysorient = int(m_manager.machine().system().flags & ORIENTATION_MASK);
					int vectororient = sysorient & (ORIENT_FLIP_X | ORIENT_FLIP_Y);
					if (sysorient == ORIENTATION_MASK || sysorient == ORIENT_SWAP_XY)
						vectororient ^= ORIENT_FLIP_X | ORIENT_FLIP_Y;
					int const finalorient = orientation_add(vectororient, container_xform.orientation);
					prim->texcoords = render_orientation_texcoords[finalorient & ORIENTATION_MASK];
					clipped = clip_quad(prim->bounds, cliprect, &prim->texcoords);
					prim->flags |= (curitem.flags & ~u32(0xfff)) | PRIMFLAG_TEXORIENT(finalorient)
							| ((blendmode != -1) ? PRIMFLAG_BLENDMODE(u32(blendmode)) : (curitem.flags & PRIMFLAG_BLENDMODE_MASK));
				}
				else
				{
					prim->flags |= (curitem.flags & ~PRIMFLAG_BLENDMODE_MASK) | PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
					clipped = clip_quad(prim->bounds, cliprect, nullptr);
				}
			}
			break;

		default:
			break;
		}

		list.append_or_return(*prim, clipped);
	}

	// the overlay is multiplied over the whole item
	render_texture *const overlay = container.overlay();
	if (overlay && screen_overlay_enabled())
	{
		render_primitive *const prim = list.alloc(render_primitive::QUAD);
		prim->bounds = render_bounds{ xform.xoffs, xform.yoffs, xform.xoffs + xform.xscale, xform.yoffs + xform.yscale };
		prim->full_bounds = prim->bounds;
		prim->color = container_xform.color;
		s32 const width = render_round_nearest(prim->bounds.x1) - render_round_nearest(prim->bounds.x0);
		s32 const height = render_round_nearest(prim->bounds.y1) - render_round_nearest(prim->bounds.y0);
		bool const swap = (container_xform.orientation & ORIENT_SWAP_XY) != 0;
		overlay->get_scaled(u32(std::max(swap ? height : width, 0)), u32(std::max(swap ? width : height, 0)), prim->texture, list);
		prim->texcoords = render_orientation_texcoords[container_xform.orientation & ORIENTATION_MASK];
		prim->flags = PRIMFLAG_TEXORIENT(container_xform.orientation) | PRIMFLAG_BLENDMODE(BLENDMODE_RGB_MULTIPLY) | PRIMFLAG_TEXFORMAT(overlay->format()) | (1u << PRIMFLAG_TEXSHADE_SHIFT);
		list.append(*prim);
	}
}

void render_target::append_element_primitives(primitive_list &list, item_transform const &xform, layout_view_item &item)
{
	layout_element *const element = item.element();
	if (!element)
		return;
	int const state = std::max(item.element_state(), 0);
	render_texture *const texture = element->state_texture(state);
	if (!texture)
		return;

	render_primitive *const prim = list.alloc(render_primitive::QUAD);
	prim->color = xform.color;
	int const blendmode = (item.blend_mode() >= 0) ? item.blend_mode() : BLENDMODE_ALPHA;
	bool const wrapx = item.scroll_wrap_x(), wrapy = item.scroll_wrap_y();
	prim->flags = PRIMFLAG_BLENDMODE(u32(blendmode)) | PRIMFLAG_TEXFORMAT(texture->format()) | PRIMFLAG_TEXORIENT(u32(xform.orientation));
	if (wrapx || wrapy)
		prim->flags |= PRIMFLAG_TEXWRAP_MASK;

	s32 width = render_round_nearest(xform.xscale);
	s32 height = render_round_nearest(xform.yscale);
	s32 const x = render_round_nearest(xform.xoffs);
	s32 const y = render_round_nearest(xform.yoffs);
	prim->bounds = render_bounds{ float(x), float(y), float(x + width), float(y + height) };
	prim->full_bounds = prim->bounds;

	bool const swap = (xform.orientation & ORIENT_SWAP_XY) != 0;
	float const xwindow = std::max(item.scroll_size_x(), 0.01f);
	float const ywindow = std::max(item.scroll_size_y(), 0.01f);
	s32 const texwidth = std::clamp<s32>(render_round_nearest(float(swap ? height : width) / xwindow), 1, m_maxtexwidth);
	s32 const texheight = std::clamp<s32>(render_round_nearest(float(swap ? width : height) / ywindow), 1, m_maxtexheight);
	texture->get_scaled(u32(texwidth), u32(texheight), prim->texture, list);

	render_bounds const cliprect = intersect_bounds(prim->bounds, m_bounds);

	if (swap)
		std::swap(width, height);
	float const ustart = float(render_round_nearest(item.scroll_pos_x() * float(texwidth - (wrapx ? 0 : width)))) / float(texwidth);
	float const vstart = float(render_round_nearest(item.scroll_pos_y() * float(texheight - (wrapy ? 0 : height)))) / float(texheight);
	float const du = float(width) / float(texwidth);
	float const dv = float(height) / float(texheight);
	quad_texcoords const &base = render_orientation_texcoords[xform.orientation & ORIENTATION_MASK];
	prim->texcoords.tl = render_texuv{ ustart + base.tl.u * du, vstart + base.tl.v * dv };
	prim->texcoords.tr = render_texuv{ ustart + base.tr.u * du, vstart + base.tr.v * dv };
	prim->texcoords.bl = render_texuv{ ustart + base.bl.u * du, vstart + base.bl.v * dv };
	prim->texcoords.br = render_texuv{ ustart + base.br.u * du, vstart + base.br.v * dv };

	bool const clipped = clip_quad(prim->bounds, cliprect, &prim->texcoords);
	list.append_or_return(*prim, clipped);
}


//-------------------------------------------------
//  clear extents
//-------------------------------------------------

void render_target::init_clear_extents()
{
	m_clear_extents[0] = -m_height;
	m_clear_extents[1] = 1;
	m_clear_extents[2] = m_width;
	m_clear_extent_count = 3;
}

bool render_target::remove_clear_extent(render_bounds const &bounds)
{
	// only pixels wholly inside the quad count; a quad that covers none,
	// or whose bounds are not numbers, is not cut out
	if (!std::isfinite(bounds.x0) || !std::isfinite(bounds.y0) || !std::isfinite(bounds.x1) || !std::isfinite(bounds.y1))
		return false;
	float constexpr LIMIT = 1.0e8f;
	s32 const boundsx0 = s32(std::clamp(std::ceil(bounds.x0), -LIMIT, LIMIT));
	s32 const boundsx1 = s32(std::clamp(std::floor(bounds.x1), -LIMIT, LIMIT));
	s32 const boundsy0 = s32(std::clamp(std::ceil(bounds.y0), -LIMIT, LIMIT));
	s32 const boundsy1 = s32(std::clamp(std::floor(bounds.y1), -LIMIT, LIMIT));
	if (boundsx0 >= boundsx1 || boundsy0 >= boundsy1)
		return false;

	s32 *const base = m_clear_extents;
	s32 *const max = base + MAX_CLEAR_EXTENTS;
	s32 *last = base + m_clear_extent_count;
	s32 *ext = base;
	s32 y1 = 0;
	bool result = true;

	// copies the row at ext right behind itself; false when there is no room
	auto duplicate_row = [&last, max] (s32 *row) -> bool
	{
		s32 const rowlen = 2 + row[1];
		if (last + rowlen > max)
			return false;
		std::memmove(row + rowlen, row, std::size_t(last - row) * sizeof(s32));
		last += rowlen;
		return true;
	};

	while (ext < last)
	{
		s32 y0 = y1;
		y1 = y0 - ext[0];
		s32 const rowlen = 2 + ext[1];

		if (boundsy0 >= y1 || y0 >= boundsy1)
		{
			ext += rowlen;
			continue;
		}

		// split off the part of the row above the quad
		if (y0 < boundsy0)
		{
			if (!duplicate_row(ext))
			{
				result = false;
				break;
			}
			ext[0] = -(boundsy0 - y0);
			ext[rowlen] = -(y1 - boundsy0);
			ext += rowlen;
			y0 = boundsy0;
		}

		// and the part below it
		if (y1 > boundsy1)
		{
			if (!duplicate_row(ext))
			{
				result = false;
				break;
			}
			ext[0] = -(boundsy1 - y0);
			ext[rowlen] = -(y1 - boundsy1);
			y1 = boundsy1;
		}

		// cut the quad out of the clear spans of this row
		s32 *const widths = ext + 2;
		s32 count = ext[1];
		s32 x1 = 0;
		for (s32 i = 0; i < count; )
		{
			s32 x0 = x1;
			x1 = x0 + widths[i];
			if (boundsx0 >= x0 && boundsx1 <= x1)
			{
				if (last + 2 > max)
				{
					result = false;
					break;
				}
				std::memmove(&widths[i + 2], &widths[i], std::size_t(last - &widths[i]) * sizeof(s32));
				last += 2;
				widths[i] = boundsx0 - x0;
				widths[i + 1] = boundsx1 - boundsx0;
				widths[i + 2] = x1 - boundsx1;
				count += 2;
				x1 = boundsx1;
				i += 2;
				continue;
			}
			else if (boundsx0 < x1 && boundsx1 > x0)
			{
				result = false;
				break;
			}

			if (i + 1 < count)
			{
				x0 = x1;
				x1 = x0 + widths[i + 1];
				if (boundsx0 < x1 && boundsx1 > x0)
				{
					result = false;
					break;
				}
			}
			i += 2;
		}
		ext[1] = count;
		if (!result)
			break;
		ext += 2 + count;
	}

	m_clear_extent_count = int(last - base);
	return result;
}

void render_target::append_clear_quads(primitive_list &list)
{
	render_list<render_primitive> clears;
	s32 const *ext = m_clear_extents;
	s32 const *const last = ext + m_clear_extent_count;
	s32 y1 = 0;
	while (ext < last)
	{
		s32 const y0 = y1;
		y1 = y0 - ext[0];
		s32 const count = ext[1];
		s32 const *const widths = ext + 2;
		s32 x = 0;
		for (s32 i = 0; i < count; i += 2)
		{
			s32 const clear = widths[i];
			s32 const covered = (i + 1 < count) ? widths[i + 1] : 0;
			if (clear > 0)
			{
				render_primitive *const prim = list.alloc(render_primitive::QUAD);
				prim->bounds = render_bounds{ float(x), float(y0), float(x + clear), float(y1) };
				prim->full_bounds = prim->bounds;
				prim->color = render_color{ 1.0f, 0.0f, 0.0f, 0.0f };
				prim->flags = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
				clears.append(*prim);
			}
			x += clear + covered;
		}
		ext += 2 + count;
	}

	// in front of everything else, in order
	clears.splice_all(list.m_primlist);
	list.m_primlist.splice_all(clears);
}

void render_target::optimize_and_clear(primitive_list &list)
{
	init_clear_extents();
	for (render_primitive *prim = list.first(); prim; prim = prim->next())
	{
		if (prim->type == render_primitive::LINE)
			break;
		if (prim->type != render_primitive::QUAD)
			throw emu_fatalerror("Unexpected primitive type");
		if (PRIMFLAG_GET_TEXFORMAT(prim->flags) == TEXFORMAT_ARGB32)
			break;
		if (!remove_clear_extent(prim->bounds))
			break;

		// drawn over black: the blend is folded into the colour
		if (PRIMFLAG_GET_BLENDMODE(prim->flags) == BLENDMODE_RGB_MULTIPLY)
		{
			prim->color = render_color{ 1.0f, 0.0f, 0.0f, 0.0f };
			prim->texture = texture_info();
		}
		prim->flags &= ~PRIMFLAG_BLENDMODE_MASK;
		prim->color.r *= prim->color.a;
		prim->color.g *= prim->color.a;
		prim->color.b *= prim->color.a;
		prim->color.a = 1.0f;
	}
	append_clear_quads(list);
}


//-------------------------------------------------
//  pointer mapping
//-------------------------------------------------

void render_target::point_to_view(s32 target_x, s32 target_y, float &view_x, float &view_y) const
{
	s32 viswidth, visheight;
	fit_visible_area(m_width, m_height, m_pixel_aspect, m_orientation, viswidth, visheight);
	ui_manager const *const ui = m_manager.machine().ui();
	if (ui && ui->menu_showing())
	{
		view_x = (m_width > 0) ? (float(target_x) / float(m_width)) : -1.0f;
		view_y = (m_height > 0) ? (float(target_y) / float(m_height)) : -1.0f;
	}
	else
	{
		view_x = (viswidth > 0) ? ((float(target_x) - float(m_width - viswidth) * 0.5f) / float(viswidth)) : -1.0f;
		view_y = (visheight > 0) ? ((float(target_y) - float(m_height - visheight) * 0.5f) / float(visheight)) : -1.0f;
	}
}

namespace {

// undoes a target orientation on a point in view coordinates
void unorient_point(float &x, float &y, int orientation)
{
	if (orientation & ORIENT_FLIP_X)
		x = 1.0f - x;
	if (orientation & ORIENT_FLIP_Y)
		y = 1.0f - y;
	if (orientation & ORIENT_SWAP_XY)
		std::swap(x, y);
}

} // anonymous namespace

bool render_target::point_to_container(s32 target_x, s32 target_y, render_container const &container, float &container_x, float &container_y) const
{
	float view_x, view_y;
	point_to_view(target_x, target_y, view_x, view_y);

	if (&container == &m_manager.ui_container())
	{
		if (view_x >= 0.0f && view_x < 1.0f && view_y >= 0.0f && view_y < 1.0f)
		{
			container_x = float(target_x) / float(m_width);
			container_y = float(target_y) / float(m_height);
			return true;
		}
	}
	else if (layout_view const *const view = current_view())
	{
		unorient_point(view_x, view_y, m_orientation);
		for (layout_view_item const *item : view->visible_screen_items())
			if (item->screen() && item->screen()->container() == &container)
			{
				render_bounds const bounds = item->bounds();
				if (bounds.x0 <= view_x && view_x <= bounds.x1 && bounds.y0 <= view_y && view_y <= bounds.y1)
				{
					float const w = (bounds.x1 > bounds.x0) ? (bounds.x1 - bounds.x0) : 1.0f;
					float const h = (bounds.y1 > bounds.y0) ? (bounds.y1 - bounds.y0) : 1.0f;
					container_x = (view_x - bounds.x0) / w;
					container_y = (view_y - bounds.y0) / h;
					return true;
				}
				break;
			}
	}

	container_x = container_y = -1.0f;
	return false;
}

bool render_target::point_to_input(s32 target_x, s32 target_y, ioport_port *&input_port, u32 &input_mask, float &input_x, float &input_y)
{
	input_port = nullptr;
	input_mask = 0;
	input_x = input_y = -1.0f;
	layout_view const *const view = current_view();
	if (!view)
		return false;

	float view_x, view_y;
	point_to_view(target_x, target_y, view_x, view_y);
	unorient_point(view_x, view_y, m_orientation);

	// the items whose x and y spans hold the point, from the sorted edges
	auto const &items = view->interactive_items();
	std::size_t const count = items.size();
	m_hit_test.assign((2 * count + 31) / 32, 0);
	auto set_bit = [this] (std::size_t bit, bool on)
	{
		if (on)
			m_hit_test[bit / 32] |= u32(1) << (bit % 32);
		else
			m_hit_test[bit / 32] &= ~(u32(1) << (bit % 32));
	};
	auto walk = [&set_bit, count] (auto const &edges, float position, std::size_t offset)
	{
		for (auto const &edge : edges)
		{
			if (edge.position > position || (edge.position == position && edge.trailing))
				break;
			if (edge.index < count)
				set_bit(offset + edge.index, !edge.trailing);
		}
	};
	walk(view->interactive_edges_x(), view_x, 0);
	walk(view->interactive_edges_y(), view_y, count);

	for (std::size_t i = 0; i < count; i++)
	{
		bool const inx = (m_hit_test[i / 32] >> (i % 32)) & 1;
		bool const iny = (m_hit_test[(count + i) / 32] >> ((count + i) % 32)) & 1;
		if (!inx || !iny)
			continue;
		layout_view_item const &item = *items[i];
		render_bounds const bounds = item.bounds();
		if (bounds.x0 <= view_x && view_x <= bounds.x1 && bounds.y0 <= view_y && view_y <= bounds.y1)
		{
			if (!item.input_port())
				return false;
			input_port = item.input_port();
			input_mask = item.input_mask();
			float const w = (bounds.x1 > bounds.x0) ? (bounds.x1 - bounds.x0) : 1.0f;
			float const h = (bounds.y1 > bounds.y0) ? (bounds.y1 - bounds.y0) : 1.0f;
			input_x = (view_x - bounds.x0) / w;
			input_y = (view_y - bounds.y0) / h;
			return true;
		}
	}
	return false;
}


//-------------------------------------------------
//  layout loading
//-------------------------------------------------

bool render_target::load_layout_file(device_t &device, xml_tree_node const &rootnode, char const *searchpath, char const *dirname)
{
	try
	{
		m_filelist.emplace_back(device, rootnode, searchpath, dirname);
	}
	catch (emu_fatalerror const &err)
	{
		osd_print_warning("%s\n", err.what());
		return false;
	}
	return true;
}

bool render_target::load_layout_file(char const *dirname, char const *filename)
{
	return load_named_layout(dirname, filename);
}

bool render_target::load_named_layout(char const *dirname, char const *filename)
{
	running_machine &machine = m_manager.machine();
	std::string fname;
	if (dirname)
		fname.append(dirname).append("/");
	fname.append(filename ? filename : "").append(".lay");

	// layout files stay under the artwork path
	if (!relative_inside(fname))
	{
		osd_print_warning("Layout file name '%s' leaves the artwork path, ignoring\n", fname);
		return false;
	}

	emu_file layoutfile(machine.options().art_path(), OPEN_FLAG_FOR_READ);
	layoutfile.set_media_path_count(1);
	bool result = false;
	for (std::error_condition filerr = layoutfile.open(fname); !filerr; filerr = layoutfile.open_next())
	{
		xml_parse_error parseerr;
		xml_parse_options parseopt;
		parseopt.error = &parseerr;
		xml_document_ptr rootnode(xml_tree_node::load_from_file(static_cast<util::core_file &>(layoutfile), &parseopt));
		if (rootnode)
		{
			// pictures named in the file are found beside it
			std::string const &path = layoutfile.fullpath();
			std::size_t const sep = path.find_last_of("/\\:");
			m_dirnames.push_back((sep != std::string::npos) ? path.substr(0, sep + 1) : std::string());
			if (load_layout_file(machine.root_device(), *rootnode, nullptr, m_dirnames.back().c_str()))
				result = true;
			else
				osd_print_warning("Improperly formatted XML layout file '%s', ignoring\n", fname);
		}
		else if (parseerr.message)
		{
			osd_print_warning("Error parsing XML layout file '%s' at line %d column %d: %s, ignoring\n", fname, parseerr.line, parseerr.column, parseerr.message);
		}
		else
		{
			osd_print_warning("Error parsing XML layout file '%s', ignorning\n", fname);
		}
	}
	return result;
}

bool render_target::load_layout_file(char const *dirname, internal_layout const &layout_data, device_t *device)
{
	running_machine &machine = m_manager.machine();

	std::unique_ptr<char[]> text(new (std::nothrow) char[std::size_t(layout_data.decompressed_size) + 1]);
	util::core_file::ptr source;
	std::unique_ptr<util::read_stream> inflater;
	if (text && !util::core_file::open_memory(layout_data.data, std::size_t(layout_data.compressed_size), OPEN_FLAG_FOR_READ, source))
		inflater = util::make_zlib_reader_ref(*source, 8192);
	if (!text || !inflater)
	{
		osd_print_error("render_target::load_layout_file: not enough memory to decompress layout\n");
		return false;
	}

	std::size_t total = 0;
	while (total < layout_data.decompressed_size)
	{
		std::size_t actual = 0;
		std::error_condition const err = inflater->read(&text[total], std::size_t(layout_data.decompressed_size) - total, actual);
		total += actual;
		if (err)
		{
			osd_print_error("render_target::load_layout_file: error decompressing layout (%s:%d %s)\n", err.category().name(), err.value(), err.message());
			return false;
		}
		if (!actual)
		{
			osd_print_warning("render_target::load_layout_file: expected %u bytes of decompressed data but only got %u\n", unsigned(layout_data.decompressed_size), unsigned(total));
			break;
		}
	}
	text[total] = '\0';

	xml_document_ptr rootnode(xml_tree_node::load_from_text(text.get(), nullptr));
	if (!rootnode || !load_layout_file(device ? *device : machine.root_device(), *rootnode, machine.options().art_path(), dirname))
	{
		osd_print_warning("render_target::load_layout_file: Improperly formatted XML string, ignoring\n");
		return false;
	}
	return true;
}

void render_target::load_all_layouts(bool have_artwork)
{
	running_machine &machine = m_manager.machine();
	emu_options &options = machine.options();
	game_driver const &system = machine.system();
	std::string const &basename = machine.basename();

	m_external_artwork = false;
	char const *const override_art = options.override_artwork();
	if (override_art && *override_art)
		if (load_named_layout(override_art, override_art) || load_named_layout(override_art, "default"))
			m_external_artwork = true;

	if (!m_external_artwork)
	{
		if (load_named_layout(basename.c_str(), system.name) || load_named_layout(basename.c_str(), "default"))
			m_external_artwork = true;

		// the parents, as far as the chain goes without coming back
		std::vector<game_driver const *> seen{ &system };
		int parent = system_list::find_index(system.parent);
		while (parent >= 0)
		{
			game_driver const &driver = system_list::driver(std::size_t(parent));
			if (std::find(seen.begin(), seen.end(), &driver) != seen.end())
				break;
			seen.push_back(&driver);
			if (!m_external_artwork || (driver.flags & MACHINE_IS_BIOS_ROOT))
				if (load_named_layout(driver.name, driver.name) || load_named_layout(driver.name, "default"))
					m_external_artwork = true;
			parent = system_list::find_index(driver.parent);
		}

		if (system.default_layout)
			load_layout_file(nullptr, *system.default_layout);

		for (auto const &[tag, layout] : machine.config().device_layouts())
			if (layout)
				if (device_t *const device = machine.root_device().subdevice(tag))
					load_layout_file(nullptr, *layout, device);

		char const *const fallback_art = options.fallback_artwork();
		if (!have_artwork && !m_external_artwork && fallback_art && *fallback_art)
			if (!load_named_layout(fallback_art, fallback_art))
				load_named_layout(fallback_art, "default");
	}

	// the screens of the system, for the generated views
	std::vector<generated_screen> screens;
	device_type_enumerator<screen_device>::for_each(machine.root_device(), [&screens] (screen_device &screen)
	{
		generated_screen info;
		info.rotated = (screen.orientation() & ORIENT_SWAP_XY) != 0;
		std::tie(info.physical_x, info.physical_y) = screen.display_aspect();
		pixel_rect const &visarea = screen.visible_area();
		info.native_x = u32(std::max<s64>(visarea.width(), 1));
		info.native_y = u32(std::max<s64>(visarea.height(), 1));
		reduce_ratio(info.native_x, info.native_y);
		if (info.rotated)
		{
			std::swap(info.physical_x, info.physical_y);
			std::swap(info.native_x, info.native_y);
		}
		info.physical_x = std::max<u32>(info.physical_x, 1);
		info.physical_y = std::max<u32>(info.physical_y, 1);
		info.screen = &screen;
		screens.push_back(info);
	});

	if (screens.empty())
	{
		bool offered = false;
		for (layout_file &file : m_filelist)
			for (layout_view &view : file.views())
				if (view_offered(view))
					offered = true;
		if (!offered)
		{
			xml_document_ptr rootnode(xml_tree_node::load_from_text(s_no_screens_layout, nullptr));
			if (rootnode)
				load_layout_file(machine.root_device(), *rootnode, options.art_path(), nullptr);
			if (m_filelist.empty())
				throw emu_fatalerror("Couldn't parse default layout??");
		}
		return;
	}

	// two screens get tiled views unless a loaded view shows both
	bool tiled = screens.size() >= 3;
	if (screens.size() == 2)
	{
		tiled = true;
		for (layout_file &file : m_filelist)
			for (layout_view &view : file.views())
				if (view_offered(view) && view.has_screen(*screens[0].screen) && view.has_screen(*screens[1].screen))
					tiled = false;
	}

	xml_document_ptr document(build_generated_layout(screens, tiled));
	if (!load_layout_file(machine.root_device(), *document, options.art_path(), nullptr))
		throw emu_fatalerror("Couldn't parse generated layout??");
}

xml_tree_node *render_target::build_generated_layout(std::vector<generated_screen> const &screens, bool tiled)
{
	xml_document_ptr document(xml_tree_node::create_document());
	if (!document)
		throw emu_fatalerror("Couldn't create XML document??");
	xml_tree_node *const layoutnode = document->append_child("vornlayout");
	if (!layoutnode)
		throw emu_fatalerror("Couldn't create XML node??");
	layoutnode->store_attribute_integer("version", 2);

	auto add_view = [layoutnode] (std::string const &name) -> xml_tree_node &
	{
		xml_tree_node *const viewnode = layoutnode->append_child("view");
		if (!viewnode)
			throw emu_fatalerror("Couldn't create XML node??");
		viewnode->store_attribute("name", name);
		return *viewnode;
	};
	auto add_screen = [] (xml_tree_node &viewnode, unsigned index, float x, float y, float width, float height, bool integers) -> xml_tree_node &
	{
		xml_tree_node *const screennode = viewnode.append_child("screen");
		xml_tree_node *const boundsnode = screennode ? screennode->append_child("bounds") : nullptr;
		if (!boundsnode)
			throw emu_fatalerror("Couldn't create XML node??");
		screennode->store_attribute_integer("index", index);
		if (integers)
		{
			boundsnode->store_attribute_integer("x", s64(x));
			boundsnode->store_attribute_integer("y", s64(y));
			boundsnode->store_attribute_integer("width", s64(width));
			boundsnode->store_attribute_integer("height", s64(height));
		}
		else
		{
			boundsnode->store_attribute_float("x", x);
			boundsnode->store_attribute_float("y", y);
			boundsnode->store_attribute_float("width", width);
			boundsnode->store_attribute_float("height", height);
		}
		return *screennode;
	};
	auto rotate_180 = [] (xml_tree_node &screennode)
	{
		xml_tree_node *const orientnode = screennode.append_child("orientation");
		if (!orientnode)
			throw emu_fatalerror("Couldn't create XML node??");
		orientnode->store_attribute_integer("rotate", 180);
	};
	auto view_name = [] (char const *format) { return lang_translate_in_context("view-name", format); };

	unsigned const count = unsigned(screens.size());
	for (unsigned i = 0; i < count; i++)
	{
		generated_screen const &screen = screens[i];
		xml_tree_node &viewnode = add_view(util::string_format(view_name("Screen %1$u Standard (%2$u:%3$u)"), i, screen.physical_x, screen.physical_y));
		add_screen(viewnode, i, 0.0f, 0.0f, float(screen.physical_x), float(screen.physical_y), true);
		if (screen.native_x * screen.physical_y != screen.native_y * screen.physical_x)
		{
			xml_tree_node &native = add_view(util::string_format(view_name("Screen %1$u Pixel Aspect (%2$u:%3$u)"), i, screen.native_x, screen.native_y));
			add_screen(native, i, 0.0f, 0.0f, float(screen.native_x), float(screen.native_y), true);
		}
	}

	if (count == 1)
	{
		generated_screen const &screen = screens[0];
		float const px = float(screen.physical_x), py = float(screen.physical_y);
		xml_tree_node &viewnode = add_view(view_name("Cocktail"));
		rotate_180(add_screen(viewnode, 0, 0.0f, -0.01f * std::min(px, py) - py, px, py, false));
		add_screen(viewnode, 0, 0.0f, 0.0f, px, py, true);
	}

	if (!tiled)
		return document.release();

	// each screen's size with its longer side 1
	std::vector<std::pair<float, float>> units;
	for (generated_screen const &screen : screens)
	{
		float const x = float(screen.physical_x), y = float(screen.physical_y);
		if (x == y)
			units.emplace_back(1.0f, 1.0f);
		else if (y < x)
			units.emplace_back(1.0f, y / x);
		else
			units.emplace_back(x / y, 1.0f);
	}

	auto generate_tiled = [&] (std::string const &name, unsigned columns, bool gapless, auto &&index)
	{
		unsigned const rows = (count + columns - 1) / columns;
		std::vector<float> colwidth(columns, 0.0f), rowheight(rows, 0.0f);
		auto cell = [&index, count] (unsigned x, unsigned y) -> int
		{
			int const i = index(x, y);
			return (i >= 0 && unsigned(i) < count) ? i : -1;
		};
		for (unsigned y = 0; y < rows; y++)
			for (unsigned x = 0; x < columns; x++)
				if (int const i = cell(x, y); i >= 0)
				{
					colwidth[x] = std::max(colwidth[x], units[i].first);
					rowheight[y] = std::max(rowheight[y], units[i].second);
				}
		float const maxwidth = *std::max_element(colwidth.begin(), colwidth.end());
		float const maxheight = *std::max_element(rowheight.begin(), rowheight.end());
		float const spacing = gapless ? 0.0f : (0.01f * std::min(maxwidth, maxheight));

		xml_tree_node &viewnode = add_view(name);
		float ypos = 0.0f;
		for (unsigned y = 0; y < rows; y++)
		{
			float xpos = 0.0f;
			for (unsigned x = 0; x < columns; x++)
			{
				if (int const i = cell(x, y); i >= 0)
					add_screen(viewnode, unsigned(i), xpos + (colwidth[x] - units[i].first) / 2.0f, ypos + (rowheight[y] - units[i].second) / 2.0f, units[i].first, units[i].second, false);
				xpos += colwidth[x] + spacing;
			}
			ypos += rowheight[y] + spacing;
		}
	};

	generate_tiled(view_name("Left-to-Right"), count, false, [] (unsigned x, unsigned y) { return int(x); });
	generate_tiled(view_name("Left-to-Right (Gapless)"), count, true, [] (unsigned x, unsigned y) { return int(x); });
	generate_tiled(view_name("Top-to-Bottom"), 1, false, [] (unsigned x, unsigned y) { return int(y); });
	generate_tiled(view_name("Top-to-Bottom (Gapless)"), 1, true, [] (unsigned x, unsigned y) { return int(y); });

	if (count == 2)
	{
		float const h0 = float(screens[0].physical_y) / float(screens[0].physical_x);
		float const h1 = float(screens[1].physical_y) / float(screens[1].physical_x);
		float const minor = std::max(std::min(h1, 1.0f), std::min(h0, 1.0f));
		xml_tree_node &viewnode = add_view(view_name("Cocktail"));
		rotate_180(add_screen(viewnode, 1, 0.0f, -0.01f * minor - h1, 1.0f, h1, false));
		add_screen(viewnode, 0, 0.0f, 0.0f, 1.0f, h0, false);
	}

	// grids: the names hold U+00C3 U+2014 between the two numbers
	for (unsigned minor = 2; ((count + minor - 1) / minor) >= minor; minor++)
	{
		unsigned const major = (count + minor - 1) / minor;
		unsigned const remainder = count % major;
		if (remainder == 0 || remainder >= ((major + 1) / 2))
		{
			auto rows_first = [major] (unsigned x, unsigned y) { return int(x + y * major); };
			auto columns_first = [major] (unsigned x, unsigned y) { return int(y + x * major); };
			generate_tiled(util::string_format(view_name("%1$u\xC3\x83\xE2\x80\x94%2$u Left-to-Right, Top-to-Bottom"), major, minor), major, false, rows_first);
			generate_tiled(util::string_format(view_name("%1$u\xC3\x83\xE2\x80\x94%2$u Left-to-Right, Top-to-Bottom (Gapless)"), major, minor), major, true, rows_first);
			generate_tiled(util::string_format(view_name("%1$u\xC3\x83\xE2\x80\x94%2$u Top-to-Bottom, Left-to-Right"), minor, major), minor, false, columns_first);
			generate_tiled(util::string_format(view_name("%1$u\xC3\x83\xE2\x80\x94%2$u Top-to-Bottom, Left-to-Right (Gapless)"), minor, major), minor, true, columns_first);
		}
	}

	return document.release();
}


//-------------------------------------------------
//  the "video" section
//-------------------------------------------------

void render_target::load_config(xml_tree_node const *targetnode)
{
	if (!m_base_view)
		m_base_view = current_view();
	if (!targetnode)
		return;

	// the view by exact name
	if (char const *const viewname = targetnode->attribute_text("view", nullptr))
		for (unsigned i = 0; (i < m_views.size()) && (i < 1000); i++)
			if (m_views[i].first->name() == viewname)
			{
				select_view(i);
				break;
			}

	s64 const zoom = targetnode->attribute_as_integer("zoom", -1);
	if (zoom == 0 || zoom == 1)
		set_zoom_to_screen(zoom == 1);

	s64 const rotate = targetnode->attribute_as_integer("rotate", -1);
	if (rotate != -1)
	{
		int const rotation = (rotate == 90) ? ROT90 : (rotate == 180) ? ROT180 : (rotate == 270) ? ROT270 : ROT0;
		m_orientation = orientation_add(rotation, m_orientation);
		if (is_ui_target())
		{
			render_container &ui = m_manager.ui_container();
			render_container::user_settings settings = ui.get_user_settings();
			settings.m_orientation = orientation_add(orientation_reverse(rotation), settings.m_orientation);
			ui.apply_user_settings(settings);
		}
		recompute_current_view();
	}

	for (xml_tree_node const *viewnode = targetnode->first_child_named("view"); viewnode; viewnode = viewnode->next_sibling_named("view"))
	{
		char const *const name = viewnode->attribute_text("name", nullptr);
		if (!name)
			continue;
		auto const entry = std::find_if(m_views.begin(), m_views.end(), [name] (view_entry const &e) { return e.first->name() == name; });
		if (entry == m_views.end())
			continue;

		auto const &toggles = entry->first->visibility_toggles();
		for (xml_tree_node const *colnode = viewnode->first_child_named("collection"); colnode; colnode = colnode->next_sibling_named("collection"))
		{
			char const *const colname = colnode->attribute_text("name", nullptr);
			if (!colname)
				continue;
			auto const toggle = std::find_if(toggles.begin(), toggles.end(), [colname] (auto const &t) { return t.name == colname; });
			if (toggle == toggles.end())
				continue;
			s64 const visible = colnode->attribute_as_integer("visible", -1);
			if (visible < 0)
				continue;
			u32 const bit = u32(1) << (std::distance(toggles.begin(), toggle) % 32);
			if (visible)
				entry->second |= bit;
			else
				entry->second &= ~bit;
		}
		if (unsigned(entry - m_views.begin()) == m_curview)
			recompute_current_view();
	}
}

bool render_target::save_config(xml_tree_node &targetnode)
{
	// numbered among the targets shown, as loading counts them, so that
	// hidden targets made before this one do not move its settings
	bool changed = false;
	int visible = 0;
	for (render_target const &target : m_manager.targets())
	{
		if (&target == this)
			break;
		if (!target.hidden())
			visible++;
	}
	targetnode.store_attribute_integer("index", visible);

	layout_view *const view = current_view();
	if (view && view != m_base_view)
	{
		targetnode.store_attribute("view", view->name());
		changed = true;
	}
	if (m_layerconfig != m_base_layerconfig)
	{
		targetnode.store_attribute_integer("zoom", zoom_to_screen() ? 1 : 0);
		changed = true;
	}
	if (m_orientation != m_base_orientation)
	{
		int rotate = 0;
		if (m_orientation == orientation_add(ROT90, m_base_orientation))
			rotate = 90;
		else if (m_orientation == (m_base_orientation ^ ROT180))
			rotate = 180;
		else if (m_orientation == orientation_add(ROT270, m_base_orientation))
			rotate = 270;
		targetnode.store_attribute_integer("rotate", rotate);
		changed = true;
	}

	for (view_entry const &entry : m_views)
	{
		u32 const defmask = entry.first->default_visibility_mask();
		if (entry.second == defmask)
			continue;
		xml_tree_node *viewnode = nullptr;
		auto const &toggles = entry.first->visibility_toggles();
		for (std::size_t i = 0; i < toggles.size() && i < 32; i++)
		{
			u32 const bit = u32(1) << i;
			if ((entry.second ^ defmask) & bit)
			{
				if (!viewnode)
				{
					viewnode = targetnode.append_child("view");
					if (!viewnode)
						break;
					viewnode->store_attribute("name", entry.first->name());
				}
				if (xml_tree_node *const colnode = viewnode->append_child("collection"))
				{
					colnode->store_attribute("name", toggles[i].name);
					colnode->store_attribute_integer("visible", (entry.second & bit) ? 1 : 0);
					changed = true;
				}
			}
		}
	}
	return changed;
}


//**************************************************************************
//  render_manager
//**************************************************************************

render_manager::render_manager(running_machine &machine)
	: m_machine(machine)
	, m_ui_container(std::make_unique<render_container>(*this))
{
	if (config_file_manager *const config = machine.configuration_ptr())
		config->register_section("video",
				config_section_loader(&render_manager::config_load, "render_manager::config_load", this),
				config_section_saver(&render_manager::config_save, "render_manager::config_save", this));

	// one container per screen, in device order
	visit_devices(machine.root_device(), [this] (device_t &device)
	{
		if (device.type().is_class<screen_device>())
		{
			screen_device &screen = static_cast<screen_device &>(device);
			m_screen_container_list.push_back(std::make_unique<render_container>(*this, &screen));
			screen.set_container(m_screen_container_list.back().get());
		}
	});
}

render_manager::~render_manager()
{
	// screens must not keep pointers to containers that are gone
	m_ui_container.reset();
	for (auto &container : m_screen_container_list)
		if (container->screen())
			container->screen()->set_container(nullptr);
	m_screen_container_list.clear();

	// the targets' layout elements hand their textures back as they go, so
	// the targets go before the textures
	while (render_target *const target = m_targetlist.detach_head())
		delete target;
	m_ui_target = nullptr;

	// every texture, pooled or still held by an owner that forgot it
	while (m_texture_pool.detach_head()) { }
	for (auto &texture : m_textures)
		texture->release_all();
	m_textures.clear();
}

render_target *render_manager::create_target(u32 flags)
{
	return create_target(static_cast<internal_layout const *>(nullptr), flags);
}

render_target *render_manager::create_target(internal_layout const *layoutfile, u32 flags)
{
	render_target *const target = new render_target(*this, layoutfile, flags);
	m_targetlist.append(*target);
	return target;
}

render_target *render_manager::create_target(xml_tree_node const &layout, u32 flags)
{
	render_target *const target = new render_target(*this, layout, flags);
	m_targetlist.append(*target);
	return target;
}

void render_manager::destroy_target(render_target *target)
{
	if (!target)
		return;

	// unlink it, keeping the order of the others
	render_list<render_target> kept;
	while (render_target *const each = m_targetlist.detach_head())
		if (each != target)
			kept.append(*each);
	m_targetlist.splice_all(kept);

	if (m_ui_target == target)
		m_ui_target = nullptr;
	delete target;
}

render_target *render_manager::nth_visible_target(int index) const
{
	for (render_target &target : m_targetlist)
		if (!target.hidden() && index-- == 0)
			return &target;
	return nullptr;
}

bool render_manager::screen_visible_in_any_target(screen_device const &screen) const
{
	for (render_target const &target : m_targetlist)
		if (target.shows_screen(screen))
			return true;
	return false;
}

int render_manager::max_update_rate() const
{
	int result = 0;
	for (render_target const &target : m_targetlist)
	{
		int const rate = target.max_update_rate();
		if (rate != 0)
			result = (result == 0) ? rate : std::min(result, rate);
	}
	return result;
}

render_container *render_manager::container_for_screen(screen_device const &screen) const
{
	for (auto const &container : m_screen_container_list)
		if (container->screen() == &screen)
			return container.get();
	return nullptr;
}

float render_manager::container_aspect(render_container const *rc) const
{
	if (rc && rc->screen())
	{
		pixel_rect const &visarea = rc->screen()->visible_area();
		float const width = float(visarea.width());
		float const height = float(visarea.height());
		float const aspect = (rc->orientation() & ORIENT_SWAP_XY) ? (width / height) : (height / width);
		return std::clamp(aspect, 0.66f, 1.5f);
	}

	// the user interface: the shape of its target
	render_target const *const target = m_ui_target;
	if (!target)
		return 0.75f;
	int const uiorient = m_ui_container->orientation();
	bool const differ = ((target->orientation() ^ uiorient) & ORIENT_SWAP_XY) != 0;
	float aspect = differ ? (float(target->width()) / float(target->height())) : (float(target->height()) / float(target->width()));
	float const pixel_aspect = target->pixel_aspect();
	if (pixel_aspect != 0.0f)
		return differ ? (aspect * pixel_aspect) : (aspect / pixel_aspect);
	return std::clamp(aspect, 0.66f, 1.5f);
}

std::unique_ptr<render_font> render_manager::create_font(char const *filename)
{
	return std::make_unique<render_font>(*this, filename);
}

render_texture *render_manager::texture_alloc(texture_scaler_func scaler, void *param)
{
	render_texture *texture = m_texture_pool.detach_head();
	if (!texture)
		texture = m_textures.emplace_back(std::make_unique<render_texture>()).get();

	texture->m_manager = this;
	if (scaler)
	{
		texture->m_scaler = scaler;
		texture->m_param = param;
	}
	texture->m_id = m_texture_id++;
	texture->m_old_id = render_texture::NO_ID;
	++m_live_textures;
	return texture;
}

void render_manager::release_texture(render_texture *texture)
{
	if (!texture)
		return;
	--m_live_textures;
	texture->release_all();
	m_texture_pool.append(*texture);
}

void render_manager::invalidate_references(void const *refptr)
{
	if (!refptr)
		return;
	for (render_target &target : m_targetlist)
		for (int i = 0; i < 3; i++)
		{
			primitive_list &list = target.primlist(i);
			std::lock_guard<std::recursive_mutex> guard(list.m_lock);
			if (list.has_reference(refptr))
				list.release_all();
		}
}

void render_manager::resolve_item_tags()
{
	for (render_target &target : m_targetlist)
	{
		for (layout_file &file : target.m_filelist)
			file.resolve_tags();
		target.recompute_current_view();
	}
}

void render_manager::config_load(config_pass pass, config_match match, xml_tree_node const *parentnode)
{
	// the default file's pass (or, without files, the last pass) fixes the
	// starting view of each target
	if (pass == config_pass::DEFAULT || pass == config_pass::FINAL)
	{
		// the views the default file leaves are where the user started
		for (render_target &target : m_targetlist)
			if (!target.hidden() && !target.m_base_view)
				target.m_base_view = target.current_view();
		return;
	}
	if (pass != config_pass::SYSTEM || !parentnode)
		return;

	if (xml_tree_node const *const uinode = parentnode->first_child_named("interface"))
		if (render_target *const target = nth_visible_target(int(std::clamp<s64>(uinode->attribute_as_integer("target", 0), -1, 1 << 20))))
			m_ui_target = target;

	for (xml_tree_node const *targetnode = parentnode->first_child_named("target"); targetnode; targetnode = targetnode->next_sibling_named("target"))
	{
		s64 const index = targetnode->attribute_as_integer("index", -1);
		if (index >= 0 && index < (1 << 20))
			if (render_target *const target = nth_visible_target(int(index)))
				target->load_config(targetnode);
	}

	for (xml_tree_node const *screennode = parentnode->first_child_named("screen"); screennode; screennode = screennode->next_sibling_named("screen"))
	{
		s64 const index = screennode->attribute_as_integer("index", -1);
		if (index < 0 || std::size_t(index) >= m_screen_container_list.size())
			continue;
		render_container &container = *m_screen_container_list[std::size_t(index)];
		render_container::user_settings settings = container.get_user_settings();
		settings.m_brightness = screennode->attribute_as_float("brightness", settings.m_brightness);
		settings.m_contrast = screennode->attribute_as_float("contrast", settings.m_contrast);
		settings.m_gamma = screennode->attribute_as_float("gamma", settings.m_gamma);
		settings.m_xoffset = screennode->attribute_as_float("hoffset", settings.m_xoffset);
		settings.m_xscale = screennode->attribute_as_float("hstretch", settings.m_xscale);
		settings.m_yoffset = screennode->attribute_as_float("voffset", settings.m_yoffset);
		settings.m_yscale = screennode->attribute_as_float("vstretch", settings.m_yscale);
		container.apply_user_settings(settings);
	}
}

void render_manager::config_save(config_pass pass, xml_tree_node *parentnode)
{
	if (pass != config_pass::SYSTEM || !parentnode)
		return;

	// the user-interface target by its place among the targets shown, as
	// loading counts them
	int uiindex = 0;
	for (int n = 0; render_target *const target = nth_visible_target(n); n++)
		if (target == m_ui_target)
			uiindex = n;
	if (m_ui_target && uiindex != 0)
		if (xml_tree_node *const uinode = parentnode->append_child("interface"))
			uinode->store_attribute_integer("target", uiindex);

	for (int n = 0; render_target *const target = nth_visible_target(n); n++)
		if (xml_tree_node *const targetnode = parentnode->append_child("target"))
			if (!target->save_config(*targetnode))
				targetnode->remove();

	emu_options const &options = m_machine.options();
	for (std::size_t index = 0; index < m_screen_container_list.size(); index++)
	{
		xml_tree_node *const screennode = parentnode->append_child("screen");
		if (!screennode)
			continue;
		render_container::user_settings const &settings = m_screen_container_list[index]->get_user_settings();
		bool changed = false;
		auto store = [screennode, &changed] (char const *name, float value) { screennode->store_attribute_float(name, value); changed = true; };
		screennode->store_attribute_integer("index", s64(index));
		if (settings.m_brightness != options.brightness())
			store("brightness", settings.m_brightness);
		if (settings.m_contrast != options.contrast())
			store("contrast", settings.m_contrast);
		if (settings.m_gamma != options.gamma())
			store("gamma", settings.m_gamma);
		if (settings.m_xoffset != 0.0f)
			store("hoffset", settings.m_xoffset);
		if (settings.m_xscale != 1.0f)
			store("hstretch", settings.m_xscale);
		if (settings.m_yoffset != 0.0f)
			store("voffset", settings.m_yoffset);
		if (settings.m_yscale != 1.0f)
			store("vstretch", settings.m_yscale);
		if (!changed)
			screennode->remove();
	}
}
