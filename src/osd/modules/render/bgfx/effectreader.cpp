// The effect file reader.

#include "effectreader.h"

#include "effect.h"
#include "shadermanager.h"
#include "statereader.h"
#include "uniform.h"

#include "modules/render/kit/bgfx.h"

#include <rapidjson/document.h>

#include <iterator>
#include <memory>

namespace {

using json_kind = json_reader_base::json_kind;
using member_rule = json_reader_base::member_rule;

// The row naming both "fragment" and "pixel" demands that one of them exists. The two rows after
// it carry no message for a missing member, only one for a wrong type, so either may be absent but
// a present one must be a string.
constexpr member_rule EFFECT_RULES[] = {
	{ "depth", nullptr, json_kind::any, "Must have object value 'depth' (what are our Z-buffer settings?)\n", nullptr },
	{ "cull", nullptr, json_kind::any, "Must have object value 'cull' (do we cull triangles based on winding?)\n", nullptr },
	{ "write", nullptr, json_kind::any, "Must have object value 'write' (what are our color buffer write settings?)\n", nullptr },
	{ "vertex", nullptr, json_kind::string, "Must have string value 'vertex' (what is our vertex shader?)\n", "Value 'vertex' must be a string\n" },
	{ "fragment", "pixel", json_kind::any, "Must have string value named 'fragment' or 'pixel' (what is our fragment/pixel shader?)\n", nullptr },
	{ "fragment", nullptr, json_kind::string, nullptr, "Value 'fragment' must be a string\n" },
	{ "pixel", nullptr, json_kind::string, nullptr, "Value 'pixel' must be a string\n" },
	{ "uniforms", nullptr, json_kind::array, "Must have array value 'uniforms' (what are our shader's parameters?)\n", "Value 'uniforms' must be an array\n" } };

// "type" may be of any kind here; uniform_file_reader falls back to vec4 when it looks the name
// up.
constexpr member_rule UNIFORM_RULES[] = {
	{ "name", nullptr, json_kind::string, "Must have string value 'name' (what is this uniform called in the shader code?)\n", "Value 'name' must be a string\n" },
	{ "type", nullptr, json_kind::any, "Must have string value 'type' [int, vec4, mat3, mat4]\n", nullptr },
	{ "values", nullptr, json_kind::array, "Must have array value 'values' (what are the uniform's default values?)\n", "Value 'values' must be an array\n" } };

// "int" stands for a sampler, the uniform type through which bgfx binds a texture stage.
constexpr json_reader_base::string_to_enum UNIFORM_TYPE_NAMES[] = {
	{ "int",  bgfx::UniformType::Sampler },
	{ "vec4", bgfx::UniformType::Vec4 },
	{ "mat3", bgfx::UniformType::Mat3 },
	{ "mat4", bgfx::UniformType::Mat4 } };

// a state member that is not an object reads as an empty one
rapidjson::Value const &state_object(rapidjson::Value const &value, char const *name)
{
	// Static because the function returns a reference, which would dangle if the empty object were
	// a local.
	static rapidjson::Value const empty(rapidjson::kObjectType);
	rapidjson::Value const *const member = json_reader_base::member(value, name);
	return (member && member->IsObject()) ? *member : empty;
}

void delete_uniforms(std::vector<bgfx_uniform *> &uniforms)
{
	for (bgfx_uniform *const uniform : uniforms)
		delete uniform;
	// Emptying the list keeps the deleted pointers from being reached again.
	uniforms.clear();
}

} // anonymous namespace

bool effect_file_reader::check_required(rapidjson::Value const &value, std::string const &prefix)
{
	return json_reader_base::check_members(value, prefix, EFFECT_RULES);
}

// Shared by read_effect and validate, so both reject the same files. On success the caller owns
// the uniforms in the list; on failure the list is left empty, provided it came in empty.
bool effect_file_reader::read_base(rapidjson::Value const &value, std::string const &prefix, std::uint64_t &state,
		std::string &vertex_name, std::string &fragment_name, std::vector<bgfx_uniform *> &uniforms)
{
	if (!check_required(value, prefix))
		return false;

	// Blend is the one optional state: without it, 0 adds no bits to the combined word.
	std::uint64_t const blend = json_reader_base::has(value, "blend") ? blend_state_reader::read_from_value(state_object(value, "blend")) : 0;
	std::uint64_t const depth = depth_state_reader::read_from_value(state_object(value, "depth"), prefix + "depth: ");
	std::uint64_t const cull = cull_state_reader::read_from_value(state_object(value, "cull"));
	std::uint64_t const write = write_state_reader::read_from_value(state_object(value, "write"));
	// The four parts are merged with a plain OR, so each state reader must return only bits of its
	// own field.
	state = cull | write | depth | blend;

	rapidjson::Value const &list = value["uniforms"];
	for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
	{
		// The prefix grows with the index, so a fault in the third uniform of "blur" is reported
		// under "Effect 'blur': uniforms[2]: ".
		bgfx_uniform *const uniform = uniform_file_reader::read_from_value(list[i], prefix + "uniforms[" + std::to_string(i) + "]: ");
		if (!uniform)
		{
			// Uniforms built before the bad one are already in the list and would leak without
			// this.
			delete_uniforms(uniforms);
			return false;
		}
		uniforms.push_back(uniform);
	}

	vertex_name = json_reader_base::get_string(value, "vertex", "");
	// When both names are present "fragment" wins and "pixel" is ignored.
	if (json_reader_base::has(value, "fragment"))
		fragment_name = json_reader_base::get_string(value, "fragment", "");
	else
		fragment_name = json_reader_base::get_string(value, "pixel", "");
	return true;
}

