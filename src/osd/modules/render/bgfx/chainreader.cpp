// Chain file readers: the root object, sliders, parameters and targets.

#include "chainreader.h"

#include "chain.h"
#include "chainmanager.h"
#include "parameter.h"
#include "slider.h"
#include "target.h"
#include "targetmanager.h"

#include <rapidjson/document.h>

#include <cmath>
#include <limits>

namespace {

using json_kind = json_reader_base::json_kind;

json_reader_base::string_to_enum const slider_type_keywords[] = {
	{ "intenum", bgfx_slider::SLIDER_INT_ENUM },
	{ "float", bgfx_slider::SLIDER_FLOAT },
	{ "int", bgfx_slider::SLIDER_INT },
	{ "color", bgfx_slider::SLIDER_COLOR },
	{ "vec2", bgfx_slider::SLIDER_VEC2 },
};

// The values are bit sets: raster is 1, vector 2 and lcd 4. The others are sums of these, such as
// "crt" = 1 + 2 = 3, "nonvector" = 1 + 4 = 5 and "any" = 1 + 2 + 4 = 7.
json_reader_base::string_to_enum const screen_type_keywords[] = {
	{ "none", 0 }, { "raster", 1 }, { "vector", 2 }, { "crt", 3 }, { "vectorraster", 3 }, { "lcd", 4 },
	{ "nonvector", 5 }, { "lcdraster", 5 }, { "lcdvector", 6 }, { "any", 7 }, { "all", 7 },
};

json_reader_base::string_to_enum const parameter_type_keywords[] = {
	{ "frame", bgfx_parameter::PARAM_FRAME },
	{ "window", bgfx_parameter::PARAM_WINDOW },
	{ "time", bgfx_parameter::PARAM_TIME },
};

json_reader_base::string_to_enum const target_mode_keywords[] = {
	{ "guest", TARGET_STYLE_GUEST },
	{ "native", TARGET_STYLE_NATIVE },
	{ "custom", TARGET_STYLE_CUSTOM },
};

// Takes the table by reference to an array, so that its length comes from the type and can't get
// out of step when a keyword is added.
template <std::size_t N>
std::uint64_t get_keyword(rapidjson::Value const &value, char const *name, std::uint64_t def, json_reader_base::string_to_enum const (&table)[N])
{
	return json_reader_base::get_enum(value, name, def, table, N);
}

// a number truncated toward zero into [low, high]
template <typename T>
T truncated(rapidjson::Value const &value, char const *name)
{
	// A member that is missing or isn't a number gives 0, so a caller that must tell this apart
	// from a real 0 has to check beforehand, as read_target does for the sizes.
	rapidjson::Value const *const number = json_reader_base::member(value, name);
	if (!number || !number->IsNumber())
		return T(0);
	double const v = std::trunc(number->GetDouble());
	// Converting a double that doesn't fit the integer type is undefined behaviour, so the limits
	// are tested before the cast. For a 16-bit unsigned type 2.9 gives 2, -3 gives 0 and 70000
	// gives 65535. The negated comparison is also true for a NaN, which therefore ends up at the
	// lower limit.
	if (!(v >= double(std::numeric_limits<T>::min())))
		return std::numeric_limits<T>::min();
	if (v > double(std::numeric_limits<T>::max()))
		return std::numeric_limits<T>::max();
	return T(v);
}

} // namespace

//**************************************************************************
//  chain_file_reader
//**************************************************************************

bool chain_file_reader::validate(rapidjson::Value const &value, std::string const &prefix)
{
	// A rule without a "Must have" message describes an optional member: "sliders", "parameters"
	// and "targets" may be left out, but must be arrays if given. read_chain counts on these
	// checks when it calls Size() on the lists.
	static member_rule const rules[] = {
		{ "name", nullptr, json_kind::string, "Must have string value 'name'\n", "Value 'name' must be a string\n" },
		{ "author", nullptr, json_kind::string, "Must have string value 'author'\n", "Value 'author' must be a string\n" },
		{ "passes", nullptr, json_kind::array, "Must have array value 'passes'\n", "Value 'passes' must be an array\n" },
		{ "sliders", nullptr, json_kind::array, nullptr, "Value 'sliders' must be an array\n" },
		{ "parameters", nullptr, json_kind::array, nullptr, "Value 'parameters' must be an array\n" },
		{ "targets", nullptr, json_kind::array, nullptr, "Value 'targets' must be an array\n" },
	};
	return check_members(value, prefix, rules);
}

