// CD frames in CHD files, and the CD-ROM error correction they need.
//
// A CD frame is 2448 bytes: a 2352-byte raw sector and 96 bytes of subcode.
// The CD codecs split a hunk of frames into a sector stream and a subcode
// stream, compress each with its own codec, and drop the sync pattern and
// the P and Q parity of every data sector whose parity is intact: those are
// regenerated when the hunk is read back.
#pragma once

#include "chdcodec.h"

#include <cstdint>
#include <vector>

constexpr std::uint32_t CD_MAX_SECTOR_DATA = 2352;
constexpr std::uint32_t CD_MAX_SUBCODE_DATA = 96;
constexpr std::uint32_t CD_FRAME_SIZE = CD_MAX_SECTOR_DATA + CD_MAX_SUBCODE_DATA;

// the ECMA-130 P and Q parity of a raw sector (bytes 2076 to 2351); in a
// mode 2 sector the four header bytes count as zero
bool cd_ecc_verify(std::uint8_t const *sector) noexcept;
void cd_ecc_generate(std::uint8_t *sector) noexcept;
void cd_ecc_clear(std::uint8_t *sector) noexcept;

// the frames of a hunk; throws the CHD codec error unless the hunk is a
// whole number of frames
std::uint32_t cd_frames_in_hunk(std::uint32_t hunkbytes);

// compressed hunk: ECC flags (one bit per frame), the sector stream's
// length (2 bytes, 3 for hunks of 64 KiB or more), the sector stream, the
// subcode stream
template <class BaseCompressor, class SubcodeCompressor>
class chd_cd_compressor : public chd_compressor
{
public:
	chd_cd_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
	std::uint32_t compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest) override;

private:
	BaseCompressor m_base_compressor;
	SubcodeCompressor m_subcode_compressor;
	std::vector<std::uint8_t> m_buffer;   // sectors, subcodes, then room for the subcode stream
};

template <class BaseDecompressor, class SubcodeDecompressor>
class chd_cd_decompressor : public chd_decompressor
{
public:
	chd_cd_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
	void decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen) override;

private:
	BaseDecompressor m_base_decompressor;
	SubcodeDecompressor m_subcode_decompressor;
	std::vector<std::uint8_t> m_buffer;   // sectors, then subcodes
};

extern template class chd_cd_compressor<chd_zlib_compressor, chd_zlib_compressor>;
extern template class chd_cd_compressor<chd_lzma_compressor, chd_zlib_compressor>;
extern template class chd_cd_decompressor<chd_zlib_decompressor, chd_zlib_decompressor>;
extern template class chd_cd_decompressor<chd_lzma_decompressor, chd_zlib_decompressor>;
