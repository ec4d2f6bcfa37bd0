// Option registry: entries from tables, name index, validation, priorities
// and bulk changes.

#include "options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ok = core_options;

// Feeds an option registry from this table and checks how names are indexed, how values are
// validated, and when priorities let one value replace another. Tests on the fixture start with
// these rows loaded; the others build small registries of their own. A refused assignment shows up
// as an exception whose text is compared in full, and the old value must survive it. The rows mix
// kinds, aliases and one-sided ranges on purpose, and the one after kind_end must never become an
// entry.
const option_table_row s_table[] =
{
	{ nullptr,                          nullptr,  ok::kind_header,  "CORE TEST OPTIONS" },
	{ "readconfig;rc",                  "1",      ok::kind_boolean, "enable loading of configuration files" },
	{ "frameskip;fs(0-10)",             "0",      ok::kind_integer, "frames to skip" },
	{ "joystick_deadzone;joy_deadzone;jdz(0.00-1)", "0.3", ok::kind_float, "dead zone" },
	{ "speed(0.01-100)",                "1.0",    ok::kind_float,   "speed factor" },
	{ "seconds_to_run;str",             "0",      ok::kind_integer, "seconds" },
	{ "rompath;rp",                     "roms",   ok::kind_string,  "ROM search path" },
	{ "snapname",                       nullptr,  ok::kind_string,  nullptr },
	{ "minonly(5- )",                   "7",      ok::kind_integer, nullptr },
	{ "maxonly( -9)",                   "7",      ok::kind_integer, nullptr },
	{ "fmin(0.5- )",                    "1",      ok::kind_float,   nullptr },
	{ "fmax( -2.5)",                    "1",      ok::kind_float,   nullptr },
	{ "listxml;lx",                     "0",      ok::kind_command, "list the systems" },
	{ nullptr,                          nullptr,  ok::kind_header,  "SECOND HEADER" },
	{ "last",                           "z",      ok::kind_string,  nullptr },
	{ nullptr,                          nullptr,  ok::kind_end,     nullptr },
	{ "after_end",                      "x",      ok::kind_string,  nullptr },
};

// GoogleTest builds a new fixture object for each test, so values, priorities and handlers set in
// one test do not reach the next.
class options_fixture : public ::testing::Test
{
protected:
	options_fixture() { opts.add_entry_table(s_table); }

	// the message of the exception the assignment raises, or "" when none
	template <typename Exception>
	std::string message_of(const char *name, const char *text, int priority = 0)
	{
		// Only the requested exception type is caught. Another type escapes and fails the test, so
		// comparing the message also checks the type. The text is copied into the returned string
		// because the exception object ends with its handler.
		try
		{
			opts.assign_value(name, text, priority);
		}
		catch (const Exception &ex)
		{
			return ex.what();
		}
		return std::string();
	}

	core_options opts;
};

// an entry that computes its value, like the system or software name options
class computed_entry : public core_options::entry
{
public:
	// The name goes to the base class, while the value lives in m_text. The base therefore holds
	// no default, range or description, which the test of computed entries relies on.
	computed_entry(std::string &&name) : entry(std::move(name)) { }
	// Reports null, not "", while no text is stored, the same answer a command or header gives.
	const char *value() const noexcept override { return m_text.empty() ? nullptr : m_text.c_str(); }
	// The counter shows whether an assignment really reached the entry, which the value alone
	// would not reveal if the same text were stored twice.
	void store_value_text(std::string_view text) override { m_text.assign(text); ++stores; }

	std::string m_text;
	int stores = 0;
};


//**************************************************************************
//  TABLES AND NAMES
//**************************************************************************

TEST_F(options_fixture, table_builds_entries_in_order_and_stops_at_end_row)
{
	// Headers are entries too and take a place in the list. Their canonical name is empty, which
	// is why "" stands at index 0 and 13 of the expected names.
	std::vector<std::string> canonical;
	for (const auto &e : opts.entry_list())
		canonical.push_back(e->canonical_name());
	const std::vector<std::string> expected = {
		"", "readconfig", "frameskip", "joystick_deadzone", "speed", "seconds_to_run", "rompath",
		"snapname", "minonly", "maxonly", "fmin", "fmax", "listxml", "", "last" };
	EXPECT_EQ(expected, canonical);
	EXPECT_FALSE(opts.find_entry("after_end"));
	EXPECT_EQ(ok::kind_header, opts.entry_list()[13]->type());
	EXPECT_STREQ("SECOND HEADER", opts.entry_list()[13]->description());
}

