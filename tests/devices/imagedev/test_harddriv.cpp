// Hard-disk image device: creating a CHD with the default geometry, using a
// read-only CHD through a difference file, refusing CHDs that name an unknown codec,
// the 2MG and HDI headers of raw images, and the load callback.

#include "imagedev/harddriv.h"

#include "chd.h"
#include "harddisk.h"

#include "devices/cpu/z80/z80_test_system.h"
#include "emu/fatal_text.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

// A file that cannot be opened reads as an empty vector; no error is raised here.
bytes read_file(std::string const &path)
{
	std::ifstream in(path, std::ios::binary);
	return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(std::string const &path, bytes const &data)
{
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<char const *>(data.data()), data.size());
}

// Stores v with its low byte first; b must already reach at + 4 bytes. For example, put_le32(b, 8,
// 4096) puts 00 10 00 00 into bytes 8 to 11.
void put_le32(bytes &b, std::size_t at, std::uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i)); }

class HardDiskDevice : public ::testing::Test
{
protected:
	HardDiskDevice()
	{
		m_machine = std::make_unique<z80_test::machine>(z80_test::setup().devices([] (machine_config &config, device_t &owner)
		{
			config.add_device_by_type("hdd", HARDDISK, 0);
		}));
		// The drive builds its difference files below this folder, which is why the tests look for
		// them as path("diffs/NAME.dif"). The option has to be in place before the first load.
		m_machine->options.assign_value("diff_directory", m_scratch.file("diffs"), OPTION_PRIORITY_CMDLINE);
	}

	harddisk_image_device &drive() { return *m_machine->config.root_device().subdevice<harddisk_image_device>("hdd"); }
	std::string path(char const *name) const { return m_scratch.file(name); }
	static std::string fixture(char const *name) { return std::string(VORN_TEST_DATA_DIR) + "/chd/" + name; }

	// Declared before m_machine, so the folder is destroyed after it and outlives the files that
	// the drive may still hold open.
	vorn_test::scratch_folder m_scratch;
	std::unique_ptr<z80_test::machine> m_machine;
};


TEST_F(HardDiskDevice, CreateWithDefaultsGivesSixteenMegabytes)
{
	EXPECT_EQ(1u, drive().formats().size());
	EXPECT_EQ((std::vector<std::string>{ "chd", "hd", "hdv", "2mg", "hdi" }), drive().formats()[0]->extensions());
	EXPECT_EQ("C1-[512]-1024;H1/2/[4]/8;S1-[16]-64;L128/256/[512]/1024;K512/1024/2048/[4096]", drive().formats()[0]->optspec());

	// the guide names the letters of that text
	std::string letters;
	// The letters are joined in the guide's own order, which has to follow the order of the option
	// text above: C, H, S, L, K.
	for (auto const &entry : drive().creation_option_guide())
		letters += entry.letter;
	EXPECT_EQ("CHSLK", letters);
	EXPECT_STREQ("hunksize", drive().creation_option_guide().find('K')->identifier);
	EXPECT_STREQ("Sector Bytes", drive().creation_option_guide().find('L')->display_name);

	// With no value set, each option takes the bracketed number of the option text: 512 cylinders,
	// 4 heads, 16 sectors, 512 bytes a sector and hunks of 4096.
	image_option_values const defaults;
	// a hard disk is not creatable through the image's open plan: a new
	// file is opened for writing and handed to the device's creation step
	EXPECT_EQ(IMAGE_INIT_FAIL, drive().create(path("refused.chd"), 0, &defaults));
	EXPECT_EQ(std::error_condition(std::errc::no_such_file_or_directory), drive().image_error_code());
	// Opening the file comes first because call_create takes no path: it builds the CHD in the
	// file the drive already has open.
	ASSERT_FALSE(drive().reopen_read_write(path("new.chd")));
	ASSERT_EQ(0, drive().call_create(0, &defaults));
	hard_disk_info *const view = drive().get_info();
	ASSERT_TRUE(view);
	EXPECT_EQ(512u, view->cylinders());
	EXPECT_EQ(4u, view->heads());
	EXPECT_EQ(16u, view->sectors());
	EXPECT_EQ(512u, view->sector_bytes());
	chd_file *const chd = drive().get_chd_file();
	ASSERT_TRUE(chd);
	// 512 cylinders x 4 heads x 16 sectors x 512 bytes = 16,777,216 bytes.
	EXPECT_EQ(16u * 1024 * 1024, chd->logical_bytes());
	EXPECT_EQ(4096u, chd->hunk_bytes());
	EXPECT_EQ(512u, chd->unit_bytes());
	std::string text;
	ASSERT_FALSE(chd->load_metadata(HARD_DISK_METADATA_TAG, 0, text));
	// The length is given so that the closing zero counts: 32 characters of text and the zero byte
	// make 33.
	EXPECT_EQ(std::string("CYLS:512,HEADS:4,SECS:16,BPS:512\0", 33), text);

	// Sector 77 starts at byte 77 x 512 = 39,424, which is 2560 bytes into hunk 9, so this write
	// covers only a part of a hunk. It must survive the unload and be read back after the next
	// load.
	ASSERT_TRUE(view->write(77, bytes(512, 0x5a).data()));
	drive().unload();
	EXPECT_FALSE(drive().get_info());

	// mounted again, writeable in place
	ASSERT_FALSE(drive().load(path("new.chd")));
	bytes sector(512);
	ASSERT_TRUE(drive().get_info()->read(77, sector.data()));
	EXPECT_EQ(bytes(512, 0x5a), sector);
	EXPECT_EQ(drive().get_chd_file()->version(), 5u);

	// Each value differs from its default, so an option that was ignored would show. The disk
	// becomes 2 x 1 x 8 x 256 = 4096 bytes, or four hunks of 1024.
	image_option_values small;
	small.set_int('C', 2);
	small.set_int('H', 1);
	small.set_int('S', 8);
	small.set_int('L', 256);
	small.set_int('K', 1024);
	drive().unload();
	ASSERT_FALSE(drive().reopen_read_write(path("small.chd")));
	ASSERT_EQ(0, drive().call_create(0, &small));
	EXPECT_EQ(2u * 8 * 256, drive().get_chd_file()->logical_bytes());
	EXPECT_EQ(256u, drive().get_info()->sector_bytes());
}

