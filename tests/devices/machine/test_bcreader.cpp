// The barcode reader: the patterns of EAN-13, UPC-A and EAN-8 codes, the
// check digit it computes and logs when the typed one is wrong, the codes
// it refuses, and its saved state.

#include "machine/bcreader.h"

#include "devices/machine/chip_test_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The patterns below are the standard symbols, written with this reader's
// polarity: 1 for a space, 0 for a bar.
constexpr char EAN13_4006381333931[] =
		"010" "1110010" "1011000" "1010000" "1000010" "1110110" "1001100"
		"10101" "0111101" "0111101" "0111101" "0001011" "0111101" "0011001" "010";

class BarcodeTest : public chip_test::fixture
{
protected:
	barcode_reader_device &build_reader()
	{
		build([this] (machine_config &config, device_t &owner) {
			add<barcode_reader_device>(config, owner, "bcreader", BARCODE_READER);
		});
		m_log.clear();   // the log keeps only the reader's own lines
		return reader();
	}

	barcode_reader_device &reader() { return dev<barcode_reader_device>("bcreader"); }

	std::string digits() const
	{
		std::string text;
		for (int i = 0; i < barcode_reader_device::MAX_DIGITS; ++i)
			text += char('0' + m_reader->byte_data()[i]);
		return text;
	}
	std::string modules(int count) const
	{
		std::string text;
		for (int i = 0; i < count; ++i)
			text += char('0' + m_reader->pixel_data()[i]);
		return text;
	}

	void SetUp() override { m_reader = &build_reader(); }

	barcode_reader_device *m_reader = nullptr;
};

TEST_F(BarcodeTest, ConstructionStateIsEmpty)
{
	EXPECT_EQ(0, m_reader->byte_length());
	EXPECT_EQ(0, m_reader->pixel_length());
	EXPECT_EQ(0, m_reader->byte_count());
	EXPECT_EQ(0, m_reader->pixel_count());
	EXPECT_EQ(0, m_reader->new_code());
}

TEST_F(BarcodeTest, PatternsOfValidCodes)
{
	struct code_case
	{
		char const *code;
		char const *stored;     // the 13 digit slots after the write
		int byte_length;
		char const *pattern;
	};
	static code_case const cases[] = {
		// EAN-13, first digit 4: left digits L G L L G G
		{ "4006381333931", "4006381333931", 13, EAN13_4006381333931 },
		// UPC-A: a leading 0 is added, so every left digit takes the L set
		{ "036000291452", "0036000291452", 13,
				"010" "1110010" "1000010" "1010000" "1110010" "1110010" "1110010"
				"10101" "0010011" "0001011" "0011001" "0100011" "0110001" "0010011" "010" },
		// EAN-13, first digit 5: left digits L G G L L G
		{ "5901234123457", "5901234123457", 13,
				"010" "1110100" "1011000" "1001100" "1101100" "1000010" "1100010"
				"10101" "0011001" "0010011" "0111101" "0100011" "0110001" "0111011" "010" },
		// EAN-8: four L digits, four R digits
		{ "96385074", "9638507400000", 8,
				"010" "1110100" "1010000" "1000010" "1001000"
				"10101" "0110001" "0001101" "0111011" "0100011" "010" },
	};
	for (code_case const &c : cases)
	{
		SCOPED_TRACE(c.code);
		m_reader = &build_reader();
		ASSERT_TRUE(m_reader->write_code(c.code));
		EXPECT_EQ(c.stored, digits());
		EXPECT_EQ(c.byte_length, m_reader->byte_length());
		int const length = int(std::char_traits<char>::length(c.pattern));
		EXPECT_EQ(c.byte_length == 13 ? 95 : 67, length);
		EXPECT_EQ(length, m_reader->pixel_length());
		EXPECT_EQ(c.pattern, modules(length));
		EXPECT_EQ(1, m_reader->new_code());
		// a correct check digit logs nothing
		EXPECT_EQ("", m_log);
	}
}

TEST_F(BarcodeTest, WrongCheckDigitIsLoggedAndReplacedInThePattern)
{
	// 4006381333931: 4+0+3+1+3+9 + 3 x (0+6+8+3+3+3) = 89, so the check digit is 1
	ASSERT_TRUE(m_reader->write_code("4006381333937"));
	EXPECT_EQ("[:bcreader] WARNING: wrong checksum detected in the barcode! chksum 1 last digit 7\n", m_log);
	EXPECT_EQ("4006381333937", digits());
	EXPECT_EQ(EAN13_4006381333931, modules(95));
	EXPECT_EQ(1, m_reader->new_code());

	// EAN-8 96385074: 3 x (9+3+5+7) + 6+8+0 = 86, so the check digit is 4;
	// the pattern's last digit is R(4) whatever was typed
	m_log.clear();
	ASSERT_TRUE(m_reader->write_code("96385070"));
	EXPECT_EQ("[:bcreader] WARNING: wrong checksum detected in the barcode! chksum 4 last digit 0\n", m_log);
	EXPECT_EQ("0100011" "010", modules(67).substr(57));

	// a sum that is a multiple of 10 has check digit 0, not 10
	m_log.clear();
	ASSERT_TRUE(m_reader->write_code("00000000"));
	EXPECT_EQ("", m_log);
	EXPECT_EQ("0001101" "010", modules(67).substr(57));
}

