// HFE images: a 512-byte header, a track list of (block, length) pairs, and
// per track 512-byte blocks holding 256 bytes of side 0, then 256 bytes of
// side 1.  Cells are taken least significant bit first, a 1 being a flux
// transition, all of one length fixed by the header's bit rate.

#include "hfe_dsk.h"

#include "byteorder.h"
#include "osdprint.h"

#include <cstring>

namespace {

constexpr u8 SIGNATURE[8] = { 'H', 'X', 'C', 'P', 'I', 'C', 'F', 'E' };
constexpr std::size_t HEADER_SIZE = 512;
constexpr std::size_t TRACK_ENTRY_SIZE = 4;
constexpr u32 BLOCK_SIZE = 512;
constexpr u32 HALF_BLOCK = 256;

// header fields (little-endian)
constexpr std::size_t REVISION = 8;
constexpr std::size_t TRACK_COUNT = 9;
constexpr std::size_t SIDE_COUNT = 10;
constexpr std::size_t TRACK_ENCODING = 11;
constexpr std::size_t BIT_RATE = 12;
constexpr std::size_t INTERFACE_MODE = 16;
constexpr std::size_t TRACK_LIST_BLOCK = 18;

// track encodings: 0 ISO/IBM MFM, 1 Amiga MFM, 2 ISO/IBM FM, 3 EMU FM
constexpr int LAST_ENCODING = 3;
constexpr int FIRST_FM_ENCODING = 2;
constexpr int MAX_BIT_RATE = 500;
constexpr int LAST_INTERFACE_MODE = 13;

// the first cell ends a whole cell after half a 250 kbit/s cell before the index
constexpr s64 FIRST_CELL_START = -500;

struct track_entry
{
	u64 offset;
	u32 length;
};

bool read_exact(util::random_read &io, u64 offset, void *buffer, std::size_t length)
{
	std::size_t actual = 0;
	return !io.read_at_offset(offset, buffer, length, actual) && actual == length;
}

// one side of a track: its bytes repeat from the start of the side's half
// of each block, the last byte repeating when the data ends before a
// whole revolution
void decode_side(std::vector<u8> const &data, int side, u32 cell_length, floppy_image::track_cells &track)
{
	u32 const length = u32(data.size());
	u32 pos = side ? HALF_BLOCK : 0;
	u32 const end = side ? length : length - HALF_BLOCK;
	track.cells.clear();
	s64 t = FIRST_CELL_START;
	while (t < floppy_image::REVOLUTION_UNITS)
	{
		u8 const b = data[pos];
		for (int k = 0; k < 8; k++)
		{
			t += cell_length;
			if (((b >> k) & 1) && t < floppy_image::REVOLUTION_UNITS)
				track.cells.push_back(floppy_image::CELL_FLUX | u32(t));
		}
		pos += (pos % HALF_BLOCK == HALF_BLOCK - 1) ? HALF_BLOCK + 1 : 1;
		if (pos > end - 1)
			pos = end - 1;
	}
	track.write_splice = 0;
}

} // anonymous namespace

const hfe_format FLOPPY_HFE_FORMAT;

int hfe_format::identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const
{
	u8 signature[8];
	return read_exact(io, 0, signature, sizeof(signature)) && !std::memcmp(signature, SIGNATURE, sizeof(signature)) ? IDENT_SIGNATURE : 0;
}

