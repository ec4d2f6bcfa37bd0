// The UI input manager: the event queue, the mouse state and the sampled UI
// input types.

#include "input/uiinput.h"
#include "input/input.h"
#include "input/ioport.h"

#include "render/render.h"
#include "ui/uimain.h"
#include "runtime/machine.h"
#include "osdcore.h"

#include <algorithm>

namespace {

bool is_key_event(ui_input_event const &event)
{
	return event.event_type == ui_input_event::type::KEY_DOWN || event.event_type == ui_input_event::type::KEY_UP;
}

} // anonymous namespace

ui_input_manager::ui_input_manager(running_machine &machine)
	: m_machine(machine)
	, m_ticks{ [] () -> s64 { return osd_ticks(); }, [] () -> s64 { return osd_ticks_per_second(); } }
{
	machine.add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate(VORN_FUNC(ui_input_manager::frame_update), this));
}

void ui_input_manager::withhold_pressing_keys(ioport_manager &ports, int type, u32 groups)
{
	// the codes of the groups that went down, but for those under NOT
	osd::input_seq const &seq = ports.type_seq(type, 0, SEQ_TYPE_STANDARD);
	int group = 0;
	bool negated = false;
	for (std::size_t slot = 0; (slot < osd::input_seq::MAX_LENGTH) && (seq[slot] != osd::input_seq::end_marker); ++slot)
	{
		input_code const code = seq[slot];
		if (code == osd::input_seq::or_operator)
			++group;
		else if (code == osd::input_seq::not_operator)
			negated = true;
		else if (negated)
			negated = false;
		else if ((group < 32) && (groups & (u32(1) << group)))
		{
			ports.withhold_key(code);
			if (code.device_class() == DEVICE_CLASS_KEYBOARD)
				withhold_typing_key(code.item_id());
		}
	}
}

void ui_input_manager::withhold_typing_key(int item)
{
	if (!key_withheld(item))
		m_withheld_keys.push_back(item);
	// the characters its last press typed that wait in the queue: after
	// the press, and the one just before it (the host's editing keys give
	// their character first); the key may be let go already in the queue,
	// as the host's poll keeps a tap held until it was seen
	int index = m_events_end;
	bool pressed = false;
	while (!pressed && (index != m_events_start))
	{
		index = (index + EVENT_QUEUE_SIZE - 1) % EVENT_QUEUE_SIZE;
		ui_input_event const &event = m_events[index];
		if (event.item == item)
			pressed = event.event_type == ui_input_event::type::KEY_DOWN;
		withhold_char(index, item);
	}
	if (pressed && (index != m_events_start))
		withhold_char((index + EVENT_QUEUE_SIZE - 1) % EVENT_QUEUE_SIZE, item);
}

void ui_input_manager::withhold_char(int index, int item)
{
	ui_input_event &event = m_events[index];
	if ((event.event_type == ui_input_event::type::IME_CHAR) && (event.item == item))
		event.withheld = true;
}

bool ui_input_manager::key_withheld(int item) const
{
	return std::find(m_withheld_keys.begin(), m_withheld_keys.end(), item) != m_withheld_keys.end();
}

