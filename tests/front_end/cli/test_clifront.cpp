// The command-line front end run as the program runs it: the help banner and
// its aliases, the version text, argument checks of the verbs, unknown
// systems, options and commands with their exit codes, and a run of the
// placeholder system when no system is named.

#include "clifront.h"

#include "runtime/emuopts.h"

#include "osdepend.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Host that does nothing for the machine and knows a single command of its own, listnetwork, so
// the tests can see a verb passed on to it.
class test_host : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { }
	void set_verbose_output(bool on) override { verbose = on; }
	bool run_osd_command(char const *verb) override { return std::string_view(verb) == "listnetwork"; }
	bool verbose = false;
};

// What one run left behind, copied out so that it outlives the output capture.
struct run_result
{
	int code;
	std::string info;
	std::string error;
	std::string verbose;
};

// Runs the front end once with fresh options and a fresh host, so no setting carries over between
// runs. With host_verbs, listnetwork is added as a command before the arguments are read, because
// an option that is not in the tables ends the run with code 6.
run_result run(std::vector<std::string> args, bool host_verbs = false)
{
	// Declared first, so that it catches output from everything made after it.
	vorn_test::output_capture output;
	emu_options options;
	static option_table_row const host_table[] = {
		{ "listnetwork", "0", core_options::kind_command, "list network adapters" },
		{ nullptr, nullptr, core_options::kind_end, nullptr } };
	if (host_verbs)
		options.add_entry_table(host_table);
	test_host host;
	// Stands in the place of argv[0]. The usage texts expected below name only vorn, without the
	// folder.
	args.insert(args.begin(), "/usr/games/vorn");
	int const code = run_frontend(options, host, args);
	return { code, output.text(OSD_OUTPUT_CHANNEL_INFO), output.error(), output.verbose() };
}

} // anonymous namespace


TEST(CommandLineFrontEnd, HelpAliasesGiveTheSameBannerWithoutReadingOptionFiles)
{
	// Left without -noreadconfig on purpose: the check on the verbose text below would mean
	// nothing if reading were switched off.
	run_result const help = run({ "-help" });
	EXPECT_EQ(0, help.code);
	EXPECT_TRUE(help.info.starts_with("VORN v0.1\n")) << help.info;
	EXPECT_NE(std::string::npos, help.info.find("Usage:  vorn [machine] [media] [software] [options]\n"));
	EXPECT_NE(std::string::npos, help.info.find("        vorn -showconfig   to show current configuration in vorn.ini format\n"));
	EXPECT_EQ(std::string::npos, help.verbose.find("Attempting load"));
	for (char const *alias : { "-h", "-?" })
		EXPECT_EQ(help.info, run({ alias }).info) << alias;
}

TEST(CommandLineFrontEnd, VersionHasNoLineBreak)
{
	run_result const version = run({ "-version", "-noreadconfig" });
	EXPECT_EQ(0, version.code);
	EXPECT_EQ("0.1", version.info);
}

TEST(CommandLineFrontEnd, VerbArgumentCountsPrintUsageAndSucceed)
{
	struct row { std::vector<std::string> args; std::string message; };
	// The space before the last line break of the -version usage stays because the verb has no
	// arguments to list after its name.
	row const rows[] = {
		{ { "-romident" }, "Auxiliary verb -romident requires at least 1 argument(s)\n\nUsage:  vorn -romident (file or directory path)\n" },
		{ { "-listclones", "a", "b" }, "Auxiliary verb -listclones takes at most 1 argument(s)\n\nUsage:  vorn -listclones [system name]\n" },
		{ { "-version", "x" }, "Auxiliary verb -version takes at most 0 argument(s)\n\nUsage:  vorn -version \n" },
	};
	for (row const &r : rows)
	{
		std::vector<std::string> args = r.args;
		// Options do not count as arguments of the verb: -romident followed by this one still has
		// too few.
		args.push_back("-noreadconfig");
		run_result const result = run(args);
		EXPECT_EQ(0, result.code) << r.args[0];
		EXPECT_EQ(r.message, result.info) << r.args[0];
	}

	run_result const validate = run({ "-validate", "a", "b" });
	EXPECT_EQ(0, validate.code);
	// This verb checks its own count: the message goes to the error channel, in other words and
	// without a usage line.
	EXPECT_EQ("Auxiliary verb -validate takes at most 1 argument\n", validate.error);
}

