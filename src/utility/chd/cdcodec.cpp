// CD-ROM error correction (ECMA-130 P and Q parity) and the CD codecs of
// CHD files.

#include "cdcodec.h"

#include "chd.h"

#include <array>
#include <cstring>

namespace {

// Computes the P and Q parity of raw CD sectors and uses it to shrink CD hunks. Lookup tables and
// vector offsets are built at compile time, and ecc_parity serves both checking and regenerating.
// The compressor splits each frame into sector data and subcode, blanks the sync and parity that
// can be recomputed, flags those frames and hands the two parts to separate codecs. The
// decompressor undoes this, so the output layout and the rule for the length field must be the
// same in both.
[[noreturn]] void throw_chd(chd_error code) { throw make_chd_error(code); }

//**************************************************************************
//  ECC
//**************************************************************************

constexpr std::uint8_t SYNC_PATTERN[12] = { 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00 };

constexpr std::uint32_t SYNC_BYTES = 12;
constexpr std::uint32_t ECC_P_OFFSET = 2076;
constexpr std::uint32_t ECC_P_VECTORS = 86;
constexpr std::uint32_t ECC_P_BYTES = 24;
// Q parity follows the 172 P bytes at 2076 + 172 = 2248, and its 104 bytes end at 2352. All 276
// parity bytes are thus contiguous, which lets cd_ecc_clear wipe them with one call.
constexpr std::uint32_t ECC_Q_OFFSET = ECC_P_OFFSET + 2 * ECC_P_VECTORS;
constexpr std::uint32_t ECC_Q_VECTORS = 52;
constexpr std::uint32_t ECC_Q_BYTES = 43;
constexpr std::uint32_t ECC_BYTES = 2 * (ECC_P_VECTORS + ECC_Q_VECTORS);

// multiplication by 2 in GF(2^8) modulo x^8 + x^4 + x^3 + x^2 + 1, and the
// inverse of x -> 2x + x
struct ecc_tables
{
	std::array<std::uint8_t, 256> low{ };
	std::array<std::uint8_t, 256> high{ };
};

constexpr ecc_tables make_ecc_tables()
{
	ecc_tables t;
	for (unsigned i = 0; i < 256; ++i)
	{
		// A bit shifted out of the byte is reduced away: 0x80 doubles to 0x100 ^ 0x11d = 0x1d, and
		// since 0x1d ^ 0x80 = 0x9d, high[0x9d] is 0x80.
		unsigned const doubled = (i << 1) ^ ((i & 0x80) ? 0x11d : 0);
		t.low[i] = std::uint8_t(doubled);
		t.high[std::uint8_t(doubled ^ i)] = std::uint8_t(i);
	}
	return t;
}

constexpr ecc_tables s_ecc = make_ecc_tables();

// the source byte offsets of each vector, relative to sector byte 12
struct ecc_vectors
{
	std::array<std::array<std::uint16_t, ECC_P_BYTES>, ECC_P_VECTORS> p{ };
	std::array<std::array<std::uint16_t, ECC_Q_BYTES>, ECC_Q_VECTORS> q{ };
};

constexpr ecc_vectors make_ecc_vectors()
{
	ecc_vectors v;
	// P vectors are columns of 24 bytes spaced 86 apart. The last offset, 85 + 86 * 23 = 2063, is
	// sector byte 2075, just before the P parity.
	for (unsigned m = 0; m < ECC_P_VECTORS; ++m)
		for (unsigned j = 0; j < ECC_P_BYTES; ++j)
			v.p[m][j] = std::uint16_t(m + 86 * j);
	// Q vectors run diagonally over 1118 two-byte words, which include the P bytes; even d takes
	// the first byte of each word and odd d the second. Vector 50 wraps at j = 1: (43 * 25 + 44) %
	// 1118 = 1, so the offset is 2.
	for (unsigned d = 0; d < ECC_Q_VECTORS; ++d)
		for (unsigned j = 0; j < ECC_Q_BYTES; ++j)
			v.q[d][j] = std::uint16_t(2 * ((43 * (d / 2) + 44 * j) % 1118) + (d % 2));
	return v;
}

constexpr ecc_vectors s_vectors = make_ecc_vectors();

// the two parity bytes of one vector
template <std::size_t N>
void ecc_parity(std::uint8_t const *sector, std::array<std::uint16_t, N> const &vector, std::uint8_t &e1, std::uint8_t &e2)
{
	// a mode 2 sector's header is left out of the parity
	bool const mode2 = sector[15] == 2;
	std::uint8_t a = 0, b = 0;
	for (std::uint16_t k : vector)
	{
		std::uint8_t const x = (mode2 && (k < 4)) ? 0 : sector[SYNC_BYTES + k];
		a = s_ecc.low[a ^ x];
		b ^= x;
	}
	// The two bytes are chosen so that e1 ^ e2 equals b and 2 * e1 ^ e2 equals 2 * a in the field.
	// If the last byte of the vector is 1 and the others are 0, a = 2 and b = 1, so e1 = high[4 ^
	// 1] = 3 and e2 = 2.
	e1 = s_ecc.high[s_ecc.low[a] ^ b];
	e2 = e1 ^ b;
}

} // anonymous namespace


