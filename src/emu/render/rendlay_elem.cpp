// Layout elements and their components: rectangles, disks, pictures, LED
// segment digits, reels, text and counters.

#include "render/rendlay.h"

#include "emucore.h"
#include "device/device.h"
#include "media/fileio.h"
#include "render/rendfont.h"
#include "render/rendutil.h"
#include "runtime/machine.h"

#include "corefile.h"
#include "osdprint.h"
#include "svg.h"
#include "unicode.h"
#include "xmlfile.h"

#include <cmath>
#include <map>


namespace {

using emu::render::detail::bounds_step;
using emu::render::detail::color_step;

// every bit below the highest set one set too; negative values give -1
constexpr int smear(int x)
{
	// Each shift copies the highest set bit into twice as many places below it, so 0x14 becomes
	// 0x1f and 0 stays 0. On a negative value the right shift brings in sign bits, which is how
	// the result ends up as -1.
	x |= x >> 1;
	x |= x >> 2;
	x |= x >> 4;
	x |= x >> 8;
	x |= x >> 16;
	return x;
}

// Channels are truncated, not rounded, so 0.5 gives 127. The alpha of the colour is ignored;
// callers use this word where the pixel is to be replaced outright.
constexpr u32 opaque_word(render_color const &c)
{
	return 0xff000000U | (u32(u8(int(c.r * 255.0f))) << 16) | (u32(u8(int(c.g * 255.0f))) << 8) | u32(u8(int(c.b * 255.0f)));
}

// "over" compositing of an unpremultiplied colour onto a pixel with its own
// alpha; the source terms are alpha times the channel scaled to 0..65025
inline void blend_pixel(u32 &pixel, u32 a, u32 tr, u32 tg, u32 tb)
{
	// s is the resulting alpha times 255, and the colour sums are divided by it to get back to an
	// unpremultiplied channel. White with a = 128 over opaque black gives k = 127, s = 65025,
	// alpha 255 and channels of 128. The caller must not pass a = 0: on a transparent pixel s
	// would then be zero and the divisions would fail.
	u32 const da = pixel >> 24;
	u32 const k = 255 - a;
	u32 const s = a * 255 + da * k;
	u32 const r = ((tr + ((pixel >> 16) & 0xff) * da * k) / s) & 0xff;
	u32 const g = ((tg + ((pixel >> 8) & 0xff) * da * k) / s) & 0xff;
	u32 const b = ((tb + (pixel & 0xff) * da * k) / s) & 0xff;
	pixel = ((s / 255) << 24) | (r << 16) | (g << 8) | b;
}

// a file name that stays below the folders it is looked for in
bool safe_relative_name(std::string_view name)
{
	// Refuses an empty name, a leading separator of either style, a drive prefix and any path
	// component that is exactly "..". The checks work on the text alone and do not touch the disk.
	if (name.empty() || name.front() == '/' || name.front() == '\\')
		return false;
	if (name.size() >= 2 && name[1] == ':')
		return false;
	std::size_t start = 0;
	// The bound is inclusive so that the empty piece after a trailing separator is still visited;
	// after the last piece start becomes size + 1 and the loop ends.
	while (start <= name.size())
	{
		std::size_t end = name.find_first_of("/\\", start);
		if (end == std::string_view::npos)
			end = name.size();
		// The whole component is compared, so "a/../b" is refused while "a..b" and "..a" pass.
		if (name.substr(start, end - start) == "..")
			return false;
		start = end + 1;
	}
	return true;
}

// opens a file named in a layout: beside the layout, or along the search path
std::unique_ptr<emu_file> open_layout_file(std::string const &searchpath, std::string const &dirname, std::string const &name)
{
	if (!safe_relative_name(name))
		return nullptr;
	// With a search path, that path is the root and the layout's folder becomes part of the opened
	// name: folder "foo" and name "a.png" open "foo/a.png" along it. Without one, the layout's
	// folder is itself the root and the name is opened as it stands.
	auto file = std::make_unique<emu_file>(!searchpath.empty() ? searchpath : dirname, OPEN_FLAG_FOR_READ);
	std::string fullname;
	if (searchpath.empty())
	{
		fullname = name;
	}
	else
	{
		fullname = dirname;
		// A separator is added just where the folder lacks one; a trailing colon counts as one,
		// since a slash after it would change a drive-relative path into an absolute one.
		if (!fullname.empty() && fullname.back() != '/' && fullname.back() != '\\' && fullname.back() != ':')
			fullname += '/';
		fullname += name;
	}
	// open() reports an error as a true value. The file object is then dropped here, so a caller
	// gets either an open file or null.
	if (file->open(fullname))
		return nullptr;
	return file;
}

// a picture by its signature; false when it is none of PNG, JPEG or DIB
bool read_bitmap_by_signature(util::random_read &file, bitmap_argb32 &bitmap, bool &hasalpha)
{
	// The return value tells that the signature was recognised, not that decoding worked, so
	// callers have to look at the bitmap's validity as well. hasalpha is written for PNG alone and
	// keeps its earlier value for the other formats.
	switch (detect_image_format(file))
	{
	case image_format::PNG:
		hasalpha = load_png_into_argb(bitmap, file);
		return true;
	case image_format::JPEG:
		load_jpeg_into_argb(bitmap, file);
		return true;
	case image_format::DIB:
		load_dib_into_argb(bitmap, file);
		return true;
	default:
		return false;
	}
}

} // anonymous namespace


//**************************************************************************
//  COMPONENT BASE
//**************************************************************************

layout_element::component::component(layout_scope &env, xml_tree_node const &compnode)
{
	// A component is drawn when (state & mask) equals its value. With neither attribute both are
	// 0, which matches every state. With state="5" alone the mask is all ones, so just state 5
	// matches. With statemask="0x0f" alone the value is 0x0f too, so the low four bits must all be
	// set.
	std::string const statetext(env.expand(compnode.attribute_text("state", "")));
	int const defmask = statetext.empty() ? 0 : ~0;
	if (char const *const masktext = compnode.attribute_text("statemask"))
		m_state_mask = env.read_int(env.expand(masktext), defmask);
	else
		m_state_mask = defmask;
	int const value = compnode.attribute_exists("state") ? env.read_int(statetext, m_state_mask) : m_state_mask;
	// Value bits outside the mask are cleared, because the comparison in draw_state could never
	// succeed with them set.
	m_state_value = value & m_state_mask;

	for (xml_tree_node const *child = compnode.get_first_child(); child; child = child->get_next_sibling())
	{
		if (child->get_name() == "bounds")
		{
			// Steps have to be in rising order of state with no state twice: the lookups use a
			// binary search, and two equal states would make the span that the deltas are divided
			// by zero.
			if (!env.add_bounds_step(m_bounds_steps, *child))
				throw layout_syntax_error("%s component has duplicate bounds for state", compnode.get_name());
		}
		else if (child->get_name() == "color")
		{
			if (!env.add_color_step(m_color_steps, *child))
				throw layout_syntax_error("%s component has duplicate color for state", compnode.get_name());
		}
	}

	// A component without bounds covers the unit square in every state. Otherwise the call with
	// offset 0 and scale 1 leaves the positions alone and is made for its side effect of computing
	// the deltas between steps.
	if (m_bounds_steps.empty())
		m_bounds_steps.push_back(bounds_step{ 0, render_bounds{ 0.0f, 0.0f, 1.0f, 1.0f }, render_bounds{} });
	else
		normalize_bounds(0.0f, 0.0f, 1.0f, 1.0f);
	if (m_color_steps.empty())
	{
		// Without a colour the component is opaque white, which leaves the colours of a picture
		// unchanged.
		m_color_steps.push_back(color_step{ 0, render_color{ 1.0f, 1.0f, 1.0f, 1.0f }, render_color{} });
	}
	else
	{
		for (std::size_t i = 0; (i + 1) < m_color_steps.size(); ++i)
		{
			color_step &step = m_color_steps[i];
			color_step const &next = m_color_steps[i + 1];
			// The difference is taken in 64 bits because two int states can lie further apart than
			// an int can hold. Alpha 0 at state 0 and 1 at state 10 give a delta of 0.1 per state.
			float const span = float(s64(next.state) - s64(step.state));
			step.delta = render_color{ (next.color.a - step.color.a) / span, (next.color.r - step.color.r) / span, (next.color.g - step.color.g) / span, (next.color.b - step.color.b) / span };
		}
	}
}

layout_element::component::~component() = default;

// Finds a mask of low bits wide enough to tell apart the states that change this component's look.
// The constructor of the element ORs these masks together to decide how many textures there can
// be.
std::pair<int, bool> layout_element::component::state_span() const
{
	int const a = smear(m_state_mask);
	// Both candidates bound the bits that matter, and the smaller one as unsigned wins. For state
	// 5 with a full mask, a is -1 and b is 7, giving 7. For a component with no state condition, a
	// is 0 and b is -1, giving 0.
	int const b = smear(~m_state_mask | smear(m_state_value));
	int span = (u32(a) < u32(b)) ? a : b;
	int h = highest_state();
	// A single step means the bounds are the same in every state and add nothing. With more steps
	// the last one's state must be reachable: colour steps at 0 and 10 widen the mask to 15.
	if (m_bounds_steps.size() > 1U)
		h = std::max(h, m_bounds_steps.back().state);
	if (m_color_steps.size() > 1U)
		h = std::max(h, m_color_steps.back().state);
	if (h >= 0)
		span |= smear(h);
	return std::make_pair(span, true);
}

