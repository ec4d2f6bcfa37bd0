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

class FileTest : public ::testing::Test
{
protected:
	std::string path(std::string const &name) const { return m_scratch.file(name); }
	void write(std::string const &name, std::string const &contents) const { m_scratch.write(name, contents); }

	static std::string read_all(emu_file &file)
	{
		util::core_file &f = file;
		std::string result(64, '\0');
		std::size_t actual = 0;
		f.read_at_offset(0, result.data(), result.size(), actual);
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
	emu_file file(path("one") + ";" + path("two") + ";" + path("three"), OPEN_FLAG_FOR_READ);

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
	ASSERT_EQ("operator core_file & used on invalid file", vorn_test::fatal_text([&] { static_cast<void>(static_cast<util::core_file &>(file)); }));
}

TEST_F(FileTest, WritingCreatesMissingFoldersAndRemoveOnCloseDeletesTheFile)
{
	{
		emu_file file(path("new/deeper"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
		ASSERT_FALSE(file.open("log.txt"));
		// the byte-order mark comes first in a new text file
		EXPECT_EQ(6, file.puts("abc"));
		EXPECT_FALSE(file.flush());
	}
	EXPECT_TRUE(std::filesystem::exists(path("new/deeper/log.txt")));

	emu_file file(path("new/deeper"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE);
	ASSERT_FALSE(file.open("gone.txt"));
	file.set_remove_on_close(true);
	file.close();
	EXPECT_FALSE(std::filesystem::exists(path("new/deeper/gone.txt")));
}

TEST_F(FileTest, AnEmptySearchPathIsTheCurrentFolderAndNamesAreNeverAddresses)
{
	std::filesystem::path const previous = std::filesystem::current_path();
	std::filesystem::current_path(m_scratch.path());
	write("here.txt", "here");
	emu_file file(OPEN_FLAG_FOR_READ);
	EXPECT_FALSE(file.open("here.txt"));
	EXPECT_EQ("./here.txt", file.fullpath());
	// a name that looks like a socket address is just a file name here
	EXPECT_EQ(std::errc::no_such_file_or_directory, file.open("socket.localhost:1"));
	std::filesystem::current_path(previous);
}
