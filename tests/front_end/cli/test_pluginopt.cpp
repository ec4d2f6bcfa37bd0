// Plugins and the translation catalogue: descriptions read from plugin.json
// (and refused with their messages), the folder scan with a loop of links,
// plugin.ini read and written (a mark alone read as empty), the start options and boot.lua as the
// program runs them, and the catalogue the "language" option chooses.

#include "pluginopt.h"

#include "clifront.h"

#include "runtime/emuopts.h"

#include "corefile.h"
#include "language.h"

#include "front_end/quiet_host.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct run_result
{
	int code;
	std::string info;
	std::string error;
	std::string verbose;
};

run_result run(std::vector<std::string> args)
{
	vorn_test::output_capture output;
	emu_options options;
	vorn_test::quiet_host host;
	args.insert(args.begin(), "vorn");
	args.push_back("-noreadconfig");
	int const code = run_frontend(options, host, args);
	return { code, output.text(OSD_OUTPUT_CHANNEL_INFO), output.error(), output.verbose() };
}

std::string description(char const *name, char const *start)
{
	return std::string("{\"plugin\":{\"name\":\"") + name + "\",\"description\":\"The " + name + " plugin\",\"type\":\"plugin\""
			+ (start ? std::string(",\"start\":") + start : std::string()) + "}}";
}

} // anonymous namespace


TEST(PluginOptions, DescriptionsAreReadOrRefused)
{
	struct row
	{
		std::string json;
		bool accepted;
		bool start;
		std::string message;
	};
	row const rows[] = {
		{ description("a", "\"true\""), true, true, "" },
		{ description("a", "\"True\""), true, false, "" },
		{ description("a", "\"1\""), true, false, "" },
		{ description("a", nullptr), true, false, "" },
		// a start that is no string, and texts that are no strings
		{ description("a", "true"), false, false, "Bad plugin definition file dir/plugin.json:\n" },
		{ "{\"plugin\":{\"name\":1,\"description\":\"d\",\"type\":\"t\"}}", false, false, "Bad plugin definition file dir/plugin.json:\n" },
		{ "{\"plugin\":{\"name\":\"n\",\"type\":\"t\"}}", false, false, "Bad plugin definition file dir/plugin.json:\n" },
		{ "{\"plugin\":[]}", false, false, "Bad plugin definition file dir/plugin.json:\n" },
		{ "[1,2]", false, false, "Bad plugin definition file dir/plugin.json:\n" },
		{ "{\"plugin\":", false, false, "Unable to parse plugin definition file dir/plugin.json. Errors returned:\nInvalid value.\n" },
		{ "", false, false, "Unable to parse plugin definition file dir/plugin.json. Errors returned:\nThe document is empty.\n" },
		// nesting: 64 levels are read (and are no description), 65 are not
		{ std::string(64, '[') + std::string(64, ']'), false, false, "Bad plugin definition file dir/plugin.json:\n" },
		{ std::string(65, '[') + std::string(65, ']'), false, false,
				"Unable to parse plugin definition file dir/plugin.json. Errors returned:\nArrays and objects nest deeper than 64 levels.\n" },
		{ "{\"plugin\":" + std::string(200000, '['), false, false,
				"Unable to parse plugin definition file dir/plugin.json. Errors returned:\nArrays and objects nest deeper than 64 levels.\n" },
		{ "{\"plugin\":{\"name\":\"a\",\"description\":\"The a plugin\",\"type\":\"plugin\",\"x\":" + std::string(62, '[') + std::string(62, ']') + "}}",
				true, false, "" },
	};
	for (row const &r : rows)
	{
		vorn_test::output_capture output;
		plugin_options plugins;
		EXPECT_EQ(r.accepted, plugins.load_plugin_description_text(r.json, "dir/plugin.json")) << r.json;
		EXPECT_EQ(r.message, output.error()) << r.json;
		ASSERT_EQ(r.accepted ? 1U : 0U, plugins.plugins().size()) << r.json;
		if (r.accepted)
		{
			EXPECT_EQ(r.start, plugins.plugins()[0].start) << r.json;
			EXPECT_EQ("The a plugin", plugins.plugins()[0].description);
			EXPECT_EQ("dir", plugins.plugins()[0].directory);
		}
	}

	// a path without a folder is in the current one
	plugin_options plugins;
	ASSERT_TRUE(plugins.load_plugin_description_text(description("b", nullptr), "plugin.json"));
	EXPECT_EQ(".", plugins.plugins()[0].directory);
}

