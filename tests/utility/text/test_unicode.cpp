/*
 * Checks conversion between UTF-8, UTF-16 and single code points, the classification of code
 * points, and normalisation. The one-character decoders share a contract: a positive result is the
 * number of units used, 0 means no input, -1 means malformed, and the output changes only on
 * success. The encoders also answer -1, without writing, when room is short or the value can't be
 * encoded. UTF-8 decoding accepts more than encoding does, so surrogates and values above 0x10ffff
 * need a separate validity check. Functions for whole texts treat bad bytes in their own ways:
 * utf8_to_codepoints substitutes U+FFFD, while normalisation returns an empty text.
 */
#include "unicode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// bytes of a test vector as a string (embedded NULs allowed)
std::string bytes(std::initializer_list<unsigned> values)
{
	// Appending numbers avoids two traps of string literals: a NUL would end the text, and a hex
	// escape swallows any hex digits after it. The explicit cast is needed because values above
	// 0x7f may not fit a signed char.
	std::string result;
	for (unsigned v : values)
		result.push_back(char(v));
	return result;
}

TEST(unicode, utf8_decode_char)
{
	// A negative used marks a malformed row, whose value is just a filler. Each continuation byte
	// adds six bits: e2 82 ac gives 0x2000 + 0x80 + 0x2c = 0x20ac. A sequence is over-long when
	// fewer bytes would do: e0 9f bf would give 0x7ff, which fits in two. Lead bytes up to 0xfd
	// are accepted, which allows sequences of five and six bytes.
	struct { std::string input; int used; char32_t value; } const cases[] = {
		{ bytes({ 0x41 }), 1, 0x41 },
		{ bytes({ 0x00 }), 1, 0x00 },
		{ bytes({ 0x7f, 0x41 }), 1, 0x7f },
		{ bytes({ 0xc3, 0xa9 }), 2, 0xe9 },
		{ bytes({ 0xc2, 0x80 }), 2, 0x80 },                      // smallest two-byte value
		{ bytes({ 0xe2, 0x82, 0xac }), 3, 0x20ac },
		{ bytes({ 0xe0, 0xa0, 0x80 }), 3, 0x800 },               // smallest three-byte value
		{ bytes({ 0xef, 0xbf, 0xbf }), 3, 0xffff },
		{ bytes({ 0xed, 0xa0, 0x80 }), 3, 0xd800 },              // surrogates are not refused here
		{ bytes({ 0xf0, 0x9f, 0x98, 0x80 }), 4, 0x1f600 },
		{ bytes({ 0xf4, 0x8f, 0xbf, 0xbf }), 4, 0x10ffff },
		{ bytes({ 0xf4, 0x90, 0x80, 0x80 }), 4, 0x110000 },      // above Unicode, still decoded
		{ bytes({ 0xf8, 0x88, 0x80, 0x80, 0x80 }), 5, 0x200000 },
		{ bytes({ 0xfc, 0x84, 0x80, 0x80, 0x80, 0x80 }), 6, 0x4000000 },
		{ bytes({ 0xfd, 0xbf, 0xbf, 0xbf, 0xbf, 0xbf }), 6, 0x7fffffff },
		{ bytes({ 0xc3, 0xa9, 0x41 }), 2, 0xe9 },                // stops after the character
		// malformed
		{ bytes({ 0xc0, 0x80 }), -1, 0 },                        // over-long NUL
		{ bytes({ 0xc1, 0xbf }), -1, 0 },
		{ bytes({ 0xe0, 0x9f, 0xbf }), -1, 0 },                  // over-long three-byte
		{ bytes({ 0xf0, 0x8f, 0xbf, 0xbf }), -1, 0 },            // over-long four-byte
		{ bytes({ 0xf8, 0x87, 0xbf, 0xbf, 0xbf }), -1, 0 },      // over-long five-byte
		{ bytes({ 0xfc, 0x83, 0xbf, 0xbf, 0xbf, 0xbf }), -1, 0 },
		{ bytes({ 0x80 }), -1, 0 },                              // lone continuation
		{ bytes({ 0xbf, 0x41 }), -1, 0 },
		{ bytes({ 0xfe }), -1, 0 },
		{ bytes({ 0xff }), -1, 0 },
		{ bytes({ 0xc3 }), -1, 0 },                              // truncated
		{ bytes({ 0xe2, 0x82 }), -1, 0 },
		{ bytes({ 0xf0, 0x9f, 0x98 }), -1, 0 },
		{ bytes({ 0xfc, 0x84, 0x80, 0x80, 0x80 }), -1, 0 },
		{ bytes({ 0xc3, 0x41 }), -1, 0 },                        // not a continuation byte
		{ bytes({ 0xe2, 0x82, 0xc3 }), -1, 0 },
	};
	for (auto const &c : cases)
	{
		// A value that no row expects, so a stray write to out can't go unnoticed.
		char32_t out = 0x12345678;
		// a copy on the heap sized exactly, so a read past the end is caught
		// by the address checker
		auto const copy = std::make_unique<char[]>(c.input.size());
		std::memcpy(copy.get(), c.input.data(), c.input.size());
		EXPECT_EQ(utf8_decode_char(&out, copy.get(), c.input.size()), c.used) << testing::PrintToString(c.input);
		EXPECT_EQ(out, (c.used > 0) ? c.value : char32_t(0x12345678)) << testing::PrintToString(c.input); // untouched on failure
		// The view overload has to agree with the one taking a pointer and a count.
		EXPECT_EQ(utf8_decode_char(&out, std::string_view(copy.get(), c.input.size())), c.used);
	}

	// the count limits the bytes looked at
	char32_t out = 0;
	// The third byte exists in memory but lies outside the count, so the character is truncated,
	// not merely absent.
	EXPECT_EQ(utf8_decode_char(&out, "\xe2\x82\xac", 2), -1);

	// empty input
	out = 0x55;
	// 0 rather than -1 lets a caller tell the end of the text from a bad byte. A null pointer
	// counts as no input even with a count of 5, and out keeps its value in all three calls.
	EXPECT_EQ(utf8_decode_char(&out, "abc", 0), 0);
	EXPECT_EQ(utf8_decode_char(&out, nullptr, 5), 0);
	EXPECT_EQ(utf8_decode_char(&out, std::string_view()), 0);
	EXPECT_EQ(out, char32_t(0x55));
}