TEST_F(HardDiskDevice, CreateWithoutOptionsIsFatal)
{
	// The file is opened first, so that the missing options are what stops call_create and not a
	// missing file.
	EXPECT_EQ("harddisk_image_device::call_create: Expected create_args to not be nullptr",
			vorn_test::fatal_text([this] { ASSERT_FALSE(drive().reopen_read_write(path("none.chd"))); drive().call_create(0, nullptr); }));
}

TEST_F(HardDiskDevice, ReadOnlyChdIsWrittenThroughADifferenceFile)
{
	// a version-3 CHD is never written: hunks of 1024 bytes, sectors of 256,
	// hunk 0 holding bytes 7 x i + 3
	std::filesystem::copy_file(fixture("v3.chd"), path("base.chd"));
	// Kept to compare with the file after each unload: whatever the drive writes, base.chd must
	// stay the same byte for byte.
	bytes const before = read_file(path("base.chd"));
	// The expected content of a sector, from the formula above. The cast keeps the low 8 bits, so
	// sector x 256 drops out and each sector begins 3, 10, 17.
	auto original = [] (std::size_t sector)
	{
		bytes b(256);
		for (std::size_t i = 0; i < 256; ++i)
			b[i] = std::uint8_t((sector * 256 + i) * 7 + 3);
		return b;
	};

	ASSERT_FALSE(drive().load(path("base.chd")));
	ASSERT_TRUE(drive().get_info());
	EXPECT_EQ(2u, drive().get_info()->cylinders());
	EXPECT_EQ(256u, drive().get_info()->sector_bytes());
	EXPECT_TRUE(std::filesystem::exists(path("diffs/base.dif")));
	ASSERT_TRUE(drive().get_chd_file());
	// The CHD in use is the difference file; its parent is base.chd, which supplies what has not
	// been written.
	EXPECT_TRUE(drive().get_chd_file()->parent());

	bytes sector(256);
	ASSERT_TRUE(drive().get_info()->read(1, sector.data()));
	EXPECT_EQ(original(1), sector);
	ASSERT_TRUE(drive().get_info()->write(1, bytes(256, 0xc3).data()));
	drive().unload();
	EXPECT_EQ(before, read_file(path("base.chd")));

	// mounted again: the same difference file, with the sector written
	ASSERT_FALSE(drive().load(path("base.chd")));
	ASSERT_TRUE(drive().get_info()->read(1, sector.data()));
	EXPECT_EQ(bytes(256, 0xc3), sector);
	// Sectors 1 and 2 share hunk 0, as a hunk holds four sectors. The write to sector 1 must
	// therefore have carried the rest of the hunk over from the parent.
	ASSERT_TRUE(drive().get_info()->read(2, sector.data()));
	EXPECT_EQ(original(2), sector);
	drive().unload();
	EXPECT_EQ(before, read_file(path("base.chd")));
}

