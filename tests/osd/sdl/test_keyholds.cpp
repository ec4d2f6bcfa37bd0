// The keys as the user holds them across focus changes: the reports of an
// X server and of SDL in the order they come as a window is hidden and
// shown again (a full-screen switch) with a chord held or let go, and
// without the server's own reports.

#include "sdl/keyholds.h"

#include <gtest/gtest.h>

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
			holds.learn_key_number(index, number);
		send(index, holds.key_down(index));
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
	void sdl_press(int index) { send(index, holds.key_down(index)); }
	void sdl_release(int index) { send(index, holds.key_up(index, false)); }
	void map(std::initializer_list<int> numbers)
	{
		std::array<std::uint8_t, 32> bits{};
		for (int number : numbers)
			bits[number / 8] |= std::uint8_t(1 << (number % 8));
		holds.key_map(bits.data(), [this] (int index, action what) { send(index, what); });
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
// press, then both read held again, Enter's repeat changes nothing, and
// Enter let go and pressed again is a press.
TEST(window_key_holds, a_chord_held_across_a_focus_change_is_one_hold)
{
	host h;
	h.press(ALT, ALT_X);
	h.press(ENTER, ENTER_X);
	EXPECT_EQ((sent{ { ALT, action::PRESS }, { ENTER, action::PRESS } }), h.take());

	h.sdl_release(ENTER);
	h.sdl_release(ALT);
	h.holds.focus_lost();
	EXPECT_EQ((sent{ { ENTER, action::RELEASE }, { ALT, action::RELEASE } }), h.take());
	EXPECT_TRUE(h.holds.in_doubt(ALT) && h.holds.in_doubt(ENTER));

	h.holds.other_event();
	h.holds.focus_gained();
	h.sdl_press(ALT);
	h.map({ ALT_X, ENTER_X });
	EXPECT_EQ((sent{ { ALT, action::HELD_AGAIN }, { ENTER, action::HELD_AGAIN } }), h.take());

	// the next repeat, which SDL reports as a press of a key it forgot
	h.press(ENTER, ENTER_X);
	h.press(ENTER, ENTER_X);
	EXPECT_EQ(sent(), h.take());

	h.release(ENTER, ENTER_X);
	h.press(ENTER, ENTER_X);
	EXPECT_EQ((sent{ { ENTER, action::RELEASE }, { ENTER, action::PRESS } }), h.take());
}

// The same switch with the chord let go while the window had no focus: the
// map shows neither key held, so the next Alt+Enter is a press of both, and
// nothing reads held meanwhile.  With Alt still held and Enter let go, Alt
// reads held again and Enter's next press is a press.
TEST(window_key_holds, keys_let_go_without_the_focus_press_anew)
{
	for (bool alt_held : { false, true })
	{
		host h;
		h.held_as_the_focus_leaves(ALT, ALT_X, ENTER, ENTER_X);
		h.holds.focus_gained();
		if (alt_held)
			h.sdl_press(ALT);
		h.map(alt_held ? std::initializer_list<int>{ ALT_X } : std::initializer_list<int>{});
		sent const again = alt_held ? sent{ { ALT, action::HELD_AGAIN } } : sent();
		EXPECT_EQ(again, h.take()) << alt_held;
		EXPECT_FALSE(h.holds.held(ENTER));
		EXPECT_FALSE(h.holds.in_doubt(ENTER));

		if (!alt_held)
			h.press(ALT, ALT_X);
		h.press(ENTER, ENTER_X);
		sent const pressed = alt_held ? sent{ { ENTER, action::PRESS } } : sent{ { ALT, action::PRESS }, { ENTER, action::PRESS } };
		EXPECT_EQ(pressed, h.take()) << alt_held;
	}
}

// Keys let go while the window had no focus, which the server reports to
// the window once it has it again, where SDL, having forgotten them, makes
// no event: the report lets them go.  A tap let go before the focus left,
// as "xdotool key alt+Return" sends it, is never in doubt, with or without
// a map.
TEST(window_key_holds, the_servers_own_reports_of_releases_count)
{
	host h;
	h.held_as_the_focus_leaves(ALT, ALT_X, ENTER, ENTER_X);
	h.holds.focus_gained();
	h.release(ENTER, ENTER_X, false);
	h.release(ALT, ALT_X, false);
	EXPECT_EQ((sent{ { ENTER, action::RELEASE }, { ALT, action::RELEASE } }), h.take());
	h.press(ALT, ALT_X);
	h.press(ENTER, ENTER_X);
	EXPECT_EQ((sent{ { ALT, action::PRESS }, { ENTER, action::PRESS } }), h.take());

	h.release(ENTER, ENTER_X);
	h.release(ALT, ALT_X);
	h.holds.focus_lost();
	h.holds.focus_gained();
	EXPECT_FALSE(h.holds.in_doubt(ALT) || h.holds.in_doubt(ENTER));
	h.take();
	h.press(ALT, ALT_X);
	h.press(ENTER, ENTER_X);
	EXPECT_EQ((sent{ { ALT, action::PRESS }, { ENTER, action::PRESS } }), h.take());
}

// A map that comes while the focus is elsewhere lets go the keys it shows
// up and holds none again: a key still held then may be let go before the
// focus comes back.  A key held and not in doubt that a map shows up lost
// its release: it is let go.
TEST(window_key_holds, a_map_without_the_focus_only_lets_go)
{
	host h;
	h.held_as_the_focus_leaves(ALT, ALT_X, A, A_X);
	h.map({ ALT_X });
	EXPECT_EQ(sent(), h.take());
	EXPECT_FALSE(h.holds.held(A));
	EXPECT_TRUE(h.holds.in_doubt(ALT));
	h.holds.focus_gained();
	h.map({ ALT_X });
	EXPECT_EQ((sent{ { ALT, action::HELD_AGAIN } }), h.take());

	h.map({});
	EXPECT_EQ((sent{ { ALT, action::RELEASE } }), h.take());
	EXPECT_FALSE(h.holds.held(ALT));
}

// Without the server's reports (no map, no key numbers), the releases SDL
// makes just before it says the focus left are in doubt, and the first
// press of such a key continues its hold; a release with any other event
// between it and the focus loss is a release.
TEST(window_key_holds, without_the_servers_reports_the_releases_before_a_focus_loss_are_in_doubt)
{
	host h;
	h.server = false;
	h.press(A, 0);
	h.release(A, 0);
	h.holds.other_event();
	h.press(ALT, 0);
	h.press(ENTER, 0);
	h.release(ENTER, 0);
	h.release(ALT, 0);
	h.holds.focus_lost();
	h.holds.focus_gained();
	h.take();
	EXPECT_TRUE(h.holds.in_doubt(ALT) && h.holds.in_doubt(ENTER));
	EXPECT_FALSE(h.holds.in_doubt(A));
	h.press(ALT, 0);
	h.press(ENTER, 0);
	h.press(A, 0);
	EXPECT_EQ((sent{ { ALT, action::HELD_AGAIN }, { ENTER, action::HELD_AGAIN }, { A, action::PRESS } }), h.take());
}

} // anonymous namespace
