// The HLSL slider table, the settings each row drives and the slider
// updates.

#include "hlslsliders.h"

#include "screen.h"
#include "strformat.h"

#include <cmath>
#include <sstream>

namespace {

using desc = hlsl_slider_desc;

// Turns a table of slider rows into menu sliders that edit an hlsl_settings record in place.
// hlsl_slider_set::build picks the rows for a screen type, splits colour and X/Y rows into one
// slider per component, and asks hlsl_setting_address for the field behind each. From then on
// slider::update converts between whole slider steps and the stored value. The row's id ties it to
// its field and its kind tells the field's type, so the table, the address switch and the record
// must be changed together.
constexpr std::int32_t ALL = desc::SCREEN_RASTER | desc::SCREEN_VECTOR | desc::SCREEN_LCD;
// Includes LCD, so the scanline, hum bar and NTSC rows are offered on LCD screens as well as
// raster ones.
constexpr std::int32_t RASTER = desc::SCREEN_RASTER | desc::SCREEN_LCD;
constexpr std::int32_t VECTOR = desc::SCREEN_VECTOR;

// The kind also fixes how slider::update reads the field: choice and int rows as a 32-bit integer,
// float, RGB and XY rows as float. A row whose kind does not fit its field would have the bytes
// misread.
constexpr auto F = desc::KIND_FLOAT;
constexpr auto C = desc::KIND_CHOICE;
constexpr auto I = desc::KIND_INT;
constexpr auto RGB = desc::KIND_RGB;
constexpr auto XY = desc::KIND_XY;

// Has to stand above the table: objects in one source file are initialised from top to bottom, and
// the table's rows use this list while they are being built.
std::vector<char const *> const s_off_on = { "Off", "On" };

} // anonymous namespace


