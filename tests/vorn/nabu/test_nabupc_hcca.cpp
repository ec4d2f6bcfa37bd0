// The NABU PC with the homebrew boot ROM and the local network adapter on
// its HCCA port: the ROM loads segment 1 packet by packet from a ZIP image
// the test makes (a program spread over three packets, as a raw image and
// as a packet file) and runs it, and the program prints its text on the
// Centronics printer.  The image the run command serves, assembled by the
// build, goes the same way.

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
	void boot(std::string const &npz)
	{
		printer_machine::boot("hcca_local", [&npz] (emu_options &options) { options.image_option_by_name("npz_file").assign_value(npz); });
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

} // anonymous namespace
