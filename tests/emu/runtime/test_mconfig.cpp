// Tests of the machine configuration: adding devices by relative path,
// removing them with the records that refer to them, plugging slot cards
// from the slot options, and the scheduling requests.

#include "device/device.h"
#include "device/diexec.h"
#include "device/dislot.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"
#include "osdcore.h"
#include "media/romentry.h"
#include "device/xtal.h"

#include "emu/device_test_support.h"

#include "emu/bare_root_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Small device classes and one driver give each test a machine to configure, and the tests compare
// the resulting device tree, records or fatal error text. A test calls build() with a
// configuration callback, or with nullptr and then adds devices itself through add() and
// with_current(). Relative tags resolve from the configuration's current device, which is shared
// state, so a test that sets it directly puts it back to null before it ends. Slot tests that
// choose a card select the system and give the option value in m_options before build(), because
// cards are plugged while the configuration is constructed.
struct internal_layout { int id; };

namespace {

using devtest::output_capture;
using devtest::fatal_text;
using devtest::test_system_config;

class leaf_device : public device_t
{
public:
	leaf_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void on_start() override { }
	void on_config_complete() override { ++completions; }

	// Raised by on_config_complete(), so a value of 1 shows that completion reached the device
	// exactly once.
	int completions = 0;
	// Raised only by the configuration hook of the "bios" option in slot_system(); it stays 0 on
	// leaves that are added or plugged in another way.
	int configured_by_option = 0;
};

// Inheriting the execute interface is what lets interleave_device() accept this device as a
// target; a leaf_device is refused. The tests only configure machines, so run_cycles() has nothing
// to do.
class executing_device : public device_t, public device_execute_interface
{
public:
	executing_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void on_start() override { }
	void run_cycles() override { }
};

// The class sets no options itself. Whoever adds the slot fills in its options and default, so two
// slots of one system can differ.
class slot_device : public device_t, public device_slot_interface
{
public:
	slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void on_start() override { }
};

// a card that brings a slot of its own, "sub", whose default is a leaf
class hub_card : public device_t
{
public:
	hub_card(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void on_start() override { }
	void add_device_configuration(machine_config &config) override;
};

// a device whose configuration fails
class broken_device : public device_t
{
public:
	broken_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void on_start() override { }
	// The message carries the full tag, so a device added as "c" below ":a" reports ":a:c" and a
	// test can tell which device threw.
	void add_device_configuration(machine_config &config) override { throw emu_fatalerror("cannot configure %s", tag()); }
};

} // anonymous namespace

// The macros need the classes above and the constructors below need the type objects, so these
// definitions sit between the two. The short and full names are part of the expected error texts:
// "leaf" in the interleave errors, "Leaf device" in the incorrect type error.
DEFINE_DEVICE_TYPE(CONFIG_ROOT, vorn_test::bare_root_device, "config_root", "Configuration test root")
DEFINE_DEVICE_TYPE(LEAF, leaf_device, "leaf", "Leaf device")
DEFINE_DEVICE_TYPE(EXECUTING, executing_device, "executing", "Executing device")
DEFINE_DEVICE_TYPE(SLOT, slot_device, "slot", "Slot device")
DEFINE_DEVICE_TYPE(HUB_CARD, hub_card, "hub_card", "Hub card")
DEFINE_DEVICE_TYPE(BROKEN, broken_device, "broken", "Broken device")

namespace {

broken_device::broken_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, BROKEN, tag, owner, clock)
{
}

// Runs with the card as the current device, so "sub" lands below the card. For a card plugged as
// ":slot:hub" the new slot is ":slot:hub:sub" and its default card ":slot:hub:sub:leaf".
void hub_card::add_device_configuration(machine_config &config)
{
	auto &sub = dynamic_cast<slot_device &>(*config.add_device_by_type("sub", SLOT, 0));
	sub.add_card_option("leaf", LEAF);
	sub.set_default_option("leaf");
}

leaf_device::leaf_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, LEAF, tag, owner, clock)
{
}

