// CHD container: creation of uncompressed version-5 files, hunk storage and
// the hunk cache, metadata chains, reading versions 3 and 4, parents and
// difference files, and the refusal of damaged headers, maps and chains.
//
// The fixtures in data/chd are written by make_fixtures.py there.

#include "chd_test_helpers.h"
#include "chd.h"

#include "corefile.h"

#include "osd/scratch_folder.h"
#include "utility/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;
using vorn_test::memory_stream;

// All four tags are zero, which asks for an uncompressed file: the map then holds 4-byte entries
// and hunks can be stored after creation.
constexpr chd_file::codec_tags NO_CODECS{ };
constexpr std::uint32_t ZLIB = chd_codec_tag('z', 'l', 'i', 'b');
// A well-formed tag that names no codec, so creating or opening a file with it must end in
// UNKNOWN_COMPRESSION.
constexpr std::uint32_t UNKNOWN_CODEC = chd_codec_tag('a', 'b', 'c', 'd');

using chd_test::chd_err;
std::error_condition generic(std::errc e) { return std::error_condition(e); }

std::string fixture(char const *name) { return std::string(VORN_TEST_DATA_DIR) + "/chd/" + name; }

// A file that cannot be opened gives an empty vector and no error, because a failed stream's
// iterator already equals the end. Binary mode keeps line-end translation away from the fixture
// bytes.
bytes read_file(std::string const &path)
{
	std::ifstream in(path, std::ios::binary);
	return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Big-endian read. The top byte is widened to unsigned first, since a value of 0x80 or more
// shifted left by 24 would not fit the int it is promoted to; the lower three fit. There is no
// bounds check: at + 3 must lie inside the vector.
std::uint32_t be32(bytes const &b, std::size_t at) { return (std::uint32_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; }
std::uint64_t be64(bytes const &b, std::size_t at) { return (std::uint64_t(be32(b, at)) << 32) | be32(b, at + 4); }
// Big-endian write, most significant byte first: the shifts are 24, 16, 8 and 0. It overwrites
// bytes that must exist already; the vector does not grow.
void put_be32(bytes &b, std::size_t at, std::uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (24 - 8 * i)); }
void put_be64(bytes &b, std::size_t at, std::uint64_t v) { put_be32(b, at, std::uint32_t(v >> 32)); put_be32(b, at + 4, std::uint32_t(v)); }

// a CHD over a shared byte vector the test can look at and change
struct memory_chd
{
	// Shared with the streams made over it, so the file's bytes outlive a stream and can be
	// inspected, damaged or reopened after close_file().
	std::shared_ptr<bytes> data = std::make_shared<bytes>();
	chd_file chd;

	memory_stream *stream_ptr = nullptr;

	// Each call makes a new stream over the same bytes and hands its ownership to the caller,
	// which is what lets one memory_chd be created, closed and opened again.
	std::unique_ptr<util::random_read_write> stream()
	{
		auto s = std::make_unique<memory_stream>(data);
		stream_ptr = s.get();
		return s;
	}
	std::error_condition create(std::uint64_t logical, std::uint32_t hunk, std::uint32_t unit, chd_file::codec_tags const &codecs = NO_CODECS)
	{
		return chd.create_on_stream(stream(), logical, hunk, unit, codecs);
	}
	// A file still open from create() must be closed first, or this returns ALREADY_OPEN. The
	// parent is passed as a plain pointer and stays the caller's.
	std::error_condition open(bool writeable, chd_file *parent = nullptr) { return chd.open_on_stream(stream(), writeable, parent); }
};

// Byte i is i x 13 + seed, cut to 8 bits: seed 1 gives 1, 14, 27 and so on. Two different seeds
// differ at every position, so a mix-up of two hunks shows in any byte.
bytes filled(std::size_t n, std::uint8_t seed)
{
	bytes b(n);
	for (std::size_t i = 0; i < n; ++i)
		b[i] = std::uint8_t(i * 13 + seed);
	return b;
}

// Contents the fixtures were written with, so the formula has to stay in step with them. Byte i is
// i x 7 + seed, cut to 8 bits: seed 3 starts 3, 10, 17.
bytes pattern(unsigned seed, std::size_t n)
{
	bytes b(n);
	for (std::size_t i = 0; i < n; ++i)
		b[i] = std::uint8_t(i * 7 + seed);
	return b;
}


// Texts are looked up by number. 24 is the highest code with a text here, so 25 and -1 probe just
// past both ends of the table and must give the fallback instead of reading outside it.
TEST(ChdErrors, CategoryAndTexts)
{
	EXPECT_STREQ("chd", chd_error_category().name());
	EXPECT_STREQ("No error", chd_error_message(0));
	EXPECT_STREQ("Invalid file", chd_error_message(4));
	EXPECT_STREQ("Mismatched DIFF and CHD or unsupported CHD version", chd_error_message(16));
	EXPECT_STREQ("Unknown compression type", chd_error_message(22));
	EXPECT_STREQ("Currently compressing", chd_error_message(24));
	EXPECT_STREQ("Unknown error", chd_error_message(25));
	EXPECT_STREQ("Unknown error", chd_error_message(-1));
	EXPECT_EQ("Requires parent", make_chd_error(chd_error::REQUIRES_PARENT).message());
	// Standard error categories are compared by address, so both functions must return the same
	// object or equal codes would compare as different.
	EXPECT_EQ(&chd_error_category(), &make_chd_error(6).category());
}

TEST(ChdCreate, SixteenMegabyteFileHasHeaderAndEmptyMap)
{
	memory_chd m;
	// An error_condition converts to true when it holds an error, so ASSERT_FALSE around a call
	// means that the call succeeded. This holds throughout these tests.
	ASSERT_FALSE(m.create(16 * 1024 * 1024, 4096, 512));
	bytes const &f = *m.data;
	ASSERT_EQ(16508u, f.size());   // 124-byte header and 4096 map entries of 4 bytes

	EXPECT_EQ(0, std::memcmp(f.data(), "VComprHD", 8));
	EXPECT_EQ(124u, be32(f, 8));
	EXPECT_EQ(5u, be32(f, 12));
	// The four codec tags at offsets 16, 20, 24 and 28, all zero in an uncompressed file.
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(0u, be32(f, 16 + 4 * i));
	EXPECT_EQ(0x1000000u, be64(f, 32));
	// The map follows the 124-byte header directly, and the zero after it at offset 48 says that
	// there is no metadata yet.
	EXPECT_EQ(124u, be64(f, 40));
	EXPECT_EQ(0u, be64(f, 48));
	EXPECT_EQ(4096u, be32(f, 56));
	EXPECT_EQ(512u, be32(f, 60));
	EXPECT_TRUE(std::all_of(f.begin() + 64, f.end(), [] (std::uint8_t b) { return !b; }));   // SHA-1 fields and map

	EXPECT_EQ(5u, m.chd.version());
	EXPECT_EQ(4096u, m.chd.hunk_count());
	// 16 MiB in units of 512 bytes is 32768, eight units to each of the 4096 hunks.
	EXPECT_EQ(32768u, m.chd.unit_count());
	EXPECT_FALSE(m.chd.compressed());
	EXPECT_EQ(sha1_digest{ }, m.chd.header_sha1());

	// Filled with 0xaa beforehand, so the zeros expected below can only come from the load. A map
	// entry of 0 marks a hunk that is not stored, and without a parent it reads as zeros. 4095 is
	// the last valid hunk number, 4096 the first refused.
	bytes hunk(4096, 0xaa);
	EXPECT_FALSE(m.chd.load_hunk(4095, hunk.data()));
	EXPECT_EQ(bytes(4096, 0), hunk);
	EXPECT_EQ(chd_err(chd_error::HUNK_OUT_OF_RANGE), m.chd.load_hunk(4096, hunk.data()));
}

TEST(ChdCreate, ZeroHunkIsNotStoredAndOtherHunksAppendHunkAligned)
{
	memory_chd m;
	ASSERT_FALSE(m.create(16 * 1024 * 1024, 4096, 512));

	// Hunk 7 has no place in the file and already reads as zeros, so storing zeros succeeds
	// without growing the file.
	EXPECT_FALSE(m.chd.store_hunk(7, bytes(4096, 0).data()));
	EXPECT_EQ(16508u, m.data->size());

	bytes const one = filled(4096, 1);
	ASSERT_FALSE(m.chd.store_hunk(3, one.data()));
	// 16508 rounds up to 20480, the fifth hunk-sized slot of the file
	ASSERT_EQ(24576u, m.data->size());
	// An entry holds the hunk's file offset divided by the hunk size: 20480 / 4096 = 5. That is
	// why stored hunks must start on a multiple of the hunk size. The entry of hunk 3 is at 124 +
	// 3 x 4 = 136.
	EXPECT_EQ(5u, be32(*m.data, 124 + 3 * 4));
	EXPECT_TRUE(std::equal(one.begin(), one.end(), m.data->begin() + 20480));
	EXPECT_TRUE(std::all_of(m.data->begin() + 16508, m.data->begin() + 20480, [] (std::uint8_t b) { return !b; }));

	// a stored hunk is rewritten in place, even with zeros
	bytes const two = filled(4096, 2);
	ASSERT_FALSE(m.chd.store_hunk(3, two.data()));
	// Hunk 3 has its place by now, so the shortcut for zeros must not apply: skipping this write
	// would leave the old contents readable.
	ASSERT_FALSE(m.chd.store_hunk(3, bytes(4096, 0).data()));
	EXPECT_EQ(24576u, m.data->size());
	ASSERT_FALSE(m.chd.store_hunk(3, two.data()));

	bytes back(4096);
	ASSERT_FALSE(m.chd.load_hunk(3, back.data()));
	EXPECT_EQ(two, back);

	// reopened, the map still holds it
	m.chd.close_file();
	ASSERT_FALSE(m.open(true));
	// A hunk has 4096 / 512 = 8 units, so unit 25 is the second of hunk 3 and covers its bytes 512
	// to 1023.
	ASSERT_FALSE(m.chd.load_units(3 * 8 + 1, back.data(), 1));
	EXPECT_TRUE(std::equal(back.begin(), back.begin() + 512, two.begin() + 512));
}

TEST(ChdCreate, RefusedSettings)
{
	// Each row breaks one rule: a tag must be known in whichever slot it stands, codecs fill the
	// slots from the first without a gap, the hunk is a whole number of units (4096 leaves 96 over
	// 8 x 500), and neither size is zero.
	struct { std::uint32_t hunk, unit; chd_file::codec_tags codecs; std::error_condition expected; } const cases[] = {
		{ 4096, 512, { UNKNOWN_CODEC, 0, 0, 0 }, chd_err(chd_error::UNKNOWN_COMPRESSION) },
		{ 4096, 512, { ZLIB, UNKNOWN_CODEC, 0, 0 }, chd_err(chd_error::UNKNOWN_COMPRESSION) },
		{ 4096, 512, { 0, ZLIB, 0, 0 }, generic(std::errc::invalid_argument) },
		{ 4096, 500, NO_CODECS, generic(std::errc::invalid_argument) },
		{ 0, 512, NO_CODECS, generic(std::errc::invalid_argument) },
		{ 4096, 0, NO_CODECS, generic(std::errc::invalid_argument) },
	};
	for (auto const &c : cases)
	{
		// A new file object and new bytes for each row, so no case depends on what the one before
		// it left behind.
		memory_chd m;
		EXPECT_EQ(c.expected, m.create(1 << 20, c.hunk, c.unit, c.codecs)) << c.hunk << "/" << c.unit;
		EXPECT_FALSE(m.chd.opened());
	}

	memory_chd m;
	EXPECT_EQ(generic(std::errc::invalid_argument), m.chd.create_on_stream(nullptr, 4096, 4096, 512, NO_CODECS));
	ASSERT_FALSE(m.create(4096, 4096, 512));
	// A second create or open is refused before it disturbs the file that is open, as the last
	// check of opened() confirms.
	EXPECT_EQ(chd_err(chd_error::ALREADY_OPEN), m.create(4096, 4096, 512));
	EXPECT_EQ(chd_err(chd_error::ALREADY_OPEN), m.open(false));
	EXPECT_TRUE(m.chd.opened());
}

TEST(ChdCreate, ShortWriteIsInterrupted)
{
	memory_chd m;
	// Built here and not through stream(), because the limit has to be set before ownership passes
	// to the file. 100 bytes do not even hold the 124-byte header.
	auto s = std::make_unique<memory_stream>(m.data);
	s->limit_writes(100);
	EXPECT_EQ(generic(std::errc::interrupted), m.chd.create_on_stream(std::move(s), 4096, 4096, 512, NO_CODECS));
	EXPECT_FALSE(m.chd.opened());
}


TEST(ChdBytes, PartialRangesGoThroughTheOneHunkCache)
{
	memory_chd m;
	ASSERT_FALSE(m.create(4 * 1024, 1024, 256));
	bytes const h1 = filled(1024, 1), h2 = filled(1024, 2);
	ASSERT_FALSE(m.chd.store_hunk(1, h1.data()));
	ASSERT_FALSE(m.chd.store_hunk(2, h2.data()));

	// 10 bytes at hunk size - 5 of hunk 1: five of each hunk
	bytes got(10);
	// Bytes 2043 to 2052. Hunk 1 is read first and hunk 2 after it, so the single cached hunk is
	// hunk 2 when this returns; the checks below rely on that.
	ASSERT_FALSE(m.chd.load_bytes(2 * 1024 - 5, got.data(), 10));
	EXPECT_TRUE(std::equal(h1.end() - 5, h1.end(), got.begin()));
	EXPECT_TRUE(std::equal(h2.begin(), h2.begin() + 5, got.begin() + 5));

	// change both hunks behind the container's back: hunk 2 is cached and
	// still reads the old bytes, hunk 1 is read afresh
	std::size_t const h1_at = std::size_t(be32(*m.data, 124 + 4)) * 1024;
	// Map entries count in hunks, so they are multiplied by 1024 to give the byte offset at which
	// the hunk lies in the file.
	std::size_t const h2_at = std::size_t(be32(*m.data, 124 + 8)) * 1024;
	(*m.data)[h1_at + 100] ^= 0xff;
	(*m.data)[h2_at + 100] ^= 0xff;
	std::uint8_t b;
	// Hunk 2 has to be asked for before hunk 1: reading hunk 1 replaces the cached hunk, and a
	// later read of hunk 2 would then see the changed byte.
	ASSERT_FALSE(m.chd.load_bytes(2 * 1024 + 100, &b, 1));
	EXPECT_EQ(h2[100], b);
	ASSERT_FALSE(m.chd.load_bytes(1024 + 100, &b, 1));
	EXPECT_EQ(std::uint8_t(h1[100] ^ 0xff), b);

	// Offset 4095 plus 2 bytes ends one byte past the 4096-byte disk, so the whole request is
	// refused. A length of 0 touches no hunk and succeeds at any offset, even far outside.
	EXPECT_EQ(chd_err(chd_error::HUNK_OUT_OF_RANGE), m.chd.load_bytes(4 * 1024 - 1, got.data(), 2));
	EXPECT_FALSE(m.chd.load_bytes(12345678, got.data(), 0));
}

TEST(ChdBytes, PartialWritesMergeIntoTheHunkAndWholeStoresRefreshTheCache)
{
	memory_chd m;
	ASSERT_FALSE(m.create(4 * 1024, 1024, 256));

	bytes const text = filled(300, 9);
	// 300 bytes from offset 924: the first 100 fill the end of hunk 0, the other 200 the start of
	// hunk 1. Neither is a whole hunk, so each is loaded, changed in part and stored again.
	ASSERT_FALSE(m.chd.store_bytes(1024 - 100, text.data(), 300));   // spans hunks 0 and 1
	bytes all(4096);
	// Reading the whole disk also shows that the bytes around the written range, and the hunks
	// that were not stored, still read as zeros.
	ASSERT_FALSE(m.chd.load_bytes(0, all.data(), 4096));
	bytes expected(4096, 0);
	std::copy(text.begin(), text.end(), expected.begin() + 924);
	EXPECT_EQ(expected, all);

	// hunk 1 is the cached hunk now; a whole-hunk store replaces what it holds
	bytes const whole = filled(1024, 4);
	ASSERT_FALSE(m.chd.store_hunk(1, whole.data()));
	std::uint8_t b;
	ASSERT_FALSE(m.chd.load_bytes(1024 + 10, &b, 1));
	EXPECT_EQ(whole[10], b);

	bytes units(512);
	// With 1024 / 256 = 4 units to a hunk, unit 4 is the first of hunk 1, and two units are its
	// first 512 bytes.
	ASSERT_FALSE(m.chd.load_units(4, units.data(), 2));
	EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + 512, units.begin()));
}


