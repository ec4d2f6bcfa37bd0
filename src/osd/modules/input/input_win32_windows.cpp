// The "win32" input providers: the keyboard, mouse and light guns read from
// the window messages of the emulation windows.

#include "input_module.h"

#include "windows/host/winwindow.h"

#include "modules/provider_creators.h"
#include "osdoptions.h"
#include "windows/winutil.h"

#include "input/inputdev.h"
#include "runtime/machine.h"

#include "strformat.h"


namespace {

//**************************************************************************
//  KEYBOARD
//**************************************************************************

// the host's name of the key at a scan-code index, else its number
std::string key_name(int index)
{
	wchar_t name[100];
	LONG const lparam = LONG(((index & 0x7f) | ((index & 0x80) << 1)) << 16);
	int const length = ::GetKeyNameTextW(lparam, name, 100);
	if (length > 0)
		return osd_win::utf8(std::wstring_view(name, std::size_t(length)));
	return util::string_format("Scan%03d", index);
}


//**************************************************************************
//  MOUSE
//**************************************************************************

// the first emulation window's handle; null without one
HWND first_window()
{
	auto const &windows = osd_window_list();
	return windows.empty() ? nullptr : static_cast<win_window_info &>(*windows.front()).platform_window();
}

class win32_mouse_device : public window_mouse_device
{
public:
	using window_mouse_device::window_mouse_device;

	void clear_state() override
	{
		m_last_x = m_last_y = 0;
		m_centred = false;
		window_mouse_device::clear_state();
	}

protected:
	void read_pointer() override
	{
		// the hidden pointer's movement from the window centre, then back
		// to the centre; a showing pointer keeps the last reading
		CURSORINFO cursor{};
		cursor.cbSize = sizeof(cursor);
		if (!::GetCursorInfo(&cursor) || (cursor.flags & CURSOR_SHOWING))
			return;
		// after a clear there is no re-centre point yet: the first reading
		// would measure from the screen's corner, so it moves nothing
		m_x = m_centred ? (cursor.ptScreenPos.x - m_last_x) * INPUT_RELATIVE_PER_PIXEL : 0;
		m_y = m_centred ? (cursor.ptScreenPos.y - m_last_y) * INPUT_RELATIVE_PER_PIXEL : 0;
		HWND const wnd = first_window();
		RECT rect;
		if (!wnd || !::GetWindowRect(wnd, &rect))
			return;
		m_last_x = rect.left + (rect.right - rect.left) / 2;
		m_last_y = rect.top + (rect.bottom - rect.top) / 2;
		m_centred = true;
		::SetCursorPos(m_last_x, m_last_y);
	}

private:
	std::int32_t m_last_x = 0;
	std::int32_t m_last_y = 0;
	bool m_centred = false;
};

class mouse_input_win32 : public window_mouse_module
{
public:
	mouse_input_win32() : window_mouse_module("win32", "Win32 Mouse 1") { }

protected:
	window_mouse_device &create_mouse(running_machine &machine, std::string &&name) override
	{
		return create_device<win32_mouse_device>(machine, DEVICE_CLASS_MOUSE, std::string(name), std::move(name));
	}
};


//**************************************************************************
//  LIGHT GUN
//**************************************************************************

bool client_size(std::int32_t &width, std::int32_t &height)
{
	HWND const wnd = first_window();
	RECT client;
	if (!wnd || !::GetClientRect(wnd, &client))
		return false;
	width = client.right - client.left;
	height = client.bottom - client.top;
	return true;
}

bool pointer_over_client(std::int32_t &x, std::int32_t &y, std::int32_t &width, std::int32_t &height)
{
	HWND const wnd = first_window();
	POINT where;
	if (!wnd || !::GetCursorPos(&where) || !::ScreenToClient(wnd, &where) || !client_size(width, height))
		return false;
	x = where.x;
	y = where.y;
	return true;
}

} // anonymous namespace

osd_module::ptr make_keyboard_input_win32() { return std::make_unique<window_keyboard_module>("win32", "Win32 Keyboard 1", &key_name); }
osd_module::ptr make_mouse_input_win32() { return std::make_unique<mouse_input_win32>(); }
osd_module::ptr make_lightgun_input_win32() { return std::make_unique<window_lightgun_module>("win32", "Win32 Gun", &client_size, &pointer_over_client); }
