// D88 images: identification by the header's size and media type, the
// tracks of each media type, the records' flags, and the refusal of files
// whose records run past their end or past the format's limits.

#include "d88_dsk.h"

#include "ioprocsfill.h"
#include "media_formats/disk_tools_folder.h"
#include "media_formats/track_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bytes = std::vector<u8>;

struct record
{
	u8 c, h, r, n;
	u8 deleted = 0;
	u8 status = 0;
	int size = 256;
};

// a D88 file; tracks[i] are the records of table entry i (empty: none)
bytes d88_file(u8 media_type, std::vector<std::vector<record>> const &tracks, u16 count_override = 0)
{
	bytes f(0x2b0, 0);
	f[27] = media_type;
	for (std::size_t i = 0; i < tracks.size(); i++)
	{
		if (tracks[i].empty())
			continue;
		u32 const at = u32(f.size());
		for (int k = 0; k < 4; k++)
			f[32 + 4 * i + k] = u8(at >> (8 * k));
		for (record const &r : tracks[i])
		{
			u16 const count = count_override ? count_override : u16(tracks[i].size());
			bytes h = { r.c, r.h, r.r, r.n, u8(count), u8(count >> 8), 0, r.deleted, r.status, 0, 0, 0, 0, 0, u8(r.size), u8(r.size >> 8) };
			f.insert(f.end(), h.begin(), h.end());
			for (int j = 0; j < r.size; j++)
				f.push_back(u8(r.r * 8 + r.c + j));
		}
	}
	u32 const size = u32(f.size());
	for (int k = 0; k < 4; k++)
		f[28 + k] = u8(size >> (8 * k));
	return f;
}

std::vector<record> sectors(u8 c, u8 h, int count, u8 n = 1)
{
	std::vector<record> rs;
	for (int k = 1; k <= count; k++)
		rs.push_back({ c, h, u8(k), n, 0, 0, 128 << n });
	return rs;
}

bool load(bytes const &file, floppy_image &image, u32 form_factor = floppy_image::FORM_525)
{
	auto io = util::make_memory_reader(file.data(), file.size());
	return FLOPPY_D88_FORMAT.load(*io, form_factor, {}, image);
}

TEST(D88Format, IdentifyBySizeAndMediaType)
{
	bytes good = d88_file(0x00, { sectors(0, 0, 2) });
	auto io = util::make_memory_reader(good.data(), good.size());
	EXPECT_EQ(20, FLOPPY_D88_FORMAT.identify(*io, floppy_image::FORM_525, {}));

	bytes longer = good;
	longer.push_back(0);
	bytes odd_media = good;
	odd_media[27] = 0x50;
	for (bytes const *f : { &longer, &odd_media })
	{
		auto io2 = util::make_memory_reader(f->data(), f->size());
		EXPECT_EQ(0, FLOPPY_D88_FORMAT.identify(*io2, floppy_image::FORM_525, {}));
	}
}

TEST(D88Format, MediaTypesGiveVariantHeadsAndCells)
{
	// the first cell of the index gap is 1/cells of a turn in the middle of
	// a cell: 1000 units for 100,000 cells, 500 for 200,000, 600 for 166,666
	struct media_case { u8 type; u32 form_factor; u32 variant; int heads; u32 first_cell; } const cases[] = {
		{ 0x00, floppy_image::FORM_525, floppy_image::DSDD, 2, 1000 },
		{ 0x10, floppy_image::FORM_525, floppy_image::DSQD, 2, 1000 },
		{ 0x20, floppy_image::FORM_35, floppy_image::DSHD, 2, 500 },
		{ 0x20, floppy_image::FORM_525, floppy_image::DSHD, 2, 600 },
		{ 0x30, floppy_image::FORM_525, floppy_image::SSDD, 1, 1000 },
		{ 0x40, floppy_image::FORM_525, floppy_image::SSQD, 1, 1000 },
	};
	for (media_case const &c : cases)
	{
		SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.form_factor);
		// entry 1 is track 0 head 1 on two heads, track 1 head 0 on one
		bytes const file = d88_file(c.type, { sectors(0, 0, 16), sectors(1, 1, 3) });
		floppy_image image(84, 2, c.form_factor);
		ASSERT_TRUE(load(file, image, c.form_factor));
		EXPECT_EQ(c.variant, image.variant());
		ASSERT_FALSE(image.cells(0, 0).empty());
		EXPECT_EQ(c.first_cell, image.cells(0, 0)[0]);
		EXPECT_EQ(c.heads == 2, !image.cells(0, 1).empty());
		EXPECT_EQ(c.heads == 1, !image.cells(1, 0).empty());
	}

	bytes unknown = d88_file(0x00, { sectors(0, 0, 1) });
	unknown[27] = 0x21;
	floppy_image image(84, 2, floppy_image::FORM_525);
	EXPECT_FALSE(load(unknown, image));
}

