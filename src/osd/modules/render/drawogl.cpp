// The OpenGL renderer.

#include "drawogl.h"

#include "gl_shader_tool.h"
#include "imgui_layer.h"

#include "sdl/video.h"

#include "emucore.h"
#include "osdprint.h"
#include "render/render.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Draws a window's primitive list with fixed-function OpenGL, optionally sending textures through
// a chain of GLSL programs. create makes the context and probes what the driver offers; the first
// render_frame then looks up the optional entry points and builds the shaders, because both need
// the context to be active. Each textured quad goes through bind_texture_for_primitive, which
// finds or creates a record in m_textures, uploads the picture when its sequence number changed
// and sets the coordinates. A size change discards textures and shaders together and clears
// m_initialized, so the same frame sets everything up again. The capability flags in m_caps steer
// the texture helpers and may only be lowered after the probe.
constexpr char const THIS_FILE[] = "src/osd/modules/render/drawogl";

// The storage of the textures the emulated pictures go up into: RGBA with 8
// bits a channel, left to the driver to lay out.  Asked for by its base
// name, a driver may keep the texels in the order they are sent in (BGRA,
// 8_8_8_8_REV), so an upload is a plain copy of the rows; Mesa's software
// driver, given the sized name, stores RGBA and swaps every texel of every
// frame.  The frame buffer passes, which are drawn into, keep the sized name.
constexpr GLint UPLOAD_STORAGE = GL_RGBA;

// the driver's capabilities are reported by the first renderer only, and
// the entry point loading by its first run
bool s_probe_printed = false;
// Loading runs again after each size change that tears the renderer down, so without this flag the
// same report would come with every resize.
bool s_load_printed = false;
bool s_too_big_printed = false;

// holds a primitive list's lock for a scope
class list_lock
{
public:
	// A null list is accepted and locks nothing, which lets callers pass the window's pending list
	// without testing it first.
	explicit list_lock(primitive_list *list) : m_list(list) { if (m_list) m_list->acquire_lock(); }
	~list_lock() { if (m_list) m_list->release_lock(); }
	// A copy would release the same lock a second time.
	list_lock(list_lock const &) = delete;
	list_lock &operator=(list_lock const &) = delete;
private:
	primitive_list *m_list;
};

// Looks for the name as a whole word in the space-separated list. A plain substring search would
// take "GL_ARB_vertex_buffer" as present in "GL_ARB_vertex_buffer_object"; here the character
// after the match is '_', neither a space nor the end, so the search goes on behind it. A null
// list has no extensions.
bool has_extension(char const *extensions, char const *name)
{
	if (!extensions)
		return false;
	std::size_t const length = std::strlen(name);
	for (char const *p = extensions; (p = std::strstr(p, name)) != nullptr; p += length)
		if ((p == extensions || p[-1] == ' ') && (p[length] == ' ' || p[length] == 0))
			return true;
	return false;
}

} // anonymous namespace


//**************************************************************************
//  PROCESS-WIDE START AND STOP
//**************************************************************************

bool renderer_ogl_start()
{
	return osd_gl_library_start();
}

void renderer_ogl_stop()
{
	// the shader name copies of the video settings
	video_config.clear_shaders();
	osd_gl_library_stop();
}

// Makes the next probe, load and oversized texture report again.
void renderer_ogl::reset_messages()
{
	s_probe_printed = false;
	s_load_printed = false;
	s_too_big_printed = false;
}


//**************************************************************************
//  CREATION AND PROBING
//**************************************************************************

renderer_ogl::renderer_ogl(std::shared_ptr<osd_window> window) : osd_renderer(std::move(window), FLAG_FULL_CLEAR)
{
}

// GL objects can only be deleted while their context exists, so textures and shaders go first,
// then the ImGui layer lets go of the context, and the context itself goes last.
renderer_ogl::~renderer_ogl()
{
	destroy_all_textures();
	m_shaders.reset();
	if (m_context)
		imgui_layer::detach_gl_context(*m_context);
	m_context.reset();
}

// Returns true on failure and false on success. It may find a context from an earlier call, which
// the ImGui layer must release before the assignment destroys it.
bool renderer_ogl::create()
{
	std::shared_ptr<osd_window> const win = window();
	if (!win)
		return true;
	if (m_context)
		imgui_layer::detach_gl_context(*m_context);
	m_context = osd_make_window_gl_context(*win);
	if (char const *const error = m_context->error_text())
	{
		osd_print_error("%s\n", error);
		return true;
	}
	// Fills the shared g_gl table through this context and returns the names it could not find; an
	// empty string means that the core calls are usable.
	std::string const missing = g_gl.load_core(*m_context);
	if (!missing.empty())
	{
		osd_print_error("OpenGL: missing entry points: %s\n", missing);
		return true;
	}

	m_context->set_vsync_interval(video_config.waitvsync ? 1 : 0);
	// the ImGui debugger draws over this window
	imgui_layer::attach_gl_context(*m_context);

	m_blittimer = 0;
	m_surf_w = m_surf_h = 0;
	m_initialized = false;
	// A provisional limit; probe_extensions replaces it with the driver's own figure.
	m_caps.max_width = m_caps.max_height = 64;
	m_caps.window_prescale = win->prescale();
	// The probe reads the window's prescale from nowhere itself and only fills in the flags, so
	// the entry points of the optional extensions are still unset when create returns.
	probe_extensions();
	m_init_context = false;
	osd_print_verbose("Leave renderer_ogl::create\n");
	return false;
}

