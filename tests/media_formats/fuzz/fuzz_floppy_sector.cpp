// Fuzzing harness for the sector image formats and the track description
// generator, run by hand.  The first byte of an input picks what the rest
// is:
//   0  a PC raw image: identified, loaded, saved into memory
//   1  an IMD file       2  a Teledisk file     3  a CopyQM file
//   4  a CPC DSK file    5  a D88 file          (identified and loaded)
//   6  a track description of bounded elements, generated over a few sectors
//   7-12  a file for the legacy sector drivers (FDI, Teledisk, IMD, CopyQM,
//         CPC DSK, D88): identified, opened, and every operation run over
//         heads, tracks and sectors in and out of range, with buffers of
//         several lengths, writes included
// The second byte picks the drive's form factor for the formats.  A layout
// that cannot fit throws std::invalid_argument, which the drive reports as
// an invalid image; anything else (a crash, a hang, an unbounded
// allocation) is a fault.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or with -n COUNT that many pseudo-random inputs.

#include "media_formats/fuzz/fuzz_main.h"

#include "cqm_dsk.h"
#include "d88_dsk.h"
#include "dsk_dsk.h"
#include "imd_dsk.h"
#include "legacy_flop.h"
#include "pc_dsk.h"
#include "td0_dsk.h"

#include "ioprocsfill.h"
#include "osdcore.h"

#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

// Turns one byte string into a run of one image format, the track generator or one legacy driver.
// exercise reduces the first two bytes to a mode and a form factor, strips them, and hands the
// rest to legacy, to generate, or to the format that format_of picks. random_input builds the same
// layout from the other end: mode byte, form factor byte, then a body from the writer for that
// mode. The two switches and the row numbers in legacy must therefore keep the same numbering.
// Only the output handler lasts from one input to the next; images and buffers are made anew.
class quiet_output : public osd_output
{
public:
	quiet_output() { osd_output::push_handler(this); }
	~quiet_output() override { osd_output::pop_handler(this); }
	void write_channel_text(osd_output_channel, std::string_view) override { }
};

constexpr u32 FORM_FACTORS[] = { floppy_image::FORM_525, floppy_image::FORM_35, floppy_image::FORM_8, floppy_image::FORM_3 };

// Expects 0 to 5. The default row stands for 5, because exercise has already sent 6 and everything
// from 7 up elsewhere.
floppy_image_format_t const *format_of(int mode)
{
	switch (mode)
	{
	case 0: return &FLOPPY_PC_FORMAT;
	case 1: return &FLOPPY_IMD_FORMAT;
	case 2: return &FLOPPY_TD0_FORMAT;
	case 3: return &FLOPPY_CQM_FORMAT;
	case 4: return &FLOPPY_DSK_FORMAT;
	default: return &FLOPPY_D88_FORMAT;
	}
}

void generate(std::uint8_t const *data, std::size_t size)
{
	// elements of three bytes: kind, p1 and p2 kept small so that no
	// description runs away with memory
	std::vector<track_element> description;
	// At most 200 elements are taken, and one or two bytes left over at the end are ignored.
	for (std::size_t i = 0; i + 3 <= size && description.size() < 200; i += 3)
	{
		if (!data[i])
			break;
		// Maps 1 to 255 onto kinds 1 to 58: byte 58 stays 58, and byte 59 wraps to 1.
		int const kind = 1 + (data[i] - 1) % 58;
		// A loop start gets 0 to 3; other kinds get -1 to 254, which the % 64 below brings under
		// 64. The remainder keeps its sign, so byte 0 still gives -1, while byte 255 gives 254 and
		// then 62.
		int const p1 = kind == floppy_image_format_t::TRK_LOOP_BEGIN ? data[i + 1] % 4 : int(data[i + 1]) - 1;
		int const p2 = int(data[i + 2] % 40) - 1;
		description.push_back({ kind, p1 % 64, p2 });
	}
	// generate_track is passed a bare pointer with no element count, so the list must end in a
	// stop element, however the loop above ended.
	description.push_back({ floppy_image_format_t::TRK_STOP, 0, 0 });

	// The sectors point into this array, so it has to live until generate_track returns. Their
	// sizes of 100, 150 and 200 stay within the 300 bytes of a row.
	u8 const sector_data[3][300] = {};
	std::vector<sector_source> sectors;
	for (int i = 0; i < 3; i++)
		sectors.push_back({ 100 + 50 * i, sector_data[i], u8(i + 1), u8(i * 20) });
	floppy_image image(2, 2, floppy_image::FORM_525);
	// Uses the same byte as the first element's kind, so the two vary together: byte 10 gives kind
	// 10 and a size of 1970. The range is 1000 to 25735.
	int const track_size = size ? 1000 + data[0] * 97 : 1000;
	floppy_image_format_t::generate_track(description.data(), 1, 1, sectors.data(), int(sectors.size()), track_size, image);
}

