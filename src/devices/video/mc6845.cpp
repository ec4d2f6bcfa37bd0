// Motorola 6845 CRT controller family.

#include "video/mc6845.h"

#include "emucore.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"
#include "screen.h"

#include <algorithm>

// Models the 6845 as counters that step once per scan line, with short one-shot timers for the
// edges inside a line. A register write stores its value and recomputes the frame geometry in
// pixels and lines, which goes to the screen and the owner only when it is valid and something
// changed. The line timer advances raster, row and vertical adjust, then schedules display enable,
// cursor and horizontal sync. Drawing is separate: the screen's update walks the scan lines with
// its own address, m_draw_address, and hands each to the owner's row callback. The derived types
// mostly set capability flags after the base start has run.
DEFINE_DEVICE_TYPE(MC6845, mc6845_device, "mc6845", "Motorola MC6845 CRTC")
DEFINE_DEVICE_TYPE(MC6845_1, mc6845_1_device, "mc6845_1", "Motorola MC6845-1 CRTC")
DEFINE_DEVICE_TYPE(HD6845S, hd6845s_device, "hd6845s", "Hitachi HD6845S CRTC")
DEFINE_DEVICE_TYPE(HD6345, hd6345_device, "hd6345", "Hitachi HD6345 CRTC-II")
DEFINE_DEVICE_TYPE(C6545_1, c6545_1_device, "c6545_1", "C6545-1 CRTC")
DEFINE_DEVICE_TYPE(R6545_1, r6545_1_device, "r6545_1", "Rockwell R6545-1 CRTC")
DEFINE_DEVICE_TYPE(SY6545_1, sy6545_1_device, "sy6545_1", "Synertek SY6545-1 CRTC")
DEFINE_DEVICE_TYPE(SY6845E, sy6845e_device, "sy6845e", "Synertek SY6845E CRTC")
DEFINE_DEVICE_TYPE(AMS40489, ams40489_device, "ams40489", "AMS40489 ASIC (CRTC)")

mc6845_device::mc6845_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, device_video_interface(mconfig, *this, false)
	, m_out_de_cb(*this)
	, m_out_cur_cb(*this)
	, m_out_hsync_cb(*this)
	, m_out_vsync_cb(*this)
{
}

mc6845_device::mc6845_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: mc6845_device(mconfig, MC6845, tag, owner, clock)
{
}


//**************************************************************************
//  START AND RESET
//**************************************************************************

void mc6845_device::register_items()
{
	// The pixel and line positions worked out by recompute_timing are absent from this list,
	// because on_after_load rebuilds them from the registers saved here. A new register that
	// influences timing or the counters has to be added, or a restored machine would carry on with
	// its old value.
	save_item(m_horiz_char_total, "m_horiz_char_total");
	save_item(m_horiz_disp, "m_horiz_disp");
	save_item(m_horiz_sync_pos, "m_horiz_sync_pos");
	save_item(m_sync_width, "m_sync_width");
	save_item(m_vert_char_total, "m_vert_char_total");
	save_item(m_vert_total_adj, "m_vert_total_adj");
	save_item(m_vert_disp, "m_vert_disp");
	save_item(m_vert_sync_pos, "m_vert_sync_pos");
	save_item(m_mode_control, "m_mode_control");
	save_item(m_max_ras_addr, "m_max_ras_addr");
	save_item(m_cursor_start_ras, "m_cursor_start_ras");
	save_item(m_cursor_end_ras, "m_cursor_end_ras");
	save_item(m_disp_start_addr, "m_disp_start_addr");
	save_item(m_cursor_addr, "m_cursor_addr");
	save_item(m_light_pen_addr, "m_light_pen_addr");
	save_item(m_update_addr, "m_update_addr");
	save_item(m_register_address_latch, "m_register_address_latch");
	save_item(m_light_pen_latched, "m_light_pen_latched");
	save_item(m_cursor_state, "m_cursor_state");
	save_item(m_cursor_blink_count, "m_cursor_blink_count");
	save_item(m_update_ready_bit, "m_update_ready_bit");
	save_item(m_cur, "m_cur");
	save_item(m_hsync, "m_hsync");
	save_item(m_vsync, "m_vsync");
	save_item(m_de, "m_de");
	save_item(m_character_counter, "m_character_counter");
	save_item(m_hsync_width_counter, "m_hsync_width_counter");
	save_item(m_line_counter, "m_line_counter");
	save_item(m_raster_counter, "m_raster_counter");
	save_item(m_adjust_counter, "m_adjust_counter");
	save_item(m_vsync_width_counter, "m_vsync_width_counter");
	save_item(m_line_enable_ff, "m_line_enable_ff");
	save_item(m_vsync_ff, "m_vsync_ff");
	save_item(m_adjust_active, "m_adjust_active");
	save_item(m_line_address, "m_line_address");
	save_item(m_cursor_x, "m_cursor_x");
	save_item(m_has_valid_parameters, "m_has_valid_parameters");
	save_item(m_show_border_area, "m_show_border_area");
	save_item(m_visarea_adjust_min_x, "m_visarea_adjust_min_x");
	save_item(m_visarea_adjust_max_x, "m_visarea_adjust_max_x");
	save_item(m_visarea_adjust_min_y, "m_visarea_adjust_min_y");
	save_item(m_visarea_adjust_max_y, "m_visarea_adjust_max_y");
	save_item(m_hpixels_per_column, "m_hpixels_per_column");
}