bool cd_ecc_verify(std::uint8_t const *sector) noexcept
{
	for (unsigned m = 0; m < ECC_P_VECTORS; ++m)
	{
		std::uint8_t e1, e2;
		ecc_parity(sector, s_vectors.p[m], e1, e2);
		if ((sector[ECC_P_OFFSET + m] != e1) || (sector[ECC_P_OFFSET + ECC_P_VECTORS + m] != e2))
			return false;
	}
	for (unsigned d = 0; d < ECC_Q_VECTORS; ++d)
	{
		std::uint8_t e1, e2;
		ecc_parity(sector, s_vectors.q[d], e1, e2);
		if ((sector[ECC_Q_OFFSET + d] != e1) || (sector[ECC_Q_OFFSET + ECC_Q_VECTORS + d] != e2))
			return false;
	}
	return true;
}

void cd_ecc_generate(std::uint8_t *sector) noexcept
{
	// Q covers P, so P comes first
	for (unsigned m = 0; m < ECC_P_VECTORS; ++m)
		ecc_parity(sector, s_vectors.p[m], sector[ECC_P_OFFSET + m], sector[ECC_P_OFFSET + ECC_P_VECTORS + m]);
	for (unsigned d = 0; d < ECC_Q_VECTORS; ++d)
		ecc_parity(sector, s_vectors.q[d], sector[ECC_Q_OFFSET + d], sector[ECC_Q_OFFSET + ECC_Q_VECTORS + d]);
}

void cd_ecc_clear(std::uint8_t *sector) noexcept
{
	std::memset(sector + ECC_P_OFFSET, 0, ECC_BYTES);
}

std::uint32_t cd_frames_in_hunk(std::uint32_t hunkbytes)
{
	if (hunkbytes % CD_FRAME_SIZE)
		throw_chd(chd_error::CODEC_ERROR);
	return hunkbytes / CD_FRAME_SIZE;
}


//**************************************************************************
//  CD CODECS
//**************************************************************************

namespace {

// The decompressor picks 2 or 3 bytes from destlen with the same limit; changing one alone would
// make it misread the length.
std::uint32_t length_field_bytes(std::uint32_t hunkbytes) { return (hunkbytes < 65536) ? 2 : 3; }

} // anonymous namespace

// The buffer holds a full hunk split into sectors and subcodes, plus one more subcode area for the
// compressed subcode.
template <class BaseCompressor, class SubcodeCompressor>
chd_cd_compressor<BaseCompressor, SubcodeCompressor>::chd_cd_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
	: chd_compressor(chd, hunkbytes, lossy)
	, m_base_compressor(chd, cd_frames_in_hunk(hunkbytes) * CD_MAX_SECTOR_DATA, lossy)
	, m_subcode_compressor(chd, cd_frames_in_hunk(hunkbytes) * CD_MAX_SUBCODE_DATA, lossy)
	, m_buffer(hunkbytes + cd_frames_in_hunk(hunkbytes) * CD_MAX_SUBCODE_DATA)
{
}

