// The ImGui debugger over the NABU PC in an OpenGL window: at the first stop
// the main window shows the registers, the disassembly at the PC and the
// console; typed text, keys and mouse clicks pushed as the window system
// would send them run a command, step on an empty line, unmount the media
// and ask before creating over a file from the Images menu, run the machine
// with the command line still taking typing, and open disassembly windows; the
// window's pixels and the texts ImGui drew show the debugger over the
// screen.  The debugger is driven from its frame observer, between frames.

#include "modules/debugger/debug_imgui.h"
#include "modules/render/glapi.h"

#include "sdl/sdlosd.h"
#include "sdl/sdlwindow.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"
#include "emu/machine_builder.h"

#include "nabu/nabupc.h"

#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw.h"
#include "debugger/textbuf.h"
#include "device/distate.h"
#include "media/diimage.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "input/inputcode.h"
#include "input/uiinput.h"
#include "runtime/mconfig.h"
#include "strformat.h"

#include "nabupc_build_files.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// last: Xlib's macros would clash with the names above
#include "osd/sdl/x11_window.h"

namespace {

#if defined(VORN_NABUPC_BOOT_ROM)

sdl_window_info &first_window()
{
	return static_cast<sdl_window_info &>(*osd_window_list().front());
}

// the NABU PC with the homebrew boot ROM and an empty stream on the network
// port, started with the ImGui debugger in a window
class imgui_run
{
public:
	// extra options for a run, as on the command line
	explicit imgui_run(std::vector<std::pair<char const *, std::string>> const &extra = { })
	{
		m_folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", vorn_test::read_file(VORN_NABUPC_BOOT_ROM));
		m_folder.write("e.bin", "");
		m_options.select_system(&driver_nabupc);
		m_options.reevaluate_slot_and_image_options();
		m_options.image_option_by_name("bitbanger").assign_value(m_folder.file("e.bin"));
		for (auto const &[name, value] : std::vector<std::pair<char const *, std::string>>{
				{ "rompath", m_folder.file("roms") }, { "cfg_directory", m_folder.file("cfg") },
				{ "nvram_directory", m_folder.file("nvram") }, { "sound", "none" }, { "debug", "1" },
				{ "debugger", "imgui" }, { "video", "bgfx" }, { "window", "1" }, { "maximize", "0" } })
			m_options.assign_value(name, value, OPTION_PRIORITY_CMDLINE);
		for (auto const &[name, value] : extra)
			m_options.assign_value(name, value, OPTION_PRIORITY_CMDLINE);
	}

	~imgui_run()
	{
		imgui_debugger::set_frame_observer(nullptr);
		m_machine.reset();
		m_config.reset();
	}

	int run(imgui_debugger::frame_observer observer)
	{
		m_osd = std::make_unique<sdl_osd_interface>(m_options);
		vorn_test::output_capture capture;
		m_osd->register_modules();
		m_manager = std::make_unique<machine_manager>(m_options, *m_osd);
		imgui_debugger::set_frame_observer(std::move(observer));
		// a hard reset makes the next machine, as the program does
		int result = 0;
		for (bool first = true; first || (m_machine->hard_reset_pending() && !m_machine->exit_pending()); first = false)
		{
			m_machine.reset();
			m_config = std::make_unique<machine_config>(driver_nabupc, m_options);
			m_machine = vorn_test::machine_builder(*m_config).manager(*m_manager).construct();
			result = m_machine->run(first);
			if (result)
				break;
		}
		m_error = capture.error();
		m_warning = capture.warning();
		return result;
	}

	std::string const &error() const { return m_error; }
	std::string const &warning() const { return m_warning; }
	std::string stream_file() const { return m_folder.file("e.bin"); }

private:
	vorn_test::scratch_folder m_folder;
	sdl_options m_options;
	std::unique_ptr<sdl_osd_interface> m_osd;
	std::unique_ptr<machine_manager> m_manager;
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
	std::string m_error;
	std::string m_warning;
};

// whether the network adapter's stream file (the machine's one media
// device) is mounted
bool stream_mounted(device_t &device)
{
	device_image_interface *image;
	if (device.interface(image))
		return image->exists();
	for (device_t *child = device.first_child(); child; child = child->next())
		if (stream_mounted(*child))
			return true;
	return false;
}
bool stream_mounted(running_machine &machine) { return stream_mounted(machine.root_device()); }

// the text of a view's row
std::string row_text(debug_view const &view, int row)
{
	std::string text;
	int const width = view.visible_size().x;
	for (int col = 0; col < width; col++)
		text.push_back(char(view.viewdata()[size_t(row) * width + col].byte));
	return text;
}

// whether the console holds a line
bool console_has(running_machine &machine, std::string const &line)
{
	text_buffer &buffer = *machine.debugger().console().get_console_textbuf();
	for (u32 i = 0; i < buffer.num_lines(); i++)
		if (char const *const text = buffer.get_seqnum_line(buffer.line_index_to_seqnum(i)); text && line == text)
			return true;
	return false;
}

void push_key(SDL_Scancode scancode, bool down)
{
	SDL_Event event{};
	event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
	event.key.windowID = first_window().window_id();
	event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
	event.key.keysym.scancode = scancode;
	SDL_PushEvent(&event);
}

// A ready test for the step after a key held down by the X server: true
// once a debugger frame has read the key held, the frame that acts on it.
// The server is another process: under load its events reach the program
// late, and a release sent before the press was read would let it go
// unseen.
std::function<bool (running_machine &)> seen_held(input_item_id key)
{
	return [key] (running_machine &) { return ImGui::GetIO().KeysDown[key]; };
}

// A ready test for the step after a key: true once the host has taken every
// pushed event and the debugger has drawn a frame since. While the machine
// runs, the host polls its events only at the machine's own frames, which
// may come fewer than the debugger's: a release pushed before the press was
// taken would reach the debugger in the same frame and the press be lost.
std::function<bool (running_machine &)> events_taken()
{
	return [seen_empty = 0] (running_machine &) mutable
	{
		if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 0)
			seen_empty = 0;
		else
			++seen_empty;
		return seen_empty >= 2;
	};
}

