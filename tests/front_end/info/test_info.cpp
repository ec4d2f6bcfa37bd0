// The XML system information: the documents of the listxml verb checked by
// xmllint against their own DTD, the frame and the NABU PC's element, the
// unmatched-pattern error, the order of systems described on several tasks,
// and the input summary.

#include "info/info.h"

#include "clifront.h"
#include "media/romentry.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"
#include "osdepend.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test_host = vorn_test::quiet_host;

struct listxml_result
{
	int code;
	std::string document;
	std::string error;
};

// runs the front end with the arguments, collecting standard output
listxml_result run(std::vector<std::string> args)
{
	vorn_test::output_capture output;
	std::ostringstream document;
	std::streambuf *const previous = std::cout.rdbuf(document.rdbuf());
	emu_options options;
	test_host host;
	args.insert(args.begin(), "vorn");
	int const code = run_frontend(options, host, args);
	std::cout.rdbuf(previous);
	return { code, document.str(), output.error() };
}

std::vector<std::string> lines_of(std::string const &text)
{
	std::vector<std::string> result;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line); )
		result.push_back(line);
	return result;
}

// whether xmllint finds the document valid against its own DTD
bool valid_document(std::string const &document)
{
	vorn_test::scratch_folder folder;
	folder.write("info.xml", document);
	std::string const command = "xmllint --valid --noout '" + folder.file("info.xml") + "' 2>&1";
	return std::system(command.c_str()) == 0;
}

} // anonymous namespace


TEST(InfoXmlListxml, DocumentsAreValidAgainstTheirDtd)
{
	for (std::vector<std::string> const &args : std::vector<std::vector<std::string>>{
			{ "-listxml" }, { "-listxml", "nabupc" }, { "-listxml", "nabu_kb" } })
	{
		listxml_result const result = run(args);
		SCOPED_TRACE(args.back());
		EXPECT_EQ(0, result.code);
		EXPECT_EQ("", result.error);
		EXPECT_TRUE(valid_document(result.document));
	}
	// the check itself catches a broken document
	EXPECT_FALSE(valid_document(run({ "-listxml", "nabupc" }).document.substr(0, 9000)));
}

TEST(InfoXmlListxml, FrameLinesAndWithoutTheDtd)
{
	std::vector<std::string> const lines = lines_of(run({ "-listxml", "nabupc" }).document);
	ASSERT_GT(lines.size(), 170u);
	EXPECT_EQ("<?xml version=\"1.0\"?>", lines[0]);
	EXPECT_EQ("<!DOCTYPE vorn [", lines[1]);
	EXPECT_EQ("]>", lines[161]);
	EXPECT_EQ("", lines[162]);
	EXPECT_EQ(0u, lines[163].find("<vorn build=\""));
	EXPECT_NE(std::string::npos, lines[163].find("\" debug=\"no\" vornconfig=\"10\">"));
	EXPECT_EQ("</vorn>", lines.back());

	std::vector<std::string> const plain = lines_of(run({ "-listxml", "-nodtd", "nabupc" }).document);
	ASSERT_FALSE(plain.empty());
	EXPECT_EQ(0u, plain[0].find("<vorn build=\""));
	EXPECT_EQ("</vorn>", plain.back());
}

