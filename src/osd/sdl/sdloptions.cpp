// The option set of this host: the emulator's options, the common host
// options and the table of this host's own options, which keeps the rows of
// the post-processing renderers so that INI files written for them load.

#include "sdloptions.h"

namespace {

// Each row gives a name, a default as text, a kind and a help text. The name field may add an
// alias after a semicolon and a range in parentheses, where the dash after the first number
// separates the bounds: priority(-15-1) runs from -15 to 1. Header rows and the last row both have
// a null name, so only the kind tells them apart, and a new row must stand above the kind_end row.
// Defaults can depend on each other: the red, green and blue ratios 1,0,0 and 0,1,0 and 0,0,1
// together make each output equal its own input, which leaves colours unchanged.
option_table_row const s_sdl_option_entries[] =
{
	{ nullptr, nullptr, core_options::kind_header, "WINDOWS PERFORMANCE OPTIONS" },
	{ "priority(-15-1)", "0", core_options::kind_integer, "thread priority for the main game thread; range from -15 to 1" },
	{ "profile", "0", core_options::kind_integer, "enables profiling, specifying the stack depth to track" },
	{ nullptr, nullptr, core_options::kind_header, "WINDOWS VIDEO OPTIONS" },
	{ "menu", "0", core_options::kind_boolean, "enables menu bar if available by UI implementation" },
	{ "attach_window", nullptr, core_options::kind_string, "attach to arbitrary window" },
	{ nullptr, nullptr, core_options::kind_header, "DIRECT3D POST-PROCESSING OPTIONS" },
	{ "hlslpath", "hlsl", core_options::kind_string, "path to HLSL support files" },
	{ "hlsl_enable;hlsl", "0", core_options::kind_boolean, "enable HLSL post-processing (PS3.0 required)" },
	{ "hlsl_oversampling", "0", core_options::kind_boolean, "enable HLSL oversampling" },
	{ "hlsl_write", "auto", core_options::kind_string, "enable HLSL AVI writing (huge disk bandwidth suggested)" },
	{ "hlsl_snap_width", "2048", core_options::kind_string, "HLSL upscaled-snapshot width" },
	{ "hlsl_snap_height", "1536", core_options::kind_string, "HLSL upscaled-snapshot height" },
	{ "shadow_mask_tile_mode", "0", core_options::kind_integer, "shadow mask tile mode (0 for screen based, 1 for source based)" },
	{ "shadow_mask_alpha;fs_shadwa(0.0-1.0)", "0.0", core_options::kind_float, "shadow mask alpha-blend value (1.0 is fully blended, 0.0 is no mask)" },
	{ "shadow_mask_texture;fs_shadwt(0.0-1.0)", "shadow-mask.png", core_options::kind_string, "shadow mask texture name" },
	{ "shadow_mask_x_count;fs_shadww", "6", core_options::kind_integer, "shadow mask tile width, in screen dimensions" },
	{ "shadow_mask_y_count;fs_shadwh", "4", core_options::kind_integer, "shadow mask tile height, in screen dimensions" },
	{ "shadow_mask_usize;fs_shadwu(0.0-1.0)", "0.1875", core_options::kind_float, "shadow mask texture width, in U/V dimensions" },
	{ "shadow_mask_vsize;fs_shadwv(0.0-1.0)", "0.25", core_options::kind_float, "shadow mask texture height, in U/V dimensions" },
	{ "shadow_mask_uoffset;fs_shadwou(-1.0-1.0)", "0.0", core_options::kind_float, "shadow mask texture offset, in U direction" },
	{ "shadow_mask_voffset;fs_shadwov(-1.0-1.0)", "0.0", core_options::kind_float, "shadow mask texture offset, in V direction" },
	{ "distortion;fs_dist(-1.0-1.0)", "0.0", core_options::kind_float, "screen distortion amount" },
	{ "cubic_distortion;fs_cubedist(-1.0-1.0)", "0.0", core_options::kind_float, "screen cubic distortion amount" },
	{ "distort_corner;fs_distc(0.0-1.0)", "0.0", core_options::kind_float, "screen distort corner amount" },
	{ "round_corner;fs_rndc(0.0-1.0)", "0.0", core_options::kind_float, "screen round corner amount" },
	{ "smooth_border;fs_smob(0.0-1.0)", "0.0", core_options::kind_float, "screen smooth border amount" },
	{ "reflection;fs_ref(0.0-1.0)", "0.0", core_options::kind_float, "screen reflection amount" },
	{ "vignetting;fs_vig(0.0-1.0)", "0.0", core_options::kind_float, "image vignetting amount" },
	{ "scanline_alpha;fs_scanam(0.0-4.0)", "0.0", core_options::kind_float, "overall alpha scaling value for scanlines" },
	{ "scanline_size;fs_scansc(0.0-4.0)", "1.0", core_options::kind_float, "overall height scaling value for scanlines" },
	{ "scanline_height;fs_scanh(0.0-4.0)", "1.0", core_options::kind_float, "individual height scaling value for scanlines" },
	{ "scanline_variation;fs_scanv(0.0-4.0)", "1.0", core_options::kind_float, "individual height varying value for scanlines" },
	{ "scanline_bright_scale;fs_scanbs(0.0-2.0)", "1.0", core_options::kind_float, "overall brightness scaling value for scanlines (multiplicative)" },
	{ "scanline_bright_offset;fs_scanbo(0.0-1.0)", "0.0", core_options::kind_float, "overall brightness offset value for scanlines (additive)" },
	{ "scanline_jitter;fs_scanjt(0.0-4.0)", "0.0", core_options::kind_float, "overall interlace jitter scaling value for scanlines" },
	{ "hum_bar_alpha;fs_humba(0.0-1.0)", "0.0", core_options::kind_float, "overall alpha scaling value for hum bar" },
	{ "defocus;fs_focus", "0.0,0.0", core_options::kind_string, "overall defocus value in screen-relative coords" },
	{ "converge_x;fs_convx", "0.0,0.0,0.0", core_options::kind_string, "convergence in screen-relative X direction" },
	{ "converge_y;fs_convy", "0.0,0.0,0.0", core_options::kind_string, "convergence in screen-relative Y direction" },
	{ "radial_converge_x;fs_rconvx", "0.0,0.0,0.0", core_options::kind_string, "radial convergence in screen-relative X direction" },
	{ "radial_converge_y;fs_rconvy", "0.0,0.0,0.0", core_options::kind_string, "radial convergence in screen-relative Y direction" },
	{ "red_ratio;fs_redratio", "1.0,0.0,0.0", core_options::kind_string, "red output signal generated by input signal" },
	{ "grn_ratio;fs_grnratio", "0.0,1.0,0.0", core_options::kind_string, "green output signal generated by input signal" },
	{ "blu_ratio;fs_bluratio", "0.0,0.0,1.0", core_options::kind_string, "blue output signal generated by input signal" },
	{ "saturation;fs_sat(0.0-4.0)", "1.0", core_options::kind_float, "saturation scaling value" },
	{ "offset;fs_offset", "0.0,0.0,0.0", core_options::kind_string, "signal offset value (additive)" },
	{ "scale;fs_scale", "1.0,1.0,1.0", core_options::kind_string, "signal scaling value (multiplicative)" },
	{ "power;fs_power", "1.0,1.0,1.0", core_options::kind_string, "signal power value (exponential)" },
	{ "floor;fs_floor", "0.0,0.0,0.0", core_options::kind_string, "signal floor level" },
	{ "phosphor_life;fs_phosphor", "0.0,0.0,0.0", core_options::kind_string, "phosphorescence decay rate (0.0 is instant, 1.0 is forever)" },
	{ "chroma_mode", "3", core_options::kind_integer, "number of phosphors to use: 1 - monochrome, 2 - dichrome, 3 - trichrome (color)" },
	{ "chroma_conversion_gain", "0.299,0.587,0.114", core_options::kind_string, "gain to be applied when summing RGB signal for monochrome and dichrome modes" },
	{ "chroma_a", "0.64,0.33", core_options::kind_string, "chromaticity coordinate for first phosphor" },
	{ "chroma_b", "0.30,0.60", core_options::kind_string, "chromaticity coordinate for second phosphor" },
	{ "chroma_c", "0.15,0.06", core_options::kind_string, "chromaticity coordinate for third phosphor" },
	{ "chroma_y_gain", "0.2126,0.7152,0.0722", core_options::kind_string, "gain to be applied for each phosphor" },
	{ nullptr, nullptr, core_options::kind_header, "NTSC POST-PROCESSING OPTIONS" },
	{ "yiq_enable;yiq", "0", core_options::kind_boolean, "enable YIQ-space HLSL post-processing" },
	{ "yiq_jitter;yiqj", "0.0", core_options::kind_float, "jitter for the NTSC signal processing" },
	{ "yiq_cc;yiqcc", "3.57954545", core_options::kind_float, "color carrier frequency for NTSC signal processing" },
	{ "yiq_a;yiqa", "0.5", core_options::kind_float, "A value for NTSC signal processing" },
	{ "yiq_b;yiqb", "0.5", core_options::kind_float, "B value for NTSC signal processing" },
	{ "yiq_o;yiqo", "0.0", core_options::kind_float, "outgoing Color Carrier phase offset for NTSC signal processing" },
	{ "yiq_p;yiqp", "1.0", core_options::kind_float, "incoming Pixel Clock scaling value for NTSC signal processing" },
	{ "yiq_n;yiqn", "1.0", core_options::kind_float, "Y filter notch width for NTSC signal processing" },
	{ "yiq_y;yiqy", "6.0", core_options::kind_float, "Y filter cutoff frequency for NTSC signal processing" },
	{ "yiq_i;yiqi", "1.2", core_options::kind_float, "I filter cutoff frequency for NTSC signal processing" },
	{ "yiq_q;yiqq", "0.6", core_options::kind_float, "Q filter cutoff frequency for NTSC signal processing" },
	{ "yiq_scan_time;yiqsc", "52.6", core_options::kind_float, "horizontal scanline duration for NTSC signal processing (microseconds)" },
	{ "yiq_phase_count;yiqpc", "2", core_options::kind_integer, "phase count value for NTSC signal processing" },
	{ nullptr, nullptr, core_options::kind_header, "VECTOR POST-PROCESSING OPTIONS" },
	{ "vector_beam_smooth;vecsmooth", "0.0", core_options::kind_float, "vector beam smoothness" },
	{ "vector_length_scale;vecscale", "0.5", core_options::kind_float, "maximum vector attenuation" },
	{ "vector_length_ratio;vecratio", "0.5", core_options::kind_float, "minimum vector length affected by attenuation (vector length to screen size ratio)" },
	{ nullptr, nullptr, core_options::kind_header, "BLOOM POST-PROCESSING OPTIONS" },
	{ "bloom_blend_mode", "0", core_options::kind_integer, "bloom blend mode (0 for brighten, 1 for darken)" },
	{ "bloom_scale", "0.0", core_options::kind_float, "intensity factor for bloom" },
	{ "bloom_overdrive", "1.0,1.0,1.0", core_options::kind_string, "overdrive factor for bloom" },
	{ "bloom_lvl0_weight", "1.0", core_options::kind_float, "bloom level 0 weight (full-size target)" },
	{ "bloom_lvl1_weight", "0.64", core_options::kind_float, "bloom level 1 weight (1/4 smaller that level 0 target)" },
	{ "bloom_lvl2_weight", "0.32", core_options::kind_float, "bloom level 2 weight (1/4 smaller that level 1 target)" },
	{ "bloom_lvl3_weight", "0.16", core_options::kind_float, "bloom level 3 weight (1/4 smaller that level 2 target)" },
	{ "bloom_lvl4_weight", "0.08", core_options::kind_float, "bloom level 4 weight (1/4 smaller that level 3 target)" },
	{ "bloom_lvl5_weight", "0.06", core_options::kind_float, "bloom level 5 weight (1/4 smaller that level 4 target)" },
	{ "bloom_lvl6_weight", "0.04", core_options::kind_float, "bloom level 6 weight (1/4 smaller that level 5 target)" },
	{ "bloom_lvl7_weight", "0.02", core_options::kind_float, "bloom level 7 weight (1/4 smaller that level 6 target)" },
	{ "bloom_lvl8_weight", "0.01", core_options::kind_float, "bloom level 8 weight (1/4 smaller that level 7 target)" },
	{ "lut_texture", "lut-default.png", core_options::kind_string, "3D LUT texture filename for screen, PNG format" },
	{ "lut_enable", "0", core_options::kind_boolean, "Enables 3D LUT to be applied to screen after post-processing" },
	{ "ui_lut_texture", "lut-default.png", core_options::kind_string, "3D LUT texture filename of UI, PNG format" },
	{ "ui_lut_enable", "0", core_options::kind_boolean, "enable 3D LUT to be applied to UI and artwork after post-processing" },
	{ nullptr, nullptr, core_options::kind_header, "FULL SCREEN OPTIONS" },
	{ "triplebuffer;tb", "0", core_options::kind_boolean, "enable triple buffering" },
	{ "full_screen_brightness;fsb(0.1-2.0)", "1.0", core_options::kind_float, "brightness value in full screen mode" },
	{ "full_screen_contrast;fsc(0.1-2.0)", "1.0", core_options::kind_float, "contrast value in full screen mode" },
	{ "full_screen_gamma;fsg(0.1-3.0)", "1.0", core_options::kind_float, "gamma value in full screen mode" },
	{ nullptr, nullptr, core_options::kind_header, "INPUT DEVICE OPTIONS" },
	{ "global_inputs", "0", core_options::kind_boolean, "enable global inputs" },
	{ "dual_lightgun;dual", "0", core_options::kind_boolean, "enable dual lightgun input" },
	{ nullptr, nullptr, core_options::kind_end, nullptr }
};

} // anonymous namespace


