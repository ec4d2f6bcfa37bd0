// The video interface: finding the screen by tag or as the only one,
// validity reports, and the start order against the screen.

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"

#include "device/devenum.h"
#include "display/dipalette.h"
#include "display/divideo.h"
#include "runtime/validity.h"
#include "screen.h"

#include <gtest/gtest.h>

#include <string>

// The driver record below names this type as the system's root, so it is defined ahead of that
// record.
DEFINE_DEVICE_TYPE(VIDTEST_ROOT, vorn_test::bare_root_device, "vidtest_root", "Video Interface Test System")

namespace {

using devtest::fatal_text;
using devtest::output_capture;

// a video chip, with or without a palette of its own
class vidtest_chip_device : public device_t, public device_video_interface
{
public:
	// The form that add_device() ends up with: it has no way to pass the last flag, so a chip
	// added by type requires a screen. A chip that can do without one has to be built by hand with
	// the five-argument form.
	vidtest_chip_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: vidtest_chip_device(mconfig, tag, owner, clock, true)
	{
	}
	vidtest_chip_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock, bool required);

	u32 screen_update(screen_device &, bitmap_rgb32 &, pixel_rect const &) { return 0; }

protected:
	void on_start() override { }
};

class vidtest_palchip_device : public device_t, public device_video_interface, public device_palette_interface
{
public:
	vidtest_palchip_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	u32 entries() const override { return 16; }
	u32 screen_update(screen_device &, bitmap_ind16 &, pixel_rect const &) { return 0; }

protected:
	void on_start() override { }
};

} // anonymous namespace

// The order matters here. Defining a type needs the complete class, and the constructors further
// down name the type in their initialisers, so the types stand between the two.
DECLARE_DEVICE_TYPE(VIDTEST_CHIP, vidtest_chip_device)
DECLARE_DEVICE_TYPE(VIDTEST_PALCHIP, vidtest_palchip_device)
DEFINE_DEVICE_TYPE(VIDTEST_CHIP, vidtest_chip_device, "vidtest_chip", "Video Test Chip")
DEFINE_DEVICE_TYPE(VIDTEST_PALCHIP, vidtest_palchip_device, "vidtest_palchip", "Video Test Chip With Palette")

namespace {

vidtest_chip_device::vidtest_chip_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock, bool required)
	: device_t(mconfig, VIDTEST_CHIP, tag, owner, clock)
	, device_video_interface(mconfig, *this, required)
{
}

vidtest_palchip_device::vidtest_palchip_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VIDTEST_PALCHIP, tag, owner, clock)
	, device_video_interface(mconfig, *this, true)
	, device_palette_interface(mconfig, *this)
{
}

// Shared by every case here. Its own configuration function adds nothing; build_system() wraps the
// record and runs the callable the case passes instead.
game_driver const s_video_driver{
	VIDTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "vidtest" };

// Adds a screen that draws rgb32 and so is given no palette tag, unlike the indexed screen of the
// last test.
screen_device &add_screen(machine_config &config, device_t &owner, char const *tag)
{
	auto &screen = devtest::add_device<screen_device>(config, owner, tag, SCREEN);
	// 400 clocks by 250 lines at 6 MHz gives 6,000,000 / 100,000 = 60 frames a second, with 320 by
	// 240 of them visible.
	screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240);
	screen.set_screen_update(screen_update_rgb32_delegate([] (screen_device &, bitmap_rgb32 &, pixel_rect const &) -> u32 { return 0; }, "test::update"));
	return screen;
}

class VideoInterfaceTest : public devtest::machine_test
{
protected:
	// Runs the check of the device tagged "chip" alone, so the text holds no reports from other
	// devices. It needs the built configuration but no started machine, which lets a case compare
	// the reports first and the fatal error of the start afterwards.
	std::string validity_errors()
	{
		validity_checker checker(m_options, true);
		// Must exist before the check runs, since it collects what is printed while it lives.
		output_capture capture;
		m_config->root_device().subdevice("chip")->check_validity(checker);
		return capture.error();
	}

	// The cast is to a reference and throws for another class, so a case whose "chip" is a
	// VIDTEST_PALCHIP does its own cast.
	vidtest_chip_device &chip() { return dynamic_cast<vidtest_chip_device &>(*m_config->root_device().subdevice("chip")); }
};

TEST_F(VideoInterfaceTest, TheOnlyScreenIsTaken)
{
	build_machine([] (machine_config &config, device_t &owner) {
		add_screen(config, owner, "screen");
		devtest::add_device(config, owner, "chip", VIDTEST_CHIP);
	}, s_video_driver);
	EXPECT_EQ("", validity_errors());
	m_machine->start_machine();
	EXPECT_EQ(m_config->root_device().subdevice("screen"), chip().screen());
}

