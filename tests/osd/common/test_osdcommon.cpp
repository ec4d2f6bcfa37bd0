// The OSD object's shared part: provider registration and choice, the
// provider options' help texts, host verbs, output routing and the
// watchdog's creation; and the host option table.

#include "osdcommon.h"
#include "osdoptions.h"
#include "modules/osdmodule.h"
#include "modules/provider_creators.h"

#include "osd/output_capture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Exercises the shared OSD object through a small concrete subclass: polling does nothing, and the
// video modes come from a list the test fills. A test builds the options first, then the OSD
// object over them, and calls register_modules() before it reads help texts or chooses providers.
// An output_capture made after the object sits above the object's own handler and catches its
// messages. Tests that choose providers stop them through the registry before the object goes. The
// registry itself is tested with a module that logs its starts and stops.
class test_osd : public osd_common_t
{
public:
	using osd_common_t::osd_common_t;
	void poll_input() override { }
	void register_video_modes() override
	{
		// Reached from register_modules(), so a test fills the list before that call; the names
		// then show up in the video option's help text. An empty list adds no mode.
		for (char const *mode : modes)
			add_video_mode(mode);
	}
	// Holds pointers, not copies: the tests fill it with string literals, which last as long as
	// the program.
	std::vector<char const *> modes;
};

// Every kind has a working provider on this host: what "auto" picks.
TEST(OsdCommon, RegistrationKeepsHostProvidersInOrder)
{
	osd_options options;
	test_osd osd(options);
	vorn_test::output_capture capture;
	osd.set_verbose_output(true);
	osd.register_modules();

	// The names compare as vectors, so their order counts as well as their presence: "none" ahead
	// of "sdl" would fail.
	struct row { char const *type; std::vector<std::string> names; };
	row const expected[] =
	{
		{ "uifontprovider", { "sdl", "none" } },
		{ "sound", { "sdl", "none" } },
		{ "monitorprovider", { "sdl" } },
		{ "debugger", { "imgui", "none", "gdbstub" } },
		{ "netdevprovider", { "taptun", "none" } },
		{ "midiprovider", { "pm" } },
		{ "keyboardprovider", { "sdl", "none" } },
		{ "mouseprovider", { "sdl", "none" } },
		{ "lightgunprovider", { "x11", "none" } },
		{ "joystickprovider", { "sdl", "none" } },
		{ "output", { "none", "console", "network" } },
	};
	for (row const &r : expected)
		EXPECT_EQ(r.names, osd.registry().module_names(r.type)) << r.type;

	// other hosts' providers leave only their verbose line
	std::string const verbose = capture.verbose();
	// The line gives the name, then the kind. dsound is offered for sound but cannot run here, so
	// it has this line and yet is absent from the sound names expected above.
	EXPECT_NE(std::string::npos, verbose.find("===> not supported dsound sound\n"));
	EXPECT_NE(std::string::npos, verbose.find("===> registered module pm midiprovider\n"));
	EXPECT_TRUE(capture.error().empty());
}

TEST(OsdCommon, HelpTextsListTheProviders)
{
	osd_options options;
	test_osd osd(options);
	osd.modes = { "soft", "opengl" };
	osd.register_modules();

	// The names are added behind the table's own text, which ends in a colon and a space, in the
	// form join_provider_names() gives: "sound output method: " and "sdl or none".
	EXPECT_STREQ("sound output method: sdl or none", options.description_of("sound"));
	EXPECT_STREQ("provider for output notifications: none, console or network", options.description_of("output"));
	EXPECT_STREQ("monitor discovery method: sdl", options.description_of("monitorprovider"));
	// The test's modes are soft and opengl alone; "none" is put ahead of them.
	EXPECT_STREQ("video output method: none, soft or opengl", options.description_of("video"));
	// no names given for these kinds: no options of these names either
	EXPECT_EQ(nullptr, options.find_entry("netdevprovider"));
}

// The option set outlives the OSD object: after it, the options have their
// table's texts again, and the next object over them writes the same texts
// as the first.
TEST(OsdCommon, HelpTextsOutliveTheObjectThatWroteThem)
{
	osd_options options;
	{
		// The inner scope ends the OSD object while the options live on, so the checks after it
		// see what its destructor left in them.
		test_osd osd(options);
		osd.modes = { "soft", "opengl" };
		osd.register_modules();
		EXPECT_STREQ("sound output method: sdl or none", options.description_of("sound"));
	}
	// The table's text is the prefix the names are added to. With it restored, the next object
	// starts from the bare prefix and not from a text that already lists names.
	EXPECT_STREQ("sound output method: ", options.description_of("sound"));
	EXPECT_STREQ("video output method: ", options.description_of("video"));

	test_osd next(options);
	// A shorter list than the first object's shows that the text is built anew: "opengl" must not
	// linger.
	next.modes = { "soft" };
	next.register_modules();
	EXPECT_STREQ("sound output method: sdl or none", options.description_of("sound"));
	EXPECT_STREQ("video output method: none or soft", options.description_of("video"));
}

