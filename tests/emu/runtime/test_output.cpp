// Tests of the named outputs.

#include "runtime/output.h"

#include "device/devcb.h"
#include "emu/device/devcb_fixture.h"
#include "device/devfind.h"
#include "emucore.h"
#include "runtime/save.h"
#include "runtime/validity.h"

#include "emu/bare_root_device.h"
#include "emu/fatal_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Declared ahead of the class because the constructor below names OUTPUT_TEST_SYSTEM; the matching
// DEFINE_DEVICE_TYPE has to wait until the class is complete.
DECLARE_DEVICE_TYPE(OUTPUT_TEST_SYSTEM, output_test_state)

// The system runs the test's start code while the machine starts, where the
// output manager is made, and then asks to exit.
class output_test_state : public driver_device
{
public:
	output_test_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, OUTPUT_TEST_SYSTEM, tag)
	{
	}

	// The hook runs before the exit request, so whatever a test does in it happens inside the
	// start phase; the request then lets run() return instead of emulating on.
	virtual void on_machine_start() override
	{
		// Calling an empty std::function throws std::bad_function_call, so a system without a hook
		// must skip the call.
		if (on_start)
			on_start(machine());
		machine().request_exit();
	}

	// Must be set after the machine is made and before it runs; start() below does both in that
	// order.
	std::function<void (running_machine &)> on_start;
};

DEFINE_DEVICE_TYPE(OUTPUT_TEST_SYSTEM, output_test_state, "outtest", "Output test system")

game_driver const output_test_driver{
		OUTPUT_TEST_SYSTEM, "0", "2026", "VORN", nullptr, nullptr, nullptr, nullptr, "0", nullptr, 0, "outtest" };

// what a subscriber heard: (who, name, value)
struct heard
{
	// Either "item" or "global", depending on which of the listener's two callbacks made the
	// entry.
	std::string who;
	std::string name;
	s32 value;
	// Lets a test compare whole logs with one EXPECT_EQ, which then checks order and length as
	// well as the contents.
	bool operator==(heard const &) const = default;
};

// Both callbacks append to one log, so the order of entries shows the order in which subscribers
// of different kinds were called. They are static because the manager takes plain function
// pointers; the listener travels in param, which must therefore point to a listener that outlives
// the subscription's use.
struct listener
{
	std::vector<heard> log;

	static void item_notify(char const *name, s32 value, void *param)
	{
		static_cast<listener *>(param)->log.push_back({ "item", name, value });
	}
	static void global_notify(char const *name, s32 value, void *param)
	{
		static_cast<listener *>(param)->log.push_back({ "global", name, value });
	}
};

class OutputTest : public ::testing::Test
{
protected:
	OutputTest() : system(output_test_driver) { }

	// Runs the machine; while it starts, the rest of the start code gets
	// the machine's output manager, whose outputs are saved as the start-up
	// ends.
	output_manager &start(std::function<void (output_manager &)> during_start = nullptr)
	{
		// The machine stays in the fixture's system after run() returns, which is why tests can go
		// on using the returned manager.
		running_machine &machine = system.make_machine();
		// The reference form of dynamic_cast throws if the root device is of another type, so a
		// wrong driver shows up here and not as a stray write.
		dynamic_cast<output_test_state &>(machine.root_device()).on_start =
				[this, during_start] (running_machine &machine)
				{
					// Stored before during_start is called, and set nowhere else: the return below
					// relies on this hook having run.
					m_outputs = &machine.output();
					if (during_start)
						during_start(*m_outputs);
				};
		vorn_test::output_capture output;
		// EXPECT and not ASSERT, because the ASSERT macros return without a value and this
		// function has to return a reference.
		EXPECT_EQ(0, machine.run(true)) << output.error();
		return *m_outputs;
	}

	vorn_test::test_machine system;
	output_manager *m_outputs = nullptr;
	listener heard_by;
};


