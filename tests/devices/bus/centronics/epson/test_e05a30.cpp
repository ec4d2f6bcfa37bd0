// The E05A30 gate array driven through its register window and the host's
// lines, as the LX-810L's processor and the printer port drive it: the
// shift register read back a bit at a time, the Centronics latch with busy,
// ack and the ready LED, the head word, the carriage pattern translation
// and INIT resetting the processor and the array.

#include "bus/centronics/epson/e05a30.h"

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"

#include "runtime/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(E05A30TEST_ROOT, vorn_test::bare_root_device, "e05a30test_root", "E05A30 Test System")

namespace {

game_driver const s_e05a30_driver{
	E05A30TEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, MACHINE_NO_SOUND_HW, "e05a30test" };

// every output the array drives, in order, as "name=value"
std::vector<std::string> *g_events = nullptr;

void record(char const *name, int value)
{
	if (g_events)
		g_events->push_back(std::string(name) + "=" + std::to_string(value));
}

class E05A30Array : public devtest::machine_test
{
protected:
	E05A30Array()
	{
		g_events = &events;
		build_machine([] (machine_config &config, device_t &owner) {
			auto &ga = devtest::add_device<e05a30_device>(config, owner, "ga", E05A30);
			ga.printhead().set([] (u16 data) { record("head", data); }, "head");
			ga.pf_stepper().set([] (u8 data) { record("pf", data); }, "pf");
			ga.cr_stepper().set([] (u8 data) { record("cr", data); }, "cr");
			ga.ready().set([] (int state) { record("ready", state); }, "ready");
			ga.centronics_ack().set([] (int state) { record("ack", state); }, "ack");
			ga.centronics_busy().set([] (int state) { record("busy", state); }, "busy");
			ga.centronics_perror().set([] (int state) { record("perror", state); }, "perror");
			ga.centronics_fault().set([] (int state) { record("fault", state); }, "fault");
			ga.centronics_select().set([] (int state) { record("select", state); }, "select");
			ga.cpu_reset().set([] (int state) { record("cpu_reset", state); }, "cpu_reset");
			ga.ready_led().set([] (int state) { record("ready_led", state); }, "ready_led");
		}, s_e05a30_driver);
		start();
		events.clear();
	}
	~E05A30Array() override { g_events = nullptr; }

	e05a30_device &ga() { return *m_machine->root_device().subdevice<e05a30_device>("ga"); }

	// the host puts a byte on the data lines and strobes it
	void host_sends(u8 data)
	{
		for (int bit = 0; bit < 8; ++bit)
			ga().centronics_data_w(bit, (data >> bit) & 1);
		ga().centronics_strobe_w(1);
		ga().centronics_strobe_w(0);
		ga().centronics_strobe_w(1);
	}

	std::vector<std::string> events;
};

} // anonymous namespace


TEST_F(E05A30Array, ShiftRegisterReadsBackMostSignificantBitFirst)
{
	ga().write(1, 0x12);
	ga().write(2, 0x34);
	ga().write(3, 0x56);
	std::vector<u8> bits;
	for (int i = 0; i < 8; ++i)
		bits.push_back(ga().read(0));
	EXPECT_EQ((std::vector<u8>{ 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0x00 }), bits);

	// the remaining 16 bits are 0x3456, then zeros shifted in from the right
	u32 rest = 0;
	for (int i = 0; i < 16; ++i)
		rest = (rest << 1) | (ga().read(0) >> 7);
	EXPECT_EQ(0x3456u, rest);
	EXPECT_EQ(0x00, ga().read(0));

	// a write to offset 0 clears it
	ga().write(1, 0xff);
	ga().write(0, 0x00);
	EXPECT_EQ(0x00, ga().read(0));
}

TEST_F(E05A30Array, HeadWordTakesPinZeroAndPinsOneToEight)
{
	ga().write(5, 0x80);
	ga().write(6, 0xff);
	ga().write(6, 0x01);
	EXPECT_EQ((std::vector<std::string>{ "head=1", "head=511", "head=3" }), events);
	// the head registers read 0
	EXPECT_EQ(0x00, ga().read(5));
	EXPECT_EQ(0x00, ga().read(6));
}

