// Sound through DirectSound: one looping stream buffer that the emulation
// thread writes each block into, just ahead of the device's play cursor.
// A start that fails anywhere is reported and leaves the provider silent:
// it answers the failure and drops every block, as the other hosts' sound
// does.

#include "modules/host_window.h"
#include "modules/provider_creators.h"
#include "modules/sound/sound_buffers.h"
#include "modules/sound/sound_format_windows.h"

#include "osdprint.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <algorithm>
#include <cstring>

namespace {

// Takes the pointer by reference and nulls it, so releasing the same member twice does nothing the
// second time.
template <typename T>
void release(T *&object)
{
	if (object)
	{
		object->Release();
		object = nullptr;
	}
}

// Device and buffers live from a successful start until stop. A null m_stream_buffer marks the
// silent state, which stream_frame and set_attenuation test before doing anything.
class sound_direct_sound : public osd_module, public sound_module
{
public:
	sound_direct_sound() : osd_module("sound", "dsound") { }
	~sound_direct_sound() override { release_all(); }

	// Returns 0 on success and 1 on failure. create_all leaves whatever it had made when a step
	// fails, so the cleanup is done here.
	int start(osd_options const &options) override
	{
		HRESULT const result = create_all();
		// Follows create_all, which works out m_buffer_size; the position starts at 0 with both
		// counters cleared.
		m_position.reset(m_buffer_size);
		if (FAILED(result))
		{
			release_all();
			return 1;
		}
		return 0;
	}

	void stop() override
	{
		// Noted before release_all nulls the pointer, so the counts are reported only if sound had
		// been running. They live in m_position and outlast the buffers.
		bool const had_buffer = m_stream_buffer != nullptr;
		release_all();
		if (had_buffer && (m_position.overflows() || m_position.underflows()))
			osd_print_verbose("Sound: buffer overflows=%u underflows=%u\n", m_position.overflows(), m_position.underflows());
	}

	// Asks the device for its cursors, lets m_position choose the offset, then copies through a
	// lock. The throttled flag has no effect here.
	void stream_frame(bool throttled, s16 const *buffer, int samples_this_frame) override
	{
		if (!m_stream_buffer || (samples_this_frame <= 0))
			return;
		u32 const bytes = u32(samples_this_frame) * m_bytes_per_frame;
		DWORD play = 0, write = 0;
		if (FAILED(m_stream_buffer->GetCurrentPosition(&play, &write)))
			return;
		// A returned offset also means the block is no longer than the buffer, since it must fit
		// between the write cursor and one lap past the play cursor.
		std::optional<u32> const offset = m_position.place_block(play, write, bytes);
		if (!offset)
			return;

		// A lock that crosses the buffer's end comes back as two regions. In an 18432-byte buffer,
		// 3200 bytes at offset 17000 give 1432 bytes up to the end and 1768 from the start.
		void *region1 = nullptr, *region2 = nullptr;
		DWORD length1 = 0, length2 = 0;
		if (FAILED(m_stream_buffer->Lock(*offset, bytes, &region1, &length1, &region2, &length2, 0)))
		{
			m_position.lock_failed();
			return;
		}
		auto const *const source = reinterpret_cast<u8 const *>(buffer);
		u32 const first = std::min<u32>(bytes, length1);
		std::memcpy(region1, source, first);
		if ((first < bytes) && region2)
			std::memcpy(region2, source + first, std::min<u32>(bytes - first, length2));
		// Unlock takes the pointers and lengths exactly as Lock returned them. The position
		// advances only after the copy, so a failed lock leaves it in place.
		m_stream_buffer->Unlock(region1, length1, region2, length2);
		m_position.block_written(bytes);
	}

