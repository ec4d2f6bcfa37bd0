// ROM loading on a small system whose definition each test sets: files found
// in folders and archives (also by CRC under another name), byte layouts
// (interleave, reversed groups, nibbles, continue and reload), fills and
// copies, the report of missing, short and wrong files, BIOS choice, and
// the definition errors that stop the machine.

#include "media/romload.h"
#include "media/romentry.h"
#include "media/fileio.h"

#include "device/device.h"
#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"

#include "hashing.h"
#include "osdepend.h"
#include "unzip.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"
#include "emu/machine_builder.h"
#include "emu/media/romload_test_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Runs a small machine against ROM definitions that each test builds as an array of compact
// entries, then checks what came of it. A test first writes its files or archives into the scratch
// folder and sets any options, then passes the array to run(), whose result is the exit code: 0
// when the machine ran, 2 when required files are missing, 3 when the definition itself is wrong.
// After that it reads the loaded bytes through region() and the captured messages through
// m_output. Several tests call run() repeatedly on the same folder and options, so what an earlier
// step left there still counts in the later ones.
DECLARE_DEVICE_TYPE(ROMTEST_ROOT, romtest_state)

class romtest_state : public romload_test::system_state
{
public:
	// The owner and clock belong to the constructor signature through which device types create
	// their devices. Neither is passed on, as this device is the root of its machine.
	romtest_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: romload_test::system_state(mconfig, ROMTEST_ROOT, tag)
	{
	}
};

// This has to follow the class, because creating a device of the type needs the complete class,
// while the constructor above already needs the name ROMTEST_ROOT declared.
DEFINE_DEVICE_TYPE(ROMTEST_ROOT, romtest_state, "romtest", "ROM Loading Test")

namespace {

using romload_test::no_roms;

// The last field is the set name: the tests' paths roms/romtest/ and roms/romtest.zip, and the
// texts that name the set, depend on it. The driver's own ROM list is just no_roms, since each
// test hands its entries to run().
game_driver const s_romtest_driver{
	ROMTEST_ROOT, "0", "2026", "Tests", [] (machine_config &, device_t &) { }, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "romtest" };

std::string text_of(std::vector<u8> const &data) { return std::string(data.begin(), data.end()); }

// Ties the shared fixture to the driver above and adds helpers for reading regions back, packing
// archives and writing hashes in the two notations the tests need.
class RomLoadTest : public romload_test::fixture
{
protected:
	RomLoadTest() : romload_test::fixture(s_romtest_driver) { }

	// Copies a region of the machine from the latest run(), so the result stays usable when a
	// later run replaces that machine. The tag is given without its leading colon.
	std::vector<u8> region(char const *tag = "maincpu")
	{
		memory_region *const found = m_machine->memory().region(std::string(":") + tag);
		// A region that does not exist gives an empty vector, so the caller's comparison fails
		// instead of a null pointer being followed.
		if (!found)
			return { };
		return std::vector<u8>(found->base(), found->base() + found->bytes());
	}

	// Runs the zip command inside a scratch folder, so paths in the arguments are relative to that
	// folder, which must already exist. The folder an archive is written to must exist as well. A
	// failed ASSERT in here leaves only this helper; the calling test goes on.
	void zip(std::string const &folder, std::string const &arguments)
	{
		std::string const command = "cd '" + m_folder.file(folder) + "' && zip -q " + arguments;
		ASSERT_EQ(0, std::system(command.c_str())) << command;
	}

	// the hash text of a file's contents
	static std::string hash_of(std::string const &data)
	{
		// This is the notation of ROM entries: R and the CRC-32, then S and the SHA-1, both in
		// hex.
		return "R" + crc32_creator::simple(data.data(), u32(data.size())).to_text() + "S" + sha1_creator::simple(data.data(), u32(data.size())).to_text();
	}
	// The same two hashes in the notation of the checksum warnings, for building expected
	// messages.
	static std::string macro_of(std::string const &data)
	{
		return "CRC(" + crc32_creator::simple(data.data(), u32(data.size())).to_text() + ") SHA1(" + sha1_creator::simple(data.data(), u32(data.size())).to_text() + ")";
	}
};

} // anonymous namespace


