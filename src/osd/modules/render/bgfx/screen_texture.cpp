// Screen texture uploads and conversions.  The conversions run over every
// texel of every changed texture drawn without a chain (hot path).

#include "screen_texture.h"

#include "modules/render/ogltexture.h"

#include "palette.h"

#include <algorithm>

namespace {

constexpr std::uint32_t FORMAT_PALETTE16 = 0x10;
constexpr std::uint32_t FORMAT_RGB32 = 0x20;
constexpr std::uint32_t FORMAT_ARGB32 = 0x30;
constexpr std::uint32_t FORMAT_YUY16 = 0x40;

constexpr std::uint32_t OPAQUE_BLACK = 0xff000000;

// the three 256-entry tables of an RGB texture, as blue-to-red swapped
// BGRA: table[R] | table[256 + G] | table[512 + B] with bytes 0 and 2
// exchanged
inline std::uint32_t through_tables(std::uint32_t const *table, std::uint32_t p, std::uint32_t alpha)
{
	std::uint32_t const v = table[(p >> 16) & 0xff] | table[256 + ((p >> 8) & 0xff)] | table[512 + (p & 0xff)] | alpha;
	return (v & 0xff00ff00) | ((v >> 16) & 0xff) | ((v & 0xff) << 16);
}

// the output never overlaps the palette, so the loads of the next pixels
// need not wait for the stores of the last
void convert_palette_row(std::uint32_t *__restrict dst, std::uint16_t const *__restrict src, std::uint32_t width,
		std::uint32_t const *__restrict palette)
{
	for (std::uint32_t x = 0; x < width; ++x)
		dst[x] = (palette[src[x]] & 0xffffff) | OPAQUE_BLACK;
}

} // anonymous namespace

bgfx::Memory const *screen_texture_upload(bgfx::TextureFormat::Enum &format, std::uint32_t format_bits, std::uint32_t rowpixels,
		std::uint32_t height, rgb_t const *table, void const *pixels, std::uint16_t &pitch, std::uint32_t &width_divisor,
		std::uint32_t &width_multiplier)
{
	bgfx::TextureFormat::Enum kit_format;
	std::uint32_t divisor = 1, multiplier = 1, texel_width, bytes_per_row;
	switch (format_bits)
	{
	case FORMAT_PALETTE16:
		kit_format = bgfx::TextureFormat::R8;
		multiplier = 2;
		texel_width = rowpixels * 2;
		bytes_per_row = rowpixels * 2;
		break;
	case FORMAT_RGB32:
	case FORMAT_ARGB32:
		kit_format = bgfx::TextureFormat::BGRA8;
		texel_width = rowpixels;
		bytes_per_row = rowpixels * 4;
		break;
	case FORMAT_YUY16:
		kit_format = bgfx::TextureFormat::BGRA8;
		divisor = 2;
		texel_width = rowpixels / 2;
		bytes_per_row = rowpixels * 2;
		break;
	default:
		return nullptr;
	}

	bgfx::TextureInfo info;
	bgfx::calcTextureSize(info, std::uint16_t(texel_width), std::uint16_t(height), 1, false, false, 1, kit_format);
	format = kit_format;
	pitch = std::uint16_t(bytes_per_row);
	width_divisor = divisor;
	width_multiplier = multiplier;
	// the kit takes the rows as they are, during the call the block goes to
	return bgfx::makeRef(pixels, info.storageSize);
}

void yuy16_to_bgra(std::uint32_t *out, std::uint16_t const *source, std::uint32_t width, rgb_t const *table, std::uint32_t repeat)
{
	// the pairs decode exactly as the OpenGL renderer's YUY rows do
	std::uint32_t const paired = width & ~1u;
	copy_yuy16_row_to_argb(out, source, int(paired), table, 0, int(repeat));
	if (width & 1)
		std::fill_n(out + std::size_t(paired) * repeat, repeat, OPAQUE_BLACK);
}

bgfx::Memory const *texture_to_bgra(std::uint32_t format_bits, std::uint32_t width, std::uint32_t height, std::uint32_t rowpixels,
		rgb_t const *table, void const *pixels)
{
	bgfx::Memory const *const memory = bgfx::alloc(width * height * 4);
	if (!memory)
		return nullptr;
	auto *const base = reinterpret_cast<std::uint32_t *>(memory->data);
	auto const *const lut = reinterpret_cast<std::uint32_t const *>(table);
	for (std::uint32_t y = 0; y < height; ++y)
	{
		std::uint32_t *const dst = base + std::size_t(y) * width;
		switch (format_bits)
		{
		case FORMAT_PALETTE16:
		{
			// indices without a palette have no colour
			auto const *const src = static_cast<std::uint16_t const *>(pixels) + std::size_t(y) * rowpixels;
			if (lut)
				convert_palette_row(dst, src, width, lut);
			else
				std::fill_n(dst, width, OPAQUE_BLACK);
			break;
		}
		case FORMAT_RGB32:
		{
			auto const *const src = static_cast<std::uint32_t const *>(pixels) + std::size_t(y) * rowpixels;
			if (lut)
				for (std::uint32_t x = 0; x < width; ++x)
					dst[x] = through_tables(lut, src[x], OPAQUE_BLACK);
			else
				for (std::uint32_t x = 0; x < width; ++x)
					dst[x] = src[x] | OPAQUE_BLACK;
			break;
		}
		case FORMAT_ARGB32:
		{
			auto const *const src = static_cast<std::uint32_t const *>(pixels) + std::size_t(y) * rowpixels;
			if (lut)
				for (std::uint32_t x = 0; x < width; ++x)
					dst[x] = through_tables(lut, src[x], src[x] & 0xff000000);
			else
				std::copy_n(src, width, dst);
			break;
		}
		case FORMAT_YUY16:
			yuy16_to_bgra(dst, static_cast<std::uint16_t const *>(pixels) + std::size_t(y) * rowpixels, width, table, 1);
			break;
		default:
			std::fill_n(dst, width, OPAQUE_BLACK);
			break;
		}
	}
	return memory;
}