void legacy(int row, std::uint8_t const *data, std::size_t size)
{
	// The drivers' write operations need something they may change, and the input is const, so
	// they work on a copy. It is declared before io and image and so outlives both.
	bytes file(data, data + size);
	auto io = util::make_vector_read_writer(file);
	legacy_floppy_image image(*io);
	legacy_floppy_driver const &driver = legacy_floppy_drivers[row];
	int score = 0;
	// The score is not looked at: open is tried whatever identify made of the file.
	driver.identify(image, score);
	if (image.open(driver) != LEGACY_FLOPPY_OK)
		return;
	// A driver may leave an operation null, hence the test before each call below. A missing count
	// is taken as 0, which makes tracks - 1 come out as -1.
	legacy_floppy_ops const &ops = image.ops();
	int const heads = ops.get_heads_per_disk ? ops.get_heads_per_disk(image) : 0;
	int const tracks = ops.get_tracks_per_disk ? ops.get_tracks_per_disk(image) : 0;
	static constexpr std::size_t LENGTHS[] = { 0, 1, 128, 256, 512, 1024, 8192, 70000 };
	// As long as the largest entry of LENGTHS, so no length passed below exceeds it.
	std::vector<u8> buffer(70000);
	for (int head : { -1, 0, 1, 2, heads })
		for (int track : { -1, 0, 1, 2, 5, tracks - 1, tracks, 81, 82, 255, 256 })
		{
			int const sectors = ops.get_sectors_per_track ? ops.get_sectors_per_track(image, head, track) : 0;
			for (int sector : { -1, 0, 1, 2, 5, sectors - 1, sectors, sectors + 1, 255, 256 })
			{
				// The sum can be negative, and the cast keeps the index in range. With head, track
				// and sector all -1 it is -11, which as unsigned leaves 5 modulo 8 and picks 1024.
				std::size_t const length = LENGTHS[unsigned(head * 7 + track * 3 + sector) % 8];
				// Reset for each sector, so a length from the previous one cannot carry over into
				// the indexed write below.
				u32 sector_length = 0;
				int c, h, r;
				unsigned flags;
				if (ops.get_sector_length)
					ops.get_sector_length(image, head, track, sector, &sector_length);
				if (ops.get_indexed_sector_info)
					ops.get_indexed_sector_info(image, head, track, sector, &c, &h, &r, &sector_length, &flags);
				if (ops.read_sector)
					ops.read_sector(image, head, track, sector, buffer.data(), length);
				if (ops.read_indexed_sector)
					ops.read_indexed_sector(image, head, track, sector, buffer.data(), length);
				if (ops.write_sector)
					ops.write_sector(image, head, track, sector, buffer.data(), length);
				// Unlike the plain write, this one is held to the length the driver reported: 1024
				// against a 512-byte sector passes 512, and an unreported length passes 0.
				if (ops.write_indexed_sector)
					ops.write_indexed_sector(image, head, track, sector, buffer.data(), std::min<std::size_t>(length, sector_length));
				// Kept inside the sector loop so that the same track is read with different
				// lengths.
				if (ops.read_track)
					ops.read_track(image, head, track, 0, buffer.data(), length);
			}
		}
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	if (size < 2)
		return;
	// Static, so the handler is pushed once, at the first input of two bytes or more, and not once
	// per input.
	static quiet_output quiet;
	int const mode = data[0] % 13;
	u32 const form_factor = FORM_FACTORS[data[1] % 4];
	data += 2;
	size -= 2;
	// The legacy drivers run outside the try below, so an exception from them is not swallowed.
	if (mode >= 7)
	{
		legacy(mode - 7, data, size);
		return;
	}
	try
	{
		if (mode == 6)
		{
			generate(data, size);
			return;
		}
		floppy_image_format_t const &format = *format_of(mode);
		auto io = util::make_memory_reader(data, size);
		// Load is reached only when identify gives a nonzero score, so a seed with a broken
		// signature may end here.
		if (!format.identify(*io, form_factor, {}))
			return;
		floppy_image image(84, 2, form_factor);
		if (!format.load(*io, form_factor, {}, image) || !format.supports_save())
			return;
		bytes out;
		auto rw = util::make_vector_read_writer(out);
		format.save(*rw, {}, image);
	}
	catch (std::invalid_argument const &)
	{
		// an impossible layout: the drive's "Invalid image"
	}
}

