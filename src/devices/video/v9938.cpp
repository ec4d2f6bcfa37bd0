// Yamaha V9938 and V9958 video display processors.
//
// The two chips share everything here; the V9958 adds the horizontal
// scroll registers R#25 to R#27, reports itself as chip 2 in S#1 and has
// the YJK colour modes.

#include "v9938.h"

#include "device/diexec.h"
#include "emucore.h"
#include "memory/addrmap.h"
#include "memory/emumem.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/schedule.h"
#include "screen.h"

#include <algorithm>
#include <cstring>

DEFINE_DEVICE_TYPE(V9938, v9938_device, "v9938", "Yamaha V9938 VDP")
DEFINE_DEVICE_TYPE(V9958, v9958_device, "v9958", "Yamaha V9958 VDP")

namespace {

//**************************************************************************
//  REGISTER BITS
//**************************************************************************

// R#0
constexpr u8 R0_IE1 = 0x10;             // line interrupt enable
constexpr u8 R0_M4M5 = 0x0c;            // bitmap modes: the address carries into R#14
// R#1
constexpr u8 R1_BL = 0x40;              // display enabled
constexpr u8 R1_IE0 = 0x20;             // frame interrupt enable
constexpr u8 R1_SI = 0x02;              // 16x16 sprites
constexpr u8 R1_MAG = 0x01;             // magnified sprites
// R#8
constexpr u8 R8_MS = 0x80;              // mouse reporting (with LP clear)
constexpr u8 R8_LP = 0x40;
constexpr u8 R8_TP = 0x20;              // colour 0 is opaque
constexpr u8 R8_SPD = 0x02;             // sprites off
// R#9
constexpr u8 R9_LN = 0x80;              // 212 lines
constexpr u8 R9_IL = 0x08;              // interlace
constexpr u8 R9_EO = 0x04;              // alternate pages by field
constexpr u8 R9_NT = 0x02;              // PAL
// R#25 (V9958)
constexpr u8 R25_MSK = 0x02;            // hide the left 8 pixels
constexpr u8 R25_SP2 = 0x01;            // two-page horizontal scroll
// R#45 (ARG)
constexpr u8 ARG_MAJ = 0x01;
constexpr u8 ARG_EQ = 0x02;
constexpr u8 ARG_DIX = 0x04;
constexpr u8 ARG_DIY = 0x08;
constexpr u8 ARG_MXC = 0x40;
// S#0
constexpr u8 S0_F = 0x80;               // frame interrupt
constexpr u8 S0_5S = 0x40;              // too many sprites on a line
constexpr u8 S0_C = 0x20;               // sprite collision
// S#1
constexpr u8 S1_FH = 0x01;              // line interrupt
// S#2
constexpr u8 S2_TR = 0x80;              // transfer ready
constexpr u8 S2_VR = 0x40;              // outside the active display
constexpr u8 S2_HR = 0x20;              // horizontal retrace
constexpr u8 S2_BD = 0x10;              // border colour found by a search
constexpr u8 S2_EO = 0x02;              // odd field
constexpr u8 S2_CE = 0x01;              // command executing

// a value written to R#0 to R#27 keeps only these bits
constexpr u8 s_reg_mask[28] = {
	0x7e, 0x7b, 0x7f, 0xff, 0x3f, 0xff, 0x3f, 0xff, 0xfb, 0xbf, 0x07, 0x03, 0xff, 0xff,
	0x07, 0x0f, 0x0f, 0xbf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x7f, 0x3f, 0x07 };

// the power-on palette: 3-bit green, red and blue of entries 0 to 15
constexpr u8 s_default_palette[16][3] = {
	{ 0, 0, 0 }, { 0, 0, 0 }, { 6, 1, 1 }, { 7, 3, 3 }, { 1, 1, 7 }, { 3, 2, 7 }, { 1, 5, 1 }, { 6, 2, 7 },
	{ 1, 7, 1 }, { 3, 7, 3 }, { 6, 6, 1 }, { 6, 6, 4 }, { 4, 1, 1 }, { 2, 6, 5 }, { 5, 5, 5 }, { 7, 7, 7 } };

// the 16 fixed sprite colours of "GRAPHIC 7" as 9-bit values with
// red in bits 8-6, green in 5-3 and blue in 2-0
constexpr u16 s_graphic7_sprite_colours[16] = {
	0, 2, 192, 194, 48, 50, 240, 242, 482, 7, 448, 455, 56, 63, 504, 511 };

// a 3-bit level spread over 8 bits: 0, 36, 73, ... 255
constexpr u8 level3(int v) { return u8(v * 36 + (v >> 1)); }

// command costs in work units, by (PAL x 4) + (sprites off x 2) + display on
enum { COST_SRCH, COST_LINE, COST_HMMV, COST_LMMV, COST_YMMM, COST_HMMM, COST_LMMM };
constexpr int s_command_costs[7][8] = {
	{  818, 1025,  818,  830,  696,  854,  696,  684 },
	{ 1063, 1259, 1063, 1161,  904, 1026,  904,  953 },
	{  439,  549,  439,  531,  366,  439,  366,  427 },
	{  873, 1135,  873, 1056,  732,  909,  732,  854 },
	{  586,  952,  586,  610,  488,  720,  488,  500 },
	{  818, 1111,  818,  854,  684,  879,  684,  708 },
	{ 1160, 1599, 1160, 1172,  964, 1257,  964,  977 } };

// pixel masks of "GRAPHIC 4" to "GRAPHIC 7"
constexpr u8 s_pixel_mask[4] = { 0x0f, 0x03, 0x0f, 0xff };

// how the running coordinates of a rectangle command move
enum { RECT_DEST, RECT_COPY, RECT_SOURCE, RECT_TO_EDGE };

// the crystal the frame periods are counted in
constexpr u32 CRYSTAL_CLOCK = 21'477'272;

// work units the engine gets every line
constexpr int LINE_BUDGET = 13662;

// frame periods in attoseconds: 1368 x 262 and 1368 x 313 cycles of the
// chip's 21477272 Hz crystal, whatever clock the device is given
constexpr attoseconds_t FRAME_PERIOD_NTSC = 16'688'154'612'681'866LL;
constexpr attoseconds_t FRAME_PERIOD_PAL = 19'936'611'941'065'620LL;

inline u32 *fill_pixels(u32 *dest, int count, u32 colour)
{
	for (int i = 0; i < count; i++)
		*dest++ = colour;
	return dest;
}

// signed 4-bit value
inline int nibble_signed(int value) { value &= 0x0f; return (value & 8) ? value - 16 : value; }

// 128 KB of main VRAM and 64 KB of expansion RAM in an 18-bit space
void vram_map(address_map &map)
{
	map.global_mask(0x3ffff);
	map(0x00000, 0x2ffff).ram();
}

} // anonymous namespace


//**************************************************************************
//  MODE TABLE
//**************************************************************************

struct v99x8_device::mode_entry
{
	u8 key;
	char const *name;
	void (v99x8_device::*render)(u32 *row, int line);
	void (v99x8_device::*border)(u32 *row);
	void (v99x8_device::*gather)(int line, u8 *buffer);
	void (v99x8_device::*draw)(u32 *row, u8 const *buffer);
};

v99x8_device::mode_entry const v99x8_device::s_modes[MODE_COUNT] = {
	{ 0x02, "TEXT 1",     &v99x8_device::render_text1,      &v99x8_device::fill_backdrop,        nullptr,                               nullptr },
	{ 0x01, "MULTICOLOR", &v99x8_device::render_multicolor, &v99x8_device::fill_backdrop,        &v99x8_device::gather_sprites_mode1,   &v99x8_device::draw_sprites_standard },
	{ 0x00, "GRAPHIC 1",  &v99x8_device::render_graphic1,   &v99x8_device::fill_backdrop,        &v99x8_device::gather_sprites_mode1,   &v99x8_device::draw_sprites_standard },
	{ 0x04, "GRAPHIC 2",  &v99x8_device::render_graphic2,   &v99x8_device::fill_backdrop,        &v99x8_device::gather_sprites_mode1,   &v99x8_device::draw_sprites_standard },
	{ 0x08, "GRAPHIC 3",  &v99x8_device::render_graphic2,   &v99x8_device::fill_backdrop,        &v99x8_device::gather_sprites_mode2,   &v99x8_device::draw_sprites_standard },
	{ 0x0c, "GRAPHIC 4",  &v99x8_device::render_graphic4,   &v99x8_device::fill_backdrop,        &v99x8_device::gather_sprites_mode2,   &v99x8_device::draw_sprites_standard },
	{ 0x10, "GRAPHIC 5",  &v99x8_device::render_graphic5,   &v99x8_device::fill_graphic5_border, &v99x8_device::gather_sprites_mode2,   &v99x8_device::draw_sprites_graphic5 },
	{ 0x14, "GRAPHIC 6",  &v99x8_device::render_graphic6,   &v99x8_device::fill_backdrop,        &v99x8_device::gather_sprites_mode2,   &v99x8_device::draw_sprites_standard },
	{ 0x1c, "GRAPHIC 7",  &v99x8_device::render_graphic7,   &v99x8_device::fill_graphic7_border, &v99x8_device::gather_sprites_mode2,   &v99x8_device::draw_sprites_graphic7 },
	{ 0x0a, "TEXT 2",     &v99x8_device::render_text2,      &v99x8_device::fill_backdrop,        nullptr,                               nullptr },
	{ 0xff, "UNKNOWN",    &v99x8_device::render_unknown,    &v99x8_device::fill_backdrop,        nullptr,                               nullptr } };

char const *v99x8_device::mode_name(int mode)
{
	return (mode >= 0 && mode < MODE_COUNT) ? s_modes[mode].name : "UNKNOWN";
}


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

v99x8_device::v99x8_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, int model) :
	device_t(mconfig, type, tag, owner, clock),
	device_memory_interface(mconfig, *this),
	device_palette_interface(mconfig, *this),
	// without a screen the chip keeps its timing and flags and draws nothing
	device_video_interface(mconfig, *this, false),
	m_model(model),
	m_int_callback(*this),
	m_space_config("vram", ENDIANNESS_LITTLE, 8, 18, 0, address_map_delegate([] (address_map &map) { vram_map(map); }, "v99x8_device::memmap"))
{
}

v9938_device::v9938_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	v99x8_device(mconfig, V9938, tag, owner, clock, MODEL_V9938)
{
}

v9958_device::v9958_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	v99x8_device(mconfig, V9958, tag, owner, clock, MODEL_V9958)
{
}

