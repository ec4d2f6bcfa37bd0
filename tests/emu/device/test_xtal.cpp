#include "device/xtal.h"

#include "emucore.h"

#include "emu/fatal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string unknown_message(double frequency, char const *context)
{
	return vorn_test::fatal_text([frequency, context] { crystal_value::report_unknown(frequency, context); });
}

TEST(xtal, known_crystals_are_accepted)
{
	// the ends of the table, entries on either side of the first probe of the
	// search (index 256), and entries that differ from a neighbour by a few Hz
	for (double const f : { 32768.0, 38400.0, 3579545.0, 3579575.0, 10738635.0, 14318181.0,
			17734470.0, 17734472.0, 17734475.0, 17734476.0, 21281370.0, 21300000.0, 21328100.0,
			120000000.0, 200000000.0 })
	{
		EXPECT_TRUE(crystal_value::verify(f)) << f;
		EXPECT_EQ(crystal_value::last_good_crystal(), f);
	}
}

TEST(xtal, values_within_rounding_of_a_crystal_pass)
{
	// one step of the double above 3579545 is about 1.3e-16 relative: close enough
	double const next = std::nextafter(3579545.0, 1e12);
	EXPECT_TRUE(crystal_value::verify(next));
	EXPECT_EQ(crystal_value::last_good_crystal(), next);

	// a thousandth of a hertz off is not rounding
	EXPECT_FALSE(crystal_value::verify(3579545.001));
	EXPECT_FALSE(crystal_value::verify(0.5 * 3579545.0));
}

TEST(xtal, unknown_values_name_their_neighbours)
{
	struct unknown_case { double frequency; char const *expected; };
	unknown_case const cases[] = {
		{ 3579546.0, "Unknown crystal value 3579546.  Did you mean 3579545 or 3579575? Context: Instantiating device :maincpu\n\n" },
		{ 1000.0, "Unknown crystal value 1000.  Did you mean 32768? Context: Instantiating device :maincpu\n\n" },
		{ 32767.0, "Unknown crystal value 32767.  Did you mean 32768? Context: Instantiating device :maincpu\n\n" },
		{ 300000000.0, "Unknown crystal value 300000000.  Did you mean 200000000? Context: Instantiating device :maincpu\n\n" },
		{ 150000000.0, "Unknown crystal value 150000000.  Did you mean 120000000 or 200000000? Context: Instantiating device :maincpu\n\n" },
		{ 32769.0, "Unknown crystal value 32769.  Did you mean 32768 or 38400? Context: Instantiating device :maincpu\n\n" },
		{ 10738634.0, "Unknown crystal value 10738634.  Did you mean 10738000 or 10738635? Context: Instantiating device :maincpu\n\n" },
	};
	for (auto const &c : cases)
	{
		double const last = crystal_value::last_good_crystal();
		EXPECT_FALSE(crystal_value::verify(c.frequency)) << c.frequency;
		EXPECT_EQ(crystal_value::last_good_crystal(), last);   // a failure is not remembered
		EXPECT_EQ(unknown_message(c.frequency, "Instantiating device :maincpu"), c.expected);
	}
}

TEST(xtal, check_known_tests_the_crystal_not_the_divided_clock)
{
	// 14.318181 MHz / 7 is no crystal of its own, but the crystal is known
	XTAL const divided = XTAL(14318181.0) / 7;
	EXPECT_NO_THROW(divided.check_known("Instantiating device :cpu"));

	// an unknown crystal fails whatever it is divided into, and fails each time
	XTAL const typo = XTAL(3579546.0) / 2;
	for (int pass = 0; pass < 2; ++pass)
	{
		EXPECT_EQ("Unknown crystal value 3579546.  Did you mean 3579545 or 3579575? Context: Instantiating device :psg\n\n", vorn_test::fatal_text([&] { typo.check_known("Instantiating device :psg"); })) << "pass " << pass;
	}

	// the same known value twice: the second is answered from the last good value
	XTAL const known(10738635.0);
	known.check_known("a");
	EXPECT_EQ(crystal_value::last_good_crystal(), 10738635.0);
	known.check_known("b");
	EXPECT_EQ(crystal_value::last_good_crystal(), 10738635.0);
}

TEST(xtal, derived_clock)
{
	EXPECT_EQ((XTAL(10738635.0) / 3).value(), 3579545U);
	EXPECT_DOUBLE_EQ((XTAL(10738635.0) / 3).dvalue(), 3579545.0);
	EXPECT_EQ((XTAL(10738635.0) / 3).base(), 10738635.0);
	EXPECT_EQ((XTAL(14318181.0) / 4).value(), 3579545U);    // 3579545.25 truncated
	EXPECT_EQ((XTAL(4000000.0) / 3).value(), 1333333U);
	EXPECT_EQ((XTAL(3579545.0) * 2).value(), 7159090U);
	EXPECT_EQ((2 * XTAL(3579545.0)).value(), 7159090U);
	// a quotient that falls a hair short of a whole number still gives it
	EXPECT_EQ(crystal_value(3579545.0, 3579544.9995).value(), 3579545U);
	EXPECT_EQ(crystal_value(3579545.0, 3579544.998).value(), 3579544U);
}

} // anonymous namespace
