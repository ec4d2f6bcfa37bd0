// The report verbs run as the program runs them: the listings of the NABU PC,
// verification of ROM sets forged to the CRCs the system expects (the audit
// compares CRC-32 only), media identification of files, folders, ZIP
// archives and CHDs against the ROMs of a device type of this program's own,
// and its software list written as XML that the DTD validates.

#include "clifront.h"

#include "device/device.h"
#include "media/romentry.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"
#include "softlist_dev.h"

#include "front_end/forged_roms.h"
#include "front_end/quiet_host.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vorn_test::forged;
using vorn_test::nabupc_rom;
using vorn_test::nabupc_roms;

// the fixtures' contents and their hashes
char const GOOD_ROM[] = "VORN identification fixture: good\n";
char const BAD_ROM[] = "VORN identification fixture: bad dump\n";
// This text has no entry in the device's own ROM table. Its size of 39 and its hashes stand in the
// software list XML that the tests write, so it can be matched only through that list.
char const LIST_ROM[] = "VORN identification fixture: list item\n";

// In the hash strings R leads the CRC and S the SHA-1, a trailing ^ marks a bad dump and a lone !
// a file with no known good dump. The files start 0x40 apart, more than the longest of them (38
// bytes, 0x26), so none overlap inside the 0x100 byte region.
compact_rom_entry const identtest_roms[] = {
	romdef::region("roms", 0x100),
	romdef::load("good.bin", 0x00, 34, "R00021040Sd63e1f9bb1dc8952528c9634c38bfd9145d1ad59"),
	romdef::load("bad.bin", 0x40, 38, "Ra8955c37Sa16022bb4c5a7e89aed7042bcac01c5db16c810c^"),
	romdef::load("undumped.bin", 0x80, 16, "!"),
	romdef::load("optional.bin", 0xc0, 16, "R12345678S0000000000000000000000000000000000000000", ROM_OPTIONAL),
	romdef::end()
};

} // anonymous namespace

// The type has to be declared ahead of the class because the constructor names IDENTTEST, while
// the definition further down needs the class.
DECLARE_DEVICE_TYPE(IDENTTEST, identtest_device)

// a device with ROMs of every kind the auditor and the identifier tell
// apart, and a software list of its own
class identtest_device : public device_t
{
public:
	identtest_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, IDENTTEST, tag, owner, clock)
	{
	}

	// The table carries no length. Its readers depend on the closing romdef::end() entry, and the
	// pointer stays valid because the table is static.
	compact_rom_entry const *rom_definition() const override { return identtest_roms; }

	void add_device_configuration(machine_config &config) override
	{
		// The list name is also the file name looked for on the hash path: the tests below write
		// identlist.xml, and a list of another name would not be found for this device.
		config.add_device<software_list_device>(*this, "softlist", SOFTWARE_LIST, 0).set_list_name("identlist");
	}

protected:
	void on_start() override { }
};

// The short name ties the tests together: it is the pattern given to the verbs, the folder
// searched under the ROM path and the owner printed beside a match. Renaming it means changing the
// expected texts as well.
DEFINE_DEVICE_TYPE(IDENTTEST, identtest_device, "identtest", "Identification Test Device")

namespace {

using vorn_test::forged;
using vorn_test::nabupc_rom;
using vorn_test::nabupc_roms;

using test_host = vorn_test::quiet_host;

// Holds copies of the captured text, so a result can still be inspected after the capture that
// produced it is gone and a later run has begun.
struct run_result
{
	// Values expected below: 0 for success, 2 for missing or bad sets and for nothing to identify,
	// 5 for a pattern without a match, 6 for an unknown system, 7 when files are not ROMs, 8 when
	// some did not match and 9 when none did.
	int code;
	std::string info;
	std::string error;
};

// Takes the arguments by value because it adds to them. Options and host are built afresh for each
// call, so no setting carries over from one run to the next.
run_result run(std::vector<std::string> args)
{
	// Declared first and so destroyed last: whatever the options or the host print while they are
	// built or torn down still falls within the capture.
	vorn_test::output_capture output;
	emu_options options;
	test_host host;
	args.insert(args.begin(), "vorn");
	// Appended rather than inserted, so that the verb stays directly behind the program name and
	// its patterns directly behind the verb.
	args.push_back("-noreadconfig");
	int const code = run_frontend(options, host, args);
	// The members are initialised from the capture before the locals are destroyed, which is why
	// the texts are taken here and not by the caller.
	return { code, output.text(OSD_OUTPUT_CHANNEL_INFO), output.error() };
}

// Runs a command with the scratch folder as its working folder. The && keeps the command from
// running elsewhere if the cd fails. ASSERT_EQ leaves only this helper, so after a failed command
// the calling test is marked as failed but goes on.
void shell(vorn_test::scratch_folder const &folder, std::string const &command)
{
	std::string const full = "cd '" + folder.path() + "' && " + command;
	ASSERT_EQ(0, std::system(full.c_str())) << full;
}

} // anonymous namespace