TEST(unicode, utf16_decode_char)
{
	// count is held apart from the input so that a row can stop between the halves of a pair. The
	// halves carry ten bits each: d83d de00 gives 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
	struct { std::u16string input; std::size_t count; int used; char32_t value; } const cases[] = {
		{ u"\x0041", 1, 1, 0x41 },
		{ u"\xffff", 1, 1, 0xffff },
		{ u"\xe000", 1, 1, 0xe000 },
		{ { 0xd83d, 0xde00 }, 2, 2, 0x1f600 },
		{ { 0xd800, 0xdc00 }, 2, 2, 0x10000 },
		{ { 0xdbff, 0xdfff }, 2, 2, 0x10ffff },
		{ { 0xde00 }, 1, -1, 0 },                 // lone low surrogate
		{ { 0xde00, 0xd83d }, 2, -1, 0 },
		{ { 0xd83d, 0xde00 }, 1, -1, 0 },         // the low half lies beyond the count
		{ { 0xd83d, 0x0041 }, 2, -1, 0 },         // high surrogate without a low one
		{ { 0xd83d, 0xd83d }, 2, -1, 0 },
		{ { 0x0041, 0xde00 }, 2, 1, 0x41 },
	};
	for (auto const &c : cases)
	{
		char32_t out = 0x12345678;
		EXPECT_EQ(utf16_decode_char(&out, c.input.data(), c.count), c.used) << testing::PrintToString(c.input);
		EXPECT_EQ(out, (c.used > 0) ? c.value : char32_t(0x12345678));
	}

	char32_t out = 7;
	// A readable unit, so the 0 from the next call can only come from the count.
	char16_t const unit = 0x41;
	EXPECT_EQ(utf16_decode_char(&out, &unit, 0), 0);
	EXPECT_EQ(utf16_decode_char(&out, nullptr, 3), 0);
	EXPECT_EQ(out, char32_t(7));
}

