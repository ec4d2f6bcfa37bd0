// Direct3D 9 on Windows: the runtime loaded by its library name, its COM
// objects behind the renderer's abstract runtime, and the window host over
// a Win32 window.

#include "drawd3d.h"

#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "render/render.h"

#include "osdprint.h"

// the sockets header must come before the one Direct3D's header brings in
#include <winsock2.h>
#include <d3d9.h>

#include "windows/host/winwindow.h"

#include <cstring>

namespace {

// the renderer's values are the runtime's own
static_assert(d3d::ERR_DEVICELOST == D3DERR_DEVICELOST);
// The wrappers below hand each HRESULT back unconverted, so the renderer compares the runtime's
// codes with its own d3d constants directly. A value that drifted would make a lost device look
// like some other failure; these checks stop the build instead.
static_assert(d3d::ERR_DEVICENOTRESET == D3DERR_DEVICENOTRESET);
static_assert(d3d::ERR_NOTAVAILABLE == D3DERR_NOTAVAILABLE);
static_assert(d3d::ERR_INVALIDCALL == D3DERR_INVALIDCALL);
static_assert(d3d::ERR_OUTOFVIDEOMEMORY == D3DERR_OUTOFVIDEOMEMORY);
// Formats, pools, states and primitive types cross the boundary as plain u32 values and are cast
// straight to the Direct3D enumerations, with no table in between. A constant newly passed through
// a wrapper needs its own check here, since the casts accept any number.
static_assert(d3d::FMT_A8R8G8B8 == D3DFMT_A8R8G8B8 && d3d::FMT_X8R8G8B8 == D3DFMT_X8R8G8B8);
static_assert(d3d::FMT_R5G6B5 == D3DFMT_R5G6B5 && d3d::FMT_X1R5G5B5 == D3DFMT_X1R5G5B5 && d3d::FMT_D16 == D3DFMT_D16);
static_assert(d3d::FMT_UYVY == D3DFMT_UYVY && d3d::FMT_YUY2 == D3DFMT_YUY2);
static_assert(d3d::USAGE_RENDERTARGET == D3DUSAGE_RENDERTARGET && d3d::USAGE_WRITEONLY == D3DUSAGE_WRITEONLY);
static_assert(d3d::USAGE_SOFTWAREPROCESSING == D3DUSAGE_SOFTWAREPROCESSING && d3d::USAGE_DYNAMIC == D3DUSAGE_DYNAMIC);
static_assert(d3d::POOL_DEFAULT == D3DPOOL_DEFAULT && d3d::POOL_MANAGED == D3DPOOL_MANAGED && d3d::POOL_SYSTEMMEM == D3DPOOL_SYSTEMMEM);
static_assert(d3d::RTYPE_TEXTURE == D3DRTYPE_TEXTURE && d3d::LOCK_DISCARD == D3DLOCK_DISCARD);
static_assert(d3d::DEVTYPE_HAL == D3DDEVTYPE_HAL && d3d::SWAPEFFECT_DISCARD == D3DSWAPEFFECT_DISCARD);
static_assert(d3d::CREATE_FPU_PRESERVE == D3DCREATE_FPU_PRESERVE && d3d::CREATE_SOFTWARE_VERTEXPROCESSING == D3DCREATE_SOFTWARE_VERTEXPROCESSING);
static_assert(d3d::PRESENT_INTERVAL_ONE == D3DPRESENT_INTERVAL_ONE && d3d::PRESENT_INTERVAL_IMMEDIATE == D3DPRESENT_INTERVAL_IMMEDIATE);
static_assert(d3d::DEVCAPS_CANRENDERAFTERFLIP == D3DDEVCAPS_CANRENDERAFTERFLIP && d3d::DEVCAPS_HWRASTERIZATION == D3DDEVCAPS_HWRASTERIZATION);
static_assert(d3d::TEXOPCAPS_MODULATE == D3DTEXOPCAPS_MODULATE && d3d::CAPS2_FULLSCREENGAMMA == D3DCAPS2_FULLSCREENGAMMA);
static_assert(d3d::PTEXTURECAPS_POW2 == D3DPTEXTURECAPS_POW2 && d3d::PTEXTURECAPS_SQUAREONLY == D3DPTEXTURECAPS_SQUAREONLY);
static_assert(d3d::PTEXTURECAPS_NONPOW2CONDITIONAL == D3DPTEXTURECAPS_NONPOW2CONDITIONAL);
static_assert(d3d::PT_TRIANGLELIST == D3DPT_TRIANGLELIST && d3d::PT_TRIANGLESTRIP == D3DPT_TRIANGLESTRIP);
static_assert(d3d::FVF_XYZRHW == D3DFVF_XYZRHW && d3d::FVF_XYZW == D3DFVF_XYZW && d3d::FVF_DIFFUSE == D3DFVF_DIFFUSE && d3d::FVF_TEX3 == D3DFVF_TEX3);
static_assert(d3d::RS_ZENABLE == D3DRS_ZENABLE && d3d::RS_FILLMODE == D3DRS_FILLMODE && d3d::RS_SHADEMODE == D3DRS_SHADEMODE);
static_assert(d3d::RS_ZWRITEENABLE == D3DRS_ZWRITEENABLE && d3d::RS_ALPHATESTENABLE == D3DRS_ALPHATESTENABLE && d3d::RS_LASTPIXEL == D3DRS_LASTPIXEL);
static_assert(d3d::RS_SRCBLEND == D3DRS_SRCBLEND && d3d::RS_DESTBLEND == D3DRS_DESTBLEND && d3d::RS_CULLMODE == D3DRS_CULLMODE);
static_assert(d3d::RS_ZFUNC == D3DRS_ZFUNC && d3d::RS_ALPHAREF == D3DRS_ALPHAREF && d3d::RS_ALPHAFUNC == D3DRS_ALPHAFUNC);
static_assert(d3d::RS_DITHERENABLE == D3DRS_DITHERENABLE && d3d::RS_ALPHABLENDENABLE == D3DRS_ALPHABLENDENABLE && d3d::RS_FOGENABLE == D3DRS_FOGENABLE);
static_assert(d3d::RS_SPECULARENABLE == D3DRS_SPECULARENABLE && d3d::RS_STENCILENABLE == D3DRS_STENCILENABLE && d3d::RS_WRAP0 == D3DRS_WRAP0);
static_assert(d3d::RS_CLIPPING == D3DRS_CLIPPING && d3d::RS_LIGHTING == D3DRS_LIGHTING && d3d::RS_COLORVERTEX == D3DRS_COLORVERTEX && d3d::RS_BLENDOP == D3DRS_BLENDOP);
static_assert(d3d::FILL_SOLID == D3DFILL_SOLID && d3d::SHADE_FLAT == D3DSHADE_FLAT && d3d::CULL_NONE == D3DCULL_NONE);
static_assert(d3d::CMP_LESS == D3DCMP_LESS && d3d::CMP_GREATER == D3DCMP_GREATER);
static_assert(d3d::BLEND_ZERO == D3DBLEND_ZERO && d3d::BLEND_ONE == D3DBLEND_ONE && d3d::BLEND_SRCALPHA == D3DBLEND_SRCALPHA);
static_assert(d3d::BLEND_INVSRCALPHA == D3DBLEND_INVSRCALPHA && d3d::BLEND_DESTCOLOR == D3DBLEND_DESTCOLOR && d3d::BLENDOP_ADD == D3DBLENDOP_ADD);
static_assert(d3d::TSS_COLOROP == D3DTSS_COLOROP && d3d::TSS_ALPHAOP == D3DTSS_ALPHAOP && d3d::TOP_MODULATE == D3DTOP_MODULATE);
static_assert(d3d::SAMP_ADDRESSU == D3DSAMP_ADDRESSU && d3d::SAMP_ADDRESSV == D3DSAMP_ADDRESSV);
static_assert(d3d::SAMP_MAGFILTER == D3DSAMP_MAGFILTER && d3d::SAMP_MINFILTER == D3DSAMP_MINFILTER);
static_assert(d3d::TEXF_POINT == D3DTEXF_POINT && d3d::TEXF_LINEAR == D3DTEXF_LINEAR);
static_assert(d3d::TADDRESS_WRAP == D3DTADDRESS_WRAP && d3d::TADDRESS_CLAMP == D3DTADDRESS_CLAMP);
// Only the total size is compared here. The copy in set_gamma_ramp goes channel by channel and
// takes its lengths from the native arrays, so each channel of the renderer's ramp has to be at
// least that long.
static_assert(sizeof(d3d9_gamma_ramp) == sizeof(D3DGAMMARAMP));


// releases a COM object with its owner
template <typename T>
void release(T *&object)
{
	// Null is accepted, and the reference parameter lets the caller's own pointer be cleared, so a
	// second call on the same pointer does nothing.
	if (object)
		object->Release();
	object = nullptr;
}

// Fills every field of the native structure from the renderer's copy, for device creation and for
// reset. The device window is an opaque pointer on the renderer's side and must really hold an
// HWND.
void to_native(d3d9_present_parameters const &from, D3DPRESENT_PARAMETERS &to)
{
	std::memset(&to, 0, sizeof(to));
	to.BackBufferWidth = from.back_buffer_width;
	to.BackBufferHeight = from.back_buffer_height;
	to.BackBufferFormat = D3DFORMAT(from.back_buffer_format);
	to.BackBufferCount = from.back_buffer_count;
	to.MultiSampleType = D3DMULTISAMPLE_TYPE(from.multisample_type);
	to.MultiSampleQuality = from.multisample_quality;
	to.SwapEffect = D3DSWAPEFFECT(from.swap_effect);
	to.hDeviceWindow = static_cast<HWND>(from.device_window);
	to.Windowed = from.windowed ? TRUE : FALSE;
	to.EnableAutoDepthStencil = from.enable_auto_depth_stencil ? TRUE : FALSE;
	to.AutoDepthStencilFormat = D3DFORMAT(from.auto_depth_stencil_format);
	to.Flags = from.flags;
	to.FullScreen_RefreshRateInHz = from.fullscreen_refresh_rate;
	to.PresentationInterval = from.presentation_interval;
}

// Takes back only the four back buffer fields, which the runtime may fill in during creation or
// reset. A windowed request of 0 by 0 over a 640 by 480 client area comes back as 640 by 480. The
// other fields keep what the caller asked for.
void from_native(D3DPRESENT_PARAMETERS const &from, d3d9_present_parameters &to)
{
	to.back_buffer_width = from.BackBufferWidth;
	to.back_buffer_height = from.BackBufferHeight;
	to.back_buffer_format = u32(from.BackBufferFormat);
	to.back_buffer_count = from.BackBufferCount;
}

void from_native(D3DDISPLAYMODE const &from, d3d9_display_mode &to)
{
	to.width = from.Width;
	to.height = from.Height;
	to.refresh_rate = from.RefreshRate;
	to.format = u32(from.Format);
}


// Owns one reference to a surface. The constructor takes over the reference it is given without
// adding one, and the destructor gives it up, so the pointer passed in must not be released by the
// caller as well. The other wrappers below follow the same rule.
class win_d3d9_surface : public d3d9_surface
{
public:
	explicit win_d3d9_surface(IDirect3DSurface9 *surface) : m_surface(surface) { }
	~win_d3d9_surface() override { release(m_surface); }
	void *native() const override { return m_surface; }

private:
	IDirect3DSurface9 *m_surface;
};

// Owns a texture and exposes only its top level: locking, unlocking and the surface all use level
// 0, whatever number of levels the texture was created with.
class win_d3d9_texture : public d3d9_texture_object
{
public:
	explicit win_d3d9_texture(IDirect3DTexture9 *texture) : m_texture(texture) { }
	~win_d3d9_texture() override { release(m_texture); }

