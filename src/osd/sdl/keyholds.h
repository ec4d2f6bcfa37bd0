// The keys as the user holds them, across the window system's focus
// changes.  As a window loses the focus SDL lets every key go, though the
// user may still hold them; as the focus comes back it presses the
// modifiers still held again, and the other keys only with their next
// repeat, which it reports as a new press because it forgot the key was
// held.  Only the X server's own reports say when the user let a key go:
// a key held as the focus leaves stays held, for every reader, until the
// server reports its release or its map of the held keys shows it up (the
// map comes as the focus comes back, and the event pump asks for it while
// the focus is away), so a key held through a full-screen switch is one
// hold and one let go while the focus was away reads let go.  The events
// are the window system's, by the keyboard's scan-code index; the map is
// by the server's own key numbers, learnt from the presses and releases it
// reported.  Without the server's reports (another window system) every
// release SDL makes is a release.
#pragma once

#include <array>
#include <cstdint>

class window_key_holds
{
public:
	// what to tell the keyboards of a key event
	enum class action
	{
		NONE,        // nothing: a press of a key held, a release that was not the user's
		PRESS,       // the user pressed the key
		RELEASE      // the user let the key go
	};

	// the server's own number of the key the next event is about
	void learn_key_number(int index, int number);

	// SDL's events, in their order, repeats left out; a release the server
	// reported itself (reported), or one SDL made as the focus left or of a
	// key it had forgotten
	action key_down(int index);
	action key_up(int index, bool reported);
	// the server's report of a release, before SDL's event of it (which
	// SDL leaves out for a key it forgot): the index of the key let go, -1
	// when no key held has that number
	int key_number_released(int number);
	void focus_lost() { m_focused = false; }
	void focus_gained() { m_focused = true; }
	// the server's map of the keys held now, a bit for each of its key
	// numbers; send is called with (index, action) for each key it shows
	// let go
	template <typename Send>
	void key_map(std::uint8_t const *bits, Send &&send);

	bool held(int index) const { return m_held[index & 0xff]; }
	// held as the focus left, and the window has not had it back since:
	// only a map tells when it is let go
	bool in_doubt(int index) const { return m_doubt[index & 0xff]; }
	bool any_in_doubt() const { return m_doubts != 0; }

private:
	void set_doubt(int index, bool doubt)
	{
		m_doubts += int(doubt) - int(m_doubt[index]);
		m_doubt[index] = doubt;
	}

	std::array<bool, 256> m_held{};            // held, as far as known
	std::array<bool, 256> m_doubt{};           // SDL let it go, the server did not
	std::array<std::int16_t, 256> m_number{};  // the server's number, + 1; 0 unknown
	std::array<std::int16_t, 256> m_index{};   // the index of each number, + 1; 0 unknown
	int m_doubts = 0;                          // keys in doubt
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
	// a key held all along that SDL presses again is known held once more
	if (m_focused)
		set_doubt(index, false);
	if (m_held[index])
		return action::NONE;
	m_held[index] = true;
	return action::PRESS;
}

inline window_key_holds::action window_key_holds::key_up(int index, bool reported)
{
	index &= 0xff;
	if (!m_held[index])
		return action::NONE;
	if (m_server_reports && !reported && m_number[index])
	{
		// SDL's own release: the user may hold the key still
		set_doubt(index, true);
		return action::NONE;
	}
	m_held[index] = false;
	set_doubt(index, false);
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

template <typename Send>
void window_key_holds::key_map(std::uint8_t const *bits, Send &&send)
{
	for (int index = 0; index < 256; ++index)
	{
		if (!m_held[index] || !m_number[index])
			continue;
		int const number = m_number[index] - 1;
		if (!((bits[number / 8] >> (number % 8)) & 1))
		{
			// let go where the window did not hear it
			m_held[index] = false;
			set_doubt(index, false);
			send(index, action::RELEASE);
		}
		else if (m_focused)
		{
			// held, with the focus back: the server reports its release
			set_doubt(index, false);
		}
	}
}
