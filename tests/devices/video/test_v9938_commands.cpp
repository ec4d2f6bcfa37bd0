// The V9938's command engine: the sixteen opcodes, the logical operations,
// the per-line budget, the processor-paced transfers and the registers a
// finished command leaves behind.

#include "v9938_test_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using v9938_test::machine;
using v9938_test::settings;

namespace {

enum : u8 { STOP = 0x00, POINT = 0x40, PSET = 0x50, SRCH = 0x60, LINE = 0x70, LMMV = 0x80, LMMM = 0x90,
	LMCM = 0xa0, LMMC = 0xb0, HMMV = 0xc0, HMMM = 0xd0, YMMM = 0xe0, HMMC = 0xf0 };
enum : u8 { IMP = 0, AND = 1, OR = 2, XOR = 3, NOT = 4, TIMP = 8, TAND = 9, TOR = 10, TXOR = 11, TNOT = 12 };

// a machine in GRAPHIC 4 (or another bitmap mode) with 128 KB of VRAM, the
// display and sprites on
struct engine : machine
{
	explicit engine(u8 r0 = 0x06) : machine(vram128())
	{
		reg_w(0, r0);
		reg_w(1, 0x40);
		reg_w(2, 0x1f);
	}
	static settings vram128() { settings s; s.vram_size = 0x20000; return s; }

