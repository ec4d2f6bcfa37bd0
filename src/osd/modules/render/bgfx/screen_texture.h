// Render textures handed to the kit: raw uploads whose kit format lets a
// shader decode them, and conversions on the processor to BGRA8 pixels
// (0xAARRGGBB, bytes B, G, R, A in memory).
#pragma once

#include "modules/render/kit/bgfx.h"

#include <cstdint>

class rgb_t;

// The format bits are the primitive flags masked with 0xF0: 0x10 palette
// indices (16-bit), 0x20 RGB32, 0x30 ARGB32, 0x40 YUY16.  The block refers
// to the raw pixels themselves, which the kit reads during the call the
// block is handed to; null for any other format, with the outputs untouched.
bgfx::Memory const *screen_texture_upload(bgfx::TextureFormat::Enum &format, std::uint32_t format_bits, std::uint32_t rowpixels,
		std::uint32_t height, rgb_t const *table, void const *pixels, std::uint16_t &pitch, std::uint32_t &width_divisor,
		std::uint32_t &width_multiplier);

// width x height BGRA8 pixels in a new kit block; rows of a format that has
// no conversion, and palette indices without a palette, are opaque black
bgfx::Memory const *texture_to_bgra(std::uint32_t format_bits, std::uint32_t width, std::uint32_t height, std::uint32_t rowpixels,
		rgb_t const *table, void const *pixels);

// one row of YUY16 pairs to BGRA8, each pixel written repeat times; the
// luma goes through byte 0 of the table's entries when there is one.  An
// odd last pixel has no pair and is written opaque black.
void yuy16_to_bgra(std::uint32_t *out, std::uint16_t const *source, std::uint32_t width, rgb_t const *table, std::uint32_t repeat);
