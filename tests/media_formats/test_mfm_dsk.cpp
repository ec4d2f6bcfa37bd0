// HxC MFM stream images: identification, the header an empty save writes,
// a NABU disk through a save and a load, double stepping, the geometry the
// drive has room for, damaged files, and saves that cannot be written.

#include "mfm_dsk.h"
#include "nabupc_dsk.h"

#include "osd/output_capture.h"
#include "utility/memory_stream.h"

#include "ioprocsfill.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void put16(std::vector<u8> &f, std::size_t at, u32 v) { f[at] = u8(v); f[at + 1] = u8(v >> 8); }
void put32(std::vector<u8> &f, std::size_t at, u32 v) { for (int i = 0; i < 4; i++) f[at + i] = u8(v >> (8 * i)); }

// a file of the given tracks and sides whose track side n holds `bytes`
// bytes made by fill(n, i)
template <class Fill>
std::vector<u8> mfm_file(int tracks, int sides, u32 bytes, Fill fill)
{
	std::size_t const entries = std::size_t(tracks) * sides;
	std::vector<u8> f(19 + 11 * entries);
	std::memcpy(f.data(), "HXCMFM", 7);
	put16(f, 7, u32(tracks));
	f[9] = u8(sides);
	put32(f, 15, 19);
	for (std::size_t n = 0; n != entries; n++)
	{
		std::size_t const e = 19 + 11 * n;
		put16(f, e, u32(n / sides));
		f[e + 2] = u8(n % sides);
		put32(f, e + 3, bytes);
		put32(f, e + 7, u32(f.size()));
		for (u32 i = 0; i < bytes; i++)
			f.push_back(fill(n, i));
	}
	return f;
}

bool load(std::vector<u8> const &file, floppy_image &image)
{
	auto io = util::make_memory_reader(file.data(), file.size());
	return FLOPPY_MFM_FORMAT.load(*io, floppy_image::FORM_525, {}, image);
}

TEST(MfmFormat, IdentifyAndTheEmptySave)
{
	auto score = [] (std::vector<u8> const &file) {
		auto io = util::make_memory_reader(file.data(), file.size());
		return FLOPPY_MFM_FORMAT.identify(*io, 0, {});
	};
	EXPECT_EQ(8, score({ 'H', 'X', 'C', 'M', 'F', 'M', 0 }));
	EXPECT_EQ(8, score({ 'H', 'X', 'C', 'M', 'F', 'M', 'x' }));   // the seventh byte is not compared
	EXPECT_EQ(0, score({ 'H', 'X', 'C', 'M', 'F', 'M' }));
	EXPECT_EQ(0, score({ 'H', 'X', 'C', 'M', 'F', 'X', 0 }));
	EXPECT_STREQ("mfm", FLOPPY_MFM_FORMAT.name());
	EXPECT_STREQ("HxCFloppyEmulator floppy disk image", FLOPPY_MFM_FORMAT.description());
	EXPECT_TRUE(FLOPPY_MFM_FORMAT.supports_save());

	floppy_image empty(42, 2, floppy_image::FORM_525);
	std::vector<u8> file;
	auto rw = util::make_vector_read_writer(file);
	ASSERT_TRUE(FLOPPY_MFM_FORMAT.save(*rw, {}, empty));
	std::vector<u8> const header = { 'H', 'X', 'C', 'M', 'F', 'M', 0, 0, 0, 0, 0, 0, 250, 0, 4, 19, 0, 0, 0 };
	EXPECT_EQ(header, file);
}

// a NABU disk saved as MFM holds 40 tracks of 2 sides of 100,000 cells;
// loaded back and saved as NABU it is the same sector image
TEST(MfmFormat, NabuDiskThroughAnMfmFile)
{
	std::vector<u8> sectors(409'600);
	for (std::size_t i = 0; i < sectors.size(); i++)
		sectors[i] = u8(i * 13 + (i >> 10) * 7);
	floppy_image image(42, 2, floppy_image::FORM_525);
	auto in = util::make_memory_reader(sectors.data(), sectors.size());
	ASSERT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.load(*in, floppy_image::FORM_525, {}, image));

	std::vector<u8> mfm;
	auto rw = util::make_vector_read_writer(mfm);
	ASSERT_TRUE(FLOPPY_MFM_FORMAT.save(*rw, {}, image));
	ASSERT_GE(mfm.size(), 19u + 80 * 11);
	EXPECT_EQ(40, mfm[7] | mfm[8] << 8);
	EXPECT_EQ(2, mfm[9]);
	// the second entry: track 0, side 1, after the first track side's data
	u32 const size0 = u32(mfm[19 + 3]) | u32(mfm[19 + 4]) << 8 | u32(mfm[19 + 5]) << 16;
	EXPECT_NEAR(12'500, int(size0), 10);
	EXPECT_EQ(0, mfm[30] | mfm[31] << 8);
	EXPECT_EQ(1, mfm[32]);
	EXPECT_EQ(19u + 80 * 11 + size0, u32(mfm[37]) | u32(mfm[38]) << 8 | u32(mfm[39]) << 16);

	floppy_image back(42, 2, floppy_image::FORM_525);
	ASSERT_TRUE(load(mfm, back));
	EXPECT_EQ(floppy_image::DSDD, back.variant());
	EXPECT_EQ(0u, back.write_splice(5, 1));
	std::vector<u8> saved;
	auto out = util::make_vector_read_writer(saved);
	ASSERT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.save(*out, {}, back));
	EXPECT_TRUE(sectors == saved);
}

