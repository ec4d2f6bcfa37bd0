// The ImGui debugger over the NABU PC in an OpenGL window: at the first stop
// the main window shows the registers, the disassembly at the PC and the
// console; typed text and keys pushed as the window system would send them
// run a command, step on an empty line and open disassembly windows; the
// window's pixels show the debugger over the screen.  The debugger is driven
// from its frame observer, between the frames it draws while stopped.

#include "modules/debugger/debug_imgui.h"
#include "modules/render/glapi.h"

#include "sdl/sdlosd.h"
#include "sdl/sdlwindow.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"
#include "emu/machine_builder.h"

#include "vorn/nabu/nabupc.h"

#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw.h"
#include "debugger/textbuf.h"
#include "device/distate.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
	imgui_run()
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
		m_config = std::make_unique<machine_config>(driver_nabupc, m_options);
		m_machine = vorn_test::machine_builder(*m_config).manager(*m_manager).construct();
		int const result = m_machine->run(true);
		m_error = capture.error();
		return result;
	}

	std::string const &error() const { return m_error; }

private:
	vorn_test::scratch_folder m_folder;
	sdl_options m_options;
	std::unique_ptr<sdl_osd_interface> m_osd;
	std::unique_ptr<machine_manager> m_manager;
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
	std::string m_error;
};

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

void push_text(char const *text)
{
	SDL_Event event{};
	event.type = SDL_TEXTINPUT;
	event.text.windowID = first_window().window_id();
	std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
	SDL_PushEvent(&event);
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

TEST(debug_imgui_display, TheDebuggerRunsTheNabuPCFromItsWindow)
{
	std::vector<std::string> reached;
	std::string state_pc, disasm_row0, console_line;
	bool main_window = false, menu_bar = false;
	u32 window_pixel = 0;
	std::vector<std::string> windows;

	size_t next = 0;
	int frame_now = 0, typed_at = 0;
	SDL_Window *window = nullptr;
	std::vector<step> script = {
		{ "first stop drawn", [] (running_machine &) { return true; }, [&] (running_machine &machine)
			{
				debug_view *const state = imgui_debugger::current_main_views().state;
				debug_view *const disasm = imgui_debugger::current_main_views().disassembly;
				if (state && state->visible_size().y > 6)
					state_pc = row_text(*state, 6);
				if (disasm && disasm->visible_size().y > 0)
					disasm_row0 = row_text(*disasm, 0);
				ImGuiWindow *const main = ImGui::FindWindowByName("VORN Debugger");
				main_window = main && main->Active;
				menu_bar = main && (main->Flags & ImGuiWindowFlags_MenuBar);
				window = first_window().platform_window();
				SDL_SetWindowInputFocus(window);
			} },
		// the keys reach the machine's keyboard once the window has the focus
		{ "focused", [&] (running_machine &)
			{
				if (SDL_GetKeyboardFocus() == window)
					return true;
				SDL_SetWindowInputFocus(window);
				return false;
			}, [&] (running_machine &) { push_text("print 1234"); typed_at = frame_now; } },
		// one character a frame
		{ "typed", [&] (running_machine &) { return frame_now >= typed_at + 12; }, [] (running_machine &) { push_key(SDL_SCANCODE_RETURN, true); } },
		{ "enter up", [] (running_machine &) { return true; }, [] (running_machine &) { push_key(SDL_SCANCODE_RETURN, false); } },
		{ "printed", [] (running_machine &machine) { return console_has(machine, "1234"); }, [&] (running_machine &)
			{
				// a pixel of the main window's own background, in its left
				// margin beside the registers, as drawn in the last frame
				if (ImGuiWindow *const main = ImGui::FindWindowByName("VORN Debugger"))
					window_pixel = gl_pixel(int(main->Pos.x) + 3, int(main->Pos.y) + 150);
				// Enter on an empty line steps
				push_key(SDL_SCANCODE_RETURN, true);
			} },
		{ "empty enter up", [] (running_machine &) { return true; }, [] (running_machine &) { push_key(SDL_SCANCODE_RETURN, false); } },
		{ "stepped", [] (running_machine &machine)
			{
				device_t *const cpu = machine.root_device().subdevice("maincpu");
				return cpu && cpu->debug() && cpu->debug()->state() && cpu->debug()->state()->pcbase() == 1;
			}, [] (running_machine &) { push_key(SDL_SCANCODE_LCTRL, true); push_key(SDL_SCANCODE_D, true); } },
		{ "d up", [] (running_machine &) { return true; }, [] (running_machine &) { push_key(SDL_SCANCODE_D, false); } },
		{ "d down again", [] (running_machine &) { return true; }, [] (running_machine &) { push_key(SDL_SCANCODE_D, true); } },
		{ "keys up", [] (running_machine &) { return true; }, [] (running_machine &) { push_key(SDL_SCANCODE_D, false); push_key(SDL_SCANCODE_LCTRL, false); } },
		{ "windows open", [] (running_machine &) { return ImGui::FindWindowByName("2: Disassembly") != nullptr; }, [&] (running_machine &machine)
			{
				for (char const *title : { "1: Disassembly", "2: Disassembly" })
					if (ImGui::FindWindowByName(title))
						windows.emplace_back(title);
				machine.request_exit();
			} },
	};

	imgui_run run;
	int const result = run.run([&] (running_machine &machine, int frame)
	{
		frame_now = frame;
		if (next < script.size() && script[next].ready(machine))
		{
			reached.emplace_back(script[next].what);
			script[next].act(machine);
			next++;
		}
		console_line = console_has(machine, "Currently targeting nabupc (NABU PC)") ? "found" : "";
		// a step that never comes true ends the run after plenty of frames
		if (frame > 2000)
			machine.request_exit();
	});

	EXPECT_EQ(0, result) << run.error();
	ASSERT_EQ(script.size(), reached.size()) << "after " << (reached.empty() ? std::string() : reached.back());
	EXPECT_TRUE(main_window);
	EXPECT_TRUE(menu_bar);
	EXPECT_EQ("     PC  0000 ", state_pc.substr(0, 14));
	EXPECT_EQ(" 0000  di ", disasm_row0.substr(0, 10));
	EXPECT_EQ("found", console_line);
	EXPECT_EQ((std::vector<std::string>{ "1: Disassembly", "2: Disassembly" }), windows);
	// the window's white background, 90 % over the black screen
	EXPECT_EQ(0xe6e6e6u, window_pixel) << std::hex << window_pixel;
}

#endif

} // anonymous namespace
