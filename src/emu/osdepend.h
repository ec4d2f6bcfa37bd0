// The host interface the emulation core, the front end, the user interface
// and the debugger call: the host layer derives its own object from it and
// starts its services for each machine.
#pragma once

#include "osdcomm.h"

#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

class bitmap_argb32;
class device_t;
class input_type_entry;
class running_machine;
struct menu_entry;

// a host font the render fonts draw their characters with
class osd_font
{
public:
	using ptr = std::unique_ptr<osd_font>;

	virtual ~osd_font() = default;

	// opens a face by name along the font path ("default" is the provider's
	// own); sets the line height in pixels on success
	virtual bool open_face(std::string const &font_path, std::string const &name, int &height) = 0;
	virtual void close_face() = 0;
	// draws one character into the bitmap, sized to the glyph, and reports
	// its advance and offsets in pixels; false when it cannot be drawn
	virtual bool render_glyph(char32_t chnum, bitmap_argb32 &bitmap, s32 &width, s32 &xoffs, s32 &yoffs) = 0;
};

// one host MIDI port
class osd_midi_device
{
public:
	using ptr = std::unique_ptr<osd_midi_device>;

	virtual ~osd_midi_device() = default;
	virtual bool open_input(std::string_view port_name) = 0;
	virtual bool open_output(std::string_view port_name) = 0;
	virtual void close() = 0;
	virtual bool poll() = 0;
	// up to length bytes of pending input; the count read
	virtual int read(u8 *buffer, int length) = 0;
	virtual void write(u8 data) = 0;
};

class osd_interface
{
public:
	// called once by the machine's start-up, right after the UI input
	// manager exists: starts the host services for this machine (windows,
	// video, input, sound, watchdog) and registers their exit notifier
	virtual void init_machine(running_machine &machine) = 0;

	// the host's work of every frame: the window redraw unless skipped
	virtual void frame_update(bool skip_redraw) { }
	// pumps host events and polls the input devices
	virtual void poll_input() { }
	// polls the input devices when a poll is due, then gives the number of
	// times their state has changed so far; false when some device cannot
	// tell its changes, and the number means nothing
	virtual bool input_state_changes(u64 &count) { return false; }
	// the input devices take the host's state at once, with every event a
	// poll would hold back for the polls after it: the keys typed while
	// the debugger held the machine were the debugger's, and the machine
	// that runs again sees what is held, not those keys over its frames.
	// Up to the host's input event numbered up_to (input_events_queued),
	// the state as it was then: the events after it wait for the polls;
	// EVERY_INPUT_EVENT takes a poll now and all the host gave
	static constexpr u64 EVERY_INPUT_EVENT = ~u64(0);
	virtual void input_catch_up(u64 up_to) { }
	// the host's input events queued to the input devices so far, each
	// numbered in turn from 1: the number of the last
	virtual u64 input_events_queued() { return 0; }
	// until the next catch-up, the polls apply no host input event after
	// the one numbered up_to: those wait, as the debugger's frames have
	// not yet taken them, for the state a catch-up takes
	virtual void input_poll_limit(u64 up_to) { }

	virtual void set_verbose_output(bool on) { }

	// the debugger's host front end: started once when debugging is on;
	// enter_debugger returns when execution resumes
	virtual void start_debugger() { }
	virtual void enter_debugger(device_t &device, bool first_stop) { }
	// the host's input events the front end took as its own while the
	// machine was stopped, up to this number (input_events_queued): those
	// after it came after the key that let the machine go, and are the
	// machine's as a poll hands them on; every one by default
	virtual u64 debugger_input_taken() { return EVERY_INPUT_EVENT; }

	// sound: the sound manager hands every non-empty block of interleaved
	// 16-bit stereo frames to stream_audio (unless sound is disabled) and
	// record_audio; the provider copies what it keeps before returning
	virtual void stream_audio(s16 const *samples, int frames) { }
	// host output attenuation in dB, -32 (quietest) to 0
	virtual void set_output_attenuation(int attenuation) { }
	// true when the host plays no sound at all
	virtual bool sound_disabled() const { return false; }

	// adjusts the input-type table for the host (its own key bindings and
	// the rows of its commands) before the current sequences are taken
	// from the defaults; the table stays as built unless the host layer
	// changes it
	virtual void adjust_input_type_list(std::vector<input_type_entry> &typelist) { }

	virtual void record_audio(s16 const *samples, int frames) { }

	// the host's slider controls
	virtual std::vector<menu_entry> slider_list();

	// UI fonts: a host font object (null when the host gives none) and the
	// installed families as {name, display name} pairs
	virtual std::unique_ptr<osd_font> make_font();
	virtual bool list_font_families(std::string const &font_path, std::vector<std::pair<std::string, std::string> > &result) { return false; }

	// the host's own command verbs; false when the verb is not one of them
	virtual bool run_osd_command(char const *verb) { return false; }

	virtual std::unique_ptr<osd_midi_device> make_midi_device();

	// lets focus on any of the program's windows count as input focus
	virtual void set_focus_any_window(bool any) { }

	// the host clipboard as UTF-8 text, empty when it holds none, and
	// replacing it; a host without a clipboard holds none and refuses text
	virtual std::string clipboard_text() { return std::string(); }
	virtual std::error_condition put_clipboard_text(std::string_view text) { return std::errc::operation_not_supported; }

	// the host's network adapters, in the order of their ids: a
	// description of each; a host without networking has none
	virtual std::vector<std::string> network_adapters() { return { }; }

	virtual ~osd_interface();
};
