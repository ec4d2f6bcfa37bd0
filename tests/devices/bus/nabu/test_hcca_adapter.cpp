// The NABU network adapter on an HCCA port, talking to a UART at 111,900
// baud that plays the NABU: command replies, a segment request and its
// packet on the line with its pacing, 0x10 doubling and long runs of 0x10,
// packet numbers the segment does not have, a new request during a packet,
// the time segment, state loads during a packet, and the local adapter's
// ZIP images (members, sizes, refused images, one read per segment).
// Packet building, packet files and the CRC are checked on their own.

#include "bus/nabu/hcca_adapter.h"
#include "bus/nabu/hcca_local.h"
#include "bus/rs232/rs232.h"
#include "input/ioport.h"

#include "emu/bare_root_device.h"
#include "devices/bus/bus_test_support.h"
#include "devices/bus/nabu/hcca_test_uart.h"
#include "devices/bus/nabu/segment_test_packets.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "device/diserial.h"
#include "media/romentry.h"
#include "runtime/machine.h"
#include "runtime/save.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<u8>;

using hcca_test::make_packet;
using hcca_test::reference_crc;
using uart_device = hcca_test::uart_device;

} // anonymous namespace

DEFINE_DEVICE_TYPE(HCCA_TEST_ROOT, vorn_test::bare_root_device, "hcca_test_root", "HCCA test root")

namespace {

compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

game_driver const hcca_test_system{
	HCCA_TEST_ROOT, "0", "2026", "VORN", &devtest::test_system_config, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "hccatest" };

void hcca_cards(device_slot_interface &slot)
{
	slot.add_card_option("hcca_local", NABU_NETWORK_ADAPTER_LOCAL);
}

// a packet as it goes on the line: 0x10 doubled, then 0x10 0xE1
bytes on_line(bytes const &packet)
{
	bytes line;
	for (u8 b : packet)
	{
		if (b == 0x10)
			line.push_back(0x10);
		line.push_back(b);
	}
	line.push_back(0x10);
	line.push_back(0xe1);
	return line;
}

// a packet-file record: little-endian length, then the packet
bytes record(bytes const &packet)
{
	bytes r = { u8(packet.size()), u8(packet.size() >> 8) };
	r.insert(r.end(), packet.begin(), packet.end());
	return r;
}

bytes packet_bytes(bus::nabu::segment_packet const &p) { return bytes(p.data, p.data + p.length); }

bytes filled(std::size_t n, u8 value) { return bytes(n, value); }

class HccaAdapter : public bustest::machine_test
{
protected:
	void SetUp() override
	{
		build_machine([this] (machine_config &config, device_t &owner) {
			auto &port = devtest::add_device<rs232_port_device>(config, owner, "hcca", RS232_PORT, 0);
			port.configure(hcca_cards, "hcca_local");
			port.rxd_handler().set([this] (int s) { if (uart) uart->rxd_w(s); }, "rxd");
			devtest::add_device(config, owner, "uart", HCCA_TEST_UART, 0);
		}, hcca_test_system);
		start();
		uart = m_machine->root_device().subdevice<uart_device>("uart");
		uart->port = m_machine->root_device().subdevice<rs232_port_device>("hcca");
		adapter = m_machine->root_device().subdevice<bus::nabu::network_adapter_local>("hcca:hcca_local");
		ASSERT_NE(nullptr, adapter);
	}

	// makes an archive of the members given with the zip tool
	std::string archive(std::string const &name, std::vector<std::pair<std::string, bytes>> const &members)
	{
		std::string list;
		for (auto const &m : members)
		{
			folder.write("m/" + m.first, std::string(m.second.begin(), m.second.end()));
			list += " '" + m.first + "'";
		}
		std::string const command = "cd '" + folder.path() + "/m' && zip -q ../'" + name + "'" + list + " && rm" + list;
		EXPECT_EQ(0, std::system(command.c_str())) << command;
		return folder.file(name);
	}

	void mount(std::string const &path) { ASSERT_FALSE(adapter->load(path)) << adapter->image_error_message(); }

	// sends bytes, waits, returns what came back
	bytes exchange(bytes const &data, attotime const &wait = attotime::from_msec(2))
	{
		uart->received.clear();
		uart->send(data);
		run_for(wait);
		return values();
	}

	bytes values() const { return uart->values(); }