// An alias, and for booleans a "no" form, is just another key for the same entry, so whatever name
// is used for the lookup, canonical_name gives the first name of the row.
TEST_F(options_fixture, names_and_aliases_reach_one_entry)
{
	struct { const char *name; const char *canonical; } const cases[] = {
		{ "readconfig", "readconfig" }, { "noreadconfig", "readconfig" }, { "rc", "readconfig" }, { "norc", "readconfig" },
		{ "frameskip", "frameskip" }, { "fs", "frameskip" },
		{ "joystick_deadzone", "joystick_deadzone" }, { "joy_deadzone", "joystick_deadzone" }, { "jdz", "joystick_deadzone" },
		{ "rp", "rompath" }, { "lx", "listxml" },
	};
	for (const auto &c : cases)
	{
		const auto e = opts.find_entry(c.name);
		ASSERT_TRUE(e) << c.name;
		EXPECT_EQ(c.canonical, e->canonical_name()) << c.name;
	}

	// The order is fixed: each name is followed directly by its own "no" form, before the next
	// alias.
	const std::vector<std::string> boolean_names = { "readconfig", "noreadconfig", "rc", "norc" };
	EXPECT_EQ(boolean_names, opts.find_entry("rc")->names());

	// no "no" forms for other kinds, and lookups are exact and case-sensitive
	for (const char *missing : { "nofs", "noframeskip", "RC", "frameskip(0-10)", "", "nolistxml" })
		EXPECT_FALSE(opts.find_entry(missing)) << missing;
}

TEST(options_ranges, range_text_is_cut_from_the_name)
{
	// A bracket counts as a range only with both a '-' and a closing ')'. "nodash(12)" and
	// "dashlast(1-" each miss one of them, so the whole text stays the name. When a range is
	// found, only the bracket part is cut out and the text around it is joined: "mid(1-2)tail"
	// becomes "midtail".
	struct { const char *row; const char *name; const char *minimum; const char *maximum; } const cases[] = {
		{ "speed(0.01-100)",        "speed",      "0.01", "100" },
		{ "frameskip;fs(0-10)",     "frameskip",  "0",    "10" },
		{ "pad( 1 - 5 )",           "pad",        "1",    "5" },
		{ "empty(-)",               "empty",      "",     "" },
		{ "neg(-5-5)",              "neg",        "-5",   "5" },    // a leading '-' is the minimum's sign
		{ "priority(-15-1)",        "priority",   "-15",  "1" },
		{ "fneg;fn(-1.0-1.0)",      "fneg",       "-1.0", "1.0" },
		{ "negmax(-5--1)",          "negmax",     "-5",   "-1" },
		{ "lonesign(-5)",           "lonesign",   "",     "5" },    // no second '-': the first one splits
		{ "mid(1-2)tail",           "midtail",    "1",    "2" },
		{ "noclose(1-2",            "noclose(1-2", "",    "" },
		{ "nodash(12)",             "nodash(12)", "",     "" },
		{ "openonly(",              "openonly(",  "",     "" },
		{ "dashlast(1-",            "dashlast(1-", "",    "" },
		{ "plain",                  "plain",      "",     "" },
	};
	for (const auto &c : cases)
	{
		core_options opts;
		// The string kind is enough here because the range is cut from the name whatever the kind,
		// and a string option does not check its value against it.
		const option_table_row rows[] = { { c.row, nullptr, ok::kind_string, nullptr }, { nullptr, nullptr, ok::kind_end, nullptr } };
		opts.add_entry_table(rows);
		ASSERT_EQ(1U, opts.entry_list().size()) << c.row;
		const auto &e = *opts.entry_list().front();
		EXPECT_EQ(c.name, e.canonical_name()) << c.row;
		EXPECT_STREQ(c.minimum, e.minimum()) << c.row;
		EXPECT_STREQ(c.maximum, e.maximum()) << c.row;
		EXPECT_TRUE(e.has_range()) << c.row; // both texts exist, even when empty
	}
}

