// JEDEC fuse-map text reader and binary writer.
#include "jedparse.h"

#include "corefile.h"
#include "ioprocs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>


namespace {

// A readable stream over a string that can be made to fail from a given
// offset on.
class text_source : public util::random_read
{
public:
	explicit text_source(std::string data, std::uint64_t fail_from = ~std::uint64_t(0)) : m_data(std::move(data)), m_fail_from(fail_from) { }

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const err = read_at_offset(m_position, buffer, length, actual);
		m_position += actual;
		return err;
	}

	std::error_condition read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		if (offset >= m_data.size())
			return std::error_condition();
		std::uint64_t limit = std::min<std::uint64_t>(offset + length, m_data.size());
		bool const fail = limit > m_fail_from;
		if (fail)
			limit = std::max(m_fail_from, offset);
		actual = std::size_t(limit - offset);
		std::memcpy(buffer, m_data.data() + offset, actual);
		return fail ? std::errc::io_error : std::error_condition();
	}

	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		std::int64_t base = 0;
		if (whence == SEEK_CUR)
			base = std::int64_t(m_position);
		else if (whence == SEEK_END)
			base = std::int64_t(m_data.size());
		if ((base + offset) < 0)
			return std::errc::invalid_argument;
		m_position = std::uint64_t(base + offset);
		return std::error_condition();
	}

	std::error_condition tell(std::uint64_t &result) noexcept override { result = m_position; return std::error_condition(); }
	std::error_condition length(std::uint64_t &result) noexcept override { result = m_data.size(); return std::error_condition(); }

private:
	std::string m_data;
	std::uint64_t m_fail_from;
	std::uint64_t m_position = 0;
};

struct parsed
{
	int result;
	std::unique_ptr<jedec_fuse_table> table;
};

parsed parse(std::string const &text)
{
	text_source src(text);
	parsed p{ 0, std::make_unique<jedec_fuse_table>() };
	p.result = parse_jedec_text(src, *p.table);
	return p;
}

std::vector<std::uint8_t> binary_of(jedec_fuse_table const &table)
{
	std::vector<std::uint8_t> form(write_jedec_binary(table, nullptr, 0));
	EXPECT_EQ(form.size(), write_jedec_binary(table, form.data(), form.size()));
	return form;
}

bool bits_clear_from(jedec_fuse_table const &table, std::size_t byte)
{
	return std::all_of(table.fuse_bits + byte, std::end(table.fuse_bits), [] (std::uint8_t b) { return b == 0; });
}

// an empty free-text header "*", then 16 fuses alternating 1 and 0 from fuse 0;
// transmission sum from STX to ETX: 0x05C5, fuse bytes 0x55 0x55 (sum 0x00AA)
std::string const BODY = "*QF16*F0*L0 1010101010101010*";
std::string const BASIC = "\x02" + BODY + "\x03";

TEST(jedparse, basic_map_and_its_binary_form)
{
	parsed const p = parse(BASIC + "0000");
	ASSERT_EQ(JEDEC_OK, p.result);
	EXPECT_EQ(16u, p.table->fuse_count);
	EXPECT_EQ(0x55, p.table->fuse_bits[0]);
	EXPECT_EQ(0x55, p.table->fuse_bits[1]);
	EXPECT_TRUE(bits_clear_from(*p.table, 2));
	EXPECT_EQ((std::vector<std::uint8_t>{ 0x00, 0x00, 0x00, 0x10, 0x55, 0x55 }), binary_of(*p.table));
}

TEST(jedparse, transmission_checksum)
{
	struct { std::string after_etx; int result; } const cases[] = {
		{ "05C5", JEDEC_OK },
		{ "05C6", JEDEC_TRANSMISSION_SUM },
		{ "FFFF", JEDEC_TRANSMISSION_SUM },
		{ "0000", JEDEC_OK },                   // no checksum computed
		{ "", JEDEC_OK },                       // missing
		{ "05C", JEDEC_OK },                    // too short
		{ "05c6", JEDEC_OK },                   // not upper-case hexadecimal: no test
		{ "0G00", JEDEC_OK },
		{ "05C5\r\n", JEDEC_OK } };
	for (auto const &c : cases)
		EXPECT_EQ(c.result, parse(BASIC + c.after_etx).result) << '"' << c.after_etx << '"';

	// bytes before the STX are not part of the sum
	EXPECT_EQ(JEDEC_OK, parse("garbage\r\n" + BASIC + "05C5").result);
	// the sum takes the low seven bits of every byte: 0xAA counts as 0x2A ('*')
	std::string high = "\x02" + BODY + "N \xAA*\x03";
	EXPECT_EQ(JEDEC_OK, parse(high + "0687").result);
	EXPECT_EQ(JEDEC_TRANSMISSION_SUM, parse(high + "0707").result);
}

