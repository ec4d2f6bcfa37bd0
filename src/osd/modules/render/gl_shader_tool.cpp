// The GLSL object tool.

#include "gl_shader_tool.h"

#include "sdlglcontext.h"

#include "osdprint.h"
#include "osdfile.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr char const THIS_FILE[] = "src/osd/modules/render/gl_shader_tool";

} // anonymous namespace


// Reading the error also clears it, so a caller that needs the code must keep the returned value.
GLenum gl_check_error(int verbose, char const *file, int line)
{
	GLenum const error = g_gl.glGetError();
	if (error != GL_NO_ERROR && verbose > 0)
		osd_print_warning("%s:%d: GL Error: %d 0x%X\n", file, line, int(error), unsigned(error));
	return error;
}

// Verbosity 0 leaves out the status lines, 1 reports failures and 2 reports successes as well. For
// a non-zero object the result is 0 or -1 and depends on the queried status alone; a GL error
// pending on entry is at most printed.
int gl_shader_check_error(GLhandleARB obj, GLenum query, int verbose, char const *file, int line)
{
	int result = int(gl_check_error(verbose, file, line));
	// Without an object there is nothing to query, so the pending GL error code itself becomes the
	// result.
	if (!obj)
		return result;

	if (query != GL_OBJECT_TYPE_ARB && query != GL_OBJECT_DELETE_STATUS_ARB && query != GL_OBJECT_COMPILE_STATUS_ARB &&
			query != GL_OBJECT_LINK_STATUS_ARB && query != GL_OBJECT_VALIDATE_STATUS_ARB)
	{
		osd_print_warning("%s:%d: GL Error: gl_shader_check_error unsupported object query 0x%X\n", file, line, unsigned(query));
		return -1;
	}

	// Starts at 0 so that a query which fails and writes nothing counts as a failed type, compile,
	// link or validate status.
	GLint param = 0;
	g_gl.glGetObjectParameterivARB(obj, query, &param);

	bool failed = false;
	switch (query)
	{
	case GL_OBJECT_TYPE_ARB:
		if (param != GL_PROGRAM_OBJECT_ARB && param != GL_SHADER_OBJECT_ARB)
		{
			if (verbose > 0)
				osd_print_warning("%s:%d: GL Error: object type 0x%X generation failed\n", file, line, unsigned(obj));
			failed = true;
		}
		else if (verbose >= 2)
		{
			if (param == GL_PROGRAM_OBJECT_ARB)
				osd_print_warning("%s:%d: GL Error: object type 0x%X is PROGRAM, successful\n", file, line, unsigned(obj));
			else
				osd_print_warning("%s:%d: GL Info: object type 0x%X is SHADER, successful\n", file, line, unsigned(obj));
		}
		break;
	// This status never counts as a failure, since GL may keep a deleted object alive while it is
	// attached or in use.
	case GL_OBJECT_DELETE_STATUS_ARB:
		if (verbose >= 2)
		{
			if (param == 1)
				osd_print_warning("%s:%d: GL Info: object 0x%X deletion successful\n", file, line, unsigned(obj));
			else
				osd_print_warning("%s:%d: GL Info: object 0x%X not yet marked for deletion\n", file, line, unsigned(obj));
		}
		break;
	// Only compile, link and validate status get here; the other supported queries have their own
	// cases and the rest were rejected above.
	default:
	{
		char const *const what = (query == GL_OBJECT_COMPILE_STATUS_ARB) ? "compilation" : (query == GL_OBJECT_LINK_STATUS_ARB) ? "linking" : "validation";
		char const *const good = (query == GL_OBJECT_COMPILE_STATUS_ARB) ? "compiled" : (query == GL_OBJECT_LINK_STATUS_ARB) ? "linked" : "validation";
		if (param != 1)
		{
			if (verbose > 0)
				osd_print_warning("%s:%d: GL Error: object 0x%X %s failed\n", file, line, unsigned(obj), what);
			failed = true;
		}
		else if (verbose >= 2)
		{
			osd_print_warning("%s:%d: GL Info: object 0x%X %s successful\n", file, line, unsigned(obj), good);
		}
		break;
	}
	}
	if (failed)
		result = -1;

	// A quiet success ends here. The error flag is read once more so that an error raised by the
	// query isn't blamed on a later call.
	if (!failed && verbose < 2)
	{
		g_gl.glGetError();
		return 0;
	}

	// Reached after a failure at any verbosity, so the driver's log is printed even when the
	// status line was not. Logs longer than the buffer are cut off.
	GLcharARB log[256];
	GLsizei length = 0;
	log[0] = 0;
	g_gl.glGetInfoLogARB(obj, sizeof(log) - 1, &length, log);
	log[sizeof(log) - 1] = 0;
	if (length > 0 && log[0])
		osd_print_warning("%s:%d glInfoLog: %s\n", file, line, log);
	g_gl.glGetError();
	return failed ? -1 : 0;
}