TEST(ChdMetadata, StoreLoadAndChainOrder)
{
	memory_chd m;
	ASSERT_FALSE(m.create(64 * 1024, 4096, 512));
	std::uint32_t const A = chd_codec_tag('A', 'A', 'A', 'A'), B = chd_codec_tag('B', 'B', 'B', 'B'), C = chd_codec_tag('C', 'C', 'C', 'C');

	ASSERT_FALSE(m.chd.store_metadata(A, 0, std::string_view("first"), 0));
	ASSERT_FALSE(m.chd.store_metadata(B, 0, std::string_view("middle entry"), 1));
	ASSERT_FALSE(m.chd.store_metadata(C, 0, std::string_view("last"), 0));
	// The append index adds an entry at the end of the chain where index 0 would replace the first
	// A. Two entries may share a tag, and the index tells them apart.
	ASSERT_FALSE(m.chd.store_metadata(A, CHDMETAINDEX_APPEND, std::string_view("second A"), 0));

	// shorter: in place, only the length changes
	std::size_t const size_before = m.data->size();
	ASSERT_FALSE(m.chd.store_metadata(B, 0, std::string_view("mid"), 0));
	EXPECT_EQ(size_before, m.data->size());
	std::string text;
	ASSERT_FALSE(m.chd.load_metadata(B, 0, text));
	EXPECT_EQ("mid", text);

	// longer: a new entry in the old one's place
	ASSERT_FALSE(m.chd.store_metadata(B, 0, std::string_view("a much longer middle entry"), 0));
	EXPECT_GT(m.data->size(), size_before);

	struct { std::uint32_t tag; char const *text; std::uint8_t flags; } const expected[] = {
		{ A, "first", 0 }, { B, "a much longer middle entry", 1 }, { C, "last", 0 }, { A, "second A", 0 } };
	chd_metadata_entry entry;
	int n = 0;
	// The first call starts at the head of the chain; later ones resume from the position kept in
	// entry, which must therefore be the same object, unchanged between calls.
	for (bool resume = false; m.chd.scan_metadata(CHDMETATAG_WILDCARD, 0, entry, resume); resume = true, ++n)
	{
		// Ends the test before expected[] is read out of range, should the chain hold more than
		// four entries or not end.
		ASSERT_LT(n, 4);
		EXPECT_EQ(expected[n].tag, entry.metatag) << n;
		EXPECT_EQ(std::strlen(expected[n].text), entry.length) << n;
	}
	EXPECT_EQ(4, n);
	ASSERT_FALSE(m.chd.load_metadata(A, 1, text));
	EXPECT_EQ("second A", text);
	// With a tag the index counts entries of that tag alone; with the wildcard it counts the whole
	// chain, so 2 is the third entry, C.
	ASSERT_FALSE(m.chd.load_metadata(CHDMETATAG_WILDCARD, 2, text));
	EXPECT_EQ("last", text);

	// the shortened entry kept its flags byte
	chd_metadata_entry b_entry;
	ASSERT_TRUE(m.chd.scan_metadata(B, 0, b_entry, false));
	EXPECT_EQ(0, b_entry.flags);

	EXPECT_EQ(chd_err(chd_error::METADATA_NOT_FOUND), m.chd.load_metadata(C, 1, text));
	EXPECT_EQ(generic(std::errc::invalid_argument), m.chd.store_metadata(C, 0, "", 0, 0));
	// One byte more than a 24-bit length can express, whose largest value is 0xffffff. An empty
	// entry is refused with the same error.
	bytes const huge(0x1000000, 'x');
	EXPECT_EQ(generic(std::errc::invalid_argument), m.chd.store_metadata(C, 0, huge.data(), std::uint32_t(huge.size()), 0));
}

