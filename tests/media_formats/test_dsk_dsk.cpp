// CPC DSK images: libdsk's standard and extended files load into tracks
// that save back as the raw disk, and hand-made files show absent tracks,
// excess tracks and sides, sectors without data and the bounds of a block.

#include "dsk_dsk.h"
#include "pc_dsk.h"

#include "ioprocsfill.h"
#include "media_formats/disk_tools_folder.h"
#include "media_formats/track_fields.h"
#include "utility/memory_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<u8>;

bool load(bytes const &file, floppy_image &image)
{
	auto io = util::make_memory_reader(file.data(), file.size());
	return FLOPPY_DSK_FORMAT.load(*io, floppy_image::FORM_3, {}, image);
}

struct sector_entry
{
	u8 r;
	u8 n = 2;
	u8 st1 = 0, st2 = 0;
	int length = 512;   // data length in the file
};

// one track block: information block then data; sector data holds the
// sector ID, track and side
bytes track_block(int track, int side, std::vector<sector_entry> const &sectors, u8 size_code = 2, u8 gap3 = 0x52)
{
	bytes b(std::max<std::size_t>(256, 24 + 8 * sectors.size()), 0);
	std::memcpy(b.data(), "Track-Info\r\n", 12);
	b[16] = u8(track);
	b[17] = u8(side);
	b[20] = size_code;
	b[21] = u8(sectors.size());
	b[22] = gap3;
	for (std::size_t k = 0; k < sectors.size(); k++)
	{
		u8 *e = &b[24 + 8 * k];
		sector_entry const &s = sectors[k];
		e[0] = u8(track);
		e[1] = u8(side);
		e[2] = s.r;
		e[3] = s.n;
		e[4] = s.st1;
		e[5] = s.st2;
		e[6] = u8(s.length);
		e[7] = u8(s.length >> 8);
		for (int i = 0; i < s.length; i++)
			b.push_back(u8(s.r * 16 + track * 2 + side + i));
	}
	b.resize((b.size() + 255) / 256 * 256, 0);
	return b;
}

std::vector<sector_entry> nine_sectors()
{
	std::vector<sector_entry> s;
	for (u8 r = 1; r <= 9; r++)
		s.push_back({ r });
	return s;
}

// an extended image; an empty block is an absent track
bytes extended(int tracks, int sides, std::vector<bytes> const &blocks)
{
	bytes f(256, 0);
	std::memcpy(f.data(), "EXTENDED CPC DSK File\r\nDisk-Info\r\n", 34);
	f[48] = u8(tracks);
	f[49] = u8(sides);
	for (std::size_t i = 0; i < blocks.size(); i++)
		f[52 + i] = u8(blocks[i].size() / 256);
	for (bytes const &b : blocks)
		f.insert(f.end(), b.begin(), b.end());
	return f;
}

bytes extended_disk(int tracks, int sides)
{
	std::vector<bytes> blocks;
	for (int t = 0; t < tracks; t++)
		for (int s = 0; s < sides; s++)
			blocks.push_back(track_block(t, s, nine_sectors()));
	return extended(tracks, sides, blocks);
}

u8 expected_byte(int r, int track, int side, int i) { return u8(r * 16 + track * 2 + side + i); }

TEST(DskFormat, Identify)
{
	for (auto [text, score] : { std::pair{ "MV - CPCEMU Disk-File", 8 }, { "EXTENDED CPC DSK File", 8 }, { "EXTENDED CPC DSX File", 0 }, { "MV - CPX", 0 } })
	{
		bytes file(256, 0);
		std::memcpy(file.data(), text, std::strlen(text));
		auto io = util::make_memory_reader(file.data(), file.size());
		EXPECT_EQ(score, FLOPPY_DSK_FORMAT.identify(*io, floppy_image::FORM_3, {})) << text;
	}
}

