// Epson E05A03 gate array: eight byte registers on a printer processor's
// bus.  A 24-bit shift register loaded in three bytes and read back a bit
// at a time, a control register whose bit 2 drives paper end and the
// paper-out lamp, latches for the print-head pins and the two stepper
// motors, and a read port that fetches a byte from the printer's
// Centronics input.  The head and motor latches drive nothing here.
#pragma once

#include "device/devcb.h"

class e05a03_device : public device_t
{
public:
	e05a03_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	auto spare() { return m_write_spare.bind(); }
	auto paperout_lamp() { return m_write_paperout_lamp.bind(); }
	auto reset_out() { return m_write_reset.bind(); }
	auto paper_end() { return m_write_paper_end.bind(); }
	auto data_in() { return m_read_data.bind(); }

	// registers 0 to 7
	u8 read(offs_t offset);
	void write(offs_t offset, u8 data);

protected:
	void on_start() override;
	void on_reset() override;

private:
	devcb_write_line m_write_spare;
	devcb_write_line m_write_paperout_lamp;
	devcb_write_line m_write_reset;
	devcb_write_line m_write_paper_end;
	devcb_read8 m_read_data;

	u32 m_shift = 0;          // bits 0-23 loaded, 24-31 what the reads shifted up
	int m_busy_leading = 0;
	int m_busy_software = 0;
	int m_nlqlp = 0;
	int m_cndlp = 0;
	u16 m_printhead = 0;      // pins 0-8
	u8 m_pf_motor = 0;
	u8 m_cr_motor = 0;
};

DECLARE_DEVICE_TYPE(E05A03, e05a03_device)