TEST(ReportVerbs, NabuPCListings)
{
	run_result const full = run({ "-listfull", "nabupc" });
	EXPECT_EQ(0, full.code);
	EXPECT_EQ("Name:             Description:\nnabupc            \"NABU PC\"\n", full.info);

	run_result const crc = run({ "-listcrc", "nabupc" });
	EXPECT_EQ(0, crc.code);
	EXPECT_TRUE(crc.info.starts_with("8110bde0 nabupc-u53-90020060-reva-2732.bin\tnabupc          \tNABU PC\n")) << crc.info;
	// One line for each of the five ROMs and no heading, which is why the text above can start
	// with a CRC.
	EXPECT_EQ(5, std::count(crc.info.begin(), crc.info.end(), '\n'));

	run_result const roms = run({ "-listroms", "nabupc" });
	EXPECT_EQ(0, roms.code);
	EXPECT_TRUE(roms.info.starts_with(
			"ROMs required for driver \"nabupc\".\n"
			"Name                                   Size Checksum\n"
			"nabupc-u53-90020060-reva-2732.bin       4096 CRC(8110bde0) SHA1(57e5f34645df06d7cb6c202a6d35a442776af2cb)\n")) << roms.info;
	// Two heading lines and the five ROMs make seven.
	EXPECT_EQ(7, std::count(roms.info.begin(), roms.info.end(), '\n'));

	run_result const devices = run({ "-listdevices", "nabupc" });
	EXPECT_EQ(0, devices.code);
	EXPECT_TRUE(devices.info.starts_with("Driver nabupc (NABU PC):\n   <root>                         NABU PC\n")) << devices.info;
	EXPECT_NE(std::string::npos, devices.info.find("\n     maincpu                      Zilog Z80 @ 3.57 MHz\n")) << devices.info;

	// a wildcard run lists the system, then the device types: the system's
	// own root type is not among them, nor the placeholder's
	for (char const *verb : { "-listfull", "-listsource" })
	{
		// The empty list stands for a run without any pattern. The same two counts must hold there
		// as for the wildcard.
		for (std::vector<std::string> const &patterns : { std::vector<std::string>{ "nabupc*" }, std::vector<std::string>{} })
		{
			std::vector<std::string> args{ verb };
			args.insert(args.end(), patterns.begin(), patterns.end());
			run_result const listed = run(args);
			EXPECT_EQ(0, listed.code) << verb;
			std::istringstream lines(listed.info);
			int systems = 0;
			int placeholders = 0;
			for (std::string line; std::getline(lines, line); )
			{
				// The comparison adds 1 or 0. The space at the end of the prefix makes it match
				// the whole name, so a device type whose name merely begins with nabupc is not
				// counted as the system.
				systems += line.starts_with("nabupc ");
				placeholders += line.starts_with("___empty ");
			}
			EXPECT_EQ(1, systems) << verb << ' ' << patterns.size() << '\n' << listed.info;
			EXPECT_EQ(0, placeholders) << verb << ' ' << patterns.size();
		}
	}

	// the rest is printed before the pattern that matched nothing fails
	run_result const partly = run({ "-listfull", "nabupc", "foo" });
	// One pattern without a match decides the exit code, even though the other one was listed
	// successfully.
	EXPECT_EQ(5, partly.code);
	EXPECT_TRUE(partly.info.starts_with("Name:             Description:\nnabupc            \"NABU PC\"\n")) << partly.info;
	EXPECT_EQ("No matching systems found for 'foo'\n", partly.error);

	// The star matters here: a pattern is not taken for the name of one system, so it gets past
	// the argument reading and fails in the verb with 5. The plain name tried after this loop
	// fails earlier, with 6.
	for (char const *verb : { "-listclones", "-listsamples", "-listbrothers", "-listdevices", "-listslots", "-listmedia" })
	{
		run_result const none = run({ verb, "nosuch*" });
		EXPECT_EQ(5, none.code) << verb;
		EXPECT_EQ("No matching systems found for 'nosuch*'\n", none.error) << verb;
	}
	// the verbs that take slot options select their one system while the
	// arguments are read
	run_result const unknown = run({ "-listdevices", "nosuch" });
	EXPECT_EQ(6, unknown.code);
	EXPECT_EQ("Unknown system 'nosuch'\n", unknown.error);
}

