// Teledisk images: libdsk's files load into tracks that save back as the raw
// disk, compressed files made by a small LZHUF encoder (checked by libdsk
// first) load the same tracks as the plain ones, and hand-made records show
// the sector encodings, the variants and the refusal of bad data.

#include "td0_dsk.h"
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

std::string const COMPRESSOR = std::string(VORN_TEST_DATA_DIR) + "/media_formats/td0_compress.py";

bool load(bytes const &file, floppy_image &image, u32 form_factor = floppy_image::FORM_525)
{
	auto io = util::make_memory_reader(file.data(), file.size());
	return FLOPPY_TD0_FORMAT.load(*io, form_factor, {}, image);
}

bytes pc_save(floppy_image const &image)
{
	auto saved = std::make_shared<bytes>();
	vorn_test::memory_stream out(saved);
	EXPECT_TRUE(FLOPPY_PC_FORMAT.save(out, {}, image));
	return *saved;
}

// a plain Teledisk file: header, then records
struct td0_writer
{
	bytes file;

	explicit td0_writer(u8 rate = 0, u8 drive_type = 1, u8 sides = 2, bytes const &comment = {})
	{
		file = { 'T', 'D', 0, 0, 0, rate, drive_type, u8(comment.empty() ? 0 : 0x80), 0, sides, 0, 0 };
		if (!comment.empty())
		{
			file.insert(file.end(), { 0, 0, u8(comment.size()), u8(comment.size() >> 8), 0, 0, 0, 0, 0, 0 });
			file.insert(file.end(), comment.begin(), comment.end());
		}
	}
	td0_writer &track(u8 count, u8 cylinder, u8 head)
	{
		file.insert(file.end(), { count, cylinder, head, 0 });
		return *this;
	}
	// a sector header and, unless flags say otherwise, a data block
	td0_writer &sector(u8 c, u8 h, u8 r, u8 n, u8 flags, u8 encoding, bytes const &block)
	{
		file.insert(file.end(), { c, h, r, n, flags, 0 });
		if (!(flags & 0x30))
		{
			std::size_t const length = block.size() + 1;
			file.insert(file.end(), { u8(length), u8(length >> 8), encoding });
			file.insert(file.end(), block.begin(), block.end());
		}
		return *this;
	}
	td0_writer &plain_sector(u8 c, u8 h, u8 r, u8 n = 2, u8 flags = 0)
	{
		bytes data(std::size_t(128) << n);
		for (std::size_t i = 0; i < data.size(); i++)
			data[i] = u8(i + r * 3 + c);
		return sector(c, h, r, n, flags, 0, data);
	}
	td0_writer &end()
	{
		file.push_back(0xff);
		return *this;
	}
};

TEST(Td0Format, Identify)
{
	for (auto [text, score] : { std::pair{ "TD", 8 }, { "td", 8 }, { "Td", 0 } })
	{
		bytes const file = { u8(text[0]), u8(text[1]), 0 };
		auto io = util::make_memory_reader(file.data(), file.size());
		EXPECT_EQ(score, FLOPPY_TD0_FORMAT.identify(*io, floppy_image::FORM_525, {})) << text;
	}
}