template <class BaseCompressor, class SubcodeCompressor>
std::uint32_t chd_cd_compressor<BaseCompressor, SubcodeCompressor>::compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest)
{
	std::uint32_t const frames = srclen / CD_FRAME_SIZE;
	std::uint32_t const flagbytes = (frames + 7) / 8;
	std::uint32_t const header = flagbytes + length_field_bytes(hunk_bytes());
	std::uint8_t *const sectors = m_buffer.data();
	std::uint8_t *const subcodes = sectors + frames * CD_MAX_SECTOR_DATA;
	std::uint8_t *const subcode_out = subcodes + frames * CD_MAX_SUBCODE_DATA;
	std::memset(dest, 0, header);

	// data sectors whose parity is intact lose their sync and ECC
	for (std::uint32_t i = 0; i < frames; ++i)
	{
		std::uint8_t *const sector = sectors + i * CD_MAX_SECTOR_DATA;
		std::memcpy(sector, src + i * CD_FRAME_SIZE, CD_MAX_SECTOR_DATA);
		std::memcpy(subcodes + i * CD_MAX_SUBCODE_DATA, src + i * CD_FRAME_SIZE + CD_MAX_SECTOR_DATA, CD_MAX_SUBCODE_DATA);
		if (!std::memcmp(sector, SYNC_PATTERN, SYNC_BYTES) && cd_ecc_verify(sector))
		{
			// Frame 10 sets bit 2 of dest[1]. Parity may be dropped only where cd_ecc_verify found
			// it to match, since the decompressor computes it anew; other frames keep their sync
			// and parity bytes.
			dest[i / 8] |= std::uint8_t(1 << (i % 8));
			std::memset(sector, 0, SYNC_BYTES);
			cd_ecc_clear(sector);
		}
	}

	try
	{
		std::uint32_t const baselength = m_base_compressor.compress(sectors, frames * CD_MAX_SECTOR_DATA, dest + header);
		// This also keeps the length within its field: a hunk below 65536 bytes has a 2-byte
		// field, and baselength is smaller still.
		if (baselength >= hunk_bytes())
			throw_chd(chd_error::COMPRESSION_ERROR);
		std::uint32_t const lengthbytes = length_field_bytes(hunk_bytes());
		for (std::uint32_t b = 0; b < lengthbytes; ++b)
			dest[flagbytes + b] = std::uint8_t(baselength >> (8 * (lengthbytes - 1 - b)));

		// The subcode goes to scratch space first and is copied behind the sector data once the
		// total is known to fit the hunk.
		std::uint32_t const sublength = m_subcode_compressor.compress(subcodes, frames * CD_MAX_SUBCODE_DATA, subcode_out);
		std::uint64_t const total = std::uint64_t(header) + baselength + sublength;
		if (total > hunk_bytes())
			throw_chd(chd_error::COMPRESSION_ERROR);
		std::memcpy(dest + header + baselength, subcode_out, sublength);
		return std::uint32_t(total);
	}
	catch (std::error_condition const &)
	{
		// every sub-codec failure is this codec's compression error
		throw make_chd_error(chd_error::COMPRESSION_ERROR);
	}
}

template <class BaseDecompressor, class SubcodeDecompressor>
chd_cd_decompressor<BaseDecompressor, SubcodeDecompressor>::chd_cd_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
	: chd_decompressor(chd, hunkbytes, lossy)
	, m_base_decompressor(chd, cd_frames_in_hunk(hunkbytes) * CD_MAX_SECTOR_DATA, lossy)
	, m_subcode_decompressor(chd, cd_frames_in_hunk(hunkbytes) * CD_MAX_SUBCODE_DATA, lossy)
	, m_buffer(hunkbytes)
{
}

template <class BaseDecompressor, class SubcodeDecompressor>
void chd_cd_decompressor<BaseDecompressor, SubcodeDecompressor>::decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen)
{
	std::uint32_t const frames = destlen / CD_FRAME_SIZE;
	if (std::uint64_t(frames) * CD_FRAME_SIZE > m_buffer.size())
		throw_chd(chd_error::DECOMPRESSION_ERROR);
	std::uint32_t const flagbytes = (frames + 7) / 8;
	std::uint32_t const lengthbytes = (destlen > 65535) ? 3 : 2;
	std::uint32_t const header = flagbytes + lengthbytes;
	if (complen < header)
		throw_chd(chd_error::DECOMPRESSION_ERROR);
	std::uint32_t baselength = (std::uint32_t(src[flagbytes]) << 8) | src[flagbytes + 1];
	if (lengthbytes == 3)
		baselength = (baselength << 8) | src[flagbytes + 2];
	if (baselength > complen - header)
		throw_chd(chd_error::DECOMPRESSION_ERROR);

	std::uint8_t *const sectors = m_buffer.data();
	std::uint8_t *const subcodes = sectors + frames * CD_MAX_SECTOR_DATA;
	m_base_decompressor.decompress(src + header, baselength, sectors, frames * CD_MAX_SECTOR_DATA);
	m_subcode_decompressor.decompress(src + header + baselength, complen - header - baselength, subcodes, frames * CD_MAX_SUBCODE_DATA);

	for (std::uint32_t i = 0; i < frames; ++i)
	{
		std::uint8_t *const frame = dest + i * CD_FRAME_SIZE;
		std::memcpy(frame, sectors + i * CD_MAX_SECTOR_DATA, CD_MAX_SECTOR_DATA);
		std::memcpy(frame + CD_MAX_SECTOR_DATA, subcodes + i * CD_MAX_SUBCODE_DATA, CD_MAX_SUBCODE_DATA);
		if (src[i / 8] & (1 << (i % 8)))
		{
			std::memcpy(frame, SYNC_PATTERN, SYNC_BYTES);
			// This works because the compressor blanked just the 12 sync bytes and the parity; the
			// mode byte at 15, which ecc_parity reads, is still in place.
			cd_ecc_generate(frame);
		}
	}
}

// The member templates are defined in this source file, so other source files can link only
// against the pairs instantiated here.
template class chd_cd_compressor<chd_zlib_compressor, chd_zlib_compressor>;
template class chd_cd_compressor<chd_lzma_compressor, chd_zlib_compressor>;
template class chd_cd_decompressor<chd_zlib_decompressor, chd_zlib_decompressor>;
template class chd_cd_decompressor<chd_lzma_decompressor, chd_zlib_decompressor>;
