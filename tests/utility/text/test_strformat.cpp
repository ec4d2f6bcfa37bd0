/*
 * Pins down what the formatter in strformat.h produces for printf-like format texts, and the state
 * in which it leaves the stream it prints to. Most tests hand a table to check_cases; CASE calls
 * the formatter while the table is being built, so the shared loop only compares finished strings.
 * Where the printed form belongs to the standard library, as with pointers and hexadecimal floats,
 * the expected text comes from a fresh stream in stream_text. The later tests write to a stream
 * directly, because the return value and the restored settings can't be seen in a returned string.
 * Two small stream buffers act as a destination without a position and one that fails.
 */
#include "strformat.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>

using namespace std::literals;

namespace {

// Holds finished strings instead of a format and its arguments: the argument types differ from row
// to row, but a table needs one element type.
struct format_case
{
	std::string got;
	std::string expected;
	// Taken where CASE is expanded, since the comparison runs in one loop whose own line can't
	// tell the rows apart.
	int line;
};

// The expected text comes first so that the format and any number of arguments, even none, can
// follow as the variable part. The braces fill got, expected and line in declaration order;
// swapping the two strings in the struct would still compile and would mislabel them in failure
// messages.
#define CASE(expected, ...) format_case{ util::string_format(__VA_ARGS__), expected, __LINE__ }

// A mismatch doesn't end the loop, so one run reports all failing rows. An exception from a
// conversion is different: it leaves while the list is being built, before any row is compared.
void check_cases(std::initializer_list<format_case> cases)
{
	for (auto const &c : cases)
		EXPECT_EQ(c.got, c.expected) << "case at line " << c.line;
}

// What the standard stream library prints for a value under given settings:
// the engine leaves number and pointer texts to it.
template <typename T>
std::string stream_text(T const &value, std::ios_base::fmtflags flags = std::ios_base::fmtflags(), int precision = 6)
{
	// flags() replaces the whole set, so the default argument also clears the dec flag a new
	// stream starts with; integers still print in decimal when no base is set.
	std::ostringstream str;
	str.flags(flags);
	str.precision(precision);
	str << value;
	return str.str();
}

enum plain_enum { PLAIN_ZERO, PLAIN_ONE, PLAIN_TWO, PLAIN_THREE };
// Fixed at 16 bits because the width cases depend on it: minus printed as unsigned must give
// 65535, not 4294967295.
enum class scoped_enum : std::int16_t { minus = -1, seven = 7 };

struct streamable
{
	int value;
};

std::ostream &operator<<(std::ostream &str, streamable const &s)
{
	// Three separate insertions, of which the first uses up the stream's field width. With a width
	// of 3 and left alignment, "<" is padded to three columns and the number follows unpadded,
	// giving "<  5>".
	return str << "<" << s.value << ">";
}

struct throwing
{
};

std::ostream &operator<<(std::ostream &str, throwing const &)
{
	// Thrown by the argument's own operator, not by the stream, so it reaches the formatter's
	// caller whatever exceptions() the stream has enabled.
	throw std::runtime_error("cannot print");
}

// A stream buffer that takes characters but cannot tell its position.
class unseekable_buf : public std::streambuf
{
public:
	std::string text;

protected:
	// No put area is set up, so characters arrive here one by one. Position queries stay with the
	// base class, whose default answer is -1.
	virtual int_type overflow(int_type ch) override
	{
		if (!traits_type::eq_int_type(ch, traits_type::eof()))
			text.push_back(traits_type::to_char_type(ch));
		// Returning eof would report a failed write, so an eof argument has to be mapped to some
		// other value.
		return traits_type::not_eof(ch);
	}
};


// A stream buffer that refuses every character.
class failing_buf : public std::streambuf
{
protected:
	// The eof result makes the stream record a failed write, which becomes an exception once
	// badbit is enabled in exceptions().
	virtual int_type overflow(int_type) override { return traits_type::eof(); }
};


// A doubled percent sign honours width and alignment like other conversions: %5% gives four spaces
// and the sign, %-5% the sign and four spaces.
TEST(strformat, percent_and_literal_text)
{
	check_cases({
		CASE("    %", "%5%"),
		CASE("%    ", "%-5%"),
		CASE("%", "%%"),
		CASE("100% done", "100%% done"),
		CASE("plain text", "plain text"),
		CASE("", ""),
		CASE("a%b", "a%%b"),
		CASE("    %7", "%5%%d", 7),                  // '%' takes no argument
	});
}

// A conversion that can't be completed appears in the result as written, whether its letter is
// unknown, the text ends too early or its argument doesn't exist. With "%d %d" and one argument,
// the first takes it and the second comes out as %d, so a short argument list shows in the text
// instead of raising an error.
TEST(strformat, malformed_conversions_are_copied)
{
	check_cases({
		CASE("%d", "%d"),
		CASE("%q", "%q"),
		CASE("%5", "%5"),
		CASE("abc%5", "abc%5"),
		CASE("%", "%"),
		CASE("x%-", "x%-"),
		CASE("%lq", "%lq"),
		CASE("%q7", "%q%d", 7),                   // nothing consumed by the bad one
		CASE("%q x 7", "%q x %d", 7),             // text after it up to the next '%' follows
		CASE("%*5d 3", "%*5d %d", 3),             // '*' with digits but no '$'
		CASE("%.*5d 3", "%.*5d %d", 3),
		CASE("%*q 1 2", "%*q %d %d", 1, 2),       // a failed '*' consumes no argument
		CASE("1 %d", "%d %d", 1),                 // beyond the argument count
		CASE("%3$d", "%3$d", 1, 2),
		CASE("%0$d 9", "%0$d %d", 9),             // argument 0 matches nothing
		CASE("%00$s", "%00$s", "x"),
	});
}

// The literals continue after the embedded NUL, yet nothing beyond it counts. "%5\0d" is therefore
// the incomplete conversion %5, and the 7 goes unused.
TEST(strformat, format_text_ends_at_nul)
{
	check_cases({
		CASE("ab", "ab\0cd"),
		CASE("%5", "%5\0d", 7),
		CASE("1", "%d\0%d", 1, 2),
	});

	// every kind of format text
	std::string const str_format("%s=%d");
	// The view covers just "%s-%d"; the result "b-2" shows that its length ends the format
	// although more characters follow in memory.
	std::string_view const view_format("%s-%d and more", 5);
	char const *const ptr_format = "%s:%d";
	EXPECT_EQ(util::string_format(str_format, "a", 1), "a=1");
	EXPECT_EQ(util::string_format(view_format, "b", 2), "b-2");
	EXPECT_EQ(util::string_format(ptr_format, "c", 3), "c:3");
	// An empty format and a null one both give an empty text, and surplus arguments are ignored.
	EXPECT_EQ(util::string_format(std::string(), 1), "");
	EXPECT_EQ(util::string_format(static_cast<char const *>(nullptr), 1), "");
	EXPECT_EQ(util::format_to_string("%s%s", "x", "y"), "xy");
}

// Don't take expected texts from C's printf here, as several differ. The width counts the sign and
// the base prefix, and zeros go between these and the digits: %05d of -42 is -0042, %#08x of 255
// is 0x0000ff. A minus flag overrides zero fill.
TEST(strformat, integer_flags_and_width)
{
	check_cases({
		CASE("-0042", "%05d", -42),
		CASE("-42  ", "%-05d", -42),
		CASE("5", "%.3d", 5),                     // precision adds no digits
		CASE("    5", "%05.3d", 5),               // but clears zero fill
		CASE("5", "% d", 5),                      // space sign has no effect
		CASE("5", "%+u", 5),
		CASE("+5", "%+d", 5),
		CASE("-5", "%+d", -5),
		CASE("+5", "% +d", 5),
		CASE("+5", "%+ d", 5),
		CASE("0xff", "%#x", 255),
		CASE("0XFF", "%#X", 255),
		CASE("ff", "%x", 255),
		CASE("FF", "%X", 255),
		CASE("10", "%o", 8),
		CASE("010", "%#o", 8),
		CASE("00001234", "%08x", 0x1234),
		CASE("0x0000ff", "%#08x", 255),           // prefix before the zeros
		CASE("   42", "%5d", 42),
		CASE("42", "%1d", 42),                    // a width never cuts
		CASE("00042", "%0005d", 42),
		CASE("1234567", "%'d", 1234567),          // grouping is recorded only
		CASE("7", "%Id", 7),                      // 'I' in flag position is a flag
		CASE(std::string(63, ' ') + "5", "%I64d", 5), // ... so 64 is the width
		CASE("0042", "%00004d", 42),
	});
}

// Without a length modifier the argument's own type sets the width, and the letter chooses signed
// or unsigned: the byte 200 under %d is 200 - 256 = -56. A modifier converts first: %hd of 70000
// gives 70000 - 65536 = 4464, and %llu of a signed char -1 extends the sign to 64 bits before
// reading it as unsigned.
TEST(strformat, integer_width_follows_type_and_length)
{
	check_cases({
		CASE("-56", "%d", static_cast<unsigned char>(200)),
		CASE("255", "%u", static_cast<signed char>(-1)),
		CASE("18446744073709551615", "%lu", static_cast<signed char>(-1)),   // host long: 64 bits
		CASE("18446744073709551615", "%llu", static_cast<signed char>(-1)),
		CASE("4294967295", "%1I32u", static_cast<signed char>(-1)),
		CASE("18446744073709551615", "%1I64u", -1),
		CASE("-1", "%1Id", -1),                   // a lone I is 64 bits
		CASE("4464", "%hd", 70000),
		CASE("1", "%hhu", 257),
		CASE("-1", "%hhd", 255),
		CASE("ffffffff", "%x", -1),
		CASE("ffffffffffffffff", "%llx", -1),
		CASE("ffffffffffffffff", "%lx", -1L),
		CASE("ffff", "%x", static_cast<std::int16_t>(-1)),
		CASE("-1294967296", "%d", 3000000000U),
		CASE("3000000000", "%u", 3000000000U),
		CASE("-9223372036854775808", "%d", std::numeric_limits<std::int64_t>::min()),
		CASE("18446744073709551615", "%u", std::numeric_limits<std::uint64_t>::max()),
		CASE("123456789012", "%d", 123456789012LL),   // no value is cut without a modifier
		CASE("123456789012", "%ld", 123456789012L),
		CASE("-2", "%jd", std::intmax_t(-2)),
		CASE("5", "%zu", std::size_t(5)),
		CASE("3", "%Ld", 3),
		CASE("3", "%d", PLAIN_THREE),
		CASE("-1 7", "%d %u", scoped_enum::minus, scoped_enum::seven),
		CASE("65535", "%u", scoped_enum::minus),
	});
}

// A letter that doesn't suit an integer still prints something: wider integers fall back to
// decimal under s and f, while 8-bit ones come out as characters under s and e.
TEST(strformat, integer_other_conversions)
{
	check_cases({
		CASE("A", "%c", 65),
		CASE("    A", "%5c", 65),
		CASE("A", "%c", 0x141),                   // low 8 bits
		CASE("65", "%s", 65),
		CASE("A", "%s", 'A'),
		CASE("65", "%d", 'A'),
		CASE("A", "%C", 'A'),
		CASE("ff", "%a", 255),                    // 'a' selects hexadecimal
		CASE("FF", "%A", 255),
		CASE("ffff", "%a", static_cast<std::int16_t>(-1)),
		CASE("-1", "%s", static_cast<std::int16_t>(-1)),
		CASE("12", "%f", 12),
		CASE("B", "%e", static_cast<unsigned char>(66)),   // 8-bit types are characters
	});
	EXPECT_EQ(util::string_format("%p", 0x1234), stream_text(reinterpret_cast<void const *>(std::uintptr_t(0x1234))));
	// The expected pointer has all bits set, so the int's sign must be extended to pointer width.
	EXPECT_EQ(util::string_format("%p", -1), stream_text(reinterpret_cast<void const *>(~std::uintptr_t(0))));
}

// Each '*' takes its argument before the value does: %*.*f reads 8, then 2, then 3.14159. A text
// argument for '*' is used up but sets no width, and an out-of-range width number is ignored,
// whereas an out-of-range value number leaves the conversion as text.
TEST(strformat, width_and_precision_arguments)
{
	check_cases({
		CASE("42   ", "%*d", -5, 42),
		CASE("   42", "%*d", 5, 42),
		CASE("42   ", "%-*d", 5, 42),
		CASE("00042", "%0*d", 5, 42),
		CASE("42   ", "%0*d", -5, 42),            // negative width clears zero fill
		CASE("00AB", "%0*X", 4, 0xab),
		CASE("abc", "%.*s", 3, "abcdef"),
		CASE("abcdef", "%.*s", -1, "abcdef"),     // negative precision: none
		CASE("    7", "%05.*d", 2, 7),            // a precision clears zero fill
		CASE("00007", "%05.*d", -2, 7),
		CASE("    3.14", "%*.*f", 8, 2, 3.14159),
		CASE("  7", "%*d", 3.9, 7),               // floating widths truncate
		CASE("42", "%*d", "x", 42),               // not numeric: ignored
		CASE("%*d", "%*d", 42),                   // the width used the only argument
		CASE("   42", "%2$*1$d", 5, 42),
		CASE("   42 x", "%2$*1$d %s", 5, 42, "x"),
		CASE("  ab", "%1$*3$.*2$s", "abc", 2, 4),
		CASE("42", "%1$*9$d", 42),                // width argument out of range
		CASE("1", "%.*d", true, 1),
	});
}

// Reading an argument by number doesn't use it up, so %1$s may print it repeatedly.
TEST(strformat, positional_arguments)
{
	check_cases({
		CASE("b a", "%2$s %1$s", "a", "b"),
		CASE("2 3", "%2$d %d", 1, 2, 3),          // the next one takes argument 3
		CASE("x x", "%1$s %1$s", "x"),
		CASE("P7 s7", "P%1$u s%1$u", 7U),
	});
}

// Precision cuts before width pads: %6.2s shortens abc to ab, then adds four spaces. Zero fill
// applies to text as well.
TEST(strformat, text_arguments)
{
	std::string const hello("hello");
	// Five of the six characters; an exclamation mark in a result would mean the view's length was
	// ignored.
	std::string_view const view("world!", 5);
	char array[3] = { 'a', 'b', 'c' };            // no terminator
	char const *const null_text = nullptr;
	check_cases({
		CASE("ab    ", "%-6.2s", "abc"),
		CASE("    ab", "%6.2s", "abc"),
		CASE("   abc", "%6s", "abc"),
		CASE("abc   ", "%-6s", "abc"),
		CASE("000ab", "%05s", "ab"),
		CASE("abc", "%S", "abc"),
		CASE("abc", "%d", "abc"),                 // text whatever the conversion
		CASE("he", "%.2s", hello),
		CASE("      he", "%8.2s", hello),
		CASE("hel     ", "%-8.3s", hello),
		CASE("hello", "%.10s", hello),
		CASE("hello", "%.5s", hello),
		CASE("   hello", "%8s", hello),
		CASE("hello", "%x", hello),
		CASE("world", "%s", view),
		CASE("wo", "%.2s", view),
		CASE("abc", "%s", array),                 // at most the array's size is read
		CASE("abc", "%.9s", array),
		CASE("ab", "%.2s", array),
		CASE("  abc", "%5s", array),
		CASE("abc", "%d", array),
		CASE("(null)", "%s", null_text),
		CASE("", "%.0s", "abc"),
	});

	// Kept in a variable so that both sides use one address, as two equal literals need not share
	// storage.
	char const *const text = "abc";
	EXPECT_EQ(util::string_format("%p", text), stream_text(static_cast<void const *>(text)));
}

// The '#' flag is what turns 1 and 0 into words under %s. %c yields the character with code 1, not
// the digit.
TEST(strformat, bool_arguments)
{
	check_cases({
		CASE("1", "%s", true),
		CASE("0", "%s", false),
		CASE("true", "%#s", true),
		CASE("false", "%#s", false),
		CASE("    1", "%5s", true),
		CASE("1", "%d", true),
		CASE("0", "%x", false),
		CASE("1", "%u", true),
		CASE("1", "%f", true),
		CASE("\x01", "%c", true),
	});
}

// Letters meant for integers don't truncate: 1.5 under %d stays 1.5. The width covers the sign, so
// %08.2f of -1.5 puts three zeros between the minus and 1.50.
TEST(strformat, floating_arguments)
{
	check_cases({
		CASE("3.141590", "%f", 3.14159),
		CASE("3.14", "%.2f", 3.14159),
		CASE("1.234568e+04", "%e", 12345.678),
		CASE("1.234568E+04", "%E", 12345.678),
		CASE("0.0001", "%g", 0.0001),
		CASE("1E-10", "%G", 1e-10),
		CASE("   3.142", "%8.3f", 3.14159),
		CASE("2.5     ", "%-8.1f", 2.5),
		CASE("-0001.50", "%08.2f", -1.5),
		CASE("+2.0", "%+.1f", 2.0),
		CASE("1.5", "%d", 1.5),                   // general notation
		CASE("3.", "%#.0f", 3.0),
		CASE("1.500", "%.3f", 1.5f),
		CASE("2.500000", "%Lf", 2.5L),
		CASE("1.5", "%s", 1.5),
		CASE("1.500000", "%F", 1.5),
	});
	// Fixed and scientific set together select hexadecimal floating output in standard streams.
	std::ios_base::fmtflags const hexfloat = std::ios_base::fixed | std::ios_base::scientific;
	EXPECT_EQ(util::string_format("%a", 1.5), stream_text(1.5, hexfloat));
	EXPECT_EQ(util::string_format("%x", 1.5), stream_text(1.5, hexfloat));
	EXPECT_EQ(util::string_format("%A", 1.5), stream_text(1.5, hexfloat | std::ios_base::uppercase));
}

TEST(strformat, other_argument_types)
{
	check_cases({
		CASE("<5>", "%s", streamable{ 5 }),
		CASE("<5>", "%d", streamable{ 5 }),
		CASE("<  5>", "%-3d", streamable{ 5 }),   // the width meets its first insertion
		CASE("1", "%.*d", streamable{ 5 }, 1),    // not numeric for '*'
	});
	int value = 0;
	EXPECT_EQ(util::string_format("%p", &value), stream_text(static_cast<void const *>(&value)));
}

// %n prints nothing and stores how many characters came before it; padding counts, so %5d followed
// by %n stores 5.
TEST(strformat, count_conversion)
{
	char count = 0;
	char *const count_ptr = &count;
	EXPECT_EQ(util::string_format("abc%nde", count_ptr), "abcde");
	EXPECT_EQ(count, 3);

	EXPECT_EQ(util::string_format("%5d%n|", 1, count_ptr), "    1|");
	EXPECT_EQ(count, 5);

	// only this call's output counts
	std::ostringstream str;
	// With six characters already present, a stored 8 would mean that the stream's absolute
	// position was used.
	str << "prefix";
	util::format_to_stream(str, "xy%n", count_ptr);
	EXPECT_EQ(count, 2);

	// a const text and other types receive nothing
	count = 42;
	char const *const const_ptr = &count;
	// Starts at 42 like count, not at the 2 that a store would leave, so an unwanted write shows.
	int int_count = 42;
	EXPECT_EQ(util::string_format("ab%n%n", const_ptr, &int_count), "ab");
	EXPECT_EQ(count, 42);
	EXPECT_EQ(int_count, 42);
}

TEST(strformat, error_text_conversion)
{
	// Copied at once, because a later strerror call may overwrite the returned buffer.
	std::string const text = std::strerror(ENOENT);
	// Set again before each format call, since library calls made in between may change errno.
	errno = ENOENT;
	EXPECT_EQ(util::string_format("%m"), text);
	errno = ENOENT;
	EXPECT_EQ(util::string_format("%m %d", 5), text + " 5");
	errno = ENOENT;
	EXPECT_EQ(util::string_format("%1$d %m %d", 1, 2), "1 " + text + " 2");   // 'm' takes no argument
	errno = ENOENT;
	// Needs a message of at most 40 characters, or the unsigned subtraction wraps.
	EXPECT_EQ(util::string_format("[%-40m]"), "[" + text + std::string(40 - text.size(), ' ') + "]");
}

TEST(strformat, result_is_characters_written)
{
	std::ostringstream str;
	str << "already";
	EXPECT_EQ(util::format_to_stream(str, "%d-%s", 123, "ab"), 6);
	EXPECT_EQ(str.str(), "already123-ab");
	EXPECT_EQ(util::format_to_stream(str, ""), 0);

	std::stringstream both;
	// 2.25 is exact in binary, so one decimal is a tie; 2.2 is the even choice.
	EXPECT_EQ(util::format_to_stream_alt(both, "%05.1f|%s", 2.25, "x"), 7);
	EXPECT_EQ(both.str(), "002.2|x");

	// a stream that cannot tell its position still gets the text
	unseekable_buf buf;
	std::ostream unseekable(&buf);
	char count = 0;
	char *const count_ptr = &count;
	// Without a position nothing can be counted, so both the result and the %n value are -1.
	EXPECT_EQ(util::format_to_stream(unseekable, "ab%ncd", count_ptr), -1);
	EXPECT_EQ(buf.text, "abcd");
	EXPECT_EQ(count, char(-1));
}

TEST(strformat, stream_state_is_restored)
{
	std::ostringstream str;
	// These settings would show if they leaked in: showpos would print +1.00, and the '*' fill
	// below would replace the padding spaces.
	std::ios_base::fmtflags const flags = std::ios_base::dec | std::ios_base::left | std::ios_base::showpos | std::ios_base::boolalpha | std::ios_base::skipws;
	str.flags(flags);
	str.fill('*');
	str.precision(3);
	str.width(9);

	util::format_to_stream(str, "ab %05d %#s %#X %-8.2f %s", -7, true, 255, 1.0, "t");
	EXPECT_EQ(str.str(), "ab -0007 true 0XFF 1.00     t");   // the stream's own width does not apply
	EXPECT_EQ(str.flags(), flags);
	EXPECT_EQ(str.fill(), '*');
	EXPECT_EQ(str.precision(), 3);
	EXPECT_EQ(str.width(), 9);

	// the caller's settings work again afterwards
	str << 1;
	// Sign and digit take two of the nine columns, and left alignment puts seven asterisks after
	// them.
	EXPECT_EQ(str.str(), "ab -0007 true 0XFF 1.00     t+1*******");
}

TEST(strformat, stream_state_is_restored_when_printing_throws)
{
	std::ostringstream str;
	str.flags(std::ios_base::oct);
	str.fill('#');
	str.precision(2);
	str.width(4);
	EXPECT_THROW(util::format_to_stream(str, "%-09d %s", 12, throwing{}), std::runtime_error);
	// Output from before the exception stays: 12 padded to nine columns, then the literal space,
	// makes eight spaces.
	EXPECT_EQ(str.str(), "12" + std::string(8, ' '));
	EXPECT_EQ(str.flags(), std::ios_base::oct);
	EXPECT_EQ(str.fill(), '#');
	EXPECT_EQ(str.precision(), 2);
	EXPECT_EQ(str.width(), 4);

	// also when the stream itself throws
	failing_buf buf;
	std::ostream failing(&buf);
	// Without this the refused write would only set the stream's state and nothing would be
	// thrown.
	failing.exceptions(std::ios_base::badbit);
	failing.fill('!');
	failing.width(3);
	EXPECT_THROW(util::format_to_stream(failing, "%05d", 1), std::ios_base::failure);
	EXPECT_EQ(failing.fill(), '!');
	EXPECT_EQ(failing.width(), 3);
}

} // anonymous namespace
