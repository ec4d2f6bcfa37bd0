// V9938 speed: one full NTSC frame (262 line-timer steps, 246 rendered
// lines) into the chip's frame bitmap, in each of the 11 display modes, with
// the display on and VRAM read through the chip's address space.  The
// sprite modes show 32 sprites, four or eight of them on most lines.
// Reported as frames per host second; the goal is 1,200 in every mode.
// Every frame is drawn in full (a frame whose inputs are unchanged would
// keep its rows and cost next to nothing).
//
// The line timer: a Z80 program that reads the chip's status a few times a
// line (status_polls.asm, the frame interrupt on) runs for a frame, with
// the lines in batches (0) or the timer firing on every line (1); 600 frames
// a run, so that callgrind's count of the whole run divided by 600 is the
// host instructions per emulated frame.

#include "devices/video/v9938_test_system.h"
#include "z80_programs/status_polls.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct mode_setup { char const *name; u8 r0, r1; };
mode_setup const modes[] = {
	{ "TEXT 1", 0x00, 0x10 }, { "MULTICOLOR", 0x00, 0x08 }, { "GRAPHIC 1", 0x00, 0x00 }, { "GRAPHIC 2", 0x02, 0x00 },
	{ "GRAPHIC 3", 0x04, 0x00 }, { "GRAPHIC 4", 0x06, 0x00 }, { "GRAPHIC 5", 0x08, 0x00 }, { "GRAPHIC 6", 0x0a, 0x00 },
	{ "GRAPHIC 7", 0x0e, 0x00 }, { "TEXT 2", 0x04, 0x10 }, { "UNKNOWN", 0x02, 0x10 } };

// a machine with 128 KB of VRAM full of a pattern, the display on and 32
// sprites spread over the screen: eight rows of four sprites, so that each
// line crosses four (16x16 sprites in mode 1) or eight (magnified in mode 2)
std::unique_ptr<v9938_test::machine> make_machine(mode_setup const &mode)
{
	v9938_test::settings s;
	s.vram_size = 0x20000;
	auto m = std::make_unique<v9938_test::machine>(s);
	u32 seed = 12345;
	for (u32 a = 0; a < 0x20000; a++)
	{
		seed = seed * 1103515245 + 12345;
		m->vram_set(a, u8(seed >> 16));
	}
	bool const sprite_mode2 = mode.r0 >= 0x04 && mode.r0 != 0x0c && mode.r1 == 0;
	m->reg_w(0, mode.r0);
	m->reg_w(1, mode.r1 | 0x40 | (sprite_mode2 ? 0x03 : 0x02));
	m->reg_w(2, 0x1f);
	m->reg_w(3, 0xff);
	m->reg_w(4, 0x03);
	m->reg_w(10, 0x00);
	m->reg_w(5, 0xef);
	m->reg_w(6, 0x0f);
	m->reg_w(7, 0xf4);
	m->reg_w(9, 0x80);
	m->reg_w(13, 0x11);
	// with R#5 = 0xEF the attributes are at 0x7600 in sprite mode 2 (colours
	// at 0x7400) and at 0x7780 in sprite mode 1; patterns at 0x7800
	u32 const attributes = sprite_mode2 ? 0x7600 : 0x7780;
	for (int n = 0; n < 32; n++)
	{
		u32 const a = attributes + n * 4;
		// the sprite tables are linear addresses, interleaved in GRAPHIC 6 and 7
		auto put = [&m, &mode] (u32 linear, u8 value)
		{
			u32 const physical = (mode.r0 == 0x0a || mode.r0 == 0x0e) ? ((linear >> 1) | ((linear & 1) << 16)) : linear;
			m->vram_set(physical, value);
		};
		put(a + 0, u8((n / 4) * 26));
		put(a + 1, u8((n % 4) * 60 + 10));
		put(a + 2, u8(n * 4));
		put(a + 3, u8(1 + n % 15));
		for (int l = 0; l < 16; l++)
			put(0x7400 + n * 16 + l, u8(1 + (n + l) % 15));
	}
	return m;
}

void frame(benchmark::State &state)
{
	mode_setup const &mode = modes[state.range(0)];
	auto m = make_machine(mode);
	state.SetLabel(mode.name);
	for (auto _ : state)
	{
		// R#7 changed and changed back: the picture stays the same, but the
		// chip draws every line again instead of keeping the rows it has
		m->reg_w(7, 0xf5);
		m->reg_w(7, 0xf4);
		for (int line = 0; line < 262; line++)
			m->vdp.step_line();
	}
	benchmark::DoNotOptimize(m->vdp.frame_bitmap().pix(100, 100));
	state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void status_polls(benchmark::State &state)
{
	v9938_test::machine m;
	m.vdp.set_timer_on_every_line(state.range(0) != 0);
	for (std::size_t i = 0; i < sizeof(z80_program::status_polls); i++)
		m.cpu.space(AS_PROGRAM).write_8(offs_t(i), z80_program::status_polls[i]);
	attotime const frame_period = attotime::from_ticks(1368 * 262, 21'477'272);
	attotime until = frame_period;
	for (auto _ : state)
	{
		m.run_until(until);
		until += frame_period;
	}
	state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // anonymous namespace

BENCHMARK(frame)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(status_polls)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->Iterations(600);
