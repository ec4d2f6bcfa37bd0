// The legacy sector drivers over files made by libdsk's dsktrans (CPC DSK,
// extended DSK, IMD, Teledisk, CopyQM, all of a 360K PC disk) and over small
// hand-made FDI, Teledisk and D88 files: identification, geometry, sector
// reads against the raw disk, writes in place that libdsk reads back, and
// the refusal of damaged files.

#include "legacy_flop.h"

#include "ioprocsfill.h"
#include "osdcomm.h"
#include "media_formats/disk_tools_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<u8>;

// Script that the tele-lzhuf case runs through python3 to pack a plain Teledisk file made by
// dsktrans.
std::string const COMPRESSOR = std::string(VORN_TEST_DATA_DIR) + "/media_formats/td0_compress.py";

// The enumerators index legacy_floppy_drivers, so their order has to follow that table;
// DriverTableAndOptionGuide checks the names row by row. FDI and D88 also serve as the bounds of
// the loop over all the drivers, so a new row belongs between them or the bounds must change too.
enum driver_row { FDI, TD0, IMD, CQM, DSK, D88 };

// the 360K PC disk: 40 tracks, 2 heads, 9 sectors of 512 bytes, IDs 1-9,
// stored in the raw file track by track, heads alternating
constexpr int TRACKS = 40, HEADS = 2, SECTORS = 9, SECTOR_SIZE = 512;
// 40 * 2 * 9 * 512 = 368640 bytes. The first factor is widened so that the whole product is
// computed as size_t.
constexpr std::size_t RAW_SIZE = std::size_t(TRACKS) * HEADS * SECTORS * SECTOR_SIZE;

// Takes track before head, while the driver calls take head before track. k is the position in the
// track counted from 0, not the sector ID: track 17, head 1, position 5 is sector (17 * 2 + 1) * 9
// + 5 = 320 of the disk, at byte 163840.
std::size_t raw_offset(int track, int head, int k)
{
	return ((std::size_t(track) * HEADS + head) * SECTORS + k) * SECTOR_SIZE;
}

// pseudo-random sectors, with every fifth sector one repeated byte so that
// the formats' compressed records turn up
bytes make_raw()
{
	bytes raw(RAW_SIZE);
	// A fixed seed gives the same disk on every run, so a failure can be repeated.
	std::uint32_t x = 0x2468ace1u;
	for (std::size_t s = 0; s < RAW_SIZE / SECTOR_SIZE; s++)
		for (std::size_t i = 0; i < SECTOR_SIZE; i++)
		{
			// The 32-bit unsigned product wraps, which is what the generator relies on. The top
			// byte is the one used, as the low bits of such a generator repeat after short
			// periods.
			x = x * 1664525u + 1013904223u;
			// Sectors 3, 8, 13 and so on are filled, each with a byte that depends on its number:
			// sector 3 holds 0xe8, and sector 28 wraps past 255 to 0x01. Two filled sectors close
			// to each other therefore differ, and reading the wrong one shows.
			raw[s * SECTOR_SIZE + i] = s % 5 == 3 ? u8(0xe5 + s) : u8(x >> 24);
		}
	return raw;
}

// a handle over a file held in memory
struct opened
{
	// The io object works on this very vector, so writes through the driver show up here, also
	// when the file grows. It must stay declared before io and image: members are destroyed in
	// reverse order, so the image goes first, then the io, then the bytes. An opened object must
	// not be moved, since io would still refer to the old vector.
	bytes file;
	std::unique_ptr<util::random_read_write> io;
	std::unique_ptr<legacy_floppy_image> image;
	// Holds what open() answered. It is stored and not checked here, because some tests expect a
	// refusal.
	int result = -1;

	// The data comes in by value, so a caller's own vector keeps its contents and can be compared
	// with the file after a write.
	opened(bytes data, driver_row row) : file(std::move(data))
	{
		io = util::make_vector_read_writer(file);
		image = std::make_unique<legacy_floppy_image>(*io);
		result = image->open(legacy_floppy_drivers[row]);
	}
	// Asks the image again on each call, so after another open() it gives the functions of the
	// newly chosen driver.
	legacy_floppy_ops const &ops() const { return image->ops(); }
};

// Runs one driver's identification without opening the image. The return code and the score are
// separate answers: the code has to be 0 even when the format does not match. The score starts at
// -1, so a driver that leaves it unset passes neither for 0 nor for 100. EXPECT is used because a
// fatal ASSERT cannot stand in a function that returns a value.
int identify(bytes file, driver_row row)
{
	auto io = util::make_vector_read_writer(file);
	legacy_floppy_image image(*io);
	int score = -1;
	EXPECT_EQ(0, legacy_floppy_drivers[row].identify(image, score));
	return score;
}

