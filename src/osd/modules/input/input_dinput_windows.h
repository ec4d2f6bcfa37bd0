// DirectInput pieces shared by the "dinput" providers and the hybrid
// joystick provider: the DirectInput object, device creation, and the
// joystick device with its configuration.
#pragma once

#include "modules/input/dinput_state.h"
#include "modules/input/input_module.h"

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <windows.h>
#include <dinput.h>

#include <mutex>
#include <string>

class running_machine;

// called for every attached device of a class; always continues
class device_enum_interface
{
public:
	virtual ~device_enum_interface() = default;
	virtual BOOL on_device_found(DIDEVICEINSTANCEW const &instance, running_machine &machine) = 0;
};

// A module whose devices DirectInput opens: the helper adds and drops them.
class dinput_module_base : public wininput_module
{
public:
	template <typename Device>
	Device &add_device(running_machine &machine, int devclass, std::string &&name, std::string &&id)
	{
		return create_device<Device>(machine, devclass, std::move(name), std::move(id));
	}
	void drop_device(device_info &device) { remove_device(device); }
	std::size_t device_count() const { return devices().size(); }

protected:
	using wininput_module::wininput_module;
};

class dinput_device : public device_info
{
public:
	dinput_device(running_machine &machine, std::string &&name, std::string &&id, int devclass, input_module &module);
	~dinput_device() override;

	// polls and reads the whole state, acquiring again when input was lost
	HRESULT read_state(void *destination);
	// the object's name at a data-format offset, or the default
	std::string object_name(DWORD offset, std::string_view default_name, std::string_view suffix = std::string_view());

	IDirectInputDevice8W *m_device = nullptr;
	DIDEVCAPS m_caps{};
	DIDATAFORMAT const *m_format = nullptr;
};

class dinput_joystick_device : public dinput_device
{
public:
	using dinput_device::dinput_device;

	bool counts_changes() const override { return true; }
	void poll_state() override;
	void clear_state() override;
	// properties, ranges and items
	void configure(std::size_t device_number);

	dinput_joystick_state m_state{};
	dinput_axis_range m_ranges[8] = { };
};

class dinput_api_helper
{
public:
	~dinput_api_helper();

	// creates the DirectInput object
	HRESULT initialize();
	HRESULT enum_attached_devices(DWORD devclass, device_enum_interface &callback, running_machine &machine);

	// Creates, registers and opens one device; none (and nothing left in
	// the module) when any step fails.  Background asks for input without
	// focus.
	template <typename Device>
	Device *create_device(dinput_module_base &module, running_machine &machine, DIDEVICEINSTANCEW const &instance, int devclass, DIDATAFORMAT const *format, DIDATAFORMAT const *alternative, bool background)
	{
		std::string name = device_name(instance);
		std::string id = device_id(instance);
		Device &device = module.add_device<Device>(machine, devclass, std::move(name), std::move(id));
		if (!open_device(device, instance, format, alternative, background))
		{
			module.drop_device(device);
			return nullptr;
		}
		return &device;
	}

	IDirectInput8W *directinput() const { return m_dinput; }

private:
	static std::string device_name(DIDEVICEINSTANCEW const &instance);
	static std::string device_id(DIDEVICEINSTANCEW const &instance);
	bool open_device(dinput_device &device, DIDEVICEINSTANCEW const &instance, DIDATAFORMAT const *format, DIDATAFORMAT const *alternative, bool background);

	IDirectInput8W *m_dinput = nullptr;
};

// a joystick as the "dinput" provider makes it, for the hybrid provider
void dinput_add_joystick(dinput_module_base &module, dinput_api_helper &helper, running_machine &machine, DIDEVICEINSTANCEW const &instance);