TEST_F(VideoInterfaceTest, TwoScreensWithoutATag)
{
	// Neither screen is preferred by order or tag. The check reports the ambiguity as a line and
	// returns, while the start raises the same text, without the newline, as a fatal error.
	build_machine([] (machine_config &config, device_t &owner) {
		add_screen(config, owner, "left");
		add_screen(config, owner, "right");
		devtest::add_device(config, owner, "chip", VIDTEST_CHIP);
	}, s_video_driver);
	EXPECT_EQ("No screen specified for device ':chip', but multiple screens found\n", validity_errors());
	EXPECT_EQ("No screen specified for device ':chip', but multiple screens found", fatal_text([this] { m_machine->start_machine(); }));
	EXPECT_EQ(2, device_type_enumerator<screen_device>::count(m_config->root_device()));
	// Two screens have the indexes 0 and 1, so index 2 is one past the last and gives null.
	EXPECT_EQ(nullptr, device_type_enumerator<screen_device>::by_index(m_config->root_device(), 255, 2));
}

TEST_F(VideoInterfaceTest, ATagThatNamesNothing)
{
	build_machine([] (machine_config &config, device_t &owner) {
		add_screen(config, owner, "screen");
		auto &c = devtest::add_device<vidtest_chip_device>(config, owner, "chip", VIDTEST_CHIP);
		// With the owner current, "monitor" is looked up beside the chip. Without this scope the
		// tag would be relative to the chip itself, because add_device() leaves no device current.
		machine_config::current_device_scope const scope(config, &owner);
		c.bind_screen_tag("monitor");
	}, s_video_driver);
	// The check carries on after the failed lookup and then also reports the missing required
	// screen; the start stops at the first of the two.
	EXPECT_EQ("Screen 'monitor' not found, explicitly set for device ':chip'\nDevice ':chip' requires a screen\n", validity_errors());
	EXPECT_EQ("Screen 'monitor' not found, explicitly set for device ':chip'", fatal_text([this] { m_machine->start_machine(); }));
}

TEST_F(VideoInterfaceTest, NoScreenWanted)
{
	build_machine([] (machine_config &config, device_t &owner) {
		config.set_current_device(&owner);
		// Built directly to pass false for the required flag. The current device is set around it
		// and cleared afterwards, so the later tag call does not depend on it.
		config.add_device_instance(std::make_unique<vidtest_chip_device>(config, "chip", &owner, 0, false), &owner);
		config.set_current_device(nullptr);
		dynamic_cast<vidtest_chip_device &>(*owner.subdevice("chip")).bind_screen_tag(nullptr);
	}, s_video_driver);
	EXPECT_EQ("", validity_errors());
	m_machine->start_machine();
	EXPECT_EQ(nullptr, chip().screen());

	// The same null tag on a chip that does require a screen is an error. Building again within
	// the case is fine, as the earlier machine and configuration are dropped first.
	build_machine([] (machine_config &config, device_t &owner) {
		devtest::add_device<vidtest_chip_device>(config, owner, "chip", VIDTEST_CHIP).bind_screen_tag(nullptr);
	}, s_video_driver);
	EXPECT_EQ("Device ':chip' requires a screen\n", validity_errors());
	EXPECT_EQ("Device ':chip' requires a screen", fatal_text([this] { m_machine->start_machine(); }));
}

TEST_F(VideoInterfaceTest, AChipThatIsItsScreensPaletteStartsFirst)
{
	std::vector<std::string> order;
	// The two devices refer to each other: the screen names the chip as its palette, and the chip,
	// given no tag, takes the only screen. If each waited for the other neither could start, hence
	// the started() checks on both. The screen is added first, so the order of adding does not
	// already favour the chip.
	build_machine([] (machine_config &config, device_t &owner) {
		auto &screen = devtest::add_device<screen_device>(config, owner, "screen", SCREEN);
		screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240);
		screen.set_screen_update(screen_update_ind16_delegate([] (screen_device &, bitmap_ind16 &, pixel_rect const &) -> u32 { return 0; }, "test::update"));
		// No device is current, so the tag is relative to the screen; the caret steps up to the
		// owner, where the chip is found.
		screen.set_palette_tag("^chip");
		devtest::add_device(config, owner, "chip", VIDTEST_PALCHIP);
	}, s_video_driver);
	m_machine->start_machine();
	auto &chip = dynamic_cast<vidtest_palchip_device &>(*m_config->root_device().subdevice("chip"));
	auto &screen = dynamic_cast<screen_device &>(*m_config->root_device().subdevice("screen"));
	EXPECT_TRUE(chip.started());
	EXPECT_TRUE(screen.started());
	EXPECT_EQ(&screen, chip.screen());
	// the screen draws indexed: the palette took that format and the frame
	// bitmaps carry it
	EXPECT_EQ(u32(BITMAP_FORMAT_IND16), chip.pen_format());
	EXPECT_EQ(u32(BITMAP_FORMAT_IND16), screen.bitmap_format());
	EXPECT_EQ(chip.palette(), screen.curbitmap()->palette());
}

} // anonymous namespace
