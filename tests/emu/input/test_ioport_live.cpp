// The machine's ports at run time: start-up (live state, players, host
// classes for analog controls), the frame update of digital and analog
// fields, port reads and writes, names and settings.

#include "emu/input/ioport_fixture.h"

#include "emu/fatal_text.h"
#include "input/ioport.h"
#include "runtime/bookkeeping.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using ioport_test::device_entry;
using ioport_test::ioport_machine;
using ioport_test::port_device;

namespace {

constexpr input_code KEY_A = keycode(ITEM_ID_A);
constexpr input_code KEY_B = keycode(ITEM_ID_B);

class IoportLive : public ::testing::Test
{
protected:
	// the ports of the device "dev", or of another device of the system
	void declare(ioport_test::port_definition definition, char const *tag = "dev") { entry(tag).ports = std::move(definition); }

	// the system's device of that tag
	device_entry &entry(char const *tag)
	{
		for (device_entry &e : devices)
			if (!std::strcmp(e.tag, tag))
				return e;
		return devices.emplace_back(device_entry{ tag, nullptr });
	}

	// the machine over the system's devices
	void start(std::vector<std::string> const &arguments = { }) { m.start(ioport_test::port_devices(devices), arguments); }

	// started, with the ports made live as the final configuration pass
	// makes them
	void start_live(std::vector<std::string> const &arguments = { })
	{
		start(arguments);
		m.load_settings();
	}

	s32 &key(input_item_id id) { return m.keyboard.state[id]; }

	// the devices of the system, in order
	std::vector<device_entry> devices{ { "dev", nullptr } };
	ioport_machine m;
};


//**************************************************************************
//  START-UP
//**************************************************************************

TEST_F(IoportLive, PortsCannotBeReadWhileDevicesStart)
{
	declare([] (port_definition_builder &b) { b.begin_port("IN0").alloc_field(IPT_OTHER, 0, 0x01, "Bit"); });
	entry("dev").on_start = [] (device_t &device) { device.find_ioport("IN0")->read(); };
	EXPECT_EQ("Input ports cannot be read at init time!", vorn_test::fatal_text([this] { start(); }));
}

TEST_F(IoportLive, PortsReadTheirDefaultsOnceTheFinalPassHasRun)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("IN0");
		b.alloc_field(IPT_OTHER, 0x01, 0x01, "One");
		b.alloc_field(IPT_DIPSWITCH, 0x20, 0x30, "Switch");
		b.alloc_field(IPT_OTHER, 0x80, 0x80, "Conditional");
		b.set_field_condition(ioport_condition::EQUALS, "IN0", 1, 0);
	});
	start();
	EXPECT_THROW(m.port(":dev:IN0").read(), emu_fatalerror);
	m.load_settings();
	EXPECT_TRUE(m.ioport().safe_to_read());
	// the conditional field is off: bit 0 of its own port is 1
	EXPECT_EQ(0x21u, m.port(":dev:IN0").read());
}

TEST_F(IoportLive, CollectedDefinitionProblemsArePrintedAndTheStartGoesOn)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("IN0");
		b.alloc_field(IPT_OTHER, 0, 0x03);
		b.alloc_field(IPT_OTHER, 0, 0x01);
	});
	vorn_test::output_capture output;
	start();
	EXPECT_EQ("Input port errors:\nINPUT_TOKEN_FIELD specifies duplicate port bits (port=:dev:IN0 mask=1)\n", output.error());
	EXPECT_EQ(1u, m.port(":dev:IN0").fields().size());
}

TEST_F(IoportLive, PlayerControlsOfTwoDevicesBecomePlayersOneAndTwo)
{
	auto const buttons = [] (port_definition_builder &b) { b.begin_port("IN").alloc_field(IPT_BUTTON1, 0, 0x01); };
	devices = { { "pad1", buttons }, { "pad2", buttons } };
	start_live();
	ioport_field &first = m.field(":pad1:IN", 0x01);
	ioport_field &second = m.field(":pad2:IN", 0x01);
	EXPECT_EQ(0, first.player());
	EXPECT_EQ(1, second.player());
	EXPECT_EQ("P1 Button 1", first.name());
	EXPECT_EQ("P2 Button 1", second.name());
	EXPECT_EQ(2, m.ioport().count_players());

	// player 1 presses left control, player 2 the A key
	key(ITEM_ID_A) = 1;
	m.frame();
	EXPECT_EQ(0x00u, m.port(":pad1:IN").read());
	EXPECT_EQ(0x01u, m.port(":pad2:IN").read());
}

TEST_F(IoportLive, ADeviceWithPlayersOneAndThreeTakesThreeNumbers)
{
	devices = {
		{ "a", [] (port_definition_builder &b)
		{
			b.begin_port("IN").alloc_field(IPT_BUTTON1, 0, 0x01).alloc_field(IPT_BUTTON1, 0, 0x02).field_set_player(2);
		} },
		{ "b", [] (port_definition_builder &b) { b.begin_port("IN").alloc_field(IPT_COIN1, 0, 0x01).alloc_field(IPT_BUTTON1, 0, 0x02); } } };
	start_live();
	EXPECT_EQ(2, m.field(":a:IN", 0x02).player());
	EXPECT_EQ(0, m.field(":b:IN", 0x01).player());      // coins are not player controls
	EXPECT_EQ(3, m.field(":b:IN", 0x02).player());
	EXPECT_EQ(4, m.ioport().count_players());
}

TEST_F(IoportLive, AnalogControlsEnableTheirHostClasses)
{
	struct case_t
	{
		char const *what;
		ioport_type type;
		std::vector<std::string> arguments;
		input_device_class devclass;
		bool enabled;
		char const *error;
		char const *verbose;
	};
	case_t const cases[] = {
			{ "mouse control, default option", IPT_MOUSE_X, { }, DEVICE_CLASS_MOUSE, true, "", "Input: Autoenabling mouse due to presence of a mouse\n" },
			{ "mouse control, none", IPT_MOUSE_X, { "-mouse_device", "none" }, DEVICE_CLASS_MOUSE, false, "", "" },
			{ "dial on a joystick", IPT_DIAL, { "-dial_device", "joystick", "-nojoystick" }, DEVICE_CLASS_JOYSTICK, true, "", "Input: Autoenabling joystick due to presence of a dial\n" },
			{ "no such class", IPT_PADDLE, { "-paddle_device", "gamepad", "-mouse_device", "none" }, DEVICE_CLASS_KEYBOARD, true, "Invalid paddle_device value gamepad; reverting to keyboard\n", "" } };
	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.what);
		ioport_machine machine;
		auto const ports = [type = c.type] (port_definition_builder &b) { b.begin_port("AN").alloc_field(type, 0, 0xff).field_set_sensitivity(100); };
		std::vector<std::string> arguments = c.arguments;
		arguments.push_back("-verbose");
		vorn_test::output_capture output;
		machine.start(ioport_test::port_devices({ { "dev", ports } }), arguments);
		EXPECT_EQ(c.enabled, machine.machine().input().device_class(c.devclass).enabled());
		EXPECT_EQ(c.error, output.error());
		if (*c.verbose)
			EXPECT_NE(std::string::npos, output.verbose().find(c.verbose)) << output.verbose();
		else
			EXPECT_EQ(std::string::npos, output.verbose().find("Autoenabling")) << output.verbose();
	}
}

