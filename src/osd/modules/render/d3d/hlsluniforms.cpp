// The HLSL uniform table and the value of each uniform.

#include "hlsluniforms.h"

#include <cmath>

namespace {

using u = hlsl_uniform_desc;
// Marks a row as belonging to all effects. COUNT is not an effect of its own, so such a row never
// equals the effect searched for in hlsl_effect_uniforms and has to be listed there by hand.
constexpr hlsl_effect_id EVERY = hlsl_effect_id::COUNT;

// Each identity doubles as the index of its row in hlsl_uniform_table, and hlsl_uniform_compute
// switches on the same number. A new uniform therefore needs its identity and its row at the same
// position in both lists, plus a case in the switch. The eight shared identities must stay in
// front, ending with VECTOR_SCREEN, because the search for an effect's own uniforms starts right
// after that one.
enum : int
{
	SCREEN_DIMS, SCREEN_COUNT, SOURCE_DIMS, TARGET_DIMS, TARGET_SCALE, QUAD_DIMS, SWAP_XY, VECTOR_SCREEN,
	NTSC_CC, NTSC_A, NTSC_B, NTSC_O, NTSC_P, NTSC_NOTCH, NTSC_Y, NTSC_I, NTSC_Q, NTSC_SCAN_TIME,
	COLOR_RED, COLOR_GRN, COLOR_BLU, COLOR_OFFSET, COLOR_SCALE, COLOR_SATURATION,
	CONVERGE_X, CONVERGE_Y, RADIAL_CONVERGE_X, RADIAL_CONVERGE_Y,
	DEFOCUS, PHOSPHOR,
	VIGNETTING, DISTORTION, CUBIC_DISTORTION, DISTORT_CORNER, ROUND_CORNER, SMOOTH_BORDER, REFLECTION,
	SHADOW_ALPHA, SHADOW_COUNT, SHADOW_UV, SHADOW_UV_OFFSET, SHADOW_DIMS,
	SCANLINE_ALPHA, SCANLINE_SCALE, SCANLINE_HEIGHT, SCANLINE_VARIATION, SCANLINE_BRIGHT_SCALE, SCANLINE_BRIGHT_OFFSET,
	POWER, FLOOR, CHROMA_MODE, CHROMA_A, CHROMA_B, CHROMA_C, CONVERSION_GAIN, Y_GAIN,
	LUT_ENABLE, UI_LUT_ENABLE,
	UNIFORM_COUNT
};

// A two-component value leaves c at 0, and the fourth component keeps the 0 it was initialised
// with. Like the other setters, this one also raises `set`, without which the value would count as
// absent.
void set_vec(hlsl_uniform_value &v, float a, float b, float c = 0.0f)
{
	v.set = true;
	v.vector[0] = a;
	v.vector[1] = b;
	v.vector[2] = c;
}

void set_vec3(hlsl_uniform_value &v, float const (&f)[3]) { set_vec(v, f[0], f[1], f[2]); }
void set_vec2(hlsl_uniform_value &v, float const (&f)[2]) { set_vec(v, f[0], f[1]); }
void set_float(hlsl_uniform_value &v, float f) { v.set = true; v.scalar = f; }
void set_int(hlsl_uniform_value &v, int i) { v.set = true; v.integer = i; }
void set_bool(hlsl_uniform_value &v, bool b) { v.set = true; v.flag = b; }

} // anonymous namespace