// the YJK colours: luminance Y (5 bits) with two signed 6-bit chroma
// values J and K
void v9958_device::init_model_colours()
{
	m_yjk = std::make_unique<u32[]>(1 << 17);
	for (int y = 0; y < 32; y++)
		for (int j = -32; j < 32; j++)
			for (int k = -32; k < 32; k++)
			{
				auto clamp5 = [] (int v) { return std::clamp(v, 0, 31); };
				auto expand5 = [] (int v) { return u32((v << 3) | (v >> 2)); };
				int const r = clamp5(y + j);
				int const g = clamp5(y + k);
				int const b = clamp5((5 * y - 2 * j - k) / 4);
				m_yjk[((k & 0x3f) << 11) | ((j & 0x3f) << 5) | y] = 0xff000000U | (expand5(r) << 16) | (expand5(g) << 8) | expand5(b);
			}
}

device_memory_interface::space_config_vector v99x8_device::memory_space_config() const
{
	return space_config_vector{ { AS_DATA, &m_space_config } };
}



//**************************************************************************
//  START, RESET AND SAVED STATE
//**************************************************************************

void v99x8_device::on_config_complete()
{
	screen_device *const scr = screen();
	if (!scr)
		return;

	// a screen without timing of its own gets the chip's raw timing; a chip
	// given no clock still has its crystal's timing, so that the screen's
	// timing stays valid while the line timer never fires
	if (scr->refresh_attoseconds() == 0)
		scr->set_raw(clock() ? clock() : CRYSTAL_CLOCK, HTOTAL, 0, HVISIBLE - 1,
				m_pal_config ? VTOTAL_PAL : VTOTAL_NTSC, VBORDER_TOP,
				m_pal_config ? VBORDER_TOP + VVISIBLE_PAL - 1 : VBORDER_TOP + VVISIBLE_NTSC - 1);

	if (!scr->has_screen_update())
		scr->set_screen_update(screen_update_rgb32_delegate(*this, nullptr, VORN_FUNC(v99x8_device::screen_update)));
}

void v99x8_device::on_start()
{
	m_int_callback.bind_targets_or_nothing();

	m_vdp_ops_count = 1;
	m_command_step = nullptr;

	// the frame bitmap takes the screen's size; without a screen it stays
	// empty and nothing is drawn
	if (screen())
		screen()->add_auto_resized_bitmap(m_bitmap);

	// every write into VRAM, the chip's own or another's (a debugger, a
	// state load), may change the picture
	space(AS_DATA).install_write_tap(0x00000, 0x3ffff, 0, "picture", tap_function<u8>([this] (offs_t, u8 &, u8) { picture_changed(); }));

	// VRAM beyond the populated size reads as 0xFF
	space(AS_DATA).specific(m_vram);
	space(AS_DATA).set_unmap(0xff);
	for (offs_t address = m_vram_size; address < 0x30000; address++)
		m_vram.write_byte(address, 0xff);

	m_line_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(v99x8_device::update_line), this));

	init_model_colours();
	load_fixed_colours();

	save_item(m_offset_x, "m_offset_x");
	// the vertical adjust is a signed nibble, negated: -7 to 8 lines
	save_item(m_offset_y, "m_offset_y", save_range::between(-7, 8));
	save_item(m_visible_y, "m_visible_y");
	save_item(m_mode, "m_mode");
	save_item(m_pal_write_first, "m_pal_write_first");
	save_item(m_cmd_write_first, "m_cmd_write_first");
	save_item(m_pal_write, "m_pal_write");
	save_item(m_cmd_write, "m_cmd_write");
	save_item(m_pal_reg, "m_pal_reg");
	save_item(m_stat_reg, "m_stat_reg");
	save_item(m_cont_reg, "m_cont_reg");
	save_item(m_read_ahead, "m_read_ahead");
	save_item(m_v9958_sp_mode, "m_v9958_sp_mode");
	save_item(m_address_latch, "m_address_latch");
	save_item(m_int_state, "m_int_state");
	save_item(m_scanline, "m_scanline");
	save_item(m_blink, "m_blink");
	save_item(m_blink_count, "m_blink_count");
	save_item(m_mx_delta, "m_mx_delta");
	save_item(m_my_delta, "m_my_delta");
	save_item(m_button_state, "m_button_state");
	save_item(m_mmc.SX, "m_mmc.SX");
	save_item(m_mmc.SY, "m_mmc.SY");
	save_item(m_mmc.DX, "m_mmc.DX");
	save_item(m_mmc.DY, "m_mmc.DY");
	save_item(m_mmc.TX, "m_mmc.TX");
	save_item(m_mmc.TY, "m_mmc.TY");
	save_item(m_mmc.NX, "m_mmc.NX");
	save_item(m_mmc.NY, "m_mmc.NY");
	save_item(m_mmc.MX, "m_mmc.MX");
	save_item(m_mmc.ASX, "m_mmc.ASX");
	save_item(m_mmc.ADX, "m_mmc.ADX");
	save_item(m_mmc.ANX, "m_mmc.ANX");
	save_item(m_mmc.CL, "m_mmc.CL");
	save_item(m_mmc.LO, "m_mmc.LO");
	save_item(m_mmc.CM, "m_mmc.CM");
	save_item(m_mmc.MXS, "m_mmc.MXS");
	save_item(m_mmc.MXD, "m_mmc.MXD");
	save_item(m_vdp_ops_count, "m_vdp_ops_count");
	save_item(m_pal_ntsc, "m_pal_ntsc");
	save_item(m_scanline_start, "m_scanline_start");
	save_item(m_vblank_start, "m_vblank_start");
	save_item(m_scanline_max, "m_scanline_max");
	save_item(m_height, "m_height");

	machine().save().add_load_check_callback(save_check_delegate(VORN_FUNC(v99x8_device::check_loaded_state), this));
}

void v99x8_device::on_reset()
{
	// the lines before the reset show what the chip held until then
	catch_up_for_access();

	m_offset_x = 8;
	m_offset_y = 0;
	m_visible_y = 192;
	load_default_palette();

	static constexpr u8 status_reset[10] = { 0x00, 0x00, 0x0c, 0x00, 0xfe, 0x00, 0xfc, 0x00, 0x00, 0x00 };
	std::copy(std::begin(status_reset), std::end(status_reset), m_stat_reg.begin());
	if (m_model == MODEL_V9958)
		m_stat_reg[1] = 0x04;
	m_cont_reg.fill(0);
	m_v9958_sp_mode = 0;

	m_pal_write_first = 0;
	m_cmd_write_first = 0;
	m_int_state = 0;
	m_int_callback(0);
	m_read_ahead = 0;
	m_address_latch = 0;
	m_scanline = 0;

	picture_changed();
	// the first line is the timer's; it plans the batches that follow
	m_lines_one_by_one = 0;
	if (clock() != 0)
	{
		m_line_period = time_of_clocks(LINE_CLOCKS);
		m_next_line_time = machine().time() + m_line_period;
		arm_line_timer(0);
	}
	else
	{
		m_line_period = m_next_line_time = m_timer_time = attotime::never;
		m_timer_lines = 0;
		m_line_timer->arm(attotime::never);
	}
	apply_video_standard();
	compute_frame_geometry();
}

// a state whose geometry or mode is out of range would send the renderers
// outside their row or the frame bitmap: such a state is refused
std::string v99x8_device::check_loaded_state()
{
	if (m_mode < 0 || m_mode >= MODE_COUNT)
		return util::string_format("%s: display mode %d out of range", tag(), m_mode);
	if (m_offset_x < 0 || m_offset_x > 16)
		return util::string_format("%s: horizontal offset %d out of range", tag(), m_offset_x);
	if (m_height != 262 && m_height != 313)
		return util::string_format("%s: frame height %d is neither 262 nor 313", tag(), m_height);
	if (m_scanline < 0 || m_scanline >= m_height)
		return util::string_format("%s: line %d outside the frame", tag(), m_scanline);
	if (m_vblank_start != m_height - 16)
		return util::string_format("%s: blanking start %d does not fit the frame", tag(), m_vblank_start);
	if (m_scanline_start < 0 || m_scanline_start > 53)
		return util::string_format("%s: display start %d out of range", tag(), m_scanline_start);
	if (m_visible_y != 192 && m_visible_y != 212)
		return util::string_format("%s: %d visible lines", tag(), m_visible_y);
	if (m_mmc.CM > 15)
		return util::string_format("%s: command %d out of range", tag(), m_mmc.CM);
	return std::string();
}

void v99x8_device::on_after_load()
{
	// the line timer's time and parameter give the time of the next line
	// to render
	m_timer_time = m_line_timer->expire();
	m_timer_lines = m_line_timer->param() & 0xffff;
	m_lines_one_by_one = m_line_timer->param() >> 16;
	m_line_period = clock() ? time_of_clocks(LINE_CLOCKS) : attotime::never;
	m_next_line_time = m_timer_time;
	if (!m_timer_time.is_never() && m_timer_lines > 0)
		m_next_line_time -= m_line_period * u32(m_timer_lines);
	restore_pending_step();
	rebuild_pens();
	picture_changed();
	if (screen() && screen()->height() != (m_pal_ntsc ? VTOTAL_PAL : VTOTAL_NTSC))
		apply_video_standard();
}


//**************************************************************************
//  VIDEO MEMORY
//**************************************************************************

inline u8 v99x8_device::vram_read(offs_t address) const
{
	return m_vram.read_byte(address);
}

inline void v99x8_device::vram_write(offs_t address, u8 data) const
{
	m_vram.write_byte(address, data);
}

// tables addressed linearly: in the interleaved modes even bytes live in
// the first 64 KB bank and odd bytes in the second
inline u8 v99x8_device::vram_read_linear(offs_t address) const
{
	if (interleaved())
		address = ((address >> 1) & 0xffff) | ((address & 1) << 16);
	return m_vram.read_byte(address);
}

void v99x8_device::advance_address()
{
	m_address_latch = (m_address_latch + 1) & 0x3fff;
	if (m_address_latch == 0 && (m_cont_reg[0] & R0_M4M5))
		m_cont_reg[14] = (m_cont_reg[14] + 1) & 7;
}

// the next byte for the data port's read-ahead
u8 v99x8_device::cpu_fetch()
{
	offs_t address = cpu_address();
	u8 data;
	if (m_cont_reg[45] & ARG_MXC)
	{
		// expansion RAM: no interleave, only its 64 KB
		if (interleaved())
			address >>= 1;
		data = (m_vram_size > 0x20000 && !(address & 0x10000)) ? vram_read(address + 0x20000) : 0xff;
	}
	else
	{
		if (interleaved())
			address = (address >> 1) | ((address & 1) << 16);
		data = vram_read(address);
	}
	advance_address();
	return data;
}

