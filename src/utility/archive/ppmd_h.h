// PPMd variant H as 7-Zip stores it: the context model of order 2 to 64 in
// a memory arena of a given size, driven by 7-Zip's range decoder.
#pragma once

#include "sevenzip_db.h"

#include <cstddef>
#include <cstdint>

namespace util::sevenzip {

// the bounds 7z archives may give
constexpr unsigned PPMD_MIN_ORDER = 2;
constexpr unsigned PPMD_MAX_ORDER = 64;
constexpr std::uint32_t PPMD_MIN_MEMORY = 1U << 11;
constexpr std::uint32_t PPMD_MAX_MEMORY = 0xffffffffU - 12 * 3;

// Decodes exactly size bytes; an order or memory size outside the bounds
// is unsupported, input that runs out or does not decode is a data error.
int ppmd_h_decode(std::uint8_t const *in, std::size_t in_size, unsigned order, std::uint32_t memory, std::size_t size, byte_buffer &out) noexcept;

} // namespace util::sevenzip
