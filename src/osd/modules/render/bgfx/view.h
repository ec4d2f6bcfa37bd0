// The kit views that passes draw into.  An orthographic view maps window
// pixels with the origin at the top left and y growing downwards.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class bgfx_target;
class osd_renderer;

class bgfx_view
{
public:
	bgfx_view(osd_renderer &renderer, std::uint32_t view_index, bgfx_target *target, std::vector<std::uint32_t> &seen_views);
	virtual ~bgfx_view() = default;

	// the frame buffer, rectangle, once per frame the clear and mode, and
	// the matrices of the kit view
	virtual void configure_view() = 0;
	virtual void configure_transform() = 0;

	void set_index(std::uint32_t index) { m_view_index = index; }
	// a window's new back buffer after a resize
	void set_target(bgfx_target *target) { m_target = target; }
	std::uint32_t get_index() const { return m_view_index; }
	void set_size(std::uint32_t width, std::uint32_t height) { m_width = width; m_height = height; }
	std::int32_t window_index() const { return m_window_index; }
	void set_window_index(std::int32_t index) { m_window_index = index; }
	std::uint32_t width() const { return m_width; }
	std::uint32_t height() const { return m_height; }

protected:
	osd_renderer &m_renderer;
	std::uint32_t m_view_index;
	bgfx_target *m_target;
	std::vector<std::uint32_t> &m_seen_views;
	std::int32_t m_window_index = -1;
	std::uint32_t m_width = 0;
	std::uint32_t m_height = 0;
	float m_z_near = 0.0f;
	float m_z_far = 100.0f;
	std::uint32_t m_clear_color = 0;
	float m_clear_depth = 1.0f;
	std::uint8_t m_clear_stencil = 0;
	bool m_do_clear_color = true;
	bool m_do_clear_depth = true;
	bool m_do_clear_stencil = false;
};

class bgfx_ortho_view : public bgfx_view
{
public:
	using bgfx_view::bgfx_view;

	void configure_view() override;
	void configure_transform() override;

	// takes the renderer's window's index and that window's size from the
	// renderer's table of window sizes (width, height by window index);
	// fatal when the window is gone
	void follow_window(std::vector<std::pair<std::uint32_t, std::uint32_t>> const &window_sizes);
};
