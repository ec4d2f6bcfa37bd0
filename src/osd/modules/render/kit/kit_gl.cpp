// The back end that draws through OpenGL 3.3: one context, made by the host
// on the kit's window (gl_host_context) and made current on any other window
// a frame buffer is made over.  Frame buffers from textures are framebuffer
// objects; the frame's transient vertices go up in one buffer; shaders are
// compiled from their GLSL text when they are made.  Between frames the
// context is current on the kit's own window, where every object is made.
//
// Attributes are bound by name: a_position 0, a_color0 1, a_texcoord0 2.
// Each draw gets its view's u_view, u_proj, u_viewProj and u_modelViewProj;
// a sampler uniform takes the number of the stage its texture is bound to.

#include "kit_backend.h"

#include "bx.h"

#include "../glapi.h"
#include "../sdlglcontext.h"

#include "osdprint.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace bgfx::detail {

namespace {

// Keeps OpenGL objects in tables indexed by the kit's handle numbers and replays a recorded frame
// against them. make_gl_backend checks the context and loads the entry points before it builds a
// gl_backend, whose constructor calls OpenGL at once. The create and destroy methods fill and
// empty the slots, where the OpenGL name 0 means none. execute uploads the vertices, then takes
// the views in turn: target, clear, draws, blits. Read-backs and presenting come last. The methods
// share the context's current window and OpenGL's bindings and masks, so the order of calls
// matters.
struct gl_texture
{
	GLuint id = 0;
	GLenum internal = 0, format = 0, type = 0;
	std::uint32_t sampler = ~0u;     // the sampler flags last applied
};

// The colour and depth textures belong to the frame buffer and are set only over a window.
// Textures attached by handle stay in m_textures and outlive release().
struct gl_frame_buffer
{
	GLuint fbo = 0;
	void *window = nullptr;          // over a window: drawn off screen, shown at the frame's end
	GLuint colour = 0, depth = 0;    // the off-screen pixels of a window
	std::uint16_t width = 0, height = 0;
};

// A matrix location of -1 means the linked program has no such active uniform, and run_draw then
// leaves out that upload.
struct gl_program
{
	GLuint id = 0;
	GLint view = -1, proj = -1, view_proj = -1, model_view_proj = -1;
	std::vector<GLint> locations;    // by uniform handle; -2 until looked up
};

// The internal format says how OpenGL stores texels; format and type say how the caller's bytes
// are laid out. Creation, update and read-back share the same pair, so pixels are read back in the
// byte order they are uploaded in.
void format_of(TextureFormat::Enum format, gl_texture &texture)
{
	switch (format)
	{
	case TextureFormat::R8:
		texture.internal = GL_R8;
		texture.format = GL_RED;
		texture.type = GL_UNSIGNED_BYTE;
		break;
	case TextureFormat::D32F:
		texture.internal = GL_DEPTH_COMPONENT32F;
		texture.format = GL_DEPTH_COMPONENT;
		texture.type = GL_FLOAT;
		break;
	default:
		// BGRA8 asked for by the base name: a driver may then keep the
		// texels in the order they come in, and an update is a plain copy of
		// the rows (Mesa's software driver swaps every texel of a texture
		// asked for as GL_RGBA8)
		texture.internal = GL_RGBA;
		texture.format = GL_BGRA;
		texture.type = GL_UNSIGNED_BYTE;
		break;
	}
}

// Code 0 and codes past the table give the caller's fallback. The table holds codes 0 to 10, so 5
// gives GL_SRC_ALPHA, while 0 and 11 give absent.
GLenum blend_factor(std::uint64_t code, GLenum absent)
{
	static constexpr GLenum factors[] = {
		0, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
		GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR };
	return (code == 0 || code >= std::size(factors)) ? absent : factors[code];
}

// apply_state passes three bits, so codes 5 to 7 can arrive here; they fall back to addition.
GLenum blend_equation(std::uint64_t code)
{
	static constexpr GLenum equations[] = { GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX };
	return code < std::size(equations) ? equations[code] : GL_FUNC_ADD;
}

class gl_backend : public backend
{
public:
	// m_current starts out as the kit's window, so the context must already be current there:
	// activate(m_window) would see no change and do nothing.
	gl_backend(void *window, std::unique_ptr<gl_host_context> &&context, std::uint32_t width, std::uint32_t height) :
		m_window(window), m_current(window), m_context(std::move(context)), m_width(width), m_height(height)
	{
		g_gl.glGenVertexArrays(1, &m_vao);
		g_gl.glGenBuffers(1, &m_vbo);
		g_gl.glGenFramebuffers(1, &m_read_fbo);
		g_gl.glGenFramebuffers(1, &m_draw_fbo);
		// A core-profile context refuses to draw without a bound vertex array object; this one
		// also holds the attribute setup that run_draw changes.
		g_gl.glBindVertexArray(m_vao);
		// Rows are tightly packed in both directions. An R8 row of 5 texels takes 5 bytes, where
		// OpenGL's default alignment of 4 would step 8.
		g_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
		g_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
		g_gl.glFrontFace(GL_CCW);
	}