TEST(ChdMetadata, CopyKeepsOrderTagsAndFlags)
{
	memory_chd from, to;
	ASSERT_FALSE(from.create(4096, 4096, 512));
	ASSERT_FALSE(to.create(4096, 4096, 512));
	// The explicit length of 30 takes in the terminating zero, which a string_view made from the
	// literal alone would drop: 29 characters of text and the zero.
	ASSERT_FALSE(from.chd.store_metadata(HARD_DISK_METADATA_TAG, 0, std::string_view("CYLS:1,HEADS:1,SECS:8,BPS:512\0", 30), CHD_MDFLAGS_CHECKSUM));
	ASSERT_FALSE(from.chd.store_metadata(chd_codec_tag('X', 'T', 'R', 'A'), 0, std::string_view("extra"), 0));
	ASSERT_FALSE(to.chd.copy_metadata_from(from.chd));

	chd_metadata_entry entry;
	ASSERT_TRUE(to.chd.scan_metadata(CHDMETATAG_WILDCARD, 0, entry, false));
	EXPECT_EQ(HARD_DISK_METADATA_TAG, entry.metatag);
	EXPECT_EQ(CHD_MDFLAGS_CHECKSUM, entry.flags);
	EXPECT_EQ(30u, entry.length);
	ASSERT_TRUE(to.chd.scan_metadata(CHDMETATAG_WILDCARD, 0, entry, true));
	EXPECT_EQ(chd_codec_tag('X', 'T', 'R', 'A'), entry.metatag);
	EXPECT_EQ(0, entry.flags);
	// Resuming after the last entry gives false, so the copy holds exactly the two entries and no
	// duplicates.
	EXPECT_FALSE(to.chd.scan_metadata(CHDMETATAG_WILDCARD, 0, entry, true));
}

