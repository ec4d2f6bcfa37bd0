// Raw sector dumps with a table of geometries.
//
// Loading generates every track from a fixed IBM-style description with the
// row's gaps.  Saving reads the sectors of track 0 side 0 back and keeps the
// rows whose sectors they are, trying the fastest cell size first, so that a
// disk is written back with the geometry it was formatted with.

#include "upd765_dsk.h"

#include "osdprint.h"

#include <algorithm>
#include <cstring>

namespace {

using fmt = floppy_image_format_t;

// One revolution in position units, the unit of a row's cell_size as well, so that dividing by a
// cell size gives the cells of a whole track.
constexpr int REVOLUTION = int(floppy_image::REVOLUTION_UNITS);

// the IBM MFM track: index mark, then per sector an ID and a data field
// with their CRCs; the gaps, the sector count and the end gap are filled in
// for the row at hand
std::vector<track_element> mfm_description(upd765_format::format const &f, int end_gap)
{
	// The sync marks are raw cell words because their missing clock bits cannot come from an MFM
	// fill. Both CRC ranges open before the three 0x4489 words, so the marks count towards the
	// checksum. The end gap need not be a multiple of 16 cells: whole 0x4e bytes come first, then
	// the leading cells of 0x9254, which is 0x4e as cells. An end gap of 100 gives 6 bytes and the
	// 4 cells 0x9254 >> 12 = 9; a remainder of 0 adds no cells.
	return {
		{ fmt::TRK_MFM_FILL, 0x4e, f.gap_4a },
		{ fmt::TRK_MFM_FILL, 0x00, 12 },
		{ fmt::TRK_RAW16_FILL, 0x5224, 3 },
		{ fmt::TRK_MFM_FILL, 0xfc, 1 },
		{ fmt::TRK_MFM_FILL, 0x4e, f.gap_1 },
		{ fmt::TRK_LOOP_BEGIN, 0, f.sector_count - 1 },
		{ fmt::TRK_MFM_FILL, 0x00, 12 },
		{ fmt::TRK_CHECK_CCITT_MFM, 1, 0 },
		{ fmt::TRK_RAW16_FILL, 0x4489, 3 },
		{ fmt::TRK_MFM_FILL, 0xfe, 1 },
		{ fmt::TRK_TRACK_NO_MFM, 0, 0 },
		{ fmt::TRK_HEAD_NO_MFM, 0, 0 },
		{ fmt::TRK_SECTOR_NO_MFM, 0, 0 },
		{ fmt::TRK_SIZE_CODE_MFM, 0, 0 },
		{ fmt::TRK_CHECK_STOP, 1, 0 },
		{ fmt::TRK_CHECK_VALUE, 1, 0 },
		{ fmt::TRK_MFM_FILL, 0x4e, f.gap_2 },
		{ fmt::TRK_MFM_FILL, 0x00, 12 },
		{ fmt::TRK_CHECK_CCITT_MFM, 2, 0 },
		{ fmt::TRK_RAW16_FILL, 0x4489, 3 },
		{ fmt::TRK_MFM_FILL, 0xfb, 1 },
		{ fmt::TRK_DATA_MFM, -1, 0 },
		{ fmt::TRK_CHECK_STOP, 2, 0 },
		{ fmt::TRK_CHECK_VALUE, 2, 0 },
		{ fmt::TRK_MFM_FILL, 0x4e, f.gap_3 },
		{ fmt::TRK_LOOP_NEXT, 0, 0 },
		{ fmt::TRK_MFM_FILL, 0x4e, end_gap / 16 },
		{ fmt::TRK_RAW_VALUE_BITS, int(0x9254u >> (16 - end_gap % 16)), end_gap % 16 },
		{ fmt::TRK_STOP, 0, 0 } };
}

// The FM counterpart needs one raw word per mark, where MFM takes three sync words and a mark
// byte. The odd cells at the end are plain ones, as 0xff in FM sets both clock and data cells.
std::vector<track_element> fm_description(upd765_format::format const &f, int end_gap)
{
	return {
		{ fmt::TRK_FM_FILL, 0xff, f.gap_4a },
		{ fmt::TRK_FM_FILL, 0x00, 6 },
		{ fmt::TRK_RAW16_FILL, 0xf77a, 1 },
		{ fmt::TRK_FM_FILL, 0xff, f.gap_1 },
		{ fmt::TRK_LOOP_BEGIN, 0, f.sector_count - 1 },
		{ fmt::TRK_FM_FILL, 0x00, 12 },
		{ fmt::TRK_CHECK_CCITT_FM, 1, 0 },
		{ fmt::TRK_RAW16_FILL, 0xf57e, 1 },
		{ fmt::TRK_TRACK_NO_FM, 0, 0 },
		{ fmt::TRK_HEAD_NO_FM, 0, 0 },
		{ fmt::TRK_SECTOR_NO_FM, 0, 0 },
		{ fmt::TRK_SIZE_CODE_FM, 0, 0 },
		{ fmt::TRK_CHECK_STOP, 1, 0 },
		{ fmt::TRK_CHECK_VALUE, 1, 0 },
		{ fmt::TRK_FM_FILL, 0xff, f.gap_2 },
		{ fmt::TRK_FM_FILL, 0x00, 6 },
		{ fmt::TRK_CHECK_CCITT_FM, 2, 0 },
		{ fmt::TRK_RAW16_FILL, 0xf56f, 1 },
		{ fmt::TRK_DATA_FM, -1, 0 },
		{ fmt::TRK_CHECK_STOP, 2, 0 },
		{ fmt::TRK_CHECK_VALUE, 2, 0 },
		{ fmt::TRK_FM_FILL, 0xff, f.gap_3 },
		{ fmt::TRK_LOOP_NEXT, 0, 0 },
		{ fmt::TRK_FM_FILL, 0xff, end_gap / 16 },
		{ fmt::TRK_RAW_VALUE_BITS, int(0xffffu >> (16 - end_gap % 16)), end_gap % 16 },
		{ fmt::TRK_STOP, 0, 0 } };
}

// the cells the description writes before the end gap
int track_cells(upd765_format::format const &f)
{
	// A data byte takes 16 cells in either encoding.
	int const data = upd765_format::track_data_size(f) * 16;
	if (f.encoding == upd765_format::FM)
		return (f.gap_4a + f.gap_1 + 7) * 16 + data + f.sector_count * (f.gap_2 + f.gap_3 + 28) * 16;
	// The 16 is the 12 + 3 + 1 bytes of the index mark; the 40 is 22 for the ID field and 18
	// around the data, CRCs included. These constants have to follow any change to the
	// descriptions, or the end gap no longer closes the track. Nine sectors of 512 bytes with gaps
	// 80, 50, 22 and 80 give 2336 + 73728 + 20448 = 96512 cells.
	return (f.gap_4a + f.gap_1 + 16) * 16 + data + f.sector_count * (f.gap_2 + f.gap_3 + 40) * 16;
}

cell_bits track_bits(upd765_format::format const &f, floppy_image const &image, int track, int head)
{
	return fmt::bitstream_from_track(track, head, f.cell_size, image);
}

// The table is indexed by sector ID; an empty entry stands for an ID without data.
sector_table track_sectors(upd765_format::format const &f, cell_bits const &bits)
{
	return f.encoding == upd765_format::FM ? fmt::extract_sectors_fm(bits) : fmt::extract_sectors_mfm(bits);
}

} // anonymous namespace

