// Bitbanger: a mountable byte stream (a file, or a host stream such as a TCP
// socket "socket.host:port") that serial cards read and write as the far end
// of their line.
#pragma once

#include "media/diimage.h"

#include <memory>

class scheduler_timer;

class bitbanger_device : public device_t, public device_image_interface
{
public:
	bitbanger_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	void set_interface(char const *interface) { m_interface = interface; }

	// what the stream holds now, up to the length, without waiting; 0 when
	// nothing is mounted or nothing is there.  What was written before goes
	// out first.
	u32 read_input(u8 *buffer, u32 length);
	// one byte to the stream; a byte the host cannot take now is dropped.
	// Bytes go out together: before the next read, when OUTPUT_LENGTH of
	// them wait, OUTPUT_DELAY after the first of them, and when the stream
	// is unmounted or the machine stops.
	void write_output(u8 data);
	void flush_output();

	static constexpr u32 OUTPUT_LENGTH = 4096;
	static constexpr attoseconds_t OUTPUT_DELAY = ATTOSECONDS_PER_SECOND / 64;

	// image interface
	int call_load() override { m_reported = false; return 0; }
	void call_unload() override { flush_output(); }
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
	void on_start() override;
	void on_stop() override { flush_output(); }

private:
	void report_once(char const *what, std::error_condition const &err);
	void output_delay_expired(s32 param) { flush_output(); }

	char const *m_interface = nullptr;
	bool m_input_only = false;
	bool m_reported = false;
	// bytes written and not yet handed to the host (not saved: the host
	// stream is not part of the machine)
	std::unique_ptr<u8[]> m_output;
	u32 m_output_count = 0;
	scheduler_timer *m_output_timer = nullptr;
};

DECLARE_DEVICE_TYPE(BITBANGER, bitbanger_device)
