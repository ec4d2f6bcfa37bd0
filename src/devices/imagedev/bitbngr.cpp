// Bitbanger stream image.
//
// Neither direction waits for the host: a read takes what is there, a
// write a socket cannot take at once is dropped, and a FIFO or device node
// whose reader does not make room soon is given up by the host layer.  The
// first failure of the stream (a closed peer, a write error, a reader that
// does not keep up) is reported once on the error channel and the machine
// runs on.

#include "imagedev/bitbngr.h"

#include "emucore.h"
#include "osdfile.h"
#include "osdprint.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"

DEFINE_DEVICE_TYPE(BITBANGER, bitbanger_device, "bitbanger", "Bitbanger")

bitbanger_device::bitbanger_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, BITBANGER, tag, owner, clock)
	, device_image_interface(mconfig, *this)
{
}

void bitbanger_device::on_start()
{
	m_output = std::make_unique<u8[]>(OUTPUT_LENGTH);
	m_output_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(bitbanger_device::output_delay_expired), this));
	// the delay after the first byte waiting: once, never a period
	m_output_timer->set_shortest_period(attotime::never);
}

u32 bitbanger_device::read_input(u8 *buffer, u32 length)
{
	if (!exists())
		return 0;
	// a reply is looked for only once what it answers has gone out
	flush_output();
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
	// one host write for many bytes: a write a byte would cost more host
	// time than the rest of a machine sending without pause
	if (!m_output)
	{
		std::size_t actual = 0;
		std::error_condition const err = image_core_file().write(&data, 1, actual);
		if (err && err != std::errc::resource_unavailable_try_again && err != std::errc::operation_would_block)
			report_once("write to", err);
		return;
	}
	m_output[m_output_count++] = data;
	if (m_output_count == 1)
		m_output_timer->arm(attotime(0, OUTPUT_DELAY));
	if (m_output_count == OUTPUT_LENGTH)
		flush_output();
}

void bitbanger_device::flush_output()
{
	u32 const count = m_output_count;
	if (!count)
		return;
	m_output_count = 0;
	if (m_output_timer)
		m_output_timer->arm(attotime::never);
	if (!exists() || loaded_through_softlist())
		return;
	std::size_t actual = 0;
	std::error_condition const err = image_core_file().write(m_output.get(), count, actual);
	// a stream that is full for now drops what it does not take without a
	// message
	if (err && err != std::errc::resource_unavailable_try_again && err != std::errc::operation_would_block)
		report_once("write to", err);
}

void bitbanger_device::report_once(char const *what, std::error_condition const &err)
{
	if (m_reported)
		return;
	m_reported = true;
	osd_print_error("%s: cannot %s stream %s: %s\n", tag(), what, filename(), osd_error_text(err));
}
