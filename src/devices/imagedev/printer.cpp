// Printer output image.  The file is raw: no header, no translation of line
// ends.  A failed write (a full disk) is reported once; the printer goes on.

#include "imagedev/printer.h"

#include "runtime/lostoutput.h"
#include "runtime/machine.h"
#include "emucore.h"
#include "osdfile.h"
#include "osdprint.h"
#include "osdentry.h"

DEFINE_DEVICE_TYPE(PRINTER, printer_image_device, "printer_image", "Printer")

printer_image_device::printer_image_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, PRINTER, tag, owner, clock)
	, device_image_interface(mconfig, *this)
	, m_online_cb(*this)
{
}

void printer_image_device::on_start()
{
	m_online_cb.bind_targets_or_nothing();
}

void printer_image_device::output(u8 data)
{
	if (!exists())
		return;
	require_loaded_file();
	std::size_t actual = 0;
	std::error_condition const err = image_core_file().write(&data, 1, actual);
	if ((err || actual != 1) && !m_write_failed)
	{
		m_write_failed = true;
		report_lost_output("%s: cannot write to printout %s: %s\n", tag(), filename(), err ? osd_error_text(err) : std::string("short write"));
		// a printout cut short replaces no file that was there, and a new
		// one keeps what reached it (the host says what the name holds)
		image_core_file().discard(true);
	}
}

int printer_image_device::call_load()
{
	m_write_failed = false;
	m_online_cb(1);
	return 0;
}

int printer_image_device::call_create(int format_index, image_option_values const *options)
{
	return call_load();
}

void printer_image_device::call_unload()
{
	m_online_cb(0);
	keep_what_was_there();
}

void printer_image_device::keep_what_was_there()
{
	// a run that ended with an error (a fatal one) replaces no printout
	// that was there, and a new one keeps what reached it, as a printout
	// cut short by a failed write does
	if (exists() && machine().ended_by_error() && !m_write_failed)
	{
		m_write_failed = true;
		image_core_file().discard(true);
	}
}