	// requests a packet of a segment; the answer to the request
	bytes request(u8 packet, u32 segment)
	{
		bytes const reply = exchange({ 0x84 });
		EXPECT_EQ((bytes{ 0x10, 0x06 }), reply);
		return exchange({ packet, u8(segment), u8(segment >> 8), u8(segment >> 16) });
	}

	// requests a packet and acknowledges; the line bytes that follow
	bytes fetch(u8 packet, u32 segment, attotime const &wait = attotime::from_msec(200))
	{
		bytes const answer = request(packet, segment);
		if (answer != bytes{ 0xe4, 0x91 })
			return answer;
		return exchange({ 0x10, 0x06 }, wait);
	}

	ioport_port &config_port() { return port("hcca:hcca_local:CONFIG"); }

	uart_device *uart = nullptr;
	bus::nabu::network_adapter_local *adapter = nullptr;
	vorn_test::scratch_folder folder;
	vorn_test::output_capture output;
};

TEST_F(HccaAdapter, CommandReplies)
{
	struct row { bytes in; bytes out; char const *what; };
	row const rows[] = {
		{ { 0x01 }, { 0x1f, 0x10, 0xe1 }, "status, no channel prompt" },
		{ { 0x1e }, { 0x10, 0xe1 }, "0x1E" },
		{ { 0x82 }, { 0x10, 0x06 }, "0x82" },
		{ { 0x83 }, { 0x10, 0x06, 0xe4 }, "0x83" },
		{ { 0x81, 0x12 }, { 0x10, 0x06 }, "0x81 waits for its second byte" },
		{ { 0x34 }, { 0xe4 }, "and answers it" },
		{ { 0x00, 0x02, 0x80, 0x86, 0xe4, 0xff }, { }, "other bytes" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.out, exchange(r.in)) << r.what;

	EXPECT_EQ((bytes{ 0x10, 0x06, 0xe4 }), exchange({ 0x85, 0x34, 0x12 }));
	EXPECT_EQ(0x1234, adapter->channel());
	EXPECT_EQ(0, adapter->state());

	config_port().set_value(0x01);
	EXPECT_EQ((bytes{ 0x9f, 0x10, 0xe1 }), exchange({ 0x01 }));
}

TEST_F(HccaAdapter, RawSegmentGoesOutPacedAndChecked)
{
	mount(archive("a.npz", { { "000001.nabu", { 'a', 'b', 'c' } } }));
	EXPECT_EQ((bytes{ 0x10, 0x06 }), exchange({ 0x84 }));
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), exchange({ 0x00, 0x01, 0x00, 0x00 }));
	EXPECT_EQ(1u, adapter->segment());
	EXPECT_EQ(1, adapter->segment_type());

	uart->received.clear();
	uart->send({ 0x10, 0x06 });
	// the NABU's 0x06 has left after two frames
	attotime const acked = now() + attotime(0, 2 * 10 * (ATTOSECONDS_PER_SECOND / 111900));
	run_for(attotime::from_msec(10));
	bytes const expected = {
		0x00, 0x00, 0x01, 0x00, 0x01, 0x7f, 0xff, 0xff, 0xff, 0x7f, 0x80, 0xb1, 0x00, 0x00, 0x00, 0x00,
		0x61, 0x62, 0x63, 0xdf, 0xb7, 0x10, 0xe1 };
	ASSERT_EQ(expected, values());

	// the first byte at once (its frame plus the receiver's sampling), then
	// one every 1/7,500 s; the end mark follows the last byte directly
	auto const &got = uart->received;
	EXPECT_LT((got[0].when - acked).as_double(), 250e-6);
	for (std::size_t i = 1; i + 2 < got.size(); i++)
		EXPECT_NEAR((got[i].when - got[i - 1].when).as_double(), 1.0 / 7500, 2e-6) << "byte " << i;
	EXPECT_LT((got[got.size() - 2].when - got[got.size() - 3].when).as_double(), 110e-6);
}

