// The HLSL pass chain: sizes, bloom levels, the target list, pass choice,
// the back colour and the pass order.

#include "hlslchain.h"

#include "osdprint.h"

#include "render/render.h"

#include <algorithm>
#include <cmath>

// Works out the sizes of the intermediate images and runs the effect passes over them in a fixed
// order. Passes alternate between two target images: each reads T[i], draws into T[1 - i] and
// returns the index that now holds the picture, while a pass that is switched off returns i
// unchanged, so calls can be nested freely. Bloom is a side branch that goes through S and the B
// levels and is mixed back in later. The chain keeps references to the device, state and settings,
// which must outlive it. This table is indexed by hlsl_effect_id, so its order must match the
// enum.
char const *const hlsl_effect_files[HLSL_EFFECT_COUNT] =
{
	"primary.fx", "post.fx", "distortion.fx", "prescale.fx", "phosphor.fx", "focus.fx", "scanline.fx",
	"deconverge.fx", "color.fx", "ntsc.fx", "bloom.fx", "downsample.fx", "vector.fx", "chroma.fx"
};

// Each effect must appear exactly once. A missing entry would be zero-filled, which is PRIMARY,
// and so would name that effect twice.
hlsl_effect_id const hlsl_effect_release_order[HLSL_EFFECT_COUNT] =
{
	hlsl_effect_id::DOWNSAMPLE, hlsl_effect_id::BLOOM, hlsl_effect_id::VECTOR, hlsl_effect_id::PRIMARY, hlsl_effect_id::POST,
	hlsl_effect_id::DISTORTION, hlsl_effect_id::PRESCALE, hlsl_effect_id::PHOSPHOR, hlsl_effect_id::FOCUS, hlsl_effect_id::SCANLINE,
	hlsl_effect_id::DECONVERGE, hlsl_effect_id::COLOR, hlsl_effect_id::NTSC, hlsl_effect_id::CHROMA
};

namespace {

constexpr hlsl_image source(int index) { return { hlsl_image::SOURCE, index }; }
constexpr hlsl_image target(int index) { return { hlsl_image::TARGET, index }; }
constexpr hlsl_image bloom(int index) { return { hlsl_image::BLOOM, index }; }
constexpr hlsl_image cache_image { hlsl_image::CACHE, 0 };
constexpr hlsl_image back_buffer { hlsl_image::BACK_BUFFER, 0 };
constexpr hlsl_image no_image { hlsl_image::NONE, 0 };

template <std::size_t N>
bool any_set(float const (&values)[N])
{
	return std::any_of(std::begin(values), std::end(values), [] (float v) { return v != 0.0f; });
}

hlsl_size exchanged(hlsl_size size, bool swap_xy)
{
	if (swap_xy)
		std::swap(size.width, size.height);
	return size;
}

} // anonymous namespace


// Adding 0.5 before the truncation rounds to the nearest pixel, and fabs accepts bounds given in
// reverse. For example x0 = 20 and x1 = 10.2 give 9.8 + 0.5 = 10.3, so a width of 10.
hlsl_size hlsl_bounds_size(render_bounds const &bounds)
{
	return { int(std::fabs(bounds.x1 - bounds.x0) + 0.5f), int(std::fabs(bounds.y1 - bounds.y0) + 0.5f) };
}

// The bounds are rounded before they are doubled, so an oversampled side is always even. Bounds of
// 400 x 300 with oversampling and swap give 800 x 600, then 600 x 800.
hlsl_size hlsl_texture_target_size(render_bounds const &full_bounds, bool oversampling, bool swap_xy)
{
	hlsl_size size = hlsl_bounds_size(full_bounds);
	int const factor = oversampling ? 2 : 1;
	size.width *= factor;
	size.height *= factor;
	return exchanged(size, swap_xy);
}

hlsl_size hlsl_vector_source_size(render_bounds const &bounds, bool swap_xy)
{
	return exchanged(hlsl_bounds_size(bounds), swap_xy);
}

hlsl_size hlsl_snapshot_size(int width, int height, bool swap_xy)
{
	return exchanged({ width, height }, swap_xy);
}

// The running size stays in float and only the stored copy is truncated, so rounding does not
// build up from level to level. A 4 x 3 source gives 4 x 3 and 3 x 2 (from 3 x 2.25), then stops
// as the smaller side falls to 1.6875. A source with a side below 2 gives no levels.
std::vector<hlsl_size> hlsl_bloom_levels(float width, float height, bool vector_screen)
{
	std::size_t const most = vector_screen ? hlsl_target_layout::max_bloom_levels : 8;
	std::vector<hlsl_size> levels;
	float w = width, h = height, m = std::min(w, h);
	while (m >= 2.0f && levels.size() < most)
	{
		levels.push_back({ int(w), int(h) });
		w *= 0.75f;
		h *= 0.75f;
		m *= 0.75f;
	}
	return levels;
}

