// The NABU PC with the homebrew boot ROM and the remote network adapter on
// its HCCA port: the ROM loads segment 1 packet by packet; the adapter
// downloads its file once from a segment server in this process (a packet
// file of three packets, DES-CBC encrypted under the test's key and initial
// vector) and serves the later packets from its buffer; the program prints
// its text on the Centronics printer.  A server without the file stops the
// boot, and the machine runs on.

#include "vorn/nabu/nabupc_printer_machine.h"

#include "des.h"
#include "bus/nabu/hcca_remote.h"

#include "utility/http/http_test_server.h"

#include <array>

namespace {

using namespace nabupc_test;
using vorn_test::http_response;
using vorn_test::http_test_server;

char const KEY_TEXT[] = "133457799BBCDFF1";
char const IV_TEXT[] = "0011223344556677";
std::array<u8, 8> const key = { 0x13, 0x34, 0x57, 0x79, 0x9b, 0xbc, 0xdf, 0xf1 };
std::array<u8, 8> const iv = { 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77 };

// MD5 of "000001nabu" (md5sum)
char const SEGMENT1_REQUEST[] = "GET /cycle1/FC-2C-3F-60-CA-05-9A-48-98-31-3D-30-36-42-EB-7D.npak HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// the server's file of raw data: a packet file (CRC bytes left zero: the
// adapter computes them), padded to whole blocks and encrypted
std::string server_file(u32 segment, bytes const &data)
{
	bytes file = packet_file(segment, data);
	file.resize((file.size() + 7) & ~std::size_t(7), 0);
	std::array<u8, 8> chain = iv;
	des_cbc_crypt(key.data(), file.data(), u32(file.size()), 0, chain.data());
	return std::string(file.begin(), file.end());
}

class NabuPCRemote : public printer_machine
{
protected:
	// the remote adapter on the server, with the test's key and vector
	void boot(std::string const &server)
	{
		options.add_entry_table(bus::nabu::network_adapter_remote::option_table());
		printer_machine::boot("hcca_remote", [&server] (emu_options &options)
		{
			options.assign_value("segment_server", server, OPTION_PRIORITY_CMDLINE);
			options.assign_value("segment_key", KEY_TEXT, OPTION_PRIORITY_CMDLINE);
			options.assign_value("segment_iv", IV_TEXT, OPTION_PRIORITY_CMDLINE);
		});
	}
};

TEST_F(NabuPCRemote, LoadsAnEncryptedSegmentAndPrintsIt)
{
	bytes const program = print_program("DOWNLOADED AND DECRYPTED\r\n");
	ASSERT_GT(program.size(), 2u * 991);
	http_test_server server({ { http_response("200 OK", server_file(1, program)) } });
	boot(server.host_port());

	run_for(attotime::from_msec(700));
	EXPECT_EQ(3, ram(STATUS));
	EXPECT_EQ(3, ram(PACKETS));
	EXPECT_EQ("DOWNLOADED AND DECRYPTED\r\n", printed());

	// one download for the three packets
	auto const requests = server.requests();
	ASSERT_EQ(1u, requests.size());
	EXPECT_EQ(SEGMENT1_REQUEST, requests[0]);
}

TEST_F(NabuPCRemote, ServerWithoutTheFileStopsTheBootNotTheMachine)
{
	http_test_server server({ { http_response("404 Not Found", "") } });
	boot(server.host_port());
	run_for(attotime::from_msec(300));
	EXPECT_EQ(0xff, ram(STATUS));
	EXPECT_EQ("", printed());
	EXPECT_NE(std::string::npos, output.error().find("000001")) << output.error();
	// the emulation went on past the answer
	EXPECT_GE(machine->time(), attotime::from_msec(300));
}

} // anonymous namespace
