// A Direct3D 9 runtime in memory for the renderer's tests and benchmark:
// textures and the vertex buffer are plain buffers, every device call is
// recorded, and results (lost devices, failing resets, missing formats)
// are set by the test.  A window host stands in for the window, its render
// target and its machine.
#pragma once

#include "modules/render/drawd3d.h"

#include "render/render.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace d3dstub {

// Stands in for the device interfaces, keeping textures and vertices in ordinary memory and noting
// the calls in one shared log. The fixture joins the parts: the renderer asks the runtime's api
// object for a device, and that device writes to the log and takes its answers from it. A test
// sets answers in the log, the api or the host before it acts, and reads the records afterwards.
// Textures, devices and the api point into the log without owning it, so it must outlive them.
struct texture_record
{
	unsigned width, height;
	u32 usage, format, pool;
};

// It holds no pixels and only gives callers an object to own and pass back.
class surface : public d3d9_surface { };

// The bytes stay in one buffer for the life of the object, so a test can read what was written
// after the texture is unlocked.
class texture : public d3d9_texture_object
{
public:
	// A pixel takes 2 bytes in the two packed YUV formats and 4 in the others, so a row of 320
	// pixels has a pitch of 640 or 1280. Rows have no padding, and the buffer starts filled with
	// zeros.
	texture(texture_record const &record, int *live)
		: m_record(record)
		, m_pitch(int(record.width) * ((record.format == d3d::FMT_UYVY || record.format == d3d::FMT_YUY2) ? 2 : 4))
		, m_bits(std::size_t(m_pitch) * record.height)
		, m_live(live)
	{
		++*m_live;
	}
	// Together with the increment in the constructor this keeps the number of textures alive, so a
	// test can see whether they were released.
	~texture() override { --*m_live; }

	// The whole texture is handed out whatever the flags say; they are only noted, so that a test
	// can check how the lock was asked for.
	d3d::result lock_rect(u32 flags, void *&bits, int &pitch) override
	{
		lock_flags.push_back(flags);
		bits = m_bits.data();
		pitch = m_pitch;
		return d3d::OK;
	}
	d3d::result unlock_rect() override { return d3d::OK; }
	d3d::result get_surface_level(std::unique_ptr<d3d9_surface> &out) override
	{
		out = std::make_unique<surface>();
		return d3d::OK;
	}

	texture_record const &record() const { return m_record; }
	u8 const *bits() const { return m_bits.data(); }
	// This is meant for formats with 4 bytes a pixel and a position inside the texture. The copy
	// avoids reading a u32 through a byte pointer.
	u32 pixel32(int x, int y) const { u32 v; std::memcpy(&v, &m_bits[std::size_t(y) * m_pitch + x * 4], 4); return v; }
	// The same for formats with 2 bytes a pixel: with a pitch of 640, x = 3 and y = 2 start at
	// byte 2 * 640 + 3 * 2 = 1286.
	u16 pixel16(int x, int y) const { u16 v; std::memcpy(&v, &m_bits[std::size_t(y) * m_pitch + x * 2], 2); return v; }

	std::vector<u32> lock_flags;

private:
	texture_record m_record;
	// This must stay declared before the buffer, whose size is worked out from it during
	// construction.
	int m_pitch;
	std::vector<u8> m_bits;
	int *m_live;
};

class vertex_buffer : public d3d9_vertex_buffer
{
public:
	// The length is in bytes and is rounded down to whole vertices.
	explicit vertex_buffer(unsigned length) : m_data(length / sizeof(d3d9_vertex)) { }

	// Each lock gives the start of the same memory, and the flags are ignored, so vertices from an
	// earlier lock stay until they are overwritten.
	d3d::result lock(u32 flags, void *&data) override
	{
		locks++;
		data = m_data.data();
		return d3d::OK;
	}
	d3d::result unlock() override { return d3d::OK; }