TEST(ReportVerbs, ListingsOfADeviceTypeAndTheSystemsOwnBlocks)
{
	// a device type named exactly: its own block, with its disk-less sizes,
	// the BAD flag and the undumped file
	run_result const roms = run({ "-listroms", "identtest" });
	EXPECT_EQ(0, roms.code);
	// The whole text is compared, so the order of the ROM table is checked too. A bad dump is
	// marked both before and after its hashes, an undumped file shows no hashes, and the optional
	// flag leaves no trace in this listing.
	EXPECT_EQ(
			"ROMs required for device \"identtest\".\n"
			"Name                                   Size Checksum\n"
			"good.bin                                 34 CRC(00021040) SHA1(d63e1f9bb1dc8952528c9634c38bfd9145d1ad59)\n"
			"bad.bin                                  38 BAD CRC(a8955c37) SHA1(a16022bb4c5a7e89aed7042bcac01c5db16c810c) BAD_DUMP\n"
			"undumped.bin                             16 NO GOOD DUMP KNOWN\n"
			"optional.bin                             16 CRC(12345678) SHA1(0000000000000000000000000000000000000000)\n",
			roms.info);

	// two roots: a blank line between the blocks
	run_result const both = run({ "-listroms", "nabupc", "identtest" });
	EXPECT_EQ(0, both.code);
	// The first line end closes the last ROM line of the system's block, the second one is the
	// blank line.
	EXPECT_NE(std::string::npos, both.info.find("\n\nROMs required for device \"identtest\".\n")) << both.info;

	// a path without "src/" stays whole, as the compiler named the file
	// (absolute, or relative to the build folder when ccache rewrites it)
	run_result const source = run({ "-listsource", "identtest" });
	EXPECT_TRUE(source.info.starts_with("identtest        ")) << source.info;
	// Only the two ends of the line are checked because the folders between them depend on where
	// the build runs. The file's extension is not printed.
	EXPECT_TRUE(source.info.ends_with("tests/front_end/cli/test_reportverbs\n")) << source.info;
	run_result const brothers = run({ "-listbrothers", "nabupc" });
	// A system without relatives is still listed as its own brother, with nothing in the parent
	// column.
	EXPECT_EQ("Source file:         Name:            Parent:\nnabu/nabupc          nabupc\n", brothers.info);
	run_result const clones = run({ "-listclones", "nabupc" });
	// The heading is printed even when no clone follows it. The samples listing below prints
	// nothing at all in the like case.
	EXPECT_EQ("Name:            Clone of:\n", clones.info);
	run_result const samples = run({ "-listsamples", "nabupc" });
	EXPECT_EQ(0, samples.code);
	EXPECT_EQ("", samples.info);
}

