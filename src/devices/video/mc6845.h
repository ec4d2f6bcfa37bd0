// Motorola 6845 CRT controller family: character, raster and row counters,
// sync, display enable and cursor signals, the screen's timing, and a
// row callback of the owner for every visible scan line.
#pragma once

#include "device/devcb.h"
#include "device/devdelegate.h"
#include "device/device.h"
#include "display/divideo.h"

#include "bitmap.h"

// Declares a CRT controller whose base class holds the registers, counters, timers and callbacks,
// with variants that differ by capability flags set in on_start and, for one, by an override of
// the line drawing. The owner configures the geometry options and callbacks, the processor side
// selects a register with address_w and then reads or writes it, and the screen calls
// screen_update. Two address paths run side by side: m_line_address follows the line timer and
// feeds the signals and light pen, while m_draw_address follows the drawing.
class scheduler_timer;
class screen_device;

class mc6845_device : public device_t, public device_video_interface
{
public:
	using timing_changed_delegate = emu::device_delegate<void (int width, int height, pixel_rect const &visarea, attoseconds_t frame_period)>;
	using frame_delegate = emu::device_delegate<void (bitmap_rgb32 &bitmap, pixel_rect const &cliprect)>;
	using row_draw_delegate = emu::device_delegate<void (bitmap_rgb32 &bitmap, pixel_rect const &cliprect, u16 ma, u8 ra, u16 y, u8 x_count, s8 cursor_x, int de, int hbp, int vbp)>;
	using update_address_delegate = emu::device_delegate<void (int address, u8 strobe)>;

	mc6845_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// configuration
	mc6845_device &set_show_border_area(bool show) { m_show_border_area = show; return *this; }
	// The four offsets are added to the edges of the visible area, so a negative maximum shrinks
	// it. They count only with the border display turned off, and that is on by default.
	mc6845_device &set_visarea_adjust(int min_x, int max_x, int min_y, int max_y)
	{
		m_visarea_adjust_min_x = min_x;
		m_visarea_adjust_max_x = max_x;
		m_visarea_adjust_min_y = min_y;
		m_visarea_adjust_max_y = max_y;
		return *this;
	}
	// may change while running: the timing follows at once
	mc6845_device &set_char_width(int pixels)
	{
		// Before the start only the value is stored, as the registers have no starting values yet.
		// The width must be set at some point: with its default of 0 the line total is 0 and the
		// parameters stay invalid.
		m_hpixels_per_column = pixels;
		if (started())
			recompute_timing(false);
		return *this;
	}
	mc6845_device &set_timing_changed_cb(timing_changed_delegate cb) { m_timing_changed_cb = std::move(cb); return *this; }
	mc6845_device &set_frame_begin_cb(frame_delegate cb) { m_frame_begin_cb = std::move(cb); return *this; }
	mc6845_device &set_row_draw_cb(row_draw_delegate cb) { m_row_draw_cb = std::move(cb); return *this; }
	mc6845_device &set_frame_end_cb(frame_delegate cb) { m_frame_end_cb = std::move(cb); return *this; }
	mc6845_device &set_update_address_cb(update_address_delegate cb) { m_update_address_cb = std::move(cb); return *this; }
	auto de_cb() { return m_out_de_cb.bind(); }
	auto cursor_cb() { return m_out_cur_cb.bind(); }
	auto hsync_cb() { return m_out_hsync_cb.bind(); }
	auto vsync_cb() { return m_out_vsync_cb.bind(); }

	// processor side
	void address_w(u8 data);
	u8 register_r();
	void register_w(u8 data);

	// the screen's update routine
	u32 screen_update(screen_device &screen, bitmap_rgb32 &bitmap, pixel_rect const &cliprect);

	// a light pen pulse: the address under the beam is latched
	void assert_light_pen_input();

	// for inspection
	bool has_valid_parameters() const { return m_has_valid_parameters != 0; }
	// These positions come from the last recompute_timing and are stored even when it found them
	// invalid, so check has_valid_parameters first.
	u16 horiz_pix_total() const { return m_horiz_pix_total; }
	u16 vert_pix_total() const { return m_vert_pix_total; }
	u16 hsync_on_pos() const { return m_hsync_on_pos; }
	u16 hsync_off_pos() const { return m_hsync_off_pos; }
	u16 vsync_on_pos() const { return m_vsync_on_pos; }
	u16 vsync_off_pos() const { return m_vsync_off_pos; }
	u16 max_visible_x() const { return m_max_visible_x; }
	u16 max_visible_y() const { return m_max_visible_y; }
	bool cursor_state() const { return m_cursor_state != 0; }
	// Register 9 holds the last raster number, so the count is one more, or two more on types with
	// an interlace adjust of 2 while that mode is on.
	int rasters_per_row() const { return m_max_ras_addr + row_adjust(); }
	bool cursor_visible(int raster, u16 row_address) { return cursor_visible_on_raster(raster, row_address); }

protected:
	// For derived types, which pass their own device type through to the base.
	mc6845_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	void on_start() override;
	void on_reset() override;
	void on_after_load() override;
	void on_clock_change() override;

