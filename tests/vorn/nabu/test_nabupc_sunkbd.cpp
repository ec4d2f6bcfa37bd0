// A Sun type 5 keyboard on the NABU PC's RS-232 card through the Sun
// keyboard adaptor: the probe ROM programs the card's 8251 for 1200 baud
// 8N1, and the keyboard's answers reach the 8251 and its commands reach the
// keyboard.

#include "nabupc_probe.h"
#include "nabupc_rs232.h"

#include "bus/sunkbd/hlekbd.h"

#include <string>

namespace {

using namespace nabupc_probe;

class NabuSunKeyboard : public nabupc_rs232::card_fixture<ProbeMachine>
{
protected:
	void SetUp() override
	{
		choose([] (emu_options &o) {
			nabupc_rs232::plug(o, "option1", "sunkbd");
			slot(o, "option1:rs232:rs232:sunkbd:keyboard", "type5hle");
		});
		// the card at 1,203 baud, within 0.3 % of the keyboard's 1200
		bytes steps = outs(nabupc_rs232::card_setup(0xc0, nabupc_rs232::DIVISOR_1200));
		bytes const rest = script({ sync(1), stop() });
		steps.insert(steps.end(), rest.begin(), rest.end());
		boot(steps);
		ASSERT_TRUE(run_to_sync(1));
		// the reset answer to the machine reset, and what the receiver made of
		// the line while it was being set up
		run_for(attotime::from_msec(60));
		drain(0xc0);
	}

	bus::sunkbd::hle_device_base &keyboard() { return card<bus::sunkbd::hle_device_base>("sunkbd:keyboard:type5hle"); }

	// a byte from the Z80's side, once the transmitter takes it
	void send(u8 byte) { uart_send(0xc0, bytes{ byte }); }

	// bytes the 8251 receives within the time given
	bytes receive(size_t count, attotime const &limit) { return uart_receive<bytes>(0xc0, count, limit); }
};

TEST_F(NabuSunKeyboard, ResetAnswerReachesThe8251AndTheBellCommandReachesTheKeyboard)
{
	send(0x01);
	EXPECT_EQ((bytes{ 0xff, 0x04, 0x7f }), receive(3, attotime::from_msec(100)));

	EXPECT_EQ(0, keyboard().beeper_state());
	send(0x02);
	attotime const end = machine->time() + attotime::from_msec(50);
	while (!keyboard().beeper_state() && machine->time() < end)
		run_for(attotime::from_usec(100));
	EXPECT_EQ(0x01, keyboard().beeper_state());

	send(0x0f);
	EXPECT_EQ((bytes{ 0xfe, 0x21 }), receive(2, attotime::from_msec(100)));
}

} // anonymous namespace
