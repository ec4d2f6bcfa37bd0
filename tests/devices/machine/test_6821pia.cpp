// The 6821 PIA: register selection, control-line interrupts, CA2/CB2
// output modes, handshakes and missing-handler warnings.

#include "machine/6821pia.h"

#include "devices/machine/chip_test_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PiaTest : public chip_test::fixture
{
protected:
	// with every output callback recorded; the inputs as the case says
	pia6821_device &build_pia(bool inputs = true)
	{
		build([this, inputs] (machine_config &config, device_t &owner) {
			auto &pia = add<pia6821_device>(config, owner, "pia", PIA6821);
			pia.port_a_out().set([this] (u8 data) { m_events.push_back("A=" + std::to_string(data)); });
			pia.port_b_out().set([this] (offs_t, u8 data, u8 mask) { m_events.push_back("B=" + std::to_string(data) + "/" + std::to_string(mask)); });
			pia.ca2_out().set([this] (int s) { m_events.push_back("CA2=" + std::to_string(s)); });
			pia.cb2_out().set([this] (int s) { m_events.push_back("CB2=" + std::to_string(s)); });
			pia.irq_a_out().set([this] (int s) { m_events.push_back("IRQA=" + std::to_string(s)); });
			pia.irq_b_out().set([this] (int s) { m_events.push_back("IRQB=" + std::to_string(s)); });
			if (inputs)
			{
				pia.port_a_in().set([this] () { return m_pins_a; });
				pia.port_b_in().set([this] () { return m_pins_b; });
			}
		});
		m_events.clear();
		return dev<pia6821_device>("pia");
	}

	std::vector<std::string> take() { std::vector<std::string> e; e.swap(m_events); return e; }

	std::vector<std::string> m_events;
	u8 m_pins_a = 0x5a;
	u8 m_pins_b = 0xc3;
};

using events = std::vector<std::string>;

TEST_F(PiaTest, ControlBit2SelectsDdrOrPort)
{
	pia6821_device &p = build_pia();
	EXPECT_EQ(0x00, p.read(0));       // DDR A after reset
	p.write(0, 0x0f);                 // DDR A: low nibble outputs
	EXPECT_EQ(0x0f, p.read(0));
	p.write(1, 0x04);
	p.write(0, 0x33);                 // output register
	// outputs from the register, inputs from the pins
	EXPECT_EQ(0x53, p.read(0));
	EXPECT_EQ(0x04, p.read(1));

	p.write(3, 0x00);
	p.write(2, 0xff);                 // DDR B all outputs
	p.write(3, 0x04);
	take();
	p.write(2, 0x81);
	EXPECT_EQ(0x81, p.read(2));       // all outputs read the register
	events const e = take();
	ASSERT_FALSE(e.empty());
	EXPECT_EQ("B=129/255", e.front());
}

TEST_F(PiaTest, Ca1EdgeRaisesIrqaAndPortReadClearsIt)
{
	pia6821_device &p = build_pia();
	p.write(1, 0x07);                 // CA1 rising, IRQ enabled, data register
	take();
	p.write_ca1(0);
	EXPECT_TRUE(take().empty());      // wrong direction
	p.write_ca1(1);
	EXPECT_EQ((events{ "IRQA=1" }), take());
	EXPECT_EQ(0x87, p.read(1));
	p.read(0);
	EXPECT_EQ((events{ "IRQA=0" }), take());
	EXPECT_EQ(0x07, p.read(1));

	// a disabled interrupt is flagged but not signalled
	p.write(1, 0x06);
	p.write_ca1(0);
	p.write_ca1(1);
	EXPECT_TRUE(take().empty());
	EXPECT_EQ(0x86, p.read(1));
	// enabling it now asserts the line
	p.write(1, 0x07);
	EXPECT_EQ((events{ "IRQA=1" }), take());
}

TEST_F(PiaTest, Ca2OutputModes)
{
	struct mode_case
	{
		u8 cra;
		events on_write;
		events on_port_read;
	};
	mode_case const cases[] = {
		{ 0x3c, { "CA2=1" }, { } },                      // follows bit 3: high
		{ 0x34, { "CA2=0" }, { } },                      // follows bit 3: low
		{ 0x24, { "CA2=1" }, { "CA2=0" } },              // handshake: the read strobes low
		{ 0x2c, { "CA2=1" }, { "CA2=0", "CA2=1" } },     // pulse: low then high again
	};
	for (mode_case const &c : cases)
	{
		SCOPED_TRACE(int(c.cra));
		pia6821_device &p = build_pia();
		p.write(1, c.cra);
		EXPECT_EQ(c.on_write, take());
		p.read(0);
		EXPECT_EQ(c.on_port_read, take());
	}
}