	// A variant may replace this test. It serves both the cursor signal and the drawing, with the
	// row address of whichever path is asking.
	virtual bool cursor_visible_on_raster(int raster, u16 row_address);
	virtual void advance_cursor_blink();
	virtual u8 render_raster_line(int y, bitmap_rgb32 &bitmap, pixel_rect const &cliprect);

	// Converts character clocks to time; every edge inside a line is scheduled through it.
	attotime cclks_to_attotime(u64 clocks) const { return time_of_clocks(clocks * m_clk_scale); }
	// The interlace value applies only when mode bits 0 and 1 are both set; either bit alone
	// leaves the normal one.
	int row_adjust() const { return ((m_mode_control & 3) == 3) ? m_interlace_row_raster_adjust : m_row_raster_adjust; }
	// Pass true to apply the timing even if no position changed, as after a restored state or a
	// new clock. In that case the row counter is also left alone.
	void recompute_timing(bool load);
	void drive_display_enable(bool state);
	void request_update(int address, int strobe);
	void register_items();

	// capabilities, set by each type's start
	bool m_start_address_readable = false;
	bool m_vsync_width_programmable = false;
	bool m_has_transparent_update = false;
	bool m_strict_cursor = false;
	int m_row_raster_adjust = 1;
	int m_interlace_row_raster_adjust = 1;
	// Input clocks per character clock. It scales the line timers, the frame period and the light
	// pen column.
	u32 m_clk_scale = 1;

	// registers
	u8 m_horiz_char_total = 0;
	u8 m_horiz_disp = 0;
	u8 m_horiz_sync_pos = 0;
	// The low four bits are the horizontal sync width in characters, the high four the vertical
	// width in lines where that is programmable; 0 means 16 in both.
	u8 m_sync_width = 0;
	u8 m_vert_char_total = 0;
	u8 m_vert_total_adj = 0;
	u8 m_vert_disp = 0;
	u8 m_vert_sync_pos = 0;
	u8 m_mode_control = 0;
	u8 m_max_ras_addr = 0;
	// Bits 0 to 4 are the first cursor raster, bits 5 and 6 the blink mode: steady, off, 16 or 32
	// frames per change.
	u8 m_cursor_start_ras = 0;
	u8 m_cursor_end_ras = 0;
	u16 m_disp_start_addr = 0;
	u16 m_cursor_addr = 0;
	u16 m_light_pen_addr = 0;
	u16 m_update_addr = 0;

	u8 m_register_address_latch = 0;
	u8 m_light_pen_latched = 0;
	u8 m_cursor_state = 0;
	u8 m_cursor_blink_count = 0;
	// Set when a blanking-time update has been delivered and cleared by an access to register
	// 0x1f; no further update is scheduled while it is set.
	u8 m_update_ready_bit = 0;
	u8 m_cur = 0;
	u8 m_hsync = 0;
	u8 m_vsync = 0;
	u8 m_de = 0;
	u8 m_character_counter = 0;
	u8 m_hsync_width_counter = 0;
	u8 m_line_counter = 0;
	u8 m_raster_counter = 0;
	u8 m_adjust_counter = 0;
	u8 m_vsync_width_counter = 0;
	// Set for the displayed rows of a frame. Display enable and the cursor are scheduled only on
	// such lines.
	u8 m_line_enable_ff = 0;
	u8 m_vsync_ff = 0;
	// Set while the extra lines after the last row are being counted.
	u8 m_adjust_active = 0;
	// Address of the first character in the row the beam is on, 14 bits, moved on by the displayed
	// width at each row end.
	u16 m_line_address = 0;
	// Column of the cursor on the current line, or -1 when it does not appear there.
	s16 m_cursor_x = -1;
	u8 m_has_valid_parameters = 0;
	u8 m_show_border_area = 1;
	s32 m_visarea_adjust_min_x = 0;
	s32 m_visarea_adjust_max_x = 0;
	s32 m_visarea_adjust_min_y = 0;
	s32 m_visarea_adjust_max_y = 0;
	s32 m_hpixels_per_column = 0;

	// Address of the row being drawn. It persists between screen updates so that a partial update
	// can continue a frame.
	u16 m_draw_address = 0;
	u16 m_horiz_pix_total = 0;
	u16 m_vert_pix_total = 0;
	// The last visible pixel and line, inclusive; 0xffff when the displayed size is 0.
	u16 m_max_visible_x = 0;
	u16 m_max_visible_y = 0;
	u16 m_hsync_on_pos = 0;
	u16 m_hsync_off_pos = 0;
	u16 m_vsync_on_pos = 0;
	u16 m_vsync_off_pos = 0;
	u32 m_update_delay_clocks = 0;
	// Remembers that the invalid state was logged, so each change is reported once.
	bool m_display_disabled_msg_shown = false;

