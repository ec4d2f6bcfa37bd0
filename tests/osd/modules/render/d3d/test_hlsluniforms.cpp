// The HLSL uniforms and the effect files: which effect registers what, the
// values fed, and that every file declares the techniques and parameters
// the chain sets on it.

#include "modules/render/d3d/hlsluniforms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks which uniforms an effect registers, which values they are fed, and whether the effect
// sources declare the names that are set on them. Names are turned into table indexes and back, so
// the tests do not depend on positions in the table. For the sources, a recording device is run
// through the pass chain first; the names it collected per effect are then searched for in the
// text of that effect's file. A name that the chain sets only on a path not taken here is not
// looked for.
int uniform_index(char const *name)
{
	for (int i = 0; i < hlsl_uniform_count; ++i)
		if (std::string(hlsl_uniform_table[i].name) == name)
			return i;
	// The tests pass this result straight on as a table index, so a name given to them has to be
	// in the table.
	return -1;
}

std::vector<std::string> uniform_names(hlsl_effect_id effect)
{
	std::vector<std::string> names;
	// The registration order is kept, since the tests compare whole lists and a changed order
	// fails as much as a missing name.
	for (int index : hlsl_effect_uniforms(effect))
		names.push_back(hlsl_uniform_table[index].name);
	return names;
}

TEST(hlsl_uniforms, every_effect_registers_the_common_eight_first)
{
	std::vector<std::string> const common = { "SourceDims", "TargetDims", "TargetScale", "ScreenDims", "ScreenCount", "QuadDims", "SwapXY", "VectorScreen" };
	EXPECT_EQ(common, uniform_names(hlsl_effect_id::PRESCALE));
	std::vector<std::string> post = common;
	for (char const *name : { "ShadowAlpha", "ShadowCount", "ShadowUV", "ShadowUVOffset", "ShadowDims", "Power", "Floor", "ChromaMode", "ConversionGain" })
		post.push_back(name);
	EXPECT_EQ(post, uniform_names(hlsl_effect_id::POST));
	std::vector<std::string> primary = common;
	primary.push_back("LutEnable");
	primary.push_back("UiLutEnable");
	EXPECT_EQ(primary, uniform_names(hlsl_effect_id::PRIMARY));
	// Only the size is checked here: the eight common uniforms and ten of the effect's own.
	EXPECT_EQ(8u + 10u, uniform_names(hlsl_effect_id::NTSC).size());
}

TEST(hlsl_uniforms, values_come_from_settings_and_the_current_objects)
{
	auto s = std::make_unique<hlsl_settings>();
	s->shadow_mask_alpha = 0.5f;
	s->shadow_mask_x_count = 6;
	s->shadow_mask_y_count = 4;
	s->chroma_mode = 2;
	s->lut_enable = 1;
	hlsl_target_layout target;
	target.width = 320;
	target.height = 240;
	target.target_width = 1280;
	target.target_height = 960;
	hlsl_uniform_state st;
	// The state keeps a plain pointer, so the settings record has to live as long as the state is
	// used.
	st.settings = s.get();

	// without a target, texture or batch the dimensions are left alone
	for (char const *name : { "SourceDims", "TargetDims", "TargetScale", "QuadDims" })
		EXPECT_FALSE(hlsl_uniform_compute(uniform_index(name), st).set) << name;
	// no shadow mask: no alpha, dims (1, 1)
	EXPECT_EQ(0.0f, hlsl_uniform_compute(uniform_index("ShadowAlpha"), st).scalar);
	EXPECT_EQ(1.0f, hlsl_uniform_compute(uniform_index("ShadowDims"), st).vector[1]);

	st.has_target = true;
	st.target = &target;
	st.oversampling = true;
	st.has_texture = true;
	st.texture_dims[0] = 256.0f;
	st.texture_dims[1] = 192.0f;
	st.has_batch = true;
	// The two sizes show rounding to the nearest whole number: 639.5 goes up to 640 and 479.4 goes
	// down to 479. Cutting off the fraction would give 639 for the first.
	st.quad_dims[0] = 639.5f;
	st.quad_dims[1] = 479.4f;
	st.has_shadow = true;
	st.shadow_dims[0] = 24.0f;
	st.shadow_dims[1] = 24.0f;
	EXPECT_EQ(256.0f, hlsl_uniform_compute(uniform_index("SourceDims"), st).vector[0]);
	EXPECT_EQ(1280.0f, hlsl_uniform_compute(uniform_index("TargetDims"), st).vector[0]);
	// Oversampling doubles the scale to 2; switching it off further down brings it back to 1.
	EXPECT_EQ(2.0f, hlsl_uniform_compute(uniform_index("TargetScale"), st).vector[1]);
	hlsl_uniform_value const quad = hlsl_uniform_compute(uniform_index("QuadDims"), st);
	EXPECT_EQ(640.0f, quad.vector[0]);
	EXPECT_EQ(479.0f, quad.vector[1]);
	EXPECT_EQ(0.5f, hlsl_uniform_compute(uniform_index("ShadowAlpha"), st).scalar);
	EXPECT_EQ(4.0f, hlsl_uniform_compute(uniform_index("ShadowCount"), st).vector[1]);
	EXPECT_EQ(2, hlsl_uniform_compute(uniform_index("ChromaMode"), st).integer);
	EXPECT_TRUE(hlsl_uniform_compute(uniform_index("LutEnable"), st).flag);
	// The two lookup switches are separate: only lut_enable was set, so the one for the user
	// interface stays false.
	EXPECT_FALSE(hlsl_uniform_compute(uniform_index("UiLutEnable"), st).flag);

	// a vector machine takes its source size from the target
	st.vector_screen = true;
	// The texture is still bound with a width of 256, so 320 shows that the target's own width
	// wins on a vector screen.
	EXPECT_EQ(320.0f, hlsl_uniform_compute(uniform_index("SourceDims"), st).vector[0]);
	EXPECT_TRUE(hlsl_uniform_compute(uniform_index("VectorScreen"), st).flag);
	st.oversampling = false;
	EXPECT_EQ(1.0f, hlsl_uniform_compute(uniform_index("TargetScale"), st).vector[0]);
}