TEST(LegacyFloppy, DriverTableAndOptionGuide)
{
	struct row { char const *name, *extensions, *description; };
	row const rows[] = {
		{ "fdi", "fdi", "Formatted Disk Image" },
		{ "td0", "td0", "Teledisk floppy disk image" },
		{ "imd", "imd", "IMD floppy disk image" },
		{ "cqm", "cqm,dsk", "CopyQM floppy disk image" },
		{ "dsk", "dsk", "DSK floppy disk image" },
		{ "d88", "d77,d88,1dd", "D88 Floppy Disk image" } };
	for (int i = 0; i < 6; i++)
	{
		EXPECT_STREQ(rows[i].name, legacy_floppy_drivers[i].name);
		EXPECT_STREQ(rows[i].extensions, legacy_floppy_drivers[i].extensions);
		EXPECT_STREQ(rows[i].description, legacy_floppy_drivers[i].description);
		// Teledisk is the one row that must have a destruct function; for the other five the
		// pointer has to be null.
		EXPECT_EQ(i == TD0, legacy_floppy_drivers[i].destruct != nullptr) << i;
	}

	struct option { char letter; char const *identifier, *name; };
	option const options[] = {
		{ 'H', "heads", "Heads" }, { 'T', "tracks", "Tracks" }, { 'S', "sectors", "Sectors" },
		{ 'L', "sectorlength", "Sector Bytes" }, { 'I', "interleave", "Interleave" }, { 'F', "firstsectorid", "First Sector" } };
	// Fatal, because the loop below indexes six entries.
	ASSERT_EQ(6u, legacy_floppy_option_guide.size());
	for (std::size_t i = 0; i < 6; i++)
	{
		EXPECT_EQ(image_option_guide::kind::INTEGER, legacy_floppy_option_guide[i].type);
		EXPECT_EQ(options[i].letter, legacy_floppy_option_guide[i].letter);
		EXPECT_STREQ(options[i].identifier, legacy_floppy_option_guide[i].identifier);
		EXPECT_STREQ(options[i].name, legacy_floppy_option_guide[i].display_name);
	}
	// find() must return the address of the guide's own entry, not of a copy: 'I' is the fifth
	// letter, index 4. A letter that is not in the guide gives null.
	EXPECT_EQ(&legacy_floppy_option_guide[4], legacy_floppy_option_guide.find('I'));
	EXPECT_EQ(nullptr, legacy_floppy_option_guide.find('K'));
}

class LegacyFloppyLibdsk : public ::testing::Test
{
protected:
	// googletest builds a new fixture for every test, so each one starts with its own folder
	// member and a freshly written source.raw. A missing tool is a fatal failure here, and the
	// test body is then not run.
	void SetUp() override
	{
		std::string const missing = vorn_test::disk_tools_folder::missing_tools("dsktrans python3 cmp");
		ASSERT_TRUE(missing.empty()) << missing;
		raw = make_raw();
		folder.write_bytes("source.raw", raw);
	}

	// Converts source.raw to the given libdsk type and returns the bytes of the new file. It
	// depends on SetUp having written source.raw. A failed conversion is reported with the tool's
	// output, but the caller goes on with whatever folder.bytes() returns.
	bytes make(std::string const &type, std::string const &name)
	{
		std::string out;
		EXPECT_EQ(0, folder.run("dsktrans -itype raw -format ibm360 -otype " + type + " source.raw " + name, &out)) << out;
		return folder.bytes(name);
	}

	// what libdsk reads from a file of a type, as a raw disk
	bytes read_back(std::string const &type, bytes const &file)
	{
		folder.write_bytes("back.in", file);
		std::string out;
		// back.raw is removed first, so that a conversion that writes nothing cannot pass on the
		// result of an earlier call in the same test.
		EXPECT_EQ(0, folder.run("rm -f back.raw && dsktrans -itype " + type + " -otype raw -format ibm360 back.in back.raw", &out)) << out;
		return folder.bytes("back.raw");
	}

	vorn_test::disk_tools_folder folder;
	bytes raw;
};

TEST_F(LegacyFloppyLibdsk, EveryDriverReadsTheRawDisk)
{
	// first is the number of a track's first sector in the driver's calls: 1 for Teledisk, 0 for
	// the other types. The tests pass position k as k + first.
	struct fixture { std::string type; driver_row row; int first; };
	for (auto const &[type, row, first] : { fixture{ "dsk", DSK, 0 }, { "edsk", DSK, 0 }, { "imd", IMD, 0 }, { "tele", TD0, 1 }, { "copyqm", CQM, 0 }, { "tele-lzhuf", TD0, 1 } })
	{
		SCOPED_TRACE(type);
		bytes file;
		if (type == "tele-lzhuf")
		{
			// dsktrans makes the plain file and the script packs it, so both Teledisk cases hold
			// the same disk and can be compared with the same raw data.
			make("tele", "plain.td0");
			std::string out;
			ASSERT_EQ(0, folder.run("python3 '" + COMPRESSOR + "' plain.td0 packed.td0", &out)) << out;
			file = folder.bytes("packed.td0");
			// A lower case 't' marks the packed form. Without this check an unpacked file would
			// make the case a repeat of the plain one.
			ASSERT_EQ('t', file[0]);
		}
		else
			file = make(type, "disk." + type);

		// Each file is shown to all six drivers, and just its own may claim it. This matters for
		// dsk, an extension listed by both the CopyQM and the DSK driver.
		for (int r = FDI; r <= D88; r++)
			EXPECT_EQ(r == row ? 100 : 0, identify(file, driver_row(r))) << "driver " << r;

		opened disk(file, row);
		ASSERT_EQ(LEGACY_FLOPPY_OK, disk.result);
		auto const &ops = disk.ops();
		EXPECT_EQ(HEADS, ops.get_heads_per_disk(*disk.image));
		EXPECT_EQ(TRACKS, ops.get_tracks_per_disk(*disk.image));
		for (int t = 0; t < TRACKS; t++)
			for (int h = 0; h < HEADS; h++)
			{
				ASSERT_EQ(SECTORS, ops.get_sectors_per_track(*disk.image, h, t)) << t << " " << h;
				for (int k = 0; k < SECTORS; k++)
				{
					u8 sector[SECTOR_SIZE];
					ASSERT_EQ(LEGACY_FLOPPY_OK, ops.read_indexed_sector(*disk.image, h, t, k + first, sector, SECTOR_SIZE));
					ASSERT_EQ(0, std::memcmp(sector, &raw[raw_offset(t, h, k)], SECTOR_SIZE)) << t << " " << h << " " << k;
				}
			}

		// by ID reads the same position, and the information of a sector
		u8 sector[SECTOR_SIZE];
		// The sector number counts here exactly as in the indexed call and is not the recorded ID:
		// position 5 is asked for as 5 + first, and the information below reports ID 6 for it in
		// every one of these formats.
		ASSERT_EQ(LEGACY_FLOPPY_OK, ops.read_sector(*disk.image, 1, 17, 5 + first, sector, SECTOR_SIZE));
		EXPECT_EQ(0, std::memcmp(sector, &raw[raw_offset(17, 1, 5)], SECTOR_SIZE));
		// Start values that no correct answer has, so an output left unwritten fails the checks
		// below.
		int c = -1, h = -1, r = -1;
		u32 length = 0;
		unsigned flags = 99;
		ASSERT_EQ(LEGACY_FLOPPY_OK, ops.get_indexed_sector_info(*disk.image, 1, 17, 5 + first, &c, &h, &r, &length, &flags));
		EXPECT_EQ(17, c);
		EXPECT_EQ(1, h);
		EXPECT_EQ(6, r);
		EXPECT_EQ(u32(SECTOR_SIZE), length);
		EXPECT_EQ(0u, flags);
		length = 0;
		EXPECT_EQ(LEGACY_FLOPPY_OK, ops.get_sector_length(*disk.image, 0, 3, first, &length));
		EXPECT_EQ(u32(SECTOR_SIZE), length);
		// a partial read gives the sector's first bytes
		u8 head_bytes[100];
		ASSERT_EQ(LEGACY_FLOPPY_OK, ops.read_indexed_sector(*disk.image, 0, 39, 8 + first, head_bytes, sizeof(head_bytes)));
		EXPECT_EQ(0, std::memcmp(head_bytes, &raw[raw_offset(39, 0, 8)], sizeof(head_bytes)));

		// head, track and sector out of range
		struct place { int head, track, sector; };
		// The last two places are one below the first sector and one past the last: 0 and 10 for
		// Teledisk, -1 and 9 for the others.
		for (auto const &p : { place{ 2, 0, first }, { -1, 0, first }, { 0, TRACKS, first }, { 0, -1, first }, { 0, 0, first - 1 }, { 0, 0, SECTORS + first } })
		{
			EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, ops.read_indexed_sector(*disk.image, p.head, p.track, p.sector, sector, SECTOR_SIZE)) << p.head << " " << p.track << " " << p.sector;
			EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, ops.get_indexed_sector_info(*disk.image, p.head, p.track, p.sector, nullptr, nullptr, nullptr, nullptr, nullptr));
		}
		// a buffer larger than the sector
		u8 big[SECTOR_SIZE + 1];
		// One byte too many is refused as a whole; the driver does not answer with a short read.
		EXPECT_EQ(LEGACY_FLOPPY_INTERNAL, ops.read_indexed_sector(*disk.image, 0, 0, first, big, sizeof(big)));
		// the read-only formats offer no writes
		EXPECT_EQ(row == DSK || row == IMD, ops.write_indexed_sector != nullptr);
	}
}

