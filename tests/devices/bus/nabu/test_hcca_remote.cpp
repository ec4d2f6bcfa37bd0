// The remote NABU network adapter on an HCCA port, against a segment server
// in this process on 127.0.0.1: the request it sends (MD5 file name, cycle
// directory chosen at reset), decryption of the downloaded packet file, the
// answers to failed downloads (status, length, bad length, garbage), the
// failures of the exchange itself (refused, closed, stalled, a malformed or
// far too large length), which end the machine's run, cached segments, and
// the settings that refuse a start.

#include "des.h"
#include "bus/nabu/hcca_remote.h"
#include "bus/rs232/rs232.h"

#include "devices/bus/bus_test_support.h"
#include "devices/bus/nabu/hcca_test_uart.h"
#include "utility/http/http_test_server.h"
#include "devices/bus/nabu/segment_test_packets.h"
#include "emu/bare_root_device.h"
#include "emu/fatal_text.h"
#include "osd/output_capture.h"

#include "device/diserial.h"
#include "media/romentry.h"
#include "runtime/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<u8>;
using vorn_test::http_response;
using vorn_test::http_test_server;

using hcca_test::single_packet;
using uart_device = hcca_test::uart_device;

} // anonymous namespace

DEFINE_DEVICE_TYPE(REMOTE_TEST_ROOT, vorn_test::bare_root_device, "remote_test_root", "Remote adapter test root")

