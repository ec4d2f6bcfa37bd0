// What the Windows providers know of the emulation windows.

#include "modules/host_window.h"

#include <windows.h>

namespace {

// Answers questions about the first emulation window, through the installed functions where they
// are set. Without them the handle comes from a search of the top-level windows, the menu answer
// builds on that handle, and "attached" is simply false.
host_window_queries g_queries;

struct search
{
	DWORD process;
	HWND found;
};

BOOL CALLBACK find_program_window(HWND window, LPARAM param)
{
	auto *const s = reinterpret_cast<search *>(param);
	DWORD process = 0;
	GetWindowThreadProcessId(window, &process);
	if (process != s->process)
		return TRUE;
	wchar_t name[16];
	// A longer class name is cut to 15 characters, which still cannot equal the four of "VORN".
	if (GetClassNameW(window, name, 16) && !lstrcmpW(name, L"VORN"))
	{
		s->found = window;
		return FALSE;
	}
	return TRUE;
}

} // anonymous namespace

void set_host_window_queries(host_window_queries const &queries)
{
	g_queries = queries;
}

void *first_host_window()
{
	// An installed function has the last word: if it returns null, no search follows.
	if (g_queries.first_window_handle)
		return g_queries.first_window_handle();
	search s{ GetCurrentProcessId(), nullptr };
	EnumWindows(&find_program_window, reinterpret_cast<LPARAM>(&s));
	return s.found;
}

bool first_host_window_attached()
{
	return g_queries.first_window_attached && g_queries.first_window_attached();
}

bool first_host_window_has_menu()
{
	if (g_queries.first_window_has_menu)
		return g_queries.first_window_has_menu();
	HWND const window = HWND(first_host_window());
	return window && GetMenu(window);
}