// Binds the callbacks, allocates the timers, gives the registers and counters their starting
// values, and only then registers the saved state. No timing is computed here, so
// m_has_valid_parameters stays 0 and nothing is drawn until a later recompute_timing accepts the
// registers.
void mc6845_device::on_start()
{
	auto const bind = [this] (auto &cb)
	{
		// A delegate that was set but names neither a device nor an object is resolved relative to
		// the owner, so a machine can pass its own handler without giving a tag. A device without
		// an owner skips this step.
		if (!cb.isnull() && !cb.base_device() && !cb.has_object() && owner())
			cb.set_tag_reference(*owner());
		cb.bind_by_tag();
	};
	bind(m_timing_changed_cb);
	bind(m_frame_begin_cb);
	bind(m_row_draw_cb);
	bind(m_frame_end_cb);
	bind(m_update_address_cb);
	m_out_de_cb.bind_targets();
	m_out_cur_cb.bind_targets();
	m_out_hsync_cb.bind_targets();
	m_out_vsync_cb.bind_targets();

	device_scheduler &sched = machine().scheduler();
	m_line_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(mc6845_device::handle_line_timer), this));
	m_de_off_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(mc6845_device::de_off_tick), this));
	m_cur_on_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(mc6845_device::cursor_on), this));
	m_cur_off_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(mc6845_device::cursor_off), this));
	m_hsync_on_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(mc6845_device::hsync_on), this));
	m_hsync_off_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(mc6845_device::hsync_off), this));
	m_light_pen_latch_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(mc6845_device::latch_light_pen), this));
	m_upd_adr_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(mc6845_device::adr_update_tick), this));
	m_upd_trans_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(mc6845_device::transparent_update_tick), this));

	m_horiz_char_total = 0xff;
	m_horiz_disp = 0;
	m_horiz_sync_pos = 1;
	m_sync_width = 1;
	m_vert_char_total = 0x7f;
	m_vert_total_adj = 0;
	m_vert_disp = 0;
	m_vert_sync_pos = 0;
	m_mode_control = 0;
	m_max_ras_addr = 0x1f;
	m_cursor_start_ras = m_cursor_end_ras = 0;
	m_disp_start_addr = m_cursor_addr = 0;
	m_light_pen_addr = 0;

	m_line_counter = m_raster_counter = 0;
	m_line_enable_ff = m_vsync_ff = m_adjust_active = 0;
	m_cur = m_hsync = m_vsync = m_de = 0;
	m_cursor_state = 0;
	m_cursor_blink_count = 0;
	m_update_ready_bit = 0;
	m_line_address = 0;
	m_draw_address = 0;
	m_horiz_pix_total = m_vert_pix_total = 0;
	m_max_visible_x = m_max_visible_y = 0;
	m_hsync_on_pos = m_hsync_off_pos = 0;
	m_vsync_on_pos = m_vsync_off_pos = 0;
	m_has_valid_parameters = 0;
	// The capabilities are put back to the plain 6845 here, which is why a derived type must call
	// this method first and set its own flags afterwards. In the other order its flags would be
	// lost.
	m_row_raster_adjust = m_interlace_row_raster_adjust = 1;
	m_start_address_readable = m_vsync_width_programmable = m_has_transparent_update = false;
	m_strict_cursor = false;

	register_items();
}

// Drops the three sync and enable outputs, and clears the addresses, the mode and the displayed
// width. The totals, sync positions and raster counts keep their values, so the line timer goes on
// with the programmed line length.
void mc6845_device::on_reset()
{
	m_out_de_cb(0);
	m_out_hsync_cb(0);
	m_out_vsync_cb(0);

	// A line already in progress is left to finish. The timer is started only when it is idle or
	// set to never expire, since handle_line_timer re-arms itself from then on.
	if (!m_line_timer->enabled() || m_line_timer->expire().is_never())
		m_line_timer->arm(cclks_to_attotime(m_horiz_char_total + 1));

	m_light_pen_latched = 0;
	m_cursor_addr = 0;
	m_light_pen_addr = 0;
	m_line_address = 0;
	m_cursor_x = -1;
	m_horiz_disp = 0;
	m_mode_control = 0;
	m_register_address_latch = 0;
	m_update_addr = 0;
}

// Forces the recomputation even if the derived values look unchanged, so the screen and the
// owner's timing callback hear about the restored geometry.
void mc6845_device::on_after_load()
{
	recompute_timing(true);
}

