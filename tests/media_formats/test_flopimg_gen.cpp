// The description-driven track generator: interleave and skew, the sector
// loop, the per-element encodings, the checksum slots and their clock
// fix-up, and the errors of a description that does not fit.

#include "flopimg.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using fmt = floppy_image_format_t;

std::string cells_text(std::vector<u32> const &buffer, std::size_t from = 0, std::size_t count = ~std::size_t(0))
{
	std::string text;
	for (std::size_t i = from; i < buffer.size() && i - from < count; i++)
		text += (buffer[i] & floppy_image::CELL_CODE_MASK) == floppy_image::LEVEL_ONE ? '1' : '0';
	return text;
}

// the cells a description writes, read back from the flux of the track:
// every cell is 1000 units long, so transitions sit in the middle of cells
// of 200,000,000 / count units
std::string generated(std::vector<track_element> const &description, int track_size, std::vector<sector_source> const &sectors = {}, int track = 0, int head = 0)
{
	floppy_image image(84, 2, floppy_image::FORM_525);
	fmt::generate_track(description.data(), track, head, sectors.data(), int(sectors.size()), track_size, image);
	std::string text(std::size_t(track_size), '0');
	u64 const cell = floppy_image::REVOLUTION_UNITS / u64(track_size);
	for (u32 c : image.cells(track, head))
		text[std::size_t((c & floppy_image::CELL_POSITION_MASK) / cell)] = '1';
	return text;
}

std::string mfm_text(std::vector<u8> const &bytes, bool previous_one = false)
{
	std::vector<u32> buf;
	if (previous_one)
		buf.push_back(floppy_image::LEVEL_ONE | 1000);
	for (u8 b : bytes)
		fmt::push_mfm_bits(buf, 8, b);
	return cells_text(buf, previous_one ? 1 : 0);
}

std::string fm_text(std::vector<u8> const &bytes)
{
	std::vector<u32> buf;
	for (u8 b : bytes)
		fmt::push_fm_bits(buf, 8, b);
	return cells_text(buf);
}

std::string raw_text(u32 value, int n)
{
	std::string text;
	for (int i = n - 1; i >= 0; i--)
		text += ((value >> i) & 1) ? '1' : '0';
	return text;
}

TEST(TrackGenerator, InterleaveAndSkewPlaceTheSectors)
{
	std::vector<int> order;
	for (int p = 0; p < 9; p++)
		order.push_back(fmt::interleaved_sector_index(p, 1, 0, 9, 0));
	EXPECT_EQ((std::vector<int>{ 0, 5, 1, 6, 2, 7, 3, 8, 4 }), order);

	// skew 1 on track 1 head 0 shifts back by two positions
	EXPECT_EQ(7, fmt::interleaved_sector_index(0, 0, 1, 9, 2));
	EXPECT_EQ(8, fmt::interleaved_sector_index(1, 0, 1, 9, 2));

	// step 3 over 9 positions never reaches 1
	try
	{
		fmt::interleaved_sector_index(1, 2, 0, 9, 0);
		FAIL() << "no error";
	}
	catch (std::invalid_argument const &e)
	{
		EXPECT_STREQ("Format error: interleave 2 not appropriate for 9 sectors per track", e.what());
	}
	// and no interleave suits a track without sectors
	EXPECT_THROW(fmt::interleaved_sector_index(0, 0, 0, 0, 0), std::invalid_argument);
}

TEST(TrackGenerator, WrongTrackSizeIsAnError)
{
	floppy_image image(1, 1, floppy_image::FORM_525);
	track_element const empty[] = { { fmt::TRK_STOP, 0, 0 } };
	try
	{
		fmt::generate_track(empty, 0, 0, nullptr, 0, 16, image);
		FAIL() << "no error";
	}
	catch (std::invalid_argument const &e)
	{
		EXPECT_STREQ("Wrong track size in generate_track, expected 16, got 0", e.what());
	}
	EXPECT_TRUE(image.cells(0, 0).empty());
}

