// Bitbanger: a mountable byte stream (a file, or a host stream such as a TCP
// socket "socket.host:port") that serial cards read and write as the far end
// of their line.
#pragma once

#include "media/diimage.h"

class bitbanger_device : public device_t, public device_image_interface
{
public:
	bitbanger_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	void set_interface(char const *interface) { m_interface = interface; }

	// what the stream holds now, up to the length, without waiting; 0 when
	// nothing is mounted or nothing is there
	u32 read_input(u8 *buffer, u32 length);
	// one byte to the stream; a byte the host cannot take now is dropped
	void write_output(u8 data);

	// image interface
	int call_load() override { m_reported = false; return 0; }
	int call_create(int format_index, image_option_values const *options) override { m_reported = false; return 0; }
	char const *image_type_name() const noexcept override { return "bitbanger"; }
	char const *brief_type_name() const noexcept override { return "bitb"; }
	char const *softlist_interface_name() const noexcept override { return m_interface; }
	char const *supported_extensions() const noexcept override { return ""; }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return !m_input_only; }
	bool is_creatable() const noexcept override { return !m_input_only; }
	bool is_reset_on_load() const noexcept override { return false; }
	software_list_loader const &software_loader() const override { return image_software_list_loader::instance(); }

protected:
	void on_start() override { }

private:
	void report_once(char const *what, std::error_condition const &err);

	char const *m_interface = nullptr;
	bool m_input_only = false;
	bool m_reported = false;
};

DECLARE_DEVICE_TYPE(BITBANGER, bitbanger_device)
