// The slider list of a running machine and the slider menu: the NABU PC's
// volumes, screen settings and overclocking, an adjuster input, the step
// sizes of the modifier keys, the menuless on-screen display and the bar.

#include "ui_ports.h"

#include "sliders.h"
#include "nabu/nabupc.h"

#include "audio/soundmgr.h"
#include "emu/device_test_support.h"
#include "video/vector.h"
#include "device/devenum.h"
#include "screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

ui_slider *find_slider(vorn_ui_manager &ui, std::string const &name)
{
	for (auto const &slider : ui.sliders())
		if (slider->description == name)
			return slider.get();
	return nullptr;
}

std::string text_of(ui_slider &slider)
{
	std::string text;
	slider.adjust(&text, SLIDER_NOCHANGE);
	return text;
}

class NabuSliders : public ::testing::Test
{
protected:
	void start(bool cheat)
	{
		roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
		h.options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
		h.options.assign_value("ui_active", "1", OPTION_PRIORITY_CMDLINE);
		if (cheat)
			h.options.assign_value("cheat", "1", OPTION_PRIORITY_CMDLINE);
		h.start(driver_nabupc);
	}

	vorn_test::scratch_folder roms;
	ui_test::ui_harness h;
};

TEST_F(NabuSliders, VolumesAndScreenSettings)
{
	start(false);
	auto const &sliders = h.ui().sliders();
	ASSERT_FALSE(sliders.empty());
	ASSERT_EQ(sliders.size(), slider_menu_items().size());
	EXPECT_EQ(sliders[0].get(), slider_menu_items()[0].ref);

	// the master volume comes first, its number padded to three places
	ui_slider &master = *sliders[0];
	EXPECT_EQ("Master Volume", master.description);
	EXPECT_EQ("  0dB", text_of(master));
	EXPECT_EQ(-32, master.adjust(nullptr, -32));
	EXPECT_EQ("-32dB", text_of(master));
	EXPECT_EQ(-32, h.machine().sound().attenuation());

	// a mixer input: a set of two thousandths up becomes six
	ui_slider *mixer = nullptr;
	for (std::size_t i = 1; i < sliders.size() && !mixer; ++i)
		if ((sliders[i]->description.find(" Volume") != std::string::npos) && (sliders[i]->maximum == 2000))
			mixer = sliders[i].get();
	ASSERT_NE(nullptr, mixer);
	EXPECT_EQ(1000, mixer->adjust(nullptr, SLIDER_NOCHANGE));
	EXPECT_EQ("1.00", text_of(*mixer));
	EXPECT_EQ(1006, mixer->adjust(nullptr, 1002));
	EXPECT_EQ(1020, mixer->adjust(nullptr, 1020));
	EXPECT_EQ("1.02", text_of(*mixer));

	// one screen: its rows are named "Screen ..."
	ui_slider *const brightness = find_slider(h.ui(), "Screen Brightness");
	ASSERT_NE(nullptr, brightness);
	EXPECT_EQ("1.000", text_of(*brightness));
	EXPECT_EQ(1500, brightness->adjust(nullptr, 1500));
	EXPECT_FLOAT_EQ(1.5f, device_type_enumerator<screen_device>::first(h.machine().root_device())->container()->get_user_settings().m_brightness);
	for (char const *name : { "Screen Contrast", "Screen Gamma", "Screen Horiz Stretch", "Screen Horiz Position", "Screen Vert Stretch", "Screen Vert Position" })
		EXPECT_NE(nullptr, find_slider(h.ui(), name)) << name;

	// without the cheat option nothing overclocks and no rate changes
	for (auto const &slider : sliders)
	{
		EXPECT_EQ(std::string::npos, slider->description.find("Overclock")) << slider->description;
		EXPECT_EQ(std::string::npos, slider->description.find("Refresh Rate")) << slider->description;
	}
}