// The union over the steps is enough for the animated positions as well, since values between two
// steps are interpolated and the first and last steps hold beyond the ends.
render_bounds layout_element::component::overall_bounds() const
{
	render_bounds result = m_bounds_steps.front().bounds;
	for (bounds_step const &step : m_bounds_steps)
	{
		result.x0 = std::min(result.x0, step.bounds.x0);
		result.y0 = std::min(result.y0, step.bounds.y0);
		result.x1 = std::max(result.x1, step.bounds.x1);
		result.y1 = std::max(result.y1, step.bounds.y1);
	}
	return result;
}

// Maps positions by (value - offset) * scale and then rebuilds the deltas, which would otherwise
// still be in the old units. It runs in the component's constructor and again from the element's
// constructor once the union of all components is known.
void layout_element::component::normalize_bounds(float xoffs, float yoffs, float xscale, float yscale)
{
	for (bounds_step &step : m_bounds_steps)
	{
		step.bounds.x0 = (step.bounds.x0 - xoffs) * xscale;
		step.bounds.x1 = (step.bounds.x1 - xoffs) * xscale;
		step.bounds.y0 = (step.bounds.y0 - yoffs) * yscale;
		step.bounds.y1 = (step.bounds.y1 - yoffs) * yscale;
	}
	for (std::size_t i = 0; i < m_bounds_steps.size(); ++i)
	{
		bounds_step &step = m_bounds_steps[i];
		if ((i + 1) < m_bounds_steps.size())
		{
			bounds_step const &next = m_bounds_steps[i + 1];
			float const span = float(s64(next.state) - s64(step.state));
			step.delta = render_bounds{ (next.bounds.x0 - step.bounds.x0) / span, (next.bounds.y0 - step.bounds.y0) / span, (next.bounds.x1 - step.bounds.x1) / span, (next.bounds.y1 - step.bounds.y1) / span };
		}
		else
		{
			// A zero delta on the last step makes later states hold its bounds instead of running
			// on past them.
			step.delta = render_bounds{};
		}
	}
}

render_bounds layout_element::component::bounds_at(int state) const
{
	// This finds the first step at or after the state, and the one before it supplies the start
	// and slope. With x0 = 0 at state 0 and 1 at state 10, state 5 gives 0 + 5 * 0.1 = 0.5, state
	// 10 reaches 1 from the first step, and state 12 stays at 1. States up to the first step take
	// its bounds.
	auto const found = std::lower_bound(m_bounds_steps.begin(), m_bounds_steps.end(), state, [] (bounds_step const &step, int s) { return step.state < s; });
	if (found == m_bounds_steps.begin())
		return m_bounds_steps.front().bounds;
	bounds_step const &prev = *std::prev(found);
	float const d = float(s64(state) - s64(prev.state));
	return render_bounds{ prev.bounds.x0 + d * prev.delta.x0, prev.bounds.y0 + d * prev.delta.y0, prev.bounds.x1 + d * prev.delta.x1, prev.bounds.y1 + d * prev.delta.y1 };
}

render_color layout_element::component::color_at(int state) const
{
	// The same search as in bounds_at: the step before the state gives the base colour and the
	// slope, and states up to the first step take its colour unchanged.
	auto const found = std::lower_bound(m_color_steps.begin(), m_color_steps.end(), state, [] (color_step const &step, int s) { return step.state < s; });
	if (found == m_color_steps.begin())
		return m_color_steps.front().color;
	color_step const &prev = *std::prev(found);
	float const d = float(s64(state) - s64(prev.state));
	return render_color{ prev.color.a + d * prev.delta.a, prev.color.r + d * prev.delta.r, prev.color.g + d * prev.delta.g, prev.color.b + d * prev.delta.b };
}

// Kinds that read files override this so that loading can happen ahead of the first draw.
void layout_element::component::load_assets(running_machine &machine)
{
}

int layout_element::component::highest_state() const
{
	// A negative value tells state_span that the kind itself sets no range of states, leaving the
	// state condition and the steps to decide.
	return -1;
}

// Turns the fractional bounds for a state into an inclusive pixel rectangle and hands it to
// render_aligned. Kinds that need the unrounded bounds override this method instead.
void layout_element::component::render_state(running_machine &machine, bitmap_argb32 &dest, int state)
{
	render_bounds const b = bounds_at(state);
	float const w = float(dest.width());
	float const h = float(dest.height());
	pixel_rect pixels;
	// Both edges round so that neighbours share no pixel: in a texture 100 wide, bounds ending at
	// 0.5 finish at pixel 49 and bounds starting at 0.5 begin at pixel 50. The floor matters for
	// an end at 0, which must give -1; plain truncation would give pixel 0.
	pixels.min_x = s32(w * b.x0 + 0.5f);
	pixels.max_x = s32(std::floor(w * b.x1 - 0.5f));
	pixels.min_y = s32(h * b.y0 + 0.5f);
	pixels.max_y = s32(std::floor(h * b.y1 - 0.5f));
	// bounds may reach outside the texture when animated
	pixels.min_x = std::max(pixels.min_x, 0);
	pixels.min_y = std::max(pixels.min_y, 0);
	pixels.max_x = std::min(pixels.max_x, dest.width() - 1);
	pixels.max_y = std::min(pixels.max_y, dest.height() - 1);
	// Overrides of render_aligned may therefore rely on a rectangle of at least one pixel that
	// lies inside the texture.
	if (pixels.max_x < pixels.min_x || pixels.max_y < pixels.min_y)
		return;
	render_aligned(machine, dest, pixels, state);
}

void layout_element::component::render_aligned(running_machine &machine, bitmap_argb32 &dest, pixel_rect const &bounds, int state)
{
	// Each kind has to override either this method or render_state; reaching this point means it
	// did neither.
	throw emu_fatalerror("layout_element::component::render_aligned: component kind draws without a pixel rectangle");
}

// The top left pixel of source lands on the top left of bounds, so source must be at least as
// large as bounds. The destination is not clipped here; the rectangle has to fit it already.
void layout_element::component::compose_over(bitmap_argb32 &dest, pixel_rect const &bounds, bitmap_argb32 const &source)
{
	for (s32 y = bounds.min_y; y <= bounds.max_y; ++y)
	{
		u32 const *src = &source.pix(y - bounds.min_y);
		u32 *dst = &dest.pix(y, bounds.min_x);
		for (s32 x = bounds.min_x; x <= bounds.max_x; ++x, ++src, ++dst)
		{
			u32 const p = *src;
			u32 const a = p >> 24;
			// An opaque source pixel, or any visible one over a fully transparent destination, is
			// copied as it is, which avoids the rounding of the blend. Fully transparent source
			// pixels leave the destination alone and keep a zero alpha out of blend_pixel.
			if (a == 255 || (a && !(*dst >> 24)))
				*dst = p;
			else if (a)
				blend_pixel(*dst, a, a * (((p >> 16) & 0xff) * 255), a * (((p >> 8) & 0xff) * 255), a * ((p & 0xff) * 255));
		}
	}
}


//**************************************************************************
//  RECTANGLES AND DISKS
//**************************************************************************

class layout_element::rect_component : public component
{
public:
	using component::component;

protected:
	void render_aligned(running_machine &machine, bitmap_argb32 &dest, pixel_rect const &bounds, int state) override
	{
		render_color const c = color_at(state);
		// At full alpha nothing of the background remains, so a plain fill replaces the blend.
		if (c.a >= 1.0f)
		{
			dest.fill(opaque_word(c), bounds);
			return;
		}
		if (!(c.a > 0.0f))
			return;
		// An alpha below 1/255 truncates to 0 here. It has to stop at this point, as blend_pixel
		// would divide by zero on a transparent pixel.
		u32 const a = u32(c.a * 255.0f);
		if (!a)
			return;
		// Brings the channels to the scale blend_pixel expects, alpha times 0..65025. Being the
		// same for the whole rectangle, they are worked out once before the loops.
		u32 const tr = a * u32(c.r * 65025.0f), tg = a * u32(c.g * 65025.0f), tb = a * u32(c.b * 65025.0f);
		for (s32 y = bounds.min_y; y <= bounds.max_y; ++y)
			for (s32 x = bounds.min_x; x <= bounds.max_x; ++x)
				blend_pixel(dest.pix(y, x), a, tr, tg, tb);
	}
};

// An ellipse filling its bounds, with edge pixels weighted by the exact area the ellipse covers in
// them. It overrides render_state because rounding the bounds to whole pixels first would lose the
// fractions that this area depends on.
class layout_element::disk_component : public component
{
public:
	using component::component;