TEST_F(IoportLive, AnAnalogTypeWithoutAClassStopsTheStart)
{
	declare([] (port_definition_builder &b) { b.begin_port("AN").alloc_field(IPT_ANALOG_FIRST, 0, 0xff); });
	EXPECT_EQ("Unknown analog port type -- don't know if it is absolute or not\n", vorn_test::fatal_text([this] { start(); }));
}

TEST_F(IoportLive, KeyboardFieldsWithoutANameAreNamedAfterTheirKeys)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("ROW");
		b.alloc_field(IPT_KEYBOARD, 0, 0x01).add_field_char({ U'A' }).add_field_char({ U'a' });
		b.alloc_field(IPT_KEYBOARD, 0, 0x02).add_field_char({ U'a' }).add_field_char({ UCHAR_SHIFT_1 });
		b.alloc_field(IPT_KEYBOARD, 0, 0x04);
		b.alloc_field(IPT_KEYBOARD, 0, 0x08, "Return").add_field_char({ 13 });
		b.alloc_field(IPT_KEYBOARD, 0, 0x10).add_field_char({ host_key_char(ITEM_ID_F3) }).add_field_char({ 0xe9 });
	});
	start_live();
	ioport_port &row = m.port(":dev:ROW");
	EXPECT_EQ("A  a", row.field(0x01)->live().name);
	EXPECT_EQ("a  Shift", row.field(0x02)->name());
	EXPECT_EQ("Unnamed Key", row.field(0x04)->name());
	EXPECT_EQ("", row.field(0x08)->live().name);
	EXPECT_EQ("Return", row.field(0x08)->name());
	EXPECT_EQ("F3 \xc3\xa9", row.field(0x10)->name());
	EXPECT_EQ("Tried to access keyboard_code with out-of-range index 4\n", vorn_test::fatal_text([&row] { row.field(0x01)->key_name(4); }));
}


//**************************************************************************
//  DIGITAL FIELDS
//**************************************************************************

TEST_F(IoportLive, AFieldReadsItsDefaultBitsInvertedWhilePressed)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("IN0");
		b.alloc_field(IPT_OTHER, 0x02, 0x02, "High").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
		b.alloc_field(IPT_OTHER, 0x00, 0x04, "Low").add_field_code(SEQ_TYPE_STANDARD, KEY_B);
	});
	start_live();
	ioport_port &port = m.port(":dev:IN0");
	EXPECT_EQ(0x02u, port.read());
	key(ITEM_ID_A) = 1;
	key(ITEM_ID_B) = 1;
	m.frame();
	EXPECT_EQ(0x04u, port.read());
	key(ITEM_ID_A) = 0;
	key(ITEM_ID_B) = 0;
	m.frame();
	EXPECT_EQ(0x02u, port.read());
}

TEST_F(IoportLive, SetValuePressesAFieldAtTheNextFrame)
{
	// the way the natural keyboard, the UI and device tests press keys
	declare([] (port_definition_builder &b) { b.begin_port("ROW").alloc_field(IPT_KEYBOARD, 0x01, 0x01, "Key"); });
	start_live();
	ioport_field &field = m.field(":dev:ROW", 0x01);
	field.set_value(1);
	EXPECT_EQ(0x01u, m.port(":dev:ROW").read());
	m.frame();
	EXPECT_EQ(0x00u, m.port(":dev:ROW").read());
	field.clear_value();
	m.frame();
	EXPECT_EQ(0x01u, m.port(":dev:ROW").read());
}

TEST_F(IoportLive, HostKeysAttachedWhileTheMachineStartsReachThePortsThroughTheFrameUpdate)
{
	// the host's devices join a machine that has started, before its first
	// reset, as the device tests attach them; the test runs the frame
	// updates itself
	declare([] (port_definition_builder &b)
	{
		b.begin_port("ROW");
		b.alloc_field(IPT_KEYBOARD, 0x00, 0x01, "A").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
		b.alloc_field(IPT_KEYBOARD, 0x02, 0x02, "B").add_field_code(SEQ_TYPE_STANDARD, KEY_B);
	});
	emu_options options;
	vorn_test::unthrottled(options);
	vorn_test::machine_builder system(ioport_test::test_record(), options, ioport_test::port_devices(devices));
	auto const machine_owner = system.start();
	running_machine &machine = *machine_owner;
	input_test::fake_host_input host;
	host.attach(machine);
	EXPECT_EQ(MACHINE_PHASE_STARTING, machine.phase());
	machine.enter_running_phase();

	ioport_port &port = *machine.ioport().port(":dev:ROW");
	ioport_field &a = *port.field(0x01);
	EXPECT_EQ(0x02u, port.read());
	host.key(ITEM_ID_A, true);
	host.key(ITEM_ID_B, true);
	// nothing changes before the frame update
	EXPECT_EQ(0x02u, port.read());
	host.frame();
	EXPECT_TRUE(a.live().last);
	EXPECT_EQ(0x01u, port.read());
	host.key(ITEM_ID_A, false);
	host.frame();
	EXPECT_FALSE(a.live().last);
	EXPECT_EQ(0x00u, port.read());
	host.key(ITEM_ID_B, false);
	host.frame();
	EXPECT_EQ(0x02u, port.read());
}

// Frames in which nothing changes leave the ports as they are, and the
// frame after them sees each kind of change: a host key, a value a script
// or the natural keyboard sets, a sequence changed to a key already held,
// and bits written into a port from outside
TEST_F(IoportLive, AFrameAfterQuietFramesSeesEveryKindOfChange)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("ROW");
		b.alloc_field(IPT_KEYBOARD, 0x00, 0x01, "A").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
		b.alloc_field(IPT_KEYBOARD, 0x02, 0x02, "B").add_field_code(SEQ_TYPE_STANDARD, KEY_B);
	});
	start_live();
	ioport_port &port = m.port(":dev:ROW");
	ioport_field &a = m.field(":dev:ROW", 0x01);
	ioport_field &b = m.field(":dev:ROW", 0x02);
	auto const quiet_then = [this, &port] (ioport_value before, std::function<void ()> change)
	{
		for (int frame = 0; frame < 5; frame++)
		{
			m.frame();
			EXPECT_EQ(before, port.read()) << "quiet frame " << frame;
		}
		change();
		m.frame();
		return port.read();
	};

	EXPECT_EQ(0x03u, quiet_then(0x02, [this] { key(ITEM_ID_A) = 1; }));
	EXPECT_EQ(0x02u, quiet_then(0x03, [this] { key(ITEM_ID_A) = 0; }));
	EXPECT_EQ(0x00u, quiet_then(0x02, [&b] { b.set_value(1); }));
	EXPECT_EQ(0x02u, quiet_then(0x00, [&b] { b.clear_value(); }));
	EXPECT_EQ(0x00u, quiet_then(0x02, [this] { key(ITEM_ID_B) = 1; }));
	EXPECT_EQ(0x01u, quiet_then(0x00, [&a] {
		ioport_field_user_settings settings;
		a.get_user_settings(settings);
		settings.seq[SEQ_TYPE_STANDARD] = osd::input_seq{ KEY_B };
		a.set_user_settings(settings);
	}));
	EXPECT_EQ(0x01u, quiet_then(0x01, [&port] { port.live().digital = 0x02; }));
}

