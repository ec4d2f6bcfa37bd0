// Files: memory files, buffered host files, the forwarding file, seeking,
// and the text layer (byte-order marks, characters, lines, text output).

#include "corefile.h"

#include "osd/scratch_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using util::core_file;

// The generic category makes these equal to any error whose default condition is the same errno
// value, so a test compares meaning and not the category the file layer used.
std::error_condition errno_cond(int err) { return std::error_condition(err, std::generic_category()); }

// The length comes from the list, so zero bytes survive; a string built from a literal would stop
// at the first NUL. Ints let values such as 0xef be listed without a narrowing error.
std::string bytes(std::initializer_list<int> list)
{
	std::string result;
	for (int b : list)
		result.push_back(char(b));
	return result;
}

// Opens through the copying call, so data may be a temporary that dies at the end of the caller's
// statement, such as a concatenation.
core_file::ptr memory_file(std::string const &data, std::uint32_t flags = OPEN_FLAG_FOR_READ)
{
	core_file::ptr file;
	EXPECT_FALSE(core_file::open_memory_copy(data.data(), data.size(), flags, file));
	return file;
}

// The position comes back through a reference; a failing tell is recorded as a test failure but
// does not end the test.
std::uint64_t tell_of(core_file &file)
{
	std::uint64_t pos = 0;
	EXPECT_FALSE(file.tell(pos));
	return pos;
}

std::uint64_t length_of(core_file &file)
{
	std::uint64_t len = 0;
	EXPECT_FALSE(file.length(len));
	return len;
}

// Every value read_char hands out up to and including the first -1; stops
// after a limit so that a reader that never ends fails instead of hanging.
std::vector<int> all_chars(core_file &file)
{
	std::vector<int> result;
	for (int i = 0; i < 10000; i++)
	{
		int const c = file.read_char();
		// Stored before the check for the end, so a complete result finishes with -1, just as
		// chars_of builds it. If the limit is hit instead, the comparison fails.
		result.push_back(c);
		if (c == -1)
			break;
	}
	return result;
}

// The expected read_char values for UTF-8 bytes, then the end.
std::vector<int> chars_of(std::string const &utf8)
{
	std::vector<int> result;
	// read_char hands bytes out as signed values, and plain char may be unsigned. The cast fixes
	// the sign: 0xc3 becomes -61 on each platform.
	for (char c : utf8)
		result.push_back(std::int8_t(c));
	result.push_back(-1);
	return result;
}

// Collects lines until read_line returns null. The size is passed on as given, so zero and
// negative sizes reach read_line too.
std::vector<std::string> all_lines(core_file &file, int size)
{
	std::vector<std::string> result;
	// At least nine bytes, even for a size of zero or less. The '#' filling keeps stray zeros out
	// of the buffer, so a missing terminator shows up as extra characters in the line.
	std::vector<char> buf(std::size_t(size > 0 ? size : 1) + 8, '#');
	for (int i = 0; i < 10000; i++)
	{
		char *const line = file.read_line(buf.data(), size);
		if (!line)
			break;
		// A line is returned as a pointer to the caller's own buffer, not to storage inside the
		// file.
		EXPECT_EQ(line, buf.data());
		result.emplace_back(line);
	}
	return result;
}


//-------------------------------------------------
//  a host file that counts what reaches it
//-------------------------------------------------

struct host_log
{
	// The content of the host file. Tests also change it directly, to act as a host whose file
	// changes while it is open.
	std::string data;
	// Offset and requested length of each read_at call, in order. The length is what was asked
	// for, not what was delivered, and failed calls are listed as well.
	std::vector<std::pair<std::uint64_t, std::uint32_t> > reads;
	int writes = 0;
	std::error_condition read_error;
	// Returned just for a write cut short by write_limit. Left at its default, a short write
	// reports success, which is the case of a host that gives no reason.
	std::error_condition write_error;
	std::uint32_t write_limit = std::numeric_limits<std::uint32_t>::max(); // bytes taken per write call
	std::error_condition flush_result;
	// Set by the destructor of the fake. It lives out here because the fake itself is gone by the
	// time a test looks.
	bool destroyed = false;
};

// An osd_file kept in memory through a host_log. The core file owns and destroys it, so what a
// test wants to set or inspect sits in the log, which must outlive the file.
class fake_osd_file : public osd_file
{
public:
	explicit fake_osd_file(host_log &log) : m_log(log) { }
	~fake_osd_file() override { m_log.destroyed = true; }

	std::error_condition read_at(void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		// Logged before the error check, so that failing reads are counted too.
		m_log.reads.emplace_back(offset, length);
		actual = 0;
		if (m_log.read_error)
			return m_log.read_error;
		// A read is cut at the end of the data: 512 bytes asked for at offset 512 of 1000 give
		// 488. At or past the end, actual stays 0 and the call still succeeds.
		if (offset < m_log.data.size())
			actual = std::uint32_t(std::min<std::uint64_t>(length, m_log.data.size() - offset));
		std::memcpy(buffer, m_log.data.data() + offset, actual);
		return std::error_condition();
	}

	// Takes at most write_limit bytes and stores them at once, so a test sees in the log exactly
	// what has reached the host.
	std::error_condition write_at(const void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		m_log.writes++;
		actual = std::min(length, m_log.write_limit);
		// A write beyond the end first fills the gap with NULs: one byte at offset 10 of a 6-byte
		// file makes it 11 long, with bytes 6 to 9 zero.
		if (m_log.data.size() < offset + actual)
			m_log.data.resize(offset + actual, '\0');
		std::memcpy(&m_log.data[offset], buffer, actual);
		// A write taken whole succeeds whatever write_error holds.
		return (actual < length) ? m_log.write_error : std::error_condition();
	}

	// Resizes in both directions, growing with NULs.
	std::error_condition set_length(std::uint64_t length) noexcept override
	{
		m_log.data.resize(length, '\0');
		return std::error_condition();
	}

	std::error_condition flush_buffers() noexcept override { return m_log.flush_result; }

private:
	host_log &m_log;
};

// The core file is told the size the log has now. Later changes to log.data are unknown to it
// until it reads or writes there. Declare the log before the file, so that it is destroyed after
// it.
core_file::ptr host_file(host_log &log, std::uint32_t flags = OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE)
{
	core_file::ptr file;
	EXPECT_FALSE(core_file::open_host_file(std::make_unique<fake_osd_file>(log), log.data.size(), flags, file));
	return file;
}


//-------------------------------------------------
//  memory files
//-------------------------------------------------

