// Track decoding: a software phase-locked loop recovers the cells of one
// revolution from flux, and the mark scanners find IBM-style sectors in them.

#include "flopimg.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr s32 REV = s32(floppy_image::REVOLUTION_UNITS);

s32 pos_of(u32 cell) { return s32(cell & floppy_image::CELL_POSITION_MASK); }

// reads 16 cells from pos, wrapping at the end; unwrapped tells how far the
// reading went without the wrap
u32 read16(cell_bits const &bits, std::size_t pos)
{
	std::size_t const n = bits.size();
	u32 v = 0;
	for (int k = 0; k < 16; k++)
		v = (v << 1) | (bits[(pos + k) % n] ? 1 : 0);
	return v;
}

// pairs every ID mark with the first data mark in the window behind it
sector_table match_sectors(cell_bits const &bits, std::vector<int> const &ids, std::vector<int> const &datas, int window_min, int window_max)
{
	sector_table table;
	for (int q : ids)
	{
		int p = q;
		floppy_image_format_t::read_cell_byte(bits, p);   // C
		floppy_image_format_t::read_cell_byte(bits, p);   // H
		u8 const r = floppy_image_format_t::read_cell_byte(bits, p);
		u8 const n = floppy_image_format_t::read_cell_byte(bits, p);
		if (n >= 8)
			continue;
		int d = -1;
		for (int candidate : datas)
			if (candidate - q >= window_min && candidate - q <= window_max)
			{
				d = candidate;
				break;
			}
		if (d < 0)
			continue;
		if (table.size() <= r)
			table.resize(std::size_t(r) + 1);
		std::vector<u8> &data = table[r];
		data.resize(std::size_t(128) << n);
		int dp = d;
		for (u8 &b : data)
			b = floppy_image_format_t::read_cell_byte(bits, dp);
	}
	return table;
}

// preloads the mark shift register with the last 16 cells, so that a mark
// across the index is found
u32 preload(cell_bits const &bits)
{
	u32 shift = 0;
	for (std::size_t i = bits.size() - 16; i != bits.size(); i++)
		shift = (shift << 1) | (bits[i] ? 1 : 0);
	return shift;
}

} // anonymous namespace

u8 floppy_image_format_t::read_cell_byte(cell_bits const &bits, int &pos)
{
	int const n = int(bits.size());
	if (!n)
		return 0;
	u8 v = 0;
	if (pos >= 0 && pos <= n - 16)
	{
		// the common case: the byte lies before the end of the track
		auto it = bits.begin() + pos + 1;
		for (int k = 0; k < 8; k++, it += 2)
			v = u8((v << 1) | (*it ? 1 : 0));
		pos += 16;
		if (pos == n)
			pos = 0;
		return v;
	}
	for (int k = 0; k < 8; k++)
		v = u8((v << 1) | (bits[std::size_t((pos + 2 * k + 1) % n)] ? 1 : 0));
	pos = (pos + 16) % n;
	return v;
}

