// MOS 8563 / 8568 video display controller.

#include "video/mos8563.h"

#include "memory/addrmap.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"
#include "screen.h"

DEFINE_DEVICE_TYPE(MOS8563, mos8563_device, "mos8563", "MOS 8563 VDC")
DEFINE_DEVICE_TYPE(MOS8568, mos8568_device, "mos8568", "MOS 8568 VDC")

namespace {

void mos8563_videoram_map(address_map &map)
{
	map(0x0000, 0xffff).ram();
}

constexpr rgb_t PALETTE_MOS[16] = {
	rgb_t(0x00, 0x00, 0x00), rgb_t(0x55, 0x55, 0x55), rgb_t(0x00, 0x00, 0xaa), rgb_t(0x55, 0x55, 0xff),
	rgb_t(0x00, 0xaa, 0x00), rgb_t(0x55, 0xff, 0x55), rgb_t(0x00, 0xaa, 0xaa), rgb_t(0x55, 0xff, 0xff),
	rgb_t(0xaa, 0x00, 0x00), rgb_t(0xff, 0x55, 0x55), rgb_t(0xaa, 0x00, 0xaa), rgb_t(0xff, 0x55, 0xff),
	rgb_t(0xaa, 0x55, 0x00), rgb_t(0xff, 0xff, 0x55), rgb_t(0xaa, 0xaa, 0xaa), rgb_t(0xff, 0xff, 0xff)
};

} // anonymous namespace

mos8563_device::mos8563_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: mc6845_device(mconfig, type, tag, owner, clock)
	, device_memory_interface(mconfig, *this)
	, device_palette_interface(mconfig, *this)
	, m_videoram_space_config("videoram", ENDIANNESS_LITTLE, 8, 16, 0, address_map_delegate([] (address_map &map) { mos8563_videoram_map(map); }, "mos8563_videoram_map"))
{
	m_clk_scale = 8;
}

mos8563_device::mos8563_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: mos8563_device(mconfig, MOS8563, tag, owner, clock)
{
}

mos8568_device::mos8568_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: mos8563_device(mconfig, MOS8568, tag, owner, clock)
{
}

device_memory_interface::space_config_vector mos8563_device::memory_space_config() const
{
	return space_config_vector{ { 0, &m_videoram_space_config } };
}

void mos8563_device::on_start()
{
	m_row_draw_cb = row_draw_delegate(*this, nullptr, VORN_FUNC(mos8563_device::vdc_update_row));
	mc6845_device::on_start();

	space(0).specific(m_vram);
	m_block_copy_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(mos8563_device::block_copy_tick), this));
	m_update_ready_bit = 1;

	m_horiz_char = m_vert_char_disp = m_vert_scroll = m_horiz_scroll = 0;
	m_color = m_row_addr_incr = m_char_base_addr = m_underline_ras = 0;
	m_word_count = m_data = 0;
	m_block_addr = m_attribute_addr = m_de_begin = 0;
	m_dram_refresh = m_sync_polarity = 0;
	m_char_blink_state = 0;
	m_char_blink_count = 0;
	m_revision = 1;

	for (offs_t address = 0; address < 0x10000; ++address)
		m_vram.write_byte(address, (address & 1) ? 0x00 : 0xff);

	for (u32 pen = 0; pen < 16; ++pen)
		set_pen_color(pen, PALETTE_MOS[pen]);

	save_item(m_horiz_char, "m_horiz_char");
	save_item(m_vert_char_disp, "m_vert_char_disp");
	save_item(m_vert_scroll, "m_vert_scroll");
	save_item(m_horiz_scroll, "m_horiz_scroll");
	save_item(m_color, "m_color");
	save_item(m_row_addr_incr, "m_row_addr_incr");
	save_item(m_char_base_addr, "m_char_base_addr");
	save_item(m_underline_ras, "m_underline_ras");
	save_item(m_word_count, "m_word_count");
	save_item(m_data, "m_data");
	save_item(m_block_addr, "m_block_addr");
	save_item(m_attribute_addr, "m_attribute_addr");
	save_item(m_de_begin, "m_de_begin");
	save_item(m_dram_refresh, "m_dram_refresh");
	save_item(m_sync_polarity, "m_sync_polarity");
	save_item(m_revision, "m_revision");
	save_item(m_clk_scale, "m_clk_scale");
	save_item(m_char_buffer, "m_char_buffer");
	save_item(m_attr_buffer, "m_attr_buffer");
}

void mos8563_device::on_reset()
{
	mc6845_device::on_reset();
	m_sync_polarity = 0xc0;
}

u8 mos8563_device::vram_r(offs_t address)
{
	return m_vram.read_byte(address & 0xffff);
}

void mos8563_device::vram_w(offs_t address, u8 data)
{
	m_vram.write_byte(address & 0xffff, data);
}

void mos8563_device::set_register(int reg, u8 data)
{
	switch (reg)
	{
	case 0x16: m_horiz_char = data; break;
	case 0x17: m_vert_char_disp = data & 0x1f; break;
	case 0x18: m_vert_scroll = data; break;
	case 0x19: m_horiz_scroll = data; break;
	case 0x1a: m_color = data; break;
	case 0x1b: m_row_addr_incr = data; break;
	case 0x1c: m_char_base_addr = data; break;
	case 0x1d: m_underline_ras = data & 0x1f; break;
	case 0x1e: m_word_count = data; break;
	case 0x1f: m_data = data; break;
	case 0x20: m_block_addr = u16((data << 8) | (m_block_addr & 0xff)); break;
	case 0x21: m_block_addr = u16((m_block_addr & 0xff00) | data); break;
	case 0x22: m_de_begin = u16((data << 8) | (m_de_begin & 0xff)); break;
	case 0x23: m_de_begin = u16((m_de_begin & 0xff00) | data); break;
	case 0x24: m_dram_refresh = data; break;
	case 0x14: m_attribute_addr = u16((data << 8) | (m_attribute_addr & 0xff)); break;
	case 0x15: m_attribute_addr = u16((m_attribute_addr & 0xff00) | data); break;
	default:
		address_w(u8(reg));
		register_w(data);
		break;
	}
}

