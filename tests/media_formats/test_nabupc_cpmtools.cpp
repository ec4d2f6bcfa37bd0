// NABU PC CP/M disks exchanged with Debian's cpmtools: disks made by
// mkfs.cpm and cpmcp load into flux whose sectors hold cpmtools' directory
// and files, and disks saved here list and copy out with cpmls and cpmcp.
// cpmtools reads ./diskdefs first, so every command runs in a scratch folder
// holding a copy of the fixture's disk definitions.

#include "nabupc_dsk.h"

#include "ioprocsfill.h"
#include "media_formats/cpmtools_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace {

struct disk_kind
{
	char const *def;   // diskdef name
	std::size_t size;  // file size of a full disk
	int sides;
	int block_size;
};

disk_kind const KINDS[] = {
	{ "nabu-ss", 204'800, 1, 1024 },
	{ "nabu-ds", 409'600, 2, 2048 },
	{ "nabu-ds42", 430'080, 2, 2048 },
};

// where a byte of the file lies on the disk: track, side, sector 1-5, offset
struct disk_place { int track, side, sector, offset; };

disk_place place_of(disk_kind const &k, std::size_t file_offset)
{
	int const track_side = int(file_offset / 5120);
	return { track_side / k.sides, track_side % k.sides, int(file_offset % 5120) / 1024 + 1, int(file_offset % 1024) };
}

class NabuCpmtools : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::string const missing = m_folder.prepare();
		ASSERT_TRUE(missing.empty()) << missing;
	}

	int run(std::string const &command, std::string *output = nullptr) { return m_folder.run(command, output); }

	// the file names cpmls lists for user 0, sorted
	std::set<std::string> listing(disk_kind const &k, std::string const &image)
	{
		std::string out;
		int status = -1;
		std::set<std::string> names = m_folder.listing(k.def, image, &out, &status);
		EXPECT_EQ(0, status) << out;
		return names;
	}

	static std::vector<u8> to_bytes(std::string const &s) { return std::vector<u8>(s.begin(), s.end()); }

	vorn_test::cpmtools_folder m_folder;
};

// file contents of whole 128-byte records, so cpmcp gives them back as they are
std::string pattern(std::size_t size, u8 seed)
{
	std::string s(size, '\0');
	for (std::size_t i = 0; i < size; i++)
		s[i] = char(u8(i * 7 + seed + (i >> 8)));
	return s;
}

TEST_F(NabuCpmtools, DisksMadeByCpmtoolsLoadWithTheirDirectoryAndFiles)
{
	for (disk_kind const &k : KINDS)
	{
		SCOPED_TRACE(k.def);
		std::remove(m_folder.file("disk.img").c_str());
		m_folder.write("hello.txt", pattern(3072, 1));
		m_folder.write("big.bin", pattern(9 * 1024, 2));
		std::string out;
		ASSERT_EQ(0, run(std::string("mkfs.cpm -f ") + k.def + " disk.img", &out)) << out;
		ASSERT_EQ(0, run(std::string("cpmcp -f ") + k.def + " disk.img hello.txt big.bin 0:", &out)) << out;

		// mkfs.cpm writes only up to the last used block: fill the disk up
		// to its full size as an unwritten disk reads
		std::string file = m_folder.read("disk.img");
		ASSERT_LE(file.size(), k.size);
		file.resize(k.size, char(0xe5));
		m_folder.write("disk.img", file);
		std::vector<u8> const bytes = to_bytes(file);

		auto io = util::make_memory_reader(bytes.data(), bytes.size());
		// no CP/M loader on a cpmtools disk: size alone
		EXPECT_EQ(4, FLOPPY_NABUPC_CPM_FORMAT.identify(*io, floppy_image::FORM_525, {}));
		floppy_image image(42, 2, floppy_image::FORM_525);
		ASSERT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.load(*io, floppy_image::FORM_525, {}, image));
		EXPECT_EQ(k.sides == 1 ? floppy_image::SSDD : floppy_image::DSDD, image.variant());

		auto sector = [&image] (disk_place const &p) {
			auto const table = floppy_image_format_t::extract_sectors_mfm(floppy_image_format_t::bitstream_from_track(p.track, p.side, 2000, image));
			return table[p.sector];
		};

		// the directory starts in the first sector after the reserved track:
		// track 1 side 0 on one side, track 0 side 1 on two
		disk_place const dir = place_of(k, 5120);
		EXPECT_EQ(k.sides == 1 ? 1 : 0, dir.track);
		EXPECT_EQ(k.sides == 1 ? 0 : 1, dir.side);
		auto const dirsec = sector(dir);
		ASSERT_EQ(1024u, dirsec.size());

		// find each file's first extent and compare its first block's bytes
		// in the flux with the file
		for (auto [name, ext, contents] : { std::tuple{ "HELLO   ", "TXT", pattern(3072, 1) }, std::tuple{ "BIG     ", "BIN", pattern(9 * 1024, 2) } })
		{
			SCOPED_TRACE(name);
			int found = -1;
			for (int e = 0; e < 32; e++)
				if (dirsec[e * 32] == 0 && !std::memcmp(&dirsec[e * 32 + 1], name, 8) && !std::memcmp(&dirsec[e * 32 + 9], ext, 3) && dirsec[e * 32 + 12] == 0)
					found = e;
			ASSERT_GE(found, 0);
			u8 const *entry = &dirsec[found * 32];
			// records in the last logical extent of this entry
			std::size_t const records = contents.size() / 128;
			EXPECT_EQ(records % 128 == 0 ? 128u : records % 128, entry[15]);
			int const block = entry[16];
			EXPECT_GE(block, 3) << "the directory takes blocks 0 to 2";
			std::size_t const first = 5120 + std::size_t(block) * k.block_size;
			for (std::size_t off = 0; off < std::size_t(k.block_size) && off < contents.size(); off += 1024)
			{
				disk_place const p = place_of(k, first + off);
				auto const data = sector(p);
				ASSERT_EQ(1024u, data.size()) << p.track << "/" << p.side << "/" << p.sector;
				EXPECT_EQ(0, std::memcmp(data.data(), contents.data() + off, 1024)) << p.track << "/" << p.side << "/" << p.sector;
			}
		}

		// saved back, the file is the same and cpmls lists the same files
		std::vector<u8> saved;
		auto rw = util::make_vector_read_writer(saved);
		ASSERT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.save(*rw, {}, image));
		EXPECT_TRUE(saved == bytes) << "saved " << saved.size() << " bytes";
		m_folder.write("saved.img", std::string(saved.begin(), saved.end()));
		EXPECT_EQ(0, run("cmp disk.img saved.img"));
		EXPECT_EQ((std::set<std::string>{ "big.bin", "hello.txt" }), listing(k, "saved.img"));
	}
}

