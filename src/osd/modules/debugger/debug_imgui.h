// The ImGui debugger's rules that need no window: the colours of a view's
// cells, which typed commands count as running the machine, and the command
// line's history.
#pragma once

#include "osdcomm.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class debug_view;
class running_machine;

namespace imgui_debugger {

// the colours of a cell with the given attribute bits, as 0xAARRGGBB
u32 cell_background(u8 attrib);
u32 cell_foreground(u8 attrib);
// the default background, which is not filled
constexpr u32 PLAIN_BACKGROUND = 0xe6ffffff;

// whether a typed console line resumes the machine ("g", "go 1234", "next"
// and the like), which makes the command line read-only until the next stop
bool is_run_command(std::string_view line);

// The command line's history: a command is kept once when typed twice in a
// row; Up and Down walk it, past the newest entry to an empty line.
class command_history
{
public:
	void add(std::string_view line);
	// the line to show, or false when the key changes nothing
	bool up(std::string &line);
	bool down(std::string &line);
	void to_end() { m_position = int(m_entries.size()); }

	std::vector<std::string> const &entries() const { return m_entries; }
	int position() const { return m_position; }

private:
	std::vector<std::string> m_entries;
	std::string m_last;
	int m_position = 0;
};

// called after every frame drawn while the machine is stopped, with the
// number of frames drawn since the debugger started; the window tests
// drive the debugger from it
using frame_observer = std::function<void (running_machine &machine, int frame)>;
void set_frame_observer(frame_observer observer);

// the views of the main window, none before the machine's first stop
struct main_views
{
	debug_view *console = nullptr;
	debug_view *disassembly = nullptr;
	debug_view *state = nullptr;
};
main_views current_main_views();

} // namespace imgui_debugger