TEST(CoreFileMemory, OpeningChecksFlagsAndData)
{
	static char const data[] = "0123456789";
	// expected is an errno value, with 0 for success. A null pointer is accepted just when the
	// length is 0, and a flag bit such as 0x10000 does not disturb the opening.
	struct open_case { char const *what; const void *data; std::size_t length; std::uint32_t flags; int expected; };
	static open_case const cases[] = {
		{ "read",                 data,    10, OPEN_FLAG_FOR_READ,                       0 },
		{ "higher-layer bits",    data,    10, OPEN_FLAG_FOR_READ | 0x10000,             0 },
		{ "write",                data,    10, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE, EINVAL },
		{ "create",               data,    10, OPEN_FLAG_FOR_READ | OPEN_FLAG_MAKE_FILE, EINVAL },
		{ "null with a length",   nullptr, 10, OPEN_FLAG_FOR_READ,                       EINVAL },
		{ "null without length",  nullptr, 0,  OPEN_FLAG_FOR_READ,                       0 },
	};
	for (auto const &c : cases)
	{
		// The borrowing and the copying call must accept and refuse the same arguments, so both
		// run through the one table.
		for (bool copy : { false, true })
		{
			SCOPED_TRACE(std::string(c.what) + (copy ? " (copy)" : ""));
			core_file::ptr file;
			std::error_condition const err = copy
					? core_file::open_memory_copy(c.data, c.length, c.flags, file)
					: core_file::open_memory(c.data, c.length, c.flags, file);
			if (c.expected)
			{
				EXPECT_EQ(err, errno_cond(c.expected));
				// A refused open leaves the empty owner empty.
				EXPECT_FALSE(file);
				continue;
			}
			ASSERT_FALSE(err);
			ASSERT_TRUE(file);
			EXPECT_EQ(length_of(*file), c.length);
			EXPECT_EQ(tell_of(*file), 0U);
			// An empty file is at its end before anything has been read.
			EXPECT_EQ(file->at_end(), c.length == 0);
		}
	}
}


// Opening into an owner that already holds a file must not release that file unless the open
// succeeds. The pointer is compared, and then the old file is read to show that it still works.
TEST(CoreFileMemory, FailedOpenLeavesOwnerAlone)
{
	core_file::ptr file = memory_file("keep");
	core_file *const before = file.get();
	EXPECT_EQ(core_file::open_memory("x", 1, OPEN_FLAG_FOR_WRITE, file), errno_cond(EINVAL));
	EXPECT_EQ(core_file::open_memory_copy(nullptr, 4, OPEN_FLAG_FOR_READ, file), errno_cond(EINVAL));
	EXPECT_EQ(file.get(), before);
	char buf[4];
	std::size_t actual = 0;
	EXPECT_FALSE(file->read(buf, 4, actual));
	EXPECT_EQ(std::string(buf, actual), "keep");
}


// open_memory keeps the caller's pointer, so the block has to outlive the file and later changes
// show through. open_memory_copy takes the bytes at opening.
TEST(CoreFileMemory, BorrowedBlockIsReadInPlaceCopyIsNot)
{
	char data[] = "abcd";
	core_file::ptr borrowed, copied;
	ASSERT_FALSE(core_file::open_memory(data, 4, OPEN_FLAG_FOR_READ, borrowed));
	ASSERT_FALSE(core_file::open_memory_copy(data, 4, OPEN_FLAG_FOR_READ, copied));
	// Changed after both opens and before either read, which is what tells the two apart.
	data[1] = 'X';

	char buf[4];
	std::size_t actual = 0;
	ASSERT_FALSE(borrowed->read(buf, 4, actual));
	EXPECT_EQ(std::string(buf, actual), "aXcd");
	ASSERT_FALSE(copied->read(buf, 4, actual));
	EXPECT_EQ(std::string(buf, actual), "abcd");
}


TEST(CoreFileMemory, ReadsMoveThePositionReadsAtOffsetDoNot)
{
	core_file::ptr file = memory_file("0123456789");
	char buf[16];
	std::size_t actual = 0;

	ASSERT_FALSE(file->read(buf, 4, actual));
	EXPECT_EQ(std::string(buf, actual), "0123");
	EXPECT_EQ(tell_of(*file), 4U);

	// Sixteen bytes are asked for at offset 7 of 10, so three come back. A short read is a success
	// with a smaller count.
	ASSERT_FALSE(file->read_at_offset(7, buf, 16, actual));
	EXPECT_EQ(std::string(buf, actual), "789");
	EXPECT_EQ(tell_of(*file), 4U);
	ASSERT_FALSE(file->read_at_offset(10, buf, 16, actual));
	EXPECT_EQ(actual, 0U);
	// Offset plus length would wrap here: 2^64 - 1 plus 16 is 15, which looks like a place near
	// the start of the file. The read has to come out empty instead.
	ASSERT_FALSE(file->read_at_offset(std::numeric_limits<std::uint64_t>::max(), buf, 16, actual));
	EXPECT_EQ(actual, 0U);

	// Continues at 4, since the reads at an offset in between left the position alone.
	ASSERT_FALSE(file->read(buf, 16, actual));
	EXPECT_EQ(std::string(buf, actual), "456789");
	EXPECT_TRUE(file->at_end());
	EXPECT_EQ(length_of(*file), 10U);
}


TEST(CoreFileMemory, WritesAreRefused)
{
	core_file::ptr file = memory_file("data");
	// Set to a nonzero value beforehand, so the check shows that a refused write stores 0 and does
	// not leave the count untouched.
	std::size_t actual = 5;
	EXPECT_EQ(file->write("xy", 2, actual), errno_cond(EBADF));
	EXPECT_EQ(actual, 0U);
	actual = 5;
	EXPECT_EQ(file->write_at_offset(1, "xy", 2, actual), errno_cond(EBADF));
	EXPECT_EQ(actual, 0U);
	EXPECT_EQ(tell_of(*file), 0U);
	// Finishing and flushing succeed even on a file that refuses writes.
	EXPECT_FALSE(file->finish());
	EXPECT_FALSE(file->flush());

	// text output fails the same way, and says so
	EXPECT_EQ(file->write_text("abc\n"), -1);
	EXPECT_EQ(file->write_formatted("%d", 5), -1);
}


TEST(CoreFileMemory, SetLengthOnlyShrinks)
{
	core_file::ptr file = memory_file("0123456789");
	// Placed so that the later cut to 5 bytes leaves the position beyond the end.
	ASSERT_FALSE(file->seek(8, SEEK_SET));

	// Growing is an error of its own, EIO, and leaves the length as it was.
	EXPECT_EQ(file->set_length(11), errno_cond(EIO));
	EXPECT_EQ(length_of(*file), 10U);

	ASSERT_FALSE(file->set_length(5));
	EXPECT_EQ(length_of(*file), 5U);
	EXPECT_EQ(tell_of(*file), 8U); // the position stays where it was

	char buf[16];
	std::size_t actual = 9;
	// Position 8 of a 5-byte file: the read succeeds with nothing, and must not compute a negative
	// remainder.
	ASSERT_FALSE(file->read(buf, 16, actual));
	EXPECT_EQ(actual, 0U);
	ASSERT_FALSE(file->read_at_offset(3, buf, 16, actual));
	EXPECT_EQ(std::string(buf, actual), "34");
	// The end is measured from the new length, 5, not from the 10 bytes the block was opened with.
	ASSERT_FALSE(file->seek(0, SEEK_END));
	EXPECT_EQ(tell_of(*file), 5U);
}


//-------------------------------------------------
//  seeking (shared by memory and host files)
//-------------------------------------------------

