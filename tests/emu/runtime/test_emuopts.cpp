// Tests of the emulator option set: the core option table, the cached
// options, the system name, slot and image options that follow the selected
// system, and the software name.

#include "runtime/emuopts.h"

#include "corefile.h"
#include "runtime/drivenum.h"
#include "emucore.h"
#include "osdcore.h"

#include "emu/runtime/options_test_system.h"

#include "emu/fatal_text.h"
#include "osd/output_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <fstream>
#include <string>
#include <vector>

namespace {

using k = core_options::option_kind;

// the option table as listed for the emulator: names with aliases, type,
// default (none = no default text) and range
struct expected_row
{
	// Semicolon-separated names of an option, canonical name first and aliases after it; a header
	// row holds its title here instead, which the test compares with the entry's description.
	char const *names;
	k type;
	// A null pointer and an empty text are treated alike by the table test, which turns null into
	// "" before comparing. So "language", listed with "", and "state", listed with null, both
	// demand an empty default text.
	char const *defvalue;
	// Both bounds are compared as text, not as numbers: "0.00" for the joystick deadzone would not
	// match an entry that reports "0.0". Null stands for no bound, and the two ends are
	// independent, as "seconds_to_run" shows with a minimum of "0" and no maximum.
	char const *minimum;
	char const *maximum;
};

// Row order matters. The first table test walks these rows in step with the entry list, so an
// option added, removed or moved in the emulator's table needs the same change here, along with
// the counts 18 and 140 and the total of 160 used in the tests.
expected_row const s_expected_table[] =
{
	{ "CORE CONFIGURATION OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "readconfig;rc", k::kind_boolean, "1", nullptr, nullptr },
	{ "writeconfig;wc", k::kind_boolean, "0", nullptr, nullptr },
	{ "CORE SEARCH PATH OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "homepath", k::kind_string, ".", nullptr, nullptr },
	{ "rompath;rp;biospath;bp", k::kind_string, "roms", nullptr, nullptr },
	{ "hashpath;hash_directory;hash", k::kind_string, "hash", nullptr, nullptr },
	{ "samplepath;sp", k::kind_string, "samples", nullptr, nullptr },
	{ "artpath", k::kind_string, "artwork", nullptr, nullptr },
	{ "ctrlrpath", k::kind_string, "ctrlr", nullptr, nullptr },
	{ "inipath", k::kind_string, ".;ini;ini/presets", nullptr, nullptr },
	{ "fontpath", k::kind_string, ".", nullptr, nullptr },
	{ "cheatpath", k::kind_string, "cheat", nullptr, nullptr },
	{ "crosshairpath", k::kind_string, "crosshair", nullptr, nullptr },
	{ "pluginspath", k::kind_string, "plugins", nullptr, nullptr },
	{ "languagepath", k::kind_string, "language", nullptr, nullptr },
	{ "swpath", k::kind_string, "software", nullptr, nullptr },
	{ "CORE OUTPUT DIRECTORY OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "cfg_directory", k::kind_string, "cfg", nullptr, nullptr },
	{ "nvram_directory", k::kind_string, "nvram", nullptr, nullptr },
	{ "input_directory", k::kind_string, "inp", nullptr, nullptr },
	{ "state_directory", k::kind_string, "sta", nullptr, nullptr },
	{ "snapshot_directory", k::kind_string, "snap", nullptr, nullptr },
	{ "diff_directory", k::kind_string, "diff", nullptr, nullptr },
	{ "comment_directory", k::kind_string, "comments", nullptr, nullptr },
	{ "share_directory", k::kind_string, "share", nullptr, nullptr },
	{ "CORE STATE/PLAYBACK OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "state", k::kind_string, nullptr, nullptr, nullptr },
	{ "autosave", k::kind_boolean, "0", nullptr, nullptr },
	{ "rewind", k::kind_boolean, "0", nullptr, nullptr },
	{ "rewind_capacity", k::kind_integer, "100", "1", "2048" },
	{ "playback;pb", k::kind_string, nullptr, nullptr, nullptr },
	{ "record;rec", k::kind_string, nullptr, nullptr, nullptr },
	{ "exit_after_playback", k::kind_boolean, "0", nullptr, nullptr },
	{ "mngwrite", k::kind_string, nullptr, nullptr, nullptr },
	{ "aviwrite", k::kind_string, nullptr, nullptr, nullptr },
	{ "wavwrite", k::kind_string, nullptr, nullptr, nullptr },
	{ "snapname", k::kind_string, "%g/%i", nullptr, nullptr },
	{ "snapsize", k::kind_string, "auto", nullptr, nullptr },
	{ "snapview", k::kind_string, "auto", nullptr, nullptr },
	{ "snapbilinear", k::kind_boolean, "1", nullptr, nullptr },
	{ "statename", k::kind_string, "%g", nullptr, nullptr },
	{ "burnin", k::kind_boolean, "0", nullptr, nullptr },
	{ "CORE PERFORMANCE OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "autoframeskip;afs", k::kind_boolean, "0", nullptr, nullptr },
	{ "frameskip;fs", k::kind_integer, "0", "0", "10" },
	{ "seconds_to_run;str", k::kind_integer, "0", "0", nullptr },
	{ "throttle", k::kind_boolean, "1", nullptr, nullptr },
	{ "sleep", k::kind_boolean, "1", nullptr, nullptr },
	{ "speed", k::kind_float, "1.0", "0.01", "100" },
	{ "refreshspeed;rs", k::kind_boolean, "0", nullptr, nullptr },
	{ "lowlatency;lolat", k::kind_boolean, "0", nullptr, nullptr },
	{ "CORE RENDER OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "keepaspect;ka", k::kind_boolean, "1", nullptr, nullptr },
	{ "unevenstretch;ues", k::kind_boolean, "1", nullptr, nullptr },
	{ "unevenstretchx;uesx", k::kind_boolean, "0", nullptr, nullptr },
	{ "unevenstretchy;uesy", k::kind_boolean, "0", nullptr, nullptr },
	{ "autostretchxy;asxy", k::kind_boolean, "0", nullptr, nullptr },
	{ "intoverscan;ios", k::kind_boolean, "0", nullptr, nullptr },
	{ "intscalex;sx", k::kind_integer, "0", nullptr, nullptr },
	{ "intscaley;sy", k::kind_integer, "0", nullptr, nullptr },
	{ "CORE ROTATION OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "rotate", k::kind_boolean, "1", nullptr, nullptr },
	{ "ror", k::kind_boolean, "0", nullptr, nullptr },
	{ "rol", k::kind_boolean, "0", nullptr, nullptr },
	{ "autoror", k::kind_boolean, "0", nullptr, nullptr },
	{ "autorol", k::kind_boolean, "0", nullptr, nullptr },
	{ "flipx", k::kind_boolean, "0", nullptr, nullptr },
	{ "flipy", k::kind_boolean, "0", nullptr, nullptr },
	{ "CORE ARTWORK OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "artwork_crop;artcrop", k::kind_boolean, "0", nullptr, nullptr },
	{ "fallback_artwork", k::kind_string, nullptr, nullptr, nullptr },
	{ "override_artwork", k::kind_string, nullptr, nullptr, nullptr },
	{ "CORE SCREEN OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "brightness", k::kind_float, "1.0", "0.1", "2.0" },
	{ "contrast", k::kind_float, "1.0", "0.1", "2.0" },
	{ "gamma", k::kind_float, "1.0", "0.1", "3.0" },
	{ "pause_brightness", k::kind_float, "0.65", "0.0", "1.0" },
	{ "effect", k::kind_string, "none", nullptr, nullptr },
	{ "CORE VECTOR OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "beam_width_min", k::kind_float, "1.0", nullptr, nullptr },
	{ "beam_width_max", k::kind_float, "1.0", nullptr, nullptr },
	{ "beam_dot_size", k::kind_float, "1.0", nullptr, nullptr },
	{ "beam_intensity_weight", k::kind_float, "0", nullptr, nullptr },
	{ "flicker", k::kind_float, "0", nullptr, nullptr },
	{ "CORE SOUND OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "samplerate;sr", k::kind_integer, "48000", "1000", "1000000" },
	{ "samples", k::kind_boolean, "1", nullptr, nullptr },
	{ "volume;vol", k::kind_integer, "0", nullptr, nullptr },
	{ "compressor", k::kind_boolean, "1", nullptr, nullptr },
	{ "speaker_report", k::kind_integer, "0", "0", "4" },
	{ "CORE INPUT OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "coin_lockout;coinlock", k::kind_boolean, "1", nullptr, nullptr },
	{ "ctrlr", k::kind_string, nullptr, nullptr, nullptr },
	{ "mouse", k::kind_boolean, "0", nullptr, nullptr },
	{ "joystick;joy", k::kind_boolean, "1", nullptr, nullptr },
	{ "lightgun;gun", k::kind_boolean, "0", nullptr, nullptr },
	{ "multikeyboard;multikey", k::kind_boolean, "0", nullptr, nullptr },
	{ "multimouse", k::kind_boolean, "0", nullptr, nullptr },
	{ "steadykey;steady", k::kind_boolean, "0", nullptr, nullptr },
	{ "ui_active", k::kind_boolean, "0", nullptr, nullptr },
	{ "offscreen_reload;reload", k::kind_boolean, "0", nullptr, nullptr },
	{ "joystick_map;joymap", k::kind_string, "auto", nullptr, nullptr },
	{ "joystick_deadzone;joy_deadzone;jdz", k::kind_float, "0.3", "0.00", "1" },
	{ "joystick_saturation;joy_saturation;jsat", k::kind_float, "0.85", "0.00", "1" },
	{ "natural;nat", k::kind_boolean, "0", nullptr, nullptr },
	{ "joystick_contradictory;joy_contradictory", k::kind_boolean, "0", nullptr, nullptr },
	{ "coin_impulse", k::kind_integer, "0", nullptr, nullptr },
	{ "CORE INPUT AUTOMATIC ENABLE OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "paddle_device;paddle", k::kind_string, "keyboard", nullptr, nullptr },
	{ "adstick_device;adstick", k::kind_string, "keyboard", nullptr, nullptr },
	{ "pedal_device;pedal", k::kind_string, "keyboard", nullptr, nullptr },
	{ "dial_device;dial", k::kind_string, "keyboard", nullptr, nullptr },
	{ "trackball_device;trackball", k::kind_string, "keyboard", nullptr, nullptr },
	{ "lightgun_device", k::kind_string, "keyboard", nullptr, nullptr },
	{ "positional_device", k::kind_string, "keyboard", nullptr, nullptr },
	{ "mouse_device", k::kind_string, "mouse", nullptr, nullptr },
	{ "CORE DEBUGGING OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "verbose;v", k::kind_boolean, "0", nullptr, nullptr },
	{ "log", k::kind_boolean, "0", nullptr, nullptr },
	{ "oslog", k::kind_boolean, "0", nullptr, nullptr },
	{ "debug;d", k::kind_boolean, "0", nullptr, nullptr },
	{ "update_in_pause", k::kind_boolean, "0", nullptr, nullptr },
	{ "debugscript", k::kind_string, nullptr, nullptr, nullptr },
	{ "debuglog", k::kind_boolean, "0", nullptr, nullptr },
	{ "CORE COMM OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "comm_localhost", k::kind_string, "0.0.0.0", nullptr, nullptr },
	{ "comm_localport", k::kind_string, "15112", nullptr, nullptr },
	{ "comm_remotehost", k::kind_string, "127.0.0.1", nullptr, nullptr },
	{ "comm_remoteport", k::kind_string, "15112", nullptr, nullptr },
	{ "comm_framesync", k::kind_boolean, "0", nullptr, nullptr },
	{ "CORE MISC OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "drc", k::kind_boolean, "1", nullptr, nullptr },
	{ "drc_use_c", k::kind_boolean, "0", nullptr, nullptr },
	{ "drc_log_uml", k::kind_boolean, "0", nullptr, nullptr },
	{ "drc_log_native", k::kind_boolean, "0", nullptr, nullptr },
	{ "bios", k::kind_string, nullptr, nullptr, nullptr },
	{ "cheat;c", k::kind_boolean, "0", nullptr, nullptr },
	{ "skip_gameinfo", k::kind_boolean, "0", nullptr, nullptr },
	{ "uifont", k::kind_string, "default", nullptr, nullptr },
	{ "ui", k::kind_string, "cabinet", nullptr, nullptr },
	{ "ramsize;ram", k::kind_string, nullptr, nullptr, nullptr },
	{ "confirm_quit", k::kind_boolean, "0", nullptr, nullptr },
	{ "ui_mouse", k::kind_boolean, "1", nullptr, nullptr },
	{ "language;lang", k::kind_string, "", nullptr, nullptr },
	{ "nvram_save;nvwrite", k::kind_boolean, "1", nullptr, nullptr },
	{ "SCRIPTING OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "autoboot_command;ab", k::kind_string, nullptr, nullptr, nullptr },
	{ "autoboot_delay", k::kind_integer, "0", nullptr, nullptr },
	{ "autoboot_script;script", k::kind_string, nullptr, nullptr, nullptr },
	{ "console", k::kind_boolean, "0", nullptr, nullptr },
	{ "plugins", k::kind_boolean, "1", nullptr, nullptr },
	{ "plugin", k::kind_string, nullptr, nullptr, nullptr },
	{ "noplugin", k::kind_string, nullptr, nullptr, nullptr },
	{ "HTTP SERVER OPTIONS", k::kind_header, nullptr, nullptr, nullptr },
	{ "http", k::kind_boolean, "0", nullptr, nullptr },
	{ "http_port", k::kind_integer, "8080", nullptr, nullptr },
	{ "http_root", k::kind_string, "web", nullptr, nullptr },
};

// splits "a;b;c" into its names
std::vector<std::string> split_names(char const *text)
{
	// The result has one name more than the text has semicolons, so an empty text gives a single
	// empty name rather than an empty vector. For "cheat;c" the first semicolon is at 5, which
	// yields "cheat", and the search goes on from 6, where no semicolon is left and the rest, "c",
	// is the last name.
	std::vector<std::string> names;
	std::string const all(text);
	std::size_t start = 0;
	while (true)
	{
		auto const semi = all.find(';', start);
		// When no semicolon is left, the count must stay npos so that substr takes the whole rest;
		// subtracting start from npos is avoided by the condition.
		names.push_back(all.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
		if (semi == std::string::npos)
			return names;
		start = semi + 1;
	}
}

// Titles come in entry order and duplicates are kept, which lets a test count how often a header
// was added.
std::vector<std::string> header_titles(core_options const &options)
{
	std::vector<std::string> titles;
	for (auto const &item : options.entry_list())
		if (item->type() == k::kind_header)
			titles.push_back(item->description());
	return titles;
}

// the canonical names of the entries after the last header of that title
std::vector<std::string> names_after_header(core_options const &options, char const *title)
{
	std::vector<std::string> names;
	// The flag is worked out anew at each header, so a group ends at the next header whatever its
	// title, and entries ahead of the first header are skipped. A title that occurred twice would
	// put the names of both groups into the one list.
	bool inside = false;
	for (auto const &item : options.entry_list())
	{
		if (item->type() == k::kind_header)
			inside = !std::strcmp(item->description(), title);
		else if (inside)
			names.push_back(item->canonical_name());
	}
	return names;
}

// Runs the action and turns the outcome into a text that can be compared. The marker "(no
// exception)" keeps a normal return apart from an exception with an empty message, which the
// software tests do expect. An exception that is not an options_exception passes through, so
// failures of another type need their own handling.
std::string message_of(std::function<void ()> const &action)
{
	try
	{
		action();
	}
	catch (options_exception const &ex)
	{
		return ex.message();
	}
	return "(no exception)";
}

} // anonymous namespace


//**************************************************************************
//  OPTION TABLE
//**************************************************************************

TEST(EmuOptionsTable, EntryListOfAFullSetFollowsTheTable)
{
	// The set built without arguments has no system selected, so the list holds the core table
	// alone; slot and image entries would make it longer.
	emu_options options;
	auto const &entries = options.entry_list();

	// two bare-argument entries, 18 headers and 140 options
	ASSERT_EQ(2u + 18u + 140u, entries.size());
	// These generated names stand for the first and second bare word of a command line, the system
	// and the software. Other tests use them to reach the two entries by name. The size check
	// above has to stop the test first, or the indexing could run past a short list.
	EXPECT_EQ("<UNADORNED0>", entries[0]->canonical_name());
	EXPECT_EQ("<UNADORNED1>", entries[1]->canonical_name());

	// Starts behind the two bare-argument entries, which have no row in the expected table.
	std::size_t position = 2;
	for (expected_row const &row : s_expected_table)
	{
		// Checked before the index is used and advanced, and as an assertion, since going on past
		// the end would read outside the vector.
		ASSERT_LT(position, entries.size());
		auto const &item = entries[position++];
		SCOPED_TRACE(row.names);
		EXPECT_EQ(row.type, item->type());
		if (row.type == k::kind_header)
		{
			ASSERT_NE(nullptr, item->description());
			EXPECT_STREQ(row.names, item->description());
			// A header has no names, default or range to compare, so the rest of the loop body
			// applies to options alone.
			continue;
		}

		// every boolean name also answers with "no" in front
		std::vector<std::string> expected_names;
		// The negated form follows directly behind its own name, and the vectors are compared in
		// order: "readconfig;rc" must give readconfig, noreadconfig, rc, norc, not the two plain
		// names followed by the two negated ones.
		for (std::string const &name : split_names(row.names))
		{
			expected_names.push_back(name);
			if (row.type == k::kind_boolean)
				expected_names.push_back("no" + name);
		}
		EXPECT_EQ(expected_names, item->names());
		// Default and current value are both checked against the row, because a fresh set must
		// already report its defaults as values. An option without a default text has to give ""
		// and not a null pointer.
		EXPECT_STREQ(row.defvalue ? row.defvalue : "", item->default_value());
		EXPECT_STREQ(row.defvalue ? row.defvalue : "", item->value());
		EXPECT_STREQ(row.minimum ? row.minimum : "", item->minimum());
		EXPECT_STREQ(row.maximum ? row.maximum : "", item->maximum());
		EXPECT_NE(nullptr, item->description());
		// Priority 0 marks a value that still comes from the table and that no source has
		// assigned.
		EXPECT_EQ(0, item->priority());
	}
	// The loop shows that the expected rows are present; this shows that nothing is left behind
	// them: 2 + 18 + 140 = 160 must equal the list size.
	EXPECT_EQ(entries.size(), position);
}

TEST(EmuOptionsTable, TableHasTwoBareRowsHeadersOptionsAndAnEnd)
{
	option_table_row const *const table = emu_options::option_table();
	// The name alone cannot end the count, since the condition lets header rows through even when
	// their name is null. The first row that has no name and is no header stops it.
	std::size_t rows = 0;
	while (table[rows].name || (table[rows].type == k::kind_header))
		++rows;
	EXPECT_EQ(160u, rows);
	// The stopping row must be the end marker itself, so a nameless row of another type in the
	// middle of the table would be noticed here.
	EXPECT_EQ(k::kind_end, table[rows].type);

	// The first two rows carry the generated positional names and have neither default nor
	// description. The entry lists of the sets follow this order, with the bare arguments ahead of
	// the first header.
	for (int i = 0; i < 2; ++i)
	{
		EXPECT_STREQ(core_options::positional_name(i).c_str(), table[i].name);
		EXPECT_EQ(k::kind_string, table[i].type);
		EXPECT_EQ(nullptr, table[i].defvalue);
		EXPECT_EQ(nullptr, table[i].description);
	}
}

TEST(EmuOptionsTable, QuotedHelpTexts)
{
	// Texts are compared character by character. Two of them, for "snapsize" and
	// "beam_intensity_weight", end in a space that has to stay, and the percent signs are literal
	// text, not a format.
	struct { char const *name; char const *text; } const cases[] =
	{
		{ "writeconfig", "write configuration to (driver).ini on exit" },
		{ "homepath", "path to base folder for plugin data (read/write)" },
		{ "rompath", "path to ROM sets and hard disk images" },
		{ "rewind_capacity", "rewind buffer size in megabytes" },
		{ "snapname", "override of the default snapshot/movie naming; %g == gamename, %i == index" },
		{ "snapsize", "specify snapshot/movie resolution (<width>x<height>) or 'auto' to use minimal size " },
		{ "snapview", "snapshot/movie view - 'auto' for default, or 'native' for per-screen pixel-aspect views" },
		{ "statename", "override of the default state subfolder naming; %g == gamename" },
		{ "frameskip", "set frameskip to fixed value, 0-10 (upper limit with autoframeskip)" },
		{ "seconds_to_run", "number of emulated seconds to run before automatically exiting" },
		{ "speed", "controls the speed of gameplay, relative to realtime; smaller numbers are slower" },
		{ "refreshspeed", "automatically adjust emulation speed to keep the emulated refresh rate slower than the host screen" },
		{ "lowlatency", "draws new frame before throttling to reduce input latency" },
		{ "effect", "name of a PNG file to use for visual effects, or 'none'" },
		{ "beam_width_min", "set vector beam width minimum" },
		{ "beam_width_max", "set vector beam width maximum" },
		{ "beam_dot_size", "set vector beam size for dots" },
		{ "beam_intensity_weight", "set vector beam intensity weight " },
		{ "flicker", "set vector flicker effect" },
		{ "volume", "sound volume in decibels (-32 min, 0 max)" },
		{ "speaker_report", "print report of speaker ouput maxima (0=none, or 1-4 for more detail)" },
		{ "joystick_map", "explicit joystick map, or auto to auto-select" },
		{ "joystick_deadzone", "center deadzone range for joystick where change is ignored (0.0 center, 1.0 end)" },
		{ "joystick_saturation", "end of axis saturation range for joystick where change is ignored (0.0 center, 1.0 end)" },
		{ "coin_impulse", "set coin impulse time (n<0 disable impulse, n==0 obey driver, 0<n set time n)" },
		{ "paddle_device", "enable (none|keyboard|mouse|lightgun|joystick) if a paddle control is present" },
		{ "adstick_device", "enable (none|keyboard|mouse|lightgun|joystick) if an analog joystick control is present" },
		{ "pedal_device", "enable (none|keyboard|mouse|lightgun|joystick) if a pedal control is present" },
		{ "dial_device", "enable (none|keyboard|mouse|lightgun|joystick) if a dial control is present" },
		{ "trackball_device", "enable (none|keyboard|mouse|lightgun|joystick) if a trackball control is present" },
		{ "lightgun_device", "enable (none|keyboard|mouse|lightgun|joystick) if a lightgun control is present" },
		{ "positional_device", "enable (none|keyboard|mouse|lightgun|joystick) if a positional control is present" },
		{ "mouse_device", "enable (none|keyboard|mouse|lightgun|joystick) if a mouse control is present" },
		{ "oslog", "output error.log data to system diagnostic output (debugger or standard error)" },
		{ "ui", "type of UI (simple|cabinet)" },
		{ "autoboot_delay", "delay before executing autoboot command (seconds)" },
	};

	emu_options options;
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.name);
		// Stops at a name without a description before the text comparison, with the trace above
		// telling which case it was.
		ASSERT_NE(nullptr, options.description_of(c.name));
		EXPECT_STREQ(c.text, options.description_of(c.name));
	}
}

TEST(EmuOptionsTable, BareArgumentsBySupportLevel)
{
	// full set: both are the special entries, which have no default
	{
		// The three blocks build one set for each support level and look at the class of the two
		// bare-argument entries. A failed cast to simple_entry is the sign of a special entry that
		// acts on the name given to it instead of just storing it.
		emu_options options(emu_options::all_options);
		auto const system = options.find_entry("<UNADORNED0>");
		auto const software = options.find_entry("<UNADORNED1>");
		ASSERT_TRUE(system && software);
		EXPECT_EQ(nullptr, dynamic_cast<core_options::simple_entry *>(system.get()));
		EXPECT_EQ(nullptr, dynamic_cast<core_options::simple_entry *>(software.get()));
		EXPECT_STREQ("", system->value());
		// Null, not "", is how the software entry says it has no text to hand out; the system
		// entry gives an empty text when nothing is selected. Code that reads values through the
		// entry must be ready for both.
		EXPECT_EQ(nullptr, software->value());
		// One match for each name shows that the special entry takes the place of the plain row
		// from the table and does not stand beside it. That is also why the total number of
		// entries is the same at all three levels.
		EXPECT_EQ(1, std::count_if(options.entry_list().begin(), options.entry_list().end(), [] (auto const &e) { return e->canonical_name() == "<UNADORNED0>"; }));
		EXPECT_EQ(1, std::count_if(options.entry_list().begin(), options.entry_list().end(), [] (auto const &e) { return e->canonical_name() == "<UNADORNED1>"; }));
	}

	// system options only: the software name is a plain text
	{
		emu_options options(emu_options::with_system_options);
		// At this level a bare system name still selects a system, while the second bare word has
		// no effect on slots or images.
		EXPECT_EQ(nullptr, dynamic_cast<core_options::simple_entry *>(options.find_entry("<UNADORNED0>").get()));
		EXPECT_NE(nullptr, dynamic_cast<core_options::simple_entry *>(options.find_entry("<UNADORNED1>").get()));
		EXPECT_EQ(2u + 18u + 140u, options.entry_list().size());
	}

	// general options only: both are plain texts, and a name selects nothing
	{
		emu_options options(emu_options::general_options_only);
		EXPECT_NE(nullptr, dynamic_cast<core_options::simple_entry *>(options.find_entry("<UNADORNED0>").get()));
		EXPECT_NE(nullptr, dynamic_cast<core_options::simple_entry *>(options.find_entry("<UNADORNED1>").get()));
		EXPECT_EQ(2u + 18u + 140u, options.entry_list().size());
		// The first argument is the program name and is not parsed as an option. Neither of the
		// two names exists, yet no exception comes, because at this level the words are stored
		// without being looked up.
		options.parse_arguments({ "vorn", "nosuchsystem", "nosuchsoftware" }, OPTION_PRIORITY_CMDLINE);
		EXPECT_STREQ("nosuchsystem", options.value_text("<UNADORNED0>"));
		EXPECT_STREQ("nosuchsoftware", options.value_text("<UNADORNED1>"));
		EXPECT_EQ(nullptr, options.system());
	}
}

TEST(EmuOptionsTable, RangesAndMessages)
{
	emu_options options;

	// The whole message is compared, with its trailing newline. An out-of-range value is not
	// clamped to the nearest bound: 11 does not become 10, the option goes back to its default.
	EXPECT_EQ("Out-of-range integer value for frameskip: \"11\" (must be between 0 and 10, inclusive); reverting to 0\n",
			message_of([&] { options.assign_value("frameskip", "11", OPTION_PRIORITY_CMDLINE); }));
	// The exception alone would not show what was stored, so the value is read back after it.
	EXPECT_EQ(0, options.frameskip());

	// The bounds are printed as numbers with six decimals, while the value to return to is the
	// default text as listed, "1.0". The range is 0.01 to 100, so 0.001 is too small.
	EXPECT_EQ("Out-of-range float value for speed: \"0.001\" (must be between 0.010000 and 100.000000, inclusive); reverting to 1.0\n",
			message_of([&] { options.assign_value("speed", "0.001", OPTION_PRIORITY_CMDLINE); }));
	EXPECT_FLOAT_EQ(1.0f, options.speed());

	// volume has no range
	options.assign_value("volume", "-100", OPTION_PRIORITY_CMDLINE);
	// The help text speaks of -32 to 0 decibels, but the option table has no bounds for this
	// option, so the value is taken as it is. Whoever reads the volume cannot rely on that span.
	EXPECT_EQ(-100, options.volume());

	// The bounds belong to the range. 10 and 2048 are the upper ends of their options and pass,
	// where 11 was refused above; 999 is one below the lower end of the sample rate and fails.
	options.assign_value("frameskip", "10", OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ(10, options.frameskip());
	options.assign_value("rewind_capacity", "2048", OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ(2048, options.rewind_capacity());
	EXPECT_EQ("Out-of-range integer value for samplerate: \"999\" (must be between 1000 and 1000000, inclusive); reverting to 48000\n",
			message_of([&] { options.assign_value("samplerate", "999", OPTION_PRIORITY_CMDLINE); }));
}

TEST(EmuOptionsTable, AliasesReachTheSameOption)
{
	emu_options options;
	// Each argument uses an alias, and the typed accessors below read the canonical option, so
	// both must lead to the same entry. "-nojoy" is the negated form built from the alias "joy"
	// and takes no value, which leaves "-lang" to be read as the next option.
	options.parse_arguments({ "vorn", "-bp", "/roms", "-joy_deadzone", "0.5", "-nojoy", "-lang", "Deutsch", "-ab", "go" }, OPTION_PRIORITY_CMDLINE);
	EXPECT_STREQ("/roms", options.rom_path());
	EXPECT_FLOAT_EQ(0.5f, options.joystick_deadzone());
	EXPECT_FALSE(options.joystick());
	EXPECT_STREQ("Deutsch", options.language());
	EXPECT_STREQ("go", options.autoboot_command());
}

TEST(EmuOptionsTable, TypedAccessorsReadTheirOptions)
{
	// The first half reads untouched defaults, the second half reads values after an assignment.
	// Between them they cover boolean, text, integer and float accessors.
	emu_options options;
	EXPECT_TRUE(options.read_config());
	EXPECT_STREQ(".;ini;ini/presets", options.ini_path());
	EXPECT_STREQ("%g/%i", options.snap_name());
	EXPECT_EQ(48000, options.sample_rate());
	EXPECT_FLOAT_EQ(0.65f, options.pause_brightness());
	EXPECT_FLOAT_EQ(0.85f, options.joystick_saturation());
	EXPECT_EQ(8080, options.http_port());
	// This option has no default text and "language" has an empty one; through the accessors the
	// two look the same, an empty string and no null pointer.
	EXPECT_STREQ("", options.debugger_script());
	EXPECT_STREQ("", options.language());

	options.assign_value("debugscript", "cmds.txt", OPTION_PRIORITY_CMDLINE);
	EXPECT_STREQ("cmds.txt", options.debugger_script());
	options.assign_value("gamma", "2.5", OPTION_PRIORITY_CMDLINE);
	EXPECT_FLOAT_EQ(2.5f, options.gamma());
	options.assign_value("nvram_save", "0", OPTION_PRIORITY_CMDLINE);
	EXPECT_FALSE(options.nvram_save());
}


//**************************************************************************
//  CACHED OPTIONS
//**************************************************************************

TEST(EmuOptionsCache, StartValues)
{
	// Nothing has been assigned yet, so these fields must agree with the table from construction
	// on. sleep() matters most here: its default is on, and a field left at false would contradict
	// its option.
	emu_options options;
	EXPECT_EQ(0, options.coin_impulse());
	EXPECT_FALSE(options.joystick_contradictory());
	EXPECT_TRUE(options.sleep());
	EXPECT_FALSE(options.refresh_speed());
	EXPECT_EQ(emu_options::ui_cabinet, options.ui());
}

TEST(EmuOptionsCache, UiModeTakesOnlyTheExactWord)
{
	struct { char const *text; emu_options::ui_option mode; } const cases[] =
	{
		{ "simple", emu_options::ui_simple },
		{ "Simple", emu_options::ui_cabinet },
		{ "simple ", emu_options::ui_cabinet },
		{ "cabinet", emu_options::ui_cabinet },
		{ "anything", emu_options::ui_cabinet },
	};
	for (auto const &c : cases)
	{
		// Each case starts from a new set, so a mode left over from the case before cannot
		// influence it.
		emu_options options;
		// The mode is first moved away from its default. Without that step the cabinet results
		// would prove nothing, as cabinet is also the start value.
		options.assign_value("ui", "simple", OPTION_PRIORITY_CMDLINE);
		ASSERT_EQ(emu_options::ui_simple, options.ui());
		options.assign_value("ui", c.text, OPTION_PRIORITY_CMDLINE);
		// The quotes in the message make the trailing space of "simple " visible when that case
		// fails. Case and length both count: anything but the exact word falls back to cabinet
		// without an error.
		EXPECT_EQ(c.mode, options.ui()) << '"' << c.text << '"';
	}
}

TEST(EmuOptionsCache, FollowsWinningAssignmentsOnly)
{
	emu_options options;

	// a winning assignment clears the flag
	options.assign_value("sleep", "0", 101);
	// The assignment used priority 101, and that number decides the steps below: a later source
	// has to reach at least 101 to change the option.
	EXPECT_FALSE(options.sleep());

	// a rejected value and a weaker source leave it alone
	EXPECT_NE("(no exception)", message_of([&] { options.assign_value("sleep", "2", OPTION_PRIORITY_CMDLINE); }));
	EXPECT_FALSE(options.sleep());
	// Priority 100 is below the 101 already held, so this assignment is dropped without an
	// exception. The cached field must not pick up the text that lost.
	options.assign_value("sleep", "1", 100);
	EXPECT_FALSE(options.sleep());
	// An equal priority wins, so the later of two sources of the same rank counts. It also shows
	// that the refused "2" left no trace: had it raised the priority to that of the command line,
	// 101 would be too weak now.
	options.assign_value("sleep", "1", 101);
	EXPECT_TRUE(options.sleep());

	options.assign_value("coin_impulse", "-3", OPTION_PRIORITY_CMDLINE);
	// Negative values are allowed, since this option has no range in the table.
	EXPECT_EQ(-3, options.coin_impulse());
	options.assign_value("joy_contradictory", "1", OPTION_PRIORITY_CMDLINE);
	EXPECT_TRUE(options.joystick_contradictory());

	// the "no" form on the command line
	options.assign_value("refreshspeed", "1", 0);
	// Priority 0 equals that of the default and so is just enough to replace it. The assertion
	// makes sure the flag is on, otherwise the negated argument below would have nothing to turn
	// off.
	ASSERT_TRUE(options.refresh_speed());
	// The negated form stores "0" under the plain name. Both the text and the cached field are
	// checked, because they are two places that could drift apart.
	options.parse_arguments({ "vorn", "-norefreshspeed" }, OPTION_PRIORITY_CMDLINE);
	EXPECT_STREQ("0", options.value_text("refreshspeed"));
	EXPECT_FALSE(options.refresh_speed());
	options.parse_arguments({ "vorn", "-rs" }, OPTION_PRIORITY_CMDLINE);
	EXPECT_TRUE(options.refresh_speed());
}

TEST(EmuOptionsCache, RestoringDefaultsRefreshesTheFields)
{
	emu_options options;
	options.assign_value("sleep", "0", 105);
	options.assign_value("ui", "simple", 105);
	// The range is given with the higher priority first. 105 lies between 101 and 110, so both
	// options go back to their defaults. No assignment takes place here, and the cached fields
	// still have to follow, or sleep() would go on returning false.
	options.restore_defaults_in_range(110, 101);
	EXPECT_TRUE(options.sleep());
	EXPECT_EQ(emu_options::ui_cabinet, options.ui());
}


//**************************************************************************
//  SYSTEM SELECTION
//**************************************************************************

class EmuOptionsSystem : public opt_test::system_test
{
protected:
	// Lists the names of the slots that have a setting, whether or not an option entry belongs to
	// them. The fixed slot appears here although it cannot be set as an option.
	static std::vector<std::string> slot_option_names(emu_options const &options)
	{
		std::vector<std::string> names;
		for (auto const &option : options.slot_options())
			names.push_back(option.first);
		// Sorted so that the comparisons do not depend on the order in which the container hands
		// out its elements.
		std::sort(names.begin(), names.end());
		return names;
	}
};

TEST_F(EmuOptionsSystem, NamesThePlaceholderByPathAndRefusesUnknownNames)
{
	emu_options options;
	// Without a system the name is an empty text, so it can be compared without a null check.
	EXPECT_STREQ("", options.selected_name_text());

	// a ROM set archive names its system by the base name
	options.select_system("roms/___EMPTY.zip");
	// Directory and extension are dropped and case is ignored: "roms/___EMPTY.zip" leads to
	// "___empty". Two names result, the short name of the system found and the text as it was
	// passed, which system_name() keeps unchanged.
	ASSERT_NE(nullptr, options.system());
	EXPECT_STREQ("___empty", options.selected_name_text());
	EXPECT_STREQ("___empty", options.value_text("<UNADORNED0>"));
	EXPECT_EQ("roms/___EMPTY.zip", options.system_name());

	// an unknown name is reported as passed and changes nothing
	EXPECT_EQ("Unknown system 'roms/nosuch.zip'", message_of([&] { options.select_system("roms/nosuch.zip"); }));
	EXPECT_STREQ("___empty", options.selected_name_text());

	// An empty name is a request for no system and is not reported as unknown.
	options.select_system("");
	EXPECT_EQ(nullptr, options.system());
	EXPECT_STREQ("", options.value_text("<UNADORNED0>"));
}

TEST_F(EmuOptionsSystem, CommandLineErrorForUnknownSystemIsCollected)
{
	emu_options options;
	try
	{
		// Two things are wrong in one command line, the system name and a frameskip of 20 where 10
		// is the maximum. The parse must go on after the first error, so that a single exception
		// carries both messages.
		options.parse_arguments({ "vorn", "nosuch", "-frameskip", "20" }, OPTION_PRIORITY_CMDLINE);
		FAIL() << "no exception";
	}
	catch (options_error_exception const &ex)
	{
		EXPECT_NE(std::string::npos, ex.message().find("Unknown system 'nosuch'"));
		EXPECT_NE(std::string::npos, ex.message().find("Out-of-range integer value for frameskip"));
	}
}

TEST_F(EmuOptionsSystem, SlotAndImageOptionsOfTheSelectedSystem)
{
	emu_options options;
	// Size of the list before any slot or image entries exist, used below to count exactly what
	// the system adds.
	std::size_t const plain_entries = options.entry_list().size();

	options.select_system(&m_systems.full());
	EXPECT_STREQ("optfull", options.selected_name_text());

	// every slot has a setting, the fixed one has no entry
	EXPECT_EQ((std::vector<std::string>{ "bus", "cart", "fixed" }), slot_option_names(options));
	// The pointers refer to the settings held by the option set, and a null pointer means there is
	// no such slot. The check below has to come before they are used.
	slot_option *const bus = options.slot_option_by_name("bus");
	slot_option *const fixed = options.slot_option_by_name("fixed");
	slot_option *const cart = options.slot_option_by_name("cart");
	ASSERT_TRUE(bus && fixed && cart);
	// bus comes with a default card, cart with none, which shows as an empty text. A default card
	// is in use without being specified, and that difference decides later what an ini file
	// contains.
	EXPECT_EQ("plain", bus->default_value());
	EXPECT_EQ("plain", bus->current_value());
	EXPECT_FALSE(bus->specified());
	EXPECT_EQ("", cart->current_value());
	// A fixed slot keeps its setting, so the system can be described completely, but it has no
	// entry and cannot be reached from a command line or an ini file.
	EXPECT_TRUE(bus->option_entry());
	EXPECT_FALSE(fixed->option_entry());
	EXPECT_FALSE(options.has_option("fixed"));
	EXPECT_EQ(nullptr, options.slot_option_by_name("nosuch"));

	// the headers come once, each before its first entry
	EXPECT_EQ((std::vector<std::string>{ "bus", "cart" }), names_after_header(options, "SLOT DEVICES"));
	EXPECT_EQ((std::vector<std::string>{ "cartridge", "floppydisk1", "floppydisk2" }), names_after_header(options, "IMAGE DEVICES"));
	auto const titles = header_titles(options);
	EXPECT_EQ(1, std::count(titles.begin(), titles.end(), "SLOT DEVICES"));
	EXPECT_EQ(1, std::count(titles.begin(), titles.end(), "IMAGE DEVICES"));
	// Two headers, two slot entries and three image entries: the list grows by seven, and the
	// fixed slot adds nothing.
	EXPECT_EQ(plain_entries + 2 + 2 + 3, options.entry_list().size());

	// two drives: only the numbered names
	auto const drive = options.find_entry("floppydisk1");
	ASSERT_TRUE(drive);
	// The brief form is numbered too. With two drives the plain "floppydisk" would be ambiguous,
	// so no entry answers to it.
	EXPECT_EQ((std::vector<std::string>{ "floppydisk1", "flop1" }), drive->names());
	EXPECT_EQ(drive, options.find_entry("flop1"));
	EXPECT_EQ(nullptr, options.find_entry("floppydisk"));
	EXPECT_EQ("floppydisk2", options.image_option_by_name("floppydisk2").canonical_instance_name());
	// Image settings are returned by reference, so an unknown name throws, whereas a slot lookup
	// returns a null pointer.
	EXPECT_THROW(options.image_option_by_name("nosuch"), std::out_of_range);

	// a single cartridge port: plain, brief, numbered and numbered brief names
	auto const port = options.find_entry("cart");
	ASSERT_TRUE(port);
	// "cart" is both the name of the slot and the brief name of the cartridge port. The image
	// entry still lists it among its names, but a lookup of "cart" finds the slot; the image stays
	// reachable as "cartridge" or "cart1".
	EXPECT_EQ((std::vector<std::string>{ "cartridge", "cart", "cartridge1", "cart1" }), options.find_entry("cartridge")->names());
	EXPECT_NE(port, options.find_entry("cartridge"));     // "cart" names the slot, which came first
	EXPECT_EQ(options.find_entry("cartridge"), options.find_entry("cart1"));
}

TEST_F(EmuOptionsSystem, OneDriveHasPlainAndNumberedNames)
{
	emu_options options;
	options.select_system(&m_systems.small());
	auto const drive = options.find_entry("floppydisk");
	ASSERT_TRUE(drive);
	// With a single drive the plain names lead and the numbered ones follow as further names. The
	// canonical name stays the numbered "floppydisk1", so a setting can be carried over between
	// systems with one and with two drives.
	EXPECT_EQ((std::vector<std::string>{ "floppydisk", "flop", "floppydisk1", "flop1" }), drive->names());
	EXPECT_EQ("floppydisk1", options.image_option_by_name("floppydisk").canonical_instance_name());
}

TEST_F(EmuOptionsSystem, SlotOptionNamedBeforeTheSystemIsUnknown)
{
	emu_options options;
	// The slot options come from the selected system, so the order counts: select first, then
	// parse. The same arguments that fail here are accepted after the system has been selected.
	EXPECT_EQ("Error: unknown option: -bus\n", message_of([&] { options.parse_arguments({ "vorn", "-bus", "hub" }, OPTION_PRIORITY_CMDLINE); }));

	options.select_system(&m_systems.full());
	options.parse_arguments({ "vorn", "-bus", "hub" }, OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ("hub", options.slot_option_by_name("bus")->current_value());
	// 151 is the priority of the command line, which the parse passes on to the slot's entry.
	// Later assignments to the slot have to compete with it.
	EXPECT_EQ(151, options.find_entry("bus")->priority());
}

TEST_F(EmuOptionsSystem, CardWithItsOwnSlotAddsAndRemovesIt)
{
	emu_options options;
	options.select_system(&m_systems.full());
	std::size_t const before = options.entry_list().size();

	// The name of the inner slot is a path made of the outer slot, its card and the slot on that
	// card: bus, hub, sub. It exists as long as the hub card sits in the bus.
	options.assign_value("bus", "hub", OPTION_PRIORITY_CMDLINE);
	ASSERT_NE(nullptr, options.slot_option_by_name("bus:hub:sub"));
	// Exactly one entry more, as the slot header is already in the list. The new entry goes to the
	// end, not next to the other slots.
	EXPECT_EQ(before + 1, options.entry_list().size());
	EXPECT_EQ("bus:hub:sub", options.entry_list().back()->canonical_name());
	EXPECT_EQ("", options.slot_option_by_name("bus:hub:sub")->current_value());

	// the new slot takes a card in turn
	options.assign_value("bus:hub:sub", "plain", OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ("plain", options.slot_option_by_name("bus:hub:sub")->current_value());

	// Taking the hub out removes the inner slot together with the card just chosen for it.
	// Setting, entry and list size must all return to the state before, or a stale option would
	// remain that belongs to no device.
	options.assign_value("bus", "plain", OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ(nullptr, options.slot_option_by_name("bus:hub:sub"));
	EXPECT_FALSE(options.has_option("bus:hub:sub"));
	EXPECT_EQ(before, options.entry_list().size());
}

TEST_F(EmuOptionsSystem, CardThatIsAnImageAddsAnImageOption)
{
	emu_options options;
	options.select_system(&m_systems.full());
	EXPECT_FALSE(options.has_option("cassette"));

	// This card is itself an image device, so choosing it brings no new slot but a new image
	// option. It is the sole cassette of the system and therefore gets the plain, brief and both
	// numbered names.
	options.assign_value("bus", "tape", OPTION_PRIORITY_CMDLINE);
	auto const tape = options.find_entry("cassette");
	ASSERT_TRUE(tape);
	EXPECT_EQ((std::vector<std::string>{ "cassette", "cass", "cassette1", "cass1" }), tape->names());
	EXPECT_EQ(tape, options.entry_list().back());

	options.assign_value("cassette", "music.wav", OPTION_PRIORITY_CMDLINE);
	// Assigned under one name and read back under two others, so the setting and the entry have to
	// share one value.
	EXPECT_EQ("music.wav", options.image_option_by_name("cassette").value());
	EXPECT_STREQ("music.wav", options.value_text("cass1"));

	options.assign_value("bus", "plain", OPTION_PRIORITY_CMDLINE);
	EXPECT_FALSE(options.has_option("cassette"));
	// Image settings are stored under the canonical, numbered name. The setting has to go along
	// with the entry, otherwise "music.wav" would stay behind for a device that is gone.
	EXPECT_EQ(0u, options.image_settings().count("cassette1"));
}

TEST_F(EmuOptionsSystem, ChoosingTheCardInUseReevaluatesNothing)
{
	emu_options options;
	options.select_system(&m_systems.full());
	// The reference is used after several assignments below. That works because the setting of bus
	// stays the same object while its card changes.
	slot_option &bus = *options.slot_option_by_name("bus");

	// The counter tells how many machine configurations have been built so far. An unchanged count
	// is the proof that no reevaluation took place.
	int const built = m_systems.configurations_built();
	// The default card is named explicitly. The slot becomes specified, but the card in use stays
	// "plain", so slots and images cannot change and no new configuration is needed.
	options.assign_value("bus", "plain", OPTION_PRIORITY_CMDLINE);
	EXPECT_TRUE(bus.specified());
	EXPECT_EQ(built, m_systems.configurations_built());

	// a new BIOS alone is no new card either
	options.assign_value("bus", "hub,bios=v1", OPTION_PRIORITY_CMDLINE);
	int const after_hub = m_systems.configurations_built();
	EXPECT_GT(after_hub, built);
	// The text is split at the BIOS part: the card is "hub", the BIOS is "v1". Comparing cards
	// without that part is what lets the next assignment go from v1 to v2 with no rebuild.
	EXPECT_EQ("hub", bus.specified_value());
	EXPECT_EQ("v1", bus.bios());
	options.assign_value("bus", "hub,bios=v2", OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ(after_hub, m_systems.configurations_built());
	EXPECT_EQ("v2", bus.bios());
	// The two parts are joined again for the option's text, so a value that is written out can be
	// read back to the same card and BIOS.
	EXPECT_EQ("hub,bios=v2", bus.compose_text());
	EXPECT_STREQ("hub,bios=v2", options.value_text("bus"));
}

TEST_F(EmuOptionsSystem, AssignBiosFixesTheCardInUse)
{
	emu_options options;
	options.select_system(&m_systems.full());
	slot_option &bus = *options.slot_option_by_name("bus");
	int const built = m_systems.configurations_built();

	// The slot has a default card but no choice yet. Giving it a BIOS turns the card in use into a
	// specified one, since the text "plain,bios=rev2" needs a card name to carry the BIOS. The
	// card does not change, so nothing is rebuilt.
	bus.assign_bios("rev2");
	EXPECT_TRUE(bus.specified());
	EXPECT_EQ("plain", bus.specified_value());
	EXPECT_EQ("plain,bios=rev2", bus.compose_text());
	EXPECT_EQ(built, m_systems.configurations_built());
}

TEST_F(EmuOptionsSystem, OnlyChosenSlotsAreWrittenToIni)
{
	emu_options options;
	options.select_system(&m_systems.full());

	// no slot has a value yet, so its header is not written either
	std::string text = options.write_ini_text();
	// The newline in front and the space behind tie the match to the name at the start of a line,
	// so a longer name or a mention elsewhere in the text does not count.
	EXPECT_EQ(std::string::npos, text.find("\nbus "));
	EXPECT_EQ(std::string::npos, text.find("# SLOT DEVICES"));

	options.assign_value("bus", "hub,bios=v1", OPTION_PRIORITY_CMDLINE);
	text = options.write_ini_text();
	// The name is padded to 26 columns, which for "bus" means 23 spaces. The BIOS belongs to the
	// value, and the header now appears because one entry under it has something to write.
	EXPECT_NE(std::string::npos, text.find("#\n# SLOT DEVICES\n#\nbus" + std::string(23, ' ') + "hub,bios=v1\n"));
	EXPECT_EQ(std::string::npos, text.find("\ncart "));
	// the system name and the software name are never written
	EXPECT_EQ(std::string::npos, text.find("UNADORNED"));
	EXPECT_EQ(std::string::npos, text.find("optfull"));
}

TEST_F(EmuOptionsSystem, PeggedChoiceResistsWeakerSources)
{
	emu_options options;
	options.select_system(&m_systems.full());
	// The second argument pegs the choice: it is stored with priority 255, above the 151 of the
	// command line.
	options.slot_option_by_name("bus")->specify("hub", true);
	EXPECT_EQ(255, options.find_entry("bus")->priority());

	// The weaker assignment is ignored without an exception, so a caller that needs to know the
	// outcome has to read the value back.
	options.assign_value("bus", "plain", OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ("hub", options.slot_option_by_name("bus")->current_value());

	// Images follow the same rule. The pegged value is set under the canonical name and challenged
	// under the brief one, which lead to the same entry.
	options.image_option_by_name("floppydisk1").assign_value("disk.img", true);
	EXPECT_EQ(255, options.find_entry("flop1")->priority());
	options.assign_value("flop1", "other.img", OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ("disk.img", options.image_option_by_name("floppydisk1").value());
}

TEST_F(EmuOptionsSystem, AnotherSystemKeepsSharedSlotsAndDropsTheRest)
{
	emu_options options;
	options.select_system(&m_systems.full());
	options.assign_value("bus", "hub", OPTION_PRIORITY_CMDLINE);
	options.assign_value("flop2", "b.img", OPTION_PRIORITY_CMDLINE);

	options.select_system(&m_systems.small());
	// The hub card survives the change because the small system has a bus slot as well, and with
	// the card its inner slot survives too. Slots the new system lacks are dropped.
	EXPECT_EQ((std::vector<std::string>{ "bus", "bus:hub:sub" }), slot_option_names(options));
	EXPECT_EQ("hub", options.slot_option_by_name("bus")->current_value());
	EXPECT_FALSE(options.has_option("cart"));
	// The second drive had a file assigned; that does not keep it alive when the new system has
	// one drive.
	EXPECT_FALSE(options.has_option("floppydisk2"));
	// the drive's setting is kept under its canonical name, with its entry
	EXPECT_TRUE(options.has_option("floppydisk1"));
	EXPECT_EQ("floppydisk1", options.image_option_by_name("floppydisk").canonical_instance_name());

	// no system: no slot or image options at all
	options.select_system(static_cast<game_driver const *>(nullptr));
	// Settings and entries disappear together. Checking just the maps would miss an entry left in
	// the list that refers to a removed setting.
	EXPECT_TRUE(options.slot_options().empty());
	EXPECT_TRUE(options.image_settings().empty());
	EXPECT_FALSE(options.has_option("bus"));
}

TEST_F(EmuOptionsSystem, SelectingTheSameSystemAgainChangesNothing)
{
	emu_options options;
	options.select_system(&m_systems.full());
	options.assign_value("bus", "hub", OPTION_PRIORITY_CMDLINE);
	int const built = m_systems.configurations_built();

	// The same system is recognised and not evaluated again. The hub card, chosen after the first
	// selection, is therefore still in place, and no configuration is built.
	options.select_system(&m_systems.full());
	EXPECT_EQ(built, m_systems.configurations_built());
	EXPECT_EQ("hub", options.slot_option_by_name("bus")->current_value());
}

TEST_F(EmuOptionsSystem, CardTheSlotDoesNotOfferStopsWithTheConfigurationError)
{
	emu_options options;
	options.select_system(&m_systems.full());
	// Whether a card exists is found out while the machine configuration is built, not while the
	// argument is parsed. The failure arrives as a fatal error and is caught by fatal_text;
	// message_of is for options exceptions.
	ASSERT_EQ("Unknown slot option 'nosuchcard' in slot 'bus'", vorn_test::fatal_text([&] { options.parse_arguments({ "vorn", "-bus", "nosuchcard" }, OPTION_PRIORITY_CMDLINE); }));
}

TEST_F(EmuOptionsSystem, SystemOptionsOnlyMakesNoSlotOptions)
{
	emu_options options(emu_options::with_system_options);
	// The system itself is selected as usual, but at this support level its slots and images are
	// not turned into options, so "bus" stays an unknown name.
	options.select_system(&m_systems.full());
	EXPECT_TRUE(options.slot_options().empty());
	EXPECT_FALSE(options.has_option("bus"));
}

TEST_F(EmuOptionsSystem, MountedFileChoosesTheCard)
{
	// the cartridge port asks for the tape card when a ".tap" file is in it
	std::string const path = ::testing::TempDir() + "vorn_emuopts_game.tap";
	{
		// The inner block closes the stream, so the content is on disk before the option set opens
		// the file.
		std::ofstream file(path, std::ios::binary);
		file << "tape image";
	}

	emu_options options;
	options.select_system(&m_systems.full());
	slot_option &cart = *options.slot_option_by_name("cart");
	EXPECT_EQ("", cart.current_value());

	options.assign_value("cartridge", path, OPTION_PRIORITY_CMDLINE);
	// Mounting the file sets the wish of the software as a default card. It becomes the current
	// value but does not count as specified, so it is not treated as a choice of the user.
	EXPECT_EQ("tape", cart.default_card_software());
	EXPECT_EQ("tape", cart.current_value());
	EXPECT_FALSE(cart.specified());
	// the card's own image device is there now
	EXPECT_TRUE(options.has_option("cassette"));

	// an explicit choice wins over the software's wish
	options.assign_value("cart", "plain", OPTION_PRIORITY_CMDLINE);
	// The order of preference is seen in three steps: no card at first, then "tape" from the
	// mounted file, then "plain" from the command line. With the tape card gone, its cassette
	// option goes as well.
	EXPECT_EQ("plain", cart.current_value());
	EXPECT_FALSE(options.has_option("cassette"));

	// The checks above are expectations, not assertions, so a failed one still gets here and the
	// file is removed.
	std::remove(path.c_str());
}

TEST_F(EmuOptionsSystem, ListingCommandsSelectAPlainSystemName)
{
	// Stand-alone command rows without default or description, closed by the end row on which
	// add_entry_table relies to find the end of the table.
	option_table_row const commands[] =
	{
		{ "listslots", nullptr, k::kind_command, nullptr },
		{ "listxml", nullptr, k::kind_command, nullptr },
		{ nullptr, nullptr, k::kind_end, nullptr }
	};

	{
		emu_options options;
		options.add_entry_table(commands);
		// The bare word behind this command selects a system, just as it would without a command,
		// because slots can be listed for one named system.
		options.parse_arguments({ "vorn", "-listslots", "___empty" }, OPTION_PRIORITY_CMDLINE);
		EXPECT_STREQ("___empty", options.selected_name_text());
	}
	{
		emu_options options;
		options.add_entry_table(commands);
		// A pattern is left for the command to interpret. It neither selects the system it would
		// match nor raises the error for unknown names.
		options.parse_arguments({ "vorn", "-listslots", "___emp*" }, OPTION_PRIORITY_CMDLINE);
		EXPECT_EQ(nullptr, options.system());
	}
	{
		emu_options options;
		options.add_entry_table(commands);
		// This command takes the word as its own argument, so even an exact system name selects
		// nothing.
		options.parse_arguments({ "vorn", "-listxml", "___empty" }, OPTION_PRIORITY_CMDLINE);
		EXPECT_EQ(nullptr, options.system());
	}
	{
		// an unknown name ends the parse at once
		emu_options options;
		options.add_entry_table(commands);
		// The full text is compared, so it also shows that the frameskip of 99 was not reached.
		// Without a command the same kind of mistake is collected along with the errors behind it,
		// as an earlier test shows.
		EXPECT_EQ("Unknown system 'nosuch'", message_of([&] { options.parse_arguments({ "vorn", "-listslots", "nosuch", "-frameskip", "99" }, OPTION_PRIORITY_CMDLINE); }));
	}
}


//**************************************************************************
//  SOFTWARE NAME
//**************************************************************************

namespace {

// "testlist": a two-disk game, a game that requires a boot disk, items that
// choose cards, one incompatible item; "otherlist": one item of its own
void add_software_lists(machine_config &config, device_t &owner)
{
	// The cast holds because the device is created with the type SOFTWARE_LIST. The list is the
	// first of the two, and both the search for an item and the report of close matches depend on
	// that order.
	auto *const list = static_cast<software_list_device *>(config.add_device_by_type("softlist", SOFTWARE_LIST, 0));
	list->set_list_name("testlist");
	// Names the two test systems. An item's compatibility is checked against this list's filter,
	// which is what makes "foreign" below incompatible.
	list->set_filter("optfull,optsmall");

	// Part names such as "flop1" end up in the reference "testlist:twodisk:flop1". They look like
	// the brief names of the drives but are independent of them; "floppy" is the interface that
	// decides which drive fits.
	software_item &twodisk = list->add_item("twodisk", "Two Disk Game");
	twodisk.add_part("flop1", "floppy");
	twodisk.add_part("flop2", "floppy");

	// The requirement names another item by its short name. Evaluating this item therefore has to
	// mount two disks, its own and that of "bootdisk".
	software_item &needsboot = list->add_item("needsboot", "Needs Boot Disk");
	needsboot.add_part("flop1", "floppy").features()["requirement"] = "bootdisk";

	software_item &bootdisk = list->add_item("bootdisk", "Boot Disk");
	bootdisk.add_part("flop1", "floppy");

	// A shared feature made of a slot name and "_default" asks for a card in that slot. The second
	// one addresses a slot that exists after the first has been applied. The third has an empty
	// slot name and must be passed over.
	software_item &hubgame = list->add_item("hubgame", "Hub Game");
	hubgame.add_part("flop1", "floppy");
	hubgame.shared_features()["bus_default"] = "hub";
	hubgame.shared_features()["bus:hub:sub_default"] = "plain";
	hubgame.shared_features()["_default"] = "ignored";

	// Asks for a card in a slot that none of the systems has, which leaves a choice that can never
	// be applied.
	software_item &lostcard = list->add_item("lostcard", "Lost Card");
	lostcard.add_part("flop1", "floppy");
	lostcard.shared_features()["nowhere_default"] = "plain";

	// Its compatibility value matches neither of the systems in the filter of the list.
	software_item &foreign = list->add_item("foreign", "Foreign Game");
	foreign.add_part("flop1", "floppy").features()["compatibility"] = "othersys";

	// This item exists in the second list alone, so it shows whether a search goes on past the
	// first list and whether a list name restricts it.
	auto *const other = static_cast<software_list_device *>(config.add_device_by_type("otherlist", SOFTWARE_LIST, 0));
	other->set_list_name("otherlist");
	other->add_item("onlyhere", "Only Here").add_part("flop1", "floppy");
}

} // anonymous namespace

class EmuOptionsSoftware : public EmuOptionsSystem
{
protected:
	// The base class has to set up first. The hook is then in place before a test selects a
	// system, as the software lists must be part of the configuration by that time.
	void SetUp() override
	{
		EmuOptionsSystem::SetUp();
		m_systems.extra = &add_software_lists;
	}
};

TEST_F(EmuOptionsSoftware, NeedsASystemWithSoftwareLists)
{
	emu_options options;
	// The software lists belong to the system, so without one there is nowhere to search.
	EXPECT_EQ("Cannot specify software without specifying system", message_of([&] { options.assign_software("twodisk"); }));

	options.select_system("___empty");
	try
	{
		// The placeholder system has no software lists. The name is then reported like an unknown
		// option, through a fatal error with an exit status; the test catches it itself because
		// message_of would let it pass.
		options.assign_software("twodisk");
		FAIL() << "no exception";
	}
	catch (emu_fatalerror const &ex)
	{
		EXPECT_STREQ("Error: unknown option: twodisk\n", ex.what());
		EXPECT_EQ(3, ex.exit_status());
	}

	// an empty name asks for nothing
	EXPECT_TRUE(options.evaluate_software("").image.empty());
}

TEST_F(EmuOptionsSoftware, PartsGoToDifferentDrivesInOrder)
{
	emu_options options;
	options.select_system(&m_systems.full());

	// Evaluation returns the choices without applying them. The keys are names of image options,
	// the values have the form list, item, part.
	software_choices const choices = options.evaluate_software("twodisk");
	EXPECT_EQ(2u, choices.image.size());
	EXPECT_EQ("testlist:twodisk:flop1", choices.image.at("floppydisk1"));
	EXPECT_EQ("testlist:twodisk:flop2", choices.image.at("floppydisk2"));

	// the reference keeps the name as requested, wildcards included
	EXPECT_EQ("testlist:two*:flop1", options.evaluate_software("two*").image.at("floppydisk1"));

	// Assigning evaluates the name and then applies the choices, pegged at priority 255, so a
	// weaker source cannot swap one disk of the set.
	options.assign_software("twodisk");
	EXPECT_EQ("twodisk", options.software_name());
	EXPECT_EQ("testlist:twodisk:flop2", options.image_option_by_name("floppydisk2").value());
	EXPECT_EQ(255, options.find_entry("floppydisk2")->priority());

	// the software name is never written out
	EXPECT_EQ(nullptr, options.value_text("<UNADORNED1>"));

	// another system clears it
	options.select_system(&m_systems.small());
	// The name belonged to the lists of the system before, so it must not outlive the change.
	EXPECT_EQ("", options.software_name());
}

TEST_F(EmuOptionsSoftware, OneDriveTakesTheFirstPartOnly)
{
	emu_options options;
	options.select_system(&m_systems.small());
	// The second part finds no free drive and is left out without an error. The key is
	// "floppydisk" here and not "floppydisk1", since a single drive goes by its plain name.
	software_choices const choices = options.evaluate_software("twodisk");
	ASSERT_EQ(1u, choices.image.size());
	EXPECT_EQ("testlist:twodisk:flop1", choices.image.at("floppydisk"));
}

TEST_F(EmuOptionsSoftware, RequirementsArePlacedOnFreeDrives)
{
	emu_options options;
	options.select_system(&m_systems.full());
	// The item's own part is placed first and takes the first drive. The required item then has to
	// use a drive that is still free, which is the second.
	software_choices const choices = options.evaluate_software("needsboot");
	ASSERT_EQ(2u, choices.image.size());
	EXPECT_EQ("testlist:needsboot:flop1", choices.image.at("floppydisk1"));
	EXPECT_EQ("testlist:bootdisk:flop1", choices.image.at("floppydisk2"));

	// with one drive the requirement cannot be placed and the chain ends
	options.select_system(&m_systems.small());
	// Running out of drives is no failure: the requested item stays mounted and the missing boot
	// disk is not reported.
	software_choices const single = options.evaluate_software("needsboot");
	ASSERT_EQ(1u, single.image.size());
	EXPECT_EQ("testlist:needsboot:flop1", single.image.at("floppydisk"));
}

TEST_F(EmuOptionsSoftware, SharedFeaturesChooseCardsOverPasses)
{
	emu_options options;
	options.select_system(&m_systems.full());

	// Both wishes are returned although the inner slot does not exist yet, as the hub card has not
	// been plugged in. The count of two shows that the feature without a slot name was ignored.
	software_choices const choices = options.evaluate_software("hubgame");
	EXPECT_EQ(2u, choices.slot.size());
	EXPECT_EQ("hub", choices.slot.at("bus"));
	EXPECT_EQ("plain", choices.slot.at("bus:hub:sub"));

	// the slot made by the hub card is filled in a later pass
	options.assign_software("hubgame");
	// The result takes two steps: plugging the hub into bus creates "bus:hub:sub", and then that
	// slot can receive "plain". Applying the choices in a single round would fail on the missing
	// slot. Both end up pegged.
	EXPECT_EQ("hub", options.slot_option_by_name("bus")->current_value());
	EXPECT_EQ(255, options.find_entry("bus")->priority());
	ASSERT_NE(nullptr, options.slot_option_by_name("bus:hub:sub"));
	EXPECT_EQ("plain", options.slot_option_by_name("bus:hub:sub")->current_value());
	EXPECT_EQ(255, options.find_entry("bus:hub:sub")->priority());

	// weaker sources cannot undo it
	options.assign_value("bus", "plain", OPTION_PRIORITY_CMDLINE);
	// Were the hub replaced here, the inner slot and its card would vanish with it.
	EXPECT_EQ("hub", options.slot_option_by_name("bus")->current_value());
}

TEST_F(EmuOptionsSoftware, SlotThatNeverExistsFails)
{
	emu_options options;
	options.select_system(&m_systems.full());
	// Rounds of applying choices must end once one of them makes no headway. The slot "nowhere"
	// does not appear in any round, so the assignment gives up with this message and no software
	// name is kept.
	EXPECT_EQ("Could not assign software option", message_of([&] { options.assign_software("lostcard"); }));
	EXPECT_EQ("", options.software_name());
}

TEST_F(EmuOptionsSoftware, ListQualifiedNamesAndFailures)
{
	emu_options options;
	options.select_system(&m_systems.full());

	// The list name in front is part of the request. Without it, in the next check, the search
	// runs through the lists and the reference still names the list in which the item was found.
	EXPECT_EQ("otherlist:onlyhere:flop1", options.evaluate_software("otherlist:onlyhere").image.at("floppydisk1"));
	EXPECT_EQ("otherlist:onlyhere:flop1", options.evaluate_software("onlyhere").image.at("floppydisk1"));

	// the list name restricts the search; nothing found gives an empty message
	EXPECT_EQ("", message_of([&] { options.evaluate_software("testlist:onlyhere"); }));
	EXPECT_EQ("", message_of([&] { options.evaluate_software("nosuchgame"); }));

	// The item is found but refused, which gives a text of its own; an item that is not found
	// throws with an empty message.
	EXPECT_EQ("Software 'foreign' is incompatible with system 'optfull'\n", message_of([&] { options.evaluate_software("foreign"); }));
}

TEST_F(EmuOptionsSoftware, UnknownItemReportsCloseMatchesOfEveryList)
{
	emu_options options;
	options.select_system(&m_systems.full());
	// Both texts live outside the inner block, because the capture has to end before the checks
	// run. Otherwise the output of a failing check would be captured too.
	std::string message;
	std::string errors;
	{
		vorn_test::output_capture output;
		message = message_of([&] { options.evaluate_software("twodisc"); });
		errors = output.error();
	}

	// The explanation goes to the error output and the exception stays empty, so a caller that
	// prints the message does not repeat it.
	EXPECT_EQ("", message);
	// Position 0 means that the output begins with this text, so nothing may be printed ahead of
	// it.
	EXPECT_EQ(0u, errors.find("\n\"twodisc\" approximately matches the following\nsupported software items (best match first):\n\n"));
	// Short names are padded to 18 columns: "twodisk" with 11 spaces, "onlyhere" with 10. The
	// empty parentheses are the description, which the test lists do not have.
	std::size_t const testlist = errors.find("* Software list \"testlist\" () matches: \ntwodisk           Two Disk Game\n");
	std::size_t const otherlist = errors.find("* Software list \"otherlist\" () matches: \nonlyhere          Only Here\n");
	EXPECT_NE(std::string::npos, testlist);
	EXPECT_NE(std::string::npos, otherlist);
	// The reports follow the order in which the lists were added. The second list is reported as
	// well, although its item hardly resembles the name asked for.
	EXPECT_LT(testlist, otherlist);
}

TEST_F(EmuOptionsSoftware, SecondBareArgumentAssignsSoftware)
{
	emu_options options;
	options.select_system(&m_systems.full());
	// Assigning to the second bare-argument entry does the same work as assign_software: the item
	// is evaluated and its disks are mounted, instead of the word just being stored. The system
	// has to be selected before, as here.
	options.assign_value("<UNADORNED1>", "twodisk", OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ("twodisk", options.software_name());
	EXPECT_EQ("testlist:twodisk:flop1", options.image_option_by_name("floppydisk1").value());
}