// The frame period is derived from the clock while the pixel counts are not, so the early return
// in recompute_timing would miss this change. Passing true gets past it.
void mc6845_device::on_clock_change()
{
	recompute_timing(true);
}


//**************************************************************************
//  REGISTERS
//**************************************************************************

void mc6845_device::address_w(u8 data)
{
	// Five bits select the register, so 0x2c selects the same one as 0x0c.
	m_register_address_latch = data & 0x1f;
}

u8 mc6845_device::register_r()
{
	switch (m_register_address_latch)
	{
	// The start address reads back only on types that set m_start_address_readable; the others
	// return 0 here. The cursor address below is readable on every type.
	case 0x0c: return m_start_address_readable ? u8((m_disp_start_addr >> 8) & 0xff) : 0;
	case 0x0d: return m_start_address_readable ? u8(m_disp_start_addr & 0xff) : 0;
	case 0x0e: return u8((m_cursor_addr >> 8) & 0xff);
	case 0x0f: return u8(m_cursor_addr & 0xff);
	case 0x10:
		// Reading either half of the light pen address clears the latched flag but keeps the
		// address, so the halves can be read in any order. Reads made with side effects disabled,
		// as a debugger does, leave the flag alone.
		if (!machine().side_effects_disabled())
			m_light_pen_latched = 0;
		return u8((m_light_pen_addr >> 8) & 0xff);
	case 0x11:
		if (!machine().side_effects_disabled())
			m_light_pen_latched = 0;
		return u8(m_light_pen_addr & 0xff);
	case 0x1f:
		if (!machine().side_effects_disabled())
			transparent_dummy_access();
		return 0;
	default:
		return 0;
	}
}

// Values are masked to the width of each register as they are stored, and the counters and address
// sums elsewhere rely on it: rows have 7 bits, rasters 5 and addresses 14. Registers 0x10 and 0x11
// ignore writes.
void mc6845_device::register_w(u8 data)
{
	switch (m_register_address_latch)
	{
	case 0x00: m_horiz_char_total = data; break;
	case 0x01: m_horiz_disp = data; break;
	case 0x02: m_horiz_sync_pos = data; break;
	case 0x03: m_sync_width = data; break;
	case 0x04: m_vert_char_total = data & 0x7f; break;
	case 0x05: m_vert_total_adj = data & 0x1f; break;
	case 0x06: m_vert_disp = data & 0x7f; break;
	case 0x07: m_vert_sync_pos = data & 0x7f; break;
	case 0x08: m_mode_control = data; break;
	case 0x09: m_max_ras_addr = data & 0x1f; break;
	case 0x0a: m_cursor_start_ras = data & 0x7f; break;
	case 0x0b: m_cursor_end_ras = data & 0x1f; break;
	case 0x0c: m_disp_start_addr = u16(((data & 0x3f) << 8) | (m_disp_start_addr & 0x00ff)); break;
	case 0x0d: m_disp_start_addr = u16((m_disp_start_addr & 0xff00) | data); break;
	case 0x0e: m_cursor_addr = u16(((data & 0x3f) << 8) | (m_cursor_addr & 0x00ff)); break;
	case 0x0f: m_cursor_addr = u16((m_cursor_addr & 0xff00) | data); break;
	case 0x10: break;
	case 0x11: break;
	case 0x12:
		if (m_has_transparent_update)
		{
			m_update_addr = u16(((data & 0x3f) << 8) | (m_update_addr & 0x00ff));
			// With mode bits 3 and 7 both set, an update is requested at once for each half
			// written. Writing both halves therefore makes two requests, the first combining the
			// new high byte with the old low one. Mode bit 6 is passed along as the strobe.
			if ((m_mode_control & 0x88) == 0x88)
				request_update(m_update_addr, (m_mode_control >> 6) & 1);
		}
		break;
	case 0x13:
		if (m_has_transparent_update)
		{
			m_update_addr = u16((m_update_addr & 0xff00) | data);
			if ((m_mode_control & 0x88) == 0x88)
				request_update(m_update_addr, (m_mode_control >> 6) & 1);
		}
		break;
	case 0x1f:
		transparent_dummy_access();
		break;
	default:
		break;
	}

	if (m_register_address_latch == 0x08 && m_mode_control && !m_has_transparent_update)
		logerror("M6845: Mode Control %02X is not supported!!!\n", m_mode_control);

	// Runs after every write, including those to registers that have no part in the timing; the
	// comparison inside makes such calls end early.
	recompute_timing(false);
}


//**************************************************************************
//  TIMING
//**************************************************************************

