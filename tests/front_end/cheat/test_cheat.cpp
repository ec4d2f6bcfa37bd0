// The stand-alone parts of the cheat model: parameter stepping and its
// texts, numbers written back in their notation, expressions rewritten for
// XML, and the BCD conversions.

#include "cheat/cheat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sets the value and its notation directly, without parsing a text. Decimal is the default, so a
// case names a format just where the notation matters.
formatted_number number(u64 value, int format = formatted_number::DECIMAL)
{
	formatted_number result;
	result.value = value;
	result.format = format;
	return result;
}

} // anonymous namespace


// From 9 a full step would reach 12, so the last one is cut to 10. Going down starts from that 10
// and not from 9, which gives 7, 4, 1 and then 0 instead of a value below the minimum. The two
// directions thus pass through different values.
TEST(CheatParameter, RangeStepsUpToTheMaximumAndBackToOff)
{
	cheat_parameter parameter(number(0), number(10), number(3));
	parameter.set_first();
	// The first value is put in by hand, because the loop records a value after each successful
	// step.
	std::vector<u64> up = { parameter.value() };
	while (parameter.step_forward())
		up.push_back(parameter.value());
	EXPECT_EQ((std::vector<u64>{ 0, 3, 6, 9, 10 }), up);
	// Without items the text is the value in decimal, with its hexadecimal form in brackets.
	EXPECT_EQ("10 (0xA)", parameter.text());

	std::vector<u64> down;
	while (!parameter.at_first())
	{
		EXPECT_TRUE(parameter.step_back());
		down.push_back(parameter.value());
	}
	EXPECT_EQ((std::vector<u64>{ 7, 4, 1, 0 }), down);
	// at the first value the next step down switches the cheat off
	EXPECT_TRUE(parameter.at_first());
	EXPECT_FALSE(parameter.step_back());
}

// In the second row the first step gives the maximum less 1. Adding the step again would wrap
// round 64 bits to the maximum less 3, so the limit has to be checked without forming that sum.
TEST(CheatParameter, StepsNearTheTopOfTheRangeStopAtTheMaximum)
{
	// a step above the maximum, and a maximum near the top of 64 bits,
	// must neither wrap nor run past the maximum
	struct { u64 minimum, maximum, step; u64 expected; } const cases[] = {
		{ 0, 5, 9, 5 },
		{ 0, ~u64(0), ~u64(0) - 1, ~u64(0) - 1 },
		{ 0, 2, 2, 2 },
	};
	for (auto const &c : cases)
	{
		cheat_parameter parameter(number(c.minimum), number(c.maximum), number(c.step));
		parameter.set_first();
		parameter.step_forward();
		EXPECT_EQ(c.expected, parameter.value()) << c.maximum << " by " << c.step;
		parameter.step_forward();
		EXPECT_EQ(c.maximum, parameter.value()) << c.maximum << " by " << c.step;
	}
}

TEST(CheatParameter, ItemsSelectByValueAndRaiseTheMaximum)
{
	cheat_parameter parameter(number(1), number(5), number(1));
	parameter.add_item("one", number(1));
	parameter.add_item("two", number(2));
	// An item above the maximum of 5 raises it to 9, and the maximum takes over the item's
	// notation too, hence "$9".
	parameter.add_item("nine", number(9, formatted_number::HEX_DOLLAR));
	EXPECT_EQ(9u, parameter.maximum().value);
	EXPECT_EQ("$9", parameter.maximum().text());

	parameter.set_first();
	EXPECT_EQ("one", parameter.text());
	EXPECT_TRUE(parameter.step_forward());
	// With items present, stepping goes from item to item and not by the step of 1: after 2 comes
	// 9.
	EXPECT_TRUE(parameter.step_forward());
	EXPECT_EQ("nine", parameter.text());
	EXPECT_FALSE(parameter.step_forward());
	EXPECT_EQ(parameter.last_value(), parameter.value());
	EXPECT_TRUE(parameter.step_back());
	EXPECT_EQ("two", parameter.text());
}

TEST(CheatParameter, BackFromTheFirstItemStays)
{
	cheat_parameter parameter(number(0), number(0), number(1));
	parameter.add_item("a", number(4));
	parameter.add_item("b", number(6));
	// The first value is that of the first item, 4, and not the minimum of 0. Stepping back from
	// it reports failure and leaves the value alone.
	parameter.set_first();
	EXPECT_EQ("a", parameter.text());
	EXPECT_FALSE(parameter.step_back());
	EXPECT_EQ(4u, parameter.value());
}

TEST(CheatNumbers, NotationsAreKept)
{
	// The last row shows that the C notation writes the low 32 bits of a value.
	struct { formatted_number number; char const *text; } const cases[] = {
		{ number(12), "12" }, { number(12, formatted_number::DECIMAL_HASH), "#12" },
		{ number(0xab, formatted_number::HEX_DOLLAR), "$AB" }, { number(0xab, formatted_number::HEX_C), "0xAB" },
		{ number(0x1ffffffffull, formatted_number::HEX_C), "0xFFFFFFFF" } };
	for (auto const &c : cases)
		EXPECT_EQ(c.text, c.number.text());
}

TEST(CheatExpressions, QuotedForXmlWithoutAmpersandOrLessThan)
{
	// Longer operators must be recognised before their first character: "<<" and "<=" before "<",
	// "&&" before "&". Words need spaces around them, so "a&&b" gains some, while "a < b" does not
	// get a second pair.
	struct { char const *expression; char const *quoted; } const cases[] = {
		{ "a < b && c << 2", "a lt b and c lshift 2" },
		{ "a&&b", "a and b" },
		{ "a & 0xff", "a band 0xff" },
		{ "x<=y", "x le y" },
		{ "x<<1<y", "x lshift 1 lt y" },
		{ "pc == 5", "pc == 5" } };
	for (auto const &c : cases)
	{
		std::string const quoted = quote_expression_for_xml(c.expression);
		EXPECT_EQ(c.quoted, quoted) << c.expression;
		EXPECT_EQ(std::string::npos, quoted.find_first_of("&<")) << c.expression;
	}
}

TEST(CheatExpressions, BcdConversions)
{
	EXPECT_EQ(99u, cheat_frombcd(0x99));
	EXPECT_EQ(0x99u, cheat_tobcd(99));
	EXPECT_EQ(0u, cheat_frombcd(0));
	EXPECT_EQ(0u, cheat_tobcd(0));
	EXPECT_EQ(1234u, cheat_frombcd(0x1234));
	// a group above 9 counts with its own value
	EXPECT_EQ(15u, cheat_frombcd(0xf));
	// Sixteen nines fill all 64 bits with four bits per digit, the largest number that fits.
	EXPECT_EQ(0x9999999999999999ull, cheat_tobcd(9999999999999999ull));
}