TEST_F(RomLoadTest, MissingRequiredFileStopsTheMachineWithExitCodeTwo)
{
	// Neither file is written anywhere, so both are reported, but only the optional one carries
	// the OPTIONAL prefix.
	compact_rom_entry const roms[] = {
		romdef::region("maincpu", 0x10),
		romdef::load("boot.bin", 0, 0x10, "R12345678"),
		romdef::load("extra.bin", 0, 0x10, "R12345678", ROM_OPTIONAL),
		romdef::end() };
	EXPECT_EQ(2, run(roms));
	// The whole error text is compared, including the order of the lines. The rompath inside it is
	// the scratch folder's, which differs between runs and is therefore spliced in.
	EXPECT_EQ("boot.bin NOT FOUND (tried in romtest)\nOPTIONAL extra.bin NOT FOUND (tried in romtest)\n"
			"Files were looked for along \"rompath\" (" + m_folder.file("roms") + "): in <folder>/<set>/, in <folder>/<set>.zip or .7z, and in <folder>.zip or .7z as <set>/<file>; the section \"ROMs\" of README.md says which files go there\n"
			"Fatal error: Required files are missing, the machine cannot be run.\n", m_output.error());
}

TEST_F(RomLoadTest, ShortFileWarnsWithLengthAndBothChecksums)
{
	std::string const good(0x10, 'g');
	std::string const shortfile(0x8, 's');
	m_folder.write("roms/romtest/boot.bin", shortfile);
	// Kept in a named string so that the pointer from c_str() stays valid until run() has read the
	// entries.
	std::string const hash = hash_of(good);
	compact_rom_entry const roms[] = {
		romdef::region("maincpu", 0x10),
		romdef::load("boot.bin", 0, 0x10, hash.c_str()),
		romdef::end() };
	// A wrong file is still loaded and the machine still runs; only a missing required file gives
	// exit code 2.
	EXPECT_EQ(0, run(roms)) << m_output.all();
	EXPECT_EQ("boot.bin WRONG LENGTH (expected: 00000010 found: 00000008)\n"
			"boot.bin WRONG CHECKSUMS:\n"
			"    EXPECTED: " + macro_of(good) + "\n"
			"       FOUND: " + macro_of(shortfile) + "\n"
			"WARNING: the machine might not run correctly.\n", m_output.warning());
	// The length and the checksums count as one warning each. The detail lines and the closing
	// WARNING line add nothing to the count.
	EXPECT_EQ(2, m_machine->rom_load().warnings());
}

// The definition has no SHA-1, so the EXPECTED line shows the CRC alone, while the FOUND line
// gives both hashes of the file. The CRC of "abc" is not zero, which guarantees the mismatch.
TEST_F(RomLoadTest, CrcOnlyDefinitionShowsBothFoundHashes)
{
	std::string const data = "abc";
	m_folder.write("roms/romtest/crc.bin", data);
	compact_rom_entry const roms[] = {
		romdef::region("maincpu", 0x3),
		romdef::load("crc.bin", 0, 0x3, "R00000000"),
		romdef::end() };
	EXPECT_EQ(0, run(roms));
	EXPECT_NE(std::string::npos, m_output.warning().find("    EXPECTED: CRC(00000000)\n       FOUND: " + macro_of(data) + "\n"));
}

