// Game pads through XInput: the "xinput" provider serves XInput pads only;
// the hybrid provider "winhybrid" serves them through XInput and every
// other game controller through DirectInput, keeping XInput pads out of the
// DirectInput list by the product keys a WMI query of the Plug and Play
// devices finds.  XInput is loaded at run time.

#include "modules/input/input_dinput_windows.h"
#include "modules/input/xinput_state.h"

#include "modules/provider_creators.h"

#include "osdprint.h"
#include "osdlib.h"
#include "osdoptions.h"
#include "strconv.h"

#include "emucore.h"
#include "input/inputdev.h"
#include "runtime/machine.h"

#include <objbase.h>
#include <oleauto.h>
#include <wbemidl.h>
#include <xinput.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

using xinput_get_state_fn = DWORD (WINAPI *)(DWORD, XINPUT_STATE *);
using xinput_get_caps_fn = DWORD (WINAPI *)(DWORD, DWORD, XINPUT_CAPABILITIES *);

class xinput_api_helper;

//**************************************************************************
//  PADS
//**************************************************************************

class xinput_joystick_device : public device_info
{
public:
	xinput_joystick_device(running_machine &machine, std::string &&name, std::string &&id, int devclass, input_module &module, std::shared_ptr<xinput_api_helper> helper, DWORD player, XINPUT_CAPABILITIES const &caps)
		: device_info(machine, std::move(name), std::move(id), devclass, module)
		, m_helper(std::move(helper))
		, m_player(player)
		, m_caps(caps)
	{
	}

	bool counts_changes() const override { return true; }
	void poll_state() override;
	void clear_state() override
	{
		if (m_values.clear())
			note_change();
	}
	void configure();

private:
	std::shared_ptr<xinput_api_helper> m_helper;
	DWORD m_player;
	XINPUT_STATE m_pad_state{};
	XINPUT_CAPABILITIES m_caps;
	xinput_pad_values m_values;
	std::mutex m_lock;
	bool m_configured = false;
};

// XInput's library, loaded once for the life of the process: the system's
// XInput starts a worker thread of its own at the first call, and unloading
// the library while that thread runs faults in the unloaded code when the
// thread next wakes
osd::dynamic_module &xinput_library()
{
	static osd::dynamic_module *const library = osd::dynamic_module::open_first({ "xinput1_4.dll", "xinput9_1_0.dll" }).release();
	return *library;
}

// The two entries read from XInput's library, shared by a module and its
// pads
class xinput_api_helper : public std::enable_shared_from_this<xinput_api_helper>
{
public:
	int open()
	{
		m_get_state = xinput_library().bind<xinput_get_state_fn>("XInputGetState");
		m_get_caps = xinput_library().bind<xinput_get_caps_fn>("XInputGetCapabilities");
		if (!m_get_state || !m_get_caps)
		{
			osd_print_verbose("Could not find XInput. Please try to reinstall DirectX runtime package.\n");
			return -1;
		}
		return 0;
	}

	DWORD get_state(DWORD player, XINPUT_STATE &state) const { return m_get_state ? m_get_state(player, &state) : ERROR_DEVICE_NOT_CONNECTED; }
	DWORD get_capabilities(DWORD player, XINPUT_CAPABILITIES &caps) const { return m_get_caps ? m_get_caps(player, 0, &caps) : ERROR_DEVICE_NOT_CONNECTED; }

	template <typename Module>
	xinput_joystick_device *create_pad_device(running_machine &machine, DWORD player, Module &module)
	{
		XINPUT_CAPABILITIES caps{};
		if (get_capabilities(player, caps) != ERROR_SUCCESS)
			return nullptr;
		std::string name = xinput_player_name(player);
		std::string id = name;
		return &module.add_pad(machine, std::move(name), std::move(id), shared_from_this(), player, caps);
	}

	// the pads present now, for players 0 to 3
	template <typename Module>
	void enumerate_pads(running_machine &machine, Module &module)
	{
		for (DWORD player = 0; player < XUSER_MAX_COUNT; ++player)
		{
			XINPUT_STATE state{};
			if (get_state(player, state) == ERROR_SUCCESS)
			{
				if (xinput_joystick_device *const pad = create_pad_device(machine, player, module))
					pad->configure();
			}
		}
	}

private:
	xinput_get_state_fn m_get_state = nullptr;
	xinput_get_caps_fn m_get_caps = nullptr;
};

void xinput_joystick_device::poll_state()
{
	if (!m_configured)
		return;
	bool const read = m_helper->get_state(m_player, m_pad_state) == ERROR_SUCCESS;
	XINPUT_GAMEPAD const &pad = m_pad_state.Gamepad;
	xinput_gamepad const reading{ pad.wButtons, pad.bLeftTrigger, pad.bRightTrigger, pad.sThumbLX, pad.sThumbLY, pad.sThumbRX, pad.sThumbRY };
	if (m_values.poll(read ? &reading : nullptr))
		note_change();
}

