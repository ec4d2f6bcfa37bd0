/*
 * Round-trips text through the zlib writer and reader, then checks their edges: tiny buffers,
 * short writes, bytes behind the stream, two streams in a row, damaged input and a target that
 * refuses data. compress() writes into a vector_target, memory_file() opens the bytes as a
 * core_file, and inflate_all() reads until nothing more comes. The tests keep the packed bytes in
 * a local declared before the file and reader, so the memory outlives both. Several checks depend
 * on the reader leaving the file positioned just behind its stream.
 */
#include "zlibfilter.h"

#include "corefile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// a write target that keeps everything; it can be told to refuse writes
class vector_target : public util::write_stream
{
public:
	std::error_condition finish() noexcept override { ++finishes; return std::error_condition(); }
	std::error_condition flush() noexcept override { ++flushes; return std::error_condition(); }
	std::error_condition write(const void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		// A refused write reports zero bytes taken, because actual is cleared first; the writer
		// must therefore keep everything it offered.
		if (refuse)
			return std::errc::no_space_on_device;
		// A short write is a success, not an error: with limit 3 and length 10, three bytes are
		// stored, actual is 3, and the caller has to offer the other seven again.
		std::size_t const taken = (limit && (length > limit)) ? limit : length;
		auto const *bytes = static_cast<const std::uint8_t *>(buffer);
		data.insert(data.end(), bytes, bytes + taken);
		actual = taken;
		return std::error_condition();
	}

	std::vector<std::uint8_t> data;
	bool refuse = false;
	std::size_t limit = 0;   // accept at most this many bytes per write (0: all)
	int finishes = 0;
	int flushes = 0;
};

std::vector<std::uint8_t> compress(std::string_view text, std::size_t buffer_size = 16384)
{
	vector_target target;
	auto writer = util::make_zlib_writer_ref(target, 6, buffer_size);
	std::size_t actual = 0;
	EXPECT_FALSE(writer->write(text.data(), text.size(), actual));
	EXPECT_EQ(actual, text.size());
	// finish() has to come before the return: target.data is copied out before the writer's
	// destructor runs, so a stream ended only there would be missing its tail in the copy.
	EXPECT_FALSE(writer->finish());
	return target.data;
}

util::core_file::ptr memory_file(std::vector<std::uint8_t> const &data)
{
	util::core_file::ptr file;
	EXPECT_FALSE(util::core_file::open_memory(data.data(), data.size(), OPEN_FLAG_FOR_READ, file));
	return file;
}

// Reads chunk bytes at a time until a read gives none, which is how the reader signals the end. A
// chunk of 0 would look like the end at once, so it must be positive.
std::string inflate_all(util::read_stream &reader, std::size_t chunk)
{
	std::string result;
	std::vector<char> buffer(chunk);
	while (true)
	{
		std::size_t actual = 0;
		EXPECT_FALSE(reader.read(buffer.data(), buffer.size(), actual));
		if (!actual)
			return result;
		result.append(buffer.data(), actual);
	}
}

// The text is the same on every call, so tests may call it twice and compare. The numbers run 0,
// 919, 838 and so on and repeat after 1000 lines, which leaves plenty to compress.
std::string long_text()
{
	std::string text;
	for (int i = 0; i < 5000; ++i)
		text += "line " + std::to_string(i * 7919 % 1000) + " of some state\n";
	return text;
}


TEST(zlibfilter, three_bytes_round_trip)
{
	std::vector<std::uint8_t> const packed = compress("abc");
	// Two header bytes and a four-byte checksum are the least a zlib stream needs; the assertion
	// also guards the two index accesses below.
	ASSERT_GE(packed.size(), 2U + 4U);
	EXPECT_EQ(packed[0], 0x78);   // deflate, 32K window
	EXPECT_EQ(packed[1], 0x9C);   // default level

	auto file = memory_file(packed);
	auto reader = util::make_zlib_reader_ref(*file, 16384);
	char buffer[10] = { };
	// Starts at a value no read here can give, so the zero-length read must really set it to 0.
	std::size_t actual = 99;
	EXPECT_FALSE(reader->read(buffer, 0, actual));
	EXPECT_EQ(actual, 0U);
	EXPECT_FALSE(reader->read(buffer, sizeof(buffer), actual));
	EXPECT_EQ(actual, 3U);
	EXPECT_EQ(std::string(buffer, 3), "abc");
	EXPECT_FALSE(reader->read(buffer, sizeof(buffer), actual));
	EXPECT_EQ(actual, 0U);
}

