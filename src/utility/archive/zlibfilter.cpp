// zlib stream filters.

#include "zlibfilter.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace util {

namespace {

// zlib counts in 32-bit quantities
constexpr std::size_t MAX_CHUNK = std::numeric_limits<uInt>::max();

// Narrows a size to what zlib's uInt counters can hold, so the casts to uInt in both filters lose
// nothing.
std::size_t capped_size(std::size_t size) noexcept
{
	return std::min<std::size_t>(size, MAX_CHUNK);
}

// makes a filter's working buffer on its first use
bool make_buffer(std::unique_ptr<Bytef []> &buffer, std::size_t size) noexcept
{
	// A noexcept function must not let new throw. A failed allocation leaves the pointer null, so
	// the next call tries again.
	if (!buffer)
		buffer.reset(new (std::nothrow) Bytef[size]);
	return bool(buffer);
}

// One place that turns zlib's result codes into error conditions.
std::error_condition zlib_condition(int result) noexcept
{
	switch (result)
	{
	case Z_OK:
	case Z_STREAM_END:
		return std::error_condition();
	// Positive in zlib, yet an error here: neither filter supplies a preset dictionary.
	case Z_NEED_DICT:
	case Z_STREAM_ERROR:
	case Z_DATA_ERROR:
	case Z_VERSION_ERROR:
		return std::errc::invalid_argument;
	case Z_ERRNO:
		return std::error_condition(errno, std::generic_category());
	case Z_MEM_ERROR:
		return std::errc::not_enough_memory;
	case Z_BUF_ERROR:
		return std::errc::operation_would_block;
	default:
		return std::errc::io_error;
	}
}


// Inflates on demand: read() refills m_buffer from the source when zlib has used up its input, and
// inflates straight into the caller's memory. Input left over from one call stays in m_buffer,
// with m_stream pointing at it, for the next.
class zlib_read_filter : public read_stream
{
public:
	zlib_read_filter(random_read &source, bool owned, std::size_t buffer_size) noexcept :
		m_source(&source),
		m_owned(owned),
		m_buffer_size(capped_size(buffer_size))
	{
		// Null allocator hooks make zlib use its default ones; inflateInit looks at them, so they
		// must be set before it.
		std::memset(&m_stream, 0, sizeof(m_stream));
	}

	~zlib_read_filter() override
	{
		if (m_initialised)
			inflateEnd(&m_stream);
		if (m_owned)
			delete m_source;
	}

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		if (!m_initialised)
		{
			if (!make_buffer(m_buffer, m_buffer_size))
				return std::errc::not_enough_memory;
			m_stream.next_in = m_buffer.get();
			m_stream.avail_in = 0;
			int const result = inflateInit(&m_stream);
			if (result != Z_OK)
				return zlib_condition(result);
			// Set only after inflateInit succeeds: the destructor then ends just a stream that
			// exists, and a failed start is tried again by the next read.
			m_initialised = true;
		}

		bool source_short = false;
		while (actual < length)
		{
			if (!m_stream.avail_in)
			{
				std::size_t arrived = 0;
				std::error_condition const err = m_source->read(m_buffer.get(), m_buffer_size, arrived);
				if (err)
					return err;
				m_stream.next_in = m_buffer.get();
				m_stream.avail_in = uInt(arrived);
				source_short = arrived < m_buffer_size;
				// A source with nothing left is not an error; the caller sees a count below
				// length.
				if (!arrived)
					break;
			}

			uInt const room = uInt(std::min(length - actual, MAX_CHUNK));
			m_stream.next_out = static_cast<Bytef *>(buffer) + actual;
			m_stream.avail_out = room;
			int const result = inflate(&m_stream, Z_SYNC_FLUSH);
			if (!m_stream.avail_in)
				m_stream.next_in = m_buffer.get();
			// Counted before the result is examined, so bytes inflated ahead of an error are still
			// reported.
			actual += room - m_stream.avail_out;

			if ((result == Z_STREAM_END) && m_stream.avail_in)
			{
				// leave the source just after the compressed data
				std::int64_t const unused = m_stream.avail_in;
				// Dropping the buffered rest goes with the seek. If 96 bytes of a block follow the
				// stream, the source moves back 96, and keeping them here as well would present
				// them twice.
				m_stream.next_in = m_buffer.get();
				m_stream.avail_in = 0;
				return m_source->seek(-unused, SEEK_CUR);
			}
			if ((result != Z_OK) && (result != Z_STREAM_END))
				return zlib_condition(result);
			if (source_short)
				break;
		}
		return std::error_condition();
	}

private:
	random_read *m_source;
	bool m_owned;
	z_stream m_stream;
	std::unique_ptr<Bytef []> m_buffer;
	std::size_t m_buffer_size;
	bool m_initialised = false;
};


// Deflates into m_buffer and passes it to the target whenever it is full. m_initialised tells
// whether a zlib stream is open, m_finished that its end has been produced but perhaps not all
// delivered; a failed delivery can be resumed from m_delivered.
class zlib_write_filter : public write_stream
{
public:
	zlib_write_filter(write_stream &target, int level, std::size_t buffer_size) noexcept :
		m_target(&target),
		m_buffer_size(capped_size(buffer_size)),
		m_level(level)
	{
		std::memset(&m_stream, 0, sizeof(m_stream));
	}

	// Ends the stream if the caller has not, but drops any error, so call finish() first to learn
	// of one. When finish() fails early m_initialised is still set, and the zlib state is released
	// here.
	~zlib_write_filter() override
	{
		if (m_initialised)
		{
			finish();
			if (m_initialised)
				deflateEnd(&m_stream);
		}
	}