TEST(PluginOptions, ScanEntersEachFolderOnceAndIniSetsTheStartFlags)
{
	vorn_test::scratch_folder folder;
	folder.write("plugins/alpha/plugin.json", description("alpha", "\"true\""));
	folder.write("plugins/beta/plugin.json", description("beta", nullptr));
	folder.write("plugins/beta/deeper/gamma/plugin.json", description("gamma", nullptr));
	folder.write("plugins/broken/plugin.json", "{");
	std::filesystem::create_directory_symlink(folder.file("plugins"), folder.file("plugins/beta/loop"));

	vorn_test::output_capture output;
	plugin_options plugins;
	plugins.scan_plugin_folder(folder.file("plugins"), true);
	ASSERT_EQ(3U, plugins.plugins().size());
	ASSERT_NE(nullptr, plugins.lookup_plugin("gamma"));
	EXPECT_EQ(folder.file("plugins/beta/deeper/gamma"), plugins.lookup_plugin("gamma")->directory);
	EXPECT_EQ(nullptr, plugins.lookup_plugin("Gamma"));
	EXPECT_NE(std::string::npos, output.error().find("Unable to parse plugin definition file " + folder.file("plugins/broken/plugin.json"))) << output.error();

	// a scan goes on past a description that cannot be read: one nested
	// deeper than the stack could hold and one above the size limit each
	// get their message, and the plugins beside them are found
	{
		vorn_test::scratch_folder deep;
		deep.write("plugins/deep/plugin.json", std::string(200000, '['));
		deep.write("plugins/huge/plugin.json", description("huge", nullptr) + std::string(1024 * 1024, ' '));
		deep.write("plugins/fine/plugin.json", description("fine", nullptr));
		vorn_test::output_capture deep_output;
		plugin_options found;
		found.scan_plugin_folder(deep.file("plugins"), true);
		ASSERT_EQ(1U, found.plugins().size());
		EXPECT_EQ("fine", found.plugins()[0].name);
		std::string const errors = deep_output.error();
		EXPECT_NE(std::string::npos, errors.find("Unable to parse plugin definition file " + deep.file("plugins/deep/plugin.json")
				+ ". Errors returned:\nArrays and objects nest deeper than 64 levels.\n")) << errors;
		EXPECT_NE(std::string::npos, errors.find("Unable to parse plugin definition file " + deep.file("plugins/huge/plugin.json")
				+ ". Errors returned:\nThe file is larger than 1048576 bytes.\n")) << errors;
	}

	// a name no plugin has is ignored
	std::string const ini = "alpha 0\nbeta 1\nnosuch 1\n";
	util::core_file::ptr file;
	ASSERT_FALSE(util::core_file::open_memory(ini.data(), ini.size(), OPEN_FLAG_FOR_READ, file));
	plugins.read_ini(*file);
	EXPECT_FALSE(plugins.lookup_plugin("alpha")->start);
	EXPECT_TRUE(plugins.lookup_plugin("beta")->start);
	EXPECT_FALSE(plugins.lookup_plugin("gamma")->start);

	std::string const text = plugins.ini_text();
	EXPECT_NE(std::string::npos, text.find("# PLUGINS OPTIONS\n")) << text;
	EXPECT_NE(std::string::npos, text.find("\nalpha                     0\n")) << text;
	EXPECT_NE(std::string::npos, text.find("\nbeta                      1\n")) << text;
}

TEST(PluginOptions, TheProgramStartsPluginsAsTheOptionsSay)
{
	vorn_test::scratch_folder folder;
	folder.write("plugins/a/plugin.json", description("alpha", "\"true\""));
	folder.write("plugins/b/plugin.json", description("beta", "\"True\""));
	vorn_test::working_folder const here(folder.path());

	run_result const created = run({ "-createconfig" });
	EXPECT_EQ(0, created.code) << created.error;
	std::string ini = folder.read("plugin.ini");
	std::erase(ini, '\r');
	EXPECT_NE(std::string::npos, ini.find("# PLUGINS OPTIONS\n")) << ini;
	EXPECT_NE(std::string::npos, ini.find("\nalpha                     1\n")) << ini;
	EXPECT_NE(std::string::npos, ini.find("\nbeta                      0\n")) << ini;

	struct row
	{
		std::vector<std::string> args;
		std::string error;
	};
	row const failures[] = {
		{ { "-plugin", "x" }, "Fatal error: Could not load plugin: x\n" },
		{ { "-noplugin", "alpha,y" }, "Fatal error: Unknown plugin: y\n" },
		{ { "-console" }, "Fatal error: Console plugin not found.\n" },
		// with plugins off the list stays empty, and the console is not there
		{ { "-noplugins", "-console", "-plugin", "alpha" }, "Fatal error: Console plugin not found.\n" },
	};
	for (row const &r : failures)
	{
		run_result const result = run(r.args);
		EXPECT_EQ(3, result.code) << r.args[0];
		EXPECT_EQ(r.error, result.error) << r.args[0];
	}

	// the bootstrap script sees the choices: plugin.ini, then "plugin" (the
	// empty pieces dropped), then "noplugin"
	folder.write("plugin.ini", "alpha 0\nbeta 0\n");
	folder.write("plugins/boot.lua",
			"local t = {}\n"
			"for i = 1, 2 do local p = manager.plugins:at(i); t[#t + 1] = p.name .. '=' .. tostring(p.start) end\n"
			"table.sort(t)\n"
			"error(table.concat(t, ' '), 0)\n");
	run_result const chosen = run({ "-inipath", folder.path(), "-plugin", ",,beta,,alpha", "-noplugin", "alpha" });
	EXPECT_EQ(3, chosen.code);
	EXPECT_EQ("Error running plugin bootstrap script plugins/boot.lua: runtime error\nalpha=false beta=true\n", chosen.error);

	folder.write("plugins/boot.lua", "x = = 1\n");
	run_result const syntax = run({});
	EXPECT_EQ(3, syntax.code);
	EXPECT_TRUE(syntax.error.starts_with("Error plugin bootstrap script plugins/boot.lua: syntax error\n")) << syntax.error;

	// a plugin.ini the reader cannot take is reported once
	folder.write("plugin.ini", "alpha notanumber\n");
	run_result const bad_ini = run({ "-inipath", folder.path(), "-plugin", "x" });
	EXPECT_EQ(3, bad_ini.code);
	EXPECT_TRUE(bad_ini.error.starts_with("**Error loading plugin.ini**\n")) << bad_ini.error;
}