	// The names can only be deleted while the context is current. This body runs before the
	// members are destroyed, so m_context is still alive for these calls.
	~gl_backend() override
	{
		activate(m_window);
		for (gl_texture const &texture : m_textures)
			if (texture.id)
				g_gl.glDeleteTextures(1, &texture.id);
		for (gl_frame_buffer &fb : m_frame_buffers)
			release(fb);
		for (GLuint shader : m_shaders)
			if (shader)
				g_gl.glDeleteShader(shader);
		for (gl_program const &program : m_programs)
			if (program.id)
				g_gl.glDeleteProgram(program.id);
		g_gl.glDeleteFramebuffers(1, &m_read_fbo);
		g_gl.glDeleteFramebuffers(1, &m_draw_fbo);
		g_gl.glDeleteBuffers(1, &m_vbo);
		g_gl.glDeleteVertexArrays(1, &m_vao);
	}

	RendererType::Enum type() const override { return RendererType::OpenGL; }
	// OpenGL's clip-space depth runs from -1 to 1, not from 0 to 1, and a projection matrix has to
	// be built to match.
	bool homogeneous_depth() const override { return true; }

	// The size kept here is what bind_target uses for views without a frame buffer. Frame buffers
	// keep the size they were made with.
	void reset(std::uint32_t width, std::uint32_t height, std::uint32_t flags) override
	{
		m_width = width;
		m_height = height;
		// A swap interval is set for the window the context is current on, so the kit's window has
		// to be current first.
		activate(m_window);
		m_context->context().set_vsync_interval((flags & BGFX_RESET_VSYNC) ? 1 : 0);
	}

	void create_texture(std::uint16_t idx, texture_record const &record, std::uint8_t const *data) override
	{
		gl_texture &texture = slot(m_textures, idx);
		format_of(record.format, texture);
		// Marks the flags as not yet applied, so that apply_sampler below sends the parameters to
		// the new texture.
		texture.sampler = ~0u;
		g_gl.glGenTextures(1, &texture.id);
		g_gl.glBindTexture(GL_TEXTURE_2D, texture.id);
		// Only level 0 is uploaded; ending the level range there keeps the texture complete
		// without mipmaps.
		g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
		g_gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
		// Null data is allowed: storage is then allocated with undefined texels, to be filled by
		// update_texture, a draw or a blit.
		g_gl.glTexImage2D(GL_TEXTURE_2D, 0, texture.internal, record.width, record.height, 0, texture.format, texture.type, data);
		apply_sampler(texture, std::uint32_t(record.flags));
	}