TEST_F(HardDiskDevice, ChdsThatCannotBeUsedFailAndStayUntouched)
{
	// Each case overwrites four bytes of a good version-5 CHD header at offset "at" and names the
	// error text that the load must leave.
	struct { char const *what; std::size_t at; std::uint32_t value; std::string message; } const cases[] = {
		{ "codec", 16, 0x61626364, "Unknown compression type" },    // 'abcd'
		{ "version", 12, 9, "Mismatched DIFF and CHD or unsupported CHD version" },
	};
	for (auto const &c : cases)
	{
		bytes file = read_file(fixture("v5.chd"));
		// CHD headers are big-endian, so the top byte goes first: version 9 becomes 00 00 00 09 at
		// offsets 12 to 15.
		for (int i = 0; i < 4; ++i)
			file[c.at + i] = std::uint8_t(c.value >> (24 - 8 * i));
		write_file(path("bad.chd"), file);

		// load gives a true value on failure. The checks after it make sure that the refused file
		// was not changed and that no difference file was left behind.
		EXPECT_TRUE(drive().load(path("bad.chd"))) << c.what;
		EXPECT_EQ(c.message, drive().error_text()) << c.what;
		EXPECT_FALSE(drive().get_info()) << c.what;
		EXPECT_EQ(file, read_file(path("bad.chd"))) << c.what;
		EXPECT_FALSE(std::filesystem::exists(path("diffs/bad.dif"))) << c.what;
	}

	// a read-only CHD without geometry metadata is refused before a
	// difference file is made for it
	std::filesystem::copy_file(fixture("v4.chd"), path("nogeometry.chd"));
	EXPECT_TRUE(drive().load(path("nogeometry.chd")));
	EXPECT_EQ("Can't find metadata", drive().error_text());
	EXPECT_FALSE(drive().get_info());
	EXPECT_FALSE(std::filesystem::exists(path("diffs/nogeometry.dif")));
	EXPECT_EQ(read_file(fixture("v4.chd")), read_file(path("nogeometry.chd")));

	// nor does a writeable one
	{
		// The block closes both files before the drive opens plain.chd. No geometry metadata is
		// stored in it.
		chd_file base;
		ASSERT_FALSE(base.open_file(fixture("v4.chd"), false));
		chd_file plain;
		ASSERT_FALSE(plain.create_file(path("plain.chd"), 4096, 4096, chd_file::codec_tags{ }, base));
	}
	EXPECT_TRUE(drive().load(path("plain.chd")));
	EXPECT_FALSE(drive().get_info());
	EXPECT_FALSE(drive().get_chd_file());
}

