// NABU PC disk images: identification, load, save and the boot header.

#include "nabupc_dsk.h"

#include "ioprocsfill.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<u8> make_file(std::size_t size, bool cpm)
{
	// Every 1024-byte sector holds the same 256-byte cycle XORed with its own number, so a sector
	// that lands in the wrong slot shows up in a comparison. Numbers wrap at 256, so sectors 0 and
	// 256 are equal.
	std::vector<u8> file(size);
	for (std::size_t i = 0; i < size; i++)
		file[i] = u8((i * 31) ^ (i >> 10));
	// Offset 1233 is byte 209 of the second 1K sector. The other branch forces a byte that is not
	// 'C', so the pattern can never pass for the loader text. Sizes must reach at least 1239
	// bytes.
	if (cpm)
		std::memcpy(&file[1233], "CPMLDR", 6);
	else
		file[1233] = 'X';
	return file;
}

int score(floppy_image_format_t const &format, std::vector<u8> const &file)
{
	auto io = util::make_memory_reader(file.data(), file.size());
	return format.identify(*io, floppy_image::FORM_525, { floppy_image::SSSD, floppy_image::SSDD, floppy_image::DSDD });
}

TEST(NabuFormat, NamesAndScores)
{
	EXPECT_STREQ("nabupc_cpm", FLOPPY_NABUPC_CPM_FORMAT.name());
	EXPECT_STREQ("NABU PC CPM Disk Image", FLOPPY_NABUPC_CPM_FORMAT.description());
	EXPECT_STREQ("nabupc_osborne", FLOPPY_NABUPC_OSBORNE_FORMAT.name());
	EXPECT_STREQ("NABU PC Data Disk Image", FLOPPY_NABUPC_OSBORNE_FORMAT.description());
	EXPECT_STREQ("img", FLOPPY_NABUPC_CPM_FORMAT.extensions());
	EXPECT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.supports_save());

	// 5 sectors of 1024 bytes make 5120 per track side: 40 x 1, 40 x 2 and 42 x 2 track sides give
	// the three sizes.
	for (std::size_t size : { 204'800u, 409'600u, 430'080u })
	{
		// Both formats accept the size with 4, and the loader text only decides which of them gets
		// the extra point, so a disk of either kind has one clear winner.
		EXPECT_EQ(5, score(FLOPPY_NABUPC_CPM_FORMAT, make_file(size, true))) << size;
		EXPECT_EQ(4, score(FLOPPY_NABUPC_OSBORNE_FORMAT, make_file(size, true))) << size;
		EXPECT_EQ(4, score(FLOPPY_NABUPC_CPM_FORMAT, make_file(size, false))) << size;
		EXPECT_EQ(5, score(FLOPPY_NABUPC_OSBORNE_FORMAT, make_file(size, false))) << size;
	}
	// One byte under or over a known size is enough to score 0, as is an empty file.
	for (std::size_t size : { 0u, 1u, 300'000u, 204'799u, 409'601u, 430'080u * 2 })
		EXPECT_EQ(0, score(FLOPPY_NABUPC_CPM_FORMAT, std::vector<u8>(size))) << size;
}

// identify changes nothing another drive's load or save would see
TEST(NabuFormat, IdentifyKeepsNoGeometry)
{
	std::vector<u8> const single = make_file(204'800, true);
	std::vector<u8> const big = make_file(430'080, true);
	// The 42-track file is scored before the load and again before the save. If the shared format
	// object remembered that size, the 40-track disk would load or save with the wrong geometry.
	EXPECT_EQ(5, score(FLOPPY_NABUPC_CPM_FORMAT, big));

	floppy_image image(42, 2, floppy_image::FORM_525);
	auto io = util::make_memory_reader(single.data(), single.size());
	ASSERT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.load(*io, floppy_image::FORM_525, {}, image));
	EXPECT_EQ(floppy_image::SSDD, image.variant());
	int t, h;
	// The image has room for 42 tracks and 2 heads, so 40 and 1 can only come from what the load
	// wrote.
	image.used_geometry(t, h);
	EXPECT_EQ(40, t);
	EXPECT_EQ(1, h);

	EXPECT_EQ(5, score(FLOPPY_NABUPC_CPM_FORMAT, big));
	std::vector<u8> out;
	auto rw = util::make_vector_read_writer(out);
	ASSERT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.save(*rw, {}, image));
	EXPECT_EQ(single, out);
}

TEST(NabuFormat, LoadThenSaveIsByteIdenticalForEverySize)
{
	for (std::size_t size : { 204'800u, 409'600u, 430'080u })
		for (floppy_image_format_t const *format : { static_cast<floppy_image_format_t const *>(&FLOPPY_NABUPC_CPM_FORMAT), static_cast<floppy_image_format_t const *>(&FLOPPY_NABUPC_OSBORNE_FORMAT) })
		{
			std::vector<u8> const file = make_file(size, true);
			floppy_image image(42, 2, floppy_image::FORM_525);
			auto io = util::make_memory_reader(file.data(), file.size());
			ASSERT_TRUE(format->load(*io, floppy_image::FORM_525, {}, image));
			EXPECT_EQ(size == 204'800 ? floppy_image::SSDD : floppy_image::DSDD, image.variant());
			EXPECT_EQ(floppy_image::FORM_525, image.form_factor());

			std::vector<u8> out;
			auto rw = util::make_vector_read_writer(out);
			ASSERT_TRUE(format->save(*rw, {}, image));
			EXPECT_EQ(file, out) << size << " " << format->name();
		}
}

// the boot header: two A1 syncs and a C2-like mark at the very start of
// track 0 side 0 of a CP/M disk only
TEST(NabuFormat, BootHeaderOnlyOnTrackZeroSideZeroOfCpmDisks)
{
	std::vector<u8> const file = make_file(409'600, true);
	floppy_image cpm(42, 2, floppy_image::FORM_525), data(42, 2, floppy_image::FORM_525);
	auto io = util::make_memory_reader(file.data(), file.size());
	ASSERT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.load(*io, 0, {}, cpm));
	ASSERT_TRUE(FLOPPY_NABUPC_OSBORNE_FORMAT.load(*io, 0, {}, data));

	// Returns the cell index where the first sync ends and the 15 bytes after it, or -1 and no
	// bytes. The -1 fails the position checks below, so a track without a sync cannot pass by
	// accident.
	auto header_bytes = [] (floppy_image const &image, int track, int side) {
		cell_bits const bits = floppy_image_format_t::bitstream_from_track(track, side, 2000, image);
		// find the first sync
		u32 shift = 0;
		for (std::size_t i = 0; i < 2000 && i < bits.size(); i++)
		{
			// The mask keeps the last 16 cells, one MFM byte. 0x4489 is A1 with a clock bit left
			// out, which ordinary data never encodes to, so a match also gives the byte alignment.
			shift = ((shift << 1) | bits[i]) & 0xffff;
			if (shift == 0x4489)
			{
				// Cell i is the last one of the sync, so the next byte starts at i + 1. Each read
				// moves pos on to the following byte.
				int pos = int(i) + 1;
				std::vector<u8> out;
				for (int k = 0; k < 15; k++)
					out.push_back(floppy_image_format_t::read_cell_byte(bits, pos));
				return std::make_pair(int(i), out);
			}
		}
		return std::make_pair(-1, std::vector<u8>());
	};
	auto [pos, bytes] = header_bytes(cpm, 0, 0);
	// the syncs come first, before gap 1 (32 bytes = 512 cells)
	ASSERT_GE(pos, 0);
	// A sync at the very start ends at cell 15; the limit of 64 allows up to four bytes of 16
	// cells.
	EXPECT_LT(pos, 64);
	ASSERT_GE(bytes.size(), 15u);
	EXPECT_EQ(0xa1, bytes[0]);   // second sync
	EXPECT_EQ(0x19, bytes[13]);  // after 0x4e and 11 x 0x4e: the marker 19 0f
	EXPECT_EQ(0x0f, bytes[14]);

	// One pair changes only the side and the other only the track, so each half of the condition
	// is tested alone.
	for (auto [t, s] : { std::pair{ 0, 1 }, std::pair{ 1, 0 } })
	{
		auto [p2, b2] = header_bytes(cpm, t, s);
		EXPECT_GT(p2, 500) << t << s;
	}
	// This disk was loaded from the same bytes, loader text included, so the chosen format decides
	// about the header and not the contents.
	auto [p3, b3] = header_bytes(data, 0, 0);
	EXPECT_GT(p3, 500);
}

TEST(NabuFormat, ImagesMadeInTheEmulatorKeepTheirSides)
{
	// a disk with sector data on both sides of 40 tracks saves as 409,600 bytes;
	// one with data on track 41 as 430,080 bytes
	for (int tracks : { 40, 42 })
	{
		floppy_image image(42, 2, floppy_image::FORM_525);
		std::vector<u8> sector(1024, 0xe5);
		for (int t = 0; t < tracks; t++)
			for (int s = 0; s < 2; s++)
			{
				ibm_sector sectors[5];
				// IDs run from 1, and size code 3 stands for 128 << 3 = 1024 bytes. All sectors
				// point at the one buffer, which must outlive the build call.
				for (int k = 0; k < 5; k++)
					sectors[k] = ibm_sector{ u8(t), u8(s), u8(k + 1), 3, 1024, sector.data(), false, false };
				nabupc_format::build_nabu_track_mfm(t, s, image, 100000, 5, sectors, 80, 32, 22, false, 2);
			}
		std::vector<u8> out;
		auto rw = util::make_vector_read_writer(out);
		ASSERT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.save(*rw, {}, image));
		// Save is given no size and has to work out tracks and sides from the image, whose
		// capacity is 42 tracks in both rounds.
		EXPECT_EQ(tracks == 40 ? 409'600u : 430'080u, out.size());
		EXPECT_EQ(0xe5, out.back());
	}

	// an empty disk keeps one side and 40 tracks, a missing sector keeps its slot
	floppy_image empty(42, 2, floppy_image::FORM_525);
	std::vector<u8> out;
	auto rw = util::make_vector_read_writer(out);
	ASSERT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.save(*rw, {}, empty));
	// 40 tracks x 1 side x 5 sectors x 1024 bytes: all 200 sectors are missing, yet the save
	// succeeds at full length.
	EXPECT_EQ(204'800u, out.size());
}

TEST(NabuFormat, LoadRefusesWhatDoesNotFit)
{
	std::vector<u8> const file = make_file(430'080, false);
	auto io = util::make_memory_reader(file.data(), file.size());
	// The drive has both heads the file needs, so only the two tracks it lacks can cause the
	// refusal.
	floppy_image small(40, 2, floppy_image::FORM_525);
	EXPECT_FALSE(FLOPPY_NABUPC_CPM_FORMAT.load(*io, 0, {}, small));
	std::vector<u8> const odd(300'000);
	auto io2 = util::make_memory_reader(odd.data(), odd.size());
	// This image has room for the largest disk, which leaves the unknown file size as the reason
	// to refuse.
	floppy_image image(42, 2, floppy_image::FORM_525);
	EXPECT_FALSE(FLOPPY_NABUPC_CPM_FORMAT.load(*io2, 0, {}, image));
}

// a writer that fails after some bytes
class failing_writer : public util::random_read_write
{
public:
	std::error_condition seek(std::int64_t, int) noexcept override { return {}; }
	std::error_condition tell(std::uint64_t &r) noexcept override { r = 0; return {}; }
	std::error_condition length(std::uint64_t &r) noexcept override { r = 0; return {}; }
	std::error_condition read(void *, std::size_t, std::size_t &a) noexcept override { a = 0; return {}; }
	std::error_condition read_at_offset(std::uint64_t, void *, std::size_t, std::size_t &a) noexcept override { a = 0; return {}; }
	std::error_condition finish() noexcept override { return {}; }
	std::error_condition flush() noexcept override { return {}; }
	// Sequential writes fail at once, while writes at an offset fail only from 20,000 on, so a
	// save meets an error whichever call it uses.
	std::error_condition write(void const *, std::size_t, std::size_t &a) noexcept override { a = 0; return std::errc::io_error; }
	std::error_condition write_at_offset(std::uint64_t o, void const *, std::size_t l, std::size_t &a) noexcept override
	{
		// Only the start offset counts: 1024 bytes at 19,968 are accepted whole, and the next
		// write at 20,992 fails with nothing written.
		if (o >= 20000) { a = 0; return std::errc::no_space_on_device; }
		a = l;
		return {};
	}
};

TEST(NabuFormat, SaveReportsAFailingWrite)
{
	// Even an empty disk saves as 204,800 bytes, far beyond the writer's limit.
	floppy_image image(42, 2, floppy_image::FORM_525);
	failing_writer w;
	EXPECT_FALSE(FLOPPY_NABUPC_CPM_FORMAT.save(w, {}, image));
}

} // anonymous namespace
