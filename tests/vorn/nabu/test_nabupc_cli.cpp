// The NABU PC started through the command-line front end, as "vorn nabupc"
// starts it, with the homebrew boot ROM in a scratch ROM folder: a stream
// for the network adapter that cannot be opened ends the run with exit code
// 4 and the device's load failure, which the running machine prints as a
// fatal error; a stream file runs, and at exit the option and the image's
// folder are written back.  A run of the run command's program leaves a
// snapshot of the system's own view with the PAUSE lamp the program lights.
// A compressed CHD on the hard-disk card is written through a difference
// file.
// A DiscFerret dump of a cpmtools-made disk mounts in the floppy card's
// drive and tells, on the verbose channel, the speed it was read at.

#include "vorn/nabu/nabupc_command_line.h"
#include "vorn/nabu/nabupc_front_panel.h"
#include "media_formats/cpmtools_folder.h"
#include "media_formats/dfi_writer.h"

#include "corefile.h"
#include "ioprocsfill.h"
#include "nabupc_dsk.h"
#include "png.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using nabupc_test::run_result;

// a loopback port nothing listens on: bound for a moment to learn a free
// number, then closed
int free_port()
{
	int const s = ::socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in address{ };
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	address.sin_port = 0;
	socklen_t length = sizeof(address);
	int port = -1;
	if ((s >= 0) && !::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof(address)) && !::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length))
		port = ntohs(address.sin_port);
	if (s >= 0)
		::close(s);
	return port;
}

class NabuPCCommandLine : public nabupc_test::command_line
{
protected:
	NabuPCCommandLine()
	{
		std::ifstream in(VORN_NABUPC_BOOT_ROM, std::ios::binary);
		boot_rom(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
	}
};

} // anonymous namespace


TEST_F(NabuPCCommandLine, WithoutTheBootRomTheRunStopsWithExitCodeTwo)
{
	m_folder.write("empty/readme.txt", "no ROMs here\n");
	std::string const empty = m_folder.file("empty");
	run_result const result = run({ "-seconds_to_run", "1" }, empty);
	EXPECT_EQ(2, result.code);
	std::string const all = result.warning + result.error;
	EXPECT_NE(std::string::npos, all.find("nabupc-u53-90020060-reva-2732.bin NOT FOUND (tried in nabupc)\n")) << all;
	EXPECT_NE(std::string::npos, all.find("Files were looked for along \"rompath\" (" + empty + ")")) << all;
	EXPECT_NE(std::string::npos, result.error.find("Required files are missing, the machine cannot be run.\n")) << result.error;
}

// -record replaces the recording named only once the machine starts: a run
// that ends 2 for a missing ROM, or 4 for a medium that cannot be loaded
// (an adapter server nobody runs), leaves the one that was there as it was;
// a run that starts writes its own over it
TEST_F(NabuPCCommandLine, ARecordingIsReplacedOnlyByARunThatStarts)
{
	std::string const old_recording(4096, 'k');
	m_folder.write("keep.inp", old_recording);
	m_folder.write("empty/readme.txt", "no ROMs here\n");
	m_folder.write("stream.bin", "");
	std::string const unserved = "socket.127.0.0.1:" + std::to_string(free_port());
	struct failed_start { std::vector<std::string> arguments; std::string rompath; int code; };
	failed_start const cases[] =
	{
		{ { "-bitbanger", m_folder.file("stream.bin") }, m_folder.file("empty"), 2 },
		{ { "-bitbanger", unserved }, std::string(), 4 },
	};
	for (failed_start const &c : cases)
	{
		std::vector<std::string> arguments = c.arguments;
		arguments.insert(arguments.end(), { "-record", m_folder.file("keep.inp"), "-seconds_to_run", "1" });
		run_result const failed = run(arguments, c.rompath);
		EXPECT_EQ(c.code, failed.code) << failed.error;
		EXPECT_EQ(old_recording, vorn_test::read_file(m_folder.file("keep.inp"))) << c.arguments[1];
	}

	run_result const started = run({ "-bitbanger", m_folder.file("stream.bin"), "-record", m_folder.file("keep.inp"), "-seconds_to_run", "1" });
	EXPECT_EQ(0, started.code) << started.error;
	std::string const recording = vorn_test::read_file(m_folder.file("keep.inp"));
	ASSERT_GT(recording.size(), 64u);
	EXPECT_EQ(std::string("VORNINP\0", 8), recording.substr(0, 8));
	EXPECT_EQ(std::string("nabupc"), recording.substr(20, 6));
}