void xinput_joystick_device::configure()
{
	std::lock_guard<std::mutex> lock(m_lock);
	if (m_configured)
		return;
	input_device &core = *core_device();
	core.add_item("LSX", ITEM_ID_XAXIS, &axis_item_value, &m_values.left_x);
	core.add_item("LSY", ITEM_ID_YAXIS, &axis_item_value, &m_values.left_y);
	core.add_item("RSX", ITEM_ID_RXAXIS, &axis_item_value, &m_values.right_x);
	core.add_item("RSY", ITEM_ID_RYAXIS, &axis_item_value, &m_values.right_y);
	static char const *const dpad[4] = { "DPAD Up", "DPAD Down", "DPAD Left", "DPAD Right" };
	for (int i = 0; i < 4; ++i)
		core.add_item(dpad[i], ITEM_ID_OTHER_SWITCH, &switch_item_value, &m_values.dpad[i]);
	static char const *const buttons[10] = { "A", "B", "X", "Y", "LB", "RB", "Start", "Back", "LS", "RS" };
	for (int i = 0; i < 10; ++i)
		core.add_item(buttons[i], input_item_id(ITEM_ID_BUTTON1 + i), &switch_item_value, &m_values.buttons[i]);
	core.add_item("RT", ITEM_ID_ZAXIS, &axis_item_value, &m_values.right_trigger);
	core.add_item("LT", ITEM_ID_RZAXIS, &axis_item_value, &m_values.left_trigger);
	m_configured = true;
}


//**************************************************************************
//  XINPUT PROVIDER
//**************************************************************************

class xinput_joystick_module : public wininput_module
{
public:
	xinput_joystick_module() : wininput_module(osd_options::JOYSTICKINPUT_PROVIDER, "xinput") { }

	int start(osd_options const &options) override
	{
		int const result = wininput_module::start(options);
		if (result)
			return result;
		m_helper = std::make_shared<xinput_api_helper>();
		int const status = m_helper->open();
		if (status)
		{
			osd_print_error("xinput_joystick_module failed to get XInput interface! Error: %u\n", unsigned(status));
			return -1;
		}
		return 0;
	}

	void stop() override
	{
		wininput_module::stop();
		m_helper.reset();
	}

	void enumerate_devices(running_machine &machine) override
	{
		if (m_helper)
			m_helper->enumerate_pads(machine, *this);
	}

	xinput_joystick_device &add_pad(running_machine &machine, std::string &&name, std::string &&id, std::shared_ptr<xinput_api_helper> helper, DWORD player, XINPUT_CAPABILITIES const &caps)
	{
		return create_device<xinput_joystick_device>(machine, DEVICE_CLASS_JOYSTICK, std::move(name), std::move(id), std::move(helper), player, caps);
	}

private:
	std::shared_ptr<xinput_api_helper> m_helper;
};


//**************************************************************************
//  WMI
//**************************************************************************

template <typename T>
void release(T *&object)
{
	if (object)
	{
		object->Release();
		object = nullptr;
	}
}

// the product keys of the XInput pads among the Plug and Play devices
HRESULT collect_xinput_product_keys(std::vector<u32> &keys)
{
	IWbemLocator *locator = nullptr;
	IWbemServices *services = nullptr;
	IEnumWbemClassObject *enumerator = nullptr;
	IWbemClassObject *objects[20] = { };
	ULONG returned = 0;
	HRESULT result;

	CoInitialize(nullptr);
	BSTR const namespace_name = SysAllocString(L"\\\\.\\root\\cimv2");
	BSTR const class_name = SysAllocString(L"Win32_PNPEntity");
	BSTR const property = SysAllocString(L"DeviceID");

	auto const cleanup = [&]
	{
		for (IWbemClassObject *&object : objects)
			release(object);
		release(enumerator);
		release(services);
		release(locator);
		SysFreeString(namespace_name);
		SysFreeString(class_name);
		SysFreeString(property);
	};

	result = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, reinterpret_cast<void **>(&locator));
	if (FAILED(result) || !locator)
	{
		osd_print_error("Creating WbemLocator failed. Error: 0x%X\n", unsigned(result));
		cleanup();
		return FAILED(result) ? result : E_FAIL;
	}
	result = locator->ConnectServer(namespace_name, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services);
	if (FAILED(result) || !services)
	{
		osd_print_error("Connecting to WMI Server failed. Error: 0x%X\n", unsigned(result));
		cleanup();
		return FAILED(result) ? result : E_FAIL;
	}
	CoSetProxyBlanket(services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
	result = services->CreateInstanceEnum(class_name, 0, nullptr, &enumerator);
	if (FAILED(result) || !enumerator)
	{
		osd_print_error("Getting list of Win32_PNPEntity devices failed. Error: 0x%X\n", unsigned(result));
		cleanup();
		return FAILED(result) ? result : E_FAIL;
	}

	for (;;)
	{
		for (IWbemClassObject *&object : objects)
			release(object);
		returned = 0;
		result = enumerator->Next(10000, 20, objects, &returned);
		if (FAILED(result) || !returned)
			break;
		for (ULONG i = 0; (i < returned) && (i < 20); ++i)
		{
			VARIANT value;
			VariantInit(&value);
			if (objects[i] && SUCCEEDED(objects[i]->Get(property, 0, &value, nullptr, nullptr)) && (value.vt == VT_BSTR) && value.bstrVal)
			{
				std::u16string_view const id(reinterpret_cast<char16_t const *>(value.bstrVal), SysStringLen(value.bstrVal));
				if (std::optional<u32> const key = xinput_product_key_from_device_id(id))
					keys.push_back(*key);
			}
			VariantClear(&value);
		}
	}

	if (FAILED(result))
	{
		osd_print_error("Enumerating WMI classes failed. Error: 0x%X\n", unsigned(result));
		cleanup();
		return result;
	}
	cleanup();
	return S_OK;
}


