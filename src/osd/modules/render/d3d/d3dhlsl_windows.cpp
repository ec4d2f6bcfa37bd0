// The HLSL post processor over Direct3D 9 and D3DX9: the settings and
// sliders, the fourteen effects and their uniforms, one target of
// intermediate images per screen, the pass chain, upscaled snapshots and
// rendered-video recording.

#include "d3dhlsl.h"

#include "d3dtexture.h"
#include "hlslcapture.h"
#include "hlslchain.h"
#include "hlsleffect.h"
#include "hlslsettings.h"
#include "hlslsliders.h"
#include "hlsluniforms.h"

#include "modules/render/aviwrite.h"
#include "modules/render/drawd3d.h"

#include "device/devenum.h"
#include "corefile.h"
#include "display/dipalette.h"
#include "media/fileio.h"
#include "render/render.h"
#include "render/rendlay.h"
#include "render/rendutil.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"
#include "screen.h"

#include "osdprint.h"

#include <windows.h>
#include <d3d9.h>

#include <array>
#include <memory>
#include <string>

namespace {

// Logs a failed call and carries on, so it suits calls whose failure does not stop the caller.
// Callers that must stop test the result themselves.
void report(HRESULT result, char const *call)
{
	if (FAILED(result))
		osd_print_verbose("Direct3D: Error %08lX during %s call\n", u32(result), call);
}

template <typename T>
void release(T *&object)
{
	// Nulling the pointer makes a second release of the same variable do nothing, so the cleanup
	// paths below may overlap.
	if (object)
		object->Release();
	object = nullptr;
}

// a one-level A8R8G8B8 texture and its level-0 surface
HRESULT make_texture(IDirect3DDevice9 *device, int width, int height, DWORD usage, D3DPOOL pool, IDirect3DTexture9 *&texture, IDirect3DSurface9 *&surface)
{
	// Both outputs are cleared first and the texture is dropped if its surface fails, so a caller
	// gets either both objects or two nulls. Whatever the variables held before is overwritten,
	// not released, so they must be empty on entry.
	texture = nullptr;
	surface = nullptr;
	if (!device)
		return E_FAIL;
	HRESULT result = device->CreateTexture(UINT(width), UINT(height), 1, usage, D3DFMT_A8R8G8B8, pool, &texture, nullptr);
	if (FAILED(result))
		return result;
	result = texture->GetSurfaceLevel(0, &surface);
	if (FAILED(result))
		release(texture);
	return result;
}

HRESULT make_render_target(IDirect3DDevice9 *device, int width, int height, IDirect3DTexture9 *&texture, IDirect3DSurface9 *&surface)
{
	// Direct3D 9 allows render targets in the default pool only, and such resources must all be
	// gone before the device can be reset. That is why delete_resources releases them.
	return make_texture(device, width, height, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, texture, surface);
}

HRESULT make_system_copy(IDirect3DDevice9 *device, int width, int height, IDirect3DTexture9 *&texture, IDirect3DSurface9 *&surface)
{
	// GetRenderTargetData can only copy into a system-memory surface, and that surface must have
	// the size and format of the render target. The captures therefore make their two surfaces
	// with the same width and height.
	return make_texture(device, width, height, D3DUSAGE_DYNAMIC, D3DPOOL_SYSTEMMEM, texture, surface);
}

// a render-target surface read back through its system-memory copy
class surface_readback : public hlsl_readback_source
{
public:
	// The three pointers are borrowed without a reference, so the object must not outlive the
	// surfaces it reads. It is made on the stack for one read-back.
	surface_readback(IDirect3DDevice9 *device, IDirect3DSurface9 *target, IDirect3DSurface9 *copy) : m_device(device), m_target(target), m_copy(copy) { }

	std::int32_t get_render_target_data() override { return m_device->GetRenderTargetData(m_target, m_copy); }

	std::int32_t lock(std::uint32_t flags, void const *&bits, int &pitch) override
	{
		// The flags go to LockRect untranslated, which is right only while the interface's
		// read-only value equals the SDK's.
		static_assert(hlsl_readback_source::LOCK_READONLY == D3DLOCK_READONLY);
		D3DLOCKED_RECT rect;
		HRESULT const result = m_copy->LockRect(&rect, nullptr, flags);
		// On failure bits and pitch keep the caller's values, so they mean something only after a
		// successful result.
		if (SUCCEEDED(result))
		{
			bits = rect.pBits;
			pitch = rect.Pitch;
		}
		return result;
	}

	std::int32_t unlock() override { return m_copy->UnlockRect(); }

private:
	IDirect3DDevice9 *m_device;
	IDirect3DSurface9 *m_target;
	IDirect3DSurface9 *m_copy;
};

} // anonymous namespace


// the intermediate images of one screen
class d3d9_render_target : public hlsl_render_target
{
public:
	explicit d3d9_render_target(IDirect3DDevice9 *device) : m_device(device) { }

	// Entries that were never made are null and are skipped, so this also cleans up a target whose
	// creation stopped half way.
	~d3d9_render_target() override
	{
		for (int i = 0; i < 2; ++i)
		{
			release(target_surface[i]);
			release(target_texture[i]);
			release(source_surface[i]);
			release(source_texture[i]);
		}
		release(cache_surface);
		release(cache_texture);
		for (int k = 0; k < hlsl_target_layout::max_bloom_levels; ++k)
		{
			release(bloom_surface[k]);
			release(bloom_texture[k]);
		}
	}

