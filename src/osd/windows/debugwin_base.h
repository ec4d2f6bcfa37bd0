// The base of every window and view of the native debugger, and the two
// placement operations its layout passes use: a window is moved, sized,
// shown or hidden only when it differs from what is wanted.
#pragma once

#include <windows.h>

class running_machine;

namespace osd::debugger::win {

class ui_metrics;
class debugger_windows_interface;

// the owner's view of its configuration that windows read and write
struct config_state;

// what the debugger front end offers the windows it creates
class debugger_windows_interface
{
public:
	virtual ~debugger_windows_interface() = default;
	virtual running_machine &machine() const = 0;
	virtual ui_metrics &metrics() const = 0;
	virtual config_state &config() = 0;
};

class debugbase_info
{
protected:
	explicit debugbase_info(debugger_windows_interface &debugger);

	debugger_windows_interface &debugger() const { return m_debugger; }
	running_machine &machine() const { return m_machine; }
	ui_metrics &metrics() const { return m_metrics; }
	config_state &config() const { return m_config; }

	// moves and sizes the window (parent coordinates, screen ones without a
	// parent) only where its rectangle differs
	static void set_window_position_relative(HWND window, HWND parent, RECT const &wanted);
	// shows or hides the window only when its visibility differs
	static void show_window_if_changed(HWND window, bool show);

private:
	debugger_windows_interface &m_debugger;
	running_machine &m_machine;
	ui_metrics &m_metrics;
	config_state &m_config;
};

} // namespace osd::debugger::win
