// The ImGui debugger: the debugger drawn with Dear ImGui over the emulated
// screen in the OpenGL window.  While the machine is stopped the engine
// calls enter_debugger over and over, and each call draws one frame and
// sleeps 50 ms; while it runs, refresh_debugger draws a frame per emulated
// frame.  Input comes from the UI event queue (the keys and characters in
// the order the user made them) and the emulator's input manager, not from
// SDL.  The windows belong to one machine: made at its first
// stop, dropped when it exits.

#include "modules/debugger/debug_imgui.h"

#include "modules/provider_creators.h"
#include "modules/render/imgui_layer.h"
#include "osdoptions.h"

#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw.h"
#include "debugger/debugvw_disasm.h"
#include "debugger/debugvw_memory.h"
#include "device/device.h"
#include "emucore.h"
#include "input/input.h"
#include "input/inputcode.h"
#include "input/uiinput.h"
#include "media/diimage.h"
#include "media/image.h"
#include "render/render.h"
#include "runtime/machine.h"
#include "strformat.h"

#include "osdcore.h"
#include "osdprint.h"
#include "osdfile.h"
#include "zippath.h"

#include "flopimg.h"
#include "imagedev/floppy.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <memory>

namespace imgui_debugger {

//**************************************************************************
//  CELL COLOURS, RUN COMMANDS, HISTORY
//**************************************************************************

u32 cell_background(u8 attrib)
{
	u32 bg = PLAIN_BACKGROUND;
	if (attrib & debug_view_attribute::auxiliary)
		bg = 0xccd0d0d0;
	if (attrib & debug_view_attribute::selected)
		bg = 0xccff8080;
	if (attrib & debug_view_attribute::current)
		bg = 0xccffff00;
	return bg;
}

u32 cell_foreground(u8 attrib)
{
	u32 fg = 0xff000000;
	if (attrib & debug_view_attribute::changed)
		fg = 0xffff0000;
	if (attrib & debug_view_attribute::highlight)
		fg = 0xff0000ff;
	if (attrib & debug_view_attribute::dimmed)
	{
		// halfway to the background, keeping the foreground's alpha
		u32 const bg = cell_background(attrib);
		u32 mixed = fg & 0xff000000;
		for (int shift : { 16, 8, 0 })
			mixed |= ((((fg >> shift) & 0xff) + ((bg >> shift) & 0xff)) / 2) << shift;
		fg = mixed;
	}
	if (attrib & debug_view_attribute::comment)
		fg = 0xff008000;
	return fg;
}

bool is_run_command(std::string_view line)
{
	for (char const *whole : { "g", "go", "gi", "gint", "gt", "gtime", "n", "next" })
		if (line == whole)
			return true;
	for (char const *start : { "g ", "go ", "gi ", "gint ", "gt ", "gtime " })
		if (line.starts_with(start))
			return true;
	return false;
}

void command_history::add(std::string_view line)
{
	if (line != m_last)
	{
		m_entries.emplace_back(line);
		m_last.assign(line);
	}
	to_end();
}

bool command_history::up(std::string &line)
{
	if (m_entries.empty())
		return false;
	if (m_position > 0)
		m_position--;
	line = (m_position < int(m_entries.size())) ? m_entries[m_position] : std::string();
	return true;
}

bool command_history::down(std::string &line)
{
	if (m_entries.empty())
		return false;
	if (m_position < int(m_entries.size()))
		m_position++;
	line = (m_position < int(m_entries.size())) ? m_entries[m_position] : std::string();
	return true;
}


//**************************************************************************
//  KEYS AND CHARACTERS BY FRAME
//**************************************************************************

void key_queue::key(int item, bool down, bool breaks)
{
	if (!in_range(item))
		return;
	m_break_character = breaks && down;
	if (m_queue.size() >= MAX_QUEUED)
		m_lost = true;
	else
		m_queue.push_back(event{ item, down, 0, m_host_events });
}

void key_queue::character(char32_t ch)
{
	// the host gives a key's character right after its press
	if (m_break_character)
	{
		m_break_character = false;
		return;
	}
	if (m_queue.size() >= MAX_QUEUED)
		m_lost = true;
	else
		m_queue.push_back(event{ 0, false, ch, m_host_events });
}

bool key_queue::alt_held() const
{
	return m_down[ITEM_ID_LALT] || m_down[ITEM_ID_RALT];
}

bool key_queue::control_held() const
{
	return m_down[ITEM_ID_LCONTROL] || m_down[ITEM_ID_RCONTROL];
}

bool key_queue::acts_as_key(int item) const
{
	if (control_held())
		return true;
	if (item >= ITEM_ID_F1 && item <= ITEM_ID_F12)
		return true;
	switch (item)
	{
	case ITEM_ID_ENTER: case ITEM_ID_ENTER_PAD: case ITEM_ID_TAB: case ITEM_ID_ESC: case ITEM_ID_BACKSPACE:
	case ITEM_ID_INSERT: case ITEM_ID_DEL: case ITEM_ID_HOME: case ITEM_ID_END: case ITEM_ID_PGUP: case ITEM_ID_PGDN:
	case ITEM_ID_UP: case ITEM_ID_DOWN: case ITEM_ID_LEFT: case ITEM_ID_RIGHT:
		return true;
	default:
		return false;
	}
}

void key_queue::next_frame(bool characters)
{
	m_pressed.fill(false);
	m_chars.clear();
	std::array<bool, KEYS> changed{ };
	// the press of a key acted on as a key ends the frame: the command line
	// would take a character after it before it (Return, then the next
	// command's first letter), and what comes after the key that ran a
	// command is not the frame's (host_events_taken)
	bool acted_on = false;
	while (!m_queue.empty() && !acted_on)
	{
		event const &next = m_queue.front();
		if (!next.item)
		{
			if (!characters)
				break;
			m_chars.push_back(next.ch);
		}
		else
		{
			int const item = next.item;
			// a second change of a key acted on waits for the frame after,
			// which sees it; the others (the letters of a command typed)
			// change as often as they come, their characters being what
			// counts
			if (changed[item] && acts_as_key(item))
				break;
			changed[item] = true;
			m_follows_host[item] = false;
			if (next.down)
			{
				bool const alt = (item == ITEM_ID_LALT) || (item == ITEM_ID_RALT);
				m_in_chord[item] = !alt && alt_held();
				if (!m_in_chord[item])
				{
					m_pressed[item] = true;
					acted_on = acts_as_key(item);
				}
			}
			else
			{
				m_in_chord[item] = false;
			}
			m_down[item] = next.down;
		}
		m_queue.pop_front();
	}
}

void key_queue::follow_host(std::function<bool (int item)> const &held)
{
	follow_host_from_here();
	update_from_host(held);
}

void key_queue::follow_host_from_here()
{
	m_queue.clear();
	m_lost = false;
	m_follows_host.fill(true);
	m_pressed.fill(false);
	m_chars.clear();
}

void key_queue::update_from_host(std::function<bool (int item)> const &held)
{
	bool const alt = alt_held();
	for (int item = 1; item < KEYS; ++item)
	{
		if (!m_follows_host[item])
			continue;
		bool const down = held(item);
		if (!down)
			m_in_chord[item] = false;
		else if (!m_down[item] && alt && (item != ITEM_ID_LALT) && (item != ITEM_ID_RALT))
			m_in_chord[item] = true;
		m_down[item] = down;
	}
}

namespace {

// a path into a dialog's buffer, cut to fit with its terminating zero
void copy_cut_to_fit(char *buffer, std::size_t size, std::string_view text)
{
	std::size_t const length = std::min(text.size(), size - 1);
	std::memcpy(buffer, text.data(), length);
	buffer[length] = '\0';
}

} // anonymous namespace

char const *file_entry_prefix(imgui_file_entry_type type)
{
	switch (type)
	{
	case FILE_ENTRY_DRIVE: return "[DRIVE] ";
	case FILE_ENTRY_DIRECTORY: return "[DIR]   ";
	case FILE_ENTRY_FILE: return "[FILE]  ";
	}
	return "";
}

void mount_dialog::begin(device_image_interface &image)
{
	target = &image;
	refresh_file_list = true;
	open = true;
	m_selected = -1;

	std::string folder;
	if (image.exists() && !image.filename().empty())
	{
		folder = zippath_parent_directory(image.filename());
	}
	else
	{
		folder = image.working_directory();
		if (folder.empty())
		{
			folder = image.device().machine().image().initial_working_directory();
			image.set_working_directory(folder);
		}
	}

	// a file named without a folder has none, and a folder may be gone:
	// the dialog then starts in the current folder
	util::zippath_directory::ptr listing;
	if (folder.empty() || util::zippath_directory::open_path(folder, listing) || !listing)
	{
		std::string current;
		if (!osd_absolute_path(current, "."))
			folder = current;
	}
	set_path(folder);
}

void mount_dialog::set_path(std::string_view path)
{
	copy_cut_to_fit(m_path, PATH_SIZE, path);
}

void mount_dialog::list_directory()
{
	m_file_list.clear();
	m_selected = -1;
	refresh_file_list = false;

	util::zippath_directory::ptr folder;
	if (util::zippath_directory::open_path(m_path, folder) || !folder)
		return;

	for (std::string const &root : osd_volume_list())
		m_file_list.push_back({ FILE_ENTRY_DRIVE, root, root });
	std::size_t const drives = m_file_list.size();

	while (osd::directory::entry const *const entry = folder->next_entry())
	{
		// entries that are neither files nor folders (devices, sockets) are
		// not offered: they cannot be mounted or entered
		imgui_file_entry_type type;
		if (entry->type == osd::directory::entry::entry_type::FILE)
			type = FILE_ENTRY_FILE;
		else if (entry->type == osd::directory::entry::entry_type::DIR)
			type = FILE_ENTRY_DIRECTORY;
		else
			continue;
		m_file_list.push_back({ type, entry->name, zippath_join_paths(m_path, entry->name) });
	}

	// std::string compares as unsigned bytes, so case and accents sort by value
	std::stable_sort(m_file_list.begin() + drives, m_file_list.end(),
			[] (imgui_file_entry const &a, imgui_file_entry const &b) { return a.basename < b.basename; });
}

mount_dialog::open_result mount_dialog::open_selected_entry()
{
	if (m_selected < 0)
		return open_result::nothing;
	imgui_file_entry const entry = m_file_list[m_selected];
	if (entry.type == FILE_ENTRY_FILE)
	{
		// a failed mount is reported by the image device, not the dialog
		open = false;
		if (target)
			target->load(entry.fullpath);
		return open_result::mounted_file;
	}

	// a folder that cannot be opened (gone, no permission, a broken
	// archive) leaves the current listing as it is
	util::zippath_directory::ptr folder;
	if (util::zippath_directory::open_path(entry.fullpath, folder) || !folder)
		return open_result::nothing;
	set_path(entry.fullpath);
	refresh_file_list = true;
	return open_result::entered_folder;
}

void create_dialog::begin(device_image_interface &image)
{
	target = &image;
	open = true;
	confirm_overwrite = false;
	selected_format = 0;
	floppy_image_device *const floppy = dynamic_cast<floppy_image_device *>(&image);
	if (floppy && !image.formats().empty())
		list_output_formats(floppy->get_formats());
	else
		m_format_list.clear();
	set_path(image.working_directory());
}

void create_dialog::set_path(std::string_view path)
{
	copy_cut_to_fit(m_path, PATH_SIZE, path);
}

void create_dialog::list_output_formats(std::vector<floppy_image_format_t const *> const &formats)
{
	m_format_list.clear();
	for (floppy_image_format_t const *format : formats)
		if (format->supports_save())
			m_format_list.push_back({ format, format->name(), format->description() });
	if (selected_format >= int(m_format_list.size()))
		selected_format = 0;
}

create_dialog::path_check create_dialog::accept()
{
	std::unique_ptr<osd::directory::entry> const info = osd_path_info(m_path);
	if (!info)
	{
		create_media();
		return path_check::create;
	}
	if (info->type == osd::directory::entry::entry_type::FILE)
	{
		confirm_overwrite = true;
		return path_check::confirm;
	}
	return path_check::nothing;
}

bool create_dialog::create_media()
{
	if (!target || target->create(m_path) != IMAGE_INIT_PASS)
		return false;
	// a drive with no format that saves keeps the image in its own default
	if (floppy_image_device *const floppy = dynamic_cast<floppy_image_device *>(target))
		if (selected_format >= 0 && selected_format < int(m_format_list.size()))
			floppy->setup_output_format(m_format_list[selected_format].format);
	cancel();
	return true;
}

namespace {
frame_observer s_frame_observer;
main_views s_main_views;
} // anonymous namespace

main_views current_main_views()
{
	return s_main_views;
}

void set_frame_observer(frame_observer observer)
{
	s_frame_observer = std::move(observer);
}

} // namespace imgui_debugger


