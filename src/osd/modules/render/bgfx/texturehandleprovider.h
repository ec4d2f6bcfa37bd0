// Anything a shader pass can sample: a plain kit texture or a render
// target.  The kit texture is rowpixels x width_multiplier / width_divisor
// texels wide, so that packed formats (two pixels per 32-bit texel) become
// narrower kit textures and byte formats wider ones.
#pragma once

#include "modules/render/kit/bgfx.h"

#include <cstdint>

class bgfx_texture_handle_provider
{
public:
	virtual ~bgfx_texture_handle_provider() = default;

	virtual bgfx::TextureHandle texture_handle() = 0;
	virtual bool is_render_target() const = 0;
	virtual std::uint16_t width() const = 0;
	virtual std::uint16_t height() const = 0;
	virtual std::uint16_t rowpixels() const = 0;
	virtual std::uint32_t width_divisor() const = 0;
	virtual std::uint32_t width_multiplier() const = 0;
};
