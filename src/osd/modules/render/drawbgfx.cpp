// The bgfx renderer: the start check, the kit's start, a window's life, its
// frame and the recording of what window 0 shows.  The drawing of the
// primitive list itself is in drawbgfx_batch.cpp.

#include "drawbgfx.h"
#include "drawbgfx_host.h"

#include "aviwrite.h"

#include "bgfx/chain.h"
#include "bgfx/effect.h"
#include "bgfx/effectmanager.h"
#include "bgfx/shadermanager.h"
#include "bgfx/target.h"
#include "bgfx/targetmanager.h"
#include "bgfx/texture.h"
#include "bgfx/texturemanager.h"
#include "bgfx/view.h"

#include "sdl/video.h"

#include "emucore.h"
#include "render/render.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "corestr.h"
#include "options.h"
#include "osdprint.h"
#include "osdfile.h"
#include "osdlib.h"


#include <cstring>
#include <string>

namespace {

// Runs the bgfx kit for all windows and records window 0. The kit is shared: window 0 starts it in
// create(), the other windows add back buffers of their own, and the static members carry window
// sizes and view numbers from one window to the next. Within a frame, window 0 has to be rendered
// first, since it restarts the view numbering, and the last window in the list submits the whole
// frame. Each window owns its registries, caches and chains, which are built and released in
// dependency order.
char const *const GUI_EFFECTS[4] = { "gui_opaque", "gui_blend", "gui_multiply", "gui_add" };
char const *const SCREEN_EFFECTS[4] = { "screen_opaque", "screen_blend", "screen_multiply", "screen_add" };

constexpr std::uint64_t ATLAS_FLAGS = bgfx::BGFX_SAMPLER_U_CLAMP | bgfx::BGFX_SAMPLER_V_CLAMP | bgfx::BGFX_SAMPLER_POINT;
constexpr std::uint64_t READ_BACK_FLAGS = bgfx::BGFX_TEXTURE_BLIT_DST | bgfx::BGFX_TEXTURE_READ_BACK;

// An option without a value reads as an empty string, so callers can build a std::string from the
// result without a null check.
char const *option_text(core_options const &options, char const *name)
{
	char const *const value = options.value_text(name);
	return value ? value : "";
}

// the kit back end a "bgfx_backend" word asks for; an unknown word is
// reported once, by the kit's real start
bgfx::RendererType::Enum backend_type(core_options const &options, bool report)
{
	// Several words may name one back end, as "dx11" and "d3d11" do. "auto" gives the same Count
	// as the fallback below; its row only keeps it from being reported as unknown.
	static struct { char const *word; bgfx::RendererType::Enum type; } const words[] = {
		{ "auto", bgfx::RendererType::Count },
		{ "d3d9", bgfx::RendererType::Direct3D9 },
		{ "dx11", bgfx::RendererType::Direct3D11 }, { "d3d11", bgfx::RendererType::Direct3D11 },
		{ "dx12", bgfx::RendererType::Direct3D12 }, { "d3d12", bgfx::RendererType::Direct3D12 },
		{ "gles", bgfx::RendererType::OpenGLES },
		{ "glsl", bgfx::RendererType::OpenGL }, { "opengl", bgfx::RendererType::OpenGL },
		{ "vulkan", bgfx::RendererType::Vulkan },
		{ "metal", bgfx::RendererType::Metal } };
	std::string const backend = option_text(options, "bgfx_backend");
	for (auto const &entry : words)
		if (backend == entry.word)
			return entry.type;
	if (report)
		osd_print_verbose("Unknown backend type '%s', going with auto-detection.\n", backend);
	return bgfx::RendererType::Count;
}

// Reads the vsync setting at each call, so the reset after the kit's start and the one after a
// resize of window 0 use the same rule.
std::uint32_t reset_flags()
{
	return video_config.waitvsync ? bgfx::BGFX_RESET_VSYNC : bgfx::BGFX_RESET_NONE;
}

} // anonymous namespace