void mos8563_device::start_block_operation(u16 destination, u16 source, u8 count)
{
	m_update_addr = destination;
	m_block_addr = source;
	m_word_count = count;
	m_update_ready_bit = 0;
	m_block_copy_timer->arm(cclks_to_attotime(1));
}

void mos8563_device::block_copy_tick(s32)
{
	u8 value;
	if (m_vert_scroll & 0x80)
	{
		value = m_vram.read_byte(m_block_addr);
		m_block_addr = u16(m_block_addr + 1);
	}
	else
		value = m_data;
	m_vram.write_byte(m_update_addr, value);
	m_update_addr = u16(m_update_addr + 1);
	m_word_count = u8(m_word_count - 1);
	if (!m_word_count)
		m_update_ready_bit = 1;
	else
		m_block_copy_timer->arm(cclks_to_attotime(1));
}

void mos8563_device::advance_cursor_blink()
{
	mc6845_device::advance_cursor_blink();
	u8 const previous = m_char_blink_count;
	m_char_blink_count++;
	u8 const bit = (m_vert_scroll & 0x20) ? 0x20 : 0x10;
	if ((previous ^ m_char_blink_count) & bit)
		m_char_blink_state ^= 1;
}

u8 mos8563_device::render_raster_line(int y, bitmap_rgb32 &bitmap, pixel_rect const &cliprect)
{
	u8 const ra = mc6845_device::render_raster_line(y, bitmap, cliprect);
	if (ra == m_max_ras_addr)
		m_draw_address = (m_draw_address + m_row_addr_incr) & 0x3fff;
	return ra;
}

void mos8563_device::vdc_update_row(bitmap_rgb32 &bitmap, pixel_rect const &cliprect, u16 ma, u8 ra, u16 y, u8 x_count, s8 cursor_x, int de, int hbp, int vbp)
{
	// hot path: one call per visible line, no allocation
	int const s = (ra + m_vert_scroll) & 0x0f;
	int const t = (m_horiz_scroll & 0x10) ? 0 : 1;
	int const pitch = (m_horiz_char >> 4) + t;
	int const drawn = (m_horiz_char & 0x0f) + t;
	int const line = int(y) + vbp;

	// pixels outside the clip rectangle are not written: the registers can
	// place a row wider or lower than the bitmap
	bool const line_visible = line >= cliprect.min_y && line <= cliprect.max_y && line >= 0 && line < bitmap.height();
	if (!line_visible)
		return;
	u32 *const row = &bitmap.pix(line);
	auto const plot = [&] (int x, int pen)
	{
		int const px = hbp + ((x < 0) ? 0 : x);
		if (px >= cliprect.min_x && px <= cliprect.max_x && px < bitmap.width())
			row[px] = pen_color(de ? pen : 0);
	};

	for (int i = 0; i < x_count; ++i)
	{
		u16 const address = u16(ma + i);
		u8 code = m_vram.read_byte(address);
		u8 const attr = (m_horiz_scroll & 0x40) ? m_vram.read_byte(u16(m_attribute_addr + ma + i)) : 0;
		int fg = m_color >> 4;
		int bg = m_color & 0x0f;
		int const base_x = (i - 1) * pitch + (m_horiz_scroll & 0x0f);

		if (m_horiz_scroll & 0x80)
		{
			// bitmap mode
			if (m_horiz_scroll & 0x40)
			{
				fg = attr >> 4;
				bg = attr & 0x0f;
			}
			if (m_vert_scroll & 0x40)
				code = u8(~code);
			int const pen = (code & 0x80) ? fg : bg;
			for (int j = 0; j < drawn; ++j)
				plot(base_x + j, pen);
		}
		else
		{
			// text mode
			if (m_horiz_scroll & 0x40)
				fg = attr & 0x0f;
			offs_t font;
			if (m_max_ras_addr >= 16)
				font = offs_t(((m_char_base_addr & 0xc0) << 8) | ((attr & 0x80) << 6) | (code << 5) | s);
			else
				font = offs_t(((m_char_base_addr & 0xe0) << 8) | ((attr & 0x80) << 5) | (code << 4) | s);
			u8 pattern = m_vram.read_byte(font & 0xffff);
			if (s >= m_vert_char_disp)
				pattern = 0;
			if ((attr & 0x20) && s == m_underline_ras)
				pattern = 0xff;
			if ((attr & 0x10) && !m_char_blink_state)
				pattern = 0;
			if (attr & 0x40)
				pattern = u8(~pattern);
			if (i == cursor_x)
				pattern = u8(~pattern);
			if (m_vert_scroll & 0x40)
				pattern = u8(~pattern);
			for (int j = 0; j < drawn; ++j)
			{
				plot(base_x + j, (pattern & 0x80) ? fg : bg);
				// wide characters repeat the eighth pixel
				if (!(j >= 7 && (m_horiz_scroll & 0x20)))
					pattern = u8(pattern << 1);
			}
		}
	}
}