TEST(PluginOptions, APluginIniOfAMarkAloneOrOneUnendedLineIsReadAsItIs)
{
	// without plugins, -createconfig writes plugin.ini as the text writer's
	// byte-order mark alone; the next start reads it as empty
	{
		vorn_test::scratch_folder folder;
		vorn_test::working_folder const here(folder.path());
		run_result const created = run({ "-createconfig" });
		EXPECT_EQ(0, created.code) << created.error;
		EXPECT_EQ("\xef\xbb\xbf", folder.read("plugin.ini"));
		run_result const next = run({ "-inipath", folder.path(), "-plugin", "x" });
		EXPECT_EQ(3, next.code);
		EXPECT_EQ("Fatal error: Could not load plugin: x\n", next.error);
	}

	// after the mark, a last line without its line end still counts
	vorn_test::scratch_folder folder;
	folder.write("plugins/a/plugin.json", description("alpha", "\"true\""));
	folder.write("plugins/boot.lua", "error('alpha=' .. tostring(manager.plugins:at(1).start), 0)\n");
	vorn_test::working_folder const here(folder.path());
	folder.write("plugin.ini", "\xef\xbb\xbf" "alpha 0");
	run_result const unended = run({ "-inipath", folder.path() });
	EXPECT_EQ(3, unended.code);
	EXPECT_EQ("Error running plugin bootstrap script plugins/boot.lua: runtime error\nalpha=false\n", unended.error);
}

TEST(TranslationCatalogue, LanguageNamesAFolderOnTheLanguagePath)
{
	vorn_test::scratch_folder folder;
	// a catalogue of one message after its header entry: the file header,
	// the tables of original and translated texts, then the texts
	std::string mo;
	auto const put32 = [&mo] (std::uint32_t value) { for (int i = 0; i < 4; ++i) mo.push_back(char(value >> (8 * i))); };
	put32(0x950412de); put32(0); put32(2); put32(28); put32(44); put32(0); put32(60);
	put32(0); put32(60); put32(5); put32(61);
	put32(0); put32(67); put32(5); put32(68);
	mo += std::string("\0Hello\0\0Hallo\0", 14);
	folder.write("lang/Foo_Bar/strings.mo", mo);

	// the start stops at the plugin, after the catalogue is loaded
	run_result const missing = run({ "-language", "Foo (Bar)", "-plugin", "x" });
	EXPECT_EQ("Error opening translation file Foo_Bar\nFatal error: Could not load plugin: x\n", missing.error);
	EXPECT_STREQ("Hello", lang_translate("Hello"));

	run_result const loaded = run({ "-language", "Foo (Bar)", "-languagepath", folder.file("lang"), "-plugin", "x", "-verbose" });
	EXPECT_EQ("Fatal error: Could not load plugin: x\n", loaded.error);
	EXPECT_NE(std::string::npos, loaded.verbose.find("Loading translation file " + folder.file("lang/Foo_Bar/strings.mo") + "\n")) << loaded.verbose;
	EXPECT_STREQ("Hallo", lang_translate("Hello"));

	// an empty language drops the catalogue
	run({ "-language", "", "-plugin", "x" });
	EXPECT_STREQ("Hello", lang_translate("Hello"));
}