// name, min, default, max, step, kind, screens, id, scale, format, choices
hlsl_slider_desc const hlsl_slider_table[] =
{
	{ "3D LUT (UI/Artwork)", 0, 0, 1, 1, C, ALL, 0, 0.0f, "%s", s_off_on },
	{ "Vector Beam Smooth Amount", 0, 0, 100, 1, F, VECTOR, 1, 0.01f, "%1.2f", {} },
	{ "Vector Attenuation Maximum", 0, 50, 100, 1, F, VECTOR, 2, 0.01f, "%1.2f", {} },
	{ "Vector Attenuation Length Minimum", 1, 500, 1000, 1, F, VECTOR, 3, 0.001f, "%1.3f", {} },
	{ "Shadow Mask Tile Mode", 0, 0, 1, 1, C, ALL, 4, 0.0f, "%s", { "Screen", "Source" } },
	{ "Shadow Mask Amount", 0, 0, 100, 1, F, ALL, 5, 0.01f, "%1.2f", {} },
	{ "Shadow Mask Pixel X Count", 1, 1, 1024, 1, I, ALL, 6, 0.0f, "%d", {} },
	{ "Shadow Mask Pixel Y Count", 1, 1, 1024, 1, I, ALL, 7, 0.0f, "%d", {} },
	{ "Shadow Mask U Size", 1, 1, 32, 1, F, ALL, 8, 0.03125f, "%2.5f", {} },
	{ "Shadow Mask V Size", 1, 1, 32, 1, F, ALL, 9, 0.03125f, "%2.5f", {} },
	{ "Shadow Mask U Offset", -100, 0, 100, 1, F, ALL, 10, 0.01f, "%1.2f", {} },
	{ "Shadow Mask V Offset", -100, 0, 100, 1, F, ALL, 11, 0.01f, "%1.2f", {} },
	{ "Quadric Distortion Amount", -200, 0, 200, 1, F, ALL, 12, 0.01f, "%2.2f", {} },
	{ "Cubic Distortion Amount", -200, 0, 200, 1, F, ALL, 13, 0.01f, "%2.2f", {} },
	{ "Distorted Corner Amount", 0, 0, 200, 1, F, ALL, 14, 0.01f, "%1.2f", {} },
	{ "Rounded Corner Amount", 0, 0, 100, 1, F, ALL, 15, 0.01f, "%1.2f", {} },
	{ "Smooth Border Amount", 0, 0, 100, 1, F, ALL, 16, 0.01f, "%1.2f", {} },
	{ "Reflection Amount", 0, 0, 100, 1, F, ALL, 17, 0.01f, "%1.2f", {} },
	{ "Vignetting Amount", 0, 0, 100, 1, F, ALL, 18, 0.01f, "%1.2f", {} },
	{ "Scanline Amount", 0, 0, 100, 1, F, RASTER, 19, 0.01f, "%1.2f", {} },
	{ "Overall Scanline Scale", 0, 100, 400, 1, F, RASTER, 20, 0.01f, "%1.2f", {} },
	{ "Individual Scanline Scale", 0, 100, 400, 1, F, RASTER, 21, 0.01f, "%1.2f", {} },
	{ "Scanline Variation", 0, 100, 400, 1, F, RASTER, 22, 0.01f, "%1.2f", {} },
	{ "Scanline Brightness Scale", 0, 100, 200, 1, F, RASTER, 23, 0.01f, "%1.2f", {} },
	{ "Scanline Brightness Offset", 0, 0, 100, 1, F, RASTER, 24, 0.01f, "%1.2f", {} },
	{ "Scanline Jitter Amount", 0, 0, 100, 1, F, RASTER, 25, 0.01f, "%1.2f", {} },
	{ "Hum Bar Amount", 0, 0, 100, 1, F, RASTER, 26, 0.01f, "%2.2f", {} },
	{ "Defocus", 0, 0, 20, 1, XY, ALL, 27, 0.1f, "%1.1f", {} },
	{ "Linear Convergence X,", -100, 0, 100, 1, RGB, ALL, 28, 0.1f, "%3.1f", {} },
	{ "Linear Convergence Y,", -100, 0, 100, 1, RGB, ALL, 29, 0.1f, "%3.1f", {} },
	{ "Radial Convergence X,", -100, 0, 100, 1, RGB, ALL, 30, 0.1f, "%3.1f", {} },
	{ "Radial Convergence Y,", -100, 0, 100, 1, RGB, ALL, 31, 0.1f, "%3.1f", {} },
	{ "Red Output from", -400, 0, 400, 5, RGB, ALL, 32, 0.005f, "%2.3f", {} },
	{ "Green Output from", -400, 0, 400, 5, RGB, ALL, 33, 0.005f, "%2.3f", {} },
	{ "Blue Output from", -400, 0, 400, 5, RGB, ALL, 34, 0.005f, "%2.3f", {} },
	{ "Color Saturation", 0, 1000, 4000, 1, F, ALL, 35, 0.01f, "%2.2f", {} },
	{ "Signal Offset,", -100, 0, 100, 1, RGB, ALL, 36, 0.01f, "%2.2f", {} },
	{ "Signal Scale,", -200, 100, 200, 1, RGB, ALL, 37, 0.01f, "%2.2f", {} },
	{ "Signal Exponent,", -800, 0, 800, 1, RGB, ALL, 38, 0.01f, "%2.2f", {} },
	{ "Signal Floor,", 0, 0, 100, 1, RGB, ALL, 39, 0.01f, "%2.2f", {} },
	{ "Color Mode,", 1, 3, 3, 1, C, ALL, 40, 0.0f, "%s", { "", "Monochrome", "Dichrome", "Trichrome" } },
	{ "Chroma Conversion Gain,", 0, 0, 10000, 10, RGB, ALL, 44, 0.0001f, "%1.4f", {} },
	{ "Phosphor A Chromaticity,", 0, 0, 1000, 10, XY, ALL, 41, 0.001f, "%1.3f", {} },
	{ "Phosphor B Chromaticity,", 0, 0, 1000, 10, XY, ALL, 42, 0.001f, "%1.3f", {} },
	{ "Phosphor C Chromaticity,", 0, 0, 1000, 10, XY, ALL, 43, 0.001f, "%1.3f", {} },
	{ "Phosphor Gain,", 0, 0, 10000, 10, RGB, ALL, 45, 0.0001f, "%1.4f", {} },
	{ "Phosphor Persistence,", 0, 0, 100, 1, RGB, ALL, 46, 0.01f, "%2.2f", {} },
	{ "Bloom Blend Mode", 0, 0, 1, 1, C, ALL, 47, 0.0f, "%s", { "Brighten", "Darken" } },
	{ "Bloom Scale", 0, 0, 2000, 5, F, ALL, 48, 0.001f, "%1.3f", {} },
	{ "Bloom Overdrive,", 0, 0, 2000, 5, RGB, ALL, 49, 0.001f, "%1.3f", {} },
	{ "Bloom Level 0 Scale", 0, 100, 100, 1, F, ALL, 50, 0.01f, "%1.2f", {} },
	{ "Bloom Level 1 Scale", 0, 0, 100, 1, F, ALL, 51, 0.01f, "%1.2f", {} },
	{ "Bloom Level 2 Scale", 0, 0, 100, 1, F, ALL, 52, 0.01f, "%1.2f", {} },
	{ "Bloom Level 3 Scale", 0, 0, 100, 1, F, ALL, 53, 0.01f, "%1.2f", {} },
	{ "Bloom Level 4 Scale", 0, 0, 100, 1, F, ALL, 54, 0.01f, "%1.2f", {} },
	{ "Bloom Level 5 Scale", 0, 0, 100, 1, F, ALL, 55, 0.01f, "%1.2f", {} },
	{ "Bloom Level 6 Scale", 0, 0, 100, 1, F, ALL, 56, 0.01f, "%1.2f", {} },
	{ "Bloom Level 7 Scale", 0, 0, 100, 1, F, ALL, 57, 0.01f, "%1.2f", {} },
	{ "Bloom Level 8 Scale", 0, 0, 100, 1, F, ALL, 58, 0.01f, "%1.2f", {} },
	{ "NTSC Processing", 0, 0, 1, 1, C, RASTER, 59, 0.0f, "%s", s_off_on },
	{ "NTSC Frame Jitter Offset", 0, 0, 100, 1, F, RASTER, 60, 0.01f, "%1.2f", {} },
	{ "NTSC A Value", -100, 50, 100, 1, F, RASTER, 61, 0.01f, "%1.2f", {} },
	{ "NTSC B Value", -100, 50, 100, 1, F, RASTER, 62, 0.01f, "%1.2f", {} },
	{ "NTSC Incoming Phase Pixel Clock Scale", -300, 100, 300, 1, F, RASTER, 63, 0.01f, "%1.2f", {} },
	{ "NTSC Outgoing Phase Offset", -300, 0, 300, 1, F, RASTER, 64, 0.01f, "%1.2f", {} },
	{ "NTSC Color Carrier (Hz)", 0, 35795, 60000, 5, F, RASTER, 65, 0.001f, "%1.4f", {} },
	{ "NTSC Color Notch Filter Width", 0, 100, 600, 5, F, RASTER, 66, 0.01f, "%1.4f", {} },
	{ "NTSC Y Signal Bandwidth (Hz)", 0, 600, 600, 5, F, RASTER, 67, 0.01f, "%1.4f", {} },
	{ "NTSC I Signal Bandwidth (Hz)", 0, 120, 600, 5, F, RASTER, 68, 0.01f, "%1.4f", {} },
	{ "NTSC Q Signal Bandwidth (Hz)", 0, 60, 600, 5, F, RASTER, 69, 0.01f, "%1.4f", {} },
	{ "NTSC Scanline Duration (uSec)", 0, 5260, 10000, 1, F, RASTER, 70, 0.01f, "%1.2f", {} },
	{ "3D LUT (Screen)", 0, 0, 1, 1, C, ALL, 71, 0.0f, "%s", s_off_on },
	{ "", 0, 0, 0, 0, 0, 0, -1, 0.0f, "", {} }
};