TEST(zlibfilter, larger_data_through_small_buffers)
{
	std::string const text = long_text();
	for (std::size_t buffer_size : { std::size_t(1), std::size_t(7), std::size_t(16384) })
	{
		std::vector<std::uint8_t> const packed = compress(text, buffer_size);
		EXPECT_LT(packed.size(), text.size() / 4);
		auto file = memory_file(packed);
		auto reader = util::make_zlib_reader_ref(*file, buffer_size);
		EXPECT_EQ(inflate_all(*reader, 1000), text) << buffer_size;
	}

	// a target that takes a few bytes per write still gets everything
	vector_target slow;
	// With three bytes per write, a full 64-byte output buffer takes 22 writes, so the writer must
	// go on from actual each time instead of dropping the rest.
	slow.limit = 3;
	{
		auto writer = util::make_zlib_writer_ref(slow, 6, 64);
		std::size_t actual = 0;
		EXPECT_FALSE(writer->write(text.data(), text.size(), actual));
		EXPECT_FALSE(writer->finish());
	}
	auto file = memory_file(slow.data);
	auto reader = util::make_zlib_reader_ref(*file, 100);
	EXPECT_EQ(inflate_all(*reader, 333), text);
}

TEST(zlibfilter, source_left_after_the_stream)
{
	std::vector<std::uint8_t> data = compress(long_text());
	std::size_t const packed_size = data.size();
	for (std::uint8_t b : { 1, 2, 3, 4, 5 })
		data.push_back(b);

	auto file = memory_file(data);
	auto reader = util::make_zlib_reader_ref(*file, 16384);
	EXPECT_EQ(inflate_all(*reader, 4096), long_text());

	std::uint64_t position = 0;
	EXPECT_FALSE(file->tell(position));
	// The reader fetches up to 16384 bytes at once and may pull in the five extra ones; the file
	// position must nevertheless end up right behind the stream.
	EXPECT_EQ(position, packed_size);
	std::uint8_t rest[8] = { };
	std::size_t actual = 0;
	EXPECT_FALSE(file->read(rest, sizeof(rest), actual));
	ASSERT_EQ(actual, 5U);
	EXPECT_EQ(rest[0], 1);
	EXPECT_EQ(rest[4], 5);
}

TEST(zlibfilter, finish_ends_one_stream)
{
	vector_target target;
	auto writer = util::make_zlib_writer_ref(target, 6, 16384);
	EXPECT_FALSE(writer->finish());   // nothing written: nothing to end
	EXPECT_TRUE(target.data.empty());

	std::size_t actual = 0;
	EXPECT_FALSE(writer->write("first", 5, actual));
	EXPECT_FALSE(writer->finish());
	std::size_t const first_size = target.data.size();
	EXPECT_FALSE(writer->finish());
	EXPECT_EQ(target.data.size(), first_size);
	EXPECT_EQ(target.finishes, 0);   // the target itself is not finished

	// a write after finishing starts a second stream behind the first
	EXPECT_FALSE(writer->write("second", 6, actual));
	writer.reset();   // destruction finishes it
	// The new stream must have added bytes, or the index first_size below would lie past the end.
	ASSERT_GT(target.data.size(), first_size);
	EXPECT_EQ(target.data[first_size], 0x78);

	auto file = memory_file(target.data);
	auto reader = util::make_zlib_reader_ref(*file, 16384);
	EXPECT_EQ(inflate_all(*reader, 100), "first");
	// The second reader starts wherever the first left the shared file, so this works only if the
	// first gave back what it had read beyond its own stream.
	auto second = util::make_zlib_reader_ref(*file, 16384);
	EXPECT_EQ(inflate_all(*second, 100), "second");
}

