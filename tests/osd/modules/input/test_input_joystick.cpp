// SDL joysticks and game controllers, over SDL's virtual joysticks: the
// items of a plain joystick (axes, hats, every button up to 128 with its own
// state) and of a game controller (sticks, triggers, d-pad, ten buttons), and
// the polls that change what those items read.

#include "modules/input/input_module.h"
#include "modules/provider_creators.h"
#include "sdl/sdloptions.h"

#include "emu/input/input_fixture.h"

#include "input/input.h"
#include "input/inputdev.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using input_test::input_test_system;

// a virtual joystick for the length of a test
class virtual_joystick
{
public:
	// A test builds this before run_with_joysticks, so that the device is there to be enumerated.
	// If the attach or the open fails, m_joystick stays null and nothing is thrown, which is why
	// tests assert ok() first.
	virtual_joystick(SDL_JoystickType type, int axes, int buttons, int hats)
	{
		// The hint has to come before the init, because SDL installs its SIGINT and SIGTERM
		// handlers while initialising.
		SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
		// SDL counts the inits of each subsystem, so this one keeps the joystick subsystem up
		// until the matching quit in the destructor.
		SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
		m_index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
		if (m_index >= 0)
			m_joystick = SDL_JoystickOpen(m_index);
	}
	// Undoes the constructor in reverse: close the handle, detach the device, then release the
	// subsystem that both calls need.
	~virtual_joystick()
	{
		if (m_joystick)
			SDL_JoystickClose(m_joystick);
		// Tested apart from the handle, as a device can have been attached without being opened.
		if (m_index >= 0)
			SDL_JoystickDetachVirtual(m_index);
		SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
	}

	bool ok() const { return m_joystick != nullptr; }
	// The setters only store a pending value. SDL applies it at its next joystick update, so an
	// item shows it after a later poll and not straight away.
	void axis(int a, Sint16 value) { SDL_JoystickSetVirtualAxis(m_joystick, a, value); }
	void button(int b, bool down) { SDL_JoystickSetVirtualButton(m_joystick, b, down ? 1 : 0); }
	void hat(int h, Uint8 value) { SDL_JoystickSetVirtualHat(m_joystick, h, value); }

private:
	int m_index = -1;
	SDL_Joystick *m_joystick = nullptr;
};

// the joystick module started and enumerated while the machine starts; the
// test's reads happen during the run, with the devices open
void run_with_joysticks(std::function<void (running_machine &, input_module &)> check)
{
	// The callback below captures these locals by reference, which holds because system.run()
	// calls it before this function returns.
	osd_module::ptr module = make_sdl_joystick_module();
	sdl_options host_options;
	// no window has focus here: the pads are read anyway
	host_options.assign_value("global_inputs", "1", 100);
	input_test_system system;
	system.host().register_devices = [&] (running_machine &machine)
	{
		// A fatal assertion leaves only this callback, so a failed start skips the enumeration and
		// the check, and control goes back to the running machine.
		ASSERT_EQ(0, module->start(host_options));
		static_cast<input_module &>(*module).enumerate_devices(machine);
		// Without this permission each poll would clear the devices, and the value checks would
		// see only zeros.
		EXPECT_TRUE(static_cast<input_module_base &>(*module).may_poll_devices());
		check(machine, static_cast<input_module &>(*module));
		// Stopping drops the devices, so it comes after the check, whose item pointers must not be
		// used later.
		module->stop();
	};
	system.run();
}

