// Paths through archives, against ZIP files made by the zip tool: joining
// and shortening paths, opening files inside archives (loose separators and
// letter case, the archive's first entry, refused writes and directories),
// and listings of host directories and of directories inside archives.

#include "zippath.h"

#include "unzip.h"

#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using entry_type = osd::directory::entry::entry_type;

TEST(ZippathText, JoinAndParent)
{
	struct { char const *path, *relative, *joined; } const joins[] = {
		{ "/roms", "pac.zip", "/roms/pac.zip" },
		{ "/roms/", "pac.zip", "/roms/pac.zip" },
		{ "/roms/sub", "..", "/roms/" },
		{ "/roms/sub", ".", "/roms/sub" },
		{ "/roms", "/x", "/x" },
		{ "", "pac.zip", "pac.zip" },
		// a backslash is a name character here
		{ "/roms", "a\\b", "/roms/a\\b" },
	};
	for (auto const &c : joins)
		EXPECT_EQ(c.joined, zippath_join_paths(c.path, c.relative)) << c.path << " + " << c.relative;

	struct { char const *path, *parent; } const parents[] = {
		{ "a/b/c", "a/b/" },
		{ "a/b/", "a/" },
		{ "a/b//", "a/" },
		{ "abc", "" },
		{ "///", "" },
		{ "/x", "/" },
		{ "a\\b", "" },
	};
	for (auto const &c : parents)
		EXPECT_EQ(c.parent, zippath_parent_directory(c.path)) << c.path;
}

class ZippathTest : public ::testing::Test
{
protected:
	ZippathTest()
	{
		util::clear_zip_cache();
		// disks.zip: a file at the top, one inside a directory that exists
		// only as the prefix of its entries, and an explicit empty directory
		m_folder.write("src/first.txt", "first entry");
		m_folder.write("src/Side1/Boot.img", "boot sector");
		m_folder.write("src/Side1/data.bin", "data");
		m_folder.write("src/empty/.keep", "");
		run("cd src && zip -q -D ../disks.zip first.txt Side1/Boot.img Side1/data.bin && mkdir -p e && zip -q ../disks.zip e/");
		m_folder.write("plain/readme", "host file");
		m_folder.write("plain/disk.IMZ", "not really an archive");
	}
	~ZippathTest() override { util::clear_zip_cache(); }

	void run(std::string const &command) const
	{
		std::string const full = "cd '" + m_folder.path() + "' && " + command;
		ASSERT_EQ(0, std::system(full.c_str())) << full;
	}

	static std::string read_all(util::core_file &file)
	{
		std::uint64_t length = 0;
		file.length(length);
		std::string result(std::size_t(length), '\0');
		std::size_t actual = 0;
		file.read_at_offset(0, result.data(), result.size(), actual);
		result.resize(actual);
		return result;
	}

	// name, type and size of every entry, in listing order
	static std::vector<std::string> list(util::zippath_directory &dir)
	{
		std::vector<std::string> result;
		while (osd::directory::entry const *const entry = dir.next_entry())
			result.push_back(std::string(entry->name) + ((entry->type == entry_type::DIR) ? "/" : "") + ":" + std::to_string(entry->size));
		return result;
	}

	vorn_test::scratch_folder m_folder;
};

TEST_F(ZippathTest, OpensFilesInsideArchivesByLoosePaths)
{
	struct { std::string inside; char const *contents; std::string revised; } const cases[] = {
		{ "/Side1/Boot.img", "boot sector", "/Side1/Boot.img" },
		// letter case and doubled separators are matched loosely
		{ "/side1//boot.IMG", "boot sector", "/side1/boot.IMG" },
		{ "/first.txt", "first entry", "/first.txt" },
		// the archive itself opens its first entry, whose name ends the path
		{ "", "first entry", "/first.txt" },
	};
	for (auto const &c : cases)
	{
		util::core_file::ptr file;
		std::string revised;
		std::string const path = m_folder.file("disks.zip") + c.inside;
		ASSERT_FALSE(zippath_open_file(path, OPEN_FLAG_FOR_READ, file, revised)) << path;
		ASSERT_TRUE(file);
		EXPECT_EQ(c.contents, read_all(*file)) << path;
		EXPECT_EQ(m_folder.file("disks.zip") + c.revised, revised) << path;
	}

	// a host file opens as itself
	util::core_file::ptr file;
	std::string revised;
	ASSERT_FALSE(zippath_open_file(m_folder.file("plain/readme"), OPEN_FLAG_FOR_READ, file, revised));
	EXPECT_EQ("host file", read_all(*file));
	EXPECT_EQ(m_folder.file("plain/readme"), revised);
}