TEST_F(options_fixture, defaults_and_typed_reads)
{
	EXPECT_STREQ("roms", opts.value_text("rompath"));
	EXPECT_STREQ("", opts.value_text("snapname"));           // no default is the empty text
	EXPECT_STREQ("", opts.find_entry("snapname")->default_value());
	EXPECT_EQ(1, opts.value_integer("readconfig"));
	EXPECT_FLOAT_EQ(0.3f, opts.value_float("joystick_deadzone"));
	// Priority 0 marks a value that still comes from the table, so an assignment at 0 or above can
	// replace it.
	EXPECT_EQ(0, opts.find_entry("rompath")->priority());

	// headers and commands have no value
	EXPECT_EQ(nullptr, opts.value_text("listxml"));
	EXPECT_EQ(nullptr, opts.entry_list().front()->value());

	// unknown names
	EXPECT_EQ(nullptr, opts.value_text("nothing"));
	EXPECT_EQ(nullptr, opts.description_of("nothing"));
	EXPECT_EQ(0, opts.value_integer("nothing"));
	EXPECT_EQ(0.0f, opts.value_float("nothing"));
	// A command has no text to read, so the typed read falls back to 0, the same as for an unknown
	// name.
	EXPECT_EQ(0, opts.value_integer("listxml"));
	EXPECT_STREQ("ROM search path", opts.description_of("rp"));
	EXPECT_EQ(nullptr, opts.description_of("snapname"));

	// Typed reads never throw; they take the leading number and ignore the rest. The integer read
	// stops at '.' and 'e', so "1e3" is 1 as an integer but 1000 as a float.
	struct { const char *text; int integer; float real; } const reads[] = {
		{ "12abc",  12,  12.0f },
		{ "abc",    0,   0.0f },
		{ "  -7 ",  -7,  -7.0f },
		{ "+3",     3,   3.0f },
		{ "2.75x",  2,   2.75f },
		{ "",       0,   0.0f },
		{ "4294967296", 0, 4294967296.0f },  // does not fit 32 bits
		{ "1e3",    1,   1000.0f },
	};
	for (const auto &r : reads)
	{
		// The string option takes any text, so the reading is tested apart from validation.
		// Priority 0 is enough, because an equal priority replaces the value each time.
		opts.assign_value("snapname", r.text, 0);
		EXPECT_EQ(r.integer, opts.value_integer("snapname")) << r.text;
		EXPECT_FLOAT_EQ(r.real, opts.value_float("snapname")) << r.text;
	}
}

TEST(options_index, first_holder_of_a_name_keeps_it)
{
	core_options opts;
	const auto older = opts.create_entry({ "alpha", "shared" }, nullptr, ok::kind_string, "old");
	// A name that is already taken does not stop create_entry. The newer entry joins the list but
	// is reached only through "beta", as "shared" keeps leading to the older one.
	const auto newer = opts.create_entry({ "beta", "shared" }, nullptr, ok::kind_string, "new");
	EXPECT_EQ(older, opts.find_entry("shared"));
	EXPECT_EQ(newer, opts.find_entry("beta"));
	EXPECT_EQ(2U, opts.entry_list().size());

	// removing the newer entry must not take the older one's name with it
	opts.erase_entry(*newer);
	EXPECT_EQ(older, opts.find_entry("shared"));
	EXPECT_FALSE(opts.find_entry("beta"));
	ASSERT_EQ(1U, opts.entry_list().size());

	// Once its holder is gone the name is free; it does not pass on to another entry.
	opts.erase_entry(*older);
	EXPECT_FALSE(opts.find_entry("shared"));
	EXPECT_FALSE(opts.find_entry("alpha"));
	EXPECT_TRUE(opts.entry_list().empty());
}

TEST(options_index, taken_names_drop_or_replace_rows)
{
	const option_table_row first[] = {
		{ "aaa;bbb", "1", ok::kind_string, "first" },
		{ "ccc", "2", ok::kind_string, "third" },
		{ nullptr, nullptr, ok::kind_end, nullptr } };
	const option_table_row second[] = {
		{ "ddd;bbb", "9", ok::kind_string, "second" },
		{ "eee;ccc", "8", ok::kind_string, "fourth" },
		{ nullptr, nullptr, ok::kind_end, nullptr } };

	core_options keep;
	keep.add_entry_table(first);
	// One taken name is enough to drop the whole row: "bbb" is held, so "ddd" is not added either,
	// although it was free.
	keep.add_entry_table(second, false);
	EXPECT_EQ(2U, keep.entry_list().size());
	EXPECT_FALSE(keep.find_entry("ddd"));
	EXPECT_STREQ("first", keep.description_of("bbb"));

	core_options replace;
	replace.add_entry_table(first);
	// Here the present holder gives way. The row "ddd;bbb" evicts the entry "aaa;bbb", and
	// "eee;ccc" evicts "ccc", so the list again has two entries, in the order of the second table.
	replace.add_entry_table(second, true);
	ASSERT_EQ(2U, replace.entry_list().size());
	EXPECT_EQ("ddd", replace.entry_list()[0]->canonical_name());
	EXPECT_EQ("eee", replace.entry_list()[1]->canonical_name());
	EXPECT_FALSE(replace.find_entry("aaa")); // evicted with all its names
	EXPECT_STREQ("9", replace.value_text("bbb"));
	EXPECT_STREQ("8", replace.value_text("ccc"));

	// a boolean row clashing through a "no" form is dropped too
	core_options clash;
	clash.create_entry({ "nosound" }, nullptr, ok::kind_string);
	const option_table_row boolean[] = { { "sound", "1", ok::kind_boolean, nullptr }, { nullptr, nullptr, ok::kind_end, nullptr } };
	// The row would also claim "nosound" for its "no" form, which is taken. Without the second
	// argument the table call drops such a row instead of replacing the holder.
	clash.add_entry_table(boolean);
	EXPECT_FALSE(clash.find_entry("sound"));
}

