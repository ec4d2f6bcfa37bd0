// The Direct3D 9 runtime as the renderer sees it: the values it passes and
// tests, and the object, device, texture, surface and vertex buffer as
// abstract interfaces.  The renderer's logic is written against these, so
// it runs the same over the host's runtime (drawd3d_windows.cpp wraps the
// COM objects) and over a stand-in device in memory.
//
// The numeric values are the runtime's own; the Windows wrapper checks them
// against the SDK headers at compile time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace d3d {

// a call's result code (an HRESULT)
using result = std::int32_t;

constexpr result OK = 0;
constexpr result ERR_FAIL = result(0x80004005u);
constexpr result ERR_DEVICELOST = result(0x88760868u);
constexpr result ERR_DEVICENOTRESET = result(0x88760869u);
constexpr result ERR_NOTAVAILABLE = result(0x8876086au);
constexpr result ERR_OUTOFVIDEOMEMORY = result(0x8876017cu);
constexpr result ERR_INVALIDCALL = result(0x8876086cu);

constexpr bool failed(result r) { return r < 0; }

// surface formats
constexpr std::uint32_t FMT_A8R8G8B8 = 21;
constexpr std::uint32_t FMT_X8R8G8B8 = 22;
constexpr std::uint32_t FMT_R5G6B5 = 23;
constexpr std::uint32_t FMT_X1R5G5B5 = 24;
constexpr std::uint32_t FMT_D16 = 80;
constexpr std::uint32_t FMT_UYVY = 0x59565955;  // 'U','Y','V','Y'
constexpr std::uint32_t FMT_YUY2 = 0x32595559;  // 'Y','U','Y','2'

// resource usage, pools, types and lock flags
constexpr std::uint32_t USAGE_RENDERTARGET = 0x1;
constexpr std::uint32_t USAGE_WRITEONLY = 0x8;
constexpr std::uint32_t USAGE_SOFTWAREPROCESSING = 0x10;
constexpr std::uint32_t USAGE_DYNAMIC = 0x200;
constexpr std::uint32_t POOL_DEFAULT = 0;
constexpr std::uint32_t POOL_MANAGED = 1;
constexpr std::uint32_t POOL_SYSTEMMEM = 2;
constexpr std::uint32_t RTYPE_TEXTURE = 3;
constexpr std::uint32_t LOCK_DISCARD = 0x2000;

// device creation and presentation
constexpr std::uint32_t DEVTYPE_HAL = 1;
constexpr std::uint32_t CREATE_FPU_PRESERVE = 0x2;
constexpr std::uint32_t CREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr std::uint32_t SWAPEFFECT_DISCARD = 1;
constexpr std::uint32_t PRESENT_INTERVAL_ONE = 0x1;
constexpr std::uint32_t PRESENT_INTERVAL_IMMEDIATE = 0x80000000;

// capability bits
constexpr std::uint32_t DEVCAPS_CANRENDERAFTERFLIP = 0x800;
constexpr std::uint32_t DEVCAPS_HWRASTERIZATION = 0x80000;
constexpr std::uint32_t TEXOPCAPS_MODULATE = 0x8;
constexpr std::uint32_t PTEXTURECAPS_POW2 = 0x2;
constexpr std::uint32_t PTEXTURECAPS_SQUAREONLY = 0x20;
constexpr std::uint32_t PTEXTURECAPS_NONPOW2CONDITIONAL = 0x100;
constexpr std::uint32_t CAPS2_FULLSCREENGAMMA = 0x20000;

// primitives and vertex formats
constexpr std::uint32_t PT_TRIANGLELIST = 4;
constexpr std::uint32_t PT_TRIANGLESTRIP = 5;
constexpr std::uint32_t FVF_XYZRHW = 0x4;
constexpr std::uint32_t FVF_XYZW = 0x4002;
constexpr std::uint32_t FVF_DIFFUSE = 0x40;
constexpr std::uint32_t FVF_TEX3 = 0x300;

