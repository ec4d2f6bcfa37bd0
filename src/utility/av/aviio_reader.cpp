// AVI movie reader: the RIFF chunk walk, stream headers, the old and the
// OpenDML indexes (or a scan of the movie data when both are missing), RGB,
// I420, packed YUV and HuffYUV frames, PCM sound, and the chunk dump.

#include "aviio.h"

#include "aviio_format.h"

#include "osdprint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace avi_detail {

namespace {

// Opening a movie builds, for its streams, lists of where their chunks lie; frames and sound are
// then served from those lists. avi_file::open_file makes the reader and runs parse_file, which
// reads the stream headers first because the index parsers match chunk ids against m_streams.
// Whichever index they come from, entries hold the offset of the 8-byte chunk header and a length
// that includes it. Frame and sound reads go through load_chunk, which keeps one chunk in the
// shared m_tempbuffer, so a pointer into that buffer lasts only until the next load.
inline u8 clamp_byte(double v) { return u8(v < 0.0 ? 0 : v > 255.0 ? 255 : int(v)); }

// The read calls rely on a successful parse_file. They share one temporary buffer and the record
// of what it holds, so two threads must not read through the same object at once.
class avi_reader final : public avi_file_base
{
public:
	avi_reader(osd_file::ptr &&file, u64 length) : avi_file_base(std::move(file)), m_filelength(length) { }

	error parse_file();

	// a movie being read has nothing to complete
	error finish() override { m_file.reset(); return error::NONE; }
	void dump_chunks() override;
	error read_rgb_frame(u32 framenum, bitmap_argb32 &bitmap) override;
	error read_yuv_frame(u32 framenum, bitmap_yuy16 &bitmap) override;
	error read_sound(int channel, u32 firstsample, u32 numsamples, s16 *output) override;

	// nothing is added to a movie being read
	error append_rgb_frame(bitmap_rgb32 const &bitmap) override { return error::INVALID_STREAM; }
	error append_yuv_frame(bitmap_yuy16 const &bitmap) override { return error::INVALID_STREAM; }
	error append_sound(int channel, s16 const *samples, u32 numsamples, u32 sampleskip) override { return error::INVALID_STREAM; }

private:
	error read_at(u64 offset, void *data, u32 length);
	error read_chunk_header(u64 offset, u64 end, avi_chunk &chunk);
	error first_chunk(avi_chunk const &parent, avi_chunk &chunk);
	error next_chunk(avi_chunk const &parent, avi_chunk &chunk);
	bool find_chunk(avi_chunk const &parent, u32 type, u32 listtype, avi_chunk &chunk);
	error read_chunk_data(avi_chunk const &chunk, std::vector<u8> &data);
	error parse_header_list(avi_chunk const &hdrl);
	error parse_stream_list(avi_chunk const &strl);
	error parse_indx(avi_stream &stream);
	error parse_idx1(avi_chunk const &idx1, u64 movioffset);
	error scan_movi(avi_chunk const &movi);
	int stream_of_id(u32 id) const;
	avi_stream *video_stream();
	avi_stream *audio_stream_for_channel(int channel, int &offset);
	error load_chunk(avi_stream const &stream, u32 index);
	void dump_container(avi_chunk const &container, int indent);
	u64 container_start(avi_chunk const &chunk) const;
	u64 container_end(avi_chunk const &chunk) const;

	u64 m_filelength;
	// Stands for the whole file: type 0 marks it as a container without a header of its own, so
	// the same chunk walk serves the file level and the lists.
	avi_chunk m_rootchunk;

