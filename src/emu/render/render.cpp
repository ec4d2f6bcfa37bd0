// The render manager, the primitive lists of its targets, and textures.

#include "render/render.h"
#include "input/ioport.h"

#include "render/rendfont.h"
#include "render/rendlay.h"
#include "render/rendutil.h"

#include "runtime/config.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "screen.h"

#include "xmlfile.h"

#include <algorithm>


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
	// Everything is moved into the pools first, so the two free_all calls below delete every
	// primitive and reference, whether or not it was in use.
	release_all();
	m_primitive_pool.free_all();
	m_reference_pool.free_all();
}

render_primitive *primitive_list::alloc(render_primitive::primitive_type type)
{
	// A pooled primitive still holds the values of the frame it last served, so the fields are
	// reset below whether the object is reused or new.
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

// Takes the primitive over in both cases. It must not already be in a list, because append
// overwrites its m_next link. After a clipped return, the next alloc may hand out the same object
// again.
void primitive_list::append_or_return(render_primitive &prim, bool clipped)
{
	if (!clipped)
		m_primlist.append(prim);
	else
		m_primitive_pool.append(prim);
}

void primitive_list::add_reference(void const *refptr)
{
	// Each address is kept once, however many primitives use the bitmap. A second entry would only
	// lengthen the linear search in has_reference.
	if (has_reference(refptr))
		return;
	reference *ref = m_reference_pool.detach_head();
	if (!ref)
		ref = new reference;
	ref->m_refptr = refptr;
	m_reflist.append(*ref);
}

// Compares addresses only and never looks into the bitmap, so a pointer that was never added, null
// included, simply gives false.
bool primitive_list::has_reference(void const *refptr) const
{
	for (reference const &ref : m_reflist)
		if (ref.m_refptr == refptr)
			return true;
	return false;
}

// Splices whole lists, so the cost does not grow with the number of primitives. No lock is taken
// here: invalidate_references holds m_lock around its call. Primitive pointers kept from before
// the call must not be used afterwards, since alloc will overwrite those objects.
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
		// Primitives point straight at the texels of the copy, so lists that refer to it must be
		// emptied before the bitmap is freed. A texture that did not come from texture_alloc has
		// no manager and nothing to invalidate.
		if (m_manager)
			m_manager->invalidate_references(slot.bitmap.get());
		slot.bitmap.reset();
	}
	// Zero is below the numbers given to finished copies, so get_scaled picks an empty slot before
	// it evicts a copy.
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
	// Numbering may start again because texture_alloc gives a reused texture a new id, which keeps
	// its pictures apart from those of the previous user.
	m_curseq = 0;
	m_owner_reports_changes = false;
}

void render_texture::assign_bitmap(bitmap_t &bitmap, pixel_rect const &source, texture_format format)
{
	// a different bitmap must leave the lists before the owner may free it
	if (m_bitmap && m_bitmap != &bitmap && m_manager)
		m_manager->invalidate_references(m_bitmap);

	m_bitmap = &bitmap;
	m_sbounds = source;
	m_format = format;
	// Only needed when the owner reports changes: otherwise get_scaled takes a new number each
	// time it hands out the source. Scaled copies are numbered when they are made.
	if (m_owner_reports_changes)
		++m_curseq;

	// the copies were made from the old pixels
	for (scaled_texture &slot : m_scaled)
		free_scaled(slot);
}

