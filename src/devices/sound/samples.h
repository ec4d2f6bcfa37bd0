// The sample player: plays recorded sounds ("samples", loaded at start from
// FLAC or WAV files under "samplepath") on a number of channels, each a
// stream at its consumer's rate, once or looping, with linear
// interpolation.  Devices built on it set the channel fields directly.
#pragma once

#include "audio/disound.h"
#include "device/devdelegate.h"
#include "device/device.h"

#include <string>
#include <string_view>
#include <vector>

namespace util { class core_file; }

class samples_device : public device_t, public device_sound_interface
{
public:
	using start_cb_delegate = emu::device_delegate<void ()>;

	// one loaded sound: 16-bit mono at its own frequency
	struct sample
	{
		u32 frequency = 0;
		std::vector<s16> data;
	};

	samples_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// configuration: the channel count and the names, a null-terminated
	// list; a first entry "*name" names a shared set and is no sample
	samples_device &set_channels(u8 channels) { m_channels = channels; return *this; }
	samples_device &set_samples_names(char const *const *names) { m_names = names; return *this; }
	samples_device &set_samples_start_callback(start_cb_delegate callback) { m_start_callback = std::move(callback); return *this; }

	// loads every named sample; false when "samples" is 0 or a file is missing
	bool load_sample_files();
	// reads a FLAC or WAV file; false, with a warning naming the file, when
	// its contents are unusable
	static bool read_sample(util::core_file &file, sample &result, std::string_view filename);

	// playback control
	u8 channels() const { return m_channels; }
	char const *const *samples_names() const { return m_names; }
	std::vector<sample> const &samples() const { return m_sample; }
	void start(u8 channel, u32 samplenum, bool loop = false);
	void stop(u8 channel);
	void pause(u8 channel, bool pause = true);
	void set_frequency(u8 channel, u32 frequency);
	bool playing(u8 channel) const { return m_channel[channel].source != nullptr; }
	sound_stream *stream(u8 channel) const { return m_channel[channel].stream; }
	double position(u8 channel) const { return m_channel[channel].pos; }

protected:
	samples_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	void on_start() override;
	void on_reset() override;
	void on_after_load() override;
	void sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs) override;

	struct channel
	{
		sound_stream *stream = nullptr;
		s16 const *source = nullptr;
		s32 source_num = -1;
		u32 source_len = 0;
		double pos = 0.0;
		u32 basefreq = 0;
		u32 curfreq = 0;
		bool loop = false;
		bool paused = false;
	};

	std::vector<channel> m_channel;
	std::vector<sample> m_sample;

private:
	static bool read_wav_sample(util::core_file &file, sample &result, std::string_view filename);
	std::string check_loaded_state();

	u8 m_channels = 1;
	char const *const *m_names = nullptr;
	start_cb_delegate m_start_callback;
};

DECLARE_DEVICE_TYPE(SAMPLES, samples_device)