	// The pitch is the distance in bytes between source rows, and may be more than the width
	// needs. OpenGL counts that distance in whole texels, which decides between one upload and one
	// for each row.
	void update_texture(std::uint16_t idx, texture_record const &record, std::uint16_t x, std::uint16_t y,
			std::uint16_t width, std::uint16_t height, std::uint8_t const *data, std::uint32_t pitch) override
	{
		gl_texture const &texture = m_textures[idx];
		std::uint32_t const bytes = bits_per_pixel(record.format) / 8;
		g_gl.glBindTexture(GL_TEXTURE_2D, texture.id);
		if (pitch % bytes == 0)
		{
			// With 4-byte texels a pitch of 1028 gives a row length of 257, while 1030 leaves a
			// remainder of 2 and takes the other branch. The length goes back to 0 afterwards,
			// because that branch relies on it.
			g_gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / bytes));
			g_gl.glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, texture.format, texture.type, data);
			g_gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
		}
		else
		{
			// rows that are not a whole number of texels apart go up one by one
			for (std::uint16_t row = 0; row < height; ++row)
				g_gl.glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + row, width, 1, texture.format, texture.type, data + std::size_t(row) * pitch);
		}
	}

	// Clearing the slot leaves the id at 0, by which run_draw knows to pass over a binding to this
	// texture.
	void destroy_texture(std::uint16_t idx) override
	{
		g_gl.glDeleteTextures(1, &m_textures[idx].id);
		m_textures[idx] = gl_texture{};
	}

	// The attached textures must already exist in m_textures. On failure release() empties the
	// slot again, so nothing made here is left behind.
	bool create_frame_buffer(std::uint16_t idx, frame_buffer_record const &record, std::vector<texture_record> const &textures) override
	{
		gl_frame_buffer &fb = slot(m_frame_buffers, idx);
		fb = gl_frame_buffer{};
		fb.width = record.width;
		fb.height = record.height;
		g_gl.glGenFramebuffers(1, &fb.fbo);
		g_gl.glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
		if (record.window)
		{
			// another window is drawn into pixels of its own and copied to
			// the window when it is shown, so the context moves between
			// windows only to show them
			fb.window = record.window;
			fb.colour = make_plain_texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, fb.width, fb.height);
			fb.depth = make_plain_texture(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, fb.width, fb.height);
			g_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fb.colour, 0);
			g_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, fb.depth, 0);
		}
		GLenum colour = GL_COLOR_ATTACHMENT0;
		for (TextureHandle attachment : record.attachments)
		{
			// Depth textures take the depth attachment and do not use up a colour number: colour,
			// depth, colour become colour attachment 0, depth and colour attachment 1.
			bool const depth = textures[attachment.idx].format == TextureFormat::D32F;
			g_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, depth ? GL_DEPTH_ATTACHMENT : colour++, GL_TEXTURE_2D, m_textures[attachment.idx].id, 0);
		}
		// Completeness can only be asked once the attachments are in place and while the frame
		// buffer is still bound.
		GLenum const status = g_gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
		g_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
		if (status != GL_FRAMEBUFFER_COMPLETE)
		{
			osd_print_error("BGFX: OpenGL frame buffer is incomplete (status 0x%04X)\n", unsigned(status));
			release(fb);
			return false;
		}
		return true;
	}

	void destroy_frame_buffer(std::uint16_t idx) override
	{
		release(m_frame_buffers[idx]);
	}

	// Stage 1 is a vertex shader and any other value a fragment shader. The slot is written only
	// after a successful compile, so a failure leaves the table as it was.
	bool create_shader(std::uint16_t idx, std::uint8_t stage, std::string_view text) override
	{
		GLuint const shader = g_gl.glCreateShader(stage == 1 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
		GLchar const *source = text.data();
		// The length goes along because a string_view need not end in a zero byte.
		GLint const length = GLint(text.size());
		g_gl.glShaderSource(shader, 1, &source, &length);
		g_gl.glCompileShader(shader);
		GLint compiled = GL_FALSE;
		g_gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
		if (!compiled)
		{
			osd_print_error("BGFX: OpenGL cannot compile the %s shader:\n%s\n", stage == 1 ? "vertex" : "fragment", shader_log(shader));
			g_gl.glDeleteShader(shader);
			return false;
		}
		slot(m_shaders, idx) = shader;
		return true;
	}

	// OpenGL keeps a deleted shader alive while it is attached to a program, so programs already
	// linked from it go on working.
	void destroy_shader(std::uint16_t idx) override
	{
		g_gl.glDeleteShader(m_shaders[idx]);
		m_shaders[idx] = 0;
	}

	// Both shader indices must name shaders made by create_shader, as they are looked up without a
	// range check.
	bool create_program(std::uint16_t idx, std::uint16_t vertex, std::uint16_t fragment) override
	{
		GLuint const id = g_gl.glCreateProgram();
		g_gl.glAttachShader(id, m_shaders[vertex]);
		g_gl.glAttachShader(id, m_shaders[fragment]);
		// Locations bound by name take effect at the next link, so these calls must come before
		// glLinkProgram. run_draw relies on these numbers when it uses the attribute index as the
		// location.
		g_gl.glBindAttribLocation(id, 0, "a_position");
		g_gl.glBindAttribLocation(id, 1, "a_color0");
		g_gl.glBindAttribLocation(id, 2, "a_texcoord0");
		g_gl.glLinkProgram(id);
		GLint linked = GL_FALSE;
		g_gl.glGetProgramiv(id, GL_LINK_STATUS, &linked);
		if (!linked)
		{
			GLint size = 0;
			g_gl.glGetProgramiv(id, GL_INFO_LOG_LENGTH, &size);
			std::string log(std::size_t(std::max(size, 1)), '\0');
			g_gl.glGetProgramInfoLog(id, GLsizei(log.size()), nullptr, log.data());
			osd_print_error("BGFX: OpenGL cannot link the program:\n%s\n", log.c_str());
			g_gl.glDeleteProgram(id);
			return false;
		}
		gl_program &program = slot(m_programs, idx);
		// Starting from a fresh record drops uniform locations cached for an earlier program in
		// this slot; they mean nothing in the new one.
		program = gl_program{};
		program.id = id;
		program.view = g_gl.glGetUniformLocation(id, "u_view");
		program.proj = g_gl.glGetUniformLocation(id, "u_proj");
		program.view_proj = g_gl.glGetUniformLocation(id, "u_viewProj");
		program.model_view_proj = g_gl.glGetUniformLocation(id, "u_modelViewProj");
		return true;
	}

	void destroy_program(std::uint16_t idx) override
	{
		g_gl.glDeleteProgram(m_programs[idx].id);
		m_programs[idx] = gl_program{};
	}

	// Must start and end with the context on the kit's window, since objects are made there
	// between frames. Views run in the order given, and later views can sample what earlier ones
	// drew or copied.
	void execute(frame_data const &frame) override
	{
		activate(m_window);
		g_gl.glBindVertexArray(m_vao);
		g_gl.glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
		// One upload serves the whole frame; run_draw only points into it by byte offset.
		if (frame.vertex_bytes)
			g_gl.glBufferData(GL_ARRAY_BUFFER, frame.vertex_bytes, frame.vertices, GL_STREAM_DRAW);

		// the frame buffers over windows that were drawn (main window: none)
		std::vector<gl_frame_buffer const *> drawn;
		for (view_work const &work : frame.views)
		{
			gl_frame_buffer const *const window = bind_target(*work.view);
			// bind_target returns null both for the kit's window and for a frame buffer made of
			// textures; the handle tells them apart. A window enters the list once, however many
			// views draw into it, and even when a view has no draws.
			bool const on_window = window || !isValid(work.view->frame_buffer);
			if (on_window && (std::find(drawn.begin(), drawn.end(), window) == drawn.end()))
				drawn.push_back(window);
			if (work.clear && work.view->clear_flags)
				clear(*work.view);
			for (draw_record const *draw : work.draws)
				run_draw(*draw, *work.view, frame);
			if (!work.blits.empty())
				run_blits(work.blits);
		}
		// The scissor of the last view would otherwise also clip the copies to the other windows
		// below.
		g_gl.glDisable(GL_SCISSOR_TEST);
		g_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);

		// Reads run after the last view, so they get the finished contents. The destination must
		// hold the whole of level 0, with rows tightly packed.
		for (read_record const &read : frame.reads)
		{
			gl_texture const &texture = m_textures[read.texture.idx];
			g_gl.glBindTexture(GL_TEXTURE_2D, texture.id);
			g_gl.glGetTexImage(GL_TEXTURE_2D, 0, texture.format, texture.type, read.data);
		}

		// the main window first, as the context is there; then the others
		std::sort(drawn.begin(), drawn.end(), [] (gl_frame_buffer const *a, gl_frame_buffer const *b) { return !a && b; });
		for (gl_frame_buffer const *fb : drawn)
		{
			if (!fb)
			{
				m_context->present_on(m_window);
				continue;
			}
			activate(fb->window);
			// Frame buffer 0 now means the back buffer of the window just activated, so the
			// off-screen colour is copied there before presenting. Depth is not copied.
			g_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, fb->fbo);
			g_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
			g_gl.glBlitFramebuffer(0, 0, fb->width, fb->height, 0, 0, fb->width, fb->height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
			g_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
			m_context->present_on(fb->window);
		}
		activate(m_window);
	}

