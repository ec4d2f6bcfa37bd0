// Writes DiscFerret flux dumps for tests: sample-clock waits as the reader
// stores them (0x7F bytes of 127 ticks, then the rest with the event), and
// a whole image as a 100 MHz reader sees a disk turning at 300 rpm.
#pragma once

#include "flopimg.h"

#include <cstdint>
#include <vector>

namespace vorn_test {

class dfi_writer
{
public:
	static constexpr u8 TRANSITION = 0x00;
	static constexpr u8 INDEX = 0x80;

	// one revolution at 300 rpm in ticks of the 100 MHz clock
	static constexpr u64 REVOLUTION_TICKS = 20'000'000;

	dfi_writer() : m_file{ 'D', 'F', 'E', '2' } { }

	// n ticks, then the event
	static void wait_then(std::vector<u8> &data, u64 n, u8 event)
	{
		for (; n >= 127; n -= 127)
			data.push_back(0x7f);
		data.push_back(u8(event | n));
	}

	void block(int track, int head, std::vector<u8> const &data)
	{
		u8 const header[10] = {
			u8(track >> 8), u8(track), u8(head >> 8), u8(head), 0, 0,
			u8(data.size() >> 24), u8(data.size() >> 16), u8(data.size() >> 8), u8(data.size()) };
		m_file.insert(m_file.end(), header, header + 10);
		m_file.insert(m_file.end(), data.begin(), data.end());
	}

	// every track side of the image, tracks in order, as one revolution
	// from the index: each flux cell at its position / 10 ticks, the index
	// pulse at the revolution's end
	void image(floppy_image const &image)
	{
		int tracks, heads;
		image.allocated_geometry(tracks, heads);
		for (int track = 0; track < tracks; track++)
			for (int head = 0; head < heads; head++)
			{
				std::vector<u32> const &cells = image.cells(track, head);
				if (cells.empty())
					continue;
				std::vector<u8> data;
				u64 previous = 0;
				for (u32 c : cells)
				{
					if ((c & floppy_image::CELL_CODE_MASK) != floppy_image::CELL_FLUX)
						continue;
					u64 const tick = (c & floppy_image::CELL_POSITION_MASK) / 10;
					wait_then(data, tick - previous, TRANSITION);
					previous = tick;
				}
				wait_then(data, REVOLUTION_TICKS - previous, INDEX);
				block(track, head, data);
			}
	}

	std::vector<u8> const &file() const { return m_file; }

private:
	std::vector<u8> m_file;
};

} // namespace vorn_test
