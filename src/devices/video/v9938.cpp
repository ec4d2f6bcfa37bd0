// Yamaha V9938 and V9958 video display processors: construction, start,
// reset and saved state, the video memory and the ports, the register
// file, the palette, and the line timing that runs the chip line by line.
// The display modes, sprites and frame bitmap are in v9938_render.cpp, the
// command engine in v9938_commands.cpp.
//
// The two chips share everything; the V9958 adds the horizontal scroll
// registers R#25 to R#27, reports itself as chip 2 in S#1 and has the YJK
// colour modes.

#include "v9938.h"
#include "v9938_internal.h"

#include "device/diexec.h"
#include "emucore.h"
#include "osdlib.h"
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

using namespace v99x8;

namespace {

// the last register a write mask applies to: R#28 to R#46 are stored whole
constexpr int LAST_MASKED_REGISTER = v99x8_device::R_HSCROLL_FINE;

// a value written to R#0 to R#27 keeps only these bits
constexpr u8 s_reg_mask[LAST_MASKED_REGISTER + 1] = {
	0x7e, 0x7b, 0x7f, 0xff, 0x3f, 0xff, 0x3f, 0xff, 0xfb, 0xbf, 0x07, 0x03, 0xff, 0xff,
	0x07, 0x0f, 0x0f, 0xbf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x7f, 0x3f, 0x07 };

// the power-on palette: 3-bit green, red and blue of entries 0 to 15
constexpr u8 s_default_palette[16][3] = {
	{ 0, 0, 0 }, { 0, 0, 0 }, { 6, 1, 1 }, { 7, 3, 3 }, { 1, 1, 7 }, { 3, 2, 7 }, { 1, 5, 1 }, { 6, 2, 7 },
	{ 1, 7, 1 }, { 3, 7, 3 }, { 6, 6, 1 }, { 6, 6, 4 }, { 4, 1, 1 }, { 2, 6, 5 }, { 5, 5, 5 }, { 7, 7, 7 } };

// the control port's second byte: bit 7 set writes a register (with bit 6
// also set the pair means nothing), clear sets the address, for reading
// unless bit 6 is set
constexpr u8 CONTROL_REGISTER_WRITE = 0x80;
constexpr u8 CONTROL_WRITE_SETUP = 0x40;     // an address for writing; with bit 7, an ignored pair

// the crystal the frame periods are counted in
constexpr u32 CRYSTAL_CLOCK = 21'477'272;

// the frame: lines per frame, the last lines that are not rendered, the
// first line of the active display (10 lines earlier with LN), the last
// display line a line interrupt can match, and the active display's lines
constexpr int LINES_NTSC = 262;
constexpr int LINES_PAL = 313;
constexpr int BLANKING_LINES = 16;
constexpr int DISPLAY_START_NTSC = 26;
constexpr int DISPLAY_START_PAL = 53;
constexpr int LN_START_EARLIER = 10;
constexpr int LAST_MATCH_NTSC = 244;
constexpr int LAST_MATCH_NTSC_LN = 234;
constexpr int LAST_MATCH_PAL = 255;
constexpr int ACTIVE_LINES = 192;
constexpr int ACTIVE_LINES_LN = 212;

// the CPU address latch holds VRAM address bits 0 to 13
constexpr u16 ADDRESS_LATCH_MASK = 0x3fff;

// work units the engine gets every line
constexpr int LINE_BUDGET = 13662;

// frame periods in attoseconds: 1368 x 262 and 1368 x 313 cycles of the
// chip's 21477272 Hz crystal, whatever clock the device is given
constexpr attoseconds_t FRAME_PERIOD_NTSC = 16'688'154'612'681'866LL;
constexpr attoseconds_t FRAME_PERIOD_PAL = 19'936'611'941'065'620LL;

// 128 KB of main VRAM and 64 KB of expansion RAM in an 18-bit space
constexpr offs_t VRAM_SPACE_MASK = 0x3ffff;
constexpr offs_t EXPANSION_RAM = 0x20000;    // where the expansion RAM starts
constexpr offs_t VRAM_END = 0x30000;          // one past the expansion RAM's end
constexpr offs_t EXPANSION_RAM_SIZE = 0x10000;

void vram_map(address_map &map)
{
	map.global_mask(VRAM_SPACE_MASK);
	map(0x00000, VRAM_END - 1).ram();
}

// the name of the tap that marks the picture changed on every VRAM write
constexpr char PICTURE_TAP[] = "picture";

// after a write the line timer fires on each of this many lines
constexpr int LINES_ONE_BY_ONE = 16;

// the line timer's parameter: the lines ahead in its low 16 bits, the
// lines still to fire one by one above them
constexpr s32 TIMER_LINES_MASK = 0xffff;
constexpr int TIMER_ONE_BY_ONE_SHIFT = 16;
constexpr s32 timer_param(int lines_ahead, int one_by_one) { return lines_ahead | (one_by_one << TIMER_ONE_BY_ONE_SHIFT); }

} // anonymous namespace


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

	// only an update that is the chip's own may swap bitmaps with the
	// screen: another may draw into the screen's bitmap itself
	if (!scr->has_screen_update())
	{
		scr->set_screen_update(screen_update_rgb32_delegate(*this, nullptr, VORN_FUNC(v99x8_device::screen_update)));
		m_own_screen_update = true;
	}
}

void v99x8_device::change_storage::operator()(u32 *p) const
{
	osd_release_reserved_memory(p, 2 * STATE_CHANGE_STORAGE * sizeof(u32));
}

void v99x8_device::reserved_storage::operator()(u32 *p) const
{
	osd_release_reserved_memory(p, STATE_PICTURE_ROWS_BYTES);
}

