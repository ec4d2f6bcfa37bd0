// The host layer's option set: the emulator's options followed by the host
// options (providers, video, per-screen settings, sound, debugger front ends).
#pragma once

#include "runtime/emuopts.h"

// Gives the host layer typed reads of its options. The inline accessors hand a fixed option name
// to the inherited value_text, value_integer or value_float on every call, and the class adds no
// data members, so nothing is cached here. The names written in the accessors have to stay in step
// with those the options are declared under.
class osd_options : public emu_options
{
public:
	// the option names that choose a provider of each kind
	static constexpr char const *KEYBOARDINPUT_PROVIDER = "keyboardprovider";
	static constexpr char const *MOUSEINPUT_PROVIDER = "mouseprovider";
	static constexpr char const *LIGHTGUNINPUT_PROVIDER = "lightgunprovider";
	static constexpr char const *JOYSTICKINPUT_PROVIDER = "joystickprovider";
	static constexpr char const *UIFONT_PROVIDER = "uifontprovider";
	static constexpr char const *OUTPUT_PROVIDER = "output";
	static constexpr char const *SOUND_PROVIDER = "sound";
	// Also the type word debug_imgui registers itself with, next to its own name "imgui".
	static constexpr char const *DEBUG_PROVIDER = "debugger";
	static constexpr char const *MONITOR_PROVIDER = "monitorprovider";
	static constexpr char const *NETDEV_PROVIDER = "netdevprovider";
	static constexpr char const *MIDI_PROVIDER = "midiprovider";
	// video() spells this name out again, so a rename has to reach both.
	static constexpr char const *VIDEO_OPTION = "video";

	osd_options();

	// the host option table (ends with an end row)
	static option_table_row const *option_table();

	char const *ui_mode_key() const { return value_text("uimodekey"); }
	char const *video() const { return value_text("video"); }
	int numscreens() const { return value_integer("numscreens"); }
	// Switches are read as integers: 0 is off, and any other value, -1 or 2 included, is on.
	bool window() const { return value_integer("window") != 0; }
	bool maximize() const { return value_integer("maximize") != 0; }
	bool wait_vsync() const { return value_integer("waitvsync") != 0; }
	bool sync_refresh() const { return value_integer("syncrefresh") != 0; }
	char const *screen() const { return value_text("screen"); }
	char const *aspect() const { return value_text("aspect"); }
	char const *resolution() const { return value_text("resolution"); }
	char const *view() const { return value_text("view"); }
	// the per-screen options of screen 0 to 3
	char const *screen(int index) const;
	char const *aspect(int index) const;
	char const *resolution(int index) const;
	char const *view(int index) const;
	bool switch_res() const { return value_integer("switchres") != 0; }
	bool filter() const { return value_integer("filter") != 0; }
	int prescale() const { return value_integer("prescale"); }
	char const *sound() const { return value_text("sound"); }
	int audio_latency() const { return value_integer("audio_latency"); }
	// A benchmark run counts as asking for no window, just as video "none" does
	// (osd_headless_options).
	int bench() const { return value_integer("bench"); }
	int watchdog() const { return value_integer("watchdog"); }
	char const *numprocessors() const { return value_text("numprocessors"); }
	char const *debugger() const { return value_text("debugger"); }
	int debugger_port() const { return value_integer("debugger_port"); }
	char const *debugger_font() const { return value_text("debugger_font"); }
	// Returned without a range check: debug_imgui turns 0 or less into 12 and caps the rest at 96,
	// so 120 gives 96.
	float debugger_font_size() const { return value_float("debugger_font_size"); }
};
