// The keys as the user holds them across focus changes: the reports of an
// X server and of SDL in the order they come as a window is hidden and
// shown again (a full-screen switch) with a chord held or let go while the
// focus is away, and without the server's own reports.

#include "sdl/keyholds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using action = window_key_holds::action;
using sent = std::vector<std::pair<int, action>>;

// scan-code indices and X key numbers of Alt, Enter and A
constexpr int ALT = 0x38, ENTER = 0x1c, A = 0x1e;
constexpr int ALT_X = 64, ENTER_X = 36, A_X = 38;

// the window system's side: what the event pump tells the holds, and what
// reaches the keyboards
struct host
{
	window_key_holds holds;
	sent keyboards;
	bool server = true;             // the server's own reports come

	void send(int index, action what)
	{
		if (what != action::NONE)
			keyboards.emplace_back(index, what);
	}
	// a key the server reports going down, then SDL's event of it
	void press(int index, int number)
	{
		if (server)
		{
			holds.keys_reach_window([this] (int pressed, action what) { send(pressed, what); });
			holds.learn_key_number(index, number);
		}
		send(index, holds.key_down(index, server));
	}
	// a key the server reports let go: SDL's event follows unless SDL had
	// forgotten the key, and is left out when the report already told
	void release(int index, int number, bool sdl_event = true)
	{
		if (server)
		{
			int const taken = holds.key_number_released(number);
			if (taken >= 0)
			{
				send(taken, action::RELEASE);
				return;
			}
			holds.learn_key_number(index, number);
		}
		if (sdl_event)
			send(index, holds.key_up(index, server));
	}
	// SDL's own press or release, which the server never reported
	void sdl_press(int index) { send(index, holds.key_down(index, false)); }
	void sdl_release(int index) { send(index, holds.key_up(index, false)); }
	// the map the pump asks for, as the keys are now, and the one the
	// server sends as the window gets the focus, as they were then
	// and the one that comes right after the server's word that the focus
	// came
	void map(std::initializer_list<int> numbers) { key_map(numbers, false); }
	void sent_map(std::initializer_list<int> numbers) { key_map(numbers, true); }
	void focus_map(std::initializer_list<int> numbers) { key_map(numbers, true, true); }
	void key_map(std::initializer_list<int> numbers, bool sent, bool with_focus = false)
	{
		std::array<std::uint8_t, 32> bits{};
		for (int number : numbers)
			bits[number / 8] |= std::uint8_t(1 << (number % 8));
		auto const to_keyboards = [this] (int index, action what) { send(index, what); };
		if (with_focus)
			holds.focus_key_map(bits.data(), to_keyboards);
		else if (sent)
			holds.sent_key_map(bits.data(), to_keyboards);
		else
			holds.key_map(bits.data(), to_keyboards);
	}
	sent take() { return std::exchange(keyboards, sent()); }
	// the keys pressed, then the window hidden with them held: SDL lets them
	// go, last first, and says the focus left; what the keyboards got is
	// taken
	void held_as_the_focus_leaves(int first, int first_number, int second, int second_number)
	{
		press(first, first_number);
		press(second, second_number);
		sdl_release(second);
		sdl_release(first);
		holds.focus_lost();
		take();
	}
};

// Alt+Enter held down while the window is hidden and shown again: SDL lets
// both go as the focus leaves, presses Alt again as it comes back and Enter
// with its next repeat; the server's map says both are still held.  One
// press for every reader: neither is let go, Alt's and Enter's presses
// again change nothing, and Enter let go and pressed again is a press.
TEST(window_key_holds, a_chord_held_across_a_focus_change_is_one_hold)
{
	host h;
	h.press(ALT, ALT_X);
	h.press(ENTER, ENTER_X);
	EXPECT_EQ((sent{ { ALT, action::PRESS }, { ENTER, action::PRESS } }), h.take());

	h.sdl_release(ENTER);
	h.sdl_release(ALT);
	h.holds.focus_lost();
	EXPECT_EQ(sent(), h.take());
	EXPECT_TRUE(h.holds.held(ALT) && h.holds.held(ENTER));
	EXPECT_TRUE(h.holds.in_doubt(ALT) && h.holds.in_doubt(ENTER) && h.holds.any_in_doubt());

	// the pump's map while the focus is away, then the one the server sends
	// as it comes back
	h.map({ ALT_X, ENTER_X });
	EXPECT_TRUE(h.holds.in_doubt(ALT) && h.holds.in_doubt(ENTER));
	h.holds.focus_gained();
	h.sdl_press(ALT);
	h.sent_map({ ALT_X, ENTER_X });
	EXPECT_EQ(sent(), h.take());
	EXPECT_FALSE(h.holds.any_in_doubt());

	// the next repeat, which SDL reports as a press of a key it forgot
	h.press(ENTER, ENTER_X);
	h.press(ENTER, ENTER_X);
	EXPECT_EQ(sent(), h.take());

	h.release(ENTER, ENTER_X);
	h.press(ENTER, ENTER_X);
	h.release(ALT, ALT_X);
	EXPECT_EQ((sent{ { ENTER, action::RELEASE }, { ENTER, action::PRESS }, { ALT, action::RELEASE } }), h.take());
}

