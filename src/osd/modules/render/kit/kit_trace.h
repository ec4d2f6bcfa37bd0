// A record of the kit calls made while tracing is on, in the order they
// were made, so that a caller's use of the kit can be checked without
// drawing anything.  Off until started; tracing costs one test per call.
#pragma once

#include <cstdint>
#include <vector>

namespace bgfx::trace {

enum class call : std::uint8_t
{
	reset, set_debug, frame, touch,
	set_view_rect, set_view_clear, set_view_mode, set_view_frame_buffer, set_view_transform,
	create_texture, update_texture, destroy_texture,
	create_frame_buffer, destroy_frame_buffer, blit, read_texture,
	create_shader, destroy_shader, create_program, destroy_program, create_uniform, destroy_uniform,
	set_uniform, set_texture, set_vertex_buffer, set_state, submit,
	alloc_transient_vertex_buffer
};

// what a call carried: view (or stage), the handle it made or used, a
// second handle, a flag or state word, and up to four small numbers
struct record
{
	call what;
	std::uint32_t view = 0;
	std::uint16_t handle = 0xffff;
	std::uint16_t other = 0xffff;
	std::uint64_t value = 0;
	std::uint32_t args[4] = {};
};

void start();       // clears the record and starts recording
void stop();
std::vector<record> const &calls();

} // namespace bgfx::trace
