// IMD images: libdsk's IMD files load into tracks that save back as the raw
// disk they came from, and hand-made records show the modes, maps, fill
// records, double stepping and the refusal of bad records.

#include "imd_dsk.h"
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

bool load(bytes const &file, floppy_image &image, u32 form_factor = floppy_image::FORM_525, std::vector<u32> const &variants = {})
{
	auto io = util::make_memory_reader(file.data(), file.size());
	return FLOPPY_IMD_FORMAT.load(*io, form_factor, variants, image);
}

// an IMD file: the comment, then the records
struct imd_writer
{
	bytes file;

	imd_writer()
	{
		std::string const comment = "IMD 1.18: test\r\n";
		file.assign(comment.begin(), comment.end());
		file.push_back(0x1a);
	}

	// a record of `count` sectors numbered from 1, each of the given type;
	// data records hold bytes made from the sector and track, fill records
	// the fill byte
	imd_writer &track(u8 mode, u8 cylinder, u8 head, int count, u8 size_code, u8 type = 1, u8 fill = 0xe5, bytes const &cylinder_map = {}, bytes const &head_map = {})
	{
		file.insert(file.end(), { mode, cylinder, head, u8(count), size_code });
		for (int k = 0; k < count; k++)
			file.push_back(u8(k + 1));
		file.insert(file.end(), cylinder_map.begin(), cylinder_map.end());
		file.insert(file.end(), head_map.begin(), head_map.end());
		for (int k = 0; k < count; k++)
		{
			file.push_back(type);
			if (type & 1)
				for (int i = 0; i < (128 << size_code); i++)
					file.push_back(u8(i + k * 17 + cylinder));
			else if (type)
				file.push_back(fill);
		}
		return *this;
	}
};

TEST(ImdFormat, Identify)
{
	imd_writer w;
	auto io = util::make_memory_reader(w.file.data(), w.file.size());
	EXPECT_EQ(8, FLOPPY_IMD_FORMAT.identify(*io, floppy_image::FORM_525, {}));
	bytes const other = { 'I', 'M', 'D', '1' };
	auto io2 = util::make_memory_reader(other.data(), other.size());
	EXPECT_EQ(0, FLOPPY_IMD_FORMAT.identify(*io2, floppy_image::FORM_525, {}));
}