// The rows follow the enum above one for one. The kind in a row has to agree with the setter its
// case uses in hlsl_uniform_compute, since a setter fills just one of the vector, scalar, integer
// and flag fields and the rest stay at zero.
hlsl_uniform_desc const hlsl_uniform_table[] =
{
	{ "ScreenDims", u::VECTOR2, EVERY },
	{ "ScreenCount", u::INT, EVERY },
	{ "SourceDims", u::VECTOR2, EVERY },
	{ "TargetDims", u::VECTOR2, EVERY },
	{ "TargetScale", u::VECTOR2, EVERY },
	{ "QuadDims", u::VECTOR2, EVERY },
	{ "SwapXY", u::BOOL, EVERY },
	{ "VectorScreen", u::BOOL, EVERY },
	{ "CCValue", u::FLOAT, hlsl_effect_id::NTSC },
	{ "AValue", u::FLOAT, hlsl_effect_id::NTSC },
	{ "BValue", u::FLOAT, hlsl_effect_id::NTSC },
	{ "OValue", u::FLOAT, hlsl_effect_id::NTSC },
	{ "PValue", u::FLOAT, hlsl_effect_id::NTSC },
	{ "NotchHalfWidth", u::FLOAT, hlsl_effect_id::NTSC },
	{ "YFreqResponse", u::FLOAT, hlsl_effect_id::NTSC },
	{ "IFreqResponse", u::FLOAT, hlsl_effect_id::NTSC },
	{ "QFreqResponse", u::FLOAT, hlsl_effect_id::NTSC },
	{ "ScanTime", u::FLOAT, hlsl_effect_id::NTSC },
	{ "RedRatios", u::VECTOR3, hlsl_effect_id::COLOR },
	{ "GrnRatios", u::VECTOR3, hlsl_effect_id::COLOR },
	{ "BluRatios", u::VECTOR3, hlsl_effect_id::COLOR },
	{ "Offset", u::VECTOR3, hlsl_effect_id::COLOR },
	{ "Scale", u::VECTOR3, hlsl_effect_id::COLOR },
	{ "Saturation", u::FLOAT, hlsl_effect_id::COLOR },
	{ "ConvergeX", u::VECTOR3, hlsl_effect_id::DECONVERGE },
	{ "ConvergeY", u::VECTOR3, hlsl_effect_id::DECONVERGE },
	{ "RadialConvergeX", u::VECTOR3, hlsl_effect_id::DECONVERGE },
	{ "RadialConvergeY", u::VECTOR3, hlsl_effect_id::DECONVERGE },
	{ "Defocus", u::VECTOR2, hlsl_effect_id::FOCUS },
	{ "Phosphor", u::VECTOR3, hlsl_effect_id::PHOSPHOR },
	{ "VignettingAmount", u::FLOAT, hlsl_effect_id::DISTORTION },
	{ "DistortionAmount", u::FLOAT, hlsl_effect_id::DISTORTION },
	{ "CubicDistortionAmount", u::FLOAT, hlsl_effect_id::DISTORTION },
	{ "DistortCornerAmount", u::FLOAT, hlsl_effect_id::DISTORTION },
	{ "RoundCornerAmount", u::FLOAT, hlsl_effect_id::DISTORTION },
	{ "SmoothBorderAmount", u::FLOAT, hlsl_effect_id::DISTORTION },
	{ "ReflectionAmount", u::FLOAT, hlsl_effect_id::DISTORTION },
	{ "ShadowAlpha", u::FLOAT, hlsl_effect_id::POST },
	{ "ShadowCount", u::VECTOR2, hlsl_effect_id::POST },
	{ "ShadowUV", u::VECTOR2, hlsl_effect_id::POST },
	{ "ShadowUVOffset", u::VECTOR2, hlsl_effect_id::POST },
	{ "ShadowDims", u::VECTOR2, hlsl_effect_id::POST },
	{ "ScanlineAlpha", u::FLOAT, hlsl_effect_id::SCANLINE },
	{ "ScanlineScale", u::FLOAT, hlsl_effect_id::SCANLINE },
	{ "ScanlineHeight", u::FLOAT, hlsl_effect_id::SCANLINE },
	{ "ScanlineVariation", u::FLOAT, hlsl_effect_id::SCANLINE },
	{ "ScanlineBrightScale", u::FLOAT, hlsl_effect_id::SCANLINE },
	{ "ScanlineBrightOffset", u::FLOAT, hlsl_effect_id::SCANLINE },
	{ "Power", u::VECTOR3, hlsl_effect_id::POST },
	{ "Floor", u::VECTOR3, hlsl_effect_id::POST },
	{ "ChromaMode", u::INT, hlsl_effect_id::POST },
	{ "ChromaA", u::VECTOR2, hlsl_effect_id::CHROMA },
	{ "ChromaB", u::VECTOR2, hlsl_effect_id::CHROMA },
	{ "ChromaC", u::VECTOR2, hlsl_effect_id::CHROMA },
	{ "ConversionGain", u::VECTOR3, hlsl_effect_id::POST },
	{ "YGain", u::VECTOR3, hlsl_effect_id::CHROMA },
	{ "LutEnable", u::BOOL, hlsl_effect_id::PRIMARY },
	{ "UiLutEnable", u::BOOL, hlsl_effect_id::PRIMARY },
};

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to its source file.
int const hlsl_uniform_count = UNIFORM_COUNT;
// This catches a row or an identity added on one side alone. It compares the counts only, so two
// rows swapped by mistake still compile and would pair names with the wrong values.
static_assert(sizeof(hlsl_uniform_table) / sizeof(hlsl_uniform_table[0]) == UNIFORM_COUNT);

