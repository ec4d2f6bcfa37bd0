// HFE images: identification, the header checks and their texts, cells
// taken least significant bit first from interleaved half blocks, short
// tracks, one-head drives, and the variant by encoding and track length.

#include "hfe_dsk.h"

#include "osd/output_capture.h"

#include "ioprocsfill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct hfe_spec
{
	int revision = 0;
	int tracks = 2;
	int sides = 2;
	int encoding = 0;
	int bit_rate = 250;
	int interface_mode = 7;
	u32 track_length = 1024;     // of every track but track 1
	u32 track1_length = 1024;
	u8 fill = 0x00;
};

// a header, the track list at block 1, and one shared track data area at
// block 2 that every track points at
std::vector<u8> hfe_file(hfe_spec const &s)
{
	std::vector<u8> f(1024, 0xff);
	std::memcpy(f.data(), "HXCPICFE", 8);
	f[8] = u8(s.revision);
	f[9] = u8(s.tracks);
	f[10] = u8(s.sides);
	f[11] = u8(s.encoding);
	f[12] = u8(s.bit_rate);
	f[13] = u8(s.bit_rate >> 8);
	f[16] = u8(s.interface_mode);
	f[18] = 1;
	f[19] = 0;
	for (int t = 0; t < s.tracks; t++)
	{
		u32 const length = t == 1 ? s.track1_length : s.track_length;
		f[512 + t * 4] = 2;
		f[512 + t * 4 + 1] = 0;
		f[512 + t * 4 + 2] = u8(length);
		f[512 + t * 4 + 3] = u8(length >> 8);
	}
	f.resize(1024 + std::max(s.track_length, s.track1_length), s.fill);
	return f;
}

bool load(std::vector<u8> const &file, floppy_image &image)
{
	auto io = util::make_memory_reader(file.data(), file.size());
	return FLOPPY_HFE_FORMAT.load(*io, floppy_image::FORM_525, {}, image);
}

TEST(HfeFormat, Identify)
{
	auto score = [] (std::vector<u8> const &file) {
		auto io = util::make_memory_reader(file.data(), file.size());
		return FLOPPY_HFE_FORMAT.identify(*io, 0, {});
	};
	EXPECT_EQ(8, score(hfe_file({ })));
	EXPECT_EQ(0, score({ 'H', 'X', 'C', 'P', 'I', 'C', 'F' }));
	EXPECT_EQ(0, score({ 'H', 'X', 'C', 'P', 'I', 'C', 'F', 'F' }));
	EXPECT_STREQ("hfe", FLOPPY_HFE_FORMAT.name());
	EXPECT_STREQ("SDCard HxC Floppy Emulator HFE File format", FLOPPY_HFE_FORMAT.description());
	EXPECT_FALSE(FLOPPY_HFE_FORMAT.supports_save());
}

// every refusal in a drive of 42 tracks (80 for double stepping), with its
// text; nothing is stored
TEST(HfeFormat, RefusedHeadersAndTracks)
{
	auto with = [] (auto change) { hfe_spec s; s.tracks = 42; change(s); return hfe_file(s); };
	std::vector<u8> short_header = hfe_file({ });
	short_header.resize(511);
	std::vector<u8> track_past_end = with([] (hfe_spec &) { });
	track_past_end.resize(track_past_end.size() - 1);
	std::vector<u8> list_past_end = with([] (hfe_spec &) { });
	list_past_end[18] = 9;

	struct { char const *what; int drive_tracks; std::vector<u8> file; std::string error; } const cases[] = {
		{ "revision", 42, with([] (hfe_spec &s) { s.revision = 1; }), "hxchfe: Invalid format revision. Expected 0, got 1.\n" },
		{ "3 tracks too many", 42, with([] (hfe_spec &s) { s.tracks = 45; }),
			"hxchfe: Floppy disk has too many tracks for this drive (floppy tracks=45, drive tracks=42).\n" },
		{ "double stepping", 80, with([] (hfe_spec &s) { s.tracks = 40; }),
			"hxchfe: Double stepping not yet supported (floppy tracks=40, drive tracks=80).\n" },
		{ "encoding", 42, with([] (hfe_spec &s) { s.encoding = 4; }), "hxchfe: Unknown track encoding 4.\n" },
		{ "bit rate 0", 42, with([] (hfe_spec &s) { s.bit_rate = 0; }), "hxchfe: Unsupported bit rate 0.\n" },
		{ "bit rate 501", 42, with([] (hfe_spec &s) { s.bit_rate = 501; }), "hxchfe: Unsupported bit rate 501.\n" },
		{ "interface mode", 42, with([] (hfe_spec &s) { s.interface_mode = 14; }), "hxchfe: Unknown interface mode 14.\n" },
		{ "short header", 42, short_header, "hxchfe: File too short for its 512-byte header.\n" },
		{ "track under a block", 42, with([] (hfe_spec &s) { s.track1_length = 511; }),
			"hxchfe: Track 1 holds 511 bytes, less than one 512-byte block.\n" },
		{ "track past the end", 42, track_past_end, "hxchfe: Track 0 data at offset 1024 runs past the end of the file.\n" },
		{ "list past the end", 42, list_past_end, "hxchfe: Track list at offset 4608 is cut short by the end of the file.\n" } };
	for (auto const &c : cases)
	{
		floppy_image image(c.drive_tracks, 2, floppy_image::FORM_525);
		vorn_test::output_capture out;
		EXPECT_FALSE(load(c.file, image)) << c.what;
		EXPECT_EQ(c.error, out.error()) << c.what;
		int tracks, heads;
		image.used_geometry(tracks, heads);
		EXPECT_EQ(0, tracks) << c.what;
	}
}

