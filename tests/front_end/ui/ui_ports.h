// A test system whose devices declare the input ports a test gives: each
// device is named in `devices` and declares the ports of its entry in
// `ports`.  The test owns the description and starts the system with its
// configuration:
//
//     ui_test::port_system ports;
//     ports.devices = { "dev" };
//     ports.ports[":dev"] = [] (port_definition_builder &b) { ... };
//     h.start(ui_test::ports_system(), ports.configuration());
//
// Include from one test source per program: it defines device types.
#pragma once

#include "ui_harness.h"

#include "input/ioport.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ui_test {

// what each port device declares
using port_definition = std::function<void (port_definition_builder &)>;

class port_device : public device_t
{
public:
	port_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	port_device &set_ports(port_definition ports) { m_ports = std::move(ports); return *this; }

	ioport_constructor input_port_definition() const override { return &declare; }

protected:
	void on_start() override { }

private:
	static void declare(device_t &owner, ioport_list &portlist, std::string &errorbuf)
	{
		port_definition_builder builder(owner, portlist, errorbuf);
		port_definition const &ports = static_cast<port_device &>(owner).m_ports;
		if (ports)
			ports(builder);
	}

	port_definition m_ports;
};

struct port_system
{
	// what each device declares, by its absolute tag (":dev")
	std::map<std::string, port_definition> ports;
	// the devices of the system, in order
	std::vector<std::string> devices;
	// what else the system's configuration adds
	vorn_test::system_configuration more;

	// the system's configuration as it is described now
	vorn_test::system_configuration configuration() const;
};

} // namespace ui_test

DEFINE_DEVICE_TYPE(UITEST_PORT_ROOT, vorn_test::bare_root_device, "uiports", "UI Port System")
DEFINE_DEVICE_TYPE(UITEST_PORT_DEVICE, ui_test::port_device, "uiport_dev", "UI Port Device")

namespace ui_test {

inline port_device::port_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, UITEST_PORT_DEVICE, tag, owner, clock)
{
}

inline vorn_test::system_configuration port_system::configuration() const
{
	return [system = *this] (machine_config &config, device_t &owner)
	{
		for (std::string const &tag : system.devices)
		{
			auto &device = config.add_device<port_device>(owner, tag, UITEST_PORT_DEVICE);
			auto const found = system.ports.find(device.tag());
			if (found != system.ports.end())
				device.set_ports(found->second);
		}
		if (system.more)
			system.more(config, owner);
	};
}

// the record of the port systems, whose configuration the test gives
inline game_driver const &ports_system()
{
	static game_driver const system{ UITEST_PORT_ROOT, "0", "2026", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "uiports" };
	return system;
}

// the texts of a menu's entries ("---" for a separator), with " = " and the
// subtext where there is one
inline std::vector<std::string> rows_of(ui::menu const &menu, bool subtexts = true)
{
	std::vector<std::string> result;
	for (auto const &entry : menu.items())
	{
		if (entry.type == ui::MENU_SEPARATOR_ITEM)
			result.push_back("---");
		else if (subtexts && !entry.subtext.empty())
			result.push_back(entry.text + " = " + entry.subtext);
		else
			result.push_back(entry.text);
	}
	return result;
}

// the first entry of a menu with the text, or -1
inline int index_of(ui::menu const &menu, std::string const &text)
{
	for (int i = 0; i < menu.item_count(); ++i)
		if (menu.items()[i].text == text)
			return i;
	return -1;
}

} // namespace ui_test