void mc6845_device::recompute_timing(bool load)
{
	u16 const rasters = u16(m_max_ras_addr + row_adjust());
	u16 const p = u16(m_hpixels_per_column);

	u16 const horiz_pix_total = u16((m_horiz_char_total + 1) * p);
	// A displayed width of 0 wraps to 0xffff, which exceeds a normal line total and so makes the
	// parameters invalid. The visible height below works the same way.
	u16 const max_visible_x = u16(m_horiz_disp * p - 1);
	u16 const hsync_on_pos = u16(m_horiz_sync_pos * p);
	// A sync width of 0 counts as 16 characters, as in hsync_on. The end is clamped to the line
	// total, so a pulse does not reach into the next line here.
	int const hsync_width = (m_sync_width & 0x0f) ? (m_sync_width & 0x0f) : 0x10;
	u16 const hsync_off_pos = u16(std::min<u32>(u32(hsync_on_pos) + u32(hsync_width * p), horiz_pix_total));
	u16 const vert_pix_total = u16((m_vert_char_total + 1) * rasters + m_vert_total_adj);
	u16 const max_visible_y = u16(m_vert_disp * rasters - 1);
	u16 const vsync_on_pos = u16(std::min<u32>(u32(m_vert_sync_pos * rasters), vert_pix_total));
	int vsync_width = 0x10;
	if (m_vsync_width_programmable && (m_sync_width >> 4))
		vsync_width = m_sync_width >> 4;
	u16 const vsync_off_pos = u16(std::min<u32>(u32(m_vert_sync_pos * rasters + vsync_width), vert_pix_total));
	m_update_delay_clocks = u32(p) * 4 * m_clk_scale;

	// Screen timing is changed only when a derived position differs, so repeated writes of the
	// same values do not reconfigure the screen. The load flag bypasses the test.
	if (!load &&
			horiz_pix_total == m_horiz_pix_total && vert_pix_total == m_vert_pix_total &&
			max_visible_x == m_max_visible_x && max_visible_y == m_max_visible_y &&
			hsync_on_pos == m_hsync_on_pos && vsync_on_pos == m_vsync_on_pos &&
			hsync_off_pos == m_hsync_off_pos && vsync_off_pos == m_vsync_off_pos)
		return;

	// Besides empty totals and a visible area that does not fit, this refuses a sync pulse that
	// starts exactly at the end of the line: the clamp then makes its start and end equal.
	bool const valid = horiz_pix_total > 0 && horiz_pix_total > max_visible_x &&
			vert_pix_total > 0 && vert_pix_total > max_visible_y &&
			hsync_on_pos <= horiz_pix_total && vsync_on_pos <= vert_pix_total &&
			hsync_on_pos != hsync_off_pos;

	if (valid)
	{
		// The frame lasts characters per line times lines, counted in character clocks: 64 * 312 =
		// 19968 in the example above. The 64-bit cast keeps the product from being formed in int.
		attoseconds_t const refresh = time_of_clocks(u64(m_horiz_char_total + 1) * vert_pix_total * m_clk_scale).as_attoseconds();
		pixel_rect visarea;
		if (m_show_border_area)
			visarea.set(0, horiz_pix_total - 2, 0, vert_pix_total - 2);
		else
			visarea.set(m_visarea_adjust_min_x, max_visible_x + m_visarea_adjust_max_x, m_visarea_adjust_min_y, max_visible_y + m_visarea_adjust_max_y);

		if (has_screen())
			screen()->set_timing(horiz_pix_total, vert_pix_total, visarea, refresh);
		if (!m_timing_changed_cb.isnull())
			m_timing_changed_cb(horiz_pix_total, vert_pix_total, visarea, refresh);
	}

	// The new values are stored even when they are invalid, so the next call compares against them
	// and the screen keeps its last accepted timing meanwhile.
	m_has_valid_parameters = valid ? 1 : 0;
	m_horiz_pix_total = horiz_pix_total;
	m_vert_pix_total = vert_pix_total;
	m_max_visible_x = max_visible_x;
	m_max_visible_y = max_visible_y;
	m_hsync_on_pos = hsync_on_pos;
	m_hsync_off_pos = hsync_off_pos;
	m_vsync_on_pos = vsync_on_pos;
	m_vsync_off_pos = vsync_off_pos;
	if (!m_timing_changed_cb.isnull() && !load)
		m_line_counter = 0;
}

// Compares the row just reached with the end of the display and the start of vertical sync. It
// returns true when sync starts, and the caller then raises the output. The end of the display
// also reloads the drawing address, ready for the next frame.
bool mc6845_device::check_vsync_start()
{
	if (m_line_counter == m_vert_disp)
	{
		m_draw_address = m_disp_start_addr;
		m_line_enable_ff = 0;
	}
	if (m_line_counter == m_vert_sync_pos)
	{
		m_vsync_width_counter = 0;
		m_vsync_ff = 1;
		return true;
	}
	return false;
}