// Gives the address of one component of the field with this id, or null for an unknown id or
// component. The type is lost in the void pointer, so the caller has to recover it from the row's
// kind.
void *hlsl_setting_address(hlsl_settings &s, int id, int component)
{
	// scalars take component 0 only, the float2 and float3 fields their
	// own component count
	auto scalar = [component] (auto &field) -> void * { return component == 0 ? &field : nullptr; };
	auto vec = [component] (auto &field) -> void * {
		// The component count comes from the array type itself: a float[3] is 12 / 4 = 3, so
		// components 0 to 2 are accepted and 3 gives null.
		constexpr int count = int(sizeof(field) / sizeof(field[0]));
		return (component >= 0 && component < count) ? &field[component] : nullptr;
	};
	// The cases are the table's id column, not row positions: the chroma conversion gain row
	// stands before the phosphor A row, yet their ids are 44 and 41. Rows can be moved freely as
	// long as they keep their ids.
	switch (id)
	{
	case 0: return scalar(s.ui_lut_enable);
	case 1: return scalar(s.vector_beam_smooth);
	case 2: return scalar(s.vector_length_scale);
	case 3: return scalar(s.vector_length_ratio);
	case 4: return scalar(s.shadow_mask_tile_mode);
	case 5: return scalar(s.shadow_mask_alpha);
	case 6: return scalar(s.shadow_mask_x_count);
	case 7: return scalar(s.shadow_mask_y_count);
	case 8: return scalar(s.shadow_mask_usize);
	case 9: return scalar(s.shadow_mask_vsize);
	case 10: return scalar(s.shadow_mask_uoffset);
	case 11: return scalar(s.shadow_mask_voffset);
	case 12: return scalar(s.distortion);
	case 13: return scalar(s.cubic_distortion);
	case 14: return scalar(s.distort_corner);
	case 15: return scalar(s.round_corner);
	case 16: return scalar(s.smooth_border);
	case 17: return scalar(s.reflection);
	case 18: return scalar(s.vignetting);
	case 19: return scalar(s.scanline_alpha);
	case 20: return scalar(s.scanline_size);
	case 21: return scalar(s.scanline_height);
	case 22: return scalar(s.scanline_variation);
	case 23: return scalar(s.scanline_bright_scale);
	case 24: return scalar(s.scanline_bright_offset);
	case 25: return scalar(s.scanline_jitter);
	case 26: return scalar(s.hum_bar_alpha);
	case 27: return vec(s.defocus);
	case 28: return vec(s.converge_x);
	case 29: return vec(s.converge_y);
	case 30: return vec(s.radial_converge_x);
	case 31: return vec(s.radial_converge_y);
	case 32: return vec(s.red_ratio);
	case 33: return vec(s.grn_ratio);
	case 34: return vec(s.blu_ratio);
	case 35: return scalar(s.saturation);
	case 36: return vec(s.offset);
	case 37: return vec(s.scale);
	case 38: return vec(s.power);
	case 39: return vec(s.floor);
	case 40: return scalar(s.chroma_mode);
	case 41: return vec(s.chroma_a);
	case 42: return vec(s.chroma_b);
	case 43: return vec(s.chroma_c);
	case 44: return vec(s.chroma_conversion_gain);
	case 45: return vec(s.chroma_y_gain);
	case 46: return vec(s.phosphor_life);
	case 47: return scalar(s.bloom_blend_mode);
	case 48: return scalar(s.bloom_scale);
	case 49: return vec(s.bloom_overdrive);
	case 50: case 51: case 52: case 53: case 54: case 55: case 56: case 57: case 58:
		// Ids 50 to 58 follow the bloom levels in order, so id 53 is the weight of level 3.
		return scalar(s.bloom_level_weight[id - 50]);
	case 59: return scalar(s.yiq_enable);
	case 60: return scalar(s.yiq_jitter);
	case 61: return scalar(s.yiq_a);
	case 62: return scalar(s.yiq_b);
	case 63: return scalar(s.yiq_p);
	case 64: return scalar(s.yiq_o);
	case 65: return scalar(s.yiq_cc);
	case 66: return scalar(s.yiq_n);
	case 67: return scalar(s.yiq_y);
	case 68: return scalar(s.yiq_i);
	case 69: return scalar(s.yiq_q);
	case 70: return scalar(s.yiq_scan_time);
	case 71: return scalar(s.lut_enable);
	default: return nullptr;
	}
}

