// Shader files in the kit's container form, for tests that load effects.
#pragma once

#include "modules/render/kit/shader_container.h"

#include <cstdint>
#include <string>

namespace vorn_test {

inline std::string shader_file(std::uint8_t stage, std::string const &text)
{
	std::string file(bgfx::container::HEADER_SIZE, '\0');
	bgfx::container::write_header(reinterpret_cast<std::uint8_t *>(file.data()), stage, std::uint32_t(text.size()));
	return file + text;
}

// the trivial vertex or fragment shader
inline std::string shader_file(std::uint8_t stage)
{
	return shader_file(stage, (stage == bgfx::container::STAGE_VERTEX) ? "void main() { gl_Position = vec4(0.0); }\n"
			: "out vec4 c; void main() { c = vec4(1.0); }\n");
}

} // namespace vorn_test