	IDirect3DTexture9 *target_texture[2] = { };
	IDirect3DSurface9 *target_surface[2] = { };
	IDirect3DTexture9 *source_texture[2] = { };
	IDirect3DSurface9 *source_surface[2] = { };
	IDirect3DTexture9 *cache_texture = nullptr;
	IDirect3DSurface9 *cache_surface = nullptr;
	IDirect3DTexture9 *bloom_texture[hlsl_target_layout::max_bloom_levels] = { };
	IDirect3DSurface9 *bloom_surface[hlsl_target_layout::max_bloom_levels] = { };

protected:
	// The source pair has the size of the screen's own image, while the target pair and the cache
	// have the enlarged output size. A failure returns at once and leaves the finished images to
	// the destructor.
	bool make_images() override
	{
		hlsl_target_layout const &l = layout();
		for (int i = 0; i < 2; ++i)
		{
			if (FAILED(make_render_target(m_device, l.width, l.height, source_texture[i], source_surface[i])))
				return false;
			if (FAILED(make_render_target(m_device, l.target_width, l.target_height, target_texture[i], target_surface[i])))
				return false;
		}
		return SUCCEEDED(make_render_target(m_device, l.target_width, l.target_height, cache_texture, cache_surface));
	}

	bool make_bloom_level(int level, int width, int height) override
	{
		return SUCCEEDED(make_render_target(m_device, width, height, bloom_texture[level], bloom_surface[level]));
	}

private:
	// This is the device of the moment of creation, held without a reference. The target list is
	// emptied in delete_resources, so that no target outlives its device resources.
	IDirect3DDevice9 *m_device;
};


namespace {

// the surfaces a recording draws into and reads back, and its file
struct hlsl_recording_target
{
	// The steps run from the frame bitmap to the read-back copy to the render target, and ok turns
	// true only after all of them succeed. An early return leaves null surfaces, which the
	// destructor accepts.
	hlsl_recording_target(running_machine &machine, IDirect3DDevice9 *device, int width, int height)
		: recorder(std::make_unique<avi_recorder>(machine, u32(width), u32(height)))
		, frame(width, height)
	{
		if (!frame.valid())
			return;
		HRESULT result = make_system_copy(device, width, height, copy_texture, copy_surface);
		if (FAILED(result))
		{
			osd_print_verbose("Direct3D: Unable to init system-memory target for HLSL AVI dumping (%08lX)\n", u32(result));
			return;
		}
		result = make_render_target(device, width, height, target_texture, target_surface);
		if (FAILED(result))
		{
			osd_print_verbose("Direct3D: Unable to init video-memory target for HLSL AVI dumping (%08lX)\n", u32(result));
			return;
		}
		ok = true;
	}

	~hlsl_recording_target()
	{
		// The recorder is stopped first, while the frame and the surfaces still exist. Destroying
		// this object is thus the way a recording ends.
		recorder->stop_if_recording();
		release(target_surface);
		release(target_texture);
		release(copy_surface);
		release(copy_texture);
	}

	bool ok = false;
	std::unique_ptr<avi_recorder> recorder;
	bitmap_rgb32 frame;
	IDirect3DTexture9 *copy_texture = nullptr;
	IDirect3DSurface9 *copy_surface = nullptr;
	IDirect3DTexture9 *target_texture = nullptr;
	IDirect3DSurface9 *target_surface = nullptr;
};


// Runs the effect chain on Direct3D 9. The object is also the device that hlsl_pass_chain drives:
// render_quad sets the current batch, texture and target, takes a pass_state and hands itself to a
// chain, which calls back into select_effect, the setters and blit. The order is init once, then
// create_resources, then begin_frame, the quads and end_frame for each frame, with
// delete_resources before the device is reset or dropped. Targets must be created before a quad of
// the same source size and screen index is rendered.
class hlsl_d3dx_post_processor : public hlsl_post_processor, private hlsl_pass_device
{
public:
	~hlsl_d3dx_post_processor() override { delete_resources(); }

	bool init(d3d9_runtime *runtime, running_machine *machine, renderer_d3d9 *renderer) override;
	bool initialized() const override { return m_initialized; }
	bool enabled() const override { return m_enabled; }
	void set_enable(bool enable) override { m_enabled = enable; }

	void build_slider_list() override;
	std::vector<menu_entry> slider_list() const override { return m_sliders.items(); }

	int create_resources() override;
	void delete_resources() override;

	void begin_frame() override;
	void end_frame() override;
	void set_texture(d3d9_texture *texture) override;
	void init_fullscreen_quad() override;
	void render_quad(d3d9_batch *batch, int vertnum) override;

	d3d9_render_target *find_texture_target(render_primitive *prim, int width, int height, int screen) override;
	bool create_texture_target(render_primitive *prim, int width, int height, int screen) override;
	d3d9_render_target *find_vector_target(render_primitive *prim, int screen) override;
	bool create_vector_target(render_primitive *prim, int screen) override;

	void request_snapshot() override;
	void toggle_recording() override;
	bool recording() const override { return m_recording; }
	void add_audio(s16 const *samples, int count) override;

	// the settings value a slider drives, or none
	void *setting_address(int id, int component) { return m_settings ? hlsl_setting_address(*m_settings, id, component) : nullptr; }

private:
	// the pass device
	void select_effect(hlsl_effect_id effect) override;
	void update_uniforms() override;
	void set_technique(char const *name) override { m_curr_effect->set_technique(name); }
	// This overload serves the chain and sets a named parameter of the current effect. The public
	// one takes the renderer's texture at the start of a batch and writes to fixed effects.
	void set_texture(char const *name, hlsl_image image) override { m_curr_effect->set_texture(name, texture_of(image)); }
	void set_float(char const *name, float value) override { m_curr_effect->set_float(name, value); }
	void set_int(char const *name, int value) override { m_curr_effect->set_int(name, value); }
	void set_bool(char const *name, bool value) override { m_curr_effect->set_bool(name, value); }
	void set_vector(char const *name, int count, float const *values) override { m_curr_effect->set_vector(name, count, values); }
	void blit(hlsl_image into, bool clear, bool draw_batch) override;
	void restore_back_buffer() override;
	void apply_blend_mode() override;
	void set_addressing(addressing_t mode) override;
	void capture_screen_pass() override;