	void render_state(running_machine &machine, bitmap_argb32 &dest, int state) override
	{
		render_color const c = color_at(state);
		u32 const fulla = u32(c.a * 255.0f);
		if (!(c.a > 0.0f) || !fulla)
			return;

		render_bounds const b = bounds_at(state);
		double const w = dest.width(), h = dest.height();
		double const xc = double(b.x0 + b.x1) * w * 0.5, yc = double(b.y0 + b.y1) * h * 0.5;
		double const rx = double(b.x1 - b.x0) * w * 0.5, ry = double(b.y1 - b.y0) * h * 0.5;
		// Without a positive radius there is no area to draw, and the formulas below divide by
		// both radii.
		if (!(rx > 0.0) || !(ry > 0.0))
			return;

		// The loops take in every pixel the bounds touch, even partly: in a texture 10 high, a
		// lower edge of 0.55 lies at 5.5, so row 5 is the last. The clamps keep them inside the
		// texture.
		s32 const miny = std::max<s32>(s32(double(b.y0) * h), 0);
		s32 const maxy = std::min<s32>(s32(std::ceil(double(b.y1) * h)) - 1, dest.height() - 1);
		s32 const minx = std::max<s32>(s32(double(b.x0) * w), 0);
		s32 const maxx = std::min<s32>(s32(std::ceil(double(b.x1) * w)) - 1, dest.width() - 1);

		u32 const inside_r = u32(double(c.r) * 65025.0 * fulla), inside_g = u32(double(c.g) * 65025.0 * fulla), inside_b = u32(double(c.b) * 65025.0 * fulla);
		u32 const cr = u32(c.r * 65025.0f), cg = u32(c.g * 65025.0f), cb = u32(c.b * 65025.0f);
		u32 const opaque = opaque_word(c);

		// the integral of the half height over a column, from the centre line
		auto const half_area = [rx, ry, xc] (double xa, double xb)
		{
			// g is the antiderivative of 2 * sqrt(1 - u * u). From -1 to 1 it grows by pi, so the
			// full width gives rx * ry * pi / 2, half the ellipse. The clamp makes columns beyond
			// the ellipse contribute nothing and keeps asin and sqrt within their domains.
			auto const g = [] (double u) { u = std::clamp(u, -1.0, 1.0); return std::asin(u) + u * std::sqrt(1.0 - u * u); };
			return rx * ry * 0.5 * (g((xb - xc) / rx) - g((xa - xc) / rx));
		};
		// the area of the ellipse in the column [xa, xb] that lies above y = t
		auto const area_above = [&half_area, rx, ry, xc, yc] (double xa, double xb, double t)
		{
			// Rows grow downwards, so "above" means smaller y, and d is positive when the line
			// lies below the centre. A line past either end of the ellipse takes all of the
			// column's area or none of it.
			double const d = t - yc;
			if (d >= ry)
				return 2.0 * half_area(xa, xb);
			if (d <= -ry)
				return 0.0;
			// uc is where the line y = t crosses the outline, as a fraction of rx. Between the
			// crossings a column's part above the line is its half height plus d, hence the two
			// terms below. On the unit circle with d = 0 the crossings are at the full width and
			// the sum is pi / 2.
			double const uc = std::sqrt(1.0 - (d / ry) * (d / ry));
			double const ia = std::max(xa, xc - uc * rx), ib = std::min(xb, xc + uc * rx);
			double result = 0.0;
			if (ib > ia)
				result += d * (ib - ia) + half_area(ia, ib);
			// Beyond the crossings the chord does not meet the line at all. It lies wholly above
			// when d is positive and wholly below when d is negative, in which case there is
			// nothing to add.
			if (d > 0.0)
			{
				// outside the inner band the whole chord lies above t
				if (ia > xa)
					result += 2.0 * half_area(xa, std::min(xb, ia));
				if (ib < xb)
					result += 2.0 * half_area(std::max(xa, ib), xb);
			}
			return result;
		};
		auto const inside = [rx, ry, xc, yc] (double x, double y)
		{
			double const u = (x - xc) / rx, v = (y - yc) / ry;
			return (u * u + v * v) <= 1.0;
		};

		for (s32 y = miny; y <= maxy; ++y)
		{
			for (s32 x = minx; x <= maxx; ++x)
			{
				u32 &pixel = dest.pix(y, x);
				// An ellipse is convex, so a pixel whose four corners are inside is covered
				// completely and needs no area calculation.
				if (inside(x, y) && inside(x + 1, y) && inside(x, y + 1) && inside(x + 1, y + 1))
				{
					if (fulla == 255)
						pixel = opaque;
					else
						blend_pixel(pixel, fulla, inside_r, inside_g, inside_b);
					continue;
				}
				// The area above the pixel's bottom edge less the area above its top edge is the
				// part of the ellipse within this pixel, from 0 to 1. Rounding may take it
				// slightly past 1, hence the limit.
				double coverage = area_above(x, x + 1, y + 1) - area_above(x, x + 1, y);
				if (coverage > 1.0)
					coverage = 1.0;
				// Coverage scales the alpha while the colour stays the same: half coverage at full
				// alpha gives a = 127. Zero is skipped for the same reason as in the rectangle.
				u32 const a = u32(float(coverage) * c.a * 255.0f);
				if (a)
					blend_pixel(pixel, a, a * cr, a * cg, a * cb);
			}
		}
	}
};


//**************************************************************************
//  IMAGES
//**************************************************************************

class layout_element::image_component : public component
{
public:
	// Just the names and the inline text are kept here; nothing is opened until load_assets or the
	// first draw. Null paths become empty strings, since a std::string cannot be built from a null
	// pointer.
	image_component(layout_scope &env, xml_tree_node const &compnode)
		: component(env, compnode)
		, m_rasterizer(env.svg_rasterizer())
		, m_search_path(env.search_path() ? env.search_path() : "")
		, m_directory_name(env.directory_name() ? env.directory_name() : "")
		, m_image_file(env.expand(compnode.attribute_text("file", "")))
		, m_alpha_file(env.expand(compnode.attribute_text("alphafile", "")))
	{
		if (xml_tree_node const *const datanode = compnode.first_child_named("data"))
			m_data = datanode->get_value();
	}

	void load_assets(running_machine &machine) override
	{
		if (!m_loaded)
			load_picture();
	}

protected:
	void render_aligned(running_machine &machine, bitmap_argb32 &dest, pixel_rect const &bounds, int state) override
	{
		// Covers elements that are drawn without having been preloaded.
		if (!m_loaded)
			load_picture();

		render_color const c = color_at(state);
		s32 const w = s32(bounds.width()), h = s32(bounds.height());
		if (m_svg)
		{
			draw_svg(dest, bounds, c);
			return;
		}
		if (!m_bitmap.valid())
			return;
		// A picture with transparency is resampled into a clear scratch bitmap first and then
		// composed, so that what was drawn before shows through.
		if (m_has_alpha || c.a < 1.0f)
		{
			bitmap_argb32 scratch(w, h);
			scratch.fill(0);
			resample_argb_hq(scratch, m_bitmap, c);
			compose_over(dest, bounds, scratch);
		}
		else
		{
			// An opaque picture needs no blending and is resampled straight into the pixels of
			// dest through a view limited to the bounds.
			bitmap_argb32 view(dest, bounds);
			resample_argb_hq(view, m_bitmap, c);
		}
	}

private:
	void load_picture()
	{
		// Set before anything is tried, so that a failed load is not repeated, with its warnings,
		// at each draw.
		m_loaded = true;
		bool unsafe = false;

		if (!m_image_file.empty())
		{
			if (!safe_relative_name(m_image_file))
				unsafe = true;
			else if (auto file = open_layout_file(m_search_path, m_directory_name, m_image_file))
			{
				util::core_file &core = *file;
				// A file with none of the known picture signatures is tried as SVG. One that has a
				// signature but fails to decode is not, and ends up as the placeholder.
				if (!read_bitmap_by_signature(core, m_bitmap, m_has_alpha))
					read_svg_file(*file);
				file->close();
			}
		}
		else if (!m_data.empty())
		{
			read_inline_data();
		}

		// The alpha file is applied on top of a bitmap that has already been decoded, so it has to
		// come after the main picture. Without a valid bitmap it is not opened.
		if (!m_alpha_file.empty())
		{
			if (m_bitmap.valid())
			{
				if (!safe_relative_name(m_alpha_file))
					unsafe = true;
				else if (auto file = open_layout_file(m_search_path, m_directory_name, m_alpha_file))
				{
					if (load_png_into_argb(m_bitmap, static_cast<util::core_file &>(*file), true))
						m_has_alpha = true;
					file->close();
				}
			}
			else if (m_svg)
			{
				osd_print_warning("Component alpha channel file '%s' ignored for SVG image '%s'\n", m_alpha_file, m_image_file);
			}
		}

		// Guarantees that after loading there is either a bitmap or an SVG to draw, whatever went
		// wrong above.
		if (!m_bitmap.valid() && !m_svg)
		{
			if (unsafe)
				osd_print_warning("Component image '%s' is outside the artwork folders, not opened\n", m_alpha_file.empty() || safe_relative_name(m_alpha_file) ? m_image_file : m_alpha_file);
			make_placeholder();
			if (!m_alpha_file.empty())
				osd_print_warning("Unable to load component image '%s'/'%s'\n", m_image_file, m_alpha_file);
			else
				osd_print_warning("Unable to load component image '%s'\n", m_image_file);
		}

		// The rasteriser is shared, and this component gives up its reference when it has no SVG
		// to draw.
		if (!m_svg)
			m_rasterizer.reset();
		// The names and the inline text have served their purpose, as loading does not run twice.
		// They have to be kept up to here because the warnings above print them.
		m_search_path.clear();
		m_directory_name.clear();
		m_image_file.clear();
		m_alpha_file.clear();
		m_data.clear();
	}