	void source(int x, int y) { reg_w(32, x & 0xff); reg_w(33, x >> 8); reg_w(34, y & 0xff); reg_w(35, y >> 8); }
	void dest(int x, int y) { reg_w(36, x & 0xff); reg_w(37, x >> 8); reg_w(38, y & 0xff); reg_w(39, y >> 8); }
	void size(int nx, int ny) { reg_w(40, nx & 0xff); reg_w(41, nx >> 8); reg_w(42, ny & 0xff); reg_w(43, ny >> 8); }
	void command(u8 colour, u8 arg, u8 cmd) { reg_w(44, colour); reg_w(45, arg); reg_w(46, cmd); }
	bool busy() { return vdp.status_register(2) & 0x01; }
	// runs lines until the command completes (or a limit)
	void finish(int limit = 10000) { while (busy() && limit-- > 0) lines(1); }
	// the GRAPHIC 4 nibble at (x, y)
	u8 g4(int x, int y) { u8 const b = vram_at(y * 128 + x / 2); return (x & 1) ? (b & 0x0f) : (b >> 4); }
	int reg16(int low) { return vdp.control_register(low) | (vdp.control_register(low + 1) << 8); }
};

TEST(V9938Commands, LogicalOperationsOnOnePixel)
{
	// PSET of colour c over an old pixel d, with the other pixel of the byte 0x5
	struct row { u8 op; u8 d, c, expected; };
	static row const rows[] = {
		{ IMP, 0x9, 0x0, 0x0 }, { IMP, 0x9, 0x6, 0x6 },
		{ AND, 0xc, 0xa, 0x8 }, { OR, 0xc, 0x3, 0xf }, { XOR, 0xc, 0xa, 0x6 }, { NOT, 0xc, 0x3, 0xc },
		{ TIMP, 0x9, 0x0, 0x9 }, { TIMP, 0x9, 0x6, 0x6 },
		{ TAND, 0xc, 0x0, 0xc }, { TAND, 0xc, 0xa, 0x8 },
		{ TOR, 0xc, 0x0, 0xc }, { TOR, 0xc, 0x3, 0xf },
		{ TXOR, 0xc, 0x0, 0xc }, { TXOR, 0xc, 0xa, 0x6 },
		{ TNOT, 0xc, 0x0, 0xc }, { TNOT, 0xc, 0x3, 0xc },
		{ 5, 0x9, 0x6, 0x9 }, { 15, 0x9, 0x6, 0x9 } };
	engine m;
	for (row const &r : rows)
	{
		m.vram_set(10 * 128 + 3, (r.d << 4) | 0x5);
		m.dest(6, 10);
		m.command(r.c, 0, PSET | r.op);
		EXPECT_EQ(r.expected, m.g4(6, 10)) << "op " << int(r.op) << " d " << int(r.d) << " c " << int(r.c);
		EXPECT_EQ(0x5, m.g4(7, 10)) << "op " << int(r.op);
	}
	EXPECT_TRUE(m.logged("Invalid operation 5 in pset"));
	EXPECT_TRUE(m.logged("Invalid operation 15 in pset"));
}

TEST(V9938Commands, PointAndPsetInEveryBitmapMode)
{
	// GRAPHIC 7: one byte a pixel, interleaved: x = 1 is physical 0x10000
	{
		engine m(0x0e);
		m.dest(1, 0);
		m.command(0xa5, 0, PSET);
		EXPECT_EQ(0xa5, m.vram_at(0x10000));
		m.source(1, 0);
		m.command(0, 0, POINT);
		EXPECT_EQ(0xa5, m.vdp.control_register(44));
		EXPECT_EQ(0xa5, m.status(7));
	}
	// GRAPHIC 5: four pixels a byte, x and 3 = 0 in bits 7-6
	{
		engine m(0x08);
		m.dest(6, 2);
		m.command(0xff, 0, PSET);
		EXPECT_EQ(0x0c, m.vram_at(2 * 128 + 1));
		m.source(6, 2);
		m.command(0, 0, POINT);
		EXPECT_EQ(0x03, m.status(7));
	}
	// GRAPHIC 6: two pixels a byte, columns interleaved by x bit 1
	{
		engine m(0x0a);
		m.dest(2, 1);
		m.command(0x07, 0, PSET);
		EXPECT_EQ(0x70, m.vram_at(0x10000 + 128));
	}
	// commands do nothing outside the bitmap modes
	{
		engine m(0x00);
		m.dest(0, 0);
		m.command(0x0f, 0, PSET);
		EXPECT_EQ(0x00, m.vram_at(0));
	}
}

TEST(V9938Commands, ExpansionRamRows)
{
	settings s;
	s.vram_size = 0x30000;
	machine m(s);
	m.reg_w(0, 0x06);
	m.reg_w(1, 0x40);
	m.reg_w(36, 4);
	m.reg_w(38, 3);
	m.reg_w(44, 0x0c);
	m.reg_w(45, 0x20);              // MXD
	m.reg_w(46, PSET);
	EXPECT_EQ(0xc0, m.vram_at(0x20000 + 3 * 128 + 2));
}

TEST(V9938Commands, HmmvStoresTwentyFourBytesInAFullLine)
{
	engine m;
	m.dest(0, 0);
	m.size(256, 212);
	m.command(0x77, 0, HMMV);
	EXPECT_TRUE(m.busy());
	auto count = [&m] () { int n = 0; for (u32 a = 0; a < 128 * 212; a++) n += m.vram_at(a) == 0x77; return n; };
	// the budget starts at 1 and goes negative with the first step
	m.lines(1);
	int const after_partial = count();
	m.lines(1);
	EXPECT_EQ(24, count() - after_partial);
	m.lines(1);
	EXPECT_EQ(48, count() - after_partial);

	// sprites off with the display on costs 531: 25 bytes
	m.reg_w(8, 0x02);
	int const before = count();
	m.lines(1);
	EXPECT_EQ(25, count() - before);
}

TEST(V9938Commands, HmmvWritesBackTheRegisters)
{
	engine m;
	m.dest(4, 10);
	m.size(4, 2);
	m.command(0x12, 0, HMMV);
	m.finish();
	EXPECT_EQ(0x12, m.vram_at(10 * 128 + 2));
	EXPECT_EQ(0x12, m.vram_at(11 * 128 + 3));
	EXPECT_EQ(0x00, m.vram_at(11 * 128 + 4));
	EXPECT_EQ(0x00, m.vram_at(12 * 128 + 2));
	EXPECT_EQ(0, m.reg16(42));
	EXPECT_EQ(12, m.reg16(38));
	EXPECT_EQ(0x00, m.vdp.status_register(2) & 0x01);
}

TEST(V9938Commands, LmmvRowStopsAtTheScreenEdge)
{
	engine m;
	m.dest(250, 5);
	m.size(20, 2);
	m.command(0x03, 0, LMMV);
	m.finish();
	for (int x = 250; x < 256; x++)
	{
		EXPECT_EQ(3, m.g4(x, 5)) << x;
		EXPECT_EQ(3, m.g4(x, 6)) << x;
	}
	EXPECT_EQ(0, m.g4(249, 5));
	EXPECT_EQ(0, m.g4(250, 7));

	// leftwards from x = 3 the row ends after x = 0
	m.dest(3, 20);
	m.size(100, 1);
	m.command(0x04, 0x04, LMMV);             // DIX
	m.finish();
	for (int x = 0; x < 4; x++)
		EXPECT_EQ(4, m.g4(x, 20));
	EXPECT_EQ(0, m.g4(4, 20));
	EXPECT_EQ(0, m.g4(255, 20));
}

TEST(V9938Commands, LineWithNxZeroDrawsOnePixel)
{
	engine m;
	m.dest(10, 10);
	m.size(0, 0);
	m.command(0x09, 0, LINE);
	m.finish();
	EXPECT_EQ(9, m.g4(10, 10));
	EXPECT_EQ(0, m.g4(11, 10));
	EXPECT_EQ(0, m.g4(9, 10));

	// a diagonal of 5 long and 2 short: 6 pixels, stepping Y twice
	m.dest(20, 30);
	m.size(5, 2);
	m.command(0x0a, 0, LINE);
	m.finish();
	int drawn = 0;
	for (int y = 28; y < 36; y++)
		for (int x = 18; x < 28; x++)
			drawn += m.g4(x, y) == 0x0a;
	EXPECT_EQ(6, drawn);
	EXPECT_EQ(0x0a, m.g4(20, 30));
	EXPECT_EQ(0x0a, m.g4(25, 32));
	EXPECT_EQ(32, m.reg16(38));
}

TEST(V9938Commands, SearchStopsOnColourOrAtTheEdge)
{
	engine m;
	m.vram_set(40 * 128 + 60, 0x0b);         // x = 121 holds colour 0xB
	m.source(100, 40);
	m.command(0x0b, 0, SRCH);
	m.finish();
	EXPECT_EQ(0x10, m.vdp.status_register(2) & 0x10);
	EXPECT_EQ(121, m.status(8));
	EXPECT_EQ(0xfe, m.status(9));

	// a colour not on the row: the search ends at the edge with BD clear
	m.source(100, 40);
	m.command(0x0c, 0, SRCH);
	m.finish();
	EXPECT_EQ(0x00, m.vdp.status_register(2) & 0x10);
	EXPECT_EQ(0x00, m.status(8));
	EXPECT_EQ(0xff, m.status(9));            // 256

	// EQ: stop on the first pixel that differs
	m.source(100, 40);
	m.command(0x00, 0x02, SRCH);
	m.finish();
	EXPECT_EQ(121, m.status(8));
}

TEST(V9938Commands, CopiesAndTheirWriteBack)
{
	engine m;
	for (int x = 0; x < 8; x++)
		m.vram_set(1 * 128 + x, 0x10 + x);
	for (int x = 0; x < 8; x++)
		m.vram_set(0 * 128 + x, 0x20 + x);
	// HMMM upwards from source row 1: the source row reaches -1 after two rows
	m.source(0, 1);
	m.dest(0, 50);
	m.size(16, 5);
	m.command(0, 0x08, HMMM);                // DIY
	m.finish();
	EXPECT_EQ(0x17, m.vram_at(50 * 128 + 7));
	EXPECT_EQ(0x27, m.vram_at(49 * 128 + 7));
	EXPECT_EQ(0x00, m.vram_at(48 * 128 + 7));
	EXPECT_EQ(3, m.reg16(42));
	EXPECT_EQ(48, m.reg16(38));
	EXPECT_EQ(0x3ff, m.reg16(34));

	// LMMM with TIMP: colour 0 of the source keeps the destination
	m.vram_set(100 * 128, 0x30);
	m.vram_set(101 * 128, 0x99);
	m.source(0, 100);
	m.dest(0, 101);
	m.size(2, 1);
	m.command(0, 0, LMMM | u8(TIMP));
	m.finish();
	EXPECT_EQ(0x39, m.vram_at(101 * 128));
	EXPECT_EQ(101, m.reg16(34));
	EXPECT_EQ(102, m.reg16(38));

	// YMMM copies to the right edge
	for (int x = 0; x < 128; x++)
		m.vram_set(120 * 128 + x, x);
	m.source(0, 120);
	m.dest(200, 121);
	m.size(0, 1);
	m.command(0, 0, YMMM);
	m.finish();
	EXPECT_EQ(100, m.vram_at(121 * 128 + 100));
	EXPECT_EQ(127, m.vram_at(121 * 128 + 127));
	EXPECT_EQ(0, m.vram_at(121 * 128 + 99));
}

TEST(V9938Commands, HmmcTakesOneByteForEachR44Write)
{
	engine m;
	m.dest(0, 7);
	m.size(6, 1);
	// the usual order: the first byte in R#44, then the opcode
	m.reg_w(44, 0xa1);
	m.reg_w(45, 0);
	m.lines(1);                              // a positive budget for the start
	m.reg_w(46, HMMC);
	EXPECT_EQ(0xa1, m.vram_at(7 * 128 + 0));
	EXPECT_EQ(0x80, m.status(2) & 0x80);     // TR: waiting for the next byte
	m.reg_w(44, 0xa2);
	EXPECT_EQ(0xa2, m.vram_at(7 * 128 + 1));
	m.lines(3);                              // nothing more without a write
	EXPECT_EQ(0x00, m.vram_at(7 * 128 + 2));
	EXPECT_TRUE(m.busy());
	m.reg_w(44, 0xa3);
	EXPECT_EQ(0xa3, m.vram_at(7 * 128 + 2));
	EXPECT_FALSE(m.busy());
	EXPECT_EQ(8, m.reg16(38));
}

TEST(V9938Commands, LmmcAndLmcmArePacedByTr)
{
	engine m;
	m.dest(4, 9);
	m.size(2, 1);
	m.lines(1);
	m.reg_w(44, 0xf5);                       // masked to the pixel: 5
	m.reg_w(45, 0);
	m.reg_w(46, LMMC | u8(XOR));
	EXPECT_EQ(5, m.g4(4, 9));
	m.reg_w(44, 0x03);
	EXPECT_EQ(3, m.g4(5, 9));
	EXPECT_FALSE(m.busy());

	// LMCM: with TR clear the first pixel is ready in S#7 at once
	m.vram_set(30 * 128, 0x9c);
	m.source(0, 30);
	m.size(2, 1);
	m.status(7);                             // clears TR
	m.command(0, 0, LMCM);
	EXPECT_EQ(0x09, m.status(7));
	EXPECT_EQ(0x0c, m.status(7));
	EXPECT_FALSE(m.busy());
}

TEST(V9938Commands, StopOverrunUnknownOpcodeAndModeChange)
{
	engine m;
	m.dest(0, 0);
	m.size(256, 212);
	m.command(0x11, 0, HMMV);
	EXPECT_TRUE(m.busy());
	m.command(0x11, 0, 0x10);
	EXPECT_TRUE(m.logged("Unrecognized opcode 10h"));
	EXPECT_TRUE(m.busy());
	m.log.clear();
	m.command(0, 0, STOP);
	EXPECT_FALSE(m.busy());
	EXPECT_FALSE(m.logged("Command"));

	m.command(0x11, 0, HMMV);
	m.command(0x22, 0, HMMV);
	EXPECT_TRUE(m.logged("Command overrun; previous command not completed"));
	EXPECT_TRUE(m.busy());

	// rewriting the same mode keeps the command; another mode aborts it
	m.reg_w(0, 0x06);
	EXPECT_TRUE(m.busy());
	m.reg_w(0, 0x0e);
	EXPECT_TRUE(m.logged("Command aborted due to mode change"));
	EXPECT_FALSE(m.busy());
}

TEST(V9938Commands, PendingCommandSurvivesSaveAndLoad)
{
	engine m;
	m.dest(0, 0);
	m.size(256, 4);
	m.command(0x44, 0, HMMV);
	m.lines(3);
	std::vector<u8> const state = m.save_state();
	m.finish();
	u8 const last = m.vram_at(3 * 128 + 127);
	EXPECT_EQ(0x44, last);

	m.command(0, 0, STOP);
	for (u32 a = 0; a < 4 * 128; a++)
		m.vram_set(a, 0);
	ASSERT_EQ(state_result::ok, m.load_state(state));
	EXPECT_TRUE(m.busy());
	m.finish();
	EXPECT_EQ(0x44, m.vram_at(3 * 128 + 127));
}

// A command run as a script of steps (step 0 starts it, each later step
// is a video line, a byte the processor feeds or a pixel it reads), saved
// at a step, loaded into another chip (fresh, or amid a command of its
// own), and both run to the script's end: the other chip's VRAM,
// registers, what the processor read and its whole state are the saving
// chip's.
struct scripted_command
{
	char const *name;
	u8 r0;                                          // the bitmap mode
	int steps;                                      // after the start
	bool lasts;                                     // under way across steps
	std::function<void (engine &, int, std::vector<u8> &)> step;
};

// a pattern of bytes over the first rows of both VRAM banks
void fill_pattern(engine &m)
{
	for (u32 a = 0; a < 0x4000; a++)
	{
		m.vram_set(a, u8(a * 7 + (a >> 7) * 13));
		m.vram_set(0x10000 + a, u8(a * 5 + (a >> 7) * 11 + 1));
	}
}

// the start of a command: its registers, then the opcode
void start(engine &m, int sx, int sy, int dx, int dy, int nx, int ny, u8 colour, u8 arg, u8 cmd)
{
	m.lines(1);                                 // a positive budget
	m.source(sx, sy);
	m.dest(dx, dy);
	m.size(nx, ny);
	m.command(colour, arg, cmd);
}

// the same over the pattern
void begin(engine &m, int sx, int sy, int dx, int dy, int nx, int ny, u8 colour, u8 arg, u8 cmd)
{
	fill_pattern(m);
	start(m, sx, sy, dx, dy, nx, ny, colour, arg, cmd);
}

// the steps of a budgeted command: one video line each
auto lines_only(int sx, int sy, int dx, int dy, int nx, int ny, u8 colour, u8 arg, u8 cmd)
{
	return [=] (engine &m, int i, std::vector<u8> &) { if (i == 0) begin(m, sx, sy, dx, dy, nx, ny, colour, arg, cmd); else m.lines(1); };
}

// the steps of a transfer the processor feeds: a byte in R#44, and a line
// after every third
auto fed(int dx, int dy, int nx, int ny, u8 first, u8 cmd)
{
	return [=] (engine &m, int i, std::vector<u8> &) {
		if (i == 0)
			begin(m, 0, 0, dx, dy, nx, ny, first, 0, cmd);
		else
		{
			m.reg_w(44, u8(first + i * 37));
			if (i % 3 == 0)
				m.lines(1);
		}
	};
}

std::vector<scripted_command> const &scripted_commands()
{
	static std::vector<scripted_command> const commands = {
		{ "HMMV", 0x06, 90, true, lines_only(0, 0, 10, 5, 100, 30, 0x5a, 0, HMMV) },
		{ "HMMM", 0x06, 80, true, lines_only(4, 2, 20, 40, 64, 20, 0, 0, HMMM) },
		{ "HMMM upwards to the left", 0x06, 80, true, lines_only(120, 30, 200, 90, 64, 20, 0, 0x0c, HMMM) },
		{ "YMMM", 0x06, 100, true, lines_only(0, 2, 100, 50, 0, 12, 0, 0, YMMM) },
		{ "LMMV", 0x06, 150, true, lines_only(0, 0, 30, 60, 60, 20, 0x0b, 0, LMMV | u8(XOR)) },
		{ "LMMM", 0x06, 120, true, lines_only(3, 1, 70, 70, 40, 16, 0, 0, LMMM | u8(TIMP)) },
		{ "LMMM in GRAPHIC 7", 0x0e, 120, true, lines_only(3, 1, 70, 70, 40, 16, 0, 0, LMMM | u8(TIMP)) },
		{ "LINE", 0x06, 20, true, lines_only(0, 0, 10, 100, 120, 50, 0x07, 0, LINE) },
		{ "LINE along Y in GRAPHIC 6", 0x0a, 20, true, lines_only(0, 0, 300, 20, 90, 40, 0x09, 0x01, LINE) },
		// a row of colour 1 searched with EQ for another: to the edge
		{ "SRCH to the edge in GRAPHIC 5", 0x08, 70, true, [] (engine &m, int i, std::vector<u8> &) {
			if (i == 0)
			{
				fill_pattern(m);
				for (u32 x = 0; x < 128; x++)
					m.vram_set(10 * 128 + x, 0x55);
				start(m, 0, 10, 0, 0, 0, 0, 0x01, 0x02, SRCH);
			}
			else
				m.lines(1);
		} },
		// a row of colour 2 with colour 0xD at x = 200
		{ "SRCH for a colour", 0x06, 30, true, [] (engine &m, int i, std::vector<u8> &) {
			if (i == 0)
			{
				fill_pattern(m);
				for (u32 x = 0; x < 128; x++)
					m.vram_set(20 * 128 + x, 0x22);
				m.vram_set(20 * 128 + 100, 0xd2);
				start(m, 0, 20, 0, 0, 0, 0, 0x0d, 0, SRCH);
			}
			else
				m.lines(1);
		} },
		{ "HMMC", 0x06, 70, true, fed(40, 8, 16, 6, 0x11, HMMC) },
		{ "LMMC", 0x06, 70, true, fed(41, 9, 12, 4, 0x03, LMMC | u8(XOR)) },
		{ "LMCM", 0x06, 60, true, [] (engine &m, int i, std::vector<u8> &read) {
			if (i == 0)
			{
				fill_pattern(m);
				m.lines(1);
				m.status(7);                    // TR clear
				m.source(7, 3);
				m.size(10, 4);
				m.command(0, 0, LMCM);
			}
			else
			{
				read.push_back(m.status(7));
				read.push_back(m.status(2));
				if (i % 3 == 0)
					m.lines(1);
			}
		} },
		{ "PSET and POINT", 0x06, 12, false, [] (engine &m, int i, std::vector<u8> &read) {
			if (i == 0)
				fill_pattern(m);
			// a pixel read, then written one row down in its XOR
			m.source(i * 3, 6);
			m.command(0, 0, POINT);
			read.push_back(m.status(7));
			m.dest(i * 3, 7);
			m.command(m.vdp.control_register(44), 0, PSET | u8(XOR));
			m.lines(1);
		} },
		// a command that ends early: stopped, aborted by a mode change, and
		// one an unrecognised opcode leaves running
		{ "HMMV stopped", 0x06, 30, true, [] (engine &m, int i, std::vector<u8> &) {
			if (i == 0) begin(m, 0, 0, 0, 0, 256, 40, 0x66, 0, HMMV); else if (i == 6) m.command(0, 0, STOP); else m.lines(1);
		} },
		{ "HMMV aborted by a mode change", 0x06, 30, true, [] (engine &m, int i, std::vector<u8> &) {
			if (i == 0) begin(m, 0, 0, 0, 0, 256, 40, 0x66, 0, HMMV); else if (i == 6) m.reg_w(0, 0x0e); else m.lines(1);
		} },
		{ "LMMV past an unrecognised opcode", 0x06, 200, true, [] (engine &m, int i, std::vector<u8> &) {
			if (i == 0) begin(m, 0, 0, 5, 5, 80, 20, 0x0e, 0, LMMV); else if (i == 4) m.reg_w(46, 0x20); else m.lines(1);
		} },
		{ "HMMV across a reset", 0x06, 260, true, [] (engine &m, int i, std::vector<u8> &) {
			if (i == 0) begin(m, 0, 0, 0, 0, 256, 40, 0x77, 0, HMMV); else if (i == 5) m.config.root_device().reset_with_children(); else m.lines(1);
		} },
	};
	return commands;
}

TEST(V9938Commands, StateSavedAmidEveryCommandRunsOnInAnotherChip)
{
	for (scripted_command const &c : scripted_commands())
	{
		// the moments: before the start, at it, after its first steps,
		// midway, near and after the end, and long after
		std::vector<int> const moments = { 0, 1, 2, 4, c.steps / 3, c.steps / 2, (2 * c.steps) / 3, c.steps - 2, c.steps };
		int saved_under_way = 0;
		for (std::size_t k = 0; k < moments.size(); k++)
		{
			int const moment = moments[k];
			engine saving(c.r0);
			std::vector<u8> read_saving, read_loaded;
			for (int i = 0; i < moment; i++)
				c.step(saving, i, read_saving);
			std::vector<u8> const state = saving.save_state();
			ASSERT_FALSE(state.empty());
			bool const under_way = saving.busy();
			saved_under_way += under_way;

			// the chip loaded into is fresh, or amid a command of its own
			engine loaded(0x06);
			bool const own_command = k % 2;
			if (own_command)
			{
				loaded.dest(0, 0);
				loaded.size(256, 200);
				loaded.command(0x3c, 0, LMMV);
				loaded.lines(2);
			}
			ASSERT_EQ(state_result::ok, loaded.load_state(state)) << c.name;
			for (int i = moment; i <= c.steps; i++)
			{
				c.step(saving, i, read_saving);
				c.step(loaded, i, read_loaded);
			}
			read_saving.erase(read_saving.begin(), read_saving.end() - read_loaded.size());

			std::string const where = std::string(c.name) + ", saved before step " + std::to_string(moment) + (under_way ? " (under way)" : "")
					+ (own_command ? ", loaded amid another command" : "");
			int differing = 0, first = -1;
			for (u32 a = 0; a < 0x30000; a++)
				if (saving.vram_at(a) != loaded.vram_at(a))
				{
					differing++;
					if (first < 0)
						first = int(a);
				}
			EXPECT_EQ(0, differing) << where << ": VRAM differs first at " << first;
			for (int r = 0; r < 10; r++)
				EXPECT_EQ(saving.vdp.status_register(r), loaded.vdp.status_register(r)) << where << ": S#" << r;
			for (int r = 0; r < 47; r++)
				EXPECT_EQ(saving.vdp.control_register(r), loaded.vdp.control_register(r)) << where << ": R#" << r;
			EXPECT_EQ(read_saving, read_loaded) << where << ": what the processor read";
			EXPECT_TRUE(saving.save_state() == loaded.save_state()) << where << ": the states at the end";
			EXPECT_FALSE(saving.busy()) << where << ": the command has ended by the script's end";
		}
		// the moments fall amid the command and after its end
		if (c.lasts)
		{
			EXPECT_TRUE(saved_under_way >= 2 && saved_under_way <= int(moments.size()) - 3) << c.name << ": under way at " << saved_under_way << " moments";
		}
	}
}

// The engine's stores and fetches go straight to VRAM's memory only while
// nothing stands in front of it (and then they do): a tap on either side
// sees each of them, and what it changes is what the engine reads or stores.
TEST(V9938Commands, TapsInFrontOfVramSeeTheEnginesStoresAndFetches)
{
	engine m;
	m.vram_set(1 * 128 + 0, 0x12);
	m.vram_set(1 * 128 + 1, 0x34);
	// nothing but the chip's own picture tap in front: both go in place
	EXPECT_TRUE(m.vdp.stores_vram_in_place());
	EXPECT_TRUE(m.vdp.fetches_vram_in_place());
	std::vector<std::pair<offs_t, u8>> stored;
	memory_passthrough_handler write_tap = m.vdp.space(AS_DATA).install_write_tap(0x00000, 0x2ffff, 0, "stores",
			tap_function<u8>([&stored] (offs_t address, u8 &data, u8) { stored.emplace_back(address, data); }));
	memory_passthrough_handler read_tap = m.vdp.space(AS_DATA).install_read_tap(1 * 128, 1 * 128 + 127, 0, "fetches",
			tap_function<u8>([] (offs_t, u8 &data, u8) { data ^= 0xff; }));
	EXPECT_FALSE(m.vdp.stores_vram_in_place());
	EXPECT_FALSE(m.vdp.fetches_vram_in_place());

	// HMMV of four pixels: two bytes of the fill colour
	m.dest(0, 10);
	m.size(4, 1);
	m.command(0xab, 0, HMMV);
	m.finish();
	// HMMM of four pixels from row 1, each byte fetched through the read tap
	m.source(0, 1);
	m.dest(0, 20);
	m.size(4, 1);
	m.command(0, 0, HMMM);
	m.finish();
	std::vector<std::pair<offs_t, u8>> const expected = {
		{ 10 * 128 + 0, 0xab }, { 10 * 128 + 1, 0xab }, { 20 * 128 + 0, 0xed }, { 20 * 128 + 1, 0xcb } };
	EXPECT_EQ(expected, stored);
	EXPECT_EQ(0xed, m.vram_at(20 * 128 + 0));
	EXPECT_EQ(0xcb, m.vram_at(20 * 128 + 1));

	// with the taps gone the engine fetches and stores VRAM's bytes as they are
	write_tap.remove();
	read_tap.remove();
	EXPECT_TRUE(m.vdp.stores_vram_in_place());
	EXPECT_TRUE(m.vdp.fetches_vram_in_place());
	m.source(0, 1);
	m.dest(0, 30);
	m.size(4, 1);
	m.command(0, 0, HMMM);
	m.finish();
	EXPECT_EQ(0x12, m.vram_at(30 * 128 + 0));
	EXPECT_EQ(0x34, m.vram_at(30 * 128 + 1));
	EXPECT_EQ(4u, stored.size());

	// a tap of another's that bears the picture tap's name is not the chip's
	memory_passthrough_handler namesake = m.vdp.space(AS_DATA).install_write_tap(0x00000, 0x2ffff, 0, "picture",
			tap_function<u8>([] (offs_t, u8 &, u8) { }));
	EXPECT_FALSE(m.vdp.stores_vram_in_place());
	namesake.remove();
	EXPECT_TRUE(m.vdp.stores_vram_in_place());
}

} // anonymous namespace