// Builds a chain from the root object, or returns null after the first error. Sliders and
// parameters are read before the passes, because each pass is handed the two name maps to look
// them up in; the targets are also created before the passes.
std::unique_ptr<screen_chain> chain_file_reader::read_chain(rapidjson::Value const &value, std::string const &prefix, chain_manager &chains,
		std::uint32_t screen)
{
	if (!validate(value, prefix))
		return nullptr;

	std::string const name = get_string(value, "name", "");
	std::string const author = get_string(value, "author", "");

	// what was built so far goes with a failure: the sliders, parameters and
	// passes by their owners, the targets from the registry here
	std::vector<std::unique_ptr<bgfx_slider>> sliders;
	std::vector<std::unique_ptr<bgfx_parameter>> parameters;
	std::vector<std::unique_ptr<chain_pass>> passes;
	std::vector<bgfx_target *> targets;
	// Called on each error after the checks at the top. The passes are dropped before the targets
	// are destroyed. Targets are removed by name and screen, and only those in the list, which are
	// the ones this call has created. The sliders and parameters follow when the vectors go out of
	// scope.
	auto const fail = [&] () -> std::unique_ptr<screen_chain> {
		passes.clear();
		for (bgfx_target *const target : targets)
			chains.targets().destroy_target(target->name(), screen);
		return nullptr;
	};

	if (rapidjson::Value const *const list = member(value, "sliders"))
		for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
		{
			auto read = slider_file_reader::read_sliders((*list)[i], prefix + "sliders[" + std::to_string(i) + "]: ", chains, screen);
			// An empty list is how read_sliders reports an error; on success it returns one to
			// three sliders.
			if (read.empty())
				return fail();
			for (auto &slider : read)
				sliders.push_back(std::move(slider));
		}

	// Not covered by the rules above, so no message is given for it: a missing member or a value
	// other than true counts as false.
	bool const transform = member(value, "transform") && member(value, "transform")->IsTrue();

	// The maps hold plain pointers. They stay good when the unique_ptrs are moved into the chain,
	// since only the owner changes and not the address of the object. If two sliders share a name,
	// the later one takes the map entry, though both stay in the chain's list.
	slider_map slider_by_name;
	for (auto const &slider : sliders)
		slider_by_name[slider->name()] = slider.get();

	parameter_map parameter_by_name;
	if (rapidjson::Value const *const list = member(value, "parameters"))
		for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
		{
			auto parameter = parameter_file_reader::read_parameter((*list)[i], prefix + "parameters[" + std::to_string(i) + "]; ", chains);
			if (!parameter)
				return fail();
			// The pointer is stored before the move on the next line, which leaves the local
			// unique_ptr empty.
			parameter_by_name[parameter->name()] = parameter.get();
			parameters.push_back(std::move(parameter));
		}

	if (rapidjson::Value const *const list = member(value, "targets"))
		for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
		{
			bgfx_target *const target = target_file_reader::read_target((*list)[i], prefix + "targets[" + std::to_string(i) + "]: ", chains, screen);
			if (!target)
				return fail();
			targets.push_back(target);
		}

	// Dereferenced without a test because validate has already made sure that "passes" exists and
	// is an array. An empty array is accepted and gives a chain without passes of its own.
	rapidjson::Value const &list = *member(value, "passes");
	for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
	{
		auto pass = pass_file_reader::read_pass(list[i], prefix + "passes[" + std::to_string(i) + "]: ", chains, slider_by_name,
				parameter_by_name, screen);
		if (!pass)
			return fail();
		passes.push_back(std::move(pass));
	}

	// From here on the chain owns the sliders, parameters and passes, and takes over the list of
	// targets, so the failure path above must not be used after this point.
	return std::make_unique<screen_chain>(name, author, transform, chains.targets(), std::move(sliders), std::move(parameters),
			std::move(passes), std::move(targets), screen);
}

//**************************************************************************
//  slider_file_reader
//**************************************************************************

