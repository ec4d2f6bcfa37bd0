// The base of every window and view of the native debugger: what the
// debugger module offers the windows it creates, and the two placement
// operations its layout passes use (a window is moved, sized, shown or
// hidden only when it differs from what is wanted).
#pragma once

#include <windows.h>

class running_machine;

namespace osd::debugger::win {

class debugger_metrics;
class debugwin_info;

// what the debugger front end offers the windows it creates
class debugger_windows_interface
{
public:
	virtual ~debugger_windows_interface() = default;

	virtual running_machine &machine() const = 0;
	virtual debugger_metrics &metrics() const = 0;
	virtual void apply_theme(int theme) = 0;
	virtual bool saves_window_arrangement() const = 0;
	virtual void set_saves_window_arrangement(bool save) = 0;
	// true while the machine stands in the debugger
	virtual bool const &waiting_flag() const = 0;
	virtual bool break_keys_held() const = 0;

	// a new window of the kind, none when it could not be made
	virtual debugwin_info *open_memory_window() = 0;
	virtual debugwin_info *open_disasm_window() = 0;
	virtual debugwin_info *open_log_window() = 0;
	virtual debugwin_info *open_points_window() = 0;
	// a window whose system window is gone
	virtual void discard_window(debugwin_info &info) = 0;

	virtual void reveal_all_windows() = 0;
	virtual void conceal_all_windows() = 0;
};

class debugbase_info
{
protected:
	explicit debugbase_info(debugger_windows_interface &debugger);

	debugger_windows_interface &debugger() const { return m_debugger; }
	running_machine &machine() const { return m_machine; }
	debugger_metrics &metrics() const { return m_metrics; }
	bool waiting_for_debugger() const { return m_waiting; }

	// moves and sizes the window (parent coordinates, screen ones without a
	// parent) only where its rectangle differs
	static void set_window_position_relative(HWND window, HWND parent, RECT const &wanted);
	// shows or hides the window only when its visibility differs
	static void show_window_if_changed(HWND window, bool show);

private:
	debugger_windows_interface &m_debugger;
	running_machine &m_machine;
	debugger_metrics &m_metrics;
	bool const &m_waiting;
};

} // namespace osd::debugger::win
