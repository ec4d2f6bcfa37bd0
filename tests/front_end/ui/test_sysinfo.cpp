// A system's information text, its warnings and their colours, and the
// bookkeeping text, for the NABU PC and small test systems.

#include "ui_systems.h"

#include "sysinfo.h"
#include "textbox.h"

#include "nabu/nabupc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Each helper is called directly, so no machine is started.
TEST(SystemInfo, ClocksRefreshRatesAndSourcesAreWrittenShort)
{
	// The unit is the largest one that leaves at least 1 before the point, and trailing zeros are
	// dropped: 2500 gives "2.5" kHz, 500 stays in Hz, and zero is written as "0" Hz.
	struct { u32 clock; char const *digits; char const *unit; } const clocks[] =
	{
		{ 3579545, "3.579545", "MHz" }, { 4000000, "4", "MHz" }, { 2500, "2.5", "kHz" }, { 500, "500", "Hz" },
		{ 1000000000, "1", "GHz" }, { 1789772, "1.789772", "MHz" }, { 0, "0", "Hz" }
	};
	for (auto const &c : clocks)
	{
		auto const [digits, unit] = system_flags_info::clock_text(c.clock);
		EXPECT_EQ(c.digits, digits) << c.clock;
		EXPECT_STREQ(c.unit, unit) << c.clock;
	}
	// The rate is given in millionths of a hertz, so 59922743 reads 59.922743. Anything below one
	// whole hertz gives "?"; 999999 is the highest such value.
	EXPECT_EQ("59.922743", system_flags_info::refresh_text(59922743));
	EXPECT_EQ("60", system_flags_info::refresh_text(60000000));
	EXPECT_EQ("1", system_flags_info::refresh_text(1000000));
	EXPECT_EQ("?", system_flags_info::refresh_text(999999));
	// The path is cut after "src/vorn/", with either kind of separator and whatever stands before
	// it. A path without that part is kept whole.
	EXPECT_EQ("nabu/nabupc", system_flags_info::driver_source("src/vorn/nabu/nabupc"));
	EXPECT_EQ("nabu\\nabupc", system_flags_info::driver_source("C:\\x\\src\\vorn\\nabu\\nabupc"));
	EXPECT_EQ("tests/other/system", system_flags_info::driver_source("tests/other/system"));
}

TEST(SystemInfo, TheNabuPcsInformationText)
{
	ui_test::ui_harness h;
	vorn_test::scratch_folder roms;
	// The ROM file and the rompath option have to be in place before start() runs the machine.
	roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
	h.options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
	h.start(driver_nabupc);
	std::string const text = h.ui().flags_info()->system_info_text();
	// the processor at 10.738635 MHz / 3, the PSG at / 6 (1789772.5 Hz
	// counted in whole hertz), the speaker without a clock
	EXPECT_THAT(text, StartsWith("NABU PC\n1984 NABU\nDriver: nabu/nabupc\n\nCPU:\nZilog Z80 3.579545\u00a0MHz\n"));
	EXPECT_THAT(text, HasSubstr("\nSound:\nSpeaker\nAY-3-8910A PSG 1.789772\u00a0MHz\n"));
	std::size_t const video = text.find("\nVideo:\n");
	// This has to stop the test on a miss: npos + 8 would wrap round to 7, and the text from there
	// would be checked instead.
	ASSERT_NE(std::string::npos, video);
	// The heading with its two newlines is 8 characters long, so the rest begins at the screen's
	// own line.
	std::string const screen = text.substr(video + 8);
	// MatchesRegex has to match the whole string, so this also proves that one screen is listed
	// and that nothing follows it. The size and rate themselves are left open.
	EXPECT_THAT(screen, ::testing::MatchesRegex("[0-9]+ \u00d7 [0-9]+ \\(H\\) [0-9.]+\u00a0Hz\n"));

	// the keyboard is what the UI toggle needs
	system_flags_info const &info = *h.ui().flags_info();
	EXPECT_TRUE(info.has_keyboard());
	EXPECT_FALSE(info.has_analog_inputs());
}