// Runs at the start of every scan line. The order matters: the running vertical sync is counted
// first, then raster and row advance, then the vertical adjust may begin a new frame, and only
// then are the edges of this line scheduled from the final counters. The sync output is collected
// in new_vsync and driven once at the end, so a pulse that ends and restarts in one call causes no
// extra edge.
void mc6845_device::handle_line_timer(s32)
{
	// hot path: once per scan line
	bool new_vsync = m_vsync != 0;
	m_character_counter = 0;
	m_cursor_x = -1;

	if (m_vsync_ff)
	{
		// The counter is 0 on the line where sync starts, so width 3 ends it three lines later.
		// Width 0 matches only after the 4-bit counter has wrapped, which gives 16 lines; types
		// without a programmable width use that case.
		m_vsync_width_counter = (m_vsync_width_counter + 1) & 0x0f;
		u8 const width = m_vsync_width_programmable ? u8(m_sync_width >> 4) : 0;
		if (m_vsync_width_counter == width)
		{
			m_vsync_ff = 0;
			new_vsync = false;
		}
	}

	// On the last raster of a row the next row begins: the row address moves on by the displayed
	// width, modulo 14 bits. The total is compared before the row counter is incremented, so the
	// last row is completed before the adjust starts.
	if (m_raster_counter == ((m_max_ras_addr + row_adjust() - 1) & 0x1f))
	{
		if (m_line_counter == m_vert_char_total)
		{
			m_adjust_counter = 0;
			m_adjust_active = 1;
		}
		m_line_counter = (m_line_counter + 1) & 0x7f;
		m_raster_counter = 0;
		m_line_address = (m_line_address + m_horiz_disp) & 0x3fff;
		if (check_vsync_start())
			new_vsync = true;
	}
	else
	{
		m_raster_counter = (m_raster_counter + 1) & 0x1f;
	}

	if (m_adjust_active)
	{
		// With an adjust of 0 the new frame starts in the same call that finished the last row.
		// With 4, the counter goes from 0 to 4 over four extra lines and the fifth call starts the
		// frame, which agrees with the line total in recompute_timing.
		if (m_adjust_counter == m_vert_total_adj)
		{
			// a new frame
			m_line_address = m_disp_start_addr;
			m_adjust_active = 0;
			m_line_counter = 0;
			m_raster_counter = 0;
			m_line_enable_ff = 1;
			// The row counter was just set to 0 rather than counted there, so row 0 is tested
			// separately. The enable flag must already be set, since a displayed height of 0 makes
			// the check clear it again.
			if (m_vsync_width_programmable && check_vsync_start())
				new_vsync = true;
			advance_cursor_blink();
			if (has_screen())
				screen()->set_beam_origin(0, 0);
		}
		else
		{
			m_adjust_counter = (m_adjust_counter + 1) & 0x1f;
		}
	}

	if (m_line_enable_ff)
	{
		m_de_off_timer->arm(cclks_to_attotime(m_horiz_disp));
		if (cursor_visible_on_raster(m_raster_counter, m_line_address))
		{
			// The visibility test has established that the cursor lies at or after the row
			// address, so the difference is a column within the row and can serve as a delay.
			m_cursor_x = s16(m_cursor_addr - m_line_address);
			m_cur_on_timer->arm(cclks_to_attotime(u64(m_cursor_x)));
		}
	}

	m_hsync_on_timer->arm(cclks_to_attotime(m_horiz_sync_pos));
	m_line_timer->arm(cclks_to_attotime(u64(m_horiz_char_total) + 1));

	if (new_vsync != (m_vsync != 0))
	{
		m_vsync = new_vsync ? 1 : 0;
		m_out_vsync_cb(m_vsync);
	}

	drive_display_enable(m_line_enable_ff != 0);
}

// Acts only on a change of level. Turning the display on cancels a pending update address; turning
// it off schedules one after the update delay, unless an earlier one is still waiting to be
// acknowledged through m_update_ready_bit.
void mc6845_device::drive_display_enable(bool state)
{
	u8 const level = state ? 1 : 0;
	if (level == m_de)
		return;
	m_de = level;
	if (level)
		m_upd_adr_timer->arm(attotime::never);
	else if (!m_update_ready_bit && m_has_transparent_update)
		m_upd_adr_timer->arm(time_of_clocks(m_update_delay_clocks));
	m_out_de_cb(level);
}

// Ends the displayed part of a line, m_horiz_disp characters after its start. In vertical blanking
// the level is already 0, so nothing is repeated.
void mc6845_device::de_off_tick(s32)
{
	if (!m_de)
		return;
	m_de = 0;
	if (!m_update_ready_bit && m_has_transparent_update)
		m_upd_adr_timer->arm(time_of_clocks(m_update_delay_clocks));
	m_out_de_cb(0);
}

// The end of the pulse is timed from its beginning, with width 0 meaning 16 characters. The output
// callback runs only when the level really changes.
void mc6845_device::hsync_on(s32)
{
	m_hsync_width_counter = 0;
	if (m_hsync != 1)
	{
		m_hsync = 1;
		m_out_hsync_cb(1);
	}
	int const width = (m_sync_width & 0x0f) ? (m_sync_width & 0x0f) : 0x10;
	m_hsync_off_timer->arm(cclks_to_attotime(u64(width)));
}

void mc6845_device::hsync_off(s32)
{
	if (m_hsync)
	{
		m_hsync = 0;
		m_out_hsync_cb(0);
	}
}

