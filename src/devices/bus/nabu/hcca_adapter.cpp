// NABU network adapter: command state machine, packets and their pacing.
//
// Commands from the NABU (state 0):
//   0x01            -> prompt byte (0x9F with "Prompt for channel?", else
//                      0x1F), 0x10 0xE1
//   0x1E            -> 0x10 0xE1
//   0x81 a b        -> 0x10 0x06, then 0xE4 after the two bytes
//   0x82            -> 0x10 0x06
//   0x83            -> 0x10 0x06 0xE4
//   0x84 p s0 s1 s2 -> 0x10 0x06, then 0xE4 and 0x91 (found) or 0x90; after
//                      the NABU's 0x10 0x06 the packet p of segment s goes
//                      out one byte every 1/7,500 s, 0x10 doubled, ended by
//                      0x10 0xE1; a packet the segment does not have is
//                      answered 0x10 0x06 0xE4 instead
//   0x85 lo hi      -> 0x10 0x06, then 0xE4; sets the channel
//
// A pacing tick queues its byte only when the transmit queue has room for
// it (two for a doubled 0x10), so a run of 0x10 bytes slows the packet down
// rather than losing bytes.

#include "bus/nabu/hcca_adapter.h"

#include "input/ioport.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

#include "emucore.h"
#include "osdfile.h"
#include "osdprint.h"
#include "strformat.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>

namespace bus::nabu {

namespace {

attotime bit_period()
{
	return attotime(0, ATTOSECONDS_PER_SECOND / network_adapter_base::BAUD);
}

// 1/7,500 s between packet bytes
attotime tick_period()
{
	return attotime(0, ATTOSECONDS_PER_SECOND / 7500);
}

std::error_condition generic_error(std::errc code)
{
	return std::make_error_condition(code);
}

} // anonymous namespace

network_adapter_base::network_adapter_base(machine_config const &mconfig, device_type_record const &type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, device_buffered_serial_interface<16U>(mconfig, *this)
	, device_rs232_port_interface(mconfig, *this)
	, m_config(*this, "CONFIG")
{
	// the line only carries the shift registers' bits, and a frame's end
	// only moves the next queued byte into the register
	set_line_changes_only(true);
	set_quiet_frame_end(true);
	// each frame's changes go on RxD at its first bit, and the host's
	// receiver reads TxD ahead
	set_transmit_line(rxd_line());
	set_txd_reader(*this);
}

void network_adapter_base::config_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	b.begin_port("CONFIG");
	b.alloc_field(IPT_CONFIG, 0x00, 0x01, "Prompt for channel?");
	b.alloc_setting(0x01, "Yes").alloc_setting(0x00, "No");
}

ioport_constructor network_adapter_base::input_port_definition() const
{
	return &config_ports;
}

void network_adapter_base::on_start()
{
	m_segment_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(network_adapter_base::segment_tick), this));
	// the one period between packet bytes
	m_segment_timer->set_shortest_period(tick_period());
	m_segment_data = std::make_unique<u8[]>(SEGMENT_SIZE);
	std::memset(m_segment_data.get(), 0, SEGMENT_SIZE);
	// at most 67 packets; reserved so that building them never moves the list
	m_packets.reserve(SEGMENT_SIZE / PACKET_DATA + 1);

	save_item(m_state, "m_state");
	save_item(m_substate, "m_substate");
	save_item(m_channel, "m_channel");
	save_item(m_packet, "m_packet");
	save_item(m_segment, "m_segment");
	save_item(m_segment_length, "m_segment_length", save_range::up_to(SEGMENT_SIZE));
	save_item(m_segment_type, "m_segment_type");
	save_item(m_pak_offset, "m_pak_offset");
	save_item(save_shape_of(m_segment_data.get(), SEGMENT_SIZE).with_stride(1), "m_segment_data");
}

void network_adapter_base::on_reset()
{
	m_state = STATE_COMMAND;
	m_substate = 0;
	// a packet cut by the reset is not finished afterwards
	stop_sending();
	clear_transmit_queue();
	configure_frame(1, 8, PARITY_NONE, STOP_BITS_1);
	set_receive_rate(bit_period());
	set_transmit_rate(bit_period());
	reset_receiver();
	reset_transmitter();
}

