// The GLSL programs of the OpenGL renderer: the built-in vertex shader and
// the plain, bilinear and bicubic filters, and the custom passes read from
// shader files (vorn-bitmap passes on the emulated bitmap, screen passes on
// the screen-sized result).
#pragma once

#include "glapi.h"

#include <memory>

class osd_gl_context;

enum glsl_filter : int
{
	GLSL_FILTER_PLAIN = 0,
	GLSL_FILTER_BILINEAR,
	GLSL_FILTER_BICUBIC,
	GLSL_FILTER_CUSTOM
};

char const *glsl_filter_name(int filter);

class glsl_shader_set
{
public:
	static constexpr int MAX_CUSTOM = 10;
	// the longest shader file name
	static constexpr int MAX_NAME = 8191;

	// compiles the built-in programs; none on failure
	static std::unique_ptr<glsl_shader_set> create(osd_gl_context &context);
	~glsl_shader_set();

	glsl_shader_set(glsl_shader_set const &) = delete;
	glsl_shader_set &operator=(glsl_shader_set const &) = delete;

	// deletes every object (also done by the destructor)
	void destroy();

	// name.vsh and name_rgb32_dir.fsh as vorn-bitmap pass index; 0 or an error
	int add_vorn_bitmap_shader(char const *name, int index);
	// name.vsh and name.fsh as screen pass index; 0 or an error
	int add_screen_shader(char const *name, int index);

	GLhandleARB filter_program(int filter, int pass) const;
	GLhandleARB screen_program(int index) const;

private:
	glsl_shader_set() = default;

	GLhandleARB m_vertex[MAX_CUSTOM + 1] = { };
	GLhandleARB m_fragment[MAX_CUSTOM + 3] = { };
	GLhandleARB m_program[MAX_CUSTOM + 3] = { };
	GLhandleARB m_screen_vertex[MAX_CUSTOM] = { };
	GLhandleARB m_screen_fragment[MAX_CUSTOM] = { };
	GLhandleARB m_screen_program[MAX_CUSTOM] = { };
	bool m_live = false;
};
