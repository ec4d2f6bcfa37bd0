// The validity checker's check of every registered device type, with device
// types of this test program registered with deliberate faults.  The real
// device types linked here pass (see the registry test), so the report
// holds exactly the faults below.

#include "emu/runtime/validity_fixture.h"

#include "input/ioport.h"
#include "speaker.h"

#include <gtest/gtest.h>

#include <string>

namespace valtest {

// Passes VT_PLAIN to device_t whenever the four-argument constructor is used, whichever record
// asked for the device. vt_liar relies on that: its record creates this class, so the resulting
// device reports VT_PLAIN instead of vt_liar.
class vt_plain_device : public device_t
{
public:
	// Only declared here because the body names VT_PLAIN, which the definition macro provides
	// further down; the same holds for the ROM and port devices.
	vt_plain_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	vt_plain_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, type, tag, owner, clock) { }
protected:
	void on_start() override { }
};

// one class per registered type, each passing its own record
template <device_type_record const &Type>
class vt_device : public device_t
{
public:
	// Type is a reference template argument, so each record gives a distinct class with its own
	// typeid, and the device hands back exactly the record it was created from.
	vt_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : device_t(mconfig, Type, tag, owner, clock) { }
protected:
	void on_start() override { }
};

// Declares a ROM region that no entry loads anything into, which draws the "Empty ROM region"
// warning in the expected report.
class vt_roms_device : public device_t
{
public:
	vt_roms_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	compact_rom_entry const *rom_definition() const override;
protected:
	void on_start() override { }
};

// Carries a port whose tag contains a space, the one port error in the expected report.
class vt_ports_device : public device_t
{
public:
	vt_ports_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	ioport_constructor input_port_definition() const override;
protected:
	void on_start() override { }
};

} // namespace valtest

// These stand outside the namespace, so the classes are named with their full qualification and
// must already be declared above.
DEFINE_DEVICE_TYPE(VT_PLAIN, valtest::vt_plain_device, "vt_plain", "Val Types Plain")
DEFINE_DEVICE_TYPE(VT_ROMS, valtest::vt_roms_device, "vt_roms", "Val Types Roms")
DEFINE_DEVICE_TYPE(VT_PORTS, valtest::vt_ports_device, "vt_ports", "Val Types Ports")

namespace valtest {

vt_plain_device::vt_plain_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VT_PLAIN, tag, owner, clock) { }
vt_roms_device::vt_roms_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VT_ROMS, tag, owner, clock) { }
vt_ports_device::vt_ports_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VT_PORTS, tag, owner, clock) { }

// The region is 0x100 long and the list ends straight after it, with no load entry between.
compact_rom_entry const vt_roms[] = { rom_region("rom", 0x100), rom_end() };

compact_rom_entry const *vt_roms_device::rom_definition() const
{
	return vt_roms;
}

// The port tag is reported below the owner's, so "IN 0" on vt_ports appears as ':vt_ports:IN 0'.
void ports_of_vt_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	builder.begin_port("IN 0").alloc_field(IPT_OTHER, 0, 0x01, "Button");
}

ioport_constructor vt_ports_device::input_port_definition() const
{
	return &ports_of_vt_ports;
}

// records registered by hand, for faults the definition macro cannot make
extern device_type_record const vt_badname;
extern device_type_record const vt_twin_a;
extern device_type_record const vt_twin_b;
extern device_type_record const vt_samefull;
extern device_type_record const vt_long;
extern device_type_record const vt_noname;
extern device_type_record const vt_nosource;
extern device_type_record const vt_liar;
extern device_type_record const vt_features;
extern device_type_record const vt_selfparent;
extern device_type_record const vt_child;
extern device_type_record const vt_grandchild;
extern device_type_record const vt_clash;
extern device_type_record const vt_desc;

// Defines a record and a registrar object named after it: vt_child also yields vt_child_registrar.
// The creator and the typeid both come from vt_device<name>, so a device's class agrees with its
// record and the faults come from the arguments alone. The closing semicolon is part of the macro.
#define VT_RECORD(name, shortname, fullname, source, unemulated, imperfect, parent) \
	device_type_record const name{ &emu::detail::create_device<vt_device<name>>, typeid(vt_device<name>), shortname, fullname, source, unemulated, imperfect, parent, nullptr }; \
	emu::detail::device_type_registrar const name##_registrar(name);

// Reports show only the last path component, here "test_validity_types"; likewise
// "src/vorn/test/clash.cpp" is shown as "clash.cpp".
constexpr char const VT_SOURCE[] = "tests/emu/test_validity_types";

