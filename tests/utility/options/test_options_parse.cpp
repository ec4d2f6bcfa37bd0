// Option registry: command-line and INI parsing, INI and help output.

#include "options.h"

#include "corefile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using ok = core_options;

const option_table_row s_table[] =
{
	{ "<UNADORNED0>",          nullptr,  ok::kind_string,  nullptr },
	{ "<UNADORNED1>",          nullptr,  ok::kind_string,  nullptr },
	{ nullptr,                 nullptr,  ok::kind_header,  "CORE COMMANDS" },
	{ "listxml;lx",            "0",      ok::kind_command, "list systems as XML" },
	{ "validate;valid",        "0",      ok::kind_command, "check systems" },
	{ nullptr,                 nullptr,  ok::kind_header,  "CORE OPTIONS" },
	{ "rompath;rp",            "roms",   ok::kind_string,  "path to ROM sets" },
	{ "throttle",              "1",      ok::kind_boolean, "throttle emulation" },
	{ "frameskip;fs(0-10)",    "0",      ok::kind_integer, "frames to skip" },
	{ "speed",                 "1.0",    ok::kind_float,   "speed factor" },
	{ "snapname",              "%g/%i",  ok::kind_string,  "snapshot name" },
	{ nullptr,                 nullptr,  ok::kind_end,     nullptr }
};

// counts and records the bare arguments handed to a command verb
class verb_options : public core_options
{
public:
	verb_options()
	{
		add_entry_table(s_table);
		// an entry with a name whose kind takes no value
		create_entry({ "weird" }, nullptr, kind_header);
	}

	std::vector<std::size_t> seen;
	bool reject = false;

protected:
	void after_verb_argument() override
	{
		seen.push_back(verb_arguments().size());
		if (reject)
			throw options_error_exception("Unknown system '%s'", verb_arguments().back());
	}
};

std::vector<std::string> command_line(std::vector<std::string> args)
{
	args.insert(args.begin(), "vorn");
	return args;
}

// parses INI text held in memory
void parse_ini_text(core_options &opts, const std::string &text, int priority = 105, bool ignore_unlisted = false)
{
	util::core_file::ptr file;
	ASSERT_FALSE(util::core_file::open_memory_copy(text.data(), text.size(), OPEN_FLAG_FOR_READ, file));
	opts.parse_ini_stream(*file, priority, ignore_unlisted);
}

// the text of the option exception of type Exception the call throws, or a
// note that it threw something else or nothing
template <typename Exception, typename Call>
std::string failure_of(Call &&call)
{
	try
	{
		call();
	}
	catch (const Exception &ex)
	{
		return ex.what();
	}
	catch (const options_exception &ex)
	{
		return std::string("other option exception: ") + ex.what();
	}
	return "no exception";
}


//**************************************************************************
//  COMMAND LINE
//**************************************************************************

TEST(options_command_line, arguments_set_options)
{
	using values = std::vector<std::pair<const char *, const char *>>;
	struct {
		std::vector<std::string> args;
		values expected;
		const char *command;
		std::vector<std::string> verb_args;
	} const cases[] = {
		{ { "-rompath", "-x" },                     { { "rompath", "-x" } }, "", { } },
		{ { "-rompath", "a", "-rp", "b" },          { { "rompath", "b" } }, "", { } },
		{ { "-throttle", "0" },                     { { "throttle", "1" }, { "<UNADORNED0>", "0" } }, "", { } },
		{ { "-nothrottle" },                        { { "throttle", "0" } }, "", { } },
		{ { "sys", "soft" },                        { { "<UNADORNED0>", "sys" }, { "<UNADORNED1>", "soft" } }, "", { } },
		{ { "", "-fs", "3" },                       { { "<UNADORNED0>", "" }, { "frameskip", "3" } }, "", { } },
		{ { "-speed", "2", "-snapname", "a b" },    { { "speed", "2" }, { "snapname", "a b" } }, "", { } },
		{ { "-listxml", "a", "b" },                 { { "<UNADORNED0>", "" }, { "<UNADORNED1>", "" } }, "listxml", { "a", "b" } },
		{ { "-lx" },                                { }, "listxml", { } },
		{ { "a", "-valid" },                        { { "<UNADORNED0>", "" } }, "validate", { "a" } },
		{ { "-listxml", "-rompath", "r", "x" },     { { "rompath", "r" } }, "listxml", { "x" } },
		{ { },                                      { { "rompath", "roms" } }, "", { } },
	};
	for (const auto &c : cases)
	{
		verb_options opts;
		EXPECT_NO_THROW(opts.parse_arguments(command_line(c.args), OPTION_PRIORITY_CMDLINE));
		for (const auto &[name, value] : c.expected)
			EXPECT_STREQ(value, opts.value_text(name)) << name << " after " << testing::PrintToString(c.args);
		EXPECT_EQ(c.command, opts.command()) << testing::PrintToString(c.args);
		EXPECT_EQ(c.verb_args, opts.verb_arguments()) << testing::PrintToString(c.args);
	}
}