// Fifty buttons reach all three id ranges: 1 to 32 are plain buttons, 33 to 48 additional
// switches, and 49 and 50 other switches.
TEST(sdl_joystick, plain_joystick_items_and_every_button)
{
	virtual_joystick stick(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 50, 1);
	ASSERT_TRUE(stick.ok()) << SDL_GetError();

	run_with_joysticks([&] (running_machine &machine, input_module &module)
	{
		input_device *const device = machine.input().device_class(DEVICE_CLASS_JOYSTICK).device(0);
		ASSERT_NE(nullptr, device);
		EXPECT_NE(std::string::npos, device->id().find(" product_"));

		// axes X, Y, Z; no RX
		EXPECT_EQ("X", device->item(ITEM_ID_XAXIS)->name());
		EXPECT_EQ("Z", device->item(ITEM_ID_ZAXIS)->name());
		EXPECT_EQ(nullptr, device->item(ITEM_ID_RXAXIS));
		// buttons 1-32, then the additional switches, then other switches
		EXPECT_EQ("Button 1", device->item(ITEM_ID_BUTTON1)->name());
		EXPECT_EQ("Button 32", device->item(ITEM_ID_BUTTON32)->name());
		EXPECT_EQ("Button 33", device->item(ITEM_ID_ADD_SWITCH1)->name());
		EXPECT_EQ("Button 48", device->item(ITEM_ID_ADD_SWITCH16)->name());
		// Items past the fixed ids are found by name, as their ids depend on what else was added.
		// Ids in the range may have no item, hence the null test before each name.
		input_device_item *button50 = nullptr, *hat_up = nullptr;
		for (int id = ITEM_ID_FIRST_EXTRA; id <= device->highest_item_id(); ++id)
		{
			if (device->item(id) && device->item(id)->name() == "Button 50")
				button50 = device->item(id);
			if (device->item(id) && device->item(id)->name() == "Hat 1 Up")
				hat_up = device->item(id);
		}
		ASSERT_NE(nullptr, button50);
		ASSERT_NE(nullptr, hat_up);

		// values, read through the items (each read polls when due)
		stick.axis(0, -32768);
		stick.axis(1, 32767);
		stick.button(0, true);
		// Indexes count from 0 and names from 1: index 39 is Button 40, the eighth additional
		// switch (40 - 33 = 7), read below as ITEM_ID_ADD_SWITCH1 + 7.
		stick.button(39, true);     // beyond a 32-button state
		stick.button(49, true);
		stick.hat(0, SDL_HAT_UP);
		// Longer than the 10 ms between polls, so a poll is due again.
		SDL_Delay(15);
		static_cast<input_module_base &>(module).poll_devices_now(machine);
		// Both ends read as the full range although the raw span is lopsided, with -32768 on one
		// side and 32767 on the other.
		EXPECT_EQ(-65536, device->item(ITEM_ID_XAXIS)->read());
		EXPECT_EQ(65536, device->item(ITEM_ID_YAXIS)->read());
		EXPECT_EQ(1, device->item(ITEM_ID_BUTTON1)->read());
		EXPECT_EQ(0, device->item(ITEM_ID_BUTTON2)->read());
		EXPECT_EQ(1, device->item(ITEM_ID_ADD_SWITCH1 + 7)->read());
		EXPECT_EQ(1, button50->read());
		EXPECT_EQ(1, hat_up->read());
	});
}

TEST(sdl_joystick, game_controller_items)
{
	// The axis and button counts span SDL's controller enums, so the controller constants can
	// serve as raw joystick indexes in the setters below.
	virtual_joystick pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
	ASSERT_TRUE(pad.ok()) << SDL_GetError();

	run_with_joysticks([&] (running_machine &machine, input_module &module)
	{
		input_device *const device = machine.input().device_class(DEVICE_CLASS_JOYSTICK).device(0);
		ASSERT_NE(nullptr, device);
		struct { int id; char const *name; } const items[] =
		{
			{ ITEM_ID_XAXIS, "LSX" }, { ITEM_ID_YAXIS, "LSY" }, { ITEM_ID_RXAXIS, "RSX" }, { ITEM_ID_RYAXIS, "RSY" },
			{ ITEM_ID_BUTTON1, "A" }, { ITEM_ID_BUTTON2, "B" }, { ITEM_ID_BUTTON7, "Start" }, { ITEM_ID_BUTTON10, "RS" },
			{ ITEM_ID_ZAXIS, "RT" }, { ITEM_ID_RZAXIS, "LT" },
		};
		for (auto const &i : items)
		{
			ASSERT_NE(nullptr, device->item(i.id)) << i.name;
			EXPECT_EQ(i.name, device->item(i.id)->name());
		}
		// The d-pad directions take no button ids; they are separate items found by name below.
		EXPECT_EQ(nullptr, device->item(ITEM_ID_BUTTON11));

		pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
		pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
		pad.button(SDL_CONTROLLER_BUTTON_A, true);
		pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
		SDL_Delay(15);
		static_cast<input_module_base &>(module).poll_devices_now(machine);
		EXPECT_EQ(-65536, device->item(ITEM_ID_XAXIS)->read());
		// A trigger uses only the negative half of its axis: 0 when released, as LT shows next,
		// and -65536 when fully pulled.
		EXPECT_EQ(-65536, device->item(ITEM_ID_ZAXIS)->read());
		EXPECT_EQ(0, device->item(ITEM_ID_RZAXIS)->read());
		EXPECT_EQ(1, device->item(ITEM_ID_BUTTON1)->read());
		// Starts false, so a missing item fails the test just as an unpressed one does.
		bool down_pressed = false;
		for (int id = ITEM_ID_FIRST_EXTRA; id <= device->highest_item_id(); ++id)
			if (device->item(id) && device->item(id)->name() == "DPAD Down")
				down_pressed = device->item(id)->read() != 0;
		EXPECT_TRUE(down_pressed);
	});
}

