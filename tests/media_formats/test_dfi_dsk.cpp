// DiscFerret flux dumps: identification, the old generation, bad bytes and
// cut-short blocks, the sample-clock guess, and the flux clean-up (short
// intervals absorbed, long ones split) on its way to one revolution.

#include "dfi_dsk.h"

#include "media_formats/dfi_writer.h"
#include "osd/output_capture.h"

#include "ioprocsfill.h"
#include "strformat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorn_test::dfi_writer;

int identify(std::vector<u8> const &file)
{
	auto io = util::make_memory_reader(file.data(), file.size());
	return FLOPPY_DFI_FORMAT.identify(*io, floppy_image::FORM_525, {});
}

bool load(std::vector<u8> const &file, floppy_image &image)
{
	auto io = util::make_memory_reader(file.data(), file.size());
	return FLOPPY_DFI_FORMAT.load(*io, floppy_image::FORM_525, {}, image);
}

// a track 0 head 0 block whose first index pulse comes after the given ticks
std::vector<u8> index_after(u64 ticks)
{
	std::vector<u8> data;
	dfi_writer::wait_then(data, ticks, dfi_writer::INDEX);
	return data;
}

TEST(DfiFormat, IdentifyAndTheMagicAlone)
{
	EXPECT_EQ(8, identify({ 'D', 'F', 'E', '2' }));
	EXPECT_EQ(0, identify({ 'D', 'F', 'E', 'R' }));
	EXPECT_EQ(0, identify({ 'D', 'F', 'E' }));
	EXPECT_EQ(0, identify({ 'd', 'F', 'E', '2', 0 }));

	// the magic alone loads and leaves every track as it was
	floppy_image image(42, 2, floppy_image::FORM_525);
	image.cells(3, 1) = { 1000, 2000 };
	vorn_test::output_capture out;
	EXPECT_TRUE(load({ 'D', 'F', 'E', '2' }, image));
	EXPECT_EQ((std::vector<u32>{ 1000, 2000 }), image.cells(3, 1));
	EXPECT_EQ(0u, out.count());
}

TEST(DfiFormat, RefusedFiles)
{
	std::vector<u8> bad_byte_data(5, 0x10);
	bad_byte_data[3] = 0xff;
	dfi_writer bad_byte;
	bad_byte.block(7, 0, bad_byte_data);

	dfi_writer past_end;
	past_end.block(0, 0, index_after(1000));
	std::vector<u8> cut = past_end.file();
	cut.resize(cut.size() - 1);

	std::vector<u8> header_cut = past_end.file();
	header_cut.insert(header_cut.end(), { 0, 1, 0, 0, 0 });

	struct { char const *what; std::vector<u8> file; std::string error; } const cases[] = {
		{ "old generation", { 'D', 'F', 'E', 'R', 0, 0, 0, 0 },
			"dfi_dsk: Old type Discferret image detected; the VORN Discferret decoder will not handle this properly, bailing out!\n" },
		{ "0xFF byte", bad_byte.file(), "dfi_dsk: DFI stream contained a 0xFF at t7, position3, THIS SHOULD NEVER HAPPEN! Bailing out!\n" },
		{ "data past the end", cut, "dfi_dsk: Track 0 head 0: 8 bytes of flux data run past the end of the file.\n" },
		{ "header past the end", header_cut, "dfi_dsk: Track block header at offset 22 is cut short by the end of the file.\n" } };
	for (auto const &c : cases)
	{
		floppy_image image(42, 2, floppy_image::FORM_525);
		vorn_test::output_capture out;
		EXPECT_FALSE(load(c.file, image)) << c.what;
		EXPECT_EQ(c.error, out.error()) << c.what;
	}
}

// each row of the guess, at both of its bounds and just outside them; the
// clock chosen shows in the rpm line (clock / R x 60)
TEST(DfiFormat, SpeedGuessRows)
{
	struct { u64 from, to; char const *text; double clock; } const rows[] = {
		{ 4'062'501, 4'270'832, "dfi_dsk: Guess: speed: 360rpm, clock 25MHz\n", 25e6 },
		{ 4'875'001, 5'124'999, "dfi_dsk: Guess: speed: 300rpm, clock 25MHz\n", 25e6 },
		{ 8'125'001, 8'541'665, "dfi_dsk: Guess: speed: 360rpm, clock 50MHz\n", 50e6 },
		{ 9'750'001, 10'249'999, "dfi_dsk: Guess: speed: 300rpm, clock 50MHz\n", 50e6 },
		{ 16'250'001, 17'083'331, "dfi_dsk: Guess: speed: 360rpm, clock 100MHz\n", 100e6 },
		{ 19'500'001, 20'499'998, "dfi_dsk: Guess: speed: 300rpm, clock 100MHz\n", 100e6 } };
	std::string const warning = "dfi_dsk: WARNING: Cannot Guess Speed! Assuming 360rpm, 100Mhz clock!\n";
	for (auto const &row : rows)
		for (u64 r : { row.from - 1, row.from, row.to, row.to + 1 })
		{
			bool const inside = r >= row.from && r <= row.to;
			dfi_writer w;
			w.block(0, 0, index_after(r));
			floppy_image image(42, 2, floppy_image::FORM_525);
			vorn_test::output_capture out;
			ASSERT_TRUE(load(w.file(), image)) << r;
			std::vector<std::string> const verbose = out.messages(OSD_OUTPUT_CHANNEL_VERBOSE);
			ASSERT_EQ(inside ? 4u : 3u, verbose.size()) << r;
			EXPECT_EQ(util::string_format("dfi_dsk: 00:0 tt=%10d it=%10d\n", r, r), verbose[0]);
			EXPECT_EQ(util::string_format("dfi_dsk: index_count: 1, onerev_time: %d\n", r), verbose[1]);
			if (inside)
				EXPECT_EQ(row.text, verbose[2]) << r;
			else
				EXPECT_EQ(warning, out.warning()) << r;
			EXPECT_EQ(util::string_format("dfi_dsk: Actual rpm based on index: %f\n", (inside ? row.clock : 100e6) / double(r) * 60), verbose.back()) << r;
		}
}

