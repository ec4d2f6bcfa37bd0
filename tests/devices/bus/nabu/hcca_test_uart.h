// The NABU's side of an HCCA line for the network adapter tests: a UART at
// 111,900 baud, 8N1, that sends queued bytes on the port's transmit line and
// keeps what comes back with its arrival time.  The test wires the port's
// receive line to rxd_w and sets `port` once the machine is built.
//
// Include from one source per program: it defines a device type.
#pragma once

#include "bus/rs232/rs232.h"

#include "device/device.h"
#include "device/diserial.h"
#include "runtime/machine.h"

#include <vector>

namespace hcca_test {

class uart_device : public device_t, public device_buffered_serial_interface<16U>
{
public:
	uart_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void rxd_w(int state) { set_receive_line(state); }
	void send(std::vector<u8> const &data) { for (u8 b : data) queue_transmit_byte(b); }

	// the bytes received, without their times
	std::vector<u8> values() const
	{
		std::vector<u8> result;
		for (auto const &b : received)
			result.push_back(b.value);
		return result;
	}

	struct byte_seen { u8 value; attotime when; };
	std::vector<byte_seen> received;
	rs232_port_device *port = nullptr;

protected:
	void on_start() override { }
	void on_reset() override
	{
		configure_frame(1, 8, PARITY_NONE, STOP_BITS_1);
		set_receive_rate(attotime(0, ATTOSECONDS_PER_SECOND / 111900));
		set_transmit_rate(attotime(0, ATTOSECONDS_PER_SECOND / 111900));
	}
	void transmit_bit_ready() override { port->write_txd(next_transmit_bit()); }
	void byte_received(u8 byte) override { received.push_back({ byte, machine().time() }); }
};

} // namespace hcca_test

DEFINE_DEVICE_TYPE(HCCA_TEST_UART, hcca_test::uart_device, "hcca_test_uart", "HCCA test UART")

inline hcca_test::uart_device::uart_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, HCCA_TEST_UART, tag, owner, clock), device_buffered_serial_interface<16U>(mconfig, *this)
{
}