void v99x8_device::cpu_store(u8 data)
{
	offs_t address = cpu_address();
	if (m_cont_reg[45] & ARG_MXC)
	{
		if (interleaved())
			address >>= 1;
		if (m_vram_size > 0x20000 && !(address & 0x10000))
			vram_write(address + 0x20000, data);
	}
	else
	{
		if (interleaved())
			address = (address >> 1) | ((address & 1) << 16);
		// unpopulated VRAM keeps its 0xFF
		if (address < m_vram_size)
			vram_write(address, data);
	}
	advance_address();
}


//**************************************************************************
//  PORTS
//**************************************************************************

u8 v99x8_device::read(offs_t offset)
{
	catch_up_for_access();
	u8 data;
	switch (offset & 3)
	{
	case 0: data = vram_port_r(); break;
	case 1: data = status_port_r(); break;
	default: data = 0xff; break;
	}
	if (!machine().side_effects_disabled())
		after_port_access();
	return data;
}

void v99x8_device::write(offs_t offset, u8 data)
{
	catch_up_for_access();
	switch (offset & 3)
	{
	case 0: vram_port_w(data); break;
	case 1: control_port_w(data); break;
	case 2: palette_port_w(data); break;
	case 3: register_port_w(data); break;
	}
	after_port_access();
}

u8 v99x8_device::vram_port_r()
{
	u8 const data = m_read_ahead;
	if (machine().side_effects_disabled())
		return data;
	m_cmd_write_first = 0;
	m_read_ahead = cpu_fetch();
	return data;
}

void v99x8_device::vram_port_w(u8 data)
{
	m_cmd_write_first = 0;
	cpu_store(data);
}

void v99x8_device::control_port_w(u8 data)
{
	if (!m_cmd_write_first)
	{
		m_cmd_write = data;
		m_cmd_write_first = 1;
		return;
	}

	if (data & 0x80)
	{
		// register write; with bit 6 also set the pair means nothing
		if (!(data & 0x40))
			store_register(data & 0x3f, m_cmd_write);
	}
	else
	{
		m_address_latch = ((data << 8) | m_cmd_write) & 0x3fff;
		// a read set-up fetches the first byte at once
		if (!(data & 0x40))
			m_read_ahead = cpu_fetch();
	}
	m_cmd_write_first = 0;
}

void v99x8_device::palette_port_w(u8 data)
{
	if (!m_pal_write_first)
	{
		m_pal_write = data;
		m_pal_write_first = 1;
		return;
	}

	int const entry = m_cont_reg[16] & 0x0f;
	m_pal_reg[entry * 2] = m_pal_write & 0x77;
	m_pal_reg[entry * 2 + 1] = data & 0x07;
	set_palette_entry(entry, (m_pal_write >> 4) & 7, data & 7, m_pal_write & 7);
	m_cont_reg[16] = (m_cont_reg[16] + 1) & 0x0f;
	m_pal_write_first = 0;
}

void v99x8_device::register_port_w(u8 data)
{
	int const reg = m_cont_reg[17] & 0x3f;
	// the pointer register itself cannot be reached this way
	if (reg != 17)
		store_register(reg, data);
	if (!(m_cont_reg[17] & 0x80))
		m_cont_reg[17] = (m_cont_reg[17] + 1) & 0x3f;
}

void v99x8_device::store_register(int reg, u8 data)
{
	if (reg <= 27)
	{
		data &= s_reg_mask[reg];
		if (m_cont_reg[reg] == data)
			return;
	}
	if (reg > 46)
	{
		logerror("Attempted to write to non-existent R#%d\n", reg);
		return;
	}
	// all but the pointers and the address (R#14 to R#17) shape the picture
	if (reg <= 27 && (reg < 14 || reg > 17))
		picture_changed();

	switch (reg)
	{
	case 0:
	case 1:
		m_cont_reg[reg] = data;
		select_display_mode();
		update_interrupt_line();
		break;

	case 9:
	case 18:
		m_cont_reg[reg] = data;
		m_offset_x = 8 - nibble_signed(m_cont_reg[18]);
		break;

	case 15:
		m_pal_write_first = 0;
		break;

	case 25:
	case 26:
	case 27:
		if (m_model == MODEL_V9938)
		{
			logerror("Attempting to write %02xh to R#%d (invalid on v9938)\n", data, reg);
			data = 0;
		}
		else if (reg == 25)
		{
			m_v9958_sp_mode = data & 0x18;
		}
		break;

	case 44:
		m_stat_reg[2] &= ~S2_TR;
		m_cont_reg[44] = m_stat_reg[7] = data;
		run_command_step();
		break;

	case 46:
		start_command(data);
		break;
	}
	m_cont_reg[reg] = data;
}

u8 v99x8_device::status_port_r()
{
	int const reg = m_cont_reg[15] & 0x0f;
	if (machine().side_effects_disabled())
		return (reg > 9) ? 0xff : m_stat_reg[reg];

	m_cmd_write_first = 0;
	if (reg > 9)
		return 0xff;

	bool const mouse = (m_cont_reg[8] & (R8_MS | R8_LP)) == R8_MS;
	u8 data;
	switch (reg)
	{
	case 0:
		data = m_stat_reg[0];
		m_stat_reg[0] &= ~(S0_F | S0_5S | S0_C);
		break;

	case 1:
		data = m_stat_reg[1];
		m_stat_reg[1] &= ~S1_FH;
		if (mouse)
			data = (data & 0x3f) | (m_button_state & 0xc0);
		break;

	case 2:
		// the horizontal retrace flag is not timed: it reads as noise
		m_stat_reg[2] = (m_stat_reg[2] & ~S2_HR) | ((machine().random_number() & 1) ? S2_HR : 0);
		data = m_stat_reg[2];
		break;

	case 3:
		if (mouse)
		{
			data = m_mx_delta & 0xff;
			m_mx_delta = 0;
		}
		else
			data = m_stat_reg[3];
		break;

	case 5:
		if (mouse)
		{
			data = m_my_delta & 0xff;
			m_my_delta = 0;
		}
		else
			data = m_stat_reg[5];
		break;

	case 7:
		m_stat_reg[2] &= ~S2_TR;
		data = m_stat_reg[7];
		run_command_step();
		m_stat_reg[7] = m_cont_reg[44];
		break;

	default:
		data = m_stat_reg[reg];
		break;
	}
	update_interrupt_line();
	return data;
}

void v99x8_device::update_interrupt_line()
{
	bool const frame = (m_cont_reg[1] & R1_IE0) && (m_stat_reg[0] & S0_F);
	bool const line = (m_cont_reg[0] & R0_IE1) && (m_stat_reg[1] & S1_FH);
	// the line is driven when its level changes, not on every video line:
	// each drive reaches the processor's input as an event of its own
	u8 const state = (frame || line) ? 1 : 0;
	if (state != m_int_state)
	{
		m_int_state = state;
		m_int_callback(state);
	}
}

void v99x8_device::add_mouse_movement(int dx, int dy, u8 buttons)
{
	m_mx_delta = u16(m_mx_delta + dx);
	m_my_delta = u16(m_my_delta + dy);
	m_button_state = buttons & 0xc0;
}


//**************************************************************************
//  PALETTE
//**************************************************************************

void v99x8_device::set_palette_entry(int entry, int red, int green, int blue)
{
	rgb_t colour(entry == 0 ? 0x00 : 0xff, level3(red), level3(green), level3(blue));
	m_pens[entry] = colour;
	set_pen_color(entry, colour);
	picture_changed();
}

void v99x8_device::load_default_palette()
{
	for (int i = 0; i < 16; i++)
	{
		u8 const g = s_default_palette[i][0], r = s_default_palette[i][1], b = s_default_palette[i][2];
		m_pal_reg[i * 2] = (r << 4) | b;
		m_pal_reg[i * 2 + 1] = g;
		set_palette_entry(i, r, g, b);
	}

}

// the fixed colours of the 8-bit mode: GGGRRRBB
void v99x8_device::load_fixed_colours()
{
	static constexpr u8 blue2[4] = { 0, 73, 146, 255 };
	for (int i = 0; i < 256; i++)
	{
		rgb_t colour(i == 0 ? 0x00 : 0xff, level3((i >> 2) & 7), level3((i >> 5) & 7), blue2[i & 3]);
		m_pens[16 + i] = colour;
		set_pen_color(16 + i, colour);
	}
	picture_changed();
}

// the pens follow the palette registers after a state load
void v99x8_device::rebuild_pens()
{
	for (int i = 0; i < 16; i++)
	{
		rgb_t colour(i == 0 ? 0x00 : 0xff, level3((m_pal_reg[i * 2] >> 4) & 7), level3(m_pal_reg[i * 2 + 1] & 7), level3(m_pal_reg[i * 2] & 7));
		m_pens[i] = colour;
	}
	picture_changed();
}


//**************************************************************************
//  DISPLAY MODES
//**************************************************************************

void v99x8_device::select_display_mode()
{
	u8 const key = ((m_cont_reg[0] & 0x0e) << 1) | ((m_cont_reg[1] >> 3) & 3);
	int mode = MODE_UNKNOWN;
	for (int i = 0; i < MODE_UNKNOWN; i++)
		if (s_modes[i].key == key)
		{
			mode = i;
			break;
		}

	if (m_command_step && mode != m_mode)
	{
		logerror("Command aborted due to mode change\n");
		m_stat_reg[2] &= ~S2_CE;
		m_command_step = nullptr;
	}
	m_mode = mode;
}

// one 544-pixel row of the display line: the border, or the mode's picture
// with its sprites (hot path: once per rendered line)
void v99x8_device::render_line(u32 *row, int line)
{
	mode_entry const &mode = s_modes[m_mode];
	if (!(m_cont_reg[1] & R1_BL) || (m_stat_reg[2] & S2_VR))
	{
		(this->*mode.border)(row);
		return;
	}

	(this->*mode.render)(row, line);
	if (mode.gather && !(m_cont_reg[8] & R8_SPD))
	{
		(this->*mode.gather)(line, m_sprite_buffer.data());
		(this->*mode.draw)(row, m_sprite_buffer.data());
	}
}

void v99x8_device::fill_backdrop(u32 *row)
{
	fill_pixels(row, HVISIBLE, m_pens[m_cont_reg[7] & 0x0f]);
}

void v99x8_device::fill_graphic5_border(u32 *row)
{
	u32 const even = m_pens[(m_cont_reg[7] >> 2) & 3], odd = m_pens[m_cont_reg[7] & 3];
	for (int i = 0; i < HVISIBLE / 2; i++)
	{
		*row++ = even;
		*row++ = odd;
	}
}

void v99x8_device::fill_graphic7_border(u32 *row)
{
	fill_pixels(row, HVISIBLE, m_pens[16 + m_cont_reg[7]]);
}