void v99x8_device::on_start()
{
	m_int_callback.bind_targets_or_nothing();
	// where the frame's changes are noted from the first one on
	m_state_change_storage.reset(static_cast<u32 *>(osd_reserve_zeroed_memory(2 * STATE_CHANGE_STORAGE * sizeof(u32))));
	if (!m_state_change_storage)
		throw std::bad_alloc();
	m_state_change_places = m_state_change_storage.get();
	m_state_change_values = m_state_change_storage.get() + STATE_CHANGE_STORAGE;

	m_vdp_ops_count = 1;
	m_command_step = nullptr;

	// the frame bitmap takes the screen's size; without a screen it stays
	// empty and nothing is drawn
	if (screen())
	{
		screen()->add_auto_resized_bitmap(m_bitmap);
		// rows whose latest pixels lie in a frame bitmap come back first
		m_screen_resizes = screen()->add_before_resize_notifier(delegate<void ()>([this] () { take_rows_back(); }, "v99x8_device::screen_resizes"));
		// a consumer who comes after frames nobody watched gets them drawn
		// from what the chip kept
		screen()->set_missed_frames_source(screen_device::missed_frames_delegate(
				[this] (screen_device &screen, int frames) { draw_undrawn_frames(screen, frames); }, "v99x8_device::missed_frames"));
	}

	// every write into VRAM, the chip's own or another's (a debugger, a
	// script), may change the picture; the chip's own stores that go in
	// place mark it themselves (vram_store)
	m_vram_memory = static_cast<u8 *>(space(AS_DATA).read_pointer(0));
	m_log.bind_run_serial(machine().scheduler().run_serial());
	m_picture_tap = space(AS_DATA).install_write_tap(0x00000, VRAM_SPACE_MASK, 0, PICTURE_TAP, tap_function<u8>([this] (offs_t address, u8 &data, u8)
	{
		if (address < VRAM_END)
			note_vram_change(address, data);
		picture_changed();
	}));
	m_vram_changes = space(AS_DATA).add_change_notifier(
			delegate<void (read_or_write)>([this] (read_or_write) { m_vram_in_place_stale = true; }, "v99x8_device::vram_changed"));

	// VRAM beyond the populated size reads as 0xFF
	space(AS_DATA).specific(m_vram);
	space(AS_DATA).set_unmap(0xff);
	for (offs_t address = m_vram_size; address < VRAM_END; address++)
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
	// what the lines of the frame under way drawn before the state's moment
	// were drawn from; optional, so that a state saved before they were
	// kept still loads (it holds none)
	machine().save().save_optional_pointer(this, name(), tag(), 0, m_state_change_storage.get(), STATE_CHANGES, "m_state_change_places");
	machine().save().save_optional_pointer(this, name(), tag(), 0, m_state_change_storage.get() + STATE_CHANGE_STORAGE, STATE_CHANGES, "m_state_change_values");
	machine().save().save_optional_item(this, name(), tag(), 0, m_state_change_count, "m_state_change_count", save_range::between(0, CHANGES_OVERFLOWED));
	machine().save().save_optional_item(this, name(), tag(), 0, m_state_frame.first_line, "m_state_frame.first_line", save_range::between(0, LINES_PAL - 1));
	machine().save().save_optional_item(this, name(), tag(), 0, m_state_frame.blink, "m_state_frame.blink");
	machine().save().save_optional_item(this, name(), tag(), 0, m_state_frame.offset_y, "m_state_frame.offset_y", save_range::between(-7, 8));
	machine().save().save_optional_item(this, name(), tag(), 0, m_state_frame.scanline_start, "m_state_frame.scanline_start", save_range::between(0, DISPLAY_START_PAL));
	machine().save().save_optional_item(this, name(), tag(), 0, m_state_frame.visible_y, "m_state_frame.visible_y");
	machine().save().save_optional_item(this, name(), tag(), 0, m_state_frame.status, "m_state_frame.status");
	// the frames before the one under way whose rows the bitmap still
	// shows; optional, so that a state saved before they were kept still
	// loads (it holds the frame under way alone)
	machine().save().save_optional_item(this, name(), tag(), 0, m_state_older_count, "m_state_older_count", save_range::between(0, STATE_OLDER_FRAMES), 2);
	for (u32 i = 0; i < STATE_OLDER_FRAMES; i++)
	{
		static char const *const names[STATE_OLDER_FRAMES][8] = {
			{ "m_state_older[0].first_line", "m_state_older[0].blink", "m_state_older[0].offset_y", "m_state_older[0].scanline_start",
			  "m_state_older[0].visible_y", "m_state_older[0].status", "m_state_older[0].lines", "m_state_older[0].changes" },
			{ "m_state_older[1].first_line", "m_state_older[1].blink", "m_state_older[1].offset_y", "m_state_older[1].scanline_start",
			  "m_state_older[1].visible_y", "m_state_older[1].status", "m_state_older[1].lines", "m_state_older[1].changes" } };
		state_frame &frame = m_state_older[i];
		machine().save().save_optional_item(this, name(), tag(), 0, frame.first_line, names[i][0], save_range::between(0, LINES_PAL - 1), 2);
		machine().save().save_optional_item(this, name(), tag(), 0, frame.blink, names[i][1], save_range(), 2);
		machine().save().save_optional_item(this, name(), tag(), 0, frame.offset_y, names[i][2], save_range::between(-7, 8), 2);
		machine().save().save_optional_item(this, name(), tag(), 0, frame.scanline_start, names[i][3], save_range::between(0, DISPLAY_START_PAL), 2);
		machine().save().save_optional_item(this, name(), tag(), 0, frame.visible_y, names[i][4], save_range(), 2);
		machine().save().save_optional_item(this, name(), tag(), 0, frame.status, names[i][5], save_range(), 2);
		machine().save().save_optional_item(this, name(), tag(), 0, frame.lines, names[i][6], save_range::between(0, LINES_PAL), 2);
		machine().save().save_optional_item(this, name(), tag(), 0, frame.changes, names[i][7], save_range::between(0, STATE_CHANGES), 2);
	}

	// the bitmap's rows, for a moment whose picture the changes cannot draw
	// again: their storage is there for every reader of the saved items
	// (a debugger's memory view, a script), zeroed by the host, whose pages
	// cost nothing until a state first writes the rows
	// (mapped for the chip alone: storage from the heap, which a machine
	// before this one used, would be cleared page by page)
	m_state_picture_rows.reset(static_cast<u32 *>(osd_reserve_zeroed_memory(STATE_PICTURE_ROWS_BYTES)));
	m_state_picture_rows_clear = true;
	if (!m_state_picture_rows)
		throw std::bad_alloc();
	machine().save().set_generation_on_demand(STATE_ROWS_GENERATION);
	machine().save().save_optional_pointer(this, name(), tag(), 0, m_state_picture_rows.get(), std::size_t(VTOTAL_PAL) * HVISIBLE, "m_state_picture_rows", save_range(), STATE_ROWS_GENERATION);
	machine().save().save_optional_item(this, name(), tag(), 0, m_state_picture_row_count, "m_state_picture_row_count", save_range::between(0, VTOTAL_PAL), STATE_ROWS_GENERATION);

	// earlier builds' states carried the frame bitmap's rows instead: such a
	// state is told from one of another machine
	machine().save().register_retired_item(name(), tag(), 0, "m_state_rows", 4, u32(VTOTAL_PAL) * HVISIBLE);
	machine().save().register_retired_item(name(), tag(), 0, "m_state_row_count", 4, 1);
	machine().save().add_load_check_callback(save_check_delegate(VORN_FUNC(v99x8_device::check_loaded_state), this));
	// a state holds the lines run up to its moment, whether or not the
	// pixels were watched (lines left to run later run the same then, and
	// those due at a save or load are run first), and what the lines of its
	// frame drawn before its moment were drawn from: a frame kept undrawn
	// stays kept.  The frames kept undrawn are this machine's, drawn before
	// a state replaces what they were drawn from.
	machine().save().add_before_save_callback(save_prepost_delegate([this] ()
	{
		catch_up_for_access();
		take_frame_changes();
		// the lists where the saved items are, and the places past those
		// noted cleared (all of them when the changes overflowed), so that
		// one moment always saves the same bytes
		state_changes_to_start();
		u32 const noted = (m_state_change_count <= STATE_CHANGES) ? m_state_change_count : 0;
		std::fill(m_state_change_places + noted, m_state_change_places + STATE_CHANGES, 0U);
		std::fill(m_state_change_values + noted, m_state_change_values + STATE_CHANGES, 0U);
		// and so are the slots of frames before that the state does not hold
		std::fill(m_state_older.begin(), m_state_older.end() - m_state_older_count, state_frame{});
		if (!state_changes_draw_picture())
		{
			// the changes cannot draw the picture again: the state carries
			// the rows, drawn first where frames were kept undrawn
			settle_undrawn_frames(true);
			store_state_rows();
			machine().save().write_generation(STATE_ROWS_GENERATION);
		}
		else
		{
			m_state_picture_row_count = 0;
			// a state that holds the rows' place anyway (a buffer of the
			// layout's full size) holds them cleared
			// (storage that holds nothing but zeros is left untouched)
			if (machine().save().writing_generations() >= STATE_ROWS_GENERATION && !m_state_picture_rows_clear)
			{
				std::fill_n(m_state_picture_rows.get(), std::size_t(VTOTAL_PAL) * HVISIBLE, 0U);
				m_state_picture_rows_clear = true;
			}
		}
	}, "v99x8_device::before_save"));
	// a state that carries the rows holds none of the running machine's
	// changes and frames, so that one picture always saves the same bytes
	machine().save().add_state_writing_callbacks(
			save_prepost_delegate([this] () { if (m_state_picture_row_count != 0) set_aside_state_changes(); }, "v99x8_device::before_writing"),
			save_prepost_delegate([this] () { put_back_state_changes(); }, "v99x8_device::after_writing"));
	machine().save().add_before_load_callback(save_prepost_delegate([this] ()
	{
		catch_up_for_access();
		settle_undrawn_frames(true);
		// a state without the frame's changes leaves none, one without the
		// frames before no frame before
		m_state_change_count = CHANGES_OVERFLOWED;
		m_state_older_count = 0;
		// (the state's lists are read where the saved items are)
		state_changes_to_start();
		// and one without the rows no rows (a state that holds their place
		// writes it)
		m_state_picture_row_count = 0;
		m_state_picture_rows_clear = false;
	}, "v99x8_device::before_load"));
}

