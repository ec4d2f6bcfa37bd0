// Centronics printer.
//
// One byte takes 22 us from the falling strobe edge: busy rises at once,
// ack falls and the byte is printed 10 us later, busy falls at 17 us and
// ack rises at 22 us.  A falling edge while busy is ignored.

#include "bus/centronics/printer.h"

#include "imagedev/printer.h"

#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

// Two timers pass a byte's handshake back and forth, and each timer's parameter is the level to
// put on its line. An accepted strobe arms the busy timer with 1, which arms ack with 0; that step
// prints and arms busy with 0, which arms ack with 1, where the chain ends. Reset and a low init
// line both put the outputs back to idle.
DEFINE_DEVICE_TYPE(CENTRONICS_PRINTER, centronics_printer_device, "centronics_printer", "Centronics Printer")

centronics_printer_device::centronics_printer_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, CENTRONICS_PRINTER, tag, owner, clock)
	, device_centronics_data_latch_interface(mconfig, *this)
	, m_printer(*this, "printer")
{
}

void centronics_printer_device::add_device_configuration(machine_config &config)
{
	m_printer(config, PRINTER, 0).online_callback().set(*this, VORN_FUNC(centronics_printer_device::printer_online));
}

void centronics_printer_device::on_start()
{
	device_scheduler &sched = machine().scheduler();
	m_ack_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(centronics_printer_device::ack_timer_tick), this));
	m_busy_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(centronics_printer_device::busy_timer_tick), this));

	save_item(m_strobe, "m_strobe");
	save_item(m_data, "m_data");
	save_item(m_busy, "m_busy");
}

void centronics_printer_device::on_reset()
{
	m_busy = 0;
	output_busy(m_busy);
	output_fault(1);
	output_ack(1);
	output_select(1);
}

void centronics_printer_device::printer_online(int state)
{
	// The sense is inverted: while the printer image is offline, the host sees the paper-out line
	// high.
	output_perror(!state);
}

void centronics_printer_device::receive_strobe(int state)
{
	// The level is recorded below even while busy, so an edge that comes too early is dropped, not
	// kept for later. Since m_strobe starts at 0, a high has to be seen before the first low
	// counts.
	if (m_strobe == 1 && state == 0 && m_busy == 0)
		m_busy_timer->arm(attotime::zero, 1);
	m_strobe = state;
}

void centronics_printer_device::receive_init(int state)
{
	if (!state)
		on_reset();
}

void centronics_printer_device::busy_timer_tick(s32 param)
{
	m_busy = param;
	output_busy(m_busy);
	if (param == 1)
		m_ack_timer->arm(attotime::from_usec(10), 0);
	else
		m_ack_timer->arm(attotime::from_usec(5), 1);
}

void centronics_printer_device::ack_timer_tick(s32 param)
{
	output_ack(param);
	if (param == 0)
	{
		// m_data follows the data lines up to this moment, so the host has to hold its byte from
		// the strobe until ack falls.
		m_printer->output(m_data);
		m_busy_timer->arm(attotime::from_usec(7), 0);
	}
}
