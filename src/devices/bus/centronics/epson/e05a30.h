// Epson E05A30 gate array: the printer controller's link between its
// processor and the outside.  A byte from the Centronics host is latched on
// the strobe's falling edge and waits for the firmware, with busy and ack
// under the firmware's control; nine print-head pins, the paper-feed and
// carriage coil patterns and a 24-bit shift register sit in a 16-byte
// register window.  INIT from the host resets the processor and the array.
#pragma once

#include "device/devcb.h"

class e05a30_device : public device_t
{
public:
	e05a30_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	auto printhead() { return m_write_printhead.bind(); }
	auto pf_stepper() { return m_write_pf_stepper.bind(); }
	auto cr_stepper() { return m_write_cr_stepper.bind(); }
	auto ready() { return m_write_ready.bind(); }
	auto centronics_ack() { return m_write_centronics_ack.bind(); }
	auto centronics_busy() { return m_write_centronics_busy.bind(); }
	auto centronics_perror() { return m_write_centronics_perror.bind(); }
	auto centronics_fault() { return m_write_centronics_fault.bind(); }
	auto centronics_select() { return m_write_centronics_select.bind(); }
	auto cpu_reset() { return m_write_cpu_reset.bind(); }
	auto ready_led() { return m_write_ready_led.bind(); }

	// the processor's register window, offsets 0 to 15
	u8 read(offs_t offset);
	void write(offs_t offset, u8 data);

	// the host's lines
	void centronics_strobe_w(int state);
	void centronics_init_w(int state);
	// data line k sets or clears bit k of the byte the next strobe latches
	void centronics_data_w(int bit, int state);

protected:
	void on_start() override;
	void on_reset() override;

private:
	static u8 translate_carriage(u8 value);

	devcb_write16 m_write_printhead;
	devcb_write8 m_write_pf_stepper;
	devcb_write8 m_write_cr_stepper;
	devcb_write_line m_write_ready;
	devcb_write_line m_write_centronics_ack;
	devcb_write_line m_write_centronics_busy;
	devcb_write_line m_write_centronics_perror;
	devcb_write_line m_write_centronics_fault;
	devcb_write_line m_write_centronics_select;
	devcb_write_line m_write_cpu_reset;
	devcb_write_line m_write_ready_led;

	u16 m_printhead = 0;
	u8 m_pf_stepper = 0;
	u8 m_cr_stepper = 0;
	u8 m_centronics_data = 0;
	int m_centronics_busy = 0;
	int m_centronics_ack_control = 0;
	u8 m_centronics_init = 1;
	u8 m_centronics_strobe = 0;
	u8 m_centronics_latch = 0;
	u8 m_centronics_data_waiting = 0;
	u32 m_c000_shift_register = 0;   // 24 bits
};

DECLARE_DEVICE_TYPE(E05A30, e05a30_device)
