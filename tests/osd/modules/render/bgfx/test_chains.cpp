// Post-processing chains over the no-op kit: the chain file readers with
// their messages, passes at run time, and the chain manager with two
// screens.

#include "modules/render/bgfx/chain.h"
#include "modules/render/bgfx/chainmanager.h"
#include "modules/render/bgfx/chainreader.h"
#include "modules/render/bgfx/effect.h"
#include "modules/render/bgfx/effectmanager.h"
#include "modules/render/bgfx/entryuniform.h"
#include "modules/render/bgfx/parameter.h"
#include "modules/render/bgfx/uniform.h"
#include "modules/render/bgfx/shadermanager.h"
#include "modules/render/bgfx/slider.h"
#include "modules/render/bgfx/target.h"
#include "modules/render/bgfx/targetmanager.h"
#include "modules/render/bgfx/texture.h"
#include "modules/render/bgfx/texturehandleprovider.h"
#include "modules/render/bgfx/texturemanager.h"
#include "modules/render/kit/shader_container.h"
#include "shader_files.h"

#include "noop_kit.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "bitmap.h"
#include "corefile.h"
#include "emucore.h"
#include "png.h"
#include "options.h"
#include "render/render.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using vorn_test::shader_file;

using bgfx::trace::call;

// Reads chain files from JSON texts and checks the resulting chains, the exact messages, the
// recorded kit calls and the manager's state. The chains fixture puts shaders, effects and options
// in place; read() then hands a text straight to the reader, while make_manager() goes through
// files and the bgfx_screen_chains option. On top of that, two_screens builds a primitive list
// from which the manager makes textures for each screen. Files and options have to exist before
// the manager that uses them. The effect text below has just three uniforms, so tests bind s_tex,
// s_pal and u_tint.
std::string const effect_json =
		"{ \"depth\": {}, \"cull\": {}, \"write\": { \"rgb\": true }, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": ["
		"{ \"name\": \"s_tex\", \"type\": \"int\", \"values\": [ 1.0 ] },"
		"{ \"name\": \"s_pal\", \"type\": \"int\", \"values\": [ 1.0 ] },"
		"{ \"name\": \"u_tint\", \"type\": \"vec4\", \"values\": [ 0.0, 0.0, 0.0, 0.0 ] } ] }";

// Counts change signals instead of rebuilding a menu. The count is never reset, so a test either
// starts from the fixture's fresh zero or saves the count first and compares with that plus one.
class counting_notifier : public slider_dirty_notifier
{
public:
	void mark_sliders_changed() override { ++count; }
	int count = 0;
};

// Holds what a chain needs around it for one test: the kit, a scratch folder, options, caches and
// registries, and at most one manager at a time. The caches and registries outlive the managers,
// so a test can replace its manager without loading everything again.
class chains : public vorn_test::noop_kit
{
protected:
	void SetUp() override
	{
		noop_kit::SetUp();
		// The options have to exist before make_manager() assigns bgfx_screen_chains and the
		// manager reads them. Both paths point into the scratch folder, so no test depends on
		// files installed on the machine.
		options.create_entry({ "bgfx_path" }, "", core_options::kind_string, folder.path());
		options.create_entry({ "bgfx_screen_chains" }, "", core_options::kind_string, "default");
		options.create_entry({ "artpath" }, "", core_options::kind_string, folder.path() + "/art");
		// Lets an input name an option that does exist; pass_errors covers one that does not.
		options.create_entry({ "empty_option" }, "", core_options::kind_string, "");
		options.create_entry({ "fuzz_texture" }, "", core_options::kind_string, "");
		// The file names match the "vs" and "fs" that effect_json asks for; an effect whose
		// shaders are absent could not back a pass.
		folder.write("shaders/dx9/vs.bin", shader_file(bgfx::container::STAGE_VERTEX));
		folder.write("shaders/dx9/fs.bin", shader_file(bgfx::container::STAGE_FRAGMENT));
		// All five names get the same text. The chain texts in these tests name only "e".
		for (char const *name : { "e", "misc/texconv_palette16", "misc/texconv_rgb32", "misc/texconv_yuy16", "misc/bcg_adjust" })
			folder.write(std::string("effects/") + name + ".json", effect_json);
	}

	void TearDown() override
	{
		// The manager owns chains, and dropping a chain also takes its targets out of the
		// registry, so this happens while the kit still runs. Chains that a test holds itself are
		// locals of its body and are already gone here.
		manager.reset();
		noop_kit::TearDown();
	}

	// Replaces the manager, so a reference or chain pointer got from an earlier call dangles after
	// the next one. Files that should appear in the list of chains are written before the call.
	chain_manager &make_manager(std::string const &screen_chains = "default", std::uint32_t window = 0)
	{
		// a manager's screen textures are the registry's, which a renderer
		// destroys with its manager; here the registry outlives managers
		if (manager)
		{
			manager.reset();
			// Covers "screen0" to "palette1", the names of two screens. Left in place, these
			// textures would be found by the next manager, and a test such as
			// built_in_passes_by_format would see what its previous case made. A name that stands
			// for a render target is passed over.
			for (char const *base : { "screen", "source", "palette" })
				for (int i = 0; i < 2; ++i)
					if (auto *const texture = textures.provider(base + std::to_string(i)); texture && !texture->is_render_target())
						textures.remove_provider(base + std::to_string(i), true);
		}
		// The option is set before the manager is made, because the manager takes its initial
		// choice of chains from it.
		options.assign_value("bgfx_screen_chains", screen_chains, OPTION_PRIORITY_CMDLINE);
		manager = std::make_unique<chain_manager>(nullptr, options, textures, targets, effects, window, notifier);
		return *manager;
	}

	// a chain read straight from text for screen 0
	std::unique_ptr<screen_chain> read(std::string const &text, std::uint32_t screen = 0)
	{
		// The reader needs a manager even for a text that uses none of its files, so one is made
		// unless the test has already chosen its own.
		if (!manager)
			make_manager();
		rapidjson::Document document;
		// The flag lets chain texts carry comments, which plain JSON does not allow.
		document.Parse<rapidjson::kParseCommentsFlag>(text.c_str());
		// EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
		// in a function that returns a pointer.
		EXPECT_FALSE(document.HasParseError()) << text;
		// No file is opened here. "x.json: " is only the prefix of the messages, and the reason
		// why the expected errors start with "Error: x.json: ". A text that fails gives a null
		// chain.
		return chain_file_reader::read_chain(document, "x.json: ", *manager, screen);
	}

	// Adds the required name and author, so that a test spells out only the members it is about.
	static std::string chain_with(std::string const &members)
	{
		return "{ \"name\": \"n\", \"author\": \"a\", " + members + " }";
	}

	// The members follow "output" directly, so a text given here has to begin with a comma, as in
	// ", \"input\": [ ... ]".
	static std::string pass_with(std::string const &members)
	{
		return chain_with("\"passes\": [ { \"effect\": \"e\", \"name\": \"p\", \"output\": \"out\"" + members + " } ]");
	}

	vorn_test::scratch_folder folder;
	core_options options;
	// Order matters from here on: the effect cache is built over the shader cache and the target
	// registry over the texture registry. The manager uses them all, so it is declared last and
	// would be destroyed first.
	shader_cache shaders;
	effect_cache effects{ shaders };
	texture_registry textures;
	target_registry targets{ textures };
	counting_notifier notifier;
	std::unique_ptr<chain_manager> manager;
};

// A colon parts the windows and a comma the screens of one window. From "a,b:c" window 0 gets a
// and b, window 1 gets c, and window 2, which has no field, gets an empty list. A trailing comma
// still opens one more field.
TEST(chain_names, fields_by_window)
{
	struct { char const *value; std::uint32_t window; std::vector<std::string> names; } const cases[] = {
		{ "a,b:c", 0, { "a", "b" } },
		{ "a,b:c", 1, { "c" } },
		{ "a,b:c", 2, {} },
		{ "", 0, { "" } },
		{ "", 1, {} },
		{ "a,", 0, { "a", "" } },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.names, chain_manager::window_chain_names(c.value, c.window)) << c.value << " " << c.window;
}

// A mode without a blend state of its own, 7 here, gives 0 and so sets no blend bits.
TEST(chain_blend, modes_give_the_kit_states)
{
	EXPECT_EQ(0x6565000u, chain_manager::blend_state_for_mode(1));
	EXPECT_EQ(0x1719000u, chain_manager::blend_state_for_mode(2));
	EXPECT_EQ(0x2525000u, chain_manager::blend_state_for_mode(3));
	EXPECT_EQ(0u, chain_manager::blend_state_for_mode(7));
}

// Only some combinations count as a rotation. Both flips (3) give type 2, flip X with the swap (5)
// gives 1 and flip Y with the swap (6) gives 3. One flip or the swap alone stays 0, and all three
// bits (7) give the same type as 5.
TEST(chain_rotation, types_from_the_target_orientation)
{
	// bit 0 flip X, bit 1 flip Y, bit 2 swap XY
	std::uint32_t const expected[8] = { 0, 0, 0, 2, 0, 1, 3, 1 };
	for (std::uint32_t o = 0; o < 8; ++o)
		EXPECT_EQ(expected[o], screen_chain::rotation_type_of(o)) << o;
}

TEST_F(chains, folder_scan_and_initial_choice)
{
	// One chain lies in the folder itself, one in a sub-folder, and one file has nothing before
	// its extension. The last may not be listed, which the count of three below makes sure of.
	folder.write("chains/x.json", chain_with("\"passes\": []"));
	folder.write("chains/crt/y.json", chain_with("\"passes\": []"));
	folder.write("chains/.json", "{}");
	// Window 0 takes three names. "nothing" has no file, so its screen falls back to entry 0,
	// "none", just as the third screen does by asking for it. The x after the colon belongs to
	// window 1 and has no effect here.
	chain_manager &m = make_manager("y,nothing,none:x");
	std::vector<std::pair<std::string, std::string>> listed;
	for (chain_file_entry const &entry : m.available_chains())
		listed.emplace_back(entry.name, entry.path);
	ASSERT_EQ(3u, listed.size());
	EXPECT_EQ(std::make_pair(std::string("none"), std::string()), listed[0]);
	// Only "none" has a fixed place, at the front. The others are searched for, so the test does
	// not depend on the order in which the folder is read.
	EXPECT_TRUE(std::find(listed.begin(), listed.end(), std::make_pair(std::string("x"), std::string())) != listed.end());
	EXPECT_TRUE(std::find(listed.begin(), listed.end(), std::make_pair(std::string("y"), std::string("/crt"))) != listed.end());

	ASSERT_EQ(3u, m.current_chain().size());
	EXPECT_EQ("y", m.available_chains()[m.current_chain()[0]].name);
	EXPECT_EQ(0, m.current_chain()[1]);
	EXPECT_EQ(0, m.current_chain()[2]);

	// the chains of the folder and of a sub-folder are found by the manager's names
	vorn_test::output_capture output;
	// The name to load is the entry's path, a slash and its name: "/x" for a chain in the folder
	// itself, "/crt/y" for one below it. The two that load must stay silent, since the warning
	// text is compared whole.
	EXPECT_NE(nullptr, m.load_chain_file("/x", 0));
	EXPECT_NE(nullptr, m.load_chain_file("/crt/y", 0));
	EXPECT_EQ(nullptr, m.load_chain_file("/crt/gone", 0));
	EXPECT_EQ("Unable to open chain file " + folder.path() + "/chains/crt/gone.json, falling back to no post processing\n", output.warning());
}

TEST_F(chains, root_checks_and_the_managers_warning)
{
	folder.write("chains/x.json", "{ \"name\": \"n\", \"passes\": [] }");
	chain_manager &m = make_manager("x");
	vorn_test::output_capture output;
	// The missing author gives two messages: the reader's error carries only the file name, and
	// the manager's warning adds the full path and what happens next.
	EXPECT_EQ(nullptr, m.load_chain_file("x", 0));
	EXPECT_EQ("Error: x.json: Must have string value 'author'\n\n", output.error());
	EXPECT_EQ("Unable to load chain " + folder.path() + "/chains/x.json, falling back to no post processing\n", output.warning());

	// A missing member and one of the wrong type have different messages. "targets" may be left
	// out, but if present has to be an array. A root that is not an object is reported as one
	// without a name.
	struct { char const *text; char const *message; } const cases[] = {
		{ "{ \"author\": \"a\", \"passes\": [] }", "Error: x.json: Must have string value 'name'\n\n" },
		{ "{ \"name\": 1, \"author\": \"a\", \"passes\": [] }", "Error: x.json: Value 'name' must be a string\n\n" },
		{ "{ \"name\": \"n\", \"author\": \"a\" }", "Error: x.json: Must have array value 'passes'\n\n" },
		{ "{ \"name\": \"n\", \"author\": \"a\", \"passes\": [], \"targets\": {} }", "Error: x.json: Value 'targets' must be an array\n\n" },
		{ "[ 1 ]", "Error: x.json: Must have string value 'name'\n\n" },
	};
	for (auto const &c : cases)
	{
		// A capture of its own for each case keeps the messages from piling up, so each error text
		// can be compared whole.
		vorn_test::output_capture inner;
		EXPECT_EQ(nullptr, read(c.text));
		EXPECT_EQ(c.message, inner.error()) << c.text;
	}
}

TEST_F(chains, empty_chain_and_transform_flag)
{
	// The string "true" is no error, but does not count as true either; only the JSON literal
	// turns the flag on. A chain without passes is still a chain and not null.
	auto chain = read(chain_with("\"passes\": [], \"transform\": \"true\""));
	ASSERT_NE(nullptr, chain);
	EXPECT_EQ("n", chain->name());
	EXPECT_EQ("a", chain->author());
	EXPECT_FALSE(chain->transform());
	EXPECT_TRUE(chain->passes().empty());
	EXPECT_TRUE(read(chain_with("\"passes\": [], \"transform\": true")).get()->transform());
}

TEST_F(chains, targets_sizes_and_failures)
{
	auto chain = read(chain_with("\"passes\": [], \"targets\": ["
			"{ \"name\": \"a\", \"mode\": \"custom\", \"width\": 99.9, \"height\": 10, \"scale\": 2.5 },"
			"{ \"name\": \"b\", \"mode\": \"custom\", \"width\": 8, \"height\": 8, \"scale\": 2.49, \"doublebuffer\": false } ]"));
	ASSERT_NE(nullptr, chain);
	bgfx_target *const a = targets.find_target(0, "a");
	bgfx_target *const b = targets.find_target(0, "b");
	ASSERT_NE(nullptr, a);
	ASSERT_NE(nullptr, b);
	EXPECT_EQ(3, a->scale());
	// The scale is rounded to a whole number, halves upwards: 2.5 becomes 3 and 2.49 becomes 2.
	// The width loses its fraction before it is multiplied, so 99.9 gives 99 * 3 = 297 and not
	// 300.
	EXPECT_EQ(99 * 3, a->width());
	EXPECT_EQ(2, b->scale());
	EXPECT_EQ(1u, b->page_count());
	// The registry keeps a chain's targets only as long as the chain lives.
	chain.reset();
	EXPECT_EQ(nullptr, targets.find_target(0, "a"));

	vorn_test::output_capture output;
	EXPECT_EQ(nullptr, read(chain_with("\"passes\": [], \"targets\": [ { \"name\": \"t\", \"mode\": \"custom\", \"height\": 4 } ]")));
	EXPECT_EQ("Error: x.json: targets[0]: Target 't': Must have numeric value 'width'\n\n", output.error());

	// the second target fails: the first one is gone from the registry
	EXPECT_EQ(nullptr, read(chain_with("\"passes\": [], \"targets\": ["
			"{ \"name\": \"first\", \"mode\": \"custom\", \"width\": 4, \"height\": 4 },"
			"{ \"name\": \"second\", \"mode\": \"custom\", \"width\": \"4\", \"height\": 4 } ]")));
	EXPECT_EQ(nullptr, targets.find_target(0, "first"));
}

TEST_F(chains, sliders_names_descriptions_and_errors)
{
	// A colour entry becomes three sliders, one for each component. The name gets the index (s0,
	// s1, s2), the description gets the colour's name, and each takes its own element of
	// "default": 1, 2 and 3. "any" makes the entry apply to the screen being read, here 0.
	auto chain = read(chain_with("\"passes\": [], \"sliders\": ["
			"{ \"name\": \"s\", \"type\": \"color\", \"screen\": \"any\", \"min\": [0,0,0], \"default\": [1,2,3], \"max\": [4,4,4],"
			"  \"step\": 1, \"format\": \"%f\", \"text\": \"T\" } ]"), 0);
	ASSERT_NE(nullptr, chain);
	ASSERT_EQ(3u, chain->sliders().size());
	char const *const suffixes[] = { "Red", "Green", "Blue" };
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_EQ("s" + std::to_string(i), chain->sliders()[i]->name());
		EXPECT_EQ(std::string("Window 0, Screen 0, T") + suffixes[i], chain->sliders()[i]->core_slider()->description);
		EXPECT_EQ(float(i + 1), chain->sliders()[i]->value());
	}

	// The valid rest of a scalar slider, so that a case using it can fail only for the member it
	// spells out. Cases about the type or the text write these members out themselves.
	std::string const good = "\"type\": \"float\", \"screen\": \"any\", \"format\": \"%f\", \"text\": \"T\"";
	// The type decides the form of the values: a float wants plain numbers, a vec2 arrays of two,
	// and a short array is reported by its first missing entry. A value that is neither number nor
	// array is refused with a message that does not name the slider, as is a text that is no
	// string.
	struct { std::string slider; char const *message; } const cases[] = {
		{ "\"name\": \"s\", \"min\": 0, \"default\": 0, \"max\": 1, \"step\": 0, " + good,
		  "Error: x.json: sliders[0]: Slider 's': Value 'step' must be greater than 0\n\n" },
		{ "\"name\": \"s\", \"min\": [0], \"default\": 0, \"max\": 1, \"step\": 1, " + good,
		  "Error: x.json: sliders[0]: Slider 's': value 'min' must be a number\n\n" },
		{ "\"name\": \"s\", \"min\": 0, \"default\": 0, \"max\": 1, \"step\": 1, \"type\": \"vec2\", \"screen\": \"any\", \"format\": \"%f\", \"text\": \"T\"",
		  "Error: x.json: sliders[0]: Slider 's': value 'min' must be an array\n\n" },
		{ "\"name\": \"s\", \"min\": [0,0], \"default\": [0], \"max\": [1,1], \"step\": 1, \"type\": \"vec2\", \"screen\": \"any\", \"format\": \"%f\", \"text\": \"T\"",
		  "Error: x.json: sliders[0]: Slider 's': 'default': Entry 1 must be a number\n\n" },
		{ "\"name\": \"s\", \"min\": 0, \"default\": 0, \"max\": 1, \"step\": 1, \"strings\": [ \"a\", 2 ], " + good,
		  "Error: x.json: sliders[0]: Slider 's': strings[1]: must be a string\n\n" },
		{ "\"name\": \"s\", \"min\": \"0\", \"default\": 0, \"max\": 1, \"step\": 1, " + good,
		  "Error: x.json: sliders[0]: Value 'min' must be a number or an array the size of the corresponding slider type\n\n" },
		{ "\"name\": \"s\", \"min\": 0, \"default\": 0, \"max\": 1, \"step\": 1, \"type\": \"float\", \"screen\": \"any\", \"format\": \"%f\", \"text\": 3",
		  "Error: x.json: sliders[0]: Value 'text' must be a string (how would you explain it?)\n" },
	};
	for (auto const &c : cases)
	{
		vorn_test::output_capture output;
		EXPECT_EQ(nullptr, read(chain_with("\"passes\": [], \"sliders\": [ { " + c.slider + " } ]")));
		EXPECT_EQ(c.message, output.error()) << c.slider;
	}
}

