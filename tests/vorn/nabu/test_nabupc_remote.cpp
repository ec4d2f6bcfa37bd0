// The NABU PC with the homebrew boot ROM and the remote network adapter on
// its HCCA port: the ROM loads segment 1 packet by packet; the adapter
// downloads its file once from a segment server in this process (a packet
// file of three packets, DES-CBC encrypted under the test's key and initial
// vector) and serves the later packets from its buffer; the program prints
// its text on the Centronics printer.  A server without the file stops the
// boot, and the machine runs on; a server that cannot be reached ends the
// program's run with the fatal error's exit code.

#include "vorn/nabu/nabupc_printer_machine.h"

#include "des.h"
#include "bus/nabu/hcca_remote.h"

#include "front_end/lua/program_run.h"
#include "utility/http/http_test_server.h"

#include <array>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

#if defined(VORN_PROGRAM)
// the vorn program as a user runs it, against a server that refuses the
// connection (a port held bound and not listening): the run ends at the
// first segment request with the server and the failed step named, and
// exit code 3
TEST(NabuPCRemoteProgram, AServerThatRefusesEndsTheRunWithTheFatalErrorCode)
{
	int const holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	ASSERT_GE(holder, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	ASSERT_EQ(0, ::bind(holder, reinterpret_cast<sockaddr *>(&address), sizeof(address)));
	socklen_t length = sizeof(address);
	ASSERT_EQ(0, ::getsockname(holder, reinterpret_cast<sockaddr *>(&address), &length));
	std::string const server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

	vorn_test::scratch_folder folder;
	lua_test::program_result const result = lua_test::run_program({ VORN_PROGRAM, "nabupc", "-rompath", VORN_BUILD_DIR,
			"-hcca", "hcca_remote", "-segment_server", server, "-segment_key", KEY_TEXT, "-segment_iv", IV_TEXT,
			"-video", "none", "-sound", "none", "-nothrottle", "-seconds_to_run", "30", "-noreadconfig" }, "", folder.path());
	::close(holder);
	EXPECT_EQ(3, result.code);
	std::string const expected = "Fatal error: Segment server (-segment_server " + server + ") failed on segment 000001: connecting to " + server + ": Connection refused\n";
	EXPECT_NE(std::string::npos, result.err.find(expected)) << result.err;
	// no "not served" lines for a NABU asking again and again
	EXPECT_EQ(std::string::npos, result.err.find("not served")) << result.err;
}
#endif

} // anonymous namespace
