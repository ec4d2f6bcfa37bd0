// The DirectInput providers: keyboards, mice and game controllers opened
// with the standard data formats (joysticks with the 128-button one) and
// read whole at every poll.

#include "modules/input/input_dinput_windows.h"

#include "modules/host_window.h"
#include "modules/provider_creators.h"

#include "osdprint.h"
#include "osdoptions.h"
#include "strconv.h"
#include "strformat.h"

#include "emucore.h"
#include "input/inputdev.h"
#include "runtime/machine.h"

#include <array>

// Opens DirectInput devices, registers their keys, axes, hats and buttons as input items, and
// refreshes the state those items read. A module creates the helper when it starts; enumeration
// then calls on_device_found for each attached device, which creates and opens the device before
// its items are added. Most items hold a pointer into the device's state member, and reading one
// first lets the module poll if its interval has passed. A poll fetches a whole reading, or passes
// null when the read fails, and counts a change when the state functions report one. On stop,
// devices are released before the DirectInput object.
static_assert(sizeof(DIJOYSTATE2) == sizeof(dinput_joystick_state));
// GetDeviceState writes straight into these structures, and the item offsets further down are
// plain numbers: hats from 32, joystick buttons from 48, mouse buttons from 12. A layout that
// drifted from DirectInput's would put readings in the wrong members.
static_assert(offsetof(DIJOYSTATE2, rgdwPOV) == offsetof(dinput_joystick_state, pov));
static_assert(offsetof(DIJOYSTATE2, rgbButtons) == offsetof(dinput_joystick_state, buttons));
static_assert(sizeof(DIMOUSESTATE2) == sizeof(dinput_mouse_state));
static_assert(offsetof(DIMOUSESTATE2, lZ) == offsetof(dinput_mouse_state, z));
static_assert(offsetof(DIMOUSESTATE2, rgbButtons) == offsetof(dinput_mouse_state, buttons));

namespace {

dinput_guid guid_of(GUID const &g)
{
	dinput_guid result;
	result.data1 = g.Data1;
	result.data2 = g.Data2;
	result.data3 = g.Data3;
	std::memcpy(result.data4, g.Data4, 8);
	return result;
}

// Builds a property for the whole device: with DIPH_DEVICE the object field has to be 0.
// DirectInput checks both sizes, the full structure's and the header's, and refuses the call if
// either is wrong.
DIPROPDWORD dword_property(DWORD value)
{
	DIPROPDWORD property{};
	property.diph.dwSize = sizeof(property);
	property.diph.dwHeaderSize = sizeof(property.diph);
	property.diph.dwObj = 0;
	property.diph.dwHow = DIPH_DEVICE;
	property.dwData = value;
	return property;
}

} // anonymous namespace


//**************************************************************************
//  DEVICES
//**************************************************************************

dinput_device::dinput_device(running_machine &machine, std::string &&name, std::string &&id, int devclass, input_module &module)
	: device_info(machine, std::move(name), std::move(id), devclass, module)
{
	// GetCapabilities needs the size filled in beforehand, and open_device calls it without
	// setting it.
	m_caps.dwSize = sizeof(m_caps);
}

dinput_device::~dinput_device()
{
	if (m_device)
	{
		m_device->Unacquire();
		m_device->Release();
	}
}

// The buffer must hold m_format->dwDataSize bytes. On failure its contents mean nothing, so the
// callers test the result and pass on null instead.
HRESULT dinput_device::read_state(void *destination)
{
	if (!m_device || !m_format)
		return E_FAIL;
	// The result is left alone: devices that need no polling answer with a harmless code, and a
	// real loss shows up in GetDeviceState just below.
	m_device->Poll();
	HRESULT result = m_device->GetDeviceState(m_format->dwDataSize, destination);
	// Opening does not acquire the device, so the first read comes through here as well as a read
	// after lost input. There is one retry; if acquiring fails, that error is returned and the
	// next poll tries again.
	if ((result == DIERR_INPUTLOST) || (result == DIERR_NOTACQUIRED))
	{
		result = m_device->Acquire();
		if (FAILED(result))
			return result;
		result = m_device->GetDeviceState(m_format->dwDataSize, destination);
	}
	return result;
}