// The keys held as the focus left, let go while it was away: the map the
// pump asks for while the focus is away, or the one that comes with the
// focus, lets each go as it shows it up, and its next press is a press.
// Alt still held reads held all along.
TEST(window_key_holds, keys_let_go_without_the_focus_read_let_go)
{
	struct { char const *what; bool alt_held, map_while_away; } const cases[] = {
		{ "both let go, the map while away", false, true },
		{ "both let go, the map as the focus comes", false, false },
		{ "Alt held, the map while away", true, true },
		{ "Alt held, the map as the focus comes", true, false } };
	for (auto const &c : cases)
	{
		host h;
		h.held_as_the_focus_leaves(ALT, ALT_X, ENTER, ENTER_X);
		// the map the pump asks for, or the one the server sends
		auto const map = [&h, &c] (bool sent) { h.key_map(c.alt_held ? std::initializer_list<int>{ ALT_X } : std::initializer_list<int>{}, sent); };
		if (c.map_while_away)
			map(false);
		h.holds.focus_gained();
		if (c.alt_held)
			h.sdl_press(ALT);
		map(true);
		sent const let_go = c.alt_held ? sent{ { ENTER, action::RELEASE } } : sent{ { ENTER, action::RELEASE }, { ALT, action::RELEASE } };
		EXPECT_EQ(let_go, h.take()) << c.what;
		EXPECT_FALSE(h.holds.held(ENTER)) << c.what;
		EXPECT_EQ(c.alt_held, h.holds.held(ALT)) << c.what;
		EXPECT_FALSE(h.holds.any_in_doubt()) << c.what;

		if (!c.alt_held)
			h.press(ALT, ALT_X);
		h.press(ENTER, ENTER_X);
		sent const pressed = c.alt_held ? sent{ { ENTER, action::PRESS } } : sent{ { ALT, action::PRESS }, { ENTER, action::PRESS } };
		EXPECT_EQ(pressed, h.take()) << c.what;
	}
}

// Keys let go while the window had no focus, which the server reports to
// the window once it has it again, where SDL, having forgotten them, makes
// no event: the report lets them go.  A tap let go before the focus left,
// as "xdotool key alt+Return" sends it, is never in doubt.
TEST(window_key_holds, the_servers_own_reports_of_releases_count)
{
	host h;
	h.held_as_the_focus_leaves(ALT, ALT_X, ENTER, ENTER_X);
	h.holds.focus_gained();
	h.release(ENTER, ENTER_X, false);
	h.release(ALT, ALT_X, false);
	EXPECT_EQ((sent{ { ENTER, action::RELEASE }, { ALT, action::RELEASE } }), h.take());
	EXPECT_FALSE(h.holds.any_in_doubt());
	h.press(ALT, ALT_X);
	h.press(ENTER, ENTER_X);
	EXPECT_EQ((sent{ { ALT, action::PRESS }, { ENTER, action::PRESS } }), h.take());

	h.release(ENTER, ENTER_X);
	h.release(ALT, ALT_X);
	h.holds.focus_lost();
	h.holds.focus_gained();
	EXPECT_FALSE(h.holds.any_in_doubt());
	h.take();
	h.press(ALT, ALT_X);
	h.press(ENTER, ENTER_X);
	EXPECT_EQ((sent{ { ALT, action::PRESS }, { ENTER, action::PRESS } }), h.take());
}