TEST(CoreFileSeek, OffsetsFromEachBase)
{
	constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
	constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
	// expected is an errno value or 0, and position is where tell must stand afterwards, which is
	// still 4 for a refused seek. From 4, an offset of -5 would land on -1 and is refused. The
	// smallest 64-bit value is in the table because its negation does not fit its type. 10 plus
	// the largest one passes the signed range but is still a valid unsigned position.
	struct seek_case { std::int64_t offset; int whence; int expected; std::uint64_t position; };
	// every case starts on a 10-byte file at position 4
	static seek_case const cases[] = {
		{ 0,    SEEK_SET, 0,      0 },
		{ 3,    SEEK_SET, 0,      3 },
		{ 25,   SEEK_SET, 0,      25 },
		{ -1,   SEEK_SET, EINVAL, 4 },
		{ min,  SEEK_SET, EINVAL, 4 },
		{ 2,    SEEK_CUR, 0,      6 },
		{ -4,   SEEK_CUR, 0,      0 },
		{ -5,   SEEK_CUR, EINVAL, 4 },
		{ min,  SEEK_CUR, EINVAL, 4 },
		{ 0,    SEEK_END, 0,      10 },
		{ 5,    SEEK_END, 0,      15 },
		{ -10,  SEEK_END, 0,      0 },
		{ -11,  SEEK_END, EINVAL, 4 },
		{ max,  SEEK_END, 0,      10 + std::uint64_t(max) },
		{ 0,    3,        EINVAL, 4 },
		{ 0,    -1,       EINVAL, 4 },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "offset " << c.offset << " whence " << c.whence);
		// A new file for each case, so that no case inherits the position of the one before.
		core_file::ptr file = memory_file("0123456789");
		ASSERT_FALSE(file->seek(4, SEEK_SET));
		EXPECT_EQ(file->seek(c.offset, c.whence), c.expected ? errno_cond(c.expected) : std::error_condition());
		EXPECT_EQ(tell_of(*file), c.position);
	}
}


// Positions use the full unsigned range. Two seeks by 2^63 - 1 reach 2^64 - 2, one more byte
// reaches 2^64 - 1, and the next would wrap to 0, so it is refused and the position stays.
TEST(CoreFileSeek, SixtyFourBitOverflowIsRefused)
{
	constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
	core_file::ptr file = memory_file("0123456789");
	ASSERT_FALSE(file->seek(max, SEEK_SET));
	ASSERT_FALSE(file->seek(max, SEEK_CUR));
	std::uint64_t const top = 2 * std::uint64_t(max);
	EXPECT_EQ(tell_of(*file), top);
	ASSERT_FALSE(file->seek(1, SEEK_CUR));
	EXPECT_EQ(tell_of(*file), std::numeric_limits<std::uint64_t>::max());
	EXPECT_EQ(file->seek(1, SEEK_CUR), errno_cond(EINVAL));
	EXPECT_EQ(tell_of(*file), std::numeric_limits<std::uint64_t>::max());
}


TEST(CoreFileSeek, BeyondTheEndReadsNothingThenBackReadsTheBlock)
{
	core_file::ptr file = memory_file("0123456789");
	// Seeking past the end is allowed and changes the position without growing the file, as the
	// length check at the end of the test confirms.
	ASSERT_FALSE(file->seek(5, SEEK_END));
	EXPECT_EQ(tell_of(*file), 15U);
	EXPECT_TRUE(file->at_end());
	char buf[32];
	std::size_t actual = 3;
	ASSERT_FALSE(file->read(buf, sizeof(buf), actual));
	EXPECT_EQ(actual, 0U);
	EXPECT_EQ(file->read_char(), -1);

	// Four before the end of 10 is 6. Having been beyond the end must not leave the file stuck
	// there.
	ASSERT_FALSE(file->seek(-4, SEEK_END));
	ASSERT_FALSE(file->read(buf, sizeof(buf), actual));
	EXPECT_EQ(std::string(buf, actual), "6789");
	EXPECT_EQ(length_of(*file), 10U);
}


TEST(CoreFileSeek, SeekAndFlushDiscardPushedBackBytes)
{
	core_file::ptr file = memory_file("abc");
	// The position is now 1, which is where reading must resume once the pushed-back 'Z' is
	// dropped.
	EXPECT_EQ(file->read_char(), 'a');
	file->unread_char('Z');
	// a refused seek discards them too
	EXPECT_EQ(file->seek(-1, SEEK_SET), errno_cond(EINVAL));
	EXPECT_EQ(file->read_char(), 'b');

	file->unread_char('Z');
	// Flushing drops pushed-back bytes without moving the position, so 'c' follows.
	ASSERT_FALSE(file->flush());
	EXPECT_EQ(file->read_char(), 'c');
}


//-------------------------------------------------
//  text layer: reading characters
//-------------------------------------------------

