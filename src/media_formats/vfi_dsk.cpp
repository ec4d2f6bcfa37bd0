// vfi container: a 32-byte header, a table of 16-byte entries (offset,
// compressed size, uncompressed size, write splice) per track position and
// head, then the tracks' zlib streams.  Current files hold each cell as its
// distance from the previous one with the cell's code on top; the older
// generation held runs of magnetization, converted on load.

#include "vfi_dsk.h"

#include "byteorder.h"

#include <zlib.h>

#include <cstring>
#include <new>

namespace {

constexpr char MAGIC[16] = "VORNFLOPPYIMAGE";
constexpr char OLD_MAGIC[16] = "TULPFLOPPYIMAGE";
constexpr std::size_t HEADER_SIZE = 32;
constexpr std::size_t ENTRY_SIZE = 16;

// a track larger than this many bytes of cell words is not a track of any
// real disk, and neither is a whole image larger than this many: the
// fullest real disk, every quarter track of both heads at the finest
// resolution, holds well under half of it
constexpr u32 MAX_TRACK_BYTES = 64 * 1024 * 1024;
constexpr u64 MAX_IMAGE_BYTES = 512 * 1024 * 1024;

struct header
{
	bool current;
	u32 cylinders;
	u32 resolution;
	u32 heads;
	u32 form_factor;
	u32 variant;
};

bool read_header(util::random_read &io, u32 form_factor, header &h)
{
	u8 raw[HEADER_SIZE];
	std::size_t actual = 0;
	if (io.read_at_offset(0, raw, HEADER_SIZE, actual) || actual != HEADER_SIZE)
		return false;
	if (!std::memcmp(raw, MAGIC, 16))
		h.current = true;
	else if (!std::memcmp(raw, OLD_MAGIC, 16))
		h.current = false;
	else
		return false;
	u32 const cyl = util::get_u32le(raw + 16);
	h.cylinders = cyl & 0x3fffffff;
	h.resolution = cyl >> 30;
	h.heads = util::get_u32le(raw + 20);
	h.form_factor = util::get_u32le(raw + 24);
	h.variant = util::get_u32le(raw + 28);
	if (h.cylinders > u32(vfi_format::MAX_CYLINDERS) || h.resolution == 3 || h.heads > u32(vfi_format::MAX_HEADS))
		return false;
	if (form_factor && h.form_factor && form_factor != h.form_factor)
		return false;
	return true;
}

void convert_old_runs(std::vector<u32> const &runs, std::vector<u32> &cells)
{
	cells.clear();
	if (runs.empty())
		return;
	u32 const first_kind = runs.front() >> 28;
	u32 const last_kind = runs.back() >> 28;
	if (first_kind < 2 && last_kind < 2 && first_kind != last_kind)
		cells.push_back(floppy_image::CELL_FLUX);
	u32 s = 0;
	int prev = int(first_kind);
	for (u32 run : runs)
	{
		u32 const kind = run >> 28;
		u32 const n = run & floppy_image::CELL_POSITION_MASK;
		if (kind == 2 || kind == 3)
		{
			cells.push_back((s & floppy_image::CELL_POSITION_MASK) | (kind == 2 ? floppy_image::CELL_UNMAGNETIZED : floppy_image::CELL_DAMAGED));
			s += n;
			cells.push_back(((s - 1) & floppy_image::CELL_POSITION_MASK) | floppy_image::CELL_ZONE_END);
			prev = -1;
		}
		else
		{
			if (prev != -1 && prev != int(kind))
				cells.push_back((s & floppy_image::CELL_POSITION_MASK) | floppy_image::CELL_FLUX);
			s += n;
			prev = int(kind);
		}
	}
}

} // anonymous namespace

const vfi_format FLOPPY_VFI_FORMAT;

int vfi_format::identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const
{
	header h;
	return read_header(io, form_factor, h) ? IDENT_SIGNATURE | IDENT_STRUCTURE : 0;
}

bool vfi_format::load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const
{
	// an image the host has no memory for is refused like any other bad
	// image
	try
	{
		return load_tracks(io, image);
	}
	catch (std::bad_alloc const &)
	{
		return false;
	}
}