	// the chunk held in the temporary buffer by load_chunk
	avi_stream const *m_loaded_stream = nullptr;
	// This and the length below mean something only while m_loaded_stream is not null. The length
	// leaves out the 8-byte chunk header.
	u32 m_loaded_index = 0;
	u32 m_loaded_length = 0;
};


//-------------------------------------------------
//  low-level access
//-------------------------------------------------

error avi_reader::read_at(u64 offset, void *data, u32 length)
{
	u32 actual = 0;
	// A short read counts as a failure, so callers never work on a partly filled buffer.
	if (m_file->read_at(data, offset, length, actual) || actual != length)
		return error::READ_ERROR;
	return error::NONE;
}


//-------------------------------------------------
//  reading
//-------------------------------------------------

avi_stream *avi_reader::video_stream()
{
	for (auto &stream : m_streams)
		if (stream.is_video())
			return &stream;
	return nullptr;
}

// Channels are numbered across all audio streams: with two stereo streams, channel 3 is found in
// the second one, whose first_channel is 2, and offset becomes 1.
avi_stream *avi_reader::audio_stream_for_channel(int channel, int &offset)
{
	for (auto &stream : m_streams)
		if (stream.is_audio() && channel >= int(stream.first_channel) && channel < int(stream.first_channel + stream.channels))
		{
			offset = channel - int(stream.first_channel);
			return &stream;
		}
	return nullptr;
}

u64 avi_reader::container_start(avi_chunk const &chunk) const
{
	if (chunk.type == 0)
		return 0;
	// The children start after the type, the length and the list type, 4 bytes each.
	return chunk.offset + 12;
}

u64 avi_reader::container_end(avi_chunk const &chunk) const
{
	if (chunk.type == 0)
		return m_filelength;
	// The length counts the list type but not the 8 bytes before it. A list that claims to reach
	// past the end of the file is cut there, so a walk cannot leave the file.
	return std::min(chunk.offset + 8 + chunk.size, m_filelength);
}

error avi_reader::read_chunk_header(u64 offset, u64 end, avi_chunk &chunk)
{
	// END is the normal finish of a walk, and callers tell it apart from real errors. One to seven
	// stray bytes at the end of a container also count as END.
	if (offset + 8 > end)
		return error::END;
	u8 header[12];
	if (error const err = read_at(offset, header, 8); err != error::NONE)
		return err;
	chunk.offset = offset;
	chunk.type = get_u32le(&header[0]);
	chunk.size = get_u32le(&header[4]);
	chunk.listtype = 0;
	if (chunk.type == CHUNK_RIFF || chunk.type == CHUNK_LIST)
	{
		// The length must cover at least the list type. A list whose length is still 0, as the
		// writer stores it until the list is closed, is refused here.
		if (chunk.size < 4 || offset + 12 > end)
			return error::INVALID_DATA;
		if (error const err = read_at(offset + 8, &header[8], 4); err != error::NONE)
			return err;
		chunk.listtype = get_u32le(&header[8]);
	}
	return error::NONE;
}

error avi_reader::first_chunk(avi_chunk const &parent, avi_chunk &chunk)
{
	return read_chunk_header(container_start(parent), container_end(parent), chunk);
}

// Uses chunk both as the current position and as the result, so a caller must not change its
// offset or size between steps.
error avi_reader::next_chunk(avi_chunk const &parent, avi_chunk &chunk)
{
	// Chunks start on even offsets, and the pad byte is not counted in the length: a chunk at 100
	// with 5 bytes of data is followed by one at 100 + 8 + 5 + 1 = 114.
	u64 const next = chunk.offset + 8 + chunk.size + (chunk.size & 1);
	return read_chunk_header(next, container_end(parent), chunk);
}

// Looks only at the direct children of parent, from the first one on; a listtype of 0 accepts any.
// A read error ends the search just as the end does, and chunk then holds no match.
bool avi_reader::find_chunk(avi_chunk const &parent, u32 type, u32 listtype, avi_chunk &chunk)
{
	for (error err = first_chunk(parent, chunk); err == error::NONE; err = next_chunk(parent, chunk))
		if (chunk.type == type && (listtype == 0 || chunk.listtype == listtype))
			return true;
	return false;
}

error avi_reader::read_chunk_data(avi_chunk const &chunk, std::vector<u8> &data)
{
	// Both limits are tested before the buffer is sized, so a false length in the file cannot
	// cause a huge allocation.
	if (chunk.size > MAX_HEADER_CHUNK || chunk.offset + 8 + chunk.size > m_filelength)
		return error::INVALID_DATA;
	try
	{
		data.assign(size_t(chunk.size), 0);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	return chunk.size ? read_at(chunk.offset + 8, data.data(), u32(chunk.size)) : error::NONE;
}

// Collects one stream in a local object and adds it to m_streams only when the whole list was
// read. The order of the additions matters, as the two digits of a chunk id are the stream's
// position in m_streams.
error avi_reader::parse_stream_list(avi_chunk const &strl)
{
	if (m_streams.size() >= MAX_STREAMS)
		return error::INVALID_DATA;
	avi_stream stream;
	std::vector<u8> data;
	avi_chunk chunk;
	bool have_strh = false;
	for (error err = first_chunk(strl, chunk); ; err = next_chunk(strl, chunk))
	{
		if (err == error::END)
			break;
		if (err != error::NONE)
			return err;
		if (chunk.type == CHUNK_STRH)
		{
			if (error const e = read_chunk_data(chunk, data); e != error::NONE)
				return e;
			// The last field read is the 4-byte sample count at offset 32, hence 36 bytes.
			if (data.size() < 36)
				return error::INVALID_DATA;
			stream.type = get_u32le(&data[0]);
			stream.scale = get_u32le(&data[20]);
			stream.rate = get_u32le(&data[24]);
			stream.samples = get_u32le(&data[32]);
			have_strh = true;
		}
		else if (chunk.type == CHUNK_STRF && have_strh)
		{
			// The layout of this chunk depends on the stream type, which is why one that comes
			// before the stream header is passed over.
			if (error const e = read_chunk_data(chunk, data); e != error::NONE)
				return e;
			if (stream.is_video())
			{
				if (data.size() < 40)
					return error::INVALID_DATA;
				stream.width = get_u32le(&data[4]);
				s32 const height = s32(get_u32le(&data[8]));
				stream.topdown = height < 0;
				// A negative height means rows stored top-down: -480 gives 480 rows with topdown
				// set. The negation is done in 64 bits because the lowest s32 value has no
				// positive counterpart in 32 bits.
				stream.height = height < 0 ? u32(-s64(height)) : u32(height);
				stream.depth = get_u16le(&data[14]);
				stream.format = get_u32le(&data[16]);
				if (stream.format == FORMAT_HFYU)
				{
					auto huff = std::make_unique<huffyuv_data>();
					// the stream's own header follows the bitmap information header
					if (!parse_huffyuv_header(data.data() + 40, u32(data.size()) - 40, stream.height, *huff))
						return error::UNSUPPORTED_FEATURE;
					// A header that gives no bit depth falls back on the bitmap header's, rounded
					// down to a multiple of 8, so 20 would become 16.
					if (huff->bitstream_bpp == 0)
						huff->bitstream_bpp = stream.depth & ~7;
					stream.huffyuv = std::move(huff);
				}
			}
			else if (stream.is_audio())
			{
				if (data.size() < 16)
					return error::INVALID_DATA;
				u16 const tag = get_u16le(&data[0]);
				// Tag 1 is plain PCM and is kept as 0, the value read_sound and the writer use for
				// it. Other tags stay as they are, and read_sound refuses them.
				stream.format = (tag == 1) ? 0 : tag;
				stream.channels = get_u16le(&data[2]);
				stream.samplerate = get_u32le(&data[4]);
				stream.samplebits = get_u16le(&data[14]);
			}
		}
		else if (chunk.type == CHUNK_INDX)
		{
			// Only the place is noted here; parse_indx reads the index later. An offset of 0 can
			// mean "no index", since a chunk inside a list never starts at 0.
			stream.index_offset = chunk.offset;
			stream.index_length = chunk.size > 0xffffffffULL ? 0xffffffff : u32(chunk.size);
		}
	}
	if (!have_strh)
		return error::INVALID_DATA;
	m_streams.push_back(std::move(stream));
	return error::NONE;
}

error avi_reader::parse_header_list(avi_chunk const &hdrl)
{
	avi_chunk chunk;
	for (error err = first_chunk(hdrl, chunk); ; err = next_chunk(hdrl, chunk))
	{
		if (err == error::END)
			return error::NONE;
		if (err != error::NONE)
			return err;
		if (chunk.type == CHUNK_LIST && chunk.listtype == LIST_STRL)
			if (error const e = parse_stream_list(chunk); e != error::NONE)
				return e;
	}
}

// An id is two decimal digits and a two-letter tag, first character in the lowest byte: "01wb"
// gives digits 0 and 1, so stream 1, and is accepted only if that stream is audio. Anything else,
// such as an index or junk chunk, gives -1, which callers take as "not stream data".
int avi_reader::stream_of_id(u32 id) const
{
	int const d0 = int(id & 0xff) - '0';
	int const d1 = int((id >> 8) & 0xff) - '0';
	if (d0 < 0 || d0 > 9 || d1 < 0 || d1 > 9)
		return -1;
	int const num = d0 * 10 + d1;
	if (num >= int(m_streams.size()))
		return -1;
	u32 const tag = id >> 16;
	avi_stream const &stream = m_streams[num];
	if (stream.is_video() && (tag == (u32('d') | (u32('b') << 8)) || tag == (u32('d') | (u32('c') << 8))))
		return num;
	if (stream.is_audio() && tag == (u32('w') | (u32('b') << 8)))
		return num;
	return -1;
}

// Follows two levels: the super index lists the places of chunk indexes, and each of those lists
// the stream's data chunks. Entries are added in index order, which becomes the frame order. The
// ids are not compared here; load_chunk does that when an entry is used.
error avi_reader::parse_indx(avi_stream &stream)
{
	std::vector<u8> super;
	avi_chunk chunk;
	if (error const err = read_chunk_header(stream.index_offset, m_filelength, chunk); err != error::NONE)
		return err;
	if (error const err = read_chunk_data(chunk, super); err != error::NONE)
		return err;
	// The first field is the entry size in 4-byte units: 4 for the 16-byte super index entries,
	// and 2 for the 8-byte entries of the chunk indexes below.
	if (super.size() < 24 || get_u16le(&super[0]) != 4 || super[3] != AVI_INDEX_OF_INDEXES)
		return error::INVALID_DATA;
	// The stored count is limited to the entries that fit behind the 24-byte header, so a count
	// too large cannot lead past the buffer.
	u32 const entries = std::min<u32>(get_u32le(&super[4]), u32((super.size() - 24) / 16));
	std::vector<u8> ix;
	for (u32 i = 0; i < entries; i++)
	{
		u64 const ixoffset = get_u64le(&super[24 + i * 16]);
		avi_chunk ixchunk;
		if (error const err = read_chunk_header(ixoffset, m_filelength, ixchunk); err != error::NONE)
			return err;
		// These indexes grow with the movie, so they are bounded by the file length and not by the
		// MAX_HEADER_CHUNK limit of read_chunk_data.
		if (ixchunk.size > 0xffffffffULL || ixoffset + 8 + ixchunk.size > m_filelength)
			return error::INVALID_DATA;
		try
		{
			ix.assign(size_t(ixchunk.size), 0);
		}
		catch (std::bad_alloc const &)
		{
			return error::NO_MEMORY;
		}
		if (!ix.empty())
			if (error const err = read_at(ixoffset + 8, ix.data(), u32(ix.size())); err != error::NONE)
				return err;
		if (ix.size() < 24 || get_u16le(&ix[0]) != 2 || ix[3] != AVI_INDEX_OF_CHUNKS)
			return error::INVALID_DATA;
		u32 const count = std::min<u32>(get_u32le(&ix[4]), u32((ix.size() - 24) / 8));
		u64 const base = get_u64le(&ix[12]);
		for (u32 n = 0; n < count; n++)
		{
			u64 const dataoffset = base + get_u32le(&ix[24 + n * 8]);
			// The top bit of the length is a flag (not a key frame) in OpenDML indexes, not part
			// of the size.
			u32 const length = get_u32le(&ix[24 + n * 8 + 4]) & 0x7fffffff;
			if (dataoffset < 8 || dataoffset + length > m_filelength)
				return error::INVALID_DATA;
			// OpenDML offsets point at the data, past the chunk header, while entries start at the
			// header: a data offset of 0x1008 with length 100 is stored as 0x1000 and 108. The
			// test above for less than 8 keeps the subtraction from wrapping.
			stream.chunks.push_back(avi_chunk_entry{ dataoffset - 8, length + 8 });
		}
	}
	return error::NONE;
}

error avi_reader::parse_idx1(avi_chunk const &idx1, u64 movioffset)
{
	if (idx1.size > 0xffffffffULL || idx1.offset + 8 + idx1.size > m_filelength)
		return error::INVALID_DATA;
	// An incomplete entry at the end is dropped. As the size fits 32 bits, entries * 16 does too.
	u32 const entries = u32(idx1.size / 16);
	std::vector<u8> data;
	try
	{
		data.assign(size_t(entries) * 16, 0);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	if (entries)
		if (error const err = read_at(idx1.offset + 8, data.data(), entries * 16); err != error::NONE)
			return err;

	// offsets count from the "movi" list type, or in some files from the
	// start of the file: the first entry tells which
	u64 base = movioffset + 8;
	// Only the first entry of a known stream is probed. With the "movi" list at 2000, base is 2008
	// and a first chunk at 2012 has offset 4. If the entry holds 2012 instead, the probe at 4020
	// normally finds no such id, and base becomes 0 for all entries.
	for (u32 i = 0; i < entries; i++)
	{
		u32 const id = get_u32le(&data[i * 16]);
		if (stream_of_id(id) < 0)
			continue;
		u8 probe[4];
		u64 const relative = base + get_u32le(&data[i * 16 + 8]);
		if (relative + 4 > m_filelength || read_at(relative, probe, 4) != error::NONE || get_u32le(probe) != id)
			base = 0;
		break;
	}
	for (u32 i = 0; i < entries; i++)
	{
		int const num = stream_of_id(get_u32le(&data[i * 16]));
		if (num < 0)
			continue;
		u64 const offset = base + get_u32le(&data[i * 16 + 8]);
		u32 const length = get_u32le(&data[i * 16 + 12]);
		if (offset + 8 + u64(length) > m_filelength)
			return error::INVALID_DATA;
		m_streams[num].chunks.push_back(avi_chunk_entry{ offset, length + 8 });
	}
	return error::NONE;
}

error avi_reader::scan_movi(avi_chunk const &movi)
{
	avi_chunk chunk;
	for (error err = first_chunk(movi, chunk); ; err = next_chunk(movi, chunk))
	{
		if (err == error::END)
			return error::NONE;
		if (err != error::NONE)
			return err;
		// "rec " lists only group chunks inside the movie data, so their contents are added to the
		// same stream lists, in file order.
		if (chunk.type == CHUNK_LIST && chunk.listtype == LIST_REC)
		{
			if (error const e = scan_movi(chunk); e != error::NONE)
				return e;
			continue;
		}
		int const num = stream_of_id(chunk.type);
		if (num >= 0)
		{
			// The limit keeps the size plus the 8 header bytes within 32 bits: 0xfffffff7 + 8 =
			// 0xffffffff.
			if (chunk.size > 0xfffffff7ULL || chunk.offset + 8 + chunk.size > m_filelength)
				return error::INVALID_DATA;
			m_streams[num].chunks.push_back(avi_chunk_entry{ chunk.offset, u32(chunk.size + 8) });
		}
	}
}

error avi_reader::parse_file()
{
	m_rootchunk = avi_chunk{ 0, m_filelength, 0, 0 };
	avi_chunk riff;
	if (error const err = first_chunk(m_rootchunk, riff); err != error::NONE)
		return (err == error::END) ? error::INVALID_DATA : err;
	if (riff.type != CHUNK_RIFF || riff.listtype != LIST_AVI)
		return error::INVALID_DATA;

	avi_chunk hdrl;
	if (!find_chunk(riff, CHUNK_LIST, LIST_HDRL, hdrl))
		return error::INVALID_DATA;
	if (error const err = parse_header_list(hdrl); err != error::NONE)
		return err;
	avi_chunk movi;
	// The list is required even when an index exists; its offset is also what "idx1" offsets are
	// measured from.
	if (!find_chunk(riff, CHUNK_LIST, LIST_MOVI, movi))
		return error::INVALID_DATA;

	// the chunk index: OpenDML super indexes, else "idx1", else a scan of
	// every "movi" list
	bool indexed = false;
	for (auto &stream : m_streams)
		if (stream.index_offset)
		{
			if (error const err = parse_indx(stream); err != error::NONE)
				return err;
			indexed = true;
		}
	avi_chunk idx1;
	if (!indexed && find_chunk(riff, CHUNK_IDX1, 0, idx1))
	{
		if (error const err = parse_idx1(idx1, movi.offset); err != error::NONE)
			return err;
		indexed = true;
	}
	if (!indexed)
	{
		avi_chunk outer;
		// Walks the file level because a long movie continues in further RIFFs after the first.
		for (error err = first_chunk(m_rootchunk, outer); err == error::NONE; err = next_chunk(m_rootchunk, outer))
		{
			if (outer.type != CHUNK_RIFF)
				continue;
			avi_chunk list;
			if (find_chunk(outer, CHUNK_LIST, LIST_MOVI, list))
				if (error const e = scan_movi(list); e != error::NONE)
					return e;
		}
	}

	// the movie description: the first video stream and every audio stream
	m_info = avi_movie_info();
	u32 channels = 0;
	bool have_audio = false;
	bool have_video = false;
	for (auto &stream : m_streams)
	{
		if (stream.is_video() && !have_video)
		{
			have_video = true;
			m_info.video_format = stream.format;
			m_info.video_timescale = stream.rate;
			m_info.video_sampletime = stream.scale;
			// The frame count is the number of chunks found, not the header's count, so framenum
			// can be checked against the same list. The audio count below does come from the
			// stream header.
			m_info.video_numsamples = u32(stream.chunks.size());
			m_info.video_width = stream.width;
			m_info.video_height = stream.height;
			m_info.video_depth = stream.depth;
		}
		else if (stream.is_audio())
		{
			if (stream.samplerate == 0)
				return error::INVALID_SAMPLERATE;
			// The movie description has room for one sound format only, so all audio streams must
			// agree on format, rate and sample size. Their channel counts may differ and are added
			// up.
			if (have_audio && (stream.format != m_info.audio_format || stream.samplerate != m_info.audio_samplerate || stream.samplebits != m_info.audio_samplebits))
				return error::INCOMPATIBLE_AUDIO_STREAMS;
			if (!have_audio)
			{
				m_info.audio_format = stream.format;
				m_info.audio_timescale = stream.rate;
				m_info.audio_sampletime = stream.scale;
				m_info.audio_numsamples = stream.samples;
				m_info.audio_samplebits = stream.samplebits;
				m_info.audio_samplerate = stream.samplerate;
			}
			have_audio = true;
			stream.first_channel = channels;
			channels += stream.channels;
		}
	}
	m_info.audio_channels = channels;
	return error::NONE;
}

// Leaves the whole chunk in m_tempbuffer, its data starting at byte 8. The caller must have
// checked index against the stream's chunk list. m_streams must not change after the first load,
// because m_loaded_stream points into it.
error avi_reader::load_chunk(avi_stream const &stream, u32 index)
{
	if (m_loaded_stream == &stream && m_loaded_index == index)
		return error::NONE;
	// Cleared before the buffer is touched: if a step below fails, the buffer may be partly
	// overwritten, and the next call must not take it for the old chunk.
	m_loaded_stream = nullptr;
	avi_chunk_entry const &entry = stream.chunks[index];
	if (entry.length < 8 || entry.offset + entry.length > m_filelength)
		return error::INVALID_DATA;
	if (error const err = ensure_tempbuffer(entry.length); err != error::NONE)
		return err;
	if (error const err = read_at(entry.offset, m_tempbuffer.data(), entry.length); err != error::NONE)
		return err;
	u32 const id = get_u32le(m_tempbuffer.data());
	int const num = stream_of_id(id);
	// An index may point at the wrong place, so the id found there must name the very stream asked
	// for.
	if (num < 0 || &m_streams[num] != &stream)
		return error::INVALID_DATA;
	m_loaded_stream = &stream;
	m_loaded_index = index;
	m_loaded_length = entry.length - 8;
	return error::NONE;
}

error avi_reader::read_rgb_frame(u32 framenum, bitmap_argb32 &bitmap)
{
	avi_stream *const stream = video_stream();
	if (!stream)
		return error::INVALID_STREAM;
	if (framenum >= stream->chunks.size())
		return error::INVALID_FRAME;
	if (stream->format != 0 && stream->format != FORMAT_RGB && stream->format != FORMAT_DIB && stream->format != FORMAT_RAW && stream->format != FORMAT_I420)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	if (stream->format != FORMAT_I420 && stream->depth != 24)
		return error::UNSUPPORTED_VIDEO_FORMAT;

	// the frame's data must hold the whole picture before a bitmap is sized
	// for it
	u32 const width = stream->width, height = stream->height;
	if (error const err = load_chunk(*stream, framenum); err != error::NONE)
		return err;
	u64 const available = m_loaded_length;
	// Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16. The size
	// test below does not ask for padding after the last row.
	u64 const stride = (u64(width) * 3 + 3) & ~u64(3);
	// Chroma planes have half the size in both directions, rounded up, so a width of 5 has 3
	// chroma columns. The blue plane follows the luma, and the red plane follows the blue.
	u64 const cwidth = (width + 1) / 2, cheight = (height + 1) / 2;
	u64 const ysize = u64(width) * height, csize = cwidth * cheight;
	if (stream->format == FORMAT_I420 ? (ysize + 2 * csize > available) : (height && stride * (height - 1) + u64(width) * 3 > available))
		return error::INVALID_DATA;

	// The bitmap only grows; one that is already large enough keeps its size, and the pixels
	// outside the frame are left alone. The second test catches a resize that did not give the
	// size needed.
	if (u32(std::max(bitmap.width(), 0)) < width || u32(std::max(bitmap.height(), 0)) < height)
		bitmap.resize(s32(std::min<u32>(width, 0x7fffffff)), s32(std::min<u32>(height, 0x7fffffff)));
	if (u32(std::max(bitmap.width(), 0)) < width || u32(std::max(bitmap.height(), 0)) < height)
		return error::INVALID_BITMAP;
	u8 const *const data = m_tempbuffer.data() + 8;

	if (stream->format == FORMAT_I420)
	{
		for (u32 y = 0; y < height; y++)
		{
			u32 *const dest = &bitmap.pix(s32(y));
			for (u32 x = 0; x < width; x++)
			{
				double const Y = data[size_t(y) * width + x];
				double const u = double(data[ysize + (y / 2) * cwidth + x / 2]) - 128.0;
				double const v = double(data[ysize + csize + (y / 2) * cwidth + x / 2]) - 128.0;
				u8 const r = clamp_byte(Y + 1.370705 * v);
				u8 const g = clamp_byte(Y - 0.698001 * v - 0.337633 * u);
				u8 const b = clamp_byte(Y + 1.732446 * u);
				dest[x] = 0xff000000U | (u32(r) << 16) | (u32(g) << 8) | b;
			}
		}
		return error::NONE;
	}

	// rows of blue, green, red padded to 4 bytes, bottom-up unless the
	// height was negative
	for (u32 y = 0; y < height; y++)
	{
		// For a bottom-up picture of 480 rows, bitmap row 0 comes from stored row 479.
		u8 const *src = data + stride * (stream->topdown ? y : height - 1 - y);
		u32 *const dest = &bitmap.pix(s32(y));
		for (u32 x = 0; x < width; x++, src += 3)
			dest[x] = 0xff000000U | (u32(src[2]) << 16) | (u32(src[1]) << 8) | src[0];
	}
	return error::NONE;
}

error avi_reader::read_yuv_frame(u32 framenum, bitmap_yuy16 &bitmap)
{
	avi_stream *const stream = video_stream();
	if (!stream)
		return error::INVALID_STREAM;
	if (framenum >= stream->chunks.size())
		return error::INVALID_FRAME;
	if (stream->format != FORMAT_YUY2 && stream->format != FORMAT_HFYU && stream->format != FORMAT_VYUY && stream->format != FORMAT_UYVY)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	u32 const width = stream->width, height = stream->height;
	// Unlike read_rgb_frame, this does not resize: the caller must bring a bitmap at least as
	// large as the frame.
	if (u32(std::max(bitmap.width(), 0)) < width || u32(std::max(bitmap.height(), 0)) < height)
		return error::INVALID_BITMAP;

	if (error const err = load_chunk(*stream, framenum); err != error::NONE)
		return err;
	u8 const *const data = m_tempbuffer.data() + 8;

	if (stream->format == FORMAT_HFYU)
	{
		if (!stream->huffyuv)
			return error::UNSUPPORTED_FEATURE;
		return decode_huffyuv_frame(*stream->huffyuv, data, m_loaded_length, width, height, bitmap);
	}

	// The bitmap wants luma in the high byte. YUY2 stores it first, so the bytes 10 80 (hex) read
	// as 0x8010 and are swapped to 0x1080; UYVY stores chroma first and already fits.
	bool const swap = stream->format != FORMAT_UYVY;
	// A frame with too little data fills only the pixels it has, and the rest of the bitmap keeps
	// its contents. A width of 0 gives no pixels, so the division below is not reached.
	u64 const pixels = std::min<u64>(u64(width) * height, m_loaded_length / 2);
	for (u64 p = 0; p < pixels; p++)
	{
		u16 const raw = get_u16le(&data[p * 2]);
		bitmap.pix(s32(p / width), s32(p % width)) = swap ? u16((raw >> 8) | (raw << 8)) : raw;
	}
	return error::NONE;
}

error avi_reader::read_sound(int channel, u32 firstsample, u32 numsamples, s16 *output)
{
	int offset = 0;
	avi_stream *const stream = audio_stream_for_channel(channel, offset);
	if (!stream)
		return error::INVALID_STREAM;
	if (stream->format != 0 || (stream->samplebits != 8 && stream->samplebits != 16))
		return error::UNSUPPORTED_AUDIO_FORMAT;
	if (firstsample >= stream->samples)
		return error::INVALID_FRAME;
	// A request past the end of the stream is shortened, and output beyond the shortened count is
	// not written.
	numsamples = std::min(numsamples, stream->samples - firstsample);

	u32 const bytes = stream->samplebits / 8;
	u32 const align = stream->block_align();
	u32 chunk = 0;
	u64 chunkbase = 0;
	for (u32 i = 0; i < numsamples; i++)
	{
		u64 const sample = u64(firstsample) + i;
		// Moves on to the chunk that holds the sample, with chunkbase as the number of samples
		// before it; chunks without a whole sample are passed over. Samples only rise within a
		// call, so the search never has to go back.
		while (chunk < stream->chunks.size() && sample >= chunkbase + stream->chunk_samples(stream->chunks[chunk]))
			chunkbase += stream->chunk_samples(stream->chunks[chunk++]);
		// The header may promise more samples than the indexed chunks hold; those come out as
		// silence.
		if (chunk >= stream->chunks.size())
		{
			output[i] = 0;
			continue;
		}
		// Called for every sample, but it reads the file only when the chunk changes.
		if (error const err = load_chunk(*stream, chunk); err != error::NONE)
			return err;
		// Channels are interleaved: with 16-bit stereo and a block of 4 bytes, sample 10 of a
		// chunk for the second channel lies at 8 + 40 + 2 = byte 50 of the buffer.
		u8 const *const src = m_tempbuffer.data() + 8 + (sample - chunkbase) * align + u32(offset) * bytes;
		// 8-bit sound is unsigned with its middle at 128, so 0 becomes -32768, 128 becomes 0 and
		// 255 becomes 32512.
		output[i] = (bytes == 2) ? s16(get_u16le(src)) : s16(src[0] * 256 - 0x8000);
	}
	return error::NONE;
}


//-------------------------------------------------
//  chunk dump
//-------------------------------------------------

std::string hex_text(u64 value)
{
	char buffer[32];
	// %X takes 32 bits, so a larger value is printed in two parts. The lower one is padded with
	// zeros to keep its place: 0x100000005 gives "1" and "00000005".
	if (value >> 32)
		std::snprintf(buffer, sizeof(buffer), "%X%08X", u32(value >> 32), u32(value));
	else
		std::snprintf(buffer, sizeof(buffer), "%X", u32(value));
	return buffer;
}

// Prints each child, calling itself for lists with 4 more columns of indent. An error ends only
// the container it occurs in; the callers go on with their next chunk.
void avi_reader::dump_container(avi_chunk const &container, int indent)
{
	if (container.type != 0 && container.type != CHUNK_RIFF && container.type != CHUNK_LIST)
	{
		osd_print_info("[chunk error %d]\n", int(error::INVALID_DATA));
		return;
	}
	avi_chunk chunk;
	error err;
	for (err = first_chunk(container, chunk); err == error::NONE; err = next_chunk(container, chunk))
	{
		auto ch = [&chunk] (int n) { return char(chunk.type >> (8 * n)); };
		std::string line(size_t(indent), ' ');
		char buffer[64];
		std::snprintf(buffer, sizeof(buffer), "chunk = %c%c%c%c, size=", ch(0), ch(1), ch(2), ch(3));
		line += buffer;
		line += hex_text(chunk.size) + " (" + hex_text(chunk.offset) + ")\n";
		osd_print_info("%s", line.c_str());

		if (chunk.type == CHUNK_RIFF || chunk.type == CHUNK_LIST)
		{
			auto lt = [&chunk] (int n) { return char(chunk.listtype >> (8 * n)); };
			std::string const typeline = std::string(size_t(indent), ' ') + std::string{ 't', 'y', 'p', 'e', ' ', '=', ' ', lt(0), lt(1), lt(2), lt(3), '\n' };
			osd_print_info("%s", typeline.c_str());
			dump_container(chunk, indent + 4);
		}
		else if (chunk.size != 0 && chunk.size < 0x100000)
		{
			// At most the first 512 bytes are shown, and chunks of 1 MiB or more get only their
			// header line.
			u32 const shown = u32(std::min<u64>(chunk.size, 512));
			u8 data[512];
			if (read_at(chunk.offset + 8, data, shown) != error::NONE)
			{
				osd_print_info("[chunk error %d]\n", int(error::READ_ERROR));
				return;
			}
			std::string text;
			for (u32 i = 0; i < shown; i++)
			{
				if ((i % 16) == 0)
					text += std::string(size_t(indent) + 3, ' ');
				std::snprintf(buffer, sizeof(buffer), "%02X ", data[i]);
				text += buffer;
				if ((i % 16) == 15)
					text += '\n';
			}
			if (chunk.size % 16)
				text += '\n';
			osd_print_info("%s", text.c_str());
		}
	}
	if (err != error::END)
		osd_print_info("[chunk error %d]\n", int(err));
}

void avi_reader::dump_chunks()
{
	// finish() releases the file, after which there is nothing to walk.
	if (m_file)
		dump_container(m_rootchunk, 0);
}

} // anonymous namespace

} // namespace avi_detail


avi_file::error avi_file::open_file(std::string const &filename, ptr &file)
{
	osd_file::ptr host;
	u64 length = 0;
	if (osd_file::open_path(filename, OPEN_FLAG_FOR_READ, host, length))
		return error::CANT_OPEN_FILE;
	std::unique_ptr<avi_detail::avi_reader> newfile;
	try
	{
		newfile = std::make_unique<avi_detail::avi_reader>(std::move(host), length);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	if (error const err = newfile->parse_file(); err != error::NONE)
		return err;
	// The caller's pointer is set only after the whole parse succeeded. On the earlier returns it
	// keeps its value, and a reader already made is destroyed along with its file.
	file = std::move(newfile);
	return error::NONE;
}
