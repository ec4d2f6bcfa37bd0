// The software renderer of video mode "gdi": the primitive list is drawn
// by the software rasteriser into a 32-bit buffer of the window's client
// size, whose rows are then copied to the window (its SDL surface, or on
// Windows a top-down 32-bit DIB stretched onto the window by GDI).
#pragma once

#include "sdl/window.h"

#include <cstddef>
#include <memory>

class renderer_gdi : public osd_renderer
{
public:
	explicit renderer_gdi(std::shared_ptr<osd_window> window) : osd_renderer(std::move(window)) { }

	bool create() override { return false; }
	int render_frame(int update) override;

	// the buffer, for inspection
	u32 const *buffer() const { return m_buffer.get(); }
	std::size_t buffer_bytes() const { return m_buffer_bytes; }
	int pitch() const { return m_pitch; }

	// draws the list into the buffer at the size, growing the buffer when
	// needed; the rows are pitch pixels apart
	void draw_into_buffer(primitive_list *list, int width, int height);

private:
	std::unique_ptr<u32[]> m_buffer;
	std::size_t m_buffer_bytes = 0;
	int m_pitch = 0;
};
