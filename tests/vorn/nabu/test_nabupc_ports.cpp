// The NABU PC's own ports as a program on its Z80 sees them: write-only and
// unmapped ports, the control register's lamps, and the interrupt priority
// encoder behind the sound chip's ports (mask on port A, status on port B,
// the mode 2 vector the Z80 takes).

#include "nabupc_probe.h"

#include <string>
#include <vector>

namespace {

using namespace nabupc_probe;

class NabuPorts : public ProbeMachine
{
protected:
	// the eight interrupt lines as their sources drive them, bit 7 to 0 of
	// lines; the option slots' lines are active low
	void drive(u8 lines)
	{
		state->hcca_dr_w(bit(lines, 7));
		state->hcca_tbre_w(bit(lines, 6));
		state->rxrdy_w(bit(lines, 5));
		state->vdp_int_w(bit(lines, 4));
		state->j9_int_w(!bit(lines, 3));
		state->j10_int_w(!bit(lines, 2));
		state->j11_int_w(!bit(lines, 1));
		state->j12_int_w(!bit(lines, 0));
	}

	// framing error, overrun and printer BUSY, as bits 5, 6 and 4 of flags
	void flags(u8 flags)
	{
		state->hcca_fe_w(bit(flags, 5));
		state->hcca_oe_w(bit(flags, 6));
		state->centronics_busy_handler(bit(flags, 4));
	}

