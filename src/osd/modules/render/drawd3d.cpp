// The Direct3D 9 renderer: adapter and mode choice, capability checks,
// device creation, loss and reset, the gamma ramp, the frame, and the
// vertex buffer with its batches and cached states.

#include "drawd3d.h"

#include "d3d/d3dtexture.h"
#include "displaymode.h"

#include "render/rendutil.h"

#include "emucore.h"

#include "osdprint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// Draws a window's primitive list through Direct3D 9, with an optional shader post processor. A
// shared runtime supplies the API object, and each renderer picks an adapter and mode from it and
// makes a device, either at creation for full screen or on the first frame for a window. A frame
// first checks the device's state, then turns the locked list into vertices and batches in one
// dynamic buffer, and flushes these as draw calls before the scene ends. Cached states spare
// repeated device calls and must be invalidated whenever the device's own states start afresh.
std::unique_ptr<d3d9_runtime> s_runtime;

// a primitive colour (nominally 0..1 per channel) as ARGB
inline u32 argb_from_color(render_color const &color)
{
	// Truncates, then clamps, so values outside the nominal range cannot spill into a neighbouring
	// channel: 0.5 gives 127, 1.2 gives 306 and then 255, and -0.1 gives -25 and then 0.
	auto const channel = [] (float value) -> u32
	{
		int const scaled = int(value * 255.0f);
		return u32(std::clamp(scaled, 0, 255));
	};
	// Opaque (r 1, g 0.5, b 0) packs to 0xFFFF7F00.
	return (channel(color.a) << 24) | (channel(color.r) << 16) | (channel(color.g) << 8) | channel(color.b);
}

// holds a primitive list's lock for the length of a scope
class list_lock
{
public:
	explicit list_lock(primitive_list *list) : m_list(list) { if (m_list) m_list->acquire_lock(); }
	~list_lock() { release(); }
	// Clearing the pointer makes a second call harmless, so the destructor does not unlock again
	// after an early release.
	void release() { if (m_list) m_list->release_lock(); m_list = nullptr; }

private:
	primitive_list *m_list;
};

} // anonymous namespace


d3d9_runtime *d3d9_current_runtime()
{
	return s_runtime.get();
}

void d3d9_install_runtime(std::unique_ptr<d3d9_runtime> &&runtime)
{
	s_runtime = std::move(runtime);
}

void renderer_d3d9_stop()
{
	// the object goes before the library it came from
	if (s_runtime)
		s_runtime->d3dobj.reset();
	s_runtime.reset();
}


//**************************************************************************
//  construction and the window renderer's operations
//**************************************************************************

renderer_d3d9::renderer_d3d9(std::shared_ptr<osd_window> window)
	: renderer_d3d9(d3d9_current_runtime(), make_d3d9_window_host(window), window)
{
}

// The runtime is kept as a plain pointer and stays owned elsewhere, so it has to outlive the
// renderer. The batch array is allocated once here and reused for each flush.
renderer_d3d9::renderer_d3d9(d3d9_runtime *runtime, std::unique_ptr<d3d9_window_host> host, std::shared_ptr<osd_window> window)
	: osd_renderer(std::move(window))
	, m_runtime(runtime)
	, m_host(std::move(host))
	, m_poly(std::make_unique<std::array<d3d9_batch, BATCH_MAX>>())
{
}

renderer_d3d9::~renderer_d3d9()
{
	destroy_device();
	m_texture_cache.reset();
}

// Returns true on failure, the reverse of initialize().
bool renderer_d3d9::create()
{
	if (!initialize())
	{
		osd_print_error("Unable to initialize Direct3D 9\n");
		return true;
	}
	return false;
}

// The availability flag lives in the runtime, not in the renderer: once a capability check or a
// failed resource creation clears it, post-processing is off for all renderers that share the
// runtime.
bool renderer_d3d9::post_fx_active() const
{
	return m_shaders && m_shaders->enabled() && m_runtime && m_runtime->post_fx_available;
}

primitive_list *renderer_d3d9::prepare_primitives()
{
	if (!m_host || m_host->iconic())
		return nullptr;

	int width = 0, height = 0;
	m_host->client_rect(m_host->fullscreen(), width, height);
	// An empty client area leaves the target at its last usable size.
	if (width > 0 && height > 0)
	{
		m_host->set_target_size(width, height);
		// A refresh of 0 means no mode was chosen, as for a window, so the desktop's own rate is
		// the limit.
		m_host->set_max_update_rate((m_refresh == 0) ? int(m_origmode.refresh_rate) : m_refresh);
	}
	// the post processor draws the containers' own transformations
	if (m_shaders)
		m_host->set_transform_container(!post_fx_active());
	return m_host->build_primitives();
}

void renderer_d3d9::record_audio(s16 const *buffer, int samples_this_frame)
{
	if (post_fx_active() && m_shaders->recording())
		m_shaders->add_audio(buffer, samples_this_frame);
}

std::vector<menu_entry> renderer_d3d9::slider_list()
{
	// The caller is about to get the current list, so the flag is cleared until something changes
	// it again.
	m_sliders_dirty = false;
	// Works on a copy: appending the effects to m_sliders itself would add them once more on each
	// call.
	std::vector<menu_entry> sliders = m_sliders;
	if (post_fx_active())
	{
		std::vector<menu_entry> const effects = m_shaders->slider_list();
		sliders.insert(sliders.end(), effects.begin(), effects.end());
	}
	return sliders;
}

void renderer_d3d9::save_snapshot()
{
	if (m_shaders)
		m_shaders->request_snapshot();
}

void renderer_d3d9::toggle_recording()
{
	if (m_shaders)
		m_shaders->toggle_recording();
}


//**************************************************************************
//  adapter, mode and device
//**************************************************************************

bool renderer_d3d9::initialize()
{
	// Stays false until all steps have succeeded; render_frame() draws nothing before that.
	m_initialized = false;
	if (!m_runtime || !m_runtime->d3dobj || !m_host)
		return false;

	osd_print_verbose("Direct3D: Initialize\n");
	m_video = m_host->video();

	if (!configure_adapter())
		return false;

	// a full-screen device is made now, a window's on its first frame
	if (m_host->fullscreen() && !create_device(m_host->main_platform_window()))
		return false;
	m_initialized = true;
	return true;
}