TEST_F(LegacyFloppyLibdsk, DskWritesLandInPlace)
{
	for (std::string const type : { "dsk", "edsk" })
	{
		SCOPED_TRACE(type);
		opened disk(make(type, "disk." + type), DSK);
		ASSERT_EQ(LEGACY_FLOPPY_OK, disk.result);
		std::size_t const size = disk.file.size();
		// A model of the disk that gets the same changes as the image. Comparing all of it with
		// what libdsk reads back also shows damage to neighbouring sectors.
		bytes expect = raw;
		u8 data[SECTOR_SIZE];
		for (int i = 0; i < SECTOR_SIZE; i++)
			data[i] = u8(i * 7 + 1);
		ASSERT_EQ(LEGACY_FLOPPY_OK, disk.ops().write_indexed_sector(*disk.image, 1, 22, 4, data, SECTOR_SIZE));
		std::memcpy(&expect[raw_offset(22, 1, 4)], data, SECTOR_SIZE);
		// A write of 100 bytes replaces the start of the sector; the other 412 bytes must keep
		// their old contents, as they do in the model.
		ASSERT_EQ(LEGACY_FLOPPY_OK, disk.ops().write_sector(*disk.image, 0, 39, 8, data, 100));
		std::memcpy(&expect[raw_offset(39, 0, 8)], data, 100);
		EXPECT_EQ(size, disk.file.size());
		EXPECT_TRUE(read_back(type, disk.file) == expect);
		u8 big[SECTOR_SIZE + 1] = {};
		EXPECT_EQ(LEGACY_FLOPPY_INTERNAL, disk.ops().write_sector(*disk.image, 0, 0, 0, big, sizeof(big)));
		EXPECT_EQ(size, disk.file.size());
	}

	// a standard file whose first sector claims 8192 bytes: a write that
	// would run into the next track is refused
	bytes file = make("dsk", "claims.dsk");
	// 256 bytes of disk header, 24 bytes of track header, then byte 3 of the first sector's entry,
	// its size code. Code 6 stands for 128 << 6 = 8192 bytes.
	file[256 + 24 + 3] = 6;
	opened disk(file, DSK);
	ASSERT_EQ(LEGACY_FLOPPY_OK, disk.result);
	u32 length = 0;
	ASSERT_EQ(LEGACY_FLOPPY_OK, disk.ops().get_sector_length(*disk.image, 0, 0, 0, &length));
	EXPECT_EQ(8192u, length);
	bytes const data(8192, 0x77);
	// The track holds 9 * 512 = 4608 bytes of data, so 8192 bytes fit the claimed sector size but
	// not the track. The refusal has to come before any byte is written, which the comparison with
	// the untouched copy checks.
	EXPECT_EQ(LEGACY_FLOPPY_INTERNAL, disk.ops().write_sector(*disk.image, 0, 0, 0, data.data(), data.size()));
	EXPECT_TRUE(disk.file == file);
	// 4608 bytes end exactly at the end of the track and are accepted, although they cover the
	// data of all nine sectors: the limit is the claimed size and the track, not 512.
	EXPECT_EQ(LEGACY_FLOPPY_OK, disk.ops().write_sector(*disk.image, 0, 0, 0, data.data(), SECTOR_SIZE * SECTORS));
}

