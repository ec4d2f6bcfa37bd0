// The HLSL pass chain as plain logic: the effect files, the per-screen
// target layout (sizes and bloom levels) and its list, which passes run
// for the settings, the back colour, and the order of every pass of a
// raster screen, vector screen and UI batch.  The drawing itself goes
// through `hlsl_pass_device`, which the Direct3D 9 side implements over
// its D3DX effects.
#pragma once

#include "hlslsettings.h"

#include "palette.h"

#include <cstdint>
#include <memory>
#include <vector>

struct render_bounds;

// the fourteen effects in the order they are compiled
enum class hlsl_effect_id : int
{
	PRIMARY, POST, DISTORTION, PRESCALE, PHOSPHOR, FOCUS, SCANLINE, DECONVERGE, COLOR, NTSC, BLOOM, DOWNSAMPLE, VECTOR, CHROMA,
	COUNT
};
constexpr int HLSL_EFFECT_COUNT = int(hlsl_effect_id::COUNT);

// the file of each effect, indexed by hlsl_effect_id
extern char const *const hlsl_effect_files[HLSL_EFFECT_COUNT];

// the order effects are released in
extern hlsl_effect_id const hlsl_effect_release_order[HLSL_EFFECT_COUNT];

// one image a pass reads or draws into
struct hlsl_image
{
	enum kind_t : int
	{
		NONE,           // no texture; as a blit destination: the current render target
		BACK_BUFFER,
		SOURCE,         // S[index]
		TARGET,         // T[index]
		CACHE,          // C
		BLOOM,          // B[index]
		BLACK,          // the 4 x 4 transparent black texture
		SHADOW,         // the shadow mask texture
		SCREEN_LUT,
		UI_LUT
	};

	kind_t kind = NONE;
	int index = 0;

	friend bool operator==(hlsl_image const &a, hlsl_image const &b) { return a.kind == b.kind && a.index == b.index; }
};

// What the passes need of the device: effect selection (which updates the
// effect's uniforms), parameters, and draws of the full-screen quad or of
// the batch being processed.
class hlsl_pass_device
{
public:
	enum addressing_t : int { ADDRESS_CLAMP, ADDRESS_WRAP, ADDRESS_MIRROR };

	virtual ~hlsl_pass_device() = default;

	virtual void select_effect(hlsl_effect_id effect) = 0;
	virtual void update_uniforms() = 0;
	virtual void set_technique(char const *name) = 0;
	virtual void set_texture(char const *name, hlsl_image image) = 0;
	virtual void set_float(char const *name, float value) = 0;
	virtual void set_int(char const *name, int value) = 0;
	virtual void set_bool(char const *name, bool value) = 0;
	virtual void set_vector(char const *name, int count, float const *values) = 0;
	// draws the current effect into `into` (NONE: the render target as it
	// is), the full-screen quad or the batch
	virtual void blit(hlsl_image into, bool clear, bool draw_batch) = 0;
	virtual void restore_back_buffer() = 0;
	virtual void apply_blend_mode() = 0;
	virtual void set_addressing(addressing_t mode) = 0;
	// after the final draw: the recording capture and a pending snapshot
	virtual void capture_screen_pass() = 0;
};

// the sizes and bloom levels of one screen's intermediate images
struct hlsl_target_layout
{
	static constexpr int max_bloom_levels = 15;

	int target_width = 0;
	int target_height = 0;
	int width = 0;              // source size
	int height = 0;
	int screen_index = 0;
	int bloom_count = 0;
	float bloom_size[max_bloom_levels][2] = { };
};

// the size of a primitive's bounds: int(|x1 - x0| + 0.5) by int(|y1 - y0| + 0.5)
struct hlsl_size { int width = 0; int height = 0; };
hlsl_size hlsl_bounds_size(render_bounds const &bounds);

// the target size of a screen texture primitive (its full bounds, doubled
// with oversampling, exchanged under X/Y swap)
hlsl_size hlsl_texture_target_size(render_bounds const &full_bounds, bool oversampling, bool swap_xy);
// a vector primitive's source size (its bounds, exchanged under X/Y swap)
hlsl_size hlsl_vector_source_size(render_bounds const &bounds, bool swap_xy);
// the snapshot surface size
hlsl_size hlsl_snapshot_size(int width, int height, bool swap_xy);