TEST(jedparse, fuse_checksum_field)
{
	struct { std::string field; int result; } const cases[] = {
		{ "C00AA*", JEDEC_OK },
		{ "C00AB*", JEDEC_FUSE_SUM },
		{ "C0000*", JEDEC_OK },                 // zero disables the check
		{ "C0AB*", JEDEC_OK },                  // three digits: ignored
		{ "C00ab*", JEDEC_OK },                 // lower case: ignored
		{ "C00AA \r\n*", JEDEC_OK },            // digits end at the first other character
		{ "C100AA*", JEDEC_OK },                // only 16 bits are kept
		{ "C*", JEDEC_OK } };
	for (auto const &c : cases)
		EXPECT_EQ(c.result, parse("\x02" + BODY + c.field + "\x03").result) << c.field;

	// both checks pass together: sum of STX..ETX with "C00AA*" is 0x0714
	EXPECT_EQ(JEDEC_OK, parse("\x02" + BODY + "C00AA*\x03" "0714").result);
}

TEST(jedparse, fuse_count_and_default_state)
{
	// without QF the count is one past the highest fuse listed: fuses 5 and 7 set
	parsed p = parse("\x02*L5 101*\x03");
	ASSERT_EQ(JEDEC_OK, p.result);
	EXPECT_EQ(8u, p.table->fuse_count);
	EXPECT_EQ(0xa0, p.table->fuse_bits[0]);
	EXPECT_TRUE(bits_clear_from(*p.table, 1));

	// F1 with a short list: fuses 0 and 1 clear, 2-15 set, everything above clear
	p = parse("\x02*QF16*F1*L0 00*\x03");
	ASSERT_EQ(JEDEC_OK, p.result);
	EXPECT_EQ(16u, p.table->fuse_count);
	EXPECT_EQ(0xfc, p.table->fuse_bits[0]);
	EXPECT_EQ(0xff, p.table->fuse_bits[1]);
	EXPECT_TRUE(bits_clear_from(*p.table, 2));
	EXPECT_EQ((std::vector<std::uint8_t>{ 0x00, 0x00, 0x00, 0x10, 0xfc, 0xff }), binary_of(*p.table));

	// QF100 wins over a list reaching fuse 120; fuses 100-127 are cleared and
	// the fuse sum is 12 x 0xFF + 0x0F = 0x0C03
	p = parse("\x02*QF100*F1*L120 1*C0C03*\x03");
	ASSERT_EQ(JEDEC_OK, p.result);
	EXPECT_EQ(100u, p.table->fuse_count);
	EXPECT_EQ(0xff, p.table->fuse_bits[11]);
	EXPECT_EQ(0x0f, p.table->fuse_bits[12]);
	EXPECT_TRUE(bits_clear_from(*p.table, 13));

	// lists spread over lines, notes and unknown fields are skipped
	p = parse("\x02PAL16L8 test*\r\nN note L9 1*\r\nQP20*\r\nL0000 1\r\n1 0 1*\r\nL0008\r\n11*\r\n\x03");
	ASSERT_EQ(JEDEC_OK, p.result);
	EXPECT_EQ(10u, p.table->fuse_count);
	EXPECT_EQ(0x0b, p.table->fuse_bits[0]);
	EXPECT_EQ(0x03, p.table->fuse_bits[1]);

	// the highest fuse of the table
	p = parse("\x02*L65535 1*\x03");
	ASSERT_EQ(JEDEC_OK, p.result);
	EXPECT_EQ(65536u, p.table->fuse_count);
	EXPECT_EQ(0x80, p.table->fuse_bits[8191]);
	EXPECT_EQ(8196u, write_jedec_binary(*p.table, nullptr, 0));

	// fuses past the table are not stored when QF keeps the count small
	p = parse("\x02*QF16*L65540 1111*L0 1*\x03");
	ASSERT_EQ(JEDEC_OK, p.result);
	EXPECT_EQ(16u, p.table->fuse_count);
	EXPECT_EQ(0x01, p.table->fuse_bits[0]);
	EXPECT_TRUE(bits_clear_from(*p.table, 1));
}