void ui_input_manager::frame_update()
{
	// an interface with no work this frame reads none of its types: they
	// keep their states until it has work again
	ui_manager const *const ui = m_machine.ui();
	bool read_types = !ui || ui->needs_frames();
	// without host devices no type can be pressed: once all read released
	// they stay so until something else sets their states
	if (read_types && m_all_released && !m_machine.input().has_devices())
		read_types = false;
	if (read_types)
		m_all_released = true;
	else if (m_types_read)
	{
		// what was held while nobody read is not known
		m_keys_held.fill(0);
	}
	m_types_read = read_types;
	if (read_types)
		++m_samplings;
	ioport_manager &ports = m_machine.ioport();
	input_manager &input = m_machine.input();
	// while a menu shows, a press no reader has taken yet stays a press when
	// its key is let go, as long as no reader looked at the types since the
	// last sampling: a menu takes one action a frame, and a frame that took
	// a typed character reads no key, so on a slow host, where a tap's
	// press and release come in consecutive samplings, a tap beside a
	// character would be lost.  A press the frame's readers looked past (an
	// arrow the selected entry has none for) goes as ever, and so does
	// every press without a menu: a key typed into the machine is not the
	// next menu's
	bool const keep_untaken = ui && ui->menu_showing() && !m_types_looked_at;
	if (m_taken_new)
	{
		m_taken = m_taken_read;
		m_taken_new = false;
	}
	if (read_types)
		m_types_looked_at = false;
	for (int type = FIRST_TYPE; read_types && (type <= LAST_TYPE); ++type)
	{
		if (m_presses_enabled)
		{
			input_manager::seq_groups const now = input.seq_group_states(ports.type_seq(type, 0, SEQ_TYPE_STANDARD));
			if (!now.holds && keep_untaken && (m_press_state[type] == PRESSED) && (m_next_repeat[type] == 0))
			{
				m_all_released = false;
			}
			else if (!now.holds)
			{
				m_press_state[type] = RELEASED;
			}
			else if (m_press_state[type] == RELEASED)
			{
				// a type that holds only because a modifier it must not
				// have was let go is held, not pressed, until let go, as is
				// a type held across a reset (HELD)
				bool const edge = now.press_edge(m_keys_held[type]);
				m_press_state[type] = edge ? PRESSED : HELD;
				if (edge)
					m_pressed_at[type] = m_samplings;
				if (edge && m_taken[type])
					withhold_pressing_keys(ports, type, now.holds & ~m_keys_held[type]);
			}
			m_keys_held[type] = now.keys;
			if (m_press_state[type] != RELEASED)
				m_all_released = false;
		}
		else
		{
			m_press_state[type] = RELEASED;
			m_keys_held[type] = 0;
		}
	}

	// the presses this sampling saw (withheld above if taken), and those
	// the poll has not shown in three samplings
	if (!m_unseen_presses.empty())
	{
		for (unseen_press &press : m_unseen_presses)
			if (input.code_value(keycode(press.item)) != 0)
				press.samplings = UNSEEN_SAMPLINGS;
			else
				++press.samplings;
		m_unseen_presses.erase(std::remove_if(m_unseen_presses.begin(), m_unseen_presses.end(),
				[] (unseen_press const &press) { return press.samplings >= UNSEEN_SAMPLINGS; }), m_unseen_presses.end());
	}

	// the mouse button held on a layout item presses its input
	ioport_field *candidate = nullptr;
	if (m_mouse_button && m_mouse_target)
	{
		ioport_port *port = nullptr;
		ioport_value mask = 0;
		float x, y;
		if (m_mouse_target->point_to_input(m_mouse_x, m_mouse_y, port, mask, x, y) && port)
			candidate = port->first_active_field_for_mask(mask);
	}
	if (candidate != m_clicked_field)
	{
		if (m_clicked_field)
			m_clicked_field->set_value(0);
		if (candidate && !candidate->digital_value())
			candidate->set_value(1);
		m_clicked_field = candidate;
	}
}


//**************************************************************************
//  THE EVENT QUEUE
//**************************************************************************

bool ui_input_manager::queue_event(ui_input_event const &event)
{
	// the mouse state follows every event, even one the full ring drops
	switch (event.event_type)
	{
	case ui_input_event::type::MOUSE_MOVE:
		m_mouse_target = event.target;
		m_mouse_x = event.mouse_x;
		m_mouse_y = event.mouse_y;
		break;
	case ui_input_event::type::MOUSE_LEAVE:
		if (m_mouse_target == event.target)
		{
			m_mouse_target = nullptr;
			m_mouse_x = -1;
			m_mouse_y = -1;
		}
		break;
	case ui_input_event::type::MOUSE_DOWN:
		m_mouse_button = true;
		break;
	case ui_input_event::type::MOUSE_UP:
		m_mouse_button = false;
		break;
	default:
		break;
	}

	// the keys taken follow every key event too, and a character names
	// its key: a key goes down withheld while the interface withholds the
	// keys, and comes back to the machine as it is let go
	ui_input_event queued = event;
	switch (event.event_type)
	{
	case ui_input_event::type::KEY_DOWN:
	{
		// a new press: the key is the machine's again unless the keys are
		// withheld now
		m_typing_key = event.item;
		m_withheld_keys.erase(std::remove(m_withheld_keys.begin(), m_withheld_keys.end(), event.item), m_withheld_keys.end());
		if (m_machine.ui() && m_machine.ui()->keys_withheld())
		{
			m_withheld_keys.push_back(event.item);
			// its character, if it came first
			if (m_events_end != m_events_start)
				withhold_char((m_events_end + EVENT_QUEUE_SIZE - 1) % EVENT_QUEUE_SIZE, event.item);
		}
		else if (std::none_of(m_unseen_presses.begin(), m_unseen_presses.end(), [&event] (unseen_press const &press) { return press.item == event.item; }))
		{
			m_unseen_presses.push_back(unseen_press{ event.item, 0 });
		}
		break;
	}
	case ui_input_event::type::KEY_UP:
		if (m_typing_key == event.item)
			m_typing_key = 0;
		m_withheld_keys.erase(std::remove(m_withheld_keys.begin(), m_withheld_keys.end(), event.item), m_withheld_keys.end());
		break;
	case ui_input_event::type::IME_CHAR:
		// a character that names a key other than the one held comes
		// before that key's press, which says whether it is withheld; the
		// others are the held key's, its press's or its repeats'
		if (!queued.item)
			queued.item = m_typing_key;
		if (queued.item && (queued.item == m_typing_key) && key_withheld(queued.item))
			queued.withheld = true;
		break;
	default:
		break;
	}

	if (m_key_reader && (is_key_event(event) || event.event_type == ui_input_event::type::IME_CHAR || event.event_type == ui_input_event::type::MOUSE_DOWN))
		m_key_reader(queued);

	int const next = (m_events_end + 1) % EVENT_QUEUE_SIZE;
	if (next == m_events_start)
		return false;
	m_events[m_events_end] = queued;
	m_events_end = next;
	return true;
}