TEST_F(RomLoadTest, ByteLayouts)
{
	m_folder.write("roms/romtest/even.bin", "ACEG");
	m_folder.write("roms/romtest/odd.bin", "BDFH");
	// The explicit length is needed because the data starts with a zero byte; taken as a C string
	// it would be empty.
	m_folder.write("roms/romtest/pairs.bin", std::string("\x00\xaa\x11\xbb\x22\xcc", 6));
	m_folder.write("roms/romtest/nib.bin", std::string("\x01\x02\x03\x04", 4));
	m_folder.write("roms/romtest/halves.bin", "01234567");

	std::string const h_even = hash_of("ACEG"), h_odd = hash_of("BDFH");
	std::string const h_pairs = hash_of(std::string("\x00\xaa\x11\xbb\x22\xcc", 6));
	std::string const h_nib = hash_of(std::string("\x01\x02\x03\x04", 4));
	std::string const h_halves = hash_of("01234567");

	// With one byte skipped after each byte read, even.bin lands on 0, 2, 4, 6 and odd.bin on 1,
	// 3, 5, 7. The skip after the last byte must not count towards the range check: from offset 1,
	// four steps of two would end at 9 in a region of 8.
	compact_rom_entry const interleave[] = {
		romdef::region("maincpu", 8),
		romdef::load("even.bin", 0, 4, h_even.c_str(), rom_skip(1)),
		romdef::load("odd.bin", 1, 4, h_odd.c_str(), rom_skip(1)),
		romdef::end() };
	// Each group of two is turned round on its own, so 00 aa becomes aa 00 while the groups keep
	// their order.
	compact_rom_entry const reversed[] = {
		romdef::region("maincpu", 6),
		romdef::load("pairs.bin", 0, 6, h_pairs.c_str(), rom_groupsize(2) | ROM_REVERSE),
		romdef::end() };
	// Only the upper four bits are written, and the lower four keep the erase value: 0x01 shifted
	// left by 4 gives 0x10, which joins the 0xa of 0x5a to make 0x1a.
	compact_rom_entry const nibbles[] = {
		romdef::region("maincpu", 4, romregion_erase_value(0x5a)),
		romdef::load("nib.bin", 0, 4, h_nib.c_str(), rom_bitwidth(4) | rom_bitshift(4)),
		romdef::end() };
	// The load and the continue together use all 8 bytes of the file, and the reload starts a
	// separate pass of 4. The file must be as long as the longest pass, 8, so no length warning
	// appears. Bytes 4 to 7 are not written and keep 0xee.
	compact_rom_entry const continued[] = {
		romdef::region("maincpu", 16, romregion_erase_value(0xee)),
		romdef::load("halves.bin", 0, 4, h_halves.c_str()),
		romdef::cont(8, 4),
		romdef::reload(12, 4),
		romdef::end() };
	// The continue has no layout of its own and takes over the reversed pairs of the load, so
	// "4567" arrives as "5476".
	compact_rom_entry const inherited[] = {
		romdef::region("maincpu", 8, romregion_erase_value(0xee)),
		romdef::load("halves.bin", 0, 4, h_halves.c_str(), rom_groupsize(2) | ROM_REVERSE),
		romdef::cont(4, 4, ROM_INHERITFLAGS),
		romdef::end() };

	struct row { char const *what; compact_rom_entry const *roms; std::vector<u8> expected; };
	row const rows[] = {
		{ "interleave", interleave, { 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H' } },
		{ "reversed pairs", reversed, { 0xaa, 0x00, 0xbb, 0x11, 0xcc, 0x22 } },
		{ "high nibbles", nibbles, { 0x1a, 0x2a, 0x3a, 0x4a } },
		// the continue goes on after the first four bytes; the reload reads
		// the file from its start again
		{ "continue and reload", continued, { '0', '1', '2', '3', 0xee, 0xee, 0xee, 0xee, '4', '5', '6', '7', '0', '1', '2', '3' } },
		{ "inherited layout", inherited, { '1', '0', '3', '2', '5', '4', '7', '6' } },
	};
	// Warnings are compared as a whole in each round, so every run has to begin with an empty
	// capture.
	for (row const &r : rows)
	{
		EXPECT_EQ(0, run(r.roms)) << r.what << "\n" << m_output.all();
		EXPECT_EQ(r.expected, region()) << r.what;
		EXPECT_EQ("", m_output.warning()) << r.what;
	}
}

// Files larger than the load buffer go through it chunk by chunk; the
// layout and the file's hashes come out as for a single pass.
TEST_F(RomLoadTest, LargeLayoutsAcrossChunks)
{
	u32 const length = 0x50001;   // a multiple of 3, not of 2 or 4
	std::string data(length, '\0');
	u32 seed = 1;
	// The fixed seed gives the same data every time. The byte comes from bits 16 to 23 because the
	// low bits of such a generator repeat quickly: the lowest byte has a period of 256, and a
	// chunk misplaced by a multiple of that would go unnoticed.
	for (char &ch : data)
	{
		seed = seed * 1103515245 + 12345;
		ch = char(seed >> 16);
	}
	m_folder.write("roms/romtest/big.bin", data);
	std::string const hash = hash_of(data);

	// byte i of the file lands in group i / group at its place in the group
	auto const layout = [&data] (u32 group, u32 skip, bool reverse, u32 size)
	{
		std::vector<u8> expected(size, 0);
		for (u32 i = 0; i < data.size(); ++i)
		{
			u32 const within = i % group;
			// For groups of 3 with a skip of 1, reversed, byte 4 is in group 1 at place 1 and
			// lands at 1 * 4 + (3 - 1 - 1) = 5. Skipped positions keep 0.
			expected[(i / group) * (group + skip) + (reverse ? group - 1 - within : within)] = u8(data[i]);
		}
		return expected;
	};

	// The load takes 0x50000 bytes, which is 0x28000 pairs of 4 positions each, ending at 0xa0000.
	// The continue then puts the one remaining byte at 0xa0002, inside the 4 extra bytes of the
	// region.
	compact_rom_entry const pairs[] = {
		romdef::region("maincpu", 0xa0004),
		romdef::load("big.bin", 0, length - 1, hash.c_str(), rom_groupsize(2) | ROM_REVERSE | rom_skip(2)),
		romdef::cont(0xa0002, 1),
		romdef::end() };
	// 0x50001 bytes make 0x1aaab groups of three, and at 4 positions each they fill the region of
	// 0x6aaac exactly, the last skipped byte included.
	compact_rom_entry const triples[] = {
		romdef::region("maincpu", 0x6aaac),
		romdef::load("big.bin", 0, length, hash.c_str(), rom_groupsize(3) | ROM_REVERSE | rom_skip(1)),
		romdef::end() };
	// layout() places the whole file, so the odd last byte first comes out at 0xa0001, the
	// reversed first place of an incomplete pair. The next two lines move it to the continue's
	// offset.
	std::vector<u8> expected_pairs = layout(2, 2, true, 0xa0004);
	expected_pairs[0xa0002] = u8(data[length - 1]);
	expected_pairs[0xa0001] = 0;   // the last byte went to the continue instead

	struct row { char const *what; compact_rom_entry const *roms; std::vector<u8> expected; };
	row const rows[] = {
		{ "reversed pairs, skip 2, then a continue", pairs, expected_pairs },
		{ "reversed triples, skip 1", triples, layout(3, 1, true, 0x6aaac) },
	};
	for (row const &r : rows)
	{
		EXPECT_EQ(0, run(r.roms)) << r.what << "\n" << m_output.all();
		// Only the truth of the comparison is reported, so a failure names the layout but not the
		// byte that differs.
		EXPECT_TRUE(r.expected == region()) << r.what;
		EXPECT_EQ("", m_output.warning()) << r.what;
	}

	// a file longer than its entries is hashed whole, not as far as it was read
	compact_rom_entry const part[] = {
		romdef::region("maincpu", 0x20000),
		romdef::load("big.bin", 0, 0x10000, hash.c_str(), rom_groupsize(2) | ROM_REVERSE | rom_skip(2)),
		romdef::end() };
	EXPECT_EQ(0, run(part));
	// The length is the only complaint. A hash taken over just the 0x10000 bytes loaded would not
	// match and would add checksum lines here.
	EXPECT_EQ("big.bin WRONG LENGTH (expected: 00010000 found: 00050001)\n"
			"WARNING: the machine might not run correctly.\n", m_output.warning());
}

TEST_F(RomLoadTest, FillsAndCopies)
{
	// The fill's length of 8 spans the skipped positions too, so 0xff goes to 0, 2, 4 and 6 only.
	// The copy takes 3 bytes from offset 1 of the source and puts them at 4, replacing the 0xff at
	// 4 and 6. Entries take effect in order: the source must be filled before it is copied, or
	// 0x11 would arrive.
	compact_rom_entry const roms[] = {
		romdef::region("source", 4, romregion_erase_value(0x11)),
		romdef::fill(0, 4, 0x42),
		romdef::region("maincpu", 8),
		romdef::fill(0, 8, 0xff, rom_skip(1)),
		romdef::copy(":source", 1, 4, 3),
		romdef::end() };
	EXPECT_EQ(0, run(roms)) << m_output.all();
	EXPECT_EQ((std::vector<u8>{ 0xff, 0, 0xff, 0, 0x42, 0x42, 0x42, 0 }), region());
	EXPECT_EQ("", m_output.warning());
}

TEST_F(RomLoadTest, DefinitionErrorsStopTheMachine)
{
	// The file exists with the right hash, so the two rows that load it can fail only on their
	// offset or length, not as missing.
	m_folder.write("roms/romtest/a.bin", std::string(16, 'a'));
	std::string const h = hash_of(std::string(16, 'a'));
	compact_rom_entry const lone_continue[] = { romdef::region("maincpu", 16), romdef::cont(0, 4), romdef::end() };
	compact_rom_entry const lone_ignore[] = { romdef::region("maincpu", 16), romdef::ignore(4), romdef::end() };
	compact_rom_entry const lone_reload[] = { romdef::region("maincpu", 16), romdef::reload(0, 4), romdef::end() };
	// One byte too many: 8 + 9 = 17 in a region of 16. The copies below pass the end by one in the
	// same way, copy_out in the target and copy_source with 13 + 4 in the source.
	compact_rom_entry const fill_out[] = { romdef::region("maincpu", 16), romdef::fill(8, 9, 0), romdef::end() };
	compact_rom_entry const fill_empty[] = { romdef::region("maincpu", 16), romdef::fill(0, 0, 0), romdef::end() };
	compact_rom_entry const copy_out[] = { romdef::region("maincpu", 16), romdef::copy(":maincpu", 0, 8, 9), romdef::end() };
	compact_rom_entry const copy_empty[] = { romdef::region("maincpu", 16), romdef::copy(":maincpu", 0, 0, 0), romdef::end() };
	compact_rom_entry const copy_nowhere[] = { romdef::region("maincpu", 16), romdef::copy(":nothing", 0, 0, 4), romdef::end() };
	compact_rom_entry const copy_source[] = { romdef::region("maincpu", 16), romdef::copy(":maincpu", 13, 0, 4), romdef::end() };
	// an offset near the top of 32 bits must not wrap past the check
	compact_rom_entry const file_wraps[] = { romdef::region("maincpu", 16), romdef::load("a.bin", 0xfffffff0, 16, h.c_str()), romdef::end() };
	compact_rom_entry const file_empty[] = { romdef::region("maincpu", 16), romdef::load("a.bin", 0, 0, h.c_str()), romdef::end() };

	struct row { compact_rom_entry const *roms; char const *message; };
	row const rows[] = {
		{ lone_continue, "ROM_CONTINUE not preceded by ROM_LOAD" },
		{ lone_ignore, "ROM_IGNORE not preceded by ROM_LOAD" },
		{ lone_reload, "ROM_RELOAD not preceded by ROM_LOAD" },
		{ fill_out, "FILL out of memory region space" },
		{ fill_empty, "FILL has an invalid length" },
		{ copy_out, "COPY out of target memory region space" },
		{ copy_empty, "COPY has an invalid length" },
		{ copy_nowhere, "COPY from an invalid region" },
		{ copy_source, "COPY out of source memory region space" },
		{ file_wraps, "a.bin out of memory region space" },
		{ file_empty, "a.bin has an invalid length" },
	};
	// Exit code 3 sets a faulty definition apart from missing files, which give 2.
	for (row const &r : rows)
	{
		EXPECT_EQ(3, run(r.roms)) << r.message;
		EXPECT_EQ(std::string("Fatal error: Error in RomModule definition: ") + r.message + "\n\n", m_output.error()) << r.message;
	}
}

TEST_F(RomLoadTest, FilesInArchivesByNameAndByCrc)
{
	std::string const data(16, 'z');
	std::string const h = hash_of(data);
	compact_rom_entry const roms[] = {
		romdef::region("maincpu", 16),
		romdef::load("z.bin", 0, 16, h.c_str()),
		romdef::end() };

	// the set's own archive
	m_folder.write("roms/romtest/z.bin", data);
	// With -j the entry is stored as plain z.bin, without its folder, which is how a set's own
	// archive is laid out.
	zip("roms", "romtest.zip romtest/z.bin -j");
	std::filesystem::rename(m_folder.file("roms/romtest.zip"), m_folder.file("roms/keep.zip"));
	// The loose file has to go, or the run could take it from the folder and prove nothing about
	// the archive.
	std::filesystem::remove_all(m_folder.file("roms/romtest"));
	std::filesystem::rename(m_folder.file("roms/keep.zip"), m_folder.file("roms/romtest.zip"));
	EXPECT_EQ(0, run(roms)) << m_output.all();
	EXPECT_EQ(std::vector<u8>(data.begin(), data.end()), region());

	// an archive of the whole rompath folder holds set/file
	std::filesystem::remove(m_folder.file("roms/romtest.zip"));
	m_folder.write("stage/romtest/z.bin", data);
	zip("stage", "-r ../roms.zip romtest");
	std::filesystem::create_directories(m_folder.file("roms"));
	std::filesystem::rename(m_folder.file("roms.zip"), m_folder.file("roms/roms.zip"));
	// There is no folder roms/roms, only roms/roms.zip, so the file can be found only by adding
	// the archive's extension to the rompath folder itself and looking for romtest/z.bin inside.
	m_options.assign_value("rompath", m_folder.file("roms/roms"), OPTION_PRIORITY_CMDLINE);
	util::clear_zip_cache();
	EXPECT_EQ(0, run(roms)) << m_output.all();
	EXPECT_EQ(std::vector<u8>(data.begin(), data.end()), region());

	// an entry of another name with the right CRC
	m_options.assign_value("rompath", m_folder.file("roms"), OPTION_PRIORITY_CMDLINE);
	m_folder.write("other/renamed.bin", data);
	zip("other", "../roms/romtest.zip renamed.bin");
	// The first run opened another archive under this same path. Without clearing, its cached
	// directory could be used in place of the new file's.
	util::clear_zip_cache();
	EXPECT_EQ(0, run(roms)) << m_output.all();
	EXPECT_EQ(std::vector<u8>(data.begin(), data.end()), region());
	EXPECT_EQ("", m_output.warning());
}

TEST_F(RomLoadTest, ArchiveEntriesLongerThanWantedOrPossibleAreNeverDecompressed)
{
	std::string const data(16, 'z');
	std::string const h = hash_of(data);
	compact_rom_entry const roms[] = {
		romdef::region("maincpu", 16),
		romdef::load("z.bin", 0, 16, h.c_str()),
		romdef::end() };
	std::string const archive = m_folder.file("roms/romtest.zip");

	// a 16-byte ROM whose set's archive holds a mebibyte under its name:
	// the entry is left as it is and the ROM counts as missing
	m_folder.write("stage/z.bin", std::string(1 << 20, 'z'));
	std::filesystem::create_directories(m_folder.file("roms"));
	zip("stage", "../roms/romtest.zip z.bin");
	// A refused entry leaves the required ROM missing, hence 2 rather than the 0 of a file with a
	// wrong length.
	EXPECT_EQ(2, run(roms));
	EXPECT_NE(std::string::npos, m_output.warning().find("z.bin in " + archive + " is 1048576 bytes, longer than the 16 bytes wanted: not loaded\n")) << m_output.all();

	// a stored entry of 16 bytes whose central record claims 0xfffffff0:
	// refused before any buffer is sized from the claim, whoever opens it
	std::filesystem::remove(archive);
	util::clear_zip_cache();
	m_folder.write("stage/z.bin", data);
	// Stored without compression, so the data really takes 16 bytes in the archive and the claim
	// written below contradicts the archive's own size.
	zip("stage", "-0 ../roms/romtest.zip z.bin");
	std::vector<u8> bytes;
	{
		std::ifstream in(archive, std::ios::binary);
		bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	// Finds the first central directory record by its four signature bytes. The local header
	// before the data keeps the true length.
	std::size_t record = 0;
	while (record + 4 <= bytes.size() && !(bytes[record] == 0x50 && bytes[record + 1] == 0x4b && bytes[record + 2] == 0x01 && bytes[record + 3] == 0x02))
		++record;
	// Makes sure that a record was found and that the four bytes changed next lie inside the file.
	ASSERT_LT(record + 28, bytes.size());
	// The uncompressed length is little-endian at offset 24 of the record; f0 ff ff ff reads as
	// 4294967280, the number in the expected message.
	bytes[record + 24] = 0xf0; bytes[record + 25] = 0xff; bytes[record + 26] = 0xff; bytes[record + 27] = 0xff;
	{
		// The inner block closes the stream, so all bytes are on disk before the archive is opened
		// again.
		std::ofstream out(archive, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<char const *>(bytes.data()), std::streamsize(bytes.size()));
	}
	util::clear_zip_cache();
	EXPECT_EQ(2, run(roms));
	std::string const claim = "z.bin in " + archive + " claims 4294967280 bytes, more than the archive can hold: not loaded\n";
	EXPECT_NE(std::string::npos, m_output.warning().find(claim)) << m_output.all();

	// The run above has already logged the same message; clearing lets the last check see only
	// what open() itself reports.
	m_output.clear();
	// Opens the entry without the ROM loader, to show that the refusal also holds for other users
	// of emu_file.
	emu_file file(m_folder.file("roms"), OPEN_FLAG_FOR_READ);
	EXPECT_EQ(util::archive_error::archive_file_corrupt, file.open("romtest/z.bin"));
	EXPECT_FALSE(file.is_open());
	EXPECT_EQ(claim, m_output.warning());
}

TEST_F(RomLoadTest, ArchiveAboveTheRompathIsNeverOpened)
{
	std::string const data(16, 'q');
	std::string const h = hash_of(data);
	// The archive holds roms/romtest/q.bin with the right contents, so a search that went one
	// level above the rompath would find it and the run would return 0.
	m_folder.write("stage/roms/romtest/q.bin", data);
	zip("stage", "-r ../above.zip roms");
	std::filesystem::create_directories(m_folder.file("above"));
	compact_rom_entry const roms[] = {
		romdef::region("maincpu", 16),
		romdef::load("q.bin", 0, 16, h.c_str()),
		romdef::end() };
	m_options.assign_value("rompath", m_folder.file("above/roms"), OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ(2, run(roms));
	// Exit code 2 shows only that the archive was not used; the verbose log must not mention it
	// either.
	EXPECT_EQ(std::string::npos, m_output.verbose().find("above.zip"));
}

TEST_F(RomLoadTest, BiosChoice)
{
	m_folder.write("roms/romtest/one.bin", "1111");
	m_folder.write("roms/romtest/two.bin", "2222");
	std::string const h1 = hash_of("1111"), h2 = hash_of("2222");
	// Both BIOS files load at offset 0, so the region's text tells which one was chosen. three.bin
	// exists nowhere, and trying to load it for a BIOS that is not selected would turn the result
	// into 2.
	compact_rom_entry const roms[] = {
		romdef::system_bios(1, "one", "First"),
		romdef::system_bios(2, "two", "Second"),
		romdef::default_bios("one"),
		romdef::region("maincpu", 4),
		romdef::load("one.bin", 0, 4, h1.c_str(), rom_bios(1)),
		romdef::load("two.bin", 0, 4, h2.c_str(), rom_bios(2)),
		romdef::load("three.bin", 0, 4, "R12345678", rom_bios(3)),
		romdef::end() };

	struct row { char const *bios; char const *expected; std::string warning; };
	// A number in the option counts from 0, unlike the numbers in the entries, so "1" means the
	// second BIOS. Names match without regard to case, and an unknown one falls back to the
	// default with a warning.
	row const rows[] = {
		{ "", "1111", "" },
		{ "DEFAULT", "1111", "" },
		{ "1", "2222", "" },
		{ "Two", "2222", "" },
		{ "zz", "1111", ":: invalid BIOS \"zz\", reverting to default\nWARNING: the machine might not run correctly.\n" },
	};
	for (row const &r : rows)
	{
		m_options.assign_value("bios", r.bios, OPTION_PRIORITY_CMDLINE);
		EXPECT_EQ(0, run(roms)) << r.bios << m_output.all();
		EXPECT_EQ(std::string(r.expected), text_of(region())) << r.bios;
		EXPECT_EQ(r.warning, m_output.warning()) << r.bios;
	}
}

// A system with no BIOS choice takes none, silently: the option may still
// hold the BIOS of the system run before it (the selection menu's
// placeholder system after a system started there with its BIOS).
TEST_F(RomLoadTest, ASystemWithNoBiosChoiceTakesNoneSilently)
{
	m_folder.write("roms/romtest/one.bin", "1111");
	std::string const h1 = hash_of("1111");
	compact_rom_entry const roms[] = {
		romdef::region("maincpu", 4),
		romdef::load("one.bin", 0, 4, h1.c_str()),
		romdef::end() };
	// "zz" is the value that draws a warning in the test above. Here the definition lists no BIOS,
	// so neither value is checked against anything, and the file, tied to no BIOS, loads as usual.
	for (char const *bios : { "0", "zz" })
	{
		m_options.assign_value("bios", bios, OPTION_PRIORITY_CMDLINE);
		EXPECT_EQ(0, run(roms)) << bios << m_output.all();
		EXPECT_EQ("1111", text_of(region())) << bios;
		EXPECT_EQ("", m_output.warning()) << bios;
	}
}

TEST(RomLoadProgress, TextsAndNothingToLoad)
{
	// The percentage is rounded down, so 1 of 3 gives 33. A total of 0 must give 0% and not divide
	// by zero, and a null name means that loading is complete, whatever the counts.
	EXPECT_EQ("Loading Machine (50%)", rom_loader::progress_text("a.bin", false, 50, 100));
	EXPECT_EQ("Loading Software (33%)", rom_loader::progress_text("a.bin", true, 1, 3));
	EXPECT_EQ("Loading Machine (0%)", rom_loader::progress_text("a.bin", false, 0, 0));
	EXPECT_EQ("Loading Complete", rom_loader::progress_text(nullptr, false, 0, 0));
}
