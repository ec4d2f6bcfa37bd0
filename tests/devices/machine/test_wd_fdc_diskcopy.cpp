// A whole-disk copy through the WD2797 as the NABU PC floppy card wires it:
// a Z80 program (tests/data/nabupc/diskcopy.asm, assembled by the build)
// on the card's ports reads a double-sided CP/M disk made by
// cpmtools from drive 0 and formats and writes a newly created disk in
// drive 1 with Write Track and Write Sector.  Once unloaded, the copy is
// the same file and cpmtools lists and copies out the same files.

#include "devices/cpu/z80/z80_test_system.h"
#include "devices/imagedev/floppy_test_system.h"

#include "machine/wd_fdc.h"
#include "media_formats/cpmtools_folder.h"
#include "z80_programs/diskcopy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using floppytest::add_nabu_connector;

constexpr u16 RESULT = 0x0f00, FAILCMD = 0x0f01, FAILCYL = 0x0f02, FAILSEC = 0x0f03;

class WdDiskCopy : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::string const missing = m_folder.prepare("cpmls mkfs.cpm cpmcp");
		ASSERT_TRUE(missing.empty()) << missing;
	}

	int run(std::string const &command, std::string *output = nullptr) { return m_folder.run(command, output); }

	std::set<std::string> listing(std::string const &image)
	{
		std::string out;
		int status = -1;
		std::set<std::string> names = m_folder.listing("nabu-ds", image, &out, &status);
		EXPECT_EQ(0, status) << out;
		return names;
	}

	// the system: the Z80 at 3.58 MHz, the controller at 1 MHz with ready
	// forced on ports 0xC0-0xC3 and the card's latch on 0xCF
	void build()
	{
		m_machine = std::make_unique<z80_test::machine>(z80_test::setup().devices([] (machine_config &config, device_t &owner)
		{
			add_nabu_connector(config, owner, "0");
			add_nabu_connector(config, owner, "1");
			devtest::add_device<wd_fdc_device_base>(config, owner, "fdc", WD2797, 1'000'000).set_ready_forced(true);
		}));
		// the scheduler hands control back only when a timer fires: a tick
		// keeps the test's loop going once the drives' motors are off
		m_machine->running.scheduler().allocate_timer(timer_expired_delegate([] (s32) { }, "diskcopy_test::tick"))
				.arm(attotime::from_msec(1), 0, attotime::from_msec(1));
		m_machine->port_reader = [this] (u16 port) -> u8
		{
			u8 const p = u8(port);
			return p >= 0xc0 && p <= 0xc3 ? fdc().read_register(p & 3) : 0xff;
		};
		m_machine->port_writer = [this] (u16 port, u8 data)
		{
			u8 const p = u8(port);
			if (p >= 0xc0 && p <= 0xc3)
				fdc().write_register(p & 3, data);
			else if (p == 0xcf)
				latch(data);
		};
	}

	// the card's control latch: DDEN, drive 0, drive 1 (wins), motors on
	// while either is selected
	void latch(u8 data)
	{
		fdc().write_dden(data & 1);
		floppy_image_device *sel = nullptr;
		if (data & 2)
			sel = &drive(0);
		if (data & 4)
			sel = &drive(1);
		fdc().set_floppy(sel);
		drive(0).mon_w((data & 6) ? 0 : 1);
		drive(1).mon_w((data & 6) ? 0 : 1);
	}

	template <class T>
	T &dev(char const *tag) { return *m_machine->config.root_device().subdevice<T>(tag); }
	wd_fdc_device_base &fdc() { return dev<wd_fdc_device_base>("fdc"); }
	floppy_image_device &drive(int n) { return dev<floppy_image_device>(n ? "1:525dd" : "0:525dd"); }
	attotime now() const { return m_machine->running.time(); }
	u8 memory(u16 addr) { return m_machine->program().read_8(addr); }

	vorn_test::cpmtools_folder m_folder;
	std::unique_ptr<z80_test::machine> m_machine;
};