TEST(DskFormat, LibdskImagesLoadAsTheRawDisk)
{
	std::string const missing = vorn_test::disk_tools_folder::missing_tools("dsktrans");
	ASSERT_TRUE(missing.empty()) << missing;
	vorn_test::disk_tools_folder folder;
	for (std::string const type : { "dsk", "edsk" })
	{
		SCOPED_TRACE(type);
		std::string error;
		bytes const raw = folder.libdsk_image("disk." + type, type, "ibm360", 368'640, &error);
		ASSERT_TRUE(error.empty()) << error;
		floppy_image image(42, 2, floppy_image::FORM_525);
		auto const file = folder.bytes("disk." + type);
		auto io = util::make_memory_reader(file.data(), file.size());
		ASSERT_TRUE(FLOPPY_DSK_FORMAT.load(*io, floppy_image::FORM_525, {}, image));
		auto saved = std::make_shared<bytes>();
		vorn_test::memory_stream out(saved);
		ASSERT_TRUE(FLOPPY_PC_FORMAT.save(out, {}, image));
		EXPECT_TRUE(*saved == raw);
	}
}

TEST(DskFormat, AbsentTrackTakesNoRoom)
{
	std::vector<bytes> blocks;
	for (int t = 0; t < 7; t++)
		for (int s = 0; s < 2; s++)
			blocks.push_back(t == 5 && s == 0 ? bytes() : track_block(t, s, nine_sectors()));
	floppy_image image(40, 2, floppy_image::FORM_3);
	ASSERT_TRUE(load(extended(7, 2, blocks), image));
	EXPECT_TRUE(image.cells(5, 0).empty());
	for (auto [t, s] : { std::pair{ 4, 1 }, { 5, 1 }, { 6, 0 } })
	{
		auto const fields = vorn_test::mfm_fields(image, t, s, 2000);
		ASSERT_EQ(9u, fields.size()) << t << s;
		EXPECT_EQ(expected_byte(4, t, s, 10), fields[3].data[10]) << t << s;
		EXPECT_EQ(t, fields[0].c);
	}
}

TEST(DskFormat, ExcessTracksAndSides)
{
	{
		floppy_image image(40, 2, floppy_image::FORM_3);
		vorn_test::message_capture messages;
		ASSERT_TRUE(load(extended_disk(42, 1), image));
		EXPECT_EQ("dsk: Floppy disk has a slight excess of tracks for this drive that will be discarded (floppy tracks=42, drive tracks=40).\n", messages.warnings);
		EXPECT_FALSE(image.cells(39, 0).empty());
	}
	{
		floppy_image image(40, 2, floppy_image::FORM_3);
		vorn_test::message_capture messages;
		EXPECT_FALSE(load(extended_disk(43, 1), image));
		EXPECT_EQ("dsk: Floppy disk has too many tracks for this drive (floppy tracks=43, drive tracks=40).\n", messages.errors);
	}
	{
		floppy_image image(40, 1, floppy_image::FORM_3);
		vorn_test::message_capture messages;
		ASSERT_TRUE(load(extended_disk(3, 2), image));
		EXPECT_EQ("dsk: Floppy disk has excess of heads for this drive that will be discarded (floppy heads=2, drive heads=1).\n", messages.warnings);
		// side 0 of track 2 comes after both sides of tracks 0 and 1
		auto const fields = vorn_test::mfm_fields(image, 2, 0, 2000);
		ASSERT_EQ(9u, fields.size());
		EXPECT_EQ(expected_byte(9, 2, 0, 0), fields[8].data[0]);
	}
}

TEST(DskFormat, SectorStatusAndSizes)
{
	// no data (status 1 bit 2) still takes its length in the file; CRC
	// errors and deleted data from the status bytes
	std::vector<sector_entry> s = { { 1 }, { 2, 2, 0x04, 0 }, { 3 }, { 4, 2, 0x20, 0 }, { 5, 2, 0, 0x40 }, { 6, 1, 0, 0, 256 } };
	floppy_image image(40, 1, floppy_image::FORM_3);
	ASSERT_TRUE(load(extended(1, 1, { track_block(0, 0, s) }), image));
	auto const fields = vorn_test::mfm_fields(image, 0, 0, 2000);
	ASSERT_EQ(6u, fields.size());
	EXPECT_EQ(0, fields[1].mark);
	EXPECT_EQ(expected_byte(3, 0, 0, 0), fields[2].data[0]);
	EXPECT_EQ(expected_byte(3, 0, 0, 511), fields[2].data[511]);
	EXPECT_FALSE(fields[3].data_crc_ok);
	EXPECT_TRUE(fields[2].data_crc_ok);
	EXPECT_EQ(0xf8, fields[4].mark);
	ASSERT_EQ(256u, fields[5].data.size());
	EXPECT_EQ(expected_byte(6, 0, 0, 255), fields[5].data[255]);

	// a standard image: every sector 128 << the track's size code
	bytes f(256, 0);
	std::memcpy(f.data(), "MV - CPCEMU Disk-File\r\n", 23);
	f[48] = 2;
	f[49] = 1;
	bytes const b0 = track_block(0, 0, nine_sectors()), b1 = track_block(1, 0, nine_sectors());
	f[50] = u8(b0.size());
	f[51] = u8(b0.size() >> 8);
	f.insert(f.end(), b0.begin(), b0.end());
	f.insert(f.end(), b1.begin(), b1.end());
	floppy_image standard(40, 1, floppy_image::FORM_3);
	ASSERT_TRUE(load(f, standard));
	auto const t1 = vorn_test::mfm_fields(standard, 1, 0, 2000);
	ASSERT_EQ(9u, t1.size());
	EXPECT_EQ(expected_byte(7, 1, 0, 100), t1[6].data[100]);

	// a first size code of 6 with later codes of 2 makes every sector 512
	// bytes, though the first takes 6 KiB in the file
	std::vector<sector_entry> odd = { { 1, 6, 0, 0, 6144 }, { 2, 2, 0, 0, 512 } };
	floppy_image overridden(40, 1, floppy_image::FORM_3);
	ASSERT_TRUE(load(extended(1, 1, { track_block(0, 0, odd) }), overridden));
	sector_table const table = floppy_image_format_t::extract_sectors_mfm(floppy_image_format_t::bitstream_from_track(0, 0, 2000, overridden));
	ASSERT_EQ(3u, table.size());
	// the scanner reads 8 KiB for size code 6: the sector's own 512 bytes
	// come first
	EXPECT_EQ(expected_byte(1, 0, 0, 511), table[1][511]);
	ASSERT_EQ(512u, table[2].size());
	EXPECT_EQ(expected_byte(2, 0, 0, 0), table[2][0]);
}

TEST(DskFormat, BlocksBoundTheirEntriesAndData)
{
	// 30 entries do not fit a 256-byte block
	std::vector<sector_entry> many;
	for (u8 r = 1; r <= 30; r++)
		many.push_back({ r, 0, 0, 0, 0 });
	bytes b = track_block(0, 0, many);
	b.resize(256);
	// a sector whose data runs past the block
	bytes past = track_block(0, 0, nine_sectors());
	past[24 + 8 * 8 + 7] = 4;   // the last sector claims 1 KiB
	// a track size table that does not fit the information block
	bytes table = extended_disk(1, 1);
	table[48] = 103;
	table[49] = 2;
	// a file cut inside a block
	bytes cut = extended_disk(2, 1);
	cut.resize(cut.size() - 1000);

	struct refusal { char const *name; bytes file; } const cases[] = {
		{ "entries", extended(1, 1, { b }) },
		{ "data", extended(1, 1, { past }) },
		{ "table", table },
		{ "cut", cut },
	};
	for (refusal const &c : cases)
	{
		floppy_image image(110, 2, floppy_image::FORM_3);
		vorn_test::message_capture messages;
		EXPECT_FALSE(load(c.file, image)) << c.name;
		EXPECT_NE(std::string::npos, messages.errors.find("dsk: ")) << c.name;
	}
}

} // anonymous namespace