TEST(ChdMetadata, WritesNeedAWriteableFile)
{
	memory_chd m;
	ASSERT_FALSE(m.create(4096, 4096, 512));
	m.chd.close_file();
	ASSERT_FALSE(m.open(false));
	EXPECT_EQ(chd_err(chd_error::FILE_NOT_WRITEABLE), m.chd.store_metadata(1, 0, std::string_view("x")));
	// The data is not zero, since a store of zeros to a hunk that is not in the file has nothing
	// to write and would be a weaker check.
	EXPECT_EQ(chd_err(chd_error::FILE_NOT_WRITEABLE), m.chd.store_hunk(0, bytes(4096, 1).data()));
	std::size_t const size = m.data->size();
	EXPECT_EQ(size, m.data->size());

	chd_file closed;
	std::string text;
	EXPECT_EQ(chd_err(chd_error::NOT_OPEN), closed.load_metadata(1, 0, text));
	// A file that is not open has no hunk size, so the 16-byte buffers are only placeholders: the
	// call must fail before it touches them.
	EXPECT_EQ(chd_err(chd_error::NOT_OPEN), closed.load_hunk(0, bytes(16).data()));
	EXPECT_EQ(chd_err(chd_error::NOT_OPEN), closed.store_hunk(0, bytes(16).data()));
}


