// Sound through XAudio2.  The emulation thread copies each block into
// fixed-size buffers; a submission thread feeds the filled ones, one at a
// time, to a source voice, and the engine hands each played buffer back to
// the pool through the voice callbacks, so that steady play allocates
// nothing.

#include "modules/provider_creators.h"
#include "modules/sound/sound_buffers.h"
#include "modules/sound/sound_format_windows.h"

#include "osdprint.h"
#include "osdlib.h"

#include <windows.h>
#include <mmsystem.h>
#include <objbase.h>
#include <mmdeviceapi.h>
#include <xaudio2.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

using xaudio2_create_fn = HRESULT (WINAPI *)(IXAudio2 **, UINT32, XAUDIO2_PROCESSOR);

// Passed to CoCreateInstance below as the class of the device enumerator.
constexpr GUID MM_DEVICE_ENUMERATOR = { 0xbcde0395, 0xe52f, 0x467c, { 0x8e, 0x3d, 0xc4, 0x57, 0x92, 0x91, 0x69, 0x2e } };

// whether the host has a default sound output: some engines fault rather
// than fail when asked for a mastering voice without one
HRESULT default_endpoint_present()
{
	// Returns a failure only when the enumerator exists and reports no default output. If the
	// enumerator itself cannot be made, the answer is S_OK and creating the mastering voice
	// settles it.
	IMMDeviceEnumerator *enumerator = nullptr;
	HRESULT result = CoCreateInstance(MM_DEVICE_ENUMERATOR, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IMMDeviceEnumerator), reinterpret_cast<void **>(&enumerator));
	if (FAILED(result) || !enumerator)
		return S_OK;     // nothing to ask: the engine decides
	IMMDevice *device = nullptr;
	result = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device);
	// Only the endpoint's existence matters, so the reference is dropped at once.
	if (device)
		device->Release();
	enumerator->Release();
	return SUCCEEDED(result) ? S_OK : result;
}

// Three threads meet here: the emulation thread writes blocks, m_thread submits them, and the
// engine's thread runs the callbacks. m_lock guards m_buffers between them, the events wake
// m_thread, and the underflow counter is atomic so it needs no lock.
class sound_xaudio2 : public osd_module, public sound_module, public IXAudio2VoiceCallback
{
public:
	sound_xaudio2()
		: osd_module("sound", "xaudio2")
		, m_library(osd::dynamic_module::open_first({ "XAudio2_9.dll", "XAudio2_8.dll" }))
	{
		m_XAudio2Create_pfn = m_library->bind<xaudio2_create_fn>("XAudio2Create");
	}

	// Runs before the members are destroyed, so the thread is joined and the engine released while
	// m_library is still held.
	~sound_xaudio2() override
	{
		stop();
	}

	bool is_available() const override { return m_XAudio2Create_pfn != nullptr; }

	int start(osd_options const &options) override
	{
		auto const started = std::chrono::steady_clock::now();
		// Set before anything is created, because stop returns at once when it is false and the
		// failure paths below rely on stop to clean up.
		m_live = true;
		CoInitializeEx(nullptr, COINIT_MULTITHREADED);
		if (!m_XAudio2Create_pfn)
		{
			m_live = false;
			osd_print_error("Could not find XAudio2. Please try to reinstall DirectX runtime package.\n");
			return 1;
		}

		HRESULT result = m_XAudio2Create_pfn(&m_xAudio2, 0, XAUDIO2_PROCESSOR(0x00000001));
		if (FAILED(result))
		{
			osd_print_error("(*m_XAudio2Create_pfn) ( m_xAudio2.GetAddressOf(), 0, 0x00000001 ) failed with error 0x%X\n", unsigned(result));
			stop();
			return 1;
		}

		WAVEFORMATEX format = host_stream_format(m_sample_rate);
		m_bytes_per_frame = format.nBlockAlign;
		// Buffers and events come before the voices, since the callbacks use both as soon as a
		// source voice exists.
		create_buffers(format);

		// These are auto-reset events: each wakes the submission thread once and clears itself,
		// and several signals before a wake-up merge into one.
		for (HANDLE &event : m_events)
			event = CreateEventW(nullptr, FALSE, FALSE, nullptr);

		result = create_voices(format);
		if (FAILED(result))
		{
			osd_print_error("create_voices(format) failed with error 0x%X\n", unsigned(result));
			stop();
			return 1;
		}
		result = m_sourceVoice->Start(0, XAUDIO2_COMMIT_NOW);
		if (FAILED(result))
		{
			osd_print_error("m_sourceVoice->Start() failed with error 0x%X\n", unsigned(result));
			stop();
			return 1;
		}

		// Started only after the voice exists, because submission_loop uses m_sourceVoice without
		// checking it.
		m_thread = std::thread([this] { submission_loop(); });
		auto const elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
		osd_print_verbose("Sound: XAudio2 initialized. %d ms.\n", int(elapsed.count()));
		// Comes last, so stream_frame and set_attenuation ignore calls until everything is ready.
		m_initialized = true;
		return 0;
	}