TEST(IoportQuietFrames, SkippingQuietFramesGivesWhatTheWholeUpdateGives)
{
	// one script of host input, values set from outside, a menu and a new
	// sequence, run on a machine whose frame updates may skip and on one
	// whose updates all run whole: every port reads the same every frame
	auto const ports = [] (port_definition_builder &b)
	{
		b.begin_port("KEYS");
		b.alloc_field(IPT_KEYBOARD, 0x00, 0x01, "A").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
		b.alloc_field(IPT_KEYBOARD, 0x02, 0x02, "B").add_field_code(SEQ_TYPE_STANDARD, KEY_B);
		b.alloc_field(IPT_OTHER, 0x00, 0x04, "Lock").field_add_flags(ioport_field::FIELD_FLAG_TOGGLE).add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_C));
		b.alloc_field(IPT_OTHER, 0x00, 0x08, "Pulse").field_set_impulse(3).add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_D));
		b.begin_port("STICK");
		b.alloc_field(IPT_JOYSTICK_UP, 0, 0x01).field_set_way(4);
		b.alloc_field(IPT_JOYSTICK_DOWN, 0, 0x02).field_set_way(4);
		b.alloc_field(IPT_JOYSTICK_LEFT, 0, 0x04).field_set_way(4);
		b.alloc_field(IPT_JOYSTICK_RIGHT, 0, 0x08).field_set_way(4);
	};
	using step = std::function<void (ioport_machine &)>;
	auto const hold = [] (input_item_id id, s32 state) -> step { return [id, state] (ioport_machine &m) { m.keyboard.state[id] = state; }; };
	std::map<int, std::vector<step>> const script{
			{ 3, { hold(ITEM_ID_A, 1) } },
			{ 8, { hold(ITEM_ID_A, 0) } },
			{ 10, { hold(ITEM_ID_C, 1) } },
			{ 11, { hold(ITEM_ID_C, 0) } },
			{ 15, { [] (ioport_machine &m) { m.field(":dev:KEYS", 0x02).set_value(1); } } },
			{ 20, { [] (ioport_machine &m) { m.field(":dev:KEYS", 0x02).clear_value(); } } },
			{ 22, { hold(ITEM_ID_D, 1) } },
			{ 30, { hold(ITEM_ID_D, 0) } },
			{ 32, { hold(ITEM_ID_UP, 1) } },
			{ 33, { hold(ITEM_ID_RIGHT, 1) } },
			{ 38, { hold(ITEM_ID_UP, 0), hold(ITEM_ID_RIGHT, 0) } },
			{ 40, { [] (ioport_machine &m) { m.ui().menu = true; } } },
			{ 41, { hold(ITEM_ID_A, 1) } },
			{ 45, { [] (ioport_machine &m) { m.ui().menu = false; } } },
			{ 47, { hold(ITEM_ID_A, 0) } },
			{ 50, { [] (ioport_machine &m) {
				ioport_field &a = m.field(":dev:KEYS", 0x01);
				ioport_field_user_settings settings;
				a.get_user_settings(settings);
				settings.seq[SEQ_TYPE_STANDARD] = osd::input_seq{ KEY_B };
				a.set_user_settings(settings);
			} } },
			{ 52, { hold(ITEM_ID_B, 1) } },
			{ 55, { hold(ITEM_ID_B, 0) } },
			{ 58, { hold(ITEM_ID_C, 1) } },
			{ 59, { hold(ITEM_ID_C, 0) } } };
	constexpr int FRAMES = 70;

	struct run_t { std::vector<std::pair<ioport_value, ioport_value>> reads; std::vector<bool> host_read; };
	auto const run = [&] (ioport_manager::frame_mode mode)
	{
		ioport_machine m;
		m.count_host_changes();
		m.start(ioport_test::port_devices({ { "dev", ports } }));
		m.load_settings();
		run_t result;
		for (int frame = 0; frame < FRAMES; ++frame)
		{
			if (auto const found = script.find(frame); found != script.end())
				for (step const &action : found->second)
					action(m);
			m.advance(ATTOSECONDS_PER_SECOND / 60);
			int const before = m.keyboard.reads;
			m.ioport().frame_update(mode);
			result.host_read.push_back(m.keyboard.reads != before);
			result.reads.emplace_back(m.port(":dev:KEYS").read(), m.port(":dev:STICK").read());
		}
		return result;
	};
	run_t const skipping = run(ioport_manager::frame_mode::SKIP_IF_QUIET);
	run_t const whole = run(ioport_manager::frame_mode::FULL);
	for (int frame = 0; frame < FRAMES; ++frame)
		EXPECT_EQ(whole.reads[frame], skipping.reads[frame]) << "frame " << frame;

	// the script did reach the ports: A, the set value, the toggle, the
	// impulse and the four-way stick each read as they should
	EXPECT_EQ(std::make_pair(ioport_value(0x03), ioport_value(0)), whole.reads[3]);
	EXPECT_EQ(std::make_pair(ioport_value(0x04), ioport_value(0)), whole.reads[15]) << "B set, lock on";
	EXPECT_EQ(std::make_pair(ioport_value(0x0e), ioport_value(0)), whole.reads[24]) << "pulse in its third frame";
	EXPECT_EQ(std::make_pair(ioport_value(0x06), ioport_value(0)), whole.reads[25]) << "pulse over though D is held";
	EXPECT_EQ(std::make_pair(ioport_value(0x06), ioport_value(0x08)), whole.reads[34]) << "four-way takes the new direction";
	EXPECT_EQ(std::make_pair(ioport_value(0x06), ioport_value(0)), whole.reads[42]) << "no host input while the menu is up";
	EXPECT_EQ(std::make_pair(ioport_value(0x05), ioport_value(0)), whole.reads[53]) << "B now presses A too";

	// every frame of the whole update reads the host; the skipping one
	// reads it on each change and the two updates after it, and in no quiet
	// frame after those
	for (int frame = 0; frame < FRAMES; ++frame)
		EXPECT_TRUE(whole.host_read[frame]) << "frame " << frame;
	for (int frame = 0; frame < FRAMES; ++frame)
	{
		if (script.count(frame))
		{
			EXPECT_TRUE(skipping.host_read[frame]) << "frame " << frame;
		}
	}
	for (int frame = 62; frame < FRAMES; ++frame)
		EXPECT_FALSE(skipping.host_read[frame]) << "frame " << frame;
	EXPECT_FALSE(skipping.host_read[6]) << "quiet while A is held";
}

