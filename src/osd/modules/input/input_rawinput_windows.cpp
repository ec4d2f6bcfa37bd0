// The RawInput providers: every keyboard and every mouse attached to the
// host is a device of its own, so several keyboards, mice and absolute
// pointers (light guns) can be told apart.  Devices are found at
// enumeration, named from the registry, and fed by the raw input the first
// window receives; unplugging a device only takes its handle away until it
// comes back under the same path.

#include "modules/input/input_module.h"
#include "modules/input/input_windows.h"
#include "modules/input/rawinput_records.h"

#include "modules/host_registry.h"
#include "modules/host_window.h"
#include "modules/provider_creators.h"

#include "osdprint.h"
#include "osdoptions.h"
#include "strconv.h"
#include "strformat.h"

#include "input/inputdev.h"
#include "runtime/machine.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

static_assert(sizeof(RAWINPUTHEADER) == rawinput_record::HEADER_SIZE);
static_assert(offsetof(RAWINPUT, data.keyboard.MakeCode) == 24);
static_assert(offsetof(RAWINPUT, data.keyboard.Flags) == 26);
static_assert(offsetof(RAWINPUT, data.mouse.usButtonFlags) == 28);
static_assert(offsetof(RAWINPUT, data.mouse.lLastX) == 36);
static_assert(offsetof(RAWINPUT, data.mouse.lLastY) == 40);
static_assert(sizeof(RAWINPUTHEADER) + sizeof(RAWMOUSE) == rawinput_record::SIZE);

std::string windows_key_name(int index)
{
	wchar_t name[100] = { };
	LONG const lparam = LONG((((index & 0x7f) | ((index & 0x80) << 1)) << 16));
	if (GetKeyNameTextW(lparam, name, 100) > 0)
		return utf8_from_wide(reinterpret_cast<char16_t const *>(name));
	return util::string_format("Scan%03d", index);
}

namespace {

//**************************************************************************
//  DEVICES
//**************************************************************************

class rawinput_device : public event_based_device<rawinput_record>
{
public:
	using event_based_device::event_based_device;

	HANDLE handle() const { return m_handle; }
	void set_handle(HANDLE handle) { m_handle = handle; }

private:
	HANDLE m_handle = nullptr;
};

// a RawInput device over the state its records change; each poll and
// clear counts a change when its items read differently after it
template <typename State>
class rawinput_state_device : public rawinput_device
{
public:
	using rawinput_device::rawinput_device;

	bool counts_changes() const override { return true; }
	void clear_state() override
	{
		if (m_state.clear())
			note_change();
	}

	State m_state;

protected:
	void begin_poll() override { m_state.begin_poll(); }
	void apply_event(rawinput_record const &record) override { m_state.apply(record); }
	void end_poll() override
	{
		if (m_state.end_poll())
			note_change();
	}
};

class rawinput_keyboard_device : public rawinput_state_device<rawinput_keyboard_state>
{
public:
	using rawinput_state_device::rawinput_state_device;

protected:
	bool waits_for_next_poll(rawinput_record const &record) const override { return m_state.waits_for_next_poll(record); }
};

class rawinput_mouse_device : public rawinput_state_device<rawinput_mouse_state>
{
public:
	using rawinput_state_device::rawinput_state_device;
};

class rawinput_lightgun_device : public rawinput_state_device<rawinput_lightgun_state>
{
public:
	using rawinput_state_device::rawinput_state_device;
};


//**************************************************************************
//  MODULE
//**************************************************************************

// the interface path of a device, empty when it cannot be read
std::u16string device_path(HANDLE device)
{
	UINT length = 0;
	if (GetRawInputDeviceInfoW(device, RIDI_DEVICENAME, nullptr, &length) != 0)
		return std::u16string();
	std::vector<wchar_t> name(std::size_t(length) + 1, 0);
	if (length > 1)
	{
		UINT room = length;
		if (GetRawInputDeviceInfoW(device, RIDI_DEVICENAME, name.data(), &room) == UINT(-1))
			return std::u16string();
	}
	return std::u16string(reinterpret_cast<char16_t const *>(name.data()));
}

class rawinput_module : public wininput_module
{
public:
	void enumerate_devices(running_machine &machine) override
	{
		UINT count = 0;
		if (GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)) != 0)
		{
			osd_print_error("Error getting initial number of RawInput devices.\n");
			return;
		}
		if (!count)
			return;
		std::vector<RAWINPUTDEVICELIST> list;
		UINT got;
		for (;;)
		{
			list.resize(count);
			got = GetRawInputDeviceList(list.data(), &count, sizeof(RAWINPUTDEVICELIST));
			if (got != UINT(-1))
				break;
			if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
			{
				osd_print_error("Error listing RawInput devices.\n");
				return;
			}
		}
		for (UINT i = got; i-- > 0; )
			add_device_from_list(machine, list[i]);