// the second page of the bitmap modes: R#2 bit 5, on every field or (with
// EO) on odd fields only, and not during the blink's off phase
offs_t v99x8_device::bitmap_page() const
{
	if (m_mode == MODE_GRAPHIC4 && (m_cont_reg[25] & R25_SP2))
		return (m_cont_reg[26] & 0x20) ? 0x8000 : 0;
	bool const odd_page = (m_cont_reg[2] & 0x20) && (!(m_cont_reg[9] & R9_EO) || (m_stat_reg[2] & S2_EO)) && m_blink == 0;
	if (!odd_page)
		return 0;
	return (m_mode == MODE_GRAPHIC6 || m_mode == MODE_GRAPHIC7) ? 0x10000 : 0x8000;
}

void v99x8_device::render_text1(u32 *row, int line)
{
	u32 const fg = m_pens[m_cont_reg[7] >> 4];
	u32 const bg = m_pens[m_cont_reg[7] & 0x0f];
	offs_t const names = offs_t(m_cont_reg[2]) << 10;
	offs_t const patterns = (offs_t(m_cont_reg[4]) << 11) | ((line + m_cont_reg[23]) & 7);

	row = fill_pixels(row, m_offset_x * 2 + 16, bg);
	int index = (line / 8) * 40;
	for (int c = 0; c < 40; c++)
	{
		u8 const name = vram_read(names + (index & 0x3ff));
		index++;
		u8 const pattern = vram_read(patterns | (offs_t(name) << 3));
		for (int b = 0; b < 6; b++)
		{
			u32 const colour = (pattern & (0x80 >> b)) ? fg : bg;
			*row++ = colour;
			*row++ = colour;
		}
	}
	fill_pixels(row, 48 - m_offset_x * 2, bg);
}

void v99x8_device::render_text2(u32 *row, int line)
{
	u32 const fg = m_pens[m_cont_reg[7] >> 4];
	u32 const bg = m_pens[m_cont_reg[7] & 0x0f];
	u32 const blink_fg = m_pens[m_cont_reg[12] >> 4];
	u32 const blink_bg = m_pens[m_cont_reg[12] & 0x0f];
	offs_t const name_mask = ((offs_t(m_cont_reg[2]) & 3) << 10) | 0x3ff;
	offs_t const name_base = (offs_t(m_cont_reg[2]) >> 2) << 12;
	offs_t const blink_mask = ((offs_t(m_cont_reg[3]) & 7) << 6) | 63;
	offs_t const blink_base = (offs_t(m_cont_reg[10]) << 14) | ((offs_t(m_cont_reg[3]) & 0xf8) << 6);
	offs_t const patterns = (offs_t(m_cont_reg[4]) << 11) | ((line + m_cont_reg[23]) & 7);

	row = fill_pixels(row, m_offset_x * 2 + 16, bg);
	offs_t v = offs_t((line / 8) * 80);
	for (int c = 0; c < 80; c++, v++)
	{
		u8 const name = vram_read((v & name_mask) | name_base);
		u8 const pattern = vram_read(patterns | (offs_t(name) << 3));
		u32 f = fg, b = bg;
		if (m_blink && (vram_read(((v >> 3) & blink_mask) | blink_base) & (0x80 >> (v & 7))))
		{
			f = blink_fg;
			b = blink_bg;
		}
		for (int bit = 0; bit < 6; bit++)
			*row++ = (pattern & (0x80 >> bit)) ? f : b;
	}
	fill_pixels(row, 48 - m_offset_x * 2, bg);
}

void v99x8_device::render_multicolor(u32 *row, int line)
{
	u32 const backdrop = m_pens[m_cont_reg[7] & 0x0f];
	int const r = (line - m_cont_reg[23]) & 0xff;
	offs_t const names = (offs_t(m_cont_reg[2]) << 10) + ((r >> 3) << 5);
	offs_t const colours = (offs_t(m_cont_reg[4]) << 11) | ((r >> 2) & 7);

	row = fill_pixels(row, m_offset_x * 2, backdrop);
	for (int c = 0; c < 32; c++)
	{
		u8 const name = vram_read(names + c);
		u8 const colour = vram_read(colours | (offs_t(name) << 3));
		row = fill_pixels(row, 8, m_pens[colour >> 4]);
		row = fill_pixels(row, 8, m_pens[colour & 0x0f]);
	}
	fill_pixels(row, 32 - m_offset_x * 2, backdrop);
}

void v99x8_device::render_graphic1(u32 *row, int line)
{
	u32 const backdrop = m_pens[m_cont_reg[7] & 0x0f];
	int const r = (line - m_cont_reg[23]) & 0xff;
	offs_t const names = (offs_t(m_cont_reg[2]) << 10) + ((r >> 3) << 5);
	offs_t const colours = ((offs_t(m_cont_reg[10]) << 8) | m_cont_reg[3]) << 6;
	offs_t const patterns = (offs_t(m_cont_reg[4]) << 11) | (r & 7);

	row = fill_pixels(row, m_offset_x * 2, backdrop);
	for (int c = 0; c < 32; c++)
	{
		u8 const name = vram_read(names + c);
		u8 const colour = vram_read((name >> 3) | colours);
		u8 const pattern = vram_read((offs_t(name) << 3) | patterns);
		u32 const fg = m_pens[colour >> 4], bg = m_pens[colour & 0x0f];
		for (int b = 0; b < 8; b++)
		{
			u32 const pixel = (pattern & (0x80 >> b)) ? fg : bg;
			*row++ = pixel;
			*row++ = pixel;
		}
	}
	fill_pixels(row, 32 - m_offset_x * 2, backdrop);
}

// "GRAPHIC 2" and "GRAPHIC 3": 768 characters with a colour per pattern line
void v99x8_device::render_graphic2(u32 *row, int line)
{
	u32 const backdrop = m_pens[m_cont_reg[7] & 0x0f];
	int const r = (line + m_cont_reg[23]) & 0xff;
	int const fine = m_cont_reg[27] & 7;
	bool const sp2 = m_cont_reg[25] & R25_SP2;
	offs_t w = (offs_t(m_cont_reg[2]) << 10) | ((r >> 3) << 5);
	if (sp2 && (m_cont_reg[26] & 0x20))
		w ^= 0x8000;
	offs_t const colour_mask = (offs_t(m_cont_reg[3]) << 3) | 7;
	offs_t const colour_base = (offs_t(m_cont_reg[10]) << 14) | ((offs_t(m_cont_reg[3]) & 0x80) << 6);
	offs_t const pattern_mask = (offs_t(m_cont_reg[4]) << 8) | 0xff;
	offs_t const pattern_base = (offs_t(m_cont_reg[4]) & 0x3c) << 11;
	offs_t const third = offs_t(r >> 6) << 8;

	row = fill_pixels(row, m_offset_x * 2, backdrop);
	u32 *const active = row;
	row = fill_pixels(row, fine * 2, backdrop);
	int c = m_cont_reg[26] & 0x1f;
	int remaining = 256 - fine;
	while (remaining > 0)
	{
		offs_t const e = vram_read(w + c) | third;
		u8 const colour = vram_read(((e & colour_mask) << 3) + (r & 7) + colour_base);
		u8 const pattern = vram_read(((e & pattern_mask) << 3) + (r & 7) + pattern_base);
		u32 const fg = m_pens[colour >> 4], bg = m_pens[colour & 0x0f];
		for (int b = 0; b < 8 && remaining > 0; b++, remaining--)
		{
			u32 const pixel = (pattern & (0x80 >> b)) ? fg : bg;
			*row++ = pixel;
			*row++ = pixel;
		}
		if (c == 31 && sp2)
			w ^= 0x8000;
		c = (c + 1) & 0x1f;
	}
	if (m_cont_reg[25] & R25_MSK)
		fill_pixels(active + fine * 2, (8 - fine) * 2, backdrop);
	fill_pixels(row, 32 - m_offset_x * 2, backdrop);
}

void v99x8_device::render_graphic4(u32 *row, int line)
{
	u32 const backdrop = m_pens[m_cont_reg[7] & 0x0f];
	int const r = (line + m_cont_reg[23]) & 0xff;
	int const fine = m_cont_reg[27] & 7;
	bool const sp2 = m_cont_reg[25] & R25_SP2;
	offs_t address = ((offs_t(m_cont_reg[2] >> 6) & 1) << 16) | ((r & ((offs_t(m_cont_reg[2]) << 3) | 7)) << 7);
	address += bitmap_page();

	row = fill_pixels(row, m_offset_x * 2, backdrop);
	u32 *const active = row;
	row = fill_pixels(row, fine * 2, backdrop);
	int c = (m_cont_reg[26] & 0x1f) * 4;
	int remaining = 256 - fine;
	while (remaining > 0)
	{
		u8 const data = vram_read(address + c);
		u32 const left = m_pens[data >> 4];
		*row++ = left;
		*row++ = left;
		if (--remaining > 0)
		{
			u32 const right = m_pens[data & 0x0f];
			*row++ = right;
			*row++ = right;
			remaining--;
		}
		if (c == 127 && sp2)
			address ^= 0x8000;
		c = (c + 1) & 0x7f;
	}
	if (m_cont_reg[25] & R25_MSK)
		fill_pixels(active + fine * 2, (8 - fine) * 2, backdrop);
	fill_pixels(row, 32 - m_offset_x * 2, backdrop);
}

// 512 pixels of 2 bits, one output pixel each; even and odd pixels have
// their own colour for 0 when colour 0 is transparent
void v99x8_device::render_graphic5(u32 *row, int line)
{
	int const r = (line + m_cont_reg[23]) & 0xff;
	offs_t address = ((offs_t(m_cont_reg[2] >> 6) & 1) << 16) | ((r & ((offs_t(m_cont_reg[2]) << 3) | 7)) << 7);
	bool const odd_page = (m_cont_reg[2] & 0x20) && (!(m_cont_reg[9] & R9_EO) || (m_stat_reg[2] & S2_EO)) && m_blink == 0;
	if (odd_page)
		address += 0x8000;

	u32 const border_even = m_pens[(m_cont_reg[7] >> 2) & 3];
	u32 const border_odd = m_pens[m_cont_reg[7] & 3];
	u32 even[4] = { m_pens[0], m_pens[1], m_pens[2], m_pens[3] };
	u32 odd[4] = { m_pens[0], m_pens[1], m_pens[2], m_pens[3] };
	if (!(m_cont_reg[8] & R8_TP))
	{
		even[0] = border_even;
		odd[0] = border_odd;
	}

	for (int i = 0; i < m_offset_x; i++)
	{
		*row++ = border_even;
		*row++ = border_odd;
	}
	for (int c = 0; c < 128; c++)
	{
		u8 const data = vram_read(address + c);
		*row++ = even[data >> 6];
		*row++ = odd[(data >> 4) & 3];
		*row++ = even[(data >> 2) & 3];
		*row++ = odd[data & 3];
	}
	for (int i = m_offset_x; i < 16; i++)
	{
		*row++ = border_even;
		*row++ = border_odd;
	}
}