	// diagonal stripes, four per period of 100 pixels
	void make_placeholder()
	{
		m_bitmap.allocate(100, 100);
		// A pixel is white where y - x is a multiple of 25, negative ones included, and
		// transparent elsewhere: column 0 is lit in rows 0, 25, 50 and 75. The alpha flag then
		// makes the background show between the stripes.
		for (s32 y = 0; y < 100; ++y)
			for (s32 x = 0; x < 100; ++x)
				m_bitmap.pix(y, x) = ((y - x) % 25) ? 0x00000000 : 0xffffffff;
		m_has_alpha = true;
	}

	void read_svg_file(emu_file &file)
	{
		u64 const size = file.size();
		// Sizes above 1 GiB, or beyond what a string length can express, are refused before the
		// allocation is attempted.
		if (size >= u64(std::numeric_limits<std::size_t>::max()) || size > (u64(1) << 30))
		{
			osd_print_warning("Component image '%s' is too large to read into memory\n", m_image_file);
			return;
		}
		std::string text;
		try
		{
			text.resize(std::size_t(size));
		}
		catch (std::bad_alloc const &)
		{
			osd_print_warning("Error allocating memory to read component image '%s'\n", m_image_file);
			return;
		}
		// Checking the signature has already read from the file, so it is rewound to get the text
		// from its first byte.
		file.seek(0, SEEK_SET);
		std::size_t done = 0;
		while (done < text.size())
		{
			// Reading goes in pieces of at most 1 MiB, which keeps each length within 32 bits. A
			// read of zero bytes counts as a failure; without that check the loop would not end on
			// a file shorter than its reported size.
			u32 const chunk = u32(std::min<std::size_t>(text.size() - done, 1 << 20));
			u32 const got = file.read(text.data() + done, chunk);
			if (!got)
			{
				osd_print_warning("Error reading component image '%s'\n", m_image_file);
				return;
			}
			done += got;
		}
		parse_svg(text);
	}

	void read_inline_data()
	{
		// Base64 text (white space allowed, '=' padding at the end) is decoded
		bool base64 = true;
		// Once a '=' has been seen, just white space and further '=' may follow. Any other
		// character shows that the text is not Base64 and it is then used as it stands, as with
		// SVG source, where the '<' settles it.
		bool padding = false;
		for (char ch : m_data)
		{
			bool const space = ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
			bool const alpha = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '+' || ch == '/';
			if (ch == '=')
				padding = true;
			else if (space)
				continue;
			else if (!alpha || padding)
			{
				base64 = false;
				break;
			}
		}
		std::string data;
		if (base64)
		{
			u32 accum = 0;
			int bits = 0;
			for (char ch : m_data)
			{
				int value;
				if (ch >= 'A' && ch <= 'Z') value = ch - 'A';
				else if (ch >= 'a' && ch <= 'z') value = ch - 'a' + 26;
				else if (ch >= '0' && ch <= '9') value = ch - '0' + 52;
				else if (ch == '+') value = 62;
				else if (ch == '/') value = 63;
				else if (ch == '=') break;
				else continue;
				// Each character adds six bits and a byte is taken out whenever eight are waiting.
				// "TW" gives 19 and 22, so accum is 1238 with 12 bits, and 1238 >> 4 is 77, the
				// letter M. Old bits drift out at the top of accum without harm, and fewer than
				// eight bits left at the end are dropped.
				accum = (accum << 6) | u32(value);
				bits += 6;
				if (bits >= 8)
				{
					bits -= 8;
					data += char((accum >> bits) & 0xff);
				}
			}
		}
		else
		{
			data = m_data;
		}

		// Declared after data, so the memory file is destroyed before the bytes it was opened on.
		util::core_file::ptr file;
		if (!util::core_file::open_memory(data.data(), data.size(), OPEN_FLAG_FOR_READ, file) && file)
		{
			if (read_bitmap_by_signature(*file, m_bitmap, m_has_alpha) && m_bitmap.valid())
				return;
		}
		// A recognised picture that failed to decode may have left traces; they are cleared so
		// that load_picture sees no bitmap and the SVG attempt starts afresh.
		m_bitmap.reset();
		m_has_alpha = false;

		std::size_t first = data.find_first_not_of(" \t\n\v\f\r");
		// The data is taken for SVG if it begins with a byte-order mark, UTF-16 or UTF-8, or if
		// its first character after white space is '<'. Anything else is left unparsed and leads
		// to the placeholder.
		bool const bom = (data.size() >= 2 && ((u8(data[0]) == 0xfe && u8(data[1]) == 0xff) || (u8(data[0]) == 0xff && u8(data[1]) == 0xfe)))
				|| (data.size() >= 3 && u8(data[0]) == 0xef && u8(data[1]) == 0xbb && u8(data[2]) == 0xbf);
		if (bom || (first != std::string::npos && data[first] == '<'))
			parse_svg(data);
	}

	void parse_svg(std::string_view text)
	{
		// Stopping here upholds a rule that draw_svg depends on: when m_svg is set, m_rasterizer
		// is set too.
		if (!m_rasterizer)
		{
			osd_print_warning("No SVG rasteriser available, won't attempt to parse component image '%s' as SVG\n", m_image_file);
			return;
		}
		// a UTF-8 byte-order mark is not part of the document
		if (text.size() >= 3 && u8(text[0]) == 0xef && u8(text[1]) == 0xbb && u8(text[2]) == 0xbf)
			text.remove_prefix(3);
		m_svg = util::svg_image::parse(text, "px", 72.0f);
		if (!m_svg)
		{
			osd_print_warning("Failed to parse component image '%s' as SVG\n", m_image_file);
		}
		else if (!(m_svg->width > 0.0f) || !(m_svg->height > 0.0f))
		{
			osd_print_warning("Parsing component image '%s' as SVG produced empty image\n", m_image_file);
			// draw_svg divides by both dimensions, so an image without a positive size is
			// discarded here.
			m_svg.reset();
		}
	}

	void draw_svg(bitmap_argb32 &dest, pixel_rect const &bounds, render_color const &c)
	{
		s32 const w = s32(bounds.width()), h = s32(bounds.height());
		// One scale serves both axes so that the whole drawing fits: a 200 by 100 image in a 50 by
		// 50 rectangle gets 0.25 and is rasterised at 50 by 25. The resampling further down then
		// stretches that result over the full rectangle.
		float const s = std::min(float(w) / m_svg->width, float(h) / m_svg->height);
		// Truncation could bring a very narrow drawing down to zero pixels, which would leave
		// nothing to rasterise into; the upper limit holds off rounding past the rectangle.
		s32 const sw = std::clamp<s32>(s32(m_svg->width * s), 1, w);
		s32 const sh = std::clamp<s32>(s32(m_svg->height * s), 1, h);
		std::vector<u8> rgba(std::size_t(sw) * std::size_t(sh) * 4);
		m_rasterizer->rasterize(*m_svg, 0.0f, 0.0f, s, rgba.data(), sw, sh, sw * 4);

		bitmap_argb32 scratch(sw, sh);
		bool translucent = false;
		for (s32 y = 0; y < sh; ++y)
		{
			for (s32 x = 0; x < sw; ++x)
			{
				u8 const *const p = &rgba[(std::size_t(y) * sw + x) * 4];
				// The component's colour multiplies each channel, rounded to nearest. Colours
				// above 1.0 can exceed 255, so the packing below limits each channel to keep it
				// from spilling into its neighbour.
				u32 const r = u32(float(p[0]) * c.r + 0.5f), g = u32(float(p[1]) * c.g + 0.5f), b = u32(float(p[2]) * c.b + 0.5f), a = u32(float(p[3]) * c.a + 0.5f);
				translucent = translucent || (a != 255);
				scratch.pix(y, x) = (std::min(a, 255U) << 24) | (std::min(r, 255U) << 16) | (std::min(g, 255U) << 8) | std::min(b, 255U);
			}
		}

		render_color const white{ 1.0f, 1.0f, 1.0f, 1.0f };
		// When the raster already has the size of the rectangle, resampling is skipped and the
		// pixels are used unchanged.
		bool const exact = (sw == w) && (sh == h);
		if (translucent)
		{
			// With transparency the pixels must be composed over what is there; the opaque branch
			// further down writes to dest directly. The tint is already in scratch, so any
			// resampling uses plain white.
			if (exact)
			{
				compose_over(dest, bounds, scratch);
			}
			else
			{
				bitmap_argb32 sized(w, h);
				sized.fill(0);
				resample_argb_hq(sized, scratch, white);
				compose_over(dest, bounds, sized);
			}
		}
		else
		{
			bitmap_argb32 view(dest, bounds);
			if (exact)
			{
				for (s32 y = 0; y < h; ++y)
					std::copy_n(&scratch.pix(y), w, &view.pix(y));
			}
			else
			{
				resample_argb_hq(view, scratch, white);
			}
		}
	}