TEST(ReportVerbs, VerifyRomsOfForgedSets)
{
	vorn_test::scratch_folder folder;
	// Each file gets the length and the CRC-32 the system declares, so the sets pass the audit
	// without real ROM contents.
	for (nabupc_rom const &rom : nabupc_roms)
		folder.write("roms/nabupc/" + std::string(rom.name), forged(rom.crc, rom.length));

	// Nothing has been written below "empty", so no file of the set can turn up there.
	run_result const missing = run({ "-verifyroms", "nabupc", "-rompath", folder.file("empty") });
	EXPECT_EQ(2, missing.code);
	EXPECT_EQ("", missing.info);
	EXPECT_EQ("romset \"nabupc\" not found!\n", missing.error);

	run_result const good = run({ "-verifyroms", "nabupc", "-rompath", folder.file("roms") });
	EXPECT_EQ(0, good.code) << good.error;
	EXPECT_EQ("romset nabupc is good\n1 romsets found, 1 were OK.\n", good.info);

	// the same set in a ZIP: the CRCs come from its directory
	shell(folder, "mkdir zipped && cd roms/nabupc && zip -q ../../zipped/nabupc.zip *");
	// The archive is named after the set and its entries lie at its root, because the command
	// enters the set's folder before packing.
	run_result const zipped = run({ "-verifyroms", "nabupc", "-rompath", folder.file("zipped") });
	EXPECT_EQ(0, zipped.code) << zipped.error;
	EXPECT_EQ("romset nabupc is good\n1 romsets found, 1 were OK.\n", zipped.info);

	// The replacement keeps the length of 0x1000 (4096) bytes, so the audit reports the checksum
	// and not the length. The zipped copy keeps the earlier file, but this ROM path does not lead
	// to it.
	folder.write("roms/nabupc/nabupc-u53-ver14-2732.bin", forged(0x12345678, 0x1000));
	run_result const bad = run({ "-verifyroms", "nabupc", "-rompath", folder.file("roms") });
	EXPECT_EQ(2, bad.code);
	EXPECT_EQ(
			"nabupc      : nabupc-u53-ver14-2732.bin (4096 bytes) - INCORRECT CHECKSUM:\n"
			"EXPECTED: CRC(ca5e1ae9) SHA1(d713abd5d387a63a287d4ea51196ba5de42db052)\n"
			"   FOUND: CRC(12345678)\n"
			"romset nabupc is bad\n",
			bad.info);
	// The summary line changes channel with the outcome: it is part of the info text when the sets
	// are OK and goes to the error text when one is bad.
	EXPECT_EQ("1 romsets found, 0 were OK.\n", bad.error);

	run_result const softlist = run({ "-verifysoftlist" });
	// Without a pattern the verb behaves as if given '*', which is what the message quotes.
	EXPECT_EQ(5, softlist.code);
	EXPECT_EQ("No matching software lists found for '*'\n", softlist.error);

	run_result const samples = run({ "-verifysamples", "nabupc" });
	// A system that needs no samples still ends with 2, not with success.
	EXPECT_EQ(2, samples.code);
	EXPECT_EQ("sampleset \"nabupc\" not required!\n", samples.error);
}

TEST(ReportVerbs, VerifyRomsOfADeviceTypeGradesEachFile)
{
	vorn_test::scratch_folder folder;
	run_result const none = run({ "-verifyroms", "identtest", "-rompath", folder.path() });
	EXPECT_EQ(2, none.code);
	EXPECT_EQ("romset \"identtest\" not found!\n", none.error);

	// the good file found, the bad dump found, the others missing: a set
	// that is the best there is
	folder.write("identtest/good.bin", GOOD_ROM);
	folder.write("identtest/bad.bin", BAD_ROM);
	run_result const best = run({ "-verifyroms", "identtest", "-rompath", folder.path() });
	EXPECT_EQ(0, best.code) << best.error;
	// good.bin is absent from the report because files without a remark are not listed. bad.bin
	// has the expected hashes and is named all the same, since its entry is flagged as a bad dump.
	// None of the three remarks keeps the set from counting as OK.
	EXPECT_EQ(
			"identtest   : bad.bin (38 bytes) - NEEDS REDUMP\n"
			"identtest   : undumped.bin (16 bytes) - NOT FOUND - NO GOOD DUMP KNOWN\n"
			"identtest   : optional.bin (16 bytes) - NOT FOUND BUT OPTIONAL\n"
			"romset identtest is best available\n"
			"1 romsets found, 1 were OK.\n",
			best.info);

	// a file of another length is bad, and the undumped one found is fine
	folder.write("identtest/good.bin", "short");
	// Any 16 bytes will do: the entry has no hash to compare, so only the length can be wrong.
	folder.write("identtest/undumped.bin", std::string(16, 'u'));
	run_result const bad = run({ "-verifyroms", "identtest", "-rompath", folder.path() });
	EXPECT_EQ(2, bad.code);
	// "short" has 5 bytes against the declared 34, and the length is reported in place of a
	// checksum. This one file turns the set from best available to bad.
	EXPECT_NE(std::string::npos, bad.info.find("identtest   : good.bin (34 bytes) - INCORRECT LENGTH: 5 bytes\n")) << bad.info;
	EXPECT_NE(std::string::npos, bad.info.find("identtest   : undumped.bin (16 bytes) - NO GOOD DUMP KNOWN\n")) << bad.info;
	EXPECT_NE(std::string::npos, bad.info.find("romset identtest is bad\n")) << bad.info;
}

