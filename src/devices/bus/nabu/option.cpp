// The NABU PC option bus and its slots.

#include "bus/nabu/option.h"

#include "emucore.h"

DEFINE_DEVICE_TYPE(NABU_OPTION_BUS, bus::nabu::option_bus_device, "nabu_option_bus", "NABU PC Option Bus")
DEFINE_DEVICE_TYPE(NABU_OPTION_SLOT, bus::nabu::option_slot_device, "nabu_option_slot", "NABU PC Option slot")

namespace bus::nabu {

//**************************************************************************
//  CARD INTERFACE
//**************************************************************************

device_option_expansion_interface::device_option_expansion_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "nabu_option_bus")
{
}

void device_option_expansion_interface::hook_before_start()
{
	if (!m_bus || m_slot < 0)
		throw device_missing_dependencies();
}

void device_option_expansion_interface::slot_int_w(int state)
{
	// the bus's list is indexed by the card's own slot number
	if (option_slot_device *const slot = m_bus ? m_bus->slot(unsigned(m_slot)) : nullptr)
		slot->slot_int_w(state);
}


//**************************************************************************
//  SLOT
//**************************************************************************

option_slot_device::option_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, NABU_OPTION_SLOT, tag, owner, clock)
	, device_single_card_slot_interface<device_option_expansion_interface>(mconfig, *this)
	, m_bus(*this, finder_dummy_tag)
{
}

void option_slot_device::configure(char const *bus, int slot, card_list cards, char const *default_card, bool fixed)
{
	// kept as an absolute tag, so it names the same bus from any base
	m_bus_tag = owner() ? owner()->expand_subtag(bus) : std::string(bus);
	m_bus.retarget(m_bus_tag.c_str());
	m_slot = slot;
	if (cards)
		cards(*this);
	set_default_option(default_card);
	set_fixed(fixed);
	// the slot runs at the bus's clock
	if (device_t *const owner_device = owner())
		if (device_t *const bus_device = owner_device->subdevice(bus))
			change_clock(bus_device->clock());
}

void option_slot_device::on_start()
{
	if (device_option_expansion_interface *const card = get_card_device())
		card->set_option_bus(*m_bus, m_slot);
	m_bus->add_slot(*this);
}

u8 option_slot_device::io_read(offs_t offset)
{
	device_option_expansion_interface *const card = get_card_device();
	return card ? card->read(offset) : 0xff;
}

void option_slot_device::io_write(offs_t offset, u8 data)
{
	if (device_option_expansion_interface *const card = get_card_device())
		card->write(offset, data);
}

void option_slot_device::slot_int_w(int state)
{
	m_bus->set_int_line(m_slot, state);
}


//**************************************************************************
//  BUS
//**************************************************************************

option_bus_device::option_bus_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, NABU_OPTION_BUS, tag, owner, clock)
	, m_int_cb{ devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this) }
{
}

void option_bus_device::on_start()
{
	for (devcb_write_line &cb : m_int_cb)
		cb.bind_targets_or_nothing();
}

void option_bus_device::set_int_line(int line, int state)
{
	if (line >= 0 && line < 5)
		m_int_cb[line](state);
}

u8 option_bus_device::read_slot(unsigned index, offs_t offset)
{
	// a window whose slot never registered answers as an empty slot
	option_slot_device *const target = slot(index);
	return target ? target->io_read(offset & 0x0f) : 0xff;
}

void option_bus_device::write_slot(unsigned index, offs_t offset, u8 data)
{
	if (option_slot_device *const target = slot(index))
		target->io_write(offset & 0x0f, data);
}

} // namespace bus::nabu