void v99x8_device::on_reset()
{
	// the lines before the reset show what the chip held until then, and
	// the frames kept undrawn are drawn as nobody watches.  At a soft reset
	// the frame under way ends at the line the beam is at, and it and the
	// frame before stay among the frames before the next, their changes
	// noted (a state then draws the picture the next frame begins with
	// again, without the rows): the kept frames' are taken first, and the
	// reset's own changes of the registers and colours follow theirs.
	catch_up_for_access();
	// (the kept frames are taken unless the frame under way began before a
	// switch of the video standard)
	bool carry = m_booted && clock() != 0 && m_state_change_count <= STATE_CHANGES && m_scanline > m_state_frame.first_line
			&& (!m_log.keeping() || (!m_log.frames().empty() && m_log.frames().back().standard == m_standard_serial));
	if (carry && m_log.keeping())
		take_frame_changes();
	int const ended_at = m_scanline;
	int const height_before = m_height;
	settle_undrawn_frames(false);
	// what the log kept is drawn and let go: the frames' changes are noted
	m_state_frame.kept = false;
	for (state_frame &frame : m_state_older)
		frame.kept = false;
	if (carry)
		for (int reg = 0; reg < CONTROL_REGISTERS; reg++)
			if (m_cont_reg[reg] != 0)
				note_change(v99x8_video_log::CHANGE_REGISTER + u32(reg), m_cont_reg[reg]);

	m_offset_x = 8;
	m_offset_y = 0;
	m_visible_y = ACTIVE_LINES;
	load_default_palette();

	static constexpr u8 status_reset[STATUS_REGISTERS] = { 0x00, 0x00, 0x0c, 0x00, 0xfe, 0x00, 0xfc, 0x00, 0x00, 0x00 };
	std::copy(std::begin(status_reset), std::end(status_reset), m_stat_reg.begin());
	if (m_model == MODEL_V9958)
		m_stat_reg[S_LINE_ID] = S1_ID_V9958;
	m_cont_reg.fill(0);
	derive_from_registers();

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
		m_lines.set_next_line(machine().time() + m_line_period);
		arm_line_timer(0);
	}
	else
	{
		m_line_period = attotime::never;
		m_lines.set_next_line(attotime::never);
		m_lines.set_timer(attotime::never);
		m_timer_lines = 0;
		m_line_timer->arm(attotime::never);
	}
	apply_video_standard();
	compute_frame_geometry();
	// the frame from its first line on is kept anew; a soft reset that left
	// the frame's lines as they were carries the frames before
	m_log.forget();
	carry = carry && m_height == height_before && m_state_change_count <= STATE_CHANGES;
	if (carry)
	{
		m_state_frame.lines = ended_at;
		m_state_frame.status |= FRAME_ENDED_EARLY;
	}
	begin_frame_changes(0, carry);
	// the first frame after a boot begins on the cleared bitmap, which a
	// loading machine draws again without any frame before it
	if (!m_booted)
		m_state_frame.status |= FRAME_AFTER_BOOT;
	m_booted = true;
	if (m_pixels_unwatched && clock() != 0)
		begin_undrawn_frame(0, m_lines.next_line());
}

// a state whose geometry or mode is out of range would send the renderers
// outside their row or the frame bitmap: such a state is refused
std::string v99x8_device::check_loaded_state()
{
	if (m_mode < 0 || m_mode >= MODE_COUNT)
		return util::string_format("%s: display mode %d out of range", tag(), m_mode);
	if (m_offset_x < 0 || m_offset_x > 16)
		return util::string_format("%s: horizontal offset %d out of range", tag(), m_offset_x);
	if (m_height != LINES_NTSC && m_height != LINES_PAL)
		return util::string_format("%s: frame height %d is neither 262 nor 313", tag(), m_height);
	if (m_scanline < 0 || m_scanline >= m_height)
		return util::string_format("%s: line %d outside the frame", tag(), m_scanline);
	if (m_vblank_start != m_height - BLANKING_LINES)
		return util::string_format("%s: blanking start %d does not fit the frame", tag(), m_vblank_start);
	if (m_scanline_start < 0 || m_scanline_start > DISPLAY_START_PAL)
		return util::string_format("%s: display start %d out of range", tag(), m_scanline_start);
	if (m_visible_y != ACTIVE_LINES && m_visible_y != ACTIVE_LINES_LN)
		return util::string_format("%s: %d visible lines", tag(), m_visible_y);
	if (m_mmc.CM > CMD_HMMC)
		return util::string_format("%s: command %d out of range", tag(), m_mmc.CM);
	if (m_state_picture_row_count != 0 && m_state_change_count <= STATE_CHANGES)
		return util::string_format("%s: the frame's rows beside %u changes that draw them", tag(), m_state_change_count);
	if (m_state_change_count <= STATE_CHANGES && older_frame_changes() > m_state_change_count)
		return util::string_format("%s: the frames before the one under way hold %u changes of %u", tag(), older_frame_changes(), m_state_change_count);
	// a frame's visible lines place the retrace that its drawing again
	// moves, as the chip's own registers do
	if (m_state_change_count <= STATE_CHANGES && m_state_frame.visible_y != ACTIVE_LINES && m_state_frame.visible_y != ACTIVE_LINES_LN)
		return util::string_format("%s: the frame under way of %d visible lines", tag(), m_state_frame.visible_y);
	for (u32 i = STATE_OLDER_FRAMES - m_state_older_count; i < STATE_OLDER_FRAMES; i++)
	{
		if (m_state_older[i].visible_y != ACTIVE_LINES && m_state_older[i].visible_y != ACTIVE_LINES_LN)
			return util::string_format("%s: a frame before the one under way of %d visible lines", tag(), m_state_older[i].visible_y);
		// (one a soft reset ended early ran fewer)
		bool const early = m_state_older[i].status & FRAME_ENDED_EARLY;
		if (early ? (m_state_older[i].lines < 1 || m_state_older[i].lines > LINES_PAL)
				: (m_state_older[i].lines != LINES_NTSC && m_state_older[i].lines != LINES_PAL))
			return util::string_format("%s: a frame before the one under way of %d lines", tag(), m_state_older[i].lines);
		if (m_state_older[i].first_line >= m_state_older[i].lines)
			return util::string_format("%s: a frame before the one under way begins at line %d of %d", tag(), m_state_older[i].first_line, m_state_older[i].lines);
	}
	if (m_state_change_count <= STATE_CHANGES)
		for (u32 i = 0; i < m_state_change_count; i++)
		{
			u32 const what = m_state_change_places[i] & CHANGE_WHAT_MASK;
			bool const known = what < VRAM_END
					|| (what >= v99x8_video_log::CHANGE_REGISTER && what < v99x8_video_log::CHANGE_REGISTER + CONTROL_REGISTERS)
					|| (what >= v99x8_video_log::CHANGE_PEN && what < v99x8_video_log::CHANGE_PEN + PALETTE_SIZE);
			if (!known)
				return util::string_format("%s: change %u of the frame under way names nothing the lines are drawn from (%u)", tag(), i, what);
		}
	return std::string();
}

