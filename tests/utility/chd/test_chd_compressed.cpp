// Compressed CHD files: the fixtures written with Python's zlib and lzma
// modules and a Huffman writer of their own (version 5 with a coded map,
// version 4 with zlib hunks), and coded maps made by hand here with a code
// of sixteen 4-bit symbols, so that every run, reference and damage is
// worked out bit by bit.
//
// The fixtures in data/chd are written by make_fixtures.py there.

#include "chd_test_helpers.h"
#include "chd.h"
#include "harddisk.h"

#include "utility/chd/compressed_chd_writer.h"
#include "utility/memory_stream.h"

#include "osd/address_space_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;
using vorn_test::memory_stream;

constexpr std::uint32_t ZLIB = chd_codec_tag('z', 'l', 'i', 'b');
constexpr std::uint32_t LZMA = chd_codec_tag('l', 'z', 'm', 'a');
constexpr std::uint32_t HUFF = chd_codec_tag('h', 'u', 'f', 'f');

using chd_test::chd_err;
std::error_condition generic(std::errc e) { return std::error_condition(e); }

std::string fixture(char const *name) { return std::string(VORN_TEST_DATA_DIR) + "/chd/" + name; }

bytes read_file(std::string const &path)
{
	std::ifstream in(path, std::ios::binary);
	return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put_be(bytes &b, std::size_t at, std::uint64_t v, int width)
{
	for (int i = 0; i < width; ++i)
		b[at + i] = std::uint8_t(v >> (8 * (width - 1 - i)));
}

// the fixtures' sector contents: one line repeated
bytes sector_text(unsigned lba, std::size_t size = 512)
{
	char line[80];
	int const n = std::snprintf(line, sizeof(line), "sector %05u of the compressed disk, hunk data to read back\n", lba);
	bytes out;
	while (out.size() < size)
		out.insert(out.end(), line, line + n);
	out.resize(size);
	return out;
}

bytes filled(std::size_t n, std::uint8_t seed)
{
	bytes b(n);
	for (std::size_t i = 0; i < n; ++i)
		b[i] = std::uint8_t(i * 13 + seed);
	return b;
}

std::error_condition open_bytes(chd_file &chd, bytes const &file, chd_file *parent = nullptr)
{
	return chd.open_on_stream(std::make_unique<memory_stream>(std::make_shared<bytes>(file)), false, parent);
}


TEST(ChdCompressed, FixtureWithEveryKindOfHunk)
{
	chd_file chd;
	ASSERT_FALSE(chd.open_file(fixture("v5_compressed.chd"), false));
	EXPECT_TRUE(chd.compressed());
	EXPECT_EQ(ZLIB, chd.compression(0));
	EXPECT_EQ(LZMA, chd.compression(1));
	EXPECT_EQ(HUFF, chd.compression(2));
	ASSERT_EQ(16u, chd.hunk_count());
	ASSERT_EQ(512u, chd.unit_bytes());

	// hunks 0 to 3 Deflate, LZMA (with an end marker), Huffman and stored;
	// 4 and 5 copies of 2 and 3; 6 Deflate zeros and 7 to 15 copies of it
	auto expected_sector = [] (unsigned lba)
	{
		unsigned const hunk = lba / 8;
		unsigned const within = lba % 8;
		if (hunk < 4)
			return sector_text(lba);
		if (hunk < 6)
			return sector_text((hunk - 2) * 8 + within);
		return bytes(512, 0);
	};
	bytes sector(512);
	for (unsigned lba = 0; lba < 128; ++lba)
	{
		ASSERT_FALSE(chd.load_bytes(std::uint64_t(lba) * 512, sector.data(), 512)) << lba;
		EXPECT_EQ(expected_sector(lba), sector) << lba;
	}

	// whole hunks straight into the buffer, and through the disk view
	bytes hunk(4096);
	ASSERT_FALSE(chd.load_hunk(5, hunk.data()));
	EXPECT_TRUE(std::equal(hunk.begin(), hunk.begin() + 512, sector_text(24).begin()));
	auto view = hard_disk_info::open(chd);
	ASSERT_TRUE(view);
	EXPECT_EQ(4u, view->cylinders());
	EXPECT_EQ(2u, view->heads());
	EXPECT_EQ(16u, view->sectors());
	ASSERT_TRUE(view->read(17, sector.data()));
	EXPECT_EQ(sector_text(17), sector);

	// a compressed file is never written
	EXPECT_EQ(chd_err(chd_error::FILE_NOT_WRITEABLE), chd.store_hunk(0, hunk.data()));
	chd_file writeable;
	EXPECT_EQ(chd_err(chd_error::FILE_NOT_WRITEABLE), writeable.open_file(fixture("v5_compressed.chd"), true));
}

TEST(ChdCompressed, Version4ZlibHunksAndTheirChecksums)
{
	bytes const file = read_file(fixture("v4_zlib.chd"));
	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, file));
	EXPECT_EQ(ZLIB, chd.compression(0));
	bytes hunk(1024);
	for (unsigned n = 0; n < 2; ++n)
	{
		ASSERT_FALSE(chd.load_hunk(n, hunk.data())) << n;
		bytes expected = sector_text(2 * n);
		bytes const second = sector_text(2 * n + 1);
		expected.insert(expected.end(), second.begin(), second.end());
		EXPECT_EQ(expected, hunk) << n;
	}

	// a changed CRC-32 of the compressed hunk, and a cut stream
	bytes badcrc = file;
	badcrc[108 + 8] ^= 1;
	chd_file a;
	ASSERT_FALSE(open_bytes(a, badcrc));
	EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), a.load_hunk(0, hunk.data()));

	bytes cut = file;
	put_be(cut, 108 + 12, (cut[108 + 12] << 8 | cut[108 + 13]) - 1, 2);
	chd_file b;
	ASSERT_FALSE(open_bytes(b, cut));
	EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), b.load_hunk(0, hunk.data()));
	EXPECT_FALSE(b.load_hunk(1, hunk.data()));
}