	// Most entries test this first. The pointer test matters because the runtime is unknown until
	// init succeeds, and post_fx_available belongs to the runtime, so it is read afresh on each
	// call.
	bool active() const { return m_enabled && m_runtime && m_runtime->post_fx_available; }
	IDirect3DDevice9 *device() const;
	bool swap_xy() const;
	screen_device *screen(int index) const;
	IDirect3DBaseTexture9 *texture_of(hlsl_image image) const;
	void blit_surface(IDirect3DSurface9 *surface, bool clear, D3DPRIMITIVETYPE type, UINT start, UINT count);
	hlsl_uniform_state uniform_state() const;
	hlsl_pass_state pass_state() const;
	bool add_render_target(int width, int height, int target_width, int target_height, int screen);
	void load_texture(char const *name, bitmap_argb32 &bitmap, std::unique_ptr<d3d9_texture> &texture, emu_file &file);
	void write_snapshot(IDirect3DSurface9 *surface);
	void release_snapshot();

	d3d9_runtime *m_runtime = nullptr;
	running_machine *m_machine = nullptr;
	renderer_d3d9 *m_renderer = nullptr;
	bool m_enabled = false;
	bool m_oversampling = false;
	bool m_initialized = false;
	int m_snap_width = 0;
	int m_snap_height = 0;
	int m_screen_count = 0;
	// Counts the screens drawn so far in the frame. Together with the source size it selects the
	// render target for the next screen or vector batch.
	int m_curr_screen = 0;
	// Emulated time in seconds at the latest begin_frame, with m_delta as the step from the frame
	// before. Both reach the effects through pass_state.
	double m_clock = 0.0;
	double m_delta = 0.0;
	// Points at settings obtained from the saved record and is never deleted here. It is stored
	// and fetched again around a loss of the device resources.
	hlsl_settings *m_settings = nullptr;
	hlsl_slider_set m_sliders;
	// Declared before m_effects, so it is destroyed after the effects that were made with it.
	hlsl_d3dx_library m_library;

	// The bitmaps come before the textures built on their pixels, so the textures are destroyed
	// first.
	bitmap_argb32 m_shadow_bitmap;
	bitmap_argb32 m_lut_bitmap;
	bitmap_argb32 m_ui_lut_bitmap;
	std::unique_ptr<d3d9_texture> m_shadow_texture;
	std::unique_ptr<d3d9_texture> m_lut_texture;
	std::unique_ptr<d3d9_texture> m_ui_lut_texture;

	IDirect3DTexture9 *m_black_texture = nullptr;
	IDirect3DSurface9 *m_black_surface = nullptr;
	// A counted reference, since GetRenderTarget adds one. It is held from begin_frame to
	// end_frame and has to be released before a device reset.
	IDirect3DSurface9 *m_backbuffer = nullptr;

	bool m_recording = false;
	std::unique_ptr<hlsl_recording_target> m_recording_target;

	bool m_snapshot_pending = false;
	IDirect3DTexture9 *m_snap_copy_texture = nullptr;
	IDirect3DSurface9 *m_snap_copy_surface = nullptr;
	IDirect3DTexture9 *m_snap_texture = nullptr;
	IDirect3DSurface9 *m_snap_surface = nullptr;

	std::array<std::unique_ptr<hlsl_effect>, HLSL_EFFECT_COUNT> m_effects;
	// Points into m_effects and owns nothing, so it is nulled when the effects are destroyed.
	hlsl_effect *m_curr_effect = nullptr;
	d3d9_texture *m_curr_texture = nullptr;
	d3d9_render_target *m_curr_target = nullptr;
	// The batch, like the current texture and target, is borrowed for the length of one
	// render_quad call.
	d3d9_batch *m_curr_batch = nullptr;
	int m_curr_vertnum = 0;
	hlsl_target_list m_targets;
};


IDirect3DDevice9 *hlsl_d3dx_post_processor::device() const
{
	// Asked of the renderer each time instead of being stored, so a recreated device is picked up.
	// The result is null before init or while the renderer has no device.
	d3d9_device *const device = m_renderer ? m_renderer->device() : nullptr;
	return device ? static_cast<IDirect3DDevice9 *>(device->native()) : nullptr;
}

bool hlsl_d3dx_post_processor::swap_xy() const
{
	std::shared_ptr<osd_window> const window = m_renderer ? m_renderer->window() : nullptr;
	return window && effective_swap_xy(*window);
}

screen_device *hlsl_d3dx_post_processor::screen(int index) const
{
	screen_device *found = nullptr;
	int n = 0;
	// Counts through the screens in device order and keeps the one whose turn equals index. An
	// index at or beyond the number of screens matches none and gives null, which callers must
	// handle.
	device_type_enumerator<screen_device>::for_each(m_machine->root_device(), [&] (screen_device &candidate) {
		if (n++ == index)
			found = &candidate;
	});
	return found;
}


//**************************************************************************
//  start and sliders
//**************************************************************************

bool hlsl_d3dx_post_processor::init(d3d9_runtime *runtime, running_machine *machine, renderer_d3d9 *renderer)
{
	osd_print_verbose("Direct3D: Initialize HLSL\n");
	// A second start is refused, so true is returned once per object. A start that fails further
	// down leaves m_initialized false and may be tried again.
	if (m_initialized || !machine)
		return false;
	// The empty driver is recognised by its address, as there is one such object.
	if (&machine->system() == &driver____empty)
		return false;

	saved_hlsl_settings_record &saved = saved_hlsl_settings();
	// The record must be switched to this system before hlsl_load_settings reads from it below.
	hlsl_select_system(saved, machine->system().name);

	// Nothing in the runtime or in this object has been changed yet, so a missing library leaves
	// the renderer on its plain path.
	if (!m_library.open())
		return false;

	runtime->post_fx_available = true;
	m_runtime = runtime;
	m_machine = machine;
	m_renderer = renderer;
	m_screen_count = device_type_enumerator<screen_device>::count(machine->root_device());

	emu_options const &options = machine->options();
	m_enabled = options.value_integer("hlsl_enable") != 0;
	m_oversampling = options.value_integer("hlsl_oversampling") != 0;
	m_snap_width = options.value_integer("hlsl_snap_width");
	m_snap_height = options.value_integer("hlsl_snap_height");
	m_settings = hlsl_load_settings(saved, options);

	m_initialized = true;
	osd_print_verbose("Direct3D: HLSL initialized\n");
	return true;
}

void hlsl_d3dx_post_processor::build_slider_list()
{
	// Cleared before the test, so a list from an earlier build does not survive when there are no
	// settings.
	m_sliders.clear();
	if (!m_machine || !m_settings)
		return;
	screen_device *const first = screen(0);
	// Only screen 0 decides which sliders appear. Without any screen the bit mask is 0.
	m_sliders.build(*m_settings, first ? hlsl_slider_screen_bit(first->screen_type()) : 0);
}


//**************************************************************************
//  device resources
//**************************************************************************

void hlsl_d3dx_post_processor::load_texture(char const *name, bitmap_argb32 &bitmap, std::unique_ptr<d3d9_texture> &texture, emu_file &file)
{
	hlsl_load_texture_bitmap(file, name, bitmap);
	// A texture that cannot be loaded is no error: the pointer stays null, and the pass and
	// uniform states report it as absent.
	if (!bitmap.valid())
		return;
	texture_info info;
	// The texture is described by a pointer into the bitmap's own pixels. The bitmap is a member,
	// so those pixels outlast this call.
	info.base = bitmap.raw_pixptr(0);
	info.rowpixels = u32(bitmap.rowpixels());
	info.width = u32(bitmap.width());
	info.height = u32(bitmap.height());
	texture = std::make_unique<d3d9_texture>(*m_renderer->texture_cache(), info, 1,
			PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32));
}

