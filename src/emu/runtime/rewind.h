// Rewind: a bounded list of recent machine states in memory, to step the
// machine back one captured state at a time.
#pragma once

#include "osdcomm.h"
#include "runtime/save.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class rewind_buffer
{
public:
	enum class operation { load, save };

	// capacity in megabytes
	rewind_buffer(save_state_registry &registry, bool enabled, s64 capacity);
	~rewind_buffer();

	bool enabled() const { return m_enabled; }
	s64 capacity() const { return m_capacity; }
	int current() const { return m_current; }
	int first_invalid() const { return m_first_invalid; }
	int count() const { return int(m_states.size()); }
	// the bytes the states kept hold, each its own storage
	u64 held() const;

	// once, when registration closes: a state that does not fit turns rewind off
	void check_capacity();

	// captures the present state after the current position
	bool add_snapshot();

	// loads the state before the present one
	bool step_back();

	// the states from the current position on belong to an abandoned future
	void drop_future_states();

	// removes the oldest states beyond the capacity; true when the list was
	// full with the present state at its end
	bool trim_to_capacity();

	void report_status(state_result result, operation op);

	// Where pop-up messages go instead of the machine's own pop-ups (a test
	// collecting them).
	void set_popup_handler(std::function<void (std::string const &)> handler) { m_popup_handler = std::move(handler); }
	// What answers whether an error.log is written, instead of the machine
	// (a test standing for -log).  Other logs (the debugger's error log
	// window, -oslog) get the lines too, but a message names error.log only
	// where it is written.
	void set_error_log_file_check(std::function<bool ()> check) { m_error_log_file_check = std::move(check); }

	// the line of the last failed capture or step back, which error.log
	// holds where it is written; empty once taken
	std::string take_last_failure() { return std::exchange(m_last_failure, std::string()); }

private:
	bool current_is_last() const { return m_current == int(m_states.size()) - 1; }
	void fail(std::string const &line);
	void report_too_large(u64 held, u64 limit);
	bool error_log_enabled() const;
	bool error_log_file_written() const;
	bool system_supports_save() const;
	void show_popup(std::string const &text);

	save_state_registry &m_registry;
	bool m_enabled;
	s64 m_capacity;
	int m_current = -1;
	int m_first_invalid = -1;
	bool m_show_warning = true;
	bool m_show_note = true;
	bool m_told_too_large = false;   // a state larger than the capacity said so
	std::vector<std::unique_ptr<memory_snapshot>> m_states;
	std::unique_ptr<memory_snapshot> m_spare;   // storage of a trimmed state, for the next capture
	std::function<void (std::string const &)> m_popup_handler;
	std::function<bool ()> m_error_log_file_check;
	std::string m_last_failure;
};
