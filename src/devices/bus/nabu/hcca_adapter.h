// NABU network adapter: the card on the NABU PC's HCCA port that answers the
// computer's command bytes and streams program segments to it as packets.
//
// The base owns the serial framing (111,900 baud, 8N1), the command state
// machine, the 64 KiB segment buffer, the packet list and the timer that
// paces packet bytes at 7,500 a second.  Where a segment comes from is the
// subclass's fetch_segment: a local ZIP image or a remote segment server.

#pragma once

#include "bus/nabu/hcca_packet.h"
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

class network_adapter_base : public device_t, public device_buffered_serial_interface<16U>, public device_rs232_port_interface
{
public:
	static constexpr u32 SEGMENT_SIZE = 65536;         // the segment buffer
	static constexpr u32 TIME_SEGMENT = 0x7fffff;      // the host's clock, built on request
	static constexpr u32 PACKET_DATA = bus::nabu::PACKET_DATA;
	static constexpr u32 PACKET_HEADER = bus::nabu::PACKET_HEADER;
	static constexpr u32 PACKET_MAX = bus::nabu::PACKET_MAX;
	static constexpr u32 BAUD = 111900;

	// the command state machine's states; their numbers are saved
	enum command_state : u8
	{
		STATE_COMMAND = 0,          // waits for a command byte
		STATE_SKIP_TWO = 1,         // after 0x81: two bytes ignored
		STATE_CHANNEL = 2,          // after 0x85: the channel, low byte first
		STATE_SEGMENT_REQUEST = 3,  // after 0x84: packet, then segment (3 bytes)
		STATE_PACKET_ACK = 4        // after 0x91: the NABU's 0x10 0x06
	};

	// the bytes of the exchange
	static constexpr u8 CMD_RESET = 0x01;          // answered with the prompt byte
	static constexpr u8 CMD_START_UP = 0x1e;
	static constexpr u8 CMD_SKIP_TWO = 0x81;
	static constexpr u8 CMD_STATUS = 0x82;
	static constexpr u8 CMD_CONFIRM = 0x83;
	static constexpr u8 CMD_PACKET_REQUEST = 0x84;
	static constexpr u8 CMD_CHANNEL = 0x85;
	static constexpr u8 BYTE_ESCAPE = 0x10;        // before a code; doubled within a packet
	static constexpr u8 BYTE_ACK = 0x06;
	static constexpr u8 BYTE_FINISHED = 0xe1;
	static constexpr u8 BYTE_CONFIRMED = 0xe4;
	static constexpr u8 BYTE_FOUND = 0x91;
	static constexpr u8 BYTE_NOT_FOUND = 0x90;
	static constexpr u8 PROMPT_BYTE = 0x1f;        // with bit 7 set: "Prompt for channel?"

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
	void on_stop() override;

	// Makes segment 'segment' (24 bits; the caller may pass more) available.
	// On success either the buffer holds its bytes (m_segment_data,
	// m_segment_length at most 65,536, m_segment_type 1 raw or 0 packet
	// file), or nothing was loaded because it is the time segment or the
	// segment already loaded (non-zero length and same number).  On failure
	// the result is non-zero and m_segment_length is 0.  Called inside
	// byte_received after 0xE4 is queued; the NABU then gets 0x91 or 0x90.
	virtual std::error_condition fetch_segment(u32 segment) = 0;
	// where a failed fetch_segment looked, for its message ("000001.nabu in
	// /path/image.npz"); empty when there is nothing to add
	std::string m_fetch_source;
	// why a failed fetch_segment failed, said in place of its condition's
	// text when the condition alone would not say it; emptied before each
	// fetch
	std::string m_fetch_failure;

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
	// the bytes m_packets were last parsed from (not saved)
	std::vector<u8> m_parsed_data;
	u32 m_parsed_segment = 0;
	u8 m_parsed_type = 0;
	bool m_parsed_valid = false;
	u16 m_channel = 0;
	u8 m_packet = 0;
	u8 m_state = STATE_COMMAND;
	u8 m_substate = 0;
	u16 m_pak_offset = 0;
	scheduler_timer *m_segment_timer = nullptr;

private:
	void stop_sending();
	void send(u8 byte) { queue_transmit_byte(byte); }
	// a failed fetch's line, said once while the NABU asks again and
	// again for the same segment and gets the same failure: the repeats
	// are counted, and the count is said when something else comes (a
	// segment served, another failure) or the machine stops
	void report_fetch_failure(std::string &&line);
	void report_repeated_failures();

	u32 m_pending_segment = 0;
	std::string m_failure_line;
	u32 m_failure_segment = 0;
	u32 m_failure_repeats = 0;
};

} // namespace bus::nabu