// Order matters: the later record of a clashing pair is the one reported, so vt_twin_b and
// vt_samefull are both blamed against vt_twin_a. In vt_features the two masks share bit
// 0x00000001, while 0x00400000 and 0x80000000 are reported as invalid; bit 0x10 draws no error.
// vt_child is acceptable because VT_PLAIN has no parent, but vt_grandchild makes the chain one
// step too long. vt_clash and vt_desc collide only with the system's clash_type.
VT_RECORD(vt_badname, "Bad-Name", "Val Bad Name", VT_SOURCE, 0, 0, nullptr)
VT_RECORD(vt_twin_a, "vt_twin", "Val Twin", VT_SOURCE, 0, 0, nullptr)
VT_RECORD(vt_twin_b, "vt_twin", "Val Twin B", VT_SOURCE, 0, 0, nullptr)
VT_RECORD(vt_samefull, "vt_samefull", "Val Twin", VT_SOURCE, 0, 0, nullptr)
VT_RECORD(vt_long, "vt_a_short_name_of_thirty_three_c", "Val Long", VT_SOURCE, 0, 0, nullptr)
VT_RECORD(vt_noname, "vt_noname", "", VT_SOURCE, 0, 0, nullptr)
VT_RECORD(vt_nosource, "vt_nosource", "Val No Source", "", 0, 0, nullptr)
VT_RECORD(vt_features, "vt_features", "Val Features", VT_SOURCE, 0x00400011, 0x80000001, nullptr)
VT_RECORD(vt_selfparent, "vt_selfparent", "Val Self Parent", VT_SOURCE, 0, 0, &vt_selfparent)
VT_RECORD(vt_child, "vt_child", "Val Child", VT_SOURCE, 0, 0, &VT_PLAIN)
VT_RECORD(vt_grandchild, "vt_grandchild", "Val Grandchild", VT_SOURCE, 0, 0, &vt_child)
VT_RECORD(vt_clash, "vt_clash", "Val Clash", VT_SOURCE, 0, 0, nullptr)
VT_RECORD(vt_desc, "vt_desc", "Clash Computer", VT_SOURCE, 0, 0, nullptr)

// creates a plain device, which reports the type VT_PLAIN
device_type_record const vt_liar{ &emu::detail::create_device<vt_plain_device>, typeid(vt_device<vt_liar>), "vt_liar", "Val Liar", VT_SOURCE, 0, 0, nullptr, nullptr };
// vt_liar is written without the macro, so it needs its own registrar. Its device reports
// VT_PLAIN, which costs three errors: the short name and the full name repeat those of vt_plain,
// and the class differs from the record's typeid.
emu::detail::device_type_registrar const vt_liar_registrar(vt_liar);

// Used as the type of the test system. Its short name is repeated by vt_clash and its full name by
// vt_desc.
device_type_record const clash_type = make_type("vt_clash", "Clash Computer", "src/vorn/test/clash.cpp");

} // namespace valtest


namespace {

using namespace valtest;

TEST(validity_device_types, names_sources_classes_features_and_parent_roms)
{
	// sizeof counts the terminating null, so 34 means 33 characters, one over the limit of 32.
	static_assert(sizeof("vt_a_short_name_of_thirty_three_c") == 34);

	game_driver const clash = make_system({ .type = &clash_type, .name = "vt_clash" });
	game_driver const *const table[] = { &clash };

	run_result const result = run_checks(table, nullptr);
	EXPECT_FALSE(result.ok);

	// The text of typeid names depends on the compiler, so the expected report takes them at run
	// time.
	std::string const plain_class = typeid(vt_plain_device).name();
	std::string const liar_class = typeid(vt_device<vt_liar>).name();
	// The record errors follow the order of the definitions above, so moving, adding or removing a
	// record means editing this text and the count. Of the 18 errors, vt_features gives three,
	// vt_selfparent two and vt_liar the last three.
	EXPECT_EQ(
			"18 errors, 2 warnings\n"
			"Errors:\n"
			"   Val Types Ports device 'vt_ports': ioport ':vt_ports:IN 0': Tag ':vt_ports:IN 0' contains spaces\n"
			"   Device test_validity_types(Bad-Name) short name contains invalid characters\n"
			"   Device test_validity_types(vt_twin) short name is a duplicate of test_validity_types(vt_twin)\n"
			"   Device test_validity_types(vt_samefull) name 'Val Twin' is a duplicate of test_validity_types(vt_twin)\n"
			"   Device short name must be 32 characters or less\n"
			"   Device test_validity_types(vt_noname) does not have name defined\n"
			"   Device vt_nosource does not have source defined\n"
			"   Device has invalid unemulated feature flags (0x00400000)\n"
			"   Device has invalid imperfect feature flags (0x80000000)\n"
			"   Device cannot have features that are both unemulated and imperfect (0x00000001)\n"
			"   Device has parent ROM set that identical to its type\n"
			"   Device has parent ROM set 'vt_selfparent' which has parent ROM set 'vt_selfparent'\n"
			"   Device has parent ROM set 'vt_child' which has parent ROM set 'vt_plain'\n"
			"   Device test_validity_types(vt_clash) short name is a duplicate of clash.cpp(vt_clash)\n"
			"   Device test_validity_types(vt_desc) name 'Clash Computer' is a duplicate of clash.cpp(vt_clash)\n"
			"   Device test_validity_types(vt_plain) short name is a duplicate of test_validity_types(vt_plain)\n"
			"   Device test_validity_types(vt_plain) name 'Val Types Plain' is a duplicate of test_validity_types(vt_plain)\n"
			"   Device test_validity_types(vt_plain) reports type '" + plain_class + "' (created with '" + liar_class + "')\n"
			"Warnings:\n"
			"   Val Types Roms device 'vt_roms': Empty ROM region 'rom' (warning)\n"
			"   Val Types Roms device 'vt_roms': Empty ROM region 'rom' (warning)\n"
			"\n",
			result.report);
}

TEST(validity_device_types, a_pattern_leaves_the_device_types_alone)
{
	game_driver const clash = make_system({ .type = &clash_type, .name = "vt_clash" });
	game_driver const *const table[] = { &clash };

	// Same system table as in the test above, but with a pattern in place of nullptr. Although
	// "vt_*" would also match the short names of the faulty device types, their errors do not
	// appear and the run succeeds.
	run_result const result = run_checks(table, "vt_*");
	EXPECT_TRUE(result.ok);
	EXPECT_EQ("", result.report);
}

} // anonymous namespace