// device_t is the first base and is constructed first, so the interface receives a device whose
// base part already exists.
executing_device::executing_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, EXECUTING, tag, owner, clock)
	, device_execute_interface(mconfig, *this)
{
}

slot_device::slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SLOT, tag, owner, clock)
	, device_slot_interface(mconfig, *this)
{
}

hub_card::hub_card(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, HUB_CARD, tag, owner, clock)
{
}

// Both build() and m_slot_system use this driver, so the system selected in the options and the
// configuration built afterwards agree. Its first field makes CONFIG_ROOT the type of the root
// device.
game_driver const s_config_driver{
	CONFIG_ROOT, "0", "2026", "Tests", &test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "configtest" };

// the input defaults a card option hands on
int const s_input_defaults = 0;

// a system with one slot: cards "plain" (the default, 2 MHz), "hub" (a card
// with a slot of its own), "hidden" (not selectable) and "bios" (with a BIOS
// name, a configuration hook and input defaults)
void slot_system(machine_config &config, device_t &owner)
{
	config.add_device_by_type("main", LEAF, 4'000'000);
	// The slot's own clock matters: a card option without a clock() call runs its card at this
	// rate, while "plain" sets 2 MHz for itself.
	auto &slot = dynamic_cast<slot_device &>(*config.add_device_by_type("slot", SLOT, 4'000'000));
	slot.add_card_option("plain", LEAF).clock(2'000'000);
	slot.add_card_option("hub", HUB_CARD);
	// Giving this name as an option value is an error, although the option is registered. The flag
	// does not stop a slot from using such an option as its default.
	slot.add_card_option("hidden", LEAF).selectable(false);
	// Each setting in this chain has its own check in SlotOptionsChooseTheCard. The hook receives
	// the card as a plain device_t, hence the cast to reach the counter.
	slot.add_card_option("bios", LEAF)
			.default_bios("v2")
			.card_configuration([] (device_t &card) { ++dynamic_cast<leaf_device &>(card).configured_by_option; })
			.input_device_defaults(&s_input_defaults);
	slot.set_default_option("plain");

	// a slot without a default stays empty
	auto &empty = dynamic_cast<slot_device &>(*config.add_device_by_type("empty", SLOT, 0));
	empty.add_card_option("plain", LEAF);
}

class ConfigTest : public devtest::config_test
{
protected:
	// the system with one slot, for the options to select
	vorn_test::test_system const m_slot_system{ s_config_driver, &slot_system };

	// Has to run before add() or with_current(), which both dereference m_config. Passing nullptr
	// gives an empty function, and the test then starts from a root without children.
	machine_config &build(std::function<void (machine_config &, device_t &)> config)
	{
		return build_system(std::move(config), s_config_driver);
	}

	// adds under the given device, as its configuration would
	device_t &add(device_t &owner, char const *tag, device_type type = LEAF, u32 clock = 0)
	{
		return devtest::add_device(*m_config, owner, tag, type, clock);
	}

	// runs an edit with the given device as the current one
	void with_current(device_t &device, std::function<void ()> const &edit)
	{
		// Afterwards the current device is null, not the one that was set before. If the edit
		// throws, the reset is not reached, so a test that expects a fatal error in the edit
		// clears the current device itself.
		m_config->set_current_device(&device);
		edit();
		m_config->set_current_device(nullptr);
	}
};

} // anonymous namespace


TEST_F(ConfigTest, ConstructionBuildsTheSystemUnderTheRoot)
{
	machine_config &config = build([] (machine_config &config, device_t &owner) {
		// The callback's owner is the root device, already set as current, so the tags it adds are
		// relative to the root.
		EXPECT_EQ(config.current_device(), &owner);
		config.add_device_by_type("cpu", LEAF, 0);
	});
	EXPECT_EQ(&config.gamedrv(), &m_system->driver());
	EXPECT_EQ(&config.options(), &m_options);
	EXPECT_EQ(config.current_device(), nullptr);

	device_t &root = config.root_device();
	EXPECT_STREQ(root.tag(), ":");
	EXPECT_STREQ(root.basetag(), "root");
	EXPECT_EQ(root.clock(), 0u);
	EXPECT_TRUE(root.type().is_class<vorn_test::bare_root_device>());
	ASSERT_NE(root.subdevice("cpu"), nullptr);
	EXPECT_EQ(root.subdevice("cpu")->owner(), &root);
	EXPECT_TRUE(root.configured());
	// Completion belongs to construction: it has run once for the child by the time build()
	// returns.
	EXPECT_EQ(dynamic_cast<leaf_device *>(root.subdevice("cpu"))->completions, 1);
}

