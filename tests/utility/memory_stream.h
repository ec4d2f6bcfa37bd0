// A growable in-memory random_read_write for container tests, with the
// faults a host file can show: a write limit past which writes come up
// short (with or without an error), and reads that fail.
#pragma once

#include "ioprocs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

namespace vorn_test {

// Stores the stream in a vector held by shared pointer, so a test can keep its own pointer and
// look at the bytes. Sequential reads and writes go through the positioned calls at m_pos and then
// advance by the count really moved, so the configured faults act on both forms alike.
class memory_stream : public util::random_read_write
{
public:
	explicit memory_stream(std::shared_ptr<std::vector<std::uint8_t>> data) : m_data(std::move(data)) { }

	// bytes beyond this file offset are not written; with an error set the
	// short write also reports it
	void limit_writes(std::uint64_t limit, std::error_condition err = std::error_condition()) { m_write_limit = limit; m_write_error = err; }
	void fail_reads(std::error_condition err) { m_read_error = err; }
	// Affects length() alone; a seek from the end takes the size straight from the vector.
	void fail_length(bool fail) { m_fail_length = fail; }

	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		std::int64_t base = (whence == SEEK_SET) ? 0 : (whence == SEEK_CUR) ? std::int64_t(m_pos) : std::int64_t(m_data->size());
		if (base + offset < 0)
			return std::errc::invalid_argument;
		// A position past the end is accepted. Reading there gives 0 bytes, and writing there
		// fills the gap with zeros.
		m_pos = std::uint64_t(base + offset);
		return std::error_condition();
	}
	std::error_condition tell(std::uint64_t &result) noexcept override { result = m_pos; return std::error_condition(); }
	std::error_condition length(std::uint64_t &result) noexcept override
	{
		if (m_fail_length)
			return std::errc::io_error;
		result = m_data->size();
		return std::error_condition();
	}

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const err = read_at_offset(m_pos, buffer, length, actual);
		m_pos += actual;
		return err;
	}
	std::error_condition read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		// Tested before the range, so a set error is returned even for an empty read, with actual
		// at 0 and the position unmoved.
		if (m_read_error)
			return m_read_error;
		if (length && (offset < m_data->size()))
		{
			// With 10 bytes stored, offset 8 and length 5 give min(5, 2) = 2. The offset test
			// above keeps the unsigned subtraction from wrapping.
			actual = std::size_t(std::min<std::uint64_t>(length, m_data->size() - offset));
			std::memcpy(buffer, m_data->data() + offset, actual);
		}
		return std::error_condition();
	}

	std::error_condition finish() noexcept override { return std::error_condition(); }
	std::error_condition flush() noexcept override { return std::error_condition(); }
	std::error_condition write(const void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const err = write_at_offset(m_pos, buffer, length, actual);
		m_pos += actual;
		return err;
	}
	std::error_condition write_at_offset(std::uint64_t offset, const void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		std::size_t allowed = length;
		// With a limit of 100, writing 20 bytes at 90 allows 10. At or past the limit the result
		// is 0, which avoids a wrapping subtraction.
		if (offset + length > m_write_limit)
			allowed = (offset >= m_write_limit) ? 0 : std::size_t(m_write_limit - offset);
		if (allowed)
		{
			// Grows before the copy, since resizing can move the storage; it never shrinks, so
			// overwriting keeps the tail.
			if (m_data->size() < offset + allowed)
				m_data->resize(offset + allowed, 0);
			std::memcpy(m_data->data() + offset, buffer, allowed);
		}
		actual = allowed;
		// Without a configured error a short write returns success, and the caller can notice it
		// only through actual.
		return (allowed < length) ? m_write_error : std::error_condition();
	}

private:
	std::shared_ptr<std::vector<std::uint8_t>> m_data;
	std::uint64_t m_pos = 0;
	std::uint64_t m_write_limit = ~std::uint64_t(0);
	std::error_condition m_write_error;
	std::error_condition m_read_error;
	bool m_fail_length = false;
};

} // namespace vorn_test
