// PC raw sector images: identification by size, loading into generated
// tracks, saving back with the geometry the disk's own sectors show, with
// disks made by mtools as fixtures.

#include "pc_dsk.h"

#include "ioprocsfill.h"
#include "media_formats/disk_tools_folder.h"
#include "utility/memory_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<u8>;

struct mtools_kind
{
	int kilobytes;     // mformat -f
	u32 form_factor;
	int row;           // the pc_format row it is
	int tracks, heads, sectors, cell_size;
	u32 variant;
};

mtools_kind const KINDS[] = {
	{ 360, floppy_image::FORM_525, 3, 40, 2, 9, 2000, floppy_image::DSDD },
	{ 720, floppy_image::FORM_35, 9, 80, 2, 9, 2000, floppy_image::DSDD },
	{ 1200, floppy_image::FORM_525, 8, 80, 2, 15, 1200, floppy_image::DSHD },
	{ 1440, floppy_image::FORM_35, 11, 80, 2, 18, 1000, floppy_image::DSHD },
	{ 2880, floppy_image::FORM_35, 13, 80, 2, 36, 500, floppy_image::DSED },
};

int row_of_size(std::size_t size, u32 form_factor, std::vector<u32> const &variants = {})
{
	bytes const file(size);
	auto io = util::make_memory_reader(file.data(), file.size());
	return FLOPPY_PC_FORMAT.find_size(*io, form_factor, variants);
}

// the sectors of one side of a track read back from its flux
sector_table sectors_of(floppy_image const &image, int track, int head, int cell_size)
{
	return floppy_image_format_t::extract_sectors_mfm(floppy_image_format_t::bitstream_from_track(track, head, cell_size, image));
}

bytes save(floppy_image const &image)
{
	auto data = std::make_shared<bytes>();
	vorn_test::memory_stream out(data);
	EXPECT_TRUE(FLOPPY_PC_FORMAT.save(out, {}, image));
	return *data;
}

