// Segment packets made by hand for the network adapter and machine tests:
// the CRC computed bit by bit, independent of the adapter's table, and the
// packet header as the adapter sends it.
#pragma once

#include "emucore.h"

#include <vector>

namespace hcca_test {

// CRC-16/GENIBUS: polynomial 0x1021, initial 0xFFFF, result inverted
inline u16 reference_crc(std::vector<u8> const &data)
{
	u16 crc = 0xffff;
	for (u8 b : data)
	{
		crc ^= u16(b << 8);
		for (int i = 0; i < 8; i++)
			crc = (crc & 0x8000) ? u16((crc << 1) ^ 0x1021) : u16(crc << 1);
	}
	return u16(~crc);
}

// a packet: header, data, CRC (before 0x10 doubling on the line)
inline std::vector<u8> make_packet(u32 segment, u8 number, u8 flags, u16 offset, std::vector<u8> const &data)
{
	std::vector<u8> p = { u8(segment >> 16), u8(segment >> 8), u8(segment), number, 0x01, 0x7f, 0xff, 0xff, 0xff, 0x7f, 0x80,
		flags, number, 0x00, u8(offset >> 8), u8(offset) };
	p.reserve(p.size() + data.size() + 2);
	p.insert(p.end(), data.begin(), data.end());
	u16 const crc = reference_crc(p);
	p.push_back(u8(crc >> 8));
	p.push_back(u8(crc));
	return p;
}

// the only packet of a segment: packet 0, first and last (flags 0xB1)
inline std::vector<u8> single_packet(u32 segment, std::vector<u8> const &data)
{
	return make_packet(segment, 0, 0xb1, 0, data);
}

} // namespace hcca_test
