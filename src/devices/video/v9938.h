// Yamaha V9938 and V9958 video display processors.
//
// The chip owns its video memory (an 18-bit "vram" space: 128 KB of main
// VRAM and 64 KB of expansion RAM), 47 write-only control registers, 10
// read-only status registers, a 16-colour palette, a sprite unit, a drawing
// command engine and the video output.  The processor reaches it through
// four ports: 0 VRAM data, 1 control (write) and status (read), 2 palette,
// 3 indirect register access.  Its one output is the interrupt line.
//
// Every video line is rendered into the chip's own frame bitmap (two
// 544-pixel bitmap rows per line); the screen's update copies it, or when
// the chip redrew most of the screen since, hands the chip's bitmap to the
// screen and takes the screen's in its place.  Lines are
// rendered in batches: the line timer fires only where the chip shows
// something to the outside at an exact time (its interrupt flags, the end
// of the frame), and every access that can see or change what a line does
// first renders the lines whose time has passed, as a timer firing on every
// line would have.
#pragma once

#include "device/devcb.h"
#include "device/dimemory.h"
#include "display/dipalette.h"
#include "display/divideo.h"

#include "bitmap.h"
#include "palette.h"

#include "notifier.h"

#include "v9938_log.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

class scheduler_timer;

class v99x8_device : public device_t, public device_memory_interface, public device_palette_interface, public device_video_interface
{
public:
	// the screen geometry the chip drives: 684 x 524 (NTSC) or 684 x 626
	// (PAL) rows of half a video line each, 544 visible pixels per row
	static constexpr int HTOTAL = 684;
	static constexpr int HVISIBLE = 544;
	static constexpr int VTOTAL_NTSC = 524;
	static constexpr int VTOTAL_PAL = 626;
	static constexpr int VVISIBLE_NTSC = 466;
	static constexpr int VVISIBLE_PAL = 568;
	static constexpr int VBORDER_TOP = 10;
	static constexpr int LINE_CLOCKS = 1368;

	// palette: 16 programmable colours followed by the 256 fixed colours
	// of the 8-bit-per-pixel mode, from pen PEN_FIXED on
	static constexpr int PEN_FIXED = 16;
	static constexpr int PALETTE_SIZE = PEN_FIXED + 256;

	// the processor's ports
	static constexpr int PORT_VRAM = 0;             // VRAM data
	static constexpr int PORT_CONTROL = 1;          // address and register writes; status reads
	static constexpr int PORT_PALETTE = 2;
	static constexpr int PORT_REGISTER = 3;         // the register R#17 points at

	// control registers R#0 to R#46; the command engine's coordinates and
	// sizes are a low byte and its high bits in the next register
	static constexpr int R_MODE0 = 0;               // mode bits M3 to M5, line interrupt enable
	static constexpr int R_MODE1 = 1;               // display on, frame interrupt enable, M1, M2, sprite size
	static constexpr int R_NAME_TABLE = 2;          // pattern name table base; the bitmap modes' page
	static constexpr int R_COLOUR_TABLE = 3;        // colour table base, low
	static constexpr int R_PATTERN_TABLE = 4;       // pattern generator base
	static constexpr int R_SPRITE_ATTRIBUTES = 5;   // sprite attribute table base, low
	static constexpr int R_SPRITE_PATTERNS = 6;     // sprite pattern generator base
	static constexpr int R_COLOURS = 7;             // text colour and backdrop
	static constexpr int R_MODE2 = 8;               // mouse, colour 0 opaque, sprites off
	static constexpr int R_MODE3 = 9;               // 212 lines, interlace, field pages, PAL
	static constexpr int R_COLOUR_TABLE_HIGH = 10;
	static constexpr int R_SPRITE_ATTRIBUTES_HIGH = 11;
	static constexpr int R_BLINK_COLOURS = 12;      // "TEXT 2" blink colours
	static constexpr int R_BLINK_PERIOD = 13;       // blink on and off times
	static constexpr int R_VRAM_BANK = 14;          // CPU VRAM address bits 14 to 16
	static constexpr int R_STATUS_POINTER = 15;
	static constexpr int R_PALETTE_POINTER = 16;
	static constexpr int R_REGISTER_POINTER = 17;   // the indirect register port's register
	static constexpr int R_DISPLAY_ADJUST = 18;     // horizontal and vertical display adjust
	static constexpr int R_INTERRUPT_LINE = 19;     // the line interrupt's line
	static constexpr int R_VERTICAL_SCROLL = 23;
	static constexpr int R_V9958_MODE = 25;         // V9958: YJK, YAE, MSK, SP2
	static constexpr int R_HSCROLL_COLUMN = 26;     // V9958: coarse horizontal scroll and SP2 page
	static constexpr int R_HSCROLL_FINE = 27;       // V9958: fine horizontal scroll
	static constexpr int R_SX_LOW = 32, R_SX_HIGH = 33;
	static constexpr int R_SY_LOW = 34, R_SY_HIGH = 35;
	static constexpr int R_DX_LOW = 36, R_DX_HIGH = 37;
	static constexpr int R_DY_LOW = 38, R_DY_HIGH = 39;
	static constexpr int R_NX_LOW = 40, R_NX_HIGH = 41;
	static constexpr int R_NY_LOW = 42, R_NY_HIGH = 43;
	static constexpr int R_CLR = 44;                // the command engine's colour
	static constexpr int R_ARG = 45;                // directions, expansion RAM, major axis
	static constexpr int R_CMD = 46;                // command and logical operation
	static constexpr int CONTROL_REGISTERS = 48;    // R#47 is kept but never written

