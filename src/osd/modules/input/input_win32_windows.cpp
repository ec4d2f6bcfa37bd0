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

#include <array>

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

class win32_mouse_device : public event_based_device<MouseButtonEventArgs>
{
public:
	using event_based_device::event_based_device;

	void poll_state() override
	{
		event_based_device::poll_state();
		// the hidden pointer's movement from the window centre, then back
		// to the centre; a showing pointer keeps the last reading
		CURSORINFO cursor{};
		cursor.cbSize = sizeof(cursor);
		if (!::GetCursorInfo(&cursor) || (cursor.flags & CURSOR_SHOWING))
			return;
		m_x = (cursor.ptScreenPos.x - m_last_x) * INPUT_RELATIVE_PER_PIXEL;
		m_y = (cursor.ptScreenPos.y - m_last_y) * INPUT_RELATIVE_PER_PIXEL;
		auto const &windows = osd_window_list();
		if (windows.empty())
			return;
		HWND const wnd = static_cast<win_window_info &>(*windows.front()).platform_window();
		RECT rect;
		if (!wnd || !::GetWindowRect(wnd, &rect))
			return;
		m_last_x = rect.left + (rect.right - rect.left) / 2;
		m_last_y = rect.top + (rect.bottom - rect.top) / 2;
		::SetCursorPos(m_last_x, m_last_y);
	}

	void clear_state() override
	{
		m_x = m_y = m_z = 0;
		m_last_x = m_last_y = 0;
		m_buttons.fill(0);
	}

	std::int32_t m_x = 0;
	std::int32_t m_y = 0;
	std::int32_t m_z = 0;
	std::array<u8, 8> m_buttons{};

protected:
	void apply_event(MouseButtonEventArgs const &event) override
	{
		if (event.button < 0 || event.button >= int(m_buttons.size()))
			return;
		m_buttons[event.button] = event.keydown ? 0x80 : 0x00;
		// the position is fresh when the press is seen
		if (event.keydown)
			module().poll_if_due(machine());
	}

private:
	std::int32_t m_last_x = 0;
	std::int32_t m_last_y = 0;
};

class mouse_input_win32 : public wininput_module
{
public:
	mouse_input_win32() : wininput_module(osd_options::MOUSEINPUT_PROVIDER, "win32") { }

	void enumerate_devices(running_machine &machine) override
	{
		// decided once: a mouse off at start stays without a device
		if (!started() || !mouse_enabled())
			return;
		auto &device = create_device<win32_mouse_device>(machine, DEVICE_CLASS_MOUSE, "Win32 Mouse 1", "Win32 Mouse 1");
		input_device &core = *device.core_device();
		core.add_item("X", ITEM_ID_XAXIS, &axis_item_value, &device.m_x);
		core.add_item("Y", ITEM_ID_YAXIS, &axis_item_value, &device.m_y);
		core.add_item(default_button_name(1), ITEM_ID_BUTTON1, &switch_item_value, &device.m_buttons[0]);
		core.add_item(default_button_name(2), ITEM_ID_BUTTON2, &switch_item_value, &device.m_buttons[1]);
	}

	bool consume_window_event(window_input_event kind, void const *data) override
	{
		if (!started() || !mouse_enabled() || kind != window_input_event::MOUSE_BUTTON)
			return false;
		auto const &args = *static_cast<MouseButtonEventArgs const *>(data);
		for (auto const &device : devices())
			static_cast<win32_mouse_device &>(*device).queue_events(&args, 1);
		return true;
	}
};


//**************************************************************************
//  LIGHT GUN
//**************************************************************************

HWND first_window()
{
	auto const &windows = osd_window_list();
	return windows.empty() ? nullptr : static_cast<win_window_info &>(*windows.front()).platform_window();
}

class win32_lightgun_device : public event_based_device<MouseButtonEventArgs>
{
public:
	win32_lightgun_device(running_machine &machine, std::string &&name, std::string &&id, int devclass, input_module &module, bool dual, int index)
		: event_based_device(machine, std::move(name), std::move(id), devclass, module)
		, m_dual(dual)
		, m_index(index)
	{
	}