TEST(ImdFormat, LibdskImagesLoadAsTheRawDisk)
{
	std::string const missing = vorn_test::disk_tools_folder::missing_tools("dsktrans");
	ASSERT_TRUE(missing.empty()) << missing;
	vorn_test::disk_tools_folder folder;

	// double density MFM: saved back as a PC disk, byte for byte
	std::string error;
	bytes const raw = folder.libdsk_image("disk.imd", "imd", "ibm360", 368'640, &error);
	ASSERT_TRUE(error.empty()) << error;
	floppy_image image(42, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(folder.bytes("disk.imd"), image));
	auto saved = std::make_shared<bytes>();
	vorn_test::memory_stream out(saved);
	ASSERT_TRUE(FLOPPY_PC_FORMAT.save(out, {}, image));
	EXPECT_TRUE(*saved == raw);

	// the BBC's single density: ten FM sectors of 256 bytes numbered from 0
	bytes const bbc = folder.libdsk_image("bbc.imd", "imd", "bbc100", 102'400, &error);
	ASSERT_TRUE(error.empty()) << error;
	floppy_image fm_image(40, 1, floppy_image::FORM_525);
	ASSERT_TRUE(load(folder.bytes("bbc.imd"), fm_image));
	for (int track : { 0, 17, 39 })
	{
		sector_table const table = floppy_image_format_t::extract_sectors_fm(floppy_image_format_t::bitstream_from_track(track, 0, 4000, fm_image));
		ASSERT_EQ(10u, table.size()) << track;
		for (int s = 0; s < 10; s++)
		{
			auto const from = bbc.begin() + (track * 10 + s) * 256;
			EXPECT_EQ(bytes(from, from + 256), table[s]) << track << " " << s;
		}
	}
}

TEST(ImdFormat, ModesGiveTheirEncodingAndCellCount)
{
	// mode 5 (250 kbit/s MFM) reads at 2 us cells, mode 2 (250 kbit/s FM)
	// at 4 us, each a whole turn
	imd_writer w;
	w.track(5, 0, 0, 9, 2).track(2, 1, 0, 10, 1);
	floppy_image image(40, 1, floppy_image::FORM_525);
	ASSERT_TRUE(load(w.file, image));

	cell_bits const mfm = floppy_image_format_t::bitstream_from_track(0, 0, 2000, image);
	EXPECT_EQ(100'000u, mfm.size());
	sector_table const t0 = floppy_image_format_t::extract_sectors_mfm(mfm);
	ASSERT_EQ(10u, t0.size());
	EXPECT_EQ(u8(5 * 17), t0[6][0]);

	cell_bits const fm = floppy_image_format_t::bitstream_from_track(1, 0, 4000, image);
	EXPECT_EQ(50'000u, fm.size());
	sector_table const t1 = floppy_image_format_t::extract_sectors_fm(fm);
	ASSERT_EQ(11u, t1.size());
	EXPECT_EQ(256u, t1[10].size());
	EXPECT_EQ(u8(9 * 17 + 1 + 3), t1[10][3]);

	// the first cell of an MFM track built for 100,000 cells is 1/200,000 of
	// a turn long; the FM track's cells are twice as long
	EXPECT_EQ(1000u, image.cells(0, 0)[0]);
	EXPECT_EQ(2000u, image.cells(1, 0)[0]);
}

TEST(ImdFormat, RecordTypesMapsAndHeadFlag)
{
	// type 2 fills with its byte; types 3 and 5 give deleted and bad data;
	// type 0 has no data field
	imd_writer w;
	w.track(5, 0, 0, 2, 2, 2, 0xe5);
	w.track(5, 1, 0, 1, 2, 3).track(5, 2, 0, 1, 2, 5).track(5, 3, 0, 1, 2, 0);
	// head byte 0x81: head 1 with a cylinder map and no head map
	w.track(5, 4, 0x81, 2, 2, 1, 0, { 44, 45 });
	w.track(5, 5, 0x40, 1, 2, 1, 0, {}, { 7 });
	floppy_image image(40, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(w.file, image));

	auto fields = [&image] (int t, int h) { return vorn_test::mfm_fields(image, t, h, 2000); };
	auto const filled = fields(0, 0);
	ASSERT_EQ(2u, filled.size());
	EXPECT_EQ(bytes(512, 0xe5), filled[1].data);
	EXPECT_EQ(0xfb, filled[1].mark);

	auto const deleted = fields(1, 0);
	ASSERT_EQ(1u, deleted.size());
	EXPECT_EQ(0xf8, deleted[0].mark);
	EXPECT_TRUE(deleted[0].data_crc_ok);
	auto const bad = fields(2, 0);
	ASSERT_EQ(1u, bad.size());
	EXPECT_EQ(0xfb, bad[0].mark);
	EXPECT_FALSE(bad[0].data_crc_ok);
	auto const none = fields(3, 0);
	ASSERT_EQ(1u, none.size());
	EXPECT_EQ(0, none[0].mark);

	auto const mapped = fields(4, 1);
	ASSERT_EQ(2u, mapped.size());
	EXPECT_EQ(44, mapped[0].c);
	EXPECT_EQ(45, mapped[1].c);
	EXPECT_EQ(1, mapped[0].h);
	EXPECT_EQ(1, mapped[1].h);
	EXPECT_TRUE(image.cells(4, 0).empty());

	auto const head_mapped = fields(5, 0);
	ASSERT_EQ(1u, head_mapped.size());
	EXPECT_EQ(7, head_mapped[0].h);
}

TEST(ImdFormat, FortyTracksAreDoubleSteppedInQuadAndHighDensityDrives)
{
	imd_writer w;
	w.track(5, 0, 0, 1, 2).track(5, 39, 0, 1, 2).track(5, 20, 0, 0, 2);
	floppy_image wide(84, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(w.file, wide, floppy_image::FORM_525, { floppy_image::DSDD, floppy_image::DSHD }));
	EXPECT_FALSE(wide.cells(0, 0).empty());
	EXPECT_FALSE(wide.cells(78, 0).empty());
	EXPECT_TRUE(wide.cells(39, 0).empty());
	// a record without sectors leaves its track as it was
	EXPECT_TRUE(wide.cells(40, 0).empty());

	// in a double-density drive, or with more than 40 cylinders, one step
	floppy_image plain(84, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(w.file, plain, floppy_image::FORM_525, { floppy_image::DSDD }));
	EXPECT_FALSE(plain.cells(39, 0).empty());
	w.track(5, 42, 0, 1, 2);
	floppy_image quad(84, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(w.file, quad, floppy_image::FORM_525, { floppy_image::DSQD }));
	EXPECT_FALSE(quad.cells(42, 0).empty());

	// more than 42 cylinders in a double-density 5.25-inch drive: refused
	w.track(5, 43, 0, 1, 2);
	floppy_image dd(84, 2, floppy_image::FORM_525);
	EXPECT_FALSE(load(w.file, dd, floppy_image::FORM_525, { floppy_image::DSDD }));
}

TEST(ImdFormat, BadRecordsAreRefusedWithAMessage)
{
	struct refusal { char const *name; bytes file; char const *message; };
	imd_writer big;
	big.track(5, 40, 0, 1, 2);
	imd_writer head;
	head.track(5, 0, 2, 1, 2);
	imd_writer variable;
	variable.track(5, 0, 0, 1, 0xff, 0);
	refusal const cases[] = {
		{ "track", big.file, "imd_format: Track 40 exceeds maximum of 40\n" },
		{ "head", head.file, "imd_format: Head 2 exceeds maximum of 2\n" },
		{ "variable", variable.file, "imd_format: Unsupported variable sector size on track 0 head 0" },
	};
	for (refusal const &c : cases)
	{
		floppy_image image(40, 2, floppy_image::FORM_35);
		vorn_test::message_capture messages;
		EXPECT_FALSE(load(c.file, image, floppy_image::FORM_35)) << c.name;
		EXPECT_EQ(c.message, messages.errors) << c.name;
	}

	// a file cut anywhere inside a record: in its header, its maps, a
	// sector's type or data, or a fill record's byte
	imd_writer whole;
	whole.track(5, 0, 0x80, 2, 1, 1, 0, { 0, 0 }).track(5, 1, 0, 2, 1, 2, 0xe5);
	std::size_t const records = imd_writer().file.size();
	for (std::size_t cut : { std::size_t(3), std::size_t(6), std::size_t(8), std::size_t(9), std::size_t(100), std::size_t(5 + 2 + 2 + 2 * 257 + 5 + 3) })
	{
		bytes file(whole.file.begin(), whole.file.begin() + std::ptrdiff_t(records + cut));
		floppy_image image(40, 2, floppy_image::FORM_525);
		vorn_test::message_capture messages;
		EXPECT_FALSE(load(file, image)) << cut;
		EXPECT_NE(std::string::npos, messages.errors.find("runs past the end of the file")) << cut;
	}
	floppy_image image(40, 2, floppy_image::FORM_525);
	EXPECT_TRUE(load(whole.file, image));

	// no end of comment, or nothing after it
	bytes const no_mark = { 'I', 'M', 'D', ' ', 'x' };
	bytes const nothing = { 'I', 'M', 'D', ' ', 0x1a };
	EXPECT_FALSE(load(no_mark, image));
	EXPECT_FALSE(load(nothing, image));
}

} // anonymous namespace