TEST_F(chains, parameters_prefix_and_kinds)
{
	vorn_test::output_capture output;
	// Two good parameters come before the bad one, so the index in the message, 2, shows that
	// entries are counted from zero.
	EXPECT_EQ(nullptr, read(chain_with("\"passes\": [], \"parameters\": ["
			"{ \"name\": \"a\", \"type\": \"frame\" }, { \"name\": \"b\", \"type\": \"time\" }, { \"name\": \"c\", \"type\": \"frame\", \"period\": \"2\" } ]")));
	EXPECT_EQ("Error: x.json: parameters[2]; Value 'period' must be numeric\n\n", output.error());

	auto chain = read(chain_with("\"passes\": [], \"parameters\": ["
			"{ \"name\": \"f\", \"type\": \"frame\", \"period\": 0.5 }, { \"name\": \"w\", \"type\": \"window\" }, { \"name\": \"o\", \"type\": \"other\" } ]"));
	ASSERT_NE(nullptr, chain);
	ASSERT_EQ(3u, chain->parameters().size());
	// A period of half a frame is accepted, and the value is still 0 after an advance.
	chain->parameters()[0]->advance(1.0);
	EXPECT_EQ(0.0f, chain->parameters()[0]->current_value());
	EXPECT_EQ(1u, chain->parameters()[1]->type());
	// An unknown parameter type is not refused; it reads as type 0.
	EXPECT_EQ(0u, chain->parameters()[2]->type());
}