cell_bits floppy_image_format_t::bitstream_from_track(int track, int head, int cell_size, floppy_image const &image, int subtrack, int *max_error_out)
{
	std::vector<u32> const &tbuf = image.cells(track, head, subtrack);
	if (cell_size <= 0)
		return cell_bits();

	bool has_flux = false;
	for (u32 c : tbuf)
		if ((c & floppy_image::CELL_CODE_MASK) == floppy_image::CELL_FLUX)
		{
			has_flux = true;
			break;
		}
	if (!has_flux)
	{
		if (max_error_out)
			*max_error_out = 0;
		return cell_bits(std::size_t(REV / cell_size), false);
	}

	int const n = int(tbuf.size());
	int const last = n - 1;
	s32 period = cell_size;
	s32 const step = s32(cell_size * 0.05);
	// a window never shrinks to nothing, or a one-unit cell size would stop
	// the scan from advancing
	s32 const p_min = std::max<s32>(1, s32(cell_size * 0.75));
	s32 const p_max = s32(cell_size * 1.25);
	s32 phase_adjust = 0;
	int run = 0;
	s32 min_error = 0, max_error = 0;

	// lock on the last part of the revolution first
	int s = last;
	int seen = 0;
	while (s > 0 && seen < 16)
	{
		if ((tbuf[s] & floppy_image::CELL_CODE_MASK) == floppy_image::CELL_FLUX)
			seen++;
		s--;
	}
	s32 window_start = pos_of(tbuf[s]) - period / 2;
	if (window_start < 0)
		s = 0;
	while (s < last && (tbuf[s] & floppy_image::CELL_CODE_MASK) != floppy_image::CELL_FLUX)
		s++;

	bool pending = false;
	bool stop = false;
	bool passed_all = false;
	auto window = [&] () -> bool {
		s32 edge = pos_of(tbuf[s]);
		if (edge < window_start)
			edge += REV;
		s32 const window_end = window_start + period + phase_adjust;
		bool bit;
		if (edge >= window_end)
		{
			bit = false;
			phase_adjust = 0;
		}
		else
		{
			bit = true;
			s32 const error = edge - (window_end - period / 2);
			if (error < min_error)
				min_error = error;
			if (error > max_error)
				max_error = error;
			// 65% of the error, rounded toward zero as error * 0.65 would
			// be, without the trip through floating point
			phase_adjust = s32(s64(error) * 13 / 20);
			if (!error)
				run = 0;
			else if (error < 0)
				run = run < 0 ? run - 1 : -1;
			else
				run = run > 0 ? run + 1 : 1;
			if (std::abs(run) > 1)
			{
				s32 delta = s32(s64(step) * error / period);
				if (!delta)
					delta = run < 0 ? -1 : 1;
				period += delta;
				if (period < p_min)
					period = p_min;
				if (period > p_max)
					period = p_max;
			}
		}
		window_start = window_end;
		stop = pending;
		pending = false;
		if (window_start >= REV)
		{
			window_start -= REV;
			s = 0;
			passed_all = false;
			if (window_start >= period / 2)
				stop = true;
			else
				pending = true;
		}
		// once a scan from the first cell finds every cell before the
		// window, every later window of the turn finds the same: the scan is
		// not redone, which would make a track with flux on part of its turn
		// quadratic
		if (!passed_all)
		{
			int const from = s;
			while (s < last && pos_of(tbuf[s]) < window_start)
				s++;
			if (s == last && pos_of(tbuf[s]) < window_start)
			{
				s = 0;
				passed_all = from == 0;
			}
		}
		return bit;
	};

	// the revolution starts with the window in which the first pass ends
	// and runs up to the one in which the second pass ends; one call of
	// the window step, so that it is compiled into the loop
	cell_bits result;
	result.reserve(std::size_t(REV / cell_size) + 16);
	bool collecting = false;
	for (;;)
	{
		bool const bit = window();
		if (collecting)
		{
			if (stop)
				break;
		}
		else if (stop)
			collecting = true;
		else
			continue;
		result.push_back(bit);
	}

	if (max_error_out)
		*max_error_out = -min_error > max_error ? -min_error : max_error;
	return result;
}

sector_table floppy_image_format_t::extract_sectors_mfm(cell_bits const &bits)
{
	std::size_t const count = bits.size();
	if (count < 100)
		return sector_table();

	std::vector<int> ids, datas;
	u32 shift = preload(bits);
	std::size_t i = 0;
	while (i < count)
	{
		// the common case: no sync yet; walk the cells with an iterator
		{
			auto it = bits.begin() + std::ptrdiff_t(i);
			while (i < count)
			{
				shift = ((shift << 1) | (*it ? 1 : 0)) & 0xffff;
				if (shift == 0x4489)
					break;
				++it;
				i++;
			}
			if (i == count)
				break;
		}
		std::size_t p = i + 1;
		u32 g = read16(bits, p);
		p += 16;
		while (g == 0x4489 && p < count)
		{
			g = read16(bits, p);
			p += 16;
		}
		if (g == 0x4489)
		{
			i++;
			continue;
		}
		bool const id = g == 0x5554 || g == 0x5555;
		bool const data = g == 0x5544 || g == 0x5545 || g == 0x5549 || g == 0x554a;
		if (!id && !data)
		{
			i++;
			continue;
		}
		int const mark = int(p % count);
		std::vector<int> &list = id ? ids : datas;
		if (list.size() < 100)
			list.push_back(mark);
		if (p >= count)
			break;
		shift = g;
		i = p;
	}
	return match_sectors(bits, ids, datas, 576, 1136);
}

sector_table floppy_image_format_t::extract_sectors_fm(cell_bits const &bits)
{
	std::size_t const count = bits.size();
	if (count < 100)
		return sector_table();

	std::vector<int> ids, datas;
	u32 shift = preload(bits);
	for (std::size_t i = 0; i < count; i++)
	{
		shift = ((shift << 1) | (bits[i] ? 1 : 0)) & 0xffff;
		if (shift == 0xf57e)
		{
			if (ids.size() < 100)
				ids.push_back(int((i + 1) % count));
		}
		else if (shift == 0xf56a || shift == 0xf56b || shift == 0xf56e || shift == 0xf56f)
		{
			if (datas.size() < 100)
				datas.push_back(int((i + 1) % count));
		}
	}
	return match_sectors(bits, ids, datas, 256, 512);
}