// A version-5 file with a coded map written here: hunks of 1024 bytes,
// units of 512, stored hunks from offset 124 on, the map after them.  The
// map's code gives each of the 16 symbols 4 bits, the symbol's own value, so
// its table is the run 1, 4, 13 of 4-bit items.
struct map_entry
{
	std::uint8_t type;
	std::uint32_t length;
	std::uint64_t offset;
	std::uint16_t crc;
};

struct coded_chd
{
	std::uint32_t hunks = 0;
	std::uint32_t tag = ZLIB;
	std::vector<bytes> data;              // stored and compressed hunks, in order
	std::string table = "0001" "0100" "1101";
	std::string symbols;
	std::string values;
	std::vector<map_entry> expanded;      // what the map must expand to
	int lengthbits = 0, selfbits = 0, parentbits = 0;
	sha1_digest parent;

	void symbol(unsigned s) { symbols += field(s, 4); }
	void value(std::uint64_t v, int width) { values += field(v, width); }

	static std::string field(std::uint64_t v, int width)
	{
		std::string out;
		for (int b = width - 1; b >= 0; --b)
			out += ((v >> b) & 1) ? '1' : '0';
		return out;
	}

	bytes build() const
	{
		bytes body;
		for (bytes const &d : data)
			body.insert(body.end(), d.begin(), d.end());

		std::string const bits = table + symbols + values;
		bytes coded((bits.size() + 7) / 8, 0);
		for (std::size_t i = 0; i < bits.size(); ++i)
			if (bits[i] == '1')
				coded[i / 8] |= std::uint8_t(0x80 >> (i % 8));

		bytes rawmap;
		for (map_entry const &e : expanded)
		{
			bytes entry(12);
			entry[0] = e.type;
			put_be(entry, 1, e.length, 3);
			put_be(entry, 4, e.offset, 6);
			put_be(entry, 10, e.crc, 2);
			rawmap.insert(rawmap.end(), entry.begin(), entry.end());
		}

		bytes file(124);
		std::memcpy(file.data(), "VComprHD", 8);
		put_be(file, 8, 124, 4);
		put_be(file, 12, 5, 4);
		put_be(file, 16, tag, 4);
		put_be(file, 32, std::uint64_t(hunks) * 1024, 8);
		std::uint64_t const mapoffset = 124 + body.size();
		put_be(file, 40, mapoffset, 8);
		put_be(file, 56, 1024, 4);
		put_be(file, 60, 512, 4);
		std::memcpy(&file[104], parent.bytes.data(), 20);
		file.insert(file.end(), body.begin(), body.end());

		bytes header(16);
		put_be(header, 0, coded.size(), 4);
		put_be(header, 4, 124, 6);
		put_be(header, 10, crc16_creator::simple(rawmap.data(), std::uint32_t(rawmap.size())), 2);
		header[12] = std::uint8_t(lengthbits);
		header[13] = std::uint8_t(selfbits);
		header[14] = std::uint8_t(parentbits);
		file.insert(file.end(), header.begin(), header.end());
		file.insert(file.end(), coded.begin(), coded.end());
		return file;
	}
};

