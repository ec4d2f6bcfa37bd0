// Generic terminal: a glass teletype of a fixed number of columns and rows
// with 8 x 10 character cells, a cursor, a bell and a handful of control
// codes (no escape sequences, no attributes), and a generic keyboard.
// Characters given to display_char are drawn at the cursor; typed ones
// leave through send_char.
#pragma once

#include "device/devdelegate.h"
#include "device/devfind.h"
#include "bitmap.h"

#include <memory>

class beep_device;
class port_definition_builder;
class scheduler_timer;
class screen_device;

class generic_terminal_device : public device_t
{
public:
	using char_delegate = emu::device_delegate<void (u8)>;

	generic_terminal_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// the receiver of typed characters; unbound, they are dropped
	template <typename... T>
	void set_keyboard_callback(T &&... args) { m_keyboard_cb = char_delegate(std::forward<T>(args)...); }

	// puts a character or control code on the screen
	virtual void display_char(u8 data);

	// a character from the keyboard: shown when "Local echo" is set, then sent
	void kbd_put(u8 data);

	// draws the whole screen
	u32 update(screen_device &screen, bitmap_rgb32 &bitmap, pixel_rect const &cliprect);

	// the "TERM_CONF" port, for terminals that add ports of their own
	static void declare_term_conf(port_definition_builder &builder);

	// the 8 x 10 font: 256 characters of 16 rows, rows 10 to 15 empty
	static u8 const font[256][16];

	// what the screen holds
	u32 width() const { return m_width; }
	u32 height() const { return m_height; }
	u8 char_at(u32 column, u32 row) const { return m_buffer[row * m_width + column]; }
	u8 cursor_x() const { return m_x_pos; }
	u8 cursor_y() const { return m_y_pos; }
	scheduler_timer &bell_timer() const { return *m_bell_timer; }

	static constexpr unsigned TERMINAL_WIDTH = 80;
	static constexpr unsigned TERMINAL_HEIGHT = 24;

protected:
	generic_terminal_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, u32 width, u32 height);

	// a typed character leaves the terminal
	virtual void send_char(u8 data);

	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void on_start() override;
	void on_reset() override;

	required_ioport m_term_conf;

private:
	void scroll_line();
	void line_feed(u32 conf);
	void bell_off(s32 param);

	u32 m_width;
	u32 m_height;
	std::unique_ptr<u8[]> m_buffer;
	u8 m_x_pos = 0;
	u8 m_framecnt = 0;      // the screen's frame the picture was last drawn in
	u8 m_y_pos = 0;
	scheduler_timer *m_bell_timer = nullptr;
	required_device<beep_device> m_beeper;
	char_delegate m_keyboard_cb;
};

DECLARE_DEVICE_TYPE(GENERIC_TERMINAL, generic_terminal_device)