// Starts from a fresh layout, so a second call does not keep the old bloom count. The level limit
// keeps k inside bloom_size.
bool hlsl_render_target::init(int width, int height, int target_width, int target_height, int screen_index, bool vector_screen)
{
	m_layout = hlsl_target_layout();
	m_layout.width = width;
	m_layout.height = height;
	m_layout.target_width = target_width;
	m_layout.target_height = target_height;
	m_layout.screen_index = screen_index;
	if (!make_images())
		return false;
	for (hlsl_size const &level : hlsl_bloom_levels(float(width), float(height), vector_screen))
	{
		int const k = m_layout.bloom_count;
		m_layout.bloom_size[k][0] = float(level.width);
		m_layout.bloom_size[k][1] = float(level.height);
		if (!make_bloom_level(k, level.width, level.height))
			return false;
		// Counted only once the image exists, so bloom_count never covers a level that could not
		// be made.
		m_layout.bloom_count = k + 1;
	}
	return true;
}

// The first target with the right key decides the result. The search can end there even when the
// target size differs, since add() keeps at most one target per key.
hlsl_render_target *hlsl_target_list::find(char const *what, int width, int height, int screen_index, int target_width, int target_height) const
{
	for (auto const &candidate : m_targets)
	{
		hlsl_target_layout const &layout = candidate->layout();
		if (layout.width != width || layout.height != height || layout.screen_index != screen_index)
			continue;
		if (layout.target_width != target_width || layout.target_height != target_height)
		{
			osd_print_verbose("Direct3D: Get %s target - invalid size\n", what);
			return nullptr;
		}
		return candidate.get();
	}
	osd_print_verbose("Direct3D: Get %s target - not found - %dx%d:%d\n", what, width, height, screen_index);
	return nullptr;
}

hlsl_render_target *hlsl_target_list::find_source(int width, int height, int screen_index) const
{
	for (auto const &candidate : m_targets)
	{
		hlsl_target_layout const &layout = candidate->layout();
		if (layout.width == width && layout.height == height && layout.screen_index == screen_index)
			return candidate.get();
	}
	return nullptr;
}

void hlsl_target_list::remove(int width, int height, int screen_index)
{
	std::erase_if(m_targets, [&] (auto const &candidate) {
		hlsl_target_layout const &layout = candidate->layout();
		return layout.width == width && layout.height == height && layout.screen_index == screen_index;
	});
}

// The old target of the key is destroyed before the new one is made, so pointers to it from find()
// or find_source() become invalid. If init() fails, the new target is dropped too and the key is
// left with none.
bool hlsl_target_list::add(std::unique_ptr<hlsl_render_target> target, int width, int height, int target_width, int target_height, int screen_index, bool vector_screen)
{
	remove(width, height, screen_index);
	if (!target || !target->init(width, height, target_width, target_height, screen_index, vector_screen))
		return false;
	m_targets.push_back(std::move(target));
	return true;
}

// One non-zero value in any of the four arrays is enough, negative shifts included.
bool hlsl_deconverge_active(hlsl_settings const &s)
{
	return any_set(s.converge_x) || any_set(s.converge_y) || any_set(s.radial_converge_x) || any_set(s.radial_converge_y);
}

bool hlsl_scanline_active(hlsl_settings const &s) { return s.scanline_alpha != 0.0f; }
bool hlsl_defocus_active(hlsl_settings const &s) { return any_set(s.defocus); }
bool hlsl_bloom_active(hlsl_settings const &s) { return s.bloom_scale != 0.0f; }
bool hlsl_phosphor_active(hlsl_settings const &s) { return any_set(s.phosphor_life); }

bool hlsl_distortion_active(hlsl_settings const &s)
{
	return s.reflection != 0.0f || s.vignetting != 0.0f || s.distortion != 0.0f || s.cubic_distortion != 0.0f
			|| s.distort_corner != 0.0f || s.round_corner != 0.0f || s.smooth_border != 0.0f;
}

