// The render system as the screens and the video manager see it: textures
// that hand a bitmap to the renderers, containers of items (one per screen,
// one for the user interface), targets that show screens, and the manager
// that owns them all.  This is the least form the screen layer needs: no
// layouts, views or primitive lists yet; a target that is not hidden shows
// every screen.
#pragma once

#include "osdcomm.h"

#include "bitmap.h"
#include "palette.h"

#include <memory>
#include <vector>

class running_machine;
class screen_device;
class render_manager;

// the pixel formats of textures
enum texture_format : u32
{
	TEXFORMAT_UNDEFINED = 0,
	TEXFORMAT_PALETTE16,    // 16-bit palette indices
	TEXFORMAT_RGB32,        // 32-bit RGB, alpha ignored
	TEXFORMAT_ARGB32,       // 32-bit ARGB
	TEXFORMAT_YUY16         // 16-bit YUY
};

// item and primitive flags
constexpr u32 PRIMFLAG_TEXORIENT_MASK = 0x0000000f;
constexpr u32 PRIMFLAG_TEXFORMAT_SHIFT = 4;
constexpr u32 PRIMFLAG_BLENDMODE_SHIFT = 8;
constexpr u32 PRIMFLAG_ANTIALIAS_MASK = 0x00001000;
constexpr u32 PRIMFLAG_SCREENTEX_MASK = 0x00002000;
constexpr u32 PRIMFLAG_TEXWRAP_MASK = 0x00004000;

// target flags
constexpr u32 TARGET_FLAG_SINGLE_FILE = 0x01;
constexpr u32 TARGET_FLAG_HIDDEN = 0x02;


//**************************************************************************
//  render_texture
//**************************************************************************

class render_texture
{
	friend class render_manager;

public:
	static constexpr u64 NO_ID = ~u64(0);

	u64 id() const { return m_id; }
	u64 old_id() const { return m_old_id; }
	void set_id(u64 id) { m_old_id = m_id; m_id = id; }

	// the source of the texture; each assignment discards scaled copies
	void assign_bitmap(bitmap_t &bitmap, pixel_rect const &source, texture_format format);
	bitmap_t *bitmap() const { return m_bitmap; }
	pixel_rect const &source() const { return m_source; }
	texture_format format() const { return m_format; }
	u32 assignments() const { return m_assignments; }

private:
	void release_all();

	bitmap_t *m_bitmap = nullptr;
	pixel_rect m_source;
	texture_format m_format = TEXFORMAT_ARGB32;
	u64 m_id = NO_ID;
	u64 m_old_id = NO_ID;
	u32 m_assignments = 0;
};


//**************************************************************************
//  render_container
//**************************************************************************

class render_container
{
public:
	struct user_settings
	{
		int m_orientation = 0;
		float m_brightness = 1.0f;
		float m_contrast = 1.0f;
		float m_gamma = 1.0f;
		float m_xscale = 1.0f;
		float m_yscale = 1.0f;
		float m_xoffset = 0.0f;
		float m_yoffset = 0.0f;
	};

	// one quad, line or character of the container
	struct item
	{
		u32 type = 0;           // 0 line, 1 quad
		float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
		rgb_t color;
		render_texture *texture = nullptr;
		u32 flags = 0;
	};

	render_container(render_manager &manager, screen_device *screen = nullptr);
	~render_container();

	screen_device *screen() const { return m_screen; }
	std::vector<item> const &items() const { return m_items; }
	bitmap_argb32 *overlay() const { return m_overlay; }

	void clear_items() { m_items.clear(); }
	item &draw_quad(float x0, float y0, float x1, float y1, rgb_t argb, render_texture *texture, u32 flags);

	user_settings const &get_user_settings() const { return m_user; }
	void apply_user_settings(user_settings const &settings) { m_user = settings; }

	// tiles the bitmap over the screen; none removes it
	void replace_overlay(bitmap_argb32 *bitmap);

private:
	render_manager &m_manager;
	screen_device *m_screen;
	std::vector<item> m_items;
	user_settings m_user;
	bitmap_argb32 *m_overlay = nullptr;
	render_texture *m_overlay_texture = nullptr;
};


//**************************************************************************
//  render_target
//**************************************************************************

class render_target
{
public:
	render_target(render_manager &manager, u32 flags) : m_manager(manager), m_flags(flags) { }

	bool hidden() const { return (m_flags & TARGET_FLAG_HIDDEN) != 0; }
	u32 flags() const { return m_flags; }

	// the host display's refresh rate, 0 when unknown
	int max_update_rate() const { return m_max_refresh; }
	void set_max_update_rate(int hz) { m_max_refresh = hz; }

	// whether the current view shows the screen; every screen until views exist
	bool shows_screen(screen_device const &screen) const { return !hidden(); }

private:
	render_manager &m_manager;
	u32 m_flags;
	int m_max_refresh = 0;
};


//**************************************************************************
//  render_manager
//**************************************************************************

class render_manager
{
public:
	explicit render_manager(running_machine &machine);
	~render_manager();

	running_machine &machine() const { return m_machine; }

	// targets
	render_target *create_target(u32 flags);
	void destroy_target(render_target *target);
	render_target *first_target() const { return m_targets.empty() ? nullptr : m_targets.front().get(); }
	bool screen_visible_in_any_target(screen_device const &screen) const;
	int max_update_rate() const;

	// containers
	render_container &ui_container() { return *m_ui_container; }
	render_container *container_for_screen(screen_device const &screen) const;

	// textures
	render_texture *texture_alloc();
	void release_texture(render_texture *texture);
	int live_textures() const { return m_live_textures; }

private:
	running_machine &m_machine;
	std::vector<std::unique_ptr<render_target>> m_targets;
	std::unique_ptr<render_container> m_ui_container;
	std::vector<std::unique_ptr<render_container>> m_screen_containers;
	std::vector<std::unique_ptr<render_texture>> m_textures;
	std::vector<render_texture *> m_texture_pool;
	int m_live_textures = 0;
	u64 m_next_texture_id = 0;
};