TEST(InfoXmlListxml, NabuPcElement)
{
	std::string const document = run({ "-listxml", "nabupc" }).document;
	for (char const *line : {
			"\t<machine name=\"nabupc\" sourcefile=\"nabu/nabupc\">\n",
			"\t\t<year>1984</year>\n",
			"\t\t<biosset name=\"reva\" description=\"4k BIOS\" default=\"yes\"/>\n",
			"\t\t<rom name=\"nabupc-u53-90020060-reva-2732.bin\" bios=\"reva\" size=\"4096\" crc=\"8110bde0\" sha1=\"57e5f34645df06d7cb6c202a6d35a442776af2cb\" region=\"ipl\" offset=\"0\"/>\n",
			"\t\t<chip type=\"cpu\" tag=\"maincpu\" name=\"Zilog Z80\" clock=\"3579545\"/>\n",
			"\t\t<ramoption name=\"64K\" default=\"yes\">65536</ramoption>\n" })
		EXPECT_NE(std::string::npos, document.find(line)) << line;

	// the device elements follow, in short-name order
	std::vector<std::string> devices;
	for (std::string const &line : lines_of(document))
		if (line.find("isdevice=\"yes\"") != std::string::npos)
			devices.push_back(line.substr(line.find("name=\"") + 6, line.find("\" sourcefile") - line.find("name=\"") - 6));
	ASSERT_GT(devices.size(), 5u);
	EXPECT_TRUE(std::is_sorted(devices.begin(), devices.end()));
	EXPECT_LT(document.find("</machine>"), document.find("isdevice=\"yes\""));

	// in a wildcard run the device types follow, the system's own root type
	// and the placeholder's not among them: one element names the system
	for (std::vector<std::string> const &args : { std::vector<std::string>{ "-listxml", "nabupc*" }, std::vector<std::string>{ "-listxml" } })
	{
		std::string const all = run(args).document;
		std::size_t elements = 0;
		for (std::string const &line : lines_of(all))
			elements += line.starts_with("\t<machine name=\"nabupc\" ");
		EXPECT_EQ(1u, elements) << args.size();
		EXPECT_EQ(std::string::npos, all.find("<machine name=\"___empty\"")) << args.size();
	}
}

TEST(InfoXmlListxml, DevicePatternWritesOnlyThatDevice)
{
	// a sub-device of a device element keeps its leading colon
	std::string const document = run({ "-listxml", "nabu_kb" }).document;
	EXPECT_NE(std::string::npos, document.find(
			"\t<machine name=\"nabu_kb\" sourcefile=\"devices/bus/nabu/keyboard/nabu_kbd\" isdevice=\"yes\" runnable=\"no\">\n"
			"\t\t<description>NABU PC keyboard</description>\n")) << document;
	EXPECT_NE(std::string::npos, document.find("\t\t<chip type=\"cpu\" tag=\":mcu\" name=\"Motorola MC6803\" clock=\"3579545\"/>\n"));
	std::size_t machines = 0;
	for (std::size_t pos = document.find("<machine "); pos != std::string::npos; pos = document.find("<machine ", pos + 1))
		++machines;
	EXPECT_EQ(1u, machines);
}

TEST(InfoXmlListxml, UnmatchedPatternFailsAfterTheDocument)
{
	listxml_result const nothing = run({ "-listxml", "nosuch" });
	EXPECT_EQ(5, nothing.code);
	EXPECT_EQ("", nothing.document);
	EXPECT_EQ("No matching machines found for 'nosuch'\n", nothing.error);

	listxml_result const second = run({ "-listxml", "nosuch", "nabupc" });
	EXPECT_EQ(5, second.code);
	EXPECT_NE(std::string::npos, second.document.find("<machine name=\"nabupc\""));
	EXPECT_EQ("</vorn>\n", second.document.substr(second.document.size() - 8));
	EXPECT_EQ("No matching machines found for 'nosuch'\n", second.error);
}


TEST(InfoXmlCreator, DtdTemplateHasItsLinesAndEscapesAndFeatureNames)
{
	std::vector<std::string> const lines = lines_of(info_xml_creator::dtd_template());
	ASSERT_EQ(161u, lines.size());
	EXPECT_EQ("<!DOCTYPE __XML_ROOT__ [", lines.front());
	EXPECT_EQ("]>", lines.back());
	EXPECT_EQ("\t<!ATTLIST __XML_ROOT__ build CDATA #IMPLIED>", lines[2]);
	EXPECT_EQ(0u, lines[5].find("\t<!ELEMENT __XML_TOP__ (description, year?, "));
	EXPECT_NE('\n', info_xml_creator::dtd_template().back());

	EXPECT_EQ("a&quot;b&amp;c&lt;d&gt;e'f\xc3\xa9", info_xml_creator::escape_text("a\"b&c<d>e'f\xc3\xa9"));
	EXPECT_EQ("", info_xml_creator::escape_text(""));

	struct { u32 bit; char const *name; } const features[] = {
		{ 0x1, "protection" }, { 0x200, "keyboard" }, { 0x100000, "wan" }, { 0x3, nullptr }, { 0, nullptr }, { 0x200000, nullptr } };
	for (auto const &row : features)
	{
		char const *const name = info_xml_creator::feature_name(row.bit);
		EXPECT_EQ(std::string(row.name ? row.name : "(none)"), std::string(name ? name : "(none)")) << row.bit;
	}
}