//**************************************************************************
//  HYBRID PROVIDER
//**************************************************************************

class winhybrid_joystick_module : public dinput_module_base, public device_enum_interface
{
public:
	winhybrid_joystick_module() : dinput_module_base(osd_options::JOYSTICKINPUT_PROVIDER, "winhybrid") { }

	bool is_available() const override
	{
		if (const_cast<winhybrid_joystick_module *>(this)->open_helpers() == 0)
			return true;
		osd_print_verbose("Hybrid joystick module isn't supported, falling back.\n");
		return false;
	}

	int start(osd_options const &options) override
	{
		int result = dinput_module_base::start(options);
		if (result)
			return result;
		result = open_helpers();
		if (result)
			osd_print_error("Hybrid joystick module helpers failed to initialize. Error 0x%X\n", unsigned(result));
		return result;
	}

	void stop() override
	{
		m_xinput.reset();
		m_dinput.reset();
		dinput_module_base::stop();
	}

	void enumerate_devices(running_machine &machine) override
	{
		if (!m_dinput)
			return;
		m_keys.clear();
		HRESULT result = collect_xinput_product_keys(m_keys);
		if (FAILED(result))
		{
			m_detection_failed = true;
			osd_print_warning("XInput device detection failed. XInput won't be used. Error: 0x%X\n", unsigned(result));
		}
		result = m_dinput->enum_attached_devices(DI8DEVCLASS_GAMECTRL, *this, machine);
		if (FAILED(result))
			throw emu_fatalerror("DirectInput: Unable to enumerate game controllers (result=%08X)\n", unsigned(result));
		if (!m_detection_failed && m_xinput)
			m_xinput->enumerate_pads(machine, *this);
	}

	BOOL on_device_found(DIDEVICEINSTANCEW const &instance, running_machine &machine) override
	{
		if (!m_detection_failed)
		{
			for (u32 key : m_keys)
			{
				if (instance.guidProduct.Data1 == key)
				{
					osd_print_verbose("Skipping DirectInput for XInput compatible joystick %S.\n", utf8_from_wide(reinterpret_cast<char16_t const *>(instance.tszInstanceName)));
					return DIENUM_CONTINUE;
				}
			}
		}
		dinput_add_joystick(*this, *m_dinput, machine, instance);
		return DIENUM_CONTINUE;
	}

	xinput_joystick_device &add_pad(running_machine &machine, std::string &&name, std::string &&id, std::shared_ptr<xinput_api_helper> helper, DWORD player, XINPUT_CAPABILITIES const &caps)
	{
		return create_device<xinput_joystick_device>(machine, DEVICE_CLASS_JOYSTICK, std::move(name), std::move(id), std::move(helper), player, caps);
	}

private:
	int open_helpers()
	{
		if (!m_xinput)
		{
			auto helper = std::make_shared<xinput_api_helper>();
			int const status = helper->open();
			if (status)
			{
				osd_print_verbose("xinput_api_helper failed to initialize! Error: %u\n", unsigned(status));
				return -1;
			}
			m_xinput = std::move(helper);
		}
		if (!m_dinput)
		{
			auto helper = std::make_unique<dinput_api_helper>();
			HRESULT const status = helper->initialize();
			if (FAILED(status))
			{
				osd_print_verbose("dinput_api_helper failed to initialize! Error: %u\n", unsigned(status));
				return -1;
			}
			m_dinput = std::move(helper);
		}
		return 0;
	}

	std::shared_ptr<xinput_api_helper> m_xinput;
	std::unique_ptr<dinput_api_helper> m_dinput;
	std::vector<u32> m_keys;
	bool m_detection_failed = false;
};

} // anonymous namespace

osd_module::ptr make_xinput_joystick_module() { return std::make_unique<xinput_joystick_module>(); }
osd_module::ptr make_winhybrid_joystick_module() { return std::make_unique<winhybrid_joystick_module>(); }
