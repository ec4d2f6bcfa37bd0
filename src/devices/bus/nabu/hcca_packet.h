// NABU network adapter packets: the format a segment travels in over the
// HCCA line, the CRC that ends each packet, and the two ways a segment
// becomes packets (raw data cut up, or a packet file read record by record).
//
// Packet (as it goes on the line, before 0x10 bytes are doubled):
//   0  segment number, 3 bytes, most significant first
//   3  packet number
//   4  0x01, then 0x7F 0xFF 0xFF 0xFF, then 0x7F 0x80
//  11  flags: 0x20 always, 0x81 on packet 0, 0x10 on the last packet
//  12  packet number, 0x00
//  14  offset of the data in the segment (packet number x 991), big-endian
//  16  1 to 991 data bytes
//  +n  CRC-16/GENIBUS of everything before it, big-endian
#pragma once

#include "osdcomm.h"

#include <cstddef>
#include <system_error>
#include <vector>

namespace bus::nabu {

constexpr u32 PACKET_HEADER = 16;
constexpr u32 PACKET_DATA = 991;                            // data bytes of a full packet
constexpr u32 PACKET_MAX = PACKET_HEADER + PACKET_DATA + 2; // 1,009

// CRC-16/GENIBUS: polynomial 0x1021 most significant bit first, initial
// value 0xFFFF, result inverted; 0xD64E over "123456789"
u16 crc16_genibus(u8 const *data, std::size_t length) noexcept;

// one packet exactly as it goes on the line: header, data and CRC
struct segment_packet
{
	u16 length = 0;
	u8 data[1010];
};

// The packet list of a segment, as parse_segment builds it: the packets of
// raw data, or the records of a packet file (CRCs recomputed; records behind
// the last-flagged packet ignored; a record over 1,009 or under 18 bytes,
// one running past the data, or data under 2 bytes refused with
// value_too_large).  Neither reads outside the data given.
std::error_condition build_segment_packets(u32 segment, u8 const *data, u32 length, std::vector<segment_packet> &packets);
std::error_condition parse_packet_file(u8 const *data, u32 length, std::vector<segment_packet> &packets);

} // namespace bus::nabu