TEST(options_command_line, malformed_command_lines_stop_at_once)
{
	struct { std::vector<std::string> args; const char *message; } const cases[] = {
		{ { "-listxml", "-listxml" },           "Error: multiple commands specified -listxml and -listxml\n" },
		{ { "-lx", "x", "-valid" },             "Error: multiple commands specified -listxml and -valid\n" },
		{ { "-" },                              "Error: unknown option: -\n" },
		{ { "-bogus", "1" },                    "Error: unknown option: -bogus\n" },
		{ { "--rompath", "x" },                 "Error: unknown option: --rompath\n" },
		{ { "-Rompath", "x" },                  "Error: unknown option: -Rompath\n" },
		{ { "a", "b", "c" },                    "Error: unknown option: -<UNADORNED2>\n" },
		{ { "-rompath" },                       "Error: option -rompath expected a parameter\n" },
		{ { "-fs", "1", "-rp" },                "Error: option -rp expected a parameter\n" },
	};
	for (const auto &c : cases)
	{
		verb_options opts;
		EXPECT_EQ(c.message, failure_of<options_error_exception>([&] { opts.parse_arguments(command_line(c.args), OPTION_PRIORITY_CMDLINE); }))
				<< testing::PrintToString(c.args);
	}

	// what was assigned before the failure stays assigned
	verb_options opts;
	EXPECT_THROW(opts.parse_arguments(command_line({ "-rompath", "kept", "-fs", "4", "-bogus" }), OPTION_PRIORITY_CMDLINE), options_error_exception);
	EXPECT_STREQ("kept", opts.value_text("rompath"));
	EXPECT_STREQ("4", opts.value_text("frameskip"));
}

TEST(options_command_line, unlisted_options_can_be_ignored)
{
	verb_options opts;
	// the argument after an unlisted option is not taken as its value
	opts.parse_arguments(command_line({ "-bogus", "x", "-rompath", "r" }), OPTION_PRIORITY_CMDLINE, true);
	EXPECT_STREQ("x", opts.value_text("<UNADORNED0>"));
	EXPECT_STREQ("r", opts.value_text("rompath"));

	// positional arguments beyond the declared ones are skipped as well
	verb_options more;
	more.parse_arguments(command_line({ "a", "b", "c", "-fs", "2" }), OPTION_PRIORITY_CMDLINE, true);
	EXPECT_STREQ("b", more.value_text("<UNADORNED1>"));
	EXPECT_STREQ("2", more.value_text("frameskip"));
}

TEST(options_command_line, bad_values_are_collected_and_reported_together)
{
	verb_options opts;
	EXPECT_EQ(
			"Out-of-range integer value for frameskip: \"20\" (must be between 0 and 10, inclusive); reverting to 0\n"
			"Illegal float value for speed: \"fast\"; reverting to 1.0\n",
			failure_of<options_warning_exception>([&] { opts.parse_arguments(command_line({ "-fs", "20", "-rompath", "r", "-speed", "fast" }), OPTION_PRIORITY_CMDLINE); }));
	EXPECT_STREQ("r", opts.value_text("rompath"));
	EXPECT_STREQ("0", opts.value_text("frameskip"));

	// one error among them makes the whole report an error
	verb_options errors;
	EXPECT_EQ(
			"Attempted to set invalid option weird\n"
			"Illegal integer value for frameskip: \"x\"; reverting to 0\n",
			failure_of<options_error_exception>([&] { errors.parse_arguments(command_line({ "-weird", "1", "-fs", "x", "-rp", "ok" }), OPTION_PRIORITY_CMDLINE); }));
	EXPECT_STREQ("ok", errors.value_text("rompath"));
}

