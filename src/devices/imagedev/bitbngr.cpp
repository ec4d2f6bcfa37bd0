// Bitbanger stream image.
//
// Neither direction ever waits for the host: a read takes what is there, a
// write the host cannot take at once is dropped.  The first failure of the
// stream (a closed peer, a write error) is reported once on the error
// channel and the machine runs on.

#include "imagedev/bitbngr.h"

#include "emucore.h"
#include "osdcore.h"

DEFINE_DEVICE_TYPE(BITBANGER, bitbanger_device, "bitbanger", "Bitbanger")

bitbanger_device::bitbanger_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, BITBANGER, tag, owner, clock)
	, device_image_interface(mconfig, *this)
{
}

u32 bitbanger_device::read_input(u8 *buffer, u32 length)
{
	if (!exists())
		return 0;
	require_loaded_file();
	std::size_t actual = 0;
	std::error_condition const err = image_core_file().read(buffer, length, actual);
	if (err)
		report_once("read from", err);
	return u32(actual);
}

void bitbanger_device::write_output(u8 data)
{
	if (!exists() || loaded_through_softlist())
		return;
	require_loaded_file();
	std::size_t actual = 0;
	std::error_condition const err = image_core_file().write(&data, 1, actual);
	// a stream that is full for now drops the byte without a message
	if (err && err != std::errc::resource_unavailable_try_again && err != std::errc::operation_would_block)
		report_once("write to", err);
}

void bitbanger_device::report_once(char const *what, std::error_condition const &err)
{
	if (m_reported)
		return;
	m_reported = true;
	osd_print_error("%s: cannot %s stream %s: %s\n", tag(), what, filename(), err.message());
}