// The offset is a byte position in the data format, so this works only after open_device has set
// one. When DirectInput can't describe the object, the description stays empty and the default
// name goes on alone.
std::string dinput_device::object_name(DWORD offset, std::string_view default_name, std::string_view suffix)
{
	DIDEVICEOBJECTINSTANCEW instance{};
	instance.dwSize = sizeof(instance);
	std::optional<std::string> described;
	if (m_device && SUCCEEDED(m_device->GetObjectInfo(&instance, offset, DIPH_BYOFFSET)))
		described = utf8_from_wide(reinterpret_cast<char16_t const *>(instance.tszName));
	return dinput_object_name(described, default_name, suffix);
}

namespace {

class dinput_keyboard_device : public dinput_device
{
public:
	using dinput_device::dinput_device;

	// a read gives the whole state, compared with the last one
	bool counts_changes() const override { return true; }
	void poll_state() override
	{
		std::lock_guard<std::mutex> lock(m_lock);
		dinput_keyboard_state reading{};
		if (dinput_poll_keyboard(m_keys, SUCCEEDED(read_state(reading.data())) ? &reading : nullptr))
			note_change();
	}
	void clear_state() override
	{
		// The same lock as in poll_state, so that a clear and a poll never change the keys at the
		// same time.
		std::lock_guard<std::mutex> lock(m_lock);
		if (dinput_clear_keyboard(m_keys))
			note_change();
	}

	std::mutex m_lock;
	// One byte per key, with bit 0x80 set while it is down. The items keep pointers to these
	// bytes, so the array must stay in place as long as the device is registered.
	dinput_keyboard_state m_keys{};
};

class dinput_mouse_device : public dinput_device
{
public:
	using dinput_device::dinput_device;

	bool counts_changes() const override { return true; }
	void poll_state() override
	{
		// the small format fills the first four buttons, the others stay 0
		dinput_mouse_state reading{};
		// read_state asks for as many bytes as the accepted format has: 20 with c_dfDIMouse2, 16
		// with c_dfDIMouse. Both fit the same structure because the smaller layout is the start of
		// the larger.
		if (dinput_poll_mouse(m_state, SUCCEEDED(read_state(&reading)) ? &reading : nullptr))
			note_change();
	}
	void clear_state() override
	{
		if (dinput_clear_mouse(m_state))
			note_change();
	}

	dinput_mouse_state m_state{};
};

// Reads one direction of a hat as a switch. A hat is a single value in the state, so no byte
// exists for an item to point at; the context is a number instead, 4 * hat + direction. For
// example 6 means pov[1], direction 2.
std::int32_t pov_direction_value(void *device_context, void *item_context)
{
	auto &device = *static_cast<dinput_joystick_device *>(device_context);
	device.module().poll_if_due(device.machine());
	std::uintptr_t const number = reinterpret_cast<std::uintptr_t>(item_context);
	return dinput_pov_pressed(device.m_state.pov[(number / 4) & 3], int(number % 4)) ? 1 : 0;
}

} // anonymous namespace

void dinput_joystick_device::poll_state()
{
	dinput_joystick_state reading{};
	// m_ranges is filled by configure, which therefore has to run before the first poll.
	if (dinput_poll_joystick(m_state, SUCCEEDED(read_state(&reading)) ? &reading : nullptr, m_ranges))
		note_change();
}

void dinput_joystick_device::clear_state()
{
	if (dinput_clear_joystick(m_state))
		note_change();
}

