// ROM hash sets: reading the compact text that ROM definitions carry.

#include "hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(rom_hash_set, parse_internal_text)
{
	struct
	{
		char const *text;
		bool ok;
		bool has_crc;
		std::uint32_t crc;
		bool has_sha1;
		char const *flags;
	} const cases[] = {
		{ "", true, false, 0, false, "" },
		{ "R0123abcd", true, true, 0x0123abcd, false, "" },
		{ "r0123ABCD", true, true, 0x0123abcd, false, "" },
		{ "R0123abc", false, true, 0, false, "" },
		{ "R0123abcd1", false, true, 0x0123abcd, false, "" },
		{ "X", false, false, 0, false, "" },
		{ "!", true, false, 0, false, "!" },
		// the blank follows the skipped digits, so it is a flag
		{ "R0123abcd !", true, true, 0x0123abcd, false, " !" },
		// a character inside the digits of a hash is an error
		{ "R0123!abcd", false, true, 0, false, "" },
		{ "R89abcdefS0123456789abcdef0123456789abcdef01234567^", true, true, 0x89abcdef, true, "^" },
		{ "S0123", false, false, 0, true, "" },
		// each hash letter replaces the error state
		{ "XR0123abcd", true, true, 0x0123abcd, false, "" },
		{ "1R0123abcd", true, true, 0x0123abcd, false, "" },
	};

	for (auto const &entry : cases)
	{
		rom_hash_set hashes;
		EXPECT_EQ(entry.ok, hashes.parse_internal_text(entry.text)) << entry.text;
		EXPECT_EQ(entry.has_crc, hashes.has_crc()) << entry.text;
		if (entry.has_crc && entry.ok)
			EXPECT_EQ(entry.crc, hashes.crc()) << entry.text;
		EXPECT_EQ(entry.has_sha1, hashes.has_sha1()) << entry.text;
		EXPECT_EQ(entry.flags, hashes.flags()) << entry.text;
	}
}

TEST(rom_hash_set, sha1_digits_and_reparsing)
{
	rom_hash_set hashes;
	ASSERT_TRUE(hashes.parse_internal_text("S00112233445566778899aabbccddeeff00112233"));
	EXPECT_EQ(0x00, hashes.sha1()[0]);
	EXPECT_EQ(0x11, hashes.sha1()[1]);
	EXPECT_EQ(0xff, hashes.sha1()[15]);
	EXPECT_EQ(0x33, hashes.sha1()[19]);

	// a new text starts from an empty set
	ASSERT_TRUE(hashes.parse_internal_text("!"));
	EXPECT_FALSE(hashes.has_sha1());
	EXPECT_EQ("!", hashes.flags());
}

} // anonymous namespace