bool slider_file_reader::validate(rapidjson::Value const &value, std::string const &prefix)
{
	// The position of the rows matters: validate checks the first row alone and then those from
	// index 4 on, with its own loop for "min", "default" and "max" in between.
	static member_rule const rules[] = {
		{ "name", nullptr, json_kind::string, "Must have string value 'name'\n", "Value 'name' must be a string\n" },
		{ "min", nullptr, json_kind::any, "Must have a number or array value 'min'\n", nullptr },
		{ "default", nullptr, json_kind::any, "Must have a number or array value 'default'\n", nullptr },
		{ "max", nullptr, json_kind::any, "Must have a number or array value 'max'\n", nullptr },
		{ "step", nullptr, json_kind::number, "Must have a number value 'step'\n",
				"Value 'step' must be a number (how much does this slider increment by internally?)\n" },
		{ "type", nullptr, json_kind::string, "Must have string value 'type'\n",
				"Value 'type' must be a string (what type of slider is this? [int_enum, int, float])\n" },
		{ "screen", nullptr, json_kind::string, "Must have string value 'screen'\n",
				"Value 'screen' must be a string (what type of output device does this slider apply to? [none, raster, vector, crt, lcd, non_vector, any])\n" },
		{ "format", nullptr, json_kind::string, "Must have string value 'format'\n", "Value 'format' must be a string\n" },
		{ "text", nullptr, json_kind::string, "Must have string value 'text'\n", "Value 'text' must be a string (how would you explain it?)" },
		{ "strings", nullptr, json_kind::array, nullptr, "Value 'strings' must be an array\n" },
	};
	// Checks "name" only. The three limits come next and can't be left to the rules, as they may
	// be either a number or an array, depending on the slider type.
	if (!check_members(value, prefix, rules, 1))
		return false;
	// "min", "default" and "max": present, then a number or an array
	for (char const *name : { "min", "default", "max" })
	{
		rapidjson::Value const *const item = member(value, name);
		std::string const n(name);
		if (!check(item != nullptr, prefix + "Must have a number or array value '" + n + "'\n"))
			return false;
		if (!check(item->IsNumber() || item->IsArray(),
					prefix + "Value '" + n + "' must be a number or an array the size of the corresponding slider type\n"))
			return false;
	}
	// Skips "name", "min", "default" and "max" and checks the six rows from "step" to "strings". A
	// new row placed before "step" would have to change the 4 in both places.
	return check_members(value, prefix, rules + 4, std::size(rules) - 4);
}

// Copies the first count numbers of an array member into values. The member must exist and be an
// array, which read_sliders checks beforehand. Elements beyond count are ignored, and after a
// failure values may be partly filled.
bool slider_file_reader::read_component_values(rapidjson::Value const &value, std::string const &prefix, char const *name, float *values,
		std::size_t count)
{
	rapidjson::Value const &array = *member(value, name);
	for (std::size_t i = 0; i < count; ++i)
	{
		// a short array reports its first missing element
		bool const number = i < array.Size() && array[rapidjson::SizeType(i)].IsNumber();
		if (!check(number, prefix + "Entry " + std::to_string(i) + " must be a number\n"))
			return false;
		values[i] = float(array[rapidjson::SizeType(i)].GetDouble());
	}
	return true;
}

