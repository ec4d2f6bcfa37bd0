// The common JSON reading rules and the render-state readers.

#include "statereader.h"

#include "modules/render/kit/bgfx.h"

#include "osdprint.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstring>

namespace {

using string_to_enum = json_reader_base::string_to_enum;

// Several spellings may share one value. The lookup compares whole strings with case, so "Add"
// matches no row.
constexpr string_to_enum EQUATION_NAMES[] = {
	{ "add",         bgfx::BGFX_STATE_BLEND_EQUATION_ADD },
	{ "sub",         bgfx::BGFX_STATE_BLEND_EQUATION_SUB },
	{ "subtract",    bgfx::BGFX_STATE_BLEND_EQUATION_SUB },
	{ "revsub",      bgfx::BGFX_STATE_BLEND_EQUATION_REVSUB },
	{ "revsubtract", bgfx::BGFX_STATE_BLEND_EQUATION_REVSUB },
	{ "min",         bgfx::BGFX_STATE_BLEND_EQUATION_MIN },
	{ "max",         bgfx::BGFX_STATE_BLEND_EQUATION_MAX } };

// Factors for colour and alpha alike. The digits are JSON strings: "srcColor": "1" matches, but
// the number 1 is not a string and gives the default.
constexpr string_to_enum BLEND_NAMES[] = {
	{ "0",           bgfx::BGFX_STATE_BLEND_ZERO },
	{ "zero",        bgfx::BGFX_STATE_BLEND_ZERO },
	{ "1",           bgfx::BGFX_STATE_BLEND_ONE },
	{ "one",         bgfx::BGFX_STATE_BLEND_ONE },
	{ "srccolor",    bgfx::BGFX_STATE_BLEND_SRC_COLOR },
	{ "1-srccolor",  bgfx::BGFX_STATE_BLEND_INV_SRC_COLOR },
	{ "invsrccolor", bgfx::BGFX_STATE_BLEND_INV_SRC_COLOR },
	{ "dstcolor",    bgfx::BGFX_STATE_BLEND_DST_COLOR },
	{ "1-dstcolor",  bgfx::BGFX_STATE_BLEND_INV_DST_COLOR },
	{ "invdstcolor", bgfx::BGFX_STATE_BLEND_INV_DST_COLOR },
	{ "srcalpha",    bgfx::BGFX_STATE_BLEND_SRC_ALPHA },
	{ "1-srcalpha",  bgfx::BGFX_STATE_BLEND_INV_SRC_ALPHA },
	{ "invsrcalpha", bgfx::BGFX_STATE_BLEND_INV_SRC_ALPHA },
	{ "dstalpha",    bgfx::BGFX_STATE_BLEND_DST_ALPHA },
	{ "1-dstalpha",  bgfx::BGFX_STATE_BLEND_INV_DST_ALPHA },
	{ "invdstalpha", bgfx::BGFX_STATE_BLEND_INV_DST_ALPHA } };

constexpr string_to_enum DEPTH_NAMES[] = {
	{ "never",    bgfx::BGFX_STATE_DEPTH_TEST_NEVER },
	{ "less",     bgfx::BGFX_STATE_DEPTH_TEST_LESS },
	{ "equal",    bgfx::BGFX_STATE_DEPTH_TEST_EQUAL },
	{ "lequal",   bgfx::BGFX_STATE_DEPTH_TEST_LEQUAL },
	{ "greater",  bgfx::BGFX_STATE_DEPTH_TEST_GREATER },
	{ "notequal", bgfx::BGFX_STATE_DEPTH_TEST_NOTEQUAL },
	{ "gequal",   bgfx::BGFX_STATE_DEPTH_TEST_GEQUAL },
	{ "always",   bgfx::BGFX_STATE_DEPTH_TEST_ALWAYS } };

// "none" has the value 0, which is also what an unknown keyword yields, so a misspelt mode turns
// culling off.
constexpr string_to_enum CULL_NAMES[] = {
	{ "none",             0 },
	{ "cw",               bgfx::BGFX_STATE_CULL_CW },
	{ "clockwise",        bgfx::BGFX_STATE_CULL_CW },
	{ "ccw",              bgfx::BGFX_STATE_CULL_CCW },
	{ "counterclockwise", bgfx::BGFX_STATE_CULL_CCW } };

// Takes the row count from the array type, so a table can grow without a separate count to keep in
// step.
template <std::size_t N>
std::uint64_t keyword(rapidjson::Value const &object, char const *member, std::uint64_t default_value, string_to_enum const (&table)[N])
{
	return json_reader_base::get_enum(object, member, default_value, table, N);
}

} // anonymous namespace

