// The validity checker: its runs and reports, the tag rules, and the checks
// of system records, devices with their slot cards, ROM definitions and
// input ports, driven through systems built with deliberate faults.

#include "emu/runtime/validity_fixture.h"

#include "device/devfind.h"
#include "device/dislot.h"
#include "emucore.h"
#include "input/ioport.h"
#include "speaker.h"
#include "osdprint.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace valtest;

namespace valtest {

// a device with nothing to report
class val_plain_device : public device_t
{
public:
	// The constructors are only declared here because their bodies pass the type objects, such as
	// VAL_PLAIN, to device_t, and those objects are defined after the classes.
	val_plain_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
protected:
	void on_start() override { }
};

// reports one error whenever it is checked
class val_noisy_device : public device_t
{
public:
	val_noisy_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	// The text brings its own newline. The checker puts the device's type name and tag path in
	// front of it, so the tests can tell from the report which instance was checked and how often.
	void check_device_validity(validity_checker &valid) const override { osd_print_error("noisy card checked\n"); }
protected:
	void on_start() override { }
};

// reports an error of two lines
class val_multiline_device : public device_t
{
public:
	val_multiline_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	// Both lines go out in one print call, so they count as one error. The device prefix goes on
	// the first line, and the second is merely indented.
	void check_device_validity(validity_checker &valid) const override { osd_print_error("first line\nsecond line\n"); }
protected:
	void on_start() override { }
};

// says something on the verbose and the info channels
class val_chatty_device : public device_t
{
public:
	val_chatty_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	// The two channels are treated differently: the checker keeps the verbose text for its own
	// list, shown in verbose mode, while the info text is handed on to the next output handler.
	void check_device_validity(validity_checker &valid) const override
	{
		osd_print_verbose("chatty says hello\n");
		osd_print_info("chatty info\n");
	}
protected:
	void on_start() override { }
};

// A bare slot without behaviour of its own. Its options, default card and fixed state are set by
// the configuration code that adds it, so one class serves for the open and the fixed slots of
// these tests.
class val_slot_device : public device_t, public device_slot_interface
{
public:
	val_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
protected:
	void on_start() override { }
};

// a card with a fixed slot "sub" and an open slot "open", both defaulting to
// the noisy card
class val_hub_device : public device_t
{
public:
	val_hub_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	// Adds the two slots below the hub itself, so a hub plugged into "bus" yields paths such as
	// 'bus:hub:sub'.
	void add_device_configuration(machine_config &config) override;
protected:
	void on_start() override { }
};

// requires the I/O port "dips" below itself
class val_finder_device : public device_t
{
public:
	val_finder_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	// The finder resolves its tag against the device that owns it: in a device 'probe' it looks
	// for ':probe:dips'.
	required_ioport m_dips;
protected:
	void on_start() override { }
};

// a card with two BIOS sets, "v1" and "v2"
class val_biosy_device : public device_t
{
public:
	val_biosy_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	// The BIOS names in this list are what a configured BIOS tag is looked up in, so a card option
	// asking for "v2" is accepted and one asking for "v3" is reported.
	compact_rom_entry const *rom_definition() const override;
protected:
	void on_start() override { }
};

// declares the port "IN", enabled by its owner's port "DSW"
class val_ports_device : public device_t
{
public:
	val_ports_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	// The condition on the port's field looks one level up, so a system using this device has to
	// declare "DSW" on the owner, or the condition itself would be reported.
	ioport_constructor input_port_definition() const override;
protected:
	void on_start() override { }
};

// declares the port "^IN0", which is its owner's
class val_dupport_device : public device_t
{
public:
	val_dupport_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	ioport_constructor input_port_definition() const override;
protected:
	void on_start() override { }
};

} // namespace valtest

// These definitions stand at global scope, between the classes they name and the constructors that
// use them. The fourth argument is the full name that opens a device message, as in "Val Plain
// device 'dev': ...".
DEFINE_DEVICE_TYPE(VAL_PLAIN, valtest::val_plain_device, "val_plain", "Val Plain")
DEFINE_DEVICE_TYPE(VAL_NOISY, valtest::val_noisy_device, "val_noisy", "Val Noisy")
DEFINE_DEVICE_TYPE(VAL_MULTILINE, valtest::val_multiline_device, "val_multiline", "Val Multiline")
DEFINE_DEVICE_TYPE(VAL_CHATTY, valtest::val_chatty_device, "val_chatty", "Val Chatty")
DEFINE_DEVICE_TYPE(VAL_SLOT, valtest::val_slot_device, "val_slot", "Val Slot")
DEFINE_DEVICE_TYPE(VAL_HUB, valtest::val_hub_device, "val_hub", "Val Hub")
DEFINE_DEVICE_TYPE(VAL_FINDER, valtest::val_finder_device, "val_finder", "Val Finder")
DEFINE_DEVICE_TYPE(VAL_BIOSY, valtest::val_biosy_device, "val_biosy", "Val Biosy")
DEFINE_DEVICE_TYPE(VAL_PORTS, valtest::val_ports_device, "val_ports", "Val Ports")
DEFINE_DEVICE_TYPE(VAL_DUPPORT, valtest::val_dupport_device, "val_dupport", "Val Dup Port")

namespace valtest {

val_plain_device::val_plain_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VAL_PLAIN, tag, owner, clock) { }
val_noisy_device::val_noisy_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VAL_NOISY, tag, owner, clock) { }
val_multiline_device::val_multiline_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VAL_MULTILINE, tag, owner, clock) { }
val_chatty_device::val_chatty_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VAL_CHATTY, tag, owner, clock) { }
val_slot_device::val_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VAL_SLOT, tag, owner, clock), device_slot_interface(mconfig, *this) { }
val_hub_device::val_hub_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VAL_HUB, tag, owner, clock) { }
// The finder is bound to this device and to the tag "dips" on construction. The port is looked up
// later, so a missing one shows up in the check and not here.
val_finder_device::val_finder_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VAL_FINDER, tag, owner, clock), m_dips(*this, "dips") { }
val_biosy_device::val_biosy_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VAL_BIOSY, tag, owner, clock) { }
val_ports_device::val_ports_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VAL_PORTS, tag, owner, clock) { }
val_dupport_device::val_dupport_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VAL_DUPPORT, tag, owner, clock) { }

// Gives the two slots the same option and default, so that the fixed flag is their one difference.
// When the hub is plugged in as a card, an error from 'sub:noisy' without one from 'open:noisy'
// shows that only the fixed slot was filled.
void val_hub_device::add_device_configuration(machine_config &config)
{
	auto *const sub = static_cast<val_slot_device *>(config.add_device_by_type("sub", VAL_SLOT, 0));
	sub->add_card_option("noisy", VAL_NOISY);
	sub->set_default_option("noisy");
	sub->set_fixed(true);

	auto *const open = static_cast<val_slot_device *>(config.add_device_by_type("open", VAL_SLOT, 0));
	open->add_card_option("noisy", VAL_NOISY);
	open->set_default_option("noisy");
}

// Both files cover the same range of the region, 0 to 0xff, which is accepted since they belong to
// different BIOS sets. The last argument of a file is the number of its set, and the sets are
// numbered from 1 without a gap.
compact_rom_entry const biosy_roms[] = {
	rom_system_bios(1, "v1", "Version 1"),
	rom_system_bios(2, "v2", "Version 2"),
	rom_region("rom", 0x100),
	rom_file("v1.bin", 0, 0x100, "R0123abcd", 1),
	rom_file("v2.bin", 0, 0x100, "R89abcdef", 2),
	rom_end() };

compact_rom_entry const *val_biosy_device::rom_definition() const
{
	return biosy_roms;
}

void ports_of_val_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	// The caret climbs to the owner, so for a device 'sub' below the root the condition names
	// ':DSW'. The field is enabled when that port's value masked with 0x01 equals 0x01.
	builder.begin_port("IN").alloc_field(IPT_OTHER, 0, 0x01, "Button").set_field_condition(ioport_condition::EQUALS, "^DSW", 0x01, 0x01);
}

ioport_constructor val_ports_device::input_port_definition() const
{
	// Returns the function itself. It runs when the ports are built, with the device that declares
	// them as its owner argument, which is what relative tags are resolved against.
	return &ports_of_val_ports;
}

void ports_of_val_dupport(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	// For a device 'sub' below the root this tag resolves to ':IN0'. It clashes when the system
	// declares "IN0" as well.
	builder.begin_port("^IN0").alloc_field(IPT_OTHER, 0, 0x01, "Other");
}

ioport_constructor val_dupport_device::input_port_definition() const
{
	return &ports_of_val_dupport;
}

