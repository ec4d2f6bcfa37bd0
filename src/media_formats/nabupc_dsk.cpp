// NABU PC CP/M and data disk images.
//
// The formats keep no state between calls: every load takes the geometry
// from the file's length and every save from the image's own data, so that
// two drives never see each other's disks and a disk made in the emulator
// keeps both its sides.

#include "nabupc_dsk.h"

#include <cstring>

namespace {

// Six bytes with no terminator, so the comparison has to go by length and not as a string.
constexpr u8 CPM_LOADER_SIGNATURE[6] = { 'C', 'P', 'M', 'L', 'D', 'R' };

// the boot header rows: a marker, then the CP/M 3 disk parameter block of
// the one- or two-sided disk
constexpr u8 BOOT_HEADER[2][22] = {
	{ 0x19, 0x0f, 0x2d, 0x1a, 0x00, 0x28, 0x00, 0x03, 0x07, 0x00, 0xc2, 0x00, 0x5f, 0x00, 0xe0, 0x00, 0x00, 0x18, 0x01, 0x00, 0x03, 0x07 },
	{ 0x19, 0x0f, 0x2d, 0x1a, 0x02, 0x28, 0x00, 0x04, 0x0f, 0x01, 0xc4, 0x00, 0xbf, 0x00, 0xe0, 0x00, 0x00, 0x30, 0x01, 0x00, 0x03, 0x07 } };

// At 16 cells to an MFM byte this is 6250 bytes a turn. The five sectors' data takes 5120 of them,
// leaving 1130 for gaps, sector headers and the boot header.
constexpr int TRACK_CELLS = 100'000;
constexpr int GAP1 = 32;
constexpr int GAP2 = 22;
constexpr int GAP3 = 80;

} // anonymous namespace

const nabupc_cpm_format FLOPPY_NABUPC_CPM_FORMAT;
const nabupc_osborne_format FLOPPY_NABUPC_OSBORNE_FORMAT;

// Each size is tracks * sides * 5 sectors * 1024 bytes, so 42 * 2 * 5120 gives 430'080. The
// outputs are left untouched when the result is false.
bool nabupc_format::geometry_of_size(u64 size, int &tracks, int &sides)
{
	switch (size)
	{
	case 204'800: tracks = 40; sides = 1; return true;
	case 409'600: tracks = 40; sides = 2; return true;
	case 430'080: tracks = 42; sides = 2; return true;
	default: return false;
	}
}

// A blank image has no used heads or tracks and so comes out as 40 tracks, one side.
void nabupc_format::geometry_of_image(floppy_image const &image, int &tracks, int &sides)
{
	int used_tracks, used_heads;
	image.used_geometry(used_tracks, used_heads);
	sides = used_heads >= 2 ? 2 : 1;
	tracks = used_tracks > 40 ? 42 : 40;
}

int nabupc_format::identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const
{
	u64 size;
	if (io.length(size))
		return 0;
	int tracks, sides;
	if (!geometry_of_size(size, tracks, sides))
		return 0;

	u8 signature[6];
	std::size_t actual = 0;
	// Offset 1233 lies 209 bytes into the second sector of track 0, side 0. A failed or short read
	// counts as no signature.
	bool found = !io.read_at_offset(LOADER_OFFSET, signature, sizeof(signature), actual) && actual == sizeof(signature)
			&& !std::memcmp(signature, CPM_LOADER_SIGNATURE, sizeof(signature));
	// For a file of valid size just one of the two formats adds the hint: the CP/M one when the
	// signature is there, the data one when it is not. The other still answers with the size
	// alone.
	return found == m_expects_cpm_loader ? IDENT_SIZE | IDENT_HINT : IDENT_SIZE;
}