TEST_F(E05A30Array, CarriagePatternIsTranslatedAndPaperFeedPassesThrough)
{
	struct { u8 value; int pattern; } const cases[] = {
		{ 0x5, 1 }, { 0x4, 2 }, { 0xa, 4 }, { 0x8, 8 }, { 0xf, 5 }, { 0x0, 0 }, { 0x3, 0 }, { 0x6, 2 }, { 0xd, 9 } };
	for (auto const &c : cases)
	{
		events.clear();
		ga().write(8, u8(0xf0 | c.value));
		EXPECT_EQ((std::vector<std::string>{ "cr=" + std::to_string(c.pattern) }), events) << int(c.value);
		EXPECT_EQ(c.value, ga().read(8));
	}
	events.clear();
	ga().write(7, 0x59);
	EXPECT_EQ((std::vector<std::string>{ "pf=9" }), events);
	EXPECT_EQ(0x09, ga().read(7));
}

TEST_F(E05A30Array, StrobedByteWaitsUntilTheFirmwareTakesIt)
{
	host_sends(0xa5);
	EXPECT_EQ((std::vector<std::string>{ "ready_led=0", "busy=1" }), events);
	EXPECT_EQ(0x80, ga().read(2));
	EXPECT_EQ(0x80, ga().read(2));
	EXPECT_EQ(0x01, ga().read(4));

	// a second byte while busy is lost
	host_sends(0x3c);
	EXPECT_EQ(0xa5, ga().read(3));
	EXPECT_EQ(0x00, ga().read(2));
	// busy stays until the firmware writes the control register
	EXPECT_EQ(0x01, ga().read(4));

	events.clear();
	ga().write(4, 0x20);
	EXPECT_EQ((std::vector<std::string>{ "ready_led=1", "ack=0", "busy=0" }), events);
	EXPECT_EQ(0x20, ga().read(4));

	// the next byte is taken
	host_sends(0x3c);
	EXPECT_EQ(0x80, ga().read(2));
	EXPECT_EQ(0x3c, ga().read(3));
}

TEST_F(E05A30Array, ControlWriteWhileAByteWaitsKeepsBusy)
{
	host_sends(0x41);
	events.clear();
	ga().write(4, 0x00);
	EXPECT_EQ((std::vector<std::string>{ "ready_led=1", "ready_led=0", "ack=1", "busy=1" }), events);
	EXPECT_EQ(0x01, ga().read(4));
}

TEST_F(E05A30Array, StrobeActsOnlyOnAFallingEdge)
{
	ga().centronics_strobe_w(0);   // from the stored 0: no edge
	ga().centronics_strobe_w(0);
	EXPECT_TRUE(events.empty());
	EXPECT_EQ(0x00, ga().read(2));
	ga().centronics_strobe_w(1);
	EXPECT_TRUE(events.empty());
	ga().centronics_strobe_w(0);
	EXPECT_EQ(0x80, ga().read(2));
}

TEST_F(E05A30Array, InitFallResetsTheProcessorThenTheArray)
{
	ga().write(6, 0xff);
	ga().write(1, 0x80);
	host_sends(0x77);
	events.clear();

	ga().centronics_init_w(1);
	EXPECT_TRUE(events.empty());
	ga().centronics_init_w(0);
	EXPECT_EQ((std::vector<std::string>{ "cpu_reset=0", "cpu_reset=1",
			"ready_led=1", "ack=1", "busy=0", "perror=0", "fault=1", "select=1", "ready=1" }), events);
	// busy and the registers are cleared; the waiting byte and the shift
	// register survive
	EXPECT_EQ(0x00, ga().read(4));
	EXPECT_EQ(0x80, ga().read(2));
	EXPECT_EQ(0x77, ga().read(3));
	EXPECT_EQ(0x80, ga().read(0));

	// held low, and the rising edge: nothing
	events.clear();
	ga().centronics_init_w(0);
	ga().centronics_init_w(1);
	EXPECT_TRUE(events.empty());
}

TEST_F(E05A30Array, OffsetsAboveEightReadZeroAndIgnoreWrites)
{
	ga().write(1, 0xff);
	for (offs_t offset = 9; offset < 16; ++offset)
	{
		ga().write(offset, 0xff);
		EXPECT_EQ(0x00, ga().read(offset)) << offset;
	}
	EXPECT_TRUE(events.empty());
	EXPECT_EQ(0x80, ga().read(0));
}
