// A machine whose devices declare the ports a test gives, over fake host
// devices registered while the machine starts (a keyboard with the keys the
// tests press, a mouse and a joystick).  The test hands the system's
// configuration to start as a callable, usually port_devices(): each port
// device carries its own ports and start action.  The machine is started
// but not run: the test makes the ports live and steps frames itself,
// moving emulated time by a timer between frames.
//
//     m.start(ioport_test::port_devices({ { "dev", [] (port_definition_builder &b) { ... } } }));
//
// Include from one test source per program: it defines device types.
#pragma once

#include "emu/input/input_fixture.h"

#include "device/device.h"
#include "runtime/config.h"
#include "runtime/schedule.h"
#include "ui/uimain.h"
#include "emu/machine_builder.h"

#include <functional>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

namespace ioport_test {

using input_test::fake_device;
using input_test::fake_host_layer;

// what a port device declares, and what it does when it starts
using port_definition = std::function<void (port_definition_builder &)>;
using start_action = std::function<void (device_t &)>;

class port_device : public device_t
{
public:
	port_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// configuration
	port_device &set_ports(port_definition ports) { m_ports = std::move(ports); return *this; }
	port_device &set_on_start(start_action action) { m_on_start = std::move(action); return *this; }

	ioport_constructor input_port_definition() const override { return &declare_ports; }

	// read and write functions for the fields that take them
	ioport_value read_value() { ++reads; return value; }
	void changed(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval) { changes.push_back({ param, oldval, newval }); }

	struct change { u32 param; ioport_value oldval, newval; bool operator==(change const &) const = default; };
	ioport_value value = 0;
	int reads = 0;
	std::vector<change> changes;

protected:
	void on_start() override
	{
		if (m_on_start)
			m_on_start(*this);
	}

private:
	static void declare_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
	{
		port_definition_builder builder(owner, portlist, errorbuf);
		port_definition const &ports = static_cast<port_device &>(owner).m_ports;
		if (ports)
			ports(builder);
	}

	port_definition m_ports;
	start_action m_on_start;
};

// one port device of a test system: its tag below the root, its ports and
// what it does when it starts
struct device_entry
{
	char const *tag;
	port_definition ports;
	start_action on_start = nullptr;
};

// a port device added under the owner
port_device &add_port_device(machine_config &config, device_t &owner, device_entry const &entry);

// the record of the test systems ("ioporttest"), whose configuration the
// test gives
game_driver const &test_record();

// the configuration of a test system: the port devices in order, then what
// else the system adds (slots, a screen)
inline vorn_test::system_configuration port_devices(std::vector<device_entry> devices, vorn_test::system_configuration more = nullptr)
{
	return [devices = std::move(devices), more = std::move(more)] (machine_config &config, device_t &owner)
	{
		for (device_entry const &entry : devices)
			add_port_device(config, owner, entry);
		if (more)
			more(config, owner);
	};
}

// the user interface: a menu can be up, pop-ups are kept
class test_ui : public ui_manager
{
public:
	bool menu_showing() const override { return menu; }
	bool keys_withheld() const override { return menu || screen; }
	void show_timed_popup(s32 seconds, std::string const &text) override { popups.push_back(text); }

	bool menu = false;
	bool screen = false;                // a start-up screen waits for its key
	std::vector<std::string> popups;
};

class test_manager : public machine_manager
{
public:
	using machine_manager::machine_manager;
	ui_manager *create_user_interface(running_machine &machine) override { return &ui; }

	test_ui ui;
};

// one machine over the declared devices
class ioport_machine
{
public:
	ioport_machine();
	// the machine goes before its configuration
	~ioport_machine()
	{
		m_machine.reset();
		m_system.reset();
	}

	emu_options &options() { return m_options; }
	running_machine &machine() { return *m_machine; }
	ioport_manager &ioport() { return m_machine->ioport(); }
	test_ui &ui() { return m_manager.ui; }
	std::string const &folder_file(char const *name) { m_paths.push_back(m_folder.file(name)); return m_paths.back(); }

	// builds the system the configuration gives ("ioporttest") and runs its
	// start (ports, live state, notifiers)
	void start(vorn_test::system_configuration configure, std::vector<std::string> const &arguments = { })
	{
		if (!arguments.empty())
		{
			std::vector<std::string> args{ "vorn" };
			args.insert(args.end(), arguments.begin(), arguments.end());
			m_options.parse_arguments(args, OPTION_PRIORITY_CMDLINE);
		}
		m_system = std::make_unique<vorn_test::machine_builder>(test_record(), m_options, std::move(configure));
		m_machine = m_system->manager(m_manager).start();
		m_step = &m_machine->scheduler().allocate_timer(timer_expired_delegate([this] (s32) { m_reached = true; }, "ioport_test::step"));
	}