TEST_F(NabuSliders, CheatsAddOverclockingAndTheRefreshRate)
{
	start(true);
	ui_slider *const cpu = find_slider(h.ui(), "Overclock CPU :maincpu");
	ASSERT_NE(nullptr, cpu);
	EXPECT_EQ("100%", text_of(*cpu));
	EXPECT_EQ(1500, cpu->adjust(nullptr, 1500));
	EXPECT_EQ("150%", text_of(*cpu));

	// a rate that would be nothing or less leaves the timing as it was
	ui_slider *const rate = find_slider(h.ui(), "Screen Refresh Rate");
	ASSERT_NE(nullptr, rate);
	EXPECT_EQ(0, rate->adjust(nullptr, SLIDER_NOCHANGE));
	screen_device &screen = *device_type_enumerator<screen_device>::first(h.machine().root_device());
	attoseconds_t const period = screen.frame_period_attoseconds();
	double const base = double(ATTOSECONDS_PER_SECOND) / double(screen.refresh_attoseconds());
	rate->adjust(nullptr, s32(-base * 1000.0) - 1000);
	EXPECT_EQ(period, screen.frame_period_attoseconds());
	EXPECT_EQ(1000, rate->adjust(nullptr, 1000));
	EXPECT_NEAR(1e18 / (base + 1.0), double(screen.frame_period_attoseconds()), 1e6);
}


// two screens, a vector one first: each screen's rows in screen order, the
// beam's rows once and after all of them
TEST(ScreenSliders, TwoScreensThenTheBeam)
{
	ui_test::port_system ports;
	ports.more = [] (machine_config &config, device_t &owner)
	{
		for (char const *tag : { "vec", "crt" })
		{
			auto &screen = devtest::add_device<screen_device>(config, owner, tag, SCREEN);
			screen.set_refresh(ATTOSECONDS_PER_SECOND / 60).set_size(320, 240).set_visible_area(0, 319, 0, 239);
			if (std::string_view(tag) == "vec")
				screen.set_type(SCREEN_TYPE_VECTOR);
			screen.set_screen_update(screen_update_rgb32_delegate([] (screen_device &, bitmap_rgb32 &bitmap, pixel_rect const &clip) -> u32 {
				bitmap.fill(0xff000000, clip);
				return 0;
			}, "slidertest::update"));
		}
	};
	vector_display_settings const saved = vector_device::settings();
	{
		ui_test::ui_harness h;
		h.start(ui_test::ports_system(), ports.configuration());
		std::vector<std::string> names;
		for (auto const &slider : h.ui().sliders())
			names.push_back(slider->description);
		std::vector<std::string> expected{ "Master Volume" };
		for (char const *screen : { "Screen ':vec'", "Screen ':crt'" })
			for (char const *row : { " Brightness", " Contrast", " Gamma", " Horiz Stretch", " Horiz Position", " Vert Stretch", " Vert Position" })
				expected.push_back(std::string(screen) + row);
		expected.insert(expected.end(), { "Vector Flicker", "Beam Width Minimum", "Beam Width Maximum", "Beam Dot Size", "Beam Intensity Weight" });
		EXPECT_EQ(expected, names);

		// the minimum width stays at most the maximum, the dot at least 0.1
		ui_slider &minimum = *find_slider(h.ui(), "Beam Width Minimum");
		ui_slider &maximum = *find_slider(h.ui(), "Beam Width Maximum");
		ui_slider &dot = *find_slider(h.ui(), "Beam Dot Size");
		EXPECT_EQ(200, maximum.adjust(nullptr, 200));
		EXPECT_EQ(200, minimum.adjust(nullptr, 500));
		EXPECT_EQ("2.00", text_of(minimum));
		EXPECT_EQ(200, maximum.adjust(nullptr, 150));
		EXPECT_EQ(10, dot.adjust(nullptr, 5));
	}
	vector_device::settings() = saved;
}


//**************************************************************************
//  THE MENU
//**************************************************************************

class SliderMenu : public ::testing::Test
{
protected:
	SliderMenu()
	{
		ports.devices = { "dev" };
		ports.ports[":dev"] = [] (port_definition_builder &b)
		{
			b.begin_port("ADJ");
			b.alloc_field(IPT_ADJUSTER, 60, 0xff, "Tone").field_set_min_max(0, 100);
		};
		h.start(ui_test::ports_system(), ports.configuration());
	}

	// a slider of increment 100 between 0 and 5000, at the end of the list
	s32 value = 1000;
	ui_slider &add_stepper()
	{
		h.ui().add_slider("Stepper", 0, 1000, 5000, 100, [this] (std::string *text, s32 newval)
		{
			if (newval != SLIDER_NOCHANGE)
				value = newval;
			if (text)
				*text = std::to_string(value);
			return value;
		});
		ui_slider &slider = *h.ui().sliders().back();
		menu_entry entry;
		entry.text = slider.description;
		entry.ref = &slider;
		entry.type = MENU_SLIDER_ITEM;
		slider_menu_items().push_back(entry);
		return slider;
	}