// A machine without a host layer (a program embedding it): with no host
// device nothing can change, and quiet frames may skip; a device the
// program registered itself changes uncounted, and every frame reads it.
// Either way what changes comes through after quiet frames.
TEST(IoportQuietFrames, WithoutAHostLayerOnlyAMachineWithoutDevicesSkipsItsUpdates)
{
	auto const ports = [] (port_definition_builder &b)
	{
		b.begin_port("KEYS");
		b.alloc_field(IPT_KEYBOARD, 0x00, 0x01, "A").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
		b.alloc_field(IPT_KEYBOARD, 0x00, 0x02, "B");
	};
	for (bool const with_device : { false, true })
	{
		SCOPED_TRACE(with_device ? "a device the program registered" : "no host device");
		vorn_test::scratch_folder folder;
		emu_options options;
		options.assign_value("cfg_directory", folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
		input_test::fake_device keyboard;
		ioport_test::start_action const attach = [&] (device_t &device)
		{
			if (with_device)
				keyboard.attach(device.machine(), DEVICE_CLASS_KEYBOARD, "Keyboard").add("A", ITEM_ID_A);
		};
		vorn_test::machine_builder const system(ioport_test::test_record(), options, ioport_test::port_devices({ { "dev", ports, attach } }));
		std::unique_ptr<running_machine> const machine = system.start();
		ASSERT_EQ(nullptr, machine->osd_layer());
		machine->configuration().read_all_files();
		ioport_manager &ioport = machine->ioport();
		ioport_port &port = *ioport.port(":dev:KEYS");
		auto const quiet_frames = [&]
		{
			int const before = keyboard.reads;
			for (int frame = 0; frame < 5; frame++)
				ioport.frame_update(ioport_manager::frame_mode::SKIP_IF_QUIET);
			return keyboard.reads - before;
		};

		quiet_frames();
		port.field(0x02)->set_value(1);
		ioport.frame_update(ioport_manager::frame_mode::SKIP_IF_QUIET);
		EXPECT_EQ(0x02u, port.read()) << "a value set from outside";
		if (!with_device)
			continue;
		EXPECT_LE(5, quiet_frames()) << "the device is read every frame";
		keyboard.state[ITEM_ID_A] = 1;
		ioport.frame_update(ioport_manager::frame_mode::SKIP_IF_QUIET);
		EXPECT_EQ(0x03u, port.read()) << "a key of the device, held after quiet frames";
	}
}

TEST_F(IoportLive, AnImpulseLastsItsFramesPerPress)
{
	struct case_t
	{
		char const *what;
		u8 impulse;
		ioport_type type;
		std::vector<std::string> arguments;
		std::vector<bool> pressed;      // ten frames held, one released, one held
	};
	case_t const cases[] = {
			{ "impulse 2", 2, IPT_OTHER, { }, { true, true, false, false, false, false, false, false, false, false, false, true } },
			{ "no impulse", 0, IPT_OTHER, { }, { true, true, true, true, true, true, true, true, true, true, false, true } },
			{ "coin_impulse 3 on a coin", 0, IPT_COIN1, { "-coin_impulse", "3" }, { true, true, true, false, false, false, false, false, false, false, false, true } },
			{ "coin_impulse -1", 2, IPT_OTHER, { "-coin_impulse", "-1" }, { true, true, true, true, true, true, true, true, true, true, false, true } } };
	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.what);
		ioport_machine machine;
		auto const ports = [&c] (port_definition_builder &b)
		{
			b.begin_port("IN0").alloc_field(c.type, 0, 0x01, "Pulse").field_set_impulse(c.impulse).add_field_code(SEQ_TYPE_STANDARD, KEY_A);
		};
		machine.start(ioport_test::port_devices({ { "dev", ports } }), c.arguments);
		machine.load_settings();
		std::vector<bool> seen;
		for (int frame = 0; frame < 12; ++frame)
		{
			machine.keyboard.state[ITEM_ID_A] = (frame != 10) ? 1 : 0;
			machine.frame();
			seen.push_back(machine.port(":dev:IN0").read() != 0);
		}
		EXPECT_EQ(c.pressed, seen);
	}
}

TEST_F(IoportLive, ToggleFieldsFlipOrStepOnEachPress)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("IN0");
		b.alloc_field(IPT_OTHER, 0x00, 0x01, "Lock").field_add_flags(ioport_field::FIELD_FLAG_TOGGLE).add_field_code(SEQ_TYPE_STANDARD, KEY_A);
		b.alloc_field(IPT_OTHER, 0x00, 0x06, "Mode").field_add_flags(ioport_field::FIELD_FLAG_TOGGLE).add_field_code(SEQ_TYPE_STANDARD, KEY_B);
		b.alloc_setting(0x00, "Zero").alloc_setting(0x02, "One").alloc_setting(0x04, "Two");
	});
	start_live();
	ioport_port &port = m.port(":dev:IN0");
	std::vector<ioport_value> seen;
	for (int frame = 0; frame < 6; ++frame)
	{
		// A held for two frames, released, pressed again...; B pressed every other frame
		key(ITEM_ID_A) = (frame == 0 || frame == 1 || frame == 3) ? 1 : 0;
		key(ITEM_ID_B) = (frame % 2 == 0) ? 1 : 0;
		m.frame();
		m.update();     // the toggled value reaches the port through the default bits
		seen.push_back(port.read());
	}
	EXPECT_EQ((std::vector<ioport_value>{ 0x03, 0x03, 0x05, 0x04, 0x00, 0x00 }), seen);
	EXPECT_EQ(0u, port.live().digital);
}

TEST_F(IoportLive, JoysticksCancelOppositesAndFourWayTakesTheNewDirection)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("STICK");
		b.alloc_field(IPT_JOYSTICK_UP, 0, 0x01).field_set_way(4);
		b.alloc_field(IPT_JOYSTICK_DOWN, 0, 0x02).field_set_way(4);
		b.alloc_field(IPT_JOYSTICK_LEFT, 0, 0x04).field_set_way(4);
		b.alloc_field(IPT_JOYSTICK_RIGHT, 0, 0x08).field_set_way(4);
		b.begin_port("STICK8");
		b.alloc_field(IPT_JOYSTICK_UP, 0, 0x01).field_set_way(8).field_set_player(1);
		b.alloc_field(IPT_JOYSTICK_RIGHT, 0, 0x08).field_set_way(8).field_set_player(1);
		b.alloc_field(IPT_JOYSTICKRIGHT_UP, 0, 0x10).field_set_way(8).field_set_player(1);
	});
	start_live();
	ioport_port &stick = m.port(":dev:STICK");

	// up and down together give neither
	key(ITEM_ID_UP) = key(ITEM_ID_DOWN) = 1;
	m.frame();
	EXPECT_EQ(0x00u, stick.read());

	// up held, then right added: right only
	key(ITEM_ID_DOWN) = 0;
	m.frame();
	EXPECT_EQ(0x01u, stick.read());
	key(ITEM_ID_RIGHT) = 1;
	m.frame();
	EXPECT_EQ(0x08u, stick.read());
	m.frame();
	EXPECT_EQ(0x08u, stick.read());

	// up and right from rest in one frame: right
	key(ITEM_ID_UP) = key(ITEM_ID_RIGHT) = 0;
	m.frame();
	key(ITEM_ID_UP) = key(ITEM_ID_RIGHT) = 1;
	m.frame();
	EXPECT_EQ(0x08u, stick.read());

	// a programmatic press passes the restriction
	stick.field(0x02)->set_value(1);
	m.frame();
	EXPECT_EQ(0x0au, stick.read());

	// one record per player and stick
	EXPECT_EQ(3u, m.ioport().joysticks().size());
	EXPECT_EQ(&m.ioport().digjoystick(1, 0), m.field(":dev:STICK8", 0x01).live().joystick);
	EXPECT_EQ(&m.ioport().digjoystick(1, 0), m.field(":dev:STICK8", 0x08).live().joystick);
	EXPECT_EQ(&m.ioport().digjoystick(1, 1), m.field(":dev:STICK8", 0x10).live().joystick);
}

