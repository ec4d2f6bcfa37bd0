// Tests of software-list parts mounted into images: the part's file found
// along "rompath" under list/item and verified (length, checksums, dump
// flags), the part names an image accepts, list names that never become
// paths, parts of several regions, support warnings, failed loads, and a
// part whose areas are loaded as ROM regions.

#include "media/diimage.h"
#include "media/fileio.h"
#include "media/romload.h"

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"
#include "osd/scratch_folder.h"

#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "softlist_dev.h"

#include "hashing.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// a tape-like image whose parts are files
class file_part_device : public device_t, public device_image_interface
{
public:
	// Defined further down, because it hands device_t the type SWL_FILE_PART, which is defined
	// after this class.
	file_part_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// What call_load returns: 0 is success, and a test sets another value to make the next load
	// fail.
	int load_result = 0;
	// The loads and unloads in the order they came, each with the basename the image had at that
	// moment.
	std::vector<std::string> calls;
	// What the latest load read from the part's file, at most 64 bytes; the files used here have 9
	// or 3.
	std::string contents;

	// Records the call and reads the file as a real image would. The old contents are dropped
	// first, so that a load without an open file cannot pass with the text of the one before. The
	// seek makes the read independent of where the file position was left; both calls return an
	// error condition, which is false on success.
	int call_load() override
	{
		calls.push_back("load " + basename());
		// what the image reads through the part's file
		contents.clear();
		if (has_open_file())
		{
			util::core_file &file = image_core_file();
			char buffer[64];
			std::size_t actual = 0;
			if (!file.seek(0, SEEK_SET) && !file.read(buffer, sizeof(buffer), actual))
				contents.assign(buffer, actual);
		}
		return load_result;
	}
	void call_unload() override { calls.push_back("unload " + basename()); }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return false; }
	bool is_creatable() const noexcept override { return false; }
	bool is_reset_on_load() const noexcept override { return false; }
	char const *supported_extensions() const noexcept override { return "wav"; }
	char const *image_type_name() const noexcept override { return "cassette"; }
	char const *brief_type_name() const noexcept override { return "cass"; }
	// Must equal the interface attribute that item() writes, or the parts would not match this
	// image.
	char const *softlist_interface_name() const noexcept override { return "tape"; }
	// This loader gives the image the part's file to read; the cartridge below uses the one that
	// loads the areas as ROM regions instead.
	software_list_loader const &software_loader() const override { return image_software_list_loader::instance(); }

protected:
	void on_start() override { }
};

// a cartridge-like image whose parts are ROM regions
class rom_part_device : public device_t, public device_image_interface
{
public:
	rom_part_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// Nothing is read here: the test looks at the memory region that the areas were loaded into.
	int call_load() override { return 0; }
	void call_unload() override { }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return false; }
	bool is_creatable() const noexcept override { return false; }
	bool is_reset_on_load() const noexcept override { return false; }
	char const *supported_extensions() const noexcept override { return "bin"; }
	char const *image_type_name() const noexcept override { return "cartridge"; }
	char const *brief_type_name() const noexcept override { return "cart"; }
	char const *softlist_interface_name() const noexcept override { return "cart"; }
	software_list_loader const &software_loader() const override { return rom_software_list_loader::instance(); }

protected:
	void on_start() override { }
};

} // anonymous namespace

// These definitions stand between the classes and their constructors: they name the classes, and
// the constructors name the types.
DEFINE_DEVICE_TYPE(SWL_FILE_PART, file_part_device, "swl_file_part", "Test Tape")
DEFINE_DEVICE_TYPE(SWL_ROM_PART, rom_part_device, "swl_rom_part", "Test Cartridge")
DEFINE_DEVICE_TYPE(SWL_TEST_ROOT, vorn_test::bare_root_device, "swltest_root", "Software part test system")

namespace {

file_part_device::file_part_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SWL_FILE_PART, tag, owner, clock)
	, device_image_interface(mconfig, *this)
{
}

rom_part_device::rom_part_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SWL_ROM_PART, tag, owner, clock)
	, device_image_interface(mconfig, *this)
{
}

// The short name "swltest" is the last place listed in the "tried in" messages that the tests
// expect.
game_driver const s_driver{
	SWL_TEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "swltest" };

// CRC-32 and SHA-1 of "123456789"
std::string const digits = "123456789";
// Written as XML attributes, so that area() can put it into a rom element as it is.
char const digits_hash[] = "crc=\"cbf43926\" sha1=\"f7c3bc1d808e04732adf679965ccc34ca7ae3441\"";