void v99x8_device::render_graphic6(u32 *row, int line)
{
	u32 const backdrop = m_pens[m_cont_reg[7] & 0x0f];
	offs_t address = ((((offs_t(m_cont_reg[2]) & 0x1f) << 11) | 0x700) & (offs_t(m_cont_reg[23] + line) << 8)) + bitmap_page();

	row = fill_pixels(row, m_offset_x * 2, backdrop);
	if (!(m_cont_reg[2] & 0x40))
	{
		for (int c = 0; c < 256; c++)
		{
			u8 const data = vram_read_linear(address + c);
			*row++ = m_pens[data >> 4];
			*row++ = m_pens[data & 0x0f];
		}
	}
	else
	{
		for (int c = 0; c < 32; c++, address += 8)
		{
			u8 const data = vram_read_linear(address + 1);
			u32 const left = m_pens[data >> 4], right = m_pens[data & 0x0f];
			for (int i = 0; i < 8; i++)
			{
				*row++ = left;
				*row++ = right;
			}
		}
	}
	fill_pixels(row, 32 - m_offset_x * 2, backdrop);
}

void v99x8_device::render_graphic7(u32 *row, int line)
{
	u32 const border = m_pens[16 + m_cont_reg[7]];
	offs_t address = ((((offs_t(m_cont_reg[2]) & 0x1f) << 11) | 0x700) & (offs_t(m_cont_reg[23] + line) << 8)) + bitmap_page();

	row = fill_pixels(row, m_offset_x * 2, border);
	if (m_yjk && (m_v9958_sp_mode & 0x08))
	{
		// YJK: four pixels share their chroma, spread over the low bits
		bool const yae = m_v9958_sp_mode & 0x10;
		for (int g = 0; g < 64; g++, address += 4)
		{
			u8 const b[4] = { vram_read_linear(address), vram_read_linear(address + 1), vram_read_linear(address + 2), vram_read_linear(address + 3) };
			u32 const k = ((b[1] & 7) << 3) | (b[0] & 7);
			u32 const j = ((b[3] & 7) << 3) | (b[2] & 7);
			for (u8 data : b)
			{
				u32 colour;
				if (yae && (data & 0x08))
					colour = m_pens[data >> 4];
				else
					colour = m_yjk[(k << 11) | (j << 5) | (yae ? ((data >> 3) & 0x1e) : (data >> 3))];
				*row++ = colour;
				*row++ = colour;
			}
		}
	}
	else if (!(m_cont_reg[2] & 0x40))
	{
		for (int c = 0; c < 256; c++)
		{
			u32 const colour = m_pens[16 + vram_read_linear(address + c)];
			*row++ = colour;
			*row++ = colour;
		}
	}
	else
	{
		for (int c = 0; c < 32; c++, address += 2)
			row = fill_pixels(row, 16, m_pens[16 + vram_read_linear(address + 1)]);
	}
	fill_pixels(row, 32 - m_offset_x * 2, border);
}

void v99x8_device::render_unknown(u32 *row, int line)
{
	u32 const backdrop = m_pens[m_cont_reg[7] & 0x0f];
	row = fill_pixels(row, m_offset_x * 2, backdrop);
	row = fill_pixels(row, 512, m_pens[m_cont_reg[7] >> 4]);
	fill_pixels(row, 32 - m_offset_x * 2, backdrop);
}


//**************************************************************************
//  SPRITES
//**************************************************************************

// the first display line of a sprite: Y values past the wrap value bring
// the sprite in from above the screen
inline int v99x8_device::sprite_first_line(u8 y, int wrap) const
{
	int const d = (y - m_cont_reg[23]) & 0xff;
	return (d <= wrap) ? d + 1 : d - 255;
}

// "MULTICOLOR", "GRAPHIC 1" and "GRAPHIC 2": four sprites a line, one
// colour each, collisions between any two opaque or transparent pixels
void v99x8_device::gather_sprites_mode1(int line, u8 *buffer)
{
	// sprites off: nothing drawn, nothing collides (the buffer is not read)
	if (m_cont_reg[8] & R8_SPD)
		return;
	std::fill_n(buffer, 256, 0);

	offs_t const attributes = (offs_t(m_cont_reg[11]) << 15) | (offs_t(m_cont_reg[5]) << 7);
	offs_t const patterns = offs_t(m_cont_reg[6]) << 11;
	bool const wide = m_cont_reg[1] & R1_SI;
	int const mag = (m_cont_reg[1] & R1_MAG) ? 1 : 0;
	int const height = (wide ? 16 : 8) << mag;
	int const bits = wide ? 16 : 8;
	bool const transparent0 = !(m_cont_reg[8] & R8_TP);

	int count = 0;
	int sprite;
	for (sprite = 0; sprite < 32; sprite++)
	{
		offs_t const attr = attributes + sprite * 4;
		u8 const y = vram_read_linear(attr);
		if (y == 208)
			break;
		int const first = sprite_first_line(y, 208);
		if (line < first || line >= first + height)
			continue;

		if (count == 4)
		{
			if (!(m_stat_reg[0] & S0_5S))
				m_stat_reg[0] = (m_stat_reg[0] & 0xe0) | S0_5S | sprite;
			return;
		}

		u8 const colour_byte = vram_read_linear(attr + 3);
		int x = vram_read_linear(attr + 1);
		if (colour_byte & 0x80)
			x -= 32;
		u8 const colour = colour_byte & 0x0f;
		u8 name = vram_read_linear(attr + 2);
		if (wide)
			name &= 0xfc;
		int const l = (line - first) >> mag;
		offs_t const pattern_address = patterns + (offs_t(name) << 3) + l;
		u16 pattern = vram_read_linear(pattern_address) << 8;
		if (wide)
			pattern |= vram_read_linear(pattern_address + 16);

		u8 const value = (colour == 0 && transparent0) ? 0x40 : (colour | 0xc0);
		for (int b = 0; b < bits; b++)
		{
			if (!(pattern & (0x8000 >> b)))
				continue;
			for (int m = 0; m <= mag; m++)
			{
				int const p = x + (b << mag) + m;
				if (p < 0 || p > 255)
					continue;
				if ((buffer[p] & 0x40) && count < 4)
					m_stat_reg[0] |= S0_C;
				if (!(buffer[p] & 0x80))
					buffer[p] = value;
			}
		}
		count++;
	}

	if (!(m_stat_reg[0] & S0_5S))
		m_stat_reg[0] = (m_stat_reg[0] & 0xa0) | std::min(sprite, 31);
}

// "GRAPHIC 3" to "GRAPHIC 7": eight sprites a line with a colour per
// sprite line, OR-combined sprites (CC) and collision-free sprites (IC)
void v99x8_device::gather_sprites_mode2(int line, u8 *buffer)
{
	if (m_cont_reg[8] & R8_SPD)
		return;
	std::fill_n(buffer, 256, 0);

	offs_t const attributes = (offs_t(m_cont_reg[11]) << 15) | ((offs_t(m_cont_reg[5]) & 0xfc) << 7);
	offs_t const colours = (offs_t(m_cont_reg[11]) << 15) | ((offs_t(m_cont_reg[5]) & 0xf8) << 7);
	int const colour_mask = ((m_cont_reg[5] & 3) << 3) | 7;
	offs_t const patterns = offs_t(m_cont_reg[6]) << 11;
	bool const wide = m_cont_reg[1] & R1_SI;
	int const mag = (m_cont_reg[1] & R1_MAG) ? 1 : 0;
	int const height = (wide ? 16 : 8) << mag;
	int const bits = wide ? 16 : 8;
	bool const opaque0 = m_cont_reg[8] & R8_TP;

	int count = 0;
	bool seen_cc0 = false;
	int sprite;
	for (sprite = 0; sprite < 32; sprite++)
	{
		offs_t const attr = attributes + sprite * 4;
		u8 const y = vram_read_linear(attr);
		if (y == 216)
			break;
		int const first = sprite_first_line(y, 216);
		if (line < first || line >= first + height)
			continue;

		if (count == 8)
		{
			if (!(m_stat_reg[0] & S0_5S))
				m_stat_reg[0] = (m_stat_reg[0] & 0xe0) | S0_5S | sprite;
			return;
		}

		int const l = (line - first) >> mag;
		u8 const colour_byte = vram_read_linear(colours + ((sprite & colour_mask) << 4) + l);
		bool const cc = colour_byte & 0x40;
		bool const ic = colour_byte & 0x20;
		u8 const colour = colour_byte & 0x0f;

		// a combined sprite needs an ordinary one before it on the line
		if (!cc)
			seen_cc0 = true;
		else if (!seen_cc0)
		{
			count++;
			continue;
		}

		int x = vram_read_linear(attr + 1);
		if (colour_byte & 0x80)
			x -= 32;
		u8 name = vram_read_linear(attr + 2);
		if (wide)
			name &= 0xfc;
		offs_t const pattern_address = patterns + (offs_t(name) << 3) + l;
		u16 pattern = vram_read_linear(pattern_address) << 8;
		if (wide)
			pattern |= vram_read_linear(pattern_address + 16);

		bool const drawn = colour != 0 || opaque0;
		for (int b = 0; b < bits; b++)
		{
			bool const set = pattern & (0x8000 >> b);
			for (int m = 0; m <= mag; m++)
			{
				int const p = x + (b << mag) + m;
				if (p < 0 || p > 255)
					continue;
				u8 &entry = buffer[p];
				if (!set || (entry & 0x10))
				{
					// a pixel an ordinary sprite left alone is locked for later ones
					if (!cc && (entry & 0x20))
						entry |= 0x10;
				}
				else if (drawn)
				{
					if (cc)
						entry |= colour | 0x80;
					else if (entry & 0x20)
						entry |= 0x90;
					else
						entry |= colour | 0xa0;
				}
				if (set && !cc && !ic)
				{
					if (!(entry & 0x40))
						entry |= 0x40;
					else if (count < 8)
						m_stat_reg[0] |= S0_C;
				}
			}
		}
		count++;
	}

	if (!(m_stat_reg[0] & S0_5S))
		m_stat_reg[0] = (m_stat_reg[0] & 0xa0) | std::min(sprite, 31);
}