// Hunk 0 stored (A); hunk 1 "same as the previous reference" (hunk 0),
// then a long run (8, 0, 0) of it over hunks 2 to 20; hunk 21 stored (B);
// 22 a reference to 21, then a short run (7, 0) of references over 23 to 25
// with their own values; 26 "the hunk after the previous reference".
coded_chd runs_and_self_references()
{
	bytes const a = filled(1024, 1), b = filled(1024, 2);
	std::uint16_t const crca = crc16_creator::simple(a.data(), 1024), crcb = crc16_creator::simple(b.data(), 1024);

	coded_chd c;
	c.hunks = 27;
	c.data = { a, b };
	c.selfbits = 5;
	for (unsigned s : { 4, 9, 8, 0, 0, 4, 5, 7, 0, 10 })
		c.symbol(s);
	c.value(crca, 16);
	c.value(crcb, 16);
	for (unsigned target : { 21, 1, 21, 0 })
		c.value(target, 5);

	c.expanded.push_back({ 4, 1024, 124, crca });
	for (int h = 1; h <= 20; ++h)
		c.expanded.push_back({ 5, 0, 0, 0 });
	c.expanded.push_back({ 4, 1024, 124 + 1024, crcb });
	for (unsigned target : { 21, 1, 21, 0, 1 })
		c.expanded.push_back({ 5, 0, target, 0 });
	return c;
}

TEST(ChdCompressedMap, RunsAndSelfReferences)
{
	coded_chd const c = runs_and_self_references();
	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, c.build()));
	ASSERT_EQ(27u, chd.hunk_count());

	bytes const a = filled(1024, 1), b = filled(1024, 2);
	std::vector<bytes const *> expected(27, &a);
	for (int h : { 21, 22, 24 })
		expected[h] = &b;
	bytes hunk(1024);
	for (std::uint32_t h = 0; h < 27; ++h)
	{
		ASSERT_FALSE(chd.load_hunk(h, hunk.data())) << h;
		EXPECT_EQ(*expected[h], hunk) << h;
	}
}