namespace {

using namespace imgui_debugger;

// the buffers of the text inputs
constexpr size_t TEXT_BUFFER = 512;

// the keyboard items the front end reads, by their item ids
static_assert(ITEM_ID_TAB == 62 && ITEM_ID_ENTER == 65 && ITEM_ID_LEFT == 80 && ITEM_ID_DOWN == 83);
static_assert(ITEM_ID_F3 == 39 && ITEM_ID_F12 == 48 && ITEM_ID_LSHIFT == 108 && ITEM_ID_LCONTROL == 110 && ITEM_ID_LALT == 112);

// ImGui's packed colour from 0xAARRGGBB
ImU32 packed(u32 argb)
{
	return IM_COL32((argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff, argb >> 24);
}

// the debugger's frame in the making, until its call returns
struct frame_scope
{
	explicit frame_scope(bool &flag) : m_flag(flag) { m_flag = true; }
	~frame_scope() { m_flag = false; }
	bool &m_flag;
};

// one ImGui window that shows a debug view
struct view_window
{
	int kind = 0;
	debug_view *view = nullptr;
	ImVec2 origin{ 0, 0 };
	float width = 300, height = 300;
	std::string title;
	ImVec2 content{ 0, 0 };
	bool has_focus = false;
	bool collapsed = false;
	bool command_pending = false;
	int selected_source = 0;
	bool scroll_to_end = false;
	bool follow_end = false;
	// the first row the region's scroll last gave the view
	s32 shown_top = 0;
	bool open = true;
	char text[TEXT_BUFFER] = { };
};

class debug_imgui : public osd_module, public debug_module
{
public:
	debug_imgui() : osd_module("debugger", "imgui") { }
	~debug_imgui() override { drop_windows(false); imgui_layer::destroy(); }

	int start(osd_options const &options) override
	{
		m_font_name = options.value_text("debugger_font") ? options.value_text("debugger_font") : "auto";
		float size = options.value_float("debugger_font_size");
		m_font_size = (size <= 0.0f) ? 12.0f : std::min(size, 96.0f);
		return 0;
	}

	void start_debugger(running_machine &machine) override;
	void enter_debugger(device_t &device, bool first_stop) override;
	void refresh_debugger() override;
	u64 input_taken() override;

private:
	// windows
	view_window &new_window(int kind, std::string title, float width, float height);
	void open_list_window(int kind);
	void drop_windows(bool free_views);
	void machine_exit();

	// input
	view_window *focused_view();
	void handle_input_events(device_debug *debug);
	void handle_console_command(device_debug *debug);
	void handle_navigation_keys();
	void handle_mouse_clicks();
	void take_queued_keys();
	bool host_key_held(int item) const;
	bool is_break_key(int item) const;
	bool machine_has_keys() const;
	u64 host_events_now() const;
	void hold_machine_keys(u64 taken);
	void let_go_if_running();
	void hand_keys_on_click(s32 x, s32 y);

	// drawing
	void begin_frame();
	void draw_frame(device_debug *debug);
	void draw_main_window(device_debug *debug);
	void draw_debug_menu(device_debug *debug);
	void draw_window_menu();
	void draw_media_menu();
	void draw_mount_popup(char const *title);
	void draw_create_popup(char const *title);
	void draw_list_window(view_window &window);
	void draw_disassembly_window(view_window &window);
	void draw_memory_window(view_window &window);
	void render_view_cells(view_window &window, bool expression_changed);

	static int command_line_callback(ImGuiInputTextCallbackData *data);

	running_machine *m_machine = nullptr;
	std::string m_font_name;
	float m_font_size = 12.0f;
	s32 m_mouse_x = 0, m_mouse_y = 0;
	bool m_mouse_button = false, m_prev_mouse_button = false;
	bool m_running = false;
	ImVec2 m_cell{ 8, 13 };
	std::string m_key_chars;   // typed in this frame
	bool m_hide = false;
	int m_win_count = 0;
	bool m_has_media = false;
	imgui_debugger::mount_dialog m_mount;
	imgui_debugger::create_dialog m_create;
	bool m_initialised = false;
	bool m_menu_opened = false;
	// the command line takes the keyboard back in the next frame (after a
	// command, or when nothing else held it), which ignores the characters
	// typed in that frame: they wait for the frame after
	bool m_line_takes_focus = false;
	bool m_held_characters = false;
	// a frame is being made: a command run from it that redraws the screen
	// (a run command does) asks for no frame of its own, which would take
	// this frame's keys and leave the frame to draw them again
	bool m_in_frame = false;
	// the keys and characters the host delivered, by frame
	imgui_debugger::key_queue m_keys;
	// while the machine runs its keyboard takes the keys, not the command
	// line: a click on the machine's screen hands them to it, a click on a
	// debugger window hands them back; a stop gives them to the line until
	// the machine runs again
	bool m_keys_to_machine = false;
	// the machine's fields are told the host's input is the debugger's
	bool m_holds_machine_keys = false;
	// the machine was let go in this stop's last frame: the host's input
	// events the debugger took as its own, up to the key that let it go
	// (key_queue::host_events_taken)
	bool m_let_go = false;
	u64 m_taken_to_let_go = 0;
	// the main window takes the focus back at a stop where no window has it
	// (the keys were the machine's)
	bool m_focus_main = false;
	// a click handed the keys to the machine: the line lets go of the
	// keyboard at the next frame
	bool m_release_focus = false;
	// a click handed the keys to the line: what is typed after it waits
	// until the click is let go and the window clicked has the keyboard
	// (the characters typed with the click would reach a line not yet
	// active, which drops them)
	bool m_line_awaits_keys = false;
	int m_frames = 0;

	// the windows of the current machine
	std::unique_ptr<view_window> m_main_console, m_main_disasm, m_main_state;
	std::list<std::unique_ptr<view_window>> m_windows;
	command_history m_history;
	// the command just run from the line: ImGui's own copy of an active
	// line still holds it after the line's buffer was emptied
	std::string m_ran_line;
};


//**************************************************************************
//  START AND STOP
//**************************************************************************

void debug_imgui::start_debugger(running_machine &machine)
{
	// the windows of an earlier machine went with its views
	drop_windows(false);
	m_machine = &machine;
	m_frames = 0;
	m_mouse_button = m_prev_mouse_button = false;
	// the keys and characters as the host queues them, every one however
	// many come between two frames
	m_keys = imgui_debugger::key_queue();
	m_keys_to_machine = false;
	m_holds_machine_keys = false;
	m_let_go = false;
	m_line_awaits_keys = false;
	machine.ui_input().set_key_reader([this] (ui_input_event const &event)
	{
		// where the event stands among those the host's input devices are
		// given: the window layer hands a key to this queue right before
		// the devices (dispatch_input_event), so a key's own comes after
		m_keys.host_events_before(host_events_now());
		// typed for the emulated machine (while the debugger draws nothing,
		// or the machine's screen was clicked): no command of the line's
		if (event.event_type == ui_input_event::type::MOUSE_DOWN)
			hand_keys_on_click(event.mouse_x, event.mouse_y);
		else if (!m_initialised || m_hide || machine_has_keys())
			m_keys.drop();
		else if (event.event_type == ui_input_event::type::IME_CHAR)
			m_keys.character(event.ch);
		else
		{
			bool const down = event.event_type == ui_input_event::type::KEY_DOWN;
			// the machine stops at the break key's press, which is no
			// typing: its character would begin the next stop's command
			bool const breaks = down && !m_machine->debugger().cpu().is_stopped() && is_break_key(event.item);
			m_keys.key(event.item, down, breaks);
		}
	});

	// only the OpenGL renderer draws the layer, whatever -video word led
	// to it ("bgfx" and "d3d" fall back to it where they cannot start)
	if (!imgui_layer::has_gl_context())
		throw emu_fatalerror("Error: ImGui debugger requires the BGFX renderer.\n");

	m_has_media = false;
	std::function<void (device_t &)> walk = [&] (device_t &device)
	{
		device_image_interface *image;
		if (device.interface(image))
			m_has_media = true;
		for (device_t *child = device.first_child(); child; child = child->next())
			walk(*child);
	};
	walk(machine.root_device());

	if (!imgui_layer::created())
	{
		bool const file_font = m_font_name != "auto";
		if (!imgui_layer::create(m_font_name.c_str(), m_font_size) && file_font)
			osd_print_warning("Warning: debugger font %s could not be read; using the built-in font\n", m_font_name);
		ImGuiIO &io = ImGui::GetIO();
		io.KeyMap[ImGuiKey_Tab] = ITEM_ID_TAB;
		io.KeyMap[ImGuiKey_LeftArrow] = ITEM_ID_LEFT;
		io.KeyMap[ImGuiKey_RightArrow] = ITEM_ID_RIGHT;
		io.KeyMap[ImGuiKey_UpArrow] = ITEM_ID_UP;
		io.KeyMap[ImGuiKey_DownArrow] = ITEM_ID_DOWN;
		io.KeyMap[ImGuiKey_PageUp] = ITEM_ID_PGUP;
		io.KeyMap[ImGuiKey_PageDown] = ITEM_ID_PGDN;
		io.KeyMap[ImGuiKey_Home] = ITEM_ID_HOME;
		io.KeyMap[ImGuiKey_End] = ITEM_ID_END;
		io.KeyMap[ImGuiKey_Delete] = ITEM_ID_DEL;
		io.KeyMap[ImGuiKey_Backspace] = ITEM_ID_BACKSPACE;
		io.KeyMap[ImGuiKey_Enter] = ITEM_ID_ENTER;
		io.KeyMap[ImGuiKey_KeyPadEnter] = ITEM_ID_ENTER_PAD;
		io.KeyMap[ImGuiKey_Escape] = ITEM_ID_ESC;
		io.KeyMap[ImGuiKey_A] = ITEM_ID_A;
		io.KeyMap[ImGuiKey_C] = ITEM_ID_C;
		io.KeyMap[ImGuiKey_V] = ITEM_ID_V;
		io.KeyMap[ImGuiKey_X] = ITEM_ID_X;
		io.KeyMap[ImGuiKey_Y] = ITEM_ID_Y;
		io.KeyMap[ImGuiKey_Z] = ITEM_ID_Z;
		io.KeyRepeatDelay = 0.4f;
		io.KeyRepeatRate = 0.05f;
	}

	machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(debug_imgui::machine_exit), this));
}