TEST_F(HardDiskDevice, RawImagesAndTheirHeaders)
{
	// "make" builds the image only when its case runs, so the images of about 10 MB are not all
	// held at once. "verbose" is the expected end of the log and is compared only for cases that
	// load. The size 10'321'920 is 20 x 16 x 63 x 512, hence the guess of 20/16/63.
	struct { char const *name; std::function<bytes ()> make; bool loads; std::uint32_t cylinders; char const *verbose; } const cases[] = {
		{ "plain.hd", [] { return bytes(10'321'920); }, true, 20, "Guessed CHS of 20/16/63\n" },
		{ "disk.img", [] {
				// a 2MG header is taken whatever the extension
				bytes b(64 + 20 * 16 * 63 * 512);
				// The first four bytes identify the format and the next four are the creator that
				// the message repeats.
				std::memcpy(b.data(), "2IMGVORN", 8);
				put_le32(b, 24, 64);
				return b; }, true, 20, "harddriv: detected 2MG, creator is VORN, data at 00000040\nGuessed CHS of 20/16/63\n" },
		{ "far.2mg", [] {
				bytes b(4096);
				std::memcpy(b.data(), "2IMGVORN", 8);
				// The data would start at 5000, past the end of a file of 4096 bytes, so the load
				// fails.
				put_le32(b, 24, 5000);
				return b; }, false, 0, "" },
		{ "good.HDI", [] {
				bytes b(4096 + 20 * 16 * 63 * 512);
				// Offset 8 holds where the data starts and offset 12 its size. Here the two add up
				// to the file's length, which the next case breaks.
				put_le32(b, 8, 4096);
				put_le32(b, 12, 20 * 16 * 63 * 512);
				return b; }, true, 20, "harddriv: detected Anex86 HDI, data at 00001000\nGuessed CHS of 20/16/63\n" },
		{ "sizeless.hdi", [] {
				// the size does not match: the whole file from offset 0, no message
				bytes b(20 * 16 * 63 * 512);
				put_le32(b, 8, 4096);
				put_le32(b, 12, 1234);
				return b; }, true, 20, "Guessed CHS of 20/16/63\n" },
		{ "far.hdi", [] {
				bytes b(4096);
				// A start of 8192 lies beyond the 4096 bytes of the file. This fails the load,
				// where the size mismatch above only falls back to offset 0.
				put_le32(b, 8, 8192);
				return b; }, false, 0, "" },
	};
	for (auto const &c : cases)
	{
		write_file(path(c.name), c.make());
		// Created before the load and anew for each case, so it holds the messages of this one
		// load.
		vorn_test::output_capture out;
		bool const failed = drive().load(path(c.name)) != IMAGE_INIT_PASS;
		EXPECT_EQ(c.loads, !failed) << c.name;
		if (c.loads)
		{
			ASSERT_TRUE(drive().get_info()) << c.name;
			EXPECT_EQ(c.cylinders, drive().get_info()->cylinders()) << c.name;
			EXPECT_FALSE(drive().get_chd_file());
			// after the image layer's own line about the opened file
			EXPECT_TRUE(out.verbose().ends_with(c.verbose)) << c.name << ": " << out.verbose();
		}
		// Also done after a failed load, so that each case starts from an empty drive.
		drive().unload();
	}

	// the data offset moves sector 0
	bytes b(4096 + 20 * 16 * 63 * 512);
	put_le32(b, 8, 4096);
	put_le32(b, 12, 20 * 16 * 63 * 512);
	// The first byte after the header. Read without the data offset, it would be the start of
	// sector 8 (4096 / 512) and sector 0 would begin with 0.
	b[4096] = 0x77;
	write_file(path("data.hdi"), b);
	ASSERT_FALSE(drive().load(path("data.hdi")));
	bytes sector(512);
	ASSERT_TRUE(drive().get_info()->read(0, sector.data()));
	EXPECT_EQ(0x77, sector[0]);
}

TEST_F(HardDiskDevice, LoadCallbackDecides)
{
	int calls = 0;
	int unloads = 0;
	drive().set_device_load([&calls] (harddisk_image_device &) { ++calls; return 0; });
	drive().set_device_unload([&unloads] (harddisk_image_device &) { ++unloads; });
	// The file has the CHD signature but ends after 10 bytes, too short for a header, so no disk
	// can come from it.
	write_file(path("bad.chd"), bytes{ 'V', 'C', 'o', 'm', 'p', 'r', 'H', 'D', 0, 0 });
	EXPECT_FALSE(drive().load(path("bad.chd")));   // the image failed, the callback passed
	EXPECT_EQ(1, calls);
	EXPECT_FALSE(drive().get_info());
	// The unload callback runs even though no disk was ever mounted.
	drive().unload();
	EXPECT_EQ(1, unloads);

	// The reverse case: a raw image of 64 sectors is fine in itself, but the callback's non-zero
	// result makes the load fail.
	drive().set_device_load([] (harddisk_image_device &) { return 1; });
	write_file(path("good.hd"), bytes(512 * 64));
	EXPECT_TRUE(drive().load(path("good.hd")));
}

} // anonymous namespace
