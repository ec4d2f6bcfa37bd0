// Network settings in the system's configuration file: a test device ":x"
// with a network interface, three fake host adapters that record what they
// are given, and the "network" section read from and written to the
// system's own file (and never default.cfg).

#include "http/network.h"

#include "device/device.h"
#include "device/dinetwork.h"
#include "runtime/config.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

#include "modules/netdev/netdev_module.h"

#include "emu/machine_builder.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// the address the device starts with, which a refused "mac" leaves alone
constexpr std::array<u8, 6> START_MAC{ 0x02, 0x00, 0x00, 0x00, 0x00, 0x01 };

// what the fake adapters were given: the adapters opened, in order, and the
// last station address each received
std::vector<std::string> g_opened;
// Keyed by adapter name, so a record outlives the adapter object. Looking up a name that received
// nothing creates an entry of six zero bytes, which differs from START_MAC.
std::map<std::string, std::array<u8, 6>> g_station;

// Records its own construction in g_opened, so the order of that list is the order in which
// adapters were opened.
class fake_netdev : public osd_netdev
{
public:
	fake_netdev(char const *name, device_network_interface *ifdev, int rate) : osd_netdev(ifdev, rate), m_name(name) { g_opened.push_back(name); }
	void set_station_address(u8 const *mac) override { std::copy(mac, mac + 6, g_station[m_name].begin()); }

private:
	std::string m_name;
};

// The one opening function registered for every fake adapter; the name passed in tells them apart.
std::unique_ptr<osd_netdev> open_fake(char const *name, device_network_interface *ifdev, int rate)
{
	return std::make_unique<fake_netdev>(name, ifdev, rate);
}

} // anonymous namespace

// Declared ahead of the classes because their constructors pass these types to the base class; the
// definitions need the complete classes and come after them.
DECLARE_DEVICE_TYPE(NETTEST, nettest_device)
DECLARE_DEVICE_TYPE(NETTEST_ROOT, nettest_state)

class nettest_device : public device_t, public device_network_interface
{
public:
	nettest_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, NETTEST, tag, owner, clock)
		, device_network_interface(*this, 10'000'000)
	{
	}

	void receive_frame(u8 const *frame, int length) override { }

protected:
	// The address is set at device start, before a test reads the configuration, so a "mac" that
	// is accepted replaces it and one that is refused leaves it visible.
	void on_start() override { set_mac(START_MAC.data()); }
};

class nettest_state : public driver_device
{
public:
	nettest_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, NETTEST_ROOT, tag)
	{
	}

	std::vector<std::string> rom_search_paths() const override { return std::vector<std::string>(); }

	// The tag "x" directly under the root makes the full tag ":x", which the configuration files
	// below use.
	static void with_network(machine_config &config, device_t &owner) { config.add_device<nettest_device>(owner, "x", NETTEST, 0); }
	static void without_network(machine_config &config, device_t &owner) { }
};

DEFINE_DEVICE_TYPE(NETTEST, nettest_device, "nettest", "Network Test Device")
DEFINE_DEVICE_TYPE(NETTEST_ROOT, nettest_state, "nettest_state", "Network Test Computer")

