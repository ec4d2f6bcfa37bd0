// The host board of the RS-232 tests: a UART (8 data bits, no parity, one
// stop bit, 9,600 baud after reset) whose TxD drives the port and whose RxD
// the port drives.  It keeps the bytes it received with their times, and the
// times RxD changed.
//
// Include from one source per program: it defines a device type.
#pragma once

#include "bus/rs232/rs232.h"

#include "device/device.h"
#include "device/diserial.h"
#include "runtime/machine.h"

#include <string>
#include <vector>

namespace rs232_test {

class host_uart_device : public device_t, public device_serial_interface
{
public:
	host_uart_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void set_format(u32 baud, int data_bits)
	{
		configure_frame(1, data_bits, PARITY_NONE, STOP_BITS_1);
		set_transmit_rate(attotime(0, ATTOSECONDS_PER_SECOND / baud));
		set_receive_rate(attotime(0, ATTOSECONDS_PER_SECOND / baud));
	}
	void set_rate(u32 baud) { set_format(baud, 8); }
	void send(std::string const &bytes) { for (char c : bytes) pending.push_back(u8(c)); pump(); }
	void rxd_w(int state)
	{
		if (state != last_rxd)
			edges.push_back(machine().time());
		last_rxd = state;
		set_receive_line(state);
	}

	std::string received;
	std::vector<attotime> received_at;
	std::vector<u8> pending;
	std::vector<attotime> edges;
	int last_rxd = 1;
	rs232_port_device *port = nullptr;

protected:
	void on_start() override { }
	void on_reset() override { set_rate(9600); }
	void transmit_bit_ready() override { port->write_txd(next_transmit_bit()); }
	void transmit_complete() override { pump(); }
	void receive_complete() override
	{
		extract_received_byte();
		received.push_back(char(get_received_byte()));
		received_at.push_back(machine().time());
	}

private:
	void pump()
	{
		if (!pending.empty() && is_transmit_register_empty())
		{
			u8 const b = pending.front();
			pending.erase(pending.begin());
			load_transmit_byte(b);
		}
	}
};

} // namespace rs232_test

DEFINE_DEVICE_TYPE(HOST_UART, rs232_test::host_uart_device, "host_uart", "Host UART")

inline rs232_test::host_uart_device::host_uart_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, HOST_UART, tag, owner, clock)
	, device_serial_interface(mconfig, *this)
{
}