TEST_F(HccaAdapter, DoubledBytesAndLongRunsOfThem)
{
	// 0x10 0x10 as data: four 0x10 on the line
	mount(archive("d.npz", { { "000001.nabu", { 0x10, 0x10 } }, { "000002.nabu", filled(991, 0x10) } }));
	bytes const line = fetch(0, 1);
	EXPECT_EQ(on_line(make_packet(1, 0, 0xb1, 0, { 0x10, 0x10 })), line);
	int run = 0, longest = 0;
	for (u8 b : line)
		longest = std::max(longest, run = (b == 0x10) ? run + 1 : 0);
	EXPECT_EQ(4, longest);

	// a packet of 0x10 bytes outruns the line two bytes a tick: the ticks
	// wait for room and nothing is lost
	EXPECT_EQ(on_line(make_packet(2, 0, 0xa1, 0, filled(991, 0x10))), fetch(0, 2, attotime::from_msec(400)));
	EXPECT_EQ(std::string::npos, m_log.find("overrun")) << m_log;
}

TEST_F(HccaAdapter, PacketsOfALargeSegmentAndOnesItDoesNotHave)
{
	bytes data(65536);
	for (std::size_t i = 0; i < data.size(); i++)
		data[i] = u8(i * 7 + (i >> 8));
	mount(archive("l.npz", { { "000123.nabu", data }, { "000124.nabu", filled(991, 0x55) } }));

	EXPECT_EQ(on_line(make_packet(0x123, 0, 0xa1, 0, bytes(data.begin(), data.begin() + 991))), fetch(0, 0x123));
	EXPECT_EQ(67u, adapter->packets().size());
	// the last packet: 130 bytes at 65,406, the last-packet flag
	EXPECT_EQ(on_line(make_packet(0x123, 66, 0x30, 65406, bytes(data.begin() + 65406, data.end()))), fetch(66, 0x123));

	// beyond the list: the failed-parse reply, and nothing sent
	EXPECT_EQ((bytes{ 0x10, 0x06, 0xe4 }), fetch(67, 0x123));
	EXPECT_EQ((bytes{ 0x10, 0x06, 0xe4 }), fetch(0xff, 0x123));
	// a segment of exactly 991 bytes has no flagged last packet; packet 1
	// is the one the NABU asks for next
	EXPECT_EQ(on_line(make_packet(0x124, 0, 0xa1, 0, filled(991, 0x55))), fetch(0, 0x124));
	EXPECT_EQ((bytes{ 0x10, 0x06, 0xe4 }), fetch(1, 0x124));
}

TEST_F(HccaAdapter, ANewRequestStopsThePacket)
{
	mount(archive("s.npz", { { "000001.nabu", filled(900, 0x41) } }));
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(0, 1));
	exchange({ 0x10, 0x06 }, attotime::from_msec(20));
	std::size_t const sent = uart->received.size();
	EXPECT_GT(sent, 100u);
	EXPECT_LT(sent, 200u);
	// the reply follows the bytes already on their way, and the packet ends
	bytes const after = exchange({ 0x84 }, attotime::from_msec(50));
	ASSERT_GE(after.size(), 2u);
	EXPECT_LE(after.size(), 18u);
	EXPECT_EQ((bytes{ 0x10, 0x06 }), bytes(after.end() - 2, after.end()));
	// the request goes on as usual
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), exchange({ 0x00, 0x01, 0x00, 0x00 }));
}

TEST_F(HccaAdapter, BadAcknowledgeSendsNothing)
{
	mount(archive("b.npz", { { "000001.nabu", { 1, 2, 3 } } }));
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(0, 1));
	EXPECT_EQ(bytes{}, exchange({ 0x10, 0x15 }, attotime::from_msec(20)));
	EXPECT_EQ(0, adapter->state());
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(0, 1));
	EXPECT_EQ(bytes{}, exchange({ 0x06 }, attotime::from_msec(20)));
}

