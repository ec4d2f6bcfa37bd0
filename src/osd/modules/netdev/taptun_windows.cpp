// Host network devices through TAP-Windows adapters: the adapters of
// component "tap0901" found in the registry, opened as overlapped device
// files.  One read stays outstanding and is polled without waiting, so the
// receive path never blocks; only a transmit waits for its write.

#include "modules/netdev/netdev_module.h"
#include "modules/netdev/osdnetdev.h"
#include "modules/netdev/taptun.h"

#include "modules/host_registry.h"
#include "modules/provider_creators.h"

#include "strconv.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// the media status control code of the adapter driver
constexpr DWORD TAP_IOCTL_SET_MEDIA_STATUS = 0x220018;

// Keeps at most one overlapped read in flight. Windows writes into m_read and the frame buffer
// while it is pending, so neither may move or be freed until it has finished.
class netdev_tap : public taptun_netdev
{
public:
	netdev_tap(char const *name, device_network_interface *ifdev, int rate)
		: taptun_netdev(ifdev, rate)
	{
		std::u16string const path = u"\\\\.\\Global\\" + wide_from_utf8(name) + u".tap";
		m_handle = CreateFileW(reinterpret_cast<wchar_t const *>(path.c_str()), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_SYSTEM | FILE_FLAG_OVERLAPPED, nullptr);
		if (m_handle == INVALID_HANDLE_VALUE)
			return;
		ULONG status = 1;
		DWORD returned = 0;
		DeviceIoControl(m_handle, TAP_IOCTL_SET_MEDIA_STATUS, &status, sizeof(status), &status, sizeof(status), &returned, nullptr);
		// A manual-reset event stays signalled after completion until it is reset for the next
		// read.
		m_read.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
	}

	~netdev_tap() override
	{
		if (m_handle != INVALID_HANDLE_VALUE)
		{
			if (m_read_pending)
			{
				// CancelIo only requests cancellation, and only for requests issued by the calling
				// thread. The waiting GetOverlappedResult then makes sure the driver has finished
				// with the members before they are destroyed.
				CancelIo(m_handle);
				DWORD ignored = 0;
				GetOverlappedResult(m_handle, &m_read, &ignored, TRUE);
			}
			CloseHandle(m_handle);
		}
		if (m_read.hEvent)
			CloseHandle(m_read.hEvent);
	}

	int transmit_frame(u8 const *frame, int length) override
	{
		if ((m_handle == INVALID_HANDLE_VALUE) || (length <= 0))
			return 0;
		OVERLAPPED write{};
		// The write has its own event, so waiting for it cannot be confused with the read pending
		// on the same handle. The wait also keeps the local OVERLAPPED and the caller's frame
		// alive until the write ends.
		write.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
		DWORD written = 0;
		int result = 0;
		if (WriteFile(m_handle, frame, DWORD(length), &written, &write))
			result = int(written);
		else if ((GetLastError() == ERROR_IO_PENDING) && GetOverlappedResult(m_handle, &write, &written, TRUE))
			result = int(written);
		if (write.hEvent)
			CloseHandle(write.hEvent);
		return result;
	}

protected:
	int read_frame(u8 *buffer, int size) override
	{
		if (m_handle == INVALID_HANDLE_VALUE)
			return 0;
		DWORD got = 0;
		// A pending read fills the buffer given when it was started, so callers must keep passing
		// the same one. Typically one poll starts the read and returns 0, a later one collects 60
		// bytes and returns 60, and the call after that starts the next read.
		if (m_read_pending)
		{
			if (!GetOverlappedResult(m_handle, &m_read, &got, FALSE))
			{
				if (GetLastError() == ERROR_IO_INCOMPLETE)
					return 0;
				// The read has ended with an error; clearing the flag lets the next call issue a
				// new one.
				m_read_pending = false;
				return 0;
			}
			m_read_pending = false;
		}
		else
		{
			ResetEvent(m_read.hEvent);
			if (!ReadFile(m_handle, buffer, DWORD(size), &got, &m_read))
			{
				if (GetLastError() == ERROR_IO_PENDING)
					m_read_pending = true;
				return 0;
			}
		}
		return int(std::min<DWORD>(got, DWORD(size)));
	}

private:
	HANDLE m_handle = INVALID_HANDLE_VALUE;
	OVERLAPPED m_read{};
	bool m_read_pending = false;
};

std::unique_ptr<osd_netdev> create_tap(char const *name, device_network_interface *ifdev, int rate)
{
	return std::make_unique<netdev_tap>(name, ifdev, rate);
}

// every TAP-Windows adapter, opened by its instance GUID
std::vector<taptun_adapter_name> host_adapters()
{
	std::vector<taptun_adapter_name> result;
	// The GUID becomes the name that the device path is built from, and the connection name is
	// only the description.
	for (taptun_adapter const &adapter : taptun_find_adapters(host_registry::local_machine()))
		result.push_back(taptun_adapter_name{ utf8_from_wide_view(adapter.guid), utf8_from_wide_view(adapter.connection_name) });
	return result;
}

} // anonymous namespace

osd_module::ptr make_taptun_module()
{
	return std::make_unique<taptun_module>(&host_adapters, &create_tap);
}
