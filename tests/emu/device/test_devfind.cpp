// Tests of the object finders.

#include "device/devfind.h"

#include "emu/device/devcb_fixture.h"
#include "emucore.h"
#include "emu/memory/emumem_fixture.h"
#include "memory/emumem.h"
#include "input/ioport.h"
#include "media/romentry.h"
#include "runtime/validity.h"

#include "emu/fatal_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds a small device tree and checks how a finder turns its base device and its tag into a
// target. finder_test_config adds the devices and points the host's finders at tags that cannot
// all be satisfied; the tests then put finders of their own on that tree and compare the return
// value of find_target, the target and the captured text. find_target is called in two ways: with
// null it searches a constructed machine, so the fixture's tests call make_machine first, and with
// a checker it works from the configuration alone. A failing required finder returns false and
// prints an error, while an optional one returns true and prints at most a verbose line or a
// warning.
DECLARE_DEVICE_TYPE(FINDER_TEST_SYSTEM, finder_test_state)
DECLARE_DEVICE_TYPE(FINDER_LEAF, finder_leaf_device)
DECLARE_DEVICE_TYPE(FINDER_OTHER, finder_other_device)
DECLARE_DEVICE_TYPE(FINDER_HOST, finder_host_device)

// an interface some devices carry, found by finders like a device class
class finder_test_interface : public device_interface
{
public:
	// The interface does not derive from device_t, so a finder asking for this class has to reach
	// it through a device that also carries it.
	finder_test_interface(device_t &device) : device_interface(device, "findertest") { }
};

class finder_leaf_device : public device_t, public finder_test_interface
{
public:
	// device_t is the first base and so is already built when the interface receives the reference
	// to it.
	finder_leaf_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, FINDER_LEAF, tag, owner, clock)
		, finder_test_interface(static_cast<device_t &>(*this))
	{
	}

	virtual void on_start() override { }
};

// Exists to be the wrong class: finders for finder_leaf_device locate it by tag and must still
// refuse it.
class finder_other_device : public device_t
{
public:
	finder_other_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, FINDER_OTHER, tag, owner, clock)
	{
	}

	virtual void on_start() override { }
};

// A device whose finders are left at the placeholder by its constructor
// and given their tags by the system's configuration.
class finder_host_device : public device_t
{
public:
	finder_host_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, FINDER_HOST, tag, owner, clock)
		, m_first(*this, finder_dummy_tag)
		, m_second(*this, finder_dummy_tag)
		, m_port(*this, finder_dummy_tag)
	{
	}

	virtual void on_start() override { }
	// Counts instead of setting a flag, so that a test can tell no binding (0) from exactly one
	// (1).
	virtual void bind_device_objects() override { ++m_bound; }

	// Members are built in declaration order and a device lists its newest finder first, so
	// resolution visits m_port, m_second, m_first. Reordering these lines changes the error text
	// the resolution tests compare.
	required_device<finder_leaf_device> m_first;
	required_device<finder_leaf_device> m_second;
	// Being optional, this finder can miss its port and still let the host bind its objects.
	optional_ioport m_port;
	int m_bound = 0;
};

class finder_test_state : public driver_device
{
public:
	finder_test_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, FINDER_TEST_SYSTEM, tag)
		, m_leaf(*this, "leaf")
	{
	}

	// a run of the system ends as soon as it has started
	virtual void on_machine_start() override { machine().request_exit(); }

	required_device<finder_leaf_device> m_leaf;
	// The address of the device as seen while configuring. It is kept apart because m_leaf has
	// lost its target by the time a test can look.
	finder_leaf_device *m_leaf_during_configuration = nullptr;
	std::string m_lookup_failure;
};

