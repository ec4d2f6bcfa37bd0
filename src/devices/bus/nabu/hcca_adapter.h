// NABU network adapter: the card on the NABU PC's HCCA port that answers the
// computer's command bytes and streams program segments to it as packets.
//
// The base owns the serial framing (111,900 baud, 8N1), the command state
// machine, the 64 KiB segment buffer, the packet list and the timer that
// paces packet bytes at 7,500 a second.  Where a segment comes from is the
// subclass's fetch_segment: a local ZIP image or a remote segment server.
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

#include "bus/rs232/rs232.h"
#include "device/devfind.h"
#include "device/diserial.h"

#include <cstddef>
#include <ctime>
#include <memory>
#include <system_error>
#include <vector>

class scheduler_timer;

namespace bus::nabu {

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

class network_adapter_base : public device_t, public device_buffered_serial_interface<16U>, public device_rs232_port_interface
{
public:
	static constexpr u32 SEGMENT_SIZE = 65536;         // the segment buffer
	static constexpr u32 TIME_SEGMENT = 0x7fffff;      // the host's clock, built on request
	static constexpr u32 PACKET_DATA = 991;            // data bytes of a full packet
	static constexpr u32 PACKET_HEADER = 16;
	static constexpr u32 PACKET_MAX = PACKET_HEADER + PACKET_DATA + 2;
	static constexpr u32 BAUD = 111900;

	// the NABU's transmit line
	void receive_txd(int state) override { set_receive_line(state); }

	// what the adapter holds, for its users and its tests
	u32 segment() const { return m_segment; }
	u32 segment_length() const { return m_segment_length; }
	u8 segment_type() const { return m_segment_type; }
	u16 channel() const { return m_channel; }
	u8 packet() const { return m_packet; }
	u8 state() const { return m_state; }
	u16 pak_offset() const { return m_pak_offset; }
	std::vector<segment_packet> const &packets() const { return m_packets; }
	u8 const *segment_data() const { return m_segment_data.get(); }

	// fills the packet list from a loaded segment: the time segment, a raw
	// program image (type 1) cut into packets, or a packet file (type 0)
	std::error_condition parse_segment(u8 const *data, u32 length);
	// replaces the packet list with the packets of raw data
	std::error_condition build_packets(u32 segment, u8 const *data, u32 length);

	// the nine bytes of the time segment for a moment of the host's clock
	static void time_segment_bytes(std::time_t when, u8 (&bytes)[9]);

protected:
	network_adapter_base(machine_config const &mconfig, device_type_record const &type, char const *tag, device_t *owner, u32 clock);

	// the "CONFIG" port with its "Prompt for channel?" field; a subclass that
	// adds fields calls it first, then modifies the port
	static void config_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf);

	ioport_constructor input_port_definition() const override;
	void on_start() override;
	void on_reset() override;
	void on_after_load() override;

	// Makes segment 'segment' (24 bits; the caller may pass more) available.
	// On success either the buffer holds its bytes (m_segment_data,
	// m_segment_length at most 65,536, m_segment_type 1 raw or 0 packet
	// file), or nothing was loaded because it is the time segment or the
	// segment already loaded (non-zero length and same number).  On failure
	// the result is non-zero and m_segment_length is 0.  Called inside
	// byte_received after 0xE4 is queued; the NABU then gets 0x91 or 0x90.
	virtual std::error_condition fetch_segment(u32 segment) = 0;

	void transmit_bit_ready() override;
	void byte_received(u8 byte) override;

	// one packet byte per call of the pacing timer
	void segment_tick(s32 param);

	required_ioport m_config;
	u32 m_segment = 0;
	u32 m_segment_length = 0;
	u8 m_segment_type = 0;
	std::unique_ptr<u8[]> m_segment_data;
	std::vector<segment_packet> m_packets;
	u16 m_channel = 0;
	u8 m_packet = 0;
	u8 m_state = 0;
	u8 m_substate = 0;
	u16 m_pak_offset = 0;
	scheduler_timer *m_segment_timer = nullptr;

private:
	void stop_sending();
	void send(u8 byte) { queue_transmit_byte(byte); }

	u32 m_pending_segment = 0;
};

} // namespace bus::nabu
