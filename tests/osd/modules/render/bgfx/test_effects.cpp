// Shaders and effects: back-end folders, loading and reporting, effect
// files member by member, uniforms, and submission.

#include "modules/render/bgfx/effect.h"
#include "modules/render/bgfx/effectmanager.h"
#include "modules/render/bgfx/shadermanager.h"
#include "modules/render/bgfx/statereader.h"
#include "modules/render/bgfx/uniform.h"
#include "modules/render/kit/shader_container.h"
#include "shader_files.h"

#include "noop_kit.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "emucore.h"
#include "options.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using vorn_test::shader_file;

using bgfx::trace::call;

// the minimal effect, with members to add before its closing brace
std::string effect_text(std::string const &extra = "", std::string const &uniforms = "[]")
{
	// The root object stays open until the last " }", so text passed as extra must begin with its
	// own comma, as in ", \"blend\": {}". The uniforms argument is the whole array, brackets
	// included.
	return "{ \"depth\": {}, \"cull\": {}, \"write\": { \"rgb\": true }, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": "
			+ uniforms + extra + " }";
}

// Each test gets its own scratch folder, options and caches, so effect names and recorded calls do
// not carry over from one test to the next. Effects are written as files and then requested
// through the cache, as a running program would do it.
class effects : public vorn_test::noop_kit
{
protected:
	void SetUp() override
	{
		// The base set-up comes first. The shader files go under dx9 because that is the folder
		// for the Noop back end, and bgfx_path must point at the scratch folder before the first
		// request. Recording starts last, so the tests count only calls made after set-up.
		noop_kit::SetUp();
		options.create_entry({ "bgfx_path" }, "", core_options::kind_string, folder.path());
		folder.write("shaders/dx9/vs.bin", shader_file(bgfx::container::STAGE_VERTEX));
		folder.write("shaders/dx9/fs.bin", shader_file(bgfx::container::STAGE_FRAGMENT));
		bgfx::trace::start();
	}

	void write_effect(std::string const &name, std::string const &text) { folder.write("effects/" + name + ".json", text); }

	// the effect's state word, or 1 when it did not load
	std::uint64_t state_of(std::string const &text)
	{
		// Each call takes a fresh name (e1, e2 and so on) because the cache returns the entry it
		// already holds for a known name; a reused name would give back the first state. The value
		// 1 can mark failure because no case here expects it, while 0 is a valid state.
		write_effect("e" + std::to_string(++count), text);
		shader_effect *const effect = cache.effect(options, "e" + std::to_string(count));
		return effect ? effect->state() : 1;
	}

	vorn_test::scratch_folder folder;
	core_options options;
	// Declared before the effect cache, which is constructed from it; members are initialised in
	// order of declaration.
	shader_cache shaders;
	effect_cache cache{ shaders };
	int count = 0;
};

TEST_F(effects, minimal_effect_state)
{
	vorn_test::output_capture output;
	// The three parts come from separate members: 0x2000000000 from the empty cull object, 0x7
	// from rgb being true, and 0x80 from the empty depth object. An empty object therefore still
	// sets bits.
	std::uint64_t const base = 0x2000000000 | 0x7 | 0x80;
	EXPECT_EQ(base, state_of(effect_text()));
	// An empty blend object adds the default factors, one hex digit each from 0x1000 upwards:
	// source color 2, destination color 1, source alpha 2, destination alpha 1. Without a blend
	// member none of these bits are set.
	EXPECT_EQ(base | 0x1212000, state_of(effect_text(", \"blend\": {}")));
	EXPECT_EQ("", output.all());
}

// One effect's state members with the exact state word they must produce. The words are written
// out as numbers, so a changed constant or shift shows up as a failure.
struct state_case
{
	char const *members;     // replacing the minimal effect's state members
	std::uint64_t state;
};