// What the tests configure: the host's finders are retargeted here, where
// the system is the device being configured.
void finder_test_config(machine_config &config, device_t &owner)
{
	// The cast holds because both drivers below name FINDER_TEST_SYSTEM as their root type, whose
	// class is finder_test_state.
	finder_test_state &state = static_cast<finder_test_state &>(owner);
	// Calling the finder with a type adds the device under the finder's own tag, "leaf", and gives
	// it back. This comes before "leaf:inner" is added, as leaf is the owner of that device.
	state.m_leaf_during_configuration = &state.m_leaf(config, FINDER_LEAF);
	config.add_device_by_type("other", FINDER_OTHER, 0);
	config.add_device_by_type("leaf:inner", FINDER_LEAF, 0);
	finder_host_device &host = static_cast<finder_host_device &>(*config.add_device_by_type("host", FINDER_HOST, 0));
	// "other" exists but has the wrong class, and "missing" and "nothing" do not exist at all, so
	// one resolution of the host covers a type warning, a plain miss and an optional miss.
	// Retargeting here also moves the base of the finders from the host to the root.
	host.m_first.retarget("other");
	host.m_second.retarget("missing");
	host.m_port.retarget("nothing");

	// The failure is caught so that the configuration can finish; its text is kept for a test to
	// compare.
	try
	{
		// Unlike find_target, which prints and returns false, lookup throws when the device is not
		// there.
		host.m_second.lookup();
	}
	catch (emu_fatalerror const &err)
	{
		state.m_lookup_failure = err.what();
	}
}

// region entries: kind 1 is a region, 2 the end
compact_rom_entry const finder_test_roms[] = {
		{ "maincpu", nullptr, 0, 0x4000, 1 },
		{ "empty", nullptr, 0, 0, 1 },
		{ "empty", nullptr, 0, 0x100, 1 },      // after an empty match the device's walk stops
		{ "leaf:chars", nullptr, 0, 0x800, 1 },
		{ nullptr, nullptr, 0, 0, 2 } };

// The declarations at the top let the constructors name these types before they are defined here.
// The last string is the full name, and "Finder Other Device" is repeated word for word in the
// expected type warnings.
DEFINE_DEVICE_TYPE(FINDER_TEST_SYSTEM, finder_test_state, "findtest", "Finder test system")
DEFINE_DEVICE_TYPE(FINDER_LEAF, finder_leaf_device, "finder_leaf", "Finder Leaf")
DEFINE_DEVICE_TYPE(FINDER_OTHER, finder_other_device, "finder_other", "Finder Other Device")
DEFINE_DEVICE_TYPE(FINDER_HOST, finder_host_device, "finder_host", "Finder Host")

game_driver const finder_test_driver{
		FINDER_TEST_SYSTEM, "0", "2026", "VORN", &finder_test_config, nullptr, nullptr, finder_test_roms, "0", nullptr, 0, "findtest" };

// the same system without ROM regions, for runs that must get past ROM
// loading (the regions above repeat a tag on purpose, which a run refuses)
game_driver const finder_run_driver{
		FINDER_TEST_SYSTEM, "0", "2026", "VORN", &finder_test_config, nullptr, nullptr, nullptr, "0", nullptr, 0, "findrun" };

// a checker that can stand for the check of a card on its own
class test_checker : public validity_checker
{
public:
	void set_checking_card(bool card) { m_checking_card = card; }
	// The tag has to be absolute, such as ":leaf:KEYS", because a port finder expands its own tag
	// before it asks the checker.
	void add_port(std::string tag) { m_port_tags.insert(std::move(tag)); }
};


class FinderTest : public ::testing::Test
{
protected:
	// Only the configuration is built here. Tests that search with null make the machine
	// themselves, and tests with a checker leave it out.
	FinderTest() : system(finder_test_driver) { }

	device_t &root() { return system.root(); }
	finder_test_state &state() { return static_cast<finder_test_state &>(system.root()); }
	// Dereferenced without a check, since finder_test_config adds this device to each system built
	// from it.
	device_t &leaf() { return *system.root().subdevice("leaf"); }

	vorn_test::test_machine system;
	// Declared after the system and so built after it: the capture starts empty, without any text
	// from the configuration.
	vorn_test::output_capture output;
};


//**************************************************************************
//  FINDER BASE
//**************************************************************************

