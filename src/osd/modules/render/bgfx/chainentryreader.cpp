// Chain file readers: passes, their inputs, uniform bindings, suppressors
// and clear settings.

#include "chainreader.h"

#include "chain.h"
#include "chainmanager.h"
#include "effect.h"
#include "effectmanager.h"
#include "entryuniform.h"
#include "slider.h"
#include "suppressor.h"
#include "texturehandleprovider.h"
#include "texturemanager.h"
#include "uniform.h"

#include "media/fileio.h"
#include "options.h"

#include "osdprint.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

namespace {

using json_kind = json_reader_base::json_kind;

json_reader_base::string_to_enum const suppressor_condition_keywords[] = {
	{ "equal", pass_suppressor::CONDITION_EQUAL },
	{ "notequal", pass_suppressor::CONDITION_NOTEQUAL },
};

json_reader_base::string_to_enum const suppressor_combine_keywords[] = {
	{ "and", pass_suppressor::COMBINE_AND },
	{ "or", pass_suppressor::COMBINE_OR },
};

// a PNG of the art path, registered under its name and the screen number;
// a name already registered (a chain loaded again) keeps its texture
// instead of leaking the first one
bool load_texture(texture_registry &textures, std::string const &art_path, std::string const &name, std::uint64_t flags, std::uint32_t screen)
{
	if (bgfx_texture_handle_provider *const existing = textures.provider(name + std::to_string(screen)))
		if (!existing->is_render_target())
			return true;
	return textures.load_png(art_path, name, name, flags, screen) != nullptr;
}

std::string option_text(core_options const &options, char const *name)
{
	char const *const text = options.value_text(name);
	return text ? text : "";
}

// the sliders name + "0" and, for two or three components, name + "1" and
// name + "2"; false, with a message, when the chain lacks one
bool find_sliders(slider_map const &sliders, std::string const &name, std::string const &prefix, std::vector<bgfx_slider *> &found)
{
	auto const find = [&] (std::string const &full) -> bgfx_slider * {
		auto const it = sliders.find(full);
		return (it != sliders.end()) ? it->second : nullptr;
	};
	bgfx_slider *const first = find(name + "0");
	if (!json_reader_base::check(first != nullptr, prefix + "Slider '" + name + "' does not exist\n"))
		return false;
	found.push_back(first);
	std::size_t const count = (first->type() == bgfx_slider::SLIDER_COLOR) ? 3 : (first->type() == bgfx_slider::SLIDER_VEC2) ? 2 : 1;
	for (std::size_t i = 1; i < count; ++i)
	{
		bgfx_slider *const next = find(name + std::to_string(i));
		if (!json_reader_base::check(next != nullptr, prefix + "Slider '" + name + std::to_string(i) + "' does not exist\n"))
			return false;
		found.push_back(next);
	}
	return true;
}

// reads input i of a pass into a new input pair; null, with a message, on failure
std::unique_ptr<bgfx_input_pair> read_input(rapidjson::Value const &input, std::string const &prefix, int index, chain_manager &chains,
		std::uint32_t screen)
{
	using reader = json_reader_base;
	if (!reader::check(reader::has(input, "sampler"), prefix + ": Must have string value 'sampler' (what sampler are we binding to?)\n")
			|| !reader::check(reader::member(input, "sampler")->IsString(), prefix + ": Value 'sampler' must be a string\n")
			|| !reader::check(reader::has(input, "texture") || reader::has(input, "target") || reader::has(input, "option"),
					prefix + ": Must have string value 'target', 'texture' or 'option' (what source are we using?)\n"))
		return nullptr;
	for (char const *name : { "texture", "target", "option" })
		if (rapidjson::Value const *const value = reader::member(input, name))
			if (!reader::check(value->IsString(), prefix + ": Value '" + name + "' must be a string\n"))
				return nullptr;
	static reader::member_rule const rules[] = {
		{ "bilinear", nullptr, json_kind::boolean, nullptr, ": Value 'bilinear' must be a boolean\n" },
		{ "clamp", nullptr, json_kind::boolean, nullptr, ": Value 'clamp' must be a boolean\n" },
		{ "selection", nullptr, json_kind::string, nullptr, ": Value 'selection' must be a string\n" },
	};
	if (!reader::check_members(input, prefix, rules))
		return nullptr;

	bool const bilinear = reader::get_bool(input, "bilinear", true);
	bool const clamp = reader::get_bool(input, "clamp", false);
	std::string const selection = reader::get_string(input, "selection", "");
	std::string const sampler = reader::get_string(input, "sampler", "");
	std::vector<std::string> available;

	std::string texture;
	bool const named = reader::has(input, "texture") || reader::has(input, "option");
	if (reader::has(input, "texture"))
		texture = reader::get_string(input, "texture", "");
	if (reader::has(input, "option"))
	{
		std::string const option = reader::get_string(input, "option", "");
		char const *const text = chains.options().value_text(option);
		if (!reader::check(text != nullptr, prefix + ": Option '" + option + "' does not exist\n"))
			return nullptr;
		texture = text;
	}
	if (!named)
		texture = reader::get_string(input, "target", "");

	if (named && !texture.empty() && texture != "screen" && texture != "palette")
	{
		std::uint64_t flags = 0;
		if (!bilinear)
			flags |= bgfx::BGFX_SAMPLER_MIN_POINT | bgfx::BGFX_SAMPLER_MAG_POINT | bgfx::BGFX_SAMPLER_MIP_POINT;
		if (clamp)
			flags |= bgfx::BGFX_SAMPLER_U_CLAMP | bgfx::BGFX_SAMPLER_V_CLAMP | bgfx::BGFX_SAMPLER_W_CLAMP;
		std::string const art_path = option_text(chains.options(), "artpath");
		texture_registry &textures = chains.textures();
		if (!load_texture(textures, art_path, texture, flags, screen))
			return nullptr;

		if (!selection.empty())
		{
			std::string::size_type const slash = texture.find_last_of('/');
			std::string const folder = (slash == std::string::npos) ? std::string() : texture.substr(0, slash);
			search_path_file_enumerator files{ search_path_iterator(std::string_view(art_path)) };
			while (search_path_file_enumerator::entry const *const entry = files.next(folder.empty() ? nullptr : folder.c_str()))
			{
				if (entry->is_folder)
					continue;
				std::string::size_type const dot = entry->name.find_last_of('.');
				if (dot == std::string::npos || entry->name.compare(dot, std::string::npos, ".png") != 0)
					continue;
				std::string const list_name = folder.empty() ? entry->name : folder + "/" + entry->name;
				if (std::find(available.begin(), available.end(), list_name) != available.end())
					continue;
				if (!load_texture(textures, art_path, list_name, flags, screen))
					return nullptr;
				available.push_back(list_name);
			}
		}
	}

	return std::make_unique<bgfx_input_pair>(index, sampler, texture, std::move(available), selection, chains, screen);
}

} // namespace

