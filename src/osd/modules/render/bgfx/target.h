// A render target: one or two pages of a colour and a depth texture with a
// frame buffer over them, or the back buffer of a window.  A double-buffered
// target is drawn into one page while the other is sampled.
#pragma once

#include "texturehandleprovider.h"

#include <cstdint>
#include <memory>
#include <string>

// how a target is sized: by the screen's guest size, its native (window)
// size, or fixed by the chain
enum bgfx_target_style : std::uint32_t
{
	TARGET_STYLE_GUEST = 0,
	TARGET_STYLE_NATIVE = 1,
	TARGET_STYLE_CUSTOM = 2
};

class bgfx_target : public bgfx_texture_handle_provider
{
public:
	// width and height are multiplied by scale; a zero width or height
	// leaves the target uninitialised, with no kit objects
	bgfx_target(std::string name, bgfx::TextureFormat::Enum format, std::uint16_t width, std::uint16_t height, std::uint32_t style,
			bool double_buffer, bool filter, std::uint16_t scale, std::uint32_t screen);
	// the back buffer of a window
	bgfx_target(void *native_window, std::uint16_t width, std::uint16_t height);
	~bgfx_target() override;

	bgfx_target(bgfx_target const &) = delete;
	bgfx_target &operator=(bgfx_target const &) = delete;

	// the colour texture of the page not drawn into
	bgfx::TextureHandle texture_handle() override;
	bool is_render_target() const override { return true; }
	std::uint16_t width() const override { return m_width; }
	std::uint16_t height() const override { return m_height; }
	std::uint16_t rowpixels() const override { return m_width; }
	std::uint32_t width_divisor() const override { return 1; }
	std::uint32_t width_multiplier() const override { return 1; }

	// the frame buffer of the current page, invalid when uninitialised
	bgfx::FrameBufferHandle frame_buffer() const;
	void swap_pages();

	std::string const &name() const { return m_name; }
	bgfx::TextureFormat::Enum format() const { return m_format; }
	std::uint32_t style() const { return m_style; }
	bool double_buffered() const { return m_double_buffer; }
	bool filter() const { return m_filter; }
	std::uint16_t scale() const { return m_scale; }
	std::uint32_t screen_index() const { return m_screen; }
	std::uint32_t current_page() const { return m_current_page; }
	bool initialized() const { return m_initialized; }
	std::uint32_t page_count() const { return m_page_count; }

private:
	std::string m_name;
	bgfx::TextureFormat::Enum m_format;
	std::unique_ptr<bgfx::FrameBufferHandle[]> m_targets;
	// the colour textures of all pages, then the depth textures
	std::unique_ptr<bgfx::TextureHandle[]> m_textures;
	std::uint16_t m_width;
	std::uint16_t m_height;
	bool m_double_buffer;
	std::uint32_t m_style;
	bool m_filter;
	std::uint16_t m_scale;
	std::uint32_t m_screen;
	std::uint32_t m_current_page = 0;
	bool m_initialized = false;
	std::uint32_t m_page_count;
};