TEST_F(LegacyFloppyLibdsk, ImdWriteExpandsAFillRecordInPlace)
{
	opened disk(make("imd", "disk.imd"), IMD);
	ASSERT_EQ(LEGACY_FLOPPY_OK, disk.result);
	std::size_t const size = disk.file.size();
	// sector 3 of track 0 head 0 is the fourth sector of the disk: one
	// repeated byte, kept as a fill record (type 2)
	ASSERT_EQ(3u, raw_offset(0, 0, 3) / SECTOR_SIZE % 5);
	u8 data[SECTOR_SIZE];
	for (int i = 0; i < SECTOR_SIZE; i++)
		data[i] = u8(i ^ 0x5a);
	ASSERT_EQ(LEGACY_FLOPPY_OK, disk.ops().write_indexed_sector(*disk.image, 0, 0, 3, data, 200));
	// The fill record took a type byte and one data byte. Written to, it becomes a type byte and
	// 512 data bytes, so the file grows by 511 even though just 200 bytes were passed.
	EXPECT_EQ(size + SECTOR_SIZE - 1, disk.file.size());
	// Bytes 200 to 511 have to be expanded from the old fill byte, 0xe8 for this sector, which the
	// model still holds from raw.
	bytes expect = raw;
	std::memcpy(&expect[raw_offset(0, 0, 3)], data, 200);
	EXPECT_TRUE(read_back("imd", disk.file) == expect);

	// the noted tracks moved with the file: a later track reads right
	u8 sector[SECTOR_SIZE];
	ASSERT_EQ(LEGACY_FLOPPY_OK, disk.ops().read_indexed_sector(*disk.image, 1, 30, 2, sector, SECTOR_SIZE));
	EXPECT_EQ(0, std::memcmp(sector, &raw[raw_offset(30, 1, 2)], SECTOR_SIZE));
	ASSERT_EQ(LEGACY_FLOPPY_OK, disk.ops().read_indexed_sector(*disk.image, 0, 0, 3, sector, SECTOR_SIZE));
	EXPECT_EQ(0, std::memcmp(sector, &expect[raw_offset(0, 0, 3)], SECTOR_SIZE));

	// a second write to the now plain record does not grow the file
	ASSERT_EQ(LEGACY_FLOPPY_OK, disk.ops().write_indexed_sector(*disk.image, 0, 0, 3, data, SECTOR_SIZE));
	EXPECT_EQ(size + SECTOR_SIZE - 1, disk.file.size());
	std::memcpy(&expect[raw_offset(0, 0, 3)], data, SECTOR_SIZE);
	EXPECT_TRUE(read_back("imd", disk.file) == expect);
}

TEST(LegacyFloppy, ImdRecordTypesAndMaps)
{
	// one track with cylinder and head maps: types 0, 2, 3, 5, 8
	std::string const comment = "IMD 1.18: test\r\n\x1a";
	// The byte 0x1a ends the comment; the track records start right after it.
	bytes f(comment.begin(), comment.end());
	// Mode 3, cylinder 0, head byte 0xc0, 5 sectors, size code 0. The two top bits of the head
	// byte announce the cylinder and head maps that follow the IDs; the head itself is 0.
	f.insert(f.end(), { 3, 0, 0xc0, 5, 0 });          // 5 sectors of 128 bytes
	f.insert(f.end(), { 11, 12, 13, 14, 15 });         // IDs
	// The maps say cylinder 7 and head 1, while the track is reached as track 0, head 0. The
	// sector information must report the map values, and the lookup must not use them.
	f.insert(f.end(), { 7, 7, 7, 7, 7 });              // cylinders
	f.insert(f.end(), { 1, 1, 1, 1, 1 });              // heads
	// Type 0 is a record without data: the type byte stands alone and the next record follows at
	// once.
	f.push_back(0);
	f.insert(f.end(), { 2, 0x42 });
	f.push_back(3);
	f.insert(f.end(), 128, 0x33);
	f.push_back(5);
	f.insert(f.end(), 128, 0x55);
	// Type 8 is a fill record like type 2, flagged both as deleted and as having a data error.
	f.insert(f.end(), { 8, 0x88 });
	opened disk(f, IMD);
	ASSERT_EQ(LEGACY_FLOPPY_OK, disk.result);
	EXPECT_EQ(1, disk.ops().get_heads_per_disk(*disk.image));
	EXPECT_EQ(1, disk.ops().get_tracks_per_disk(*disk.image));

	// A type_fill of -1 stands for the record without data, where the read answers OK but leaves
	// the buffer as it was.
	struct expect { int type_fill; int id; unsigned flags; };
	expect const cases[] = { { -1, 11, 0 }, { 0x42, 12, 0 }, { 0x33, 13, LEGACY_SECTOR_DELETED_DATA }, { 0x55, 14, LEGACY_SECTOR_DATA_CRC_ERROR }, { 0x88, 15, LEGACY_SECTOR_DELETED_DATA | LEGACY_SECTOR_DATA_CRC_ERROR } };
	for (int k = 0; k < 5; k++)
	{
		u8 sector[128];
		// The fill 0xaa occurs in none of the records, so it tells an untouched buffer from a
		// written one.
		std::memset(sector, 0xaa, sizeof(sector));
		ASSERT_EQ(LEGACY_FLOPPY_OK, disk.ops().read_indexed_sector(*disk.image, 0, 0, k, sector, sizeof(sector)));
		// The last byte is checked, which shows that fill records are expanded over the full 128
		// bytes.
		EXPECT_EQ(cases[k].type_fill < 0 ? 0xaa : cases[k].type_fill, sector[127]) << k;
		int c, h, r;
		unsigned flags;
		ASSERT_EQ(LEGACY_FLOPPY_OK, disk.ops().get_indexed_sector_info(*disk.image, 0, 0, k, &c, &h, &r, nullptr, &flags));
		EXPECT_EQ(7, c);
		EXPECT_EQ(1, h);
		EXPECT_EQ(cases[k].id, r);
		EXPECT_EQ(cases[k].flags, flags) << k;
	}
	u8 data[128] = {};
	// Reading the record without data answers OK, but writing to it is refused, as it has no place
	// for the bytes.
	EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, disk.ops().write_indexed_sector(*disk.image, 0, 0, 0, data, sizeof(data)));
}