// On success the slot owns a compiled object. When creation or compilation fails the slot holds 0,
// so later clean-up passes over it.
int gl_compile_shader_source(GLhandleARB *shader, GLenum type, char const *source, int verbose)
{
	if (!shader)
	{
		osd_print_warning("error: gl_compile_shader_source: nullptr shader passed\n");
		if (!source)
			osd_print_warning("error: gl_compile_shader_source: nullptr shader source passed\n");
		return -1;
	}
	if (!source)
	{
		osd_print_warning("error: gl_compile_shader_source: nullptr shader source passed\n");
		return -1;
	}

	*shader = g_gl.glCreateShaderObjectARB(type);
	int err = gl_shader_check_error(*shader, GL_OBJECT_TYPE_ARB, verbose, THIS_FILE, __LINE__);
	if (!err)
	{
		// The null length array tells GL that the source ends at its terminating zero.
		g_gl.glShaderSourceARB(*shader, 1, &source, nullptr);
		g_gl.glCompileShaderARB(*shader);
		err = gl_shader_check_error(*shader, GL_OBJECT_COMPILE_STATUS_ARB, verbose, THIS_FILE, __LINE__);
	}
	if (err)
	{
		if (*shader)
		{
			g_gl.glDeleteObjectARB(*shader);
			*shader = 0;
		}
		// Printed whatever the verbosity, so a failed compile always shows the text that was given
		// to the driver.
		osd_print_warning("failed to process shader: <%s>\n", source);
		return err;
	}
	if (verbose)
		osd_print_warning("<%s>\n", source);
	return 0;
}

int gl_compile_shader_file(GLhandleARB *shader, GLenum type, char const *filename, int verbose)
{
	if (!shader)
	{
		osd_print_warning("error: gl_compile_shader_source: nullptr shader passed\n");
		return -1;
	}
	if (!filename)
	{
		osd_print_warning("error: gl_compile_shader_source: nullptr shader file passed\n");
		return -1;
	}

	// only a regular file of a sane size is read
	std::unique_ptr<osd::directory::entry> const info = osd_path_info(filename);
	if (!info || (info->type != osd::directory::entry::entry_type::FILE))
	{
		osd_print_warning("cannot open shader_file: %s\n", filename);
		return -1;
	}
	// Checked before the size is narrowed to long and used to allocate the buffer.
	if (info->size > std::uint64_t(GL_SHADER_FILE_MAX_BYTES))
	{
		osd_print_warning("shader_file too large: %s\n", filename);
		return -1;
	}
	std::FILE *const file = std::fopen(filename, "r");
	if (!file)
	{
		osd_print_warning("cannot open shader_file: %s\n", filename);
		return -1;
	}
	long const length = long(info->size);
	std::string buffer(std::size_t(length), '\0');
	long count = 0;
	// The count is tested before each read, so a file that has grown since its size was taken
	// can't overrun the buffer.
	for (int c; count < length && (c = std::fgetc(file)) != EOF; ++count)
		buffer[std::size_t(count)] = char(c);
	std::fclose(file);
	// Text mode may deliver fewer characters than the file's size: on Windows, 100 bytes holding 5
	// CR LF pairs arrive as 95. Trimming removes the unused zeros.
	buffer.resize(std::size_t(count));

	// Compiled with verbosity 0, so on success the caller's verbosity prints the file name below
	// rather than the whole source.
	int const err = gl_compile_shader_source(shader, type, buffer.c_str(), 0);
	if (err)
	{
		osd_print_warning("failed to process shader_file: %s\n", filename);
		return err;
	}
	if (verbose)
		osd_print_warning("shader file: %s\n", filename);
	return 0;
}