int hlsl_d3dx_post_processor::create_resources()
{
	// Returns 0 when there is nothing to make, because a non-zero value means failure to the
	// renderer.
	if (!m_initialized || !active())
		return 0;
	IDirect3DDevice9 *const dev = device();
	if (!dev)
		return 1;

	// Counterpart of the store in delete_resources: slider changes made before a device reset come
	// back here.
	m_settings = hlsl_restore_settings(saved_hlsl_settings(), m_settings);

	report(dev->GetRenderTarget(0, &m_backbuffer), "device GetRenderTarget");

	HRESULT result = make_render_target(dev, 4, 4, m_black_texture, m_black_surface);
	if (FAILED(result))
	{
		osd_print_verbose("Direct3D: Unable to init video-memory target for black texture (%08lX)\n", u32(result));
		return 1;
	}
	// Clear works on the bound render target, so the small black texture is bound, cleared once to
	// transparent black and replaced by the back buffer again. After that it is only read, as the
	// BLACK image.
	report(dev->SetRenderTarget(0, m_black_surface), "device SetRenderTarget");
	report(dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(0, 0, 0, 0), 0, 0), "device clear");
	report(dev->SetRenderTarget(0, m_backbuffer), "device SetRenderTarget");

	emu_file file(m_machine->options().art_path(), OPEN_FLAG_FOR_READ);
	load_texture(m_settings->shadow_mask_texture, m_shadow_bitmap, m_shadow_texture, file);
	load_texture(m_settings->lut_texture, m_lut_bitmap, m_lut_texture, file);
	load_texture(m_settings->ui_lut_texture, m_ui_lut_bitmap, m_ui_lut_texture, file);

	// The option may be absent, in which case the effects get an empty folder name.
	char const *const folder = m_machine->options().value_text("hlslpath");
	bool all_valid = true;
	for (int e = 0; e < HLSL_EFFECT_COUNT; ++e)
	{
		// Every effect is constructed even after one has failed, and the result is judged after
		// the loop. Uniforms are added only when all are valid.
		m_effects[e] = std::make_unique<hlsl_effect>(m_library, dev, hlsl_effect_files[e], folder ? folder : "");
		all_valid = all_valid && m_effects[e]->valid();
	}
	if (!all_valid)
		return 1;

	for (int e = 0; e < HLSL_EFFECT_COUNT; ++e)
		for (int index : hlsl_effect_uniforms(hlsl_effect_id(e)))
			m_effects[e]->add_uniform(index);
	// A current effect has to exist before the first quad, since render_quad does nothing while it
	// is null.
	m_curr_effect = m_effects[int(hlsl_effect_id::PRIMARY)].get();
	return 0;
}

void hlsl_d3dx_post_processor::delete_resources()
{
	if (!m_initialized || !active())
		return;
	// The captures go first because they own default-pool surfaces too. Resetting the recording
	// target also closes its file.
	m_recording = false;
	m_recording_target.reset();
	release_snapshot();
	m_snapshot_pending = false;

	// Saved before the device goes, so that create_resources can restore the present values.
	hlsl_store_settings(saved_hlsl_settings(), m_settings);

	m_targets.clear();
	// The list owned the target, so the pointer would dangle from here on.
	m_curr_target = nullptr;
	for (hlsl_effect_id effect : hlsl_effect_release_order)
		m_effects[int(effect)].reset();
	m_curr_effect = nullptr;

	// A reset fails while a reference to the back buffer or a default-pool resource is left, so
	// these go along with the targets above.
	release(m_backbuffer);
	release(m_black_surface);
	release(m_black_texture);

	// the textures go before the device's resources do
	m_shadow_texture.reset();
	m_lut_texture.reset();
	m_ui_lut_texture.reset();
	// The bitmaps follow their textures, which were described by pointers into these pixels.
	m_shadow_bitmap.reset();
	m_lut_bitmap.reset();
	m_ui_lut_bitmap.reset();
}


//**************************************************************************
//  frames
//**************************************************************************

