// The NABU PC with the homebrew boot ROM and the remote network adapter on
// its HCCA port: the ROM loads segment 1 packet by packet; the adapter
// downloads its file once from a segment server in this process (a packet
// file of three packets, DES-CBC encrypted under the test's key and initial
// vector) and serves the later packets from its buffer; the program prints
// its text on the Centronics printer.  A server without the file stops the
// boot, and the machine runs on.

#include "vorn/nabu/nabupc.h"

#include "bus/nabu/des.h"
#include "bus/nabu/hcca_remote.h"
#include "cpu/z80/z80.h"

#include "devices/bus/nabu/http_test_server.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "emucore.h"
#include "media/diimage.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<u8>;
using vorn_test::http_response;
using vorn_test::http_test_server;

constexpr offs_t STATUS = 0xc006;
constexpr offs_t PACKETS = 0xc008;
constexpr offs_t LOADAT = 0x140d;
constexpr offs_t TEXT_AT = 0x0834;     // past two full packets

char const KEY_TEXT[] = "133457799BBCDFF1";
char const IV_TEXT[] = "0011223344556677";
std::array<u8, 8> const key = { 0x13, 0x34, 0x57, 0x79, 0x9b, 0xbc, 0xdf, 0xf1 };
std::array<u8, 8> const iv = { 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77 };

// MD5 of "000001nabu" (md5sum)
char const SEGMENT1_REQUEST[] = "GET /cycle1/FC-2C-3F-60-CA-05-9A-48-98-31-3D-30-36-42-EB-7D.npak HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// prints the text at LOADAT + TEXT_AT on the Centronics port (as
// tests/vorn/nabu/segment_print.asm, with the text further on), sets STATUS
// to 3 and waits
bytes print_program(std::string const &text)
{
	offs_t const text_address = LOADAT + TEXT_AT;
	bytes p = {
		0x21, u8(text_address), u8(text_address >> 8), 0x7e, 0xb7, 0x28, 0x1a, 0xd3, 0xb0, 0xaf, 0xd3, 0x00,
		0x3e, 0x04, 0xd3, 0x00, 0x06, 0x0a, 0x10, 0xfe, 0x3e, 0x0f, 0xd3, 0x41,
		0xdb, 0x40, 0xcb, 0x67, 0x20, 0xf6, 0x23, 0x18, 0xe2, 0x3e, 0x03, 0x32,
		0x06, 0xc0, 0x3e, 0x24, 0xd3, 0x00, 0xfb, 0x76, 0x18, 0xfd };
	p.resize(TEXT_AT, 0x00);
	p.insert(p.end(), text.begin(), text.end());
	p.push_back(0x00);
	return p;
}

// the server's file of raw data: a packet file (CRC bytes left zero: the
// adapter computes them), padded to whole blocks and encrypted
std::string server_file(u32 segment, bytes const &data)
{
	bytes file;
	for (std::size_t offset = 0, k = 0; offset < data.size(); offset += 991, k++)
	{
		std::size_t const n = std::min<std::size_t>(991, data.size() - offset);
		u8 const flags = u8(((k == 0) ? 0xa1 : 0x20) | ((n < 991) ? 0x10 : 0x00));
		bytes p = { u8(segment >> 16), u8(segment >> 8), u8(segment), u8(k), 0x01, 0x7f, 0xff, 0xff, 0xff, 0x7f, 0x80,
			flags, u8(k), 0x00, u8(offset >> 8), u8(offset) };
		p.insert(p.end(), data.begin() + offset, data.begin() + offset + n);
		p.push_back(0x00);
		p.push_back(0x00);
		file.push_back(u8(p.size()));
		file.push_back(u8(p.size() >> 8));
		file.insert(file.end(), p.begin(), p.end());
	}
	file.resize((file.size() + 7) & ~std::size_t(7), 0);
	std::array<u8, 8> chain = iv;
	bus::nabu::des_cbc_crypt(key.data(), file.data(), u32(file.size()), 0, chain.data());
	return std::string(file.begin(), file.end());
}

std::string read_file(std::string const &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class NabuPCRemote : public ::testing::Test
{
protected:
	~NabuPCRemote() override
	{
		machine.reset();
		config.reset();
	}

	// the machine with the remote adapter on the server and a printer
	// writing to the printout file
	void boot(std::string const &server)
	{
		options.add_entry_table(bus::nabu::network_adapter_remote::option_table());
		options.select_system(&driver_nabupc);
		options.slot_option_by_name("centronics")->specify("printer");
		options.slot_option_by_name("hcca")->specify("hcca_remote");
		options.reevaluate_slot_and_image_options();
		options.image_option_by_name("printout").assign_value(printout);
		options.assign_value("segment_server", server, 151);
		options.assign_value("segment_key", KEY_TEXT, 151);
		options.assign_value("segment_iv", IV_TEXT, 151);

		std::string const rom = read_file(VORN_NABUPC_BOOT_ROM);
		roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", rom);
		options.assign_value("rompath", roms.path(), 151);
		options.assign_value_int("throttle", 0, 151);
		config = std::make_unique<machine_config>(driver_nabupc, options);
		machine = std::make_unique<running_machine>(*config);
		machine->start_machine();
		machine->ioport().set_safe_to_read(true);
		machine->soft_reset(0);
	}

	void run_for(attotime const &duration)
	{
		attotime const end = machine->time() + duration;
		while (machine->time() < end)
			machine->scheduler().run_timeslice();
	}

	u8 ram(offs_t address) { return machine->root_device().subdevice<z80_device>("maincpu")->space(AS_PROGRAM).read_8(address); }

	std::string printed()
	{
		machine->root_device().subdevice<device_image_interface>("centronics:printer:printer")->unload();
		return read_file(printout);
	}

	vorn_test::scratch_folder roms;
	vorn_test::scratch_folder folder;
	vorn_test::output_capture output;
	std::string const printout = folder.file("printout.prn");
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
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