// A key held and not in doubt that a map shows up lost its release: it is
// let go.  A key whose number the server never told (pressed by SDL alone)
// is let go by SDL's release.
TEST(window_key_holds, a_map_or_a_key_without_a_number_lets_go)
{
	host h;
	h.press(A, A_X);
	h.map({});
	EXPECT_EQ((sent{ { A, action::PRESS }, { A, action::RELEASE } }), h.take());
	h.sdl_press(ENTER);
	h.sdl_release(ENTER);
	EXPECT_EQ((sent{ { ENTER, action::PRESS }, { ENTER, action::RELEASE } }), h.take());
	EXPECT_FALSE(h.holds.any_in_doubt());
}

// A tap that a switch's hiding and showing the window cuts in two: its
// keys pressed while the focus was away went to no window of the program,
// and the map that comes right after the server's word that the focus
// came shows those still held.  Each is pressed then, and let go by its
// own report, so the keyboards get the chord.  The map sent as the
// pointer comes in (the focus on the root window, which sends the keys to
// the window under the pointer) presses its keys once a press reaches the
// window, and nothing while the pointer only crosses it; a key whose
// number the server never told is not pressed, and a key held through the
// switch is not pressed twice.
TEST(window_key_holds, keys_pressed_while_the_focus_was_away_press_with_it)
{
	struct
	{
		char const *what;
		std::initializer_list<int> held_as_it_came;  // the map's keys
		bool with_focus;                             // the map right after the focus came
		sent keyboards;
	} const cases[] = {
		{ "Alt before the focus came, Enter after it", { ALT_X }, true,
			{ { ALT, action::PRESS }, { ENTER, action::PRESS }, { ALT, action::RELEASE }, { ENTER, action::RELEASE } } },
		{ "Alt and Enter before the focus came", { ALT_X, ENTER_X }, true,
			{ { ENTER, action::PRESS }, { ALT, action::PRESS }, { ALT, action::RELEASE }, { ENTER, action::RELEASE } } },
		// the focus on the root window: the keys go to the window under
		// the pointer, and a press reaching it shows they do
		{ "Alt before the pointer came, Enter after it", { ALT_X }, false,
			{ { ALT, action::PRESS }, { ENTER, action::PRESS }, { ALT, action::RELEASE }, { ENTER, action::RELEASE } } } };
	for (auto const &c : cases)
	{
		host h;
		// the last tap, whose reports taught the numbers
		h.press(ALT, ALT_X);
		h.press(ENTER, ENTER_X);
		h.release(ALT, ALT_X);
		h.release(ENTER, ENTER_X);
		h.holds.focus_lost();
		h.take();

		h.holds.focus_gained();
		h.key_map(c.held_as_it_came, true, c.with_focus);
		bool const enter_before = std::find(c.held_as_it_came.begin(), c.held_as_it_came.end(), ENTER_X) != c.held_as_it_came.end();
		if (!enter_before)
			h.press(ENTER, ENTER_X);
		h.release(ALT, ALT_X, false);
		h.release(ENTER, ENTER_X);
		EXPECT_EQ(c.keyboards, h.take()) << c.what;
		EXPECT_FALSE(h.holds.held(ALT) || h.holds.held(ENTER) || h.holds.wants_map()) << c.what;
	}

	// the pointer only crossing the window: no key reaches it, and the map
	// sent with the focus later, or the key's release reported to it,
	// settles what the pointer's map showed
	for (bool released_in_the_window : { false, true })
	{
		host h;
		h.press(ALT, ALT_X);
		h.release(ALT, ALT_X);
		h.take();
		h.sent_map({ ALT_X });
		EXPECT_TRUE(h.take().empty());
		if (released_in_the_window)
			h.release(ALT, ALT_X, false);
		else
			h.focus_map({});
		h.press(ENTER, ENTER_X);
		EXPECT_EQ((sent{ { ENTER, action::PRESS } }), h.take()) << released_in_the_window;
		EXPECT_FALSE(h.holds.held(ALT)) << released_in_the_window;
	}

	// A, never reported, shown held; Alt held through the switch
	host h;
	h.held_as_the_focus_leaves(ALT, ALT_X, ENTER, ENTER_X);
	h.holds.focus_gained();
	h.focus_map({ ALT_X, A_X });
	EXPECT_EQ((sent{ { ENTER, action::RELEASE } }), h.take());
	EXPECT_TRUE(h.holds.held(ALT));
	EXPECT_FALSE(h.holds.held(A));
}