	// Once loading is done, the picture is held by either m_svg or m_bitmap, not by both; m_svg is
	// tested first when drawing.
	std::unique_ptr<util::svg_image> m_svg;
	std::shared_ptr<util::svg_rasterizer> m_rasterizer;
	bitmap_argb32 m_bitmap;
	bool m_has_alpha = false;
	bool m_loaded = false;
	std::string m_search_path;
	std::string m_directory_name;
	std::string m_image_file;
	std::string m_alpha_file;
	std::string m_data;
};


//**************************************************************************
//  LED SEGMENTS
//**************************************************************************

namespace {

constexpr u32 LED_LIT = 0xffffffff;
constexpr u32 LED_UNLIT = 0x20ffffff;
// The cap values are bits, so a bar can be tapered at its start, at its end or, with both set, at
// both.
constexpr int CAP_START = 1;
constexpr int CAP_END = 2;
constexpr int CAP_BOTH = 3;

// x1 is exclusive. Rows and columns outside the bitmap are dropped, so the callers may pass shapes
// that reach over its edges.
void fill_span(bitmap_argb32 &dest, s32 y, s32 x0, s32 x1, u32 color)
{
	if (y < 0 || y >= dest.height())
		return;
	x0 = std::max(x0, 0);
	x1 = std::min(x1, dest.width());
	for (s32 x = x0; x < x1; ++x)
		dest.pix(y, x) = color;
}

void led_fill_horizontal_bar(bitmap_argb32 &dest, int x0, int x1, int y, int width, int caps, u32 color)
{
	// y is the centre line, and rows are drawn in pairs outwards from it. A capped end recedes by
	// one pixel per row, but by at least an eighth of the width, which blunts the tip. With width
	// 40 and x0 = 26, the centre row starts at 31 and the outermost, 19 rows away, at 45.
	int const half = width / 2, inset = width / 8;
	for (int i = 0; i < half; ++i)
	{
		int const e = std::max(i, inset);
		int const start = x0 + ((caps & CAP_START) ? e : 0);
		int const end = x1 - ((caps & CAP_END) ? e : 0);
		fill_span(dest, y - i, start, end, color);
		fill_span(dest, y + i, start, end, color);
	}
}

void led_fill_vertical_bar(bitmap_argb32 &dest, int y0, int y1, int x, int width, int caps, u32 color)
{
	// The horizontal bar turned by 90 degrees: x is the centre line, columns are drawn in pairs,
	// and the caps taper in the y direction.
	int const half = width / 2, inset = width / 8;
	for (int i = 0; i < half; ++i)
	{
		int const e = std::max(i, inset);
		int const start = y0 + ((caps & CAP_START) ? e : 0);
		int const end = y1 - ((caps & CAP_END) ? e : 0);
		for (int y = start; y < end; ++y)
		{
			if (y < 0 || y >= dest.height())
				continue;
			if ((x - i) >= 0 && (x - i) < dest.width())
				dest.pix(y, x - i) = color;
			if ((x + i) >= 0 && (x + i) < dest.width())
				dest.pix(y, x + i) = color;
		}
	}
}

void led_fill_stroke(bitmap_argb32 &dest, int x0, int x1, int y0, int y1, int width, bool rising, u32 color)
{
	// t is the height of the stroke in each column. The slope is chosen so that the band just fits
	// between y0 and y1: for x 48 to 97 and y 233 to 347 at width 40, t is 60 and the slope 54 /
	// 49. A rising stroke then starts with its top at 287 and reaches 235 in the last column.
	int const t = int(float(width) * 1.5f);
	float const ratio = float(y1 - y0 - t) / float(x1 - x0);
	for (int x = x0; x < x1; ++x)
	{
		if (x < 0 || x >= dest.width())
			continue;
		int const step = int(float(x - x0) * ratio);
		int const top = rising ? (y1 - step - t) : (y0 + step);
		for (int y = top; y < top + t; ++y)
			if (y >= 0 && y < dest.height())
				dest.pix(y, x) = color;
	}
}

void led_fill_dot(bitmap_argb32 &dest, int x, int y, int width, u32 color)
{
	int const r = width / 2;
	for (int h = 0; h <= r; ++h)
	{
		// Half the chord of the circle at h rows from the centre, rounded. For width 40 it runs
		// from 20 in the middle row down to 0 at h = 20, where nothing is drawn.
		int const d = int(std::sqrt(1.0f - float(h * h) * (1.0f / float(r * r))) * float(r) + 0.5f);
		if (d > 0)
		{
			fill_span(dest, y - h, x - d, x + d, color);
			fill_span(dest, y + h, x - d, x + d, color);
		}
	}
}

// the slant: each row moves right by (height - y) * 40 / height
void led_apply_skew(bitmap_argb32 &dest, int skewwidth)
{
	s32 const w = dest.width(), h = dest.height();
	for (s32 y = 0; y < h; ++y)
	{
		u32 *const row = &dest.pix(y);
		// In a bitmap 400 high with a slant of 40, the top row moves by 40 pixels and the bottom
		// row by 0.
		int const shift = (h - y) * skewwidth / h;
		// Goes from right to left because the row is shifted in place; the other way round, pixels
		// would be overwritten before they had been read. The last skewwidth columns are not
		// moved, so the shapes must end before them: in a 290 wide bitmap the right-hand bars end
		// at 249.
		for (s32 x = w - skewwidth - 1; x >= 0; --x)
			if (x + shift < w)
				row[x + shift] = row[x];
		// The columns freed at the left still hold old pixels and are made transparent.
		for (s32 x = 0; x < shift && x < w; ++x)
			row[x] = 0;
	}
}

enum class led_prim { HBAR, VBAR, RISE, FALL, DOT };

// One entry per state bit. Coordinates are in the unslanted digit, 250 wide and 400 high, with y
// growing downwards.
struct led_segment
{
	u32 bit;
	led_prim prim;
	int a, b, c, d;     // bars: start, end, position, caps; strokes: x0, x1, y0, y1
};

// The first six bits go clockwise from the top bar and the seventh is the middle bar. State 0x06
// lights the two bars on the right, which shows a 1.
constexpr led_segment LED7_SEGMENTS[] = {
	{ 0x01, led_prim::HBAR, 26, 224, 20, CAP_BOTH },
	{ 0x02, led_prim::VBAR, 26, 187, 230, CAP_BOTH },
	{ 0x04, led_prim::VBAR, 213, 374, 230, CAP_BOTH },
	{ 0x08, led_prim::HBAR, 26, 224, 380, CAP_BOTH },
	{ 0x10, led_prim::VBAR, 213, 374, 20, CAP_BOTH },
	{ 0x20, led_prim::VBAR, 26, 187, 20, CAP_BOTH },
	{ 0x40, led_prim::HBAR, 26, 224, 200, CAP_BOTH } };

// The middle bar is split into two halves that are tapered at their outer ends only, leaving
// columns 121 to 128 free between them. The remaining bits are the two centre uprights and the
// four diagonals.
constexpr led_segment LED14_SEGMENTS[] = {
	{ 0x0001, led_prim::HBAR, 26, 224, 20, CAP_BOTH },
	{ 0x0002, led_prim::VBAR, 26, 187, 230, CAP_BOTH },
	{ 0x0004, led_prim::VBAR, 213, 374, 230, CAP_BOTH },
	{ 0x0008, led_prim::HBAR, 26, 224, 380, CAP_BOTH },
	{ 0x0010, led_prim::VBAR, 213, 374, 20, CAP_BOTH },
	{ 0x0020, led_prim::VBAR, 26, 187, 20, CAP_BOTH },
	{ 0x0040, led_prim::HBAR, 26, 121, 200, CAP_START },
	{ 0x0080, led_prim::HBAR, 129, 224, 200, CAP_END },
	{ 0x0100, led_prim::VBAR, 53, 167, 125, 0 },
	{ 0x0200, led_prim::VBAR, 233, 347, 125, 0 },
	{ 0x0400, led_prim::RISE, 48, 97, 233, 347 },
	{ 0x0800, led_prim::FALL, 48, 97, 53, 167 },
	{ 0x1000, led_prim::RISE, 153, 202, 53, 167 },
	{ 0x2000, led_prim::FALL, 153, 202, 233, 347 } };

// Here the top and bottom bars are split as well, which moves the bits of the segments after them
// up compared with the 14-segment table.
constexpr led_segment LED16_SEGMENTS[] = {
	{ 0x0001, led_prim::HBAR, 26, 121, 20, CAP_START },
	{ 0x0002, led_prim::HBAR, 129, 224, 20, CAP_END },
	{ 0x0004, led_prim::VBAR, 26, 187, 230, CAP_BOTH },
	{ 0x0008, led_prim::VBAR, 213, 374, 230, CAP_BOTH },
	{ 0x0010, led_prim::HBAR, 129, 224, 380, CAP_END },
	{ 0x0020, led_prim::HBAR, 26, 121, 380, CAP_START },
	{ 0x0040, led_prim::VBAR, 213, 374, 20, CAP_BOTH },
	{ 0x0080, led_prim::VBAR, 26, 187, 20, CAP_BOTH },
	{ 0x0100, led_prim::HBAR, 26, 121, 200, CAP_START },
	{ 0x0200, led_prim::HBAR, 129, 224, 200, CAP_END },
	{ 0x0400, led_prim::VBAR, 53, 167, 125, 0 },
	{ 0x0800, led_prim::VBAR, 233, 347, 125, 0 },
	{ 0x1000, led_prim::RISE, 48, 97, 233, 347 },
	{ 0x2000, led_prim::FALL, 48, 97, 53, 167 },
	{ 0x4000, led_prim::RISE, 153, 202, 53, 167 },
	{ 0x8000, led_prim::FALL, 153, 202, 233, 347 } };

// what a kind draws: its segments and where its point and comma sit
struct led_kind
{
	// The height of the scratch bitmap. The kinds with a point and a comma use 440 in place of
	// 400, giving those marks room below the digit.
	int height;
	// The highest state that has a meaning, with all segment, point and comma bits set. It reaches
	// state_span through highest_state and so sets how many textures a digit may need.
	int highest;
	led_segment const *segments;
	std::size_t count;
	u32 dot_bit;        // 0: none; the 7-segment point is a segment drawn before the slant
	u32 comma_bit;      // 0: none
	bool dot_before_skew;
};

constexpr led_kind LED7{ 400, 255, LED7_SEGMENTS, std::size(LED7_SEGMENTS), 0x80, 0, false };
constexpr led_kind LED14{ 400, 0x3fff, LED14_SEGMENTS, std::size(LED14_SEGMENTS), 0, 0, false };
// The point and the comma take the two bits directly above the 14 segments, so the highest state
// grows from 0x3fff to 0xffff.
constexpr led_kind LED14SC{ 440, 0xffff, LED14_SEGMENTS, std::size(LED14_SEGMENTS), 0x4000, 0x8000, false };
constexpr led_kind LED16{ 400, 0xffff, LED16_SEGMENTS, std::size(LED16_SEGMENTS), 0, 0, false };
constexpr led_kind LED16SC{ 440, 0x3ffff, LED16_SEGMENTS, std::size(LED16_SEGMENTS), 0x10000, 0x20000, false };

} // anonymous namespace