	d3d9_vertex const *vertices() const { return m_data.data(); }

	int locks = 0;

private:
	std::vector<d3d9_vertex> m_data;
};

// A copy of the state at the moment of the draw, so later state changes do not alter it. The
// texture pointer serves to tell textures apart and does not keep one alive.
struct draw_call
{
	u32 type;
	unsigned start, count;
	d3d9_texture_object *texture;
	u32 blend_enable, src_blend, dst_blend;
};

// what the device saw and answers
struct device_log
{
	// answers
	d3d::result cooperative = d3d::OK;
	// A failing value here also keeps the device lost, since only a successful reset puts the
	// cooperative level back.
	d3d::result reset_result = d3d::OK;
	// When off, draws, render states and sampler states are not stored, which keeps the lists from
	// growing in a timed run. The plain counters go on counting.
	bool record_calls = true;   // off for timing
	int draw_count = 0;
	// Returns true to make the creation of that texture fail; left empty, creation succeeds.
	std::function<bool (texture_record const &)> texture_fails;

	// record
	int resets = 0;
	int clears = 0;
	int presents = 0;
	int vertex_buffers = 0;
	int live_textures = 0;
	int gamma_ramps = 0;
	d3d9_gamma_ramp last_ramp{};
	// This holds each request, including those that were made to fail, so it can be longer than
	// the list of objects below.
	std::vector<texture_record> textures;
	// These pointers are borrowed and are not taken out when a texture is released.
	std::vector<texture *> texture_objects;
	std::vector<draw_call> draws;
	std::vector<std::pair<u32, u32>> render_states;
	std::vector<std::pair<u32, u32>> sampler_states;
	// The last value set for each render state, from which a draw takes its blend settings.
	std::map<u32, u32> state;
	// Points at the newest vertex buffer, which the renderer owns; it is of use only while that
	// buffer exists.
	vertex_buffer *buffer = nullptr;
	d3d9_texture_object *bound = nullptr;

	int count_render_state(u32 which) const
	{
		int n = 0;
		for (auto const &s : render_states)
			n += (s.first == which);
		return n;
	}
	// Two primitives make one quad, so a draw of 6 counts as 3. The division is done per draw, so
	// an odd one is rounded down by itself.
	int quads_drawn() const
	{
		int n = 0;
		for (auto const &d : draws)
			n += int(d.count) / 2;
		return n;
	}
	// The first match in order of creation wins. The search reads through the stored pointers, so
	// the textures up to the match must still be alive.
	texture *texture_with_size(unsigned width, unsigned height) const
	{
		for (texture *t : texture_objects)
			if (t->record().width == width && t->record().height == height)
				return t;
		return nullptr;
	}
};

class device : public d3d9_device
{
public:
	explicit device(device_log &log) : m_log(log) { }

	d3d::result test_cooperative_level() override { return m_log.cooperative; }
	d3d::result reset(d3d9_present_parameters &params) override
	{
		m_log.resets++;
		// A successful reset ends a lost state that the test had set, so the next check of the
		// cooperative level succeeds; a failed one leaves it as it was.
		if (!d3d::failed(m_log.reset_result))
			m_log.cooperative = d3d::OK;
		return m_log.reset_result;
	}
	d3d::result clear(u32 colour) override { m_log.clears++; return d3d::OK; }
	d3d::result begin_scene() override { return d3d::OK; }
	d3d::result end_scene() override { return d3d::OK; }
	d3d::result present() override { m_log.presents++; return d3d::OK; }
	void set_gamma_ramp(d3d9_gamma_ramp const &ramp) override { m_log.gamma_ramps++; m_log.last_ramp = ramp; }