TEST(ChdCompressedMap, ParentReferences)
{
	// the parent: 8 hunks of 1024, unit u holding bytes u x 16 + i; its
	// combined SHA-1 field set so that a child can name it
	auto parentdata = std::make_shared<bytes>();
	{
		chd_file maker;
		ASSERT_FALSE(maker.create_on_stream(std::make_unique<memory_stream>(parentdata), 8192, 1024, 512, chd_file::codec_tags{ }));
		for (std::uint32_t u = 0; u < 16; ++u)
		{
			bytes unit(512);
			for (int i = 0; i < 512; ++i)
				unit[i] = std::uint8_t(u * 16 + i);
			ASSERT_FALSE(maker.store_units(u, unit.data(), 1));
		}
	}
	for (int i = 0; i < 20; ++i)
		(*parentdata)[84 + i] = std::uint8_t(0xa0 + i);
	chd_file parent;
	ASSERT_FALSE(parent.open_on_stream(std::make_unique<memory_stream>(parentdata), false));

	// 0: unit 3 (explicit), 1: one hunk on (5), 2: the same (5), 3: this
	// hunk's own position (6), 4: one hunk on (8), 5: stored
	bytes const own = filled(1024, 9);
	std::uint16_t const crc = crc16_creator::simple(own.data(), 1024);
	coded_chd c;
	c.hunks = 6;
	c.data = { own };
	c.parentbits = 4;
	c.parent = parent.header_sha1();
	for (unsigned s : { 6, 13, 12, 11, 13, 4 })
		c.symbol(s);
	c.value(3, 4);
	c.value(crc, 16);
	for (std::uint64_t unit : { 3, 5, 5, 6, 8 })
		c.expanded.push_back({ 6, 0, unit, 0 });
	c.expanded.push_back({ 4, 1024, 124, crc });
	bytes const file = c.build();

	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, file, &parent));
	bytes hunk(1024), expected(1024);
	std::uint32_t const units[] = { 3, 5, 5, 6, 8 };
	for (std::uint32_t h = 0; h < 5; ++h)
	{
		ASSERT_FALSE(chd.load_hunk(h, hunk.data())) << h;
		ASSERT_FALSE(parent.load_units(units[h], expected.data(), 2));
		EXPECT_EQ(expected, hunk) << h;
	}
	ASSERT_FALSE(chd.load_hunk(5, hunk.data()));
	EXPECT_EQ(own, hunk);

	// without its parent the file opens; only the parent's hunks fail
	chd_file orphan;
	ASSERT_FALSE(open_bytes(orphan, file));
	EXPECT_TRUE(orphan.parent_missing());
	EXPECT_EQ(chd_err(chd_error::REQUIRES_PARENT), orphan.load_hunk(2, hunk.data()));
	EXPECT_FALSE(orphan.load_hunk(5, hunk.data()));
}

TEST(ChdCompressedMap, DamagedMapsAreRefused)
{
	bytes const good = runs_and_self_references().build();
	std::size_t const mapoffset = 124 + 2048;

	struct damage
	{
		char const *what;
		std::function<void (coded_chd &)> change_map;
		std::function<void (bytes &)> change_file;
		std::error_condition expected;
	};
	damage const cases[] = {
		{ "map CRC", nullptr, [&] (bytes &f) { f[mapoffset + 11] ^= 0x01; }, chd_err(chd_error::DECOMPRESSION_ERROR) },
		{ "a type changed", nullptr, [&] (bytes &f) { f[mapoffset + 16 + 2] ^= 0x01; }, chd_err(chd_error::DECOMPRESSION_ERROR) },
		{ "table run past the last code", [] (coded_chd &c) { c.table = "0001" "0100" "1111"; }, nullptr, chd_err(chd_error::DECOMPRESSION_ERROR) },
		{ "table of an over-full code", [] (coded_chd &c) { c.table = "0001" "0011" "1101"; }, nullptr, chd_err(chd_error::DECOMPRESSION_ERROR) },
		{ "self reference of 33 bits", [] (coded_chd &c) { c.selfbits = 33; }, nullptr, chd_err(chd_error::DECOMPRESSION_ERROR) },
		{ "values cut off", nullptr, [&] (bytes &f) { put_be(f, mapoffset, 6, 4); }, chd_err(chd_error::DECOMPRESSION_ERROR) },
		{ "more hunks than coded bytes can hold", nullptr, [] (bytes &f) { put_be(f, 32, std::uint64_t(1) << 40, 8); }, chd_err(chd_error::DECOMPRESSION_ERROR) },
		{ "coded bytes past the end", nullptr, [&] (bytes &f) { put_be(f, mapoffset, 100000, 4); }, chd_err(chd_error::INVALID_FILE) },
		{ "map header past the end", nullptr, [] (bytes &f) { put_be(f, 40, f.size() - 8, 8); }, generic(std::errc::io_error) },
		{ "unknown codec", nullptr, [] (bytes &f) { put_be(f, 16, chd_codec_tag('a', 'b', 'c', 'd'), 4); }, chd_err(chd_error::UNKNOWN_COMPRESSION) },
	};
	for (auto const &c : cases)
	{
		bytes file = good;
		if (c.change_map)
		{
			coded_chd map = runs_and_self_references();
			c.change_map(map);
			file = map.build();
		}
		if (c.change_file)
			c.change_file(file);
		chd_file chd;
		EXPECT_EQ(c.expected, open_bytes(chd, file)) << c.what;
		EXPECT_FALSE(chd.opened()) << c.what;
	}
}

