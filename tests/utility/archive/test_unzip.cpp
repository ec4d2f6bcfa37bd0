// ZIP archives made by the zip tool and patched where a fault is wanted: the
// end record behind a long comment, lookups by name, partial path and CRC,
// directories, extraction of stored and deflated entries with wrong buffer
// sizes, refused features with their messages, lying lengths refused before
// any copy, and the cache of closed archives.

#include "unzip.h"

#include "hashing.h"
#include "ioprocsfill.h"
#include "timeconv.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class ZipTest : public ::testing::Test
{
protected:
	ZipTest() { util::clear_zip_cache(); }
	~ZipTest() override { util::clear_zip_cache(); }

	// runs the zip tool in the scratch folder
	void zip(std::string const &arguments) const
	{
		std::string const command = "cd '" + m_folder.path() + "' && zip -q " + arguments;
		ASSERT_EQ(0, std::system(command.c_str())) << command;
	}

	std::vector<std::uint8_t> bytes(std::string const &name) const
	{
		std::ifstream in(m_folder.file(name), std::ios::binary);
		return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	void put(std::string const &name, std::vector<std::uint8_t> const &data) const
	{
		std::ofstream out(m_folder.file(name), std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<char const *>(data.data()), data.size());
	}

	// the offset of the first central directory record
	static std::size_t central_record(std::vector<std::uint8_t> const &data)
	{
		for (std::size_t i = 0; i + 4 <= data.size(); ++i)
			if (data[i] == 0x50 && data[i + 1] == 0x4b && data[i + 2] == 0x01 && data[i + 3] == 0x02)
				return i;
		return std::string::npos;
	}

	vorn_test::scratch_folder m_folder;
	vorn_test::output_capture m_output;
};

std::string extract(util::archive_file &archive, std::error_condition &err, std::size_t extra = 0)
{
	std::string data(std::size_t(archive.entry_length()) + extra, '\0');
	err = archive.extract_entry(data.data(), data.size());
	return data;
}

} // anonymous namespace


TEST_F(ZipTest, LookupsByNamePartialPathAndCrcSkipDirectories)
{
	m_folder.write("set/a/b.bin", "inside a");
	m_folder.write("set/ab.bin", "ab");
	m_folder.write("set/UPPER.BIN", "upper");
	zip("-r t.zip set");

	util::archive_file::ptr archive;
	ASSERT_FALSE(util::open_zip_path(m_folder.file("t.zip"), archive));

	// partial path needs a '/' before the name
	ASSERT_GE(archive->find_by_name("b.bin", true), 0);
	EXPECT_EQ("set/a/b.bin", archive->entry_name());
	EXPECT_LT(archive->find_by_name("b.bin", false), 0);
	EXPECT_LT(archive->find_by_name("b.bin", false), 0);

	// names compare without letter case
	ASSERT_GE(archive->find_by_name("SET/upper.bin", false), 0);
	std::error_condition err;
	EXPECT_EQ("upper", extract(*archive, err));
	EXPECT_FALSE(err);

	// a directory is reported as one without its '/', and never found by name
	bool saw_directory = false;
	for (int r = archive->rewind_entries(); r >= 0; r = archive->next_entry())
		if (archive->entry_is_directory() && archive->entry_name() == "set/a")
			saw_directory = true;
	EXPECT_TRUE(saw_directory);
	EXPECT_LT(archive->find_by_name("a", true), 0);

	// by CRC alone, and by CRC and name
	std::uint32_t const crc = crc32_creator::simple("ab", 2).value;
	ASSERT_GE(archive->find_by_crc(crc), 0);
	EXPECT_EQ("set/ab.bin", archive->entry_name());
	EXPECT_EQ(crc, archive->entry_crc());
	EXPECT_LT(archive->find_by_crc_and_name(crc, "b.bin", true), 0);
	EXPECT_GE(archive->find_by_crc_and_name(crc, "ab.bin", true), 0);
}

