// NABU network adapter packets: the CRC, raw data cut into packets, and
// packet files read record by record without trusting their lengths.

#include "bus/nabu/hcca_packet.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace bus::nabu {

namespace {

constexpr std::array<u16, 256> crc_table = []
{
	std::array<u16, 256> table{};
	for (int n = 0; n < 256; n++)
	{
		u16 crc = u16(n << 8);
		for (int bit = 0; bit < 8; bit++)
			crc = (crc & 0x8000) ? u16((crc << 1) ^ 0x1021) : u16(crc << 1);
		table[n] = crc;
	}
	return table;
}();

std::error_condition generic_error(std::errc code)
{
	return std::make_error_condition(code);
}

} // anonymous namespace

u16 crc16_genibus(u8 const *data, std::size_t length) noexcept
{
	u16 crc = 0xffff;
	for (std::size_t i = 0; i < length; i++)
		crc = u16((crc << 8) ^ crc_table[(crc >> 8) ^ data[i]]);
	return u16(~crc);
}

std::error_condition parse_packet_file(u8 const *data, u32 length, std::vector<segment_packet> &packets)
{
	// a packet file: records of a little-endian length and one packet; no
	// record may run past the data or be too short for a header and CRC
	packets.clear();
	if (length < 2)
		return generic_error(std::errc::value_too_large);
	u32 pos = 0;
	while (true)
	{
		if (length - pos < 2)
			return generic_error(std::errc::value_too_large);
		u32 const record = data[pos] | (u32(data[pos + 1]) << 8);
		if (record > PACKET_MAX || record < PACKET_HEADER + 2 || record > length - pos - 2)
			return generic_error(std::errc::value_too_large);
		segment_packet &packet = packets.emplace_back();
		packet.length = u16(record);
		std::memcpy(packet.data, data + pos + 2, record);
		u16 const crc = crc16_genibus(packet.data, record - 2);
		packet.data[record - 2] = u8(crc >> 8);
		packet.data[record - 1] = u8(crc);
		pos += record + 2;
		if (pos >= length - 1)
			return std::error_condition();
		if (packet.data[11] & 0x10)
			return std::error_condition();
	}
}

std::error_condition build_segment_packets(u32 segment, u8 const *data, u32 length, std::vector<segment_packet> &packets)
{
	packets.clear();
	for (u32 k = 0; k < 256; k++)
	{
		u32 const offset = k * PACKET_DATA;
		if (offset >= length)
			break;
		u32 const n = std::min(PACKET_DATA, length - offset);
		segment_packet &packet = packets.emplace_back();
		u8 *p = packet.data;
		p[0] = u8(segment >> 16);
		p[1] = u8(segment >> 8);
		p[2] = u8(segment);
		p[3] = u8(k);
		p[4] = 0x01;
		p[5] = 0x7f;
		p[6] = 0xff;
		p[7] = 0xff;
		p[8] = 0xff;
		p[9] = 0x7f;
		p[10] = 0x80;
		p[11] = u8(((k == 0) ? 0xa1 : 0x20) | ((n < PACKET_DATA) ? 0x10 : 0x00));
		p[12] = u8(k);
		p[13] = 0x00;
		p[14] = u8(offset >> 8);
		p[15] = u8(offset);
		std::memcpy(p + PACKET_HEADER, data + offset, n);
		u16 const crc = crc16_genibus(p, PACKET_HEADER + n);
		p[PACKET_HEADER + n] = u8(crc >> 8);
		p[PACKET_HEADER + n + 1] = u8(crc);
		packet.length = u16(PACKET_HEADER + n + 2);
	}
	return std::error_condition();
}

} // namespace bus::nabu