bool ui_input_manager::take_event(ui_input_event &event)
{
	if (m_events_start == m_events_end)
	{
		event = ui_input_event();
		return false;
	}
	event = m_events[m_events_start];
	m_events_start = (m_events_start + 1) % EVENT_QUEUE_SIZE;
	return true;
}

bool ui_input_manager::take_typed_event(ui_input_event &event)
{
	if ((m_events_start != m_events_end) && (m_events[m_events_start].event_type == ui_input_event::type::IME_CHAR))
	{
		int const item = m_events[m_events_start].item;
		if (std::any_of(m_unseen_presses.begin(), m_unseen_presses.end(), [item] (unseen_press const &press) { return press.item == item; }))
		{
			event = ui_input_event();
			return false;
		}
	}
	return take_event(event);
}

bool ui_input_manager::peek_event(ui_input_event &event) const
{
	if (m_events_start == m_events_end)
	{
		event = ui_input_event();
		return false;
	}
	event = m_events[m_events_start];
	return true;
}

bool ui_input_manager::queue_window_focus(render_target *target)
{
	ui_input_event event;
	event.event_type = ui_input_event::type::WINDOW_FOCUS;
	event.target = target;
	return queue_event(event);
}

bool ui_input_manager::queue_window_defocus(render_target *target)
{
	ui_input_event event;
	event.event_type = ui_input_event::type::WINDOW_DEFOCUS;
	event.target = target;
	return queue_event(event);
}

namespace {

ui_input_event mouse_event(ui_input_event::type type, render_target *target, s32 x, s32 y)
{
	ui_input_event event;
	event.event_type = type;
	event.target = target;
	event.mouse_x = x;
	event.mouse_y = y;
	return event;
}

} // anonymous namespace

bool ui_input_manager::queue_mouse_move(render_target *target, s32 x, s32 y)
{
	return queue_event(mouse_event(ui_input_event::type::MOUSE_MOVE, target, x, y));
}

bool ui_input_manager::queue_mouse_leave(render_target *target)
{
	ui_input_event event;
	event.event_type = ui_input_event::type::MOUSE_LEAVE;
	event.target = target;
	return queue_event(event);
}

bool ui_input_manager::queue_mouse_down(render_target *target, s32 x, s32 y)
{
	return queue_event(mouse_event(ui_input_event::type::MOUSE_DOWN, target, x, y));
}

bool ui_input_manager::queue_mouse_up(render_target *target, s32 x, s32 y)
{
	return queue_event(mouse_event(ui_input_event::type::MOUSE_UP, target, x, y));
}

bool ui_input_manager::queue_mouse_rdown(render_target *target, s32 x, s32 y)
{
	return queue_event(mouse_event(ui_input_event::type::MOUSE_RDOWN, target, x, y));
}

bool ui_input_manager::queue_mouse_rup(render_target *target, s32 x, s32 y)
{
	return queue_event(mouse_event(ui_input_event::type::MOUSE_RUP, target, x, y));
}

bool ui_input_manager::queue_mouse_double_click(render_target *target, s32 x, s32 y)
{
	return queue_event(mouse_event(ui_input_event::type::MOUSE_DOUBLE_CLICK, target, x, y));
}

bool ui_input_manager::queue_mouse_wheel(render_target *target, s32 x, s32 y, int delta, int lines)
{
	ui_input_event event = mouse_event(ui_input_event::type::MOUSE_WHEEL, target, x, y);
	event.zdelta = s16(delta);
	event.num_lines = lines;
	return queue_event(event);
}

