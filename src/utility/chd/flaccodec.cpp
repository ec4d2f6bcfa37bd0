// The FLAC codecs of CHD files.

#include "flaccodec.h"

#include "cdcodec.h"
#include "chd.h"

#include <zlib.h>

#include <bit>
#include <cstring>
#include <new>

namespace {

[[noreturn]] void throw_chd(chd_error code) { throw make_chd_error(code); }

constexpr bool LITTLE_ENDIAN_HOST = std::endian::native == std::endian::little;

constexpr std::uint32_t CD_SAMPLES_PER_FRAME = CD_MAX_SECTOR_DATA / 4;     // 588 stereo pairs

} // anonymous namespace

std::uint32_t chd_flac_block_size(std::uint32_t hunkbytes) noexcept
{
	std::uint32_t size = hunkbytes / 4;
	while (size > 2048)
		size /= 2;
	return size;
}

std::uint32_t chd_cd_flac_block_size(std::uint32_t frames) noexcept
{
	std::uint32_t size = frames * CD_SAMPLES_PER_FRAME;
	while (size > 2352)
		size /= 2;
	return size;
}


//**************************************************************************
//  FLAC
//**************************************************************************

chd_flac_compressor::chd_flac_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
	: chd_compressor(chd, hunkbytes, lossy)
{
	m_encoder.set_sample_rate(44100);
	m_encoder.set_num_channels(2);
	m_encoder.set_block_size(chd_flac_block_size(hunkbytes));
	m_encoder.set_strip_metadata(true);
}

// both byte orders are tried; the smaller wins, a tie goes to 'L'
std::uint32_t chd_flac_compressor::compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest)
{
	auto const *const samples = reinterpret_cast<std::int16_t const *>(src);
	std::uint32_t const pairs = srclen / 4;
	auto encode = [&] (bool bigendian)
	{
		if (!m_encoder.start(dest + 1, hunk_bytes() - 1) || !m_encoder.encode_samples(samples, pairs, bigendian == LITTLE_ENDIAN_HOST))
			throw_chd(chd_error::COMPRESSION_ERROR);
		return m_encoder.finish();
	};

	std::uint32_t const big = encode(true);
	std::uint32_t const little = encode(false);
	std::uint32_t const best = std::min(big, little);
	if (std::uint64_t(best) + 1 >= hunk_bytes())
		throw_chd(chd_error::COMPRESSION_ERROR);
	if (little == best)
	{
		dest[0] = 'L';
		return little + 1;
	}
	dest[0] = 'B';
	return encode(true) + 1;
}

chd_flac_decompressor::chd_flac_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
	: chd_decompressor(chd, hunkbytes, lossy)
{
}

void chd_flac_decompressor::decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen)
{
	if (!complen || ((src[0] != 'L') && (src[0] != 'B')))
		throw_chd(chd_error::DECOMPRESSION_ERROR);
	bool const swap = (src[0] == 'B') == LITTLE_ENDIAN_HOST;
	if (!m_decoder.start(44100, 2, chd_flac_block_size(destlen), src + 1, complen - 1)
			|| !m_decoder.decode_samples(reinterpret_cast<std::int16_t *>(dest), destlen / 4, swap))
	{
		m_decoder.finish();
		throw_chd(chd_error::DECOMPRESSION_ERROR);
	}
	m_decoder.finish();
}


//**************************************************************************
//  CD FLAC
//**************************************************************************

struct chd_cd_flac_compressor::state { z_stream stream; };

namespace {

voidpf cdfl_alloc(voidpf opaque, uInt items, uInt size)
{
	std::uint64_t const bytes = std::uint64_t(items) * size;
	return (bytes > 0xffffffffU) ? Z_NULL : static_cast<codec_alloc_cache *>(opaque)->alloc(std::size_t(bytes));
}

void cdfl_free(voidpf opaque, voidpf address)
{
	static_cast<codec_alloc_cache *>(opaque)->free(address);
}

} // anonymous namespace

