// Render targets: construction, the views offered and the one selected,
// orientation and scaling options, sizing, and the target's part of the
// "video" configuration section.

#include "render/render.h"

#include "render/rendbounds.h"
#include "render/rendlay.h"

#include "device/devenum.h"
#include "emucore.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "screen.h"

#include "corestr.h"
#include "xmlfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using render_detail::apply_orientation;
using render_detail::normalize_bounds;
using render_detail::render_round_nearest;


// Sets up a drawing target from the machine options and layout files, keeps the list of views it
// may show, works out how large the picture should be in a given area, and reads and writes the
// user's choices. Both constructors end in construct(), which fixes the base orientation and layer
// settings, loads layouts and then fills m_views with pairs of view pointer and visibility mask.
// m_curview indexes that list, and changes to the view, its mask, zoom or orientation end in
// recompute_current_view(). load_config() applies saved choices on top of the base values, and
// save_config() compares against those same values to decide what differs.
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

// At most one of the two arguments is non-null, depending on the constructor. The steps depend on
// each other: orientation and layer settings come first, then layouts, then the view list, then
// the first recompute, which reads the zoom setting.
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
		// Hidden targets skip this block, so their scaling members keep the values they had on
		// entry.
		m_keepaspect = options.keep_aspect();
		m_int_overscan = options.int_overscan();
		m_int_scale_x = options.int_scale_x();
		m_int_scale_y = options.int_scale_y();
		// The order sets precedence when several stretch options are on: automatic wins over X
		// only, X over Y, and Y over stretching both axes. Integer scaling is what remains when
		// none is set.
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
	// With rotation enabled the base starts at ROT0. With it disabled the base starts as the
	// reverse of the system's own orientation, which cancels that orientation.
	m_base_orientation = ROT0;
	if (!options.rotate())
		m_base_orientation = orientation_reverse(sysorient);
	// The automatic variants turn the picture only for systems whose orientation swaps X and Y;
	// the plain options turn it regardless.
	if (options.ror() || (options.auto_ror() && (sysorient & ORIENT_SWAP_XY)))
		m_base_orientation = orientation_add(ROT90, m_base_orientation);
	if (options.rol() || (options.auto_rol() && (sysorient & ORIENT_SWAP_XY)))
		m_base_orientation = orientation_add(ROT270, m_base_orientation);
	if (options.flipx())
		m_base_orientation ^= ORIENT_FLIP_X;
	if (options.flipy())
		m_base_orientation ^= ORIENT_FLIP_Y;
	// The working values start equal to the base values. save_config() later compares the pairs,
	// so what the options set here is not stored as a user change.
	m_orientation = m_base_orientation;
	m_layerconfig = m_base_layerconfig;

	bool have_artwork = false;
	if (layoutnode)
		have_artwork = load_layout_file(machine.root_device(), *layoutnode, options.art_path(), machine.basename().c_str());
	else if (layoutfile)
		have_artwork = load_layout_file(machine.basename().c_str(), *layoutfile);
	if (!(m_flags & TARGET_FLAG_SINGLE_FILE))
		load_all_layouts(have_artwork);

	// Entries point at views held by the files in m_filelist, so the list is built only after
	// loading has finished.
	offer_views();
	if (!m_views.empty())
	{
		m_curview = 0;
		recompute_current_view();
	}

	// The first target that is not hidden becomes the UI target; later ones find the place taken.
	if (!hidden() && !m_manager.ui_target())
		m_manager.set_ui_target(*this);
}

// A view is refused only when it has art and the target was created with the no-art flag.
bool render_target::view_offered(layout_view const &view) const
{
	return !((m_flags & TARGET_FLAG_NO_ART) && view.has_art());
}

// Rebuilding resets each view's mask to its default, so toggles made earlier are lost. m_curview
// is not adjusted here.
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
	// The index is out of range when no view was offered, and then there is nothing to recompute.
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

// The position counts hidden targets too, unlike the index written by save_config(). The result is
// -1 when the manager's list does not hold this target.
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
	// A pixel aspect of zero stands for "not given" and becomes square pixels.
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

// No recompute follows, because recompute_current_view() passes the view only its visibility mask
// and the zoom setting.
void render_target::set_screen_overlay_enabled(bool enable)
{
	if (enable)
		m_layerconfig |= LAYER_CONFIG_ENABLE_SCREEN_OVERLAY;
	else
		m_layerconfig &= ~LAYER_CONFIG_ENABLE_SCREEN_OVERLAY;
}

// Returns null past the last view, so a caller can walk the labels upward from 0 until it gets
// null.
char const *render_target::view_label(unsigned index) const
{
	return (index < m_views.size()) ? m_views[index].first->name().c_str() : nullptr;
}