TEST_F(FinderTest, FindersListThemselvesOnTheirBaseNewestFirst)
{
	// The root already carries m_leaf, so the old head of the list is remembered instead of being
	// expected to be null.
	finder_base *const before = root().first_finder();
	optional_device<device_t> a(root(), "leaf");
	optional_ioport b(root(), "IN0");

	EXPECT_EQ(&b, root().first_finder());
	EXPECT_EQ(&a, b.next());
	EXPECT_EQ(before, a.next());
	EXPECT_EQ(&root(), &a.finder_base_device());
	EXPECT_STREQ("IN0", b.finder_tag());
	// Being listed on a device is not the same as having run: the finder counts as resolved after
	// a search with null.
	EXPECT_FALSE(a.resolved());
}

TEST_F(FinderTest, RetargetOutsideConfigurationKeepsTheBaseAndTakesTheTag)
{
	optional_device<device_t> finder(leaf(), finder_dummy_tag);
	// No device is being configured at this point, so the base stays the leaf, and "^other" climbs
	// from :leaf to the root and down to :other.
	finder.retarget("^other");
	EXPECT_EQ(&leaf(), &finder.finder_base_device());
	EXPECT_STREQ("^other", finder.finder_tag());
	system.make_machine();
	EXPECT_TRUE(finder.find_target(nullptr));
	EXPECT_EQ(root().subdevice("other"), finder.target());
}

TEST_F(FinderTest, ThePlaceholderIsRecognisedByItsAddressNotItsText)
{
	system.make_machine();
	// The array has its own storage, so it holds the same characters as the placeholder at a
	// different address.
	char const copy[] = "finder_dummy_tag";
	required_device<device_t> named(root(), copy);
	EXPECT_FALSE(named.find_target(nullptr));
	// The copy is handled as an ordinary tag and expanded to an absolute one. The real placeholder
	// gives "Tag not defined" instead, as the next test shows.
	EXPECT_EQ("Required device ':finder_dummy_tag' not found\n", output.error());
}


//**************************************************************************
//  DEVICE FINDERS
//**************************************************************************

TEST_F(FinderTest, RequiredDeviceFinderOutcomes)
{
	system.make_machine();
	struct case_t
	{
		char const *tag;
		bool found;
		char const *warning;
		char const *error;
	};
	// A device of the wrong class gives two messages: the warning quotes the tag as it was
	// written, the error the absolute tag. The placeholder has no tag to expand and gets an error
	// of its own.
	case_t const cases[] = {
			{ "leaf", true, "", "" },
			{ ":leaf:inner", true, "", "" },
			{ "other", false, "Device 'other' found but is of incorrect type (actual type is Finder Other Device)\n", "Required device ':other' not found\n" },
			{ "missing", false, "", "Required device ':missing' not found\n" },
			{ "leaf:missing", false, "", "Required device ':leaf:missing' not found\n" },
			{ finder_dummy_tag, false, "", "Tag not defined for required device\n" } };

	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.tag);
		output.clear();
		required_device<finder_leaf_device> finder(root(), c.tag);
		EXPECT_EQ(c.found, finder.find_target(nullptr));
		// resolved tells that the search has run, not that it succeeded, so it is true for the
		// failing cases too; found carries the outcome.
		EXPECT_TRUE(finder.resolved());
		EXPECT_EQ(c.found, finder.found());
		if (c.found)
		{
			EXPECT_EQ(root().subdevice(c.tag), finder.target());
		}
		EXPECT_EQ(c.warning, output.warning());
		EXPECT_EQ(c.error, output.error());
		EXPECT_EQ("", output.verbose());
	}
}

TEST_F(FinderTest, OptionalDeviceFinderOutcomes)
{
	system.make_machine();

	optional_device<finder_leaf_device> missing(root(), "missing");
	// A missing optional object counts as success, so the null target is the sign a caller has to
	// test for.
	EXPECT_TRUE(missing.find_target(nullptr));
	EXPECT_EQ(nullptr, missing.target());
	EXPECT_EQ("Optional device ':missing' not found\n", output.verbose());
	EXPECT_EQ("", output.error());

	// a device of another class is still a warning, then the optional report
	output.clear();
	optional_device<finder_leaf_device> wrong(root(), "other");
	EXPECT_TRUE(wrong.find_target(nullptr));
	EXPECT_EQ("Device 'other' found but is of incorrect type (actual type is Finder Other Device)\n", output.warning());
	EXPECT_EQ("Optional device ':other' not found\n", output.verbose());

	// no tag wanted: nothing at all is printed
	output.clear();
	optional_device<finder_leaf_device> unset(root(), finder_dummy_tag);
	EXPECT_TRUE(unset.find_target(nullptr));
	EXPECT_EQ("", output.all());
}

