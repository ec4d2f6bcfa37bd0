// HxC MFM stream images.  The header names the track and side counts and
// where the track list starts; each list entry gives one track side's byte
// count and offset, in track-major order.  A file of 80 or more tracks
// mounted in a 40-track drive was read double-stepped: only its even
// tracks are loaded, track 2n into drive track n.

#include "mfm_dsk.h"

#include "byteorder.h"
#include "osdprint.h"

#include <cstring>
#include <new>

namespace {

constexpr u8 SIGNATURE[7] = { 'H', 'X', 'C', 'M', 'F', 'M', 0 };

// header fields (little-endian)
constexpr std::size_t TRACK_COUNT = 7;
constexpr std::size_t SIDE_COUNT = 9;
constexpr std::size_t RPM = 10;
constexpr std::size_t BIT_RATE = 12;
constexpr std::size_t INTERFACE_MODE = 14;
constexpr std::size_t TRACK_LIST = 15;

// entry fields
constexpr std::size_t ENTRY_TRACK = 0;
constexpr std::size_t ENTRY_SIDE = 2;
constexpr std::size_t ENTRY_SIZE_FIELD = 3;
constexpr std::size_t ENTRY_OFFSET = 7;

// what a save writes for the fields a load does not read
constexpr u16 SAVED_BIT_RATE = 250;
constexpr u8 SAVED_INTERFACE_MODE = 4;

// a double-density cell, in position units
constexpr int CELL_SIZE = 2000;

// a drive of at most this many tracks given a file of at least 80 reads
// every second file track
constexpr int DOUBLE_STEP_DRIVE_TRACKS = 49;
constexpr int DOUBLE_STEP_FILE_TRACKS = 80;

struct track_entry
{
	u32 size;
	u32 offset;
};

bool read_exact(util::random_read &io, u64 offset, void *buffer, std::size_t length)
{
	std::size_t actual = 0;
	return !io.read_at_offset(offset, buffer, length, actual) && actual == length;
}

bool write_exact(util::random_read_write &io, u64 offset, void const *buffer, std::size_t length)
{
	std::size_t actual = 0;
	return !io.write_at_offset(offset, buffer, length, actual) && actual == length;
}

} // anonymous namespace

const mfm_format FLOPPY_MFM_FORMAT;

int mfm_format::identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const
{
	u8 signature[7];
	return read_exact(io, 0, signature, sizeof(signature)) && !std::memcmp(signature, SIGNATURE, 6) ? IDENT_SIGNATURE : 0;
}