TEST(CoreFileText, ByteOrderMarksDecideTheDecoding)
{
	// utf8 is the text read_char must deliver byte by byte, without the mark, whatever the
	// encoding of data.
	struct mark_case { char const *what; std::string data; std::string utf8; };
	// FF FE begins both the UTF-16LE and the UTF-32LE mark, so the next two bytes decide: 00 00
	// means UTF-32, while 00 01 is already the UTF-16 character U+0100, or C4 80. For the
	// surrogate pair D83D DE00, the value is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is F0
	// 9F 98 80 in UTF-8.
	std::vector<mark_case> const cases = {
		{ "UTF-8 mark",                 bytes({ 0xef, 0xbb, 0xbf, 0x41 }), "A" },
		{ "UTF-16LE mark",              bytes({ 0xff, 0xfe, 0x41, 0x00 }), "A" },
		{ "UTF-16BE mark",              bytes({ 0xfe, 0xff, 0x00, 0x41 }), "A" },
		{ "UTF-32LE mark",              bytes({ 0xff, 0xfe, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00 }), "A" },
		{ "UTF-32BE mark",              bytes({ 0x00, 0x00, 0xfe, 0xff, 0x00, 0x00, 0x00, 0x41 }), "A" },
		{ "UTF-16LE, not UTF-32",       bytes({ 0xff, 0xfe, 0x00, 0x01, 0x42, 0x00 }), "\xc4\x80" "B" },
		{ "UTF-16BE e acute",           bytes({ 0xfe, 0xff, 0x00, 0xe9 }), "\xc3\xa9" },
		{ "UTF-16LE surrogate pair",    bytes({ 0xff, 0xfe, 0x3d, 0xd8, 0x00, 0xde }), "\xf0\x9f\x98\x80" },
		{ "UTF-16BE surrogate pair",    bytes({ 0xfe, 0xff, 0xd8, 0x3d, 0xde, 0x00, 0x00, 0x21 }), "\xf0\x9f\x98\x80!" },
		{ "UTF-32LE above BMP",         bytes({ 0xff, 0xfe, 0x00, 0x00, 0x00, 0xf6, 0x01, 0x00 }), "\xf0\x9f\x98\x80" },
		{ "UTF-8 mark, e acute",        bytes({ 0xef, 0xbb, 0xbf, 0xc3, 0xa9 }), "\xc3\xa9" },
		{ "no mark, e acute",           bytes({ 0xc3, 0xa9 }), "\xc3\xa9" },
		{ "no mark, four-byte char",    bytes({ 0xf0, 0x9f, 0x98, 0x80, 0x41 }), "\xf0\x9f\x98\x80" "A" },
		// a file shorter than four bytes is looked at for the marks it can hold
		{ "UTF-8 mark alone",           bytes({ 0xef, 0xbb, 0xbf }), "" },
		{ "UTF-16LE mark alone",        bytes({ 0xff, 0xfe }), "" },
		{ "UTF-16BE mark alone",        bytes({ 0xfe, 0xff }), "" },
		{ "UTF-16LE mark, odd byte",    bytes({ 0xff, 0xfe, 0x00 }), "\xef\xbf\xbd" },
		{ "three bytes of text",        "ABC", "ABC" },
		{ "two bytes of text",          "AB", "AB" },
		{ "empty",                      "", "" },
		// bytes that do not form a character become U+FFFD, one each
		{ "no mark, stray byte",        bytes({ 0x41, 0xff, 0x42 }), "A\xef\xbf\xbd" "B" },
		{ "UTF-8, cut sequence",        bytes({ 0xef, 0xbb, 0xbf, 0xe2, 0x82 }), "\xef\xbf\xbd\xef\xbf\xbd" },
		{ "UTF-16LE lone high",         bytes({ 0xff, 0xfe, 0x00, 0xd8, 0x41, 0x00 }), "\xef\xbf\xbd" "A" },
		{ "UTF-16LE lone low",          bytes({ 0xff, 0xfe, 0x00, 0xdc }), "\xef\xbf\xbd" },
		{ "UTF-16LE odd final byte",    bytes({ 0xff, 0xfe, 0x41, 0x00, 0x42 }), "A\xef\xbf\xbd" },
		{ "UTF-32LE above U+10FFFF",    bytes({ 0xff, 0xfe, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00 }), "\xef\xbf\xbd" },
		{ "UTF-32BE surrogate",         bytes({ 0x00, 0x00, 0xfe, 0xff, 0x00, 0x00, 0xd8, 0x00 }), "\xef\xbf\xbd" },
		{ "UTF-32LE short final unit",  bytes({ 0xff, 0xfe, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00 }), "A\xef\xbf\xbd" },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.what);
		core_file::ptr file = memory_file(c.data);
		// The whole sequence is compared including its final -1, so surplus bytes and an early end
		// both fail.
		EXPECT_EQ(all_chars(*file), chars_of(c.utf8));
		EXPECT_EQ(file->read_char(), -1); // the end stays the end
		EXPECT_TRUE(file->at_end());
	}
}


TEST(CoreFileText, DetectionRunsAgainAfterSeekingToTheStart)
{
	core_file::ptr file = memory_file(bytes({ 0xff, 0xfe, 0x41, 0x00, 0x42, 0x00 }));
	EXPECT_EQ(file->read_char(), 'A');
	// Two bytes of mark and two of the character. The position counts bytes of the file, not of
	// the UTF-8 handed out.
	EXPECT_EQ(tell_of(*file), 4U);
	ASSERT_FALSE(file->seek(0, SEEK_SET));
	// Back at 0 the mark has to be recognized and skipped again; without that it would come out as
	// text.
	EXPECT_EQ(all_chars(*file), chars_of("AB"));
}


TEST(CoreFileText, PendingBytesOfACharacterAreNotTheEnd)
{
	core_file::ptr file = memory_file(bytes({ 0xef, 0xbb, 0xbf, 0xc3, 0xa9 }));
	EXPECT_FALSE(file->at_end());
	// 0xc3 as a signed byte is 195 - 256 = -61. Likewise the second byte, 0xa9, is 169 - 256 =
	// -87.
	EXPECT_EQ(file->read_char(), -61);
	// the position is past the character, its second byte still to come
	EXPECT_EQ(tell_of(*file), 5U);
	// The position already equals the length here, so at_end must also look at decoded bytes that
	// wait to be handed out. A caller looping on it would otherwise lose half a character.
	EXPECT_FALSE(file->at_end());
	EXPECT_EQ(file->read_char(), -87);
	EXPECT_TRUE(file->at_end());
}


TEST(CoreFileText, UnreadCharComesOutFirst)
{
	core_file::ptr file = memory_file("\xc3\xa9" "b");
	// Reads the first byte of a two-byte character and leaves the second one waiting.
	EXPECT_EQ(file->read_char(), -61);
	// pushed back in front of the pending second byte
	EXPECT_EQ(file->unread_char('x'), 'x');
	EXPECT_EQ(file->read_char(), 'x');
	EXPECT_EQ(file->read_char(), -87);
	EXPECT_EQ(file->read_char(), 'b');

	// the end pushed back is the byte 0xff, which reads as the end again
	EXPECT_EQ(file->read_char(), -1);
	EXPECT_EQ(file->unread_char(-1), -1);
	// A pushed-back byte counts as something left to read, even when it will read as -1.
	EXPECT_FALSE(file->at_end());
	EXPECT_EQ(file->read_char(), -1);
	EXPECT_TRUE(file->at_end());

	// only the low eight bits are kept
	EXPECT_EQ(file->unread_char(0x141), 0x141);
	EXPECT_EQ(file->read_char(), 0x41);
}


//-------------------------------------------------
//  text layer: reading lines
//-------------------------------------------------

TEST(CoreFileText, ReadLineEndsEveryLineWithCarriageReturn)
{
	// size is what read_line gets, and it includes the terminator, so a piece holds up to size - 1
	// characters, counting the carriage return.
	struct line_case { char const *what; std::string data; int size; std::vector<std::string> lines; };
	// In "\n\r\n\r" the LF ends one line, CR LF a second and the last CR a third. With size 4,
	// "abc" fills the buffer before the line end is seen, so the end comes as a piece of its own.
	// After a CR the reader must look at the next character for an LF; if that is a two-byte
	// character, both bytes have to stay available for the next line. Sizes of 1 or less have no
	// room for a character and give null.
	std::vector<line_case> const cases = {
		{ "CR LF",               "A\r\nB",   80, { "A\r", "B" } },
		{ "CR",                  "A\rB",     80, { "A\r", "B" } },
		{ "LF",                  "A\n",      80, { "A\r" } },
		{ "LF CR is two lines",  "A\n\rB",   80, { "A\r", "\r", "B" } },
		{ "CR at the end",       "A\r",      80, { "A\r" } },
		{ "empty lines",         "\n\r\n\r", 80, { "\r", "\r", "\r" } },
		{ "pieces of n - 1",     "abcdef",   4,  { "abc", "def" } },
		{ "piece then line end", "abc\ndef", 4,  { "abc", "\r", "def" } },
		{ "end fits exactly",    "ab\n",     4,  { "ab\r" } },
		{ "size 2",              "ab\n",     2,  { "a", "b", "\r" } },
		{ "size 1",              "abc",      1,  { } },
		{ "size 0",              "abc",      0,  { } },
		{ "negative size",       "abc",      -5, { } },
		{ "empty file",          "",         80, { } },
		{ "CR before e acute",   "\r\xc3\xa9x", 80, { "\r", "\xc3\xa9x" } },
		{ "UTF-16LE lines",      bytes({ 0xff, 0xfe, 'a', 0, '\r', 0, '\n', 0, 'b', 0 }), 80, { "a\r", "b" } },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.what);
		core_file::ptr file = memory_file(c.data);
		EXPECT_EQ(all_lines(*file, c.size), c.lines);
	}
}