namespace {

// 45 systems on the placeholder's machine, with texts that need escaping
struct test_systems
{
	test_systems()
	{
		for (int i = 0; i < 45; ++i)
		{
			game_driver driver = driver____empty;
			std::snprintf(driver.name, sizeof(driver.name), "t%02d", i);
			driver.parent = "0";
			driver.year = (i % 2) ? "198?" : "";
			driver.manufacturer = "A & <B> \"C\"";
			records.push_back(driver);
		}
		for (game_driver const &driver : records)
			table.push_back(&driver);
	}
	std::vector<game_driver> records;
	std::vector<game_driver const *> table;
};

} // anonymous namespace

TEST(InfoXmlCreator, BatchesKeepListOrderWhenTheFirstIsHeldBack)
{
	test_systems systems;
	emu_options options;
	info_xml_creator creator(options, true);
	creator.set_system_table(systems.table);

	// the first batch's task waits until both later batches have finished
	std::promise<void> later_done;
	std::shared_future<void> const released = later_done.get_future().share();
	std::atomic<int> finished_later(0);
	std::atomic<bool> first_finished_early(false);
	creator.set_batch_hook([&] (std::size_t batch, bool finished)
	{
		if (batch == 0 && !finished)
			released.wait();
		else if (batch == 0)
			first_finished_early = finished_later != 2;
		else if (finished && ++finished_later == 2)
			later_done.set_value();
	});

	std::ostringstream out;
	creator.output(out, info_xml_creator::filter_function(), false);
	EXPECT_FALSE(first_finished_early);

	std::string const document = out.str();
	std::size_t position = 0;
	for (int i = 0; i < 45; ++i)
	{
		char name[32];
		std::snprintf(name, sizeof(name), "<machine name=\"t%02d\"", i);
		std::size_t const found = document.find(name);
		ASSERT_NE(std::string::npos, found) << name;
		EXPECT_GT(found, position) << name;
		position = found;
	}
	EXPECT_NE(std::string::npos, document.find("<manufacturer>A &amp; &lt;B&gt; &quot;C&quot;</manufacturer>"));
	EXPECT_NE(std::string::npos, document.find("<year></year>"));
	EXPECT_TRUE(valid_document(document));
}

TEST(InfoXmlCreator, FilterAcceptingNothingWritesNothing)
{
	test_systems systems;
	emu_options options;
	info_xml_creator creator(options, true);
	creator.set_system_table(systems.table);
	std::ostringstream out;
	creator.output(out, [] (char const *, bool &) { return false; }, false);
	EXPECT_EQ("", out.str());
}


namespace {

using field = xml_input_summary::field_info;

std::string summary_of(std::vector<std::vector<field>> const &ports)
{
	xml_input_summary summary;
	for (auto const &port : ports)
	{
		summary.begin_port();
		for (field const &f : port)
			summary.add_field(f);
	}
	std::ostringstream out;
	summary.write(out);
	return out.str();
}

field digital(u32 type, u8 player = 0, u8 ways = 0)
{
	field f;
	f.type = type;
	f.player = player;
	f.ways = ways;
	return f;
}

} // anonymous namespace