// The last two names are joined by " or " and earlier ones by ", ", with no comma before the "or".
// One name stands alone, and an empty list gives an empty string.
TEST(OsdCommon, JoinedNames)
{
	EXPECT_EQ("", osd_common_t::join_provider_names({}));
	EXPECT_EQ("a", osd_common_t::join_provider_names({ "a" }));
	EXPECT_EQ("a or b", osd_common_t::join_provider_names({ "a", "b" }));
	EXPECT_EQ("a, b or c", osd_common_t::join_provider_names({ "a", "b", "c" }));
	EXPECT_EQ("a, b, c or d", osd_common_t::join_provider_names({ "a", "b", "c", "d" }));
}

TEST(OsdCommon, ChoosingProviders)
{
	osd_options options;
	test_osd osd(options);
	osd.register_modules();
	vorn_test::output_capture capture;

	struct row { char const *value; char const *chosen; bool warns; };
	row const rows[] =
	{
		{ "auto", "sdl", false },
		{ "", "sdl", false },
		{ "none", "none", false },
		{ "foo", "sdl", true },
		{ "NONE", "sdl", true },   // names compare exactly
	};
	// All rows share one OSD object and registry, so the providers chosen here are stopped
	// together after the loop.
	for (row const &r : rows)
	{
		// Drops the row before's text: otherwise the warning about "foo" would still stand in
		// front of the one about "NONE", and the comparison with a single line would fail.
		capture.clear();
		// Each row assigns at the same priority as the last, and the later value has to win: the
		// fifth row's warning must name "NONE", not "foo".
		options.assign_value("keyboardprovider", r.value, 200);
		osd_module *const module = osd.choose_provider(options, "keyboardprovider");
		ASSERT_NE(nullptr, module) << r.value;
		EXPECT_EQ(r.chosen, module->name()) << r.value;
		if (r.warns)
			EXPECT_EQ(std::string("Value ") + r.value + " not supported for option keyboardprovider - falling back to auto\n", capture.warning());
		else
			EXPECT_TRUE(capture.warning().empty()) << r.value;
	}
	osd.registry().stop_selected();
}

TEST(OsdCommon, SoundDisabledOnlyByExactNone)
{
	osd_options options;
	test_osd osd(options);
	// No providers are registered: the answer comes from the option alone and follows each new
	// assignment on the same object. The default leaves sound on.
	EXPECT_FALSE(osd.sound_disabled());
	options.assign_value("sound", "none", 200);
	EXPECT_TRUE(osd.sound_disabled());
	options.assign_value("sound", "NONE", 200);
	EXPECT_FALSE(osd.sound_disabled());
}

TEST(OsdCommon, HostVerbs)
{
	osd_options options;
	test_osd osd(options);
	osd.register_modules();
	vorn_test::output_capture capture;

	// True means the verb was taken, even though all it has to say is that MIDI is missing.
	EXPECT_TRUE(osd.run_osd_command("listmidi"));
	EXPECT_EQ("\nMIDI is not supported in this build\n", capture.warning());
	// The verb leaves no provider selected behind it.
	EXPECT_TRUE(osd.registry().selected().empty());

	capture.clear();
	// Not a host verb: the call returns false and writes nothing on any channel, so a caller can
	// still handle the verb itself.
	EXPECT_FALSE(osd.run_osd_command("listxml"));
	EXPECT_EQ(0u, capture.count());
	EXPECT_TRUE(osd.registry().selected().empty());
}