// The cursor output stays high for one character and cursor_off takes it down again.
void mc6845_device::cursor_on(s32)
{
	if (m_cur != 1)
	{
		m_cur = 1;
		m_out_cur_cb(1);
	}
	m_cur_off_timer->arm(cclks_to_attotime(1));
}

void mc6845_device::cursor_off(s32)
{
	if (m_cur)
	{
		m_cur = 0;
		m_out_cur_cb(0);
	}
}

void mc6845_device::assert_light_pen_input()
{
	// The latch is taken from a zero-delay timer rather than in the caller's context, so
	// latch_light_pen reads the beam position when the scheduler runs it.
	m_light_pen_latch_timer->arm(attotime::zero);
}

void mc6845_device::latch_light_pen(s32)
{
	// No counter ticks per character, so the column is derived from the time since the line timer
	// was started, in character clocks. 20 characters into a row at address 0x0100 the latched
	// address is 0x0114.
	m_character_counter = u8(m_clk_scale ? (clocks_in_time(m_line_timer->time_since_start()) / m_clk_scale) : 0);
	if (m_hsync_off_timer->enabled() && !m_hsync_off_timer->expire().is_never())
		m_hsync_width_counter = u8(m_clk_scale ? (clocks_in_time(m_hsync_off_timer->time_since_start()) / m_clk_scale) : 0);
	m_light_pen_latched = 1;
	m_light_pen_addr = (m_line_address + m_character_counter) & 0x3fff;
}


//**************************************************************************
//  TRANSPARENT MEMORY UPDATES
//**************************************************************************

void mc6845_device::request_update(int address, int strobe)
{
	if (m_update_address_cb.isnull())
		throw emu_fatalerror("M6845: transparent memory mode without handler\n");
	// The callback runs from the scheduler and not inside the register access that asked for it.
	// Address and strobe share one parameter: address 0x1234 with strobe 1 travels as 0x123401,
	// and transparent_update_tick splits it again.
	machine().scheduler().schedule_now(timer_expired_delegate(VORN_FUNC(mc6845_device::transparent_update_tick), this),
			s32((address << 8) | (strobe & 0xff)));
}

// An access to register 0x1f steps the update address. With mode bit 7 set it increments and
// requests at once. Otherwise it acknowledges the finished update, and the next one is scheduled
// here if the display is off, or by the next fall of display enable.
void mc6845_device::transparent_dummy_access()
{
	if (!m_has_transparent_update || !(m_mode_control & 0x08))
		return;
	if ((m_mode_control & 0x88) == 0x88)
	{
		m_update_addr = (m_update_addr + 1) & 0x3fff;
		request_update(m_update_addr, (m_mode_control >> 6) & 1);
	}
	else if (m_update_ready_bit)
	{
		m_update_ready_bit = 0;
		if (!m_de)
			m_upd_adr_timer->arm(time_of_clocks(m_update_delay_clocks));
	}
}

void mc6845_device::adr_update_tick(s32)
{
	request_update(m_update_addr, (m_mode_control >> 6) & 1);
}

void mc6845_device::transparent_update_tick(s32 param)
{
	if (m_update_address_cb.isnull())
		throw emu_fatalerror("M6845: transparent memory mode without handler\n");
	m_update_address_cb(param >> 8, u8(param & 0xff));
	// In the mode that waits for blanking, the address moves on once the owner has seen it, and
	// the ready bit holds back further updates until register 0x1f is accessed. The bit test keeps
	// a second tick from advancing the address twice.
	if (!m_update_ready_bit && (m_mode_control & 0x88) == 0x08)
	{
		m_update_ready_bit = 1;
		m_update_addr = (m_update_addr + 1) & 0x3fff;
	}
}


//**************************************************************************
//  CURSOR AND DRAWING
//**************************************************************************

bool mc6845_device::cursor_visible_on_raster(int raster, u16 row_address)
{
	// Tests the blink state first, then whether the cursor address lies within this row, and last
	// the rasters. With 8 rasters a row, start 6 and end 1 give a split cursor on rasters 6, 7, 0
	// and 1, while start 2 and end 10 give a full block.
	if (!m_cursor_state)
		return false;
	if (m_cursor_addr < row_address || m_cursor_addr >= row_address + m_horiz_disp)
		return false;

	int const start = m_cursor_start_ras & 0x1f;
	int const end = m_cursor_end_ras;
	int const last = m_max_ras_addr + row_adjust() - 1;
	if (start > last)
		return false;

	// Strict types do not wrap: start 6 and end 1 show nothing, and start 2 with end 10 shows
	// rasters 2 to 7.
	if (m_strict_cursor)
		return start <= end && raster >= start && raster <= end;

	if (start <= end)
	{
		if (end > last)
			return true;
		return raster >= start && raster <= end;
	}
	return raster <= end || raster >= start;
}

