// The input module base every host input provider builds on: start with
// the option set, polling at most once per 10 ms, the device list, pausing,
// and the window events the window layer offers to the modules.
#pragma once

#include "input_common.h"

#include "modules/osdmodule.h"

#include <memory>
#include <string>
#include <vector>

class input_module_base : public input_module
{
public:
	// one full poll at most every 10 ms, whatever the number of item reads
	static constexpr std::int64_t POLL_INTERVAL_NS = 10'000'000;

	int start(osd_options const &options) override;
	void stop() override;

	void poll_if_due(running_machine &machine) override;
	void pause_polling() override { m_paused = true; }
	void resume_polling() override { m_paused = false; }
	bool state_changes(std::uint64_t &count) const override;
	void catch_up(running_machine &machine, std::uint64_t up_to) override;

	// provider hook run by start; 0 lets the module start
	virtual int open_backend() { return 0; }
	// one full poll: the window events first, then every device read, or
	// cleared while no program window has focus
	virtual void poll_devices_now(running_machine &machine);
	virtual bool may_poll_devices() const;
	virtual void prepare_poll(running_machine &machine);
	// whether the window layer should hide and confine the pointer
	virtual bool wants_pointer_hidden() const;

	bool started() const { return m_started; }
	bool paused() const { return m_paused; }
	bool mouse_enabled() const { return m_mouse_enabled; }
	bool lightgun_enabled() const { return m_lightgun_enabled; }
	bool global_inputs() const { return m_global_inputs; }
	osd_options const *options() const { return m_options; }
	std::int64_t last_poll() const { return m_last_poll; }
	std::vector<std::unique_ptr<device_info>> const &devices() const { return m_devices; }

	// the clock the polls are timed by, nanoseconds of a monotonic clock
	// (the host's ticks scaled by their frequency); tests replace it
	using clock_func = std::int64_t (*)();
	static void set_clock(clock_func clock);
	static std::int64_t now();

protected:
	using input_module::input_module;

	// creates a device, registers it with the core and appends it to the list
	template <typename Device, typename... Params>
	Device &create_device(running_machine &machine, int devclass, std::string &&name, std::string &&id, Params &&... args)
	{
		auto device = std::make_unique<Device>(machine, std::move(name), std::move(id), devclass, *this, std::forward<Params>(args)...);
		register_device(*device);
		Device &result = *device;
		m_devices.push_back(std::move(device));
		return result;
	}
	void register_device(device_info &device);
	void remove_device(device_info &device);
	void set_global_inputs(bool global) { m_global_inputs = global; }

private:
	bool m_started = false;
	bool m_mouse_enabled = false;
	bool m_lightgun_enabled = false;
	bool m_paused = false;
	bool m_global_inputs = false;
	osd_options const *m_options = nullptr;
	std::vector<std::unique_ptr<device_info>> m_devices;
	std::int64_t m_last_poll = 0;
	// changes of the device list and of the focus rule, and of devices
	// that were removed
	std::uint64_t m_changes = 0;
	bool m_polled_last = false;            // the last poll read the devices
	// the coarse host clock at the last poll, and the due checks since
	std::int64_t m_last_poll_coarse = 0;
	std::uint32_t m_coarse_checks = 0;
	std::uint64_t m_frame_checked = 0;     // the frame's reads whose poll was looked at
};


// A provider fed by the events of the program's windows.
class wininput_module : public input_module_base
{
public:
	// true when the module took the event
	virtual bool consume_window_event(window_input_event kind, void const *data) { return false; }

protected:
	using input_module_base::input_module_base;
};


// A keyboard provider fed by the windows' key events: one keyboard of 256
// scan-code indices, each named by the host.
class window_keyboard_module : public wininput_module
{
public:
	using key_namer = std::string (*)(int index);

	// polled_without_focus: the window layer keeps the keys held as the
	// focus leaves until the user lets them go, and the keyboard reads them
	// so while no window has the focus (see device_info)
	window_keyboard_module(char const *name, char const *device_name, key_namer key_name, bool polled_without_focus = false);

	void enumerate_devices(running_machine &machine) override;
	bool consume_window_event(window_input_event kind, void const *data) override;

private:
	char const *const m_device_name;
	key_namer const m_key_name;
	bool const m_polled_without_focus;
};


// A mouse provider fed by the windows' button events: one mouse, made only
// when mouse input is on at start, with X, Y and two buttons.  The host
// makes the device, which reads the motion its own way.
class window_mouse_module : public wininput_module
{
public:
	window_mouse_module(char const *name, char const *device_name);

	void enumerate_devices(running_machine &machine) override;
	bool consume_window_event(window_input_event kind, void const *data) override;

protected:
	// creates and registers the host's mouse
	virtual window_mouse_device &create_mouse(running_machine &machine, std::string &&name) = 0;

private:
	char const *const m_device_name;
};


// A light gun provider fed by the windows' button events: one gun, or two
// with "dual_lightgun", each with X, Y and two buttons, named by the given
// prefix and its number.
class window_lightgun_module : public wininput_module
{
public:
	window_lightgun_module(char const *name, char const *device_prefix,
			window_lightgun_device::client_size_reader client_size, window_lightgun_device::pointer_reader pointer);

	void enumerate_devices(running_machine &machine) override;
	bool consume_window_event(window_input_event kind, void const *data) override;

private:
	char const *const m_device_prefix;
	window_lightgun_device::client_size_reader const m_client_size;
	window_lightgun_device::pointer_reader const m_pointer;
};


// A module kind that reads nothing: no devices, every operation empty.
class input_module_none : public input_module
{
public:
	input_module_none(char const *type, char const *name) : input_module(type, name) { }
	int start(osd_options const &options) override { return 0; }
	void enumerate_devices(running_machine &machine) override { }
	void poll_if_due(running_machine &machine) override { }
	void pause_polling() override { }
	void resume_polling() override { }
	bool state_changes(std::uint64_t &count) const override { count = 0; return true; }
};
