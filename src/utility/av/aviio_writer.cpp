// AVI movie writer: uncompressed RGB or packed YUV frames and 16-bit PCM
// sound, interleaved a fixed distance ahead of the video, in RIFFs of under
// 2 GiB with the old index in the first and OpenDML indexes for all.

#include "aviio.h"

#include "aviio_format.h"

#include "osdcore.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace avi_detail {

namespace {

inline u32 ceil_div(u64 num, u64 den) { return u32((num + den - 1) / den); }

class avi_writer final : public avi_file_base
{
public:
	explicit avi_writer(osd_file::ptr &&file) : avi_file_base(std::move(file)) { }
	~avi_writer() override { finish(); }

	error configure_for_write(avi_movie_info const &info);
	error write_initial_headers();
	// what was written is not kept (osd_file::discard)
	void discard_file() { if (m_file) m_file->discard(); m_file.reset(); }

	error finish() override;
	error append_rgb_frame(bitmap_rgb32 const &bitmap) override;
	error append_yuv_frame(bitmap_yuy16 const &bitmap) override;
	error append_sound(int channel, s16 const *samples, u32 numsamples, u32 sampleskip) override;
	std::error_condition write_failure() const noexcept override { return m_write_failure; }

	// a movie being written is not read back
	void dump_chunks() override { }
	error read_rgb_frame(u32 framenum, bitmap_argb32 &bitmap) override { return error::INVALID_STREAM; }
	error read_yuv_frame(u32 framenum, bitmap_yuy16 &bitmap) override { return error::INVALID_STREAM; }
	error read_sound(int channel, u32 firstsample, u32 numsamples, s16 *output) override { return error::INVALID_STREAM; }

private:
	error write_at(u64 offset, void const *data, u32 length);
	error write_through(u64 offset, void const *data, u32 length);
	error send_stream();
	error chunk_open(u32 type, u32 listtype, u32 length);
	error chunk_close();
	error chunk_write(u32 type, void const *data, u32 length);
	error write_data_chunk(u32 type, void const *data, u32 length);
	error rewrite_chunk_at(u64 offset, u32 type, void const *data, u32 length);
	error write_avih(u64 offset);
	error write_strh(avi_stream const &stream);
	error write_strf(avi_stream const &stream);
	error write_idx1();
	error write_ix_chunks_and_indx(int streamnum);
	error write_sound_placeholder(u32 framenum);
	error flush_sound(bool final);
	error append_video_chunk(u32 length);
	u32 stream_chunk_id(int streamnum) const;