TEST(TrackGenerator, LoopRunsOverTheSectorsInInterleaveOrder)
{
	u8 const d[5][1] = { { 0 }, { 0 }, { 0 }, { 0 }, { 0 } };
	std::vector<sector_source> sectors;
	for (int i = 0; i < 5; i++)
		sectors.push_back({ 1, d[i], u8(0x10 + i), 0 });

	// one raw byte per pass: the sector's number
	std::vector<track_element> const plain = {
		{ fmt::TRK_LOOP_BEGIN, 0, -1 }, { fmt::TRK_SECTOR_NO_ASYNC, 0, 0 }, { fmt::TRK_LOOP_NEXT, 0, 0 }, { fmt::TRK_STOP, 0, 0 } };
	std::string expected;
	for (int i = 0; i < 5; i++)
		expected += "0" + raw_text(0x10 + i, 8) + "1";
	EXPECT_EQ(expected, generated(plain, 50, sectors));

	std::vector<track_element> const interleaved = {
		{ fmt::TRK_SET_INTERLEAVE, 1, 0 }, { fmt::TRK_LOOP_BEGIN, 0, -1 }, { fmt::TRK_SECTOR_NO_ASYNC, 0, 0 }, { fmt::TRK_LOOP_NEXT, 0, 0 }, { fmt::TRK_STOP, 0, 0 } };
	expected.clear();
	for (int i : { 0, 3, 1, 4, 2 })
		expected += "0" + raw_text(0x10 + i, 8) + "1";
	EXPECT_EQ(expected, generated(interleaved, 50, sectors));

	// a loop over no sectors runs no body
	std::vector<track_element> const none = {
		{ fmt::TRK_LOOP_BEGIN, 0, -1 }, { fmt::TRK_SECTOR_NO_ASYNC, 0, 0 }, { fmt::TRK_LOOP_NEXT, 0, 0 }, { fmt::TRK_ASYNC_FILL, 0xff, 1 }, { fmt::TRK_STOP, 0, 0 } };
	EXPECT_EQ("0111111111", generated(none, 10));
}