TEST(Td0Format, LibdskAndCompressedImagesLoadAsTheRawDisk)
{
	std::string const missing = vorn_test::disk_tools_folder::missing_tools("dsktrans python3");
	ASSERT_TRUE(missing.empty()) << missing;
	vorn_test::disk_tools_folder folder;
	std::string error;
	bytes const raw = folder.libdsk_image("disk.td0", "tele", "ibm360", 368'640, &error);
	ASSERT_TRUE(error.empty()) << error;

	floppy_image plain(42, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(folder.bytes("disk.td0"), plain));
	EXPECT_EQ(floppy_image::DSDD, plain.variant());
	EXPECT_TRUE(pc_save(plain) == raw);

	// the same disk compressed: pseudo-random sectors give long runs of
	// literals and many rebuilds of the code tree; text gives matches
	std::string text;
	char const *const words[] = { "floppy ", "disk ", "sector ", "track ", "index ", "head " };
	for (unsigned x = 1; text.size() < 368'640; x = x * 1103515245u + 12345u)
		text += words[(x >> 16) % 6];
	text.resize(368'640);
	folder.write("text.raw", text);
	std::string out;
	ASSERT_EQ(0, folder.run("dsktrans -itype raw -format ibm360 -otype tele text.raw text.td0", &out)) << out;

	for (std::string const name : { "disk", "text" })
	{
		SCOPED_TRACE(name);
		ASSERT_EQ(0, folder.run("python3 '" + COMPRESSOR + "' " + name + ".td0 " + name + "-c.td0", &out)) << out;
		// libdsk reads the compressed file back first: the encoder is right
		ASSERT_EQ(0, folder.run("dsktrans -itype tele -otype raw -format ibm360 " + name + "-c.td0 " + name + "-c.raw", &out)) << out;
		ASSERT_EQ(0, folder.run("cmp " + name + "-c.raw " + (name == std::string("disk") ? "source.raw" : "text.raw"), &out)) << out;

		bytes const compressed = folder.bytes(name + "-c.td0");
		ASSERT_EQ('t', compressed[0]);
		auto io = util::make_memory_reader(compressed.data(), compressed.size());
		EXPECT_EQ(8, FLOPPY_TD0_FORMAT.identify(*io, floppy_image::FORM_525, {}));
		floppy_image from_plain(42, 2, floppy_image::FORM_525), from_compressed(42, 2, floppy_image::FORM_525);
		ASSERT_TRUE(load(folder.bytes(name + ".td0"), from_plain));
		ASSERT_TRUE(load(compressed, from_compressed));
		for (int t = 0; t < 40; t++)
			for (int h = 0; h < 2; h++)
				ASSERT_EQ(from_plain.cells(t, h), from_compressed.cells(t, h)) << t << " " << h;
	}
}

TEST(Td0Format, SectorEncodings)
{
	td0_writer w;
	w.track(4, 0, 0);
	// encoding 1: 100 repeats of a pattern in 256 bytes, the rest zero
	w.sector(0, 0, 1, 1, 0, 1, { 100, 0, 0xab, 0xcd });
	// encoding 2: 3 literal bytes, a 2-byte pattern 2 times, a 4-byte
	// pattern (C = 2) 40 times, clipped to the sector's end
	w.sector(0, 0, 2, 0, 0, 2, { 0, 3, 1, 2, 3, 1, 2, 0x55, 0xaa, 2, 40, 9, 8, 7, 6 });
	// a run past the end of the sector stops there and the next sector
	// follows the pattern
	w.sector(0, 0, 3, 0, 0, 2, { 0, 200 });
	w.file.insert(w.file.end(), 200, 0x11);
	w.plain_sector(0, 0, 4, 0);
	w.end();
	floppy_image image(40, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(w.file, image));

	auto const fields = vorn_test::mfm_fields(image, 0, 0, 2000);
	ASSERT_EQ(4u, fields.size());
	bytes one(256, 0);
	for (int i = 0; i < 200; i++)
		one[i] = (i & 1) ? 0xcd : 0xab;
	EXPECT_EQ(one, fields[0].data);

	bytes two = { 1, 2, 3, 0x55, 0xaa, 0x55, 0xaa };
	while (two.size() < 128)
		two.insert(two.end(), { 9, 8, 7, 6 });
	two.resize(128);
	EXPECT_EQ(two, fields[1].data);
	EXPECT_EQ(bytes(128, 0x11), fields[2].data);
	EXPECT_EQ(u8(3 + 4 * 3), fields[3].data[3]);
}

TEST(Td0Format, FlagsCommentAndFm)
{
	// a comment block before the records; deleted, bad and absent data;
	// head byte bit 7 makes a track FM
	td0_writer w(0, 1, 2, { 'h', 'i' });
	w.track(3, 0, 1).plain_sector(0, 1, 1, 2, 0x04).plain_sector(0, 1, 2, 2, 0x02).plain_sector(0, 1, 3, 2, 0x20);
	w.track(2, 1, 0x80).plain_sector(1, 0, 1, 1).plain_sector(1, 0, 2, 1);
	w.end();
	floppy_image image(40, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(w.file, image));

	auto const f = vorn_test::mfm_fields(image, 0, 1, 2000);
	ASSERT_EQ(3u, f.size());
	EXPECT_EQ(0xf8, f[0].mark);
	EXPECT_TRUE(f[0].data_crc_ok);
	EXPECT_EQ(0xfb, f[1].mark);
	EXPECT_FALSE(f[1].data_crc_ok);
	EXPECT_EQ(0, f[2].mark);

	sector_table const fm = floppy_image_format_t::extract_sectors_fm(floppy_image_format_t::bitstream_from_track(1, 0, 4000, image));
	ASSERT_EQ(3u, fm.size());
	EXPECT_EQ(u8(5 + 1 + 6), fm[2][5]);
}

TEST(Td0Format, VariantByDriveTypeSidesAndRate)
{
	struct variant_case { u8 rate, type, sides; u32 form_factor; bool loads; u32 variant; int last_cylinder = 0; } const cases[] = {
		{ 0, 1, 2, floppy_image::FORM_525, true, floppy_image::DSDD },
		{ 0, 1, 1, floppy_image::FORM_525, true, floppy_image::SSDD },
		{ 2, 2, 2, floppy_image::FORM_35, true, floppy_image::DSHD },
		{ 2, 2, 1, floppy_image::FORM_35, false, 0 },
		{ 1, 2, 2, floppy_image::FORM_525, true, floppy_image::DSDD },
		{ 0, 3, 2, floppy_image::FORM_525, true, floppy_image::DSQD },
		{ 0, 3, 2, floppy_image::FORM_35, true, floppy_image::DSDD },
		{ 0, 3, 1, floppy_image::FORM_525, true, floppy_image::SSQD },
		{ 0, 3, 1, floppy_image::FORM_35, false, 0 },
		{ 2, 4, 2, floppy_image::FORM_35, true, floppy_image::DSHD },
		{ 2, 4, 1, floppy_image::FORM_35, false, 0 },
		{ 0, 4, 2, floppy_image::FORM_35, true, floppy_image::SSDD },
		{ 0, 5, 2, floppy_image::FORM_525, false, 0 },
		{ 0, 5, 2, floppy_image::FORM_8, true, 0 },
		{ 0, 9, 2, floppy_image::FORM_525, true, 0 },
		// a double-density 5.25-inch disk that goes past cylinder 50
		{ 0, 1, 2, floppy_image::FORM_525, true, floppy_image::DSQD, 79 },
		{ 0, 1, 1, floppy_image::FORM_525, true, floppy_image::SSQD, 79 },
		{ 0, 1, 2, floppy_image::FORM_35, true, floppy_image::DSDD, 79 },
	};
	for (variant_case const &c : cases)
	{
		SCOPED_TRACE(testing::Message() << int(c.type) << " " << int(c.sides) << " " << int(c.rate) << " " << c.last_cylinder);
		td0_writer w(c.rate, c.type, c.sides);
		w.track(1, 0, 0).plain_sector(0, 0, 1, 1);
		if (c.last_cylinder)
			w.track(1, u8(c.last_cylinder), 0).plain_sector(u8(c.last_cylinder), 0, 1, 1);
		w.end();
		floppy_image image(84, 2, c.form_factor);
		EXPECT_EQ(c.loads, load(w.file, image, c.form_factor));
		if (c.loads)
		{
			EXPECT_EQ(c.variant, image.variant());
		}
	}
}

TEST(Td0Format, BadDataIsRefused)
{
	struct refusal { char const *name; bytes file; bool message; };
	std::vector<refusal> cases;
	cases.push_back({ "no tracks", td0_writer().end().file, false });
	cases.push_back({ "no terminator", td0_writer().track(1, 0, 0).plain_sector(0, 0, 1).file, true });
	cases.push_back({ "cut in a sector", [] { auto f = td0_writer().track(1, 0, 0).plain_sector(0, 0, 1).file; f.resize(f.size() - 10); return f; }(), true });
	cases.push_back({ "size code 7", td0_writer().track(1, 0, 0).sector(0, 0, 1, 7, 0, 1, { 1, 0, 0, 0 }).end().file, true });
	cases.push_back({ "unknown encoding", td0_writer().track(1, 0, 0).sector(0, 0, 1, 0, 0, 3, {}).end().file, true });
	cases.push_back({ "pattern past the data", td0_writer().track(1, 0, 0).sector(0, 0, 1, 0, 0, 2, { 30, 1, 0 }).end().file, true });
	cases.push_back({ "cylinder beyond the drive", td0_writer().track(1, 40, 0).plain_sector(40, 0, 1).end().file, true });
	cases.push_back({ "head beyond the drive", td0_writer().track(1, 0, 1).plain_sector(0, 1, 1).end().file, true });
	{
		// nine 8 KiB sectors: more than a track's 64 KiB
		td0_writer w;
		w.track(9, 0, 0);
		for (int i = 0; i < 9; i++)
			w.sector(0, 0, u8(i), 6, 0, 1, { 0, 16, 1, 2 });
		cases.push_back({ "track data", w.end().file, true });
	}
	cases.push_back({ "header only", bytes{ 'T', 'D', 0, 0, 0, 0, 1 }, false });
	for (refusal const &c : cases)
	{
		floppy_image image(40, 1, floppy_image::FORM_525);
		vorn_test::message_capture messages;
		EXPECT_FALSE(load(c.file, image)) << c.name;
		EXPECT_EQ(c.message, !messages.errors.empty()) << c.name << ": " << messages.errors;
	}

	// image data that runs on past 4 MiB: runs of no bytes that never fill
	// their sector
	{
		bytes huge = td0_writer().track(1, 0, 0).sector(0, 0, 1, 0, 0, 2, {}).file;
		huge.resize(huge.size() + td0_format::MAX_IMAGE_DATA, 0);
		floppy_image image(40, 1, floppy_image::FORM_525);
		vorn_test::message_capture messages;
		EXPECT_FALSE(load(huge, image));
		EXPECT_EQ("td0_format: Sector data cut short on track 0 head 0\n", messages.errors);
	}

	// a compressed stream that ends before the image's end mark
	bytes cut = td0_writer().track(1, 0, 0).plain_sector(0, 0, 1).file;
	cut[0] = 't';
	cut.resize(40);
	floppy_image image(40, 1, floppy_image::FORM_525);
	vorn_test::message_capture messages;
	EXPECT_FALSE(load(cut, image));
}

TEST(Td0Format, DecoderHandsOutWhatTheInputHolds)
{
	// an empty stream decodes to nothing; one byte of input decodes only the
	// symbols whose codes it completes
	bytes const empty = { 't', 'd' };
	auto io = util::make_memory_reader(empty.data(), empty.size());
	td0_lzhuf none(*io, 2);
	u8 out[16];
	EXPECT_EQ(0u, none.decode(out, sizeof(out)));

	// in the fresh tree the leaves pair up in order under 313 inner nodes:
	// the all-zero path from the root runs through nodes 624, 620, 612,
	// 596, 564, 500 and 372 to leaf 116, so eight 0 bits are the literal 116
	bytes const zero = { 0x00, 0x00 };
	auto io2 = util::make_memory_reader(zero.data(), zero.size());
	td0_lzhuf two(*io2, 0);
	std::size_t const n = two.decode(out, sizeof(out));
	ASSERT_GE(n, 1u);
	EXPECT_LE(n, 2u);
	EXPECT_EQ(116, out[0]);
}

} // anonymous namespace