	timing_changed_delegate m_timing_changed_cb;
	frame_delegate m_frame_begin_cb;
	row_draw_delegate m_row_draw_cb;
	frame_delegate m_frame_end_cb;
	update_address_delegate m_update_address_cb;
	devcb_write_line m_out_de_cb;
	devcb_write_line m_out_cur_cb;
	devcb_write_line m_out_hsync_cb;
	devcb_write_line m_out_vsync_cb;

	scheduler_timer *m_line_timer = nullptr;
	scheduler_timer *m_de_off_timer = nullptr;
	scheduler_timer *m_cur_on_timer = nullptr;
	scheduler_timer *m_cur_off_timer = nullptr;
	scheduler_timer *m_hsync_on_timer = nullptr;
	scheduler_timer *m_hsync_off_timer = nullptr;
	scheduler_timer *m_light_pen_latch_timer = nullptr;
	scheduler_timer *m_upd_adr_timer = nullptr;
	scheduler_timer *m_upd_trans_timer = nullptr;

private:
	void handle_line_timer(s32 param);
	void de_off_tick(s32 param);
	void cursor_on(s32 param);
	void cursor_off(s32 param);
	void hsync_on(s32 param);
	void hsync_off(s32 param);
	void latch_light_pen(s32 param);
	void adr_update_tick(s32 param);
	void transparent_update_tick(s32 param);
	void transparent_dummy_access();
	bool check_vsync_start();
};

// The plain controller with a readable start address and a programmable vertical sync width.
class mc6845_1_device : public mc6845_device
{
public:
	mc6845_1_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
protected:
	void on_start() override;
};

// Adds a cursor that does not wrap and a different raster count in interlace; also the base of the
// split-screen type.
class hd6845s_device : public mc6845_device
{
public:
	hd6845s_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
protected:
	hd6845s_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);
	void on_start() override;
};

// Can replace the drawing address at up to three row boundaries within a frame.
class hd6345_device : public hd6845s_device
{
public:
	hd6345_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// the split-screen registers: area 2 to 4, the row at which it begins
	// and its start address; control 1 bits 0-1 give the number of areas
	void set_split_screen(int area, u8 row, u16 start_address);
	// The value 1 turns on area 2, the value 2 areas 2 and 3, and the value 3 all three; 0 draws
	// one continuous screen. Reset returns it to 0.
	void set_control1(u8 data) { m_control1 = data; }

protected:
	void on_start() override;
	void on_reset() override;
	u8 render_raster_line(int y, bitmap_rgb32 &bitmap, pixel_rect const &cliprect) override;

private:
	// Each position is compared with the row just completed, and a match loads the address beside
	// it into the drawing path.
	u8 m_disp2_pos = 0;
	u16 m_disp2_start_addr = 0;
	u8 m_disp3_pos = 0;
	u16 m_disp3_start_addr = 0;
	u8 m_disp4_pos = 0;
	u16 m_disp4_start_addr = 0;
	u8 m_vert_sync_pos_adj = 0;
	u8 m_smooth_scroll_ras = 0;
	u8 m_control1 = 0;
	u8 m_control2 = 0;
	u8 m_control3 = 0;
	u8 m_mem_width_offs = 0;
	u8 m_cursor2_start_ras = 0;
	u8 m_cursor2_end_ras = 0;
	u16 m_cursor2_addr = 0;
	u8 m_cursor_width = 0;
	u8 m_cursor2_width = 0;
};

// Differs from the base only in its programmable vertical sync width.
class c6545_1_device : public mc6845_device
{
public:
	c6545_1_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
protected:
	void on_start() override;
};

// Adds updates of video memory through the controller's own address, which need
// set_update_address_cb to have been called.
class r6545_1_device : public mc6845_device
{
public:
	r6545_1_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
protected:
	void on_start() override;
};

class sy6545_1_device : public mc6845_device
{
public:
	sy6545_1_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
protected:
	void on_start() override;
};

class sy6845e_device : public mc6845_device
{
public:
	sy6845e_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
protected:
	void on_start() override;
};

// Differs from the base only in its readable start address.
class ams40489_device : public mc6845_device
{
public:
	ams40489_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
protected:
	void on_start() override;
};

DECLARE_DEVICE_TYPE(MC6845, mc6845_device)
DECLARE_DEVICE_TYPE(MC6845_1, mc6845_1_device)
DECLARE_DEVICE_TYPE(HD6845S, hd6845s_device)
DECLARE_DEVICE_TYPE(HD6345, hd6345_device)
DECLARE_DEVICE_TYPE(C6545_1, c6545_1_device)
DECLARE_DEVICE_TYPE(R6545_1, r6545_1_device)
DECLARE_DEVICE_TYPE(SY6545_1, sy6545_1_device)
DECLARE_DEVICE_TYPE(SY6845E, sy6845e_device)
DECLARE_DEVICE_TYPE(AMS40489, ams40489_device)
