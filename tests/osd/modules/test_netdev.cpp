// Host network devices: the adapter list, the TAP provider's frame
// completion, device listing and adapter list, and opening by index.

#include "modules/netdev/netdev_module.h"
#include "modules/netdev/taptun.h"
#include "modules/provider_creators.h"
#include "osdoptions.h"

#include "../scratch_folder.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Checks the host network layer from the shared adapter list up to whole received frames. Adapters
// enter one process-wide list, by hand or when a TAP provider starts, and are printed or opened by
// index from there. Because the list outlives a test, tests that count its entries clear it first
// or stop the provider that filled it. Received frames come from a scripted device, so the frame
// tests need no host adapter.
TEST(Netdev, AdapterListAndPrinting)
{
	osd_netdev_clear_adapters();
	testing::internal::CaptureStdout();
	osd_netdev_print_adapters();
	EXPECT_EQ("No network adapters were found\n", testing::internal::GetCapturedStdout());

	std::string const longname(300, 'n');
	osd_netdev_add_adapter("tap0", "First", nullptr);
	osd_netdev_add_adapter(longname.c_str(), nullptr, nullptr);
	auto const &list = osd_netdev_adapter_list();
	ASSERT_EQ(2, osd_netdev_adapter_count());
	EXPECT_EQ(0, list[0]->id);
	EXPECT_EQ(1, list[1]->id);
	EXPECT_EQ(255u, std::string(list[1]->name).size());
	EXPECT_STREQ("(no name)", list[1]->description);

	testing::internal::CaptureStdout();
	osd_netdev_print_adapters();
	EXPECT_EQ("Available network adapters:\n    First\n    (no name)\n", testing::internal::GetCapturedStdout());

	EXPECT_EQ(nullptr, osd_netdev_open(7, nullptr, 1));
	osd_netdev_clear_adapters();
	EXPECT_EQ(0, osd_netdev_adapter_count());
}

TEST(Taptun, ShortFramesArePaddedAndChecked)
{
	struct row { int length; int delivered; };
	for (row const r : { row{ 42, 64 }, row{ 60, 64 }, row{ 1514, 1518 }, row{ 1, 64 } })
	{
		// The 0xEE fill makes missing padding show: a byte the completion leaves unwritten would
		// read 0xEE, not 0. A 42-byte frame gets 18 zeros up to 60, then 4 checksum bytes, giving
		// 64.
		std::vector<u8> buffer(2048 + 4, 0xEE);
		for (int i = 0; i < r.length; ++i)
			buffer[i] = u8(i * 7);
		EXPECT_EQ(r.delivered, taptun_complete_frame(buffer.data(), r.length)) << r.length;
		int const padded = r.delivered - 4;
		for (int i = r.length; i < padded; ++i)
			EXPECT_EQ(0, buffer[i]) << r.length;
		// The checksum covers the padding too and is stored low byte first.
		uLong const fcs = crc32(0L, buffer.data(), uInt(padded));
		EXPECT_EQ(u8(fcs), buffer[padded]);
		EXPECT_EQ(u8(fcs >> 24), buffer[padded + 3]);
	}
}

TEST(Taptun, ListsOnlyTapDevices)
{
	vorn_test::scratch_folder sys;
	sys.write("eth0/address", "00:11:22:33:44:55\n");
	sys.write("tun0/tun_flags", "0x1001\n");    // a TUN device
	sys.write("tap1/tun_flags", "0x1002\n");
	sys.write("tap0/tun_flags", "0x5002\n");
	// Both tap entries are found although their flags differ in the high bits, and they come back
	// sorted though tap1 was written first. An entry with no tun_flags file is passed over.
	EXPECT_EQ((std::vector<std::string>{ "tap0", "tap1" }), taptun_list_devices(sys.path()));
	EXPECT_TRUE(taptun_list_devices(sys.file("missing")).empty());
}

TEST(Taptun, ProviderFillsAndEmptiesTheList)
{
	osd_options options;
	osd_module::ptr module = make_taptun_module();
	EXPECT_EQ(0, module->start(options));
	// On a host without TAP devices this loop has nothing to check.
	for (auto const &entry : osd_netdev_adapter_list())
		EXPECT_TRUE(entry->func);
	module->stop();
	EXPECT_EQ(0, osd_netdev_adapter_count());
}

// a TAP device whose reads hand out the given lengths in turn
class scripted_tap : public taptun_netdev
{
public:
	scripted_tap(std::vector<int> lengths) : taptun_netdev(nullptr, 0), m_lengths(lengths) { }

	int asked = 0;

protected:
	// Returns the scripted length unchanged, even when negative or above size, but writes at most
	// size bytes. Once the script runs out, each read gives 0.
	int read_frame(u8 *buffer, int size) override
	{
		asked = size;
		if (m_lengths.empty())
			return 0;
		int const length = m_lengths.front();
		m_lengths.erase(m_lengths.begin());
		for (int i = 0; i < std::min(std::max(length, 0), size); ++i)
			buffer[i] = 0x55;
		return length;
	}

private:
	std::vector<int> m_lengths;
};

TEST(Taptun, ReceivedFramesAreCompletedAndNothingIsNoFrame)
{
	// a read longer than the buffer counts as the buffer's length
	scripted_tap tap({ 42, 0, -1, 1514, 5000 });
	// The 5000-byte read is cut to 2048, so 2052 are delivered with the checksum. The sixth entry
	// reads past the script's end.
	struct { int delivered; } const expected[] = { { 64 }, { 0 }, { 0 }, { 1518 }, { 2052 }, { 0 } };
	for (auto const &e : expected)
	{
		u8 *frame = nullptr;
		EXPECT_EQ(e.delivered, tap.receive_frame(&frame));
		if (!e.delivered)
			EXPECT_EQ(nullptr, frame);
		else
		{
			EXPECT_EQ(0x55, frame[0]);
			uLong const fcs = crc32(0L, frame, uInt(e.delivered - 4));
			EXPECT_EQ(u8(fcs), frame[e.delivered - 4]);
		}
	}
	EXPECT_EQ(taptun_netdev::MAX_FRAME, tap.asked);
}

// Ignores its arguments, so opening an adapter needs no real device.
std::unique_ptr<osd_netdev> open_scripted(char const *name, device_network_interface *ifdev, int rate)
{
	return std::make_unique<scripted_tap>(std::vector<int>{});
}

std::vector<taptun_adapter_name> two_adapters()
{
	return { { "{AAAA}", "Ethernet 2" }, { "{BBBB}", "" } };
}

TEST(Taptun, ProviderListsTheHostAdaptersAndForgetsThemWhenStopped)
{
	osd_netdev_clear_adapters();
	osd_options options;
	taptun_module module(&two_adapters, &open_scripted);
	EXPECT_EQ("taptun", module.name());
	EXPECT_EQ(0, module.start(options));
	auto const &list = osd_netdev_adapter_list();
	ASSERT_EQ(2, osd_netdev_adapter_count());
	EXPECT_STREQ("{AAAA}", list[0]->name);
	EXPECT_STREQ("Ethernet 2", list[0]->description);
	EXPECT_STREQ("{BBBB}", list[1]->name);
	// Index 1 is the second listed adapter, opened through open_scripted.
	EXPECT_NE(nullptr, osd_netdev_open(1, nullptr, 0));
	module.stop();
	EXPECT_EQ(0, osd_netdev_adapter_count());
}

} // anonymous namespace