// the report of one item as the checker formats it: header, counts, the
// lists indented by three blanks, an empty line
std::string item_report(std::string const &header, std::vector<std::string> const &errors, std::vector<std::string> const &warnings)
{
	// An item without messages leaves no trace in a run that is not verbose, so clean cases can go
	// through the same comparison as faulty ones, with two empty lists.
	if (errors.empty() && warnings.empty())
		return std::string();
	// The header ends in a colon and a blank, and the counts follow on the same line. The plural
	// is fixed: one error reads "1 errors".
	std::string result = header + std::to_string(errors.size()) + " errors, " + std::to_string(warnings.size()) + " warnings\n";
	if (!errors.empty())
	{
		result += "Errors:\n";
		// Messages are joined as they are. The caller supplies the final newline, and for a
		// message of several lines also the indentation of the second and later ones.
		for (std::string const &error : errors)
			result += "   " + error;
	}
	if (!warnings.empty())
	{
		result += "Warnings:\n";
		for (std::string const &warning : warnings)
			result += "   " + warning;
	}
	// The closing empty line belongs to the item, so the expected text for several systems is a
	// plain concatenation of their reports in table order.
	return result + "\n";
}

// Systems hold the address of their type, so these shared records live at namespace scope. Report
// headers show just the last part of the source path, here "alpha.cpp".
device_type_record const alpha_type = make_type("alpha", "Alpha Computer", "src/vorn/test/alpha.cpp");
device_type_record const beta_type = make_type("beta", "Beta Computer", "src/vorn/test/beta.cpp");
device_type_record const gamma_type = make_type("gamma", "Gamma Computer", "src/vorn/test/gamma.cpp");

} // namespace valtest