TEST(PcFormat, RowsAreFoundBySizeFormFactorAndVariant)
{
	EXPECT_EQ(3, row_of_size(368'640, floppy_image::FORM_525));
	EXPECT_EQ(11, row_of_size(1'474'560, floppy_image::FORM_35));
	EXPECT_EQ(-1, row_of_size(1'474'560, floppy_image::FORM_35, { floppy_image::DSDD }));
	EXPECT_EQ(-1, row_of_size(1'474'560, floppy_image::FORM_525));
	// without a form factor the first row of the size wins: 720 KB is the
	// 5.25-inch quad-density row before the 3.5-inch one
	EXPECT_EQ(7, row_of_size(737'280, floppy_image::FORM_UNKNOWN));
	EXPECT_EQ(0, row_of_size(163'840, floppy_image::FORM_UNKNOWN));
	EXPECT_EQ(5, row_of_size(9 * 512 * 42 * 2, floppy_image::FORM_525));
	EXPECT_EQ(-1, row_of_size(368'641, floppy_image::FORM_525));
	EXPECT_EQ(-1, row_of_size(0, floppy_image::FORM_525));

	bytes const file(368'640);
	auto io = util::make_memory_reader(file.data(), file.size());
	EXPECT_EQ(floppy_image_format_t::IDENT_SIZE, FLOPPY_PC_FORMAT.identify(*io, floppy_image::FORM_525, {}));
	EXPECT_EQ(0, FLOPPY_PC_FORMAT.identify(*io, floppy_image::FORM_35, {}));
}

TEST(PcFormat, MtoolsDisksLoadAndSaveBackUnchanged)
{
	std::string const missing = vorn_test::disk_tools_folder::missing_tools("mformat mcopy mdir");
	ASSERT_TRUE(missing.empty()) << missing;
	vorn_test::disk_tools_folder folder;
	std::string text(5000, '\0');
	for (std::size_t i = 0; i < text.size(); i++)
		text[i] = char('a' + i * 7 % 26);
	folder.write("letters.txt", text);
	folder.write("short.txt", "hello\n");

	for (mtools_kind const &k : KINDS)
	{
		SCOPED_TRACE(k.kilobytes);
		std::string const disk = "d" + std::to_string(k.kilobytes) + ".img";
		std::string out;
		ASSERT_EQ(0, folder.run("mformat -C -f " + std::to_string(k.kilobytes) + " -i " + disk + " ::", &out)) << out;
		ASSERT_EQ(0, folder.run("mcopy -i " + disk + " letters.txt short.txt ::", &out)) << out;
		bytes const file = folder.bytes(disk);

		auto io = util::make_memory_reader(file.data(), file.size());
		EXPECT_EQ(4, FLOPPY_PC_FORMAT.identify(*io, k.form_factor, {}));
		EXPECT_EQ(k.row, FLOPPY_PC_FORMAT.find_size(*io, k.form_factor, {}));

		floppy_image image(84, 2, k.form_factor);
		ASSERT_TRUE(FLOPPY_PC_FORMAT.load(*io, k.form_factor, {}, image));
		EXPECT_EQ(k.variant, image.variant());

		// the boot sector stands as sector 1 of track 0 side 0, and the last
		// sector of the disk ends the file
		sector_table const first = sectors_of(image, 0, 0, k.cell_size);
		ASSERT_EQ(std::size_t(k.sectors + 1), first.size());
		EXPECT_EQ(bytes(file.begin(), file.begin() + 512), first[1]);
		sector_table const last = sectors_of(image, k.tracks - 1, k.heads - 1, k.cell_size);
		ASSERT_EQ(std::size_t(k.sectors + 1), last.size());
		EXPECT_EQ(bytes(file.end() - 512, file.end()), last[k.sectors]);

		EXPECT_EQ(k.row, FLOPPY_PC_FORMAT.find_save_format(image));
		bytes const saved = save(image);
		EXPECT_TRUE(saved == file) << "saved image differs";

		folder.write_bytes("saved.img", saved);
		ASSERT_EQ(0, folder.run("cmp " + disk + " saved.img", &out)) << out;
		ASSERT_EQ(0, folder.run("mdir -i saved.img ::", &out)) << out;
		EXPECT_NE(std::string::npos, out.find("letters  txt")) << out;
		EXPECT_NE(std::string::npos, out.find("short    txt")) << out;
		ASSERT_EQ(0, folder.run("mcopy -n -i saved.img ::letters.txt back.txt", &out)) << out;
		EXPECT_EQ(text, folder.read("back.txt"));
		std::remove(folder.file("back.txt").c_str());
	}
}

// a disk of the given row with numbered sectors
bytes numbered_disk(upd765_format::format const &f)
{
	bytes file(std::size_t(upd765_format::track_data_size(f)) * f.track_count * f.head_count);
	for (std::size_t i = 0; i < file.size(); i++)
		file[i] = u8(i / 512 * 3 + i % 251);
	return file;
}

TEST(PcFormat, NineSectorDisksNeverSaveAsEightSectorRows)
{
	// single-sided 9 sectors (row 2) and double-sided (row 3) keep their
	// rows; the 8-sector rows of the same cell size are passed over
	for (int row : { 2, 3, 1 })
	{
		SCOPED_TRACE(row);
		upd765_format::format const &f = FLOPPY_PC_FORMAT.row(row);
		bytes const file = numbered_disk(f);
		auto io = util::make_memory_reader(file.data(), file.size());
		floppy_image image(42, 2, floppy_image::FORM_525);
		ASSERT_TRUE(FLOPPY_PC_FORMAT.load(*io, floppy_image::FORM_525, {}, image));
		EXPECT_EQ(row, FLOPPY_PC_FORMAT.find_save_format(image));
		EXPECT_TRUE(save(image) == file);
	}

	// an unformatted disk matches no row at all and is written as row 0
	floppy_image blank(40, 1, floppy_image::FORM_525);
	EXPECT_EQ(0, FLOPPY_PC_FORMAT.find_save_format(blank));
	EXPECT_EQ(bytes(163'840, 0), save(blank));
}

TEST(PcFormat, LoadRefusesASmallImageAndSaveAFailingWrite)
{
	bytes const file = numbered_disk(FLOPPY_PC_FORMAT.row(3));
	auto io = util::make_memory_reader(file.data(), file.size());
	floppy_image one_head(40, 1, floppy_image::FORM_525);
	EXPECT_FALSE(FLOPPY_PC_FORMAT.load(*io, floppy_image::FORM_525, {}, one_head));
	floppy_image few_tracks(39, 2, floppy_image::FORM_525);
	EXPECT_FALSE(FLOPPY_PC_FORMAT.load(*io, floppy_image::FORM_525, {}, few_tracks));

	floppy_image image(40, 2, floppy_image::FORM_525);
	ASSERT_TRUE(FLOPPY_PC_FORMAT.load(*io, floppy_image::FORM_525, {}, image));
	for (auto [limit, err] : { std::pair{ std::uint64_t(0), std::error_condition(std::errc::no_space_on_device) }, { std::uint64_t(100'000), std::error_condition() } })
	{
		auto data = std::make_shared<bytes>();
		vorn_test::memory_stream out(data);
		out.limit_writes(limit, err);
		EXPECT_FALSE(FLOPPY_PC_FORMAT.save(out, {}, image)) << limit;
	}
}

// a format with one row of ten 512-byte sectors and wide gaps, which a
// double-density track cannot hold, and one FM row with per-sector IDs
class test_format : public upd765_format
{
public:
	test_format(format const *rows) : upd765_format(rows) { }
	char const *name() const noexcept override { return "test"; }
	char const *description() const noexcept override { return "test"; }
	char const *extensions() const noexcept override { return "img"; }
};

TEST(PcFormat, ImpossibleLayoutIsReported)
{
	upd765_format::format rows[2] = { FLOPPY_PC_FORMAT.row(6), upd765_format::format() };
	rows[0].gap_3 = 80;
	test_format const wide(rows);
	bytes const file = numbered_disk(rows[0]);
	auto io = util::make_memory_reader(file.data(), file.size());
	floppy_image image(40, 2, floppy_image::FORM_525);
	vorn_test::message_capture messages;
	EXPECT_FALSE(wide.load(*io, floppy_image::FORM_525, {}, image));
	// (80 + 50 + 16) x 16 + 10 x 512 x 16 + 10 x (22 + 80 + 40) x 16
	EXPECT_EQ("upd765_format: Incorrect track layout, max_size=100000, current_size=106976\n", messages.errors);
}

TEST(PcFormat, FmRowWithPerSectorIdsKeepsTheFileInIdOrder)
{
	// five 256-byte sectors numbered 3 1 4 5 2 on the track and in ID order
	// in the file
	upd765_format::format f;
	f.form_factor = floppy_image::FORM_525;
	f.variant = floppy_image::SSSD;
	f.encoding = upd765_format::FM;
	f.cell_size = 4000;
	f.sector_count = 5;
	f.track_count = 2;
	f.head_count = 1;
	f.sector_base_size = 256;
	f.sector_base_id = -1;
	int const ids[] = { 3, 1, 4, 5, 2 };
	for (int i = 0; i < 5; i++)
		f.per_sector_id[i] = ids[i];
	f.gap_4a = 40;
	f.gap_1 = 26;
	f.gap_2 = 11;
	f.gap_3 = 27;
	upd765_format::format const rows[2] = { f, upd765_format::format() };
	test_format const fm(rows);

	bytes file(256 * 5 * 2);
	for (std::size_t i = 0; i < file.size(); i++)
		file[i] = u8(i / 256 * 16 + i % 7);
	auto io = util::make_memory_reader(file.data(), file.size());
	floppy_image image(2, 1, floppy_image::FORM_525);
	ASSERT_TRUE(fm.load(*io, floppy_image::FORM_525, {}, image));

	cell_bits const bits = floppy_image_format_t::bitstream_from_track(1, 0, 4000, image);
	sector_table const table = floppy_image_format_t::extract_sectors_fm(bits);
	ASSERT_EQ(6u, table.size());
	for (int id = 1; id <= 5; id++)
		EXPECT_EQ(bytes(file.begin() + 1280 + (id - 1) * 256, file.begin() + 1280 + id * 256), table[id]) << id;

	auto data = std::make_shared<bytes>();
	vorn_test::memory_stream out(data);
	ASSERT_TRUE(fm.save(out, {}, image));
	EXPECT_TRUE(*data == file);
}

} // anonymous namespace
