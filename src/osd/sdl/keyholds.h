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
// reported (a press SDL makes a repeat of included).
//
// SDL's own press of a modifier as the focus comes back reads the server's
// map as it is when SDL takes the focus, which is later than the reports
// still waiting behind the focus's arrival: Alt of the next Alt+Enter,
// pressed while a switch shows the window again, would come before the
// release of the last Enter, and its own report after the map sent with
// the focus, which shows it up (SDL then makes a repeat of that report).
// So with the server's reports a press SDL makes itself of a key the
// server numbered waits for the server's word, in the reports' order: the
// report of its press, or a map that shows it held.
//
// A key pressed while the focus was away reached another window, or none
// (a tap that a full-screen switch's hiding and showing the window cut in
// two: Alt pressed before the focus came, Enter after it): the map the
// server sends right after its word that the focus came shows it held, and
// such a key is pressed then; its release reports itself.
//
// A key held as the pointer brings the window the keys without the focus
// (the focus on the root window, as it falls back to when a switch hides
// the window, sends the keys to the window under the pointer) was pressed
// where the keys went before: the map the server sends as the pointer
// comes in shows it held.  It is pressed once a press the server reports
// to the window shows that the keys reach it (Alt of an Alt+Enter pressed
// while a switch had the window hidden, its Enter after the window came
// back); a window the pointer only crosses gets no keys and presses
// nothing, and its release, reported to the window, takes it back.
//
// Without the server's reports (another window system) every press and
// release SDL makes is one.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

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

	// SDL's events, in their order, repeats left out; an event the server
	// reported itself (reported), or one SDL made: a press of a modifier
	// still held as the focus comes back, a release as the focus left or of
	// a key it had forgotten
	action key_down(int index, bool reported);
	action key_up(int index, bool reported);
	// the server's report of a press, before SDL's event of it (which SDL
	// makes a repeat when it pressed the key itself): the index of the key
	// it presses, -1 when the key of that number is held or not known
	int key_number_pressed(int number);
	// the server's report of a release, before SDL's event of it (which
	// SDL leaves out for a key it forgot): the index of the key let go, -1
	// when no key held has that number
	int key_number_released(int number);
	// the server reported a press to the window: the keys reach it, and
	// the keys the pointer's map showed held are pressed, with send
	template <typename Send>
	void keys_reach_window(Send &&send);
	void focus_lost() { m_focused = false; }
	void focus_gained() { m_focused = true; }
	// the server's map of the keys held, a bit for each of its key numbers:
	// the one the pump asks for, as the keys are now, and the ones the
	// server sends as the window gets the focus or the pointer, as they
	// were then; send is called with (index, action) for each key it shows
	// let go, or held where SDL's own press waits for it.  The map sent
	// right after the server's word that the window has the focus also
	// presses each key it shows held that the window does not hold (its
	// press went where the focus was).
	template <typename Send>
	void key_map(std::uint8_t const *bits, Send &&send) { apply_map(bits, false, false, send); }
	template <typename Send>
	void sent_key_map(std::uint8_t const *bits, Send &&send) { apply_map(bits, true, false, send); }
	template <typename Send>
	void focus_key_map(std::uint8_t const *bits, Send &&send) { apply_map(bits, true, true, send); }

	bool held(int index) const { return m_held[index & 0xff]; }
	// held as the focus left, and the window has not had it back since:
	// only a map tells when it is let go
	bool in_doubt(int index) const { return m_doubt[index & 0xff]; }
	bool any_in_doubt() const { return m_doubts != 0; }
	// pressed by SDL itself, waiting for the server's word
	bool waiting(int index) const { return m_waiting[index & 0xff]; }
	// the server reported a key let go since this one went down: the chord
	// it was held in was being let go already
	bool let_go_since_pressed(int index) const { return m_pressed_at[index & 0xff] != m_reported_releases; }
	// a map of the keys as they are now would settle a key
	bool wants_map() const { return m_doubts != 0 || m_waitings != 0; }

