// Null modem: an RS-232 card that joins the port to a host byte stream (the
// bitbanger "stream").  Bits the host board sends are assembled into bytes
// and written to the stream; bytes read from the stream go back to the board
// framed at the configured rate, with optional flow control.
#pragma once

#include "bus/rs232/rs232.h"
#include "bus/rs232/serial_settings.h"
#include "device/devfind.h"
#include "device/diserial.h"
#include "input/ioport.h"

class bitbanger_device;
class scheduler_timer;

class null_modem_device : public device_t, public device_serial_interface, public device_rs232_port_interface
{
public:
	null_modem_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_txd(int state) override { set_receive_line(state); }
	void receive_dtr(int state) override { m_dtr = state; }
	void receive_rts(int state) override { m_rts = state; }

	// applies the five serial settings; run at reset and when one changes
	void update_serial(int = 0);
	void settings_changed(ioport_field &, u32, ioport_value, ioport_value) { update_serial(); }

	bitbanger_device &stream() const { return *m_stream; }

protected:
	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void on_start() override;
	void on_reset() override;

	void transmit_bit_ready() override;
	void transmit_complete() override;
	void receive_complete() override;

private:
	void update_queue(s32 param = 0);
	bool board_still_sending(attotime const &now) const;

	required_device<bitbanger_device> m_stream;
	rs232_settings::port_set m_settings;

	static constexpr u32 BUFFER_LENGTH = 1000;
	u8 m_input_buffer[BUFFER_LENGTH];
	u32 m_input_count = 0;
	u32 m_input_index = 0;
	scheduler_timer *m_timer_poll = nullptr;
	int m_rts = 0;
	int m_dtr = 0;
	int m_xoff = 0;
	attotime m_last_active;   // the end of the last byte sent or received
	attotime m_last_received; // the end of the last byte received
	// two characters' worth of bits at the receive rate: a pause of the
	// board's (not saved: it follows the settings)
	attotime m_receive_pause;
	// the end of a pause of the board's after the last byte received (not
	// saved: it follows the two above, and is set again where they change)
	attotime m_pause_end;
	// the longest wait of a quiet line from the last read of the stream
	attotime m_read_limit;
	u32 m_received_in_a_row = 0;  // bytes each within two characters of the last
};

DECLARE_DEVICE_TYPE(NULL_MODEM, null_modem_device)