TEST_F(FinderTest, DeviceFindersFindInterfacesAndWalkUpWithCaret)
{
	system.make_machine();
	// The base is :leaf:inner, and "^" is its owner :leaf, where the search ends at the interface
	// instead of the device class.
	required_device<finder_test_interface> intf(*root().subdevice("leaf:inner"), "^");
	EXPECT_TRUE(intf.find_target(nullptr));
	ASSERT_NE(nullptr, intf.target());
	// The interface is compared through its device, since the target is a pointer to the interface
	// part and not to the device itself.
	EXPECT_EQ(&leaf(), &intf->device());

	required_device<device_t> sibling(leaf(), "^other");
	EXPECT_TRUE(sibling.find_target(nullptr));
	EXPECT_EQ(root().subdevice("other"), sibling.target());

	// the empty tag is the base itself
	required_device<finder_leaf_device> self(leaf(), "");
	EXPECT_TRUE(self.find_target(nullptr));
	EXPECT_EQ(&leaf(), self.target());
	EXPECT_EQ("", output.all());
}

TEST_F(FinderTest, DeviceFindersWorkOnTheConfigurationWithAChecker)
{
	test_checker checker;
	required_device<finder_leaf_device> found(root(), "leaf:inner");
	EXPECT_TRUE(found.find_target(&checker));
	// A search with a checker fills in the target but does not mark the finder as resolved.
	EXPECT_FALSE(found.resolved());
	EXPECT_EQ(root().subdevice("leaf:inner"), found.target());

	required_device<finder_leaf_device> wrong(root(), "other");
	EXPECT_FALSE(wrong.find_target(&checker));
	EXPECT_EQ("Device 'other' found but is of incorrect type (actual type is Finder Other Device)\n", output.warning());
	EXPECT_EQ("Required device ':other' not found\n", output.error());
}

TEST_F(FinderTest, ConfigurationAddsThroughTheFinderAndForgetsTheTargetAfterwards)
{
	finder_leaf_device *const added = state().m_leaf_during_configuration;
	ASSERT_NE(nullptr, added);
	EXPECT_EQ(&leaf(), added);
	// Targets set while configuring are cleared at the end of it, so code that runs later has to
	// wait for the finder to be resolved again.
	EXPECT_EQ(nullptr, state().m_leaf.target());
	EXPECT_EQ("Device missing not found in :\n", state().m_lookup_failure);

	system.make_machine();
	EXPECT_TRUE(state().m_leaf.find_target(nullptr));
	// The new search ends at the very device added during configuration: making the machine does
	// not rebuild the tree.
	EXPECT_EQ(added, state().m_leaf.target());

	// clearing forgets the target but not that the finder ran
	state().m_leaf.clear_target();
	EXPECT_EQ(nullptr, state().m_leaf.target());
	EXPECT_TRUE(state().m_leaf.resolved());
}

TEST_F(FinderTest, RetargetDuringConfigurationIsRelativeToTheConfiguringDevice)
{
	finder_host_device &host = static_cast<finder_host_device &>(*root().subdevice("host"));
	// The finder was built with the host as its base. Without the change of base, "other" would
	// have meant :host:other.
	EXPECT_EQ(&root(), &host.m_first.finder_base_device());
	EXPECT_STREQ("other", host.m_first.finder_tag());
}