// Combines the driver's extension list with the user's settings. The flags set here are only
// candidates: load_extensions can still turn them off when an entry point is missing.
void renderer_ogl::probe_extensions()
{
	char const *const extensions = reinterpret_cast<char const *>(g_gl.glGetString(GL_EXTENSIONS));
	char const *const vendor = reinterpret_cast<char const *>(g_gl.glGetString(GL_VENDOR));
	char const *const renderer = reinterpret_cast<char const *>(g_gl.glGetString(GL_RENDERER));
	char const *const version = reinterpret_cast<char const *>(g_gl.glGetString(GL_VERSION));
	bool const print = !s_probe_printed;
	s_probe_printed = true;
	if (print)
		osd_print_verbose("OpenGL: %s\nOpenGL: %s\nOpenGL: %s\n", vendor ? vendor : "", renderer ? renderer : "", version ? version : "");

	// The most restrictive texture rules are the starting point, and the extensions found below
	// relax them.
	m_caps.texpoweroftwo = true;
	m_caps.usetexturerect = false;
	m_usevbo = m_usepbo = m_usefbo = false;
	m_caps.useglsl = false;

	bool const rectangle = video_config.allowtexturerect &&
			(has_extension(extensions, "GL_ARB_texture_rectangle") || has_extension(extensions, "GL_EXT_texture_rectangle"));
	if (rectangle && print)
		osd_print_verbose("OpenGL: texture rectangle supported\n");

	// Three ways of sizing textures exclude each other: true non-power-of-2 textures are
	// preferred, rectangle textures come next, and rounding up the created size is the last
	// resort. forcepow2texture rules out only the first, so a driver with rectangle textures still
	// uses those unless allowtexturerect is off too.
	if (!video_config.forcepow2texture && has_extension(extensions, "GL_ARB_texture_non_power_of_two"))
	{
		m_caps.texpoweroftwo = false;
		if (print)
			osd_print_verbose("OpenGL: non-power-of-2 textures supported (new method)\n");
	}
	else if (rectangle)
	{
		m_caps.usetexturerect = true;
		if (print)
			osd_print_verbose("OpenGL: non-power-of-2 textures supported (old method)\n");
	}
	else if (print)
	{
		osd_print_verbose("OpenGL: forcing power-of-2 textures (creation, not copy)\n");
	}

	if (has_extension(extensions, "GL_ARB_vertex_buffer_object"))
	{
		m_usevbo = video_config.vbo;
		if (print)
			osd_print_verbose(m_usevbo ? "OpenGL: vertex buffer supported\n" : "OpenGL: vertex buffer supported, but disabled\n");
	}

	if (has_extension(extensions, "GL_ARB_pixel_buffer_object"))
	{
		// Pixel buffers are generated, bound and filled with the vertex buffer entry points, so
		// they cannot be used without them.
		if (m_usevbo)
		{
			m_usepbo = video_config.pbo;
			if (print)
				osd_print_verbose(m_usepbo ? "OpenGL: pixel buffers supported\n" : "OpenGL: pixel buffers supported, but disabled\n");
		}
		else if (print)
		{
			osd_print_verbose("OpenGL: pixel buffers supported, but disabled due to disabled vbo\n");
		}
	}
	else if (print)
	{
		osd_print_verbose("OpenGL: pixel buffers not supported\n");
	}

	if (has_extension(extensions, "GL_EXT_framebuffer_object"))
	{
		m_usefbo = true;
		if (print)
			osd_print_verbose("OpenGL: framebuffer object supported\n");
	}

	// GLSL needs all four extensions: program objects, the language, and both the vertex and the
	// fragment stage.
	if (has_extension(extensions, "GL_ARB_shader_objects") && has_extension(extensions, "GL_ARB_shading_language_100") &&
			has_extension(extensions, "GL_ARB_vertex_shader") && has_extension(extensions, "GL_ARB_fragment_shader"))
	{
		m_caps.useglsl = video_config.glsl;
		if (print)
			osd_print_verbose(m_caps.useglsl ? "OpenGL: GLSL supported\n" : "OpenGL: GLSL supported, but disabled\n");
	}
	else if (print)
	{
		osd_print_verbose("OpenGL: GLSL not supported\n");
	}

	// If the query fails, GL leaves the variable alone and the limit stays at 64.
	GLint max_size = 64;
	g_gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
	m_caps.max_width = m_caps.max_height = max_size;
	if (print)
		osd_print_verbose("OpenGL: max texture size %d x %d\n", m_caps.max_width, m_caps.max_height);
	m_caps.usepbo = m_usepbo;
}