// One poll after each step: it counts once when anything an item reads is
// different from the last poll's, however many values changed; a return to
// an earlier value counts too.
struct count_step
{
	char const *what;
	std::function<void ()> act;
	// The expected rise of the module's count over this step's single poll, 0 or 1.
	std::uint64_t changes;
};

// Polls the device directly, so the 10 ms rule does not apply and the steps need no delays.
void check_counts(running_machine &machine, input_module &module, std::vector<count_step> const &steps)
{
	auto &base = static_cast<input_module_base &>(module);
	// The count is summed over the module, so a second device could add changes of its own;
	// front() also needs a device to be there.
	ASSERT_EQ(1u, base.devices().size());
	device_info &device = *base.devices().front();
	EXPECT_TRUE(device.counts_changes());
	// the first poll reads the centred axes over the cleared state
	device.poll_state();
	// The baseline is taken after the first poll, so whatever that poll counted is left out of the
	// first step.
	std::uint64_t total = 0;
	ASSERT_TRUE(base.state_changes(total));
	for (count_step const &step : steps)
	{
		step.act();
		device.poll_state();
		std::uint64_t now = 0;
		ASSERT_TRUE(base.state_changes(now));
		EXPECT_EQ(step.changes, now - total) << step.what;
		// Moving the baseline on measures each step against the one before it, not against the
		// start.
		total = now;
	}
}

TEST(sdl_joystick, plain_joystick_counts_the_polls_that_change_it)
{
	virtual_joystick stick(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 40, 1);
	ASSERT_TRUE(stick.ok()) << SDL_GetError();

	run_with_joysticks([&] (running_machine &machine, input_module &module)
	{
		// The steps share one joystick and build on each other, so their order matters. Button 1
		// up with button 40 down changes two items in one poll and counts 1; the return to the
		// starting state counts 1 too, as the poll before it read otherwise.
		check_counts(machine, module, {
			{ "nothing", [] { }, 0 },
			{ "button 1", [&] { stick.button(0, true); }, 1 },
			{ "button 1 held", [] { }, 0 },
			{ "button 1 up, button 40 down", [&] { stick.button(0, false); stick.button(39, true); }, 1 },
			{ "Y fully down", [&] { stick.axis(1, 32767); }, 1 },
			{ "Y set to the same", [&] { stick.axis(1, 32767); }, 0 },
			{ "hat up", [&] { stick.hat(0, SDL_HAT_UP); }, 1 },
			{ "hat up and left", [&] { stick.hat(0, SDL_HAT_LEFTUP); }, 1 },
			{ "hat centred", [&] { stick.hat(0, SDL_HAT_CENTERED); }, 1 },
			{ "as at the start", [&] { stick.axis(1, 0); stick.button(39, false); }, 1 },
			{ "nothing", [] { }, 0 },
		});
	});
}

TEST(sdl_joystick, game_controller_counts_the_polls_that_change_it)
{
	virtual_joystick pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
	ASSERT_TRUE(pad.ok()) << SDL_GetError();

	run_with_joysticks([&] (running_machine &machine, input_module &module)
	{
		// What counts is the value an item reads, not the raw one: -32767 and -32768 both scale to
		// -65536, so the step between them adds 0. The last release changes four inputs before a
		// single poll and adds 1.
		check_counts(machine, module, {
			{ "nothing", [] { }, 0 },
			{ "A", [&] { pad.button(SDL_CONTROLLER_BUTTON_A, true); }, 1 },
			{ "A held", [] { }, 0 },
			{ "d-pad left", [&] { pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); }, 1 },
			{ "right trigger", [&] { pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767); }, 1 },
			{ "left stick left", [&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32767); }, 1 },
			{ "one further: still fully left", [&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768); }, 0 },
			{ "all released", [&] { pad.button(SDL_CONTROLLER_BUTTON_A, false); pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
					pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0); pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0); }, 1 },
			{ "nothing", [] { }, 0 },
		});
	});
}

} // anonymous namespace