	d3d::result create_texture(unsigned width, unsigned height, unsigned levels, u32 usage, u32 format, u32 pool, std::unique_ptr<d3d9_texture_object> &out) override
	{
		texture_record const record{ width, height, usage, format, pool };
		// The request is noted before it can be refused, so a test sees attempts that failed too.
		m_log.textures.push_back(record);
		if (m_log.texture_fails && m_log.texture_fails(record))
			return d3d::ERR_OUTOFVIDEOMEMORY;
		auto made = std::make_unique<texture>(record, &m_log.live_textures);
		// The plain pointer has to be taken before ownership moves to the caller on the next line.
		m_log.texture_objects.push_back(made.get());
		out = std::move(made);
		return d3d::OK;
	}
	d3d::result create_vertex_buffer(unsigned length, u32 usage, u32 fvf, u32 pool, std::unique_ptr<d3d9_vertex_buffer> &out) override
	{
		m_log.vertex_buffers++;
		auto made = std::make_unique<vertex_buffer>(length);
		m_log.buffer = made.get();
		out = std::move(made);
		return d3d::OK;
	}
	d3d::result set_fvf(u32 fvf) override { return d3d::OK; }
	d3d::result set_stream_source(unsigned stream, d3d9_vertex_buffer *buffer, unsigned offset, unsigned stride) override { return d3d::OK; }
	d3d::result draw_primitive(u32 type, unsigned start, unsigned count) override
	{
		// Counted ahead of the early return, so the number of draws is known even while recording
		// is off.
		m_log.draw_count++;
		if (!m_log.record_calls)
			return d3d::OK;
		// A render state that was never set is entered as 0 by this lookup, so a 0 in the record
		// can also mean that the renderer did not set it.
		m_log.draws.push_back({ type, start, count, m_log.bound, m_log.state[d3d::RS_ALPHABLENDENABLE], m_log.state[d3d::RS_SRCBLEND], m_log.state[d3d::RS_DESTBLEND] });
		return d3d::OK;
	}
	d3d::result set_render_state(u32 which, u32 value) override
	{
		if (!m_log.record_calls)
			return d3d::OK;
		m_log.render_states.emplace_back(which, value);
		m_log.state[which] = value;
		return d3d::OK;
	}
	// The sampler's number is not kept, so the same setting on two samplers gives two equal
	// entries.
	d3d::result set_sampler_state(unsigned sampler, u32 type, u32 value) override { if (m_log.record_calls) m_log.sampler_states.emplace_back(type, value); return d3d::OK; }
	d3d::result set_texture_stage_state(unsigned stage, u32 type, u32 value) override { return d3d::OK; }
	// The binding is followed even while recording is off, so draws name the right texture once it
	// is on again.
	d3d::result set_texture(unsigned stage, d3d9_texture_object *tex) override { m_log.bound = tex; return d3d::OK; }
	d3d::result get_render_target(unsigned index, std::unique_ptr<d3d9_surface> &out) override
	{
		out = std::make_unique<surface>();
		return d3d::OK;
	}
	d3d::result set_render_target(unsigned index, d3d9_surface *target) override { return d3d::OK; }

private:
	device_log &m_log;
};

// a capable device with one adapter at 1024x768@60
inline d3d9_caps capable_caps()
{
	d3d9_caps caps;
	caps.caps2 = d3d::CAPS2_FULLSCREENGAMMA;
	caps.presentation_intervals = d3d::PRESENT_INTERVAL_IMMEDIATE | d3d::PRESENT_INTERVAL_ONE;
	caps.dev_caps = d3d::DEVCAPS_CANRENDERAFTERFLIP | d3d::DEVCAPS_HWRASTERIZATION;
	caps.texture_op_caps = d3d::TEXOPCAPS_MODULATE;
	// Zero leaves out the restriction bits, such as sizes limited to powers of two or square
	// textures.
	caps.texture_caps = 0;
	caps.max_texture_width = 4096;
	caps.max_texture_height = 4096;
	caps.max_texture_aspect_ratio = 4096;
	caps.max_pixel_shader30_instruction_slots = 512;
	return caps;
}

