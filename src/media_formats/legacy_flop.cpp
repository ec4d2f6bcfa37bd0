// The legacy sector-image handle and the FDI, Teledisk, IMD, CopyQM and CPC
// DSK drivers.  Every count, offset and length read from a file is checked
// against the file before it is used; record walks stop at the end of the
// file, and a file that ends before its records do is refused.

#include "legacy_flop.h"

#include "byteorder.h"
#include "ioprocsfill.h"
#include "td0_dsk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

using util::get_u16le;

// ---- the handle ----

void legacy_floppy_image::free_deleter::operator()(void *p) const noexcept
{
	// The tag is allocated with calloc in allocate_tag, so it must go back through free and not
	// through delete.
	std::free(p);
}

// The driver's destruct runs in the body, while m_tag still holds the tag it looks into. The
// members, and the tag with them, are released afterwards.
legacy_floppy_image::~legacy_floppy_image()
{
	if (m_destruct)
		m_destruct(*this);
}

// Lets the driver build its tag and operations, and keeps its destruct only when construct
// succeeds. After a failed construct the destruct runs at once and m_destruct stays null, so the
// destructor does not run it again. A construct function can therefore return an error halfway
// without freeing what it hung on the tag.
int legacy_floppy_image::open(legacy_floppy_driver const &driver, legacy_floppy_create_params const *params)
{
	// a handle opened before lets its driver go first
	if (m_destruct)
		std::exchange(m_destruct, nullptr)(*this);
	m_ops = legacy_floppy_ops();
	int const err = driver.construct(*this, params);
	if (err == LEGACY_FLOPPY_OK)
		m_destruct = driver.destruct;
	else if (driver.destruct)
		driver.destruct(*this);
	return err;
}

// A size of zero becomes one byte because calloc may return null for zero, and null here has to
// mean out of memory. The reset also frees the previous tag, so pointers to it are dead after this
// call.
void *legacy_floppy_image::allocate_tag(std::size_t size) noexcept
{
	// calloc gives zero-filled memory in which the drivers' plain tag
	// structures begin their lives
	m_tag.reset(std::calloc(1, size ? size : 1));
	return m_tag.get();
}

// A short read is a failure: asking for 512 bytes with 100 left in the file returns false. The
// drivers lean on this as their check against the end of the file.
bool legacy_floppy_image::read(void *buffer, std::uint64_t offset, std::size_t length) noexcept
{
	std::size_t actual = 0;
	return !m_io.read_at_offset(offset, buffer, length, actual) && actual == length;
}

bool legacy_floppy_image::write(void const *buffer, std::uint64_t offset, std::size_t length) noexcept
{
	std::size_t actual = 0;
	return !m_io.write_at_offset(offset, buffer, length, actual) && actual == length;
}

// Writes pieces of at most 512 bytes, so a count of 1300 goes out as 512, 512 and 276. When a
// piece fails, the earlier ones are already in the file.
bool legacy_floppy_image::write_filler(std::uint8_t value, std::uint64_t offset, std::size_t count) noexcept
{
	u8 block[512];
	std::memset(block, value, sizeof(block));
	while (count)
	{
		std::size_t const n = std::min(count, sizeof(block));
		if (!write(block, offset, n))
			return false;
		offset += n;
		count -= n;
	}
	return true;
}

// A failure to get the length comes back as 0, which the drivers treat as an empty file:
// td0_construct refuses anything below 12 bytes, and imd_construct finds no end of the comment.
std::uint64_t legacy_floppy_image::image_size() noexcept
{
	std::uint64_t size = 0;
	return m_io.length(size) ? 0 : size;
}