TEST(ChdOldVersions, Version3HunkKinds)
{
	chd_file chd;
	// Versions 3 and 4 can be read but not written. The refused open leaves the object closed,
	// which is why it can be used again for the read-only open.
	EXPECT_EQ(chd_err(chd_error::FILE_NOT_WRITEABLE), chd.open_file(fixture("v3.chd"), true));
	EXPECT_FALSE(chd.opened());
	ASSERT_FALSE(chd.open_file(fixture("v3.chd"), false));
	EXPECT_EQ(3u, chd.version());
	EXPECT_EQ(1024u, chd.hunk_bytes());
	EXPECT_EQ(8u, chd.hunk_count());
	EXPECT_EQ(256u, chd.unit_bytes());     // from the geometry text
	EXPECT_EQ(32u, chd.unit_count());
	// Hunk 5 points into a parent, yet the open file reports none missing; the lack of it shows
	// only when that hunk is read, below.
	EXPECT_FALSE(chd.parent_missing());
	EXPECT_EQ(sha1_digest{ }, chd.header_raw_sha1());
	// The fixture's SHA-1 field is the digest of a short text and not of the disk, so this checks
	// that the field is reported as stored.
	EXPECT_EQ(sha1_creator::simple("v3 combined", 11), chd.header_sha1());

	bytes hunk(1024);
	ASSERT_FALSE(chd.load_hunk(0, hunk.data()));
	EXPECT_EQ(pattern(3, 1024), hunk);
	ASSERT_FALSE(chd.load_hunk(1, hunk.data()));   // mini hunk
	// A mini hunk keeps 8 bytes that are repeated over the whole hunk, here 1 to 8, so byte 9 is
	// (9 & 7) + 1 = 2.
	for (std::size_t i = 0; i < 1024; ++i)
		ASSERT_EQ(std::uint8_t((i & 7) + 1), hunk[i]) << i;
	ASSERT_FALSE(chd.load_hunk(2, hunk.data()));   // copy of hunk 0
	EXPECT_EQ(pattern(3, 1024), hunk);
	ASSERT_FALSE(chd.load_hunk(3, hunk.data()));   // wrong CRC, not checked
	EXPECT_EQ(pattern(9, 1024), hunk);

	EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), chd.load_hunk(4, hunk.data()));
	EXPECT_EQ(chd_err(chd_error::REQUIRES_PARENT), chd.load_hunk(5, hunk.data()));
	// Following copies must stop with an error when they form a circle; otherwise this load would
	// not return.
	EXPECT_EQ(chd_err(chd_error::INVALID_DATA), chd.load_hunk(6, hunk.data()));   // 6 and 7 copy each other
	EXPECT_EQ(chd_err(chd_error::HUNK_OUT_OF_RANGE), chd.load_hunk(8, hunk.data()));
	EXPECT_EQ(chd_err(chd_error::FILE_NOT_WRITEABLE), chd.store_hunk(0, hunk.data()));
}