private:
	void set_doubt(int index, bool doubt)
	{
		m_doubts += int(doubt) - int(m_doubt[index]);
		m_doubt[index] = doubt;
	}
	void set_waiting(int index, bool waiting)
	{
		m_waitings += int(waiting) - int(m_waiting[index]);
		m_waiting[index] = waiting;
	}
	template <typename Send>
	void apply_map(std::uint8_t const *bits, bool sent, bool with_focus, Send &send);

	std::array<bool, 256> m_held{};            // held, as far as known
	std::array<bool, 256> m_doubt{};           // SDL let it go, the server did not
	std::array<bool, 256> m_waiting{};         // SDL pressed it, the server did not yet
	std::array<bool, 256> m_pointer_held{};    // held in the pointer's map, pressed elsewhere
	bool m_any_pointer_held = false;
	std::array<std::int16_t, 256> m_number{};  // the server's number, + 1; 0 unknown
	std::array<std::int16_t, 256> m_index{};   // the index of each number, + 1; 0 unknown
	std::array<std::uint32_t, 256> m_pressed_at{};  // the releases reported before its press
	std::uint32_t m_reported_releases = 0;     // the releases the server reported
	int m_doubts = 0;                          // keys in doubt
	int m_waitings = 0;                        // keys waiting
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

inline window_key_holds::action window_key_holds::key_down(int index, bool reported)
{
	index &= 0xff;
	// a key held all along that SDL presses again is known held once more
	if (m_focused)
		set_doubt(index, false);
	if (m_held[index])
	{
		set_waiting(index, false);
		return action::NONE;
	}
	if (m_server_reports && !reported && m_number[index])
	{
		// SDL's own press: the server's word comes in its order
		set_waiting(index, true);
		return action::NONE;
	}
	set_waiting(index, false);
	m_held[index] = true;
	m_pressed_at[index] = m_reported_releases;
	return action::PRESS;
}

inline window_key_holds::action window_key_holds::key_up(int index, bool reported)
{
	index &= 0xff;
	set_waiting(index, false);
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
	if (reported)
		++m_reported_releases;
	return action::RELEASE;
}

inline int window_key_holds::key_number_pressed(int number)
{
	if (number < 0 || number >= 256 || !m_index[number])
		return -1;
	int const index = m_index[number] - 1;
	if (m_held[index])
		return -1;
	key_down(index, true);
	return index;
}

inline int window_key_holds::key_number_released(int number)
{
	if (number < 0 || number >= 256 || !m_index[number])
		return -1;
	int const index = m_index[number] - 1;
	m_pointer_held[index] = false;
	if (!m_held[index])
		return -1;
	key_up(index, true);
	return index;
}

template <typename Send>
void window_key_holds::keys_reach_window(Send &&send)
{
	if (!std::exchange(m_any_pointer_held, false))
		return;
	for (int index = 0; index < 256; ++index)
		if (std::exchange(m_pointer_held[index], false) && !m_held[index])
		{
			key_down(index, true);
			send(index, action::PRESS);
		}
}

template <typename Send>
void window_key_holds::apply_map(std::uint8_t const *bits, bool sent, bool with_focus, Send &send)
{
	for (int index = 0; index < 256; ++index)
	{
		if (!m_number[index])
			continue;
		int const number = m_number[index] - 1;
		bool const down = (bits[number / 8] >> (number % 8)) & 1;
		if (!(m_held[index] || m_waiting[index]))
		{
			// pressed while the focus was away, as a tap that a switch's
			// hiding and showing the window cut in two
			if (with_focus && down)
			{
				key_down(index, true);
				send(index, action::PRESS);
			}
			// the pointer's map: pressed once the keys reach the window
			if (sent && !with_focus && down)
			{
				m_pointer_held[index] = true;
				m_any_pointer_held = true;
			}
			else if (sent || !down)
			{
				m_pointer_held[index] = false;
			}
			continue;
		}
		m_pointer_held[index] = false;
		if (m_waiting[index])
		{
			// SDL's press: held in the map, the key was pressed before it
			// (while the focus was elsewhere, where its report went); up
			// in the map sent with the focus, its report is still to come;
			// up now, it was let go since (a press after this one reports
			// itself)
			if (down)
			{
				key_down(index, true);
				send(index, action::PRESS);
			}
			else if (!sent)
			{
				set_waiting(index, false);
			}
		}
		else if (!down)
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
