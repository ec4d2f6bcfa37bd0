// The user interface's view of the host: a queue of the events the host
// windows deliver (focus, mouse, wheel, typed characters, keys pressed and
// let go; a reader of its own gets the keys and characters besides) with
// the mouse state, and once per frame the UI input types sampled for edge-triggered
// reads (pressed once, pressed with keyboard-style repeat).  Holding the
// mouse button on a layout item bound to an input presses that input.
#pragma once

#include "input/ioport.h"

#include "osdcomm.h"

#include <array>
#include <bitset>
#include <functional>
#include <vector>

class render_target;
class running_machine;

struct ui_input_event
{
	enum class type : u32
	{
		NONE = 0,
		WINDOW_FOCUS,
		WINDOW_DEFOCUS,
		MOUSE_MOVE,
		MOUSE_LEAVE,
		MOUSE_DOWN,
		MOUSE_UP,
		MOUSE_RDOWN,
		MOUSE_RUP,
		MOUSE_DOUBLE_CLICK,
		MOUSE_WHEEL,
		IME_CHAR,
		// a host key pressed or let go, by its item id (ITEM_ID_*): every
		// press and release in the order the user made them, however short
		// the press, for a reader that takes them as a queue rather than as
		// the state a poll shows
		KEY_DOWN,
		KEY_UP
	};

	type event_type = type::NONE;
	render_target *target = nullptr;
	s32 mouse_x = 0;
	s32 mouse_y = 0;
	char32_t ch = 0;
	// a key's item id; for a typed character the key that typed it (0 when
	// not known)
	int item = 0;
	// a typed character of a key the interface took (its withheld_key):
	// typed into the machine by nobody
	bool withheld = false;
	s16 zdelta = 0;
	s32 num_lines = 0;
};

class ui_input_manager
{
public:
	// the UI input types: "UI_CONFIGURE" to "OSD_16"
	static constexpr int FIRST_TYPE = IPT_UI_CONFIGURE;
	static constexpr int LAST_TYPE = IPT_OSD_16;
	static constexpr int EVENT_QUEUE_SIZE = 128;

	// a host tick source; tests give their own
	struct tick_source
	{
		std::function<s64 ()> now;
		std::function<s64 ()> per_second;
	};

	explicit ui_input_manager(running_machine &machine);

	running_machine &machine() const { return m_machine; }

	// once per frame: the UI types and a click on a layout item
	void frame_update();

	// the queue: each call updates the mouse state, then queues the event
	// unless the ring is full (false then)
	bool queue_event(ui_input_event const &event);
	bool take_event(ui_input_event &event);
	// the event take_event would give next, left in the queue
	bool peek_event(ui_input_event &event) const;
	bool queue_window_focus(render_target *target);
	bool queue_window_defocus(render_target *target);
	bool queue_mouse_move(render_target *target, s32 x, s32 y);
	bool queue_mouse_leave(render_target *target);
	bool queue_mouse_down(render_target *target, s32 x, s32 y);
	bool queue_mouse_up(render_target *target, s32 x, s32 y);
	bool queue_mouse_rdown(render_target *target, s32 x, s32 y);
	bool queue_mouse_rup(render_target *target, s32 x, s32 y);
	bool queue_mouse_double_click(render_target *target, s32 x, s32 y);
	bool queue_mouse_wheel(render_target *target, s32 x, s32 y, int delta, int lines);
	// key: the key whose press typed the character; 0 for the last key
	// queued down and not let go since (the host gives a key's text right
	// after its press, and its repeats while it is the last key held)
	bool queue_char(render_target *target, char32_t ch, int key = 0);
	// take_event for a reader that types the characters into the machine:
	// it stops before a character whose key's press no sampling of the
	// types has seen yet (the host's poll may see a key a frame after its
	// event came), which may still be withheld (key_withheld); the
	// sampling at which the poll shows the key held sees it, or the third
	// after it came, whatever the poll shows
	bool take_typed_event(ui_input_event &event);
	bool queue_key(render_target *target, int item, bool down);
	// a reader given every key event, typed character and press of the
	// left button as it is queued, in their order, whatever the ring holds
	// or a clear empties (the ImGui debugger's command line, whose frames
	// come slower than a burst typed ahead fills the ring, and whose clicks
	// say where the keys typed after them go); none by default
	using key_reader = std::function<void (ui_input_event const &event)>;
	void set_key_reader(key_reader reader) { m_key_reader = std::move(reader); }

	// the target under the mouse (none when it left), its position and
	// whether the left button is held
	render_target *find_mouse(s32 *x = nullptr, s32 *y = nullptr, bool *button = nullptr) const;

