// The generic terminal and the generic keyboard: control codes and
// scrolling, the bell, drawing and the cursor blink; key lookup in both
// layouts with the modifiers, typematic repeat and its restart, and the
// column order of keys pressed together.  Keys are pressed as a user
// presses them: host keys held on a fake host keyboard, read into the
// fields by the ports' frame update.

#include "bus/rs232/terminals/generic_keyboard.h"
#include "bus/rs232/terminals/terminal.h"
#include "sound/beep.h"

#include "devices/machine/chip_test_system.h"
#include "emu/input/fake_input.h"

#include "audio/sound.h"
#include "input/inputcode.h"
#include "input/ioport.h"
#include "media/romentry.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"
#include "screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// a machine started with all its managers, and a host keyboard
class machine_fixture : public chip_test::fixture
{
protected:
	void build_with_input(std::function<void (machine_config &, device_t &)> config)
	{
		build(std::move(config));
		host_input.attach(*m_machine);
		// as after the configuration's final pass
		m_machine->ioport().set_safe_to_read(true);
		host_input.frame();
	}

	ioport_port &port(char const *tag) { return *m_machine->ioport().port(tag); }

	// configuration settings as a menu changes them, taken at the next frame
	void set_config(char const *tag, ioport_value value)
	{
		for (auto const &field : port(tag).fields())
		{
			ioport_field_user_settings settings;
			field->get_user_settings(settings);
			settings.value = value & field->mask();
			field->set_user_settings(settings);
		}
		host_input.frame();
	}

	input_test::fake_host_input host_input;
};

// "TERM_CONF" bits
constexpr ioport_value CURSOR = 0x001, BLOCK = 0x002, BLINK = 0x004, AUTO_CR = 0x040, AUTO_LF = 0x080, ECHO = 0x100;

class TerminalTest : public machine_fixture
{
protected:
	void SetUp() override
	{
		build_with_input([this] (machine_config &config, device_t &owner) {
			auto &term = add<generic_terminal_device>(config, owner, "term", GENERIC_TERMINAL);
			term.set_keyboard_callback([this] (u8 c) { sent.push_back(c); }, "test::sent");
		});
	}

	generic_terminal_device &term() { return *m_machine->root_device().subdevice<generic_terminal_device>("term"); }
	void put(std::string const &text) { for (char c : text) term().display_char(u8(c)); }
	void conf(ioport_value value) { set_config(":term:TERM_CONF", value); }

	std::string row_text(u32 row)
	{
		std::string text;
		for (u32 c = 0; c < term().width(); ++c)
			text.push_back(char(term().char_at(c, row)));
		return text;
	}

	// one screen refresh into the bitmap
	void draw()
	{
		screen_device &screen = *m_machine->root_device().subdevice<screen_device>("term:terminal_screen");
		term().update(screen, bitmap, bitmap.cliprect());
	}

	std::string sent;
	bitmap_rgb32 bitmap{ 640, 240 };
};

TEST_F(TerminalTest, ResetShowsSpacesWithTheCursorHome)
{
	EXPECT_EQ(std::string(80, ' '), row_text(0));
	EXPECT_EQ(std::string(80, ' '), row_text(23));
	EXPECT_EQ(0, term().cursor_x());
	EXPECT_EQ(0, term().cursor_y());
}

TEST_F(TerminalTest, EightyCharactersOnTheLastRowScrollOnce)
{
	put("\ntop");
	put(std::string(22, '\n'));
	ASSERT_EQ(23, term().cursor_y());
	std::string line;
	for (int i = 0; i < 80; ++i)
		line.push_back(char('0' + i % 10));
	put(line);
	EXPECT_EQ(0, term().cursor_x());
	EXPECT_EQ(23, term().cursor_y());
	EXPECT_EQ(line, row_text(22));
	EXPECT_EQ(std::string(80, ' '), row_text(23));
	// "top" went up by one row only
	EXPECT_EQ("top", row_text(0).substr(0, 3));
}