// Turns the candidates of probe_extensions into what is really used. The order matters: vertex
// buffers are settled first because pixel buffers depend on them, frame buffers come before the
// shader passes because multipass needs them, and GLSL comes last. Needs the active context.
void renderer_ogl::load_extensions()
{
	bool const print = !s_load_printed;
	s_load_printed = true;

	if (!m_usevbo)
	{
		if (m_usepbo)
		{
			m_usepbo = false;
			if (print)
				osd_print_warning("OpenGL: PBO not supported, no VBO support. (sdlvorn error)\n");
		}
		// The probe judges GLSL by its own extensions alone; the dependence on vertex buffers is
		// applied here.
		if (m_caps.useglsl)
		{
			m_caps.useglsl = false;
			if (print)
				osd_print_warning("OpenGL: GLSL not supported, no VBO support. (sdlvorn error)\n");
		}
	}

	std::string missing;
	// Stores the looked-up address in the slot, cast to the slot's own function pointer type, and
	// collects the shown name of each one not found. One missing function is enough to switch off
	// the whole feature, since the drawing code tests only the feature flag and not the single
	// pointers.
	auto const lookup = [this, &missing] (auto &slot, char const *name, char const *shown)
	{
		slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(m_context->lookup_gl_function(name));
		if (!slot)
			missing.append(shown);
	};

	if (m_usevbo)
	{
		missing.clear();
		lookup(g_gl.glGenBuffers, "glGenBuffers", "glGenBuffers, ");
		lookup(g_gl.glDeleteBuffers, "glDeleteBuffers", "glDeleteBuffers");
		lookup(g_gl.glBindBuffer, "glBindBuffer", "glBindBuffer, ");
		lookup(g_gl.glBufferData, "glBufferData", "glBufferData, ");
		lookup(g_gl.glBufferSubData, "glBufferSubData", "glBufferSubData, ");
		if (!missing.empty())
		{
			// Pixel buffers fall together with vertex buffers, so the block below does not look up
			// their functions.
			m_usevbo = m_usepbo = false;
			if (print)
			{
				osd_print_warning("OpenGL: VBO not supported, missing: %s\n", missing);
				osd_print_warning("OpenGL: PBO not supported, no VBO support.\n");
			}
		}
	}
	if (m_usepbo)
	{
		missing.clear();
		lookup(g_gl.glMapBuffer, "glMapBuffer", "glMapBuffer, ");
		lookup(g_gl.glUnmapBuffer, "glUnmapBuffer", "glUnmapBuffer, ");
		if (!missing.empty())
		{
			m_usepbo = false;
			if (print)
				osd_print_warning("OpenGL: PBO not supported, missing: %s\n", missing);
		}
	}
	if (m_usefbo)
	{
		missing.clear();
		lookup(g_gl.glIsFramebufferEXT, "glIsFramebufferEXT", "pfn_glIsFramebuffer, ");
		lookup(g_gl.glBindFramebufferEXT, "glBindFramebufferEXT", "pfn_glBindFramebuffer, ");
		lookup(g_gl.glDeleteFramebuffersEXT, "glDeleteFramebuffersEXT", "pfn_glDeleteFramebuffers, ");
		lookup(g_gl.glGenFramebuffersEXT, "glGenFramebuffersEXT", "pfn_glGenFramebuffers, ");
		lookup(g_gl.glCheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT", "pfn_glCheckFramebufferStatus, ");
		lookup(g_gl.glFramebufferTexture2DEXT, "glFramebufferTexture2DEXT", "pfn_glFramebufferTexture2D, ");
		if (!missing.empty())
		{
			m_usefbo = false;
			if (print)
				osd_print_warning("OpenGL: FBO not supported, missing: %s\n", missing);
		}
	}

	if (print)
	{
		if (m_usevbo)
			osd_print_verbose("OpenGL: VBO supported\n");
		else
			osd_print_warning("OpenGL: VBO not supported\n");
		if (m_usepbo)
			osd_print_verbose("OpenGL: PBO supported\n");
		else
			osd_print_warning("OpenGL: PBO not supported\n");
		if (m_usefbo)
			osd_print_verbose("OpenGL: FBO supported\n");
		else
			osd_print_warning("OpenGL: FBO not supported\n");
	}
	// The texture helpers see only m_caps, so the flag is copied again after the lookups may have
	// cleared it; a stale value would let them choose a pixel buffer texture with no functions
	// behind it.
	m_caps.usepbo = m_usepbo;

	if (m_caps.useglsl)
	{
		// The shader path selects texture units for the bitmap and for the multipass textures,
		// which is impossible without this call.
		if (!g_gl.glActiveTextureARB)
		{
			m_caps.useglsl = false;
			if (print)
				osd_print_warning("OpenGL: GLSL disabled, glActiveTexture(ARB) not supported\n");
		}
	}
	if (m_caps.useglsl)
	{
		m_shaders = glsl_shader_set::create(*m_context);
		if (!m_shaders)
		{
			m_caps.useglsl = false;
			if (print)
				osd_print_warning("OpenGL: GLSL supported, but shader instantiation failed - disabled\n");
		}
	}
	if (m_caps.useglsl)
	{
		std::shared_ptr<osd_window> const win = window();
		// GLSL works only with unscaled pictures here. The shaders just made are dropped again, so
		// that m_shaders exists only while the flag is set.
		if (win && win->prescale() != 1)
		{
			m_caps.useglsl = false;
			m_shaders.reset();
			if (print)
				osd_print_warning("OpenGL: GLSL supported, but disabled due to: prescale !=1 \n");
		}
	}

	if (m_caps.useglsl)
	{
		// The programs do the filtering, so screen textures created from now on are sampled with
		// GL_NEAREST. This changes the shared video settings, not just this renderer.
		video_config.filter = false;
		load_glsl_passes();
	}
	else if (print)
	{
		osd_print_verbose("OpenGL: using vid filter: %d\n", video_config.filter ? 1 : 0);
	}
}

// Builds the pass table m_glsl_program: first the bitmap shaders, then the screen shaders, and a
// built-in filter only if neither gave a pass. Passes are numbered without gaps, because a shader
// that fails to load is reported and skipped without advancing the count. With two bitmap shaders
// and one screen shader, passes 0 and 1 are bitmap passes, last_vorn_pass is 1, pass 2 is the
// screen pass and glsl_passes ends as 3.
void renderer_ogl::load_glsl_passes()
{
	m_glsl_filter = 0;
	m_caps.glsl_passes = 0;
	m_caps.last_vorn_pass = 0;
	for (auto &program : m_glsl_program)
		program = 0;

	// A reference, so each increment below is at once visible in m_caps.
	int &passes = m_caps.glsl_passes;
	for (int i = 0; i < osd_video_settings::MAX_GLSL_SHADERS; ++i)
	{
		char const *const name = video_config.glsl_shader_vorn[i];
		if (!name)
			continue;
		// A second pass has to read what the first one drew, and that needs a frame buffer object
		// to draw into.
		if (!m_usefbo && passes == 1)
		{
			osd_print_verbose("OpenGL: GLSL multipass not supported, due to unsupported FBO. Skipping followup shader\n");
			break;
		}
		// The add functions return nonzero on failure.
		if (m_shaders->add_vorn_bitmap_shader(name, passes))
		{
			osd_print_error("OpenGL: GLSL loading vorn bitmap shader %d failed (%s)\n", i, name);
		}
		else
		{
			m_glsl_filter = GLSL_FILTER_CUSTOM;
			osd_print_verbose("OpenGL: GLSL using vorn bitmap shader filter %d: '%s'\n", passes, name);
			m_caps.last_vorn_pass = passes;
			m_glsl_program[passes] = m_shaders->filter_program(GLSL_FILTER_CUSTOM, passes);
			++passes;
		}
	}

	if (video_config.glsl_shader_scrn_num > 0 && passes == 0)
		osd_print_verbose("OpenGL: GLSL cannot use screen bitmap shader without bitmap shader\n");

	// Screen shaders work on the result of the bitmap passes, so they need at least one such pass
	// and frame buffer objects.
	for (int i = 0; i < osd_video_settings::MAX_GLSL_SHADERS && m_usefbo && passes > 0; ++i)
	{
		char const *const name = video_config.glsl_shader_scrn[i];
		if (!name)
			continue;
		// Screen shaders count from zero on their own. With passes 2 and last_vorn_pass 1 the
		// first one gets index 2 - 1 - 1 = 0, the next one 1.
		int const index = passes - m_caps.last_vorn_pass - 1;
		if (m_shaders->add_screen_shader(name, index))
		{
			osd_print_error("OpenGL: GLSL loading screen bitmap shader %d failed (%s)\n", i, name);
		}
		else
		{
			osd_print_verbose("OpenGL: GLSL using screen bitmap shader filter %d: '%s'\n", passes, name);
			m_glsl_program[passes] = m_shaders->screen_program(index);
			++passes;
		}
	}

	if (passes == 0 && video_config.glsl_filter >= GLSL_FILTER_PLAIN && video_config.glsl_filter <= GLSL_FILTER_BICUBIC)
	{
		passes = 1;
		m_caps.last_vorn_pass = 0;
		m_glsl_filter = video_config.glsl_filter;
		m_glsl_program[0] = m_shaders->filter_program(m_glsl_filter, 0);
		osd_print_verbose("OpenGL: GLSL using shader filter '%s', idx: %d, num %d (vid filter: %d)\n",
				glsl_filter_name(m_glsl_filter), m_glsl_filter, passes, video_config.filter ? 1 : 0);
	}
}


//**************************************************************************
//  THE FRAME
//**************************************************************************

void renderer_ogl::apply_blend_mode(int mode)
{
	// Remembers the mode last set to spare GL calls; code that changes the blend state directly
	// must update m_last_blendmode as well, as render_frame does. For a source of 0.8 with alpha
	// 0.25 over a destination of 0.4, alpha gives 0.2 + 0.3 = 0.5, multiply gives 0.8 * 0.4 = 0.32
	// and add gives 0.2 + 0.4 = 0.6.
	if (mode == m_last_blendmode)
		return;
	switch (mode)
	{
	case BLENDMODE_NONE:
		g_gl.glDisable(GL_BLEND);
		break;
	case BLENDMODE_ALPHA:
		g_gl.glEnable(GL_BLEND);
		g_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		break;
	case BLENDMODE_RGB_MULTIPLY:
		g_gl.glEnable(GL_BLEND);
		g_gl.glBlendFunc(GL_DST_COLOR, GL_ZERO);
		break;
	case BLENDMODE_ADD:
		g_gl.glEnable(GL_BLEND);
		g_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		break;
	default:
		break;
	}
	m_last_blendmode = mode;
}

// Writes the corners in the order top left, top right, bottom right, bottom left, which GL_QUADS
// needs to get an uncrossed outline. GL was given the address of m_vertices once and reads it at
// each glDrawArrays, so overwriting the array in place is enough.
void renderer_ogl::set_quad(float x0, float y0, float x1, float y1)
{
	m_vertices[0] = x0; m_vertices[1] = y0;
	m_vertices[2] = x1; m_vertices[3] = y0;
	m_vertices[4] = x1; m_vertices[5] = y1;
	m_vertices[6] = x0; m_vertices[7] = y1;
}

int renderer_ogl::render_frame(int update)
{
	std::shared_ptr<osd_window> const win = window();
	// The shared pointer keeps the window alive for the whole frame. Without a window or a working
	// context there is nothing to draw on, and the frame is dropped quietly.
	if (!win || !m_context || m_context->error_text())
		return 0;

	int width = 0, height = 0;
	win->client_size(width, height);
	if ((flags() & FLAG_SIZE_CHANGED) || width != m_width || height != m_height)
	{
		// Shader textures and their frame buffers depend on the window size, so nothing is kept
		// across a resize. This runs before m_width and m_height change, and it clears
		// m_initialized, which brings the setup below into play again.
		destroy_all_textures();
		m_width = width;
		m_height = height;
		// Several buffers may take turns on the screen, so the clearing is repeated for three
		// frames and not done once.
		m_blittimer = 3;
		m_init_context = true;
		clear_flags(FLAG_SIZE_CHANGED);
	}
	m_caps.view_width = m_width;
	m_caps.view_height = m_height;

	// Another window's context may be current by now, and destroy_all_textures can return before
	// it activates this one.
	m_context->activate_context();

	if (m_init_context)
	{
		g_gl.glShadeModel(GL_SMOOTH);
		g_gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
		g_gl.glClearDepth(1.0);
		g_gl.glEnable(GL_DEPTH_TEST);
		g_gl.glDepthFunc(GL_LEQUAL);
		g_gl.glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
	}

	if (m_blittimer > 0 || (flags() & FLAG_FULL_CLEAR))
	{
		g_gl.glClear(GL_COLOR_BUFFER_BIT);
		if (m_blittimer > 0)
			--m_blittimer;
	}

	// Entry points and shaders are made here and not in create, as this place is also reached
	// after destroy_all_textures has dropped the shaders.
	if (!m_initialized)
		load_extensions();
	if (!m_initialized || m_surf_w != m_width || m_surf_h != m_height)
	{
		m_surf_w = m_width;
		m_surf_h = m_height;
		g_gl.glDisable(GL_DEPTH_TEST);
		g_gl.glEnable(GL_LINE_SMOOTH);
		g_gl.glEnable(GL_POINT_SMOOTH);
		g_gl.glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
		g_gl.glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
		g_gl.glEnable(GL_BLEND);
		g_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		// Keeps the remembered mode equal to the blend function just set; otherwise
		// apply_blend_mode could skip a change that is needed.
		m_last_blendmode = BLENDMODE_ALPHA;
		g_gl.glViewport(0, 0, m_width, m_height);
		g_gl.glMatrixMode(GL_PROJECTION);
		g_gl.glLoadIdentity();
		// Puts the origin at the top left with y running down, in pixels, as the primitives'
		// bounds are. In a 640x480 window the point (320, 120) lands at x = 0 and y = 1 - 2 * 120
		// / 480 = 0.5 in GL's own range of -1 to 1.
		g_gl.glOrtho(0.0, double(m_width), double(m_height), 0.0, 0.0, -1.0);
		g_gl.glMatrixMode(GL_MODELVIEW);
		g_gl.glLoadIdentity();
		if (!m_initialized)
		{
			// No array buffer may be bound here, or GL would take the address of m_vertices as an
			// offset into that buffer. destroy_all_textures unbinds it before it clears
			// m_initialized, which keeps this true on later setups.
			g_gl.glEnableClientState(GL_VERTEX_ARRAY);
			g_gl.glVertexPointer(2, GL_FLOAT, 0, m_vertices);
			m_initialized = true;
		}
	}

	primitive_list *const list = win->pending_primlist();
	{
		// The lock covers the walk and also the uploads, which read the pictures the list refers
		// to. The scope ends before the buffers are presented, so a wait for vertical sync does
		// not hold up whoever fills the list.
		list_lock lock(list);
		// Consecutive lines, or consecutive points, share one glBegin and glEnd pair. Every path
		// that leaves a run has to call glEnd, because GL accepts little more than colours and
		// vertices in between.
		enum { RUN_NONE, RUN_LINES, RUN_POINTS } pending = RUN_NONE;
		for (render_primitive const *prim = list ? list->first() : nullptr; prim; prim = prim->next())
		{
			switch (prim->type)
			{
			case render_primitive::LINE:
			{
				// A line whose ends coincide has no length and would leave no pixels as GL_LINES,
				// so it is drawn as a point.
				bool const point = (prim->bounds.x1 - prim->bounds.x0) == 0.0f && (prim->bounds.y1 - prim->bounds.y0) == 0.0f;
				auto const kind = point ? RUN_POINTS : RUN_LINES;
				bool const start = pending != kind;
				if (start)
				{
					if (pending != RUN_NONE)
						g_gl.glEnd();
					// Blend mode and line width are set before glBegin, since GL rejects such
					// changes inside a run.
					apply_blend_mode(int(PRIMFLAG_GET_BLENDMODE(prim->flags)));
				}
				g_gl.glColor4f(prim->color.r, prim->color.g, prim->color.b, prim->color.a);
				if (start)
				{
					g_gl.glLineWidth(prim->width);
					g_gl.glBegin(point ? GL_POINTS : GL_LINES);
					pending = kind;
				}
				g_gl.glVertex2f(prim->bounds.x0, prim->bounds.y0);
				if (!point)
					g_gl.glVertex2f(prim->bounds.x1, prim->bounds.y1);
				break;
			}

			case render_primitive::QUAD:
			{
				if (pending != RUN_NONE)
				{
					g_gl.glEnd();
					pending = RUN_NONE;
				}
				g_gl.glColor4f(prim->color.r, prim->color.g, prim->color.b, prim->color.a);
				apply_blend_mode(int(PRIMFLAG_GET_BLENDMODE(prim->flags)));
				// Pass 0 is bound here, which also tells the kind of texture; the loop below binds
				// only the later passes.
				ogl_texture_info *const texture = bind_texture_for_primitive(*prim, 0);
				if (texture && texture->type == TEXTURE_TYPE_SHADER)
				{
					for (int pass = 0; pass < m_caps.glsl_passes; ++pass)
					{
						// Only the last bitmap pass places the picture at its position in the
						// window. The passes before it fill a texture of the picture's size and
						// those after it process the whole window image, so both draw a quad over
						// the full coordinate range, which the current viewport maps to the whole
						// target.
						if (pass == m_caps.last_vorn_pass)
							set_quad(prim->bounds.x0, prim->bounds.y0, prim->bounds.x1, prim->bounds.y1);
						else
							set_quad(0.0f, 0.0f, float(m_width), float(m_height));
						if (pass > 0)
							bind_texture_for_primitive(*prim, pass);
						g_gl.glDrawArrays(GL_QUADS, 0, 4);
					}
				}
				else
				{
					// Also taken without a texture, for a plain quad or one whose texture could
					// not be created; the quad then shows its colour alone.
					set_quad(prim->bounds.x0, prim->bounds.y0, prim->bounds.x1, prim->bounds.y1);
					g_gl.glDrawArrays(GL_QUADS, 0, 4);
				}
				// Otherwise the texture or program would still apply to the lines and plain quads
				// that follow.
				if (texture)
					unbind_texture(*texture);
				break;
			}

			default:
				// Closes the run before the exception leaves, so the context is not left between
				// glBegin and glEnd.
				if (pending != RUN_NONE)
					g_gl.glEnd();
				throw emu_fatalerror("Unexpected render_primitive type");
			}
		}
		if (pending != RUN_NONE)
			g_gl.glEnd();
	}

	m_init_context = false;
	// the ImGui debugger's latest frame goes over the screen
	imgui_layer::draw_latest_frame(*m_context);
	m_context->present_buffers();
	return 0;
}


//**************************************************************************
//  TEXTURES
//**************************************************************************

void renderer_ogl::destroy_texture(ogl_texture_info &texture)
{
	// Frees the GL names of a record, in whatever state creation left it. The tests do more than
	// save calls: a name can be nonzero only if its extension's functions were loaded, so a
	// missing function is never called through a null pointer.
	if (texture.texCoordBufferName)
		g_gl.glDeleteBuffers(1, &texture.texCoordBufferName);
	if (texture.pbo)
		g_gl.glDeleteBuffers(1, &texture.pbo);
	if (texture.mpass_fbo_vorn[0] || texture.mpass_fbo_vorn[1])
		g_gl.glDeleteFramebuffersEXT(2, texture.mpass_fbo_vorn);
	if (texture.mpass_texture_vorn[0] || texture.mpass_texture_vorn[1])
		g_gl.glDeleteTextures(2, texture.mpass_texture_vorn);
	if (texture.mpass_fbo_scrn[0] || texture.mpass_fbo_scrn[1])
		g_gl.glDeleteFramebuffersEXT(2, texture.mpass_fbo_scrn);
	if (texture.mpass_texture_scrn[0] || texture.mpass_texture_scrn[1])
		g_gl.glDeleteTextures(2, texture.mpass_texture_scrn);
	if (texture.texture)
		g_gl.glDeleteTextures(1, &texture.texture);
	// Back to an empty record, which also frees the conversion buffer and keeps the names from
	// being deleted twice.
	texture = ogl_texture_info();
}

// Empties the table but leaves the shaders and the setup alone, unlike destroy_all_textures. Each
// picture gets a new record and a full upload when it is next drawn. The context must be active.
void renderer_ogl::flush_texture_table()
{
	g_gl.glFinish();
	m_textures.clear([this] (ogl_texture_info &texture) { destroy_texture(texture); });
}

// Undoes the whole GL setup, with textures, shaders and client state, and leaves the renderer as
// it was before its first frame. Does nothing if no setup took place.
void renderer_ogl::destroy_all_textures()
{
	if (!m_initialized)
		return;
	std::shared_ptr<osd_window> const win = window();
	if (!win || !m_context)
		return;

	m_context->activate_context();
	list_lock lock(win->pending_primlist());

	g_gl.glFinish();
	if (m_caps.useglsl)
	{
		g_gl.glUseProgramObjectARB(0);
		// Counts down so that unit 0 is the active one afterwards, which the single-texture code
		// takes for granted.
		for (int unit = 3; unit >= 0; --unit)
		{
			g_gl.glActiveTextureARB(GL_TEXTURE0 + unit);
			g_gl.glBindTexture(GL_TEXTURE_2D, 0);
		}
	}
	if (m_caps.usetexturerect)
	{
		g_gl.glBindTexture(GL_TEXTURE_RECTANGLE, 0);
		g_gl.glDisable(GL_TEXTURE_RECTANGLE);
	}
	g_gl.glDisable(GL_TEXTURE_2D);
	g_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	// Needed for the next setup too: with a buffer still bound, glVertexPointer would read its
	// address as an offset.
	if (m_usevbo)
		g_gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
	if (m_usepbo)
		g_gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
	g_gl.glFinish();
	g_gl.glDisableClientState(GL_VERTEX_ARRAY);

	m_textures.clear([this] (ogl_texture_info &texture) { destroy_texture(texture); });
	if (m_caps.useglsl)
		m_shaders.reset();
	// Makes the next render_frame load the entry points and shaders again.
	m_initialized = false;
}

// Settles the kind of texture, then its sizes. rawwidth and rawheight are the part that gets
// filled, the _create sizes are what GL allocates, and these can be larger where sides must be
// powers of 2. Exceeding the limit is only reported, once, and creation goes on.
void renderer_ogl::compute_texture_size(ogl_texture_info &texture, texture_info const &info)
{
	texture.borderpix = 0;
	ogl_choose_texture_type(texture, m_caps, info.rowpixels);
	ogl_fit_texture_size(texture, m_caps, int(info.width), int(info.height));

	if ((texture.rawwidth_create > m_caps.max_width || texture.rawheight_create > m_caps.max_height) && !s_too_big_printed)
	{
		s_too_big_printed = true;
		osd_print_warning("Texture too big! (wanted: %dx%d, max is %dx%d)\n", texture.rawwidth_create, texture.rawheight_create, m_caps.max_width, m_caps.max_height);
	}

	bool const quiet = texture.nocopy && texture.type != TEXTURE_TYPE_DYNAMIC && texture.type != TEXTURE_TYPE_SHADER &&
			(texture.format == OGL_TEXFORMAT_ARGB32 || texture.format == OGL_TEXFORMAT_YUV16 || texture.format == OGL_TEXFORMAT_YUV16_PALETTED);
	if (!quiet)
	{
		ogl_texformat_desc const &desc = ogl_texformats[texture.format];
		osd_print_verbose("GL texture: copy %d, shader %d, dynamic %d, %dx%d %dx%d [%s, Equal: %d, Palette: %d,\n"
				"            scale %dx%d, border %d, pitch %d,%d/%d], bytes/pix %d\n",
				texture.nocopy ? 0 : 1, texture.type == TEXTURE_TYPE_SHADER ? 1 : 0, texture.type == TEXTURE_TYPE_DYNAMIC ? 1 : 0,
				texture.rawwidth, texture.rawheight, texture.rawwidth_create, texture.rawheight_create,
				desc.name, desc.equal ? 1 : 0, desc.palette ? 1 : 0,
				texture.xprescale, texture.yprescale, texture.borderpix, int(info.rowpixels), texture.rawwidth, m_caps.max_width, 4);
	}
}

// Makes the record and its GL objects and hands the record to the table, which owns it from then
// on; the pointer returned is a loan. Returns null only if the shader setup fails. The texture
// holds no picture yet, and its target, or program 0 of the shaders, is left active for the
// caller.
ogl_texture_info *renderer_ogl::texture_create(texture_info const &info, u32 flags)
{
	auto texture = std::make_unique<ogl_texture_info>();
	texture->hash = ogl_texture_hash(flags, info.base);
	texture->flags = flags;
	texture->texinfo = info;
	// No picture has been uploaded, and this value makes the comparison in
	// bind_texture_for_primitive fail, so the first use uploads.
	texture->texinfo.seqid = ~u32(0);
	// Only screen pictures are enlarged in advance; artwork and text keep their own size.
	int const prescale = (flags & PRIMFLAG_SCREENTEX_MASK) ? m_caps.window_prescale : 1;
	texture->xprescale = texture->yprescale = prescale;

	int const format = ogl_source_format(PRIMFLAG_GET_TEXFORMAT(flags), info.palette != nullptr);
	if (format < 0)
		osd_print_error("Unknown textureformat %d\n", int(PRIMFLAG_GET_TEXFORMAT(flags)));
	// An unknown format is reported and then handled as ARGB32, so the code below has a valid
	// table index.
	texture->format = format < 0 ? OGL_TEXFORMAT_ARGB32 : format;

	compute_texture_size(*texture, info);

	if (texture->type == TEXTURE_TYPE_SHADER)
	{
		if (create_shader_texture(*texture, flags))
		{
			// A failed shader setup can leave some of its names generated; they are all stored in
			// the record, so this frees them.
			destroy_texture(*texture);
			return nullptr;
		}
	}
	else
	{
		if (m_caps.useglsl)
			g_gl.glUseProgramObjectARB(0);
		g_gl.glGenTextures(1, &texture->texture);
		g_gl.glEnable(texture->texTarget);
		g_gl.glBindTexture(texture->texTarget, texture->texture);
		// Allocates the storage without filling it. The null pointer means this only while no
		// pixel buffer is bound, which unbind_texture takes care of after each dynamic texture.
		g_gl.glTexImage2D(texture->texTarget, 0, UPLOAD_STORAGE, texture->rawwidth_create, texture->rawheight_create,
				texture->borderpix ? 1 : 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
		GLint const filter = ((flags & PRIMFLAG_SCREENTEX_MASK) && video_config.filter) ? GL_LINEAR : GL_NEAREST;
		// Also needed for the texture to work at all: GL's default minifying filter wants mipmaps,
		// and there are none.
		g_gl.glTexParameteri(texture->texTarget, GL_TEXTURE_MIN_FILTER, filter);
		g_gl.glTexParameteri(texture->texTarget, GL_TEXTURE_MAG_FILTER, filter);
		// Rectangle textures do not support GL_REPEAT, so wrapping is granted to ordinary 2D
		// textures only.
		GLint const wrap = (texture->texTarget == GL_TEXTURE_2D && (flags & PRIMFLAG_TEXWRAP_MASK)) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
		g_gl.glTexParameteri(texture->texTarget, GL_TEXTURE_WRAP_S, wrap);
		g_gl.glTexParameteri(texture->texTarget, GL_TEXTURE_WRAP_T, wrap);
	}

	if (texture->type == TEXTURE_TYPE_DYNAMIC)
	{
		g_gl.glGenBuffers(1, &texture->pbo);
		g_gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, texture->pbo);
		// Four bytes a texel: a 320x240 picture takes 307200 bytes.
		g_gl.glBufferData(GL_PIXEL_UNPACK_BUFFER, GLsizeiptr(texture->rawwidth) * texture->rawheight * 4, nullptr, GL_STREAM_DRAW);
	}

	// Converted rows need a place in memory, unless they go straight into the mapped pixel buffer
	// or the source can be uploaded as it is.
	if (!texture->nocopy && texture->type != TEXTURE_TYPE_DYNAMIC)
		texture->data = std::make_unique<u32[]>(std::size_t(texture->rawwidth) * texture->rawheight);

	// Taken before the move; the record stays at the same address when its ownership passes to the
	// table.
	ogl_texture_info *const result = texture.get();
	m_textures.insert(std::move(texture), [this] (ogl_texture_info &old)
	{
		// Lets drawing that still uses the old record's texture finish before its names are
		// deleted.
		g_gl.glFinish();
		destroy_texture(old);
	});

	if (m_usevbo)
	{
		g_gl.glGenBuffers(1, &result->texCoordBufferName);
		g_gl.glBindBuffer(GL_ARRAY_BUFFER, result->texCoordBufferName);
		// Sets the buffer's size once; later binds only replace the contents with glBufferSubData,
		// which cannot enlarge it.
		g_gl.glBufferData(GL_ARRAY_BUFFER, sizeof(result->texCoord), result->texCoord.data(), GL_STREAM_DRAW);
		g_gl.glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
	}
	else
	{
		g_gl.glTexCoordPointer(2, GL_FLOAT, 0, result->texCoord.data());
	}
	return result;
}

// Sends the picture up by one of three routes: straight from the source when no conversion is
// needed, through the record's own buffer, or through a mapped pixel buffer. The texture is left
// bound, which the caller relies on for drawing.
void renderer_ogl::upload(ogl_texture_info &texture, texture_info const &info, u32 flags)
{
	u32 *dest;
	if (texture.type == TEXTURE_TYPE_DYNAMIC)
	{
		g_gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, texture.pbo);
		// Mapping can fail and return null; then conversion, unmapping and upload are all skipped
		// and the texture keeps its former picture.
		dest = static_cast<u32 *>(g_gl.glMapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY));
	}
	else if (texture.nocopy)
	{
		dest = nullptr;
	}
	else
	{
		dest = texture.data.get();
	}

	if (!texture.nocopy && dest && !ogl_convert_texture(texture, info, flags, dest))
		osd_print_error("Unknown texture blendmode=%d format=%d\n", int(PRIMFLAG_GET_BLENDMODE(flags)), int(PRIMFLAG_GET_TEXFORMAT(flags)));

	void const *const pixels = texture.nocopy ? info.base : static_cast<void const *>(dest);
	// The distance between rows in texels. A source 320 texels wide with rowpixels of 336 makes GL
	// skip 16 texels after each row, while converted rows follow each other without a gap.
	GLint const rowlength = texture.nocopy ? GLint(info.rowpixels) : texture.rawwidth;
	if (texture.type == TEXTURE_TYPE_SHADER)
	{
		g_gl.glActiveTextureARB(GL_TEXTURE0);
		g_gl.glBindTexture(texture.texTarget, texture.texture);
		g_gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, rowlength);
		g_gl.glTexSubImage2D(texture.texTarget, 0, 0, 0, texture.rawwidth, texture.rawheight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
	}
	else if (texture.type == TEXTURE_TYPE_DYNAMIC)
	{
		g_gl.glBindTexture(texture.texTarget, texture.texture);
		g_gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.rawwidth);
		if (dest)
		{
			// GL may not read from a buffer that is still mapped, so this has to come before the
			// copy.
			g_gl.glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
			// With the pixel buffer bound, the null pointer is offset 0 into it and not a missing
			// picture.
			g_gl.glTexSubImage2D(texture.texTarget, 0, 0, 0, texture.rawwidth, texture.rawheight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
		}
	}
	else
	{
		g_gl.glBindTexture(texture.texTarget, texture.texture);
		g_gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, rowlength);
		if (pixels)
			g_gl.glTexSubImage2D(texture.texTarget, 0, 0, 0, texture.rawwidth, texture.rawheight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
	}
}

