// A plain kit texture with its name and size.
#pragma once

#include "texturehandleprovider.h"

#include <cstdint>
#include <string>

class bgfx_texture : public bgfx_texture_handle_provider
{
public:
	// rowpixels = width; filled from the pixels, or with zero bytes without
	bgfx_texture(std::string name, bgfx::TextureFormat::Enum format, std::uint16_t width, std::uint16_t height, std::uint64_t flags,
			void const *pixels = nullptr);
	// width x multiplier / divisor texels of rowpixels (0: width), made
	// empty and then filled from the kit block with the given pitch
	bgfx_texture(std::string name, bgfx::TextureFormat::Enum format, std::uint16_t width, std::uint16_t height, bgfx::Memory const *pixels,
			std::uint64_t flags, std::uint16_t pitch, std::uint16_t rowpixels = 0, std::uint32_t width_divisor = 1,
			std::uint32_t width_multiplier = 1);
	~bgfx_texture() override;

	bgfx_texture(bgfx_texture const &) = delete;
	bgfx_texture &operator=(bgfx_texture const &) = delete;

	bgfx::TextureHandle texture_handle() override { return m_texture; }
	bool is_render_target() const override { return false; }
	std::uint16_t width() const override { return m_width; }
	std::uint16_t height() const override { return m_height; }
	std::uint16_t rowpixels() const override { return m_rowpixels; }
	std::uint32_t width_divisor() const override { return m_width_div; }
	std::uint32_t width_multiplier() const override { return m_width_mul; }

	std::string const &name() const { return m_name; }
	bgfx::TextureFormat::Enum format() const { return m_format; }

	// uploads the whole texture again
	void update(bgfx::Memory const *pixels, std::uint16_t pitch = 0xffff);

private:
	std::uint16_t kit_width() const { return std::uint16_t(std::uint32_t(m_rowpixels) * m_width_mul / m_width_div); }

	std::string m_name;
	bgfx::TextureFormat::Enum m_format;
	std::uint16_t m_width;
	std::uint16_t m_height;
	std::uint16_t m_rowpixels;
	std::uint32_t m_width_div;
	std::uint32_t m_width_mul;
	bgfx::TextureHandle m_texture;
};
