// The DIP switch and machine configuration menus on a test system of two
// devices: the list by device, stepping and restoring settings, the banks
// of switches as drawn and as clicked, the group keys and "Reset System".

#include "ui_ports.h"

#include "confmenu.h"
#include "mainmenu.h"
#include "nabu/nabupc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::ElementsAre;

namespace {

using ui_test::rows_of;
using ui_test::index_of;

class SwitchMenus : public ::testing::Test
{
protected:
	SwitchMenus()
	{
		ports.devices = { "dev", "dev2" };
		ports.ports[":dev"] = [] (port_definition_builder &b)
		{
			b.begin_port("DSW");
			b.alloc_field(IPT_DIPSWITCH, 0x01, 0x03, "Level").field_set_diplocation("SW1:1,2");
			b.alloc_setting(0x00, "Easy").alloc_setting(0x01, "Normal").alloc_setting(0x02, "Hard").alloc_setting(0x03, "Hardest");
			b.alloc_field(IPT_DIPSWITCH, 0x00, 0x08, "Sound").field_set_diplocation("SW1:4");
			b.alloc_setting(0x08, "Off").alloc_setting(0x00, "On");
			b.alloc_field(IPT_DIPSWITCH, 0x10, 0x10, "Flip").field_set_diplocation("SW2:!1");
			b.alloc_setting(0x10, "Off").alloc_setting(0x00, "On");
			b.begin_port("CONF");
			b.alloc_field(IPT_CONFIG, 0x00, 0x01, "Colour");
			b.alloc_setting(0x00, "Mono").alloc_setting(0x01, "Colour");
		};
		ports.ports[":dev2"] = [] (port_definition_builder &b)
		{
			b.begin_port("DSW2");
			b.alloc_field(IPT_DIPSWITCH, 0x00, 0x03, "Lives").field_set_diplocation("DSW:1,2");
			b.alloc_setting(0x00, "3").alloc_setting(0x01, "4").alloc_setting(0x02, "5");
		};
		h.options.assign_value("ui_active", "1", OPTION_PRIORITY_CMDLINE);
		h.start(ui_test::ports_system(), ports.configuration());
	}

	template <typename T>
	T &open()
	{
		ui::menu::push_new_menu<T>(h.ui(), h.container());
		h.ui().activate_menu_ui();
		h.frame(2);
		return *dynamic_cast<T *>(h.top_menu());
	}

	ioport_field &field(char const *port, ioport_value mask)
	{
		for (auto const &f : h.machine().ioport().port(port)->fields())
			if (f->mask() == mask)
				return *f;
		throw std::logic_error("no such field");
	}

	ioport_value value_of(ioport_field &f)
	{
		ioport_field_user_settings settings;
		f.get_user_settings(settings);
		return settings.value;
	}