namespace {

compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

game_driver const remote_test_system{
	REMOTE_TEST_ROOT, "0", "2026", "VORN", &devtest::test_system_config, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "remotetest" };

void remote_cards(device_slot_interface &slot)
{
	slot.add_card_option("hcca_remote", NABU_NETWORK_ADAPTER_REMOTE);
}

// the test's key and initial vector, as options and as bytes
char const KEY_TEXT[] = "0123456789ABCDEF";
char const IV_TEXT[] = "fedcba9876543210";
std::array<u8, 8> const key = { 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef };
std::array<u8, 8> const iv = { 0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10 };

// MD5 of "000001nabu" and of "ABCDEFnabu" (md5sum)
char const SEGMENT1_NAME[] = "FC-2C-3F-60-CA-05-9A-48-98-31-3D-30-36-42-EB-7D";
char const SEGMENTABCDEF_NAME[] = "C7-15-4E-57-09-5B-EF-B0-40-54-04-79-D2-08-62-C2";

// a packet file of one record, padded to whole DES blocks and encrypted
// as the server holds it
std::string server_file(bytes const &packet, std::size_t size = 0, std::array<u8, 8> const &file_key = key)
{
	bytes file = { u8(packet.size()), u8(packet.size() >> 8) };
	file.insert(file.end(), packet.begin(), packet.end());
	file.resize(size ? size : ((file.size() + 7) & ~std::size_t(7)), 0);
	std::array<u8, 8> chain = iv;
	EXPECT_LE(des_cbc_crypt(file_key.data(), file.data(), u32(file.size()), 0, chain.data()), 1);
	return std::string(file.begin(), file.end());
}

std::string segment_request(char const *cycle, char const *name)
{
	return std::string("GET /") + cycle + "/" + name + ".npak HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

class HccaRemote : public bustest::machine_test
{
protected:
	// builds and starts a machine whose adapter talks to the server given
	void build(std::string const &server, char const *key_text = KEY_TEXT, char const *iv_text = IV_TEXT)
	{
		if (!m_options.find_entry("segment_server"))
			m_options.add_entry_table(bus::nabu::network_adapter_remote::option_table());
		m_options.assign_value("segment_server", server, OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("segment_key", key_text, OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("segment_iv", iv_text, OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("segment_connect", "2", OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("segment_timeout", "2", OPTION_PRIORITY_CMDLINE);
		build_machine([this] (machine_config &config, device_t &owner) {
			auto &port = devtest::add_device<rs232_port_device>(config, owner, "hcca", RS232_PORT, 0);
			port.configure(remote_cards, "hcca_remote");
			port.rxd_handler().set([this] (int s) { if (uart) uart->rxd_w(s); }, "rxd");
			devtest::add_device(config, owner, "uart", HCCA_TEST_UART, 0);
		}, remote_test_system);
		start();
		uart = m_machine->root_device().subdevice<uart_device>("uart");
		uart->port = m_machine->root_device().subdevice<rs232_port_device>("hcca");
		adapter = m_machine->root_device().subdevice<bus::nabu::network_adapter_remote>("hcca:hcca_remote");
		ASSERT_NE(nullptr, adapter);
	}

	bytes exchange(bytes const &data, attotime const &wait = attotime::from_msec(2))
	{
		uart->received.clear();
		uart->send(data);
		run_for(wait);
		return uart->values();
	}

	// requests packet 0 of a segment: the answer after the request's bytes.
	// Unless the caller acknowledges, a found segment is then declined (a
	// byte other than 0x10 puts the adapter back to its commands).
	bytes request(u32 segment, bool acknowledge = false)
	{
		EXPECT_EQ((bytes{ 0x10, 0x06 }), exchange({ 0x84 }));
		bytes const answer = exchange({ 0x00, u8(segment), u8(segment >> 8), u8(segment >> 16) });
		if (!acknowledge && (answer == bytes{ 0xe4, 0x91 }))
			exchange({ 0x00 });
		return answer;
	}

	uart_device *uart = nullptr;
	bus::nabu::network_adapter_remote *adapter = nullptr;
	vorn_test::output_capture output;
};

TEST(HccaRemotePath, Md5NameOfTheStem)
{
	using bus::nabu::network_adapter_remote;
	EXPECT_EQ(std::string("/cycle1/") + SEGMENT1_NAME + ".npak", network_adapter_remote::segment_path(1, true));
	EXPECT_EQ(std::string("/cycle2/") + SEGMENTABCDEF_NAME + ".npak", network_adapter_remote::segment_path(0xabcdef, false));
	// only the 24 bits of the number count
	EXPECT_EQ(network_adapter_remote::segment_path(1, true), network_adapter_remote::segment_path(0x7f000001, true));
}

TEST_F(HccaRemote, DownloadsDecryptsAndSendsASegment)
{
	bytes const packet = single_packet(1, { 'a', 'b', 'c' });
	http_test_server server({ { http_response("200 OK", server_file(packet)) } });
	build(server.host_port());

	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(1, true));
	ASSERT_EQ(1u, server.requests().size());
	EXPECT_EQ(segment_request("cycle1", SEGMENT1_NAME), server.requests()[0]);
	EXPECT_EQ(24u, adapter->segment_length());

	// the decrypted packet goes out, then the end mark
	bytes expected = packet;
	expected.push_back(0x10);
	expected.push_back(0xe1);
	EXPECT_EQ(expected, exchange({ 0x10, 0x06 }, attotime::from_msec(20)));

	// the same segment again: from the buffer, no traffic
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(1));
	// and the time segment never reaches the network
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(0x7fffff));
	EXPECT_EQ(1u, server.requests().size());
}

TEST_F(HccaRemote, CycleSettingTakesEffectAtReset)
{
	http_test_server server({ { http_response("404 Not Found", "") }, { http_response("404 Not Found", "") },
			{ http_response("404 Not Found", "") } });
	build(server.host_port());
	EXPECT_TRUE(adapter->cycle1());

	port("hcca:hcca_remote:CONFIG").set_value(0x00);
	request(1);
	m_machine->root_device().reset_with_children();
	EXPECT_FALSE(adapter->cycle1());
	request(1);
	port("hcca:hcca_remote:CONFIG").set_value(0x02);
	request(1);

	auto const requests = server.requests();
	ASSERT_EQ(3u, requests.size());
	EXPECT_EQ(segment_request("cycle1", SEGMENT1_NAME), requests[0]);
	EXPECT_EQ(segment_request("cycle2", SEGMENT1_NAME), requests[1]);
	EXPECT_EQ(segment_request("cycle2", SEGMENT1_NAME), requests[2]);
}

// the setting changed as the machine configuration menu changes it, and
// the machine reset before any frame passes: the reset reads the new value
TEST_F(HccaRemote, ACycleChosenInTheMenuReachesAResetInTheSameFrame)
{
	http_test_server server({ { http_response("404 Not Found", "") } });
	build(server.host_port());
	ASSERT_TRUE(adapter->cycle1());

	ioport_field *cycle = nullptr;
	for (auto const &field : port("hcca:hcca_remote:CONFIG").fields())
		if (field->name() == "Network Cycle")
			cycle = field.get();
	ASSERT_NE(nullptr, cycle);
	ioport_field_user_settings settings;
	cycle->get_user_settings(settings);
	settings.value = 0x00;      // "Cycle 2"
	cycle->set_user_settings(settings);
	m_machine->soft_reset(0);

	EXPECT_FALSE(adapter->cycle1());
	request(1);
	auto const requests = server.requests();
	ASSERT_EQ(1u, requests.size());
	EXPECT_EQ(segment_request("cycle2", SEGMENT1_NAME), requests[0]);
}

TEST_F(HccaRemote, FailedDownloadsAnswerNotFoundAndSayWhy)
{
	bytes const packet = single_packet(1, { 'x' });
	std::string const file = server_file(packet);
	struct row
	{
		char const *what;
		http_test_server::reply reply;
		char const *reason;     // on the error channel
	};
	row const rows[] = {
		{ "status other than 200 OK", { http_response("404 Not Found", file) }, "not served: the server answered \"404 Not Found\"\n" },
		{ "status text in other case", { http_response("200 ok", file) }, "not served: the server answered \"200 ok\"\n" },
		{ "no length (chunked)", { "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n" + file.substr(0, 8) + "\r\n0\r\n\r\n" },
				"not served: the server's answer gives no Content-Length\n" },
		{ "length 0", { http_response("200 OK", "") }, "not served: the server sent an empty file (Content-Length 0)\n" },
		{ "length 65537", { http_response("200 OK", std::string(65537, 'x')) }, "not served: the server's file of 65537 bytes is larger than a segment (65536 bytes)\n" },
		{ "length no multiple of 8", { http_response("200 OK", file.substr(0, 12)) }, "not served: the server's file of 12 bytes is no whole number of 8-byte DES blocks\n" },
		{ "garbage", { "\x01\x02 garbage\r\n\r\n", true }, "not served: the server answered \"garbage\"\n" },
		// the file of a server whose files are under another key: "found"
		// and then nothing would leave the NABU waiting
		{ "another key", { http_response("200 OK", server_file(packet, 0, { 0x13, 0x34, 0x57, 0x79, 0x9b, 0xbc, 0xdf, 0xf1 })) },
				"could not be read with the key given (-segment_key and -segment_iv)" },
	};
	std::vector<http_test_server::reply> replies;
	// each on its own connection: a kept one that the server closed would be
	// retried, and take the next row's reply
	for (row const &r : rows)
	{
		replies.push_back(r.reply);
		replies.back().close_after = !r.reply.stall;
	}
	replies.push_back({ http_response("200 OK", file) });
	http_test_server server(replies);
	build(server.host_port());

	for (row const &r : rows)
	{
		std::size_t const errors_before = output.error().size();
		EXPECT_EQ((bytes{ 0xe4, 0x90 }), request(1)) << r.what;
		EXPECT_EQ(0u, adapter->segment_length()) << r.what;
		std::string const said = output.error().substr(errors_before);
		EXPECT_NE(std::string::npos, said.find("000001")) << r.what << ": " << said;
		EXPECT_NE(std::string::npos, said.find(r.reason)) << r.what << ": " << said;
	}

	// the machine runs on and the adapter serves the next good download
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(1));
	EXPECT_EQ(std::size(rows) + 1, server.requests().size());
}

TEST_F(HccaRemote, VersionOneZeroAndTheLargestSegment)
{
	bytes const packet = single_packet(2, bytes(991 - 17, 0x5a));
	http_test_server server({
			{ "HTTP/1.0 200 OK\r\nContent-Length: 1024\r\n\r\n" + server_file(packet, 1024) },
			{ http_response("200 OK", server_file(packet, 65536)) },
			{ http_response("200 OK", server_file(packet, 65530 & ~7u) + std::string(2, '\0')) } });
	build(server.host_port());
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(2));
	EXPECT_EQ(1024u, adapter->segment_length());
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(3));
	EXPECT_EQ(65536u, adapter->segment_length());
	// 65,530 bytes are read into the buffer, then refused: not served later
	EXPECT_EQ((bytes{ 0xe4, 0x90 }), request(4));
	EXPECT_EQ(0u, adapter->segment_length());
}

