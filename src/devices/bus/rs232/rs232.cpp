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

// The port relays lines between a host board and the one card in its slot. Host writes go straight
// to the card's receive functions, or nowhere when the slot is empty. In the other direction a
// card's output functions store the level in the port and then call the host's handler, so the
// host can be told of a change and can also read the level later. RxD differs in that it runs
// through a serial_line, which can hold changes written ahead of time. Its level therefore has to
// be settled before it is sent at reset or saved.
DEFINE_DEVICE_TYPE(RS232_PORT, rs232_port_device, "rs232", "RS-232 Port")

//**************************************************************************
//  PORT
//**************************************************************************

rs232_port_device::rs232_port_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, RS232_PORT, tag, owner, clock)
	, device_single_card_slot_interface<device_rs232_port_interface>(mconfig, *this)
	, m_rxd_line(*this)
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

// Leaves the clock at 0 and the slot open to another choice of card; call configure with fixed set
// to prevent that.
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
	// A null list adds no options and leaves those already present. Options are added before the
	// default is named.
	if (cards)
		cards(*this);
	set_default_option(default_card);
	set_fixed(fixed);
}

void rs232_port_device::on_config_complete()
{
	// Looked up once and kept. It stays null for an empty slot, which is why each user of m_card
	// tests it first.
	m_card = get_card_device();
}

void rs232_port_device::bind_device_objects()
{
	m_rxd_handler.bind_targets_or_nothing();
	// The line passes its changes on to this handler, so the handler is bound first.
	m_rxd_line.connect(m_rxd_handler);
	m_dcd_handler.bind_targets_or_nothing();
	m_dsr_handler.bind_targets_or_nothing();
	m_ri_handler.bind_targets_or_nothing();
	m_si_handler.bind_targets_or_nothing();
	m_cts_handler.bind_targets_or_nothing();
	m_rxc_handler.bind_targets_or_nothing();
	m_txc_handler.bind_targets_or_nothing();

	// Data idles at 1 and control lines are deasserted at 1, so a line the card never drives reads
	// as inactive. The two clocks keep their initial 0.
	m_rxd = m_dcd = m_dsr = m_ri = m_si = m_cts = 1;
	m_rxd_line.set_level(m_rxd);
}

void rs232_port_device::on_start()
{
	save_item(m_rxd, "m_rxd");
	save_item(m_dcd, "m_dcd");
	save_item(m_dsr, "m_dsr");
	save_item(m_ri, "m_ri");
	save_item(m_si, "m_si");
	save_item(m_cts, "m_cts");
	// The clocks are saved for rxc_r and txc_r, although a reset does not send them.
	save_item(m_dce_rxc, "m_dce_rxc");
	save_item(m_dce_txc, "m_dce_txc");
}

void rs232_port_device::on_reset()
{
	// the host sees the card's current levels again; the clocks are not
	// re-sent.  RxD is the level the card's changes written ahead have
	// left by now: a frame written ahead began with its start bit driven
	// at its time, and its stop bit came ahead.
	m_rxd = m_rxd_line.settle();
	// The handlers are called even if no level has changed, so a host that cleared its own copy of
	// the lines at reset gets them back.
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
	m_rxd = m_rxd_line.settle();
}

void rs232_port_device::on_after_load()
{
	// changes written ahead belong to the machine before the load
	m_rxd_line.set_level(m_rxd);
}

serial_line::reader *rs232_port_device::line_reader(devcb_write_line const &output)
{
	// Reading ahead is offered only for a line that drives this port's write_txd, and only if the
	// card has a reader. Otherwise the result is nullptr, as it is for an empty slot.
	return (m_card && output.drives(*this, &rs232_port_device::write_txd)) ? m_card->txd_reader() : nullptr;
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
	// m_port is null when the card's owner is not an RS-232 port. Output then goes nowhere, so a
	// card need not check before driving a line.
	if (!m_port)
		return;
	// a change driven now follows every change written ahead before it
	m_port->m_rxd_line.driven(state);
	m_port->m_rxd = state;
	m_port->m_rxd_handler(state);
}

serial_line *device_rs232_port_interface::rxd_line() const
{
	// Unlike the output functions, this leaves the null check to the caller.
	return m_port ? &m_port->m_rxd_line : nullptr;
}

void device_rs232_port_interface::output_dcd(int state)
{
	if (!m_port)
		return;
	// Stored before the handler runs, so a host that calls dcd_r from inside its handler sees the
	// new level. The other control and clock outputs keep the same order.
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
	// Kept for rxc_r and for saved states. The host hears of a clock level only through this call,
	// since on_reset skips the clocks.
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
	// The string is the name by which a default card is chosen, as in
	// configure(rs232_port_options, "printer"), so renaming an option breaks the boards that use
	// it.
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
