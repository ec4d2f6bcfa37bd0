// A Sun type 5 keyboard on the NABU PC's RS-232 card through the Sun
// keyboard adaptor: the probe ROM programs the card's 8251 for 1200 baud
// 8N1, and the keyboard's answers reach the 8251 and its commands reach the
// keyboard.

#include "nabupc_probe.h"

#include "bus/sunkbd/hlekbd.h"

#include <string>

namespace {

using namespace nabupc_probe;

// 8251 status bits
constexpr u8 TXRDY = 0x01;
constexpr u8 RXRDY = 0x02;

class NabuSunKeyboard : public ProbeMachine
{
protected:
	void SetUp() override
	{
		choose([] (emu_options &o) {
			slot(o, "option1", "rs232");
			slot(o, "option1:rs232:rs232", "sunkbd");
			slot(o, "option1:rs232:rs232:sunkbd:keyboard", "type5hle");
		});
		// the 8251 reset and set to asynchronous 8N1 at 16 clocks a bit with
		// receiver and transmitter on; the 8253's counters 0 and 1 dividing
		// by 93: 1,789,772 / 93 / 16 = 1,203 baud, within 0.3 % of 1200
		boot(script({
			out(0xc1, 0x00), out(0xc1, 0x00), out(0xc1, 0x00),
			out(0xc1, 0x40),       // internal reset
			out(0xc1, 0x4e),       // 1 stop bit, no parity, 8 bits, x16
			out(0xc1, 0x37),       // RTS, error reset, RxE, DTR, TxEN
			out(0xc7, 0x36), out(0xc4, 93), out(0xc4, 0),
			out(0xc7, 0x76), out(0xc5, 93), out(0xc5, 0),
			sync(1),
			stop() }));
		ASSERT_TRUE(run_to_sync(1));
		// the reset answer to the machine reset, and what the receiver made of
		// the line while it was being set up
		run_for(attotime::from_msec(60));
		while (io().read_8(0xc1) & RXRDY)
			io().read_8(0xc0);
	}

	bus::sunkbd::hle_device_base &keyboard()
	{
		return dynamic_cast<bus::sunkbd::hle_device_base &>(*machine->root_device().subdevice("option1:rs232:rs232:sunkbd:keyboard:type5hle"));
	}

	// a byte from the Z80's side, once the transmitter takes it
	void send(u8 byte)
	{
		attotime const limit = machine->time() + attotime::from_msec(50);
		while (!(io().read_8(0xc1) & TXRDY) && machine->time() < limit)
			run_for(attotime::from_usec(100));
		io().write_8(0xc0, byte);
	}

	// bytes the 8251 receives within the time given, polling RxRDY
	bytes receive(size_t count, attotime const &limit)
	{
		bytes got;
		attotime const end = machine->time() + limit;
		while (got.size() < count && machine->time() < end)
		{
			run_for(attotime::from_usec(100));
			if (io().read_8(0xc1) & RXRDY)
				got.push_back(io().read_8(0xc0));
		}
		return got;
	}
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