		osd_options const *const opts = options();
		if (opts && !opts->value_integer("debug"))
			set_global_inputs(opts->value_integer("global_inputs") != 0);

		if (!devices().empty())
		{
			RAWINPUTDEVICE registration{};
			registration.usUsagePage = usage_page();
			registration.usUsage = usage();
			registration.dwFlags = RIDEV_DEVNOTIFY | (global_inputs() ? RIDEV_INPUTSINK : 0);
			registration.hwndTarget = HWND(first_host_window());
			RegisterRawInputDevices(&registration, 1, sizeof(registration));
		}
	}

	bool consume_window_event(window_input_event kind, void const *data) override
	{
		switch (kind)
		{
		case window_input_event::RAWINPUT:
			return started() && take_input(HRAWINPUT(const_cast<void *>(data)));
		case window_input_event::DEVICE_ARRIVAL:
			return device_arrived(HANDLE(const_cast<void *>(data)));
		case window_input_event::DEVICE_REMOVAL:
			return device_removed(HANDLE(const_cast<void *>(data)));
		default:
			return false;
		}
	}

	virtual void add_device_from_list(running_machine &machine, RAWINPUTDEVICELIST const &entry) = 0;
	virtual USHORT usage_page() const = 0;
	virtual USHORT usage() const = 0;

protected:
	using wininput_module::wininput_module;

	// the name and id of a listed device; false for one that gives none
	static bool describe(RAWINPUTDEVICELIST const &entry, std::string &name, std::string &id)
	{
		std::u16string const path = device_path(entry.hDevice);
		if (path.empty() || rawinput_is_remote_device(path))
			return false;
		name = utf8_from_wide_view(rawinput_device_name(host_registry::local_machine(), path));
		id = utf8_from_wide_view(path);
		return true;
	}

	template <typename Device>
	Device *add(running_machine &machine, RAWINPUTDEVICELIST const &entry, DWORD type, int devclass)
	{
		if (entry.dwType != type)
			return nullptr;
		std::string name, id;
		if (!describe(entry, name, id))
			return nullptr;
		std::lock_guard<std::mutex> lock(m_module_lock);
		Device &device = create_device<Device>(machine, devclass, std::move(name), std::move(id));
		device.set_handle(entry.hDevice);
		return &device;
	}

	// buttons and axes of mice and light guns
	template <typename State>
	static void add_pointer_items(input_device &core, State &state)
	{
		core.add_item("X", ITEM_ID_XAXIS, &axis_item_value, &state.x);
		core.add_item("Y", ITEM_ID_YAXIS, &axis_item_value, &state.y);
		core.add_item("Z", ITEM_ID_ZAXIS, &axis_item_value, &state.z);
		for (int b = 0; b < 5; ++b)
			core.add_item(default_button_name(b + 1), input_item_id(ITEM_ID_BUTTON1 + b), &switch_item_value, &state.buttons[b]);
	}

