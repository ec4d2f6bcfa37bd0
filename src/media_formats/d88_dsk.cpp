// D88 sector images.
//
// Every sector record of a track is read before the track is built: a
// record that runs past the end of the file fails the load, naming its
// track and head, as do tracks of more than 256 sectors or 64 KiB of data
// and tracks the drive does not have.

#include "d88_dsk.h"

#include "osdprint.h"

#include <cstring>

namespace {

constexpr std::size_t MEDIA_TYPE = 27;
constexpr std::size_t DISK_SIZE = 28;
constexpr std::size_t TRACK_TABLE = 32;
constexpr std::size_t RECORD_HEADER = 16;
constexpr u8 STATUS_CRC_ERROR = 0xb0;

// Each byte is widened to u32 first, since shifting a promoted int left by 24 could reach its sign
// bit.
u32 le32(u8 const *p) { return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24); }
u16 le16(u8 const *p) { return u16(p[0] | (p[1] << 8)); }

struct media
{
	u8 type;
	u32 variant;
	int tracks, heads;
};

// tracks and heads set how many table entries load visits. The largest types have 82 * 2 = 164
// entries, the last one ending at 32 + 4 * 164 = 688, exactly HEADER_SIZE.
media const MEDIA[] = {
	{ 0x00, floppy_image::DSDD, 42, 2 },
	{ 0x10, floppy_image::DSQD, 82, 2 },
	{ 0x20, floppy_image::DSHD, 82, 2 },
	{ 0x30, floppy_image::SSDD, 42, 1 },
	{ 0x40, floppy_image::SSQD, 82, 1 },
};

// Returns null for a type not in the table, which makes identify score 0 and load fail.
media const *media_of(u8 type)
{
	for (media const &m : MEDIA)
		if (m.type == type)
			return &m;
	return nullptr;
}

} // anonymous namespace

const d88_format FLOPPY_D88_FORMAT;

// Needs both a stored disk size equal to the real file length and a known media type; either one
// alone scores 0.
int d88_format::identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const
{
	u64 size;
	if (io.length(size))
		return 0;
	u8 h[32];
	std::size_t actual = 0;
	if (io.read_at_offset(0, h, sizeof(h), actual) || actual != sizeof(h))
		return 0;
	if (le32(h + DISK_SIZE) == size && media_of(h[MEDIA_TYPE]))
		return IDENT_SIZE | IDENT_STRUCTURE;
	return 0;
}

bool d88_format::load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const
{
	u8 header[HEADER_SIZE];
	std::size_t actual = 0;
	if (io.read_at_offset(0, header, sizeof(header), actual) || actual != sizeof(header))
		return false;
	media const *const m = media_of(header[MEDIA_TYPE]);
	if (!m)
		return false;
	image.set_variant(m->variant);
	int const cells = m->type != 0x20 ? 100'000 : form_factor == floppy_image::FORM_35 ? 200'000 : 166'666;

	u64 file_size;
	if (io.length(file_size))
		return false;

	int drive_tracks, drive_heads;
	image.allocated_geometry(drive_tracks, drive_heads);

	std::vector<u8> track_data(MAX_TRACK_DATA);
	std::vector<ibm_sector> sectors;
	for (int track = 0; track < m->tracks; track++)
		for (int head = 0; head < m->heads; head++)
		{
			// Entries are packed by head count: track 3 head 1 is entry 7 on a two-headed type,
			// while track 3 is entry 3 on a single-headed one. An offset of 0 means no track,
			// which is skipped without building anything, even beyond the drive's geometry.
			u64 pos = le32(header + TRACK_TABLE + 4 * (track * m->heads + head));
			if (!pos)
				continue;
			if (track >= drive_tracks || head >= drive_heads)
			{
				osd_print_error("d88_format: Track %d head %d exceeds the drive's %d tracks and %d heads\n", track, head, drive_tracks, drive_heads);
				return false;
			}

			// Starts at 1 so that the first record is read; that record then supplies the real
			// count.
			int count = 1;
			std::size_t used = 0;
			sectors.clear();
			for (int k = 0; k < count; k++)
			{
				u8 r[RECORD_HEADER];
				// pos is 64 bits wide and starts from a 32-bit offset, so adding record sizes does
				// not wrap before the comparison.
				if (pos + RECORD_HEADER > file_size || io.read_at_offset(pos, r, sizeof(r), actual) || actual != sizeof(r))
				{
					osd_print_error("d88_format: Sector record of track %d head %d runs past the end of the file\n", track, head);
					return false;
				}
				if (!k)
				{
					// the sector count of the track; 0x1000 stands for 16
					count = le16(r + 4);
					if (count == 0x1000)
						count = 16;
					if (count > MAX_SECTORS)
					{
						osd_print_error("d88_format: Track %d head %d has %d sectors\n", track, head, count);
						return false;
					}
					// Leaves sectors empty, and the track is still built, with no sectors in it.
					if (!count)
						break;
				}
				std::size_t const size = le16(r + 14);
				if (pos + RECORD_HEADER + size > file_size)
				{
					osd_print_error("d88_format: Sector record of track %d head %d runs past the end of the file\n", track, head);
					return false;
				}
				// track_data keeps its full size from the start, so pointers already stored in
				// sectors stay valid while the track fills up.
				if (used + size > MAX_TRACK_DATA)
				{
					osd_print_error("d88_format: Track %d head %d holds more than %d bytes\n", track, head, int(MAX_TRACK_DATA));
					return false;
				}
				if (size && (io.read_at_offset(pos + RECORD_HEADER, track_data.data() + used, size, actual) || actual != size))
					return false;

				ibm_sector s;
				s.track = r[0];
				s.head = r[1];
				s.sector = r[2];
				// The size code comes from the recorded ID and the actual size from the record's
				// data length, so the two may disagree and both are passed on.
				s.size = r[3];
				s.actual_size = int(size);
				s.deleted = r[7] != 0;
				s.bad_crc = r[8] == STATUS_CRC_ERROR;
				s.data = size ? track_data.data() + used : nullptr;
				sectors.push_back(s);
				used += size;
				pos += RECORD_HEADER + size;
			}

			// The first sector's length sets the gap for the whole track, even when later sectors
			// differ.
			int const gap3 = default_gap3_size(form_factor, sectors.empty() ? 0 : sectors.front().actual_size);
			// Must run before the next track is read, because that overwrites the track_data the
			// sectors point into.
			build_ibm_track_mfm(track, head, image, cells, int(sectors.size()), sectors.data(), gap3, 80, 50, 22);
		}
	return true;
}