TEST_F(chains, pass_errors)
{
	// The texts are compared whole, so a change to a message in the reader has to be made here
	// too. Names are looked up while the chain is read: an option, slider, parameter or uniform
	// that does not exist fails the chain at once. Targets a and b, which no chain here declares,
	// draw no message.
	struct { std::string text; std::string message; } const cases[] = {
		{ chain_with("\"passes\": [ { \"name\": \"p\", \"output\": \"o\" } ]"),
		  "Error: x.json: passes[0]: Must have string value 'effect' (what effect does this entry use?)\n\nChain entry failed validation.\n" },
		{ pass_with(", \"input\": [ { \"sampler\": \"s_tex\", \"target\": \"a\" }, { \"sampler\": \"s_tex\", \"target\": \"b\" }, { \"target\": \"c\" } ]"),
		  "Error: x.json: passes[0]: input[2: Must have string value 'sampler' (what sampler are we binding to?)\n\n" },
		{ pass_with(", \"input\": [ { \"sampler\": \"s_tex\" } ]"),
		  "Error: x.json: passes[0]: input[0: Must have string value 'target', 'texture' or 'option' (what source are we using?)\n\n" },
		{ pass_with(", \"input\": [ { \"sampler\": \"s_tex\", \"option\": \"no_such\" } ]"),
		  "Error: x.json: passes[0]: input[0: Option 'no_such' does not exist\n\n" },
		{ pass_with(", \"uniforms\": [ { \"uniform\": \"u_tint\", \"slider\": \"nope\" } ]"),
		  "Error: x.json: passes[0]: uniforms[0]: Slider 'nope' does not exist\n\n" },
		{ pass_with(", \"uniforms\": [ { \"uniform\": \"u_tint\", \"parameter\": \"nope\" } ]"),
		  "Error: x.json: passes[0]: uniforms[0]: Parameter 'nope' does not exist\n\n" },
		{ pass_with(", \"uniforms\": [ { \"uniform\": \"u_tint\", \"value\": [ 1, 2, 3, 4, 5 ] } ]"),
		  "Error: x.json: passes[0]: uniforms[0]: Value 'value' must be one to four numbers\n\n" },
		{ pass_with(", \"uniforms\": [ { \"uniform\": \"u_tint\", \"value\": [ 1, \"2\" ] } ]"),
		  "Error: x.json: passes[0]: uniforms[0]: Value 'value' must be one to four numbers\n\n" },
		{ pass_with(", \"uniforms\": [ { \"uniform\": \"u_none\", \"value\": 1 } ]"),
		  "Error: x.json: passes[0]: uniforms[0]: Uniform 'u_none does not appear to exist\n\n" },
		{ pass_with(", \"clear\": { \"clearcolor\": [ 1, 1, 1 ] }"),
		  "Error: x.json: passes[0]: clear state: 'clearcolor' must be an array of four numeric RGBA values representing the color to which to clear the color buffer\n\n" },
		{ chain_with("\"sliders\": [ { \"name\": \"c\", \"type\": \"color\", \"screen\": \"any\", \"min\": [0,0,0], \"default\": [0,0,0], \"max\": [1,1,1],"
				" \"step\": 1, \"format\": \"%f\", \"text\": \"T\" } ], \"passes\": [ { \"effect\": \"e\", \"name\": \"p\", \"output\": \"o\","
				" \"disablewhen\": [ { \"type\": \"slider\", \"name\": \"c\", \"value\": [ 1, 2 ] } ] } ]"),
		  "Error: x.json: passes[0]: Expected 3 values, got 2\n\n" },
	};
	for (auto const &c : cases)
	{
		vorn_test::output_capture output;
		EXPECT_EQ(nullptr, read(c.text));
		EXPECT_EQ(c.message, output.error()) << c.text;
	}
}

