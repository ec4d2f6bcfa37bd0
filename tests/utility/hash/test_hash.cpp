// ROM hash sets: reading the compact text that ROM definitions carry, the
// texts made from a set, comparison, and hashing files in 2048-byte reads.

#include "hash.h"

#include "hashing.h"
#include "ioprocs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(rom_hash_set, parse_internal_text)
{
	struct
	{
		char const *text;
		// The expected result is the error state at the end of the text, not whether an error was
		// ever met.
		bool ok;
		// The letter alone marks a hash as present: "R0123abc" is one digit short and fails, yet
		// has_crc is true.
		bool has_crc;
		// Compared only in rows that parse and have a CRC; the 0 in other rows is a filler.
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
		{
			EXPECT_EQ(entry.crc, hashes.crc()) << entry.text;
		}
		EXPECT_EQ(entry.has_sha1, hashes.has_sha1()) << entry.text;
		EXPECT_EQ(entry.flags, hashes.flags()) << entry.text;
	}
}

TEST(rom_hash_set, sha1_digits_and_reparsing)
{
	// Two digits make one byte, first pair first, so the 40 digits fill bytes 0 to 19 and the pair
	// "ff" lands at index 15.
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

TEST(rom_hash_set, comparison_and_texts)
{
	// other_crc differs from crc_only in its last digit only.
	rom_hash_set crc_only, sha_only, both, other_crc;
	crc_only.parse_internal_text("R0123abcd");
	sha_only.parse_internal_text("S0123456789abcdef0123456789abcdef01234567");
	both.parse_internal_text("R0123abcdS0123456789abcdef0123456789abcdef01234567");
	other_crc.parse_internal_text("R0123abce");

	// no type in common: different; an empty set equals nothing
	EXPECT_FALSE(crc_only == sha_only);
	// Only the hash types that both sets hold are compared. The SHA-1 missing from crc_only does
	// not count against it, but a shared CRC that differs, as below, is enough to make two sets
	// unequal.
	EXPECT_TRUE(crc_only == both);
	EXPECT_FALSE(other_crc == both);
	EXPECT_FALSE(rom_hash_set() == rom_hash_set());

	EXPECT_EQ("R", crc_only.hash_types_text());
	EXPECT_EQ("RS", both.hash_types_text());

	rom_hash_set bad;
	// The flag "^" is written as BAD_DUMP or "baddump" and "!" as NO_DUMP or "nodump", while the
	// internal text gives the flag back as it was read.
	bad.parse_internal_text("R0123abcd^");
	EXPECT_EQ("CRC(0123abcd) BAD_DUMP", bad.as_macro_text());
	EXPECT_EQ("R0123abcd^", bad.as_internal_text());
	EXPECT_EQ("crc=\"0123abcd\" status=\"baddump\"", bad.as_xml_attributes());

	rom_hash_set nodump;
	nodump.parse_internal_text("!");
	EXPECT_EQ("status=\"nodump\"", nodump.as_xml_attributes());
	EXPECT_EQ("NO_DUMP", nodump.as_macro_text());
	EXPECT_EQ("CRC(0123abcd) SHA1(0123456789abcdef0123456789abcdef01234567)", both.as_macro_text());
}

namespace {

// a reader that records the length of every read
class counting_reader : public util::random_read
{
public:
	explicit counting_reader(std::size_t size) : m_size(size) { }
	// Reads from a current position deliver nothing here; only read_at_offset yields data, so the
	// hashing has to pass its offsets explicitly.
	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override { actual = 0; return {}; }
	std::error_condition seek(std::int64_t offset, int whence) noexcept override { return {}; }
	std::error_condition tell(std::uint64_t &result) noexcept override { result = 0; return {}; }
	std::error_condition length(std::uint64_t &result) noexcept override { result = m_size; return {}; }
	std::error_condition read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		// The length asked for is recorded, not the length delivered, so the test sees whether the
		// caller shortens its last request itself.
		reads.push_back(length);
		// The check against the end comes first because m_size - offset is unsigned and would wrap
		// for an offset beyond it. At offset 4096 of 5000, 904 bytes remain.
		actual = (offset >= m_size) ? 0 : std::min<std::size_t>(length, m_size - offset);
		// The content is the same at every offset, which lets the test build an equal buffer in
		// memory.
		std::memset(buffer, 'a', actual);
		return {};
	}
	std::vector<std::size_t> reads;
private:
	std::size_t m_size;
};

} // anonymous namespace

TEST(rom_hash_set, computing_over_files_and_buffers)
{
	// 5000 bytes take two full reads of 2048 and a last one of 904.
	counting_reader file(5000);
	rom_hash_set hashes;
	std::uint64_t actual = 0;
	// The types text "R" limits the work to the CRC, so no SHA-1 may appear in the set afterwards.
	EXPECT_FALSE(hashes.compute_from_file(file, 0, 5000, actual, "R"));
	EXPECT_EQ((std::vector<std::size_t>{ 2048, 2048, 904 }), file.reads);
	EXPECT_EQ(5000U, actual);
	EXPECT_TRUE(hashes.has_crc());
	EXPECT_FALSE(hashes.has_sha1());

	std::string const data(5000, 'a');
	rom_hash_set whole;
	// A null types text asks for both hashes.
	whole.compute_from_buffer(data.data(), 5000, nullptr);
	EXPECT_EQ(crc32_creator::simple(data.data(), 5000).value, whole.crc());
	EXPECT_TRUE(whole.has_sha1());
	// The CRC carried across three reads must equal the one taken over the whole buffer at once.
	EXPECT_EQ(whole.crc(), hashes.crc());
}
