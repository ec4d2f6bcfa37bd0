// Decoders of the filters 7-Zip puts in front of a compressor: the branch
// converters, which turn the absolute call and jump targets the encoder made
// of relative ones back into relative form for each processor family, the
// two-stream x86 converter BCJ2, and Delta.  Each works on a whole buffer
// whose first byte is at position start (the stream's own offset, 0 in
// archives).
#pragma once

#include <cstddef>
#include <cstdint>

namespace util::sevenzip {

void x86_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept;
void arm_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept;
void armt_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept;
void arm64_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept;
void ppc_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept;
void sparc_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept;
void ia64_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept;
void riscv_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept;

// adds to each byte the byte distance (1 to 256) before it
void delta_decode(std::uint8_t *data, std::size_t size, unsigned distance) noexcept;

// BCJ2: the main stream with the call targets (after E8) and the jump
// targets (after E9 and the two-byte conditional jumps) in streams of their
// own, and a range-coded stream saying which candidate bytes were converted.
// Fills exactly out_size bytes; false when a stream runs short.
bool bcj2_decode(
		std::uint8_t const *main, std::size_t main_size,
		std::uint8_t const *call, std::size_t call_size,
		std::uint8_t const *jump, std::size_t jump_size,
		std::uint8_t const *rc, std::size_t rc_size,
		std::uint8_t *out, std::size_t out_size) noexcept;

} // namespace util::sevenzip