// The names are deliberately not in alphabetical order, so numbering by name would give alpha
// 12345 and fail. Both ways of adding draw on the same counter.
TEST_F(OutputTest, IdentifiersCountFromTwelveThousandThreeHundredFortyFiveInCreationOrder)
{
	output_manager &outputs = start();
	output_record &zeta = outputs.add_item("zeta", 7);
	output_record &alpha = outputs.lookup_or_add_item("alpha", -3);
	output_record &mid = outputs.lookup_or_add_item("mid", 0);

	EXPECT_EQ(12345u, zeta.id());
	EXPECT_EQ(12346u, alpha.id());
	EXPECT_EQ(12347u, mid.id());
	EXPECT_EQ(7, zeta.value());
	EXPECT_EQ(-3, alpha.value());

	// looking up an existing output neither renumbers nor resets it
	EXPECT_EQ(&alpha, &outputs.lookup_or_add_item("alpha", 99));
	EXPECT_EQ(-3, alpha.value());

	EXPECT_EQ(12346u, outputs.id_by_name("alpha"));
	EXPECT_STREQ("mid", outputs.name_by_id(12347));
	// 12348 is one past the last number given out, and 0 is what id_by_name answers for an unknown
	// name; neither leads to a name.
	EXPECT_EQ(nullptr, outputs.name_by_id(12348));
	EXPECT_EQ(nullptr, outputs.name_by_id(0));
}

TEST_F(OutputTest, QueriesOfUnknownNamesAnswerZeroAndCreateNothing)
{
	output_manager &outputs = start();
	outputs.add_item("lamp", 5);

	EXPECT_EQ(0, outputs.value_by_name("nothing"));
	EXPECT_EQ(0u, outputs.id_by_name("nothing"));
	EXPECT_EQ(0, outputs.indexed_value("led", 9));
	EXPECT_EQ(nullptr, outputs.lookup_item("nothing"));
	// Only "lamp" is counted: neither the plain queries nor the indexed one for "led" and 9 left
	// an output behind.
	EXPECT_EQ(1u, outputs.count());

	// the next output still gets the next number
	EXPECT_EQ(12346u, outputs.add_item("other", 0).id());
}

TEST_F(OutputTest, SetValueAlwaysNotifiesItemSubscribersThenGlobalOnes)
{
	output_manager &outputs = start();
	output_record &led = outputs.add_item("led", 0);
	// The global subscriber is added first on purpose: the item entry still leads each pair below,
	// so the order comes from the kind of subscriber and not from the order of subscribing.
	outputs.subscribe_all_outputs(&listener::global_notify, &heard_by);
	led.add_notifier(&listener::item_notify, &heard_by);

	// adding an output notifies nobody
	EXPECT_TRUE(heard_by.log.empty());

	// The value is already 0, yet this call must produce a pair of entries; set_value does not
	// compare old with new.
	led.set_value(0);
	led.set_value(4);
	std::vector<heard> const expected{
			{ "item", "led", 0 }, { "global", "led", 0 },
			{ "item", "led", 4 }, { "global", "led", 4 } };
	EXPECT_EQ(expected, heard_by.log);
	EXPECT_EQ(4, led.value());
}

// Starting from 2, storing 2 by either route is silent. Then 3 is told once, the second 3 is
// silent, and -1 is told, which leaves two entries for five calls.
TEST_F(OutputTest, StoreValueAndSetNamedValueTellOnlyChanges)
{
	output_manager &outputs = start();
	output_record &led = outputs.add_item("led", 2);
	outputs.subscribe_all_outputs(&listener::global_notify, &heard_by);

	led.store_value(2);
	outputs.set_named_value("led", 2);
	EXPECT_TRUE(heard_by.log.empty());

	outputs.set_named_value("led", 3);
	led.store_value(3);
	led.store_value(-1);
	std::vector<heard> const expected{ { "global", "led", 3 }, { "global", "led", -1 } };
	EXPECT_EQ(expected, heard_by.log);
	EXPECT_EQ(-1, outputs.value_by_name("led"));
}

