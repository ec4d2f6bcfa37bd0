// Reading and writing the header of the kit's shader files.

#include "shader_container.h"

#include <algorithm>
#include <cstring>

namespace bgfx::container {

// Checks a shader file's header and hands out its text, while write_header produces the matching
// header. The checks run from the size onwards, so no byte is read before it is known to exist.
// The result is written only on success, and its text points into the caller's data, which must
// outlive it.
bool parse(std::uint8_t const *data, std::size_t size, shader_text &result, std::string &error)
{
	if (!data || size < HEADER_SIZE)
	{
		error = "shorter than the shader header";
		return false;
	}
	if (std::memcmp(data, MAGIC, sizeof(MAGIC)) != 0)
	{
		error = "not a shader file (wrong magic)";
		return false;
	}
	std::uint8_t const stage = data[4];
	if ((stage != STAGE_VERTEX) && (stage != STAGE_FRAGMENT))
	{
		error = "unknown shader stage " + std::to_string(stage);
		return false;
	}
	if (data[5] != VERSION)
	{
		error = "unsupported shader file version " + std::to_string(data[5]);
		return false;
	}
	// Lowest byte first: 0x2c, 0x01, 0, 0 gives 300.
	std::uint32_t const length = std::uint32_t(data[8]) | (std::uint32_t(data[9]) << 8) | (std::uint32_t(data[10]) << 16) | (std::uint32_t(data[11]) << 24);
	std::size_t const room = size - HEADER_SIZE;
	if (length == 0 || length > room)
	{
		error = "shader text length " + std::to_string(length) + " does not fit the " + std::to_string(room) + " bytes after the header";
		return false;
	}
	char const *const text = reinterpret_cast<char const *>(data + HEADER_SIZE);
	if (std::memchr(text, 0, length))
	{
		error = "shader text holds a zero byte";
		return false;
	}
	// Zero padding may follow the text.
	if (std::any_of(data + HEADER_SIZE + length, data + size, [] (std::uint8_t b) { return b != 0; }))
	{
		error = "bytes after the shader text";
		return false;
	}
	result.stage = stage;
	result.text = std::string_view(text, length);
	return true;
}

// The buffer needs at least 12 bytes; the text itself is the caller's to write.
void write_header(std::uint8_t *header, std::uint8_t stage, std::uint32_t length)
{
	std::memcpy(header, MAGIC, sizeof(MAGIC));
	header[4] = stage;
	header[5] = VERSION;
	header[6] = header[7] = 0;
	for (int i = 0; i < 4; ++i)
		header[8 + i] = std::uint8_t(length >> (8 * i));
}

} // namespace bgfx::container