TEST(TrackGenerator, ElementsWriteTheirEncodings)
{
	u8 const data[] = { 0x12, 0x34, 0x56 };
	std::vector<sector_source> const one = { { 3, data, 7, 0x21 } };
	auto const E = fmt::GCR6_ENCODE;
	auto gcr5 = [] (u8 v) { return raw_text(fmt::GCR5_ENCODE[v >> 4], 5) + raw_text(fmt::GCR5_ENCODE[v & 15], 5); };

	struct element_case
	{
		track_element element;
		std::string expected;
		int track = 5, head = 1;
	} const cases[] = {
		{ { fmt::TRK_MFM_FILL, 0x4e, 2 }, mfm_text({ 0x4e, 0x4e }) },
		{ { fmt::TRK_FM_FILL, 0x00, 1 }, fm_text({ 0x00 }) },
		{ { fmt::TRK_MFM_VALUE_BITS, 0x5, 3 }, mfm_text({ 0x05 }).substr(10) },
		{ { fmt::TRK_RAW16_FILL, 0x4489, 2 }, raw_text(0x4489, 16) + raw_text(0x4489, 16) },
		{ { fmt::TRK_RAW8_FILL, 0xa5, 1 }, raw_text(0xa5, 8) },
		{ { fmt::TRK_RAW_VALUE_BITS, 0x9254 >> 9, 7 }, raw_text(0x9254 >> 9, 7) },
		{ { fmt::TRK_GCR5_FILL, 0x3c, 1 }, gcr5(0x3c) },
		{ { fmt::TRK_GCR5_SYNC_RUN, 2, 0 }, std::string(20, '1') },
		{ { fmt::TRK_ASYNC_FILL, 0x80, 1 }, "0100000001" },
		{ { fmt::TRK_TRACK_NO_MFM, 0, 0 }, mfm_text({ 5 }) },
		{ { fmt::TRK_TRACK_NO_FM, 0, 0 }, fm_text({ 5 }) },
		{ { fmt::TRK_TRACK_NO_GCR5_HALVED, 0, 0 }, gcr5(2 + 35 + 1) },
		{ { fmt::TRK_TRACK_NO_GCR5_SIDED, 0, 0 }, gcr5(5 + 77 + 1) },
		{ { fmt::TRK_TRACK_NO_GCR6, 0, 0 }, raw_text(E[5], 8) },
		{ { fmt::TRK_TRACK_SIDE_GCR5, 0, 0 }, gcr5(5 + 128) },
		{ { fmt::TRK_HEAD_NO_MFM, 0, 0 }, mfm_text({ 1 }) },
		{ { fmt::TRK_HEAD_NO_FM, 0, 0 }, fm_text({ 1 }) },
		{ { fmt::TRK_HEAD_FLAG_INV_MFM, 0, 0 }, mfm_text({ 0 }) },
		{ { fmt::TRK_HEAD_FLAG_INV_MFM, 0, 0 }, mfm_text({ 1 }), 5, 0 },
		{ { fmt::TRK_SIDE_GCR6, 0, 0 }, raw_text(E[0x21], 8), 64, 1 },
		{ { fmt::TRK_SECTOR_NO_MFM, 0, 0 }, mfm_text({ 7 }) },
		{ { fmt::TRK_SECTOR_NO_GCR6, 0, 0 }, raw_text(E[7], 8) },
		{ { fmt::TRK_SECTOR_INFO_GCR6, 0, 0 }, raw_text(E[0x21], 8) },
		{ { fmt::TRK_SIZE_CODE_FM, 0, 0 }, fm_text({ 0 }) },
		{ { fmt::TRK_CYL_SIDE_FM, 0, 0 }, fm_text({ 11 }) },
		{ { fmt::TRK_CYL_SIDE_MFM, 0, 0 }, mfm_text({ 11 }) },
		// 11 = 00001011: odd bits 7, 5, 3, 1 are 0, 0, 1, 1; even bits 0, 0, 0, 1
		{ { fmt::TRK_CYL_SIDE_MFM_ODD, 0, 0 }, "10100101" },
		{ { fmt::TRK_CYL_SIDE_MFM_EVEN, 0, 0 }, "10101001" },
		{ { fmt::TRK_REMAINING_MFM_EVEN, 3, 0 }, "10101001" },
		{ { fmt::TRK_DATA_MFM, 0, 0 }, mfm_text({ 0x12, 0x34, 0x56 }) },
		{ { fmt::TRK_DATA_FM, -1, 0 }, fm_text({ 0x12, 0x34, 0x56 }) },
		{ { fmt::TRK_DATA_GCR5, -1, 0 }, gcr5(0x12) + gcr5(0x34) + gcr5(0x56) },
		// pairs high byte first; the odd last byte alone, summed as a low byte
		{ { fmt::TRK_DATA_FM_WORDSUM, -1, 0 }, fm_text({ 0x34, 0x12, 0x56, 0x34, 0x68 }) },
		{ { fmt::TRK_DATA_MFM_BYTESUM, -1, 0 }, mfm_text({ 0x12, 0x34, 0x56, 0x9c }) },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.element.kind);
		std::vector<track_element> const description = { { fmt::TRK_LOOP_BEGIN, 0, -1 }, c.element, { fmt::TRK_LOOP_NEXT, 0, 0 }, { fmt::TRK_STOP, 0, 0 } };
		EXPECT_EQ(c.expected, generated(description, int(c.expected.size()), one, c.track, c.head));
	}
}

TEST(TrackGenerator, SizeCodesCountHalvingsTo128)
{
	std::vector<u8> const buffer(1024, 0);
	for (auto const &[size, code] : { std::pair{ 128, 0 }, { 100, 0 }, { 256, 1 }, { 512, 2 }, { 1024, 3 } })
	{
		std::vector<sector_source> const one = { { size, buffer.data(), 1, 0 } };
		std::vector<track_element> const d = { { fmt::TRK_LOOP_BEGIN, 0, -1 }, { fmt::TRK_SIZE_CODE_MFM, 0, 0 }, { fmt::TRK_LOOP_NEXT, 0, 0 }, { fmt::TRK_STOP, 0, 0 } };
		EXPECT_EQ(mfm_text({ u8(code) }), generated(d, 16, one)) << size;
	}
}

