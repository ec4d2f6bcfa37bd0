#include "corestr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

namespace {

int sign(int value)
{
	return (value > 0) - (value < 0);
}

TEST(corestr, has_wildcard)
{
	EXPECT_FALSE(text_has_wildcard(""));
	EXPECT_FALSE(text_has_wildcard("pacman"));
	EXPECT_TRUE(text_has_wildcard("pac*"));
	EXPECT_TRUE(text_has_wildcard("p?c"));
	EXPECT_FALSE(text_has_wildcard(std::string_view("ab*", 2))); // only the view counts
}

TEST(corestr, compare_nocase)
{
	struct { std::string_view a, b; int expected; } const cases[] = {
		{ "ABC", "abc", 0 },
		{ "", "", 0 },
		{ "ab", "abc", -1 },          // shorter prefix orders first
		{ "abc", "ab", 1 },
		{ "", "a", -1 },
		{ "a", "", 1 },
		{ "abd", "ABC", 'd' - 'c' },
		{ "a[", "A_", '[' - '_' },    // '[' and '_' lie between the cases: no folding of them
		{ "\xc9", "\xe9", 0xc9 - 0xe9 }, // bytes above 0x7F are not folded
		{ "Z", "a", 'z' - 'a' },
	};
	for (auto const &c : cases)
		EXPECT_EQ(compare_text_nocase(c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';

	// views need no terminator
	std::string_view const part("abcdef", 3);
	EXPECT_EQ(compare_text_nocase(part, "ABC"), 0);
}

TEST(corestr, compare_nocase_n)
{
	struct { const char *a, *b; std::size_t n; int expected; } const cases[] = {
		{ "ABCdef", "abcxyz", 3, 0 },
		{ "ABCdef", "abcxyz", 4, 'd' - 'x' },
		{ "abc", "abc", 10, 0 },        // both end together
		{ "ab", "abc", 10, -'c' },      // a ends first
		{ "abc", "ab", 10, 'c' },
		{ "", "", 5, 0 },
		{ "x", "y", 0, 0 },             // nothing compared
		{ "Help me", "HELP", 4, 0 },
		{ "Help me", "HELP", 5, ' ' },  // b ends first: its NUL is compared
		{ "Hello", "HELP", 4, 'l' - 'p' },
	};
	for (auto const &c : cases)
		EXPECT_EQ(compare_text_nocase_n(c.a, c.b, c.n), c.expected) << c.a << " vs " << c.b << " n=" << c.n;
}

TEST(corestr, compare_wildcard)
{
	struct { std::string_view a, b; int expected_sign; } const cases[] = {
		{ "pac*", "PACMAN", 0 },
		{ "PACMAN", "pac*", 0 },       // wildcards work on either side
		{ "p?c", "pac", 0 },
		{ "pac", "P?C", 0 },
		{ "a*z", "abc", 0 },           // whatever follows '*' is ignored
		{ "*", "", 0 },
		{ "", "*", 0 },
		{ "", "", 0 },
		{ "ab", "abc", -1 },
		{ "abc", "ab", 1 },
		{ "?", "", 1 },                // '?' needs a byte
		{ "", "?", -1 },
		{ "abd", "abc", 1 },
		{ "abc", "abd", -1 },
		{ "p?d", "pac", 1 },
	};
	for (auto const &c : cases)
		EXPECT_EQ(sign(compare_text_wildcard(c.a, c.b)), c.expected_sign) << '"' << c.a << "\" vs \"" << c.b << '"';

	// exact values where the walk ends
	EXPECT_EQ(compare_text_wildcard("ab", "abc"), -1);
	EXPECT_EQ(compare_text_wildcard("abc", "ab"), 1);
	EXPECT_EQ(compare_text_wildcard("aBd", "abC"), 'd' - 'c');
}

TEST(corestr, jaro_winkler)
{
	// equal, empty and disjoint sequences
	EXPECT_EQ(jaro_winkler_distance(U"pacman", U"pacman"), 0.0);
	EXPECT_EQ(jaro_winkler_distance(U"a", U"a"), 0.0);
	EXPECT_EQ(jaro_winkler_distance(U"", U""), 1.0);
	EXPECT_EQ(jaro_winkler_distance(U"abc", U""), 1.0);
	EXPECT_EQ(jaro_winkler_distance(U"", U"abc"), 1.0);
	EXPECT_EQ(jaro_winkler_distance(U"abc", U"xyz"), 1.0);

	// MARTHA/MARHTA: m = 6, one transposition, prefix 3
	double const j1 = (1.0 + 1.0 + 5.0 / 6.0) / 3.0;
	EXPECT_NEAR(jaro_winkler_distance(U"MARTHA", U"MARHTA"), 1.0 - (j1 + 3 * 0.1 * (1.0 - j1)), 1e-12);
	EXPECT_NEAR(jaro_winkler_distance(U"MARTHA", U"MARHTA"), 0.0388889, 1e-6);
	EXPECT_NEAR(jaro_winkler_distance(U"MARHTA", U"MARTHA"), 0.0388889, 1e-6);

	// DIXON/DICKSONX: |L| = 8, window 3; matches D, I, O, N (X at 2 lies
	// outside the window of DICKSONX's X at 7); no transposition; prefix 2
	double const j2 = (4.0 / 8.0 + 4.0 / 5.0 + 1.0) / 3.0;
	EXPECT_NEAR(jaro_winkler_distance(U"DIXON", U"DICKSONX"), 1.0 - (j2 + 2 * 0.1 * (1.0 - j2)), 1e-12);

	// below 0.7 similarity no prefix bonus: "abcd" vs "axxx"; window 1,
	// only 'a' matches: j = (1/4 + 1/4 + 1) / 3 = 0.5
	EXPECT_NEAR(jaro_winkler_distance(U"abcd", U"axxx"), 0.5, 1e-12);

	// the prefix bonus counts at most 4 equal leading values
	// "abcdef" vs "abcdeg": window 2, m = 5, no transposition,
	// j = (5/6 + 5/6 + 1) / 3, prefix 4
	double const j3 = (5.0 / 6.0 + 5.0 / 6.0 + 1.0) / 3.0;
	EXPECT_NEAR(jaro_winkler_distance(U"abcdef", U"abcdeg"), 1.0 - (j3 + 4 * 0.1 * (1.0 - j3)), 1e-12);

	// a match is taken only within the window: "ab" vs "ba" has window 0,
	// so nothing matches
	EXPECT_EQ(jaro_winkler_distance(U"ab", U"ba"), 1.0);

	// code points beyond the byte range compare exactly
	EXPECT_EQ(jaro_winkler_distance(U"\U0001F600x", U"\U0001F600x"), 0.0);
	EXPECT_EQ(jaro_winkler_distance(U"\u00e9", U"e"), 1.0);
}

TEST(corestr, jaro_winkler_ranks_close_names_first)
{
	double const close = jaro_winkler_distance(U"pacman", U"pacmab");
	double const far = jaro_winkler_distance(U"pacman", U"galaga");
	EXPECT_LT(close, far);
	EXPECT_GE(close, 0.0);
	EXPECT_LE(far, 1.0);
}

TEST(corestr, remove_and_replace_char)
{
	std::string text("a--b-c---");
	EXPECT_EQ(remove_char_from_text(text, '-'), "abc");
	std::string all("xxxx");
	EXPECT_EQ(remove_char_from_text(all, 'x'), "");
	std::string none("abc");
	EXPECT_EQ(remove_char_from_text(none, 'z'), "abc");

	std::string path("a\\b\\c");
	EXPECT_EQ(replace_char_in_text(path, '\\', '/'), "a/b/c");
}

TEST(corestr, equals_nocase)
{
	struct { std::string_view a, b; bool expected; } const cases[] = {
		{ "ABC", "abc", true },
		{ "abc", "ABC", false },        // b is not folded
		{ "abc", "abcd", false },
		{ "", "", true },
		{ "Ab1_", "ab1_", true },
		{ "abc", "abd", false },
	};
	for (auto const &c : cases)
		EXPECT_EQ(text_equals_nocase(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(corestr, case_conversion)
{
	EXPECT_EQ(to_lower_text("Hello, WORLD 42 \xc3\x89"), "hello, world 42 \xc3\x89");
	EXPECT_EQ(to_upper_text("Hello, world 42 \xc3\xa9"), "HELLO, WORLD 42 \xc3\xa9");
	EXPECT_EQ(to_lower_text(""), "");
	EXPECT_EQ(to_upper_text(std::string_view("a\0b", 3)), std::string("A\0B", 3));
}

TEST(corestr, replace_all)
{
	struct { std::string_view text, search, replacement, result; int count; } const cases[] = {
		{ "aaa", "a", "aa", "aaaaaa", 3 },      // the replacement is not searched again
		{ "abcabc", "bc", "X", "aXaX", 2 },
		{ "abc", "x", "y", "abc", 0 },
		{ "abc", "", "y", "abc", 0 },           // empty search changes nothing
		{ "abc", "abc", "", "", 1 },
		{ "aaaa", "aa", "b", "bb", 2 },         // non-overlapping, left to right
		{ "", "a", "b", "", 0 },
		{ "x.y.z", ".", "::", "x::y::z", 2 },
	};
	for (auto const &c : cases)
	{
		std::string text(c.text);
		EXPECT_EQ(replace_all_in_text(text, c.search, c.replacement), c.count) << c.text;
		EXPECT_EQ(text, c.result) << c.text;
	}
}

TEST(corestr, trimming)
{
	EXPECT_EQ(trim_trailing_space(" a "), " a");
	EXPECT_EQ(trim_trailing_space(" \t\r\n\v\f"), "");
	EXPECT_EQ(trim_trailing_space(""), "");
	EXPECT_EQ(trim_space(" \t a b \r\n"), "a b");
	EXPECT_EQ(trim_space("ab"), "ab");
	EXPECT_EQ(trim_space(""), "");
	EXPECT_EQ(trim_space("\xa0x\xa0"), "\xa0x\xa0"); // only the ASCII white space

	// an all-space view gives an empty view at its end
	std::string_view const spaces("    ");
	std::string_view const trimmed = trim_space(spaces);
	EXPECT_TRUE(trimmed.empty());
	EXPECT_EQ(trimmed.data(), spaces.data() + spaces.size());

	// results are views into the caller's text
	std::string_view const text("  word  ");
	EXPECT_EQ(trim_space(text).data(), text.data() + 2);

	// a view stops at its own end, not at a terminator
	std::string_view const cut("  ab  cd", 6);
	EXPECT_EQ(trim_space(cut), "ab");
}

} // anonymous namespace