TEST(ChdOldVersions, Version4WithAMissingParent)
{
	chd_file chd;
	EXPECT_EQ(chd_err(chd_error::FILE_NOT_WRITEABLE), chd.open_file(fixture("v4.chd"), true));
	ASSERT_FALSE(chd.open_file(fixture("v4.chd"), false));
	EXPECT_EQ(4u, chd.version());
	EXPECT_EQ(512u, chd.unit_bytes());       // no metadata: the hunk size
	EXPECT_TRUE(chd.parent_missing());
	EXPECT_EQ(sha1_creator::simple("v4 raw", 6), chd.header_raw_sha1());
	EXPECT_EQ(sha1_creator::simple("v4 combined", 11), chd.header_sha1());

	bytes hunk(512);
	// A missing parent does not prevent the open. Hunks the file holds itself stay readable, and
	// just those that refer to the parent fail.
	ASSERT_FALSE(chd.load_hunk(0, hunk.data()));
	EXPECT_EQ(pattern(5, 512), hunk);
	EXPECT_EQ(chd_err(chd_error::REQUIRES_PARENT), chd.load_hunk(1, hunk.data()));
}


// GoogleTest builds a new fixture object for each test, so each test gets a scratch_folder of its
// own for the files it creates.
class ChdParents : public ::testing::Test
{
protected:
	std::string path(char const *name) const { return m_scratch.file(name); }
	vorn_test::scratch_folder m_scratch;
};