// Settles m_adapter, m_width, m_height, m_pixformat and m_refresh, which create_device() then
// turns into presentation parameters. It creates nothing itself.
bool renderer_d3d9::configure_adapter()
{
	d3d9_api &d3d = *m_runtime->d3dobj;

	// Adapter 0 stands if none of them reports the window's monitor.
	m_adapter = 0;
	u64 const monitor = m_host->monitor_handle();
	unsigned const count = d3d.adapter_count();
	for (unsigned adapter = 0; adapter < count; adapter++)
	{
		if (d3d.adapter_monitor(adapter) == monitor)
		{
			m_adapter = adapter;
			break;
		}
	}

	std::string description;
	if (d3d::failed(d3d.adapter_identifier(m_adapter, description)))
	{
		osd_print_error("Error getting identifier for adapter #%d\n", int(m_adapter));
		return false;
	}
	osd_print_verbose("Direct3D: Configuring adapter #%d = %s\n", int(m_adapter), description);

	// The desktop mode is needed on both paths below: as the starting point of the mode choice and
	// as the pixel format of a window.
	if (d3d::failed(d3d.adapter_display_mode(m_adapter, m_origmode)))
	{
		osd_print_error("Error getting mode for adapter #%d\n", int(m_adapter));
		return false;
	}

	bool const fullscreen = m_host->fullscreen();
	// The mode is switched only without a menu, because create_device() uses a windowed device
	// when one is present.
	if (fullscreen && m_video.switchres && !m_host->menu_present())
	{
		// Seeds the choice with the desktop mode, which remains in force if
		// choose_fullscreen_mode() finds no match.
		m_width = int(m_origmode.width);
		m_height = int(m_origmode.height);
		m_pixformat = m_origmode.format;
		m_refresh = int(m_origmode.refresh_rate);
		choose_fullscreen_mode();
	}
	else
	{
		m_host->client_rect(fullscreen, m_width, m_height);
		m_pixformat = m_origmode.format;
		// Direct3D requires a refresh rate of 0 for a windowed device; for an exclusive one it
		// means the default rate.
		m_refresh = 0;
		// Without a mode switch the back buffer takes the desktop's format, so only the three
		// formats listed here can be used.
		if (m_pixformat != d3d::FMT_X8R8G8B8 && m_pixformat != d3d::FMT_R5G6B5 && m_pixformat != d3d::FMT_X1R5G5B5)
		{
			osd_print_error("Device %s currently in an unsupported mode\n", m_host->monitor_device_name());
			return false;
		}
	}

	// Display and back buffer use the same format, so one value is passed for both; the last
	// argument says whether the device is to be windowed.
	if (d3d::failed(d3d.check_device_type(m_adapter, m_pixformat, m_pixformat, !fullscreen)))
	{
		osd_print_error("Proposed video mode not supported on device %s\n", m_host->monitor_device_name());
		return false;
	}
	return true;
}

// Gathers the adapter's modes and lets choose_display_mode() weigh them against the target's
// minimum size, the screen's refresh rate and the configured mode. A negative answer leaves the
// members as the caller set them.
void renderer_d3d9::choose_fullscreen_mode()
{
	d3d9_api &d3d = *m_runtime->d3dobj;

	double const target_refresh = m_host->screen_refresh();
	int min_width = 0, min_height = 0;
	m_host->target_minimum_size(min_width, min_height);
	int config_width = 0, config_height = 0, config_refresh = 0;
	m_host->fullscreen_mode(config_width, config_height, config_refresh);

	osd_print_verbose("Direct3D: Selecting video mode...\n");
	std::vector<display_mode> modes;
	unsigned const count = d3d.adapter_mode_count(m_adapter, d3d::FMT_X8R8G8B8);
	for (unsigned index = 0; index < count; index++)
	{
		d3d9_display_mode mode;
		// A failed enumeration ends the search, but the modes found so far still take part in the
		// choice.
		if (d3d::failed(d3d.enum_adapter_modes(m_adapter, d3d::FMT_X8R8G8B8, index, mode)))
			break;
		if (mode.format == d3d::FMT_X8R8G8B8)
			modes.push_back(display_mode{ int(mode.width), int(mode.height), int(mode.refresh_rate) });
	}
	int const best = choose_display_mode(modes, min_width, min_height, target_refresh, config_width, config_height, config_refresh);
	if (best >= 0)
	{
		m_width = modes[best].width;
		m_height = modes[best].height;
		// The candidates were all enumerated in this format, so the format has to change together
		// with the size.
		m_pixformat = d3d::FMT_X8R8G8B8;
		m_refresh = modes[best].refresh;
	}
	osd_print_verbose("Direct3D: Mode selected = %4dx%4d@%3dHz\n", m_width, m_height, m_refresh);
}

