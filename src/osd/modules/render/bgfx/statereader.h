// The reading rules every bgfx JSON reader shares: one check that prints
// "Error: " and the reader's message, members read with defaults, and
// keyword tables.  A member of the wrong JSON type counts as absent; a
// value that is not an object is read as an empty object.
#pragma once

#include <rapidjson/fwd.h>

#include <cstddef>
#include <cstdint>
#include <string>

class json_reader_base
{
public:
	struct string_to_enum
	{
		char const *keyword;
		std::uint64_t value;
	};

	// prints "Error: <text>\n" when the condition is false (the text cut to
	// 2047 characters); gives the condition
	static bool check(bool condition, std::string const &text);

	static bool has(rapidjson::Value const &object, char const *member);
	static bool is_object(rapidjson::Value const &value);
	static bool get_bool(rapidjson::Value const &object, char const *member, bool default_value);
	// 0 for a keyword found in no row
	static std::uint64_t get_enum(rapidjson::Value const &object, char const *member, std::uint64_t default_value,
			string_to_enum const *table, std::size_t count);
	static float get_float(rapidjson::Value const &object, char const *member, float default_value);
	static void get_floats(rapidjson::Value const &object, char const *member, float *out, float const *defaults, std::size_t count);
	static int get_int(rapidjson::Value const &object, char const *member, int default_value);
	static std::string get_string(rapidjson::Value const &object, char const *member, std::string const &default_value);

	// one rule of an object's members: the member (or, with an
	// alternative, either of two) must be present when a missing message is
	// given, and when present must be of the kind when a wrong-kind message
	// is given
	enum class json_kind { any, string, array, object, number, boolean };
	struct member_rule
	{
		char const *name;
		char const *alternative;
		json_kind kind;
		char const *missing;
		char const *wrong_kind;
	};
	// runs the rules in order and stops at the first that fails, printing
	// its message after the prefix
	static bool check_members(rapidjson::Value const &object, std::string const &prefix, member_rule const *rules, std::size_t count);
	template <std::size_t N>
	static bool check_members(rapidjson::Value const &object, std::string const &prefix, member_rule const (&rules)[N])
	{
		return check_members(object, prefix, rules, N);
	}
	static bool is_kind(rapidjson::Value const &value, json_kind kind);

	// the member's value when it is present, else null
	static rapidjson::Value const *member(rapidjson::Value const &object, char const *name);
};

// The render-state readers of an effect: each turns its object (any value
// that is not an object reads as an empty one) into kit state bits.
struct blend_state_reader
{
	static std::uint64_t read_from_value(rapidjson::Value const &value);
};
struct depth_state_reader
{
	static std::uint64_t read_from_value(rapidjson::Value const &value, std::string const &prefix);
};
struct cull_state_reader
{
	static std::uint64_t read_from_value(rapidjson::Value const &value);
};
struct write_state_reader
{
	static std::uint64_t read_from_value(rapidjson::Value const &value);
};
