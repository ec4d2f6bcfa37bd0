// DiscFerret flux dumps: the magic "DFE2", then track blocks to the end of
// the file, each a 10-byte header (track, head, sector, data length, all
// big-endian) and its flux data.  A data byte adds its low 7 bits to a
// running count of sample-clock ticks and then marks a flux transition
// (bit 7 clear) or an index pulse (bit 7 set); 0x7F is 127 ticks without
// an event, and 0xFF never occurs in a good dump.
//
// The sample clock is not recorded: it is guessed from the length of the
// first revolution of track 0 head 0.  Each block is normalised to one
// revolution ending at its last index pulse, and the reader's jitter is
// cleaned up on the way: an interval too short for a cell is absorbed into
// the next, one too long for a single cell is taken as a missed transition
// and split at its midpoint.

#include "dfi_dsk.h"

#include "byteorder.h"
#include "osdprint.h"

#include <cstring>
#include <new>

namespace {

constexpr u8 MAGIC[4] = { 'D', 'F', 'E', '2' };
constexpr u8 OLD_MAGIC[4] = { 'D', 'F', 'E', 'R' };
constexpr std::size_t BLOCK_HEADER_SIZE = 10;

constexpr u8 INVALID_BYTE = 0xff;
constexpr u8 DELTA_MASK = 0x7f;   // 127 ticks, no event
constexpr u8 INDEX_BIT = 0x80;

constexpr u32 DEFAULT_CLOCK = 100'000'000;

// one revolution in ticks is clock / 6 at 360 rpm and clock / 5 at 300 rpm;
// each row takes about 2.5% either side, bounds inclusive
struct speed_guess
{
	u64 from;
	u64 to;
	char const *text;
	u32 clock;
};

constexpr speed_guess SPEED_GUESSES[] = {
	{ 4'062'501, 4'270'832, "dfi_dsk: Guess: speed: 360rpm, clock 25MHz\n", 25'000'000 },
	{ 4'875'001, 5'124'999, "dfi_dsk: Guess: speed: 300rpm, clock 25MHz\n", 25'000'000 },
	{ 8'125'001, 8'541'665, "dfi_dsk: Guess: speed: 360rpm, clock 50MHz\n", 50'000'000 },
	{ 9'750'001, 10'249'999, "dfi_dsk: Guess: speed: 300rpm, clock 50MHz\n", 50'000'000 },
	{ 16'250'001, 17'083'331, "dfi_dsk: Guess: speed: 360rpm, clock 100MHz\n", 100'000'000 },
	{ 19'500'001, 20'499'998, "dfi_dsk: Guess: speed: 300rpm, clock 100MHz\n", 100'000'000 } };

// the time counts of one block's first pass
struct block_times
{
	u64 total = 0;          // T
	u64 last_index = 0;     // I: time of the last index pulse, 0 without one
	int index_count = 0;
};

bool read_exact(util::random_read &io, u64 offset, void *buffer, std::size_t length)
{
	std::size_t actual = 0;
	return !io.read_at_offset(offset, buffer, length, actual) && actual == length;
}

// first pass: total time, last index pulse, and the one-revolution time R
// from the first index pulse of the file (kept once set)
bool time_block(std::vector<u8> const &data, int track, block_times &times, u64 &one_revolution)
{
	u64 t = 0;
	for (std::size_t i = 0; i != data.size(); i++)
	{
		u8 const b = data[i];
		if (b == INVALID_BYTE)
		{
			osd_print_error("dfi_dsk: DFI stream contained a 0xFF at t%d, position%d, THIS SHOULD NEVER HAPPEN! Bailing out!\n", track, u64(i));
			return false;
		}
		if ((b & DELTA_MASK) == DELTA_MASK)
		{
			t += DELTA_MASK;
			continue;
		}
		t += b & DELTA_MASK;
		if (b & INDEX_BIT)
		{
			times.last_index = t;
			times.index_count++;
			if (!one_revolution)
				one_revolution = t;
		}
	}
	times.total = t;
	if (!one_revolution)
		one_revolution = t;
	return true;
}

void guess_speed(u64 one_revolution, u32 &clock)
{
	for (speed_guess const &g : SPEED_GUESSES)
		if (one_revolution >= g.from && one_revolution <= g.to)
		{
			osd_print_verbose(g.text);
			clock = g.clock;
			return;
		}
	osd_print_warning("dfi_dsk: WARNING: Cannot Guess Speed! Assuming 360rpm, 100Mhz clock!\n");
}

// second pass: the transitions as cells of one revolution of `revolution`
// ticks; whatever lies at or past the revolution's end is dropped
void cells_of_block(std::vector<u8> const &data, int track, int head, u32 clock, u64 revolution, std::vector<u32> &cells)
{
	u64 const q = clock / 25'000'000;
	u64 const short_bound = 60 * q;
	u64 const long_bound = 270 * q;

	cells.clear();
	cells.reserve(data.size());
	auto emit = [&cells, revolution] (u64 t)
	{
		// t below the revolution keeps the product under 2^64: a block is
		// at most MAX_BLOCK_BYTES bytes of at most 127 ticks each
		if (t < revolution)
			cells.push_back(floppy_image::CELL_FLUX | u32(t * floppy_image::REVOLUTION_UNITS / revolution));
	};

	u64 t = 0;
	u64 e = 0;   // time of the last transition emitted
	for (u8 const b : data)
	{
		if ((b & DELTA_MASK) == DELTA_MASK)
		{
			t += DELTA_MASK;
			continue;
		}
		t += b & DELTA_MASK;
		if (b & INDEX_BIT)
			continue;
		u64 const d = t - e;
		if (!e || (d > short_bound && d <= long_bound))
		{
			// the block's first transition, or one a cell after the last
			emit(t);
			e = t;
		}
		else if (d > long_bound)
		{
			if (!(track & 1) && !head)
				osd_print_info("dfi_dsk: missed transition, total time for transition is %d\n", d);
			emit(t - d / 2);
			emit(t);
			e = t;
		}
		// else too short for a cell: absorbed into the next interval
	}
}

} // anonymous namespace

