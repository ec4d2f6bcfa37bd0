// Message translation: loading MO catalogues in either byte order, lookups
// with and without a context, and refusing damaged catalogues.

#include "language.h"

#include "ioprocs.h"
#include "osdcore.h"

#include "osd/output_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>


namespace {

using namespace std::literals;


// a catalogue file in memory; can fail to report its length or deliver
// fewer bytes than it has
class memory_catalogue : public util::random_read
{
public:
	explicit memory_catalogue(std::vector<std::uint8_t> data) : m_data(std::move(data)) { }

	void fail_length() { m_fail_length = true; }
	void limit_reads(std::size_t limit) { m_read_limit = limit; }

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		read_at_offset(m_pos, buffer, length, actual);
		m_pos += actual;
		return std::error_condition();
	}

	std::error_condition read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::size_t const avail = (offset < m_data.size()) ? (m_data.size() - offset) : 0;
		actual = std::min({ length, avail, m_read_limit });
		if (actual)
			std::memcpy(buffer, m_data.data() + offset, actual);
		return std::error_condition();
	}

	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		std::int64_t const base = (whence == 0) ? 0 : (whence == 1) ? std::int64_t(m_pos) : std::int64_t(m_data.size());
		if ((base + offset) < 0)
			return std::errc::invalid_argument;
		m_pos = std::uint64_t(base + offset);
		return std::error_condition();
	}

	std::error_condition tell(std::uint64_t &result) noexcept override
	{
		result = m_pos;
		return std::error_condition();
	}

	std::error_condition length(std::uint64_t &result) noexcept override
	{
		if (m_fail_length)
		{
			result = 12345;
			return std::errc::io_error;
		}
		result = m_data.size();
		return std::error_condition();
	}

private:
	std::vector<std::uint8_t> m_data;
	std::uint64_t m_pos = 0;
	std::size_t m_read_limit = SIZE_MAX;
	bool m_fail_length = false;
};


using vorn_test::output_capture;
using strings = std::vector<std::string>;


struct mo_entry
{
	std::string original;
	std::string translated;
};


// a catalogue image: 28-byte header, the original table at 28, the
// translated table after it, then the originals and the translations, each
// followed by a NUL
class mo_image
{
public:
	mo_image(std::vector<mo_entry> const &entries, bool big_endian) : m_big_endian(big_endian)
	{
		std::uint32_t const count = std::uint32_t(entries.size());
		std::uint32_t const original_table = 28;
		std::uint32_t const translated_table = original_table + (8 * count);
		std::uint32_t pos = translated_table + (8 * count);
		m_bytes.resize(pos);

		put(0, 0x950412de);
		put(1, 0);
		put(2, count);
		put(3, original_table);
		put(4, translated_table);
		put(5, 0);
		put(6, 0);
		// each table entry: the length and the position of its text
		for (auto const &[table, text] : { std::pair(original_table, &mo_entry::original), std::pair(translated_table, &mo_entry::translated) })
		{
			for (std::uint32_t i = 0; i < count; ++i)
			{
				std::string const &string = entries[i].*text;
				put((table / 4) + (2 * i), std::uint32_t(string.size()));
				put((table / 4) + (2 * i) + 1, pos);
				m_bytes.insert(m_bytes.end(), string.begin(), string.end());
				m_bytes.push_back(0);
				pos += std::uint32_t(string.size()) + 1;
			}
		}
	}

	// stores a word in the catalogue's byte order
	void put(std::size_t word, std::uint32_t value)
	{
		for (int b = 0; b < 4; ++b)
		{
			int const shift = m_big_endian ? (24 - (8 * b)) : (8 * b);
			m_bytes[(word * 4) + b] = std::uint8_t(value >> shift);
		}
	}

	std::vector<std::uint8_t> const &bytes() const { return m_bytes; }
	std::uint32_t size() const { return std::uint32_t(m_bytes.size()); }

private:
	std::vector<std::uint8_t> m_bytes;
	bool m_big_endian;
};


void load(std::vector<std::uint8_t> const &bytes)
{
	memory_catalogue file(bytes);
	load_translation_file(file);
}


// the catalogue most tests start from
//   strings from byte 92: "" at 92, "Hello" at 93, "menu\4Quit" at 99,
//   "file\0files" at 109; translations: header at 120, "Bonjour" at 161,
//   "Quitter" at 169, "fichier\0fichiers" at 177; 194 bytes in all
std::vector<mo_entry> const f_french = {
	{ "", "Content-Type: text/plain; charset=UTF-8\n" },
	{ "Hello", "Bonjour" },
	{ "menu\x04Quit"s, "Quitter" },
	{ "file\0files"s, "fichier\0fichiers"s },
};


