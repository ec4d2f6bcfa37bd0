// Plain kit textures.

#include "texture.h"

#include <cstring>
#include <utility>

// Holds one kit texture from creation to destruction. One constructor fills it from a pixel array
// or with zeros; the other creates it empty and uploads a kit block, which update() can repeat
// later. That constructor and update() both take the texel width from kit_width(), so the row,
// divisor and multiplier fields have to be set before the texture is made.
bgfx_texture::bgfx_texture(std::string name, bgfx::TextureFormat::Enum format, std::uint16_t width, std::uint16_t height,
		std::uint64_t flags, void const *pixels)
	: m_name(std::move(name))
	, m_format(format)
	, m_width(width)
	, m_height(height)
	, m_rowpixels(width)
	, m_width_div(1)
	, m_width_mul(1)
{
	bgfx::TextureInfo info;
	bgfx::calcTextureSize(info, width, height, 1, false, false, 1, format);
	if (pixels)
	{
		m_texture = bgfx::createTexture2D(width, height, false, 1, format, flags, bgfx::copy(pixels, info.storageSize));
	}
	else
	{
		m_texture = bgfx::createTexture2D(width, height, false, 1, format, flags);
		bgfx::Memory const *const zeros = bgfx::alloc(info.storageSize);
		if (zeros)
		{
			std::memset(zeros->data, 0, zeros->size);
			// Bytes per row: a 64x32 BGRA8 texture has 8192 bytes, so 256. The test avoids
			// dividing by a zero height.
			std::uint16_t const pitch = height ? std::uint16_t(info.storageSize / height) : 0;
			bgfx::updateTexture2D(m_texture, 0, 0, 0, 0, width, height, zeros, pitch);
		}
	}
}

bgfx_texture::bgfx_texture(std::string name, bgfx::TextureFormat::Enum format, std::uint16_t width, std::uint16_t height,
		bgfx::Memory const *pixels, std::uint64_t flags, std::uint16_t pitch, std::uint16_t rowpixels, std::uint32_t width_divisor,
		std::uint32_t width_multiplier)
	: m_name(std::move(name))
	, m_format(format)
	, m_width(width)
	, m_height(height)
	, m_rowpixels(rowpixels ? rowpixels : width)
	, m_width_div(width_divisor ? width_divisor : 1)
	, m_width_mul(width_multiplier)
{
	// Created without data because bgfx makes a texture given data at creation immutable, and
	// update() has to write to this one again. With rowpixels 320, multiplier 1 and divisor 2 it
	// is 160 texels wide.
	m_texture = bgfx::createTexture2D(kit_width(), height, false, 1, format, flags);
	bgfx::updateTexture2D(m_texture, 0, 0, 0, 0, kit_width(), height, pixels, pitch);
}

bgfx_texture::~bgfx_texture()
{
	bgfx::destroy(m_texture);
}

void bgfx_texture::update(bgfx::Memory const *pixels, std::uint16_t pitch)
{
	bgfx::updateTexture2D(m_texture, 0, 0, 0, 0, kit_width(), m_height, pixels, pitch);
}