// Builds a device and all that hangs on it for the current size and format. A true result does not
// promise a device: when creation reports a lost device, m_device stays empty and the caller has
// to test it.
bool renderer_d3d9::create_device(void *focus)
{
	d3d9_api &d3d = *m_runtime->d3dobj;
	focus = m_host->root_window(focus);

	// The old device goes first, along with its resources and texture cache, before anything is
	// made for the new one.
	if (m_device)
		destroy_device();

	// Comes before creation because it also settles whether post-processing and the gamma ramp can
	// be used, which later steps here read.
	if (!check_device_caps())
		return false;

	// Has to exist before create_device_resources(), which asks it for the default texture.
	m_texture_cache = std::make_unique<d3d9_texture_cache>(*this);

	// Prefers the format without alpha for dynamic screen textures and takes the one with alpha
	// only if the first is refused.
	if (!d3d::failed(d3d.check_device_format(m_adapter, m_pixformat, d3d::USAGE_DYNAMIC, d3d::RTYPE_TEXTURE, d3d::FMT_X8R8G8B8)))
		m_screen_format = d3d::FMT_X8R8G8B8;
	else if (!d3d::failed(d3d.check_device_format(m_adapter, m_pixformat, d3d::USAGE_DYNAMIC, d3d::RTYPE_TEXTURE, d3d::FMT_A8R8G8B8)))
		m_screen_format = d3d::FMT_A8R8G8B8;
	else
	{
		osd_print_error("Error: unable to configure a screen texture format\n");
		return false;
	}

	// With a menu present even a full-screen window gets a windowed device, since an exclusive one
	// would cover the menu.
	bool const exclusive = m_host->fullscreen() && !m_host->menu_present();
	m_presentation = d3d9_present_parameters{};
	m_presentation.back_buffer_width = unsigned(m_width);
	m_presentation.back_buffer_height = unsigned(m_height);
	m_presentation.back_buffer_format = m_pixformat;
	// Two back buffers and the front buffer make three; otherwise there is one back buffer.
	m_presentation.back_buffer_count = m_video.triplebuf ? 2 : 1;
	m_presentation.multisample_type = 0;
	m_presentation.swap_effect = d3d::SWAPEFFECT_DISCARD;
	m_presentation.device_window = m_host->platform_window();
	// Direct3D counts the other way round: true here means not exclusive.
	m_presentation.windowed = !exclusive;
	m_presentation.enable_auto_depth_stencil = false;
	m_presentation.auto_depth_stencil_format = d3d::FMT_D16;
	m_presentation.flags = 0;
	m_presentation.fullscreen_refresh_rate = unsigned(m_refresh);
	// Waits for the display's refresh if triple buffering is on in full screen or if either sync
	// option is set. Triple buffering in a window does not force the wait by itself.
	m_presentation.presentation_interval = ((m_video.triplebuf && m_host->fullscreen()) || m_video.waitvsync || m_video.syncrefresh)
			? d3d::PRESENT_INTERVAL_ONE : d3d::PRESENT_INTERVAL_IMMEDIATE;

	// Direct3D 9 would otherwise lower the calling thread's floating-point precision;
	// CREATE_FPU_PRESERVE keeps it as it is for the rest of the program.
	d3d::result const result = d3d.create_device(m_adapter, focus, d3d::CREATE_SOFTWARE_VERTEXPROCESSING | d3d::CREATE_FPU_PRESERVE, m_presentation, m_device);
	if (!d3d::failed(result) && m_device)
	{
		// The limit counts failures in a row, so a success starts it again.
		m_create_error_count = 0;
		osd_print_verbose("Direct3D: Device created at %dx%d\n", m_width, m_height);
		apply_gamma_ramp();
		return create_device_resources();
	}
	// Makes sure that the callers' tests of m_device see no device after a failure.
	m_device.reset();

	// a lost device may come back: the next frames try again
	if (result == d3d::ERR_DEVICELOST && m_create_error_count < 10)
	{
		// Ten lost-device results are let through as success without a device; the eleventh falls
		// through to the error below.
		m_create_error_count++;
		return true;
	}

	osd_print_error("Unable to create the Direct3D device (%08X)\n", u32(result));
	return false;
}

// Runs through all the checks before giving up, so that a user sees every missing feature at once.
// Too few shader slots cost only the post-processing; each of the others makes the device
// unusable.
bool renderer_d3d9::check_device_caps()
{
	d3d9_api &d3d = *m_runtime->d3dobj;
	d3d9_caps caps;
	d3d::result const result = d3d.get_device_caps(m_adapter, caps);
	if (d3d::failed(result))
	{
		osd_print_verbose("Direct3D: Error %08lX during GetDeviceCaps call\n", u32(result));
		return false;
	}

	bool usable = true;
	// 512 instruction slots is the least that pixel shader model 3.0 guarantees, so a smaller
	// number means the model is not supported.
	if (caps.max_pixel_shader30_instruction_slots < 512)
	{
		osd_print_verbose("Direct3D: Warning - Device does not support Pixel Shader 3.0, falling back to non-PS rendering\n");
		m_runtime->post_fx_available = false;
	}
	// Both intervals are required, because create_device() picks one or the other from the video
	// options.
	if (!(caps.presentation_intervals & d3d::PRESENT_INTERVAL_IMMEDIATE))
	{
		osd_print_verbose("Direct3D Error: Your graphics card does not support immediate presentation.\n");
		usable = false;
	}
	if (!(caps.presentation_intervals & d3d::PRESENT_INTERVAL_ONE))
	{
		osd_print_verbose("Direct3D Error: Your graphics card does not support per-refresh presentation.\n");
		usable = false;
	}
	if (!(caps.dev_caps & d3d::DEVCAPS_CANRENDERAFTERFLIP))
	{
		osd_print_error("Direct3D Error: Your graphics card does not support rendering after a page\n");
		osd_print_error("flip.\n");
		usable = false;
	}
	if (!(caps.dev_caps & d3d::DEVCAPS_HWRASTERIZATION))
	{
		osd_print_error("Direct3D Error: Your graphics card does not support hardware rendering.\n");
		usable = false;
	}
	if (!(caps.texture_op_caps & d3d::TEXOPCAPS_MODULATE))
	{
		osd_print_error("Direct3D Error: Your graphics card does not support modulate-type blending.\n");
		usable = false;
	}
	// Textures of other than power-of-two size must work without conditions, so support tied to
	// restrictions is refused like no support at all.
	if (caps.texture_caps & d3d::PTEXTURECAPS_NONPOW2CONDITIONAL)
	{
		osd_print_error("Direct3D Error: Your graphics card does not fully support non-power-of-two\n");
		osd_print_error("textures.\n");
		usable = false;
	}
	if (caps.texture_caps & d3d::PTEXTURECAPS_POW2)
	{
		osd_print_error("Direct3D Error: Your graphics card does not support non-power-of-two textures.\n");
		usable = false;
	}
	if (caps.texture_caps & d3d::PTEXTURECAPS_SQUAREONLY)
	{
		osd_print_error("Direct3D Error: Your graphics card does not support non-square textures.\n");
		usable = false;
	}
	// Asks about ordinary textures, with no usage flags; the dynamic screen texture's format is
	// chosen separately in create_device().
	if (d3d::failed(d3d.check_device_format(m_adapter, m_pixformat, 0, d3d::RTYPE_TEXTURE, d3d::FMT_A8R8G8B8)))
	{
		osd_print_error("Direct3D Error: Your graphics card does not support the A8R8G8B8 texture format.\n");
		usable = false;
	}

	if (usable)
	{
		// Read by apply_gamma_ramp(), which must therefore run after this check. Missing gamma
		// support only brings a warning.
		m_gamma_supported = (caps.caps2 & d3d::CAPS2_FULLSCREENGAMMA) != 0;
		if (!m_gamma_supported)
			osd_print_warning("Direct3D: Warning - device does not support full screen gamma correction.\n");
		return true;
	}

	osd_print_error("This feature or features are required to use the Direct3D renderer. Please\n");
	osd_print_error("select another renderer using the -video option or contact the VORN developers\n");
	osd_print_error("with information about your system.\n");
	return false;
}