// Makes everything ready for glDrawArrays: program, picture, uniforms and coordinates for the
// given pass. Pass 0 has to come first, as only it uploads and, for a new picture, creates the
// record that later passes find. Returns null if there is no texture to use.
ogl_texture_info *renderer_ogl::bind_texture_for_primitive(render_primitive const &prim, int pass)
{
	// untextured quads have no record
	if (!prim.texture.base)
		return nullptr;

	ogl_texture_info *texture = m_textures.find(prim.texture, prim.flags);
	if (texture)
	{
		if (texture->type == TEXTURE_TYPE_SHADER)
		{
			// Chosen before the uniforms are set below, because GL writes uniforms into the
			// program in use.
			g_gl.glUseProgramObjectARB(m_glsl_program[pass]);
		}
		else
		{
			if (texture->type == TEXTURE_TYPE_DYNAMIC)
				g_gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, texture->pbo);
			g_gl.glEnable(texture->texTarget);
		}
	}
	else
	{
		// Creation already leaves the target enabled and the pixel buffer bound, or program 0 in
		// use, so the steps of the branch above are not repeated.
		texture = texture_create(prim.texture, prim.flags);
		if (!texture)
			return nullptr;
	}

	if (texture->type == TEXTURE_TYPE_SHADER)
	{
		{
			// a primitive without a container is shown unadjusted
			render_container::user_settings const defaults;
			render_container::user_settings const &settings = prim.container ? prim.container->get_user_settings() : defaults;
			GLfloat const attributes[4] = { settings.m_gamma, settings.m_contrast, settings.m_brightness, 0.0f };
			// A custom shader need not have this uniform. Its location is then -1, and GL ignores
			// the write without an error.
			GLint const location = g_gl.glGetUniformLocationARB(m_glsl_program[pass], "vid_attributes");
			g_gl.glUniform4fvARB(location, 1, attributes);
			if (g_gl.glGetError() != GL_NO_ERROR)
				osd_print_verbose("GLSL: could not set 'vid_attributes' for shader prog idx %d\n", pass);
		}
		// With a single pass the quad is drawn straight to the window, and there are no
		// intermediate textures to swap.
		if (m_caps.glsl_passes > 1)
			flip_multipass(*texture, pass);
	}

	// The sequence number tells whether the source changed. An unchanged picture is only bound, so
	// it costs no upload however often it is drawn.
	if (pass == 0 && texture->texinfo.seqid != prim.texture.seqid)
	{
		texture->texinfo.seqid = prim.texture.seqid;
		upload(*texture, prim.texture, prim.flags);
	}
	else
	{
		// the bitmap always sits on the first unit for the programs
		if (texture->type == TEXTURE_TYPE_SHADER && pass == 0)
			g_gl.glActiveTextureARB(GL_TEXTURE0);
		// In later passes this acts on the unit flip_multipass left active. Between the first and
		// the last pass that is the unit of the texture being drawn into, so the bitmap takes its
		// place there and the target is not bound for reading.
		g_gl.glBindTexture(texture->texTarget, texture->texture);
	}

	// Done for every quad and not only after uploads, since quads sharing one texture can show
	// different parts or orientations of it.
	ogl_update_texture_coords(*texture, m_caps, prim, pass);
	g_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	if (m_usevbo)
	{
		g_gl.glBindBuffer(GL_ARRAY_BUFFER, texture->texCoordBufferName);
		g_gl.glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(texture->texCoord), texture->texCoord.data());
		g_gl.glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
	}
	else
	{
		// GL reads this array when the quad is drawn, so the record must stay alive until then.
		g_gl.glTexCoordPointer(2, GL_FLOAT, 0, texture->texCoord.data());
	}
	return texture;
}