	void set_attenuation(int attenuation) override
	{
		if (m_stream_buffer)
			m_stream_buffer->SetVolume(dsound_volume_for_attenuation(attenuation));
	}

private:
	// The order matters: device, cooperative level, primary buffer, then the stream buffer,
	// silenced before it plays. It returns the first failing result after printing it.
	HRESULT create_all()
	{
		release_all();
		HRESULT result = DirectSoundCreate(nullptr, &m_device, nullptr);
		if (FAILED(result))
		{
			osd_print_error("Error creating DirectSound: %08x\n", unsigned(result));
			return result;
		}
		DSCAPS caps{};
		caps.dwSize = sizeof(caps);
		result = m_device->GetCaps(&caps);
		if (FAILED(result))
		{
			osd_print_error("Error getting DirectSound capabilities: %08x\n", unsigned(result));
			return result;
		}
		// Priority level is what permits the SetFormat call on the primary buffer further down.
		result = m_device->SetCooperativeLevel(HWND(first_host_window()), DSSCL_PRIORITY);
		if (FAILED(result))
		{
			osd_print_error("Error setting DirectSound cooperative level: %08x\n", unsigned(result));
			return result;
		}

		WAVEFORMATEX format = host_stream_format(m_sample_rate);
		m_bytes_per_frame = format.nBlockAlign;
		// Set before the stream buffer is created, because its size, the silencing lock and the
		// position tracking all use this one figure.
		m_buffer_size = sound_buffer_bytes(m_sample_rate, m_audio_latency);

		// A primary buffer must be described without a size or format, so both stay zero here and
		// the format is set separately.
		DSBUFFERDESC primary_desc{};
		primary_desc.dwSize = sizeof(primary_desc);
		primary_desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_GETCURRENTPOSITION2;
		result = m_device->CreateSoundBuffer(&primary_desc, &m_primary_buffer, nullptr);
		if (FAILED(result))
		{
			osd_print_error("Error creating primary DirectSound buffer: %08x\n", unsigned(result));
			return result;
		}
		result = m_primary_buffer->SetFormat(&format);
		if (FAILED(result))
		{
			osd_print_error("Error setting primary DirectSound buffer format: %08x\n", unsigned(result));
			return result;
		}
		// Read back because the device may settle on another format than the one requested; the
		// result is only logged.
		WAVEFORMATEX primary_format{};
		result = m_primary_buffer->GetFormat(&primary_format, sizeof(primary_format), nullptr);
		if (FAILED(result))
		{
			osd_print_error("Error getting primary DirectSound buffer format: %08x\n", unsigned(result));
			return result;
		}
		osd_print_verbose("DirectSound: Primary buffer: %d Hz, %d bits, %d channels\n", int(primary_format.nSamplesPerSec), int(primary_format.wBitsPerSample), int(primary_format.nChannels));

		DSBUFFERDESC stream_desc{};
		stream_desc.dwSize = sizeof(stream_desc);
		// Global focus keeps the sound audible when another window is active, and volume control
		// is required for SetVolume in set_attenuation.
		stream_desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME;
		stream_desc.dwBufferBytes = m_buffer_size;
		stream_desc.lpwfxFormat = &format;
		result = m_device->CreateSoundBuffer(&stream_desc, &m_stream_buffer, nullptr);
		if (FAILED(result))
		{
			osd_print_error("Error creating DirectSound stream buffer: %08x\n", unsigned(result));
			return result;
		}

		void *region1 = nullptr, *region2 = nullptr;
		DWORD length1 = 0, length2 = 0;
		// Locking the entire buffer from offset 0 cannot wrap, so the first region covers all of
		// it and is the only one to clear.
		result = m_stream_buffer->Lock(0, m_buffer_size, &region1, &length1, &region2, &length2, 0);
		if (FAILED(result))
		{
			osd_print_error("Error locking DirectSound stream buffer: %08x\n", unsigned(result));
			return result;
		}
		std::memset(region1, 0, length1);
		m_stream_buffer->Unlock(region1, length1, region2, length2);

		// Looping playback runs until Stop, whether or not new blocks arrive; stale sound is heard
		// again if none do.
		result = m_stream_buffer->Play(0, 0, DSBPLAY_LOOPING);
		if (FAILED(result))
		{
			osd_print_error("Error playing: %08x\n", unsigned(result));
			return result;
		}
		return DS_OK;
	}

	// Releases the buffers before the device that made them. It accepts any partly built state,
	// which is why create_all, start, stop and the destructor can all call it.
	void release_all()
	{
		if (m_stream_buffer)
			m_stream_buffer->Stop();
		release(m_stream_buffer);
		release(m_primary_buffer);
		release(m_device);
	}

	IDirectSound *m_device = nullptr;
	u32 m_bytes_per_frame = 4;
	IDirectSoundBuffer *m_primary_buffer = nullptr;
	IDirectSoundBuffer *m_stream_buffer = nullptr;
	u32 m_buffer_size = 0;
	dsound_stream_position m_position;
};

} // anonymous namespace

osd_module::ptr make_sound_direct_sound()
{
	return std::make_unique<sound_direct_sound>();
}