TEST(SystemInfo, ASystemWithoutDevicesHasNoSoundAndNoScreen)
{
	ui_test::ui_harness h;
	h.start(ui_test::test_system());
	std::string const text = h.ui().flags_info()->system_info_text();
	// The CPU heading stays even with nothing under it, the sound heading is left out, and the
	// video part says "None".
	EXPECT_THAT(text, ::testing::EndsWith("\n\nCPU:\n\nVideo:\nNone\n"));
	EXPECT_EQ("", h.ui().flags_info()->warnings_text());
	EXPECT_EQ(system_flags_info::COLOUR_GOOD, h.ui().flags_info()->status_colour());
	// Without warnings the background is the ordinary menu background, not the colour that
	// status_colour() gives.
	EXPECT_EQ(0xef101030u, h.ui().flags_info()->warnings_background_colour());
}

TEST(SystemWarnings, FeatureLinesFollowTheTableOrder)
{
	std::ostringstream out;
	// The first mask holds the unemulated features and the second the imperfect ones. Each mask
	// gets its own line, with the names joined by commas.
	system_flags_info::feature_warning_text(out, 0x10 | 0x4, 0x100);
	EXPECT_EQ("Completely unemulated features: graphics, sound\nImperfectly emulated features: controls\n", out.str());
}

TEST(SystemWarnings, ColoursGradeTheWarnings)
{
	{
		// Each system gets its own block, so the first harness is destroyed before the second one
		// starts.
		ui_test::ui_harness h;
		h.start(ui_test::broken_system());
		system_flags_info const &info = *h.ui().flags_info();
		EXPECT_TRUE(info.has_severe_warnings());
		EXPECT_EQ(0xefb20000u, info.status_colour());
		EXPECT_EQ(0xefb20000u, info.warnings_background_colour());
		// graphics is both: it counts as unemulated only
		EXPECT_EQ(0x14u, info.unemulated_features());
		EXPECT_EQ(0u, info.imperfect_features());
		// An empty mask adds no line, which is why the imperfect features are missing here.
		EXPECT_EQ("There are known problems with this system\n\nCompletely unemulated features: graphics, sound\n", info.warnings_text());
	}
	{
		ui_test::ui_harness h;
		h.start(ui_test::imperfect_system());
		system_flags_info const &info = *h.ui().flags_info();
		// An imperfect feature alone is not severe, so both colours change from red to the milder
		// shade.
		EXPECT_FALSE(info.has_severe_warnings());
		EXPECT_EQ(0xefcc7a28u, info.status_colour());
		EXPECT_EQ(0xefcc7a28u, info.warnings_background_colour());
		EXPECT_EQ("There are known problems with this system\n\nImperfectly emulated features: timing\n", info.warnings_text());
	}
}

TEST(Bookkeeping, UptimeAndCoins)
{
	ui_test::ui_harness h;
	h.start(ui_test::test_system());
	// The uptime is passed in as seconds. 3599 is 59 minutes and 59 seconds; the hours appear from
	// 3600 on, and the minutes are then padded to two digits.
	EXPECT_THAT(ui::menu_bookkeeping::text_for(h.machine(), 3599), StartsWith("Uptime: 59:59\n\n"));
	EXPECT_THAT(ui::menu_bookkeeping::text_for(h.machine(), 3600), StartsWith("Uptime: 1:00:00\n\nCoin A: NA\n"));
	// A machine that has just started has counted no coins, so the counters read "NA". Coin H ends
	// the text, leaving no room for a ticket line.
	EXPECT_THAT(ui::menu_bookkeeping::text_for(h.machine(), 0), ::testing::EndsWith("Coin H: NA\n"));
	EXPECT_THAT(ui::menu_bookkeeping::text_for(h.machine(), 0), ::testing::Not(HasSubstr("Tickets")));
}

} // anonymous namespace