// records the parameters each effect is given and the techniques chosen
class parameter_device : public hlsl_pass_device
{
public:
	// The setters below file their names under the effect chosen here, so the chain has to select
	// an effect before it sets anything on it.
	void select_effect(hlsl_effect_id effect) override { m_effect = effect; }
	// Nothing is recorded for the uniforms, which are checked apart from the chain's own
	// parameters by way of the uniform table.
	void update_uniforms() override { }
	void set_technique(char const *name) override { techniques[m_effect].insert(name); }
	void set_texture(char const *name, hlsl_image) override { params[m_effect].insert(name); }
	void set_float(char const *name, float) override { params[m_effect].insert(name); }
	void set_int(char const *name, int) override { params[m_effect].insert(name); }
	void set_bool(char const *name, bool) override { params[m_effect].insert(name); }
	void set_vector(char const *name, int, float const *) override { params[m_effect].insert(name); }
	void blit(hlsl_image, bool, bool) override { }
	void restore_back_buffer() override { }
	void apply_blend_mode() override { }
	void set_addressing(addressing_t) override { }
	void capture_screen_pass() override { }

	// Sets keep one entry per name, however often the chain sets it.
	std::map<hlsl_effect_id, std::set<std::string>> params;
	std::map<hlsl_effect_id, std::set<std::string>> techniques;

private:
	hlsl_effect_id m_effect = hlsl_effect_id::PRIMARY;
};

std::string read_effect(hlsl_effect_id effect)
{
	// The effect's number is the index into the file names, so both must stay in the same order. A
	// file that cannot be opened gives an empty string, which the caller rejects.
	std::ifstream in(std::string(VORN_HLSL_DIR) + "/" + hlsl_effect_files[int(effect)]);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool declares(std::string const &source, std::string const &pattern)
{
	// The names are pasted into the pattern as they are, so they must be plain identifiers without
	// characters that mean something in a regular expression.
	return std::regex_search(source, std::regex(pattern));
}

TEST(hlsl_effect_files, declare_what_the_chain_and_the_uniforms_set)
{
	auto s = std::make_unique<hlsl_settings>();
	s->yiq_enable = 1;
	s->converge_x[0] = s->scanline_alpha = s->defocus[0] = s->bloom_scale = s->phosphor_life[0] = s->vignetting = 1.0f;
	hlsl_target_layout target;
	target.bloom_count = 8;
	hlsl_pass_state state;
	state.settings = s.get();
	state.target = &target;
	parameter_device device;
	hlsl_pass_chain chain(device, state);
	// These calls fill the recorded names, so they have to come before the loop that reads them.
	chain.raster_screen();
	chain.vector_lines();
	chain.vector_buffer();
	chain.ui();

	for (int e = 0; e < HLSL_EFFECT_COUNT; ++e)
	{
		hlsl_effect_id const effect = hlsl_effect_id(e);
		SCOPED_TRACE(hlsl_effect_files[e]);
		std::string const source = read_effect(effect);
		ASSERT_FALSE(source.empty());
		// The lookup makes an empty set for an effect the chain never gave a technique. Working on
		// a copy keeps the default name added below out of the record.
		std::set<std::string> techniques = device.techniques[effect];
		if (techniques.empty())
			techniques.insert("DefaultTechnique");
		for (std::string const &name : techniques)
			EXPECT_TRUE(declares(source, "technique\\s+" + name + "\\s*\\{")) << name;
		for (std::string const &name : device.params[effect])
			EXPECT_TRUE(declares(source, "\\b(texture|float[234]?|int|bool)\\s+" + name + "\\b")) << name;
		// the effect's own uniforms (the common eight are optional)
		for (int index : hlsl_effect_uniforms(effect))
			if (hlsl_uniform_table[index].effect == effect)
			{
				// Here it is enough that the name appears as a whole word, whatever its type.
				EXPECT_TRUE(declares(source, std::string("\\b") + hlsl_uniform_table[index].name + "\\b")) << hlsl_uniform_table[index].name;
			}
	}
	// the raster input of the colour and NTSC effects is set by the texture binding
	EXPECT_TRUE(declares(read_effect(hlsl_effect_id::COLOR), "texture\\s+Diffuse\\b"));
	EXPECT_TRUE(declares(read_effect(hlsl_effect_id::NTSC), "texture\\s+Diffuse\\b"));
}

} // anonymous namespace
