// The NABU PC option bus with its four slots and the floppy and hard-disk
// cards: window routing, identification bytes, empty slots, the slots'
// active-low interrupt lines, the floppy control register and the refusal
// of a card that is no option card.

#include "bus/nabu/fdc.h"
#include "bus/nabu/hdd.h"
#include "bus/nabu/option.h"
#include "bus/nabu/rs232.h"

#include "imagedev/floppy.h"
#include "machine/wd_fdc.h"

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"
#include "devices/bus/bus_test_support.h"

#include "media/romentry.h"
#include "runtime/validity.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// a card that remembers what the bus handed it and can drive its line
class probe_card_device : public device_t, public bus::nabu::device_option_expansion_interface
{
public:
	probe_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// The answer holds the offset, so a test can tell which register the bus asked for: port 0xe5
	// gives offset 5 and reads 0x45, which cannot be confused with the 0xff of an empty slot.
	u8 read(offs_t offset) override { reads.push_back(offset); return u8(0x40 | offset); }
	// Offset and data are packed into one number, the offset above the low byte: 0x5a written at
	// offset 0x0a is kept as 0x0a5a.
	void write(offs_t offset, u8 data) override { writes.push_back((offset << 8) | data); }
	void drive(int state) { slot_int_w(state); }

	std::vector<offs_t> reads;
	std::vector<offs_t> writes;

protected:
	void on_start() override { }
};

// a device that is no option card
class stranger_device : public device_t
{
public:
	stranger_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	void on_start() override { }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(OPTION_TEST_ROOT, vorn_test::bare_root_device, "option_test_root", "Option bus test root")
DEFINE_DEVICE_TYPE(PROBE_CARD, probe_card_device, "probe_card", "Probe card")
DEFINE_DEVICE_TYPE(STRANGER, stranger_device, "stranger", "Stranger")

namespace {

// The constructors stand after the type definitions because they name PROBE_CARD and STRANGER.
probe_card_device::probe_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, PROBE_CARD, tag, owner, clock)
	, bus::nabu::device_option_expansion_interface(mconfig, *this)
{
}

stranger_device::stranger_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, STRANGER, tag, owner, clock)
{
}

compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

game_driver const option_test_system{
	OPTION_TEST_ROOT, "0", "2026", "VORN", &devtest::test_system_config, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "optiontest" };

// The names here are those a test passes to build(). The stranger is offered like any other card,
// so that its refusal comes from the slot's own check and not from an unknown option name.
void test_cards(device_slot_interface &slot)
{
	slot.add_card_option("fdc", NABU_OPTION_FDC);
	slot.add_card_option("hdd", NABU_OPTION_HDD);
	slot.add_card_option("rs232", NABU_OPTION_RS232);
	slot.add_card_option("probe", PROBE_CARD);
	slot.add_card_option("stranger", STRANGER);
}

using bus::nabu::option_bus_device;
using bus::nabu::option_slot_device;

// A test calls build() first and then start(), and only after that uses the ports. The ports are
// reached through the bus and the cards through their slots' tags, both looked up in the current
// machine, so a test may build more than once.
class OptionBus : public bustest::machine_test
{
protected:
	// the four slots with the given cards (null for none); the bus's lines
	// are recorded as (line, level)
	void build(std::array<char const *, 4> cards)
	{
		// The card names are captured by value, while the line callbacks hold the fixture itself
		// and append to its lines for as long as the machine runs.
		build_machine([this, cards] (machine_config &config, device_t &owner) {
			auto &bus = devtest::add_device<option_bus_device>(config, owner, "bus", NABU_OPTION_BUS, 3'579'545);
			bus.int_callback<0>().set([this] (int state) { lines.emplace_back(0, state); }, "int0");
			bus.int_callback<1>().set([this] (int state) { lines.emplace_back(1, state); }, "int1");
			bus.int_callback<2>().set([this] (int state) { lines.emplace_back(2, state); }, "int2");
			bus.int_callback<3>().set([this] (int state) { lines.emplace_back(3, state); }, "int3");
			for (int n = 0; n < 4; n++)
			{
				// The slots are added to the root beside the bus, not below it; each is told the
				// bus's tag and its own number, counted from 0. Slot n therefore has the tag
				// tags[n], so number 2 is "option3".
				auto &slot = config.add_device<option_slot_device>(owner, tags[n], NABU_OPTION_SLOT);
				slot.configure("bus", n, test_cards, cards[n], false);
			}
		}, option_test_system);
	}

	option_bus_device &bus() { return *m_machine->root_device().subdevice<option_bus_device>("bus"); }