TEST_F(TerminalTest, ControlCodesMoveTheCursorAsTheTableSays)
{
	struct code_case { char const *what; u8 x, y; std::string input; u8 expect_x, expect_y; };
	code_case const cases[] = {
		{ "tab from 78", 78, 0, "\t", 79, 0 },
		{ "tab from 79 stays", 79, 0, "\t", 79, 0 },
		{ "tab from 5", 5, 0, "\t", 8, 0 },
		{ "tab from 0", 0, 0, "\t", 8, 0 },
		{ "up at row 0 stays", 3, 0, "\x0b", 3, 0 },
		{ "up", 3, 5, "\x0b", 3, 4 },
		{ "backspace at column 0 stays", 0, 2, "\x08", 0, 2 },
		{ "backspace", 4, 2, "\x08", 3, 2 },
		{ "line feed returns the carriage", 7, 2, "\n", 0, 3 },
		{ "carriage return", 7, 2, "\r", 0, 2 },
		{ "home", 7, 9, "\x1e", 0, 0 },
		{ "delete is ignored", 7, 2, "\x7f", 7, 2 },
		{ "unlisted codes are ignored", 7, 2, std::string("\x00\x01\x05\x0e\x1b\x1f", 6), 7, 2 },
	};
	for (code_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		put("\x0c");
		put(std::string(c.y, '\n'));
		put(std::string(c.x, ' '));
		ASSERT_EQ(c.x, term().cursor_x());
		ASSERT_EQ(c.y, term().cursor_y());
		put(c.input);
		EXPECT_EQ(c.expect_x, term().cursor_x());
		EXPECT_EQ(c.expect_y, term().cursor_y());
	}
}

TEST_F(TerminalTest, LineFeedAndCarriageReturnFollowTheirSettings)
{
	put("A\nB");
	EXPECT_EQ('A', term().char_at(0, 0));
	EXPECT_EQ('B', term().char_at(0, 1));

	// without "Auto CR on LF" the column stays
	conf(CURSOR | BLOCK | BLINK);
	put("\x0c" "AB\nC");
	EXPECT_EQ('C', term().char_at(2, 1));

	// "Auto LF on CR" with "Auto CR on LF": the next row's first column
	conf(AUTO_CR | AUTO_LF);
	put("\x0c" "AB\rC");
	EXPECT_EQ('C', term().char_at(0, 1));
	EXPECT_EQ(' ', term().char_at(0, 2));

	// a line feed on the last row scrolls
	put("\x0c" "X");
	put(std::string(23, '\n'));
	put("\n");
	EXPECT_EQ(23, term().cursor_y());
	EXPECT_EQ(std::string(80, ' '), row_text(0));
}

TEST_F(TerminalTest, FormFeedClearsAndHomes)
{
	put("hello\n\nworld");
	put("\x0c");
	for (u32 r = 0; r < 24; ++r)
		EXPECT_EQ(std::string(80, ' '), row_text(r)) << r;
	EXPECT_EQ(0, term().cursor_x());
	EXPECT_EQ(0, term().cursor_y());
}

TEST_F(TerminalTest, BellSounds2000HzForAQuarterSecond)
{
	beep_device &beeper = *m_machine->root_device().subdevice<beep_device>("term:beeper");
	EXPECT_EQ(2000u, beeper.clock());
	attotime const start = now();
	put("\x07");
	EXPECT_EQ(start + attotime::from_msec(250), term().bell_timer().expire());

	// the beeper's output: a tone while the bell rings, then silence
	auto const loud = [&beeper] (attotime const &from)
	{
		stream_read_view const view = beeper.stream()->generate_until(from, from + attotime::from_msec(2), 0);
		float peak = 0;
		for (int i = 0; i < view.samples(); ++i)
			peak = std::max(peak, std::fabs(view.get(i)));
		return peak;
	};
	run_until(start + attotime::from_msec(100));
	EXPECT_GT(loud(now()), 0.0f);
	run_until(start + attotime::from_msec(251));
	EXPECT_FALSE(term().bell_timer().enabled());
	EXPECT_EQ(0.0f, loud(now()));
}