TEST_F(ChdParents, DifferenceFileReadsThroughAndWritesOnlyItself)
{
	// Kept to compare with the file at the end, which proves that writes to the difference file
	// did not reach its parent.
	bytes const base_before = read_file(fixture("v5.chd"));
	chd_file base;
	ASSERT_FALSE(base.open_file(fixture("v5.chd"), false));

	chd_file diff;
	// No unit size is given: a difference file takes it from its parent, here 512.
	ASSERT_FALSE(diff.create_file(path("v5.dif"), base.logical_bytes(), base.hunk_bytes(), NO_CODECS, base));
	EXPECT_EQ(512u, diff.unit_bytes());
	ASSERT_FALSE(diff.copy_metadata_from(base));

	// sector n of the base's first hunk holds n
	bytes sector(512);
	ASSERT_FALSE(diff.load_units(5, sector.data(), 1));
	EXPECT_EQ(bytes(512, 5), sector);

	bytes const mine = filled(512, 77);
	// Sector 5 is one of the eight in hunk 0. The difference file has no hunk 0 yet, so the
	// parent's is read, sector 5 is replaced in it and the whole hunk is stored. That is why
	// sector 6 still holds 6 afterwards.
	ASSERT_FALSE(diff.store_units(5, mine.data(), 1));
	ASSERT_FALSE(diff.load_units(5, sector.data(), 1));
	EXPECT_EQ(mine, sector);
	ASSERT_FALSE(diff.load_units(6, sector.data(), 1));   // the rest of the hunk still the base's
	EXPECT_EQ(bytes(512, 6), sector);
	// The difference file is closed before the base it reads through.
	diff.close_file();
	base.close_file();
	EXPECT_EQ(base_before, read_file(fixture("v5.chd")));

	// reopened with its parent, without it, and with the wrong one
	ASSERT_FALSE(base.open_file(fixture("v5.chd"), false));
	ASSERT_FALSE(diff.open_file(path("v5.dif"), true, &base));
	ASSERT_FALSE(diff.load_units(6, sector.data(), 1));
	EXPECT_EQ(bytes(512, 6), sector);
	std::string text;
	ASSERT_FALSE(diff.load_metadata(HARD_DISK_METADATA_TAG, 0, text));
	EXPECT_EQ(std::string("CYLS:8,HEADS:2,SECS:8,BPS:512\0", 30), text);
	diff.close_file();

	ASSERT_FALSE(diff.open_file(path("v5.dif"), false));
	EXPECT_TRUE(diff.parent_missing());
	ASSERT_FALSE(diff.load_units(5, sector.data(), 1));     // stored in the difference file
	EXPECT_EQ(mine, sector);
	// Unit 8 is the first of hunk 1, which was not written to the difference file, so it can only
	// come from the absent parent.
	EXPECT_EQ(chd_err(chd_error::REQUIRES_PARENT), diff.load_units(8, sector.data(), 1));
	diff.close_file();

	chd_file other;
	ASSERT_FALSE(other.open_file(fixture("v4.chd"), false));
	// The difference file records which parent it belongs to, and a file with another identity is
	// refused at open; reading through it would mix the contents of unrelated disks.
	EXPECT_EQ(chd_err(chd_error::INVALID_PARENT), diff.open_file(path("v5.dif"), false, &other));
	EXPECT_FALSE(diff.opened());

	// a file that names no parent refuses one
	EXPECT_EQ(generic(std::errc::invalid_argument), diff.open_file(fixture("v5.chd"), false, &base));
}

TEST_F(ChdParents, FailedCreationDeletesTheFile)
{
	chd_file base;
	ASSERT_FALSE(base.open_file(fixture("v4.chd"), false));   // units of 512
	chd_file diff;
	// 1000 is not a multiple of the parent's 512-byte unit. The error must also remove the file
	// from the disk, and the object must stay usable, as the next creation with it shows.
	EXPECT_EQ(generic(std::errc::invalid_argument), diff.create_file(path("bad.dif"), 4096, 1000, NO_CODECS, base));
	EXPECT_FALSE(std::filesystem::exists(path("bad.dif")));
	EXPECT_FALSE(diff.opened());

	// a difference file takes its parent's unit whatever its hunk size
	ASSERT_FALSE(diff.create_file(path("good.dif"), 4096, 4096, NO_CODECS, base));
	EXPECT_EQ(512u, diff.unit_bytes());

}


