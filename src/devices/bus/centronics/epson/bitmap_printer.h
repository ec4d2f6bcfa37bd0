// The paper of a dot-matrix printer: one page as an RGB bitmap, the paper
// feed and carriage stepper motors that the printer's controller drives,
// and a screen showing the page around the print head.  The printer fires
// pins by writing black through pixel(); when the paper runs past the
// bottom margin the page is written as a PNG file beside the snapshots and
// a new page starts.
#pragma once

#include "machine/steppers.h"

#include "bitmap.h"
#include "device/devfind.h"

class screen_device;

class bitmap_printer_device : public device_t
{
public:
	bitmap_printer_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	bitmap_printer_device(machine_config const &mconfig, char const *tag, device_t *owner, int paper_width, int paper_height, int hdpi, int vdpi);

	// configuration
	bitmap_printer_device &set_paper(int paper_width, int paper_height, int hdpi, int vdpi);
	void set_pf_stepper_ratio(int ratio0, int ratio1) { m_pf_stepper_ratio0 = ratio0; m_pf_stepper_ratio1 = ratio1; }
	void set_cr_stepper_ratio(int ratio0, int ratio1) { m_cr_stepper_ratio0 = ratio0; m_cr_stepper_ratio1 = ratio1; }

	// the controller's coil patterns
	void set_pf_stepper_pattern(u8 pattern);
	void set_cr_stepper_pattern(u8 pattern);

	// the page pixel at (row, column), clamped to the page; the printer
	// writes 0 through it to print a dot
	u32 &pixel(int y, int x);
	void set_led_state(int index, int value);

	int xpos() const { return m_xpos; }
	int ypos() const { return m_ypos; }
	int cr_direction() const { return m_cr_direction; }
	bitmap_rgb32 const &page() const { return m_page_bitmap; }
	stepper_device &pf_stepper() const { return *m_pf_stepper; }
	stepper_device &cr_stepper() const { return *m_cr_stepper; }

	u32 screen_update_bitmap(screen_device &screen, bitmap_rgb32 &bitmap, pixel_rect const &cliprect);

	// the 7-segment drawing of the inch numbers
	void draw_number(int number, int x, int y, bitmap_rgb32 &bitmap);
	static void draw_7segment_digit(u8 value, bool translate, int x, int y, int width, int height, int thick, bitmap_rgb32 &bitmap, u32 color, u32 erase_color);

	// the page as it stands goes to the next snapshot file
	void write_page_snapshot();

protected:
	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void check_device_validity(validity_checker &valid) const override;
	void on_start() override;
	void on_stop() override;
	void on_children_reset() override;

private:
	void size_screen(screen_device &screen) const;
	void clear_to_line(int row, u32 color);
	void reposition_to_top_margin();
	int top_margin() const;
	int bottom_margin() const;
	char const *paper_error() const;

	int m_cr_direction = 1;
	int m_xpos = 0;
	int m_ypos = 0;
	required_device<screen_device> m_screen;
	required_device<stepper_device> m_pf_stepper;
	required_device<stepper_device> m_cr_stepper;
	required_ioport m_top_margin;
	required_ioport m_bottom_margin;
	required_ioport m_draw_marks;
	bitmap_rgb32 m_page_bitmap;
	u32 m_printhead_color = 0x00ee00;
	u32 m_printhead_bordercolor = 0xee0000;
	int m_printhead_bordersize = 2;
	int m_printhead_xsize = 10;
	int m_printhead_ysize = 20;
	int m_page_dirty = 0;
	int m_paper_width = 0;
	int m_paper_height = 0;
	int m_hdpi = 0;
	int m_vdpi = 0;
	int m_clear_pos = 0;
	int m_newpage_flag = 0;
	int m_led_state[5] = { 0, 1, 1, 1, 1 };
	int m_led_count = 1;
	int m_pf_stepper_ratio0 = 1;
	int m_pf_stepper_ratio1 = 1;
	int m_cr_stepper_ratio0 = 1;
	int m_cr_stepper_ratio1 = 1;
};

DECLARE_DEVICE_TYPE(BITMAP_PRINTER, bitmap_printer_device)