// Builds the list in two parts, the shared uniforms and then a scan of the table for rows naming
// this effect. FOCUS, for example, gets nine entries: the eight shared ones and "Defocus".
std::vector<int> hlsl_effect_uniforms(hlsl_effect_id effect)
{
	// The registration order is written out because it differs from the table order: SOURCE_DIMS
	// comes first here, while SCREEN_DIMS has index 0 in the table.
	std::vector<int> list = { SOURCE_DIMS, TARGET_DIMS, TARGET_SCALE, SCREEN_DIMS, SCREEN_COUNT, QUAD_DIMS, SWAP_XY, VECTOR_SCREEN };
	// The scan starts at index 8, past the shared rows. CHROMA collects "ChromaA", "ChromaB",
	// "ChromaC" and then "YGain", passing over "ConversionGain" between them because that row
	// belongs to POST.
	for (int index = VECTOR_SCREEN + 1; index < UNIFORM_COUNT; ++index)
		if (hlsl_uniform_table[index].effect == effect)
			list.push_back(index);
	return list;
}

// Picks the source of one uniform by its identity and returns it through the setter for its kind.
// The state is only read, so calls may come in any order and for any subset of the uniforms.
hlsl_uniform_value hlsl_uniform_compute(int index, hlsl_uniform_state const &st)
{
	// Starts with `set` false. A case that breaks without calling a setter thereby reports that
	// its source is absent.
	hlsl_uniform_value v;
	// The settings are dereferenced before the switch, so the pointer must be valid even for
	// uniforms that don't use them, such as SCREEN_DIMS.
	hlsl_settings const &s = *st.settings;
	switch (index)
	{
	case SCREEN_DIMS: set_vec(v, st.screen_dims[0], st.screen_dims[1]); break;
	case SCREEN_COUNT: set_int(v, st.screen_count); break;
	case SOURCE_DIMS:
		// a vector machine's source is its target's; a raster one's the
		// current texture
		if (st.vector_screen)
		{
			// Both the flag and the pointer are tested, since the layout is read here. This takes
			// the layout's width and height; TARGET_DIMS below takes target_width and
			// target_height.
			if (st.has_target && st.target)
				set_vec(v, float(st.target->width), float(st.target->height));
		}
		else if (st.has_texture)
		{
			set_vec(v, st.texture_dims[0], st.texture_dims[1]);
		}
		break;
	case TARGET_DIMS:
		if (st.has_target && st.target)
			set_vec(v, float(st.target->target_width), float(st.target->target_height));
		break;
	case TARGET_SCALE:
		// The flag alone is enough because nothing is read from the layout. Oversampling gives a
		// factor of 2 on both axes, otherwise 1.
		if (st.has_target)
			set_vec(v, st.oversampling ? 2.0f : 1.0f, st.oversampling ? 2.0f : 1.0f);
		break;
	case QUAD_DIMS:
		// Adding 0.5 before the floor rounds to whole pixels, with halves going up: a width of
		// 319.6 becomes 320 and 319.4 becomes 319.
		if (st.has_batch)
			set_vec(v, std::floor(st.quad_dims[0] + 0.5f), std::floor(st.quad_dims[1] + 0.5f));
		break;
	case SWAP_XY: set_bool(v, st.swap_xy); break;
	case VECTOR_SCREEN: set_bool(v, st.vector_screen); break;
	case NTSC_CC: set_float(v, s.yiq_cc); break;
	case NTSC_A: set_float(v, s.yiq_a); break;
	case NTSC_B: set_float(v, s.yiq_b); break;
	case NTSC_O: set_float(v, s.yiq_o); break;
	case NTSC_P: set_float(v, s.yiq_p); break;
	case NTSC_NOTCH: set_float(v, s.yiq_n); break;
	case NTSC_Y: set_float(v, s.yiq_y); break;
	case NTSC_I: set_float(v, s.yiq_i); break;
	case NTSC_Q: set_float(v, s.yiq_q); break;
	case NTSC_SCAN_TIME: set_float(v, s.yiq_scan_time); break;
	case COLOR_RED: set_vec3(v, s.red_ratio); break;
	case COLOR_GRN: set_vec3(v, s.grn_ratio); break;
	case COLOR_BLU: set_vec3(v, s.blu_ratio); break;
	case COLOR_OFFSET: set_vec3(v, s.offset); break;
	case COLOR_SCALE: set_vec3(v, s.scale); break;
	case COLOR_SATURATION: set_float(v, s.saturation); break;
	case CONVERGE_X: set_vec3(v, s.converge_x); break;
	case CONVERGE_Y: set_vec3(v, s.converge_y); break;
	case RADIAL_CONVERGE_X: set_vec3(v, s.radial_converge_x); break;
	case RADIAL_CONVERGE_Y: set_vec3(v, s.radial_converge_y); break;
	case DEFOCUS: set_vec2(v, s.defocus); break;
	case PHOSPHOR: set_vec3(v, s.phosphor_life); break;
	case VIGNETTING: set_float(v, s.vignetting); break;
	case DISTORTION: set_float(v, s.distortion); break;
	case CUBIC_DISTORTION: set_float(v, s.cubic_distortion); break;
	case DISTORT_CORNER: set_float(v, s.distort_corner); break;
	case ROUND_CORNER: set_float(v, s.round_corner); break;
	case SMOOTH_BORDER: set_float(v, s.smooth_border); break;
	case REFLECTION: set_float(v, s.reflection); break;
	// Without a shadow texture the alpha is forced to 0 instead of being left unset; otherwise the
	// parameter would keep the alpha of an earlier pass that had one.
	case SHADOW_ALPHA: set_float(v, st.has_shadow ? s.shadow_mask_alpha : 0.0f); break;
	case SHADOW_COUNT: set_vec(v, float(s.shadow_mask_x_count), float(s.shadow_mask_y_count)); break;
	case SHADOW_UV: set_vec(v, s.shadow_mask_usize, s.shadow_mask_vsize); break;
	case SHADOW_UV_OFFSET: set_vec(v, s.shadow_mask_uoffset, s.shadow_mask_voffset); break;
	case SHADOW_DIMS:
		// This one is set in both branches too. The 1 by 1 fallback replaces the size of an
		// earlier shadow texture and keeps the dimensions from being zero.
		if (st.has_shadow)
			set_vec(v, st.shadow_dims[0], st.shadow_dims[1]);
		else
			set_vec(v, 1.0f, 1.0f);
		break;
	case SCANLINE_ALPHA: set_float(v, s.scanline_alpha); break;
	case SCANLINE_SCALE: set_float(v, s.scanline_size); break;
	case SCANLINE_HEIGHT: set_float(v, s.scanline_height); break;
	case SCANLINE_VARIATION: set_float(v, s.scanline_variation); break;
	case SCANLINE_BRIGHT_SCALE: set_float(v, s.scanline_bright_scale); break;
	case SCANLINE_BRIGHT_OFFSET: set_float(v, s.scanline_bright_offset); break;
	case POWER: set_vec3(v, s.power); break;
	case FLOOR: set_vec3(v, s.floor); break;
	case CHROMA_MODE: set_int(v, s.chroma_mode); break;
	case CHROMA_A: set_vec2(v, s.chroma_a); break;
	case CHROMA_B: set_vec2(v, s.chroma_b); break;
	case CHROMA_C: set_vec2(v, s.chroma_c); break;
	case CONVERSION_GAIN: set_vec3(v, s.chroma_conversion_gain); break;
	case Y_GAIN: set_vec3(v, s.chroma_y_gain); break;
	// The setting is a number, and any value other than 0 switches the table on.
	case LUT_ENABLE: set_bool(v, s.lut_enable != 0); break;
	case UI_LUT_ENABLE: set_bool(v, s.ui_lut_enable != 0); break;
	// An index outside the table, UNIFORM_COUNT included, returns a value with `set` false.
	default: break;
	}
	return v;
}