	void press_with(std::initializer_list<input_item_id> modifiers, input_item_id key)
	{
		for (input_item_id m : modifiers)
			h.hold(m);
		h.press(key);
		for (input_item_id m : modifiers)
			h.hold(m, false);
		h.frame();
	}

	ui_test::port_system ports;
	ui_test::ui_harness h;
};

TEST_F(SliderMenu, TheListShowsValuesAndArrows)
{
	ui::menu::push_new_menu<ui::menu_sliders>(h.ui(), h.container(), false);
	h.ui().activate_menu_ui();
	h.frame();
	ui::menu &menu = *h.top_menu();
	// the host layer has no sliders: one separator closes the list
	EXPECT_EQ((std::vector<std::string>{ "Master Volume =   0dB", "Tone = 60%", "---", "Return to Previous Menu" }), ui_test::rows_of(menu));
	// at the maximum only the left arrow, in range both
	EXPECT_EQ(ui::FLAG_LEFT_ARROW, menu.items()[0].flags);
	EXPECT_EQ(ui::FLAG_LEFT_ARROW | ui::FLAG_RIGHT_ARROW, menu.items()[1].flags);

	// the adjuster moves its field's value
	menu.set_selected_index(1);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("61%", menu.items()[1].subtext);
	ioport_field_user_settings settings;
	h.machine().ioport().port(":dev:ADJ")->fields().front()->get_user_settings(settings);
	EXPECT_EQ(61u, settings.value);
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_EQ("60%", menu.items()[1].subtext);
}

TEST_F(SliderMenu, ModifierKeysChooseTheStep)
{
	add_stepper();
	ui::menu::push_new_menu<ui::menu_sliders>(h.ui(), h.container(), false);
	h.ui().activate_menu_ui();
	h.frame();
	ui::menu &menu = *h.top_menu();
	menu.set_selected_index(2);
	ASSERT_EQ("Stepper", menu.items()[2].text);

	struct step { std::initializer_list<input_item_id> modifiers; input_item_id key; s32 expected; };
	step const steps[] = {
		{ { }, ITEM_ID_RIGHT, 1100 },
		{ { ITEM_ID_LSHIFT }, ITEM_ID_RIGHT, 1110 },
		{ { ITEM_ID_RCONTROL }, ITEM_ID_RIGHT, 2110 },
		{ { ITEM_ID_LALT, ITEM_ID_RSHIFT }, ITEM_ID_RIGHT, 2111 },
		{ { ITEM_ID_LSHIFT }, ITEM_ID_LEFT, 2101 },
		{ { ITEM_ID_LCONTROL }, ITEM_ID_LEFT, 1101 },
		{ { }, ITEM_ID_ENTER, 1000 },
		{ { ITEM_ID_RALT }, ITEM_ID_RIGHT, 5000 },
		{ { ITEM_ID_LALT }, ITEM_ID_LEFT, 0 },
		{ { }, ITEM_ID_DEL, 1000 } };
	for (step const &s : steps)
	{
		press_with(s.modifiers, s.key);
		EXPECT_EQ(s.expected, value) << "after key " << int(s.key);
		EXPECT_EQ(std::to_string(s.expected), menu.items()[2].subtext);
	}

	// ten steps up from 4500 stop at the maximum
	value = 4500;
	menu.clear_items(2);
	h.frame();
	press_with({ ITEM_ID_LCONTROL }, ITEM_ID_RIGHT);
	EXPECT_EQ(5000, value);
	EXPECT_EQ(ui::FLAG_LEFT_ARROW, menu.items()[2].flags);
}