	// status registers S#0 to S#9
	static constexpr int S_FRAME_SPRITES = 0;       // frame interrupt, sprite flags and number
	static constexpr int S_LINE_ID = 1;             // line interrupt, chip identification, buttons
	static constexpr int S_RETRACE_COMMAND = 2;     // retrace and field, command engine flags
	static constexpr int S_COLLISION_X = 3;         // (mouse movement in S#3 and S#5)
	static constexpr int S_COLLISION_X_HIGH = 4;
	static constexpr int S_COLLISION_Y = 5;
	static constexpr int S_COLLISION_Y_HIGH = 6;
	static constexpr int S_COLOUR = 7;              // the command engine's colour read back
	static constexpr int S_SEARCH_X_LOW = 8;        // where the search command stopped
	static constexpr int S_SEARCH_X_HIGH = 9;
	static constexpr int STATUS_REGISTERS = 10;

	// display modes, in the order of the mode table
	enum
	{
		MODE_TEXT1 = 0, MODE_MULTI, MODE_GRAPHIC1, MODE_GRAPHIC2, MODE_GRAPHIC3, MODE_GRAPHIC4,
		MODE_GRAPHIC5, MODE_GRAPHIC6, MODE_GRAPHIC7, MODE_TEXT2, MODE_UNKNOWN, MODE_COUNT
	};

	// configuration
	auto int_cb() { return m_int_callback.bind(); }
	v99x8_device &set_vram_size(u32 size) { m_vram_size = size; return *this; }
	v99x8_device &set_is_pal(bool pal) { m_pal_config = pal; return *this; }
	template <typename T> v99x8_device &set_screen(T &&tag) { bind_screen_tag(std::forward<T>(tag)); return *this; }

	// the processor's ports (offset and 3)
	u8 read(offs_t offset);
	void write(offs_t offset, u8 data);
	// a run of bytes for one port (write_run_handler): the data port takes
	// them while each would take write's way that neither catches the lines
	// up nor plans the line timer anew
	u32 write_run(offs_t offset, u8 const *data, int step, u32 count);
	// a run of reads of one port (read_run_handler): the data port gives
	// them while no line is due
	u32 read_run(offs_t offset, u8 *data, int step, u32 count);

	// the interrupt output's level
	int interrupt_state() const { return m_int_state; }

	// what the chip shows, with every line whose time has passed rendered
	int display_mode() const { caught_up(); return m_mode; }
	static char const *mode_name(int mode);
	int scanline() const { caught_up(); return m_scanline; }
	int blink_phase() const { caught_up(); return m_blink; }
	bitmap_rgb32 const &frame_bitmap() const { caught_up(); const_cast<v99x8_device *>(this)->take_rows_back(); return m_bitmap; }
	u32 pen(int index) const { return (index >= 0 && index < PALETTE_SIZE) ? m_pens[index] : 0xff000000U; }