TEST_F(IoportLive, ContradictoryDirectionsPassWhenTheOptionAllowsThem)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("STICK");
		b.alloc_field(IPT_JOYSTICK_UP, 0, 0x01).field_set_way(8);
		b.alloc_field(IPT_JOYSTICK_DOWN, 0, 0x02).field_set_way(8);
	});
	start_live({ "-joystick_contradictory" });
	key(ITEM_ID_UP) = key(ITEM_ID_DOWN) = 1;
	m.frame();
	EXPECT_EQ(0x03u, m.port(":dev:STICK").read());
}

TEST_F(IoportLive, ALockedOutCoinIsNotInsertedUnlessTheLockoutIsIgnored)
{
	for (bool const ignore : { false, true })
	{
		SCOPED_TRACE(ignore ? "lockout ignored" : "lockout honoured");
		ioport_machine machine;
		auto const ports = [] (port_definition_builder &b) { b.begin_port("COIN").alloc_field(IPT_COIN1, 0, 0x01); };
		std::vector<std::string> arguments{ "-verbose" };
		if (ignore)
			arguments.push_back("-nocoin_lockout");
		vorn_test::output_capture output;
		machine.start(ioport_test::port_devices({ { "dev", ports } }), arguments);
		machine.load_settings();
		machine.machine().bookkeeping().coin_lockout_w(0, 1);
		machine.keyboard.state[ITEM_ID_5] = 1;
		machine.frame();
		EXPECT_EQ(ignore ? 0x01u : 0x00u, machine.port(":dev:COIN").read());
		ASSERT_EQ(1u, machine.ui().popups.size());
		EXPECT_EQ(ignore ? "Coinlock disabled, but broken through Coin 1." : "Coinlock disabled Coin 1.", machine.ui().popups[0]);
	}
}

TEST_F(IoportLive, AMenuKeepsHostInputFromDigitalFields)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("IN0");
		b.alloc_field(IPT_OTHER, 0, 0x01, "Key").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
		b.alloc_field(IPT_DIPSWITCH, 0, 0x02, "Switch");
	});
	start_live();
	m.ui().menu = true;
	key(ITEM_ID_A) = 1;
	m.field(":dev:IN0", 0x02).live().value = 0x02;
	m.frame();
	EXPECT_EQ(0x02u, m.port(":dev:IN0").read());
	// pressed in the menu and held as it goes (the key that closed it):
	// nothing until let go and pressed again
	m.ui().menu = false;
	m.frame();
	EXPECT_EQ(0x02u, m.port(":dev:IN0").read()) << "held as the menu went";
	m.frame();
	EXPECT_EQ(0x02u, m.port(":dev:IN0").read()) << "held still";
	key(ITEM_ID_A) = 0;
	m.frame();
	EXPECT_EQ(0x02u, m.port(":dev:IN0").read());
	key(ITEM_ID_A) = 1;
	m.frame();
	EXPECT_EQ(0x03u, m.port(":dev:IN0").read()) << "pressed again";
}

// a machine whose device "dev" has the port IN0 of two keyboard fields, A
// (0x01) and B (0x02) on the host's keys of their names, made live
void start_keys(ioport_machine &machine)
{
	machine.start(ioport_test::port_devices({ { "dev", [] (port_definition_builder &b)
	{
		b.begin_port("IN0");
		b.alloc_field(IPT_KEYBOARD, 0, 0x01, "A").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
		b.alloc_field(IPT_KEYBOARD, 0, 0x02, "B").add_field_code(SEQ_TYPE_STANDARD, KEY_B);
	} } }));
	machine.load_settings();
}

// A let go for a frame and pressed again for the next: what IN0 reads then
ioport_value a_pressed_again(ioport_machine &machine)
{
	machine.keyboard.state[ITEM_ID_A] = 0;
	machine.frame();
	machine.keyboard.state[ITEM_ID_A] = 1;
	machine.frame();
	return machine.port(":dev:IN0").read();
}

TEST_F(IoportLive, AKeyHeldAcrossAMenuIsHeldAfterItAndOnePressedInItWaits)
{
	// each case: A's and B's host state before the menu, in it and after
	// it, and what the port reads in the frame after the menu (A 0x01, B
	// 0x02): a key held since before the menu is held after it; one let go
	// in the menu and pressed again there, or pressed first in it, waits;
	// one tapped in the menu and let go before it went is nothing
	struct step { bool a, b; };
	// The port in the menu's last frame (in_menu) reads a key held since
	// before the menu still held, so that the machine sees one press across
	// the menu, not a release as it comes and a second press as it goes.
	struct test_case { char const *what; std::vector<step> before, in_menu; step after; ioport_value in_menu_wanted, wanted; };
	std::vector<test_case> const cases{
			{ "A held all along", { { true, false } }, { { true, false } }, { true, false }, 0x01, 0x01 },
			{ "A let go and pressed again in the menu", { { true, false } }, { { false, false }, { true, false } }, { true, false }, 0x00, 0x00 },
			{ "B pressed in the menu beside A held all along", { { true, false } }, { { true, true } }, { true, true }, 0x01, 0x01 },
			{ "B tapped in the menu, A pressed after it", { { false, false } }, { { false, true }, { false, false } }, { true, false }, 0x00, 0x01 },
	};
	for (test_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		ioport_machine machine;
		start_keys(machine);
		auto const apply = [&machine] (step s)
		{
			machine.keyboard.state[ITEM_ID_A] = s.a ? 1 : 0;
			machine.keyboard.state[ITEM_ID_B] = s.b ? 1 : 0;
			machine.frame();
		};
		for (step s : c.before)
			apply(s);
		machine.ui().menu = true;
		for (step s : c.in_menu)
			apply(s);
		EXPECT_EQ(c.in_menu_wanted, machine.port(":dev:IN0").read()) << "in the menu";
		machine.ui().menu = false;
		apply(c.after);
		EXPECT_EQ(c.wanted, machine.port(":dev:IN0").read());
	}
}

// A key the interface takes at a frame (its pause, its quit, its menu's
// key) is withheld from the fields it presses until let go, from that very
// frame on; a field held since before (by the same key or another) stays
// held, and the other keys go on as ever.
TEST_F(IoportLive, AKeyTheInterfaceTakesIsWithheldUntilLetGo)
{
	struct test_case { char const *what; bool a_before, withhold_a; ioport_value at_press, held, again; };
	test_case const cases[] = {
			{ "A taken as it goes down", false, true, 0x02, 0x02, 0x03 },
			{ "A held from before, then taken", true, true, 0x03, 0x03, 0x03 },
			{ "B taken: A goes on", false, false, 0x03, 0x03, 0x03 } };
	for (test_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		ioport_machine machine;
		start_keys(machine);
		machine.keyboard.state[ITEM_ID_B] = 1;
		machine.keyboard.state[ITEM_ID_A] = c.a_before ? 1 : 0;
		machine.frame();
		machine.keyboard.state[ITEM_ID_A] = 1;
		machine.ioport().withhold_key(c.withhold_a ? KEY_A : KEY_B);
		machine.frame();
		EXPECT_EQ(c.at_press, machine.port(":dev:IN0").read()) << "the frame of the press";
		machine.frame();
		EXPECT_EQ(c.held, machine.port(":dev:IN0").read()) << "held";
		EXPECT_EQ(c.again, a_pressed_again(machine)) << "let go and pressed again";
	}
}

