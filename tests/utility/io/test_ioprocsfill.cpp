// Memory readers, padding readers and writers.

#include "ioprocsfill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using u8 = std::uint8_t;

namespace {

// Checks in-memory readers, a reader wrapper that pads, and a writer that fills gaps. The calls
// return an error_condition, which is false on success, so EXPECT_FALSE means the call worked. A
// short transfer is no error here and shows up only in the separate actual count.
TEST(MemoryReader, ReadsSeeksAndPads)
{
	u8 const data[10] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
	auto r = util::make_memory_reader(data, sizeof(data));
	ASSERT_TRUE(r);
	u8 buf[5];
	std::size_t actual = 99;
	// Position 20 lies past the 10 bytes, yet the seek succeeds; the read there reports success
	// with a count of 0, replacing the 99.
	EXPECT_FALSE(r->seek(20, 0));
	EXPECT_FALSE(r->read(buf, 5, actual));
	EXPECT_EQ(0u, actual);
	EXPECT_FALSE(r->read_at_offset(8, buf, 5, actual));
	EXPECT_EQ(2u, actual);
	// Refused seeks must leave the position alone: -11 from the end gives 10 - 11 = -1. The tell
	// below still finds 20, which also shows that read_at_offset did not move it.
	EXPECT_EQ(std::errc::invalid_argument, r->seek(-1, 0));
	EXPECT_EQ(std::errc::invalid_argument, r->seek(-11, 2));
	EXPECT_EQ(std::errc::invalid_argument, r->seek(0, 3));
	std::uint64_t pos;
	r->tell(pos);
	EXPECT_EQ(20u, pos);
	EXPECT_FALSE(r->seek(-10, 2));
	r->tell(pos);
	EXPECT_EQ(0u, pos);

	auto f = util::make_memory_reader_filled(data, sizeof(data), 0xe5);
	std::memset(buf, 0, sizeof(buf));
	EXPECT_FALSE(f->read_at_offset(8, buf, 5, actual));
	// Padding is not counted: actual stays at the 2 real bytes, while buf[2] to buf[4] hold the
	// fill byte.
	EXPECT_EQ(2u, actual);
	EXPECT_EQ(8, buf[0]);
	EXPECT_EQ(0xe5, buf[2]);
	EXPECT_EQ(0xe5, buf[4]);

	EXPECT_TRUE(util::make_memory_reader(nullptr, 0));
	EXPECT_FALSE(util::make_memory_reader(nullptr, 1));
}

// records the writes it receives
class recording_target : public util::random_read_write
{
public:
	std::vector<std::pair<std::uint64_t, std::size_t>> writes;
	// This length does not grow with the writes, so each call on the writer sees the same end at
	// 100.
	std::uint64_t len = 100;
	std::error_condition seek(std::int64_t, int) noexcept override { return {}; }
	std::error_condition tell(std::uint64_t &r) noexcept override { r = 300; return {}; }
	std::error_condition length(std::uint64_t &r) noexcept override { r = len; return {}; }
	std::error_condition read(void *, std::size_t, std::size_t &a) noexcept override { a = 0; return {}; }
	std::error_condition read_at_offset(std::uint64_t, void *, std::size_t, std::size_t &a) noexcept override { a = 0; return {}; }
	std::error_condition finish() noexcept override { return {}; }
	std::error_condition flush() noexcept override { return {}; }
	// A sequential write is logged with offset ~0, which tells it apart from a positioned one.
	std::error_condition write(void const *, std::size_t l, std::size_t &a) noexcept override { writes.emplace_back(~0ULL, l); a = l; return {}; }
	std::error_condition write_at_offset(std::uint64_t o, void const *, std::size_t l, std::size_t &a) noexcept override { writes.emplace_back(o, l); a = l; return {}; }
};

TEST(FillingWriter, GapIsFilledInBlocksBeforeTheWrite)
{
	recording_target t;
	auto w = util::make_filling_read_writer_ref(t, 0xff);
	u8 const data[10] = {};
	std::size_t actual = 0;
	EXPECT_FALSE(w->write_at_offset(5000, data, 10, actual));
	EXPECT_EQ(10u, actual);
	// The gap is 5000 - 100 = 4900 bytes: four blocks of 1024 and a rest of 804.
	std::vector<std::pair<std::uint64_t, std::size_t>> const expected = {
		{ 100, 1024 }, { 1124, 1024 }, { 2148, 1024 }, { 3172, 1024 }, { 4196, 804 }, { 5000, 10 } };
	EXPECT_EQ(expected, t.writes);

	t.writes.clear();
	EXPECT_FALSE(w->write_at_offset(50, data, 10, actual));
	EXPECT_EQ(1u, t.writes.size());

	// the sequential write fills up to the position too
	t.writes.clear();
	// tell reports 300 and the length is 100, so 200 fill bytes go in at 100 first.
	EXPECT_FALSE(w->write(data, 10, actual));
	ASSERT_EQ(2u, t.writes.size());
	EXPECT_EQ(std::make_pair(std::uint64_t(100), std::size_t(200)), t.writes[0]);
}

TEST(VectorReadWriter, GrowsAndReads)
{
	std::vector<u8> v;
	auto rw = util::make_vector_read_writer(v);
	u8 const data[3] = { 1, 2, 3 };
	std::size_t actual;
	EXPECT_FALSE(rw->write_at_offset(5, data, 3, actual));
	EXPECT_EQ((std::vector<u8>{ 0, 0, 0, 0, 0, 1, 2, 3 }), v);
	u8 buf[4];
	EXPECT_FALSE(rw->read_at_offset(6, buf, 4, actual));
	EXPECT_EQ(2u, actual);
	// The wrapper takes over the inner reader. Offset 6 of 8 leaves two real bytes, so buf[3] is
	// padding.
	auto owned = util::make_filling_reader(util::make_memory_reader(v.data(), v.size()), 0xaa);
	EXPECT_FALSE(owned->read_at_offset(6, buf, 4, actual));
	EXPECT_EQ(0xaa, buf[3]);
	EXPECT_FALSE(util::make_filling_reader(nullptr, 0));
}

} // anonymous namespace
