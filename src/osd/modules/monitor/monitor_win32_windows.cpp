// Monitors of the Windows host: "win32" through the window manager's monitor
// enumeration, "dxgi" through the outputs of the DXGI adapters (dxgi.dll
// loaded at run time).  Both look monitors up by handle with the window
// manager, and fall back to one primary 1024 x 768 monitor when the host
// reports none.

#include "modules/monitor/monitor_module.h"
#include "modules/provider_creators.h"

#include "windows/host/winwindow.h"

#include "osdprint.h"
#include "osdlib.h"
#include "windows/winutil.h"

#include <dxgi.h>

namespace {

// Lists the displays of a Windows host and finds the one under a rectangle or window. The two
// providers differ only in where their monitor handles come from; both pass them to
// add_host_monitor, which asks the window manager for the geometry, and then call finish_list.
// Lookups run the other way, from the window manager's handle to the entry stored under the same
// value, and return null until start has succeeded.
class win_monitor_module_base : public monitor_module_base
{
public:
	monitor_ptr find_by_rect(osd_rect const &rect) override
	{
		if (!m_initialized)
			return nullptr;
		RECT const r{ rect.left(), rect.top(), rect.right(), rect.bottom() };
		return find_or_first(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST));
	}

	monitor_ptr find_for_window(osd_window const &window) override
	{
		if (!m_initialized)
			return nullptr;
		// The cast is unchecked, so the window passed in must be a win_window_info. One that has
		// no host window yet gets the primary monitor.
		HWND const wnd = static_cast<win_window_info const &>(window).platform_window();
		if (!wnd)
			return find_or_first(::MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY));
		return find_or_first(::MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST));
	}

protected:
	using monitor_module_base::monitor_module_base;

	// a monitor of the window manager as the list holds it
	void add_host_monitor(HMONITOR handle, std::string const &name)
	{
		MONITORINFOEXW info{};
		// GetMonitorInfoW reads cbSize to learn which structure it was given; the size of the
		// extended one makes it fill in szDevice as well.
		info.cbSize = sizeof(info);
		if (!::GetMonitorInfoW(handle, &info))
			return;
		RECT const &p = info.rcMonitor, &w = info.rcWork;
		// Windows gives edges where osd_rect holds a size: left 1920 and right 3840 become x 1920
		// and width 1920. An empty name is replaced by the device name just read.
		add_monitor(u64(reinterpret_cast<std::uintptr_t>(handle)), name.empty() ? osd_win::utf8(info.szDevice) : name,
				osd_rect{ p.left, p.top, p.right - p.left, p.bottom - p.top }, osd_rect{ w.left, w.top, w.right - w.left, w.bottom - w.top },
				(info.dwFlags & MONITORINFOF_PRIMARY) != 0);
	}

private:
	monitor_ptr find_or_first(HMONITOR handle)
	{
		if (monitor_ptr found = find_by_handle(u64(reinterpret_cast<std::uintptr_t>(handle))))
			return found;
		// A handle can be missing from the index, for instance when a display was attached after
		// the enumeration; the first entry then serves.
		return m_list.empty() ? nullptr : m_list.front();
	}
};


class win32_monitor_module : public win_monitor_module_base
{
public:
	win32_monitor_module() : win_monitor_module_base("monitorprovider", "win32") { }

	int enumerate_monitors() override
	{
		::EnumDisplayMonitors(nullptr, nullptr, [] (HMONITOR handle, HDC, LPRECT, LPARAM param) -> BOOL
				{
					// A callback for the C interface cannot capture, so the module travels through
					// the LPARAM. The pointer stays valid because EnumDisplayMonitors returns only
					// after its last callback.
					reinterpret_cast<win32_monitor_module *>(param)->add_host_monitor(handle, std::string());
					// Returning FALSE would end the enumeration at this monitor.
					return TRUE;
				}, reinterpret_cast<LPARAM>(this));
		finish_list();
		return 0;
	}
};


class dxgi_monitor_module : public win_monitor_module_base
{
public:
	dxgi_monitor_module()
		: win_monitor_module_base("monitorprovider", "dxgi")
		, m_dxgi(osd::dynamic_module::open_first({ "dxgi.dll" }))
		, m_create_factory(m_dxgi->bind<create_factory_fn>("CreateDXGIFactory1"))
	{
	}

	bool is_available() const override { return m_create_factory != nullptr; }

	int enumerate_monitors() override
	{
		IDXGIFactory1 *factory = nullptr;
		if (!m_create_factory || FAILED(m_create_factory(IID_IDXGIFactory1, reinterpret_cast<void **>(&factory))) || !factory)
		{
			osd_print_verbose("Monitor: CreateDXGIFactory1 failed\n");
			// A nonzero result keeps start from marking the module as initialized.
			return -1;
		}
		IDXGIAdapter1 *adapter = nullptr;
		for (UINT a = 0; factory->EnumAdapters1(a, &adapter) != DXGI_ERROR_NOT_FOUND; ++a)
		{
			IDXGIOutput *output = nullptr;
			for (UINT o = 0; adapter->EnumOutputs(o, &output) != DXGI_ERROR_NOT_FOUND; ++o)
			{
				DXGI_OUTPUT_DESC desc;
				// An output that is not part of the desktop has no place in the window manager's
				// layout and is left out.
				if (SUCCEEDED(output->GetDesc(&desc)) && desc.AttachedToDesktop)
					add_host_monitor(desc.Monitor, osd_win::utf8(desc.DeviceName));
				// Each successful EnumOutputs hands over a reference, so skipped outputs are
				// released too. The same holds for the adapter, once its outputs are done.
				output->Release();
			}
			adapter->Release();
		}
		factory->Release();
		finish_list();
		return 0;
	}

private:
	using create_factory_fn = HRESULT (WINAPI *)(REFIID, void **);
	// Members are initialized in declaration order, so the library must stay declared before the
	// function bound from it.
	osd::dynamic_module::ptr m_dxgi;
	create_factory_fn m_create_factory = nullptr;
};

} // anonymous namespace

osd_module::ptr make_win32_monitor_module()
{
	return std::make_unique<win32_monitor_module>();
}

osd_module::ptr make_dxgi_monitor_module()
{
	return std::make_unique<dxgi_monitor_module>();
}