// Needs an opened device. DirectInput refuses property changes such as the axis mode on an
// acquired device, and the first poll acquires it, so this must run right after creation. A
// property that can't be set only gives a warning, and the joystick stays in use. The number
// serves the messages alone.
void dinput_joystick_device::configure(std::size_t device_number)
{
	int const n = int(device_number);
	DIPROPDWORD mode = dword_property(DIPROPAXISMODE_ABS);
	HRESULT result = m_device->SetProperty(DIPROP_AXISMODE, &mode.diph);
	if ((result != DI_OK) && (result != DI_PROPNOEFFECT))
		osd_print_warning("DirectInput: Unable to set absolute mode for joystick %d (%s)\n", n, name());
	DIPROPDWORD deadzone = dword_property(0);
	if (FAILED(m_device->SetProperty(DIPROP_DEADZONE, &deadzone.diph)))
		osd_print_warning("DirectInput: Unable to reset deadzone for joystick %d (%s)\n", n, name());
	// Saturation is in ten-thousandths of the travel, so 10000 lets an axis reach its extreme only
	// at the physical end.
	DIPROPDWORD saturation = dword_property(10000);
	if (FAILED(m_device->SetProperty(DIPROP_SATURATION, &saturation.diph)))
		osd_print_warning("DirectInput: Unable to reset saturation for joystick %d (%s)\n", n, name());

	// The loops below run on these limits rather than on the counts the device reports, since the
	// state and the ranges are fixed arrays. The capabilities are updated to agree.
	dinput_limits const limits = dinput_joystick_limits(m_caps.dwAxes, m_caps.dwPOVs, m_caps.dwButtons);
	m_caps.dwAxes = DWORD(limits.axes);
	m_caps.dwPOVs = DWORD(limits.povs);
	m_caps.dwButtons = DWORD(limits.buttons);

	// The callback does two jobs: it tells whether axis j answers a range query, and it stores
	// that range for poll_state. An axis that fails keeps a zero range.
	std::vector<int> const axes = dinput_joystick_axes(limits.axes, [this] (int j)
	{
		DIPROPRANGE range{};
		range.diph.dwSize = sizeof(range);
		range.diph.dwHeaderSize = sizeof(range.diph);
		// Axes are 4-byte values at the start of the format, so j = 2 asks about offset 8.
		range.diph.dwObj = DWORD(4 * j);
		range.diph.dwHow = DIPH_BYOFFSET;
		if (FAILED(m_device->GetProperty(DIPROP_RANGE, &range.diph)))
			return false;
		m_ranges[j].minimum = range.lMin;
		m_ranges[j].maximum = range.lMax;
		return true;
	});
	// j is the axis's own index, not its place in the list, so name, item id and state slot stay
	// matched even if the list skips an axis.
	for (int j : axes)
		core_device()->add_item(object_name(DWORD(4 * j), default_axis_name(j)), input_item_id(ITEM_ID_XAXIS + j), &axis_item_value, &m_state.axes[j]);

	for (int h = 0; h < limits.povs; ++h)
	{
		std::string const hat = util::string_format("Hat %d", h + 1);
		// The four directions share one offset and differ by suffix and context number. The second
		// hat (h = 1) uses offset 36 and numbers 4 to 7.
		for (int d = 0; d < 4; ++d)
			core_device()->add_item(object_name(DWORD(32 + 4 * h), hat, dinput_pov_direction_name(d)), ITEM_ID_OTHER_SWITCH, &pov_direction_value, reinterpret_cast<void *>(std::uintptr_t(4 * h + d)));
	}

	for (int i = 0; i < limits.buttons; ++i)
		core_device()->add_item(object_name(DWORD(48 + i), default_button_name(i + 1)), input_item_id(dinput_joystick_button_item(i)), &switch_item_value, &m_state.buttons[i]);
}


//**************************************************************************
//  HELPER
//**************************************************************************

dinput_api_helper::~dinput_api_helper()
{
	if (m_dinput)
		m_dinput->Release();
}

// May be called again once it has succeeded; the existing object is kept.
HRESULT dinput_api_helper::initialize()
{
	if (m_dinput)
		return S_OK;
	HRESULT const result = DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W, reinterpret_cast<void **>(&m_dinput), nullptr);
	if (FAILED(result))
	{
		m_dinput = nullptr;
		return result;
	}
	osd_print_verbose("DirectInput: Using DirectInput %d\n", 8);
	return S_OK;
}

namespace {

struct enum_context
{
	device_enum_interface *callback;
	running_machine *machine;
};

BOOL CALLBACK enum_callback(LPCDIDEVICEINSTANCEW instance, LPVOID param)
{
	auto const &context = *static_cast<enum_context *>(param);
	context.callback->on_device_found(*instance, *context.machine);
	return DIENUM_CONTINUE;
}

} // anonymous namespace