TEST(CommandLineFrontEnd, FailuresGiveTheirExitCodes)
{
	run_result const system = run({ "nabupx", "-noreadconfig" });
	EXPECT_EQ(5, system.code);
	// Only the start is compared; the list of matches after it is left open.
	EXPECT_TRUE(system.error.starts_with("Unknown system 'nabupx'\n\n\"nabupx\" approximately matches the following\nsupported machines (best match first):\n\n")) << system.error;

	// a pattern gets no suggestions
	run_result const pattern = run({ "nabu*", "-noreadconfig" });
	EXPECT_EQ(5, pattern.code);
	// Compared whole, so any suggestion after the message would fail the test.
	EXPECT_EQ("Unknown system 'nabu*'\n", pattern.error);

	run_result const option = run({ "-nosuch" });
	EXPECT_EQ(6, option.code);
	EXPECT_NE(std::string::npos, option.error.find("unknown option: -nosuch")) << option.error;

	// the host's own verbs go to the host
	EXPECT_EQ(0, run({ "-listnetwork", "-noreadconfig" }, true).code);
}

TEST(CommandLineFrontEnd, NoSystemRunsThePlaceholderAfterTheOptionFiles)
{
	vorn_test::scratch_folder folder;
	// This limit ends the emulation, which has no other end here. It is given in the file, not on
	// the command line, so the run also depends on the file being read.
	folder.write("vorn.ini", "seconds_to_run 1\n");
	// The configuration and NVRAM folders are moved into the scratch folder to keep the run from
	// writing elsewhere.
	run_result const result = run({ "-inipath", folder.path(), "-verbose", "-cfg_directory", folder.file("cfg"), "-nvram_directory", folder.file("nvram") });
	EXPECT_EQ(0, result.code) << result.error;
	// the scratch read that settles the hash path, the chain before
	// emulation, then the one of the placeholder's start
	std::string const expected =
			"Attempting load of vorn.ini\nParsing vorn.ini\n"
			"Attempting load of vorn.ini\nParsing vorn.ini\n"
			"Attempting load of vorn.ini\nParsing vorn.ini\n"
			"Attempting load of vorn.ini\nParsing vorn.ini\n"
			"Attempting load of vorn.ini\nParsing vorn.ini\n"
			"Attempting load of vorn.ini\nParsing vorn.ini\n"
			"Attempting load of source/empty.ini\n"
			"Attempting load of ___empty.ini\n";
	// Each of the three reads tries vorn.ini twice, which makes six; only the last knows a system
	// and goes on to that system's files. Output of the run itself may follow.
	EXPECT_TRUE(result.verbose.starts_with(expected)) << result.verbose;
}

TEST(CommandLineFrontEnd, CreateconfigWritesTheMainUiAndPluginFiles)
{
	vorn_test::scratch_folder folder;
	// The verb writes to the current folder, so that is switched to the scratch folder. Declared
	// after folder, this object is destroyed before it.
	vorn_test::working_folder const here(folder.path());

	run_result const created = run({ "-createconfig", "-noreadconfig" });
	EXPECT_EQ(0, created.code) << created.error;
	for (char const *name : { "vorn.ini", "ui.ini", "plugin.ini" })
		EXPECT_TRUE(folder.exists(name)) << name;

	// ui.ini holds the interface's options at their defaults, and none of
	// the emulator's
	std::string ui = folder.read("ui.ini");
	// Removes carriage returns so the searches below work with either kind of line ending.
	std::erase(ui, '\r');
	EXPECT_NE(std::string::npos, ui.find("\nui_path                   ui\n")) << ui;
	EXPECT_NE(std::string::npos, ui.find("\nfont_rows                 30\n")) << ui;
	// The leading line break ties the name to the start of a line, so the word inside a comment or
	// a longer name does not count.
	EXPECT_EQ(std::string::npos, ui.find("\nrompath ")) << ui;

	// a ui.ini that cannot be written fails the verb after vorn.ini
	std::filesystem::remove(folder.file("ui.ini"));
	// A folder of the same name cannot be opened for writing, whatever rights the user running the
	// tests has.
	std::filesystem::create_directory(folder.file("ui.ini"));
	run_result const blocked = run({ "-createconfig", "-noreadconfig" });
	EXPECT_EQ(3, blocked.code);
	EXPECT_EQ("Unable to create file ui.ini\n", blocked.error);
}