TEST(unicode, utf16be_decode_char)
{
	// units laid out in memory most significant byte first
	auto const load = [] (std::initializer_list<unsigned> raw)
	{
		// raw needs an even number of bytes: the string gets half as many units, and the copy
		// below moves all the bytes. Copying memory instead of building numbers keeps the byte
		// order fixed on any host, so the expected results don't depend on it.
		std::u16string units(raw.size() / 2, u'\0');
		std::string const b = bytes(raw);
		std::memcpy(units.data(), b.data(), b.size());
		return units;
	};
	char32_t out = 0;
	std::u16string const a = load({ 0x00, 0x41 });
	EXPECT_EQ(utf16be_decode_char(&out, a.data(), a.size()), 1);
	EXPECT_EQ(out, char32_t(0x41));
	std::u16string const pair = load({ 0xd8, 0x3d, 0xde, 0x00 });
	EXPECT_EQ(utf16be_decode_char(&out, pair.data(), pair.size()), 2);
	EXPECT_EQ(out, char32_t(0x1f600));
	// The count is in units, not bytes, so 1 covers only the high half of the pair.
	EXPECT_EQ(utf16be_decode_char(&out, pair.data(), 1), -1);
	std::u16string const low = load({ 0xde, 0x00 });
	EXPECT_EQ(utf16be_decode_char(&out, low.data(), low.size()), -1);
	EXPECT_EQ(utf16be_decode_char(&out, pair.data(), 0), 0);
}

TEST(unicode, utf8_encode_char)
{
	// The rows sit on both sides of each change in length: 0x7f and 0x80, 0x7ff and 0x800, 0xffff
	// and 0x10000. 0xd7ff and 0xe000 are the neighbours of the surrogate range, which must still
	// encode.
	struct { char32_t value; std::string expected; } const cases[] = {
		{ 0x00, bytes({ 0x00 }) },
		{ 0x41, bytes({ 0x41 }) },
		{ 0x7f, bytes({ 0x7f }) },
		{ 0x80, bytes({ 0xc2, 0x80 }) },
		{ 0xe9, bytes({ 0xc3, 0xa9 }) },
		{ 0x7ff, bytes({ 0xdf, 0xbf }) },
		{ 0x800, bytes({ 0xe0, 0xa0, 0x80 }) },
		{ 0xd7ff, bytes({ 0xed, 0x9f, 0xbf }) },
		{ 0xe000, bytes({ 0xee, 0x80, 0x80 }) },
		{ 0xffff, bytes({ 0xef, 0xbf, 0xbf }) },
		{ 0x10000, bytes({ 0xf0, 0x90, 0x80, 0x80 }) },
		{ 0x10ffff, bytes({ 0xf4, 0x8f, 0xbf, 0xbf }) },
	};
	for (auto const &c : cases)
	{
		char buffer[8];
		std::memset(buffer, 0x55, sizeof(buffer));
		EXPECT_EQ(utf8_encode_char(buffer, sizeof(buffer), c.value), int(c.expected.size())) << std::hex << unsigned(c.value);
		EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected) << std::hex << unsigned(c.value);
		// For value 0 this is a string of length one holding a NUL, distinct from the empty string
		// that stands for an invalid value.
		EXPECT_EQ(utf8_from_codepoint(c.value), c.expected);

		// too little room: refused, nothing written
		std::memset(buffer, 0x55, sizeof(buffer));
		// One byte short of what is needed, which means no room at all for the one-byte rows. The
		// size must be checked before the first byte is stored, or a partial character would be
		// left behind.
		EXPECT_EQ(utf8_encode_char(buffer, c.expected.size() - 1, c.value), -1);
		EXPECT_EQ(buffer[0], 0x55);

		// round trip through the decoder
		char32_t back = 0;
		// Only values that the encoder accepts come back here; the decoder also yields values that
		// can't be encoded again.
		EXPECT_EQ(utf8_decode_char(&back, c.expected), int(c.expected.size()));
		EXPECT_EQ(back, c.value);
	}

	// Both ends of the high and low surrogate ranges, the first value past Unicode and the largest
	// 32-bit value. Room is ample, so -1 can only be due to the value.
	for (char32_t const invalid : { char32_t(0xd800), char32_t(0xdbff), char32_t(0xdc00), char32_t(0xdfff), char32_t(0x110000), char32_t(0xffffffff) })
	{
		char buffer[8] = { 0x55 };
		EXPECT_EQ(utf8_encode_char(buffer, sizeof(buffer), invalid), -1) << std::hex << unsigned(invalid);
		EXPECT_EQ(buffer[0], 0x55);
		EXPECT_EQ(utf8_from_codepoint(invalid), "");
	}
}