	void stop() override
	{
		// a failed start stopped already; the machine's exit stops again
		if (!m_live)
			return;
		m_live = false;
		if (m_events[EXITING])
			SetEvent(m_events[EXITING]);
		// The thread must end before the voices go, as it may be in the middle of a call on the
		// source voice. A start that failed early has no thread to join.
		if (m_thread.joinable())
			m_thread.join();
		for (HANDLE &event : m_events)
		{
			if (event)
				CloseHandle(event);
			event = nullptr;
		}
		// The source voice goes before the mastering voice it plays into, because XAudio2 does not
		// destroy a voice that another still sends to.
		if (m_sourceVoice)
		{
			m_sourceVoice->Stop(0, XAUDIO2_COMMIT_NOW);
			m_sourceVoice->FlushSourceBuffers();
			m_sourceVoice->DestroyVoice();
			m_sourceVoice = nullptr;
		}
		if (m_masterVoice)
		{
			m_masterVoice->DestroyVoice();
			m_masterVoice = nullptr;
		}
		if (m_xAudio2)
		{
			// stops the engine's thread: no callback runs after this
			m_xAudio2->Release();
			m_xAudio2 = nullptr;
		}
		u32 overflows;
		{
			// The overflow count is copied out under the lock, and the buffers are released only
			// now that no callback can bring one back.
			std::lock_guard<std::mutex> lock(m_lock);
			overflows = m_buffers.overflows();
			m_buffers.release();
		}
		u32 const underflows = m_underflows.count();
		if (overflows || underflows)
			osd_print_verbose("Sound: overflows=%u, underflows=%u\n", overflows, underflows);
		osd_print_verbose("Sound: XAudio2 deinitialized\n");
		m_initialized = false;
	}

	void stream_frame(bool throttled, s16 const *buffer, int samples_this_frame) override
	{
		if (!m_initialized || !m_sample_rate || (samples_this_frame <= 0))
			return;
		// Held for the whole copy, so the submission thread cannot roll the current buffer away
		// halfway through a write.
		std::lock_guard<std::mutex> lock(m_lock);
		if (!m_buffers.has_current())
			return;
		m_buffers.write(reinterpret_cast<u8 const *>(buffer), u32(samples_this_frame) * m_bytes_per_frame);
		SetEvent(m_events[DATA_AVAILABLE]);
	}

	void set_attenuation(int attenuation) override
	{
		// A level given before start or after stop is dropped, not remembered for later.
		if (!m_initialized || !m_sourceVoice)
			return;
		float const scaledVolume = xaudio2_volume_for_attenuation(attenuation);
		HRESULT const result = m_sourceVoice->SetVolume(scaledVolume, XAUDIO2_COMMIT_NOW);
		if (FAILED(result))
			osd_print_error("m_sourceVoice->SetVolume(scaledVolume) failed with error 0x%X\n", unsigned(result));
	}