bool mfm_format::load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const
{
	u8 header[HEADER_SIZE];
	if (!read_exact(io, 0, header, sizeof(header)))
	{
		osd_print_error("mfm_format: File too short for its 19-byte header.\n");
		return false;
	}
	int const track_count = util::get_u16le(header + TRACK_COUNT);
	int const side_count = header[SIDE_COUNT];
	u64 const list_offset = util::get_u32le(header + TRACK_LIST);

	int drive_tracks, drive_heads;
	image.allocated_geometry(drive_tracks, drive_heads);
	bool const double_step = drive_tracks <= DOUBLE_STEP_DRIVE_TRACKS && track_count >= DOUBLE_STEP_FILE_TRACKS;

	// the disk must fit the drive: nothing is stored outside it
	if (track_count && side_count)
	{
		int const last_track = double_step ? (track_count - 1) / 2 : track_count - 1;
		if (last_track >= drive_tracks || side_count > drive_heads)
		{
			osd_print_error("mfm_format: The disk's %d tracks and %d sides do not fit the drive's %d tracks and %d heads.\n",
					track_count, side_count, drive_tracks, drive_heads);
			return false;
		}
	}

	// every entry is checked before any track is touched
	u64 file_length;
	if (io.length(file_length))
	{
		osd_print_error("mfm_format: The file's length cannot be read.\n");
		return false;
	}
	std::size_t const entry_count = std::size_t(track_count) * std::size_t(side_count);
	std::vector<track_entry> entries(entry_count);
	for (std::size_t n = 0; n != entry_count; n++)
	{
		u8 raw[ENTRY_SIZE];
		if (!read_exact(io, list_offset + ENTRY_SIZE * n, raw, sizeof(raw)))
		{
			osd_print_error("mfm_format: The track list is cut short by the end of the file at entry %d.\n", n);
			return false;
		}
		track_entry &e = entries[n];
		e.size = util::get_u32le(raw + ENTRY_SIZE_FIELD);
		e.offset = util::get_u32le(raw + ENTRY_OFFSET);
		int const track = int(n / side_count);
		int const side = int(n % side_count);
		if (e.size > MAX_TRACK_BYTES)
		{
			osd_print_error("mfm_format: Track %d side %d holds %u bytes, more than any track.\n", track, side, e.size);
			return false;
		}
		if (u64(e.offset) + e.size > file_length)
		{
			osd_print_error("mfm_format: Track %d side %d data at offset %u runs past the end of the file.\n", track, side, e.offset);
			return false;
		}
	}

	std::vector<u8> data;
	for (int i = 0; i < track_count; i++)
	{
		if (double_step && (i & 1))
			continue;
		for (int j = 0; j < side_count; j++)
		{
			track_entry const &e = entries[std::size_t(i) * side_count + j];
			data.resize(e.size);
			if (e.size && !read_exact(io, e.offset, data.data(), e.size))
			{
				osd_print_error("mfm_format: Track %d side %d cannot be read.\n", i, j);
				return false;
			}
			flux_from_bitstream(double_step ? i / 2 : i, j, data.data(), int(e.size * 8), image, 0, 0);
		}
	}
	image.set_variant(floppy_image::DSDD);
	return true;
}

bool mfm_format::save(util::random_read_write &io, std::vector<u32> const &variants, floppy_image const &image) const
{
	int track_count, head_count;
	image.used_geometry(track_count, head_count);

	u8 header[HEADER_SIZE] = { };
	std::memcpy(header, SIGNATURE, sizeof(SIGNATURE));
	util::put_u16le(header + TRACK_COUNT, u16(track_count));
	header[SIDE_COUNT] = u8(head_count);
	util::put_u16le(header + RPM, 0);
	util::put_u16le(header + BIT_RATE, SAVED_BIT_RATE);
	header[INTERFACE_MODE] = SAVED_INTERFACE_MODE;
	util::put_u32le(header + TRACK_LIST, u32(HEADER_SIZE));
	if (!write_exact(io, 0, header, sizeof(header)))
		return false;

	u64 entry_offset = HEADER_SIZE;
	u64 data_offset = HEADER_SIZE + ENTRY_SIZE * u64(track_count) * u64(head_count);
	std::vector<u8> packed;
	for (int i = 0; i < track_count; i++)
		for (int j = 0; j < head_count; j++)
		{
			cell_bits const bits = bitstream_from_track(i, j, CELL_SIZE, image);
			packed.assign((bits.size() + 7) / 8, 0);
			for (std::size_t k = 0; k != bits.size(); k++)
				if (bits[k])
					packed[k >> 3] |= 0x80 >> (k & 7);

			u8 entry[ENTRY_SIZE];
			util::put_u16le(entry + ENTRY_TRACK, u16(i));
			entry[ENTRY_SIDE] = u8(j);
			util::put_u32le(entry + ENTRY_SIZE_FIELD, u32(packed.size()));
			util::put_u32le(entry + ENTRY_OFFSET, u32(data_offset));
			if (!write_exact(io, entry_offset, entry, sizeof(entry)) || !write_exact(io, data_offset, packed.data(), packed.size()))
				return false;
			entry_offset += ENTRY_SIZE;
			data_offset += packed.size();
		}
	return true;
}