// the common drawing of the five LED kinds
class led_component_base : public layout_element::component
{
public:
	// The kind is kept by reference and must outlive the component; the constants above do. The
	// invert attribute is read just for kinds that allow it and is 0 for the others.
	led_component_base(layout_scope &env, xml_tree_node const &compnode, led_kind const &kind, bool invertible)
		: component(env, compnode)
		, m_kind(kind)
		, m_invert(invertible ? env.attribute_int(compnode, "invert", 0) : 0)
	{
	}

	int highest_state() const override { return m_kind.highest; }

protected:
	void render_aligned(running_machine &machine, bitmap_argb32 &dest, pixel_rect const &bounds, int state) override
	{
		// Inversion swaps the two colours for every segment, so a clear bit shows at full strength
		// and a set bit faintly.
		u32 const lit = m_invert ? LED_UNLIT : LED_LIT;
		u32 const unlit = m_invert ? LED_LIT : LED_UNLIT;
		auto const colour = [state, lit, unlit] (u32 bit) { return (u32(state) & bit) ? lit : unlit; };

		// 290 columns are the 250 of the upright digit plus the 40 that the slant adds at the top.
		bitmap_argb32 scratch(290, m_kind.height);
		scratch.fill(0);
		for (std::size_t i = 0; i < m_kind.count; ++i)
		{
			led_segment const &seg = m_kind.segments[i];
			u32 const c = colour(seg.bit);
			switch (seg.prim)
			{
			case led_prim::HBAR: led_fill_horizontal_bar(scratch, seg.a, seg.b, seg.c, 40, seg.d, c); break;
			case led_prim::VBAR: led_fill_vertical_bar(scratch, seg.a, seg.b, seg.c, 40, seg.d, c); break;
			case led_prim::RISE: led_fill_stroke(scratch, seg.a, seg.b, seg.c, seg.d, 40, true, c); break;
			case led_prim::FALL: led_fill_stroke(scratch, seg.a, seg.b, seg.c, seg.d, 40, false, c); break;
			case led_prim::DOT: break;
			}
		}
		// The slant comes after the bars and before the comma and the point, which are placed in
		// already slanted coordinates and would otherwise be shifted again.
		led_apply_skew(scratch, 40);
		if (m_kind.comma_bit)
			led_fill_stroke(scratch, 230, 290, 360, 460, 20, true, colour(m_kind.comma_bit));
		if (m_kind.dot_bit)
			led_fill_dot(scratch, 270, 380, 40, colour(m_kind.dot_bit));

		// the digit always covers the whole texture
		resample_argb_hq(dest, scratch, color_at(state));
	}

private:
	led_kind const &m_kind;
	int const m_invert;
};

// Of the five LED kinds this is the one that passes true for invertible.
class layout_element::led7seg_component : public led_component_base
{
public:
	led7seg_component(layout_scope &env, xml_tree_node const &node) : led_component_base(env, node, LED7, true) { }
};

class layout_element::led14seg_component : public led_component_base
{
public:
	led14seg_component(layout_scope &env, xml_tree_node const &node) : led_component_base(env, node, LED14, false) { }
};

class layout_element::led14segsc_component : public led_component_base
{
public:
	led14segsc_component(layout_scope &env, xml_tree_node const &node) : led_component_base(env, node, LED14SC, false) { }
};

class layout_element::led16seg_component : public led_component_base
{
public:
	led16seg_component(layout_scope &env, xml_tree_node const &node) : led_component_base(env, node, LED16, false) { }
};

class layout_element::led16segsc_component : public led_component_base
{
public:
	led16segsc_component(layout_scope &env, xml_tree_node const &node) : led_component_base(env, node, LED16SC, false) { }
};


//**************************************************************************
//  TEXT AND COUNTERS
//**************************************************************************

void layout_element::draw_component_text(render_font &font, bitmap_argb32 &dest, pixel_rect const &bounds, std::string_view str, int align, render_color const &color)
{
	// Writes one line of text as tall as the bounds: the string is narrowed to fit, aligned, and
	// then drawn glyph by glyph through a temporary bitmap. Text or bounds that are empty draw
	// nothing.
	u32 const cr = u32(color.r * 255.0f) & 0xff, cg = u32(color.g * 255.0f) & 0xff, cb = u32(color.b * 255.0f) & 0xff;
	u32 const ca = u32(color.a * 255.0f) & 0x1ff;
	s32 const w = s32(bounds.width()), h = s32(bounds.height());
	if (str.empty() || w <= 0 || h <= 0)
		return;

	// narrowed in steps of 10 percent until it fits
	float aspect = 1.0f;
	s32 width = s32(font.utf8_text_width(float(h), aspect, str));
	// The guard ends the loop for a string whose width does not fall below the limit however
	// narrow it gets. If the width follows the aspect, 150 pixels in a space of 100 take four
	// rounds: 135, 121, 109, 98.
	for (int guard = 0; width >= w && guard < 1000; ++guard)
	{
		aspect *= 0.9f;
		width = s32(font.utf8_text_width(float(h), aspect, str));
	}

	s32 curx;
	// 1 aligns left, 2 aligns right, and any other value centres the text.
	if (align == 1)
		curx = bounds.min_x;
	else if (align == 2)
		curx = bounds.max_x - width;
	else
		curx = bounds.min_x + (bounds.max_x - bounds.min_x - width + 1) / 2;

	bitmap_argb32 tempbitmap(dest.width(), dest.height());
	while (!str.empty())
	{
		char32_t ch;
		// A negative or zero count means the remaining bytes cannot be decoded. The text ends
		// there, since without progress the loop would not finish.
		int const count = utf8_decode_char(&ch, str);
		if (count <= 0)
			break;
		str.remove_prefix(std::size_t(count));

		// The bitmap is shared by all glyphs, so it is cleared before each one to keep the last
		// glyph out of the next.
		tempbitmap.fill(0);
		pixel_rect chbounds;
		font.render_scaled_glyph(tempbitmap, float(h), aspect, ch, chbounds);
		for (s32 y = 0; y <= chbounds.max_y - chbounds.min_y; ++y)
		{
			// The glyph is read from the top row of the temporary bitmap and placed from the top
			// of the bounds. Of its rectangle, just the height and the horizontal extent are used
			// here.
			s32 const effy = bounds.min_y + y;
			if (effy > bounds.max_y)
				break;
			if (effy < 0 || effy >= dest.height() || y >= tempbitmap.height())
				continue;
			u32 const *const src = &tempbitmap.pix(y);
			u32 *const d = &dest.pix(effy);
			for (s32 x = 0; x <= chbounds.max_x - chbounds.min_x && x < tempbitmap.width(); ++x)
			{
				s32 const effx = chbounds.min_x + x + curx;
				if (effx < bounds.min_x || effx > bounds.max_x)
					continue;
				u32 const spix = src[x];
				if (!(spix >> 24))
					continue;
				// Combines glyph coverage with the text's alpha into a weight out of 256: 255 and
				// 255 give 256 * 255 >> 8 = 255. The pixel written gets full alpha, whatever the
				// destination had before.
				u32 const u = (((spix >> 24) + 1) * ca) >> 8;
				u32 const dpix = d[effx];
				u32 const r = ((((dpix >> 16) & 0xff) * (256 - u) + u * cr) >> 8) & 0xff;
				u32 const g = ((((dpix >> 8) & 0xff) * (256 - u) + u * cg) >> 8) & 0xff;
				u32 const b = (((dpix & 0xff) * (256 - u) + u * cb) >> 8) & 0xff;
				d[effx] = 0xff000000 | (r << 16) | (g << 8) | b;
			}
		}
		// The pen moves by the glyph's advance width, not by the width of its drawn pixels, and is
		// cut to a whole pixel after each glyph.
		curx = s32(float(curx) + font.glyph_width(float(h), aspect, ch));
	}
}