TEST_F(OutputTest, SetNamedValueCreatesAMissingOutputAndTellsItsValue)
{
	output_manager &outputs = start();
	outputs.subscribe_all_outputs(&listener::global_notify, &heard_by);

	// 0 is also what a query answers for a missing output, so a comparison against that answer
	// would stay silent; creation through this call is told all the same, unlike add_item.
	outputs.set_named_value("motor", 0);
	std::vector<heard> const expected{ { "global", "motor", 0 } };
	EXPECT_EQ(expected, heard_by.log);
	EXPECT_EQ(12345u, outputs.id_by_name("motor"));
}

TEST_F(OutputTest, IndexedValuesUseTheBaseNameFollowedByTheNumber)
{
	output_manager &outputs = start();
	outputs.store_indexed_value("digit", 12, 0x3f);
	// The sign becomes part of the name, so index -1 gives "digit-1".
	outputs.store_indexed_value("digit", -1, 7);

	EXPECT_EQ(0x3f, outputs.value_by_name("digit12"));
	EXPECT_EQ(0x3f, outputs.indexed_value("digit", 12));
	EXPECT_EQ(7, outputs.value_by_name("digit-1"));
	// "digit1" was never stored; the answer 0 shows that "digit12" is not taken for it by its
	// prefix.
	EXPECT_EQ(0, outputs.indexed_value("digit", 1));
}

TEST_F(OutputTest, PauseAndResumeTellThePauseOutputOncePerChange)
{
	output_manager &outputs = start();
	running_machine &machine = system.machine();
	outputs.subscribe_all_outputs(&listener::global_notify, &heard_by);

	// resuming before any pause makes the output and tells its 0
	machine.fire_notification(MACHINE_NOTIFY_RESUME);
	// Of these four notifications only the first pause and the first resume after it change the
	// value (0 to 1, then 1 to 0); the repeats add no entry.
	machine.fire_notification(MACHINE_NOTIFY_PAUSE);
	machine.fire_notification(MACHINE_NOTIFY_PAUSE);
	machine.fire_notification(MACHINE_NOTIFY_RESUME);
	machine.fire_notification(MACHINE_NOTIFY_RESUME);
	std::vector<heard> const expected{
			{ "global", "pause", 0 }, { "global", "pause", 1 }, { "global", "pause", 0 } };
	EXPECT_EQ(expected, heard_by.log);
}

// The output is created holding 1 at once: there is no entry for an initial 0 before it.
TEST_F(OutputTest, FirstPauseMakesThePauseOutputWithOne)
{
	output_manager &outputs = start();
	outputs.subscribe_all_outputs(&listener::global_notify, &heard_by);
	system.machine().fire_notification(MACHINE_NOTIFY_PAUSE);
	std::vector<heard> const expected{ { "global", "pause", 1 } };
	EXPECT_EQ(expected, heard_by.log);
	EXPECT_EQ(1, outputs.value_by_name("pause"));
}

// The machine is made but not run, so it is outside its start phase. Constructing a manager adds
// machine notifiers, which is a fatal error at that point, and the message is what gets compared.
TEST_F(OutputTest, TheManagerIsMadeOnlyWhileTheMachineStarts)
{
	running_machine &machine = system.make_machine();
	ASSERT_EQ("Can only call running_machine::add_notifier at init time!", vorn_test::fatal_text([&] { output_manager outputs(machine); }));
}

