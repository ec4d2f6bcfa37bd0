// Yamaha V9938 and V9958: the register bits and small helpers shared by
// the chip's three source files (v9938.cpp: ports, registers, timing and
// state; v9938_render.cpp: display modes, sprites and the frame bitmap;
// v9938_commands.cpp: the command engine).  Nothing outside the chip
// includes it.
#pragma once

#include "emucore.h"
#include "v9938.h"

#include "device/diexec.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"

namespace v99x8 {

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
// R#2 in the bitmap modes
constexpr u8 R2_ODD_PAGE = 0x20;        // show the second page
constexpr u8 R2_CELLS = 0x40;           // "GRAPHIC 6" and "GRAPHIC 7": 32 cells of one byte each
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
// R#17
constexpr u8 R17_AII = 0x80;            // no auto-increment
constexpr u8 R17_REGISTER = 0x3f;       // the register the indirect port writes
// R#25 (V9958)
constexpr u8 R25_YAE = 0x10;            // YJK with palette colours
constexpr u8 R25_YJK = 0x08;            // YJK colours in "GRAPHIC 7"
constexpr u8 R25_MSK = 0x02;            // hide the left 8 pixels
constexpr u8 R25_SP2 = 0x01;            // two-page horizontal scroll
// R#26 (V9958)
constexpr u8 R26_SP2_PAGE = 0x20;       // the page shown first with SP2
// R#45 (ARG)
constexpr u8 ARG_MAJ = 0x01;            // LINE: the long side runs along Y
constexpr u8 ARG_EQ = 0x02;             // SRCH: stop at a colour other than CLR
constexpr u8 ARG_DIX = 0x04;            // X runs to the left
constexpr u8 ARG_DIY = 0x08;            // Y runs upwards
constexpr u8 ARG_MXS = 0x10;            // the source is in expansion RAM
constexpr u8 ARG_MXD = 0x20;            // the destination is in expansion RAM
constexpr u8 ARG_MXC = 0x40;            // the CPU reaches expansion RAM
// S#0
constexpr u8 S0_F = 0x80;               // frame interrupt
constexpr u8 S0_5S = 0x40;              // too many sprites on a line
constexpr u8 S0_C = 0x20;               // sprite collision
constexpr u8 S0_SPRITE = 0x1f;          // the fifth (ninth) sprite's number, or the last one seen
// S#1
constexpr u8 S1_FH = 0x01;              // line interrupt
constexpr u8 S1_ID_V9958 = 0x04;        // chip identification 2
constexpr u8 S1_BUTTONS = 0xc0;         // mouse or light-pen buttons
// S#2
constexpr u8 S2_TR = 0x80;              // transfer ready
constexpr u8 S2_VR = 0x40;              // outside the active display
constexpr u8 S2_HR = 0x20;              // horizontal retrace
constexpr u8 S2_BD = 0x10;              // border colour found by a search
constexpr u8 S2_EO = 0x02;              // odd field
constexpr u8 S2_CE = 0x01;              // command executing

// R#46: the commands, in its high nibble
enum
{
	CMD_STOP = 0, CMD_POINT = 4, CMD_PSET, CMD_SRCH, CMD_LINE, CMD_LMMV, CMD_LMMM, CMD_LMCM, CMD_LMMC,
	CMD_HMMV, CMD_HMMM, CMD_YMMM, CMD_HMMC
};

// a 3-bit level spread over 8 bits: 0, 36, 73, ... 255
constexpr u8 level3(int v) { return u8(v * 36 + (v >> 1)); }

// signed 4-bit value
constexpr int nibble_signed(int value) { value &= 0x0f; return (value & 8) ? value - 16 : value; }

} // namespace v99x8

// one display mode: its line renderer, border, sprite unit and sprite drawer
struct v99x8_device::mode_entry
{
	u8 key;
	char const *name;
	void (v99x8_device::*render)(u32 *row, int line);
	void (v99x8_device::*border)(u32 *row);
	void (v99x8_device::*gather)(int line, u8 *buffer);
	void (v99x8_device::*draw)(u32 *row, u8 const *buffer);
};

// the sprite unit is on: the mode has sprites, R#8 leaves them on and the
// display is on
inline bool v99x8_device::sprite_unit_on() const
{
	return s_modes[m_mode].gather && !(m_cont_reg[R_MODE2] & v99x8::R8_SPD) && (m_cont_reg[R_MODE1] & v99x8::R1_BL);
}

// the sprite unit looks at the line: it is on and the retrace is off
inline bool v99x8_device::sprite_unit_looks() const
{
	return sprite_unit_on() && !(m_stat_reg[S_RETRACE_COMMAND] & v99x8::S2_VR);
}

// The time from which a line sees a change made now, when a line is due:
// a catch-up now would run the lines before it (a change the chip stores
// without running the lines due first is seen by the lines after them, as
// it would have been after a catch-up), and never those from the timer's
// line on (hot path: every change kept while nobody watches).
inline attotime v99x8_device::now_limit() const
{
	device_execute_interface const *const cpu = machine().scheduler().currently_executing();
	attotime const now = cpu ? cpu->running_instruction_start_time() + attotime(0, attoseconds_t(cpu->cycle_attoseconds())) : machine().time();
	return std::min(now, m_lines.timer());
}
