// The sound manager: owns every stream of the machine and, every 20 ms of
// emulated time, pulls the speakers, compresses the mix, converts it to
// interleaved 16-bit stereo and hands it to the host, the movie recordings,
// the WAV file of "wavwrite" and the scripting hook.
#pragma once

#include "audio/sound.h"
#include "attotime.h"
#include "osdcomm.h"
#include "wavwrite.h"
#include "runtime/consumers.h"

#include "osdentry.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class device_mixer_interface;
class running_machine;
class scheduler_timer;
class speaker_device;
class xml_tree_node;
enum class config_pass : int;
enum class config_match : int;


class sound_manager
{
public:
	// why the output is muted; only the system reason silences the mix
	static constexpr u8 MUTE_REASON_PAUSE = 0x01;
	static constexpr u8 MUTE_REASON_UI = 0x02;
	static constexpr u8 MUTE_REASON_DEBUGGER = 0x04;
	static constexpr u8 MUTE_REASON_SYSTEM = 0x08;

	// the update period: 20 ms of emulated time
	static constexpr attoseconds_t UPDATE_PERIOD = 20 * ATTOSECONDS_PER_MILLISECOND;
	// the slowest speed factor whose blocks the final mix holds
	static constexpr u32 MIN_SPEED_FACTOR = 10;

	explicit sound_manager(running_machine &machine);
	~sound_manager();

	sound_manager(sound_manager const &) = delete;
	sound_manager &operator=(sound_manager const &) = delete;

	running_machine &machine() const { return m_machine; }
	std::vector<std::unique_ptr<sound_stream>> const &streams() const { return m_stream_list; }
	u32 update_number() const { return m_update_number; }
	attotime last_update() const { return m_last_update; }

	sound_stream *create_device_stream(device_t &device, u32 inputs, u32 outputs, u32 sample_rate, sound_stream_update_callback callback, u32 flags);
	int next_stream_number() { return m_stream_counter++; }

	// muting and attenuation
	void set_muted(bool muted, u8 reason);
	bool muted() const { return m_muted != 0; }
	u8 mute_reasons() const { return m_muted; }
	bool ui_mute() const { return (m_muted & MUTE_REASON_UI) != 0; }
	bool debugger_mute() const { return (m_muted & MUTE_REASON_DEBUGGER) != 0; }
	bool system_mute() const { return (m_muted & MUTE_REASON_SYSTEM) != 0; }
	void set_attenuation(float attenuation);
	int attenuation() const { return m_attenuation; }

	// WAV recording of the final mix
	bool start_recording();
	bool start_recording(std::string_view filename);
	void stop_recording();
	bool is_recording() const { return bool(m_wavfile); }

	// the last block: 2 x frames values copied; returns the count
	u32 get_samples(s16 *destination) const;
	u32 samples_this_update() const { return m_samples_this_update; }
	s16 const *final_mix() const { return m_finalmix.data(); }
	float compressor_scale() const { return m_compressor_scale; }

	// the machine-wide mixer input of an index: the mixer, the stream holding
	// the input and the input number within it
	bool find_mixer_input(int index, device_mixer_interface *&mixer, sound_stream *&stream, int &input) const;
	std::string describe_routes(stream_input const &input) const;

	void update(s32 param = 0);

	// whether anything takes the final mix now (the streams skip while not)
	bool heard() const;

private:
	// completes and closes the WAV file; the completion's or the close's error
	std::error_condition close_recording();
	void mix(u32 samples, attotime const &end);
	void apply_rate_changes();
	void on_reset();
	void on_pause() { set_muted(true, MUTE_REASON_PAUSE); }
	void on_resume() { set_muted(false, MUTE_REASON_PAUSE); }
	void on_exit() { stop_recording(); }
	std::string check_loaded_time() const;
	void postload();
	void remove_from_orphans(sound_stream &stream);
	void send_attenuation();
	void config_load(config_pass pass, config_match match, xml_tree_node const *parent);
	void config_save(config_pass pass, xml_tree_node *parent);

	running_machine &m_machine;
	scheduler_timer *m_update_timer = nullptr;
	std::vector<speaker_device *> m_speakers;
	u32 m_update_number = 0;
	attotime m_last_update;
	s32 m_finalmix_leftover = 0;
	u32 m_samples_this_update = 0;
	std::vector<s16> m_finalmix;
	std::vector<float> m_leftmix;
	std::vector<float> m_rightmix;
	float m_compressor_scale = 1.0f;
	s32 m_compressor_counter = 0;
	bool m_compressor_enabled;
	u8 m_muted = 0;
	bool m_nosound_mode;
	bool m_options_listen = false;   // an option takes the mix (autosave, web server, speakers' report)
	s32 m_attenuation = 0;
	int m_stream_counter = 0;
	util::wav_file_ptr m_wavfile;
	// an exit at once gives the WAV file the lengths of what reached it;
	// cleared before the file closes (and so goes before it)
	osd_exit_action m_wav_lengths;
	// what takes the mix on the sound manager's side: the host's output,
	// the options that take it, the WAV file while it is open
	consumer_handle m_host_output;
	consumer_handle m_options_consumer;
	consumer_handle m_wav_consumer;
	std::vector<std::unique_ptr<sound_stream>> m_stream_list;
	std::set<sound_stream *> m_orphan_stream_list;
	bool m_first_reset = true;
};