// a plain Teledisk file of one track, with sectors in the three encodings
TEST(LegacyFloppy, TelediskEncodingsFlagsAndComment)
{
	// Twelve bytes of header. Bit 0x80 in byte 7 announces a comment block, and byte 9 gives one
	// head.
	bytes f = { 'T', 'D', 0, 0x15, 0, 0, 1, 0x80, 0, 1, 0, 0 };
	// The comment block has a header of 10 bytes, with the text length 3 in bytes 2 and 3,
	// followed by the text. The first track header, with its count of 4 sectors, comes straight
	// after.
	f.insert(f.end(), { 0, 0, 3, 0, 0, 0, 0, 0, 0, 0 });
	f.insert(f.end(), { 'a', 'b', 'c' });
	f.insert(f.end(), { 4, 0, 0, 0 });
	// 1: plain 128 bytes
	f.insert(f.end(), { 0, 0, 1, 0, 0, 0 });
	// The length 129 counts the encoding byte as well as the 128 data bytes. It is stored low byte
	// first.
	f.insert(f.end(), { 129, 0, 0 });
	for (int i = 0; i < 128; i++)
		f.push_back(u8(i));
	// 2: groups: 10 x "AB", then 54 x "CD"
	f.insert(f.end(), { 0, 0, 2, 0, 0x02, 0 });
	// Length 9 is the encoding byte and two groups of 4 bytes, each a 16-bit count and a pair. 10
	// + 54 = 64 pairs make the 128 bytes.
	f.insert(f.end(), { 9, 0, 1, 10, 0, 'A', 'B', 54, 0, 'C', 'D' });
	// 3: runs: a literal of 3 bytes, then a 4-byte pattern (C = 2) 10 times,
	// then the rest a 2-byte pattern 43 times
	f.insert(f.end(), { 0, 0, 3, 0, 0x04, 0 });
	// Length 16 is 1 for the encoding, 5 for the literal, 6 for the first run and 4 for the
	// second. They expand to 3 + 40 + 86 = 129 bytes, one more than the sector holds, so the
	// decoder has to stop at 128 in the middle of a pattern.
	f.insert(f.end(), { 16, 0, 2, 0, 3, 'x', 'y', 'z', 2, 10, 1, 2, 3, 4, 1, 43, 9, 8 });
	// 4: no data
	f.insert(f.end(), { 0, 0, 4, 0, 0x10, 0 });
	// Stands where the next track's sector count would be and ends the track list.
	f.push_back(0xff);

	opened disk(f, TD0);
	ASSERT_EQ(LEGACY_FLOPPY_OK, disk.result);
	EXPECT_EQ(1, disk.ops().get_heads_per_disk(*disk.image));
	EXPECT_EQ(1, disk.ops().get_tracks_per_disk(*disk.image));
	EXPECT_EQ(4, disk.ops().get_sectors_per_track(*disk.image, 0, 0));

	bytes expect[4];
	for (int i = 0; i < 128; i++)
		expect[0].push_back(u8(i));
	for (int i = 0; i < 64; i++)
		expect[1].insert(expect[1].end(), { u8(i < 10 ? 'A' : 'C'), u8(i < 10 ? 'B' : 'D') });
	expect[2] = { 'x', 'y', 'z' };
	for (int i = 0; i < 10; i++)
		expect[2].insert(expect[2].end(), { 1, 2, 3, 4 });
	while (expect[2].size() < 128)
		expect[2].insert(expect[2].end(), { 9, 8 });
	// The loop above goes from 43 to 129 bytes in steps of two; the last byte is dropped, as the
	// decoder must do.
	expect[2].resize(128);
	// The same byte that the read buffer is filled with below: a sector without data answers OK
	// and leaves the buffer alone.
	expect[3].assign(128, 0xee);
	unsigned const flags[4] = { 0, LEGACY_SECTOR_DATA_CRC_ERROR, LEGACY_SECTOR_DELETED_DATA, 0 };
	for (int k = 1; k <= 4; k++)
	{
		bytes sector(128, 0xee);
		ASSERT_EQ(LEGACY_FLOPPY_OK, disk.ops().read_sector(*disk.image, 0, 0, k, sector.data(), sector.size())) << k;
		EXPECT_TRUE(sector == expect[k - 1]) << k;
		unsigned f_out = 99;
		ASSERT_EQ(LEGACY_FLOPPY_OK, disk.ops().get_indexed_sector_info(*disk.image, 0, 0, k, nullptr, nullptr, nullptr, nullptr, &f_out));
		EXPECT_EQ(flags[k - 1], f_out) << k;
	}
	u8 sector[128];
	EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, disk.ops().read_sector(*disk.image, 0, 0, 0, sector, sizeof(sector)));
	EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, disk.ops().read_sector(*disk.image, 0, 0, 5, sector, sizeof(sector)));
	EXPECT_EQ(nullptr, disk.ops().write_sector);

	// the handle opened again through another driver lets the first go
	EXPECT_NE(LEGACY_FLOPPY_OK, disk.image->open(legacy_floppy_drivers[IMD]));
	// The refused open must not leave the Teledisk functions in place, or they would work on data
	// already let go.
	EXPECT_EQ(nullptr, disk.ops().read_sector);

	// an unknown encoding answers 1
	bytes odd = f;
	// 12 of file header, 10 + 3 of comment, 4 of track header, 6 of sector header and 2 of length
	// lead to byte 37, the encoding of sector 1.
	odd[12 + 10 + 3 + 4 + 6 + 2] = 7;
	opened bad(odd, TD0);
	// The open does not look at encodings, so the fault shows up when the sector is read.
	ASSERT_EQ(LEGACY_FLOPPY_OK, bad.result);
	EXPECT_EQ(LEGACY_FLOPPY_INTERNAL, bad.ops().read_sector(*bad.image, 0, 0, 1, sector, sizeof(sector)));
}