TEST(InfoXmlInputSummary, ControlsFromFields)
{
	field stick = digital(152);
	stick.maximum = 255;
	stick.sensitivity = 100;
	stick.keydelta = 10;

	struct { char const *what; std::vector<std::vector<field>> ports; char const *expected; } const cases[] = {
		{ "joy with ways 8 and two buttons",
			{ { digital(51, 0, 8), digital(52, 0, 8), digital(53, 0, 8), digital(54, 0, 8), digital(64), digital(65) } },
			"\t\t<input players=\"1\">\n\t\t\t<control type=\"joy\" buttons=\"2\" ways=\"8\"/>\n\t\t</input>\n" },
		{ "buttons of another port merge into the joy",
			{ { digital(64), digital(65) }, { digital(53, 0, 4), digital(54, 0, 4) } },
			"\t\t<input players=\"1\">\n\t\t\t<control type=\"joy\" buttons=\"2\" ways=\"2\"/>\n\t\t</input>\n" },
		{ "left and right sticks make a doublejoy",
			{ { digital(59, 0, 8), digital(60, 0, 8), digital(61, 0, 8), digital(62, 0, 8),
				digital(55, 0, 8), digital(56, 0, 8), digital(57, 0, 8), digital(58, 0, 8) } },
			"\t\t<input players=\"1\">\n\t\t\t<control type=\"doublejoy\" ways=\"8\" ways2=\"8\"/>\n\t\t</input>\n" },
		{ "up and down only",
			{ { digital(51), digital(52) } },
			"\t\t<input players=\"1\">\n\t\t\t<control type=\"joy\" ways=\"vertical2\"/>\n\t\t</input>\n" },
		{ "a stick reports its highest button",
			{ { stick, digital(64), digital(65), digital(67) } },
			"\t\t<input players=\"1\">\n\t\t\t<control type=\"stick\" buttons=\"4\" minimum=\"0\" maximum=\"255\" sensitivity=\"100\" keydelta=\"10\"/>\n\t\t</input>\n" },
		{ "two players, coins and service",
			{ { digital(51, 0, 4), digital(52, 0, 4), digital(51, 1, 4), digital(52, 1, 4), digital(18), digital(40) } },
			"\t\t<input players=\"2\" coins=\"2\" service=\"yes\">\n\t\t\t<control type=\"joy\" player=\"1\" ways=\"vertical2\"/>\n"
			"\t\t\t<control type=\"joy\" player=\"2\" ways=\"vertical2\"/>\n\t\t</input>\n" },
		{ "a player beyond the table counts but has no cell",
			{ { digital(64, 12) } },
			"\t\t<input players=\"13\">\n\t\t</input>\n" },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.expected, summary_of(c.ports)) << c.what;
}

TEST(InfoXmlInputSummary, SecondKeyboardAndSecondControllerAreRenumbered)
{
	// three devices: a keyboard, a second keyboard, then two joystick pads
	// that each declare player 1
	std::vector<std::vector<field>> devices = {
		{ digital(49), digital(49) },
		{ digital(49) },
		{ digital(51, 0, 4), digital(52, 0, 4) },
		{ digital(51, 0, 4), digital(52, 0, 4) } };
	xml_player_renumbering renumbering;
	for (auto &device : devices)
	{
		renumbering.begin_device();
		for (field &f : device)
			renumbering.renumber(f.type, f.player);
		renumbering.end_device();
	}
	EXPECT_EQ(0, devices[0][0].player);
	EXPECT_EQ(1, devices[1][0].player);
	EXPECT_EQ(0, devices[2][0].player);
	EXPECT_EQ(1, devices[3][0].player);

	EXPECT_EQ("\t\t<input players=\"2\">\n"
			"\t\t\t<control type=\"joy\" player=\"1\" ways=\"vertical2\"/>\n"
			"\t\t\t<control type=\"keyboard\" player=\"1\" buttons=\"2\"/>\n"
			"\t\t\t<control type=\"joy\" player=\"2\" ways=\"vertical2\"/>\n"
			"\t\t\t<control type=\"keyboard\" player=\"2\" buttons=\"1\"/>\n"
			"\t\t</input>\n", summary_of(devices));
}