void renderer_ogl::unbind_texture(ogl_texture_info const &texture)
{
	if (texture.type == TEXTURE_TYPE_SHADER)
	{
		g_gl.glUseProgramObjectARB(0);
	}
	else
	{
		// While a pixel buffer is bound, GL takes the pointers of texture uploads as offsets into
		// it, so the next upload from ordinary memory would read from the wrong place.
		if (texture.type == TEXTURE_TYPE_DYNAMIC)
			g_gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
		g_gl.glDisable(texture.texTarget);
	}
}


//**************************************************************************
//  SHADER TEXTURES AND MULTIPASS
//**************************************************************************

int renderer_ogl::create_shader_texture(ogl_texture_info &texture, u32 flags)
{
	// Prepares a texture for the GLSL path: fixed uniforms of each program, the intermediate
	// textures if there are several passes, then the bitmap texture itself. Returns 0 on success
	// and -1 on failure; the caller then frees whatever was made.
	int surf_w = m_width, surf_h = m_height;
	if (texture.texpow2)
	{
		surf_w = gl_round_to_pow2(surf_w);
		surf_h = gl_round_to_pow2(surf_h);
	}

	int const passes = m_caps.glsl_passes;
	int const last_vorn = m_caps.last_vorn_pass;
	if (passes > 1)
	{
		texture.mpass_dest_idx = 0;
		// The two intermediate textures have units of their own, away from unit 0, where the
		// bitmap stays available to the programs.
		texture.mpass_texture_units[0] = GL_TEXTURE3;
		texture.mpass_texture_units[1] = GL_TEXTURE2;
	}

	for (int i = 0; i < passes; ++i)
	{
		GLhandleARB const program = m_glsl_program[i];
		// Each program has to be in use while its uniforms are written. They are stored in the
		// program and survive switching to another one.
		g_gl.glUseProgramObjectARB(program);
		if (i <= last_vorn)
		{
			g_gl.glUniform1iARB(g_gl.glGetUniformLocationARB(program, "color_texture"), 0);
			gl_check_error(1, THIS_FILE, __LINE__);
		}
		// Programs get both the filled size and the allocated size, since coordinates are relative
		// to the allocated one. A 320x240 picture in a 512x256 texture ends at 320 / 512 = 0.625
		// across and 240 / 256 = 0.9375 down.
		GLfloat const color_sz[2] = { GLfloat(texture.rawwidth), GLfloat(texture.rawheight) };
		g_gl.glUniform2fvARB(g_gl.glGetUniformLocationARB(program, "color_texture_sz"), 1, color_sz);
		gl_check_error(1, THIS_FILE, __LINE__);
		GLfloat const color_pow2_sz[2] = { GLfloat(texture.rawwidth_create), GLfloat(texture.rawheight_create) };
		g_gl.glUniform2fvARB(g_gl.glGetUniformLocationARB(program, "color_texture_pow2_sz"), 1, color_pow2_sz);
		gl_check_error(1, THIS_FILE, __LINE__);
		GLfloat const screen_sz[2] = { GLfloat(m_width), GLfloat(m_height) };
		g_gl.glUniform2fvARB(g_gl.glGetUniformLocationARB(program, "screen_texture_sz"), 1, screen_sz);
		gl_check_error(1, THIS_FILE, __LINE__);
		GLfloat const screen_pow2_sz[2] = { GLfloat(surf_w), GLfloat(surf_h) };
		g_gl.glUniform2fvARB(g_gl.glGetUniformLocationARB(program, "screen_texture_pow2_sz"), 1, screen_pow2_sz);
		gl_check_error(1, THIS_FILE, __LINE__);
	}
	// The caller sets the uniforms of pass 0 next without choosing a program again.
	g_gl.glUseProgramObjectARB(m_glsl_program[0]);

	if (passes > 1)
	{
		// Two textures of each kind, because a pass may not read the texture it draws into: one is
		// the source while the other is the target, and they swap after every pass.
		g_gl.glGenFramebuffersEXT(2, texture.mpass_fbo_vorn);
		g_gl.glGenTextures(2, texture.mpass_texture_vorn);
		for (int i = 0; i < 2; ++i)
			if (create_fbo_texture(texture.mpass_texture_units[i], texture.mpass_texture_vorn[i], texture.mpass_fbo_vorn[i],
					texture.rawwidth_create, texture.rawheight_create))
				return -1;
		// create_fbo_texture leaves its frame buffer bound, and without this the following quads
		// would miss the window.
		g_gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
		osd_print_verbose("GL texture: mpass vorn-bmp   2x %dx%d (pow2 %dx%d)\n", texture.rawwidth, texture.rawheight, texture.rawwidth_create, texture.rawheight_create);

		// True only if screen passes follow the bitmap passes. With 3 passes and last_vorn 1, 2 >
		// 1 asks for window-sized textures; with 2 passes, 1 > 1 does not, as the last bitmap pass
		// draws to the window.
		if (passes - 1 > last_vorn)
		{
			g_gl.glGenFramebuffersEXT(2, texture.mpass_fbo_scrn);
			g_gl.glGenTextures(2, texture.mpass_texture_scrn);
			for (int i = 0; i < 2; ++i)
				if (create_fbo_texture(texture.mpass_texture_units[i], texture.mpass_texture_scrn[i], texture.mpass_fbo_scrn[i], surf_w, surf_h))
					return -1;
			g_gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
			osd_print_verbose("GL texture: mpass screen-bmp 2x %dx%d (pow2 %dx%d)\n", m_width, m_height, surf_w, surf_h);
		}
	}

	g_gl.glGenTextures(1, &texture.texture);
	g_gl.glActiveTextureARB(GL_TEXTURE0);
	g_gl.glBindTexture(GL_TEXTURE_2D, texture.texture);
	// Matches the rows of the zero-filled block below, which are as wide as the allocated texture;
	// a row length left by an earlier upload would make GL read past its end.
	g_gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.rawwidth_create);

	GLint avail_w = 0, avail_h = 0;
	if (gl_texture_size_check(GL_TEXTURE_2D, 0, UPLOAD_STORAGE, texture.rawwidth_create, texture.rawheight_create, 0,
			GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &avail_w, &avail_h, 1) != 0)
	{
		osd_print_error("cannot create bitmap texture, req: %dx%d, avail: %dx%d - bail out\n",
				texture.rawwidth_create, texture.rawheight_create, int(avail_w), int(avail_h));
		return -1;
	}
	{
		// Uploads cover only rawwidth by rawheight. The rest of a larger texture would have
		// undefined contents, and a filter that reads beyond the picture's edge would show them,
		// so it is cleared once here.
		std::vector<u32> zero(std::size_t(texture.rawwidth_create) * texture.rawheight_create, 0);
		g_gl.glTexImage2D(GL_TEXTURE_2D, 0, UPLOAD_STORAGE, texture.rawwidth_create, texture.rawheight_create, 0,
				GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, zero.data());
		g_gl.glFinish();
	}
	GLint const filter = ((flags & PRIMFLAG_SCREENTEX_MASK) && video_config.filter) ? GL_LINEAR : GL_NEAREST;
	g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
	g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
	GLint const wrap = (flags & PRIMFLAG_TEXWRAP_MASK) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
	g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
	g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
	gl_check_error(1, THIS_FILE, __LINE__);
	return 0;
}