TEST(OsdCommon, OutputRouting)
{
	osd_options options;
	test_osd osd(options);
	// the object's own handler is on top: route a message past the capture
	// by writing through it directly into temporary standard streams
	std::FILE *const saved_out = stdout;
	std::FILE *const out = std::tmpfile();
	// Checked before stdout is replaced, so a failure here leaves the real stream in place.
	ASSERT_NE(nullptr, out);
	// Works because stdout is an assignable variable in this C library, and because the handler
	// looks it up at each write.
	stdout = out;
	osd.write_channel_text(OSD_OUTPUT_CHANNEL_INFO, "info\n");
	osd.write_channel_text(OSD_OUTPUT_CHANNEL_VERBOSE, "hidden\n");
	osd.write_channel_text(OSD_OUTPUT_CHANNEL_DEBUG, "never\n");
	// Acts on later writes only: "hidden", written while verbose output was off, is not kept and
	// shown afterwards.
	osd.set_verbose_output(true);
	osd.write_channel_text(OSD_OUTPUT_CHANNEL_VERBOSE, "shown\n");
	std::fflush(out);
	// Restored before the checks, so a failure report goes to the real standard output.
	stdout = saved_out;
	std::rewind(out);
	char buffer[64] = { 0 };
	// Room for 63 bytes where 11 are expected, so text that should not be there is read too and
	// shows in the comparison.
	std::size_t const got = std::fread(buffer, 1, sizeof(buffer) - 1, out);
	std::fclose(out);
	EXPECT_EQ("info\nshown\n", std::string(buffer, got));
}

// With both streams going to one file (a log of the whole output), an
// error comes after the verbose and info text written before it: what
// waits in the standard output's buffer goes out first
TEST(OsdCommon, ErrorsFollowTheTextWrittenBeforeThemInOneLog)
{
	osd_options options;
	test_osd osd(options);
	osd.set_verbose_output(true);
	std::FILE *const saved_out = stdout;
	std::FILE *const saved_err = stderr;
	std::FILE *const out = std::tmpfile();
	ASSERT_NE(nullptr, out);
	// The duplicate descriptor shares one file offset with the first, as when a shell sends both
	// streams to one log: each stream writes on where the other stopped. Opening the file a second
	// time would give an offset of its own, and the texts would overwrite each other.
	std::FILE *const err = fdopen(dup(fileno(out)), "w");
	ASSERT_NE(nullptr, err);
	stdout = out;
	stderr = err;
	osd.write_channel_text(OSD_OUTPUT_CHANNEL_VERBOSE, "Direct3D: failed to create HLSL resources for device\n");
	osd.write_channel_text(OSD_OUTPUT_CHANNEL_INFO, "info\n");
	osd.write_channel_text(OSD_OUTPUT_CHANNEL_ERROR, "nabupc.bin WRONG CHECKSUMS:\n");
	osd.write_channel_text(OSD_OUTPUT_CHANNEL_WARNING, "WARNING: the machine might not run correctly.\n");
	// A stream on a regular file is fully buffered, so both are emptied into the file before it is
	// read back.
	std::fflush(out);
	std::fflush(err);
	stdout = saved_out;
	stderr = saved_err;
	std::fclose(err);
	// Required between writing and reading on one stream; it also takes the shared offset back to
	// the start.
	std::rewind(out);
	char buffer[256] = { 0 };
	std::size_t const got = std::fread(buffer, 1, sizeof(buffer) - 1, out);
	std::fclose(out);
	EXPECT_EQ("Direct3D: failed to create HLSL resources for device\ninfo\nnabupc.bin WRONG CHECKSUMS:\nWARNING: the machine might not run correctly.\n", std::string(buffer, got));
}

TEST(OsdCommon, ConstructionPushesTheHandler)
{
	// Kept for comparison and not taken to be null, since a handler may already be installed when
	// the test begins.
	osd_output *const before = osd_output::top_handler();
	{
		// Declared before the OSD object and so destroyed after it: the object's destructor still
		// writes the help texts back into these options.
		osd_options options;
		test_osd osd(options);
		EXPECT_EQ(static_cast<osd_output *>(&osd), osd_output::top_handler());
	}
	EXPECT_EQ(before, osd_output::top_handler());
}


//**************************************************************************
//  REGISTRY
//**************************************************************************

class counting_module : public osd_module
{
public:
	// The log is held by reference and belongs to the test, so it has to outlive the module. All
	// modules of a test write to one log, which gives the order of calls across them.
	counting_module(char const *type, char const *name, bool available, std::vector<std::string> &log)
		: osd_module(type, name), m_available(available), m_log(log) { }
	bool is_available() const override { return m_available; }
	int start(osd_options const &options) override { m_log.push_back("start " + name()); return 0; }
	void stop() override { m_log.push_back("stop " + name()); }

private:
	bool const m_available;
	std::vector<std::string> &m_log;
};