// These four are shared by all windows. The sizes are indexed by window number; s_current_view is
// the next view number to hand out, s_max_view the highest reached after the chains so far, and
// s_last_frame the number the kit returned for the latest submitted frame.
std::vector<std::pair<std::uint32_t, std::uint32_t>> renderer_bgfx::s_window_sizes;
std::uint32_t renderer_bgfx::s_current_view = 0;
std::uint32_t renderer_bgfx::s_max_view = 0;
std::uint32_t renderer_bgfx::s_last_frame = 0;

// Windows may be stored in any order: storing index 2 first creates three entries, with 0 by 0 for
// the two not yet known.
void renderer_bgfx::store_window_size(std::uint32_t index, std::uint32_t width, std::uint32_t height)
{
	// as many entries as windows
	if (s_window_sizes.size() <= index)
		s_window_sizes.resize(std::size_t(index) + 1, { 0, 0 });
	s_window_sizes[index] = { width, height };
}


//**************************************************************************
//  START AND STOP
//**************************************************************************

bool renderer_bgfx_start(running_machine &machine)
{
	core_options const &options = machine.options();
	std::string const path = option_text(options, "bgfx_path");
	// Opening the directory serves only as a test that it exists; nothing is read from it here.
	if (!osd::directory::open_path(osd_expand_environment(path)))
	{
		osd_print_error("Unable to find the BGFX path %s, please install it or fix the bgfx_path setting to use the BGFX renderer.\n", path);
		// True means failure here, as it does in create().
		return true;
	}

	// These are the same eight names create() loads later. It uses the results without checking
	// them, so a missing effect has to be found here.
	for (char const *const *names : { GUI_EFFECTS, SCREEN_EFFECTS })
		for (int i = 0; i < 4; ++i)
			if (!effect_cache::validate_effect(options, names[i]))
			{
				osd_print_error("BGFX: Unable to load required shaders. Please update the %s folder or adjust your bgfx_path setting.\n", path);
				return true;
			}

	// a display that cannot run the kit falls back before any window exists
	bgfx::Init init;
	init.type = backend_type(options, false);
	init.resolution.width = 64;
	init.resolution.height = 64;
	if (!bgfx_probe_kit(init))
	{
		osd_print_error("BGFX: Unable to start the rendering kit\n");
		return true;
	}
	return false;
}

// Starts the kit on the given window and shuts it down again, so only the answer remains. The
// settings are copied first, which leaves the caller's own window handle unchanged.
bool bgfx_kit_starts_on(void *window, bgfx::Init const &settings)
{
	bgfx::Init init = settings;
	init.platformData.nwh = window;
	bool const started = bgfx::init(init);
	bgfx::shutdown();
	return started;
}

void renderer_bgfx_stop()
{
	// The menu drawing goes first because it holds resources of the kit, which must still be
	// running to release them.
	bgfx::imguiDestroy();
	bgfx::shutdown();
	renderer_bgfx::forget_frames();
}

// Clears the shared state so that a later start doesn't see window sizes, view numbers or a frame
// number from the kit that was stopped.
void renderer_bgfx::forget_frames()
{
	s_window_sizes.clear();
	s_current_view = 0;
	s_max_view = 0;
	s_last_frame = 0;
}

// An index that was never stored gives 0, which start_recording takes as having no size to record.
std::uint32_t renderer_bgfx::window_width(std::uint32_t index)
{
	return (index < s_window_sizes.size()) ? s_window_sizes[index].first : 0;
}

std::uint32_t renderer_bgfx::window_height(std::uint32_t index)
{
	return (index < s_window_sizes.size()) ? s_window_sizes[index].second : 0;
}

bgfx::VertexLayout const &renderer_bgfx::gui_layout()
{
	// the same vertices as the chains' passes
	return chain_vertex_layout();
}


//**************************************************************************
//  A WINDOW'S LIFE
//**************************************************************************

