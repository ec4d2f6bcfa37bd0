// The RIFF layout of AVI files as the reader and the writer share it: chunk,
// list and stream codes, the limits of both sides, the records of streams
// and chunks, and what an open movie of either kind keeps.  Every field of
// the format is little-endian.
#pragma once

#include "aviio.h"
#include "aviio_huffyuv.h"

#include "byteorder.h"
#include "osdfile.h"

#include <memory>
#include <vector>

namespace avi_detail {

using error = avi_file::error;

using util::get_u16le;
using util::get_u32le;
using util::get_u64le;
using util::put_u16le;
using util::put_u32le;
using util::put_u64le;

//**************************************************************************
//  CONSTANTS
//**************************************************************************

constexpr u32 CHUNK_RIFF = avi_fourcc('R', 'I', 'F', 'F');
constexpr u32 CHUNK_LIST = avi_fourcc('L', 'I', 'S', 'T');
constexpr u32 CHUNK_JUNK = avi_fourcc('J', 'U', 'N', 'K');
constexpr u32 CHUNK_AVIH = avi_fourcc('a', 'v', 'i', 'h');
constexpr u32 CHUNK_STRH = avi_fourcc('s', 't', 'r', 'h');
constexpr u32 CHUNK_STRF = avi_fourcc('s', 't', 'r', 'f');
constexpr u32 CHUNK_INDX = avi_fourcc('i', 'n', 'd', 'x');
constexpr u32 CHUNK_IDX1 = avi_fourcc('i', 'd', 'x', '1');

constexpr u32 LIST_AVI = avi_fourcc('A', 'V', 'I', ' ');
constexpr u32 LIST_AVIX = avi_fourcc('A', 'V', 'I', 'X');
constexpr u32 LIST_HDRL = avi_fourcc('h', 'd', 'r', 'l');
constexpr u32 LIST_STRL = avi_fourcc('s', 't', 'r', 'l');
constexpr u32 LIST_MOVI = avi_fourcc('m', 'o', 'v', 'i');
constexpr u32 LIST_REC = avi_fourcc('r', 'e', 'c', ' ');

constexpr u32 STREAMTYPE_VIDS = avi_fourcc('v', 'i', 'd', 's');
constexpr u32 STREAMTYPE_AUDS = avi_fourcc('a', 'u', 'd', 's');

constexpr u32 HANDLER_DIB = avi_fourcc('D', 'I', 'B', ' ');
constexpr u32 HANDLER_HFYU = avi_fourcc('h', 'f', 'y', 'u');

constexpr u32 FORMAT_UYVY = avi_fourcc('U', 'Y', 'V', 'Y');
constexpr u32 FORMAT_VYUY = avi_fourcc('V', 'Y', 'U', 'Y');
constexpr u32 FORMAT_YUY2 = avi_fourcc('Y', 'U', 'Y', '2');
constexpr u32 FORMAT_HFYU = avi_fourcc('H', 'F', 'Y', 'U');
constexpr u32 FORMAT_I420 = avi_fourcc('I', '4', '2', '0');
constexpr u32 FORMAT_DIB = avi_fourcc('D', 'I', 'B', ' ');
constexpr u32 FORMAT_RGB = avi_fourcc('R', 'G', 'B', ' ');
constexpr u32 FORMAT_RAW = avi_fourcc('R', 'A', 'W', ' ');

// AVIF_HASINDEX | AVIF_ISINTERLEAVED
constexpr u32 AVI_HEADER_FLAGS = 0x110;
// AVIIF_KEYFRAME
constexpr u32 AVI_INDEX_KEYFRAME = 0x10;

constexpr u32 AVI_INDEX_OF_INDEXES = 0x00;
constexpr u32 AVI_INDEX_OF_CHUNKS = 0x01;

// a RIFF is closed this far short of 2 GiB
constexpr u64 RIFF_LIMIT = 0x7ffffc00;
// room kept in each stream's header list for its super index
constexpr u32 SUPER_INDEX_BYTES = 4120;
constexpr u32 SUPER_INDEX_ENTRIES = 256;
constexpr int MAX_STACK = 8;
constexpr u32 INDEX_GROWTH = 1000;
// header chunks of a file being read are small; anything larger is corrupt
constexpr u32 MAX_HEADER_CHUNK = 0x100000;
constexpr u32 MAX_STREAMS = 100;

struct avi_chunk_entry
{
	u64 offset;     // of the chunk's header
	u32 length;     // including the 8-byte header
};

struct avi_stream
{
	u32 type = 0;
	u32 format = 0;
	u32 rate = 0;
	u32 scale = 0;
	u32 samples = 0;
	std::vector<avi_chunk_entry> chunks;
	u32 width = 0;
	u32 height = 0;
	u16 depth = 0;
	bool topdown = false;
	std::unique_ptr<huffyuv_data> huffyuv;
	u16 channels = 0;
	u16 samplebits = 0;
	u32 samplerate = 0;
	u64 strh_offset = 0;
	u64 index_offset = 0;       // placeholder (written) or super index (read); 0 = none
	u32 index_length = 0;
	u32 chunk_id = 0;           // as read (any "dc"/"db" accepted for video)
	u32 first_channel = 0;      // for sound: this stream's first channel in the movie

	bool is_video() const { return type == STREAMTYPE_VIDS; }
	bool is_audio() const { return type == STREAMTYPE_AUDS; }
	u32 block_align() const { return u32(channels) * (samplebits / 8); }
	u32 chunk_samples(avi_chunk_entry const &entry) const
	{
		u32 const align = block_align();
		return align ? (entry.length - 8) / align : 0;
	}
};

struct avi_chunk
{
	u64 offset = 0;     // of the header
	u64 size = 0;       // of the data
	u32 type = 0;
	u32 listtype = 0;
};

// What a movie being read or written keeps: the host file, the movie
// description, the streams and a scratch buffer that holds one chunk.
class avi_file_base : public avi_file
{
public:
	avi_movie_info const &movie_info() const override { return m_info; }
	u32 first_sample_of_frame(u32 framenum) const override;

protected:
	explicit avi_file_base(osd_file::ptr &&file) : m_file(std::move(file)) { }

	error ensure_tempbuffer(size_t length);

	osd_file::ptr m_file;
	avi_movie_info m_info;
	std::vector<u8> m_tempbuffer;
	std::vector<avi_stream> m_streams;
};

} // namespace avi_detail
