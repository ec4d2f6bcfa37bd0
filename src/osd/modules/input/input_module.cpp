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

#include "strformat.h"

#include <algorithm>

#include <ctime>

namespace {

// the host's ticks are nanoseconds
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
	// a frame's reads of every control look at the clock once, and the
	// reads of the last poll never
	if (machine.input().reads_last_poll())
		return;
	if (u64 const frame = machine.input().frame_reads())
	{
		if (frame == m_frame_checked)
			return;
		m_frame_checked = frame;
	}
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

	// gaining or losing focus reads or clears every device, but one that
	// follows its window's holds without the focus
	bool const polled = may_poll_devices();
	if (polled != m_polled_last)
		++m_changes;
	m_polled_last = polled;
	for (auto &device : m_devices)
	{
		if (polled || (m_started && device->polled_without_focus()))
			device->poll_state();
		else
			device->clear_state();
	}
}

void input_module_base::catch_up(running_machine &machine, std::uint64_t up_to)
{
	if (!m_started)
		return;
	// what a poll now would take, then all it would have left waiting; up
	// to an event, no poll, which would take the events after it too (a
	// device read as the host shows it keeps its last poll's state)
	if (up_to == device_info::EVERY_EVENT)
		poll_devices_now(machine);
	bool const polled = may_poll_devices();
	for (auto &device : m_devices)
		if (polled || device->polled_without_focus())
			device->catch_up_state(up_to);
}

bool input_module_base::state_changes(std::uint64_t &count) const
{
	std::uint64_t sum = m_changes;
	for (auto const &device : m_devices)
	{
		if (!device->counts_changes())
			return false;
		sum += device->changes();
	}
	count = sum;
	return true;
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
	++m_changes;
}