// the bloom levels of a source size: each 0.75 of the one before, while the
// smaller side is at least 2, at most 15 for a vector machine, else 8
std::vector<hlsl_size> hlsl_bloom_levels(float width, float height, bool vector_screen);

// One screen's target: the layout and the images behind it, which the
// device side makes.  Initialisation makes S[0..1], T[0..1], C, then one
// image per bloom level; a failed bloom level keeps the levels made so far.
class hlsl_render_target
{
public:
	virtual ~hlsl_render_target() = default;

	bool init(int width, int height, int target_width, int target_height, int screen_index, bool vector_screen);
	hlsl_target_layout const &layout() const { return m_layout; }

protected:
	virtual bool make_images() = 0;
	virtual bool make_bloom_level(int level, int width, int height) = 0;

private:
	hlsl_target_layout m_layout;
};

// the targets of one post processor, keyed by source size and screen index
class hlsl_target_list
{
public:
	// the target for the key whose target size matches, or none (with the
	// verbose "not found" or "invalid size" message of `what`, "texture" or
	// "vector")
	hlsl_render_target *find(char const *what, int width, int height, int screen_index, int target_width, int target_height) const;
	// the target for the key, whatever its target size, or none (no message)
	hlsl_render_target *find_source(int width, int height, int screen_index) const;
	// replaces any target of the key with a new one; false when it could
	// not be made
	bool add(std::unique_ptr<hlsl_render_target> target, int width, int height, int target_width, int target_height, int screen_index, bool vector_screen);
	void remove(int width, int height, int screen_index);
	void clear() { m_targets.clear(); }
	std::size_t size() const { return m_targets.size(); }

private:
	std::vector<std::unique_ptr<hlsl_render_target>> m_targets;
};

// which optional passes the settings turn on
bool hlsl_deconverge_active(hlsl_settings const &s);
bool hlsl_scanline_active(hlsl_settings const &s);
bool hlsl_defocus_active(hlsl_settings const &s);
bool hlsl_bloom_active(hlsl_settings const &s);
bool hlsl_phosphor_active(hlsl_settings const &s);
bool hlsl_distortion_active(hlsl_settings const &s);

// the post pass's back colour: colour 0 of the screen's palette through the
// colour matrix, offset, scale and saturation; alpha 255
rgb_t hlsl_apply_color_controls(hlsl_settings const &s, rgb_t color);

// what the passes of one batch read besides the settings
struct hlsl_pass_state
{
	hlsl_settings const *settings = nullptr;
	hlsl_target_layout const *target = nullptr;
	std::int32_t frame_counter = 0;     // of the batch's texture
	// the current screen's container adjustment
	float container_scale[2] = { 1.0f, 1.0f };
	float container_offset[2] = { 0.0f, 0.0f };
	rgb_t back_color = rgb_t(0xff, 0, 0, 0);
	double time_seconds = 0.0;
	double delta_seconds = 0.0;
	bool has_shadow = false;
	bool has_screen_lut = false;
	bool has_ui_lut = false;
	bool has_texture = false;
	bool texture_wraps = false;
};

// the passes over one batch, each taking and returning the index of the
// target image that holds the picture
class hlsl_pass_chain
{
public:
	hlsl_pass_chain(hlsl_pass_device &device, hlsl_pass_state const &state) : m_device(device), m_state(state), m_s(*state.settings) { }

	int deconverge_pass(int i);
	int scanline_pass(int i);
	int defocus_pass(int i);
	int post_pass(int i, bool prepare_bloom);
	int downsample_pass(int i);
	int bloom_pass(int i);
	int phosphor_pass(int i);
	int chroma_pass(int i);
	int distortion_pass(int i);
	int screen_pass(int i);

	// a raster screen from its texture to the back buffer
	void raster_screen();
	// the vector lines into T[0]
	void vector_lines();
	// the quad that shows a vector screen
	void vector_buffer();
	// UI and artwork
	void ui();

private:
	int simple_pass(hlsl_effect_id effect, char const *input, int i);
	void set_screen_adjustment();
	void finish_screen(int i, bool restore_addressing);

	hlsl_pass_device &m_device;
	hlsl_pass_state const &m_state;
	hlsl_settings const &m_s;
};
