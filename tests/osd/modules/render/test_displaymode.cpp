// The full-screen mode choice and gamma ramp every host and renderer share.

#include "modules/render/displaymode.h"

#include "osd/output_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorn_test::output_capture;

TEST(display_mode, scores)
{
	// configured 640x480@60, minimum 320x240, screen at 60 Hz
	struct { display_mode mode; float score; } const cases[] = {
		{ { 640, 480, 60 }, 4.0f },
		// size 1 / (1 + 0 + 0) at the minimum, refresh as configured
		{ { 320, 240, 60 }, 3.0f },
		// 1 / (1 + 480 + 360), refresh 75 above the target: 1 / 16
		{ { 800, 600, 75 }, 1.0f / 841.0f + 1.0f / 16.0f },
		// below the minimum and below the target refresh
		{ { 160, 120, 50 }, 0.001f / 281.0f + 0.1f / 11.0f },
	};
	for (auto const &c : cases)
		EXPECT_FLOAT_EQ(c.score, display_mode_score(c.mode, 320, 240, 60.0, 640, 480, 60)) << c.mode.width << "x" << c.mode.height << "@" << c.mode.refresh;
}

TEST(display_mode, choice)
{
	struct { char const *what; std::vector<display_mode> modes; int config_width, config_height, config_refresh; double target; int best; } const cases[] = {
		// no resolution given: the mode nearest the smallest size, at the
		// screen's refresh rather than a faster one
		{ "nearest", { { 1920, 1080, 60 }, { 640, 480, 75 }, { 640, 480, 60 }, { 800, 600, 60 } }, 0, 0, 0, 60.0, 2 },
		// a mode narrower than the smallest size loses to a larger one
		{ "too small", { { 320, 200, 60 }, { 1024, 768, 60 } }, 0, 0, 0, 60.0, 1 },
		// the configured resolution and refresh win over a closer size
		{ "configured", { { 640, 480, 60 }, { 1280, 1024, 85 }, { 1280, 1024, 60 } }, 1280, 1024, 85, 60.0, 1 },
		// equal scores: the first stays
		{ "tie", { { 800, 600, 60 }, { 800, 600, 60 } }, 0, 0, 0, 60.0, 0 },
		// a screen at 50 Hz prefers 50 over 60
		{ "50 Hz", { { 640, 480, 60 }, { 640, 480, 50 } }, 0, 0, 0, 50.0, 1 },
		{ "no modes", {}, 0, 0, 0, 60.0, -1 },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.best, choose_display_mode(c.modes, 640, 480, c.target, c.config_width, c.config_height, c.config_refresh)) << c.what;
}

TEST(display_mode, choice_prints_each_score)
{
	output_capture out;
	choose_display_mode({ { 640, 480, 60 }, { 1024, 768, 75 } }, 320, 240, 60.0, 640, 480, 60);
	EXPECT_NE(std::string::npos, out.verbose().find("   640x 480@ 60Hz -> 4000.000000\n"));
	EXPECT_NE(std::string::npos, out.verbose().find("  1024x 768@ 75Hz -> "));
}

TEST(display_mode, gamma_ramp)
{
	std::uint16_t ramp[256] = {};
	EXPECT_FALSE(compute_gamma_ramp(1.0f, 1.0f, 1.0f, ramp));

	ASSERT_TRUE(compute_gamma_ramp(1.0f, 1.0f, 2.0f, ramp));
	EXPECT_EQ(0, ramp[0]);
	EXPECT_EQ(0xff00, ramp[255]);
	// sqrt(64 / 255) = 0.50097 -> 127
	EXPECT_EQ(127 << 8, ramp[64]);

	// brightness 1.5 lifts black to half
	ASSERT_TRUE(compute_gamma_ramp(1.5f, 1.0f, 1.0f, ramp));
	EXPECT_EQ(127 << 8, ramp[0]);
	EXPECT_EQ(0xff00, ramp[200]);

	// contrast 0.5 halves white: 0.5 * 255 = 127.5 -> 127
	ASSERT_TRUE(compute_gamma_ramp(1.0f, 0.5f, 1.0f, ramp));
	EXPECT_EQ(127 << 8, ramp[255]);

	// every value in the options' ranges gives a rising ramp of whole steps
	for (float b : { 0.1f, 2.0f })
		for (float c : { 0.1f, 2.0f })
			for (float g : { 0.1f, 3.0f })
			{
				SCOPED_TRACE(testing::Message() << b << " " << c << " " << g);
				ASSERT_TRUE(compute_gamma_ramp(b, c, g, ramp));
				for (int i = 0; i < 256; i++)
				{
					ASSERT_EQ(0, ramp[i] & 0xff) << i;
					if (i > 0)
					{
						ASSERT_LE(ramp[i - 1], ramp[i]) << i;
					}
				}
			}
}

} // anonymous namespace