renderer_bgfx::renderer_bgfx(std::shared_ptr<osd_window> window)
	: osd_renderer(window)
	, m_options(window->machine().options())
{
	// With every byte at 0xff the block is opaque white whatever the order of the colour channels.
	std::memset(m_white, 0xff, sizeof(m_white));
}

renderer_bgfx::~renderer_bgfx()
{
	// The window may already be gone at this point, so this takes the pointer that can be null;
	// assert_window would throw from a destructor.
	std::shared_ptr<osd_window> const window = this->window();
	if (window && window->index() == 0)
		bgfx::reset(0, 0, bgfx::BGFX_RESET_NONE);

	// Stopping a recording destroys a target through m_targets, so it has to come before the
	// registries are released.
	if (recording())
		stop_recording();
	m_avi_writer.reset();

	// From here on, users go before what they use: the chains were given references to the
	// effects, targets and textures, and the effect cache one to the shader cache.
	m_ortho_view.reset();
	m_chains.reset();
	m_effects.reset();
	m_shaders.reset();
	// the window's back buffer and the chains' targets go with the target
	// registry, before the textures they are entered in
	m_targets.reset();
	m_textures.reset();
}

// Turns the weak reference into a strong one, or throws. The caller should hold on to the result
// while it works, as that keeps the window alive.
std::shared_ptr<osd_window> renderer_bgfx::assert_window() const
{
	std::shared_ptr<osd_window> window = this->window();
	if (!window)
		throw emu_fatalerror("osd_renderer::assert_window: Window weak_ptr is not available!");
	return window;
}

// Runs for window 0 only. The sizes come from the shared table and the native handle from
// m_platform_data, so create() must fill in both beforehand.
bool renderer_bgfx::init_kit(osd_window &window)
{
	bgfx::Init init;
	init.type = backend_type(m_options, true);
	init.vendorId = 0;
	init.resolution.width = window_width(0);
	init.resolution.height = window_height(0);
	init.resolution.numBackBuffers = 1;
	init.resolution.reset = bgfx::BGFX_RESET_NONE;
	init.platformData = m_platform_data;
	if (!bgfx::init(init))
		return false;
	// The start above asks for no reset flags; the vsync setting takes effect with this call.
	bgfx::reset(window_width(0), window_height(0), reset_flags(), bgfx::TextureFormat::Count);
	bgfx::setDebug(m_options.value_integer("bgfx_debug") ? bgfx::BGFX_DEBUG_STATS : bgfx::BGFX_DEBUG_TEXT);
	gui_layout();
	// The menu drawing is shared by the whole kit, so it is created only if it doesn't exist yet.
	if (!bgfx::imguiCreated())
		bgfx::imguiCreate(18.0f);
	return true;
}