TEST(D88Format, RecordsGiveTheirFieldsAndFlags)
{
	std::vector<record> rs = sectors(0, 0, 4);
	rs[1].deleted = 0x10;
	rs[2].status = 0xb0;
	rs[3].size = 0;
	// a sector count of 0x1000 in the first record stands for 16
	std::vector<record> sixteen = sectors(1, 0, 16);
	bytes const file = d88_file(0x00, { rs, {}, sixteen }, 0);
	floppy_image image(42, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(file, image));
	auto const f = vorn_test::mfm_fields(image, 0, 0, 2000);
	ASSERT_EQ(4u, f.size());
	EXPECT_EQ(0xfb, f[0].mark);
	EXPECT_TRUE(f[0].data_crc_ok);
	EXPECT_EQ(u8(1 * 8 + 0 + 17), f[0].data[17]);
	EXPECT_EQ(0xf8, f[1].mark);
	EXPECT_FALSE(f[2].data_crc_ok);
	EXPECT_EQ(0, f[3].mark);

	bytes const counted = d88_file(0x00, { {}, {}, sixteen }, 0x1000);
	floppy_image image2(42, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(counted, image2));
	EXPECT_EQ(16u, vorn_test::mfm_fields(image2, 1, 0, 2000).size());
}

TEST(D88Format, RecordsPastTheFileOrTheLimitsFailTheLoad)
{
	// a file cut inside track 1 head 0: the load fails, naming it
	bytes cut = d88_file(0x00, { sectors(0, 0, 4), sectors(0, 1, 4), sectors(1, 0, 4) });
	cut.resize(cut.size() - 300);
	{
		floppy_image image(42, 2, floppy_image::FORM_525);
		vorn_test::message_capture messages;
		EXPECT_FALSE(load(cut, image));
		EXPECT_EQ("d88_format: Sector record of track 1 head 0 runs past the end of the file\n", messages.errors);
		EXPECT_FALSE(image.cells(0, 1).empty());
	}
	// cut inside a record header
	bytes header_cut = d88_file(0x00, { sectors(0, 0, 2) });
	header_cut.resize(0x2b0 + 16 + 256 + 8);

	std::vector<record> big = sectors(0, 0, 9, 3);   // 9 KiB
	for (record &r : big)
		r.size = 8192;   // 72 KiB in all
	bytes const too_much = d88_file(0x00, { big });
	bytes const too_many = d88_file(0x00, { sectors(0, 0, 1) }, 257);
	bytes const beyond = d88_file(0x00, { {}, {}, {}, {}, sectors(2, 0, 1) });

	struct refusal { char const *name; bytes const &file; char const *message; } const cases[] = {
		{ "header cut", header_cut, "d88_format: Sector record of track 0 head 0 runs past the end of the file\n" },
		{ "data", too_much, "d88_format: Track 0 head 0 holds more than 65536 bytes\n" },
		{ "sectors", too_many, "d88_format: Track 0 head 0 has 257 sectors\n" },
		{ "geometry", beyond, "d88_format: Track 2 head 0 exceeds the drive's 2 tracks and 2 heads\n" },
	};
	for (refusal const &c : cases)
	{
		floppy_image image(2, 2, floppy_image::FORM_525);
		vorn_test::message_capture messages;
		EXPECT_FALSE(load(c.file, image)) << c.name;
		EXPECT_EQ(c.message, messages.errors) << c.name;
	}
}

} // anonymous namespace