class language_test : public ::testing::Test
{
protected:
	void SetUp() override { unload_translation_file(); }
	void TearDown() override { unload_translation_file(); }
};


TEST_F(language_test, catalogue_builder_layout)
{
	// the offsets the damaged-catalogue tests rely on
	mo_image const image(f_french, false);
	ASSERT_EQ(194U, image.size());
	EXPECT_EQ(0, std::memcmp(image.bytes().data() + 93, "Hello", 6));
	EXPECT_EQ(0, std::memcmp(image.bytes().data() + 161, "Bonjour", 8));
	EXPECT_EQ(0, std::memcmp(image.bytes().data() + 169, "Quitter", 8));
}


TEST_F(language_test, no_catalogue_returns_the_message_itself)
{
	char const message[] = "Hello";
	EXPECT_EQ(message, lang_translate(message));
	EXPECT_EQ(message, lang_translate_in_context("menu", message));
	EXPECT_EQ(nullptr, lang_translate(nullptr));
}


TEST_F(language_test, both_byte_orders_give_the_same_table)
{
	for (bool const big_endian : { false, true })
	{
		SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
		output_capture out;
		load(mo_image(f_french, big_endian).bytes());

		EXPECT_EQ(strings{}, out.messages(OSD_OUTPUT_CHANNEL_ERROR));
		EXPECT_EQ(strings{}, out.messages(OSD_OUTPUT_CHANNEL_WARNING));
		EXPECT_EQ((strings{
					"Reading translation file: 4 strings, original table at word offset 7, translated table at word offset 15\n",
					"Loaded 3 translated string from file\n" }),
				out.messages(OSD_OUTPUT_CHANNEL_VERBOSE));

		EXPECT_STREQ("Bonjour", lang_translate("Hello"));
		char const missing[] = "Goodbye";
		EXPECT_EQ(missing, lang_translate(missing));

		// the key is exact: case and trailing bytes matter
		char const lower[] = "hello";
		EXPECT_EQ(lower, lang_translate(lower));
		char const longer[] = "Hello ";
		EXPECT_EQ(longer, lang_translate(longer));

		// the header entry is never loaded
		char const empty[] = "";
		EXPECT_EQ(empty, lang_translate(empty));

		// a context is its bytes, 0x04 and the message
		EXPECT_STREQ("Quitter", lang_translate_in_context("menu", "Quit"));
		EXPECT_STREQ("Quitter", lang_translate("menu\x04Quit"));
		char const quit[] = "Quit";
		EXPECT_EQ(quit, lang_translate(quit));
		EXPECT_EQ(quit, lang_translate_in_context("other", quit));
		EXPECT_EQ(quit, lang_translate_in_context("", quit));
		char const hello[] = "Hello";
		EXPECT_EQ(hello, lang_translate_in_context("menu", hello));

		// a plural entry's key holds both forms, so the singular alone is
		// not a key
		char const file[] = "file";
		EXPECT_EQ(file, lang_translate(file));
	}
}


TEST_F(language_test, unload_returns_to_untranslated)
{
	load(mo_image(f_french, false).bytes());
	ASSERT_STREQ("Bonjour", lang_translate("Hello"));
	unload_translation_file();
	char const message[] = "Hello";
	EXPECT_EQ(message, lang_translate(message));
	char const quit[] = "Quit";
	EXPECT_EQ(quit, lang_translate_in_context("menu", quit));
}


TEST_F(language_test, a_new_catalogue_replaces_the_old_one)
{
	load(mo_image(f_french, false).bytes());
	load(mo_image({ { "", "" }, { "Goodbye", "Au revoir" } }, true).bytes());
	EXPECT_STREQ("Au revoir", lang_translate("Goodbye"));
	char const hello[] = "Hello";
	EXPECT_EQ(hello, lang_translate(hello));
}


TEST_F(language_test, header_only_catalogues_load_empty_tables)
{
	// N = 1 holds only the header; N = 0 has not even that
	for (std::uint32_t const count : { 1U, 0U })
	{
		SCOPED_TRACE(count);
		load(mo_image(f_french, false).bytes());
		ASSERT_STREQ("Bonjour", lang_translate("Hello"));

		mo_image image(f_french, false);
		image.put(2, count);
		output_capture out;
		load(image.bytes());
		EXPECT_EQ(strings{}, out.messages(OSD_OUTPUT_CHANNEL_ERROR));
		EXPECT_EQ((strings{
					"Reading translation file: " + std::to_string(count) + " strings, original table at word offset 7, translated table at word offset 15\n",
					"Loaded 0 translated string from file\n" }),
				out.messages(OSD_OUTPUT_CHANNEL_VERBOSE));

		// the empty catalogue is installed
		char const hello[] = "Hello";
		EXPECT_EQ(hello, lang_translate(hello));
		EXPECT_EQ(hello, lang_translate_in_context("menu", hello));
	}
}