// ---- pseudo-random inputs: a small valid file of the mode, then damage ----

void le16(bytes &b, unsigned v) { b.push_back(u8(v)); b.push_back(u8(v >> 8)); }

bytes random_pc(std::mt19937 &rng)
{
	static constexpr std::size_t SIZES[] = { 163'840, 184'320, 327'680, 368'640, 100 };
	bytes b(SIZES[rng() % 5], u8(rng()));
	// Strides of 1 to 4096 bytes scatter changes over a uniform fill; byte 0 is always rewritten.
	for (std::size_t i = 0; i < b.size(); i += 1 + rng() % 4096)
		b[i] = u8(rng());
	return b;
}

bytes random_imd(std::mt19937 &rng)
{
	std::string const comment = "IMD 1.18: fuzz\r\n\x1a";
	bytes b(comment.begin(), comment.end());
	for (unsigned t = rng() % 6; t; t--)
	{
		u8 const count = u8(rng() % 12), code = u8(rng() % 4 ? rng() % 3 : rng());
		u8 const head = u8(rng() % 4 ? rng() % 2 : rng());
		b.insert(b.end(), { u8(rng() % 6), u8(rng() % 4 ? rng() % 45 : rng()), head, count, code });
		// Bits 7 and 6 of the head byte each add a further map of count bytes. Head 0xC1 with 9
		// sectors gives three maps, 27 bytes.
		int const maps = 1 + ((head & 0x80) ? 1 : 0) + ((head & 0x40) ? 1 : 0);
		for (int n = 0; n < count * maps; n++)
			b.push_back(u8(rng()));
		for (int k = 0; k < count; k++)
		{
			// Odd types 1 to 7 carry a whole sector, even types 2 to 8 a single fill byte, and 0
			// and 9 nothing. The shift is held to 6, so a sector has at most 8192 bytes.
			u8 const type = u8(rng() % 10);
			b.push_back(type);
			if (type >= 1 && type <= 8 && (type & 1))
				b.insert(b.end(), std::size_t(128) << (code % 7), u8(rng()));
			else if (type >= 2 && type <= 8)
				b.push_back(u8(rng()));
		}
	}
	return b;
}