// An index past the end is ignored and the current view stays selected.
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
	// The bit number wraps at 32 to keep the shift defined: bit 33 acts on bit 1. load_config()
	// wraps the same way.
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

// Tries a name prefix first, then a view showing only this target's screen, then a view holding
// every screen, and falls back to index 0. That 0 is also returned when there are no views, which
// select_view() then ignores.
unsigned render_target::configured_view(char const *viewname, int targetindex, int numtargets) const
{
	layout_view const *chosen = nullptr;

	// a name other than "auto": the first view whose name begins with it
	if (viewname && *viewname && std::strcmp(viewname, "auto") != 0)
	{
		// Only the length of the requested name is compared, ignoring case, so "up" selects a view
		// called "Upright". List order decides between several matches.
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
				// A target not in the manager's list has position -1 and is treated as the first.
				// Surplus targets wrap around: with two screens, the target at position 2 gets
				// screen 0 again.
				screen_device const *const screen = screens[unsigned(std::max(position, 0)) % screens.size()];
				for (view_entry const &entry : m_views)
				{
					// Items without a screen are ignored, so artwork does not disqualify a view.
					// Showing the same screen twice does not either.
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

	// Turns the pointer back into an index. A null choice matches no entry and so reaches the
	// fallback.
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
	// This test comes before the view is looked at, so a machine that is shutting down gets a
	// plain size and never reaches the throw below.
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
		// A vector screen has no pixel grid to measure, so a nominal 640 by 480 area is used in
		// its place.
		if (screen->screen_type() == SCREEN_TYPE_VECTOR)
			visarea = pixel_rect(0, 639, 0, 479);

		render_bounds bounds = item->bounds();
		// Turning or flipping can leave the edges in reverse order, so the bounds are normalized
		// before width and height are read.
		apply_orientation(bounds, m_orientation);
		normalize_bounds(bounds);
		// degenerate items count as one unit so the sizes stay finite
		float const bwidth = (bounds.width() > 0.0f) ? bounds.width() : 1.0f;
		float const bheight = (bounds.height() > 0.0f) ? bounds.height() : 1.0f;

		float xscale, yscale;
		render_container const *const container = screen->container();
		int const containerorient = container ? container->orientation() : 0;
		// If both the target and the screen's container swap axes, the swaps cancel, hence the
		// exclusive or. With a net swap, the screen's height runs along the item's width.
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
		// Both maxima start at 1, so the result is never zero. As an example, 320 pixels across an
		// item 0.5 wide need a scale of 640.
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
	// Plain fractional scaling does not use the minimum size, so it is not computed. Testing the
	// view here also avoids the exception minimum_size() throws without one; the aspect then falls
	// back to 4:3.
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
		// Picks the axis that runs out first. For a 4:3 view on 1920 by 1080 square pixels, 1.333
		// is below 1.778, so height leads: the scale is 1080 and the result 1440 by 1080.
		float const scale = ((width / height) <= (w / h)) ? (h / height) : (w / width);
		visible_width = render_round_nearest(width * scale);
		visible_height = render_round_nearest(height * scale);
		return;
	}

	// The source size is held to at least 1 because it is a divisor below.
	float const sw = float(std::max<s32>(minwidth, 1));
	float const sh = float(std::max<s32>(minheight, 1));
	float const src_aspect = (target_orientation & ORIENT_SWAP_XY) ? (1.0f / aspect) : aspect;
	float k = m_keepaspect ? ((w / h * pixel_aspect) / src_aspect) : 1.0f;

	int mode = m_scale_mode;
	if (mode == SCALE_FRACTIONAL_AUTO)
	{
		int const sysorient = int(m_manager.machine().system().flags & ORIENTATION_MASK);
		// Stretches X when the target and the system agree on swapping axes, and Y when they
		// differ.
		mode = ((target_orientation ^ sysorient) & ORIENT_SWAP_XY) ? SCALE_FRACTIONAL_Y : SCALE_FRACTIONAL_X;
	}
	bool xfrac = (mode == SCALE_FRACTIONAL_X);
	bool yfrac = (mode == SCALE_FRACTIONAL_Y);
	// Zero means no fixed scale on that axis. A fractional axis ignores its integer option, and
	// negative options count as zero.
	float ux = xfrac ? 0.0f : float(std::max(m_int_scale_x, 0));
	float uy = yfrac ? 0.0f : float(std::max(m_int_scale_y, 0));
	// A fixed scale on either axis combined with aspect keeping permits overflow, since the other
	// axis may then have to exceed the target to match.
	bool const overscan = m_int_overscan || (m_keepaspect && (ux != 0.0f || uy != 0.0f));

	// These are the largest scales that fit. For a 320 by 240 source on 1920 by 1080, a is 6 and b
	// is 4.5.
	float a = w / sw, b = h / sh;
	float amax = std::max(ux, a), bmax = std::max(uy, b);
	float const usable = ((xfrac ? a : std::max(std::floor(a), 1.0f)) * sw) / ((yfrac ? b : std::max(std::floor(b), 1.0f)) * sh) * pixel_aspect;

	// the axis with less room leads
	bool const swapped = src_aspect < usable;
	// After the swap, every "a" value belongs to the leading axis, so the search below handles one
	// case only. The correction k is inverted to match, and the chosen scales are swapped back at
	// the end.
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
	// Integer axes try both the floor and the rounded scale, never below 1; a fractional axis has
	// one value, repeated. A lead of 4.5 gives 4 and 5.
	float const leaders[2] = { xfrac ? u : std::max(std::floor(u), 1.0f), xfrac ? u : std::max(std::round(u), 1.0f) };
	for (float const aa : leaders)
	{
		// Carries the leading scale over to the other axis. In the 320 by 240 example at 4:3 with
		// aspect kept, height leads with a of 4.5, b of 6 and k of 0.75, so a leader of 4 gives a
		// follower of 4 and a picture of 1280 by 960.
		float const ba = m_keepaspect ? (b * k * (aa / a)) : b;
		float const v = (uy != 0.0f) ? uy : ba;
		float const followers[2] = { yfrac ? v : std::max(std::floor(v), 1.0f), yfrac ? v : std::max(std::round(v), 1.0f) };
		for (float const bb : followers)
		{
			float ab = aa;
			if (m_keepaspect && ux == 0.0f)
			{
				// Rounding the follower changes the ratio, so a leader without a fixed scale is
				// adjusted back: aa 3, ba 2.5 and bb 2 give 2.4. An integer leader is adjusted
				// only when the follower's scale is fixed, and is rounded again.
				if (xfrac)
					ab = aa * bb / ba;
				else if (uy != 0.0f)
					ab = std::max(std::round(aa * bb / ba), 1.0f);
			}
			// A pair is dropped when one axis overflows while the other is above 1. Scale 1 by 1
			// therefore passes even if the source is larger than the target, and it is also the
			// starting value if every pair is dropped.
			if (!overscan && (((ab > amax) && (bb > 1.0f)) || ((bb > bmax) && (ab > 1.0f))))
				continue;
			float const error = std::fabs(k * a / b - ab / bb);
			// On equal error the later pair wins, which favours rounded scales over floored ones.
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
//  the "video" section
//-------------------------------------------------

void render_target::load_config(xml_tree_node const *targetnode)
{
	// Recorded before any saved view is applied, and even without a node, so save_config() can
	// tell a user's choice from the default. Later calls keep the first view recorded.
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

	// A missing attribute reads as -1 and leaves the zoom alone, as does any value other than 0 or
	// 1.
	s64 const zoom = targetnode->attribute_as_integer("zoom", -1);
	if (zoom == 0 || zoom == 1)
		set_zoom_to_screen(zoom == 1);

	s64 const rotate = targetnode->attribute_as_integer("rotate", -1);
	if (rotate != -1)
	{
		// Values other than 90, 180 and 270 become ROT0, which adds no turn.
		int const rotation = (rotate == 90) ? ROT90 : (rotate == 180) ? ROT180 : (rotate == 270) ? ROT270 : ROT0;
		m_orientation = orientation_add(rotation, m_orientation);
		if (is_ui_target())
		{
			render_container &ui = m_manager.ui_container();
			render_container::user_settings settings = ui.get_user_settings();
			// The UI container is turned the opposite way, so the user interface does not turn
			// along with the picture.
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
		// Names with no match among the offered views are skipped, and so are unknown collections,
		// so settings saved for a different layout do not stop the load.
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
			// A missing or negative value leaves the collection as it is.
			s64 const visible = colnode->attribute_as_integer("visible", -1);
			if (visible < 0)
				continue;
			u32 const bit = u32(1) << (std::distance(toggles.begin(), toggle) % 32);
			if (visible)
				entry->second |= bit;
			else
				entry->second &= ~bit;
		}
		// Other views need no recompute now, because select_view() does it with the stored mask
		// when they are chosen.
		if (unsigned(entry - m_views.begin()) == m_curview)
			recompute_current_view();
	}
}

// Returns true only if something beyond the index was written, so a caller can tell whether the
// node holds any user change.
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
		// The turn is stored relative to the base orientation, because load_config() adds it to
		// the orientation already set from the options.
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
			// The exclusive or picks out the bits that differ from the default. With mask 5 and
			// default 4, only collection 0 is written, with visible set to 1.
			if ((entry.second ^ defmask) & bit)
			{
				// The view node is created at the first difference and shared by the collections
				// after it.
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
