// The NABU PC option bus: four expansion connectors (J9 to J12), each a slot
// for one card.  Every slot has a window of 16 Z80 I/O ports that the main
// board maps, and one interrupt line to the board's priority encoder.  A card
// learns its bus and slot number from its slot when the slot starts, and
// drives its slot's line through the bus (active low).
#pragma once

#include "device/device.h"
#include "device/devcb.h"
#include "device/devfind.h"
#include "device/dislot.h"

#include <string>
#include <vector>

namespace bus::nabu {

class option_bus_device;
class option_slot_device;

// The card side of the bus, mixed into every option card: the window's
// offsets 0 to 15 are read and written through it.
class device_option_expansion_interface : public device_interface
{
public:
	device_option_expansion_interface(machine_config const &mconfig, device_t &device);

	virtual u8 read(offs_t offset) = 0;
	virtual void write(offs_t offset, u8 data) = 0;

	// told by the slot when it starts
	void set_option_bus(option_bus_device &bus, int slot) { m_bus = &bus; m_slot = slot; }
	option_bus_device *option_bus() const { return m_bus; }
	int slot_number() const { return m_slot; }

	// a card starts only after its slot has told it its place
	void hook_before_start() override;

protected:
	// drives the card's interrupt line (0 requests)
	void slot_int_w(int state);

private:
	option_bus_device *m_bus = nullptr;
	int m_slot = -1;
};


class option_slot_device : public device_t, public device_single_card_slot_interface<device_option_expansion_interface>
{
public:
	using card_list = void (*)(device_slot_interface &slot);

	option_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// bus names the option bus relative to the slot's owner; the slot
	// takes the bus's clock, so the bus is added first
	void configure(char const *bus, int slot, card_list cards, char const *default_card, bool fixed);

	u8 io_read(offs_t offset);
	void io_write(offs_t offset, u8 data);
	void slot_int_w(int state);

	int slot_number() const { return m_slot; }

protected:
	void on_start() override;

private:
	required_device<option_bus_device> m_bus;
	std::string m_bus_tag;
	int m_slot = -1;
};


class option_bus_device : public device_t
{
public:
	option_bus_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// interrupt output N belongs to the slot with slot number N
	template <unsigned N> auto int_callback() { return m_int_cb[N].bind(); }

	// the I/O window of the N-th registered slot
	template <unsigned N> u8 read(offs_t offset) { return read_slot(N, offset); }
	template <unsigned N> void write(offs_t offset, u8 data) { write_slot(N, offset, data); }

	void add_slot(option_slot_device &slot) { m_slots.push_back(&slot); }
	option_slot_device *slot(unsigned index) const { return (index < m_slots.size()) ? m_slots[index] : nullptr; }
	void set_int_line(int line, int state);

protected:
	void on_start() override;

private:
	u8 read_slot(unsigned index, offs_t offset);
	void write_slot(unsigned index, offs_t offset, u8 data);

	devcb_write_line m_int_cb[5];
	std::vector<option_slot_device *> m_slots;
};

} // namespace bus::nabu

extern device_type_record const &NABU_OPTION_BUS;
extern device_type_record const &NABU_OPTION_SLOT;