	ui_test::port_system ports;
	ui_test::ui_harness h;
};

TEST_F(SwitchMenus, TheMainMenuOffersBoth)
{
	h.press(ITEM_ID_TAB);
	std::vector<std::string> const rows = rows_of(*h.top_menu());
	ASSERT_GE(rows.size(), 3u);
	EXPECT_EQ("Input Settings", rows[0]);
	EXPECT_EQ("DIP Switches", rows[1]);
	EXPECT_EQ("Machine Configuration", rows[2]);
}

TEST_F(SwitchMenus, TheListStepsAndRestoresSettings)
{
	auto &menu = open<ui::menu_settings_dip_switches>();
	// ports in tag order: dev2's ":dev2:DSW2" sorts before ":dev:DSW"
	EXPECT_THAT(rows_of(menu), ElementsAre("UI Port Device [root:dev2]", "Lives = 3", "UI Port Device [root:dev]", "Level = Normal", "Sound = On",
			"Flip = Off", "---", "Reset System", "Return to Previous Menu"));
	EXPECT_EQ(ui::FLAG_RIGHT_ARROW, menu.items()[1].flags);
	EXPECT_EQ(ui::FLAG_LEFT_ARROW | ui::FLAG_RIGHT_ARROW, menu.items()[3].flags);

	menu.set_selected_index(3);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("Hard", menu.items()[3].subtext);
	EXPECT_EQ(0x02u, value_of(field(":dev:DSW", 0x03)));
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_EQ("Normal", menu.items()[3].subtext);

	// the group keys: never onto "Reset System"
	h.press(ITEM_ID_CLOSEBRACE);
	EXPECT_EQ(3, menu.selected_index());
	h.press(ITEM_ID_OPENBRACE);
	EXPECT_EQ(1, menu.selected_index());
	h.press(ITEM_ID_CLOSEBRACE);
	EXPECT_EQ(3, menu.selected_index());

	EXPECT_FALSE(h.machine().hard_reset_pending());
	menu.set_selected_index(index_of(menu, "Reset System"));
	h.press(ITEM_ID_ENTER);
	EXPECT_TRUE(h.machine().hard_reset_pending());
}

TEST_F(SwitchMenus, BanksShowAndFlipSwitches)
{
	std::filesystem::create_directories("ui_pictures");
	auto &menu = open<ui::menu_settings_dip_switches>();
	ASSERT_EQ(3u, menu.active_banks());
	ASSERT_EQ(3u, menu.visible_banks());
	auto const &banks = menu.banks();
	ASSERT_EQ(3u, banks.size());
	// in order of first appearance among the fields, dev2's port first
	EXPECT_EQ("DSW", *banks[0].name);
	EXPECT_EQ("SW1", *banks[1].name);
	EXPECT_EQ("SW2", *banks[2].name);
	// SW1: switches 1, 2 and 4, switch 1 on for "Normal" (value 1)
	EXPECT_EQ(0x0bu, banks[1].present);
	EXPECT_EQ(0x01u, banks[1].on);
	// an inverted switch is on when its bit is 0: "Flip" is 0x10, so off
	EXPECT_EQ(0x01u, banks[2].present);
	EXPECT_EQ(0x00u, banks[2].on);

	// the third slot of SW1 is drawn in the unavailable colour
	menu.set_selected_index(3);
	h.frame();
	u32 const unavailable = h.ui().colors().unavailable_color();
	int grey = 0;
	for (auto const &item : h.items())
		grey += (!item.line && (item.argb == unavailable)) ? 1 : 0;
	EXPECT_EQ(1, grey);
	ASSERT_TRUE(h.save_png("ui_pictures/dip_switches.png"));

	// clicking switch 2 of SW1 turns value 1 into 3
	auto const [x, y] = menu.switch_position(1, 2);
	auto const [px, py] = h.pixel_of(x, y);
	h.machine().ui_input().queue_mouse_down(h.target, px, py);
	h.frame(2);
	EXPECT_EQ(0x03u, value_of(field(":dev:DSW", 0x03)));
	EXPECT_EQ("Hardest", menu.items()[3].subtext);
	EXPECT_EQ(0x03u, menu.banks()[1].on);

	// and the inverted switch: a click turns it on, clearing its bit
	auto const [fx, fy] = menu.switch_position(2, 1);
	auto const [fpx, fpy] = h.pixel_of(fx, fy);
	h.machine().ui_input().queue_mouse_down(h.target, fpx, fpy);
	h.frame(2);
	EXPECT_EQ(0x00u, value_of(field(":dev:DSW", 0x10)));
	EXPECT_EQ(0x01u, menu.banks()[2].on);
	ASSERT_TRUE(h.save_png("ui_pictures/dip_switches_clicked.png"));
}

TEST_F(SwitchMenus, MachineConfigurationHasNoPicture)
{
	auto &menu = open<ui::menu_settings_machine_config>();
	EXPECT_THAT(rows_of(menu), ElementsAre("UI Port Device [root:dev]", "Colour = Mono", "---", "Reset System", "Return to Previous Menu"));
	EXPECT_EQ(0u, menu.active_banks());
	menu.set_selected_index(1);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("Colour", menu.items()[1].subtext);
}

// twelve banks of one switch each: only as many as fit in 0.7 of the
// height are drawn; switches without locations draw no picture at all
TEST(SwitchBanks, OnlyWhatFitsIsDrawnAndNoLocationsNoPicture)
{
	for (bool located : { true, false })
	{
		ui_test::port_system ports;
		ports.devices = { "dev" };
		ports.ports[":dev"] = [located] (port_definition_builder &b)
		{
			static std::vector<std::string> const locations = []
			{
				std::vector<std::string> result;
				for (int bank = 1; bank <= 12; ++bank)
					result.push_back("SW" + std::to_string(bank) + ":1");
				return result;
			}();
			b.begin_port("DSW");
			for (int bank = 0; bank < 12; ++bank)
			{
				b.alloc_field(IPT_DIPSWITCH, 0, ioport_value(1) << bank, locations[bank].c_str());
				b.alloc_setting(0, "Off").alloc_setting(ioport_value(1) << bank, "On");
				if (located)
					b.field_set_diplocation(locations[bank].c_str());
			}
		};
		ui_test::ui_harness h;
		h.start(ui_test::ports_system(), ports.configuration());
		ui::menu::push_new_menu<ui::menu_settings_dip_switches>(h.ui(), h.container());
		h.ui().activate_menu_ui();
		h.frame(2);
		auto &menu = *dynamic_cast<ui::menu_settings_dip_switches *>(h.top_menu());
		if (located)
		{
			EXPECT_EQ(12u, menu.active_banks());
			u32 const fit = u32(0.7f / (1.92f * h.ui().line_height()));
			ASSERT_LT(fit, 12u);
			EXPECT_EQ(fit, menu.visible_banks());
		}
		else
		{
			EXPECT_EQ(0u, menu.active_banks());
			EXPECT_EQ(0u, menu.visible_banks());
			// no switch drawn: nothing in the colour of a knob's slot
			u32 const unavailable = h.ui().colors().unavailable_color();
			for (auto const &item : h.items())
				EXPECT_NE(unavailable, item.argb);
		}
	}
}

// a DIP switch called "Service Mode" answers the service key, unless the
// system has a service input of its own
TEST(ServiceModeSwitch, TakesTheServiceKeyOnlyWithoutAServiceInput)
{
	for (bool own_service_input : { false, true })
	{
		ui_test::port_system ports;
		ports.devices = { "dev" };
		ports.ports[":dev"] = [own_service_input] (port_definition_builder &b)
		{
			b.begin_port("DSW");
			b.alloc_field(IPT_DIPSWITCH, 0x01, 0x01, "Service Mode");
			b.alloc_setting(0x01, "Off").alloc_setting(0x00, "On");
			b.alloc_field(IPT_DIPSWITCH, 0x02, 0x02, "Demo Sounds");
			b.alloc_setting(0x02, "Off").alloc_setting(0x00, "On");
			if (own_service_input)
			{
				b.begin_port("IN");
				b.alloc_field(IPT_SERVICE, 0x00, 0x01, "Service");
			}
		};
		ui_test::ui_harness h;
		h.start(ui_test::ports_system(), ports.configuration());
		auto const &fields = h.machine().ioport().port(":dev:DSW")->fields();
		ioport_field &service = *fields[0];
		ioport_field &demo = *fields[1];
		osd::input_seq const &key = h.machine().ioport().type_seq(IPT_SERVICE, 0, SEQ_TYPE_STANDARD);
		ASSERT_FALSE(key.empty());
		if (own_service_input)
			EXPECT_TRUE(service.default_input_seq(SEQ_TYPE_STANDARD).empty());
		else
			EXPECT_EQ(key, service.default_input_seq(SEQ_TYPE_STANDARD));
		// other switches keep no sequence
		EXPECT_TRUE(demo.default_input_seq(SEQ_TYPE_STANDARD).empty()) << own_service_input;
	}
}

// the NABU PC's own configuration setting: the size of its boot ROM
TEST(NabupcMachineConfiguration, ListsTheBiosSize)
{
	vorn_test::scratch_folder roms;
	roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
	ui_test::ui_harness h;
	h.options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
	h.start(driver_nabupc);
	ui::menu::push_new_menu<ui::menu_settings_machine_config>(h.ui(), h.container());
	h.ui().activate_menu_ui();
	h.frame(2);
	ui::menu &menu = *h.top_menu();
	int const row = index_of(menu, "BIOS Size");
	ASSERT_GE(row, 0) << testing::PrintToString(rows_of(menu));
	EXPECT_EQ("4k BIOS", menu.items()[row].subtext);
	// the first of its two settings: only a step right
	EXPECT_EQ(ui::FLAG_RIGHT_ARROW, menu.items()[row].flags);
	EXPECT_GE(index_of(menu, "Reset System"), 0);
	menu.set_selected_index(row);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("8k BIOS", menu.items()[row].subtext);
	EXPECT_EQ(ui::FLAG_LEFT_ARROW, menu.items()[row].flags);
}

} // anonymous namespace