void debug_imgui::machine_exit()
{
	if (m_machine)
		m_machine->ui_input().set_key_reader(nullptr);
	m_holds_machine_keys = false;
	// the views go with the machine's collection
	drop_windows(false);
	m_machine = nullptr;
}

void debug_imgui::drop_windows(bool free_views)
{
	if (free_views && m_machine)
	{
		for (auto *window : { m_main_console.get(), m_main_disasm.get(), m_main_state.get() })
			if (window && window->view)
				m_machine->debug_view().free_view(*window->view);
		for (auto &window : m_windows)
			if (window->view)
				m_machine->debug_view().free_view(*window->view);
	}
	m_main_console.reset();
	m_main_disasm.reset();
	m_main_state.reset();
	s_main_views = { };
	m_windows.clear();
	m_history = command_history();
	m_initialised = false;
	m_win_count = 0;
}


//**************************************************************************
//  WINDOWS
//**************************************************************************

view_window &debug_imgui::new_window(int kind, std::string title, float width, float height)
{
	auto window = std::make_unique<view_window>();
	window->kind = kind;
	window->view = m_machine->debug_view().create_view(kind, nullptr, window.get());
	if (kind == DVT_DISASSEMBLY)
		static_cast<debug_view_disasm *>(window->view)->set_expression("curpc");
	window->title = std::move(title);
	window->width = width;
	window->height = height;
	view_window &result = *window;
	m_windows.push_back(std::move(window));
	return result;
}

void debug_imgui::open_list_window(int kind)
{
	char const *text;
	switch (kind)
	{
	case DVT_DISASSEMBLY: text = ": Disassembly"; break;
	case DVT_MEMORY: text = ": Memory"; break;
	case DVT_LOG: text = ": Error log"; break;
	case DVT_BREAK_POINTS: text = ": Breakpoints"; break;
	case DVT_WATCH_POINTS: text = ": Watchpoints"; break;
	default: return;
	}
	view_window &window = new_window(kind, util::string_format("%d%s", ++m_win_count, text), 500, 300);
	if (kind == DVT_DISASSEMBLY)
		std::strcpy(window.text, "curpc");
	else if (kind == DVT_MEMORY)
		std::strcpy(window.text, "0");
	else if (kind == DVT_LOG)
		window.follow_end = true;
}


