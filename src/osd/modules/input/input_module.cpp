// The input module base: start, the 10 ms polling rule, the device list.

#include "input_module.h"

#include "modules/provider_creators.h"

#include "sdl/sdlevents.h"
#include "sdl/window.h"

#include "osdcore.h"
#include "osdoptions.h"

#include "input/input.h"
#include "input/inputdev.h"
#include "runtime/machine.h"

#include <algorithm>

#include <ctime>

namespace {

std::int64_t host_clock() { return osd_ticks(); }

input_module_base::clock_func s_clock = &host_clock;

#if defined(CLOCK_MONOTONIC_COARSE)
// Every input item read asks whether a poll is due, a few hundred times a
// frame.  The coarse clock costs a tenth of the precise one; it shows the
// same clock as of its last tick, so it lags by less than its resolution,
// and a poll is surely not due while the coarse span plus that resolution
// stays under the interval.  Only then is the precise clock left unread.
std::int64_t coarse_clock()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
	return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t coarse_resolution()
{
	static std::int64_t const resolution = [] () -> std::int64_t
	{
		timespec res;
		if (clock_getres(CLOCK_MONOTONIC_COARSE, &res) != 0)
			return -1;
		return std::int64_t(res.tv_sec) * 1'000'000'000 + res.tv_nsec;
	}();
	return resolution;
}
#endif

} // anonymous namespace


void input_module_base::set_clock(clock_func clock)
{
	s_clock = clock ? clock : &host_clock;
}

std::int64_t input_module_base::now()
{
	return s_clock();
}


int input_module_base::start(osd_options const &options)
{
	m_options = &options;
	m_mouse_enabled = options.value_integer("mouse") != 0;
	m_lightgun_enabled = options.value_integer("lightgun") != 0;

	int const result = open_backend();
	if (result == 0)
	{
		m_paused = false;
		m_started = true;
	}
	return result;
}

void input_module_base::stop()
{
	// last first, as they were created
	while (!m_devices.empty())
		m_devices.pop_back();
	m_started = false;
}

void input_module_base::poll_if_due(running_machine &machine)
{
#if defined(CLOCK_MONOTONIC_COARSE)
	// the shortcut stands only with the host's clock, and the precise clock
	// is still read every 64th time, in case the coarse one stops ticking
	// on a processor that runs without timer ticks
	if (s_clock == &host_clock && m_started && (++m_coarse_checks & 63) != 0)
	{
		std::int64_t const resolution = coarse_resolution();
		if (resolution >= 0 && resolution < POLL_INTERVAL_NS && coarse_clock() - m_last_poll_coarse + resolution < POLL_INTERVAL_NS)
			return;
	}
#endif
	if ((now() - m_last_poll) >= POLL_INTERVAL_NS)
		poll_devices_now(machine);
}

void input_module_base::poll_devices_now(running_machine &machine)
{
	if (m_started)
	{
		// stamped before anything runs, so that a poll asked for from inside
		// this one is not due again
		// the coarse stamp first, so that it is no later than the precise one
#if defined(CLOCK_MONOTONIC_COARSE)
		m_last_poll_coarse = coarse_clock();
#endif
		m_last_poll = now();
		prepare_poll(machine);
		m_mouse_enabled = machine.input().device_class(DEVICE_CLASS_MOUSE).enabled();
		m_lightgun_enabled = machine.input().device_class(DEVICE_CLASS_LIGHTGUN).enabled();
	}

	if (may_poll_devices())
	{
		for (auto &device : m_devices)
			device->poll_state();
	}
	else
	{
		for (auto &device : m_devices)
			device->clear_state();
	}
}

bool input_module_base::may_poll_devices() const
{
	return m_started && (m_global_inputs || osd_window_has_focus());
}

void input_module_base::prepare_poll(running_machine &machine)
{
	pump_window_events_if_due(machine);
}

bool input_module_base::wants_pointer_hidden() const
{
	if (!osd_window_has_focus())
		return false;
	bool const windowed = m_options && m_options->value_integer("window") != 0;
	auto const &windows = osd_window_list();
	if (windowed && !windows.empty() && windows.front()->menu_present())
		return false;
	return m_started && !m_paused && (m_mouse_enabled || m_lightgun_enabled);
}

void input_module_base::register_device(device_info &device)
{
	input_device &core = device.machine().input().register_host_device(input_device_class(device.device_class()), device.name(), device.id(), &device);
	device.set_core_device(&core);
}

void input_module_base::remove_device(device_info &device)
{
	auto const found = std::find_if(m_devices.begin(), m_devices.end(), [&device] (auto const &d) { return d.get() == &device; });
	if (found != m_devices.end())
		m_devices.erase(found);
}


std::int32_t axis_item_value(void *device_context, void *item_context)
{
	device_info &device = *static_cast<device_info *>(device_context);
	device.module().poll_if_due(device.machine());
	return *static_cast<std::int32_t const *>(item_context);
}

std::int32_t switch_item_value(void *device_context, void *item_context)
{
	device_info &device = *static_cast<device_info *>(device_context);
	device.module().poll_if_due(device.machine());
	return (*static_cast<u8 const *>(item_context) & 0x80) ? 1 : 0;
}


window_keyboard_module::window_keyboard_module(char const *name, char const *device_name, key_namer key_name)
	: wininput_module(osd_options::KEYBOARDINPUT_PROVIDER, name)
	, m_device_name(device_name)
	, m_key_name(key_name)
{
}

void window_keyboard_module::enumerate_devices(running_machine &machine)
{
	auto &device = create_device<window_keyboard_device>(machine, DEVICE_CLASS_KEYBOARD, m_device_name, m_device_name);
	device.clear_state();
	keyboard_key_table const &table = keyboard_key_table::instance();
	for (int index = 0; index < 256; ++index)
		device.core_device()->add_item(m_key_name(index), input_item_id(table.item_for_scancode(index)), &switch_item_value, const_cast<u8 *>(device.key(index)));
}

bool window_keyboard_module::consume_window_event(window_input_event kind, void const *data)
{
	if (!started() || (kind != window_input_event::KEYDOWN && kind != window_input_event::KEYUP))
		return false;
	auto const &args = *static_cast<KeyPressEventArgs const *>(data);
	for (auto const &device : devices())
		static_cast<window_keyboard_device &>(*device).queue_events(&args, 1);
	return true;
}


osd_module::ptr make_keyboard_input_none() { return std::make_unique<input_module_none>(osd_options::KEYBOARDINPUT_PROVIDER, "none"); }
osd_module::ptr make_mouse_input_none() { return std::make_unique<input_module_none>(osd_options::MOUSEINPUT_PROVIDER, "none"); }
osd_module::ptr make_lightgun_input_none() { return std::make_unique<input_module_none>(osd_options::LIGHTGUNINPUT_PROVIDER, "none"); }
osd_module::ptr make_joystick_input_none() { return std::make_unique<input_module_none>(osd_options::JOYSTICKINPUT_PROVIDER, "none"); }
