// The Dear ImGui layer: one ImGui context for the process, with the OpenGL
// backend bound to the context of the window that draws it.  The backend's
// GL objects belong to that context, so they are made with it current and
// released before it goes.

#include "imgui_layer.h"

#include "sdlglcontext.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <fstream>
#include <string_view>

namespace imgui_layer {

namespace {

osd_gl_context *s_context = nullptr;   // the window's context, while it lives
osd_gl_context *s_backend = nullptr;   // the context the backend's objects live in
bool s_frame_ready = false;            // a frame ended since the last draw

bool readable(char const *path)
{
	std::ifstream file(path, std::ios::binary);
	return bool(file);
}

// built at once: a frame may begin before any GL context lends itself
void build_font_atlas(ImGuiIO &io)
{
	unsigned char *pixels;
	int width, height;
	io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

void release_backend()
{
	if (!s_backend)
		return;
	s_backend->activate_context();
	ImGui_ImplOpenGL3_Shutdown();
	s_backend = nullptr;
}

} // anonymous namespace

bool create(char const *font_file, float font_size)
{
	destroy();
	ImGui::CreateContext();
	ImGuiIO &io = ImGui::GetIO();
	io.IniFilename = nullptr;
	io.LogFilename = nullptr;

	bool loaded = true;
	io.Fonts->Clear();
	ImFont *font = nullptr;
	if (font_file && *font_file && std::string_view(font_file) != "auto")
	{
		if (readable(font_file))
			font = io.Fonts->AddFontFromFileTTF(font_file, font_size);
		loaded = font != nullptr;
	}
	if (!font)
		add_built_in_font(font_size);
	else
		build_font_atlas(io);
	return loaded;
}

void add_built_in_font(float font_size)
{
	ImGuiIO &io = ImGui::GetIO();
	ImFontConfig config;
	config.SizePixels = font_size;
	io.Fonts->AddFontDefault(&config);
	build_font_atlas(io);
}

void destroy()
{
	if (!ImGui::GetCurrentContext())
		return;
	release_backend();
	ImGui::DestroyContext();
	s_frame_ready = false;
}

bool created()
{
	return ImGui::GetCurrentContext() != nullptr;
}

void begin_frame(s32 mouse_x, s32 mouse_y, u8 buttons, s32 wheel, u16 width, u16 height, std::string_view input_chars)
{
	ImGuiIO &io = ImGui::GetIO();
	if (s_context && s_backend != s_context)
	{
		release_backend();
		s_context->activate_context();
		if (ImGui_ImplOpenGL3_Init("#version 130"))
			s_backend = s_context;
	}
	if (s_backend)
	{
		s_backend->activate_context();
		ImGui_ImplOpenGL3_NewFrame();
	}

	io.DisplaySize = ImVec2(float(width ? width : 1), float(height ? height : 1));
	io.DeltaTime = 1.0f / 60.0f;
	io.MousePos = ImVec2(float(mouse_x), float(mouse_y));
	for (int button = 0; button < 3; button++)
		io.MouseDown[button] = (buttons >> button) & 1;
	io.MouseWheel = float(wheel);
	for (char const ch : input_chars)
		io.AddInputCharacter(u8(ch));
	ImGui::NewFrame();
}

void end_frame()
{
	ImGui::Render();
	s_frame_ready = true;
}

void attach_gl_context(osd_gl_context &context)
{
	s_context = &context;
}

void detach_gl_context(osd_gl_context &context)
{
	if (s_backend == &context)
	{
		context.activate_context();
		ImGui_ImplOpenGL3_Shutdown();
		s_backend = nullptr;
	}
	if (s_context == &context)
		s_context = nullptr;
}

bool has_gl_context()
{
	return s_context != nullptr;
}

void draw_latest_frame(osd_gl_context &context)
{
	if (!s_frame_ready || s_backend != &context || !ImGui::GetCurrentContext())
		return;
	// each frame is drawn once: a front end that stops making frames (the
	// hidden debugger) leaves the screen to the machine
	s_frame_ready = false;
	if (ImDrawData *const data = ImGui::GetDrawData())
		ImGui_ImplOpenGL3_RenderDrawData(data);
}

} // namespace imgui_layer