//**************************************************************************
//  pass_file_reader
//**************************************************************************

bool pass_file_reader::validate(rapidjson::Value const &value, std::string const &prefix)
{
	static member_rule const rules[] = {
		{ "effect", nullptr, json_kind::string, "Must have string value 'effect' (what effect does this entry use?)\n", "Value 'effect' must be a string\n" },
		{ "name", nullptr, json_kind::string, "Must have string value 'name' (what is this entry called?)\n", "Value 'name' must be a string\n" },
		{ "output", nullptr, json_kind::string, "Must have string value 'output' (what target are we rendering to?)\n", "Value 'output' must be a string\n" },
		{ "input", nullptr, json_kind::array, nullptr, "Value 'input' must be an array\n" },
		{ "uniforms", nullptr, json_kind::array, nullptr, "Value 'uniforms' must be an array\n" },
		{ "disablewhen", nullptr, json_kind::array, nullptr, "Value 'disablewhen' must be an array\n" },
		{ "applytint", nullptr, json_kind::boolean, nullptr, "Value 'applytint' must be a bool\n" },
	};
	return check_members(value, prefix, rules);
}

std::unique_ptr<chain_pass> pass_file_reader::read_pass(rapidjson::Value const &value, std::string const &prefix, chain_manager &chains,
		slider_map const &sliders, parameter_map const &parameters, std::uint32_t screen)
{
	if (!validate(value, prefix))
	{
		osd_print_error("Chain entry failed validation.\n");
		return nullptr;
	}

	shader_effect *const effect = chains.effects().effect(chains.options(), get_string(value, "effect", ""));
	if (!effect)
		return nullptr;
	std::string const name = get_string(value, "name", "");

	std::vector<std::unique_ptr<bgfx_input_pair>> inputs;
	if (rapidjson::Value const *const list = member(value, "input"))
		for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
		{
			auto input = read_input((*list)[i], prefix + "input[" + std::to_string(i), int(i), chains, screen);
			if (!input)
				return nullptr;
			inputs.push_back(std::move(input));
		}

	bool const apply_tint = get_bool(value, "applytint", false);

	std::vector<std::unique_ptr<bgfx_entry_uniform>> uniforms;
	if (rapidjson::Value const *const list = member(value, "uniforms"))
		for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
		{
			auto uniform = entry_uniform_file_reader::read_entry_uniform((*list)[i], prefix + "uniforms[" + std::to_string(i) + "]: ",
					*effect, sliders, parameters);
			if (!uniform)
				return nullptr;
			uniforms.push_back(std::move(uniform));
		}

	std::vector<std::unique_ptr<pass_suppressor>> suppressors;
	if (rapidjson::Value const *const list = member(value, "disablewhen"))
		for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
		{
			auto suppressor = suppressor_file_reader::read_from_value((*list)[i], prefix, sliders);
			if (!suppressor)
				return nullptr;
			suppressors.push_back(std::move(suppressor));
		}

	std::unique_ptr<view_clear> clear;
	if (rapidjson::Value const *const clear_value = member(value, "clear"))
	{
		clear = clear_file_reader::read_from_value(*clear_value, prefix + "clear state: ");
		if (!clear)
			return nullptr;
	}
	else
	{
		clear = std::make_unique<view_clear>(bgfx::BGFX_CLEAR_COLOR | bgfx::BGFX_CLEAR_DEPTH, 0, 1.0f, 0);
	}

	return std::make_unique<chain_pass>(name, effect, std::move(clear), std::move(suppressors), std::move(inputs), std::move(uniforms),
			chains.targets(), get_string(value, "output", ""), apply_tint);
}

