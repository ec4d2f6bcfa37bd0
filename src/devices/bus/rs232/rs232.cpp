// RS-232 port and the card-side interface.

#include "bus/rs232/rs232.h"

#include "bus/rs232/ie15.h"
#include "bus/rs232/keyboard.h"
#include "bus/rs232/loopback.h"
#include "bus/rs232/mboardd.h"
#include "bus/rs232/null_modem.h"
#include "bus/rs232/patch.h"
#include "bus/rs232/printer.h"
#include "bus/rs232/pty.h"
#include "bus/rs232/sunkbd.h"
#include "bus/rs232/swtpc8212.h"
#include "bus/rs232/sync_io.h"
#include "bus/rs232/terminal.h"

#include "imagedev/bitbngr.h"
#include "runtime/save.h"
#include "runtime/machine.h"

DEFINE_DEVICE_TYPE(RS232_PORT, rs232_port_device, "rs232", "RS-232 Port")

//**************************************************************************
//  PORT
//**************************************************************************

rs232_port_device::rs232_port_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, RS232_PORT, tag, owner, clock)
	, device_single_card_slot_interface<device_rs232_port_interface>(mconfig, *this)
	, device_line_ahead_interface(mconfig, *this)
	, m_rxd_handler(*this)
	, m_dcd_handler(*this)
	, m_dsr_handler(*this)
	, m_ri_handler(*this)
	, m_si_handler(*this)
	, m_cts_handler(*this)
	, m_rxc_handler(*this)
	, m_txc_handler(*this)
{
}

rs232_port_device::rs232_port_device(machine_config const &mconfig, char const *tag, device_t *owner, card_list cards, char const *default_card)
	: rs232_port_device(mconfig, tag, owner, 0)
{
	configure(cards, default_card, false);
}

rs232_port_device::~rs232_port_device()
{
}

void rs232_port_device::configure(card_list cards, char const *default_card, bool fixed)
{
	if (cards)
		cards(*this);
	set_default_option(default_card);
	set_fixed(fixed);
}

void rs232_port_device::on_config_complete()
{
	m_card = get_card_device();
}

void rs232_port_device::bind_device_objects()
{
	m_rxd_handler.bind_targets_or_nothing();
	connect_line_receiver(m_rxd_handler);
	m_dcd_handler.bind_targets_or_nothing();
	m_dsr_handler.bind_targets_or_nothing();
	m_ri_handler.bind_targets_or_nothing();
	m_si_handler.bind_targets_or_nothing();
	m_cts_handler.bind_targets_or_nothing();
	m_rxc_handler.bind_targets_or_nothing();
	m_txc_handler.bind_targets_or_nothing();

	m_rxd = m_dcd = m_dsr = m_ri = m_si = m_cts = 1;
}

void rs232_port_device::on_start()
{
	save_item(m_rxd, "m_rxd");
	save_item(m_dcd, "m_dcd");
	save_item(m_dsr, "m_dsr");
	save_item(m_ri, "m_ri");
	save_item(m_si, "m_si");
	save_item(m_cts, "m_cts");
	save_item(m_dce_rxc, "m_dce_rxc");
	save_item(m_dce_txc, "m_dce_txc");
}

void rs232_port_device::on_reset()
{
	// the host sees the card's current levels again; the clocks are not
	// re-sent.  RxD is the level the card's changes handed ahead have left
	// by now: a frame handed ahead began with its start bit driven at its
	// time, and its stop bit came ahead.
	settle_rxd();
	m_rxd_handler(m_rxd);
	m_dcd_handler(m_dcd);
	m_dsr_handler(m_dsr);
	m_ri_handler(m_ri);
	m_si_handler(m_si);
	m_cts_handler(m_cts);
}

void rs232_port_device::on_before_save()
{
	// the saved level is the line's now
	settle_rxd();
}

void rs232_port_device::on_after_load()
{
	// changes handed ahead belong to the machine before the load
	m_rxd_ahead_count = 0;
}

int rs232_port_device::rxd_r() const
{
	attotime const now = machine().time();
	int level = m_rxd;
	for (unsigned i = 0; i < m_rxd_ahead_count && m_rxd_ahead[i].when <= now; ++i)
		level = m_rxd_ahead[i].state;
	return level;
}

void rs232_port_device::settle_rxd()
{
	attotime const now = machine().time();
	unsigned passed = 0;
	while (passed < m_rxd_ahead_count && m_rxd_ahead[passed].when <= now)
		m_rxd = m_rxd_ahead[passed++].state;
	if (!passed)
		return;
	for (unsigned i = passed; i < m_rxd_ahead_count; ++i)
		m_rxd_ahead[i - passed] = m_rxd_ahead[i];
	m_rxd_ahead_count -= passed;
}

void rs232_port_device::drop_rxd_after(attotime const &after)
{
	while (m_rxd_ahead_count && m_rxd_ahead[m_rxd_ahead_count - 1].when > after)
		--m_rxd_ahead_count;
}

void rs232_port_device::line_given_back(attotime const &after)
{
	// the card drives these changes at their time from here
	drop_rxd_after(after);
	if (m_card)
		m_card->rxd_given_back(after);
}