void v99x8_device::on_after_load()
{
	// the line timer's time and parameter give the time of the next line
	// to render
	m_lines.set_timer(m_line_timer->expire());
	m_timer_lines = m_line_timer->param() & TIMER_LINES_MASK;
	m_lines_one_by_one = m_line_timer->param() >> TIMER_ONE_BY_ONE_SHIFT;
	m_line_period = clock() ? time_of_clocks(LINE_CLOCKS) : attotime::never;
	if (!m_lines.timer().is_never() && m_timer_lines > 0)
		m_lines.set_next_line(m_lines.timer() - m_line_period * u32(m_timer_lines));
	else
		m_lines.set_next_line(m_lines.timer());
	restore_pending_step();
	derive_from_registers();
	rebuild_pens();
	picture_changed();
	if (screen() && screen()->height() != (m_pal_ntsc ? VTOTAL_PAL : VTOTAL_NTSC))
		apply_video_standard();
	// the frames before the load were drawn before it; the lines the
	// state's frame had drawn before its moment are drawn again from what
	// the state says they were drawn from (redraw_state_lines), or are the
	// rows it carries instead
	restore_state_rows();
	m_log.forget();
	redraw_state_lines();
}


//**************************************************************************
//  VIDEO MEMORY
//**************************************************************************

inline void v99x8_device::advance_address()
{
	m_address_latch = (m_address_latch + 1) & ADDRESS_LATCH_MASK;
	if (m_address_latch == 0 && (m_cont_reg[R_MODE0] & R0_M4M5))
		m_cont_reg[R_VRAM_BANK] = (m_cont_reg[R_VRAM_BANK] + 1) & 7;
}