TEST(LegacyFloppy, FdiAnswersGeometryOnly)
{
	bytes f(512 + 4 * 256, 0);
	std::memcpy(f.data(), "Formatted Disk Image file", 25);
	// The last track number is stored high byte first: 0, 1 means 1, so two tracks. Read the other
	// way round it would be 256.
	f[142] = 0;
	f[143] = 1;      // tracks - 1
	f[144] = 1;      // heads - 1
	EXPECT_EQ(100, identify(f, FDI));
	// The signature is compared with regard to case, so one changed letter is enough to lose the
	// match.
	f[0] = 'f';
	EXPECT_EQ(0, identify(f, FDI));
	f[0] = 'F';

	opened disk(f, FDI);
	ASSERT_EQ(LEGACY_FLOPPY_OK, disk.result);
	auto const &ops = disk.ops();
	EXPECT_EQ(2, ops.get_heads_per_disk(*disk.image));
	EXPECT_EQ(2, ops.get_tracks_per_disk(*disk.image));
	// No sector count is known for this format, and the answer is 0 rather than an error code.
	EXPECT_EQ(0, ops.get_sectors_per_track(*disk.image, 0, 0));
	u8 buffer[256];
	// An unsupported call must leave its output alone, so this value has to survive.
	u32 length = 1234;
	EXPECT_EQ(LEGACY_FLOPPY_UNSUPPORTED, ops.get_sector_length(*disk.image, 0, 0, 1, &length));
	EXPECT_EQ(1234u, length);
	EXPECT_EQ(LEGACY_FLOPPY_UNSUPPORTED, ops.read_sector(*disk.image, 0, 0, 1, buffer, sizeof(buffer)));
	EXPECT_EQ(LEGACY_FLOPPY_UNSUPPORTED, ops.write_sector(*disk.image, 0, 0, 1, buffer, sizeof(buffer)));
	EXPECT_EQ(LEGACY_FLOPPY_UNSUPPORTED, ops.read_indexed_sector(*disk.image, 0, 0, 0, buffer, sizeof(buffer)));
	EXPECT_EQ(LEGACY_FLOPPY_UNSUPPORTED, ops.write_indexed_sector(*disk.image, 0, 0, 0, buffer, sizeof(buffer)));
	EXPECT_EQ(LEGACY_FLOPPY_UNSUPPORTED, ops.read_track(*disk.image, 0, 0, 0, buffer, sizeof(buffer)));
	EXPECT_EQ(LEGACY_FLOPPY_UNSUPPORTED, ops.get_indexed_sector_info(*disk.image, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
	// new images are not made
	legacy_floppy_create_params const params = { 2, 40, 9, 512, 1, 1 };
	auto io = util::make_vector_read_writer(f);
	legacy_floppy_image created(*io);
	// Passing parameters asks for a new image. The request is refused even though the bytes
	// underneath are a valid FDI file.
	EXPECT_EQ(LEGACY_FLOPPY_UNSUPPORTED, created.open(legacy_floppy_drivers[FDI], &params));
}

// a D88 file: media type, and tracks of sectors with the given IDs, sizes
// and counts at the given track table entries
struct d88_writer
{
	// 32 bytes of header and 164 table entries of 4 bytes. An entry left at zero means that the
	// track is absent.
	bytes file = bytes(688, 0);

	explicit d88_writer(u8 media) { file[27] = media; }
	// Appends the track at the current end of the file and stores that offset in the table, so the
	// order of the calls decides where the data lies. The count goes into every sector header and
	// is passed apart from the list; nothing here makes the two agree.
	d88_writer &track(int entry, std::vector<std::pair<u8, u16>> const &sectors, u8 count)
	{
		u32 const at = u32(file.size());
		// The offset is stored low byte first: entry 11 goes to bytes 76 to 79.
		for (int k = 0; k < 4; k++)
			file[32 + 4 * entry + k] = u8(at >> (8 * k));
		for (auto const &[id, size] : sectors)
		{
			// A header of 16 bytes, with the data size in the last two, low byte first. Cylinder
			// and head come from the two-headed layout, so entry 11 gives cylinder 5, head 1. The
			// size code in byte 3 stays 1, also for sectors of 128 bytes.
			bytes h = { u8(entry / 2), u8(entry % 2), id, 1, count, 0, 0, 0, 0, 0, 0, 0, 0, 0, u8(size), u8(size >> 8) };
			file.insert(file.end(), h.begin(), h.end());
			// Data starts with the sector's ID and counts up, so the first byte read tells which
			// sector was found.
			for (int i = 0; i < size; i++)
				file.push_back(u8(id + i));
		}
		return *this;
	}
	// Writes the stated disk size, moved by size_delta, and returns a copy. The number of bytes in
	// the file does not change, so a delta makes the two disagree.
	bytes done(int size_delta = 0)
	{
		u32 const size = u32(file.size() + size_delta);
		for (int k = 0; k < 4; k++)
			file[28 + k] = u8(size >> (8 * k));
		return file;
	}
};

TEST(LegacyFloppy, D88EdgeCases)
{
	// identify: the stated size must be the file's
	for (auto [delta, score] : { std::pair{ 0, 100 }, { 1, 0 }, { -1, 0 } })
		EXPECT_EQ(score, identify(d88_writer(0x20).track(0, { { 1, 256 } }, 1).done(delta), D88)) << delta;

	// media 0x40: one head, track 5 is entry 5; 0x20: head 1 of track 5 is
	// entry 11
	for (auto [media, heads, entry] : { std::tuple{ u8(0x40), 1, 5 }, { u8(0x30), 1, 5 }, { u8(0x20), 2, 11 } })
	{
		opened disk(d88_writer(media).track(entry, { { 7, 128 }, { 3, 256 } }, 2).done(), D88);
		ASSERT_EQ(LEGACY_FLOPPY_OK, disk.result);
		EXPECT_EQ(heads, disk.ops().get_heads_per_disk(*disk.image));
		// The track count is 82 with one head as well as with two.
		EXPECT_EQ(82, disk.ops().get_tracks_per_disk(*disk.image));
		EXPECT_EQ(2, disk.ops().get_sectors_per_track(*disk.image, heads - 1, 5)) << int(media);
		int r = -1;
		// Index 1 is the second header in file order, whose ID is 3; the IDs need not be sorted.
		EXPECT_EQ(LEGACY_FLOPPY_OK, disk.ops().get_indexed_sector_info(*disk.image, heads - 1, 5, 1, nullptr, nullptr, &r, nullptr, nullptr));
		EXPECT_EQ(3, r);
	}

	// a track of 16 sectors of 256 bytes, IDs 16 down to 1
	std::vector<std::pair<u8, u16>> sixteen;
	// With descending IDs a mix-up of index and ID shows: ID 5 lies at index 11, and index 5 holds
	// ID 11.
	for (int k = 0; k < 16; k++)
		sixteen.push_back({ u8(16 - k), 256 });
	opened disk(d88_writer(0x20).track(2, sixteen, 16).done(), D88);
	ASSERT_EQ(LEGACY_FLOPPY_OK, disk.result);
	auto const &ops = disk.ops();
	u8 buffer[512];
	// The buffer is larger than the 256-byte sector and is refused; half a sector, on the next
	// line, is allowed.
	EXPECT_EQ(LEGACY_FLOPPY_INTERNAL, ops.read_sector(*disk.image, 0, 1, 5, buffer, 512));
	ASSERT_EQ(LEGACY_FLOPPY_OK, ops.read_sector(*disk.image, 0, 1, 5, buffer, 128));
	for (int i = 0; i < 128; i++)
		ASSERT_EQ(u8(5 + i), buffer[i]) << i;
	u32 length = 0;
	EXPECT_EQ(LEGACY_FLOPPY_OK, ops.get_sector_length(*disk.image, 0, 1, 9, &length));
	EXPECT_EQ(256u, length);
	EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, ops.get_sector_length(*disk.image, 0, 1, 17, &length));
	EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, ops.get_indexed_sector_info(*disk.image, 0, 1, 16, nullptr, nullptr, nullptr, nullptr, nullptr));
	int c = -1, h = -1, r = -1;
	unsigned flags = 9;
	ASSERT_EQ(LEGACY_FLOPPY_OK, ops.get_indexed_sector_info(*disk.image, 0, 1, 15, &c, &h, &r, &length, &flags));
	EXPECT_EQ(1, c);
	EXPECT_EQ(0, h);
	EXPECT_EQ(1, r);
	EXPECT_EQ(0u, flags);
	// by index: the index-th header's ID
	ASSERT_EQ(LEGACY_FLOPPY_OK, ops.read_indexed_sector(*disk.image, 0, 1, 3, buffer, 256));
	EXPECT_EQ(13, buffer[0]);
	// a write by ID lands over the start of that sector's data
	u8 const data[4] = { 0xde, 0xad, 0xbe, 0xef };
	std::size_t const size = disk.file.size();
	ASSERT_EQ(LEGACY_FLOPPY_OK, ops.write_sector(*disk.image, 0, 1, 14, data, sizeof(data)));
	EXPECT_EQ(size, disk.file.size());
	// ID 14 is at index 2, so two whole sectors of 16 + 256 bytes and its own header come first:
	// byte 1248. The byte after the four written ones must still hold the old pattern, 18.
	EXPECT_EQ(0, std::memcmp(&disk.file[688 + 2 * (16 + 256) + 16], data, sizeof(data)));
	EXPECT_EQ(u8(14 + 4), disk.file[688 + 2 * (16 + 256) + 16 + 4]);
	EXPECT_EQ(LEGACY_FLOPPY_UNSUPPORTED, ops.read_track(*disk.image, 0, 1, 0, buffer, 256));

	// an absent track, and places out of range
	EXPECT_EQ(0, ops.get_sectors_per_track(*disk.image, 0, 0));
	EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, ops.read_sector(*disk.image, 0, 0, 1, buffer, 1));
	EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, ops.write_sector(*disk.image, 0, 0, 1, buffer, 1));
	EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, ops.read_indexed_sector(*disk.image, 0, 0, 0, buffer, 1));
	EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, ops.get_sector_length(*disk.image, 0, 0, 1, &length));
	EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, ops.get_indexed_sector_info(*disk.image, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
	EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, ops.read_sector(*disk.image, 2, 1, 5, buffer, 1));
	EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, ops.read_sector(*disk.image, 0, 82, 5, buffer, 1));

	// a header beyond the stated disk size
	d88_writer cut(0x20);
	cut.track(0, { { 1, 256 }, { 2, 256 } }, 2);
	// The file has 688 + 2 * 272 = 1232 bytes but states 932. The second header starts at 960, so
	// it is refused by the stated size although its bytes are present.
	bytes short_size = cut.done(-300);
	opened beyond(short_size, D88);
	// Opening does not demand that the stated size matches, unlike identification, which scores
	// such a file 0.
	ASSERT_EQ(LEGACY_FLOPPY_OK, beyond.result);
	EXPECT_EQ(LEGACY_FLOPPY_NO_SECTOR, beyond.ops().get_indexed_sector_info(*beyond.image, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(LegacyFloppy, DamagedFilesAreRefusedOrAnswerErrors)
{
	std::string const imd_comment = "IMD 1.18";
	struct refusal { char const *what; driver_row row; bytes file; };
	std::vector<refusal> cases;
	cases.push_back({ "IMD without the comment's end", IMD, bytes(imd_comment.begin(), imd_comment.end()) });
	bytes imd(imd_comment.begin(), imd_comment.end());
	imd.push_back(0x1a);
	// A track of 2 sectors with size code 2, so 512 bytes each, and the IDs 1 and 2. The first
	// record has type 1 and then the file ends, without its data.
	imd.insert(imd.end(), { 3, 0, 0, 2, 2, 1, 2, 1 });
	cases.push_back({ "IMD cut inside its records", IMD, imd });
	// Takes off the two IDs and the record type, then puts the same IDs back with type 9. The
	// earlier case keeps its own copy of the vector and is not affected.
	imd.resize(imd.size() - 3);
	imd.insert(imd.end(), { 1, 2, 9 });
	cases.push_back({ "IMD record type 9", IMD, imd });
	// The track header announces one sector, but the file ends right behind it.
	cases.push_back({ "Teledisk without the end mark", TD0, { 'T', 'D', 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0 } });
	// The comment claims 0xffff bytes and one is left.
	cases.push_back({ "Teledisk with a comment past the end", TD0, { 'T', 'D', 0, 0, 0, 0, 1, 0x80, 0, 1, 0, 0, 0, 0, 0xff, 0xff, 0xff } });
	cases.push_back({ "Teledisk shorter than its header", TD0, { 'T', 'D', 0 } });
	cases.push_back({ "LZHUF Teledisk of nothing", TD0, { 't', 'd', 0, 0, 0, 0, 1, 0, 0, 1, 0, 0 } });
	cases.push_back({ "CopyQM shorter than its header", CQM, { 'C', 'Q', 0x14 } });
	// Bytes 3 and 4 hold the sector size low byte first, 0 and 2 for 512. Byte 16 is the number of
	// sectors per track and byte 18 the number of heads.
	bytes cqm(133, 0);
	cqm[0] = 'C';
	cqm[1] = 'Q';
	cqm[3] = 0;
	cqm[4] = 2;
	cqm[16] = 9;
	cqm[18] = 3;
	cases.push_back({ "CopyQM with three heads", CQM, cqm });
	bytes dsk(256, 0);
	std::memcpy(dsk.data(), "MV - CPC", 8);
	dsk[48] = 1;
	dsk[49] = 0;
	cases.push_back({ "DSK without heads", DSK, dsk });
	cases.push_back({ "D88 shorter than its header", D88, bytes(100, 0) });
	cases.push_back({ "FDI shorter than its header", FDI, bytes(100, 0) });
	for (auto const &c : cases)
	{
		opened disk(c.file, c.row);
		// Any result other than OK counts as a refusal; the exact code is not fixed by this test.
		EXPECT_NE(LEGACY_FLOPPY_OK, disk.result) << c.what;
	}
}

TEST_F(LegacyFloppyLibdsk, ShortTransfersAnswerOne)
{
	// an extended DSK cut in the middle of its last track: the sectors whose
	// data is missing answer 1 on read and write, and nothing is appended
	bytes file = make("edsk", "disk.edsk");
	// The cut takes all of the last sector, position 8, and 488 bytes of the one before it.
	// Position 0 of the same track is complete and must still be readable.
	file.resize(file.size() - 1000);
	opened disk(file, DSK);
	ASSERT_EQ(LEGACY_FLOPPY_OK, disk.result);
	u8 sector[SECTOR_SIZE] = {};
	EXPECT_EQ(LEGACY_FLOPPY_OK, disk.ops().read_indexed_sector(*disk.image, 1, 39, 0, sector, SECTOR_SIZE));
	EXPECT_EQ(LEGACY_FLOPPY_INTERNAL, disk.ops().read_indexed_sector(*disk.image, 1, 39, 8, sector, SECTOR_SIZE));
	EXPECT_EQ(LEGACY_FLOPPY_INTERNAL, disk.ops().write_indexed_sector(*disk.image, 1, 39, 8, sector, SECTOR_SIZE));
	EXPECT_EQ(file.size(), disk.file.size());

	// a CopyQM file whose data ends early reads zeros past it
	bytes cqm = make("copyqm", "disk.cqm");
	// The whole file is opened first, so that the halving below is the one difference between the
	// two images.
	opened whole(cqm, CQM);
	ASSERT_EQ(LEGACY_FLOPPY_OK, whole.result);
	cqm.resize(cqm.size() / 2);
	opened half(cqm, CQM);
	ASSERT_EQ(LEGACY_FLOPPY_OK, half.result);
	ASSERT_EQ(LEGACY_FLOPPY_OK, half.ops().read_indexed_sector(*half.image, 1, 39, 8, sector, SECTOR_SIZE));
	// The last sector of the raw disk is number 719, which is pseudo-random and not a fill sector,
	// so zeros cannot have come from the source. The start of the disk lies before the cut and
	// still reads as in raw.
	EXPECT_EQ(bytes(SECTOR_SIZE, 0), bytes(sector, sector + SECTOR_SIZE));
	ASSERT_EQ(LEGACY_FLOPPY_OK, half.ops().read_indexed_sector(*half.image, 0, 0, 0, sector, SECTOR_SIZE));
	EXPECT_EQ(0, std::memcmp(sector, &raw[0], SECTOR_SIZE));
}

} // anonymous namespace
