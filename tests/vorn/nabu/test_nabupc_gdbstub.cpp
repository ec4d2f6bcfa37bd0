// The GDB stub on the NABU PC's Z80, over a fake connection: the register
// maps, the target description, the packets and their errors, the receiver's
// framing, the console through "monitor", and what a client's arrival and
// departure do.  The homebrew boot ROM begins f3 31 f0 bf c3 07 00
// (di / ld sp,$BFF0 / jp $0007).

#include "gdbstub_fixture.h"

#include "osd/output_capture.h"

#include "debugger/debugcon.h"
#include "emucore.h"
#include "debugger/points.h"
#include "device/distate.h"
#include "memory/emumem.h"
#include "osdoptions.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

#if defined(VORN_NABUPC_BOOT_ROM)

using gdbstub_test::frame;
using status = gdbstub_connection::status;

// the description of the Z80 as the client reads it, 725 characters
std::string const z80_description =
		"<?xml version=\"1.0\"?>\n"
		"<!DOCTYPE target SYSTEM \"gdb-target.dtd\">\n"
		"<target version=\"1.0\">\n"
		"<architecture>z80</architecture>\n"
		"  <feature name=\"vorn.z80\">\n"
		"    <reg name=\"af\" bitsize=\"16\" type=\"int\"/>\n"
		"    <reg name=\"bc\" bitsize=\"16\" type=\"int\"/>\n"
		"    <reg name=\"de\" bitsize=\"16\" type=\"int\"/>\n"
		"    <reg name=\"hl\" bitsize=\"16\" type=\"int\"/>\n"
		"    <reg name=\"af'\" bitsize=\"16\" type=\"int\"/>\n"
		"    <reg name=\"bc'\" bitsize=\"16\" type=\"int\"/>\n"
		"    <reg name=\"de'\" bitsize=\"16\" type=\"int\"/>\n"
		"    <reg name=\"hl'\" bitsize=\"16\" type=\"int\"/>\n"
		"    <reg name=\"ix\" bitsize=\"16\" type=\"int\"/>\n"
		"    <reg name=\"iy\" bitsize=\"16\" type=\"int\"/>\n"
		"    <reg name=\"sp\" bitsize=\"16\" type=\"data_ptr\"/>\n"
		"    <reg name=\"pc\" bitsize=\"16\" type=\"code_ptr\"/>\n"
		"  </feature>\n"
		"</target>\n";

class NabuPCGdbStub : public ::testing::Test
{
protected:
	gdbstub_test::stub_machine m;

	device_debug &debug() { return *m.cpu().debug(); }
	address_space &program() { return m.cpu().memory_interface()->space(AS_PROGRAM); }
	u64 reg(char const *symbol)
	{
		device_state_interface *state = nullptr;
		m.cpu().interface(state);
		for (auto const &entry : state->state_entries())
			if (entry->symbol() == symbol)
				return entry->current_value();
		ADD_FAILURE() << symbol;
		return 0;
	}
};

