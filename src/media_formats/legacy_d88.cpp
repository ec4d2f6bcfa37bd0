// The legacy D88 driver, which finds sectors by the ID in their headers,
// and the guide to the creation options of sector-level floppy images.

#include "legacy_flop.h"

#include "byteorder.h"
#include "osdcomm.h"

#include <cstring>

namespace {

// Gives sector-level access to D88 disk images and lists the options for creating sector images.
// Identification compares the size stored in the header with the image's own; construction copies
// the header's track table into a tag on the image and fills in the image's callbacks. The
// callbacks get a track's start from that tag and walk from one sector header to the next, because
// sectors may differ in length. Construction has to come first, since the head count and the
// offsets exist only in the tag.
constexpr image_option_guide::entry LEGACY_FLOPPY_OPTIONS[] = {
	{ image_option_guide::kind::INTEGER, 'H', "heads", "Heads" },
	{ image_option_guide::kind::INTEGER, 'T', "tracks", "Tracks" },
	{ image_option_guide::kind::INTEGER, 'S', "sectors", "Sectors" },
	{ image_option_guide::kind::INTEGER, 'L', "sectorlength", "Sector Bytes" },
	{ image_option_guide::kind::INTEGER, 'I', "interleave", "Interleave" },
	{ image_option_guide::kind::INTEGER, 'F', "firstsectorid", "First Sector" } };

// the header: name, write protection, media type, disk size, track table
constexpr std::size_t HEADER_SIZE = 688;
constexpr std::size_t WRITE_PROTECT = 26;
constexpr std::size_t MEDIA_TYPE = 27;
constexpr std::size_t DISK_SIZE = 28;
constexpr std::size_t TRACK_TABLE = 32;
constexpr int TRACK_ENTRIES = 164;
// Two heads on each of 82 tracks account for the 164 table entries.
constexpr int TRACKS = 82;

// media types of single-sided disks
constexpr u8 MEDIA_1D = 0x30;
constexpr u8 MEDIA_1DD = 0x40;

// a sector header: C, H, R, N, the track's sector count, ..., data length
constexpr std::size_t SECTOR_HEADER = 16;

struct d88_tag
{
	u32 disk_size;
	u32 track_offset[TRACK_ENTRIES];
	u8 write_protect;
	u8 media_type;
	u8 heads;
};
// 4 bytes of size, 164 * 4 of offsets and 3 single bytes make 663, padded to 664 for the alignment
// of u32.
static_assert(sizeof(d88_tag) == 664);

d88_tag &tag_of(legacy_floppy_image &image)
{
	return *static_cast<d88_tag *>(image.tag());
}

// the file offset of a track's first sector header, 0 for an absent track
// or one out of range
u32 track_start(legacy_floppy_image &image, int head, int track)
{
	d88_tag &tag = tag_of(image);
	if (head < 0 || head >= tag.heads || track < 0 || track >= TRACKS)
		return 0;
	// Entries run head by head within a track: track 5 head 1 is entry 11 on a two-headed disk,
	// while track 5 of a single-sided disk is entry 5.
	int const entry = track * tag.heads + head;
	return entry < TRACK_ENTRIES ? tag.track_offset[entry] : 0;
}

int heads_per_disk(legacy_floppy_image &image) { return tag_of(image).heads; }
int tracks_per_disk(legacy_floppy_image &) { return TRACKS; }

int sectors_per_track(legacy_floppy_image &image, int head, int track)
{
	u32 const start = track_start(image, head, track);
	u8 count;
	// The count is taken from the track's first sector header; an absent track or a failed read
	// counts as 0 sectors, so callers' loops simply do not run.
	return start && image.read(&count, start + 4, 1) ? count : 0;
}

// the header and data offset of the sector with an ID; false when none
bool find_sector(legacy_floppy_image &image, int head, int track, int id, u8 (&header)[SECTOR_HEADER], std::uint64_t &data)
{
	std::uint64_t pos = track_start(image, head, track);
	if (!pos)
		return false;
	int const count = sectors_per_track(image, head, track);
	for (int i = 0; i < count; i++)
	{
		if (!image.read(header, pos, SECTOR_HEADER))
			return false;
		// Only the R byte is compared, not C, H or N, and the first match on the track wins.
		if (header[2] == id)
		{
			data = pos + SECTOR_HEADER;
			return true;
		}
		// The stored data length, not N, gives the step: a sector of 256 bytes moves the position
		// on by 272.
		pos += SECTOR_HEADER + util::get_u16le(header + 14);
	}
	return false;
}

int sector_length(legacy_floppy_image &image, int head, int track, int sector, std::uint32_t *length)
{
	u8 header[SECTOR_HEADER];
	std::uint64_t data;
	if (!find_sector(image, head, track, sector, header, data))
		return LEGACY_FLOPPY_NO_SECTOR;
	if (length)
		*length = util::get_u16le(header + 14);
	return LEGACY_FLOPPY_OK;
}

int indexed_sector_info(legacy_floppy_image &image, int head, int track, int index, int *cylinder, int *side, int *sector, std::uint32_t *length, unsigned *flags)
{
	std::uint64_t pos = track_start(image, head, track);
	// The index counts from 0 in the order the sectors lie in the file, whatever their IDs.
	if (!pos || index < 0 || index >= sectors_per_track(image, head, track))
		return LEGACY_FLOPPY_NO_SECTOR;
	u8 header[SECTOR_HEADER];
	for (int i = 0; i < index; i++)
	{
		if (!image.read(header, pos, SECTOR_HEADER))
			return LEGACY_FLOPPY_NO_SECTOR;
		pos += SECTOR_HEADER + util::get_u16le(header + 14);
	}
	if (pos > tag_of(image).disk_size || !image.read(header, pos, SECTOR_HEADER))
		return LEGACY_FLOPPY_NO_SECTOR;
	// Each output pointer may be null when the caller does not want that value.
	if (cylinder) *cylinder = header[0];
	if (side) *side = header[1];
	if (sector) *sector = header[2];
	if (length) *length = util::get_u16le(header + 14);
	if (flags) *flags = 0;
	return LEGACY_FLOPPY_OK;
}

int read_sector(legacy_floppy_image &image, int head, int track, int sector, void *buffer, std::size_t length)
{
	u8 header[SECTOR_HEADER];
	std::uint64_t data;
	if (!find_sector(image, head, track, sector, header, data))
		return LEGACY_FLOPPY_NO_SECTOR;
	// A request shorter than the sector reads just its beginning; a longer one is refused before
	// the buffer is touched.
	if (length > util::get_u16le(header + 14) || !image.read(buffer, data, length))
		return LEGACY_FLOPPY_INTERNAL;
	return LEGACY_FLOPPY_OK;
}

int write_sector(legacy_floppy_image &image, int head, int track, int sector, void const *buffer, std::size_t length)
{
	u8 header[SECTOR_HEADER];
	std::uint64_t data;
	if (!find_sector(image, head, track, sector, header, data))
		return LEGACY_FLOPPY_NO_SECTOR;
	// only data the file already holds is overwritten
	if (length > util::get_u16le(header + 14) || data + length > image.image_size() || !image.write(buffer, data, length))
		return LEGACY_FLOPPY_INTERNAL;
	return LEGACY_FLOPPY_OK;
}

// the ID of the index-th sector; 0 for an absent track
int id_of_index(legacy_floppy_image &image, int head, int track, int index, int &id)
{
	id = 0;
	// An absent track yields success with ID 0 here; the lookup by ID that follows in the callers
	// then reports that there is no sector.
	if (!track_start(image, head, track))
		return LEGACY_FLOPPY_OK;
	return indexed_sector_info(image, head, track, index, nullptr, nullptr, &id, nullptr, nullptr);
}

int read_indexed_sector(legacy_floppy_image &image, int head, int track, int index, void *buffer, std::size_t length)
{
	int id;
	if (int const err = id_of_index(image, head, track, index, id))
		return err;
	// The index serves only to obtain an ID, and the length checks are left to read_sector.
	return read_sector(image, head, track, id, buffer, length);
}

int write_indexed_sector(legacy_floppy_image &image, int head, int track, int index, void const *buffer, std::size_t length)
{
	int id;
	if (int const err = id_of_index(image, head, track, index, id))
		return err;
	return write_sector(image, head, track, id, buffer, length);
}

int read_track(legacy_floppy_image &, int, int, std::uint64_t, void *, std::size_t)
{
	return LEGACY_FLOPPY_UNSUPPORTED;
}

} // anonymous namespace

