// Sound through SDL's audio queue.  The queue is held to the size of a
// latency-long buffer: a block that would overfill it is dropped and
// counted as an overflow, and finding the queue empty when a block arrives
// counts as an underflow (the device ran dry).  Attenuation is applied as a
// software gain while the block is copied.

#include "modules/provider_creators.h"
#include "modules/sound/sound_sdl.h"

#include "osdprint.h"
#include "sdlhost.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

s32 sound_gain_for_attenuation(int attenuation)
{
	int const a = std::clamp(attenuation, -32, 0);
	if (a <= -32)
		return 0;
	// gain in 1/65536 units
	return s32(std::lround(65536.0 * std::pow(10.0, double(a) / 20.0)));
}

namespace {

class sound_sdl : public osd_module, public sound_module
{
public:
	sound_sdl() : osd_module("sound", "sdl") { }
	~sound_sdl() override { close_device(); }

	int start(osd_options const &options) override
	{
		close_device();
		m_overflows = m_underflows = 0;
		m_first_block = true;

		if (!osd_sdl_audio_acquire())
		{
			osd_print_error("Error initializing SDL audio: %s\n", SDL_GetError());
			return 1;
		}
		m_audio_held = true;

		SDL_AudioSpec want{};
		want.freq = m_sample_rate;
		want.format = AUDIO_S16LSB;
		want.channels = 2;
		want.samples = 1024;
		want.callback = nullptr;
		SDL_AudioSpec have{};
		// the format is kept as asked: SDL converts for the device
		m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
		if (!m_device)
		{
			osd_print_error("Error opening SDL audio device: %s\n", SDL_GetError());
			close_device();
			return 1;
		}
		osd_print_verbose("Sound: SDL audio driver %s, %d Hz, %d channels\n", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", have.freq, int(have.channels));

		m_buffer_size = sound_buffer_bytes(m_sample_rate, m_audio_latency);
		m_scratch.assign(m_buffer_size / 2, 0);
		SDL_PauseAudioDevice(m_device, 0);
		return 0;
	}

	void stop() override
	{
		bool const had_device = m_device != 0;
		close_device();
		if (had_device && (m_overflows || m_underflows))
			osd_print_verbose("Sound: buffer overflows=%u underflows=%u\n", m_overflows, m_underflows);
	}

	void stream_frame(bool throttled, s16 const *buffer, int samples_this_frame) override
	{
		if (!m_device || (samples_this_frame <= 0))
			return;
		u32 const bytes = u32(samples_this_frame) * 4u;
		u32 const queued = SDL_GetQueuedAudioSize(m_device);
		if (!queued && !m_first_block)
			++m_underflows;
		m_first_block = false;
		if ((u64(queued) + bytes) > m_buffer_size)
		{
			++m_overflows;
			return;
		}

		// the scratch buffer holds a whole queue, so any block that fits is
		// copied without allocating
		std::size_t const count = std::size_t(samples_this_frame) * 2;
		for (std::size_t i = 0; i < count; ++i)
			m_scratch[i] = s16(std::clamp<s32>(s32((s64(buffer[i]) * m_gain) >> 16), -32768, 32767));
		if (SDL_QueueAudio(m_device, m_scratch.data(), bytes) != 0)
			++m_underflows;
	}

	void set_attenuation(int attenuation) override
	{
		m_gain = sound_gain_for_attenuation(attenuation);
	}

private:
	void close_device()
	{
		if (m_device)
		{
			SDL_CloseAudioDevice(m_device);
			m_device = 0;
		}
		if (m_audio_held)
		{
			osd_sdl_audio_release();
			m_audio_held = false;
		}
	}

	SDL_AudioDeviceID m_device = 0;
	bool m_audio_held = false;
	bool m_first_block = true;
	u32 m_buffer_size = 0;
	s32 m_gain = 65536;
	u32 m_overflows = 0;
	u32 m_underflows = 0;
	std::vector<s16> m_scratch;
};

} // anonymous namespace

osd_module::ptr make_sound_sdl()
{
	return std::make_unique<sound_sdl>();
}