TEST_F(HccaRemote, FailureClearsTheCacheForTheNextRequest)
{
	bytes const packet = single_packet(1, { 'q' });
	http_test_server server({ { http_response("200 OK", server_file(packet)) }, { http_response("404 Not Found", "") },
			{ http_response("200 OK", server_file(packet)) } });
	build(server.host_port());
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(1));
	EXPECT_EQ((bytes{ 0xe4, 0x90 }), request(5));
	EXPECT_EQ((bytes{ 0xe4, 0x91 }), request(1));
	EXPECT_EQ(3u, server.requests().size());
}

// A failure of the exchange itself ends the machine's run with a fatal
// error that names the server and says what the peer did or which step
// failed (the program prints it and exits with the fatal error's code),
// and the NABU is not told "not found" to ask again
TEST_F(HccaRemote, FailuresOfTheExchangeEndTheRunNamingTheServer)
{
	std::string unreachable;
	{
		http_test_server closed({});
		unreachable = closed.host_port();
	}
	std::string const failed = " failed on segment 000001: ";
	std::string const unreadable = " sent an answer to segment 000001 that cannot be read: ";
	struct row
	{
		char const *what;
		std::vector<http_test_server::reply> replies;   // none: nobody listens
		std::string message;                             // the fatal error's text after the server
	};
	row const rows[] = {
		{ "refused", { }, failed + "connecting to " + unreachable + ": Connection refused" },
		{ "closed without answer", { { "", true } }, failed + "receiving the response" },
		{ "short body", { { "HTTP/1.1 200 OK\r\nContent-Length: 64\r\n\r\n" + std::string(16, 'x'), true } }, failed + "receiving the response" },
		{ "silent server", { { "", false, true } }, failed + "receiving the response: Connection timed out" },
		{ "malformed length", { { "HTTP/1.1 200 OK\r\nContent-Length: 1x\r\n\r\n", true } }, unreadable + "the Content-Length \"1x\" is not a number" },
		{ "negative length", { { "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello", true } }, unreadable + "the Content-Length \"-5\" is not a number" },
		{ "length past 64 bits", { { "HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551616\r\n\r\n", true } },
				unreadable + "the Content-Length \"18446744073709551616\" is out of range" },
		{ "chunk size 2^64 - 1", { { "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\nabc", true } },
				unreadable + "the chunk size \"ffffffffffffffff\" is out of range" },
		{ "chunk size no number", { { "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", true } },
				unreadable + "the chunk size line \"zz\" holds no hexadecimal number" },
		{ "length 2^32 + 8", { { "HTTP/1.1 200 OK\r\nContent-Length: 4294967304\r\n\r\n" + std::string(8, 'x'), true } }, failed + "response body of 4294967304 bytes" },
	};
	for (row const &r : rows)
	{
		SCOPED_TRACE(r.what);
		std::unique_ptr<http_test_server> server;
		if (!r.replies.empty())
			server = std::make_unique<http_test_server>(r.replies);
		std::string const host_port = server ? server->host_port() : unreachable;
		build(host_port);
		std::size_t const errors_before = output.error().size();

		EXPECT_EQ((bytes{ 0x10, 0x06 }), exchange({ 0x84 }));
		std::string message = "(none)";
		try
		{
			// the request's last byte reaches the adapter in this run
			exchange({ 0x00, 0x01, 0x00, 0x00 }, attotime::from_msec(20));
		}
		catch (emu_fatalerror const &e)
		{
			message = e.what();
		}
		EXPECT_EQ(0u, message.find("Segment server (-segment_server " + host_port + ")" + r.message)) << message;
		// no "not found" for the NABU, no line of its own for the user
		bytes const answer = uart->values();
		EXPECT_EQ(answer.end(), std::find(answer.begin(), answer.end(), u8(0x90)));
		EXPECT_EQ("", output.error().substr(errors_before));
		if (server)
		{
			EXPECT_EQ(1u, server->requests().size());
		}
		// the next row's machine starts without this one's devices
		m_machine.reset();
		uart = nullptr;
		adapter = nullptr;
	}
}