// Sets the field unless newval is SLIDER_NOCHANGE, writes its display text if text is given, and
// returns the current position in slider steps. A call with SLIDER_NOCHANGE is thus a plain read.
// The row's limits are not applied here; build passes them to the ui_slider.
std::int32_t slider::update(std::string *text, std::int32_t newval)
{
	std::ostringstream out;
	switch (m_desc->kind)
	{
	case hlsl_slider_desc::KIND_CHOICE:
	case hlsl_slider_desc::KIND_INT:
	{
		// The stored number is the slider position itself, so these kinds ignore the row's scale,
		// which the table sets to 0.
		std::int32_t &value = *static_cast<std::int32_t *>(m_value);
		if (newval != SLIDER_NOCHANGE)
			value = newval;
		if (text)
		{
			// The value indexes the texts directly. That is why "Color Mode,", which starts at 1,
			// carries an empty text at position 0.
			if (m_desc->kind == hlsl_slider_desc::KIND_CHOICE)
			{
				// a value from the options may lie outside the texts
				bool const listed = value >= 0 && std::size_t(value) < m_desc->strings.size();
				util::format_to_stream(out, m_desc->format, listed ? m_desc->strings[value] : "");
			}
			else
			{
				util::format_to_stream(out, m_desc->format, value);
			}
			*text = out.str();
		}
		return value;
	}
	// Covers the float, RGB and XY kinds alike, since each component has a slider and a float of
	// its own.
	default:
	{
		float &value = *static_cast<float *>(m_value);
		// Position 29 at scale 0.01 is stored as about 0.29. The way back divides and rounds to
		// the nearest step, because the quotient can fall just short of 29 and plain truncation
		// would return 28, making the slider drift.
		if (newval != SLIDER_NOCHANGE)
			value = float(newval) * m_desc->scale;
		if (text)
		{
			util::format_to_stream(out, m_desc->format, value);
			*text = out.str();
		}
		// a value from the options may lie far outside the slider's range
		double const steps = std::floor(double(value) / double(m_desc->scale) + 0.5);
		// The test is negated so that NaN, which fails every comparison, is caught along with
		// values that are too low; both give -2147483647. Converting such a number to a 32-bit
		// integer would be undefined.
		if (!(steps >= -2147483647.0))
			return (steps > 0.0) ? 2147483647 : -2147483647;
		// The same guard at the top end: a stored 30000000 at scale 0.01 would be 3000000000 steps
		// and is returned as 2147483647.
		return steps > 2147483647.0 ? 2147483647 : std::int32_t(steps);
	}
	}
}

