// The buffer arithmetic of the sound providers, free of any host interface:
// the queue size of a latency, the looping-buffer cursors of DirectSound,
// and the fixed-size buffers XAudio2 is fed from, with their pool, their
// queue and the counters of lost and missing sound.
#pragma once

#include "osdcomm.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>

// bytes of queued sound allowed: the latency in tenths of a second (at
// least 1) of 16-bit stereo at the rate, rounded down to whole kilobytes,
// never below one
u32 sound_buffer_bytes(int sample_rate, int latency);


//**************************************************************************
//  DIRECTSOUND
//**************************************************************************

// the buffer volume, in hundredths of a decibel, of an attenuation in dB
// (clamped to -32..0; -32 is the silent -10000)
s32 dsound_volume_for_attenuation(int attenuation);

// Where blocks go in a looping stream buffer that the device plays from.
class dsound_stream_position
{
public:
	explicit dsound_stream_position(u32 size = 0) : m_size(size) { }

	void reset(u32 size) { m_size = size; m_write_position = 0; m_overflows = m_underflows = 0; }

	// The offset to lock a block of this many bytes at, given the device's
	// play and write cursors; none when the block is dropped.  A stored
	// position that fell behind the write cursor is moved on in whole
	// blocks, one underflow each; a block that would reach past the play
	// cursor is an overflow.
	std::optional<u32> place_block(u32 play, u32 write, u32 bytes);
	// the block was copied: the next one follows it
	void block_written(u32 bytes) { m_write_position = m_size ? ((m_write_position + bytes) % m_size) : 0; }
	// the lock failed: the block is lost
	void lock_failed() { ++m_underflows; }

	u32 size() const { return m_size; }
	u32 write_position() const { return m_write_position; }
	u32 overflows() const { return m_overflows; }
	u32 underflows() const { return m_underflows; }

private:
	u32 m_size;
	u32 m_write_position = 0;
	u32 m_overflows = 0;
	u32 m_underflows = 0;
};


//**************************************************************************
//  XAUDIO2
//**************************************************************************

struct xaudio2_geometry
{
	u32 total;   // bytes of the whole latency, with a fifth more
	u32 count;   // the most filled buffers kept waiting: one per 20 ms
	u32 size;    // bytes per buffer, a whole number of frames
};

// the buffers for a rate and latency (in tenths of a second, at least 1)
xaudio2_geometry xaudio2_buffer_geometry(int sample_rate, int latency, u32 block_align = 4);

// the source voice's linear volume of an attenuation in dB: 0.0 at -32
// (and below), 1.0 at 0 (and above), in 1/32 steps
float xaudio2_volume_for_attenuation(int attenuation);

using xaudio2_data = std::unique_ptr<u8 []>;

// Free buffers, oldest first; a buffer given back is zero-filled.
class xaudio2_buffer_pool
{
public:
	xaudio2_buffer_pool(int initial_count, int buffer_size);

	// the oldest free buffer, or a new zero-filled one when none is free
	xaudio2_data take();
	void give_back(xaudio2_data &&buffer);

	std::size_t free_count() const { return m_free.size(); }
	int buffer_size() const { return m_buffer_size; }

private:
	int m_buffer_size;
	std::deque<xaudio2_data> m_free;
};

// The buffer being filled by the emulation thread and the filled ones
// waiting for the voice.  Not locked: the provider holds its mutex around
// every call.
class xaudio2_buffer_queue
{
public:
	struct filled
	{
		xaudio2_data data;
		u32 used;
	};

	// a new pool of count + 1 buffers; the current one is taken from it
	void reset(xaudio2_geometry const &geometry);
	void release();

	bool has_current() const { return bool(m_current); }
	// copies a block, spread over as many buffers as it needs
	void write(u8 const *data, u32 bytes);
	// moves a partly or wholly filled current buffer to the queue; beyond
	// the buffer count the oldest waiting one goes back to the pool and
	// counts one overflow
	void roll();
	// the oldest waiting buffer, none when the queue is empty
	std::optional<filled> take_oldest();
	// a buffer the voice has played, or one it would not take
	void give_back(xaudio2_data &&buffer);
	// a voice holding too many buffers was flushed
	void count_flush() { ++m_overflows; }

	u32 buffer_size() const { return m_size; }
	u32 write_position() const { return m_write_position; }
	std::size_t waiting() const { return m_queue.size(); }
	filled const &waiting_at(std::size_t index) const { return m_queue[index]; }
	u8 const *current() const { return m_current.get(); }
	xaudio2_buffer_pool const *pool() const { return m_pool.get(); }
	u32 overflows() const { return m_overflows; }

private:
	std::unique_ptr<xaudio2_buffer_pool> m_pool;
	xaudio2_data m_current;
	std::deque<filled> m_queue;
	u32 m_size = 0;
	u32 m_count = 0;
	u32 m_write_position = 0;
	u32 m_overflows = 0;
};

// Processing passes that found no sound, counted by the engine's thread
// and read by the others.
class xaudio2_underflow_counter
{
public:
	// a pass asking for bytes counts once until a pass asks for none
	void pass_start(u32 bytes_required)
	{
		if (bytes_required > 0)
		{
			if (!m_in_underflow.exchange(true, std::memory_order_relaxed))
				m_count.fetch_add(1, std::memory_order_relaxed);
		}
		else
		{
			m_in_underflow.store(false, std::memory_order_relaxed);
		}
	}
	void reset() { m_count.store(0, std::memory_order_relaxed); m_in_underflow.store(false, std::memory_order_relaxed); }
	u32 count() const { return m_count.load(std::memory_order_relaxed); }

private:
	std::atomic<u32> m_count{ 0 };
	std::atomic<bool> m_in_underflow{ false };
};