TEST_F(language_test, duplicate_originals_keep_the_first)
{
	output_capture out;
	load(mo_image({ { "", "header" }, { "A", "1" }, { "B", "b" }, { "A", "2" } }, false).bytes());
	EXPECT_EQ(strings{ "Loading translation file: translation 3 'A'='2' conflicts with previous translation 'A'='1'\n" },
			out.messages(OSD_OUTPUT_CHANNEL_WARNING));
	EXPECT_EQ(strings{}, out.messages(OSD_OUTPUT_CHANNEL_ERROR));
	EXPECT_EQ("Loaded 2 translated string from file\n", out.messages(OSD_OUTPUT_CHANNEL_VERBOSE).back());
	EXPECT_STREQ("1", lang_translate("A"));
	EXPECT_STREQ("b", lang_translate("B"));
}


// a damaged file is refused with its message and the loaded catalogue stays
TEST_F(language_test, damaged_files_are_refused)
{
	struct damage_case
	{
		char const *what;
		std::vector<std::uint8_t> bytes;
		std::string message;
	};

	std::vector<damage_case> cases;
	cases.push_back({ "empty file", {}, "Error reading translation file: 0-byte file is too small to contain translation data\n" });
	{
		std::vector<std::uint8_t> bytes = mo_image(f_french, false).bytes();
		bytes.resize(19);
		cases.push_back({ "19 bytes", bytes, "Error reading translation file: 19-byte file is too small to contain translation data\n" });
	}
	{
		// the magic bytes read the same in either host byte order
		std::vector<std::uint8_t> bytes = mo_image(f_french, false).bytes();
		bytes[0] = 0x12; bytes[1] = 0x34; bytes[2] = 0x34; bytes[3] = 0x12;
		cases.push_back({ "bad magic", bytes, "Error reading translation file: unrecognized magic number 0x12343412\n" });
	}
	cases.push_back({ "zero magic", std::vector<std::uint8_t>(20, 0), "Error reading translation file: unrecognized magic number 0x00000000\n" });
	for (bool const big_endian : { false, true })
	{
		mo_image image(f_french, big_endian);
		image.put(3, 30);
		cases.push_back({ "unaligned original table", image.bytes(), "Error reading translation file: table offsets 30 and 60 are not word-aligned\n" });
		image.put(3, 28);
		image.put(4, 61);
		cases.push_back({ "unaligned translated table", image.bytes(), "Error reading translation file: table offsets 28 and 61 are not word-aligned\n" });
	}
	{
		// 2 x N wraps to 0 in 32 bits: (2 x 2^31 + 7) x 4 is far past the end
		mo_image image(f_french, true);
		image.put(2, 0x80000000);
		cases.push_back({ "count overflows", image.bytes(), "Error reading translation file: 2147483648-entry original string table at offset 28 extends past end of 194-byte file\n" });
	}
	{
		mo_image image(f_french, false);
		image.put(3, 164);
		cases.push_back({ "original table past end", image.bytes(), "Error reading translation file: 4-entry original string table at offset 164 extends past end of 194-byte file\n" });
	}
	{
		// (2 x 4 + 165) x 4 = 692 > 194; one word short of fitting is refused
		mo_image image(f_french, false);
		image.put(4, 660);
		cases.push_back({ "translated table past end", image.bytes(), "Error reading translation file: 4-entry translated string table at offset 660 extends past end of 194-byte file\n" });
		image.put(4, 0xfffffffc);
		image.put(2, 1);
		cases.push_back({ "translated offset overflows", image.bytes(), "Error reading translation file: 1-entry translated string table at offset 4294967292 extends past end of 194-byte file\n" });
		image.put(4, 168);
		image.put(2, 4);
		cases.push_back({ "translated table one word past end", image.bytes(), "Error reading translation file: 4-entry translated string table at offset 168 extends past end of 194-byte file\n" });
	}

	for (damage_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		load(mo_image(f_french, false).bytes());
		output_capture out;
		load(c.bytes);
		EXPECT_EQ(strings{ c.message }, out.messages(OSD_OUTPUT_CHANNEL_ERROR));
		EXPECT_EQ(strings{}, out.messages(OSD_OUTPUT_CHANNEL_VERBOSE));
		EXPECT_STREQ("Bonjour", lang_translate("Hello"));
		EXPECT_STREQ("Quitter", lang_translate_in_context("menu", "Quit"));
	}
}


