// The vfi container: identification rules, lossless round trip, resolution,
// the older run-length generation and damaged input.

#include "vfi_dsk.h"
#include "dfi_dsk.h"
#include "fsmgr.h"

#include "ioprocsfill.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

namespace {

// Builds container files in memory byte by byte and runs them through the loader, the saver and
// the identifier, then checks the blank disk kinds offered for a drive. The little-endian writer
// here is the base of it all: the header builder uses it for its fields, and the tests use it to
// patch single table entries. A file is a 32-byte header, a table of 16-byte entries (offset,
// packed size, unpacked size, write splice) in cylinder order with the heads side by side, and
// then zlib streams of 32-bit words. Tests that expect a failed load capture stderr around the
// call.
void put32(std::vector<u8> &v, std::size_t at, u32 x)
{
	// Growing on demand lets a caller append by passing the current size as the position; any gap
	// before the position is filled with zeros.
	if (v.size() < at + 4)
		v.resize(at + 4);
	for (int i = 0; i < 4; i++)
		v[at + i] = u8(x >> (8 * i));
}

// The magic must be an array of at least 16 bytes, because the copy takes the terminating zero
// along as the sixteenth byte. The top two bits of the cylinder word carry the resolution, so
// callers or them in themselves.
std::vector<u8> header(char const *magic, u32 cyl, u32 heads, u32 form, u32 variant)
{
	std::vector<u8> h(32);
	std::memcpy(h.data(), magic, 16);
	put32(h, 16, cyl);
	put32(h, 20, heads);
	put32(h, 24, form);
	put32(h, 28, variant);
	return h;
}

int score(std::vector<u8> const &file, u32 form)
{
	auto io = util::make_memory_reader(file.data(), file.size());
	return FLOPPY_VFI_FORMAT.identify(*io, form, {});
}

TEST(VfiFormat, IdentifyRules)
{
	// Fifteen letters and the terminating zero fill the array exactly, and that zero is part of
	// the signature: changing only byte 15 further down brings the score to 0.
	char const cur[16] = "VORNFLOPPYIMAGE";
	char const old[16] = "TULPFLOPPYIMAGE";
	// A form factor of 0 on either side matches anything: here the caller asks with 0, and in the
	// next line the file holds 0. Two different non-zero values score 0.
	EXPECT_EQ(24, score(header(cur, 80, 2, floppy_image::FORM_35, 0), 0));
	EXPECT_EQ(24, score(header(old, 84 | (2u << 30), 2, 0, 0), floppy_image::FORM_525));
	EXPECT_EQ(24, score(header(cur, 40, 1, floppy_image::FORM_525, 0), floppy_image::FORM_525));
	EXPECT_EQ(0, score(header(cur, 40, 1, floppy_image::FORM_35, 0), floppy_image::FORM_525));
	// These lines step just past each limit: 85 cylinders where 84 pass, resolution 3 where 2
	// passes, and 3 heads where 2 pass.
	EXPECT_EQ(0, score(header(cur, 85, 1, 0, 0), 0));
	EXPECT_EQ(0, score(header(cur, 40 | (3u << 30), 1, 0, 0), 0));
	EXPECT_EQ(0, score(header(cur, 40, 3, 0, 0), 0));
	char bad[16] = "VORNFLOPPYIMAGE";
	bad[15] = 'x';
	EXPECT_EQ(0, score(header(bad, 40, 1, 0, 0), 0));
	std::vector<u8> shortfile = header(cur, 40, 1, 0, 0);
	// One byte less than the header, so even a correct signature is not enough.
	shortfile.resize(31);
	EXPECT_EQ(0, score(shortfile, 0));

	EXPECT_STREQ("vfi", FLOPPY_VFI_FORMAT.name());
	EXPECT_STREQ("VORN floppy image", FLOPPY_VFI_FORMAT.description());
	EXPECT_TRUE(FLOPPY_VFI_FORMAT.supports_save());
	EXPECT_STREQ("dfi", FLOPPY_DFI_FORMAT.name());
	EXPECT_STREQ("DiscFerret flux dump format", FLOPPY_DFI_FORMAT.description());
	EXPECT_STREQ("dfi", FLOPPY_DFI_FORMAT.extensions());
	EXPECT_FALSE(FLOPPY_DFI_FORMAT.supports_save());
}

TEST(VfiFormat, RoundTripKeepsEveryCellZoneAndSplice)
{
	// The value is the quarter-track offset of the finest track used. Offset 0 needs whole tracks
	// (code 0), 2 needs half tracks (code 1) and 1 needs quarter tracks (code 2), which is why the
	// codes do not follow the offsets.
	for (int resolution_row : { 0, 2, 1 })
	{
		floppy_image image(42, 2, floppy_image::FORM_525);
		image.set_variant(floppy_image::DSDD);
		// The top four bits of a cell are its kind and the low 28 its position. A cell of kind 3
		// closes the zone opened before it, here from 3000 to 9000.
		image.cells(0, 0) = { 100, 2000, 0x10000000 | 3000, 0x30000000 | 9000, 199'999'999 };
		image.set_write_splice(0, 0, 1234);
		// A zone with no transitions around it: 0x3bebc1ff is 0x30000000 | 199'999'999, so it
		// closes at the same position as the last transition of the first track.
		image.cells(3, 1) = { 0x20000000, 0x3bebc1ff };
		image.cells(10, 0, resolution_row) = { 55, 66 };

		std::vector<u8> file;
		auto rw = util::make_vector_read_writer(file);
		ASSERT_TRUE(FLOPPY_VFI_FORMAT.save(*rw, {}, image));
		// Bytes 17 and 18 are left out because the count fits in one byte; byte 19 supplies the
		// two resolution bits. The highest track in use is 10, hence 11 cylinders, not the 42 the
		// image has room for.
		u32 const cyl = u32(file[16]) | (u32(file[19]) << 24);
		EXPECT_EQ(u32(resolution_row == 0 ? 0 : resolution_row == 2 ? 1 : 2), cyl >> 30);
		EXPECT_EQ(11u, cyl & 0x3fffffff);

		// Form factor 0 leaves the choice to the file, so the check below shows that the header's
		// value was taken over.
		floppy_image back(42, 2, 0);
		auto io = util::make_memory_reader(file.data(), file.size());
		EXPECT_EQ(24, FLOPPY_VFI_FORMAT.identify(*io, floppy_image::FORM_525, {}));
		ASSERT_TRUE(FLOPPY_VFI_FORMAT.load(*io, 0, {}, back));
		EXPECT_EQ(floppy_image::FORM_525, back.form_factor());
		EXPECT_EQ(floppy_image::DSDD, back.variant());
		// Four rows per cylinder cover all quarter tracks, so a track that lands on the wrong row
		// shows up both where it is missing and where it should be empty.
		for (int row = 0; row < 42 * 4; row++)
			for (int head = 0; head < 2; head++)
			{
				EXPECT_EQ(image.row_cells(row, head), back.row_cells(row, head)) << row << " " << head;
				EXPECT_EQ(image.row_entry(row, head).write_splice, back.row_entry(row, head).write_splice);
			}
	}
}

TEST(VfiFormat, EmptyImageIsAHeaderAlone)
{
	floppy_image image(42, 2, floppy_image::FORM_525);
	std::vector<u8> file;
	auto rw = util::make_vector_read_writer(file);
	ASSERT_TRUE(FLOPPY_VFI_FORMAT.save(*rw, {}, image));
	// With no track in use the cylinder count is 0, so the table has no entries either.
	EXPECT_EQ(32u, file.size());

	// loading a header with 0 cylinders keeps the tracks and only marks the image
	floppy_image target(42, 2, 0);
	target.cells(1, 0) = { 77 };
	auto io = util::make_memory_reader(file.data(), file.size());
	ASSERT_TRUE(FLOPPY_VFI_FORMAT.load(*io, 0, {}, target));
	EXPECT_EQ(std::vector<u32>{ 77 }, target.cells(1, 0));
	EXPECT_EQ(floppy_image::FORM_525, target.form_factor());

	// a form factor already set stays
	floppy_image set(42, 2, floppy_image::FORM_35);
	// The same reader is used a second time without rewinding, so loading must not depend on where
	// the previous call left the position.
	ASSERT_TRUE(FLOPPY_VFI_FORMAT.load(*io, 0, {}, set));
	EXPECT_EQ(floppy_image::FORM_35, set.form_factor());
}

// Packs the runs as the only track of a one-cylinder, one-head file with the older signature. The
// stream begins at 48: 32 bytes of header plus one 16-byte entry.
std::vector<u8> old_file(std::vector<u32> const &runs)
{
	std::vector<u8> raw;
	for (u32 r : runs)
		put32(raw, raw.size(), r);
	std::vector<u8> packed(compressBound(uLong(raw.size())));
	// Goes in as the room available and comes back as the packed length; only that many bytes are
	// appended to the file.
	uLongf len = uLongf(packed.size());
	compress(packed.data(), &len, raw.data(), uLong(raw.size()));
	std::vector<u8> file = header("TULPFLOPPYIMAGE", 1, 1, 0, 0);
	put32(file, 32, 48);
	put32(file, 36, u32(len));
	put32(file, 40, u32(raw.size()));
	put32(file, 44, 0);
	file.insert(file.end(), packed.begin(), packed.begin() + std::ptrdiff_t(len));
	return file;
}

TEST(VfiFormat, OlderRunsBecomeTransitionsAndZones)
{
	// kind 0 then 1 then zone kind 2 then 0 then 1: the orientation changes
	// across the index too
	std::vector<u8> const file = old_file({ 0x00000064, 0x10000064, 0x20000032, 0x00000010, 0x10000020 });
	floppy_image image(2, 1, 0);
	auto io = util::make_memory_reader(file.data(), file.size());
	ASSERT_TRUE(FLOPPY_VFI_FORMAT.load(*io, 0, {}, image));
	// The runs start at 0, 100, 200, 250 and 266. The track ends in kind 1 and begins in kind 0,
	// which gives the transition at 0. The zone covers 200 to 249, its last position included, and
	// the change from 0 to 1 gives 266.
	std::vector<u32> const expected = { 0, 100, 0x10000000 | 200, 0x30000000 | 249, 266 };
	EXPECT_EQ(expected, image.cells(0, 0));
}

TEST(VfiFormat, DamagedFilesFailCleanly)
{
	std::vector<u8> file = old_file({ 0x00000064, 0x10000064 });
	// corrupt the zlib stream
	for (std::size_t i = 48; i < file.size(); i++)
		file[i] ^= 0x5a;
	floppy_image image(2, 1, 0);
	auto io = util::make_memory_reader(file.data(), file.size());
	testing::internal::CaptureStderr();
	EXPECT_FALSE(FLOPPY_VFI_FORMAT.load(*io, 0, {}, image));
	EXPECT_EQ("", testing::internal::GetCapturedStderr());

	// entries beyond the image's table are left out; offsets past the end fail
	std::vector<u8> big = header("VORNFLOPPYIMAGE", 84, 2, 0, 0);
	big.resize(32 + 84 * 2 * 16);
	// Entry 83 * 2 + 1 = 167 is the last one, cylinder 83 head 1. It claims 8 bytes from an empty
	// stream, but a drive of two cylinders and one head never reaches it.
	put32(big, 32 + (83 * 2 + 1) * 16 + 8, 8);
	floppy_image small(2, 1, 0);
	auto io2 = util::make_memory_reader(big.data(), big.size());
	EXPECT_TRUE(FLOPPY_VFI_FORMAT.load(*io2, 0, {}, small));
	// The first entry does belong to the small drive. Its offset and length add up to 0xfffffffc,
	// which still fits in 32 bits but lies far beyond the 2720 bytes of the file.
	put32(big, 32 + 8, 8);
	put32(big, 32, 0xfffffff0);
	put32(big, 32 + 4, 12);
	auto io3 = util::make_memory_reader(big.data(), big.size());
	testing::internal::CaptureStderr();
	EXPECT_FALSE(FLOPPY_VFI_FORMAT.load(*io3, 0, {}, small));
	testing::internal::GetCapturedStderr();

	// random garbage with the right magic never crashes
	u32 seed = 99;
	for (int round = 0; round < 50; round++)
	{
		std::vector<u8> junk = header("VORNFLOPPYIMAGE", 1 + round % 84, 1 + round % 2, 0, 0);
		for (int i = 0; i < 3000; i++)
		{
			// The top byte is used because the low bits of such a generator repeat after short
			// periods.
			seed = seed * 1664525 + 1013904223;
			junk.push_back(u8(seed >> 24));
		}
		floppy_image target(84, 2, 0);
		auto in = util::make_memory_reader(junk.data(), junk.size());
		testing::internal::CaptureStderr();
		// The result is ignored on purpose, as either outcome is acceptable. The largest table, 50
		// cylinders by 2 heads, takes 1600 of the 3000 random bytes, so complete random entries
		// are parsed in each round.
		FLOPPY_VFI_FORMAT.load(*in, 0, {}, target);
		testing::internal::GetCapturedStderr();
	}
}

TEST(VfiFormat, TracksSharingOneStreamAreBoundedInTotal)
{
	// one stream of 1 MiB of zero words, and every quarter track of both
	// heads pointing at it: 672 MiB claimed from a file of about a kilobyte
	std::vector<u8> const raw(1 << 20, 0);
	std::vector<u8> packed(compressBound(uLong(raw.size())));
	uLongf len = uLongf(packed.size());
	ASSERT_EQ(Z_OK, compress(packed.data(), &len, raw.data(), uLong(raw.size())));
	std::size_t const entries = 84 * 4 * 2;
	std::vector<u8> file = header("VORNFLOPPYIMAGE", 84 | (2u << 30), 2, 0, 0);
	// The table has 84 * 4 * 2 = 672 entries, so the stream begins at 32 + 672 * 16 = 10784.
	u32 const stream = u32(32 + entries * 16);
	for (std::size_t e = 0; e < entries; e++)
	{
		put32(file, 32 + e * 16, stream);
		put32(file, 32 + e * 16 + 4, u32(len));
		put32(file, 32 + e * 16 + 8, u32(raw.size()));
		put32(file, 32 + e * 16 + 12, 0);
	}
	file.insert(file.end(), packed.begin(), packed.begin() + std::ptrdiff_t(len));

	// a drive with room for every track: refused before anything is
	// decompressed, and nothing is said on the error channel
	floppy_image whole(84, 2, 0);
	auto io = util::make_memory_reader(file.data(), file.size());
	testing::internal::CaptureStderr();
	EXPECT_FALSE(FLOPPY_VFI_FORMAT.load(*io, 0, {}, whole));
	EXPECT_EQ("", testing::internal::GetCapturedStderr());
	EXPECT_TRUE(whole.row_cells(0, 0).empty());

	// a drive with room for the first eight quarter tracks of one head
	// takes 8 MiB: sharing a stream is not itself wrong
	floppy_image small(2, 1, 0);
	ASSERT_TRUE(FLOPPY_VFI_FORMAT.load(*io, 0, {}, small));
	// Row 7 is the last quarter track of the second cylinder; 1 MiB of 4-byte words makes 2^18
	// cells.
	EXPECT_EQ(std::size_t(1 << 18), small.row_cells(7, 0).size());
}

// Records what is offered, in order, with names and keys running in parallel. Offers that come
// with a filesystem are dropped.
struct collector : fs::manager_t::floppy_enumerator
{
	using floppy_enumerator::floppy_enumerator;
	void add_unformatted(char const *name, u32 key, char const *) override { names.push_back(name); keys.push_back(key); }
	void add_with_filesystem(floppy_image_format_t const &, u32, char const *, char const *) override { }
	std::vector<std::string> names;
	std::vector<u32> keys;
};

TEST(BlankKinds, OfferedByFormFactorAndVariants)
{
	using v = std::vector<u32>;
	// Keys are compared in the order offered, so a reordering fails too. Form factor 0 with no
	// variants is no restriction and yields all sixteen kinds.
	struct { u32 form; v variants; v keys; } const cases[] = {
		{ floppy_image::FORM_525, { floppy_image::SSDD, floppy_image::DSDD }, { 8 } },
		{ floppy_image::FORM_525, { floppy_image::SSSD, floppy_image::SSDD, floppy_image::DSDD }, { 8 } },
		{ floppy_image::FORM_525, { floppy_image::DSHD }, { 10, 13 } },
		{ floppy_image::FORM_35, { floppy_image::DSDD, floppy_image::DSHD }, { 13, 12 } },
		{ floppy_image::FORM_3, { floppy_image::SSDD }, { 16 } },
		{ floppy_image::FORM_8, { floppy_image::SSSD }, { 1 } },
		{ 0, {}, { 3, 2, 1, 10, 9, 8, 7, 6, 5, 4, 14, 13, 12, 11, 15, 16 } },
	};
	for (auto const &c : cases)
	{
		collector fe(c.form, c.variants);
		fs::UNFORMATTED_IMAGE.enumerate_floppy(fe);
		EXPECT_EQ(c.keys, fe.keys);
	}
	std::vector<u32> const dd = { floppy_image::SSSD, floppy_image::SSDD, floppy_image::DSDD };
	collector fe(floppy_image::FORM_525, dd);
	fs::UNFORMATTED_IMAGE.enumerate_floppy(fe);
	EXPECT_EQ(std::vector<std::string>{ "u525dsdd" }, fe.names);

	floppy_image a(84, 2, floppy_image::FORM_525), b(84, 2, 0), c(84, 2, 0);
	// The same key on two images: a form factor already set is kept, while an image without one
	// gets the 3.5-inch form that belongs to the kind.
	fs::unformatted_image::format_image(13, a);
	EXPECT_EQ(floppy_image::FORM_525, a.form_factor());
	EXPECT_EQ(floppy_image::DSHD, a.variant());
	fs::unformatted_image::format_image(13, b);
	EXPECT_EQ(floppy_image::FORM_35, b.form_factor());
	// Keys 0 and 17 lie just outside the range 1 to 16 and must leave the image untouched.
	fs::unformatted_image::format_image(0, c);
	fs::unformatted_image::format_image(17, c);
	EXPECT_EQ(0u, c.form_factor());
	EXPECT_EQ(0u, c.variant());
}

} // anonymous namespace