TEST_F(HccaAdapter, TimeSegmentFromTheHostClock)
{
	// no image at all: the time segment needs none
	std::time_t const before = std::time(nullptr);
	bytes const line = fetch(0, 0x7fffff);
	std::tm local{};
	localtime_r(&before, &local);
	ASSERT_EQ(1u, adapter->packets().size());
	bytes const packet = packet_bytes(adapter->packets()[0]);
	ASSERT_EQ(27u, packet.size());
	EXPECT_EQ(on_line(packet), line);
	EXPECT_EQ(0x7f, packet[0]);
	EXPECT_EQ(0xff, packet[1]);
	EXPECT_EQ(0xff, packet[2]);
	EXPECT_EQ(0xb1, packet[11]);
	EXPECT_EQ((bytes{ 0x02, 0x02, u8(local.tm_wday + 1), 84, u8(local.tm_mon + 1), u8(local.tm_mday) }), bytes(packet.begin() + 16, packet.begin() + 22));
	EXPECT_NEAR(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, packet[22] * 3600 + packet[23] * 60 + packet[24], 2);

	// Tuesday 3 March, 14:05:09
	std::tm when{};
	when.tm_year = 126;
	when.tm_mon = 2;
	when.tm_mday = 3;
	when.tm_hour = 14;
	when.tm_min = 5;
	when.tm_sec = 9;
	when.tm_isdst = -1;
	u8 time_bytes[9];
	bus::nabu::network_adapter_base::time_segment_bytes(std::mktime(&when), time_bytes);
	EXPECT_EQ((bytes{ 0x02, 0x02, 0x03, 0x54, 0x03, 0x03, 0x0e, 0x05, 0x09 }), bytes(time_bytes, time_bytes + 9));
}

TEST_F(HccaAdapter, StateLoadDuringAPacketGoesOn)
{
	bytes data(991 * 2 + 5);
	for (std::size_t i = 0; i < data.size(); i++)
		data[i] = u8(i);
	mount(archive("t.npz", { { "000005.nabu", data } }));
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(1, 5));
	exchange({ 0x10, 0x06 }, attotime::from_msec(20));
	bytes const first = values();

	save_state_registry &save = m_machine->save();
	std::vector<u8> state(save.total_state_size());
	ASSERT_EQ(state_result::ok, save.write_to_buffer(state.data(), state.size()));
	exchange({}, attotime::from_msec(200));
	bytes const rest = values();
	EXPECT_EQ(on_line(make_packet(5, 1, 0x20, 991, bytes(data.begin() + 991, data.begin() + 1982))), [&] { bytes all = first; all.insert(all.end(), rest.begin(), rest.end()); return all; }());

	// the list is not saved: a load rebuilds it from the saved segment, and
	// the packet goes on from the saved place
	ASSERT_EQ(state_result::ok, save.read_buffer_span(state.data(), state.size()));
	m_machine->postload_all_devices();
	exchange({}, attotime::from_msec(200));
	EXPECT_EQ(rest, values());

	// another segment in between: the load brings back the saved one's list
	mount(archive("u.npz", { { "000009.nabu", { 1 } } }));
	fetch(0, 9);
	EXPECT_EQ(1u, adapter->packets().size());
	ASSERT_EQ(state_result::ok, save.read_buffer_span(state.data(), state.size()));
	m_machine->postload_all_devices();
	EXPECT_EQ(3u, adapter->packets().size());
	EXPECT_EQ(5u, adapter->segment());
}

TEST_F(HccaAdapter, LocalImageMembers)
{
	bytes const pak = record(make_packet(1, 0, 0xb1, 0, { 'p', 'a', 'k' }));
	bytes big(65536, 0x22);
	mount(archive("x.npz", {
		{ "000001.pak", pak }, { "000001.nabu", { 'r', 'a', 'w' } },
		{ "000002.nabu", { 'r', 'a', 'w' } },
		{ "000003.nabu", big }, { "000004.nabu", filled(65537, 0x33) },
		{ "000005.nabu", { } } }));

	struct row { u32 segment; u8 answer; u8 type; char const *what; };
	row const rows[] = {
		{ 1, 0x91, 0, "the packet file wins" },
		{ 2, 0x91, 1, "a raw image" },
		{ 3, 0x91, 1, "65,536 bytes" },
		{ 4, 0x90, 0, "65,537 bytes" },
		{ 5, 0x90, 0, "no bytes" },
		{ 6, 0x90, 0, "no such member" },
		{ 0x7fffff, 0x91, 0, "the time segment" },
	};
	for (row const &r : rows)
	{
		EXPECT_EQ((bytes{ 0xe4, r.answer }), request(0, r.segment)) << r.what;
		if (r.answer == 0x91 && r.segment != 0x7fffff)
		{
			EXPECT_EQ(r.type, adapter->segment_type()) << r.what;
			EXPECT_EQ(r.segment, adapter->segment()) << r.what;
		}
		else if (r.answer == 0x90)
		{
			EXPECT_EQ(0u, adapter->segment()) << r.what;
			EXPECT_EQ(0u, adapter->segment_length()) << r.what;
		}
		exchange({ 0x00 });
	}
	EXPECT_EQ(on_line(make_packet(1, 0, 0xb1, 0, { 'p', 'a', 'k' })), fetch(0, 1));
	EXPECT_EQ(on_line(make_packet(3, 0, 0xa1, 0, filled(991, 0x22))), fetch(0, 3));
	// failures say why on the error channel
	EXPECT_NE(std::string::npos, output.error().find("000006")) << output.error();
}

