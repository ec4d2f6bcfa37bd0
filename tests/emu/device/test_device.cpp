// Tests of the device object and its life cycle: type records, tags and
// lookups, clocks, BIOS selection, logging, and the order in which the
// configuration and the running machine call the hooks of a device and its
// interfaces.

#include "debugger/debugcpu.h"
#include "device/device.h"
#include "device/devfind.h"
#include "device/diexec.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "osdcore.h"
#include "media/romentry.h"
#include "runtime/save.h"
#include "screen.h"
#include "runtime/validity.h"

#include "emu/device_test_support.h"

#include "emu/bare_root_device.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using devtest::output_capture;
using devtest::fatal_text;
using devtest::test_system_config;

// every hook call of the devices below, in order
std::vector<std::string> g_calls;

// a mix-in that records its hooks under its own name
template <int N>
class recording_interface : public device_interface
{
public:
	// The number N makes each use a separate class, so one device can derive from the template
	// more than once. The label is kept as a pointer and not copied, so it has to outlive the
	// device, as a string literal does.
	recording_interface(device_t &device, char const *type, char const *label) : device_interface(device, type), m_label(label) { }

	void hook_config_complete() override { record("config_complete"); }
	void hook_before_start() override { record("before_start"); }
	void hook_after_start() override { record("after_start"); }
	void hook_before_reset() override { record("before_reset"); }
	void hook_after_reset() override { record("after_reset"); }
	void hook_before_stop() override { record("before_stop"); }
	void hook_after_stop() override { record("after_stop"); }
	void hook_before_save() override { record("before_save"); }
	void hook_after_load() override { record("after_load"); }
	// The flag becomes part of the recorded text, so a test can check what was passed on as well
	// as that the call came.
	void hook_clock_changed(bool sync) override { record(sync ? "clock_changed(true)" : "clock_changed(false)"); }
	void hook_debugger_setup() override { record("debugger_setup"); }

private:
	// Entries read "dev.A:before_start": the last part of the tag, the label of the interface,
	// then the hook. Calls of the device itself have no label, as in "dev:on_start".
	void record(char const *what) { g_calls.push_back(std::string(device().basetag()) + "." + m_label + ":" + what); }

	char const *m_label;
};

// a plain device that records its own hooks
class plain_device : public device_t
{
public:
	plain_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// The function is empty unless a test sets it, and calling an empty std::function would throw,
	// hence the check.
	void add_device_configuration(machine_config &config) override { if (configure) configure(config, *this); }
	void on_config_complete() override { record("on_config_complete"); }
	void on_start() override
	{
		record("on_start");
		// The count goes down before the throw, so a value of 1 makes the first start fail and the
		// next one succeed. The call is recorded first, so the failed attempt can be seen too.
		if (missing_dependencies > 0)
		{
			--missing_dependencies;
			throw device_missing_dependencies();
		}
		// Clearing register_state makes a device that starts without any state of its own, which
		// the tests on unregistered state depend on.
		if (register_state)
			machine().save().register_item(this, "test", tag(), 0, "m_state", &m_state, 1, 1, 1, 1);
	}
	void on_stop() override { record("on_stop"); }
	void on_reset() override { record("on_reset"); }
	void on_children_reset() override { record("on_children_reset"); }
	void on_before_save() override { record("on_before_save"); }
	void on_after_load() override { record("on_after_load"); }
	void on_clock_change() override { record("on_clock_change"); }
	void on_debugger_setup() override { record("on_debugger_setup"); }

	compact_rom_entry const *rom_definition() const override { return roms; }

	// Set by a test after the device has been added. One test also uses the captures of this
	// function to learn when the device is destroyed.
	std::function<void (machine_config &, device_t &)> configure;
	compact_rom_entry const *roms = nullptr;
	int missing_dependencies = 0;
	bool register_state = true;

protected:
	// Lets the derived devices pass their own type, while the public constructor uses
	// PLAIN_DEVICE.
	plain_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	void record(char const *what) { g_calls.push_back(std::string(basetag()) + ":" + what); }

private:
	u8 m_state = 0;
};

// a device with two interfaces, A then B
class two_interface_device : public plain_device, public recording_interface<1>, public recording_interface<2>
{
public:
	two_interface_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

// a device that makes sound: it must register state of its own
class sounding_device : public plain_device, public recording_interface<3>
{
public:
	// The "sound" type string given in the constructor is what sets this device apart; the mix-in
	// records its hooks just as in the other devices.
	sounding_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

// a processor: it must register state of its own
class executing_device : public plain_device, public device_execute_interface
{
public:
	executing_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void on_start() override
	{
		// The processor hands over its cycle counter before the shared start code runs. The
		// counter is a member, so the pointer stays good for as long as the device does.
		set_icountptr(m_icount);
		plain_device::on_start();
	}
	void run_cycles() override { }

private:
	int m_icount = 0;
};

// a finder whose answer the test chooses
class fixed_finder : public finder_base
{
public:
	fixed_finder(device_t &base, char const *tag, bool answer) : finder_base(base, tag), m_answer(answer) { }

	// Returns the fixed answer and ignores the checker; the count shows whether the device called
	// the finder at all.
	bool find_target(validity_checker *valid) override { ++finds; return m_answer; }
	void clear_target() override { ++clears; }

	int finds = 0;
	int clears = 0;

private:
	bool m_answer;
};

} // anonymous namespace

// The order of these lines is the order of registration, and a test checks that the first four
// follow each other directly. A new type has to go after them and not in between.
DEFINE_DEVICE_TYPE(DEVICE_TEST_ROOT, vorn_test::bare_root_device, "device_test_root", "Device test root")
DEFINE_DEVICE_TYPE(PLAIN_DEVICE, plain_device, "plain_device", "Plain test device")
DEFINE_DEVICE_TYPE(TWO_INTERFACE_DEVICE, two_interface_device, "two_interface_device", "Two-interface test device")
DEFINE_DEVICE_TYPE(SOUNDING_DEVICE, sounding_device, "sounding_device", "Sounding test device")
DEFINE_DEVICE_TYPE(EXECUTING_DEVICE, executing_device, "executing_device", "Executing test device")

namespace {

plain_device::plain_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: plain_device(mconfig, PLAIN_DEVICE, tag, owner, clock)
{
}

plain_device::plain_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
{
}

// The interfaces are built in the order of the base classes, A before B, and the hooks are called
// in that same order.
two_interface_device::two_interface_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: plain_device(mconfig, TWO_INTERFACE_DEVICE, tag, owner, clock)
	, recording_interface<1>(*this, "first", "A")
	, recording_interface<2>(*this, "second", "B")
{
}

sounding_device::sounding_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: plain_device(mconfig, SOUNDING_DEVICE, tag, owner, clock)
	, recording_interface<3>(*this, "sound", "S")
{
}

executing_device::executing_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: plain_device(mconfig, EXECUTING_DEVICE, tag, owner, clock)
	, device_execute_interface(mconfig, *this)
{
}

game_driver const s_test_driver{
	DEVICE_TEST_ROOT, "0", "2026", "Tests", &test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "devicetest" };

// Differs from the driver above in MACHINE_SUPPORTS_SAVE, which turns a device without saved state
// from a log line into a fatal error.
game_driver const s_saving_driver{
	DEVICE_TEST_ROOT, "0", "2026", "Tests", &test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, MACHINE_SUPPORTS_SAVE, "savingtest" };

class DeviceTest : public devtest::config_test
{
protected:
	// The list is global and outlives a test, so each test has to start by emptying it.
	DeviceTest() { g_calls.clear(); }