void render_texture::get_scaled(u32 dwidth, u32 dheight, texture_info &texinfo, primitive_list &primlist)
{
	texinfo.unique_id = m_id;
	texinfo.old_id = m_old_id;
	// The retired id goes out with one call only; later calls report NO_ID until set_id replaces
	// the id again.
	m_old_id = NO_ID;

	if (m_scaler)
	{
		// A scaled copy needs at least one pixel each way, so a request for 0 by 5 becomes 1 by 5.
		// Without a scaler the requested size is ignored, so it needs no correction.
		dwidth = std::max<u32>(dwidth, 1);
		dheight = std::max<u32>(dheight, 1);
	}

	// handed out directly: no scaler, or the source has the size asked for
	bool const exact = m_bitmap && m_sbounds.width() == s64(dwidth) && m_sbounds.height() == s64(dheight);
	// For a 320x240 source and a request for 640x480, a texture without a scaler reports 320x240
	// and leaves the stretching to the renderer, while one with a scaler goes on to make a 640x480
	// copy.
	if (!m_scaler || exact)
	{
		// With no bitmap only the two ids have been filled in; the other fields of texinfo stay as
		// the caller passed them.
		if (!m_bitmap)
			return;
		primlist.add_reference(m_bitmap);
		// The base is the top left pixel of the source rectangle, while rowpixels is the stride of
		// the whole bitmap. A reader must therefore step from row to row by rowpixels, not by
		// width.
		texinfo.base = m_bitmap->raw_pixptr(m_sbounds.min_y, m_sbounds.min_x);
		texinfo.rowpixels = u32(m_bitmap->rowpixels());
		texinfo.width = u32(m_sbounds.width());
		texinfo.height = u32(m_sbounds.height());
		texinfo.seqid = m_owner_reports_changes ? m_curseq : ++m_curseq;
		return;
	}

	// a copy of that size already made
	scaled_texture *slot = nullptr;
	// Size alone decides a match. Pixels drawn into the source in place do not reach an existing
	// copy; assign_bitmap does that by discarding the copies.
	for (scaled_texture &candidate : m_scaled)
		if (candidate.bitmap && u32(candidate.bitmap->width()) == dwidth && u32(candidate.bitmap->height()) == dheight)
		{
			slot = &candidate;
			break;
		}

	// With unreferenced slots numbered 5, 0 and 9, the search settles on the 0, an empty slot;
	// with 5, 7 and 9 it evicts the 5. Copies referenced by primlist are passed over, because
	// primitives already in that list point at their pixels.
	if (!slot)
	{
		// the oldest copy the list being built does not use; when every
		// copy is in use (more sizes than slots in one frame), one more slot
		for (scaled_texture &candidate : m_scaled)
			if ((!slot || candidate.seqid < slot->seqid) && !(candidate.bitmap && primlist.has_reference(candidate.bitmap.get())))
				slot = &candidate;
		// Growing the vector may move the slots, but each bitmap is held through a unique_ptr and
		// stays where it is, so texel pointers handed out earlier remain valid.
		if (!slot)
			slot = &m_scaled.emplace_back();

		// This can empty older lists that still refer to the evicted copy, but not the list being
		// built, since the search skipped the copies it references.
		free_scaled(*slot);
		slot->bitmap = std::make_unique<bitmap_argb32>(s32(dwidth), s32(dheight));
		slot->seqid = ++m_curseq;

		// The scaler runs even when no source is assigned, and then receives an empty bitmap. A
		// scaler must therefore accept one and still fill the destination, as scale_high_quality
		// does by clearing it.
		bitmap_argb32 dummy;
		bitmap_t &source = m_bitmap ? *m_bitmap : static_cast<bitmap_t &>(dummy);
		m_scaler(*slot->bitmap, source, m_sbounds, m_param);
	}

	// The reference does two jobs: it stops later calls for the same list from evicting this copy,
	// and it lets invalidate_references find the list when the copy is freed.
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
	// Describes the source rectangle as a bitmap of its own, with the stride of the full one. The
	// pixels are read as 32-bit words, so this scaler must not be given a palette or YUY16 source.
	bitmap_argb32 sourcesub(reinterpret_cast<u32 *>(source.raw_pixptr(sbounds.min_y, sbounds.min_x)), s32(sbounds.width()), s32(sbounds.height()), source.rowpixels());
	render_color const color{ 1.0f, 1.0f, 1.0f, 1.0f };
	resample_argb_hq(dest, sourcesub, color, false);
}


//**************************************************************************
//  render_manager
//**************************************************************************

render_manager::render_manager(running_machine &machine)
	: m_machine(machine)
	, m_ui_container(std::make_unique<render_container>(*this))
{
	set_no_display(false);
	machine.configuration().register_section("video",
			config_section_loader(VORN_FUNC(render_manager::config_load), this),
			config_section_saver(VORN_FUNC(render_manager::config_save), this));

	// one container per screen, in device order
	visit_devices(machine.root_device(), [this] (device_t &device)
	{
		if (device.type().is_class<screen_device>())
		{
			screen_device &screen = static_cast<screen_device &>(device);
			// The position in this list is the index that config_save writes and config_load looks
			// up, so a change of order would give saved settings to another screen.
			m_screen_container_list.push_back(std::make_unique<render_container>(*this, &screen));
			screen.set_container(m_screen_container_list.back().get());
		}
	});
}