TEST_F(HccaRemote, BadSettingsRefuseTheStartNamingTheOption)
{
	struct row { char const *server; char const *key; char const *iv; char const *option; };
	row const rows[] = {
		{ "", KEY_TEXT, IV_TEXT, "segment_server" },
		{ "host:http", KEY_TEXT, IV_TEXT, "segment_server" },
		{ "host:70000", KEY_TEXT, IV_TEXT, "segment_server" },
		{ ":8080", KEY_TEXT, IV_TEXT, "segment_server" },
		{ "host name", KEY_TEXT, IV_TEXT, "segment_server" },
		{ "host\r\nX-Injected: 1", KEY_TEXT, IV_TEXT, "segment_server" },
		{ "host:80", "", IV_TEXT, "segment_key" },
		{ "host:80", "0123456789ABCDE", IV_TEXT, "segment_key" },
		{ "host:80", "0123456789ABCDEG", IV_TEXT, "segment_key" },
		{ "host:80", KEY_TEXT, "", "segment_iv" },
		{ "host:80", KEY_TEXT, "fedcba98765432100", "segment_iv" },
	};
	for (row const &r : rows)
	{
		std::string const fatal = vorn_test::fatal_text([&] { build(r.server, r.key, r.iv); });
		EXPECT_NE(std::string::npos, fatal.find(r.option)) << r.server << " " << r.key << " " << r.iv << ": " << fatal;
		m_machine.reset();
		m_config.reset();
	}
}

} // anonymous namespace
