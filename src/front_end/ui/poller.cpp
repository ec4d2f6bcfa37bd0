// The input pollers.

#include "poller.h"

#include "input/input.h"
#include "input/inputdev.h"
#include "input/uiinput.h"
#include "runtime/machine.h"

#include <algorithm>

namespace {

// Scans the host's input devices for fresh presses and axis movement, and assembles the codes
// found into input sequences. A code poller's reset records where the axes rest, and each poll
// compares against that record and the list of held switches, reporting at most one code. A
// sequence poller's start resets its code poller and swallows what is already held; its poll then
// asks next_code for a code, appends it and watches the clock. Reset or start must therefore come
// before the first poll.
constexpr input_device_class s_classes[] = { DEVICE_CLASS_KEYBOARD, DEVICE_CLASS_MOUSE, DEVICE_CLASS_LIGHTGUN, DEVICE_CLASS_JOYSTICK };

// every item of every enabled class, in class, device and item order
template <typename Visitor>
bool for_each_item(input_manager &manager, Visitor &&visitor)
{
	for (input_device_class devclass : s_classes)
	{
		input_class &cls = manager.device_class(devclass);
		if (!cls.enabled())
			continue;
		for (int index = 0; index <= cls.highest_index(); ++index)
		{
			input_device *const device = cls.device(index);
			if (!device)
				continue;
			for (int itemid = ITEM_ID_FIRST_VALID; itemid <= device->highest_item_id(); ++itemid)
			{
				input_device_item *const item = device->item(itemid);
				// The visitor returns true to stop the scan, so later items are not looked at
				// until the next call.
				if (item && visitor(*item))
					return true;
			}
		}
	}
	return false;
}

// Recasts an item's code as a switch, which lets one half or direction of an axis be read as
// pressed or not.
input_code switch_code_of(input_device_item const &item, input_item_modifier modifier = ITEM_MODIFIER_NONE)
{
	input_code code = item.code();
	code.set_item_class(ITEM_CLASS_SWITCH);
	code.set_item_modifier(modifier);
	return code;
}

} // anonymous namespace


//**************************************************************************
//  CODE POLLERS
//**************************************************************************

input_code_poller::input_code_poller(input_manager &manager) noexcept
	: m_manager(manager)
{
}

input_code_poller::~input_code_poller() = default;

void input_code_poller::reset()
{
	m_axis_references.clear();
	m_held_switches.clear();
	for_each_item(m_manager, [this] (input_device_item &item)
	{
		if (item.itemclass() != ITEM_CLASS_SWITCH)
		{
			input_code code = item.code();
			// The rest value is read without a modifier because the polls also ask
			// axis_moved_since about the unmodified axis.
			code.set_item_modifier(ITEM_MODIFIER_NONE);
			m_axis_references.emplace_back(&item, m_manager.code_value(code));
		}
		return false;
	});
	// find_reference searches by halving, so the list must be ordered by item pointer.
	std::sort(m_axis_references.begin(), m_axis_references.end(), [] (auto const &a, auto const &b) { return a.first < b.first; });
}

std::pair<input_device_item *, s32> *input_code_poller::find_reference(input_device_item *item)
{
	auto const found = std::lower_bound(m_axis_references.begin(), m_axis_references.end(), item, [] (auto const &entry, input_device_item *key) { return entry.first < key; });
	// lower_bound may stop at a neighbouring item, hence the equality test. An item that was not
	// there at reset yields null.
	return ((found != m_axis_references.end()) && (found->first == item)) ? &*found : nullptr;
}

// Reports only the step from up to down: values 0, 1, 1, 0, 1 on successive polls give false,
// true, false, false, true. A release is noticed only if the code is polled while it is up.
bool input_code_poller::newly_pressed(input_code code, bool allowed)
{
	s32 const value = m_manager.code_value(code);
	auto const found = std::lower_bound(m_held_switches.begin(), m_held_switches.end(), code.raw());
	bool const held = (found != m_held_switches.end()) && (*found == code.raw());
	if (!held)
	{
		// A press that is not allowed is not remembered either, so it can still be reported once
		// it becomes allowed.
		if (value && allowed)
		{
			// Inserting at the lower_bound position keeps the list sorted for the next search.
			m_held_switches.insert(found, code.raw());
			return true;
		}
		return false;
	}
	if (!value)
		m_held_switches.erase(found);
	return false;
}