TEST_F(chains, pass_clear_inputs_and_uniforms)
{
	// In the first pass the uniform has both a slider and a value, and the input both an option
	// and a texture. The slider and the option win: the tint below holds the slider's defaults,
	// and x.png, which is not in the art folder, would fail the pass if it were loaded.
	auto chain = read(chain_with("\"sliders\": [ { \"name\": \"v\", \"type\": \"vec2\", \"screen\": \"any\", \"min\": [0,0], \"default\": [0.25,0.5],"
			" \"max\": [1,1], \"step\": 0.01, \"format\": \"%f\", \"text\": \"T\" } ],"
			" \"passes\": ["
			" { \"effect\": \"e\", \"name\": \"a\", \"output\": \"o\", \"clear\": { \"clearcolor\": [ 2, -1, 0.5, 1 ] },"
			"   \"input\": [ { \"sampler\": \"s_tex\", \"texture\": \"screen\" }, { \"sampler\": \"s_pal\", \"option\": \"empty_option\", \"texture\": \"x.png\" } ],"
			"   \"uniforms\": [ { \"uniform\": \"u_tint\", \"slider\": \"v\", \"value\": 3 } ] },"
			" { \"effect\": \"e\", \"name\": \"b\", \"output\": \"o\", \"clear\": { \"clearstencil\": 2.5 } },"
			" { \"effect\": \"e\", \"name\": \"c\", \"output\": \"o\", \"applytint\": true } ]"));
	ASSERT_NE(nullptr, chain);
	ASSERT_EQ(3u, chain->passes().size());
	chain_pass const &a = *chain->passes()[0];
	// Components are limited to 0..1 and cut to bytes, red highest: 2 gives FF, -1 gives 00, 0.5 *
	// 255 = 127.5 gives 7F, and 1 gives FF. Flag 1 alone means that only colour is cleared.
	EXPECT_EQ(0xFF007FFFu, a.clear().rgba());
	EXPECT_EQ(1u, a.clear().flags());
	ASSERT_EQ(2u, a.inputs().size());
	EXPECT_EQ("screen", a.inputs()[0]->texture());
	EXPECT_EQ("", a.inputs()[1]->texture());
	ASSERT_EQ(1u, a.uniforms().size());
	// The uniform takes the slider's values only when bound, so its data is read after this call.
	a.uniforms()[0]->bind_value();
	float const *const tint = static_cast<float const *>(a.uniforms()[0]->uniform()->data());
	EXPECT_EQ(0.25f, tint[0]);
	EXPECT_EQ(0.5f, tint[1]);

	// Giving only a stencil value clears only the stencil, and 2.5 is rounded to 3. A pass without
	// a "clear" member, the third one, still clears colour and depth (1 + 2 = 3), to 0 and 1.0.
	EXPECT_EQ(4u, chain->passes()[1]->clear().flags());
	EXPECT_EQ(3u, chain->passes()[1]->clear().stencil());
	EXPECT_EQ(3u, chain->passes()[2]->clear().flags());
	EXPECT_EQ(0u, chain->passes()[2]->clear().rgba());
	EXPECT_EQ(1.0f, chain->passes()[2]->clear().depth());
	EXPECT_TRUE(chain->passes()[2]->apply_tint());
	// Here a half is rounded up: 127.5 becomes 0x80, where the clear colour above gives 0x7F.
	EXPECT_EQ(0xFF0080FFu, chain_pass::tint_colour(1.0f, 1.0f, 0.5f, 0.0f));
}