TEST(GdbRegisterMaps, KeysAndTheZ80Map)
{
	struct row { char const *key; std::size_t rows; char const *arch; };
	row const rows[] = {
		{ "i486", 32, "i386" }, { "arm7_le", 17, "arm" }, { "r4600", 35, "mips" }, { "ppc601", 38, "powerpc:common" },
		{ "m68020pmmu", 18, "m68k" }, { "m68000", 18, "m68k" }, { "z80", 12, "z80" }, { "m6502", 6, "m6502" },
		{ "rp2a03", 6, "m6502" }, { "m6809", 10, "m6809" }, { "score7", 56, "score7" }, { "nios2", 49, "nios2" },
	};
	EXPECT_EQ(std::size(rows), gdb_register_maps.size());
	for (row const &r : rows)
	{
		auto const found = gdb_register_maps.find(r.key);
		ASSERT_NE(gdb_register_maps.end(), found) << r.key;
		EXPECT_EQ(r.rows, found->second->registers.size()) << r.key;
		EXPECT_STREQ(r.arch, found->second->arch) << r.key;
	}
	// the Z80's relative of this build has no map of its own
	EXPECT_EQ(0u, gdb_register_maps.count("nsc800"));
	EXPECT_EQ(gdb_register_maps.at("m6502"), gdb_register_maps.at("rp2a03"));
	EXPECT_NE(gdb_register_maps.at("m68000"), gdb_register_maps.at("m68020pmmu"));

	gdb_register_map const &z80 = *gdb_register_maps.at("z80");
	EXPECT_STREQ("vorn.z80", z80.feature);
	for (std::size_t i = 0; i < z80.registers.size(); ++i)
	{
		EXPECT_EQ(i >= 10, z80.registers[i].stop_packet) << i;
		EXPECT_EQ(-1, z80.registers[i].size) << i;
	}
	EXPECT_STREQ("AF2", z80.registers[4].state_name);
	EXPECT_STREQ("af'", z80.registers[4].gdb_name);
	EXPECT_EQ(GDB_TYPE_DATA_POINTER, z80.registers[10].type);
	EXPECT_EQ(GDB_TYPE_CODE_POINTER, z80.registers[11].type);
}

TEST(GdbStubText, EscapesAndHexBytes)
{
	EXPECT_EQ("a}\x03}\x04}]b", escape_gdb_specials("a#$}b"));
	std::vector<u8> bytes;
	EXPECT_TRUE(hex_to_bytes("00fFa5", 3, bytes));
	EXPECT_EQ((std::vector<u8>{ 0x00, 0xff, 0xa5 }), bytes);
	EXPECT_TRUE(hex_to_bytes("", 0, bytes));
	EXPECT_TRUE(bytes.empty());
	for (char const *bad : { "00f", "00ff", "0g", " 1", "0x" })
		EXPECT_FALSE(hex_to_bytes(bad, 1, bytes)) << bad;
}