	d3d::result lock_rect(u32 flags, void *&bits, int &pitch) override
	{
		// Zeroed first, so that bits and pitch have defined values even if the lock fails and
		// leaves the structure alone. The result still has to be checked before writing.
		D3DLOCKED_RECT rect{};
		// A null rectangle locks the whole level. The pitch that comes back is the distance
		// between rows in bytes and can be larger than the width times the pixel size, so rows
		// must be stepped by it.
		HRESULT const result = m_texture->LockRect(0, &rect, nullptr, flags);
		bits = rect.pBits;
		pitch = rect.Pitch;
		return result;
	}
	d3d::result unlock_rect() override { return m_texture->UnlockRect(0); }
	d3d::result get_surface_level(std::unique_ptr<d3d9_surface> &surface) override
	{
		// GetSurfaceLevel adds a reference for its caller, which the new wrapper takes over. On
		// failure the caller's surface pointer is left as it was, not cleared.
		IDirect3DSurface9 *level = nullptr;
		HRESULT const result = m_texture->GetSurfaceLevel(0, &level);
		if (SUCCEEDED(result))
			surface = std::make_unique<win_d3d9_surface>(level);
		return result;
	}
	void *native() const override { return m_texture; }

private:
	IDirect3DTexture9 *m_texture;
};

class win_d3d9_vertex_buffer : public d3d9_vertex_buffer
{
public:
	explicit win_d3d9_vertex_buffer(IDirect3DVertexBuffer9 *buffer) : m_buffer(buffer) { }
	~win_d3d9_vertex_buffer() override { release(m_buffer); }