// render states and their values
constexpr std::uint32_t RS_ZENABLE = 7;
constexpr std::uint32_t RS_FILLMODE = 8;
constexpr std::uint32_t RS_SHADEMODE = 9;
constexpr std::uint32_t RS_ZWRITEENABLE = 14;
constexpr std::uint32_t RS_ALPHATESTENABLE = 15;
constexpr std::uint32_t RS_LASTPIXEL = 16;
constexpr std::uint32_t RS_SRCBLEND = 19;
constexpr std::uint32_t RS_DESTBLEND = 20;
constexpr std::uint32_t RS_CULLMODE = 22;
constexpr std::uint32_t RS_ZFUNC = 23;
constexpr std::uint32_t RS_ALPHAREF = 24;
constexpr std::uint32_t RS_ALPHAFUNC = 25;
constexpr std::uint32_t RS_DITHERENABLE = 26;
constexpr std::uint32_t RS_ALPHABLENDENABLE = 27;
constexpr std::uint32_t RS_FOGENABLE = 28;
constexpr std::uint32_t RS_SPECULARENABLE = 29;
constexpr std::uint32_t RS_STENCILENABLE = 52;
constexpr std::uint32_t RS_WRAP0 = 128;
constexpr std::uint32_t RS_CLIPPING = 136;
constexpr std::uint32_t RS_LIGHTING = 137;
constexpr std::uint32_t RS_COLORVERTEX = 141;
constexpr std::uint32_t RS_BLENDOP = 171;

constexpr std::uint32_t FILL_SOLID = 3;
constexpr std::uint32_t SHADE_FLAT = 1;
constexpr std::uint32_t CULL_NONE = 1;
constexpr std::uint32_t CMP_LESS = 2;
constexpr std::uint32_t CMP_GREATER = 5;

constexpr std::uint32_t BLEND_ZERO = 1;
constexpr std::uint32_t BLEND_ONE = 2;
constexpr std::uint32_t BLEND_SRCALPHA = 5;
constexpr std::uint32_t BLEND_INVSRCALPHA = 6;
constexpr std::uint32_t BLEND_DESTCOLOR = 9;
constexpr std::uint32_t BLENDOP_ADD = 1;

// texture stages and samplers
constexpr std::uint32_t TSS_COLOROP = 1;
constexpr std::uint32_t TSS_ALPHAOP = 4;
constexpr std::uint32_t TOP_MODULATE = 4;
constexpr std::uint32_t SAMP_ADDRESSU = 1;
constexpr std::uint32_t SAMP_ADDRESSV = 2;
constexpr std::uint32_t SAMP_MAGFILTER = 5;
constexpr std::uint32_t SAMP_MINFILTER = 6;
constexpr std::uint32_t TEXF_POINT = 1;
constexpr std::uint32_t TEXF_LINEAR = 2;
constexpr std::uint32_t TADDRESS_WRAP = 1;
constexpr std::uint32_t TADDRESS_CLAMP = 3;

} // namespace d3d


struct d3d9_display_mode
{
	unsigned width = 0;
	unsigned height = 0;
	unsigned refresh_rate = 0;
	std::uint32_t format = 0;
};

// the capability fields the renderer tests
struct d3d9_caps
{
	std::uint32_t caps2 = 0;
	std::uint32_t presentation_intervals = 0;
	std::uint32_t dev_caps = 0;
	std::uint32_t texture_op_caps = 0;
	std::uint32_t texture_caps = 0;
	std::uint32_t max_texture_width = 0;
	std::uint32_t max_texture_height = 0;
	std::uint32_t max_texture_aspect_ratio = 0;
	std::uint32_t max_pixel_shader30_instruction_slots = 0;
};

struct d3d9_present_parameters
{
	unsigned back_buffer_width = 0;
	unsigned back_buffer_height = 0;
	std::uint32_t back_buffer_format = 0;
	unsigned back_buffer_count = 0;
	std::uint32_t multisample_type = 0;
	std::uint32_t multisample_quality = 0;
	std::uint32_t swap_effect = 0;
	void *device_window = nullptr;
	bool windowed = false;
	bool enable_auto_depth_stencil = false;
	std::uint32_t auto_depth_stencil_format = 0;
	std::uint32_t flags = 0;
	unsigned fullscreen_refresh_rate = 0;
	std::uint32_t presentation_interval = 0;
};

// one ramp of 256 entries per colour
struct d3d9_gamma_ramp
{
	std::uint16_t red[256];
	std::uint16_t green[256];
	std::uint16_t blue[256];
};

// Every object is released when its owner lets it go.  native() gives
// the runtime's own interface pointer where there is one (for the
// post-processing effects), null otherwise.
class d3d9_surface
{
public:
	virtual ~d3d9_surface() = default;
	virtual void *native() const { return nullptr; }
};

