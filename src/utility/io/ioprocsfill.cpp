// Memory readers, padding readers and padding writers.

#include "ioprocsfill.h"

#include "osdfile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace util {

namespace {

// the seek rule of the memory reader: whence 0 from the start, 1 from the
// position, 2 from the length; a failed seek leaves the position alone
std::error_condition seek_from(std::uint64_t &position, std::uint64_t length, std::int64_t offset, int whence) noexcept
{
	std::uint64_t base;
	switch (whence)
	{
	// An absolute seek takes neither the position nor the length into account, so an offset beyond
	// the end is accepted. Only a negative one is refused.
	case 0:
		if (offset < 0)
			return std::errc::invalid_argument;
		position = std::uint64_t(offset);
		return {};
	case 1: base = position; break;
	case 2: base = length; break;
	default: return std::errc::invalid_argument;
	}
	if (offset < 0)
	{
		// Negating the lowest 64-bit value directly would overflow, so the offset is moved one
		// towards zero, negated, and the one added back as unsigned. For -3: -(-3 + 1) is 2, plus
		// 1 gives 3.
		std::uint64_t const magnitude = std::uint64_t(-(offset + 1)) + 1;
		// Going back further than the base would wrap to a huge unsigned position. From base 5, -5
		// lands on 0 and -6 fails.
		if (magnitude > base)
			return std::errc::invalid_argument;
		position = base - magnitude;
	}
	else
	{
		// Compares against the room left above the base, because adding first could wrap and hide
		// the overflow. The length is no limit here either: positions past the end are valid.
		if (std::numeric_limits<std::uint64_t>::max() - base < std::uint64_t(offset))
			return std::errc::invalid_argument;
		position = base + std::uint64_t(offset);
	}
	return {};
}


// Sequential and offset reads share copy_out; only the sequential one moves the position. The
// block is borrowed, so it must outlive the reader.
class ram_read_adapter : public random_read
{
public:
	ram_read_adapter(void const *data, std::size_t size) noexcept : m_data(static_cast<std::uint8_t const *>(data)), m_length(size) { }

	std::error_condition seek(std::int64_t offset, int whence) noexcept override { return seek_from(m_position, m_length, offset, whence); }
	std::error_condition tell(std::uint64_t &result) noexcept override { result = m_position; return {}; }
	std::error_condition length(std::uint64_t &result) noexcept override { result = m_length; return {}; }

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		// A position at or past the end yields 0 bytes with success, which is how the end of the
		// data is reported.
		actual = copy_out(m_position, buffer, length);
		m_position += actual;
		return {};
	}

	std::error_condition read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = copy_out(offset, buffer, length);
		return {};
	}

private:
	std::size_t copy_out(std::uint64_t offset, void *buffer, std::size_t length) const noexcept
	{
		// The offset test must come before the subtraction below, which would wrap for an offset
		// past the end. It also keeps a null block of size 0 from being touched, since no offset
		// is below 0.
		if (offset >= m_length || !length)
			return 0;
		// Clips the request to what is left: with 10 bytes of data, offset 7 and length 8, 3 bytes
		// are copied. The minimum is taken in 64 bits and never exceeds length, so narrowing it
		// loses nothing.
		std::size_t const count = std::size_t(std::min<std::uint64_t>(length, m_length - offset));
		std::memcpy(buffer, m_data + offset, count);
		return count;
	}

	std::uint8_t const *m_data;
	// May lie beyond m_length after a seek; reads from there return nothing until the position is
	// moved back.
	std::uint64_t m_position = 0;
	std::uint64_t m_length;
};


// pads the rest of every read buffer with the fill byte; actual counts only
// the bytes that came from the data
class filling_reader : public random_read
{
public:
	filling_reader(random_read &target, bool owned, std::uint8_t filler) noexcept : m_target(target), m_owned(owned), m_filler(filler) { }
	// Deletes through the interface, whose bases have virtual destructors. With m_owned false the
	// target belongs to someone else and must outlive this object.
	~filling_reader() override { if (m_owned) delete &m_target; }

	std::error_condition seek(std::int64_t offset, int whence) noexcept override { return m_target.seek(offset, whence); }
	std::error_condition tell(std::uint64_t &result) noexcept override { return m_target.tell(result); }
	std::error_condition length(std::uint64_t &result) noexcept override { return m_target.length(result); }

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		// Cleared first so that a target that fails without setting the count leaves 0, and the
		// padding then covers the whole buffer.
		actual = 0;
		std::error_condition const err = m_target.read(buffer, length, actual);
		// Runs after a failure too, so the tail of the buffer holds the fill byte whatever the
		// outcome. If 4 of 10 bytes were read, bytes 4 to 9 are filled and actual stays 4.
		pad(buffer, length, actual);
		return err;
	}

	std::error_condition read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		std::error_condition const err = m_target.read_at_offset(offset, buffer, length, actual);
		pad(buffer, length, actual);
		return err;
	}

