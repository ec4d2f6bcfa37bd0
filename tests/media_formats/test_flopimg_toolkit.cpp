// Track encoding and decoding: writers, CRC, IBM track builders, the flux
// conversions, the software PLL and the mark scanners.

#include "flopimg.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>

namespace {

using fmt = floppy_image_format_t;

// the cells of a build buffer as decoded bits
cell_bits bits_of(std::vector<u32> const &buffer)
{
	// A cell word has its level code in the top bits and its length in the low ones, so the code
	// must be masked out before the comparison.
	cell_bits bits;
	for (u32 w : buffer)
		bits.push_back((w & floppy_image::CELL_CODE_MASK) == floppy_image::LEVEL_ONE);
	return bits;
}

std::string cells_text(std::vector<u32> const &buffer, std::size_t from = 0)
{
	std::string text;
	for (std::size_t i = from; i < buffer.size(); i++)
		text += (buffer[i] & floppy_image::CELL_CODE_MASK) == floppy_image::LEVEL_ONE ? '1' : '0';
	return text;
}

std::vector<ibm_sector> make_sectors(int count, int size_code, std::vector<std::vector<u8>> &store, int track = 0, int head = 0)
{
	// The sectors point into store, so store must outlive them, and calling this again with the
	// same store overwrites the bytes that earlier sectors refer to.
	std::vector<ibm_sector> sectors(count);
	store.resize(count);
	for (int i = 0; i < count; i++)
	{
		store[i].resize(std::size_t(128) << size_code);
		// The start value differs by 13 from sector to sector (1, 14, 27, ...), so data returned
		// under the wrong sector number fails the comparison.
		for (std::size_t j = 0; j < store[i].size(); j++)
			store[i][j] = u8(j * 7 + i * 13 + 1);
		sectors[i].track = u8(track);
		sectors[i].head = u8(head);
		// Numbers start at 1, which is why the tests find sector i at table[i + 1] and entry 0
		// stays empty.
		sectors[i].sector = u8(i + 1);
		sectors[i].size = u8(size_code);
		sectors[i].actual_size = int(store[i].size());
		sectors[i].data = store[i].data();
	}
	return sectors;
}

TEST(TrackEncoding, MfmClockFollowsThePreviousDataBit)
{
	std::vector<u32> buf;
	// A clock cell is 1 only between two 0 data bits, and an empty buffer counts as a preceding 0.
	// A word such as 0x500003e8 is the code for a one over a length of 0x3e8 = 1000.
	fmt::push_mfm_bits(buf, 8, 0x00);
	EXPECT_EQ("1010101010101010", cells_text(buf));
	EXPECT_EQ(0x500003e8u, buf[0]);
	EXPECT_EQ(0x400003e8u, buf[1]);

	buf.clear();
	// The raw 1 takes the place of the previous data bit, which turns the first clock of the
	// following byte to 0.
	fmt::push_raw_bits(buf, 1, 1);
	fmt::push_mfm_bits(buf, 8, 0x00);
	EXPECT_EQ("0010101010101010", cells_text(buf, 1));

	buf.clear();
	// 0x4e is 01001110, giving the clock and data pairs 10 01 00 10 01 01 01 00.
	fmt::push_mfm_bits(buf, 8, 0x4e);
	EXPECT_EQ("1001001001010100", cells_text(buf));

	// odd bits 7, 5, 3, 1 of 0xaa are all ones
	buf.clear();
	fmt::push_mfm_half_bits(buf, 7, 0xaa);
	EXPECT_EQ("01010101", cells_text(buf));

	// The _at writers overwrite cells in place, so the buffer must already have its length: two
	// bits take four cells. At offset 0 there is no earlier cell, and the first clock becomes 1.
	buf.assign(4, floppy_image::LEVEL_ZERO | 1000);
	fmt::write_mfm_bits_at(buf, 2, 0x0, 1000, 0);
	EXPECT_EQ("1010", cells_text(buf));

	buf.clear();
	fmt::push_fm_bits(buf, 8, 0x00);
	EXPECT_EQ("1010101010101010", cells_text(buf));

	buf.clear();
	// The byte is framed by a 0 start cell and a 1 stop cell: 0 10000001 1.
	fmt::push_async_byte(buf, 0x81);
	EXPECT_EQ("0100000011", cells_text(buf));

	buf.clear();
	// The high nibble goes first: 0 becomes 01010 and 15 becomes 10101. Writing 0xf0 over the same
	// ten cells swaps the halves.
	fmt::push_gcr5_byte(buf, 0x0f);
	EXPECT_EQ("0101010101", cells_text(buf));
	fmt::write_gcr5_byte_at(buf, 0xf0, 1000, 0);
	EXPECT_EQ("1010101010", cells_text(buf));

	buf.clear();
	fmt::push_gcr6_byte(buf, 63);
	EXPECT_EQ("11111111", cells_text(buf));
	for (int i = 0; i < 64; i++)
		EXPECT_EQ(i, fmt::GCR6_DECODE[fmt::GCR6_ENCODE[i]]);
	for (int i = 0; i < 16; i++)
		EXPECT_EQ(i, fmt::GCR5_DECODE[fmt::GCR5_ENCODE[i]]);
	// 0x00 is not a code, yet it decodes to 0 just like the real code for 0, so a caller cannot
	// tell the two apart from the result.
	EXPECT_EQ(0, fmt::GCR6_DECODE[0x00]);
}

TEST(TrackEncoding, CrcOfSyncsAndIdMark)
{
	std::vector<u32> buf;
	// An empty range returns the start value 0xffff, and so does a single cell, which is not a
	// whole clock and data pair.
	EXPECT_EQ(0xffff, fmt::ccitt_crc_of_cells(buf, 0, 0));
	fmt::push_raw_bits(buf, 1, 1);
	EXPECT_EQ(0xffff, fmt::ccitt_crc_of_cells(buf, 0, 1));

	buf.clear();
	// 0x4489 is A1 with one clock missing, a pattern that push_mfm_bits cannot produce, so syncs
	// have to be pushed as raw cells.
	for (int i = 0; i < 3; i++)
		fmt::push_raw_bits(buf, 16, 0x4489);
	fmt::push_mfm_bits(buf, 8, 0xfe);
	EXPECT_EQ(0xb230, fmt::ccitt_crc_of_cells(buf, 0, buf.size()));

	// the data cells of the syncs read as A1 and C2
	int pos = 0;
	// Each call takes the second cell of 8 pairs and moves pos on by 16 cells, modulo the length
	// of the bits.
	EXPECT_EQ(0xa1, fmt::read_cell_byte(bits_of(buf), pos));
	std::vector<u32> c2;
	fmt::push_raw_bits(c2, 16, 0x5224);
	pos = 0;
	EXPECT_EQ(0xc2, fmt::read_cell_byte(bits_of(c2), pos));
	EXPECT_EQ(0, pos);   // wraps at the end
}

TEST(TrackEncoding, IbmMfmLayoutFitsShrinksOrFails)
{
	std::vector<std::vector<u8>> store;
	floppy_image image(80, 2, floppy_image::FORM_35);

	// 100000 cells are 6250 bytes. Nine sectors need 146 + 9 * (574 + 84) = 6068 and fit with the
	// full gap 3. Ten would need 6726, but only 5886 without gap 3, so that gap has to shrink.
	auto nine = make_sectors(9, 2, store);
	EXPECT_NO_THROW(fmt::build_ibm_track_mfm(0, 0, image, 100000, 9, nine.data(), 84, 80, 50, 22));
	auto ten = make_sectors(10, 2, store);
	EXPECT_NO_THROW(fmt::build_ibm_track_mfm(1, 0, image, 100000, 10, ten.data(), 84, 80, 50, 22));
	// with gap 3 shrunk the sectors still read back
	sector_table table = fmt::extract_sectors_mfm(fmt::bitstream_from_track(1, 0, 2000, image));
	ASSERT_EQ(11u, table.size());
	for (int i = 0; i < 10; i++)
		EXPECT_EQ(store[i], table[i + 1]) << i;

	// With gap 3 still at 84 bytes, eleven sectors take 146 + 11 * 658 = 6384 bytes, and even
	// without it 6460, or 103360 cells, so no shrinking can help.
	auto eleven = make_sectors(11, 2, store);
	try
	{
		fmt::build_ibm_track_mfm(2, 1, image, 100000, 11, eleven.data(), 84, 80, 50, 22);
		FAIL() << "no layout error";
	}
	catch (std::invalid_argument const &e)
	{
		// index area 80+12+3+1 bytes, gap 1 50 bytes, 11 x (512 + 22 + 40) bytes
		EXPECT_STREQ("Incorrect layout on track 2 head 1, expected_size=100000, current_size=103360", e.what());
	}
}

TEST(TrackDecoding, MfmTrackRoundTripsEverySector)
{
	std::vector<std::vector<u8>> store;
	floppy_image image(80, 2, floppy_image::FORM_35);
	auto sectors = make_sectors(9, 2, store, 5, 1);
	// Neither a deleted mark nor a bad CRC keeps a sector out of the table: the loop below expects
	// the data of both.
	sectors[3].deleted = true;
	sectors[4].bad_crc = true;
	fmt::build_ibm_track_mfm(5, 1, image, 100000, 9, sectors.data(), 84, 80, 50, 22);
	EXPECT_EQ(0u, image.write_splice(5, 1));

	// Starting at -1 shows that the decoder stored a value, as the checks below accept 0 and up.
	int max_error = -1;
	// The cell size is in units of a 200,000,000 unit turn, so 2000 gives about 100000 cells. The
	// clock recovery may end a cell or two off, hence the tolerance.
	cell_bits const bits = fmt::bitstream_from_track(5, 1, 2000, image, 0, &max_error);
	EXPECT_NEAR(100000.0, double(bits.size()), 2.0);
	EXPECT_LE(0, max_error);
	EXPECT_GT(100, max_error);

	sector_table const table = fmt::extract_sectors_mfm(bits);
	ASSERT_EQ(10u, table.size());
	EXPECT_TRUE(table[0].empty());
	for (int i = 0; i < 9; i++)
		EXPECT_EQ(store[i], table[i + 1]) << "sector " << i + 1;
}

TEST(TrackDecoding, FmTrackRoundTripsAndDatalessSectorsTakeTheSameRoom)
{
	std::vector<std::vector<u8>> store;
	floppy_image image(40, 1, floppy_image::FORM_525);
	auto sectors = make_sectors(10, 1, store);
	fmt::build_ibm_track_fm(0, 0, image, 50000, 10, sectors.data(), 27, 40, 26, 11);
	// 50000 cells in a turn make each one 4000 units, twice the MFM cell of the tests above.
	sector_table const table = fmt::extract_sectors_fm(fmt::bitstream_from_track(0, 0, 4000, image));
	ASSERT_EQ(11u, table.size());
	for (int i = 0; i < 10; i++)
		EXPECT_EQ(store[i], table[i + 1]);

	// a sector without data: the same flux positions for every later sector
	floppy_image with(40, 1, 0), without(40, 1, 0);
	auto a = make_sectors(3, 0, store);
	fmt::build_ibm_track_fm(0, 0, with, 50000, 3, a.data(), 27, -1, 16, 11);
	// This is a copy of the flux, to be compared with the second image.
	std::vector<u32> const ref = with.cells(0, 0);
	// Only the pointer is cleared. actual_size stays at 128, and that is what reserves the room
	// for the missing field.
	a[0].data = nullptr;
	fmt::build_ibm_track_fm(0, 0, without, 50000, 3, a.data(), 27, -1, 16, 11);
	sector_table const t = fmt::extract_sectors_fm(fmt::bitstream_from_track(0, 0, 4000, without));
	ASSERT_EQ(4u, t.size());
	EXPECT_TRUE(t[1].empty());
	EXPECT_EQ(store[1], t[2]);
	EXPECT_EQ(store[2], t[3]);
	EXPECT_EQ(ref.back(), without.cells(0, 0).back());
}

TEST(TrackEncoding, FluxFromLevelsAndBitstream)
{
	floppy_image image(2, 1, 0);
	// Cell lengths are scaled so that their sum fills the turn, and a one puts its transition in
	// the middle of its cell. Two cells of 100,000,000 units give 50,000,000; a single cell gives
	// 100,000,000.
	fmt::flux_from_levels(0, 0, { 0x500003e8, 0x400003e8 }, 0, image);
	EXPECT_EQ(std::vector<u32>{ 50'000'000 }, image.cells(0, 0));
	fmt::flux_from_levels(0, 0, { 0x500003e8 }, 0, image);
	EXPECT_EQ(std::vector<u32>{ 100'000'000 }, image.cells(0, 0));
	// zone codes pass through at the start of their cell; splice at word 1
	fmt::flux_from_levels(1, 0, { 0x400003e8, 0x100003e8, 0x300003e8, 0x400003e8 }, 5, image);
	// Each of the four cells spans 50,000,000 units. Splice index 5 wraps round four words to 1,
	// the start of the second cell.
	EXPECT_EQ((std::vector<u32>{ 0x10000000 | 50'000'000, 0x30000000 | 100'000'000 }), image.cells(1, 0));
	EXPECT_EQ(50'000'000u, image.write_splice(1, 0));

	// an extra-density track of 400,000 cells spans more units than a cell
	// word's 28 position bits: its last transition still ends the turn
	std::vector<u32> long_track(400'000, 0x400003e8);
	// 400,000 cells of 1000 units scale down to 500 each: cell 300,000 starts at 150,000,000 and
	// has its transition 250 further on.
	long_track[300'000] = 0x500003e8;
	long_track.back() = 0x500003e8;
	fmt::flux_from_levels(0, 0, long_track, 300'000, image);
	EXPECT_EQ((std::vector<u32>{ 150'000'250, 199'999'750 }), image.cells(0, 0));
	EXPECT_EQ(150'000'000u, image.write_splice(0, 0));

	u8 const byte = 0x80;
	// Only the first four bits of the byte are used, high bit first. Each spans 50,000,000 units,
	// so the splice at bit 2 lands on 100,000,000.
	fmt::flux_from_bitstream(0, 0, &byte, 4, image, 0, 2);
	EXPECT_EQ(std::vector<u32>{ 25'000'000 }, image.cells(0, 0));
	EXPECT_EQ(100'000'000u, image.write_splice(0, 0));
	// A splice of -1, or one equal to the bit count, lies outside the track and leaves the stored
	// position as it was.
	fmt::flux_from_bitstream(0, 0, &byte, 4, image, 0, -1);
	fmt::flux_from_bitstream(0, 0, &byte, 4, image, 0, 4);
	EXPECT_EQ(100'000'000u, image.write_splice(0, 0));
	// a quarter-track row of its own
	fmt::flux_from_bitstream(0, 0, &byte, 4, image, 1, 0);
	EXPECT_EQ(1u, image.cells(0, 0, 1).size());
}

TEST(TrackEncoding, DefaultGap3)
{
	// The last row has no known form factor and gets the fallback of 80. On 8 inch disks both
	// sizes listed share one gap.
	struct { u32 form; int size; int gap; } const cases[] = {
		{ floppy_image::FORM_35, 512, 84 }, { floppy_image::FORM_35, 256, 54 },
		{ floppy_image::FORM_525, 256, 50 }, { floppy_image::FORM_525, 1024, 80 },
		{ floppy_image::FORM_8, 128, 25 }, { floppy_image::FORM_8, 1024, 25 },
		{ 0, 512, 80 },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.gap, fmt::default_gap3_size(c.form, c.size));
}

TEST(TrackDecoding, TracksWithoutFluxReadAsZeros)
{
	floppy_image image(1, 1, 0);
	cell_bits bits = fmt::bitstream_from_track(0, 0, 2000, image);
	EXPECT_EQ(100000u, bits.size());
	// These words hold zone codes 1 and 3, at the start and the last unit of the turn. They are
	// not transitions, so the track still decodes to zeros.
	image.cells(0, 0) = { 0x10000000, 0x3bebc1ff };
	bits = fmt::bitstream_from_track(0, 0, 2000, image);
	ASSERT_EQ(100000u, bits.size());
	EXPECT_EQ(0, std::accumulate(bits.begin(), bits.end(), 0));
}

TEST(TrackDecoding, FluxOnPartOfTheTurnDecodesThereAndReadsZerosAfter)
{
	// a track whose second half was never written: the sectors of the first
	// half decode, the rest of the turn is zeros
	std::vector<std::vector<u8>> store;
	floppy_image image(1, 1, floppy_image::FORM_35);
	auto sectors = make_sectors(9, 2, store);
	fmt::build_ibm_track_mfm(0, 0, image, 100000, 9, sectors.data(), 84, 80, 50, 22);
	std::vector<u32> &cells = image.cells(0, 0);
	std::erase_if(cells, [] (u32 c) { return (c & floppy_image::CELL_POSITION_MASK) >= 100'000'000; });
	// Stops the test if the erase left too little flux, since the checks below would then prove
	// nothing.
	ASSERT_GT(cells.size(), 10'000u);

	cell_bits const bits = fmt::bitstream_from_track(0, 0, 2000, image);
	EXPECT_NEAR(100000.0, double(bits.size()), 2.0);
	// The written half ends at cell 50,000; the extra 100 cells allow for the clock recovery
	// running on past the last transition.
	EXPECT_EQ(0, std::accumulate(bits.begin() + 50'100, bits.end(), 0));
	sector_table const table = fmt::extract_sectors_mfm(bits);
	// 146 bytes of gaps and index mark, then 658 bytes a sector: four whole
	// sectors lie in the first 3125 bytes, the fifth's ID field too
	ASSERT_GE(table.size(), 5u);
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(store[i], table[i + 1]) << "sector " << i + 1;
	// Starts at 6 because the fifth sector's data field begins inside the written half and is cut
	// off there, so entry 5 is left unchecked.
	for (std::size_t i = 6; i < table.size(); i++)
		EXPECT_TRUE(table[i].empty()) << "sector " << i;
}

TEST(TrackDecoding, TheSmallestCellSizeStillAdvances)
{
	// with one-unit cells the window period could shrink to zero and the
	// scan would never reach the end of the turn
	floppy_image image(1, 1, 0);
	image.cells(0, 0) = { floppy_image::CELL_FLUX | 3, floppy_image::CELL_FLUX | 4,
		floppy_image::CELL_FLUX | 5, floppy_image::CELL_FLUX | 7, floppy_image::CELL_FLUX | 8 };
	// Size 1 yields about 200 million cells, which makes this a costly test in time and memory.
	for (int size : { 1, 2 })
	{
		cell_bits const bits = fmt::bitstream_from_track(0, 0, size, image);
		EXPECT_NEAR(200'000'000.0 / size, double(bits.size()), 2.0) << "cell size " << size;
	}
}

// an ID field and a data field with the data mark n cells after the ID mark
cell_bits id_and_data(int distance, u8 size_code, u8 number, u8 fill = 0x5a)
{
	std::vector<u32> buf;
	for (int i = 0; i < 20; i++)
		fmt::push_mfm_bits(buf, 8, 0x4e);
	for (int i = 0; i < 3; i++)
		fmt::push_raw_bits(buf, 16, 0x4489);
	fmt::push_mfm_bits(buf, 8, 0xfe);
	// Distances count from here, the end of the ID mark, to the end of the data mark. Three syncs
	// and the mark take 64 cells, so the filler must end 64 cells short of the distance.
	std::size_t const id = buf.size();
	// The two CRC bytes are plain zeros, which works because the scanner returns data without
	// verifying them.
	for (u8 b : { u8(0), u8(0), number, size_code, u8(0), u8(0) })
		fmt::push_mfm_bits(buf, 8, b);
	while (buf.size() < id + std::size_t(distance) - 64)
		fmt::push_mfm_bits(buf, 8, 0x4e);
	while (buf.size() < id + std::size_t(distance) - 64)
		fmt::push_raw_bits(buf, 1, 0);
	// The filler grows by 16 cells at a time and may overshoot. Cutting it back gives exact
	// distances: for 1137 it reaches 1088 cells and is trimmed to 1073.
	buf.resize(id + std::size_t(distance) - 64);
	for (int i = 0; i < 3; i++)
		fmt::push_raw_bits(buf, 16, 0x4489);
	fmt::push_mfm_bits(buf, 8, 0xfb);
	// Size code 8 masks to 0 and writes 128 bytes, and the cap of 2000 keeps large codes short
	// while still covering the 1024 bytes of code 3.
	for (int i = 0; i < 128 << (size_code & 7) && i < 2000; i++)
		fmt::push_mfm_bits(buf, 8, fill);
	for (int i = 0; i < 40; i++)
		fmt::push_mfm_bits(buf, 8, 0x4e);
	return bits_of(buf);
}

TEST(TrackDecoding, MfmDataMarkWindowSizeCodeAndDuplicates)
{
	// Distances from 576 to 1136 are accepted, and one cell more is refused; 704 is the IBM
	// spacing of 44 bytes. Code 8 fails at that same distance, so the size code is what rejects
	// it.
	struct { int distance; u8 size; bool found; } const cases[] = {
		{ 576, 0, true }, { 1136, 0, true }, { 1137, 0, false }, { 560, 0, false }, { 704, 3, true }, { 704, 8, false },
	};
	for (auto const &c : cases)
	{
		sector_table const t = fmt::extract_sectors_mfm(id_and_data(c.distance, c.size, 2));
		if (c.found)
		{
			ASSERT_EQ(3u, t.size()) << c.distance;
			EXPECT_EQ(std::size_t(128) << c.size, t[2].size());
			EXPECT_EQ(0x5a, t[2][0]);
		}
		else
			EXPECT_TRUE(t.size() < 3 || t[2].empty()) << c.distance;
	}

	// two sectors with one number: the later wins
	cell_bits bits = id_and_data(704, 0, 4, 0x11);
	cell_bits const second = id_and_data(704, 0, 4, 0x22);
	bits.insert(bits.end(), second.begin(), second.end());
	sector_table const t = fmt::extract_sectors_mfm(bits);
	ASSERT_EQ(5u, t.size());
	EXPECT_EQ(0x22, t[4][0]);

	// too short to scan
	cell_bits const short_bits(bits.begin(), bits.begin() + 99);
	EXPECT_TRUE(fmt::extract_sectors_mfm(short_bits).empty());
	EXPECT_TRUE(fmt::extract_sectors_fm(short_bits).empty());
}

TEST(TrackDecoding, MarkAcrossTheIndexIsFoundOnce)
{
	cell_bits bits = id_and_data(704, 0, 7);
	// rotate so that the ID syncs straddle the end of the array
	std::size_t const cut = 20 * 16 + 24;
	// The cut falls 24 cells into the syncs, halfway through the second one, so the scanner has to
	// read past the end of the array and on from its start to see the mark.
	cell_bits rotated(bits.begin() + std::ptrdiff_t(cut), bits.end());
	rotated.insert(rotated.end(), bits.begin(), bits.begin() + std::ptrdiff_t(cut));
	sector_table const t = fmt::extract_sectors_mfm(rotated);
	ASSERT_EQ(8u, t.size());
	EXPECT_EQ(128u, t[7].size());
}

TEST(TrackDecoding, RandomInputNeverCrashes)
{
	// The fixed seed makes each run use the same input, so a failing round can be repeated.
	u32 seed = 12345;
	// The shift drops the low bits, the least random ones of such a generator, and leaves values
	// below 2^24.
	auto next = [&seed] { seed = seed * 1103515245 + 12345; return seed >> 8; };
	for (int round = 0; round < 20; round++)
	{
		cell_bits bits(100 + next() % 3000);
		for (std::size_t i = 0; i < bits.size(); i++)
			bits[i] = (next() & 1) != 0;
		// plant marks now and then
		if (round & 1)
			for (std::size_t i = 0; i + 16 < bits.size(); i += 97)
				for (int k = 0; k < 16; k++)
					bits[i + k] = (0x4489 >> (15 - k)) & 1;
		// The results are dropped on purpose: the point is that the scanners return on any of
		// these bits.
		fmt::extract_sectors_mfm(bits);
		fmt::extract_sectors_fm(bits);

		// unsorted, zone-coded cells
		floppy_image image(1, 1, 0);
		std::vector<u32> &cells = image.cells(0, 0);
		// Values below 2^24 never reach the code at bit 28, so position and code can be combined
		// with a plain OR.
		for (u32 n = next() % 200; n; n--)
			cells.push_back(next() | (u32(next() % 4) << 28));
		cell_bits const out = fmt::bitstream_from_track(0, 0, 500 + int(next() % 4000), image);
		// At the smallest cell size of 500 a turn has 400,000 cells, so two million is a loose
		// bound that catches a runaway scan.
		EXPECT_LT(out.size(), 2'000'000u);
	}
}

} // anonymous namespace
