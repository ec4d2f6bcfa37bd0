// The HLSL settings: option loading, the kept copy, vector option parsing.

#include "hlslsettings.h"

#include "osdprint.h"

#include "options.h"

#include <algorithm>
#include <cstring>
#include <locale>
#include <sstream>

namespace {

// Fills the HLSL settings from the options and keeps them in one record for the whole process.
// hlsl_select_system comes first, as it clears the loaded flag when the system changes;
// hlsl_load_settings then either reuses the record or reads the options again. Store and restore
// carry the settings across a device reset. The live pointer handed out by loading is the record
// itself, so edits made through it need no copying back.
void copy_text(char (&dest)[hlsl_settings::text_size], char const *text)
{
	std::string_view const source = text ? std::string_view(text) : std::string_view();
	// One byte is kept for the terminator, so a 1024-byte field holds at most 1023 bytes of text
	// and a longer name is cut.
	std::size_t const length = std::min(source.size(), hlsl_settings::text_size - 1);
	std::memcpy(dest, source.data(), length);
	dest[length] = '\0';
}

// The result is ignored because a bad option is only reported, not fatal. "1.0,2.0" for three
// items prints the error and gives 1, 2 and the 0 that the record started with.
void read_vector(core_options const &options, char const *name, int count, float *dest)
{
	parse_vector_option(options.value_text(name), count, dest, true);
}

// Any nonzero number becomes 1, which keeps the flag a usable index into the two texts of its
// Off/On slider.
std::int32_t read_flag(core_options const &options, char const *name)
{
	return options.value_integer(name) != 0 ? 1 : 0;
}

// every option of the settings table, in the table's order except that the
// shadow mask texture name comes first
void read_options(hlsl_settings &s, core_options const &o)
{
	copy_text(s.shadow_mask_texture, o.value_text("shadow_mask_texture"));
	s.shadow_mask_tile_mode = o.value_integer("shadow_mask_tile_mode");
	s.shadow_mask_alpha = o.value_float("shadow_mask_alpha");
	s.shadow_mask_x_count = o.value_integer("shadow_mask_x_count");
	s.shadow_mask_y_count = o.value_integer("shadow_mask_y_count");
	s.shadow_mask_usize = o.value_float("shadow_mask_usize");
	s.shadow_mask_vsize = o.value_float("shadow_mask_vsize");
	s.shadow_mask_uoffset = o.value_float("shadow_mask_uoffset");
	s.shadow_mask_voffset = o.value_float("shadow_mask_voffset");
	s.distortion = o.value_float("distortion");
	s.cubic_distortion = o.value_float("cubic_distortion");
	s.distort_corner = o.value_float("distort_corner");
	s.round_corner = o.value_float("round_corner");
	s.smooth_border = o.value_float("smooth_border");
	s.reflection = o.value_float("reflection");
	s.vignetting = o.value_float("vignetting");
	s.scanline_alpha = o.value_float("scanline_alpha");
	s.scanline_size = o.value_float("scanline_size");
	s.scanline_height = o.value_float("scanline_height");
	s.scanline_variation = o.value_float("scanline_variation");
	s.scanline_bright_scale = o.value_float("scanline_bright_scale");
	s.scanline_bright_offset = o.value_float("scanline_bright_offset");
	s.scanline_jitter = o.value_float("scanline_jitter");
	s.hum_bar_alpha = o.value_float("hum_bar_alpha");
	read_vector(o, "defocus", 2, s.defocus);
	read_vector(o, "converge_x", 3, s.converge_x);
	read_vector(o, "converge_y", 3, s.converge_y);
	read_vector(o, "radial_converge_x", 3, s.radial_converge_x);
	read_vector(o, "radial_converge_y", 3, s.radial_converge_y);
	read_vector(o, "red_ratio", 3, s.red_ratio);
	read_vector(o, "grn_ratio", 3, s.grn_ratio);
	read_vector(o, "blu_ratio", 3, s.blu_ratio);
	read_vector(o, "offset", 3, s.offset);
	read_vector(o, "scale", 3, s.scale);
	read_vector(o, "power", 3, s.power);
	read_vector(o, "floor", 3, s.floor);
	read_vector(o, "phosphor_life", 3, s.phosphor_life);
	s.saturation = o.value_float("saturation");
	s.chroma_mode = o.value_integer("chroma_mode");
	read_vector(o, "chroma_a", 2, s.chroma_a);
	read_vector(o, "chroma_b", 2, s.chroma_b);
	read_vector(o, "chroma_c", 2, s.chroma_c);
	read_vector(o, "chroma_conversion_gain", 3, s.chroma_conversion_gain);
	read_vector(o, "chroma_y_gain", 3, s.chroma_y_gain);
	s.yiq_enable = read_flag(o, "yiq_enable");
	s.yiq_jitter = o.value_float("yiq_jitter");
	s.yiq_cc = o.value_float("yiq_cc");
	s.yiq_a = o.value_float("yiq_a");
	s.yiq_b = o.value_float("yiq_b");
	s.yiq_o = o.value_float("yiq_o");
	s.yiq_p = o.value_float("yiq_p");
	s.yiq_n = o.value_float("yiq_n");
	s.yiq_y = o.value_float("yiq_y");
	s.yiq_i = o.value_float("yiq_i");
	s.yiq_q = o.value_float("yiq_q");
	s.yiq_scan_time = o.value_float("yiq_scan_time");
	s.yiq_phase_count = o.value_integer("yiq_phase_count");
	s.vector_beam_smooth = o.value_float("vector_beam_smooth");
	s.vector_length_scale = o.value_float("vector_length_scale");
	s.vector_length_ratio = o.value_float("vector_length_ratio");
	s.bloom_blend_mode = o.value_integer("bloom_blend_mode");
	s.bloom_scale = o.value_float("bloom_scale");
	read_vector(o, "bloom_overdrive", 3, s.bloom_overdrive);
	static char const *const weight_names[9] = {
		"bloom_lvl0_weight", "bloom_lvl1_weight", "bloom_lvl2_weight", "bloom_lvl3_weight", "bloom_lvl4_weight",
		"bloom_lvl5_weight", "bloom_lvl6_weight", "bloom_lvl7_weight", "bloom_lvl8_weight" };
	// The position in weight_names is the bloom level, so the names must stay in level order.
	for (int level = 0; level < 9; ++level)
		s.bloom_level_weight[level] = o.value_float(weight_names[level]);
	copy_text(s.lut_texture, o.value_text("lut_texture"));
	s.lut_enable = read_flag(o, "lut_enable");
	copy_text(s.ui_lut_texture, o.value_text("ui_lut_texture"));
	s.ui_lut_enable = read_flag(o, "ui_lut_enable");
}

} // anonymous namespace