// Sets up what a fresh or reset device lacks: shader resources, the vertex buffer, fixed states
// and the default texture. It runs after creation, after a reset and after post-processing is
// toggled, each time with the earlier resources already released.
bool renderer_d3d9::create_device_resources()
{
	// The post processor outlives the device, so its enabled state carries over when the device is
	// made again.
	if (!m_shaders)
		m_shaders = make_hlsl_post_processor();
	if (m_shaders->init(m_runtime, m_host->machine(), this))
	{
		m_shaders->build_slider_list();
		set_sliders_dirty();
	}

	if (m_shaders->create_resources() != 0)
	{
		// drawing goes on without post-processing for the rest of the run
		osd_print_verbose("Direct3D: failed to create HLSL resources for device\n");
		m_shaders->delete_resources();
		m_runtime->post_fx_available = false;
	}

	// Must be asked after the shader resources were tried, since a failure there turns
	// post-processing off and with it the larger vertex format.
	bool const post_fx = post_fx_active();
	// Buffers in the default pool do not survive a device reset, which is why
	// release_device_resources() drops this one beforehand. Write-only and dynamic suit a buffer
	// that is refilled with each flush.
	d3d::result result = m_device->create_vertex_buffer(VERTEX_BUFFER_LENGTH * sizeof(d3d9_vertex),
			d3d::USAGE_DYNAMIC | d3d::USAGE_SOFTWAREPROCESSING | d3d::USAGE_WRITEONLY,
			post_fx ? VERTEX_HLSL_FVF : VERTEX_BASE_FVF, d3d::POOL_DEFAULT, m_vertexbuf);
	if (d3d::failed(result) || !m_vertexbuf)
	{
		m_vertexbuf.reset();
		osd_print_error("Error creating vertex buffer (%08X)\n", u32(result));
		return false;
	}

	// Has to match the format the buffer was created with, or the device would misread the
	// vertices.
	result = m_device->set_fvf(post_fx ? VERTEX_HLSL_FVF : VERTEX_BASE_FVF);
	if (d3d::failed(result))
	{
		osd_print_error("Error setting vertex format (%08X)\n", u32(result));
		return false;
	}

	// Depth testing is off, so the order of the batches alone decides what lies on top.
	set_render_state(d3d::RS_ZENABLE, 0);
	set_render_state(d3d::RS_FILLMODE, d3d::FILL_SOLID);
	// Flat shading is enough because all the vertices of a primitive carry the same colour.
	set_render_state(d3d::RS_SHADEMODE, d3d::SHADE_FLAT);
	set_render_state(d3d::RS_ZWRITEENABLE, 0);
	set_render_state(d3d::RS_ALPHATESTENABLE, 1);
	set_render_state(d3d::RS_LASTPIXEL, 1);
	set_render_state(d3d::RS_CULLMODE, d3d::CULL_NONE);
	set_render_state(d3d::RS_ZFUNC, d3d::CMP_LESS);
	// Alpha is tested against the reference 0 with "greater", so fully transparent pixels are
	// dropped before blending.
	set_render_state(d3d::RS_ALPHAREF, 0);
	set_render_state(d3d::RS_ALPHAFUNC, d3d::CMP_GREATER);
	set_render_state(d3d::RS_DITHERENABLE, 0);
	set_render_state(d3d::RS_FOGENABLE, 0);
	set_render_state(d3d::RS_SPECULARENABLE, 0);
	set_render_state(d3d::RS_STENCILENABLE, 0);
	set_render_state(d3d::RS_WRAP0, 0);
	set_render_state(d3d::RS_CLIPPING, 1);
	// The vertices bring their own colours, so no lighting is computed.
	set_render_state(d3d::RS_LIGHTING, 0);
	set_render_state(d3d::RS_COLORVERTEX, 1);
	for (unsigned stage = 0; stage < 2; stage++)
	{
		m_device->set_texture_stage_state(stage, d3d::TSS_COLOROP, d3d::TOP_MODULATE);
		m_device->set_texture_stage_state(stage, d3d::TSS_ALPHAOP, d3d::TOP_MODULATE);
	}
	// The device's states are now unknown to the caches; forgetting them makes the first batch set
	// all it needs.
	invalidate_states();

	// the window starts black
	m_device->clear(0);
	m_device->present();

	m_texture_cache->create_default_texture();
	return true;
}

// Gives back what depends on the device but keeps the device, the texture cache object and the
// post processor, so that create_device_resources() can follow. Any vertices and batches not yet
// flushed are discarded.
void renderer_d3d9::release_device_resources()
{
	if (m_shaders)
		m_shaders->delete_resources();
	if (m_texture_cache)
		m_texture_cache->delete_resources();
	// A buffer still locked from an unfinished frame is unlocked before it is released.
	if (m_lockedbuf && m_vertexbuf)
		m_vertexbuf->unlock();
	m_lockedbuf = nullptr;
	m_numverts = 0;
	m_numpolys = 0;
	m_vertexbuf.reset();
	// The remembered texture may be gone after this, and a new one could have the same address, so
	// a comparison with the old pointer must not count as a match.
	m_last_texture = nullptr;
	m_last_texture_valid = false;
}

// Goes from the dependent to the depended on: resources, then their cache, then the device. It may
// be called with no device, as each step copes with empty members.
void renderer_d3d9::destroy_device()
{
	release_device_resources();
	m_texture_cache.reset();
	m_device.reset();
}

// Decides whether a frame can be drawn: -1 means go on, while 0 and 1 are handed back by
// render_frame() as its own result, 1 for a device that is lost, missing or could not be restored.
int renderer_d3d9::check_device_state()
{
	// While the resize state is 1 neither the device nor its size is touched, and the frame is
	// skipped.
	if (m_host->resize_state() == 1)
		return 0;

	// Handles a pending switch of post-processing here, between frames, when no scene is open and
	// no batch is waiting.
	if (m_toggle)
	{
		m_toggle = false;
		// Released before the switch, since the resources belong to the old setting: the vertex
		// format differs with and without post-processing.
		if (m_device)
			release_device_resources();
		// Flips the setting, but a post processor that was not initialized can only be turned off.
		if (m_shaders)
			m_shaders->set_enable(m_shaders->initialized() && !m_shaders->enabled());
		set_sliders_dirty();
		if (m_device && !create_device_resources())
		{
			osd_print_verbose("Direct3D: failed to recreate resources for device; failing permanently\n");
			destroy_device();
			return 1;
		}
	}

	if (m_device)
	{
		// Direct3D reports here whether the device works, is lost for now, or is ready to be
		// reset.
		d3d::result const result = m_device->test_cooperative_level();
		if (result == d3d::ERR_DEVICELOST)
			return 1;
		if (result == d3d::ERR_DEVICENOTRESET)
		{
			osd_print_verbose("Direct3D: resetting device\n");
			// Reset fails as long as anything from the default pool is still held, so the
			// resources must go first.
			release_device_resources();
			// Uses the stored parameters, so the device comes back with the size and mode it was
			// created with. After a failure the device is kept, and the next frame tests it again.
			d3d::result const reset = m_device->reset(m_presentation);
			if (d3d::failed(reset))
			{
				osd_print_error("Unable to reset, result %08lX\n", u32(reset));
				return 1;
			}
			if (!create_device_resources())
			{
				osd_print_verbose("Direct3D: failed to recreate resources for device; failing permanently\n");
				destroy_device();
				return 1;
			}
		}
	}

	// A full-screen device keeps its mode whatever the client area says; only a window follows its
	// size.
	if (m_host->fullscreen() && m_device)
		return -1;

	// A device that was just made ends this frame's work; drawing starts with the next one.
	if (follow_window_size())
		return 0;
	return m_device ? -1 : 1;
}