	// builds the configuration with the given system function
	machine_config &build(std::function<void (machine_config &, device_t &)> config, game_driver const &system = s_test_driver)
	{
		return build_system(std::move(config), system);
	}

	// adds a device under the given owner, as a configuration does
	template <class T = plain_device>
	T &add(device_t &owner, char const *tag, device_type type = PLAIN_DEVICE, u32 clock = 0)
	{
		// add, machine and start all work on m_config, so build has to come first. T has to be the
		// class of the given type or one of its bases.
		return devtest::add_device<T>(*m_config, owner, tag, type, clock);
	}

	running_machine &machine()
	{
		// The machine is made on first use from the configuration of that moment. A test that
		// builds a second system has to reset m_machine first, or it would go on using the old
		// one.
		if (!m_machine)
			m_machine = vorn_test::machine_builder(*m_config).construct();
		return *m_machine;
	}

	// the save item of the device whose name ends in the given member name
	save_state_item const *find_item(device_t &device, std::string_view member)
	{
		for (auto const &item : machine().save().items())
		{
			std::string_view const name(item->name);
			// The owner is compared as well as the ending of the name, since several devices have
			// a member such as m_clock_scale. The size is checked first because the subtraction
			// would wrap for a shorter name.
			if (item->owner == &device && name.size() >= member.size() && name.substr(name.size() - member.size()) == member)
				return item.get();
		}
		return nullptr;
	}

	// gives the device the machine and starts it
	void start(device_t &device)
	{
		// The machine has to be bound before the start, because on_start registers its state
		// through it.
		device.bind_machine(machine());
		device.start_device();
	}