// The key that ends a start-up screen (Space at the warning), still held as
// the screen goes and the machine runs, reaches the machine only once let
// go and pressed again; a key held since before the screen is held after.
TEST_F(IoportLive, TheKeyThatEndsAStartUpScreenIsNotTypedIntoTheMachine)
{
	struct test_case { char const *what; bool held_before; ioport_value after, again; };
	test_case const cases[] = {
			{ "A pressed at the screen", false, 0x00, 0x01 },
			{ "A held from before the screen", true, 0x01, 0x01 } };
	for (test_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		ioport_machine machine;
		start_keys(machine);
		machine.keyboard.state[ITEM_ID_A] = c.held_before ? 1 : 0;
		machine.frame();
		machine.ui().screen = true;
		machine.keyboard.state[ITEM_ID_A] = 1;
		machine.frame();
		EXPECT_EQ(c.held_before ? 0x01u : 0x00u, machine.port(":dev:IN0").read()) << "at the screen";
		machine.ui().screen = false;
		machine.frame();
		machine.frame();
		EXPECT_EQ(c.after, machine.port(":dev:IN0").read()) << "held as the machine runs";
		EXPECT_EQ(c.again, a_pressed_again(machine)) << "let go and pressed again";
	}
}

TEST_F(IoportLive, AFieldWhoseConditionFailsContributesNothing)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("MODE").alloc_field(IPT_DIPSWITCH, 0, 0x01, "Mode");
		b.begin_port("IN0");
		b.alloc_field(IPT_OTHER, 0x10, 0x10, "Only in mode 1").set_field_condition(ioport_condition::EQUALS, "MODE", 0x01, 0x01);
		b.add_field_code(SEQ_TYPE_STANDARD, KEY_A);
		b.alloc_field(IPT_OTHER, 0x20, 0x20, "Missing port").set_field_condition(ioport_condition::EQUALS, "NOPORT", 0x01, 0x01);
	});
	start_live();
	ioport_port &port = m.port(":dev:IN0");
	key(ITEM_ID_A) = 1;
	m.frame();
	// the condition on a port that does not exist holds
	EXPECT_EQ(0x20u, port.read());
	m.field(":dev:MODE", 0x01).live().value = 1;
	m.frame();
	EXPECT_EQ(0x20u, port.read());      // pressed: 0x10 inverted
	key(ITEM_ID_A) = 0;
	m.frame();
	EXPECT_EQ(0x30u, port.read());
	EXPECT_EQ(port.field(0x10), port.first_active_field_for_mask(0x30));
	m.field(":dev:MODE", 0x01).live().value = 0;
	m.frame();
	EXPECT_EQ(port.field(0x20), port.first_active_field_for_mask(0x30));
}


//**************************************************************************
//  READ AND WRITE FUNCTIONS
//**************************************************************************

TEST_F(IoportLive, ReadFunctionsSupplyTheirBitsAtEachRead)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("IN0");
		b.alloc_field(IPT_OTHER, 0x00, 0x0f, "Low");
		b.alloc_field(IPT_OTHER, 0x00, 0xf0, "Live");
		b.field_set_dynamic_read(ioport_field_read_delegate(b.owner(), nullptr, VORN_FUNC(port_device::read_value)));
	});
	start_live();
	port_device &dev = m.device("dev");
	dev.value = 0x1a;
	EXPECT_EQ(0xa0u, m.port(":dev:IN0").read());
	dev.value = 0x03;
	EXPECT_EQ(0x30u, m.port(":dev:IN0").read());
}

TEST_F(IoportLive, ChangeFunctionsHearOfNewBitsAfterTheFrame)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("IN0");
		b.alloc_field(IPT_OTHER, 0x00, 0x06, "Pair").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
		b.field_set_dynamic_write(ioport_field_write_delegate(b.owner(), nullptr, VORN_FUNC(port_device::changed)), 7);
		b.begin_port("OUT");
		b.alloc_field(IPT_OUTPUT, 0x01, 0x03, "Lamp");
		b.field_set_dynamic_write(ioport_field_write_delegate(b.owner(), nullptr, VORN_FUNC(port_device::changed)), 9);
	});
	start_live();
	port_device &dev = m.device("dev");
	// the first frame reads the default: no call
	EXPECT_TRUE(dev.changes.empty());
	key(ITEM_ID_A) = 1;
	m.frame();
	m.frame();
	key(ITEM_ID_A) = 0;
	m.frame();
	using change = port_device::change;
	EXPECT_EQ((std::vector<change>{ { 7, 0, 3 }, { 7, 3, 0 } }), dev.changes);

	// output fields: (default XOR output) of their own bits
	dev.changes.clear();
	ioport_port &out = m.port(":dev:OUT");
	out.write(0x00, 0xff);              // 1 XOR 0 = 1: as before
	out.write(0xff, 0x00);              // no bits
	out.write(0x03, 0x03);
	out.write(0x04, 0xff);
	EXPECT_EQ((std::vector<change>{ { 9, 1, 2 }, { 9, 2, 1 } }), dev.changes);
	EXPECT_EQ(0x04u, out.output());
}

TEST_F(IoportLive, ADeviceHearsOfTheFramesAtWhichItsPortsReadDifferently)
{
	// one function for every port of the device, whatever made the port's
	// value change (a host key, a setting), after the fields' own change
	// functions; frames that change nothing and the ports of other devices
	// call nothing
	declare([] (port_definition_builder &b)
	{
		b.begin_port("IN0");
		b.alloc_field(IPT_OTHER, 0x00, 0x01, "A").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
		b.alloc_field(IPT_OTHER, 0x00, 0x02, "B").add_field_code(SEQ_TYPE_STANDARD, KEY_B);
		b.field_set_dynamic_write(ioport_field_write_delegate(b.owner(), nullptr, VORN_FUNC(port_device::changed)), 5);
		b.begin_port("IN1");
		b.add_onoff_dipswitch("Switch", 0x00, 0x10);
	});
	declare([] (port_definition_builder &b)
	{
		b.begin_port("IN2");
		b.alloc_field(IPT_OTHER, 0x00, 0x01, "A").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
	}, "other");
	std::vector<std::string> heard;
	entry("dev").on_start = [&heard] (device_t &device) {
		device.machine().ioport().notify_port_changes(device, ioport_port_changed_delegate([&heard, &device] (ioport_port &port) {
				auto const &changes = dynamic_cast<port_device &>(device).changes;
				heard.push_back(port.tag() + "=" + std::to_string(port.read()) + " after " + std::to_string(changes.size()) + " field changes");
			}, "heard"));
	};
	start_live();

	// the first frame reads the defaults
	EXPECT_TRUE(heard.empty());
	key(ITEM_ID_A) = 1;
	m.frame();
	m.frame();
	m.field(":dev:IN1", 0x10).live().value = 0x10;
	m.frame();
	key(ITEM_ID_A) = 0;
	key(ITEM_ID_B) = 1;
	m.frame();
	m.frame();
	EXPECT_EQ((std::vector<std::string>{
			":dev:IN0=1 after 0 field changes",
			":dev:IN1=16 after 0 field changes",
			":dev:IN0=2 after 1 field changes" }), heard);
}