// The string is expanded once, at construction, so the state can change the colour and the bounds
// but not the wording.
class layout_element::text_component : public component
{
public:
	text_component(layout_scope &env, xml_tree_node const &compnode)
		: component(env, compnode)
		, m_string(env.expand(compnode.attribute_text("string", "")))
		, m_align(env.attribute_int(compnode, "align", 0))
	{
	}

protected:
	void render_aligned(running_machine &machine, bitmap_argb32 &dest, pixel_rect const &bounds, int state) override
	{
		draw_component_text(machine.render().layout_font(), dest, bounds, m_string, m_align, color_at(state));
	}

private:
	std::string m_string;
	int m_align;
};

class layout_element::simplecounter_component : public component
{
public:
	simplecounter_component(layout_scope &env, xml_tree_node const &compnode)
		: component(env, compnode)
		, m_digits(env.attribute_int(compnode, "digits", 2))
		, m_align(env.attribute_int(compnode, "align", 0))
		, m_max_state(env.attribute_int(compnode, "maxstate", 999))
	{
	}

	// Rounded up to a full mask by state_span: the default of 999 gives 1023, so states up to
	// there each have their own texture.
	int highest_state() const override { return m_max_state; }

protected:
	// Prints the state padded with zeros to at least the digit count; with 2 digits, 7 becomes
	// "07" and 123 stays "123".
	void render_aligned(running_machine &machine, bitmap_argb32 &dest, pixel_rect const &bounds, int state) override
	{
		// a silly digit count is kept within what fits a line
		std::string const text = util::string_format("%0*d", std::clamp(m_digits, 0, 64), state);
		draw_component_text(machine.render().layout_font(), dest, bounds, text, m_align, color_at(state));
	}

private:
	int m_digits;
	int m_align;
	int m_max_state;
};


//**************************************************************************
//  REELS
//**************************************************************************

class layout_element::reel_component : public component
{
public:
	// The size of the parallel arrays for the texts, files and bitmaps of the symbols, which share
	// one index.
	static constexpr int MAX_SYMBOLS = 32;