shader_effect *effect_file_reader::read_effect(rapidjson::Value const &value, std::string const &prefix, core_options const &options,
		shader_cache &shaders)
{
	std::uint64_t state = 0;
	std::string vertex_name, fragment_name;
	std::vector<bgfx_uniform *> uniforms;
	if (!read_base(value, prefix, state, vertex_name, fragment_name, uniforms))
		return nullptr;

	bgfx::ShaderHandle const vertex = shaders.load_shader(options, vertex_name);
	bgfx::ShaderHandle fragment;
	// The second shader is loaded only if the first one worked. After a failed vertex shader the
	// || below stops at its first test, so the unset fragment handle is never looked at.
	if (bgfx::isValid(vertex))
		fragment = shaders.load_shader(options, fragment_name);
	if (!bgfx::isValid(vertex) || !bgfx::isValid(fragment))
	{
		// The uniforms still belong to this function here, as no effect has taken them yet.
		delete_uniforms(uniforms);
		return nullptr;
	}

	// The constructor takes the uniforms and empties the list. From here the unique_ptr cleans up
	// everything, so the invalid-program return needs no delete_uniforms.
	auto effect = std::make_unique<shader_effect>(state, vertex, fragment, uniforms);
	if (!effect->is_valid())
		return nullptr;
	// Ownership passes to the caller, which must delete the effect; effect_cache does so in its
	// destructor.
	return effect.release();
}

bool effect_file_reader::validate(rapidjson::Value const &value, std::string const &prefix, core_options const &options)
{
	std::uint64_t state = 0;
	std::string vertex_name, fragment_name;
	std::vector<bgfx_uniform *> uniforms;
	if (!read_base(value, prefix, state, vertex_name, fragment_name, uniforms))
		return false;
	// The uniforms were built only to check their JSON. No shader_effect took them, so they are
	// freed here.
	delete_uniforms(uniforms);
	// Looks for the shaders without creating them, and skips the fragment shader if the vertex
	// shader is absent.
	return shader_cache::shader_present(options, vertex_name) && shader_cache::shader_present(options, fragment_name);
}

bgfx_uniform *uniform_file_reader::read_from_value(rapidjson::Value const &value, std::string const &prefix)
{
	if (!json_reader_base::check_members(value, prefix, UNIFORM_RULES))
		return nullptr;

	auto const type = bgfx::UniformType::Enum(json_reader_base::get_enum(value, "type", bgfx::UniformType::Vec4, UNIFORM_TYPE_NAMES,
			std::size(UNIFORM_TYPE_NAMES)));
	std::size_t const size = bgfx_uniform::size_for_type(type);
	// The size is in bytes and a float takes four: 16 bytes make 4 values. The array below holds
	// 16 floats, so no type may be larger than 64 bytes.
	std::size_t const count = size / 4;

	rapidjson::Value const &values = value["values"];
	float data[16] = {};
	// Missing values stay 0 and surplus ones are skipped without a type check. With a count of 4,
	// [1, 2] becomes 1, 2, 0, 0, and a string in fifth place goes unnoticed.
	for (rapidjson::SizeType k = 0; k < values.Size() && k < count; ++k)
	{
		if (!json_reader_base::check(values[k].IsNumber(), prefix + "values[" + std::to_string(k) + "] must be a number\n"))
			return nullptr;
		data[k] = float(values[k].GetDouble());
	}

	// Allocated after the last check that can fail, so the early returns above have nothing to
	// free.
	auto *const uniform = new bgfx_uniform(json_reader_base::get_string(value, "name", ""), type);
	// Passes the full size of the type, not the number of values read, so the zero padding is
	// stored too.
	uniform->set_value(data, size);
	return uniform;
}