namespace {

//**************************************************************************
//  RUNS AND REPORTS
//**************************************************************************

TEST(validity_checker, tag_rules)
{
	// The generic names are matched whole: 'main' is refused but 'mainly' passes. The part after
	// the last colon is the one measured, so 'bus:' fails for its empty end, and such a tag draws
	// two messages from one call.
	struct { char const *tag; char const *expected; } const cases[] = {
		{ "maincpu", "" },
		{ "sub:cpu.1^$_", "" },
		{ "main", "Invalid generic tag 'main' used\n" },
		{ "audio", "Invalid generic tag 'audio' used\n" },
		{ "right", "Invalid generic tag 'right' used\n" },
		{ "mainly", "" },
		{ "MainCpu", "Tag 'MainCpu' contains upper-case characters\n" },
		{ "main cpu", "Tag 'main cpu' contains spaces\n" },
		{ "cpu#1", "Tag 'cpu#1' contains invalid character '#'\n" },
		{ "cpu-1", "Tag 'cpu-1' contains invalid character '-'\n" },
		// the scan stops at the first problem
		{ "a B#", "Tag 'a B#' contains spaces\n" },
		{ "bus:", "Found 0-length tag\nTag 'bus:' is too short (must be at least 1 characters)\n" },
		{ "", "Found 0-length tag\nTag '' is too short (must be at least 1 characters)\n" },
	};

	validity_checker checker;
	for (auto const &entry : cases)
	{
		// A new capture for every tag starts with an empty report. The checker is used outside a
		// run here, so its messages arrive bare, without header, counts or indentation.
		report_capture capture;
		checker.check_tag(entry.tag);
		EXPECT_EQ(entry.expected, capture.report) << "tag '" << entry.tag << "'";
	}
}

// The first call with a key records it and returns false, and a later call with the same key
// returns true. Asking therefore changes the state, and the order of these three calls matters.
TEST(validity_checker, keys_are_seen_once)
{
	validity_checker checker;
	EXPECT_FALSE(checker.check_key_seen("softlist/alpha_cart"));
	EXPECT_TRUE(checker.check_key_seen("softlist/alpha_cart"));
	EXPECT_FALSE(checker.check_key_seen("softlist/beta_cart"));
}

void with_speaker(machine_config &config, device_t &owner)
{
	// Provides the sound hardware that a system with flags 0 needs. Without it the system would be
	// reported for the missing MACHINE_NO_SOUND flags.
	config.add_device_by_type("speaker", SPEAKER, 0);
}

TEST(validity_checker, clean_system_passes_without_report)
{
	// Designated initializers have to follow the order in which the members are declared, and
	// members left out take their defaults. Flags are set to 0 on purpose, so that the speaker is
	// what satisfies the sound check.
	game_driver const system = make_system({ .type = &alpha_type, .name = "alpha", .flags = 0, .creator = &with_speaker });
	run_result const result = check_one(system);
	EXPECT_TRUE(result.ok);
	EXPECT_EQ(0, result.errors);
	EXPECT_EQ(0, result.warnings);
	EXPECT_EQ("", result.report);
}

// A region with a size but no entry to fill it. As it is also the last region of the list, it is
// warned about twice, while an empty region followed by another is warned about once.
compact_rom_entry const empty_region_roms[] = { rom_region("maincpu", 0x1000), rom_end() };

TEST(validity_checker, warnings_alone_fail_a_run)
{
	game_driver const system = make_system({ .type = &alpha_type, .name = "alpha", .rom = empty_region_roms });
	run_result const result = check_one(system);
	// The run fails although the error count is 0: a result is ok only if there are no warnings
	// either.
	EXPECT_FALSE(result.ok);
	EXPECT_EQ(0, result.errors);
	EXPECT_EQ(2, result.warnings);
	EXPECT_EQ(
			"Driver alpha (file alpha.cpp): 0 errors, 2 warnings\n"
			"Warnings:\n"
			"   Empty ROM region 'maincpu' (warning)\n"
			"   Empty ROM region 'maincpu' (warning)\n"
			"\n",
			result.report);
}

void with_multiline(machine_config &config, device_t &owner)
{
	config.add_device_by_type("multi", VAL_MULTILINE, 0);
}

TEST(validity_checker, report_groups_errors_and_warnings_with_device_prefix_and_indented_lines)
{
	// Combines an error from a child device with warnings from the root's ROM list, so that both
	// sections and both message forms appear in one report.
	game_driver const system = make_system({ .type = &alpha_type, .name = "alpha", .creator = &with_multiline, .rom = empty_region_roms });
	run_result const result = check_one(system);
	EXPECT_FALSE(result.ok);
	// One call that printed two lines counts once.
	EXPECT_EQ(1, result.errors);
	EXPECT_EQ(2, result.warnings);
	// the root device's messages carry no prefix
	EXPECT_EQ(
			"Driver alpha (file alpha.cpp): 1 errors, 2 warnings\n"
			"Errors:\n"
			"   Val Multiline device 'multi': first line\n"
			"   second line\n"
			"Warnings:\n"
			"   Empty ROM region 'maincpu' (warning)\n"
			"   Empty ROM region 'maincpu' (warning)\n"
			"\n",
			result.report);
}

void with_chatty(machine_config &config, device_t &owner)
{
	config.add_device_by_type("chatty", VAL_CHATTY, 0);
}

TEST(validity_checker, verbose_messages_are_listed_only_when_verbose)
{
	game_driver const system = make_system({ .type = &alpha_type, .name = "alpha", .creator = &with_chatty });

	// The same system is checked twice, first quietly. The hello message is dropped without trace,
	// and having been sent does not make the run fail.
	run_result const quiet = check_one(system);
	EXPECT_TRUE(quiet.ok);
	EXPECT_EQ("", quiet.report);
	// channels other than error, warning and verbose go through unchanged
	ASSERT_EQ(1U, quiet.passed.size());
	// Entries of this list are pairs of channel and text. The info message has no device prefix
	// here, which shows that the checker did not format it.
	EXPECT_EQ(OSD_OUTPUT_CHANNEL_INFO, quiet.passed[0].first);
	EXPECT_EQ("chatty info\n", quiet.passed[0].second);

	run_result const verbose = check_one(system, true);
	EXPECT_TRUE(verbose.ok);
	EXPECT_EQ(0, verbose.errors);
	// Written out by hand because item_report knows neither this header nor the Messages section.
	// In verbose mode a system gets its block even with no errors and no warnings.
	EXPECT_EQ(
			"Validating driver alpha (alpha.cpp)...\n"
			"0 errors, 0 warnings\n"
			"Messages:\n"
			"   Val Chatty device 'chatty': chatty says hello\n"
			"\n",
			verbose.report);
}

// The bad years serve as markers. A system that is checked leaves exactly one error naming its own
// year, so a year that is absent from the report proves that its system was skipped.
TEST(validity_checker, pattern_selects_systems_and_hidden_ones_are_skipped)
{
	game_driver const alpha = make_system({ .type = &alpha_type, .name = "alpha", .year = "19x4" });
	game_driver const beta = make_system({ .type = &beta_type, .name = "beta", .year = "19x5" });
	game_driver const hidden = make_system({ .type = &gamma_type, .name = "_hidden", .year = "19x6" });
	game_driver const *const table[] = { &hidden, &alpha, &beta };

	run_result const one = run_checks(table, "b*");
	EXPECT_FALSE(one.ok);
	EXPECT_EQ(item_report("Driver beta (file beta.cpp): ", { "Driver has an invalid year '19x5'\n" }, { }), one.report);

	run_result const all = run_checks(table, "*");
	// Two errors and not three: "*" takes in alpha and beta, but the name that begins with an
	// underscore stays out, though its record is just as faulty.
	EXPECT_EQ(2, all.errors);
	EXPECT_EQ(
			item_report("Driver alpha (file alpha.cpp): ", { "Driver has an invalid year '19x4'\n" }, { }) +
			item_report("Driver beta (file beta.cpp): ", { "Driver has an invalid year '19x5'\n" }, { }),
			all.report);
}

TEST(validity_checker, pattern_matching_nothing_is_fatal_with_exit_code_5)
{
	game_driver const alpha = make_system({ .type = &alpha_type, .name = "alpha" });
	game_driver const *const table[] = { &alpha };

	// The checker is built by hand because the test needs to catch the exception and to use the
	// same checker again afterwards. The capture is declared first, so it is destroyed after the
	// checker.
	emu_options options;
	report_capture capture;
	validity_checker checker(options, false, table);
	// A try block is used instead of EXPECT_THROW because the exit status and the text of the
	// exception are examined too. If nothing is thrown, FAIL ends the test at once.
	try
	{
		checker.check_all("zzz");
		FAIL() << "no fatal error";
	}
	catch (emu_fatalerror const &err)
	{
		EXPECT_EQ(5, err.exit_status());
		EXPECT_STREQ("No matching systems found for 'zzz'", err.what());
	}
	// the checker has left the output stack
	EXPECT_EQ(&capture, osd_output::top_handler());

	// the placeholder-like hidden names are not reachable by a pattern either
	EXPECT_THROW(checker.check_all("_*"), emu_fatalerror);
}

void broken_configuration(machine_config &config, device_t &owner)
{
	// Thrown while the machine configuration is being built, before there are devices to check.
	// The newline in the text becomes the end of the reported message.
	throw emu_fatalerror("Broken configuration\n");
}

TEST(validity_checker, fatal_error_in_one_system_is_reported_and_the_run_goes_on)
{
	game_driver const alpha = make_system({ .type = &alpha_type, .name = "alpha", .creator = &broken_configuration });
	// The faulty year makes the second system visible in the report. If the run stopped at alpha's
	// exception, beta's error would be missing.
	game_driver const beta = make_system({ .type = &beta_type, .name = "beta", .year = "19 85" });
	game_driver const *const table[] = { &alpha, &beta };

	run_result const result = run_checks(table, "*");
	EXPECT_FALSE(result.ok);
	EXPECT_EQ(2, result.errors);
	// The exception is turned into an ordinary error of the system in which it was thrown, with
	// "Fatal error " put before its text, and it counts like any other: one from alpha and one
	// from beta.
	EXPECT_EQ(
			item_report("Driver alpha (file alpha.cpp): ", { "Fatal error Broken configuration\n" }, { }) +
			item_report("Driver beta (file beta.cpp): ", { "Driver has an invalid year '19 85'\n" }, { }),
			result.report);
}

TEST(validity_checker, systems_of_one_source_file)
{
	// Shares its source path with alpha_type but has a name and description of its own, so that no
	// duplicate messages get in the way.
	device_type_record const alpha2_type = make_type("alpha2", "Alpha Computer II", "src/vorn/test/alpha.cpp");
	game_driver const alpha = make_system({ .type = &alpha_type, .name = "alpha", .year = "x" });
	game_driver const alpha2 = make_system({ .type = &alpha2_type, .name = "alpha2", .year = "y" });
	game_driver const beta = make_system({ .type = &beta_type, .name = "beta", .year = "z" });
	game_driver const *const table[] = { &alpha, &alpha2, &beta };

	emu_options options;
	report_capture capture;
	// The second argument selects quick mode, which the checker reports back through quick_mode().
	validity_checker checker(options, true, table);
	EXPECT_TRUE(checker.quick_mode());
	// The system passed in serves to name a source file. Alpha is checked as well, in table order
	// before alpha2, and beta is left out because it comes from another file.
	checker.check_systems_of_source(alpha2);
	EXPECT_EQ(2, checker.error_count());
	EXPECT_EQ(
			item_report("Driver alpha (file alpha.cpp): ", { "Driver has an invalid year 'x'\n" }, { }) +
			item_report("Driver alpha2 (file alpha.cpp): ", { "Driver has an invalid year 'y'\n" }, { }),
			capture.report);
	// After the run the capture is the top output handler again, so the checker has taken itself
	// off the stack.
	EXPECT_EQ(&capture, osd_output::top_handler());
}


//**************************************************************************
//  SYSTEM RECORDS
//**************************************************************************

TEST(validity_system_record, duplicate_names_and_descriptions)
{
	// Name and description are the same while the paths differ, so the messages can show which of
	// the two came first.
	device_type_record const first = make_type("dupe", "Same Name", "src/vorn/test/first.cpp");
	device_type_record const second = make_type("dupe", "Same Name", "src/vorn/test/second.cpp");
	game_driver const one = make_system({ .type = &first, .name = "dupe" });
	game_driver const two = make_system({ .type = &second, .name = "dupe" });
	game_driver const *const table[] = { &one, &two };

	run_result const result = run_checks(table, "dupe");
	// Names and descriptions are remembered as the systems are checked. The first one finds
	// nothing to clash with and stays clean, and the second is reported once for each of the two.
	EXPECT_EQ(
			item_report("Driver dupe (file second.cpp): ", {
					"Driver name is a duplicate of first.cpp(dupe)\n",
					"Driver description is a duplicate of first.cpp(dupe)\n" }, { }),
			result.report);
}

TEST(validity_system_record, clones)
{
	device_type_record const types[] = {
		make_type("base", "Base", "src/vorn/test/clones.cpp"),
		make_type("biosys", "BIOS Set", "src/vorn/test/clones.cpp"),
		make_type("clone1", "Clone 1", "src/vorn/test/clones.cpp"),
		make_type("clone2", "Clone 2", "src/vorn/test/clones.cpp"),
		make_type("onbios", "On BIOS", "src/vorn/test/clones.cpp"),
		make_type("orphan", "Orphan", "src/vorn/test/clones.cpp"),
		make_type("selfy", "Selfy", "src/vorn/test/clones.cpp") };
	// The name and description of every system differ, so only the parent links can cause errors.
	// clone1 has a parent without a parent and is accepted. clone2 leads to clone1 and on to base,
	// one step too many.
	game_driver const systems[] = {
		make_system({ .type = &types[0], .name = "base" }),
		make_system({ .type = &types[1], .name = "biosys", .flags = SILENT | MACHINE_IS_BIOS_ROOT }),
		make_system({ .type = &types[2], .name = "clone1", .parent = "base" }),
		make_system({ .type = &types[3], .name = "clone2", .parent = "clone1" }),
		make_system({ .type = &types[4], .name = "onbios", .parent = "biosys" }),
		// with few systems a missing parent is not noticed
		make_system({ .type = &types[5], .name = "orphan", .parent = "nothere" }),
		make_system({ .type = &types[6], .name = "selfy", .parent = "selfy" }) };
	game_driver const *const table[] = { &systems[0], &systems[1], &systems[2], &systems[3], &systems[4], &systems[5], &systems[6] };

	run_result const result = run_checks(table, "*");
	// selfy gets both messages because its parent, being itself, has a parent as well. onbios is
	// accepted with a BIOS root as its parent.
	EXPECT_EQ(
			item_report("Driver clone2 (file clones.cpp): ", { "Driver is a clone of a clone\n" }, { }) +
			item_report("Driver selfy (file clones.cpp): ", { "Driver is a clone of itself\n", "Driver is a clone of a clone\n" }, { }),
			result.report);
}

TEST(validity_system_record, missing_parent_is_noticed_in_a_long_list)
{
	// All systems can share one type here because the run checks a single one of them, so the
	// repeated description is not met.
	device_type_record const type = make_type("many", "Many", "src/vorn/test/many.cpp");
	// Adding to the end of a deque does not move the elements already in it. The table of pointers
	// is nevertheless filled only after the last system has been added.
	std::deque<game_driver> systems;
	std::vector<game_driver const *> table;
	systems.push_back(make_system({ .type = &type, .name = "orphan", .parent = "nothere" }));
	for (int index = 0; index < 100; ++index)
	{
		// The numbers run from 1000 to 1099. Four digits throughout keep the names in ascending
		// order as text, and "orphan" sorts before them.
		std::string const name = "s" + std::to_string(1000 + index);
		systems.push_back(make_system({ .type = &type, .name = name.c_str() }));
	}
	for (game_driver const &system : systems)
		table.push_back(&system);
	// The length is what this test is about: a list of seven systems lets a missing parent pass,
	// and this one of 101 does not.
	ASSERT_EQ(101U, table.size());

	run_result const result = run_checks(table, "orphan");
	EXPECT_EQ(item_report("Driver orphan (file many.cpp): ", { "Driver is a clone of nonexistent driver nothere\n" }, { }), result.report);
}

TEST(validity_system_record, names_and_years)
{
	// A year may hold digits, '?' and '+'. A bad name or year brings one message however many
	// characters are wrong: '1984a!' has two and 'Bad.Name' has capitals as well as a dot.
	struct { char const *name; char const *year; std::vector<std::string> errors; } const cases[] = {
		{ "good_1", "1984", { } },
		{ "good", "198?", { } },
		{ "good", "19??+", { } },
		{ "good", "19 84", { "Driver has an invalid year '19 84'\n" } },
		{ "good", "1984a!", { "Driver has an invalid year '1984a!'\n" } },
		{ "bad-name", "1984", { "Driver name contains invalid characters\n" } },
		{ "Bad.Name", "1984", { "Driver name contains invalid characters\n" } },
	};
	for (auto const &entry : cases)
	{
		game_driver const system = make_system({ .type = &alpha_type, .name = entry.name, .year = entry.year });
		// Every case gets a run of its own, so the repeated name "good" and the shared description
		// are not reported as duplicates.
		run_result const result = check_one(system);
		EXPECT_EQ(item_report(std::string("Driver ") + entry.name + " (file alpha.cpp): ", entry.errors, { }), result.report) << entry.name << " " << entry.year;
	}
}

TEST(validity_system_record, compatible_systems)
{
	device_type_record const types[] = {
		make_type("base", "Base", "src/vorn/test/compat.cpp"),
		make_type("compy", "Compy", "src/vorn/test/compat.cpp"),
		make_type("kid", "Kid", "src/vorn/test/compat.cpp"),
		make_type("nocompat", "No Compat", "src/vorn/test/compat.cpp"),
		make_type("ping", "Ping", "src/vorn/test/compat.cpp"),
		make_type("pong", "Pong", "src/vorn/test/compat.cpp"),
		make_type("tail", "Tail", "src/vorn/test/compat.cpp") };
	// "0" means no compatible system, which is why nocompat may have a parent while kid may not.
	// From ping the chain goes to pong and back to ping. From tail it goes to ping, pong and ping
	// again, so the walk has to end without meeting tail.
	game_driver const systems[] = {
		make_system({ .type = &types[0], .name = "base" }),
		make_system({ .type = &types[1], .name = "compy", .compatible = "nothere" }),
		make_system({ .type = &types[2], .name = "kid", .parent = "base", .compatible = "base" }),
		make_system({ .type = &types[3], .name = "nocompat", .parent = "base", .compatible = "0" }),
		make_system({ .type = &types[4], .name = "ping", .compatible = "pong" }),
		make_system({ .type = &types[5], .name = "pong", .compatible = "ping" }),
		// leads into a loop that does not come back to it
		make_system({ .type = &types[6], .name = "tail", .compatible = "ping" }) };
	game_driver const *const table[] = { &systems[0], &systems[1], &systems[2], &systems[3], &systems[4], &systems[5], &systems[6] };

	run_result const result = run_checks(table, "*");
	// compy's missing partner is reported even in this list of seven systems, unlike a missing
	// parent. tail has no entry, since the loop it leads into is charged to ping and pong.
	EXPECT_EQ(
			item_report("Driver compy (file compat.cpp): ", { "Driver is listed as compatible with nonexistent driver nothere\n" }, { }) +
			item_report("Driver kid (file compat.cpp): ", { "Driver cannot be both a clone and listed as compatible with another system\n" }, { }) +
			item_report("Driver ping (file compat.cpp): ", { "Driver is recursively compatible with itself\n" }, { }) +
			item_report("Driver pong (file compat.cpp): ", { "Driver is recursively compatible with itself\n" }, { }),
			result.report);
}

TEST(validity_system_record, sound_hardware_and_feature_flags)
{
	// The two numbers after the path are the masks of unemulated and of imperfect features, and
	// the last argument is the parent ROM type. With 0x10 in the first mask, "nosnd" passes with
	// flags 0 and no speaker, where "mute" is reported.
	device_type_record const silent_sound = make_type("nosnd", "No Sound", "src/vorn/test/sound.cpp", 0x10);
	// The masks hold three faults: 0x00400000 is not a valid unemulated feature, 0x80000000 is not
	// a valid imperfect one, and 0x00400011 & 0x80000001 leaves 0x00000001 in both. The bit 0x10
	// adds the fourth message, as the system claims to have no sound hardware.
	device_type_record const bad_masks = make_type("masks", "Masks", "src/vorn/test/sound.cpp", 0x00400011, 0x80000001);
	device_type_record const rom_source = make_type("romsrc", "ROM Source", "src/vorn/test/sound.cpp");
	device_type_record const with_parent_rom = make_type("withrom", "With ROM", "src/vorn/test/sound.cpp", 0, 0, &rom_source);

	// The types come from two source files, so each case also names the file that its header must
	// show.
	struct { game_driver system; char const *file; std::vector<std::string> errors; } const cases[] = {
		{ make_system({ .type = &alpha_type, .name = "mute", .flags = 0 }), "alpha.cpp", { "Driver is missing MACHINE_NO_SOUND or MACHINE_NO_SOUND_HW flag\n" } },
		{ make_system({ .type = &alpha_type, .name = "loud", .flags = 0, .creator = &with_speaker }), "alpha.cpp", { } },
		{ make_system({ .type = &alpha_type, .name = "biosroot", .flags = MACHINE_IS_BIOS_ROOT }), "alpha.cpp", { } },
		{ make_system({ .type = &silent_sound, .name = "nosnd", .flags = 0 }), "sound.cpp", { } },
		{ make_system({ .type = &bad_masks, .name = "masks" }), "sound.cpp", {
				"Driver has invalid unemulated feature flags (0x00400000)\n",
				"Driver has invalid imperfect feature flags (0x80000000)\n",
				"Driver cannot have features that are both unemulated and imperfect (0x00000001)\n",
				"Machine without sound hardware cannot have unemulated/imperfect sound\n" } },
		{ make_system({ .type = &with_parent_rom, .name = "withrom" }), "sound.cpp", { "Driver has parent ROM device type 'romsrc'\n" } },
	};
	for (auto const &entry : cases)
	{
		run_result const result = check_one(entry.system);
		EXPECT_EQ(item_report(std::string("Driver ") + entry.system.name + " (file " + entry.file + "): ", entry.errors, { }), result.report) << entry.system.name;
	}
}


//**************************************************************************
//  DEVICES AND SLOT CARDS
//**************************************************************************

void with_bad_device_tags(machine_config &config, device_t &owner)
{
	// "CPU" and "cpu" are different tags, so the first is reported for its capitals alone. The
	// duplicate message comes from the second "cpu".
	config.add_device_by_type("CPU", VAL_PLAIN, 0);
	config.add_device_by_type("cpu", VAL_PLAIN, 0);
	config.add_device_by_type("cpu", VAL_PLAIN, 0);
	// a configured BIOS that the device's (absent) ROM definition lacks
	config.add_device_by_type("dev", VAL_PLAIN, 0)->set_default_bios_tag("fast");
}

TEST(validity_devices, device_tags_and_configured_bios)
{
	game_driver const system = make_system({ .type = &alpha_type, .name = "alpha", .creator = &with_bad_device_tags });
	run_result const result = check_one(system);
	// The BIOS message comes first although 'dev' was added last, because the configured BIOS
	// names are checked before the device tags.
	EXPECT_EQ(
			item_report("Driver alpha (file alpha.cpp): ", {
					"Val Plain device 'dev': Configured BIOS 'fast' not found\n",
					"Val Plain device 'CPU': Tag 'CPU' contains upper-case characters\n",
					"Val Plain device 'cpu': Multiple devices with the same tag defined\n" }, { }),
			result.report);
}

// The options are passed as pointers to the types and dereferenced when they are added. A null
// default leaves the slot empty in the plain configuration.
void add_slot(machine_config &config, char const *tag, char const *default_option, bool fixed, std::initializer_list<std::pair<char const *, device_type_record const *>> options)
{
	auto *const slot = static_cast<val_slot_device *>(config.add_device_by_type(tag, VAL_SLOT, 0));
	for (auto const &option : options)
		slot->add_card_option(option.first, *option.second);
	slot->set_default_option(default_option);
	slot->set_fixed(fixed);
}

// "bus": open, default noisy, offers hub, noisy and plain; "fix": fixed,
// default noisy; "ext" and "ext2": open, no default, offer noisy and plain
void with_slots(machine_config &config, device_t &owner)
{
	// The noisy card is the default of "bus" and of "fix", so it is part of the configuration
	// there. In "ext" and "ext2" it appears only when the checker plugs it in. The plain cards
	// report nothing.
	add_slot(config, "bus", "noisy", false, { { "plain", &VAL_PLAIN }, { "noisy", &VAL_NOISY }, { "hub", &VAL_HUB } });
	add_slot(config, "fix", "noisy", true, { { "noisy", &VAL_NOISY }, { "plain", &VAL_PLAIN } });
	add_slot(config, "ext", nullptr, false, { { "plain", &VAL_PLAIN }, { "noisy", &VAL_NOISY } });
	add_slot(config, "ext2", nullptr, false, { { "plain", &VAL_PLAIN }, { "noisy", &VAL_NOISY } });
}

TEST(validity_devices, slot_cards_are_plugged_checked_and_removed)
{
	game_driver const system = make_system({ .type = &alpha_type, .name = "alpha", .creator = &with_slots });

	// the default card is checked once, as part of the configuration; the
	// hub's fixed slot receives its default card, its open slot stays empty
	run_result const full = check_one(system);
	// The noisy device is found in five places, and 'bus:noisy' is listed once although it is both
	// an option and the default. No line names 'bus:hub:open:noisy', since the hub's open slot was
	// left empty.
	EXPECT_EQ(
			item_report("Driver alpha (file alpha.cpp): ", {
					"Val Noisy device 'bus:hub:sub:noisy': noisy card checked\n",
					"Val Noisy device 'bus:noisy': noisy card checked\n",
					"Val Noisy device 'fix:noisy': noisy card checked\n",
					"Val Noisy device 'ext:noisy': noisy card checked\n",
					"Val Noisy device 'ext2:noisy': noisy card checked\n" }, { }),
			full.report);

	// quick mode checks each card type once per run
	run_result const quick = check_one(system, false, true);
	// The line for 'ext2' is gone because the noisy card was already plugged into 'ext' in this
	// run. The noisy devices in 'bus' and 'fix' and the one inside the hub do not count as that
	// first time, or 'ext' would be missing too.
	EXPECT_EQ(
			item_report("Driver alpha (file alpha.cpp): ", {
					"Val Noisy device 'bus:hub:sub:noisy': noisy card checked\n",
					"Val Noisy device 'bus:noisy': noisy card checked\n",
					"Val Noisy device 'fix:noisy': noisy card checked\n",
					"Val Noisy device 'ext:noisy': noisy card checked\n" }, { }),
			quick.report);
}

void with_finders(machine_config &config, device_t &owner)
{
	// The same finder type is used as a card and as a fixed part of the system. Neither has its
	// port, so the different treatment of the two can be seen in a single report.
	add_slot(config, "ext", nullptr, false, { { "finder", &VAL_FINDER } });
	config.add_device_by_type("probe", VAL_FINDER, 0);
}

void ports_for_probe(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	// The owner is the root device here, so the tag becomes ':probe:dips', which is the very tag
	// the finder of 'probe' looks for.
	builder.begin_port("probe:dips").alloc_field(IPT_OTHER, 0, 0x01, "Switch");
}

TEST(validity_devices, finders_see_the_ports_of_the_system_but_cards_report_none_missing)
{
	game_driver const without_port = make_system({ .type = &alpha_type, .name = "alpha", .creator = &with_finders });
	// One message for 'probe' and none for 'ext:finder'. The card lacks its port just the same,
	// but missing objects are not reported for cards plugged in by the checker.
	EXPECT_EQ(
			item_report("Driver alpha (file alpha.cpp): ", { "Val Finder device 'probe': Required I/O port ':probe:dips' not found\n" }, { }),
			check_one(without_port).report);

	game_driver const with_port = make_system({ .type = &alpha_type, .name = "alpha", .creator = &with_finders, .ipt = &ports_for_probe });
	EXPECT_EQ("", check_one(with_port).report);
}

void with_bios_cards(machine_config &config, device_t &owner)
{
	auto *const good = static_cast<val_slot_device *>(config.add_device_by_type("good", VAL_SLOT, 0));
	// The BIOS is set on the card option and not on a device, so it takes effect once the checker
	// has plugged the card in. "v2" is one of the two sets that VAL_BIOSY defines.
	good->add_card_option("biosy", VAL_BIOSY).default_bios("v2");
	auto *const bad = static_cast<val_slot_device *>(config.add_device_by_type("bad", VAL_SLOT, 0));
	bad->add_card_option("biosy", VAL_BIOSY).default_bios("v3");
}

TEST(validity_devices, card_option_bios_must_exist)
{
	game_driver const system = make_system({ .type = &alpha_type, .name = "alpha", .creator = &with_bios_cards });
	// The message names the card 'bad:biosy' and not its slot, because the ROM definition that
	// lacks "v3" is the card's.
	EXPECT_EQ(
			item_report("Driver alpha (file alpha.cpp): ", { "Val Biosy device 'bad:biosy': Configured BIOS 'v3' not found\n" }, { }),
			check_one(system).report);
}


//**************************************************************************
//  ROM DEFINITIONS
//**************************************************************************

// the root device's definitions: messages carry no device prefix
std::string check_roms_of(compact_rom_entry const *roms)
{
	// The root device is given this list as its ROM definition, while the type and the lack of
	// devices stay the same, so what is reported comes from the list.
	game_driver const system = make_system({ .type = &alpha_type, .name = "romtest", .rom = roms });
	return check_one(system).report;
}

// One character more than the 127 allowed. The ROM entries take a pointer into this string, so it
// must outlive the lists that are built from it.
std::string const LONG_LABEL(128, 'a');

TEST(validity_roms, regions)
{
	// The two files cover 0 to 0xfff and 0x1000 to 0x1fff and so fill the region exactly, without
	// running past its end.
	compact_rom_entry const clean[] = { rom_region("maincpu", 0x2000), rom_file("a.bin", 0, 0x1000), rom_file("b.bin", 0x1000, 0x1000), rom_end() };
	compact_rom_entry const null_name[] = { rom_region(nullptr, 0x100), rom_file("a.bin", 0, 0x100), rom_end() };
	compact_rom_entry const upper_tag[] = { rom_region("MainCPU", 0x100), rom_file("a.bin", 0, 0x100), rom_end() };
	// The two regions are declared by short tags. The message shows the full tag, with the colon
	// of the root device.
	compact_rom_entry const twice[] = { rom_region("maincpu", 0x100), rom_file("a.bin", 0, 0x100), rom_region("maincpu", 0x100), rom_file("b.bin", 0, 0x100), rom_end() };
	// An erased region and one for disks may be without files. "gap" may not, and its single
	// warning comes when the next region begins.
	compact_rom_entry const gaps[] = {
		rom_region("erased", 0x100, REGION_ERASE), rom_region("disk", 0, REGION_DISK), rom_region("gap", 0x100),
		rom_region("prg", 0x100), rom_file("a.bin", 0, 0x100), rom_end() };
	compact_rom_entry const empty_last[] = { rom_region("prg", 0x100), rom_file("a.bin", 0, 0x100), rom_region("tail", 0x100), rom_end() };
	// A parameter entry puts nothing into the region, so the region still counts as empty.
	compact_rom_entry const parameter_only[] = { rom_region("prg", 0x100), rom_entry_of(ROM_KIND_PARAMETER, 0, 0), rom_end() };
	// An ignore entry counts as contents. Its length of 0x1000 is far beyond the region's 0x100,
	// and that is not reported either.
	compact_rom_entry const ignore_only[] = { rom_region("prg", 0x100), rom_entry_of(ROM_KIND_IGNORE, 0, 0x1000), rom_end() };
	// No region is open when the first file is met, so there is no size to compare it with. The
	// smaller region that follows is not applied to it afterwards.
	compact_rom_entry const before_region[] = { rom_file("early.bin", 0, 0x1000), rom_region("prg", 0x10), rom_file("a.bin", 0, 0x10), rom_end() };

	struct { char const *what; compact_rom_entry const *roms; std::vector<std::string> errors; std::vector<std::string> warnings; } const cases[] = {
		{ "clean", clean, { }, { } },
		// the region's name is gone, and the file after it is not counted
		{ "null name", null_name, { "ROM_REGION tag with nullptr name\n" }, { "Empty ROM region '' (warning)\n", "Empty ROM region '' (warning)\n" } },
		{ "upper-case tag", upper_tag, { "Tag 'MainCPU' contains upper-case characters\n" }, { } },
		{ "same tag twice", twice, { "Multiple ROM_REGIONs with the same tag ':maincpu' defined\n" }, { } },
		{ "erased, disk and empty regions", gaps, { }, { "Empty ROM region 'gap' (warning)\n" } },
		{ "empty last region", empty_last, { }, { "Empty ROM region 'tail' (warning)\n", "Empty ROM region 'tail' (warning)\n" } },
		{ "parameter only", parameter_only, { }, { "Empty ROM region 'prg' (warning)\n", "Empty ROM region 'prg' (warning)\n" } },
		{ "ignore only", ignore_only, { }, { } },
		{ "file before any region", before_region, { }, { } },
	};
	for (auto const &entry : cases)
		EXPECT_EQ(item_report("Driver romtest (file alpha.cpp): ", entry.errors, entry.warnings), check_roms_of(entry.roms)) << entry.what;
}

TEST(validity_roms, bios_sets)
{
	compact_rom_entry const sequential[] = { rom_system_bios(1, "a", "A"), rom_system_bios(2, "b", "B"), rom_system_bios(3, "c", "C"), rom_default_bios("b"), rom_end() };
	// The messages count from zero: BIOS number 3 is "specified as 2", and after number 1 the next
	// was "expected to be 1".
	compact_rom_entry const skipped[] = { rom_system_bios(1, "a", "A"), rom_system_bios(3, "c", "C"), rom_end() };
	// The file asks for BIOS 3 while the highest set is 2. Counted from zero, the message reads 2
	// against 1.
	compact_rom_entry const file_too_high[] = {
		rom_system_bios(1, "a", "A"), rom_system_bios(2, "b", "B"), rom_region("prg", 0x100), rom_file("x.bin", 0, 0x100, "R0123abcd", 3), rom_end() };
	// Name and description are checked separately, so one repeated entry brings two messages.
	compact_rom_entry const same_name[] = { rom_system_bios(1, "a", "First"), rom_system_bios(2, "a", "First"), rom_end() };
	// The first name has 21 characters against the 16 allowed. The second has a capital letter and
	// an exclamation mark.
	compact_rom_entry const bad_names[] = { rom_system_bios(1, "averyveryverylongname", "Long"), rom_system_bios(2, "Bad!", "Bad"), rom_end() };
	compact_rom_entry const no_default[] = { rom_system_bios(1, "a", "A"), rom_default_bios("zz"), rom_end() };
	// Only the last default is looked up, so the unknown "zz" before it goes without a message.
	compact_rom_entry const last_default_wins[] = { rom_system_bios(1, "a", "A"), rom_default_bios("zz"), rom_default_bios("a"), rom_end() };

	struct { char const *what; compact_rom_entry const *roms; std::vector<std::string> errors; } const cases[] = {
		{ "sequential", sequential, { } },
		{ "skipped number", skipped, { "Non-sequential BIOS c (specified as 2, expected to be 1)\n" } },
		{ "file of a higher BIOS", file_too_high, { "BIOS 2 set on file is higher than maximum system BIOS number 1\n" } },
		{ "same name", same_name, { "Duplicate BIOS name a specified (1 and 1)\n", "BIOS a has duplicate description 'First' (was a)\n" } },
		{ "bad names", bad_names, { "BIOS name averyveryverylongname exceeds maximum 16 characters\n", "BIOS name Bad! contains invalid characters\n" } },
		{ "default missing", no_default, { "Default BIOS 'zz' not found\n" } },
		{ "last default wins", last_default_wins, { } },
	};
	for (auto const &entry : cases)
		EXPECT_EQ(item_report("Driver romtest (file alpha.cpp): ", entry.errors, { }), check_roms_of(entry.roms)) << entry.what;
}

TEST(validity_roms, files)
{
	// The third label shows how much is accepted: blanks and several punctuation marks. The
	// offsets advance by 0x100 within a region of 0x400, so no file runs over the end and only the
	// labels are at fault.
	compact_rom_entry const labels[] = {
		rom_region("prg", 0x400), rom_file("Upper.bin", 0, 0x100), rom_file(LONG_LABEL.c_str(), 0x100, 0x100),
		rom_file("ok name+1,2-3@4_5=6.bin", 0x200, 0x100), rom_end() };
	// An R hash needs exactly eight hex digits: short.bin has seven and stray.bin nine. An S hash
	// of 40 digits may follow. Letters may be of either case, and a blank or '!' after the hash is
	// accepted.
	compact_rom_entry const hashes[] = {
		rom_region("prg", 0x600),
		rom_file("short.bin", 0, 0x100, "R0123abc"),
		rom_file("letter.bin", 0x100, 0x100, "X"),
		rom_file("empty.bin", 0x200, 0x100, ""),
		rom_file("full.bin", 0x300, 0x100, "r0123ABCDS0123456789abcdef0123456789abcdef01234567!"),
		rom_file("stray.bin", 0x400, 0x100, "R0123abcd1"),
		rom_file("flags.bin", 0x500, 0x100, "R0123abcd !"),
		rom_end() };
	// a.bin ends at 0x1100, beyond the region's 0x1000. The fill entry ends at 0x1001 and is
	// reported as well, while the ignore entry with the same numbers is not. end.bin ends at
	// exactly 0x1000 and fits.
	compact_rom_entry const overrun[] = {
		rom_region("prg", 0x1000), rom_file("a.bin", 0xf00, 0x200), rom_entry_of(ROM_KIND_FILL, 0x1000, 1), rom_entry_of(ROM_KIND_IGNORE, 0x1000, 1),
		rom_file("end.bin", 0xf00, 0x100), rom_end() };
	// In 32 bits, 0xffffff00 + 0x200 wraps round to 0x100, which looks as if it lay inside the
	// region. The end has to be compared without that wrap for the file to be caught.
	compact_rom_entry const wrapping[] = { rom_region("prg", 0x1000), rom_file("wrap.bin", 0xffffff00, 0x200), rom_end() };

	struct { char const *what; compact_rom_entry const *roms; std::vector<std::string> errors; } const cases[] = {
		{ "labels", labels, { "ROM label Upper.bin contains invalid characters\n", "ROM label " + LONG_LABEL + " exceeds maximum 127 characters\n" } },
		{ "hashes", hashes, {
				"ROM 'short.bin' has an invalid hash string 'R0123abc'\n",
				"ROM 'letter.bin' has an invalid hash string 'X'\n",
				"ROM 'stray.bin' has an invalid hash string 'R0123abcd1'\n" } },
		// an entry that is not a file is reported under the last file's name
		{ "past the region", overrun, { "ROM 'a.bin' extends past the defined memory region\n", "ROM 'a.bin' extends past the defined memory region\n" } },
		{ "offset and length wrap", wrapping, { "ROM 'wrap.bin' extends past the defined memory region\n" } },
	};
	for (auto const &entry : cases)
		EXPECT_EQ(item_report("Driver romtest (file alpha.cpp): ", entry.errors, { }), check_roms_of(entry.roms)) << entry.what;
}


//**************************************************************************
//  INPUT PORTS
//**************************************************************************

std::string check_ports_of(ioport_constructor ports, void (*creator)(machine_config &, device_t &) = &no_devices)
{
	// The ports belong to the root device, so the tag "IN0" is reported as ':IN0'. The optional
	// creator adds child devices for the tests that need a second owner of ports.
	game_driver const system = make_system({ .type = &alpha_type, .name = "porttest", .creator = creator, .ipt = ports });
	return check_one(system).report;
}

std::string const PORT_HEADER = "Driver porttest (file alpha.cpp): ";

void ports_with_tags(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	// Declared before "IN 0" but reported after it: the ports come in the order of their tags, and
	// a blank sorts before '#'.
	builder.begin_port("IN#1").alloc_field(IPT_OTHER, 0, 0x01, "A");
	builder.begin_port("IN 0").alloc_field(IPT_OTHER, 0, 0x01, "B");
	// Accepted as it stands, though as a device tag it would be refused both for its capitals and
	// for its dash.
	builder.begin_port("Good-Tag_1.$").alloc_field(IPT_OTHER, 0, 0x01, "C");
}

TEST(validity_ports, port_tags_may_hold_upper_case_and_dashes)
{
	EXPECT_EQ(
			item_report(PORT_HEADER, {
					"ioport ':IN 0': Tag ':IN 0' contains spaces\n",
					"ioport ':IN#1': Tag ':IN#1' contains invalid character '#'\n" }, { }),
			check_ports_of(&ports_with_tags));
}

void ports_with_bad_fields(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	// The eight fields take one bit each, 0x01 to 0x80, so none of them overlap and no
	// construction error mixes with the messages about the fields.
	port_definition_builder builder(owner, portlist, errorbuf);
	builder.begin_port("IN0");
	builder.alloc_field(IPT_INVALID, 0, 0x01, "A");
	builder.alloc_field(IPT_SPECIAL, 0, 0x02, "B");
	builder.alloc_field(IPT_DIPSWITCH, 0, 0x04, nullptr);
	// The settings are in the proper order, Off before On, so the switch is reported for its
	// missing name alone.
	builder.alloc_setting(0x00, input_string_token(INPUT_STRING_Off));
	builder.alloc_setting(0x04, input_string_token(INPUT_STRING_On));
	builder.alloc_field(IPT_CONFIG, 0, 0x08, nullptr);
	builder.alloc_field(IPT_OTHER, 0, 0x10, "");
	builder.alloc_field(IPT_OTHER, 0, 0x20, "Coin ");
	// The bytes 0xff and 0xfe do not occur in valid UTF-8. The message repeats the name with these
	// bytes unchanged.
	builder.alloc_field(IPT_OTHER, 0, 0x40, "Bad \xff\xfe");
	// 0xd800 is a surrogate and 0x110000 lies just above the last code point, 0x10ffff. The number
	// in the message counts the add_field_char calls from zero: the second call is PORT_CHAR(1),
	// and the pair starting with 'b' is PORT_CHAR(2).
	builder.alloc_field(IPT_KEYBOARD, 0, 0x80, "Key").add_field_char({ 'a' }).add_field_char({ 0xd800 }).add_field_char({ 'b', 0x110000 });
}

TEST(validity_ports, field_types_names_and_characters)
{
	EXPECT_EQ(
			item_report(PORT_HEADER, {
					"ioport ':IN0': Field has an invalid type (0); use IPT_OTHER instead\n",
					"ioport ':IN0': Field has an invalid type IPT_SPECIAL\n",
					"ioport ':IN0': DIP switch has no specific name\n",
					"ioport ':IN0': Config switch has no specific name\n",
					"ioport ':IN0': Field name is an empty string\n",
					"ioport ':IN0': Field 'Coin ' has trailing spaces\n",
					"ioport ':IN0': Field 'Bad \xff\xfe' has invalid characters\n",
					"ioport ':IN0': Field 'Key' has non-character U+D800 in PORT_CHAR(1)\n",
					"ioport ':IN0': Field 'Key' has non-character U+110000 in PORT_CHAR(2)\n" }, { }),
			check_ports_of(&ports_with_bad_fields));
}

void dip_switch(port_definition_builder &builder, char const *name, ioport_value mask, ioport_value defvalue, std::initializer_list<std::pair<ioport_value, char const *>> settings)
{
	// The builder takes the default before the mask, the reverse of this helper's own parameters.
	// The settings are added in the order of the list, and that order is what several checks
	// judge.
	builder.alloc_field(IPT_DIPSWITCH, defvalue, mask, name);
	for (auto const &setting : settings)
		builder.alloc_setting(setting.first, setting.second);
}

// Yields a token that stands for a built-in string by its number. The checks on setting names tell
// such a token from the same text written out.
char const *token(unsigned index) { return input_string_token(index); }

// a built-in name written out rather than given by its number; an array,
// so that it is not merged with the table's own text
char const spelled_on[] = "On";

void ports_with_dip_orders(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	builder.begin_port("DSW");
	// Faulty: On is listed before Off. The next switch has the same settings the right way round
	// and must stay out of the report.
	dip_switch(builder, "Sw1", 0x01, 0x00, { { 0x01, token(INPUT_STRING_On) }, { 0x00, token(INPUT_STRING_Off) } });
	dip_switch(builder, "Sw2", 0x02, 0x00, { { 0x00, token(INPUT_STRING_Off) }, { 0x02, token(INPUT_STRING_On) } });
	dip_switch(builder, "Sw3", 0x04, 0x00, { { 0x04, token(INPUT_STRING_Yes) }, { 0x00, token(INPUT_STRING_No) } });
	dip_switch(builder, "Sw4", 0x08, 0x00, { { 0x08, token(INPUT_STRING_Cocktail) }, { 0x00, token(INPUT_STRING_Upright) } });
	// a built-in name spelled out is caught where it is the setting checked,
	// not where it is only the next one
	dip_switch(builder, "Sw5", 0x10, 0x00, { { 0x00, token(INPUT_STRING_Off) }, { 0x10, spelled_on } });
	// Brings two messages: one for the spelled-out name and one for the order, since the text "On"
	// is still recognised as the setting that belongs after Off.
	dip_switch(builder, "Sw6", 0x20, 0x00, { { 0x20, spelled_on }, { 0x00, token(INPUT_STRING_Off) } });
}

TEST(validity_ports, dip_switch_setting_orders)
{
	// Sw5 and Sw6 each account for one of the two equal lines, which do not name their switch. Sw2
	// has no line.
	EXPECT_EQ(
			item_report(PORT_HEADER, {
					"ioport ':DSW': Sw1 option must have Off/On options in the order: Off, On\n",
					"ioport ':DSW': Sw3 option must have Yes/No options in the order: No, Yes\n",
					"ioport ':DSW': Sw4 option must have Upright/Cocktail options in the order: Upright, Cocktail\n",
					"ioport ':DSW': Must use DEF_STR( On )\n",
					"ioport ':DSW': Must use DEF_STR( On )\n",
					"ioport ':DSW': Sw6 option must have Off/On options in the order: Off, On\n" }, { }),
			check_ports_of(&ports_with_dip_orders));
}

void ports_with_demo_sounds(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	builder.begin_port("DSW");
	char const *const demo = token(INPUT_STRING_Demo_Sounds);
	// The default 0x00 belongs to On, so this switch is correct: the settings are listed Off
	// first, and the sound is on by default.
	dip_switch(builder, demo, 0x01, 0x00, { { 0x01, token(INPUT_STRING_Off) }, { 0x00, token(INPUT_STRING_On) } });
	// The order is right, but here 0x00 belongs to Off, so the default is at fault.
	dip_switch(builder, demo, 0x02, 0x00, { { 0x00, token(INPUT_STRING_Off) }, { 0x02, token(INPUT_STRING_On) } });
	// The pair No/Yes is in proper order, yet both names are refused for this switch, with a
	// message for each. No message about the default joins them.
	dip_switch(builder, demo, 0x04, 0x00, { { 0x00, token(INPUT_STRING_No) }, { 0x04, token(INPUT_STRING_Yes) } });
	dip_switch(builder, token(INPUT_STRING_Flip_Screen), 0x08, 0x00, { { 0x00, token(INPUT_STRING_No) }, { 0x08, token(INPUT_STRING_Yes) } });
	// Accepted with Off as its default: the rule about defaulting to On applies to Demo Sounds and
	// not to Flip Screen.
	dip_switch(builder, token(INPUT_STRING_Flip_Screen), 0x10, 0x00, { { 0x00, token(INPUT_STRING_Off) }, { 0x10, token(INPUT_STRING_On) } });
}

TEST(validity_ports, demo_sounds_and_flip_screen)
{
	EXPECT_EQ(
			item_report(PORT_HEADER, {
					"ioport ':DSW': Demo Sounds must default to On\n",
					"ioport ':DSW': Demo Sounds option must be Off/On, not No\n",
					"ioport ':DSW': Demo Sounds option must be Off/On, not Yes\n",
					"ioport ':DSW': Flip Screen option must be Off/On, not No\n",
					"ioport ':DSW': Flip Screen option must be Off/On, not Yes\n" }, { }),
			check_ports_of(&ports_with_demo_sounds));
}

void ports_with_coinage(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	// The built-in strings are numbered in the proper coin order, so comparing indices is enough.
	// In Coin A the step from index 29 to 22 goes backwards, while the step before it, from 9
	// coins to 1 coin, is in order.
	builder.begin_port("DSW");
	// 1 coin / 1 credit is index 29, 2 coins / 1 credit index 22
	dip_switch(builder, "Coin A", 0x03, 0x00, { { 0x02, token(INPUT_STRING_9C_1C) }, { 0x00, token(29) }, { 0x01, token(22) } });
	// the same pair under different conditions is in order
	builder.alloc_field(IPT_DIPSWITCH, 0, 0x0c, "Coin B");
	// This setting holds while bit 0x80 of DSW is clear and the next one while it is set, so the
	// two are not offered together and their order does not matter. No field of the port has that
	// bit, which is not reported: only the tag is looked up.
	builder.alloc_setting(0x00, token(29)).set_field_condition(ioport_condition::EQUALS, "DSW", 0x80, 0x00);
	builder.alloc_setting(0x04, token(22)).set_field_condition(ioport_condition::EQUALS, "DSW", 0x80, 0x80);
}

TEST(validity_ports, unsorted_coinage_with_a_note_of_the_proper_order)
{
	std::string const report = check_ports_of(&ports_with_coinage);
	// The note is not one of the collected messages. It comes out before the header of the system,
	// in the proper order of the coin names, and the system's count stays at one error.
	EXPECT_EQ(
			std::string(
				"   Note proper coin sort order should be:\n"
				"      9 Coins/1 Credit\n"
				"      2 Coins/1 Credit\n"
				"      1 Coin/1 Credit\n") +
			item_report(PORT_HEADER, { "ioport ':DSW': Coin A option has unsorted coinage 1 Coin/1 Credit > 2 Coins/1 Credit\n" }, { }),
			report);
}

void ports_with_conditions(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	// Declares the port that two conditions rely on: that of field "A" below and that of the child
	// device, which names it as "^DSW".
	builder.begin_port("DSW").alloc_field(IPT_OTHER, 0, 0x01, "Mode");
	builder.begin_port("IN0");
	builder.alloc_field(IPT_OTHER, 0, 0x01, "A").set_field_condition(ioport_condition::EQUALS, "DSW", 0x01, 0x01);
	builder.alloc_field(IPT_OTHER, 0, 0x02, "B").set_field_condition(ioport_condition::EQUALS, "NOPE", 0x01, 0x01);
	builder.alloc_field(IPT_DIPSWITCH, 0, 0x04, "C");
	// Conditions on settings are checked like those on fields, and an inequality needs an existing
	// port just as an equality does.
	builder.alloc_setting(0x00, token(INPUT_STRING_Off)).set_field_condition(ioport_condition::NOTEQUALS, "ALSO", 0x01, 0x00);
	builder.alloc_setting(0x04, token(INPUT_STRING_On));
	// the device below is walked later: its ports are not known yet
	builder.alloc_field(IPT_OTHER, 0, 0x08, "D").set_field_condition(ioport_condition::EQUALS, "sub:IN", 0x01, 0x01);
}

void with_ports_device(machine_config &config, device_t &owner)
{
	config.add_device_by_type("sub", VAL_PORTS, 0);
}

TEST(validity_ports, conditions_name_ports_already_known)
{
	// The messages show the condition's tag as it was written, without the leading colon. The
	// child's own condition causes no line, because the ports of the root were already known when
	// the child was reached.
	EXPECT_EQ(
			item_report(PORT_HEADER, {
					"ioport ':IN0': Condition referencing non-existent ioport tag 'NOPE'\n",
					"ioport ':IN0': Condition referencing non-existent ioport tag 'ALSO'\n",
					"ioport ':IN0': Condition referencing non-existent ioport tag 'sub:IN'\n" }, { }),
			check_ports_of(&ports_with_conditions, &with_ports_device));
}

// Every control gets a port of its own, so the masks may repeat without overlapping and the tag in
// a message identifies the case. The default sensitivity is not zero, so that error has to be
// asked for.
void analog_port(port_definition_builder &builder, char const *tag, ioport_type type, ioport_value defvalue, ioport_value mask, ioport_value minimum, ioport_value maximum, s32 sensitivity = 50, u32 flags = 0)
{
	builder.begin_port(tag).alloc_field(type, defvalue, mask, "Control").field_set_min_max(minimum, maximum).field_set_sensitivity(sensitivity).field_add_flags(flags);
}

void ports_with_analog_fields(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	analog_port(builder, "A0", IPT_PADDLE, 0x80, 0xff, 0x00, 0xff);
	analog_port(builder, "A1", IPT_PADDLE, 0x80, 0xff, 0x00, 0xff, 0);
	// The mask 0x0f holds 16 positions and 17 are asked for.
	analog_port(builder, "A2", IPT_POSITIONAL, 0, 0x0f, 0, 17);
	// The mask 0xf0 has four bits as well, so 16 positions just fit. What counts is the width of
	// the mask and not its place in the port.
	analog_port(builder, "A3", IPT_POSITIONAL_V, 0, 0xf0, 0, 16);
	// The default 0x80 lies above the maximum 0x40. The numbers in the message are hexadecimal
	// without a prefix.
	analog_port(builder, "A4", IPT_AD_STICK_X, 0x80, 0xff, 0x10, 0x40);
	// The maximum 0x1ff needs nine bits, and the mask has eight.
	analog_port(builder, "A5", IPT_AD_STICK_Y, 0x00, 0xff, 0x00, 0x1ff);
	// Two flags that an absolute control may not have, so two messages come from one field.
	analog_port(builder, "A6", IPT_PEDAL, 0x00, 0xff, 0x00, 0xff, 50, ioport_field::ANALOG_FLAG_RESET | ioport_field::ANALOG_FLAG_WRAPS);
	// A range shorter than the mask counts as a range set by hand, which a relative control may
	// not have. The trackball below spans the whole mask, 0 to 0xff, and is faulted for its
	// default instead.
	analog_port(builder, "A7", IPT_DIAL, 0x00, 0xff, 0x00, 0x7f);
	analog_port(builder, "A8", IPT_TRACKBALL_X, 0x01, 0xff, 0x00, 0xff);
	analog_port(builder, "A9", IPT_MOUSE_X, 0x00, 0xff, 0x00, 0xff, 50, ioport_field::ANALOG_FLAG_WRAPS);
	// a reversed range runs from minus the minimum to the maximum, and a
	// default above the maximum is taken negated: 0x09 is -9, inside -16..8;
	// 0x20 is -32, outside
	analog_port(builder, "B0", IPT_LIGHTGUN_X, 0x09, 0xff, 0x10, 0x08);
	analog_port(builder, "B1", IPT_LIGHTGUN_Y, 0x20, 0xff, 0x10, 0x08);
	// a full mask holds 2^32 positions
	analog_port(builder, "B2", IPT_POSITIONAL, 0, 0xffffffff, 0, 0xffffffff);
}

TEST(validity_ports, analog_fields)
{
	// A0, A3, B0 and B2 have no line. For B2 the number of positions has to be worked out in more
	// than 32 bits: 0xffffffff + 1 would wrap to 0 and make the size look too big for the mask.
	EXPECT_EQ(
			item_report(PORT_HEADER, {
					"ioport ':A1': Analog port with zero sensitivity\n",
					"ioport ':A2': Analog port with a positional port size bigger then the mask size\n",
					"ioport ':A4': Analog port with a default value (80) out of PORT_MINMAX range (10-40)\n",
					"ioport ':A5': Analog port with a PORT_MINMAX (0-1FF) value out of the bitmask range (FF)\n",
					"ioport ':A6': Absolute analog port using PORT_RESET\n",
					"ioport ':A6': Absolute analog port using PORT_WRAPS\n",
					"ioport ':A7': Relative port using PORT_MINMAX\n",
					"ioport ':A8': Relative port using non-0 default value\n",
					"ioport ':A9': Absolute analog port using PORT_WRAPS\n",
					"ioport ':B1': Analog port with a default value (20) out of PORT_MINMAX range (10-8)\n" }, { }),
			check_ports_of(&ports_with_analog_fields));
}

void ports_with_overlap(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	builder.begin_port("IN0");
	builder.alloc_field(IPT_OTHER, 0, 0x01, "A");
	// Claims the bit that field "A" already has. The builder notes this in errorbuf and goes on,
	// and the checker reports the collected text afterwards.
	builder.alloc_field(IPT_OTHER, 0, 0x01, "B");
}

void with_dupport_device(machine_config &config, device_t &owner)
{
	config.add_device_by_type("sub", VAL_DUPPORT, 0);
}

TEST(validity_ports, construction_errors_and_ports_declared_twice)
{
	// The construction text is a single error of several lines, so its later lines carry their
	// indentation here, down to the blank one at the end. The duplicate tag is charged to the
	// child, which is reached after the root's port has been recorded.
	EXPECT_EQ(
			item_report(PORT_HEADER, {
					"I/O port error during construction:\n"
					"   INPUT_TOKEN_FIELD specifies duplicate port bits (port=:IN0 mask=1)\n"
					"   \n",
					"Val Dup Port device 'sub': Multiple I/O ports with the same tag ':IN0' defined\n" }, { }),
			check_ports_of(&ports_with_overlap, &with_dupport_device));
}

void ports_begun_twice(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	builder.begin_port("IN0").alloc_field(IPT_OTHER, 0, 0x01, "A");
	// The leading colon makes the tag absolute. It names the same port as "IN0" does for the root
	// device, so the two spellings have to be resolved before they are compared.
	builder.begin_port(":IN0");
}

TEST(validity_ports, a_port_begun_twice_is_reported)
{
	// Unlike a tag repeated by another device, this clash arises inside a single port definition.
	// It is reported in different words and without the heading about construction errors.
	EXPECT_EQ(
			item_report(PORT_HEADER, { "Tag ':IN0' already exists in tagged map\n" }, { }),
			check_ports_of(&ports_begun_twice));
}

} // anonymous namespace
