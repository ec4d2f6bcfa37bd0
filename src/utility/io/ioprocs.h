// Stream interfaces: everything that reads or writes bytes does so through
// these.  They combine by virtual inheritance, so an object that offers
// several of them holds one copy of each.
//
// Every operation reports its outcome as an error condition.  A failed read
// or write still reports how many bytes were transferred before the failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <system_error>

namespace util {

// Sequential reading.
class read_stream
{
public:
	using ptr = std::unique_ptr<read_stream>;

	virtual ~read_stream();

	// Reads from the position and advances it by the bytes read.  Fewer
	// bytes than asked, with success, means that the end was reached.
	virtual std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept = 0;
};


// Sequential writing.
class write_stream
{
public:
	using ptr = std::unique_ptr<write_stream>;

	virtual ~write_stream();

	// Ends a stream that needs a closing step (a compressing filter).
	virtual std::error_condition finish() noexcept = 0;

	// Hands buffered data on.
	virtual std::error_condition flush() noexcept = 0;

	// Writes at the position and advances it.
	virtual std::error_condition write(const void *buffer, std::size_t length, std::size_t &actual) noexcept = 0;
};


// A position and a length.
class random_access
{
public:
	using ptr = std::unique_ptr<random_access>;

	virtual ~random_access();

	// whence: SEEK_SET (0) from the start, SEEK_CUR (1) from the position,
	// SEEK_END (2) from the length
	virtual std::error_condition seek(std::int64_t offset, int whence) noexcept = 0;
	virtual std::error_condition tell(std::uint64_t &result) noexcept = 0;
	virtual std::error_condition length(std::uint64_t &result) noexcept = 0;
};


// Reading at any offset without moving the position.
class random_read : public virtual read_stream, public virtual random_access
{
public:
	using ptr = std::unique_ptr<random_read>;

	virtual std::error_condition read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept = 0;
};


// Writing at any offset without moving the position.
class random_write : public virtual write_stream, public virtual random_access
{
public:
	using ptr = std::unique_ptr<random_write>;

	virtual std::error_condition write_at_offset(std::uint64_t offset, const void *buffer, std::size_t length, std::size_t &actual) noexcept = 0;
};


class read_write_stream : public virtual read_stream, public virtual write_stream
{
public:
	using ptr = std::unique_ptr<read_write_stream>;
};


class random_read_write : public virtual read_write_stream, public virtual random_read, public virtual random_write
{
public:
	using ptr = std::unique_ptr<random_read_write>;
};

} // namespace util
