// Tests of files found along a search path: the order of the folders, the
// condition of a file found nowhere, writing with missing folders, removal
// on close and the error for a file object with nothing open.

#include "media/fileio.h"

#include "emucore.h"

#include "corefile.h"
#include "osdfile.h"

#include "osd/scratch_folder.h"

#include "emu/fatal_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

// Every path lies in a scratch folder owned by the fixture, a new one for each test, so a name
// that was not written is certain to be missing.
class FileTest : public ::testing::Test
{
protected:
	std::string path(std::string const &name) const { return m_scratch.file(name); }
	void write(std::string const &name, std::string const &contents) const { m_scratch.write(name, contents); }

	// The file must be open, as the conversion to core_file is a fatal error otherwise. Reads from
	// offset 0 whatever the current position, and at most 64 bytes, so the texts the cases write
	// have to be shorter than that.
	static std::string read_all(emu_file &file)
	{
		util::core_file &f = file;
		std::string result(64, '\0');
		std::size_t actual = 0;
		f.read_at_offset(0, result.data(), result.size(), actual);
		// Cuts the buffer to the bytes really read; a failed read leaves the count at zero.
		result.resize(actual);
		return result;
	}

	vorn_test::scratch_folder m_scratch;
};

} // anonymous namespace


TEST_F(FileTest, FoldersOfTheSearchPathAreTriedInOrder)
{
	write("two/a.txt", "second a");
	write("three/a.txt", "third a");
	write("three/b.txt", "third b");
	// Folder "one" is never created, so the search has to pass over a missing folder. Both "two"
	// and "three" hold a.txt, and the earlier one must win.
	emu_file file(path("one") + ";" + path("two") + ";" + path("three"), OPEN_FLAG_FOR_READ);

	// open returns an error condition, which is false on success.
	ASSERT_FALSE(file.open("a.txt"));
	EXPECT_EQ("second a", read_all(file));
	EXPECT_EQ(path("two") + "/a.txt", file.fullpath());
	EXPECT_EQ("a.txt", file.filename());

	// opening again closes the first file
	ASSERT_FALSE(file.open("b.txt"));
	EXPECT_EQ("third b", read_all(file));
}

TEST_F(FileTest, FileFoundNowhereIsNoSuchFileAndLeavesNothingOpen)
{
	emu_file file(path("one") + ";" + path("two"), OPEN_FLAG_FOR_READ);
	EXPECT_EQ(std::errc::no_such_file_or_directory, file.open("missing.txt"));
	EXPECT_FALSE(file.is_open());
	// The casts only force the conversion and discard its result.
	ASSERT_EQ("operator core_file & used on invalid file", vorn_test::fatal_text([&] { static_cast<void>(static_cast<util::core_file &>(file)); }));
}