bytes random_td0(std::mt19937 &rng)
{
	bytes b = { u8(rng() % 4 ? 'T' : 't'), u8(rng() % 4 ? 'D' : 'd'), 0, 0, 0, u8(rng() % 4), u8(rng() % 6), u8(rng() % 4 ? 0 : 0x80), 0, u8(1 + rng() % 2), 0, 0 };
	if (b[7])
	{
		// The 5 is the length of the text that follows and must match the number of x's, or the
		// track headers after it would be read from the wrong place.
		b.insert(b.end(), { 0, 0, 5, 0, 0, 0, 0, 0, 0, 0 });
		b.insert(b.end(), 5, 'x');
	}
	for (unsigned t = rng() % 5; t; t--)
	{
		u8 const count = u8(rng() % 10);
		b.insert(b.end(), { count, u8(rng() % 4 ? rng() % 45 : rng()), u8(rng() % 2 | (rng() % 4 ? 0 : 0x80)), 0 });
		for (int k = 0; k < count; k++)
		{
			u8 const n = u8(rng() % 4 ? rng() % 3 : rng() % 9), flags = u8(rng() % 4 ? 0 : rng());
			b.insert(b.end(), { 0, 0, u8(k), n, flags, 0 });
			// With either of these flag bits set the sector has no data block, so the next sector
			// header follows directly.
			if (flags & 0x30)
				continue;
			u8 const encoding = u8(rng() % 4);
			le16(b, 0);
			b.push_back(encoding);
			if (encoding == 0)
				b.insert(b.end(), std::size_t(128) << (n % 7), u8(rng()));
			else if (encoding == 1)
				b.insert(b.end(), { u8(rng()), u8(rng() % 4), u8(rng()), u8(rng()) });
			else
				for (unsigned r = 1 + rng() % 6; r; r--)
				{
					// A nonzero c is followed by a count and a pattern of 1 << (c % 12) bytes, 8
					// for c = 3. For zero, the byte just pushed is itself the number of literal
					// bytes.
					u8 const c = u8(rng() % 5 ? rng() % 4 : rng());
					b.insert(b.end(), { c, u8(rng()) });
					b.insert(b.end(), c ? std::size_t(1) << (c % 12) : b.back(), u8(rng()));
				}
		}
	}
	if (rng() % 4)
		b.push_back(0xff);
	return b;
}

bytes random_cqm(std::mt19937 &rng)
{
	bytes b(133, 0);
	b[0] = 'C';
	b[1] = 'Q';
	b[2] = 0x14;
	unsigned const size = rng() % 4 ? 128u << (rng() % 4) : rng() % 20000;
	b[3] = u8(size);
	b[4] = u8(size >> 8);
	b[16] = u8(rng() % 4 ? 1 + rng() % 18 : rng());
	b[17] = u8(rng() % 8 ? 0 : rng() % 3);
	b[18] = u8(rng() % 8 ? 1 + rng() % 2 : rng());
	b[89] = u8(rng() % 4);
	b[91] = u8(rng() % 4 ? 1 + rng() % 42 : rng());
	b[113] = u8(rng());
	for (unsigned n = rng() % 40; n; n--)
	{
		// Lengths run from -300 to 299. Zero and up is followed by that many bytes, a negative one
		// by a single byte to repeat; -300 is stored as D4 FE.
		int const len = int(rng() % 600) - 300;
		le16(b, unsigned(len));
		if (len >= 0)
			b.insert(b.end(), std::size_t(len), u8(rng()));
		else
			b.push_back(u8(rng()));
	}
	return b;
}

bytes random_dsk(std::mt19937 &rng)
{
	bool const extended = rng() % 2;
	bytes b(256, 0);
	std::memcpy(b.data(), extended ? "EXTENDED CPC DSK" : "MV - CPCEMU Disk", 16);
	int const tracks = 1 + rng() % 4, sides = 1 + rng() % 2;
	b[48] = u8(rng() % 8 ? tracks : rng());
	b[49] = u8(rng() % 8 ? sides : rng());
	unsigned const common = 256 + 512 * (rng() % 10);
	b[50] = u8(common);
	b[51] = u8(common >> 8);
	for (int i = 0; i < tracks * sides; i++)
	{
		int const count = rng() % 4 ? rng() % 10 : rng() % 40;
		bytes t(256, 0);
		t[20] = u8(rng() % 4);
		t[21] = u8(count);
		t[22] = u8(rng());
		std::size_t data = 0;
		// Only 29 sector headers fit in the 256-byte block, while the count byte may claim up to
		// 39.
		for (int k = 0; k < count && 24 + 8 * k + 8 <= 256; k++)
		{
			u8 *e = &t[24 + 8 * k];
			unsigned const length = rng() % 4 ? 512 : rng() % 9000;
			e[2] = u8(k + 1);
			e[3] = u8(rng() % 4 ? 2 : rng() % 8);
			e[4] = u8(rng() % 4 ? 0 : rng());
			e[5] = u8(rng() % 4 ? 0 : rng());
			e[6] = u8(length);
			e[7] = u8(length >> 8);
			data += length;
		}
		t.resize(256 + std::min<std::size_t>(data, 20000), u8(rng()));
		// Rounds up to whole 256-byte units, since the extended table stores sizes in them: 956
		// bytes become 1024, stored as 4. The 20000 cap above keeps the result at 80 or less,
		// within a byte.
		t.resize((t.size() + 255) / 256 * 256);
		if (extended && 52 + i < 256)
			b[52 + i] = u8(rng() % 8 ? t.size() / 256 : rng());
		b.insert(b.end(), t.begin(), t.end());
	}
	return b;
}