void push_text(char const *text)
{
	SDL_Event event{};
	event.type = SDL_TEXTINPUT;
	event.text.windowID = first_window().window_id();
	std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
	SDL_PushEvent(&event);
}

void push_mouse(int x, int y, bool down)
{
	SDL_Event motion{};
	motion.type = SDL_MOUSEMOTION;
	motion.motion.windowID = first_window().window_id();
	motion.motion.x = x;
	motion.motion.y = y;
	SDL_PushEvent(&motion);
	SDL_Event button{};
	button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
	button.button.windowID = first_window().window_id();
	button.button.button = SDL_BUTTON_LEFT;
	button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
	button.button.clicks = 1;
	button.button.x = x;
	button.button.y = y;
	SDL_PushEvent(&button);
}

void push_motion(ImVec2 at)
{
	SDL_Event motion{};
	motion.type = SDL_MOUSEMOTION;
	motion.motion.windowID = first_window().window_id();
	motion.motion.x = int(at.x);
	motion.motion.y = int(at.y);
	SDL_PushEvent(&motion);
}

void push_click(ImVec2 at, bool down) { push_mouse(int(at.x), int(at.y), down); }

// the middle of a row of a popup (a menu or a dialog), rows one text line
// with spacing apart from the popup's padding; a separator adds its own
// spacing
ImVec2 popup_row_centre(char const *popup, int row, int separators = 0)
{
	ImGuiWindow *const window = ImGui::FindWindowByName(popup);
	if (!window)
		return ImVec2(-1, -1);
	ImGuiStyle const &style = ImGui::GetStyle();
	float const y = window->Pos.y + window->WindowPadding.y + row * ImGui::GetTextLineHeightWithSpacing()
			+ separators * (1.0f + style.ItemSpacing.y) + ImGui::GetTextLineHeight() * 0.5f;
	return ImVec2(window->Pos.x + window->WindowPadding.x + 20.0f, y);
}

// near the right end of a dialog's first row, below its title
ImVec2 first_row_end(char const *popup)
{
	ImGuiWindow *const window = ImGui::FindWindowByName(popup);
	if (!window)
		return ImVec2(-1, -1);
	ImGuiStyle const &style = ImGui::GetStyle();
	float const height = ImGui::GetTextLineHeight() + style.FramePadding.y * 2.0f;
	return ImVec2(window->Pos.x + window->Size.x - window->WindowPadding.x - 6.0f,
			window->Pos.y + window->TitleBarHeight() + window->WindowPadding.y + height * 0.5f);
}

// the middle of a dialog's first button, at the start of its last row
ImVec2 last_row_button_centre(char const *popup, char const *label)
{
	ImGuiWindow *const window = ImGui::FindWindowByName(popup);
	if (!window)
		return ImVec2(-1, -1);
	ImGuiStyle const &style = ImGui::GetStyle();
	float const height = ImGui::GetTextLineHeight() + style.FramePadding.y * 2.0f;
	return ImVec2(window->Pos.x + window->WindowPadding.x + style.FramePadding.x + ImGui::CalcTextSize(label).x * 0.5f,
			window->Pos.y + window->Size.y - window->WindowPadding.y - height * 0.5f);
}

// The texts Dear ImGui rendered in a frame (titles, menus, labels; not the
// view cells), up to the end of the first window that closes: the main
// window, or a menu opened in it.  Captured with ImGui's own logging,
// begun as each frame begins and handed over through the clipboard.
class frame_text
{
public:
	void install()
	{
		if (m_installed || !ImGui::GetCurrentContext())
			return;
		m_installed = true;
		ImGui::GetIO().SetClipboardTextFn = [] (void *, char const *text) { s_text += text; };
		ImGuiContextHook begin;
		begin.Type = ImGuiContextHookType_NewFramePost;
		begin.Callback = [] (ImGuiContext *context, ImGuiContextHook *)
		{
			s_text.clear();
			s_characters += context->IO.InputQueueCharacters.Size;
			if (!context->LogEnabled && context->CurrentWindow)
				ImGui::LogToClipboard();
		};
		ImGui::AddContextHook(ImGui::GetCurrentContext(), &begin);
		ImGuiContextHook end;
		end.Type = ImGuiContextHookType_EndFramePre;
		end.Callback = [] (ImGuiContext *context, ImGuiContextHook *)
		{
			if (context->LogEnabled)
				ImGui::LogFinish();
		};
		ImGui::AddContextHook(ImGui::GetCurrentContext(), &end);
	}

	static std::string const &text() { return s_text; }
	// the characters handed to ImGui in all frames so far
	static int characters() { return s_characters; }
	static bool has(char const *part) { return s_text.find(part) != std::string::npos; }

private:
	static inline std::string s_text;
	static inline int s_characters = 0;
	bool m_installed = false;
};

