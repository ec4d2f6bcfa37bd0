// Tests of the driver device (the root device of a system: its search path,
// start and reset hooks) and of the placeholder system.

#include "device/device.h"
#include "input/ioport.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "media/romentry.h"
#include "runtime/save.h"
#include "screen.h"

#include "emu/device_test_support.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using devtest::fatal_text;

// One log for all devices of a test, in the order of the calls. It is global because the init
// function is a plain function and the devices are created by the configuration, so neither can be
// handed a log.
std::vector<std::string> g_calls;

// a system's driver class that records its hooks
class recording_driver : public driver_device
{
public:
	recording_driver(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// Each hook logs its own name and does nothing else, so the log shows which hooks the base
	// class ran and in what order.
	void on_driver_start() override { g_calls.push_back("driver_start"); }
	void on_machine_start() override { g_calls.push_back("machine_start"); }
	void on_sound_start() override { g_calls.push_back("sound_start"); }
	void on_video_start() override { g_calls.push_back("video_start"); }
	void on_driver_reset() override { g_calls.push_back("driver_reset"); }
	void on_machine_reset() override { g_calls.push_back("machine_reset"); }
	void on_sound_reset() override { g_calls.push_back("sound_reset"); }
	void on_video_reset() override { g_calls.push_back("video_reset"); }

	// Not overrides: these run only when a test installs them as callbacks, and their names in the
	// log tell them from the hooks they replace.
	void custom_start() { g_calls.push_back("custom_machine_start"); }
	void custom_reset() { g_calls.push_back("custom_machine_reset"); }
	void custom_video() { g_calls.push_back("custom_video_start"); }
};

class child_device : public device_t
{
public:
	child_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// Logs nothing, so that the start logs of the systems using this child hold just the root's
	// entries.
	void on_start() override { }
	// The full tag, as in ":a:b reset", tells the two children of this class apart.
	void on_reset() override { g_calls.push_back(std::string(tag()) + " reset"); }
};

// a child whose first start finds something it needs not started yet
class deferring_child_device : public device_t
{
public:
	deferring_child_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// Fails the first time and succeeds the second, which makes the machine come back to this
	// device in a later pass.
	void on_start() override
	{
		if (!m_deferred)
		{
			// Set before the throw, as nothing after it runs; otherwise each attempt would defer
			// again and the start could never complete.
			m_deferred = true;
			g_calls.push_back(std::string(tag()) + " defers");
			throw device_missing_dependencies();
		}
		g_calls.push_back(std::string(tag()) + " start");
	}

private:
	bool m_deferred = false;
};

// another driver class, to which the placeholder's screen cannot bind
class stranger_driver : public driver_device
{
public:
	stranger_driver(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

// Functions in place of the records themselves: the configuration functions below need the types
// before the macros further down can define them.
device_type_record const &CHILD_TYPE();
device_type_record const &DEFERRING_CHILD_TYPE();

// Receives the root device, so the entry reads "init :".
void record_init(device_t &owner)
{
	g_calls.push_back(std::string("init ") + owner.tag());
}

void two_children(machine_config &config, device_t &owner)
{
	// The second tag is a path that puts b below a, so a has to be there first.
	config.add_device_by_type("a", CHILD_TYPE(), 0);
	config.add_device_by_type("a:b", CHILD_TYPE(), 0);
}

// the same tree, the lower child deferring its start once
void a_child_defers(machine_config &config, device_t &owner)
{
	config.add_device_by_type("a", CHILD_TYPE(), 0);
	config.add_device_by_type("a:b", DEFERRING_CHILD_TYPE(), 0);
}

// Adds no ports; a test compares its address to see that the driver returns what the record holds.
void no_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
}

// Only s_recording carries this list, and the tests using that record build or reset a machine but
// don't start it.
compact_rom_entry const s_roms[] = {
	{ "main.rom", "CRC(00000000)", 0, 0x2000, 1 },
	{ nullptr, nullptr, 0, 0, 2 } };

} // anonymous namespace

// Outside the unnamed namespace, after the classes that the macros name and before the
// constructors that use the records.
DEFINE_DEVICE_TYPE(RECORDING_DRIVER, recording_driver, "recording_driver", "Recording system")
DEFINE_DEVICE_TYPE(CHILD, child_device, "driver_child", "Driver test child")
DEFINE_DEVICE_TYPE(DEFERRING_CHILD, deferring_child_device, "driver_deferring_child", "Driver test deferring child")
DEFINE_DEVICE_TYPE(STRANGER_DRIVER, stranger_driver, "stranger_driver", "Stranger system")

namespace {

device_type_record const &CHILD_TYPE() { return CHILD; }
device_type_record const &DEFERRING_CHILD_TYPE() { return DEFERRING_CHILD; }

recording_driver::recording_driver(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: driver_device(mconfig, RECORDING_DRIVER, tag)
{
}

child_device::child_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, CHILD, tag, owner, clock)
{
}

deferring_child_device::deferring_child_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, DEFERRING_CHILD, tag, owner, clock)
{
}

stranger_driver::stranger_driver(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: driver_device(mconfig, STRANGER_DRIVER, tag)
{
}

// The default of build(). It isn't in lookup_table, which the search-path test uses as the case of
// an unlisted system.
game_driver const s_recording{
	RECORDING_DRIVER, "0", "2026", "Tests", &two_children, &no_ports, &record_init, s_roms, nullptr, nullptr, 0, "recording" };

// the recording system without ROMs, for machines started whole
game_driver const s_romless{
	RECORDING_DRIVER, "0", "2026", "Tests", &two_children, &no_ports, &record_init, nullptr, nullptr, nullptr, 0, "romless" };
// Differs from s_romless in its tree and its name: the lower child defers once, so the root has to
// wait longer.
game_driver const s_deferring{
	RECORDING_DRIVER, "0", "2026", "Tests", &a_child_defers, &no_ports, &record_init, nullptr, nullptr, nullptr, 0, "deferring" };

// the machine's start-up reports, in order, from the host's verbose channel:
// each device it tries, and each that has to wait for another pass
std::vector<std::string> start_attempts(vorn_test::output_capture const &capture)
{
	// Other verbose messages are dropped by their beginnings. What is kept stays whole, line break
	// included, so expected texts need the "\n" as well.
	std::vector<std::string> result;
	for (std::string const &message : capture.messages(OSD_OUTPUT_CHANNEL_VERBOSE))
		if (message.starts_with("Starting ") || message.starts_with("  (missing dependencies"))
			result.push_back(message);
	return result;
}

// a table of records for the search-path walk, sorted by name
game_driver const s_base{ RECORDING_DRIVER, "0", "1980", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "base" };
// Its parent is base and it is in turn the parent of clone2, which gives a chain of three names.
game_driver const s_clone{ RECORDING_DRIVER, "base", "1981", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "clone" };
game_driver const s_clone2{ RECORDING_DRIVER, "clone", "1982", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "clone2" };
// No record is called "gone", so its parent can't be found.
game_driver const s_orphan{ RECORDING_DRIVER, "gone", "1983", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "orphan" };
// This record and the next name each other as parent. The looper record leads into their loop
// without being part of it, so watching for the return of the first name alone would not end its
// walk.
game_driver const s_ping{ RECORDING_DRIVER, "pong", "1984", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "ping" };
game_driver const s_pong{ RECORDING_DRIVER, "ping", "1984", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "pong" };
game_driver const s_looper{ RECORDING_DRIVER, "ping", "1985", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "looper" };

// Finds a record of the walk by name. It gives null for names it doesn't hold, such as "gone" and
// the "0" of a system without parent.
game_driver const *lookup_table(char const *name)
{
	// Checked first because strcmp must not be given a null pointer.
	if (!name)
		return nullptr;
	for (game_driver const *driver : { &s_base, &s_clone, &s_clone2, &s_orphan, &s_ping, &s_pong, &s_looper })
		if (!std::strcmp(driver->name, name))
			return driver;
	return nullptr;
}

class DriverTest : public ::testing::Test
{
protected:
	// The log outlives a test, while the fixture is made anew for each one, so each test begins
	// with an empty log.
	DriverTest() { g_calls.clear(); }

	// the configuration of the recording system, its machine and its devices bound
	void build(game_driver const &system = s_recording)
	{
		vorn_test::unthrottled(m_options);
		m_config = std::make_unique<machine_config>(system, m_options);
		// Constructed but not started, so that a test can still set callbacks or begin a capture
		// before it calls start_machine().
		m_machine = vorn_test::machine_builder(*m_config).construct();
		bind_all(m_config->root_device());
	}

	// Goes down the tree and binds each device to the machine before the devices below it.
	void bind_all(device_t &device)
	{
		device.bind_machine(*m_machine);
		for (device_t *child = device.first_child(); child; child = child->next())
			bind_all(*child);
	}

	// Valid only after build(). The cast throws if the root is of another class.
	recording_driver &root() { return dynamic_cast<recording_driver &>(m_config->root_device()); }

	// The order matters at the end: members are destroyed in reverse, so the machine goes before
	// the configuration it was built from, and that before the options.
	emu_options m_options;
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
};

} // anonymous namespace


TEST(DriverSearchPathTest, FollowsTheCloneChain)
{
	EXPECT_EQ(driver_device::build_search_path(s_base, &lookup_table), std::vector<std::string>{ "base" });
	EXPECT_EQ(driver_device::build_search_path(s_clone, &lookup_table), (std::vector<std::string>{ "clone", "base" }));
	// The system's own name comes first and the most distant ancestor last.
	EXPECT_EQ(driver_device::build_search_path(s_clone2, &lookup_table), (std::vector<std::string>{ "clone2", "clone", "base" }));
	// a parent that is not in the list ends the walk
	EXPECT_EQ(driver_device::build_search_path(s_orphan, &lookup_table), std::vector<std::string>{ "orphan" });
	// a system that is not in the list has only its own name
	EXPECT_EQ(driver_device::build_search_path(s_recording, &lookup_table), std::vector<std::string>{ "recording" });
}

TEST(DriverSearchPathTest, ALoopIsFatal)
{
	EXPECT_EQ(fatal_text([] { driver_device::build_search_path(s_ping, &lookup_table); }), "driver_device(ping): parent/clone relationships form a loop");
	// The message names the system the walk began with, not ping or pong, which form the loop.
	EXPECT_EQ(fatal_text([] { driver_device::build_search_path(s_looper, &lookup_table); }), "driver_device(looper): parent/clone relationships form a loop");
}

TEST_F(DriverTest, TheRecordAnswersTheRootDeviceOperations)
{
	build();
	recording_driver &driver = root();
	// Addresses are compared here and in the next two checks: the driver refers to the record and
	// its parts and doesn't copy them.
	EXPECT_EQ(&driver.system(), &s_recording);
	EXPECT_EQ(driver.rom_definition(), s_roms);
	EXPECT_EQ(driver.input_port_definition(), &no_ports);
	EXPECT_EQ(driver.rom_search_paths(), std::vector<std::string>{ "recording" });
	EXPECT_EQ(driver.searchpath(), std::vector<std::string>{ "recording" });
	EXPECT_EQ(driver.clock(), 0u);
	EXPECT_EQ(driver.owner(), nullptr);
	// Found by its path from the root; the check must stop the test on null, since the pointer is
	// used below.
	ASSERT_NE(driver.subdevice("a:b"), nullptr);

	// the devices below take the system's path after their own type's name
	EXPECT_EQ(driver.subdevice("a:b")->rom_search_paths(), (std::vector<std::string>{ "driver_child", "recording" }));
}

TEST_F(DriverTest, StartWaitsForEveryOtherDevice)
{
	// the machine tries the root first; it must wait for ":a:b", which
	// itself waits for a second pass
	build(s_deferring);
	vorn_test::output_capture capture;
	// Called with the capture already in place, so that it receives the reports of the first pass
	// too.
	m_machine->start_machine();
	// Three passes. In the first the root waits, :a starts and :a:b defers. In the second the root
	// is tried before :a:b and waits again, then :a:b starts. In the third only the root is left.
	// A started device such as :a isn't tried again.
	EXPECT_EQ(start_attempts(capture), (std::vector<std::string>{
			"Starting Recording system ':'\n", "  (missing dependencies; rescheduling)\n",
			"Starting Driver test child ':a'\n",
			"Starting Driver test deferring child ':a:b'\n", "  (missing dependencies; rescheduling)\n",
			"Starting Recording system ':'\n", "  (missing dependencies; rescheduling)\n",
			"Starting Driver test deferring child ':a:b'\n",
			"Starting Recording system ':'\n" }));
	EXPECT_TRUE(root().started());
	// nothing of the system's start ran before the last device had started
	EXPECT_EQ(g_calls, (std::vector<std::string>{ ":a:b defers", ":a:b start", "init :", "driver_start", "machine_start", "sound_start", "video_start" }));

	// the flip state is saved with the driver
	int found = 0;
	for (auto const &item : m_machine->save().items())
	{
		// The list holds the saved items of the whole machine; only those of the root device
		// matter here.
		if (item->owner != &root())
			continue;
		std::string_view const name(item->name);
		// Compares the end of the name, so whatever stands before the member's name makes no
		// difference.
		if (name.ends_with("m_flip_screen_x") || name.ends_with("m_flip_screen_y"))
		{
			++found;
			EXPECT_EQ(item->element_size, 1);
			EXPECT_EQ(item->tag, ":");
		}
	}
	// One item for each axis.
	EXPECT_EQ(found, 2);
}

TEST_F(DriverTest, CallbacksReplaceTheirHooks)
{
	build(s_romless);
	recording_driver &driver = root();
	// Installed before the start, as the first two callbacks are run by it. The hooks without a
	// callback, such as sound_start, keep running in their usual places.
	driver.set_callback(driver_device::CB_MACHINE_START, driver_device::callback_delegate(VORN_FUNC(recording_driver::custom_start), &driver));
	driver.set_callback(driver_device::CB_VIDEO_START, driver_device::callback_delegate(VORN_FUNC(recording_driver::custom_video), &driver));
	driver.set_callback(driver_device::CB_MACHINE_RESET, driver_device::callback_delegate(VORN_FUNC(recording_driver::custom_reset), &driver));

	m_machine->start_machine();
	EXPECT_EQ(g_calls, (std::vector<std::string>{ "init :", "driver_start", "custom_machine_start", "sound_start", "custom_video_start" }));

	// Drops the start entries, so that the next comparison sees the reset alone.
	g_calls.clear();
	driver.reset_with_children();
	// The children reset first, :a before the :a:b below it. The callback takes the place of
	// machine_reset, which doesn't appear.
	EXPECT_EQ(g_calls, (std::vector<std::string>{ ":a reset", ":a:b reset", "driver_reset", "custom_machine_reset", "sound_reset", "video_reset" }));
}

TEST_F(DriverTest, CallbacksNamedByTagAreBoundAtStart)
{
	build(s_romless);
	recording_driver &driver = root();
	// named relative to a child, resolved to the driver when it starts
	driver.set_callback(driver_device::CB_MACHINE_START, driver_device::callback_delegate(*driver.subdevice("a"), "^", VORN_FUNC(recording_driver::custom_start)));
	m_machine->start_machine();
	// The entry comes from the root: "^" leads from child a up to its owner, and the callback
	// again stands in for machine_start.
	EXPECT_EQ(g_calls, (std::vector<std::string>{ "init :", "driver_start", "custom_machine_start", "sound_start", "video_start" }));
}

TEST_F(DriverTest, ResetRunsTheHooksAfterTheChildren)
{
	build();
	// Runs on a machine that was built but never started; the order is the same as with callbacks,
	// here with all of the driver's own hooks.
	root().reset_with_children();
	EXPECT_EQ(g_calls, (std::vector<std::string>{ ":a reset", ":a:b reset", "driver_reset", "machine_reset", "sound_reset", "video_reset" }));
}


//**************************************************************************
//  PLACEHOLDER SYSTEM
//**************************************************************************

TEST(EmptySystemTest, Record)
{
	// Holds the record's values fixed, since a change to one of them would otherwise pass
	// unnoticed.
	game_driver const &empty = driver____empty;
	EXPECT_STREQ(empty.name, "___empty");
	EXPECT_STREQ(empty.type.shortname, "___empty");
	EXPECT_STREQ(empty.type.fullname, "No Driver Loaded");
	EXPECT_STREQ(empty.type.source, "src/emu/drivers/empty");
	EXPECT_STREQ(empty.parent, "0");
	EXPECT_STREQ(empty.year, "2007");
	EXPECT_STREQ(empty.manufacturer, "VORN");
	EXPECT_EQ(empty.ipt, nullptr);
	EXPECT_NE(empty.driver_init, nullptr);
	ASSERT_NE(empty.rom, nullptr);
	// The low four bits equal those of the nameless last entry of s_roms above, here already in
	// the first entry.
	EXPECT_EQ(empty.rom[0].flags & 0xf, 2u);
	EXPECT_EQ(empty.compatible_with, nullptr);
	EXPECT_EQ(empty.default_layout, nullptr);
	EXPECT_EQ(empty.flags, 0x2008u);
}

TEST(EmptySystemTest, ShowsABlackScreen)
{
	emu_options options;
	machine_config config(driver____empty, options);
	device_t &root = config.root_device();
	// Unlike the recording system, the placeholder doesn't even offer its own name as a place to
	// search.
	EXPECT_TRUE(root.rom_search_paths().empty());

	auto *const screen = dynamic_cast<screen_device *>(root.subdevice("screen"));
	ASSERT_NE(screen, nullptr);
	EXPECT_EQ(screen->screen_type(), SCREEN_TYPE_RASTER);
	EXPECT_EQ(screen->clock(), 0u);
	// A second is 10^18 attoseconds; divided by 30 and rounded down it gives this value, so the
	// screen refreshes 30 times a second.
	EXPECT_EQ(screen->refresh_attoseconds(), 33'333'333'333'333'333LL);
	EXPECT_EQ(screen->width(), 640);
	EXPECT_EQ(screen->height(), 480);
	// The bounds are inclusive: 0 to 639 makes 640 columns and 0 to 479 makes 480 lines.
	EXPECT_EQ(screen->visible_area(), pixel_rect(0, 639, 0, 479));

	// No machine is started in this test, so the screen's references are bound by hand before it
	// is asked to draw.
	screen->resolve_finders_and_bind();
	bitmap_rgb32 bitmap(640, 480);
	// A value other than black, so that black pixels can only come from the update.
	bitmap.fill(0x12345678);
	EXPECT_EQ(screen->update_bitmap(bitmap, pixel_rect(0, 639, 0, 479)), 0u);
	EXPECT_EQ(bitmap.pix(0, 0), 0xff000000u);
	// The line comes first and the column second: this is the last pixel of the last line, which
	// shows that the fill reaches the far corner. The leading ff makes the black opaque.
	EXPECT_EQ(bitmap.pix(479, 639), 0xff000000u);

	// only the requested rectangle is drawn, clipped to the bitmap
	bitmap.fill(0x12345678);
	screen->update_bitmap(bitmap, pixel_rect(600, 700, 470, 500));
	EXPECT_EQ(bitmap.pix(469, 639), 0x12345678u);
	EXPECT_EQ(bitmap.pix(470, 599), 0x12345678u);
	EXPECT_EQ(bitmap.pix(470, 600), 0xff000000u);
	EXPECT_EQ(bitmap.pix(479, 639), 0xff000000u);
}

TEST(EmptySystemTest, StartsWhenTheScreenHas)
{
	emu_options options;
	machine_config config(driver____empty, options);
	// the machine tries the root first, which waits for the screen
	vorn_test::output_capture capture;
	auto const machine = vorn_test::machine_builder(config).start();
	// Two passes are enough, because the screen starts at its first attempt.
	EXPECT_EQ(start_attempts(capture), (std::vector<std::string>{
			"Starting No Driver Loaded ':'\n", "  (missing dependencies; rescheduling)\n",
			"Starting Video Screen ':screen'\n",
			"Starting No Driver Loaded ':'\n" }));
	EXPECT_TRUE(config.root_device().started());
}

TEST(EmptySystemTest, TheScreenBindsOnlyToThePlaceholderClass)
{
	// Borrows the placeholder's configuration function and ROM list but has another driver class,
	// so the screen is set up as before under a root of the wrong type.
	game_driver const stranger{
		STRANGER_DRIVER, "0", "2007", "VORN", driver____empty.machine_creator, nullptr, nullptr, driver____empty.rom, nullptr, nullptr, 0, "stranger" };
	emu_options options;
	// Building the configuration succeeds; the mismatch comes to light only when the screen is
	// bound.
	machine_config config(stranger, options);
	device_t &screen = *config.root_device().subdevice("screen");
	EXPECT_THROW(screen.resolve_finders_and_bind(), binding_type_exception);
}
