// Rewind: captures, steps back, the capacity and the messages.

#include "runtime/rewind.h"

#include "runtime/driver.h"
#include "runtime/machine.h"

#include "osdprint.h"
#include "strformat.h"

#include <algorithm>

namespace {

constexpr u64 BYTES_PER_MEGABYTE = 1048576;

char const WARNING_TEXT[] = "Rewind warning: Save states are not officially supported for this machine.\n";

} // anonymous namespace


rewind_buffer::rewind_buffer(save_state_registry &registry, bool enabled, s64 capacity)
	: m_registry(registry)
	, m_enabled(enabled)
	, m_capacity(capacity)
{
}

rewind_buffer::~rewind_buffer()
{
}

bool rewind_buffer::error_log_enabled() const
{
	return m_registry.machine().allow_logging();
}

bool rewind_buffer::error_log_file_written() const
{
	return m_error_log_file_check ? m_error_log_file_check() : m_registry.machine().writes_error_log();
}

bool rewind_buffer::system_supports_save() const
{
	return (m_registry.machine().system().flags & MACHINE_SUPPORTS_SAVE) != 0;
}

void rewind_buffer::show_popup(std::string const &text)
{
	if (m_popup_handler)
		m_popup_handler(text);
	else
		m_registry.machine().show_popup_message("%s", text);
}


u64 rewind_buffer::held() const
{
	u64 held = 0;
	for (auto const &state : m_states)
		held += state->held();
	return held;
}


//-------------------------------------------------
//  check_capacity - a single state larger than
//  the whole buffer switches rewind off for good
//-------------------------------------------------

void rewind_buffer::check_capacity()
{
	if (!m_enabled)
		return;

	u64 const limit = u64(m_capacity) * BYTES_PER_MEGABYTE;
	u64 const size = m_registry.total_state_size(m_registry.ordinary_generations());
	if (limit < size)
	{
		m_enabled = false;
		if (error_log_enabled())
		{
			m_registry.machine().logerror("Rewind has been disabled, because rewind capacity is smaller than savestate size.\n");
			m_registry.machine().logerror("Rewind buffer size: %d bytes. Savestate size: %d bytes.\n", limit, size);
		}
		if (error_log_file_written())
			show_popup("Rewind has been disabled. See error.log for details");
		else
		{
			// no error.log is written (the lines may have gone to another
			// log, the debugger's among them): the message carries the
			// details, and the console has them too
			std::string const text = util::string_format(
					"Rewind has been disabled, because rewind capacity is smaller than savestate size (rewind buffer size: %d bytes, savestate size: %d bytes)",
					limit, size);
			osd_print_warning("%s\n", text);
			show_popup(text);
		}
	}
}


//-------------------------------------------------
//  add_snapshot - capture after the present
//  state, overwriting the abandoned future
//-------------------------------------------------

bool rewind_buffer::add_snapshot()
{
	if (!m_enabled)
	{
		report_status(state_result::rewind_off, operation::save);
		return false;
	}

	u64 const limit = u64(m_capacity) * BYTES_PER_MEGABYTE;
	if (current_is_last())
	{
		// the storage of the last trimmed state is used again when there is one
		std::unique_ptr<memory_snapshot> snapshot = m_spare ? std::move(m_spare) : std::make_unique<memory_snapshot>(m_registry);
		state_result const result = snapshot->capture();
		if (result != state_result::ok)
		{
			report_status(result, operation::save);
			m_spare = std::move(snapshot);
			return false;
		}
		if (snapshot->held() > limit)
		{
			// a state larger than the whole capacity (one that carries more
			// than ordinary states) is not kept; those before it stay
			report_too_large(snapshot->held(), limit);
			return false;
		}
		m_states.push_back(std::move(snapshot));
	}
	else
	{
		drop_future_states();
		state_result const result = m_states[m_current]->capture();
		if (result != state_result::ok)
		{
			report_status(result, operation::save);
			return false;
		}
		if (m_states[m_current]->held() > limit)
		{
			u64 const held = m_states[m_current]->held();
			m_states.erase(m_states.begin() + m_current, m_states.end());
			m_current--;
			m_first_invalid = -1;
			report_too_large(held, limit);
			return false;
		}
	}

	if (!trim_to_capacity())
		++m_current;
	m_first_invalid = current_is_last() ? -1 : (m_current + 1);

	report_status(state_result::ok, operation::save);
	return true;
}


//-------------------------------------------------
//  step_back - load the state before the present
//  one, never one of an abandoned future
//-------------------------------------------------

bool rewind_buffer::step_back()
{
	if (!m_enabled)
	{
		report_status(state_result::rewind_off, operation::load);
		return false;
	}
	if ((m_current < 1) || (m_first_invalid == 0))
	{
		report_status(state_result::nothing_saved, operation::load);
		return false;
	}

	int position = m_current;
	if ((m_first_invalid >= 0) && (m_first_invalid < m_current))
		position = m_first_invalid;
	m_current = position - 1;

	util::vectorstream &stream = m_states[m_current]->stream();
	stream.clear();
	stream.seekg(0);

	if (m_registry.late_item_count() > 0)
	{
		report_status(state_result::late_registration, operation::load);
		return false;
	}

	state_result const result = m_registry.read_from_stream(stream);
	report_status(result, operation::load);
	return result == state_result::ok;
}

