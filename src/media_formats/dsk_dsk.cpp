// CPC DSK images.
//
// A disk with a track or two more than the drive loses them with a warning;
// more is refused, and so are sides the drive lacks (dropped with a
// warning).  Sector entries and their data must lie inside their track
// block, and a track's data within 64 KiB.

#include "dsk_dsk.h"

#include "osdprint.h"

#include <cstring>

namespace {

// Disk information block size; it is also where the first track block starts, and the distance
// from the start of a track block to its sector data.
constexpr std::size_t INFO_SIZE = 256;
constexpr std::size_t TRACK_HEADER_SIZE = 24;
constexpr std::size_t SECTOR_ENTRY_SIZE = 8;

// disk information block
constexpr std::size_t DISK_TRACKS = 48;
constexpr std::size_t DISK_SIDES = 49;
// Read for standard images only: one little-endian 16-bit size that holds for every track block.
constexpr std::size_t DISK_TRACK_SIZE = 50;
// Read for extended images only: one byte per track and side, in units of 256 bytes, so 0x13
// stands for a block of 4864 bytes.
constexpr std::size_t DISK_SIZE_TABLE = 52;

// track information block
constexpr std::size_t TRACK_SIZE_CODE = 20;
constexpr std::size_t TRACK_SECTORS = 21;
constexpr std::size_t TRACK_GAP3 = 22;

// controller status bits
constexpr u8 ST1_NO_DATA = 0x04;   // missing address mark
constexpr u8 ST1_CRC = 0x20;
constexpr u8 ST2_CRC = 0x20;
constexpr u8 ST2_DELETED = 0x40;

} // anonymous namespace

const dsk_format FLOPPY_DSK_FORMAT;

// Goes by the signature alone; a file shorter than 16 bytes scores 0.
int dsk_format::identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const
{
	u8 h[16];
	std::size_t actual = 0;
	if (io.read_at_offset(0, h, sizeof(h), actual) || actual != sizeof(h))
		return 0;
	if (!std::memcmp(h, "MV - CPC", 8) || !std::memcmp(h, "EXTENDED CPC DSK", 16))
		return IDENT_SIGNATURE;
	return 0;
}