TEST(CoreFileText, LongLinesComeInBufferSizedPieces)
{
	std::string const line(3000, 'x');
	// The CR LF pair counts as one line end and reaches the caller as a single carriage return.
	core_file::ptr file = memory_file(line + "\r\n" + "tail");
	std::vector<std::string> const lines = all_lines(*file, 1024);
	ASSERT_EQ(lines.size(), 4U);
	EXPECT_EQ(lines[0], std::string(1023, 'x'));
	EXPECT_EQ(lines[1], std::string(1023, 'x'));
	// 3000 - 2 * 1023 = 954 characters are left for the third piece, which then has room for the
	// line end as well.
	EXPECT_EQ(lines[2], std::string(954, 'x') + "\r");
	EXPECT_EQ(lines[3], "tail");
}


TEST(CoreFileText, BoundedLinesEndAtTheBoundAndCountTheFilesNuls)
{
	// lengths count the carriage return read_line ends a line with, and the
	// NULs of the file; a file of exactly the bound is read whole, and the
	// piece that would pass the bound is not given
	struct bound_case { char const *what; std::string text; std::size_t limit; std::vector<std::size_t> lengths; bool over; };
	// With a bound of 5, "ab\r" uses 3 and "cd\r" would make 6, so the second piece is withheld
	// and over is set. With 6 both fit and the end of the file is not an excess. Ten NULs and a
	// line end come as 3 and 3; a third piece would make 9, past the bound of 8.
	std::vector<bound_case> const cases = {
		{ "under the bound",        "ab\ncd\n",                   7, { 3, 3 },    false },
		{ "exactly the bound",      "ab\ncd\n",                   6, { 3, 3 },    false },
		{ "a byte past it",         "ab\ncd\ne",                  6, { 3, 3 },    true },
		{ "a piece passing it",     "ab\ncd\n",                   5, { 3 },       true },
		{ "a NUL line in pieces",   std::string(10, '\0') + "\n",  8, { 3, 3 },    true },
		{ "NULs under the bound",   std::string(4, '\0'),         64, { 3, 1 },    false },
		{ "an empty file",          "",                            1, { },         false },
	};
	for (bound_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		core_file::ptr file = memory_file(c.text);
		util::bounded_line_reader reader(*file, c.limit);
		// Four bytes hold three characters and the terminator, which cuts longer lines into
		// pieces.
		char buffer[4];
		std::vector<std::size_t> lengths;
		// A length of 0 means either the end of the file or a passed bound, and over() tells
		// which. The length is returned because a line holding NULs cannot be measured by its
		// terminator.
		while (std::size_t const length = reader.read_line(buffer, sizeof(buffer)))
		{
			lengths.push_back(length);
			// Ends the test if the reader keeps returning pieces and never reaches 0.
			ASSERT_LT(lengths.size(), 100U);
		}
		EXPECT_EQ(lengths, c.lengths);
		EXPECT_EQ(reader.over(), c.over);
		// once over, it stays over
		EXPECT_EQ(reader.read_line(buffer, sizeof(buffer)), 0U);
	}
}


//-------------------------------------------------
//  text layer: writing text
//-------------------------------------------------

class CoreFileHostTest : public ::testing::Test
{
protected:
	std::string path(std::string const &name) const { return m_scratch.file(name); }
	std::string contents(std::string const &name) const { return m_scratch.read(name); }

	// Opens for reading as well as writing, so a test can seek back and read what it wrote. extra
	// adds flags such as OPEN_FLAG_WITHOUT_MARK.
	core_file::ptr create(std::string const &name, std::uint32_t extra = 0)
	{
		core_file::ptr file;
		EXPECT_FALSE(core_file::open_file(path(name), OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | extra, file));
		return file;
	}

	// The test framework builds a new fixture object for each test, so this member is constructed
	// and destroyed around each one.
	vorn_test::scratch_folder m_scratch;
};


TEST_F(CoreFileHostTest, WriteTextConvertsLineEndsAndMarksTheStart)
{
	std::string const mark = bytes({ 0xef, 0xbb, 0xbf });
	// result counts the bytes written, not the characters given: "a\nb" is 3 for the mark plus 4
	// with the added CR, 7 in total. Each LF gains a CR without a look at what precedes it, so a
	// text that already has CR LF ends up with two CRs.
	struct write_case { char const *what; std::uint32_t flags; std::string text; int result; std::string written; };
	std::vector<write_case> const cases = {
		{ "mark and CR LF",      0,                      "a\nb",  7, mark + "a\r\nb" },
		{ "without mark",        OPEN_FLAG_WITHOUT_MARK, "a\nb",  4, "a\r\nb" },
		{ "empty writes a mark", 0,                      "",      3, mark },
		{ "empty without mark",  OPEN_FLAG_WITHOUT_MARK, "",      0, "" },
		{ "CR stays alone",      OPEN_FLAG_WITHOUT_MARK, "a\rb",  3, "a\rb" },
		{ "CR LF doubles the CR", OPEN_FLAG_WITHOUT_MARK, "a\r\n", 4, "a\r\r\n" },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.what);
		// The index of the case in the table names its file, w0, w1 and so on, so the cases do not
		// share one.
		std::string const name = "w" + std::to_string(&c - cases.data());
		core_file::ptr file = create(name, c.flags);
		ASSERT_TRUE(file);
		EXPECT_EQ(file->write_text(c.text), c.result);
		// Closes the file before its content is read back by another route.
		file.reset();
		EXPECT_EQ(contents(name), c.written);
	}
}


TEST_F(CoreFileHostTest, OnlyPositionZeroGetsTheMark)
{
	core_file::ptr file = create("later");
	// Three bytes of mark, then "x", CR and LF.
	EXPECT_EQ(file->write_text("x\n"), 6);
	// An empty text writes a mark at position 0 but nothing at all here, at position 6.
	EXPECT_EQ(file->write_text(""), 0);
	EXPECT_EQ(file->write_text("y"), 1);
	file.reset();
	EXPECT_EQ(contents("later"), bytes({ 0xef, 0xbb, 0xbf }) + "x\r\ny");
}


TEST_F(CoreFileHostTest, LongTextCrossesTheConversionBuffer)
{
	// line feeds double in size, so a conversion boundary falls inside them
	std::string text;
	// Each round of three adds "ab" and two line feeds, six bytes once converted, so pairs of CR
	// and LF recur throughout the output.
	for (int i = 0; i < 700; i++)
		text += (i % 3) ? "\n" : "ab";
	std::string expected = bytes({ 0xef, 0xbb, 0xbf });
	for (char ch : text)
		expected += (ch == '\n') ? std::string("\r\n") : std::string(1, ch);

	core_file::ptr file = create("long");
	// 700 steps give 234 times "ab" and 466 line feeds: 3 + 468 + 932 = 1403 bytes. A pair split
	// or repeated at a buffer boundary would change the count or the content.
	EXPECT_EQ(file->write_text(text), int(expected.size()));
	file.reset();
	EXPECT_EQ(contents("long"), expected);
}


