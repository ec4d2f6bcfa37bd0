// TAP-Windows adapters found in a registry.

#include "modules/netdev/taptun.h"

#include "../fake_registry.h"

#include <gtest/gtest.h>

namespace {

// Fills a fake registry with four network class entries and checks which of them
// taptun_find_adapters lists, in what order and with what connection name. An adapter is picked by
// the ComponentId under its class key, and its NetCfgInstanceId then leads to the name under the
// network key.
TEST(TapWindows, AdaptersOfTheTapComponent)
{
	std::u16string const classes = u"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
	std::u16string const network = u"SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\";
	vorn_test::fake_registry registry;
	registry.value(classes + u"\\0000", u"ComponentId", u"pci\\ven_8086");
	registry.value(classes + u"\\0001", u"ComponentId", u"tap0901");
	registry.value(classes + u"\\0001", u"NetCfgInstanceId", u"{AAAA}");
	registry.value(classes + u"\\0002", u"ComponentId", u"TAP0901");     // case counts
	registry.value(classes + u"\\0002", u"NetCfgInstanceId", u"{CCCC}");
	registry.value(classes + u"\\0003", u"ComponentId", u"tap0901");
	registry.value(classes + u"\\0003", u"NetCfgInstanceId", u"{BBBB}");
	// Only {AAAA} gets a Connection key. {BBBB} must be listed all the same, so a missing name may
	// not drop an adapter.
	registry.value(network + u"{AAAA}\\Connection", u"Name", u"Ethernet 2");

	std::vector<taptun_adapter> const adapters = taptun_find_adapters(registry);
	ASSERT_EQ(2u, adapters.size());
	EXPECT_EQ(u"{AAAA}", adapters[0].guid);
	EXPECT_EQ(u"Ethernet 2", adapters[0].connection_name);
	EXPECT_EQ(u"{BBBB}", adapters[1].guid);
	EXPECT_EQ(u"", adapters[1].connection_name);    // listed without a name

	EXPECT_TRUE(taptun_find_adapters(vorn_test::fake_registry()).empty());
	EXPECT_TRUE(taptun_find_adapters(host_registry::local_machine()).empty());
}

} // anonymous namespace