// Gives code outside this file its way to the rows, since the table's own name sits in an
// anonymous namespace and can't be reached from another source file. The result covers this host's
// own rows and nothing else: the common host options have a table of their own, which
// add_sdl_option_entries fetches through osd_options. A caller that wants both sets has to ask for
// both.
option_table_row const *sdl_options::option_table()
{
	// The array decays to a pointer to its first row, so the row count is lost here and a reader
	// has to walk on until it meets kind_end. Stopping at the first null name would end the walk
	// at once, because the very first row is a header. The table has static storage, so the
	// pointer stays good for the whole run and must not be freed.
	return s_sdl_option_entries;
}

// Builds the full option set in layers. C++ constructs the base classes before this body runs, so
// whatever options they register are already in place when the host's own rows arrive. The body
// therefore adds just the one table; adding the common host table here as well, as
// add_sdl_option_entries does for a set it is handed, would repeat work that belongs to the base.
sdl_options::sdl_options()
{
	// Passes the same array that option_table() returns, so a row added to or changed in the table
	// shows up in this object and through the accessor without a second edit. The rows bring their
	// defaults with them: a new object starts with, for example, triplebuffer at 0 and
	// full_screen_brightness at 1.0 until something sets another value.
	add_entry_table(s_sdl_option_entries);
}

// Puts the host-related options into an option set that the caller already owns, for sets that are
// not an sdl_options. It adds two tables, the common host rows and then this host's rows, and
// changes the object in place, with nothing returned. The emulator's own options are not among
// them, so a caller that needs those has to supply them itself. An sdl_options object gets the
// second table from its constructor, and passing one here would hand it the same rows again.
void add_sdl_option_entries(core_options &options)
{
	// The common rows go in first, so the set is filled from the general to the host-specific, the
	// same order in which a base class and then a derived constructor would fill it. The
	// osd_options qualifier matters: sdl_options::option_table() would return the rows that the
	// next call adds, so the common options would be left out and the host's rows handed over
	// twice.
	options.add_entry_table(osd_options::option_table());
	// This is a separate call because each table ends in its own kind_end row: a walk through the
	// common rows stops at their end and can't run on into these. Using the array directly gives
	// the same pointer as sdl_options::option_table(), so sets filled here and sets built by the
	// constructor take their host rows, ranges and defaults from one place and can't drift apart.
	options.add_entry_table(s_sdl_option_entries);
}
