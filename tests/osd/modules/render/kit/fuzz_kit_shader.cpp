// Fuzzing harness of the kit's shader files, run by hand.  Each input is
// handed to createShader as a shader file; whatever its header says, the
// kit must give a shader or the invalid handle, never read past the block
// or crash.  A shader it takes is linked with a shader of the other stage.
// The no-op back end checks the file alone; with VORN_KIT_FUZZ_BACKEND=opengl
// (and a display) the OpenGL back end compiles and links the text too.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option KIT_SHADER_LIBFUZZER) it is a libFuzzer target; built without, it
// runs the files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "osd/quiet_output.h"

#include "modules/render/kit/bgfx.h"
#include "modules/render/kit/shader_container.h"
#include "modules/render/sdlglcontext.h"

#include "utility/fuzz/fuzz_runner.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bgfx::ShaderHandle s_partner[3];   // a working shader of each stage

bgfx::ShaderHandle make(std::uint8_t stage, std::string const &text)
{
	std::string file(bgfx::container::HEADER_SIZE, '\0');
	bgfx::container::write_header(reinterpret_cast<std::uint8_t *>(file.data()), stage, std::uint32_t(text.size()));
	file += text;
	return bgfx::createShader(bgfx::copy(file.data(), std::uint32_t(file.size())));
}

void start_kit()
{
	static bool started = false;
	if (started)
		return;
	started = true;
	bgfx::Init init;
	init.type = bgfx::RendererType::Noop;
	char const *const backend = std::getenv("VORN_KIT_FUZZ_BACKEND");
	if (backend && !std::strcmp(backend, "opengl"))
	{
		if (SDL_Init(SDL_INIT_VIDEO) != 0)
		{
			std::fprintf(stderr, "no display for OpenGL: %s\n", SDL_GetError());
			std::abort();
		}
		sdl_gl_context::set_context_attributes();
		init.type = bgfx::RendererType::OpenGL;
		init.platformData.nwh = SDL_CreateWindow("fuzz", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
	}
	if (!bgfx::init(init))
	{
		std::fprintf(stderr, "the kit did not start\n");
		std::abort();
	}
	s_partner[bgfx::container::STAGE_VERTEX] = make(bgfx::container::STAGE_VERTEX,
			"#version 330\nin vec3 a_position;\nout vec4 v_color0;\nvoid main() { gl_Position = vec4(a_position, 1.0); v_color0 = vec4(1.0); }\n");
	s_partner[bgfx::container::STAGE_FRAGMENT] = make(bgfx::container::STAGE_FRAGMENT,
			"#version 330\nin vec4 v_color0;\nout vec4 o_color;\nvoid main() { o_color = v_color0; }\n");
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	start_kit();
	vorn_test::quiet_output quiet;
	bgfx::ShaderHandle const shader = bgfx::createShader(bgfx::copy(data, std::uint32_t(size)));
	bgfx::container::shader_text parsed;
	std::string error;
	bool const well_formed = bgfx::container::parse(data, size, parsed, error);
	if (bgfx::isValid(shader) && !well_formed)
	{
		std::fprintf(stderr, "a malformed shader file was taken: %s\n", error.c_str());
		std::abort();
	}
	if (bgfx::isValid(shader))
	{
		bool const vertex = parsed.stage == bgfx::container::STAGE_VERTEX;
		bgfx::ProgramHandle const program = vertex ? bgfx::createProgram(shader, s_partner[bgfx::container::STAGE_FRAGMENT])
				: bgfx::createProgram(s_partner[bgfx::container::STAGE_VERTEX], shader);
		bgfx::destroy(program);
		bgfx::destroy(shader);
	}
	bgfx::frame();
}

} // anonymous namespace


extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	exercise(data, size);
	return 0;
}

#if !defined(VORN_LIBFUZZER)
int main(int argc, char **argv)
{
	int const result = vorn_test::run_fuzz_inputs(argc, argv, exercise);
	bgfx::shutdown();
	return result;
}
#endif