	d3d::result lock(u32 flags, void *&data) override
	{
		data = nullptr;
		// Offset 0 with size 0 locks the entire buffer. The pointer was cleared beforehand, so a
		// failed lock does not leave the address of an earlier one in the caller's variable.
		return m_buffer->Lock(0, 0, &data, flags);
	}
	d3d::result unlock() override { return m_buffer->Unlock(); }
	void *native() const override { return m_buffer; }

private:
	IDirect3DVertexBuffer9 *m_buffer;
};

// Forwards the renderer's drawing calls to one Direct3D device and wraps the objects the device
// makes. Arguments that are wrapper pointers are unwrapped through native(), whose void pointer
// must be cast back to exactly the interface type the wrapper stores.
class win_d3d9_device : public d3d9_device
{
public:
	explicit win_d3d9_device(IDirect3DDevice9 *device) : m_device(device) { }
	~win_d3d9_device() override { release(m_device); }

	d3d::result test_cooperative_level() override { return m_device->TestCooperativeLevel(); }
	// The parameters go in and come out: on success the back buffer fields are updated with what
	// the runtime chose, on failure they keep the request, so the same structure can be used for
	// another try. Direct3D refuses a reset while resources of the default pool still exist, so
	// their wrappers have to be destroyed before this call.
	d3d::result reset(d3d9_present_parameters &params) override
	{
		D3DPRESENT_PARAMETERS native;
		to_native(params, native);
		HRESULT const result = m_device->Reset(&native);
		if (SUCCEEDED(result))
			from_native(native, params);
		return result;
	}
	// A count of 0 with no rectangles clears the whole viewport. Only the target flag is given, so
	// the depth and stencil arguments have no effect.
	d3d::result clear(u32 colour) override { return m_device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 0.0f, 0); }
	d3d::result begin_scene() override { return m_device->BeginScene(); }
	d3d::result end_scene() override { return m_device->EndScene(); }
	// The four nulls mean the whole back buffer, the whole client area and the device window named
	// in the presentation parameters.
	d3d::result present() override { return m_device->Present(nullptr, nullptr, nullptr, nullptr); }
	void set_gamma_ramp(d3d9_gamma_ramp const &ramp) override
	{
		// Goes to swap chain 0 with no calibration flag. The native call returns nothing, so a
		// ramp the device does not take cannot be noticed here; support has to be read from the
		// capabilities.
		D3DGAMMARAMP native;
		std::memcpy(native.red, ramp.red, sizeof(native.red));
		std::memcpy(native.green, ramp.green, sizeof(native.green));
		std::memcpy(native.blue, ramp.blue, sizeof(native.blue));
		m_device->SetGammaRamp(0, 0, &native);
	}