TEST(TrackGenerator, Gcr6TripleOfAnEmptySectorIsFourZeroCodes)
{
	std::vector<sector_source> const empty = { { 0, nullptr, 1, 0 } };
	std::vector<track_element> const d = { { fmt::TRK_DATA_GCR6_TRIPLE, 0, 0 }, { fmt::TRK_STOP, 0, 0 } };
	EXPECT_EQ(raw_text(0x96969696, 32), generated(d, 32, empty));

	// one byte: cc stays 0, ca = 0x41, a = 0x41; b = 0 XOR ca = 0x41; cb and
	// cc stay 0.  The group leaves its first 16 cells (the code of the top
	// bits of a, b, c and the code of a's low six bits), then come the
	// checksum codes of (0x41, 0, 0)
	u8 const one_byte[] = { 0x41 };
	std::vector<sector_source> const one = { { 1, one_byte, 1, 0 } };
	auto const E = fmt::GCR6_ENCODE;
	std::string const expected = raw_text(E[0x14], 8) + raw_text(E[0x01], 8) + raw_text(E[0x10], 8) + raw_text(E[0x01], 8) + raw_text(E[0], 8) + raw_text(E[0], 8);
	EXPECT_EQ(expected, generated(d, 48, one));
}

TEST(TrackGenerator, ChecksumSlotsAreWrittenWhereTheirValueStands)
{
	// A1 A1 A1 FE in MFM under a CCITT slot gives the CRC 0xB230
	std::vector<track_element> const d = {
		{ fmt::TRK_CHECK_CCITT_MFM, 3, 0 },
		{ fmt::TRK_RAW16_FILL, 0x4489, 3 },
		{ fmt::TRK_MFM_FILL, 0xfe, 1 },
		{ fmt::TRK_CHECK_STOP, 3, 0 },
		{ fmt::TRK_CHECK_VALUE, 3, 0 },
		{ fmt::TRK_MFM_FILL, 0x4e, 1 },
		{ fmt::TRK_STOP, 0, 0 } };
	std::string const text = generated(d, 48 + 16 + 32 + 16);
	std::vector<u32> crc_buf;
	for (int i = 0; i < 3; i++)
		fmt::push_raw_bits(crc_buf, 16, 0x4489);
	fmt::push_mfm_bits(crc_buf, 8, 0xfe);
	fmt::push_mfm_bits(crc_buf, 16, 0xb230);
	fmt::push_mfm_bits(crc_buf, 8, 0x4e);
	EXPECT_EQ(cells_text(crc_buf), text);

	// an FM slot, and the XOR and sum slots over GCR cells
	std::vector<track_element> const f = {
		{ fmt::TRK_CHECK_CCITT_FM, 0, 0 }, { fmt::TRK_RAW16_FILL, 0xf57e, 1 }, { fmt::TRK_CHECK_STOP, 0, 0 }, { fmt::TRK_CHECK_VALUE, 0, 0 }, { fmt::TRK_STOP, 0, 0 } };
	std::vector<u32> fe;
	fmt::push_fm_bits(fe, 8, 0xfe);
	EXPECT_EQ(raw_text(0xf57e, 16) + fm_text({ u8(fmt::ccitt_crc_of_cells(fe, 0, 16) >> 8), u8(fmt::ccitt_crc_of_cells(fe, 0, 16)) }), generated(f, 48));

	auto gcr5 = [] (u8 v) { return raw_text(fmt::GCR5_ENCODE[v >> 4], 5) + raw_text(fmt::GCR5_ENCODE[v & 15], 5); };
	std::vector<track_element> const g = {
		{ fmt::TRK_CHECK_XOR_GCR5, 0, 0 }, { fmt::TRK_CHECK_SUM8_GCR5, 1, 0 }, { fmt::TRK_CHECK_SUM16_GCR5, 2, 0 },
		{ fmt::TRK_GCR5_FILL, 0xc3, 1 }, { fmt::TRK_GCR5_FILL, 0x5a, 1 },
		{ fmt::TRK_CHECK_STOP, 0, 0 }, { fmt::TRK_CHECK_STOP, 1, 0 }, { fmt::TRK_CHECK_STOP, 2, 0 },
		{ fmt::TRK_CHECK_VALUE, 0, 0 }, { fmt::TRK_CHECK_VALUE, 1, 0 }, { fmt::TRK_CHECK_VALUE, 2, 0 }, { fmt::TRK_STOP, 0, 0 } };
	// xor 0x99, sum 0x11d: 0x1d, then 0x1d and 0x01
	EXPECT_EQ(gcr5(0xc3) + gcr5(0x5a) + gcr5(0x99) + gcr5(0x1d) + gcr5(0x1d) + gcr5(0x01), generated(g, 60));

	auto const E = fmt::GCR6_ENCODE;
	std::vector<track_element> const x6 = {
		{ fmt::TRK_CHECK_XOR_GCR6, 9, 0 }, { fmt::TRK_RAW8_FILL, E[0x2a], 1 }, { fmt::TRK_RAW8_FILL, E[0x0f], 1 },
		{ fmt::TRK_CHECK_STOP, 9, 0 }, { fmt::TRK_CHECK_VALUE, 9, 0 }, { fmt::TRK_STOP, 0, 0 } };
	EXPECT_EQ(raw_text(E[0x2a], 8) + raw_text(E[0x0f], 8) + raw_text(E[0x25], 8), generated(x6, 24));

	// the XOR fold of data cells 1 0 1 ... into 16 bits, as 32 MFM bits
	std::vector<track_element> const x16 = {
		{ fmt::TRK_CHECK_XOR16_MFM, 4, 0 }, { fmt::TRK_MFM_FILL, 0xa0, 1 }, { fmt::TRK_MFM_FILL, 0x01, 2 },
		{ fmt::TRK_CHECK_STOP, 4, 0 }, { fmt::TRK_CHECK_VALUE, 4, 0 }, { fmt::TRK_STOP, 0, 0 } };
	// data bits 0, 2, 15 and 23 are 1: bits 15, 13, 0 and 8 of the fold
	EXPECT_EQ(mfm_text({ 0xa0, 0x01, 0x01, 0x00, 0x00, 0xa1, 0x01 }), generated(x16, 48 + 64));

	// the reserved slot keeps twenty cells without transition
	std::vector<track_element> const r = {
		{ fmt::TRK_CHECK_RESERVED20, 5, 0 }, { fmt::TRK_CHECK_STOP, 5, 0 }, { fmt::TRK_CHECK_VALUE, 5, 0 }, { fmt::TRK_RAW8_FILL, 0xff, 1 }, { fmt::TRK_STOP, 0, 0 } };
	floppy_image image(1, 1, floppy_image::FORM_525);
	fmt::generate_track(r.data(), 0, 0, nullptr, 0, 28, image);
	ASSERT_EQ(8u, image.cells(0, 0).size());
	EXPECT_EQ(u32(20'500ull * 200'000'000 / 28'000), image.cells(0, 0)[0]);
}

