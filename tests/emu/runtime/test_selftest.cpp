// The integer helpers and the colour vector, through the core's own
// self-tests and the edge cases they are defined by.

#include "eminline.h"
#include "osdcore.h"
#include "rgbutil.h"
#include "runtime/validity.h"

#include "osd/output_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(core_selftest, integer_helpers_and_colour_vector_pass_on_this_host)
{
	vorn_test::output_capture capture;
	// The outcome of both self-tests is read from the error channel, and one capture spans all
	// twenty passes, so a single message in any pass fails the check after the loop.
	for (int run = 0; run < 20; run++)
	{
		validate_integer_helpers();
		validate_rgbaint_operations();
	}
	EXPECT_TRUE(capture.messages(OSD_OUTPUT_CHANNEL_ERROR).empty()) << capture.error();
}

TEST(core_selftest, channel_check_reports_each_difference_on_its_own)
{
	vorn_test::output_capture capture;
	// The expected values follow in the order a, r, g, b. Alpha and green match, while red (2
	// against 5) and blue (4 against -4) differ, which gives two messages in channel order.
	check_rgbaint_channels("demo", rgbaint_t(1, 2, 3, 4), 1, 5, 3, -4);
	std::vector<std::string> const errors = capture.messages(OSD_OUTPUT_CHANNEL_ERROR);
	ASSERT_EQ(2U, errors.size());
	EXPECT_EQ("Error testing demo get_r32() = 2 (expected 5)\n", errors[0]);
	EXPECT_EQ("Error testing demo get_b32() = 4 (expected -4)\n", errors[1]);
}

TEST(eminline, bit_counts_and_rotates_at_their_limits)
{
	EXPECT_EQ(32, count_leading_zeros_32(0));
	EXPECT_EQ(32, count_leading_ones_32(0xffffffffU));
	EXPECT_EQ(0, count_leading_zeros_32(0x80000000U));
	EXPECT_EQ(31, count_leading_zeros_32(1));

	u32 const x = 0x80000001U;
	EXPECT_EQ(0x00000003U, rotl_32(x, 1));
	// Counts wrap modulo 32, and a negative count turns the other way: right by -33 is left by 33,
	// which is left by 1.
	EXPECT_EQ(rotl_32(x, 33), rotr_32(x, -33));
	EXPECT_EQ(0x00000003U, rotr_32(x, -33));
	EXPECT_EQ(0xc0000000U, rotr_32(x, 1));
	EXPECT_EQ(x, rotl_32(x, 32));
	EXPECT_EQ(0x0000000000000003ULL, rotl_64(0x8000000000000001ULL, 65));
	EXPECT_EQ(0xc000000000000000ULL, rotl_64(0x8000000000000001ULL, -1));
}

TEST(eminline, widening_and_narrowing_arithmetic)
{
	EXPECT_EQ(-0x3fffffff00000001LL, mul_32x32(0x7fffffff, -0x7fffffff));
	EXPECT_EQ(0xfffffffe00000001ULL, mulu_32x32(0xffffffffU, 0xffffffffU));
	EXPECT_EQ(-1, mul_32x32_hi(-1, 1));
	EXPECT_EQ(0xfffffffeU, mulu_32x32_hi(0xffffffffU, 0xffffffffU));
	EXPECT_EQ(-1, mul_32x32_shift(-1, 1, 7));                  // arithmetic shift keeps the sign
	EXPECT_EQ(0x03ffffffU, mulu_32x32_shift(0xffffffffU, 2, 7));   // 0x1fffffffe >> 7
	s32 rem;
	// Division truncates towards zero and the remainder takes the sign of the dividend: -7 = 2 *
	// -3 - 1.
	EXPECT_EQ(-3, div_64x32_rem(-7, 2, rem));
	EXPECT_EQ(-1, rem);
	u32 urem;
	EXPECT_EQ(0x80000000U, divu_64x32_rem(0x100000001ULL, 2, urem));
	EXPECT_EQ(1U, urem);
	// The dividend is shifted left before the division: (-1 * 8) / 2 = -4. In the unsigned case
	// below, 0x80000000 << 3 needs more than 32 bits before it is divided by 16.
	EXPECT_EQ(-4, div_32x32_shift(-1, 2, 3));
	EXPECT_EQ(0x40000000U, divu_32x32_shift(0x80000000U, 16, 3));
	EXPECT_EQ(-1, mod_64x32(-7, 2));
}