TEST_F(NabuPCCommandLine, CheatsAreLoadedAndWrittenBackAsOutput)
{
	std::string const stream = m_folder.file("stream.bin");
	m_folder.write("stream.bin", "");
	m_folder.write("cheats/nabupc.xml",
			"<?xml version=\"1.0\"?>\n<vorncheat version=\"1\">\n"
			"<cheat desc=\"Fill\"><script state=\"run\"><action>temp0=temp0+1</action></script></cheat>\n"
			"</vorncheat>\n");
	run_result const result = run({ "-cheat", "-cheatpath", m_folder.file("cheats"), "-bitbanger", stream, "-seconds_to_run", "1", "-verbose" });
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_NE(std::string::npos, result.verbose.find("Loading cheats file from " + m_folder.file("cheats/nabupc.xml") + "\n")) << result.verbose;
	std::string const written = vorn_test::read_file(m_folder.file("cheats/output.xml"));
	EXPECT_NE(std::string::npos, written.find("<cheat desc=\"Fill\">")) << written;
	EXPECT_NE(std::string::npos, written.find("<action>temp0=temp0+1</action>")) << written;
}

TEST_F(NabuPCCommandLine, TheHomebrewRomRunsWithAChecksumWarning)
{
	std::string const stream = m_folder.file("stream.bin");
	m_folder.write("stream.bin", "");
	run_result const result = run({ "-bitbanger", stream, "-seconds_to_run", "1" });
	EXPECT_EQ(0, result.code) << result.error;
	std::string const all = result.warning + result.error;
	EXPECT_NE(std::string::npos, all.find("nabupc-u53-90020060-reva-2732.bin WRONG CHECKSUMS:\n")) << all;
	EXPECT_NE(std::string::npos, all.find("WARNING: the machine might not run correctly.\n")) << all;
}

TEST_F(NabuPCCommandLine, RefusedStreamEndsWithExitCodeFour)
{
	int const port = free_port();
	ASSERT_GT(port, 0);
	std::string const stream = "socket.127.0.0.1:" + std::to_string(port);
	run_result const result = run({ "-bitbanger", stream });
	EXPECT_EQ(4, result.code);
	EXPECT_EQ("Fatal error: Device Bitbanger load (-bitbanger " + stream + ") failed: Connection refused\n", result.error);
}

TEST_F(NabuPCCommandLine, MissingStreamFileTriesReadWriteThenReading)
{
	std::string const nosuch = m_folder.file("nosuch");
	run_result const result = run({ "-bitbanger", nosuch, "-verbose" });
	EXPECT_EQ(4, result.code);
	EXPECT_EQ("Fatal error: Device Bitbanger load (-bitbanger " + nosuch + ") failed: No such file or directory\n", result.error);
	std::string::size_type const first = result.verbose.find("error opening image file " + nosuch + " with flags=00000003 (generic:2 No such file or directory)\n");
	std::string::size_type const second = result.verbose.find("error opening image file " + nosuch + " with flags=00000001 (generic:2 No such file or directory)\n");
	EXPECT_NE(std::string::npos, first) << result.verbose;
	EXPECT_NE(std::string::npos, second) << result.verbose;
	EXPECT_LT(first, second);
}