private:
	void pad(void *buffer, std::size_t length, std::size_t actual) const noexcept
	{
		if (actual < length)
			std::memset(static_cast<std::uint8_t *>(buffer) + actual, m_filler, length - actual);
	}

	random_read &m_target;
	bool m_owned;
	std::uint8_t m_filler;
};


// a memory reader that owns the padding
class filled_memory_reader : public filling_reader
{
public:
	// The target is this object's own member, so it is passed as not owned; deleting it from the
	// base destructor would free memory that was never allocated on its own.
	filled_memory_reader(void const *data, std::size_t size, std::uint8_t filler) : filling_reader(m_ram, false, filler), m_ram(data, size) { }

private:
	ram_read_adapter m_ram;
};


// Keeps no position or length of its own: both are the target's, so moves made directly on the
// target show here as well. Reads are padded afterwards, while writes first close the gap between
// the target's end and the write offset.
class filling_read_writer : public random_read_write
{
public:
	static constexpr std::size_t FILL_BLOCK = 1024;

	filling_read_writer(random_read_write &target, std::uint8_t filler) noexcept : m_target(target), m_filler(filler) { }

	std::error_condition seek(std::int64_t offset, int whence) noexcept override { return m_target.seek(offset, whence); }
	std::error_condition tell(std::uint64_t &result) noexcept override { return m_target.tell(result); }
	std::error_condition length(std::uint64_t &result) noexcept override { return m_target.length(result); }
	std::error_condition finish() noexcept override { return m_target.finish(); }
	std::error_condition flush() noexcept override { return m_target.flush(); }

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		std::error_condition const err = m_target.read(buffer, length, actual);
		pad(buffer, length, actual);
		return err;
	}

	std::error_condition read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		std::error_condition const err = m_target.read_at_offset(offset, buffer, length, actual);
		pad(buffer, length, actual);
		return err;
	}

	std::error_condition write_at_offset(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		std::uint64_t current;
		std::error_condition err = m_target.length(current);
		if (err)
			return err;
		// Does nothing when the offset is at or before the end, so overwriting existing data costs
		// only the length query. The gap is filled even for a write of length 0.
		err = fill_gap(current, offset);
		if (err)
			return err;
		return m_target.write_at_offset(offset, buffer, length, actual);
	}

	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		std::uint64_t position, current;
		// Both values are unset until their calls succeed, so the length is asked for only after
		// tell worked, and any error returns before either is used.
		std::error_condition err = m_target.tell(position);
		if (!err)
			err = m_target.length(current);
		if (err)
			return err;
		// The filling goes through write_at_offset, which leaves the target's position alone, so
		// the write below still starts where tell reported.
		err = fill_gap(current, position);
		if (err)
			return err;
		return m_target.write(buffer, length, actual);
	}

private:
	void pad(void *buffer, std::size_t length, std::size_t actual) const noexcept
	{
		if (actual < length)
			std::memset(static_cast<std::uint8_t *>(buffer) + actual, m_filler, length - actual);
	}

	// writes fill bytes from the current length up to the target offset
	std::error_condition fill_gap(std::uint64_t from, std::uint64_t to) noexcept
	{
		if (from >= to)
			return {};
		std::uint8_t block[FILL_BLOCK];
		// Only the part of the block that will be used is set. The first chunk is the largest, so
		// later chunks stay within the prepared bytes.
		std::size_t const prepared = std::size_t(std::min<std::uint64_t>(to - from, FILL_BLOCK));
		std::memset(block, m_filler, prepared);
		while (from < to)
		{
			// For a gap from 100 to 3000, the chunks are 1024, 1024 and 852 bytes.
			std::size_t const chunk = std::size_t(std::min<std::uint64_t>(to - from, FILL_BLOCK));
			std::size_t written = 0;
			std::error_condition const err = m_target.write_at_offset(from, block, chunk, written);
			// Blocks written before the failure remain in the target, which may therefore have
			// grown although the caller's data was not written.
			if (err)
				return err;
			from += chunk;
		}
		return {};
	}

	random_read_write &m_target;
	std::uint8_t m_filler;
};


// Size and data pointer are fetched from the vector on each call, so changes the owner makes
// between calls are seen. The vector must outlive this object.
class vector_read_writer : public random_read_write
{
public:
	explicit vector_read_writer(std::vector<std::uint8_t> &data) noexcept : m_data(data) { }