void mc6845_device::advance_cursor_blink()
{
	// Called once per frame. The state flips when bit 4 or bit 5 of the count changes, that is
	// every 16 or 32 frames; going from 15 to 16 flips it in mode 2. The 8-bit wrap from 255 to 0
	// changes both bits, so the rhythm is kept.
	u8 const previous = m_cursor_blink_count;
	m_cursor_blink_count++;
	switch ((m_cursor_start_ras >> 5) & 3)
	{
	case 0:
		m_cursor_state = 1;
		break;
	case 1:
		m_cursor_state = 0;
		break;
	case 2:
		if ((previous ^ m_cursor_blink_count) & 0x10)
			m_cursor_state ^= 1;
		break;
	default:
		if ((previous ^ m_cursor_blink_count) & 0x20)
			m_cursor_state ^= 1;
		break;
	}
}

// Draws one scan line through the owner's callback and returns its raster number, which the
// split-screen type uses to find the end of a row. Lines must come in ascending order, because
// m_draw_address advances only when the last raster of a row has been drawn.
u8 mc6845_device::render_raster_line(int y, bitmap_rgb32 &bitmap, pixel_rect const &cliprect)
{
	int const rasters = m_max_ras_addr + row_adjust();
	u8 const ra = u8(rasters ? (y % rasters) : 0);

	s8 cursor_x = -1;
	if (cursor_visible_on_raster(ra, m_draw_address))
		cursor_x = s8(u8(m_cursor_addr - m_draw_address));

	u16 ma;
	if (m_mode_control & 0x04)
		ma = u16(u8(rasters ? (y / rasters) : 0) * 256 + m_disp_start_addr);
	else
		ma = m_draw_address;

	int const de = (y <= m_max_visible_y) ? 1 : 0;
	// The back porches run from the end of sync to the end of the line or frame, in pixels and
	// lines. A line of 512 pixels with sync ending at 400 gives 112.
	int const hbp = std::max(0, int(m_horiz_pix_total) - int(m_hsync_off_pos));
	int const vbp = std::max(0, int(m_vert_pix_total) - int(m_vsync_off_pos));

	if (!m_row_draw_cb.isnull())
		m_row_draw_cb(bitmap, cliprect, ma, ra, u16(y), m_horiz_disp, cursor_x, de, hbp, vbp);

	if (ra == rasters - 1)
		m_draw_address = (m_draw_address + m_horiz_disp) & 0x3fff;
	return ra;
}

u32 mc6845_device::screen_update(screen_device &screen, bitmap_rgb32 &bitmap, pixel_rect const &cliprect)
{
	if (m_has_valid_parameters)
	{
		if (m_display_disabled_msg_shown)
		{
			logerror("M6845: Valid screen parameters - display reenabled!!!\n");
			m_display_disabled_msg_shown = false;
		}
		if (!m_frame_begin_cb.isnull())
			m_frame_begin_cb(bitmap, cliprect);
		// The address is reloaded only when drawing starts at the top. A partial update further
		// down continues with the address the previous one left.
		if (cliprect.min_y == 0)
			m_draw_address = m_disp_start_addr;
		for (int y = cliprect.min_y; y <= cliprect.max_y; ++y)
			render_raster_line(y, bitmap, cliprect);
		if (!m_frame_end_cb.isnull())
			m_frame_end_cb(bitmap, cliprect);
	}
	else if (!m_display_disabled_msg_shown)
	{
		// Both messages are logged on a change only, not on every frame. The bitmap is left
		// untouched while the parameters are invalid.
		logerror("M6845: Invalid screen parameters - display disabled!!!\n");
		m_display_disabled_msg_shown = true;
	}
	return 0;
}


//**************************************************************************
//  TYPES
//**************************************************************************

mc6845_1_device::mc6845_1_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: mc6845_device(mconfig, MC6845_1, tag, owner, clock)
{
}

void mc6845_1_device::on_start()
{
	mc6845_device::on_start();
	m_start_address_readable = true;
	m_vsync_width_programmable = true;
}

hd6845s_device::hd6845s_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: mc6845_device(mconfig, type, tag, owner, clock)
{
}

hd6845s_device::hd6845s_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: hd6845s_device(mconfig, HD6845S, tag, owner, clock)
{
}

void hd6845s_device::on_start()
{
	// The base start clears the capability flags, so it has to come first here as in the other
	// types. The interlace adjust of 2 gives max raster plus 2 lines per row when mode bits 0 and
	// 1 are both set: 7 then means 9 rasters rather than 8.
	mc6845_device::on_start();
	m_start_address_readable = true;
	m_vsync_width_programmable = true;
	m_strict_cursor = true;
	m_interlace_row_raster_adjust = 2;
}

hd6345_device::hd6345_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: hd6845s_device(mconfig, HD6345, tag, owner, clock)
{
}