	// On success the caller's pointer is replaced, which destroys a texture it held before; on
	// failure the old one stays. Vertex buffers are created in the same way.
	d3d::result create_texture(unsigned width, unsigned height, unsigned levels, u32 usage, u32 format, u32 pool, std::unique_ptr<d3d9_texture_object> &texture) override
	{
		IDirect3DTexture9 *made = nullptr;
		HRESULT const result = m_device->CreateTexture(width, height, levels, usage, D3DFORMAT(format), D3DPOOL(pool), &made, nullptr);
		if (SUCCEEDED(result))
			texture = std::make_unique<win_d3d9_texture>(made);
		return result;
	}
	d3d::result create_vertex_buffer(unsigned length, u32 usage, u32 fvf, u32 pool, std::unique_ptr<d3d9_vertex_buffer> &buffer) override
	{
		IDirect3DVertexBuffer9 *made = nullptr;
		HRESULT const result = m_device->CreateVertexBuffer(length, usage, fvf, D3DPOOL(pool), &made, nullptr);
		if (SUCCEEDED(result))
			buffer = std::make_unique<win_d3d9_vertex_buffer>(made);
		return result;
	}
	d3d::result set_fvf(u32 fvf) override { return m_device->SetFVF(fvf); }
	d3d::result set_stream_source(unsigned stream, d3d9_vertex_buffer *buffer, unsigned offset, unsigned stride) override
	{
		// A null wrapper becomes a null interface pointer, which unbinds the stream. The textures
		// in set_texture are handled alike.
		return m_device->SetStreamSource(stream, buffer ? static_cast<IDirect3DVertexBuffer9 *>(buffer->native()) : nullptr, offset, stride);
	}
	d3d::result draw_primitive(u32 type, unsigned start, unsigned count) override { return m_device->DrawPrimitive(D3DPRIMITIVETYPE(type), start, count); }