// an item "name" with one part "cass1" on the tape interface whose areas
// the case gives
std::string item(char const *name, std::string const &areas, char const *attributes = "")
{
	// The attributes follow the closing quote of the name directly, so a caller starts them with a
	// space, as in " supported=\"partial\"". The description is the name plus " tape", which the
	// list of close matches in NamesOfAPart shows.
	return std::string("  <software name=\"") + name + "\"" + attributes + "><description>" + name + " tape</description><year>1984</year><publisher>Maker</publisher>"
			"<part name=\"cass1\" interface=\"tape\">" + areas + "</part></software>\n";
}

// One area with one file that fills it. The size is what the list claims, not what the file has,
// so a test can state a wrong one. The hash text is pasted in unchanged and may also carry a
// status, or a status alone.
std::string area(char const *name, char const *rom, unsigned size, std::string const &hash = digits_hash)
{
	return std::string("<dataarea name=\"") + name + "\" size=\"" + std::to_string(size) + "\"><rom name=\"" + rom + "\" size=\"" + std::to_string(size) + "\" " + hash + "/></dataarea>";
}

// A system with a tape, a cartridge and the software list "demo", whose folders lie in a scratch
// folder. The constructor only sets up the system and the options; each test writes its files and
// then calls start_machine with the items of the list.
class SoftwarePartImage : public devtest::machine_test
{
protected:
	SoftwarePartImage()
	{
		m_system = std::make_unique<vorn_test::test_system>(s_driver, [] (machine_config &config, device_t &owner)
		{
			devtest::add_device(config, owner, "tape", SWL_FILE_PART);
			devtest::add_device(config, owner, "cart", SWL_ROM_PART);
			// The list name must match the file hash/demo.xml that start_machine writes; it is
			// also the folder under "roms" where the parts are looked for.
			devtest::add_device<software_list_device>(config, owner, "softlist", SOFTWARE_LIST).set_list_name("demo");
		});
		m_options.select_system(&m_system->driver());
		m_options.assign_value("inipath", m_folder.path(), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("hashpath", m_folder.file("hash"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("rompath", m_folder.file("roms"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("cfg_directory", m_folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
	}

	// Writes the list before the machine is built, so the machine starts with the given items. The
	// assignment to m_config destroys the configuration that an earlier machine was built on,
	// which is why tests that start several machines reset m_machine before the next call.
	void start_machine(std::string const &items)
	{
		m_folder.write("hash/demo.xml", "<softwarelist name=\"demo\" description=\"Demo tapes\">\n" + items + "</softwarelist>\n");
		m_config = std::make_unique<machine_config>(m_system->driver(), m_options);
		m_machine = vorn_test::machine_builder(*m_config).start();
		m_machine->soft_reset(0);
	}

	// Valid only between start_machine and the reset of m_machine; the reference dies with the
	// machine.
	file_part_device &tape() { return *m_machine->root_device().subdevice<file_part_device>("tape"); }
	rom_part_device &cart() { return *m_machine->root_device().subdevice<rom_part_device>("cart"); }

	vorn_test::scratch_folder m_folder;
};

} // anonymous namespace


TEST_F(SoftwarePartImage, PartFileFoundUnderListAndItemAndVerified)
{
	m_folder.write("roms/demo/game/game.wav", digits);
	// The list claims 5 bytes for a file of 9. The wrong length is reported, but the part is still
	// mounted and read in full.
	start_machine(item("game", area("cass", "game.wav", 5)));

	devtest::output_capture out;
	ASSERT_EQ(IMAGE_INIT_PASS, tape().load_software("game"));
	// the length is told in decimal, the checksums agree
	EXPECT_EQ("game.wav WRONG LENGTH (expected: 5 found: 9)\n"
			"WARNING: the software item might not run correctly.\n", out.error());
	EXPECT_TRUE(tape().loaded_through_softlist());
	EXPECT_EQ("demo", tape().software_list_name());
	// The image takes its name from the item, not from the file; the item name has no extension,
	// yet the file type is "wav".
	EXPECT_EQ("game", tape().filename());
	EXPECT_EQ("game", tape().basename());
	EXPECT_EQ("game", tape().basename_noext());
	EXPECT_EQ("wav", tape().filetype());
	EXPECT_EQ(digits, tape().contents);
	EXPECT_EQ((std::vector<std::string>{ "load game" }), tape().calls);
	ASSERT_NE(nullptr, tape().search_path_file());
	EXPECT_EQ(m_folder.file("roms/demo/game/game.wav"), tape().search_path_file()->fullpath());

	// unmounting drops the part and its file
	tape().unload();
	EXPECT_FALSE(tape().loaded_through_softlist());
	EXPECT_EQ(nullptr, tape().search_path_file());
	EXPECT_FALSE(tape().exists());
}

// Length is reported before checksums, and one closing warning follows however many of the two are
// wrong. A missing or bad dump is told without that warning, unless the length is wrong as well:
// the file claimed as 3 bytes gets it, the one claimed as 9 does not.
TEST_F(SoftwarePartImage, VerificationMessages)
{
	m_folder.write("roms/demo/game/game.wav", digits);
	struct { char const *what; unsigned size; std::string hash; std::string messages; } const cases[] = {
		{ "all agree", 9, digits_hash, "" },
		{ "wrong checksums", 9, "crc=\"00000000\" sha1=\"0000000000000000000000000000000000000000\"",
			"game.wav WRONG CHECKSUMS:\n"
			"    EXPECTED: CRC(00000000) SHA1(0000000000000000000000000000000000000000)\n"
			"       FOUND: CRC(cbf43926) SHA1(f7c3bc1d808e04732adf679965ccc34ca7ae3441)\n"
			"WARNING: the software item might not run correctly.\n" },
		{ "wrong length and checksums", 8, "crc=\"00000000\" sha1=\"0000000000000000000000000000000000000000\"",
			"game.wav WRONG LENGTH (expected: 8 found: 9)\n"
			"game.wav WRONG CHECKSUMS:\n"
			"    EXPECTED: CRC(00000000) SHA1(0000000000000000000000000000000000000000)\n"
			"       FOUND: CRC(cbf43926) SHA1(f7c3bc1d808e04732adf679965ccc34ca7ae3441)\n"
			"WARNING: the software item might not run correctly.\n" },
		{ "no good dump: told, not counted", 9, "status=\"nodump\"", "game.wav NO GOOD DUMP KNOWN\n" },
		{ "no good dump of a wrong length", 3, "status=\"nodump\"",
			"game.wav WRONG LENGTH (expected: 3 found: 9)\n"
			"game.wav NO GOOD DUMP KNOWN\n"
			"WARNING: the software item might not run correctly.\n" },
		{ "bad dump that agrees", 9, std::string(digits_hash) + " status=\"baddump\"", "game.wav NEEDS REDUMP\n" },
	};
	for (auto const &c : cases)
	{
		// Each case has its own list, so each needs its own machine. The capture begins after the
		// start, which keeps the messages of the start out of the comparison.
		start_machine(item("game", area("cass", "game.wav", c.size, c.hash)));
		devtest::output_capture out;
		EXPECT_EQ(IMAGE_INIT_PASS, tape().load_software("game")) << c.what;
		EXPECT_EQ(c.messages, out.error()) << c.what;
		// the file is used either way
		EXPECT_EQ(digits, tape().contents) << c.what;
		m_machine.reset();
	}
}

TEST_F(SoftwarePartImage, NamesOfAPart)
{
	m_folder.write("roms/demo/game/game.wav", digits);
	// The second item carries the name of the list to make "demo:game" ambiguous. Read as item and
	// part it leads to the item "demo", which has no part "game"; the load passes because the
	// first field is then taken as the list.
	start_machine(item("game", area("cass", "game.wav", 9))
			+ "  <software name=\"demo\"><description>Named like the list</description><year>1984</year><publisher>Maker</publisher>"
			  "<part name=\"cass1\" interface=\"floppy\"/></software>\n");

	struct { char const *name; image_init_result result; } const cases[] = {
		{ "game", IMAGE_INIT_PASS },
		{ "GAME", IMAGE_INIT_PASS },
		{ "game:cass1", IMAGE_INIT_PASS },
		{ "demo:game:cass1", IMAGE_INIT_PASS },
		{ "demo:game", IMAGE_INIT_PASS },          // list:item, the item field naming the list
		{ "game:cass2", IMAGE_INIT_FAIL },
		{ "other:game:cass1", IMAGE_INIT_FAIL },
		{ "game.wav", IMAGE_INIT_FAIL },
		{ "game:", IMAGE_INIT_FAIL },
		{ "ga me", IMAGE_INIT_FAIL },
	};
	// The names are loaded one after another into the same image. "game:cass2" fails right after
	// "demo:game" was mounted, and exists() must then be false: a failed load does not leave the
	// earlier part in place.
	for (auto const &c : cases)
	{
		devtest::output_capture out;
		EXPECT_EQ(c.result, tape().load_software(c.name)) << c.name;
		EXPECT_EQ(c.result == IMAGE_INIT_PASS, tape().exists()) << c.name;
		EXPECT_EQ(c.result == IMAGE_INIT_PASS, tape().loaded_through_softlist()) << c.name;
	}

	// a name that finds nothing prints the close matches of the lists
	devtest::output_capture out;
	// One letter away from "game". The floppy item "demo" is not among the matches.
	EXPECT_EQ(IMAGE_INIT_FAIL, tape().load_software("gamf"));
	EXPECT_EQ("\n\"gamf\" approximately matches the following\nsupported software items (best match first):\n\n"
			"* Software list \"demo\" (Demo tapes) matches: \n"
			"game              game tape\n"
			"\n", out.error());
}

TEST_F(SoftwarePartImage, ListNamesNeverBecomePaths)
{
	// files that joining the names would reach
	m_folder.write("roms/demo/secret.wav", digits);
	m_folder.write("roms/demo/game/sub/inner.wav", digits);
	// Joined to roms/demo/game, the first name would reach roms/demo/secret.wav and the second the
	// file in "sub". Both files have the claimed size and checksums, so only the refusal of the
	// name can make these loads fail.
	for (char const *name : { "../secret.wav", "sub/inner.wav", ".", ".." })
	{
		start_machine(item("game", area("cass", name, 9)));
		devtest::output_capture out;
		EXPECT_EQ(IMAGE_INIT_FAIL, tape().load_software("game")) << name;
		// The places tried are the list with the item, the item alone and the system's short name.
		EXPECT_EQ(std::string(":tape: error opening image file ") + name + ": No such file or directory (generic:2) (tried in demo/game game swltest)\n", out.error()) << name;
		EXPECT_FALSE(tape().exists()) << name;
		// The load ends before the device's own call_load is reached.
		EXPECT_TRUE(tape().calls.empty()) << name;
		m_machine.reset();
	}
}

TEST_F(SoftwarePartImage, PartsOfSeveralRegions)
{
	m_folder.write("roms/demo/game/one.wav", digits);
	m_folder.write("roms/demo/game/two.wav", "abc");
	// Checksums of "abc", the contents of two.wav.
	std::string const two_hash = "crc=\"352441c2\" sha1=\"a9993e364706816aba3e25717850c26c9cd0d89d\"";
	struct { char const *what; std::string areas; std::string contents; int missing; } const cases[] = {
		{ "the last file opened is used", area("a", "one.wav", 9) + area("b", "two.wav", 3, two_hash), "abc", 0 },
		{ "a later file that fails keeps the earlier one", area("a", "one.wav", 9) + area("b", "gone.wav", 3), digits, 1 },
		{ "an earlier file that fails", area("a", "gone.wav", 3) + area("b", "one.wav", 9), digits, 1 },
	};
	for (auto const &c : cases)
	{
		start_machine(item("game", c.areas, " supported=\"partial\""));
		devtest::output_capture out;
		// One opened file is enough for the load to pass, whichever region it belongs to.
		EXPECT_EQ(IMAGE_INIT_PASS, tape().load_software("game")) << c.what;
		EXPECT_EQ(c.contents, tape().contents) << c.what;
		// once per region, with its file or not
		std::string const partial = "WARNING: support for software game (in list demo) is only partial\n";
		std::string expected = partial;
		// The warning comes before its region's file is opened. With the first file missing the
		// order is warning, error, warning; with the second missing it is warning, warning, error.
		// The search for "one.wav" also hits inside "gone.wav", but one character later, so the
		// comparison still holds when the missing file comes first. Without a missing file the
		// positions are not compared.
		if (c.missing && c.areas.find("gone") < c.areas.find("one.wav"))
			expected += ":tape: error opening image file gone.wav: No such file or directory (generic:2) (tried in demo/game game swltest)\n" + partial;
		else if (c.missing)
			expected += partial + ":tape: error opening image file gone.wav: No such file or directory (generic:2) (tried in demo/game game swltest)\n";
		else
			expected += partial;
		EXPECT_EQ(expected, out.error()) << c.what;
		m_machine.reset();
	}
}

TEST_F(SoftwarePartImage, FailedLoadAfterStartClearsTheImage)
{
	m_folder.write("roms/demo/game/game.wav", digits);
	m_folder.write("roms/demo/next/next.wav", digits);
	start_machine(item("game", area("cass", "game.wav", 9)) + item("next", area("cass", "next.wav", 9)));
	ASSERT_EQ(IMAGE_INIT_PASS, tape().load_software("game"));

	// Fails the load inside the device, after the part was found and its file opened.
	tape().load_result = 1;
	EXPECT_EQ(IMAGE_INIT_FAIL, tape().load_software("next"));
	EXPECT_FALSE(tape().exists());
	EXPECT_FALSE(tape().loaded_through_softlist());
	EXPECT_EQ(nullptr, tape().search_path_file());
	EXPECT_EQ("", tape().software_list_name());
	EXPECT_EQ("", tape().basename());
	// The old part is unloaded, still under its own name, before the new one is loaded. The failed
	// load gets no unload call of its own, and "game" is not mounted again.
	EXPECT_EQ((std::vector<std::string>{ "load game", "unload game", "load next" }), tape().calls);
	// A nonzero result of call_load that gives no further reason is reported as UNSPECIFIED.
	EXPECT_EQ(std::error_condition(image_error::UNSPECIFIED), tape().image_error_code());
}

TEST_F(SoftwarePartImage, ItemWithoutItsTextsIsFatal)
{
	m_folder.write("roms/demo/game/game.wav", digits);
	// Spelled out instead of built with item(), which would add the year. The machine starts with
	// such a list; the fatal error comes when the item is loaded, and its text names the three
	// fields even though just the year is absent.
	start_machine("  <software name=\"game\"><description>Game</description><publisher>Maker</publisher>"
			"<part name=\"cass1\" interface=\"tape\">" + area("cass", "game.wav", 9) + "</part></software>\n");
	EXPECT_EQ("Each entry in an XML list must have all of the following fields: description, publisher, year!\n",
			devtest::fatal_text([this] { tape().load_software("game"); }));
}

TEST_F(SoftwarePartImage, RomRegionPart)
{
	m_folder.write("roms/demo/rom/lo.bin", "ABCDEFGH");
	m_folder.write("roms/demo/rom/hi.bin", "abcdefgh");
	// The hashes are computed from the same bytes as the files, so verification agrees and the
	// error text checked at the end holds the support warning alone.
	std::string const lo = "crc=\"" + crc32_creator::simple("ABCDEFGH", 8).to_text() + "\" sha1=\"" + sha1_creator::simple("ABCDEFGH", 8).to_text() + "\"";
	std::string const hi = "crc=\"" + crc32_creator::simple("abcdefgh", 8).to_text() + "\" sha1=\"" + sha1_creator::simple("abcdefgh", 8).to_text() + "\"";
	start_machine("  <software name=\"rom\" supported=\"no\"><description>Cartridge</description><year>1984</year><publisher>Maker</publisher>"
			"<part name=\"cart\" interface=\"cart\"><dataarea name=\"rom\" size=\"16\">"
			"<rom name=\"lo.bin\" size=\"8\" offset=\"0\" " + lo + "/><rom name=\"hi.bin\" size=\"8\" offset=\"8\" " + hi + "/>"
			"</dataarea></part></software>\n");

	devtest::output_capture out;
	ASSERT_EQ(IMAGE_INIT_PASS, cart().load_software("rom"));
	// The region's tag is the device's tag followed by the name of the area: ":cart" and "rom".
	memory_region *const region = m_machine->memory().region(":cart:rom");
	ASSERT_NE(nullptr, region);
	// The length is passed along because the region has no terminating zero. The files fill bytes
	// 0 to 7 and 8 to 15 of the 16.
	EXPECT_EQ("ABCDEFGHabcdefgh", std::string(reinterpret_cast<char const *>(region->base()), region->bytes()));
	// Progress is told before each file: nothing is loaded before lo.bin, and half, 8 of 16 bytes,
	// before hi.bin.
	EXPECT_NE(std::string::npos, out.verbose().find("Loading Software (0%)\nLoading Software (50%)\nLoading Complete\n")) << out.verbose();
	// the support warning of the part, long and short
	EXPECT_EQ("WARNING: support for software rom (in list demo) is only preliminary\n", m_machine->rom_load().error_text());
	// Support "no" is worded as "preliminary", where "partial" is worded as such. The short form
	// differs from the long one by the dropped "WARNING: " and the capital letter.
	EXPECT_EQ("Support for software rom (in list demo) is only preliminary\n", m_machine->rom_load().software_warning_text());
}