// a disk written here from sectors and saved through the format: cpmtools
// lists its directory and copies the file out unchanged
TEST_F(NabuCpmtools, DisksSavedHereReadWithCpmtools)
{
	for (disk_kind const &k : KINDS)
	{
		SCOPED_TRACE(k.def);
		int const tracks = int(k.size / 5120 / k.sides);
		std::vector<u8> disk(k.size, 0xe5);

		// one directory entry: user 0, NOTE.TXT, 24 records in three 1K
		// blocks (3, 4, 5) or two 2K blocks (3, 4) after the directory's 3
		std::string const contents = pattern(3072, 9);
		u8 *const entry = &disk[5120];
		std::memset(entry, 0, 32);
		std::memcpy(entry + 1, "NOTE    TXT", 11);
		entry[15] = 24;
		int const blocks = int(contents.size() + k.block_size - 1) / k.block_size;
		for (int b = 0; b < blocks; b++)
		{
			entry[16 + b] = u8(3 + b);
			std::size_t const off = 5120 + std::size_t(3 + b) * k.block_size;
			std::size_t const len = std::min<std::size_t>(k.block_size, contents.size() - b * k.block_size);
			std::memcpy(&disk[off], contents.data() + b * k.block_size, len);
		}

		// build every track side of a fresh image from those sectors
		floppy_image image(42, 2, floppy_image::FORM_525);
		for (int t = 0; t < tracks; t++)
			for (int s = 0; s < k.sides; s++)
			{
				ibm_sector sectors[5];
				std::size_t const base = std::size_t(t * k.sides + s) * 5120;
				for (int n = 0; n < 5; n++)
					sectors[n] = ibm_sector{ u8(t), u8(s), u8(n + 1), 3, 1024, &disk[base + n * 1024], false, false };
				nabupc_format::build_nabu_track_mfm(t, s, image, 100000, 5, sectors, 80, 32, 22, true, k.sides);
			}

		std::vector<u8> saved;
		auto rw = util::make_vector_read_writer(saved);
		ASSERT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.save(*rw, {}, image));
		ASSERT_EQ(k.size, saved.size());
		EXPECT_TRUE(saved == disk);
		m_folder.write("written.img", std::string(saved.begin(), saved.end()));

		EXPECT_EQ(std::set<std::string>{ "note.txt" }, listing(k, "written.img"));
		std::remove(m_folder.file("note.out").c_str());
		std::string out;
		ASSERT_EQ(0, run(std::string("cpmcp -f ") + k.def + " written.img 0:note.txt note.out", &out)) << out;
		EXPECT_EQ(contents, m_folder.read("note.out"));
	}
}

} // namespace