	d3d::result set_render_state(u32 state, u32 value) override { return m_device->SetRenderState(D3DRENDERSTATETYPE(state), value); }
	d3d::result set_sampler_state(unsigned sampler, u32 type, u32 value) override { return m_device->SetSamplerState(sampler, D3DSAMPLERSTATETYPE(type), value); }
	d3d::result set_texture_stage_state(unsigned stage, u32 type, u32 value) override { return m_device->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(type), value); }
	d3d::result set_texture(unsigned stage, d3d9_texture_object *texture) override
	{
		return m_device->SetTexture(stage, texture ? static_cast<IDirect3DTexture9 *>(texture->native()) : nullptr);
	}
	// The runtime adds a reference to the returned target and the wrapper holds it. A kept wrapper
	// of the back buffer makes a later reset fail, so it must be dropped first.
	d3d::result get_render_target(unsigned index, std::unique_ptr<d3d9_surface> &surface) override
	{
		IDirect3DSurface9 *target = nullptr;
		HRESULT const result = m_device->GetRenderTarget(index, &target);
		if (SUCCEEDED(result))
			surface = std::make_unique<win_d3d9_surface>(target);
		return result;
	}
	d3d::result set_render_target(unsigned index, d3d9_surface *surface) override
	{
		// Null switches off an additional target. Direct3D does not accept null for index 0, so
		// the main target is replaced by setting another surface, such as one saved through
		// get_render_target.
		return m_device->SetRenderTarget(index, surface ? static_cast<IDirect3DSurface9 *>(surface->native()) : nullptr);
	}

	void *native() const override { return m_device; }

private:
	IDirect3DDevice9 *m_device;
};

// Wraps the Direct3D object that answers questions about adapters and makes devices. Each query
// that names a device type uses the hardware type, as does create_device, so the answers apply to
// the device that is then made.
class win_d3d9_api : public d3d9_api
{
public:
	explicit win_d3d9_api(IDirect3D9 *d3d) : m_d3d(d3d) { }
	~win_d3d9_api() override { release(m_d3d); }