HRESULT dinput_api_helper::enum_attached_devices(DWORD devclass, device_enum_interface &callback, running_machine &machine)
{
	if (!m_dinput)
		return E_FAIL;
	// The context can live on the stack because EnumDevices makes all its callbacks before it
	// returns.
	enum_context context{ &callback, &machine };
	return m_dinput->EnumDevices(devclass, &enum_callback, &context, DIEDFL_ATTACHEDONLY);
}

std::string dinput_api_helper::device_name(DIDEVICEINSTANCEW const &instance)
{
	return utf8_from_wide(reinterpret_cast<char16_t const *>(instance.tszInstanceName));
}

std::string dinput_api_helper::device_id(DIDEVICEINSTANCEW const &instance)
{
	return dinput_device_id(device_name(instance), guid_of(instance.guidProduct), guid_of(instance.guidInstance));
}

// On false the device may be half open. create_device then drops it, and the destructor releases
// whatever interface was obtained.
bool dinput_api_helper::open_device(dinput_device &device, DIDEVICEINSTANCEW const &instance, DIDATAFORMAT const *format, DIDATAFORMAT const *alternative, bool background)
{
	if (!m_dinput || FAILED(m_dinput->CreateDevice(instance.guidInstance, &device.m_device, nullptr)))
	{
		device.m_device = nullptr;
		return false;
	}
	if (FAILED(device.m_device->GetCapabilities(&device.m_caps)))
		return false;
	// The accepted format is remembered because it sets the read size, and for mice it also
	// decides the button limit. Without an alternative, a refusal ends the opening.
	if (SUCCEEDED(device.m_device->SetDataFormat(format)))
		device.m_format = format;
	else if (alternative && SUCCEEDED(device.m_device->SetDataFormat(alternative)))
		device.m_format = alternative;
	else
		return false;

	HWND window;
	DWORD level;
	// With an attached window the desktop window stands in, and input is taken in the background
	// whatever the caller asked for.
	if (first_host_window_attached())
	{
		window = GetDesktopWindow();
		level = DISCL_BACKGROUND | DISCL_NONEXCLUSIVE;
	}
	else
	{
		window = HWND(first_host_window());
		level = (background ? DISCL_BACKGROUND : DISCL_FOREGROUND) | DISCL_NONEXCLUSIVE;
	}
	return SUCCEEDED(device.m_device->SetCooperativeLevel(window, level));
}

void dinput_add_joystick(dinput_module_base &module, dinput_api_helper &helper, running_machine &machine, DIDEVICEINSTANCEW const &instance)
{
	bool const background = first_host_window_has_menu();
	auto *const device = helper.create_device<dinput_joystick_device>(module, machine, instance, DEVICE_CLASS_JOYSTICK, &c_dfDIJoystick2, nullptr, background);
	// The count already includes this device, so the first joystick is reported as number 1.
	if (device)
		device->configure(module.device_count());
}


//**************************************************************************
//  MODULES
//**************************************************************************

namespace {

class dinput_module : public dinput_module_base, public device_enum_interface
{
public:
	int open_backend() override
	{
		m_helper = std::make_unique<dinput_api_helper>();
		// S_OK is 0, which start takes as success; any other result leaves the module not started.
		return int(m_helper->initialize());
	}

	void stop() override
	{
		// The base destroys the devices, which release their interfaces, before the helper
		// releases the DirectInput object that made them.
		dinput_module_base::stop();
		m_helper.reset();
	}

	void enumerate_devices(running_machine &machine) override
	{
		if (!m_helper)
			return;
		HRESULT const result = m_helper->enum_attached_devices(enumeration_class(), *this, machine);
		// Finding no device is not a failure; only an enumeration that itself fails is fatal.
		if (FAILED(result))
			throw emu_fatalerror("DirectInput: Unable to enumerate devices (result=%08X)\n", unsigned(result));
	}

	virtual DWORD enumeration_class() const = 0;

protected:
	using dinput_module_base::dinput_module_base;

	std::unique_ptr<dinput_api_helper> m_helper;
};

class keyboard_input_dinput : public dinput_module
{
public:
	keyboard_input_dinput() : dinput_module(osd_options::KEYBOARDINPUT_PROVIDER, "dinput") { }
	DWORD enumeration_class() const override { return DI8DEVCLASS_KEYBOARD; }