image_option_guide const legacy_floppy_option_guide(LEGACY_FLOPPY_OPTIONS);


int legacy_d88_identify(legacy_floppy_image &image, int &result)
{
	u8 size[4];
	// The result is all or nothing, 100 or 0, and a header too short to read gives 0 rather than
	// an error.
	result = image.read(size, DISK_SIZE, sizeof(size)) && util::get_u32le(size) == image.image_size() ? 100 : 0;
	return LEGACY_FLOPPY_OK;
}

int legacy_d88_construct(legacy_floppy_image &image, legacy_floppy_create_params const *params)
{
	// Only existing images are opened; a call with creation parameters is turned down before
	// anything is read or allocated.
	if (params)
		return LEGACY_FLOPPY_UNSUPPORTED;
	u8 header[HEADER_SIZE];
	if (!image.read(header, 0, sizeof(header)))
		return LEGACY_FLOPPY_INTERNAL;
	d88_tag *const tag = static_cast<d88_tag *>(image.allocate_tag(sizeof(d88_tag)));
	if (!tag)
		return LEGACY_FLOPPY_OUT_OF_MEMORY;
	tag->disk_size = util::get_u32le(header + DISK_SIZE);
	for (int i = 0; i < TRACK_ENTRIES; i++)
		tag->track_offset[i] = util::get_u32le(header + TRACK_TABLE + 4 * i);
	tag->write_protect = header[WRITE_PROTECT];
	tag->media_type = header[MEDIA_TYPE];
	// The head count comes from the media type alone, and any type other than the two single-sided
	// ones counts as two-headed. It must be 1 or 2 for track_start to index the table properly.
	tag->heads = tag->media_type == MEDIA_1D || tag->media_type == MEDIA_1DD ? 1 : 2;

	legacy_floppy_ops &ops = image.ops();
	// Resetting the table first leaves every callback not assigned below at its default.
	ops = legacy_floppy_ops();
	ops.read_sector = read_sector;
	ops.write_sector = write_sector;
	ops.read_indexed_sector = read_indexed_sector;
	ops.write_indexed_sector = write_indexed_sector;
	ops.read_track = read_track;
	ops.get_heads_per_disk = heads_per_disk;
	ops.get_tracks_per_disk = tracks_per_disk;
	ops.get_sectors_per_track = sectors_per_track;
	ops.get_sector_length = sector_length;
	ops.get_indexed_sector_info = indexed_sector_info;
	return LEGACY_FLOPPY_OK;
}