void v99x8_device::draw_sprites_standard(u32 *row, u8 const *buffer)
{
	row += m_offset_x * 2;
	for (int i = 0; i < 256; i++, row += 2)
		if (buffer[i] & 0x80)
			row[0] = row[1] = m_pens[buffer[i] & 0x0f];
}

void v99x8_device::draw_sprites_graphic5(u32 *row, u8 const *buffer)
{
	row += m_offset_x * 2;
	for (int i = 0; i < 256; i++, row += 2)
		if (buffer[i] & 0x80)
		{
			row[0] = m_pens[(buffer[i] >> 2) & 3];
			row[1] = m_pens[buffer[i] & 3];
		}
}

void v99x8_device::draw_sprites_graphic7(u32 *row, u8 const *buffer)
{
	row += m_offset_x * 2;
	for (int i = 0; i < 256; i++, row += 2)
		if (buffer[i] & 0x80)
		{
			u16 const grb = s_graphic7_sprite_colours[buffer[i] & 0x0f];
			row[0] = row[1] = rgb_t(level3((grb >> 6) & 7), level3((grb >> 3) & 7), level3(grb & 7));
		}
}


//**************************************************************************
//  COMMAND ENGINE
//**************************************************************************

// the byte holding pixel (x, y) of the bitmap modes; the expansion RAM
// holds 512 rows of 128 bytes without the bank interleave
offs_t v99x8_device::pixel_address(int x, int y, int expansion) const
{
	switch (m_mode)
	{
	default:
	case MODE_GRAPHIC4:
	{
		offs_t const row = expansion ? offs_t((y & 0x1ff) + 0x400) : offs_t(y & 0x3ff);
		return row * 128 + ((x >> 1) & 0x7f);
	}
	case MODE_GRAPHIC5:
	{
		offs_t const row = expansion ? offs_t((y & 0x1ff) + 0x400) : offs_t(y & 0x3ff);
		return row * 128 + ((x >> 2) & 0x7f);
	}
	case MODE_GRAPHIC6:
		if (expansion)
			return offs_t((y & 0x1ff) + 0x400) * 128 + ((x >> 2) & 0x7f);
		return (offs_t((x >> 1) & 1) << 16) + (offs_t(y & 0x1ff) << 7) + ((x >> 2) & 0x7f);
	case MODE_GRAPHIC7:
		if (expansion)
			return offs_t((y & 0x1ff) + 0x400) * 128 + ((x >> 1) & 0x7f);
		return (offs_t(x & 1) << 16) + (offs_t(y & 0x1ff) << 7) + ((x >> 1) & 0x7f);
	}
}

u8 v99x8_device::read_pixel(int x, int y, int expansion)
{
	u8 const data = vram_read(pixel_address(x, y, expansion));
	switch (m_mode)
	{
	case MODE_GRAPHIC5: return (data >> (6 - 2 * (x & 3))) & 3;
	case MODE_GRAPHIC7: return data;
	default: return (x & 1) ? (data & 0x0f) : (data >> 4);
	}
}

void v99x8_device::write_pixel(int x, int y, int expansion, u8 colour, int op)
{
	offs_t const address = pixel_address(x, y, expansion);
	u8 const d = vram_read(address);
	u8 n, k;
	switch (m_mode)
	{
	case MODE_GRAPHIC5:
	{
		int const shift = 6 - 2 * (x & 3);
		n = (colour & 3) << shift;
		k = ~(3 << shift);
		break;
	}
	case MODE_GRAPHIC7:
		n = colour;
		k = 0;
		break;
	default:
		n = (x & 1) ? (colour & 0x0f) : ((colour & 0x0f) << 4);
		k = (x & 1) ? 0xf0 : 0x0f;
		break;
	}

	bool const t = n == 0;
	u8 e;
	switch (op)
	{
	case 0:  e = n | (k & d); break;                       // IMP
	case 1:  e = d & (k | n); break;                       // AND
	case 2:  e = n | d; break;                             // OR
	case 3:  e = n ^ d; break;                             // XOR
	case 4:  e = ~(k | n) | (k & d); break;                // NOT
	case 8:  e = t ? d : u8(n | (k & d)); break;           // TIMP
	case 9:  e = t ? d : u8(d & (k | n)); break;           // TAND
	case 10: e = n | d; break;                             // TOR
	case 11: e = t ? d : u8(n ^ d); break;                 // TXOR
	case 12: e = t ? d : u8(~(k | n) | (k & d)); break;    // TNOT
	default:
		logerror("Invalid operation %d in pset\n", op);
		e = d;
		break;
	}
	vram_write(address, e);
}

int v99x8_device::command_cost(int table) const
{
	int const index = ((m_cont_reg[9] & R9_NT) ? 4 : 0) + ((m_cont_reg[8] & R8_SPD) ? 2 : 0) + ((m_cont_reg[1] & R1_BL) ? 1 : 0);
	return s_command_costs[table][index];
}

void v99x8_device::start_command(u8 value)
{
	if (m_mode < MODE_GRAPHIC4 || m_mode > MODE_GRAPHIC7)
		return;

	static constexpr int screen_width[4] = { 256, 512, 512, 256 };
	static constexpr int pixels_per_byte[4] = { 2, 4, 2, 1 };
	int const m = m_mode - MODE_GRAPHIC4;

	m_mmc.CM = value >> 4;
	if (m_mmc.CM >= 1 && m_mmc.CM <= 11)
	{
		m_cont_reg[44] &= s_pixel_mask[m];
		m_stat_reg[7] = m_cont_reg[44];
	}
	if (m_command_step && m_mmc.CM != 0)
		logerror("Command overrun; previous command not completed\n");

	u8 const arg = m_cont_reg[45];
	switch (m_mmc.CM)
	{
	case 0:     // STOP
		m_stat_reg[2] &= ~S2_CE;
		m_command_step = nullptr;
		return;

	case 4:     // POINT
		m_stat_reg[2] &= ~S2_CE;
		m_command_step = nullptr;
		m_cont_reg[44] = m_stat_reg[7] = read_pixel((m_cont_reg[33] << 8) + m_cont_reg[32], (m_cont_reg[35] << 8) + m_cont_reg[34], (arg >> 4) & 1);
		return;

	case 5:     // PSET
		m_stat_reg[2] &= ~S2_CE;
		m_command_step = nullptr;
		write_pixel((m_cont_reg[37] << 8) + m_cont_reg[36], (m_cont_reg[39] << 8) + m_cont_reg[38], (arg >> 5) & 1, m_cont_reg[44], value & 0x0f);
		return;

	case 1: case 2: case 3:
		logerror("Unrecognized opcode %02Xh\n", value);
		return;
	}

	static constexpr step_func steps[16] = {
		nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
		&v99x8_device::step_srch, &v99x8_device::step_line_cmd, &v99x8_device::step_lmmv, &v99x8_device::step_lmmm,
		&v99x8_device::step_lmcm, &v99x8_device::step_lmmc, &v99x8_device::step_hmmv, &v99x8_device::step_hmmm,
		&v99x8_device::step_ymmm, &v99x8_device::step_hmmc };
	m_command_step = steps[m_mmc.CM];

	m_mmc.SX = ((m_cont_reg[33] << 8) | m_cont_reg[32]) & 0x1ff;
	m_mmc.SY = ((m_cont_reg[35] << 8) | m_cont_reg[34]) & 0x3ff;
	m_mmc.DX = ((m_cont_reg[37] << 8) | m_cont_reg[36]) & 0x1ff;
	m_mmc.DY = ((m_cont_reg[39] << 8) | m_cont_reg[38]) & 0x3ff;
	m_mmc.NY = ((m_cont_reg[43] << 8) | m_cont_reg[42]) & 0x3ff;
	m_mmc.TY = (arg & ARG_DIY) ? -1 : 1;
	m_mmc.LO = value & 0x0f;
	m_mmc.MX = screen_width[m];
	m_mmc.CL = m_cont_reg[44];
	m_mmc.MXS = (arg >> 4) & 1;
	m_mmc.MXD = (arg >> 5) & 1;
	int const nx = ((m_cont_reg[41] << 8) | m_cont_reg[40]) & 0x3ff;
	if (m_mmc.CM >= 12)
	{
		int const p = pixels_per_byte[m];
		m_mmc.TX = (arg & ARG_DIX) ? -p : p;
		m_mmc.NX = nx / p;
	}
	else
	{
		m_mmc.TX = (arg & ARG_DIX) ? -1 : 1;
		m_mmc.NX = nx;
	}
	if (m_mmc.CM == 7)
	{
		m_mmc.ASX = (m_mmc.NX - 1) >> 1;
		m_mmc.ADX = 0;
	}
	else
	{
		m_mmc.ASX = m_mmc.SX;
		m_mmc.ADX = m_mmc.DX;
	}
	m_mmc.ANX = (m_mmc.CM == 6) ? ((arg & ARG_EQ) ? 1 : 0) : m_mmc.NX;
	m_stat_reg[2] |= S2_CE;
	run_command_step();
}

void v99x8_device::restore_pending_step()
{
	switch (m_mmc.CM)
	{
	case 0: case 4: case 5: m_command_step = nullptr; break;
	case 6: m_command_step = &v99x8_device::step_srch; break;
	case 7: m_command_step = &v99x8_device::step_line_cmd; break;
	case 8: m_command_step = &v99x8_device::step_lmmv; break;
	case 9: m_command_step = &v99x8_device::step_lmmm; break;
	case 10: m_command_step = &v99x8_device::step_lmcm; break;
	case 11: m_command_step = &v99x8_device::step_lmmc; break;
	case 12: m_command_step = &v99x8_device::step_hmmv; break;
	case 13: m_command_step = &v99x8_device::step_hmmm; break;
	case 14: m_command_step = &v99x8_device::step_ymmm; break;
	case 15: m_command_step = &v99x8_device::step_hmmc; break;
	default: break;
	}
}

// After one operation of a rectangle command: the running X values move,
// and the row ends when its width is used up or a running X leaves the
// screen (the MX bit: beyond the right edge, or negative).  At a row end the
// rows advance and the command finishes after its last row or when a row
// runs past row 0.  Returns true when the command has finished.
bool v99x8_device::advance_rect(int kind, bool &source_end)
{
	mmc_state &c = m_mmc;
	bool row_end;
	switch (kind)
	{
	default:
	case RECT_DEST:
		c.ADX += c.TX;
		row_end = --c.ANX == 0 || (c.ADX & c.MX);
		break;
	case RECT_COPY:
		c.ASX += c.TX;
		c.ADX += c.TX;
		row_end = --c.ANX == 0 || (c.ASX & c.MX) || (c.ADX & c.MX);
		break;
	case RECT_SOURCE:
		c.ASX += c.TX;
		row_end = --c.ANX == 0 || (c.ASX & c.MX);
		break;
	case RECT_TO_EDGE:
		c.ADX += c.TX;
		row_end = c.ADX & c.MX;
		break;
	}
	if (!row_end)
		return false;

	c.NY--;
	if ((c.NY & 0x3ff) == 0)
		return true;
	if (kind != RECT_DEST)
	{
		c.SY += c.TY;
		if (c.SY == -1)
		{
			source_end = true;
			return true;
		}
	}
	if (kind != RECT_SOURCE)
	{
		c.DY += c.TY;
		if (c.DY == -1)
			return true;
	}
	c.ASX = c.SX;
	c.ADX = c.DX;
	c.ANX = c.NX;
	return false;
}

