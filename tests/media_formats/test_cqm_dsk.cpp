// CopyQM images: libdsk's files load into tracks that save back as the raw
// disk, and hand-made headers and blocks show the variants, the run-length
// blocks, the sector numbering and the limits.

#include "cqm_dsk.h"
#include "pc_dsk.h"

#include "ioprocsfill.h"
#include "media_formats/disk_tools_folder.h"
#include "media_formats/track_fields.h"
#include "utility/memory_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<u8>;

bool load(bytes const &file, floppy_image &image, u32 form_factor = floppy_image::FORM_525)
{
	auto io = util::make_memory_reader(file.data(), file.size());
	return FLOPPY_CQM_FORMAT.load(*io, form_factor, {}, image);
}

// a header with the given geometry, then the blocks
bytes cqm_file(int sector_size, int sectors, int heads, int tracks, u8 density, u8 first_id_minus_1 = 0, bytes const &blocks = {})
{
	bytes f(133, 0);
	f[0] = 'C';
	f[1] = 'Q';
	f[2] = 0x14;
	f[3] = u8(sector_size);
	f[4] = u8(sector_size >> 8);
	f[16] = u8(sectors);
	f[17] = u8(sectors >> 8);
	f[18] = u8(heads);
	f[89] = density;
	f[91] = u8(tracks);
	f[111] = 3;   // a comment of three bytes
	f[113] = first_id_minus_1;
	f.insert(f.end(), { 'a', 'b', 'c' });
	f.insert(f.end(), blocks.begin(), blocks.end());
	return f;
}

TEST(CqmFormat, Identify)
{
	bytes const file = cqm_file(512, 9, 2, 40, 0);
	auto io = util::make_memory_reader(file.data(), file.size());
	EXPECT_EQ(8, FLOPPY_CQM_FORMAT.identify(*io, floppy_image::FORM_525, {}));
	bytes const other = { 'C', 'Q', 0x15 };
	auto io2 = util::make_memory_reader(other.data(), other.size());
	EXPECT_EQ(0, FLOPPY_CQM_FORMAT.identify(*io2, floppy_image::FORM_525, {}));
}

