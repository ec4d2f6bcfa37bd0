// The settings of the Direct3D 9 HLSL post-processing chain: the record the
// passes read, filled from the post-processing options, and the one
// process-wide copy that keeps it across device resets and later runs of
// the same system (slider changes land in that copy directly).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class core_options;

struct hlsl_settings
{
	static constexpr std::size_t text_size = 1024;

	std::uint8_t loaded;
	std::int32_t shadow_mask_tile_mode;
	float shadow_mask_alpha;
	char shadow_mask_texture[text_size];
	std::int32_t shadow_mask_x_count;
	std::int32_t shadow_mask_y_count;
	float shadow_mask_usize;
	float shadow_mask_vsize;
	float shadow_mask_uoffset;
	float shadow_mask_voffset;
	float distortion;
	float cubic_distortion;
	float distort_corner;
	float round_corner;
	float smooth_border;
	float reflection;
	float vignetting;
	float scanline_alpha;
	float scanline_size;
	float scanline_height;
	float scanline_variation;
	float scanline_bright_scale;
	float scanline_bright_offset;
	float scanline_jitter;
	float hum_bar_alpha;
	float defocus[2];
	float converge_x[3];
	float converge_y[3];
	float radial_converge_x[3];
	float radial_converge_y[3];
	float red_ratio[3];
	float grn_ratio[3];
	float blu_ratio[3];
	float offset[3];
	float scale[3];
	float power[3];
	float floor[3];
	float phosphor_life[3];
	float saturation;
	std::int32_t chroma_mode;
	float chroma_a[2];
	float chroma_b[2];
	float chroma_c[2];
	float chroma_conversion_gain[3];
	float chroma_y_gain[3];
	std::int32_t yiq_enable;
	float yiq_jitter;
	float yiq_cc;
	float yiq_a;
	float yiq_b;
	float yiq_o;
	float yiq_p;
	float yiq_n;
	float yiq_y;
	float yiq_i;
	float yiq_q;
	float yiq_scan_time;
	std::int32_t yiq_phase_count;
	float vector_beam_smooth;
	float vector_length_scale;
	float vector_length_ratio;
	std::int32_t bloom_blend_mode;
	float bloom_scale;
	float bloom_overdrive[3];
	float bloom_level_weight[9];
	char lut_texture[text_size];
	std::int32_t lut_enable;
	char ui_lut_texture[text_size];
	std::int32_t ui_lut_enable;
};

// the kept copy and the short name of the system it belongs to
struct saved_hlsl_settings_record
{
	static constexpr std::size_t name_size = 16;

	hlsl_settings settings;
	char system_name[name_size + 1];
};

// the process-wide kept copy (zeroed at program start)
saved_hlsl_settings_record &saved_hlsl_settings();

// Reads `count` (2 or 3) comma-separated numbers of `text` into `dest`.
// Stops at the first number or comma that is not there; the failed number
// becomes 0 and later components stay as they were.  With `report`, a stop
// prints "Illegal %d-item vector value = %s\n" on the error channel.
// Characters after the last number are ignored.  True when all were read.
bool parse_vector_option(char const *text, int count, float *dest, bool report);

// A system other than the one the kept copy belongs to takes the name
// over and clears the copy's loaded flag, so it never inherits the previous
// system's tuned settings.
void hlsl_select_system(saved_hlsl_settings_record &saved, std::string_view short_name);

// The live settings after initialisation: the kept copy when it is loaded
// ("Direct3D: First restore options"), else read from the options into it
// ("Direct3D: First store options").  The result always is `saved.settings`.
hlsl_settings *hlsl_load_settings(saved_hlsl_settings_record &saved, core_options const &options);

// Before the device's resources go: the live settings into the kept copy.
void hlsl_store_settings(saved_hlsl_settings_record &saved, hlsl_settings const *live);

// When the resources come back: the kept copy becomes the live settings if
// it is loaded; returns the live settings.
hlsl_settings *hlsl_restore_settings(saved_hlsl_settings_record &saved, hlsl_settings *live);

// The frame counter that drives the NTSC and scanline jitter after one more
// frame; a phase count below 1 keeps it at 0.
std::int32_t hlsl_next_frame_counter(std::int32_t counter, std::int32_t phase_count);
