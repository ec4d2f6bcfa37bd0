// What the Windows host code shares: UTF-8 text as the host's wide text
// (UTF-16 in wchar_t, converted by the one conversion every host uses) and
// the last Win32 error as an error condition.
#pragma once

#include "strconv.h"
#include "winerrors.h"

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <winsock2.h>
#include <windows.h>
// the COM headers' "interface" would rename the core's member of that name
#undef interface

namespace osd_win {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide text is UTF-16");

inline std::wstring wide(std::string_view text)
{
	std::u16string const converted = wide_from_utf8_view(text);
	return std::wstring(reinterpret_cast<wchar_t const *>(converted.data()), converted.size());
}

inline std::string utf8(std::wstring_view text)
{
	return utf8_from_wide_view(std::u16string_view(reinterpret_cast<char16_t const *>(text.data()), text.size()));
}

inline std::string utf8(wchar_t const *text)
{
	return text ? utf8(std::wstring_view(text)) : std::string();
}

inline std::error_condition last_error() noexcept
{
	return win_error_condition(::GetLastError());
}

// The UTF-8 arguments of the process, from its wide command line; the
// first is the program.
std::vector<std::string> utf8_command_line();

// Waits until what was written to standard output so far has been handed
// to its console or pipe (src/osd/base/windows/winconsole.cpp relays it):
// the line editor's writes reach the console before its next key is read
// and before the console's modes change back.
void console_output_handed_over() noexcept;

// The module the program's own code is in: the instance of its window
// classes and windows.
HINSTANCE module_instance() noexcept;

// Destroys a top-level window without hiding it first.  DestroyWindow hides
// a visible window before it destroys it, and Wine's X11 driver holds a hide
// until the window manager has taken the window (two seconds on a display
// with none, for each window): the window stops being visible in its style
// alone, so that the destroy only takes the window down.  Its children go
// with it, as DestroyWindow's always do.
void destroy_window_at_once(HWND window) noexcept;

// A message box with UTF-8 texts (null stays null).
int message_box_utf8(HWND owner, char const *text, char const *caption, UINT type);

} // namespace osd_win
