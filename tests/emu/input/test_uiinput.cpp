// The UI input manager: the event ring and the mouse state, and the sampled
// UI input types with their once and repeat reads on a fake host clock.

#include "emu/input/ioport_fixture.h"

#include "input/ioport.h"
#include "input/uiinput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ioport_test::ioport_machine;

namespace {

class UiInput : public ::testing::Test
{
protected:
	UiInput()
	{
		m.start(ioport_test::port_devices({ }));
		m.load_settings();
		ui().set_tick_source({ [this] () { return now_ms; }, [] () -> s64 { return 1000; } });
	}

	ui_input_manager &ui() { return m.machine().ui_input(); }

	// the UI's frame with the Enter key (UI Select) held or not
	void frame(bool enter)
	{
		m.keyboard.state[ITEM_ID_ENTER] = enter ? 1 : 0;
		ui().frame_update();
	}

	ioport_machine m;
	s64 now_ms = 5000;
};

TEST_F(UiInput, TheRingHoldsOneHundredAndTwentySevenEvents)
{
	render_target *const window = reinterpret_cast<render_target *>(0x1000);
	render_target *const other = reinterpret_cast<render_target *>(0x2000);
	for (int i = 0; i < 126; ++i)
		ASSERT_TRUE(ui().queue_char(window, char32_t('a' + i % 26)));
	EXPECT_TRUE(ui().queue_mouse_move(window, 10, 20));
	// full: refused, but the mouse state still follows
	EXPECT_FALSE(ui().queue_mouse_move(window, 30, 40));
	EXPECT_FALSE(ui().queue_mouse_down(window, 30, 40));
	s32 x, y;
	bool button;
	EXPECT_EQ(window, ui().find_mouse(&x, &y, &button));
	EXPECT_EQ(30, x);
	EXPECT_EQ(40, y);
	EXPECT_TRUE(button);

	ui_input_event event;
	ASSERT_TRUE(ui().take_event(event));
	EXPECT_EQ(ui_input_event::type::IME_CHAR, event.event_type);
	EXPECT_EQ(U'a', event.ch);

	// a leave for another window changes nothing but is queued
	EXPECT_TRUE(ui().queue_mouse_leave(other));
	EXPECT_EQ(window, ui().find_mouse());
	for (int i = 0; i < 125; ++i)
		ASSERT_TRUE(ui().take_event(event));
	ASSERT_TRUE(ui().take_event(event));
	EXPECT_EQ(ui_input_event::type::MOUSE_MOVE, event.event_type);
	EXPECT_EQ(10, event.mouse_x);
	ASSERT_TRUE(ui().take_event(event));
	EXPECT_EQ(ui_input_event::type::MOUSE_LEAVE, event.event_type);
	EXPECT_FALSE(ui().take_event(event));
	EXPECT_EQ(ui_input_event::type::NONE, event.event_type);

	// the window's own leave clears the mouse
	ui().queue_mouse_leave(window);
	EXPECT_EQ(nullptr, ui().find_mouse(&x, &y));
	EXPECT_EQ(-1, x);
	EXPECT_EQ(-1, y);
}

// Keys pressed and let go come in their order among the characters, and
// the key reader gets every key and character as it is queued, the ones
// the full ring refuses and a clear empties too, and no other event.
TEST_F(UiInput, KeyEventsKeepTheirOrderAndTheKeyReaderGetsEveryOne)
{
	render_target *const window = reinterpret_cast<render_target *>(0x1000);
	std::vector<ui_input_event> read;
	ui().set_key_reader([&read] (ui_input_event const &event) { read.push_back(event); });
	EXPECT_TRUE(ui().queue_char(window, U'g'));
	EXPECT_TRUE(ui().queue_key(window, ITEM_ID_ENTER, true));
	EXPECT_TRUE(ui().queue_mouse_move(window, 1, 2));
	EXPECT_TRUE(ui().queue_key(window, ITEM_ID_ENTER, false));
	EXPECT_TRUE(ui().queue_char(window, U'p'));
	struct { ui_input_event::type type; int item; char32_t ch; } const expected[] = {
		{ ui_input_event::type::IME_CHAR, 0, U'g' },
		{ ui_input_event::type::KEY_DOWN, ITEM_ID_ENTER, 0 },
		{ ui_input_event::type::KEY_UP, ITEM_ID_ENTER, 0 },
		{ ui_input_event::type::IME_CHAR, 0, U'p' } };
	ui_input_event event;
	ASSERT_EQ(std::size(expected), read.size());
	for (std::size_t at = 0; at < std::size(expected); ++at)
	{
		ASSERT_TRUE(ui().take_event(event));
		if (event.event_type == ui_input_event::type::MOUSE_MOVE)
		{
			ASSERT_TRUE(ui().take_event(event));
		}
		EXPECT_EQ(expected[at].type, event.event_type) << at;
		EXPECT_EQ(expected[at].item, event.item) << at;
		EXPECT_EQ(expected[at].ch, event.ch) << at;
		EXPECT_EQ(expected[at].type, read[at].event_type) << at;
		EXPECT_EQ(expected[at].item, read[at].item) << at;
		EXPECT_EQ(expected[at].ch, read[at].ch) << at;
	}
	EXPECT_FALSE(ui().take_event(event));

	// the full ring (127 events) refuses them, a clear empties them: the
	// reader has them all the same
	read.clear();
	for (int i = 0; i < 126; ++i)
		ASSERT_TRUE(ui().queue_mouse_move(window, i, i));
	EXPECT_TRUE(ui().queue_key(window, ITEM_ID_A, true));
	EXPECT_FALSE(ui().queue_char(window, U'a'));
	EXPECT_FALSE(ui().queue_key(window, ITEM_ID_A, false));
	ui().clear_state();
	EXPECT_FALSE(ui().take_event(event));
	ASSERT_EQ(3u, read.size());
	EXPECT_EQ(ui_input_event::type::KEY_DOWN, read[0].event_type);
	EXPECT_EQ(U'a', read[1].ch);
	EXPECT_EQ(ui_input_event::type::KEY_UP, read[2].event_type);
	ui().set_key_reader(nullptr);
}

TEST_F(UiInput, WheelEventsKeepTheirMotion)
{
	EXPECT_TRUE(ui().queue_mouse_wheel(nullptr, 5, 6, -120, 3));
	ui_input_event event;
	ASSERT_TRUE(ui().take_event(event));
	EXPECT_EQ(ui_input_event::type::MOUSE_WHEEL, event.event_type);
	EXPECT_EQ(-120, event.zdelta);
	EXPECT_EQ(3, event.num_lines);
}

TEST_F(UiInput, AHeldKeyIsPressedOnce)
{
	int count = 0;
	for (int i = 0; i < 10; ++i)
	{
		frame(true);
		now_ms += 16;
		count += ui().pressed(IPT_UI_SELECT) ? 1 : 0;
	}
	EXPECT_EQ(1, count);
	frame(false);
	EXPECT_FALSE(ui().pressed(IPT_UI_SELECT));
	frame(true);
	EXPECT_TRUE(ui().pressed(IPT_UI_SELECT));

	// types outside the table read released
	EXPECT_FALSE(ui().pressed(-1));
	EXPECT_FALSE(ui().pressed(IPT_COUNT));
	EXPECT_FALSE(ui().pressed_repeat(1000, 6));
}

// A press is the press edge of a key the type waits for, with the
// modifiers as they stood then: Enter with Alt is no UI Select, and Alt let
// go first while Enter stays held does not make it one; Enter pressed alone
// is.
TEST_F(UiInput, AModifierLetGoFirstMakesNoPress)
{
	struct { char const *what; bool alt, enter, pressed; } const frames[] = {
		{ "Alt down", true, false, false },
		{ "Enter with Alt", true, true, false },
		{ "Alt let go first", false, true, false },
		{ "still held", false, true, false },
		{ "Enter let go", false, false, false },
		{ "Enter alone", false, true, true },
		{ "Enter held", false, true, false },
		{ "Alt down while Enter is held", true, true, false },
		{ "Alt up again", false, true, false } };
	for (auto const &f : frames)
	{
		m.keyboard.state[ITEM_ID_LALT] = f.alt ? 1 : 0;
		frame(f.enter);
		EXPECT_EQ(f.pressed, ui().pressed(IPT_UI_SELECT)) << f.what;
		now_ms += 16;
	}
}

TEST_F(UiInput, RepeatsComeAfterThreePeriodsThenEveryPeriod)
{
	frame(true);
	std::vector<s64> hits;
	for (s64 ms = 0; ms <= 600; ms += 10)
	{
		now_ms = 5000 + ms;
		if (ui().pressed_repeat(IPT_UI_SELECT, 6))
			hits.push_back(ms);
	}
	EXPECT_EQ((std::vector<s64>{ 0, 300, 400, 500, 600 }), hits);

	// speed 0: once per press (the UI polls every frame, and so sees the
	// release)
	frame(false);
	EXPECT_FALSE(ui().pressed_repeat(IPT_UI_SELECT, 0));
	frame(true);
	hits.clear();
	for (s64 ms = 0; ms <= 600; ms += 10)
	{
		now_ms = 9000 + ms;
		if (ui().pressed_repeat(IPT_UI_SELECT, 0))
			hits.push_back(ms);
	}
	EXPECT_EQ((std::vector<s64>{ 0 }), hits);
}

TEST_F(UiInput, AfterAResetAHeldKeyWaitsForItsRelease)
{
	frame(true);
	ui().clear_state();
	frame(true);
	EXPECT_FALSE(ui().pressed(IPT_UI_SELECT));
	frame(false);
	frame(true);
	EXPECT_TRUE(ui().pressed(IPT_UI_SELECT));
}

// A menu opened or closed in a frame clears the types as that frame's reads
// see the keys (the last poll, the one the sampling before read): a type
// held then waits for its release; a key that goes down after the clear, and
// reads held at the next sampling, is a press, as a tap on a menu that came
// on the screen before the frame's poll.  A clear outside a frame's reads
// (the debugger's own loop) holds every type.
TEST_F(UiInput, AClearHoldsTheTypesItsFrameReadsHeld)
{
	struct { char const *what; bool alt_at_clear, enter_at_clear, in_frame, alt_after, enter_after, pressed; } const cases[] = {
		{ "nothing held at the clear, Enter down after it", false, false, true, false, true, true },
		{ "Enter held across the clear", false, true, true, false, true, false },
		{ "Enter with Alt held across the clear, Alt let go first", true, true, true, false, true, false },
		{ "Alt held at the clear, Enter down after Alt's release", true, false, true, false, true, true },
		{ "a clear outside a frame's reads, Enter down after it", false, false, false, false, true, false },
		{ "the same with Enter held across it", false, true, false, false, true, false } };
	for (auto const &c : cases)
	{
		m.keyboard.state[ITEM_ID_LALT] = 0;
		frame(false);
		m.keyboard.state[ITEM_ID_LALT] = c.alt_at_clear ? 1 : 0;
		frame(c.enter_at_clear);
		ui().pressed(IPT_UI_SELECT);
		now_ms += 16;
		if (c.in_frame)
		{
			input_manager::frame_read_scope const last_poll(&m.machine().input(), true);
			ui().clear_state();
		}
		else
		{
			ui().clear_state();
		}
		m.keyboard.state[ITEM_ID_LALT] = c.alt_after ? 1 : 0;
		frame(c.enter_after);
		EXPECT_EQ(c.pressed, ui().pressed(IPT_UI_SELECT)) << c.what;
		// a type held across the clear is pressed again once let go (the
		// reader reads it every frame, as a menu does)
		frame(false);
		EXPECT_FALSE(ui().pressed(IPT_UI_SELECT)) << c.what << ", then let go";
		frame(true);
		EXPECT_TRUE(ui().pressed(IPT_UI_SELECT)) << c.what << ", then let go and pressed";
		now_ms += 16;
	}
}

// A press no reader took that came after the last press taken stays a press
// across a clear: Tab opens the menu, Escape typed right after it (pressed
// at the next sampling, before the menu came) is the menu's.  Escape
// pressed with Tab, at the sampling that Tab's press was taken from, is
// held, as is one already taken.
TEST_F(UiInput, APressAfterTheLastOneTakenStaysAPressAcrossAClear)
{
	struct { char const *what; bool escape_with_tab; bool escape_taken; bool pressed; } const cases[] = {
		{ "Escape pressed at the sampling after Tab's", false, false, true },
		{ "Escape pressed with Tab", true, false, false },
		{ "Escape pressed after Tab and taken", false, true, false } };
	for (auto const &c : cases)
	{
		m.keyboard.state[ITEM_ID_TAB] = 0;
		m.keyboard.state[ITEM_ID_ESC] = 0;
		ui().frame_update();
		m.keyboard.state[ITEM_ID_TAB] = 1;
		m.keyboard.state[ITEM_ID_ESC] = c.escape_with_tab ? 1 : 0;
		ui().frame_update();
		EXPECT_TRUE(ui().pressed(IPT_UI_CONFIGURE)) << c.what;
		m.keyboard.state[ITEM_ID_ESC] = 1;
		ui().frame_update();
		if (c.escape_taken)
		{
			EXPECT_TRUE(ui().pressed(IPT_UI_CANCEL)) << c.what;
		}
		{
			input_manager::frame_read_scope const last_poll(&m.machine().input(), true);
			ui().clear_state();
		}
		EXPECT_EQ(c.pressed, ui().pressed(IPT_UI_CANCEL)) << c.what;
		EXPECT_FALSE(ui().pressed(IPT_UI_CONFIGURE)) << c.what << ": Tab, held, is no press again";
		now_ms += 16;
	}
}

// A tap sampled pressed and let go at the next sampling, before a reader
// took it (a slow host's frames: the menu's frame between took a typed
// character, which reads no key): while a menu shows it stays a press
// until taken, then goes at the next sampling; without a menu it is gone
// at once, so a key typed into the machine is not the next menu's.  A
// press taken before its release goes as ever, and so does one the
// frame's readers looked past, reading another type.
TEST_F(UiInput, AnUntakenTapStaysAPressWhileAMenuShows)
{
	struct { char const *what; bool menu; bool taken_first; bool other_read; bool pressed_after; } const cases[] = {
		{ "menu, not looked at", true, false, false, true },
		{ "no menu, not looked at", false, false, false, false },
		{ "menu, taken before the release", true, true, false, false },
		{ "menu, another type looked at", true, false, true, false } };
	for (auto const &c : cases)
	{
		m.ui().menu = c.menu;
		frame(false);
		EXPECT_FALSE(ui().pressed(IPT_UI_SELECT)) << c.what;
		frame(true);
		if (c.taken_first)
		{
			EXPECT_TRUE(ui().pressed(IPT_UI_SELECT)) << c.what;
		}
		if (c.other_read)
		{
			EXPECT_FALSE(ui().pressed(IPT_UI_CANCEL)) << c.what;
		}
		frame(false);
		frame(false);
		EXPECT_EQ(c.pressed_after, ui().pressed(IPT_UI_SELECT)) << c.what;
		// taken, it is gone at the next sampling
		frame(false);
		EXPECT_FALSE(ui().pressed(IPT_UI_SELECT)) << c.what;
		now_ms += 16;
	}
	m.ui().menu = false;
}

TEST_F(UiInput, DisabledPressesReadReleased)
{
	ui().set_presses_enabled(false);
	frame(true);
	EXPECT_FALSE(ui().pressed(IPT_UI_SELECT));
	ui().set_presses_enabled(true);
	frame(true);
	EXPECT_TRUE(ui().pressed(IPT_UI_SELECT));
}

} // anonymous namespace