void network_adapter_base::on_after_load()
{
	// the packet list is not saved: rebuild it from the restored segment, so
	// that a packet on its way goes on from where it was
	if (m_segment_length > SEGMENT_SIZE)
		m_segment_length = 0;
	m_packets.clear();
	m_parsed_valid = false;
	if (m_segment_length || (m_segment & 0xffffff) == TIME_SEGMENT)
	{
		if (parse_segment(m_segment_data.get(), m_segment_length))
		{
			m_packets.clear();
			m_parsed_valid = false;
		}
	}
	if (m_packet >= m_packets.size())
		stop_sending();
}

void network_adapter_base::on_stop()
{
	report_repeated_failures();
}

void network_adapter_base::report_fetch_failure(std::string &&line)
{
	if (line == m_failure_line)
	{
		m_failure_repeats++;
		return;
	}
	report_repeated_failures();
	osd_print_error("%s", line);
	m_failure_line = std::move(line);
	m_failure_segment = m_pending_segment;
}

void network_adapter_base::report_repeated_failures()
{
	if (m_failure_repeats)
		osd_print_error("%s: segment %06X not served %u more %s for the same reason\n", tag(), m_failure_segment, m_failure_repeats, (m_failure_repeats == 1) ? "time" : "times");
	m_failure_repeats = 0;
}

// (a timer stopped already stays as it is, so that a state loaded and
// saved again at once is the state loaded)
void network_adapter_base::stop_sending()
{
	if (m_segment_timer && !m_segment_timer->expire().is_never())
		m_segment_timer->arm(attotime::never, m_segment_timer->param(), m_segment_timer->period());
}

void network_adapter_base::transmit_bit_ready()
{
	output_rxd(next_transmit_bit());
}

void network_adapter_base::byte_received(u8 byte)
{
	switch (m_state)
	{
	case STATE_COMMAND:
		m_substate = 0;
		switch (byte)
		{
		case CMD_RESET:
			send(u8(((m_config->read() & 0x01) << 7) | PROMPT_BYTE));
			send(BYTE_ESCAPE);
			send(BYTE_FINISHED);
			break;
		case CMD_START_UP:
			send(BYTE_ESCAPE);
			send(BYTE_FINISHED);
			break;
		case CMD_SKIP_TWO:
			send(BYTE_ESCAPE);
			send(BYTE_ACK);
			m_state = STATE_SKIP_TWO;
			break;
		case CMD_STATUS:
			send(BYTE_ESCAPE);
			send(BYTE_ACK);
			break;
		case CMD_CONFIRM:
			send(BYTE_ESCAPE);
			send(BYTE_ACK);
			send(BYTE_CONFIRMED);
			break;
		case CMD_PACKET_REQUEST:
			// a packet still on its way ends here: the replies follow it
			stop_sending();
			send(BYTE_ESCAPE);
			send(BYTE_ACK);
			m_state = STATE_SEGMENT_REQUEST;
			break;
		case CMD_CHANNEL:
			send(BYTE_ESCAPE);
			send(BYTE_ACK);
			m_state = STATE_CHANNEL;
			break;
		default:
			break;
		}
		break;

	case STATE_SKIP_TWO:
		if (++m_substate == 2)
		{
			send(BYTE_CONFIRMED);
			m_state = STATE_COMMAND;
			m_substate = 0;
		}
		break;

	case STATE_CHANNEL:
		if (m_substate++ == 0)
		{
			m_channel = (m_channel & 0xff00) | byte;
		}
		else
		{
			m_channel = u16((m_channel & 0x00ff) | (byte << 8));
			send(BYTE_CONFIRMED);
			m_state = STATE_COMMAND;
			m_substate = 0;
		}
		break;

	case STATE_SEGMENT_REQUEST:
		switch (m_substate++)
		{
		case 0:
			m_packet = byte;
			m_pending_segment = 0;
			break;
		case 1:
		case 2:
			m_pending_segment |= u32(byte) << (8 * (m_substate - 2));
			break;
		default:
		{
			m_pending_segment |= u32(byte) << 16;
			send(BYTE_CONFIRMED);
			// a source that fails by an exception (the remote adapter's
			// client) ends the machine's run through it
			m_fetch_failure.clear();
			std::error_condition err = fetch_segment(m_pending_segment);
			// a segment of no bytes has nothing to send
			if (!err && !m_segment_length && m_pending_segment != TIME_SEGMENT)
				err = generic_error(std::errc::no_such_file_or_directory);
			if (!err)
			{
				report_repeated_failures();
				m_failure_line.clear();
				send(BYTE_FOUND);
				m_segment = m_pending_segment;
				m_state = STATE_PACKET_ACK;
			}
			else
			{
				// the NABU only learns "not found"; the user learns why
				std::string const reason = m_fetch_failure.empty() ? osd_error_text(err) : m_fetch_failure;
				if (m_fetch_source.empty())
					report_fetch_failure(util::string_format("%s: segment %06X not served: %s\n", tag(), m_pending_segment, reason));
				else
					report_fetch_failure(util::string_format("%s: segment %06X not served: %s (%s)\n", tag(), m_pending_segment, reason, m_fetch_source));
				send(BYTE_NOT_FOUND);
				m_segment = 0;
				m_state = STATE_COMMAND;
			}
			m_substate = 0;
			break;
		}
		}
		break;

	case STATE_PACKET_ACK:
		if (m_substate == 0)
		{
			if (byte == BYTE_ESCAPE)
			{
				m_substate = 1;
			}
			else
			{
				m_state = STATE_COMMAND;
				m_substate = 0;
			}
			break;
		}
		m_state = STATE_COMMAND;
		m_substate = 0;
		if (byte != BYTE_ACK)
			break;
		m_pak_offset = 0;
		if (!parse_segment(m_segment_data.get(), m_segment_length) && m_packet < m_packets.size())
		{
			m_segment_timer->arm(attotime::zero, 0, tick_period());
		}
		else
		{
			// not parsed, or no such packet in the segment
			send(BYTE_ESCAPE);
			send(BYTE_ACK);
			send(BYTE_CONFIRMED);
		}
		break;

	default:
		m_state = STATE_COMMAND;
		m_substate = 0;
		break;
	}
}