TEST_F(chains, the_fuzzing_seed_loads_whole)
{
	// The seed has to load without a single message, so that fuzzing starts from a file that gets
	// through all the readers. Whoever edits the seed has to adjust the counts below. Sliders are
	// counted by component, as a colour entry gives three.
	std::string const text = vorn_test::read_file(std::string(VORN_TEST_DATA_DIR) + "/../osd/modules/render/bgfx/fuzz/chain_full.json");
	vorn_test::output_capture output;
	auto chain = read(text);
	ASSERT_NE(nullptr, chain);
	EXPECT_EQ("", output.all());
	EXPECT_EQ(1u + 3u + 2u + 1u + 1u, chain->sliders().size());
	EXPECT_EQ(3u, chain->parameters().size());
	EXPECT_EQ(3u, chain->target_list().size());
	EXPECT_EQ(3u, chain->passes().size());
	EXPECT_EQ(2u, chain->passes()[0]->suppressors().size());
}

TEST_F(chains, selection_lists_the_pngs_of_the_folder)
{
	bitmap_argb32 bitmap;
	bitmap.allocate(2, 2);
	bitmap.fill(0xff102030);
	// None of these three may be offered: a wrong extension, an extension in capitals and a file
	// one folder deeper. Nor may art/top.png below, since only the folder of the input's own
	// texture is searched.
	folder.write("art/masks/skip.txt", "x");
	folder.write("art/masks/upper.PNG", "x");
	folder.write("art/masks/sub/deeper.png", "x");
	for (char const *name : { "art/masks/a.png", "art/masks/b.png", "art/top.png" })
	{
		// The empty file creates the folder on the way; it is then opened again and filled with a
		// real PNG, because listed images are loaded.
		folder.write(name, "");
		util::core_file::ptr file;
		// Both calls return an error condition, which is false on success.
		ASSERT_FALSE(util::core_file::open_file(folder.file(name), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file));
		ASSERT_FALSE(write_png_image(*file, nullptr, bitmap, 0, nullptr));
	}

	vorn_test::output_capture output;
	auto chain = read(pass_with(", \"input\": [ { \"sampler\": \"s_tex\", \"texture\": \"masks/b.png\", \"selection\": \"Mask\" } ]"));
	ASSERT_NE(nullptr, chain) << output.all();
	bgfx_input_pair const &input = *chain->passes()[0]->inputs()[0];
	// Sorted here because the order in which a folder is listed is not fixed.
	std::vector<std::string> listed = input.available_textures();
	std::sort(listed.begin(), listed.end());
	EXPECT_EQ((std::vector<std::string>{ "masks/a.png", "masks/b.png" }), listed);
	EXPECT_EQ("masks/b.png", input.available_textures()[input.current_texture()]);
	// Every listed image is registered under its name and the screen number, not only b.png, which
	// the pass starts with.
	EXPECT_NE(nullptr, textures.provider("masks/a.png0"));
	EXPECT_EQ("Window 0, Screen 0 Mask:", input.selector()->description);

	// read again (a chain reload): the registered textures are kept
	bgfx_texture_handle_provider *const first = textures.provider("masks/a.png0");
	// The same pointer afterwards shows that the image was not registered anew. Otherwise a
	// pointer held elsewhere could go stale on each reload.
	EXPECT_NE(nullptr, read(pass_with(", \"input\": [ { \"sampler\": \"s_tex\", \"texture\": \"masks/b.png\", \"selection\": \"Mask\" } ]")));
	EXPECT_EQ(first, textures.provider("masks/a.png0"));
}