TEST_F(OutputTest, SavedValuesAreStagedInNameOrderAndALoadTellsOnlyChanges)
{
	output_manager &outputs = start(
			[] (output_manager &outputs)
			{
				// Added in an order that differs from the name order: by creation the array would
				// read 5, 0, 1, 9, while by name (led, led0, led1, pause) it reads 9, 0, 5, 1.
				outputs.add_item("led1", 5);
				outputs.add_item("led0", 0);
				outputs.add_item("pause", 1);
				outputs.add_item("led", 9);
			});
	save_state_registry &save = system.machine().save();
	output_record &led0 = *outputs.lookup_item("led0");
	output_record &led1 = *outputs.lookup_item("led1");
	output_record &pause = *outputs.lookup_item("pause");

	save_state_item const *item = nullptr;
	for (auto const &candidate : save.items())
		if (candidate->module == "output")
			item = candidate.get();
	ASSERT_NE(nullptr, item);
	EXPECT_EQ("", item->tag);
	EXPECT_EQ(nullptr, item->owner);
	EXPECT_EQ(0u, item->index);
	EXPECT_NE(std::string::npos, item->name.find("m_save_data"));
	// Four elements of four bytes in a single block: one 32-bit slot for each output added during
	// the start.
	EXPECT_EQ(4u, item->element_size);
	EXPECT_EQ(4u, item->element_count);
	EXPECT_EQ(1u, item->block_count);
	EXPECT_EQ(0u, item->stride);

	// an output made after registration is not saved
	output_record &late = outputs.add_item("late", 3);

	// "led" sorts before "led0": a prefix comes first
	save.call_before_save_callbacks();
	// The registered memory is the staging array itself, not the live values. The before-save
	// callbacks fill it and the after-load callbacks copy it back, so writing here imitates
	// loading a state.
	u32 *const data = static_cast<u32 *>(item->base);
	EXPECT_EQ(9u, data[0]);
	EXPECT_EQ(0u, data[1]);
	EXPECT_EQ(5u, data[2]);
	EXPECT_EQ(1u, data[3]);

	// a state in which led0 was 1 and everything else as now
	data[1] = 1;
	outputs.subscribe_all_outputs(&listener::global_notify, &heard_by);
	// Moves the unsaved output away from its first value, so that the check for 8 at the end
	// proves the load left it alone. The entry this causes is cleared before the load.
	late.set_value(8);
	heard_by.log.clear();
	save.call_after_load_callbacks();

	std::vector<heard> const expected{ { "global", "led0", 1 } };
	EXPECT_EQ(expected, heard_by.log);
	EXPECT_EQ(1, led0.value());
	EXPECT_EQ(5, led1.value());
	EXPECT_EQ(1, pause.value());
	EXPECT_EQ(8, late.value());
}

// The array is unsigned: -2 is staged as 0xfffffffe and must come back as -2. The 100 in between
// gives the load something to undo.
TEST_F(OutputTest, NegativeValuesSurviveTheStagingArray)
{
	output_manager &outputs = start(
			[] (output_manager &outputs)
			{
				outputs.add_item("dial", -2);
			});
	output_record &dial = *outputs.lookup_item("dial");
	system.machine().save().call_before_save_callbacks();
	dial.set_value(100);
	system.machine().save().call_after_load_callbacks();
	EXPECT_EQ(-2, dial.value());
}


//**************************************************************************
//  OUTPUTS OF DEVICES
//**************************************************************************

DECLARE_DEVICE_TYPE(OUTPUT_DEVICE_SYSTEM, output_device_state)
DECLARE_DEVICE_TYPE(OUTPUT_LAMPS, output_lamps_device)

// A device that shows its state on lamps: through output finders, and
// through callbacks that the configuration points at outputs.
class output_lamps_device : public device_t
{
public:
	output_lamps_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, OUTPUT_LAMPS, tag, owner, clock)
	{
	}

	// Only the two callbacks are bound here, which has to happen before they are called; the
	// output finders are not part of this step.
	virtual void bind_device_objects() override
	{
		m_busy.bind_targets();
		m_digit.bind_targets();
	}
	virtual void on_start() override { }

	output_finder<2> m_leds{ *this, "led%u", 0 };
	output_finder<> m_motor{ *this, "motor" };
	// The last two arguments are the first number of each dimension, while access counts from
	// zero: m_grid(1, 0) is "lamp2_0".
	output_finder<2, 2> m_grid{ *this, "lamp%u_%u", 1, 0 };
	devcb_write_line m_busy{ *this };
	devcb_write8 m_digit{ *this };
};

void output_device_config(machine_config &config, device_t &owner)
{
	// The cast is unchecked and holds because the OUTPUT_LAMPS type creates an
	// output_lamps_device.
	output_lamps_device &lamps = static_cast<output_lamps_device &>(*config.add_device_by_type("lamps", OUTPUT_LAMPS, 0));
	lamps.m_busy.bind().set_output("busy");
	// The inversion flips all eight bits before the output sees the value: a write of 0x12 arrives
	// as 0xed.
	lamps.m_digit.bind().set_output("digit").invert();
}

