// Effect files: which two compiled shaders make up an effect, its render
// state and its uniforms with their default values.  Every message starts
// with the caller's prefix ("Effect '<name>': ").
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

class bgfx_uniform;
class core_options;
class shader_cache;
class shader_effect;

class effect_file_reader
{
public:
	// null when a check fails or a shader or the program cannot be made
	static shader_effect *read_effect(rapidjson::Value const &value, std::string const &prefix, core_options const &options,
			shader_cache &shaders);
	// checks the object and that both shader files can be read; builds
	// nothing
	static bool validate(rapidjson::Value const &value, std::string const &prefix, core_options const &options);

	static bool check_required(rapidjson::Value const &value, std::string const &prefix);
	static bool read_base(rapidjson::Value const &value, std::string const &prefix, std::uint64_t &state, std::string &vertex_name,
			std::string &fragment_name, std::vector<bgfx_uniform *> &uniforms);
};

struct uniform_file_reader
{
	// null when a check fails
	static bgfx_uniform *read_from_value(rapidjson::Value const &value, std::string const &prefix);
};