TEST_F(CoreFileHostTest, WriteFormattedGoesThroughWriteText)
{
	core_file::ptr file = create("fmt");
	// The result is that of the text output: a 3-byte mark, "5", and CR LF for the line feed.
	EXPECT_EQ(file->write_formatted("%d\n", 5), 6);
	// the buffer is reused: a long message then a short one writes only the short one
	std::string const big(3000, 'q');
	// 3000 for the string, then "|end" and CR LF. The mark is not counted again, as the position
	// is no longer 0.
	EXPECT_EQ(file->write_formatted("%s|%s\n", big, "end"), 3000 + 6);
	EXPECT_EQ(file->write_formatted("<%s=%02X>", "k", 10), 6);
	std::string const fmt("%s\n");
	// The format may also be a std::string; "str" and CR LF make 5.
	EXPECT_EQ(file->write_formatted(fmt, "str"), 5);
	file.reset();
	EXPECT_EQ(contents("fmt"), bytes({ 0xef, 0xbb, 0xbf }) + "5\r\n" + big + "|end\r\n<k=0A>str\r\n");
}


TEST_F(CoreFileHostTest, TextWrittenIsReadBack)
{
	core_file::ptr file = create("round");
	ASSERT_EQ(file->write_text("line one\n\xc3\xa9t\xc3\xa9\n"), 3 + 10 + 7);
	ASSERT_FALSE(file->seek(0, SEEK_SET));
	// The mark is skipped on reading, and the CR LF written for each line feed comes back as one
	// CR, so the text does not return exactly as it was given.
	EXPECT_EQ(all_lines(*file, 80), (std::vector<std::string>{ "line one\r", "\xc3\xa9t\xc3\xa9\r" }));
}


//-------------------------------------------------
//  host files
//-------------------------------------------------

TEST_F(CoreFileHostTest, OpenFilePassesHostErrorsUnchanged)
{
	core_file::ptr file = memory_file("keep");
	core_file *const before = file.get();
	EXPECT_EQ(core_file::open_file(path("missing"), OPEN_FLAG_FOR_READ, file), errno_cond(ENOENT));
	// Flags that ask for neither reading nor writing are refused.
	EXPECT_EQ(core_file::open_file(path("x"), 0, file), errno_cond(EINVAL));
	EXPECT_EQ(file.get(), before);

	{
		// The inner block closes the stream, so the 13 bytes are in the file before it is opened
		// for the length check.
		std::ofstream out(path("sized"), std::ios::binary);
		out << "0123456789abc";
	}
	ASSERT_FALSE(core_file::open_file(path("sized"), OPEN_FLAG_FOR_READ, file));
	EXPECT_EQ(length_of(*file), 13U);
	EXPECT_EQ(tell_of(*file), 0U);
}


TEST(CoreFileBuffered, SmallReadsShareOneHostRead)
{
	host_log log;
	log.data = std::string(1000, '.');
	// A repeating alphabet, so bytes taken from a wrong offset are noticed unless they are off by
	// a multiple of 26.
	for (std::size_t i = 0; i < log.data.size(); i++)
		log.data[i] = char('a' + i % 26);
	core_file::ptr file = host_file(log);

	char buf[300];
	std::size_t actual = 0;
	ASSERT_FALSE(file->read(buf, 10, actual));
	ASSERT_FALSE(file->read(buf + 10, 10, actual));
	EXPECT_EQ(std::string(buf, 20), log.data.substr(0, 20));
	ASSERT_EQ(log.reads.size(), 1U);
	// The first read of 10 bytes fetches a full 512-byte buffer, and the second takes bytes 10 to
	// 19 from it.
	EXPECT_EQ(log.reads[0], std::make_pair(std::uint64_t(0), std::uint32_t(512)));

	// a read character by character stays inside the same buffer
	for (int i = 0; i < 100; i++)
		file->read_char();
	// 20 bytes and 100 characters end at 120, well inside the 512 already fetched.
	EXPECT_EQ(log.reads.size(), 1U);
}


TEST(CoreFileBuffered, LargeReadsBypassTheBuffer)
{
	host_log log;
	log.data = std::string(2000, 'z');
	log.data.replace(600, 3, "abc");
	core_file::ptr file = host_file(log);

	char buf[400];
	std::size_t actual = 0;
	// Fills the buffer with bytes 0 to 511, which the direct read below must leave in place.
	ASSERT_FALSE(file->read(buf, 10, actual));
	ASSERT_EQ(log.reads.size(), 1U);

	// 300 bytes: straight from the host into the caller's memory
	ASSERT_FALSE(file->read_at_offset(600, buf, 300, actual));
	EXPECT_EQ(actual, 300U);
	EXPECT_EQ(std::string(buf, 3), "abc");
	ASSERT_EQ(log.reads.size(), 2U);
	EXPECT_EQ(log.reads[1], std::make_pair(std::uint64_t(600), std::uint32_t(300)));

	// the buffer still holds the start of the file
	ASSERT_FALSE(file->read(buf, 10, actual));
	EXPECT_EQ(log.reads.size(), 2U);
	// Two reads of 10 moved the position; the read at an offset did not.
	EXPECT_EQ(tell_of(*file), 20U);
}


TEST(CoreFileBuffered, ReadsAcrossTheBufferEnd)
{
	// the buffer holds bytes 0 to 511; a read from 500 takes 12 bytes from it
	// and fetches the rest through the buffer (fewer than 256 left) or
	// directly (256 or more left)
	struct span_case { std::size_t length; std::uint64_t host_offset; std::uint32_t host_length; };
	static span_case const cases[] = {
		{ 20,  512, 512 },
		{ 267, 512, 512 },
		{ 268, 512, 256 },
		{ 400, 512, 388 },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.length);
		host_log log;
		// Multiples of 7 run through 256 different byte values before repeating, so a join at a
		// slightly wrong offset shows in the comparison.
		for (int i = 0; i < 1500; i++)
			log.data.push_back(char(i * 7));
		core_file::ptr file = host_file(log);
		char buf[512];
		std::size_t actual = 0;
		// One byte is enough to load the buffer from offset 0.
		ASSERT_FALSE(file->read(buf, 1, actual));
		ASSERT_FALSE(file->read_at_offset(500, buf, c.length, actual));
		EXPECT_EQ(actual, c.length);
		EXPECT_EQ(std::string(buf, actual), log.data.substr(500, c.length));
		ASSERT_EQ(log.reads.size(), 2U);
		EXPECT_EQ(log.reads[1], std::make_pair(c.host_offset, c.host_length));
	}
}