TEST_F(TerminalTest, GlyphsDrawInTheChosenColour)
{
	conf(AUTO_CR);                 // no cursor over the glyph
	put("A");
	u8 const rows_of_a[10] = { 0x00, 0x10, 0x28, 0x44, 0x82, 0xfe, 0x82, 0x82, 0x00, 0x00 };
	struct colour_case { ioport_value color; u32 pixel; };
	for (colour_case const &c : { colour_case{ 0x00, 0xff00ff00 }, colour_case{ 0x10, 0xfff7aa00 }, colour_case{ 0x20, 0xffffffff }, colour_case{ 0x30, 0xff00ff00 } })
	{
		SCOPED_TRACE(c.color);
		conf(AUTO_CR | c.color);
		draw();
		for (int line = 0; line < 10; ++line)
			for (int x = 0; x < 8; ++x)
				EXPECT_EQ((rows_of_a[line] & (0x80 >> x)) ? c.pixel : 0u, bitmap.pix(line, x)) << "line " << line << " x " << x;
		// the rest of the cell row is blank
		EXPECT_EQ(0u, bitmap.pix(5, 8));
	}
}

TEST_F(TerminalTest, TheFontKeepsItsQuotedRows)
{
	u8 const underscore[10] = { 0, 0, 0, 0, 0, 0, 0, 0xfe, 0, 0 };
	u8 const g[10] = { 0x00, 0x00, 0x00, 0x7c, 0x84, 0x84, 0x7c, 0x04, 0x84, 0x78 };
	u8 const diamond[10] = { 0x00, 0x10, 0x38, 0x7c, 0xfe, 0x7c, 0x38, 0x10, 0x00, 0x00 };
	for (int line = 0; line < 16; ++line)
	{
		EXPECT_EQ(line < 10 ? underscore[line] : 0, generic_terminal_device::font[int('_')][line]);
		EXPECT_EQ(line < 10 ? g[line] : 0, generic_terminal_device::font[int('g')][line]);
		EXPECT_EQ(line < 10 ? diamond[line] : 0, generic_terminal_device::font[0x01][line]);
		EXPECT_EQ(0, generic_terminal_device::font[int(' ')][line]);
		EXPECT_EQ(0, generic_terminal_device::font[0x80][line]);
	}
}

TEST_F(TerminalTest, TheCursorBlinksEightFramesOnEightOff)
{
	// the block cursor lights the whole cell at the cursor, by the screen's
	// frames: drawn once every frame, or every fifth, or twice a frame
	screen_device &screen = *m_machine->root_device().subdevice<screen_device>("term:terminal_screen");
	for (int const every : { 1, 5 })
		for (int step = 0; step < 32; ++step)
		{
			u64 const until = screen.frame_number() + u64(every);
			while (screen.frame_number() < until)
				run_until(now() + attotime::from_msec(5));
			u64 const frame = screen.frame_number();
			for (int twice = 0; twice < 2; ++twice)
			{
				draw();
				bool const lit = bitmap.pix(0, 0) != 0 && bitmap.pix(9, 7) != 0;
				EXPECT_EQ((frame & 8) == 0, lit) << "frame " << frame << ", drawn every " << every;
			}
		}

	// an underline cursor lights only the tenth line; without blinking it stays
	conf(CURSOR | AUTO_CR);
	for (int frame = 0; frame < 16; ++frame)
	{
		draw();
		EXPECT_EQ(0xff00ff00, bitmap.pix(9, 0)) << frame;
		EXPECT_EQ(0u, bitmap.pix(8, 0)) << frame;
	}
}

TEST_F(TerminalTest, TypedCharactersAreSentAndEchoedWhenAsked)
{
	term().kbd_put('x');
	EXPECT_EQ("x", sent);
	EXPECT_EQ(' ', term().char_at(0, 0));
	conf(CURSOR | BLOCK | BLINK | AUTO_CR | ECHO);
	term().kbd_put('y');
	EXPECT_EQ("xy", sent);
	EXPECT_EQ('y', term().char_at(0, 0));
}

TEST_F(TerminalTest, ASaveMidLineRestoresBufferAndCursor)
{
	put("half a li");
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> state(save.total_state_size());
	ASSERT_EQ(state_result::ok, save.write_to_buffer(state.data(), state.size()));
	put("\x0c" "other");
	ASSERT_EQ(state_result::ok, save.read_buffer_span(state.data(), state.size()));
	EXPECT_EQ("half a li", row_text(0).substr(0, 9));
	EXPECT_EQ(9, term().cursor_x());
}


