// Printer output image: every byte the emulated printer prints is appended
// to the mounted file (the "printout").  The online output tells the owner
// whether a file is mounted.
#pragma once

#include "device/devcb.h"
#include "media/diimage.h"

class printer_image_device : public device_t, public device_image_interface
{
public:
	printer_image_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	auto online_callback() { return m_online_cb.bind(); }

	// appends one byte; dropped when nothing is mounted
	void output(u8 data);

	int call_load() override;
	int call_create(int format_index, image_option_values const *options) override;
	void call_unload() override;
	char const *image_type_name() const noexcept override { return "printout"; }
	char const *brief_type_name() const noexcept override { return "prin"; }
	char const *supported_extensions() const noexcept override { return "prn"; }
	bool is_readable() const noexcept override { return false; }
	bool is_writeable() const noexcept override { return true; }
	bool is_creatable() const noexcept override { return true; }
	bool is_reset_on_load() const noexcept override { return false; }
	// a printout named by an option that does not exist yet is started
	bool creates_when_load_fails() const noexcept override { return true; }

protected:
	void on_start() override;

private:
	// after a run that ended with an error, the printout replaces no file
	// that was there
	void keep_what_was_there();

	devcb_write_line m_online_cb;
	bool m_write_failed = false;
};

DECLARE_DEVICE_TYPE(PRINTER, printer_image_device)
