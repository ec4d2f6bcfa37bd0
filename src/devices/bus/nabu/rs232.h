// NABU PC serial card: an 8251 UART with an 8253 timer as its baud-rate
// generator and an RS-232 port.  A received byte requests the slot's
// interrupt until the UART's receiver-ready output falls.
#pragma once

#include "bus/nabu/option.h"
#include "machine/i8251.h"
#include "machine/pit8253.h"

namespace bus::nabu {

class rs232_device : public device_t, public device_option_expansion_interface
{
public:
	rs232_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	u8 read(offs_t offset) override;
	void write(offs_t offset, u8 data) override;

protected:
	void add_device_configuration(machine_config &config) override;
	void on_start() override { }

private:
	void rxrdy_w(int state);

	required_device<i8251_device> m_i8251;
	required_device<pit8253_device> m_pit8253;
};

} // namespace bus::nabu

extern device_type_record const &NABU_OPTION_RS232;