TEST_F(HccaAdapter, LocalImageIsReadOncePerSegment)
{
	std::string const path = archive("once.npz", { { "000001.nabu", { 1, 2, 3 } }, { "000002.nabu", { 4 } } });
	mount(path);
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(0, 1));
	exchange({ 0x00 });
	// with the image gone the segment in the buffer is still served, also
	// after a reset; another one needs the image and is not found
	adapter->unload();
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(0, 1));
	exchange({ 0x00 });
	m_machine->root_device().reset_with_children();
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(0, 1)) << "after a reset";
	exchange({ 0x00 });
	EXPECT_EQ((bytes{ 0xe4, 0x90 }), request(0, 2));
	EXPECT_NE(std::string::npos, output.error().find("000002")) << output.error();
	EXPECT_EQ(0u, adapter->segment_length()) << "a failure empties the buffer";
	EXPECT_EQ((bytes{ 0xe4, 0x90 }), request(0, 1));
}

TEST_F(HccaAdapter, LocalImageChoice)
{
	// nothing mounted: not found
	EXPECT_EQ((bytes{ 0xe4, 0x90 }), request(0, 1));

	std::string const zip = archive("x.zip", { { "000001.nabu", { 1 } } });
	EXPECT_TRUE(adapter->load(zip));
	EXPECT_EQ("Invalid image", adapter->error_text());
	EXPECT_FALSE(adapter->exists());

	std::string const upper = folder.file("X.NPZ");
	std::rename(zip.c_str(), upper.c_str());
	EXPECT_FALSE(adapter->load(upper));
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(0, 1));
	exchange({ 0x00 });

	// a file that is no archive at all: the message names it
	folder.write("junk.npz", std::string(100, 'j'));
	mount(folder.file("junk.npz"));
	EXPECT_EQ((bytes{ 0xe4, 0x90 }), request(0, 2));
	exchange({ 0x00 });
	EXPECT_NE(std::string::npos, output.error().find(":hcca:hcca_local: segment 000002 not served: Bad archive signature (" + folder.file("junk.npz") + ")\n"))
			<< output.error();

	// a member whose deflated bytes are damaged: the message names the
	// member and the archive
	folder.write("d/000004.nabu", std::string(2000, 'd'));
	std::string const deflate = "cd '" + folder.path() + "/d' && zip -q -X ../damaged.npz 000004.nabu";
	ASSERT_EQ(0, std::system(deflate.c_str()));
	std::string damaged = folder.read("damaged.npz");
	for (std::size_t i = 30 + 11 + 2; i < 30 + 11 + 8; ++i)
		damaged[i] = char(~damaged[i]);
	folder.write("damaged.npz", damaged);
	mount(folder.file("damaged.npz"));
	EXPECT_EQ((bytes{ 0xe4, 0x90 }), request(0, 4));
	exchange({ 0x00 });
	EXPECT_NE(std::string::npos, output.error().find(":hcca:hcca_local: segment 000004 not served: Decompression error (000004.nabu in "
			+ folder.file("damaged.npz") + ")\n")) << output.error();

	// a compression method the reader does not have
	folder.write("b/000003.nabu", std::string(2000, 'b'));
	std::string const command = "cd '" + folder.path() + "/b' && zip -q -Z bzip2 ../bz.npz 000003.nabu";
	ASSERT_EQ(0, std::system(command.c_str()));
	mount(folder.file("bz.npz"));
	EXPECT_EQ((bytes{ 0xe4, 0x90 }), request(0, 3));
	EXPECT_NE(std::string::npos, output.error().find("000003")) << output.error();
}

