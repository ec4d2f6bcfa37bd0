// The NABU PC's own view: the screen with the four front-panel lamps above
// it, offered first to a window's target and to the snapshot target.  A
// program in the boot ROM copies a byte of RAM to the control register
// again and again; each value the test leaves there lights or darkens the
// PAUSE, ALERT and CHECK lamps in the snapshot, and the ON lamp stays lit
// from the reset.

#include "vorn/nabu/nabupc_front_panel.h"
#include "vorn/nabu/nabupc_machine.h"

#include "display/video.h"
#include "render/render.h"
#include "render/rendlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace nabupc_test;

constexpr offs_t MAILBOX = 0xc000;

// ld a, (MAILBOX) / out (0x00), a / jr back to the start
std::string const copy_to_control("\x3a\x00\xc0\xd3\x00\x18\xf9", 7);

class NabuPCLayout : public nabupc_machine
{
protected:
	view_picture snapshot()
	{
		view_picture picture;
		machine->video().snapshot_pixels(picture.pixels);
		s32 width, height;
		machine->video().snapshot_size(width, height);
		picture.width = width;
		picture.height = height;
		return picture;
	}
};

TEST_F(NabuPCLayout, TheFrontPanelViewComesFirstAndItsLampsFollowTheControlRegister)
{
	options.assign_value("snapsize", "800x629", 151);
	boot(copy_to_control);

	// the snapshot target shows it, and a window's target offers it first
	render_target *const snapshot_target = machine->video().snapshot_target();
	ASSERT_NE(nullptr, snapshot_target);
	ASSERT_NE(nullptr, snapshot_target->current_view());
	EXPECT_EQ("Default Layout", snapshot_target->current_view()->name());
	render_target *const window = machine->render().create_target(0);
	ASSERT_NE(nullptr, window);
	EXPECT_STREQ("Default Layout", window->view_name(0));
	EXPECT_EQ(0u, window->select_configured_view("auto", 0, 1));
	machine->render().destroy_target(window);

	// control bit 5 lights PAUSE, bit 4 ALERT, bit 3 CHECK
	struct { u8 control; bool pause, alert, check; } const cases[] = {
		{ 0x00, false, false, false },
		{ 0x20, true, false, false },
		{ 0x10, false, true, false },
		{ 0x08, false, false, true },
		{ 0x38, true, true, true },
		{ 0x04, false, false, false },     // the strobe alone lights nothing
	};
	for (auto const &c : cases)
	{
		program().write_8(MAILBOX, c.control);
		run_for(attotime::from_msec(40));
		view_picture const picture = snapshot();
		ASSERT_EQ(800, picture.width);
		ASSERT_EQ(629, picture.height);
		std::string const where = "control " + std::to_string(c.control);
		expect_lamp(picture, front_panel[0], true, where);
		expect_lamp(picture, front_panel[1], c.pause, where);
		expect_lamp(picture, front_panel[2], c.alert, where);
		expect_lamp(picture, front_panel[3], c.check, where);
		for (lamp const &l : front_panel)
			EXPECT_TRUE(label_drawn(picture, l)) << where << ": label of " << l.name;
	}
}

} // anonymous namespace
