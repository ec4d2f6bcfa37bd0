// Compiling, linking and checking GLSL objects through the ARB shader
// objects, and probing which texture sizes the driver takes.  Messages go
// to the warning channel and name the caller's source file and line.
#pragma once

#include "glapi.h"

class osd_gl_context;

// the longest shader source file read
constexpr long GL_SHADER_FILE_MAX_BYTES = 1L << 20;

// the pending GL error; printed with file and line when verbose > 0
GLenum gl_check_error(int verbose, char const *file, int line);
// checks an object's type or status; 0 when good, -1 otherwise
int gl_shader_check_error(GLhandleARB obj, GLenum query, int verbose, char const *file, int line);

// compile into a shader slot; 0 on success
int gl_compile_shader_source(GLhandleARB *shader, GLenum type, char const *source, int verbose);
int gl_compile_shader_file(GLhandleARB *shader, GLenum type, char const *filename, int verbose);
// link a program from the files, or from the objects already in the slots
// when a file is not given; on failure every object of the slots is deleted
int gl_compile_shader_files(GLhandleARB *program, GLhandleARB *vertex_shader, GLhandleARB *fragment_shader,
		char const *vertex_file, char const *fragment_file, int verbose);
int gl_compile_shader_sources(GLhandleARB *program, GLhandleARB *vertex_shader, GLhandleARB *fragment_shader,
		GLcharARB const *vertex_source, GLcharARB const *fragment_source);
// deletes the non-zero objects and clears their slots
int gl_delete_shader(GLhandleARB *program, GLhandleARB *vertex_shader, GLhandleARB *fragment_shader);

// asks the proxy target whether the size fits, halving until one does:
// 0 fits (the outputs hold it), 1 nothing fits, a GL error, or -1 without
// outputs
int gl_texture_size_check(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
		GLint border, GLenum format, GLenum type, GLint *avail_width, GLint *avail_height, int verbose);

// n when a power of two, else the next one (for values up to 65535)
int gl_round_to_pow2(int n);

// looks up the shader object entry points; false (with the names printed)
// when any is missing
bool load_arb_shader_functions(osd_gl_context &context);