TEST_F(language_test, unreadable_files_are_refused)
{
	load(mo_image(f_french, false).bytes());

	{
		memory_catalogue file(mo_image(f_french, false).bytes());
		file.fail_length();
		output_capture out;
		load_translation_file(file);
		EXPECT_EQ(strings{ "Error reading translation file: 0-byte file is too small to contain translation data\n" },
				out.messages(OSD_OUTPUT_CHANNEL_ERROR));
	}
	{
		memory_catalogue file(mo_image({ { "", "" }, { "Goodbye", "Au revoir" } }, false).bytes());
		file.limit_reads(60);
		output_capture out;
		load_translation_file(file);
		EXPECT_EQ(strings{ "Error reading translation file: requested 80 bytes but got 60 bytes\n" },
				out.messages(OSD_OUTPUT_CHANNEL_ERROR));
	}

	EXPECT_STREQ("Bonjour", lang_translate("Hello"));
	char const goodbye[] = "Goodbye";
	EXPECT_EQ(goodbye, lang_translate(goodbye));
}


// a damaged entry is skipped with its message; the rest loads
TEST_F(language_test, damaged_entries_are_skipped)
{
	struct entry_case
	{
		char const *what;
		std::size_t word;
		std::uint32_t value;
		std::string message;
		char const *lost;
	};
	// original table at word 7, translated table at word 15; entry i has its
	// length at 2i and its offset at 2i + 1 of each table
	entry_case const cases[] = {
		{ "original offset wraps", 7 + 3, 0xfffffffe, "Error reading translation file: 5-byte original string 1 at offset 4294967294 extends past end of 194-byte file\n", "Hello" },
		{ "original length wraps", 7 + 2, 0xffffffa4, "Error reading translation file: 4294967204-byte original string 1 at offset 93 extends past end of 194-byte file\n", "Hello" },
		{ "original ends at the end", 7 + 3, 189, "Error reading translation file: 5-byte original string 1 at offset 189 extends past end of 194-byte file\n", "Hello" },
		{ "original without NUL", 7 + 2, 4, "Error reading translation file: 4-byte original string 1 at offset 93 is not correctly NUL-terminated\n", "Hello" },
		{ "translated past end", 15 + 4, 100, "Error reading translation file: 100-byte translated string 2 at offset 169 extends past end of 194-byte file\n", "menu\x04Quit" },
		{ "translated offset wraps", 15 + 3, 0xffffffff, "Error reading translation file: 7-byte translated string 1 at offset 4294967295 extends past end of 194-byte file\n", "Hello" },
		{ "translated without NUL", 15 + 2, 3, "Error reading translation file: 3-byte translated string 1 at offset 161 is not correctly NUL-terminated\n", "Hello" },
	};
	for (entry_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		for (bool const big_endian : { false, true })
		{
			mo_image image(f_french, big_endian);
			image.put(c.word, c.value);
			output_capture out;
			load(image.bytes());
			EXPECT_EQ(strings{ c.message }, out.messages(OSD_OUTPUT_CHANNEL_ERROR));
			EXPECT_EQ("Loaded 2 translated string from file\n", out.messages(OSD_OUTPUT_CHANNEL_VERBOSE).back());

			EXPECT_EQ(c.lost, lang_translate(c.lost));
			if (std::string_view(c.lost) != "Hello")
				EXPECT_STREQ("Bonjour", lang_translate("Hello"));
			else
				EXPECT_STREQ("Quitter", lang_translate_in_context("menu", "Quit"));
		}
	}
}


// every truncation and every single damaged byte is handled without reading
// outside the file
TEST_F(language_test, truncated_and_corrupted_catalogues_are_safe)
{
	std::vector<std::uint8_t> const good = mo_image(f_french, false).bytes();
	for (std::size_t len = 0; len < good.size(); ++len)
	{
		std::vector<std::uint8_t> cut(good.begin(), good.begin() + len);
		output_capture out;
		load(cut);
		char const hello[] = "Hello";
		char const *const result = lang_translate(hello);
		EXPECT_TRUE((result == hello) || !std::strcmp(result, "Bonjour")) << len;
	}

	for (std::size_t pos = 0; pos < good.size(); ++pos)
	{
		for (std::uint8_t const value : { std::uint8_t(0x00), std::uint8_t(0x80), std::uint8_t(0xff) })
		{
			std::vector<std::uint8_t> bad = good;
			bad[pos] = value;
			output_capture out;
			load(bad);
			lang_translate("Hello");
			lang_translate_in_context("menu", "Quit");
		}
	}
}

} // anonymous namespace