TEST(ReportVerbs, RomidentOfFilesFoldersArchivesAndCHDs)
{
	vorn_test::scratch_folder folder;
	folder.write("empty/.keep", "");
	// The file was written only so that its folder would be created. Removing it leaves a folder
	// that exists but holds nothing.
	std::filesystem::remove(folder.file("empty/.keep"));
	run_result const empty = run({ "-romident", folder.file("empty") });
	EXPECT_EQ(2, empty.code);
	EXPECT_EQ("No files found.\n", empty.error);

	folder.write("x.bin", "hello");
	run_result const unknown = run({ "-romident", folder.file("x.bin") });
	// 9 means that not a single file matched. When some do, the result is 8 and the message gives
	// the counts, as further down.
	EXPECT_EQ(9, unknown.code);
	EXPECT_EQ("Identifying " + folder.file("x.bin") + "....\nx.bin                NO MATCH\n", unknown.info);
	EXPECT_EQ("No roms matched.\n", unknown.error);

	folder.write("chd/a.chd", "no header here");
	// The contents have no CHD header, so the name alone makes this file a CHD candidate. It is
	// counted as not being a ROM, apart from the files that merely did not match.
	run_result const chd = run({ "-romident", folder.file("chd") });
	EXPECT_EQ(7, chd.code);
	EXPECT_NE(std::string::npos, chd.info.find("a.chd                NOT A CHD\n")) << chd.info;
	EXPECT_EQ("Out of 1 files, 0 matched, 1 are not roms.\n", chd.error);

	// the device type's good and bad ROMs, and one file of its list; a
	// subfolder is not entered
	folder.write("set/good.bin", GOOD_ROM);
	folder.write("set/bad.bin", BAD_ROM);
	folder.write("set/below/other.bin", "not looked at");
	folder.write("hash/identlist.xml",
			"<?xml version=\"1.0\"?>\n"
			"<softwarelist name=\"identlist\" description=\"Identification list\">\n"
			"\t<software name=\"item\">\n"
			"\t\t<description>List item</description>\n"
			"\t\t<year>1984</year>\n"
			"\t\t<publisher>VORN</publisher>\n"
			"\t\t<part name=\"cart\" interface=\"identtest_cart\">\n"
			"\t\t\t<dataarea name=\"rom\" size=\"64\">\n"
			"\t\t\t\t<rom name=\"item.bin\" size=\"39\" crc=\"a2aee7ea\" sha1=\"1277f3d15c032eee4eb3d7ded1e9ff73e2d7f1a9\" offset=\"0\"/>\n"
			"\t\t\t</dataarea>\n"
			"\t\t</part>\n"
			"\t</software>\n"
			"</softwarelist>\n");
	folder.write("set/item.bin", LIST_ROM);
	// The hash path is what lets item.bin be identified, as its hashes are known only from the
	// list file.
	run_result const matched = run({ "-romident", folder.file("set"), "-hashpath", folder.file("hash") });
	EXPECT_EQ(0, matched.code) << matched.error;
	EXPECT_NE(std::string::npos, matched.info.find("good.bin             = good.bin              identtest   Identification Test Device (device)\n")) << matched.info;
	// A match with a bad dump is labelled, yet counts as a match: the run above ends with 0.
	EXPECT_NE(std::string::npos, matched.info.find("bad.bin              = (BAD) bad.bin               identtest   Identification Test Device (device)\n")) << matched.info;
	// A list match names its owner as list and item joined by a colon, where a device match gives
	// the short name and adds "(device)".
	EXPECT_NE(std::string::npos, matched.info.find("item.bin             = item.bin              identlist:item  List item\n")) << matched.info;

	folder.write("set/x.bin", "hello");
	run_result const partly = run({ "-romident", folder.file("set"), "-hashpath", folder.file("hash") });
	EXPECT_EQ(8, partly.code);
	// The four files are good.bin, bad.bin, item.bin and x.bin. below/other.bin would have made
	// five.
	EXPECT_EQ("Out of 4 files, 3 matched, 1 did not match.\n", partly.error);

	// inside a ZIP each entry is named by its own file name
	shell(folder, "cd set && zip -q ../set.zip good.bin bad.bin");
	run_result const zipped = run({ "-romident", folder.file("set.zip") });
	EXPECT_EQ(0, zipped.code) << zipped.error;
	EXPECT_NE(std::string::npos, zipped.info.find("good.bin             = good.bin              identtest   Identification Test Device (device)\n")) << zipped.info;
	EXPECT_NE(std::string::npos, zipped.info.find("bad.bin              = (BAD) bad.bin ")) << zipped.info;

	// an entry whose directory claims 2 GiB is refused before anything is
	// allocated for it
	std::string forged_zip = folder.read("set.zip");
	// Finds the first central directory header by its signature. It belongs to good.bin, which was
	// named first when the archive was packed.
	std::string::size_type const central = forged_zip.find(std::string("PK\x01\x02", 4));
	// Needed before the offset is added: npos + 24 would wrap around to 23 and the patch would
	// land in an unrelated place.
	ASSERT_NE(std::string::npos, central);
	// The uncompressed size is stored 24 bytes into a central directory header, low byte first, so
	// 00 00 00 80 reads as 0x80000000, which is 2 GiB. The explicit length of 4 is essential: the
	// literal starts with a NUL and would otherwise give an empty string, deleting the field
	// instead of replacing it.
	forged_zip.replace(central + 24, 4, std::string("\x00\x00\x00\x80", 4));
	folder.write("forged.zip", forged_zip);
	run_result const huge = run({ "-romident", folder.file("forged.zip") });
	EXPECT_NE(std::string::npos, huge.error.find(folder.file("forged.zip") + "/good.bin: file too large to decompress into memory\n")) << huge.error;
	// Refusing one entry does not end the archive: the entry after it is still read and
	// identified.
	EXPECT_NE(std::string::npos, huge.info.find("bad.bin              = (BAD) bad.bin ")) << huge.info;

	folder.write("broken.zip", "PK not really");
	run_result const broken = run({ "-romident", folder.file("broken.zip") });
	// An archive that cannot be opened contributes no files, so the run ends just like the one on
	// the empty folder.
	EXPECT_EQ(2, broken.code);
	EXPECT_TRUE(broken.error.ends_with(folder.file("broken.zip") + ": error opening archive\nNo files found.\n")) << broken.error;
}