// Returns true on failure. Window 0 must be created before the others, since the back buffers and
// textures they make need a running kit.
bool renderer_bgfx::create()
{
	std::shared_ptr<osd_window> const window = assert_window();
	int width = 0, height = 0;
	window->client_size(width, height);
	// A negative window number is treated as 0, and a negative client size in the next line
	// likewise.
	std::uint32_t const index = std::uint32_t(std::max(window->index(), 0));
	store_window_size(index, std::uint32_t(std::max(width, 0)), std::uint32_t(std::max(height, 0)));
	m_width = window_width(index);
	m_height = window_height(index);

	if (index == 0)
	{
		m_platform_data = bgfx::PlatformData{};
		m_platform_data.nwh = bgfx_native_window(*window);
		bgfx::setPlatformData(m_platform_data);
		if (!init_kit(*window))
		{
			osd_print_error("BGFX: Unable to start the rendering kit\n");
			return true;
		}
	}

	// The order follows the references: targets are entered in the texture registry, and effects
	// take their shaders from the shader cache.
	m_textures = std::make_unique<texture_registry>();
	m_targets = std::make_unique<target_registry>(*m_textures);
	m_shaders = std::make_unique<shader_cache>();
	m_effects = std::make_unique<effect_cache>(*m_shaders);

	for (int i = 0; i < 4; ++i)
		m_gui_effect[i] = m_effects->effect(m_options, GUI_EFFECTS[i]);
	for (int i = 0; i < 4; ++i)
		m_screen_effect[i] = m_effects->effect(m_options, SCREEN_EFFECTS[i]);

	if (index != 0)
	{
		// Window 0 draws into the kit's own back buffer, so only the others need a target on their
		// native window. The touch gets the view processed even when nothing is drawn in it.
		m_framebuffer = m_targets->create_backbuffer(bgfx_native_window(*window), std::uint16_t(m_width), std::uint16_t(m_height));
		bgfx::touch(bgfx::ViewId(index));
		if (m_ortho_view)
			m_ortho_view->set_target(m_framebuffer);
	}

	// Comes after the registries and caches because the chains keep working with them. The sliders
	// are then marked dirty, as those of the new chains have not been fetched yet; slider_list()
	// clears the mark.
	m_chains = std::make_unique<chain_manager>(&window->machine(), m_options, *m_textures, *m_targets, *m_effects, index, *this);
	set_sliders_dirty();

	m_texture_cache = m_textures->create_texture("#cache", bgfx::TextureFormat::BGRA8, ATLAS_SIZE, ATLAS_SIZE, nullptr, ATLAS_FLAGS);

	// The atlas texture was just created empty, so the list of its contents starts over with the
	// white block as its only entry.
	m_texinfo.clear();
	m_texinfo.push_back(atlas_source{ WHITE_HASH, 0x30, 16, 16, 16, nullptr, m_white });
	return false;
}

// Returns null when the window or its render target is gone. Otherwise the target is brought up to
// the present client size before the list is built.
primitive_list *renderer_bgfx::prepare_primitives()
{
	std::shared_ptr<osd_window> const window = this->window();
	if (!window || !window->target())
		return nullptr;
	screen_chain const *const chain = m_chains ? m_chains->chain_for_screen(0) : nullptr;
	bool const chain_transforms = chain && chain->transform();
	int width = 0, height = 0;
	window->client_size(width, height);
	// A window with no client area keeps the target's last size instead of passing on a zero.
	if (width > 0 && height > 0)
		window->target()->set_size(width, height, window->pixel_aspect_ratio());
	// When the chain of screen 0 applies the transform itself, the target must not apply it to the
	// container as well.
	window->target()->set_transform_container(!chain_transforms);
	return window->target()->build_primitives();
}

std::vector<menu_entry> renderer_bgfx::slider_list()
{
	m_sliders_dirty = false;
	return m_chains ? m_chains->slider_items() : std::vector<menu_entry>();
}

// Only window 0 is recorded, so sound arriving through another window's renderer is dropped, as is
// sound that comes while no recording runs.
void renderer_bgfx::record_audio(s16 const *buffer, int samples_this_frame)
{
	std::shared_ptr<osd_window> const window = this->window();
	if (m_avi_writer && m_avi_writer->recording() && window && window->index() == 0)
		m_avi_writer->add_audio(buffer, samples_this_frame);
}


//**************************************************************************
//  FRAMES
//**************************************************************************

