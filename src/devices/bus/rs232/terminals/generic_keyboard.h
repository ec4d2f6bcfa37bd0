// Generic ASCII keyboard: a 4 x 16 key matrix, four modifiers (Ctrl, Shift,
// Caps Lock, Meta), ANSI or JIS legends and typematic repeat.  Each press
// and each repeat becomes one 8-bit character, handed to the character
// callback.
#pragma once

#include "machine/keyboard.h"

#include "device/devdelegate.h"
#include "device/devfind.h"

class port_definition_builder;

class generic_keyboard_device : public device_t, protected device_matrix_keyboard_interface<4U>
{
public:
	using char_delegate = emu::device_delegate<void (u8)>;

	generic_keyboard_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// the receiver of the characters; unbound, they are dropped
	template <typename... T>
	void set_keyboard_callback(T &&... args) { m_keyboard_cb = char_delegate(std::forward<T>(args)...); }

	// translates the key at (row << 4) | column with the modifiers held now
	virtual bool lookup_char(u16 code, u8 &ch);

	// the keyboard's ports ("GENKBD_CFG", "GENKBD_MOD", "GENKBD_ROW0" to
	// "GENKBD_ROW3"), for keyboards that add ports of their own
	static void declare_ports(port_definition_builder &builder);

	// the planes of the key table: 3 planes x 2 layouts x 4 rows x 16
	// columns, 0xff where a key gives no character, then the 64 caps marks
	static constexpr unsigned PLANE_PLAIN = 0, PLANE_SHIFT = 1, PLANE_CTRL = 2;
	static u8 table_entry(unsigned plane, unsigned layout, unsigned row, unsigned column);
	static bool caps_applies(unsigned row, unsigned column);

	// the typematic times for a "GENKBD_CFG" value
	static attotime typematic_delay(u32 cfg);
	static attotime typematic_period(u32 cfg);

protected:
	generic_keyboard_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	ioport_constructor input_port_definition() const override;
	void on_start() override;
	void on_reset() override;

	virtual void emit_char(u8 ch);

	void on_key_down(u8 row, u8 column) override;
	void on_key_repeat(u8 row, u8 column) override;
	void before_row_scan(u8 row) override;

	required_ioport m_config;
	required_ioport m_modifiers;

private:
	u16 m_last_modifiers = 0;
	char_delegate m_keyboard_cb;
};

DECLARE_DEVICE_TYPE(GENERIC_KEYBOARD, generic_keyboard_device)