bool dsk_format::load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const
{
	u64 file_size;
	if (io.length(file_size))
		return false;
	u8 info[INFO_SIZE];
	std::size_t actual = 0;
	if (io.read_at_offset(0, info, sizeof(info), actual) || actual != sizeof(info))
		return false;
	// Whatever lacks the extended signature is read with the standard layout.
	bool const extended = !std::memcmp(info, "EXTENDED CPC DSK", 16);

	int const file_tracks = info[DISK_TRACKS];
	int const file_sides = info[DISK_SIDES];
	// The table has room for 204 entries: 102 tracks of 2 sides fit, 103 need 206 and are refused.
	// Without this test the size lookup below would read past info.
	if (extended && DISK_SIZE_TABLE + std::size_t(file_tracks) * file_sides > INFO_SIZE)
	{
		osd_print_error("dsk: Track size table of %d tracks and %d sides does not fit the disk information block\n", file_tracks, file_sides);
		return false;
	}

	int drive_tracks, drive_heads;
	image.allocated_geometry(drive_tracks, drive_heads);
	int tracks = file_tracks;
	// With an 80-track drive, 81 or 82 tracks load as the first 80 and 83 are refused.
	if (tracks > drive_tracks + 2)
	{
		osd_print_error("dsk: Floppy disk has too many tracks for this drive (floppy tracks=%d, drive tracks=%d).\n", file_tracks, drive_tracks);
		return false;
	}
	if (tracks > drive_tracks)
	{
		osd_print_warning("dsk: Floppy disk has a slight excess of tracks for this drive that will be discarded (floppy tracks=%d, drive tracks=%d).\n", file_tracks, drive_tracks);
		tracks = drive_tracks;
	}
	if (file_sides > drive_heads)
		osd_print_warning("dsk: Floppy disk has excess of heads for this drive that will be discarded (floppy heads=%d, drive heads=%d).\n", file_sides, drive_heads);

	// the track blocks of the file, in (track, side) order
	std::vector<u64> offsets, sizes;
	u64 offset = INFO_SIZE;
	// Walks every track and side of the file, even those the drive lacks, because a block's offset
	// is the sum of the sizes before it and the index used below counts all sides.
	for (int i = 0; i < file_tracks * file_sides; i++)
	{
		u64 const size = extended ? u64(info[DISK_SIZE_TABLE + i]) * 256 : u64(info[DISK_TRACK_SIZE] | (info[DISK_TRACK_SIZE + 1] << 8));
		// A zero size means no block is stored, so offset does not advance. Recording the end of
		// the file as its place makes the loop below skip the track.
		if (extended && !size)
		{
			offsets.push_back(file_size);
			sizes.push_back(0);
			continue;
		}
		offsets.push_back(offset);
		sizes.push_back(size);
		offset += size;
	}

	std::vector<u8> block;
	std::vector<u8> track_data(MAX_TRACK_DATA);
	std::vector<ibm_sector> sectors;
	for (int track = 0; track < tracks; track++)
		for (int side = 0; side < file_sides && side < drive_heads; side++)
		{
			std::size_t const index = std::size_t(track) * file_sides + side;
			u64 const block_offset = offsets[index];
			if (block_offset >= file_size)
				continue;

			std::size_t const block_size = std::size_t(sizes[index]);
			if (block_size < TRACK_HEADER_SIZE)
			{
				osd_print_error("dsk: Track %d side %d has a block of %d bytes\n", track, side, int(block_size));
				return false;
			}
			// The zero fill matters when the file ends inside the block: a short read is accepted
			// once the track header is there, and the rest then reads as zeros.
			block.assign(block_size, 0);
			if (io.read_at_offset(block_offset, block.data(), block_size, actual) || actual < TRACK_HEADER_SIZE)
			{
				osd_print_error("dsk: Track %d side %d is cut short\n", track, side);
				return false;
			}
			std::size_t const available = actual;

			int const count = block[TRACK_SECTORS];
			if (!count)
				continue;
			if (TRACK_HEADER_SIZE + std::size_t(count) * SECTOR_ENTRY_SIZE > block_size)
			{
				osd_print_error("dsk: Sector entries of track %d side %d run past its block\n", track, side);
				return false;
			}
			u8 const *const entries = block.data() + TRACK_HEADER_SIZE;
			int const track_size_code = block[TRACK_SIZE_CODE];

			// sizes some writers record oddly: a first code of 6 with later
			// codes of 2 means 512-byte sectors, a first code of 0 with codes
			// counting up means 128-byte ones
			int override_size = 0;
			// The loop compares later size codes with the first one, so a single sector never sets
			// an override. The result changes the data size of extended images only; the ID field
			// keeps the recorded code.
			int const first_code = entries[3];
			for (int k = 1; k < count; k++)
			{
				int const code = entries[k * SECTOR_ENTRY_SIZE + 3];
				if (code == 2 && first_code == 6)
					override_size = 512;
				if (code == k && first_code == 0)
					override_size = 128;
			}

			sectors.assign(std::size_t(count), ibm_sector());
			std::size_t data_pos = INFO_SIZE;
			std::size_t used = 0;
			for (int k = 0; k < count; k++)
			{
				u8 const *const e = entries + k * SECTOR_ENTRY_SIZE;
				ibm_sector &s = sectors[k];
				s.track = e[0];
				s.head = e[1];
				s.sector = e[2];
				s.size = e[3];
				u8 const st1 = e[4], st2 = e[5];
				// A track code of 2 gives 512 bytes and 9 gives 65536, the limit. Codes from 16 up
				// skip the shift and take a size just over the limit.
				std::size_t const standard_size = track_size_code < 16 ? std::size_t(128) << track_size_code : MAX_TRACK_DATA + 1;
				std::size_t const data_length = extended ? std::size_t(e[6] | (e[7] << 8)) : standard_size;
				// data_length is how far the sector reaches in the file, size how much of it is
				// used; they differ only under an override.
				std::size_t const size = extended ? (override_size ? std::size_t(override_size) : data_length) : standard_size;
				s.deleted = st2 & ST2_DELETED;
				s.bad_crc = (st1 & ST1_CRC) || (st2 & ST2_CRC);
				// Clamped so that a sector without data, which skips the limit check below, still
				// gets a bounded size.
				s.actual_size = int(size > MAX_TRACK_DATA ? MAX_TRACK_DATA + 1 : size);
				// With this bit set, data stays null and the track gets an ID field without a data
				// field.
				if (!(st1 & ST1_NO_DATA))
				{
					if (used + size > MAX_TRACK_DATA)
					{
						osd_print_error("dsk: Track %d side %d holds more than %d bytes\n", track, side, int(MAX_TRACK_DATA));
						return false;
					}
					// Tested against the bytes really read as well as the block size, so zero fill
					// is never taken for sector data.
					if (data_pos + size > block_size || data_pos + size > available)
					{
						osd_print_error("dsk: Sector %d of track %d side %d runs past its block\n", s.sector, track, side);
						return false;
					}
					std::memcpy(track_data.data() + used, block.data() + data_pos, size);
					// These pointers hold because track_data is never resized; the next track
					// overwrites it, so the flux must be built before then.
					s.data = track_data.data() + used;
					used += size;
				}
				// Advances even for a sector without data, and by the recorded length rather than
				// the override.
				data_pos += data_length;
			}
			build_ibm_track_mfm(track, side, image, 105'000, count, sectors.data(), block[TRACK_GAP3], 80, 50, 22);
		}
	return true;
}