	static int bit(u8 value, int n) { return (value >> n) & 1; }
};

TEST_F(NabuPorts, WriteOnlyAndUnmappedPortsReadFFAndTheControlRegisterLightsTheLamps)
{
	choose();
	boot(script({
		in(0x00), in(0x41), in(0xb0),               // write-only
		in(0x37), in(0x5f), in(0x81), in(0xbf),     // nothing there
		sync(1),
		out(0x00, 0x38),
		peek(0x0000),                               // still the ROM
		sync(2),
		out(0x00, 0x10),
		stop() }));

	ASSERT_TRUE(run_to_sync(1));
	// LED 0 is lit by the reset, the others wait for the control register
	EXPECT_EQ(1, led(0));
	EXPECT_EQ(0, led(1));
	EXPECT_EQ(0, led(2));
	EXPECT_EQ(0, led(3));
	release();

	ASSERT_TRUE(run_to_sync(2));
	EXPECT_EQ((bytes{ 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, probe_program[0] }), log());
	EXPECT_EQ(0x38, state->control());
	for (int n = 0; n < 4; n++)
		EXPECT_EQ(1, led(n)) << "led" << n;
	release();

	// bit 4 alone: ALERT (LED 2) stays, PAUSE and CHECK go out, ON stays
	ASSERT_TRUE(run_to_end());
	EXPECT_EQ(1, led(0));
	EXPECT_EQ(0, led(1));
	EXPECT_EQ(1, led(2));
	EXPECT_EQ(0, led(3));
}

TEST_F(NabuPorts, AfterResetTheEncoderWaitsForANewMaskAndTheTransmitBufferRequestsAtOnce)
{
	choose();
	boot(script({
		status(),
		sync(1), status(),          // error and BUSY bits set
		sync(2), status(),          // framing error cleared
		ports_ready(), status(),    // port A becomes an output holding 0
		mask(0x00), status(),       // the same mask again
		mask(0x01), status(),       // a new mask, line 0 idle
		mask(0x40), status(),       // the transmit buffer has been empty since the reset
		enable_interrupts(),
		stop() }));

	ASSERT_TRUE(run_to_sync(1));
	flags(0x70);
	release();
	ASSERT_TRUE(run_to_sync(2));
	flags(0x50);
	release();
	ASSERT_TRUE(run_to_end());

	// the reset leaves port B at 0 and nothing evaluates it until the mask
	// changes: the error and BUSY bits alone come and go, the nibble stays 0
	EXPECT_EQ((bytes{ 0x00, 0x70, 0x50, 0x50, 0x50, 0x5e, 0x53 }), log());
	EXPECT_EQ(0x40, state->int_lines());
	EXPECT_EQ((std::vector<taken>{ { 0x02, 0x53, 7 } }), interrupts());
}

TEST_F(NabuPorts, TheEncoderAnswersTheHighestEnabledLineWithItsVector)
{
	struct row { u8 mask; u8 lines; u8 flags; u8 status; int vector; };
	row const rows[] = {
		{ 0xff, 0x24, 0x00, 0x05, 0x04 },     // keyboard over slot 2
		{ 0x04, 0x24, 0x00, 0x0b, 0x0a },     // the keyboard masked off
		{ 0x00, 0x24, 0x00, 0x0e, -1 },       // everything masked off
		{ 0xff, 0x01, 0x00, 0x0f, 0x0e },     // only line 0: its vector equals "none"
		{ 0xff, 0x00, 0x00, 0x0e, -1 },       // no line
		{ 0x81, 0x81, 0x00, 0x01, 0x00 },     // HCCA receive first of all
		{ 0x7f, 0x98, 0x00, 0x07, 0x06 },     // HCCA receive masked; video over slot 1
		{ 0x4f, 0x4a, 0x70, 0x73, 0x02 },     // transmit buffer; the error bits beside it
		{ 0x0b, 0x0a, 0x00, 0x09, 0x08 },     // slot 1 over slot 3
		{ 0x02, 0x02, 0x20, 0x2d, 0x0c },     // slot 3 alone
		{ 0xef, 0x10, 0x40, 0x4e, -1 },       // video masked off
	};
	bytes steps = ports_ready();
	for (size_t i = 0; i < std::size(rows); i++)
	{
		bytes const one = script({ sync(u8(i + 1)), mask(rows[i].mask), status(), enable_interrupts() });
		steps.insert(steps.end(), one.begin(), one.end());
	}
	steps.push_back(stop()[0]);
	choose();
	boot(steps);

	for (size_t i = 0; i < std::size(rows); i++)
	{
		ASSERT_TRUE(run_to_sync(u8(i + 1))) << "row " << i;
		drive(rows[i].lines);
		flags(rows[i].flags);
		release();
	}
	ASSERT_TRUE(run_to_end());

	bytes const got = log();
	std::vector<taken> const irqs = interrupts();
	ASSERT_EQ(std::size(rows), got.size());
	for (size_t i = 0; i < std::size(rows); i++)
	{
		row const &r = rows[i];
		SCOPED_TRACE(::testing::Message() << "row " << i << ": mask " << int(r.mask) << ", lines " << int(r.lines));
		EXPECT_EQ(r.status, got[i]);
		// the interrupt taken while this row's interrupts were enabled
		std::vector<taken> mine;
		for (taken const &t : irqs)
			if (t.after == i + 1)
				mine.push_back(t);
		if (r.vector < 0)
			EXPECT_TRUE(mine.empty()) << mine.front();
		else
			EXPECT_EQ((std::vector<taken>{ { u8(r.vector), r.status, u8(i + 1) } }), mine);
	}
}

TEST_F(NabuPorts, HccaBytesRequestOnTheTopLineAndAnOverrunShowsInBit6)
{
	choose();
	boot(script({
		ports_ready(),
		sync(1), status(),              // three bytes arrived, none read
		mask(0x80), status(),
		enable_interrupts(),
		in(0x80), status(),             // reading takes the request away
		sync(2), status(),              // a byte received in time ends the overrun
		in(0x80), status(),
		stop() }));

	ASSERT_TRUE(run_to_sync(1));
	// 111,900 baud: a byte is 89 us on the line
	peer.send("\x11\x22\x33");
	ASSERT_TRUE(run_until_line(0x80));
	run_for(attotime::from_msec(1));
	release();
	ASSERT_TRUE(run_to_sync(2));
	peer.send("\x44");
	ASSERT_TRUE(run_until_line(0x80));
	release();
	ASSERT_TRUE(run_to_end());

	// the UART keeps the last byte of an overrun
	EXPECT_EQ((bytes{ 0x4e, 0x41, 0x33, 0x4e, 0x01, 0x44, 0x0e }), log());
	EXPECT_EQ((std::vector<taken>{ { 0x00, 0x41, 2 } }), interrupts());
}

} // anonymous namespace
