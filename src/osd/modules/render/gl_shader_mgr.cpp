// The GLSL programs of the OpenGL renderer.
//
// Every built-in fragment program outputs colour * contrast + brightness - 1
// from "vid_attributes" (gamma, contrast, brightness); gamma is applied
// elsewhere.

#include "gl_shader_mgr.h"

#include "gl_shader_tool.h"

#include <cstdio>
#include <string>

namespace {

// Both transforms come from the fixed pipeline's matrix state: ftransform() yields the position
// fixed-function drawing would give, and the texture matrix is applied to the coordinates by hand,
// since a vertex shader replaces that step as well.
constexpr char const VERTEX_SOURCE[] =
	"#version 110\n"
	"void main()\n"
	"{\n"
	"	gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;\n"
	"	gl_Position = ftransform();\n"
	"}\n";

constexpr char const PLAIN_SOURCE[] =
	"#version 110\n"
	"uniform sampler2D color_texture;\n"
	"uniform vec4 vid_attributes;\n"
	"void main()\n"
	"{\n"
	"	vec4 color = texture2D(color_texture, gl_TexCoord[0].st);\n"
	"	gl_FragColor = vec4(color.rgb * vid_attributes.g + vid_attributes.b - 1.0, color.a);\n"
	"}\n";

constexpr char const BILINEAR_SOURCE[] =
	"#version 110\n"
	"uniform sampler2D color_texture;\n"
	"uniform vec2 color_texture_pow2_sz;\n"
	"uniform vec4 vid_attributes;\n"
	"void main()\n"
	"{\n"
	"	vec2 p = gl_TexCoord[0].st * color_texture_pow2_sz - 0.5;\n"
	"	vec2 f = fract(p);\n"
	"	vec2 one = 1.0 / color_texture_pow2_sz;\n"
	"	vec2 c = (floor(p) + 0.5) * one;\n"
	"	vec4 c00 = texture2D(color_texture, c);\n"
	"	vec4 c10 = texture2D(color_texture, c + vec2(one.x, 0.0));\n"
	"	vec4 c01 = texture2D(color_texture, c + vec2(0.0, one.y));\n"
	"	vec4 c11 = texture2D(color_texture, c + one);\n"
	"	vec4 color = mix(mix(c00, c10, f.x), mix(c01, c11, f.x), f.y);\n"
	"	gl_FragColor = vec4(color.rgb * vid_attributes.g + vid_attributes.b - 1.0, color.a);\n"
	"}\n";

// cubic convolution with a = -0.5
constexpr char const BICUBIC_SOURCE[] =
	"#version 110\n"
	"uniform sampler2D color_texture;\n"
	"uniform vec2 color_texture_pow2_sz;\n"
	"uniform vec4 vid_attributes;\n"
	"vec4 weights(float s)\n"
	"{\n"
	"	float s2 = s * s;\n"
	"	float s3 = s2 * s;\n"
	"	return vec4((-s3 + 2.0 * s2 - s) * 0.5, (3.0 * s3 - 5.0 * s2 + 2.0) * 0.5,\n"
	"			(-3.0 * s3 + 4.0 * s2 + s) * 0.5, (s3 - s2) * 0.5);\n"
	"}\n"
	"void main()\n"
	"{\n"
	"	vec2 p = gl_TexCoord[0].st * color_texture_pow2_sz - 0.5;\n"
	"	vec2 f = fract(p);\n"
	"	vec2 one = 1.0 / color_texture_pow2_sz;\n"
	"	vec2 c = (floor(p) + 0.5) * one;\n"
	"	vec4 wx = weights(f.x);\n"
	"	vec4 wy = weights(f.y);\n"
	"	vec4 color = vec4(0.0);\n"
	"	for (int j = 0; j < 4; j++)\n"
	"	{\n"
	"		vec4 row = vec4(0.0);\n"
	"		for (int i = 0; i < 4; i++)\n"
	"			row += wx[i] * texture2D(color_texture, c + vec2(float(i) - 1.0, float(j) - 1.0) * one);\n"
	"		color += wy[j] * row;\n"
	"	}\n"
	"	gl_FragColor = vec4(color.rgb * vid_attributes.g + vid_attributes.b - 1.0, color.a);\n"
	"}\n";

// Indexed by glsl_filter value: create() puts entry i in program slot i, and filter_program()
// looks it up by the enum, so both orders must agree.
constexpr char const *const FRAGMENT_SOURCES[3] = { PLAIN_SOURCE, BILINEAR_SOURCE, BICUBIC_SOURCE };

// the file name made from a shader name, or false when it would be too long
bool file_name(std::string &out, char const *name, char const *suffix)
{
	// The full name is left in out even when the result is false, so callers must test the result
	// before using it.
	out.assign(name);
	out.append(suffix);
	return out.size() <= std::size_t(glsl_shader_set::MAX_NAME);
}

} // anonymous namespace