	std::error_condition finish() noexcept override
	{
		if (!m_initialised)
			return std::error_condition();

		// An earlier call got as far as Z_STREAM_END and then failed to deliver; only the
		// remaining bytes are sent this time.
		bool const resumed = m_finished;
		while (true)
		{
			// A full buffer, left by a failed drain, has to be emptied before deflate can make
			// progress.
			if (!resumed && !m_finished && m_stream.avail_out)
			{
				int const result = deflate(&m_stream, Z_FINISH);
				if (result == Z_STREAM_END)
					m_finished = true;
				else if (result != Z_OK)
					return zlib_condition(result);
			}
			while (!m_stream.avail_out || (m_finished && pending()))
			{
				std::error_condition const err = drain();
				if (err)
					return err;
			}
			if (m_finished)
				break;
		}

		// Cleared before deflateEnd so the destructor cannot end the stream twice. The buffer is
		// kept for the next stream.
		m_initialised = false;
		m_finished = false;
		return zlib_condition(deflateEnd(&m_stream));
	}

	// Passes on compressed bytes already in m_buffer; it does not make deflate give up data it
	// still holds internally.
	std::error_condition flush() noexcept override
	{
		// Before the first write avail_out is 0, so pending() would claim a whole buffer that does
		// not exist; m_initialised guards against that.
		if (m_initialised && pending())
		{
			std::error_condition const err = drain();
			if (err)
			{
				m_target->flush();
				return err;
			}
		}
		return m_target->flush();
	}

	std::error_condition write(const void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		if (!m_initialised)
		{
			if (!make_buffer(m_buffer, m_buffer_size))
				return std::errc::not_enough_memory;
			int const result = deflateInit(&m_stream, m_level);
			if (result != Z_OK)
				return zlib_condition(result);
			reset_output();
			m_initialised = true;
		}
		else if (m_finished)
		{
			// an earlier finish ended the stream but could not deliver all of it
			while (pending())
			{
				std::error_condition const err = drain();
				if (err)
					return err;
			}
			reset_output();
			m_finished = false;
			int const result = deflateReset(&m_stream);
			if (result != Z_OK)
				return zlib_condition(result);
		}

		while (actual < length)
		{
			uInt const given = uInt(std::min(length - actual, MAX_CHUNK));
			// The cast only satisfies zlib's non-const pointer type; deflate does not write to its
			// input.
			m_stream.next_in = const_cast<Bytef *>(static_cast<Bytef const *>(buffer)) + actual;
			m_stream.avail_in = given;
			do
			{
				if (m_stream.avail_out)
				{
					int const result = deflate(&m_stream, Z_NO_FLUSH);
					// Z_BUF_ERROR only means that no progress was possible, which does not harm
					// the stream.
					if ((result != Z_OK) && (result != Z_BUF_ERROR))
					{
						actual += given - m_stream.avail_in;
						return zlib_condition(result);
					}
				}
				while (!m_stream.avail_out)
				{
					std::error_condition const err = drain();
					if (err)
					{
						// Counts what deflate has taken, not what reached the target: with 1000
						// bytes given and 300 left in avail_in, 700 are added.
						actual += given - m_stream.avail_in;
						return err;
					}
				}
			}
			while (m_stream.avail_in);
			actual += given;
		}
		return std::error_condition();
	}

private:
	std::size_t produced() const noexcept { return m_buffer_size - m_stream.avail_out; }
	// With a 4096-byte buffer, avail_out 1000 and m_delivered 3000, 3096 bytes are produced and 96
	// pending. m_delivered must not exceed produced(), or the subtraction wraps.
	std::size_t pending() const noexcept { return produced() - m_delivered; }

	void reset_output() noexcept
	{
		m_stream.next_out = m_buffer.get();
		m_stream.avail_out = uInt(m_buffer_size);
		m_delivered = 0;
	}

	// hands the produced bytes not yet delivered to the target
	std::error_condition drain() noexcept
	{
		std::size_t written = 0;
		std::error_condition const err = m_target->write(m_buffer.get() + m_delivered, pending(), written);
		// Advanced even when the target reports an error, so a retry does not send the same bytes
		// again.
		m_delivered += written;
		// The space is reused only once everything is delivered; after a partial write the rest
		// stays in place.
		if (m_delivered == produced())
			reset_output();
		if (err)
			return err;
		if (!written)
			return std::errc::io_error;   // a target that takes nothing would keep us here for ever
		return std::error_condition();
	}

	write_stream *m_target;
	z_stream m_stream;
	std::unique_ptr<Bytef []> m_buffer;
	std::size_t m_buffer_size;
	int m_level;
	bool m_initialised = false;
	bool m_finished = false;
	std::size_t m_delivered = 0;
};

} // anonymous namespace


std::unique_ptr<read_stream> make_zlib_reader(std::unique_ptr<random_read> &&source, std::size_t buffer_size) noexcept
{
	if (!source)
		return nullptr;
	std::unique_ptr<read_stream> result(new (std::nothrow) zlib_read_filter(*source, true, buffer_size));
	// Ownership passes only once the filter exists; if memory runs out, the caller's pointer still
	// holds the source.
	if (result)
		source.release();
	return result;
}

std::unique_ptr<read_stream> make_zlib_reader_ref(random_read &source, std::size_t buffer_size) noexcept
{
	return std::unique_ptr<read_stream>(new (std::nothrow) zlib_read_filter(source, false, buffer_size));
}

std::unique_ptr<write_stream> make_zlib_writer_ref(write_stream &target, int level, std::size_t buffer_size) noexcept
{
	return std::unique_ptr<write_stream>(new (std::nothrow) zlib_write_filter(target, level, buffer_size));
}

} // namespace util
