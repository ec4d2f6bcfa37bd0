// What the TAP network device providers of every host share: the received
// frame as the emulated interface expects it, the open device, the provider,
// and the TAP-Windows adapters listed in a host registry.

#include "modules/netdev/taptun.h"

#include "modules/host_registry.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

// Turns raw TAP reads into frames for the emulated interface and publishes the host's adapters.
// taptun_netdev::receive_frame reads through the host's read_frame, then pads and checksums in
// place here: 42 bytes gain 18 zeros, the checksum covers all 60, and 64 is returned.
// taptun_module calls the host's lister at each start, so the adapters are looked up afresh, and
// its stop clears the whole shared list.
int taptun_complete_frame(u8 *buffer, int length)
{
	if (length < 60)
	{
		std::memset(buffer + length, 0, std::size_t(60 - length));
		length = 60;
	}
	// the frame check sequence, least significant byte first
	uLong const fcs = crc32(crc32(0L, Z_NULL, 0), buffer, uInt(length));
	buffer[length + 0] = u8(fcs >> 0);
	buffer[length + 1] = u8(fcs >> 8);
	buffer[length + 2] = u8(fcs >> 16);
	buffer[length + 3] = u8(fcs >> 24);
	return length + 4;
}

void taptun_netdev::set_station_address(u8 const *mac)
{
	std::memcpy(m_mac, mac, sizeof(m_mac));
}

int taptun_netdev::receive_frame(u8 **frame)
{
	// The same member buffer is passed each time, which a read left outstanding between calls
	// relies on. Its 4 bytes beyond MAX_FRAME hold the checksum of a full 2048-byte frame.
	int const got = read_frame(m_buffer, MAX_FRAME);
	if (got <= 0)
		return 0;
	*frame = m_buffer;
	return taptun_complete_frame(m_buffer, std::min(got, MAX_FRAME));
}


taptun_module::taptun_module(adapter_lister list, create_netdev create)
	: osd_module("netdevprovider", "taptun")
	, m_list(list)
	, m_create(create)
{
}

int taptun_module::start(osd_options const &options)
{
	for (taptun_adapter_name const &adapter : m_list())
		osd_netdev_add_adapter(adapter.name.c_str(), adapter.description.c_str(), m_create);
	return 0;
}

void taptun_module::stop()
{
	osd_netdev_clear_adapters();
}


std::vector<taptun_adapter> taptun_find_adapters(host_registry const &registry)
{
	static std::u16string const adapters = u"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
	static std::u16string const network = u"SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\";

	std::vector<taptun_adapter> result;
	if (!registry.has_key(adapters))
		return result;
	// Subkeys are numbered from 0, and the first index without a name ends the walk.
	for (std::uint32_t i = 0; ; ++i)
	{
		std::optional<std::u16string> const sub = registry.subkey_name(adapters, i);
		if (!sub)
			break;
		std::u16string const key = adapters + u"\\" + *sub;
		// A missing ComponentId reads as empty text and so fails the exact comparison.
		if (registry.read_text(key, u"ComponentId").value_or(std::u16string()) == u"tap0901")
			result.push_back(taptun_adapter{ registry.read_text(key, u"NetCfgInstanceId").value_or(std::u16string()), std::u16string() });
	}
	for (taptun_adapter &adapter : result)
		adapter.connection_name = registry.read_text(network + adapter.guid + u"\\Connection", u"Name").value_or(std::u16string());
	return result;
}