TEST(CqmFormat, LibdskImagesLoadAsTheRawDisk)
{
	std::string const missing = vorn_test::disk_tools_folder::missing_tools("dsktrans");
	ASSERT_TRUE(missing.empty()) << missing;
	vorn_test::disk_tools_folder folder;
	std::string error;
	bytes const raw = folder.libdsk_image("disk.cqm", "copyqm", "ibm360", 368'640, &error);
	ASSERT_TRUE(error.empty()) << error;
	floppy_image image(42, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(folder.bytes("disk.cqm"), image));
	EXPECT_EQ(floppy_image::DSDD, image.variant());
	auto saved = std::make_shared<bytes>();
	vorn_test::memory_stream out(saved);
	ASSERT_TRUE(FLOPPY_PC_FORMAT.save(out, {}, image));
	EXPECT_TRUE(*saved == raw);
}

TEST(CqmFormat, BlocksCopyOrRepeat)
{
	// 2 bytes copied, 300 repeats of 0xe5 in 3 bytes of blocks, then 1 byte
	bytes const blocks = { 2, 0, 0x11, 0x22, 0xd4, 0xfe, 0xe5, 1, 0, 0x33 };
	std::vector<u8> out(1000, 0);
	std::size_t produced = 0;
	ASSERT_TRUE(cqm_format::expand(blocks.data(), blocks.size(), out, produced));
	EXPECT_EQ(303u, produced);
	bytes expected = { 0x11, 0x22 };
	expected.insert(expected.end(), 300, 0xe5);
	expected.push_back(0x33);
	EXPECT_EQ(expected, bytes(out.begin(), out.begin() + 303));

	// more than the buffer holds is refused; a block cut by the end gives
	// what is there
	std::vector<u8> small(100);
	EXPECT_FALSE(cqm_format::expand(blocks.data(), blocks.size(), small, produced));
	bytes const cut = { 5, 0, 1, 2 };
	ASSERT_TRUE(cqm_format::expand(cut.data(), cut.size(), out, produced));
	EXPECT_EQ(2u, produced);
}

TEST(CqmFormat, VariantsIdsAndGeometry)
{
	// single-sided double density over 80 tracks: quad density in a
	// 5.25-inch drive; the sector IDs start at header byte 113 plus 1
	bytes const blocks = { 0x00, 0x80, 0x5a };   // 32768 bytes of 0x5a: track 0 and more
	bytes const ssqd = cqm_file(512, 9, 1, 80, 0, 0, blocks);
	floppy_image image(84, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(ssqd, image));
	EXPECT_EQ(floppy_image::SSQD, image.variant());
	auto const fields = vorn_test::mfm_fields(image, 79, 0, 2000);
	ASSERT_EQ(9u, fields.size());
	for (int k = 0; k < 9; k++)
	{
		EXPECT_EQ(k + 1, fields[k].r);
		EXPECT_EQ(79, fields[k].c);
		EXPECT_EQ(2, fields[k].n);
	}
	EXPECT_EQ(bytes(512, 0), fields[0].data);
	EXPECT_EQ(bytes(512, 0x5a), vorn_test::mfm_fields(image, 3, 0, 2000)[1].data);
	EXPECT_TRUE(image.cells(0, 1).empty());

	floppy_image other(84, 2, floppy_image::FORM_35);
	ASSERT_TRUE(load(cqm_file(512, 9, 1, 80, 0, 0x40), other, floppy_image::FORM_35));
	EXPECT_EQ(floppy_image::SSDD, other.variant());
	EXPECT_EQ(0x41, vorn_test::mfm_fields(other, 0, 0, 2000)[0].r);

	floppy_image two(84, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(cqm_file(512, 9, 2, 40, 0), two));
	EXPECT_EQ(floppy_image::DSDD, two.variant());

	// high and extra-high density need two heads; unknown densities fail
	for (u8 density : { 1, 2, 3 })
	{
		floppy_image hd(84, 2, floppy_image::FORM_35);
		EXPECT_FALSE(load(cqm_file(512, 1, 1, 80, density), hd, floppy_image::FORM_35)) << int(density);
	}
	floppy_image hd(84, 2, floppy_image::FORM_35);
	ASSERT_TRUE(load(cqm_file(512, 1, 2, 80, 1), hd, floppy_image::FORM_35));
	EXPECT_EQ(floppy_image::DSHD, hd.variant());
}

TEST(CqmFormat, LimitsAreEnforced)
{
	struct refusal { char const *name; bytes file; } const cases[] = {
		{ "sector size 64", cqm_file(64, 9, 2, 40, 0) },
		{ "sector size 16384", cqm_file(16384, 1, 2, 40, 0) },
		{ "257 sectors", cqm_file(128, 257, 2, 40, 0) },
		{ "tracks beyond the drive", cqm_file(512, 9, 2, 43, 0) },
		{ "heads beyond the drive", cqm_file(512, 9, 3, 40, 0) },
		{ "disk beyond 4 MiB", cqm_file(8192, 200, 2, 2, 0) },
		{ "data beyond 4 MiB", cqm_file(512, 9, 2, 40, 0, 0, [] { bytes b; for (int i = 0; i < 130; i++) b.insert(b.end(), { 0x00, 0x80, 0x00 }); return b; }()) },
	};
	for (refusal const &c : cases)
	{
		floppy_image image(42, 2, floppy_image::FORM_525);
		vorn_test::message_capture messages;
		EXPECT_FALSE(load(c.file, image)) << c.name;
		EXPECT_NE(std::string::npos, messages.errors.find("cqm_format: ")) << c.name;
	}
	floppy_image image(42, 2, floppy_image::FORM_525);
	bytes header_only = cqm_file(512, 9, 2, 40, 0);
	header_only.resize(100);
	EXPECT_FALSE(load(header_only, image));
}

} // anonymous namespace