	std::error_condition seek(std::int64_t offset, int whence) noexcept override { return seek_from(m_position, m_data.size(), offset, whence); }
	std::error_condition tell(std::uint64_t &result) noexcept override { result = m_position; return {}; }
	std::error_condition length(std::uint64_t &result) noexcept override { result = m_data.size(); return {}; }
	std::error_condition finish() noexcept override { return {}; }
	std::error_condition flush() noexcept override { return {}; }

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		// The offset is passed by value and the call has no failing path, so its result is not
		// needed; actual alone decides how far the position moves.
		read_at_offset(m_position, buffer, length, actual);
		m_position += actual;
		return {};
	}

	std::error_condition read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		if (offset < m_data.size() && length)
		{
			actual = std::size_t(std::min<std::uint64_t>(length, m_data.size() - offset));
			std::memcpy(buffer, m_data.data() + offset, actual);
		}
		return {};
	}

	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const err = write_at_offset(m_position, buffer, length, actual);
		// On failure actual is 0, so the position stays where it was.
		m_position += actual;
		return err;
	}

	std::error_condition write_at_offset(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		// Returning before the resize means that an empty write past the end does not grow the
		// vector.
		if (!length)
			return {};
		// Keeps offset + length within size_t, so neither the comparison nor the resize below
		// works with a wrapped sum.
		if (offset > std::numeric_limits<std::size_t>::max() - length)
			return std::errc::file_too_large;
		try
		{
			// Growing value-initialises the new elements, which makes the gap zero. With size 4,
			// offset 10 and length 2 the vector grows to 12: bytes 4 to 9 stay zero and 10 and 11
			// take the data.
			if (m_data.size() < offset + length)
				m_data.resize(std::size_t(offset + length));
		}
		catch (std::bad_alloc const &)
		{
			// A resize that runs out of memory leaves the vector as it was, and actual is still 0.
			return std::errc::not_enough_memory;
		}
		std::memcpy(m_data.data() + offset, buffer, length);
		actual = length;
		return {};
	}

private:
	std::vector<std::uint8_t> &m_data;
	std::uint64_t m_position = 0;
};

} // anonymous namespace


namespace {

// a reader over a host file, which it owns; the file's length is not known
// here
class osd_file_read_adapter : public random_read
{
public:
	explicit osd_file_read_adapter(std::unique_ptr<osd_file> &&file) noexcept : m_file(std::move(file)) { }

	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		// Must be refused before seek_from, which is given 0 as a placeholder length and would
		// otherwise measure from the start.
		if (whence == 2)
			return std::errc::invalid_argument;
		return seek_from(m_position, 0, offset, whence);
	}
	std::error_condition tell(std::uint64_t &result) noexcept override { result = m_position; return {}; }
	std::error_condition length(std::uint64_t &result) noexcept override { return std::errc::not_supported; }

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const err = read_at_offset(m_position, buffer, length, actual);
		if (!err)
			m_position += actual;
		return err;
	}

	std::error_condition read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		// The file call counts in 32 bits; a longer request is rejected outright, since the cast
		// below would silently shorten it.
		if (length > std::numeric_limits<std::uint32_t>::max())
			return std::errc::invalid_argument;
		std::uint32_t count = 0;
		std::error_condition const err = m_file->read_at(buffer, offset, std::uint32_t(length), count);
		if (err)
			return err;
		actual = count;
		return {};
	}

private:
	std::unique_ptr<osd_file> m_file;
	std::uint64_t m_position = 0;
};

} // anonymous namespace

std::unique_ptr<random_read> make_osd_file_reader(std::unique_ptr<osd_file> &&file) noexcept
{
	if (!file)
		return nullptr;
	// If the allocation fails the constructor does not run, so the file is not moved from and
	// stays with the caller.
	return std::unique_ptr<random_read>(new (std::nothrow) osd_file_read_adapter(std::move(file)));
}

std::unique_ptr<random_read> make_memory_reader(void const *data, std::size_t size) noexcept
{
	// A null pointer with size 0 is a valid empty block whose reads all return 0 bytes.
	if (!data && size)
		return nullptr;
	return std::unique_ptr<random_read>(new (std::nothrow) ram_read_adapter(data, size));
}

std::unique_ptr<random_read> make_memory_reader_filled(void const *data, std::size_t size, std::uint8_t filler) noexcept
{
	if (!data && size)
		return nullptr;
	return std::unique_ptr<random_read>(new (std::nothrow) filled_memory_reader(data, size, filler));
}

std::unique_ptr<random_read> make_filling_reader(std::unique_ptr<random_read> &&target, std::uint8_t filler) noexcept
{
	if (!target)
		return nullptr;
	std::unique_ptr<random_read> result(new (std::nothrow) filling_reader(*target, true, filler));
	// Ownership is given up only once the wrapper exists. After a failed allocation the caller's
	// pointer still holds the target, and null is returned.
	if (result)
		target.release();
	return result;
}

std::unique_ptr<random_read> make_filling_reader_ref(random_read &target, std::uint8_t filler) noexcept
{
	return std::unique_ptr<random_read>(new (std::nothrow) filling_reader(target, false, filler));
}

std::unique_ptr<random_read_write> make_filling_read_writer_ref(random_read_write &target, std::uint8_t filler) noexcept
{
	return std::unique_ptr<random_read_write>(new (std::nothrow) filling_read_writer(target, filler));
}

std::unique_ptr<random_read_write> make_vector_read_writer(std::vector<std::uint8_t> &data) noexcept
{
	return std::unique_ptr<random_read_write>(new (std::nothrow) vector_read_writer(data));
}

} // namespace util