	// a read of the Z80 port, as the driver's windows route it
	u8 port_r(u8 port)
	{
		offs_t const offset = port & 0x0f;
		// The window is a template argument of the bus, so the port's high digit has to be turned
		// into a constant by a switch. Port 0xe5 gives 0xe - 0xc = 2 with offset 5. Callers must
		// stay within 0xc0 to 0xff, since any other port would land in the last window.
		switch ((port >> 4) - 0xc)
		{
		case 0: return bus().read<0>(offset);
		case 1: return bus().read<1>(offset);
		case 2: return bus().read<2>(offset);
		default: return bus().read<3>(offset);
		}
	}
	void port_w(u8 port, u8 data)
	{
		offs_t const offset = port & 0x0f;
		switch ((port >> 4) - 0xc)
		{
		case 0: bus().write<0>(offset, data); break;
		case 1: bus().write<1>(offset, data); break;
		case 2: bus().write<2>(offset, data); break;
		default: bus().write<3>(offset, data); break;
		}
	}

	// The slot counts from 0 and must hold a card. The cast is to a reference, so a card of
	// another type throws std::bad_cast instead of giving a null pointer.
	template <class T> T &card(int slot)
	{
		return dynamic_cast<T &>(*m_machine->root_device().subdevice<option_slot_device>(tags[slot])->card());
	}

	static constexpr char const *tags[4] = { "option1", "option2", "option3", "option4" };
	std::vector<std::pair<int, int>> lines;
};

TEST_F(OptionBus, EmptySlotsReadFFAndIgnoreWrites)
{
	build({ nullptr, nullptr, nullptr, nullptr });
	start();
	for (int port = 0xc0; port <= 0xff; port++)
	{
		// Writing 0x00 before each read shows that the 0xff is not an echo of the last byte
		// written.
		port_w(u8(port), 0x00);
		EXPECT_EQ(0xff, port_r(u8(port))) << "port " << port;
	}
	EXPECT_TRUE(lines.empty());
}

TEST_F(OptionBus, WindowsReachTheirSlotsWithTheOffsetInside)
{
	build({ nullptr, nullptr, "probe", nullptr });
	start();
	probe_card_device &probe = card<probe_card_device>(2);
	EXPECT_EQ(2, probe.slot_number());
	EXPECT_EQ(&bus(), probe.option_bus());

	EXPECT_EQ(0x45, port_r(0xe5));
	port_w(0xea, 0x5a);
	EXPECT_EQ(std::vector<offs_t>{ 5 }, probe.reads);
	EXPECT_EQ(std::vector<offs_t>{ 0x0a5a }, probe.writes);
	// the neighbours stay empty
	EXPECT_EQ(0xff, port_r(0xd5));
	EXPECT_EQ(0xff, port_r(0xf5));
	// Still one read: the accesses to the windows on either side did not reach the probe.
	EXPECT_EQ(1u, probe.reads.size());
}

TEST_F(OptionBus, CardLineReachesItsSlotsOutput)
{
	for (int slot : { 0, 3 })
	{
		std::array<char const *, 4> cards{};
		cards[slot] = "probe";
		build(cards);
		start();
		// Drops whatever the previous pass recorded and any level reported during start, leaving
		// only the two changes driven below.
		lines.clear();
		probe_card_device &probe = card<probe_card_device>(slot);
		probe.drive(0);
		probe.drive(1);
		EXPECT_EQ((std::vector<std::pair<int, int>>{ { slot, 0 }, { slot, 1 } }), lines) << "slot " << slot;
	}
}

TEST_F(OptionBus, CardsAnswerTheirIdentificationBytes)
{
	build({ "fdc", "hdd", nullptr, "fdc" });
	start();
	EXPECT_EQ(0x10, port_r(0xcf));
	EXPECT_EQ(0xe8, port_r(0xdf));
	EXPECT_EQ(0xff, port_r(0xef));
	// The same card in another slot gives the same byte, so the identification does not depend on
	// the slot.
	EXPECT_EQ(0x10, port_r(0xff));
	// the cards take the bus's clock
	EXPECT_EQ(3'579'545u, card<bus::nabu::fdc_device>(0).clock());
}

TEST_F(OptionBus, HardDiskCardDecodesEightRegisters)
{
	build({ nullptr, "hdd", nullptr, nullptr });
	start();
	// Offset 15 is left out because it answers with the identification byte, 0xe8.
	for (int offset = 8; offset <= 14; offset++)
		EXPECT_EQ(0xff, port_r(u8(0xd0 + offset))) << "offset " << offset;
	// the sector-count register keeps what was written
	port_w(0xd2, 0x35);
	EXPECT_EQ(0x35, port_r(0xd2));
	port_w(0xd3, 0x17);
	EXPECT_EQ(0x17, port_r(0xd3));
}