// A captured state larger than the whole capacity: rewind keeps the
// states before it, and says why this one is not kept, once a run: the
// line says that no later state that does not fit is kept either (a step
// with -rewind captures at every step, and the same states would say the
// same at each).
void rewind_buffer::report_too_large(u64 held, u64 limit)
{
	std::string const line = util::string_format(
			"Rewind error: A state of %d bytes does not fit in the rewind capacity of %d bytes; it is not kept, nor any later state that does not fit.\n",
			held, limit);
	if (m_told_too_large)
	{
		m_last_failure = line.substr(0, line.size() - 1);
		return;
	}
	m_told_too_large = true;
	fail(line);
}

void rewind_buffer::drop_future_states()
{
	if (m_enabled && !current_is_last())
		m_first_invalid = m_current;
}


//-------------------------------------------------
//  trim_to_capacity - drop the oldest states that
//  lie beyond the capacity
//-------------------------------------------------

bool rewind_buffer::trim_to_capacity()
{
	if (!m_enabled)
		return false;

	// states differ in size (one whose picture its frame's changes cannot
	// rebuild carries the frame's rows): each counts the storage it holds,
	// and the next is reckoned an ordinary one
	u64 const size = m_registry.total_state_size(m_registry.ordinary_generations());
	u64 const limit = u64(m_capacity) * BYTES_PER_MEGABYTE;
	u64 used = 0;
	for (auto const &state : m_states)
		used += state->held();

	// the list may exceed the limit by less than one state
	if (used > limit)
	{
		std::size_t excess = 0;
		while (excess < m_states.size() && used - m_states[excess]->held() >= limit)
			used -= m_states[excess++]->held();
		if (excess)
		{
			// the oldest state's storage is kept for the next capture, so that
			// a full buffer captures without allocating
			m_spare = std::move(m_states.front());
			m_states.erase(m_states.begin(), m_states.begin() + excess);
			// a larger state may take the place of several: the current
			// position moves down as for one
			m_current = std::max(0, m_current - int(excess - 1));
		}
	}

	if ((used + size) < limit)
		return false;
	if (!current_is_last())
		return false;

	// Full, with the present state at the end: the oldest states were
	// taken out above, so the list was shifted down under the current
	// position, which now designates the newest state.
	if (m_show_note)
	{
		if (error_log_enabled())
		{
			m_registry.machine().logerror("Rewind note: Capacity has been reached. Old savestates will be erased.\n");
			m_registry.machine().logerror("Capacity: %d bytes. Savestate size: %d bytes. Savestate count: %d.\n", used, size, m_states.size());
		}
		m_show_note = false;
	}
	return true;
}


//-------------------------------------------------
//  report_status - pop-up and log line for the
//  outcome of a capture or a step back
//-------------------------------------------------

void rewind_buffer::report_status(state_result result, operation op)
{
	bool const load = op == operation::load;
	char const *const verb = load ? "load" : "save";
	running_machine &machine = m_registry.machine();
	bool const logging = error_log_enabled();

	switch (result)
	{
	case state_result::ok:
		{
			bool const warn = m_show_warning && !system_supports_save();
			show_popup(util::string_format("Rewind state %i %s.\n%s", m_current + 1, load ? "loaded" : "captured", warn ? WARNING_TEXT : ""));
			if (load && warn)
			{
				if (logging)
					machine.logerror("%s", WARNING_TEXT);
				m_show_warning = false;
			}
		}
		return;

	case state_result::nothing_saved:
		if (!load)
			return;
		fail("Rewind error: No rewind state to load.\n");
		break;

	case state_result::rewind_off:
		if (!load)
			return;
		fail("Rewind error: Rewind is disabled.\n");
		break;

	case state_result::late_registration:
		fail(util::string_format("Rewind error: Unable to %s state due to illegal registrations.", verb));
		break;

	case state_result::header_mismatch:
		fail(util::string_format("Rewind error: Unable to %s state due to an invalid header. Make sure the save state is correct for this machine.\n", verb));
		break;

	case state_result::old_layout:
		fail(util::string_format("Rewind error: Unable to %s state: it was saved by an earlier build whose states this build cannot read.\n", verb));
		break;

	case state_result::read_failed:
		fail(util::string_format("Rewind error: Unable to %s state due to a read error.\n", verb));
		break;

	case state_result::write_failed:
		fail(util::string_format("Rewind error: Unable to %s state due to a write error.\n", verb));
		break;

	default:
		fail(util::string_format("Error: Unknown error during state %s.\n", verb));
		break;
	}
}

// A failed capture or step back: its line goes to the machine's log, and
// where that is error.log the pop-up says so; otherwise the pop-up and the
// console carry the line itself.
void rewind_buffer::fail(std::string const &line)
{
	std::string text = line;
	while (!text.empty() && text.back() == '\n')
		text.pop_back();
	m_last_failure = text;
	if (error_log_enabled())
		m_registry.machine().logerror("%s", line);
	if (error_log_file_written())
	{
		show_popup("Rewind error occured. See error.log for details.");
		return;
	}
	osd_print_warning("%s\n", text);
	show_popup(text);
}