void hlsl_d3dx_post_processor::begin_frame()
{
	// The first effect stands for all of them: they are created together and destroyed together,
	// and without them there is nothing to prepare.
	if (!active() || !m_effects[0])
		return;
	m_curr_effect = m_effects[int(hlsl_effect_id::PRIMARY)].get();
	m_curr_screen = 0;

	attotime const now = m_machine->scheduler().current_time();
	// An attosecond is 1e-18 of a second, so 2 seconds and 500000000000000000 attoseconds make
	// 2.5.
	double const seconds = double(now.seconds()) + double(now.attoseconds()) * 1e-18;
	// The difference has to be taken before m_clock is overwritten. The first frame measures from
	// 0.
	m_delta = seconds - m_clock;
	m_clock = seconds;

	m_effects[int(hlsl_effect_id::PRIMARY)]->set_technique("ScreenTechnique");
	// Starts at 1 because effect 0, the primary one, was given its own technique above. The chain
	// may choose others during the frame.
	for (int e = 1; e < HLSL_EFFECT_COUNT; ++e)
		m_effects[e]->set_technique("DefaultTechnique");

	// end_frame gave the reference back, so it is normally fetched anew for each frame. It is
	// still held here when create_resources has just run.
	if (!m_backbuffer && device())
		report(device()->GetRenderTarget(0, &m_backbuffer), "device GetRenderTarget");
	if (device())
		report(device()->SetRenderTarget(0, m_backbuffer), "device SetRenderTarget");
}

void hlsl_d3dx_post_processor::end_frame()
{
	if (!active())
		return;
	release(m_backbuffer);
}

void hlsl_d3dx_post_processor::set_texture(d3d9_texture *texture)
{
	if (!active() || !m_effects[0])
		return;
	// A batch without a texture samples the renderer's default texture instead of whatever was
	// bound last.
	d3d9_texture *const shown = texture ? texture : m_renderer->default_texture();
	d3d9_texture_object *const object = shown ? shown->final_tex() : nullptr;
	// native returns a void pointer, so it is first cast to the exact interface it stands for and
	// then converted to the base. A direct cast to the base would skip that conversion.
	auto *const native = object ? static_cast<IDirect3DBaseTexture9 *>(static_cast<IDirect3DTexture9 *>(object->native())) : nullptr;
	m_effects[int(hlsl_effect_id::PRIMARY)]->set_texture("Diffuse", native);
	// The image is also given to the effect chosen by the YIQ setting: NTSC when that is on, COLOR
	// otherwise.
	hlsl_effect_id const first = m_settings->yiq_enable ? hlsl_effect_id::NTSC : hlsl_effect_id::COLOR;
	m_effects[int(first)]->set_texture("Diffuse", native);
}

void hlsl_d3dx_post_processor::init_fullscreen_quad()
{
	if (!active())
		return;
	// blit draws its quad from vertex 0, so these six must be the first vertices reserved in the
	// buffer. Null means there was no room, and nothing is written.
	d3d9_vertex *const vertex = m_renderer->reserve_vertices(6);
	if (!vertex)
		return;
	float const w = float(m_renderer->width()), h = float(m_renderer->height());
	// Two triangles sharing a diagonal, each row holding a position and a texture coordinate. In
	// an 800 by 600 window the last corner is (800, 600) with coordinate (1, 1).
	float const positions[6][4] = {
		{ 0.0f, 0.0f, 0.0f, 0.0f }, { w, 0.0f, 1.0f, 0.0f }, { 0.0f, h, 0.0f, 1.0f },
		{ w, 0.0f, 1.0f, 0.0f }, { 0.0f, h, 0.0f, 1.0f }, { w, h, 1.0f, 1.0f } };
	for (int i = 0; i < 6; ++i)
		vertex[i] = d3d9_vertex{ positions[i][0], positions[i][1], 0.0f, 1.0f, 0xffffffff, positions[i][2], positions[i][3], 0.0f, 0.0f };
}


//**************************************************************************
//  the pass device
//**************************************************************************

hlsl_uniform_state hlsl_d3dx_post_processor::uniform_state() const
{
	// Gathered anew for each update, because target, texture and batch change between quads. The
	// sizes of absent objects keep their defaults, and the has_ flags tell the effect whether to
	// use them.
	hlsl_uniform_state st;
	st.settings = m_settings;
	st.screen_dims[0] = float(m_renderer->width());
	st.screen_dims[1] = float(m_renderer->height());
	std::shared_ptr<osd_window> const window = m_renderer->window();
	render_target *const target = window ? window->target() : nullptr;
	layout_view *const view = target ? target->current_view() : nullptr;
	// The count follows the layout view on show, which may display fewer screens than the machine
	// has. Only without a view does the machine's own number serve.
	st.screen_count = view ? int(view->visible_screen_count()) : m_screen_count;
	screen_device *const first = screen(0);
	st.vector_screen = first && first->screen_type() == SCREEN_TYPE_VECTOR;
	st.swap_xy = swap_xy();
	st.oversampling = m_oversampling;
	st.has_target = m_curr_target != nullptr;
	st.target = m_curr_target ? &m_curr_target->layout() : nullptr;
	st.has_texture = m_curr_texture != nullptr;
	if (m_curr_texture)
	{
		st.texture_dims[0] = float(m_curr_texture->rawwidth());
		st.texture_dims[1] = float(m_curr_texture->rawheight());
	}
	st.has_batch = m_curr_batch != nullptr;
	if (m_curr_batch)
	{
		st.quad_dims[0] = m_curr_batch->prim_width;
		st.quad_dims[1] = m_curr_batch->prim_height;
	}
	st.has_shadow = m_shadow_texture != nullptr;
	if (m_shadow_texture)
	{
		st.shadow_dims[0] = float(m_shadow_texture->rawwidth());
		st.shadow_dims[1] = float(m_shadow_texture->rawheight());
	}
	return st;
}

void hlsl_d3dx_post_processor::select_effect(hlsl_effect_id effect)
{
	m_curr_effect = m_effects[int(effect)].get();
	// Has to come after the switch, as the update writes to whichever effect is current.
	update_uniforms();
}