namespace {

// attaches an object compiled from the file or source, or the one already
// in the slot; -1 when there is neither
int attach_shader(GLhandleARB program, GLhandleARB *slot, GLenum type, char const *file, char const *source, int verbose, char const *missing)
{
	// A file takes precedence over a source, and either one overwrites the slot. The handle in the
	// slot is used only when both are null, which is how a vertex shader compiled earlier gets
	// shared between programs.
	int err;
	if (file)
		err = gl_compile_shader_file(slot, type, file, verbose);
	else if (source)
		err = gl_compile_shader_source(slot, type, source, verbose);
	else if (*slot)
		err = gl_shader_check_error(*slot, GL_OBJECT_TYPE_ARB, verbose, THIS_FILE, __LINE__);
	else
	{
		osd_print_warning("%s", missing);
		return -1;
	}
	if (err)
		return err;
	g_gl.glAttachObjectARB(program, *slot);
	return 0;
}

// Shared by the file and source variants; from_sources changes only the messages. Each step runs
// only while err is 0, so any failure falls through to the single clean-up at the end.
int link_program(GLhandleARB *program, GLhandleARB *vertex_shader, GLhandleARB *fragment_shader,
		char const *vertex_file, char const *fragment_file,
		char const *vertex_source, char const *fragment_source, int verbose, bool from_sources)
{
	if (!program || !vertex_shader || !fragment_shader)
	{
		if (!program)
			osd_print_warning("no program ptr passed\n");
		if (!vertex_shader)
			osd_print_warning("no vertex_shader ptr passed\n");
		if (!fragment_shader)
			osd_print_warning("no fragment_shader ptr passed\n");
		return -1;
	}

	int err;
	*program = g_gl.glCreateProgramObjectARB();
	err = gl_shader_check_error(*program, GL_OBJECT_TYPE_ARB, verbose, THIS_FILE, __LINE__);
	if (!err)
		err = attach_shader(*program, vertex_shader, GL_VERTEX_SHADER_ARB, vertex_file, vertex_source, verbose,
				from_sources ? "no vertex_shader_source nor a vertex_shader id passed\n" : "no vertex_shader_file, nor vertex_shader id passed\n");
	if (!err)
		err = attach_shader(*program, fragment_shader, GL_FRAGMENT_SHADER_ARB, fragment_file, fragment_source, verbose,
				from_sources ? "no fragment_shader_source nor a fragment_shader id passed\n" : "no fragment_shader_file, nor fragment_shader id passed\n");
	if (!err)
	{
		g_gl.glLinkProgramARB(*program);
		err = gl_shader_check_error(*program, GL_OBJECT_LINK_STATUS_ARB, verbose, THIS_FILE, __LINE__);
		if (err && from_sources)
		{
			osd_print_warning("failed to link program\n");
			osd_print_warning("vertex shader: <%s>\n", vertex_source ? vertex_source : "");
			osd_print_warning("fragment shader: <%s>\n", fragment_source ? fragment_source : "");
		}
	}
	if (!err)
	{
		// Validation tests the program against the GL state of this moment, so its outcome can
		// depend on what the caller has set up, not just on the shaders.
		g_gl.glValidateProgramARB(*program);
		err = gl_shader_check_error(*program, GL_OBJECT_VALIDATE_STATUS_ARB, verbose, THIS_FILE, __LINE__);
		if (err && from_sources)
		{
			osd_print_warning("failed to validate program\n");
			osd_print_warning("vertex shader: <%s>\n", vertex_source ? vertex_source : "");
			osd_print_warning("fragment shader: <%s>\n", fragment_source ? fragment_source : "");
		}
	}
	if (err)
	{
		g_gl.glGetError();
		// Deletes all three objects, including a vertex shader the caller compiled beforehand and
		// passed in. After a failure the caller must not count on that handle, which is now 0.
		gl_delete_shader(program, vertex_shader, fragment_shader);
		return err;
	}
	return 0;
}

} // anonymous namespace