// Makes a device if there is none yet or if the client area no longer matches, which is also how a
// window gets its first one. Returns true only if create_device() succeeded; false covers both an
// unchanged size and a failure, which the caller tells apart by m_device.
bool renderer_d3d9::follow_window_size()
{
	int width = 0, height = 0;
	m_host->client_rect(m_host->fullscreen(), width, height);

	if (m_device && width == m_width && height == m_height)
	{
		// State 2 with a matching size means there is nothing left to do for the resize, so it is
		// closed.
		if (m_host->resize_state() == 2)
			m_host->set_resize_state(0);
		return false;
	}
	if (m_host->resize_state() == 1)
		return false;

	// Stored before the call because create_device() takes the back buffer's size from these
	// members.
	m_width = width;
	m_height = height;
	if (!create_device(m_host->main_platform_window()))
		return false;
	m_host->set_resize_state(0);
	return true;
}

void renderer_d3d9::apply_gamma_ramp()
{
	// The ramp changes the whole display, so it is set only in full screen and on a device that
	// supports it.
	if (!m_gamma_supported || !m_host->fullscreen() || !m_device)
		return;

	d3d9_gamma_ramp ramp;
	// The curve is computed once, into red, and copied to green and blue, so the correction shifts
	// no hue. If no ramp results, the device's own is left alone.
	if (compute_gamma_ramp(m_host->option_float("full_screen_brightness"), m_host->option_float("full_screen_contrast"), m_host->option_float("full_screen_gamma"), ramp.red))
	{
		std::copy(std::begin(ramp.red), std::end(ramp.red), ramp.green);
		std::copy(std::begin(ramp.red), std::end(ramp.red), ramp.blue);
		m_device->set_gamma_ramp(ramp);
	}
}


//**************************************************************************
//  the frame
//**************************************************************************

int renderer_d3d9::render_frame(int update)
{
	// a window may ask for a frame (painting) before the renderer was made
	if (!m_initialized)
		return 1;

	// Beyond this point m_device is set; later failures are only logged and the frame is carried
	// through.
	int const state = check_device_state();
	if (state >= 0)
		return state;

	d3d::result result = m_device->clear(0);
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during device clear call\n", u32(result));

	primitive_list *const list = m_host->pending_primitives();
	{
		// The lock covers the texture update and the batch building, which read the list. It ends
		// with this block, as the flush needs only the copied vertices and batches.
		list_lock lock(list);
		// Textures are brought up to date before the batches look them up in the same cache.
		if (list)
			m_texture_cache->update_textures(*list);

		result = m_device->begin_scene();
		if (d3d::failed(result))
			osd_print_verbose("Direct3D: Error %08lX during device BeginScene call\n", u32(result));

		// Must be the first to use the vertex buffer, because flush_batches() skips the first six
		// vertices under post-processing.
		if (post_fx_active())
			m_shaders->init_fullscreen_quad();

		if (list)
			build_batches(*list);
	}
	// Draws what is still waiting; the draw calls have to fall between begin_scene and end_scene.
	flush_batches();

	result = m_device->end_scene();
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during device end_scene call\n", u32(result));
	result = m_device->present();
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during device present call\n", u32(result));
	return 0;
}


//**************************************************************************
//  vertices and batches
//**************************************************************************

d3d9_vertex *renderer_d3d9::reserve_vertices(int count)
{
	// Not enough room: what has been gathered is drawn now, in the middle of the list, and the
	// buffer starts again. The order of drawing is kept, since the earlier batches go out first.
	if (m_lockedbuf && m_numverts + count > VERTEX_BUFFER_LENGTH - 1)
	{
		flush_batches();
		if (post_fx_active())
			m_shaders->init_fullscreen_quad();
	}

	if (!m_lockedbuf)
	{
		if (!m_vertexbuf)
			return nullptr;
		// Discarding hands out fresh memory, so the driver need not wait for draws that still read
		// the old contents. Nothing written before survives, which fits the counters' restart at
		// 0.
		void *data = nullptr;
		if (d3d::failed(m_vertexbuf->lock(d3d::LOCK_DISCARD, data)) || !data)
			return nullptr;
		m_lockedbuf = static_cast<d3d9_vertex *>(data);
	}

	// Even an empty buffer cannot hold a request of VERTEX_BUFFER_LENGTH vertices or more; the
	// caller gets null and leaves the primitive out.
	if (count < 0 || m_numverts + count >= VERTEX_BUFFER_LENGTH)
		return nullptr;

	// The pointer is valid only until the next flush, so callers fill their vertices before they
	// reserve again.
	d3d9_vertex *const vertex = m_lockedbuf + m_numverts;
	m_numverts += count;
	return vertex;
}

d3d9_texture *renderer_d3d9::default_texture() const
{
	return m_texture_cache ? m_texture_cache->default_texture() : nullptr;
}

