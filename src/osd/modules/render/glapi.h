// The OpenGL entry points the renderer uses, held as pointers and looked up
// through the current context, so that the program does not link the GL
// library and tests can put stand-ins in their place.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

class osd_gl_context;

// fixed-function entry points of OpenGL 1.1 to 1.3 that every context has
#define VORN_GL_CORE_FUNCTIONS(X) \
	X(glBegin) X(glEnd) X(glVertex2f) X(glColor4f) X(glLineWidth) \
	X(glClear) X(glClearColor) X(glClearDepth) X(glShadeModel) \
	X(glEnable) X(glDisable) X(glDepthFunc) X(glHint) X(glBlendFunc) \
	X(glViewport) X(glMatrixMode) X(glLoadIdentity) X(glOrtho) \
	X(glEnableClientState) X(glDisableClientState) X(glVertexPointer) X(glTexCoordPointer) X(glDrawArrays) \
	X(glGenTextures) X(glDeleteTextures) X(glBindTexture) X(glTexImage2D) X(glTexSubImage2D) \
	X(glTexParameteri) X(glPixelStorei) X(glGetString) X(glGetIntegerv) X(glGetError) \
	X(glFinish) X(glGetTexLevelParameteriv) X(glPushAttrib) X(glPopAttrib) X(glReadPixels) X(glReadBuffer)

// buffer objects (vertex and pixel buffers)
#define VORN_GL_VBO_FUNCTIONS(X) \
	X(glGenBuffers) X(glDeleteBuffers) X(glBindBuffer) X(glBufferData) X(glBufferSubData)
#define VORN_GL_PBO_FUNCTIONS(X) \
	X(glMapBuffer) X(glUnmapBuffer)
// framebuffer objects
#define VORN_GL_FBO_FUNCTIONS(X) \
	X(glIsFramebufferEXT) X(glBindFramebufferEXT) X(glDeleteFramebuffersEXT) X(glGenFramebuffersEXT) \
	X(glCheckFramebufferStatusEXT) X(glFramebufferTexture2DEXT)
// shader objects
#define VORN_GL_SHADER_FUNCTIONS(X) \
	X(glGetObjectParameterivARB) X(glGetInfoLogARB) X(glDeleteObjectARB) X(glCreateShaderObjectARB) \
	X(glShaderSourceARB) X(glCompileShaderARB) X(glCreateProgramObjectARB) X(glAttachObjectARB) \
	X(glLinkProgramARB) X(glValidateProgramARB) X(glUseProgramObjectARB) X(glGetUniformLocationARB) \
	X(glUniform1fARB) X(glUniform1iARB) X(glUniform1fvARB) X(glUniform2fvARB) X(glUniform3fvARB) \
	X(glUniform4fvARB) X(glUniform1ivARB) X(glUniform2ivARB) X(glUniform3ivARB) X(glUniform4ivARB)
// the OpenGL 3.3 entry points of the rendering kit (with the buffer objects)
#define VORN_GL_KIT_FUNCTIONS(X) \
	X(glGenVertexArrays) X(glBindVertexArray) X(glDeleteVertexArrays) \
	X(glVertexAttribPointer) X(glEnableVertexAttribArray) X(glDisableVertexAttribArray) \
	X(glCreateShader) X(glShaderSource) X(glCompileShader) X(glGetShaderiv) X(glGetShaderInfoLog) X(glDeleteShader) \
	X(glCreateProgram) X(glAttachShader) X(glBindAttribLocation) X(glLinkProgram) X(glGetProgramiv) \
	X(glGetProgramInfoLog) X(glUseProgram) X(glDeleteProgram) X(glGetUniformLocation) \
	X(glUniform1i) X(glUniform4fv) X(glUniformMatrix3fv) X(glUniformMatrix4fv) \
	X(glGenFramebuffers) X(glBindFramebuffer) X(glFramebufferTexture2D) X(glCheckFramebufferStatus) \
	X(glDeleteFramebuffers) X(glBlitFramebuffer) X(glBlendFuncSeparate) X(glBlendEquationSeparate) \
	X(glColorMask) X(glDepthMask) X(glCullFace) X(glFrontFace) X(glActiveTexture) X(glGetTexImage) \
	X(glScissor) X(glClearStencil)

struct gl_api
{
#define VORN_GL_DECLARE(name) decltype(&::name) name = nullptr;
	VORN_GL_CORE_FUNCTIONS(VORN_GL_DECLARE)
	VORN_GL_VBO_FUNCTIONS(VORN_GL_DECLARE)
	VORN_GL_PBO_FUNCTIONS(VORN_GL_DECLARE)
	VORN_GL_FBO_FUNCTIONS(VORN_GL_DECLARE)
	VORN_GL_SHADER_FUNCTIONS(VORN_GL_DECLARE)
	VORN_GL_KIT_FUNCTIONS(VORN_GL_DECLARE)
#undef VORN_GL_DECLARE
	decltype(&::glActiveTextureARB) glActiveTextureARB = nullptr;

	// looks up the fixed-function entry points; the names of those missing,
	// each followed by ", ", or empty when all were found
	std::string load_core(osd_gl_context &context);
	// the same for the rendering kit's entry points and the buffer objects
	std::string load_kit(osd_gl_context &context);
};

// the entry points of the current context (one GL library per process)
extern gl_api g_gl;
