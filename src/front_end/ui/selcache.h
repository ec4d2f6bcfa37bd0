// What the selection menus of one running machine share: the picture shown
// in the right panel with its texture, the no-image picture and the tool
// bar pictures rasterised at the button size.
#pragma once

#include "selmenu.h"

#include "render/render.h"

#include "bitmap.h"

#include <array>
#include <memory>

class running_machine;

namespace ui {

// the drawing constants of the selection screens
namespace selection_style {

constexpr u32 FLAGS_ALPHA = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
constexpr u32 SELECTED_TEXT = 0xffffff00;
constexpr u32 HIGHLIGHT_OUTLINE = 0xff2b2b2b;
constexpr int ORIENT_UP = 0;
constexpr int ORIENT_DOWN = 2;
constexpr int ORIENT_LEFT = 4;
constexpr int ORIENT_RIGHT = 5;

} // namespace selection_style

class menu_select_launch::launch_cache
{
public:
	explicit launch_cache(running_machine &machine);
	~launch_cache();
	launch_cache(launch_cache const &) = delete;
	launch_cache &operator=(launch_cache const &) = delete;

	bitmap_argb32 &snapshot_bitmap() { return *m_snapshot_bitmap; }
	render_texture *snapshot_texture() const { return m_snapshot_texture; }
	void set_snapshot_image(bitmap_argb32 &&image);
	bool snapshot_is(game_driver const *system, ui_software_info const *software) const { return (m_snapshot_system == system) && (m_snapshot_software == software); }
	void set_snapshot_for(game_driver const *system, ui_software_info const *software) { m_snapshot_system = system; m_snapshot_software = software; }
	void forget_system() { m_snapshot_system = nullptr; }
	void forget_software() { m_snapshot_software = nullptr; }

	bitmap_argb32 const &no_image() const { return m_no_image; }

	// the six tool bar pictures at a button of w × h container units
	void cache_toolbar(float width, float height);
	render_texture *toolbar_texture(int index) const { return m_toolbar_textures[std::size_t(index)]; }
	bitmap_argb32 const &toolbar_bitmap(int index) const { return m_toolbar_bitmaps[std::size_t(index)]; }

	// a drawing rasterised into a square ARGB bitmap of the size
	static bool render_drawing(char const *svg, int size, bitmap_argb32 &dest);

private:
	std::unique_ptr<bitmap_argb32> m_snapshot_bitmap;
	render_texture *m_snapshot_texture = nullptr;
	game_driver const *m_snapshot_system = nullptr;
	ui_software_info const *m_snapshot_software = nullptr;
	bitmap_argb32 m_no_image;
	std::array<bitmap_argb32, 6> m_toolbar_bitmaps;
	std::array<render_texture *, 6> m_toolbar_textures{ };
	running_machine &m_machine;
};

} // namespace ui