TEST(options_index, headers)
{
	core_options opts;
	EXPECT_FALSE(opts.has_header("SLOT DEVICES"));
	// The header text is kept as the description of a nameless entry, so has_header has to compare
	// descriptions; the name index cannot find a header.
	opts.insert_header("SLOT DEVICES");
	EXPECT_TRUE(opts.has_header("SLOT DEVICES"));
	EXPECT_FALSE(opts.has_header("slot devices"));
	ASSERT_EQ(1U, opts.entry_list().size());
	EXPECT_EQ(ok::kind_header, opts.entry_list()[0]->type());
	EXPECT_TRUE(opts.entry_list()[0]->names().empty());
	EXPECT_EQ("", opts.entry_list()[0]->canonical_name());
}


//**************************************************************************
//  VALIDATION
//**************************************************************************

TEST_F(options_fixture, accepted_values_are_stored_unchanged)
{
	// Text may follow the number, and it is stored as given. A space ends an integer, so "4 .5"
	// passes as 4, while "2.5" is refused in the next test. Booleans are looser: "1abc" counts as
	// 1, although an integer option refuses "10k". The lowest int is written as -2147483647 - 1
	// because 2147483648 does not fit an int literal.
	struct { const char *name; const char *text; int integer; } const cases[] = {
		{ "readconfig", "0", 0 }, { "readconfig", "1 ", 1 }, { "readconfig", "+1", 1 },
		{ "readconfig", "1abc", 1 }, { "readconfig", " 0", 0 }, { "readconfig", "00", 0 },
		{ "frameskip", "10", 10 }, { "frameskip", "0", 0 }, { "frameskip", "5 frames", 5 },
		{ "frameskip", "4 .5", 4 },
		{ "seconds_to_run", "-2147483648", -2147483647 - 1 }, { "seconds_to_run", "2147483647", 2147483647 },
		{ "minonly", "5", 5 }, { "minonly", "2000000", 2000000 },
		{ "maxonly", "9", 9 }, { "maxonly", "-100", -100 },
		{ "snapname", "anything at all", 0 },
	};
	for (const auto &c : cases)
	{
		// Priority 1 beats the default at 0, and the later rows for the same option replace the
		// value at an equal priority.
		EXPECT_NO_THROW(opts.assign_value(c.name, c.text, 1)) << c.name << "=" << c.text;
		EXPECT_STREQ(c.text, opts.value_text(c.name)) << c.name;
		EXPECT_EQ(c.integer, opts.value_integer(c.name)) << c.name << "=" << c.text;
	}

	// Bounds are inclusive, so 0.01 and 100 both pass for speed. The range "( -2.5)" has an empty
	// minimum and a maximum of 2.5, which lets -3 through. The text is not rewritten: "1e2" passes
	// as 100 but is stored as "1e2".
	struct { const char *name; const char *text; } const floats[] = {
		{ "speed", "0.01" }, { "speed", "100" }, { "speed", "1e2" }, { "joystick_deadzone", "0" },
		{ "joystick_deadzone", "1.0" }, { "fmin", "0.5" }, { "fmax", "-3" }, { "fmax", "2.5" },
	};
	for (const auto &c : floats)
	{
		EXPECT_NO_THROW(opts.assign_value(c.name, c.text, 1)) << c.name << "=" << c.text;
		EXPECT_STREQ(c.text, opts.value_text(c.name));
	}
}