// Translates the list into vertices and batches in list order, except for vector lines, which are
// gathered into one batch. It can flush on the way when the buffer fills up.
void renderer_d3d9::build_batches(primitive_list &list)
{
	// Counted in advance because the vector batch reserves its vertices in one piece.
	int vector_count = 0;
	for (render_primitive const *prim = list.first(); prim; prim = prim->next())
		if (prim->type == render_primitive::LINE && (prim->flags & PRIMFLAG_VECTOR_MASK))
			vector_count++;

	// Plain lines have no texture of their own and are drawn with the default one, so their
	// coordinates span its used part.
	d3d9_texture const *const deftex = default_texture();
	float const ustart = deftex ? deftex->ustart() : 0.0f;
	float const vstart = deftex ? deftex->vstart() : 0.0f;
	float const ustop = deftex ? deftex->ustop() : 1.0f;
	float const vstop = deftex ? deftex->vstop() : 1.0f;

	// hot path: every primitive of every frame
	for (render_primitive const *prim = list.first(); prim; prim = prim->next())
	{
		switch (prim->type)
		{
		case render_primitive::LINE:
			if (prim->flags & PRIMFLAG_VECTOR_MASK)
			{
				// every vector line of the frame goes into one batch, where
				// the first one stands in the list
				if (vector_count > 0)
				{
					// Starts from the head of the list, not from this line, and collects the later
					// vector lines as well.
					add_vector_batch(list.first(), vector_count);
					// Marks them as done, so the other vector lines of this list are passed over.
					vector_count = 0;
				}
			}
			else
			{
				// Without room the line is left out; the break leaves only the switch and the next
				// primitive goes on.
				d3d9_vertex *const vertex = reserve_vertices(4);
				if (!vertex)
					break;

				auto const [start, end] = line_to_quad(prim->bounds, std::max(prim->width, 1.0f), 0.0f);
				u32 const color = argb_from_color(prim->color);
				// The corners run start pair, then end pair, which a strip joins into the
				// triangles 0-1-2 and 1-2-3.
				vertex[0] = { start.x0, start.y0, 0.0f, 1.0f, color, ustart, vstart, 0.0f, 0.0f };
				vertex[1] = { start.x1, start.y1, 0.0f, 1.0f, color, ustart, vstop, 0.0f, 0.0f };
				vertex[2] = { end.x0, end.y0, 0.0f, 1.0f, color, ustop, vstart, 0.0f, 0.0f };
				vertex[3] = { end.x1, end.y1, 0.0f, 1.0f, color, ustop, vstop, 0.0f, 0.0f };

				(*m_poly)[m_numpolys++] = { d3d::PT_TRIANGLESTRIP, 2, 4, prim->flags, nullptr, d3d::TOP_MODULATE, 0.0f, 0.0f };
			}
			break;

		case render_primitive::QUAD:
			add_quad(*prim);
			break;

		default:
			throw emu_fatalerror("Unexpected render_primitive type");
		}
	}
}

void renderer_d3d9::add_quad(render_primitive const &prim)
{
	// A null texture, whether the primitive has none or the cache finds none, is replaced by the
	// default one.
	d3d9_texture *texture = prim.texture.base ? m_texture_cache->find_texture(prim.texture, prim.flags) : nullptr;
	if (!texture)
		texture = default_texture();
	// a screen that got no Direct3D texture has nothing to show
	else if (texture->type() == d3d9_texture::TEXTURE_TYPE_DYNAMIC && !texture->final_tex())
		return;

	// Reserved only after the early return above, so a skipped quad leaves no unused vertices that
	// would shift the later batches.
	d3d9_vertex *const vertex = reserve_vertices(4);
	if (!vertex)
		return;

	// Direct3D 9 puts pixel centres at whole coordinates, so the edges move by half a pixel: a
	// quad from 10 to 20 becomes 9.5 to 19.5 and covers exactly the pixels 10 to 19.
	float const x0 = prim.bounds.x0 - 0.5f;
	float const y0 = prim.bounds.y0 - 0.5f;
	float const x1 = prim.bounds.x1 - 0.5f;
	float const y1 = prim.bounds.y1 - 0.5f;
	u32 const color = argb_from_color(prim.color);
	vertex[0] = { x0, y0, 0.0f, 1.0f, color, 0.0f, 0.0f, 0.0f, 0.0f };
	vertex[1] = { x1, y0, 0.0f, 1.0f, color, 0.0f, 0.0f, 0.0f, 0.0f };
	vertex[2] = { x0, y1, 0.0f, 1.0f, color, 0.0f, 0.0f, 0.0f, 0.0f };
	vertex[3] = { x1, y1, 0.0f, 1.0f, color, 0.0f, 0.0f, 0.0f, 0.0f };

	if (texture)
	{
		// The image may fill only part of its texture, so the primitive's 0..1 coordinates are
		// scaled into the used range: with ustart 0 and ustop 0.8, a u of 0.5 becomes 0.4.
		float const du = texture->ustop() - texture->ustart();
		float const dv = texture->vstop() - texture->vstart();
		quad_texcoords const &tc = prim.texcoords;
		vertex[0].u0 = texture->ustart() + du * tc.tl.u;
		vertex[0].v0 = texture->vstart() + dv * tc.tl.v;
		vertex[1].u0 = texture->ustart() + du * tc.tr.u;
		vertex[1].v0 = texture->vstart() + dv * tc.tr.v;
		vertex[2].u0 = texture->ustart() + du * tc.bl.u;
		vertex[2].v0 = texture->vstart() + dv * tc.bl.v;
		vertex[3].u0 = texture->ustart() + du * tc.br.u;
		vertex[3].v0 = texture->vstart() + dv * tc.br.v;
	}

	(*m_poly)[m_numpolys++] = { d3d::PT_TRIANGLESTRIP, 2, 4, prim.flags, texture, d3d::TOP_MODULATE,
			std::fabs(prim.bounds.x1 - prim.bounds.x0), std::fabs(prim.bounds.y1 - prim.bounds.y0) };
}