// the next byte for the data port's read-ahead
u8 v99x8_device::cpu_fetch()
{
	offs_t address = cpu_address();
	u8 data;
	if (m_cont_reg[R_ARG] & ARG_MXC)
	{
		// expansion RAM: no interleave, only its 64 KB
		if (interleaved())
			address >>= 1;
		data = (m_vram_size > EXPANSION_RAM && !(address & EXPANSION_RAM_SIZE)) ? vram_read(address + EXPANSION_RAM) : 0xff;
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

// where a byte the processor sends lands in VRAM, or NO_STORE when it lands
// nowhere (unpopulated VRAM keeps its 0xFF)
inline offs_t v99x8_device::cpu_store_address() const
{
	offs_t address = cpu_address();
	if (m_cont_reg[R_ARG] & ARG_MXC)
	{
		// expansion RAM: no interleave, only its 64 KB
		if (interleaved())
			address >>= 1;
		return (m_vram_size > EXPANSION_RAM && !(address & EXPANSION_RAM_SIZE)) ? address + EXPANSION_RAM : NO_STORE;
	}
	if (interleaved())
		address = (address >> 1) | ((address & 1) << 16);
	return (address < m_vram_size) ? address : NO_STORE;
}

// VRAM's write side holds one handler over the whole of it, the picture tap
// over the RAM, and the RAM reads from one block: a store in place then does
// what the store through the space does.  Anything else in front of it (a
// watchpoint, another tap, other memory) takes every store through the
// space.
void v99x8_device::find_vram_in_place()
{
	m_vram_in_place_stale = false;
	m_vram_in_place = nullptr;
	address_space &vram = space(AS_DATA);
	// the read side: one handler, the RAM, over the whole of VRAM
	m_vram_reads_plain = false;
	handler_entry const *reads = nullptr;
	bool one_reader = true;
	for (memory_entry const &entry : vram.dump_maps().first)
	{
		if (entry.start >= VRAM_END)
			continue;
		if (reads == nullptr)
		{
			reads = entry.entry;
			one_reader = entry.start == 0 && reads->plain_memory_base() == m_vram_memory;
		}
		else if (entry.entry != reads)
			one_reader = false;
	}
	m_vram_reads_plain = reads && one_reader;
	handler_entry const *front = nullptr;
	std::shared_ptr<emu::detail::memory_passthrough_handler_impl> const picture_tap = m_picture_tap.impl();
	for (memory_entry const &entry : vram.dump_maps().second)
	{
		if (entry.start >= VRAM_END)
			continue;
		if (entry.start > 0 && front == nullptr)
			return;
		if (front == nullptr)
		{
			// the chip's own picture tap, straight in front of VRAM's memory
			front = entry.entry;
			handler_entry const *const behind = front->passthrough_next();
			if (!picture_tap || front->passthrough_owner() != picture_tap.get() || !behind || behind->plain_memory_base() != m_vram_memory)
				return;
		}
		else if (entry.entry != front)
			return;
	}
	u8 *const base = static_cast<u8 *>(vram.read_pointer(0));
	if (front && base && vram.read_pointer(VRAM_END - 1) == base + VRAM_END - 1)
		m_vram_in_place = base;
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
	case PORT_VRAM: data = vram_port_r(); break;
	case PORT_CONTROL: data = status_port_r(); break;
	default: data = 0xff; break;
	}
	if (!machine().side_effects_disabled())
		after_port_read();
	return data;
}

void v99x8_device::write(offs_t offset, u8 data)
{
	// the data port (hot path: every byte of a block transfer into VRAM).
	// A byte VRAM already holds changes nothing any line sees, nor anything
	// the line timer plans for: only the address moves on.  While a command
	// runs, the lines due may write VRAM themselves, and the data port
	// finds out once they have run.
	if ((offset & 3) == PORT_VRAM) [[likely]]
	{
		offs_t const address = cpu_store_address();
		if (address != NO_STORE && vram_holds(address, data) && !m_command_step && !m_catch_up_every_write) [[likely]]
		{
			m_cmd_write_first = 0;
			advance_address();
		}
		else if (address != NO_STORE && m_vram_in_place && !lines_due_read_vram() && !m_catch_up_every_write)
		{
			// a byte that changes VRAM while no line due reads it: stored
			// in place (and kept, in a frame nobody watches), as
			// vram_port_w stores it
			m_cmd_write_first = 0;
			u8 &byte = m_vram_in_place[address];
			note_change(address, byte);
			byte = data;
			picture_changed();
			advance_address();
		}
		else
			vram_port_w(address, data);
		return;
	}
	// a write that changes nothing the lines due see nor anything the line
	// timer plans for leaves those lines to run later, as they would have
	// run the same before it
	if (changes_nothing_lines_see(offset & 3, data)) [[likely]]
	{
		switch (offset & 3)
		{
		case PORT_CONTROL: control_port_w(data); break;
		case PORT_PALETTE: palette_port_w(data); break;
		case PORT_REGISTER: register_port_w(data); break;
		}
		return;
	}
	catch_up_for_access();
	switch (offset & 3)
	{
	case PORT_CONTROL: control_port_w(data); break;
	case PORT_PALETTE: palette_port_w(data); break;
	case PORT_REGISTER: register_port_w(data); break;
	}
	after_port_write();
}

// A run of reads of the data port, taken as read takes each: while no line
// is due neither the catch-up before a read nor the one after it renders
// any, and each read gives the byte read ahead and fetches the next, none
// of it looking at the time.  The fetches are the run's only accesses
// anyone could see: VRAM's read side must hold nothing but its RAM (no tap
// or watchpoint).
u32 v99x8_device::read_run(offs_t offset, u8 *data, int step, u32 count)
{
	if ((offset & 3) != PORT_VRAM || m_lines.next_line() < m_lines.timer() || machine().side_effects_disabled())
		return 0;
	if (m_vram_in_place_stale) [[unlikely]]
		find_vram_in_place();
	if (!m_vram_reads_plain)
		return 0;
	for (u32 i = 0; i < count; ++i, data += step)
	{
		*data = m_read_ahead;
		m_read_ahead = cpu_fetch();
	}
	if (count)
		m_cmd_write_first = 0;
	return count;
}

// A run of bytes for the data port, taken as write takes each: while no
// command runs and nobody asked for the lines on every write, a byte VRAM
// already holds, or one landing nowhere, only moves the address on, and a
// byte that changes it is stored in place while the lines due do not read
// VRAM, or while no line is due and the timer already fires on the next
// line as a write plans it (then catching up and planning anew change
// nothing, and no line passes before the timer ends the slice), none of it
// looking at the time.  A frame kept undrawn keeps each stretch of the run
// whole, each byte at its round's time, when the processor tells how far
// apart its rounds are; else only the run's first byte, which comes now,
// and a later byte that changes VRAM comes as a write of its own, at its
// own time.  The run ends before the first byte that would have the lines
// caught up or planned anew, or be kept at a time of its own (or when
// VRAM is not stored in place, whose stores others see); the picture is
// marked changed once for the bytes stored, as a mark looked at only after
// the run.
u32 v99x8_device::write_run(offs_t offset, u8 const *data, int step, u32 count)
{
	if ((offset & 3) != PORT_VRAM || m_command_step || m_catch_up_every_write)
		return 0;
	if (m_vram_in_place_stale) [[unlikely]]
		find_vram_in_place();
	u8 *const vram = m_vram_in_place;
	if (!vram)
		return 0;
	bool const settled = m_lines.next_line() >= m_lines.timer()
			&& (m_lines.next_line().is_never() || (m_lines_one_by_one == LINES_ONE_BY_ONE && m_timer_lines == 0));
	bool const unread = !lines_due_read_vram();
	bool const linear = !(m_cont_reg[R_ARG] & ARG_MXC) && !interleaved();
	// a first byte that changes VRAM where none may be stored (the lines
	// due must run first, as while the picture is drawn) ends the run
	// before it begins: looked at first, since a processor may ask for a
	// run that begins with such a byte at every line
	if (!settled && !unread && linear)
	{
		offs_t const address = cpu_address();
		if (address < m_vram_size && vram[address] != *data)
			return 0;
	}
	// the rounds' times while a frame is kept: the first round's, and the
	// time from one to the next
	run_rounds rounds;
	if (m_log.keeping())
	{
		device_execute_interface const *const cpu = machine().scheduler().currently_executing();
		if (cpu && cpu->run_round_cycles())
		{
			rounds.first = now_limit();
			rounds.round = cpu->device().attoseconds_per_clock() * attoseconds_t(cpu->convert_cycles_to_clocks(cpu->run_round_cycles()));
		}
	}
	bool const timed = m_log.keeping() && rounds.round > 0;
	rounds.stores = settled || (unread && (!m_log.keeping() || timed));
	rounds.stores_first = rounds.stores || unread;
	if (!linear)
		return write_run_mapped(vram, data, step, count, rounds);
	// linear VRAM: stretches of consecutive addresses, each up to where the
	// address latch wraps (a bitmap mode then carries into R#14)
	bool changed = false;
	u32 taken = 0;
	while (taken < count)
	{
		offs_t const latch = m_address_latch;
		offs_t const address = cpu_address();
		u32 const stretch = std::min<u32>(count - taken, ADDRESS_LATCH_MASK + 1 - latch);
		// the bytes that land in VRAM; the rest land nowhere
		u32 const landing = (address < m_vram_size) ? std::min<u32>(stretch, m_vram_size - address) : 0;
		u8 *const at = vram + address;
		u32 done = 0;
		if (timed && rounds.stores && landing)
		{
			// the stretch from its first byte that changes VRAM to its last
			// kept whole, each byte at its round's time (hot path: every
			// stretch of a port run a frame nobody watches gets)
			u8 const *from = data;
			u32 low = 0;
			while (low < landing && at[low] == *from)
			{
				++low;
				from += step;
			}
			if (low < landing)
			{
				u32 high = landing - 1;
				for (u8 const *last = data + std::ptrdiff_t(step) * std::ptrdiff_t(high); at[high] == *last; last -= step)
					--high;
				if (!keep_run(address + low, high - low + 1, rounds.first + attotime(0, rounds.round * attoseconds_t(taken + low)), rounds.round)) [[unlikely]]
					return taken;
				if (step == 1) [[likely]]
					std::memcpy(at + low, from, high - low + 1);
				else
					for (u32 i = low; i <= high; ++i, from += step)
						at[i] = *from;
				changed = true;
			}
			data += std::ptrdiff_t(step) * std::ptrdiff_t(landing);
			done = landing;
		}
		else
			done = store_stretch(at, address, data, step, landing, taken == 0 ? rounds.stores_first : rounds.stores, rounds.stores, changed);
		if (done == landing)
		{
			data += std::ptrdiff_t(step) * std::ptrdiff_t(stretch - landing);
			done = stretch;
		}
		taken += done;
		offs_t const end = latch + done;
		m_address_latch = u16(end & ADDRESS_LATCH_MASK);
		if (end > ADDRESS_LATCH_MASK && (m_cont_reg[R_MODE0] & R0_M4M5))
			m_cont_reg[R_VRAM_BANK] = (m_cont_reg[R_VRAM_BANK] + 1) & 7;
		if (done < stretch)
			break;
	}
	if (taken)
		m_cmd_write_first = 0;
	if (changed)
		picture_changed();
	return taken;
}

// A stretch of a port run into linear VRAM from `address` (in place at
// `at`), taken byte by byte with each change noted as a write notes it, up
// to the first byte that changes VRAM where the run may store none (its
// first byte may be stored where the later ones may not); moves `data` past
// the bytes taken and returns how many.  Out of line: the run's kept
// stretches do without it.
u32 v99x8_device::store_stretch(u8 *at, offs_t address, u8 const *&data, int step, u32 landing, bool stores_first, bool stores, bool &changed)
{
	u32 done = 0;
	for (; done < landing; ++done, data += step)
		if (at[done] != *data)
		{
			if (!(done == 0 ? stores_first : stores))
				break;
			note_change(address + done, at[done]);
			at[done] = *data;
			changed = true;
		}
	return done;
}

// A port run into VRAM whose addresses do not follow one another (the
// interleaved modes) or into the expansion RAM, byte by byte; while a frame
// is kept undrawn and a line is due, a byte at its round's time.  Out of
// line: the linear run does without it.
u32 v99x8_device::write_run_mapped(u8 *vram, u8 const *data, int step, u32 count, run_rounds const &rounds)
{
	bool const timed = m_log.keeping() && rounds.round > 0;
	bool changed = false;
	u32 taken = 0;
	for (; taken < count; ++taken, data += step)
	{
		offs_t const address = cpu_store_address();
		if (address != NO_STORE && vram[address] != *data)
		{
			if (!(taken == 0 ? rounds.stores_first : rounds.stores))
				break;
			if (m_log.keeping())
			{
				if (timed && m_lines.next_line() < m_lines.timer())
					keep_change_at(address, vram[address], std::min(rounds.first + attotime(0, rounds.round * attoseconds_t(taken)), m_lines.timer()));
				else
					keep_change(address, vram[address]);
			}
			else
				note_change(address, vram[address]);
			vram[address] = *data;
			changed = true;
		}
		advance_address();
	}
	if (taken)
		m_cmd_write_first = 0;
	if (changed)
		picture_changed();
	return taken;
}

// What a write to the control, palette or register port changes that the
// lines can see: an address set up for reading, when a command may write
// the byte it fetches at once; a register given another value or a palette
// entry always.  The first byte of a control or palette pair, an address
// set up for writing and a register given the value it holds change nothing
// they do, and nothing the line timer plans for (the pointer R#17 moving on
// is not seen by the lines).
inline bool v99x8_device::changes_nothing_lines_see(int port, u8 data) const
{
	if (m_catch_up_every_write) [[unlikely]]
		return false;
	auto const unchanged = [this] (int reg, u8 value) { return reg <= LAST_MASKED_REGISTER && (value & s_reg_mask[reg]) == m_cont_reg[reg]; };
	switch (port)
	{
	case PORT_CONTROL:
		if (!m_cmd_write_first)
			return true;
		if (data & CONTROL_REGISTER_WRITE)
			return (data & CONTROL_WRITE_SETUP) || unchanged(data & R17_REGISTER, m_cmd_write);
		return (data & CONTROL_WRITE_SETUP) || !m_command_step;
	case PORT_PALETTE:
		return !m_pal_write_first;
	case PORT_REGISTER:
	{
		int const reg = m_cont_reg[R_REGISTER_POINTER] & R17_REGISTER;
		return reg == R_REGISTER_POINTER || unchanged(reg, data);
	}
	default:
		return false;
	}
}

// Whether the lines due before the line timer's read VRAM: a command runs,
// they are drawn, or the sprite unit looks at them.  They all lie in the
// frame the timer's line belongs to, which is never past the frame's last
// line, so the frame's start (as the count wrapped) decided whether they
// are drawn; from the frame's first line on they are caught up anyway.  A frame kept undrawn needs no catch-up either: a change
// is kept with the time a catch-up would have run the lines before (now_limit).
inline bool v99x8_device::lines_due_read_vram() const
{
	return m_command_step || !m_pixels_unwatched || m_scanline == 0 || sprite_unit_on();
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

// A byte for the data port that VRAM may not hold yet, at the address it
// lands at (NO_STORE: beyond the populated VRAM, where it changes nothing).
// A byte that changes VRAM first has the lines due run when they read VRAM.
void v99x8_device::vram_port_w(offs_t address, u8 data)
{
	m_cmd_write_first = 0;
	bool const changes = address != NO_STORE && !vram_holds(address, data);
	if ((changes && lines_due_read_vram()) || m_command_step || m_catch_up_every_write)
	{
		catch_up_for_access();
		if (address != NO_STORE && !vram_holds(address, data))
			vram_store(address, data);
		advance_address();
		after_port_write();
		return;
	}
	if (changes)
	{
		// the look for a change found VRAM in place, or found it not there
		if (m_vram_in_place) [[likely]]
		{
			note_change(address, m_vram_in_place[address]);
			m_vram_in_place[address] = data;
			picture_changed();
		}
		else
			vram_write(address, data);
	}
	advance_address();
}

void v99x8_device::control_port_w(u8 data)
{
	if (!m_cmd_write_first)
	{
		m_cmd_write = data;
		m_cmd_write_first = 1;
		return;
	}

	if (data & CONTROL_REGISTER_WRITE)
	{
		// register write; with bit 6 also set the pair means nothing
		if (!(data & CONTROL_WRITE_SETUP))
			store_register(data & R17_REGISTER, m_cmd_write);
	}
	else
	{
		m_address_latch = ((data << 8) | m_cmd_write) & ADDRESS_LATCH_MASK;
		// a read set-up fetches the first byte at once
		if (!(data & CONTROL_WRITE_SETUP))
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

	int const entry = m_cont_reg[R_PALETTE_POINTER] & 0x0f;
	m_pal_reg[entry * 2] = m_pal_write & 0x77;
	m_pal_reg[entry * 2 + 1] = data & 0x07;
	set_palette_entry(entry, (m_pal_write >> 4) & 7, data & 7, m_pal_write & 7);
	m_cont_reg[R_PALETTE_POINTER] = (m_cont_reg[R_PALETTE_POINTER] + 1) & 0x0f;
	m_pal_write_first = 0;
}

void v99x8_device::register_port_w(u8 data)
{
	int const reg = m_cont_reg[R_REGISTER_POINTER] & R17_REGISTER;
	// the pointer register itself cannot be reached this way
	if (reg != R_REGISTER_POINTER)
		store_register(reg, data);
	if (!(m_cont_reg[R_REGISTER_POINTER] & R17_AII))
		m_cont_reg[R_REGISTER_POINTER] = (m_cont_reg[R_REGISTER_POINTER] + 1) & R17_REGISTER;
}

void v99x8_device::store_register(int reg, u8 data)
{
	if (reg <= LAST_MASKED_REGISTER)
	{
		data &= s_reg_mask[reg];
		if (m_cont_reg[reg] == data)
			return;
	}
	if (reg > R_CMD)
	{
		logerror("Attempted to write to non-existent R#%d\n", reg);
		return;
	}
	// all but the pointers and the address (R#14 to R#17) shape the picture
	if (reg <= LAST_MASKED_REGISTER && (reg < R_VRAM_BANK || reg > R_REGISTER_POINTER))
	{
		note_change(v99x8_video_log::CHANGE_REGISTER + u32(reg), m_cont_reg[reg]);
		picture_changed();
	}

	switch (reg)
	{
	case R_MODE0:
	case R_MODE1:
		m_cont_reg[reg] = data;
		select_display_mode();
		update_interrupt_line();
		break;

	case R_DISPLAY_ADJUST:
		m_cont_reg[reg] = data;
		derive_from_registers();
		break;

	case R_STATUS_POINTER:
		m_pal_write_first = 0;
		break;

	case R_V9958_MODE:
	case R_HSCROLL_COLUMN:
	case R_HSCROLL_FINE:
		if (m_model == MODEL_V9938)
		{
			logerror("Attempting to write %02xh to R#%d (invalid on v9938)\n", data, reg);
			data = 0;
		}
		else if (reg == R_V9958_MODE)
		{
			m_cont_reg[reg] = data;
			derive_from_registers();
		}
		break;

	case R_CLR:
		m_stat_reg[S_RETRACE_COMMAND] &= ~S2_TR;
		m_cont_reg[R_CLR] = m_stat_reg[S_COLOUR] = data;
		run_command_step();
		break;

	case R_CMD:
		start_command(data);
		break;
	}
	m_cont_reg[reg] = data;
}

u8 v99x8_device::status_port_r()
{
	int const reg = m_cont_reg[R_STATUS_POINTER] & 0x0f;
	if (machine().side_effects_disabled())
		return (reg >= STATUS_REGISTERS) ? 0xff : m_stat_reg[reg];

	m_cmd_write_first = 0;
	if (reg >= STATUS_REGISTERS)
		return 0xff;

	bool const mouse = (m_cont_reg[R_MODE2] & (R8_MS | R8_LP)) == R8_MS;
	u8 data;
	switch (reg)
	{
	case S_FRAME_SPRITES:
		data = m_stat_reg[S_FRAME_SPRITES];
		m_stat_reg[S_FRAME_SPRITES] &= ~(S0_F | S0_5S | S0_C);
		break;

	case S_LINE_ID:
		data = m_stat_reg[S_LINE_ID];
		m_stat_reg[S_LINE_ID] &= ~S1_FH;
		if (mouse)
			data = (data & ~S1_BUTTONS) | (m_button_state & S1_BUTTONS);
		break;

	case S_RETRACE_COMMAND:
		// the horizontal retrace flag is not timed: it reads as noise
		m_stat_reg[S_RETRACE_COMMAND] = (m_stat_reg[S_RETRACE_COMMAND] & ~S2_HR) | ((machine().random_number() & 1) ? S2_HR : 0);
		data = m_stat_reg[S_RETRACE_COMMAND];
		break;

	case S_COLLISION_X:
		if (mouse)
		{
			data = m_mx_delta & 0xff;
			m_mx_delta = 0;
		}
		else
			data = m_stat_reg[S_COLLISION_X];
		break;

	case S_COLLISION_Y:
		if (mouse)
		{
			data = m_my_delta & 0xff;
			m_my_delta = 0;
		}
		else
			data = m_stat_reg[S_COLLISION_Y];
		break;

	case S_COLOUR:
		m_stat_reg[S_RETRACE_COMMAND] &= ~S2_TR;
		data = m_stat_reg[S_COLOUR];
		run_command_step();
		m_stat_reg[S_COLOUR] = m_cont_reg[R_CLR];
		break;

	default:
		data = m_stat_reg[reg];
		break;
	}
	update_interrupt_line();
	return data;
}

// the interrupt output's level from the flags and their enables
inline u8 v99x8_device::interrupt_level() const
{
	bool const frame = (m_cont_reg[R_MODE1] & R1_IE0) && (m_stat_reg[S_FRAME_SPRITES] & S0_F);
	bool const line = (m_cont_reg[R_MODE0] & R0_IE1) && (m_stat_reg[S_LINE_ID] & S1_FH);
	return (frame || line) ? 1 : 0;
}

void v99x8_device::update_interrupt_line()
{
	// the line is driven when its level changes, not on every video line:
	// each drive reaches the processor's input as an event of its own
	u8 const state = interrupt_level();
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
	m_button_state = buttons & S1_BUTTONS;
}


//**************************************************************************
//  PALETTE
//**************************************************************************

void v99x8_device::set_palette_entry(int entry, int red, int green, int blue)
{
	rgb_t colour(entry == 0 ? 0x00 : 0xff, level3(red), level3(green), level3(blue));
	note_change(v99x8_video_log::CHANGE_PEN + u32(entry), m_pens[entry]);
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
		m_pens[PEN_FIXED + i] = colour;
		set_pen_color(PEN_FIXED + i, colour);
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
//  LINE TIMING
//**************************************************************************

// the screen's size and frame period for the current video standard
void v99x8_device::apply_video_standard()
{
	bool const pal = m_pal_ntsc != 0;
	// the screen's new size leaves the frame bitmap to be drawn afresh; the
	// frames kept undrawn stay kept, each with its own line count and
	// geometry, and are drawn when a consumer comes
	picture_changed();
	m_height = pal ? LINES_PAL : LINES_NTSC;
	m_vblank_start = m_height - BLANKING_LINES;
	if (screen_device *const scr = screen())
	{
		int const rows = pal ? VTOTAL_PAL : VTOTAL_NTSC;
		pixel_rect const visible(0, HVISIBLE - 1, VBORDER_TOP, VBORDER_TOP + (pal ? VVISIBLE_PAL : VVISIBLE_NTSC) - 1);
		scr->set_timing(HTOTAL, rows, visible, pal ? FRAME_PERIOD_PAL : FRAME_PERIOD_NTSC);
	}
	if (pal)
		clear_rows_ntsc_never_draws();
}

// The rows of the lines an NTSC frame never draws, which PAL shows, are
// black from a switch to PAL until a PAL frame draws them: what they show
// does not depend on when the chip last ran in PAL.  The frames drawn again
// after a load or for a consumer who came late clear them at the same
// switch (draw_kept_frames).
void v99x8_device::clear_rows_ntsc_never_draws()
{
	if (!m_bitmap.valid() || m_bitmap.width() < HVISIBLE)
		return;
	for (int y = 2 * (LINES_NTSC - BLANKING_LINES); y < std::min<int>(m_bitmap.height(), int(m_row_versions.size())); y++)
	{
		std::fill_n(&m_bitmap.pix(y), HVISIBLE, 0U);
		m_row_sources[y] = row_source{ 0, 0 };
		m_row_versions[y] = m_held_versions[y] = ++m_row_version;
	}
}

// where the active display starts and how long it is, from R#9 and R#18
void v99x8_device::compute_frame_geometry()
{
	bool const pal = m_pal_ntsc != 0;
	bool const ln = m_cont_reg[R_MODE3] & R9_LN;
	m_offset_y = -nibble_signed(m_cont_reg[R_DISPLAY_ADJUST] >> 4);
	m_scanline_start = (pal ? DISPLAY_START_PAL : DISPLAY_START_NTSC) - (ln ? LN_START_EARLIER : 0);
	m_scanline_max = pal ? LAST_MATCH_PAL : (ln ? LAST_MATCH_NTSC_LN : LAST_MATCH_NTSC);
	m_visible_y = ln ? ACTIVE_LINES_LN : ACTIVE_LINES;
}

// once a frame: R#13 gives the on and off times in units of 10 frames
void v99x8_device::step_blink()
{
	u8 const r13 = m_cont_reg[R_BLINK_PERIOD];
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
	while (m_lines.next_line() <= m_lines.timer())
		advance_lines(m_lines.timer(), true);
	if (m_lines_one_by_one > 0)
		m_lines_one_by_one--;
	arm_line_timer(timer_on_next_line() ? 0 : lines_to_next_event());
}

// The timer fires on every line for a while after a write, and while
// a drawing command runs: its VRAM writes then come line by line, as a
// debugger or a script that reads VRAM directly expects them.
bool v99x8_device::timer_on_next_line() const
{
	return m_lines_one_by_one > 0 || m_timer_on_every_line || (m_stat_reg[S_RETRACE_COMMAND] & S2_CE);
}

// The lines the timer would have rendered before the given time, short of
// the timer's own line, which is rendered when the timer fires.
void v99x8_device::catch_up_before(attotime const &limit)
{
	int done = 0;
	while (m_lines.next_line() < limit && m_lines.next_line() < m_lines.timer())
		done += advance_lines(std::min(limit, m_lines.timer()), false);
	if (done)
	{
		m_timer_lines -= done;
		m_line_timer->set_param(timer_param(m_timer_lines, m_lines_one_by_one));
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

// After a read the lines the instruction has passed are rendered.  A read
// changes nothing the timer's plan depends on (the registers that place the
// frame flag and the line interrupt), and what it does change (the flags it
// clears, the interrupt line) is driven at once: the timer keeps its line.
void v99x8_device::after_port_read()
{
	if (m_lines.next_line() < m_lines.timer())
		catch_up_before(machine().time() + attotime(0, 1));
}

// After a write the lines the instruction has passed are rendered, and the
// timer fires on each of the next lines: a write may move the lines the
// timer plans for, and a program that writes to the chip often sees every
// line as a timer firing on every line shows it.
void v99x8_device::after_port_write()
{
	if (m_lines.next_line().is_never())
		return;
	if (m_lines.next_line() < m_lines.timer())
	{
		attotime const now = machine().time();
		catch_up_before(now + attotime(0, 1));
	}
	m_lines_one_by_one = LINES_ONE_BY_ONE;
	if (m_timer_lines != 0)
		arm_line_timer(0);
	else
		m_line_timer->set_param(timer_param(0, m_lines_one_by_one));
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
	int const match = (m_cont_reg[R_INTERRUPT_LINE] - m_cont_reg[R_VERTICAL_SCROLL]) & 0xff;
	if (match <= m_scanline_max && top + match >= s && top + match < target)
		target = top + match;
	return std::max(target - s, 0);
}

void v99x8_device::arm_line_timer(int lines_ahead)
{
	// the sum of the periods, as a timer firing on every line adds them
	attotime const when = lines_ahead ? m_lines.next_line() + m_line_period * u32(lines_ahead) : m_lines.next_line();
	m_timer_lines = lines_ahead;
	s32 const param = timer_param(lines_ahead, m_lines_one_by_one);
	if (when == m_lines.timer() && m_line_timer->enabled() && m_line_timer->expire() == when)
	{
		m_line_timer->set_param(param);
		return;
	}
	m_lines.set_timer(when);
	m_line_timer->arm(when - machine().time(), param, m_line_period);
}

// The lines whose time lies before `limit` (through it when `through`), at
// most as many as a frame has.
int v99x8_device::lines_before(attotime const &limit, bool through) const
{
	if (m_line_period.is_never())
		return 1;
	if (limit < m_lines.next_line())
		return 0;
	attotime const span = limit - m_lines.next_line();
	attoseconds_t const period = m_line_period.as_attoseconds();
	if (span.seconds() != 0 || period <= 0)
		return m_height;
	attoseconds_t const lines = through ? span.attoseconds() / period + 1 : (span.attoseconds() + period - 1) / period;
	return int(std::min<attoseconds_t>(lines, m_height));
}

// The next lines up to `limit` (through it when `through`): one line in
// full, and with it the lines after it that change nothing but the line
// count.  Returns the lines done.
inline int v99x8_device::advance_lines(attotime const &limit, bool through)
{
	int counted = run_line();
	m_lines.set_next_line(m_lines.next_line() + m_line_period);
	if (counted > 0) [[unlikely]]
	{
		counted = std::min(counted, lines_before(limit, through));
		m_scanline += counted;
		m_lines.set_next_line(m_lines.next_line() + m_line_period * u32(counted));
	}
	return 1 + counted;
}

// The frame's start, as the count wraps past the last line (line 0 of
// time `first` runs next): whether anything sees its pixels, and if nothing
// does, what its lines are drawn from is kept from here on (whatever
// changes before line 0 runs, the command engine's first steps included).
// A state saved before line 0 runs holds the frame that ended among the
// frames before, and a frame under way none of whose lines has run.
void v99x8_device::begin_next_frame(attotime const &first)
{
	screen_device const *const scr = screen();
	m_pixels_unwatched = scr && (m_joining || !scr->pixels_watched());
	m_rows_skipped = m_rows_skipped || m_pixels_unwatched;
	begin_frame_changes(0, true);
	if (m_pixels_unwatched)
		begin_undrawn_frame(0, first);
	else if (m_log.keeping())
		m_log.forget();
}

// One video line: the command engine's budget, the retrace and interrupt
// flags, and the line's picture in the frame bitmap.  Returns how many of
// the lines after it change nothing but the line count: the command engine
// is idle with its budget full, the line interrupt flag stands as they
// leave it, nothing draws or looks at their picture, and none of them
// starts or ends the frame, the display or the blanking, or matches the
// line interrupt.  Such lines are counted at once: what the chip shows
// outside stays as this line leaves it.
int v99x8_device::run_line()
{
	int const s = m_scanline;
	int const top = m_offset_y + m_scanline_start;
	int const line = s - top;
	struct in_line_scope
	{
		v99x8_device &chip;
		explicit in_line_scope(v99x8_device &c) : chip(c) { chip.m_lines.set_in_line(true); }
		~in_line_scope() { chip.m_lines.set_in_line(false); }
	} const in_line(*this);

	m_vdp_ops_count = (m_vdp_ops_count > 0) ? LINE_BUDGET : m_vdp_ops_count + LINE_BUDGET;
	run_command_step();
	bool quiet = !m_command_step && m_vdp_ops_count == LINE_BUDGET && !m_lines_in_full;
	if (s == top)
		m_stat_reg[S_RETRACE_COMMAND] &= ~S2_VR;
	else if (s == top + m_visible_y)
	{
		m_stat_reg[S_RETRACE_COMMAND] |= S2_VR;
		m_stat_reg[S_FRAME_SPRITES] |= S0_F;
	}

	if (line >= 0 && line <= m_scanline_max && ((line + m_cont_reg[R_VERTICAL_SCROLL]) & 0xff) == m_cont_reg[R_INTERRUPT_LINE])
	{
		m_stat_reg[S_LINE_ID] |= S1_FH;
		// the next line clears FH again unless the line interrupt is on
		quiet = quiet && (m_cont_reg[R_MODE0] & R0_IE1);
	}
	else if (!(m_cont_reg[R_MODE0] & R0_IE1))
		m_stat_reg[S_LINE_ID] &= ~S1_FH;

	update_interrupt_line();

	if (s == m_vblank_start)
	{
		m_stat_reg[S_RETRACE_COMMAND] ^= S2_EO;
		step_blink();
	}
	else if (s < m_vblank_start)
		quiet = draw_line(s, line) && quiet;

	if (++m_scanline >= m_height)
	{
		m_scanline = 0;
		if (m_pal_ntsc != (m_cont_reg[R_MODE3] & R9_NT))
		{
			// the frames kept undrawn stay kept in their own standard, drawn
			// when a consumer comes; frames of two standards before this one
			// are drawn first
			if (m_log.keeping() && !m_log.frames().empty() && m_log.frames().front().standard != m_standard_serial)
				settle_undrawn_frames(false);
			m_log.end_frame(m_height);
			m_pal_ntsc = m_cont_reg[R_MODE3] & R9_NT;
			m_standard_serial++;
			apply_video_standard();
		}
		compute_frame_geometry();
		begin_next_frame(m_lines.next_line() + m_line_period);
		return 0;
	}
	if (!quiet)
		return 0;

	// up to the next line that does more: those the line timer plans for
	// (the frame flag's line, the line interrupt's match and the frame's
	// last line, after which the count wraps), and the display's and the
	// blanking's first lines
	int const next = m_scanline;
	int end = next + lines_to_next_event();
	for (int const first : { top, m_vblank_start })
		if (first >= next && first < end)
			end = first;
	return end - next;
}
