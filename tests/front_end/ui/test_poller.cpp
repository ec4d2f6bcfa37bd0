// The input pollers on the fake host keyboard and joystick: keys held at the
// start, "not" toggling in switch sequences, alternatives, half axes and the
// one-second completion on the UI's host clock.

#include "ui_harness.h"

#include "poller.h"

#include "input/input.h"

#include <gtest/gtest.h>

namespace {

class Pollers : public ::testing::Test
{
protected:
	Pollers() { h.start(ui_test::test_system()); }

	input_manager &input() { return h.machine().input(); }
	std::string name(osd::input_seq const &seq) { return input().seq_to_tokens(seq); }

	ui_test::ui_harness h;
};

TEST_F(Pollers, AKeyHeldAtResetIsReportedOnlyAfterItsRelease)
{
	// as the start-up screens do: reset, then poll until nothing is new
	switch_code_poller poller(input());
	h.hold(ITEM_ID_B);
	poller.reset();
	while (poller.poll() != input_code()) { }
	EXPECT_EQ(input_code(), poller.poll());
	h.hold(ITEM_ID_B, false);
	EXPECT_EQ(input_code(), poller.poll());
	h.hold(ITEM_ID_B);
	EXPECT_EQ(keycode(ITEM_ID_B), poller.poll());
	EXPECT_EQ(input_code(), poller.poll()) << "reported once while held";

	keyboard_code_poller keys(input());
	keys.reset();
	while (keys.poll() != input_code()) { }
	h.hold(ITEM_ID_C);
	EXPECT_EQ(keycode(ITEM_ID_C), keys.poll());
}

TEST_F(Pollers, AJoystickAxisIsReportedAsAHalfAxisSwitch)
{
	switch_code_poller poller(input());
	// resting off centre when polling starts: not reported
	h.osd.host.joystick1.state[ITEM_ID_XAXIS] = 50000;
	poller.reset();
	EXPECT_EQ(input_code(), poller.poll());
	// moved from where it rested, but not past the switch threshold
	h.osd.host.joystick1.state[ITEM_ID_XAXIS] = 0;
	EXPECT_EQ(input_code(), poller.poll());
	h.osd.host.joystick1.state[ITEM_ID_XAXIS] = -60000;
	EXPECT_NE(0, input().code_value(joycode(ITEM_ID_XAXIS, 0, ITEM_CLASS_SWITCH, ITEM_MODIFIER_LEFT)));
	EXPECT_EQ(joycode(ITEM_ID_XAXIS, 0, ITEM_CLASS_SWITCH, ITEM_MODIFIER_LEFT), poller.poll());
}

TEST_F(Pollers, PressingTheSameKeyAgainTogglesNot)
{
	switch_sequence_poller poller(input());
	poller.start();
	EXPECT_FALSE(poller.modified());
	auto tap = [this, &poller] (input_item_id key)
	{
		h.hold(key);
		poller.poll();
		h.hold(key, false);
		poller.poll();
	};
	tap(ITEM_ID_A);
	EXPECT_EQ("KEYCODE_A", name(poller.sequence()));
	tap(ITEM_ID_A);
	EXPECT_EQ("NOT KEYCODE_A", name(poller.sequence()));
	tap(ITEM_ID_A);
	EXPECT_EQ("KEYCODE_A", name(poller.sequence()));
	EXPECT_TRUE(poller.modified());
	EXPECT_TRUE(poller.valid());
}

TEST_F(Pollers, StartingAfterASequenceAddsAnAlternative)
{
	switch_sequence_poller poller(input());
	poller.start(osd::input_seq{ keycode(ITEM_ID_A) });
	h.hold(ITEM_ID_B);
	poller.poll();
	EXPECT_EQ("KEYCODE_A OR KEYCODE_B", name(poller.sequence()));
}

TEST_F(Pollers, ASequenceIsCompleteOneSecondAfterItsLastCode)
{
	switch_sequence_poller poller(input());
	poller.start();
	// nothing added: never complete
	h.osd.ticks += 10 * ui_test::TICKS_PER_SECOND;
	EXPECT_FALSE(poller.poll());

	h.hold(ITEM_ID_A);
	EXPECT_FALSE(poller.poll());
	h.hold(ITEM_ID_A, false);
	h.osd.ticks += ui_test::TICKS_PER_SECOND;
	EXPECT_FALSE(poller.poll()) << "exactly one second is not more than one";
	h.osd.ticks += 1;
	EXPECT_TRUE(poller.poll());
}

TEST_F(Pollers, AnAbsoluteAxisCyclesThroughItsForms)
{
	axis_sequence_poller poller(input());
	poller.start();
	std::vector<std::string> forms;
	for (int turn = 0; turn < 4; ++turn)
	{
		h.osd.host.joystick1.state[ITEM_ID_YAXIS] = 60000;
		poller.poll();
		h.osd.host.joystick1.state[ITEM_ID_YAXIS] = 0;
		poller.poll();
		forms.push_back(name(poller.sequence()));
	}
	EXPECT_EQ((std::vector<std::string>{ "JOYCODE_1_YAXIS", "JOYCODE_1_YAXIS_POS", "JOYCODE_1_YAXIS_NEG", "JOYCODE_1_YAXIS_REVERSE" }), forms);
}

} // anonymous namespace
