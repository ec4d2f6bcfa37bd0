// The RS-232 cards without a processor: the serial printers, the loopback
// plugs, the synchronous I/O card and the patch box, between a host board
// that records every line change with its time and a UART on its side.

#include "bus/rs232/patch.h"
#include "bus/rs232/rs232.h"
#include "bus/rs232/sync_io.h"
#include "imagedev/bitbngr.h"
#include "imagedev/printer.h"
#include "input/ioport.h"

#include "devices/bus/rs232/rs232_port_fixture.h"
#include "osd/scratch_folder.h"

#include "device/diserial.h"
#include "media/romentry.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using rs232_test::change;
using rs232_test::host_uart_device;

// a card for the patch box's inner port that records what reaches it and
// drives its lines on request
class probe_card_device : public device_t, public device_rs232_port_interface
{
public:
	probe_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_txd(int state) override { seen.push_back("txd=" + std::to_string(state)); }
	void receive_dtr(int state) override { seen.push_back("dtr=" + std::to_string(state)); }
	void receive_rts(int state) override { seen.push_back("rts=" + std::to_string(state)); }
	void receive_etc(int state) override { seen.push_back("etc=" + std::to_string(state)); }
	void receive_spds(int state) override { seen.push_back("spds=" + std::to_string(state)); }

	using device_rs232_port_interface::output_cts;
	using device_rs232_port_interface::output_dcd;
	using device_rs232_port_interface::output_rxd;

	std::vector<std::string> seen;

protected:
	void on_start() override { }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(PROBE_CARD, probe_card_device, "probe_card", "Probe card")

namespace {

probe_card_device::probe_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, PROBE_CARD, tag, owner, clock)
	, device_rs232_port_interface(mconfig, *this)
{
}

void cards_with_probe(device_slot_interface &slot)
{
	rs232_port_options(slot);
	slot.add_card_option("probe", PROBE_CARD);
}

class Rs232Cards : public rs232_test::port_fixture
{
protected:
	// the port with the card; for the patch box, the inner card too
	void build(char const *card, char const *inner = nullptr)
	{
		build_port(cards_with_probe, card, [inner] (rs232_port_device &port) {
			if (inner)
			{
				port.card_option("patch").card_configuration([inner] (device_t &patch) {
					rs232_port_device &dce = *patch.subdevice<rs232_port_device>("dce");
					if (!dce.card_option_or_null("probe"))
						dce.add_card_option("probe", PROBE_CARD);
					dce.set_default_option(inner);
				});
			}
		});
	}

