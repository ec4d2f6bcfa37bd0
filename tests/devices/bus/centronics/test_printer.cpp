// The Centronics port with and without the plain printer: start levels,
// pin 35, the printer's 22 us handshake, bytes landing in the printout file,
// and a host that strobes too early.

#include "bus/centronics/ctronics.h"
#include "bus/centronics/printer.h"
#include "imagedev/printer.h"

#include "emu/bare_root_device.h"
#include "devices/bus/bus_test_support.h"
#include "osd/scratch_folder.h"

#include "media/romentry.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(CENTRONICS_TEST_ROOT, vorn_test::bare_root_device, "centronics_test_root", "Centronics test root")

namespace {

compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

game_driver const centronics_test_system{
	CENTRONICS_TEST_ROOT, "0", "2026", "VORN", &devtest::test_system_config, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "ctrtest" };

// what the host saw: (line, level, time in us)
struct event { char const *line; int level; s64 us; };

class CentronicsPort : public bustest::machine_test
{
protected:
	// the host drives its strobe line idle (high) before the first byte:
	// the printer starts with the level it last received, 0
	void start_idle()
	{
		start();
		port().write_strobe(1);
	}

	void build(char const *card)
	{
		build_machine([this, card] (machine_config &config, device_t &owner) {
			auto &port = devtest::add_device<centronics_device>(config, owner, "centronics", CENTRONICS, 0);
			port.configure(centronics_options, card);
			port.busy_handler().set([this] (int s) { record("busy", s); }, "busy");
			port.ack_handler().set([this] (int s) { record("ack", s); }, "ack");
			port.perror_handler().set([this] (int s) { record("perror", s); }, "perror");
			port.select_handler().set([this] (int s) { record("select", s); }, "select");
			port.fault_handler().set([this] (int s) { record("fault", s); }, "fault");
			port.pin35_handler().set([this] (int s) { record("pin35", s); }, "pin35");
		}, centronics_test_system);
	}

	void record(char const *line, int level)
	{
		s64 const us = m_machine->phase() >= 0 ? s64(now().as_double() * 1e6 + 0.5) : 0;
		events.push_back({ line, level, us });
	}

	centronics_device &port() { return *m_machine->root_device().subdevice<centronics_device>("centronics"); }
	printer_image_device &image() { return *m_machine->root_device().subdevice<printer_image_device>("centronics:printer:printer"); }

	// the byte on the data lines, as a latch passes it: changed bits only
	void data(u8 value)
	{
		void (centronics_device::*const lines[8])(int) = {
			&centronics_device::write_data0, &centronics_device::write_data1, &centronics_device::write_data2, &centronics_device::write_data3,
			&centronics_device::write_data4, &centronics_device::write_data5, &centronics_device::write_data6, &centronics_device::write_data7 };
		for (int bit = 0; bit < 8; bit++)
			if (((value ^ m_data) >> bit) & 1)
				(port().*lines[bit])((value >> bit) & 1);
		m_data = value;
	}

	// the levels of one line in order
	std::vector<std::pair<int, s64>> line(char const *name) const
	{
		std::vector<std::pair<int, s64>> result;
		for (event const &e : events)
			if (std::string(e.line) == name)
				result.emplace_back(e.level, e.us);
		return result;
	}