TEST_F(ZipTest, ExtractionChecksTheBufferLength)
{
	std::string const text(5000, 'x');
	m_folder.write("stored.bin", "stored data");
	m_folder.write("packed.bin", text);
	zip("-0 s.zip stored.bin");
	zip("-9 d.zip packed.bin");

	util::archive_file::ptr archive;
	ASSERT_FALSE(util::open_zip_path(m_folder.file("d.zip"), archive));
	ASSERT_GE(archive->find_by_name("packed.bin", false), 0);
	std::error_condition err;
	EXPECT_EQ(text, extract(*archive, err));
	EXPECT_FALSE(err);

	// one byte short, one byte over
	std::vector<char> small(4999);
	EXPECT_EQ(util::archive_error::buffer_too_small, archive->extract_entry(small.data(), small.size()));
	extract(*archive, err, 1);
	EXPECT_EQ(util::archive_error::decompression_error, err);
	EXPECT_NE(std::string::npos, m_output.error().find("unzip: inflation of packed.bin from " + m_folder.file("d.zip") + " doesn't appear to have completed correctly\n"));

	ASSERT_FALSE(util::open_zip_path(m_folder.file("s.zip"), archive));
	ASSERT_GE(archive->find_by_name("stored.bin", false), 0);
	EXPECT_EQ("stored data", extract(*archive, err));
	EXPECT_FALSE(err);
}

