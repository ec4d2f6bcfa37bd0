// Sun keyboard port and the keyboard-side interface.

#include "bus/sunkbd/sunkbd.h"

#include "bus/sunkbd/hlekbd.h"

#include "runtime/save.h"

// Connects a host and a plugged-in keyboard by forwarding levels both ways. The host's level goes
// through write_txd straight to the keyboard's receive_txd, and a keyboard's output_rxd stores its
// level in the port and then calls the host's handler. The card pointer is looked up once the
// configuration is complete, so write_txd has nothing to forward to before that.
DEFINE_DEVICE_TYPE(SUNKBD_PORT, sun_keyboard_port_device, "sunkbd", "Sun Keyboard Port")

//**************************************************************************
//  PORT
//**************************************************************************

sun_keyboard_port_device::sun_keyboard_port_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SUNKBD_PORT, tag, owner, clock)
	, device_single_card_slot_interface<device_sun_keyboard_port_interface>(mconfig, *this)
	, m_rxd_handler(*this)
{
}

sun_keyboard_port_device::sun_keyboard_port_device(machine_config const &mconfig, char const *tag, device_t *owner, card_list cards, char const *default_card)
	: sun_keyboard_port_device(mconfig, tag, owner, 0)
{
	if (cards)
		cards(*this);
	set_default_option(default_card);
	set_fixed(false);
}

sun_keyboard_port_device::~sun_keyboard_port_device()
{
}

void sun_keyboard_port_device::on_config_complete()
{
	// Null when nothing is plugged in, which is why write_txd tests it.
	m_card = get_card_device();
}

void sun_keyboard_port_device::bind_device_objects()
{
	m_rxd_handler.bind_targets_or_nothing();
}

void sun_keyboard_port_device::on_start()
{
	save_item(m_rxd, "m_rxd");

	// once, at start: at a reset the keyboard drives the line itself
	m_rxd = 1;
	m_rxd_handler(1);
}

void sun_keyboard_port_device::write_txd(int state)
{
	// With an empty slot the host's level is dropped and not remembered.
	if (m_card)
		m_card->receive_txd(state);
}


//**************************************************************************
//  KEYBOARD INTERFACE
//**************************************************************************

device_sun_keyboard_port_interface::device_sun_keyboard_port_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "sunkbd")
	, m_port(dynamic_cast<sun_keyboard_port_device *>(device.owner()))
{
}

device_sun_keyboard_port_interface::~device_sun_keyboard_port_interface()
{
}

void device_sun_keyboard_port_interface::output_rxd(int state)
{
	// m_port comes from a dynamic_cast of the owner, so it is null for a keyboard whose owner is
	// not a port; its output then goes nowhere.
	if (!m_port)
		return;
	// Stored before the handler runs, so a host that calls rxd_r() from inside its handler reads
	// the new level.
	m_port->m_rxd = state;
	m_port->m_rxd_handler(state);
}


//**************************************************************************
//  KEYBOARD LIST
//**************************************************************************

void sun_keyboard_options(device_slot_interface &slot)
{
	slot.add_card_option("type3hle", SUN_TYPE3_HLE_KEYBOARD);
	slot.add_card_option("type4hle", SUN_TYPE4_HLE_KEYBOARD);
	slot.add_card_option("type5hle", SUN_TYPE5_HLE_KEYBOARD);
	slot.add_card_option("type5gbhle", SUN_TYPE5_GB_HLE_KEYBOARD);
	slot.add_card_option("type5sehle", SUN_TYPE5_SE_HLE_KEYBOARD);
	slot.add_card_option("type5jphle", SUN_TYPE5_JP_HLE_KEYBOARD);
}