// Hands the condition back so a caller can print and branch in one expression. The text argument
// is built before the call, even when the condition holds.
bool json_reader_base::check(bool condition, std::string const &text)
{
	if (!condition)
		osd_print_error("Error: %s\n", text.substr(0, 2047));
	return condition;
}

bool json_reader_base::is_kind(rapidjson::Value const &value, json_kind kind)
{
	switch (kind)
	{
	case json_kind::any: return true;
	case json_kind::string: return value.IsString();
	case json_kind::array: return value.IsArray();
	case json_kind::object: return value.IsObject();
	case json_kind::number: return value.IsNumber();
	case json_kind::boolean: return value.IsBool();
	}
	// Reached only by a value outside the enumeration, which matches nothing.
	return false;
}

bool json_reader_base::check_members(rapidjson::Value const &object, std::string const &prefix, member_rule const *rules, std::size_t count)
{
	for (std::size_t i = 0; i < count; ++i)
	{
		member_rule const &rule = rules[i];
		rapidjson::Value const *const value = member(object, rule.name);
		// The alternative counts for presence only. If just the alternative exists, value stays
		// null and the kind test below is skipped, so the alternative's own kind needs a rule of
		// its own.
		bool const present = value || (rule.alternative && has(object, rule.alternative));
		// The message pointer is tested first because adding a null one to the prefix would be
		// undefined. A rule without this message makes the member optional.
		if (rule.missing && !check(present, prefix + rule.missing))
			return false;
		if (rule.wrong_kind && value && !check(is_kind(*value, rule.kind), prefix + rule.wrong_kind))
			return false;
	}
	return true;
}

bool json_reader_base::is_object(rapidjson::Value const &value)
{
	return value.IsObject();
}

// The other lookups go through here. The result points into the caller's document, so it lasts
// only while that document is alive and unchanged.
rapidjson::Value const *json_reader_base::member(rapidjson::Value const &object, char const *name)
{
	// FindMember may be called only on an object; this test is what lets the readers accept any
	// value.
	if (!object.IsObject())
		return nullptr;
	auto const found = object.FindMember(name);
	return (found != object.MemberEnd()) ? &found->value : nullptr;
}

bool json_reader_base::has(rapidjson::Value const &object, char const *name)
{
	return member(object, name) != nullptr;
}

bool json_reader_base::get_bool(rapidjson::Value const &object, char const *name, bool default_value)
{
	rapidjson::Value const *const value = member(object, name);
	// Only a JSON true gives true. Any other value that is present gives false, even when the
	// default is true.
	return value ? value->IsTrue() : default_value;
}

std::uint64_t json_reader_base::get_enum(rapidjson::Value const &object, char const *name, std::uint64_t default_value,
		string_to_enum const *table, std::size_t count)
{
	rapidjson::Value const *const value = member(object, name);
	// The default covers an absent or non-string member only; a string found in no row falls
	// through to 0. For a cull mode, leaving it out gives counterclockwise culling while "foo"
	// gives 0.
	if (!value || !value->IsString())
		return default_value;
	// Uses the stored length, so a string with an embedded zero byte is compared in full and
	// cannot match by its first part.
	std::string_view const text(value->GetString(), value->GetStringLength());
	for (std::size_t i = 0; i < count; ++i)
		if (text == table[i].keyword)
			return table[i].value;
	return 0;
}

float json_reader_base::get_float(rapidjson::Value const &object, char const *name, float default_value)
{
	rapidjson::Value const *const value = member(object, name);
	return (value && value->IsNumber()) ? float(value->GetDouble()) : default_value;
}