void network_adapter_base::segment_tick(s32 param)
{
	if (m_packet >= m_packets.size())
	{
		stop_sending();
		return;
	}
	segment_packet const &packet = m_packets[m_packet];
	if (m_pak_offset < packet.length)
	{
		u8 const byte = packet.data[m_pak_offset];
		u32 const needed = (byte == BYTE_ESCAPE) ? 2 : 1;
		if (transmit_queue_free() < needed)
			return;
		if (byte == BYTE_ESCAPE)
			send(BYTE_ESCAPE);
		send(byte);
		m_pak_offset++;
	}
	if (m_pak_offset >= packet.length && transmit_queue_free() >= 2)
	{
		send(BYTE_ESCAPE);
		send(BYTE_FINISHED);
		stop_sending();
	}
}

void network_adapter_base::time_segment_bytes(std::time_t when, u8 (&bytes)[9])
{
	std::tm local{};
	localtime_r(&when, &local);
	bytes[0] = 0x02;
	bytes[1] = 0x02;
	bytes[2] = u8(local.tm_wday + 1);
	bytes[3] = 84;
	bytes[4] = u8(local.tm_mon + 1);
	bytes[5] = u8(local.tm_mday);
	bytes[6] = u8(local.tm_hour);
	bytes[7] = u8(local.tm_min);
	bytes[8] = u8(local.tm_sec);
}

std::error_condition network_adapter_base::parse_segment(u8 const *data, u32 length)
{
	if ((m_segment & 0xffffff) == TIME_SEGMENT)
	{
		m_parsed_valid = false;
		u8 bytes[9];
		time_segment_bytes(std::time(nullptr), bytes);
		return build_packets(TIME_SEGMENT, bytes, sizeof(bytes));
	}

	// the board asks for a segment packet by packet: the same bytes give the
	// same packets, so they are parsed (and their checksums found) once
	if (m_parsed_valid && m_parsed_segment == m_segment && m_parsed_type == m_segment_type
			&& m_parsed_data.size() == length && (length == 0 || std::memcmp(m_parsed_data.data(), data, length) == 0))
		return std::error_condition();

	m_parsed_valid = false;
	std::error_condition const err = (m_segment_type == 1) ? build_packets(m_segment, data, length) : parse_packet_file(data, length, m_packets);
	if (!err)
	{
		m_parsed_data.assign(data, data + length);
		m_parsed_segment = m_segment;
		m_parsed_type = m_segment_type;
		m_parsed_valid = true;
	}
	return err;
}

std::error_condition network_adapter_base::build_packets(u32 segment, u8 const *data, u32 length)
{
	return build_segment_packets(segment, data, length, m_packets);
}

} // namespace bus::nabu