// file contents of whole 128-byte records, so cpmcp gives them back as they are
std::string pattern(std::size_t size, u8 seed)
{
	std::string s(size, '\0');
	for (std::size_t i = 0; i < size; i++)
		s[i] = char(u8(i * 7 + seed + (i >> 8)));
	return s;
}

TEST_F(WdDiskCopy, Z80ProgramCopiesACpmtoolsDiskWithWriteTrackAndWriteSector)
{
	std::string out;
	std::string const program(std::begin(z80_program::diskcopy), std::end(z80_program::diskcopy));
	ASSERT_FALSE(program.empty());

	// a double-sided disk with files over most of its tracks; bytes the
	// controller takes as marks in a Write Track stream (F5-F7) are among
	// the file data
	m_folder.write("readme.txt", pattern(3 * 1024, 1));
	m_folder.write("big.bin", pattern(200 * 1024, 2));
	m_folder.write("marks.dat", std::string(8 * 1024, char(0xf5)) + std::string(4 * 1024, char(0xf7)));
	m_folder.write("last.bin", pattern(100 * 1024, 3));
	ASSERT_EQ(0, run("mkfs.cpm -f nabu-ds source.img", &out)) << out;
	ASSERT_EQ(0, run("cpmcp -f nabu-ds source.img readme.txt big.bin marks.dat last.bin 0:", &out)) << out;
	std::string source = m_folder.read("source.img");
	ASSERT_GT(source.size(), 300'000u);   // data reaches the last cylinders
	ASSERT_LE(source.size(), 409'600u);
	source.resize(409'600, char(0xe5));   // mkfs.cpm stops after the last used block
	m_folder.write("source.img", source);

	build();
	ASSERT_FALSE(drive(0).load(m_folder.file("source.img")));
	ASSERT_FALSE(drive(1).create(m_folder.file("copy.img")));

	for (std::size_t i = 0; i < program.size(); i++)
		m_machine->program().write_8(offs_t(i), u8(program[i]));
	m_machine->cpu.m_pc.w.l = 0;
	m_machine->cpu.m_halt = 0;
	// each cylinder takes eight turns of the disks, 1.6 seconds
	attotime const limit = attotime::from_seconds(100);
	while (!m_machine->cpu.m_halt && now() < limit)
		m_machine->running.scheduler().run_timeslice();
	ASSERT_TRUE(m_machine->cpu.m_halt) << "the copy did not finish";
	ASSERT_EQ(0, memory(RESULT)) << "command " << std::hex << int(memory(FAILCMD)) << " failed on cylinder "
			<< std::dec << int(memory(FAILCYL)) << " sector " << int(memory(FAILSEC));

	drive(1).unload();
	drive(0).unload();
	std::string const copy = m_folder.read("copy.img");
	ASSERT_EQ(source.size(), copy.size());
	std::size_t first = 0;
	while (first < copy.size() && copy[first] == source[first])
		first++;
	EXPECT_EQ(copy.size(), first) << "first difference at cylinder " << first / 10240 << " side " << first / 5120 % 2
			<< " sector " << first / 1024 % 5 + 1;
	EXPECT_EQ(0, run("cmp source.img copy.img", &out)) << out;
	EXPECT_EQ(source, m_folder.read("source.img"));   // the source is left as it was

	std::set<std::string> const names = listing("copy.img");
	EXPECT_EQ(listing("source.img"), names);
	EXPECT_EQ((std::set<std::string>{ "big.bin", "last.bin", "marks.dat", "readme.txt" }), names);
	ASSERT_EQ(0, run("mkdir out && cpmcp -f nabu-ds copy.img 0:marks.dat 0:last.bin out/", &out)) << out;
	EXPECT_EQ(m_folder.read("marks.dat"), m_folder.read("out/marks.dat"));
	EXPECT_EQ(m_folder.read("last.bin"), m_folder.read("out/last.bin"));
}

} // anonymous namespace