TEST(zlibfilter, damaged_input)
{
	std::string const text = long_text();
	std::vector<std::uint8_t> const packed = compress(text);

	// truncated: what can be inflated, then the end without an error
	std::vector<std::uint8_t> const truncated(packed.begin(), packed.begin() + packed.size() / 2);
	auto file = memory_file(truncated);
	auto reader = util::make_zlib_reader_ref(*file, 16384);
	std::string const partial = inflate_all(*reader, text.size());
	EXPECT_LT(partial.size(), text.size());
	EXPECT_EQ(partial, text.substr(0, partial.size()));

	// corrupt: an error, never more than the data
	std::vector<std::uint8_t> corrupt = packed;
	// Starting at byte 10 leaves the stream header intact, so the error has to come from the
	// compressed data and not from the header check.
	for (std::size_t i = 10; i < corrupt.size(); i += 3)
		corrupt[i] ^= 0x5a;
	auto bad_file = memory_file(corrupt);
	auto bad_reader = util::make_zlib_reader_ref(*bad_file, 16384);
	std::vector<char> buffer(text.size());
	std::size_t actual = 0;
	std::error_condition err;
	std::size_t total = 0;
	do
	{
		err = bad_reader->read(buffer.data(), buffer.size(), actual);
		// Bytes delivered together with an error count too, so the limit on total covers
		// everything the reader handed out.
		total += actual;
	}
	while (!err && actual);
	EXPECT_EQ(err, std::errc::invalid_argument);
	EXPECT_LE(total, text.size());

	// not zlib at all
	std::vector<std::uint8_t> const junk = { 'V', 'O', 'R', 'N', 0, 1, 2, 3 };
	auto junk_file = memory_file(junk);
	auto junk_reader = util::make_zlib_reader_ref(*junk_file, 16384);
	EXPECT_EQ(junk_reader->read(buffer.data(), 16, actual), std::errc::invalid_argument);
}

TEST(zlibfilter, target_errors_are_returned)
{
	vector_target target;
	target.refuse = true;
	auto writer = util::make_zlib_writer_ref(target, 6, 16);
	std::string const text = long_text();
	std::size_t actual = 0;
	std::error_condition const written = writer->write(text.data(), text.size(), actual);
	// Either outcome is accepted, since the writer may hold data back and meet the refusal only
	// later; finish() below must report it in both cases.
	if (written)
	{
		EXPECT_EQ(written, std::errc::no_space_on_device);
	}
	EXPECT_EQ(writer->finish(), std::errc::no_space_on_device);
	EXPECT_EQ(writer->flush(), std::errc::no_space_on_device);
	EXPECT_EQ(target.flushes, 1);   // the target is flushed all the same

	// once the target takes data again, finishing delivers what waited
	target.refuse = false;
	if (written)
	{
		std::size_t more = 0;
		// After a failed write, actual says how much text was taken. Resuming exactly there
		// neither repeats nor loses text, which the full comparison at the end would show.
		EXPECT_FALSE(writer->write(text.data() + actual, text.size() - actual, more));
		EXPECT_EQ(actual + more, text.size());
	}
	EXPECT_FALSE(writer->finish());
	auto file = memory_file(target.data);
	auto reader = util::make_zlib_reader_ref(*file, 100);
	EXPECT_EQ(inflate_all(*reader, 333), text);
}

TEST(zlibfilter, owning_reader)
{
	std::vector<std::uint8_t> const packed = compress("owned");
	EXPECT_FALSE(util::make_zlib_reader(nullptr, 16384));
	util::core_file::ptr file = memory_file(packed);
	auto reader = util::make_zlib_reader(std::move(file), 16384);
	ASSERT_TRUE(reader);
	// Ownership moved into the reader, so the local pointer is empty and the reader alone keeps
	// the file open.
	EXPECT_FALSE(file);
	EXPECT_EQ(inflate_all(*reader, 100), "owned");
}

} // anonymous namespace