// Maps a screen type to its bit in the rows' screen masks. Other types give 0, for which build
// makes no sliders.
std::int32_t hlsl_slider_screen_bit(int screen_type)
{
	switch (screen_type)
	{
	case SCREEN_TYPE_RASTER: return hlsl_slider_desc::SCREEN_RASTER;
	case SCREEN_TYPE_VECTOR: return hlsl_slider_desc::SCREEN_VECTOR;
	case SCREEN_TYPE_LCD: return hlsl_slider_desc::SCREEN_LCD;
	default: return 0;
	}
}

// Empties in reverse order of dependence: menu items point at controls, and the controls'
// callbacks point at sliders. Item references taken from an earlier build are no longer usable
// afterwards.
void hlsl_slider_set::clear()
{
	m_items.clear();
	m_controls.clear();
	m_sliders.clear();
}

// The sliders keep raw addresses inside settings, so that record must outlive them and stay where
// it is. Another record or screen type needs a new build.
void hlsl_slider_set::build(hlsl_settings &settings, std::int32_t screen_bit)
{
	clear();
	// Tested after the clearing, so an unsupported screen leaves an empty set rather than the
	// previous sliders.
	if (!screen_bit)
		return;
	static char const *const rgb_suffixes[3] = { " Red", " Green", " Blue" };
	static char const *const xy_suffixes[2] = { " X", " Y" };
	// The row with the empty name ends the table and must stay last.
	for (hlsl_slider_desc const *row = hlsl_slider_table; row->name[0]; ++row)
	{
		if (!(row->screen_mask & screen_bit))
			continue;
		// These counts have to agree with the field sizes in hlsl_setting_address; a component
		// beyond the field would give the slider a null address.
		int const count = (row->kind == hlsl_slider_desc::KIND_RGB) ? 3 : (row->kind == hlsl_slider_desc::KIND_XY) ? 2 : 1;
		for (int component = 0; component < count; ++component)
		{
			m_sliders.push_back(std::make_unique<slider>(row, hlsl_setting_address(settings, row->id, component)));
			// The pointer stays good while m_sliders grows, since the vector moves only its owning
			// pointers and not the slider objects.
			slider *const target = m_sliders.back().get();
			std::string description = row->name;
			// The suffix tells the components apart in the menu: "Defocus" becomes "Defocus X" and
			// "Defocus Y".
			if (row->kind == hlsl_slider_desc::KIND_RGB)
				description += rgb_suffixes[component];
			else if (row->kind == hlsl_slider_desc::KIND_XY)
				description += xy_suffixes[component];
			// The control gets its own copy of the description because the original is moved into
			// the menu item below. The limits and step are in slider units: the Defocus maximum of
			// 20 at scale 0.1 stands for 2.0.
			m_controls.push_back(std::make_unique<ui_slider>(std::string(description), row->minimum, row->defval, row->maximum, row->step,
					[target] (std::string *text, std::int32_t newval) { return target->update(text, newval); }));
			menu_entry item;
			item.text = std::move(description);
			// The item only refers to the control; m_controls owns it and has to live as long as
			// the item is used.
			item.ref = m_controls.back().get();
			item.type = MENU_SLIDER_ITEM;
			item.flags = 0;
			m_items.push_back(std::move(item));
		}
	}
}
