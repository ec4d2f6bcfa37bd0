// The keys as the user holds them, across the window system's focus
// changes.  As a window loses the focus the window system lets every key
// go, and as the focus comes back it presses some of the keys still held
// again (the modifiers) and the others only with their next repeat, which
// it reports as a new press because it forgot the key was held.  A key
// held all along is one hold: its presses again are no new press, and it
// reads held again as soon as the window system's own map of the held keys
// says so.  The events are the window system's, by the keyboard's
// scan-code index; the map is by the window system's own key numbers,
// learnt from the presses and releases it reported.  The server's report
// of a release counts even where SDL, which forgot the key was held, makes
// no event of it.  A release that the window system's server never reported (SDL letting go of what it forgot
// as the focus left or came back) leaves the key in doubt; without the
// server's reports, the releases just before the focus left do.
#pragma once

#include <array>
#include <cstdint>

class window_key_holds
{
public:
	// what to tell the keyboards of a key event
	enum class action
	{
		NONE,        // nothing: a press of a key already held
		PRESS,       // the user pressed the key
		RELEASE,     // the key was let go
		HELD_AGAIN   // a key held across a focus change reads held again
	};

	// the window system's own number of the key the next event is about
	void learn_key_number(int index, int number);

	// the window system's reports, in their order, repeats left out; a
	// release the server reported itself (reported), or not
	action key_down(int index);
	action key_up(int index, bool reported);
	// the server's report of a release, before SDL's event of it (which
	// SDL leaves out for a key it forgot): the index of the key let go, -1
	// when no key held has that number
	int key_number_released(int number);
	// any other report: the releases the window system makes as the focus
	// leaves come together, just before it says the focus left
	void other_event() { m_last_released.fill(false); }
	void focus_lost();
	void focus_gained();
	// the window system's map of the keys held now, a bit for each of its
	// key numbers; send is called with (index, action) for each key it
	// settles: held again with the focus on the window, or let go
	template <typename Send>
	void key_map(std::uint8_t const *bits, Send &&send);

	bool held(int index) const { return m_held[index & 0xff]; }
	bool in_doubt(int index) const { return m_doubt[index & 0xff]; }

private:
	std::array<bool, 256> m_held{};            // held, as far as known
	std::array<bool, 256> m_doubt{};           // held as the focus left; not known since
	std::array<bool, 256> m_last_released{};   // let go since the last other report
	std::array<std::int16_t, 256> m_number{};  // the window system's number, + 1; 0 unknown
	std::array<std::int16_t, 256> m_index{};   // the index of each number, + 1; 0 unknown
	bool m_focused = true;
	bool m_server_reports = false;             // the server's own reports come
};


inline void window_key_holds::learn_key_number(int index, int number)
{
	// index 0 is every key the keyboards have no place for
	if ((index & 0xff) != 0 && number >= 0 && number < 256)
	{
		m_number[index & 0xff] = std::int16_t(number + 1);
		m_index[number] = std::int16_t((index & 0xff) + 1);
		m_server_reports = true;
	}
}

inline window_key_holds::action window_key_holds::key_down(int index)
{
	index &= 0xff;
	m_last_released.fill(false);
	if (m_doubt[index])
	{
		// the first press of a key held as the focus left, with no map
		// that told: the window system presses a key still held again
		m_doubt[index] = false;
		return action::HELD_AGAIN;
	}
	if (m_held[index])
		return action::NONE;
	m_held[index] = true;
	return action::PRESS;
}

inline window_key_holds::action window_key_holds::key_up(int index, bool reported)
{
	index &= 0xff;
	bool const forgotten = m_server_reports && !reported && m_held[index];
	m_held[index] = m_doubt[index] = forgotten;
	m_last_released[index] = !m_server_reports;
	return action::RELEASE;
}

inline int window_key_holds::key_number_released(int number)
{
	if (number < 0 || number >= 256 || !m_index[number])
		return -1;
	int const index = m_index[number] - 1;
	if (!m_held[index])
		return -1;
	key_up(index, true);
	return index;
}

inline void window_key_holds::focus_lost()
{
	// without the server's own reports, the keys let go just now may still
	// be held: the map or the key's next report tells
	for (int index = 0; index < 256; ++index)
		if (m_last_released[index])
			m_held[index] = m_doubt[index] = true;
	m_last_released.fill(false);
	m_focused = false;
}

inline void window_key_holds::focus_gained()
{
	m_last_released.fill(false);
	m_focused = true;
}

template <typename Send>
void window_key_holds::key_map(std::uint8_t const *bits, Send &&send)
{
	m_last_released.fill(false);
	for (int index = 0; index < 256; ++index)
	{
		if (!m_held[index] || !m_number[index])
			continue;
		int const number = m_number[index] - 1;
		bool const down = (bits[number / 8] >> (number % 8)) & 1;
		if (!down)
		{
			// let go while the focus was elsewhere (the keyboards had the
			// release already if the key was in doubt)
			m_held[index] = false;
			if (!m_doubt[index])
				send(index, action::RELEASE);
			m_doubt[index] = false;
		}
		else if (m_doubt[index] && m_focused)
		{
			m_doubt[index] = false;
			send(index, action::HELD_AGAIN);
		}
	}
}