void hlsl_d3dx_post_processor::update_uniforms()
{
	m_curr_effect->update(uniform_state());
}

IDirect3DBaseTexture9 *hlsl_d3dx_post_processor::texture_of(hlsl_image image) const
{
	auto native = [] (d3d9_texture const *texture) -> IDirect3DBaseTexture9 * {
		d3d9_texture_object *const object = texture ? texture->final_tex() : nullptr;
		return object ? static_cast<IDirect3DTexture9 *>(object->native()) : nullptr;
	};
	d3d9_render_target const *const t = m_curr_target;
	// The first four kinds belong to the current target and give null when there is none, as with
	// UI batches. The others belong to this object and work without a target.
	switch (image.kind)
	{
	case hlsl_image::SOURCE: return t ? t->source_texture[image.index] : nullptr;
	case hlsl_image::TARGET: return t ? t->target_texture[image.index] : nullptr;
	case hlsl_image::CACHE: return t ? t->cache_texture : nullptr;
	case hlsl_image::BLOOM: return t ? t->bloom_texture[image.index] : nullptr;
	case hlsl_image::BLACK: return m_black_texture;
	case hlsl_image::SHADOW: return native(m_shadow_texture.get());
	case hlsl_image::SCREEN_LUT: return native(m_lut_texture.get());
	case hlsl_image::UI_LUT: return native(m_ui_lut_texture.get());
	default: return nullptr;
	}
}

void hlsl_d3dx_post_processor::blit_surface(IDirect3DSurface9 *surface, bool clear, D3DPRIMITIVETYPE type, UINT start, UINT count)
{
	IDirect3DDevice9 *const dev = device();
	// A null surface leaves the present render target bound and skips the clear, so the draw lands
	// wherever the previous one did.
	if (surface)
	{
		report(dev->SetRenderTarget(0, surface), "device SetRenderTarget");
		if (clear)
			report(dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(1, 0, 0, 0), 0, 0), "device clear");
	}
	// The effect decides how many passes the technique has, and the same primitives are drawn in
	// each. Each begin_pass needs its end_pass, and begin its end, before another effect is used.
	unsigned const passes = m_curr_effect->begin();
	for (unsigned pass = 0; pass < passes; ++pass)
	{
		m_curr_effect->begin_pass(pass);
		report(dev->DrawPrimitive(type, start, count), "device DrawPrimitive");
		m_curr_effect->end_pass();
	}
	m_curr_effect->end();
}

void hlsl_d3dx_post_processor::blit(hlsl_image into, bool clear, bool draw_batch)
{
	d3d9_render_target *const t = m_curr_target;
	IDirect3DSurface9 *surface = nullptr;
	switch (into.kind)
	{
	case hlsl_image::BACK_BUFFER: surface = m_backbuffer; break;
	case hlsl_image::SOURCE: surface = t ? t->source_surface[into.index] : nullptr; break;
	case hlsl_image::TARGET: surface = t ? t->target_surface[into.index] : nullptr; break;
	case hlsl_image::CACHE: surface = t ? t->cache_surface : nullptr; break;
	case hlsl_image::BLOOM: surface = t ? t->bloom_surface[into.index] : nullptr; break;
	default: break;
	}
	// With draw_batch the batch's own primitives are drawn from its first vertex; otherwise the
	// two triangles of the full-screen quad at the start of the buffer are. The count is in
	// primitives, not vertices.
	if (draw_batch && m_curr_batch)
		blit_surface(surface, clear, D3DPRIMITIVETYPE(m_curr_batch->type), UINT(m_curr_vertnum), UINT(m_curr_batch->count));
	else
		blit_surface(surface, clear, D3DPT_TRIANGLELIST, 0, 2);
}

void hlsl_d3dx_post_processor::restore_back_buffer()
{
	report(device()->SetRenderTarget(0, m_backbuffer), "device SetRenderTarget");
}

void hlsl_d3dx_post_processor::apply_blend_mode()
{
	if (m_curr_batch)
		m_renderer->apply_blend_mode(PRIMFLAG_GET_BLENDMODE(m_curr_batch->flags));
}

void hlsl_d3dx_post_processor::set_addressing(addressing_t mode)
{
	// The renderer's wrap values are passed to the runtime unchanged, so they must equal the
	// SDK's. Mirror has no constant in d3dapi.h and uses the SDK's directly.
	static_assert(d3d::TADDRESS_WRAP == D3DTADDRESS_WRAP && d3d::TADDRESS_CLAMP == D3DTADDRESS_CLAMP);
	switch (mode)
	{
	case ADDRESS_MIRROR: m_renderer->apply_wrap(D3DTADDRESS_MIRROR); break;
	case ADDRESS_WRAP: m_renderer->apply_wrap(d3d::TADDRESS_WRAP); break;
	default: m_renderer->apply_wrap(d3d::TADDRESS_CLAMP); break;
	}
}

void hlsl_d3dx_post_processor::capture_screen_pass()
{
	// The current batch is used without a test, so this may run only from the chain inside
	// render_quad.
	D3DPRIMITIVETYPE const type = D3DPRIMITIVETYPE(m_curr_batch->type);
	UINT const start = UINT(m_curr_vertnum), count = UINT(m_curr_batch->count);
	if (m_recording && m_recording_target)
	{
		hlsl_recording_target &rec = *m_recording_target;
		// Draws the batch again with the effect and parameters still set from the screen pass, so
		// the recording shows what the window shows.
		blit_surface(rec.target_surface, false, type, start, count);
		if (rec.ok)
		{
			surface_readback source(device(), rec.target_surface, rec.copy_surface);
			// A frame that cannot be read back is left out of the video and the recording goes on.
			if (hlsl_read_back(source, rec.frame))
				rec.recorder->add_video_frame(rec.frame);
		}
	}
	// Kept in a local because the flag is cleared below, while the last test must still know that
	// the target was changed.
	bool const snapshot = m_snapshot_pending;
	if (snapshot)
	{
		blit_surface(m_snap_surface, true, type, start, count);
		write_snapshot(m_snap_surface);
		// Cleared after one screen pass, so a request gives one picture even when several screens
		// are drawn.
		m_snapshot_pending = false;
	}
	// the batches after this one (UI, artwork) draw into the back buffer,
	// not into a capture surface
	if ((m_recording && m_recording_target) || snapshot)
		restore_back_buffer();
}