input_code switch_code_poller::poll()
{
	input_code result;
	for_each_item(m_manager, [this, &result] (input_device_item &item)
	{
		if (item.itemclass() == ITEM_CLASS_SWITCH)
		{
			input_code const code = switch_code_of(item);
			if (newly_pressed(code, true))
			{
				result = code;
				return true;
			}
			return false;
		}
		auto *const reference = find_reference(&item);
		if (!reference)
			return false;
		bool const moved = item.axis_moved_since(ITEM_MODIFIER_NONE, reference->second);
		input_item_modifier first = ITEM_MODIFIER_POS, second = ITEM_MODIFIER_NEG;
		// Joystick X and Y axes are recorded as directions; other axes use the positive and
		// negative halves.
		if (item.code().device_class() == DEVICE_CLASS_JOYSTICK)
		{
			if (item.itemid() == ITEM_ID_XAXIS)
			{
				first = ITEM_MODIFIER_LEFT;
				second = ITEM_MODIFIER_RIGHT;
			}
			else if (item.itemid() == ITEM_ID_YAXIS)
			{
				first = ITEM_MODIFIER_UP;
				second = ITEM_MODIFIER_DOWN;
			}
		}
		for (input_item_modifier const modifier : { first, second })
		{
			input_code const code = switch_code_of(item, modifier);
			// Called even when the axis has not moved, so that a half which has returned to rest
			// leaves the held list.
			if (newly_pressed(code, moved))
			{
				result = code;
				return true;
			}
		}
		return false;
	});
	return result;
}

input_code keyboard_code_poller::poll()
{
	// Walks the keyboard class directly, without the enabled() test that for_each_item makes.
	input_class &cls = m_manager.device_class(DEVICE_CLASS_KEYBOARD);
	for (int index = 0; index <= cls.highest_index(); ++index)
	{
		input_device *const device = cls.device(index);
		if (!device)
			continue;
		for (int itemid = ITEM_ID_FIRST_VALID; itemid <= device->highest_item_id(); ++itemid)
		{
			input_device_item *const item = device->item(itemid);
			if (item && (item->itemclass() == ITEM_CLASS_SWITCH))
			{
				input_code const code = switch_code_of(*item);
				if (newly_pressed(code, true))
					return code;
			}
		}
	}
	return input_code();
}

void axis_code_poller::reset()
{
	input_code_poller::reset();
	// Runs parallel to m_axis_references, so the base reset has to fill that list first.
	m_axis_reported.assign(m_axis_references.size(), false);
}

input_code axis_code_poller::poll()
{
	for (std::size_t i = 0; i < m_axis_references.size(); ++i)
	{
		input_device_item &item = *m_axis_references[i].first;
		bool const moved = item.axis_moved_since(ITEM_MODIFIER_NONE, m_axis_references[i].second);
		// An absolute axis is reported once per excursion and becomes ready again below, when it
		// is back near its rest value. A relative axis is taken off both lists instead, so it
		// reports once until the next reset.
		if (moved && !m_axis_reported[i])
		{
			input_code code = item.code();
			code.set_item_modifier(ITEM_MODIFIER_NONE);
			// Where the class does not tell its devices apart, the code is given as that of device
			// 0.
			if (!item.device().manager().device_class(code.device_class()).multi())
				code.set_device_index(0);
			if (item.itemclass() == ITEM_CLASS_ABSOLUTE)
			{
				m_axis_reported[i] = true;
			}
			else
			{
				m_axis_references.erase(m_axis_references.begin() + std::ptrdiff_t(i));
				m_axis_reported.erase(m_axis_reported.begin() + std::ptrdiff_t(i));
			}
			return code;
		}
		if (!moved)
			m_axis_reported[i] = false;
	}

	// Switches are looked at only when no axis had anything to report.
	input_code result;
	for_each_item(m_manager, [this, &result] (input_device_item &item)
	{
		if (item.itemclass() != ITEM_CLASS_SWITCH)
			return false;
		input_code const code = switch_code_of(item);
		if (newly_pressed(code, true))
		{
			result = code;
			return true;
		}
		return false;
	});
	return result;
}


//**************************************************************************
//  SEQUENCE POLLERS
//**************************************************************************

input_sequence_poller::~input_sequence_poller() = default;

void input_sequence_poller::start()
{
	m_sequence.reset();
	m_last_change = 0;
	m_modified = false;
	begin_recording();
}

void input_sequence_poller::start(osd::input_seq const &sequence)
{
	m_sequence = sequence;
	// The "or" makes the newly recorded codes an alternative to the given sequence instead of an
	// addition to it. An empty sequence has nothing to offer an alternative to.
	if (!m_sequence.empty())
		m_sequence.add_code(osd::input_seq::or_operator);
	m_last_change = 0;
	m_modified = false;
	begin_recording();
}

bool input_sequence_poller::valid() const
{
	return m_sequence.is_valid();
}

