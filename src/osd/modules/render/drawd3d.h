// The Direct3D 9 renderer: draws a window's primitive list through one
// dynamic vertex buffer of batched quads and lines, with a texture cache,
// cached device states, device loss and reset, the full-screen mode choice
// and the full-screen gamma ramp.
//
// The logic runs against the abstract runtime of d3d/d3dapi.h and a window
// host that answers what the renderer asks of its window, so it is the same
// over the host's runtime (drawd3d_windows.cpp) and over a stand-in device.
// Where the host has no Direct3D 9 runtime the start fails and the window
// layer takes another renderer.
#pragma once

#include "d3d/d3dapi.h"
#include "d3d/d3dhlsl.h"
#include "sliderdirty.h"

#include "sdl/window.h"

#include "osdlib.h"

#include <array>
#include <memory>
#include <string>

class d3d9_texture;
class d3d9_texture_cache;

// one vertex of the buffer, 36 bytes
struct d3d9_vertex
{
	float x, y;         // pixel position
	float z;            // always 0
	float rhw;          // always 1
	u32 color;          // ARGB
	float u0, v0;       // texture coordinates
	float u1, v1;       // vector lines: length and width
};
static_assert(sizeof(d3d9_vertex) == 36);

// one draw call
struct d3d9_batch
{
	u32 type;           // triangle list or strip
	int count;          // primitives
	int numverts;
	u32 flags;          // the render primitive's
	d3d9_texture *texture;
	u32 modmode;        // colour operation
	float prim_width;
	float prim_height;
};

// the process-wide state of the renderer kind
struct d3d9_runtime
{
	osd::dynamic_module::ptr library;   // outlives the object made from it
	std::unique_ptr<d3d9_api> d3dobj;
	bool post_fx_available = true;
};

// the video settings the renderer reads
struct d3d9_video_settings
{
	bool switchres = false;
	bool triplebuf = false;
	bool waitvsync = false;
	bool syncrefresh = false;
	bool filter = false;
};

// What the renderer asks of its window, its render target and its machine.
// Platform handles are opaque.
class d3d9_window_host
{
public:
	virtual ~d3d9_window_host() = default;

	virtual bool iconic() const = 0;
	// the client area; when exclude_menu is set and the window has a menu,
	// the size the client would have without it
	virtual void client_rect(bool exclude_menu, int &width, int &height) = 0;
	virtual void *platform_window() const = 0;
	virtual void *main_platform_window() const = 0;
	// the root ancestor of a platform window
	virtual void *root_window(void *window) const { return window; }
	virtual u64 monitor_handle() const = 0;
	virtual std::string monitor_device_name() const = 0;
	virtual bool fullscreen() const = 0;
	virtual bool menu_present() const = 0;
	virtual int resize_state() const = 0;
	virtual void set_resize_state(int state) = 0;
	virtual int prescale() const = 0;
	// the configured full-screen size and refresh, 0 for any
	virtual void fullscreen_mode(int &width, int &height, int &refresh) const = 0;
	virtual d3d9_video_settings video() const = 0;
	// a float option of the machine's options
	virtual float option_float(char const *name) const = 0;
	// the refresh rate the first screen asks for, 60 without a screen
	virtual double screen_refresh() const = 0;

	// the window's render target
	virtual void target_minimum_size(int &width, int &height) const = 0;
	virtual void limit_texture_size(int width, int height) = 0;
	virtual void set_target_size(int width, int height) = 0;
	virtual void set_max_update_rate(int hz) = 0;
	virtual void set_transform_container(bool transform) = 0;
	virtual int target_orientation() const = 0;
	virtual int system_orientation() const = 0;
	virtual primitive_list *build_primitives() = 0;
	// the list handed to the next frame
	virtual primitive_list *pending_primitives() const = 0;

	virtual running_machine *machine() const = 0;
};

// the window host of a real window; none where the host has no Direct3D
std::unique_ptr<d3d9_window_host> make_d3d9_window_host(std::shared_ptr<osd_window> window);
// the runtime made by renderer_d3d9_start, none before or after
d3d9_runtime *d3d9_current_runtime();
// makes the runtime the current one (none to end it)
void d3d9_install_runtime(std::unique_ptr<d3d9_runtime> &&runtime);



class renderer_d3d9 : public osd_renderer, public slider_dirty_notifier
{
public:
	static constexpr int VERTEX_BUFFER_LENGTH = 163844;
	static constexpr int VERTEX_BASE_FVF = d3d::FVF_XYZRHW | d3d::FVF_DIFFUSE | d3d::FVF_TEX3;
	static constexpr int VERTEX_HLSL_FVF = d3d::FVF_XYZW | d3d::FVF_DIFFUSE | d3d::FVF_TEX3;
	static constexpr int BATCH_MAX = 54614;