TEST_F(chains, missing_png_fails_the_pass)
{
	vorn_test::output_capture output;
	EXPECT_EQ(nullptr, read(pass_with(", \"input\": [ { \"sampler\": \"s_tex\", \"texture\": \"x.png\" } ]")));
	// This error comes from loading the image, so it has no "x.json" prefix. The chain is refused
	// rather than run with an input left unbound.
	EXPECT_EQ("Unable to load PNG 'x.png' from path '" + folder.path() + "/art'\n", output.error());
}

TEST_F(chains, suppressed_pass_uses_no_view_and_screen_inputs_bind_per_screen)
{
	// The slider k starts at 1, the very value that disables pass b, so two of the three passes
	// are active. The chain is read for screen 1, where an input called "screen" stands for the
	// texture "screen1".
	auto chain = read(chain_with("\"sliders\": [ { \"name\": \"k\", \"type\": \"int\", \"screen\": \"any\", \"min\": 0, \"default\": 1, \"max\": 2,"
			" \"step\": 1, \"format\": \"%d\", \"text\": \"T\" } ],"
			" \"passes\": ["
			" { \"effect\": \"e\", \"name\": \"a\", \"output\": \"o\", \"input\": [ { \"sampler\": \"s_tex\", \"texture\": \"screen\" } ] },"
			" { \"effect\": \"e\", \"name\": \"b\", \"output\": \"o\", \"disablewhen\": [ { \"type\": \"s\", \"name\": \"k\", \"value\": 1 } ] },"
			" { \"effect\": \"e\", \"name\": \"c\", \"output\": \"o\" } ]"), 1);
	ASSERT_NE(nullptr, chain);
	EXPECT_EQ(2u, chain->active_pass_count());

	auto *const screen1 = new bgfx_texture("screen1", bgfx::TextureFormat::BGRA8, 4, 4, 0);
	textures.add_provider("screen1", screen1);
	// Starting the trace again drops what was recorded so far, so the counts below cover only this
	// run.
	bgfx::trace::start();
	screen_quad_info quad;
	quad.quad_width = 32;
	quad.quad_height = 16;
	chain->run(quad, 10, 1, textures, chain_view_facts{}, 0);
	auto const submits = calls_of(call::submit);
	ASSERT_EQ(2u, submits.size());
	EXPECT_EQ(10u, submits[0].view);
	// View 11 belongs to pass c. Views are handed out to the passes that run, so the suppressed
	// one leaves no gap between 10 and 11.
	EXPECT_EQ(11u, submits[1].view);
	auto const bound = calls_of(call::set_texture);
	ASSERT_EQ(1u, bound.size());
	EXPECT_EQ(screen1->texture_handle().idx, bound[0].handle);
}

TEST_F(chains, texture_selection_text)
{
	chain_manager &m = make_manager();
	bgfx_input_pair pair(0, "s_tex", "folder/file.png", { "folder/file.png", "folder/file", "other.png" }, "Mask", m, 0);
	std::string text;
	// SLIDER_NOCHANGE only asks: it returns the current index and writes the text, here the name
	// without folder and extension.
	EXPECT_EQ(0, pair.on_texture_selected(0, &text, SLIDER_NOCHANGE));
	EXPECT_EQ("file", text);
	EXPECT_EQ("Window 0, Screen 0 Mask:", pair.selector()->description);
	EXPECT_EQ(1, pair.on_texture_selected(0, &text, 1));
	EXPECT_EQ("", text);
	// outside the list: nothing changes
	EXPECT_EQ(1, pair.on_texture_selected(0, &text, 3));
	EXPECT_EQ("folder/file", pair.texture());
	// Only the step to index 1 was a change. Neither the query nor the refused index 3 may send a
	// signal.
	EXPECT_EQ(1, notifier.count);

	bgfx_input_pair absent(0, "s_tex", "gone.png", { "a.png", "b.png" }, "Mask", m, 0);
	// A texture that is not in the list gives the list's size, one past the last entry, so this
	// index has to be checked before it is used on the list.
	EXPECT_EQ(2, absent.current_texture());
}