TEST(ProviderRegistry, FindSelectStop)
{
	// Declared before the registry, which owns the modules that refer to it, so it is destroyed
	// after them.
	std::vector<std::string> log;
	vorn_test::output_capture capture;
	provider_module_registry registry;
	registry.register_module(std::make_unique<counting_module>("sound", "first", true, log));
	registry.register_module(std::make_unique<counting_module>("sound", "gone", false, log));
	registry.register_module(std::make_unique<counting_module>("sound", "second", true, log));
	registry.register_module(std::make_unique<counting_module>("output", "other", true, log));

	// "gone" is not available and takes no place in the list: "first" is 0, "second" 1 and "other"
	// 2.
	EXPECT_EQ(3u, registry.registered().size());
	EXPECT_EQ("===> not supported gone sound\n", capture.messages(OSD_OUTPUT_CHANNEL_VERBOSE)[1]);

	// An empty name finds the first provider of the kind. The index counts through the whole list,
	// not within a kind, which is why "other" is found at 2 below.
	EXPECT_EQ(0, registry.find_module("sound", ""));
	EXPECT_EQ(1, registry.find_module("sound", "second"));
	EXPECT_EQ(-1, registry.find_module("sound", "SECOND"));
	EXPECT_EQ(-1, registry.find_module("sound", "gone"));
	EXPECT_EQ(2, registry.find_module("output", ""));
	EXPECT_EQ(nullptr, registry.select_module("midi", ""));

	char const *names[20];
	int count = 0;
	// The limit of 1 stops the listing after "first", though two sound providers are registered
	// and the array has room for 20.
	registry.module_names("sound", 1, count, names);
	ASSERT_EQ(1, count);
	EXPECT_STREQ("first", names[0]);

	// the same provider twice: started and stopped twice, newest first
	registry.select_module("sound", "second");
	registry.select_module("output", "");
	registry.select_module("sound", "second");
	// The options are a temporary that ends with this statement, so a module must not keep a
	// reference to them past start().
	registry.start_selected(osd_options());
	registry.stop_selected();
	std::vector<std::string> const expected = { "start second", "start other", "start second", "stop second", "stop other", "stop second" };
	EXPECT_EQ(expected, log);
	// Stopping also empties the selection, so nothing carries over into a later start.
	EXPECT_TRUE(registry.selected().empty());
}


//**************************************************************************
//  OPTION TABLE
//**************************************************************************

TEST(OsdOptions, TableAliasesAndRanges)
{
	osd_options options;
	options.parse_arguments({ "vorn", "-nlist" }, 100);
	EXPECT_EQ("listnetwork", options.command());

	// A fresh object, so the verb read here cannot be left from the first command line.
	osd_options midi;
	midi.parse_arguments({ "vorn", "-mlist" }, 100);
	EXPECT_EQ("listmidi", midi.command());

	// The values lie at the ends of the ranges and one past them: numscreens takes 4 but neither 0
	// nor 5, prescale takes 8 but not 9, audio_latency takes 0 and 5 but not 6.
	struct row { char const *name; char const *value; bool accepted; };
	row const rows[] =
	{
		{ "numscreens", "4", true }, { "numscreens", "5", false }, { "numscreens", "0", false },
		{ "prescale", "8", true }, { "prescale", "9", false },
		{ "audio_latency", "0", true }, { "audio_latency", "5", true }, { "audio_latency", "6", false },
	};
	for (row const &r : rows)
	{
		osd_options o;
		core_options::entry::shared_ptr const entry = o.find_entry(r.name);
		ASSERT_TRUE(entry) << r.name;
		bool accepted = true;
		// A refused value is reported by an exception; turning it into a flag lets accepted and
		// refused rows share one check.
		try { entry->validate_value(r.value); }
		catch (options_exception const &) { accepted = false; }
		EXPECT_EQ(r.accepted, accepted) << r.name << "=" << r.value;
	}

	// Only a verb was parsed into these options, so these are the table's defaults.
	EXPECT_EQ(2, options.audio_latency());
	EXPECT_STREQ("auto", options.aspect(3));
	EXPECT_STREQ("none", options.value_text("glsl_shader_screen9"));
	EXPECT_STREQ("custom OpenGL GLSL shader set vorn bitmap 9", options.description_of("glsl_shader_vorn9"));
}

} // anonymous namespace