TEST_F(ConfigTest, ResolvingOwnerAndTag)
{
	machine_config &config = build([] (machine_config &config, device_t &owner) {
		config.add_device_by_type("a", LEAF, 0);
		// The path works only because "a" was added just before; a missing owner is an error and
		// is not created on the way.
		config.add_device_by_type("a:b", LEAF, 0);
	});
	device_t &root = config.root_device();
	device_t &a = *root.subdevice("a");
	device_t &b = *root.subdevice("a:b");
	EXPECT_EQ(b.owner(), &a);

	config.set_current_device(&root);
	// The result pairs the last part of the tag with the device that will own it. For "a:b:x" the
	// walk goes from the root to a, then to b, and leaves "x".
	auto const plain = config.resolve_owner_and_tag("x");
	EXPECT_EQ(plain.first, "x");
	EXPECT_EQ(plain.second, &root);
	auto const nested = config.resolve_owner_and_tag("a:b:x");
	EXPECT_EQ(nested.first, "x");
	EXPECT_EQ(nested.second, &b);

	// only direct children are walked: b is a grandchild of the root
	EXPECT_EQ(fatal_text([&config] { config.resolve_owner_and_tag("b:x"); }), "Could not find 'b' when looking up path for device 'b:x'\n");
	// Here "a" is found and the walk stops at the second step, so the message names 'c', the part
	// that failed, and then the whole tag.
	EXPECT_EQ(fatal_text([&config] { config.resolve_owner_and_tag("a:c:x"); }), "Could not find 'c' when looking up path for device 'a:c:x'\n");

	// An empty tag, a leading colon and a caret at the start, in the middle or at the end are all
	// refused with the same message.
	for (char const *tag : { "", ":a", "^a", "a:^b", "a:b:^" })
		EXPECT_EQ(fatal_text([&config, tag] { config.resolve_owner_and_tag(tag); }), std::string("Attempting to add device with tag containing parent references '") + tag + "'\n") << tag;
	config.set_current_device(nullptr);

	// without a current device only a plain name can be resolved
	EXPECT_EQ(config.resolve_owner_and_tag("root").second, nullptr);
	// The root does have a child "a", but without a current device there is nothing to start the
	// walk from.
	EXPECT_EQ(fatal_text([&config] { config.resolve_owner_and_tag("a:x"); }), "Could not find 'a' when looking up path for device 'a:x'\n");
}

TEST_F(ConfigTest, AddingRestoresTheCurrentDevice)
{
	machine_config &config = build(nullptr);
	device_t &root = config.root_device();
	device_t &a = add(root, "a");

	config.set_current_device(&a);
	// A hub card is used because its configuration adds a device of its own. The current device
	// therefore moves down to the card, and has to come back to a.
	device_t &b = *config.add_device_by_type("b", HUB_CARD, 0);
	EXPECT_EQ(config.current_device(), &a);
	EXPECT_EQ(b.owner(), &a);
	EXPECT_STREQ(b.tag(), ":a:b");
	// the card's configuration ran with the card as the current device
	EXPECT_NE(root.subdevice("a:b:sub"), nullptr);

	// the current device also comes back when the new device's configuration throws
	EXPECT_EQ(fatal_text([&config] { config.add_device_by_type("c", BROKEN, 0); }), "cannot configure :a:c");
	EXPECT_EQ(config.current_device(), &a);
	config.set_current_device(nullptr);
}

