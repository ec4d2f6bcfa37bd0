// CopyQM disk images.
//
// The compressed data is a run of blocks: a signed 16-bit length n, then n
// bytes to copy, or for a negative n one byte repeated -n times.  The
// expanded disk is bounded at 4 MiB and its geometry by the drive's.

#include "cqm_dsk.h"

#include "osdprint.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u8 SIGNATURE[3] = { 'C', 'Q', 0x14 };

// header fields
constexpr std::size_t SECTOR_SIZE = 3;
constexpr std::size_t SECTORS_PER_TRACK = 16;
constexpr std::size_t HEADS = 18;
// DENSITY, TRACKS and FIRST_SECTOR are read as single bytes; the other offsets mark little-endian
// 16-bit fields.
constexpr std::size_t DENSITY = 89;
constexpr std::size_t TRACKS = 91;
constexpr std::size_t COMMENT_LENGTH = 111;
constexpr std::size_t FIRST_SECTOR = 113;

u16 le16(u8 const *p) { return u16(p[0] | (p[1] << 8)); }

} // anonymous namespace

const cqm_format FLOPPY_CQM_FORMAT;

// Only the three signature bytes decide the score. A failed or short read gives 0, the same as a
// mismatch.
int cqm_format::identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const
{
	u8 h[3];
	std::size_t actual = 0;
	if (io.read_at_offset(0, h, sizeof(h), actual) || actual != sizeof(h))
		return 0;
	return std::memcmp(h, SIGNATURE, sizeof(h)) ? 0 : IDENT_SIGNATURE;
}

// Never resizes out, so the caller must size it beforehand. The bytes 03 00 41 42 43 FD FF E5 give
// 41 42 43, then n = -3 repeats E5 three times, and produced ends at 6.
bool cqm_format::expand(u8 const *data, std::size_t size, std::vector<u8> &out, std::size_t &produced)
{
	produced = 0;
	std::size_t pos = 0;
	// pos never passes size, so the unsigned subtraction cannot wrap. A single byte left over ends
	// the loop and still counts as success; a length of 0 just uses up its own two bytes.
	while (size - pos >= 2)
	{
		int const n = s16(le16(data + pos));
		pos += 2;
		if (n >= 0)
		{
			// a block cut by the end of the file gives what is there
			std::size_t const length = std::min<std::size_t>(std::size_t(n), size - pos);
			// Tested before the copy, which keeps produced within out.size() and this subtraction
			// from wrapping.
			if (out.size() - produced < length)
				return false;
			std::memcpy(out.data() + produced, data + pos, length);
			produced += length;
			pos += length;
		}
		else
		{
			// A run whose fill byte is missing ends the decoding with what was produced so far,
			// and the result is still true.
			if (pos >= size)
				break;
			// n is an int by now, so negating the smallest length, -32768, gives 32768 without
			// overflow.
			std::size_t const length = std::size_t(-n);
			if (out.size() - produced < length)
				return false;
			std::memset(out.data() + produced, data[pos], length);
			produced += length;
			pos += 1;
		}
	}
	return true;
}

