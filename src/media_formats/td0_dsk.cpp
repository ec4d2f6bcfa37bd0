// Teledisk sector images and their LZHUF decoder.
//
// The image data (plain, or decoded from offset 12) is held in one buffer of
// at most 4 MiB and walked record by record; a record that runs past the
// data, a track of more than 64 KiB of sector data, or data that ends
// without the closing 255 is refused rather than read past.

#include "td0_dsk.h"

#include "osdprint.h"

#include <algorithm>
#include <cstring>

namespace {

// the upper six bits of a match distance by its first byte, and the length
// of that byte's code: 32 values of 3 bits, 16 each of 4, 8 each of 5, 4
// each of 6, 2 each of 7, then 1 each of 8
struct position_tables
{
	u8 upper[256];
	u8 length[256];
	constexpr position_tables() : upper(), length()
	{
		struct group { int values, repeat, bits; };
		constexpr group groups[] = { { 1, 32, 3 }, { 3, 16, 4 }, { 8, 8, 5 }, { 12, 4, 6 }, { 24, 2, 7 }, { 16, 1, 8 } };
		int j = 0, value = 0;
		for (group const &g : groups)
			for (int v = 0; v < g.values; v++, value++)
				for (int r = 0; r < g.repeat; r++, j++)
				{
					upper[j] = u8(value);
					length[j] = u8(g.bits);
				}
	}
};

constexpr position_tables POSITIONS;
static_assert(POSITIONS.upper[255] == 63 && POSITIONS.length[255] == 8 && POSITIONS.upper[32] == 1 && POSITIONS.length[31] == 3);

constexpr u8 FLAG_BAD_CRC = 0x02;
constexpr u8 FLAG_DELETED = 0x04;
constexpr u8 FLAG_NO_DATA = 0x30;
constexpr u8 RATE_FM = 0x80;
constexpr u8 HEAD_FM = 0x80;
constexpr u8 COMMENT_FOLLOWS = 0x80;
constexpr u8 END_OF_IMAGE = 0xff;

} // anonymous namespace


// ---- the LZHUF decoder ----

td0_lzhuf::td0_lzhuf(util::random_read &io, u64 offset) : m_io(io), m_offset(offset)
{
	m_ring.fill(0);
	std::fill(m_ring.begin(), m_ring.begin() + (WINDOW - LOOKAHEAD), u8(0x20));
	m_write = WINDOW - LOOKAHEAD;

	// every leaf at frequency 1, inner nodes pairing neighbours
	for (int i = 0; i < SYMBOLS; i++)
	{
		m_freq[i] = 1;
		m_son[i] = i + NODES;
		m_parent[i + NODES] = i;
	}
	for (int i = 0, j = SYMBOLS; j <= ROOT; i += 2, j++)
	{
		m_freq[j] = m_freq[i] + m_freq[i + 1];
		m_son[j] = i;
		m_parent[i] = m_parent[i + 1] = j;
	}
	m_freq[NODES] = 0xffff;
	m_parent[ROOT] = 0;
}

bool td0_lzhuf::next_bit(int &bit)
{
	if (!m_bit_count)
	{
		if (m_chunk_pos == m_chunk_size)
		{
			if (m_input_ended)
				return false;
			std::size_t actual = 0;
			if (m_io.read_at_offset(m_offset, m_chunk.data(), m_chunk.size(), actual) || !actual)
			{
				m_input_ended = true;
				return false;
			}
			m_offset += actual;
			m_chunk_size = actual;
			m_chunk_pos = 0;
		}
		m_bits = m_chunk[m_chunk_pos++];
		m_bit_count = 8;
	}
	m_bit_count--;
	bit = (m_bits >> m_bit_count) & 1;
	return true;
}

bool td0_lzhuf::next_bits(int count, int &value)
{
	value = 0;
	for (int i = 0; i < count; i++)
	{
		int bit;
		if (!next_bit(bit))
			return false;
		value = (value << 1) | bit;
	}
	return true;
}

void td0_lzhuf::rebuild()
{
	// the leaves to the front with their frequencies halved, rounded up
	int j = 0;
	for (int i = 0; i < NODES; i++)
		if (m_son[i] >= NODES)
		{
			m_freq[j] = (m_freq[i] + 1) / 2;
			m_son[j] = m_son[i];
			j++;
		}
	// inner nodes again, each kept in frequency order
	for (int i = 0, j = SYMBOLS; j < NODES; i += 2, j++)
	{
		unsigned const f = m_freq[i] + m_freq[i + 1];
		int k = j - 1;
		while (f < m_freq[k])
			k--;
		k++;
		std::copy_backward(m_freq.begin() + k, m_freq.begin() + j, m_freq.begin() + j + 1);
		m_freq[k] = f;
		std::copy_backward(m_son.begin() + k, m_son.begin() + j, m_son.begin() + j + 1);
		m_son[k] = i;
	}
	for (int i = 0; i < NODES; i++)
	{
		int const k = m_son[i];
		if (k >= NODES)
			m_parent[k] = i;
		else
			m_parent[k] = m_parent[k + 1] = i;
	}
}