// Each output channel is a weighted sum of the three inputs, then scaled and offset. Saturation
// then moves it away from or towards the luma: 1 leaves it as it is and 0 gives grey. With an
// identity matrix, scale 1, offset 0 and saturation 0, pure red has luma 0.299, and 0.299 * 255 =
// 76.2 gives 76 in all three channels.
rgb_t hlsl_apply_color_controls(hlsl_settings const &s, rgb_t color)
{
	float const r = color.r() / 255.0f, g = color.g() / 255.0f, b = color.b() / 255.0f;
	float const channel[3] = {
		(r * s.red_ratio[0] + g * s.red_ratio[1] + b * s.red_ratio[2]) * s.scale[0] + s.offset[0],
		(r * s.grn_ratio[0] + g * s.grn_ratio[1] + b * s.grn_ratio[2]) * s.scale[1] + s.offset[1],
		(r * s.blu_ratio[0] + g * s.blu_ratio[1] + b * s.blu_ratio[2]) * s.scale[2] + s.offset[2] };
	float const luma = 0.299f * channel[0] + 0.587f * channel[1] + 0.114f * channel[2];
	int out[3];
	for (int c = 0; c < 3; ++c)
	{
		float const scaled = ((channel[c] - luma) * s.saturation + luma) * 255.0f;
		// clamped before the conversion, which a float far outside int (or
		// not a number, from odd settings) could not survive
		out[c] = (scaled >= 255.0f) ? 255 : (scaled > 0.0f) ? int(scaled) : 0;
	}
	return rgb_t(0xff, std::uint8_t(out[0]), std::uint8_t(out[1]), std::uint8_t(out[2]));
}

// the current screen's container adjustment, undone in screen coordinates
void hlsl_pass_chain::set_screen_adjustment()
{
	// The inverse of the container's scale and offset: a scale of 1.25 and an offset of 0.1 are
	// passed as 0.8 and -0.1. The container scale must not be zero.
	float const scale[2] = { 1.0f / m_state.container_scale[0], 1.0f / m_state.container_scale[1] };
	float const offset[2] = { -m_state.container_offset[0], -m_state.container_offset[1] };
	m_device.set_vector("ScreenScale", 2, scale);
	m_device.set_vector("ScreenOffset", 2, offset);
}

// The common form of a pass with one input. Source and destination are always different images, so
// a pass never reads the image it is drawing into.
int hlsl_pass_chain::simple_pass(hlsl_effect_id effect, char const *input, int i)
{
	m_device.select_effect(effect);
	m_device.set_texture(input, target(i));
	int const next = 1 - i;
	m_device.blit(target(next), false, false);
	return next;
}

int hlsl_pass_chain::deconverge_pass(int i)
{
	if (!hlsl_deconverge_active(m_s))
		return i;
	return simple_pass(hlsl_effect_id::DECONVERGE, "Diffuse", i);
}

int hlsl_pass_chain::scanline_pass(int i)
{
	if (!hlsl_scanline_active(m_s))
		return i;
	m_device.select_effect(hlsl_effect_id::SCANLINE);
	m_device.set_texture("Diffuse", target(i));
	set_screen_adjustment();
	// The jitter is left out while the texture's frame counter is 0 and applied in full on other
	// frames.
	m_device.set_float("ScanlineOffset", m_state.frame_counter ? m_s.scanline_jitter : 0.0f);
	int const next = 1 - i;
	m_device.blit(target(next), false, false);
	return next;
}

int hlsl_pass_chain::defocus_pass(int i)
{
	if (!hlsl_defocus_active(m_s))
		return i;
	return simple_pass(hlsl_effect_id::FOCUS, "Diffuse", i);
}

// Draws T[i] with shadow mask, back colour and hum bar. With prepare_bloom the result goes to S[1
// - i] instead of T[1 - i], so T[i] and its partner stay untouched and the same picture can be
// drawn again for the main path. The returned index then refers to S, not T.
int hlsl_pass_chain::post_pass(int i, bool prepare_bloom)
{
	m_device.select_effect(hlsl_effect_id::POST);
	m_device.set_texture("DiffuseTexture", target(i));
	m_device.set_texture("ShadowTexture", m_state.has_shadow ? hlsl_image{ hlsl_image::SHADOW, 0 } : no_image);
	m_device.set_int("ShadowTileMode", m_s.shadow_mask_tile_mode);
	rgb_t const back = m_state.back_color;
	float const back_color[3] = { back.r() / 255.0f, back.g() / 255.0f, back.b() / 255.0f };
	m_device.set_vector("BackColor", 3, back_color);
	set_screen_adjustment();
	// Multiplied as a double and narrowed last, to keep the precision of the time value until the
	// end.
	m_device.set_float("TimeMilliseconds", float(m_state.time_seconds * 1000.0));
	m_device.set_float("HumBarAlpha", m_s.hum_bar_alpha);
	m_device.set_bool("PrepareBloom", prepare_bloom);
	int const next = 1 - i;
	m_device.blit(prepare_bloom ? source(next) : target(next), false, false);
	return next;
}