bool hfe_format::load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const
{
	u8 header[HEADER_SIZE];
	if (!read_exact(io, 0, header, sizeof(header)))
	{
		osd_print_error("hxchfe: File too short for its 512-byte header.\n");
		return false;
	}
	int drive_tracks, drive_heads;
	image.allocated_geometry(drive_tracks, drive_heads);

	if (header[REVISION])
	{
		osd_print_error("hxchfe: Invalid format revision. Expected 0, got %d.\n", header[REVISION]);
		return false;
	}
	int track_count = header[TRACK_COUNT];
	int const side_count = header[SIDE_COUNT];
	int const encoding = header[TRACK_ENCODING];
	int const bit_rate = util::get_u16le(header + BIT_RATE);
	int const interface_mode = header[INTERFACE_MODE];

	if (track_count > drive_tracks)
	{
		if (track_count - drive_tracks > 2)
		{
			osd_print_error("hxchfe: Floppy disk has too many tracks for this drive (floppy tracks=%d, drive tracks=%d).\n", track_count, drive_tracks);
			return false;
		}
		osd_print_warning("hxchfe: Floppy disk has a slight excess of tracks for this drive that will be discarded (floppy tracks=%d, drive tracks=%d).\n", track_count, drive_tracks);
		track_count = drive_tracks;
	}
	if (drive_tracks / 2 >= track_count)
	{
		osd_print_error("hxchfe: Double stepping not yet supported (floppy tracks=%d, drive tracks=%d).\n", track_count, drive_tracks);
		return false;
	}
	if (encoding > LAST_ENCODING)
	{
		osd_print_error("hxchfe: Unknown track encoding %d.\n", encoding);
		return false;
	}
	if (bit_rate > MAX_BIT_RATE || !bit_rate)
	{
		osd_print_error("hxchfe: Unsupported bit rate %d.\n", bit_rate);
		return false;
	}
	if (interface_mode > LAST_INTERFACE_MODE)
	{
		osd_print_error("hxchfe: Unknown interface mode %d.\n", interface_mode);
		return false;
	}
	if (drive_heads < 1)
	{
		osd_print_error("hxchfe: The drive has no head to load the disk into.\n");
		return false;
	}
	u32 const cell_length = 500'000 / u32(bit_rate);

	// the whole track list is checked before any track is touched
	u64 file_length;
	if (io.length(file_length))
	{
		osd_print_error("hxchfe: The file's length cannot be read.\n");
		return false;
	}
	u64 const list_offset = u64(util::get_u16le(header + TRACK_LIST_BLOCK)) * BLOCK_SIZE;
	std::vector<u8> list(std::size_t(track_count) * TRACK_ENTRY_SIZE);
	if (!read_exact(io, list_offset, list.data(), list.size()))
	{
		osd_print_error("hxchfe: Track list at offset %d is cut short by the end of the file.\n", list_offset);
		return false;
	}
	std::vector<track_entry> entries(track_count);
	for (int i = 0; i < track_count; i++)
	{
		track_entry &e = entries[i];
		e.offset = u64(util::get_u16le(&list[i * TRACK_ENTRY_SIZE])) * BLOCK_SIZE;
		e.length = util::get_u16le(&list[i * TRACK_ENTRY_SIZE + 2]);
		if (e.length < BLOCK_SIZE)
		{
			osd_print_error("hxchfe: Track %d holds %d bytes, less than one 512-byte block.\n", i, e.length);
			return false;
		}
		if (e.offset + e.length > file_length)
		{
			osd_print_error("hxchfe: Track %d data at offset %d runs past the end of the file.\n", i, e.offset);
			return false;
		}
	}

	bool const two_sides = side_count == 2;
	if (two_sides && drive_heads < 2)
		osd_print_warning("hxchfe: The drive has one head; the second side of the disk is discarded.\n");

	std::vector<u8> data;
	for (int i = 0; i < track_count; i++)
	{
		data.resize(entries[i].length);
		if (!read_exact(io, entries[i].offset, data.data(), data.size()))
		{
			osd_print_error("hxchfe: Track %d cannot be read.\n", i);
			return false;
		}
		decode_side(data, 0, cell_length, image.row_entry(i * 4, 0));
		if (two_sides && drive_heads >= 2)
			decode_side(data, 1, cell_length, image.row_entry(i * 4, 1));
	}

	// the variant from the encoding, and for MFM from how long a track
	// lasts at the bit rate; a disk of one track is judged by that track
	if (encoding >= FIRST_FM_ENCODING)
		image.set_variant(side_count == 1 ? floppy_image::SSSD : floppy_image::DSSD);
	else
	{
		u32 const sample = entries[track_count > 1 ? 1 : 0].length;
		u32 const u = sample * 1000 / u32(bit_rate);
		if (u > 300'000)
			image.set_variant(floppy_image::DSED);
		else if (u > 150'000)
			image.set_variant(floppy_image::DSHD);
		else if (u > 90'000)
			image.set_variant(side_count == 1 ? floppy_image::SSDD : floppy_image::DSDD);
	}
	return true;
}