// Allocates one intermediate texture and attaches it as the colour target of the frame buffer.
// Returns 0 if GL calls the result complete, otherwise -1. The unit stays active and the frame
// buffer stays bound, so the caller has to unbind it.
int renderer_ogl::create_fbo_texture(GLenum unit, GLuint texture, GLuint fbo, int width, int height)
{
	g_gl.glActiveTextureARB(unit);
	g_gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
	g_gl.glBindTexture(GL_TEXTURE_2D, texture);

	GLint avail_w = 0, avail_h = 0;
	if (gl_texture_size_check(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &avail_w, &avail_h, 1) != 0)
	{
		osd_print_error("cannot create fbo texture, req: %dx%d, avail: %dx%d - bail out\n", width, height, int(avail_w), int(avail_h));
		return -1;
	}
	g_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
	// Without mipmaps the default filter would leave the texture unusable for the next pass.
	g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	g_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	g_gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);

	GLenum const status = g_gl.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
	if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
		return 0;
	switch (status)
	{
	case 0: osd_print_error("GL FBO: incomplete, implementation fault\n"); break;
	case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT: osd_print_error("GL FBO: incomplete,incomplete attachment\n"); break;
	case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT: osd_print_error("GL FBO: incomplete,missing attachment\n"); break;
	case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT: osd_print_error("GL FBO: incomplete,attached images must have same dimensions\n"); break;
	case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT: osd_print_error("GL FBO: incomplete,attached images must have same format\n"); break;
	case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT: osd_print_error("GL FBO: incomplete,missing draw buffer\n"); break;
	case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT: osd_print_error("GL FBO: incomplete,missing read buffer\n"); break;
	case GL_FRAMEBUFFER_UNSUPPORTED_EXT: osd_print_error("GL FBO: Unsupported framebuffer format\n"); break;
	default: osd_print_error("GL FBO: incomplete, implementation ERROR\n"); break;
	}
	osd_print_error("FBO error fbo texture - bail out\n");
	return -1;
}