TEST(GdbStubModule, StartsListeningAtTheFirstStopOnTheOptionsPort)
{
	vorn_test::output_capture output;
	vorn_fuzz::debugger_machine machine;
	auto owned = std::make_unique<gdbstub_test::fake_connection>();
	gdbstub_test::fake_connection &connection = *owned;
	debug_gdbstub stub(std::move(owned));
	osd_options options;
	options.assign_value("debugger_port", "2345", OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ(0, stub.start(options));
	EXPECT_EQ(2345, stub.port());
	stub.start_debugger(*machine.machine);
	EXPECT_EQ(-1, connection.listened_port);

	connection.on_idle = [&machine] () { machine.machine->debugger().cpu().set_execution_running(); };
	stub.enter_debugger(*machine.machine->root_device().subdevice("maincpu"), true);
	EXPECT_EQ(2345, connection.listened_port);
	EXPECT_EQ("gdbstub: listening on port 2345\n", output.text(OSD_OUTPUT_CHANNEL_INFO));
	// no stop reply for the first stop: the client asks
	EXPECT_EQ("", connection.outbound);
}

TEST(GdbStubModule, APortThatCannotBeHadIsFatal)
{
	vorn_fuzz::debugger_machine machine;
	auto owned = std::make_unique<gdbstub_test::fake_connection>();
	owned->refuse = true;
	debug_gdbstub stub(std::move(owned));
	stub.start_debugger(*machine.machine);
	try
	{
		stub.enter_debugger(*machine.machine->root_device().subdevice("maincpu"), true);
		FAIL() << "no error";
	}
	catch (emu_fatalerror const &e)
	{
		EXPECT_STREQ("gdbstub: failed to start listening on port 0\n", e.what());
	}
}

TEST_F(NabuPCGdbStub, TheTargetDescriptionInPieces)
{
	ASSERT_EQ(725u, z80_description.size());
	EXPECT_EQ("m" + z80_description.substr(0, 16), m.ask("qXfer:features:read:target.xml:0,10"));
	EXPECT_EQ("l" + z80_description, m.ask("qXfer:features:read:target.xml:0,2d5"));
	EXPECT_EQ("l" + z80_description.substr(0x2d0), m.ask("qXfer:features:read:target.xml:2d0,100"));
	EXPECT_EQ("m" + z80_description.substr(0x100, 0x10), m.ask("qXfer:features:read:target.xml:100,10"));
	EXPECT_EQ("l", m.ask("qXfer:features:read:target.xml:2d5,10"));
	EXPECT_EQ("l", m.ask("qXfer:features:read:target.xml:ffffffff,ffffffff"));
	// other objects and malformed requests are not served
	for (char const *other : { "qXfer:features:read:other.xml:0,10", "qXfer:memory-map:read::0,10", "qXfer:features:read:target.xml:zz", "qXfer" })
		EXPECT_EQ("", m.ask(other)) << other;
}

TEST_F(NabuPCGdbStub, RegistersWaitForTheDescription)
{
	for (char const *packet : { "g", "pb", "Pb=3412", "G000000000000000000000000000000000000000000000000" })
		EXPECT_EQ("E01", m.ask(packet)) << packet;
	m.read_description();

	std::string const all = m.ask("g");
	ASSERT_EQ(48u, all.size()) << all;
	// little-endian: the low byte first
	EXPECT_EQ(util::string_format("%02x%02x", reg("SP") & 0xff, reg("SP") >> 8), all.substr(40, 4));
	EXPECT_EQ(m.ask("pb"), all.substr(44, 4));

	EXPECT_EQ("OK", m.ask("Pb=3412"));
	EXPECT_EQ(0x1234u, reg("PC"));
	EXPECT_EQ("3412", m.ask("pb"));
	EXPECT_EQ("OK", m.ask("P0=cdab"));
	EXPECT_EQ(0xabcdu, reg("AF"));
	for (char const *bad : { "pc", "pzz", "Pc=0000", "Pb", "Pb=", "Pb=zz" })
		EXPECT_EQ("E01", m.ask(bad)) << bad;
	EXPECT_EQ("", m.ask("g0"));

	// twelve values in number order
	std::string const values = "0100" "0200" "0300" "0400" "0500" "0600" "0700" "0800" "0900" "0a00" "0b00" "0c00";
	EXPECT_EQ("OK", m.ask("G" + values));
	EXPECT_EQ(values, m.ask("g"));
	EXPECT_EQ(0x000bu, reg("SP"));
	EXPECT_EQ(0x000cu, reg("PC"));
	// left-over text: every register written, then the error
	EXPECT_EQ("E01", m.ask("G" + values.substr(0, 44) + "0d00" + "ff"));
	EXPECT_EQ(0x000du, reg("PC"));
	// too short: the registers before the gap are written
	EXPECT_EQ("E01", m.ask("G1100"));
	EXPECT_EQ(0x0011u, reg("AF"));
	EXPECT_EQ("E01", m.ask("G" + values.substr(0, 46)));
}

TEST_F(NabuPCGdbStub, SimplePacketsAndQueries)
{
	struct row { char const *packet; char const *reply; };
	row const rows[] = {
		{ "!", "OK" },
		{ "Hg0", "OK" }, { "Hc-1", "OK" }, { "Hg1", "OK" }, { "Hg2", "" }, { "Hm0", "" }, { "Hg0x", "" },
		{ "T1", "OK" }, { "T-1", "OK" }, { "T2", "E01" }, { "T", "E01" },
		{ "qC", "QC1" }, { "qCanything", "QC1" },
		{ "qSupported", "PacketSize=4000;qXfer:features:read+" },
		{ "qSupported:multiprocess+;swbreak+", "PacketSize=4000;qXfer:features:read+" },
		{ "qfThreadInfo", "m1" }, { "qsThreadInfo", "l" },
		{ "qL", "" }, { "qP", "" }, { "qAttached", "" }, { "q", "" },
		{ "", "" }, { "X0,0:", "" }, { "vCont?", "" },
		{ "c1234", "" }, { "s1", "" }, { "Dx", "" }, { "?x", "T05" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.reply, m.ask(r.packet)) << r.packet;
	// a "c" with an address neither resumes nor detaches
	EXPECT_TRUE(m.execution().is_stopped());
	EXPECT_FALSE(m.stub->detached());
}

TEST_F(NabuPCGdbStub, StopRepliesCarryTheStackAndProgramCounters)
{
	EXPECT_EQ("T05", m.ask("?"));
	m.read_description();
	m.ask("Pa=f0bf");
	m.ask("Pb=0c00");
	EXPECT_EQ("T050a:f0bf;0b:0c00;", m.ask("?"));
}

TEST_F(NabuPCGdbStub, MemoryReadsAndWrites)
{
	EXPECT_EQ("f331f0bfc30700", m.ask("m0,7"));
	EXPECT_EQ("", m.ask("m0,0"));
	// a reply never outgrows a packet
	std::string const most = m.ask("m0,ffffffffffffffff");
	// 8190 bytes: their 16380 digits and the framing fit a 16384-byte packet
	EXPECT_EQ(16380u, most.size());
	EXPECT_EQ("f331", most.substr(0, 4));
	// the address wraps at the space's end
	EXPECT_EQ("f331", m.ask("m1ffff,3").substr(2));

	EXPECT_EQ("OK", m.ask("Mc000,3:a1b2c3"));
	EXPECT_EQ(0xa1u, program().read_8(0xc000));
	EXPECT_EQ(0xc3u, program().read_8(0xc002));
	EXPECT_EQ("a1b2c3", m.ask("mc000,3"));
	EXPECT_EQ("OK", m.ask("Mc000,0:"));

	for (char const *bad : { "M0,2:11", "Mc000,1:1122", "Mc000,1:1", "Mc000,1:zz", "Mc000,1", "Mc000:11", "Mzz,1:11",
			"Mc000,ffffffffffff:11", "m", "mzz", "m0", "m0;1" })
		EXPECT_EQ("E01", m.ask(bad)) << bad;
	EXPECT_EQ(0xa1u, program().read_8(0xc000));
}

TEST_F(NabuPCGdbStub, BreakpointsAndWatchpointsOnTheStubsCpu)
{
	EXPECT_EQ("OK", m.ask("Z0,c,1"));
	ASSERT_NE(nullptr, debug().find_breakpoint(0xc));
	EXPECT_EQ("OK", m.ask("z0,c,1"));
	EXPECT_EQ(nullptr, debug().find_breakpoint(0xc));
	EXPECT_EQ("E01", m.ask("z0,c,1"));
	EXPECT_EQ("OK", m.ask("Z1,d,0"));
	EXPECT_NE(nullptr, debug().find_breakpoint(0xd));

	struct row { char const *packet; int type; offs_t address; offs_t length; };
	row const watches[] = {
		{ "Z2,c000,1", read_or_write::WRITE, 0xc000, 1 },
		{ "Z3,c001,2", read_or_write::READ, 0xc001, 2 },
		{ "Z4,c004,4", read_or_write::READWRITE, 0xc004, 4 } };
	for (row const &r : watches)
		EXPECT_EQ("OK", m.ask(r.packet)) << r.packet;
	auto const &list = debug().watchpoint_vector().at(AS_PROGRAM);
	ASSERT_EQ(3u, list.size());
	for (std::size_t i = 0; i < 3; ++i)
	{
		EXPECT_EQ(watches[i].type, list[i]->type()) << i;
		EXPECT_EQ(watches[i].address, list[i]->address()) << i;
		EXPECT_EQ(watches[i].length, list[i]->length()) << i;
	}
	// removal matches type, address and length
	EXPECT_EQ("E01", m.ask("z3,c001,1"));
	EXPECT_EQ("E01", m.ask("z2,c001,2"));
	EXPECT_EQ("OK", m.ask("z3,c001,2"));
	EXPECT_EQ("E01", m.ask("z3,c001,2"));
	EXPECT_EQ(2u, list.size());

	struct bad { char const *packet; char const *reply; };
	bad const bads[] = {
		{ "Z5,0,0", "" }, { "z5,0,0", "" }, { "Z99,0,0", "" },
		{ "Z0,c,1;X:1", "E01" }, { "Z0,c", "E01" }, { "Z0", "E01" }, { "Zx,0,0", "E01" }, { "Z-1,0,0", "E01" }, { "z", "E01" },
	};
	for (bad const &b : bads)
		EXPECT_EQ(b.reply, m.ask(b.packet)) << b.packet;
}

TEST_F(NabuPCGdbStub, AWatchpointStopReportsTheClientsAddress)
{
	m.read_description();
	// beyond the Z80's 16 address bits: the space sees c000, the client its own number
	EXPECT_EQ("OK", m.ask("Z2,1c000,1"));
	auto const &list = debug().watchpoint_vector().at(AS_PROGRAM);
	ASSERT_EQ(1u, list.size());
	EXPECT_EQ(0xc000u, list[0]->address());

	EXPECT_EQ("+", m.send("c"));
	EXPECT_FALSE(m.execution().is_stopped());
	// the machine stops at the watchpoint: the reply goes out at the stop
	debug().set_triggered_watchpoint(list[0].get());
	m.stop();
	m.connection->outbound.clear();
	m.connection->on_idle = [this] () { m.run(); };
	m.stub->enter_debugger(m.cpu(), true);
	std::string const sent = m.connection->outbound;
	std::string const expected = "T05watch:1c000;0a:" + m.ask("pa") + ";0b:" + m.ask("pb") + ";";
	EXPECT_EQ(frame(expected), sent);
	EXPECT_EQ(nullptr, debug().triggered_watchpoint());
	// asked again, the same stop
	EXPECT_EQ(expected, m.ask("?"));
	EXPECT_EQ("OK", m.ask("z2,1c000,1"));
}

TEST_F(NabuPCGdbStub, TheReceiversFraming)
{
	vorn_test::output_capture output;
	EXPECT_EQ("+$T05#b9", m.send_raw("$?#3f"));
	EXPECT_EQ("+$T05#b9", m.send_raw("$?#3F"));
	// acknowledgements and noise between packets are ignored
	EXPECT_EQ("+$T05#b9", m.send_raw("++-x$?#3f"));

	EXPECT_EQ("-", m.send_raw("$?#3e"));
	EXPECT_EQ("gdbstub: bad checksum!\n", output.text(OSD_OUTPUT_CHANNEL_INFO));
	output.clear();
	EXPECT_EQ("", m.send_raw("$?#g0"));
	EXPECT_EQ("", m.send_raw("$?#3g"));
	EXPECT_EQ("gdbstub: invalid checksum!\ngdbstub: invalid checksum!\n", output.text(OSD_OUTPUT_CHANNEL_INFO));
	output.clear();

	// 16384 data bytes fit; one more drops the packet without an answer
	std::string const fits(16384, 'x');
	EXPECT_EQ("+$#00", m.send(fits));
	std::string const over(16385, 'x');
	EXPECT_EQ("", m.send(over));
	EXPECT_EQ("gdbstub: packet buffer overflow!\n", output.text(OSD_OUTPUT_CHANNEL_INFO));
	// the receiver waits for the next packet
	EXPECT_EQ("+$T05#b9", m.send_raw("$?#3f"));

	// the client's interrupt stops a running machine; inside a packet it is data
	m.run();
	EXPECT_EQ("+$#00", m.send_raw(frame("x\x03")));
	EXPECT_FALSE(m.execution().is_stopped());
	EXPECT_EQ("", m.send_raw("\x03"));
	EXPECT_TRUE(m.execution().is_stopped());
}

TEST_F(NabuPCGdbStub, MonitorRunsConsoleCommands)
{
	auto hex = [] (std::string_view text)
	{
		std::string result;
		for (char const c : text)
			result += util::string_format("%02x", u8(c));
		return result;
	};
	EXPECT_EQ("320A", m.ask("qRcmd," + hex("print 1+1")));
	// a command that prints nothing
	EXPECT_EQ("OK", m.ask("qRcmd," + hex("do 1")));
	EXPECT_EQ(hex("Breakpoint 1 set") + "0A", m.ask("qRcmd," + hex("bpset 0c")));
	EXPECT_NE(nullptr, debug().find_breakpoint(0xc));
	// lines of several commands, each ended
	EXPECT_EQ("320A" "330A", m.ask("qRcmd," + hex("print 2; print 3")));
	for (char const *bad : { "qRcmd,7", "qRcmd,7x", "qRcmd,zz" })
		EXPECT_EQ("E01", m.ask(bad)) << bad;
}

TEST_F(NabuPCGdbStub, BytesAfterAHardResetWaitForTheNextMachine)
{
	// "monitor hardreset" and "?" arrive together while the machine runs: the
	// machine that is going answers the command and leaves the question for
	// the next machine, whose stop it is about
	m.read_description();
	m.run();
	EXPECT_EQ("+" + frame("OK"), m.send_raw(frame("qRcmd,686172647265736574") + frame("?")));
	EXPECT_TRUE(m.machine->hard_reset_pending());
	EXPECT_EQ("", m.send_raw(""));
}

TEST_F(NabuPCGdbStub, ContinueStepDetachAndKill)
{
	EXPECT_EQ("+", m.send("c"));
	EXPECT_FALSE(m.execution().is_stopped());
	m.stop();
	EXPECT_EQ("+", m.send("s"));
	EXPECT_FALSE(m.execution().is_stopped());
	EXPECT_NE(0u, debug().flags() & device_debug::DEBUG_FLAG_STEPPING);
	m.stop();

	EXPECT_EQ("+$OK#9a", m.send("D"));
	EXPECT_TRUE(m.stub->detached());
	EXPECT_FALSE(m.execution().is_stopped());
	// a detached stub lets every stop go at once, without waiting
	m.stop();
	m.connection->on_idle = [] () { FAIL() << "waited"; };
	m.stub->enter_debugger(m.cpu(), true);
	EXPECT_FALSE(m.execution().is_stopped());

	// a client that connects while the machine runs stops it
	m.connection->events.push_back(status::accepted);
	m.send_raw("");
	EXPECT_TRUE(m.execution().is_stopped());
	EXPECT_FALSE(m.stub->detached());

	EXPECT_EQ("+", m.send("k"));
	EXPECT_TRUE(m.machine->exit_pending());
	EXPECT_TRUE(m.connection->closed);
}

TEST_F(NabuPCGdbStub, ClientsComeAndGo)
{
	// a client that goes halfway through a packet: the next starts afresh,
	// and must read the description again
	m.read_description();
	EXPECT_EQ("", m.send_raw("$m0,"));
	m.connection->events.push_back(status::closed);
	m.connection->events.push_back(status::accepted);
	EXPECT_EQ("+" + frame("f331"), m.send_raw("7#xx" + frame("m0,2")));
	EXPECT_TRUE(m.execution().is_stopped());
	EXPECT_EQ("E01", m.ask("g"));

	// a web request is closed unanswered, whatever it carries
	for (char const *method : { "GET ", "POST ", "PUT ", "HEAD ", "OPTIONS ", "DELETE ", "PATCH ", "CONNECT ", "TRACE " })
	{
		int const drops = m.connection->drops;
		m.connection->events.push_back(status::accepted);
		std::string const request = std::string(method) + "/ HTTP/1.1\r\nContent-Length: 24\r\n\r\n" + frame("qRcmd,627073657420633030");
		EXPECT_EQ("", m.send_raw(request)) << method;
		EXPECT_EQ(drops + 1, m.connection->drops) << method;
		EXPECT_EQ(nullptr, debug().find_breakpoint(0xc00)) << method;
	}
	// bytes that only look like a method for a while are a client's
	m.connection->events.push_back(status::accepted);
	EXPECT_EQ("+$T05#b9", m.send_raw("PU" + frame("?")));
	m.connection->events.push_back(status::accepted);
	EXPECT_EQ("+$T05#b9", m.send_raw("+" + frame("?")));
}

#endif

} // anonymous namespace
