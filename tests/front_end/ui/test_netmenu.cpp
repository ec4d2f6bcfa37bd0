// The network devices menu: a machine with one network device and a host
// without adapters, and a machine without network devices.

#include "ui_ports.h"

#include "miscmenu.h"

#include "device/dinetwork.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// A network device with no behaviour of its own: arriving frames are dropped and starting it sets
// nothing up, so the menu has an interface to list and no traffic to handle.
class net_device : public device_t, public device_network_interface
{
public:
	net_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	void receive_frame(u8 const *frame, int length) override { }

protected:
	void on_start() override { }
};

} // anonymous namespace

// The order matters here: the macro names the class, so it follows the declaration, and the
// constructor body follows the macro because it passes UITEST_NET_DEVICE to device_t.
DEFINE_DEVICE_TYPE(UITEST_NET_DEVICE, net_device, "uinet", "UI Network Device")

namespace {

net_device::net_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, UITEST_NET_DEVICE, tag, owner, clock)
	, device_network_interface(*this, 10'000'000)
{
}

std::vector<std::string> rows(ui::menu const &menu) { return ui_test::rows_of(menu); }

TEST(NetworkMenu, WithoutHostAdaptersEveryChoiceIsNone)
{
	ui_test::port_system ports;
	// The hook is set before the configuration is handed to start(), so that the machine is built
	// with the device in it.
	ports.more = [] (machine_config &config, device_t &owner) { config.add_device(owner, "eth", UITEST_NET_DEVICE); };
	ui_test::ui_harness h;
	h.options.assign_value("ui_active", "1", OPTION_PRIORITY_CMDLINE);
	h.capture_log = true;
	h.start(ui_test::ports_system(), ports.configuration());

	h.press(ITEM_ID_TAB);
	// TAB opens the main menu, which has to offer the entry; index_of gives -1 for a missing row.
	// The network menu is then pushed directly, not chosen from there.
	EXPECT_NE(-1, ui_test::index_of(*h.top_menu(), "Network Devices"));
	ui::menu::push_new_menu<ui::menu_network_devices>(h.ui(), h.container());
	h.frame();
	ui::menu &menu = *h.top_menu();
	EXPECT_THAT(rows(menu), ElementsAre(":eth = ------", "---", "Return to Previous Menu"));
	auto &eth = *h.machine().root_device().subdevice<net_device>(":eth");
	menu.set_selected_index(0);
	// right asks for adapter 0, left from none for the last one (-1): each
	// is not found and said so in the log
	struct step { input_item_id key; char const *line; };
	// A failed choice leaves the device at -1, so the second left starts from the same place as
	// the first and asks for -1 again.
	step const steps[] = {
		{ ITEM_ID_RIGHT, "Network interface 0 not found\n" },
		{ ITEM_ID_LEFT, "Network interface -1 not found\n" },
		{ ITEM_ID_LEFT, "Network interface -1 not found\n" } };
	for (step const &s : steps)
	{
		// Emptied before the key, or the last step would pass on the line that the step before it
		// logged.
		h.log.clear();
		h.press(s.key);
		h.frame();
		EXPECT_EQ(-1, eth.interface_index());
		EXPECT_EQ("------", menu.items()[0].subtext);
		EXPECT_NE(std::string::npos, h.log.find(s.line)) << h.log;
	}
}

TEST(NetworkMenu, AMachineWithoutNetworkDevices)
{
	ui_test::port_system ports;
	ui_test::ui_harness h;
	h.start(ui_test::ports_system(), ports.configuration());
	ui::menu::push_new_menu<ui::menu_network_devices>(h.ui(), h.container());
	// No key opened the menu in this test, so the UI is switched to its menus by hand.
	h.ui().activate_menu_ui();
	h.frame();
	EXPECT_THAT(rows(*h.top_menu()), ElementsAre("---", "Return to Previous Menu"));
}

} // anonymous namespace
