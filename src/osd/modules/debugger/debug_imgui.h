// The ImGui debugger's rules that need no window: the colours of a view's
// cells, which typed commands count as running the machine, the command
// line's history, the keys and characters handed to its frames, and the state of the "Mount Image" dialog with its file
// list and of the "Create Image" dialog with its floppy output formats.
#pragma once

#include "osdcomm.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class debug_view;
class device_image_interface;
class floppy_image_format_t;
class running_machine;

namespace imgui_debugger {

// the colours of a cell with the given attribute bits, as 0xAARRGGBB
u32 cell_background(u8 attrib);
u32 cell_foreground(u8 attrib);
// the default background, which is not filled
constexpr u32 PLAIN_BACKGROUND = 0xe6ffffff;

// whether a typed console line resumes the machine ("g", "go 1234", "next"
// and the like), after which the views take no moving keys until the next
// stop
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

// The keys pressed and let go and the characters typed, in the order the
// user made them, handed to the debugger's frames as a frame can take them.
// A frame sees each key held or let go and the characters typed in it, and
// the command line takes a frame's characters before its keys; so a frame
// ends before a second change of a key the debugger acts on as a key (a tap
// of Return is pressed in one frame and let go in the next, however short
// it was) and right after the press of such a key (Return, then the next
// command's first letter: the frame that runs the command has nothing
// typed after it).  The other keys (the
// letters of a command, without Control) change as often as they come in
// one frame: their characters are what counts.  A key that goes down while Alt is held is
// the host's chord (Alt+Enter, the full-screen switch the debugger refuses;
// Alt+F12, the rendered snapshot): it reads let go, and is no press, until
// it is let go, whichever is let go first.  The break key pressed while the
// machine runs stops it and types nothing: the character its press gives
// (the host's next event) is not the command line's.  Where events were lost (more
// than the queue holds came while no frame took them, or some were dropped)
// each key follows the host's state as its polls show it until its next
// event.  Each event keeps the count of the host's input events its input
// devices had been given before it (see host_events_taken).
class key_queue
{
public:
	// the keys by item id below this, and the events the queue holds
	static constexpr int KEYS = 128;
	static constexpr std::size_t MAX_QUEUED = 4096;

	// breaks: the press of the break key while the machine runs, whose
	// character is dropped
	void key(int item, bool down, bool breaks = false);
	void character(char32_t ch);
	// the count of the host's input events given to its input devices
	// before the events given next
	void host_events_before(std::uint64_t count) { m_host_events = count; }
	// the events of the next frame, taken from the queue; a frame that
	// takes no characters (the command line takes the keyboard back in it,
	// and ignores what is typed then) ends before the first, and a frame
	// ends after the press of a key acted on as a key (the key that ran a
	// command is the frame's last: what comes after it is for the next)
	void next_frame(bool characters = true);
	// the host's input events given to its input devices before the first
	// event no frame has taken, the frames' own: now (the count the host
	// gives now) when every event was taken
	std::uint64_t host_events_taken(std::uint64_t now) const { return m_queue.empty() ? now : m_queue.front().host_events; }
	// every key follows the host's state until its next event: held gives
	// the state of a key by item id; what is queued is dropped
	void follow_host(std::function<bool (int item)> const &held);
	// the same from this moment on, the host's state read at the next
	// frame (update_from_host): what is queued is dropped, and the events
	// queued after it are the frames'
	void follow_host_from_here();
	// the keys that follow the host take its state now
	void update_from_host(std::function<bool (int item)> const &held);

	// in the frame taken: held (a chord's key reads let go), gone down,
	// and the characters typed
	bool down(int item) const { return in_range(item) && m_down[item] && !m_in_chord[item]; }
	bool pressed(int item) const { return in_range(item) && m_pressed[item]; }
	std::u32string const &characters() const { return m_chars; }
	// events left for the frames after
	bool pending() const { return !m_queue.empty(); }
	// events were refused, or dropped, since the keys last followed the host
	bool lost() const { return m_lost; }
	// an event not given to the frames: what follows may not hold with it
	void drop() { m_lost = true; }

	// a key the debugger or its command line acts on as a key, not as the
	// character it types: the editing and moving keys, Escape, the function
	// keys, and any key with Control held
	bool acts_as_key(int item) const;

private:
	struct event
	{
		int item;           // the key's item id, 0 for a character
		bool down;
		char32_t ch;
		std::uint64_t host_events;  // the host's before it
	};
	static bool in_range(int item) { return item > 0 && item < KEYS; }
	bool alt_held() const;
	bool control_held() const;

	std::deque<event> m_queue;
	std::array<bool, KEYS> m_down{ };
	std::array<bool, KEYS> m_in_chord{ };
	std::array<bool, KEYS> m_follows_host{ };
	std::array<bool, KEYS> m_pressed{ };
	std::u32string m_chars;
	bool m_lost = false;
	// the break key just went down: the character that comes next is its own
	bool m_break_character = false;
	std::uint64_t m_host_events = 0;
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
	// working directory (the machine's first folder for media when it has
	// none yet); the current folder when that gives no folder that opens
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

// A format a floppy drive can save in, offered by the create dialog.
struct imgui_image_type_entry
{
	floppy_image_format_t const *format;
	std::string shortname;
	std::string longname;
};

// The create dialog: the image it works on, the file name typed
// (1024 bytes, cut to fit), a floppy drive's output formats and whether
// overwriting an existing file waits for confirmation.
class create_dialog
{
public:
	static constexpr std::size_t PATH_SIZE = 1024;

	enum class path_check { create, confirm, nothing };

	// "Create...": the formats of a floppy drive, the device's working
	// directory as the name
	void begin(device_image_interface &image);
	void set_path(std::string_view path);
	char const *path() const { return m_path; }
	char *path_buffer() { return m_path; }

	// the formats of the drive's list that can save, in the drive's order
	void list_output_formats(std::vector<floppy_image_format_t const *> const &formats);
	std::vector<imgui_image_type_entry> const &format_list() const { return m_format_list; }

	// Enter or OK without a pending confirmation: nothing there creates the
	// media; an existing file makes the confirmation pending; a folder or
	// anything else does nothing
	path_check accept();
	// creates the media on the target image (a floppy drive then saves in
	// the selected format); success closes the dialog, failure keeps it
	bool create_media();
	void cancel() { open = false; confirm_overwrite = false; }

	device_image_interface *target = nullptr;
	bool open = false;
	bool confirm_overwrite = false;
	int selected_format = 0;

private:
	std::vector<imgui_image_type_entry> m_format_list;
	char m_path[PATH_SIZE] = { };
};

// called after every frame the debugger draws, stopped or running, with the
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