void hd6345_device::on_start()
{
	hd6845s_device::on_start();
	m_disp2_pos = m_disp3_pos = m_disp4_pos = 0;
	m_disp2_start_addr = m_disp3_start_addr = m_disp4_start_addr = 0;
	m_vert_sync_pos_adj = m_smooth_scroll_ras = 0;
	m_control1 = m_control2 = m_control3 = 0;
	m_mem_width_offs = 0;
	m_cursor2_start_ras = m_cursor2_end_ras = 0;
	m_cursor2_addr = 0;
	m_cursor_width = m_cursor2_width = 0;
	save_item(m_disp2_pos, "m_disp2_pos");
	save_item(m_disp2_start_addr, "m_disp2_start_addr");
	save_item(m_disp3_pos, "m_disp3_pos");
	save_item(m_disp3_start_addr, "m_disp3_start_addr");
	save_item(m_disp4_pos, "m_disp4_pos");
	save_item(m_disp4_start_addr, "m_disp4_start_addr");
	save_item(m_vert_sync_pos_adj, "m_vert_sync_pos_adj");
	save_item(m_smooth_scroll_ras, "m_smooth_scroll_ras");
	save_item(m_control1, "m_control1");
	save_item(m_control2, "m_control2");
	save_item(m_control3, "m_control3");
	save_item(m_mem_width_offs, "m_mem_width_offs");
	save_item(m_cursor2_start_ras, "m_cursor2_start_ras");
	save_item(m_cursor2_end_ras, "m_cursor2_end_ras");
	save_item(m_cursor2_addr, "m_cursor2_addr");
	save_item(m_cursor_width, "m_cursor_width");
	save_item(m_cursor2_width, "m_cursor2_width");
}

void hd6345_device::on_reset()
{
	hd6845s_device::on_reset();
	m_control1 = 0;
	m_control3 = 0;
}

void hd6345_device::set_split_screen(int area, u8 row, u16 start_address)
{
	switch (area)
	{
	case 2: m_disp2_pos = row; m_disp2_start_addr = start_address & 0x3fff; break;
	case 3: m_disp3_pos = row; m_disp3_start_addr = start_address & 0x3fff; break;
	case 4: m_disp4_pos = row; m_disp4_start_addr = start_address & 0x3fff; break;
	default: break;
	}
}

// The base draws the line and advances the address first; a split then overwrites that result, so
// the new area starts cleanly on a row boundary. Positions that coincide cancel each other, even
// if one belongs to an area that is not switched on: with areas 2 and 3 both at row 5, neither
// takes effect. At most one of the three tests can therefore match.
u8 hd6345_device::render_raster_line(int y, bitmap_rgb32 &bitmap, pixel_rect const &cliprect)
{
	u8 const ra = mc6845_device::render_raster_line(y, bitmap, cliprect);
	int const rasters = m_max_ras_addr + row_adjust();
	if (ra == rasters - 1)
	{
		int const row = rasters ? (y / rasters) : 0;
		int const areas = m_control1 & 3;
		if (areas && row == m_disp2_pos && m_disp2_pos != m_disp3_pos && m_disp2_pos != m_disp4_pos)
			m_draw_address = m_disp2_start_addr;
		if ((areas & 2) && row == m_disp3_pos && m_disp3_pos != m_disp2_pos && m_disp3_pos != m_disp4_pos)
			m_draw_address = m_disp3_start_addr;
		if (areas == 3 && row == m_disp4_pos && m_disp4_pos != m_disp2_pos && m_disp4_pos != m_disp3_pos)
			m_draw_address = m_disp4_start_addr;
	}
	return ra;
}

c6545_1_device::c6545_1_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: mc6845_device(mconfig, C6545_1, tag, owner, clock)
{
}

void c6545_1_device::on_start()
{
	mc6845_device::on_start();
	m_vsync_width_programmable = true;
}

r6545_1_device::r6545_1_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: mc6845_device(mconfig, R6545_1, tag, owner, clock)
{
}

void r6545_1_device::on_start()
{
	// Turning on transparent updates makes registers 0x12, 0x13 and 0x1f active, and the owner
	// must then supply an update address callback, since request_update throws without one.
	mc6845_device::on_start();
	m_vsync_width_programmable = true;
	m_has_transparent_update = true;
}

sy6545_1_device::sy6545_1_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: mc6845_device(mconfig, SY6545_1, tag, owner, clock)
{
}

void sy6545_1_device::on_start()
{
	mc6845_device::on_start();
	m_vsync_width_programmable = true;
	m_has_transparent_update = true;
}

sy6845e_device::sy6845e_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: mc6845_device(mconfig, SY6845E, tag, owner, clock)
{
}

void sy6845e_device::on_start()
{
	mc6845_device::on_start();
	m_vsync_width_programmable = true;
	m_has_transparent_update = true;
}

ams40489_device::ams40489_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: mc6845_device(mconfig, AMS40489, tag, owner, clock)
{
}

// Vertical sync keeps its fixed 16 lines on this type; only the start address becomes readable.
void ams40489_device::on_start()
{
	mc6845_device::on_start();
	m_start_address_readable = true;
}