class api : public d3d9_api
{
public:
	explicit api(device_log &log) : m_log(log) { }

	unsigned adapter_count() override { return 1; }
	// The same number as the host's monitor handle, which lets the window be matched to this one
	// adapter.
	u64 adapter_monitor(unsigned adapter) override { return 1; }
	d3d::result adapter_identifier(unsigned adapter, std::string &description) override { description = "Stand-in adapter"; return d3d::OK; }
	d3d::result adapter_display_mode(unsigned adapter, d3d9_display_mode &mode) override { mode = desktop; return d3d::OK; }
	// The format is ignored, so the listed modes count for whichever format is asked. The list
	// starts empty, and a test that needs modes fills it.
	unsigned adapter_mode_count(unsigned adapter, u32 format) override { return unsigned(modes.size()); }
	d3d::result enum_adapter_modes(unsigned adapter, u32 format, unsigned index, d3d9_display_mode &mode) override
	{
		if (index >= modes.size())
			return d3d::ERR_INVALIDCALL;
		mode = modes[index];
		return d3d::OK;
	}
	d3d::result check_device_type(unsigned adapter, u32 display, u32 back, bool windowed) override { return d3d::OK; }
	d3d::result check_device_format(unsigned adapter, u32 adapter_format, u32 usage, u32 type, u32 format) override
	{
		// With no function set, each format is supported; otherwise the function returns false for
		// a format that should be missing.
		return (format_supported && !format_supported(usage, format)) ? d3d::ERR_NOTAVAILABLE : d3d::OK;
	}
	d3d::result get_device_caps(unsigned adapter, d3d9_caps &out) override { out = caps; return d3d::OK; }
	d3d::result create_device(unsigned adapter, void *focus, u32 behaviour, d3d9_present_parameters &params, std::unique_ptr<d3d9_device> &out) override
	{
		devices_asked++;
		// Kept before the outcome is decided, so the parameters of a refused attempt can be
		// checked too.
		last_params = params;
		if (!create_results.empty())
		{
			// Results are used up from the front, one per call. With a failure followed by OK, the
			// first call is refused and the second makes a device; once the list is empty, calls
			// succeed.
			d3d::result const result = create_results.front();
			create_results.erase(create_results.begin());
			if (d3d::failed(result))
				return result;
		}
		// A device made later writes to the same log, so counts run on across devices.
		out = std::make_unique<device>(m_log);
		return d3d::OK;
	}

	d3d9_caps caps = capable_caps();
	d3d9_display_mode desktop{ 1024, 768, 60, d3d::FMT_X8R8G8B8 };
	std::vector<d3d9_display_mode> modes;
	std::function<bool (u32 usage, u32 format)> format_supported;
	std::vector<d3d::result> create_results;
	d3d9_present_parameters last_params;
	int devices_asked = 0;

private:
	device_log &m_log;
};

// The answers come from the public fields below, which a test changes directly, and the setters
// write what the renderer asked for into the same object.
class host : public d3d9_window_host
{
public:
	bool iconic() const override { return minimised; }
	// The size is the same with or without the menu, so a test that cares about the menu has to
	// set the width and height itself.
	void client_rect(bool exclude_menu, int &w, int &h) override { w = width; h = height; }
	void *platform_window() const override { return nullptr; }
	void *main_platform_window() const override { return nullptr; }
	u64 monitor_handle() const override { return 1; }
	std::string monitor_device_name() const override { return "\\\\.\\DISPLAY1"; }
	bool fullscreen() const override { return full_screen; }
	bool menu_present() const override { return menu; }
	int resize_state() const override { return resize; }
	void set_resize_state(int state) override { resize = state; }
	int prescale() const override { return window_prescale; }
	void fullscreen_mode(int &w, int &h, int &r) const override { w = config_width; h = config_height; r = config_refresh; }
	d3d9_video_settings video() const override { return settings; }
	float option_float(char const *name) const override
	{
		auto const found = options.find(name);
		// An option the test did not set reads as 1.0, not as 0.
		return (found != options.end()) ? found->second : 1.0f;
	}
	double screen_refresh() const override { return refresh; }
	void target_minimum_size(int &w, int &h) const override { w = min_width; h = min_height; }
	void limit_texture_size(int w, int h) override { texture_limit = { w, h }; }
	void set_target_size(int w, int h) override { target_size = { w, h }; }
	void set_max_update_rate(int hz) override { max_update_rate = hz; }
	void set_transform_container(bool transform) override { }
	int target_orientation() const override { return 0; }
	int system_orientation() const override { return 0; }
	// Both list calls return the fixture's one list, so a test decides what is drawn by filling it
	// beforehand.
	primitive_list *build_primitives() override { return list; }
	primitive_list *pending_primitives() const override { return list; }
	// No machine stands behind the window, so code reached from a test has to cope with a null
	// one.
	running_machine *machine() const override { return nullptr; }