TEST(options_command_line, priorities_apply)
{
	verb_options opts;
	opts.assign_value("rompath", "pegged", 255);
	opts.parse_arguments(command_line({ "-rompath", "cli", "-fs", "5" }), OPTION_PRIORITY_CMDLINE);
	EXPECT_STREQ("pegged", opts.value_text("rompath"));
	EXPECT_EQ(151, opts.find_entry("frameskip")->priority());

	// a weaker source later cannot undo the command line
	parse_ini_text(opts, "frameskip 2\n", 105);
	EXPECT_STREQ("5", opts.value_text("frameskip"));
}

TEST(options_command_line, bare_arguments_beyond_fifteen_share_the_last_name)
{
	core_options opts;
	std::vector<option_table_row> rows;
	std::vector<std::string> names;
	for (int i = 0; i < 16; ++i)
		names.push_back("<UNADORNED" + std::to_string(i) + ">");
	for (const auto &n : names)
		rows.push_back({ n.c_str(), nullptr, ok::kind_string, nullptr });
	rows.push_back({ nullptr, nullptr, ok::kind_end, nullptr });
	opts.add_entry_table(rows.data());

	std::vector<std::string> args;
	for (int i = 0; i < 18; ++i)
		args.push_back("a" + std::to_string(i));
	opts.parse_arguments(command_line(args), OPTION_PRIORITY_CMDLINE);
	EXPECT_STREQ("a0", opts.value_text("<UNADORNED0>"));
	EXPECT_STREQ("a14", opts.value_text("<UNADORNED14>"));
	EXPECT_STREQ("a17", opts.value_text("<UNADORNED15>"));
}

