// MOS 8563 and 8568 video display controllers: a 6845-style controller
// with its own 64 KiB video memory, a 16-colour palette, its own row
// drawing of text and bitmap modes, and a block copy and fill engine.
#pragma once

#include "video/mc6845.h"

#include "device/dimemory.h"
#include "display/dipalette.h"
#include "memory/emumem.h"

class mos8563_device : public mc6845_device, public device_memory_interface, public device_palette_interface
{
public:
	mos8563_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// the registers past R17 have no processor path in this design; these
	// set them directly
	void set_register(int reg, u8 data);
	u8 vram_r(offs_t address);
	void vram_w(offs_t address, u8 data);
	void start_block_operation(u16 destination, u16 source, u8 count);
	bool block_done() const { return m_update_ready_bit != 0; }
	bool char_blink_state() const { return m_char_blink_state != 0; }

	void vdc_update_row(bitmap_rgb32 &bitmap, pixel_rect const &cliprect, u16 ma, u8 ra, u16 y, u8 x_count, s8 cursor_x, int de, int hbp, int vbp);

	u32 entries() const noexcept override { return 16; }

protected:
	mos8563_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	void on_start() override;
	void on_reset() override;
	space_config_vector memory_space_config() const override;

	void advance_cursor_blink() override;
	u8 render_raster_line(int y, bitmap_rgb32 &bitmap, pixel_rect const &cliprect) override;

private:
	void block_copy_tick(s32 param);

	address_space_settings m_videoram_space_config;
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> m_vram;
	u8 m_horiz_char = 0;
	u8 m_vert_char_disp = 0;
	u8 m_vert_scroll = 0;
	u8 m_horiz_scroll = 0;
	u8 m_color = 0;
	u8 m_row_addr_incr = 0;
	u8 m_char_base_addr = 0;
	u8 m_underline_ras = 0;
	u8 m_word_count = 0;
	u8 m_data = 0;
	u16 m_block_addr = 0;
	u16 m_attribute_addr = 0;
	u16 m_de_begin = 0;
	u8 m_dram_refresh = 0;
	u8 m_sync_polarity = 0;
	s32 m_revision = 1;
	u8 m_char_buffer[80] = { };
	u8 m_attr_buffer[80] = { };
	u8 m_char_blink_state = 0;
	u8 m_char_blink_count = 0;
	scheduler_timer *m_block_copy_timer = nullptr;
};

class mos8568_device : public mos8563_device
{
public:
	mos8568_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

DECLARE_DEVICE_TYPE(MOS8563, mos8563_device)
DECLARE_DEVICE_TYPE(MOS8568, mos8568_device)
