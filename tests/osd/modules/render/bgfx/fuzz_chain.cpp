// Fuzzing harness of the chain files, run by hand.  Each input is read as
// the chain file of both screens of a window through the chain manager over
// the no-op kit, from a scratch folder that holds working shaders and
// effects; whatever the document holds, the screens must get a chain or
// none, with messages, never crash or hang.  A chain that loads is run for
// a few frames, its sliders moved and its selection changed.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option BGFX_CHAIN_LIBFUZZER) it is a libFuzzer target; built without, it
// runs the files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "osd/quiet_output.h"
#include "osd/scratch_folder.h"

#include "modules/render/bgfx/chainmanager.h"
#include "modules/render/bgfx/effectmanager.h"
#include "modules/render/bgfx/shadermanager.h"
#include "modules/render/bgfx/slider.h"
#include "modules/render/bgfx/targetmanager.h"
#include "modules/render/bgfx/texturemanager.h"
#include "modules/render/kit/bgfx.h"
#include "modules/render/kit/shader_container.h"
#include "shader_files.h"

#include "utility/fuzz/fuzz_runner.h"

#include "options.h"
#include "render/render.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using vorn_test::shader_file;

struct fuzz_state
{
	vorn_test::scratch_folder folder;
	core_options options;
};

struct quiet_notifier : slider_dirty_notifier
{
	void mark_sliders_changed() override { }
};

fuzz_state &state()
{
	static std::unique_ptr<fuzz_state> s_state;
	if (!s_state)
	{
		s_state = std::make_unique<fuzz_state>();
		fuzz_state &s = *s_state;
		s.options.create_entry({ "bgfx_path" }, "", core_options::kind_string, s.folder.path());
		s.options.create_entry({ "bgfx_screen_chains" }, "", core_options::kind_string, "fuzz,fuzz");
		s.options.create_entry({ "artpath" }, "", core_options::kind_string, s.folder.path() + "/art");
		s.options.create_entry({ "fuzz_texture" }, "", core_options::kind_string, "");
		s.folder.write("shaders/dx9/vs.bin", shader_file(bgfx::container::STAGE_VERTEX));
		s.folder.write("shaders/dx9/fs.bin", shader_file(bgfx::container::STAGE_FRAGMENT));
		std::string const effect = "{ \"depth\": {}, \"cull\": {}, \"write\": { \"rgb\": true }, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": ["
				"{ \"name\": \"s_tex\", \"type\": \"int\", \"values\": [ 1.0 ] }, { \"name\": \"s_pal\", \"type\": \"int\", \"values\": [ 1.0 ] },"
				"{ \"name\": \"u_tint\", \"type\": \"vec4\", \"values\": [ 0.0, 0.0, 0.0, 0.0 ] },"
				"{ \"name\": \"u_screen_dims\", \"type\": \"vec4\", \"values\": [ 0.0, 0.0, 0.0, 0.0 ] },"
				"{ \"name\": \"u_tex_size0\", \"type\": \"vec4\", \"values\": [ 0.0, 0.0, 0.0, 0.0 ] } ] }";
		for (char const *name : { "e", "misc/texconv_palette16", "misc/texconv_rgb32", "misc/texconv_yuy16", "misc/bcg_adjust" })
			s.folder.write(std::string("effects/") + name + ".json", effect);
		s.folder.write("chains/other.json", "{ \"name\": \"o\", \"author\": \"a\", \"passes\": [] }");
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
	fuzz.folder.write("chains/fuzz.json", std::string(reinterpret_cast<char const *>(data), size));
	{
		std::uint32_t pixels[16 * 8] = {};
		rgb_t table[20] = {};
		primitive_list list;
		for (int i = 0; i < 2; ++i)
		{
			render_primitive &prim = *list.alloc(render_primitive::QUAD);
			prim.bounds = prim.full_bounds = render_bounds{ 0, 0, 40, 30 };
			prim.flags = PRIMFLAG_SCREENTEX_MASK | ((i ? 2u : 1u) << PRIMFLAG_TEXFORMAT_SHIFT) | (1u << PRIMFLAG_BLENDMODE_SHIFT);
			prim.texture.base = pixels;
			prim.texture.width = 8;
			prim.texture.height = 8;
			prim.texture.rowpixels = 16;
			prim.texture.palette = table;
			prim.texture.palette_length = 20;
			list.append(prim);
		}

		shader_cache shaders;
		effect_cache effects(shaders);
		texture_registry textures;
		target_registry targets(textures);
		quiet_notifier notifier;
		{
			chain_manager manager(nullptr, fuzz.options, textures, targets, effects, 0, notifier);
			for (int frame = 0; frame < 3; ++frame)
			{
				manager.prepare_screen_textures(list);
				manager.run_screen_chains(1, [] (std::uint32_t) { return chain_view_facts{}; }, frame == 1);
				bgfx::frame();
			}
			// the chains' own sliders; a chain selection rebuilds every chain
			// (and its sliders), so those come after
			std::string text;
			std::vector<ui_slider *> selections;
			for (std::uint32_t screen = 0; screen < manager.selection_items().size(); ++screen)
				selections.push_back(manager.selection_slider(screen));
			for (menu_entry const &item : manager.slider_items())
				if (auto *const slider = static_cast<ui_slider *>(item.ref);
						slider && std::find(selections.begin(), selections.end(), slider) == selections.end())
				{
					slider->adjust(&text, SLIDER_NOCHANGE);
					slider->adjust(&text, slider->maximum);
					slider->adjust(&text, slider->minimum);
				}
			// screen 1 to the other chain and back: screen 0 keeps its values
			if (manager.screen_count() > 1 && manager.available_chains().size() > 2)
			{
				manager.selection_slider(1)->adjust(&text, 1);
				manager.selection_slider(1)->adjust(&text, 2);
				manager.prepare_screen_textures(list);
				manager.run_screen_chains(1, [] (std::uint32_t) { return chain_view_facts{}; }, false);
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