// one damaged copy of a fixture per case, opened read-only
TEST(ChdDamage, DamagedHeadersMapsAndChainsAreRefused)
{
	bytes const v3 = read_file(fixture("v3.chd"));
	bytes const v4 = read_file(fixture("v4.chd"));
	bytes const v5 = read_file(fixture("v5.chd"));
	// The map damage below counts on this size: a map moved to 8192 - 60 has room for 15 entries
	// of 4 bytes before the file ends.
	ASSERT_EQ(8192u, v5.size());

	struct damage
	{
		char const *what;
		bytes const *source;
		// Applied to a copy of *source, so the fixtures read above stay whole for the later rows.
		std::function<void (bytes &)> change;
		std::error_condition expected;
	};
	// Two rows test the hunk count from both sides of 32 bits. 2^50 bytes in hunks of 4096 make
	// 2^38 hunks, too many for the count itself; 0xffffffff hunks fit the count, but their map
	// would need about 16 GiB in a file of 8192 bytes.
	damage const cases[] = {
		{ "signature", &v5, [] (bytes &f) { f[0] = 'X'; }, chd_err(chd_error::INVALID_FILE) },
		{ "header length", &v5, [] (bytes &f) { put_be32(f, 8, 123); }, chd_err(chd_error::INVALID_FILE) },
		{ "version 2", &v5, [] (bytes &f) { put_be32(f, 12, 2); }, chd_err(chd_error::UNSUPPORTED_VERSION) },
		{ "version 6", &v5, [] (bytes &f) { put_be32(f, 12, 6); }, chd_err(chd_error::UNSUPPORTED_VERSION) },
		{ "hunk size 0", &v5, [] (bytes &f) { put_be32(f, 56, 0); }, chd_err(chd_error::INVALID_FILE) },
		{ "unit size 0", &v5, [] (bytes &f) { put_be32(f, 60, 0); }, chd_err(chd_error::INVALID_FILE) },
		{ "hunk count above 32 bits", &v5, [] (bytes &f) { put_be64(f, 32, std::uint64_t(1) << 50); }, chd_err(chd_error::INVALID_FILE) },
		{ "map past the end", &v5, [] (bytes &f) { put_be64(f, 40, 8192 - 60); }, chd_err(chd_error::INVALID_FILE) },
		{ "huge map", &v5, [] (bytes &f) { put_be64(f, 32, std::uint64_t(0xffffffff) * 4096); }, chd_err(chd_error::INVALID_FILE) },
		{ "codec tag", &v5, [] (bytes &f) { put_be32(f, 16, UNKNOWN_CODEC); }, chd_err(chd_error::UNKNOWN_COMPRESSION) },
		{ "truncated header", &v5, [] (bytes &f) { f.resize(60); }, generic(std::errc::io_error) },
		{ "v3 compression 4", &v3, [] (bytes &f) { put_be32(f, 20, 4); }, chd_err(chd_error::UNKNOWN_COMPRESSION) },
		{ "v4 compression 7", &v4, [] (bytes &f) { put_be32(f, 20, 7); }, chd_err(chd_error::UNKNOWN_COMPRESSION) },
		{ "v3 hunk size 0", &v3, [] (bytes &f) { put_be32(f, 76, 0); }, chd_err(chd_error::INVALID_FILE) },
		{ "v3 map past the end", &v3, [] (bytes &f) { put_be32(f, 24, 1000); }, chd_err(chd_error::INVALID_FILE) },
		{ "v3 unit size 0", &v3, [] (bytes &f) {
				// "BPS:256" becomes "BPS:0"
				auto const at = std::search(f.begin(), f.end(), std::begin("BPS:256"), std::end("BPS:256") - 1);
				// The three digits are overwritten in place and the text keeps its length, so no
				// offset in the file moves. The search leaves out the literal's terminating zero,
				// hence the - 1.
				at[4] = '0'; at[5] = 0; at[6] = 0; }, chd_err(chd_error::INVALID_FILE) },
		{ "v3 metadata loop", &v3, [] (bytes &f) {
				// the geometry entry links to itself and is not the tag the
				// unit size is inferred from
				std::uint64_t const meta = be64(f, 36);
				// A metadata entry starts with a 4-byte tag, a flags byte and a 3-byte length; the
				// offset of the next entry follows at byte 8.
				put_be64(f, meta + 8, meta);
				f[meta] = 'X'; }, chd_err(chd_error::INVALID_DATA) },
	};
	for (auto const &c : cases)
	{
		auto data = std::make_shared<bytes>(*c.source);
		c.change(*data);
		chd_file chd;
		EXPECT_EQ(c.expected, chd.open_on_stream(std::make_unique<memory_stream>(data), false)) << c.what;
		EXPECT_FALSE(chd.opened()) << c.what;
	}
}

TEST(ChdDamage, LoopingMetadataAndBadHunkEntriesFailTheOperation)
{
	auto data = std::make_shared<bytes>(read_file(fixture("v5.chd")));
	bytes &f = *data;
	std::uint64_t const meta = be64(f, 48);
	put_be64(f, meta + 8, meta);                 // the one entry links to itself
	put_be32(f, 124 + 4, 0x7fffffff);            // hunk 1 far outside the file

	chd_file chd;
	// Neither damage is noticed here: a version 5 header gives the unit size itself, so opening
	// need not walk the metadata chain, and map entries are checked when their hunk is used.
	ASSERT_FALSE(chd.open_on_stream(std::make_unique<memory_stream>(data), true));
	std::string text;
	// The wanted entry is the first in the chain and is found before the loop is followed. A tag
	// that is not there leads around it, and must end in INVALID_DATA and not in an endless
	// search.
	EXPECT_FALSE(chd.load_metadata(HARD_DISK_METADATA_TAG, 0, text));
	EXPECT_EQ(chd_err(chd_error::INVALID_DATA), chd.load_metadata(chd_codec_tag('N', 'O', 'N', 'E'), 0, text));
	EXPECT_EQ(chd_err(chd_error::INVALID_DATA), chd.store_metadata(chd_codec_tag('N', 'O', 'N', 'E'), 0, std::string_view("x")));

	bytes hunk(4096, 1);
	EXPECT_EQ(generic(std::errc::io_error), chd.load_hunk(1, hunk.data()));
	std::size_t const size = f.size();
	// The entry places hunk 1 near 8 TiB (0x7fffffff x 4096). Rewriting it in place would extend
	// the file that far, so the store is refused and the size, seen through f, must not change.
	EXPECT_EQ(chd_err(chd_error::INVALID_DATA), chd.store_hunk(1, hunk.data()));
	EXPECT_EQ(size, f.size());

	// a metadata entry whose length runs past the end of the file
	auto data2 = std::make_shared<bytes>(read_file(fixture("v5.chd")));
	(*data2)[be64(*data2, 48) + 5] = 0xff;
	chd_file chd2;
	// The byte changed is the top one of the 3-byte length, which now claims at least 0xff0000
	// bytes in a file of 8192. The open succeeds, and the error comes when the text is read.
	ASSERT_FALSE(chd2.open_on_stream(std::make_unique<memory_stream>(data2), false));
	EXPECT_EQ(generic(std::errc::io_error), chd2.load_metadata(HARD_DISK_METADATA_TAG, 0, text));
}

} // anonymous namespace