//**************************************************************************
//  targets
//**************************************************************************

bool hlsl_d3dx_post_processor::add_render_target(int width, int height, int target_width, int target_height, int screen)
{
	screen_device *const first = this->screen(0);
	// The type of screen 0 is applied to every target, whichever screen the target is for.
	bool const vector = first && first->screen_type() == SCREEN_TYPE_VECTOR;
	// Ownership of the new target passes to the list. The pointers that the find methods return
	// are borrowed from it.
	return m_targets.add(std::make_unique<d3d9_render_target>(device()), width, height, target_width, target_height, screen, vector);
}

d3d9_render_target *hlsl_d3dx_post_processor::find_texture_target(render_primitive *prim, int width, int height, int screen)
{
	if (!active())
		return nullptr;
	// Computed exactly as in create_texture_target. If the two differed, a new target would not be
	// found again and would be created over and over.
	hlsl_size const target = hlsl_texture_target_size(prim->full_bounds, m_oversampling, swap_xy());
	return static_cast<d3d9_render_target *>(m_targets.find("texture", width, height, screen, target.width, target.height));
}

bool hlsl_d3dx_post_processor::create_texture_target(render_primitive *prim, int width, int height, int screen)
{
	if (!active())
		return false;
	hlsl_size const target = hlsl_texture_target_size(prim->full_bounds, m_oversampling, swap_xy());
	osd_print_verbose("Direct3D: Create texture target - %dx%d\n", target.width, target.height);
	return add_render_target(width, height, target.width, target.height, screen);
}

d3d9_render_target *hlsl_d3dx_post_processor::find_vector_target(render_primitive *prim, int screen)
{
	if (!active())
		return nullptr;
	// Vector screens have no source texture, so the source size comes from the primitive's bounds.
	// The enlarged size uses full_bounds, as for textures.
	hlsl_size const source = hlsl_vector_source_size(prim->bounds, swap_xy());
	hlsl_size const target = hlsl_texture_target_size(prim->full_bounds, m_oversampling, swap_xy());
	return static_cast<d3d9_render_target *>(m_targets.find("vector", source.width, source.height, screen, target.width, target.height));
}

bool hlsl_d3dx_post_processor::create_vector_target(render_primitive *prim, int screen)
{
	if (!active())
		return false;
	// Must match the sizes in find_vector_target, which looks for the target made here.
	hlsl_size const source = hlsl_vector_source_size(prim->bounds, swap_xy());
	hlsl_size const target = hlsl_texture_target_size(prim->full_bounds, m_oversampling, swap_xy());
	osd_print_verbose("Direct3D: Create vector target - %dx%d\n", target.width, target.height);
	return add_render_target(source.width, source.height, target.width, target.height, screen);
}


//**************************************************************************
//  the chain over one batch
//**************************************************************************

hlsl_pass_state hlsl_d3dx_post_processor::pass_state() const
{
	hlsl_pass_state state;
	state.settings = m_settings;
	state.target = m_curr_target ? &m_curr_target->layout() : nullptr;
	// Read before render_quad advances the counter, so the first quad of a texture sees its
	// present value and the next quad the following one.
	state.frame_counter = m_curr_texture ? m_curr_texture->cur_frame() : 0;
	screen_device *const current = screen(m_curr_screen);
	// Without a screen or container the scale and offset keep the defaults of hlsl_pass_state.
	if (render_container *const container = current ? current->container() : nullptr)
	{
		state.container_scale[0] = container->xscale();
		state.container_scale[1] = container->yscale();
		state.container_offset[0] = container->xoffset();
		state.container_offset[1] = container->yoffset();
	}
	// Opaque black stands in unless the screen has a palette with entries, whose pen 0 is then
	// used. The colour controls are applied afterwards in both cases.
	rgb_t back = rgb_t(0xff, 0, 0, 0);
	if (current && current->has_palette() && current->palette()->entries() > 0)
		back = current->palette()->pen_color(0);
	state.back_color = hlsl_apply_color_controls(*m_settings, back);
	state.time_seconds = m_clock;
	state.delta_seconds = m_delta;
	state.has_shadow = m_shadow_texture != nullptr;
	state.has_screen_lut = m_lut_texture != nullptr;
	state.has_ui_lut = m_ui_lut_texture != nullptr;
	state.has_texture = m_curr_texture != nullptr;
	state.texture_wraps = m_curr_texture && (m_curr_texture->flags() & PRIMFLAG_TEXWRAP_MASK) != 0;
	return state;
}

