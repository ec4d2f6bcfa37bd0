// The FLAC codecs of CHD files: audio hunks of 16-bit stereo samples
// (flac), and hunks of CD audio frames whose sectors are FLAC-coded and
// whose subcode is deflated (cdfl).
#pragma once

#include "chdcodec.h"
#include "flac.h"

#include <cstdint>
#include <memory>
#include <vector>

// FLAC block size of an audio hunk: a quarter of it, halved while above 2048
std::uint32_t chd_flac_block_size(std::uint32_t hunkbytes) noexcept;
// of a hunk of CD frames: 588 samples per frame, halved while above 2352
std::uint32_t chd_cd_flac_block_size(std::uint32_t frames) noexcept;

// the first byte tells the byte order of the samples, 'L' or 'B'
class chd_flac_compressor : public chd_compressor
{
public:
	chd_flac_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
	std::uint32_t compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest) override;

private:
	flac_encoder m_encoder;
};

class chd_flac_decompressor : public chd_decompressor
{
public:
	chd_flac_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
	void decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen) override;

private:
	flac_decoder m_decoder;
};

class chd_cd_flac_compressor : public chd_compressor
{
public:
	chd_cd_flac_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
	~chd_cd_flac_compressor();
	std::uint32_t compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest) override;

private:
	struct state;
	codec_alloc_cache m_cache;
	std::unique_ptr<state> m_state;
	flac_encoder m_encoder;
	std::vector<std::uint8_t> m_buffer;
};

class chd_cd_flac_decompressor : public chd_decompressor
{
public:
	chd_cd_flac_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
	~chd_cd_flac_decompressor();
	void decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen) override;

private:
	flac_decoder m_decoder;
	chd_zlib_decompressor m_subcode;
	std::vector<std::uint8_t> m_buffer;
};