TEST_F(ConfigTest, AddingUnderAnOwnerAndScopingTheCurrentDevice)
{
	machine_config &config = build(nullptr);
	device_t &root = config.root_device();
	device_t &a = add(root, "a");

	// added under the owner named, whichever device is current, and the
	// current device is left as it was
	config.set_current_device(&root);
	leaf_device &leaf = config.add_device<leaf_device>(a, "leaf", LEAF);
	EXPECT_EQ(leaf.owner(), &a);
	EXPECT_STREQ(leaf.tag(), ":a:leaf");
	EXPECT_EQ(config.current_device(), &root);
	// The path is walked from the owner given, not from the current device: "leaf" is found below
	// a and becomes the owner of "deep".
	device_t &deep = config.add_device(a, "leaf:deep", LEAF, 1234);
	EXPECT_EQ(deep.owner(), &leaf);
	EXPECT_EQ(deep.clock(), 1234u);

	// a device of another class is a fatal error naming its type
	EXPECT_EQ(fatal_text([&config, &a] { config.add_device<slot_device>(a, "odd", LEAF); }), "Device 'odd' found but is of incorrect type (actual type is Leaf device)\n");
	EXPECT_EQ(config.current_device(), &root);

	// a scope gives the previous current device back when released and
	// when it ends, and a released scope changes nothing more
	{
		// The scope remembers the root, which is current at this point, and returns to it at
		// release().
		machine_config::current_device_scope scope(config, &a);
		EXPECT_EQ(config.current_device(), &a);
		{
			machine_config::current_device_scope const inner(config, &leaf);
			EXPECT_EQ(config.current_device(), &leaf);
		}
		EXPECT_EQ(config.current_device(), &a);
		scope.release();
		EXPECT_EQ(config.current_device(), &root);
		// Null is set while the released scope is still alive. If its end restored the device a
		// second time, the check after the block would see the root.
		config.set_current_device(nullptr);
	}
	EXPECT_EQ(config.current_device(), nullptr);
}

TEST_F(ConfigTest, AddingByCrystal)
{
	machine_config &config = build(nullptr);
	// Adding by crystal takes no owner, so the current device has to be set first.
	config.set_current_device(&config.root_device());
	// The division is exact: 10,738,635 / 3 = 3,579,545 Hz, so no rounding enters the comparison.
	device_t &dev = *config.add_device_by_crystal("video", LEAF, XTAL(10'738'635) / 3);
	EXPECT_EQ(dev.clock(), 3'579'545u);

	std::string const text = fatal_text([&config] { config.add_device_by_crystal("odd", LEAF, XTAL(12'345'677)); });
	EXPECT_NE(text.find("Unknown crystal value 12345677."), std::string::npos) << text;
	EXPECT_NE(text.find("Context: Instantiating device odd"), std::string::npos) << text;
	// A refused crystal value leaves no device behind in the tree.
	EXPECT_EQ(config.root_device().subdevice("odd"), nullptr);
	config.set_current_device(nullptr);
}

TEST_F(ConfigTest, RemovingDropsLayoutsAndQuantaOfTheSubtree)
{
	// The records keep the address of the layout, as the last check of this test shows, so the
	// layouts are static and outlive the configuration.
	static internal_layout const layout_cpu{ 1 }, layout_sub{ 2 }, layout_cpu2{ 3 }, layout_root{ 4 };
	machine_config &config = build(nullptr);
	device_t &root = config.root_device();
	device_t &cpu = add(root, "cpu");
	device_t &sub = add(cpu, "sub");
	// The tag begins with the same letters as "cpu". A removal that matched records by bare text
	// prefix would wrongly drop those of ":cpu2" as well.
	device_t &cpu2 = add(root, "cpu2");

	with_current(cpu, [&] { config.set_device_layout(layout_cpu); config.set_minimum_quantum(attotime(0, 100)); });
	with_current(sub, [&] { config.set_device_layout(layout_sub); config.set_minimum_quantum(attotime(0, 200)); });
	with_current(cpu2, [&] { config.set_device_layout(layout_cpu2); config.set_minimum_quantum(attotime(0, 300)); });
	// The root gets a layout but no quantum, which is why the two lists expected after the removal
	// differ.
	with_current(root, [&] { config.set_device_layout(layout_root); });
	EXPECT_EQ(config.device_layouts().size(), 4u);

	// a later layout of the same device replaces the earlier one
	with_current(cpu2, [&] { config.set_device_layout(layout_cpu2); });
	EXPECT_EQ(config.device_layouts().size(), 4u);

	with_current(root, [&] { config.remove_device("cpu"); });
	EXPECT_EQ(root.subdevice("cpu"), nullptr);
	EXPECT_EQ(root.subdevice("cpu2"), &cpu2);
	std::vector<std::string> layouts, quanta;
	for (auto const &entry : config.device_layouts())
		layouts.push_back(entry.first);
	for (auto const &entry : config.minimum_quanta())
		quanta.push_back(entry.first);
	// Removing "cpu" takes the records of ":cpu" and ":cpu:sub". The comparison also depends on
	// the order of iteration, with ":" before ":cpu2".
	EXPECT_EQ(layouts, (std::vector<std::string>{ ":", ":cpu2" }));
	EXPECT_EQ(quanta, std::vector<std::string>{ ":cpu2" });
	EXPECT_EQ(config.device_layouts().at(":cpu2"), &layout_cpu2);
}

