// Pseudo-terminal interface.

#include "device/dipty.h"

#include "osdfile.h"

// Holds at most one host pseudo terminal, with m_opened guarding reads and writes so that m_pty is
// not used while closed.
device_pty_interface::device_pty_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "pty")
	, m_opened(false)
{
}

device_pty_interface::~device_pty_interface()
{
}

bool device_pty_interface::open_host_pty()
{
	if (m_opened)
		return true;

	// Opened into locals, so the members take the terminal and its name only once both are known
	// good.
	osd_file::ptr pty;
	std::string name;
	if (osd_file::open_pseudo_terminal(pty, name) || !pty)
	{
		m_pty.reset();
		m_slave_name.clear();
		return false;
	}

	m_pty = std::move(pty);
	m_slave_name = std::move(name);
	m_opened = true;
	return true;
}

void device_pty_interface::close_host_pty()
{
	m_pty.reset();
	m_slave_name.clear();
	m_opened = false;
}

int device_pty_interface::read_pty(u8 *buffer, int count)
{
	if (!m_opened)
		return -1;
	if (count <= 0)
		return 0;

	std::uint32_t actual = 0;
	// A true result is an error; a successful read of nothing returns 0 instead.
	if (m_pty->read_at(buffer, 0, std::uint32_t(count), actual))
		return -1;
	return int(actual);
}

void device_pty_interface::write_pty_byte(u8 byte)
{
	if (!m_opened)
		return;
	std::uint32_t actual;
	m_pty->write_at(&byte, 0, 1, actual);
}