//**************************************************************************
//  INPUT
//**************************************************************************

// Whether a key is one of the break key's (the interface's "Break in
// Debugger", ` unless the user chose others), as the engine reads it while
// the machine runs.
bool debug_imgui::is_break_key(int item) const
{
	osd::input_seq const &seq = m_machine->ioport().type_seq(IPT_UI_DEBUG_BREAK, 0, SEQ_TYPE_STANDARD);
	bool inverted = false;
	for (std::size_t i = 0; i < seq.length(); i++)
	{
		input_code const code = seq[i];
		if (code == osd::input_seq::not_operator)
		{
			inverted = true;
			continue;
		}
		if (!inverted && (code.device_class() == DEVICE_CLASS_KEYBOARD) && (code.item_id() == item))
			return true;
		inverted = false;
	}
	return false;
}

// Whether the keys typed now are the running machine's: its screen was
// clicked, or it runs hidden.  At a stop they are the command line's.
bool debug_imgui::machine_has_keys() const
{
	return m_machine && (m_keys_to_machine || m_hide) && !m_machine->debugger().cpu().is_stopped();
}

// The machine's keyboard reads no host key while the debugger takes them
// (at a stop, and while the line has them as the machine runs): the keys
// typed into the line, and the Return of the command that ran the machine,
// do not reach it, and once it takes the keys a key pressed for the line
// reaches it only when pressed again.  taken: the host's input events that
// were the debugger's, by their count (the key reader's), as the machine
// takes the keys.
void debug_imgui::hold_machine_keys(u64 taken)
{
	bool const hold = m_machine && m_initialised && !machine_has_keys() && !m_hide;
	if (hold == m_holds_machine_keys)
		return;
	m_holds_machine_keys = hold;
	// the host's keyboards hand a burst typed faster than their polls on at
	// a key a poll: the machine takes the host's keys as they stood after
	// the debugger's last, and no key typed for the line waits for it; the
	// events after it (typed after the key that ran the machine, in the same
	// pass over the host's events as it) are the machine's, as a poll hands
	// them on, and not the line's
	if (!hold)
	{
		if (osd_interface *const osd = m_machine->osd_layer())
			osd->input_catch_up(taken);
		m_keys.drop();
	}
	m_machine->ioport().hold_host_input(hold);
}

// The machine runs again from this frame (a command, a key, a menu's item):
// the keys the frames took, up to the one that let it go, were the
// debugger's; the keys typed after it are the machine's where it takes the
// keys, and it takes them at once, before a poll would hand it the first of
// them while still held for the debugger.
void debug_imgui::let_go_if_running()
{
	if (m_let_go || m_machine->debugger().cpu().is_stopped())
		return;
	m_let_go = true;
	m_taken_to_let_go = m_keys.host_events_taken(host_events_now());
	hold_machine_keys(m_taken_to_let_go);
}

// The count of the host's input events given to its input devices so far.
u64 debug_imgui::host_events_now() const
{
	osd_interface *const osd = m_machine ? m_machine->osd_layer() : nullptr;
	return osd ? osd->input_events_queued() : 0;
}

// The host's input events the debugger took as its own as the machine runs
// again: where a frame let it go, up to the key that did (the keys typed
// after it in the same pass are the machine's once it has the keys, or the
// line's, which takes them from its queue); else those its frames took.
u64 debug_imgui::input_taken()
{
	if (!m_machine)
		return osd_interface::EVERY_INPUT_EVENT;
	return m_let_go ? m_taken_to_let_go : m_keys.host_events_taken(host_events_now());
}

// A click while the machine runs and the debugger shows says where its keys
// go: on a debugger window (as the last frame placed them) to the command
// line, elsewhere (the machine's screen) to the machine.  It is taken as the
// host queues it, among the keys: those typed after it go to their new
// place, whenever the next frame comes, the keys typed in the same pass of
// the host's events too.  So the hand-over is made here and not at the
// next frame: the line's queue starts afresh at the click (a restart at the
// frame would drop what came after it), and the machine's keyboard is let
// go here, the host's keyboards taking at once what they held from before
// the click (a catch-up at the frame would fold a key tapped after it into
// one state, let go, and the machine would never read it).
void debug_imgui::hand_keys_on_click(s32 x, s32 y)
{
	if (!m_machine || !m_initialised || m_hide || m_machine->debugger().cpu().is_stopped() || !imgui_layer::created())
		return;
	bool on_debugger = false;
	ImVec2 const at{ float(x), float(y) };
	for (ImGuiWindow const *const window : ImGui::GetCurrentContext()->Windows)
		if (window->Active && !window->Hidden && window->Rect().Contains(at))
			on_debugger = true;
	if (on_debugger == !m_keys_to_machine)
		return;
	m_keys_to_machine = !on_debugger;
	// the line lets go of the keyboard at the next frame (the click takes
	// it back itself, focusing the window clicked)
	m_release_focus = m_keys_to_machine;
	// the keys typed for the machine were dropped: each follows the host's
	// state until its next event
	if (!m_keys_to_machine)
		m_keys.follow_host_from_here();
	m_line_awaits_keys = !m_keys_to_machine;
	hold_machine_keys(host_events_now());
}

// A key as the host's last poll shows it: what a key follows until its
// next event where events were lost or the machine stopped anew.  The read takes no poll of its own,
// which could take a tap's press and release in turn.
bool debug_imgui::host_key_held(int item) const
{
	input_manager &input = m_machine->input();
	input_manager::frame_read_scope const last_poll(&input, true);
	return input.code_value(keycode(item)) != 0;
}

// The interface's own events are not the debugger's: its keys and
// characters come to its queue as the host queues them (the key reader set
// at start), and the mouse is read as it stands.  Where its queue lost
// events (typed while the debugger drew no frames, as while the machine
// runs hidden, or more than it holds) the keys follow the host's polls
// until their next event.
void debug_imgui::take_queued_keys()
{
	ui_input_manager &ui = m_machine->ui_input();
	ui_input_event event;
	bool clicked = false;
	while (ui.take_event(event))
	{
		// a click made and let go between two frames reaches this frame,
		// where it was made (it says where the keys go)
		if (!clicked && (event.event_type == ui_input_event::type::MOUSE_DOWN) && !m_mouse_button && !m_prev_mouse_button)
		{
			clicked = true;
			m_mouse_button = true;
			m_mouse_x = event.mouse_x;
			m_mouse_y = event.mouse_y;
		}
	}
	auto const held = [this] (int item) { return host_key_held(item); };
	if (m_keys.lost())
		m_keys.follow_host(held);
	m_keys.update_from_host(held);
}

view_window *debug_imgui::focused_view()
{
	if (m_main_disasm && m_main_disasm->has_focus)
		return m_main_disasm.get();
	view_window *focused = nullptr;
	for (auto &window : m_windows)
		if (window->has_focus)
			focused = window.get();
	return focused;
}

