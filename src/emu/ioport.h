// The emulated machine's inputs: ports declared by devices and the manager
// that keeps them by tag.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"

#include <map>
#include <memory>
#include <string>

using ioport_value = u32;

class ioport_port
{
public:
	ioport_port(device_t &owner, std::string tag) : m_device(owner), m_tag(std::move(tag)) { }

	device_t &device() const { return m_device; }
	std::string const &tag() const { return m_tag; }

	// the port's current value; reading before the input system is ready
	// is a fatal error
	ioport_value read();

	// The port's value while the fields' run-time state is not built: the
	// bits the port reads as.
	void set_value(ioport_value value) { m_value = value; }

private:
	device_t &m_device;
	std::string m_tag;
	ioport_value m_value = 0;
};

// the machine's ports, ordered by absolute tag
class ioport_list : public std::map<std::string, std::unique_ptr<ioport_port>>
{
};

class ioport_manager
{
public:
	explicit ioport_manager(running_machine &machine) : m_machine(machine) { }

	running_machine &machine() const { return m_machine; }
	ioport_list &ports() { return m_portlist; }
	ioport_port *port(std::string const &tag) const
	{
		auto const found = m_portlist.find(tag);
		return (found != m_portlist.end()) ? found->second.get() : nullptr;
	}

	// ports may be read once the configuration's final phase has loaded
	bool safe_to_read() const { return m_safe_to_read; }
	void set_safe_to_read(bool safe) { m_safe_to_read = safe; }

private:
	running_machine &m_machine;
	ioport_list m_portlist;
	bool m_safe_to_read = false;
};