int renderer_bgfx::render_frame(int update)
{
	std::shared_ptr<osd_window> const window = assert_window();
	std::uint32_t const index = std::uint32_t(std::max(window->index(), 0));
	// a window may ask for a frame before its renderer is made (a Win32
	// window paints while it is first shown): nothing to draw with yet
	if (!m_chains)
		return 0;

	// Forgets the views used in the previous frame. The index 0xffffffff stands for no view, so
	// the ortho view has to be given a number again before use.
	std::fill(m_seen_views.begin(), m_seen_views.end(), 0);
	if (m_ortho_view)
		m_ortho_view->set_index(0xffffffff);
	int width = 0, height = 0;
	window->client_size(width, height);
	store_window_size(index, std::uint32_t(std::max(width, 0)), std::uint32_t(std::max(height, 0)));
	// Window 0 opens the frame by restarting the numbering; the later windows go on from where the
	// one before them stopped.
	if (index == 0)
		s_current_view = 0;

	primitive_list *const list = window->pending_primlist();
	std::uint32_t screens = 0;
	if (list)
	{
		list->acquire_lock();
		// The list is locked only while it is read. The lock is released before the chains run and
		// taken again for the drawing.
		screens = m_chains->prepare_screen_textures(*list);
		list->release_lock();
	}

	// After a size change the helper has already submitted a cleared frame, so drawing is left to
	// the next call.
	if (follow_window_size(*window))
		return 0;

	if (screens)
		s_current_view += m_chains->run_screen_chains(bgfx::ViewId(s_current_view), *window);
	// Keeps the view number after the chains from falling. If they once reached 5 and now reach 3,
	// the number is raised to 5, and the window's own drawing stays in the same views from frame
	// to frame.
	if (s_current_view > s_max_view)
		s_max_view = s_current_view;
	else
		s_current_view = s_max_view;

	if (list)
	{
		list->acquire_lock();
		draw_primitives(*window, *list);
		list->release_lock();
	}

	if (index == 0 && recording())
		record_frame();

	// All windows share one kit frame, submitted by the last of them. With two windows, index 0
	// gives 1 >= 2 and waits, while index 1 gives 2 >= 2 and submits.
	if (index + 1 >= osd_window_list().size())
		s_last_frame = bgfx::frame();
	return 0;
}

// Compares the size stored by render_frame with the one this renderer last used. On a change it
// rebuilds the back buffer, submits a frame and returns true.
bool renderer_bgfx::follow_window_size(osd_window &window)
{
	std::uint32_t const index = std::uint32_t(std::max(window.index(), 0));
	std::uint32_t const width = window_width(index), height = window_height(index);
	if (width == m_width && height == m_height)
		return false;

	// the kit's own back buffer is window 0's; others have a target of their own
	m_width = width;
	m_height = height;
	if (index == 0)
	{
		bgfx::reset(width, height, reset_flags(), bgfx::TextureFormat::Count);
	}
	else
	{
		// A back buffer made for a window has a fixed size, so it is created anew. The ortho view
		// and the current view must then be pointed at the new one.
		m_framebuffer = m_targets->create_backbuffer(bgfx_native_window(window), std::uint16_t(width), std::uint16_t(height));
		if (m_ortho_view)
			m_ortho_view->set_target(m_framebuffer);
		bgfx::setViewFrameBuffer(bgfx::ViewId(s_current_view), m_framebuffer->frame_buffer());
	}
	bgfx::ViewId const view = bgfx::ViewId(s_current_view);
	bgfx::setViewClear(view, bgfx::BGFX_CLEAR_COLOR | bgfx::BGFX_CLEAR_DEPTH, 0, 1.0f, 0);
	bgfx::setViewMode(view, bgfx::ViewMode::Sequential);
	// Nothing is drawn in this view, so without the touch the clear would not be carried out.
	bgfx::touch(view);
	s_last_frame = bgfx::frame();
	return true;
}


//**************************************************************************
//  RECORDING
//**************************************************************************

bool renderer_bgfx::recording() const
{
	return m_avi_writer && m_avi_writer->recording();
}

// Does nothing for windows other than the first, as the recording covers window 0 only.
void renderer_bgfx::toggle_recording()
{
	std::shared_ptr<osd_window> const window = assert_window();
	if (window->index() > 0)
		return;
	if (recording())
		stop_recording();
	else
		start_recording(*window);
}