int gl_compile_shader_files(GLhandleARB *program, GLhandleARB *vertex_shader, GLhandleARB *fragment_shader,
		char const *vertex_file, char const *fragment_file, int verbose)
{
	return link_program(program, vertex_shader, fragment_shader, vertex_file, fragment_file, nullptr, nullptr, verbose, false);
}

// Runs with verbosity 0. A null source is allowed if the matching slot already holds a shader
// object.
int gl_compile_shader_sources(GLhandleARB *program, GLhandleARB *vertex_shader, GLhandleARB *fragment_shader,
		GLcharARB const *vertex_source, GLcharARB const *fragment_source)
{
	return link_program(program, vertex_shader, fragment_shader, nullptr, nullptr, vertex_source, fragment_source, 0, true);
}

// Null pointers and empty slots are skipped, so partly built sets can be passed. Every slot
// visited ends up 0, which makes repeated calls harmless.
int gl_delete_shader(GLhandleARB *program, GLhandleARB *vertex_shader, GLhandleARB *fragment_shader)
{
	int result = 0;
	// Drops an older error so that the checks below don't report it as caused by the deletion.
	g_gl.glGetError();
	// The program goes first: deleting it detaches its shaders, which can then be freed at once
	// unless another program still holds them.
	for (GLhandleARB *slot : { program, vertex_shader, fragment_shader })
	{
		if (slot && *slot)
		{
			g_gl.glDeleteObjectARB(*slot);
			result |= gl_shader_check_error(*slot, GL_OBJECT_DELETE_STATUS_ARB, 1, THIS_FILE, __LINE__);
			*slot = 0;
		}
	}
	return result;
}


// Finds a texture size the driver accepts by trying proxy textures, which allocate no image, and
// halving until one fits. Returns 0 with the size in the two outputs, 1 when no size is left to
// try, -1 for a null output, or else the GL error code. The outputs are meaningful only with 0.
int gl_texture_size_check(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
		GLint border, GLenum format, GLenum type, GLint *avail_width, GLint *avail_height, int verbose)
{
	if (!avail_width || !avail_height)
		return -1;
	*avail_width = 0;
	*avail_height = 0;
	g_gl.glGetError();

	// Rectangle textures have limits of their own and need their own proxy; any other target is
	// tested as a plain 2D texture.
	GLenum const proxy = (target == GL_TEXTURE_RECTANGLE) ? GL_PROXY_TEXTURE_RECTANGLE : GL_PROXY_TEXTURE_2D;
	while (true)
	{
		// Ends the halving: if 1x1 is refused with 0x0, the height becomes 0 and the search stops
		// here. It also rejects empty sizes passed in by the caller.
		if (width < 1 || height < 1)
			return 1;

		g_gl.glTexImage2D(proxy, level, internal_format, width, height, border, format, type, nullptr);
		if (GLenum const error = g_gl.glGetError())
		{
			osd_print_warning("%s:%d: GL Error: %d 0x%X\n", THIS_FILE, __LINE__, int(error), unsigned(error));
			return int(error);
		}
		g_gl.glGetTexLevelParameteriv(proxy, level, GL_TEXTURE_WIDTH, avail_width);
		g_gl.glGetTexLevelParameteriv(proxy, level, GL_TEXTURE_HEIGHT, avail_height);
		if (GLenum const error = g_gl.glGetError())
		{
			osd_print_warning("%s:%d: GL Error: %d 0x%X\n", THIS_FILE, __LINE__, int(error), unsigned(error));
			return int(error);
		}
		// A proxy that can't hold the image reports zero sizes rather than raising an error, so
		// comparing the sizes is the real test.
		if (*avail_width == width && *avail_height == height)
			return 0;

		if (verbose)
			osd_print_warning("gl_texture_size_check: TexImage2D(0x%X, %d, 0x%X, %d, %d, %d, 0x%X, 0x%X): returned size does not match: %dx%d\n",
					unsigned(target), int(level), unsigned(internal_format), int(width), int(height), int(border), unsigned(format), unsigned(type),
					int(*avail_width), int(*avail_height));

		// Halves the side that didn't match or, when neither did, the longer one, with ties going
		// to the height. If 4096x1024 keeps coming back as 0x0, the next tries are 2048x1024,
		// 1024x1024 and 1024x512.
		if (*avail_width == width)
			height /= 2;
		else if (*avail_height == height)
			width /= 2;
		else if (width > height)
			width /= 2;
		else
			height /= 2;
		if (verbose)
			std::fprintf(stderr, "gl_texture_size_check: trying [%dx%d] !\n", int(width), int(height));
	}
}