// Level 0 is drawn from S[i], which post_pass() must have filled with prepare_bloom set, and each
// later level from the one before it. The levels therefore have to be drawn in ascending order.
// The main picture is not touched, so i comes back unchanged.
int hlsl_pass_chain::downsample_pass(int i)
{
	if (!hlsl_bloom_active(m_s))
		return i;
	hlsl_target_layout const &layout = *m_state.target;
	for (int k = 0; k < layout.bloom_count; ++k)
	{
		m_device.select_effect(hlsl_effect_id::DOWNSAMPLE);
		m_device.set_texture("DiffuseTexture", k == 0 ? source(i) : bloom(k - 1));
		m_device.set_vector("TargetDims", 2, layout.bloom_size[k]);
		m_device.blit(bloom(k), false, false);
	}
	return i;
}

// Combines T[i] with the levels that downsample_pass() drew earlier for this batch.
int hlsl_pass_chain::bloom_pass(int i)
{
	if (!hlsl_bloom_active(m_s))
		return i;
	m_device.select_effect(hlsl_effect_id::BLOOM);
	m_device.set_texture("DiffuseTexture", target(i));
	static char const *const weight_names[9] = {
		"Level0Weight", "Level1Weight", "Level2Weight", "Level3Weight", "Level4Weight",
		"Level5Weight", "Level6Weight", "Level7Weight", "Level8Weight" };
	for (int level = 0; level < 9; ++level)
		m_device.set_float(weight_names[level], m_s.bloom_level_weight[level]);
	m_device.set_int("BloomBlendMode", m_s.bloom_blend_mode);
	m_device.set_float("BloomScale", m_s.bloom_scale);
	m_device.set_vector("BloomOverdrive", 3, m_s.bloom_overdrive);
	char name[] = "BloomTexture*";
	int const count = m_state.target->bloom_count;
	for (int j = 1; j <= 14; ++j)
	{
		// sizeof counts the terminating zero, so this index is the asterisk: j = 1 gives
		// "BloomTextureA" and j = 14 "BloomTextureN".
		name[sizeof(name) - 2] = char('A' + j - 1);
		m_device.set_texture(name, j < count ? bloom(j - 1) : hlsl_image{ hlsl_image::BLACK, 0 });
	}
	int const next = 1 - i;
	m_device.blit(target(next), false, false);
	return next;
}

// Mixes the picture with the cache from the previous frame, then copies the result into the cache.
// The mix has to come first, as the copy overwrites the old cache.
int hlsl_pass_chain::phosphor_pass(int i)
{
	if (!hlsl_phosphor_active(m_s))
		return i;
	m_device.select_effect(hlsl_effect_id::PHOSPHOR);
	m_device.set_texture("Diffuse", target(i));
	m_device.set_texture("LastPass", cache_image);
	// Set again on each run, because the copy below leaves the parameter true.
	m_device.set_bool("Passthrough", false);
	m_device.set_float("DeltaTime", float(m_state.delta_seconds));
	int const next = 1 - i;
	m_device.blit(target(next), false, false);

	// this frame's result into the cache for the next frame's persistence
	m_device.update_uniforms();
	// The cache is the destination of this draw, so both inputs are pointed at the new picture and
	// it is no longer bound as "LastPass".
	m_device.set_texture("Diffuse", target(next));
	m_device.set_texture("LastPass", target(next));
	m_device.set_bool("Passthrough", true);
	m_device.blit(cache_image, false, false);
	return next;
}

// Has no setting to switch it off, so it always moves the picture to the other target.
int hlsl_pass_chain::chroma_pass(int i)
{
	return simple_pass(hlsl_effect_id::CHROMA, "Diffuse", i);
}

int hlsl_pass_chain::distortion_pass(int i)
{
	if (!hlsl_distortion_active(m_s))
		return i;
	return simple_pass(hlsl_effect_id::DISTORTION, "DiffuseTexture", i);
}

// Draws the batch itself rather than the full-screen quad, with the blend mode applied first. The
// picture goes to the back buffer, so no target changes and i is returned as it came. The capture
// must follow the draw, or it would miss this screen.
int hlsl_pass_chain::screen_pass(int i)
{
	m_device.apply_blend_mode();
	m_device.select_effect(hlsl_effect_id::PRIMARY);
	m_device.set_technique("ScreenTechnique");
	m_device.set_texture("Diffuse", target(i));
	m_device.set_texture("LutTexture", m_state.has_screen_lut ? hlsl_image{ hlsl_image::SCREEN_LUT, 0 } : no_image);
	m_device.blit(back_buffer, false, true);
	m_device.capture_screen_pass();
	return i;
}