TEST(unicode, utf16_encode_char)
{
	// A value above 0xffff has 0x10000 subtracted and is then split into ten-bit halves: 0x1f600
	// leaves 0xf600, whose upper part 0x3d makes d83d and lower part 0x200 makes de00.
	struct { char32_t value; std::u16string expected; } const cases[] = {
		{ 0x41, { 0x0041 } },
		{ 0xffff, { 0xffff } },
		{ 0xd7ff, { 0xd7ff } },
		{ 0x10000, { 0xd800, 0xdc00 } },
		{ 0x1f600, { 0xd83d, 0xde00 } },
		{ 0x10ffff, { 0xdbff, 0xdfff } },
	};
	for (auto const &c : cases)
	{
		char16_t buffer[2] = { 0x5555, 0x5555 };
		EXPECT_EQ(utf16_encode_char(buffer, 2, c.value), int(c.expected.size())) << std::hex << unsigned(c.value);
		EXPECT_EQ(std::u16string(buffer, c.expected.size()), c.expected);
		buffer[0] = 0x5555;
		// For the pairs this leaves room for one unit; a lone high half must not be stored.
		EXPECT_EQ(utf16_encode_char(buffer, c.expected.size() - 1, c.value), -1);
		EXPECT_EQ(buffer[0], 0x5555);
	}
	char16_t buffer[2] = { 0x5555, 0x5555 };
	EXPECT_EQ(utf16_encode_char(buffer, 2, 0xd800), -1);
	EXPECT_EQ(utf16_encode_char(buffer, 2, 0xdfff), -1);
	EXPECT_EQ(utf16_encode_char(buffer, 2, 0x110000), -1);
	// One check is enough for the three calls above, since a write by any of them would remain
	// visible.
	EXPECT_EQ(buffer[0], 0x5555);
}

TEST(unicode, classification)
{
	// The three answers are independent, so a caller that needs a valid and printable character
	// has to ask for both. A surrogate isn't valid yet counts as printable, and a control
	// character is the reverse. Values ending in fffe or ffff, such as 0x1fffe and 0x10ffff, are
	// valid but not printable. 0xa0 is the first printable value after the control characters that
	// begin at 0x7f.
	struct { char32_t value; bool valid, printable, digit; } const cases[] = {
		{ 0x00, true, false, false },
		{ 0x1f, true, false, false },
		{ 0x20, true, true, false },
		{ 0x30, true, true, true },
		{ 0x39, true, true, true },
		{ 0x3a, true, true, false },
		{ 0x7e, true, true, false },
		{ 0x7f, true, false, false },
		{ 0x85, true, false, false },
		{ 0x9f, true, false, false },
		{ 0xa0, true, true, false },
		{ 0x0660, true, true, false },        // other scripts' digits are not digits here
		{ 0xd7ff, true, true, false },
		{ 0xd800, false, true, false },
		{ 0xdfff, false, true, false },
		{ 0xe000, true, true, false },
		{ 0xfdcf, true, true, false },
		{ 0xfdd0, true, false, false },
		{ 0xfdd5, true, false, false },
		{ 0xfddf, true, false, false },
		{ 0xfde0, true, true, false },
		{ 0xfffe, true, false, false },
		{ 0xffff, true, false, false },
		{ 0x10000, true, true, false },
		{ 0x1fffe, true, false, false },
		{ 0x1ffff, true, false, false },
		{ 0x10ffff, true, false, false },
		{ 0x110000, false, true, false },
	};
	for (auto const &c : cases)
	{
		EXPECT_EQ(unicode_char_is_valid(c.value), c.valid) << std::hex << unsigned(c.value);
		EXPECT_EQ(unicode_char_is_printable(c.value), c.printable) << std::hex << unsigned(c.value);
		EXPECT_EQ(unicode_char_is_digit(c.value), c.digit) << std::hex << unsigned(c.value);
	}
}

