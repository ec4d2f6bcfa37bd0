// The HLSL slider table, the settings it drives, slider updates and the
// menu items per screen type.

#include "modules/render/d3d/hlslsliders.h"

#include "screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

// Checks the slider table and then the sliders and menu items built from it, against a settings
// record that each test owns. A row gives an id, a kind and a range; the id and a component lead
// to the address of one field, and a slider joins the row to that field. A slider set picks the
// rows for one screen type and wraps them as menu items whose references lead back to working
// controls. The sliders write straight into the record, so it has to outlive them.
std::vector<std::string> item_texts(hlsl_slider_set const &set)
{
	std::vector<std::string> texts;
	for (menu_entry const &item : set.items())
		texts.push_back(item.text);
	return texts;
}

// The whole text must match, so a component item is found only with its suffix, as in "Defocus Y".
bool has(std::vector<std::string> const &texts, char const *text)
{
	return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(hlsl_slider_table, has_72_rows_each_driving_a_setting_then_the_end_row)
{
	auto settings = std::make_unique<hlsl_settings>();
	std::set<int> ids;
	int rows = 0;
	// The end row is known by its empty name, so the loop needs no row count and can check the
	// count itself.
	for (hlsl_slider_desc const *row = hlsl_slider_table; row->name[0]; ++row, ++rows)
	{
		SCOPED_TRACE(row->name);
		EXPECT_TRUE(ids.insert(row->id).second) << "id twice";
		// The kind fixes the number of components: three for RGB, two for XY and one for the rest.
		// An RGB row must have addresses for components 0 to 2 and null for 3.
		int const count = row->kind == hlsl_slider_desc::KIND_RGB ? 3 : row->kind == hlsl_slider_desc::KIND_XY ? 2 : 1;
		for (int c = 0; c < count; ++c)
			EXPECT_NE(nullptr, hlsl_setting_address(*settings, row->id, c));
		EXPECT_EQ(nullptr, hlsl_setting_address(*settings, row->id, count));
		EXPECT_LE(row->minimum, row->defval);
		EXPECT_LE(row->defval, row->maximum);
		if (row->kind == hlsl_slider_desc::KIND_CHOICE)
		{
			// Choice values start at 0 and serve as indexes into the texts, so a maximum of 1
			// needs two texts.
			EXPECT_EQ(std::size_t(row->maximum) + 1, row->strings.size());
		}
	}
	EXPECT_EQ(72, rows);
	EXPECT_EQ(-1, hlsl_slider_table[72].id);
	// With 72 different ids, a smallest of 0 and a largest of 71, no id in between can be missing.
	EXPECT_EQ(72u, ids.size());
	EXPECT_EQ(0, *ids.begin());
	EXPECT_EQ(71, *ids.rbegin());
	// the gain row stands before the three chromaticity rows
	EXPECT_EQ(44, hlsl_slider_table[41].id);
	EXPECT_EQ(41, hlsl_slider_table[42].id);
}

TEST(hlsl_setting_address, maps_ids_to_the_driven_fields)
{
	auto s = std::make_unique<hlsl_settings>();
	// The fields are held as untyped pointers so that integer and float settings fit in one table;
	// only the addresses are compared.
	struct { int id, component; void *field; } const cases[] = {
		{ 0, 0, &s->ui_lut_enable },
		{ 3, 0, &s->vector_length_ratio },
		{ 27, 1, &s->defocus[1] },
		{ 31, 2, &s->radial_converge_y[2] },
		{ 43, 1, &s->chroma_c[1] },
		{ 44, 0, &s->chroma_conversion_gain[0] },
		{ 46, 2, &s->phosphor_life[2] },
		{ 58, 0, &s->bloom_level_weight[8] },
		{ 63, 0, &s->yiq_p },
		{ 64, 0, &s->yiq_o },
		{ 71, 0, &s->lut_enable },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.field, hlsl_setting_address(*s, c.id, c.component)) << c.id << "." << c.component;
	// These are the edges: the first id past the end, the id of the end row, a second component on
	// a single value, and a negative component.
	EXPECT_EQ(nullptr, hlsl_setting_address(*s, 72, 0));
	EXPECT_EQ(nullptr, hlsl_setting_address(*s, -1, 0));
	EXPECT_EQ(nullptr, hlsl_setting_address(*s, 5, 1));
	EXPECT_EQ(nullptr, hlsl_setting_address(*s, 27, -1));
}

class hlsl_slider_update : public testing::Test
{
protected:
	hlsl_slider_update() : settings(std::make_unique<hlsl_settings>()) { }

	// The argument is a position in the table, not an id. The two differ in places, as position 41
	// holds id 44, so the id is taken from the row.
	slider make(int row_index, int component = 0)
	{
		// This refers to the table entry itself, so the address given to the slider stays good
		// after the function returns.
		hlsl_slider_desc const &row = hlsl_slider_table[row_index];
		return slider(&row, hlsl_setting_address(*settings, row.id, component));
	}

	std::unique_ptr<hlsl_settings> settings;
};

TEST_F(hlsl_slider_update, float_reports_rounded_steps_and_its_text)
{
	slider mask = make(5);   // Shadow Mask Amount, 0.01 per step, "%1.2f"
	settings->shadow_mask_alpha = 0.3f;
	std::string text;
	EXPECT_EQ(30, mask.update(&text, SLIDER_NOCHANGE));
	EXPECT_EQ("0.30", text);
	// Asking for the position must not write the field back from the rounded step, or merely
	// showing the menu could shift a setting slightly.
	EXPECT_EQ(0.3f, settings->shadow_mask_alpha);

	EXPECT_EQ(75, mask.update(&text, 75));
	EXPECT_EQ(75 * 0.01f, settings->shadow_mask_alpha);
	EXPECT_EQ("0.75", text);

	// a value from the options far beyond the range still reports a position
	settings->shadow_mask_alpha = 1e30f;
	// 1e30 divided by the 0.01 step is far beyond an int, so the position stops at the largest
	// one. The null text pointer means that no text is wanted.
	EXPECT_EQ(2147483647, mask.update(nullptr, SLIDER_NOCHANGE));
}

TEST_F(hlsl_slider_update, vector_component_drives_only_its_own_value)
{
	slider green = make(28, 1);   // Linear Convergence X, Green
	EXPECT_EQ(-42, green.update(nullptr, -42));
	EXPECT_EQ(0.0f, settings->converge_x[0]);
	// Each step is 0.1, so -42 becomes -4.2; the comparison allows for rounding in that product.
	EXPECT_FLOAT_EQ(-4.2f, settings->converge_x[1]);
	EXPECT_EQ(0.0f, settings->converge_x[2]);
	std::string text;
	green.update(&text, SLIDER_NOCHANGE);
	EXPECT_EQ("-4.2", text);
}

TEST_F(hlsl_slider_update, integer_and_choice_store_the_value_itself)
{
	slider count = make(6);   // Shadow Mask Pixel X Count
	std::string text;
	EXPECT_EQ(12, count.update(&text, 12));
	EXPECT_EQ(12, settings->shadow_mask_x_count);
	EXPECT_EQ("12", text);

	slider mode = make(40);   // Color Mode,
	// The value is the index of the text, so 2 picks the third one, and the field stores the 2
	// unscaled.
	EXPECT_EQ(2, mode.update(&text, 2));
	EXPECT_EQ("Dichrome", text);
	EXPECT_EQ(2, settings->chroma_mode);
}

TEST_F(hlsl_slider_update, choice_outside_its_texts_shows_an_empty_text)
{
	struct { int row; std::int32_t *field; std::int32_t value; } const cases[] = {
		{ 40, &settings->chroma_mode, 9 },
		{ 40, &settings->chroma_mode, -1 },
		{ 47, &settings->bloom_blend_mode, 2 },
	};
	for (auto const &c : cases)
	{
		*c.field = c.value;
		slider choice = make(c.row);
		// The text starts filled, so an empty result proves that the update cleared it and did not
		// just leave it alone. The value itself comes back unclamped, 9 as 9.
		std::string text = "stale";
		EXPECT_EQ(c.value, choice.update(&text, SLIDER_NOCHANGE));
		EXPECT_EQ("", text) << hlsl_slider_table[c.row].name << " = " << c.value;
	}
}

TEST(hlsl_slider_set, offers_the_rows_of_the_screen_type)
{
	auto settings = std::make_unique<hlsl_settings>();
	hlsl_slider_set raster;
	raster.build(*settings, hlsl_slider_screen_bit(SCREEN_TYPE_RASTER));
	std::vector<std::string> const r = item_texts(raster);
	EXPECT_TRUE(has(r, "Scanline Amount"));
	EXPECT_TRUE(has(r, "Hum Bar Amount"));
	EXPECT_TRUE(has(r, "NTSC Processing"));
	EXPECT_FALSE(has(r, "Vector Beam Smooth Amount"));
	EXPECT_TRUE(has(r, "Linear Convergence X, Red"));
	EXPECT_TRUE(has(r, "Phosphor A Chromaticity, X"));
	EXPECT_TRUE(has(r, "Defocus Y"));
	EXPECT_EQ("3D LUT (UI/Artwork)", r.front());
	EXPECT_EQ("3D LUT (Screen)", r.back());

	hlsl_slider_set vector;
	vector.build(*settings, hlsl_slider_screen_bit(SCREEN_TYPE_VECTOR));
	std::vector<std::string> const v = item_texts(vector);
	EXPECT_TRUE(has(v, "Vector Beam Smooth Amount"));
	EXPECT_TRUE(has(v, "Vector Attenuation Maximum"));
	EXPECT_TRUE(has(v, "Vector Attenuation Length Minimum"));
	EXPECT_FALSE(has(v, "Scanline Amount"));
	EXPECT_FALSE(has(v, "Hum Bar Amount"));
	EXPECT_FALSE(has(v, "NTSC Processing"));

	hlsl_slider_set lcd;
	lcd.build(*settings, hlsl_slider_screen_bit(SCREEN_TYPE_LCD));
	// Comparing the lists whole checks the order of the items as well as their texts.
	EXPECT_EQ(r, item_texts(lcd));

	hlsl_slider_set none;
	// These two screen types match no row, so the set stays empty and the build still succeeds.
	none.build(*settings, hlsl_slider_screen_bit(SCREEN_TYPE_SVG));
	EXPECT_TRUE(none.items().empty());
	none.build(*settings, hlsl_slider_screen_bit(SCREEN_TYPE_INVALID));
	EXPECT_TRUE(none.items().empty());
}

TEST(hlsl_slider_set, items_carry_controls_that_move_the_live_settings)
{
	auto settings = std::make_unique<hlsl_settings>();
	hlsl_slider_set set;
	set.build(*settings, hlsl_slider_desc::SCREEN_RASTER);
	auto const found = std::find_if(set.items().begin(), set.items().end(), [] (menu_entry const &e) { return e.text == "Signal Scale, Blue"; });
	// The stop here keeps the lines below from following an end iterator.
	ASSERT_NE(set.items().end(), found);
	EXPECT_EQ(MENU_SLIDER_ITEM, found->type);
	EXPECT_EQ(0u, found->flags);
	EXPECT_EQ("", found->subtext);
	// The menu item carries its control as an untyped pointer, and this cast is right only while
	// the set stores a ui_slider there.
	ui_slider &control = *static_cast<ui_slider *>(found->ref);
	EXPECT_EQ("Signal Scale, Blue", control.description);
	EXPECT_EQ(-200, control.minimum);
	EXPECT_EQ(100, control.default_value);
	EXPECT_EQ(200, control.maximum);
	EXPECT_EQ(1, control.step);
	EXPECT_EQ(150, control.adjust(nullptr, 150));
	// The position 150 times the 0.01 step gives 1.5, and only the blue component moves.
	EXPECT_FLOAT_EQ(1.5f, settings->scale[2]);
	EXPECT_EQ(0.0f, settings->scale[0]);

	// building again replaces the lists
	std::size_t const count = set.items().size();
	// The iterator and the control reference taken above belong to the first build and must not be
	// used after this call.
	set.build(*settings, hlsl_slider_desc::SCREEN_RASTER);
	EXPECT_EQ(count, set.items().size());
}

} // anonymous namespace
