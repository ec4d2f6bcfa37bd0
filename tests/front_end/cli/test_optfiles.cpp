// The chain of standard option files for a small computer system: the order
// of the files, their priorities against each other and the command line,
// where unknown options are reported, and the first folder of "inipath".

#include "optfiles.h"

#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"
#include "screen.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// Declared before the class because its constructor names the type, and defined after it because
// the definition needs the complete class.
DECLARE_DEVICE_TYPE(OPTCHAIN_ROOT, optchain_state)

class optchain_state : public driver_device
{
public:
	optchain_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, OPTCHAIN_ROOT, tag)
	{
	}
};

DEFINE_DEVICE_TYPE(OPTCHAIN_ROOT, optchain_state, "optchain", "Option Chain Computer")

namespace {

// Adds a screen with no further settings; the chain expected below includes an attempt at
// raster.ini.
void optchain_config(machine_config &config, device_t &owner)
{
	config.add_device_by_type("screen", SCREEN, 0);
}

// a computer (system type 0x18) without a parent
game_driver const s_optchain_driver{
	OPTCHAIN_ROOT, "0", "2026", "Tests", &optchain_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0x18, "optchain" };

// Keeps one set of options for a whole test, so values from one read_chain() call are still there
// in the next.
class OptionFileTest : public ::testing::Test
{
protected:
	OptionFileTest()
	{
		// Given at command-line priority, so that no option file read from the folder can point
		// the search elsewhere.
		m_options.assign_value("inipath", m_folder.path(), OPTION_PRIORITY_CMDLINE);
	}

	// Returns only the error text; the files tried are found in the verbose channel of m_output.
	std::string read_chain()
	{
		std::ostringstream errors;
		read_standard_option_files(m_options, errors, &s_optchain_driver);
		return errors.str();
	}

	vorn_test::scratch_folder m_folder;
	emu_options m_options;
	vorn_test::output_capture m_output;
};

} // anonymous namespace


TEST_F(OptionFileTest, ChainOrderAndTheSystemsOwnFileWinsBelowTheCommandLine)
{
	// Each option shows one rule: seconds_to_run is set in all three files and the last one read
	// wins with 3, bios is also set on the command line, which beats them all, and snapname stands
	// only in vorn.ini and is not lost.
	m_folder.write("vorn.ini", "seconds_to_run 1\nbios vornbios\nsnapname vorn\n");
	m_folder.write("computer.ini", "seconds_to_run 2\nbios computerbios\n");
	m_folder.write("optchain.ini", "seconds_to_run 3\nbios systembios\n");
	m_options.assign_value("bios", "cmdline", OPTION_PRIORITY_CMDLINE);

	EXPECT_EQ("", read_chain());

	// A file that does not exist leaves an attempt without a parsing line and is no error. The
	// name source/test_optfiles.ini comes from this source file and optchain.ini from the driver's
	// name, so renaming either changes the list.
	std::string const expected =
			"Attempting load of vorn.ini\nParsing vorn.ini\n"
			"Attempting load of vorn.ini\nParsing vorn.ini\n"
			"Attempting load of horizont.ini\n"
			"Attempting load of computer.ini\nParsing computer.ini\n"
			"Attempting load of raster.ini\n"
			"Attempting load of source/test_optfiles.ini\n"
			"Attempting load of optchain.ini\nParsing optchain.ini\n";
	EXPECT_EQ(expected, m_output.verbose());
	EXPECT_EQ(3, m_options.value_integer("seconds_to_run"));
	EXPECT_STREQ("cmdline", m_options.value_text("bios"));
	EXPECT_STREQ("vorn", m_options.value_text("snapname"));
}

TEST_F(OptionFileTest, UnknownOptionsAreReportedOnlyFromTheSystemsOwnFile)
{
	m_folder.write("vorn.ini", "nosuchoption 1\n");
	m_folder.write("optchain.ini", "nosuchoption 1\n");
	std::string const errors = read_chain();
	// The message names the file with its full path, then the options at fault follow.
	std::string const prefix = "While parsing " + m_folder.path() + "/optchain.ini:\n";
	EXPECT_TRUE(errors.starts_with(prefix)) << errors;
	EXPECT_EQ(std::string::npos, errors.find("vorn.ini"));
}

TEST_F(OptionFileTest, FirstInipathFolderWinsAndReadconfigOffReadsNothing)
{
	m_folder.write("one/vorn.ini", "snapname first\n");
	m_folder.write("two/vorn.ini", "snapname second\n");
	// Folders are separated by semicolons and searched in order; the vorn.ini in the second is not
	// read once the first has one.
	m_options.assign_value("inipath", m_folder.file("one") + ";" + m_folder.file("two"), OPTION_PRIORITY_CMDLINE);
	read_chain();
	EXPECT_STREQ("first", m_options.value_text("snapname"));

	// Drops the log of the first read, so that an empty text proves the second one tried no file.
	m_output.clear();
	m_options.assign_value("readconfig", "0", OPTION_PRIORITY_CMDLINE);
	// The options still hold "first" from the read above, so the value is emptied before the next
	// one.
	m_options.assign_value("snapname", "", OPTION_PRIORITY_CMDLINE);
	read_chain();
	EXPECT_EQ("", m_output.verbose());
	EXPECT_STREQ("", m_options.value_text("snapname"));
}