void v99x8_device::finish_command()
{
	m_stat_reg[2] &= ~S2_CE;
	m_command_step = nullptr;
}

// fills and transfers into VRAM leave NY and DY behind
void v99x8_device::write_back_fill()
{
	if (m_mmc.NY == 0)
		m_mmc.DY += m_mmc.TY;
	m_cont_reg[42] = m_mmc.NY & 0xff;
	m_cont_reg[43] = (m_mmc.NY >> 8) & 3;
	m_cont_reg[38] = m_mmc.DY & 0xff;
	m_cont_reg[39] = (m_mmc.DY >> 8) & 3;
}

// copies leave NY, SY and DY behind
void v99x8_device::write_back_copy(bool source_end)
{
	if (m_mmc.NY == 0)
	{
		m_mmc.SY += m_mmc.TY;
		m_mmc.DY += m_mmc.TY;
	}
	else if (source_end)
		m_mmc.DY += m_mmc.TY;
	m_cont_reg[42] = m_mmc.NY & 0xff;
	m_cont_reg[43] = (m_mmc.NY >> 8) & 3;
	m_cont_reg[34] = m_mmc.SY & 0xff;
	m_cont_reg[35] = (m_mmc.SY >> 8) & 3;
	m_cont_reg[38] = m_mmc.DY & 0xff;
	m_cont_reg[39] = (m_mmc.DY >> 8) & 3;
}

// The budgeted commands run operations while the line's budget lasts; the
// budget may end up negative and is paid back by the next lines.
template <typename Operation>
bool v99x8_device::run_budgeted(int cost, Operation &&operation)
{
	int b = m_vdp_ops_count - cost;
	bool done = false;
	while (b > 0)
	{
		if ((done = operation()))
			break;
		b -= cost;
	}
	m_vdp_ops_count = b;
	if (done)
		finish_command();
	return done;
}

void v99x8_device::step_srch()
{
	bool const done = run_budgeted(command_cost(COST_SRCH), [this] ()
	{
		bool const equal = read_pixel(m_mmc.ASX, m_mmc.SY, m_mmc.MXD) == m_mmc.CL;
		if (equal != bool(m_mmc.ANX))
		{
			m_stat_reg[2] |= S2_BD;
			return true;
		}
		m_mmc.ASX += m_mmc.TX;
		if (m_mmc.ASX & m_mmc.MX)
		{
			m_stat_reg[2] &= ~S2_BD;
			return true;
		}
		return false;
	});
	if (done)
	{
		m_stat_reg[8] = m_mmc.ASX & 0xff;
		m_stat_reg[9] = u8((m_mmc.ASX >> 8) | 0xfe);
	}
}

// Bresenham along the long side NX; ASX holds the error term and ADX
// counts the pixels drawn
void v99x8_device::step_line_cmd()
{
	bool const major_y = m_cont_reg[45] & ARG_MAJ;
	bool const done = run_budgeted(command_cost(COST_LINE), [this, major_y] ()
	{
		mmc_state &c = m_mmc;
		write_pixel(c.DX, c.DY, c.MXD, c.CL, c.LO);
		int &major = major_y ? c.DY : c.DX;
		int &minor = major_y ? c.DX : c.DY;
		major += major_y ? c.TY : c.TX;
		c.ASX -= c.NY;
		if (c.ASX < 0)
		{
			c.ASX += c.NX;
			minor += major_y ? c.TX : c.TY;
		}
		c.ASX &= 0x3ff;
		return c.ADX++ == c.NX || (c.DX & c.MX);
	});
	if (done)
	{
		m_cont_reg[38] = m_mmc.DY & 0xff;
		m_cont_reg[39] = (m_mmc.DY >> 8) & 3;
	}
}

void v99x8_device::step_lmmv()
{
	bool source_end = false;
	if (run_budgeted(command_cost(COST_LMMV), [this, &source_end] ()
	{
		write_pixel(m_mmc.ADX, m_mmc.DY, m_mmc.MXD, m_mmc.CL, m_mmc.LO);
		return advance_rect(RECT_DEST, source_end);
	}))
		write_back_fill();
}

void v99x8_device::step_hmmv()
{
	bool source_end = false;
	if (run_budgeted(command_cost(COST_HMMV), [this, &source_end] ()
	{
		vram_write(pixel_address(m_mmc.ADX, m_mmc.DY, m_mmc.MXD), m_mmc.CL);
		return advance_rect(RECT_DEST, source_end);
	}))
		write_back_fill();
}

void v99x8_device::step_lmmm()
{
	bool source_end = false;
	if (run_budgeted(command_cost(COST_LMMM), [this, &source_end] ()
	{
		write_pixel(m_mmc.ADX, m_mmc.DY, m_mmc.MXD, read_pixel(m_mmc.ASX, m_mmc.SY, m_mmc.MXS), m_mmc.LO);
		return advance_rect(RECT_COPY, source_end);
	}))
		write_back_copy(source_end);
}

void v99x8_device::step_hmmm()
{
	bool source_end = false;
	if (run_budgeted(command_cost(COST_HMMM), [this, &source_end] ()
	{
		vram_write(pixel_address(m_mmc.ADX, m_mmc.DY, m_mmc.MXD), vram_read(pixel_address(m_mmc.ASX, m_mmc.SY, m_mmc.MXS)));
		return advance_rect(RECT_COPY, source_end);
	}))
		write_back_copy(source_end);
}

// rows copied by byte from the start column to the screen edge
void v99x8_device::step_ymmm()
{
	bool source_end = false;
	if (run_budgeted(command_cost(COST_YMMM), [this, &source_end] ()
	{
		vram_write(pixel_address(m_mmc.ADX, m_mmc.DY, m_mmc.MXD), vram_read(pixel_address(m_mmc.ADX, m_mmc.SY, m_mmc.MXD)));
		return advance_rect(RECT_TO_EDGE, source_end);
	}))
		write_back_copy(source_end);
}

// The processor-paced transfers do one operation per R#44 write (or S#7
// read), which clears TR; the operation sets it again.
void v99x8_device::step_hmmc()
{
	if (m_stat_reg[2] & S2_TR)
		return;
	vram_write(pixel_address(m_mmc.ADX, m_mmc.DY, m_mmc.MXD), m_cont_reg[44]);
	m_vdp_ops_count -= command_cost(COST_HMMV);
	m_stat_reg[2] |= S2_TR;
	bool source_end = false;
	if (advance_rect(RECT_DEST, source_end))
	{
		finish_command();
		write_back_fill();
	}
}

void v99x8_device::step_lmmc()
{
	if (m_stat_reg[2] & S2_TR)
		return;
	m_cont_reg[44] &= s_pixel_mask[(m_mode - MODE_GRAPHIC4) & 3];
	m_stat_reg[7] = m_cont_reg[44];
	write_pixel(m_mmc.ADX, m_mmc.DY, m_mmc.MXD, m_cont_reg[44], m_mmc.LO);
	m_vdp_ops_count -= command_cost(COST_LMMV);
	m_stat_reg[2] |= S2_TR;
	bool source_end = false;
	if (advance_rect(RECT_DEST, source_end))
	{
		finish_command();
		write_back_fill();
	}
}

void v99x8_device::step_lmcm()
{
	if (m_stat_reg[2] & S2_TR)
		return;
	m_cont_reg[44] = m_stat_reg[7] = read_pixel(m_mmc.ASX, m_mmc.SY, m_mmc.MXS);
	m_vdp_ops_count -= command_cost(COST_LMMV);
	m_stat_reg[2] |= S2_TR;
	bool source_end = false;
	if (advance_rect(RECT_SOURCE, source_end))
	{
		finish_command();
		if (m_mmc.NY == 0)
			m_mmc.SY += m_mmc.TY;
		m_cont_reg[42] = m_mmc.NY & 0xff;
		m_cont_reg[43] = (m_mmc.NY >> 8) & 3;
		m_cont_reg[34] = m_mmc.SY & 0xff;
		m_cont_reg[35] = (m_mmc.SY >> 8) & 3;
	}
}


//**************************************************************************
//  LINE TIMING
//**************************************************************************

// the screen's size and frame period for the current video standard
void v99x8_device::apply_video_standard()
{
	bool const pal = m_pal_ntsc != 0;
	// the screen's new size leaves the frame bitmap to be drawn afresh
	picture_changed();
	m_height = pal ? 313 : 262;
	m_vblank_start = m_height - 16;
	if (screen_device *const scr = screen())
	{
		int const rows = pal ? VTOTAL_PAL : VTOTAL_NTSC;
		pixel_rect const visible(0, HVISIBLE - 1, VBORDER_TOP, VBORDER_TOP + (pal ? VVISIBLE_PAL : VVISIBLE_NTSC) - 1);
		scr->set_timing(HTOTAL, rows, visible, pal ? FRAME_PERIOD_PAL : FRAME_PERIOD_NTSC);
	}
}

// where the active display starts and how long it is, from R#9 and R#18
void v99x8_device::compute_frame_geometry()
{
	bool const pal = m_pal_ntsc != 0;
	bool const ln = m_cont_reg[9] & R9_LN;
	m_offset_y = -nibble_signed(m_cont_reg[18] >> 4);
	m_scanline_start = (pal ? 53 : 26) - (ln ? 10 : 0);
	m_scanline_max = pal ? 255 : (ln ? 234 : 244);
	m_visible_y = ln ? 212 : 192;
}

// once a frame: R#13 gives the on and off times in units of 10 frames
void v99x8_device::step_blink()
{
	u8 const r13 = m_cont_reg[13];
	if (!(r13 >> 4))
		m_blink = 0;
	else if (!(r13 & 0x0f))
		m_blink = 1;
	else
	{
		if (m_blink_count)
			m_blink_count--;
		if (!m_blink_count)
		{
			m_blink ^= 1;
			m_blink_count = (m_blink ? (r13 >> 4) : (r13 & 0x0f)) * 10;
		}
	}
}