void debug_imgui::handle_input_events(device_debug *debug)
{
	ImGuiIO &io = ImGui::GetIO();
	view_window *const focus = focused_view();

	// this frame's keys and characters: every press and release reaches a
	// frame, in the order made, however short the press.  In a frame where
	// the command line takes the keyboard back the characters wait, for
	// one frame at most (a line that does not take it then holds nothing
	// longer)
	take_queued_keys();
	if (machine_has_keys())
	{
		// the machine's: nothing reaches the debugger's windows
		m_keys.next_frame(false);
		io.KeyCtrl = io.KeyShift = io.KeyAlt = false;
		std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
		m_key_chars.clear();
		return;
	}
	bool const focus_frame = m_line_takes_focus && !m_held_characters;
	m_held_characters = focus_frame;
	m_keys.next_frame(!focus_frame && !m_line_awaits_keys);
	io.KeyCtrl = m_keys.down(ITEM_ID_LCONTROL);
	io.KeyShift = m_keys.down(ITEM_ID_LSHIFT);
	io.KeyAlt = m_keys.down(ITEM_ID_LALT);
	for (int item = 1; item <= 120; item++)
		io.KeysDown[item] = m_keys.down(item);

	// typed characters go to the focused view and the command line
	m_key_chars.clear();
	for (char32_t const ch : m_keys.characters())
	{
		m_key_chars.push_back(char(ch & 0xff));
		if (focus)
			focus->view->on_char(int(ch & 0xff));
	}

	// the function keys, each on its press
	bool const control = io.KeyCtrl;
	auto const pressed = [this] (int item) { return m_keys.pressed(item); };
	bool const f3 = pressed(ITEM_ID_F3), f5 = pressed(ITEM_ID_F5), f6 = pressed(ITEM_ID_F6);
	bool const f7 = pressed(ITEM_ID_F7), f8 = pressed(ITEM_ID_F8), f9 = pressed(ITEM_ID_F9);
	bool const f10 = pressed(ITEM_ID_F10), f11 = pressed(ITEM_ID_F11), f12 = pressed(ITEM_ID_F12);
	bool const kd = pressed(ITEM_ID_D), km = pressed(ITEM_ID_M), kb = pressed(ITEM_ID_B);
	bool const kw = pressed(ITEM_ID_W), kl = pressed(ITEM_ID_L);
	if (debug)
	{
		if (f3)
		{
			if (io.KeyShift)
				m_machine->request_hard_reset();
			else
			{
				m_machine->request_soft_reset();
				debug->go();
			}
		}
		if (f5) { debug->go(); m_running = true; }
		if (f6) { debug->go_next_device(); m_running = true; }
		if (f7) { debug->go_interrupt(-1); m_running = true; }
		if (f8) debug->go_vblank();
		if (f9) debug->step_out();
		if (f10) debug->step_over(1);
		if (f11) debug->single_step(1);
		if (f12) { debug->go(); m_hide = true; m_keys_to_machine = true; }
	}
	if (control)
	{
		if (kd) open_list_window(DVT_DISASSEMBLY);
		if (km) open_list_window(DVT_MEMORY);
		if (kb) open_list_window(DVT_BREAK_POINTS);
		if (kw) open_list_window(DVT_WATCH_POINTS);
		if (kl) open_list_window(DVT_LOG);
	}
}

void debug_imgui::handle_console_command(device_debug *debug)
{
	view_window &console = *m_main_console;
	if (!console.command_pending)
		return;
	console.command_pending = false;
	std::string const line(console.text);
	if (line.empty())
	{
		// Enter on an empty line steps a stopped machine; one that runs
		// has nothing to step from, and a step at its next stop would
		// move it past where it stopped
		if (debug && m_machine->debugger().cpu().is_stopped())
			debug->single_step(1);
		m_history.to_end();
		return;
	}
	m_machine->debugger().console().run_command(line, true);
	if (is_run_command(line))
		m_running = true;
	m_history.add(line);
	console.text[0] = 0;
	m_ran_line = line;
}

void debug_imgui::handle_navigation_keys()
{
	view_window *const focus = focused_view();
	if (!focus)
		return;
	bool const control = ImGui::GetIO().KeyCtrl;
	struct nav { int item; int plain; int with_control; };
	static nav const keys[] = {
		{ ITEM_ID_UP, 1, 1 }, { ITEM_ID_DOWN, 2, 2 }, { ITEM_ID_LEFT, 3, 12 }, { ITEM_ID_RIGHT, 4, 11 },
		{ ITEM_ID_PGUP, 5, 5 }, { ITEM_ID_PGDN, 6, 6 }, { ITEM_ID_HOME, 7, 8 }, { ITEM_ID_END, 9, 10 } };
	for (nav const &key : keys)
		if (ImGui::IsKeyPressed(key.item, true))
			focus->view->on_char(control ? key.with_control : key.plain);
}

void debug_imgui::handle_mouse_clicks()
{
	if (!m_mouse_button || m_prev_mouse_button)
		return;
	auto click = [this] (view_window &window, bool list)
	{
		if (!window.has_focus || (list && !window.view->cursor_supported()))
			return;
		int const right = int(window.origin.x + window.content.x);
		int const bottom = int(window.origin.y + window.content.y);
		if (m_mouse_x < window.origin.x || m_mouse_x > right || m_mouse_y < window.origin.y || m_mouse_y > bottom)
			return;
		debug_view_xy const top = window.view->visible_position();
		debug_view_xy const pos{
			s32((m_mouse_x - window.origin.x) / m_cell.x + top.x),
			s32((m_mouse_y - window.origin.y) / m_cell.y + top.y) };
		window.view->set_cursor_position(pos);
		window.view->set_cursor_visible(true);
	};
	click(*m_main_disasm, false);
	for (auto &window : m_windows)
		click(*window, true);
}


//**************************************************************************
//  FRAMES
//**************************************************************************

void debug_imgui::begin_frame()
{
	render_target *const target = m_machine->render().ui_target();
	u16 const width = target ? u16(std::clamp(target->width(), 1, 65535)) : 640;
	u16 const height = target ? u16(std::clamp(target->height(), 1, 65535)) : 480;
	imgui_layer::begin_frame(m_mouse_x, m_mouse_y, m_mouse_button ? 1 : 0, 0, width, height, m_key_chars);
}

void debug_imgui::enter_debugger(device_t &device, bool first_stop)
{
	if (!m_machine || m_in_frame)
		return;
	device_t *const cpu = m_machine->debugger().console().get_visible_cpu();
	device_debug *const debug = cpu ? cpu->debug() : nullptr;
	frame_scope const frame(m_in_frame);

	if (first_stop)
	{
		if (!m_initialised)
		{
			m_main_console = std::make_unique<view_window>();
			m_main_console->kind = DVT_CONSOLE;
			m_main_console->view = m_machine->debug_view().create_view(DVT_CONSOLE, nullptr, m_main_console.get());
			m_main_console->title = "VORN Debugger";
			m_main_console->width = 500;
			m_main_console->height = 200;
			m_main_console->follow_end = true;

			m_main_disasm = std::make_unique<view_window>();
			m_main_disasm->kind = DVT_DISASSEMBLY;
			m_main_disasm->view = m_machine->debug_view().create_view(DVT_DISASSEMBLY, nullptr, m_main_disasm.get());
			static_cast<debug_view_disasm *>(m_main_disasm->view)->set_expression("curpc");
			m_main_disasm->title = "Main Disassembly";
			m_main_disasm->width = 500;
			m_main_disasm->height = 200;

			m_main_state = std::make_unique<view_window>();
			m_main_state->kind = DVT_STATE;
			m_main_state->view = m_machine->debug_view().create_view(DVT_STATE, nullptr, m_main_state.get());
			m_main_state->title = "Main State";
			m_main_state->width = 180;
			m_main_state->height = 440;
			m_initialised = true;
			s_main_views = { m_main_console->view, m_main_disasm->view, m_main_state->view };
		}
		m_machine->ui_input().clear_state();
		m_running = false;
		m_focus_main = true;
	}

	m_hide = false;
	m_let_go = false;
	hold_machine_keys(host_events_now());
	m_prev_mouse_button = m_mouse_button;
	m_machine->ui_input().find_mouse(&m_mouse_x, &m_mouse_y, &m_mouse_button);

	// the command the line took in the last frame runs before this frame
	// takes keys: where it lets the machine go, the keys typed after its
	// Return are not the debugger's when the machine takes the keys
	handle_console_command(debug);
	let_go_if_running();
	handle_input_events(debug);
	let_go_if_running();

	// the main views follow the stopped device
	if (debug_view_source const *const source = m_main_disasm->view->source_for_device(&device))
		m_main_disasm->view->select_source(*source);
	if (debug_view_source const *const source = m_main_state->view->source_for_device(&device))
		m_main_state->view->select_source(*source);

	begin_frame();
	handle_mouse_clicks();
	if (!m_running)
		handle_navigation_keys();
	draw_frame(debug);
	imgui_layer::end_frame();
	if (!m_mouse_button)
		m_line_awaits_keys = false;

	let_go_if_running();

	// the interface's types held for when the machine runs again
	m_machine->ui_input().clear_state();
	if (osd_interface *const osd = m_machine->osd_layer())
	{
		osd->frame_update(false);
		// the machine's own frames, which poll the host, stand still; the
		// host's keyboards go no further than the keys the frames took (or
		// up to the key that let the machine go): a key typed after it is
		// the machine's once it runs, as its polls hand it on, and not one
		// taken while it stood still, before the ports read it
		osd->input_poll_limit(input_taken());
		osd->poll_input();
	}
	// keys and characters left for the frames after come at once: a burst
	// typed ahead of the frames takes as many frames as it needs; an exit or
	// a hard reset this frame took (a SIGTERM's) leaves the wait at once
	if (!m_keys.pending() && !m_machine->exit_pending() && !m_machine->hard_reset_pending())
		osd_sleep(osd_ticks_per_second() / 1000 * 50);

	++m_frames;
	if (s_frame_observer)
		s_frame_observer(*m_machine, m_frames);
}