bool rs232_port_device::is_ahead_input(devcb_write_line const &line)
{
	return line.drives(*this, &rs232_port_device::write_txd);
}

void rs232_port_device::write_txd(int state)
{
	if (m_card)
		m_card->receive_txd(state);
}

void rs232_port_device::write_dtr(int state)
{
	if (m_card)
		m_card->receive_dtr(state);
}

void rs232_port_device::write_rts(int state)
{
	if (m_card)
		m_card->receive_rts(state);
}

void rs232_port_device::write_etc(int state)
{
	if (m_card)
		m_card->receive_etc(state);
}

void rs232_port_device::write_spds(int state)
{
	if (m_card)
		m_card->receive_spds(state);
}


//**************************************************************************
//  CARD INTERFACE
//**************************************************************************

device_rs232_port_interface::device_rs232_port_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "rs232")
	, m_port(dynamic_cast<rs232_port_device *>(device.owner()))
{
}

device_rs232_port_interface::~device_rs232_port_interface()
{
}

void device_rs232_port_interface::output_rxd(int state)
{
	if (!m_port)
		return;
	// a change driven now follows every change handed ahead before it
	m_port->settle_rxd();
	m_port->m_rxd_ahead_count = 0;
	m_port->m_rxd = state;
	m_port->m_rxd_handler(state);
}

bool device_rs232_port_interface::output_rxd_ahead(attotime const &when, int state)
{
	if (!m_port || !m_port->line_receiver() || !m_port->line_receiver()->take_line_ahead(when, state))
		return false;
	// the host has it: the port's level follows when its time comes
	rs232_port_device &port = *m_port;
	if (port.m_rxd_ahead_count == port.m_rxd_ahead.size())
		port.settle_rxd();
	if (port.m_rxd_ahead_count == port.m_rxd_ahead.size())
	{
		// more than a frame ahead: the oldest counts as come
		port.m_rxd = port.m_rxd_ahead[0].state;
		for (unsigned i = 1; i < port.m_rxd_ahead_count; ++i)
			port.m_rxd_ahead[i - 1] = port.m_rxd_ahead[i];
		--port.m_rxd_ahead_count;
	}
	port.m_rxd_ahead[port.m_rxd_ahead_count++] = rs232_port_device::rxd_change{ when, state };
	return true;
}

void device_rs232_port_interface::take_back_rxd(attotime const &after)
{
	if (!m_port)
		return;
	m_port->drop_rxd_after(after);
	if (m_port->line_receiver())
		m_port->line_receiver()->retract_line_after(after);
}

void device_rs232_port_interface::output_dcd(int state)
{
	if (!m_port)
		return;
	m_port->m_dcd = state;
	m_port->m_dcd_handler(state);
}

void device_rs232_port_interface::output_dsr(int state)
{
	if (!m_port)
		return;
	m_port->m_dsr = state;
	m_port->m_dsr_handler(state);
}

void device_rs232_port_interface::output_ri(int state)
{
	if (!m_port)
		return;
	m_port->m_ri = state;
	m_port->m_ri_handler(state);
}

void device_rs232_port_interface::output_si(int state)
{
	if (!m_port)
		return;
	m_port->m_si = state;
	m_port->m_si_handler(state);
}

void device_rs232_port_interface::output_cts(int state)
{
	if (!m_port)
		return;
	m_port->m_cts = state;
	m_port->m_cts_handler(state);
}

void device_rs232_port_interface::output_rxc(int state)
{
	if (!m_port)
		return;
	m_port->m_dce_rxc = state;
	m_port->m_rxc_handler(state);
}

void device_rs232_port_interface::output_txc(int state)
{
	if (!m_port)
		return;
	m_port->m_dce_txc = state;
	m_port->m_txc_handler(state);
}


//**************************************************************************
//  CARD LIST
//**************************************************************************

void rs232_port_options(device_slot_interface &slot)
{
	// in the list's order; the other cards of the general list come with
	// their own devices
	slot.add_card_option("dec_loopback", DEC_RS232_LOOPBACK);
	slot.add_card_option("ie15", SERIAL_TERMINAL_IE15);
	slot.add_card_option("keyboard", SERIAL_KEYBOARD);
	slot.add_card_option("loopback", RS232_LOOPBACK);
	slot.add_card_option("mockingboard", SERIAL_MOCKINGBOARD_D);
	slot.add_card_option("null_modem", NULL_MODEM);
	slot.add_card_option("patch", RS232_PATCH_BOX);
	slot.add_card_option("printer", SERIAL_PRINTER);
	slot.add_card_option("pty", PSEUDO_TERMINAL);
	slot.add_card_option("rs232_sync_io", RS232_SYNC_IO);
	slot.add_card_option("rs_printer", RADIO_SHACK_SERIAL_PRINTER);
	slot.add_card_option("sunkbd", SUN_KBD_ADAPTOR);
	slot.add_card_option("swtpc8212", SERIAL_TERMINAL_SWTPC8212);
	slot.add_card_option("terminal", SERIAL_TERMINAL);
}
