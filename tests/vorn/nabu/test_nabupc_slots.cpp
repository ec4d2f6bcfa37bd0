// The NABU PC's four option slots as a program on its Z80 sees them: the
// cards' identification bytes and the empty windows, the floppy card's
// control register, the serial card's received bytes taking the slot's
// interrupt vector, and a machine whose slot holds a device that is no
// option card.

#include "nabupc_probe.h"
#include "nabupc_rs232.h"

#include "bus/nabu/option.h"
#include "imagedev/floppy.h"
#include "machine/wd_fdc.h"

#include "emu/fatal_text.h"
#include "osd/output_capture.h"
#include "vorn/nabu/host_terminal.h"

#include "runtime/validity.h"

#include <span>
#include <string>
#include <vector>

namespace {

// a device that is no option card
class stranger_device : public device_t
{
public:
	stranger_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	void on_start() override { }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(NABU_STRANGER, stranger_device, "nabu_stranger", "Stranger")

namespace {

using namespace nabupc_probe;

stranger_device::stranger_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, NABU_STRANGER, tag, owner, clock)
{
}

// the NABU PC with the stranger offered and chosen in "option2"
void stranger_configure(machine_config &config, device_t &owner)
{
	driver_nabupc.machine_creator(config, owner);
	auto &slot = dynamic_cast<bus::nabu::option_slot_device &>(*owner.subdevice("option2"));
	slot.add_card_option("stranger", NABU_STRANGER);
	slot.set_default_option("stranger");
}

game_driver const &stranger_system()
{
	static game_driver const system{
		driver_nabupc.type, "0", driver_nabupc.year, driver_nabupc.manufacturer, &stranger_configure,
		driver_nabupc.ipt, driver_nabupc.driver_init, driver_nabupc.rom, "0", nullptr, driver_nabupc.flags, "nabustranger" };
	return system;
}

class NabuSlots : public nabupc_rs232::card_fixture<ProbeMachine> { };

TEST_F(NabuSlots, CardsAnswerTheirIdentificationBytesInTheirOwnWindows)
{
	choose([] (emu_options &o) {
		slot(o, "option1", "fdc");
		slot(o, "option3", "hdd");
		slot(o, "option4", "rs232");
	});
	bytes steps = script({ in(0xcf), in(0xdf), in(0xef), in(0xff) });
	// the empty window of "option2" answers FF everywhere, also after a write
	for (int port = 0xd0; port <= 0xdf; port++)
	{
		bytes const one = script({ out(u8(port), 0x00), in(u8(port)) });
		steps.insert(steps.end(), one.begin(), one.end());
	}
	// port 0xE5 is offset 5 of "option3": the hard-disk controller's
	// cylinder high register, beside cylinder low at 0xE4
	bytes const hdd = script({ out(0xe4, 0x5a), out(0xe5, 0x02), in(0xe5), in(0xe4), stop() });
	steps.insert(steps.end(), hdd.begin(), hdd.end());
	boot(steps);
	ASSERT_TRUE(run_to_end());

	bytes expected = { 0x10, 0xff, 0xe8, 0x08 };
	expected.insert(expected.end(), 16, 0xff);
	expected.insert(expected.end(), { 0x02, 0x5a });
	EXPECT_EQ(expected, log());
}

TEST_F(NabuSlots, TheFloppyControlRegisterSelectsDrivesDensityAndMotors)
{
	choose([] (emu_options &o) { slot(o, "option2", "fdc"); });
	struct row { u8 control; int drive; bool motors; bool dden; };
	row const rows[] = {
		{ 0x02, 0, true, false },      // drive 0; both motors run
		{ 0x06, 1, true, false },      // drive 1 wins over drive 0
		{ 0x00, -1, false, false },
		{ 0x01, -1, false, true },     // density alone selects nothing
		{ 0xf5, 1, true, true },       // bits 3 to 7 change nothing
	};
	bytes steps = sync(1);
	for (size_t i = 0; i < std::size(rows); i++)
	{
		bytes const one = script({ out(0xdf, rows[i].control), sync(u8(i + 2)) });
		steps.insert(steps.end(), one.begin(), one.end());
	}
	steps.push_back(stop()[0]);
	boot(steps);

	device_t &root = machine->root_device();
	auto &fdc = *root.subdevice<wd_fdc_device_base>("option2:fdc:fdc");
	floppy_image_device *const drives[2] = {
		root.subdevice<floppy_connector>("option2:fdc:fdc:0")->drive(),
		root.subdevice<floppy_connector>("option2:fdc:fdc:1")->drive() };
	ASSERT_NE(nullptr, drives[0]);
	ASSERT_NE(nullptr, drives[1]);

	// after the reset no drive until the register is written
	ASSERT_TRUE(run_to_sync(1));
	EXPECT_EQ(nullptr, fdc.current_floppy());
	EXPECT_FALSE(fdc.dden());
	release();

	for (size_t i = 0; i < std::size(rows); i++)
	{
		row const &r = rows[i];
		SCOPED_TRACE(::testing::Message() << "control " << int(r.control));
		ASSERT_TRUE(run_to_sync(u8(i + 2)));
		EXPECT_EQ(r.drive < 0 ? nullptr : drives[r.drive], fdc.current_floppy());
		// the motor input is active low
		EXPECT_EQ(!r.motors, drives[0]->mon_r());
		EXPECT_EQ(!r.motors, drives[1]->mon_r());
		EXPECT_EQ(r.dden, fdc.dden());
		release();
	}
	ASSERT_TRUE(run_to_end());
}

TEST_F(NabuSlots, ASerialCardsByteTakesItsSlotsVectorUntilItIsRead)
{
	choose([] (emu_options &o) {
		for (char const *s : { "option1", "option4" })
			nabupc_rs232::plug(o, s, "pty");
	});
	bytes steps = ports_ready();
	for (u8 base : { u8(0xc0), u8(0xf0) })
	{
		bytes const setup = outs(nabupc_rs232::card_setup(base, nabupc_rs232::DIVISOR_9600));
		steps.insert(steps.end(), setup.begin(), setup.end());
	}
	bytes const rest = script({
		sync(1),
		in(0xc0), in(0xf0),             // whatever the receivers made of the line while they settled
		mask(0x09), status(),           // both slots' lines enabled, none up
		sync(2), status(),              // a byte at the card in "option1"
		enable_interrupts(),
		in(0xc0), status(),
		sync(3), status(),              // a byte at the card in "option4"
		enable_interrupts(),
		in(0xf0), status(),
		stop() });
	steps.insert(steps.end(), rest.begin(), rest.end());
	boot(steps);

	ASSERT_TRUE(pty("option1").is_opened());
	ASSERT_TRUE(pty("option4").is_opened());
	vorn_test::host_terminal one(pty("option1").slave_name());
	vorn_test::host_terminal four(pty("option4").slave_name());
	ASSERT_TRUE(one.is_open());
	ASSERT_TRUE(four.is_open());

	ASSERT_TRUE(run_to_sync(1));
	run_for(attotime::from_msec(2));
	release();

	ASSERT_TRUE(run_to_sync(2));
	EXPECT_EQ(0, state->int_lines() & 0x0f);
	ASSERT_TRUE(one.send("N"));
	// the card's line in "option1" is bit 3, and only that one
	EXPECT_TRUE(run_until_line(0x08));
	EXPECT_EQ(0x08, state->int_lines() & 0x0f);
	release();

	ASSERT_TRUE(run_to_sync(3));
	EXPECT_EQ(0, state->int_lines() & 0x0f);
	ASSERT_TRUE(four.send("P"));
	// the one in "option4" is bit 0
	EXPECT_TRUE(run_until_line(0x01));
	EXPECT_EQ(0x01, state->int_lines() & 0x0f);
	release();
	ASSERT_TRUE(run_to_end());

	bytes const got = log();
	ASSERT_EQ(9u, got.size());
	EXPECT_EQ((bytes{ 0x0e, 0x09, 'N', 0x0e, 0x0f, 'P', 0x0e }), bytes(got.begin() + 2, got.end()));
	EXPECT_EQ((std::vector<taken>{ { 0x08, 0x09, 4 }, { 0x0e, 0x0f, 7 } }), interrupts());
}

TEST_F(NabuSlots, ADeviceThatIsNoOptionCardIsRefusedByItsSlot)
{
	game_driver const &system = stranger_system();
	{
		// the validity check reports it
		vorn_test::output_capture output;
		emu_options checked;
		game_driver const *const table[] = { &system };
		validity_checker checker(checked, false, std::span<game_driver const *const>(table));
		EXPECT_FALSE(checker.check_all(system.name));
		EXPECT_EQ(1, checker.error_count());
		EXPECT_NE(std::string::npos, output.error().find("Card device :option2:stranger (Stranger) does not implement bus::nabu::device_option_expansion_interface\n")) << output.error();
	}

	// and the machine does not start
	choose(nullptr, system);
	vorn_test::output_capture output;
	std::string const fatal = vorn_test::fatal_text([&] { start(script({ stop() }), system); });
	EXPECT_EQ(0u, fatal.find("slot ':option2' card device :option2:stranger (Stranger) does not implement bus::nabu::device_option_expansion_interface\n")) << fatal;
}

} // anonymous namespace