void debug_imgui::refresh_debugger()
{
	if (m_machine && !m_in_frame)
		hold_machine_keys(input_taken());
	if (!m_initialised || !m_machine || m_machine->phase() != MACHINE_PHASE_RUNNING || m_hide || m_in_frame)
		return;
	if (m_machine->debugger().cpu().is_stopped())
		return;
	device_t *const cpu = m_machine->debugger().console().get_visible_cpu();
	device_debug *const debug = cpu ? cpu->debug() : nullptr;

	m_prev_mouse_button = m_mouse_button;
	frame_scope const frame(m_in_frame);
	m_machine->ui_input().find_mouse(&m_mouse_x, &m_mouse_y, &m_mouse_button);
	handle_input_events(debug);
	// a command entered while the machine runs runs at once, as the
	// console's commands from a script do
	handle_console_command(debug);
	begin_frame();
	if (m_release_focus)
		ImGui::SetWindowFocus(nullptr);
	m_release_focus = false;
	draw_frame(debug);
	imgui_layer::end_frame();
	// the click that handed the keys to the line is let go: the window it
	// focused has the keyboard, or the line takes it in the next frame,
	// which holds the characters as any taking back does
	if (!m_mouse_button)
		m_line_awaits_keys = false;

	++m_frames;
	if (s_frame_observer)
		s_frame_observer(*m_machine, m_frames);
}


//**************************************************************************
//  DRAWING
//**************************************************************************

void debug_imgui::draw_frame(device_debug *debug)
{
	static std::pair<ImGuiCol, ImVec4> const colours[] = {
		{ ImGuiCol_WindowBg, { 1.0f, 1.0f, 1.0f, 0.9f } },
		{ ImGuiCol_Text, { 0.0f, 0.0f, 0.0f, 1.0f } },
		{ ImGuiCol_TextDisabled, { 0.0f, 0.0f, 1.0f, 1.0f } },
		{ ImGuiCol_MenuBarBg, { 0.5f, 0.5f, 0.5f, 0.8f } },
		{ ImGuiCol_TitleBg, { 0.6f, 0.6f, 0.8f, 0.8f } },
		{ ImGuiCol_TitleBgActive, { 0.7f, 0.7f, 0.95f, 0.8f } },
		{ ImGuiCol_FrameBg, { 0.5f, 0.5f, 0.5f, 0.8f } },
		{ ImGuiCol_PopupBg, { 0.8f, 0.8f, 0.8f, 0.8f } },
		{ ImGuiCol_ScrollbarGrab, { 0.6f, 0.6f, 0.6f, 0.8f } },
		{ ImGuiCol_ScrollbarGrabHovered, { 0.7f, 0.7f, 0.7f, 0.8f } },
		{ ImGuiCol_ScrollbarGrabActive, { 0.9f, 0.9f, 0.9f, 0.8f } },
		{ ImGuiCol_Border, { 0.7f, 0.7f, 0.7f, 0.8f } } };
	for (auto const &colour : colours)
		ImGui::PushStyleColor(colour.first, colour.second);

	m_cell = ImGui::CalcTextSize("A");
	m_menu_opened = false;
	draw_main_window(debug);

	for (auto &window : m_windows)
	{
		switch (window->kind)
		{
		case DVT_DISASSEMBLY: draw_disassembly_window(*window); break;
		case DVT_MEMORY: draw_memory_window(*window); break;
		default: draw_list_window(*window); break;
		}
	}

	// a closed window goes with its view
	for (auto it = m_windows.begin(); it != m_windows.end(); )
	{
		if (!(*it)->open)
		{
			m_machine->debug_view().free_view(*(*it)->view);
			it = m_windows.erase(it);
		}
		else
		{
			++it;
		}
	}

	ImGui::PopStyleColor(int(std::size(colours)));
}

int debug_imgui::command_line_callback(ImGuiInputTextCallbackData *data)
{
	auto &self = *static_cast<debug_imgui *>(data->UserData);
	if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways)
	{
		// the command run leaves the line; what was typed after it stays
		if (!self.m_ran_line.empty() && std::string_view(data->Buf, size_t(data->BufTextLen)).starts_with(self.m_ran_line))
			data->DeleteChars(0, int(self.m_ran_line.size()));
		self.m_ran_line.clear();
		return 0;
	}
	if (data->EventFlag != ImGuiInputTextFlags_CallbackHistory)
		return 0;
	std::string line;
	bool const changed = (data->EventKey == ImGuiKey_UpArrow) ? self.m_history.up(line) : self.m_history.down(line);
	if (changed)
	{
		data->DeleteChars(0, data->BufTextLen);
		data->InsertChars(0, line.substr(0, size_t(data->BufSize - 1)).c_str());
		data->CursorPos = data->BufTextLen;
	}
	return 0;
}

void debug_imgui::draw_main_window(device_debug *debug)
{
	m_line_takes_focus = false;
	float const line = ImGui::GetTextLineHeight();
	ImGui::SetNextWindowSize(ImVec2(m_main_state->width + m_main_disasm->width, m_main_console->height + m_main_disasm->height + line * 3), ImGuiCond_Once);
	if (ImGui::Begin(m_main_console->title.c_str(), nullptr, ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoScrollbar))
	{
		if (m_focus_main && !ImGui::IsWindowFocused(ImGuiFocusedFlags_AnyWindow))
			ImGui::SetWindowFocus();
		m_focus_main = false;
		if (ImGui::BeginMenuBar())
		{
			draw_debug_menu(debug);
			draw_window_menu();
			if (m_has_media)
				draw_media_menu();
			ImGui::EndMenuBar();
		}
		if (m_mount.open)
		{
			ImGui::OpenPopup("Mount Image");
			draw_mount_popup("Mount Image");
		}
		if (m_create.open)
		{
			ImGui::OpenPopup("Create Image");
			draw_create_popup("Create Image");
		}

		// the regions fill the space below the menu bar and no more: a
		// window taller inside than out scrolls to the command line when
		// that takes the keyboard, and its first rows go under the menu bar
		ImVec2 const size = ImGui::GetWindowSize();
		float const height = ImGui::GetContentRegionAvail().y;
		ImGui::BeginChild("##state_output", ImVec2(180, height));
		render_view_cells(*m_main_state, false);
		ImGui::EndChild();

		ImGui::SameLine();
		float const right = size.x - ImGui::GetCursorPosX() - 8;
		ImGui::BeginChild("##right_side", ImVec2(right, height));
		// under the two views: two separators, each with the spacing above
		// and below it, and the command line
		ImGuiStyle const &style = ImGui::GetStyle();
		float const below = 2.0f * (1.0f + 2.0f * style.ItemSpacing.y) + ImGui::GetFrameHeight();
		float const views = std::max(ImGui::GetContentRegionAvail().y - below, line * 2);
		ImGui::BeginChild("##disasm_output", ImVec2(right, std::floor(views * 0.5f)));
		render_view_cells(*m_main_disasm, false);
		ImGui::EndChild();
		ImGui::Separator();
		ImGui::BeginChild("##console_output", ImVec2(right, views - std::floor(views * 0.5f)));
		render_view_cells(*m_main_console, false);
		ImGui::EndChild();
		ImGui::Separator();

		// the line takes what is typed at a stop, and while the machine
		// runs until its screen is clicked (a command typed ahead of a stop
		// is not lost); the empty line says where the keys go then
		ImGuiInputTextFlags const flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackHistory | ImGuiInputTextFlags_CallbackAlways;
		char const *const hint = m_machine->debugger().cpu().is_stopped() ? ""
				: machine_has_keys() ? "Keys go to the machine: click here to type commands"
				: "Keys go to these commands: click the machine's screen to type to it";
		ImGui::PushItemWidth(-1.0f);
		if (ImGui::InputTextWithHint("##console_input", hint, m_main_console->text, TEXT_BUFFER, flags, &debug_imgui::command_line_callback, this))
			m_main_console->command_pending = true;
		ImGui::PopItemWidth();
		// a line not active takes the emptied buffer when it next becomes so
		m_ran_line.clear();

		// typing goes to the command line unless something else holds it;
		// an open dialog keeps the keyboard (taking it back would close the
		// dialog's popup every other frame)
		m_line_takes_focus = !machine_has_keys() && ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && !ImGui::IsAnyItemActive()
				&& !(m_mouse_button && !m_prev_mouse_button) && !m_menu_opened && !m_mount.open && !m_create.open;
		if (m_line_takes_focus)
			ImGui::SetKeyboardFocusHere(-1);
		ImGui::EndChild();
	}
	ImGui::End();
}

