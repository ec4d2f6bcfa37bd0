// Pseudo-terminal interface: a device (such as a serial card) that talks to
// a host pseudo terminal, so that a terminal program on the host can drive
// the emulated serial line.
#pragma once

#include "device/device.h"

#include <memory>
#include <string>

class osd_file;

class device_pty_interface : public device_interface
{
public:
	device_pty_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_pty_interface();

	// opens a new host pseudo terminal unless one is open; false when the
	// host cannot give one
	bool open_host_pty();
	void close_host_pty();
	bool is_opened() const { return m_opened; }

	// reads what is waiting, up to count bytes, without blocking: the
	// number read (0 when nothing waits), or -1 when closed or on a host error
	int read_pty(u8 *buffer, int count);
	// writes one byte; ignored when closed, host errors are dropped
	void write_pty_byte(u8 byte);

	// the path other programs open to reach the terminal; empty when closed
	char const *slave_name() const { return m_slave_name.c_str(); }

private:
	std::unique_ptr<osd_file> m_pty;
	std::string m_slave_name;
	bool m_opened;
};
