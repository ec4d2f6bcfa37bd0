// IMD sector images.
//
// The records are walked twice: once to find the highest cylinder, which
// decides whether a 40-track disk is double-stepped in a quad- or
// high-density drive, then to build the tracks.  Every record is checked
// against the end of the file before it is used.

#include "imd_dsk.h"

#include "osdprint.h"

#include <cstring>

namespace {

constexpr u8 HEAD_MASK = 0x3f;
constexpr u8 HEAD_CYLINDER_MAP = 0x80;
constexpr u8 HEAD_HEAD_MAP = 0x40;
constexpr u8 SIZE_VARIABLE = 0xff;

int sector_size_of(u8 code)
{
	return code <= 6 ? 128 << code : 8192;
}

// sector record types: data present, filled with one byte, or none
bool has_data(u8 type) { return type >= 1 && type <= 8 && (type & 1); }
bool is_fill(u8 type) { return type >= 2 && type <= 8 && !(type & 1); }
bool is_deleted(u8 type) { return type == 3 || type == 4 || type == 7 || type == 8; }
bool is_bad_crc(u8 type) { return type >= 5 && type <= 8; }

// one track record as it stands in the file
struct track_record
{
	u8 mode, cylinder, head, count, size_code;
	std::size_t numbering, cylinders, heads;   // offsets of the maps, 0 when absent
	std::size_t sectors;                       // offset of the first sector record
	std::size_t end;                           // offset after the last one
};

// reads the record at pos; false when it runs past the end of the data
bool parse_record(std::vector<u8> const &data, std::size_t pos, track_record &r)
{
	std::size_t const size = data.size();
	if (size - pos < 5)
		return false;
	r.mode = data[pos];
	r.cylinder = data[pos + 1];
	r.head = data[pos + 2];
	r.count = data[pos + 3];
	r.size_code = data[pos + 4];
	pos += 5;
	std::size_t const n = r.count;
	auto take = [&] (std::size_t &where, bool present) {
		where = 0;
		if (!present)
			return true;
		if (size - pos < n)
			return false;
		where = pos;
		pos += n;
		return true;
	};
	if (!take(r.numbering, true) || !take(r.cylinders, r.head & HEAD_CYLINDER_MAP) || !take(r.heads, r.head & HEAD_HEAD_MAP))
		return false;
	r.sectors = pos;
	std::size_t const sector_size = r.size_code == SIZE_VARIABLE ? 0 : std::size_t(sector_size_of(r.size_code));
	for (std::size_t k = 0; k < n; k++)
	{
		if (pos >= size)
			return false;
		u8 const type = data[pos];
		std::size_t const length = has_data(type) ? 1 + sector_size : is_fill(type) ? 2 : 1;
		if (size - pos < length)
			return false;
		pos += length;
	}
	r.end = pos;
	return true;
}

} // anonymous namespace

const imd_format FLOPPY_IMD_FORMAT;

int imd_format::identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const
{
	u8 h[4];
	std::size_t actual = 0;
	if (io.read_at_offset(0, h, sizeof(h), actual) || actual != sizeof(h))
		return 0;
	return std::memcmp(h, "IMD ", 4) ? 0 : IDENT_SIGNATURE;
}

bool imd_format::load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const
{
	u64 file_size;
	if (io.length(file_size) || file_size > 64 * 1024 * 1024)
		return false;
	std::vector<u8> data(static_cast<std::size_t>(file_size));
	std::size_t actual = 0;
	if (io.read_at_offset(0, data.data(), data.size(), actual) || actual != data.size())
		return false;

	// the records start after the comment's 0x1a
	u8 const *const eof_mark = static_cast<u8 const *>(std::memchr(data.data(), 0x1a, data.size()));
	if (!eof_mark)
		return false;
	std::size_t const start = std::size_t(eof_mark - data.data()) + 1;
	if (start >= data.size())
		return false;

	int drive_tracks, drive_heads;
	image.allocated_geometry(drive_tracks, drive_heads);

	// every record must be whole before anything is built
	int max_cylinder = 0;
	for (std::size_t pos = start; pos < data.size(); )
	{
		track_record r;
		if (!parse_record(data, pos, r))
		{
			osd_print_error("imd_format: Track record at offset %d runs past the end of the file\n", int(pos));
			return false;
		}
		if (r.cylinder > max_cylinder)
			max_cylinder = r.cylinder;
		pos = r.end;
	}

	int step = 1;
	if (form_factor == floppy_image::FORM_525)
	{
		if (variant_listed(variants, floppy_image::DSQD) || variant_listed(variants, floppy_image::DSHD))
			step = max_cylinder < 40 ? 2 : 1;
		else if (max_cylinder > 42)
			return false;
	}

	std::vector<ibm_sector> sectors;
	std::vector<std::vector<u8>> fills;
	for (std::size_t pos = start; pos < data.size(); )
	{
		track_record r;
		parse_record(data, pos, r);
		pos = r.end;

		int const head = r.head & HEAD_MASK;
		if (r.cylinder >= drive_tracks || step * r.cylinder >= drive_tracks)
		{
			osd_print_error("imd_format: Track %d exceeds maximum of %d\n", step * r.cylinder, drive_tracks);
			return false;
		}
		if (head >= drive_heads)
		{
			osd_print_error("imd_format: Head %d exceeds maximum of %d\n", head, drive_heads);
			return false;
		}
		if (r.size_code == SIZE_VARIABLE)
		{
			osd_print_error("imd_format: Unsupported variable sector size on track %d head %d", r.cylinder, head);
			return false;
		}

		int const rate = r.mode % 3 == 0 ? 500'000 : r.mode % 3 == 1 ? 300'000 : 250'000;
		bool const fm = r.mode < 3;
		int const rpm = (form_factor == floppy_image::FORM_8 || (form_factor == floppy_image::FORM_525 && rate >= 300'000)) ? 360 : 300;
		int const cells = (fm ? 60 : 120) * rate / rpm;
		int const sector_size = sector_size_of(r.size_code);

		sectors.assign(r.count, ibm_sector());
		fills.assign(r.count, std::vector<u8>());
		std::size_t sp = r.sectors;
		for (int k = 0; k < r.count; k++)
		{
			ibm_sector &s = sectors[k];
			s.track = r.cylinders ? data[r.cylinders + k] : r.cylinder;
			s.head = r.heads ? data[r.heads + k] : u8(head);
			s.sector = data[r.numbering + k];
			s.size = r.size_code;
			s.actual_size = sector_size;
			u8 const type = data[sp];
			s.deleted = is_deleted(type);
			s.bad_crc = is_bad_crc(type);
			if (has_data(type))
			{
				s.data = &data[sp + 1];
				sp += 1 + std::size_t(sector_size);
			}
			else if (is_fill(type))
			{
				fills[k].assign(std::size_t(sector_size), data[sp + 1]);
				s.data = fills[k].data();
				sp += 2;
			}
			else
				sp += 1;
		}

		if (r.count)
		{
			int const gap3 = default_gap3_size(form_factor, sector_size);
			if (fm)
				build_ibm_track_fm(step * r.cylinder, head, image, cells, r.count, sectors.data(), gap3, 40, 26, 11);
			else
				build_ibm_track_mfm(step * r.cylinder, head, image, cells, r.count, sectors.data(), gap3, 80, 50, 22);
		}
	}
	return true;
}