	unsigned adapter_count() override { return m_d3d->GetAdapterCount(); }
	// The monitor handle is widened to an integer in the same way as in the window host's
	// monitor_handle, so the two values can be compared to find the adapter that drives a window's
	// monitor.
	u64 adapter_monitor(unsigned adapter) override { return u64(uintptr_t(m_d3d->GetAdapterMonitor(adapter))); }
	d3d::result adapter_identifier(unsigned adapter, std::string &description) override
	{
		D3DADAPTER_IDENTIFIER9 identifier;
		std::memset(&identifier, 0, sizeof(identifier));
		HRESULT const result = m_d3d->GetAdapterIdentifier(adapter, 0, &identifier);
		// The length is bounded by the array, so a description that fills it without a terminator
		// is not read past its end.
		if (SUCCEEDED(result))
			description.assign(identifier.Description, strnlen(identifier.Description, sizeof(identifier.Description)));
		return result;
	}
	d3d::result adapter_display_mode(unsigned adapter, d3d9_display_mode &mode) override
	{
		D3DDISPLAYMODE native{};
		HRESULT const result = m_d3d->GetAdapterDisplayMode(adapter, &native);
		if (SUCCEEDED(result))
			from_native(native, mode);
		return result;
	}
	// The count holds for one format only. Indices for enum_adapter_modes run from 0 to the count
	// less one and must be used with the same adapter and format.
	unsigned adapter_mode_count(unsigned adapter, u32 format) override { return m_d3d->GetAdapterModeCount(adapter, D3DFORMAT(format)); }
	d3d::result enum_adapter_modes(unsigned adapter, u32 format, unsigned index, d3d9_display_mode &mode) override
	{
		D3DDISPLAYMODE native{};
		HRESULT const result = m_d3d->EnumAdapterModes(adapter, D3DFORMAT(format), index, &native);
		if (SUCCEEDED(result))
			from_native(native, mode);
		return result;
	}
	d3d::result check_device_type(unsigned adapter, u32 display_format, u32 back_buffer_format, bool windowed) override
	{
		return m_d3d->CheckDeviceType(adapter, D3DDEVTYPE_HAL, D3DFORMAT(display_format), D3DFORMAT(back_buffer_format), windowed ? TRUE : FALSE);
	}
	d3d::result check_device_format(unsigned adapter, u32 adapter_format, u32 usage, u32 resource_type, u32 format) override
	{
		return m_d3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, D3DFORMAT(adapter_format), usage, D3DRESOURCETYPE(resource_type), D3DFORMAT(format));
	}
	d3d::result get_device_caps(unsigned adapter, d3d9_caps &caps) override
	{
		D3DCAPS9 native;
		std::memset(&native, 0, sizeof(native));
		HRESULT const result = m_d3d->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &native);
		// The capabilities are copied only on success, so after a failure the caller's structure
		// still holds its earlier values and the result has to be checked before any of them is
		// used.
		if (SUCCEEDED(result))
		{
			caps.caps2 = native.Caps2;
			caps.presentation_intervals = native.PresentationIntervals;
			caps.dev_caps = native.DevCaps;
			caps.texture_op_caps = native.TextureOpCaps;
			caps.texture_caps = native.TextureCaps;
			caps.max_texture_width = native.MaxTextureWidth;
			caps.max_texture_height = native.MaxTextureHeight;
			caps.max_texture_aspect_ratio = native.MaxTextureAspectRatio;
			caps.max_pixel_shader30_instruction_slots = native.MaxPixelShader30InstructionSlots;
		}
		return result;
	}
	d3d::result create_device(unsigned adapter, void *focus_window, u32 behaviour, d3d9_present_parameters &params, std::unique_ptr<d3d9_device> &device) override
	{
		D3DPRESENT_PARAMETERS native;
		to_native(params, native);
		IDirect3DDevice9 *made = nullptr;
		HRESULT const result = m_d3d->CreateDevice(adapter, D3DDEVTYPE_HAL, static_cast<HWND>(focus_window), behaviour, &native, &made);
		// The native structure now holds the back buffer the runtime settled on, so it is copied
		// back before the caller sees the device. After a failure neither the parameters nor the
		// device pointer has changed, and the caller can try again with other settings.
		if (SUCCEEDED(result))
		{
			from_native(native, params);
			device = std::make_unique<win_d3d9_device>(made);
		}
		return result;
	}

	void *native() const override { return m_d3d; }

private:
	IDirect3D9 *m_d3d;
};


