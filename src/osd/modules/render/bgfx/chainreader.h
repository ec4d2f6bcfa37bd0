// The chain file readers: a chain file's root, sliders, parameters and
// targets (chain_file_reader and friends), and each pass with its inputs,
// uniform bindings, suppressors and clear settings (pass_file_reader and
// friends).  Every reader checks its object before it builds anything and
// reports the first failed check with the prefix that names the object.
#pragma once

#include "statereader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Declares the static functions that turn the parts of a chain file's JSON into live objects. A
// build function takes the JSON value, the message prefix and whatever already built objects it
// must link to, while the matching validate takes just the value and prefix and answers yes or no.
// Sliders and parameters come first, because passes, their uniforms and their suppressors find
// them through the name maps. Those maps hold plain pointers and keep nothing alive, so the owners
// of the sliders and parameters must outlast their use.
class bgfx_entry_uniform;
class bgfx_parameter;
class bgfx_slider;
class bgfx_target;
class bgfx_uniform;
class chain_manager;
class chain_pass;
class pass_suppressor;
class screen_chain;
class shader_effect;
class view_clear;

using slider_map = std::map<std::string, bgfx_slider *>;
using parameter_map = std::map<std::string, bgfx_parameter *>;

class chain_file_reader : public json_reader_base
{
public:
	static std::unique_ptr<screen_chain> read_chain(rapidjson::Value const &value, std::string const &prefix, chain_manager &chains,
			std::uint32_t screen);
	static bool validate(rapidjson::Value const &value, std::string const &prefix);
};

class slider_file_reader : public json_reader_base
{
public:
	// One JSON value can yield several sliders, hence a list of owning pointers where the other
	// build functions give a single object.
	static std::vector<std::unique_ptr<bgfx_slider>> read_sliders(rapidjson::Value const &value, std::string const &prefix,
			chain_manager &chains, std::uint32_t screen);
	static bool validate(rapidjson::Value const &value, std::string const &prefix);
	// The pointer carries no length, so values must have room for count floats.
	static bool read_component_values(rapidjson::Value const &value, std::string const &prefix, char const *name, float *values,
			std::size_t count);
};

class parameter_file_reader : public json_reader_base
{
public:
	static std::unique_ptr<bgfx_parameter> read_parameter(rapidjson::Value const &value, std::string const &prefix, chain_manager &chains);
	static bool validate(rapidjson::Value const &value, std::string const &prefix);
};

class target_file_reader : public json_reader_base
{
public:
	// Hands back a plain pointer, unlike the unique_ptr of the other build functions, so the
	// return type passes no ownership to the caller.
	static bgfx_target *read_target(rapidjson::Value const &value, std::string const &prefix, chain_manager &chains, std::uint32_t screen);
	static bool validate(rapidjson::Value const &value, std::string const &prefix);
};

class pass_file_reader : public json_reader_base
{
public:
	// Both maps are const: a pass can look up sliders and parameters but not add any, so they must
	// be filled before the first pass is read.
	static std::unique_ptr<chain_pass> read_pass(rapidjson::Value const &value, std::string const &prefix, chain_manager &chains,
			slider_map const &sliders, parameter_map const &parameters, std::uint32_t screen);
	static bool validate(rapidjson::Value const &value, std::string const &prefix);
};

class entry_uniform_file_reader : public json_reader_base
{
public:
	// Takes the effect by reference, so the effect must have loaded before its entry uniforms can
	// be read.
	static std::unique_ptr<bgfx_entry_uniform> read_entry_uniform(rapidjson::Value const &value, std::string const &prefix,
			shader_effect &effect, slider_map const &sliders, parameter_map const &parameters);
	static bool validate(rapidjson::Value const &value, std::string const &prefix);
};

class suppressor_file_reader : public json_reader_base
{
public:
	static std::unique_ptr<pass_suppressor> read_from_value(rapidjson::Value const &value, std::string const &prefix,
			slider_map const &sliders);
	static bool validate(rapidjson::Value const &value, std::string const &prefix);
	// As with the slider values, the caller supplies an array of at least count integers.
	static bool read_int_values(rapidjson::Value const &value, std::string const &prefix, char const *name, std::int32_t *values,
			std::size_t count);
};

class clear_file_reader : public json_reader_base
{
public:
	static std::unique_ptr<view_clear> read_from_value(rapidjson::Value const &value, std::string const &prefix);
	static bool validate(rapidjson::Value const &value, std::string const &prefix);
};