	u64 m_writeoffs = 0;
	u64 m_stream_sent = 0;          // on a stream: the bytes it was sent
	std::vector<u8> m_stream_held;  // and those written after them
	u64 m_riffbase = 0;
	avi_chunk m_chunkstack[MAX_STACK];
	int m_chunksp = 0;
	u64 m_movioffs = 0;
	u64 m_avihoffs = 0;
	std::vector<s16> m_soundbuf;
	u32 m_soundbuf_samples = 0;
	u32 m_soundbuf_chansamples[2] = { 0, 0 };
	u32 m_soundbuf_chunks = 0;
	u32 m_soundbuf_frames = 0;
	error m_finished = error::NONE;
	bool m_done = false;
	std::error_condition m_write_failure;
	// the file's head (its headers, up to the first "movi" list's header)
	// as written, and while the completion runs, what it is to become: the
	// completion writes it at its end, the page that holds the RIFF length
	// last and alone, so that an end of the process amid the completion
	// leaves the head as it was or whole, never some fields written
	std::vector<u8> m_head;
	u64 m_head_end = 0;             // 0 while the head is being written
	bool m_holding_head = false;
	error commit_head();
};


//-------------------------------------------------
//  low-level access
//-------------------------------------------------

error avi_writer::write_at(u64 offset, void const *data, u32 length)
{
	if (!m_file->is_stream())
	{
		// what lands in the head is kept as the head; while the completion
		// holds it, only there (a write reaches across its end only while
		// the head is first written)
		if ((m_head_end == 0) || (offset < m_head_end))
		{
			try
			{
				if (m_head.size() < offset + length)
					m_head.resize(offset + length, 0);
			}
			catch (std::bad_alloc const &)
			{
				return error::NO_MEMORY;
			}
			std::copy_n(static_cast<u8 const *>(data), length, m_head.begin() + offset);
			if (m_holding_head)
				return error::NONE;
		}
		return write_through(offset, data, length);
	}

	// a stream (a FIFO) has no positions, so what is written is held from
	// the first sound placeholder not yet filled on (send_stream), and the
	// stream gets the file's bytes in order once they are final.  What
	// lies behind what was sent (a length or header filled in at the end)
	// stays as first written; a gap (a pad byte a file skips) is zeros.
	if (offset + length <= m_stream_sent)
		return error::NONE;
	auto const *src = static_cast<u8 const *>(data);
	if (offset < m_stream_sent)
	{
		u32 const behind = u32(m_stream_sent - offset);
		src += behind;
		length -= behind;
		offset = m_stream_sent;
	}
	size_t const at = size_t(offset - m_stream_sent);
	try
	{
		if (m_stream_held.size() < at + length)
			m_stream_held.resize(at + length, 0);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	std::copy_n(src, length, m_stream_held.begin() + at);
	return error::NONE;
}

error avi_writer::write_through(u64 offset, void const *data, u32 length)
{
	u32 actual = 0;
	std::error_condition const err = m_file->write_at(data, offset, length, actual);
	if (err || actual != length)
	{
		m_write_failure = err ? err : std::error_condition(std::errc::io_error);
		return error::WRITE_ERROR;
	}
	return error::NONE;
}

// Sends a stream what is final: everything before the first sound
// placeholder not yet filled, or all of it once none waits.
error avi_writer::send_stream()
{
	if (!m_file || !m_file->is_stream())
		return error::NONE;
	u64 frontier = m_stream_sent + m_stream_held.size();
	if (m_streams.size() > 1 && m_soundbuf_chunks < m_streams[1].chunks.size())
		frontier = std::min(frontier, m_streams[1].chunks[m_soundbuf_chunks].offset);
	if (frontier <= m_stream_sent)
		return error::NONE;
	size_t const count = size_t(frontier - m_stream_sent);
	for (size_t done = 0; done < count; )
	{
		u32 const piece = u32(std::min<size_t>(count - done, 1U << 30));
		if (error const err = write_through(m_stream_sent + done, m_stream_held.data() + done, piece); err != error::NONE)
			return err;
		done += piece;
	}
	m_stream_held.erase(m_stream_held.begin(), m_stream_held.begin() + count);
	m_stream_sent = frontier;
	return error::NONE;
}


//-------------------------------------------------
//  chunk writing
//-------------------------------------------------

error avi_writer::chunk_open(u32 type, u32 listtype, u32 length)
{
	if (m_chunksp >= MAX_STACK)
		return error::STACK_TOO_DEEP;
	avi_chunk &chunk = m_chunkstack[m_chunksp];
	chunk.offset = m_writeoffs;
	chunk.size = length;
	chunk.type = type;
	chunk.listtype = listtype;

	u8 header[12];
	put_u32le(&header[0], type);
	put_u32le(&header[4], length);
	u32 headerlength = 8;
	if (type == CHUNK_RIFF || type == CHUNK_LIST)
	{
		put_u32le(&header[8], listtype);
		headerlength = 12;
	}
	if (error const err = write_at(m_writeoffs, header, headerlength); err != error::NONE)
		return err;
	m_chunksp++;
	m_writeoffs += headerlength;
	return error::NONE;
}

error avi_writer::chunk_close()
{
	if (m_chunksp == 0)
		return error::INVALID_DATA;
	avi_chunk const &chunk = m_chunkstack[--m_chunksp];
	u64 const length = m_writeoffs - (chunk.offset + 8);
	if (length > 0xffffffffULL)
		return error::INVALID_DATA;
	if (length != chunk.size)
	{
		u8 buffer[4];
		put_u32le(buffer, u32(length));
		if (error const err = write_at(chunk.offset + 4, buffer, 4); err != error::NONE)
			return err;
	}
	// the pad byte of an odd length is skipped, not written
	m_writeoffs += length & 1;
	return error::NONE;
}

error avi_writer::chunk_write(u32 type, void const *data, u32 length)
{
	if (error const err = chunk_open(type, 0, length); err != error::NONE)
		return err;
	if (length)
	{
		if (error const err = write_at(m_writeoffs, data, length); err != error::NONE)
			return err;
		m_writeoffs += length;
	}
	return chunk_close();
}

// a chunk of the movie data; the file moves on to a new RIFF before one
// would outgrow 2 GiB, keeping room for the first RIFF's index
error avi_writer::write_data_chunk(u32 type, void const *data, u32 length)
{
	u64 reserve = 0;
	if (m_riffbase == 0)
	{
		u64 entries = 0;
		for (auto const &stream : m_streams)
			entries += stream.chunks.size();
		reserve = 16 * entries + 8;
	}
	if ((m_writeoffs - m_riffbase) + reserve + length >= RIFF_LIMIT)
	{
		if (error const err = chunk_close(); err != error::NONE)         // movi
			return err;
		if (m_riffbase == 0)
			if (error const err = write_idx1(); err != error::NONE)
				return err;
		if (error const err = chunk_close(); err != error::NONE)         // RIFF
			return err;
		m_riffbase = m_writeoffs;
		if (error const err = chunk_open(CHUNK_RIFF, LIST_AVIX, 0); err != error::NONE)
			return err;
		m_movioffs = m_writeoffs;
		if (error const err = chunk_open(CHUNK_LIST, LIST_MOVI, 0); err != error::NONE)
			return err;
	}
	return chunk_write(type, data, length);
}

error avi_writer::rewrite_chunk_at(u64 offset, u32 type, void const *data, u32 length)
{
	u64 const saved = m_writeoffs;
	m_writeoffs = offset;
	error const err = chunk_write(type, data, length);
	m_writeoffs = saved;
	return err;
}

u32 avi_writer::stream_chunk_id(int streamnum) const
{
	avi_stream const &stream = m_streams[streamnum];
	u32 const digits = u32('0' + streamnum / 10) | (u32('0' + streamnum % 10) << 8);
	if (stream.is_video())
		return digits | (stream.format == 0 ? (u32('d') << 16) | (u32('b') << 24) : (u32('d') << 16) | (u32('c') << 24));
	return digits | (u32('w') << 16) | (u32('b') << 24);
}


//-------------------------------------------------
//  header chunks
//-------------------------------------------------

error avi_writer::write_avih(u64 offset)
{
	avi_stream const &video = m_streams[0];
	u8 data[56] = { };
	put_u32le(&data[0], video.rate ? u32(u64(video.scale) * 1000000 / video.rate) : 0);
	put_u32le(&data[4], 0);
	put_u32le(&data[8], 0);
	put_u32le(&data[12], AVI_HEADER_FLAGS);
	put_u32le(&data[16], video.samples);
	put_u32le(&data[20], 0);
	put_u32le(&data[24], u32(m_streams.size()));
	put_u32le(&data[28], 0);
	put_u32le(&data[32], video.width);
	put_u32le(&data[36], video.height);
	if (offset == m_writeoffs)
		return chunk_write(CHUNK_AVIH, data, sizeof(data));
	return rewrite_chunk_at(offset, CHUNK_AVIH, data, sizeof(data));
}

error avi_writer::write_strh(avi_stream const &stream)
{
	u8 data[56] = { };
	put_u32le(&data[0], stream.type);
	put_u32le(&data[4], stream.is_video() ? (stream.format == FORMAT_HFYU ? HANDLER_HFYU : HANDLER_DIB) : 0);
	put_u32le(&data[8], 0);
	put_u16le(&data[12], 0);
	put_u16le(&data[14], 0);
	put_u32le(&data[16], 0);
	put_u32le(&data[20], stream.scale);
	put_u32le(&data[24], stream.rate);
	put_u32le(&data[28], 0);
	put_u32le(&data[32], stream.samples);
	put_u32le(&data[36], stream.is_video() ? stream.width * stream.height * 4 : stream.block_align() * stream.samplerate);
	put_u32le(&data[40], 10000);
	put_u32le(&data[44], stream.is_video() ? 0 : stream.block_align());
	if (stream.is_video())
	{
		put_u16le(&data[48], 0);
		put_u16le(&data[50], 0);
		put_u16le(&data[52], u16(stream.width));
		put_u16le(&data[54], u16(stream.height));
	}
	if (stream.strh_offset == m_writeoffs)
		return chunk_write(CHUNK_STRH, data, sizeof(data));
	return rewrite_chunk_at(stream.strh_offset, CHUNK_STRH, data, sizeof(data));
}

error avi_writer::write_strf(avi_stream const &stream)
{
	if (stream.is_video())
	{
		u8 data[40] = { };
		put_u32le(&data[0], 40);
		put_u32le(&data[4], stream.width);
		put_u32le(&data[8], stream.height);
		put_u16le(&data[12], 1);
		put_u16le(&data[14], stream.depth);
		put_u32le(&data[16], stream.format);
		put_u32le(&data[20], stream.width * stream.height * ((stream.depth + 7) / 8));
		return chunk_write(CHUNK_STRF, data, sizeof(data));
	}
	u8 data[16] = { };
	put_u16le(&data[0], 1);
	put_u16le(&data[2], stream.channels);
	put_u32le(&data[4], stream.samplerate);
	put_u32le(&data[8], stream.samplerate * stream.block_align());
	put_u16le(&data[12], u16(stream.block_align()));
	put_u16le(&data[14], stream.samplebits);
	return chunk_write(CHUNK_STRF, data, sizeof(data));
}

error avi_writer::write_initial_headers()
{
	if (error const err = chunk_open(CHUNK_RIFF, LIST_AVI, 0); err != error::NONE)
		return err;
	if (error const err = chunk_open(CHUNK_LIST, LIST_HDRL, 0); err != error::NONE)
		return err;
	m_avihoffs = m_writeoffs;
	if (error const err = write_avih(m_avihoffs); err != error::NONE)
		return err;
	for (auto &stream : m_streams)
	{
		if (error const err = chunk_open(CHUNK_LIST, LIST_STRL, 0); err != error::NONE)
			return err;
		stream.strh_offset = m_writeoffs;
		if (error const err = write_strh(stream); err != error::NONE)
			return err;
		if (error const err = write_strf(stream); err != error::NONE)
			return err;
		if (error const err = ensure_tempbuffer(SUPER_INDEX_BYTES); err != error::NONE)
			return err;
		std::fill_n(m_tempbuffer.begin(), SUPER_INDEX_BYTES, 0);
		stream.index_offset = m_writeoffs;
		if (error const err = chunk_write(CHUNK_JUNK, m_tempbuffer.data(), SUPER_INDEX_BYTES); err != error::NONE)
			return err;
		if (error const err = chunk_close(); err != error::NONE)
			return err;
	}
	if (error const err = chunk_close(); err != error::NONE)
		return err;
	m_movioffs = m_writeoffs;
	if (error const err = chunk_open(CHUNK_LIST, LIST_MOVI, 0); err != error::NONE)
		return err;
	m_head_end = m_writeoffs;
	m_head.resize(size_t(m_head_end));
	return error::NONE;
}

// the head the completion held, in two writes: all but its first page,
// then the first page, which holds the RIFF length that says the file is
// complete (a single write within one page is never cut by the process's
// end)
error avi_writer::commit_head()
{
	m_holding_head = false;
	constexpr u32 PAGE = 4096;
	u32 const total = u32(m_head.size());
	if (total > PAGE)
		if (error const err = write_through(PAGE, m_head.data() + PAGE, total - PAGE); err != error::NONE)
			return err;
	return write_through(0, m_head.data(), std::min(total, PAGE));
}


//-------------------------------------------------
//  indexes
//-------------------------------------------------

error avi_writer::write_idx1()
{
	// every stream's chunks, ordered by file offset
	size_t total = 0;
	for (auto const &stream : m_streams)
		total += stream.chunks.size();
	if (total * 16 > 0xffffffffULL)
		return error::INVALID_DATA;
	if (error const err = ensure_tempbuffer(total * 16); err != error::NONE)
		return err;

	std::vector<size_t> next(m_streams.size(), 0);
	u8 *dest = m_tempbuffer.data();
	for (size_t n = 0; n < total; n++)
	{
		int best = -1;
		for (size_t s = 0; s < m_streams.size(); s++)
			if (next[s] < m_streams[s].chunks.size() && (best < 0 || m_streams[s].chunks[next[s]].offset < m_streams[best].chunks[next[best]].offset))
				best = int(s);
		avi_chunk_entry const &entry = m_streams[best].chunks[next[best]++];
		put_u32le(&dest[0], stream_chunk_id(best));
		put_u32le(&dest[4], AVI_INDEX_KEYFRAME);
		put_u32le(&dest[8], u32(entry.offset - m_movioffs - 8));
		put_u32le(&dest[12], entry.length - 8);
		dest += 16;
	}
	return chunk_write(CHUNK_IDX1, m_tempbuffer.data(), u32(total * 16));
}

error avi_writer::write_ix_chunks_and_indx(int streamnum)
{
	avi_stream const &stream = m_streams[streamnum];
	u32 const chunkid = stream_chunk_id(streamnum);
	u32 const ixid = u32('i') | (u32('x') << 8) | (u32('0' + streamnum / 10) << 16) | (u32('0' + streamnum % 10) << 24);

	struct super_entry { u64 offset; u32 size; u32 duration; };
	std::vector<super_entry> supers;

	size_t first = 0;
	while (first < stream.chunks.size())
	{
		// the chunks of one 4 GiB span
		u64 const base = stream.chunks[first].offset & ~u64(0xffffffff);
		size_t last = first;
		while (last < stream.chunks.size() && (stream.chunks[last].offset & ~u64(0xffffffff)) == base)
			last++;
		size_t const count = last - first;
		if (supers.size() >= SUPER_INDEX_ENTRIES)
			return error::WRITE_ERROR;
		if (24 + count * 8 > 0xffffffffULL)
			return error::INVALID_DATA;

		if (error const err = ensure_tempbuffer(24 + count * 8); err != error::NONE)
			return err;
		u8 *const data = m_tempbuffer.data();
		put_u16le(&data[0], 2);
		data[2] = 0;
		data[3] = AVI_INDEX_OF_CHUNKS;
		put_u32le(&data[4], u32(count));
		put_u32le(&data[8], chunkid);
		put_u64le(&data[12], base);
		put_u32le(&data[20], 0);
		u64 bytes = 0;
		for (size_t i = 0; i < count; i++)
		{
			avi_chunk_entry const &entry = stream.chunks[first + i];
			put_u32le(&data[24 + i * 8], u32(entry.offset - base + 8));
			put_u32le(&data[24 + i * 8 + 4], entry.length - 8);
			bytes += entry.length;
		}
		u64 const ixoffset = m_writeoffs;
		if (error const err = chunk_write(ixid, data, u32(24 + count * 8)); err != error::NONE)
			return err;
		u32 duration = u32(count);
		if (stream.is_audio())
			duration = stream.block_align() ? u32(bytes / stream.block_align()) : 0;
		supers.push_back(super_entry{ ixoffset, u32(24 + count * 8 + 8), duration });
		first = last;
	}

	u8 data[SUPER_INDEX_BYTES] = { };
	put_u16le(&data[0], 4);
	data[2] = 0;
	data[3] = AVI_INDEX_OF_INDEXES;
	put_u32le(&data[4], u32(supers.size()));
	put_u32le(&data[8], chunkid);
	for (size_t i = 0; i < supers.size(); i++)
	{
		put_u64le(&data[24 + i * 16], supers[i].offset);
		put_u32le(&data[24 + i * 16 + 8], supers[i].size);
		put_u32le(&data[24 + i * 16 + 12], supers[i].duration);
	}
	return rewrite_chunk_at(stream.index_offset, CHUNK_INDX, data, SUPER_INDEX_BYTES);
}


//-------------------------------------------------
//  sound interleaving
//-------------------------------------------------

// the placeholder of audio that goes in front of video frame framenum
error avi_writer::write_sound_placeholder(u32 framenum)
{
	avi_stream const &video = m_streams[0];
	avi_stream &audio = m_streams[1];
	u64 const T = video.rate, S = video.scale, R = audio.samplerate, L = m_soundbuf_frames;
	if (T == 0)
		return error::INVALID_DATA;
	u32 samples;
	if (framenum == 0)
		samples = ceil_div(L * S * R, T);
	else
		samples = ceil_div((framenum + L + 1) * S * R, T) - ceil_div((framenum + L) * S * R, T);
	if (samples == 0)
		return error::NONE;

	u64 const bytes = u64(samples) * audio.block_align();
	if (bytes > 0xfffffff0ULL)
		return error::INVALID_DATA;
	if (error const err = ensure_tempbuffer(size_t(bytes)); err != error::NONE)
		return err;
	std::fill_n(m_tempbuffer.begin(), size_t(bytes), 0);
	if (error const err = write_data_chunk(stream_chunk_id(1), m_tempbuffer.data(), u32(bytes)); err != error::NONE)
		return err;
	if (audio.chunks.size() == audio.chunks.capacity())
		audio.chunks.reserve(audio.chunks.size() + INDEX_GROWTH);
	audio.chunks.push_back(avi_chunk_entry{ m_writeoffs - bytes - 8, u32(bytes + 8) });
	return error::NONE;
}

// Fills the placeholders with buffered sound, in order, while whole ones can
// be filled.  At the end of the file the last buffered samples are padded
// with silence and placeholders that no sound reached become junk.
error avi_writer::flush_sound(bool final)
{
	avi_stream &audio = m_streams[1];
	u32 const channels = audio.channels;
	u32 held = m_soundbuf_chansamples[0];
	for (u32 ch = 1; ch < channels; ch++)
		held = final ? std::max(held, m_soundbuf_chansamples[ch]) : std::min(held, m_soundbuf_chansamples[ch]);
	if (final)
	{
		// a channel that fell behind is completed with silence
		for (u32 ch = 0; ch < channels; ch++)
			for (u32 s = m_soundbuf_chansamples[ch]; s < held; s++)
				m_soundbuf[size_t(s) * channels + ch] = 0;
	}

	u32 processed = 0;
	while (m_soundbuf_chunks < audio.chunks.size())
	{
		avi_chunk_entry const entry = audio.chunks[m_soundbuf_chunks];
		u32 const chunksamples = audio.chunk_samples(entry);
		u32 const available = held - processed;
		if (available < chunksamples && !final)
			break;
		if (final && available == 0)
		{
			// no sound left: the rest become junk and leave the index
			if (error const err = ensure_tempbuffer(entry.length - 8); err != error::NONE)
				return err;
			std::fill_n(m_tempbuffer.begin(), entry.length - 8, 0);
			if (error const err = rewrite_chunk_at(entry.offset, CHUNK_JUNK, m_tempbuffer.data(), entry.length - 8); err != error::NONE)
				return err;
			audio.chunks.erase(audio.chunks.begin() + m_soundbuf_chunks);
			continue;
		}

		u32 const real = std::min(available, chunksamples);
		size_t const bytes = entry.length - 8;
		if (error const err = ensure_tempbuffer(bytes); err != error::NONE)
			return err;
		u8 *dest = m_tempbuffer.data();
		std::fill_n(dest, bytes, 0);
		s16 const *src = &m_soundbuf[size_t(processed) * channels];
		for (size_t i = 0; i < size_t(real) * channels; i++)
			put_u16le(dest + i * 2, u16(src[i]));
		if (error const err = rewrite_chunk_at(entry.offset, stream_chunk_id(1), dest, u32(bytes)); err != error::NONE)
			return err;
		audio.samples += real;
		m_info.audio_numsamples = audio.samples;
		processed += real;
		m_soundbuf_chunks++;
	}

	if (processed)
	{
		size_t const used = size_t(processed) * channels;
		std::copy(m_soundbuf.begin() + used, m_soundbuf.end(), m_soundbuf.begin());
		for (u32 ch = 0; ch < channels; ch++)
			m_soundbuf_chansamples[ch] = (m_soundbuf_chansamples[ch] > processed) ? m_soundbuf_chansamples[ch] - processed : 0;
	}
	return send_stream();
}


//-------------------------------------------------
//  appending
//-------------------------------------------------

error avi_writer::append_video_chunk(u32 length)
{
	avi_stream &video = m_streams[0];
	if (error const err = write_data_chunk(stream_chunk_id(0), m_tempbuffer.data(), length); err != error::NONE)
		return err;
	if (video.chunks.size() == video.chunks.capacity())
		video.chunks.reserve(video.chunks.size() + INDEX_GROWTH);
	video.chunks.push_back(avi_chunk_entry{ m_writeoffs - length - 8, length + 8 });
	video.samples = u32(video.chunks.size());
	m_info.video_numsamples = video.samples;
	return send_stream();
}

error avi_writer::append_rgb_frame(bitmap_rgb32 const &bitmap)
{
	if (m_done)
		return error::INVALID_STREAM;
	avi_stream &video = m_streams[0];
	if (video.format != 0 || video.depth != 24)
		return error::UNSUPPORTED_VIDEO_FORMAT;

	if (m_streams.size() > 1)
		if (error const err = write_sound_placeholder(u32(video.chunks.size())); err != error::NONE)
			return err;

	// bottom-up rows of blue, green, red; what the bitmap lacks is black
	u32 const width = video.width, height = video.height;
	u32 const length = width * height * 3;
	if (error const err = ensure_tempbuffer(length); err != error::NONE)
		return err;
	u32 const copywidth = std::min<u32>(width, u32(std::max(bitmap.width(), 0)));
	u32 const copyheight = std::min<u32>(height, u32(std::max(bitmap.height(), 0)));
	for (u32 y = 0; y < height; y++)
	{
		// hot path: one frame's pixels
		u8 *dest = &m_tempbuffer[size_t(height - 1 - y) * width * 3];
		if (y < copyheight)
		{
			u32 const *src = &bitmap.pix(s32(y));
			for (u32 x = 0; x < copywidth; x++, dest += 3)
			{
				u32 const pixel = src[x];
				dest[0] = u8(pixel);
				dest[1] = u8(pixel >> 8);
				dest[2] = u8(pixel >> 16);
			}
			std::fill_n(dest, size_t(width - copywidth) * 3, 0);
		}
		else
			std::fill_n(dest, size_t(width) * 3, 0);
	}
	return append_video_chunk(length);
}

error avi_writer::append_yuv_frame(bitmap_yuy16 const &bitmap)
{
	if (m_done)
		return error::INVALID_STREAM;
	avi_stream &video = m_streams[0];
	if (video.format != FORMAT_YUY2 && video.format != FORMAT_HFYU && video.format != FORMAT_VYUY && video.format != FORMAT_UYVY)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	// the whole frame must be there
	if (u32(std::max(bitmap.width(), 0)) < video.width || u32(std::max(bitmap.height(), 0)) < video.height)
		return error::INVALID_BITMAP;

	if (m_streams.size() > 1)
		if (error const err = write_sound_placeholder(u32(video.chunks.size())); err != error::NONE)
			return err;

	u32 const length = video.width * video.height * 2;
	if (error const err = ensure_tempbuffer(length); err != error::NONE)
		return err;
	bool const swap = video.format != FORMAT_UYVY;
	u8 *dest = m_tempbuffer.data();
	for (u32 y = 0; y < video.height; y++)
	{
		u16 const *src = &bitmap.pix(s32(y));
		for (u32 x = 0; x < video.width; x++, dest += 2)
		{
			u16 const pixel = swap ? u16((src[x] >> 8) | (src[x] << 8)) : src[x];
			put_u16le(dest, pixel);
		}
	}
	return append_video_chunk(length);
}

error avi_writer::append_sound(int channel, s16 const *samples, u32 numsamples, u32 sampleskip)
{
	if (m_done || m_streams.size() < 2)
		return error::INVALID_STREAM;
	avi_stream &audio = m_streams[1];
	if (channel < 0 || u32(channel) >= audio.channels)
		return error::INVALID_STREAM;
	u32 &held = m_soundbuf_chansamples[channel];
	if (u64(held) + numsamples > m_soundbuf_samples)
		return error::EXCEEDED_SOUND_BUFFER;

	u32 const channels = audio.channels;
	s16 *dest = &m_soundbuf[size_t(held) * channels + channel];
	for (u32 i = 0; i < numsamples; i++, dest += channels)
		*dest = samples[size_t(i) * (sampleskip + 1)];
	held += numsamples;
	return flush_sound(false);
}


//-------------------------------------------------
//  completion
//-------------------------------------------------

error avi_writer::finish()
{
	if (m_done)
		return m_finished;
	m_done = true;
	if (!m_file)
	{
		m_file.reset();
		return error::NONE;
	}

	error err = error::NONE;
	auto step = [&err] (error result) { if (err == error::NONE) err = result; return err == error::NONE; };

	// the head's fields (the lengths, the counts, the indexes' places) go
	// to the file together at the end
	m_holding_head = !m_file->is_stream() && (m_head_end != 0);
	if (m_streams.size() > 1)
		step(flush_sound(true));

	// close "movi"; a file still in its first RIFF gets the old index
	if (err == error::NONE && step(chunk_close()) && m_riffbase == 0)
		step(write_idx1());

	for (size_t s = 0; s < m_streams.size() && err == error::NONE; s++)
	{
		if (!step(write_strh(m_streams[s])))
			break;
		if (m_riffbase != 0)
			step(write_ix_chunks_and_indx(int(s)));
		else
		{
			if (step(ensure_tempbuffer(SUPER_INDEX_BYTES)))
			{
				std::fill_n(m_tempbuffer.begin(), SUPER_INDEX_BYTES, 0);
				step(rewrite_chunk_at(m_streams[s].index_offset, CHUNK_JUNK, m_tempbuffer.data(), SUPER_INDEX_BYTES));
			}
		}
	}
	if (err == error::NONE && step(write_avih(m_avihoffs)))
		step(chunk_close());
	// the fields the steps reached, as without the hold
	if (m_holding_head)
		step(commit_head());
	if (err == error::NONE)
		step(send_stream());

	// a movie cut short keeps what reached its own file, and replaces no
	// file that was there
	if ((err != error::NONE) || m_write_failure)
		m_file->discard(true);
	m_file.reset();
	m_tempbuffer.clear();
	m_tempbuffer.shrink_to_fit();
	m_soundbuf.clear();
	m_soundbuf.shrink_to_fit();
	m_finished = err;
	return err;
}


//-------------------------------------------------
//  creation
//-------------------------------------------------

error avi_writer::configure_for_write(avi_movie_info const &info)
{
	m_info = info;
	m_info.video_numsamples = 0;
	m_info.audio_numsamples = 0;
	try
	{
		avi_stream video;
		video.type = STREAMTYPE_VIDS;
		video.format = info.video_format;
		video.rate = info.video_timescale;
		video.scale = info.video_sampletime;
		video.width = info.video_width & ~3U;
		video.height = info.video_height & ~3U;
		video.depth = u16(info.video_depth);
		video.chunks.reserve(INDEX_GROWTH);
		m_streams.push_back(std::move(video));

		if (info.audio_channels)
		{
			avi_stream audio;
			audio.type = STREAMTYPE_AUDS;
			audio.format = info.audio_format;
			audio.rate = info.audio_timescale;
			audio.scale = info.audio_sampletime;
			audio.channels = u16(info.audio_channels);
			audio.samplebits = u16(info.audio_samplebits);
			audio.samplerate = info.audio_samplerate;
			audio.chunks.reserve(INDEX_GROWTH);
			m_streams.push_back(std::move(audio));

			m_soundbuf_samples = 2 * info.audio_samplerate;
			m_soundbuf.assign(size_t(m_soundbuf_samples) * info.audio_channels, 0);
			m_soundbuf_frames = info.video_sampletime ? u32(u64(info.video_timescale) * 75 / (u64(info.video_sampletime) * 100) + 1) : 1;
		}
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	return error::NONE;
}

} // anonymous namespace

} // namespace avi_detail


namespace {

// why a movie of that description cannot be written
avi_file::error refusal_of(avi_movie_info const &info)
{
	using error = avi_file::error;
	// uncompressed RGB or packed YUV video only
	if (info.video_format != 0 && info.video_format != avi_detail::FORMAT_YUY2 && info.video_format != avi_detail::FORMAT_UYVY && info.video_format != avi_detail::FORMAT_VYUY)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	if (!info.video_width || !info.video_height || !info.video_depth || (info.video_depth % 8))
		return error::UNSUPPORTED_VIDEO_FORMAT;
	// sizes are stored in multiples of 4; a frame must fit a chunk
	u64 const framebytes = u64(info.video_width & ~3U) * (info.video_height & ~3U) * ((info.video_depth + 7) / 8);
	if (!framebytes || framebytes + 8 > 0xffffffffULL || info.video_depth > 0xffff)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	if (info.video_timescale == 0 || info.video_sampletime == 0)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	if (info.audio_format != 0 || info.audio_channels > 2 || info.audio_samplebits != 16)
		return error::UNSUPPORTED_AUDIO_FORMAT;
	if (info.audio_channels && info.audio_samplerate == 0)
		return error::INVALID_SAMPLERATE;
	return avi_file::error::NONE;
}

} // anonymous namespace

avi_file::error avi_file::create_file(std::string const &filename, avi_movie_info const &info, ptr &file, std::error_condition *reason)
{
	if (error const refused = refusal_of(info); refused != error::NONE)
		return refused;
	osd_file::ptr host;
	u64 length = 0;
	if (std::error_condition const opened = osd_file::open_path(filename, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS | OPEN_FLAG_REPLACE_WHOLE, host, length))
	{
		if (reason)
			*reason = opened;
		return error::CANT_OPEN_FILE;
	}
	return create_file(std::move(host), info, file, reason);
}

avi_file::error avi_file::create_file(osd_file::ptr &&host, avi_movie_info const &info, ptr &file, std::error_condition *reason)
{
	if (!host)
		return error::CANT_OPEN_FILE;
	if (error const refused = refusal_of(info); refused != error::NONE)
	{
		// what the open made goes, and a file that was there stays
		host->discard();
		return refused;
	}

	std::unique_ptr<avi_detail::avi_writer> newfile;
	error err = error::NONE;
	try
	{
		newfile = std::make_unique<avi_detail::avi_writer>(std::move(host));
	}
	catch (std::bad_alloc const &)
	{
		err = error::NO_MEMORY;
	}
	if (err == error::NONE)
		err = newfile->configure_for_write(info);
	if (err == error::NONE)
		err = newfile->write_initial_headers();
	if (err != error::NONE)
	{
		if (reason && newfile)
			*reason = newfile->write_failure();
		// a file that is no AVI file is not left behind, and one that was
		// there stays; a FIFO or device is the user's own and stays
		if (newfile)
			newfile->discard_file();
		else if (host)
			host->discard();
		newfile.reset();
		host.reset();
		return err;
	}
	file = std::move(newfile);
	return error::NONE;
}
