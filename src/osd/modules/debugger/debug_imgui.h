// The ImGui debugger's rules that need no window: the colours of a view's
// cells, which typed commands count as running the machine, the command
// line's history, and the state of the "Mount Image" dialog with its file
// list.
#pragma once

#include "osdcomm.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class debug_view;
class device_image_interface;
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

// The kinds of line in the mount dialog's file list, shown with a prefix of
// eight characters before the name.
enum imgui_file_entry_type : u32
{
	FILE_ENTRY_DRIVE = 0,
	FILE_ENTRY_DIRECTORY = 1,
	FILE_ENTRY_FILE = 2
};

struct imgui_file_entry
{
	imgui_file_entry_type type;
	std::string basename;
	std::string fullpath;
};

// "[DRIVE] ", "[DIR]   " or "[FILE]  "; empty for any other type
char const *file_entry_prefix(imgui_file_entry_type type);

// The mount dialog: the image it works on, the folder typed or entered
// (1024 bytes, every path copied in cut to fit), and the folder's listing.
class mount_dialog
{
public:
	static constexpr std::size_t PATH_SIZE = 1024;

	enum class open_result { nothing, entered_folder, mounted_file };

	// "Mount...": the folder of the mounted file, else the device's
	// working directory
	void begin(device_image_interface &image);
	void set_path(std::string_view path);
	char const *path() const { return m_path; }
	char *path_buffer() { return m_path; }

	// the drives, then the folder's entries sorted by name byte by byte;
	// empty when the path does not open as a folder (or archive)
	void list_directory();
	// a folder or drive that opens is listed next; a file is mounted on the
	// target image (when there is one) and the dialog closes, whether the
	// mount works or not
	open_result open_selected_entry();

	std::vector<imgui_file_entry> const &file_list() const { return m_file_list; }
	int selected() const { return m_selected; }
	void select(int index) { m_selected = (index >= 0 && index < int(m_file_list.size())) ? index : -1; }

	device_image_interface *target = nullptr;
	bool open = false;
	bool refresh_file_list = false;

private:
	std::vector<imgui_file_entry> m_file_list;
	int m_selected = -1;    // index into the file list, -1 for none
	char m_path[PATH_SIZE] = { };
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