bytes random_d88(std::mt19937 &rng)
{
	bytes b(0x2b0, 0);
	b[27] = u8((rng() % 5) * 0x10);
	for (unsigned e = rng() % 6; e; e--)
	{
		unsigned const entry = rng() % 8;
		// Usually the current end of the file, where this track's sectors are about to go; the
		// first gets 688. Otherwise the offset is random and may lie past the end. An entry drawn
		// twice keeps the later offset.
		u32 const at = rng() % 8 ? u32(b.size()) : u32(rng() % (b.size() + 100));
		for (int k = 0; k < 4; k++)
			b[32 + 4 * entry + k] = u8(at >> (8 * k));
		unsigned const count = rng() % 8 ? rng() % 20 : (rng() % 2 ? 0x1000 : rng() % 300);
		// At most 20 sectors are written, though their headers carry the full count, which may be
		// 0x1000.
		for (unsigned r = 0; r < std::min(count, 20u); r++)
		{
			unsigned const size = rng() % 4 ? 256 : rng() % 9000;
			bytes h = { u8(rng() % 80), u8(rng() % 2), u8(r + 1), u8(rng() % 4), u8(count), u8(count >> 8), 0, u8(rng() % 4 ? 0 : 1), u8(rng() % 4 ? 0 : 0xb0), 0, 0, 0, 0, 0, u8(size), u8(size >> 8) };
			b.insert(b.end(), h.begin(), h.end());
			b.insert(b.end(), size, u8(rng()));
		}
	}
	// Filled in last, once the final length is known.
	u32 const size = u32(b.size());
	for (int k = 0; k < 4; k++)
		b[28 + k] = u8(size >> (8 * k));
	return b;
}

bytes random_fdi(std::mt19937 &rng)
{
	bytes b(512, 0);
	std::memcpy(b.data(), "Formatted Disk Image file", 25);
	b[143] = u8(rng());
	b[144] = u8(rng() % 4 ? rng() % 2 : rng());
	for (std::size_t i = 152; i < 512; i++)
		b[i] = u8(rng());
	b.resize(512 + rng() % 4096, u8(rng()));
	return b;
}

[[maybe_unused]] bytes random_input(std::mt19937 &rng)
{
	u8 const mode = u8(rng() % 13);
	bytes b = { mode, u8(rng() % 4) };
	bytes body;
	switch (mode)
	{
	case 0: body = random_pc(rng); break;
	case 1: body = random_imd(rng); break;
	case 2: body = random_td0(rng); break;
	case 3: body = random_cqm(rng); break;
	case 4: body = random_dsk(rng); break;
	case 5: case 12: body = random_d88(rng); break;
	case 7: body = random_fdi(rng); break;
	case 8: body = random_td0(rng); break;
	case 9: body = random_imd(rng); break;
	case 10: body = random_cqm(rng); break;
	case 11: body = random_dsk(rng); break;
	case 6:
		for (unsigned n = rng() % 120; n; n--)
			body.push_back(u8(rng()));
		break;
	}
	// then a few damaged bytes, and sometimes a cut
	if (!body.empty())
	{
		// Damage is done before the body joins the two leading bytes, so the chosen mode and form
		// factor survive. The empty check above guards the remainders, as mode 6 can yield no
		// bytes.
		for (unsigned n = rng() % 4; n; n--)
			body[rng() % body.size()] = u8(rng());
		if (rng() % 5 == 0)
			body.resize(rng() % body.size());
	}
	b.insert(b.end(), body.begin(), body.end());
	return b;
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	exercise(data, size);
	return 0;
}

#if !defined(VORN_LIBFUZZER)
// The fixed seed makes -n runs repeatable: a longer run starts with the same inputs as a shorter
// one.
int main(int argc, char **argv)
{
	return vorn_fuzz::plain_main(argc, argv, 13579, random_input, exercise);
}
#endif