TEST_F(PiaTest, HandshakeEndsOnTheActiveCa1Edge)
{
	pia6821_device &p = build_pia();
	p.write(1, 0x26);                 // handshake, CA1 rising, no IRQ
	p.write_ca1(0);
	p.read(0);
	take();
	EXPECT_EQ(0, p.ca2_output());
	p.write_ca1(1);
	EXPECT_EQ((events{ "CA2=1" }), take());
}

TEST_F(PiaTest, PortBWriteStrobesCb2AndCb1EdgeSetsItHighOnRead)
{
	pia6821_device &p = build_pia();
	p.write(2, 0xff);
	p.write(3, 0x24);                 // CB2 handshake output, data register, CB1 falling
	take();
	p.write(2, 0x12);
	EXPECT_EQ((events{ "B=18/255", "CB2=0" }), take());
	p.write_cb1(1);
	p.write_cb1(0);                   // active (falling) edge: IRQB1, not enabled
	EXPECT_EQ(0xa4, p.read(3));
	take();
	p.read(2);
	EXPECT_EQ((events{ "CB2=1" }), take());
	EXPECT_EQ(0x24, p.read(3));
}

TEST_F(PiaTest, Irq2FlagReadsOnlyWhileCa2IsAnInput)
{
	u8 ca2 = 1;
	// a CA2 input poll: falling edge with CRA bit 4 clear
	build([&ca2] (machine_config &config, device_t &owner) {
		auto &pia = config.add_device<pia6821_device>(owner, "pia", PIA6821);
		pia.ca2_in().set([&ca2] () { return int(ca2); });
		pia.ca1_in().set_constant(1);
		pia.port_a_in().set_constant(0);
	});
	pia6821_device &q = dev<pia6821_device>("pia");
	q.write(1, 0x0c);                 // CA2 input, IRQ2 enabled, data register
	q.read(1);
	ca2 = 0;
	EXPECT_EQ(0x4c, q.read(1));       // IRQA2 shown
	q.write(1, 0x3c);                 // CA2 becomes an output
	EXPECT_EQ(0x3c, q.read(1) & 0x7f);
	EXPECT_EQ(0, q.read(1) & 0x40);
}

TEST_F(PiaTest, MissingHandlersWarnOnce)
{
	pia6821_device &p = build_pia(false);
	m_log.clear();
	p.write(1, 0x04);
	p.read(0);
	p.read(0);
	p.read(1);
	p.read(1);
	p.write(3, 0x04);
	p.read(2);
	p.read(3);
	p.read(3);
	EXPECT_EQ(
			"[:pia] Warning! No port A read handler. Assuming pins 0xFF not connected\n"
			"[:pia] Warning! No CA1 read handler. Assuming pin not connected\n"
			"[:pia] Warning! No CA2 read handler. Assuming pin not connected\n"
			"[:pia] Error! No port B read handler. Three-state pins 0xFF are undefined\n"
			"[:pia] Error! no CB1 read handler. Three-state pin is undefined\n"
			"[:pia] Error! Three-state pin is undefined\n", m_log);
	EXPECT_EQ(0xff, p.read(0));       // unconnected port A pins read high
	EXPECT_EQ(0x00, p.read(2));       // port B ones read low

	// changing DDR A re-arms the port A warning
	m_log.clear();
	p.write(1, 0x00);
	p.write(0, 0x0f);
	p.write(1, 0x04);
	p.read(0);
	EXPECT_EQ("[:pia] Warning! No port A read handler. Assuming pins 0xF0 not connected\n", m_log);
}

TEST_F(PiaTest, ResetDrivesTheOutputsToRest)
{
	build_pia();
	dev<pia6821_device>("pia").write(1, 0x07);
	take();
	m_machine->soft_reset(0);
	events const e = take();
	EXPECT_EQ((events{ "IRQA=0", "IRQB=0", "A=255", "CA2=1" }), e);
}

} // anonymous namespace