TEST(unicode, step_back)
{
	// Characters of one, two, three, four and one bytes, starting at offsets 0, 1, 3, 6 and 10.
	// Walking back from the end, offset 11, must land on each of these and never inside a
	// sequence.
	std::string const text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z";
	const char *pos = text.data() + text.size();
	// The function receives no start of text, so the caller has to make sure that a character
	// precedes the pointer. That is why the walk ends once it reaches text.data().
	pos = utf8_step_back(pos);
	EXPECT_EQ(pos, text.data() + 10);   // 'z'
	pos = utf8_step_back(pos);
	EXPECT_EQ(pos, text.data() + 6);    // U+1F600
	pos = utf8_step_back(pos);
	EXPECT_EQ(pos, text.data() + 3);    // U+20AC
	pos = utf8_step_back(pos);
	EXPECT_EQ(pos, text.data() + 1);    // U+00E9
	pos = utf8_step_back(pos);
	EXPECT_EQ(pos, text.data());

	std::string editable = "x\xc3\xa9";
	char *end = editable.data() + editable.size();
	// Stepping back from the end reaches offset 1, the lead byte, so erase removes both bytes of
	// the last character instead of leaving half of it.
	editable.erase(utf8_step_back(end) - editable.data());
	EXPECT_EQ(editable, "x");
}

TEST(unicode, text_is_valid)
{
	// Stricter than decoding alone: ed a0 80 decodes to 0xd800 and is refused here because the
	// value isn't valid. The texts are NUL-terminated, so the end of a row can cut a sequence
	// short. The last literal is split because b is a hex digit and would join the escape before
	// it.
	struct { const char *text; bool valid; } const cases[] = {
		{ "", true },
		{ "plain ascii", true },
		{ "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", true },
		{ "\xf4\x8f\xbf\xbf", true },
		{ "a\xed\xa0\x80z", false },           // surrogate
		{ "\xf8\x88\x80\x80\x80", false },     // decodes but is above Unicode
		{ "\xf4\x90\x80\x80", false },
		{ "\xc0\x80", false },                 // over-long
		{ "abc\xc3", false },                  // truncated by the terminator
		{ "\xe2\x82", false },
		{ "\x80", false },
		{ "a\xff" "b", false },
	};
	for (auto const &c : cases)
		EXPECT_EQ(utf8_text_is_valid(c.text), c.valid) << testing::PrintToString(std::string(c.text));
	// Null is treated like an empty text, so true doesn't promise a pointer that can be read.
	EXPECT_TRUE(utf8_text_is_valid(nullptr));
}

TEST(unicode, to_codepoints)
{
	// After a failed decode only one byte is given up and decoding resumes at the next. For c3 41
	// the first byte becomes U+FFFD and the 41 survives as A; the two bytes of e2 82 fail
	// separately and give two replacements. The row with a NUL needs an explicit length, or its
	// expected text would end after A.
	struct { std::string input; std::u32string expected; } const cases[] = {
		{ bytes({ 0x41, 0xff, 0x42 }), U"A\uFFFDB" },
		{ "", U"" },
		{ "caf\xc3\xa9", U"caf\u00e9" },
		{ "\xf0\x9f\x98\x80", U"\U0001F600" },
		{ bytes({ 0xe2, 0x82 }), U"\uFFFD\uFFFD" },        // truncated: each byte replaced
		{ bytes({ 0xc3, 0x41 }), U"\uFFFDA" },
		{ bytes({ 0xc0, 0x80, 0x41 }), U"\uFFFD\uFFFDA" },
		{ bytes({ 0x41, 0x00, 0x42 }), std::u32string(U"A\0B", 3) },
		{ bytes({ 0xed, 0xa0, 0x80 }), std::u32string(1, char32_t(0xd800)) }, // kept as decoded
	};
	for (auto const &c : cases)
		EXPECT_EQ(utf8_to_codepoints(c.input), c.expected) << testing::PrintToString(c.input);
}

TEST(unicode, wide_text)
{
	// One character of each UTF-8 length from one to four. The ten bytes become five units,
	// because the last character needs a surrogate pair.
	std::string const text = "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
	std::u16string const wide = utf8_to_wide_text(text);
	EXPECT_EQ(wide, (std::u16string{ 0x41, 0xe9, 0x20ac, 0xd83d, 0xde00 }));
	// The way back must join the pair into a single four-byte sequence; encoding each half by
	// itself would not restore the text.
	EXPECT_EQ(wide_to_utf8_text(wide), text);
	EXPECT_EQ(utf8_to_wide_text(""), u"");
	EXPECT_EQ(wide_to_utf8_text(u""), "");
}