// the keyboard alone, its characters recorded with their times
class KeyboardTest : public machine_fixture
{
protected:
	void SetUp() override
	{
		build_with_input([this] (machine_config &config, device_t &owner) {
			auto &kbd = add<generic_keyboard_device>(config, owner, "kbd", GENERIC_KEYBOARD);
			kbd.set_keyboard_callback([this] (u8 c) { chars.push_back({ c, now() }); }, "test::chars");
		});
	}

	struct typed { u8 ch; attotime when; };

	void key(input_item_id id, bool down)
	{
		host_input.key(id, down);
		host_input.frame();
	}
	void cfg(ioport_value value) { set_config(":kbd:GENKBD_CFG", value); }

	// presses with the modifier keys held, lets go 10 ms later; the characters
	std::string stroke(input_item_id id, std::vector<input_item_id> const &mods = {})
	{
		chars.clear();
		for (input_item_id m : mods)
			key(m, true);
		run_for(attotime::from_msec(5));
		key(id, true);
		run_for(attotime::from_msec(10));
		key(id, false);
		for (input_item_id m : mods)
			key(m, false);
		run_for(attotime::from_msec(5));
		std::string text;
		for (typed const &t : chars)
			text.push_back(char(t.ch));
		return text;
	}

	// holds the key for the time given; the times of the characters after the first
	std::vector<double> repeat_gaps(input_item_id id, attotime const &hold)
	{
		chars.clear();
		key(id, true);
		run_for(hold);
		key(id, false);
		run_for(attotime::from_msec(5));
		std::vector<double> gaps;
		for (size_t i = 1; i < chars.size(); ++i)
			gaps.push_back((chars[i].when - chars[i - 1].when).as_double());
		return gaps;
	}

	std::vector<typed> chars;
};

TEST_F(KeyboardTest, KeysGiveTheTablesCharactersWithTheModifiers)
{
	struct key_case { char const *what; ioport_value layout; input_item_id key; std::vector<input_item_id> mods; std::string expected; };
	key_case const cases[] = {
		{ "a", 0, ITEM_ID_A, {}, "a" },
		{ "Shift+a", 0, ITEM_ID_A, { ITEM_ID_LSHIFT }, "A" },
		{ "Ctrl+Shift+A", 0, ITEM_ID_A, { ITEM_ID_LCONTROL, ITEM_ID_RSHIFT }, "\x01" },
		{ "Meta+a", 0, ITEM_ID_A, { ITEM_ID_LALT }, "\xe1" },
		{ "Ctrl+Space", 0, ITEM_ID_SPACE, { ITEM_ID_LCONTROL }, std::string(1, '\0') },
		{ "Shift+2 ANSI", 0, ITEM_ID_2, { ITEM_ID_LSHIFT }, "@" },
		{ "Shift+2 JIS", 1, ITEM_ID_2, { ITEM_ID_LSHIFT }, "\"" },
		{ "Shift+0 JIS gives nothing", 1, ITEM_ID_0, { ITEM_ID_LSHIFT }, "" },
		{ "0 JIS", 1, ITEM_ID_0, {}, "0" },
		{ "Ctrl+[ JIS", 1, ITEM_ID_OPENBRACE, { ITEM_ID_LCONTROL }, std::string(1, '\0') },
		{ "Return", 0, ITEM_ID_ENTER, {}, "\r" },
		{ "Linefeed", 0, ITEM_ID_INSERT, { ITEM_ID_LSHIFT }, "\n" },
		{ "Shift+backslash2", 0, ITEM_ID_BACKSLASH2, { ITEM_ID_LSHIFT }, "_" },
	};
	for (key_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		cfg(0x9c | c.layout);
		EXPECT_EQ(c.expected, stroke(c.key, c.mods));
	}
}

TEST_F(KeyboardTest, CapsLockShiftsLettersOnly)
{
	key(ITEM_ID_CAPSLOCK, true);
	key(ITEM_ID_CAPSLOCK, false);
	EXPECT_EQ("A", stroke(ITEM_ID_A));
	EXPECT_EQ("a", stroke(ITEM_ID_A, { ITEM_ID_LSHIFT }));
	EXPECT_EQ("1", stroke(ITEM_ID_1));
	EXPECT_EQ(";", stroke(ITEM_ID_COLON));
	EXPECT_EQ("!", stroke(ITEM_ID_1, { ITEM_ID_LSHIFT }));
}

