// IE15 keyboard (15WWW-97-006): four rows of 24 keys and a line of three
// modifiers.  Each key that goes down is looked up in a 512-byte code ROM
// and sent to the terminal board as a 16-bit word: the code in bits 0-7,
// bit 13 for the keypad digits and the cursor and editing block.  The
// board's alphabet flag and Shift pick the ROM's plane; Ctrl keeps the low
// five bits.  Releases send nothing and there is no repeat.  The SetUp
// toggle drives the SDV line.
#pragma once

#include "machine/keyboard.h"

#include "device/devcb.h"
#include "device/devfind.h"

class ioport_field;

class ie15_keyboard_device : public device_t, protected device_matrix_keyboard_interface<4U>
{
public:
	ie15_keyboard_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	auto keyboard_cb() { return m_keyboard_cb.bind(); }
	auto sdv_cb() { return m_sdv_cb.bind(); }

	// the board's alphabet flag
	void set_ruslat(u8 ruslat) { m_ruslat = ruslat ? 1 : 0; }
	u8 ruslat() const { return m_ruslat; }

	// the SetUp toggle changed
	void dip_changed(ioport_field &field, u32 param, u32 oldval, u32 newval);

protected:
	compact_rom_entry const *rom_definition() const override;
	ioport_constructor input_port_definition() const override;
	void bind_device_objects() override;
	void on_start() override;
	void on_reset() override;

	void on_key_down(u8 row, u8 column) override;

private:
	devcb_write16 m_keyboard_cb;
	devcb_write_line m_sdv_cb;
	required_ioport m_modifiers;
	u8 m_ruslat = 0;
	optional_region_ptr<u8> m_rom;
};

DECLARE_DEVICE_TYPE(IE15_KEYBOARD, ie15_keyboard_device)