TEST(rgbaint, clamping_saturates_instead_of_wrapping)
{
	struct { s32 a, r, g, b; u32 packed; } const cases[] = {
		{ s32(0x80000000U), -1, 0, 1, 0x00000001U },
		{ 254, 255, 256, 0x7fffffff, 0xfeffffffU },
		{ 0x7fffffff, s32(0x80000000U), 256, -1, 0xff00ff00U },
		{ 0, 255, 1, 254, 0x00ff01feU } };
	for (auto const &c : cases)
	{
		rgbaint_t v(c.a, c.r, c.g, c.b);
		EXPECT_EQ(c.packed, v.to_rgba_clamp());
		// The raw vector is packed with clamping first, then clamped in place and packed plainly.
		// In the other order to_rgba_clamp would only see channels already in range.
		v.clamp_to_uint8();
		EXPECT_EQ(c.packed, v.to_rgba());
	}
}

TEST(rgbaint, bilinear_filter_weights)
{
	u32 const t00 = 0x10203040U, t01 = 0xffffffffU, t10 = 0x00000000U, t11 = 0x80808080U;
	EXPECT_EQ(t00, rgbaint_t::bilinear_filter(t00, t01, t10, t11, 0, 0));
	// u = v = 255 weighs T11 by 255/256 * 255/256: 0x80 * 65025 / 65536 = 127.0
	// plus the small share of the others: T01 255*255*1/65536 -> 0.99, T00, T10 tiny
	u32 const corner = rgbaint_t::bilinear_filter(t00, t01, t10, t11, 255, 255);
	EXPECT_EQ(0x7fU, (corner >> 24) & 0xff);
	// halfway across the top row between 0x40 and 0xff in the blue channel:
	// top = (0xff*128 + 0x40*128) >> 1 = 20416; (20416 * 256) >> 15 = 159
	EXPECT_EQ(159U, rgbaint_t::bilinear_filter(t00, t01, t10, t11, 128, 0) & 0xff);
}

TEST(rgbaint, shifts_of_negative_channels)
{
	rgbaint_t v(-16, -16, -16, -16);
	// shr_imm shifts in zeros: 0xfffffff0 >> 28 = 15. The >>= below copies the sign bit instead,
	// so -16 becomes -4.
	v.shr_imm(28);
	EXPECT_EQ(15, v.get_a32());
	v.set(-16, -16, -16, -16);
	v >>= 2;
	EXPECT_EQ(-4, v.get_r32());
	v.set(1, 1, 1, 1);
	// Each channel has its own count. A count of 32 must empty the channel and not act as a shift
	// by 0, which would leave blue at 1.
	v.shl(rgbaint_t(31, 0, 1, 32));
	EXPECT_EQ(s32(0x80000000U), v.get_a32());
	EXPECT_EQ(1, v.get_r32());
	EXPECT_EQ(2, v.get_g32());
	EXPECT_EQ(0, v.get_b32());
}

} // anonymous namespace

namespace {

TEST(core_selftest, delegates_pass_on_this_host)
{
	vorn_test::output_capture capture;
	validate_delegates_mfp();
	validate_delegates_latebind();
	validate_delegates_functoid();
	EXPECT_TRUE(capture.messages(OSD_OUTPUT_CHANNEL_ERROR).empty()) << capture.error();
}

} // anonymous namespace