void debug_imgui::draw_debug_menu(device_debug *debug)
{
	if (!ImGui::BeginMenu("Debug"))
		return;
	m_menu_opened = true;
	if (ImGui::MenuItem("New disassembly window", "Ctrl+D")) open_list_window(DVT_DISASSEMBLY);
	if (ImGui::MenuItem("New memory window", "Ctrl+M")) open_list_window(DVT_MEMORY);
	if (ImGui::MenuItem("New breakpoints window", "Ctrl+B")) open_list_window(DVT_BREAK_POINTS);
	if (ImGui::MenuItem("New watchpoints window", "Ctrl+W")) open_list_window(DVT_WATCH_POINTS);
	if (ImGui::MenuItem("New log window", "Ctrl+L")) open_list_window(DVT_LOG);
	ImGui::Separator();
	if (ImGui::MenuItem("Run", "F5") && debug) { debug->go(); m_running = true; }
	if (ImGui::MenuItem("Go to next CPU", "F6") && debug) { debug->go_next_device(); m_running = true; }
	if (ImGui::MenuItem("Run until next interrupt", "F7") && debug) { debug->go_interrupt(-1); m_running = true; }
	if (ImGui::MenuItem("Run until VBLANK", "F8") && debug) debug->go_vblank();
	if (ImGui::MenuItem("Run and hide debugger", "F12") && debug) { debug->go(); m_hide = true; m_keys_to_machine = true; }
	ImGui::Separator();
	if (ImGui::MenuItem("Single step", "F11") && debug) debug->single_step(1);
	if (ImGui::MenuItem("Step over", "F10") && debug) debug->step_over(1);
	if (ImGui::MenuItem("Step out", "F9") && debug) debug->step_out();
	ImGui::EndMenu();
}

void debug_imgui::draw_window_menu()
{
	if (!ImGui::BeginMenu("Window"))
		return;
	m_menu_opened = true;
	if (ImGui::MenuItem("Show all"))
		for (auto &window : m_windows)
			ImGui::SetWindowCollapsed(window->title.c_str(), false);
	ImGui::Separator();
	for (auto &window : m_windows)
		if (ImGui::MenuItem(window->title.c_str(), nullptr, !window->collapsed))
			ImGui::SetWindowCollapsed(window->title.c_str(), false);
	ImGui::EndMenu();
}

void debug_imgui::draw_media_menu()
{
	if (!ImGui::BeginMenu("Images"))
		return;
	m_menu_opened = true;
	int number = 0;
	std::function<void (device_t &)> walk = [&] (device_t &device)
	{
		device_image_interface *image;
		if (device.interface(image))
		{
			std::string const label = util::string_format(" %s : %s##%i", device.name(), image->exists() ? image->filename() : std::string("[Empty slot]"), ++number);
			if (ImGui::BeginMenu(label.c_str()))
			{
				if (ImGui::MenuItem("Mount..."))
					m_mount.begin(*image);
				if (ImGui::MenuItem("Unmount"))
					image->unload();
				ImGui::Separator();
				if (image->is_creatable() && ImGui::MenuItem("Create..."))
					m_create.begin(*image);
				ImGui::EndMenu();
			}
		}
		for (device_t *child = device.first_child(); child; child = child->next())
			walk(*child);
	};
	walk(m_machine->root_device());
	ImGui::EndMenu();
}

void debug_imgui::draw_mount_popup(char const *title)
{
	if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize))
		return;
	if (m_mount.refresh_file_list)
		m_mount.list_directory();

	if (ImGui::InputText("##mountpath", m_mount.path_buffer(), imgui_debugger::mount_dialog::PATH_SIZE, ImGuiInputTextFlags_EnterReturnsTrue))
		m_mount.refresh_file_list = true;
	ImGui::Separator();

	ImVec2 const list_size(0, ImGui::GetTextLineHeightWithSpacing() * 15.25f);
	bool open_entry = false;
	if (ImGui::BeginListBox("##filelist", list_size))
	{
		auto const &files = m_mount.file_list();
		for (int i = 0; i < int(files.size()); i++)
		{
			std::string const line = std::string(imgui_debugger::file_entry_prefix(files[i].type)) + files[i].basename;
			ImGui::PushID(i);
			if (ImGui::Selectable(line.c_str(), m_mount.selected() == i, ImGuiSelectableFlags_AllowDoubleClick))
			{
				m_mount.select(i);
				if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
					open_entry = true;
			}
			ImGui::PopID();
		}
		ImGui::EndListBox();
	}
	ImGui::Separator();
	if (ImGui::Button("Cancel##mount"))
	{
		ImGui::CloseCurrentPopup();
		m_mount.open = false;
	}
	ImGui::SameLine();
	if (ImGui::Button("OK##mount"))
		open_entry = true;

	// opened after the list is drawn, so the list is not rebuilt under it
	if (open_entry && m_mount.open_selected_entry() == imgui_debugger::mount_dialog::open_result::mounted_file)
		ImGui::CloseCurrentPopup();
	ImGui::EndPopup();
}

void debug_imgui::draw_create_popup(char const *title)
{
	if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize))
		return;
	bool accept = false;
	ImGui::LabelText("##static1", "Filename:");
	ImGui::SameLine();
	if (ImGui::InputText("##createfilename", m_create.path_buffer(), imgui_debugger::create_dialog::PATH_SIZE, ImGuiInputTextFlags_EnterReturnsTrue))
		accept = true;

	if (dynamic_cast<floppy_image_device *>(m_create.target))
	{
		auto const &formats = m_create.format_list();
		ImGui::Separator();
		ImGui::LabelText("##static2", "Format:");
		ImGui::SameLine();
		auto const getter = [] (void *data, int index, char const **text)
		{
			*text = static_cast<std::vector<imgui_debugger::imgui_image_type_entry> const *>(data)->at(index).longname.c_str();
			return true;
		};
		// every format shown at once; a drive with none that saves shows an
		// empty combo and creates in its own default
		int const count = int(formats.size());
		ImGui::Combo("##formatcombo", &m_create.selected_format, getter, const_cast<void *>(static_cast<void const *>(&formats)), count, count ? count : -1);
	}

	ImGui::Separator();
	if (m_create.confirm_overwrite)
	{
		ImGui::TextUnformatted("File already exists.  Are you sure you wish to overwrite it?");
		ImGui::Separator();
	}
	if (ImGui::Button("Cancel##mount"))
		m_create.cancel();
	ImGui::SameLine();
	if (ImGui::Button("OK##mount"))
	{
		if (m_create.confirm_overwrite)
			m_create.create_media();
		else
			accept = true;
	}
	if (accept && !m_create.confirm_overwrite)
		m_create.accept();

	if (!m_create.open)
		ImGui::CloseCurrentPopup();
	ImGui::EndPopup();
}

void debug_imgui::draw_list_window(view_window &window)
{
	float const line = ImGui::GetTextLineHeight();
	ImGui::SetNextWindowSize(ImVec2(window.width, window.height + line), ImGuiCond_Once);
	window.collapsed = !ImGui::Begin(window.title.c_str(), &window.open);
	if (!window.collapsed)
	{
		char const *const child = (window.kind == DVT_LOG) ? "##log_output" : "##break_output";
		ImVec2 const size = ImGui::GetWindowSize();
		ImGui::BeginChild(child, ImVec2(size.x - 16, size.y - line - ImGui::GetCursorPosY()));
		render_view_cells(window, false);
		ImGui::EndChild();
	}
	ImGui::End();
}