bool input_sequence_poller::poll()
{
	input_code const code = next_code();
	ui_input_manager const &clock = m_manager.machine().ui_input();
	s64 const now = clock.ticks_now();
	if (code != input_code())
	{
		m_sequence.add_code(code);
		m_last_change = now;
		m_modified = true;
	}
	// Zero means nothing has been added yet, so the wait has no limit until the first code. At
	// 1000 ticks per second, a change at 5000 completes the recording from 6001 on.
	return m_last_change && (m_last_change + clock.ticks_per_second() < now);
}

void switch_sequence_poller::begin_recording()
{
	m_code_poller.reset();
	// Takes up switches already down into the held list, so the key that opened the recording is
	// not recorded. The loop ends because a held switch is reported once.
	while (m_code_poller.poll() != input_code()) { }
}

input_code switch_sequence_poller::next_code()
{
	std::size_t const length = m_sequence.length();
	input_code const last = length ? m_sequence[length - 1] : osd::input_seq::end_marker;
	input_code const code = m_code_poller.poll();
	if ((code != input_code()) && (code == last) && length)
	{
		// the same switch again toggles a "not" before it
		m_sequence.remove_last_code();
		// The length was taken before the removal, so this index is now the last code. Pressing A
		// on "A" leaves "not", and poll appends A to give "not A"; pressing it again removes both,
		// and poll appends a plain A.
		if ((length >= 2) && (m_sequence[length - 2] == osd::input_seq::not_operator))
			m_sequence.remove_last_code();
		else
			m_sequence.add_code(osd::input_seq::not_operator);
	}
	return code;
}

void axis_sequence_poller::begin_recording()
{
	m_code_poller.reset();
	while (m_code_poller.poll() != input_code()) { }
}

input_code axis_sequence_poller::next_code()
{
	std::size_t const length = m_sequence.length();
	input_code last = length ? m_sequence[length - 1] : osd::input_seq::end_marker;
	bool trailing_or = false;
	// A sequence handed to start ends in "or", so the code to compare with stands one place
	// earlier.
	if (last == osd::input_seq::or_operator)
	{
		trailing_or = true;
		last = (length >= 2) ? m_sequence[length - 2] : osd::input_seq::end_marker;
	}

	input_code code = m_code_poller.poll();
	if ((code != input_code()) && length)
	{
		// Dropping the modifier lets a move match the same axis in whichever form it was recorded.
		input_code bare = last;
		bare.set_item_modifier(ITEM_MODIFIER_NONE);
		auto drop_last = [this, trailing_or] ()
		{
			// The "or" goes too, so the new form replaces the old one instead of becoming an
			// alternative to it.
			if (trailing_or)
				m_sequence.remove_last_code();
			m_sequence.remove_last_code();
		};
		if (code == bare)
		{
			if (code.item_class() == ITEM_CLASS_ABSOLUTE)
			{
				input_item_modifier next = ITEM_MODIFIER_NONE;
				// Repeated moves step from the whole axis to positive, negative, reversed and back
				// to whole.
				switch (last.item_modifier())
				{
				case ITEM_MODIFIER_NONE: next = ITEM_MODIFIER_POS; break;
				case ITEM_MODIFIER_POS: next = ITEM_MODIFIER_NEG; break;
				case ITEM_MODIFIER_NEG: next = ITEM_MODIFIER_REVERSE; break;
				default: next = ITEM_MODIFIER_NONE; break;
				}
				drop_last();
				code.set_item_modifier(next);
			}
			else if (code.item_class() == ITEM_CLASS_RELATIVE)
			{
				code.set_item_modifier((last.item_modifier() == ITEM_MODIFIER_NONE) ? ITEM_MODIFIER_REVERSE : ITEM_MODIFIER_NONE);
				drop_last();
			}
			else if (!trailing_or)
			{
				std::size_t const now_length = m_sequence.length();
				m_sequence.remove_last_code();
				if ((now_length >= 2) && (m_sequence[now_length - 2] == osd::input_seq::not_operator))
					m_sequence.remove_last_code();
				else
					m_sequence.add_code(osd::input_seq::not_operator);
			}
		}
		else if (!trailing_or && (code.item_class() == ITEM_CLASS_SWITCH) && (last.item_class() != ITEM_CLASS_SWITCH))
		{
			// A switch pressed after an axis is not recorded. The axis is taken off and returned
			// as if new, so poll appends it again: the sequence is unchanged, but the one-second
			// wait restarts.
			m_sequence.remove_last_code();
			code = last;
		}
	}

	// Switches are appended here and no code is returned, so poll leaves m_last_change alone. A
	// switch by itself thus never starts the countdown, and the recording goes on waiting for an
	// axis.
	if ((code != input_code()) && (code.item_class() == ITEM_CLASS_SWITCH))
	{
		m_sequence.add_code(code);
		m_modified = true;
		return input_code();
	}
	return code;
}