bool cqm_format::load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const
{
	u8 header[HEADER_SIZE];
	std::size_t actual = 0;
	if (io.read_at_offset(0, header, sizeof(header), actual) || actual != sizeof(header))
		return false;

	int const sector_size = le16(header + SECTOR_SIZE);
	int const sector_count = le16(header + SECTORS_PER_TRACK);
	int const heads = le16(header + HEADS);
	int const tracks = header[TRACKS];
	int const density = header[DENSITY];
	// The header holds one less than the first sector ID: a stored 0 numbers the sectors from 1.
	// IDs are cut to a byte, so they wrap from 255 to 0.
	u8 const first_id = u8(header[FIRST_SECTOR] + 1);

	switch (density)
	{
	case 0:
		if (heads == 1)
			image.set_variant(form_factor == floppy_image::FORM_525 && tracks > 50 ? floppy_image::SSQD : floppy_image::SSDD);
		else
			image.set_variant(form_factor == floppy_image::FORM_525 && tracks > 50 ? floppy_image::DSQD : floppy_image::DSDD);
		break;
	case 1:
		if (heads == 1)
			return false;
		image.set_variant(floppy_image::DSHD);
		break;
	case 2:
		if (heads == 1)
			return false;
		image.set_variant(floppy_image::DSED);
		break;
	default:
		return false;
	}

	if (sector_size < 128 || sector_size > 8192)
	{
		osd_print_error("cqm_format: Unsupported sector size %d\n", sector_size);
		return false;
	}
	if (sector_count > 256)
	{
		osd_print_error("cqm_format: %d sectors per track exceed 256\n", sector_count);
		return false;
	}
	int drive_tracks, drive_heads;
	image.allocated_geometry(drive_tracks, drive_heads);
	if (tracks > drive_tracks || heads > drive_heads)
	{
		osd_print_error("cqm_format: %d tracks and %d heads exceed the drive's %d tracks and %d heads\n", tracks, heads, drive_tracks, drive_heads);
		return false;
	}
	// The disk buffer below always has MAX_IMAGE_DATA bytes, so this bound keeps every sector
	// pointer inside it. For example, 80 tracks, 2 heads and 9 sectors of 512 bytes need 737,280
	// bytes.
	std::size_t const disk_size = std::size_t(tracks) * heads * sector_count * sector_size;
	if (disk_size > MAX_IMAGE_DATA)
	{
		osd_print_error("cqm_format: Disk of %d tracks, %d heads and %d sectors of %d bytes exceeds 4 MiB\n", tracks, heads, sector_count, sector_size);
		return false;
	}

	// Density 0 on a 300 rpm drive gives 250,000 * 60 / 300 = 50,000 per revolution, which is
	// doubled to 100,000 when the track is built.
	int const rate = density == 0 ? 250'000 : density == 1 ? 300'000 : 500'000;
	int const rpm = (form_factor == floppy_image::FORM_8 || (form_factor == floppy_image::FORM_525 && rate >= 300'000)) ? 360 : 300;
	int const cells = rate * 60 / rpm;

	u64 file_size;
	// The size is capped before the whole file is read into memory.
	if (io.length(file_size) || file_size > 64 * 1024 * 1024)
		return false;
	std::vector<u8> file(static_cast<std::size_t>(file_size));
	if (io.read_at_offset(0, file.data(), file.size(), actual) || actual != file.size())
		return false;
	std::size_t const start = HEADER_SIZE + le16(header + COMMENT_LENGTH);
	// Starts zero-filled, so sectors that the compressed data does not reach, or all of them when
	// the comment extends to the end of the file, read as zeros.
	std::vector<u8> disk(MAX_IMAGE_DATA);
	std::size_t produced = 0;
	if (start < file.size() && !expand(file.data() + start, file.size() - start, disk, produced))
	{
		osd_print_error("cqm_format: Compressed data expands beyond 4 MiB\n");
		return false;
	}

	// Finds the size code of the sector ID, where 128 << code is the length: 512 bytes give code
	// 2, 8192 give 6.
	int size_code = 0;
	while ((128 << size_code) < sector_size)
		size_code++;
	int const gap3 = default_gap3_size(form_factor, sector_size);

	// One array serves all tracks. Its entries are refilled for each head and point into disk, so
	// they must be handed to the track builder before the next pass.
	std::vector<ibm_sector> sectors(static_cast<std::size_t>(sector_count));
	std::size_t offset = 0;
	for (int track = 0; track < tracks; track++)
		for (int head = 0; head < heads; head++)
		{
			for (int k = 0; k < sector_count; k++)
			{
				ibm_sector &s = sectors[k];
				s.track = u8(track);
				s.head = u8(head);
				s.sector = u8(first_id + k);
				s.size = u8(size_code);
				s.actual_size = sector_size;
				s.data = disk.data() + offset;
				offset += std::size_t(sector_size);
			}
			build_ibm_track_mfm(track, head, image, cells * 2, sector_count, sectors.data(), gap3, 80, 50, 22);
		}
	return true;
}