// The line timer: the lines up to its own, then the timer's next line.
void v99x8_device::update_line(s32 param)
{
	while (m_next_line_time <= m_timer_time)
	{
		run_line();
		m_next_line_time += m_line_period;
	}
	if (m_lines_one_by_one > 0)
		m_lines_one_by_one--;
	arm_line_timer(timer_on_next_line() ? 0 : lines_to_next_event());
}

// The timer fires on every line for a while after a port access, and while
// a drawing command runs: its VRAM writes then come line by line, as a
// debugger or a script that reads VRAM directly expects them.
bool v99x8_device::timer_on_next_line() const
{
	return m_lines_one_by_one > 0 || m_timer_on_every_line || (m_stat_reg[2] & S2_CE);
}

// The lines the timer would have rendered before the given time, short of
// the timer's own line, which is rendered when the timer fires.
void v99x8_device::catch_up_before(attotime const &limit)
{
	int done = 0;
	while (m_next_line_time < limit && m_next_line_time < m_timer_time)
	{
		run_line();
		m_next_line_time += m_line_period;
		done++;
	}
	if (done)
	{
		m_timer_lines -= done;
		m_line_timer->set_param(m_timer_lines | (m_lines_one_by_one << 16));
	}
}

// Before an access, the lines a timer firing on every line would have
// rendered by now.  Such a timer ends the processor's timeslice at each
// line, and the processor then runs every instruction that begins at least
// one cycle before the line to its end, access and all: a line had been
// rendered only if the instruction making the access began less than a
// cycle before it.  Outside a processor's timeslice a line is rendered once
// its time has passed.
void v99x8_device::catch_up_to_now()
{
	device_execute_interface const *const cpu = machine().scheduler().currently_executing();
	catch_up_before(cpu ? cpu->instruction_start_time() + attotime(0, attoseconds_t(cpu->cycle_attoseconds())) : machine().time());
}

// After a port access the lines the instruction has passed are rendered,
// and the timer fires on each of the next lines: a program that talks to
// the chip often sees every line as a timer firing on every line shows it.
void v99x8_device::after_port_access()
{
	static constexpr int LINES_ONE_BY_ONE = 16;
	if (m_next_line_time.is_never())
		return;
	if (m_next_line_time < m_timer_time)
	{
		attotime const now = machine().time();
		catch_up_before(now + attotime(0, 1));
	}
	m_lines_one_by_one = LINES_ONE_BY_ONE;
	if (m_timer_lines != 0)
		arm_line_timer(0);
	else
		m_line_timer->set_param(m_lines_one_by_one << 16);
}

// The lines from m_scanline to the next that changes what the chip shows
// outside: the frame flag's line, the line-interrupt match, and the frame's
// last line (the frame geometry and video standard change after it).
int v99x8_device::lines_to_next_event() const
{
	int const s = m_scanline;
	int target = m_height - 1;
	int const top = m_offset_y + m_scanline_start;
	int const frame_line = top + m_visible_y;
	if (frame_line >= s && frame_line < target)
		target = frame_line;
	int const match = (m_cont_reg[19] - m_cont_reg[23]) & 0xff;
	if (match <= m_scanline_max && top + match >= s && top + match < target)
		target = top + match;
	return std::max(target - s, 0);
}

void v99x8_device::arm_line_timer(int lines_ahead)
{
	// the sum of the periods, as a timer firing on every line adds them
	attotime const when = lines_ahead ? m_next_line_time + m_line_period * u32(lines_ahead) : m_next_line_time;
	m_timer_lines = lines_ahead;
	s32 const param = lines_ahead | (m_lines_one_by_one << 16);
	if (when == m_timer_time && m_line_timer->enabled() && m_line_timer->expire() == when)
	{
		m_line_timer->set_param(param);
		return;
	}
	m_timer_time = when;
	m_line_timer->arm(when - machine().time(), param, m_line_period);
}

// One video line: the command engine's budget, the retrace and interrupt
// flags, and the line's picture in the frame bitmap.
void v99x8_device::run_line()
{
	int const s = m_scanline;
	int const top = m_offset_y + m_scanline_start;
	int const line = s - top;

	m_vdp_ops_count = (m_vdp_ops_count > 0) ? LINE_BUDGET : m_vdp_ops_count + LINE_BUDGET;
	run_command_step();

	if (s == 0)
	{
		screen_device const *const scr = screen();
		m_pixels_unwatched = scr && !scr->pixels_watched();
	}
	if (s == top)
		m_stat_reg[2] &= ~S2_VR;
	else if (s == top + m_visible_y)
	{
		m_stat_reg[2] |= S2_VR;
		m_stat_reg[0] |= S0_F;
	}

	if (line >= 0 && line <= m_scanline_max && ((line + m_cont_reg[23]) & 0xff) == m_cont_reg[19])
		m_stat_reg[1] |= S1_FH;
	else if (!(m_cont_reg[0] & R0_IE1))
		m_stat_reg[1] &= ~S1_FH;

	update_interrupt_line();

	if (s == m_vblank_start)
	{
		m_stat_reg[2] ^= S2_EO;
		step_blink();
	}
	else if (s < m_vblank_start)
		draw_line(s, line);

	if (++m_scanline >= m_height)
	{
		m_scanline = 0;
		if (m_pal_ntsc != (m_cont_reg[9] & R9_NT))
		{
			m_pal_ntsc = m_cont_reg[9] & R9_NT;
			apply_video_standard();
		}
		compute_frame_geometry();
	}
}

// The picture of video line s (display line `line`) into its bitmap rows.
// Rows whose inputs have not changed since they were drawn keep their
// pixels; the sprite unit's status flags are found on every line all the
// same, as the chip finds them whether or not anything is shown.
void v99x8_device::draw_line(int s, int line)
{
	bool const have_bitmap = m_bitmap.valid() && m_bitmap.width() >= HVISIBLE && s * 2 + 1 < m_bitmap.height();
	bool const interlaced = m_cont_reg[9] & R9_IL;
	int const first_row = s * 2 + ((interlaced && (m_stat_reg[2] & S2_EO)) ? 1 : 0);

	// nothing sees the pixels: only what the sprite unit finds; once the
	// pixels are watched again every row is drawn anew
	if (m_pixels_unwatched)
	{
		m_rows_skipped = true;
		gather_sprite_status(line);
		return;
	}
	if (m_rows_skipped)
	{
		m_rows_skipped = false;
		picture_changed();
	}

	bool draw = false;
	row_source source;
	if (have_bitmap)
	{
		// a bitmap the screen has given anew holds nothing drawn yet
		if (m_drawn_bitmap != &m_bitmap.pix(0))
		{
			m_drawn_bitmap = &m_bitmap.pix(0);
			picture_changed();
		}
		// the line's inputs the serial number does not follow: which line
		// it is, the retrace, the blink phase and (when pages alternate by
		// field) the field
		source.serial = m_picture_serial;
		source.state = u32(line & 0xffff)
				| ((m_stat_reg[2] & S2_VR) ? 0x10000U : 0)
				| (m_blink ? 0x20000U : 0)
				| (((m_cont_reg[9] & R9_EO) && (m_stat_reg[2] & S2_EO)) ? 0x40000U : 0);
		auto const differs = [&source] (row_source const &kept) { return kept.serial != source.serial || kept.state != source.state; };
		draw = differs(m_row_sources[first_row]) || (!interlaced && differs(m_row_sources[first_row + 1]));
	}

	if (!draw)
	{
		gather_sprite_status(line);
		return;
	}

	// colour 0 shows the backdrop unless TP makes it opaque
	bool const backdrop0 = !(m_cont_reg[8] & R8_TP) && m_mode != MODE_GRAPHIC5;
	u32 const saved0 = m_pens[0], saved16 = m_pens[16];
	if (backdrop0)
	{
		m_pens[0] = m_pens[m_cont_reg[7] & 0x0f] & 0x00ffffff;
		m_pens[16] = m_pens[16 + m_cont_reg[7]] & 0x00ffffff;
	}
	u32 *const row = &m_bitmap.pix(first_row);
	render_line(row, line);
	if (backdrop0)
	{
		m_pens[0] = saved0;
		m_pens[16] = saved16;
	}

	// each video line fills two bitmap rows, or one per field when interlaced
	m_row_sources[first_row] = source;
	m_row_versions[first_row] = ++m_row_version;
	if (!interlaced)
	{
		std::memcpy(&m_bitmap.pix(first_row + 1), row, HVISIBLE * sizeof(u32));
		m_row_sources[first_row + 1] = source;
		m_row_versions[first_row + 1] = m_row_version;
	}
}

// The sprite unit's work on a line that is not drawn: its status flags.
void v99x8_device::gather_sprite_status(int line)
{
	mode_entry const &mode = s_modes[m_mode];
	if (mode.gather && (m_cont_reg[1] & R1_BL) && !(m_stat_reg[2] & S2_VR))
		(this->*mode.gather)(line, m_sprite_buffer.data());
}

u32 v99x8_device::screen_update(screen_device &screen, bitmap_rgb32 &bitmap, pixel_rect const &cliprect)
{
	catch_up_for_access();
	if (!m_bitmap.valid())
		return 0;
	int const minx = std::max({ cliprect.min_x, 0 });
	int const maxx = std::min({ cliprect.max_x, m_bitmap.width() - 1, bitmap.width() - 1 });
	int const maxy = std::min({ cliprect.max_y, m_bitmap.height() - 1, bitmap.height() - 1 });
	int const miny = std::max(cliprect.min_y, 0);
	if (minx > maxx || miny > maxy)
		return 0;

	// the record of what the target holds: only the screen's own frame
	// bitmaps keep their pixels from one update to the next
	copied_rows *record = nullptr;
	if (u64 const serial = screen.frame_bitmap_serial(bitmap))
	{
		for (copied_rows &kept : m_copied)
			if (kept.target == &bitmap)
				record = &kept;
		if (!record)
		{
			record = &m_copied[m_copied_next];
			m_copied_next ^= 1;
			record->target = &bitmap;
			record->target_serial = 0;
		}
		// another size, or copies over other columns, leave nothing known
		if (record->target_serial != serial || record->min_x != minx || record->max_x != maxx)
		{
			record->target_serial = serial;
			record->min_x = minx;
			record->max_x = maxx;
			record->versions.fill(~u64(0));
		}
	}

	std::size_t const bytes = std::size_t(maxx - minx + 1) * sizeof(u32);
	for (int y = miny; y <= maxy; y++)
	{
		if (record && std::size_t(y) < m_row_versions.size())
		{
			if (record->versions[y] == m_row_versions[y])
				continue;
			record->versions[y] = m_row_versions[y];
		}
		std::memcpy(&bitmap.pix(y, minx), &m_bitmap.pix(y, minx), bytes);
	}
	return 0;
}