// Collects the list's vector lines as a triangle list and, for post-processing, moves them into
// the space of the vector buffer's quad. The count must be that of the vector lines in the list,
// as the batch is recorded with that many.
void renderer_d3d9::add_vector_batch(render_primitive *first, int count)
{
	// One reservation for all the lines keeps them contiguous for a single draw call; if it fails,
	// the whole vector batch is left out.
	d3d9_vertex *const vertex = reserve_vertices(6 * count);
	if (!vertex)
		return;

	int vector_index = 0;
	u32 cached_flags = 0;
	float quad_width = 0.0f, quad_height = 0.0f;
	float target_width = 0.0f, target_height = 0.0f;
	for (render_primitive const *prim = first; prim; prim = prim->next())
	{
		if (prim->type == render_primitive::LINE && (prim->flags & PRIMFLAG_VECTOR_MASK))
		{
			// Keeps the writing within the reserved vertices.
			if (vector_index + 6 > 6 * count)
				break;
			add_vector_line(*prim, vertex + vector_index);
			vector_index += 6;
			// A batch has one set of flags, so the last line's flags, and with them its blend
			// mode, apply to all the lines.
			cached_flags = prim->flags;
		}
		else if (prim->type == render_primitive::QUAD && (prim->flags & PRIMFLAG_VECTORBUF_MASK))
		{
			// The sizes come from the quad that shows the vector buffer, which may stand before or
			// after the lines in the list. Without such a quad they stay 0 and the transformation
			// below is skipped.
			quad_width = prim->full_bounds.width();
			quad_height = prim->full_bounds.height();
			target_width = prim->bounds.width();
			target_height = prim->bounds.height();
		}
	}

	if (post_fx_active() && quad_width != 0.0f && quad_height != 0.0f)
	{
		// into the vector target's space
		float const width = float(m_width);
		float const height = float(m_height);
		int const orientation = m_host->target_orientation();
		bool const system_swap = (m_host->system_orientation() & ORIENT_SWAP_XY) != 0;
		// Two swaps cancel out, so the axes are exchanged only if exactly one of system and target
		// asks for it.
		bool const swap = system_swap != ((orientation & ORIENT_SWAP_XY) != 0);
		bool const mirror_x = ((orientation == 0 || orientation == 6) && system_swap) || ((orientation == 3 || orientation == 6) && !system_swap);
		bool const mirror_y = ((orientation == 0 || orientation == 5) && system_swap) || ((orientation == 3 || orientation == 5) && !system_swap);
		// After a swap the x axis carries what was vertical, so each factor takes the other
		// dimension.
		float const kx = swap ? height / quad_height : width / quad_width;
		float const ky = swap ? width / quad_width : height / quad_height;
		for (int i = 0; i < vector_index; i++)
		{
			d3d9_vertex &v = vertex[i];
			if (swap)
			{
				// Rescales each coordinate to the other axis while exchanging them: at 800 by 600
				// the point (800, 0) becomes (0, 600), and the centre (400, 300) stays where it
				// is.
				float const x = v.x * height / width;
				float const y = v.y * width / height;
				v.x = y;
				v.y = x;
			}
			// Mirroring follows the swap, so it works on the final axes.
			if (mirror_x)
				v.x = width - v.x;
			if (mirror_y)
				v.y = height - v.y;
			// Scales about the centre of the window: with width 800 and kx 2, an x of 500 becomes
			// 100 * 2 + 400 = 600.
			v.x = (v.x - width * 0.5f) * kx + width * 0.5f;
			v.y = (v.y - height * 0.5f) * ky + height * 0.5f;
		}
	}

	(*m_poly)[m_numpolys++] = { d3d::PT_TRIANGLELIST, 2 * count, 6 * count, cached_flags, nullptr, d3d::TOP_MODULATE, target_width, target_height };
}

// Writes exactly six vertices to the given place, which the caller must have reserved.
void renderer_d3d9::add_vector_line(render_primitive const &prim, d3d9_vertex *vertex)
{
	// Vector lines are at least 2 wide, against 1 for plain lines.
	float const width = std::max(prim.width, 2.0f);
	auto const [start, end] = line_to_quad(prim.bounds, width, width);
	float const p[4][2] = { { start.x0, start.y0 }, { start.x1, start.y1 }, { end.x0, end.y0 }, { end.x1, end.y1 } };

	// Measured on the finished quad: corners 1 and 3 lie along the line, 2 and 3 across it.
	float const line_length = std::hypot(p[3][0] - p[1][0], p[3][1] - p[1][1]);
	float const line_width = std::hypot(p[3][0] - p[2][0], p[3][1] - p[2][1]);
	u32 const color = argb_from_color(prim.color);

	// With post-processing the coordinates run over the full 0..1; without it they span the
	// default texture's used part.
	float us = 0.0f, vs = 0.0f, ue = 1.0f, ve = 1.0f;
	if (!post_fx_active())
	{
		if (d3d9_texture const *const deftex = default_texture())
		{
			us = deftex->ustart();
			vs = deftex->vstart();
			ue = deftex->ustop();
			ve = deftex->vstop();
		}
	}

	// Corners 1 and 2 are used twice, giving two separate triangles. A strip would tie each line
	// to the next one in the shared batch.
	static constexpr int corners[6] = { 0, 1, 2, 1, 2, 3 };
	float const uv[6][2] = { { us, vs }, { us, ve }, { ue, vs }, { us, ve }, { ue, vs }, { ue, ve } };
	// The last two values carry the line's length and width along with each vertex.
	for (int i = 0; i < 6; i++)
		vertex[i] = { p[corners[i]][0] - 0.5f, p[corners[i]][1] - 0.5f, 0.0f, 1.0f, color, uv[i][0], uv[i][1], line_length, line_width };
}