TEST_F(KeyboardTest, HeldKeyRepeatsAfterTheDelayAtTheRate)
{
	std::vector<double> gaps = repeat_gaps(ITEM_ID_A, attotime::from_msec(1000));
	// at once, 0.75 s later, then every 0.1 s: 0.75, 0.85, 0.95
	ASSERT_EQ(3u, gaps.size());
	EXPECT_NEAR(0.75, gaps[0], 1e-9);
	EXPECT_NEAR(0.1, gaps[1], 1e-9);
	EXPECT_NEAR(0.1, gaps[2], 1e-9);
	for (typed const &t : chars)
		EXPECT_EQ('a', t.ch);

	// the fastest rate and the shortest delay
	cfg(0xf8);
	gaps = repeat_gaps(ITEM_ID_A, attotime::from_msec(400));
	ASSERT_GE(gaps.size(), 3u);
	EXPECT_NEAR(0.25, gaps[0], 1e-9);
	EXPECT_NEAR(1.0 / 30, gaps[1], 1e-9);

	// the slowest rate: every 0.5 s
	cfg(0x00);
	gaps = repeat_gaps(ITEM_ID_A, attotime::from_msec(1300));
	// at once, 0.25, 0.75 and 1.25 s
	ASSERT_EQ(3u, gaps.size());
	EXPECT_NEAR(0.25, gaps[0], 1e-9);
	EXPECT_NEAR(0.5, gaps[1], 1e-9);
	EXPECT_NEAR(0.5, gaps[2], 1e-9);
}

TEST_F(KeyboardTest, TypematicTimesFollowTheRateFormula)
{
	struct rate_case { ioport_value cfg; double delay; double period; };
	rate_case const cases[] = {
		{ 0x98, 0.25, 24.0 / 240 }, { 0x9c, 0.75, 24.0 / 240 }, { 0x9e, 1.0, 24.0 / 240 }, { 0x9a, 0.5, 24.0 / 240 },
		{ 0xf8, 0.25, 8.0 / 240 }, { 0x00, 0.25, 120.0 / 240 }, { 0x08, 0.25, 112.0 / 240 }, { 0x80, 0.25, 15.0 * 2 / 240 },
	};
	for (rate_case const &c : cases)
	{
		SCOPED_TRACE(c.cfg);
		EXPECT_NEAR(c.delay, generic_keyboard_device::typematic_delay(c.cfg).as_double(), 1e-12);
		EXPECT_NEAR(c.period, generic_keyboard_device::typematic_period(c.cfg).as_double(), 1e-12);
	}
}

TEST_F(KeyboardTest, ShiftDuringARepeatRestartsTheDelay)
{
	chars.clear();
	key(ITEM_ID_A, true);
	run_for(attotime::from_msec(800));        // 'a', then one repeat at 0.75 s
	ASSERT_EQ(2u, chars.size());
	attotime const shifted = now();
	key(ITEM_ID_LSHIFT, true);
	run_for(attotime::from_msec(700));
	// the delay starts again: nothing within 0.7 s of Shift
	EXPECT_EQ(2u, chars.size());
	run_for(attotime::from_msec(200));
	ASSERT_EQ(4u, chars.size());
	EXPECT_EQ('A', chars[2].ch);
	EXPECT_EQ('A', chars[3].ch);
	// 0.75 s after the scan that saw Shift, at most a matrix scan late
	double const after = (chars[2].when - shifted).as_double();
	EXPECT_GE(after, 0.75);
	EXPECT_LE(after, 0.75 + 4.0 / 2400 + 1e-9);
	// letting go of another key leaves the repeat running
	key(ITEM_ID_LSHIFT, false);
	key(ITEM_ID_A, false);
}

TEST_F(KeyboardTest, KeysOfOneRowComeInColumnOrder)
{
	// D (column 3) and A (column 1) of row 2 seen in the same scan
	host_input.key(ITEM_ID_D, true);
	host_input.key(ITEM_ID_A, true);
	host_input.frame();
	run_for(attotime::from_msec(5));
	ASSERT_EQ(2u, chars.size());
	EXPECT_EQ('a', chars[0].ch);
	EXPECT_EQ('d', chars[1].ch);
	EXPECT_EQ(chars[0].when, chars[1].when);
}

} // anonymous namespace
