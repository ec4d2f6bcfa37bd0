// The emulated machine's inputs: ports declared by devices and the manager
// that keeps them by tag.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"

#include <map>
#include <memory>
#include <string>

class ioport_port
{
public:
	ioport_port(device_t &owner, std::string tag) : m_device(owner), m_tag(std::move(tag)) { }

	device_t &device() const { return m_device; }
	std::string const &tag() const { return m_tag; }

private:
	device_t &m_device;
	std::string m_tag;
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

private:
	running_machine &m_machine;
	ioport_list m_portlist;
};
