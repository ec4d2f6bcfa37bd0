// The emulator's option set: the core option table, the cached options, the
// system name and the slot and image options that follow the selected
// system's device tree.

#include "runtime/emuopts.h"
#include "media/hashfile.h"

#include "corestr.h"
#include "device/device.h"
#include "media/diimage.h"
#include "device/dislot.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"
#include "runtime/mconfig.h"
#include "path.h"
#include "emucore.h"
#include "softlist_dev.h"
#include "strformat.h"

#include <cassert>
#include <string>
#include <unordered_set>


//**************************************************************************
//  CORE OPTION TABLE
//**************************************************************************

namespace {

using k = core_options::option_kind;

// Each row gives the option's names, its default, its kind and its help text. Semicolons separate
// names and brackets give the range, so "frameskip;fs(0-10)" can be set as frameskip or fs and
// runs from 0 to 10. A null default means the option starts without a value. Header rows only
// group what follows, and the kind_end row must stay last because the table carries no count. The
// constructor watches some rows by name, so renaming coin_impulse, joystick_contradictory, sleep,
// refreshspeed or ui means changing it there as well.
option_table_row const s_option_table[] =
{
	// the bare arguments: system name and software name
	{ "<UNADORNED0>",                           nullptr,            k::kind_string,  nullptr },
	{ "<UNADORNED1>",                           nullptr,            k::kind_string,  nullptr },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE CONFIGURATION OPTIONS" },
	{ "readconfig;rc",                          "1",                k::kind_boolean, "read the configuration files at start" },
	{ "writeconfig;wc",                         "0",                k::kind_boolean, "write configuration to (driver).ini on exit" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE SEARCH PATH OPTIONS" },
	{ "homepath",                               ".",                k::kind_string,  "path to base folder for plugin data (read/write)" },
	{ "rompath;rp;biospath;bp",                 "roms",             k::kind_string,  "path to ROM sets and hard disk images" },
	{ "hashpath;hash_directory;hash",           "hash",             k::kind_string,  "path to software list and hash information files" },
	{ "samplepath;sp",                          "samples",          k::kind_string,  "path to sound sample sets" },
	{ "artpath",                                "artwork",          k::kind_string,  "path to artwork and layout files" },
	{ "ctrlrpath",                              "ctrlr",            k::kind_string,  "path to controller configuration files" },
	{ "inipath",                                ".;ini;ini/presets", k::kind_string, "path to option files" },
	{ "fontpath",                               ".",                k::kind_string,  "path to user interface fonts" },
	{ "cheatpath",                              "cheat",            k::kind_string,  "path to cheat files" },
	{ "crosshairpath",                          "crosshair",        k::kind_string,  "path to crosshair images" },
	{ "pluginspath",                            "plugins",          k::kind_string,  "path to plugin folders" },
	{ "languagepath",                           "language",         k::kind_string,  "path to translation catalogues" },
	{ "swpath",                                 "software",         k::kind_string,  "path to software that is not in a list" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE OUTPUT DIRECTORY OPTIONS" },
	{ "cfg_directory",                          "cfg",              k::kind_string,  "folder for per-system configuration files" },
	{ "nvram_directory",                        "nvram",            k::kind_string,  "folder for non-volatile memory contents" },
	{ "input_directory",                        "inp",              k::kind_string,  "folder for input recordings" },
	{ "state_directory",                        "sta",              k::kind_string,  "folder for saved states" },
	{ "snapshot_directory",                     "snap",             k::kind_string,  "folder for snapshots and movies" },
	{ "diff_directory",                         "diff",             k::kind_string,  "folder for hard disk difference files" },
	{ "comment_directory",                      "comments",         k::kind_string,  "folder for debugger comment files" },
	{ "share_directory",                        "share",            k::kind_string,  "folder shared with the emulated system" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE STATE/PLAYBACK OPTIONS" },
	{ "state",                                  nullptr,            k::kind_string,  "saved state to load at start" },
	{ "autosave",                               "0",                k::kind_boolean, "load a saved state at start and save one on exit" },
	{ "rewind",                                 "0",                k::kind_boolean, "keep states for stepping back in time" },
	{ "rewind_capacity(1-2048)",                "100",              k::kind_integer, "rewind buffer size in megabytes" },
	{ "playback;pb",                            nullptr,            k::kind_string,  "input recording to play back" },
	{ "record;rec",                             nullptr,            k::kind_string,  "input recording to write" },
	{ "exit_after_playback",                    "0",                k::kind_boolean, "exit when the input playback ends" },
	{ "mngwrite",                               nullptr,            k::kind_string,  "file to record an MNG movie to" },
	{ "aviwrite",                               nullptr,            k::kind_string,  "file to record an AVI movie to" },
	{ "wavwrite",                               nullptr,            k::kind_string,  "file to record the sound output to" },
	{ "snapname",                               "%g/%i",            k::kind_string,  "override of the default snapshot/movie naming; %g == gamename, %i == index" },
	{ "snapsize",                               "auto",             k::kind_string,  "specify snapshot/movie resolution (<width>x<height>) or 'auto' to use minimal size " },
	{ "snapview",                               "auto",             k::kind_string,  "snapshot/movie view - 'auto' for default, or 'native' for per-screen pixel-aspect views" },
	{ "snapbilinear",                           "1",                k::kind_boolean, "smooth snapshots and movies when scaling them" },
	{ "statename",                              "%g",               k::kind_string,  "override of the default state subfolder naming; %g == gamename" },
	{ "burnin",                                 "0",                k::kind_boolean, "write a burn-in image of each screen on exit" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE PERFORMANCE OPTIONS" },
	{ "autoframeskip;afs",                      "0",                k::kind_boolean, "skip frames as needed to keep full speed" },
	{ "frameskip;fs(0-10)",                     "0",                k::kind_integer, "set frameskip to fixed value, 0-10 (upper limit with autoframeskip)" },
	{ "seconds_to_run;str(0-)",                "0",                k::kind_integer, "number of emulated seconds to run before automatically exiting" },
	{ "throttle",                               "1",                k::kind_boolean, "hold emulation to real time" },
	{ "sleep",                                  "1",                k::kind_boolean, "give idle time back to the host" },
	{ "speed(0.01-100)",                        "1.0",              k::kind_float,   "controls the speed of gameplay, relative to realtime; smaller numbers are slower" },
	{ "refreshspeed;rs",                        "0",                k::kind_boolean, "automatically adjust emulation speed to keep the emulated refresh rate slower than the host screen" },
	{ "lowlatency;lolat",                       "0",                k::kind_boolean, "draws new frame before throttling to reduce input latency" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE RENDER OPTIONS" },
	{ "keepaspect;ka",                          "1",                k::kind_boolean, "keep the aspect ratio when scaling the picture" },
	{ "unevenstretch;ues",                      "1",                k::kind_boolean, "allow scaling by fractions" },
	{ "unevenstretchx;uesx",                    "0",                k::kind_boolean, "allow scaling by fractions horizontally" },
	{ "unevenstretchy;uesy",                    "0",                k::kind_boolean, "allow scaling by fractions vertically" },
	{ "autostretchxy;asxy",                     "0",                k::kind_boolean, "choose fractional scaling by the screen's orientation" },
	{ "intoverscan;ios",                        "0",                k::kind_boolean, "let integer scaling overflow the window" },
	{ "intscalex;sx",                           "0",                k::kind_integer, "horizontal integer scale factor" },
	{ "intscaley;sy",                           "0",                k::kind_integer, "vertical integer scale factor" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE ROTATION OPTIONS" },
	{ "rotate",                                 "1",                k::kind_boolean, "turn the picture to the screen's orientation" },
	{ "ror",                                    "0",                k::kind_boolean, "turn the picture clockwise by 90 degrees" },
	{ "rol",                                    "0",                k::kind_boolean, "turn the picture anticlockwise by 90 degrees" },
	{ "autoror",                                "0",                k::kind_boolean, "turn a vertical picture clockwise by 90 degrees" },
	{ "autorol",                                "0",                k::kind_boolean, "turn a vertical picture anticlockwise by 90 degrees" },
	{ "flipx",                                  "0",                k::kind_boolean, "mirror the picture horizontally" },
	{ "flipy",                                  "0",                k::kind_boolean, "mirror the picture vertically" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE ARTWORK OPTIONS" },
	{ "artwork_crop;artcrop",                   "0",                k::kind_boolean, "crop artwork to the emulated screen" },
	{ "fallback_artwork",                       nullptr,            k::kind_string,  "artwork to use when a system has none" },
	{ "override_artwork",                       nullptr,            k::kind_string,  "artwork to use instead of a system's own" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE SCREEN OPTIONS" },
	{ "brightness(0.1-2.0)",                    "1.0",              k::kind_float,   "screen brightness correction" },
	{ "contrast(0.1-2.0)",                      "1.0",              k::kind_float,   "screen contrast correction" },
	{ "gamma(0.1-3.0)",                         "1.0",              k::kind_float,   "screen gamma correction" },
	{ "pause_brightness(0.0-1.0)",              "0.65",             k::kind_float,   "brightness of the picture while paused" },
	{ "effect",                                 "none",             k::kind_string,  "name of a PNG file to use for visual effects, or 'none'" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE VECTOR OPTIONS" },
	{ "beam_width_min",                         "1.0",              k::kind_float,   "set vector beam width minimum" },
	{ "beam_width_max",                         "1.0",              k::kind_float,   "set vector beam width maximum" },
	{ "beam_dot_size",                          "1.0",              k::kind_float,   "set vector beam size for dots" },
	{ "beam_intensity_weight",                  "0",                k::kind_float,   "set vector beam intensity weight " },
	{ "flicker",                                "0",                k::kind_float,   "set vector flicker effect" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE SOUND OPTIONS" },
	{ "samplerate;sr(1000-1000000)",            "48000",            k::kind_integer, "sound output sample rate" },
	{ "samples",                                "1",                k::kind_boolean, "use sound samples when a system has them" },
	{ "volume;vol",                             "0",                k::kind_integer, "sound volume in decibels (-32 min, 0 max)" },
	{ "compressor",                             "1",                k::kind_boolean, "compress loud sound output" },
	{ "speaker_report(0-4)",                    "0",                k::kind_integer, "print report of speaker ouput maxima (0=none, or 1-4 for more detail)" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE INPUT OPTIONS" },
	{ "coin_lockout;coinlock",                  "1",                k::kind_boolean, "ignore coins while the coin lockout is active" },
	{ "ctrlr",                                  nullptr,            k::kind_string,  "controller configuration to load" },
	{ "mouse",                                  "0",                k::kind_boolean, "read mice" },
	{ "joystick;joy",                           "1",                k::kind_boolean, "read joysticks" },
	{ "lightgun;gun",                           "0",                k::kind_boolean, "read light guns" },
	{ "multikeyboard;multikey",                 "0",                k::kind_boolean, "tell keyboards apart" },
	{ "multimouse",                             "0",                k::kind_boolean, "tell mice apart" },
	{ "steadykey;steady",                       "0",                k::kind_boolean, "hold keys steady across frames" },
	{ "ui_active",                              "0",                k::kind_boolean, "keep the user interface keys active over an emulated keyboard" },
	{ "offscreen_reload;reload",                "0",                k::kind_boolean, "make the second light gun button an off-screen shot" },
	{ "joystick_map;joymap",                    "auto",             k::kind_string,  "explicit joystick map, or auto to auto-select" },
	{ "joystick_deadzone;joy_deadzone;jdz(0.00-1)", "0.3",          k::kind_float,   "center deadzone range for joystick where change is ignored (0.0 center, 1.0 end)" },
	{ "joystick_saturation;joy_saturation;jsat(0.00-1)", "0.85",    k::kind_float,   "end of axis saturation range for joystick where change is ignored (0.0 center, 1.0 end)" },
	{ "natural;nat",                            "0",                k::kind_boolean, "type on the emulated keyboard by character" },
	{ "joystick_contradictory;joy_contradictory", "0",              k::kind_boolean, "allow opposite joystick directions at once" },
	{ "coin_impulse",                           "0",                k::kind_integer, "set coin impulse time (n<0 disable impulse, n==0 obey driver, 0<n set time n)" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE INPUT AUTOMATIC ENABLE OPTIONS" },
	{ "paddle_device;paddle",                   "keyboard",         k::kind_string,  "enable (none|keyboard|mouse|lightgun|joystick) if a paddle control is present" },
	{ "adstick_device;adstick",                 "keyboard",         k::kind_string,  "enable (none|keyboard|mouse|lightgun|joystick) if an analog joystick control is present" },
	{ "pedal_device;pedal",                     "keyboard",         k::kind_string,  "enable (none|keyboard|mouse|lightgun|joystick) if a pedal control is present" },
	{ "dial_device;dial",                       "keyboard",         k::kind_string,  "enable (none|keyboard|mouse|lightgun|joystick) if a dial control is present" },
	{ "trackball_device;trackball",             "keyboard",         k::kind_string,  "enable (none|keyboard|mouse|lightgun|joystick) if a trackball control is present" },
	{ "lightgun_device",                        "keyboard",         k::kind_string,  "enable (none|keyboard|mouse|lightgun|joystick) if a lightgun control is present" },
	{ "positional_device",                      "keyboard",         k::kind_string,  "enable (none|keyboard|mouse|lightgun|joystick) if a positional control is present" },
	{ "mouse_device",                           "mouse",            k::kind_string,  "enable (none|keyboard|mouse|lightgun|joystick) if a mouse control is present" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE DEBUGGING OPTIONS" },
	{ "verbose;v",                              "0",                k::kind_boolean, "print diagnostic details" },
	{ "log",                                    "0",                k::kind_boolean, "write an error.log file" },
	{ "oslog",                                  "0",                k::kind_boolean, "output error.log data to system diagnostic output (debugger or standard error)" },
	{ "debug;d",                                "0",                k::kind_boolean, "start the debugger" },
	{ "update_in_pause",                        "0",                k::kind_boolean, "keep updating the screen while paused" },
	{ "debugscript",                            nullptr,            k::kind_string,  "debugger command file to run at start" },
	{ "debuglog",                               "0",                k::kind_boolean, "write the debugger console to debug.log" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE COMM OPTIONS" },
	{ "comm_localhost",                         "0.0.0.0",          k::kind_string,  "local address for linked systems" },
	{ "comm_localport",                         "15112",            k::kind_string,  "local port for linked systems" },
	{ "comm_remotehost",                        "127.0.0.1",        k::kind_string,  "remote address for linked systems" },
	{ "comm_remoteport",                        "15112",            k::kind_string,  "remote port for linked systems" },
	{ "comm_framesync",                         "0",                k::kind_boolean, "keep linked systems in frame step" },

	{ nullptr,                                  nullptr,            k::kind_header,  "CORE MISC OPTIONS" },
	{ "drc",                                    "1",                k::kind_boolean, "use recompiling processor cores where there are any" },
	{ "drc_use_c",                              "0",                k::kind_boolean, "make recompilers generate portable code" },
	{ "drc_log_uml",                            "0",                k::kind_boolean, "log the recompilers' intermediate code" },
	{ "drc_log_native",                         "0",                k::kind_boolean, "log the recompilers' host code" },
	{ "bios",                                   nullptr,            k::kind_string,  "BIOS of the system to use" },
	{ "cheat;c",                                "0",                k::kind_boolean, "enable cheats" },
	{ "skip_gameinfo",                          "0",                k::kind_boolean, "skip the system information screen at start" },
	{ "uifont",                                 "default",          k::kind_string,  "font of the user interface" },
	{ "ui",                                     "cabinet",          k::kind_string,  "type of UI (simple|cabinet)" },
	{ "ramsize;ram",                            nullptr,            k::kind_string,  "size of the system's RAM" },
	{ "confirm_quit",                           "0",                k::kind_boolean, "ask before exiting" },
	{ "ui_mouse",                               "1",                k::kind_boolean, "show the mouse pointer in the user interface" },
	{ "language;lang",                          "",                 k::kind_string,  "language of the user interface" },
	{ "nvram_save;nvwrite",                     "1",                k::kind_boolean, "save non-volatile memory on exit" },

	{ nullptr,                                  nullptr,            k::kind_header,  "SCRIPTING OPTIONS" },
	{ "autoboot_command;ab",                    nullptr,            k::kind_string,  "command to type after the system starts" },
	{ "autoboot_delay",                         "0",                k::kind_integer, "delay before executing autoboot command (seconds)" },
	{ "autoboot_script;script",                 nullptr,            k::kind_string,  "script to run after the system starts" },
	{ "console",                                "0",                k::kind_boolean, "open the scripting console" },
	{ "plugins",                                "1",                k::kind_boolean, "load plugins" },
	{ "plugin",                                 nullptr,            k::kind_string,  "plugins to enable" },
	{ "noplugin",                               nullptr,            k::kind_string,  "plugins to disable" },

	{ nullptr,                                  nullptr,            k::kind_header,  "HTTP SERVER OPTIONS" },
	{ "http",                                   "0",                k::kind_boolean, "run the built-in web server" },
	{ "http_port",                              "8080",             k::kind_integer, "port of the web server" },
	{ "http_root",                              "web",              k::kind_string,  "folder the web server serves" },

	{ nullptr,                                  nullptr,            k::kind_end,     nullptr }
};

// the slot name: the slot device's path below the root
std::string slot_name_of(device_slot_interface const &slot)
{
	// Skipping the tag's first character drops the root's part of the path, so a tag ":exp" gives
	// "exp". The result is the key of m_slot_options and also the option's name on the command
	// line, so every lookup of a slot has to go through this function.
	return std::string(slot.device().tag() + 1);
}

// the names of every setting of a table
template <typename Settings>
std::unordered_set<std::string> setting_names(Settings const &settings)
{
	// The names are copied rather than referenced, so the set stays usable while settings are
	// erased from the table it was made from.
	std::unordered_set<std::string> names;
	for (auto const &setting : settings)
		names.insert(setting.first);
	return names;
}

// drops the named settings of a table with their option entries; true when
// any went
template <typename Settings>
bool drop_settings(core_options &options, Settings &settings, std::unordered_set<std::string> const &names)
{
	// Each name must be a key of the table, as the result of find is used without a check. The
	// sync methods guarantee this: they start from the table's own names, only strike names out,
	// and only add settings while they walk the tree.
	for (std::string const &name : names)
	{
		auto const found = settings.find(name);
		// The entry goes before its setting because it holds a plain reference to that setting. In
		// the opposite order an entry would remain for a moment with nothing behind it. Fixed
		// slots and images that the user can't load were never given an entry, hence the test.
		if (core_options::entry::shared_ptr const item = found->second.option_entry())
			options.erase_entry(*item);
		settings.erase(found);
	}
	return !names.empty();
}

} // anonymous namespace


//**************************************************************************
//  OPTION ENTRIES OF THE SYSTEM-DEPENDENT OPTIONS
//**************************************************************************

// The first bare argument: the system. Its value is the selected system's
// short name; storing a text selects the system of that name.
class system_name_option_entry : public core_options::entry
{
public:
	explicit system_name_option_entry(emu_options &host)
		: entry(core_options::positional_name(0), core_options::kind_string)
		, m_host(host)
	{
	}

	// The entry keeps no text of its own. Reading and storing both go to the host, so the option
	// can't disagree with the system that is really selected, even when that was chosen by record
	// instead of by name.
	char const *value() const noexcept override { return m_host.selected_name_text(); }
	void store_value_text(std::string_view text) override { m_host.select_system(text); }

private:
	emu_options &m_host;
};


// One slot: no value until a card is chosen, so that an unchosen slot is
// left out of written INI text.
class slot_option_entry : public core_options::entry
{
public:
	slot_option_entry(std::string const &name, slot_option &host)
		: entry(std::string(name), core_options::kind_string)
		, m_host(host)
	{
	}

	// A null result means "not chosen", which differs from an empty text, the result for a slot
	// that was deliberately specified as empty. The returned pointer leads into m_text and holds
	// only until the next call, which composes the text anew.
	char const *value() const noexcept override
	{
		if (!m_host.specified())
			return nullptr;
		m_text = m_host.compose_text();
		return m_text.c_str();
	}

	// The text may carry a BIOS after the card name, which specify splits off. Pegging is off here
	// because this is the ordinary way in; only assign_software pegs the values it sets.
	void store_value_text(std::string_view text) override { m_host.specify(text, false); }

private:
	// This refers to the element inside m_slot_options, so that container must not move its
	// elements when others are added or removed. The same holds for the image entries and
	// m_image_settings.
	slot_option &m_host;
	// Holds the composed text so that value() can hand out a character pointer. It is mutable
	// because value() is const.
	mutable std::string m_text;
};


// One image device, under each of its image option names.
class image_option_entry : public core_options::entry
{
public:
	image_option_entry(std::vector<std::string> &&names, image_setting &host)
		: entry(std::move(names), core_options::kind_string)
		, m_host(host)
	{
	}

	char const *value() const noexcept override { return m_host.value().c_str(); }
	// Storing an image can do more than keep a path: a changed value makes the host ask the slots
	// again which card they want, and that can add or remove other options.
	void store_value_text(std::string_view text) override { m_host.assign_value(text, false); }

private:
	image_setting &m_host;
};


// The second bare argument: software from the selected system's lists. It
// never has a value, so it is never written to INI text.
class software_name_option_entry : public core_options::entry
{
public:
	explicit software_name_option_entry(emu_options &host)
		: entry(core_options::positional_name(1), core_options::kind_string)
		, m_host(host)
	{
	}

	// Storing a name here sets a whole group of slot and image options through the host, and
	// throws when the software is unknown, incompatible or can't be placed.
	void store_value_text(std::string_view text) override { m_host.assign_software(text); }

private:
	emu_options &m_host;
};


//**************************************************************************
//  SLOT OPTION
//**************************************************************************

slot_option::slot_option(emu_options &host, std::string_view default_value)
	: m_host(host)
	, m_default_value(default_value)
{
}

slot_option::~slot_option()
{
}

// Three sources are tried in order: what was specified, the card that the mounted software asks
// for, and the slot's built-in default. With default "a" and wish "b" the result is "b"; once "c"
// is specified it is "c". A specified empty text also wins, which is how a slot is left empty in
// spite of its default. The result is a reference to a member, so a caller that compares values
// across a change must copy it first.
std::string const &slot_option::current_value() const
{
	if (m_specified)
		return m_specified_value;
	if (!m_default_card_software.empty())
		return m_default_card_software;
	return m_default_value;
}

// This is the inverse of specify: card "fdc" with BIOS "v2" becomes "fdc,bios=v2", which specify
// takes apart again. An unspecified slot gives an empty text even when a default card is in
// effect.
std::string slot_option::compose_text() const
{
	if (!m_specified)
		return std::string();
	if (m_requested_bios.empty())
		return m_specified_value;
	return m_specified_value + ",bios=" + m_requested_bios;
}

// Takes "card" or "card,bios=name", records it as the user's choice and, if the card in effect has
// changed, brings the slot and image options in line with the new device tree. That last step can
// add and remove settings, so callers should look up other slots and images again afterwards.
void slot_option::specify(std::string_view text, bool peg)
{
	// A copy is needed, since current_value returns a reference to a member that is about to be
	// overwritten and the comparison below would then always find both sides equal.
	std::string const previous = current_value();

	static constexpr std::string_view BIOS_MARK = ",bios=";
	auto const mark = text.find(BIOS_MARK);
	if (mark != std::string_view::npos)
	{
		// For "fdc,bios=v2" the mark is found at 3 and is 6 characters long, so the card is the
		// first 3 characters, "fdc", and the BIOS starts at 9, "v2".
		m_specified_value.assign(text.substr(0, mark));
		m_requested_bios.assign(text.substr(mark + BIOS_MARK.size()));
	}
	else
	{
		m_specified_value.assign(text);
		// A BIOS name belongs to the card it was given with, so choosing a card without one must
		// not leave the earlier card's BIOS behind.
		m_requested_bios.clear();
	}
	// This is set even when the text equals the default. From then on the slot no longer follows
	// the wishes of mounted software.
	m_specified = true;

	if (peg)
	{
		// A slot without an entry, such as a fixed one, has no priority to raise, and lock then
		// returns null.
		if (core_options::entry::shared_ptr const item = m_entry.lock())
			item->set_priority(255);
	}

	// a new BIOS alone leaves the device tree as it is
	if (current_value() != previous)
		m_host.reevaluate_slot_and_image_options();
}

// Sets only the BIOS and keeps the card that is in effect. No reevaluation follows because the
// card, and with it the value that shapes the device tree, stays the same.
void slot_option::assign_bios(std::string_view bios)
{
	if (!m_specified)
	{
		// The default in effect is turned into a specified value, chosen in the same order as in
		// current_value. Without this step compose_text would return an empty text and the BIOS
		// would be missing from the option. As a side effect the slot stays on this card even if
		// the mounted software later wants another.
		m_specified_value = !m_default_card_software.empty() ? m_default_card_software : m_default_value;
		m_specified = true;
	}
	m_requested_bios.assign(bios);
}


//**************************************************************************
//  IMAGE SETTING
//**************************************************************************

image_setting::image_setting(emu_options &host, std::string_view canonical_instance_name)
	: m_host(host)
	, m_canonical_instance_name(canonical_instance_name)
{
}

image_setting::~image_setting()
{
}

// Mounting the same text again leaves the hint and the cards alone, but can still peg the entry. A
// new value can change which card a slot wants, so the slots are asked again.
void image_setting::assign_value(std::string_view text, bool peg)
{
	if (text != m_value)
	{
		m_value.assign(text);
		// a hint belongs to the value it was given for
		m_failure_hint.clear();
		// The new value has to be in place before this call, because default_card_software_for
		// reads it from this setting. Options are rebuilt only if some slot's card really changes
		// as a result.
		m_host.refresh_default_card_software();
	}

	if (peg)
	{
		if (core_options::entry::shared_ptr const item = m_entry.lock())
			item->set_priority(255);
	}
}


//**************************************************************************
//  EMULATOR OPTIONS
//**************************************************************************

emu_options::emu_options(support_level support)
	: m_support(support)
{
	// The support level decides how much depends on a system. Two levels accept a system name, but
	// only all_options accepts software as well, and only that level builds slot and image options
	// in apply_system.
	if ((support == all_options) || (support == with_system_options))
		insert_entry(std::make_shared<system_name_option_entry>(*this));
	if (support == all_options)
		insert_entry(std::make_shared<software_name_option_entry>(*this));

	// rows whose names the special entries took are dropped
	add_entry_table(s_option_table, false);

	// the options read most often are answered from plain fields
	watch_value("coin_impulse", [this] (char const *) { m_coin_impulse = value_integer("coin_impulse"); });
	// This and the watches around it copy an option into a field whenever they are called, reading
	// it back as a number by name. For the yes/no options any number other than 0 counts as true.
	watch_value("joystick_contradictory", [this] (char const *) { m_joystick_contradictory = value_integer("joystick_contradictory") != 0; });
	watch_value("sleep", [this] (char const *) { m_sleep = value_integer("sleep") != 0; });
	watch_value("refreshspeed", [this] (char const *) { m_refresh_speed = value_integer("refreshspeed") != 0; });
	// Only the exact text "simple" selects the simple interface. A missing value, another spelling
	// such as "Simple", or any unknown word gives ui_cabinet, so a wrong setting is not reported
	// here.
	watch_value("ui", [this] (char const *value) { m_ui = (value && (std::string_view(value) == "simple")) ? ui_simple : ui_cabinet; });
}

emu_options::~emu_options()
{
}

option_table_row const *emu_options::option_table()
{
	return s_option_table;
}

// Without a system this returns an empty text and not null, so callers can use the result
// directly. Otherwise the pointer leads into the static system record and stays valid when another
// system is selected.
char const *emu_options::selected_name_text() const
{
	return m_system ? m_system->name : "";
}


//-------------------------------------------------
//  system selection
//-------------------------------------------------

void emu_options::select_system(std::string_view text)
{
	// The text is kept as it was typed, before the lookup. If the name turns out to be unknown,
	// m_system_name holds the rejected text while m_system still points to the system selected
	// before.
	m_system_name.assign(text);

	// An empty text leaves this null, which deselects the current system and is not an error.
	game_driver const *system = nullptr;
	if (!text.empty())
	{
		// a path to a ROM set archive names the system by its base name
		std::string const name(path_file_name_part(text, true));
		// A negative index is the sign that no built-in system has this name. The message below
		// quotes the whole text as given, not just the base name that was looked up.
		int const index = system_list::find_index(name.c_str());
		if (index < 0)
			throw options_error_exception("Unknown system '%s'", text);
		system = &system_list::driver(index);
	}

	apply_system(system);
}

// Selecting by record needs no lookup and so can't fail on the name. Null deselects, as an empty
// text does in the other overload.
void emu_options::select_system(game_driver const *system)
{
	m_system_name.assign(system ? system->name : "");
	apply_system(system);
}

// Both forms of select_system end here. Choosing the system already in effect returns at once,
// which keeps its software name, chosen cards and mounted images.
void emu_options::apply_system(game_driver const *system)
{
	if (system == m_system)
		return;

	m_system = system;
	// The software name was resolved against the previous system's lists and means nothing for the
	// new one. It is cleared before the options are rebuilt.
	m_software_name.clear();

	// Building the device tree is needed only for slot and image options, so the lower support
	// levels skip that work altogether. With a null system the call below removes all such
	// options.
	if (m_support == all_options)
		reevaluate_slot_and_image_options();
}

// Lets the listing verbs name their system as an argument. Selecting it at this point gives it
// slot and image options, at the level that has them. An unknown name throws from select_system.
void emu_options::after_verb_argument()
{
	std::vector<std::string> const &args = verb_arguments();
	// With several names or a pattern there is no single system whose options could be offered, so
	// the selection is left as it is.
	if ((args.size() != 1) || text_has_wildcard(args.front()))
		return;

	std::string const &verb = command();
	if ((verb == "listdevices") || (verb == "listslots") || (verb == "listmedia") || (verb == "listsoftware"))
		select_system(args.front());
}


//-------------------------------------------------
//  slot and image settings
//-------------------------------------------------

slot_option *emu_options::slot_option_by_name(std::string_view name)
{
	// Null means that the current device tree has no such slot. Fixed slots are found too,
	// although they can't be set as options. The pointer holds until a sync drops the slot, so it
	// should not be kept across a change of system or card.
	auto const found = m_slot_options.find(std::string(name));
	return (found != m_slot_options.end()) ? &found->second : nullptr;
}

slot_option const *emu_options::slot_option_by_name(std::string_view name) const
{
	auto const found = m_slot_options.find(std::string(name));
	return (found != m_slot_options.end()) ? &found->second : nullptr;
}

// The table behind this is cleared and refilled by sync_image_options, and settings of vanished
// images are dropped there, so the reference should be used at once and not stored.
image_setting &emu_options::image_option_by_name(std::string_view instance_name)
{
	// only images of the selected system are asked for; any other name is a
	// programming error and throws std::out_of_range
	return *m_image_settings_by_instance.at(std::string(instance_name));
}

// Collects the names under which one image can be set, without repeating any, the instance name
// first. With instance "cartridge", brief "cart" and canonical "cartridge1" the result is
// cartridge, cart, cartridge1 and cart1. When instance and canonical name are both "cartridge1"
// and the brief name is "cart1", only cartridge1 and cart1 remain.
std::vector<std::string> emu_options::image_option_names(device_image_interface const &image)
{
	std::string const &instance = image.instance_name();
	std::string const &brief = image.brief_instance_name();
	std::string const &canonical = image.canonical_instance_name();

	std::vector<std::string> names;
	names.push_back(instance);
	if (brief != instance)
		names.push_back(brief);
	if (canonical != instance)
		names.push_back(canonical);
	// The numbered brief name is the short partner of the canonical name, so it is added only when
	// the canonical name was added and a separate brief name exists.
	if ((canonical != instance) && (brief != instance))
		names.push_back(brief + "1");
	return names;
}

// Makes a slot settable as an option. The header is inserted with the first slot only, so a system
// without settable slots doesn't show an empty section.
void emu_options::add_slot_option_entry(std::string const &name, slot_option &option)
{
	if (!has_header("SLOT DEVICES"))
		insert_header("SLOT DEVICES");
	auto item = std::make_shared<slot_option_entry>(name, option);
	// The setting has to note the entry before the next line moves the pointer away. It keeps only
	// a weak link: the option set owns the entry, and the setting uses the link for raising the
	// priority and for removal.
	option.m_entry = item;
	insert_entry(std::move(item));
}

// Does for an image what add_slot_option_entry does for a slot, except that the entry answers to
// several names.
void emu_options::add_image_option_entry(device_image_interface const &image, image_setting &setting)
{
	if (!has_header("IMAGE DEVICES"))
		insert_header("IMAGE DEVICES");
	auto item = std::make_shared<image_option_entry>(image_option_names(image), setting);
	setting.m_entry = item;
	insert_entry(std::move(item));
}

// Compares the slot settings with the slots of the device tree that the present options produce.
// New slots gain a setting, known ones keep theirs with any chosen card, and vanished ones are
// dropped. The result tells the caller whether anything was added or removed, in which case
// another pass is needed.
bool emu_options::sync_slot_options()
{
	bool changed = false;

	// Starts as the names of all settings. The walk strikes out each one it meets, so what is left
	// at the end belongs to slots that no longer exist. Without a system nothing is struck out and
	// every setting goes.
	std::unordered_set<std::string> noted = setting_names(m_slot_options);

	if (m_system)
	{
		// The configuration is built from this option set, so it reflects the cards chosen so far.
		// Slots that sit on a card appear only once that card is in place.
		machine_config config(*m_system, *this);
		visit_devices(config.root_device(), [this, &noted, &changed] (device_t &device)
		{
			device_slot_interface *slot;
			if (!device.interface(slot))
				return;

			std::string const name = slot_name_of(*slot);
			noted.erase(name);
			if (m_slot_options.find(name) != m_slot_options.end())
				return;

			// A slot may have no default card, reported as null. It is turned into an empty view
			// because a string view can't be made from a null pointer.
			char const *const default_card = slot->default_option();
			auto const inserted = m_slot_options.try_emplace(name, *this, default_card ? std::string_view(default_card) : std::string_view());
			changed = true;
			// A fixed slot still needs a setting, since its card is looked up like any other, but
			// it gets no entry and so can't be changed by an option.
			if (!slot->fixed())
				add_slot_option_entry(name, inserted.first->second);
		});
	}

	// options of slots that are gone from the tree go with their entries
	if (drop_settings(*this, m_slot_options, noted))
		changed = true;

	return changed;
}

// Works like sync_slot_options for image devices, and also refills the table that finds a setting
// by instance name.
bool emu_options::sync_image_options()
{
	bool changed = false;

	std::unordered_set<std::string> noted = setting_names(m_image_settings);
	// This table holds plain pointers into m_image_settings. Clearing it first makes sure that
	// none of them outlives a setting dropped at the end.
	m_image_settings_by_instance.clear();

	if (m_system)
	{
		machine_config config(*m_system, *this);
		visit_devices(config.root_device(), [this, &noted, &changed] (device_t &device)
		{
			device_image_interface *image;
			if (!device.interface(image))
				return;

			// Settings are kept under the canonical name and looked up by users under the instance
			// name. The two may differ, as "cartridge1" and "cartridge" do.
			std::string const &canonical = image->canonical_instance_name();
			noted.erase(canonical);
			auto found = m_image_settings.find(canonical);
			if (found == m_image_settings.end())
			{
				found = m_image_settings.try_emplace(canonical, *this, canonical).first;
				changed = true;
				// An image that the user can't load keeps a setting and can be found by instance
				// name, but it has no option of its own.
				if (image->user_loadable())
					add_image_option_entry(*image, found->second);
			}
			// This runs for known images as well as new ones, because the table was emptied above
			// and would otherwise lose every image that was there before.
			m_image_settings_by_instance[image->instance_name()] = &found->second;
		});
	}

	// settings of images that are gone from the tree go with their entries
	if (drop_settings(*this, m_image_settings, noted))
		changed = true;

	return changed;
}

// Repeats both syncs until a whole pass changes nothing. Choosing a card that brings a further
// slot and an image device, for example, takes one pass to add them and a second to confirm that
// the tree has settled.
void emu_options::reevaluate_slot_and_image_options()
{
	while (true)
	{
		// both always run, so that each sees the other's latest tree
		bool const slots_changed = sync_slot_options();
		bool const images_changed = sync_image_options();
		if (!slots_changed && !images_changed)
			break;
		// New slots and images have not been asked for their wishes yet. An answer may plug in
		// another card, which is why the loop goes round again instead of ending here.
		refresh_default_card_software();
	}
}

// Asks every slot which card its mounted image calls for and records the answer in the slot's
// setting. It is used after an image changes and after the tree changes, and expects each slot of
// the tree to have a setting already.
void emu_options::refresh_default_card_software()
{
	if (!m_system)
		return;

	// a pass ends at the first slot whose wish changed, because the change
	// may have rebuilt the device tree
	for (bool again = true; again; )
	{
		again = false;
		// Each pass builds a new configuration, since the last one may be out of date. The slot
		// pointers gathered below lead into it and are valid only within the pass.
		machine_config config(*m_system, *this);

		std::vector<device_slot_interface *> slots;
		visit_devices(config.root_device(), [&slots] (device_t &device)
		{
			device_slot_interface *slot;
			if (device.interface(slot))
				slots.push_back(slot);
		});

		for (device_slot_interface *slot : slots)
		{
			std::string wanted = default_card_software_for(*slot);
			slot_option *const option = slot_option_by_name(slot_name_of(*slot));
			assert(option); // the slot options were brought up to date before
			// An unchanged wish needs no work. This is also what ends the outer loop: a recorded
			// wish compares equal in the next pass, and a pass without differences leaves again
			// false.
			if (!option || (wanted == option->m_default_card_software))
				continue;

			// What counts is the card in effect, not the wish. If the wish goes from nothing to
			// "b" in a slot whose default is "a", the card changes from "a" to "b" and the tree is
			// rebuilt. If the user specified "c", it stays "c" and the rebuild is skipped.
			std::string const previous = option->current_value();
			option->m_default_card_software = std::move(wanted);
			if (option->current_value() != previous)
			{
				// Settles the options as reevaluate_slot_and_image_options does. The call inside
				// is recursive, so slots that have just appeared are asked for their wishes before
				// this level carries on.
				while (true)
				{
					bool const slots_changed = sync_slot_options();
					bool const images_changed = sync_image_options();
					if (!slots_changed && !images_changed)
						break;
					refresh_default_card_software();
				}
			}
			again = true;
			// The slots in this list belong to a configuration built before the change, so the
			// walk stops and the next pass starts with a new one.
			break;
		}
	}
}

// Puts together what a slot may look at when choosing a card: the path of the image mounted in it
// and a way to look up the file's hashes. If the slot device takes no image, the path stays empty
// and there is no lookup function, but the slot is still asked.
std::string emu_options::default_card_software_for(device_slot_interface &slot)
{
	std::string image_path;
	card_software_query::extra_info_func hash_lookup;

	device_image_interface *image;
	if (slot.device().interface(image))
	{
		// The instance name leads to the setting with the mounted value. An image not in the table
		// yet is treated as empty, where image_option_by_name would throw.
		auto const found = m_image_settings_by_instance.find(image->instance_name());
		if (found != m_image_settings_by_instance.end())
			image_path = found->second->value();

		// the file's hashes looked up in the system's hash information files
		hash_lookup = [this, image] (util::core_file &file, std::string &extrainfo)
		{
			if (!m_system)
				return false;
			// The option may have no value, in which case an empty path is passed on in place of
			// null.
			char const *const hashpath = hash_path();
			return hash_file_extra_info_for_system(hashpath ? hashpath : "", *m_system, image->hash_of_file(file), extrainfo);
		};
	}

	card_software_query query(image_path, std::move(hash_lookup));
	return slot.default_card_software(query);
}


//-------------------------------------------------
//  software name
//-------------------------------------------------

software_choices emu_options::evaluate_software(std::string_view name)
{
	software_choices choices;
	// An empty name asks for nothing and is accepted even without a system, so this test has to
	// come before the next one.
	if (name.empty())
		return choices;

	if (!m_system)
		throw options_error_exception("Cannot specify software without specifying system");

	// The lists are gathered from the tree as it stands with the present cards, so a list brought
	// in by a card counts too. The configuration must outlive the search, which uses its list and
	// image devices.
	machine_config config(*m_system, *this);
	std::vector<software_list_device *> lists;
	visit_devices(config.root_device(), [&lists] (device_t &device)
	{
		if (software_list_device *const list = dynamic_cast<software_list_device *>(&device))
			lists.push_back(list);
	});
	// A system without software lists has no use for a second bare argument, so the name is
	// reported as an option that nobody knows.
	if (lists.empty())
		throw emu_fatalerror(3, "Error: unknown option: %s\n", name); // a general fatal error

	// a part may require other software, which is placed in turn
	std::vector<std::string> pending{ std::string(name) };
	while (!pending.empty())
	{
		// The name is moved into a string of its own because list_name and software below are
		// views into it. Views into the vector's element would break as soon as a requirement is
		// added and the vector grows.
		std::string const identifier = std::move(pending.back());
		pending.pop_back();

		std::string_view list_name, software;
		auto const colon = identifier.find(':');
		if (colon != std::string::npos)
		{
			// "mylist:game" is split into list "mylist" and software "game". Without a colon the
			// list name stays empty, and every list is searched.
			list_name = std::string_view(identifier).substr(0, colon);
			software = std::string_view(identifier).substr(colon + 1);
		}
		else
		{
			software = identifier;
		}

		// Two flags are kept so that a failure can be explained: found says that some list has the
		// software with at least one part, and placed that one of its parts suits the system.
		bool found = false;
		bool placed = false;
		for (software_list_device *list : lists)
		{
			if (!list_name.empty() && (list_name != list->list_name()))
				continue;

			software_item const *const item = list->find_item(software);
			if (!item)
				continue;

			// The loop doesn't stop at the first compatible part, so software with several parts
			// can fill several image devices.
			for (software_part_info const &part : item->parts())
			{
				found = true;
				if (list->check_compatibility(part) == software_compatibility::compatible)
				{
					// The filter turns down devices that already have a choice, so two parts never
					// share one. It also bounds the work: a requirement is queued only when a part
					// takes a free device, so software items that require each other come to an
					// end once no device is left.
					device_image_interface *const image = software_list_device::find_mountable_image(
							config,
							part,
							[&choices] (device_image_interface const &candidate) { return !choices.image.count(candidate.instance_name()); });
					if (image)
					{
						// The value names list, software and part, as in "mylist:game:cart", so
						// the image can later be found without searching the other lists.
						choices.image[image->instance_name()] = util::string_format("%s:%s:%s", list->list_name(), software, part.name());
						if (char const *const requirement = part.feature_value("requirement"))
							pending.emplace_back(requirement);
					}
					// A compatible part counts as placed even when no device was free for it. In
					// that case it adds no choice and its requirement isn't followed.
					placed = true;
				}
			}

			// shared features "<slot>_default" choose the card of that slot
			static constexpr std::string_view DEFAULT_SUFFIX = "_default";
			for (auto const &feature : item->shared_features())
			{
				std::string_view const feature_name(feature.first);
				// "exp_default" has 11 characters and the suffix 8, which leaves the slot name
				// "exp". The size test turns down a feature called just "_default", which would
				// name no slot.
				if ((feature_name.size() > DEFAULT_SUFFIX.size()) && feature_name.ends_with(DEFAULT_SUFFIX))
					choices.slot[std::string(feature_name.substr(0, feature_name.size() - DEFAULT_SUFFIX.size()))] = feature.second;
			}

			// The first list with a compatible part wins, in the order of the device tree.
			// Software of the same name in later lists is not looked at.
			if (placed)
				break;
		}

		if (!placed)
		{
			// Similar names are printed before either exception, so the user sees suggestions
			// whether the software was incompatible or not found at all.
			software_list_device::print_approximate_matches(config, software, nullptr);
			if (found)
				throw options_error_exception("Software '%s' is incompatible with system '%s'\n", software, m_system->name);
			throw options_error_exception(std::string());
		}
	}

	return choices;
}

// Applies the result of evaluate_software to the slot and image options. All lookups that can fail
// on the name happen before the first option is touched, but the loop can still throw after some
// choices have been applied.
void emu_options::assign_software(std::string_view name)
{
	software_choices choices = evaluate_software(name);

	// a card plugged in one pass may create the slot or image device that
	// another choice needs in the next
	while (!choices.slot.empty() || !choices.image.empty())
	{
		// Counts the open choices so that a round without progress can be noticed at the end.
		std::size_t const before = choices.slot.size() + choices.image.size();

		for (auto it = choices.slot.begin(); it != choices.slot.end(); )
		{
			if (slot_option *const option = slot_option_by_name(it->first))
			{
				// The card name is copied out because erasing the choice destroys it. The choice
				// is erased first, and the iterator already points to the next one when specify
				// rebuilds the options.
				std::string const card = it->second;
				it = choices.slot.erase(it);
				option->specify(card, true);
			}
			else
			{
				++it;
			}
		}

		for (auto it = choices.image.begin(); it != choices.image.end(); )
		{
			// The lookup is made anew for each choice, because the assignment below can change
			// cards and have this table cleared and refilled. For the same reason found isn't used
			// again after the call.
			auto const found = m_image_settings_by_instance.find(it->first);
			if (found != m_image_settings_by_instance.end())
			{
				std::string const reference = it->second;
				// Every applied choice leaves the map, so the two maps hold only what still waits
				// for its device.
				it = choices.image.erase(it);
				found->second->assign_value(reference, true);
			}
			else
			{
				++it;
			}
		}

		std::size_t const after = choices.slot.size() + choices.image.size();
		// Each round must place at least one choice. With three open and one placed the loop goes
		// on with two; if the two are still there after the next round, no slot or image device
		// for them will appear, and going on would loop forever.
		if (after && (after >= before))
			throw options_error_exception("Could not assign software option");
	}

	// The name is recorded last, so after an exception the earlier software name is still in
	// place.
	m_software_name.assign(name);
}