class d3d9_texture_object
{
public:
	virtual ~d3d9_texture_object() = default;
	virtual d3d::result lock_rect(std::uint32_t flags, void *&bits, int &pitch) = 0;
	virtual d3d::result unlock_rect() = 0;
	virtual d3d::result get_surface_level(std::unique_ptr<d3d9_surface> &surface) = 0;
	virtual void *native() const { return nullptr; }
};

class d3d9_vertex_buffer
{
public:
	virtual ~d3d9_vertex_buffer() = default;
	// the whole buffer (offset 0, size 0)
	virtual d3d::result lock(std::uint32_t flags, void *&data) = 0;
	virtual d3d::result unlock() = 0;
	virtual void *native() const { return nullptr; }
};

class d3d9_device
{
public:
	virtual ~d3d9_device() = default;

	virtual d3d::result test_cooperative_level() = 0;
	virtual d3d::result reset(d3d9_present_parameters &params) = 0;
	// clears the render target only (no depth, no stencil)
	virtual d3d::result clear(std::uint32_t colour) = 0;
	virtual d3d::result begin_scene() = 0;
	virtual d3d::result end_scene() = 0;
	// the whole back buffer to the device window
	virtual d3d::result present() = 0;
	// swap chain 0, flags 0
	virtual void set_gamma_ramp(d3d9_gamma_ramp const &ramp) = 0;

	virtual d3d::result create_texture(unsigned width, unsigned height, unsigned levels, std::uint32_t usage, std::uint32_t format, std::uint32_t pool, std::unique_ptr<d3d9_texture_object> &texture) = 0;
	virtual d3d::result create_vertex_buffer(unsigned length, std::uint32_t usage, std::uint32_t fvf, std::uint32_t pool, std::unique_ptr<d3d9_vertex_buffer> &buffer) = 0;
	virtual d3d::result set_fvf(std::uint32_t fvf) = 0;
	virtual d3d::result set_stream_source(unsigned stream, d3d9_vertex_buffer *buffer, unsigned offset, unsigned stride) = 0;
	virtual d3d::result draw_primitive(std::uint32_t type, unsigned start_vertex, unsigned count) = 0;

	virtual d3d::result set_render_state(std::uint32_t state, std::uint32_t value) = 0;
	virtual d3d::result set_sampler_state(unsigned sampler, std::uint32_t type, std::uint32_t value) = 0;
	virtual d3d::result set_texture_stage_state(unsigned stage, std::uint32_t type, std::uint32_t value) = 0;
	virtual d3d::result set_texture(unsigned stage, d3d9_texture_object *texture) = 0;
	virtual d3d::result get_render_target(unsigned index, std::unique_ptr<d3d9_surface> &surface) = 0;
	virtual d3d::result set_render_target(unsigned index, d3d9_surface *surface) = 0;

	virtual void *native() const { return nullptr; }
};

// the Direct3D object
class d3d9_api
{
public:
	virtual ~d3d9_api() = default;

	virtual unsigned adapter_count() = 0;
	virtual std::uint64_t adapter_monitor(unsigned adapter) = 0;
	virtual d3d::result adapter_identifier(unsigned adapter, std::string &description) = 0;
	virtual d3d::result adapter_display_mode(unsigned adapter, d3d9_display_mode &mode) = 0;
	virtual unsigned adapter_mode_count(unsigned adapter, std::uint32_t format) = 0;
	virtual d3d::result enum_adapter_modes(unsigned adapter, std::uint32_t format, unsigned index, d3d9_display_mode &mode) = 0;
	// on the HAL device type
	virtual d3d::result check_device_type(unsigned adapter, std::uint32_t display_format, std::uint32_t back_buffer_format, bool windowed) = 0;
	virtual d3d::result check_device_format(unsigned adapter, std::uint32_t adapter_format, std::uint32_t usage, std::uint32_t resource_type, std::uint32_t format) = 0;
	virtual d3d::result get_device_caps(unsigned adapter, d3d9_caps &caps) = 0;
	virtual d3d::result create_device(unsigned adapter, void *focus_window, std::uint32_t behaviour, d3d9_present_parameters &params, std::unique_ptr<d3d9_device> &device) = 0;

	virtual void *native() const { return nullptr; }
};