	// the registers as the chip holds them (a debugger's or test's view;
	// reading them has no side effect on the chip)
	u8 control_register(int reg) const { caught_up(); return (reg >= 0 && reg < CONTROL_REGISTERS) ? m_cont_reg[reg] : 0xff; }
	u8 status_register(int reg) const { caught_up(); return (reg >= 0 && reg < STATUS_REGISTERS) ? m_stat_reg[reg] : 0xff; }

	// mouse or light-pen input reported through S#1, S#3 and S#5
	void add_mouse_movement(int dx, int dy, u8 buttons);

	// brings the screen's bitmap up to the finished frame: copies the rows
	// it lacks, or swaps it with the chip's bitmap when the chip drew most
	// of them anew; unchanged when the bitmap the screen shows already
	// holds the same picture
	u32 screen_update(screen_device &screen, bitmap_rgb32 &bitmap, pixel_rect const &cliprect);

	// palette
	u32 entries() const noexcept override { return PALETTE_SIZE; }
	u32 indirect_entries() const noexcept override { return 0; }

	// one line at once, after those whose time has passed, for hosts that
	// drive the chip without a scheduler (the fuzzer); the line timer
	// renders its lines with the same routine
	void step_line()
	{
		catch_up_for_access();
		run_line();
		// the lines after it are numbered anew: the timer takes the next
		// line and plans again from there
		if (m_timer_lines != 0)
			arm_line_timer(0);
	}

	// the line timer fires on every line instead of only where the chip
	// signals outside (for checks that batched lines render the same)
	void set_timer_on_every_line(bool every) { m_timer_on_every_line = every; }
	// every line runs in full, also those that change nothing but the line
	// count (for checks that counting them at once changes nothing else)
	void set_lines_in_full(bool full) { m_lines_in_full = full; }
	// every port write renders the lines due first and has the timer fire
	// on the next lines, also a write that changes nothing those lines see
	// (for checks that leaving them to run later changes nothing)
	void set_catch_up_every_write(bool every) { m_catch_up_every_write = every; }
	// whether the chip's own stores go straight into VRAM's memory (only
	// its picture tap stands in front of it) and its own fetches come
	// straight from it (nothing but the RAM answers reads): a view for checks
	bool stores_vram_in_place() { if (m_vram_in_place_stale) find_vram_in_place(); return m_vram_in_place != nullptr; }
	bool fetches_vram_in_place() { if (m_vram_in_place_stale) find_vram_in_place(); return m_vram_reads_plain; }

	// the screen's update copies every row it needs, and never takes the
	// chip's bitmap in exchange for its own (for checks that handing the
	// bitmap over changes nothing)
	void set_frames_copied(bool copied) { m_frames_copied = copied; }

protected:
	v99x8_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, int model);

	void on_config_complete() override;
	void on_start() override;
	void on_reset() override;
	void on_after_load() override;

	space_config_vector memory_space_config() const override;

	// the V9958 builds its YJK colour table here
	virtual void init_model_colours() = 0;

	static constexpr int MODEL_V9938 = 0;
	static constexpr int MODEL_V9958 = 1;

	// V9958 YJK colours: (K << 11) | (J << 5) | Y
	std::unique_ptr<u32[]> m_yjk;

