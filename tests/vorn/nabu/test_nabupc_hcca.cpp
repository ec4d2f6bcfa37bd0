// The NABU PC with the homebrew boot ROM and the local network adapter on
// its HCCA port: the ROM loads segment 1 packet by packet from a ZIP image
// the test makes (a program spread over three packets, as a raw image and
// as a packet file) and runs it, and the program prints its text on the
// Centronics printer.  The image the run command serves, assembled by the
// build, goes the same way.

#include "vorn/nabu/nabupc.h"

#include "bus/nabu/hcca_adapter.h"
#include "cpu/z80/z80.h"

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

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<u8>;

constexpr offs_t STATUS = 0xc006;
constexpr offs_t PACKETS = 0xc008;
constexpr offs_t LOADAT = 0x140d;
constexpr offs_t TEXT_AT = 0x0834;     // past two full packets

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

// the packet file of raw data: records of a little-endian length and a
// packet whose CRC bytes are left zero (the adapter computes them)
bytes packet_file(u32 segment, bytes const &data)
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
	return file;
}

std::string read_file(std::string const &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class NabuPCHcca : public ::testing::Test
{
protected:
	~NabuPCHcca() override
	{
		machine.reset();
		config.reset();
	}

	// a ZIP image of one member, made with the zip tool
	std::string image_of(std::string const &member, bytes const &data)
	{
		folder.write("m/" + member, std::string(data.begin(), data.end()));
		std::string const command = "cd '" + folder.path() + "/m' && zip -q ../segments.npz '" + member + "'";
		EXPECT_EQ(0, std::system(command.c_str())) << command;
		return folder.file("segments.npz");
	}

	// the machine with the local adapter serving the image and a printer
	// writing to the printout file
	void boot(std::string const &npz)
	{
		options.select_system(&driver_nabupc);
		options.slot_option_by_name("centronics")->specify("printer");
		options.slot_option_by_name("hcca")->specify("hcca_local");
		options.reevaluate_slot_and_image_options();
		options.image_option_by_name("printout").assign_value(printout);
		options.image_option_by_name("npz_file").assign_value(npz);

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

TEST_F(NabuPCHcca, LoadsARawImageOverThreePackets)
{
	bytes const program = print_program("LOADED OVER HCCA\r\n");
	ASSERT_GT(program.size(), 2u * 991);
	boot(image_of("000001.nabu", program));
	// three packets of up to 1,009 bytes at 7,500 bytes a second
	run_for(attotime::from_msec(700));
	EXPECT_EQ(3, ram(STATUS));
	EXPECT_EQ(3, ram(PACKETS));
	EXPECT_EQ(0x21, ram(LOADAT));
	EXPECT_EQ('L', ram(LOADAT + TEXT_AT));
	EXPECT_EQ("LOADED OVER HCCA\r\n", printed());
}

TEST_F(NabuPCHcca, LoadsAPacketFile)
{
	boot(image_of("000001.pak", packet_file(1, print_program("FROM A PACKET FILE\r\n"))));
	run_for(attotime::from_msec(700));
	EXPECT_EQ(3, ram(STATUS));
	EXPECT_EQ("FROM A PACKET FILE\r\n", printed());
}

TEST_F(NabuPCHcca, MissingSegmentStopsTheBoot)
{
	boot(image_of("000002.nabu", print_program("NOT THIS ONE\r\n")));
	run_for(attotime::from_msec(300));
	EXPECT_EQ(0xff, ram(STATUS));
	EXPECT_EQ("", printed());
	EXPECT_NE(std::string::npos, output.error().find("000001")) << output.error();
}

TEST_F(NabuPCHcca, TheRunCommandsImage)
{
	boot(VORN_NABUPC_HELLO_NPZ);
	run_for(attotime::from_msec(500));
	EXPECT_EQ(3, ram(STATUS));
	EXPECT_EQ("HELLO FROM THE NABU PC!\r\n", printed());
}

} // anonymous namespace