render_manager::~render_manager()
{
	// the font hands its glyph textures back while the pool is there
	m_layout_font.reset();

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
	// The pool was emptied above because a render_list deletes whatever it still holds when it is
	// destroyed, and these objects belong to m_textures.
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
	// Linked in only once the constructor has finished, so walks over m_targetlist do not meet a
	// half-built target. The manager owns it from here until destroy_target or its own destructor.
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
	// Besides restoring the list, this leaves kept empty. Its destructor would otherwise delete
	// the surviving targets.
	m_targetlist.splice_all(kept);

	if (m_ui_target == target)
		m_ui_target = nullptr;
	delete target;
}

render_target *render_manager::nth_visible_target(int index) const
{
	// Hidden targets do not use up an index: with a visible, a hidden and a visible target, index
	// 1 gives the third. A negative index matches nothing and yields null.
	for (render_target &target : m_targetlist)
		if (!target.hidden() && index-- == 0)
			return &target;
	return nullptr;
}

void render_manager::set_no_display(bool none)
{
	m_no_display = none;
	consumer_registry &consumers = m_machine.consumers();
	consumers.hold_while(m_display_pixels, consumer_kind::shown_pixels, !none);
	consumers.hold_while(m_display_sound, consumer_kind::sound, !none);
	consumers.hold_while(m_display_ui, consumer_kind::ui, !none);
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
	// Finds the lowest known rate, so that no display is driven faster than it refreshes. Targets
	// reporting 0 are left out: rates of 144, 0 and 60 give 60, and 0 comes back only when no rate
	// is known.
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
		// A 320x240 visible area gives 0.75, or about 1.33 when the container swaps its axes. The
		// clamp below keeps extreme shapes within 0.66 to 1.5.
		float const aspect = (rc->orientation() & ORIENT_SWAP_XY) ? (width / height) : (height / width);
		return std::clamp(aspect, 0.66f, 1.5f);
	}

	// the user interface: the shape of its target
	render_target const *const target = m_ui_target;
	if (!target)
		return 0.75f;
	int const uiorient = m_ui_container->orientation();
	// Only a difference in the swap bit matters, since flips leave the shape alone. A 640x480
	// target gives 0.75 when both agree and about 1.33 when one of them is turned.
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

render_font &render_manager::layout_font()
{
	if (!m_layout_font)
		m_layout_font = create_font("default");
	return *m_layout_font;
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
	// Each allocation gets a new id, even for a recycled object, so a renderer cannot take it for
	// the texture that used the object before.
	texture->m_id = m_texture_id++;
	texture->m_old_id = render_texture::NO_ID;
	++m_live_textures;
	return texture;
}

void render_manager::release_texture(render_texture *texture)
{
	if (!texture)
		return;
	// The object is not deleted: m_textures still owns it and texture_alloc may hand it out again.
	// Releasing it twice would link it into the pool twice and spoil the live count.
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
			// The list is dropped whole, not just the primitives that use the bitmap. Taking the
			// lock waits for a renderer that is walking the list on another thread; being
			// recursive, it also lets a thread that already holds it come through here.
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

	// A missing attribute selects the first visible target. The clamp keeps the value within int,
	// and -1 finds no target, which leaves the present choice alone.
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
		// Works on a copy of the current settings, so attributes missing from the file keep their
		// present values, as does the orientation, which is not read here. The container gets all
		// the changes in one call.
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
	// The first visible target is the default when loading, so it is not written. A hidden
	// user-interface target is never met by the loop above and leaves no entry either.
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
		// The index alone does not justify an entry. A screen whose gamma is 1.2 against an option
		// of 1.0 is saved with just its index and gamma, and one with nothing changed has its node
		// removed again.
		bool changed = false;
		auto store = [screennode, &changed] (char const *name, float value) { screennode->store_attribute_float(name, value); changed = true; };
		screennode->store_attribute_integer("index", s64(index));
		// Brightness, contrast and gamma are compared with the options, not with 1.0, so a value
		// that merely follows the options is not fixed in the file. Offsets and stretches are
		// compared with the constants 0 and 1.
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