// Mirror addressing is set for the final draw only; afterwards the mode the batch's texture asks
// for is put back when the caller wants it.
void hlsl_pass_chain::finish_screen(int i, bool restore_addressing)
{
	m_device.set_addressing(hlsl_pass_device::ADDRESS_MIRROR);
	screen_pass(i);
	if (restore_addressing)
		m_device.set_addressing(m_state.texture_wraps ? hlsl_pass_device::ADDRESS_WRAP : hlsl_pass_device::ADDRESS_CLAMP);
}

void hlsl_pass_chain::raster_screen()
{
	// Index of the S image that the colour pass draws into. Without YIQ that is S[1], and prescale
	// then fills T[0]. With YIQ the NTSC pass takes S[1], the colour pass reads it and draws into
	// S[0], and prescale fills T[1].
	int e = 1;
	if (m_s.yiq_enable)
	{
		m_device.select_effect(hlsl_effect_id::NTSC);
		m_device.set_float("SignalOffset", m_state.frame_counter ? m_s.yiq_jitter : 0.0f);
		m_device.blit(source(1), false, false);
		m_device.select_effect(hlsl_effect_id::COLOR);
		m_device.set_texture("Diffuse", source(1));
		e = 0;
	}
	else
	{
		m_device.select_effect(hlsl_effect_id::COLOR);
	}
	m_device.blit(source(e), false, false);

	m_device.select_effect(hlsl_effect_id::PRESCALE);
	m_device.set_texture("Diffuse", source(e));
	e = 1 - e;
	m_device.blit(target(e), false, false);

	e = defocus_pass(scanline_pass(deconverge_pass(e)));
	// The post pass runs twice on the same T[e]: first into S for the bloom levels, then into T
	// for the picture. The levels must be ready before bloom_pass() reads them, and the index
	// returned here is dropped because it belongs to the side branch.
	downsample_pass(post_pass(e, true));
	int const m = post_pass(e, false);
	// Nested calls run from the inside out: bloom, phosphor, chroma, distortion. If m is 1 and
	// only chroma runs, the picture ends in T[0].
	int const o = distortion_pass(chroma_pass(phosphor_pass(bloom_pass(m))));
	finish_screen(o, true);
}

// Clears T[0] and draws the batch's lines into it, then makes the back buffer the render target
// again for whatever is drawn next. vector_buffer() reads T[0], so this must run before it.
void hlsl_pass_chain::vector_lines()
{
	m_device.select_effect(hlsl_effect_id::VECTOR);
	m_device.set_float("LengthRatio", m_s.vector_length_ratio);
	m_device.set_float("LengthScale", m_s.vector_length_scale);
	m_device.set_float("BeamSmooth", m_s.vector_beam_smooth);
	m_device.blit(target(0), true, true);
	m_device.restore_back_buffer();
}

void hlsl_pass_chain::vector_buffer()
{
	m_device.select_effect(hlsl_effect_id::PRIMARY);
	m_device.set_technique("VectorBufferTechnique");
	m_device.set_texture("Diffuse", target(0));
	m_device.set_texture("LutTexture", m_state.has_screen_lut ? hlsl_image{ hlsl_image::SCREEN_LUT, 0 } : no_image);
	m_device.blit(target(1), true, false);

	// Starts at 1 because the draw above left the picture in T[1]. The later passes may overwrite
	// T[0], so the lines have to be drawn anew for the next picture.
	int const e = defocus_pass(deconverge_pass(1));
	downsample_pass(post_pass(e, true));
	int const m = post_pass(e, false);
	int const o = distortion_pass(chroma_pass(phosphor_pass(bloom_pass(m))));
	// A batch without a texture has no addressing mode of its own, so mirror addressing stays set
	// after it.
	finish_screen(o, m_state.has_texture);
}

void hlsl_pass_chain::ui()
{
	m_device.apply_blend_mode();
	m_device.select_effect(hlsl_effect_id::PRIMARY);
	m_device.set_technique("UiTechnique");
	m_device.set_texture("LutTexture", m_state.has_ui_lut ? hlsl_image{ hlsl_image::UI_LUT, 0 } : no_image);
	// no_image as the destination draws the batch into the current render target without clearing
	// it, on top of what is already there.
	m_device.blit(no_image, false, true);
}