TEST_F(BarcodeTest, ShorterCodeKeepsWhatLiesBeyondIt)
{
	ASSERT_TRUE(m_reader->write_code("4006381333931"));
	ASSERT_TRUE(m_reader->write_code("96385074"));
	EXPECT_EQ(67, m_reader->pixel_length());
	EXPECT_EQ(8, m_reader->byte_length());
	// digit slots 8 to 12 and modules 67 to 94 still hold the EAN-13 code's
	EXPECT_EQ("9638507433931", digits());
	EXPECT_EQ(std::string(EAN13_4006381333931).substr(67), modules(95).substr(67));
}

TEST_F(BarcodeTest, RefusedCodesChangeNothing)
{
	ASSERT_TRUE(m_reader->write_code("96385074"));
	std::string const before_digits = digits();
	std::string const before_modules = modules(barcode_reader_device::MAX_MODULES);

	static char const *const refused[] = {
		"",                 // no digits
		"1234567",          // 7 digits
		"12345678901",      // 11 digits
		"12345678901234",   // 14 digits
		"123456789012345678901234567890",
		"9638507a",         // a letter
		"963850:4",         // the character after '9'
		"96385/74",         // the character before '0'
		"-9638507",
		"4006381 33931",
	};
	for (char const *code : refused)
	{
		SCOPED_TRACE(code);
		EXPECT_FALSE(barcode_reader_device::valid_code(code));
		EXPECT_FALSE(m_reader->write_code(code));
		EXPECT_EQ(before_digits, digits());
		EXPECT_EQ(before_modules, modules(barcode_reader_device::MAX_MODULES));
		EXPECT_EQ(8, m_reader->byte_length());
		EXPECT_EQ(67, m_reader->pixel_length());
	}
	EXPECT_EQ("", m_log);

	// a digit text longer than its view is read only as far as the view
	EXPECT_FALSE(m_reader->write_code(std::string_view("96385074x", 9)));
	EXPECT_TRUE(m_reader->write_code(std::string_view("400638133393199", 13)));
	EXPECT_EQ("4006381333931", digits());
}

TEST_F(BarcodeTest, RefusedCodeLeavesNewCodeClear)
{
	EXPECT_FALSE(m_reader->write_code("1234"));
	EXPECT_EQ(0, m_reader->new_code());
	EXPECT_EQ(0, m_reader->pixel_length());
}

TEST_F(BarcodeTest, SavedItems)
{
	struct item_case { char const *name; u8 size; u32 count; };
	static item_case const items[] = {
		{ "DATACH/m_byte_data", 1, 13 },
		{ "DATACH/m_pixel_data", 1, 100 },
		{ "DATACH/m_byte_length", 4, 1 },
		{ "DATACH/m_pixel_length", 4, 1 },
		{ "DATACH/m_byte_count", 4, 1 },
		{ "DATACH/m_pixel_count", 4, 1 },
		{ "DATACH/m_new_code", 4, 1 },
	};
	for (item_case const &c : items)
	{
		SCOPED_TRACE(c.name);
		save_state_item const *const item = find_item(std::string("Barcode Reader/:bcreader/0/") + c.name);
		ASSERT_NE(nullptr, item);
		EXPECT_EQ(c.size, item->element_size);
		EXPECT_EQ(c.count, item->element_count);
		EXPECT_EQ(1u, item->block_count);
	}

	// a state taken after one code brings that code back over another
	ASSERT_TRUE(m_reader->write_code("036000291452"));
	std::vector<u8> const state = save_state();
	ASSERT_TRUE(m_reader->write_code("96385074"));
	ASSERT_EQ(state_result::ok, load_state(state));
	EXPECT_EQ("0036000291452", digits());
	EXPECT_EQ(13, m_reader->byte_length());
	EXPECT_EQ(95, m_reader->pixel_length());
	EXPECT_EQ("010" "1110010" "1000010", modules(17));
	EXPECT_EQ(1, m_reader->new_code());
}

TEST_F(BarcodeTest, TypeNames)
{
	EXPECT_STREQ("bcreader", BARCODE_READER.shortname);
	EXPECT_STREQ("Barcode Reader", BARCODE_READER.fullname);
}

} // anonymous namespace
