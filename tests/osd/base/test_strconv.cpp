#include "strconv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

std::string bytes(std::initializer_list<unsigned> values)
{
	std::string result;
	for (unsigned v : values)
		result.push_back(char(v));
	return result;
}

TEST(strconv, utf8_to_wide_and_back)
{
	struct { std::string utf8; std::u16string wide; } const cases[] = {
		{ "", u"" },
		{ "plain", u"plain" },
		{ "caf\xc3\xa9", { u'c', u'a', u'f', 0xe9 } },
		{ "\xe2\x82\xac", { 0x20ac } },
		{ "\xef\xbf\xbf", { 0xffff } },
		{ "\xf0\x9f\x98\x80!", { 0xd83d, 0xde00, u'!' } },   // outside the BMP
		{ "\xf4\x8f\xbf\xbf", { 0xdbff, 0xdfff } },
		{ std::string("a\0b", 3), std::u16string(u"a\0b", 3) },
	};
	for (auto const &c : cases)
	{
		EXPECT_EQ(wide_from_utf8_view(c.utf8), c.wide) << testing::PrintToString(c.utf8);
		EXPECT_EQ(utf8_from_wide_view(c.wide), c.utf8) << testing::PrintToString(c.utf8);
	}
	EXPECT_EQ(wide_from_utf8("x\xc3\xa9"), (std::u16string{ u'x', 0xe9 }));
	EXPECT_EQ(utf8_from_wide(u"x\u00e9"), "x\xc3\xa9");
	EXPECT_EQ(wide_from_utf8(nullptr), u"");
	EXPECT_EQ(utf8_from_wide(nullptr), "");
}

TEST(strconv, malformed_utf8_becomes_replacement_characters)
{
	// each maximal beginning of a malformed sequence gives one U+FFFD
	struct { std::string utf8; std::u16string wide; } const cases[] = {
		{ bytes({ 0x41, 0xff, 0x42 }), u"A\uFFFDB" },
		{ bytes({ 0xc0, 0x80 }), u"\uFFFD\uFFFD" },               // over-long: C0 never starts a character
		{ bytes({ 0xe0, 0x80, 0x80 }), u"\uFFFD\uFFFD\uFFFD" },   // over-long three-byte
		{ bytes({ 0xed, 0xa0, 0x80 }), u"\uFFFD\uFFFD\uFFFD" },   // encoded surrogate
		{ bytes({ 0xf4, 0x90, 0x80, 0x80 }), u"\uFFFD\uFFFD\uFFFD\uFFFD" }, // above U+10FFFF
		{ bytes({ 0xf8, 0x88, 0x80, 0x80, 0x80 }), u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD" },
		{ bytes({ 0xe2, 0x82 }), u"\uFFFD" },                     // truncated at the end
		{ bytes({ 0xe2, 0x82, 0x41 }), u"\uFFFDA" },              // cut short by a new character
		{ bytes({ 0xf0, 0x9f, 0x98 }), u"\uFFFD" },
		{ bytes({ 0x80, 0xbf }), u"\uFFFD\uFFFD" },
	};
	for (auto const &c : cases)
	{
		// exactly sized heap copy so that a read past the view is caught
		auto const copy = std::make_unique<char[]>(c.utf8.size());
		std::memcpy(copy.get(), c.utf8.data(), c.utf8.size());
		EXPECT_EQ(wide_from_utf8_view(std::string_view(copy.get(), c.utf8.size())), c.wide) << testing::PrintToString(c.utf8);
	}
}

TEST(strconv, unpaired_surrogates_become_replacement_characters)
{
	std::string const fffd = "\xef\xbf\xbd";
	EXPECT_EQ(utf8_from_wide_view(std::u16string{ 0xde00 }), fffd);
	EXPECT_EQ(utf8_from_wide_view(std::u16string{ 0xd83d }), fffd);
	EXPECT_EQ(utf8_from_wide_view(std::u16string{ 0xd83d, u'a' }), fffd + "a");
	EXPECT_EQ(utf8_from_wide_view(std::u16string{ 0xde00, 0xd83d }), fffd + fffd);
	EXPECT_EQ(utf8_from_wide_view(std::u16string{ 0xd83d, 0xd83d, 0xde00 }), fffd + "\xf0\x9f\x98\x80");
}

TEST(strconv, decode_local_codepage_char)
{
	struct { std::string input; int used; char32_t value; } const cases[] = {
		{ "A", 1, 0x41 },
		{ "AB", 1, 0x41 },
		{ bytes({ 0x00 }), 1, 0 },
		{ bytes({ 0xc3, 0xa9, 0x41 }), 2, 0xe9 },
		{ bytes({ 0xe2, 0x82, 0xac }), 3, 0x20ac },
		{ bytes({ 0xf0, 0x9f, 0x98, 0x80 }), 4, 0x1f600 },       // the whole character, not half of it
		// malformed: code point 0, the bytes of the malformed beginning used
		{ bytes({ 0xc3 }), 1, 0 },                               // lead byte, only one byte available
		{ bytes({ 0xe2, 0x82 }), 2, 0 },
		{ bytes({ 0xc3, 0x41 }), 1, 0 },                         // decoding resumes at the 'A'
		{ bytes({ 0x80 }), 1, 0 },
		{ bytes({ 0xff, 0x41 }), 1, 0 },
		{ bytes({ 0xc0, 0x80 }), 1, 0 },
		{ bytes({ 0xed, 0xa0, 0x80 }), 1, 0 },
		{ bytes({ 0xf8, 0x88, 0x80, 0x80, 0x80 }), 1, 0 },
	};
	for (auto const &c : cases)
	{
		auto const copy = std::make_unique<char[]>(c.input.size());
		std::memcpy(copy.get(), c.input.data(), c.input.size());
		char32_t out = 0x12345678;
		EXPECT_EQ(decode_local_codepage_char(&out, copy.get(), c.input.size()), c.used) << testing::PrintToString(c.input);
		EXPECT_EQ(out, c.value) << testing::PrintToString(c.input);
	}

	// the count bounds the bytes used
	char32_t out = 0x55;
	EXPECT_EQ(decode_local_codepage_char(&out, "\xe2\x82\xac", 1), 1);
	EXPECT_EQ(out, char32_t(0));
	out = 0x55;
	EXPECT_EQ(decode_local_codepage_char(&out, "abc", 0), 0);
	EXPECT_EQ(out, char32_t(0));
}

} // anonymous namespace
