// The slot devices menu and the card information screen on the NABU PC:
// stepping a card into an empty option slot, the line under the list, the
// options left for the next machine, and what a card would bring.

#include "ui_ports.h"

#include "slotmenu.h"
#include "nabu/nabupc.h"

#include "device/dislot.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using ui_test::index_of;

// a slot whose card at start is built in (not among the choices), with
// two cards to choose
class internal_slot_device : public device_t, public device_slot_interface
{
public:
	internal_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	void on_start() override { }
};

class card_device : public device_t
{
public:
	card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	void on_start() override { }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(UITEST_INTERNAL_SLOT, internal_slot_device, "uislot", "UI Test Slot")
DEFINE_DEVICE_TYPE(UITEST_SLOT_CARD, card_device, "uicard", "UI Test Card")

namespace {

internal_slot_device::internal_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, UITEST_INTERNAL_SLOT, tag, owner, clock)
	, device_slot_interface(mconfig, *this)
{
	add_card_option("beta", UITEST_SLOT_CARD);
	add_card_option("alpha", UITEST_SLOT_CARD);
	add_card_option("builtin", UITEST_SLOT_CARD).selectable(false);
	set_default_option("builtin");
}

card_device::card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, UITEST_SLOT_CARD, tag, owner, clock)
{
}

// left or right from a built-in card stays among the choices: right gives
// the first (no card), left the last in name order
TEST(SlotMenuBuiltInCard, StepsStayInTheList)
{
	struct step { input_item_id key; char const *card; };
	step const cases[] = { { ITEM_ID_RIGHT, "------" }, { ITEM_ID_LEFT, "beta" } };
	for (step const &c : cases)
	{
		ui_test::port_system ports;
		ports.more = [] (machine_config &config, device_t &owner) { config.add_device(owner, "exp", UITEST_INTERNAL_SLOT); };
		ui_test::ui_harness h;
		h.start(ui_test::ports_system(), ports.configuration());
		h.options.select_system(&h.system->driver());
		ui::menu::push_new_menu<ui::menu_slot_devices>(h.ui(), h.container());
		h.ui().activate_menu_ui();
		h.frame();
		ui::menu &menu = *h.top_menu();
		int const slot = index_of(menu, "exp");
		ASSERT_GE(slot, 0);
		EXPECT_EQ("builtin", menu.items()[slot].subtext);
		menu.set_selected_index(slot);
		h.press(c.key);
		h.frame();
		EXPECT_EQ(c.card, menu.items()[slot].subtext) << int(c.key);
		// and on from there as usual
		h.press(ITEM_ID_RIGHT);
		h.frame();
		EXPECT_EQ((c.key == ITEM_ID_RIGHT) ? "alpha" : "------", menu.items()[slot].subtext);
	}
}

class SlotMenu : public ::testing::Test
{
protected:
	SlotMenu()
	{
		roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
		h.options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
		h.start(driver_nabupc);
		// as the command line does: the system's slots become options
		h.options.select_system(&driver_nabupc);
		ui::menu::push_new_menu<ui::menu_slot_devices>(h.ui(), h.container());
		h.ui().activate_menu_ui();
		h.frame();
		menu = h.top_menu();
	}

	vorn_test::scratch_folder roms;
	ui_test::ui_harness h;
	ui::menu *menu = nullptr;
};

TEST_F(SlotMenu, CardsStepInNameOrderAndWait)
{
	int const slot = index_of(*menu, "option1");
	ASSERT_GE(slot, 0);
	EXPECT_EQ("------", menu->items()[slot].subtext);
	EXPECT_EQ(ui::FLAG_LEFT_ARROW | ui::FLAG_RIGHT_ARROW, menu->items()[slot].flags);
	menu->set_selected_index(slot);
	h.frame();
	EXPECT_THAT(h.text(), HasSubstr("[empty slot]"));

	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("fdc", menu->items()[slot].subtext);
	EXPECT_THAT(h.text(), HasSubstr("NABU PC Floppy Controller"));
	// the card brings its own slots into the list at once
	bool nested = false;
	for (auto const &entry : menu->items())
		nested = nested || (entry.text.rfind("option1:fdc:", 0) == 0);
	EXPECT_TRUE(nested);

	h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_EQ("------", menu->items()[slot].subtext);
	h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_EQ("rs232", menu->items()[slot].subtext);
	h.press(ITEM_ID_RIGHT);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("fdc", menu->items()[slot].subtext);

	// the running machine keeps its cards; the next one is built with it
	EXPECT_EQ(nullptr, h.machine().root_device().subdevice(":option1:fdc"));
	machine_config next(driver_nabupc, h.machine().options());
	EXPECT_NE(nullptr, next.root_device().subdevice(":option1:fdc"));

	menu->set_selected_index(index_of(*menu, "Reset System"));
	h.press(ITEM_ID_ENTER);
	EXPECT_TRUE(h.machine().hard_reset_pending());
}

TEST_F(SlotMenu, SelectShowsWhatTheCardBrings)
{
	int const slot = index_of(*menu, "option1");
	menu->set_selected_index(slot);
	// nothing to show for an empty slot
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ(menu, h.top_menu());
	h.press(ITEM_ID_RIGHT);
	h.frame();
	h.press(ITEM_ID_ENTER);
	auto *info = dynamic_cast<ui::menu_device_config *>(h.top_menu());
	ASSERT_NE(nullptr, info);
	EXPECT_FALSE(info->mounted());
	std::string const text = info->text();
	EXPECT_THAT(text, StartsWith("[This option is NOT currently mounted in the running system]\n\nOption: fdc\nDevice: NABU PC Floppy Controller\n\n"
			"If you select this option, the following items will be enabled:\n"));
	EXPECT_THAT(text, HasSubstr("* Slot Options:\n"));
	EXPECT_THAT(text, HasSubstr("[default: 525dd]"));
	// the running machine's devices are as they were
	EXPECT_EQ(nullptr, h.machine().root_device().subdevice(":fdc"));
	h.press(ITEM_ID_ESC);
	EXPECT_EQ(menu, h.top_menu());
}

TEST_F(SlotMenu, AMountedCardSaysSo)
{
	// the keyboard port's card is in the running machine
	int kbd = -1;
	for (int i = 0; i < menu->item_count(); ++i)
		if ((menu->items()[i].subtext == "nabu") || (menu->items()[i].subtext == "nabu_hle"))
			kbd = i;
	ASSERT_GE(kbd, 0);
	menu->set_selected_index(kbd);
	h.press(ITEM_ID_ENTER);
	auto *info = dynamic_cast<ui::menu_device_config *>(h.top_menu());
	ASSERT_NE(nullptr, info);
	EXPECT_TRUE(info->mounted());
	EXPECT_THAT(info->text(), StartsWith("[This option is currently mounted in the running system]\n"));
}

} // anonymous namespace