	BOOL on_device_found(DIDEVICEINSTANCEW const &instance, running_machine &machine) override
	{
		auto *const device = m_helper->create_device<dinput_keyboard_device>(*this, machine, instance, DEVICE_CLASS_KEYBOARD, &c_dfDIKeyboard, nullptr, false);
		if (!device)
			return DIENUM_CONTINUE;
		keyboard_key_table const &table = keyboard_key_table::instance();
		// The index is at once the scan code, the byte offset in the keyboard format and the slot
		// in m_keys. All 256 get an item, whether or not the keyboard has such a key.
		for (int i = 0; i < 256; ++i)
			device->core_device()->add_item(device->object_name(DWORD(i), dinput_scan_name(i)), input_item_id(table.item_for_scancode(i)), &switch_item_value, &device->m_keys[i]);
		return DIENUM_CONTINUE;
	}
};

class mouse_input_dinput : public dinput_module
{
public:
	mouse_input_dinput() : dinput_module(osd_options::MOUSEINPUT_PROVIDER, "dinput") { }
	DWORD enumeration_class() const override { return DI8DEVCLASS_POINTER; }

	BOOL on_device_found(DIDEVICEINSTANCEW const &instance, running_machine &machine) override
	{
		auto *const device = m_helper->create_device<dinput_mouse_device>(*this, machine, instance, DEVICE_CLASS_MOUSE, &c_dfDIMouse2, &c_dfDIMouse, false);
		if (!device)
			return DIENUM_CONTINUE;
		// The axis items are meant to carry movement, so a mouse that can't report relative values
		// is dropped, where a joystick would only get a warning.
		DIPROPDWORD mode = dword_property(DIPROPAXISMODE_REL);
		HRESULT const result = device->m_device->SetProperty(DIPROP_AXISMODE, &mode.diph);
		if ((result != DI_OK) && (result != DI_PROPNOEFFECT))
		{
			// Printed before the drop, which destroys the device and its name.
			osd_print_error("DirectInput: Unable to set relative mode for mouse %u (%s)\n", unsigned(device_count()), device->name());
			drop_device(*device);
			return DIENUM_CONTINUE;
		}
		dinput_limits const limits = dinput_mouse_limits(device->m_caps.dwAxes, device->m_caps.dwButtons, device->m_format == &c_dfDIMouse2);
		device->m_caps.dwAxes = DWORD(limits.axes);
		device->m_caps.dwButtons = DWORD(limits.buttons);
		// The state has separate members for the axes, so this table lets the loop pick them by
		// number.
		s32 *const axes[3] = { &device->m_state.x, &device->m_state.y, &device->m_state.z };
		for (int a = 0; a < limits.axes; ++a)
			device->core_device()->add_item(device->object_name(DWORD(4 * a), default_axis_name(a)), input_item_id(ITEM_ID_XAXIS + a), &axis_item_value, axes[a]);
		// Buttons follow the three 4-byte axes, one byte each: the fifth (b = 4) is at offset 16,
		// which only the larger format has.
		for (int b = 0; b < limits.buttons; ++b)
			device->core_device()->add_item(device->object_name(DWORD(12 + b), default_button_name(b + 1)), input_item_id(ITEM_ID_BUTTON1 + b), &switch_item_value, &device->m_state.buttons[b]);
		return DIENUM_CONTINUE;
	}
};

class joystick_input_dinput : public dinput_module
{
public:
	joystick_input_dinput() : dinput_module(osd_options::JOYSTICKINPUT_PROVIDER, "dinput") { }
	DWORD enumeration_class() const override { return DI8DEVCLASS_GAMECTRL; }

	BOOL on_device_found(DIDEVICEINSTANCEW const &instance, running_machine &machine) override
	{
		// A joystick that can't be opened is left out, and enumeration goes on with the next.
		dinput_add_joystick(*this, *m_helper, machine, instance);
		return DIENUM_CONTINUE;
	}
};

} // anonymous namespace

osd_module::ptr make_keyboard_input_dinput() { return std::make_unique<keyboard_input_dinput>(); }
osd_module::ptr make_mouse_input_dinput() { return std::make_unique<mouse_input_dinput>(); }
osd_module::ptr make_joystick_input_dinput() { return std::make_unique<joystick_input_dinput>(); }
