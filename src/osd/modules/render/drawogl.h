// The OpenGL renderer: draws a window's primitive list with OpenGL 1.x
// over a context of the host's window (SDL's, or WGL's on Windows), using texture rectangles, non-power-of-two
// textures, vertex and pixel buffers, framebuffer objects and GLSL programs
// when the driver has them and the options allow them.
#pragma once

#include "sdl/window.h"

#include "gl_shader_mgr.h"
#include "ogltexture.h"
#include "sdlglcontext.h"

#include <memory>

class renderer_ogl : public osd_renderer
{
public:
	// a full clear of the window every frame (a swap leaves the back
	// buffer undefined)
	static constexpr int FLAG_FULL_CLEAR = 1;
	static constexpr int MAX_PASSES = 2 * glsl_shader_set::MAX_CUSTOM;

	explicit renderer_ogl(std::shared_ptr<osd_window> window);
	~renderer_ogl() override;

	bool create() override;
	int render_frame(int update) override;

	// what the renderer chose, for inspection
	ogl_texture_caps const &caps() const { return m_caps; }
	bool uses_vbo() const { return m_usevbo; }
	bool uses_pbo() const { return m_usepbo; }
	bool uses_fbo() const { return m_usefbo; }
	bool uses_glsl() const { return m_caps.useglsl; }
	int glsl_filter() const { return m_glsl_filter; }
	int glsl_passes() const { return m_caps.glsl_passes; }
	ogl_texture_table const &textures() const { return m_textures; }
	osd_gl_context *context() const { return m_context.get(); }

	// forgets which renderer printed the driver's capabilities first
	static void reset_messages();

private:
	void probe_extensions();
	void load_extensions();
	void load_glsl_passes();
	void apply_blend_mode(int mode);
	void set_quad(float x0, float y0, float x1, float y1);
	void destroy_all_textures();
	void destroy_texture(ogl_texture_info &texture);
	void flush_texture_table();

	ogl_texture_info *bind_texture_for_primitive(render_primitive const &prim, int pass);
	void unbind_texture(ogl_texture_info const &texture);
	ogl_texture_info *texture_create(texture_info const &info, u32 flags);
	void compute_texture_size(ogl_texture_info &texture, texture_info const &info);
	void upload(ogl_texture_info &texture, texture_info const &info, u32 flags);
	int create_shader_texture(ogl_texture_info &texture, u32 flags);
	int create_fbo_texture(GLenum unit, GLuint texture, GLuint fbo, int width, int height);
	void flip_multipass(ogl_texture_info &texture, int pass);

	std::unique_ptr<osd_gl_context> m_context;
	ogl_texture_caps m_caps;
	bool m_usevbo = false;
	bool m_usepbo = false;
	bool m_usefbo = false;

	std::unique_ptr<glsl_shader_set> m_shaders;
	int m_glsl_filter = 0;
	GLhandleARB m_glsl_program[MAX_PASSES] = { };

	ogl_texture_table m_textures;

	int m_width = 0;            // the view last drawn
	int m_height = 0;
	int m_surf_w = 0;           // the size the projection was set for
	int m_surf_h = 0;
	int m_blittimer = 0;        // frames still to clear fully
	bool m_initialized = false;
	bool m_init_context = false;
	int m_last_blendmode = 0;
	GLfloat m_vertices[8] = { };
};