TEST_F(ZippathTest, RefusedOpensKeepNothing)
{
	struct { std::string path; std::uint32_t flags; std::errc expected; } const cases[] = {
		{ m_folder.file("disks.zip/Side1"), OPEN_FLAG_FOR_READ, std::errc::is_a_directory },
		{ m_folder.file("disks.zip/Side1/Boot.img"), OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE, std::errc::permission_denied },
		{ m_folder.file("disks.zip/nothing.img"), OPEN_FLAG_FOR_READ, std::errc::no_such_file_or_directory },
		{ m_folder.file("disks.zip/nothing.img"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, std::errc::permission_denied },
		{ m_folder.file("nowhere/at/all"), OPEN_FLAG_FOR_READ, std::errc::no_such_file_or_directory },
		// a file that merely ends in .IMZ is not an archive: the host says
		// that the path goes through a plain file
		{ m_folder.file("plain/disk.IMZ/x"), OPEN_FLAG_FOR_READ, std::errc::not_a_directory },
		// a host path that exists but cannot be opened keeps the host's reason
		{ m_folder.file("plain"), OPEN_FLAG_FOR_WRITE, std::errc::is_a_directory },
	};
	for (auto const &c : cases)
	{
		util::core_file::ptr file;
		std::string revised = "stale";
		EXPECT_EQ(std::make_error_condition(c.expected), zippath_open_file(c.path, c.flags, file, revised)) << c.path;
		EXPECT_FALSE(file) << c.path;
		EXPECT_TRUE(revised.empty()) << c.path;
	}
}

TEST_F(ZippathTest, ListsArchiveDirectories)
{
	util::zippath_directory::ptr dir;
	ASSERT_FALSE(util::zippath_directory::open_path(m_folder.file("disks.zip"), dir));
	ASSERT_TRUE(dir);
	EXPECT_TRUE(dir->is_archive());
	std::vector<std::string> top = list(*dir);
	ASSERT_FALSE(top.empty());
	EXPECT_EQ("../:0", top.front());
	std::sort(top.begin() + 1, top.end());
	// Side1 exists only as the prefix of its two entries and is listed once
	EXPECT_EQ((std::vector<std::string>{ "../:0", "Side1/:0", "e/:0", "first.txt:11" }), top);

	// inside a directory of the archive, with a trailing separator too;
	// letter case counts in listings
	for (char const *sub : { "disks.zip/Side1", "disks.zip/Side1/" })
	{
		ASSERT_FALSE(util::zippath_directory::open_path(m_folder.file(sub), dir)) << sub;
		std::vector<std::string> inside = list(*dir);
		std::sort(inside.begin(), inside.end());
		EXPECT_EQ((std::vector<std::string>{ "../:0", "Boot.img:11", "data.bin:4" }), inside) << sub;
	}
	ASSERT_FALSE(util::zippath_directory::open_path(m_folder.file("disks.zip/side1"), dir));
	EXPECT_EQ((std::vector<std::string>{ "../:0" }), list(*dir));

	EXPECT_EQ(std::make_error_condition(std::errc::not_a_directory), util::zippath_directory::open_path(m_folder.file("disks.zip/first.txt"), dir));
	EXPECT_EQ(std::make_error_condition(std::errc::no_such_file_or_directory), util::zippath_directory::open_path(m_folder.file("disks.zip/none"), dir));
}

TEST_F(ZippathTest, ListsHostDirectories)
{
	util::zippath_directory::ptr dir;
	ASSERT_FALSE(util::zippath_directory::open_path(m_folder.file("plain"), dir));
	EXPECT_FALSE(dir->is_archive());
	std::vector<std::string> entries = list(*dir);
	ASSERT_FALSE(entries.empty());
	EXPECT_EQ("../:0", entries.front());
	std::sort(entries.begin() + 1, entries.end());
	// an archive's name shows as a directory of size 0; no "." or second ".."
	EXPECT_EQ((std::vector<std::string>{ "../:0", "disk.IMZ/:0", "readme:9" }), entries);

	// the root has no ".."
	ASSERT_FALSE(util::zippath_directory::open_path("/", dir));
	osd::directory::entry const *const first = dir->next_entry();
	ASSERT_NE(nullptr, first);
	EXPECT_STRNE("..", first->name);

	EXPECT_EQ(std::make_error_condition(std::errc::not_a_directory), util::zippath_directory::open_path(m_folder.file("plain/readme"), dir));
	// a one-character relative path resolves without being cut
	EXPECT_EQ(std::make_error_condition(std::errc::no_such_file_or_directory), util::zippath_directory::open_path("q", dir));
}

} // anonymous namespace