TEST_F(ZipTest, WholeAndStreamedInflationGiveTheSameResults)
{
	// 300 KB of varied text spans many 16 KB reads on the streaming path
	std::string text(300'000, '\0');
	std::uint32_t seed = 7;
	for (char &ch : text)
		ch = char('a' + ((seed = seed * 1103515245 + 12345) >> 16) % 20);
	m_folder.write("text.bin", text);
	zip("-6 t.zip text.bin");

	// the same archive with one byte of its deflated data flipped
	std::vector<std::uint8_t> damaged = bytes("t.zip");
	damaged[30 + 8 + 1000] ^= 0x55;
	put("bad.zip", damaged);

	for (std::uint64_t const limit : { std::uint64_t(0), std::uint64_t(64) << 20 })
	{
		std::uint64_t const previous = util::set_whole_inflate_limit(limit);
		util::clear_zip_cache();

		util::archive_file::ptr archive;
		ASSERT_FALSE(util::open_zip_path(m_folder.file("t.zip"), archive));
		ASSERT_GE(archive->find_by_name("text.bin", false), 0);
		std::error_condition err;
		EXPECT_EQ(text, extract(*archive, err)) << limit;
		EXPECT_FALSE(err) << limit;
		extract(*archive, err, 1);
		EXPECT_EQ(util::archive_error::decompression_error, err) << limit;

		ASSERT_FALSE(util::open_zip_path(m_folder.file("bad.zip"), archive));
		ASSERT_GE(archive->find_by_name("text.bin", false), 0);
		extract(*archive, err);
		EXPECT_TRUE(err) << limit;

		util::set_whole_inflate_limit(previous);
	}
}

// A damaged member of an archive read over a stream: the reader has no
// name to give, so it prints nothing and its caller, which knows the
// archive, reports the condition it returns; the same archive opened by its
// path names itself and the member.  Both inflation paths alike.
TEST_F(ZipTest, AStreamReadersFailuresAreLeftToItsCaller)
{
	std::string text(20'000, '\0');
	std::uint32_t seed = 11;
	for (char &ch : text)
		ch = char('a' + ((seed = seed * 1103515245 + 12345) >> 16) % 20);
	m_folder.write("text.bin", text);
	zip("-6 -X t.zip text.bin");
	std::vector<std::uint8_t> damaged = bytes("t.zip");
	for (std::size_t i = 30 + 8 + 5; i < 30 + 8 + 25; ++i)
		damaged[i] ^= 0x5a;
	put("bad.zip", damaged);

	for (std::uint64_t const limit : { std::uint64_t(0), std::uint64_t(64) << 20 })
	{
		std::uint64_t const previous = util::set_whole_inflate_limit(limit);
		util::clear_zip_cache();
		m_output.clear();
		util::archive_file::ptr archive;
		ASSERT_FALSE(util::open_zip_stream(util::make_memory_reader(damaged.data(), damaged.size()), archive));
		ASSERT_GE(archive->find_by_name("text.bin", false), 0);
		std::error_condition err;
		extract(*archive, err);
		EXPECT_EQ(util::archive_error::decompression_error, err) << limit;
		EXPECT_EQ("", m_output.error()) << limit;

		ASSERT_FALSE(util::open_zip_path(m_folder.file("bad.zip"), archive));
		ASSERT_GE(archive->find_by_name("text.bin", false), 0);
		extract(*archive, err);
		EXPECT_EQ(util::archive_error::decompression_error, err) << limit;
		EXPECT_EQ("unzip: error inflating text.bin from " + m_folder.file("bad.zip") + " (-3)\n", m_output.error()) << limit;
		util::set_whole_inflate_limit(previous);
	}
}

TEST_F(ZipTest, EndRecordSearchWindow)
{
	m_folder.write("f.bin", "f");
	zip("c.zip f.bin");
	std::vector<std::uint8_t> data = bytes("c.zip");

	// a 40,000-byte comment is within the 64 KiB window
	std::vector<std::uint8_t> commented = data;
	commented[commented.size() - 2] = 40000 & 0xff;
	commented[commented.size() - 1] = 40000 >> 8;
	commented.insert(commented.end(), 40000, ' ');
	put("long.zip", commented);
	util::archive_file::ptr archive;
	EXPECT_FALSE(util::open_zip_path(m_folder.file("long.zip"), archive));

	// a record further from the end than 64 KiB is not looked for
	std::vector<std::uint8_t> far = data;
	far.insert(far.end(), 70000, ' ');
	put("far.zip", far);
	EXPECT_EQ(util::archive_error::unsupported_features, util::open_zip_path(m_folder.file("far.zip"), archive));
	EXPECT_NE(std::string::npos, m_output.error().find("unzip: " + m_folder.file("far.zip") + " couldn't find ECD in last 64KiB\n"));
	EXPECT_FALSE(archive);

	// a short file without any record
	put("none.zip", std::vector<std::uint8_t>(100, 0));
	EXPECT_EQ(util::archive_error::bad_archive_signature, util::open_zip_path(m_folder.file("none.zip"), archive));
	EXPECT_NE(std::string::npos, m_output.error().find("unzip: " + m_folder.file("none.zip") + " couldn't find ECD\n"));
}

TEST_F(ZipTest, RefusedEntriesGiveTheirMessages)
{
	m_folder.write("e.bin", "entry data");
	zip("-0 e.zip e.bin");
	std::vector<std::uint8_t> const data = bytes("e.zip");
	std::size_t const record = central_record(data);
	ASSERT_NE(std::string::npos, record);

	struct row
	{
		char const *name;
		std::size_t offset;   // from the central record
		std::vector<std::uint8_t> patch;
		std::error_condition condition;
		std::string message;
	};
	std::string const path = m_folder.file("p.zip");
	row const rows[] = {
		{ "encrypted", 8, { 0x01, 0x00 }, util::archive_error::unsupported_features, "unzip: e.bin in " + path + " is encrypted\n" },
		{ "version 6.4", 6, { 64 }, util::archive_error::unsupported_features, "unzip: e.bin in " + path + " requires unsupported version 6.4\n" },
		{ "method 99", 10, { 99, 0 }, util::archive_error::unsupported_features, "unzip: e.bin in " + path + " uses unsupported compression method 99\n" },
		// a stored entry that claims more than it holds is refused before the copy
		{ "stored too long", 24, { 0xff, 0xff, 0x00, 0x00 }, util::archive_error::archive_file_corrupt, "" },
		{ "bad local header", 42, { 1, 0, 0, 0 }, util::archive_error::bad_archive_signature, "" },
	};
	for (row const &r : rows)
	{
		util::clear_zip_cache();
		m_output.clear();
		std::vector<std::uint8_t> patched = data;
		std::copy(r.patch.begin(), r.patch.end(), patched.begin() + record + r.offset);
		put("p.zip", patched);

		util::archive_file::ptr archive;
		ASSERT_FALSE(util::open_zip_path(path, archive)) << r.name;
		ASSERT_GE(archive->find_by_name("e.bin", false), 0) << r.name;
		std::vector<char> buffer(std::size_t(archive->entry_length()));
		EXPECT_EQ(r.condition, archive->extract_entry(buffer.data(), buffer.size())) << r.name;
		if (!r.message.empty())
		{
			EXPECT_EQ(r.message, m_output.error()) << r.name;
		}
	}

	// version 6.3 is accepted
	std::vector<std::uint8_t> patched = data;
	patched[record + 6] = 63;
	put("ok.zip", patched);
	util::archive_file::ptr archive;
	ASSERT_FALSE(util::open_zip_path(m_folder.file("ok.zip"), archive));
	ASSERT_GE(archive->find_by_name("e.bin", false), 0);
	std::error_condition err;
	EXPECT_EQ("entry data", extract(*archive, err));
	EXPECT_FALSE(err);
}

TEST_F(ZipTest, DirectoryLargerThanTheFileAndDeflateBombsAreRefused)
{
	std::string const text(1000, 'y');
	m_folder.write("d.bin", text);
	zip("-9 z.zip d.bin");
	std::vector<std::uint8_t> data = bytes("z.zip");

	// central directory size in the end record beyond the file
	std::vector<std::uint8_t> huge = data;
	std::size_t const ecd = huge.size() - 22;
	huge[ecd + 12] = 0xff; huge[ecd + 13] = 0xff; huge[ecd + 14] = 0xff; huge[ecd + 15] = 0x7f;
	put("huge.zip", huge);
	util::archive_file::ptr archive;
	EXPECT_EQ(util::archive_error::archive_file_truncated, util::open_zip_path(m_folder.file("huge.zip"), archive));

	// an uncompressed length over 1,032 times the compressed length, which
	// deflate cannot give, is refused before inflating
	std::vector<std::uint8_t> bomb = data;
	std::size_t const record = central_record(bomb);
	std::uint32_t const compressed = bomb[record + 20] | (bomb[record + 21] << 8) | (bomb[record + 22] << 16) | (bomb[record + 23] << 24);
	std::uint32_t const claimed = compressed * 1032 + 1;
	for (int i = 0; i < 4; ++i)
		bomb[record + 24 + i] = std::uint8_t(claimed >> (8 * i));
	put("bomb.zip", bomb);
	ASSERT_FALSE(util::open_zip_path(m_folder.file("bomb.zip"), archive));
	ASSERT_GE(archive->find_by_name("d.bin", false), 0);
	EXPECT_EQ(claimed, archive->entry_length());
	EXPECT_FALSE(archive->entry_length_possible());
	std::vector<char> buffer(claimed);
	EXPECT_EQ(util::archive_error::archive_file_corrupt, archive->extract_entry(buffer.data(), buffer.size()));
}

namespace {

void put16(std::vector<std::uint8_t> &v, std::uint16_t x) { v.push_back(std::uint8_t(x)); v.push_back(std::uint8_t(x >> 8)); }
void put32(std::vector<std::uint8_t> &v, std::uint32_t x) { put16(v, std::uint16_t(x)); put16(v, std::uint16_t(x >> 16)); }
void put64(std::vector<std::uint8_t> &v, std::uint64_t x) { put32(v, std::uint32_t(x)); put32(v, std::uint32_t(x >> 32)); }

// a ZIP of one stored entry "t.bin" holding "time", whose central record
// carries an NTFS extra field with the given modification time
std::vector<std::uint8_t> zip_with_ntfs_time(std::uint64_t ticks_since_1601)
{
	std::string const data = "time";
	std::uint32_t const crc = crc32_creator::simple(data.data(), std::uint32_t(data.size())).value;
	std::vector<std::uint8_t> zip;
	put32(zip, 0x04034b50); put16(zip, 20); put16(zip, 0); put16(zip, 0); put16(zip, 0); put16(zip, 0x21);
	put32(zip, crc); put32(zip, 4); put32(zip, 4); put16(zip, 5); put16(zip, 0);
	zip.insert(zip.end(), { 't', '.', 'b', 'i', 'n' });
	zip.insert(zip.end(), data.begin(), data.end());

	std::uint32_t const directory = std::uint32_t(zip.size());
	put32(zip, 0x02014b50); put16(zip, 20); put16(zip, 20); put16(zip, 0); put16(zip, 0); put16(zip, 0); put16(zip, 0x21);
	put32(zip, crc); put32(zip, 4); put32(zip, 4); put16(zip, 5); put16(zip, 36); put16(zip, 0);
	put16(zip, 0); put16(zip, 0); put32(zip, 0); put32(zip, 0);
	zip.insert(zip.end(), { 't', '.', 'b', 'i', 'n' });
	put16(zip, 0x000a); put16(zip, 32); put32(zip, 0); put16(zip, 1); put16(zip, 24);
	put64(zip, ticks_since_1601); put64(zip, 0); put64(zip, 0);

	std::uint32_t const size = std::uint32_t(zip.size()) - directory;
	put32(zip, 0x06054b50); put16(zip, 0); put16(zip, 0); put16(zip, 1); put16(zip, 1);
	put32(zip, size); put32(zip, directory); put16(zip, 0);
	return zip;
}

} // anonymous namespace

TEST_F(ZipTest, NtfsTimesBeyondTheSystemClockAreClamped)
{
	using namespace std::chrono;
	// 2000-01-01 00:00:00 UTC is 946,684,800 s after 1970 and 11,644,473,600 s
	// more after 1601; times past the system clock's range take its ends,
	// rounded inward to whole ticks
	struct { std::uint64_t ticks; system_clock::time_point expected; } const cases[] = {
		{ 125'911'584'000'000'000ULL, system_clock::time_point(seconds(946'684'800)) },
		{ 0x7fffffffffffffffULL, system_clock::time_point(duration_cast<system_clock::duration>(floor<tick_duration>(system_clock::duration::max()))) },
		{ 0xffffffffffffffffULL, system_clock::time_point(duration_cast<system_clock::duration>(ceil<tick_duration>(system_clock::duration::min()))) },
		{ 0x8000000000000000ULL, system_clock::time_point(duration_cast<system_clock::duration>(ceil<tick_duration>(system_clock::duration::min()))) },
	};
	for (auto const &c : cases)
	{
		std::vector<std::uint8_t> const data = zip_with_ntfs_time(c.ticks);
		util::archive_file::ptr archive;
		ASSERT_FALSE(util::open_zip_stream(util::make_memory_reader(data.data(), data.size()), archive));
		ASSERT_GE(archive->find_by_name("t.bin", false), 0);
		EXPECT_EQ(c.expected, archive->entry_modified_time()) << c.ticks;
		std::error_condition err;
		EXPECT_EQ("time", extract(*archive, err));
		EXPECT_FALSE(err);
	}
}

TEST_F(ZipTest, ClosedArchivesWaitInTheCache)
{
	m_folder.write("x.bin", "x");
	for (int i = 0; i < 9; ++i)
		zip("c" + std::to_string(i) + ".zip x.bin");

	util::archive_file::ptr archive;
	ASSERT_FALSE(util::open_zip_path(m_folder.file("c0.zip"), archive));
	archive.reset();
	m_output.clear();
	ASSERT_FALSE(util::open_zip_path(m_folder.file("c0.zip"), archive));
	EXPECT_NE(std::string::npos, m_output.verbose().find("unzip: found " + m_folder.file("c0.zip") + " in cache\n"));
	EXPECT_EQ(std::string::npos, m_output.verbose().find("unzip: read"));
	// the host file opens again for extraction
	ASSERT_GE(archive->find_by_name("x.bin", false), 0);
	char x = 0;
	EXPECT_FALSE(archive->extract_entry(&x, 1));
	EXPECT_EQ('x', x);
	archive.reset();

	// eight newer archives push the oldest out
	m_output.clear();
	for (int i = 1; i < 9; ++i)
	{
		ASSERT_FALSE(util::open_zip_path(m_folder.file("c" + std::to_string(i) + ".zip"), archive));
		archive.reset();
	}
	EXPECT_NE(std::string::npos, m_output.verbose().find("unzip: removing " + m_folder.file("c0.zip") + " from cache to make space\n"));

	// after clearing, the archive is read again
	util::clear_zip_cache();
	m_output.clear();
	ASSERT_FALSE(util::open_zip_path(m_folder.file("c8.zip"), archive));
	EXPECT_NE(std::string::npos, m_output.verbose().find("unzip: read " + m_folder.file("c8.zip") + " central directory\n"));
}

TEST_F(ZipTest, ArchiveOverAStreamIsNotCached)
{
	m_folder.write("m.bin", "memory");
	zip("m.zip m.bin");
	std::vector<std::uint8_t> const data = bytes("m.zip");

	util::archive_file::ptr archive;
	ASSERT_FALSE(util::open_zip_stream(util::make_memory_reader(data.data(), data.size()), archive));
	ASSERT_GE(archive->find_by_name("m.bin", false), 0);
	std::error_condition err;
	EXPECT_EQ("memory", extract(*archive, err));
	EXPECT_FALSE(err);
	archive.reset();
	EXPECT_EQ(std::string::npos, m_output.verbose().find("sending to cache"));
}