TEST_F(ConfigTest, RemovingFindsDevicesByRelativeTag)
{
	machine_config &config = build(nullptr);
	device_t &root = config.root_device();
	device_t &a = add(root, "a");
	add(a, "b");
	add(root, "c");

	// From a, the caret steps up to the root and "c" is then looked up there, so a device can
	// remove its sibling.
	with_current(a, [&] { config.remove_device("^c"); });
	EXPECT_EQ(root.subdevice("c"), nullptr);
	with_current(root, [&] { config.remove_device("a:b"); });
	EXPECT_EQ(root.subdevice("a:b"), nullptr);
	EXPECT_EQ(a.subdevices().count(), 0);

	// an empty tag names the current device itself; the configuration is
	// then left without a current device rather than with a dangling one
	config.set_current_device(&a);
	config.remove_device("");
	EXPECT_EQ(config.current_device(), nullptr);
	EXPECT_EQ(root.subdevice("a"), nullptr);
	EXPECT_EQ(root.subdevices().count(), 0);

	// the same when an owner of the current device goes
	device_t &d = add(root, "d");
	device_t &e = add(d, "e");
	config.set_current_device(&e);
	// From e, the caret names d. Removing d also destroys e, the current device, although the tag
	// did not name it.
	config.remove_device("^");
	EXPECT_EQ(config.current_device(), nullptr);
	EXPECT_EQ(root.subdevice("d"), nullptr);

	// removing something else keeps the current device
	device_t &f = add(root, "f");
	add(root, "g");
	config.set_current_device(&f);
	config.remove_device("^g");
	EXPECT_EQ(config.current_device(), &f);
	config.set_current_device(nullptr);
}

TEST_F(ConfigTest, RemovingANonExistentDeviceOnlyWarns)
{
	machine_config &config = build(nullptr);
	device_t &root = config.root_device();
	add(root, "a");
	// The capture has to exist before the removal, or the warning would be printed without being
	// recorded.
	output_capture output;
	with_current(root, [&] { config.remove_device("nope"); });
	EXPECT_EQ(output.text(OSD_OUTPUT_CHANNEL_WARNING), "Warning: attempting to remove non-existent device 'nope'\n");
	EXPECT_EQ(root.subdevices().count(), 1);
}