// Bytes of one track on one side. The result is also the stride between tracks in the file, so it
// must agree with the offsets build_sector_description hands out.
int upd765_format::track_data_size(format const &f)
{
	if (f.sector_base_size)
		return f.sector_base_size * f.sector_count;
	int size = 0;
	for (int i = 0; i < f.sector_count; i++)
		size += f.per_sector_size[i];
	return size;
}

// The sources point into track_data and copy nothing, so the buffer has to outlive them. save
// depends on this too: it turns the pointers back into offsets.
void upd765_format::build_sector_description(format const &f, u8 const *track_data, std::vector<sector_source> &sectors) const
{
	sectors.assign(std::size_t(f.sector_count), sector_source());
	// -1 is the marker for per-sector IDs, which leaves 0 usable as a first ID. With consecutive
	// IDs, file order and track order are the same and a running offset is enough.
	if (f.sector_base_id != -1)
	{
		int offset = 0;
		for (int i = 0; i < f.sector_count; i++)
		{
			int const size = f.sector_base_size ? f.sector_base_size : f.per_sector_size[i];
			sectors[i].size = size;
			sectors[i].data = track_data + offset;
			sectors[i].sector_id = u8(f.sector_base_id + i);
			offset += size;
		}
		return;
	}

	// the file keeps the sectors in ID order, the track in the table's order
	for (int i = 0; i < f.sector_count; i++)
	{
		int const size = f.sector_base_size ? f.sector_base_size : f.per_sector_size[i];
		// A sector's offset is the total size of the sectors with lower IDs. For 512-byte sectors
		// in track order 1, 6, 2 the offsets are 0, 1024 and 512.
		int offset = 0;
		for (int j = 0; j < f.sector_count; j++)
			if (f.per_sector_id[j] < f.per_sector_id[i])
				offset += f.sector_base_size ? f.sector_base_size : f.per_sector_size[j];
		sectors[i].size = size;
		sectors[i].data = track_data + offset;
		sectors[i].sector_id = u8(f.per_sector_id[i]);
	}
}

