// What the kit's front end (handles, views, the frame's draws) hands to a
// back end, and what a back end does with it.  Private to the kit.
#pragma once

#include "bgfx.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class osd_gl_context;

namespace bgfx::detail {

constexpr unsigned MAX_STAGES = 8;

struct texture_record
{
	std::uint16_t width = 0;
	std::uint16_t height = 0;
	TextureFormat::Enum format = TextureFormat::Unknown;
	std::uint64_t flags = 0;
};

struct frame_buffer_record
{
	std::vector<TextureHandle> attachments;
	bool destroy_textures = false;
	void *window = nullptr;            // a native window, or none
	std::uint16_t width = 0;
	std::uint16_t height = 0;
};

struct uniform_record
{
	std::string name;
	UniformType::Enum type = UniformType::Vec4;
	std::uint16_t num = 1;
};

struct binding
{
	UniformHandle sampler;
	TextureHandle texture;
	std::uint32_t flags = BGFX_SAMPLER_INTERNAL_DEFAULT;
};

struct draw_record
{
	ViewId view = 0;
	ProgramHandle program;
	std::uint64_t state = 0;
	std::uint32_t vertex_offset = 0;        // bytes into the transient vertex memory
	std::uint32_t vertex_count = 0;
	VertexLayout const *layout = nullptr;   // into the frame's layouts, or none
	std::uint32_t uniform_begin = 0;        // the uniform values set for this draw
	std::uint32_t uniform_end = 0;
	std::uint8_t binding_mask = 0;
	binding bindings[MAX_STAGES];
};

// one value in the frame's uniform stream: this header, then size bytes
struct uniform_value
{
	UniformHandle handle;
	std::uint16_t num;
	std::uint32_t size;
};

struct blit_record
{
	ViewId view;
	TextureHandle dst;
	std::uint16_t dst_x, dst_y;
	TextureHandle src;              // invalid: the kit's own window
	std::uint16_t src_x, src_y, width, height;
};

struct read_record
{
	TextureHandle texture;
	void *data;
};

struct view_record
{
	std::uint16_t x = 0, y = 0, width = 0, height = 0;
	std::uint16_t clear_flags = 0;
	std::uint32_t clear_rgba = 0;
	float clear_depth = 1.0f;
	std::uint8_t clear_stencil = 0;
	ViewMode::Enum mode = ViewMode::Default;
	FrameBufferHandle frame_buffer;
	float view[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
	float proj[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
	bool touched = false;
};

// one view's work in a frame
struct view_work
{
	ViewId id;
	view_record const *view;
	bool clear;                                    // touched or drawn
	std::vector<draw_record const *> draws;        // in submission order
	std::vector<blit_record const *> blits;
};

struct frame_data
{
	std::vector<view_work> views;                  // ascending view number
	std::uint8_t const *vertices = nullptr;        // transient vertex memory
	std::uint32_t vertex_bytes = 0;
	std::uint8_t const *uniforms = nullptr;        // the uniform stream
	std::vector<read_record> reads;
	std::vector<texture_record> const *textures = nullptr;
	std::vector<uniform_record> const *uniform_records = nullptr;
};

class backend
{
public:
	virtual ~backend() = default;

	virtual RendererType::Enum type() const = 0;
	virtual bool homogeneous_depth() const = 0;
	virtual void reset(std::uint32_t width, std::uint32_t height, std::uint32_t flags) = 0;

	// data: the texels of the whole texture, or null for an empty texture
	virtual void create_texture(std::uint16_t idx, texture_record const &texture, std::uint8_t const *data) = 0;
	virtual void update_texture(std::uint16_t idx, texture_record const &texture, std::uint16_t x, std::uint16_t y,
			std::uint16_t width, std::uint16_t height, std::uint8_t const *data, std::uint32_t pitch) = 0;
	virtual void destroy_texture(std::uint16_t idx) = 0;
	// false when the frame buffer cannot be made (reported by the back end)
	virtual bool create_frame_buffer(std::uint16_t idx, frame_buffer_record const &fb, std::vector<texture_record> const &textures) = 0;
	virtual void destroy_frame_buffer(std::uint16_t idx) = 0;
	virtual bool create_shader(std::uint16_t idx, std::uint8_t stage, std::string_view text) = 0;
	virtual void destroy_shader(std::uint16_t idx) = 0;
	virtual bool create_program(std::uint16_t idx, std::uint16_t vertex, std::uint16_t fragment) = 0;
	virtual void destroy_program(std::uint16_t idx) = 0;

	// runs the frame's views, fills the read-backs and presents
	virtual void execute(frame_data const &frame) = 0;
};

std::unique_ptr<backend> make_noop_backend();
// null when OpenGL cannot start on that window (reported on the error channel)
std::unique_ptr<backend> make_gl_backend(void *window, std::uint32_t width, std::uint32_t height);

// The OpenGL context the OpenGL back end draws with, as the host makes it on
// the kit's window (kit_gl_sdl.cpp over SDL, kit_gl_windows.cpp over WGL):
// current there once made, it moves to another native window of the same
// host to draw there and show what was drawn.
class gl_host_context
{
public:
	virtual ~gl_host_context() = default;

	// the context itself: its error text and its entry points
	virtual osd_gl_context &context() = 0;
	virtual void activate_on(void *window) = 0;
	virtual void present_on(void *window) = 0;
};

// the host's context on a native window (not null); its error text says
// what went wrong making it
std::unique_ptr<gl_host_context> make_gl_host_context(void *window);

std::uint8_t bits_per_pixel(TextureFormat::Enum format);

} // namespace bgfx::detail