char const *glsl_filter_name(int filter)
{
	switch (filter)
	{
	case GLSL_FILTER_PLAIN: return "plain";
	case GLSL_FILTER_BILINEAR: return "bilinear";
	case GLSL_FILTER_BICUBIC: return "bicubic";
	case GLSL_FILTER_CUSTOM: return "custom";
	default: return "illegal shader feature";
	}
}


// The entry points have to be loaded before the set exists, because both compiling and the
// destructor call through them. A single failing built-in program discards the whole set.
std::unique_ptr<glsl_shader_set> glsl_shader_set::create(osd_gl_context &context)
{
	if (!load_arb_shader_functions(context))
		return nullptr;

	std::unique_ptr<glsl_shader_set> set(new glsl_shader_set());
	// Set before the first compile, so that an early return below lets the destructor delete
	// whatever was already built.
	set->m_live = true;
	if (gl_compile_shader_source(&set->m_vertex[0], GL_VERTEX_SHADER_ARB, VERTEX_SOURCE, 0))
		return nullptr;
	// Passing no vertex source makes the link step attach the object already in m_vertex[0], so
	// one compiled vertex shader serves all three programs.
	for (int i = 0; i < 3; ++i)
		if (gl_compile_shader_sources(&set->m_program[i], &set->m_vertex[0], &set->m_fragment[i], nullptr, FRAGMENT_SOURCES[i]))
			return nullptr;
	return set;
}

glsl_shader_set::~glsl_shader_set()
{
	destroy();
}

void glsl_shader_set::destroy()
{
	// Makes a second call harmless, such as the destructor's after an explicit destroy(). The GL
	// calls below need the context to be current.
	if (!m_live)
		return;
	m_live = false;
	// A program in use would only be flagged for deletion, so it is unbound first.
	g_gl.glUseProgramObjectARB(0);
	g_gl.glFinish();
	GLhandleARB none = 0;
	// There are 13 program and fragment slots but 11 vertex slots, so i = 11 and 12 pass an empty
	// handle instead of reading past m_vertex.
	for (int i = 0; i < MAX_CUSTOM + 3; ++i)
		gl_delete_shader(&m_program[i], (i <= MAX_CUSTOM) ? &m_vertex[i] : &none, &m_fragment[i]);
	for (int i = 0; i < MAX_CUSTOM; ++i)
		gl_delete_shader(&m_screen_program[i], &m_screen_vertex[i], &m_screen_fragment[i]);
}

// Slot 0 of the vertex array and slots 0 to 2 of the other two belong to the built-in filters.
// Pass 0 therefore uses vertex slot 1 and program slot 3, and pass 9 uses 10 and 12.
int glsl_shader_set::add_vorn_bitmap_shader(char const *name, int index)
{
	if (!name || index < 0 || index >= MAX_CUSTOM)
		return -1;
	std::string vertex_file, fragment_file;
	if (!file_name(vertex_file, name, ".vsh") || !file_name(fragment_file, name, "_rgb32_dir.fsh"))
		return -1;
	int const err = gl_compile_shader_file(&m_vertex[index + 1], GL_VERTEX_SHADER_ARB, vertex_file.c_str(), 0);
	if (err)
		return err;
	// The vertex file is null because that object was compiled just above. If this step fails, the
	// vertex object is deleted too and all three slots return to 0.
	return gl_compile_shader_files(&m_program[index + 3], &m_vertex[index + 1], &m_fragment[index + 3], nullptr, fragment_file.c_str(), 0);
}

// Screen passes have arrays of their own without built-in entries, so index is used without an
// offset.
int glsl_shader_set::add_screen_shader(char const *name, int index)
{
	if (!name || index < 0 || index >= MAX_CUSTOM)
		return -1;
	std::string vertex_file, fragment_file;
	if (!file_name(vertex_file, name, ".vsh") || !file_name(fragment_file, name, ".fsh"))
		return -1;
	int const err = gl_compile_shader_file(&m_screen_vertex[index], GL_VERTEX_SHADER_ARB, vertex_file.c_str(), 0);
	if (err)
		return err;
	return gl_compile_shader_files(&m_screen_program[index], &m_screen_vertex[index], &m_screen_fragment[index], nullptr, fragment_file.c_str(), 0);
}

// Custom pass 2 gives slot 3 + 2 = 5, the one add_vorn_bitmap_shader() filled for index 2.
// Built-in filters need pass 0, because the plain filter with pass 1 would select the bilinear
// program.
GLhandleARB glsl_shader_set::filter_program(int filter, int pass) const
{
	if (filter < GLSL_FILTER_PLAIN || filter > GLSL_FILTER_CUSTOM)
		return 0;
	int const slot = filter + pass;
	// Catches passes that are negative or too high. A slot never filled also yields 0, which as a
	// program handle means the fixed pipeline.
	return (slot >= 0 && slot < MAX_CUSTOM + 3) ? m_program[slot] : 0;
}

GLhandleARB glsl_shader_set::screen_program(int index) const
{
	return (index >= 0 && index < MAX_CUSTOM) ? m_screen_program[index] : 0;
}
