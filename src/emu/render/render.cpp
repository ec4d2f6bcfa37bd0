// The render manager, its targets' primitive lists, containers and textures.

#include "render/render.h"

#include "render/rendfont.h"
#include "render/rendutil.h"

#include "device/device.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "screen.h"

#include <algorithm>
#include <cmath>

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

render_target::render_target(render_manager &manager, u32 flags)
	: m_manager(manager)
	, m_flags(flags)
{
}

render_target::~render_target() = default;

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
	m_pixel_aspect = (pixel_aspect != 0.0f) ? pixel_aspect : 1.0f;
}


namespace {

// the frame every screen is shown in until views exist
constexpr float VIEW_ASPECT = 4.0f / 3.0f;

} // anonymous namespace

void render_target::fit_visible_area(s32 target_width, s32 target_height, float target_pixel_aspect, int target_orientation, s32 &visible_width, s32 &visible_height) const
{
	visible_width = target_width;
	visible_height = target_height;
	if (!m_keepaspect || target_width <= 0 || target_height <= 0)
		return;

	float const pixel_aspect = (target_pixel_aspect > 0.0f) ? target_pixel_aspect : 1.0f;
	float const aspect = (target_orientation & ORIENTATION_SWAP_XY) ? (1.0f / VIEW_ASPECT) : VIEW_ASPECT;
	// the view's aspect in target pixels
	float const pixels_aspect = aspect / pixel_aspect;
	if (float(target_width) / float(target_height) > pixels_aspect)
		visible_width = std::max<s32>(1, s32(float(target_height) * pixels_aspect + 0.5f));
	else
		visible_height = std::max<s32>(1, s32(float(target_width) / pixels_aspect + 0.5f));
}

void render_target::minimum_size(s32 &minwidth, s32 &minheight) const
{
	minwidth = minheight = 0;
	for (auto const &container : m_manager.screen_containers())
	{
		pixel_rect const &visible = container->screen()->visible_area();
		minwidth = std::max<s32>(minwidth, s32(visible.width()));
		minheight = std::max<s32>(minheight, s32(visible.height()));
	}
	// a view without screens still has a size
	if (!minwidth || !minheight)
	{
		minwidth = 640;
		minheight = 480;
	}
}


//**************************************************************************
//  render_manager
//**************************************************************************

render_manager::render_manager(running_machine &machine)
	: m_machine(machine)
	, m_ui_container(std::make_unique<render_container>(*this))
{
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

	// every texture, pooled or still held by an owner that forgot it
	while (m_texture_pool.detach_head()) { }
	for (auto &texture : m_textures)
		texture->release_all();
	m_textures.clear();

	while (render_target *const target = m_targetlist.detach_head())
		delete target;
}

render_target *render_manager::create_target(u32 flags)
{
	render_target *const target = new render_target(*this, flags);
	m_targetlist.append(*target);
	target->set_keepaspect(m_machine.options().value_integer("keepaspect") != 0);
	if (!target->hidden() && !m_ui_target)
		m_ui_target = target;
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