namespace {

// Both systems share one root device type and differ in the configuration function and the short
// name; the short name picks the file, here cfg/nettest.cfg.
game_driver const driver_nettest{
	NETTEST_ROOT, "0", "2026", "VORN", &nettest_state::with_network, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "nettest" };
game_driver const driver_nonet{
	NETTEST_ROOT, "0", "2026", "VORN", &nettest_state::without_network, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "nonet" };

std::string document(char const *system, std::string const &body)
{
	return std::string("<?xml version=\"1.0\"?>\n<vornconfig version=\"10\">\n<system name=\"") + system + "\">\n" + body + "</system>\n</vornconfig>\n";
}

// Each test writes a configuration file, starts a machine, then reads or writes the configuration
// itself, so it can clear the records between start and read.
class NetworkSettings : public ::testing::Test
{
protected:
	NetworkSettings()
	{
		// The adapter list and the two records are global to the program, so leftovers would shift
		// the indices or show up as openings of this test.
		osd_netdev_clear_adapters();
		// The order of registration gives the index: interface="2" selects fake2, and 3 upwards
		// selects nothing.
		for (char const *name : { "fake0", "fake1", "fake2" })
			osd_netdev_add_adapter(name, name, &open_fake);
		g_opened.clear();
		g_station.clear();
		m_options.assign_value("cfg_directory", m_folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
	}
	~NetworkSettings() override
	{
		// The machine must go while the adapters are still registered, so this cannot be left to
		// the members' destructors, which run after this body.
		end();
		osd_netdev_clear_adapters();
	}

	// the devices stop as at the machine's exit: the host devices close
	// while the machine's timers still exist
	void end()
	{
		// There is no machine on the first start(), nor when a test ends without one.
		if (m_machine)
			visit_devices(m_machine->root_device(), [] (device_t &device) { device.stop_device(); });
		m_machine.reset();
	}

	// a started machine of the system; its log lines are kept
	void start(game_driver const &system = driver_nettest)
	{
		// The old machine was built from the old m_config, so it has to be gone before that object
		// is replaced. Clearing the log after this also drops whatever the old machine logged
		// while stopping.
		end();
		m_config = std::make_unique<machine_config>(system, m_options);
		m_log.clear();
		m_machine = vorn_test::machine_builder(*m_config).log([this] (char const *line) { m_log += line; }).start();
	}

	// Only for driver_nettest: the other system has no device "x" to dereference.
	device_network_interface &network() { return *m_machine->root_device().subdevice<nettest_device>("x"); }
	std::array<u8, 6> mac() { std::array<u8, 6> result; std::copy(network().mac(), network().mac() + 6, result.begin()); return result; }

	vorn_test::scratch_folder m_folder;
	vorn_test::output_capture m_output;
	emu_options m_options;
	// Declared before m_machine so that it is destroyed after the machine built from it.
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
	std::string m_log;
};

} // anonymous namespace


TEST_F(NetworkSettings, ElementsOfTheSystemsFileChooseTheAdapterAndAddress)
{
	std::array<u8, 6> const given{ 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e };
	struct row
	{
		std::string elements;
		std::vector<std::string> opened;
		// The index the interface reports after the read, -1 when no adapter is open.
		int index;
		std::array<u8, 6> mac;
	};
	row const rows[] = {
		{ "<device tag=\":x\" interface=\"2\" mac=\"00:1a:2b:3c:4d:5e\"/>", { "fake2" }, 2, given },
		{ "<device tag=\":x\" interface=\"2\" mac=\"00:1A:2B:3C:4D:5E\"/>", { "fake2" }, 2, given },
		// a text of another length, or of the right length in another form
		{ "<device tag=\":x\" interface=\"2\" mac=\"00:1a:2b:3c:4d:5\"/>", { "fake2" }, 2, START_MAC },
		{ "<device tag=\":x\" interface=\"2\" mac=\"00-1a-2b-3c-4d-5e\"/>", { "fake2" }, 2, START_MAC },
		{ "<device tag=\":x\" interface=\"2\" mac=\"00:1a:2b:3c:4d:5g\"/>", { "fake2" }, 2, START_MAC },
		{ "<device tag=\":x\" interface=\"2\" mac=\"+0:1a:2b:3c:4d:5e\"/>", { "fake2" }, 2, START_MAC },
		// no interface is the first adapter, and so is one that is no number
		{ "<device tag=\":x\"/>", { "fake0" }, 0, START_MAC },
		{ "<device tag=\":x\" interface=\"two\"/>", { "fake0" }, 0, START_MAC },
		// indices no adapter has
		{ "<device tag=\":x\" interface=\"99999999999\"/>", { }, -1, START_MAC },
		{ "<device tag=\":x\" interface=\"-5\"/>", { }, -1, START_MAC },
		// tags that name no network device
		{ "<device interface=\"1\"/><device tag=\"\" interface=\"1\"/><device tag=\":y\" interface=\"1\"/><device tag=\"x\" interface=\"1\"/><device tag=\":X\" interface=\"1\"/>", { }, -1, START_MAC },
		// every element applies, in order
		{ "<device tag=\":x\" interface=\"1\" mac=\"00:1a:2b:3c:4d:5e\"/><other/><device tag=\":x\" interface=\"2\"/>", { "fake1", "fake2" }, 2, given },
	};
	// A new machine for each row, so each begins with START_MAC and no adapter chosen.
	for (row const &r : rows)
	{
		m_folder.write("cfg/nettest.cfg", document("nettest", "<network>" + r.elements + "</network>\n"));
		start();
		// Only openings caused by reading the file are to count.
		g_opened.clear();
		m_machine->configuration().read_all_files();
		EXPECT_EQ(r.opened, g_opened) << r.elements;
		EXPECT_EQ(r.index, network().interface_index()) << r.elements;
		EXPECT_EQ(r.mac, mac()) << r.elements;
		// the adapter open at the end was given the address
		if (!r.opened.empty())
		{
			// In the last row the element that opens fake2 carries no "mac", yet fake2 must have
			// received the address set by the element before it.
			EXPECT_EQ(r.mac, g_station[r.opened.back()]) << r.elements;
		}
	}
}

TEST_F(NetworkSettings, AMissingAdapterIsLoggedAndSavedAsNone)
{
	m_folder.write("cfg/nettest.cfg", document("nettest", "<network><device tag=\":x\" interface=\"9\" mac=\"0A:0B:0C:0D:0E:0F\"/></network>\n"));
	start();
	m_machine->configuration().read_all_files();
	EXPECT_NE(std::string::npos, m_log.find("[:x] Network interface 9 not found\n")) << m_log;
	EXPECT_EQ(-1, network().interface_index());

	m_machine->configuration().write_all_files();
	std::string const saved = m_folder.read("cfg/nettest.cfg");
	// The index asked for, 9, is not kept, while the address is, rewritten from 0A to 0a. The
	// match includes the line ends and the indentation.
	EXPECT_NE(std::string::npos, saved.find("<network>\r\n            <device tag=\":x\" interface=\"-1\" mac=\"0a:0b:0c:0d:0e:0f\" />\r\n        </network>")) << saved;

	// the saved settings come back in the next run
	m_folder.write("cfg/nettest.cfg", document("nettest", "<network><device tag=\":x\" interface=\"1\" mac=\"0a:0b:0c:0d:0e:0f\"/></network>\n"));
	start();
	m_machine->configuration().read_all_files();
	m_machine->configuration().write_all_files();
	// A fresh machine is back at START_MAC, so the address checked below can only come from the
	// file.
	start();
	g_opened.clear();
	m_machine->configuration().read_all_files();
	EXPECT_EQ(std::vector<std::string>{ "fake1" }, g_opened);
	// The extra parentheses keep the commas inside the braces from splitting the macro's
	// arguments.
	EXPECT_EQ((std::array<u8, 6>{ 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f }), mac());
}

TEST_F(NetworkSettings, DefaultCfgIsNeitherReadNorWrittenAndASystemWithoutNetworkWritesNoSection)
{
	// The same element in nettest.cfg would open fake2 and set the address.
	m_folder.write("cfg/default.cfg", document("default", "<network><device tag=\":x\" interface=\"2\" mac=\"00:1a:2b:3c:4d:5e\"/></network>\n"));
	start();
	g_opened.clear();
	m_machine->configuration().read_all_files();
	EXPECT_TRUE(g_opened.empty());
	EXPECT_EQ(-1, network().interface_index());

	m_machine->configuration().write_all_files();
	EXPECT_EQ(std::string::npos, m_folder.read("cfg/default.cfg").find("<device tag")) << m_folder.read("cfg/default.cfg");
	// The section is written even when nothing was configured, with -1 and the device's starting
	// address.
	EXPECT_NE(std::string::npos, m_folder.read("cfg/nettest.cfg").find("<device tag=\":x\" interface=\"-1\" mac=\"02:00:00:00:00:01\" />"));

	start(driver_nonet);
	m_machine->configuration().write_all_files();
	// Searching for the bare word works because the system's name, "nonet", does not contain it.
	EXPECT_EQ(std::string::npos, m_folder.read("cfg/nonet.cfg").find("network")) << m_folder.read("cfg/nonet.cfg");
}

TEST(NetworkMacText, WrittenInLowerCaseAndReadOnlyInItsOwnForm)
{
	u8 const bytes[6] = { 0xde, 0xad, 0xbe, 0xef, 0x00, 0x7f };
	EXPECT_EQ("de:ad:be:ef:00:7f", network_manager::mac_text(bytes));

	u8 read[6] = { 1, 2, 3, 4, 5, 6 };
	EXPECT_TRUE(network_manager::parse_mac_text("DE:ad:BE:ef:00:7F", read));
	EXPECT_EQ(0, std::memcmp(bytes, read, 6));
	// Too short, too long, a space for a colon, a leading space, a letter that is no hex digit,
	// and empty.
	for (char const *text : { "de:ad:be:ef:00:7", "de:ad:be:ef:00:7f:", "de:ad:be:ef:00 7f", " e:ad:be:ef:00:7f", "de:ad:be:ef:00:x7", "" })
	{
		u8 kept[6] = { 1, 2, 3, 4, 5, 6 };
		EXPECT_FALSE(network_manager::parse_mac_text(text, kept)) << text;
		// A refused text leaves the whole target alone: "de:ad:be:ef:00:x7" has five good pairs
		// before the bad one, yet the first byte must still be 1, not 0xde.
		EXPECT_EQ(1, kept[0]) << text;
		EXPECT_EQ(6, kept[5]) << text;
	}
}