namespace {

using namespace romdef;

compact_rom_entry const grandparent_roms[] = {
	region("maincpu", 0x1000),
	load("gp.bin", 0, 0x100, "R11111111"),
	end() };

compact_rom_entry const parent_roms[] = {
	region("maincpu", 0x1000),
	load("p.bin", 0, 0x100, "R22222222"),
	end() };

// a BIOS file before its BIOS entry, a file the grandparent has, a file
// read on and read again, files without and with a bad dump, a BIOS number
// no entry names, and a read-only disk
compact_rom_entry const clone_roms[] = {
	region("maincpu", 0x1000),
	load("bios_b.bin", 0, 0x10, "R33333333", rom_bios(2)),
	load("common.bin", 0x100, 0x100, "R11111111"),
	cont(0x300, 0x80),
	reload(0x400, 0x200),
	load("nodump.bin", 0x200, 0x10, "!"),
	load("bad.bin", 0x300, 0x10, "R44444444^"),
	load("stray.bin", 0x400, 0x10, "R55555555", rom_bios(7) | ROM_OPTIONAL),
	system_bios(2, "bb", "BIOS B"),
	system_bios(1, "aa", "BIOS <A>"),
	default_bios("aa"),
	region("disks", 0, ROMREGION_DATATYPEDISK),
	disk_image("hd", 0x1a, "S0123456789abcdef0123456789abcdef01234567", ROM_READONLY),
	end() };

struct rom_systems
{
	rom_systems()
	{
		auto const make = [] (char const *name, char const *parent, compact_rom_entry const *roms)
		{
			game_driver driver = driver____empty;
			std::snprintf(driver.name, sizeof(driver.name), "%s", name);
			driver.parent = parent;
			driver.rom = roms;
			return driver;
		};
		records.push_back(make("gpa", "0", grandparent_roms));
		records.push_back(make("par", "gpa", parent_roms));
		records.push_back(make("son", "par", clone_roms));
		for (game_driver const &driver : records)
			table.push_back(&driver);
	}
	std::vector<game_driver> records;
	std::vector<game_driver const *> table;
};

} // anonymous namespace

TEST(InfoXmlRoms, PassesBiosNamesMergesAndDisks)
{
	rom_systems systems;
	emu_options options;
	info_xml_creator creator(options, true);
	creator.set_system_table(systems.table);
	std::ostringstream out;
	creator.output(out, [] (char const *name, bool &) { return std::string_view(name) == "son"; }, false);
	std::string const document = out.str();
	std::string const element = document.substr(document.find("<machine name=\"son\""));

	EXPECT_NE(std::string::npos, element.find("<machine name=\"son\" sourcefile=\"")) << element;
	EXPECT_NE(std::string::npos, element.find("cloneof=\"par\" romof=\"par\">")) << element;
	EXPECT_NE(std::string::npos, element.find(
			"\t\t<biosset name=\"bb\" description=\"BIOS B\"/>\n"
			"\t\t<biosset name=\"aa\" description=\"BIOS &lt;A&gt;\" default=\"yes\"/>\n"
			"\t\t<rom name=\"bios_b.bin\" bios=\"bb\" size=\"16\" crc=\"33333333\" region=\"maincpu\" offset=\"0\"/>\n"
			"\t\t<rom name=\"stray.bin\" size=\"16\" crc=\"55555555\" region=\"maincpu\" offset=\"400\" optional=\"yes\"/>\n"
			"\t\t<rom name=\"common.bin\" merge=\"gp.bin\" size=\"512\" crc=\"11111111\" region=\"maincpu\" offset=\"100\"/>\n"
			"\t\t<rom name=\"nodump.bin\" size=\"16\" status=\"nodump\" region=\"maincpu\" offset=\"200\"/>\n"
			"\t\t<rom name=\"bad.bin\" size=\"16\" crc=\"44444444\" status=\"baddump\" region=\"maincpu\" offset=\"300\"/>\n"
			"\t\t<disk name=\"hd\" sha1=\"0123456789abcdef0123456789abcdef01234567\" region=\"disks\" index=\"1a\" writable=\"no\"/>\n"))
			<< element;
	EXPECT_TRUE(valid_document(document));
}
