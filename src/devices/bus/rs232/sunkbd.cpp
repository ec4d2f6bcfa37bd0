// Sun keyboard adaptor.
//
// DTR, RTS and the clock lines from the host are ignored; at reset the card
// holds carrier, data set ready and clear to send asserted.

#include "bus/rs232/sunkbd.h"

#include "bus/sunkbd/sunkbd.h"

#include "runtime/mconfig.h"

DEFINE_DEVICE_TYPE(SUN_KBD_ADAPTOR, sun_keyboard_adaptor_device, "sunkbd_adaptor", "Sun Keyboard Adaptor")

sun_keyboard_adaptor_device::sun_keyboard_adaptor_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SUN_KBD_ADAPTOR, tag, owner, clock)
	, device_rs232_port_interface(mconfig, *this)
	, m_keyboard_port(*this, "keyboard")
{
}

sun_keyboard_adaptor_device::~sun_keyboard_adaptor_device()
{
}

void sun_keyboard_adaptor_device::add_device_configuration(machine_config &config)
{
	// no keyboard until the user chooses one
	sun_keyboard_port_device &port = m_keyboard_port(config, SUNKBD_PORT, 0);
	sun_keyboard_options(port);
	port.set_default_option(nullptr);
	port.set_fixed(false);
	port.rxd_handler().set([this] (int state) { output_rxd(state); }, "sun_keyboard_adaptor_device::output_rxd");
}

void sun_keyboard_adaptor_device::on_reset()
{
	// the keyboard's own reset, which runs after this one, drives RxD again
	output_rxd(1);
	output_dcd(0);
	output_dsr(0);
	output_cts(0);
}

void sun_keyboard_adaptor_device::receive_txd(int state)
{
	m_keyboard_port->write_txd(state);
}