private:
	// Grows the table just far enough for the index: index 5 in an empty table makes 6 entries, 0
	// to 4 being empty. Growing may move the entries, so a reference from here lasts only until
	// the next growth of the same table.
	template <typename T>
	static T &slot(std::vector<T> &table, std::uint16_t idx)
	{
		if (idx >= table.size())
			table.resize(std::size_t(idx) + 1);
		return table[idx];
	}

	// Compares with the window last activated, because switching a context is costly. This only
	// holds while window switches go through here.
	void activate(void *window)
	{
		if (window != m_current)
		{
			m_context->activate_on(window);
			m_current = window;
		}
	}

	// The reported length includes the closing zero and may be 0. At least one byte is allocated,
	// and the string is then cut at its first zero.
	static std::string shader_log(GLuint shader)
	{
		GLint size = 0;
		g_gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &size);
		std::string log(std::size_t(std::max(size, 1)), '\0');
		g_gl.glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
		log.resize(std::strlen(log.c_str()));
		return log;
	}

	// The texture must be bound on the active unit, since glTexParameteri acts on that binding.
	// Filter and wrap modes belong to the texture object, so they last until a draw asks for other
	// flags.
	void apply_sampler(gl_texture &texture, std::uint32_t flags)
	{
		if (texture.sampler == flags)
			return;
		texture.sampler = flags;
		// point filtering where asked; linear otherwise (anisotropic included)
		g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (flags & BGFX_SAMPLER_MIN_POINT) ? GL_NEAREST : GL_LINEAR);
		g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (flags & BGFX_SAMPLER_MAG_POINT) ? GL_NEAREST : GL_LINEAR);
		g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (flags & BGFX_SAMPLER_U_CLAMP) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
		g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (flags & BGFX_SAMPLER_V_CLAMP) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
	}

	// Leaves the new texture bound. Nearest filtering without mipmaps makes it complete with its
	// single level.
	static GLuint make_plain_texture(GLenum internal, GLenum format, GLenum type, std::uint16_t width, std::uint16_t height)
	{
		GLuint id = 0;
		g_gl.glGenTextures(1, &id);
		g_gl.glBindTexture(GL_TEXTURE_2D, id);
		g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
		g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		g_gl.glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, type, nullptr);
		return id;
	}

	// Resetting the record at the end makes a second release harmless, as its names are then 0.
	static void release(gl_frame_buffer &fb)
	{
		if (fb.fbo)
			g_gl.glDeleteFramebuffers(1, &fb.fbo);
		if (fb.colour)
			g_gl.glDeleteTextures(1, &fb.colour);
		if (fb.depth)
			g_gl.glDeleteTextures(1, &fb.depth);
		fb = gl_frame_buffer{};
	}

	// binds the view's frame buffer, viewport and scissor; the frame buffer
	// of another window when the view draws into one
	gl_frame_buffer const *bind_target(view_record const &view)
	{
		gl_frame_buffer const *window = nullptr;
		GLuint fbo = 0;
		std::uint32_t height = m_height;
		std::uint32_t width = m_width;
		if (isValid(view.frame_buffer) && (view.frame_buffer.idx < m_frame_buffers.size()))
		{
			gl_frame_buffer const &fb = m_frame_buffers[view.frame_buffer.idx];
			width = fb.width;
			height = fb.height;
			fbo = fb.fbo;
			if (fb.window)
				window = &fb;
		}
		g_gl.glBindFramebuffer(GL_FRAMEBUFFER, fbo);
		// a view without a rectangle covers its target; rows count from the top
		std::uint32_t const w = view.width ? view.width : width;
		std::uint32_t const h = view.height ? view.height : height;
		GLint const y = GLint(height) - GLint(view.y) - GLint(h);
		g_gl.glViewport(view.x, y, GLsizei(w), GLsizei(h));
		g_gl.glScissor(view.x, y, GLsizei(w), GLsizei(h));
		g_gl.glEnable(GL_SCISSOR_TEST);
		return window;
	}

	// glClear obeys the write masks, which the last draw may have left off, so they are opened
	// first. They need no restoring, as apply_state sets them again for the next draw.
	void clear(view_record const &view)
	{
		GLbitfield bits = 0;
		if (view.clear_flags & BGFX_CLEAR_COLOR)
		{
			std::uint32_t const rgba = view.clear_rgba;
			// Red is in the top byte and alpha in the lowest: 0x336699ff clears to 0.2, 0.4, 0.6
			// and 1.0.
			g_gl.glClearColor(float(rgba >> 24) / 255.0f, float((rgba >> 16) & 0xff) / 255.0f, float((rgba >> 8) & 0xff) / 255.0f, float(rgba & 0xff) / 255.0f);
			g_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
			bits |= GL_COLOR_BUFFER_BIT;
		}
		if (view.clear_flags & BGFX_CLEAR_DEPTH)
		{
			g_gl.glClearDepth(view.clear_depth);
			g_gl.glDepthMask(GL_TRUE);
			bits |= GL_DEPTH_BUFFER_BIT;
		}
		if (view.clear_flags & BGFX_CLEAR_STENCIL)
		{
			g_gl.glClearStencil(view.clear_stencil);
			bits |= GL_STENCIL_BUFFER_BIT;
		}
		g_gl.glClear(bits);
	}

	// Sets the full state from the draw's word rather than the difference from the last draw, so
	// nothing carries over between draws.
	void apply_state(std::uint64_t state)
	{
		g_gl.glColorMask((state & BGFX_STATE_WRITE_R) != 0, (state & BGFX_STATE_WRITE_G) != 0, (state & BGFX_STATE_WRITE_B) != 0, (state & BGFX_STATE_WRITE_A) != 0);
		g_gl.glDepthMask((state & BGFX_STATE_WRITE_Z) != 0);

		static constexpr GLenum depth_functions[] = { 0, GL_LESS, GL_LEQUAL, GL_EQUAL, GL_GEQUAL, GL_GREATER, GL_NOTEQUAL, GL_NEVER, GL_ALWAYS };
		// The field shifts down to an index into the table above; 0 means no depth test.
		std::uint64_t const depth = (state & BGFX_STATE_DEPTH_TEST_MASK) >> 4;
		if (depth && (depth < std::size(depth_functions)))
		{
			g_gl.glEnable(GL_DEPTH_TEST);
			g_gl.glDepthFunc(depth_functions[depth]);
		}
		else
			g_gl.glDisable(GL_DEPTH_TEST);

		std::uint64_t const blend = (state & BGFX_STATE_BLEND_MASK) >> 12;
		if (blend)
		{
			g_gl.glEnable(GL_BLEND);
			// Four 4-bit codes, from the lowest: colour source, colour destination, alpha source,
			// alpha destination. For 0x6565 both pairs are GL_SRC_ALPHA and
			// GL_ONE_MINUS_SRC_ALPHA.
			g_gl.glBlendFuncSeparate(blend_factor(blend & 0xf, GL_ONE), blend_factor((blend >> 4) & 0xf, GL_ZERO),
					blend_factor((blend >> 8) & 0xf, GL_ONE), blend_factor((blend >> 12) & 0xf, GL_ZERO));
			std::uint64_t const equation = (state & BGFX_STATE_BLEND_EQUATION_MASK) >> 28;
			// The low three bits are the colour equation and the rest the alpha equation: 0x0a
			// gives code 2 for colour, a reversed subtraction, and code 1 for alpha, a
			// subtraction.
			g_gl.glBlendEquationSeparate(blend_equation(equation & 0x7), blend_equation(equation >> 3));
		}
		else
			g_gl.glDisable(GL_BLEND);

		// front faces wind counter-clockwise in window coordinates
		std::uint64_t const cull = state & BGFX_STATE_CULL_MASK;
		// Counter-clockwise faces are the front ones, so culling clockwise faces means culling the
		// back.
		if (cull == BGFX_STATE_CULL_CW)
		{
			g_gl.glEnable(GL_CULL_FACE);
			g_gl.glCullFace(GL_BACK);
		}
		else if (cull == BGFX_STATE_CULL_CCW)
		{
			g_gl.glEnable(GL_CULL_FACE);
			g_gl.glCullFace(GL_FRONT);
		}
		else
			g_gl.glDisable(GL_CULL_FACE);
	}

	// Asks OpenGL once for a program and uniform, then answers from the cache. A uniform the
	// program lacks is kept as -1, which differs from the -2 of an entry not yet looked up.
	GLint location(gl_program &program, std::uint16_t uniform, frame_data const &frame)
	{
		if (uniform >= program.locations.size())
			program.locations.resize(std::size_t(uniform) + 1, -2);
		GLint &at = program.locations[uniform];
		if (at == -2)
			at = g_gl.glGetUniformLocation(program.id, (*frame.uniform_records)[uniform].name.c_str());
		return at;
	}

	// Needs the vertex array and buffer that execute binds, and the target set by bind_target. A
	// draw without layout, vertices or a linked program is passed over before any state changes.
	void run_draw(draw_record const &draw, view_record const &view, frame_data const &frame)
	{
		if (!draw.layout || !draw.vertex_count || (draw.program.idx >= m_programs.size()))
			return;
		gl_program &program = m_programs[draw.program.idx];
		if (!program.id)
			return;
		g_gl.glUseProgram(program.id);
		apply_state(draw.state);

		float view_proj[16];
		bx::mtxMul(view_proj, view.proj, view.view);
		if (program.view >= 0)
			g_gl.glUniformMatrix4fv(program.view, 1, GL_FALSE, view.view);
		if (program.proj >= 0)
			g_gl.glUniformMatrix4fv(program.proj, 1, GL_FALSE, view.proj);
		if (program.view_proj >= 0)
			g_gl.glUniformMatrix4fv(program.view_proj, 1, GL_FALSE, view_proj);
		// No model matrix is applied here, so this uniform gets the same product as u_viewProj.
		if (program.model_view_proj >= 0)
			g_gl.glUniformMatrix4fv(program.model_view_proj, 1, GL_FALSE, view_proj);

		// The uniforms lie as a byte stream of headers, each followed by its payload of value.size
		// bytes. The header is copied out, since the stream need not be aligned for it.
		for (std::uint32_t at = draw.uniform_begin; at < draw.uniform_end; )
		{
			uniform_value value;
			std::memcpy(&value, frame.uniforms + at, sizeof(value));
			float const *const data = reinterpret_cast<float const *>(frame.uniforms + at + sizeof(value));
			// Moves on before the location is tested, so that skipping a uniform the program lacks
			// still lands on the next header.
			at += sizeof(value) + value.size;
			GLint const where = location(program, value.handle.idx, frame);
			if (where < 0)
				continue;
			switch ((*frame.uniform_records)[value.handle.idx].type)
			{
			case UniformType::Vec4: g_gl.glUniform4fv(where, value.num, data); break;
			case UniformType::Mat3: g_gl.glUniformMatrix3fv(where, value.num, GL_FALSE, data); break;
			case UniformType::Mat4: g_gl.glUniformMatrix4fv(where, value.num, GL_FALSE, data); break;
			default: break;
			}
		}

		for (unsigned stage = 0; stage < MAX_STAGES; ++stage)
		{
			if (!(draw.binding_mask & (1u << stage)))
				continue;
			binding const &bound = draw.bindings[stage];
			if (bound.texture.idx >= m_textures.size() || !m_textures[bound.texture.idx].id)
				continue;
			gl_texture &texture = m_textures[bound.texture.idx];
			g_gl.glActiveTexture(GL_TEXTURE0 + stage);
			g_gl.glBindTexture(GL_TEXTURE_2D, texture.id);
			// The default marker in a binding stands for the flags the texture was created with;
			// other values override them.
			std::uint32_t const own = std::uint32_t((*frame.textures)[bound.texture.idx].flags);
			apply_sampler(texture, (bound.flags == BGFX_SAMPLER_INTERNAL_DEFAULT) ? own : bound.flags);
			if (isValid(bound.sampler) && (bound.sampler.idx < frame.uniform_records->size()))
			{
				GLint const where = location(program, bound.sampler.idx, frame);
				if (where >= 0)
					g_gl.glUniform1i(where, GLint(stage));
			}
		}
		// Creation, updates and read-backs bind textures without choosing a unit, so unit 0 is
		// made active again for them.
		g_gl.glActiveTexture(GL_TEXTURE0);

		static constexpr GLenum types[AttribType::Count] = { GL_UNSIGNED_BYTE, GL_SHORT, GL_FLOAT };
		VertexLayout const &layout = *draw.layout;
		for (unsigned attrib = 0; attrib < Attrib::Count; ++attrib)
		{
			if (!layout.m_num[attrib])
			{
				// The enabled state lives in the vertex array and would carry over from the last
				// draw, reading with that draw's layout.
				g_gl.glDisableVertexAttribArray(attrib);
				continue;
			}
			g_gl.glEnableVertexAttribArray(attrib);
			// With a buffer bound, the pointer argument is a byte offset into it: vertex data at
			// 480 with an attribute at 12 gives 492. The draw can therefore start at vertex 0.
			std::uintptr_t const offset = draw.vertex_offset + layout.m_offset[attrib];
			g_gl.glVertexAttribPointer(attrib, layout.m_num[attrib], types[layout.m_type[attrib]], layout.m_normalized[attrib] ? GL_TRUE : GL_FALSE,
					layout.getStride(), reinterpret_cast<void const *>(offset));
		}
		g_gl.glDrawArrays(GL_TRIANGLES, 0, GLsizei(draw.vertex_count));
	}

	// Runs after the view's draws, while the context is still on the kit's window, so a copy from
	// the window gets what has been drawn so far.
	void run_blits(std::vector<blit_record const *> const &blits)
	{
		// glBlitFramebuffer is clipped by the scissor, which still holds the view's rectangle.
		g_gl.glDisable(GL_SCISSOR_TEST);
		for (blit_record const *blit : blits)
		{
			bool const from_window = !isValid(blit->src);
			if ((!from_window && (blit->src.idx >= m_textures.size())) || (blit->dst.idx >= m_textures.size()))
				continue;
			if (from_window)
			{
				// the kit's own window: the default frame buffer's back buffer
				g_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
				g_gl.glReadBuffer(GL_BACK);
			}
			else
			{
				g_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_read_fbo);
				g_gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_textures[blit->src.idx].id, 0);
			}
			g_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_draw_fbo);
			g_gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_textures[blit->dst.idx].id, 0);
			g_gl.glBlitFramebuffer(blit->src_x, blit->src_y, blit->src_x + blit->width, blit->src_y + blit->height,
					blit->dst_x, blit->dst_y, blit->dst_x + blit->width, blit->dst_y + blit->height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
		}
		g_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
		g_gl.glEnable(GL_SCISSOR_TEST);
	}

	void *const m_window;
	void *m_current;
	// Owned here, so the context lives exactly as long as the back end that calls through it.
	std::unique_ptr<gl_host_context> m_context;
	std::uint32_t m_width, m_height;
	GLuint m_vao = 0, m_vbo = 0, m_read_fbo = 0, m_draw_fbo = 0;
	// These four tables are indexed by handle number and may have empty entries.
	std::vector<gl_texture> m_textures;
	std::vector<gl_frame_buffer> m_frame_buffers;
	std::vector<GLuint> m_shaders;
	std::vector<gl_program> m_programs;
};

} // anonymous namespace

// Returns null after printing the reason when any step fails; the unique_ptr then also frees the
// context. Errors of the context are checked before the entry points are loaded from it.
std::unique_ptr<backend> make_gl_backend(void *window, std::uint32_t width, std::uint32_t height)
{
	if (!window)
	{
		osd_print_error("BGFX: OpenGL needs a window to draw in\n");
		return nullptr;
	}
	std::unique_ptr<gl_host_context> context = make_gl_host_context(window);
	if (char const *const error = context->context().error_text())
	{
		osd_print_error("BGFX: cannot make an OpenGL context: %s\n", error);
		return nullptr;
	}
	// Both loaders report what they could not find as text, so an empty string means the back end
	// can start.
	std::string missing = g_gl.load_core(context->context());
	missing += g_gl.load_kit(context->context());
	if (!missing.empty())
	{
		osd_print_error("BGFX: OpenGL 3.3 entry points are missing: %s\n", missing);
		return nullptr;
	}
	return std::make_unique<gl_backend>(window, std::move(context), width, height);
}

} // namespace bgfx::detail