bool vfi_format::load_tracks(util::random_read &io, floppy_image &image) const
{
	header h;
	if (!read_header(io, 0, h))
		return false;

	u32 const positions = h.cylinders << h.resolution;
	std::size_t const entries = std::size_t(positions) * h.heads;
	u8 table[MAX_ENTRIES * ENTRY_SIZE];
	std::memset(table, 0, sizeof(table));
	std::size_t actual = 0;
	if (entries && io.read_at_offset(HEADER_SIZE, table, entries * ENTRY_SIZE, actual))
		return false;

	if (!image.form_factor())
		image.set_form_factor(h.form_factor);
	image.set_variant(h.variant);
	if (!h.cylinders)
		return true;

	int const step = 4 >> h.resolution;

	// tracks may share one stream, so the sum of what they claim is bounded
	// as well as each, before anything is decompressed
	u64 claimed = 0;
	for (std::size_t e = 0; e != entries; e++)
		if (image.valid_row(int(e / h.heads) * step, int(e % h.heads)))
			claimed += util::get_u32le(table + e * ENTRY_SIZE + 8);
	if (claimed > MAX_IMAGE_BYTES)
		return false;

	std::vector<u8> compressed;
	std::vector<u32> words;
	for (std::size_t e = 0; e != entries; e++)
	{
		u8 const *const entry = table + e * ENTRY_SIZE;
		int const row = int(e / h.heads) * step;
		int const head = int(e % h.heads);
		u32 const offset = util::get_u32le(entry);
		u32 const csize = util::get_u32le(entry + 4);
		u32 const usize = util::get_u32le(entry + 8);
		u32 const splice = util::get_u32le(entry + 12);

		// tracks the drive has no room for are left out
		if (!image.valid_row(row, head))
			continue;
		floppy_image::track_cells &track = image.row_entry(row, head);
		track.write_splice = splice;
		if (!usize)
		{
			track.cells.clear();
			continue;
		}
		if (usize > MAX_TRACK_BYTES || csize > MAX_TRACK_BYTES)
			return false;

		compressed.resize(csize);
		actual = 0;
		if (io.read_at_offset(offset, compressed.data(), csize, actual) || actual != csize)
			return false;
		std::size_t const count = usize / 4;
		std::vector<u8> raw(count * 4 + 1);
		uLongf dlen = uLongf(usize);
		if (uncompress(raw.data(), &dlen, compressed.data(), uLong(csize)) != Z_OK)
			return false;
		words.resize(count);
		for (std::size_t i = 0; i != count; i++)
			words[i] = util::get_u32le(&raw[i * 4]);

		if (h.current)
		{
			track.cells.clear();
			track.cells.reserve(count);
			u32 s = 0;
			for (u32 w : words)
			{
				s += w & floppy_image::CELL_POSITION_MASK;
				track.cells.push_back((s & floppy_image::CELL_POSITION_MASK) | (w & floppy_image::CELL_CODE_MASK));
			}
		}
		else
			convert_old_runs(words, track.cells);
	}
	return true;
}

bool vfi_format::save(util::random_read_write &io, std::vector<u32> const &variants, floppy_image const &image) const
{
	int tracks, heads;
	image.used_geometry(tracks, heads);
	int const resolution = image.track_resolution();
	if (tracks > MAX_CYLINDERS)
		tracks = MAX_CYLINDERS;
	if (heads > MAX_HEADS)
		heads = MAX_HEADS;
	int const step = 4 >> resolution;
	int const positions = tracks << resolution;
	std::size_t const entries = std::size_t(positions) * std::size_t(heads);

	std::size_t largest = 0;
	for (std::size_t e = 0; e != entries; e++)
	{
		std::size_t const n = image.row_cells(int(e / heads) * step, int(e % heads)).size();
		if (n > largest)
			largest = n;
	}

	u8 head_block[HEADER_SIZE];
	std::memcpy(head_block, MAGIC, 16);
	util::put_u32le(head_block + 16, u32(tracks) | (u32(resolution) << 30));
	util::put_u32le(head_block + 20, u32(heads));
	util::put_u32le(head_block + 24, image.form_factor());
	util::put_u32le(head_block + 28, image.variant());
	std::size_t actual = 0;
	if (io.write_at_offset(0, head_block, HEADER_SIZE, actual) || actual != HEADER_SIZE)
		return false;

	u8 table[MAX_ENTRIES * ENTRY_SIZE];
	std::memset(table, 0, sizeof(table));
	u64 offset = HEADER_SIZE + ENTRY_SIZE * entries;
	std::vector<u8> raw;
	std::vector<u8> packed(largest * 4 + 1000);
	for (std::size_t e = 0; e != entries; e++)
	{
		int const row = int(e / heads) * step;
		int const head = int(e % heads);
		std::vector<u32> const &cells = image.row_cells(row, head);
		if (cells.empty())
			continue;
		raw.resize(cells.size() * 4);
		u32 prev = 0;
		for (std::size_t i = 0; i != cells.size(); i++)
		{
			u32 const pos = cells[i] & floppy_image::CELL_POSITION_MASK;
			util::put_u32le(&raw[i * 4], ((pos - prev) & floppy_image::CELL_POSITION_MASK) | (cells[i] & floppy_image::CELL_CODE_MASK));
			prev = pos;
		}
		uLongf clen = uLongf(packed.size());
		if (compress(packed.data(), &clen, raw.data(), uLong(raw.size())) != Z_OK)
			return false;
		u8 *const entry = table + e * ENTRY_SIZE;
		util::put_u32le(entry, u32(offset));
		util::put_u32le(entry + 4, u32(clen));
		util::put_u32le(entry + 8, u32(raw.size()));
		util::put_u32le(entry + 12, image.row_entry(row, head).write_splice);
		actual = 0;
		if (io.write_at_offset(offset, packed.data(), clen, actual) || actual != clen)
			return false;
		offset += clen;
	}
	actual = 0;
	if (entries && (io.write_at_offset(HEADER_SIZE, table, entries * ENTRY_SIZE, actual) || actual != entries * ENTRY_SIZE))
		return false;
	return true;
}