	// the configuration files' passes: the final one makes the ports live
	void load_settings() { m_machine->configuration().read_all_files(); }
	void save_settings() { m_machine->configuration().write_all_files(); }

	// moves emulated time on by a frame (1/60 s) and runs the frame update
	void frame(attoseconds_t length = ATTOSECONDS_PER_SECOND / 60)
	{
		advance(length);
		m_machine->ioport().frame_update();
	}

	// another frame update at the same emulated time
	void update() { m_machine->ioport().frame_update(); }

	void advance(attoseconds_t length)
	{
		m_reached = false;
		m_step->arm(attotime(0, length));
		while (!m_reached)
			m_machine->scheduler().run_timeslice();
	}

	port_device &device(char const *tag) { return *m_machine->root_device().subdevice<port_device>(tag); }
	ioport_port &port(char const *tag) { return *m_machine->ioport().port(tag); }
	ioport_field &field(char const *tag, ioport_value mask) { return *port(tag).field(mask); }

	fake_device keyboard, mouse, joystick;
	fake_host_layer host;

	// the host counts a change whenever a device's state differs from the
	// last count, as a poll that compares would
	void count_host_changes()
	{
		host.state_changes = [this] (u64 &count)
		{
			auto const now = std::make_tuple(keyboard.state, mouse.state, joystick.state);
			if (now != m_counted_state)
				++m_host_changes;
			m_counted_state = now;
			count = m_host_changes;
			return true;
		};
	}

private:
	vorn_test::scratch_folder m_folder;
	std::vector<std::string> m_paths;
	emu_options m_options;
	test_manager m_manager{ m_options, host };
	std::unique_ptr<vorn_test::machine_builder> m_system;
	std::unique_ptr<running_machine> m_machine;
	scheduler_timer *m_step = nullptr;
	bool m_reached = false;
	u64 m_host_changes = 0;
	std::tuple<decltype(fake_device::state), decltype(fake_device::state), decltype(fake_device::state)> m_counted_state{ };
};

} // namespace ioport_test


DEFINE_DEVICE_TYPE(IOPORT_TEST_SYSTEM, vorn_test::bare_root_device, "ioporttest", "Port test system")
DEFINE_DEVICE_TYPE(IOPORT_TEST_DEVICE, ioport_test::port_device, "ioport_test_dev", "Port Test Device")

namespace ioport_test {

inline port_device::port_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, IOPORT_TEST_DEVICE, tag, owner, clock)
{
}

inline port_device &add_port_device(machine_config &config, device_t &owner, device_entry const &entry)
{
	auto &device = config.add_device<port_device>(owner, entry.tag, IOPORT_TEST_DEVICE);
	device.set_ports(entry.ports).set_on_start(entry.on_start);
	return device;
}

inline game_driver const &test_record()
{
	static game_driver const s_driver{
			IOPORT_TEST_SYSTEM, "0", "2026", "VORN", nullptr, nullptr, nullptr, nullptr, "0", nullptr, 0, "ioporttest" };
	return s_driver;
}

inline ioport_machine::ioport_machine()
{
	m_options.assign_value("cfg_directory", m_folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
	m_options.assign_value("ctrlrpath", m_folder.file("ctrlr"), OPTION_PRIORITY_CMDLINE);
	m_options.assign_value("nvram_directory", m_folder.file("nvram"), OPTION_PRIORITY_CMDLINE);
	m_options.assign_value("input_directory", m_folder.file("inp"), OPTION_PRIORITY_CMDLINE);
	host.register_devices = [this] (running_machine &machine)
	{
		keyboard.attach(machine, DEVICE_CLASS_KEYBOARD, "Keyboard");
		for (int id = ITEM_ID_A; id <= ITEM_ID_CANCEL; ++id)
			keyboard.add(input_item_standard_token(id) ? input_item_standard_token(id) : "key", input_item_id(id));
		mouse.attach(machine, DEVICE_CLASS_MOUSE, "Mouse");
		mouse.add("X", ITEM_ID_XAXIS);
		mouse.add("Y", ITEM_ID_YAXIS);
		mouse.add("Left", ITEM_ID_BUTTON1);
		joystick.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad", "usb-pad");
		joystick.add("X", ITEM_ID_XAXIS);
		joystick.add("Y", ITEM_ID_YAXIS);
		joystick.add("Button 1", ITEM_ID_BUTTON1);
	};
}

} // namespace ioport_test
