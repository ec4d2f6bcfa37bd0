// 7-Zip folder decoding: the coder graph of a folder run from its packed
// streams to its main output, with LZMA and LZMA2 through liblzma's raw
// decoders and the in-house coders (Copy, PPMd, BCJ2, the branch converters
// and Delta).
#pragma once

#include "sevenzip_db.h"

#include <cstdint>
#include <vector>

namespace util::sevenzip {

// method identifiers as the archive stores them
enum : std::uint64_t
{
	METHOD_COPY = 0x00,
	METHOD_DELTA = 0x03,
	METHOD_X86 = 0x04,
	METHOD_PPC = 0x05,
	METHOD_IA64 = 0x06,
	METHOD_ARM = 0x07,
	METHOD_ARMT = 0x08,
	METHOD_SPARC = 0x09,
	METHOD_ARM64 = 0x0a,
	METHOD_RISCV = 0x0b,
	METHOD_LZMA2 = 0x21,
	METHOD_LZMA = 0x030101,
	METHOD_BCJ = 0x03030103,
	METHOD_BCJ2 = 0x0303011b,
	METHOD_PPC_OLD = 0x03030205,
	METHOD_IA64_OLD = 0x03030401,
	METHOD_ARM_OLD = 0x03030501,
	METHOD_ARMT_OLD = 0x03030701,
	METHOD_SPARC_OLD = 0x03030805,
	METHOD_PPMD = 0x030401
};

// whether the decoder knows a method, so that an archive using another one
// is refused as unsupported before any data is read
bool method_supported(std::uint64_t method) noexcept;

// Decodes a folder whose packed streams (in the folder's pack order) have
// been read into memory; the result has exactly the folder's unpack size.
int decode_folder_streams(folder_info const &folder, std::vector<byte_buffer> &packed, byte_buffer &out) noexcept;

} // namespace util::sevenzip