TEST(HccaPackets, Crc)
{
	std::string const check = "123456789";
	EXPECT_EQ(0xd64e, bus::nabu::crc16_genibus(reinterpret_cast<u8 const *>(check.data()), check.size()));
	bytes const header = { 0x00, 0x00, 0x01, 0x00, 0x01, 0x7f, 0xff, 0xff, 0xff, 0x7f, 0x80, 0xb1, 0x00, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63 };
	EXPECT_EQ(0xdfb7, bus::nabu::crc16_genibus(header.data(), header.size()));
	bytes all(256);
	for (int i = 0; i < 256; i++)
		all[i] = u8(i * 37);
	EXPECT_EQ(reference_crc(all), bus::nabu::crc16_genibus(all.data(), all.size()));
}

TEST(HccaPackets, RawDataCut)
{
	struct row { std::size_t size; std::size_t count; u8 first_flags; u8 last_flags; u16 last_offset; std::size_t last_length; };
	row const rows[] = {
		{ 1, 1, 0xb1, 0xb1, 0, 19 },
		{ 991, 1, 0xa1, 0xa1, 0, 1009 },
		{ 992, 2, 0xa1, 0x30, 0x03df, 19 },
		{ 1982, 2, 0xa1, 0x20, 991, 1009 },
		{ 65536, 67, 0xa1, 0x30, 65406, 148 },
	};
	for (row const &r : rows)
	{
		bytes data(r.size);
		for (std::size_t i = 0; i < data.size(); i++)
			data[i] = u8(i ^ (i >> 8));
		std::vector<bus::nabu::segment_packet> packets;
		EXPECT_FALSE(bus::nabu::build_segment_packets(0x0a0b0c, data.data(), u32(data.size()), packets));
		ASSERT_EQ(r.count, packets.size()) << r.size;
		EXPECT_EQ(r.first_flags, packets.front().data[11]) << r.size;
		bytes const last = packet_bytes(packets.back());
		u8 const n = u8(r.count - 1);
		std::size_t const from = std::size_t(n) * 991;
		EXPECT_EQ(make_packet(0x0a0b0c, n, r.last_flags, r.last_offset, bytes(data.begin() + from, data.end())), last) << r.size;
		EXPECT_EQ(r.last_length, last.size()) << r.size;
	}
	std::vector<bus::nabu::segment_packet> none;
	EXPECT_FALSE(bus::nabu::build_segment_packets(1, nullptr, 0, none));
	EXPECT_TRUE(none.empty());
}

TEST(HccaPackets, PacketFiles)
{
	bytes const p0 = make_packet(7, 0, 0xa1, 0, { 1, 2, 3 });
	bytes const p1 = make_packet(7, 1, 0x30, 991, { 4 });
	bytes bad_crc = p0;
	bad_crc[bad_crc.size() - 1] ^= 0xff;
	bad_crc[bad_crc.size() - 2] ^= 0x5a;

	auto join = [] (std::initializer_list<bytes> parts) { bytes all; for (auto const &p : parts) all.insert(all.end(), p.begin(), p.end()); return all; };
	bytes oversized = { 0xf2, 0x03 };   // 1,010
	oversized.resize(2 + 1010, 0);
	bytes past_end = record(p0);
	past_end.pop_back();
	bytes const short_record = { 17, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };

	struct row { bytes file; bool ok; std::vector<bytes> packets; char const *what; };
	row const rows[] = {
		{ join({ record(bad_crc), record(p1) }), true, { p0, p1 }, "CRCs recomputed" },
		{ join({ record(p1), record(p0), record(p0) }), true, { p1 }, "records behind the last ignored" },
		{ join({ record(p0), record(p0), { 0x00 } }), true, { p0, p0 }, "a lone byte at the end" },
		{ oversized, false, { }, "a record over 1,009 bytes" },
		{ join({ record(p0), oversized }), false, { p0 }, "a later oversized record" },
		{ past_end, false, { }, "a record past the data" },
		{ short_record, false, { }, "a record under 18 bytes" },
		{ { 0x05 }, false, { }, "one byte" },
		{ { }, false, { }, "nothing" },
	};
	for (row const &r : rows)
	{
		std::vector<bus::nabu::segment_packet> packets;
		std::error_condition const err = bus::nabu::parse_packet_file(r.file.data(), u32(r.file.size()), packets);
		EXPECT_EQ(r.ok, !err) << r.what;
		if (!r.ok)
		{
			EXPECT_EQ(std::errc::value_too_large, err) << r.what;
		}
		std::vector<bytes> got;
		for (auto const &p : packets)
			got.push_back(packet_bytes(p));
		EXPECT_EQ(r.packets, got) << r.what;
	}
}

} // anonymous namespace