TEST_F(FinderTest, ResolutionReportsEveryMissingObjectBeforeFailing)
{
	system.make_machine();
	finder_host_device &host = static_cast<finder_host_device &>(*root().subdevice("host"));

	// The failure is raised after all three finders have run, which is why the checks below can
	// expect a message for each of them.
	ASSERT_EQ("Missing some required objects, unable to proceed", vorn_test::fatal_text([&] { host.resolve_finders_and_bind(); }));
	// Binding comes after a complete resolution, so code in bind_device_objects can rely on the
	// required targets.
	EXPECT_EQ(0, host.m_bound);

	// newest finder first: the port, the second device, the first device
	EXPECT_EQ("Optional I/O port ':nothing' not found\n", output.verbose());
	EXPECT_EQ("Required device ':missing' not found\nRequired device ':other' not found\n", output.error());
	EXPECT_EQ("Device 'other' found but is of incorrect type (actual type is Finder Other Device)\n", output.warning());
}

TEST_F(FinderTest, ResolutionBindsTheDeviceObjectsWhenEverythingIsThere)
{
	system.make_machine();
	finder_host_device &host = static_cast<finder_host_device &>(*root().subdevice("host"));
	// The base is still the root from the configuration, but with a leading colon the tags do not
	// depend on it. m_port keeps its missing target and does not stop the binding.
	host.m_first.retarget(":leaf");
	host.m_second.retarget(":leaf:inner");
	host.resolve_finders_and_bind();
	EXPECT_EQ(1, host.m_bound);
	EXPECT_EQ(&leaf(), host.m_first.target());
	EXPECT_EQ(root().subdevice("leaf:inner"), host.m_second.target());
}


TEST_F(FinderTest, AMachineWithAMissingRequiredObjectDoesNotStart)
{
	vorn_test::test_machine runnable(finder_run_driver);
	// The whole run path is used here: resolution fails, run returns a non-zero result and the
	// reason appears as a fatal error.
	EXPECT_EQ(3, runnable.make_machine().run(true));
	finder_host_device &host = static_cast<finder_host_device &>(*runnable.root().subdevice("host"));
	EXPECT_EQ(0, host.m_bound);
	EXPECT_FALSE(host.started());
	// The text is searched for and not compared as a whole, so other error output of the run does
	// not matter.
	EXPECT_NE(std::string::npos, output.error().find(
			"Required device ':missing' not found\n"
			"Required device ':other' not found\n"));
	EXPECT_NE(std::string::npos, output.error().find("Fatal error: Missing some required objects, unable to proceed\n"));
}


//**************************************************************************
//  I/O PORT FINDERS
//**************************************************************************

TEST_F(FinderTest, IoPortFindersLookTheAbsoluteTagUp)
{
	running_machine &machine = system.make_machine();
	// The ports are put into the list by hand under their absolute tags, the form in which a
	// finder looks them up.
	machine.ioport().ports().emplace(":IN0", std::make_unique<ioport_port>(root(), ":IN0"));
	machine.ioport().ports().emplace(":leaf:KEYS", std::make_unique<ioport_port>(leaf(), ":leaf:KEYS"));

	required_ioport in0(root(), "IN0");
	required_ioport keys(leaf(), "KEYS");
	// Expands to ":leaf:IN0". The lookup does not climb to the owner, so the root's ":IN0" is not
	// a match.
	required_ioport missing(leaf(), "IN0");
	EXPECT_TRUE(in0.find_target(nullptr));
	EXPECT_TRUE(keys.find_target(nullptr));
	EXPECT_FALSE(missing.find_target(nullptr));
	EXPECT_EQ(machine.ioport().port(":IN0"), in0.target());
	EXPECT_EQ(machine.ioport().port(":leaf:KEYS"), keys.target());
	EXPECT_EQ(nullptr, missing.target());
	EXPECT_EQ("Required I/O port ':leaf:IN0' not found\n", output.error());
}

