// Colour values and reference-counted colour tables.
//
// A color_palette holds a number of base colours repeated over a number of
// groups (for example normal, shadow and highlight versions of the same
// colours). Every (group, colour) pair has an adjusted colour derived from
// the base colour by per-colour contrast, per-group brightness and contrast,
// global brightness and contrast and a gamma curve. Adjusted colours are
// recomputed as soon as an input changes, so that drawing code only ever
// indexes precomputed arrays. palette_change_tracker clients learn which
// adjusted entries changed since they last asked.

#pragma once

#include <cstdint>
#include <vector>

class palette_change_tracker;

//**************************************************************************
//  rgb_t: packed 32-bit colour 0xAARRGGBB
//**************************************************************************

class rgb_t
{
public:
	constexpr rgb_t() noexcept : m_data(0) { }
	constexpr rgb_t(std::uint32_t data) noexcept : m_data(data) { }
	constexpr rgb_t(std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept
		: m_data(0xff000000U | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b) { }
	constexpr rgb_t(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept
		: m_data((std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b) { }

	constexpr operator std::uint32_t() const noexcept { return m_data; }

	// saved states hold a colour as its packed value
	using stored_type = std::uint32_t;

	constexpr std::uint8_t a() const noexcept { return std::uint8_t(m_data >> 24); }
	constexpr std::uint8_t r() const noexcept { return std::uint8_t(m_data >> 16); }
	constexpr std::uint8_t g() const noexcept { return std::uint8_t(m_data >> 8); }
	constexpr std::uint8_t b() const noexcept { return std::uint8_t(m_data); }

	constexpr rgb_t &set_a(std::uint8_t a) noexcept { m_data = (m_data & ~0xff000000U) | (std::uint32_t(a) << 24); return *this; }
	constexpr rgb_t &set_r(std::uint8_t r) noexcept { m_data = (m_data & ~0x00ff0000U) | (std::uint32_t(r) << 16); return *this; }
	constexpr rgb_t &set_g(std::uint8_t g) noexcept { m_data = (m_data & ~0x0000ff00U) | (std::uint32_t(g) << 8); return *this; }
	constexpr rgb_t &set_b(std::uint8_t b) noexcept { m_data = (m_data & ~0x000000ffU) | b; return *this; }

	// 5-5-5 RGB form: the top five bits of red, green and blue
	constexpr std::uint32_t as_rgb15() const noexcept
	{
		return ((std::uint32_t(r()) >> 3) << 10) | ((std::uint32_t(g()) >> 3) << 5) | (std::uint32_t(b()) >> 3);
	}

	static constexpr rgb_t black() noexcept { return rgb_t(0xff000000U); }
	static constexpr rgb_t white() noexcept { return rgb_t(0xffffffffU); }
	static constexpr rgb_t transparent() noexcept { return rgb_t(0x00000000U); }

private:
	std::uint32_t m_data;
};


//**************************************************************************
//  color_palette
//**************************************************************************

class color_palette
{
	friend class palette_change_tracker;

public:
	// Creates a palette with one reference. Throws std::bad_alloc when
	// colours x groups is too large to index.
	static color_palette *allocate(std::uint32_t numcolors, std::uint32_t numgroups = 1);

	color_palette(const color_palette &) = delete;
	color_palette &operator=(const color_palette &) = delete;

	// reference counting: the palette is destroyed when the last reference goes
	void ref() noexcept { m_refcount++; }
	void release() noexcept;
	std::int32_t refcount() const noexcept { return m_refcount; }

	// geometry
	std::uint32_t num_colors() const noexcept { return m_numcolors; }
	std::uint32_t num_groups() const noexcept { return m_numgroups; }
	std::uint32_t max_index() const noexcept { return m_numcolors * m_numgroups + 2; }
	std::uint32_t black_entry() const noexcept { return m_numcolors * m_numgroups; }
	std::uint32_t white_entry() const noexcept { return m_numcolors * m_numgroups + 1; }

	// current settings
	float brightness() const noexcept { return m_brightness; }
	float contrast() const noexcept { return m_contrast; }
	float gamma() const noexcept { return m_gamma; }
	std::uint8_t gamma_map(std::uint8_t level) const noexcept { return m_gamma_map[level]; }
	rgb_t entry_color(std::uint32_t index) const noexcept { return m_entry_color[index]; }
	float entry_contrast(std::uint32_t index) const noexcept { return m_entry_contrast[index]; }
	float group_brightness(std::uint32_t group) const noexcept { return m_group_bright[group]; }
	float group_contrast(std::uint32_t group) const noexcept { return m_group_contrast[group]; }

	// arrays read by drawing code: base colours, adjusted colours (entry e of
	// group g at e + g x colours, then the black and white pens) and their
	// 5-5-5 forms
	const rgb_t *entry_list_raw() const noexcept { return m_entry_color.data(); }
	const rgb_t *entry_list_adjusted() const noexcept { return m_adjusted_color.data(); }
	const std::uint32_t *entry_list_adjusted_rgb15() const noexcept { return m_adjusted_rgb15.data(); }

	// setters of one base colour; the index must be below num_colors()
	void entry_set_color(std::uint32_t index, rgb_t rgb);
	void entry_set_red_level(std::uint32_t index, std::uint8_t level);
	void entry_set_green_level(std::uint32_t index, std::uint8_t level);
	void entry_set_blue_level(std::uint32_t index, std::uint8_t level);
	void entry_set_contrast(std::uint32_t index, float contrast);

	// setters of one group; the group must be below num_groups()
	void group_set_brightness(std::uint32_t group, float brightness);
	void group_set_contrast(std::uint32_t group, float contrast);

	// palette-wide setters
	void set_brightness(float brightness);
	void set_contrast(float contrast);
	void set_gamma(float gamma);

private:
	color_palette(std::uint32_t numcolors, std::uint32_t numgroups);
	~color_palette() = default;

	void update_adjusted_color(std::uint32_t group, std::uint32_t index);
	void update_entry(std::uint32_t index);
	void update_group(std::uint32_t group);
	void update_all();

	std::int32_t m_refcount;
	std::uint32_t m_numcolors;
	std::uint32_t m_numgroups;

	float m_brightness;
	float m_contrast;
	float m_gamma;
	std::uint8_t m_gamma_map[256];

	std::vector<rgb_t> m_entry_color;
	std::vector<float> m_entry_contrast;
	std::vector<rgb_t> m_adjusted_color;
	std::vector<std::uint32_t> m_adjusted_rgb15;

	std::vector<float> m_group_bright;
	std::vector<float> m_group_contrast;

	palette_change_tracker *m_client_list;
};


//**************************************************************************
//  palette_change_tracker
//**************************************************************************

// Learns which adjusted entries of a palette changed. Everything counts as
// changed at construction. Holds a reference on the palette for its life.
class palette_change_tracker
{
	friend class color_palette;

public:
	explicit palette_change_tracker(color_palette &palette);
	~palette_change_tracker();

	palette_change_tracker(const palette_change_tracker &) = delete;
	palette_change_tracker &operator=(const palette_change_tracker &) = delete;

	color_palette &palette() const noexcept { return *m_palette; }

	// Returns one bit per adjusted entry (bit i of word w is entry 32w + i)
	// with the lowest and highest changed index, or nullptr when nothing
	// changed (then lowest > highest). The words stay valid until the next
	// call.
	const std::uint32_t *changed_entries(std::int32_t &lowest, std::int32_t &highest);

private:
	struct dirty_state
	{
		std::vector<std::uint32_t> dirty;
		std::int32_t mindirty;
		std::int32_t maxdirty;
	};

	void mark_dirty(std::uint32_t index) noexcept
	{
		dirty_state &state = *m_live;
		state.dirty[index >> 5] |= std::uint32_t(1) << (index & 31);
		if (state.mindirty > std::int32_t(index))
			state.mindirty = std::int32_t(index);
		if (state.maxdirty < std::int32_t(index))
			state.maxdirty = std::int32_t(index);
	}

	color_palette *m_palette;
	palette_change_tracker *m_next;
	dirty_state *m_live;
	dirty_state *m_previous;
	dirty_state m_state[2];
};