TEST_F(options_fixture, rejected_values_name_the_value_that_stays)
{
	// Messages use the canonical name even when an alias was given, so "norc" is reported as
	// readconfig. The value after "reverting to" is the stored text, like 0.3, while float bounds
	// are printed with six decimals. A number too large for its type, such as 1e99 or 2147483648,
	// is illegal rather than out of range.
	struct { const char *name; const char *text; const char *message; } const cases[] = {
		{ "readconfig", "2", "Illegal boolean value for readconfig: \"2\"; reverting to 1\n" },
		{ "norc", "-1", "Illegal boolean value for readconfig: \"-1\"; reverting to 1\n" },
		{ "readconfig", "yes", "Illegal boolean value for readconfig: \"yes\"; reverting to 1\n" },
		{ "readconfig", "", "Illegal boolean value for readconfig: \"\"; reverting to 1\n" },
		{ "seconds_to_run", "abc", "Illegal integer value for seconds_to_run: \"abc\"; reverting to 0\n" },
		{ "seconds_to_run", "2147483648", "Illegal integer value for seconds_to_run: \"2147483648\"; reverting to 0\n" },
		{ "seconds_to_run", " ", "Illegal integer value for seconds_to_run: \" \"; reverting to 0\n" },
		// not a whole number: read as its whole part, it would be taken silently
		{ "seconds_to_run", "0.5", "Illegal integer value for seconds_to_run: \"0.5\"; reverting to 0\n" },
		{ "seconds_to_run", "3.", "Illegal integer value for seconds_to_run: \"3.\"; reverting to 0\n" },
		{ "seconds_to_run", "1e3", "Illegal integer value for seconds_to_run: \"1e3\"; reverting to 0\n" },
		{ "seconds_to_run", "-2E+1", "Illegal integer value for seconds_to_run: \"-2E+1\"; reverting to 0\n" },
		// digits glued to letters: read as their leading digits, "0x10" would be 0
		{ "seconds_to_run", "0x10", "Illegal integer value for seconds_to_run: \"0x10\"; reverting to 0\n" },
		{ "seconds_to_run", "10k", "Illegal integer value for seconds_to_run: \"10k\"; reverting to 0\n" },
		{ "seconds_to_run", "7_", "Illegal integer value for seconds_to_run: \"7_\"; reverting to 0\n" },
		{ "fs", "5e", "Illegal integer value for frameskip: \"5e\"; reverting to 0\n" },
		{ "fs", "2.5", "Illegal integer value for frameskip: \"2.5\"; reverting to 0\n" },
		{ "fs", "11", "Out-of-range integer value for frameskip: \"11\" (must be between 0 and 10, inclusive); reverting to 0\n" },
		{ "frameskip", "-1", "Out-of-range integer value for frameskip: \"-1\" (must be between 0 and 10, inclusive); reverting to 0\n" },
		{ "minonly", "4", "Out-of-range integer value for minonly: \"4\" (must be no less than 5); reverting to 7\n" },
		{ "maxonly", "10", "Out-of-range integer value for maxonly: \"10\" (must be no greater than 9); reverting to 7\n" },
		{ "speed", "x1", "Illegal float value for speed: \"x1\"; reverting to 1.0\n" },
		{ "speed", "1e99", "Illegal float value for speed: \"1e99\"; reverting to 1.0\n" },
		{ "speed", "200", "Out-of-range float value for speed: \"200\" (must be between 0.010000 and 100.000000, inclusive); reverting to 1.0\n" },
		{ "jdz", "-0.5", "Out-of-range float value for joystick_deadzone: \"-0.5\" (must be between 0.000000 and 1.000000, inclusive); reverting to 0.3\n" },
		{ "fmin", "0.25", "Out-of-range float value for fmin: \"0.25\" (must be no less than 0.500000); reverting to 1\n" },
		{ "fmax", "3", "Out-of-range float value for fmax: \"3\" (must be no greater than 2.500000); reverting to 1\n" },
	};
	for (const auto &c : cases)
	{
		// Copied into a string, because comparing the returned pointers could not show a change
		// made in the same storage.
		const std::string before = opts.value_text(c.name);
		// the priority does not matter: a bad value is refused even when it
		// could not have replaced the current one
		for (int priority : { 0, -5 })
		{
			EXPECT_EQ(c.message, message_of<options_warning_exception>(c.name, c.text, priority)) << c.name << "=" << c.text;
			EXPECT_EQ(before, opts.value_text(c.name));
		}
	}
}