void debug_imgui::draw_disassembly_window(view_window &window)
{
	auto &view = static_cast<debug_view_disasm &>(*window.view);
	float const line = ImGui::GetTextLineHeight();
	bool changed = false;
	ImGui::SetNextWindowSize(ImVec2(window.width, window.height + line), ImGuiCond_Once);
	window.collapsed = !ImGui::Begin(window.title.c_str(), &window.open, ImGuiWindowFlags_MenuBar);
	if (!window.collapsed)
	{
		if (ImGui::BeginMenuBar())
		{
			if (ImGui::BeginMenu("Options"))
			{
				m_menu_opened = true;
				static std::pair<char const *, int> const modes[] = { { "Raw opcodes", 1 }, { "Encrypted opcodes", 2 }, { "No opcodes", 0 }, { "Comments", 3 } };
				for (auto const &mode : modes)
					if (ImGui::MenuItem(mode.first, nullptr, view.right_column() == mode.second))
						view.set_right_column(mode.second);
				ImGui::EndMenu();
			}
			ImGui::EndMenuBar();
		}

		auto const &sources = view.sources();
		window.selected_source = std::clamp(window.selected_source, 0, std::max(int(sources.size()) - 1, 0));
		if (ImGui::BeginCombo("##cpu", sources.empty() ? "" : sources[window.selected_source]->name().c_str()))
		{
			for (int i = 0; i < int(sources.size()); i++)
				if (ImGui::Selectable(sources[i]->name().c_str(), i == window.selected_source))
					window.selected_source = i;
			ImGui::EndCombo();
		}
		ImGui::SameLine();
		ImGui::PushItemWidth(-1.0f);
		ImGuiInputTextFlags const flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll;
		if (ImGui::InputText("##addr", window.text, TEXT_BUFFER, flags))
		{
			view.set_expression(window.text);
			changed = true;
		}
		ImGui::PopItemWidth();
		ImGui::Separator();
		if (!sources.empty())
			view.select_source(*sources[window.selected_source]);

		ImVec2 const size = ImGui::GetWindowSize();
		ImGui::BeginChild("##disasm_output", ImVec2(size.x - 16, size.y - line - ImGui::GetCursorPosY()));
		render_view_cells(window, changed);
		ImGui::EndChild();
	}
	ImGui::End();
}

void debug_imgui::draw_memory_window(view_window &window)
{
	auto &view = static_cast<debug_view_memory &>(*window.view);
	float const line = ImGui::GetTextLineHeight();
	bool changed = false;
	ImGui::SetNextWindowSize(ImVec2(window.width, window.height + line), ImGuiCond_Once);
	window.collapsed = !ImGui::Begin(window.title.c_str(), &window.open, ImGuiWindowFlags_MenuBar);
	if (!window.collapsed)
	{
		if (ImGui::BeginMenuBar())
		{
			if (ImGui::BeginMenu("Options"))
			{
				m_menu_opened = true;
				static int const formats[] = { 1, 2, 4, 8, 12, 13, 14, 15, 9, 10, 11 };
				for (int format : formats)
					if (ImGui::MenuItem(memory_format_table[format].label, nullptr, view.data_format() == format))
						view.set_data_format(format);
				ImGui::Separator();
				static std::pair<char const *, int> const radixes[] = { { "Hexadecimal Addresses", 16 }, { "Decimal Addresses", 10 }, { "Octal Addresses", 8 } };
				for (auto const &radix : radixes)
					if (ImGui::MenuItem(radix.first, nullptr, view.address_radix() == radix.second))
						view.set_address_radix(radix.second);
				ImGui::Separator();
				if (ImGui::MenuItem("Logical addresses", nullptr, !view.physical()))
					view.set_address_mode(false);
				if (ImGui::MenuItem("Physical addresses", nullptr, view.physical()))
					view.set_address_mode(true);
				ImGui::Separator();
				if (ImGui::MenuItem("Reverse view", nullptr, view.reverse()))
					view.set_reverse(!view.reverse());
				ImGui::Separator();
				if (ImGui::MenuItem("Increase bytes per line"))
					view.set_chunks_per_row(view.chunks_per_row() + 1);
				if (ImGui::MenuItem("Decrease bytes per line"))
					view.set_chunks_per_row(view.chunks_per_row() - 1);
				ImGui::EndMenu();
			}
			ImGui::EndMenuBar();
		}

		ImGui::PushItemWidth(100.0f);
		ImGuiInputTextFlags const flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll;
		if (ImGui::InputText("##addr", window.text, TEXT_BUFFER, flags))
		{
			view.set_expression(window.text);
			changed = true;
		}
		ImGui::PopItemWidth();
		ImGui::SameLine();
		auto const &sources = view.sources();
		window.selected_source = std::clamp(window.selected_source, 0, std::max(int(sources.size()) - 1, 0));
		ImGui::PushItemWidth(-1.0f);
		if (ImGui::BeginCombo("##region", sources.empty() ? "" : sources[window.selected_source]->name().c_str()))
		{
			for (int i = 0; i < int(sources.size()); i++)
				if (ImGui::Selectable(sources[i]->name().c_str(), i == window.selected_source))
					window.selected_source = i;
			ImGui::EndCombo();
		}
		ImGui::PopItemWidth();
		ImGui::Separator();
		if (!sources.empty())
			view.select_source(*sources[window.selected_source]);

		ImVec2 const size = ImGui::GetWindowSize();
		ImGui::BeginChild("##memory_output", ImVec2(size.x - 16, size.y - line - ImGui::GetCursorPosY()));
		render_view_cells(window, changed);
		ImGui::EndChild();
	}
	ImGui::End();
}

void debug_imgui::render_view_cells(view_window &window, bool expression_changed)
{
	debug_view &view = *window.view;
	m_machine->debug_view().flush_front_end_updates();
	debug_view_xy const total = view.total_size();
	ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
	ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
	bool const memory = window.kind == DVT_MEMORY;

	if (expression_changed)
	{
		if (view.cursor_supported())
		{
			view.set_cursor_visible(true);
			view.set_cursor_position({ 0, view.visible_position().y });
		}
		if (!memory)
			ImGui::SetScrollY(float(view.visible_position().y) * m_cell.y);
	}

	ImVec2 const cursor = ImGui::GetCursorScreenPos();
	window.origin = ImVec2(float(int(cursor.x)), float(int(cursor.y)));
	window.content = ImGui::GetContentRegionAvail();
	window.has_focus = ImGui::IsWindowFocused();
	if (!memory)
		ImGui::SetCursorPosY(float(total.y) * m_cell.y);

	// A disassembly moves itself to show the PC at a stop (or a step, or a
	// new expression): the region's scroll then follows the view, from the
	// next frame on, and this frame's old scroll does not take the view
	// back.  Otherwise the view shows the rows the scroll reaches.
	float const scroll = ImGui::GetScrollY();
	s32 const top = view.visible_position().y;
	bool const view_moved = (window.kind == DVT_DISASSEMBLY) && (top != window.shown_top) && !expression_changed;
	if (view_moved)
		ImGui::SetScrollY(float(top) * m_cell.y);
	view.set_visible_size({ s32(window.content.x / m_cell.x), s32(window.content.y / m_cell.y + 1) });
	// ImGui keeps its scroll in whole pixels: the nearest row
	if (!memory && !view_moved)
		view.set_visible_position({ 0, s32(std::floor(scroll / m_cell.y + 0.5f)) });
	window.shown_top = view.visible_position().y;

	// the cells
	ImDrawList *const draw = ImGui::GetWindowDrawList();
	debug_view_xy const visible = view.visible_size();
	auto const &cells = view.viewdata();
	float const x0 = window.origin.x, y0 = window.origin.y + scroll;
	for (s32 row = 0; row < visible.y; row++)
	{
		for (s32 col = 0; col < visible.x; col++)
		{
			size_t const index = size_t(row) * size_t(visible.x) + size_t(col);
			if (index >= cells.size())
				break;
			debug_view_char const &cell = cells[index];
			float const x = x0 + col * m_cell.x, y = y0 + row * m_cell.y;
			u32 const bg = cell_background(cell.attrib);
			if (bg != PLAIN_BACKGROUND)
				draw->AddRectFilled(ImVec2(x + 1, y), ImVec2(x + 1 + m_cell.x, y + m_cell.y), packed(bg));
			char const text[2] = { char(cell.byte ? cell.byte : ' '), 0 };
			draw->AddText(ImVec2(x, y), packed(cell_foreground(cell.attrib)), text);
		}
	}
	if (window.has_focus)
		draw->AddRect(ImVec2(x0, y0), ImVec2(x0 + window.content.x, y0 + window.content.y), 0x4c7f7f7f);

	if (window.scroll_to_end)
	{
		ImGui::SetScrollY(ImGui::GetScrollMaxY());
		window.scroll_to_end = false;
	}
	if (window.follow_end && (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() || ImGui::GetScrollMaxY() < 0))
		window.scroll_to_end = true;

	ImGui::PopStyleVar(2);
}

} // anonymous namespace

osd_module::ptr make_debug_imgui()
{
	return std::make_unique<debug_imgui>();
}