void json_reader_base::get_floats(rapidjson::Value const &object, char const *name, float *out, float const *defaults, std::size_t count)
{
	if (count)
		out[0] = get_float(object, name, defaults[0]);
}

int json_reader_base::get_int(rapidjson::Value const &object, char const *name, int default_value)
{
	rapidjson::Value const *const value = member(object, name);
	if (!value || !value->IsNumber())
		return default_value;
	// Rounds to the nearest whole number, halves upwards: 2.5 gives 3 and -2.5 gives -2.
	double const rounded = std::floor(value->GetDouble() + 0.5);
	// a number beyond an int's range keeps to the range's end
	if (!(rounded >= -2147483648.0))
		return (rounded > 0) ? 2147483647 : -2147483647 - 1;
	if (rounded > 2147483647.0)
		return 2147483647;
	// The conversion is defined only because the tests above have already removed NaN and values
	// outside int's range.
	return int(rounded);
}

std::string json_reader_base::get_string(rapidjson::Value const &object, char const *name, std::string const &default_value)
{
	rapidjson::Value const *const value = member(object, name);
	if (!value || !value->IsString())
		return default_value;
	return std::string(value->GetString(), value->GetStringLength());
}

// With no members the result is add, one, zero: the source replaces what is there. Colour and
// alpha have separate factors but share the one equation.
std::uint64_t blend_state_reader::read_from_value(rapidjson::Value const &value)
{
	std::uint64_t const equation = keyword(value, "equation", bgfx::BGFX_STATE_BLEND_EQUATION_ADD, EQUATION_NAMES);
	std::uint64_t const src_color = keyword(value, "srcColor", bgfx::BGFX_STATE_BLEND_ONE, BLEND_NAMES);
	std::uint64_t const dst_color = keyword(value, "dstColor", bgfx::BGFX_STATE_BLEND_ZERO, BLEND_NAMES);
	std::uint64_t const src_alpha = keyword(value, "srcAlpha", bgfx::BGFX_STATE_BLEND_ONE, BLEND_NAMES);
	std::uint64_t const dst_alpha = keyword(value, "dstAlpha", bgfx::BGFX_STATE_BLEND_ZERO, BLEND_NAMES);
	return bgfx::BGFX_STATE_BLEND_FUNC_SEPARATE(src_color, dst_color, src_alpha, dst_alpha)
			| bgfx::BGFX_STATE_BLEND_EQUATION_SEPARATE(equation, equation);
}

// Without members, depth is not written and the test always passes.
std::uint64_t depth_state_reader::read_from_value(rapidjson::Value const &value, std::string const &prefix)
{
	rapidjson::Value const *const write = json_reader_base::member(value, "writeenable");
	// An absent member is fine, but one of another type prints the message and drops the whole
	// depth state, the function included. The caller sees just 0, not a separate failure sign.
	if (!json_reader_base::check(!write || write->IsBool(), prefix + "Value 'writeenable' must be a boolean\n"))
		return 0;
	std::uint64_t const write_z = json_reader_base::get_bool(value, "writeenable", false) ? bgfx::BGFX_STATE_WRITE_Z : 0;
	return write_z | keyword(value, "function", bgfx::BGFX_STATE_DEPTH_TEST_ALWAYS, DEPTH_NAMES);
}

// Leaving out the mode culls counterclockwise faces; turning culling off takes an explicit "none".
std::uint64_t cull_state_reader::read_from_value(rapidjson::Value const &value)
{
	return keyword(value, "mode", bgfx::BGFX_STATE_CULL_CCW, CULL_NAMES);
}

// Both channels are off unless set to true, so an empty object writes neither colour nor alpha,
// and "rgb": true alone leaves alpha untouched.
std::uint64_t write_state_reader::read_from_value(rapidjson::Value const &value)
{
	std::uint64_t const rgb = json_reader_base::get_bool(value, "rgb", false) ? bgfx::BGFX_STATE_WRITE_RGB : 0;
	std::uint64_t const alpha = json_reader_base::get_bool(value, "alpha", false) ? bgfx::BGFX_STATE_WRITE_A : 0;
	return rgb | alpha;
}