TEST_F(FinderTest, IoPortFindersAskTheCheckerAndLeaveTheTargetAlone)
{
	test_checker checker;
	checker.add_port(":leaf:KEYS");

	required_ioport keys(leaf(), "KEYS");
	required_ioport other(leaf(), "OTHER");
	EXPECT_TRUE(keys.find_target(&checker));
	// Only ":leaf:KEYS" was given to the checker, so ":leaf:OTHER" fails although no machine
	// exists to search.
	EXPECT_FALSE(other.find_target(&checker));
	EXPECT_EQ("Required I/O port ':leaf:OTHER' not found\n", output.error());
	EXPECT_FALSE(other.resolved());

	// a card checked on its own cannot know its host's ports
	output.clear();
	checker.set_checking_card(true);
	// The same finder that failed above now passes without a word, so a port expected from the
	// host is no error in a card.
	EXPECT_TRUE(other.find_target(&checker));
	EXPECT_EQ("", output.all());
}

TEST_F(FinderTest, IoPortFinderArraysNameTheirPortsFromAFormat)
{
	running_machine &machine = system.make_machine();
	for (char const *tag : { ":ROW1", ":ROW2", ":ROW3" })
		machine.ioport().ports().emplace(tag, std::make_unique<ioport_port>(root(), tag));

	// The number counts up from the last argument: indexes 0 to 2 become ROW1 to ROW3, so rows[1]
	// is ROW2.
	required_ioport_array<3> rows(root(), "ROW%u", 1);
	EXPECT_STREQ("ROW1", rows[0].finder_tag());
	EXPECT_STREQ("ROW3", rows[2].finder_tag());
	for (auto &row : rows)
		EXPECT_TRUE(row.find_target(nullptr));
	EXPECT_EQ(machine.ioport().port(":ROW2"), rows[1].target());

	optional_ioport_array<2> conf(root(), "CONF%u", 11);
	EXPECT_STREQ("CONF11", conf[0].finder_tag());
	EXPECT_STREQ("CONF12", conf[1].finder_tag());
}


//**************************************************************************
//  MEMORY FINDERS
//**************************************************************************

class MemoryFinderTest : public FinderTest
{
protected:
	MemoryFinderTest()
	{
		running_machine &machine = system.make_machine();
		// A region takes its length in bytes and its width in bytes, while the share below takes
		// its width in bits. rom8 therefore holds 16 elements, rom32 holds 16 / 4 = 4, and share16
		// holds 64 bytes or 32 elements.
		rom8 = machine.memory().region_alloc(":rom8", 16, 1, ENDIANNESS_LITTLE);
		rom32 = machine.memory().region_alloc(":leaf:rom32", 16, 4, ENDIANNESS_LITTLE);
		// The region exists but has no contents, which separates "not there" from "nothing to
		// point at".
		empty32 = machine.memory().region_alloc(":empty32", 0, 4, ENDIANNESS_LITTLE);
		share16 = machine.memory().share_alloc(root(), ":share16", 16, 64, ENDIANNESS_LITTLE);
		bank = machine.memory().bank_alloc(root(), ":bank1");
	}

	memory_region *rom8 = nullptr;
	memory_region *rom32 = nullptr;
	memory_region *empty32 = nullptr;
	memory_share *share16 = nullptr;
	memory_bank *bank = nullptr;
};

TEST_F(MemoryFinderTest, RegionFindersFindRegionsByAbsoluteTag)
{
	required_memory_region found(leaf(), "rom32");
	// The tag is relative to the leaf and means ":leaf:rom8"; the region ":rom8" is reached from
	// here by the absolute form used next.
	optional_memory_region missing(leaf(), "rom8");
	required_memory_region absolute(leaf(), ":rom8");
	EXPECT_TRUE(found.find_target(nullptr));
	EXPECT_TRUE(missing.find_target(nullptr));
	EXPECT_TRUE(absolute.find_target(nullptr));
	EXPECT_EQ(rom32, found.target());
	EXPECT_EQ(nullptr, missing.target());
	EXPECT_EQ(rom8, absolute.target());
	EXPECT_EQ("Optional memory region ':leaf:rom8' not found\n", output.verbose());
	EXPECT_EQ("", output.error());
}