	explicit renderer_d3d9(std::shared_ptr<osd_window> window);
	// over a given runtime and window host (the window renderer uses the
	// process's runtime and its window's host)
	renderer_d3d9(d3d9_runtime *runtime, std::unique_ptr<d3d9_window_host> host, std::shared_ptr<osd_window> window = nullptr);
	~renderer_d3d9() override;

	bool create() override;
	primitive_list *prepare_primitives() override;
	void record_audio(s16 const *buffer, int samples_this_frame) override;
	std::vector<menu_entry> slider_list() override;
	int render_frame(int update) override;
	void save_snapshot() override;
	void toggle_recording() override;
	void toggle_effects() override { m_toggle = true; }
	void mark_sliders_changed() override { set_sliders_dirty(); }

	// the vertex buffer and batches
	d3d9_vertex *reserve_vertices(int count);
	void build_batches(primitive_list &list);
	void flush_batches();
	void apply_blend_mode(int mode);
	void apply_filter(bool linear);
	void apply_wrap(u32 mode);
	// every cached state is set again on its next use
	void invalidate_states();
	d3d9_texture *default_texture() const;

	// the post processor to use instead of making one on first use
	void set_post_processor(std::unique_ptr<hlsl_post_processor> &&post_fx) { m_shaders = std::move(post_fx); }

	d3d9_runtime *runtime() const { return m_runtime; }
	d3d9_device *device() const { return m_device.get(); }
	d3d9_window_host &host() const { return *m_host; }
	d3d9_texture_cache *texture_cache() const { return m_texture_cache.get(); }
	hlsl_post_processor *post_fx() const { return m_shaders.get(); }
	bool post_fx_active() const;
	unsigned adapter() const { return m_adapter; }
	int width() const { return m_width; }
	int height() const { return m_height; }
	int refresh() const { return m_refresh; }
	u32 pixel_format() const { return m_pixformat; }
	u32 screen_format() const { return m_screen_format; }
	d3d9_display_mode const &origmode() const { return m_origmode; }
	d3d9_present_parameters const &presentation() const { return m_presentation; }
	bool gamma_supported() const { return m_gamma_supported; }
	int vertices_used() const { return m_numverts; }
	int batch_count() const { return m_numpolys; }
	d3d9_batch const &batch(int index) const { return (*m_poly)[index]; }
	d3d9_vertex_buffer *vertex_buffer() const { return m_vertexbuf.get(); }
	d3d9_vertex *locked_buffer() const { return m_lockedbuf; }
	bool filter() const { return m_video.filter; }

private:
	bool initialize();
	bool configure_adapter();
	void choose_fullscreen_mode();
	bool create_device(void *focus);
	bool check_device_caps();
	bool create_device_resources();
	void release_device_resources();
	void destroy_device();
	int check_device_state();
	bool follow_window_size();
	void apply_gamma_ramp();

	void add_quad(render_primitive const &prim);
	void add_vector_batch(render_primitive *first, int count);
	void add_vector_line(render_primitive const &prim, d3d9_vertex *vertex);
	void set_render_state(u32 state, u32 value);

	d3d9_runtime *m_runtime;
	std::unique_ptr<d3d9_window_host> m_host;
	bool m_initialized = false;     // create succeeded
	d3d9_video_settings m_video;

	unsigned m_adapter = 0;
	int m_width = 0;
	int m_height = 0;
	int m_refresh = 0;
	u32 m_pixformat = 0;
	d3d9_display_mode m_origmode;
	d3d9_present_parameters m_presentation;
	std::unique_ptr<d3d9_device> m_device;
	bool m_gamma_supported = false;
	int m_create_error_count = 0;
	u32 m_screen_format = d3d::FMT_X8R8G8B8;

	std::unique_ptr<d3d9_vertex_buffer> m_vertexbuf;
	d3d9_vertex *m_lockedbuf = nullptr;
	int m_numverts = 0;
	std::unique_ptr<std::array<d3d9_batch, BATCH_MAX>> m_poly;
	int m_numpolys = 0;

	// the cached states, -1 when unknown
	d3d9_texture *m_last_texture = nullptr;
	bool m_last_texture_valid = false;
	u32 m_last_texture_flags = 0;
	int m_last_blendenable = -1;
	int m_last_blendop = -1;
	int m_last_blendsrc = -1;
	int m_last_blenddst = -1;
	int m_last_filter = -1;
	int m_last_wrap = -1;
	int m_last_modmode = -1;

	std::unique_ptr<d3d9_texture_cache> m_texture_cache;
	std::unique_ptr<hlsl_post_processor> m_shaders;
	bool m_toggle = false;
};