const dfi_format FLOPPY_DFI_FORMAT;

int dfi_format::identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const
{
	u8 magic[4];
	return read_exact(io, 0, magic, sizeof(magic)) && !std::memcmp(magic, MAGIC, sizeof(magic)) ? IDENT_SIGNATURE : 0;
}

bool dfi_format::load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const
{
	u8 magic[4] = { };
	std::size_t actual = 0;
	io.read_at_offset(0, magic, sizeof(magic), actual);
	if (!std::memcmp(magic, OLD_MAGIC, sizeof(magic)))
	{
		osd_print_error("dfi_dsk: Old type Discferret image detected; the VORN Discferret decoder will not handle this properly, bailing out!\n");
		return false;
	}

	u64 file_length;
	if (io.length(file_length))
		return false;
	if (file_length <= sizeof(magic))
		return true;

	int tracks, heads;
	image.allocated_geometry(tracks, heads);

	u32 clock = DEFAULT_CLOCK;
	u64 one_revolution = 0;
	int discarded = 0;
	int first_discarded_track = 0, first_discarded_head = 0;
	std::vector<u8> data;
	u64 pos = sizeof(magic);
	try
	{
		while (pos < file_length)
		{
			u8 header[BLOCK_HEADER_SIZE];
			if (!read_exact(io, pos, header, sizeof(header)))
			{
				osd_print_error("dfi_dsk: Track block header at offset %d is cut short by the end of the file.\n", pos);
				return false;
			}
			int const track = util::get_u16be(header);
			int const head = util::get_u16be(header + 2);
			u32 const length = util::get_u32be(header + 6);
			if (pos + BLOCK_HEADER_SIZE + length > file_length)
			{
				osd_print_error("dfi_dsk: Track %d head %d: %u bytes of flux data run past the end of the file.\n", track, head, length);
				return false;
			}
			if (length > MAX_BLOCK_BYTES)
			{
				osd_print_error("dfi_dsk: Track %d head %d: %u bytes of flux data are more than a dump holds.\n", track, head, length);
				return false;
			}
			data.resize(length);
			if (length && !read_exact(io, pos + BLOCK_HEADER_SIZE, data.data(), length))
				return false;

			block_times times;
			if (!time_block(data, track, times, one_revolution))
				return false;

			if (!track && !head)
			{
				osd_print_verbose("dfi_dsk: %02d:%d tt=%10d it=%10d\n", track, head, times.total, times.last_index);
				osd_print_verbose("dfi_dsk: index_count: %d, onerev_time: %d\n", times.index_count, one_revolution);
				guess_speed(one_revolution, clock);
				osd_print_verbose("dfi_dsk: Actual rpm based on index: %f\n", double(clock) / double(one_revolution) * 60);
			}
			u64 const revolution = times.last_index ? times.last_index : times.total;

			// a dump of more tracks or heads than the drive has keeps only
			// what the drive can reach
			if (track < tracks && head < heads)
				cells_of_block(data, track, head, clock, revolution, image.cells(track, head));
			else if (!discarded++)
			{
				first_discarded_track = track;
				first_discarded_head = head;
			}

			pos += BLOCK_HEADER_SIZE + u64(length);
		}
	}
	catch (std::bad_alloc const &)
	{
		osd_print_error("dfi_dsk: Not enough memory for the flux data.\n");
		return false;
	}

	if (discarded)
		osd_print_warning("dfi_dsk: %d track blocks lie outside the drive's %d tracks and %d heads and were discarded (the first is track %d head %d).\n",
				discarded, tracks, heads, first_discarded_track, first_discarded_head);
	return true;
}