TEST_F(options_fixture, options_without_values_cannot_be_set)
{
	EXPECT_EQ("Attempted to set invalid option listxml\n", message_of<options_error_exception>("lx", "1"));

	// An entry can be created with kind_end directly, without ending anything. It holds no value,
	// so setting it is an error just as for a command.
	opts.create_entry({ "oddity" }, nullptr, ok::kind_end);
	EXPECT_EQ("Attempted to set invalid option oddity\n", message_of<options_error_exception>("oddity", "1"));

	// an error is not a warning
	try
	{
		// The warning handler stands before the general one, so a warning would be caught there
		// and fail the test, while an error passes on to the second handler.
		opts.assign_value("listxml", "1", 0);
		FAIL() << "no exception";
	}
	catch (const options_warning_exception &)
	{
		FAIL() << "error reported as a warning";
	}
	catch (const options_exception &)
	{
	}
}


//**************************************************************************
//  PRIORITIES AND CHANGE HANDLERS
//**************************************************************************

TEST_F(options_fixture, equal_or_higher_priority_replaces)
{
	std::vector<std::string> seen;
	// The handler gets the new text, and the list it builds shows which assignments took effect
	// and in what order.
	opts.watch_value("frameskip", [&seen] (const char *v) { seen.emplace_back(v); });

	opts.assign_value("frameskip", "5", 100);
	// 50 is below the current 100, so the call changes nothing, and it does so silently: no
	// exception and no handler call.
	opts.assign_value("fs", "7", 50);
	EXPECT_STREQ("5", opts.value_text("frameskip"));
	EXPECT_EQ(100, opts.find_entry("frameskip")->priority());

	// The same text with priority 100 now takes effect, because an equal priority is enough. This
	// is the single "7" in the expected list.
	opts.assign_value("frameskip", "7", 100);
	EXPECT_STREQ("7", opts.value_text("frameskip"));

	opts.assign_value("frameskip", "8", OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ(151, opts.find_entry("frameskip")->priority());

	const std::vector<std::string> expected = { "5", "7", "8" };
	EXPECT_EQ(expected, seen);

	// a rejected value leaves value, priority and handler alone
	EXPECT_THROW(opts.assign_value("frameskip", "99", 200), options_warning_exception);
	EXPECT_STREQ("8", opts.value_text("frameskip"));
	EXPECT_EQ(151, opts.find_entry("frameskip")->priority());
	EXPECT_EQ(3U, seen.size());

	// forcing skips the priority test
	opts.find_entry("frameskip")->assign_with_priority("2", 10, true);
	EXPECT_STREQ("2", opts.value_text("frameskip"));
	EXPECT_EQ(10, opts.find_entry("frameskip")->priority());
	opts.find_entry("frameskip")->assign_with_priority("3", 5, false);
	EXPECT_STREQ("2", opts.value_text("frameskip"));
}

TEST_F(options_fixture, typed_assignments_format_their_numbers)
{
	opts.assign_value_int("seconds_to_run", -42, 1);
	EXPECT_STREQ("-42", opts.value_text("seconds_to_run"));
	// The float is turned into text with six decimals, and that text is what gets checked and
	// stored.
	opts.assign_value_float("speed", 1.5f, 1);
	EXPECT_STREQ("1.500000", opts.value_text("speed"));
	// As a float, 0.01 is slightly below 0.01, about 0.0099999998. Rounded to six decimals it
	// becomes "0.010000" and meets the lower bound, where a comparison of the raw number in double
	// precision could fail.
	opts.assign_value_float("speed", 0.01f, 1);
	EXPECT_STREQ("0.010000", opts.value_text("speed"));
	opts.assign_value_cstr("rompath", "a;b", 1);
	EXPECT_STREQ("a;b", opts.value_text("rompath"));
	opts.assign_value_view("rompath", std::string_view("xyz").substr(1), 1);
	EXPECT_STREQ("yz", opts.value_text("rompath"));
	// Typed calls pass through the same validation as text: 11 exceeds the range 0-10 and raises
	// the warning.
	EXPECT_THROW(opts.assign_value_int("frameskip", 11, 1), options_warning_exception);
}

TEST_F(options_fixture, collecting_assignments_grade_the_outcome)
{
	std::ostringstream messages;
	// The caller starts the condition at 0, and the calls only raise it: 1 after a warning, 2
	// after an error. It can thus collect the worst outcome of a whole series.
	int condition = 0;
	core_options::assign_collecting(*opts.find_entry("rompath"), "x", 1, messages, condition);
	EXPECT_EQ(0, condition);
	EXPECT_STREQ("x", opts.value_text("rompath"));

	// The exception is turned into a line in the stream. Messages are appended in call order and
	// bring their own line ends, so nothing is put between them.
	core_options::assign_collecting(*opts.find_entry("frameskip"), "q", 1, messages, condition);
	EXPECT_EQ(1, condition);
	core_options::assign_collecting(*opts.find_entry("listxml"), "1", 1, messages, condition);
	EXPECT_EQ(2, condition);
	core_options::assign_collecting(*opts.find_entry("readconfig"), "7", 1, messages, condition);
	EXPECT_EQ(2, condition); // a warning never lowers an error
	EXPECT_EQ(
			"Illegal integer value for frameskip: \"q\"; reverting to 0\n"
			"Attempted to set invalid option listxml\n"
			"Illegal boolean value for readconfig: \"7\"; reverting to 1\n",
			messages.str());
}

TEST_F(options_fixture, restore_defaults_within_priority_range)
{
	// The priorities lie on both sides of the limit used below: 0, 105 and 110 fall within it, 111
	// and 151 do not.
	opts.assign_value("frameskip", "3", 0);
	opts.assign_value("rompath", "ini", 105);
	opts.assign_value("snapname", "edge", 110);
	opts.assign_value("speed", "2", OPTION_PRIORITY_CMDLINE);
	opts.assign_value("readconfig", "0", 111);

	std::vector<std::pair<std::string, int>> seen;
	const auto rompath = opts.find_entry("rompath");
	// The handler reads the priority while it runs, which records whether it is called before or
	// after the priority is reset.
	opts.watch_value("rompath", [&seen, &rompath] (const char *v) { seen.emplace_back(v, rompath->priority()); });

	// The highest priority comes first and the lowest second, and both ends are included, so the
	// value set at 110 is restored while the one at 111 stays.
	opts.restore_defaults_in_range(110, 0);
	EXPECT_STREQ("0", opts.value_text("frameskip"));
	EXPECT_STREQ("roms", opts.value_text("rompath"));
	EXPECT_STREQ("", opts.value_text("snapname"));
	EXPECT_STREQ("2", opts.value_text("speed"));
	EXPECT_STREQ("0", opts.value_text("readconfig"));
	EXPECT_EQ(0, rompath->priority());
	EXPECT_EQ(151, opts.find_entry("speed")->priority());

	// the handler runs with the default in place and the old priority
	ASSERT_EQ(1U, seen.size());
	EXPECT_EQ("roms", seen[0].first);
	EXPECT_EQ(105, seen[0].second);

	// a window that leaves out priority 0 leaves defaults alone
	opts.assign_value("frameskip", "4", 0);
	// The window is now 1 to 200. It takes in readconfig at 111 and speed at 151, but not
	// frameskip at 0, whose assigned "4" therefore stays.
	opts.restore_defaults_in_range(200, 1);
	EXPECT_STREQ("4", opts.value_text("frameskip"));
	EXPECT_STREQ("1", opts.value_text("readconfig"));
	EXPECT_STREQ("1.0", opts.value_text("speed"));
}

TEST_F(options_fixture, restoring_a_bad_default_warns)
{
	// Creating an entry does not check its default, so "oops" is accepted for an integer. It is
	// checked only when restoring tries to assign it, and the refusal leaves both the value and
	// its priority as they were.
	opts.create_entry({ "broken" }, nullptr, ok::kind_integer, "oops");
	opts.assign_value("broken", "4", 10);
	EXPECT_THROW(opts.restore_defaults_in_range(110, 0), options_warning_exception);
	EXPECT_STREQ("4", opts.value_text("broken"));
	EXPECT_EQ(10, opts.find_entry("broken")->priority());
}

TEST_F(options_fixture, copy_values_takes_values_and_priorities)
{
	core_options source;
	const option_table_row rows[] = {
		{ "frameskip", "0", ok::kind_integer, nullptr },
		{ "rompath", "other", ok::kind_string, nullptr },
		{ "listxml", nullptr, ok::kind_command, nullptr },
		{ "unrelated", "u", ok::kind_string, nullptr },
		{ nullptr, nullptr, ok::kind_end, nullptr } };
	source.add_entry_table(rows);
	// The source gives "9" a priority of 20, while its rompath is still a default at 0, so the
	// copy carries one assigned value and one default.
	source.assign_value("frameskip", "9", 20);

	opts.assign_value("rompath", "mine", 200);
	int calls = 0;
	opts.watch_value("rompath", [&calls] (const char *) { ++calls; });

	// Entries are matched by name. The value set at 200 gives way to the source's default and its
	// priority falls to 0. The command listxml is in both sets but has no value, so it is passed
	// over instead of raising an error.
	opts.copy_values_from(source);
	EXPECT_STREQ("9", opts.value_text("frameskip"));
	EXPECT_EQ(20, opts.find_entry("frameskip")->priority());
	EXPECT_STREQ("other", opts.value_text("rompath"));  // no priority comparison
	EXPECT_EQ(0, opts.find_entry("rompath")->priority());
	EXPECT_EQ(1, calls);
	EXPECT_STREQ("1.0", opts.value_text("speed"));      // not in the source
	EXPECT_FALSE(opts.find_entry("unrelated"));

	// a value this set refuses stops the copy with its warning
	core_options bad;
	// The source declares frameskip as a string without a range, so it can hold "50". The
	// receiving set checks with its own kind and range, 0-10, and refuses it.
	const option_table_row badrows[] = { { "frameskip", "50", ok::kind_string, nullptr }, { nullptr, nullptr, ok::kind_end, nullptr } };
	bad.add_entry_table(badrows);
	EXPECT_THROW(opts.copy_values_from(bad), options_warning_exception);
	EXPECT_STREQ("9", opts.value_text("frameskip"));
}

TEST_F(options_fixture, defaults_and_descriptions_can_change)
{
	opts.assign_value("rompath", "x", 50);
	// Changing the default also overwrites the current value, even one set at priority 50, and
	// leaves that priority in place.
	opts.change_default("rompath", "newroms");
	EXPECT_STREQ("newroms", opts.value_text("rompath"));
	EXPECT_STREQ("newroms", opts.find_entry("rompath")->default_value());
	EXPECT_EQ(50, opts.find_entry("rompath")->priority());

	// The check below compares pointers, not characters: the registry hands back the very pointer
	// it was given. The text must therefore outlive its use there, which static storage ensures.
	static const char text[] = "changed";
	opts.change_description("rp", text);
	EXPECT_EQ(text, opts.description_of("rompath"));
}


//**************************************************************************
//  ENTRIES OF OTHER KINDS
//**************************************************************************

TEST(options_entries, computed_entries_use_the_base_behaviour)
{
	core_options opts;
	auto item = std::make_shared<computed_entry>("<UNADORNED0>");
	// The reference stays valid after the insertion because item holds its share of the entry to
	// the end of the test.
	computed_entry &raw = *item;
	opts.insert_entry(item);

	EXPECT_EQ(nullptr, raw.value());
	EXPECT_EQ(nullptr, raw.default_value());
	EXPECT_EQ(nullptr, raw.minimum());
	EXPECT_EQ(nullptr, raw.maximum());
	// The range texts are null here, not empty, so there is no range. Table entries answer true
	// even when both texts are "".
	EXPECT_FALSE(raw.has_range());
	EXPECT_EQ(nullptr, raw.description());

	opts.assign_value("<UNADORNED0>", "sys", OPTION_PRIORITY_CMDLINE);
	EXPECT_STREQ("sys", opts.value_text("<UNADORNED0>"));
	EXPECT_EQ(151, raw.priority());
	EXPECT_EQ(1, raw.stores);

	// replacing a default that does not exist is a programming error, not an option problem
	try
	{
		// The base entry cannot replace a default. The first handler below would catch an option
		// problem and fail the test, so only a plain logic_error passes.
		opts.change_default("<UNADORNED0>", "x");
		FAIL() << "no exception";
	}
	catch (const options_exception &)
	{
		FAIL() << "reported as an option problem";
	}
	catch (const std::logic_error &)
	{
	}

	// restoring defaults passes them by
	opts.restore_defaults_in_range(255, 0);
	EXPECT_STREQ("sys", raw.value());
	EXPECT_EQ(1, raw.stores);
}


//**************************************************************************
//  EXCEPTIONS
//**************************************************************************

TEST(options_exceptions, finished_and_formatted_messages)
{
	// A single string is taken as finished text and is not read as a format, so a '%' in it,
	// perhaps from a user's value, stays as it is.
	const options_warning_exception finished(std::string("100% done"));
	EXPECT_STREQ("100% done", finished.what());

	const options_error_exception formatted("Unknown system '%s'", "abc");
	EXPECT_STREQ("Unknown system 'abc'", formatted.what());

	// The format accepts a std::string for %s directly, without c_str().
	const options_warning_exception numbers("%d-%s", 5, std::string("x"));
	EXPECT_STREQ("5-x", numbers.what());

	// Read through the standard base class, the message must be the same, since general handlers
	// catch only std::exception.
	const std::exception &base = formatted;
	EXPECT_STREQ("Unknown system 'abc'", base.what());
}

} // anonymous namespace