TEST_F(ConfigTest, SmallestQuantum)
{
	machine_config &config = build(nullptr);
	device_t &root = config.root_device();
	// attotime takes seconds and attoseconds, so this is one sixtieth of a second. It serves as
	// the upper bound that the requests are compared with.
	attotime const sixtieth(0, ATTOSECONDS_PER_SECOND / 60);
	EXPECT_EQ(config.smallest_quantum(sixtieth), sixtieth);

	device_t &a = add(root, "a");
	device_t &b = add(root, "b");
	device_t &c = add(root, "c");
	with_current(a, [&] { config.set_minimum_quantum(attotime(0, 5'000)); });
	// A request of one second is longer than the bound and is set last, so the next check fails if
	// the latest request wins instead of the smallest.
	with_current(b, [&] { config.set_minimum_quantum(attotime(1, 0)); });
	EXPECT_EQ(config.smallest_quantum(sixtieth), attotime(0, 5'000));
	// The bound itself is returned when it is below all requests: 10 attoseconds against 5,000.
	EXPECT_EQ(config.smallest_quantum(attotime(0, 10)), attotime(0, 10));
	// One attosecond less than the request of a is enough to win, so the comparison has to be
	// exact.
	with_current(c, [&] { config.set_minimum_quantum(attotime(0, 4'999)); });
	EXPECT_EQ(config.smallest_quantum(sixtieth), attotime(0, 4'999));
}

TEST_F(ConfigTest, InterleaveDevice)
{
	machine_config &config = build(nullptr);
	device_t &root = config.root_device();
	device_t &plain = add(root, "plain");
	device_t &cpu = add(root, "cpu", EXECUTING);
	add(cpu, "inner");
	EXPECT_EQ(config.interleave_device(), nullptr);

	// The request is only stored here; the target is looked up and checked when
	// interleave_device() is called. An empty tag means the base device itself, and each new
	// request replaces the one before.
	config.set_perfect_quantum(plain, "");
	EXPECT_EQ(fatal_text([&config] { config.interleave_device(); }), "Device :plain (leaf) specified for perfect interleave does not implement device_execute_interface!\n");

	config.set_perfect_quantum(plain, "^cpu");
	EXPECT_EQ(config.interleave_device(), cpu.execute_interface());
	ASSERT_NE(cpu.execute_interface(), nullptr);

	// With no device found there is no full tag to report, so the message gives the relative tag
	// and the base it was looked up from.
	config.set_perfect_quantum(cpu, "nope");
	EXPECT_EQ(fatal_text([&config] { config.interleave_device(); }), "Device nope relative to :cpu specified for perfect interleave is not present!\n");

	config.set_perfect_quantum(cpu, "inner");
	EXPECT_EQ(fatal_text([&config] { config.interleave_device(); }), "Device :cpu:inner (leaf) specified for perfect interleave does not implement device_execute_interface!\n");

	// the base device of the request cannot be removed
	config.set_perfect_quantum(cpu, "");
	// The fatal error passes through with_current() and skips its reset, so the current device is
	// still the root until the next statement clears it.
	EXPECT_EQ(fatal_text([&] { with_current(root, [&] { config.remove_device("cpu"); }); }),
			"Removing executing device :cpu would make the perfect quantum device target invalid\n");
	config.set_current_device(nullptr);
	// The request is checked before anything is taken out, so the same device object is still in
	// the tree after the refusal.
	EXPECT_EQ(root.subdevice("cpu"), &cpu);
}


//**************************************************************************
//  SLOTS
//**************************************************************************

TEST_F(ConfigTest, SlotsTakeTheirDefaultCard)
{
	machine_config &config = build(&slot_system);
	device_t &root = config.root_device();
	auto &slot = dynamic_cast<slot_device &>(*root.subdevice("slot"));

	device_t *const card = root.subdevice("slot:plain");
	ASSERT_NE(card, nullptr);
	EXPECT_EQ(card->owner(), &slot);
	EXPECT_EQ(slot.card(), card);
	EXPECT_TRUE(card->type().is_class<leaf_device>());
	// The option's own clock wins over the slot's 4 MHz.
	EXPECT_EQ(card->clock(), 2'000'000u);
	EXPECT_TRUE(card->configured());
	// The card is plugged before completion runs, so it is completed once like a device added
	// directly.
	EXPECT_EQ(dynamic_cast<leaf_device *>(card)->completions, 1);

	// a slot without a default and without a value gets nothing
	auto &empty = dynamic_cast<slot_device &>(*root.subdevice("empty"));
	EXPECT_EQ(empty.card(), nullptr);
	EXPECT_EQ(empty.subdevices().count(), 0);
}

TEST_F(ConfigTest, SlotOptionsChooseTheCard)
{
	// Selecting the system is what makes its slots known to the options, so the lookup by name has
	// to come after it.
	m_options.select_system(&m_slot_system.driver());
	slot_option *const setting = m_options.slot_option_by_name("slot");
	ASSERT_NE(setting, nullptr);
	// The value has to be given before build(), since the card is chosen during construction. It
	// takes the place of the default "plain".
	setting->specify("bios");

	machine_config &config = build(&slot_system);
	device_t &root = config.root_device();
	auto &slot = dynamic_cast<slot_device &>(*root.subdevice("slot"));
	auto *const card = dynamic_cast<leaf_device *>(root.subdevice("slot:bios"));
	ASSERT_NE(card, nullptr);
	EXPECT_EQ(root.subdevice("slot:plain"), nullptr);
	EXPECT_EQ(slot.card(), card);

	// the option's own settings reach the card; its clock is the slot's
	EXPECT_EQ(card->default_bios_tag(), "v2");
	EXPECT_EQ(card->configured_by_option, 1);
	EXPECT_EQ(card->input_default_table(), &s_input_defaults);
	// The stored clock is a ratio to the owner's clock, not a frequency. One to one of the slot's
	// 4 MHz gives the 4,000,000 checked next.
	EXPECT_EQ(card->configured_clock(), device_t::ratio_clock(1, 1));
	EXPECT_EQ(card->clock(), 4'000'000u);
}

TEST_F(ConfigTest, CardsWithSlotsAreFilledInTheSamePass)
{
	m_options.select_system(&m_slot_system.driver());
	m_options.slot_option_by_name("slot")->specify("hub");

	machine_config &config = build(&slot_system);
	device_t &root = config.root_device();
	device_t *const hub = root.subdevice("slot:hub");
	ASSERT_NE(hub, nullptr);
	// The slot "sub" exists only once the hub card has been plugged, so it has to be visited in
	// turn for its default leaf to appear.
	device_t *const leaf = root.subdevice("slot:hub:sub:leaf");
	ASSERT_NE(leaf, nullptr);
	EXPECT_STREQ(leaf->tag(), ":slot:hub:sub:leaf");
	EXPECT_EQ(dynamic_cast<slot_device &>(*root.subdevice("slot:hub:sub")).card(), leaf);
	EXPECT_TRUE(leaf->configured());
}

TEST_F(ConfigTest, UnselectableOrUnknownOptionsFail)
{
	m_options.select_system(&m_slot_system.driver());

	// the option set builds the tree again as soon as the value is given,
	// so the failure may come from there or from the build that follows
	for (char const *value : { "hidden", "nothing" })
	{
		// Both calls share one fatal_text(), so either may throw. A hidden option gives the same
		// message as an unknown one.
		EXPECT_EQ(fatal_text([this, value] { m_options.slot_option_by_name("slot")->specify(value); build(&slot_system); }),
				std::string("Unknown slot option '") + value + "' in slot 'slot'");
	}
}

TEST_F(ConfigTest, AnUnselectableDefaultIsAccepted)
{
	machine_config &config = build([] (machine_config &config, device_t &owner) {
		auto &slot = dynamic_cast<slot_device &>(*config.add_device_by_type("slot", SLOT, 0));
		slot.add_card_option("hidden", LEAF).selectable(false);
		slot.set_default_option("hidden");
	});
	// The selectable flag restricts the values given through the options, not the default that the
	// machine configuration sets.
	EXPECT_NE(config.root_device().subdevice("slot:hidden"), nullptr);
}

TEST_F(ConfigTest, AnUnknownDefaultFails)
{
	EXPECT_EQ(fatal_text([this] {
		build([] (machine_config &config, device_t &owner) {
			config.add_device_by_type("bus", LEAF, 0);
			// The nested slot shows how the error names it: by its path from the root without the
			// leading colon, 'bus:slot', and not just by 'slot'.
			auto &slot = dynamic_cast<slot_device &>(*config.add_device_by_type("bus:slot", SLOT, 0));
			slot.add_card_option("card", LEAF);
			slot.set_default_option("missing");
		});
	}), "Unknown slot option 'missing' in slot 'bus:slot'");
}