	vorn_test::scratch_folder folder;
};

//**************************************************************************
//  THE FIXTURE'S LOOKUPS
//**************************************************************************

TEST_F(Rs232Cards, ALookupByAWrongTagFailsTheTestNamingTheTag)
{
	// devices, ports and settings take the same tags, relative to the root
	build("printer");
	start_all();
	EXPECT_EQ(&port(), &sub<rs232_port_device>("port"));
	EXPECT_STREQ("printer", sub<device_t>("port:printer").basetag());
	EXPECT_EQ(std::string(":port:printer:printer"), sub<printer_image_device>("port:printer:printer").tag());

	build("null_modem");
	start_all();
	EXPECT_NO_THROW(set_setting("port:null_modem:RS232_TXBAUD", 4));
	EXPECT_EQ(std::string(":port:null_modem:RS232_TXBAUD"), port("port:null_modem:RS232_TXBAUD").tag());

	// a tag that names nothing, a device of another type, an absolute tag
	auto const failure = [] (auto &&lookup) -> std::string
	{
		try
		{
			lookup();
		}
		catch (std::invalid_argument const &error)
		{
			return error.what();
		}
		return "no failure";
	};
	EXPECT_EQ("the machine has no device \"port:nothing\"", failure([this] { sub<device_t>("port:nothing"); }));
	EXPECT_EQ("the machine has no device \"port:null_modem\"", failure([this] { sub<printer_image_device>("port:null_modem"); }));
	EXPECT_EQ("the machine has no port \"port:null_modem:NOTHING\"", failure([this] { port("port:null_modem:NOTHING"); }));
	EXPECT_EQ("the machine has no port \":port:null_modem:RS232_TXBAUD\"", failure([this] { set_setting(":port:null_modem:RS232_TXBAUD", 4); }));
}


//**************************************************************************
//  SERIAL PRINTERS
//**************************************************************************

TEST_F(Rs232Cards, SerialPrinterWritesTheBytesAsTheyCome)
{
	build("printer");
	start_all();
	ASSERT_FALSE(sub<printer_image_device>("port:printer:printer").create(folder.file("out.prn")));
	host->send("AB");
	run_for(attotime::from_msec(5));
	sub<printer_image_device>("port:printer:printer").unload();
	EXPECT_EQ("AB", folder.read("out.prn"));
}

TEST_F(Rs232Cards, SerialPrinterWithoutAPrintoutLosesBytesSilently)
{
	build("printer");
	start_all();
	host->send("lost");
	run_for(attotime::from_msec(10));
	EXPECT_EQ("", m_log);
}

TEST_F(Rs232Cards, PrintersHoldRxdAtTheirOwnLevel)
{
	struct printer_case { char const *card; int rxd; };
	for (printer_case const &c : { printer_case{ "printer", 1 }, printer_case{ "rs_printer", 0 } })
	{
		SCOPED_TRACE(c.card);
		changes.clear();
		build(c.card);
		start_all();
		EXPECT_EQ(c.rxd, port().rxd_r());
		EXPECT_EQ(0, port().dcd_r());
		EXPECT_EQ(0, port().dsr_r());
		EXPECT_EQ(0, port().cts_r());
		// the host's view after reset ends with the card's levels
		ASSERT_FALSE(of_line("rxd").empty());
		EXPECT_EQ(c.rxd, of_line("rxd").back().level);
	}
}

//**************************************************************************
//  LOOPBACK PLUGS
//**************************************************************************

TEST_F(Rs232Cards, LoopbackPlugsWireTheirLinesInOrder)
{
	struct line_case { char const *card; void (rs232_port_device::*write)(int); std::vector<std::string> expected; };
	line_case const cases[] = {
		{ "loopback", &rs232_port_device::write_txd, { "rxd=0" } },
		{ "loopback", &rs232_port_device::write_dtr, { "dsr=0", "dcd=0" } },
		{ "loopback", &rs232_port_device::write_rts, { "ri=0", "si=0", "cts=0" } },
		{ "loopback", &rs232_port_device::write_etc, { } },
		{ "loopback", &rs232_port_device::write_spds, { } },
		{ "dec_loopback", &rs232_port_device::write_txd, { "rxd=0", "txc=0" } },
		{ "dec_loopback", &rs232_port_device::write_dtr, { "dsr=0", "ri=0" } },
		{ "dec_loopback", &rs232_port_device::write_rts, { "cts=0", "dcd=0" } },
		{ "dec_loopback", &rs232_port_device::write_etc, { } },
		{ "dec_loopback", &rs232_port_device::write_spds, { "si=0", "rxc=0" } },
	};
	for (line_case const &c : cases)
	{
		SCOPED_TRACE(std::string(c.card) + " " + (c.expected.empty() ? "ignored" : c.expected.front()));
		build(c.card);
		start_all();
		changes.clear();
		(port().*c.write)(0);
		EXPECT_EQ(c.expected, seen());
	}
}

TEST_F(Rs232Cards, LoopbackReturnsTheHostsByte)
{
	build("loopback");
	start_all();
	host->send("\x5a\xa5");
	run_for(attotime::from_msec(5));
	EXPECT_EQ("\x5a\xa5", host->received);
}

TEST_F(Rs232Cards, LoopbackIgnoresTheHostBeforeItStarts)
{
	build("loopback");
	// the host drives its lines while the machine is still being made
	port().write_dtr(0);
	port().write_rts(0);
	EXPECT_TRUE(changes.empty());
	start_all();
	// the port's own levels apply until the host next changes a line
	EXPECT_EQ(1, port().dsr_r());
	EXPECT_EQ(1, port().cts_r());
}

//**************************************************************************
//  SYNCHRONOUS I/O
//**************************************************************************

class SyncIo : public Rs232Cards
{
protected:
	void SetUp() override
	{
		build("rs232_sync_io");
		start_all();
	}
	bitbanger_device &stream() { return sub<bitbanger_device>("port:rs232_sync_io:stream"); }
	rs232_sync_io_device &card() { return sub<rs232_sync_io_device>("port:rs232_sync_io"); }