// Turns one slider entry into one slider per component: three for a colour, two for a vec2, one
// for the other types. All checks come before the first push_back, so an error leaves the list
// empty, and read_chain relies on that to notice it.
std::vector<std::unique_ptr<bgfx_slider>> slider_file_reader::read_sliders(rapidjson::Value const &value, std::string const &prefix,
		chain_manager &chains, std::uint32_t screen)
{
	std::vector<std::unique_ptr<bgfx_slider>> sliders;
	if (!validate(value, prefix))
		return sliders;

	std::string const name = get_string(value, "name", "");
	std::string const slider_prefix = prefix + "Slider '" + name + "': ";
	float const step = get_float(value, "step", 0.0f);
	// positions are value / step
	if (!check(step > 0.0f, slider_prefix + "Value 'step' must be greater than 0\n"))
		return sliders;
	std::uint32_t const type = std::uint32_t(get_keyword(value, "type", bgfx_slider::SLIDER_FLOAT, slider_type_keywords));
	std::uint32_t const screen_type = std::uint32_t(get_keyword(value, "screen", 7, screen_type_keywords));
	std::string const format = get_string(value, "format", "");
	std::string const text = get_string(value, "text", "");

	std::vector<std::string> strings;
	if (rapidjson::Value const *const list = member(value, "strings"))
		for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
		{
			if (!check((*list)[i].IsString(), slider_prefix + "strings[" + std::to_string(i) + "]: must be a string\n"))
				return sliders;
			// Passing the length keeps the whole string, even if it has a null character in it.
			strings.emplace_back((*list)[i].GetString(), (*list)[i].GetStringLength());
		}

	// Decides the form of the three limits as well: with a count of 1 they must be numbers,
	// otherwise arrays with at least that many numbers.
	std::size_t const count = (type == bgfx_slider::SLIDER_COLOR) ? 3 : (type == bgfx_slider::SLIDER_VEC2) ? 2 : 1;
	// The text shown in the menu, for example "Window 0, Screen 1, Gamma" for a slider whose text
	// is "Gamma".
	std::string const description = "Window " + std::to_string(chains.window_index()) + ", Screen " + std::to_string(screen) + ", " + text;
	char const *const names[] = { "min", "default", "max" };

	if (count == 1)
	{
		for (char const *member_name : names)
			if (!check(member(value, member_name)->IsNumber(), slider_prefix + "value '" + member_name + "' must be a number\n"))
				return sliders;
		// Even a single slider gets the number of its component, so one called "gamma" is stored
		// as "gamma0". That is the name under which read_chain puts it into the map for the
		// passes.
		sliders.push_back(std::make_unique<bgfx_slider>(chains.machine(), name + "0", get_float(value, "min", 0.0f),
				get_float(value, "default", 0.0f), get_float(value, "max", 1.0f), step, type, screen_type, format, description, strings));
		return sliders;
	}

	for (char const *member_name : names)
		if (!check(member(value, member_name)->IsArray(), slider_prefix + "value '" + member_name + "' must be an array\n"))
			return sliders;
	// The rows are min, default and max, the columns the components: components[1][2] is the
	// default of the blue part of a colour.
	float components[3][3] = {};
	for (int m = 0; m < 3; ++m)
		if (!read_component_values(value, slider_prefix + "'" + names[m] + "': ", names[m], components[m], count))
			return sliders;

	static char const *const color_suffixes[] = { "Red", "Green", "Blue" };
	static char const *const vec2_suffixes[] = { "X", "Y" };
	for (std::size_t i = 0; i < count; ++i)
	{
		char const *const suffix = (type == bgfx_slider::SLIDER_COLOR) ? color_suffixes[i] : vec2_suffixes[i];
		// A colour named "tint" becomes "tint0", "tint1" and "tint2". The suffix is added to the
		// description without a space, so a text of "Tint " reads "Tint Red", while "Tint" would
		// read "TintRed". Step, format and strings are the same for all components.
		sliders.push_back(std::make_unique<bgfx_slider>(chains.machine(), name + std::to_string(i), components[0][i], components[1][i],
				components[2][i], step, type, screen_type, format, description + suffix, strings));
	}
	return sliders;
}

//**************************************************************************
//  parameter_file_reader
//**************************************************************************

bool parameter_file_reader::validate(rapidjson::Value const &value, std::string const &prefix)
{
	// "period" and "limit" are optional for every type, and a value the chosen type doesn't use is
	// accepted and ignored: read_parameter takes "limit" for time parameters and "period" for
	// frame parameters only.
	static member_rule const rules[] = {
		{ "name", nullptr, json_kind::string, "Must have string value 'name'\n", "Value 'name' must be a string\n" },
		{ "type", nullptr, json_kind::string, "Must have string value 'type'\n", "Value 'type' must be a string\n" },
		{ "period", nullptr, json_kind::number, nullptr, "Value 'period' must be numeric\n" },
		{ "limit", nullptr, json_kind::number, nullptr, "Value 'limit' must be numeric\n" },
	};
	return check_members(value, prefix, rules);
}