private:
	struct mode_entry;
	static mode_entry const s_modes[MODE_COUNT];

	// command engine state ("m_mmc.*" in saved states)
	struct mmc_state
	{
		int SX = 0, SY = 0, DX = 0, DY = 0, TX = 0, TY = 0, NX = 0, NY = 0, MX = 0;
		int ASX = 0, ADX = 0, ANX = 0;
		u8 CL = 0, LO = 0, CM = 0, MXS = 0, MXD = 0;
	};

	using step_func = void (v99x8_device::*)();

	std::string check_loaded_state();

	// VRAM
	offs_t cpu_address() const { return (offs_t(m_cont_reg[R_VRAM_BANK]) << 14) | m_address_latch; }
	bool interleaved() const { return m_mode == MODE_GRAPHIC6 || m_mode == MODE_GRAPHIC7; }
	u8 vram_read(offs_t address) const { return m_vram.read_byte(address); }
	void vram_write(offs_t address, u8 data) const { m_vram.write_byte(address, data); }
	// the chip's own store: in place while nothing but the picture tap
	// stands in front of VRAM, marking the picture changed as the tap does
	void vram_store(offs_t address, u8 data)
	{
		if (m_vram_in_place_stale) [[unlikely]]
			find_vram_in_place();
		if (m_vram_in_place) [[likely]]
		{
			note_vram_change(address, data);
			m_vram_in_place[address] = data;
			picture_changed();
		}
		else
			vram_write(address, data);
	}
	// the chip's own fetch (the command engine's): from VRAM's memory while
	// nothing but its RAM answers reads, as no tap then sees a fetch
	u8 vram_load(offs_t address)
	{
		if (m_vram_in_place_stale) [[unlikely]]
			find_vram_in_place();
		return m_vram_reads_plain ? m_vram_memory[address] : vram_read(address);
	}
	// rare (a map change): kept out of the ports' way
	[[gnu::cold]] void find_vram_in_place();
	// tables addressed linearly: in the interleaved modes even bytes live
	// in the first 64 KB bank and odd bytes in the second
	u8 vram_read_linear(offs_t address) const
	{
		if (interleaved())
			address = ((address >> 1) & 0xffff) | ((address & 1) << 16);
		return m_vram.read_byte(address);
	}
	// whether VRAM already holds the byte at that address, as far as the
	// chip can tell without a read others would see (a store through the
	// space always counts as a change: a watchpoint or tap sees it)
	bool vram_holds(offs_t address, u8 data)
	{
		if (m_vram_in_place_stale) [[unlikely]]
			find_vram_in_place();
		return m_vram_in_place && m_vram_in_place[address] == data;
	}
	static constexpr offs_t NO_STORE = ~offs_t(0);
	// what a port run's bytes may do, and when they come while a frame is
	// kept undrawn: the first round's time and the time from one to the
	// next (0 when the processor does not tell)
	struct run_rounds
	{
		attotime first;
		attoseconds_t round = 0;
		bool stores = false;            // a byte that changes VRAM is stored
		bool stores_first = false;      // the run's first byte that changes VRAM is
	};
	[[gnu::noinline]] u32 store_stretch(u8 *at, offs_t address, u8 const *&data, int step, u32 landing, bool stores_first, bool stores, bool &changed);
	[[gnu::noinline]] u32 write_run_mapped(u8 *vram, u8 const *data, int step, u32 count, run_rounds const &rounds);
	u8 cpu_fetch();
	offs_t cpu_store_address() const;
	void advance_address();

	// ports
	u8 vram_port_r();
	u8 status_port_r();
	void vram_port_w(offs_t address, u8 data);
	void control_port_w(u8 data);
	void palette_port_w(u8 data);
	void register_port_w(u8 data);
	void store_register(int reg, u8 data);
	void update_interrupt_line();
	u8 interrupt_level() const;
	void set_palette_entry(int entry, int red, int green, int blue);
	void load_default_palette();
	void load_fixed_colours();
	void rebuild_pens();

	// display modes
	void select_display_mode();
	int mode_of_registers() const;
	void render_line(u32 *row, int line);
	void fill_backdrop(u32 *row);
	void fill_graphic5_border(u32 *row);
	void fill_graphic7_border(u32 *row);
	void render_text1(u32 *row, int line);
	void render_text2(u32 *row, int line);
	void render_multicolor(u32 *row, int line);
	void render_graphic1(u32 *row, int line);
	void render_graphic2(u32 *row, int line);
	void render_graphic4(u32 *row, int line);
	void render_graphic5(u32 *row, int line);
	void render_graphic6(u32 *row, int line);
	void render_graphic7(u32 *row, int line);
	void render_unknown(u32 *row, int line);
	offs_t bitmap_page() const;

	// sprites
	void gather_sprites_mode1(int line, u8 *buffer);
	void gather_sprites_mode2(int line, u8 *buffer);
	void draw_sprites_standard(u32 *row, u8 const *buffer);
	void draw_sprites_graphic5(u32 *row, u8 const *buffer);
	void draw_sprites_graphic7(u32 *row, u8 const *buffer);
	int sprite_first_line(u8 y, int wrap) const;

	// command engine
	void start_command(u8 value);
	void run_command_step() { if (m_command_step && m_vdp_ops_count > 0) (this->*m_command_step)(); }
	void restore_pending_step();
	offs_t pixel_address(int x, int y, int expansion) const;
	u8 read_pixel(int x, int y, int expansion);
	void write_pixel(int x, int y, int expansion, u8 colour, int op);
	int command_cost(int table) const;
	bool advance_rect(int kind, bool &source_end);
	template <typename Operation> bool run_budgeted(int cost, Operation &&operation);
	void finish_command();
	void write_back_fill();
	void write_back_copy(bool source_end);
	void step_srch();
	void step_line_cmd();
	void step_lmmv();
	void step_lmmm();
	void step_lmcm();
	void step_lmmc();
	void step_hmmv();
	void step_hmmm();
	void step_ymmm();
	void step_hmmc();

	// timing
	void update_line(s32 param);
	int run_line();
	int lines_before(attotime const &limit, bool through) const;
	int advance_lines(attotime const &limit, bool through);
	void catch_up_before(attotime const &limit);
	void catch_up_for_access() { if (m_lines.next_line() < m_lines.timer()) catch_up_to_now(); }
	void catch_up_to_now();
	void after_port_read();
	void after_port_write();
	bool changes_nothing_lines_see(int port, u8 data) const;
	bool lines_due_read_vram() const;
	void caught_up() const { const_cast<v99x8_device *>(this)->catch_up_for_access(); }
	bool timer_on_next_line() const;
	int lines_to_next_event() const;
	void arm_line_timer(int lines_ahead);
	bool draw_line(int s, int line);
	void gather_sprite_status(int line);
	bool sprite_unit_on() const;
	bool sprite_unit_looks() const;
	void picture_changed() { m_picture_serial++; }
	void apply_video_standard();
	void clear_rows_ntsc_never_draws();
	void compute_frame_geometry();
	void step_blink();

	// What the chip keeps of the frames nobody watched (v9938_log.h), so
	// that a consumer who comes late gets them drawn (draw_undrawn_frames).
	// What must let go of them (a state save or load, a reset, a new video
	// standard, a log grown to its bound) has them drawn first, as nobody
	// watches still (settle_undrawn_frames), so that the bitmaps hold what
	// a run that drew every frame holds.
	attotime now_limit() const;
	// a change kept with its moment (hot path: every byte a frame nobody
	// watches gets from the data port)
	void keep_change(u32 what, u32 value)
	{
		if (!m_log.keep(what, value)) [[unlikely]]
			keep_change_looking(what, value);
	}
	void keep_change_looking(u32 what, u32 value);
	void keep_change_at(u32 what, u32 value, attotime const &limit);
	void note_vram_change(offs_t address, u8 data)
	{
		if (m_vram_memory[address] != data)
			note_change(address, m_vram_memory[address]);
	}
	[[gnu::cold]] bool make_room_to_keep();
	void begin_stamp_span();
	bool keep_run(offs_t address, u32 count, attotime first, attoseconds_t round);
	void begin_next_frame(attotime const &first);
	void begin_undrawn_frame(int first_line, attotime const &first);
	[[gnu::cold]] void settle_undrawn_frames(bool keep_on);
	[[gnu::cold]] void settle_full_log();
	void swap_change(v99x8_video_log::change &change);
	bool make_change_again(v99x8_video_log::change &change, attotime const &limit, attotime const &when, bool all);
	void draw_undrawn_frames(screen_device &screen, int frames);
	void draw_kept_frames(screen_device &screen, int frames);
	// what the chip derives from its registers: the display mode, the
	// horizontal offset and the V9958's YJK mode
	void derive_from_registers();

	// configuration
	int const m_model;
	u32 m_vram_size = 0;
	bool m_pal_config = false;
	devcb_write_line m_int_callback;

	// saved state
	int m_offset_x = 0;
	int m_offset_y = 0;
	int m_visible_y = 0;
	int m_mode = 0;
	int m_pal_write_first = 0;
	int m_cmd_write_first = 0;
	u8 m_pal_write = 0;
	u8 m_cmd_write = 0;
	std::array<u8, 32> m_pal_reg{};
	std::array<u8, STATUS_REGISTERS> m_stat_reg{};
	std::array<u8, CONTROL_REGISTERS> m_cont_reg{};
	u8 m_read_ahead = 0;
	u8 m_v9958_sp_mode = 0;
	u16 m_address_latch = 0;
	u8 m_int_state = 0;
	int m_scanline = 0;
	int m_blink = 0;
	int m_blink_count = 0;
	u16 m_mx_delta = 0;
	u16 m_my_delta = 0;
	u8 m_button_state = 0;
	mmc_state m_mmc;
	int m_vdp_ops_count = 0;
	u8 m_pal_ntsc = 0;
	int m_scanline_start = 0;
	int m_vblank_start = 0;
	int m_scanline_max = 0;
	int m_height = 0;

	// not saved
	address_space_settings m_space_config;
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> m_vram;
	// the host address of VRAM while the chip's stores go there in place,
	// looked for again after every change of the space (a debugger's
	// watchpoint, a script's tap)
	u8 *m_vram_in_place = nullptr;
	// VRAM's read side holds nothing but its RAM: no tap sees a fetch
	bool m_vram_reads_plain = false;
	bool m_vram_in_place_stale = true;
	util::notifier_subscription m_vram_changes;
	// the write tap that marks the picture changed, which alone may stand
	// in front of VRAM while the chip stores in place
	memory_passthrough_handler m_picture_tap;
	step_func m_command_step = nullptr;
	bitmap_rgb32 m_bitmap;
	scheduler_timer *m_line_timer = nullptr;

	// the line engine: the time of line m_scanline (when a timer firing on
	// every line would render it), the line timer's line (lines ahead of
	// m_scanline, and its time), and how many more lines the timer fires on
	// one by one after a write; the timer's parameter holds the two
	// counts, so that a loaded state finds its line times again
	attotime m_line_period = attotime::never;
	// (the next line's and the timer's time, and whether a line runs, are
	// kept in m_lines, beside the log whose stamps rest on them)
	int m_timer_lines = 0;
	int m_lines_one_by_one = 0;
	bool m_timer_on_every_line = false;
	std::array<u32, PALETTE_SIZE> m_pens{};
	std::array<u8, 256> m_sprite_buffer{};

	// what each bitmap row was drawn from: the picture's serial number (it
	// grows with every change of VRAM, the display registers and the
	// palette) and the line's own state; a row drawn from the same inputs
	// holds the same pixels and is not drawn again
	struct row_source
	{
		u64 serial = 0;
		u32 state = 0;
	};
	row_source line_source(int line, bool retrace) const;
	bool line_has_rows(int s) const;
	int first_row_of(int s) const;
	bool rows_differ(int first_row, row_source const &source) const;
	void draw_rows(int first_row, int line, row_source const &source);
	u64 m_picture_serial = 1;
	std::array<row_source, VTOTAL_PAL + 2> m_row_sources{};
	u32 const *m_drawn_bitmap = nullptr;
	// nothing saw the pixels at the frame's start: lines are not drawn; and
	// a frame was left undrawn since the last drawn
	bool m_pixels_unwatched = false;
	bool m_rows_skipped = false;
	bool m_lines_in_full = false;
	bool m_catch_up_every_write = false;
	// the frames nobody watched, kept, and the line engine's times their
	// moments rest on
	v99x8_video_log m_log;
	v99x8_line_times m_lines{ m_log };
	// the kept frames are being drawn: the screen's update catches no lines up
	bool m_drawing_kept = false;
	// a consumer has come, and the lines due before it run as nobody saw them
	bool m_joining = false;
	u8 *m_vram_memory = nullptr;

	// Every drawing of a bitmap row gets a new version number.  For each of
	// the screen's two frame bitmaps the screen update keeps the versions it
	// holds, so a row that has not been drawn again since is not copied
	// again: an unchanged picture costs no copying at all.  When the chip
	// has drawn most rows anew, the update swaps the chip's bitmap with the
	// screen's instead of copying: the chip's bitmap then holds what the
	// screen's held, and a row the chip does not draw again before it is
	// needed is found in the frame bitmap that holds its latest version.
	struct copied_rows
	{
		bitmap_rgb32 *target = nullptr;
		u64 target_serial = 0;
		int min_x = 0;
		int max_x = -1;
		// checked once: the pixels the chip never draws are the same in the
		// target as in the chip's bitmap, so that the two may be swapped
		bool swap_checked = false;
		bool swappable = false;
		std::array<u64, VTOTAL_PAL + 2> versions{};

		// the versions stand for whole rows of the chip's 544 columns
		bool holds_whole_rows() const { return target && min_x == 0 && max_x >= HVISIBLE - 1; }
	};
	static constexpr u64 UNKNOWN_VERSION = ~u64(0);
	u64 m_row_version = 0;
	std::array<u64, VTOTAL_PAL + 2> m_row_versions{};
	// the version each row of the chip's own bitmap holds
	std::array<u64, VTOTAL_PAL + 2> m_held_versions{};
	std::array<copied_rows, 2> m_copied{};
	u8 m_copied_next = 0;
	std::array<u32, HVISIBLE> m_swap_row{};
	bool m_own_screen_update = false;
	bool m_frames_copied = false;
	util::notifier_subscription m_screen_resizes;

	u32 const *latest_row(int y) const;
	void take_rows_back();
	void take_rows_back_from(copied_rows &record);
	bool swap_with(screen_device &screen, copied_rows &record, int miny, int maxy);

	// What a state carries of the picture: what the lines drawn before its
	// moment were drawn from, so that a loading machine draws them again as
	// the saving one drew them: the lines of the frame under way, and the
	// frames before it whose rows the bitmap still shows (below the beam,
	// and in interlace the other field).  That is each change of VRAM, a
	// display register or a palette colour made since the oldest such
	// frame's first line (or the line a load or reset left it at), with
	// the value before it and the first line of its frame that sees it,
	// and each frame's line state at its first line.  A frame whose lines
	// are drawn as they run notes its changes here as they come
	// (note_change); frames kept undrawn have them in the video log, and a
	// save or a consumer's coming takes them from there
	// (take_frame_changes).  More changes than the state holds leave none
	// (CHANGES_OVERFLOWED): the lines before the moment then keep what the
	// loading machine's bitmap holds.  A state saved before these were
	// kept holds none; one saved before the frames before were kept holds
	// the frame under way alone.
	static constexpr u32 STATE_CHANGES = 4096;
	static constexpr u32 CHANGES_OVERFLOWED = STATE_CHANGES + 1;
	// the frames before the one under way a state carries at most
	static constexpr u32 STATE_OLDER_FRAMES = 2;
	// in a frame's status: the frame began on the picture a boot leaves
	// (the bitmap cleared), so no frame before it is needed to draw it
	// again.  A bit that S#2 always reads set, so that a build that takes
	// the status into S#2 whole changes nothing by it.
	static constexpr u8 FRAME_AFTER_BOOT = 0x08;
	// in the status of a frame before: a soft reset ended it before its last
	// line, at the line its `lines` say (below it the bitmap shows the frame
	// before it); another bit that S#2 always reads set
	static constexpr u8 FRAME_ENDED_EARLY = 0x04;
	// a change's place: what changed (as v99x8_video_log::change::what) in
	// the low bits, the first line that sees it above them
	static constexpr int CHANGE_LINE_SHIFT = 19;
	static constexpr u32 CHANGE_WHAT_MASK = (1U << CHANGE_LINE_SHIFT) - 1;
	struct state_frame
	{
		s32 first_line = 0;
		s32 blink = 0;
		s32 offset_y = 0;
		s32 scanline_start = 0;
		s32 visible_y = 0;
		u8 status = 0;          // S#2's EO and VR, and FRAME_AFTER_BOOT
		// (the frames before the one under way) its lines, and the changes
		// of it that the lists hold
		s32 lines = 0;
		u32 changes = 0;
		// which frame it is, as the frames' serial numbers count, and whether
		// the video log kept some of its changes instead (not saved)
		u64 serial = 0;
		bool kept = false;
	};
	void note_change(u32 what, u32 value)
	{
		if (m_log.keeping())
			keep_change(what, value);
		else if (m_state_change_count < STATE_CHANGES) [[likely]]
		{
			m_state_change_places[m_state_change_count] = what | (u32(m_scanline) << CHANGE_LINE_SHIFT);
			m_state_change_values[m_state_change_count++] = value;
		}
		else if (m_state_change_count == STATE_CHANGES)
			note_change_making_room(what, value);
	}
	[[gnu::cold]] void note_change_making_room(u32 what, u32 value);
	bool oldest_older_frame_shown(u32 older_count, state_frame const *newest) const;
	u32 trim_oldest_frame(state_frame &frame, int line);
	bool drop_oldest_state_frame();
	void begin_frame_changes(int first_line, bool keep_older);
	void take_frame_changes();
	// what a taking of the log's frames for a state carries along: the
	// frames before so far, where the frame being noted begins in the
	// lists, the stamp span reached, and whether the changes overflowed
	struct state_changes_taking
	{
		std::array<state_frame, STATE_OLDER_FRAMES> older{};
		u32 older_count = 0;
		u32 frame_first = 0;
		u64 span = 0;
		bool overflowed = false;
	};
	std::size_t first_frame_taken() const;
	void keep_noted_frames_before(std::size_t first, state_changes_taking &taking);
	bool drop_oldest_taken_frame(state_changes_taking &taking);
	void note_kept_frame(std::size_t k, state_changes_taking &taking);
	void drop_unchanging_changes();
	void redraw_state_lines();
	u32 older_frame_changes() const;
	// The lists: the changes noted, oldest first, from where the two
	// pointers stand in their storage, which holds eight times a state's
	// count.  Changes let go from the front (up to once a line while the
	// lists are full) move the pointers on instead of the changes that
	// stay, and the lists move back to the storage's start only once a
	// full list would pass its end (at most one change moved for seven let
	// go) and before a state is written: the saved items are the storage's
	// first STATE_CHANGES places.
	// Both lists lie in one storage that the host maps only where it is
	// written (the places, then the values).
	static constexpr u32 STATE_CHANGE_STORAGE = 8 * STATE_CHANGES;
	struct change_storage { void operator()(u32 *p) const; };
	std::unique_ptr<u32[], change_storage> m_state_change_storage;
	u32 *m_state_change_places = nullptr;
	u32 *m_state_change_values = nullptr;
	u32 m_state_change_count = 0;
	void drop_front_state_changes(u32 gone);
	void state_changes_to_start();
	state_frame m_state_frame;
	// the frames before, oldest first: the last m_state_older_count of them
	std::array<state_frame, STATE_OLDER_FRAMES> m_state_older{};
	u32 m_state_older_count = 0;
	u64 m_frame_serial = 0;
	bool m_booted = false;   // reset once since the start
	// A moment whose picture the changes cannot draw again (the frame under
	// way holds more than a state does, or the frames before whose rows the
	// bitmap still shows are not all held from their first lines): the
	// state carries the bitmap's rows instead (the lines drawn before its
	// moment and the rest of the picture the bitmap shows), in a generation
	// of optional items that a state holds only then, so that every other
	// state keeps its size.  Such a state holds no changes and no frames:
	// the running machine's are set aside while it is written.  No rows
	// (m_state_picture_row_count 0) in a state that holds the changes or
	// was saved before the rows were kept.
	static constexpr int STATE_ROWS_GENERATION = 3;
	bool state_changes_draw_picture() const;
	void store_state_rows();
	void restore_state_rows();
	void restore_boot_picture();
	void set_aside_state_changes();
	void put_back_state_changes();
	// zeroed storage that the host maps only where it is written: most
	// runs save no state that carries the rows; and whether it holds
	// nothing but zeros
	static constexpr std::size_t STATE_PICTURE_ROWS_BYTES = std::size_t(VTOTAL_PAL) * HVISIBLE * sizeof(u32);
	struct reserved_storage { void operator()(u32 *p) const; };
	std::unique_ptr<u32[], reserved_storage> m_state_picture_rows;
	u32 m_state_picture_row_count = 0;
	bool m_state_picture_rows_clear = true;
	struct state_changes_aside
	{
		std::unique_ptr<u32[]> places, values;
		u32 count = 0;
		state_frame frame;
		std::array<state_frame, STATE_OLDER_FRAMES> older{};
		u32 older_count = 0;
		bool held = false;
	} m_state_aside;
	// the switches of the video standard so far: the frames kept undrawn
	// from before a switch stay kept across it, in their own standard, and
	// a state carries the frames of the standard under way alone
	u64 m_standard_serial = 0;
};

class v9938_device : public v99x8_device
{
public:
	v9938_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	void init_model_colours() override { }
};

class v9958_device : public v99x8_device
{
public:
	v9958_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	void init_model_colours() override;
};

DECLARE_DEVICE_TYPE(V9938, v9938_device)
DECLARE_DEVICE_TYPE(V9958, v9958_device)
