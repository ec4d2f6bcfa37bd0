// Core services of the host layer on Windows: the performance-counter
// clock in nanoseconds, sleeping, the debugger break, the process services, the command
// line and the program's module.

#include "osdcore.h"
#include "windows/winutil.h"

#include <shellapi.h>

#include <vector>


namespace {

// the performance counter's rate, fixed at boot
std::int64_t counter_frequency() noexcept
{
	// A function-local static, so the rate is queried once, on the first call, even when several
	// threads arrive together.
	static std::int64_t const frequency = [] ()
	{
		LARGE_INTEGER f;
		::QueryPerformanceFrequency(&f);
		return std::int64_t(f.QuadPart);
	}();
	return frequency;
}

} // anonymous namespace


osd_ticks_t osd_ticks() noexcept
{
	LARGE_INTEGER now;
	::QueryPerformanceCounter(&now);
	return osd_count_to_ticks(now.QuadPart, counter_frequency());
}

osd_ticks_t osd_ticks_per_second() noexcept
{
	return 1'000'000'000;
}

void osd_sleep(osd_ticks_t duration) noexcept
{
	if (duration <= 0)
		return;
	// whole milliseconds: anything shorter does not sleep
	osd_ticks_t const per_ms = osd_ticks_per_second() / 1000;
	// Rounded down: 2'500'000 ticks make 2 ms. The cap in the call below keeps a huge duration
	// from being truncated to a DWORD or from reaching INFINITE, which would never wake.
	osd_ticks_t const ms = duration / (per_ms ? per_ms : 1);
	::Sleep(DWORD((ms > 0x7fffffff) ? 0x7fffffff : ms));
}


bool osd_debugger_present() noexcept
{
	return ::IsDebuggerPresent();
}

void osd_debugger_break(char const *message) noexcept
{
	if (!::IsDebuggerPresent())
		return;
	if (message)
	{
		// Widening the text allocates and may throw. The exception ends here because the function
		// is noexcept and the break must still happen without the message.
		try
		{
			::OutputDebugStringW(osd_win::wide(message).c_str());
		}
		catch (...)
		{
		}
	}
	::DebugBreak();
}


void osd_terminate_process() noexcept
{
	::TerminateProcess(::GetCurrentProcess(), UINT(-1));
	// Keeps the calling thread from ever returning to its caller, which counts on this function
	// not coming back.
	for (;;)
		::Sleep(INFINITE);
}

int osd_process_id() noexcept
{
	return int(::GetCurrentProcessId());
}


std::vector<std::string> osd_win::utf8_command_line()
{
	std::vector<std::string> result;
	int count = 0;
	// The array and its strings are one block that LocalFree releases, so both the normal path and
	// the catch below free it exactly once. When the split fails the result is empty.
	LPWSTR *const args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
	if (!args)
		return result;
	try
	{
		result.reserve(std::size_t(count));
		for (int i = 0; i < count; ++i)
			result.push_back(utf8(args[i]));
	}
	catch (...)
	{
		::LocalFree(args);
		throw;
	}
	::LocalFree(args);
	return result;
}

HINSTANCE osd_win::module_instance() noexcept
{
	// The address of this very function lies in the image that contains it, and the allocation
	// base of that region is the image's module handle. This holds for a DLL too, where the
	// fallback would name the executable instead.
	MEMORY_BASIC_INFORMATION info;
	if (!::VirtualQuery(reinterpret_cast<void const *>(&module_instance), &info, sizeof(info)))
		return ::GetModuleHandleW(nullptr);
	return HINSTANCE(info.AllocationBase);
}

void osd_win::destroy_window_at_once(HWND window) noexcept
{
	if (!window)
		return;
	// Clears the visible bit directly in the style, without a ShowWindow call, so the window
	// already counts as hidden when it is destroyed.
	LONG_PTR const style = ::GetWindowLongPtrW(window, GWL_STYLE);
	if (style & WS_VISIBLE)
		::SetWindowLongPtrW(window, GWL_STYLE, style & ~LONG_PTR(WS_VISIBLE));
	::DestroyWindow(window);
}

int osd_win::message_box_utf8(HWND owner, char const *text, char const *caption, UINT type)
{
	// A null text or caption is passed on as null, not as an empty string: MessageBoxW puts its
	// default title in place of a null caption.
	std::wstring const wtext = text ? wide(text) : std::wstring();
	std::wstring const wcaption = caption ? wide(caption) : std::wstring();
	return ::MessageBoxW(owner, text ? wtext.c_str() : nullptr, caption ? wcaption.c_str() : nullptr, type);
}
