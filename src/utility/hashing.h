// Message digests: incremental MD5 (RFC 1321) and the CRC-32 of zlib.
#pragma once

#include <cstdint>

// state of an MD5 computation
struct md5_state
{
	std::uint32_t a, b, c, d;       // chaining words
	std::uint32_t count_low;        // bytes hashed so far, modulo 2^64
	std::uint32_t count_high;
	std::uint8_t buffer[64];        // bytes of the block not yet processed
};

// starts a digest
void md5_begin(md5_state &state) noexcept;

// adds bytes; whole blocks are processed at once, a partial block waits
void md5_append(md5_state &state, const void *data, std::uint32_t length) noexcept;

// pads, writes the 16-byte digest and clears the state (begin again before
// reusing it)
void md5_finish(std::uint8_t digest[16], md5_state &state) noexcept;

// CRC-32 (reflected, polynomial 0xEDB88320) of the data, continued from a
// running value; start with 0
std::uint32_t crc32_update(std::uint32_t crc, const void *data, std::uint32_t length) noexcept;