TEST(ChdCompressedMap, AMapIsCheckedBeforeItIsAllocated)
{
	// a small file whose header claims 180 million hunks, with coded bytes
	// enough for the coded-size bound to let them pass: expanded, its map
	// would take 2.2 GB; it is refused for its CRC with no more than a few
	// megabytes taken
	bytes file = runs_and_self_references().build();
	std::size_t const mapoffset = 124 + 2048;
	std::uint32_t const coded = 300000;
	file.resize(mapoffset + 16 + coded, 0);
	put_be(file, mapoffset, coded, 4);
	put_be(file, 32, std::uint64_t(180000000) * 1024, 8);

	vorn_test::address_space_limit const limit(256 * 1024 * 1024);
	chd_file chd;
	EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), open_bytes(chd, file));
	EXPECT_FALSE(chd.opened());
}

TEST(ChdCompressedMap, AMapOfMillionsOfHunksTakesMemoryForItsCodedBytesOnly)
{
	// about 1 MB whose map holds 190,999,922 hunks with its CRC right: hunk
	// 0 stored (bytes 7 x i + 5), every other hunk a copy of it.  Expanded at
	// once the map would take 2.3 GB; it opens in little memory and any of its
	// hunks reads as hunk 0
	bytes const file = read_file(fixture("claims_191m_hunks.chd"));
	bytes hunk0(1024);
	for (std::size_t i = 0; i < hunk0.size(); ++i)
		hunk0[i] = std::uint8_t(i * 7 + 5);

	vorn_test::address_space_limit const limit(256 * 1024 * 1024);
	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, file));
	EXPECT_EQ(190999922u, chd.hunk_count());
	EXPECT_EQ(std::uint64_t(190999922) * 1024, chd.logical_bytes());
	bytes hunk(1024);
	for (std::uint32_t const n : { 0u, 1u, 8191u, 8192u, 8193u, 95500000u, 190999921u, 2u, 0u })
	{
		ASSERT_FALSE(chd.load_hunk(n, hunk.data())) << n;
		EXPECT_EQ(hunk0, hunk) << n;
	}
	// hunks spread over the whole map, far more of its parts than are kept
	// expanded, read twice
	for (int pass = 0; pass < 2; ++pass)
	{
		for (std::uint32_t n = 5; n < 190999922u; n += 190999922u / 600)
		{
			ASSERT_FALSE(chd.load_hunk(n, hunk.data())) << n;
			ASSERT_EQ(hunk0, hunk) << n;
		}
	}
	EXPECT_EQ(chd_err(chd_error::HUNK_OUT_OF_RANGE), chd.load_hunk(190999922, hunk.data()));
	// no geometry: it gives no hard-disk view
	EXPECT_FALSE(hard_disk_info::open(chd));
}

TEST(ChdCompressedMap, BadHunksFailWhenRead)
{
	// hunk 0 Deflate of 10 bytes of junk, hunk 1 Deflate claiming 2000
	// bytes, hunk 2 stored with a wrong CRC, hunk 3 a type no map holds,
	// hunk 4 a reference to itself
	bytes const junk(10, 0x55);
	bytes const stored = filled(1024, 4);
	coded_chd c;
	c.hunks = 5;
	c.data = { junk, bytes(2000, 0), stored };
	c.lengthbits = 11;
	c.selfbits = 3;
	for (unsigned s : { 0, 0, 4, 15, 5 })
		c.symbol(s);
	c.value(10, 11);
	c.value(0x1234, 16);
	c.value(2000, 11);
	c.value(0, 16);
	c.value(0xbeef, 16);
	c.value(4, 3);
	c.expanded = { { 0, 10, 124, 0x1234 }, { 0, 2000, 134, 0 }, { 4, 1024, 2134, 0xbeef }, { 15, 0, 3158, 0 }, { 5, 0, 4, 0 } };

	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, c.build()));
	bytes hunk(1024);
	EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), chd.load_hunk(0, hunk.data()));
	EXPECT_EQ(chd_err(chd_error::INVALID_DATA), chd.load_hunk(1, hunk.data()));
	EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), chd.load_hunk(2, hunk.data()));
	EXPECT_EQ(generic(std::errc::io_error), chd.load_hunk(3, hunk.data()));
	EXPECT_EQ(chd_err(chd_error::INVALID_DATA), chd.load_hunk(4, hunk.data()));
}

