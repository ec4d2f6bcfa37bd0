// Bit streams over byte buffers, most significant bit first, for the
// Huffman coder and the coded hunk map of CHD files.
//
// Neither stream ever touches memory outside its buffer: a reader returns
// zero bits past the end of its source and remembers that it went there, a
// writer counts the bytes that do not fit without storing them, so the final
// offset tells the true size in both cases.
#pragma once

#include <cstdint>

class bitstream_reader
{
public:
	bitstream_reader(const void *src, std::uint32_t srclength) noexcept
		: m_read(static_cast<std::uint8_t const *>(src))
		, m_length(srclength)
	{
	}

	// the next numbits bits (0 to 32) without consuming them
	std::uint32_t peek(int numbits) noexcept
	{
		if (!numbits)
			return 0;
		if (numbits > m_bits)
			refill();
		return std::uint32_t(m_buffer >> (64 - numbits));
	}

	// Makes at least 56 bits available, so that a few peeks of known width
	// and their removals can follow without checks (peek_ready).
	void refill() noexcept
	{
		if (std::uint64_t(m_offset) + 8 <= m_length)
		{
			// a whole word at once: the bits below the new count are the
			// start of the next byte, which the next refill puts there again
			std::uint8_t const *const p = m_read + m_offset;
			std::uint64_t const word =
					(std::uint64_t(p[0]) << 56) | (std::uint64_t(p[1]) << 48) | (std::uint64_t(p[2]) << 40) | (std::uint64_t(p[3]) << 32) |
					(std::uint64_t(p[4]) << 24) | (std::uint64_t(p[5]) << 16) | (std::uint64_t(p[6]) << 8) | std::uint64_t(p[7]);
			m_buffer |= word >> m_bits;
			int const bytes = (63 - m_bits) >> 3;
			m_offset += bytes;
			m_bits += bytes * 8;
			return;
		}

		// bytes past the end read as zero but still count
		while (m_bits <= 56)
		{
			if (m_offset < m_length)
				m_buffer |= std::uint64_t(m_read[m_offset]) << (56 - m_bits);
			++m_offset;
			m_bits += 8;
		}
	}

	// numbits (1 to 32) after a refill has made them available
	std::uint32_t peek_ready(int numbits) const noexcept
	{
		return std::uint32_t(m_buffer >> (64 - numbits));
	}

	void remove(int numbits) noexcept
	{
		m_buffer <<= numbits;
		m_bits -= numbits;
	}

	std::uint32_t read(int numbits) noexcept
	{
		std::uint32_t const result = peek(numbits);
		remove(numbits);
		return result;
	}

	// gives back the whole bytes still held, so that the next byte read is
	// the one after the last bit consumed; returns that byte's offset
	std::uint32_t flush() noexcept
	{
		m_offset -= std::uint32_t(m_bits / 8);
		m_bits = 0;
		m_buffer = 0;
		return m_offset;
	}

	// whether bits past the end of the source have been consumed
	bool overflow() const noexcept
	{
		return (std::uint64_t(m_offset) - std::uint64_t(m_bits / 8)) > m_length;
	}

private:
	std::uint64_t m_buffer = 0;     // valid bits at the top
	int m_bits = 0;
	std::uint8_t const *m_read;
	std::uint32_t m_offset = 0;     // bytes taken into the buffer so far
	std::uint32_t m_length;
};


class bitstream_writer
{
public:
	bitstream_writer(void *dest, std::uint32_t capacity) noexcept
		: m_write(static_cast<std::uint8_t *>(dest))
		, m_capacity(capacity)
	{
	}

	// appends the low numbits bits (0 to 32) of newbits
	void write(std::uint32_t newbits, int numbits) noexcept
	{
		if (!numbits)
			return;
		if (m_bits + numbits > 64)
			drain(8);
		if (numbits < 32)
			newbits &= (std::uint32_t(1) << numbits) - 1;
		m_buffer |= std::uint64_t(newbits) << (64 - m_bits - numbits);
		m_bits += numbits;
	}

	// writes what is left, padded with zero bits to a whole byte; returns
	// the total length in bytes, stored or not
	std::uint32_t flush() noexcept
	{
		drain(1);
		m_bits = 0;
		m_buffer = 0;
		return m_offset;
	}

	// whole bytes written so far
	std::uint32_t offset() const noexcept { return m_offset; }
	bool overflow() const noexcept { return m_offset > m_capacity; }

private:
	void drain(int threshold) noexcept
	{
		while (m_bits >= threshold)
		{
			if (m_offset < m_capacity)
				m_write[m_offset] = std::uint8_t(m_buffer >> 56);
			++m_offset;
			m_buffer <<= 8;
			m_bits -= 8;
		}
		if (m_bits < 0)
			m_bits = 0;
	}

	std::uint64_t m_buffer = 0;     // pending bits at the top
	int m_bits = 0;
	std::uint8_t *m_write;
	std::uint32_t m_offset = 0;
	std::uint32_t m_capacity;
};