void td0_lzhuf::update(int symbol)
{
	if (m_freq[ROOT] == MAX_FREQ)
		rebuild();
	int c = m_parent[symbol + NODES];
	do
	{
		unsigned const k = ++m_freq[c];
		// keep the frequencies ordered: swap with the last node of lower count
		int l = c + 1;
		if (k > m_freq[l])
		{
			while (k > m_freq[++l])
				;
			l--;
			m_freq[c] = m_freq[l];
			m_freq[l] = k;

			int const i = m_son[c];
			m_parent[i] = l;
			if (i < NODES)
				m_parent[i + 1] = l;
			int const j = m_son[l];
			m_son[l] = i;
			m_parent[j] = c;
			if (j < NODES)
				m_parent[j + 1] = c;
			m_son[c] = j;
			c = l;
		}
		c = m_parent[c];
	} while (c != 0);
}

bool td0_lzhuf::decode_symbol(int &symbol)
{
	int c = m_son[ROOT];
	while (c < NODES)
	{
		int bit;
		if (!next_bit(bit))
			return false;
		c = m_son[c + bit];
	}
	symbol = c - NODES;
	update(symbol);
	return true;
}

bool td0_lzhuf::decode_distance(int &distance)
{
	int j;
	if (!next_bits(8, j))
		return false;
	int const upper = POSITIONS.upper[j];
	for (int n = POSITIONS.length[j] - 2; n > 0; n--)
	{
		int bit;
		if (!next_bit(bit))
			return false;
		j = (j << 1) | bit;
	}
	distance = (upper << 6) | (j & 0x3f);
	return true;
}

std::size_t td0_lzhuf::decode(u8 *buffer, std::size_t length)
{
	std::size_t produced = 0;
	while (produced < length)
	{
		if (m_match_left)
		{
			u8 const b = m_ring[m_match_start];
			m_match_start = (m_match_start + 1) & (WINDOW - 1);
			m_match_left--;
			buffer[produced++] = b;
			m_ring[m_write] = b;
			m_write = (m_write + 1) & (WINDOW - 1);
			continue;
		}
		int c;
		if (!decode_symbol(c))
			break;
		if (c < 256)
		{
			buffer[produced++] = u8(c);
			m_ring[m_write] = u8(c);
			m_write = (m_write + 1) & (WINDOW - 1);
		}
		else
		{
			int distance;
			if (!decode_distance(distance))
				break;
			m_match_start = (m_write - distance - 1) & (WINDOW - 1);
			m_match_left = c - 255 + THRESHOLD;
		}
	}
	return produced;
}


// ---- the format ----

const td0_format FLOPPY_TD0_FORMAT;

int td0_format::identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const
{
	u8 h[2];
	std::size_t actual = 0;
	if (io.read_at_offset(0, h, sizeof(h), actual) || actual != sizeof(h))
		return 0;
	return (!std::memcmp(h, "TD", 2) || !std::memcmp(h, "td", 2)) ? IDENT_SIGNATURE : 0;
}