namespace {

// Declared ahead because the construct functions install these tables, while the tables are
// defined after the functions they point to.
legacy_floppy_ops td0_ops();
legacy_floppy_ops imd_ops();
legacy_floppy_ops cqm_ops();
legacy_floppy_ops dsk_ops();

// Numbers count from 0: with 80 tracks, 79 passes and 80 does not. A limit of 0 rejects every
// number.
bool out_of_range(int head, int track, int heads, int tracks)
{
	return head < 0 || head >= heads || track < 0 || track >= tracks;
}

// No constructor runs on this memory, so T must be a plain structure for which all-zero bytes are
// a valid start. The track tables depend on it: an entry that is not filled in stays 0, their mark
// for a missing track.
template <typename T> T *new_tag(legacy_floppy_image &image)
{
	return static_cast<T *>(image.allocate_tag(sizeof(T)));
}

// The cast is unchecked. It holds because each construct function here installs its operations
// together with a tag of its own type, so an operation must not be called on another driver's
// handle.
template <typename T> T &tag_of(legacy_floppy_image &image)
{
	return *static_cast<T *>(image.tag());
}

// The buffer limits a signature to 32 characters; the longest one used here has 25. A file shorter
// than the signature fails the read and so does not match.
bool has_signature(legacy_floppy_image &image, char const *signature)
{
	std::size_t const n = std::strlen(signature);
	u8 head[32];
	return image.read(head, 0, n) && !std::memcmp(head, signature, n);
}


// ---- FDI: geometry only ----

struct fdi_tag
{
	int tracks;
	int heads;
	// Descriptors take two bytes each from byte 152 to the end of the 512-byte header, which
	// leaves room for 180.
	static constexpr int MAX_TRACKS = (512 - 152) / 2;
	u8 track_type[MAX_TRACKS];
	u32 track_offset[MAX_TRACKS];
};

int fdi_identify(legacy_floppy_image &image, int &result)
{
	result = has_signature(image, "Formatted Disk Image file") ? 100 : 0;
	return LEGACY_FLOPPY_OK;
}

// This driver answers questions about geometry alone. Requests for sector or track data end in
// these stubs, whatever their arguments.
int fdi_unsupported_sector(legacy_floppy_image &, int, int, int, void *, std::size_t) { return LEGACY_FLOPPY_UNSUPPORTED; }
int fdi_unsupported_write(legacy_floppy_image &, int, int, int, void const *, std::size_t) { return LEGACY_FLOPPY_UNSUPPORTED; }
int fdi_unsupported_track(legacy_floppy_image &, int, int, std::uint64_t, void *, std::size_t) { return LEGACY_FLOPPY_UNSUPPORTED; }
int fdi_heads(legacy_floppy_image &image) { return tag_of<fdi_tag>(image).heads; }
int fdi_tracks(legacy_floppy_image &image) { return tag_of<fdi_tag>(image).tracks; }
int fdi_sectors(legacy_floppy_image &, int, int) { return 0; }
int fdi_sector_length(legacy_floppy_image &, int, int, int, std::uint32_t *) { return LEGACY_FLOPPY_UNSUPPORTED; }
int fdi_info(legacy_floppy_image &, int, int, int, int *, int *, int *, std::uint32_t *, unsigned *) { return LEGACY_FLOPPY_UNSUPPORTED; }

int fdi_construct(legacy_floppy_image &image, legacy_floppy_create_params const *params)
{
	// Non-null parameters ask for a new image to be created, which this driver does not do.
	if (params)
		return LEGACY_FLOPPY_UNSUPPORTED;
	u8 header[512];
	if (!image.read(header, 0, sizeof(header)))
		return LEGACY_FLOPPY_INTERNAL;
	fdi_tag *const tag = new_tag<fdi_tag>(image);
	if (!tag)
		return LEGACY_FLOPPY_OUT_OF_MEMORY;
	// Both counts are stored as one less than their value, the tracks in big-endian order: bytes
	// 00 4F at 142 mean 80 tracks.
	tag->tracks = util::get_u16be(header + 142) + 1;
	tag->heads = header[144] + 1;
	// descriptors follow from 152 to the end of the header; the tracks'
	// data from 512 on, each as long as its descriptor says
	u32 offset = 512;
	// The header can claim more tracks than it describes: 100 tracks with 2 heads make 200. The
	// cap of 180 keeps the loop inside both the tag's arrays and the header buffer.
	int const described = std::min(tag->tracks * tag->heads, int(fdi_tag::MAX_TRACKS));
	for (int i = 0; i < described; i++)
	{
		tag->track_type[i] = header[152 + 2 * i];
		tag->track_offset[i] = offset;
		// The second descriptor byte counts units of 256 bytes. If it is 25 for the first track,
		// that track takes 6400 bytes and the second one starts at 512 + 6400 = 6912.
		offset += u32(header[153 + 2 * i]) * 256;
	}

	legacy_floppy_ops &ops = image.ops();
	ops = legacy_floppy_ops();
	ops.read_sector = fdi_unsupported_sector;
	ops.write_sector = fdi_unsupported_write;
	ops.read_indexed_sector = fdi_unsupported_sector;
	ops.write_indexed_sector = fdi_unsupported_write;
	ops.read_track = fdi_unsupported_track;
	ops.get_heads_per_disk = fdi_heads;
	ops.get_tracks_per_disk = fdi_tracks;
	ops.get_sectors_per_track = fdi_sectors;
	ops.get_sector_length = fdi_sector_length;
	ops.get_indexed_sector_info = fdi_info;
	return LEGACY_FLOPPY_OK;
}


// ---- Teledisk: the whole file in memory, read only ----

struct td0_tag
{
	// This is a separate malloc block owned by the tag. Freeing the tag does not free it, which is
	// why this driver has a destruct function.
	u8 *data;          // the file, its advanced compression undone
	std::size_t size;
	int heads;
	int tracks;
	// An offset of 0 can stand for a missing track because the records start after the 12-byte
	// header.
	std::size_t track_record[2][256];   // 0 for a track the file lacks
};

constexpr u8 TD0_END_OF_IMAGE = 0xff;
// Two bits are tested together. A sector with either of them set has no length word and no data
// behind its six header bytes.
constexpr u8 TD0_NO_DATA = 0x30;
constexpr u8 TD0_DATA_CRC_ERROR = 0x02;
constexpr u8 TD0_DELETED_DATA = 0x04;

int td0_identify(legacy_floppy_image &image, int &result)
{
	result = has_signature(image, "TD") || has_signature(image, "td") ? 100 : 0;
	return LEGACY_FLOPPY_OK;
}

// The pointer is cleared because the same tag can arrive here twice: reopening a handle releases
// it first, and if td0_construct then refuses the file before allocating a new tag, open calls
// this again. free does nothing with a null pointer.
void td0_destruct(legacy_floppy_image &image)
{
	if (td0_tag *const tag = static_cast<td0_tag *>(image.tag()))
	{
		std::free(tag->data);
		tag->data = nullptr;
	}
}

// the decoded length of the LZHUF stream after the header, or more than the
// limit when it is too long
std::size_t td0_measure(u8 const *file, std::size_t size)
{
	// Each pass overwrites the scratch buffer, since just the count matters. A return shorter than
	// the buffer marks the end: 150000 bytes arrive as 65536, 65536 and 18928. The loop also stops
	// once the total passes the limit, so an overlong stream is not decoded to its end.
	auto io = util::make_memory_reader(file, size);
	td0_lzhuf decoder(*io, 12);
	std::vector<u8> scratch(65536);
	std::size_t total = 0;
	while (total <= td0_format::MAX_IMAGE_DATA)
	{
		std::size_t const n = decoder.decode(scratch.data(), scratch.size());
		total += n;
		if (n < scratch.size())
			break;
	}
	return total;
}

// walks the track records once, noting where each starts; false when the
// file ends before its end mark
bool td0_walk(td0_tag &tag)
{
	// td0_find and td0_read later step through the same records without bounds checks, relying on
	// this walk having covered them. A change to the record layout must be made in all three. The
	// caller guarantees at least 12 bytes.
	u8 const *const data = tag.data;
	std::size_t const size = tag.size;
	std::size_t pos = 12;
	// The top bit of byte 7 announces a comment, with its length at 14 and its text from 22. A
	// length of 40 puts the first track record at 62.
	if (data[7] & 0x80)
	{
		if (size < 16)
			return false;
		pos = 22 + get_u16le(data + 14);
	}
	int highest = -1;
	for (;;)
	{
		if (pos >= size)
			return false;
		int const count = data[pos];
		if (count == TD0_END_OF_IMAGE)
			break;
		// The checks subtract pos from size once pos is known not to exceed it, so the unsigned
		// difference cannot wrap.
		if (size - pos < 4)
			return false;
		int const cylinder = data[pos + 1];
		// Masking the side to one bit and taking the cylinder from a byte keep both indexes inside
		// the table. A second record for the same side and cylinder replaces the first.
		tag.track_record[data[pos + 2] & 1][cylinder] = pos;
		highest = std::max(highest, cylinder);
		pos += 4;
		for (int k = 0; k < count; k++)
		{
			if (size - pos < 6)
				return false;
			u8 const flags = data[pos + 4];
			pos += 6;
			if (flags & TD0_NO_DATA)
				continue;
			if (size - pos < 2)
				return false;
			std::size_t const block = get_u16le(data + pos);
			pos += 2;
			if (size - pos < block)
				return false;
			pos += block;
		}
	}
	// The count follows from the highest cylinder seen, so gaps are included. An image with no
	// track records gets 0 tracks, and lookups in it find no sector.
	tag.tracks = highest + 1;
	return true;
}

int td0_construct(legacy_floppy_image &image, legacy_floppy_create_params const *params)
{
	if (params)
		return LEGACY_FLOPPY_UNSUPPORTED;
	std::uint64_t const file_size = image.image_size();
	// The lower bound guarantees the 12-byte header that the code below indexes directly.
	if (file_size < 12 || file_size > td0_format::MAX_IMAGE_DATA)
		return LEGACY_FLOPPY_INTERNAL;
	td0_tag *const tag = new_tag<td0_tag>(image);
	if (!tag)
		return LEGACY_FLOPPY_OUT_OF_MEMORY;
	std::size_t const size = std::size_t(file_size);
	// From here on an error return leaves this buffer to td0_destruct, which open calls after a
	// failed construct.
	tag->data = static_cast<u8 *>(std::malloc(size));
	if (!tag->data)
		return LEGACY_FLOPPY_OUT_OF_MEMORY;
	tag->size = size;
	if (!image.read(tag->data, 0, size))
		return LEGACY_FLOPPY_INTERNAL;

	if (tag->data[0] == 't')
	{
		// advanced compression: measure the stream, then decode it after a
		// copy of the header
		std::size_t decoded = 0;
		// The scratch vector in td0_measure reports a lack of memory by throwing, and construct
		// functions answer with an error code.
		try
		{
			decoded = td0_measure(tag->data, size);
		}
		catch (std::bad_alloc const &)
		{
			return LEGACY_FLOPPY_OUT_OF_MEMORY;
		}
		if (decoded > td0_format::MAX_IMAGE_DATA)
			return LEGACY_FLOPPY_INTERNAL;
		u8 *const expanded = static_cast<u8 *>(std::malloc(12 + decoded));
		if (!expanded)
			return LEGACY_FLOPPY_OUT_OF_MEMORY;
		std::memcpy(expanded, tag->data, 12);
		auto io = util::make_memory_reader(tag->data, size);
		// A new decoder is needed because the one in td0_measure has used up its stream. Its
		// output goes behind the copied header, so positions are the same as in an uncompressed
		// file and td0_walk can start at 12 for both.
		td0_lzhuf decoder(*io, 12);
		decoder.decode(expanded + 12, decoded);
		// The reader was made over tag->data, so it is dropped before that buffer is freed.
		io.reset();
		std::free(tag->data);
		tag->data = expanded;
		tag->size = 12 + decoded;
	}

	// Counts above one become two, the number of rows in track_record.
	tag->heads = tag->data[9] > 1 ? 2 : tag->data[9];
	if (!td0_walk(*tag))
		return LEGACY_FLOPPY_INTERNAL;
	// Installed last, so that a refused file does not leave the handle with Teledisk operations.
	image.ops() = td0_ops();
	return LEGACY_FLOPPY_OK;
}

// the k-th (from 1) sector record of a track
int td0_find(legacy_floppy_image &image, int head, int track, int k, u8 const *&record)
{
	// Records differ in length, so the k-th is reached by stepping over those before it. One
	// without data takes 6 bytes; one with a block of 513 takes 6 + 2 + 513 = 521. For k = 1 the
	// loop does not run and the result is the record right behind the 4-byte track header.
	td0_tag &tag = tag_of<td0_tag>(image);
	if (out_of_range(head, track, tag.heads, tag.tracks) || track > 255)
		return LEGACY_FLOPPY_NO_SECTOR;
	std::size_t pos = tag.track_record[head][track];
	if (!pos || k < 1 || k > tag.data[pos])
		return LEGACY_FLOPPY_NO_SECTOR;
	pos += 4;
	for (int i = 1; i < k; i++)
	{
		u8 const flags = tag.data[pos + 4];
		pos += 6;
		if (!(flags & TD0_NO_DATA))
			pos += 2 + get_u16le(tag.data + pos);
	}
	record = tag.data + pos;
	return LEGACY_FLOPPY_OK;
}

std::size_t td0_sector_size(u8 const *record)
{
	// The size doubles with each code: 2 gives 512 bytes and 6 gives 8192. A larger code gives 0,
	// which td0_read refuses and the length queries report as it is.
	return record[3] <= 6 ? std::size_t(128) << record[3] : 0;
}

int td0_read(legacy_floppy_image &image, int head, int track, int sector, void *buffer, std::size_t length)
{
	u8 const *record;
	if (int const err = td0_find(image, head, track, sector, record))
		return err;
	std::size_t const sector_size = td0_sector_size(record);
	if (!sector_size || length > sector_size)
		return LEGACY_FLOPPY_INTERNAL;
	// This test must come before the length word is read, because without data bytes 6 and 7
	// already belong to whatever follows the record. The call succeeds and leaves the buffer as it
	// was.
	if (record[4] & TD0_NO_DATA)
		return LEGACY_FLOPPY_OK;
	// The length includes the encoding byte at 8, so the data runs from 9 up to 8 + block. A zero
	// length would put the end before the start and is refused.
	std::size_t const block = get_u16le(record + 6);
	if (!block)
		return LEGACY_FLOPPY_INTERNAL;
	u8 const *in = record + 9;
	u8 const *const end = record + 8 + block;
	u8 *const out = static_cast<u8 *>(buffer);
	std::size_t filled = 0;
	switch (record[8])
	{
	case 0:
		filled = std::min<std::size_t>(length, end - in);
		std::memcpy(out, in, filled);
		break;

	case 1:
		// groups of a count and a two-byte pattern
		while (filled < length && end - in >= 4)
		{
			// A count of 3 with the pattern E5 00 gives E5 00 E5 00 E5 00. The test in the inner
			// loop lets a request of odd length end in the middle of a pattern.
			unsigned const count = get_u16le(in);
			for (unsigned n = 0; n < count && filled < length; n++)
				for (int b = 0; b < 2 && filled < length; b++)
					out[filled++] = in[2 + b];
			in += 4;
		}
		break;

	case 2:
		// runs: a literal of D bytes, or a pattern of 2 x C bytes D times
		while (filled < length && end - in >= 2)
		{
			// The bytes 00 03 41 42 43 copy three bytes as they are, while 01 05 F6 F6 repeats a
			// two-byte pattern five times for ten bytes. The limits against end - in stop a run
			// that claims more input than its block holds.
			unsigned const c = in[0], d = in[1];
			in += 2;
			if (!c)
			{
				std::size_t const n = std::min<std::size_t>({ d, std::size_t(end - in), length - filled });
				std::memcpy(out + filled, in, n);
				filled += n;
				in += std::min<std::size_t>(d, end - in);
			}
			else
			{
				std::size_t const pattern = std::min<std::size_t>(2 * c, end - in);
				for (unsigned r = 0; r < d && filled < length; r++)
					for (std::size_t i = 0; i < pattern && filled < length; i++)
						out[filled++] = in[i];
				in += pattern;
			}
		}
		break;

	default:
		return LEGACY_FLOPPY_INTERNAL;
	}
	return LEGACY_FLOPPY_OK;
}

int td0_heads(legacy_floppy_image &image) { return tag_of<td0_tag>(image).heads; }
int td0_tracks(legacy_floppy_image &image) { return tag_of<td0_tag>(image).tracks; }

int td0_sectors(legacy_floppy_image &image, int head, int track)
{
	td0_tag &tag = tag_of<td0_tag>(image);
	if (out_of_range(head, track, tag.heads, tag.tracks) || track > 255)
		return 0;
	std::size_t const pos = tag.track_record[head][track];
	return pos ? tag.data[pos] : 0;
}

int td0_sector_length(legacy_floppy_image &image, int head, int track, int sector, std::uint32_t *length)
{
	u8 const *record;
	if (int const err = td0_find(image, head, track, sector, record))
		return err;
	if (length)
		*length = u32(td0_sector_size(record));
	return LEGACY_FLOPPY_OK;
}

int td0_info(legacy_floppy_image &image, int head, int track, int index, int *cylinder, int *side, int *sector, std::uint32_t *length, unsigned *flags)
{
	u8 const *record;
	if (int const err = td0_find(image, head, track, index, record))
		return err;
	if (cylinder) *cylinder = record[0];
	if (side) *side = record[1];
	if (sector) *sector = record[2];
	if (length) *length = u32(td0_sector_size(record));
	if (flags)
		*flags = ((record[4] & TD0_DATA_CRC_ERROR) ? LEGACY_SECTOR_DATA_CRC_ERROR : 0u) | ((record[4] & TD0_DELETED_DATA) ? LEGACY_SECTOR_DELETED_DATA : 0u);
	return LEGACY_FLOPPY_OK;
}

// Plain and indexed reads share one function because a sector is addressed by its position in the
// track in both cases, not by its recorded id. The write entries are not assigned here.
legacy_floppy_ops td0_ops()
{
	legacy_floppy_ops ops;
	ops.read_sector = td0_read;
	ops.read_indexed_sector = td0_read;
	ops.get_heads_per_disk = td0_heads;
	ops.get_tracks_per_disk = td0_tracks;
	ops.get_sectors_per_track = td0_sectors;
	ops.get_sector_length = td0_sector_length;
	ops.get_indexed_sector_info = td0_info;
	return ops;
}

// ---- IMD: records read from the file, writes in place ----

struct imd_tag
{
	int heads;
	int tracks;
	// These are file offsets of track headers. None can be 0 because the comment's end mark comes
	// before the first one. imd_write has to adjust them whenever it lengthens the file.
	std::uint64_t track_record[2][256];   // 0 for a track the file lacks
};

constexpr u8 IMD_CYLINDER_MAP = 0x80;
constexpr u8 IMD_HEAD_MAP = 0x40;

int imd_identify(legacy_floppy_image &image, int &result)
{
	result = has_signature(image, "IMD") ? 100 : 0;
	return LEGACY_FLOPPY_OK;
}

// The map of sector ids is counted in all cases, the cylinder and head maps when their flag is
// set, each with one byte per sector. Nine sectors with a cylinder map but no head map take 18
// bytes.
std::size_t imd_map_bytes(u8 const *header)
{
	int const maps = 1 + ((header[2] & IMD_CYLINDER_MAP) ? 1 : 0u) + ((header[2] & IMD_HEAD_MAP) ? 1 : 0u);
	return std::size_t(header[3]) * maps;
}

// the bytes a data record of a type takes after its type byte
std::size_t imd_record_bytes(u8 type, std::size_t sector_size)
{
	// Odd types hold the sector in full, even ones the single byte that fills it, and type 0 holds
	// nothing. With 512-byte sectors, type 1 takes 512 bytes and type 2 takes 1.
	return !type ? 0 : (type & 1) ? sector_size : 1;
}

int imd_construct(legacy_floppy_image &image, legacy_floppy_create_params const *params)
{
	if (params)
		return LEGACY_FLOPPY_UNSUPPORTED;
	std::uint64_t const size = image.image_size();
	imd_tag *const tag = new_tag<imd_tag>(image);
	if (!tag)
		return LEGACY_FLOPPY_OUT_OF_MEMORY;

	// the comment runs up to 0x1a; a file without one is refused
	std::uint64_t pos = 0;
	for (bool found = false; !found; )
	{
		u8 chunk[512];
		// n never exceeds what is left, so pos cannot pass size and the subtraction cannot wrap.
		// At the end of the file n is 0, which ends the search with an error.
		std::size_t const n = std::size_t(std::min<std::uint64_t>(sizeof(chunk), size - pos));
		if (!n || !image.read(chunk, pos, n))
			return LEGACY_FLOPPY_INTERNAL;
		u8 const *const end = static_cast<u8 const *>(std::memchr(chunk, 0x1a, n));
		found = end != nullptr;
		pos += found ? std::uint64_t(end - chunk) + 1 : n;
	}

	int records = 0;
	bool two_heads = false;
	while (pos < size)
	{
		u8 header[5];
		if (!image.read(header, pos, sizeof(header)) || header[4] > 6)
			return LEGACY_FLOPPY_INTERNAL;
		tag->track_record[header[2] & 1][header[1]] = pos;
		two_heads |= (header[2] & 1) != 0;
		records++;
		std::size_t const sector_size = std::size_t(128) << header[4];
		pos += sizeof(header) + imd_map_bytes(header);
		for (int k = 0; k < header[3]; k++)
		{
			u8 type;
			if (!image.read(&type, pos, 1) || type > 8)
				return LEGACY_FLOPPY_INTERNAL;
			pos += 1 + imd_record_bytes(type, sector_size);
		}
		// The type bytes are read and so are known to exist, but the data behind them is merely
		// added to pos. This catches a track whose last data runs past the end of the file.
		if (pos > size)
			return LEGACY_FLOPPY_INTERNAL;
	}
	tag->heads = two_heads ? 2 : 1;
	// Records are counted, not cylinders: 160 records on two sides make 80 tracks.
	tag->tracks = records / tag->heads;
	image.ops() = imd_ops();
	return LEGACY_FLOPPY_OK;
}

// What imd_find learned about one sector. The cylinder, head and id are those recorded in the
// image and may differ from the head and track it was looked up by.
struct imd_sector
{
	std::uint64_t record;   // the data record's type byte
	u8 type;
	std::size_t size;
	int cylinder, head, id;
};

int imd_find(legacy_floppy_image &image, int head, int track, int k, imd_sector &found)
{
	// k is a position in the track counted from 0, not a sector id. The k-th byte of each map
	// gives the sector's identity, and stepping over k data records gives its place in the file.
	imd_tag &tag = tag_of<imd_tag>(image);
	if (out_of_range(head, track, tag.heads, tag.tracks) || track > 255 || k < 0)
		return LEGACY_FLOPPY_NO_SECTOR;
	std::uint64_t pos = tag.track_record[head][track];
	if (!pos)
		return LEGACY_FLOPPY_NO_SECTOR;
	u8 header[5];
	if (!image.read(header, pos, sizeof(header)))
		return LEGACY_FLOPPY_INTERNAL;
	int const count = header[3];
	if (k >= count)
		return LEGACY_FLOPPY_NO_SECTOR;
	found.size = std::size_t(128) << std::min<u8>(header[4], 6);
	std::uint64_t const maps = pos + sizeof(header);
	u8 id;
	if (!image.read(&id, maps + k, 1))
		return LEGACY_FLOPPY_INTERNAL;
	found.id = id;
	found.cylinder = header[1];
	found.head = header[2] & 1;
	// The maps come in the order ids, cylinders, heads. next_map moves on just when there is a
	// cylinder map, so on a 9-sector track the head map starts 9 or 18 bytes after the start of
	// the ids.
	std::uint64_t next_map = maps + count;
	u8 value;
	if (header[2] & IMD_CYLINDER_MAP)
	{
		if (!image.read(&value, next_map + k, 1))
			return LEGACY_FLOPPY_INTERNAL;
		found.cylinder = value;
		next_map += count;
	}
	if (header[2] & IMD_HEAD_MAP)
	{
		if (!image.read(&value, next_map + k, 1))
			return LEGACY_FLOPPY_INTERNAL;
		found.head = value;
	}
	pos += sizeof(header) + imd_map_bytes(header);
	// With 512-byte sectors and types 1 and 2 in front, the third record starts 513 + 2 = 515
	// bytes after the first. The type is checked before the break, so callers receive one from 0
	// to 8.
	for (int i = 0; ; i++)
	{
		if (!image.read(&found.type, pos, 1) || found.type > 8)
			return LEGACY_FLOPPY_INTERNAL;
		if (i == k)
			break;
		pos += 1 + imd_record_bytes(found.type, found.size);
	}
	found.record = pos;
	return LEGACY_FLOPPY_OK;
}

int imd_read(legacy_floppy_image &image, int head, int track, int sector, void *buffer, std::size_t length)
{
	imd_sector s;
	if (int const err = imd_find(image, head, track, sector, s))
		return err;
	if (length > s.size)
		return LEGACY_FLOPPY_INTERNAL;
	// Type 0 stores no data: the call succeeds and the buffer keeps its contents.
	if (!s.type)
		return LEGACY_FLOPPY_OK;
	if (s.type & 1)
		return image.read(buffer, s.record + 1, length) ? LEGACY_FLOPPY_OK : LEGACY_FLOPPY_INTERNAL;
	u8 fill;
	if (!image.read(&fill, s.record + 1, 1))
		return LEGACY_FLOPPY_INTERNAL;
	std::memset(buffer, fill, length);
	return LEGACY_FLOPPY_OK;
}

int imd_write(legacy_floppy_image &image, int head, int track, int sector, void const *buffer, std::size_t length)
{
	imd_sector s;
	if (int const err = imd_find(image, head, track, sector, s))
		return err;
	// A record of type 0 has no data bytes in the file to overwrite, so it cannot be written.
	if (!s.type)
		return LEGACY_FLOPPY_NO_SECTOR;
	if (length > s.size)
		return LEGACY_FLOPPY_INTERNAL;
	// For example, with a 512-byte sector whose record is at 1000, the fill byte is at 1001 and
	// the tail moves from 1002 to 1513. A track header at 3000 is then found at 3511.
	if (!(s.type & 1))
	{
		// a compressed record grows to a whole sector of its fill byte: the
		// rest of the file, read whole first, moves up by size - 1 bytes
		std::uint64_t const tail_start = s.record + 2;
		std::uint64_t const size = image.image_size();
		if (size < tail_start)
			return LEGACY_FLOPPY_INTERNAL;
		u8 fill;
		std::vector<u8> tail;
		try
		{
			// The tail has to be in memory before the filler is written, because the filler
			// overwrites its beginning.
			tail.resize(std::size_t(size - tail_start));
		}
		catch (std::bad_alloc const &)
		{
			return LEGACY_FLOPPY_OUT_OF_MEMORY;
		}
		if (!image.read(&fill, s.record + 1, 1) || !image.read(tail.data(), tail_start, tail.size()))
			return LEGACY_FLOPPY_INTERNAL;
		if (!image.write_filler(fill, s.record + 1, s.size) || !image.write(tail.data(), s.record + 1 + s.size, tail.size()))
			return LEGACY_FLOPPY_INTERNAL;
		imd_tag &tag = tag_of<imd_tag>(image);
		// Track headers behind the grown record have moved with the tail. This sector's own track
		// header lies before the record and missing tracks are 0, so the comparison leaves both
		// alone.
		for (auto &side : tag.track_record)
			for (std::uint64_t &record : side)
				if (record > s.record)
					record += s.size - 1;
	}
	// The record becomes type 1 whatever it was, so a deleted or error mark carried by the old
	// type is gone. When length is less than the sector size, the remaining bytes keep the fill or
	// the earlier data.
	u8 const plain = 1;
	if (!image.write(&plain, s.record, 1) || !image.write(buffer, s.record + 1, length))
		return LEGACY_FLOPPY_INTERNAL;
	return LEGACY_FLOPPY_OK;
}

int imd_heads(legacy_floppy_image &image) { return tag_of<imd_tag>(image).heads; }
int imd_tracks(legacy_floppy_image &image) { return tag_of<imd_tag>(image).tracks; }

int imd_sectors(legacy_floppy_image &image, int head, int track)
{
	imd_tag &tag = tag_of<imd_tag>(image);
	if (out_of_range(head, track, tag.heads, tag.tracks) || track > 255 || !tag.track_record[head][track])
		return 0;
	u8 header[5];
	return image.read(header, tag.track_record[head][track], sizeof(header)) ? header[3] : 0;
}

int imd_sector_length(legacy_floppy_image &image, int head, int track, int sector, std::uint32_t *length)
{
	imd_sector s;
	if (int const err = imd_find(image, head, track, sector, s))
		return err;
	if (length)
		*length = u32(s.size);
	return LEGACY_FLOPPY_OK;
}

int imd_info(legacy_floppy_image &image, int head, int track, int index, int *cylinder, int *side, int *sector, std::uint32_t *length, unsigned *flags)
{
	imd_sector s;
	if (int const err = imd_find(image, head, track, index, s))
		return err;
	if (cylinder) *cylinder = s.cylinder;
	if (side) *side = s.head;
	if (sector) *sector = s.id;
	if (length) *length = u32(s.size);
	if (flags)
	{
		// The type alone carries both conditions: 3 is deleted, 5 has an error, and 7 is both.
		bool const deleted = s.type == 3 || s.type == 4 || s.type == 7 || s.type == 8;
		bool const error = s.type >= 5;
		*flags = (deleted ? LEGACY_SECTOR_DELETED_DATA : 0u) | (error ? LEGACY_SECTOR_DATA_CRC_ERROR : 0u);
	}
	return LEGACY_FLOPPY_OK;
}

legacy_floppy_ops imd_ops()
{
	legacy_floppy_ops ops;
	ops.read_sector = imd_read;
	ops.write_sector = imd_write;
	ops.read_indexed_sector = imd_read;
	ops.write_indexed_sector = imd_write;
	ops.get_heads_per_disk = imd_heads;
	ops.get_tracks_per_disk = imd_tracks;
	ops.get_sectors_per_track = imd_sectors;
	ops.get_sector_length = imd_sector_length;
	ops.get_indexed_sector_info = imd_info;
	return ops;
}

// ---- CopyQM: run-length blocks decoded a track at a time, read only ----

struct cqm_tag
{
	int sector_size;
	int sectors;
	int heads;
	int tracks;
	int first_id;
	// where each track's bytes begin: the block, and how far into what it
	// expands to
	std::uint64_t block[256][2];
	u32 skip[256][2];
};

constexpr std::size_t CQM_HEADER_SIZE = 133;
constexpr std::size_t CQM_MAX_TRACK_BYTES = 1024 * 1024;

int cqm_identify(legacy_floppy_image &image, int &result)
{
	result = has_signature(image, "CQ") ? 100 : 0;
	return LEGACY_FLOPPY_OK;
}

int cqm_construct(legacy_floppy_image &image, legacy_floppy_create_params const *params)
{
	if (params)
		return LEGACY_FLOPPY_UNSUPPORTED;
	u8 header[CQM_HEADER_SIZE];
	if (!image.read(header, 0, sizeof(header)))
		return LEGACY_FLOPPY_INTERNAL;
	cqm_tag *const tag = new_tag<cqm_tag>(image);
	if (!tag)
		return LEGACY_FLOPPY_OUT_OF_MEMORY;
	tag->sector_size = get_u16le(header + 3);
	tag->sectors = get_u16le(header + 16);
	tag->heads = get_u16le(header + 18);
	tag->tracks = header[91];
	// Stored as one less than the first sector id: 0 means 1. The cast to a byte makes 255 wrap to
	// 0.
	tag->first_id = u8(header[113] + 1);
	// The tables have two columns, hence the limit on heads. The limit on the product bounds the
	// buffer that cqm_decode_track allocates for each read.
	if (!tag->sector_size || !tag->sectors || tag->heads < 1 || tag->heads > 2 || std::size_t(tag->sector_size) * tag->sectors > CQM_MAX_TRACK_BYTES)
		return LEGACY_FLOPPY_INTERNAL;

	// walk the blocks, noting where each track begins; tracks past the end
	// of the data read as zeros
	std::uint64_t const size = image.image_size();
	// The blocks start behind the fixed header and as many further bytes as the word at 111 gives.
	std::uint64_t block = CQM_HEADER_SIZE + get_u16le(header + 111);
	u32 skip = 0;
	std::size_t const track_bytes = std::size_t(tag->sector_size) * tag->sectors;
	for (int track = 0; track < tag->tracks; track++)
		for (int head = 0; head < tag->heads; head++)
		{
			tag->block[track][head] = block;
			tag->skip[track][head] = skip;
			// With 4608-byte tracks and a run of 10000 bytes, the first three tracks start in that
			// block at skips 0, 4608 and 9216. The third takes the last 784 bytes and needs 3824
			// more from the next block. A track that ends exactly with a block puts the next one
			// at the following block with skip 0.
			std::size_t need = track_bytes;
			while (need && block + 2 <= size)
			{
				u8 b[2];
				if (!image.read(b, block, 2))
					return LEGACY_FLOPPY_INTERNAL;
				// The sign tells the kinds apart: a negative count is one byte repeated that
				// often, a positive one is a literal of that many bytes.
				int const n = s16(get_u16le(b));
				std::size_t const expands = std::size_t(n < 0 ? -n : n);
				std::size_t const left = expands - skip;
				if (need < left)
				{
					skip += u32(need);
					need = 0;
				}
				else
				{
					need -= left;
					skip = 0;
					// Behind its two-byte count a run stores a single byte, a literal all of its
					// bytes. A count of 0 still moves on by 2, so the loop makes progress.
					block += 2 + (n < 0 ? 1 : std::uint64_t(n));
				}
			}
		}
	image.ops() = cqm_ops();
	return LEGACY_FLOPPY_OK;
}

// the bytes of one track, zeros where the file's data ends
int cqm_decode_track(legacy_floppy_image &image, int head, int track, std::vector<u8> &out)
{
	// The head and track must have passed cqm_check, since they index the tables directly. The
	// buffer starts out as zeros, so bytes that are not filled in need no further handling.
	cqm_tag &tag = tag_of<cqm_tag>(image);
	try
	{
		out.assign(std::size_t(tag.sector_size) * tag.sectors, 0);
	}
	catch (std::bad_alloc const &)
	{
		return LEGACY_FLOPPY_OUT_OF_MEMORY;
	}
	std::uint64_t const size = image.image_size();
	std::uint64_t block = tag.block[track][head];
	std::size_t skip = tag.skip[track][head];
	std::size_t produced = 0;
	while (produced < out.size() && block + 2 <= size)
	{
		u8 b[2];
		if (!image.read(b, block, 2))
			return LEGACY_FLOPPY_INTERNAL;
		int const n = s16(get_u16le(b));
		if (n >= 0)
		{
			std::uint64_t const at = block + 2 + skip;
			std::size_t const avail = at < size ? std::size_t(std::min<std::uint64_t>(size - at, n - skip)) : 0;
			std::size_t const count = std::min(avail, out.size() - produced);
			if (count && !image.read(out.data() + produced, at, count))
				return LEGACY_FLOPPY_INTERNAL;
			// Advances by what the block should expand to, not by what was read. If a literal of
			// 1000 bytes has 300 left in the file, 300 are read and the other 700 stay zero.
			produced += std::min<std::size_t>(n - skip, out.size() - produced);
			block += 2 + std::uint64_t(n);
		}
		else
		{
			u8 value = 0;
			if (block + 3 <= size && !image.read(&value, block + 2, 1))
				return LEGACY_FLOPPY_INTERNAL;
			std::size_t const count = std::min<std::size_t>(std::size_t(-n) - skip, out.size() - produced);
			std::memset(out.data() + produced, value, count);
			produced += count;
			block += 3;
		}
		// The skip applies to the block in which the track starts; later blocks are used from
		// their beginning.
		skip = 0;
	}
	return LEGACY_FLOPPY_OK;
}

int cqm_check(legacy_floppy_image &image, int head, int track, int k)
{
	cqm_tag &tag = tag_of<cqm_tag>(image);
	if (out_of_range(head, track, tag.heads, tag.tracks) || k < 0 || k >= tag.sectors)
		return LEGACY_FLOPPY_NO_SECTOR;
	return LEGACY_FLOPPY_OK;
}

// Nothing is cached: reading the nine sectors of a track one by one decodes that track nine times.
// The sector is a position from 0 and is used directly to index the decoded bytes.
int cqm_read(legacy_floppy_image &image, int head, int track, int sector, void *buffer, std::size_t length)
{
	if (int const err = cqm_check(image, head, track, sector))
		return err;
	cqm_tag &tag = tag_of<cqm_tag>(image);
	if (length > std::size_t(tag.sector_size))
		return LEGACY_FLOPPY_INTERNAL;
	std::vector<u8> data;
	if (int const err = cqm_decode_track(image, head, track, data))
		return err;
	std::memcpy(buffer, data.data() + std::size_t(sector) * tag.sector_size, length);
	return LEGACY_FLOPPY_OK;
}

int cqm_heads(legacy_floppy_image &image) { return tag_of<cqm_tag>(image).heads; }
int cqm_tracks(legacy_floppy_image &image) { return tag_of<cqm_tag>(image).tracks; }

int cqm_sectors(legacy_floppy_image &image, int head, int track)
{
	cqm_tag &tag = tag_of<cqm_tag>(image);
	return out_of_range(head, track, tag.heads, tag.tracks) ? 0 : tag.sectors;
}

int cqm_sector_length(legacy_floppy_image &image, int head, int track, int sector, std::uint32_t *length)
{
	if (int const err = cqm_check(image, head, track, sector))
		return err;
	if (length)
		*length = u32(tag_of<cqm_tag>(image).sector_size);
	return LEGACY_FLOPPY_OK;
}

int cqm_info(legacy_floppy_image &image, int head, int track, int index, int *cylinder, int *side, int *sector, std::uint32_t *length, unsigned *flags)
{
	if (int const err = cqm_check(image, head, track, index))
		return err;
	cqm_tag &tag = tag_of<cqm_tag>(image);
	if (cylinder) *cylinder = track;
	if (side) *side = head;
	// The id is calculated from the position: with a first id of 1, index 0 is sector 1.
	if (sector) *sector = index + tag.first_id;
	if (length) *length = u32(tag.sector_size);
	if (flags) *flags = 0;
	return LEGACY_FLOPPY_OK;
}

legacy_floppy_ops cqm_ops()
{
	legacy_floppy_ops ops;
	ops.read_sector = cqm_read;
	ops.read_indexed_sector = cqm_read;
	ops.get_heads_per_disk = cqm_heads;
	ops.get_tracks_per_disk = cqm_tracks;
	ops.get_sectors_per_track = cqm_sectors;
	ops.get_sector_length = cqm_sector_length;
	ops.get_indexed_sector_info = cqm_info;
	return ops;
}

// ---- CPC DSK, standard and extended: reads and writes in place ----

struct dsk_tag
{
	int tracks;
	int heads;
	bool extended;
	// Both arrays are indexed by track * heads + head, so on a two-sided disk track 3, head 1 is
	// entry 7.
	std::uint64_t track_offset[2 * 256];   // 0 for a track the file lacks
	u32 track_length[2 * 256];             // information block and data
};

constexpr std::size_t DSK_BLOCK = 256;
// The sector entries take 8 bytes each from byte 24 of the 256-byte information block, which
// leaves room for 29.
constexpr int DSK_MAX_SECTORS = (DSK_BLOCK - 24) / 8;

int dsk_identify(legacy_floppy_image &image, int &result)
{
	result = has_signature(image, "MV - CPC") || has_signature(image, "EXTENDED") ? 100 : 0;
	return LEGACY_FLOPPY_OK;
}

int dsk_construct(legacy_floppy_image &image, legacy_floppy_create_params const *params)
{
	if (params)
		return LEGACY_FLOPPY_UNSUPPORTED;
	u8 header[DSK_BLOCK];
	if (!image.read(header, 0, sizeof(header)))
		return LEGACY_FLOPPY_INTERNAL;
	dsk_tag *const tag = new_tag<dsk_tag>(image);
	if (!tag)
		return LEGACY_FLOPPY_OUT_OF_MEMORY;
	tag->extended = !std::memcmp(header, "EXTENDED", 8);
	tag->tracks = header[48];
	tag->heads = header[49];
	if (tag->heads < 1 || tag->heads > 2)
		return LEGACY_FLOPPY_INTERNAL;
	std::uint64_t offset = DSK_BLOCK;
	for (int i = 0; i < tag->tracks * tag->heads; i++)
	{
		// An extended image gives each track a length byte from 52 on in units of 256, so 19 means
		// 4864 bytes; a standard image has one length at 50 for all tracks. The header has room
		// for 204 length bytes, and tracks beyond those count as missing.
		std::uint64_t const length = tag->extended ? (52 + i < int(DSK_BLOCK) ? header[52 + i] * 256u : 0u) : get_u16le(header + 50);
		// A track of length 0 takes no space, so the next one starts at the same offset. Offset 0
		// belongs to the header and is free to mean missing.
		tag->track_offset[i] = length ? offset : 0;
		tag->track_length[i] = u32(length);
		offset += length;
	}
	image.ops() = dsk_ops();
	return LEGACY_FLOPPY_OK;
}

// entry points into the info array of the same object. dsk_find therefore fills the caller's
// structure in place; in a copy, entry would still point into the original.
struct dsk_sector
{
	std::uint64_t track_end;
	std::uint64_t data;
	std::size_t size;
	u8 const *entry;
	u8 info[DSK_BLOCK];
};

int dsk_find(legacy_floppy_image &image, int head, int track, int k, dsk_sector &found)
{
	dsk_tag &tag = tag_of<dsk_tag>(image);
	if (out_of_range(head, track, tag.heads, tag.tracks) || k < 0)
		return LEGACY_FLOPPY_NO_SECTOR;
	std::uint64_t const offset = tag.track_offset[track * tag.heads + head];
	if (!offset)
		return LEGACY_FLOPPY_NO_SECTOR;
	found.track_end = offset + tag.track_length[track * tag.heads + head];
	if (!image.read(found.info, offset, DSK_BLOCK))
		return LEGACY_FLOPPY_INTERNAL;
	// The recorded count is capped at 29, so the entry for k stays inside the information block.
	if (k >= std::min<int>(found.info[21], DSK_MAX_SECTORS))
		return LEGACY_FLOPPY_NO_SECTOR;
	// Extended images record the stored length of each sector in its entry. Standard ones give a
	// size code, where 2 means 512 bytes and codes above 8 count as 8.
	auto length_of = [&tag] (u8 const *entry) {
		return tag.extended ? std::size_t(get_u16le(entry + 6)) : std::size_t(128) << std::min<u8>(entry[3], 8);
	};
	found.data = offset + DSK_BLOCK;
	// Sectors lie one behind another, so the position is the sum of the lengths before it. With
	// three 512-byte sectors in front, the fourth starts 256 + 1536 bytes into the track.
	for (int i = 0; i < k; i++)
		found.data += length_of(found.info + 24 + 8 * i);
	found.entry = found.info + 24 + 8 * k;
	found.size = length_of(found.entry);
	return LEGACY_FLOPPY_OK;
}

int dsk_read(legacy_floppy_image &image, int head, int track, int sector, void *buffer, std::size_t length)
{
	dsk_sector s;
	if (int const err = dsk_find(image, head, track, sector, s))
		return err;
	if (length > s.size || !image.read(buffer, s.data, length))
		return LEGACY_FLOPPY_INTERNAL;
	return LEGACY_FLOPPY_OK;
}

int dsk_write(legacy_floppy_image &image, int head, int track, int sector, void const *buffer, std::size_t length)
{
	dsk_sector s;
	if (int const err = dsk_find(image, head, track, sector, s))
		return err;
	// only data the file already holds for this track is overwritten
	if (length > s.size || s.data + length > std::min(s.track_end, image.image_size()) || !image.write(buffer, s.data, length))
		return LEGACY_FLOPPY_INTERNAL;
	return LEGACY_FLOPPY_OK;
}

int dsk_heads(legacy_floppy_image &image) { return tag_of<dsk_tag>(image).heads; }
int dsk_tracks(legacy_floppy_image &image) { return tag_of<dsk_tag>(image).tracks; }

int dsk_sectors(legacy_floppy_image &image, int head, int track)
{
	dsk_tag &tag = tag_of<dsk_tag>(image);
	if (out_of_range(head, track, tag.heads, tag.tracks))
		return 0;
	std::uint64_t const offset = tag.track_offset[track * tag.heads + head];
	u8 count;
	// The offset is tested first, so a missing track gives 0 without touching the file, and count
	// is used only after a successful read.
	return offset && image.read(&count, offset + 21, 1) ? std::min<int>(count, DSK_MAX_SECTORS) : 0;
}

int dsk_sector_length(legacy_floppy_image &image, int head, int track, int sector, std::uint32_t *length)
{
	dsk_sector s;
	if (int const err = dsk_find(image, head, track, sector, s))
		return err;
	if (length)
		*length = u32(s.size);
	return LEGACY_FLOPPY_OK;
}

int dsk_info(legacy_floppy_image &image, int head, int track, int index, int *cylinder, int *side, int *sector, std::uint32_t *length, unsigned *flags)
{
	dsk_sector s;
	if (int const err = dsk_find(image, head, track, index, s))
		return err;
	if (cylinder) *cylinder = s.entry[0];
	if (side) *side = s.entry[1];
	if (sector) *sector = s.entry[2];
	if (length) *length = u32(s.size);
	// The conditions come from bits in entry bytes 4 and 5 and are independent: 0x20 in both bytes
	// reports an id error and a data error together.
	if (flags)
		*flags = ((s.entry[4] & 0x20) ? LEGACY_SECTOR_ID_CRC_ERROR : 0u)
				| ((s.entry[5] & 0x20) ? LEGACY_SECTOR_DATA_CRC_ERROR : 0u)
				| ((s.entry[5] & 0x40) ? LEGACY_SECTOR_DELETED_DATA : 0u);
	return LEGACY_FLOPPY_OK;
}

legacy_floppy_ops dsk_ops()
{
	legacy_floppy_ops ops;
	ops.read_sector = dsk_read;
	ops.write_sector = dsk_write;
	ops.read_indexed_sector = dsk_read;
	ops.write_indexed_sector = dsk_write;
	ops.get_heads_per_disk = dsk_heads;
	ops.get_tracks_per_disk = dsk_tracks;
	ops.get_sectors_per_track = dsk_sectors;
	ops.get_sector_length = dsk_sector_length;
	ops.get_indexed_sector_info = dsk_info;
	return ops;
}

} // anonymous namespace


// Teledisk alone has a destruct entry, because its tag owns a second allocation. The CopyQM and
// DSK entries both list the extension dsk, so the extension does not decide between them; their
// identify functions look at the signature. A new entry also needs the array size raised.
legacy_floppy_driver const legacy_floppy_drivers[6] = {
	{ "fdi", "fdi", "Formatted Disk Image", fdi_identify, fdi_construct, nullptr },
	{ "td0", "td0", "Teledisk floppy disk image", td0_identify, td0_construct, td0_destruct },
	{ "imd", "imd", "IMD floppy disk image", imd_identify, imd_construct, nullptr },
	{ "cqm", "cqm,dsk", "CopyQM floppy disk image", cqm_identify, cqm_construct, nullptr },
	{ "dsk", "dsk", "DSK floppy disk image", dsk_identify, dsk_construct, nullptr },
	{ "d88", "d77,d88,1dd", "D88 Floppy Disk image", legacy_d88_identify, legacy_d88_construct, nullptr } };
