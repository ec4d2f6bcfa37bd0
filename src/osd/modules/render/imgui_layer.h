// The Dear ImGui layer over the OpenGL renderer: a front end (the ImGui
// debugger) makes the context, begins and ends its frames; the OpenGL
// renderer of the window lends its GL context and draws the latest frame
// over the screen's primitives, before the buffers are swapped.
#pragma once

#include "osdcomm.h"

#include <string_view>

class osd_gl_context;

namespace imgui_layer {

// makes the ImGui context with its font atlas: the font file at the size
// given, or ImGui's own font for "auto" or a file that cannot be read
// (then false); the GL side is made on the first frame with a context
bool create(char const *font_file, float font_size);
void destroy();
bool created();

// ImGui's own font at that size into the current context's font atlas,
// which is then built
void add_built_in_font(float font_size);

// one frame: input in UI target coordinates, the target's size and the
// characters typed since the last frame; the end keeps the frame for the
// renderer to draw
void begin_frame(s32 mouse_x, s32 mouse_y, u8 buttons, s32 wheel, u16 width, u16 height, std::string_view input_chars);
void end_frame();

// the renderer's side: a window drawn with OpenGL lends its context while
// it lives, and draws the latest frame into it
void attach_gl_context(osd_gl_context &context);
void detach_gl_context(osd_gl_context &context);
bool has_gl_context();
void draw_latest_frame(osd_gl_context &context);

} // namespace imgui_layer