TEST_F(IoportLive, EveryFunctionADeviceAskedForHearsInTheOrderAsked)
{
	// a second subscriber (a keyboard's scan and a script, say) adds to the
	// first instead of replacing it
	declare([] (port_definition_builder &b)
	{
		b.begin_port("IN0");
		b.alloc_field(IPT_OTHER, 0x00, 0x01, "A").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
	});
	std::vector<std::string> heard;
	entry("dev").on_start = [&heard] (device_t &device) {
		for (char const *name : { "first", "second" })
			device.machine().ioport().notify_port_changes(device, ioport_port_changed_delegate([&heard, name] (ioport_port &port) {
					heard.push_back(name + (":" + std::to_string(port.read())));
				}, name));
	};
	start_live();
	key(ITEM_ID_A) = 1;
	m.frame();
	key(ITEM_ID_A) = 0;
	m.frame();
	EXPECT_EQ((std::vector<std::string>{ "first:1", "second:1", "first:0", "second:0" }), heard);
}


//**************************************************************************
//  SETTINGS AND NAMES
//**************************************************************************

TEST_F(IoportLive, SettingsStepOverDisabledOnesAndWrap)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("GATE").alloc_field(IPT_DIPSWITCH, 0, 0x01, "Gate");
		b.begin_port("DSW");
		b.alloc_field(IPT_DIPSWITCH, 0, 0x03, "Level");
		b.alloc_setting(0, "Zero");
		b.alloc_setting(1, "One").set_field_condition(ioport_condition::EQUALS, "GATE", 0x01, 0x01);
		b.alloc_setting(2, "Two");
	});
	start_live();
	ioport_field &field = m.field(":dev:DSW", 0x03);
	std::vector<ioport_value> forward, backward;
	for (int i = 0; i < 2; ++i)
	{
		field.step_setting_forward();
		forward.push_back(field.live().value);
	}
	for (int i = 0; i < 2; ++i)
	{
		field.step_setting_backward();
		backward.push_back(field.live().value);
	}
	EXPECT_EQ((std::vector<ioport_value>{ 2, 0 }), forward);
	EXPECT_EQ((std::vector<ioport_value>{ 2, 0 }), backward);
	EXPECT_STREQ("Zero", field.current_setting_name());
	EXPECT_TRUE(field.can_step_setting_forward());
	EXPECT_FALSE(field.can_step_setting_backward());

	// a value that matches nothing selects the first either way
	field.live().value = 7;
	EXPECT_STREQ("INVALID", field.current_setting_name());
	field.step_setting_forward();
	EXPECT_EQ(0u, field.live().value);
	field.live().value = 7;
	field.step_setting_backward();
	EXPECT_EQ(0u, field.live().value);
}

TEST_F(IoportLive, FieldNamesAndClasses)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("IN0");
		b.alloc_field(IPT_COIN1, 0, 0x01, "%p Coin");
		b.alloc_field(IPT_BUTTON2, 0, 0x02, "%p Fire");
		b.alloc_field(IPT_OTHER, 0, 0x04, "100%% Speed");
		b.alloc_field(IPT_OTHER, 0, 0x08);
		b.alloc_field(IPT_CONFIG, 0, 0x10, "Config");
		b.alloc_field(IPT_KEYPAD, 0, 0x20, "Pad");
	});
	start_live();
	ioport_port &port = m.port(":dev:IN0");
	EXPECT_EQ("%p Coin", port.field(0x01)->name());
	EXPECT_EQ("P1 Fire", port.field(0x02)->name());
	EXPECT_EQ("100%% Speed", port.field(0x04)->name());  // OTHER is not a player type
	EXPECT_EQ("???", port.field(0x08)->name());
	EXPECT_EQ(ioport_field::CLASS_MISC, port.field(0x01)->type_class());
	EXPECT_EQ(ioport_field::CLASS_CONTROLLER, port.field(0x02)->type_class());
	EXPECT_EQ(ioport_field::CLASS_INTERNAL, port.field(0x08)->type_class());
	EXPECT_EQ(ioport_field::CLASS_CONFIG, port.field(0x10)->type_class());
	EXPECT_EQ(ioport_field::CLASS_KEYBOARD, port.field(0x20)->type_class());
}

TEST_F(IoportLive, UserSettingsRoundTripAndKeepExplicitSequences)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("IN0").alloc_field(IPT_BUTTON1, 0, 0x01);
		b.begin_port("AN").alloc_field(IPT_PADDLE, 0x80, 0xff).field_set_sensitivity(50).field_set_delta(10);
	});
	start_live();
	ioport_field &button = m.field(":dev:IN0", 0x01);
	ioport_field_user_settings settings;
	button.get_user_settings(settings);
	EXPECT_EQ(m.ioport().type_seq(IPT_BUTTON1, 0), settings.seq[SEQ_TYPE_STANDARD]);
	button.set_user_settings(settings);
	EXPECT_FALSE(button.live().seq[SEQ_TYPE_STANDARD].is_default());

	ioport_field &paddle = m.field(":dev:AN", 0xff);
	paddle.get_user_settings(settings);
	EXPECT_EQ(50, settings.sensitivity);
	EXPECT_EQ(10, settings.delta);
	settings.sensitivity = 0;           // a script's 0 is raised to 1
	settings.reverse = true;
	paddle.set_user_settings(settings);
	EXPECT_EQ(1, paddle.live().analog->sensitivity());
	EXPECT_TRUE(paddle.live().analog->reverse());
}


//**************************************************************************
//  ANALOG FIELDS
//**************************************************************************

TEST_F(IoportLive, AbsoluteControlsScaleAroundTheirDefault)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("AN");
		b.alloc_field(IPT_PADDLE, 0x80, 0x00ff).field_set_min_max(0, 0xff).field_set_sensitivity(100);
		b.alloc_field(IPT_PADDLE_V, 0x0000, 0xff00).field_set_min_max(0, 0xff00).field_set_sensitivity(100);
	});
	start_live();
	analog_field_state const &centred = *m.field(":dev:AN", 0x00ff).live().analog;
	EXPECT_EQ(0, centred.shift());
	EXPECT_FALSE(centred.single_scale());
	EXPECT_EQ(32512, centred.scalepos());
	EXPECT_EQ(32768, centred.scaleneg());
	EXPECT_EQ(0, centred.reverse_val());
	EXPECT_EQ((s64(1) << 48) / 32512, centred.keyscalepos());
	EXPECT_EQ(255, centred.apply_settings(65536));
	EXPECT_EQ(0x80, centred.apply_settings(0));
	EXPECT_EQ(0, centred.apply_settings(-65536));
	EXPECT_EQ(255, centred.apply_settings(1'000'000));  // clamped to the range

	analog_field_state const &resting = *m.field(":dev:AN", 0xff00).live().analog;
	EXPECT_EQ(8, resting.shift());
	EXPECT_TRUE(resting.single_scale());
	EXPECT_EQ(0xff * 128, resting.scalepos());
	EXPECT_EQ(65536, resting.reverse_val());
	EXPECT_EQ(0, resting.apply_settings(-65536));
	EXPECT_EQ(255, resting.apply_settings(65536));
}

