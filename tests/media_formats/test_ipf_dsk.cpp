// IPF images: identification by the CAPS record, the record chain and each
// of its rejections, a whole MFM track made by the fixture writer, and the
// track builder itself: gap halves around the split point, the inverted
// cells of the splice, cell lengths by density type and the turn to the
// start bit.

#include "ipf_dsk.h"

#include "osd/output_capture.h"

#include "ioprocsfill.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<u8>;

void put_be32(bytes &b, u32 v)
{
	for (int i = 3; i >= 0; i--)
		b.push_back(u8(v >> (8 * i)));
}

// a stream element: the count of size bytes in the top 3 bits, the type
bytes element(u8 type, u64 size, bytes const &payload = { })
{
	int n = 0;
	while (n < 7 && (size >> (8 * n)))
		n++;
	bytes e{ u8((n << 5) | type) };
	for (int i = n - 1; i >= 0; i--)
		e.push_back(u8(size >> (8 * i)));
	e.insert(e.end(), payload.begin(), payload.end());
	return e;
}

bytes operator+(bytes a, bytes const &b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

struct block
{
	bytes data;          // data stream, end element included
	u32 data_cells;
	u32 gap_cells;
	u32 flags;
	u8 filler;
	bytes gap;           // gap stream(s)
};

// the descriptors, then each block's streams
bytes extra_data(std::vector<block> const &blocks, bytes const &after_descriptors = { })
{
	bytes descriptors, streams;
	u32 const base = u32(32 * blocks.size() + after_descriptors.size());
	for (block const &b : blocks)
	{
		u32 const data_offset = base + u32(streams.size());
		streams = streams + b.data;
		u32 const gap_offset = b.gap.empty() ? 0 : base + u32(streams.size());
		streams = streams + b.gap;
		for (u32 v : { b.data_cells, b.gap_cells, gap_offset, 1u, 1u, b.flags, u32(b.filler), data_offset })
			put_be32(descriptors, v);
	}
	return descriptors + after_descriptors + streams;
}

// sync cells from the given bytes, then the end
bytes sync(bytes const &cells) { return element(1, cells.size(), cells) + element(0, 0); }

ipf_format::track_info track(u32 blocks, u32 density = 2, u32 start_bit = 0)
{
	ipf_format::track_info t;
	t.density = density;
	t.start_bit = start_bit;
	t.track_bits = 1;
	t.block_count = blocks;
	t.described = t.has_data = true;
	return t;
}

struct built
{
	bool ok;
	std::vector<u32> cells;
	u32 splice;
	std::string error;
};

built build(ipf_format::track_info const &t, bytes const &extra)
{
	built b;
	b.ok = ipf_format::generate_track(t, extra.data(), extra.size(), b.cells, b.splice, b.error);
	return b;
}

// the levels of a stretch as 0 and 1 (2 for any other code)
std::string levels(std::vector<u32> const &cells, std::size_t from, std::size_t count)
{
	std::string s;
	for (std::size_t i = from; i < from + count; i++)
	{
		u32 const code = cells[i] & floppy_image::CELL_CODE_MASK;
		s += code == floppy_image::LEVEL_ONE ? '1' : code == floppy_image::LEVEL_ZERO ? '0' : '2';
	}
	return s;
}

// ---- whole files ----

bytes record(char const *type, bytes const &body)
{
	bytes r(type, type + 4);
	put_be32(r, u32(12 + body.size()));
	put_be32(r, 0);
	r = r + body;
	u32 const crc = u32(crc32(0, r.data(), uInt(r.size())));
	for (int i = 0; i < 4; i++)
		r[8 + i] = u8(crc >> (8 * (3 - i)));
	return r;
}

bytes caps() { return record("CAPS", { }); }

bytes info(u32 max_cylinder = 83, u32 max_head = 1, u32 type = 1)
{
	bytes b;
	for (u32 v : { type, 0u, 0u, 0u, 0u, 0u, 0u, max_cylinder, 0u, max_head })
		put_be32(b, v);
	b.resize(84);
	return record("INFO", b);
}

bytes imge(u32 cylinder, u32 head, u32 key, u32 blocks = 1, u32 density = 2)
{
	bytes b;
	for (u32 v : { cylinder, head, density, 1u, 0u, 0u, 0u, 0u, 0u, 32u, blocks, 0u, 0u, key })
		put_be32(b, v);
	b.resize(68);
	return record("IMGE", b);
}

bytes data(u32 key, bytes const &extra)
{
	bytes b;
	put_be32(b, u32(extra.size()));
	put_be32(b, u32(extra.size() * 8));
	put_be32(b, u32(crc32(0, extra.data(), uInt(extra.size()))));
	put_be32(b, key);
	return record("DATA", b) + extra;
}

// one block of 32 sync cells
bytes small_track() { return extra_data({ { sync({ 0x44, 0x89, 0x44, 0x89 }), 32, 0, 0, 0, { } } }); }

bool load(bytes const &file, floppy_image &image)
{
	auto io = util::make_memory_reader(file.data(), file.size());
	return FLOPPY_IPF_FORMAT.load(*io, floppy_image::FORM_35, {}, image);
}

TEST(IpfFormat, IdentifyByTheCapsRecord)
{
	auto score = [] (bytes const &file) {
		auto io = util::make_memory_reader(file.data(), file.size());
		return FLOPPY_IPF_FORMAT.identify(*io, 0, {});
	};
	bytes const good = caps();
	EXPECT_EQ((bytes{ 'C', 'A', 'P', 'S', 0, 0, 0, 12, 0x1c, 0xd5, 0x73, 0xba }), good);
	EXPECT_EQ(8, score(good + info()));
	bytes bad_crc = good;
	bad_crc[11] ^= 1;
	EXPECT_EQ(0, score(bad_crc));
	EXPECT_EQ(0, score(bytes(good.begin(), good.end() - 1)));
	EXPECT_EQ(0, score(record("CAPS", { 0 })));
	EXPECT_STREQ("ipf", FLOPPY_IPF_FORMAT.name());
	EXPECT_STREQ("SPS floppy disk image", FLOPPY_IPF_FORMAT.description());
	EXPECT_FALSE(FLOPPY_IPF_FORMAT.supports_save());
}

TEST(IpfFormat, RecordChainRejections)
{
	bytes bad_caps = caps();
	bad_caps[8] ^= 0x80;
	bytes long_record = caps() + info();
	long_record[12 + 7] = 97;   // INFO claims one byte more than the file holds
	bytes bad_extra = caps() + info() + imge(0, 0, 1) + data(1, small_track());
	bad_extra.back() ^= 1;
	bytes extra_past_end = caps() + info() + imge(0, 0, 1) + data(1, small_track());
	extra_past_end.pop_back();

	struct { char const *what; bytes file; std::string error; } const cases[] = {
		{ "CAPS CRC", bad_caps + info(), "ipf_format: CAPS record at offset 0 fails its CRC check.\n" },
		{ "few bytes", caps() + bytes(5, 0), "ipf_format: 5 bytes at offset 12 are too few for a record.\n" },
		{ "past the end", long_record, "ipf_format: INFO record at offset 12 runs past the end of the file.\n" },
		{ "unknown type", caps() + record("INFX", bytes(84)), "ipf_format: Record of unknown type at offset 12.\n" },
		{ "wrong length", caps() + record("INFO", bytes(80)), "ipf_format: INFO record at offset 12 has length 92 instead of 96.\n" },
		{ "disk type", caps() + info(83, 1, 2), "ipf_format: INFO record gives media type 2, not a floppy disk.\n" },
		{ "IMGE key", caps() + info() + imge(0, 0, 1001), "ipf_format: IMGE record at offset 108 has key 1001, above 1000.\n" },
		{ "IMGE before INFO", caps() + imge(1, 0, 1), "ipf_format: IMGE record for cylinder 1 head 0 lies outside the disk's cylinders 0-0 and heads 0-0.\n" },
		{ "IMGE outside INFO", caps() + info(79, 1) + imge(80, 0, 1),
			"ipf_format: IMGE record for cylinder 80 head 0 lies outside the disk's cylinders 0-79 and heads 0-1.\n" },
		{ "DATA key", caps() + info() + data(1001, small_track()), "ipf_format: DATA record at offset 108 has key 1001, above 1000.\n" },
		{ "extra CRC", bad_extra, "ipf_format: DATA record at offset 188: its extra data fails the CRC check.\n" },
		{ "extra past the end", extra_past_end, "ipf_format: DATA record at offset 188: 39 bytes of extra data run past the end of the file.\n" },
		{ "DATA alone", caps() + info() + data(1, small_track()), "ipf_format: Track key 1 has a DATA record but no IMGE record.\n" },
		{ "IMGE alone", caps() + info() + imge(0, 0, 2), "ipf_format: Track key 2 has an IMGE record but no DATA record.\n" },
		{ "outside the drive", caps() + info() + imge(42, 0, 1) + data(1, small_track()),
			"ipf_format: Cylinder 42 head 0 lies outside the drive's 42 tracks and 2 heads.\n" },
		{ "track fails", caps() + info() + imge(0, 0, 1, 2) + data(1, small_track()),
			"ipf_format: Cylinder 0 head 0: the extra data of 39 bytes cannot hold 2 block descriptors.\n" } };
	for (auto const &c : cases)
	{
		floppy_image image(42, 2, floppy_image::FORM_35);
		vorn_test::output_capture out;
		EXPECT_FALSE(load(c.file, image)) << c.what;
		EXPECT_EQ(c.error, out.error()) << c.what;
	}

	// an IMGE record before any INFO is good for cylinder 0 head 0; key 1000
	// is the highest
	floppy_image image(42, 2, floppy_image::FORM_35);
	ASSERT_TRUE(load(caps() + imge(0, 0, 1000) + data(1000, small_track()), image));
	EXPECT_EQ(floppy_image::DSDD, image.variant());
	// 0x4489 0x4489, transitions in cells 1, 5, 8, 12, 15, 17 ... 31, with
	// cells 0-2 inverted at the splice: each in the middle of its cell,
	// (2i + 1) x 3,125,000
	EXPECT_EQ((std::vector<u32>{ 3'125'000, 15'625'000, 34'375'000, 53'125'000, 78'125'000, 96'875'000,
			109'375'000, 134'375'000, 153'125'000, 178'125'000, 196'875'000 }), image.cells(0, 0));
	EXPECT_EQ(0u, image.write_splice(0, 0));
}

// the fixture writer's track: nine sectors in blocks whose gaps come from
// forward, backward and both streams and from the filler byte alone
TEST(IpfFormat, MfmTrackOfTheFixtureDecodesToItsSectors)
{
	std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/floppy/mfm_track.ipf", std::ios::binary);
	bytes const file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	ASSERT_FALSE(file.empty());
	floppy_image image(84, 2, floppy_image::FORM_35);
	vorn_test::output_capture out;
	ASSERT_TRUE(load(file, image)) << out.error();

	sector_table const sectors = floppy_image_format_t::extract_sectors_mfm(floppy_image_format_t::bitstream_from_track(0, 0, 2000, image));
	ASSERT_EQ(10u, sectors.size());
	for (int s = 1; s <= 9; s++)
	{
		bytes expected(512);
		for (int i = 0; i < 512; i++)
			expected[i] = u8(i * 7 + s * 13);
		EXPECT_EQ(expected, sectors[s]) << s;
	}
	EXPECT_TRUE(image.cells(1, 0).empty());
}

// a 101-cell gap without stream or splice: the filler from the gap's start
// up to cell 50, one cell without transition there, the filler aligned to
// end at the gap's end; the splice of the last block (its gap empty) at
// the track's end inverts cells 0-2
TEST(IpfFormat, GapOfTheFillerSplitInTheMiddle)
{
	built const b = build(track(2), extra_data({
		{ sync({ 0xff, 0xff }), 16, 101, 0, 0x4e, { } },
		{ sync({ 0xff, 0xff }), 16, 0, 0, 0x4e, { } } }));
	ASSERT_TRUE(b.ok) << b.error;
	ASSERT_EQ(133u, b.cells.size());
	EXPECT_EQ("0001111111111111", levels(b.cells, 0, 16));
	// 0x4E after a 1: 0001001001010100, then 1001001001010100 after its own last 0
	EXPECT_EQ("0001001001010100" "1001001001010100" "1001001001010100" "10", levels(b.cells, 16, 50));
	EXPECT_EQ("0", levels(b.cells, 66, 1));
	EXPECT_EQ("00" "1001001001010100" "1001001001010100" "1001001001010100", levels(b.cells, 67, 50));
	EXPECT_EQ(133u, b.splice);
	for (u32 c : b.cells)
		EXPECT_EQ(2000u, c & floppy_image::CELL_POSITION_MASK);
}

// the last block's splice at the index when 16 cells of the gap stay on
// either side, else halfway; the track turned so that the start bit lies
// at the index
TEST(IpfFormat, SpliceAndTurnToTheStartBit)
{
	// 32 data cells, one transition first; a 40-cell gap of 0x00 filler.
	// Start bit 5: splice distance 72 - 5 - 32 = 35 leaves too little, so
	// the split is at 20; cells 52-54 (1 0 1) are inverted
	bytes const one_block = extra_data({ { sync({ 0x80, 0, 0, 0 }), 32, 40, 0, 0x00, { } } });
	built const b = build(track(1, 2, 5), one_block);
	ASSERT_TRUE(b.ok) << b.error;
	ASSERT_EQ(72u, b.cells.size());
	EXPECT_EQ("1" + std::string(31, '0'), levels(b.cells, 5, 32));
	EXPECT_EQ("1010101010101010", levels(b.cells, 37, 16));
	EXPECT_EQ("1010" "010" "0101", levels(b.cells, 53, 11));
	EXPECT_EQ(57u, b.splice);
	EXPECT_EQ("01010", levels(b.cells, 0, 5));   // the gap's last cells before the index

	// a 100-cell gap and start bit 20: distance 80 fits, the splice is at the index
	built const at_index = build(track(1, 2, 20), extra_data({ { sync({ 0x80, 0, 0, 0 }), 32, 100, 0, 0x00, { } } }));
	ASSERT_TRUE(at_index.ok) << at_index.error;
	EXPECT_EQ(132u, at_index.splice);
	EXPECT_EQ("010", levels(at_index.cells, 0, 3));
}

// density 3: five blocks of 16 data and 16 gap cells (r = 0, 32 ... 128,
// s = r + 16, r5 = 160): [s3, r4) 1890, [r4, s4) 1890, [s4, r5) 1990
TEST(IpfFormat, DensityDurations)
{
	std::vector<block> five(5, block{ sync({ 0xaa, 0xaa }), 16, 16, 0, 0x4e, { } });
	built const d3 = build(track(5, 3), extra_data(five));
	ASSERT_TRUE(d3.ok) << d3.error;
	ASSERT_EQ(160u, d3.cells.size());
	for (u32 c = 0; c < 160; c++)
	{
		u32 const expected = c < 112 ? 2000 : c < 144 ? 1890 : 1990;
		EXPECT_EQ(expected, d3.cells[c] & floppy_image::CELL_POSITION_MASK) << c;
	}
	// the levels stay as they were
	EXPECT_EQ(levels(build(track(5, 2), extra_data(five)).cells, 0, 160), levels(d3.cells, 0, 160));

	// density 9: the key after the descriptors, bit i - 1 for block i
	bytes key(32, 0);
	key[15] = 0x05;   // blocks 1 and 3 shorter
	built const d9 = build(track(5, 9), extra_data(five, key));
	ASSERT_TRUE(d9.ok) << d9.error;
	for (u32 i = 1; i < 5; i++)
		EXPECT_EQ((i == 1 || i == 3) ? 1900u : 2100u, d9.cells[32 * i] & floppy_image::CELL_POSITION_MASK) << i;
	EXPECT_EQ(2000u, d9.cells[16] & floppy_image::CELL_POSITION_MASK);

	for (u32 density : { 0u, 1u, 10u })
	{
		built const bad = build(track(5, density), extra_data(five));
		EXPECT_FALSE(bad.ok);
		EXPECT_EQ("unknown density type " + std::to_string(density), bad.error);
	}
}

// streams that do not fill their block exactly, or run past the data
TEST(IpfFormat, StreamRejections)
{
	bytes const pattern = element(2, 8, { 0x4e });
	struct { char const *what; block b; std::string error; } const cases[] = {
		{ "data short", { sync({ 0x44 }), 16, 0, 0, 0, { } }, "the data stream of block 0 ends after 8 of its 16 cells" },
		{ "data too large", { sync({ 0x44, 0x89, 0x44 }), 16, 0, 0, 0, { } }, "an element of the data stream of block 0 is larger than the block" },
		{ "data type", { element(4, 1, { 0 }) + element(0, 0), 16, 0, 0, 0, { } }, "the data stream of block 0 holds an element of unknown type 4" },
		{ "data past the end", { element(1, 2, { 0x44 }), 16, 0, 0, 0, { } }, "the data stream of block 0 runs past the extra data" },
		{ "no end", { element(1, 2, { 0x44, 0x89 }), 16, 0, 0, 0, { } }, "the data stream of block 0 runs past the extra data" },
		{ "two lengths", { sync({ 0, 0 }), 16, 32, 1, 0, element(1, 8) + element(1, 8) + pattern + element(0, 0) },
			"the gap stream of block 0 has two lengths in a row" },
		{ "two samples", { sync({ 0, 0 }), 16, 32, 2, 0, element(1, 8) + pattern + pattern + element(0, 0) },
			"the gap stream of block 0 has two samples in a row" },
		{ "gap type", { sync({ 0, 0 }), 16, 32, 1, 0, element(3, 1) + element(0, 0) }, "the gap stream of block 0 holds an element of unknown type 3" },
		{ "gap too long", { sync({ 0, 0 }), 16, 32, 1, 0, element(1, 17) + pattern + element(0, 0) },
			"the gap stream of block 0 is longer than its part of the gap" },
		{ "gap past the end", { sync({ 0, 0 }), 16, 32, 1, 0, element(1, 8) + element(2, 16, { 0x4e }) },
			"the gap stream of block 0 runs past the extra data" },
		{ "gap flags", { sync({ 0, 0 }), 16, 32, 4, 0, { } }, "block 0 has unknown gap flags 4" },
		{ "forward sample without length", { sync({ 0, 0 }), 16, 32, 1, 0, pattern + element(1, 8) + pattern + element(0, 0) },
			"the forward gap stream of block 0 has a sample without a length" } };
	for (auto const &c : cases)
	{
		built const b = build(track(1), extra_data({ c.b }));
		EXPECT_FALSE(b.ok) << c.what;
		EXPECT_EQ(c.error, b.error) << c.what;
	}

	// a start bit past the track, and blocks beyond any track
	EXPECT_EQ("the start bit 32 lies beyond the track's 32 cells", build(track(1, 2, 32), small_track()).error);
	EXPECT_EQ("the blocks add up to more than 4194304 cells",
			build(track(1), extra_data({ { sync({ 0, 0 }), 16, 0xffff'ff00, 0, 0, { } } })).error);
}

// gap streams: a forward stream whose last run is stretched to the gap's
// end, a backward one whose first run takes the slack and whose patterns
// end with their runs, and a lone backward sample that fills the gap
TEST(IpfFormat, GapStreams)
{
	bytes const ones = element(2, 4, { 0xf0 });    // bits 1111
	bytes const zeros = element(2, 4, { 0x00 });   // bits 0000
	auto repeat = [] (char const *s, int n) { std::string r; while (n--) r += s; return r; };

	// after 0 data bits: 8 cells of ones, then zeros stretched from 8 to 32 cells
	built const forward = build(track(2), extra_data({
		{ sync({ 0, 0 }), 16, 40, 1, 0, element(1, 4) + ones + element(1, 4) + zeros + element(0, 0) },
		{ sync({ 0, 0 }), 16, 0, 0, 0, { } } }));
	ASSERT_TRUE(forward.ok) << forward.error;
	EXPECT_EQ("01010101" "00" + repeat("10", 15), levels(forward.cells, 16, 40));

	// bits 001 over 8 cells and the slack of 8, ending on the data cell of
	// its 1; then 4 cells of ones
	built const backward = build(track(2), extra_data({
		{ sync({ 0, 0 }), 16, 20, 2, 0, element(1, 4) + element(2, 3, { 0x20 }) + element(1, 2) + ones + element(0, 0) },
		{ sync({ 0, 0 }), 16, 0, 0, 0, { } } }));
	ASSERT_TRUE(backward.ok) << backward.error;
	EXPECT_EQ("1001001001001001" "0101", levels(backward.cells, 16, 20));

	built const lone = build(track(2), extra_data({
		{ sync({ 0, 0 }), 16, 12, 2, 0, ones + element(0, 0) },
		{ sync({ 0, 0 }), 16, 0, 0, 0, { } } }));
	ASSERT_TRUE(lone.ok) << lone.error;
	EXPECT_EQ("010101010101", levels(lone.cells, 16, 12));
}

} // anonymous namespace