// Creates the parameter class that fits the "type" keyword, or returns null if a member is missing
// or has the wrong kind.
std::unique_ptr<bgfx_parameter> parameter_file_reader::read_parameter(rapidjson::Value const &value, std::string const &prefix,
		chain_manager &chains)
{
	if (!validate(value, prefix))
		return nullptr;

	std::string const name = get_string(value, "name", "");
	std::uint32_t const type = std::uint32_t(get_keyword(value, "type", bgfx_parameter::PARAM_FRAME, parameter_type_keywords));
	switch (type)
	{
	case bgfx_parameter::PARAM_WINDOW:
		return std::make_unique<bgfx_window_parameter>(name, type, chains.window_index());
	case bgfx_parameter::PARAM_TIME:
		// Without a "limit" the parameter is created with 0. The value is read as a float and then
		// widened, so it has no more than float precision.
		return std::make_unique<bgfx_time_parameter>(name, type, double(get_float(value, "limit", 0.0f)));
	default:
	{
		// a period below 1 reads as 0: the counter then stays at 0
		std::int32_t const period = truncated<std::int32_t>(value, "period");
		// The sign is tested before the cast, since a negative period would turn into a huge
		// unsigned number. 2.9 gives 2, while 0.5 and -4 both give 0.
		return std::make_unique<bgfx_frame_parameter>(name, type, period > 0 ? std::uint32_t(period) : 0);
	}
	}
}

//**************************************************************************
//  target_file_reader
//**************************************************************************

bool target_file_reader::validate(rapidjson::Value const &value, std::string const &prefix)
{
	// "width" and "height" have no rules here because they are needed only in custom mode;
	// read_target checks them once it knows the mode.
	static member_rule const rules[] = {
		{ "name", nullptr, json_kind::string, "Must have string value 'name'\n", "Value 'name' must be a string\n" },
		{ "mode", nullptr, json_kind::string, "Must have string enum 'mode'\n", "Value 'mode' must be a string (what screens does this apply to?)\n" },
		{ "bilinear", nullptr, json_kind::boolean, nullptr, "Value 'bilinear' must be a boolean\n" },
		{ "doublebuffer", nullptr, json_kind::boolean, nullptr, "Value 'doublebuffer' must be a boolean\n" },
		{ "scale", nullptr, json_kind::number, nullptr, "Value 'scale' must be a numeric value\n" },
	};
	return check_members(value, prefix, rules);
}

// Creates a target in the registry for one screen and returns a plain pointer to it. The registry
// keeps the target, so a caller that gives up later has to remove it there by name and screen, as
// the failure path of read_chain does.
bgfx_target *target_file_reader::read_target(rapidjson::Value const &value, std::string const &prefix, chain_manager &chains, std::uint32_t screen)
{
	if (!validate(value, prefix))
		return nullptr;

	std::string const name = get_string(value, "name", "");
	std::uint32_t const mode = std::uint32_t(get_keyword(value, "mode", TARGET_STYLE_NATIVE, target_mode_keywords));
	// Filtering and double buffering are on unless the file turns them off, and the scale is 1 if
	// it isn't given.
	bool const bilinear = get_bool(value, "bilinear", true);
	bool const double_buffer = get_bool(value, "doublebuffer", true);
	int const scale_value = get_int(value, "scale", 1);
	std::uint16_t const scale = std::uint16_t(scale_value);

	std::uint16_t width = 0;
	std::uint16_t height = 0;
	if (mode == TARGET_STYLE_CUSTOM)
	{
		std::string const target_prefix = prefix + "Target '" + name + "': ";
		// The order of the tests counts: each has() comes before the member is dereferenced, and
		// the || stops at the first failed check, so just one message is given.
		if (!check(has(value, "width"), target_prefix + "Must have numeric value 'width'\n")
				|| !check(member(value, "width")->IsNumber(), target_prefix + "Value 'width' must be a number\n")
				|| !check(has(value, "height"), target_prefix + "Must have numeric value 'height'\n")
				|| !check(member(value, "height")->IsNumber(), target_prefix + "Value 'height' must be a number\n"))
			return nullptr;
		// Fractions are cut off and the result is held within 0 to 65535, so 320.7 gives 320 and
		// 100000 gives 65535.
		width = truncated<std::uint16_t>(value, "width");
		height = truncated<std::uint16_t>(value, "height");
	}
	else
	{
		// Guest and native targets ignore a "width" or "height" in the file and start with the
		// size the registry has for this screen and mode. run_screen_chains updates that size
		// later and has the chains refresh their targets when it changes.
		width = chains.targets().screen_width(mode, screen);
		height = chains.targets().screen_height(mode, screen);
	}

	return chains.targets().create_target(name, bgfx::TextureFormat::BGRA8, width, height, mode, double_buffer, bilinear, scale, screen);
}