// the client area of a window as it would be without its menu; the last
// answer is kept, so that the menu is only taken away when the menu or the
// client area changed
void client_rect_without_menu(HWND window, RECT &rect, bool exclude_menu)
{
	// One cache slot serves all calls. Its key is the menu handle together with the client area
	// measured with the menu in place; the window itself is not part of the key.
	static HMENU last_menu = nullptr;
	static RECT last_rect{};
	static RECT cached_rect{};

	::GetClientRect(window, &rect);
	HMENU const menu = exclude_menu ? ::GetMenu(window) : nullptr;
	// Without a menu, or when the caller wants the menu counted, the rectangle just measured is
	// already the answer and the cache is left alone.
	if (!menu)
		return;
	// With a menu 20 pixels high, a client area of 640 by 460 is measured, then 640 by 480 once
	// the menu is off. The next call measures 640 by 460 again, matches the key and returns 640 by
	// 480 without touching the menu, which would otherwise be taken off and redrawn at each query.
	// RECT is four integers without padding, so comparing bytes is exact.
	if (menu == last_menu && std::memcmp(&rect, &last_rect, sizeof(rect)) == 0)
	{
		rect = cached_rect;
		return;
	}
	// The key has to be stored while rect still holds the size with the menu. Storing it after
	// rect is overwritten below would make the next comparison miss.
	last_menu = menu;
	last_rect = rect;
	::SetMenu(window, nullptr);
	::GetClientRect(window, &cached_rect);
	::SetMenu(window, menu);
	rect = cached_rect;
}


// Answers the renderer's questions from a Win32 window, its monitor, its render target and the
// machine. The platform window, the monitor and the target may each be absent, and the methods
// then give zero, null or a fallback; the machine is taken to exist.
class win_d3d9_window_host : public d3d9_window_host
{
public:
	explicit win_d3d9_window_host(win_window_info &window) : m_window(window) { }

	bool iconic() const override { HWND const hwnd = m_window.platform_window(); return hwnd && ::IsIconic(hwnd); }
	void client_rect(bool exclude_menu, int &width, int &height) override
	{
		// Starts empty, so a window that has no platform handle yet reports a size of 0 by 0.
		RECT rect{};
		if (HWND const hwnd = m_window.platform_window())
			client_rect_without_menu(hwnd, rect, exclude_menu);
		width = rect.right - rect.left;
		height = rect.bottom - rect.top;
	}
	void *platform_window() const override { return m_window.platform_window(); }
	void *main_platform_window() const override
	{
		std::shared_ptr<osd_window> const main = m_window.main_window();
		// The cast is unchecked and relies on the main window being of the same Win32 kind as this
		// one. Without a main window, this window's own handle stands in.
		return main ? static_cast<win_window_info &>(*main).platform_window() : m_window.platform_window();
	}
	// GA_ROOT follows the chain of parents, so a window embedded in another yields the outermost
	// one, while a top-level window yields itself.
	void *root_window(void *window) const override { return window ? ::GetAncestor(static_cast<HWND>(window), GA_ROOT) : nullptr; }
	u64 monitor_handle() const override
	{
		// The live window is asked first, since it may have been moved away from the monitor it
		// was assigned to. Before the platform window exists the assigned monitor's handle is
		// used, and 0 means there is none.
		if (HWND const hwnd = m_window.platform_window())
			return u64(uintptr_t(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST)));
		return m_window.monitor() ? m_window.monitor()->oshandle() : 0;
	}
	std::string monitor_device_name() const override { return m_window.monitor() ? m_window.monitor()->devicename() : std::string("UNKNOWN"); }
	bool fullscreen() const override { return m_window.fullscreen(); }
	bool menu_present() const override { return m_window.menu_present(); }
	int resize_state() const override { return m_window.resize_state(); }
	void set_resize_state(int state) override { m_window.set_resize_state(state); }
	int prescale() const override { return m_window.prescale(); }
	void fullscreen_mode(int &width, int &height, int &refresh) const override
	{
		width = m_window.settings().width;
		height = m_window.settings().height;
		refresh = m_window.settings().refresh;
	}
	// Returns a copy of the global settings as they are at this moment; a caller that keeps the
	// copy does not see later changes.
	d3d9_video_settings video() const override
	{
		d3d9_video_settings settings;
		settings.switchres = video_config.switchres;
		settings.triplebuf = video_config.triplebuf;
		settings.waitvsync = video_config.waitvsync;
		settings.syncrefresh = video_config.syncrefresh;
		settings.filter = video_config.filter;
		return settings;
	}
	float option_float(char const *name) const override
	{
		// an option this host does not have leaves its value neutral
		core_options const &options = m_window.machine().options();
		return options.has_option(name) ? options.value_float(name) : 1.0f;
	}
	double screen_refresh() const override
	{
		return first_screen_refresh(m_window.machine());
	}

	void target_minimum_size(int &width, int &height) const override
	{
		// The locals start at 0, so a window without a target asks for no minimum size.
		s32 w = 0, h = 0;
		if (render_target *const target = m_window.target())
			target->minimum_size(w, h);
		width = w;
		height = h;
	}
	void limit_texture_size(int width, int height) override { if (render_target *const target = m_window.target()) target->limit_texture_size(width, height); }
	void set_target_size(int width, int height) override { if (render_target *const target = m_window.target()) target->set_size(width, height, m_window.pixel_aspect_ratio()); }
	void set_max_update_rate(int hz) override { if (render_target *const target = m_window.target()) target->set_max_update_rate(hz); }
	void set_transform_container(bool transform) override { if (render_target *const target = m_window.target()) target->set_transform_container(transform); }
	int target_orientation() const override { return m_window.target() ? m_window.target()->orientation() : 0; }
	int system_orientation() const override { return int(m_window.machine().system().flags & ORIENTATION_MASK); }
	// Null without a target, so the caller must be ready for a frame with no list.
	primitive_list *build_primitives() override { return m_window.target() ? m_window.target()->build_primitives() : nullptr; }
	primitive_list *pending_primitives() const override { return m_window.pending_primlist(); }
	running_machine *machine() const override { return &m_window.machine(); }

