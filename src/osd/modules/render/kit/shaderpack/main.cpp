// Packs a GLSL source (".vert" or ".frag") into the kit's shader file form,
// writing the same file to every output named:
//   vorn_shaderpack <source> <output> [<output>...]

#include "../shader_container.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// Turns one GLSL source into a header followed by its unchanged bytes. The extension picks the
// stage, then the whole source is read and checked before the first output is opened, so a
// rejected source leaves existing outputs untouched.
int main(int argc, char **argv)
{
	if (argc < 3)
	{
		std::fprintf(stderr, "usage: %s <source.vert|source.frag> <output> [<output>...]\n", argv[0]);
		return 1;
	}
	std::string_view const source(argv[1]);
	std::uint8_t stage;
	if (source.ends_with(".vert"))
		stage = bgfx::container::STAGE_VERTEX;
	else if (source.ends_with(".frag"))
		stage = bgfx::container::STAGE_FRAGMENT;
	else
	{
		std::fprintf(stderr, "%s: the source must end in .vert or .frag\n", argv[1]);
		return 1;
	}
	std::ifstream in(argv[1], std::ios::binary);
	std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (!in.good() && !in.eof())
	{
		std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
		return 1;
	}
	// A zero byte is refused because zeros may follow the text in the container, so a reader could
	// not tell it from padding. The size limit keeps header plus text within 32 bits.
	if (text.empty() || (text.find('\0') != std::string::npos) || (text.size() > 0xffffffffu - bgfx::container::HEADER_SIZE))
	{
		std::fprintf(stderr, "%s: empty, too long or holding a zero byte\n", argv[1]);
		return 1;
	}
	std::uint8_t header[bgfx::container::HEADER_SIZE];
	bgfx::container::write_header(header, stage, std::uint32_t(text.size()));
	for (int i = 2; i < argc; ++i)
	{
		std::ofstream out(argv[i], std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<char const *>(header), sizeof(header));
		out.write(text.data(), std::streamsize(text.size()));
		// The first failure ends the run; outputs named earlier stay written.
		if (!out)
		{
			std::fprintf(stderr, "%s: cannot be written\n", argv[i]);
			return 1;
		}
	}
	return 0;
}
