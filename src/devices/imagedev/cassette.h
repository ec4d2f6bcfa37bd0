// Cassette tape deck.
//
// The deck mounts a tape file as an in-memory waveform (a cassette
// container, WAV by default) and keeps the transport: stopped, playing or
// recording, the motor and the speaker.  The tape position runs in seconds
// with emulated time while a mode is set and the motor turns, and is settled
// whenever the state changes or the machine reads or writes the signal.  The
// tape is heard through the deck's sound stream while it plays with the
// speaker on.
#pragma once

#include "audio/disound.h"
#include "media/diimage.h"

#include "cassimg.h"

#include <string>
#include <vector>

// transport state bits
enum cassette_state : int
{
	// bits 0-1: the mode
	CASSETTE_STOPPED = 0,
	CASSETTE_PLAY = 1,
	CASSETTE_RECORD = 2,
	CASSETTE_MASK_UISTATE = 3,

	// bit 2: the motor
	CASSETTE_MOTOR_ENABLED = 0,
	CASSETTE_MOTOR_DISABLED = 4,
	CASSETTE_MASK_MOTOR = 4,

	// bit 3: the speaker
	CASSETTE_SPEAKER_ENABLED = 0,
	CASSETTE_SPEAKER_MUTED = 8,
	CASSETTE_MASK_SPEAKER = 8
};

class cassette_image_device : public device_t, public device_image_interface, public device_sound_interface
{
public:
	cassette_image_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	~cassette_image_device() override;

	// ---- configuration ----
	// a list of formats ending with none; the WAV format alone by default
	void set_formats(cassette_format const *const *formats) { m_formats = formats; }
	void set_create_opts(cassette_options const *opts) { m_create_opts = opts; }
	// state bits applied at start; their mode is applied to each new tape
	void set_default_state(int state) { m_default_state = state; }
	void set_interface(char const *interface) { m_interface = interface; }
	// two sound outputs carrying the same samples
	void set_stereo() { m_stereo = true; }

	// ---- transport ----
	int get_state() const { return m_state; }
	// new state = (state & mask) | (old & ~mask); the position is settled
	// at the old state's rate first
	void set_state_bits(int state, int mask);
	void set_state(int state) { set_state_bits(state, ~0); }
	void play() { set_state_bits(CASSETTE_PLAY, CASSETTE_MASK_UISTATE); }
	void record() { set_state_bits(CASSETTE_RECORD, CASSETTE_MASK_UISTATE); }
	void stop() { set_state_bits(CASSETTE_STOPPED, CASSETTE_MASK_UISTATE); }
	void set_motor(bool on) { set_state_bits(on ? CASSETTE_MOTOR_ENABLED : CASSETTE_MOTOR_DISABLED, CASSETTE_MASK_MOTOR); }
	void set_speaker(bool on) { set_state_bits(on ? CASSETTE_SPEAKER_ENABLED : CASSETTE_SPEAKER_MUTED, CASSETTE_MASK_SPEAKER); }
	bool is_stopped() const { return (m_state & CASSETTE_MASK_UISTATE) == CASSETTE_STOPPED; }
	bool is_playing() const { return (m_state & CASSETTE_MASK_UISTATE) == CASSETTE_PLAY; }
	bool is_recording() const { return (m_state & CASSETTE_MASK_UISTATE) == CASSETTE_RECORD; }
	bool motor_on() const { return !(m_state & CASSETTE_MOTOR_DISABLED); }
	bool speaker_on() const { return !(m_state & CASSETTE_SPEAKER_MUTED); }

	// ---- the signal, -1.0 to just below 1.0 ----
	// while playing, the tape's level at the current position
	double input();
	// while recording, the level written from now on
	void output(double level);
	int value() const { return m_value; }

	// ---- position ----
	// seconds from the start of the tape, not clamped to its length
	double position() const;
	// seconds; 0 without a tape
	double tape_length() const;
	// origin 0 from the start, 1 from the current position, 2 from the end;
	// the result is clamped to the tape
	void seek(double time, int origin);
	void go_forward() { m_direction = 1; }
	void go_reverse() { m_direction = -1; }
	int direction() const { return m_direction; }
	void set_channel(int channel) { m_channel = channel; }
	int channel() const { return m_channel; }
	void set_speed(double speed) { m_speed = speed; }
	double speed() const { return m_speed; }

	cassette_container *get_image() const { return m_cassette.get(); }
	sound_stream *stream() const { return m_stream; }

	// ---- the image interface ----
	int call_load() override;
	int call_create(int format_index, image_option_values const *options) override;
	void call_unload() override;
	std::string call_display() override;
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return true; }
	bool is_creatable() const noexcept override { return true; }
	bool is_reset_on_load() const noexcept override { return false; }
	char const *image_type_name() const noexcept override { return "cassette"; }
	char const *brief_type_name() const noexcept override { return "cass"; }
	char const *supported_extensions() const noexcept override { return m_extension_list; }
	char const *softlist_interface_name() const noexcept override { return m_interface; }
	software_list_loader const &software_loader() const override { return image_software_list_loader::instance(); }
	bool softlist_extension_is_filetype() const noexcept override { return true; }

protected:
	void on_config_complete() override;
	void on_start() override;
	void sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs) override;

private:
	static constexpr std::size_t EXTENSION_LIST_SIZE = 256;

	// seconds of emulated time
	double now() const;
	// brings the position to now at the current state's rate
	void advance_position();
	int open_tape(bool create);

	// configuration
	cassette_format const *const *m_formats;
	cassette_options const *m_create_opts = nullptr;
	int m_default_state = CASSETTE_PLAY | CASSETTE_MOTOR_ENABLED | CASSETTE_SPEAKER_ENABLED;
	char const *m_interface = nullptr;
	bool m_stereo = false;

	// the tape and the transport
	cassette_container::ptr m_cassette;
	int m_state = 0;
	double m_position = 0.0;
	double m_position_time = 0.0;
	s32 m_value = 0;
	int m_channel = 0;
	double m_speed = 1.0;
	int m_direction = 1;

	char m_extension_list[EXTENSION_LIST_SIZE];
	std::vector<s16> m_samples;
	sound_stream *m_stream = nullptr;
};

DECLARE_DEVICE_TYPE(CASSETTE, cassette_image_device)