//**************************************************************************
//  entry_uniform_file_reader
//**************************************************************************

bool entry_uniform_file_reader::validate(rapidjson::Value const &value, std::string const &prefix)
{
	static member_rule const rules[] = {
		{ "uniform", nullptr, json_kind::string, "Must have string value 'uniform' (what uniform are we mapping?)\n", "Value 'uniform' must be a string\n" },
	};
	return check_members(value, prefix, rules);
}

std::unique_ptr<bgfx_entry_uniform> entry_uniform_file_reader::read_entry_uniform(rapidjson::Value const &value, std::string const &prefix,
		shader_effect &effect, slider_map const &sliders, parameter_map const &parameters)
{
	if (!validate(value, prefix))
		return nullptr;

	std::string const name = get_string(value, "uniform", "");
	bgfx_uniform *const uniform = effect.uniform(name);
	if (!check(uniform != nullptr, prefix + "Uniform '" + name + " does not appear to exist\n"))
		return nullptr;

	if (has(value, "slider"))
	{
		if (!check(member(value, "slider")->IsString(), prefix + "Value 'slider' must be a string\n"))
			return nullptr;
		std::vector<bgfx_slider *> found;
		if (!find_sliders(sliders, get_string(value, "slider", ""), prefix, found))
			return nullptr;
		return std::make_unique<bgfx_slider_uniform>(uniform, std::move(found));
	}
	if (has(value, "value"))
	{
		rapidjson::Value const &values = *member(value, "value");
		if (!check(values.IsNumber() || values.IsArray(), prefix + "Value 'value' must be numeric or an array\n"))
			return nullptr;
		float floats[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
		std::uint32_t count = 0;
		if (values.IsNumber())
		{
			floats[count++] = float(values.GetDouble());
		}
		else
		{
			// the uniform's value holds four floats at most
			bool valid = values.Size() >= 1 && values.Size() <= 4;
			for (rapidjson::SizeType i = 0; valid && i < values.Size(); ++i)
				valid = values[i].IsNumber();
			if (!check(valid, prefix + "Value 'value' must be one to four numbers\n"))
				return nullptr;
			for (rapidjson::SizeType i = 0; i < values.Size(); ++i)
				floats[count++] = float(values[i].GetDouble());
		}
		return std::make_unique<bgfx_value_uniform>(uniform, floats, count);
	}
	if (has(value, "parameter"))
	{
		if (!check(member(value, "parameter")->IsString(), prefix + "Value 'parameter' must be a string\n"))
			return nullptr;
		std::string const parameter_name = get_string(value, "parameter", "");
		auto const found = parameters.find(parameter_name);
		if (!check(found != parameters.end(), prefix + "Parameter '" + parameter_name + "' does not exist\n"))
			return nullptr;
		return std::make_unique<bgfx_param_uniform>(uniform, found->second);
	}
	check(false, prefix + "Unrecognized uniform type for uniform binding " + name);
	return nullptr;
}

//**************************************************************************
//  suppressor_file_reader
//**************************************************************************

bool suppressor_file_reader::validate(rapidjson::Value const &value, std::string const &prefix)
{
	if (!check(has(value, "type") && member(value, "type")->IsString(), prefix + "Value 'type' must be a string\n"))
		return false;
	static member_rule const rules[] = {
		{ "name", nullptr, json_kind::string, "Must have string value 'name'\n", "Value 'name' must be a string\n" },
		{ "value", nullptr, json_kind::any, "Must have numeric or array value 'value'\n", nullptr },
	};
	if (!check_members(value, prefix, rules))
		return false;
	rapidjson::Value const &expected = *member(value, "value");
	return check(expected.IsNumber() || expected.IsArray(),
			prefix + "Value 'value' must be a number or array the size of the corresponding slider type\n");
}

bool suppressor_file_reader::read_int_values(rapidjson::Value const &value, std::string const &prefix, char const *name, std::int32_t *values,
		std::size_t count)
{
	rapidjson::Value const &array = *member(value, name);
	for (std::size_t i = 0; i < count; ++i)
	{
		rapidjson::Value const &element = array[rapidjson::SizeType(i)];
		if (!check(element.IsInt(), prefix + "value[" + std::to_string(i) + "] must be an integer\n"))
			return false;
		values[i] = element.GetInt();
	}
	return true;
}

std::unique_ptr<pass_suppressor> suppressor_file_reader::read_from_value(rapidjson::Value const &value, std::string const &prefix,
		slider_map const &sliders)
{
	if (!validate(value, prefix))
		return nullptr;

	std::string const name = get_string(value, "name", "");
	std::uint32_t const condition = std::uint32_t(get_enum(value, "condition", pass_suppressor::CONDITION_EQUAL, suppressor_condition_keywords,
			std::size(suppressor_condition_keywords)));
	std::uint32_t const combine = std::uint32_t(get_enum(value, "combine", pass_suppressor::COMBINE_OR, suppressor_combine_keywords,
			std::size(suppressor_combine_keywords)));

	std::vector<bgfx_slider *> watched;
	if (!find_sliders(sliders, name, prefix, watched))
		return nullptr;

	rapidjson::Value const &expected = *member(value, "value");
	std::vector<std::int32_t> values(watched.size(), 0);
	if (watched.size() == 1)
	{
		if (!check(expected.IsNumber(), prefix + "Value 'value' must be a number for slider '" + name + "'\n"))
			return nullptr;
		values[0] = get_int(value, "value", 0);
	}
	else
	{
		// the size first, so that reading never runs past the array
		if (!check(expected.IsArray() && expected.Size() == watched.size(),
					prefix + "Expected " + std::to_string(watched.size()) + " values, got "
							+ std::to_string(expected.IsArray() ? expected.Size() : 1) + "\n"))
			return nullptr;
		if (!read_int_values(value, prefix, "value", values.data(), values.size()))
			return nullptr;
	}
	return std::make_unique<pass_suppressor>(std::move(watched), condition, combine, std::move(values));
}

//**************************************************************************
//  clear_file_reader
//**************************************************************************

bool clear_file_reader::validate(rapidjson::Value const &value, std::string const &prefix)
{
	rapidjson::Value const *const colour = member(value, "clearcolor");
	if (!check(!colour || (colour->IsArray() && colour->Size() == 4),
				prefix + "'clearcolor' must be an array of four numeric RGBA values representing the color to which to clear the color buffer\n"))
		return false;
	static member_rule const rules[] = {
		{ "cleardepth", nullptr, json_kind::number, nullptr,
				"'cleardepth' must be a numeric value representing the depth to which to clear the depth buffer\n" },
		{ "clearstencil", nullptr, json_kind::number, nullptr,
				"'clearstencil' must be a numeric value representing the stencil value to which to clear the stencil buffer\n" },
	};
	return check_members(value, prefix, rules);
}

std::unique_ptr<view_clear> clear_file_reader::read_from_value(rapidjson::Value const &value, std::string const &prefix)
{
	if (!validate(value, prefix))
		return nullptr;

	std::uint64_t flags = 0;
	std::uint32_t rgba = 0;
	float depth = 1.0f;
	std::uint8_t stencil = 0;

	if (rapidjson::Value const *const colour = member(value, "clearcolor"))
	{
		flags |= bgfx::BGFX_CLEAR_COLOR;
		for (rapidjson::SizeType i = 0; i < colour->Size(); ++i)
		{
			if (!check((*colour)[i].IsNumber(), prefix + "clearcolor[" + std::to_string(i) + "] must be a numeric value\n"))
				return nullptr;
			float const scaled = std::trunc(float((*colour)[i].GetDouble()) * 255.0f);
			std::uint32_t const component = std::uint32_t(std::clamp(scaled, 0.0f, 255.0f));
			rgba |= component << (24 - 8 * i);
		}
	}
	if (has(value, "cleardepth"))
	{
		flags |= bgfx::BGFX_CLEAR_DEPTH;
		depth = get_float(value, "cleardepth", 1.0f);
	}
	if (has(value, "clearstencil"))
	{
		flags |= bgfx::BGFX_CLEAR_STENCIL;
		stencil = std::uint8_t(get_int(value, "clearstencil", 0));
	}
	return std::make_unique<view_clear>(flags, rgba, depth, stencil);
}
