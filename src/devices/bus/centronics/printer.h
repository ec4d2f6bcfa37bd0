// Centronics printer: a parallel printer without a processor of its own.  It
// answers the host's handshake with fixed timing and writes every byte it
// receives, untouched, into a printer output image.
#pragma once

#include "bus/centronics/ctronics.h"
#include "device/devfind.h"

class printer_image_device;
class scheduler_timer;

class centronics_printer_device : public device_t, public device_centronics_data_latch_interface
{
public:
	centronics_printer_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_strobe(int state) override;
	void receive_init(int state) override;
	bool provides_pin35_5v() override { return true; }

	printer_image_device &printer() const { return *m_printer; }

protected:
	void add_device_configuration(machine_config &config) override;
	void on_start() override;
	void on_reset() override;

private:
	void set_data_bit(int bit, int state) override { m_data = with_data_bit(m_data, bit, state); }
	void printer_online(int state);
	void ack_timer_tick(s32 param);
	void busy_timer_tick(s32 param);

	required_device<printer_image_device> m_printer;
	int m_strobe = 0;
	u8 m_data = 0;
	int m_busy = 0;
	scheduler_timer *m_ack_timer = nullptr;
	scheduler_timer *m_busy_timer = nullptr;
};

DECLARE_DEVICE_TYPE(CENTRONICS_PRINTER, centronics_printer_device)
