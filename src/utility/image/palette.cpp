// Colour values and reference-counted colour tables.

#include "palette.h"

#include <cmath>
#include <new>
#include <utility>


namespace {

// Largest colours x groups we accept: adjusted indices, the two extra pens
// and the dirty-word range of a tracker must all stay within signed 32 bits.
constexpr std::uint64_t MAX_ENTRIES = 0x7fffffffU - 64;

// Converts a channel result to 0..255 by truncating toward zero and clamping.
// The clamp is done on the float first so that huge values, infinities and
// NaN (from a NaN contrast, say) never reach an out-of-range conversion; NaN
// counts as 0.
inline std::uint8_t clamp_channel(float value) noexcept
{
	if (!(value > 0.0f))
		return 0;
	if (value >= 255.0f)
		return 255;
	return std::uint8_t(value);
}

} // anonymous namespace


//**************************************************************************
//  color_palette
//**************************************************************************

color_palette *color_palette::allocate(std::uint32_t numcolors, std::uint32_t numgroups)
{
	if (std::uint64_t(numcolors) * numgroups > MAX_ENTRIES)
		throw std::bad_alloc();
	return new color_palette(numcolors, numgroups);
}


color_palette::color_palette(std::uint32_t numcolors, std::uint32_t numgroups)
	: m_refcount(1)
	, m_numcolors(numcolors)
	, m_numgroups(numgroups)
	, m_brightness(0.0f)
	, m_contrast(1.0f)
	, m_gamma(1.0f)
	, m_entry_color(numcolors, rgb_t::black())
	, m_entry_contrast(numcolors, 1.0f)
	, m_adjusted_color(std::size_t(numcolors) * numgroups + 2, rgb_t::black())
	, m_adjusted_rgb15(std::size_t(numcolors) * numgroups + 2, 0)
	, m_group_bright(numgroups, 0.0f)
	, m_group_contrast(numgroups, 1.0f)
	, m_client_list(nullptr)
{
	for (int index = 0; index < 256; index++)
		m_gamma_map[index] = std::uint8_t(index);

	// the two fixed pens past the groups
	m_adjusted_color[black_entry()] = rgb_t::black();
	m_adjusted_rgb15[black_entry()] = rgb_t::black().as_rgb15();
	m_adjusted_color[white_entry()] = rgb_t::white();
	m_adjusted_rgb15[white_entry()] = rgb_t::white().as_rgb15();
}


void color_palette::release() noexcept
{
	if (--m_refcount == 0)
		delete this;
}


void color_palette::entry_set_color(std::uint32_t index, rgb_t rgb)
{
	if (m_entry_color[index] == rgb)
		return;
	m_entry_color[index] = rgb;
	update_entry(index);
}


void color_palette::entry_set_red_level(std::uint32_t index, std::uint8_t level)
{
	entry_set_color(index, rgb_t(m_entry_color[index]).set_r(level));
}


void color_palette::entry_set_green_level(std::uint32_t index, std::uint8_t level)
{
	entry_set_color(index, rgb_t(m_entry_color[index]).set_g(level));
}


void color_palette::entry_set_blue_level(std::uint32_t index, std::uint8_t level)
{
	entry_set_color(index, rgb_t(m_entry_color[index]).set_b(level));
}


// Float settings compare with ==, so a NaN on either side always counts as a
// change.
void color_palette::entry_set_contrast(std::uint32_t index, float contrast)
{
	if (m_entry_contrast[index] == contrast)
		return;
	m_entry_contrast[index] = contrast;
	update_entry(index);
}


// Brightness is given as a factor around 1.0 and kept as an offset in
// 0..255 units.
void color_palette::group_set_brightness(std::uint32_t group, float brightness)
{
	brightness = (brightness - 1.0f) * 256.0f;
	if (m_group_bright[group] == brightness)
		return;
	m_group_bright[group] = brightness;
	update_group(group);
}


void color_palette::group_set_contrast(std::uint32_t group, float contrast)
{
	if (m_group_contrast[group] == contrast)
		return;
	m_group_contrast[group] = contrast;
	update_group(group);
}


void color_palette::set_brightness(float brightness)
{
	brightness = (brightness - 1.0f) * 256.0f;
	if (m_brightness == brightness)
		return;
	m_brightness = brightness;
	update_all();
}