// The debugger front end "-debug" gets on this host: ImGui where it can draw
// (a display and a video mode reaching OpenGL), else none; never the GDB stub,
// which would hold the run for a client.  A name this host lacks ("windows",
// the native debugger of the Windows host) warns and falls back the same way.
TEST(OsdCommon, DebuggerChoiceFollowsTheDisplay)
{
	char const *const saved = std::getenv("DISPLAY");
	// Copied at once, since changing the environment may invalidate what getenv() returned. The
	// pointer itself is used later only to tell a variable that was unset from one that was empty.
	std::string const saved_display = saved ? saved : "";
	char const *const saved_wayland = std::getenv("WAYLAND_DISPLAY");
	std::string const saved_wayland_text = saved_wayland ? saved_wayland : "";
	// Either variable can announce a display; with this one gone, DISPLAY alone decides the rows
	// without a display.
	unsetenv("WAYLAND_DISPLAY");

	// A name the host has is taken as given: "imgui" with video "none" still yields imgui, where
	// "auto" would yield none. Video "auto" counts as reaching OpenGL.
	struct row { char const *debugger; char const *video; bool display; char const *chosen; bool warns; };
	row const rows[] =
	{
		{ "auto", "auto", true, "imgui", false },
		{ "", "auto", true, "imgui", false },
		{ "auto", "opengl", true, "imgui", false },
		{ "auto", "bgfx", true, "imgui", false },
		{ "auto", "soft", true, "none", false },
		{ "auto", "none", true, "none", false },
		{ "", "none", true, "none", false },
		{ "auto", "auto", false, "none", false },
		{ "windows", "none", true, "none", true },
		{ "windows", "auto", false, "none", true },
		{ "windows", "opengl", true, "imgui", true },
		{ "qt", "none", true, "none", true },
		{ "gdbstub", "none", true, "gdbstub", false },
		{ "imgui", "none", true, "imgui", false },
		{ "none", "auto", true, "none", false },
	};
	for (row const &r : rows)
	{
		// Set before the row's OSD object exists, so registration and choice see the same
		// environment.
		if (r.display)
			setenv("DISPLAY", ":99", 1);
		else
			unsetenv("DISPLAY");
		osd_options options;
		test_osd osd(options);
		osd.register_modules();
		options.assign_value("debugger", r.debugger, 200);
		options.assign_value("video", r.video, 200);
		vorn_test::output_capture capture;
		osd_module *const module = osd.choose_provider(options, "debugger");
		std::string const label = std::string(r.debugger) + " video " + r.video + (r.display ? " display" : " no display");
		ASSERT_NE(nullptr, module) << label;
		EXPECT_EQ(r.chosen, std::string(module->name())) << label;
		std::string const warning = r.warns
				? std::string("Value ") + r.debugger + " not supported for option debugger - falling back to auto\n"
				: std::string();
		EXPECT_EQ(warning, capture.warning()) << label;
		osd.registry().stop_selected();
	}

	if (saved)
		setenv("DISPLAY", saved_display.c_str(), 1);
	else
		unsetenv("DISPLAY");
	// Needs no other branch: the variable was removed above, which is already right if it was
	// unset before.
	if (saved_wayland)
		setenv("WAYLAND_DISPLAY", saved_wayland_text.c_str(), 1);
}

// -debug in a window that "auto" leaves without a debugger says why, once
// however often the machine starts again; a debugger named, one that
// starts, or a run without a window (its console is the debugger) says
// nothing
TEST(OsdCommon, DebugWithoutADebuggerSaysWhyOnce)
{
	char const *const saved = std::getenv("DISPLAY");
	std::string const saved_display = saved ? saved : "";
	setenv("DISPLAY", ":99", 1);

	struct row { char const *debugger; char const *video; char const *warning; };
	row const rows[] =
	{
		{ "auto", "gdi", "Warning: -debug starts no debugger: the ImGui debugger draws with the OpenGL renderer, and -video gdi does not draw with OpenGL\n" },
		{ "auto", "soft", "Warning: -debug starts no debugger: the ImGui debugger draws with the OpenGL renderer, and -video soft does not draw with OpenGL\n" },
		{ "auto", "none", "" },
		{ "auto", "opengl", "" },
		{ "none", "gdi", "" },
	};
	for (row const &r : rows)
	{
		osd_options options;
		test_osd osd(options);
		osd.register_modules();
		options.assign_value("debugger", r.debugger, 200);
		options.assign_value("video", r.video, 200);
		options.assign_value("debug", "1", 200);
		std::string const label = std::string(r.debugger) + " video " + r.video;
		// Both rounds use one OSD object, which is what the warning's "once" is measured over:
		// round 0 expects the row's text, round 1 none. The next row has a new object, so "soft"
		// warns although "gdi" did.
		for (int start = 0; start < 2; ++start)
		{
			// A new capture each round, so the first start's warning cannot be counted for the
			// second.
			vorn_test::output_capture capture;
			ASSERT_NE(nullptr, osd.choose_provider(options, "debugger")) << label;
			EXPECT_EQ(start ? "" : r.warning, capture.warning()) << label << ", start " << start;
			osd.registry().stop_selected();
		}
	}

	if (saved)
		setenv("DISPLAY", saved_display.c_str(), 1);
	else
		unsetenv("DISPLAY");
}