// Draws the gathered batches in order and empties the buffer. It runs at the end of a frame and
// also from reserve_vertices() when the buffer is full, so a frame can have several flushes.
void renderer_d3d9::flush_batches()
{
	// No lock means that nothing was reserved since the last flush.
	if (!m_lockedbuf)
		return;

	// Direct3D cannot draw from a buffer that is still locked.
	d3d::result result = m_vertexbuf->unlock();
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during vertex buffer unlock call\n", u32(result));
	m_lockedbuf = nullptr;

	result = m_device->set_stream_source(0, m_vertexbuf.get(), 0, sizeof(d3d9_vertex));
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during device SetStreamSource call\n", u32(result));

	if (m_shaders)
		m_shaders->begin_frame();

	bool const post_fx = post_fx_active();
	d3d9_texture *const deftex = default_texture();
	// Under post-processing the first six vertices belong to the full-screen quad, so the batches
	// begin after them.
	int vertnum = post_fx ? 6 : 0;
	for (int index = 0; index < m_numpolys; index++)
	{
		d3d9_batch &batch = (*m_poly)[index];

		// Null is a valid batch texture, so a separate flag tells "none yet" from "last batch had
		// none".
		if (!m_last_texture_valid || batch.texture != m_last_texture)
		{
			m_last_texture = batch.texture;
			m_last_texture_flags = batch.flags;
			m_last_texture_valid = true;
			d3d9_texture *const bound = batch.texture ? batch.texture : deftex;
			result = m_device->set_texture(0, bound ? bound->final_tex() : nullptr);
			// The post processor is given the batch's own texture, null included, while the device
			// gets the default one in its place.
			if (m_shaders)
				m_shaders->set_texture(batch.texture);
			if (d3d::failed(result))
				osd_print_verbose("Direct3D: Error %08lX during device set_texture call\n", u32(result));
		}

		// Batches without a texture leave filter, wrapping and modulation as the last textured
		// batch set them.
		if (batch.texture)
		{
			// Linear filtering is for screen textures only and only if the option is on; other
			// textures are drawn with point sampling.
			apply_filter((batch.flags & PRIMFLAG_SCREENTEX_MASK) && m_video.filter);
			apply_wrap((batch.flags & PRIMFLAG_TEXWRAP_MASK) ? d3d::TADDRESS_WRAP : d3d::TADDRESS_CLAMP);
			if (m_last_modmode != int(batch.modmode))
			{
				m_last_modmode = int(batch.modmode);
				for (unsigned stage = 0; stage < 2; stage++)
				{
					result = m_device->set_texture_stage_state(stage, d3d::TSS_COLOROP, batch.modmode);
					if (d3d::failed(result))
						osd_print_verbose("Direct3D: Error %08lX during device SetTextureStageState call\n", u32(result));
				}
			}
		}

		// a batch beyond the vertices written would draw stale ones
		if (vertnum + batch.numverts > m_numverts)
		{
			osd_print_error("Error: vertnum (%d) plus poly vertex count (%d) > %d\n", vertnum, batch.numverts, m_numverts);
			std::fflush(stdout);
			// The skipped batch still counts, so that the following ones keep their place: with
			// vertnum 8, 4 vertices and 10 written, 12 exceeds 10 and the next batch starts at 12.
			vertnum += batch.numverts;
			continue;
		}

		if (post_fx)
		{
			// The device's blending is switched off before the post processor draws the batch.
			apply_blend_mode(BLENDMODE_NONE);
			m_shaders->render_quad(&batch, vertnum);
		}
		else
		{
			apply_blend_mode(int(PRIMFLAG_GET_BLENDMODE(batch.flags)));
			result = m_device->draw_primitive(batch.type, unsigned(vertnum), unsigned(batch.count));
			if (d3d::failed(result))
				osd_print_verbose("Direct3D: Error %08lX during device draw_primitive call\n", u32(result));
		}
		vertnum += batch.numverts;
	}

	if (m_shaders)
		m_shaders->end_frame();

	// Both restart together, since batches find their vertices by adding up the counts from the
	// start of the buffer.
	m_numverts = 0;
	m_numpolys = 0;
}


//**************************************************************************
//  cached states
//**************************************************************************

void renderer_d3d9::set_render_state(u32 state, u32 value)
{
	d3d::result const result = m_device->set_render_state(state, value);
	if (d3d::failed(result))
		osd_print_verbose("Direct3D: Error %08lX during device SetRenderState call\n", u32(result));
}

// Sets each remembered state to -1, which matches no value the apply functions compare with, so
// the next use sends it to the device. Without this, a new or reset device could keep its defaults
// while the caches claim otherwise.
void renderer_d3d9::invalidate_states()
{
	m_last_texture = nullptr;
	m_last_texture_valid = false;
	m_last_texture_flags = 0;
	m_last_blendenable = -1;
	m_last_blendop = -1;
	m_last_blendsrc = -1;
	m_last_blenddst = -1;
	m_last_filter = -1;
	m_last_wrap = -1;
	m_last_modmode = -1;
}

void renderer_d3d9::apply_blend_mode(int mode)
{
	int enable = 0;
	// Source alpha and its inverse are the starting pair; the modes below replace only what
	// differs.
	int src = d3d::BLEND_SRCALPHA;
	int dst = d3d::BLEND_INVSRCALPHA;
	switch (mode)
	{
	case BLENDMODE_ALPHA:
		enable = 1;
		break;
	case BLENDMODE_RGB_MULTIPLY:
		enable = 1;
		// Source times destination colour plus nothing: 0.5 drawn over 0.8 leaves 0.4.
		src = d3d::BLEND_DESTCOLOR;
		dst = d3d::BLEND_ZERO;
		break;
	case BLENDMODE_ADD:
		enable = 1;
		// The source is still weighted by its alpha but the destination stays whole, so drawing
		// can only brighten.
		dst = d3d::BLEND_ONE;
		break;
	default:
		// none, and any mode without a meaning, draws unblended
		break;
	}

	// Each state is compared by itself, so a change from alpha to add sends only the destination
	// factor.
	if (m_last_blendenable != enable)
	{
		m_last_blendenable = enable;
		set_render_state(d3d::RS_ALPHABLENDENABLE, u32(enable));
	}
	// The operation does not vary here, so it is sent just once after each invalidation.
	if (m_last_blendop != int(d3d::BLENDOP_ADD))
	{
		m_last_blendop = int(d3d::BLENDOP_ADD);
		set_render_state(d3d::RS_BLENDOP, d3d::BLENDOP_ADD);
	}
	if (m_last_blendsrc != src)
	{
		m_last_blendsrc = src;
		set_render_state(d3d::RS_SRCBLEND, u32(src));
	}
	if (m_last_blenddst != dst)
	{
		m_last_blenddst = dst;
		set_render_state(d3d::RS_DESTBLEND, u32(dst));
	}
}

void renderer_d3d9::apply_filter(bool linear)
{
	int const filter = linear ? int(d3d::TEXF_LINEAR) : int(d3d::TEXF_POINT);
	if (m_last_filter == filter)
		return;
	// Remembered before the calls are made, so a failed call is logged but not repeated for the
	// next batch.
	m_last_filter = filter;
	for (unsigned stage = 0; stage < 2; stage++)
	{
		for (u32 type : { d3d::SAMP_MINFILTER, d3d::SAMP_MAGFILTER })
		{
			d3d::result const result = m_device->set_sampler_state(stage, type, u32(filter));
			if (d3d::failed(result))
				osd_print_verbose("Direct3D: Error %08lX during device SetSamplerState call\n", u32(result));
		}
	}
}

void renderer_d3d9::apply_wrap(u32 mode)
{
	if (m_last_wrap == int(mode))
		return;
	m_last_wrap = int(mode);
	// Both stages and both directions are set together, so one remembered value can stand for all
	// four.
	for (unsigned stage = 0; stage < 2; stage++)
	{
		for (u32 type : { d3d::SAMP_ADDRESSU, d3d::SAMP_ADDRESSV })
		{
			d3d::result const result = m_device->set_sampler_state(stage, type, mode);
			if (d3d::failed(result))
				osd_print_verbose("Direct3D: Error %08lX during device SetSamplerState call\n", u32(result));
		}
	}
}
