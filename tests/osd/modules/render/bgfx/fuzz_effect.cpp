// Fuzzing harness of the effect files, run by hand.  Each input is read as
// an effect file through the effect cache over the no-op kit, from a
// scratch folder that holds a working vertex and fragment shader; whatever
// the document holds, the cache must give an effect or none, with
// messages, never crash or hang.  An effect it gives is also drawn once.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option BGFX_EFFECT_LIBFUZZER) it is a libFuzzer target; built without, it
// runs the files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "osd/quiet_output.h"
#include "osd/scratch_folder.h"

#include "modules/render/bgfx/effect.h"
#include "modules/render/bgfx/effectmanager.h"
#include "modules/render/bgfx/shadermanager.h"
#include "modules/render/kit/bgfx.h"
#include "modules/render/kit/shader_container.h"
#include "shader_files.h"

#include "utility/fuzz/fuzz_runner.h"

#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using vorn_test::shader_file;

struct fuzz_state
{
	vorn_test::scratch_folder folder;
	core_options options;
};

fuzz_state &state()
{
	static std::unique_ptr<fuzz_state> s_state;
	if (!s_state)
	{
		s_state = std::make_unique<fuzz_state>();
		s_state->options.create_entry({ "bgfx_path" }, "", core_options::kind_string, s_state->folder.path());
		s_state->folder.write("shaders/dx9/vs.bin", shader_file(bgfx::container::STAGE_VERTEX));
		s_state->folder.write("shaders/dx9/fs.bin", shader_file(bgfx::container::STAGE_FRAGMENT));
		bgfx::Init init;
		init.type = bgfx::RendererType::Noop;
		if (!bgfx::init(init))
		{
			std::fprintf(stderr, "the kit did not start\n");
			std::abort();
		}
	}
	return *s_state;
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	fuzz_state &fuzz = state();
	vorn_test::quiet_output quiet;
	fuzz.folder.write("effects/fuzz.json", std::string(reinterpret_cast<char const *>(data), size));
	{
		shader_cache shaders;
		effect_cache cache(shaders);
		effect_cache::validate_effect(fuzz.options, "fuzz");
		shader_effect *const effect = cache.effect(fuzz.options, "fuzz");
		if (effect)
		{
			effect->submit(0);
			if (effect != cache.effect(fuzz.options, "fuzz"))
			{
				std::fprintf(stderr, "a loaded effect was not kept\n");
				std::abort();
			}
		}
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