	// voice callbacks, on the engine's thread
	void STDMETHODCALLTYPE OnVoiceProcessingPassStart(UINT32 bytes_required) override { m_underflows.pass_start(bytes_required); }
	void STDMETHODCALLTYPE OnVoiceProcessingPassEnd() override { }
	void STDMETHODCALLTYPE OnStreamEnd() override { }
	void STDMETHODCALLTYPE OnBufferStart(void *context) override { }
	// The context is the raw data pointer that submit_next let go of. Wrapping it again takes
	// ownership back and returns the buffer to the pool, and the event then asks the submission
	// thread for more.
	void STDMETHODCALLTYPE OnBufferEnd(void *context) override
	{
		if (context)
		{
			std::lock_guard<std::mutex> lock(m_lock);
			m_buffers.give_back(xaudio2_data(static_cast<u8 *>(context)));
		}
		SetEvent(m_events[BUFFER_COMPLETED]);
	}
	void STDMETHODCALLTYPE OnLoopEnd(void *context) override { }
	void STDMETHODCALLTYPE OnVoiceError(void *context, HRESULT error) override { }

private:
	// The values index m_events and match the offsets that WaitForMultipleObjects returns. The
	// lowest signalled index wins, so pending buffer or data events are served before EXITING.
	enum { BUFFER_COMPLETED, DATA_AVAILABLE, EXITING, EVENT_COUNT };

	void create_buffers(WAVEFORMATEX const &format)
	{
		xaudio2_geometry const geometry = xaudio2_buffer_geometry(m_sample_rate, m_audio_latency, format.nBlockAlign);
		{
			std::lock_guard<std::mutex> lock(m_lock);
			m_buffers.reset(geometry);
		}
		osd_print_verbose("Sound: XAudio2 created initial buffers. total size: %u, count %u, size each %u\n", geometry.total, geometry.count, geometry.size);
		// No voice exists yet at this point, so no processing pass can be counting during the
		// reset.
		m_underflows.reset();
	}

	HRESULT create_voices(WAVEFORMATEX const &format)
	{
		HRESULT result = default_endpoint_present();
		if (FAILED(result))
		{
			osd_print_error("m_xAudio2->CreateMasteringVoice( &temp_master_voice, format.nChannels, sample_rate()) failed with error 0x%X\n", unsigned(result));
			return result;
		}
		// Uses the same rate as the stream format, which the source voice needs: it is created
		// without sample rate conversion.
		result = m_xAudio2->CreateMasteringVoice(&m_masterVoice, format.nChannels, DWORD(m_sample_rate), 0, nullptr, nullptr, AudioCategory_GameEffects);
		if (FAILED(result))
		{
			// Nulled on failure so that stop does not call into a voice that was never made.
			m_masterVoice = nullptr;
			osd_print_error("m_xAudio2->CreateMasteringVoice( &temp_master_voice, format.nChannels, sample_rate()) failed with error 0x%X\n", unsigned(result));
			return result;
		}
		// Passing this object registers it for the voice callbacks, so it has to outlive the
		// voice; stop destroys the voice first.
		result = m_xAudio2->CreateSourceVoice(&m_sourceVoice, &format, XAUDIO2_VOICE_NOSRC | XAUDIO2_VOICE_NOPITCH, 1.0f, this, nullptr, nullptr);
		if (FAILED(result))
		{
			m_sourceVoice = nullptr;
			osd_print_error("m_xAudio2->CreateSourceVoice( &temp_source_voice, &format, 0x0004 | 0x0002, 1.0, this) failed with error 0x%X\n", unsigned(result));
		}
		return result;
	}