TEST_F(IoportLive, RelativeControlsWrapOverTheirRange)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("AN");
		b.alloc_field(IPT_DIAL, 0, 0xff00).field_set_min_max(0, 0xff00).field_set_sensitivity(100);
		b.alloc_field(IPT_MOUSE_X, 0, 0x00ff).field_set_min_max(0, 0xff).field_set_sensitivity(100).field_add_flags(ioport_field::ANALOG_FLAG_RESET);
		b.begin_port("PED");
		b.alloc_field(IPT_PEDAL, 0, 0xff).field_set_min_max(0, 0xff).field_set_sensitivity(50);
	});
	start_live();
	analog_field_state const &dial = *m.field(":dev:AN", 0xff00).live().analog;
	EXPECT_EQ(0, dial.adjmin());
	EXPECT_EQ(0x100, dial.adjmax());
	EXPECT_EQ(0, dial.minimum());
	EXPECT_EQ(131072, dial.maximum());
	EXPECT_EQ(130560, dial.reverse_val());
	EXPECT_TRUE(dial.wraps());

	analog_field_state const &mouse = *m.field(":dev:AN", 0x00ff).live().analog;
	EXPECT_EQ(0, mouse.reverse_val());
	// 512 internal units per step: -512 is one step below 0
	EXPECT_EQ(255, mouse.apply_settings(-512));
	EXPECT_EQ(0, mouse.apply_settings(256 * 512));

	analog_field_state const &pedal = *m.field(":dev:PED", 0xff).live().analog;
	EXPECT_EQ(-0x10000, pedal.center());
	EXPECT_EQ(-6553600 / 50, pedal.accum());
}

TEST_F(IoportLive, AnalogKeysStepAndTheControlCentresAgain)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("AN");
		b.alloc_field(IPT_PADDLE, 0x80, 0xff).field_set_min_max(0, 0xff).field_set_sensitivity(100).field_set_delta(32).field_set_centerdelta(64);
		b.add_field_code(SEQ_TYPE_INCREMENT, KEY_A).add_field_code(SEQ_TYPE_DECREMENT, KEY_B);
	});
	start_live();
	ioport_port &port = m.port(":dev:AN");
	EXPECT_EQ(0x80u, port.read());

	// each read comes a whole frame after its update, where interpolation
	// has reached the frame's position.  32 field units are 16512 internal
	// units (the key scale truncates), which map back to 31.99.
	constexpr attoseconds_t FRAME = ATTOSECONDS_PER_SECOND / 60;
	key(ITEM_ID_A) = 1;
	m.frame();
	m.advance(FRAME);
	EXPECT_EQ(0x80u + 31, port.read());
	m.update();
	m.advance(FRAME);
	EXPECT_EQ(0x80u + 63, port.read());

	// half way through the next frame, half way between the two positions
	m.update();
	m.advance(FRAME / 2);
	EXPECT_EQ(0x80u + 79, port.read());
	m.advance(FRAME / 2);

	// released: back by 64 units a frame, and no further than the centre
	key(ITEM_ID_A) = 0;
	m.update();
	m.advance(FRAME);
	EXPECT_EQ(0x80u + 31, port.read());
	m.update();
	m.advance(FRAME);
	EXPECT_EQ(0x80u, port.read());      // centred by 64 field units
}

TEST_F(IoportLive, AWrittenAnalogValueReplacesOnlyItsBits)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("AN");
		b.alloc_field(IPT_PADDLE, 0x80, 0x0ff0).field_set_min_max(0x100, 0xe00).field_set_sensitivity(100);
		b.alloc_field(IPT_OTHER, 0x01, 0x01, "Bit");
	});
	start_live();
	ioport_field &paddle = m.field(":dev:AN", 0x0ff0);
	paddle.set_value(0x20);
	EXPECT_EQ(0x0201u, m.port(":dev:AN").read());
	paddle.set_value(0x7fffffff);       // clamped to the maximum 0xe0
	EXPECT_EQ(0x0e01u, m.port(":dev:AN").read());
	paddle.clear_value();
	EXPECT_FALSE(paddle.live().analog->was_written());
}

TEST_F(IoportLive, AnAbsoluteAxisThatDoesNotMoveLeavesTheKeysWorking)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("AN");
		b.alloc_field(IPT_AD_STICK_X, 0x80, 0xff).field_set_min_max(0, 0xff).field_set_sensitivity(100).field_set_delta(16);
		b.add_field_code(SEQ_TYPE_STANDARD, joycode(ITEM_ID_XAXIS, 0, ITEM_CLASS_ABSOLUTE));
		b.add_field_code(SEQ_TYPE_DECREMENT, KEY_A);
	});
	start_live();
	constexpr attoseconds_t FRAME = ATTOSECONDS_PER_SECOND / 60;
	m.joystick.state[ITEM_ID_XAXIS] = 60000;    // most of the way right
	m.frame();
	m.advance(FRAME);
	ioport_value const moved = m.port(":dev:AN").read();
	EXPECT_GT(moved, 0x80u);
	key(ITEM_ID_A) = 1;
	m.update();
	m.advance(FRAME);
	EXPECT_LT(m.port(":dev:AN").read(), moved);
}

TEST_F(IoportLive, CrosshairPositionRunsOverTheRange)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("GUN");
		b.alloc_field(IPT_LIGHTGUN_X, 0x00, 0xff).field_set_min_max(0, 0xff).field_set_sensitivity(100);
		b.field_set_crosshair(CROSSHAIR_AXIS_X, -1.0f, 0.0f, 0.0f);
	});
	start_live();
	ioport_field &gun = m.field(":dev:GUN", 0xff);
	analog_field_state &state = *gun.live().analog;
	state.set_accum(-65536);
	EXPECT_FLOAT_EQ(1.0f, gun.crosshair_position());
	state.set_accum(65536);
	EXPECT_FLOAT_EQ(0.0f, gun.crosshair_position());
}

TEST_F(IoportLive, DegenerateAnalogSettingsDoNotDivideByZero)
{
	declare([] (port_definition_builder &b)
	{
		b.begin_port("AN");
		b.alloc_field(IPT_PADDLE, 0x10, 0xff).field_set_min_max(0x10, 0x10).field_set_sensitivity(0);
		b.alloc_field(IPT_DIAL, 0, 0xff00).field_set_min_max(0, 0).field_set_sensitivity(-5);
	});
	start_live();
	analog_field_state const &flat = *m.field(":dev:AN", 0xff).live().analog;
	EXPECT_EQ(1, flat.sensitivity());
	EXPECT_EQ(0, flat.keyscalepos());
	EXPECT_EQ(0x10, flat.apply_settings(12345));
	EXPECT_FLOAT_EQ(0.0f, m.field(":dev:AN", 0xff).crosshair_position());
	m.frame();
	EXPECT_EQ(0x10u, m.port(":dev:AN").read() & 0xff);
}

} // anonymous namespace