// Swaps the two intermediate textures and chooses the target of the pass. With 3 passes and
// last_vorn 1, starting at index 0: pass 0 draws the bitmap into vorn texture 1, pass 1 reads that
// and draws into screen texture 0, and pass 2 reads that and draws to the window. The program of
// the pass must be in use already.
void renderer_ogl::flip_multipass(ogl_texture_info &texture, int pass)
{
	int const last_vorn = m_caps.last_vorn_pass;
	int const passes = m_caps.glsl_passes;
	// What the previous pass drew into is the source of this one.
	int const src = texture.mpass_dest_idx;
	int const dst = 1 - src;
	texture.mpass_dest_idx = dst;

	if (pass > 0)
	{
		// A sampler takes the number of the unit and not its GL name, so GL_TEXTURE3 is passed as
		// 3. Pass 0 reads only the bitmap and needs no source.
		g_gl.glUniform1iARB(g_gl.glGetUniformLocationARB(m_glsl_program[pass], "mpass_texture"), GLint(texture.mpass_texture_units[src] - GL_TEXTURE0));
		gl_check_error(1, THIS_FILE, __LINE__);
	}

	g_gl.glActiveTextureARB(texture.mpass_texture_units[src]);
	g_gl.glBindTexture(GL_TEXTURE_2D, pass > last_vorn ? texture.mpass_texture_scrn[src] : texture.mpass_texture_vorn[src]);
	g_gl.glActiveTextureARB(texture.mpass_texture_units[dst]);
	g_gl.glBindTexture(GL_TEXTURE_2D, 0);

	// The last pass has no pass to feed, so it draws to the window.
	if (pass >= passes - 1)
	{
		g_gl.glBindTexture(GL_TEXTURE_2D, 0);
		g_gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
		// Here the last bitmap pass is also the final one, so the viewport saved in pass 0 is
		// still on the stack. With screen passes it was restored earlier, at pass last_vorn, and a
		// second pop would underflow the stack.
		if (passes == last_vorn + 1)
			g_gl.glPopAttrib();
		g_gl.glActiveTextureARB(GL_TEXTURE0);
		g_gl.glBindTexture(GL_TEXTURE_2D, 0);
		return;
	}

	// The last bitmap pass already draws into a window-sized texture, as it places the picture in
	// the window; only those before it use the picture-sized ones.
	bool const vorn = pass < last_vorn;
	g_gl.glBindTexture(GL_TEXTURE_2D, vorn ? texture.mpass_texture_vorn[dst] : texture.mpass_texture_scrn[dst]);
	g_gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, vorn ? texture.mpass_fbo_vorn[dst] : texture.mpass_fbo_scrn[dst]);
	if (pass == 0)
	{
		// Saves the window's viewport for the bitmap passes, whose targets have the size of the
		// picture. It must be matched by exactly one pop, either below or in the final pass.
		g_gl.glPushAttrib(GL_VIEWPORT_BIT);
		g_gl.glViewport(0, 0, texture.rawwidth, texture.rawheight);
	}
	// From this pass on the target has the window's size again. If last_vorn is 0, the viewport is
	// saved and restored within the same call.
	if (pass == last_vorn)
		g_gl.glPopAttrib();
	// The target still holds an earlier picture, which would show around the quad or through it
	// when blending is on.
	g_gl.glClear(GL_COLOR_BUFFER_BIT);
}