// A key whose press presses a type the in-game handler read at its last run
// is the interface's: the ports do not give it to the machine in that
// frame, nor while it is held.  That holds for a type read as held (fast
// forward, which acts while its key is down) as for one read as pressed.
// A type read by another reader (a script, a menu) takes no key from the
// machine, and neither does one the handler did not read.
TEST(UiInputTakenKeys, AKeyOfATypeTheHandlerReadsIsWithheldFromTheMachine)
{
	struct test_case { char const *what; bool by_handler; int type; bool read_held; input_item_id key; ioport_value wanted; };
	test_case const cases[] = {
			{ "UI Select read by the handler", true, IPT_UI_SELECT, false, ITEM_ID_ENTER, 0x00 },
			{ "UI Select read by another reader", false, IPT_UI_SELECT, false, ITEM_ID_ENTER, 0x01 },
			{ "another type read by the handler", true, IPT_UI_CANCEL, false, ITEM_ID_ENTER, 0x01 },
			{ "Fast Forward read held by the handler", true, IPT_UI_FAST_FORWARD, true, ITEM_ID_INSERT, 0x00 },
			{ "Fast Forward read held by another reader", false, IPT_UI_FAST_FORWARD, true, ITEM_ID_INSERT, 0x01 } };
	for (test_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		ioport_machine m;
		input_code const key = keycode(c.key);
		m.start(ioport_test::port_devices({ { "dev", [key] (port_definition_builder &b)
		{
			b.begin_port("IN0");
			b.alloc_field(IPT_KEYBOARD, 0, 0x01, "Key").add_field_code(SEQ_TYPE_STANDARD, key);
		} } }));
		m.load_settings();
		ui_input_manager &ui = m.machine().ui_input();
		ui.frame_update();
		m.frame();
		if (c.by_handler)
			ui.begin_taking_reads();
		EXPECT_FALSE(c.read_held ? ui.held(c.type) : ui.pressed(c.type));
		if (c.by_handler)
			ui.end_taking_reads();
		// the frame of the press: the interface samples, then the ports
		m.keyboard.state[c.key] = 1;
		ui.frame_update();
		m.frame();
		EXPECT_EQ(c.wanted, m.port(":dev:IN0").read()) << "the frame of the press";
		ui.frame_update();
		m.frame();
		EXPECT_EQ(c.wanted, m.port(":dev:IN0").read()) << "held";
	}
}