	reel_component(layout_scope &env, xml_tree_node const &compnode)
		: component(env, compnode)
		, m_search_path(env.search_path() ? env.search_path() : "")
		, m_directory_name(env.directory_name() ? env.directory_name() : "")
	{
		osd_print_warning("Warning: layout file contains deprecated reel component\n");

		std::string const symbollist(env.expand(compnode.attribute_text("symbollist", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15")));
		std::size_t start = 0;
		m_symbol_count = 0;
		while (true)
		{
			std::size_t const comma = symbollist.find(',', start);
			std::string_view const piece = std::string_view(symbollist).substr(start, (comma == std::string::npos) ? std::string::npos : comma - start);
			// Checked before the arrays are written, so that a longer list is reported and does
			// not run past their end.
			if (m_symbol_count >= MAX_SYMBOLS)
				throw layout_syntax_error("reel component has more than %d symbols", MAX_SYMBOLS);
			// A piece is either a text or "text:file". For "7:seven.png" the text is "7", which is
			// what gets drawn if the picture cannot be loaded.
			std::size_t const colon = piece.find(':');
			if (colon != std::string_view::npos)
			{
				m_symbol_texts[m_symbol_count] = piece.substr(0, colon);
				m_symbol_files[m_symbol_count] = piece.substr(colon + 1);
			}
			else
			{
				m_symbol_texts[m_symbol_count] = piece;
			}
			++m_symbol_count;
			// The check for the end sits after the first piece has been stored, so even an empty
			// list yields one symbol, and the division by the symbol count when drawing has a
			// non-zero divisor.
			if (comma == std::string::npos)
				break;
			start = comma + 1;
		}

		m_state_offset = env.attribute_int(compnode, "stateoffset", 0);
		m_visible_symbols = env.attribute_int(compnode, "numsymbolsvisible", 3);
		m_reversed = env.attribute_int(compnode, "reelreversed", 0);
		m_belt = env.attribute_int(compnode, "beltreel", 0);
		// The window is divided by this number to get the size of a symbol, so zero must not get
		// through.
		if (m_visible_symbols < 1)
			throw layout_syntax_error("reel component must show at least one symbol");
	}

	// One full turn of the reel is 65536 states, whatever the number of symbols.
	int highest_state() const override { return 0xffff; }

	void load_assets(running_machine &machine) override
	{
		for (int i = 0; i < m_symbol_count; ++i)
			if (!m_symbol_files[i].empty() && !m_symbol_bitmaps[i].valid())
				load_symbol(i);
	}

protected:
	void render_aligned(running_machine &machine, bitmap_argb32 &dest, pixel_rect const &bounds, int state) override
	{
		if (!m_symbol_count)
			return;
		render_font &font = machine.render().layout_font();
		render_color const c = color_at(state);
		bool const belt = m_belt != 0;
		bool const reversed = belt ? (m_reversed == 1) : (m_reversed != 0);
		// Everything along the direction of travel uses lo and hi, which are columns for a belt
		// and rows for a reel.
		s32 const lo = belt ? bounds.min_x : bounds.min_y;
		s32 const hi = belt ? bounds.max_x : bounds.max_y;
		// o is the length of one symbol along the travel. It becomes 0 when more symbols are to be
		// shown than there are pixels, and nothing is drawn then.
		s32 const o = (hi - lo + 1) / m_visible_symbols;
		if (o <= 0)
			return;
		// t / v is the distance travelled in pixels, v being the states per symbol. With 16
		// symbols v is 4096, so for o = 100 state 4096 gives 409600 / 4096 = 100, exactly one
		// symbol. 64 bits leave room for the products.
		s64 const t = ((s64(state) + m_state_offset) % 65536) * o;
		s64 const v = 65536 / m_symbol_count;

		for (int u = 0; u < m_symbol_count; ++u)
		{
			s64 pos = (reversed ? (lo + t / v) : (lo - t / v)) + s64(u) * o;
			// A symbol before the window moves on by the length of the whole reel, and if that
			// takes it past the end it moves back. With a reel of 1600 pixels and a window of 0 to
			// 299, position -50 goes to 1550 and returns to -50, so a symbol partly in view at the
			// start is still drawn.
			if (pos < lo)
				pos += s64(o) * 65536 / v;
			if (pos > hi)
				pos -= s64(o) * 65536 / v;
			if (pos + o < lo || pos > hi)
				continue;
			s32 const p = s32(pos);

			if (!m_symbol_files[u].empty() && !m_symbol_bitmaps[u].valid())
				load_symbol(u);

			if (m_symbol_bitmaps[u].valid())
			{
				// The picture is scaled to one symbol along the travel and to the full texture
				// across it; the loops below then copy the part that falls within the bounds.
				bitmap_argb32 scratch(belt ? o : dest.width(), belt ? dest.height() : o);
				scratch.fill(0);
				resample_argb_hq(scratch, m_symbol_bitmaps[u], c);
				for (s32 i = 0; i < o; ++i)
				{
					s32 const at = p + i;
					if (at < lo || at > hi)
						continue;
					if (belt)
					{
						// Pixels with any alpha at all replace the destination, alpha included;
						// there is no blending here.
						for (s32 y = bounds.min_y; y <= bounds.max_y; ++y)
							if (scratch.pix(y, i) >> 24)
								dest.pix(y, at) = scratch.pix(y, i);
					}
					else
					{
						for (s32 x = bounds.min_x; x <= bounds.max_x; ++x)
							if (scratch.pix(i, x) >> 24)
								dest.pix(at, x) = scratch.pix(i, x);
					}
				}
			}
			else
			{
				draw_symbol_text(font, dest, bounds, m_symbol_texts[u], p, o, belt, c);
			}
		}
	}

private:
	void load_symbol(int index)
	{
		if (!safe_relative_name(m_symbol_files[index]))
			osd_print_warning("Reel symbol image '%s' is outside the artwork folders, not opened\n", m_symbol_files[index]);
		else if (auto file = open_layout_file(m_search_path, m_directory_name, m_symbol_files[index]))
		{
			load_png_into_argb(m_symbol_bitmaps[index], static_cast<util::core_file &>(*file));
			file->close();
		}
		// Clearing the name after a failure stops further attempts at later draws and makes the
		// symbol fall back to its text.
		if (!m_symbol_bitmaps[index].valid())
			m_symbol_files[index].clear();
	}

	// Works like draw_component_text, except that the text sits in one symbol's slot and is cut
	// off at the bounds as the slot slides out of view.
	void draw_symbol_text(render_font &font, bitmap_argb32 &dest, pixel_rect const &bounds, std::string_view str, s32 pos, s32 o, bool belt, render_color const &c)
	{
		u32 const cr = u32(c.r * 255.0f) & 0xff, cg = u32(c.g * 255.0f) & 0xff, cb = u32(c.b * 255.0f) & 0xff;
		u32 const ca = u32(c.a * 255.0f) & 0x1ff;
		s32 const w = s32(bounds.width());
		float const height = belt ? float(dest.height()) : float(o);
		if (str.empty() || w <= 0 || !(height > 0.0f))
			return;
		float aspect = 1.0f;
		s32 width = s32(font.utf8_text_width(height, aspect, str));
		for (int guard = 0; width >= w && guard < 1000; ++guard)
		{
			aspect *= 0.9f;
			width = s32(font.utf8_text_width(height, aspect, str));
		}
		// On a belt the text starts at the slot's own edge, as pos is added to each column below.
		// On a reel pos applies to the rows, and the text is centred across the bounds.
		s32 curx = belt ? 0 : (bounds.min_x + (bounds.max_x - bounds.min_x - width + 1) / 2);

		bitmap_argb32 tempbitmap(dest.width(), dest.height());
		while (!str.empty())
		{
			char32_t ch;
			int const count = utf8_decode_char(&ch, str);
			if (count <= 0)
				break;
			str.remove_prefix(std::size_t(count));
			tempbitmap.fill(0);
			pixel_rect chbounds;
			font.render_scaled_glyph(tempbitmap, height, aspect, ch, chbounds);
			for (s32 y = 0; y <= chbounds.max_y - chbounds.min_y && y < tempbitmap.height(); ++y)
			{
				s32 const effy = belt ? y : (pos + y);
				if (effy < bounds.min_y || effy > bounds.max_y)
					continue;
				for (s32 x = 0; x <= chbounds.max_x - chbounds.min_x && x < tempbitmap.width(); ++x)
				{
					s32 const effx = belt ? (pos + curx + x) : (chbounds.min_x + x + curx);
					if (effx < bounds.min_x || effx > bounds.max_x)
						continue;
					u32 const spix = tempbitmap.pix(y, x);
					if (!(spix >> 24))
						continue;
					u32 const u = (((spix >> 24) + 1) * ca) >> 8;
					u32 &dpix = dest.pix(effy, effx);
					u32 const r = ((((dpix >> 16) & 0xff) * (256 - u) + u * cr) >> 8) & 0xff;
					u32 const g = ((((dpix >> 8) & 0xff) * (256 - u) + u * cg) >> 8) & 0xff;
					u32 const b = (((dpix & 0xff) * (256 - u) + u * cb) >> 8) & 0xff;
					dpix = 0xff000000 | (r << 16) | (g << 8) | b;
				}
			}
			curx = s32(float(curx) + font.glyph_width(height, aspect, ch));
		}
	}

	// Just the first m_symbol_count entries of this and the other symbol arrays are in use. A
	// bitmap becomes valid when its file has been loaded.
	bitmap_argb32 m_symbol_bitmaps[MAX_SYMBOLS];
	std::string m_search_path;
	std::string m_directory_name;
	std::string m_symbol_files[MAX_SYMBOLS];
	int m_symbol_count;
	std::string m_symbol_texts[MAX_SYMBOLS];
	int m_state_offset;
	int m_reversed;
	int m_visible_symbols;
	int m_belt;
};


//**************************************************************************
//  LAYOUT ELEMENT
//**************************************************************************

namespace {

using component_factory = layout_element::component_ptr (*)(layout_scope &, xml_tree_node const &);

// Gives the constructors of the component classes one common signature, so that they can be stored
// as plain function pointers in the table below.
template <typename T>
layout_element::component_ptr make_component(layout_scope &env, xml_tree_node const &node)
{
	return std::make_unique<T>(env, node);
}

} // anonymous namespace

layout_element::layout_element(layout_scope &env, xml_tree_node const &elemnode)
	: m_machine(env.machine())
	, m_default_state(-1)
{
	// Built once, on first use, and shared by all elements. The transparent comparison allows
	// lookups without first making a std::string.
	static std::map<std::string, component_factory, std::less<>> const s_factories{
			{ "image", &make_component<image_component> },
			{ "text", &make_component<text_component> },
			{ "simplecounter", &make_component<simplecounter_component> },
			{ "reel", &make_component<reel_component> },
			{ "led7seg", &make_component<led7seg_component> },
			{ "led14seg", &make_component<led14seg_component> },
			{ "led14segsc", &make_component<led14segsc_component> },
			{ "led16seg", &make_component<led16seg_component> },
			{ "led16segsc", &make_component<led16segsc_component> },
			{ "rect", &make_component<rect_component> },
			{ "disk", &make_component<disk_component> } };

	if (char const *const defstate = elemnode.attribute_text("defstate"))
		m_default_state = env.read_int(env.expand(defstate), -1);

	render_bounds extent{ 0.0f, 0.0f, 0.0f, 0.0f };
	for (xml_tree_node const *compnode = elemnode.get_first_child(); compnode; compnode = compnode->get_next_sibling())
	{
		auto const found = s_factories.find(compnode->get_name());
		if (found == s_factories.end())
			throw layout_syntax_error("unknown element component %s", compnode->get_name());
		component_ptr comp = found->second(env, *compnode);

		render_bounds const b = comp->overall_bounds();
		// The first component sets the extent outright. Merging it with the initial zeros would
		// pull the origin into the union even when no component lies there.
		if (m_components.empty())
			extent = b;
		else
			extent = render_bounds{ std::min(extent.x0, b.x0), std::min(extent.y0, b.y0), std::max(extent.x1, b.x1), std::max(extent.y1, b.y1) };

		// Each span is either a run of low bits or -1, so their union is one too. texture_index
		// relies on that form, and the check after the loop rejects the negative case.
		m_combined_mask |= comp->state_span().first;
		m_fold_upper_states = true;
		m_components.push_back(std::move(comp));
	}

	// the texture table must stay a positive 32-bit size
	if (m_combined_mask < 0 || m_combined_mask >= STATE_LIMIT)
		throw layout_syntax_error("element %s has states beyond the limit of %d", std::string(env.expand(elemnode.attribute_text("name", ""))), STATE_LIMIT - 1);

	// the components' union fills the texture; a zero extent counts as 1
	if (!m_components.empty())
	{
		// The scaling has to wait until all components are built, because the union is not known
		// before. Components spanning 0 to 200 get an x scale of 1 / 200, so their positions end
		// up in 0 to 1.
		float const w = extent.x1 - extent.x0, h = extent.y1 - extent.y0;
		float const xscale = 1.0f / ((w != 0.0f) ? w : 1.0f);
		float const yscale = 1.0f / ((h != 0.0f) ? h : 1.0f);
		for (component_ptr &comp : m_components)
			comp->normalize_bounds(extent.x0, extent.y0, xscale, yscale);
	}
}

layout_element::~layout_element()
{
	// the textures came from the machine's render manager
	for (auto &entry : m_state_textures)
		if (entry.second->texture)
			m_machine.render().release_texture(entry.second->texture);
	// The entries go after the textures are released, because each texture was given a pointer to
	// its entry for drawing.
	m_state_textures.clear();
	m_components.clear();
}

int layout_element::texture_index(int state) const
{
	// All bits above the mask collapse into the single bit just above it. With a mask of 0xff,
	// states 0x105 and 0x205 both give 0x105, while 0x05 stays 0x05. A component meant for state 5
	// alone is thus not drawn for either of the larger states.
	if (m_fold_upper_states && (state & ~m_combined_mask))
		return (state & m_combined_mask) | (~m_combined_mask & (2 * m_combined_mask + 1));
	return state & m_combined_mask;
}

render_texture *layout_element::state_texture(int state)
{
	int const index = texture_index(state);
	auto found = m_state_textures.find(index);
	if (found == m_state_textures.end())
	{
		// Allocated separately so that its address stays fixed while the map grows; the texture
		// keeps it as the callback parameter.
		auto entry = std::make_unique<state_texture_entry>();
		entry->element = this;
		// The folded index is stored, not the requested state, as one texture serves every state
		// that folds to it.
		entry->state = index;
		entry->texture = m_machine.render().texture_alloc(&layout_element::element_scaler, entry.get());
		found = m_state_textures.emplace(index, std::move(entry)).first;
	}
	return found->second->texture;
}

// Optional warming up: components that have not loaded their files by the time they are drawn do
// it then.
void layout_element::preload()
{
	for (component_ptr &comp : m_components)
		comp->load_assets(m_machine);
}

void layout_element::element_scaler(bitmap_argb32 &dest, bitmap_t &source, pixel_rect const &sbounds, void *param)
{
	// The render manager hands back the pointer given to texture_alloc, which leads to the element
	// and the index to draw. The source bitmap and its bounds are not used.
	state_texture_entry const &entry = *static_cast<state_texture_entry const *>(param);
	entry.element->draw_state(dest, entry.state);
}

void layout_element::draw_state(bitmap_argb32 &dest, int index) const
{
	// Starts from a fully transparent texture and paints the matching components in the order of
	// the layout, so later ones lie on top. A component with mask 0 and value 0 passes the test
	// for every index.
	dest.fill(0);
	for (component_ptr const &comp : m_components)
		if ((index & comp->state_mask()) == comp->state_value())
			comp->render_state(m_machine, dest, index);
}