// two screen quads of a frame's primitive list, with a plain quad between
class two_screens : public chains
{
protected:
	void SetUp() override
	{
		chains::SetUp();
		for (int i = 0; i < 3; ++i)
		{
			// The list owns the primitives. The pointers kept in "screens" let a test change
			// format or size between two calls of prepare_screen_textures().
			render_primitive &prim = *list.alloc(render_primitive::QUAD);
			prim.bounds = prim.full_bounds = render_bounds{ 0, 0, 64, 48 };
			prim.color = render_color{ 1, 1, 1, 1 };
			// The middle quad gets neither texture nor flags. It must not be counted as a screen,
			// or the third quad would become screen 2.
			if (i != 1)
			{
				prim.texture.base = pixels;
				prim.texture.width = 4;
				prim.texture.height = 4;
				prim.texture.rowpixels = 4;
				screens.push_back(&prim);
			}
			list.append(prim);
		}
		// The index counts screens, not primitives, so 1 is the third quad. Format 3 without a
		// table needs no built-in pass, which leaves a chain with just the passes of its file.
		set_format(0, 3, nullptr, 0);
		set_format(1, 3, nullptr, 0);
		// The two chains differ in their pass name, which tells them apart after a switch, and
		// only "plain" has a slider whose value can be kept or lost.
		folder.write("chains/plain.json", chain_with("\"sliders\": [ { \"name\": \"k\", \"type\": \"float\", \"screen\": \"any\", \"min\": 0,"
				" \"default\": 0.5, \"max\": 1, \"step\": 0.01, \"format\": \"%f\", \"text\": \"K\" } ],"
				" \"passes\": [ { \"effect\": \"e\", \"name\": \"own\", \"output\": \"o\" } ]"));
		folder.write("chains/other.json", chain_with("\"passes\": [ { \"effect\": \"e\", \"name\": \"other\", \"output\": \"o\" } ]"));
	}

	// Changes only the primitive; the manager takes notice at the next prepare_screen_textures().
	// A null table goes with length 0.
	void set_format(int i, std::uint32_t format, rgb_t const *table, std::uint32_t length)
	{
		screens[i]->flags = PRIMFLAG_SCREENTEX_MASK | (format << PRIMFLAG_TEXFORMAT_SHIFT);
		screens[i]->texture.palette = table;
		screens[i]->texture.palette_length = length;
	}

	static std::vector<std::string> pass_names(screen_chain const *chain)
	{
		std::vector<std::string> names;
		// Without a chain the list stays empty, so a comparison fails with readable names instead
		// of a crash.
		if (chain)
			for (auto const &pass : chain->passes())
				names.push_back(pass->name());
		return names;
	}

	// Sixteen pixels serve both sizes in use, 4 x 4 and 8 x 2.
	std::uint32_t pixels[16] = {};
	rgb_t table[300] = {};
	primitive_list list;
	std::vector<render_primitive *> screens;
};

TEST_F(two_screens, selection_sliders_and_their_text)
{
	// One name for two screens: the first gets "plain" and the second, without a field of its own,
	// "none".
	chain_manager &m = make_manager("plain");
	EXPECT_EQ(2u, m.prepare_screen_textures(list));
	EXPECT_EQ(2u, m.screen_count());
	ASSERT_EQ(2u, m.selection_items().size());
	EXPECT_EQ("Window 0, Screen 1 Effect:", m.selection_items()[1].text);
	ui_slider &slider = *m.selection_slider(1);
	EXPECT_EQ("Window 0, Screen 1 Effect:", slider.description);
	EXPECT_EQ(0, slider.minimum);
	// The slider runs over the indices of the list of chains: none, plain and other, so 0 to 2.
	EXPECT_EQ(2, slider.maximum);
	std::string text;
	EXPECT_EQ(0, slider.adjust(&text, SLIDER_NOCHANGE));
	EXPECT_EQ("none", text);
	EXPECT_TRUE(m.screen_has_chain(0));
	EXPECT_FALSE(m.screen_has_chain(1));

	// selection item, the chain's slider and a separator for screen 0; the item for screen 1
	std::vector<menu_entry> const items = m.slider_items();
	ASSERT_EQ(4u, items.size());
	EXPECT_EQ("Window 0, Screen 0, K", items[1].text);
	EXPECT_EQ("---", items[2].text);
	EXPECT_EQ("Window 0, Screen 1 Effect:", items[3].text);
}

TEST_F(two_screens, palette_texture_size)
{
	chain_manager &m = make_manager("none");
	// A palette is laid out in rows of 256: 300 entries fill one row and 44 of the next, hence a
	// height of 2.
	set_format(0, 1, table, 300);
	m.prepare_screen_textures(list);
	auto *const palette = textures.provider("palette0");
	ASSERT_NE(nullptr, palette);
	EXPECT_EQ(256, palette->width());
	EXPECT_EQ(2, palette->height());
	// Format 1 goes to "source0", while screen 1 with its plain format 3 goes straight to
	// "screen1".
	EXPECT_NE(nullptr, textures.provider("source0"));
	EXPECT_NE(nullptr, textures.provider("screen1"));
}