// The characters a key types are withheld with the key: those of a press
// that pressed a type the in-game handler read (P for the pause; Tab,
// whose character the host gives before its press), and those of a key
// pressed while a menu showed (Return), its repeats too, until it is let
// go; a press again, of a type the handler no longer reads, types.  A
// character waits in the queue until a sampling saw its key's press (the
// host's poll may show it a frame late), or three samplings went by with
// the key never shown held.
TEST(UiInputTakenKeys, TheCharactersOfATakenKeyAreWithheldUntilItIsLetGo)
{
	struct test_case
	{
		char const *what;
		int type;              // read by the handler before the press
		bool menu;             // a menu shows at the press
		int item;
		char32_t ch;
		bool char_first;       // the character comes before the press
		int late;              // samplings the poll shows the key released first
		char const *first;     // typed at the press ('_' for a withheld character)
		char const *repeat;
	};
	test_case const cases[] = {
			{ "P, the handler's pause", IPT_UI_PAUSE, false, ITEM_ID_P, U'p', false, 0, "_", "_" },
			{ "P, the poll a sampling late", IPT_UI_PAUSE, false, ITEM_ID_P, U'p', false, 1, "_", "_" },
			{ "P, the handler reads the quit", IPT_UI_CANCEL, false, ITEM_ID_P, U'p', false, 0, "p", "p" },
			{ "Tab, the handler's menu", IPT_UI_CONFIGURE, false, ITEM_ID_TAB, U'\t', true, 0, "_", "_" },
			{ "Tab, the handler reads the pause", IPT_UI_PAUSE, false, ITEM_ID_TAB, U'\t', true, 0, "\t", "\t" },
			{ "Return in a menu", 0, true, ITEM_ID_ENTER, U'\r', true, 0, "_", "_" },
			// a press no poll shows (a key of no keyboard's) is typed
			// after the third sampling
			{ "P, a press the poll never shows", IPT_UI_PAUSE, false, ITEM_ID_P, U'p', false, 3, "p", "p" } };
	render_target *const window = reinterpret_cast<render_target *>(0x1000);
	for (test_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		ioport_machine m;
		m.start(ioport_test::port_devices({ }));
		m.load_settings();
		ui_input_manager &ui = m.machine().ui_input();
		auto const handler_reads = [&ui] (int type)
		{
			ui.begin_taking_reads();
			if (type)
				ui.pressed(type);
			ui.end_taking_reads();
		};
		auto const typed = [&ui] ()
		{
			std::string text;
			ui_input_event event;
			while (ui.take_typed_event(event))
				if (event.event_type == ui_input_event::type::IME_CHAR)
					text += event.withheld ? '_' : char(event.ch);
			return text;
		};
		auto const press = [&] ()
		{
			if (c.char_first)
				ui.queue_char(window, c.ch, c.item);
			ui.queue_key(window, c.item, true);
			if (!c.char_first)
				ui.queue_char(window, c.ch);
		};
		handler_reads(c.type);
		ui.frame_update();
		m.ui().menu = c.menu;
		press();
		m.ui().menu = false;
		for (int late = 0; late < c.late; ++late)
		{
			EXPECT_EQ("", typed()) << "before the poll shows the press, sampling " << late;
			ui.frame_update();
		}
		if (c.late < 3)
		{
			m.keyboard.state[c.item] = 1;
			ui.frame_update();
		}
		EXPECT_EQ(c.first, typed()) << "the press";
		// the host's repeat, the key held (for the poll, but where it
		// never shows it)
		ui.queue_char(window, c.ch, c.char_first ? c.item : 0);
		ui.frame_update();
		EXPECT_EQ(c.repeat, typed()) << "its repeat";

		// let go, and pressed again with the handler reading nothing
		ui.queue_key(window, c.item, false);
		m.keyboard.state[c.item] = 0;
		ui.frame_update();
		handler_reads(0);
		ui.frame_update();
		press();
		m.keyboard.state[c.item] = 1;
		ui.frame_update();
		EXPECT_EQ(std::string(1, char(c.ch)), typed()) << "pressed again";
	}
}