	// pressed once per press; pressed again at first after three periods of
	// speed sixtieths of a second, then every period.  A press is the press
	// edge of a key the type waits for, with its modifiers as they stand
	// then: a type whose keys were held while a modifier it must not have
	// was held too (F12 with Alt) is no new press when that modifier is let
	// go first.
	bool pressed(int type);
	bool pressed_repeat(int type, int speed);
	// whether the type's keys are held now (fast forward acts while they
	// are), read as pressed reads for the in-game handler's types
	bool held(int type);

	// Between these two the reads are the in-game handler's: the types it
	// reads are the ones it takes now (with VORN's keys off, Scroll Lock's
	// alone).  A key whose press presses one of them at a sampling is the
	// interface's: the ports withhold it from the machine until let go
	// (ioport_manager::withhold_key), so that the machine does not see the
	// key in the frame before the interface acts on it.  The last handler
	// run's types hold until it runs again.
	void begin_taking_reads() { m_taking_reads = true; m_taken_read.reset(); m_taken_new = true; }
	void end_taking_reads() { m_taking_reads = false; }

	// A key the interface took: one whose press pressed one of the in-game
	// handler's types (above), or that went down while the interface
	// withheld the keys (a menu's, a start-up screen's).  Until it is let go
	// the characters it types (its press's, its repeats') come withheld,
	// and the natural keyboard types none of them into the machine, as the
	// ports give the machine none of its fields.  By item id.
	bool key_withheld(int item) const;

	// every type whose keys are held counts as held until let go, the others
	// as released, but for a press no reader has taken that came after the
	// last press taken, which stays a press (outside a frame's reads every
	// type counts as held); the queue empties
	void clear_state();

	bool presses_enabled() const { return m_presses_enabled; }
	void set_presses_enabled(bool enabled) { m_presses_enabled = enabled; }

	void set_tick_source(tick_source source) { m_ticks = std::move(source); }
	// the host clock the queue's repeats run on; the user interface times
	// its pop-ups and pollers on it as well
	s64 ticks_now() const { return m_ticks.now(); }
	s64 ticks_per_second() const { return m_ticks.per_second(); }

private:
	static constexpr u8 RELEASED = 0;
	static constexpr u8 PRESSED = 1;
	static constexpr u8 HELD = 2;
	static constexpr int UNSEEN_SAMPLINGS = 3;

	void withhold_pressing_keys(ioport_manager &ports, int type, u32 groups);
	void withhold_typing_key(int item);
	void withhold_char(int index, int item);

	running_machine &m_machine;
	bool m_presses_enabled = true;
	std::array<s64, IPT_COUNT> m_next_repeat{ };
	std::array<u8, IPT_COUNT> m_press_state{ };
	// for each type, one bit per group of its sequence (OR splits them)
	// whose keys without NOT all read pressed at the last sampling
	std::array<u32, IPT_COUNT> m_keys_held{ };
	// the sampling at which each type was last pressed, the one before which
	// a reader last took a press, and the samplings so far
	std::array<u64, IPT_COUNT> m_pressed_at{ };
	u64 m_last_taken = 0;
	u64 m_samplings = 0;
	bool m_types_read = false;          // the last sampling read the types
	bool m_types_looked_at = false;     // a reader read a type since the last sampling
	// the types the in-game handler read at its last run (m_taken), and
	// at the run under way (m_taken_read, new when m_taken_new)
	std::bitset<IPT_COUNT> m_taken;
	std::bitset<IPT_COUNT> m_taken_read;
	bool m_taking_reads = false;
	bool m_taken_new = false;
	// every type read released at the last reading, and none was set
	// otherwise since
	bool m_all_released = false;
	render_target *m_mouse_target = nullptr;
	s32 m_mouse_x = -1;
	s32 m_mouse_y = -1;
	bool m_mouse_button = false;
	ioport_field *m_clicked_field = nullptr;
	std::array<ui_input_event, EVENT_QUEUE_SIZE> m_events{ };
	int m_events_start = 0;
	int m_events_end = 0;
	key_reader m_key_reader;
	tick_source m_ticks;
	// the last key queued down and not let go since, and the keys taken
	// (key_withheld) by item id, few at once
	int m_typing_key = 0;
	std::vector<int> m_withheld_keys;
	// the keys gone down whose press no sampling has seen yet, with the
	// samplings since
	struct unseen_press { int item; int samplings; };
	std::vector<unseen_press> m_unseen_presses;
};