void renderer_bgfx::start_recording(osd_window &window)
{
	// everything at window 0's size of now: a window resized since an
	// earlier recording gets buffers of its new size
	std::uint32_t const width = window_width(0), height = window_height(0);
	if (!width || !height)
		return;
	m_avi_writer = std::make_unique<avi_recorder>(window.machine(), width, height);
	// Four bytes per pixel, so 640 by 480 takes 1228800 bytes. The cast comes first so that the
	// product is formed in size_t and not in 32 bits.
	m_avi_data.assign(std::size_t(width) * height * 4, 0);
	m_avi_bitmap.allocate(width, height);
	m_avi_pending = 0;

	m_avi_writer->begin(option_text(m_options, "bgfx_avi_name"));
	// If the file could not be opened, this returns before the target and the read-back texture
	// are created, and recording() stays false.
	if (!m_avi_writer->recording())
		return;
	m_avi_target = m_targets->create_target("avibuffer", bgfx::TextureFormat::BGRA8, std::uint16_t(width), std::uint16_t(height),
			TARGET_STYLE_CUSTOM, false, true, 1, 0);
	// The picture is read through a second texture because read-back needs its own flags; the
	// target above is the one the window's picture is copied into.
	m_avi_texture = bgfx::createTexture2D(std::uint16_t(width), std::uint16_t(height), false, 1, bgfx::TextureFormat::BGRA8, READ_BACK_FLAGS);
}

// Needs an existing writer, which both callers establish through recording(). A picture still
// waiting to be read back is dropped.
void renderer_bgfx::stop_recording()
{
	m_avi_writer->finish();
	m_targets->destroy_target("avibuffer", 0);
	m_avi_target = nullptr;
	if (bgfx::isValid(m_avi_texture))
		bgfx::destroy(m_avi_texture);
	m_avi_texture = bgfx::TextureHandle{};
	m_avi_pending = 0;
}

// Works over several frames: one call asks for the picture, and a later one, once the kit has
// reached the promised frame, writes it to the file and asks for the next.
void renderer_bgfx::record_frame()
{
	// a picture the kit has delivered goes to the file first
	if (m_avi_pending && s_last_frame >= m_avi_pending)
	{
		std::uint32_t const width = m_avi_bitmap.width(), height = m_avi_bitmap.height();
		bool const bottom_up = bgfx::getCaps()->originBottomLeft;
		for (std::uint32_t y = 0; y < height; ++y)
		{
			// Back ends with their origin at the bottom left deliver the last row first. With a
			// height of 240, output row 0 is then taken from row 239.
			std::uint8_t const *src = m_avi_data.data() + std::size_t(bottom_up ? height - 1 - y : y) * width * 4;
			std::uint32_t *const dst = &m_avi_bitmap.pix(y, 0);
			for (std::uint32_t x = 0; x < width; ++x, src += 4)
				dst[x] = 0xff000000 | (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[1]) << 8) | src[0];
		}
		m_avi_pending = 0;
		m_avi_writer->add_video_frame(m_avi_bitmap);
		// Adding a frame can end the recording, so the state is asked again before another picture
		// is requested.
		if (!recording())
			return;
	}
	// Only one read-back is under way at a time, as there is a single buffer for it. Frames drawn
	// while it is pending are not captured.
	if (m_avi_pending || !m_avi_target || !bgfx::isValid(m_avi_texture))
		return;

	// after every view of the window: its picture into the AVI target, that
	// into the read-back texture, and the texture read back
	bgfx::ViewId const view = bgfx::ViewId(s_current_view);
	bgfx::setViewFrameBuffer(view, m_avi_target->frame_buffer());
	// The view must not clear, since the copy into the target is its whole purpose.
	bgfx::setViewClear(view, bgfx::BGFX_CLEAR_NONE);
	bgfx::touch(view);
	bgfx::TextureHandle const target_texture = bgfx::getTexture(m_avi_target->frame_buffer(), 0);
	bgfx::blitBackBuffer(view, target_texture);
	bgfx::blit(view, m_avi_texture, 0, 0, target_texture);
	// The call returns at once with the number of the frame at which the data will be there. Until
	// s_last_frame reaches that number the kit may still write into m_avi_data, so the buffer has
	// to stay allocated and in place.
	m_avi_pending = bgfx::readTexture(m_avi_texture, m_avi_data.data());
	// above the views of this frame only: the most views count stays
	// that of the chains, so the numbers stay the same from frame to frame
	++s_current_view;
}