	std::vector<event> events;
	vorn_test::scratch_folder folder;
	u8 m_data = 0x00;     // the printer's data byte after construction
};

TEST_F(CentronicsPort, EmptyPortShowsItsStartLevelsOnce)
{
	build(nullptr);
	start();
	EXPECT_EQ((std::vector<std::pair<int, s64>>{ { 1, 0 } }), line("busy"));
	EXPECT_EQ((std::vector<std::pair<int, s64>>{ { 0, 0 } }), line("pin35"));
	events.clear();
	port().write_strobe(0);
	data(0x00);
	port().write_strobe(1);
	run_for(attotime::from_usec(100));
	EXPECT_TRUE(events.empty());
}

TEST_F(CentronicsPort, PrinterStartsAndResetsItsLines)
{
	build("printer");
	start();
	// the port's start levels, then pin 35 raised and the printer's own reset
	std::vector<std::string> order;
	for (event const &e : events)
		order.push_back(std::string(e.line) + "=" + std::to_string(e.level));
	std::vector<std::string> const expected = {
		"pin35=0", "ack=1", "busy=1", "perror=1", "select=1", "fault=1",
		"pin35=1", "busy=0", "fault=1", "ack=1", "select=1" };
	EXPECT_EQ(expected, order);
}

TEST_F(CentronicsPort, HandshakeTimesAndPrintsTheByteAtTenMicroseconds)
{
	build("printer");
	start_idle();
	ASSERT_FALSE(image().create(folder.file("out.prn")));
	events.clear();
	run_for(attotime::from_usec(50));
	s64 const t = s64(now().as_double() * 1e6 + 0.5);

	data('a');
	port().write_strobe(0);
	// the host changes the data before the printer takes it
	run_for(attotime::from_usec(5));
	data('b');
	port().write_strobe(1);
	run_for(attotime::from_usec(60));

	EXPECT_EQ((std::vector<std::pair<int, s64>>{ { 1, t }, { 0, t + 17 } }), line("busy"));
	EXPECT_EQ((std::vector<std::pair<int, s64>>{ { 0, t + 10 }, { 1, t + 22 } }), line("ack"));
	image().unload();
	EXPECT_EQ("b", folder.read("out.prn"));
}

TEST_F(CentronicsPort, EdgeWhileBusyIsLostAndEdgeAfterBusyKeepsAckLow)
{
	build("printer");
	start_idle();
	ASSERT_FALSE(image().create(folder.file("out.prn")));
	run_for(attotime::from_usec(50));
	events.clear();
	s64 const t = s64(now().as_double() * 1e6 + 0.5);

	auto strobe = [this] (u8 byte) { data(byte); port().write_strobe(0); port().write_strobe(1); };
	strobe('x');
	run_for(attotime::from_usec(5));
	strobe('y');             // busy: lost
	run_for(attotime::from_usec(13));
	strobe('z');             // t + 18: busy is 0 again, ack still 0
	run_for(attotime::from_usec(60));

	EXPECT_EQ((std::vector<std::pair<int, s64>>{ { 1, t }, { 0, t + 17 }, { 1, t + 18 }, { 0, t + 35 } }), line("busy"));
	EXPECT_EQ((std::vector<std::pair<int, s64>>{ { 0, t + 10 }, { 0, t + 28 }, { 1, t + 40 } }), line("ack"));
	image().unload();
	// the lost edge's data lines were up at 10 us, so its byte printed
	EXPECT_EQ("yz", folder.read("out.prn"));
}

TEST_F(CentronicsPort, RawBytesAndPaperOut)
{
	build("printer");
	start_idle();
	ASSERT_FALSE(image().create(folder.file("raw.prn")));
	EXPECT_EQ(0, line("perror").back().first);
	for (u8 byte : { u8('a'), u8(0x00), u8(0x1a), u8('\n'), u8('c') })
	{
		data(byte);
		port().write_strobe(0);
		port().write_strobe(1);
		run_for(attotime::from_usec(30));
	}
	image().unload();
	EXPECT_EQ(std::string("a\0\x1a\nc", 5), folder.read("raw.prn"));
	EXPECT_EQ(1, line("perror").back().first);

	// without a file the handshake still runs and the byte is lost
	events.clear();
	data('q');
	port().write_strobe(0);
	port().write_strobe(1);
	run_for(attotime::from_usec(30));
	EXPECT_EQ(2u, line("busy").size());
}

TEST_F(CentronicsPort, InitResetsBusyButLetsPendingStepsFinish)
{
	build("printer");
	start_idle();
	ASSERT_FALSE(image().create(folder.file("init.prn")));
	run_for(attotime::from_usec(10));
	data('k');
	port().write_strobe(0);
	port().write_strobe(1);
	run_for(attotime::from_usec(3));
	events.clear();
	port().write_init(0);
	EXPECT_EQ(0, line("busy").front().first);
	port().write_init(1);
	run_for(attotime::from_usec(30));
	image().unload();
	EXPECT_EQ("k", folder.read("init.prn"));
}

TEST(PrinterImage, ABCPrintsAThreeByteFile)
{
	vorn_test::scratch_folder folder;
	// covered through the printer above; here the image alone, with its
	// online output left unbound
	emu_options options;
	vorn_test::machine_builder system(centronics_test_system, options, [] (machine_config &config, device_t &owner) {
		devtest::add_device(config, owner, "prn", PRINTER, 0);
	});
	auto const machine_owner = system.running();
	running_machine &machine = *machine_owner;
	auto &image = *machine.root_device().subdevice<printer_image_device>("prn");
	image.output('z');          // nothing mounted: dropped
	ASSERT_FALSE(image.create(folder.file("abc.prn")));
	for (char c : std::string("abc"))
		image.output(u8(c));
	image.unload();
	EXPECT_EQ("abc", folder.read("abc.prn"));
}

} // anonymous namespace