// the middle of a label of the main window's menu bar: menus sit side by
// side from the bar's left padding, each its text wide with twice the item
// spacing between
ImVec2 menu_label_centre(ImGuiWindow &window, std::vector<char const *> const &labels, char const *label)
{
	ImGuiStyle const &style = ImGui::GetStyle();
	ImRect const bar = window.MenuBarRect();
	float x = bar.Min.x + std::max(style.WindowPadding.x, style.ItemSpacing.x) + std::floor(style.ItemSpacing.x * 0.5f);
	for (char const *each : labels)
	{
		float const width = ImGui::CalcTextSize(each).x;
		if (!std::strcmp(each, label))
			return ImVec2(x + width * 0.5f, (bar.Min.y + bar.Max.y) * 0.5f);
		x += width + style.ItemSpacing.x * 2.0f;
	}
	return ImVec2(-1, -1);
}

// the colour of a window pixel (y down) of what OpenGL drew last: Mesa's
// software driver swaps by copying, so the back buffer still holds it
u32 gl_pixel(int x, int y)
{
	int width = 0, height = 0;
	first_window().client_size(width, height);
	g_gl.glFinish();
	g_gl.glReadBuffer(GL_BACK);
	u32 pixel = 0;
	g_gl.glReadPixels(x, height - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
	return pixel & 0xffffff;
}

// A script of steps, each run once its condition holds at a frame; the
// last one ends the run.  A step that never comes true leaves the run to
// the test's timeout.
struct step
{
	char const *what;
	std::function<bool (running_machine &)> ready;
	std::function<void (running_machine &)> act;
};

// the next step of the script, taken when its condition holds and noted
void take_step(std::vector<step> &script, size_t &next, std::vector<std::string> &reached, running_machine &machine)
{
	if (next < script.size() && script[next].ready(machine))
	{
		reached.emplace_back(script[next].what);
		script[next].act(machine);
		next++;
	}
}

// every line of the debugger's console
std::string whole_console(running_machine &machine)
{
	std::string text;
	text_buffer &buffer = *machine.debugger().console().get_console_textbuf();
	for (u32 i = 0; i < buffer.num_lines(); i++)
		if (char const *const line = buffer.get_seqnum_line(buffer.line_index_to_seqnum(i)))
			text += std::string(line) + "\n";
	return text;
}

// What the main window test sees along its script, for the checks at the end
struct main_window_run
{
	// the first stop and the console
	std::string state_pc, disasm_row0, console_line;
	bool main_window = false, menu_bar = false;
	u32 window_pixel = 0;
	// the Images menu and the Create dialog
	std::string stream_path;
	std::string main_text, images_text, device_text, empty_text, create_text;
	ImVec2 images_at{ -1, -1 }, item_at{ -1, -1 };
	// typing while the machine runs, and the windows opened by keys
	bool line_active = false;
	int characters_before = 0, characters_while_running = 0;
	int typed_while_running = -1;
	std::vector<std::string> windows;

	int frame_now = 0, typed_at = 0;
	SDL_Window *window = nullptr;
};

// the first stop's views, a command typed and printed, and Enter on an
// empty line stepping
std::vector<step> console_steps(main_window_run &r)
{
	return {
		{ "first stop drawn", [] (running_machine &) { return true; }, [&r] (running_machine &machine)
			{
				debug_view *const state = imgui_debugger::current_main_views().state;
				debug_view *const disasm = imgui_debugger::current_main_views().disassembly;
				if (state && state->visible_size().y > 6)
					r.state_pc = row_text(*state, 6);
				if (disasm && disasm->visible_size().y > 0)
					r.disasm_row0 = row_text(*disasm, 0);
				ImGuiWindow *const main = ImGui::FindWindowByName("VORN Debugger");
				r.main_window = main && main->Active;
				r.menu_bar = main && (main->Flags & ImGuiWindowFlags_MenuBar);
				r.window = first_window().platform_window();
				SDL_SetWindowInputFocus(r.window);
			} },
		// the keys reach the machine's keyboard once the window has the focus
		{ "focused", [&r] (running_machine &)
			{
				if (SDL_GetKeyboardFocus() == r.window)
					return true;
				SDL_SetWindowInputFocus(r.window);
				return false;
			}, [&r] (running_machine &) { push_text("print 1234"); r.typed_at = r.frame_now; } },
		// one character a frame
		{ "typed", [&r] (running_machine &) { return r.frame_now >= r.typed_at + 12; }, [] (running_machine &) { push_key(SDL_SCANCODE_RETURN, true); } },
		{ "enter up", [] (running_machine &) { return true; }, [] (running_machine &) { push_key(SDL_SCANCODE_RETURN, false); } },
		{ "printed", [] (running_machine &machine) { return console_has(machine, "1234"); }, [&r] (running_machine &)
			{
				// a pixel of the main window's own background, in its left
				// margin beside the registers, as drawn in the last frame
				if (ImGuiWindow *const main = ImGui::FindWindowByName("VORN Debugger"))
					r.window_pixel = gl_pixel(int(main->Pos.x) + 3, int(main->Pos.y) + 150);
				// Enter on an empty line steps
				push_key(SDL_SCANCODE_RETURN, true);
			} },
		{ "empty enter up", [] (running_machine &) { return true; }, [] (running_machine &) { push_key(SDL_SCANCODE_RETURN, false); } },
		{ "stepped", [] (running_machine &machine)
			{
				device_t *const cpu = machine.root_device().subdevice("maincpu");
				return cpu && cpu->debug() && cpu->debug()->state() && cpu->debug()->state()->pcbase() == 1;
			}, [] (running_machine &) { } },
	};
}

// the menu bar, the Images menu with the network adapter's stream, and
// Unmount from its submenu
std::vector<step> images_menu_steps(main_window_run &r)
{
	return {
		// the main window's title and menus, as drawn
		{ "menus drawn", [] (running_machine &)
			{
				return frame_text::has("VORN Debugger") && frame_text::has("Debug") && frame_text::has("Window") && frame_text::has("Images");
			}, [&r] (running_machine &)
			{
				r.main_text = frame_text::text();
				if (ImGuiWindow *const main = ImGui::FindWindowByName("VORN Debugger"))
					r.images_at = menu_label_centre(*main, { "Debug", "Window", "Images" }, "Images");
				push_mouse(int(r.images_at.x), int(r.images_at.y), true);
			} },
		{ "images pressed", [] (running_machine &) { return true; }, [&r] (running_machine &) { push_click(r.images_at, false); } },
		// one submenu per media device: the network adapter's stream
		{ "images open", [] (running_machine &) { return frame_text::has("Bitbanger : "); }, [&r] (running_machine &)
			{
				r.images_text = frame_text::text();
				push_motion(popup_row_centre("##Menu_00", 0));
			} },
		// its entries, and Unmount
		{ "device menu open", [] (running_machine &) { return frame_text::has("Unmount"); }, [&r] (running_machine &)
			{
				r.device_text = frame_text::text();
				r.item_at = popup_row_centre("##Menu_01", 1);
				push_click(r.item_at, true);
			} },
		{ "unmount pressed", [] (running_machine &) { return true; }, [&r] (running_machine &) { push_click(r.item_at, false); } },
		{ "unmounted", [] (running_machine &machine) { return !stream_mounted(machine); }, [&r] (running_machine &) { push_motion(r.images_at); } },
		{ "back on the menu bar", [] (running_machine &) { return true; }, [&r] (running_machine &) { push_click(r.images_at, true); } },
		{ "images pressed again", [] (running_machine &) { return true; }, [&r] (running_machine &) { push_click(r.images_at, false); } },
		{ "empty slot shown", [] (running_machine &) { return frame_text::has("Bitbanger : [Empty slot]"); }, [&r] (running_machine &)
			{
				r.empty_text = frame_text::text();
				push_motion(popup_row_centre("##Menu_00", 0));
			} },
	};
}

// Create... over the existing stream file asks first, and Cancel closes
// the dialog
std::vector<step> create_dialog_steps(main_window_run &r)
{
	return {
		{ "device menu again", [] (running_machine &) { return frame_text::has("Create..."); }, [&r] (running_machine &)
			{
				r.item_at = popup_row_centre("##Menu_01", 2, 1);
				push_click(r.item_at, true);
			} },
		{ "create pressed", [] (running_machine &) { return true; }, [&r] (running_machine &) { push_click(r.item_at, false); } },
		// the name starts as the working directory, the stream file's folder:
		// a click at the end of the input, and the file's name typed after it
		{ "create dialog", [] (running_machine &) { return frame_text::has("Filename:"); }, [&r] (running_machine &) { r.typed_at = r.frame_now; } },
		{ "create dialog laid out", [&r] (running_machine &) { return r.frame_now >= r.typed_at + 3; }, [&r] (running_machine &)
			{
				r.item_at = first_row_end("Create Image");
				push_motion(r.item_at);
			} },
		{ "on the file name", [] (running_machine &) { return true; }, [&r] (running_machine &) { push_click(r.item_at, true); } },
		{ "file name clicked", [] (running_machine &) { return true; }, [&r] (running_machine &) { push_click(r.item_at, false); } },
		{ "file name typed", [] (running_machine &) { return true; }, [&r] (running_machine &) { push_text("e.bin"); r.typed_at = r.frame_now; } },
		{ "create entered", [&r] (running_machine &) { return r.frame_now >= r.typed_at + 2; }, [] (running_machine &) { push_key(SDL_SCANCODE_RETURN, true); } },
		{ "create enter up", [] (running_machine &) { return true; }, [] (running_machine &) { push_key(SDL_SCANCODE_RETURN, false); } },
		{ "overwrite asked", [] (running_machine &) { return frame_text::has("File already exists."); }, [&r] (running_machine &)
			{
				r.create_text = frame_text::text();
				r.typed_at = r.frame_now;
			} },
		// the dialog fits itself to the longer text a frame later
		{ "dialog grown", [&r] (running_machine &) { return r.frame_now >= r.typed_at + 3; }, [&r] (running_machine &)
			{
				r.item_at = last_row_button_centre("Create Image", "Cancel");
				push_motion(r.item_at);
			} },
		{ "on cancel", [] (running_machine &) { return true; }, [&r] (running_machine &) { push_click(r.item_at, true); } },
		{ "cancel pressed", [] (running_machine &) { return true; }, [&r] (running_machine &) { push_click(r.item_at, false); } },
	};
}

// F5 runs the machine; typing then reaches the command line, as at a stop,
// and Ctrl+D opens disassembly windows
std::vector<step> running_steps(main_window_run &r)
{
	return {
		{ "create closed", [] (running_machine &) { return !frame_text::has("Filename:"); }, [] (running_machine &) { push_key(SDL_SCANCODE_F5, true); } },
		{ "f5 up", [] (running_machine &) { return true; }, [] (running_machine &) { push_key(SDL_SCANCODE_F5, false); } },
		// running: frames go on, and typing reaches the command line
		{ "running", [] (running_machine &machine) { return !machine.debugger().cpu().is_stopped(); }, [&r] (running_machine &)
			{
				push_text("x");
				r.typed_at = r.frame_now;
				r.characters_before = frame_text::characters();
			} },
		{ "typed while running", [&r] (running_machine &machine) { return r.frame_now >= r.typed_at + 4 && !machine.debugger().cpu().is_stopped(); }, [&r] (running_machine &machine)
			{
				// the character reached ImGui with the command line active,
				// which took it
				ImGuiContext const &g = *ImGui::GetCurrentContext();
				r.line_active = (g.ActiveId != 0) && (g.ActiveId == g.InputTextState.ID);
				r.characters_while_running = frame_text::characters() - r.characters_before;
				r.typed_while_running = g.InputTextState.CurLenA;
				// the window keys work while the machine runs
				push_key(SDL_SCANCODE_LCTRL, true);
				push_key(SDL_SCANCODE_D, true);
			} },
		{ "d up", events_taken(), [] (running_machine &) { push_key(SDL_SCANCODE_D, false); } },
		{ "d down again", events_taken(), [] (running_machine &) { push_key(SDL_SCANCODE_D, true); } },
		{ "keys up", events_taken(), [] (running_machine &) { push_key(SDL_SCANCODE_D, false); push_key(SDL_SCANCODE_LCTRL, false); } },
		{ "windows open", [] (running_machine &) { return ImGui::FindWindowByName("2: Disassembly") != nullptr; }, [&r] (running_machine &machine)
			{
				for (char const *title : { "1: Disassembly", "2: Disassembly" })
					if (ImGui::FindWindowByName(title))
						r.windows.emplace_back(title);
				machine.request_exit();
			} },
	};
}

// the menu bar in its order, under the title, and the Images menu's texts
void expect_menus_as_drawn(main_window_run const &r)
{
	size_t const title = r.main_text.find("VORN Debugger");
	size_t const debug = r.main_text.find("Debug", title + 1);
	size_t const window_menu = r.main_text.find("Window", debug);
	size_t const images = r.main_text.find("Images", window_menu);
	EXPECT_TRUE(title != std::string::npos && debug != std::string::npos && window_menu != std::string::npos && images != std::string::npos) << r.main_text;
	// the network adapter's stream, its file's name in the label; the
	// label's number is not shown
	EXPECT_NE(std::string::npos, r.images_text.find(" Bitbanger : " + r.stream_path)) << r.images_text;
	EXPECT_EQ(std::string::npos, r.images_text.find("##")) << r.images_text;
	for (char const *entry : { "Mount...", "Unmount", "Create..." })
		EXPECT_NE(std::string::npos, r.device_text.find(entry)) << entry << ": " << r.device_text;
	// unmounted from the menu, the slot is empty
	EXPECT_NE(std::string::npos, r.empty_text.find(" Bitbanger : [Empty slot]")) << r.empty_text;
	EXPECT_NE(std::string::npos, r.create_text.find("File already exists.  Are you sure you wish to overwrite it?")) << r.create_text;
}

TEST(debug_imgui_display, TheDebuggerRunsTheNabuPCFromItsWindow)
{
	main_window_run r;
	std::vector<step> script;
	for (auto const &steps : { console_steps(r), images_menu_steps(r), create_dialog_steps(r), running_steps(r) })
		script.insert(script.end(), steps.begin(), steps.end());

	std::vector<std::string> reached;
	size_t next = 0;
	frame_text drawn;
	imgui_run run;
	r.stream_path = run.stream_file();
	int const result = run.run([&] (running_machine &machine, int frame)
	{
		r.frame_now = frame;
		drawn.install();
		take_step(script, next, reached, machine);
		r.console_line = console_has(machine, "Currently targeting nabupc (NABU PC)") ? "found" : "";
		// a step that never comes true ends the run after plenty of frames
		if (frame > 2000)
			machine.request_exit();
	});

	EXPECT_EQ(0, result) << run.error();
	ASSERT_EQ(script.size(), reached.size()) << "after " << (reached.empty() ? std::string() : reached.back())
			<< "; menus at " << r.images_at.x << "," << r.images_at.y << "; last drawn: " << frame_text::text();
	EXPECT_TRUE(r.main_window);
	EXPECT_TRUE(r.menu_bar);
	EXPECT_EQ("     PC  0000 ", r.state_pc.substr(0, 14));
	EXPECT_EQ(" 0000  di ", r.disasm_row0.substr(0, 10));
	EXPECT_EQ("found", r.console_line);
	EXPECT_EQ((std::vector<std::string>{ "1: Disassembly", "2: Disassembly" }), r.windows);
	// the window's white background, 90 % over the black screen
	EXPECT_EQ(0xe6e6e6u, r.window_pixel) << std::hex << r.window_pixel;

	expect_menus_as_drawn(r);
	// Cancel left the file as it was
	EXPECT_TRUE(std::filesystem::exists(r.stream_path));
	// F5 ran the machine and the command line took the typing
	EXPECT_TRUE(r.line_active);
	EXPECT_EQ(1, r.characters_while_running);
	EXPECT_EQ(1, r.typed_while_running);
}

// After a hard reset (Shift+F3) the next machine gets main windows of its
// own, and the window list and numbers start afresh.
// The command line after a command that resumes the machine, typed as the
// X server's own key events; and the first rows of the state and
// disassembly regions, which sit below the menu bar at the first stop.
TEST(debug_imgui_display, TheCommandLineEmptiesAfterAResumingCommand)
{
	std::vector<std::string> reached;
	struct region { float top = -1, scroll = -1; };
	float menu_bottom = -1, main_scroll = -1;
	region state, disasm;
	std::string line_after_gv = "unread", line_after_print = "unread", console_text;
	int frame_now = 0, laid_out_at = 0;
	SDL_Window *window = nullptr;

	// the top of a child region of the main window and its scroll
	auto child_region = [] (char const *name)
	{
		region result;
		ImGuiContext const &g = *ImGui::GetCurrentContext();
		for (ImGuiWindow const *const w : g.Windows)
			if (w->Active && std::strstr(w->Name, name))
				result = region{ w->Pos.y, w->Scroll.y };
		return result;
	};
	// the command line's text as ImGui holds it while the line is active
	auto command_line = [] ()
	{
		ImGuiContext const &g = *ImGui::GetCurrentContext();
		if (g.ActiveId == 0 || g.ActiveId != g.InputTextState.ID)
			return std::string("inactive");
		return std::string(g.InputTextState.TextA.Data ? g.InputTextState.TextA.Data : "", size_t(g.InputTextState.CurLenA));
	};
	auto xdotool = [] (char const *arguments) { EXPECT_EQ(0, std::system((std::string("xdotool ") + arguments).c_str())) << arguments; };
	size_t next = 0;
	std::vector<step> script = {
		// the layout settles over the first frames of the first stop
		{ "first stop", [] (running_machine &) { return ImGui::FindWindowByName("VORN Debugger") != nullptr; }, [&] (running_machine &)
			{
				window = first_window().platform_window();
				laid_out_at = frame_now;
			} },
		{ "laid out", [&] (running_machine &) { return frame_now >= laid_out_at + 3; }, [&] (running_machine &)
			{
				if (ImGuiWindow *const main = ImGui::FindWindowByName("VORN Debugger"))
				{
					menu_bottom = main->MenuBarRect().Max.y;
					main_scroll = main->Scroll.y;
				}
				state = child_region("##state_output");
				disasm = child_region("##disasm_output");
				vorn_test::save_picture(vorn_test::window_picture(window), "imgui_pictures/first_stop.png");
			} },
		{ "focused", [&] (running_machine &) { return vorn_test::window_focused(window); }, [&] (running_machine &) { xdotool("type --delay 20 gv"); } },
		// Return held down over a frame, or ImGui sees no press
		{ "gv typed", [&] (running_machine &) { return command_line() == "gv"; }, [&] (running_machine &) { xdotool("keydown Return"); } },
		{ "gv entered", seen_held(ITEM_ID_ENTER), [&] (running_machine &) { xdotool("keyup Return"); } },
		// go to the next VBLANK: the machine runs, then stops there
		{ "stopped at vblank", [] (running_machine &machine) { return machine.debugger().cpu().is_stopped() && console_has(machine, "Stopped at VBLANK"); }, [&] (running_machine &)
			{
				line_after_gv = command_line();
				xdotool("type --delay 20 'print 77'");
			} },
		{ "print typed", [&] (running_machine &) { return command_line().find("77") != std::string::npos; }, [&] (running_machine &) { xdotool("keydown Return"); } },
		{ "print entered", seen_held(ITEM_ID_ENTER), [&] (running_machine &) { xdotool("keyup Return"); } },
		{ "printed", [] (running_machine &machine) { return console_has(machine, ">print 77") || console_has(machine, ">gvprint 77"); }, [&] (running_machine &machine)
			{
				line_after_print = command_line();
				machine.request_exit();
			} },
	};

	imgui_run run;
	int const result = run.run([&] (running_machine &machine, int frame)
	{
		frame_now = frame;
		take_step(script, next, reached, machine);
		if (frame > 2000)
		{
			console_text += whole_console(machine);
			machine.request_exit();
		}
	});

	// each region starts below the menu bar, scrolled to its first row, in
	// a main window that needs no scrolling
	EXPECT_EQ(0.0f, main_scroll);
	EXPECT_GT(menu_bottom, 0.0f);
	EXPECT_GE(state.top, menu_bottom);
	EXPECT_GE(disasm.top, menu_bottom);
	EXPECT_EQ(0.0f, state.scroll);
	EXPECT_EQ(0.0f, disasm.scroll);

	EXPECT_EQ(0, result) << run.error();
	ASSERT_EQ(script.size(), reached.size()) << "after " << (reached.empty() ? std::string() : reached.back()) << "; console:\n" << console_text;
	// the command ran alone, and the line was empty after each command
	EXPECT_EQ("", line_after_gv);
	EXPECT_EQ("", line_after_print);
}

// The main disassembly at stops whose PC lies outside the rows it showed:
// a breakpoint at 01A3 (the ROM's wait loop for the network adapter, 01A0
// ld a,(RXTAIL) / 01A3 ld hl,RXHEAD / 01A6 cp (hl) / 01A7 jr z,$01A0),
// then a single step, then a break while running, all typed as the X
// server's own key events.  Each stop's PC is on a row shown, marked as
// the current line, and stays shown over the frames after the stop.
TEST(debug_imgui_display, TheMainDisassemblyShowsEachStopsPC)
{
	std::vector<std::string> reached;
	int frame_now = 0, stopped_at = 0, running_at = 0;
	SDL_Window *window = nullptr;
	std::string console_text;
	auto xdotool = [] (char const *arguments) { EXPECT_EQ(0, std::system((std::string("xdotool ") + arguments).c_str())) << arguments; };
	auto command_line = [] ()
	{
		ImGuiContext const &g = *ImGui::GetCurrentContext();
		if (g.ActiveId == 0 || g.ActiveId != g.InputTextState.ID)
			return std::string("inactive");
		return std::string(g.InputTextState.TextA.Data ? g.InputTextState.TextA.Data : "", size_t(g.InputTextState.CurLenA));
	};
	// the PC of a stop, none while running
	auto stopped_pc = [] (running_machine &machine) -> std::optional<offs_t>
	{
		device_t *const cpu = machine.debugger().console().get_visible_cpu();
		if (!machine.debugger().cpu().is_stopped() || !cpu || !cpu->debug() || !cpu->debug()->state())
			return std::nullopt;
		return offs_t(cpu->debug()->state()->pcbase());
	};
	// the rows of the main disassembly that show the current line, by the
	// address at their start
	auto current_rows = [] ()
	{
		std::vector<std::string> rows;
		debug_view *const disasm = imgui_debugger::current_main_views().disassembly;
		if (!disasm)
			return rows;
		int const width = disasm->visible_size().x;
		for (int row = 0; row < disasm->visible_size().y; row++)
			if (disasm->viewdata()[size_t(row) * width + 1].attrib & debug_view_attribute::current)
				rows.push_back(row_text(*disasm, row).substr(0, 6));
		return rows;
	};
	struct seen { std::string what; offs_t pc = 0; std::vector<std::string> at_stop, later; };
	std::vector<seen> stops;

	// a stop is looked at once its frame is drawn and again five frames on
	auto look = [&] (char const *what, std::function<bool (offs_t)> is_the_stop) -> std::vector<step>
	{
		return {
			{ what, [&, is_the_stop] (running_machine &machine) { std::optional<offs_t> const pc = stopped_pc(machine); return pc && is_the_stop(*pc); }, [&, what] (running_machine &machine)
				{
					stopped_at = frame_now;
					stops.push_back({ what, *stopped_pc(machine), { }, { } });
				} },
			{ "drawn", [&] (running_machine &) { return frame_now >= stopped_at + 1; }, [&] (running_machine &) { stops.back().at_stop = current_rows(); } },
			{ "five frames on", [&] (running_machine &) { return frame_now >= stopped_at + 6; }, [&] (running_machine &) { stops.back().later = current_rows(); } },
		};
	};
	size_t next = 0;
	std::vector<step> script = {
		{ "first stop", [] (running_machine &) { return ImGui::FindWindowByName("VORN Debugger") != nullptr; }, [&] (running_machine &) { window = first_window().platform_window(); } },
		{ "focused", [&] (running_machine &) { return vorn_test::window_focused(window); }, [&] (running_machine &) { xdotool("type --delay 20 'bp 1a3'"); } },
		{ "bp typed", [&] (running_machine &) { return command_line() == "bp 1a3"; }, [&] (running_machine &) { xdotool("keydown Return"); } },
		{ "bp entered", seen_held(ITEM_ID_ENTER), [&] (running_machine &) { xdotool("keyup Return"); } },
		{ "bp set", [] (running_machine &machine) { return console_has(machine, "Breakpoint 1 set"); }, [&] (running_machine &) { xdotool("type --delay 20 g"); } },
		{ "g typed", [&] (running_machine &) { return command_line() == "g"; }, [&] (running_machine &) { xdotool("keydown Return"); } },
		{ "g entered", seen_held(ITEM_ID_ENTER), [&] (running_machine &) { xdotool("keyup Return"); } },
	};
	for (step const &each : look("at the breakpoint", [] (offs_t pc) { return pc == 0x1a3; }))
		script.push_back(each);
	script.push_back({ "step", [] (running_machine &) { return true; }, [&] (running_machine &) { xdotool("keydown F11"); } });
	script.push_back({ "step held", seen_held(ITEM_ID_F11), [&] (running_machine &) { xdotool("keyup F11"); } });
	// the step ends at 01A6, or in the frame interrupt's handler when the
	// interrupt came
	for (step const &each : look("stepped", [] (offs_t pc) { return pc != 0x1a3; }))
		script.push_back(each);
	// without the breakpoint F5 runs on, and the break key (`) stops
	// wherever the machine is
	script.push_back({ "clear", [] (running_machine &) { return true; }, [&] (running_machine &) { xdotool("type --delay 20 bpclear"); } });
	script.push_back({ "clear typed", [&] (running_machine &) { return command_line() == "bpclear"; }, [&] (running_machine &) { xdotool("keydown Return"); } });
	script.push_back({ "clear entered", seen_held(ITEM_ID_ENTER), [&] (running_machine &) { xdotool("keyup Return"); } });
	script.push_back({ "cleared", [] (running_machine &machine) { return console_has(machine, "Cleared all breakpoints"); }, [&] (running_machine &) { xdotool("keydown F5"); } });
	script.push_back({ "run held", seen_held(ITEM_ID_F5), [&] (running_machine &) { xdotool("keyup F5"); } });
	// the break key pressed once the running machine has read the
	// interface's keys at a frame of its own: the debugger's last stop
	// left every key as held, to be ignored until let go, and a press the
	// first frame took would count as that
	script.push_back({ "running", [] (running_machine &machine) { return !machine.debugger().cpu().is_stopped(); }, [&] (running_machine &) { running_at = frame_now; } });
	script.push_back({ "running on", [&] (running_machine &machine) { return frame_now >= running_at + 2 && !machine.debugger().cpu().is_stopped(); }, [&] (running_machine &) { xdotool("keydown grave"); } });
	for (step const &each : look("after a break", [] (offs_t) { return true; }))
		script.push_back(each);
	script.push_back({ "end", [] (running_machine &) { return true; }, [&] (running_machine &machine) { xdotool("keyup grave"); machine.request_exit(); } });

	imgui_run run;
	int const result = run.run([&] (running_machine &machine, int frame)
	{
		frame_now = frame;
		take_step(script, next, reached, machine);
		if (frame > 3000)
		{
			console_text += whole_console(machine);
			machine.request_exit();
		}
	});

	EXPECT_EQ(0, result) << run.error();
	ASSERT_EQ(script.size(), reached.size()) << "after " << (reached.empty() ? std::string() : reached.back()) << "; console:\n" << console_text;
	ASSERT_EQ(3u, stops.size());
	EXPECT_EQ(0x1a3u, stops[0].pc);
	EXPECT_TRUE((stops[1].pc == 0x1a6) || (stops[1].pc == 0x1db)) << stops[1].pc;
	for (seen const &stop : stops)
	{
		std::vector<std::string> const row{ util::string_format(" %04X ", stop.pc) };
		EXPECT_EQ(row, stop.at_stop) << stop.what;
		EXPECT_EQ(row, stop.later) << stop.what;
	}
}

TEST(debug_imgui_display, AHardResetMakesTheWindowsAfresh)
{
	std::vector<std::string> reached;
	int machines = 0, last_frame = 0;
	std::string state_pc;
	bool old_window_shown = true, renumbered = false, second_shown = true;

	size_t next = 0;
	SDL_Window *window = nullptr;
	auto focus = [&] (running_machine &)
	{
		window = first_window().platform_window();
		if (SDL_GetKeyboardFocus() == window)
			return true;
		SDL_SetWindowInputFocus(window);
		return false;
	};
	auto ctrl_d = [] (running_machine &) { push_key(SDL_SCANCODE_LCTRL, true); push_key(SDL_SCANCODE_D, true); };
	auto keys_up = [] (running_machine &) { push_key(SDL_SCANCODE_D, false); push_key(SDL_SCANCODE_LCTRL, false); };
	auto active = [] (char const *title) { ImGuiWindow *const w = ImGui::FindWindowByName(title); return w && w->Active; };
	std::vector<step> script = {
		{ "focused", focus, ctrl_d },
		{ "keys up", [] (running_machine &) { return true; }, keys_up },
		// Shift+F3 resets the machine hard
		{ "window open", [&] (running_machine &) { return active("1: Disassembly"); }, [] (running_machine &)
			{
				push_key(SDL_SCANCODE_LSHIFT, true);
				push_key(SDL_SCANCODE_F3, true);
			} },
		{ "reset keys up", [] (running_machine &) { return true; }, [] (running_machine &) { push_key(SDL_SCANCODE_F3, false); push_key(SDL_SCANCODE_LSHIFT, false); } },
		// the next machine, stopped at its start
		{ "next machine", [&] (running_machine &) { return machines == 2; }, [&] (running_machine &)
			{
				debug_view *const state = imgui_debugger::current_main_views().state;
				if (state && state->visible_size().y > 6)
					state_pc = row_text(*state, 6);
				old_window_shown = active("1: Disassembly");
			} },
		{ "focused again", focus, ctrl_d },
		{ "keys up again", [] (running_machine &) { return true; }, keys_up },
		{ "renumbered", [&] (running_machine &) { return active("1: Disassembly"); }, [&] (running_machine &machine)
			{
				renumbered = true;
				second_shown = active("2: Disassembly");
				machine.request_exit();
			} },
	};

	imgui_run run;
	int const result = run.run([&] (running_machine &machine, int frame)
	{
		// each machine's frames are counted from 1
		if (frame <= last_frame || !machines)
			machines++;
		last_frame = frame;
		take_step(script, next, reached, machine);
		if (frame > 2000)
			machine.request_exit();
	});

	EXPECT_EQ(0, result) << run.error();
	ASSERT_EQ(script.size(), reached.size()) << "after " << (reached.empty() ? std::string() : reached.back());
	EXPECT_EQ("     PC  0000 ", state_pc.substr(0, 14));
	EXPECT_FALSE(old_window_shown);
	EXPECT_TRUE(renumbered);
	EXPECT_FALSE(second_shown);
}

// An unreadable font file gives a warning and the built-in font; a size at
// or below 0 is 12, one above 96 is 96.
TEST(debug_imgui_display, FontsThatCannotBeHadFallBack)
{
	struct font_case { char const *font; char const *size; float expected; bool warned; };
	font_case const cases[] = {
		{ "missing-font.ttf", "-5", 12.0f, true },
		{ "auto", "500", 96.0f, false },
	};
	for (font_case const &c : cases)
	{
		float drawn_size = 0.0f;
		imgui_run run({ { "debugger_font", c.font }, { "debugger_font_size", c.size } });
		int const result = run.run([&] (running_machine &machine, int)
		{
			drawn_size = ImGui::GetFont()->FontSize;
			machine.request_exit();
		});
		EXPECT_EQ(0, result) << c.font << run.error();
		EXPECT_EQ(c.expected, drawn_size) << c.font;
		EXPECT_EQ(c.warned, run.warning().find("Warning: debugger font missing-font.ttf could not be read; using the built-in font\n") != std::string::npos)
				<< c.font << ": " << run.warning();
	}
}

#endif

} // anonymous namespace