	void poll_state() override
	{
		event_based_device::poll_state();
		// two guns move only when they fire
		if (m_dual)
			return;
		HWND const wnd = first_window();
		POINT where;
		RECT client;
		if (!wnd || !::GetCursorPos(&where) || !::ScreenToClient(wnd, &where) || !::GetClientRect(wnd, &client))
		{
			m_x = m_y = 0;
			return;
		}
		m_x = scale_to_absolute_range(where.x, client.left, client.right);
		m_y = scale_to_absolute_range(where.y, client.top, client.bottom);
	}

	void clear_state() override
	{
		m_x = m_y = m_z = 0;
		m_buttons.fill(0);
	}

	std::int32_t m_x = 0;
	std::int32_t m_y = 0;
	std::int32_t m_z = 0;
	std::array<u8, 8> m_buttons{};

protected:
	void apply_event(MouseButtonEventArgs const &event) override
	{
		if (!m_dual)
		{
			if (event.button >= 0 && event.button < int(m_buttons.size()))
				m_buttons[event.button] = event.keydown ? 0x80 : 0x00;
			return;
		}

		// gun 1 takes the left and right buttons, gun 2 the middle and extra ones
		if (event.button < 0 || event.button > 3)
			return;
		if (event.button / 2 != m_index)
			return;
		m_buttons[event.button & 1] = event.keydown ? 0x80 : 0x00;
		RECT client;
		HWND const wnd = first_window();
		if (event.keydown && wnd && ::GetClientRect(wnd, &client))
		{
			m_x = scale_to_absolute_range(event.xpos, client.left, client.right);
			m_y = scale_to_absolute_range(event.ypos, client.top, client.bottom);
		}
	}

private:
	bool m_dual;
	int m_index;
};

class lightgun_input_win32 : public wininput_module
{
public:
	lightgun_input_win32() : wininput_module(osd_options::LIGHTGUNINPUT_PROVIDER, "win32") { }

	void enumerate_devices(running_machine &machine) override
	{
		// the host options given at start, else the machine's
		core_options const &opts = options() ? static_cast<core_options const &>(*options()) : static_cast<core_options const &>(machine.options());
		bool const dual = opts.has_option("dual_lightgun") && opts.value_integer("dual_lightgun") != 0;
		int const count = dual ? 2 : 1;
		for (int gun = 0; gun < count; ++gun)
		{
			std::string const name = util::string_format("Win32 Gun %d", gun + 1);
			auto &device = create_device<win32_lightgun_device>(machine, DEVICE_CLASS_LIGHTGUN, std::string(name), std::string(name), dual, int(devices().size()));
			input_device &core = *device.core_device();
			core.add_item("X", ITEM_ID_XAXIS, &axis_item_value, &device.m_x);
			core.add_item("Y", ITEM_ID_YAXIS, &axis_item_value, &device.m_y);
			core.add_item(default_button_name(1), ITEM_ID_BUTTON1, &switch_item_value, &device.m_buttons[0]);
			core.add_item(default_button_name(2), ITEM_ID_BUTTON2, &switch_item_value, &device.m_buttons[1]);
		}
	}

	bool consume_window_event(window_input_event kind, void const *data) override
	{
		if (!started() || !lightgun_enabled() || kind != window_input_event::MOUSE_BUTTON)
			return false;
		auto const &args = *static_cast<MouseButtonEventArgs const *>(data);
		for (auto const &device : devices())
			static_cast<win32_lightgun_device &>(*device).queue_events(&args, 1);
		return true;
	}
};

} // anonymous namespace

osd_module::ptr make_keyboard_input_win32() { return std::make_unique<window_keyboard_module>("win32", "Win32 Keyboard 1", &key_name); }
osd_module::ptr make_mouse_input_win32() { return std::make_unique<mouse_input_win32>(); }
osd_module::ptr make_lightgun_input_win32() { return std::make_unique<lightgun_input_win32>(); }