// at 50 MHz the short bound is 120 ticks and the long one 540
TEST(DfiFormat, ShortIntervalsAreAbsorbedAndLongOnesSplit)
{
	std::vector<u8> data;
	dfi_writer::wait_then(data, 100, dfi_writer::TRANSITION);    // t 100: the first, emitted
	dfi_writer::wait_then(data, 120, dfi_writer::TRANSITION);    // t 220: 120 after, absorbed
	dfi_writer::wait_then(data, 1, dfi_writer::TRANSITION);      // t 221: 121 after 100, emitted
	dfi_writer::wait_then(data, 540, dfi_writer::TRANSITION);    // t 761: 540, emitted
	dfi_writer::wait_then(data, 541, dfi_writer::TRANSITION);    // t 1302: 541, split at 1032
	dfi_writer::wait_then(data, 1'000'000 - 1302, dfi_writer::INDEX);
	// positions are t x 200,000,000 / 1,000,000
	std::vector<u32> const expected = { 20'000, 44'200, 152'200, 206'400, 260'400 };

	for (auto const &[track, head, message] : { std::tuple(2, 0, true), std::tuple(1, 0, false), std::tuple(2, 1, false) })
	{
		dfi_writer w;
		w.block(0, 0, index_after(10'000'000));   // 300 rpm at 50 MHz
		w.block(track, head, data);
		floppy_image image(42, 2, floppy_image::FORM_525);
		vorn_test::output_capture out;
		ASSERT_TRUE(load(w.file(), image));
		EXPECT_EQ(expected, image.cells(track, head)) << track << head;
		EXPECT_EQ(message ? "dfi_dsk: missed transition, total time for transition is 541\n" : "", out.text(OSD_OUTPUT_CHANNEL_INFO)) << track << head;
		EXPECT_TRUE(image.cells(0, 0).empty());
	}
}

// without an index pulse the block is its own revolution; what lies past
// the last index pulse is dropped; a first transition far from the start
// is emitted once; at 100 MHz the bounds are 240 and 1080 ticks
TEST(DfiFormat, RevolutionAndFirstTransition)
{
	dfi_writer w;
	std::vector<u8> no_index;
	dfi_writer::wait_then(no_index, 2000, dfi_writer::TRANSITION);    // first, far out: once
	dfi_writer::wait_then(no_index, 240, dfi_writer::TRANSITION);     // absorbed
	dfi_writer::wait_then(no_index, 260, dfi_writer::TRANSITION);     // 500 after: emitted at 2500
	dfi_writer::wait_then(no_index, 7500, dfi_writer::TRANSITION);    // split: 6250 and 10000
	w.block(0, 0, no_index);

	std::vector<u8> past_index;
	dfi_writer::wait_then(past_index, 500, dfi_writer::TRANSITION);
	dfi_writer::wait_then(past_index, 500, dfi_writer::INDEX);
	dfi_writer::wait_then(past_index, 300, dfi_writer::TRANSITION);
	dfi_writer::wait_then(past_index, 500, dfi_writer::INDEX);         // the last index: I = 1800
	dfi_writer::wait_then(past_index, 500, dfi_writer::TRANSITION);   // past the revolution
	w.block(1, 1, past_index);

	floppy_image image(42, 2, floppy_image::FORM_525);
	vorn_test::output_capture out;
	ASSERT_TRUE(load(w.file(), image));
	EXPECT_EQ((std::vector<u32>{ 40'000'000, 50'000'000, 125'000'000 }), image.cells(0, 0));
	// 500 and 1300 of 1800 ticks
	EXPECT_EQ((std::vector<u32>{ 55'555'555, 144'444'444 }), image.cells(1, 1));
	EXPECT_EQ("dfi_dsk: missed transition, total time for transition is 7500\n", out.text(OSD_OUTPUT_CHANNEL_INFO));
	EXPECT_EQ("dfi_dsk: WARNING: Cannot Guess Speed! Assuming 360rpm, 100Mhz clock!\n", out.warning());
}

// blocks for tracks or heads the drive does not have are left out, with
// one warning for all of them
TEST(DfiFormat, BlocksOutsideTheDriveAreDiscarded)
{
	std::vector<u8> data;
	dfi_writer::wait_then(data, 500, dfi_writer::TRANSITION);
	dfi_writer::wait_then(data, 500, dfi_writer::INDEX);
	dfi_writer w;
	w.block(41, 0, data);
	w.block(42, 0, data);
	w.block(0, 2, data);
	w.block(43, 1, data);
	floppy_image image(42, 2, floppy_image::FORM_525);
	vorn_test::output_capture out;
	ASSERT_TRUE(load(w.file(), image));
	EXPECT_EQ(std::vector<u32>{ 100'000'000 }, image.cells(41, 0));
	EXPECT_TRUE(image.cells(42, 0).empty());
	EXPECT_EQ("dfi_dsk: 3 track blocks lie outside the drive's 42 tracks and 2 heads and were discarded (the first is track 42 head 0).\n", out.warning());
}

} // anonymous namespace