void color_palette::set_contrast(float contrast)
{
	if (m_contrast == contrast)
		return;
	m_contrast = contrast;
	update_all();
}


void color_palette::set_gamma(float gamma)
{
	if (m_gamma == gamma)
		return;
	m_gamma = gamma;

	// all in single precision, with 1/255 as its single-precision constant
	const float oogamma = 1.0f / gamma;
	for (int index = 0; index < 256; index++)
	{
		const float fval = float(index) * 0.003921569f;
		m_gamma_map[index] = clamp_channel(std::pow(fval, oogamma) * 255.0f);
	}

	update_all();
}


// Recomputes the adjusted colour of one (group, colour) pair and tells the
// trackers when it really changed.
void color_palette::update_adjusted_color(std::uint32_t group, std::uint32_t index)
{
	const std::uint32_t finalindex = group * m_numcolors + index;
	const rgb_t base = m_entry_color[index];

	const float adjust = m_entry_contrast[index] * m_group_contrast[group] * m_contrast;
	const float offset = m_group_bright[group] + m_brightness;
	const std::uint8_t r = clamp_channel(float(m_gamma_map[base.r()]) * adjust + offset);
	const std::uint8_t g = clamp_channel(float(m_gamma_map[base.g()]) * adjust + offset);
	const std::uint8_t b = clamp_channel(float(m_gamma_map[base.b()]) * adjust + offset);
	const rgb_t adjusted(base.a(), r, g, b);

	if (m_adjusted_color[finalindex] == adjusted)
		return;
	m_adjusted_color[finalindex] = adjusted;
	m_adjusted_rgb15[finalindex] = adjusted.as_rgb15();

	for (palette_change_tracker *client = m_client_list; client != nullptr; client = client->m_next)
		client->mark_dirty(finalindex);
}


void color_palette::update_entry(std::uint32_t index)
{
	for (std::uint32_t group = 0; group < m_numgroups; group++)
		update_adjusted_color(group, index);
}


void color_palette::update_group(std::uint32_t group)
{
	for (std::uint32_t index = 0; index < m_numcolors; index++)
		update_adjusted_color(group, index);
}


void color_palette::update_all()
{
	for (std::uint32_t group = 0; group < m_numgroups; group++)
		update_group(group);
}


//**************************************************************************
//  palette_change_tracker
//**************************************************************************

palette_change_tracker::palette_change_tracker(color_palette &palette)
	: m_palette(&palette)
	, m_next(nullptr)
	, m_live(&m_state[0])
	, m_previous(&m_state[1])
{
	m_palette->ref();

	// everything starts dirty: every bit of entries 0..n-1 set, the rest of
	// the last word clear
	const std::uint32_t entries = palette.num_colors() * palette.num_groups();
	const std::uint32_t words = (entries + 31) / 32;
	for (dirty_state &state : m_state)
	{
		state.dirty.assign(words, ~std::uint32_t(0));
		if (entries % 32)
			state.dirty[words - 1] = (std::uint32_t(1) << (entries % 32)) - 1;
		state.mindirty = 0;
		state.maxdirty = std::int32_t(entries) - 1;
	}

	m_next = palette.m_client_list;
	palette.m_client_list = this;
}


palette_change_tracker::~palette_change_tracker()
{
	for (palette_change_tracker **link = &m_palette->m_client_list; *link != nullptr; link = &(*link)->m_next)
	{
		if (*link == this)
		{
			*link = m_next;
			break;
		}
	}
	m_palette->release();
}


const std::uint32_t *palette_change_tracker::changed_entries(std::int32_t &lowest, std::int32_t &highest)
{
	lowest = m_live->mindirty;
	highest = m_live->maxdirty;
	if (highest < lowest)
		return nullptr;

	// hand out the live words and make the state handed out last time the
	// new live one, clearing the range it had marked
	const std::uint32_t *const result = m_live->dirty.data();
	std::swap(m_live, m_previous);

	dirty_state &state = *m_live;
	if (state.mindirty <= state.maxdirty)
	{
		const std::size_t first = std::size_t(state.mindirty) / 32;
		const std::size_t last = std::size_t(state.maxdirty) / 32;
		for (std::size_t word = first; word <= last; word++)
			state.dirty[word] = 0;
	}
	state.maxdirty = 0;
	state.mindirty = std::int32_t(state.dirty.size() * 32) - 1;
	return result;
}