	// Each wake-up submits one buffer at most. Later wake-ups, including the one when that buffer
	// ends, carry on with the rest of the queue.
	void submission_loop()
	{
		for (;;)
		{
			DWORD const woken = WaitForMultipleObjects(EVENT_COUNT, m_events, FALSE, INFINITE);
			if (woken == WAIT_OBJECT_0 + EXITING)
				return;
			if ((woken != WAIT_OBJECT_0 + BUFFER_COMPLETED) && (woken != WAIT_OBJECT_0 + DATA_AVAILABLE))
			{
				if (woken == WAIT_FAILED)
					return;
				continue;
			}
			submit_next();
		}
	}

	// The engine calls OnBufferEnd holding its own locks, and that callback
	// takes m_lock: no engine call is made while m_lock is held, or a flush
	// or a submission here and a buffer's end there wait on each other.
	void submit_next()
	{
		XAUDIO2_VOICE_STATE state{};
		m_sourceVoice->GetState(&state, XAUDIO2_VOICE_NOSAMPLESPLAYED);
		{
			std::lock_guard<std::mutex> lock(m_lock);
			// While the voice still has sound and no filled buffer waits, the current one is left
			// to fill further. Once the voice has run dry, the code goes on and sends even a
			// partly filled buffer.
			if (state.BuffersQueued && !m_buffers.waiting())
				return;
		}
		// Three or more buffers in the voice mean playback lags behind, so they are flushed to cut
		// the delay, which counts as one overflow however many are lost.
		if (state.BuffersQueued > 2)
		{
			m_sourceVoice->FlushSourceBuffers();
			std::lock_guard<std::mutex> lock(m_lock);
			m_buffers.count_flush();
		}
		std::optional<xaudio2_buffer_queue::filled> entry;
		{
			std::lock_guard<std::mutex> lock(m_lock);
			// Queues the partly filled buffer behind those already waiting, so the oldest sound is
			// still taken first. With nothing written and nothing waiting, there is no entry.
			m_buffers.roll();
			entry = m_buffers.take_oldest();
		}
		if (!entry)
			return;
		XAUDIO2_BUFFER buffer{};
		// Marks that no buffer need follow, so the engine does not warn in debug output when the
		// voice runs out.
		buffer.Flags = XAUDIO2_END_OF_STREAM;
		buffer.AudioBytes = entry->used;
		buffer.pAudioData = entry->data.get();
		buffer.PlayBegin = 0;
		// Counted in frames, unlike AudioBytes: 3200 bytes used at 4 bytes a frame are 800.
		buffer.PlayLength = entry->used / m_bytes_per_frame;
		buffer.LoopCount = 0;
		// Comes back as the argument of OnBufferEnd, which is how the buffer finds its way to the
		// pool.
		buffer.pContext = entry->data.get();
		HRESULT const result = m_sourceVoice->SubmitSourceBuffer(&buffer);
		if (FAILED(result))
		{
			osd_print_verbose("Sound: XAudio2 failed to submit source buffer (non-fatal). Error: 0x%X\n", unsigned(result));
			std::lock_guard<std::mutex> lock(m_lock);
			// The entry still owns its data after a refused submission, so the buffer goes back to
			// the pool here; no callback will return it.
			m_buffers.give_back(std::move(entry->data));
			return;
		}
		// the voice holds the data until its buffer-end callback
		(void)entry->data.release();
	}

	IXAudio2 *m_xAudio2 = nullptr;
	IXAudio2MasteringVoice *m_masterVoice = nullptr;
	IXAudio2SourceVoice *m_sourceVoice = nullptr;
	// Overwritten from the stream format in start. It must not be 0, as submit_next divides by it.
	u32 m_bytes_per_frame = 4;
	std::mutex m_lock;
	HANDLE m_events[EVENT_COUNT] = { };
	std::thread m_thread;
	xaudio2_buffer_queue m_buffers;
	xaudio2_underflow_counter m_underflows;
	bool m_initialized = false;
	bool m_live = false;     // started and not yet stopped
	osd::dynamic_module::ptr m_library;
	xaudio2_create_fn m_XAudio2Create_pfn = nullptr;
};

} // anonymous namespace

osd_module::ptr make_sound_xaudio2()
{
	return std::make_unique<sound_xaudio2>();
}