bool ui_input_manager::queue_char(render_target *target, char32_t ch, int key)
{
	ui_input_event event;
	event.event_type = ui_input_event::type::IME_CHAR;
	event.target = target;
	event.ch = ch;
	event.item = key;
	return queue_event(event);
}

bool ui_input_manager::queue_key(render_target *target, int item, bool down)
{
	ui_input_event event;
	event.event_type = down ? ui_input_event::type::KEY_DOWN : ui_input_event::type::KEY_UP;
	event.target = target;
	event.item = item;
	return queue_event(event);
}

render_target *ui_input_manager::find_mouse(s32 *x, s32 *y, bool *button) const
{
	if (x)
		*x = m_mouse_x;
	if (y)
		*y = m_mouse_y;
	if (button)
		*button = m_mouse_button;
	return m_mouse_target;
}


//**************************************************************************
//  UI INPUT TYPES
//**************************************************************************

bool ui_input_manager::pressed(int type)
{
	// a type outside the table reads released
	if (type < 0 || type >= int(IPT_COUNT))
		return false;
	m_types_looked_at = true;
	if (m_taking_reads)
		m_taken_read.set(type);
	if (m_press_state[type] != PRESSED)
	{
		m_next_repeat[type] = 0;
		return false;
	}
	if (m_next_repeat[type] != 0)
		return false;
	m_last_taken = std::max(m_last_taken, m_pressed_at[type]);
	m_next_repeat[type] = m_ticks.now();
	// a tick count of 0 would read as "not seen yet"
	if (m_next_repeat[type] == 0)
		m_next_repeat[type] = 1;
	return true;
}

bool ui_input_manager::held(int type)
{
	if (type < 0 || type >= int(IPT_COUNT))
		return false;
	if (m_taking_reads)
		m_taken_read.set(type);
	return m_machine.ioport().type_pressed(type, 0);
}

bool ui_input_manager::pressed_repeat(int type, int speed)
{
	if (type < 0 || type >= int(IPT_COUNT))
		return false;
	m_types_looked_at = true;
	if (m_taking_reads)
		m_taken_read.set(type);
	if (m_press_state[type] != PRESSED)
	{
		m_next_repeat[type] = 0;
		return false;
	}

	s64 const now = m_ticks.now();
	s64 const tps = m_ticks.per_second();
	if (m_next_repeat[type] == 0)
	{
		m_last_taken = std::max(m_last_taken, m_pressed_at[type]);
		// the first repeat comes after three periods
		m_next_repeat[type] = now + tps * (s64(speed) * 3) / 60;
		if (m_next_repeat[type] == 0)
			m_next_repeat[type] = 1;
		return true;
	}

	if (speed > 0 && now >= m_next_repeat[type])
	{
		bool const held = m_machine.ioport().type_pressed(type, 0);
		m_press_state[type] = held ? PRESSED : RELEASED;
		if (held)
			m_all_released = false;
		if (held)
		{
			m_next_repeat[type] += s64(speed) * tps / 60;
			return true;
		}
	}
	return false;
}

void ui_input_manager::clear_state()
{
	// A type whose keys read held counts as held until let go, so that the
	// key that opened a menu or closed one does not act again in what comes
	// next.  The others are released: a key that goes down after the clear
	// and before the next sampling is a press (a menu opened in a frame is
	// on the screen before that frame's poll, and a key tapped at once must
	// reach it).  A press no reader has taken that came after the last press
	// taken stays a press: a key typed right after the one that opened a
	// menu, before the menu came (Tab, then Escape), is the menu's.  The
	// keys are read as the frame's reads see them; outside a frame's reads
	// (the debugger's own loop) a read would take a poll of its own, which
	// could take a tap's press and release in turn before its reader saw
	// it, so every type counts as held then.
	bool const read_keys = m_presses_enabled && m_machine.has_input() && m_machine.input().in_frame_reads();
	for (int type = FIRST_TYPE; type <= LAST_TYPE; ++type)
	{
		bool const untaken_press = (m_press_state[type] == PRESSED) && (m_next_repeat[type] == 0) && (m_pressed_at[type] > m_last_taken);
		m_next_repeat[type] = 0;
		if (read_keys)
		{
			input_manager::seq_groups const now
					= m_machine.input().seq_group_states(m_machine.ioport().type_seq(type, 0, SEQ_TYPE_STANDARD));
			m_press_state[type] = !now.holds ? RELEASED : untaken_press ? PRESSED : HELD;
			m_keys_held[type] = now.keys;
		}
		else
		{
			m_press_state[type] = HELD;
		}
	}
	m_all_released = false;
	m_events_start = 0;
	m_events_end = 0;
}