TEST_F(effects, state_members_and_keywords)
{
	// In the second case srcalpha gives 0x5000, 1-srcalpha gives 6 one digit higher (0x60000), "0"
	// gives 1 in the next (0x100000) and invdstcolor gives 0xa in the last (0xa000000). An unknown
	// keyword differs from an absent one: "sometimes" and "sideways" leave 0, whereas absent
	// members give 0x80 and 0x2000000000. In the write object only a real true counts, so 1 and
	// "yes" set nothing.
	state_case const cases[] = {
		{ "\"blend\": { \"equation\": \"revsubtract\" }, \"depth\": {}, \"cull\": {}, \"write\": {}", 0x120000000 | 0x1212000 | 0x80 | 0x2000000000 },
		{ "\"blend\": { \"srcColor\": \"srcalpha\", \"dstColor\": \"1-srcalpha\", \"srcAlpha\": \"0\", \"dstAlpha\": \"invdstcolor\" }, \"depth\": {}, \"cull\": { \"mode\": \"none\" }, \"write\": {}",
		  0x5000 | 0x60000 | 0x100000 | 0xa000000 | 0x80 },
		// capitals are no keyword: that factor is 0
		{ "\"blend\": { \"srcColor\": \"SrcAlpha\" }, \"depth\": {}, \"cull\": {}, \"write\": {}", 0x1210000 | 0x80 | 0x2000000000 },
		{ "\"depth\": { \"writeenable\": true, \"function\": \"lequal\" }, \"cull\": { \"mode\": \"clockwise\" }, \"write\": { \"rgb\": true, \"alpha\": true }",
		  0x4000000000 | 0x20 | 0x1000000000 | 0xf },
		{ "\"depth\": { \"function\": \"never\" }, \"cull\": { \"mode\": \"ccw\" }, \"write\": { \"alpha\": 1, \"rgb\": \"yes\" }", 0x70 | 0x2000000000 },
		{ "\"depth\": { \"function\": \"sometimes\" }, \"cull\": { \"mode\": \"sideways\" }, \"write\": {}", 0 },
		// members of the wrong type count as absent; state members that are
		// not objects as empty objects
		{ "\"blend\": 5, \"depth\": [], \"cull\": \"cw\", \"write\": true", 0x1212000 | 0x80 | 0x2000000000 },
		{ "\"blend\": { \"equation\": 3 }, \"depth\": { \"function\": 2 }, \"cull\": { \"mode\": {} }, \"write\": {}", 0x1212000 | 0x80 | 0x2000000000 },
	};
	vorn_test::output_capture output;
	for (state_case const &c : cases)
	{
		SCOPED_TRACE(c.members);
		EXPECT_EQ(c.state, state_of(std::string("{ ") + c.members + ", \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": [] }"));
	}
	// One capture spans the whole loop, so this also shows that unknown keywords and the wrong
	// types listed above are accepted without a message.
	EXPECT_EQ("", output.all());
}

// Unlike the other mistyped state members, this one prints a message, yet the effect still loads.
// The valid "less" is lost with it: only the cull bits and the 0x7 of rgb remain.
TEST_F(effects, a_non_boolean_writeenable_is_reported_and_drops_the_depth_bits)
{
	vorn_test::output_capture output;
	EXPECT_EQ(0x2000000000u | 0x7, state_of("{ \"depth\": { \"writeenable\": 1, \"function\": \"less\" }, \"cull\": {}, \"write\": { \"rgb\": true }, "
			"\"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": [] }"));
	// The message ends in its own newline and the report adds another, hence the two. The name is
	// e1 because the counter is raised before its first use.
	EXPECT_EQ("Error: Effect 'e1': depth: Value 'writeenable' must be a boolean\n\n", output.error());
}

// An effect text and the message expected for it, without the "Error: Effect 'e': " prefix but
// with the message's own newline.
struct check_case
{
	char const *text;
	char const *message;
};

TEST_F(effects, each_missing_or_mistyped_member_has_its_message)
{
	// Where a text has several faults, only the first in checking order is reported: the array
	// root stops at depth, and an empty uniform stops at name, in entry 0. A null fragment counts
	// as present, so it is an error and does not fall back to pixel. A pixel member is checked for
	// its type even when fragment is there to be used.
	check_case const cases[] = {
		{ "{ \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": [] }",
		  "Must have object value 'depth' (what are our Z-buffer settings?)\n" },
		{ "{ \"depth\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": [] }",
		  "Must have object value 'cull' (do we cull triangles based on winding?)\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": [] }",
		  "Must have object value 'write' (what are our color buffer write settings?)\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"fragment\": \"fs\", \"uniforms\": [] }",
		  "Must have string value 'vertex' (what is our vertex shader?)\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": 1, \"fragment\": \"fs\", \"uniforms\": [] }",
		  "Value 'vertex' must be a string\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"uniforms\": [] }",
		  "Must have string value named 'fragment' or 'pixel' (what is our fragment/pixel shader?)\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": null, \"pixel\": \"fs\", \"uniforms\": [] }",
		  "Value 'fragment' must be a string\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\", \"pixel\": 2, \"uniforms\": [] }",
		  "Value 'pixel' must be a string\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\" }",
		  "Must have array value 'uniforms' (what are our shader's parameters?)\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": {} }",
		  "Value 'uniforms' must be an array\n" },
		// a root that is not an object has no members
		{ "[1, 2]", "Must have object value 'depth' (what are our Z-buffer settings?)\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": [ {}, {} ] }",
		  "uniforms[0]: Must have string value 'name' (what is this uniform called in the shader code?)\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": [ { \"name\": \"a\", \"type\": \"vec4\", \"values\": [] }, { \"name\": \"b\", \"type\": \"vec4\", \"values\": [] }, 7 ] }",
		  "uniforms[2]: Must have string value 'name' (what is this uniform called in the shader code?)\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": [ { \"name\": [], \"type\": \"vec4\", \"values\": [] } ] }",
		  "uniforms[0]: Value 'name' must be a string\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": [ { \"name\": \"u\", \"values\": [] } ] }",
		  "uniforms[0]: Must have string value 'type' [int, vec4, mat3, mat4]\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": [ { \"name\": \"u\", \"type\": \"vec4\" } ] }",
		  "uniforms[0]: Must have array value 'values' (what are the uniform's default values?)\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": [ { \"name\": \"u\", \"type\": \"vec4\", \"values\": 1 } ] }",
		  "uniforms[0]: Value 'values' must be an array\n" },
		{ "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": [ { \"name\": \"u\", \"type\": \"vec4\", \"values\": [ 1, \"2\" ] } ] }",
		  "uniforms[0]: values[1] must be a number\n" },
	};
	for (check_case const &c : cases)
	{
		SCOPED_TRACE(c.text);
		vorn_test::output_capture output;
		// The same name is rewritten for each case. That works only because a failed load leaves
		// no entry behind, so the next request reads the new file.
		write_effect("e", c.text);
		EXPECT_EQ(nullptr, cache.effect(options, "e"));
		// Loading adds a closing line naming the effect, while the static validate_effect below
		// prints the same check message without that line.
		EXPECT_EQ(std::string("Error: Effect 'e': ") + c.message + "\nUnable to load effect e\n", output.error());
		output.clear();
		EXPECT_FALSE(effect_cache::validate_effect(options, "e"));
		EXPECT_EQ(std::string("Error: Effect 'e': ") + c.message + "\n", output.error());
	}
	// nothing was built or kept
	EXPECT_TRUE(calls_of(call::create_program).empty());
	// One case has two valid uniforms ahead of a bad third, so this also shows that the whole
	// array is checked before the first uniform is created.
	EXPECT_TRUE(calls_of(call::create_uniform).empty());
}

TEST_F(effects, unreadable_and_unparsable_files)
{
	// All three failures collect in one capture and are compared together, so their order counts
	// too. Files that cannot be read or parsed are reported by full path, with neither the "Error:
	// " prefix nor the closing line that a failed member check gets.
	vorn_test::output_capture output;
	EXPECT_EQ(nullptr, cache.effect(options, "absent"));
	folder.write("effects/broken.json", "{ \"depth\": {} \"cull\": {} }");
	EXPECT_EQ(nullptr, cache.effect(options, "broken"));
	folder.write("effects/empty.json", "");
	EXPECT_EQ(nullptr, cache.effect(options, "empty"));
	std::string const effects = folder.path() + "/effects/";
	EXPECT_EQ("Unable to open effect file " + effects + "absent.json\n"
			"Unable to parse effect " + effects + "broken.json. Errors returned:\n"
			"Missing a comma or '}' after an object member.\n"
			"Unable to parse effect " + effects + "empty.json. Errors returned:\n"
			"The document is empty.\n", output.error());
}

TEST_F(effects, both_comment_forms_parse_and_the_json_ending_names_another_entry)
{
	// The line comments need the newlines in this text to end them. The last one stands after the
	// root object, so trailing comments must be accepted as well.
	write_effect("c", "/* block\n comment */ { // line comment\n \"depth\": {}, /* here */ \"cull\": {}, \"write\": {},\n"
			"\"vertex\": \"vs\", \"fragment\": \"fs\", \"uniforms\": [] } // end\n");
	shader_effect *const plain = cache.effect(options, "c");
	ASSERT_NE(nullptr, plain);
	EXPECT_EQ(plain, cache.effect(options, "c"));
	// The ending is not doubled, so both names read the same file, but the cache keys on the name
	// as given and builds a second effect.
	shader_effect *const suffixed = cache.effect(options, "c.json");
	ASSERT_NE(nullptr, suffixed);
	EXPECT_NE(plain, suffixed);
	// both share the shaders, loaded once
	EXPECT_EQ(2u, calls_of(call::create_shader).size());
	// Programs are not shared as shaders are: each of the two effects creates its own.
	EXPECT_EQ(2u, calls_of(call::create_program).size());
}

TEST_F(effects, pixel_stands_in_for_fragment_and_fragment_wins)
{
	write_effect("p", "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"pixel\": \"fs\", \"uniforms\": [] }");
	EXPECT_NE(nullptr, cache.effect(options, "p"));
	vorn_test::output_capture output;
	// No shader file is called "nothing", so trying to load the pixel member would print a message
	// and break the silence expected below.
	write_effect("f", "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"vs\", \"fragment\": \"fs\", \"pixel\": \"nothing\", \"uniforms\": [] }");
	EXPECT_NE(nullptr, cache.effect(options, "f"));
	EXPECT_EQ("", output.all());
}

TEST_F(effects, a_missing_vertex_shader_is_reported_on_each_request)
{
	vorn_test::output_capture output;
	// The slash in the shader name reaches into a subfolder of the back end's shader folder, as
	// the expected path shows.
	write_effect("m", "{ \"depth\": {}, \"cull\": {}, \"write\": {}, \"vertex\": \"sub/none\", \"fragment\": \"fs\", \"uniforms\": [ { \"name\": \"u\", \"type\": \"vec4\", \"values\": [] } ] }");
	EXPECT_EQ(nullptr, cache.effect(options, "m"));
	// The second request prints both lines again, because the failure is not remembered.
	EXPECT_EQ(nullptr, cache.effect(options, "m"));
	std::string const missing = "Unable to load shader " + folder.path() + "/shaders/dx9/sub/none.bin\nUnable to load effect m\n";
	EXPECT_EQ(missing + missing, output.error());
	// The fragment shader exists and would have loaded, so an empty list means the load stops at
	// the vertex shader.
	EXPECT_TRUE(calls_of(call::create_shader).empty());
	EXPECT_FALSE(effect_cache::validate_effect(options, "m"));
	// The capture was not cleared, so the unchanged text shows that validate_effect returns false
	// for a missing shader without printing anything.
	EXPECT_EQ(missing + missing, output.error());
}

TEST_F(effects, a_short_shader_file_is_no_shader)
{
	// a folder opened as a file cannot be read to its end
	folder.write("shaders/dx9/dir.bin/x", "");
	vorn_test::output_capture output;
	EXPECT_FALSE(bgfx::isValid(shaders.load_shader(options, "dir")));
	EXPECT_EQ("Unable to load shader " + folder.path() + "/shaders/dx9/dir.bin\n", output.error());
	output.clear();
	// The presence check applies the same test as loading but stays silent, and it needs no cache
	// object: vs is found although this test never loaded it.
	EXPECT_FALSE(shader_cache::shader_present(options, "dir"));
	EXPECT_TRUE(shader_cache::shader_present(options, "vs"));
	EXPECT_EQ("", output.all());
}

TEST_F(effects, uniforms_default_values_duplicates_and_upload_order)
{
	// The list covers too few values (z), too many (a and f), an unknown type (f) and a repeated
	// name (z again, as mat4).
	vorn_test::output_capture output;
	write_effect("u", effect_text("", "[ { \"name\": \"z\", \"type\": \"vec4\", \"values\": [ 1, 2 ] },"
			" { \"name\": \"a\", \"type\": \"mat3\", \"values\": [ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 ] },"
			" { \"name\": \"s\", \"type\": \"int\", \"values\": [ 3 ] },"
			" { \"name\": \"f\", \"type\": \"float\", \"values\": [ 0.5, 9 ] },"
			" { \"name\": \"z\", \"type\": \"mat4\", \"values\": [] } ]"));
	shader_effect *const effect = cache.effect(options, "u");
	ASSERT_NE(nullptr, effect);
	// A duplicate goes to the verbose channel only, and the effect still loads. The first
	// definition wins, so z stays a vec4.
	EXPECT_EQ("Uniform z appears to be duplicated in one or more effects, please double-check the effect JSON files.\n", output.verbose());

	bgfx_uniform *const z = effect->uniform("z");
	ASSERT_NE(nullptr, z);
	EXPECT_EQ(bgfx::UniformType::Vec4, z->type());
	// The two given values fill the front and the rest stays zero.
	float const z_values[4] = { 1, 2, 0, 0 };
	ASSERT_EQ(16u, z->size());
	EXPECT_EQ(0, std::memcmp(z_values, z->data(), 16));

	bgfx_uniform *const a = effect->uniform("a");
	// A mat3 is nine floats, 36 bytes; the tenth value in the file is dropped, leaving 9 as the
	// last element.
	ASSERT_EQ(36u, a->size());
	EXPECT_EQ(9.0f, static_cast<float const *>(a->data())[8]);
	// an unknown type keyword is the sampler type, one value
	bgfx_uniform *const f = effect->uniform("f");
	EXPECT_EQ(bgfx::UniformType::Sampler, f->type());
	ASSERT_EQ(4u, f->size());
	EXPECT_EQ(0.5f, *static_cast<float const *>(f->data()));
	// Uniform names are case-sensitive, and an unknown one gives null.
	EXPECT_EQ(nullptr, effect->uniform("Z"));
	// Five entries make four uniforms, since the duplicate z creates none.
	EXPECT_EQ(4u, calls_of(call::create_uniform).size());

	// uploads in name order, samplers left out, then the state and the draw
	bgfx::trace::start();
	// Name order is a, f, s, z. The samplers f and s are skipped, which leaves two uploads, one
	// state and one submit. The second argument is or-ed into the effect's own state for this
	// draw.
	effect->submit(5, 0x10);
	auto const &calls = bgfx::trace::calls();
	ASSERT_EQ(4u, calls.size());
	EXPECT_EQ(call::set_uniform, calls[0].what);
	EXPECT_EQ(a->handle().idx, calls[0].handle);
	EXPECT_EQ(call::set_uniform, calls[1].what);
	EXPECT_EQ(z->handle().idx, calls[1].handle);
	EXPECT_EQ(call::set_state, calls[2].what);
	EXPECT_EQ(effect->state() | 0x10, calls[2].value);
	EXPECT_EQ(call::submit, calls[3].what);
	EXPECT_EQ(5u, calls[3].view);
	EXPECT_EQ(effect->program().idx, calls[3].handle);
	EXPECT_EQ(bgfx::BGFX_DISCARD_ALL, calls[3].value);
}

TEST(bgfx_uniform, values_start_zeroed_and_copies_are_cut_to_the_buffer)
{
	bgfx_uniform uniform("u", bgfx::UniformType::Vec4);
	float const zero[4] = {};
	EXPECT_EQ(0, std::memcmp(zero, uniform.data(), 16));
	float const first[2] = { 1, 2 };
	// The size is in bytes: 8 covers two floats, and the other two keep their zeros.
	uniform.set_value(first, 8);
	float const more[6] = { 3, 4, 5, 6, 7, 8 };
	float expected[4] = { 1, 2, 0, 0 };
	EXPECT_EQ(0, std::memcmp(expected, uniform.data(), 16));
	// Of the 24 bytes offered only the first 16 fit, so 3, 4, 5 and 6 are stored and 7 and 8 are
	// dropped.
	uniform.set_value(more, 24);
	std::memcpy(expected, more, 16);
	EXPECT_EQ(0, std::memcmp(expected, uniform.data(), 16));

	for (auto const &[type, size] : { std::pair{ bgfx::UniformType::Sampler, 4u }, std::pair{ bgfx::UniformType::Vec4, 16u },
			std::pair{ bgfx::UniformType::Mat3, 36u }, std::pair{ bgfx::UniformType::Mat4, 64u }, std::pair{ bgfx::UniformType::End, 0u } })
		EXPECT_EQ(size, bgfx_uniform::size_for_type(type));
}

TEST(json_reader_base, members_read_with_defaults_and_the_wrong_type_counts_as_absent)
{
	rapidjson::Document document;
	document.Parse(R"({ "half": 2.5, "minus": -2.5, "big": 1e12, "text": "t", "yes": true, "one": 1, "list": [ 1 ] })");
	ASSERT_FALSE(document.HasParseError());
	// Halves round upwards, not away from zero: 2.5 becomes 3 but -2.5 becomes -2. A value beyond
	// the range of int, such as 1e12, is held at the largest int.
	EXPECT_EQ(3, json_reader_base::get_int(document, "half", 0));
	EXPECT_EQ(-2, json_reader_base::get_int(document, "minus", 0));
	EXPECT_EQ(2147483647, json_reader_base::get_int(document, "big", 0));
	EXPECT_EQ(7, json_reader_base::get_int(document, "text", 7));
	EXPECT_EQ(7, json_reader_base::get_int(document, "absent", 7));
	EXPECT_EQ(2.5f, json_reader_base::get_float(document, "half", 0));
	EXPECT_EQ(4.0f, json_reader_base::get_float(document, "list", 4.0f));
	float out = 0;
	float const defaults[1] = { 9.0f };
	json_reader_base::get_floats(document, "absent", &out, defaults, 1);
	EXPECT_EQ(9.0f, out);
	EXPECT_EQ("t", json_reader_base::get_string(document, "text", "d"));
	EXPECT_EQ("d", json_reader_base::get_string(document, "one", "d"));
	EXPECT_TRUE(json_reader_base::get_bool(document, "yes", false));
	// The number 1 is no boolean, so the default comes back; the default is true here, yet the
	// expected result is false.
	EXPECT_FALSE(json_reader_base::get_bool(document, "one", true));
	EXPECT_TRUE(json_reader_base::get_bool(document, "absent", true));

	// reports are printed as they stand, cut to 2047 characters
	vorn_test::output_capture output;
	EXPECT_TRUE(json_reader_base::check(true, "not shown"));
	EXPECT_FALSE(json_reader_base::check(false, "100%s\n"));
	EXPECT_FALSE(json_reader_base::check(false, std::string(3000, 'x')));
	// The percent sign comes through untouched, so the text is not used as a format. The limit of
	// 2047 applies to the message alone, with the prefix and the added newline on top.
	EXPECT_EQ("Error: 100%s\n\nError: " + std::string(2047, 'x') + "\n", output.error());
}

struct folder_case
{
	bgfx::RendererType::Enum type;
	char const *folder;
};

TEST(shader_cache, folder_per_back_end)
{
	// Several back ends share a folder: Noop uses the dx9 files, which is why the fixture writes
	// its shaders there, and Direct3D 12 uses those of Direct3D 11.
	folder_case const cases[] = {
		{ bgfx::RendererType::Noop, "dx9" }, { bgfx::RendererType::Direct3D9, "dx9" },
		{ bgfx::RendererType::Direct3D11, "dx11" }, { bgfx::RendererType::Direct3D12, "dx11" },
		{ bgfx::RendererType::Gnm, "pssl" }, { bgfx::RendererType::Metal, "metal" },
		{ bgfx::RendererType::OpenGLES, "essl" }, { bgfx::RendererType::OpenGL, "glsl" },
		{ bgfx::RendererType::Vulkan, "spirv" } };
	for (folder_case const &c : cases)
		EXPECT_STREQ(c.folder, shader_cache::backend_folder(c.type));
	// These types have no folder. The number in each message is the enum's value in decimal, so
	// renumbering the enum changes the expected text.
	for (auto const &[type, text] : { std::pair{ bgfx::RendererType::WebGPU, "Unknown BGFX renderer type 11" },
			std::pair{ bgfx::RendererType::Agc, "Unknown BGFX renderer type 1" }, std::pair{ bgfx::RendererType::Nvn, "Unknown BGFX renderer type 7" } })
	{
		try
		{
			shader_cache::backend_folder(type);
			// Reached only if the call returned instead of throwing.
			ADD_FAILURE() << text;
		}
		catch (emu_fatalerror const &error)
		{
			EXPECT_STREQ(text, error.what());
		}
	}
}

TEST_F(effects, shader_folder_follows_the_back_end_and_the_environment)
{
	EXPECT_EQ(folder.path() + "/shaders/dx9/", shader_cache::folder_for_backend(options));
	::setenv("VORN_TEST_BGFX_ROOT", folder.path().c_str(), 1);
	// The variable is set before the option that names it. The folder x is never created, so the
	// path is put together without checking the disk, and the changed result shows that the
	// earlier one was not kept.
	options.assign_value("bgfx_path", "$VORN_TEST_BGFX_ROOT/x", 100);
	EXPECT_EQ(folder.path() + "/x/shaders/dx9/", shader_cache::folder_for_backend(options));
	::unsetenv("VORN_TEST_BGFX_ROOT");
}

} // anonymous namespace
