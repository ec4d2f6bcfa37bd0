// The kit's compiled shader files ("<name>.bin"): a 12-byte header, then
// the GLSL 3.30 source text.
//
//   bytes 0-3   magic "VKSH"
//   byte  4     stage: 1 vertex, 2 fragment
//   byte  5     container version (1)
//   bytes 6-7   0
//   bytes 8-11  length of the text in bytes, little-endian
//   then the text, followed by nothing but zero bytes (a reader may add a
//   terminating zero of its own)
//
// The build packs the sources of data/bgfx/shaders into this form once
// glslangValidator has checked them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bgfx::container {

constexpr char MAGIC[4] = { 'V', 'K', 'S', 'H' };
constexpr std::uint8_t STAGE_VERTEX = 1;
constexpr std::uint8_t STAGE_FRAGMENT = 2;
constexpr std::uint8_t VERSION = 1;
constexpr std::size_t HEADER_SIZE = 12;

struct shader_text
{
	std::uint8_t stage = 0;
	std::string_view text;     // points into the block that was parsed
};

// checks a block; on failure false with the reason in error
bool parse(std::uint8_t const *data, std::size_t size, shader_text &result, std::string &error);

// the header for a text of that stage and length
void write_header(std::uint8_t *header, std::uint8_t stage, std::uint32_t length);

} // namespace bgfx::container
