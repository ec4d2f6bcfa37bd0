// Tests of the hash information files: a match on CRC-32 and SHA-1, a match
// on CRC-32 alone, document order, files that give nothing, and the answer
// from a parent system's file.

#include "media/hashfile.h"

#include "runtime/driver.h"
#include "nabu/nabupc.h"

#include "osd/scratch_folder.h"

#include "hash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::string const crc = "cbf43926";
std::string const sha1 = "f7c3bc1d808e04732adf679965ccc34ca7ae3441";
std::string const other_sha1 = "0000000000000000000000000000000000000001";

rom_hash_set hashes_of(std::string const &text)
{
	rom_hash_set result;
	result.parse_internal_text(text);
	return result;
}

class HashFile : public ::testing::Test
{
protected:
	void write(char const *name, std::string const &text)
	{
		std::ofstream(folder.file(name)) << text;
	}

	vorn_test::scratch_folder folder;
};

} // anonymous namespace


TEST_F(HashFile, MatchesOnBothHashesThenOnTheCrcAlone)
{
	write("demo.hsi",
			"<?xml version=\"1.0\"?>\n<hashfile>\n"
			"  <hash crc32=\"" + crc + "\" sha1=\"" + other_sha1 + "\"><extrainfo>crc only</extrainfo></hash>\n"
			"  <hash crc32=\"" + crc + "\" sha1=\"" + sha1 + "\"><extrainfo>both</extrainfo></hash>\n"
			"  <hash crc32=\"" + crc + "\" sha1=\"" + sha1 + "\"><extrainfo>later</extrainfo></hash>\n"
			"  <hash crc32=\"11111111\" sha1=\"" + sha1 + "\"><extrainfo/></hash>\n"
			"</hashfile>\n");

	std::string info = "unchanged";
	EXPECT_TRUE(hash_file_extra_info(folder.path().c_str(), hashes_of("R" + crc + "S" + sha1), "demo", info));
	EXPECT_EQ("both", info);

	// another SHA-1: the first entry of the CRC-32 in document order
	EXPECT_TRUE(hash_file_extra_info(folder.path().c_str(), hashes_of("R" + crc + "S1234567890123456789012345678901234567890"), "demo", info));
	EXPECT_EQ("crc only", info);

	// an entry without text counts as found, with an empty answer
	EXPECT_TRUE(hash_file_extra_info(folder.path().c_str(), hashes_of("R11111111S" + sha1), "demo", info));
	EXPECT_EQ("", info);

	info = "unchanged";
	EXPECT_FALSE(hash_file_extra_info(folder.path().c_str(), hashes_of("R22222222S" + sha1), "demo", info));
	EXPECT_FALSE(hash_file_extra_info(folder.path().c_str(), hashes_of("R" + crc), "demo", info));
	EXPECT_FALSE(hash_file_extra_info(folder.path().c_str(), hashes_of("S" + sha1), "demo", info));
	EXPECT_FALSE(hash_file_extra_info(folder.path().c_str(), hashes_of("R" + crc + "S" + sha1), "missing", info));
	EXPECT_EQ("unchanged", info);
}

TEST_F(HashFile, UnparsableFileGivesNothing)
{
	write("broken.hsi", "<hashfile><hash crc32=\"" + crc + "\" sha1=\"" + sha1 + "\"><extrainfo>x</extrainfo></hash>");
	std::string info = "unchanged";
	EXPECT_FALSE(hash_file_extra_info(folder.path().c_str(), hashes_of("R" + crc + "S" + sha1), "broken", info));
	EXPECT_EQ("unchanged", info);
}

TEST_F(HashFile, ParentSystemsFileAnswers)
{
	// a system of no file of its own whose parent is the NABU PC
	static game_driver const child{
		driver_nabupc.type, "nabupc", "2026", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "nabuclone" };
	write("nabupc.hsi",
			"<hashfile><hash crc32=\"" + crc + "\" sha1=\"" + sha1 + "\"><extrainfo>from the parent</extrainfo></hash></hashfile>\n");
	std::string info;
	EXPECT_TRUE(hash_file_extra_info_for_system(folder.path().c_str(), child, hashes_of("R" + crc + "S" + sha1), info));
	EXPECT_EQ("from the parent", info);

	// its own file, once there, answers first
	write("nabuclone.hsi",
			"<hashfile><hash crc32=\"" + crc + "\" sha1=\"" + sha1 + "\"><extrainfo>own</extrainfo></hash></hashfile>\n");
	EXPECT_TRUE(hash_file_extra_info_for_system(folder.path().c_str(), child, hashes_of("R" + crc + "S" + sha1), info));
	EXPECT_EQ("own", info);
}