private:
	// the window owns the renderer that owns this host
	win_window_info &m_window;
};

} // anonymous namespace


// Returns true on failure and false on success. The runtime is built up in a local and installed
// only once it is complete, so each early return frees what was loaded and leaves the current
// runtime as it was.
bool renderer_d3d9_start()
{
	auto runtime = std::make_unique<d3d9_runtime>();
	runtime->library = osd::dynamic_module::open_first({ "d3d9.dll" });
	using create_func = IDirect3D9 *(WINAPI *)(UINT);
	create_func const create = runtime->library ? runtime->library->bind<create_func>("Direct3DCreate9") : nullptr;
	if (!create)
	{
		osd_print_verbose("Direct3D: Unable to find Direct3D 9 runtime library\n");
		return true;
	}

	// The header's version number goes in, and the runtime returns null if it does not support
	// that version, so finding the library and its entry point is not yet success.
	IDirect3D9 *const d3d = create(D3D_SDK_VERSION);
	if (!d3d)
	{
		osd_print_verbose("Direct3D: Unable to initialize Direct3D 9\n");
		return true;
	}

	// The wrapper takes over the reference from the create call. In d3d9_runtime the library is
	// declared before this object and members are destroyed in reverse order, so the object is
	// released while the library's code is still loaded.
	runtime->d3dobj = std::make_unique<win_d3d9_api>(d3d);
	d3d9_install_runtime(std::move(runtime));
	osd_print_verbose("Direct3D: Using Direct3D 9\n");
	return false;
}

std::unique_ptr<d3d9_window_host> make_d3d9_window_host(std::shared_ptr<osd_window> window)
{
	// The cast gives null both for an empty pointer and for a window of another kind, and the
	// caller then gets no host.
	auto *const win = dynamic_cast<win_window_info *>(window.get());
	if (!win)
		return nullptr;
	// The host keeps a plain reference and the shared pointer is dropped on return. Holding it
	// would close a ring of ownership from window to renderer to host and back, and the window
	// would not be freed.
	return std::make_unique<win_d3d9_window_host>(*win);
}