TEST_F(OptionBus, FloppyControlSelectsDrivesAndMotors)
{
	build({ "fdc", nullptr, nullptr, nullptr });
	start();
	device_t &root = m_machine->root_device();
	auto &fdc = *root.subdevice<wd_fdc_device_base>("option1:fdc:fdc");
	floppy_image_device *const drive0 = root.subdevice<floppy_connector>("option1:fdc:fdc:0")->drive();
	floppy_image_device *const drive1 = root.subdevice<floppy_connector>("option1:fdc:fdc:1")->drive();
	ASSERT_NE(nullptr, drive0);
	ASSERT_NE(nullptr, drive1);

	struct row { u8 control; floppy_image_device *selected; bool motors; bool dden; };
	// Bit 1 selects drive 0 and bit 2 drive 1, which wins when both are set, as in 0x06. Either
	// bit runs the motors, and bit 0 alone sets dden. In 0xfb bit 2 is clear and bits 0 and 1 are
	// set, so drive 0 is selected with dden on, and the upper bits change nothing checked here.
	row const rows[] = {
		{ 0x02, drive0, true, false },
		{ 0x06, drive1, true, false },
		{ 0x04, drive1, true, false },
		{ 0x00, nullptr, false, false },
		{ 0x01, nullptr, false, true },
		{ 0xfb, drive0, true, true },
	};
	for (row const &r : rows)
	{
		port_w(0xcf, r.control);
		EXPECT_EQ(r.selected, fdc.current_floppy()) << "control " << int(r.control);
		// The motor line is active low, reading 0 while the motor runs, hence the negation. Both
		// drives are checked in every row because the motors run together, whichever drive is
		// selected.
		EXPECT_EQ(!r.motors, drive0->mon_r()) << "control " << int(r.control);
		EXPECT_EQ(!r.motors, drive1->mon_r()) << "control " << int(r.control);
		EXPECT_EQ(r.dden, fdc.dden()) << "control " << int(r.control);
	}

	// a reset deselects until the register is written again
	port_w(0xcf, 0x02);
	m_machine->root_device().reset_with_children();
	EXPECT_EQ(nullptr, fdc.current_floppy());
	EXPECT_FALSE(fdc.dden());
	// offsets past the controller's four registers read FF
	EXPECT_EQ(0xff, port_r(0xc4));
	EXPECT_EQ(0xff, port_r(0xce));
}

TEST_F(OptionBus, SerialCardDecodesUartAndTimer)
{
	build({ nullptr, nullptr, nullptr, "rs232" });
	start();
	EXPECT_EQ(0x08, port_r(0xff));
	// counter 2 is out of reach; the control port reads 0
	port_w(0xf6, 0x12);
	EXPECT_EQ(0xff, port_r(0xf6));
	EXPECT_EQ(0x00, port_r(0xf7));
	// Offsets 0 and 1, the timer's 4 to 7 and the identification byte at 15 are left out, as they
	// are decoded.
	for (int offset : { 2, 3, 8, 9, 10, 11, 12, 13, 14 })
		EXPECT_EQ(0xff, port_r(u8(0xf0 + offset))) << "offset " << offset;
	// counter 1 latched and read back, low byte then high byte
	port_w(0xf7, 0x76);          // counter 1, both bytes, mode 3
	port_w(0xf5, 0x34);
	port_w(0xf5, 0x12);
	run_for(attotime::from_usec(10));
	// Latching freezes the count, so the two reads below give halves of one value though the
	// counter runs on.
	port_w(0xf7, 0x40);          // latch counter 1
	// Two statements fix the order of the reads; within a single expression the compiler could
	// make either call first and swap the bytes.
	u8 const low = port_r(0xf5);
	u8 const high = port_r(0xf5);
	EXPECT_LE((high << 8) | low, 0x1234);
	// The bounds leave room for 0x34, or 52, counts. At half the card's clock, 10 microseconds are
	// about 18 clocks, and mode 3 counts down by two, so about 36 are used.
	EXPECT_GE((high << 8) | low, 0x1200);
	// the card's UART and timer run at half its clock
	EXPECT_EQ(1'789'772u, m_machine->root_device().subdevice("option4:rs232:i8251")->clock());
}

TEST_F(OptionBus, CardWithoutTheInterfaceIsRefused)
{
	// The machine is built but not started here, because starting it is what fails; the validity
	// check works on the slot before that.
	build({ nullptr, "stranger", nullptr, nullptr });
	{
		devtest::output_capture output;
		validity_checker checker;
		m_machine->root_device().subdevice("option2")->check_validity(checker);
		EXPECT_NE(std::string::npos, output.text(OSD_OUTPUT_CHANNEL_ERROR).find("Card device :option2:stranger (Stranger) does not implement bus::nabu::device_option_expansion_interface\n")) << output.text(OSD_OUTPUT_CHANNEL_ERROR);
	}
	// The start is handed over as a function so that its fatal error comes back as text. Position
	// 0 is then required, meaning the message must begin with the slot's complaint, whereas the
	// validity text may stand anywhere in the error output.
	std::string const fatal = devtest::fatal_text([this] { start(); });
	EXPECT_EQ(0u, fatal.find("slot ':option2' card device :option2:stranger (Stranger) does not implement bus::nabu::device_option_expansion_interface\n")) << fatal;
}

} // anonymous namespace