TEST(CoreFileBuffered, WritesAndFlushMakeReadsFetchFreshData)
{
	host_log log;
	log.data = "0123456789";
	core_file::ptr file = host_file(log);
	char buf[16];
	std::size_t actual = 0;
	ASSERT_FALSE(file->read(buf, 2, actual));
	ASSERT_EQ(log.reads.size(), 1U);

	// The buffer holds the whole 10-byte file here, including the byte about to change. The write
	// goes to the host at once and the buffer must be given up, or the next read would return the
	// old '5'.
	ASSERT_FALSE(file->write_at_offset(5, "X", 1, actual));
	EXPECT_EQ(log.data, "01234X6789");
	ASSERT_FALSE(file->read_at_offset(5, buf, 1, actual));
	EXPECT_EQ(buf[0], 'X');
	// The second host read proves that the byte was fetched again.
	EXPECT_EQ(log.reads.size(), 2U);

	// the host changes the file behind our back; a flush forgets the buffer
	log.data[6] = 'Y';
	ASSERT_FALSE(file->flush());
	ASSERT_FALSE(file->read_at_offset(6, buf, 1, actual));
	EXPECT_EQ(buf[0], 'Y');
	EXPECT_EQ(log.reads.size(), 3U);

	log.flush_result = errno_cond(EIO);
	// The result of the host's flush is passed on to the caller.
	EXPECT_EQ(file->flush(), errno_cond(EIO));
}


TEST(CoreFileBuffered, WritesMoveThePositionAndGrowTheLength)
{
	host_log log;
	log.data = "abc";
	core_file::ptr file = host_file(log);
	ASSERT_FALSE(file->seek(2, SEEK_SET));
	std::size_t actual = 0;
	// Four bytes from position 2 end at 6, past the old length of 3, so position and length both
	// become 6.
	ASSERT_FALSE(file->write("XYZW", 4, actual));
	EXPECT_EQ(actual, 4U);
	EXPECT_EQ(tell_of(*file), 6U);
	EXPECT_EQ(length_of(*file), 6U);
	EXPECT_EQ(log.data, "abXYZW");

	ASSERT_FALSE(file->write_at_offset(10, "!", 1, actual));
	// The length grows to the end of the write, 10 + 1, while the position stays, since the write
	// named its own offset.
	EXPECT_EQ(length_of(*file), 11U);
	EXPECT_EQ(tell_of(*file), 6U);
	EXPECT_FALSE(file->finish());
}


TEST(CoreFileBuffered, ReadsPastTheKnownLengthGrowIt)
{
	// a file that grew after it was opened
	host_log log;
	log.data = "abc";
	// Opened with a known length of 3; the host then holds 8 bytes.
	core_file::ptr file = host_file(log);
	log.data = "abcdefgh";
	char buf[16];
	std::size_t actual = 0;
	// The request is not cut at the known length but passed to the host, and the 8 bytes that
	// arrive become the new length.
	ASSERT_FALSE(file->read(buf, 16, actual));
	EXPECT_EQ(actual, 8U);
	EXPECT_EQ(length_of(*file), 8U);
	EXPECT_TRUE(file->at_end());
}


TEST(CoreFileBuffered, HostFailuresAreReported)
{
	host_log log;
	log.data = "0123456789";
	core_file::ptr file = host_file(log);
	char buf[16];
	std::size_t actual = 5;

	log.read_error = errno_cond(EIO);
	// A failed read reports a count of 0 and leaves the position alone, so the caller can try
	// again from the same place. read_char can say no more than -1, the same value as the end.
	EXPECT_EQ(file->read(buf, 4, actual), errno_cond(EIO));
	EXPECT_EQ(actual, 0U);
	EXPECT_EQ(tell_of(*file), 0U);
	EXPECT_EQ(file->read_char(), -1);
	log.read_error = std::error_condition();
	ASSERT_FALSE(file->read(buf, 4, actual)); // the failed refill left nothing behind
	EXPECT_EQ(std::string(buf, actual), "0123");

	// a write the host takes only part of: the error with the part written
	log.write_limit = 3;
	log.write_error = errno_cond(ENOSPC);
	// The count and the position include the part the host took: 4 bytes were read before, and 3
	// written make 7. A caller can continue from there.
	EXPECT_EQ(file->write("abcdef", 6, actual), errno_cond(ENOSPC));
	EXPECT_EQ(actual, 3U);
	EXPECT_EQ(tell_of(*file), 7U);

	// a host that takes nothing without saying why is a failure too
	log.write_limit = 0;
	log.write_error = std::error_condition();
	int const writes = log.writes;
	// Any error will do here, as the host named none. Reporting success would hide the loss.
	EXPECT_TRUE(file->write("abc", 3, actual));
	EXPECT_EQ(actual, 0U);
	// Exactly one attempt: repeating a write that makes no progress would never end.
	EXPECT_EQ(log.writes, writes + 1);
	EXPECT_EQ(file->write_text("text\n"), -1);
	EXPECT_EQ(file->write_formatted("%d\n", 42), -1);
}


TEST(CoreFileBuffered, SetLengthDropsBytesNoLongerInTheFile)
{
	host_log log;
	log.data = "0123456789";
	core_file::ptr file = host_file(log);
	char buf[16];
	std::size_t actual = 0;
	// Loads all 10 bytes into the buffer, more than will remain after the cut.
	ASSERT_FALSE(file->read(buf, 2, actual));

	ASSERT_FALSE(file->set_length(4));
	EXPECT_EQ(length_of(*file), 4U);
	EXPECT_EQ(tell_of(*file), 2U);
	// Two bytes are left between position 2 and the new length 4. Serving the old buffer would
	// return "23456789".
	ASSERT_FALSE(file->read(buf, 16, actual));
	EXPECT_EQ(std::string(buf, actual), "23");
	ASSERT_FALSE(file->read_at_offset(6, buf, 1, actual));
	EXPECT_EQ(actual, 0U);
}


TEST(CoreFileBuffered, DestroyingTheFileClosesTheHostFile)
{
	host_log log;
	core_file::ptr file = host_file(log);
	EXPECT_FALSE(log.destroyed);
	// The core file owns the host file it was opened on, so releasing one destroys the other.
	file.reset();
	EXPECT_TRUE(log.destroyed);

	core_file::ptr none;
	// Without a host file there is nothing to open: the result is EBADF and the owner stays empty.
	EXPECT_EQ(core_file::open_host_file(nullptr, 0, OPEN_FLAG_FOR_READ, none), errno_cond(EBADF));
	EXPECT_FALSE(none);
}


//-------------------------------------------------
//  forwarding file
//-------------------------------------------------

TEST(CoreFileProxy, SharesThePositionOfItsTarget)
{
	core_file::ptr target = memory_file("abcdef");
	core_file::ptr proxy;
	// The proxy refers to the target and does not own it, so the target has to live as long as the
	// proxy is used.
	ASSERT_FALSE(core_file::open_forwarding(*target, proxy));

	char buf[8];
	std::size_t actual = 0;
	ASSERT_FALSE(proxy->read(buf, 2, actual));
	// There is one position for both: 2 bytes read through the proxy let the target continue at
	// 'c'.
	EXPECT_EQ(tell_of(*target), 2U);
	EXPECT_EQ(target->read_char(), 'c');
	// pushed-back bytes are shared as well
	target->unread_char('Q');
	EXPECT_EQ(proxy->read_char(), 'Q');

	proxy.reset();
	// The target goes on working once the proxy is gone. Three characters were consumed, and the
	// pushed-back 'Q' did not count towards the position.
	ASSERT_FALSE(target->read(buf, 8, actual));
	EXPECT_EQ(std::string(buf, actual), "def");
}