void input_module_base::remove_device(device_info &device)
{
	auto const found = std::find_if(m_devices.begin(), m_devices.end(), [&device] (auto const &d) { return d.get() == &device; });
	if (found != m_devices.end())
	{
		// the count never goes back to an earlier number
		m_changes += device.changes() + 1;
		m_devices.erase(found);
	}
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


window_keyboard_module::window_keyboard_module(char const *name, char const *device_name, key_namer key_name, bool polled_without_focus)
	: wininput_module(osd_options::KEYBOARDINPUT_PROVIDER, name)
	, m_device_name(device_name)
	, m_key_name(key_name)
	, m_polled_without_focus(polled_without_focus)
{
}

void window_keyboard_module::enumerate_devices(running_machine &machine)
{
	auto &device = create_device<window_keyboard_device>(machine, DEVICE_CLASS_KEYBOARD, m_device_name, m_device_name);
	device.set_polled_without_focus(m_polled_without_focus);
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


namespace {

// a mouse's or light gun's items: X, Y and the first two buttons
void add_pointer_items(window_pointer_device &device)
{
	input_device &core = *device.core_device();
	core.add_item("X", ITEM_ID_XAXIS, &axis_item_value, &device.m_x);
	core.add_item("Y", ITEM_ID_YAXIS, &axis_item_value, &device.m_y);
	core.add_item(default_button_name(1), ITEM_ID_BUTTON1, &switch_item_value, &device.m_buttons[0]);
	core.add_item(default_button_name(2), ITEM_ID_BUTTON2, &switch_item_value, &device.m_buttons[1]);
}

// a mouse button event queued to each of the module's devices while the
// module takes them; true when it was
bool queue_button_event(bool taken, window_input_event kind, std::vector<std::unique_ptr<device_info>> const &devices, void const *data)
{
	if (!taken || kind != window_input_event::MOUSE_BUTTON)
		return false;
	auto const &args = *static_cast<MouseButtonEventArgs const *>(data);
	for (auto const &device : devices)
		static_cast<window_pointer_device &>(*device).queue_events(&args, 1);
	return true;
}

} // anonymous namespace


void window_pointer_device::clear_state()
{
	m_x = m_y = m_z = 0;
	m_buttons.fill(0);
	count_if_changed();
}

void window_pointer_device::end_poll()
{
	read_pointer();
	count_if_changed();
}

void window_pointer_device::count_if_changed()
{
	reading const now{ m_x, m_y, m_z, m_buttons };
	if (now != m_last)
	{
		m_last = now;
		note_change();
	}
}

void window_mouse_device::apply_event(MouseButtonEventArgs const &event)
{
	if (event.button < 0 || event.button >= int(m_buttons.size()))
		return;
	m_buttons[event.button] = event.keydown ? 0x80 : 0x00;
	// the position is fresh when the press is seen
	if (event.keydown)
		module().poll_if_due(machine());
}


window_mouse_module::window_mouse_module(char const *name, char const *device_name)
	: wininput_module(osd_options::MOUSEINPUT_PROVIDER, name)
	, m_device_name(device_name)
{
}

void window_mouse_module::enumerate_devices(running_machine &machine)
{
	// decided once: a mouse off at start stays without a device
	if (!started() || !mouse_enabled())
		return;
	window_mouse_device &device = create_mouse(machine, m_device_name);
	add_pointer_items(device);
}

bool window_mouse_module::consume_window_event(window_input_event kind, void const *data)
{
	return queue_button_event(started() && mouse_enabled(), kind, devices(), data);
}


window_lightgun_device::window_lightgun_device(running_machine &machine, std::string &&name, std::string &&id, int devclass, input_module &module,
		bool dual, int index, client_size_reader client_size, pointer_reader pointer)
	: window_pointer_device(machine, std::move(name), std::move(id), devclass, module)
	, m_dual(dual)
	, m_index(index)
	, m_client_size(client_size)
	, m_pointer(pointer)
{
}

void window_lightgun_device::read_pointer()
{
	// two guns move only when they fire
	if (m_dual)
		return;
	std::int32_t x, y, width, height;
	std::int32_t gunx = 0, guny = 0;
	if (m_pointer(x, y, width, height))
	{
		gunx = scale_to_absolute_range(x, 0, width);
		guny = scale_to_absolute_range(y, 0, height);
	}
	m_x = gunx;
	m_y = guny;
}

void window_lightgun_device::apply_event(MouseButtonEventArgs const &event)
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
	std::int32_t width, height;
	if (event.keydown && m_client_size(width, height))
	{
		m_x = scale_to_absolute_range(event.xpos, 0, width);
		m_y = scale_to_absolute_range(event.ypos, 0, height);
	}
}


window_lightgun_module::window_lightgun_module(char const *name, char const *device_prefix,
		window_lightgun_device::client_size_reader client_size, window_lightgun_device::pointer_reader pointer)
	: wininput_module(osd_options::LIGHTGUNINPUT_PROVIDER, name)
	, m_device_prefix(device_prefix)
	, m_client_size(client_size)
	, m_pointer(pointer)
{
}

void window_lightgun_module::enumerate_devices(running_machine &machine)
{
	// the host options given at start, else the machine's
	core_options const &opts = options() ? static_cast<core_options const &>(*options()) : static_cast<core_options const &>(machine.options());
	bool const dual = opts.has_option("dual_lightgun") && opts.value_integer("dual_lightgun") != 0;
	int const count = dual ? 2 : 1;
	for (int gun = 0; gun < count; ++gun)
	{
		std::string const name = util::string_format("%s %d", m_device_prefix, gun + 1);
		auto &device = create_device<window_lightgun_device>(machine, DEVICE_CLASS_LIGHTGUN, std::string(name), std::string(name),
				dual, int(devices().size()), m_client_size, m_pointer);
		add_pointer_items(device);
	}
}

bool window_lightgun_module::consume_window_event(window_input_event kind, void const *data)
{
	return queue_button_event(started() && lightgun_enabled(), kind, devices(), data);
}

osd_module::ptr make_keyboard_input_none() { return std::make_unique<input_module_none>(osd_options::KEYBOARDINPUT_PROVIDER, "none"); }
osd_module::ptr make_mouse_input_none() { return std::make_unique<input_module_none>(osd_options::MOUSEINPUT_PROVIDER, "none"); }
osd_module::ptr make_lightgun_input_none() { return std::make_unique<input_module_none>(osd_options::LIGHTGUNINPUT_PROVIDER, "none"); }
osd_module::ptr make_joystick_input_none() { return std::make_unique<input_module_none>(osd_options::JOYSTICKINPUT_PROVIDER, "none"); }