namespace {

// The image data after the 12-byte header: LZHUF-decoded for a "td"
// image, read as it stands for a "TD" one; at most MAX_IMAGE_DATA bytes
bool read_image_data(util::random_read &io, u8 const *header, std::size_t header_size, std::vector<u8> &data)
{
	data.assign(td0_format::MAX_IMAGE_DATA, 0);
	std::size_t size;
	if (!std::memcmp(header, "td", 2))
	{
		td0_lzhuf decoder(io, header_size);
		size = decoder.decode(data.data(), data.size());
	}
	else
	{
		u64 file_size;
		std::size_t actual = 0;
		if (io.length(file_size) || file_size < header_size)
			return false;
		std::size_t const rest = std::size_t(std::min<u64>(file_size - header_size, td0_format::MAX_IMAGE_DATA));
		if (io.read_at_offset(header_size, data.data(), rest, actual) || actual != rest)
			return false;
		size = rest;
	}
	data.resize(size);
	return true;
}

// The variant by drive type (header byte 6) and sides; the high-density
// mark is the data rate of 500 kbit/s.  False for a drive type the form
// factor cannot hold.
bool set_drive_variant(u8 const *header, u32 form_factor, floppy_image &image)
{
	bool const high_density = (header[5] & 0x7f) == 2;
	bool const two_sides = header[9] == 2;
	switch (header[6])
	{
	case 1:
		image.set_variant(two_sides ? floppy_image::DSDD : floppy_image::SSDD);
		break;
	case 2:
		if (high_density)
		{
			if (!two_sides)
				return false;
			image.set_variant(floppy_image::DSHD);
		}
		else
			image.set_variant(two_sides ? floppy_image::DSDD : floppy_image::SSDD);
		break;
	case 3:
		if (two_sides)
			image.set_variant(form_factor == floppy_image::FORM_525 ? floppy_image::DSQD : floppy_image::DSDD);
		else if (form_factor == floppy_image::FORM_525)
			image.set_variant(floppy_image::SSQD);
		else
			return false;
		break;
	case 4:
		if (high_density)
		{
			if (!two_sides)
				return false;
			image.set_variant(floppy_image::DSHD);
		}
		else
			image.set_variant(floppy_image::SSDD);
		break;
	case 5:
		if (form_factor != floppy_image::FORM_8)
			return false;
		break;
	default:
		break;
	}
	return true;
}

// The cells of one turn at the image's data rate (header byte 5): 8" drives
// and 5.25" ones at 300 kbit/s or more turn at 360 rpm, the rest at 300
int cells_per_turn(u8 rate_byte, u32 form_factor)
{
	int const rate_code = rate_byte & 0x7f;
	int const rate = rate_code == 0 ? 250'000 : rate_code == 1 ? 300'000 : 500'000;
	int const rpm = (form_factor == floppy_image::FORM_8 || (form_factor == floppy_image::FORM_525 && rate >= 300'000)) ? 360 : 300;
	return rate * 60 / rpm;
}

// more than 50 cylinders on a 5.25" disk is a quad-density one
void widen_to_quad_density(floppy_image &image)
{
	if (image.variant() == floppy_image::DSDD)
		image.set_variant(floppy_image::DSQD);
	else if (image.variant() == floppy_image::SSDD)
		image.set_variant(floppy_image::SSQD);
}

// Encoding 2: runs of literal bytes (C = 0, D bytes follow) or of a
// pattern of 2^C bytes repeated D times.  False when the data ends first.
bool unpack_runs(std::vector<u8> const &data, std::size_t &pos, u8 *out, std::size_t sector_size)
{
	std::size_t const size = data.size();
	std::size_t filled = 0;
	while (filled < sector_size)
	{
		if (size - pos < 2)
			return false;
		unsigned const c = data[pos], d = data[pos + 1];
		pos += 2;
		if (!c)
		{
			if (size - pos < d)
				return false;
			std::size_t const n = std::min<std::size_t>(d, sector_size - filled);
			std::memcpy(out + filled, &data[pos], n);
			filled += n;
			pos += d;
		}
		else
		{
			if (c >= 32 || size - pos < (std::size_t(1) << c))
				return false;
			std::size_t const length = std::size_t(1) << c;
			for (unsigned r = 0; r < d && filled < sector_size; r++)
			{
				std::size_t const n = std::min(length, sector_size - filled);
				std::memcpy(out + filled, &data[pos], n);
				filled += n;
			}
			pos += length;
		}
	}
	return true;
}

// One sector's data in encoding 0 (raw), 1 (a two-byte pattern repeated
// count times, the rest zero) or 2 (runs).  False when the data ends first.
bool unpack_sector(u8 encoding, std::vector<u8> const &data, std::size_t &pos, u8 *out, std::size_t sector_size)
{
	std::size_t const size = data.size();
	switch (encoding)
	{
	case 0:
		if (size - pos < sector_size)
			return false;
		std::memcpy(out, &data[pos], sector_size);
		pos += sector_size;
		return true;

	case 1:
	{
		if (size - pos < 4)
			return false;
		std::size_t const repeat = std::min<std::size_t>(sector_size, 2 * std::size_t(data[pos] | (data[pos + 1] << 8)));
		for (std::size_t i = 0; i < sector_size; i++)
			out[i] = i < repeat ? data[pos + 2 + (i & 1)] : 0;
		pos += 4;
		return true;
	}

	default:
		return unpack_runs(data, pos, out, sector_size);
	}
}

// The sector records of one track: each a 6-byte header, then (unless it
// has no data) a 3-byte data header and the data, unpacked into track_data
bool read_track_sectors(std::vector<u8> const &data, std::size_t &pos, int cylinder, int head, std::vector<ibm_sector> &sectors, std::vector<u8> &track_data)
{
	std::size_t const size = data.size();
	std::size_t used = 0;
	for (ibm_sector &s : sectors)
	{
		if (size - pos < 6)
		{
			osd_print_error("td0_format: Sector header cut short on track %d head %d\n", cylinder, head);
			return false;
		}
		s.track = data[pos];
		s.head = data[pos + 1];
		s.sector = data[pos + 2];
		s.size = data[pos + 3];
		u8 const flags = data[pos + 4];
		s.deleted = flags & FLAG_DELETED;
		s.bad_crc = flags & FLAG_BAD_CRC;
		pos += 6;
		if (flags & FLAG_NO_DATA)
			continue;

		if (s.size > 6)
		{
			osd_print_error("td0_format: Sector size code %d on track %d head %d\n", s.size, cylinder, head);
			return false;
		}
		std::size_t const sector_size = std::size_t(128) << s.size;
		if (used + sector_size > td0_format::MAX_TRACK_DATA)
		{
			osd_print_error("td0_format: Track %d head %d holds more than %d bytes\n", cylinder, head, int(td0_format::MAX_TRACK_DATA));
			return false;
		}
		if (size - pos < 3)
		{
			osd_print_error("td0_format: Sector data cut short on track %d head %d\n", cylinder, head);
			return false;
		}
		u8 const encoding = data[pos + 2];
		pos += 3;
		if (encoding > 2)
		{
			osd_print_error("td0_format: Unknown sector encoding %d on track %d head %d\n", encoding, cylinder, head);
			return false;
		}
		u8 *const out = track_data.data() + used;
		if (!unpack_sector(encoding, data, pos, out, sector_size))
		{
			osd_print_error("td0_format: Sector data cut short on track %d head %d\n", cylinder, head);
			return false;
		}
		s.actual_size = int(sector_size);
		s.data = out;
		used += sector_size;
	}
	return true;
}

} // anonymous namespace

bool td0_format::load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const
{
	u8 header[12];
	std::size_t actual = 0;
	if (io.read_at_offset(0, header, sizeof(header), actual) || actual != sizeof(header))
		return false;

	std::vector<u8> data;
	if (!read_image_data(io, header, sizeof(header), data))
		return false;
	std::size_t const size = data.size();

	std::size_t pos = 0;
	if (header[7] & COMMENT_FOLLOWS)
	{
		if (size < 10)
			return false;
		pos = 10 + (data[2] | (data[3] << 8));
	}
	if (pos >= size || data[pos] == END_OF_IMAGE)
		return false;

	if (!set_drive_variant(header, form_factor, image))
		return false;

	int const cells = cells_per_turn(header[5], form_factor);

	int drive_tracks, drive_heads;
	image.allocated_geometry(drive_tracks, drive_heads);

	std::vector<u8> track_data(MAX_TRACK_DATA);
	std::vector<ibm_sector> sectors;
	int last_cylinder = 0;
	for (;;)
	{
		if (pos >= size)
		{
			osd_print_error("td0_format: Image data ends without its end mark\n");
			return false;
		}
		int const count = data[pos];
		if (count == END_OF_IMAGE)
			break;
		if (size - pos < 4)
		{
			osd_print_error("td0_format: Track record cut short\n");
			return false;
		}
		int const cylinder = data[pos + 1];
		u8 const head_byte = data[pos + 2];
		int const head = head_byte & 1;
		pos += 4;
		if (cylinder >= drive_tracks || head >= drive_heads)
		{
			osd_print_error("td0_format: Track %d head %d exceeds the drive's %d tracks and %d heads\n", cylinder, head, drive_tracks, drive_heads);
			return false;
		}

		sectors.assign(std::size_t(count), ibm_sector());
		if (!read_track_sectors(data, pos, cylinder, head, sectors, track_data))
			return false;

		bool const fm = (header[5] & RATE_FM) || (head_byte & HEAD_FM);
		int const gap3 = default_gap3_size(form_factor, count ? sectors[0].actual_size : 0);
		if (fm)
			build_ibm_track_fm(cylinder, head, image, cells, count, sectors.data(), gap3, 40, 26, 11);
		else
			build_ibm_track_mfm(cylinder, head, image, cells * 2, count, sectors.data(), gap3, 80, 50, 22);
		last_cylinder = cylinder;
	}

	if (last_cylinder > 50 && form_factor == floppy_image::FORM_525)
		widen_to_quad_density(image);
	return true;
}
