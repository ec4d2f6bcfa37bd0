// Reads the ID and data fields of an IBM MFM track back from its cells,
// with what the sector scanners of the formats leave out: the C and H bytes,
// the data mark (normal or deleted) and whether the data CRC holds.

#pragma once

#include "flopimg.h"

#include <vector>

namespace vorn_test {

struct id_field
{
	u8 c = 0, h = 0, r = 0, n = 0;
	u8 mark = 0;              // 0xfb, 0xf8, or 0 without a data field
	bool data_crc_ok = false;
	std::vector<u8> data;
};

inline u16 crc_ccitt(u16 crc, u8 b)
{
	for (int i = 7; i >= 0; i--)
	{
		u32 c = (u32(crc) << 1) ^ (u32((b >> i) & 1) << 16);
		if (c & 0x10000)
			c ^= 0x11021;
		crc = u16(c);
	}
	return crc;
}

// the fields in track order, for an MFM track read at the given cell size
inline std::vector<id_field> mfm_fields(floppy_image const &image, int track, int head, int cell_size)
{
	using fmt = floppy_image_format_t;
	cell_bits const bits = fmt::bitstream_from_track(track, head, cell_size, image);
	int const count = int(bits.size());

	// positions after a sync run and its mark byte, with the mark
	std::vector<std::pair<int, u8>> marks;
	u32 shift = 0;
	for (int i = 0; i < count; i++)
	{
		shift = ((shift << 1) | (bits[i] ? 1 : 0)) & 0xffff;
		if (shift != 0x4489)
			continue;
		int p = i + 1;
		u8 mark = 0xa1;
		while (p + 16 <= count)
		{
			int q = p;
			mark = fmt::read_cell_byte(bits, q);
			u32 raw = 0;
			for (int k = p; k < p + 16; k++)
				raw = (raw << 1) | (bits[k] ? 1 : 0);
			if (raw != 0x4489)
			{
				p = q;
				break;
			}
			p = q;
		}
		if (mark == 0xfe || mark == 0xfb || mark == 0xf8)
		{
			marks.emplace_back(p, mark);
			i = p - 1;
			shift = 0;
		}
	}

	std::vector<id_field> fields;
	for (std::size_t m = 0; m < marks.size(); m++)
	{
		if (marks[m].second != 0xfe)
			continue;
		id_field f;
		int p = marks[m].first;
		f.c = fmt::read_cell_byte(bits, p);
		f.h = fmt::read_cell_byte(bits, p);
		f.r = fmt::read_cell_byte(bits, p);
		f.n = fmt::read_cell_byte(bits, p);
		if (m + 1 < marks.size() && marks[m + 1].second != 0xfe && f.n < 8)
		{
			f.mark = marks[m + 1].second;
			int d = marks[m + 1].first;
			u16 crc = 0xffff;
			for (u8 b : { u8(0xa1), u8(0xa1), u8(0xa1), f.mark })
				crc = crc_ccitt(crc, b);
			f.data.resize(std::size_t(128) << f.n);
			for (u8 &b : f.data)
			{
				b = fmt::read_cell_byte(bits, d);
				crc = crc_ccitt(crc, b);
			}
			u16 const stored = u16((fmt::read_cell_byte(bits, d) << 8));
			f.data_crc_ok = (stored | fmt::read_cell_byte(bits, d)) == crc;
		}
		fields.push_back(std::move(f));
	}
	return fields;
}

} // namespace vorn_test