chd_cd_flac_compressor::chd_cd_flac_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
	: chd_compressor(chd, hunkbytes, lossy)
	, m_buffer(hunkbytes)
{
	std::uint32_t const frames = cd_frames_in_hunk(hunkbytes);
	m_encoder.set_sample_rate(44100);
	m_encoder.set_num_channels(2);
	m_encoder.set_block_size(chd_cd_flac_block_size(frames));
	m_encoder.set_strip_metadata(true);

	auto st = std::make_unique<state>();
	std::memset(&st->stream, 0, sizeof(st->stream));
	st->stream.zalloc = &cdfl_alloc;
	st->stream.zfree = &cdfl_free;
	st->stream.opaque = &m_cache;
	int const result = deflateInit2(&st->stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
	if (result == Z_MEM_ERROR)
		throw std::bad_alloc();
	if (result != Z_OK)
		throw_chd(chd_error::CODEC_ERROR);
	m_state = std::move(st);
}

chd_cd_flac_compressor::~chd_cd_flac_compressor()
{
	deflateEnd(&m_state->stream);
}

// the sectors' samples as FLAC frames (big-endian), then the subcode
// deflated right after them
std::uint32_t chd_cd_flac_compressor::compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest)
{
	std::uint32_t const frames = srclen / CD_FRAME_SIZE;
	std::uint8_t *const sectors = m_buffer.data();
	std::uint8_t *const subcodes = sectors + frames * CD_MAX_SECTOR_DATA;
	for (std::uint32_t i = 0; i < frames; ++i)
	{
		std::memcpy(sectors + i * CD_MAX_SECTOR_DATA, src + i * CD_FRAME_SIZE, CD_MAX_SECTOR_DATA);
		std::memcpy(subcodes + i * CD_MAX_SUBCODE_DATA, src + i * CD_FRAME_SIZE + CD_MAX_SECTOR_DATA, CD_MAX_SUBCODE_DATA);
	}

	if (!m_encoder.start(dest, hunk_bytes())
			|| !m_encoder.encode_samples(reinterpret_cast<std::int16_t const *>(sectors), frames * CD_SAMPLES_PER_FRAME, LITTLE_ENDIAN_HOST))
		throw_chd(chd_error::COMPRESSION_ERROR);
	std::uint32_t const flaclength = m_encoder.finish();
	if (flaclength >= hunk_bytes())
		throw_chd(chd_error::COMPRESSION_ERROR);

	z_stream &stream = m_state->stream;
	if (deflateReset(&stream) != Z_OK)
		throw_chd(chd_error::COMPRESSION_ERROR);
	stream.next_in = subcodes;
	stream.avail_in = frames * CD_MAX_SUBCODE_DATA;
	stream.next_out = dest + flaclength;
	stream.avail_out = hunk_bytes() - flaclength;
	if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
		throw_chd(chd_error::COMPRESSION_ERROR);
	std::uint64_t const total = std::uint64_t(flaclength) + stream.total_out;
	if (total >= srclen)
		throw_chd(chd_error::COMPRESSION_ERROR);
	return std::uint32_t(total);
}

chd_cd_flac_decompressor::chd_cd_flac_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
	: chd_decompressor(chd, hunkbytes, lossy)
	, m_subcode(chd, cd_frames_in_hunk(hunkbytes) * CD_MAX_SUBCODE_DATA, lossy)
	, m_buffer(hunkbytes)
{
}

chd_cd_flac_decompressor::~chd_cd_flac_decompressor()
{
}

void chd_cd_flac_decompressor::decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen)
{
	std::uint32_t const frames = destlen / CD_FRAME_SIZE;
	if (std::uint64_t(frames) * CD_FRAME_SIZE > m_buffer.size())
		throw_chd(chd_error::DECOMPRESSION_ERROR);
	std::uint8_t *const sectors = m_buffer.data();
	std::uint8_t *const subcodes = sectors + frames * CD_MAX_SECTOR_DATA;

	bool const decoded = m_decoder.start(44100, 2, chd_cd_flac_block_size(frames), src, complen)
			&& m_decoder.decode_samples(reinterpret_cast<std::int16_t *>(sectors), frames * CD_SAMPLES_PER_FRAME, LITTLE_ENDIAN_HOST);
	// the subcode's stream starts right after the last FLAC frame
	std::uint32_t const flaclength = m_decoder.finish();
	if (!decoded || (flaclength > complen))
		throw_chd(chd_error::DECOMPRESSION_ERROR);
	m_subcode.decompress(src + flaclength, complen - flaclength, subcodes, frames * CD_MAX_SUBCODE_DATA);

	for (std::uint32_t i = 0; i < frames; ++i)
	{
		std::memcpy(dest + i * CD_FRAME_SIZE, sectors + i * CD_MAX_SECTOR_DATA, CD_MAX_SECTOR_DATA);
		std::memcpy(dest + i * CD_FRAME_SIZE + CD_MAX_SECTOR_DATA, subcodes + i * CD_MAX_SUBCODE_DATA, CD_MAX_SUBCODE_DATA);
	}
}
