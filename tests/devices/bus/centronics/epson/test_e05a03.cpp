// The E05A03 gate array driven through its registers, as the LX-800's
// processor drives it: the 24-bit shift register read back a bit at a time
// from register 3, the control register's paper-end and lamp lines, the
// Centronics read port and the reset.

#include "bus/centronics/epson/e05a03.h"

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"

#include "runtime/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each test builds a small machine around the gate array, whose output callbacks append name=value
// strings to one event list, so order and levels are compared together. The callbacks reach that
// list through a global pointer, which build() sets before the machine starts and the fixture's
// destructor clears.
DEFINE_DEVICE_TYPE(E05A03TEST_ROOT, vorn_test::bare_root_device, "e05a03test_root", "E05A03 Test System")

namespace {

game_driver const s_e05a03_driver{
	E05A03TEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, MACHINE_NO_SOUND_HW, "e05a03test" };

std::vector<std::string> *g_events = nullptr;

void record(char const *name, int value)
{
	if (g_events)
		g_events->push_back(std::string(name) + "=" + std::to_string(value));
}

class E05A03Array : public devtest::machine_test
{
protected:
	void build(bool with_data)
	{
		// Set before the start, so that the events of the power-on reset are caught too.
		g_events = &events;
		build_machine([with_data] (machine_config &config, device_t &owner) {
			auto &ga = devtest::add_device<e05a03_device>(config, owner, "ga", E05A03);
			ga.paperout_lamp().set([] (int state) { record("lamp", state); }, "lamp");
			ga.paper_end().set([] (int state) { record("pe", state); }, "pe");
			if (with_data)
				ga.data_in().set([] () -> u8 { return 0x55; }, "data");
		}, s_e05a03_driver);
		start();
	}
	// The vector dies before the base class's members, so the pointer is cleared first and a late
	// callback records nothing.
	~E05A03Array() override { g_events = nullptr; }

	e05a03_device &ga() { return *m_machine->root_device().subdevice<e05a03_device>("ga"); }
	std::vector<u8> reads(int count)
	{
		std::vector<u8> result;
		for (int i = 0; i < count; ++i)
			result.push_back(ga().read(3));
		return result;
	}

	std::vector<std::string> events;
};

} // anonymous namespace


TEST_F(E05A03Array, ShiftRegisterReadsBackTwentyFourBitsThenZero)
{
	build(true);
	ga().write(0, 0x12);
	ga().write(1, 0x34);
	ga().write(2, 0x56);
	std::vector<u8> const bits = reads(25);
	EXPECT_EQ((std::vector<u8>{ 0x00, 0x00, 0x00, 0x80 }), std::vector<u8>(bits.begin(), bits.begin() + 4));
	u32 value = 0;
	// Each read carries one bit in bit 7, highest first: 0x12 begins 0001, hence three zeros and
	// then 0x80.
	for (int i = 0; i < 24; ++i)
		value = (value << 1) | (bits[i] >> 7);
	EXPECT_EQ(0x123456u, value);
	EXPECT_EQ(0x00, bits[24]) << "past the loaded bits";

	// the shifted-out bits do not come back after a new load
	ga().write(2, 0x00);
	// Register 0 holds the top byte, so 0x80 there gives one set bit and then a zero, whatever the
	// order of the loads.
	ga().write(0, 0x80);
	ga().write(1, 0x00);
	EXPECT_EQ((std::vector<u8>{ 0x80, 0x00 }), reads(2));

	// a reset keeps the register
	ga().write(0, 0xff);
	m_machine->root_device().reset_with_children();
	EXPECT_EQ(0x80, ga().read(3));
}

TEST_F(E05A03Array, ControlBitTwoDrivesPaperEndAndTheLamp)
{
	build(true);
	EXPECT_EQ((std::vector<std::string>{ "pe=0", "lamp=1" }), events) << "the reset";
	events.clear();
	ga().write(3, 0x04);
	ga().write(3, 0x00);
	EXPECT_EQ((std::vector<std::string>{ "pe=1", "lamp=0", "pe=0", "lamp=1" }), events);
	// 0xfb sets every bit but bit 2, so the lamp stays at 1 and the other bits have no say.
	ga().write(3, 0xfb);
	EXPECT_EQ("lamp=1", events.back());
}

TEST_F(E05A03Array, RegisterTwoReadsTheCentronicsInputOrZero)
{
	build(true);
	EXPECT_EQ(0x55, ga().read(2));
	for (offs_t r : { 0, 1, 4, 5, 6, 7 })
		EXPECT_EQ(0x00, ga().read(r)) << r;
	// Built without a data_in callback, register 2 reads 0.
	build(false);
	EXPECT_EQ(0x00, ga().read(2));
}

TEST_F(E05A03Array, AccessesAreLogged)
{
	build(true);
	// Drops what the start logged, so only the two accesses below can match.
	m_log.clear();
	ga().write(6, 0xa0);
	ga().read(2);
	EXPECT_NE(std::string::npos, m_log.find(": e05a03_w(06): a0\n")) << m_log;
	EXPECT_NE(std::string::npos, m_log.find(": e05a03_r(02)\n")) << m_log;
}