TEST(ReportVerbs, SoftwareListsAsXml)
{
	run_result const none = run({ "-listsoftware", "nabupc" });
	EXPECT_EQ(0, none.code);
	// A system without lists is a success with a notice in the info text, unlike a pattern that
	// matches no system.
	EXPECT_EQ("No software lists found for this system\n", none.info);

	run_result const nosuch = run({ "-listsoftware", "nosuch*" });
	EXPECT_EQ(5, nosuch.code);

	// a list whose texts need escaping and an entry of every kind the
	// writer knows
	vorn_test::scratch_folder folder;
	folder.write("identlist.xml",
			"<?xml version=\"1.0\"?>\n"
			"<softwarelist name=\"identlist\" description=\"Fish &amp; chips\">\n"
			"\t<software name=\"item\" supported=\"partial\">\n"
			"\t\t<description>A &lt;b&gt; item</description>\n"
			"\t\t<year>1984</year>\n"
			"\t\t<publisher>\"VORN\"</publisher>\n"
			"\t\t<info name=\"serial\" value=\"A&amp;B\"/>\n"
			"\t\t<sharedfeat name=\"req\" value=\"x\"/>\n"
			"\t\t<part name=\"cart\" interface=\"identtest_cart\">\n"
			"\t\t\t<feature name=\"pcb\" value=\"&lt;1&gt;\"/>\n"
			"\t\t\t<dataarea name=\"rom\" size=\"128\">\n"
			"\t\t\t\t<rom name=\"item.bin\" size=\"39\" crc=\"a2aee7ea\" sha1=\"1277f3d15c032eee4eb3d7ded1e9ff73e2d7f1a9\" offset=\"0\" loadflag=\"load16_byte\"/>\n"
			"\t\t\t\t<rom name=\"nodump.bin\" size=\"16\" status=\"nodump\" offset=\"0x40\"/>\n"
			"\t\t\t\t<rom size=\"16\" offset=\"0x60\" loadflag=\"fill\" value=\"0xff\"/>\n"
			"\t\t\t</dataarea>\n"
			"\t\t</part>\n"
			"\t</software>\n"
			"\t<software name=\"clone\" cloneof=\"item\">\n"
			"\t\t<description>Clone</description>\n"
			"\t\t<year>1985</year>\n"
			"\t\t<publisher>VORN</publisher>\n"
			"\t\t<part name=\"cart\" interface=\"identtest_cart\">\n"
			"\t\t\t<dataarea name=\"rom\" size=\"64\">\n"
			"\t\t\t\t<rom name=\"bad.bin\" size=\"38\" crc=\"a8955c37\" sha1=\"a16022bb4c5a7e89aed7042bcac01c5db16c810c\" status=\"baddump\" offset=\"0\"/>\n"
			"\t\t\t</dataarea>\n"
			"\t\t</part>\n"
			"\t</software>\n"
			"</softwarelist>\n");

	// a device type is reached through a pattern: its name alone would be
	// taken as a system's
	run_result const list = run({ "-listsoftware", "identtes?", "-hashpath", folder.path() });
	EXPECT_EQ(0, list.code) << list.error;
	EXPECT_TRUE(list.info.starts_with("<?xml version=\"1.0\"?>\n<!DOCTYPE softwarelists [\n")) << list.info;
	EXPECT_NE(std::string::npos, list.info.find("]>\n\n<softwarelists>\n\t<softwarelist name=\"identlist\" description=\"Fish &amp; chips\">\n")) << list.info;
	// Each element sits one tab deeper than in the file written above, because the output wraps
	// the list in a softwarelists element.
	EXPECT_NE(std::string::npos, list.info.find("\t\t<software name=\"item\" supported=\"partial\">\n\t\t\t<description>A &lt;b&gt; item</description>\n")) << list.info;
	// The quotes were plain in the input, so the writer escapes them in element text as well as in
	// attributes.
	EXPECT_NE(std::string::npos, list.info.find("\t\t\t<publisher>&quot;VORN&quot;</publisher>\n\t\t\t<info name=\"serial\" value=\"A&amp;B\"/>\n")) << list.info;
	EXPECT_NE(std::string::npos, list.info.find("\t\t\t<part name=\"cart\" interface=\"identtest_cart\">\n\t\t\t\t<feature name=\"pcb\" value=\"&lt;1&gt;\" />\n")) << list.info;
	// The offset given in the input is left out for a named ROM. The fill entry checked below
	// keeps its offset but loses its value.
	EXPECT_NE(std::string::npos, list.info.find("\t\t\t\t\t<rom name=\"item.bin\" size=\"39\" crc=\"a2aee7ea\" sha1=\"1277f3d15c032eee4eb3d7ded1e9ff73e2d7f1a9\" loadflag=\"load16_byte\"/>\n")) << list.info;
	EXPECT_NE(std::string::npos, list.info.find("\t\t\t\t\t<rom name=\"nodump.bin\" size=\"16\" status=\"nodump\"/>\n")) << list.info;
	EXPECT_NE(std::string::npos, list.info.find("\t\t\t\t\t<rom size=\"16\" offset=\"0x60\" loadflag=\"fill\" />\n")) << list.info;
	EXPECT_NE(std::string::npos, list.info.find("\t\t<software name=\"clone\" cloneof=\"item\">\n")) << list.info;
	EXPECT_TRUE(list.info.ends_with("\t</softwarelist>\n</softwarelists>\n")) << list.info;

	// the document is valid against its own DTD
	folder.write("out.xml", list.info);
	// xmllint must be installed. Its messages go to a file of their own, so that they can be shown
	// if the check fails.
	std::string const check = "xmllint --valid --noout '" + folder.file("out.xml") + "' 2>'" + folder.file("lint.txt") + "'";
	// The text after << is evaluated only on failure. lint.txt exists by then, since the shell
	// creates it before starting the program.
	EXPECT_EQ(0, std::system(check.c_str())) << folder.read("lint.txt");

	// without the DTD the document starts with its root; getsoftlist finds
	// the list by name only
	run_result const bare = run({ "-getsoftlist", "ident*", "-hashpath", folder.path(), "-nodtd" });
	EXPECT_EQ(0, bare.code);
	EXPECT_TRUE(bare.info.starts_with("<softwarelists>\n\t<softwarelist name=\"identlist\"")) << bare.info;
	run_result const other = run({ "-getsoftlist", "other", "-hashpath", folder.path() });
	// A list name without a match is no error for this verb, whereas -listsoftware ends with 5 for
	// a system pattern that matches nothing.
	EXPECT_EQ(0, other.code);
	EXPECT_EQ("No such software lists found\n", other.info);
}