TEST_F(NabuPCCommandLine, StreamFileRunsAndIsWrittenBackAtExit)
{
	std::string const stream = m_folder.file("stream.bin");
	m_folder.write("stream.bin", "");
	run_result const result = run({ "-bitbanger", stream, "-seconds_to_run", "1", "-writeconfig" });
	EXPECT_EQ(0, result.code) << result.error;

	// the image option goes into the system's INI file, the image's folder
	// into its configuration
	std::ifstream ini(m_folder.file("nabupc.ini"));
	std::string const initext((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
	EXPECT_NE(std::string::npos, initext.find("\nbitbanger                 " + stream)) << initext;
	std::ifstream cfg(m_folder.file("cfg/nabupc.cfg"));
	std::string const cfgtext((std::istreambuf_iterator<char>(cfg)), std::istreambuf_iterator<char>());
	EXPECT_NE(std::string::npos, cfgtext.find("<image_directories>")) << cfgtext;
	EXPECT_NE(std::string::npos, cfgtext.find("<device instance=\"bitbanger\" directory=\"" + m_folder.path() + "/\" />")) << cfgtext;
}

// a compressed CHD on the hard-disk card is only read: the run makes its
// difference file in "diff_directory" and leaves the CHD as it was
TEST_F(NabuPCCommandLine, CompressedHardDiskMountsThroughADifferenceFile)
{
	std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/chd/v5_compressed.chd", std::ios::binary);
	std::string const chd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	ASSERT_FALSE(chd.empty());
	m_folder.write("disk.chd", chd);
	m_folder.write("stream.bin", "");

	run_result const result = run({ "-bitbanger", m_folder.file("stream.bin"), "-option1", "hdd", "-hard1", m_folder.file("disk.chd"),
			"-diff_directory", m_folder.file("diffs"), "-seconds_to_run", "1" });
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_TRUE(std::filesystem::exists(m_folder.file("diffs/disk.dif")));
	std::ifstream after(m_folder.file("disk.chd"), std::ios::binary);
	EXPECT_EQ(chd, std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()));
}

// "-snapview" names the view; the picture at the end of "-seconds_to_run"
// shows the lamps above the screen: ON lit from the reset, PAUSE lit once
// the run command's program has printed, dark while the boot ROM still
// waits for a program that never comes
TEST_F(NabuPCCommandLine, TheSnapshotOfItsOwnViewShowsTheLampsTheProgramLights)
{
	m_folder.write("stream.bin", "");
	struct { char const *name; std::vector<std::string> source; bool pause; } const cases[] = {
		{ "hello", { "-hcca", "hcca_local", "-npz", VORN_NABUPC_HELLO_NPZ }, true },
		{ "no program", { "-bitbanger", m_folder.file("stream.bin") }, false },
	};
	for (auto const &c : cases)
	{
		std::string const snaps = m_folder.file(std::string("snap-") + c.name);
		std::vector<std::string> args = { "-snapview", "Default Layout", "-snapsize", "800x629", "-snapshot_directory", snaps, "-nothrottle", "-seconds_to_run", "1" };
		args.insert(args.end(), c.source.begin(), c.source.end());
		run_result const result = run(args);
		ASSERT_EQ(0, result.code) << c.name << ": " << result.error;

		util::core_file::ptr file;
		ASSERT_FALSE(util::core_file::open_file(snaps + "/nabupc/0000.png", OPEN_FLAG_FOR_READ, file)) << c.name;
		bitmap_argb32 bitmap;
		ASSERT_FALSE(read_png_into_bitmap(*file, bitmap)) << c.name;
		nabupc_test::view_picture picture;
		picture.width = bitmap.width();
		picture.height = bitmap.height();
		ASSERT_EQ(800, picture.width) << c.name;
		ASSERT_EQ(629, picture.height) << c.name;
		for (int y = 0; y < picture.height; y++)
			picture.pixels.insert(picture.pixels.end(), &bitmap.pix(y), &bitmap.pix(y) + picture.width);
		nabupc_test::expect_lamp(picture, nabupc_test::front_panel[0], true, c.name);
		nabupc_test::expect_lamp(picture, nabupc_test::front_panel[1], c.pause, c.name);
	}
}

// "-option1 fdc" plugs in the floppy card; its drive picks the DiscFerret
// format for the dump, guesses the reader's clock from the first
// revolution of track 0 and prints it
TEST_F(NabuPCCommandLine, ADiscFerretDumpMountsInTheFloppyCardsDrive)
{
	vorn_test::cpmtools_folder cpm;
	std::string const missing = cpm.prepare("mkfs.cpm cpmcp");
	ASSERT_TRUE(missing.empty()) << missing;
	std::string out;
	cpm.write("readme.txt", std::string(3000, 'x'));
	ASSERT_EQ(0, cpm.run("mkfs.cpm -f nabu-ds disk.img && cpmcp -f nabu-ds disk.img readme.txt 0:", &out)) << out;
	std::string sectors = cpm.read("disk.img");
	sectors.resize(409'600, char(0xe5));
	floppy_image flux(42, 2, floppy_image::FORM_525);
	auto io = util::make_memory_reader(sectors.data(), sectors.size());
	ASSERT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.load(*io, floppy_image::FORM_525, {}, flux));
	vorn_test::dfi_writer dump;
	dump.image(flux);
	std::string const dfi = m_folder.file("disk.dfi");
	m_folder.write("disk.dfi", std::string(dump.file().begin(), dump.file().end()));
	m_folder.write("stream.bin", "");

	run_result const result = run({ "-option1", "fdc", "-flop1", dfi, "-bitbanger", m_folder.file("stream.bin"), "-verbose", "-nothrottle", "-seconds_to_run", "1" });
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_NE(std::string::npos, result.verbose.find("dfi_dsk: 00:0 tt=  20000000 it=  20000000\n")) << result.verbose;
	EXPECT_NE(std::string::npos, result.verbose.find("dfi_dsk: index_count: 1, onerev_time: 20000000\n")) << result.verbose;
	EXPECT_NE(std::string::npos, result.verbose.find("dfi_dsk: Guess: speed: 300rpm, clock 100MHz\n")) << result.verbose;
	EXPECT_NE(std::string::npos, result.verbose.find("dfi_dsk: Actual rpm based on index: 300.000000\n")) << result.verbose;
	// the dump cannot be written back, and is left as it was
	EXPECT_EQ(std::string(dump.file().begin(), dump.file().end()), m_folder.read("disk.dfi"));
}

namespace {

// CRC-32 as ZIP and 7-Zip keep it, one byte at a time
std::uint32_t crc32_table_entry(std::uint32_t n)
{
	for (int k = 0; k < 8; ++k)
		n = (n & 1) ? (0xedb88320U ^ (n >> 1)) : (n >> 1);
	return n;
}

// Sets the last four bytes of data so that its CRC-32 becomes target.  Each
// step of the register shifts one byte out and XORs in the table entry the
// byte chose, whose top byte names it; so the four entries that lead to the
// target can be found backwards from it, and the bytes that choose them
// forwards from the register before them.
void force_crc32(std::string &data, std::uint32_t target)
{
	std::uint32_t table[256];
	std::uint8_t by_top[256];
	for (std::uint32_t i = 0; i < 256; ++i)
	{
		table[i] = crc32_table_entry(i);
		by_top[table[i] >> 24] = std::uint8_t(i);
	}
	std::uint32_t reg = 0xffffffffU;
	for (std::size_t i = 0; (i + 4) < data.size(); ++i)
		reg = table[(reg ^ std::uint8_t(data[i])) & 0xff] ^ (reg >> 8);

	std::uint8_t chosen[4];
	std::uint32_t back = target ^ 0xffffffffU;
	for (int k = 3; k >= 0; --k)
	{
		chosen[k] = by_top[back >> 24];
		back = (back ^ table[chosen[k]]) << 8;
	}
	for (int k = 0; k < 4; ++k)
	{
		data[data.size() - 4 + k] = char((reg ^ chosen[k]) & 0xff);
		reg = table[chosen[k]] ^ (reg >> 8);
	}
}

std::uint32_t crc32_of(std::string const &data)
{
	std::uint32_t reg = 0xffffffffU;
	for (char ch : data)
		reg = crc32_table_entry((reg ^ std::uint8_t(ch)) & 0xff) ^ (reg >> 8);
	return reg ^ 0xffffffffU;
}

} // anonymous namespace

// The boot ROM packed with 7zz along "rompath": as nabupc.7z in place of the
// nabupc folder, under another name in it (found by its CRC: the last four
// bytes of the ROM's padding are set so that its CRC is the one the system
// lists, while its SHA-1 still differs), and as nabupc/<name> in roms.7z.
TEST_F(NabuPCCommandLine, TheBootRomIsFoundInSevenZipArchives)
{
	std::string rom = m_folder.read("roms/nabupc/nabupc-u53-90020060-reva-2732.bin");
	force_crc32(rom, 0x8110bde0);
	ASSERT_EQ(0x8110bde0U, crc32_of(rom));
	m_folder.write("stage/asis/nabupc-u53-90020060-reva-2732.bin", rom);
	m_folder.write("stage/renamed/boot.bin", rom);
	m_folder.write("stage/nested/nabupc/nabupc-u53-90020060-reva-2732.bin", rom);
	m_folder.write("asis/readme.txt", "");
	m_folder.write("renamed/readme.txt", "");
	m_folder.write("nested/readme.txt", "");
	std::string const make =
			"cd '" + m_folder.file("stage/asis") + "' && 7zz a -t7z -bd ../../asis/nabupc.7z . >/dev/null"
			" && cd ../renamed && 7zz a -t7z -bd ../../renamed/nabupc.7z . >/dev/null"
			" && cd ../nested && 7zz a -t7z -bd ../../nested/roms.7z nabupc >/dev/null";
	ASSERT_EQ(0, std::system(make.c_str()));
	m_folder.write("stream.bin", "");

	struct { char const *name; std::string rompath; std::string archive; } const cases[] = {
		{ "as is", m_folder.file("asis"), m_folder.file("asis/nabupc.7z") },
		{ "renamed", m_folder.file("renamed"), m_folder.file("renamed/nabupc.7z") },
		{ "nested", m_folder.file("nested/roms"), m_folder.file("nested/roms.7z") } };
	for (auto const &c : cases)
	{
		run_result const result = run({ "-bitbanger", m_folder.file("stream.bin"), "-seconds_to_run", "1", "-verbose" }, c.rompath);
		EXPECT_EQ(0, result.code) << c.name << ": " << result.error;
		std::string const all = result.warning + result.error;
		EXPECT_NE(std::string::npos, all.find("nabupc-u53-90020060-reva-2732.bin WRONG CHECKSUMS:\n")) << c.name << ": " << all;
		EXPECT_EQ(std::string::npos, all.find("NOT FOUND")) << c.name << ": " << all;
		EXPECT_NE(std::string::npos, result.verbose.find("un7z: opened archive file " + c.archive + "\n")) << c.name;
	}
}

// A NABU CP/M disk inside a 7-Zip archive, named by a path that runs through
// it, mounts read-only and runs; the archive is left as it was, and a name
// the archive lacks fails to load.
TEST_F(NabuPCCommandLine, AFloppyInsideASevenZipArchiveMountsReadOnly)
{
	std::string disk(204'800, '\xe5');
	disk.replace(0, 16, "NABU CP/M disk  ");
	m_folder.write("stage/side1/cpm.img", disk);
	std::string const make = "cd '" + m_folder.file("stage") + "' && 7zz a -t7z -bd ../disks.7z side1 >/dev/null";
	ASSERT_EQ(0, std::system(make.c_str()));
	std::string const before = m_folder.read("disks.7z");
	m_folder.write("stream.bin", "");

	std::string const path = m_folder.file("disks.7z") + "/side1/cpm.img";
	run_result result = run({ "-bitbanger", m_folder.file("stream.bin"), "-option1", "fdc", "-flop1", path, "-seconds_to_run", "1", "-verbose" });
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_NE(std::string::npos, result.verbose.find("un7z: opened archive file " + m_folder.file("disks.7z") + "\n")) << result.verbose;
	// opening for writing is refused, reading alone succeeds
	EXPECT_NE(std::string::npos, result.verbose.find("error opening image file " + path + " with flags=00000003 ")) << result.verbose;
	EXPECT_EQ(std::string::npos, result.verbose.find("error opening image file " + path + " with flags=00000001 ")) << result.verbose;
	EXPECT_TRUE(before == m_folder.read("disks.7z"));

	std::string const missing = m_folder.file("disks.7z") + "/side1/nosuch.img";
	result = run({ "-bitbanger", m_folder.file("stream.bin"), "-option1", "fdc", "-flop1", missing, "-seconds_to_run", "1" });
	EXPECT_NE(0, result.code);
	EXPECT_NE(std::string::npos, result.error.find(missing)) << result.error;
}

TEST_F(NabuPCCommandLine, PrinterPortCardsWithoutTheirRomsStopWithExitCodeTwo)
{
	struct { char const *card; std::vector<char const *> files; } const cases[] =
	{
		{ "pl80", { "pl80.pt6", "it.em.ou.bin", "tiny.bin" } },
		{ "chessmec", { "74s288.1", "74s288.2", "74s288.3", "74s288.4" } },
		{ "ex800", { "w8_pe9.9b" } },
		{ "lx800", { "lx800.ic3c" } },
		{ "lx810l", { "lx810l.ic3c" } },
		{ "ap2000", { "ap2k.ic3c" } },
		{ "p72", { "p72.2c" } },
	};
	for (auto const &c : cases)
	{
		run_result const result = run({ "-centronics", c.card, "-seconds_to_run", "1" });
		EXPECT_EQ(2, result.code) << c.card;
		std::string const all = result.warning + result.error;
		for (char const *file : c.files)
			EXPECT_NE(std::string::npos, all.find(std::string(file) + " NOT FOUND")) << c.card << ": " << file << "\n" << all;
		EXPECT_NE(std::string::npos, result.error.find("Required files are missing, the machine cannot be run.\n")) << result.error;
	}
}
