// The buffer arithmetic of the sound providers.

#include "modules/sound/sound_buffers.h"

#include <algorithm>
#include <cstring>

// At 48000 Hz and latency 1 this gives 48000 * 4 * 1 / 10 = 19200 bytes, which the mask rounds
// down to 18432. Multiplying before dividing keeps the tenths exact.
u32 sound_buffer_bytes(int sample_rate, int latency)
{
	u32 const tenths = u32(std::max(latency, 1));
	u32 size = (u32(sample_rate) * 4u * tenths) / 10u;
	size &= ~u32(1023);
	return std::max(size, u32(1024));
}


//**************************************************************************
//  DIRECTSOUND
//**************************************************************************

s32 dsound_volume_for_attenuation(int attenuation)
{
	// An attenuation of -31 gives -3100, while -32 jumps to -10000, DirectSound's minimum.
	int const a = std::clamp(attenuation, -32, 0);
	return (a == -32) ? -10000 : (a * 100);
}

std::optional<u32> dsound_stream_position::place_block(u32 play, u32 write, u32 bytes)
{
	// an empty block (or an unsized buffer) would never move the position on
	if (!m_size || !bytes)
		return std::nullopt;
	// Unrolls the ring so that write is never below play. With size 1000, play 900 and write 100,
	// write becomes 1100.
	if (write < play)
		write += m_size;

	u32 p = m_write_position;
	// A position below write is first read as being one lap on. Continuing the example, a stored
	// 50 becomes 1050, still short of 1100, so a 200-byte block moves it to 1250 with one
	// underflow.
	if (p < write)
	{
		p += m_size;
		while (p < write)
		{
			p += bytes;
			++m_underflows;
		}
	}

	// Sound from play onwards is still unheard, so the block must end within one lap of it: 1250 +
	// 200 fits under 1900, and 250 is stored. A dropped block leaves the stored position alone.
	// The 64-bit sums cannot wrap.
	if (u64(p) + bytes > u64(play) + m_size)
	{
		++m_overflows;
		return std::nullopt;
	}
	m_write_position = p % m_size;
	return m_write_position;
}


//**************************************************************************
//  XAUDIO2
//**************************************************************************

xaudio2_geometry xaudio2_buffer_geometry(int sample_rate, int latency, u32 block_align)
{
	int const l = std::max(latency, 1);
	float const seconds = float(l) / 10.0f;
	xaudio2_geometry g;
	// For 44100 Hz, latency 1 and 4-byte frames, total is 21168 and count 5. The division gives
	// 4233, which the alignment step below raises to 4236 so that no frame is split between
	// buffers.
	g.total = u32(float(block_align * u32(sample_rate)) * seconds * 1.2f);
	g.count = u32(seconds * 1000.0f / 20.0f);
	if (!g.count)
		g.count = 1;
	u32 size = g.total / g.count;
	if (size <= 1024)
		size = 1024;
	if (block_align && (size % block_align))
		size += block_align - (size % block_align);
	g.size = size;
	return g;
}

float xaudio2_volume_for_attenuation(int attenuation)
{
	return float(std::clamp(attenuation, -32, 0) + 32) * 0.03125f;
}

xaudio2_buffer_pool::xaudio2_buffer_pool(int initial_count, int buffer_size)
	: m_buffer_size(buffer_size)
{
	for (int i = 0; i < initial_count; ++i)
		m_free.push_back(xaudio2_data(new u8[std::size_t(buffer_size)]()));
}

xaudio2_data xaudio2_buffer_pool::take()
{
	// An empty pool grows instead of failing; the extra buffer joins the free list when it is
	// given back.
	if (m_free.empty())
		return xaudio2_data(new u8[std::size_t(m_buffer_size)]());
	xaudio2_data result = std::move(m_free.front());
	m_free.pop_front();
	return result;
}

void xaudio2_buffer_pool::give_back(xaudio2_data &&buffer)
{
	if (!buffer)
		return;
	// Clears the whole buffer, whatever part was used, so the buffer must be at least
	// m_buffer_size bytes long.
	std::memset(buffer.get(), 0, std::size_t(m_buffer_size));
	m_free.push_back(std::move(buffer));
}

void xaudio2_buffer_queue::reset(xaudio2_geometry const &geometry)
{
	// Old buffers must go before the new sizes apply, since they may be shorter than the new
	// m_size.
	release();
	m_size = geometry.size;
	m_count = geometry.count;
	m_pool = std::make_unique<xaudio2_buffer_pool>(int(geometry.count + 1), int(geometry.size));
	m_current = m_pool->take();
	m_write_position = 0;
	m_overflows = 0;
}

void xaudio2_buffer_queue::release()
{
	m_queue.clear();
	m_current.reset();
	m_pool.reset();
	m_write_position = 0;
}

void xaudio2_buffer_queue::write(u8 const *data, u32 bytes)
{
	if (!m_current || !m_size)
		return;
	while (bytes > 0)
	{
		// With 4608-byte buffers, 10000 bytes written to an empty one split into 4608, 4608 and
		// 784: two buffers end up queued and the third is current. Roll does nothing at position
		// 0, so a full-size chunk never queues an empty buffer.
		u32 const chunk = std::min(bytes, m_size);
		// a chunk that would fill the rest of a started buffer goes into a
		// fresh one
		if (m_write_position + chunk >= m_size)
			roll();
		std::memcpy(m_current.get() + m_write_position, data, chunk);
		m_write_position += chunk;
		data += chunk;
		bytes -= chunk;
	}
}

void xaudio2_buffer_queue::roll()
{
	if (!m_write_position || !m_pool)
		return;
	// The used length travels with the data, because a buffer is often queued before it is full.
	m_queue.push_back(filled{ std::move(m_current), m_write_position });
	m_current = m_pool->take();
	m_write_position = 0;
	if (m_queue.size() > m_count)
	{
		m_pool->give_back(std::move(m_queue.front().data));
		m_queue.pop_front();
		++m_overflows;
	}
}

std::optional<xaudio2_buffer_queue::filled> xaudio2_buffer_queue::take_oldest()
{
	if (m_queue.empty())
		return std::nullopt;
	filled result = std::move(m_queue.front());
	m_queue.pop_front();
	return result;
}

void xaudio2_buffer_queue::give_back(xaudio2_data &&buffer)
{
	if (m_pool)
		m_pool->give_back(std::move(buffer));
	else
		buffer.reset();
}