	bool minimised = false;
	int width = 640, height = 480;
	bool full_screen = false;
	bool menu = false;
	int resize = 0;
	int window_prescale = 1;
	int config_width = 0, config_height = 0, config_refresh = 0;
	d3d9_video_settings settings;
	std::map<std::string, float> options;
	double refresh = 60.0;
	int min_width = 1, min_height = 1;
	std::pair<int, int> texture_limit{ 0, 0 };
	std::pair<int, int> target_size{ 0, 0 };
	int max_update_rate = 0;
	primitive_list *list = nullptr;
};

// a runtime over the stand-in object, and a renderer over it and a host
struct fixture
{
	// Declared first so that it is destroyed last: textures released by the renderer still count
	// themselves down in it.
	device_log log;
	d3d9_runtime runtime;
	// This and the window below are borrowed views of objects owned by the runtime and the
	// renderer, and they end with their owners.
	api *d3d;
	host *window;
	std::unique_ptr<renderer_d3d9> renderer;
	primitive_list list;

	fixture()
	{
		auto object = std::make_unique<api>(log);
		d3d = object.get();
		runtime.d3dobj = std::move(object);
		auto made_host = std::make_unique<host>();
		window = made_host.get();
		// The host keeps the address of this fixture's list, so a fixture must not be copied or
		// moved.
		window->list = &list;
		// The renderer is made last, when the runtime already has its api object and the host its
		// list.
		renderer = std::make_unique<renderer_d3d9>(&runtime, std::move(made_host));
	}

	// The reference stays usable after the call, so a test can still set a texture or another
	// colour on the quad before drawing.
	render_primitive &add_quad(float x0, float y0, float x1, float y1, u32 flags = 0)
	{
		render_primitive &prim = *list.alloc(render_primitive::QUAD);
		prim.bounds = { x0, y0, x1, y1 };
		prim.full_bounds = prim.bounds;
		prim.color = { 1.0f, 1.0f, 1.0f, 1.0f };
		prim.flags = flags | PRIMFLAG_TYPE_QUAD;
		// The corners run top left, top right, bottom left, bottom right, so the whole texture
		// covers the quad once.
		prim.texcoords = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 1.0f } };
		list.append(prim);
		return prim;
	}

	// Here the bounds are the two end points of the line and not a box, so x1 may be smaller than
	// x0. No texture coordinates are set.
	render_primitive &add_line(float x0, float y0, float x1, float y1, float width, u32 flags = 0)
	{
		render_primitive &prim = *list.alloc(render_primitive::LINE);
		prim.bounds = { x0, y0, x1, y1 };
		prim.full_bounds = prim.bounds;
		prim.color = { 1.0f, 1.0f, 1.0f, 1.0f };
		prim.width = width;
		prim.flags = flags | PRIMFLAG_TYPE_LINE;
		list.append(prim);
		return prim;
	}
};

} // namespace d3dstub