// up to two tracks beyond the drive are dropped with a warning; one more
// track than half the drive is not double stepping
TEST(HfeFormat, SlightExcessAndTheDoubleSteppingBound)
{
	hfe_spec s;
	s.tracks = 44;
	s.fill = 0x01;
	floppy_image image(42, 2, floppy_image::FORM_525);
	vorn_test::output_capture out;
	ASSERT_TRUE(load(hfe_file(s), image));
	EXPECT_EQ("hxchfe: Floppy disk has a slight excess of tracks for this drive that will be discarded (floppy tracks=44, drive tracks=42).\n", out.warning());
	EXPECT_FALSE(image.cells(41, 1).empty());
	EXPECT_TRUE(image.cells(42, 0).empty());   // the row past the last track

	s.tracks = 41;
	floppy_image wide(80, 2, floppy_image::FORM_525);
	EXPECT_TRUE(load(hfe_file(s), wide));
	EXPECT_FALSE(wide.cells(40, 0).empty());
	EXPECT_TRUE(wide.cells(41, 0).empty());
}

// 250 kbit/s: cells of 2,000 units, the first ending at 1,500; side 0 from
// the first half of each block, side 1 from the second; the last byte of
// a side repeats to the end of the revolution
TEST(HfeFormat, CellsOfTheFixture)
{
	std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/floppy/two_tracks.hfe", std::ios::binary);
	std::vector<u8> const file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	ASSERT_EQ(3072u, file.size());
	floppy_image image(3, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(file, image));

	// side 0 of track 0: bytes i & 0xFF, so byte 1 (0x01) holds the first 1
	std::vector<u32> const &s0 = image.cells(0, 0);
	ASSERT_EQ(2040u + 95'912u, s0.size());
	EXPECT_EQ(17'500u, s0[0]);                   // bit 8: -500 + 9 x 2000
	EXPECT_EQ(35'500u, s0[1]);                   // byte 2 (0x02), its bit 1
	EXPECT_EQ(199'999'500u, s0.back());          // byte 511 (0xFF) repeated
	// side 1 of track 0: bytes 0xFF - i, so the first byte gives eight cells
	std::vector<u32> const &s1 = image.cells(0, 1);
	ASSERT_GE(s1.size(), 9u);
	for (u32 k = 0; k < 8; k++)
		EXPECT_EQ(1'500 + k * 2'000, s1[k]);
	EXPECT_EQ(19'500u, s1[8]);                   // 0xFE: bit 0 clear, bit 1 set
	// side 0 of track 1: bytes (i + 1) & 0xFF, the first a 0x01
	EXPECT_EQ(1'500u, image.cells(1, 0).front());
	EXPECT_EQ(0u, image.write_splice(1, 1));
	// 1024 bytes at 250 kbit/s is no real track: the variant stays unknown
	EXPECT_EQ(floppy_image::VARIANT_UNKNOWN, image.variant());
}

TEST(HfeFormat, SecondSideOnAOneHeadDrive)
{
	hfe_spec s;
	s.fill = 0x80;
	floppy_image image(3, 1, floppy_image::FORM_525);
	vorn_test::output_capture out;
	ASSERT_TRUE(load(hfe_file(s), image));
	EXPECT_EQ("hxchfe: The drive has one head; the second side of the disk is discarded.\n", out.warning());
	EXPECT_EQ(15'500u, image.cells(1, 0).front());   // bit 7 of each byte
}

// FM encodings by side count; MFM by how long track 1 lasts at the bit
// rate: u = length x 1000 / rate
TEST(HfeFormat, Variants)
{
	struct { int encoding, sides, bit_rate; u32 track1_length; int tracks; u32 variant; } const cases[] = {
		{ 2, 1, 250, 1024, 2, floppy_image::SSSD },
		{ 3, 2, 250, 1024, 2, floppy_image::DSSD },
		{ 0, 2, 200, 60'001, 2, floppy_image::DSED },     // u 300,005
		{ 1, 2, 200, 60'000, 2, floppy_image::DSHD },     // u 300,000
		{ 0, 2, 200, 30'001, 2, floppy_image::DSHD },     // u 150,005
		{ 0, 2, 200, 30'000, 2, floppy_image::DSDD },     // u 150,000
		{ 0, 1, 200, 18'001, 2, floppy_image::SSDD },     // u 90,005
		{ 0, 2, 200, 18'000, 2, floppy_image::VARIANT_UNKNOWN },
		{ 0, 2, 200, 30'000, 1, floppy_image::VARIANT_UNKNOWN },  // one track: track 0's 1024 bytes
	};
	for (auto const &c : cases)
	{
		hfe_spec s;
		s.encoding = c.encoding;
		s.sides = c.sides;
		s.bit_rate = c.bit_rate;
		s.tracks = c.tracks;
		s.track1_length = c.track1_length;
		floppy_image image(c.tracks, 2, floppy_image::FORM_525);
		ASSERT_TRUE(load(hfe_file(s), image)) << c.track1_length;
		EXPECT_EQ(c.variant, image.variant()) << c.encoding << " " << c.track1_length;
	}
}

} // anonymous namespace