TEST(ChdCompressedMap, MapNeverWrittenOpensAndReadsNothing)
{
	// a compressed file made here has no map yet
	auto data = std::make_shared<bytes>();
	{
		chd_file maker;
		ASSERT_FALSE(maker.create_on_stream(std::make_unique<memory_stream>(data), 8192, 4096, 512, { ZLIB, LZMA, 0, 0 }));
	}
	chd_file chd;
	ASSERT_FALSE(chd.open_on_stream(std::make_unique<memory_stream>(data), false));
	EXPECT_TRUE(chd.compressed());
	bytes hunk(4096);
	for (std::uint32_t h = 0; h < 2; ++h)
		EXPECT_EQ(generic(std::errc::io_error), chd.load_hunk(h, hunk.data())) << h;
	EXPECT_EQ(generic(std::errc::io_error), chd.load_bytes(100, hunk.data(), 10));
}

// many hunks of every kind, written by the test writer with a fitted map
// code, read back in sector-sized pieces as a disk controller reads them
TEST(ChdCompressed, ManyHunksOfEveryKindReadBack)
{
	bytes data;
	for (unsigned lba = 0; lba < 2400; ++lba)
	{
		bytes const sector = (lba % 40 < 8) ? bytes(512, 0) : sector_text(lba % 500);
		data.insert(data.end(), sector.begin(), sector.end());
	}
	vorn_test::compressed_chd_spec spec;
	spec.hunkbytes = 2048;
	spec.codecs = { ZLIB, LZMA, HUFF, 0 };
	spec.choose = [] (std::uint32_t hunk) { return int(hunk % 5) - 1; };
	bytes const file = vorn_test::write_compressed_chd(data, spec);

	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, file));
	ASSERT_EQ(600u, chd.hunk_count());
	bytes sector(512);
	for (unsigned lba = 0; lba < 2400; ++lba)
	{
		ASSERT_FALSE(chd.load_units(lba, sector.data(), 1)) << lba;
		ASSERT_TRUE(std::equal(sector.begin(), sector.end(), data.begin() + lba * 512)) << lba;
	}
}

// A map of tens of thousands of hunks, most of them copies of hunks far
// before them: every hunk reads the same whether the disk is read forwards,
// backwards or in jumps across the whole of it
TEST(ChdCompressed, ALargeMapReadsTheSameInAnyOrder)
{
	std::uint32_t const count = 45000;
	bytes data;
	data.reserve(std::size_t(count) * 512);
	for (unsigned lba = 0; lba < count; ++lba)
	{
		bytes const sector = (lba % 9 == 4) ? bytes(512, 0) : sector_text(lba % 4000);
		data.insert(data.end(), sector.begin(), sector.end());
	}
	vorn_test::compressed_chd_spec spec;
	spec.hunkbytes = 512;
	spec.codecs = { ZLIB, 0, 0, 0 };
	spec.choose = [] (std::uint32_t hunk) { return (hunk % 3) ? 0 : 4; };
	bytes const file = vorn_test::write_compressed_chd(data, spec);

	chd_file chd;
	ASSERT_FALSE(open_bytes(chd, file));
	ASSERT_EQ(count, chd.hunk_count());
	std::vector<std::uint32_t> forwards(count), backwards(count), jumps(count);
	for (std::uint32_t n = 0; n < count; ++n)
	{
		forwards[n] = n;
		backwards[n] = count - 1 - n;
		jumps[n] = std::uint32_t(std::uint64_t(n) * 7919 % count);
	}
	bytes hunk(512);
	for (auto const *order : { &forwards, &backwards, &jumps })
	{
		for (std::uint32_t n : *order)
		{
			ASSERT_FALSE(chd.load_hunk(n, hunk.data())) << n;
			ASSERT_TRUE(std::equal(hunk.begin(), hunk.end(), data.begin() + std::size_t(n) * 512)) << n;
		}
	}
}

} // anonymous namespace