TEST(unicode, normalisation)
{
	std::string const composed = "\xc3\xa9";              // U+00E9
	std::string const decomposed = "e\xcc\x81";           // U+0065 U+0301
	std::string const ligature = "\xef\xac\x81";          // U+FB01 LATIN SMALL LIGATURE FI

	// With fold set, the result is both case-folded and in the requested form: a capital U+00C9
	// under NFD ends as a small e followed by U+0301. Folding can change the number of characters,
	// as the sharp s that becomes ss shows, so the result can't be assumed to match the input's
	// length.
	struct { std::string input; utf8_normal_form form; bool fold; std::string expected; } const cases[] = {
		{ decomposed, utf8_normal_form::NFC, false, composed },
		{ composed, utf8_normal_form::NFD, false, decomposed },
		{ composed, utf8_normal_form::NFC, false, composed },
		{ ligature, utf8_normal_form::NFC, false, ligature },    // canonical forms keep the ligature
		{ ligature, utf8_normal_form::NFD, false, ligature },
		{ ligature, utf8_normal_form::NFKC, false, "fi" },       // compatibility forms split it
		{ ligature, utf8_normal_form::NFKD, false, "fi" },
		{ "\xc3\x89", utf8_normal_form::NFKD, false, "E\xcc\x81" },
		{ "PacMan", utf8_normal_form::NFD, true, "pacman" },
		{ "\xc3\x89t\xc3\xa9", utf8_normal_form::NFD, true, "e\xcc\x81te\xcc\x81" },
		{ "Stra\xc3\x9f" "e", utf8_normal_form::NFC, true, "strasse" }, // full case folding
		{ "", utf8_normal_form::NFC, false, "" },
	};
	for (auto const &c : cases)
	{
		// The three calls can share one expected text because no input holds a NUL, where the view
		// and string forms would part ways.
		EXPECT_EQ(normalize_utf8_view(c.input, c.form, c.fold), c.expected) << testing::PrintToString(c.input);
		EXPECT_EQ(normalize_utf8_string(c.input, c.form, c.fold), c.expected);
		EXPECT_EQ(normalize_utf8_string(c.input.c_str(), c.form, c.fold), c.expected);
	}

	// the view form stops at the view's end; the string form at the terminator
	std::string_view const part("ABCDEF", 3);
	// D, E and F follow directly in memory, so reading on to the terminator would give abcdef.
	EXPECT_EQ(normalize_utf8_view(part, utf8_normal_form::NFC, true), "abc");
	// The explicit length keeps the NUL and what follows it in the string; without it the
	// constructor would already stop at ab.
	std::string const embedded("ab\0cd", 5);
	EXPECT_EQ(normalize_utf8_string(embedded, utf8_normal_form::NFC), "ab");

	// malformed UTF-8 gives an empty text
	EXPECT_EQ(normalize_utf8_view(bytes({ 0x41, 0xff, 0x42 }), utf8_normal_form::NFC), "");
	// Here the sequence is cut off by the end of the view, which is refused just like the bad byte
	// in the middle. As an empty input also gives an empty text, the result alone doesn't tell the
	// two apart.
	EXPECT_EQ(normalize_utf8_view(bytes({ 0x41, 0xc3 }), utf8_normal_form::NFD), "");
	// An encoded surrogate counts as malformed here, although utf8_decode_char accepts the same
	// three bytes.
	EXPECT_EQ(normalize_utf8_string("\xed\xa0\x80", utf8_normal_form::NFC), "");
	EXPECT_EQ(normalize_utf8_string(static_cast<const char *>(nullptr), utf8_normal_form::NFC), "");

	// a form outside the four is a programming error
	EXPECT_THROW(normalize_utf8_view("a", static_cast<utf8_normal_form>(4)), std::invalid_argument);
	// A negative value needs its own row, since a signed comparison with the upper limit alone
	// would let it through. A bad form throws while bad text doesn't, which keeps the two failures
	// distinct.
	EXPECT_THROW(normalize_utf8_view("a", static_cast<utf8_normal_form>(-1)), std::invalid_argument);
}

} // anonymous namespace