TEST_F(two_screens, screen_texture_is_remade_only_on_a_new_size)
{
	chain_manager &m = make_manager("none");
	m.prepare_screen_textures(list);
	auto *const first = textures.provider("screen0");
	ASSERT_NE(nullptr, first);
	m.prepare_screen_textures(list);
	EXPECT_EQ(first, textures.provider("screen0"));
	EXPECT_EQ(4, textures.provider("screen0")->width());

	// Still sixteen pixels, so comparing areas would miss the change; width and height each have
	// to count.
	screens[0]->texture.width = 8;
	screens[0]->texture.height = 2;
	screens[0]->texture.rowpixels = 8;
	m.prepare_screen_textures(list);
	// Compared by size and not with the first pointer: the old texture may be gone, and the new
	// one could lie at the same address.
	auto *const second = textures.provider("screen0");
	ASSERT_NE(nullptr, second);
	EXPECT_EQ(8, second->width());
	EXPECT_EQ(2, second->height());
}

TEST_F(two_screens, built_in_passes_by_format)
{
	// Format 2 needs a conversion and a table needs an adjustment, always in this order and ahead
	// of the file's own passes. If both run, the adjustment reads "screen"; on its own it reads
	// the raw "source".
	struct { std::uint32_t format; bool with_table; std::vector<std::string> passes; char const *adjust_source; } const cases[] = {
		{ 2, false, { "XXconvert", "own" }, nullptr },
		{ 3, true, { "XXadjust", "own" }, "source" },
		{ 3, false, { "own" }, nullptr },
		{ 2, true, { "XXconvert", "XXadjust", "own" }, "screen" },
	};
	for (auto const &c : cases)
	{
		chain_manager &m = make_manager("plain");
		set_format(0, c.format, c.with_table ? table : nullptr, c.with_table ? 16 : 0);
		m.prepare_screen_textures(list);
		// A second frame with the same format must not put the built-in passes in again.
		m.prepare_screen_textures(list);
		screen_chain const *const chain = m.chain_for_screen(0);
		ASSERT_NE(nullptr, chain);
		EXPECT_EQ(c.passes, pass_names(chain)) << c.format << " " << c.with_table;
		if (c.adjust_source)
			for (auto const &pass : chain->passes())
				if (pass->name() == "XXadjust")
				{
					EXPECT_EQ(c.adjust_source, pass->inputs()[0]->texture());
				}
	}
}

TEST_F(two_screens, switching_one_screen_keeps_the_others_slider_values)
{
	chain_manager &m = make_manager("plain,plain");
	m.prepare_screen_textures(list);
	ASSERT_NE(nullptr, m.chain_for_screen(0));
	ASSERT_NE(nullptr, m.chain_for_screen(1));
	// The slider moves in whole steps of 0.01, so 80 stands for 0.8, well away from the default of
	// 0.5. The text pointer may be null when only the value matters.
	m.chain_for_screen(0)->sliders()[0]->core_slider()->adjust(nullptr, 80);
	m.chain_for_screen(1)->sliders()[0]->core_slider()->adjust(nullptr, 90);
	// Taken after the two adjustments, so that the switch alone is measured.
	int const marks = notifier.count;

	std::int32_t other = 0;
	// The index is looked up by name, since only "none" has a known place in the list.
	for (std::size_t i = 0; i < m.available_chains().size(); ++i)
		if (m.available_chains()[i].name == "other")
			other = std::int32_t(i);
	EXPECT_EQ(other, m.selection_slider(1)->adjust(nullptr, other));
	// The chain is fetched again after each switch, as a selection may rebuild the chains. The
	// expected value is computed as 80 * 0.01f because the floats are compared exactly.
	EXPECT_EQ(80 * 0.01f, m.chain_for_screen(0)->sliders()[0]->value());
	EXPECT_EQ(std::vector<std::string>{ "other" }, pass_names(m.chain_for_screen(1)));
	EXPECT_EQ(marks + 1, notifier.count);

	// back to "plain": its file default again
	std::int32_t plain = 0;
	for (std::size_t i = 0; i < m.available_chains().size(); ++i)
		if (m.available_chains()[i].name == "plain")
			plain = std::int32_t(i);
	m.selection_slider(1)->adjust(nullptr, plain);
	// The 90 set on screen 1 before is forgotten: values are carried over for a chain that stays,
	// not for one that was dropped and chosen again.
	EXPECT_EQ(0.5f, m.chain_for_screen(1)->sliders()[0]->value());
	EXPECT_EQ(80 * 0.01f, m.chain_for_screen(0)->sliders()[0]->value());

	// none unloads screen 1's chain only; a value beyond the list changes nothing
	m.selection_slider(1)->adjust(nullptr, 0);
	EXPECT_FALSE(m.screen_has_chain(1));
	EXPECT_TRUE(m.screen_has_chain(0));
	// The answer is the index still in force, 0, and not the nearest valid one.
	EXPECT_EQ(0, m.selection_slider(1)->adjust(nullptr, 99));
}

TEST_F(two_screens, running_resets_the_view_after_the_last)
{
	chain_manager &m = make_manager("plain");
	m.prepare_screen_textures(list);
	bgfx::trace::start();
	// Only screen 0 has a chain, and it has one pass, so one view is used: 5. The caller can go on
	// from 5 + 1.
	EXPECT_EQ(1u, m.run_screen_chains(5, [] (std::uint32_t) { return chain_view_facts{}; }, false));
	auto const frame_buffers = calls_of(call::set_view_frame_buffer);
	ASSERT_FALSE(frame_buffers.empty());
	EXPECT_EQ(6u, frame_buffers.back().view);
	// An invalid handle puts view 6 back on the window's own buffer, so that what is drawn next
	// does not land in a chain's target.
	EXPECT_EQ(0xffff, frame_buffers.back().handle);

	chain_manager &none = make_manager("none");
	bgfx::trace::start();
	// With no chain to run no view is used up, yet the first one, 7, is still reset.
	EXPECT_EQ(0u, none.run_screen_chains(7, [] (std::uint32_t) { return chain_view_facts{}; }, false));
	ASSERT_EQ(1u, calls_of(call::set_view_frame_buffer).size());
	EXPECT_EQ(7u, calls_of(call::set_view_frame_buffer)[0].view);
}

} // namespace