// Every call returns the same record, so pointers into it stay good between device resets. Its
// loaded flag starts at 0, which makes the first load read the options.
saved_hlsl_settings_record &saved_hlsl_settings()
{
	static saved_hlsl_settings_record s_saved{};
	return s_saved;
}

// With count 3, "1, x, 3" sets dest[0] to 1 and dest[1] to 0, leaves dest[2] alone and returns
// false. Blanks before numbers and commas are skipped by the stream.
bool parse_vector_option(char const *text, int count, float *dest, bool report)
{
	std::istringstream in(text ? text : "");
	// The classic locale fixes the decimal point as '.', so "0.5,1" reads the same whatever the
	// global locale is.
	in.imbue(std::locale::classic());
	bool complete = true;
	for (int i = 0; i < count; ++i)
	{
		float value = 0.0f;
		if (!(in >> value))
		{
			dest[i] = 0.0f;
			complete = false;
			break;
		}
		dest[i] = value;
		// A comma is looked for only between numbers, which is why text after the last one goes
		// unnoticed.
		if (i + 1 < count)
		{
			char separator = 0;
			if (!(in >> separator) || separator != ',')
			{
				complete = false;
				break;
			}
		}
	}
	if (!complete && report)
		osd_print_error("Illegal %d-item vector value = %s\n", count, text ? text : "");
	return complete;
}

void hlsl_select_system(saved_hlsl_settings_record &saved, std::string_view short_name)
{
	std::string_view const kept(saved.system_name);
	// The name is cut to 16 characters before the comparison, as the kept one was when stored.
	// Comparing the full name would make a longer one look new each time and throw away its tuned
	// settings.
	std::string_view const name = short_name.substr(0, saved_hlsl_settings_record::name_size);
	if (kept == name)
		return;
	std::memcpy(saved.system_name, name.data(), name.size());
	saved.system_name[name.size()] = '\0';
	// Only the flag is cleared; the old values stay in place until hlsl_load_settings overwrites
	// them.
	saved.settings.loaded = 0;
}

hlsl_settings *hlsl_load_settings(saved_hlsl_settings_record &saved, core_options const &options)
{
	if (saved.settings.loaded)
	{
		osd_print_verbose("Direct3D: First restore options\n");
		return &saved.settings;
	}
	// Must start zeroed, because read_vector leaves the components after a parse error untouched.
	hlsl_settings fresh{};
	read_options(fresh, options);
	fresh.loaded = 1;
	osd_print_verbose("Direct3D: First store options\n");
	saved.settings = fresh;
	return &saved.settings;
}

void hlsl_store_settings(saved_hlsl_settings_record &saved, hlsl_settings const *live)
{
	osd_print_verbose("Direct3D: Store options\n");
	// When live is the kept copy itself there is nothing to copy, and a null live leaves the copy
	// as it was.
	if (live && live != &saved.settings)
		saved.settings = *live;
}

hlsl_settings *hlsl_restore_settings(saved_hlsl_settings_record &saved, hlsl_settings *live)
{
	// With nothing loaded the caller's pointer comes back unchanged, even if it is null.
	if (!saved.settings.loaded)
		return live;
	osd_print_verbose("Direct3D: Restore options\n");
	return &saved.settings;
}

std::int32_t hlsl_next_frame_counter(std::int32_t counter, std::int32_t phase_count)
{
	if (phase_count < 1)
		return 0;
	// The sum is made in 64 bits so the largest 32-bit counter cannot overflow. With a phase count
	// of 3 the counter runs 0, 1, 2, 0; the test above also keeps the divisor from being 0.
	return std::int32_t((std::int64_t(counter) + 1) % phase_count);
}