TEST_F(MemoryFinderTest, RegionPointerOfTheRightWidthGivesDataAndElementCount)
{
	required_region_ptr<u32> words(leaf(), "rom32");
	EXPECT_TRUE(words.find_target(nullptr));
	EXPECT_EQ(static_cast<void *>(rom32->base()), static_cast<void *>(words.target()));
	// length counts elements of the requested type and bytes the storage: 16 bytes as u32 give 4
	// elements.
	EXPECT_EQ(4u, words.length());
	EXPECT_EQ(16u, words.bytes());

	required_region_ptr<u8> bytes(root(), "rom8");
	EXPECT_TRUE(bytes.find_target(nullptr));
	EXPECT_EQ(16u, bytes.length());
	// Writing through the finder and reading through the region shows that both use the same
	// memory and not a copy.
	bytes[3] = 0x5a;
	EXPECT_EQ(0x5a, rom8->base()[3]);
	EXPECT_EQ("", output.all());
}

TEST_F(MemoryFinderTest, RegionPointerOfTheWrongWidthWarnsThenFails)
{
	// The region was made one byte wide, so it is refused for u32 even though its 16 bytes would
	// divide evenly.
	required_region_ptr<u32> words(root(), "rom8");
	EXPECT_FALSE(words.find_target(nullptr));
	EXPECT_EQ(nullptr, words.target());
	EXPECT_EQ(0u, words.length());
	EXPECT_EQ("Region 'rom8' found but is width 8, not 32 as requested\n", output.warning());
	EXPECT_EQ("Required memory region ':rom8' not found\n", output.error());
}

TEST_F(MemoryFinderTest, AnEmptyRegionGivesNoPointer)
{
	required_region_ptr<u32> words(root(), "empty32");
	EXPECT_FALSE(words.find_target(nullptr));
	EXPECT_EQ(nullptr, words.target());
	EXPECT_EQ(0u, words.length());
	EXPECT_EQ("Required memory region ':empty32' not found\n", output.error());
	// No warning is expected: the width of 4 bytes matches u32, and it is the zero length that
	// makes the search fail.
	EXPECT_EQ("", output.warning());
}

TEST_F(MemoryFinderTest, SharedPointersCheckTheWidthWhetherRequiredOrNot)
{
	optional_shared_ptr<u16> halves(root(), "share16");
	EXPECT_TRUE(halves.find_target(nullptr));
	EXPECT_EQ(share16->ptr(), static_cast<void *>(halves.target()));
	EXPECT_EQ(64u, halves.bytes());
	// 64 bytes of 16-bit elements give 64 / 2 = 32.
	EXPECT_EQ(32u, halves.length());

	required_shared_ptr<u8> bytes(root(), "share16");
	EXPECT_FALSE(bytes.find_target(nullptr));
	EXPECT_EQ(0u, bytes.bytes());
	EXPECT_EQ("Shared ptr 'share16' found but is width 16, not 8 as requested\n", output.warning());
	EXPECT_EQ("Required shared pointer ':share16' not found\n", output.error());

	output.clear();
	optional_shared_ptr<u32> words(root(), "share16");
	// The wrong width still warns, but an optional finder then reports the share as not found and
	// returns true.
	EXPECT_TRUE(words.find_target(nullptr));
	EXPECT_EQ("Shared ptr 'share16' found but is width 16, not 32 as requested\n", output.warning());
	EXPECT_EQ("Optional shared pointer ':share16' not found\n", output.verbose());

	output.clear();
	optional_shared_ptr<u16> missing(leaf(), "share16");
	EXPECT_TRUE(missing.find_target(nullptr));
	EXPECT_EQ("Optional shared pointer ':leaf:share16' not found\n", output.verbose());
}

TEST_F(MemoryFinderTest, BankFindersFindBanks)
{
	required_memory_bank found(root(), "bank1");
	required_memory_bank missing(root(), "bank2");
	EXPECT_TRUE(found.find_target(nullptr));
	EXPECT_EQ(bank, found.target());
	EXPECT_FALSE(missing.find_target(nullptr));
	EXPECT_EQ("Required memory bank ':bank2' not found\n", output.error());
}