TEST_F(SliderMenu, TheOnScreenDisplayRemembersItsSlider)
{
	add_stepper();
	h.press(ITEM_ID_TILDE);
	ASSERT_TRUE(h.ui().menu_showing());
	auto *osd = dynamic_cast<ui::menu_sliders *>(h.top_menu());
	ASSERT_NE(nullptr, osd);
	EXPECT_TRUE(osd->hidden());
	EXPECT_EQ(0, osd->selected_index());
	// only the bar: the caption of the first slider, no heading
	EXPECT_THAT(h.text(), HasSubstr("Master Volume"));
	EXPECT_THAT(h.text(), HasSubstr(" 0dB"));
	EXPECT_THAT(h.text_lines(), Not(Contains("Slider Controls")));

	// down twice: the third slider
	h.press(ITEM_ID_DOWN);
	h.press(ITEM_ID_DOWN);
	EXPECT_EQ("Stepper", osd->selected_entry()->text);
	h.press(ITEM_ID_TILDE);
	EXPECT_FALSE(h.ui().menu_showing());

	h.press(ITEM_ID_TILDE);
	osd = dynamic_cast<ui::menu_sliders *>(h.top_menu());
	ASSERT_NE(nullptr, osd);
	EXPECT_EQ("Stepper", osd->selected_entry()->text);
	EXPECT_THAT(h.text_lines(), Contains("Stepper 1000"));
	// down from the last slider goes round to the first, never to a separator
	h.press(ITEM_ID_DOWN);
	EXPECT_EQ("Master Volume", osd->selected_entry()->text);
	h.press(ITEM_ID_ESC);
	EXPECT_FALSE(h.ui().menu_showing());
}

TEST_F(SliderMenu, HidingTheFramedListLeavesTheBar)
{
	ui::menu::push_new_menu<ui::menu_sliders>(h.ui(), h.container(), false);
	h.ui().activate_menu_ui();
	h.frame();
	auto &menu = *static_cast<ui::menu_sliders *>(h.top_menu());
	menu.set_selected_index(1);
	h.press(ITEM_ID_TILDE);
	EXPECT_TRUE(menu.hidden());
	EXPECT_TRUE(h.ui().menu_showing());
	// the last slider's down goes to the first, not to "Return to Previous Menu"
	h.press(ITEM_ID_DOWN);
	EXPECT_EQ(0, menu.selected_index());
	h.press(ITEM_ID_TILDE);
	EXPECT_FALSE(menu.hidden());
}

TEST_F(SliderMenu, ASliderWithoutRangeDrawsAnEmptyBar)
{
	s32 fixed = 7;
	h.ui().add_slider("Fixed", 7, 7, 7, 1, [&fixed] (std::string *text, s32 newval) { if (text) *text = "7"; return fixed; });
	menu_entry entry;
	entry.text = "Fixed";
	entry.ref = h.ui().sliders().back().get();
	entry.type = MENU_SLIDER_ITEM;
	slider_menu_items().insert(slider_menu_items().begin(), entry);

	ui::menu::push_new_menu<ui::menu_sliders>(h.ui(), h.container(), false);
	h.ui().activate_menu_ui();
	h.frame();
	ui::menu &menu = *h.top_menu();
	EXPECT_EQ(0u, menu.items()[0].flags);
	h.frame();
	// the bar's fill is empty: no quad of the slider colour wider than nothing
	u32 const slider_colour = h.ui().colors().slider_color();
	for (auto const &item : h.items())
	{
		if (!item.line && (item.argb == slider_colour))
		{
			EXPECT_FLOAT_EQ(item.x0, item.x1);
		}
	}
	EXPECT_THAT(h.text_lines(), Contains("Fixed 7"));
}

TEST_F(SliderMenu, PictureOfTheBar)
{
	std::filesystem::create_directories("ui_pictures");
	ui::menu::push_new_menu<ui::menu_sliders>(h.ui(), h.container(), false);
	h.ui().activate_menu_ui();
	h.frame();
	h.top_menu()->set_selected_index(1);
	h.frame();
	ASSERT_TRUE(h.save_png("ui_pictures/slider_menu.png"));
	h.press(ITEM_ID_TILDE);
	h.frame();
	ASSERT_TRUE(h.save_png("ui_pictures/slider_bar.png"));

	// the bar of "Tone" at 60% is filled from its left end
	u32 const slider_colour = h.ui().colors().slider_color();
	bool found = false;
	for (auto const &item : h.items())
	{
		if (!item.line && (item.argb == slider_colour))
		{
			found = true;
			float const border = h.ui().box_tb_border() * h.machine().render().container_aspect(&h.container());
			float const width = 1.0f - 4.0f * border;
			EXPECT_NEAR(2.0f * border, item.x0, 1e-4);
			EXPECT_NEAR(2.0f * border + width * 0.6f, item.x1, 1e-4);
		}
	}
	EXPECT_TRUE(found);
}

} // anonymous namespace
