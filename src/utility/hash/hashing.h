// Message digests: incremental MD5 (RFC 1321), the CRC-32 of zlib, and the
// checksum creators (CRC-16, CRC-32, SHA-1) that containers and ROM
// verification use: begin, append any number of times, take the result.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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


// CRC-32 value with its text form: 8 lower-case hexadecimal digits
struct crc32_value
{
	std::uint32_t value = 0;

	std::string to_text() const;
	// the first 8 characters must be hexadecimal digits (either case); the
	// rest is not looked at
	bool from_text(std::string_view text) noexcept;

	bool operator==(crc32_value const &) const = default;
	operator std::uint32_t() const noexcept { return value; }
};

// SHA-1 digest: 20 bytes in output order, text as 40 lower-case digits
struct sha1_digest
{
	std::array<std::uint8_t, 20> bytes{ };

	std::string to_text() const;
	// the first 40 characters must be hexadecimal digits (either case)
	bool from_text(std::string_view text) noexcept;

	bool operator==(sha1_digest const &) const = default;
};

// The CRC-16 in its two forms, so that tests can hold them against each
// other: sixteen bytes at a time through tables, and folding by carry-less
// multiplication (128-bit lanes, or 512-bit registers where the processor
// has them), which the creator uses for longer data where the processor
// has it.  folded returns false without it or below 64 bytes.
namespace crc16_detail {
std::uint16_t table_form(std::uint16_t crc, const std::uint8_t *data, std::uint32_t length) noexcept;
bool folded(std::uint16_t &crc, const std::uint8_t *data, std::uint32_t length) noexcept;
} // namespace crc16_detail

// CRC-16 with polynomial 0x1021, most significant bit first, no reflection
// and no final exclusive-or; started at 0xFFFF this is CRC-16/IBM-3740
class crc16_creator
{
public:
	explicit crc16_creator(std::uint16_t start = 0xffff) noexcept : m_crc(start) { }

	void reset(std::uint16_t start = 0xffff) noexcept { m_crc = start; }
	void append(const void *data, std::uint32_t length) noexcept;
	std::uint16_t finish() const noexcept { return m_crc; }

	// the CRC of one buffer, started at 0xFFFF
	static std::uint16_t simple(const void *data, std::uint32_t length) noexcept
	{
		crc16_creator crc;
		crc.append(data, length);
		return crc.finish();
	}

private:
	std::uint16_t m_crc;
};

// CRC-32 (ISO-HDLC) as zlib computes it; piecewise appends give the same
// value as one append over the whole data
class crc32_creator
{
public:
	void reset() noexcept { m_crc = 0; }
	void append(const void *data, std::uint32_t length) noexcept { m_crc = crc32_update(m_crc, data, length); }
	crc32_value finish() const noexcept { return crc32_value{ m_crc }; }

	static crc32_value simple(const void *data, std::uint32_t length) noexcept
	{
		crc32_creator crc;
		crc.append(data, length);
		return crc.finish();
	}

private:
	std::uint32_t m_crc = 0;
};

// SHA-1 (FIPS 180-1)
// The SHA-1 compression function in its two forms, so that tests can hold
// them against each other; the creator uses the processor's SHA extensions
// where it has them.  blocks_accelerated returns false without them.
namespace sha1_detail {
void blocks_portable(std::uint32_t *h, const std::uint8_t *data, std::size_t blocks) noexcept;
bool blocks_accelerated(std::uint32_t *h, const std::uint8_t *data, std::size_t blocks) noexcept;
} // namespace sha1_detail

class sha1_creator
{
public:
	sha1_creator() noexcept { begin(); }

	void begin() noexcept;
	void append(const void *data, std::uint32_t length) noexcept;
	// pads and gives the digest; begin again before reusing the creator
	sha1_digest finish() noexcept;

	static sha1_digest simple(const void *data, std::uint32_t length) noexcept
	{
		sha1_creator sha;
		sha.append(data, length);
		return sha.finish();
	}

private:
	void process_block(const std::uint8_t *block) noexcept;

	std::uint64_t m_bits = 0;
	std::uint32_t m_h[5];
	std::uint8_t m_block[64];
};