TEST(options_command_line, verb_arguments_accumulate_and_hook_runs)
{
	verb_options opts;
	opts.parse_arguments(command_line({ "-listxml", "a", "b" }), OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ((std::vector<std::size_t>{ 1, 2 }), opts.seen);

	// a later parse keeps the earlier verb arguments in front, but finds its
	// own command
	opts.parse_arguments(command_line({ "c", "-validate" }), OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ("validate", opts.command());
	EXPECT_EQ((std::vector<std::string>{ "a", "b", "c" }), opts.verb_arguments());
	opts.parse_arguments(command_line({ "-rp", "x" }), OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ("", opts.command());

	// a failure of the hook ends the parse at once, unchanged
	verb_options rejecting;
	rejecting.reject = true;
	EXPECT_EQ("Unknown system 'zzz'",
			failure_of<options_error_exception>([&] { rejecting.parse_arguments(command_line({ "-listxml", "zzz", "-rp", "late" }), OPTION_PRIORITY_CMDLINE); }));
	EXPECT_STREQ("roms", rejecting.value_text("rompath"));
}


//**************************************************************************
//  INI FILES
//**************************************************************************

TEST(options_ini, lines_set_values)
{
	struct { const char *name; std::string text; const char *value; } const cases[] = {
		{ "rompath",  "rompath roms;more  # comment\n",          "roms;more" },
		{ "snapname", "snapname \"%g/%i\"\n",                    "%g/%i" },
		{ "rompath",  "rompath \"a b\"\n",                       "a b" },
		{ "rompath",  "rompath \"\n",                            "\"" },
		{ "rompath",  "rompath \"\"\n",                          "" },
		{ "rompath",  "rompath \"abc\n",                         "\"abc" },
		{ "rompath",  "rompath \"a#b\" # c\n",                   "a#b" },
		{ "rompath",  "rompath a \"b#c\" d # x\n",               "a \"b#c\" d" },
		{ "rompath",  "rompath   \t  spaced value  \r\n",        "spaced value" },
		{ "rompath",  "rompath\tx\n",                            "x" },
		{ "rompath",  "   rompath x\n",                          "x" },
		{ "rompath",  "rompath\n",                               "" },
		{ "rompath",  "rompath x",                               "x" },
		{ "rompath",  "rompath #x\n",                            "" },
		{ "rompath",  "\xEF\xBB\xBFrompath marked\n",            "marked" },
		{ "rompath",  "# comment\n\n   \n  # rompath no\nrompath y\r", "y" },
		{ "rompath",  "rompath a\rrompath b\r\n",                "b" },
		{ "rompath",  "rp alias\n",                              "alias" },
		{ "throttle", "nothrottle 1\n",                          "1" },     // the value counts, not the name
		{ "frameskip", "frameskip 3 # three\nspeed 0.5\n",       "3" },
		{ "speed",    "frameskip 3 # three\nspeed 0.5\n",        "0.5" },
	};
	for (const auto &c : cases)
	{
		verb_options opts;
		EXPECT_NO_THROW(parse_ini_text(opts, c.text)) << c.text;
		EXPECT_STREQ(c.value, opts.value_text(c.name)) << c.text;
	}
}

TEST(options_ini, problems_are_collected_in_line_order)
{
	verb_options opts;
	EXPECT_EQ(
			"Warning: unknown option in INI: foo\n"
			"Illegal integer value for frameskip: \"abc\"; reverting to 0\n"
			"Warning: unknown option in INI: bar\n",
			failure_of<options_warning_exception>([&] { parse_ini_text(opts, "foo 1\nframeskip abc\nrompath ok\nbar 2\nspeed 3\n"); }));
	EXPECT_STREQ("ok", opts.value_text("rompath"));
	EXPECT_STREQ("3", opts.value_text("speed"));

	struct { std::string text; const char *message; } const warnings[] = {
		// a name alone at the very end, with its leading white space
		{ "rompath x\n  orphan",        "Warning: invalid line in INI:   orphan" },
		{ "rompath#x\n",                "Warning: unknown option in INI: rompath#x\n" },  // the name runs to white space
		{ "frameskip\n",                "Illegal integer value for frameskip: \"\"; reverting to 0\n" },
		{ "throttle\n",                 "Illegal boolean value for throttle: \"\"; reverting to 1\n" },
		{ "frameskip \"11\"\n",         "Out-of-range integer value for frameskip: \"11\" (must be between 0 and 10, inclusive); reverting to 0\n" },
	};
	for (const auto &w : warnings)
	{
		verb_options fresh;
		EXPECT_EQ(w.message, failure_of<options_warning_exception>([&] { parse_ini_text(fresh, w.text); })) << w.text;
	}

	verb_options errors;
	EXPECT_EQ(
			"Attempted to set invalid option weird\n"
			"Warning: unknown option in INI: foo\n"
			"Attempted to set invalid option listxml\n",
			failure_of<options_error_exception>([&] { parse_ini_text(errors, "weird 1\nfoo 2\nlx 1\n"); }));

	// unlisted names can be ignored
	verb_options quiet;
	EXPECT_NO_THROW(parse_ini_text(quiet, "foo 1\nrompath r\n", 105, true));
	EXPECT_STREQ("r", quiet.value_text("rompath"));
}

TEST(options_ini, long_lines_are_read_whole)
{
	// text that runs past a read piece never becomes an option line of its
	// own: the value is the whole tail, and throttle keeps its default
	struct { std::string tail; } const cases[] = {
		{ std::string(4086, 'a') + "throttle 0" },
		{ std::string(4086, 'a') + "throttle 0" + std::string(9000, 'b') },
		{ std::string(100, 'a') + std::string(1, '\0') + std::string(3985, 'a') + "throttle 0" },
	};
	for (const auto &c : cases)
	{
		verb_options opts;
		EXPECT_NO_THROW(parse_ini_text(opts, "snapname " + c.tail + "\nspeed 2\n"));
		EXPECT_STREQ(c.tail.c_str(), opts.value_text("snapname"));
		EXPECT_STREQ("1", opts.value_text("throttle"));
		EXPECT_STREQ("2", opts.value_text("speed"));
	}

	// a line over a mebibyte is refused whole with a message; the lines
	// around it still count
	verb_options opts;
	const std::string text = "speed 3\nsnapname " + std::string(1024 * 1024, 'a') + " throttle 0\nframeskip 2\n";
	EXPECT_EQ("Warning: INI line longer than 1048576 bytes ignored\n", failure_of<options_warning_exception>([&] { parse_ini_text(opts, text); }));
	EXPECT_STREQ("%g/%i", opts.value_text("snapname"));
	EXPECT_STREQ("1", opts.value_text("throttle"));
	EXPECT_STREQ("3", opts.value_text("speed"));
	EXPECT_STREQ("2", opts.value_text("frameskip"));

	// a file past four mebibytes (one that never ends) is read no further,
	// with an error, and none of it is applied: not the lines before the
	// bound, nor their warnings
	verb_options endless;
	std::string const speed_before = endless.value_text("speed");
	std::string comments;
	while (comments.size() <= 4 * 1024 * 1024)
		comments += "# a comment line of the kind a file may hold\n";
	EXPECT_EQ("Error: the INI file is longer than 4194304 bytes: none of it is applied\n",
			failure_of<options_error_exception>([&] { parse_ini_text(endless, "speed 3\nnosuchoption 1\n" + comments + "frameskip 2\n"); }));
	EXPECT_EQ(speed_before, endless.value_text("speed"));
	EXPECT_NE("3", speed_before);
	EXPECT_STREQ("0", endless.value_text("frameskip"));

	// just under the bound the same lines are all taken
	verb_options whole;
	std::string under = "speed 3\n";
	while (under.size() + 100 < 4 * 1024 * 1024)
		under += "# a comment line of the kind a file may hold\n";
	under += "frameskip 2\n";
	parse_ini_text(whole, under);
	EXPECT_STREQ("3", whole.value_text("speed"));
	EXPECT_STREQ("2", whole.value_text("frameskip"));
}


//**************************************************************************
//  OUTPUT
//**************************************************************************

const option_table_row s_output_table[] =
{
	{ "<UNADORNED0>",                     nullptr,  ok::kind_string,  nullptr },
	{ "<UNADORNED1>",                     nullptr,  ok::kind_string,  nullptr },
	{ nullptr,                            nullptr,  ok::kind_header,  "CORE CONFIGURATION OPTIONS" },
	{ "readconfig;rc",                    "1",      ok::kind_boolean, "enable loading of configuration files" },
	{ "help;h",                           nullptr,  ok::kind_command, "show help" },
	{ nullptr,                            nullptr,  ok::kind_header,  "EMPTY SECTION" },
	{ nullptr,                            nullptr,  ok::kind_header,  "CORE SEARCH PATH OPTIONS" },
	{ "rompath;rp",                       "roms",   ok::kind_string,  "path to ROM sets" },
	{ "snapname",                         "%g/%i",  ok::kind_string,  nullptr },
	{ "a_name_longer_than_twenty_five",   "x y",    ok::kind_string,  "a long name" },
	{ nullptr,                            nullptr,  ok::kind_header,  "ONLY COMMANDS" },
	{ "listxml",                          nullptr,  ok::kind_command, nullptr },
	{ nullptr,                            nullptr,  ok::kind_header,  "CORE MISC OPTIONS" },
	{ "speed",                            "1.0",    ok::kind_float,   nullptr },
	{ "empty",                            nullptr,  ok::kind_string,  "nothing here" },
	{ nullptr,                            nullptr,  ok::kind_end,     nullptr }
};

TEST(options_output, ini_text_of_all_values)
{
	core_options opts;
	opts.add_entry_table(s_output_table);
	opts.assign_value("<UNADORNED0>", "sys", OPTION_PRIORITY_CMDLINE);

	EXPECT_EQ(
			"#\n"
			"# CORE CONFIGURATION OPTIONS\n"
			"#\n"
			"readconfig                1\n"
			"\n"
			"#\n"
			"# CORE SEARCH PATH OPTIONS\n"
			"#\n"
			"rompath                   roms\n"
			"snapname                  %g/%i\n"
			"a_name_longer_than_twenty_five \"x y\"\n"
			"\n"
			"#\n"
			"# CORE MISC OPTIONS\n"
			"#\n"
			"speed                     1.0\n"
			"empty                     \n",
			opts.write_ini_text());
}

TEST(options_output, ini_text_against_a_reference)
{
	// the reference lacks "empty", so that option is always written
	core_options reference;
	std::vector<option_table_row> rows(std::begin(s_output_table), std::end(s_output_table));
	rows.erase(rows.end() - 2);
	reference.add_entry_table(rows.data());

	core_options opts;
	opts.add_entry_table(s_output_table);
	opts.assign_value("rompath", "new roms", OPTION_PRIORITY_CMDLINE);
	opts.assign_value("speed", "2", OPTION_PRIORITY_CMDLINE);
	opts.assign_value("<UNADORNED0>", "sys", OPTION_PRIORITY_CMDLINE);

	EXPECT_EQ(
			"#\n"
			"# CORE SEARCH PATH OPTIONS\n"
			"#\n"
			"rompath                   \"new roms\"\n"
			"\n"
			"#\n"
			"# CORE MISC OPTIONS\n"
			"#\n"
			"speed                     2\n"
			"empty                     \n",
			opts.write_ini_text(&reference));

	// nothing differs: nothing at all is written
	EXPECT_EQ("", reference.write_ini_text(&reference));
	EXPECT_EQ("", opts.write_ini_text(&opts));
}

TEST(options_output, positional_entries_are_counted_but_not_written)
{
	// a header that is followed only by a positional value is still written;
	// a positional name out of its place is an ordinary option
	core_options opts;
	const option_table_row rows[] = {
		{ nullptr,         nullptr, ok::kind_header, "FIRST" },
		{ "<UNADORNED0>",  "s",     ok::kind_string, nullptr },
		{ "<UNADORNED2>",  "t",     ok::kind_string, nullptr },
		{ nullptr,         nullptr, ok::kind_end,    nullptr } };
	opts.add_entry_table(rows);
	EXPECT_EQ(
			"#\n"
			"# FIRST\n"
			"#\n"
			"<UNADORNED2>              t\n",
			opts.write_ini_text());
}

TEST(options_output, help_text)
{
	core_options opts;
	opts.add_entry_table(s_output_table);
	EXPECT_EQ(
			"\n"
			"#\n"
			"# CORE CONFIGURATION OPTIONS\n"
			"#\n"
			"-readconfig          enable loading of configuration files\n"
			"-help                show help\n"
			"\n"
			"#\n"
			"# EMPTY SECTION\n"
			"#\n"
			"\n"
			"#\n"
			"# CORE SEARCH PATH OPTIONS\n"
			"#\n"
			"-rompath             path to ROM sets\n"
			"-a_name_longer_than_twenty_fivea long name\n"
			"\n"
			"#\n"
			"# ONLY COMMANDS\n"
			"#\n"
			"\n"
			"#\n"
			"# CORE MISC OPTIONS\n"
			"#\n"
			"-empty               nothing here\n",
			opts.write_help_text());
}

TEST(options_output, written_ini_text_reads_back)
{
	core_options written;
	written.add_entry_table(s_output_table);
	written.assign_value("rompath", "two words;and more", OPTION_PRIORITY_CMDLINE);
	written.assign_value("snapname", "%g_%i", OPTION_PRIORITY_CMDLINE);
	written.assign_value("readconfig", "0", OPTION_PRIORITY_CMDLINE);
	written.assign_value("empty", "x", OPTION_PRIORITY_CMDLINE);

	core_options read;
	read.add_entry_table(s_output_table);
	parse_ini_text(read, written.write_ini_text(), 105);
	for (const char *name : { "rompath", "snapname", "readconfig", "speed", "empty" })
	{
		EXPECT_STREQ(written.value_text(name), read.value_text(name)) << name;
		EXPECT_EQ(105, read.find_entry(name)->priority()) << name;
	}
}

} // anonymous namespace
