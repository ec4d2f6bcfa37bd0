// The NABU PC with the homebrew boot ROM and the local network adapter on
// its HCCA port: the ROM loads segment 1 packet by packet from a ZIP image
// the test makes (a program spread over three packets, as a raw image and
// as a packet file) and runs it, and the program prints its text on the
// Centronics printer.  The image the run command serves, assembled by the
// build, goes the same way, and prints its whole line also when the boot
// ROM leaves the printer strobe low, as the genuine BIOS does.

#include "vorn/nabu/nabupc_printer_machine.h"

#include "bus/nabu/hcca_adapter.h"

#include <cstdlib>

namespace {

using namespace nabupc_test;

class NabuPCHcca : public printer_machine
{
protected:
	// a ZIP image of one member, made with the zip tool
	std::string image_of(std::string const &member, bytes const &data)
	{
		folder.write("m/" + member, std::string(data.begin(), data.end()));
		std::string const command = "cd '" + folder.path() + "/m' && zip -q ../segments.npz '" + member + "'";
		EXPECT_EQ(0, std::system(command.c_str())) << command;
		return folder.file("segments.npz");
	}

	// the local adapter serving the image
	void boot(std::string const &npz, std::string const &rom = homebrew_rom())
	{
		printer_machine::boot("hcca_local", [&npz] (emu_options &options) { options.image_option_by_name("npz_file").assign_value(npz); }, rom);
	}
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

// The genuine BIOS leaves the printer strobe low; the printer latches a
// byte only on a falling edge.  The homebrew ROM's first control write
// (ld a, 0x04 / out (0x00), a: strobe idle high, ROM visible, lamps off)
// made 0x00 keeps the strobe low from reset until the program runs.
TEST_F(NabuPCHcca, TheRunCommandsImagePrintsItsWholeLineWhenTheBootRomLeftTheStrobeLow)
{
	std::string rom = homebrew_rom();
	std::string const first_control_write("\x3e\x04\xd3\x00", 4);
	std::string::size_type const at = rom.find(first_control_write);
	ASSERT_NE(std::string::npos, at);
	rom[at + 1] = 0x00;

	boot(VORN_NABUPC_HELLO_NPZ, rom);
	run_for(attotime::from_msec(500));
	EXPECT_EQ(3, ram(STATUS));
	EXPECT_EQ("HELLO FROM THE NABU PC!\r\n", printed());
}

} // anonymous namespace