	// the host's TxD driven bit by bit, LSB first, sampled on the rising
	// edges of TxC
	void clock_out(u8 byte)
	{
		int bit = 0;
		int last_txc = port().txc_r();
		while (bit < 8)
		{
			// set up on the falling edge, sampled on the rising one
			port().write_txd((byte >> bit) & 1);
			run_for(attotime(0, ATTOSECONDS_PER_SECOND / 4800));
			if (port().txc_r() == 1 && last_txc == 0)
				++bit;
			last_txc = port().txc_r();
		}
	}
};

TEST_F(SyncIo, ClocksAreSquareWavesAtTheRate)
{
	// two ticks a bit at 2,400 baud
	EXPECT_EQ(attotime(0, 208'333'333'333'333), card().clock_timer().period());
	// full duplex: both directions run, so both clocks do
	set_setting("port:rs232_sync_io:rtsduplex", 0);
	changes.clear();
	run_for(attotime::from_msec(10));
	for (char const *line : { "txc", "rxc" })
	{
		SCOPED_TRACE(line);
		std::vector<change> const edges = of_line(line);
		ASSERT_GE(edges.size(), 40u);
		for (size_t i = 1; i < edges.size(); ++i)
		{
			EXPECT_NE(edges[i - 1].level, edges[i].level) << i;
			EXPECT_EQ(attotime(0, 208'333'333'333'333), edges[i].when - edges[i - 1].when) << i;
		}
	}
}

TEST_F(SyncIo, HalfDuplexHoldsTheHostOffWhileRtsIsHigh)
{
	ASSERT_FALSE(stream().create(folder.file("sent.bin")));
	port().write_rts(1);
	port().write_txd(0);
	changes.clear();
	run_for(attotime::from_msec(20));
	for (change const &c : of_line("cts"))
		EXPECT_EQ(1, c.level);
	// TxC stays high while nothing is taken
	for (change const &c : of_line("txc"))
		EXPECT_EQ(1, c.level);
	stream().unload();
	EXPECT_EQ("", folder.read("sent.bin"));
}

TEST_F(SyncIo, BytesFromTheHostGoLsbFirst)
{
	ASSERT_FALSE(stream().create(folder.file("sent.bin")));
	port().write_rts(0);                 // asserted: the card listens
	run_for(attotime::from_usec(500));
	EXPECT_EQ(0, port().cts_r());
	clock_out(0x35);
	clock_out(0xc1);
	run_for(attotime::from_msec(1));
	stream().unload();
	std::string const sent = folder.read("sent.bin");
	ASSERT_GE(sent.size(), 2u);
	// the first byte starts with the first sampled bit; what the host sent
	// shows as the two bytes in order somewhere in the stream
	EXPECT_NE(std::string::npos, sent.find("\x35\xc1")) << sent.size();
}

TEST_F(SyncIo, StreamBytesGoOutLsbFirst)
{
	{
		std::ofstream out(folder.file("in.bin"), std::ios::binary);
		out << "\x96";
	}
	ASSERT_FALSE(stream().load(folder.file("in.bin")));
	port().write_rts(1);                 // not asserted: the card talks
	changes.clear();
	run_for(attotime::from_msec(10));
	// RxD sampled at each rising RxC edge: the first eight bits after the
	// byte was taken
	std::vector<int> bits;
	int rxd = port().rxd_r();
	for (change const &c : changes)
	{
		if (c.line == "rxd")
			rxd = c.level;
		else if (c.line == "rxc" && c.level == 1 && bits.size() < 24)
			bits.push_back(rxd);
	}
	// 0x96 = 1001 0110: LSB first 0 1 1 0 1 0 0 1, then the idle ones
	std::vector<int> const expected = { 0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
	ASSERT_GE(bits.size(), 17u);
	EXPECT_EQ(expected, std::vector<int>(bits.begin() + 1, bits.begin() + 17));
}

TEST_F(SyncIo, RxcRestsWhileTheStreamIsEmptyWhenAskedTo)
{
	set_setting("port:rs232_sync_io:rxcontrol", 2);
	port().write_rts(1);
	changes.clear();
	run_for(attotime::from_msec(10));
	for (change const &c : of_line("rxc"))
		EXPECT_EQ(1, c.level);
	EXPECT_TRUE(of_line("rxd").empty());
}

//**************************************************************************
//  PATCH BOX
//**************************************************************************

class PatchBox : public Rs232Cards
{
protected:
	void build_box(char const *inner = "probe")
	{
		build("patch", inner);
		start_all();
	}
	probe_card_device &inner() { return sub<probe_card_device>("port:patch:dce:probe"); }
	void route(int output, ioport_value source) { set_setting("port:patch:CONF" + std::to_string(output), source); }
};

TEST_F(PatchBox, DefaultsPassEveryLineStraightThrough)
{
	build_box();
	changes.clear();
	inner().seen.clear();
	struct host_case { void (rs232_port_device::*write)(int); char const *seen; };
	for (host_case const &c : { host_case{ &rs232_port_device::write_txd, "txd=0" }, host_case{ &rs232_port_device::write_dtr, "dtr=0" },
			host_case{ &rs232_port_device::write_rts, "rts=0" }, host_case{ &rs232_port_device::write_etc, "etc=0" },
			host_case{ &rs232_port_device::write_spds, "spds=0" } })
	{
		inner().seen.clear();
		(port().*c.write)(0);
		EXPECT_EQ(std::vector<std::string>{ c.seen }, inner().seen);
	}
	inner().output_dcd(0);
	inner().output_rxd(0);
	EXPECT_EQ((std::vector<std::string>{ "dcd=0", "rxd=0" }), seen());
}

TEST_F(PatchBox, TheSameLevelTwiceDrivesNothing)
{
	build_box();
	changes.clear();
	inner().output_cts(0);
	inner().output_cts(0);
	EXPECT_EQ(std::vector<std::string>{ "cts=0" }, seen());
	inner().seen.clear();
	port().write_rts(0);
	port().write_rts(0);
	EXPECT_EQ(std::vector<std::string>{ "rts=0" }, inner().seen);
}

TEST_F(PatchBox, CtsFromRtsLoopsTheHostBack)
{
	build_box();
	route(3, 2);                         // "CTS Source (V.24 106)" = "RTS"
	changes.clear();
	port().write_rts(0);
	// the host's own CTS, and the inner card's RTS: host outputs first
	EXPECT_EQ(std::vector<std::string>{ "cts=0" }, seen());
	EXPECT_EQ("rts=0", inner().seen.back());
	// the inner card's CTS goes nowhere now
	changes.clear();
	inner().output_cts(1);
	EXPECT_TRUE(seen().empty());
}

TEST_F(PatchBox, ASourceChangeDrivesOnlyOnALevelChange)
{
	build_box();
	changes.clear();
	// DCD from the inner card (1) to "Asserted" (0): driven at once
	route(6, 13);
	EXPECT_EQ(std::vector<std::string>{ "dcd=0" }, seen());
	// whatever the inner card does
	changes.clear();
	inner().output_dcd(1);
	inner().output_dcd(0);
	EXPECT_TRUE(seen().empty());
	// to "DSR", also 1 now... the inner DSR is 1 and DCD shows 0: driven
	route(6, 4);
	EXPECT_EQ(std::vector<std::string>{ "dcd=1" }, seen());
	// to "Deasserted" (1) from DSR at 1: an equal level sends nothing
	changes.clear();
	route(6, 14);
	EXPECT_TRUE(seen().empty());
}

TEST_F(PatchBox, ASourceOfFifteenPassesStraightThrough)
{
	build_box();
	route(6, 13);                        // DCD held asserted
	route(6, 15);                        // a value no choice names
	changes.clear();
	inner().output_dcd(0);
	inner().output_dcd(1);
	EXPECT_EQ((std::vector<std::string>{ "dcd=0", "dcd=1" }), seen());
	// and so after a reset
	m_machine->root_device().reset_with_children();
	changes.clear();
	inner().output_dcd(0);
	EXPECT_EQ(std::vector<std::string>{ "dcd=0" }, seen());
}

TEST_F(PatchBox, TwoOutputsOfOneSourceGoHostSideFirst)
{
	build_box();
	route(1, 0);                         // host RxD from the host's TxD
	changes.clear();
	inner().seen.clear();
	port().write_txd(0);
	EXPECT_EQ(std::vector<std::string>{ "rxd=0" }, seen());
	EXPECT_EQ(std::vector<std::string>{ "txd=0" }, inner().seen);
}

TEST_F(PatchBox, EmptyInnerPortKeepsInnerSourcesAtOne)
{
	build("patch", nullptr);
	start_all();
	EXPECT_EQ(1, port().dcd_r());
	EXPECT_EQ(1, port().cts_r());
	EXPECT_EQ(1, port().rxd_r());
	// host lines go nowhere, and nothing comes back
	changes.clear();
	port().write_txd(0);
	port().write_rts(0);
	EXPECT_TRUE(seen().empty());
}

TEST_F(PatchBox, ALoopThroughAnEchoingCardEnds)
{
	// the inner loopback returns RTS on CTS; CTS routed back to the inner
	// RTS closes the loop, which a reset drives all the way round
	build("patch", "loopback");
	start_all();
	port().write_rts(0);
	EXPECT_EQ(0, port().cts_r());
	route(2, 3);                         // inner RTS from the inner CTS: both 0
	changes.clear();
	m_machine->root_device().reset_with_children();
	EXPECT_EQ(0, port().cts_r());
	// the host's RTS feeds nothing now; the loop holds its level
	port().write_rts(1);
	EXPECT_EQ(0, port().cts_r());
}

TEST_F(PatchBox, BoxInABoxPassesThrough)
{
	build("patch", "patch");
	start_all();
	changes.clear();
	port().write_rts(0);
	port().write_dtr(0);
	EXPECT_TRUE(seen().empty());
	// the inner box's own inner port is empty: its host-side lines stay 1
	EXPECT_EQ(1, port().cts_r());
}

} // anonymous namespace