TEST_F(FileTest, WritingCreatesMissingFoldersAndRemoveOnCloseDeletesTheFile)
{
	{
		// The inner scope closes the file through its destructor before the check that it exists.
		emu_file file(path("new/deeper"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
		// The puts below counts six bytes for "abc": three for the UTF-8 byte-order mark and three
		// letters.
		ASSERT_FALSE(file.open("log.txt"));
		// the byte-order mark comes first in a new text file
		EXPECT_EQ(6, file.puts("abc"));
		EXPECT_FALSE(file.flush());
	}
	EXPECT_TRUE(std::filesystem::exists(path("new/deeper/log.txt")));

	// No OPEN_FLAG_MAKE_FOLDERS this time, because the first file left the folder behind.
	emu_file file(path("new/deeper"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE);
	ASSERT_FALSE(file.open("gone.txt"));
	file.delete_when_closed(true);
	file.close();
	EXPECT_FALSE(std::filesystem::exists(path("new/deeper/gone.txt")));
}

TEST_F(FileTest, AnEmptySearchPathIsTheCurrentFolderAndNamesAreNeverAddresses)
{
	// The current folder belongs to the whole process, so it is put back at the end. The checks in
	// between are EXPECTs, which do not return early and skip that.
	std::filesystem::path const previous = std::filesystem::current_path();
	std::filesystem::current_path(m_scratch.path());
	write("here.txt", "here");
	emu_file file(OPEN_FLAG_FOR_READ);
	EXPECT_FALSE(file.open("here.txt"));
	EXPECT_EQ("here.txt", file.fullpath());
	// a name that looks like a socket address is just a file name here
	EXPECT_EQ(std::errc::no_such_file_or_directory, file.open("socket.localhost:1"));
	std::filesystem::current_path(previous);
}


TEST(SearchPathIterator, ElementsOfTextsAndLists)
{
	struct row { std::string path; std::vector<std::string> elements; };
	// A separator at the front or a doubled one yields an empty element, but one at the end does
	// not: "a;;b" gives three elements, "a;" only one.
	row const rows[] = {
		{ "", { "" } },
		{ "a", { "a" } },
		{ "a;b", { "a", "b" } },
		{ ";a", { "", "a" } },
		{ "a;", { "a" } },
		{ "a;;b", { "a", "", "b" } },
	};
	for (row const &r : rows)
	{
		search_path_iterator it(std::string_view(r.path));
		std::vector<std::string> got;
		std::string element;
		while (it.next(element))
			got.push_back(element);
		EXPECT_EQ(r.elements, got) << r.path;
		// reset starts over
		it.reset();
		// Also shows that an iterator which has run out can be used again.
		ASSERT_TRUE(it.next(element));
		EXPECT_EQ(r.elements.front(), element);
	}

	// in a list each string is one element, separators and all
	search_path_iterator list(std::vector<std::string>{ "x;y", "z" });
	std::string element;
	ASSERT_TRUE(list.next(element));
	EXPECT_EQ("x;y", element);
	ASSERT_TRUE(list.next(element));
	EXPECT_EQ("z", element);
	EXPECT_FALSE(list.next(element));
}

TEST_F(FileTest, TwoSearchPathsAreWalkedFirstPathFastestAndOpenNextVisitsEveryCopy)
{
	// Each copy contains the name of its folder, so the texts collected tell which copies were
	// visited and in what order.
	for (char const *folder : { "a/x", "b/x", "a/y", "b/y" })
		write(std::string(folder) + "/f.txt", folder);

	// Starts with no search path at all, so the two added next are the only ones walked.
	emu_file file(OPEN_FLAG_FOR_READ, emu_file::no_search_paths());
	file.add_search_paths(path("a") + ";" + path("b"), std::vector<std::string>{ "x", "y" }, OPEN_FLAG_FOR_READ);
	std::vector<std::string> seen;
	// open finds the first copy and open_next carries on from there. The error after the last copy
	// ends the loop and leaves the file closed.
	for (std::error_condition err = file.open("f.txt"); !err; err = file.open_next())
		seen.push_back(read_all(file));
	EXPECT_EQ((std::vector<std::string>{ "a/x", "b/x", "a/y", "b/y" }), seen);
	EXPECT_FALSE(file.is_open());
	// a name found nowhere leaves the last combination tried as the full path
	EXPECT_EQ(std::errc::no_such_file_or_directory, file.open("g.txt"));
	// The first path moves fastest, so the last pair tried is "b" with "y".
	EXPECT_EQ(path("b") + "/y/g.txt", file.fullpath());
}

TEST_F(FileTest, FolderEndingInSeparatorGetsNoSecondOne)
{
	write("d/f.txt", "x");
	emu_file file(path("d") + "/", OPEN_FLAG_FOR_READ);
	ASSERT_FALSE(file.open("f.txt"));
	// The folder already ends in a separator, so the name follows it directly.
	EXPECT_EQ(path("d") + "/f.txt", file.fullpath());
}

TEST_F(FileTest, DeleteWhenClosedActsOnceAndWriteWithExpectedCrcIsRefused)
{
	{
		emu_file file(path("w"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
		ASSERT_FALSE(file.open("one.bin"));
		file.delete_when_closed();
		// The deletion happens here, not when the flag is set.
		file.close();
		EXPECT_FALSE(std::filesystem::exists(path("w/one.bin")));
		// the flag went with that close: a file opened afterwards stays
		ASSERT_FALSE(file.open("two.bin"));
		file.close();
		EXPECT_TRUE(std::filesystem::exists(path("w/two.bin")));
	}

	// Refused in the constructor, before any name is given.
	EXPECT_EQ("Attempted to open a file for write with OPEN_FLAG_HAS_CRC",
			vorn_test::fatal_text([&] { emu_file file(path("w"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_HAS_CRC); }));
}

TEST_F(FileTest, ClosedFileReadsNothingAndSeekIsBadDescriptor)
{
	emu_file file(path("none"), OPEN_FLAG_FOR_READ);
	char buffer[4];
	// With nothing open, reading and writing report zero and gets a null pointer; only seek has an
	// error to return.
	EXPECT_EQ(0U, file.read(buffer, 4));
	EXPECT_EQ(0U, file.write(buffer, 4));
	EXPECT_EQ(nullptr, file.gets(buffer, 4));
	EXPECT_EQ(0U, file.tell());
	EXPECT_EQ(0U, file.size());
	EXPECT_EQ(std::errc::bad_file_descriptor, file.seek(0, SEEK_SET));
}

TEST_F(FileTest, HashesOfAPlainFileAreComputedOnDemand)
{
	// CRC-32 and SHA-1 of "abc" are the published check values
	write("h/abc.bin", "abc");
	emu_file file(path("h"), OPEN_FLAG_FOR_READ);
	ASSERT_FALSE(file.open("abc.bin"));
	EXPECT_EQ(3U, file.size());
	// The letters choose the hashes: "R" for CRC-32, "S" for SHA-1. Both checks on this reference
	// are made before the next call, which may add to the same set.
	rom_hash_set const &crc_only = file.file_hashes("R");
	EXPECT_TRUE(crc_only.has_crc());
	EXPECT_FALSE(crc_only.has_sha1());
	// Asking for both adds the SHA-1 that was left out before. The text is each letter followed by
	// its digits, 8 for the CRC and 40 for the SHA-1.
	EXPECT_EQ("R352441c2Sa9993e364706816aba3e25717850c26c9cd0d89d", file.file_hashes("RS").as_internal_text());
	file.close();
	EXPECT_EQ("", file.file_hashes("").as_internal_text());
}