TEST(CoreFileProxy, OpeningReplacesTheFileTheOwnerHeld)
{
	host_log log;
	core_file::ptr target = memory_file("x");
	core_file::ptr holder = host_file(log);
	// A successful open takes over the owner, and the host file it held before is destroyed. The
	// target is a separate object and is not affected.
	ASSERT_FALSE(core_file::open_forwarding(*target, holder));
	EXPECT_TRUE(log.destroyed);
	EXPECT_EQ(holder->read_char(), 'x');
}


// Stands in for the target of a proxy, so a test can check the arguments that arrive and choose
// results that a real file would rarely give.
class mock_core_file : public core_file
{
public:
	MOCK_METHOD(std::error_condition, read, (void *, std::size_t, std::size_t &), (noexcept, override));
	MOCK_METHOD(std::error_condition, finish, (), (noexcept, override));
	MOCK_METHOD(std::error_condition, flush, (), (noexcept, override));
	MOCK_METHOD(std::error_condition, write, (const void *, std::size_t, std::size_t &), (noexcept, override));
	MOCK_METHOD(std::error_condition, seek, (std::int64_t, int), (noexcept, override));
	MOCK_METHOD(std::error_condition, tell, (std::uint64_t &), (noexcept, override));
	MOCK_METHOD(std::error_condition, length, (std::uint64_t &), (noexcept, override));
	MOCK_METHOD(std::error_condition, read_at_offset, (std::uint64_t, void *, std::size_t, std::size_t &), (noexcept, override));
	MOCK_METHOD(std::error_condition, write_at_offset, (std::uint64_t, const void *, std::size_t, std::size_t &), (noexcept, override));
	MOCK_METHOD(bool, at_end, (), (const, noexcept, override));
	MOCK_METHOD(int, read_char, (), (noexcept, override));
	MOCK_METHOD(int, unread_char, (int), (noexcept, override));
	MOCK_METHOD(char *, read_line, (char *, int), (noexcept, override));
	MOCK_METHOD(int, write_text, (std::string_view), (noexcept, override));
	// write_formatted itself is not mocked: a call to it arrives here with the format and its
	// arguments packed into one object.
	MOCK_METHOD(int, write_formatted_packed, (util::detail::format_pack const &), (override));
	MOCK_METHOD(std::error_condition, set_length, (std::uint64_t), (noexcept, override));
};


TEST(CoreFileProxy, EveryOperationReachesTheTargetWithItsArguments)
{
	using ::testing::_;
	using ::testing::DoAll;
	using ::testing::Return;
	using ::testing::SetArgReferee;

	// The strict mock turns each call without an expectation into a failure, so the proxy may not
	// make extra calls, such as a tell or a flush, on its own.
	testing::StrictMock<mock_core_file> target;
	core_file::ptr proxy;
	ASSERT_FALSE(core_file::open_forwarding(target, proxy));

	char buf[8];
	char const *const out = "data";
	std::size_t actual = 0;
	std::uint64_t value = 0;
	std::error_condition const e5 = errno_cond(EIO);

	// An error together with a count of 3, so the proxy must pass on both and may not clear the
	// count on failure. SetArgReferee counts arguments from 0, so 2 is the reference to the count.
	EXPECT_CALL(target, read(buf, 8, _)).WillOnce(DoAll(SetArgReferee<2>(3), Return(e5)));
	EXPECT_EQ(proxy->read(buf, 8, actual), e5);
	EXPECT_EQ(actual, 3U);

	EXPECT_CALL(target, read_at_offset(77, buf, 6, _)).WillOnce(DoAll(SetArgReferee<3>(4), Return(std::error_condition())));
	EXPECT_FALSE(proxy->read_at_offset(77, buf, 6, actual));
	EXPECT_EQ(actual, 4U);

	EXPECT_CALL(target, write(out, 4, _)).WillOnce(DoAll(SetArgReferee<2>(2), Return(e5)));
	EXPECT_EQ(proxy->write(out, 4, actual), e5);
	EXPECT_EQ(actual, 2U);

	EXPECT_CALL(target, write_at_offset(9, out, 3, _)).WillOnce(DoAll(SetArgReferee<3>(3), Return(std::error_condition())));
	EXPECT_FALSE(proxy->write_at_offset(9, out, 3, actual));
	EXPECT_EQ(actual, 3U);

	EXPECT_CALL(target, finish()).WillOnce(Return(e5));
	EXPECT_EQ(proxy->finish(), e5);
	EXPECT_CALL(target, flush()).WillOnce(Return(e5));
	EXPECT_EQ(proxy->flush(), e5);

	// The negative offset and its base go through as they are; the proxy does not work out a
	// position itself.
	EXPECT_CALL(target, seek(-12, SEEK_END)).WillOnce(Return(e5));
	EXPECT_EQ(proxy->seek(-12, SEEK_END), e5);
	EXPECT_CALL(target, tell(_)).WillOnce(DoAll(SetArgReferee<0>(1234), Return(std::error_condition())));
	EXPECT_FALSE(proxy->tell(value));
	EXPECT_EQ(value, 1234U);
	// A value is set even though the call fails, and it too has to arrive.
	EXPECT_CALL(target, length(_)).WillOnce(DoAll(SetArgReferee<0>(99), Return(e5)));
	EXPECT_EQ(proxy->length(value), e5);
	EXPECT_EQ(value, 99U);

	EXPECT_CALL(target, at_end()).WillOnce(Return(true));
	EXPECT_TRUE(proxy->at_end());
	EXPECT_CALL(target, read_char()).WillOnce(Return(-87));
	EXPECT_EQ(proxy->read_char(), -87);
	EXPECT_CALL(target, unread_char(0x41)).WillOnce(Return(0x41));
	EXPECT_EQ(proxy->unread_char(0x41), 0x41);
	EXPECT_CALL(target, read_line(buf, 8)).WillOnce(Return(nullptr));
	EXPECT_EQ(proxy->read_line(buf, 8), nullptr);
	EXPECT_CALL(target, write_text(std::string_view("abc"))).WillOnce(Return(-1));
	EXPECT_EQ(proxy->write_text("abc"), -1);
	// Looks into the pack while the call is running. The format is given as a begin and an end
	// pointer, and the two arguments are counted without the format.
	EXPECT_CALL(target, write_formatted_packed(_)).WillOnce([] (util::detail::format_pack const &pack)
			{
				EXPECT_EQ(std::string(pack.format_begin, pack.format_end), "%d-%s");
				EXPECT_EQ(pack.argument_count, 2U);
				return 17;
			});
	// 17 is not the length of the formatted text, "3-x", so it can come only from the target and
	// not from formatting done in the proxy.
	EXPECT_EQ(proxy->write_formatted("%d-%s", 3, "x"), 17);
	EXPECT_CALL(target, set_length(5000)).WillOnce(Return(e5));
	EXPECT_EQ(proxy->set_length(5000), e5);

	// destroying the proxy leaves the target alone (a strict mock would complain)
	proxy.reset();
}

} // anonymous namespace