private:
	rawinput_device *find(HANDLE handle)
	{
		for (auto const &device : devices())
		{
			auto &raw = static_cast<rawinput_device &>(*device);
			if (raw.handle() == handle)
				return &raw;
		}
		return nullptr;
	}

	bool take_input(HRAWINPUT input)
	{
		UINT size = 0;
		if (GetRawInputData(input, RID_INPUT, nullptr, &size, sizeof(RAWINPUTHEADER)) != 0)
			return false;
		// records up to 4096 bytes without a heap allocation
		alignas(8) BYTE local[4096];
		std::unique_ptr<BYTE []> heap;
		BYTE *buffer = local;
		if (size > sizeof(local))
		{
			heap.reset(new BYTE[size]);
			buffer = heap.get();
		}
		UINT room = size;
		UINT const got = GetRawInputData(input, RID_INPUT, buffer, &room, sizeof(RAWINPUTHEADER));
		if ((got == UINT(-1)) || !got)
			return false;
		rawinput_record const record = rawinput_record::from_bytes(buffer, std::min(got, size));

		std::lock_guard<std::mutex> lock(m_module_lock);
		HANDLE const handle = HANDLE(record.device());
		if (!handle)
			return false;
		rawinput_device *const device = find(handle);
		if (!device)
			return false;
		device->queue_events(&record, 1);
		return true;
	}

	bool device_arrived(HANDLE handle)
	{
		std::u16string const path = device_path(handle);
		if (path.empty())
			return false;
		std::string const id = utf8_from_wide_view(path);
		std::lock_guard<std::mutex> lock(m_module_lock);
		for (auto const &device : devices())
		{
			auto &raw = static_cast<rawinput_device &>(*device);
			if (!raw.handle() && (raw.id() == id))
			{
				raw.set_handle(handle);
				return true;
			}
		}
		return false;
	}

	bool device_removed(HANDLE handle)
	{
		std::lock_guard<std::mutex> lock(m_module_lock);
		rawinput_device *const device = find(handle);
		if (!device)
			return false;
		device->clear_state();
		device->set_handle(nullptr);
		return true;
	}

	std::mutex m_module_lock;
};

class keyboard_input_rawinput : public rawinput_module
{
public:
	keyboard_input_rawinput() : rawinput_module(osd_options::KEYBOARDINPUT_PROVIDER, "rawinput") { }

	void add_device_from_list(running_machine &machine, RAWINPUTDEVICELIST const &entry) override
	{
		auto *const device = add<rawinput_keyboard_device>(machine, entry, RIM_TYPEKEYBOARD, DEVICE_CLASS_KEYBOARD);
		if (!device)
			return;
		keyboard_key_table const &table = keyboard_key_table::instance();
		for (int i = 0; i < 256; ++i)
			device->core_device()->add_item(windows_key_name(i), input_item_id(table.item_for_scancode(i)), &switch_item_value, &device->m_state.keys[i]);
	}
	USHORT usage_page() const override { return 1; }
	USHORT usage() const override { return 6; }
};

class mouse_input_rawinput : public rawinput_module
{
public:
	mouse_input_rawinput() : rawinput_module(osd_options::MOUSEINPUT_PROVIDER, "rawinput") { }

	void add_device_from_list(running_machine &machine, RAWINPUTDEVICELIST const &entry) override
	{
		if (auto *const device = add<rawinput_mouse_device>(machine, entry, RIM_TYPEMOUSE, DEVICE_CLASS_MOUSE))
			add_pointer_items(*device->core_device(), device->m_state);
	}
	USHORT usage_page() const override { return 1; }
	USHORT usage() const override { return 2; }
};

class lightgun_input_rawinput : public rawinput_module
{
public:
	lightgun_input_rawinput() : rawinput_module(osd_options::LIGHTGUNINPUT_PROVIDER, "rawinput") { }

	void add_device_from_list(running_machine &machine, RAWINPUTDEVICELIST const &entry) override
	{
		if (auto *const device = add<rawinput_lightgun_device>(machine, entry, RIM_TYPEMOUSE, DEVICE_CLASS_LIGHTGUN))
			add_pointer_items(*device->core_device(), device->m_state);
	}
	USHORT usage_page() const override { return 1; }
	USHORT usage() const override { return 2; }
};

} // anonymous namespace

osd_module::ptr make_keyboard_input_rawinput() { return std::make_unique<keyboard_input_rawinput>(); }
osd_module::ptr make_mouse_input_rawinput() { return std::make_unique<mouse_input_rawinput>(); }
osd_module::ptr make_lightgun_input_rawinput() { return std::make_unique<lightgun_input_rawinput>(); }