int upd765_format::find_size(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const
{
	u64 size;
	if (io.length(size))
		return -1;
	for (int i = 0; m_formats[i].form_factor; i++)
	{
		format const &f = m_formats[i];
		// An unknown form factor, like an empty variant list below, puts no restriction on the
		// rows.
		if (form_factor != floppy_image::FORM_UNKNOWN && form_factor != f.form_factor)
			continue;
		if (!variants.empty() && !variant_listed(variants, f.variant))
			continue;
		u32 const file_size = u32(track_data_size(f)) * u32(f.head_count) * u32(f.track_count);
		// The length must match exactly: 9 sectors of 512 bytes, 2 heads and 80 tracks fit only
		// 737280 bytes. The first match wins, so the table's order decides between rows of equal
		// size.
		if (file_size == size)
			return i;
	}
	return -1;
}

int upd765_format::identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const
{
	return find_size(io, form_factor, variants) != -1 ? IDENT_SIZE : 0;
}

bool upd765_format::load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const
{
	// The same search as in identify, so the same arguments lead to the same row.
	int const index = find_size(io, form_factor, variants);
	if (index == -1)
		return false;
	format const &f = m_formats[index];

	int image_tracks, image_heads;
	image.allocated_geometry(image_tracks, image_heads);
	// A row that needs more tracks or heads than the image has allocated is refused before any
	// track is generated.
	if (f.track_count > image_tracks || f.head_count > image_heads)
		return false;

	int const revolution_cells = REVOLUTION / f.cell_size;
	int const cells = track_cells(f);
	// What the sectors and gaps leave of the revolution; a negative value means that the row's
	// layout does not fit at its cell size.
	int const end_gap = revolution_cells - cells;
	if (end_gap < 0)
	{
		osd_print_error("upd765_format: Incorrect track layout, max_size=%d, current_size=%d\n", revolution_cells, cells);
		return false;
	}
	std::vector<track_element> const description = f.encoding == FM ? fm_description(f, end_gap) : mfm_description(f, end_gap);

	int const track_size = track_data_size(f);
	std::vector<u8> track_data(static_cast<std::size_t>(track_size));
	std::vector<sector_source> sectors;
	for (int track = 0; track < f.track_count; track++)
		for (int head = 0; head < f.head_count; head++)
		{
			std::size_t actual = 0;
			// The heads alternate within a track: with two heads, track 1 head 0 is the third
			// block, at 2 * track_size.
			u64 const offset = u64(track * f.head_count + head) * u64(track_size);
			if (io.read_at_offset(offset, track_data.data(), track_data.size(), actual) || actual != track_data.size())
				return false;
			build_sector_description(f, track_data.data(), sectors);
			generate_track(description.data(), track, head, sectors.data(), f.sector_count, revolution_cells, image);
		}

	// A form factor already set on the image is kept, while the variant is replaced by the row's.
	if (image.form_factor() == floppy_image::FORM_UNKNOWN)
		image.set_form_factor(f.form_factor);
	image.set_variant(f.variant);
	return true;
}

// True if the row has a sector with this ID and exactly this size. With base ID 1 and 9 sectors,
// IDs 1 to 9 qualify.
bool upd765_format::sector_fits(format const &f, int id, std::size_t size) const
{
	if (f.sector_base_id == -1)
	{
		for (int i = 0; i < f.sector_count; i++)
			if (f.per_sector_id[i] == id)
				return std::size_t(f.sector_base_size ? f.sector_base_size : f.per_sector_size[i]) == size;
		return false;
	}
	int const k = id - f.sector_base_id;
	if (k < 0 || k >= f.sector_count)
		return false;
	return std::size_t(f.sector_base_size ? f.sector_base_size : f.per_sector_size[k]) == size;
}

int upd765_format::find_save_format(floppy_image const &image) const
{
	int used_tracks, used_heads;
	image.used_geometry(used_tracks, used_heads);

	auto form_matches = [&image] (format const &f) {
		return image.form_factor() == floppy_image::FORM_UNKNOWN || image.form_factor() == f.form_factor;
	};

	// candidate rounds, the fastest cell size first
	int min_cell = 0;
	for (;;)
	{
		// Picks the smallest cell size above the last one tried. Rows of 2000, 1000 and 2000 give
		// the rounds 1000 and 2000, and min_cell grows each time, so the loop ends.
		int cell = 0;
		for (int i = 0; m_formats[i].form_factor; i++)
			if (form_matches(m_formats[i]) && m_formats[i].cell_size > min_cell && (!cell || m_formats[i].cell_size < cell))
				cell = m_formats[i].cell_size;
		// With all cell sizes tried, row 0 is the fallback. A disk with no readable sectors on
		// track 0 side 0 ends up here as well.
		if (!cell)
			return 0;

		std::vector<int> candidates;
		for (int i = 0; m_formats[i].form_factor; i++)
			if (form_matches(m_formats[i]) && m_formats[i].cell_size == cell)
				candidates.push_back(i);

		// front() is valid because the cell size was taken from one of these rows.
		format const &first = m_formats[candidates.front()];
		sector_table const found = track_sectors(first, track_bits(first, image, 0, 0));
		std::vector<int> kept;
		for (int i : candidates)
		{
			format const &f = m_formats[i];
			int matched = 0;
			bool fits = true;
			for (std::size_t id = 0; id < found.size() && fits; id++)
			{
				if (found[id].empty())
					continue;
				fits = sector_fits(f, int(id), found[id].size());
				matched++;
			}
			// Both tests are needed: fits rules out sectors foreign to the row, the count rules
			// out missing ones.
			if (fits && matched == f.sector_count)
				kept.push_back(i);
		}

		if (kept.empty())
		{
			min_cell = cell;
			continue;
		}

		// among several, the row that holds the used heads and tracks most
		// closely
		int choice = kept.front();
		for (std::size_t k = 1; k < kept.size(); k++)
		{
			format const &c = m_formats[choice];
			format const &n = m_formats[kept[k]];
			bool const c_heads = c.head_count >= used_heads, n_heads = n.head_count >= used_heads;
			if (n_heads != c_heads)
			{
				if (n_heads)
					choice = kept[k];
				continue;
			}
			bool const c_tracks = c.track_count >= used_tracks, n_tracks = n.track_count >= used_tracks;
			// Enough heads counts before enough tracks. If both rows hold the tracks the smaller
			// wins, if neither does the larger: between 40 and 80 tracks, 38 used picks 40, while
			// 42 or 83 picks 80. A tie keeps the earlier row.
			if (n_tracks != c_tracks)
			{
				if (n_tracks)
					choice = kept[k];
			}
			else if (n_tracks ? n.track_count < c.track_count : n.track_count > c.track_count)
				choice = kept[k];
		}
		return choice;
	}
}

bool upd765_format::save(util::random_read_write &io, std::vector<u32> const &variants, floppy_image const &image) const
{
	format const &f = m_formats[find_save_format(image)];
	int image_tracks, image_heads;
	image.allocated_geometry(image_tracks, image_heads);

	int const track_size = track_data_size(f);
	std::vector<u8> track_data(static_cast<std::size_t>(track_size));
	std::vector<sector_source> sectors;
	for (int track = 0; track < f.track_count; track++)
		for (int head = 0; head < f.head_count; head++)
		{
			// Clearing first makes sectors that are not found, and tracks beyond the image's
			// geometry, come out as zeros, so the file keeps the full size that find_size expects.
			std::fill(track_data.begin(), track_data.end(), 0);
			build_sector_description(f, track_data.data(), sectors);
			if (track < image_tracks && head < image_heads)
			{
				sector_table const found = track_sectors(f, track_bits(f, image, track, head));
				for (sector_source const &s : sectors)
				{
					if (s.sector_id >= found.size())
						continue;
					std::vector<u8> const &data = found[s.sector_id];
					// The source's data pointer is const, so only its distance from the buffer's
					// start is used to write there.
					std::size_t const at = std::size_t(s.data - track_data.data());
					// A shorter sector leaves zeros behind it; a longer one is cut so that it
					// cannot run into its neighbour.
					std::memcpy(track_data.data() + at, data.data(), std::min(data.size(), std::size_t(s.size)));
				}
			}
			std::size_t actual = 0;
			// The same block order as in load.
			u64 const offset = u64(track * f.head_count + head) * u64(track_size);
			if (io.write_at_offset(offset, track_data.data(), track_data.size(), actual) || actual != track_data.size())
				return false;
		}
	return true;
}
