// Centronics port and the card-side interface.

#include "bus/centronics/ctronics.h"

#include "bus/centronics/chessmec.h"
#include "bus/centronics/comxpl80.h"
#include "bus/centronics/covox.h"
#include "bus/centronics/epson_ex800.h"
#include "bus/centronics/epson_lx800.h"
#include "bus/centronics/epson_lx810l.h"
#include "bus/centronics/nec_p72.h"
#include "bus/centronics/printer.h"
#include "bus/centronics/samdac.h"
#include "bus/centronics/smartboard.h"
#include "imagedev/printer.h"
#include "machine/output_latch.h"

DEFINE_DEVICE_TYPE(CENTRONICS, centronics_device, "centronics", "Centronics")

//**************************************************************************
//  PORT
//**************************************************************************

centronics_device::centronics_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, CENTRONICS, tag, owner, clock)
	, device_slot_interface(mconfig, *this)
	, m_strobe_handler(*this)
	, m_data_handler{ devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this) }
	, m_ack_handler(*this)
	, m_busy_handler(*this)
	, m_perror_handler(*this)
	, m_select_handler(*this)
	, m_autofd_handler(*this)
	, m_fault_handler(*this)
	, m_init_handler(*this)
	, m_pin35_handler(*this)
	, m_select_in_handler(*this)
{
}

centronics_device::~centronics_device()
{
}

void centronics_device::configure(card_list cards, char const *default_card, bool fixed)
{
	if (cards)
		cards(*this);
	set_default_option(default_card);
	set_fixed(fixed);
}

void centronics_device::on_config_complete()
{
	m_dev = dynamic_cast<device_centronics_peripheral_interface *>(card());
}

void centronics_device::on_start()
{
	m_strobe_handler.bind_targets_or_nothing();
	for (devcb_write_line &data : m_data_handler)
		data.bind_targets_or_nothing();
	m_ack_handler.bind_targets_or_nothing();
	m_busy_handler.bind_targets_or_nothing();
	m_perror_handler.bind_targets_or_nothing();
	m_select_handler.bind_targets_or_nothing();
	m_autofd_handler.bind_targets_or_nothing();
	m_fault_handler.bind_targets_or_nothing();
	m_init_handler.bind_targets_or_nothing();
	m_pin35_handler.bind_targets_or_nothing();
	m_select_in_handler.bind_targets_or_nothing();

	// every line's start level, once: pin 35 low, the others high
	m_pin35_handler(0);
	m_strobe_handler(1);
	for (devcb_write_line &data : m_data_handler)
		data(1);
	m_ack_handler(1);
	m_busy_handler(1);
	m_perror_handler(1);
	m_select_handler(1);
	m_autofd_handler(1);
	m_fault_handler(1);
	m_init_handler(1);
	m_select_in_handler(1);
}

void centronics_device::on_reset()
{
	if (m_dev && m_dev->provides_pin35_5v())
		m_pin35_handler(1);
}

void centronics_device::connect_output_latch(output_latch_device &latch)
{
	latch.bit_handler<0>().set(*this, VORN_FUNC(centronics_device::write_data0));
	latch.bit_handler<1>().set(*this, VORN_FUNC(centronics_device::write_data1));
	latch.bit_handler<2>().set(*this, VORN_FUNC(centronics_device::write_data2));
	latch.bit_handler<3>().set(*this, VORN_FUNC(centronics_device::write_data3));
	latch.bit_handler<4>().set(*this, VORN_FUNC(centronics_device::write_data4));
	latch.bit_handler<5>().set(*this, VORN_FUNC(centronics_device::write_data5));
	latch.bit_handler<6>().set(*this, VORN_FUNC(centronics_device::write_data6));
	latch.bit_handler<7>().set(*this, VORN_FUNC(centronics_device::write_data7));
}

void centronics_device::write_strobe(int state) { if (m_dev) m_dev->receive_strobe(state); }
void centronics_device::write_data0(int state) { if (m_dev) m_dev->receive_data0(state); }
void centronics_device::write_data1(int state) { if (m_dev) m_dev->receive_data1(state); }
void centronics_device::write_data2(int state) { if (m_dev) m_dev->receive_data2(state); }
void centronics_device::write_data3(int state) { if (m_dev) m_dev->receive_data3(state); }
void centronics_device::write_data4(int state) { if (m_dev) m_dev->receive_data4(state); }
void centronics_device::write_data5(int state) { if (m_dev) m_dev->receive_data5(state); }
void centronics_device::write_data6(int state) { if (m_dev) m_dev->receive_data6(state); }
void centronics_device::write_data7(int state) { if (m_dev) m_dev->receive_data7(state); }
void centronics_device::write_autofd(int state) { if (m_dev) m_dev->receive_autofd(state); }
void centronics_device::write_init(int state) { if (m_dev) m_dev->receive_init(state); }
void centronics_device::write_select_in(int state) { if (m_dev) m_dev->receive_select_in(state); }


//**************************************************************************
//  CARD INTERFACE
//**************************************************************************

device_centronics_peripheral_interface::device_centronics_peripheral_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "centronics")
	, m_slot(dynamic_cast<centronics_device *>(device.owner()))
{
}

device_centronics_peripheral_interface::~device_centronics_peripheral_interface()
{
}

void device_centronics_peripheral_interface::output_ack(int state) { if (m_slot) m_slot->m_ack_handler(state); }
void device_centronics_peripheral_interface::output_busy(int state) { if (m_slot) m_slot->m_busy_handler(state); }
void device_centronics_peripheral_interface::output_perror(int state) { if (m_slot) m_slot->m_perror_handler(state); }
void device_centronics_peripheral_interface::output_select(int state) { if (m_slot) m_slot->m_select_handler(state); }
void device_centronics_peripheral_interface::output_fault(int state) { if (m_slot) m_slot->m_fault_handler(state); }


//**************************************************************************
//  CARD LIST
//**************************************************************************

void centronics_options(device_slot_interface &slot)
{
	// in the list's order; the other cards come with their own devices
	slot.add_card_option("pl80", COMX_PL80);
	slot.add_card_option("ex800", EPSON_EX800);
	slot.add_card_option("lx800", EPSON_LX800);
	slot.add_card_option("lx810l", EPSON_LX810L);
	slot.add_card_option("ap2000", EPSON_AP2000);
	slot.add_card_option("p72", NEC_P72);
	slot.add_card_option("printer", CENTRONICS_PRINTER);
	slot.add_card_option("covox", CENTRONICS_COVOX);
	slot.add_card_option("covox_stereo", CENTRONICS_COVOX_STEREO);
	slot.add_card_option("samdac", CENTRONICS_SAMDAC);
	slot.add_card_option("chessmec", CENTRONICS_CHESSMEC);
	slot.add_card_option("smartboard", CENTRONICS_SMARTBOARD);
}