bool nabupc_format::load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const
{
	u64 size;
	int tracks, sides;
	if (io.length(size) || !geometry_of_size(size, tracks, sides))
		return false;
	int image_tracks, image_heads;
	image.allocated_geometry(image_tracks, image_heads);
	// Checked before any track is built, so a disk too large for the drive leaves the image
	// unchanged.
	if (tracks > image_tracks || sides > image_heads)
		return false;

	image.set_variant(sides == 1 ? floppy_image::SSDD : floppy_image::DSDD);

	u8 track_data[SECTOR_SIZE * SECTORS_PER_TRACK];
	u64 offset = 0;
	for (int t = 0; t < tracks; t++)
		for (int s = 0; s < sides; s++)
		{
			std::size_t actual = 0;
			if (io.read_at_offset(offset, track_data, sizeof(track_data), actual))
				return false;
			if (actual < sizeof(track_data))
				std::memset(track_data + actual, 0xff, sizeof(track_data) - actual);
			// Sides alternate within a track: on a two-sided disk track 1, side 0 starts at 2 *
			// 5120 = 10240. save() must write in the same order.
			offset += sizeof(track_data);

			ibm_sector sectors[SECTORS_PER_TRACK];
			for (int k = 0; k < SECTORS_PER_TRACK; k++)
			{
				sectors[k].track = u8(t);
				sectors[k].head = u8(s);
				sectors[k].sector = u8(k + 1);
				// The size code in the sector header: 128 << 3 is 1024, so it has to change
				// together with SECTOR_SIZE.
				sectors[k].size = 3;
				sectors[k].actual_size = SECTOR_SIZE;
				// Points into the buffer that the next pass overwrites, so the track must be built
				// before the loop goes on.
				sectors[k].data = track_data + k * SECTOR_SIZE;
			}
			build_nabu_track_mfm(t, s, image, TRACK_CELLS, SECTORS_PER_TRACK, sectors, GAP3, GAP1, GAP2, m_expects_cpm_loader, sides);
		}
	return true;
}

// Only sector data reaches the file. The boot header is not saved; load() makes it again from the
// format's flag and the side count.
bool nabupc_format::save(util::random_read_write &io, std::vector<u32> const &variants, floppy_image const &image) const
{
	int tracks, sides;
	geometry_of_image(image, tracks, sides);
	int image_tracks, image_heads;
	image.allocated_geometry(image_tracks, image_heads);

	u8 track_data[SECTOR_SIZE * SECTORS_PER_TRACK];
	u64 offset = 0;
	for (int t = 0; t < tracks; t++)
		for (int s = 0; s < sides; s++)
		{
			std::memset(track_data, 0, sizeof(track_data));
			// Tracks or sides the drive lacks are written as zeros, which keeps the file at the
			// full length that geometry_of_size() recognises.
			if (t < image_tracks && s < image_heads)
			{
				sector_table const table = extract_sectors_mfm(bitstream_from_track(t, s, 2000, image));
				for (int k = 0; k < SECTORS_PER_TRACK; k++)
				{
					// The table is indexed by recorded sector ID, which starts at 1. A missing
					// sector stays zero, a short one is zero-padded and a long one is cut to 1024
					// bytes.
					std::size_t const number = std::size_t(k + 1);
					if (number < table.size())
					{
						std::vector<u8> const &data = table[number];
						std::memcpy(track_data + k * SECTOR_SIZE, data.data(), data.size() < SECTOR_SIZE ? data.size() : SECTOR_SIZE);
					}
				}
			}
			std::size_t actual = 0;
			if (io.write_at_offset(offset, track_data, sizeof(track_data), actual) || actual != sizeof(track_data))
				return false;
			offset += sizeof(track_data);
		}
	return true;
}

void nabupc_format::build_nabu_track_mfm(int track, int side, floppy_image &image, int track_size, int sector_count, ibm_sector const *sectors, int gap3, int gap1, int gap2, bool expects_cpm_loader, int side_count)
{
	std::vector<u32> buf;
	buf.reserve(std::size_t(track_size > 0 ? track_size : 0) + 16);
	auto mfm = [&buf] (u8 b, int n) { for (int i = 0; i < n; i++) push_mfm_bits(buf, 8, b); };

	if (expects_cpm_loader && track == 0 && side == 0)
	{
		// 0x4489 is the MFM sync mark, an A1 byte with a clock bit left out. The normal encoder
		// would put that clock in, so these words go in raw.
		push_raw_bits(buf, 16, 0x4489);
		push_raw_bits(buf, 16, 0x4489);
		push_raw_bits(buf, 16, 0x1054);
		mfm(0x4e, 11);
		for (u8 b : BOOT_HEADER[side_count == 1 ? 0 : 1])
			push_mfm_bits(buf, 8, b);
	}
	mfm(0x4e, gap1);

	// The buffer already holds the boot header and first gap; the sectors are added behind them.
	append_ibm_sectors_mfm(buf, track, side, image, track_size, sector_count, sectors, gap3, gap2);
}
