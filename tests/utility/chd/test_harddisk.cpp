// Hard-disk view: the geometry guessed for raw images, sector transfers at
// a data offset and past the end, and the geometry metadata of a CHD.

#include "harddisk.h"

#include "chd.h"

#include "osd/output_capture.h"
#include "utility/memory_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;
using vorn_test::memory_stream;

TEST(HardDiskRaw, GeometryGuesses)
{
	struct { std::uint64_t length; std::uint32_t offset; std::uint32_t c, h, s; } const cases[] = {
		{ 10'321'920, 0, 20, 16, 63 },       // 20160 sectors
		{ 0, 0, 0, 16, 63 },                 // nothing at all
		{ 67 * 512, 0, 1, 2, 34 },           // 67 is prime: taken as 68 = 34 x 2
		{ 10'321'920 + 64, 64, 20, 16, 63 }, // the same sectors behind a header
		{ 100, 512, 0, 16, 63 },             // data offset past the end
	};
	for (auto const &c : cases)
	{
		vorn_test::output_capture out;
		auto data = std::make_shared<bytes>(c.length);
		memory_stream stream(data);
		auto view = hard_disk_info::open(stream, c.offset);
		ASSERT_TRUE(view) << c.length;
		EXPECT_EQ(c.c, view->cylinders()) << c.length;
		EXPECT_EQ(c.h, view->heads()) << c.length;
		EXPECT_EQ(c.s, view->sectors()) << c.length;
		EXPECT_EQ(512u, view->sector_bytes());
		if (c.length == 10'321'920)
		{
			EXPECT_EQ("Guessed CHS of 20/16/63\n", out.verbose());
		}
	}
}

TEST(HardDiskRaw, SectorsAtTheDataOffsetAndPastTheEnd)
{
	auto data = std::make_shared<bytes>(16 + 4 * 512, 0);
	for (int s = 0; s < 4; ++s)
		std::fill_n(data->begin() + 16 + s * 512, 512, std::uint8_t(0x10 + s));
	memory_stream stream(data);
	auto view = hard_disk_info::open(stream, 16);
	ASSERT_TRUE(view);

	bytes sector(512);
	ASSERT_TRUE(view->read(2, sector.data()));
	EXPECT_EQ(bytes(512, 0x12), sector);
	ASSERT_TRUE(view->write(1, bytes(512, 0xee).data()));
	EXPECT_EQ(0xee, (*data)[16 + 512]);
	EXPECT_EQ(0x12, (*data)[16 + 1024]);

	EXPECT_FALSE(view->read(4, sector.data()));    // past the end
	data->resize(16 + 3 * 512 + 100);
	EXPECT_FALSE(view->read(3, sector.data()));    // only part of the sector is there

	// past the end nothing is written and the file does not grow
	std::size_t const size = data->size();
	EXPECT_FALSE(view->write(3, bytes(512, 1).data()));
	EXPECT_FALSE(view->write(40, bytes(512, 1).data()));
	EXPECT_EQ(size, data->size());

	stream.limit_writes(16 + 512 * 2 + 10);
	EXPECT_FALSE(view->write(2, bytes(512, 1).data()));

	memory_stream broken(data);
	broken.fail_length(true);
	EXPECT_FALSE(hard_disk_info::open(broken, 0));
}

TEST(HardDiskChd, GeometryFromMetadataAndUnitsAsSectors)
{
	chd_file chd;
	ASSERT_FALSE(chd.create_on_stream(std::make_unique<memory_stream>(std::make_shared<bytes>()), 512 * 4 * 16 * 512, 4096, 512, chd_file::codec_tags{ }));
	EXPECT_FALSE(hard_disk_info::open(chd));   // no geometry yet

	ASSERT_FALSE(chd.store_metadata(HARD_DISK_METADATA_TAG, 0, std::string_view("CYLS:512,HEADS:4\0", 17)));
	EXPECT_FALSE(hard_disk_info::open(chd));   // not four numbers
	ASSERT_FALSE(chd.store_metadata(HARD_DISK_METADATA_TAG, 0, std::string_view("CYLS:512,HEADS:4,SECS:16,BPS:256\0", 33)));
	EXPECT_FALSE(hard_disk_info::open(chd));   // sectors are not the units
	ASSERT_FALSE(chd.store_metadata(HARD_DISK_METADATA_TAG, 0, std::string_view("CYLS:512,HEADS:4,SECS:16,BPS:512\0", 33)));

	auto view = hard_disk_info::open(chd);
	ASSERT_TRUE(view);
	EXPECT_EQ(512u, view->cylinders());
	EXPECT_EQ(4u, view->heads());
	EXPECT_EQ(16u, view->sectors());
	EXPECT_EQ(512u, view->sector_bytes());

	ASSERT_TRUE(view->write(9, bytes(512, 0x99).data()));
	bytes unit(512);
	ASSERT_FALSE(chd.load_units(9, unit.data(), 1));
	EXPECT_EQ(bytes(512, 0x99), unit);
	ASSERT_TRUE(view->read(9, unit.data()));
	EXPECT_EQ(bytes(512, 0x99), unit);
	EXPECT_FALSE(view->read(512 * 4 * 16, unit.data()));
}

} // anonymous namespace