void hlsl_d3dx_post_processor::render_quad(d3d9_batch *batch, int vertnum)
{
	if (!active() || !m_curr_effect)
		return;
	m_curr_texture = batch->texture;
	m_curr_batch = batch;
	m_curr_vertnum = vertnum;

	// Drops the borrowed pointers, so that no later uniform update reads a finished batch. It also
	// leaves UI batches without a target.
	auto finish = [this] {
		m_curr_target = nullptr;
		m_curr_texture = nullptr;
		m_curr_batch = nullptr;
	};

	if ((batch->flags & PRIMFLAG_SCREENTEX_MASK))
	{
		if (!m_curr_texture)
		{
			osd_print_verbose("Direct3D: No texture\n");
			return;
		}
		// Starts over once all screens are drawn: with two screens, the third screen batch of a
		// frame uses index 0 again.
		if (m_curr_screen >= m_screen_count)
			m_curr_screen = 0;
		// Looked up by the raw texture size and the screen index alone, since a batch does not
		// carry the bounds from which the enlarged size was computed.
		m_curr_target = static_cast<d3d9_render_target *>(m_targets.find_source(m_curr_texture->rawwidth(), m_curr_texture->rawheight(), m_curr_screen));
		if (!m_curr_target)
		{
			osd_print_verbose("Direct3D: No raster render target\n");
			return;
		}
		hlsl_pass_state const state = pass_state();
		hlsl_pass_chain(*this, state).raster_screen();
		// The chain has already used the old count. The new one is then reduced by the phase
		// count, so the value handed to the next frame stays within the phase cycle.
		m_curr_texture->increment_frame_count();
		// a phase count below 1 keeps the counter at 0
		m_curr_texture->mask_frame_count(m_settings->yiq_phase_count >= 1 ? m_settings->yiq_phase_count : 1);
		m_curr_screen++;
		finish();
	}
	else if ((batch->flags & PRIMFLAG_VECTOR_MASK) || (batch->flags & PRIMFLAG_VECTORBUF_MASK))
	{
		bool const lines = (batch->flags & PRIMFLAG_VECTOR_MASK) != 0;
		if (m_curr_screen >= m_screen_count)
			m_curr_screen = 0;
		// A batch keeps only its primitive's width and height, so the bounds are rebuilt from the
		// origin. They must lead to the same source size as the primitive's bounds did when the
		// target was created.
		render_bounds bounds{ 0.0f, 0.0f, batch->prim_width, batch->prim_height };
		hlsl_size const source = hlsl_vector_source_size(bounds, swap_xy());
		m_curr_target = static_cast<d3d9_render_target *>(m_targets.find_source(source.width, source.height, m_curr_screen));
		if (!m_curr_target)
		{
			osd_print_verbose(lines ? "Direct3D: No vector render target\n" : "Direct3D: No vector buffer render target\n");
			return;
		}
		hlsl_pass_state const state = pass_state();
		// The lines themselves and the finished vector buffer arrive as separate batches, and each
		// has its own chain.
		if (lines)
			hlsl_pass_chain(*this, state).vector_lines();
		else
			hlsl_pass_chain(*this, state).vector_buffer();
		m_curr_screen++;
		finish();
	}
	else
	{
		// The remaining batches, such as menus and artwork, have no render target and do not
		// advance the screen index.
		hlsl_pass_state const state = pass_state();
		hlsl_pass_chain(*this, state).ui();
		finish();
	}
}


//**************************************************************************
//  snapshots and recording
//**************************************************************************

void hlsl_d3dx_post_processor::release_snapshot()
{
	release(m_snap_surface);
	release(m_snap_texture);
	release(m_snap_copy_surface);
	release(m_snap_copy_texture);
}

void hlsl_d3dx_post_processor::request_snapshot()
{
	if (!active())
		return;
	hlsl_size const size = hlsl_snapshot_size(m_snap_width, m_snap_height, swap_xy());
	// An earlier request that was not drawn yet still owns its surfaces, and make_texture would
	// overwrite those pointers without releasing them.
	release_snapshot();
	HRESULT result = make_system_copy(device(), size.width, size.height, m_snap_copy_texture, m_snap_copy_surface);
	if (FAILED(result))
	{
		osd_print_verbose("Direct3D: Unable to init system-memory target for HLSL snapshot (%08lX), bailing\n", u32(result));
		return;
	}
	result = make_render_target(device(), size.width, size.height, m_snap_texture, m_snap_surface);
	if (FAILED(result))
	{
		osd_print_verbose("Direct3D: Unable to init video-memory target for HLSL snapshot (%08lX), bailing\n", u32(result));
		release_snapshot();
		return;
	}
	// Set last, so capture_screen_pass never sees a request without both of its surfaces.
	m_snapshot_pending = true;
}

void hlsl_d3dx_post_processor::write_snapshot(IDirect3DSurface9 *surface)
{
	if (!active())
		return;
	hlsl_size const size = hlsl_snapshot_size(m_snap_width, m_snap_height, swap_xy());
	// Sized by the same function as the surfaces made in request_snapshot, so the rows read back
	// fit the bitmap.
	bitmap_rgb32 picture(size.width, size.height);
	if (picture.valid())
	{
		surface_readback source(device(), surface, m_snap_copy_surface);
		if (hlsl_read_back(source, picture))
			hlsl_write_snapshot_file(*m_machine, picture);
	}
	// Done whether or not the picture could be read, so a failed snapshot holds no video memory.
	release_snapshot();
}

void hlsl_d3dx_post_processor::toggle_recording()
{
	if (!active())
		return;
	if (m_recording)
	{
		// The destructor stops the recorder and then frees the surfaces.
		m_recording_target.reset();
		m_recording = false;
		return;
	}
	int width = 0, height = 0;
	// The video takes the size of the window's client area at this moment and keeps it when the
	// window is resized later.
	m_renderer->host().client_rect(false, width, height);
	m_recording_target.reset();
	m_recording_target = std::make_unique<hlsl_recording_target>(*m_machine, device(), width, height);
	if (m_recording_target->ok)
	{
		char const *const name = m_machine->options().value_text("hlsl_write");
		// The recorder starts only once the surfaces exist. Without a file name option it is given
		// "auto".
		m_recording_target->recorder->restart(name ? name : "auto");
	}
	m_recording = true;
}

void hlsl_d3dx_post_processor::add_audio(s16 const *samples, int count)
{
	// The ok test keeps samples away from a recorder that was never started because its surfaces
	// could not be made.
	if (active() && m_recording && m_recording_target && m_recording_target->ok)
		m_recording_target->recorder->add_audio(samples, count);
}

} // anonymous namespace


std::unique_ptr<hlsl_post_processor> make_hlsl_post_processor()
{
	return std::make_unique<hlsl_d3dx_post_processor>();
}
