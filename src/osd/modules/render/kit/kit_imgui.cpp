// The kit's ImGui integration: a context of its own with ImGui's built-in
// font at the size asked, made and destroyed with the kit's owner.  The
// context that was current before stays current, so the ImGui debugger's
// own context is not disturbed.

#include "bgfx.h"

#include "../imgui_layer.h"

#include <imgui.h>

namespace bgfx {

namespace {

ImGuiContext *s_context = nullptr;

} // anonymous namespace

void imguiCreate(float fontSize, bx::AllocatorI *)
{
	imguiDestroy();
	ImGuiContext *const previous = ImGui::GetCurrentContext();
	s_context = ImGui::CreateContext();
	ImGui::SetCurrentContext(s_context);
	ImGuiIO &io = ImGui::GetIO();
	io.IniFilename = nullptr;
	io.LogFilename = nullptr;
	imgui_layer::add_built_in_font(fontSize);
	ImGui::SetCurrentContext(previous);
}

void imguiDestroy()
{
	if (!s_context)
		return;
	ImGuiContext *const previous = ImGui::GetCurrentContext();
	ImGui::DestroyContext(s_context);
	ImGui::SetCurrentContext((previous == s_context) ? nullptr : previous);
	s_context = nullptr;
}

bool imguiCreated()
{
	return s_context != nullptr;
}

} // namespace bgfx