// 80 file tracks into a drive of 49 tracks or fewer: file track 2n lands
// on drive track n, odd file tracks are skipped; 79 tracks are not double
// stepped
TEST(MfmFormat, DoubleStepping)
{
	// track side n: n + 1 bytes of 0x80, the rest 0: n + 1 transitions
	auto fill = [] (std::size_t n, u32 i) { return u8(i <= n ? 0x80 : 0); };
	for (int drive_tracks : { 40, 49 })
	{
		floppy_image image(drive_tracks, 1, floppy_image::FORM_525);
		ASSERT_TRUE(load(mfm_file(80, 1, 100, fill), image)) << drive_tracks;
		for (int t = 0; t < 40; t++)
			EXPECT_EQ(std::size_t(2 * t + 1), image.cells(t, 0).size()) << t;
		// each cell in the middle of its cell of 800
		EXPECT_EQ(std::vector<u32>{ 125'000 }, image.cells(0, 0));
	}
	floppy_image plain(80, 1, floppy_image::FORM_525);
	ASSERT_TRUE(load(mfm_file(80, 1, 100, fill), plain));
	EXPECT_EQ(2u, plain.cells(1, 0).size());
	floppy_image narrow(40, 1, floppy_image::FORM_525);
	vorn_test::output_capture out;
	EXPECT_FALSE(load(mfm_file(79, 1, 100, fill), narrow));
	EXPECT_EQ("mfm_format: The disk's 79 tracks and 1 sides do not fit the drive's 40 tracks and 1 heads.\n", out.error());
}

TEST(MfmFormat, RefusedFiles)
{
	auto zero = [] (std::size_t, u32) { return u8(0); };
	std::vector<u8> cut_data = mfm_file(2, 2, 50, zero);
	cut_data.pop_back();
	std::vector<u8> cut_list = mfm_file(2, 2, 0, zero);
	for (std::size_t n = 0; n < 3; n++)
		put32(cut_list, 19 + 11 * n + 7, 0);
	cut_list.resize(19 + 11 * 3 + 5);
	std::vector<u8> huge = mfm_file(1, 1, 0, zero);
	put32(huge, 19 + 3, 0x4000'0000);

	struct { char const *what; std::vector<u8> file; std::string error; } const cases[] = {
		{ "short header", { 'H', 'X', 'C', 'M', 'F', 'M', 0, 1 }, "mfm_format: File too short for its 19-byte header.\n" },
		{ "sides", mfm_file(2, 3, 10, zero), "mfm_format: The disk's 2 tracks and 3 sides do not fit the drive's 42 tracks and 2 heads.\n" },
		{ "tracks", mfm_file(43, 1, 10, zero), "mfm_format: The disk's 43 tracks and 1 sides do not fit the drive's 42 tracks and 2 heads.\n" },
		{ "data past the end", cut_data, "mfm_format: Track 1 side 1 data at offset 213 runs past the end of the file.\n" },
		{ "list past the end", cut_list, "mfm_format: The track list is cut short by the end of the file at entry 3.\n" },
		{ "track too large", huge, "mfm_format: Track 0 side 0 holds 1073741824 bytes, more than any track.\n" } };
	for (auto const &c : cases)
	{
		floppy_image image(42, 2, floppy_image::FORM_525);
		vorn_test::output_capture out;
		EXPECT_FALSE(load(c.file, image)) << c.what;
		EXPECT_EQ(c.error, out.error()) << c.what;
		int tracks, heads;
		image.used_geometry(tracks, heads);
		EXPECT_EQ(0, tracks) << c.what;
	}
}

// a write that fails or comes up short fails the save, wherever it falls
TEST(MfmFormat, FailedWritesFailTheSave)
{
	floppy_image image(42, 2, floppy_image::FORM_525);
	image.cells(0, 0) = { 1000, 5000, 9000 };
	image.cells(1, 1) = { 1000 };
	for (u64 limit : { 0, 10, 19 + 11 * 4 - 1, 19 + 11 * 4 + 100, 19 + 11 * 4 + 12'500 * 3 + 5 })
		for (bool with_error : { false, true })
		{
			auto data = std::make_shared<std::vector<u8>>();
			vorn_test::memory_stream stream(data);
			stream.limit_writes(limit, with_error ? std::error_condition(std::errc::no_space_on_device) : std::error_condition());
			EXPECT_FALSE(FLOPPY_MFM_FORMAT.save(stream, {}, image)) << limit << with_error;
		}
	auto data = std::make_shared<std::vector<u8>>();
	vorn_test::memory_stream stream(data);
	EXPECT_TRUE(FLOPPY_MFM_FORMAT.save(stream, {}, image));
	EXPECT_EQ(19u + 11 * 4 + 12'500 * 4, data->size());
}

} // anonymous namespace
