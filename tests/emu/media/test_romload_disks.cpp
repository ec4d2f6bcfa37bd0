// Disk images of ROM definitions: a CHD found along "rompath" under the
// system's set names or, by its hashes, under the name a parent gives it;
// the report lines of missing, damaged and wrong disks; and the difference
// files that make a writable disk of a read-only image, made in
// "diff_directory" at the first start and opened again at the next.

#include "media/romload.h"
#include "media/romentry.h"

#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"

#include "chd.h"
#include "corefile.h"
#include "hash.h"
#include "hashing.h"
#include "osdepend.h"
#include "unzip.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"
#include "emu/machine_builder.h"
#include "emu/media/romload_test_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

DECLARE_DEVICE_TYPE(DISKTEST_ROOT, disktest_state)

class disktest_state : public romload_test::system_state
{
public:
	disktest_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: romload_test::system_state(mconfig, DISKTEST_ROOT, tag)
	{
	}
};

DEFINE_DEVICE_TYPE(DISKTEST_ROOT, disktest_state, "disktest", "Disk Image Test")

namespace {

using bytes = std::vector<u8>;

using romload_test::no_roms;

game_driver const s_disktest_driver{
	DISKTEST_ROOT, "0", "2026", "Tests", [] (machine_config &, device_t &) { }, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "disktest" };

constexpr u32 HUNK = 4096;
constexpr std::size_t SHA1_FIELD = 84;   // the combined SHA-1 of a version-5 header

bytes read_file(std::string const &path)
{
	std::ifstream in(path, std::ios::binary);
	return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bytes pattern(u8 seed, std::size_t length)
{
	bytes result(length);
	for (std::size_t i = 0; i < length; ++i)
		result[i] = u8(i * 7 + seed);
	return result;
}

// The hash text of a disk entry: the SHA-1 of the disk's data, as the
// image's header records it.
std::string disk_hash(bytes const &data, char const *flags = "")
{
	return "S" + sha1_creator::simple(data.data(), u32(data.size())).to_text() + flags;
}

// Writes an uncompressed CHD holding the data (whole hunks) and records the
// SHA-1 of the data in its header, unless told not to (the header then keeps
// the zero SHA-1 that a newly made file has).
void write_chd(std::string const &path, bytes const &data, bool record_sha1 = true)
{
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	util::core_file::ptr file;
	ASSERT_FALSE(util::core_file::open_file(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file));
	chd_file chd;
	ASSERT_FALSE(chd.create_on_stream(std::move(file), data.size(), HUNK, 512, chd_file::codec_tags{ }));
	ASSERT_FALSE(chd.store_metadata(HARD_DISK_METADATA_TAG, 0, std::string("CYLS:1,HEADS:1,SECS:8,BPS:512\0", 30)));
	for (u32 hunk = 0; hunk * HUNK < data.size(); ++hunk)
		ASSERT_FALSE(chd.store_hunk(hunk, &data[hunk * HUNK]));
	chd.close_file();
	if (!record_sha1)
		return;

	sha1_digest const sha1 = sha1_creator::simple(data.data(), u32(data.size()));
	std::fstream patch(path, std::ios::binary | std::ios::in | std::ios::out);
	patch.seekp(SHA1_FIELD);
	patch.write(reinterpret_cast<char const *>(sha1.bytes.data()), sha1.bytes.size());
	ASSERT_TRUE(bool(patch));
}

class RomDiskTest : public romload_test::fixture
{
protected:
	RomDiskTest() : romload_test::fixture(s_disktest_driver) { }

	chd_file *disk() { return m_machine->rom_load().disk_handle(":harddisk"); }
};

} // anonymous namespace


TEST_F(RomDiskTest, WritableDiskGetsADifferenceFileKeptAcrossStarts)
{
	bytes const data = pattern(1, 2 * HUNK);
	std::string const base = m_folder.file("roms/disktest/hd.chd");
	write_chd(base, data);
	bytes const base_before = read_file(base);
	std::string const hash = disk_hash(data);
	compact_rom_entry const roms[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("hd", 0, hash.c_str()),
		romdef::end() };

	// first start: the difference file is made, reads through to the image
	ASSERT_EQ(0, run(roms)) << m_output.all();
	EXPECT_EQ("", m_output.warning());
	EXPECT_TRUE(std::filesystem::exists(m_folder.file("diff/hd.dif")));
	chd_file *const first = disk();
	ASSERT_NE(nullptr, first);
	ASSERT_NE(nullptr, first->parent());
	bytes sector(512);
	ASSERT_FALSE(first->load_bytes(HUNK + 512, sector.data(), 512));
	EXPECT_EQ(bytes(data.begin() + HUNK + 512, data.begin() + HUNK + 1024), sector);
	std::string text;
	ASSERT_FALSE(first->load_metadata(HARD_DISK_METADATA_TAG, 0, text));
	EXPECT_EQ(std::string("CYLS:1,HEADS:1,SECS:8,BPS:512\0", 30), text);
	bytes const mine(512, 0x5a);
	ASSERT_FALSE(first->store_bytes(512, mine.data(), 512));

	// second start: the same difference file, with what was written
	m_machine.reset();
	ASSERT_EQ(0, run(roms)) << m_output.all();
	chd_file *const second = disk();
	ASSERT_NE(nullptr, second);
	ASSERT_FALSE(second->load_bytes(512, sector.data(), 512));
	EXPECT_EQ(mine, sector);
	ASSERT_FALSE(second->load_bytes(0, sector.data(), 512));
	EXPECT_EQ(bytes(data.begin(), data.begin() + 512), sector);
	m_machine.reset();

	EXPECT_EQ(base_before, read_file(base));
}

TEST_F(RomDiskTest, ReadOnlyDiskIsTheImageItself)
{
	bytes const data = pattern(2, HUNK);
	write_chd(m_folder.file("roms/disktest/ro.chd"), data);
	std::string const hash = disk_hash(data);
	compact_rom_entry const roms[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("ro", 0, hash.c_str(), ROM_READONLY),
		romdef::end() };
	ASSERT_EQ(0, run(roms)) << m_output.all();
	EXPECT_EQ("", m_output.warning());
	EXPECT_FALSE(std::filesystem::exists(m_folder.file("diff")));
	chd_file *const image = disk();
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(nullptr, image->parent());
	bytes const mine(512, 0x5a);
	EXPECT_EQ(make_chd_error(chd_error::FILE_NOT_WRITEABLE), image->store_bytes(0, mine.data(), 512));
}

TEST_F(RomDiskTest, ReportLines)
{
	bytes const data = pattern(3, HUNK);
	write_chd(m_folder.file("roms/disktest/good.chd"), data);
	m_folder.write("roms/disktest/junk.chd", std::string(200, 'j'));
	std::string const right = disk_hash(data);
	std::string const wrong = disk_hash(pattern(4, HUNK));
	std::string const bad = disk_hash(data, "^");
	std::string const nodump = disk_hash(data, "!");
	std::string const invalid = make_chd_error(chd_error::INVALID_FILE).message();

	compact_rom_entry const missing[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("gone", 0, right.c_str(), ROM_READONLY),
		romdef::end() };
	compact_rom_entry const optional[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("gone", 0, right.c_str(), ROM_READONLY | ROM_OPTIONAL),
		romdef::end() };
	compact_rom_entry const undumped[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("gone", 0, nodump.c_str(), ROM_READONLY),
		romdef::end() };
	compact_rom_entry const damaged[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("junk", 0, right.c_str(), ROM_READONLY),
		romdef::end() };
	compact_rom_entry const damaged_optional[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("junk", 0, right.c_str(), ROM_READONLY | ROM_OPTIONAL),
		romdef::end() };
	compact_rom_entry const mismatch[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("good", 0, wrong.c_str(), ROM_READONLY),
		romdef::end() };
	compact_rom_entry const redump[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("good", 0, bad.c_str(), ROM_READONLY),
		romdef::end() };

	std::string const sha_right = sha1_creator::simple(data.data(), u32(data.size())).to_text();
	bytes const other = pattern(4, HUNK);
	std::string const sha_wrong = sha1_creator::simple(other.data(), u32(other.size())).to_text();
	char const *const warning = "WARNING: the machine might not run correctly.\n";

	struct row { char const *what; compact_rom_entry const *roms; int exit; std::string error; std::string warning; };
	row const rows[] = {
		{ "missing", missing, 2, "gone.chd NOT FOUND (tried in disktest)\n", "" },
		{ "optional", optional, 0, "", "OPTIONAL gone.chd NOT FOUND (tried in disktest)\n" + std::string(warning) },
		{ "no good dump", undumped, 0, "", "gone.chd NOT FOUND (NO GOOD DUMP KNOWN) (tried in disktest)\n" + std::string(warning) },
		{ "not a CHD", damaged, 2, "junk.chd CHD ERROR: " + invalid + "\n", "" },
		{ "not a CHD, optional", damaged_optional, 0, "", "junk.chd CHD ERROR: " + invalid + "\n" + warning },
		{ "wrong SHA-1", mismatch, 0, "", "good.chd WRONG CHECKSUMS:\n    EXPECTED: SHA1(" + sha_wrong + ")\n       FOUND: SHA1(" + sha_right + ")\n" + warning },
		{ "bad dump", redump, 0, "", "good.chd CHD NEEDS REDUMP\n" + std::string(warning) },
	};
	for (row const &r : rows)
	{
		EXPECT_EQ(r.exit, run(r.roms)) << r.what;
		if (r.exit)
			EXPECT_EQ(0u, m_output.error().find(r.error)) << r.what << "\n" << m_output.error();
		else
			EXPECT_EQ("", m_output.error()) << r.what;
		EXPECT_EQ(r.warning, m_output.warning()) << r.what;
	}
}

TEST_F(RomDiskTest, DifferenceFileErrorsStopTheMachine)
{
	bytes const data = pattern(5, HUNK);
	write_chd(m_folder.file("roms/disktest/hd.chd"), data);
	std::string const hash = disk_hash(data);
	compact_rom_entry const roms[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("hd", 0, hash.c_str()),
		romdef::end() };

	// the folder of difference files is a plain file
	m_folder.write("diff", "not a folder");
	m_options.assign_value("diff_directory", m_folder.file("diff"), OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ(2, run(roms));
	EXPECT_EQ(0u, m_output.error().find("hd.chd DIFF CHD ERROR: " + std::make_error_condition(std::errc::no_such_file_or_directory).message() + "\n")) << m_output.error();

	// the first folder of the path where it can be made
	m_options.assign_value("diff_directory", m_folder.file("diff") + ";" + m_folder.file("diffs"), OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ(0, run(roms)) << m_output.all();
	EXPECT_TRUE(std::filesystem::exists(m_folder.file("diffs/hd.dif")));

	// the image replaced by another: the difference file made for the old
	// one is not laid over it
	m_machine.reset();
	bytes const replaced = pattern(12, HUNK);
	std::filesystem::remove(m_folder.file("roms/disktest/hd.chd"));
	write_chd(m_folder.file("roms/disktest/hd.chd"), replaced);
	EXPECT_EQ(2, run(roms));
	EXPECT_NE(std::string::npos, m_output.error().find("hd.chd WRONG CHECKSUMS:\n")) << m_output.error();
	EXPECT_NE(std::string::npos, m_output.error().find("hd.chd DIFF CHD ERROR: " + make_chd_error(chd_error::INVALID_PARENT).message() + "\n")) << m_output.error();
}

TEST_F(RomDiskTest, ImageWithoutSha1GetsNoDifferenceFile)
{
	// a difference file could not name this image as its parent, so no
	// later start could open it: none is made, and the disk is reported
	bytes const data = pattern(11, HUNK);
	write_chd(m_folder.file("roms/disktest/blank.chd"), data, false);
	std::string const zero = "S" + sha1_digest{ }.to_text();
	compact_rom_entry const writable[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("blank", 0, zero.c_str()),
		romdef::end() };
	EXPECT_EQ(2, run(writable));
	EXPECT_EQ(0u, m_output.error().find("blank.chd DIFF CHD ERROR: " + make_chd_error(chd_error::INVALID_PARENT).message() + "\n")) << m_output.error();
	EXPECT_FALSE(std::filesystem::exists(m_folder.file("diff/blank.dif")));

	// read-only it is used as it stands
	compact_rom_entry const readonly[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("blank", 0, zero.c_str(), ROM_READONLY),
		romdef::end() };
	EXPECT_EQ(0, run(readonly)) << m_output.all();
	ASSERT_NE(nullptr, disk());
}

TEST_F(RomDiskTest, DiskWhoseParentImageIsMissing)
{
	// a difference file of an image, standing alone under the name of a disk
	bytes const data = pattern(6, HUNK);
	write_chd(m_folder.file("parent.chd"), data);
	chd_file parent;
	ASSERT_FALSE(parent.open_file(m_folder.file("parent.chd"), false));
	std::filesystem::create_directories(m_folder.file("roms/disktest"));
	chd_file child;
	ASSERT_FALSE(child.create_file(m_folder.file("roms/disktest/child.chd"), data.size(), HUNK, chd_file::codec_tags{ }, parent));
	child.close_file();
	parent.close_file();

	std::string const hash = disk_hash(data);
	compact_rom_entry const roms[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("child", 0, hash.c_str(), ROM_READONLY),
		romdef::end() };
	EXPECT_EQ(2, run(roms));
	EXPECT_EQ(0u, m_output.error().find("child.chd CHD ERROR: " + make_chd_error(chd_error::REQUIRES_PARENT).message() + "\n")) << m_output.error();
}


// The search itself, over search paths and parents' definitions given here.
class DiskSearchTest : public RomDiskTest
{
protected:
	// a generator over the given lists of entries, one list per call
	static rom_loader::parent_generator parents(std::vector<std::vector<rom_entry>> const &lists)
	{
		auto state = std::make_shared<std::pair<std::vector<std::vector<rom_entry>>, std::size_t>>(lists, 0);
		return [state] () -> rom_entry const *
		{
			if (state->second >= state->first.size())
				return nullptr;
			return state->first[state->second++].data();
		};
	}
};

TEST_F(DiskSearchTest, SetNamesInOrderThenParentsByHash)
{
	bytes const data = pattern(7, HUNK);
	std::string const hash = disk_hash(data);
	std::string const other = disk_hash(pattern(8, HUNK));
	write_chd(m_folder.file("roms/second/hd.chd"), data);
	write_chd(m_folder.file("roms/clone/renamed.chd"), data);
	// other data under the names that must not be taken
	write_chd(m_folder.file("roms/clone/romfile.chd"), pattern(10, HUNK));
	write_chd(m_folder.file("roms/clone/otherhash.chd"), pattern(10, HUNK));

	compact_rom_entry const wanted_def[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("hd", 0, hash.c_str()),
		romdef::disk_image("lost", 0, hash.c_str()),
		romdef::end() };
	std::vector<rom_entry> const wanted = build_rom_entry_list(wanted_def);
	rom_entry const *const hd = &wanted[1];
	rom_entry const *const lost = &wanted[2];

	// a parent whose ROM region has a file of that hash, whose disk region
	// has another hash first and then the wanted one under another name
	compact_rom_entry const parent_def[] = {
		romdef::region("maincpu", 0x10),
		romdef::load("romfile", 0, 0x10, hash.c_str()),
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("otherhash", 0, other.c_str()),
		romdef::disk_image("renamed", 0, hash.c_str()),
		romdef::end() };
	std::vector<rom_entry> const parent_list = build_rom_entry_list(parent_def);
	compact_rom_entry const empty_def[] = { romdef::end() };
	std::vector<rom_entry> const empty_list = build_rom_entry_list(empty_def);

	using paths = rom_loader::search_paths;
	struct row { char const *what; paths where; rom_entry const *entry; std::vector<std::vector<rom_entry>> parent_lists; bool found; };
	row const rows[] = {
		{ "second set name", paths{ { "first", "second" } }, hd, { }, true },
		{ "second search path", paths{ { "first" }, { "clone", "second" } }, hd, { }, true },
		{ "not under these sets", paths{ { "first", "clone" } }, hd, { }, false },
		{ "a parent's disk of the same hash", paths{ { "clone" } }, lost, { empty_list, parent_list }, true },
		{ "no parents", paths{ { "clone" } }, lost, { }, false },
		{ "a parent's disk elsewhere", paths{ { "second" } }, lost, { parent_list }, false },
	};
	for (row const &r : rows)
	{
		chd_file image;
		std::error_condition const err = rom_loader::find_disk_image(m_options, r.where, r.entry, image, parents(r.parent_lists));
		EXPECT_EQ(r.found, !err) << r.what << ": " << err.message();
		EXPECT_EQ(r.found, image.opened()) << r.what;
		if (r.found)
			EXPECT_EQ(sha1_creator::simple(data.data(), u32(data.size())), image.header_sha1()) << r.what;
		else
			EXPECT_EQ(std::error_condition(std::errc::no_such_file_or_directory), err) << r.what;
	}
}

TEST_F(DiskSearchTest, MachineFindsADiskUnderItsOwnSetName)
{
	// the system's disk region is searched under the system's set names;
	// a disk in another set's folder is not taken
	bytes const data = pattern(9, HUNK);
	write_chd(m_folder.file("roms/elsewhere/hd.chd"), data);
	std::string const hash = disk_hash(data);
	compact_rom_entry const roms[] = {
		romdef::region("harddisk", 0, ROMREGION_DATATYPEDISK),
		romdef::disk_image("hd", 0, hash.c_str(), ROM_READONLY),
		romdef::end() };
	EXPECT_EQ(2, run(roms));
	EXPECT_EQ(0u, m_output.error().find("hd.chd NOT FOUND (tried in disktest)\n")) << m_output.error();

	std::filesystem::create_directories(m_folder.file("roms/disktest"));
	std::filesystem::rename(m_folder.file("roms/elsewhere/hd.chd"), m_folder.file("roms/disktest/hd.chd"));
	EXPECT_EQ(0, run(roms)) << m_output.all();
	ASSERT_NE(nullptr, disk());
	EXPECT_EQ(sha1_creator::simple(data.data(), u32(data.size())), disk()->header_sha1());
}