// Alt pressed while a switch shows the window again, after the server sent
// the focus: SDL, taking the focus later, finds Alt held and presses it
// itself, ahead of the reports still waiting (the last Enter's release).
// That press waits for the server's word: the map sent with the focus,
// older, shows Alt up, and Alt's own report (a repeat to SDL) is its press,
// after Enter's release, so that the next Enter makes the chord once.  A
// map of the keys as they are now presses it too, or drops it when it
// shows it up (a press after that reports itself).  Alt held through the
// switch stays held.
TEST(window_key_holds, a_modifier_sdl_presses_as_the_focus_comes_waits_for_the_server)
{
	struct { char const *what; int settles; } const cases[] = {
		{ "its own report", 0 },
		{ "a map of the keys now", 1 },
		{ "a map that shows it up, then its report", 2 } };
	for (auto const &c : cases)
	{
		host h;
		// the last chord, Alt let go first, then the switch hides the
		// window with Enter held
		h.press(ALT, ALT_X);
		h.press(ENTER, ENTER_X);
		h.release(ALT, ALT_X);
		h.sdl_release(ENTER);
		h.holds.focus_lost();
		h.take();
		// the next chord's Alt, held as SDL takes the focus; the map sent
		// as it came shows Enter held, Alt not yet; then Enter's release
		h.holds.focus_gained();
		h.sdl_press(ALT);
		h.sent_map({ ENTER_X });
		h.release(ENTER, ENTER_X, false);
		EXPECT_EQ((sent{ { ENTER, action::RELEASE } }), h.take()) << c.what;
		EXPECT_TRUE(h.holds.waiting(ALT) && h.holds.wants_map()) << c.what;

		if (c.settles == 1)
			h.map({ ALT_X });
		if (c.settles == 2)
		{
			h.map({});
			EXPECT_EQ(sent(), h.take()) << c.what;
			EXPECT_FALSE(h.holds.waiting(ALT)) << c.what;
		}
		if (c.settles != 1)
		{
			// the server's report, then SDL's repeat, which reaches nobody
			int const index = h.holds.key_number_pressed(ALT_X);
			EXPECT_EQ(ALT, index) << c.what;
			h.send(index, action::PRESS);
		}
		EXPECT_EQ(-1, h.holds.key_number_pressed(ALT_X)) << c.what;
		h.press(ENTER, ENTER_X);
		EXPECT_EQ((sent{ { ALT, action::PRESS }, { ENTER, action::PRESS } }), h.take()) << c.what;
		EXPECT_FALSE(h.holds.wants_map()) << c.what;
	}

	// held through the switch: SDL's press again changes nothing, whatever
	// the map sent says
	host h;
	h.held_as_the_focus_leaves(ALT, ALT_X, ENTER, ENTER_X);
	h.holds.focus_gained();
	h.sdl_press(ALT);
	h.sent_map({ ALT_X });
	EXPECT_EQ((sent{ { ENTER, action::RELEASE } }), h.take());
	EXPECT_TRUE(h.holds.held(ALT));
	EXPECT_FALSE(h.holds.wants_map());
}

// Without the server's reports (no map, no key numbers) a release SDL makes
// is a release, the focus leaving or not, and the next press a press.
TEST(window_key_holds, without_the_servers_reports_every_release_is_one)
{
	host h;
	h.server = false;
	h.press(ALT, 0);
	h.press(ENTER, 0);
	h.release(ENTER, 0);
	h.release(ALT, 0);
	h.holds.focus_lost();
	h.holds.focus_gained();
	EXPECT_EQ((sent{ { ALT, action::PRESS }, { ENTER, action::PRESS }, { ENTER, action::RELEASE }, { ALT, action::RELEASE } }), h.take());
	EXPECT_FALSE(h.holds.any_in_doubt());
	h.press(ALT, 0);
	EXPECT_EQ((sent{ { ALT, action::PRESS } }), h.take());
}

} // anonymous namespace