DEFINE_DEVICE_TYPE(OUTPUT_DEVICE_SYSTEM, vorn_test::exiting_root_device, "outdev", "Output device test system")
DEFINE_DEVICE_TYPE(OUTPUT_LAMPS, output_lamps_device, "output_lamps", "Output Lamps")

game_driver const output_device_driver{
		OUTPUT_DEVICE_SYSTEM, "0", "2026", "VORN", &output_device_config, nullptr, nullptr, nullptr, "0", nullptr, 0, "outdev" };

TEST(DeviceOutputTest, FindersAndCallbacksReachTheMachinesOutputs)
{
	vorn_test::output_capture output;
	vorn_test::test_machine system(output_device_driver);
	// Fetched from the configuration before the machine is made; the machine runs these same
	// device objects, so the reference still serves after the run.
	output_lamps_device &lamps = static_cast<output_lamps_device &>(*system.root().subdevice("lamps"));
	running_machine &machine = system.make_machine();

	ASSERT_EQ(0, machine.run(true)) << output.error();
	output_manager &outputs = machine.output();
	listener heard_by;
	// Subscribed after the run, so the log holds only what the writes below cause.
	outputs.subscribe_all_outputs(&listener::global_notify, &heard_by);

	// the finders made their outputs with 0 at start
	for (char const *name : { "led0", "led1", "motor", "lamp1_0", "lamp1_1", "lamp2_0", "lamp2_1" })
		EXPECT_NE(nullptr, outputs.lookup_item(name)) << name;
	// The first dimension counts from 1, so no output has 0 there.
	EXPECT_EQ(nullptr, outputs.lookup_item("lamp0_0"));

	lamps.m_leds[1] = 5;
	lamps.m_leds[1] = 5;
	lamps.m_grid(1, 0) = 2;
	lamps.m_busy(1);
	// A line carries one bit, so 3 arrives as 1, which is no change after the write before it, and
	// adds no entry.
	lamps.m_busy(3);
	lamps.m_busy(0);
	lamps.m_digit(0x12);

	std::vector<heard> const expected{
			{ "global", "led1", 5 }, { "global", "lamp2_0", 2 },
			{ "global", "busy", 1 }, { "global", "busy", 0 }, { "global", "digit", 0xed } };
	EXPECT_EQ(expected, heard_by.log);
	EXPECT_EQ(5, s32(lamps.m_leds[1]));
	EXPECT_EQ(0, s32(lamps.m_motor));
}

TEST(DeviceOutputTest, OutputArraysAreNamedFromTheirFormat)
{
	vorn_test::test_machine system(output_device_driver);
	output_lamps_device &lamps = static_cast<output_lamps_device &>(*system.root().subdevice("lamps"));
	EXPECT_STREQ("led0", lamps.m_leds[0].name());
	EXPECT_STREQ("led1", lamps.m_leds[1].name());
	EXPECT_STREQ("motor", lamps.m_motor.name());
	EXPECT_STREQ("lamp1_0", lamps.m_grid(0, 0).name());
	EXPECT_STREQ("lamp1_1", lamps.m_grid(0, 1).name());
	EXPECT_STREQ("lamp2_0", lamps.m_grid(1, 0).name());

	// before the machine runs there is nowhere to put a value
	lamps.m_motor = 3;
	// With no target the assignment above is dropped, not kept for later: the value still reads 0.
	EXPECT_EQ(nullptr, lamps.m_motor.target());
	EXPECT_EQ(0, lamps.m_motor.value());

	// outputs are made on demand, so a check of the configuration finds
	// nothing missing
	vorn_test::output_capture output;
	// Made after the capture, so that anything the check prints would land in output and fail the
	// last comparison.
	validity_checker checker;
	EXPECT_TRUE(lamps.run_finders(&checker));
	EXPECT_EQ("", output.all());
}

} // anonymous namespace