TEST_F(FinderTest, SharesAndBanksCannotBeCheckedWithoutAMachine)
{
	test_checker checker;
	required_shared_ptr<u8> share(root(), "nowhere");
	required_memory_bank bank(root(), "nowhere");
	// With a checker these finders answer true without looking, so even a tag that nothing
	// provides is accepted silently.
	EXPECT_TRUE(share.find_target(&checker));
	EXPECT_TRUE(bank.find_target(&checker));
	EXPECT_EQ("", output.all());
}

TEST_F(FinderTest, RegionsAreCheckedAgainstTheRomDefinitionsWithAChecker)
{
	test_checker checker;
	struct case_t
	{
		device_t *base;
		char const *tag;
		bool found;
	};
	// The tags are expanded before they are compared with the system's regions: "^maincpu" and
	// "chars" from the leaf become ":maincpu" and ":leaf:chars". The "empty" case stays unfound
	// although a later entry of that name has a length, because the walk stops at the first match.
	case_t const cases[] = {
			{ &root(), "maincpu", true },
			{ &leaf(), "^maincpu", true },
			{ &leaf(), "chars", true },          // declared by the system as "leaf:chars"
			{ &root(), "empty", false },         // declared with no length
			{ &root(), "absent", false } };
	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.tag);
		required_memory_region region(*c.base, c.tag);
		required_region_ptr<u8> pointer(*c.base, c.tag);
		EXPECT_EQ(c.found, region.find_target(&checker));
		EXPECT_EQ(c.found, pointer.find_target(&checker));
		// The checker answers whether the region is declared. No region has been made, so there is
		// nothing to point to.
		EXPECT_EQ(nullptr, region.target());
	}
	// Each message appears twice because the region finder and the pointer finder both report the
	// same tag.
	EXPECT_EQ("Required memory region ':empty' not found\nRequired memory region ':empty' not found\n"
			"Required memory region ':absent' not found\nRequired memory region ':absent' not found\n", output.error());

	output.clear();
	optional_memory_region optional(root(), "empty");
	EXPECT_TRUE(optional.find_target(&checker));
	EXPECT_EQ("Optional memory region ':empty' not found\n", output.verbose());
}


//**************************************************************************
//  ADDRESS SPACE FINDERS
//**************************************************************************

TEST(AddressSpaceFinderTest, SpacesAreDeclaredByTheConfigurationAndMadeAtStart)
{
	vorn_test::output_capture output;
	// The only space declared is AS_PROGRAM, with RAM over 0x0000 to 0xffff. AS_IO is left out so
	// that the optional finder has something to miss.
	memtest::test_machine system(std::vector<memtest::space_setup>{
			{ AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), [] (address_map &map) { map(0x0000, 0xffff).ram(); } } });
	test_checker checker;

	// The empty tag stands for the base device itself, which is why the messages below name the
	// root tag ":".
	required_address_space program(system.device(), "", AS_PROGRAM);
	optional_address_space io(system.device(), "", AS_IO);
	required_address_space elsewhere(system.device(), "nothing", AS_PROGRAM);
	EXPECT_TRUE(program.find_target(&checker));
	EXPECT_TRUE(io.find_target(&checker));
	EXPECT_FALSE(elsewhere.find_target(&checker));
	// The declaration is enough for the checker, but there is no space object to point to yet.
	EXPECT_EQ(nullptr, program.target());
	EXPECT_EQ("Required address space ':nothing' not found\n", output.error());
	EXPECT_EQ("Optional address space ':' not found\n", output.verbose());

	// before the memory system has made it, the space is missing
	output.clear();
	EXPECT_FALSE(program.find_target(nullptr));
	EXPECT_EQ("Required address space ':' not found\n", output.error());

	// Starting the system makes the space, and the same finder that failed a moment ago now
	// succeeds; a failed search can be repeated.
	system.start();
	EXPECT_TRUE(program.find_target(nullptr));
	EXPECT_EQ(&system.space(AS_PROGRAM), program.target());
	EXPECT_TRUE(io.find_target(nullptr));
	EXPECT_EQ(nullptr, io.target());
	EXPECT_EQ(AS_PROGRAM, program.spacenum());
}

} // anonymous namespace