TEST(TrackGenerator, ClockAfterAChecksumIsFixedBeforeMfmOnly)
{
	// a CRC whose last data bit is 1 followed by MFM 0x00: the clock before
	// the first 0 bit is 0 once the CRC is known, though the placeholder
	// made it 1
	auto run = [] (int next_kind) {
		std::vector<track_element> const d = {
			{ fmt::TRK_CHECK_CCITT_MFM, 0, 0 }, { fmt::TRK_MFM_FILL, 0x01, 1 }, { fmt::TRK_CHECK_STOP, 0, 0 },
			{ fmt::TRK_CHECK_VALUE, 0, 0 }, { next_kind, 0x00, 1 }, { fmt::TRK_STOP, 0, 0 } };
		return generated(d, 16 + 32 + 16);
	};
	std::vector<u32> crc_buf;
	fmt::push_mfm_bits(crc_buf, 8, 0x01);
	u16 const crc = fmt::ccitt_crc_of_cells(crc_buf, 0, 16);
	ASSERT_EQ(1, crc & 1) << "the case needs a CRC ending in a 1 bit";

	std::string const mfm = run(fmt::TRK_MFM_FILL);
	EXPECT_EQ(mfm_text({ 0x01, u8(crc >> 8), u8(crc), 0x00 }), mfm);
	EXPECT_EQ('0', mfm[48]);
	// before FM nothing is recomputed: the FM clock stays 1
	std::string const fm = run(fmt::TRK_FM_FILL);
	EXPECT_EQ(mfm_text({ 0x01, u8(crc >> 8), u8(crc) }) + fm_text({ 0x00 }), fm);
	EXPECT_EQ('1', fm[48]);
}

TEST(TrackGenerator, UnknownKindIsReportedAndSkipped)
{
	std::vector<track_element> const d = { { fmt::TRK_RAW8_FILL, 0xff, 1 }, { 77, 3, 4 }, { fmt::TRK_STOP, 0, 0 } };
	testing::internal::CaptureStdout();
	std::string const cells = generated(d, 8);
	EXPECT_EQ("77.3.4 (1) unhandled\n", testing::internal::GetCapturedStdout());
	EXPECT_EQ("11111111", cells);
}

} // anonymous namespace