TEST(jedparse, invalid_files)
{
	std::string const cases[] = {
		"",
		BODY + "\x03",                                  // no STX
		"\x02" + BODY,                                  // no ETX
		"\x02QF16 F0 L0 10\x03",                        // no '*' at all
		"\x02*QF16*F0\x03",                             // last field lacks its '*'
		"\x02*QF70000*\x03",                            // more fuses than the table holds
		"\x02*L65535 11*\x03",
		"\x02*L99999999999999999999 1*\x03",            // number far past 32 bits
		"\x02*L4294967295 11*\x03" };                   // would wrap to fuse 0
	for (std::string const &text : cases)
	{
		parsed const p = parse(text);
		EXPECT_EQ(JEDEC_INVALID, p.result) << text;
		EXPECT_FALSE(p.table->fuse_bits[0] & 1) << text;
	}
}

TEST(jedparse, read_failures)
{
	std::string const text = BASIC + "05C5";
	for (std::uint64_t fail_from : { 0, 1, 5, 20, int(text.size()) - 5 })
	{
		text_source src(text, fail_from);
		auto table = std::make_unique<jedec_fuse_table>();
		EXPECT_EQ(JEDEC_INVALID, parse_jedec_text(src, *table)) << fail_from;
	}

	// a read failure within the checksum only loses the checksum
	text_source src(text, text.size() - 2);
	auto table = std::make_unique<jedec_fuse_table>();
	EXPECT_EQ(JEDEC_OK, parse_jedec_text(src, *table));
}

TEST(jedparse, reads_through_a_memory_file_and_clears_the_table)
{
	std::string const text = "leading text\n" + BASIC + "05C5";
	util::core_file::ptr file;
	ASSERT_FALSE(util::core_file::open_memory(text.data(), text.size(), OPEN_FLAG_FOR_READ, file));

	auto table = std::make_unique<jedec_fuse_table>();
	table->fuse_count = 999;
	std::memset(table->fuse_bits, 0xee, sizeof(table->fuse_bits));
	ASSERT_EQ(JEDEC_OK, parse_jedec_text(*file, *table));
	EXPECT_EQ(16u, table->fuse_count);
	EXPECT_EQ(0x55, table->fuse_bits[1]);
	EXPECT_TRUE(bits_clear_from(*table, 2));
}

TEST(jedparse, numbers)
{
	struct { char const *text; std::uint32_t value; std::size_t stop; } const cases[] = {
		{ "123*", 123, 3 },
		{ " \r\n 42 1", 42, 6 },
		{ "0001x", 1, 4 },
		{ "*", 0, 0 },
		{ "\t5", 0, 0 },                                // tabs are not skipped
		{ "4294967295", 4294967295u, 10 },
		{ "4294967296", 4294967295u, 10 },
		{ "123456789012345678901234567890", 4294967295u, 30 } };
	for (auto const &c : cases)
	{
		char const *cursor = c.text;
		EXPECT_EQ(c.value, parse_jedec_number(cursor, c.text + std::strlen(c.text))) << c.text;
		EXPECT_EQ(c.stop, std::size_t(cursor - c.text)) << c.text;
	}

	// the end bounds the scan
	char const digits[] = "12345";
	char const *cursor = digits;
	EXPECT_EQ(123u, parse_jedec_number(cursor, digits + 3));
	EXPECT_EQ(digits + 3, cursor);
}

TEST(jedparse, binary_form_sizes)
{
	auto table = std::make_unique<jedec_fuse_table>();
	table->fuse_count = 10;
	table->fuse_bits[0] = 0x81;
	table->fuse_bits[1] = 0x02;
	EXPECT_EQ(6u, write_jedec_binary(*table, nullptr, 0));

	// too small a buffer is left alone
	std::uint8_t buffer[8];
	std::memset(buffer, 0xcc, sizeof(buffer));
	EXPECT_EQ(6u, write_jedec_binary(*table, buffer, 5));
	EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [] (std::uint8_t b) { return b == 0xcc; }));

	EXPECT_EQ(6u, write_jedec_binary(*table, buffer, sizeof(buffer)));
	EXPECT_EQ((std::vector<std::uint8_t>{ 0x00, 0x00, 0x00, 0x0a, 0x81, 0x02, 0xcc, 0xcc }), std::vector<std::uint8_t>(std::begin(buffer), std::end(buffer)));

	table->fuse_count = 0;
	EXPECT_EQ((std::vector<std::uint8_t>{ 0, 0, 0, 0 }), binary_of(*table));

	// a count beyond the table's room never reads past it
	table->fuse_count = 0x01020304;
	std::vector<std::uint8_t> const form = binary_of(*table);
	ASSERT_EQ(8196u, form.size());
	EXPECT_EQ(0x00, form[0]);
	EXPECT_EQ(0x01, form[1]);
	EXPECT_EQ(0x00, form[2]);
	EXPECT_EQ(0x00, form[3]);
}

} // anonymous namespace