// Rounds up, with anything below 2, negatives included, giving 1. The argument must not exceed
// 2^30 for the result to fit an int.
int gl_round_to_pow2(int n)
{
	if (n <= 1)
		return 1;
	// Subtracting one first keeps exact powers unchanged. The shifts then copy the top bit into
	// every lower one: 640 becomes 639, fills up to 1023 and returns 1024, while 512 goes through
	// 511 back to 512.
	unsigned v = unsigned(n) - 1;
	v |= v >> 1;
	v |= v >> 2;
	v |= v >> 4;
	v |= v >> 8;
	v |= v >> 16;
	return int(v + 1);
}


// Fills the shader entry points of the global g_gl, so it must succeed before any compile, link or
// delete function here is called.
bool load_arb_shader_functions(osd_gl_context &context)
{
	// Lookup carries on after the first gap, so the message names every missing function; this
	// flag makes its heading print only once.
	bool missing = false;
#define VORN_GL_LOOKUP(name) \
	g_gl.name = reinterpret_cast<decltype(g_gl.name)>(context.lookup_gl_function(#name)); \
	if (!g_gl.name) \
	{ \
		if (!missing) \
			osd_print_error("OpenGL: missing ARB shader function: "); \
		missing = true; \
		osd_print_error("%s, ", #name); \
	}
	VORN_GL_SHADER_FUNCTIONS(VORN_GL_LOOKUP)
#undef VORN_GL_LOOKUP
	if (missing)
		osd_print_error("\n");
	return !missing;
}


// the entry points of the fixed pipeline
gl_api g_gl;

// each entry point of a list looked up by name; the missing ones named
#define VORN_GL_LOOKUP(name) \
	name = reinterpret_cast<decltype(name)>(context.lookup_gl_function(#name)); \
	if (!name) \
		missing.append(#name ", ");

// Returns the missing names, each followed by a comma and a space, or an empty string when all
// were found. A missing entry point stays null in the object.
std::string gl_api::load_core(osd_gl_context &context)
{
	std::string missing;
	VORN_GL_CORE_FUNCTIONS(VORN_GL_LOOKUP)
	glActiveTextureARB = reinterpret_cast<decltype(glActiveTextureARB)>(context.lookup_gl_function("glActiveTextureARB"));
	// The multitexture entry looked up just above bypasses the macro, so its absence isn't
	// reported here and shows only as a null pointer.
	return missing;
}

// Gathers the gaps of both lists in one string, so the result tells which functions are missing
// but not which list they came from.
std::string gl_api::load_kit(osd_gl_context &context)
{
	std::string missing;
	VORN_GL_VBO_FUNCTIONS(VORN_GL_LOOKUP)
	VORN_GL_KIT_FUNCTIONS(VORN_GL_LOOKUP)
	return missing;
}

#undef VORN_GL_LOOKUP