	// Belongs to the derived fixture, so it is destroyed before m_config in the base and the
	// machine does not outlive its configuration.
	std::unique_ptr<running_machine> m_machine;
};

} // anonymous namespace


//**************************************************************************
//  TYPE RECORDS
//**************************************************************************

TEST(DeviceTypeTest, RecordsAreListedInRegistrationOrder)
{
	// the four types of this file were registered in their order of definition
	std::vector<std::string> names;
	// Counted by walking the links, so that the number kept by the registry is checked against
	// something independent.
	std::size_t count = 0;
	for (device_type_record const *type = device_type_registry::first(); type; type = type->next)
	{
		++count;
		names.push_back(type->shortname);
	}
	EXPECT_EQ(count, device_type_registry::count());

	// Gives names.size() for a name that is not in the list, so a position below the size means
	// registered and one equal to it means absent.
	auto const pos = [&names] (char const *name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
	ASSERT_LT(pos("device_test_root"), std::ptrdiff_t(names.size()));
	EXPECT_EQ(pos("plain_device"), pos("device_test_root") + 1);
	EXPECT_EQ(pos("two_interface_device"), pos("device_test_root") + 2);
	EXPECT_EQ(pos("sounding_device"), pos("device_test_root") + 3);

	// the core's own types are registered although this program names none
	// of them by itself; the placeholder system's root type is a system's,
	// reached through the system list only
	EXPECT_LT(pos("screen"), std::ptrdiff_t(names.size()));
	EXPECT_EQ(pos("___empty"), std::ptrdiff_t(names.size()));
}

TEST(DeviceTypeTest, AppendLinksAtTheTail)
{
	// The registry links this very record and keeps it after the test, so it has to be static. The
	// last argument hands the record a reference to itself.
	static device_type_record const extra{ &emu::detail::create_device<plain_device>, typeid(plain_device), "extra", "Extra", "src/test", 0, 0, nullptr, &extra };
	std::size_t const before = device_type_registry::count();
	device_type_registry::append(extra);

	EXPECT_EQ(device_type_registry::count(), before + 1);
	// Checked before the walk below, which ends at the first record without a successor.
	EXPECT_EQ(extra.next, nullptr);
	device_type_record const *last = device_type_registry::first();
	while (last->next)
		last = last->next;
	EXPECT_EQ(last, &extra);
}

TEST(DeviceTypeTest, RecordFields)
{
	EXPECT_STREQ(PLAIN_DEVICE.shortname, "plain_device");
	EXPECT_STREQ(PLAIN_DEVICE.fullname, "Plain test device");
	EXPECT_EQ(PLAIN_DEVICE.unemulated_features, 0u);
	EXPECT_EQ(PLAIN_DEVICE.imperfect_features, 0u);
	EXPECT_EQ(PLAIN_DEVICE.parent_rom, nullptr);
	// is_class compares with the exact class of the record: a class derived from plain_device does
	// not match.
	EXPECT_TRUE(PLAIN_DEVICE.is_class<plain_device>());
	EXPECT_FALSE(PLAIN_DEVICE.is_class<two_interface_device>());
	EXPECT_STREQ(SCREEN.source, "src/emu/screen");
}

TEST(DeviceTypeTest, SourcePathKeepsTheFolderBelowSrcWithoutExtension)
{
	// The result starts at the last folder named exactly "src", so "/a/src/b/src/emu/x.cpp" gives
	// "src/emu/x". "resrc" and "src.d" are other names and leave the path whole, apart from the
	// extension. The dot in "src.d" belongs to a folder and is no extension.
	struct { char const *file; char const *expected; } const cases[] = {
		{ "/work/main/src/emu/screen.cpp", "src/emu/screen" },
		{ "src/devices/cpu/z80/z80.cpp", "src/devices/cpu/z80/z80" },
		{ "/a/src/b/src/emu/x.cpp", "src/emu/x" },
		{ "/a/resrc/emu/x.cpp", "/a/resrc/emu/x" },
		{ "/a/src.d/x", "/a/src.d/x" },
	};
	for (auto const &c : cases)
	{
		// The function receives the whole array, and the zeros behind the text end the string. A
		// new case has to fit in 63 characters.
		char file[64] = { };
		std::strcpy(file, c.file);
		auto const result = emu::detail::device_source_path(file);
		EXPECT_STREQ(result.data(), c.expected) << c.file;
	}
}


//**************************************************************************
//  TREE, TAGS AND LOOKUPS
//**************************************************************************

TEST_F(DeviceTest, TagsAreBuiltFromTheOwners)
{
	machine_config &config = build([] (machine_config &config, device_t &owner) {
		config.add_device_by_type("maincpu", PLAIN_DEVICE, 0);
		device_t &option1 = *config.add_device_by_type("option1", PLAIN_DEVICE, 0);
		// The part before the last colon names the owner, so option1 has to be added before this
		// line.
		config.add_device_by_type("option1:fdc", PLAIN_DEVICE, 0);
		(void)option1;
	});
	device_t &root = config.root_device();
	// The root's full tag is a lone colon, while its base tag is the word "root". Tags of its
	// children still begin with a single colon, as in ":maincpu".
	EXPECT_STREQ(root.tag(), ":");
	EXPECT_STREQ(root.basetag(), "root");
	EXPECT_EQ(root.owner(), nullptr);
	ASSERT_NE(root.subdevice("option1:fdc"), nullptr);
	EXPECT_STREQ(root.subdevice("option1:fdc")->tag(), ":option1:fdc");
	EXPECT_STREQ(root.subdevice("maincpu")->tag(), ":maincpu");
	EXPECT_STREQ(root.subdevice("maincpu")->name(), "Plain test device");
	EXPECT_STREQ(root.subdevice("maincpu")->type_shortname(), "plain_device");
	EXPECT_EQ(&root.subdevice("maincpu")->mconfig(), &config);
}

TEST_F(DeviceTest, ExpandSubtag)
{
	machine_config &config = build([] (machine_config &config, device_t &owner) {
		config.add_device_by_type("maincpu", PLAIN_DEVICE, 0);
		config.add_device_by_type("option1", PLAIN_DEVICE, 0);
		config.add_device_by_type("option1:fdc", PLAIN_DEVICE, 0);
		config.add_device_by_type("bus", PLAIN_DEVICE, 0);
	});
	device_t &root = config.root_device();
	device_t &maincpu = *root.subdevice("maincpu");
	device_t &fdc = *root.subdevice("option1:fdc");
	device_t &bus = *root.subdevice("bus");

	// Each leading "^" climbs one owner and stops at the root, so "^^^^" from :option1:fdc is
	// still ":". A colon after the carets is skipped, repeated colons count as one and trailing
	// ones are dropped: "a:::b::" from :bus becomes ":bus:a:b".
	struct { device_t &from; char const *tag; char const *expected; } const cases[] = {
		{ maincpu, "", ":maincpu" },
		{ maincpu, "screen", ":maincpu:screen" },
		{ maincpu, "^", ":" },
		{ maincpu, "^screen", ":screen" },
		{ fdc, "^^", ":" },
		{ fdc, "^:wd2797", ":option1:wd2797" },
		{ fdc, "^^speaker", ":speaker" },
		{ fdc, "^^^^", ":" },
		{ bus, "option1::fdc", ":bus:option1:fdc" },
		{ bus, ":option1::fdc:", ":option1:fdc" },
		{ bus, "a:::b::", ":bus:a:b" },
		{ root, "", ":" },
		{ root, "maincpu", ":maincpu" },
		{ root, ":", ":" },
		{ root, "^", ":" },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.from.expand_subtag(c.tag), c.expected) << c.from.tag() << " + \"" << c.tag << '"';
}

TEST_F(DeviceTest, SubdeviceLookups)
{
	machine_config &config = build([] (machine_config &config, device_t &owner) {
		config.add_device_by_type("maincpu", PLAIN_DEVICE, 0);
		config.add_device_by_type("option1", PLAIN_DEVICE, 0);
		config.add_device_by_type("option1:fdc", PLAIN_DEVICE, 0);
	});
	device_t &root = config.root_device();
	device_t *const maincpu = root.subdevice("maincpu");
	device_t *const option1 = root.subdevice("option1");
	device_t *const fdc = root.subdevice("option1:fdc");
	ASSERT_NE(maincpu, nullptr);
	ASSERT_NE(fdc, nullptr);

	// The empty tag is the device itself, and a lookup from any device can leave its own branch
	// with "^" or a leading colon.
	EXPECT_EQ(maincpu->subdevice(""), maincpu);
	EXPECT_EQ(fdc->find_subdevice(":"), &root);
	EXPECT_EQ(maincpu->subdevice("^"), &root);
	// A tag that is not in its plain form, with a doubled or trailing colon, still leads to the
	// same device.
	EXPECT_EQ(maincpu->subdevice("^option1::fdc"), fdc);
	EXPECT_EQ(maincpu->subdevice("^option1:fdc::"), fdc);
	EXPECT_EQ(fdc->subdevice("^"), option1);
	EXPECT_EQ(fdc->subdevice("^^maincpu"), maincpu);
	EXPECT_EQ(fdc->subdevice(":maincpu"), maincpu);
	EXPECT_EQ(root.subdevice("option1:nothing"), nullptr);
	// A missing owner in the middle of a path gives null just like a missing last part.
	EXPECT_EQ(root.subdevice("nothing:fdc"), nullptr);
	// Tags are compared with regard to case.
	EXPECT_EQ(root.subdevice("Maincpu"), nullptr);
	EXPECT_EQ(root.subdevice<plain_device>("maincpu"), maincpu);
	// The typed lookup gives null for a device of another class, so a caller cannot tell this
	// apart from a missing device.
	EXPECT_EQ(root.subdevice<two_interface_device>("maincpu"), nullptr);
}

TEST_F(DeviceTest, ChildListKeepsDuplicatesAndTheMapAnswersWithTheFirst)
{
	machine_config &config = build(nullptr);
	device_t &root = config.root_device();
	device_t &first = add(root, "same");
	device_t &other = add(root, "other");
	device_t &second = add(root, "same");

	// A second child of the same name is accepted and kept in the list. Lookups by name go on
	// answering with the older one, so the newer can be reached by walking the list.
	EXPECT_EQ(root.subdevices().count(), 3);
	EXPECT_EQ(root.first_child(), &first);
	EXPECT_EQ(first.next(), &other);
	EXPECT_EQ(other.next(), &second);
	EXPECT_EQ(second.next(), nullptr);
	EXPECT_EQ(root.subdevices().last(), &second);
	EXPECT_EQ(root.subdevice("same"), &first);
}

TEST_F(DeviceTest, RemovingAChildKeepsTheListAndMapConsistent)
{
	machine_config &config = build(nullptr);
	device_t &root = config.root_device();
	device_t &first = add(root, "same");
	device_t &other = add(root, "other");
	device_t &second = add(root, "same");
	// subdevices gives a const list; the cast opens it so that the test can remove children
	// directly.
	auto &children = const_cast<device_t::child_device_list &>(root.subdevices());

	// the later device of the same name takes over the name when the first goes
	children.remove_device(first);
	EXPECT_EQ(children.count(), 2);
	EXPECT_EQ(children.first(), &other);
	// The name must not disappear with the first device while another child still carries it, nor
	// go on leading to the removed one.
	EXPECT_EQ(root.subdevice("same"), &second);

	// removing the last child moves the tail back
	children.remove_device(second);
	EXPECT_EQ(children.count(), 1);
	EXPECT_EQ(children.last(), &other);
	// The new tail has to lose its link to the removed device, and the tail pointer has to move
	// back with it.
	EXPECT_EQ(other.next(), nullptr);
	EXPECT_EQ(root.subdevice("same"), nullptr);

	// Adding a child after the removal shows that the list really continues from the new tail.
	device_t &again = add(root, "again");
	EXPECT_EQ(other.next(), &again);
	EXPECT_EQ(children.last(), &again);
}

TEST_F(DeviceTest, ChildrenAreDestroyedAfterTheirOwnerInListOrder)
{
	// a device that notes its destruction
	static std::vector<std::string> destroyed;
	// The vector is static because a local class cannot use ordinary local variables of its
	// function. It keeps its contents between runs, so it is cleared here.
	destroyed.clear();
	struct noting
	{
		std::string name;
		~noting() { destroyed.push_back(name); }
	};

	machine_config &config = build(nullptr);
	device_t &root = config.root_device();
	plain_device &parent = add(root, "parent");
	plain_device &c1 = add(parent, "c1");
	plain_device &c2 = add(parent, "c2");
	auto n1 = std::make_shared<noting>();
	auto n2 = std::make_shared<noting>();
	auto np = std::make_shared<noting>();
	n1->name = "c1";
	n2->name = "c2";
	np->name = "parent";
	// each device holds the only reference to its note, in a hook it never calls
	c1.configure = [n1] (machine_config &, device_t &) { };
	c2.configure = [n2] (machine_config &, device_t &) { };
	parent.configure = [np] (machine_config &, device_t &) { };
	// Once the local references are dropped, each note lives just as long as the configure
	// function of its device, so its destructor marks the destruction of that device.
	n1.reset();
	n2.reset();
	np.reset();

	// Destroys the whole tree. The references to the devices above are not used from here on.
	m_config.reset();
	ASSERT_EQ(destroyed.size(), 3u);
	// the device's own state goes before its children, first child first
	EXPECT_EQ(destroyed[0], "parent");
	// The configure function is a member of plain_device, and members of a derived class are
	// destroyed before the device_t base with its child list. That puts the parent's note ahead of
	// those of its children.
	EXPECT_EQ(destroyed[1], "c1");
	EXPECT_EQ(destroyed[2], "c2");
}

TEST_F(DeviceTest, TagReferences)
{
	machine_config &config = build([] (machine_config &config, device_t &owner) {
		config.add_device_by_type("dev", PLAIN_DEVICE, 0);
		config.add_device_by_type("dev:child", PLAIN_DEVICE, 0);
		config.add_device_by_type("other", PLAIN_DEVICE, 0);
	});
	device_t &root = config.root_device();
	device_t &dev = *root.subdevice("dev");

	// Without a tag, or with an empty one, the reference leads to its base device.
	EXPECT_EQ(&device_tag_reference(dev).resolve(), &dev);
	EXPECT_EQ(&device_tag_reference(dev, "").resolve(), &dev);
	EXPECT_EQ(&device_tag_reference(dev, "child").resolve(), root.subdevice("dev:child"));
	EXPECT_EQ(&device_tag_reference(dev, "^other").resolve(), root.subdevice("other"));
	EXPECT_EQ(fatal_text([&dev] { device_tag_reference(dev, "nope").resolve(); }), "Unable to locate device 'nope' relative to ':dev'\n");

	// retargeting makes the reference relative to the device being configured
	device_tag_reference ref(dev, "child");
	// Does by hand what a running configuration does, so that retarget finds a current device to
	// take as its new base. It is set back to null afterwards, as the configuration itself leaves
	// it.
	config.set_current_device(root.subdevice("other"));
	ref.retarget("^dev");
	config.set_current_device(nullptr);
	EXPECT_EQ(&ref.base_device(), root.subdevice("other"));
	EXPECT_STREQ(ref.tag(), "^dev");
	// From :other, "^dev" leads to :dev. The old base would have looked for a sibling of its own,
	// which shows why base and tag change together.
	EXPECT_EQ(&ref.resolve(), &dev);
}


//**************************************************************************
//  CLOCKS
//**************************************************************************

TEST_F(DeviceTest, RatioClocksFollowTheOwner)
{
	machine_config &config = build(nullptr);
	device_t &root = config.root_device();
	plain_device &owner = add(root, "owner", PLAIN_DEVICE, 4'000'000);
	// A ratio instead of a frequency: the clock is worked out from the owner, so half runs at
	// 4,000,000 x 1 / 2 and quarter at half of that again.
	plain_device &half = add(owner, "half", PLAIN_DEVICE, device_t::ratio_clock(1, 2));
	plain_device &quarter = add(half, "quarter", PLAIN_DEVICE, device_t::ratio_clock(1, 2));

	// The multiplier and the divider are packed next to each other below the leading ff, here as
	// 001 and 002. The configured clock keeps this packed value, and clock gives the frequency
	// worked out from it.
	EXPECT_EQ(device_t::ratio_clock(1, 2), 0xff001002u);
	EXPECT_EQ(half.configured_clock(), 0xff001002u);
	EXPECT_EQ(half.clock(), 2'000'000u);
	EXPECT_EQ(quarter.clock(), 1'000'000u);

	// One change at the top passes down two levels: 3,000,000 gives 1,500,000 and then 750,000.
	owner.change_clock(3'000'000);
	EXPECT_EQ(half.clock(), 1'500'000u);
	EXPECT_EQ(quarter.clock(), 750'000u);

	// The scale leaves the unscaled clock alone, but children follow the scaled one: 3,000,000 x
	// 2.0 / 2 is again 3,000,000 for half.
	owner.change_clock_scale(2.0);
	EXPECT_EQ(owner.unscaled_clock(), 3'000'000u);
	EXPECT_EQ(owner.clock(), 6'000'000u);
	EXPECT_EQ(half.clock(), 3'000'000u);
	EXPECT_EQ(quarter.clock(), 1'500'000u);
}

TEST_F(DeviceTest, RatioClockArithmeticWrapsIn32Bits)
{
	machine_config &config = build(nullptr);
	device_t &root = config.root_device();
	// The product is formed in 32 bits before the division: 2,097,152 x 4,095 is 8,587,837,440,
	// and less 4,294,967,296 that leaves 4,292,870,144. A wider product would give other values
	// for the last two cases.
	struct { u32 owner_clock; u32 multiplier; u32 divider; u32 expected; } const cases[] = {
		{ 10'000'000, 3, 4, 7'500'000 },
		{ 1'000, 1, 3, 333 },                           // truncated
		{ 0x200000, 0xfff, 1, 4'292'870'144u },         // 4095 x 2^21 wraps once
		{ 0x200000, 0xfff, 2, 2'146'435'072u },         // the wrapped product is divided
	};
	int n = 0;
	for (auto const &c : cases)
	{
		// Each owner gets a tag of its own, so that every case is a separate branch of the tree.
		std::string const tag = "owner" + std::to_string(n++);
		plain_device &owner = add(root, tag.c_str(), PLAIN_DEVICE, c.owner_clock);
		plain_device &child = add(owner, "child", PLAIN_DEVICE, device_t::ratio_clock(c.multiplier, c.divider));
		EXPECT_EQ(child.clock(), c.expected) << c.owner_clock << " x " << c.multiplier << " / " << c.divider;
	}
}

TEST_F(DeviceTest, ClockScaleTruncatesAndAnEqualScaleChangesNothing)
{
	machine_config &config = build(nullptr);
	plain_device &dev = add(config.root_device(), "dev", PLAIN_DEVICE, 3'579'545);
	EXPECT_EQ(dev.clock_scale(), 1.0);
	// The device has to be started, as clock changes do not reach the hooks before that.
	start(dev);
	g_calls.clear();

	dev.change_clock_scale(0.5);
	// 3,579,545 x 0.5 is 1,789,772.5, and the fraction is cut off.
	EXPECT_EQ(dev.clock(), 1'789'772u);
	EXPECT_EQ(dev.unscaled_clock(), 3'579'545u);
	// The period is worked out from the scaled and truncated clock, not from the unscaled one.
	EXPECT_EQ(dev.attoseconds_per_clock(), 1'000'000'000'000'000'000LL / 1'789'772);
	EXPECT_EQ(g_calls, std::vector<std::string>{ "dev:on_clock_change" });

	g_calls.clear();
	// Neither call changes a value, so the hooks stay silent; code in on_clock_change can count on
	// a real change.
	dev.change_clock_scale(0.5);
	dev.change_clock(3'579'545);
	EXPECT_TRUE(g_calls.empty());
}

TEST_F(DeviceTest, ClockChangesReachTheHooksOnlyOnceStarted)
{
	machine_config &config = build(nullptr);
	auto &dev = add<two_interface_device>(config.root_device(), "dev", TWO_INTERFACE_DEVICE, 1'000);
	// The new clock is taken over before the start, but no hook runs, since a device may not be
	// ready for one yet.
	dev.change_clock(2'000);
	EXPECT_TRUE(g_calls.empty());

	start(dev);
	g_calls.clear();
	dev.apply_base_clock(3'000);
	// The interfaces hear of the change before the device does. The sync flag is false by default
	// and reaches the interfaces, while the hook of the device takes no argument.
	EXPECT_EQ(g_calls, (std::vector<std::string>{ "dev.A:clock_changed(false)", "dev.B:clock_changed(false)", "dev:on_clock_change" }));
	g_calls.clear();
	dev.apply_base_clock(4'000, true);
	EXPECT_EQ(g_calls, (std::vector<std::string>{ "dev.A:clock_changed(true)", "dev.B:clock_changed(true)", "dev:on_clock_change" }));
}

TEST_F(DeviceTest, TimeConversions)
{
	machine_config &config = build(nullptr);
	device_t &root = config.root_device();
	plain_device &mhz = add(root, "mhz", PLAIN_DEVICE, 1'000'000);
	plain_device &odd = add(root, "odd", PLAIN_DEVICE, 3);
	plain_device &zero = add(root, "zero", PLAIN_DEVICE, 0);

	// 1 MHz: 10^12 attoseconds per clock
	EXPECT_EQ(mhz.attoseconds_per_clock(), 1'000'000'000'000LL);
	// Two seconds give 2,000,000 clocks, and 3.5 x 10^12 attoseconds give 3 more, because a clock
	// that has begun is not counted.
	EXPECT_EQ(mhz.clocks_in_time(attotime(2, 3'500'000'000'000LL)), 2'000'003u);
	EXPECT_EQ(mhz.time_of_clocks(10), attotime(0, 10'000'000'000'000LL));
	// 2,500,001 clocks are split into 2 whole seconds and 500,001 clocks of 10^12 attoseconds
	// each.
	EXPECT_EQ(mhz.time_of_clocks(2'500'001), attotime(2, 500'001'000'000'000'000LL));
	EXPECT_EQ(mhz.time_of_clocks(1'000'000), attotime(1, 0));

	// 3 Hz: 333333333333333333 attoseconds per clock, the remainder is lost
	EXPECT_EQ(odd.attoseconds_per_clock(), 333'333'333'333'333'333LL);
	// Whole seconds are taken out first: 7 clocks at 3 Hz are 2 seconds and 1 clock. The lost
	// remainder therefore affects the fraction alone and does not add up over the seconds.
	EXPECT_EQ(odd.time_of_clocks(7), attotime(2, 333'333'333'333'333'333LL));
	// The full second gives 3 clocks. The rest is one attosecond short of three rounded periods,
	// 999,999,999,999,999,999, and so gives 2.
	EXPECT_EQ(odd.clocks_in_time(attotime(1, 999'999'999'999'999'998LL)), 2u + 3u);

	// A clock of zero would mean dividing by zero, so it has fixed answers: a period of 0, no
	// clocks in any time, and a time that never comes for even one clock.
	EXPECT_EQ(zero.attoseconds_per_clock(), 0);
	EXPECT_EQ(zero.clocks_in_time(attotime(5, 0)), 0u);
	EXPECT_EQ(zero.time_of_clocks(1), attotime::never);
}


//**************************************************************************
//  ROMS AND BIOS
//**************************************************************************

namespace {

constexpr u32 ROM_END = 2;
// The number of the BIOS sits from bit 24 upwards above the kind of the entry, so ROM_BIOS(2) is
// 0x02000009.
constexpr u32 ROM_BIOS(u32 number) { return 9 | (number << 24); }
constexpr u32 ROM_DEFAULT = 10;

compact_rom_entry const bios_then_default[] = {
	{ "first", "First BIOS", 0, 0, ROM_BIOS(1) },
	{ "second", "Second BIOS", 0, 0, ROM_BIOS(2) },
	{ "second", nullptr, 0, 0, ROM_DEFAULT },
	{ nullptr, nullptr, 0, 0, ROM_END } };

// Holds the same entries as above with the default named first, to show that its place in the list
// does not matter.
compact_rom_entry const default_then_bios[] = {
	{ "second", nullptr, 0, 0, ROM_DEFAULT },
	{ "first", "First BIOS", 0, 0, ROM_BIOS(1) },
	{ "second", "Second BIOS", 0, 0, ROM_BIOS(2) },
	{ nullptr, nullptr, 0, 0, ROM_END } };

// The numbers start at 3, so that falling back to the first listed BIOS can be told apart from
// falling back to number 1.
compact_rom_entry const unknown_default[] = {
	{ "first", "First BIOS", 0, 0, ROM_BIOS(3) },
	{ "second", "Second BIOS", 0, 0, ROM_BIOS(4) },
	{ "third", nullptr, 0, 0, ROM_DEFAULT },
	{ nullptr, nullptr, 0, 0, ROM_END } };

compact_rom_entry const no_default[] = {
	{ "first", "First BIOS", 0, 0, ROM_BIOS(5) },
	{ "second", "Second BIOS", 0, 0, ROM_BIOS(6) },
	{ nullptr, nullptr, 0, 0, ROM_END } };

// Names a default but lists no BIOS at all, for which the answer is 0. The tests on expanded
// entries use it too.
compact_rom_entry const no_bios[] = {
	{ "second", nullptr, 0, 0, ROM_DEFAULT },
	{ "rom.bin", "CRC(12345678)", 0, 0x1000, 1 },
	{ nullptr, nullptr, 0, 0, ROM_END } };

compact_rom_entry const bios_after_end[] = {
	{ nullptr, nullptr, 0, 0, ROM_END },
	{ "first", "First BIOS", 0, 0, ROM_BIOS(1) } };

} // anonymous namespace

TEST_F(DeviceTest, DefaultBiosSelection)
{
	// The order of choice is the configured name, then the default of the definition, then the
	// first BIOS listed, and 0 if there is none. A name that matches nothing is passed over:
	// "nothing" with unknown_default ends at 3.
	struct { compact_rom_entry const *roms; char const *configured; u8 expected; } const cases[] = {
		{ bios_then_default, "", 2 },       // the named default follows the BIOS entries
		{ default_then_bios, "", 2 },
		{ unknown_default, "", 3 },         // no BIOS of that name: the first one listed
		{ no_default, "", 5 },
		{ no_default, "second", 6 },        // a configured name
		{ bios_then_default, "first", 1 },  // a configured name wins over the definition's
		{ default_then_bios, "first", 1 },
		{ unknown_default, "nothing", 3 },
		{ no_bios, "", 0 },
		{ bios_after_end, "", 0 },          // nothing after the end entry counts
		{ nullptr, "first", 0 },
	};
	machine_config &config = build(nullptr);
	int n = 0;
	for (auto const &c : cases)
	{
		std::string const tag = "dev" + std::to_string(n++);
		plain_device &dev = add(config.root_device(), tag.c_str());
		// Set before the configuration is completed, because the choice is made from the entries
		// and they are read from the definition just once.
		dev.roms = c.roms;
		dev.set_default_bios_tag(c.configured);
		dev.complete_configuration();
		EXPECT_EQ(dev.default_bios(), c.expected) << "case " << n;
		// The BIOS in use starts out equal to the default.
		EXPECT_EQ(dev.system_bios(), c.expected) << "case " << n;
	}
}

TEST_F(DeviceTest, RomEntriesAreExpandedOnce)
{
	machine_config &config = build(nullptr);
	plain_device &dev = add(config.root_device(), "dev");
	dev.roms = no_bios;
	std::vector<rom_entry> const &entries = dev.rom_entries();
	// The end entry is part of the list, so two real entries give a size of 3.
	ASSERT_EQ(entries.size(), 3u);
	EXPECT_EQ(entries[1].name(), "rom.bin");
	EXPECT_EQ(entries[1].hashdata(), "CRC(12345678)");
	EXPECT_EQ(entries[1].length(), 0x1000u);
	EXPECT_EQ(entries[2].flags(), ROM_END);

	// later changes of the definition are not seen: the list is kept
	dev.roms = no_default;
	// The same vector comes back, so references to entries stay usable. It also means that a
	// changed definition after the first call has no effect.
	EXPECT_EQ(&dev.rom_entries(), &entries);
	EXPECT_EQ(dev.rom_entries().size(), 3u);

	plain_device &bare = add(config.root_device(), "bare");
	// A device without a definition still has an end entry, so a walk over the entries can rely on
	// finding one.
	ASSERT_EQ(bare.rom_entries().size(), 1u);
	EXPECT_EQ(bare.rom_entries()[0].flags() & 0xf, ROM_END);
}

TEST_F(DeviceTest, RomSearchPathsWalkUpToTheDriver)
{
	machine_config &config = build(nullptr);
	plain_device &dev = add(config.root_device(), "dev");
	plain_device &inner = add(dev, "inner", TWO_INTERFACE_DEVICE);
	// The short name of the device type comes first and the name of the system last.
	EXPECT_EQ(dev.rom_search_paths(), (std::vector<std::string>{ "plain_device", "devicetest" }));
	// The owner of inner is a plain_device, but that name is not in the list: apart from the
	// device's own type it is the system that counts.
	EXPECT_EQ(inner.rom_search_paths(), (std::vector<std::string>{ "two_interface_device", "devicetest" }));
	EXPECT_EQ(config.root_device().rom_search_paths(), std::vector<std::string>{ "devicetest" });
}


//**************************************************************************
//  LOGGING
//**************************************************************************

TEST_F(DeviceTest, LogLinesCarryTheTag)
{
	machine_config &config = build(nullptr);
	plain_device &dev = add(config.root_device(), "dev");

	// without a machine, or with a machine that has no log callback, nothing happens
	dev.logerror("lost %d\n", 1);
	// Binding gives the device a machine but no listener yet, so the second message is lost like
	// the first.
	dev.bind_machine(machine());
	dev.logerror("lost %d\n", 2);

	std::vector<std::string> lines;
	machine().add_logerror_callback([&lines] (char const *text) { lines.emplace_back(text); });
	// The device is not started in this test, so its log buffer is prepared by hand before the
	// first line that is to be heard.
	dev.prepare_log_buffer();
	dev.logerror("value %d is %s\n", 5, "odd");
	dev.logerror("short\n");
	// Far longer than the other messages, to show that a line is not cut. The short line logged
	// after it shows that nothing of the long one is left behind.
	std::string const long_text(3000, 'x');
	dev.logerror("%s\n", long_text);
	dev.logerror("end\n");
	// The two early messages are not delivered late: only the four logged after the callback was
	// added arrive.
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "[:dev] value 5 is odd\n");
	EXPECT_EQ(lines[1], "[:dev] short\n");
	EXPECT_EQ(lines[2], "[:dev] " + long_text + "\n");
	EXPECT_EQ(lines[3], "[:dev] end\n");
}


//**************************************************************************
//  LIFE CYCLE
//**************************************************************************

TEST_F(DeviceTest, ConfigurationClearsFindersAndTheCurrentDevice)
{
	machine_config &config = build(nullptr);
	plain_device &dev = add(config.root_device(), "dev");
	fixed_finder finder(dev, "thing", true);

	// Plays the part of a caller that has left another device current; apply_configuration has to
	// replace it and leave none behind.
	config.set_current_device(&config.root_device());
	dev.apply_configuration(config);
	// A finder may have been given a target by the configuration, so it is cleared exactly once
	// when the step is over.
	EXPECT_EQ(finder.clears, 1);
	EXPECT_EQ(config.current_device(), nullptr);

	// a configuration step that throws leaves no current device either
	dev.configure = [] (machine_config &config, device_t &device) {
		EXPECT_EQ(config.current_device(), &device);
		throw emu_fatalerror("broken");
	};
	config.set_current_device(&config.root_device());
	EXPECT_EQ(fatal_text([&] { dev.apply_configuration(config); }), "broken");
	// The current device is cleared even when the step fails. If it stayed set, a later retarget
	// would take the wrong base.
	EXPECT_EQ(config.current_device(), nullptr);
}

TEST_F(DeviceTest, CompletionRunsInterfacesThenTheDevice)
{
	machine_config &config = build(nullptr);
	auto &dev = add<two_interface_device>(config.root_device(), "dev", TWO_INTERFACE_DEVICE);
	EXPECT_FALSE(dev.configured());
	g_calls.clear();
	dev.complete_configuration();
	EXPECT_EQ(g_calls, (std::vector<std::string>{ "dev.A:config_complete", "dev.B:config_complete", "dev:on_config_complete" }));
	// The device counts as configured once its own hook and those of its interfaces have run.
	EXPECT_TRUE(dev.configured());

	// the configuration completes every device of a system it builds
	machine_config &built = build([] (machine_config &config, device_t &owner) {
		// Building again gives a new system, so the device from above is no longer touched after
		// this point.
		config.add_device_by_type("a", TWO_INTERFACE_DEVICE, 0);
		config.add_device_by_type("a:b", PLAIN_DEVICE, 0);
	});
	EXPECT_TRUE(built.root_device().configured());
	EXPECT_TRUE(built.root_device().subdevice("a")->configured());
	EXPECT_TRUE(built.root_device().subdevice("a:b")->configured());
}

TEST_F(DeviceTest, InterfacesAreListedInConstructionOrder)
{
	machine_config &config = build(nullptr);
	auto &dev = add<two_interface_device>(config.root_device(), "dev", TWO_INTERFACE_DEVICE);
	device_interface *const first = dev.first_interface();
	ASSERT_NE(first, nullptr);
	EXPECT_STREQ(first->interface_type(), "first");
	ASSERT_NE(first->interface_next(), nullptr);
	EXPECT_STREQ(first->interface_next()->interface_type(), "second");
	EXPECT_EQ(first->interface_next()->interface_next(), nullptr);
	EXPECT_EQ(&first->device(), &dev);
	// The shortcuts to the well-known interfaces stay null for a device that does not carry them,
	// whatever other interfaces it has.
	EXPECT_EQ(dev.execute_interface(), nullptr);
	EXPECT_EQ(dev.memory_interface(), nullptr);
}

TEST_F(DeviceTest, StartOrder)
{
	machine_config &config = build(nullptr);
	auto &dev = add<two_interface_device>(config.root_device(), "dev", TWO_INTERFACE_DEVICE, 1'000);
	g_calls.clear();
	start(dev);
	// All interfaces are prepared before the device starts and are told afterwards. The clock
	// hooks come last, so on_start must not count on having seen one.
	EXPECT_EQ(g_calls, (std::vector<std::string>{
			"dev.A:before_start", "dev.B:before_start",
			"dev:on_start",
			"dev.A:after_start", "dev.B:after_start",
			"dev.A:clock_changed(false)", "dev.B:clock_changed(false)", "dev:on_clock_change" }));
	EXPECT_TRUE(dev.started());
	EXPECT_EQ(dev.debug(), nullptr);

	// the clock and its scale are saved under the device's type and tag
	save_state_item const *const unscaled = find_item(dev, "m_unscaled_clock");
	save_state_item const *const scale = find_item(dev, "m_clock_scale");
	ASSERT_NE(unscaled, nullptr);
	ASSERT_NE(scale, nullptr);
	for (save_state_item const *item : { unscaled, scale })
	{
		// The module is the full name of the type and the tag is the absolute one, which together
		// keep the items of two devices apart.
		EXPECT_EQ(item->module, "Two-interface test device");
		EXPECT_EQ(item->tag, ":dev");
		EXPECT_EQ(item->index, 0u);
		EXPECT_EQ(item->element_count, 1u);
		EXPECT_EQ(item->block_count, 1u);
	}
	// A u32 takes 4 bytes and a double 8. A change of either type would change the layout of saved
	// states.
	EXPECT_EQ(unscaled->element_size, 4);
	EXPECT_EQ(scale->element_size, 8);
}

TEST_F(DeviceTest, StartWithTheDebuggerSetsItUp)
{
	machine_config &config = build(nullptr);
	auto &dev = add<two_interface_device>(config.root_device(), "dev", TWO_INTERFACE_DEVICE);
	// The flag has to be set before the start, since the debugger hooks run as the last part of
	// it.
	machine().set_debug_flags(running_machine::DEBUG_FLAG_ENABLED);
	g_calls.clear();
	start(dev);
	// Makes sure that end() - 3 lies inside the list.
	ASSERT_GE(g_calls.size(), 3u);
	EXPECT_EQ(std::vector<std::string>(g_calls.end() - 3, g_calls.end()),
			(std::vector<std::string>{ "dev.A:debugger_setup", "dev.B:debugger_setup", "dev:on_debugger_setup" }));
	// a machine started device by device has no debugger to keep the
	// device's debug state
	EXPECT_EQ(dev.debug(), nullptr);

	// stopping lets the machine go
	g_calls.clear();
	dev.stop_device();
	// Stopping mirrors the start: all interfaces before, then the device, then all interfaces
	// after, each time A before B.
	EXPECT_EQ(g_calls, (std::vector<std::string>{ "dev.A:before_stop", "dev.B:before_stop", "dev:on_stop", "dev.A:after_stop", "dev.B:after_stop" }));
	EXPECT_EQ(dev.debug(), nullptr);
	// A stopped device no longer has a machine, so it has to be bound again before it could be
	// started once more.
	EXPECT_EQ(dev.machine_ptr(), nullptr);
	EXPECT_FALSE(dev.started());
}

TEST_F(DeviceTest, MissingDependenciesLeaveTheDeviceToBeRetried)
{
	machine_config &config = build(nullptr);
	auto &dev = add<two_interface_device>(config.root_device(), "dev", TWO_INTERFACE_DEVICE);
	dev.missing_dependencies = 1;
	g_calls.clear();
	// Bound directly and not through start, because the exception is expected from start_device
	// and the retry must not bind a second time.
	dev.bind_machine(machine());
	EXPECT_THROW(dev.start_device(), device_missing_dependencies);
	EXPECT_FALSE(dev.started());
	// The attempt ends inside on_start, so neither the after_start hooks nor the clock hooks run.
	EXPECT_EQ(g_calls, (std::vector<std::string>{ "dev.A:before_start", "dev.B:before_start", "dev:on_start" }));

	// the retry runs the whole sequence from the start
	g_calls.clear();
	dev.start_device();
	EXPECT_TRUE(dev.started());
	ASSERT_GE(g_calls.size(), 3u);
	// before_start runs again for both interfaces, so these hooks have to bear being called more
	// than once before a successful start.
	EXPECT_EQ(std::vector<std::string>(g_calls.begin(), g_calls.begin() + 3),
			(std::vector<std::string>{ "dev.A:before_start", "dev.B:before_start", "dev:on_start" }));
}

TEST_F(DeviceTest, SoundingDeviceWithoutStateIsLoggedOrFatal)
{
	// logged only, for a system that does not claim save states
	{
		machine_config &config = build(nullptr);
		auto &dev = add<sounding_device>(config.root_device(), "snd", SOUNDING_DEVICE);
		// Has to be cleared before the start, since the check for saved state is part of it.
		dev.register_state = false;
		std::vector<std::string> lines;
		machine().add_logerror_callback([&lines] (char const *text) { lines.emplace_back(text); });
		start(dev);
		EXPECT_TRUE(dev.started());
		// The device's own clock items do not count as state: they are registered for every
		// started device, and the message still comes.
		EXPECT_EQ(lines, std::vector<std::string>{ "[:snd] Device did not register any state to save!\n" });
	}

	// fatal for one that does
	m_machine.reset();
	{
		machine_config &config = build(nullptr, s_saving_driver);
		auto &dev = add<sounding_device>(config.root_device(), "snd", SOUNDING_DEVICE);
		dev.register_state = false;
		EXPECT_EQ(fatal_text([&] { start(dev); }), "Device ':snd' did not register any state to save!\n");
		// The fatal error leaves the device not started, as a missing dependency does.
		EXPECT_FALSE(dev.started());
	}

	// a device that registers state, or that neither executes nor sounds, passes
	m_machine.reset();
	{
		machine_config &config = build(nullptr, s_saving_driver);
		auto &snd = add<sounding_device>(config.root_device(), "snd", SOUNDING_DEVICE);
		auto &quiet = add<plain_device>(config.root_device(), "quiet");
		// A plain device without state passes even in a system that claims save states, because it
		// neither executes nor makes sound.
		quiet.register_state = false;
		start(snd);
		start(quiet);
		EXPECT_TRUE(snd.started());
		EXPECT_TRUE(quiet.started());
	}
}

TEST_F(DeviceTest, ProcessorWithoutStateIsLoggedOrFatal)
{
	{
		machine_config &config = build(nullptr);
		auto &cpu = add<executing_device>(config.root_device(), "maincpu", EXECUTING_DEVICE, 1'000'000);
		cpu.register_state = false;
		// The interface is one of several bases, so the cast gives the address of that part of the
		// device for the comparison.
		EXPECT_EQ(cpu.execute_interface(), static_cast<device_execute_interface *>(&cpu));
		std::vector<std::string> lines;
		machine().add_logerror_callback([&lines] (char const *text) { lines.emplace_back(text); });
		start(cpu);
		EXPECT_TRUE(cpu.started());
		// The line is searched for instead of comparing the whole log, so other messages from
		// starting a processor do no harm.
		EXPECT_NE(std::find(lines.begin(), lines.end(), "[:maincpu] Device did not register any state to save!\n"), lines.end());
	}

	m_machine.reset();
	{
		machine_config &config = build(nullptr, s_saving_driver);
		auto &cpu = add<executing_device>(config.root_device(), "maincpu", EXECUTING_DEVICE, 1'000'000);
		cpu.register_state = false;
		// The same rule holds for processors: in a system that claims save states, missing state
		// stops the start.
		EXPECT_EQ(fatal_text([&] { start(cpu); }), "Device ':maincpu' did not register any state to save!\n");
	}
}

TEST_F(DeviceTest, ResetRunsTheDeviceBeforeItsChildren)
{
	machine_config &config = build(nullptr);
	auto &parent = add<two_interface_device>(config.root_device(), "p", TWO_INTERFACE_DEVICE);
	add(parent, "c1");
	add(parent, "c2");
	g_calls.clear();
	parent.reset_with_children();
	// The children are reset in list order between the two hooks of the parent, so
	// on_children_reset may rely on children that are already reset. after_reset comes last of
	// all.
	EXPECT_EQ(g_calls, (std::vector<std::string>{
			"p.A:before_reset", "p.B:before_reset", "p:on_reset",
			"c1:on_reset", "c1:on_children_reset",
			"c2:on_reset", "c2:on_children_reset",
			"p:on_children_reset", "p.A:after_reset", "p.B:after_reset" }));
}

TEST_F(DeviceTest, SaveAndLoadHooks)
{
	machine_config &config = build(nullptr);
	auto &dev = add<two_interface_device>(config.root_device(), "dev", TWO_INTERFACE_DEVICE, 1'000'000);
	// A quarter of the owner's clock, 250,000 at first, so that a change of the owner after a load
	// can be seen here as well.
	auto &child = add<plain_device>(dev, "child", PLAIN_DEVICE, device_t::ratio_clock(1, 4));
	start(dev);
	start(child);

	g_calls.clear();
	dev.prepare_for_save();
	EXPECT_EQ(g_calls, (std::vector<std::string>{ "dev.A:before_save", "dev.B:before_save", "dev:on_before_save" }));

	// a load with the same clock touches no clock hook
	g_calls.clear();
	dev.finish_load();
	// With the clock and scale unchanged, the load hooks of the interfaces run first and then that
	// of the device.
	EXPECT_EQ(g_calls, (std::vector<std::string>{ "dev.A:after_load", "dev.B:after_load", "dev:on_after_load" }));

	// a load that brings another scale: the clock hooks come before the load hooks
	save_state_item const *const scale = find_item(dev, "m_clock_scale");
	// base leads to the member inside the device, so writing through it has the effect of a load
	// that restores another scale.
	ASSERT_NE(scale, nullptr);
	*static_cast<double *>(scale->base) = 0.5;
	g_calls.clear();
	dev.finish_load();
	// The scale of 0.5 makes 500,000, and the period is worked out anew as 10^18 / 500,000. The
	// child follows at a quarter, 125,000.
	EXPECT_EQ(dev.clock(), 500'000u);
	EXPECT_EQ(dev.attoseconds_per_clock(), 2'000'000'000'000LL);
	EXPECT_EQ(child.clock(), 125'000u);
	// The child is told of the new clock before its owner, and all clock hooks come before the
	// load hooks, so on_after_load already sees the restored clock.
	EXPECT_EQ(g_calls, (std::vector<std::string>{
			"child:on_clock_change",
			"dev.A:clock_changed(false)", "dev.B:clock_changed(false)", "dev:on_clock_change",
			"dev.A:after_load", "dev.B:after_load", "dev:on_after_load" }));
}

TEST_F(DeviceTest, ResolvingFindersFailsWhenAnyIsMissing)
{
	machine_config &config = build(nullptr);
	plain_device &dev = add(config.root_device(), "dev");
	fixed_finder found(dev, "one", true);
	fixed_finder missing(dev, "two", false);
	// Built last and so run first; with the failing finder in the middle, the counts show that the
	// walk goes on past a failure.
	fixed_finder after(dev, "three", true);

	// every finder runs although one fails
	EXPECT_EQ(fatal_text([&dev] { dev.resolve_finders_and_bind(); }), "Missing some required objects, unable to proceed");
	EXPECT_EQ(found.finds, 1);
	EXPECT_EQ(missing.finds, 1);
	EXPECT_EQ(after.finds, 1);

	// the finder list starts with the newest finder
	EXPECT_EQ(dev.first_finder(), &after);
	EXPECT_EQ(after.next(), &missing);
	EXPECT_EQ(missing.next(), &found);

	// run_finders itself reports the failure as false; it is resolve_finders_and_bind that makes
	// it fatal. Each call runs all finders again.
	EXPECT_FALSE(dev.run_finders(nullptr));
	EXPECT_EQ(found.finds, 2);
	EXPECT_EQ(after.finds, 2);
}

TEST_F(DeviceTest, FinderRunInValidityModeReportsBadTags)
{
	machine_config &config = build(nullptr);
	plain_device &dev = add(config.root_device(), "dev");
	fixed_finder null_tag(dev, nullptr, true);
	// A caret may be followed directly by a name, as in "^thing"; the colon in between is what
	// makes this tag malformed for the checker.
	fixed_finder malformed(dev, "^:thing", true);
	fixed_finder fine(dev, "^thing", true);
	validity_checker checker;

	output_capture output;
	EXPECT_FALSE(dev.run_finders(&checker));
	// The malformed tag is reported before the null one because the newest finder runs first.
	EXPECT_EQ(output.text(OSD_OUTPUT_CHANNEL_ERROR), "Malformed finder tag: ^:thing\nFinder tag is null!\n");
	// A finder with a bad tag is not called at all, and the good one still runs, so a single pass
	// reports all bad tags.
	EXPECT_EQ(null_tag.finds, 0);
	EXPECT_EQ(malformed.finds, 0);
	EXPECT_EQ(fine.finds, 1);
}

TEST_F(DeviceTest, LookupsThroughTheMachine)
{
	machine_config &config = build(nullptr);
	plain_device &dev = add(config.root_device(), "dev");
	// Parameters and ports belong to the machine, so the device has to be bound before it can look
	// them up. It does not have to be started.
	dev.bind_machine(machine());
	// Values are stored under absolute tags, and the device expands its relative names to that
	// form.
	machine().parameters().store_value(":dev:speed", "fast");
	machine().parameters().store_value(":other", "x");

	EXPECT_EQ(dev.find_parameter("speed"), "fast");
	EXPECT_EQ(dev.find_parameter("^other"), "x");
	// Expands to ":dev:other", which was not stored. A missing parameter is an empty string, so it
	// cannot be told apart from one stored as empty.
	EXPECT_EQ(dev.find_parameter("other"), "");
	// A port that does not exist gives null, so a caller has to check before using it.
	EXPECT_EQ(dev.find_ioport("port"), nullptr);
}
