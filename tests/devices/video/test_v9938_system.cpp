// The V9938 in a small system: a Z80 program sets up "TEXT 1", writes two
// characters and counts frame interrupts; the screen shows the glyphs, and
// a state saved in the middle of a frame continues to the same frames.
// A second program talks to the chip at times that drift against the
// lines, a third only reads its status between frames: the lines rendered
// in batches show what a line timer firing on every line shows.  A fourth
// waits halted through moving line interrupts: lines counted at once leave
// what lines run in full leave.  A fifth polls the status in bursts while
// "GRAPHIC 1" shows sprites in every other frame and has them off by R#8
// in the others.  A sixth writes VRAM in bursts there: writes that change
// nothing the lines due see, left for later, leave what catching up before
// every write leaves.

#include "memory/emumem.h"
#include "render/render.h"
#include "v9938_test_system.h"

#include "z80_programs/graphic1_sprites.h"
#include "z80_programs/line_interrupts.h"
#include "z80_programs/line_writes.h"
#include "z80_programs/status_polls.h"
#include "z80_programs/text1_frames.h"
#include "z80_programs/vram_bursts.h"
#include "z80_programs/block_bursts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using v9938_test::machine;

namespace {

constexpr u16 COUNT = z80_program::text1_frames_labels::count;

// text1_frames.asm, from 0x0000
void load_program(machine &m)
{
	for (std::size_t i = 0; i < sizeof(z80_program::text1_frames); i++)
		m.cpu.space(AS_PROGRAM).write_8(offs_t(i), z80_program::text1_frames[i]);
}

// what the screen shows
bitmap_rgb32 screen_picture(machine &m)
{
	bitmap_rgb32 picture(684, 524);
	m.screen->update_bitmap(picture, picture.cliprect());
	return picture;
}

TEST(V9938System, Text1ProgramShowsItsGlyphsAndCountsFrames)
{
	machine m;
	load_program(m);
	m.run_until(attotime::from_msec(500));

	// 59.92 frames a second; the first frame flag comes at line 219
	EXPECT_EQ(30, m.cpu.space(AS_PROGRAM).read_8(COUNT));
	EXPECT_EQ(0, m.vdp.interrupt_state());

	bitmap_rgb32 const picture = screen_picture(m);
	u32 const white = m.vdp.pen(15);
	u32 const back = picture.pix(0, 0);
	EXPECT_NE(white, back);
	// display line 0 is video line 26, bitmap rows 52 and 53; the text
	// starts 32 pixels in and each chip pixel is two wide
	for (int row : { 52, 53 })
	{
		for (int x = 32; x < 44; x++)
			EXPECT_EQ(white, picture.pix(row, x)) << "A, x " << x;
		for (int x = 44; x < 54; x++)
			EXPECT_EQ(white, picture.pix(row, x)) << "B, x " << x;
		EXPECT_EQ(back, picture.pix(row, 31));
		EXPECT_EQ(back, picture.pix(row, 54));
		EXPECT_EQ(back, picture.pix(row, 56));
	}
	// 'A' line 1: the first and the sixth pixel
	EXPECT_EQ(white, picture.pix(54, 32));
	EXPECT_EQ(white, picture.pix(54, 33));
	EXPECT_EQ(back, picture.pix(54, 34));
	EXPECT_EQ(back, picture.pix(54, 41));
	EXPECT_EQ(white, picture.pix(54, 42));
	EXPECT_EQ(white, picture.pix(54, 43));
	// glyph line 7 is empty
	EXPECT_EQ(back, picture.pix(52 + 14, 32));
	// nothing outside the 544 visible pixels
	EXPECT_EQ(0u, picture.pix(52, 600));
}

TEST(V9938System, StateSavedMidFrameContinuesToTheSameFrames)
{
	machine m;
	load_program(m);
	m.run_until(attotime::from_msec(250) + attotime::from_usec(4321));
	int const line = m.vdp.scanline();
	EXPECT_GT(line, 10);
	attotime const saved_at = m.running.time();
	std::vector<u8> const state = m.save_state();

	attotime const target = saved_at + attotime::from_msec(100);
	m.run_until(target);
	bitmap_rgb32 const first = screen_picture(m);
	u8 const first_count = m.cpu.space(AS_PROGRAM).read_8(COUNT);

	// something else entirely, then back
	m.run_until(target + attotime::from_msec(37));
	m.reg_w(7, 0x1d);
	ASSERT_EQ(state_result::ok, m.load_state(state));
	EXPECT_EQ(line, m.vdp.scanline());
	m.run_until(target);
	bitmap_rgb32 const second = screen_picture(m);
	EXPECT_EQ(first_count, m.cpu.space(AS_PROGRAM).read_8(COUNT));

	int differences = 0;
	for (int y = 0; y < 524; y++)
		differences += std::memcmp(&first.pix(y), &second.pix(y), 684 * sizeof(u32)) != 0;
	EXPECT_EQ(0, differences);
}

// line_writes.asm (or another program, with the address of its count) in a
// machine whose interrupt levels are logged with their times
struct drifting_writes
{
	template <std::size_t N = sizeof(z80_program::line_writes)>
	explicit drifting_writes(bool every_line, u8 const (&program)[N] = z80_program::line_writes, u16 count_at = z80_program::line_writes_labels::count, bool port_runs = false) :
		count_address(count_at)
	{
		v9938_test::settings s;
		s.port_runs = port_runs;
		s.interrupt_probe = [this] (int level) { if (m) levels.push_back(std::string(m->running.time().as_text(18)) + (level ? " 1" : " 0")); };
		m = std::make_unique<machine>(s);
		m->vdp.set_timer_on_every_line(every_line);
		for (std::size_t i = 0; i < N; i++)
			m->cpu.space(AS_PROGRAM).write_8(offs_t(i), program[i]);
		// a timeslice ends at every look, wherever the chip's timer is
		m->running.save().set_registration_open(true);
		m->running.scheduler().allocate_timer(timer_expired_delegate([] (s32) { }, "look")).arm(LOOK, 0, LOOK);
		m->running.save().set_registration_open(false);
	}

	// a look every 5.3 ms (a third of a frame, never in step with it)
	static inline attotime const LOOK = attotime::from_usec(5300);

	u8 count() { return m->cpu.space(AS_PROGRAM).read_8(count_address); }

	// no display and no screen watcher: from the next frame on the lines
	// draw nothing, and only the sprite unit looks at them
	void unwatch_pixels() { m->running.render().set_no_display(true); }

	// what the chip shows and holds, and the processor's place
	std::string view()
	{
		std::string text = util::string_format("line %d int %d count %d pc %04x", m->vdp.scanline(), m->vdp.interrupt_state(), count(), m->cpu.pc());
		for (int reg = 0; reg < 10; reg++)
			text += util::string_format(" s%d=%02x", reg, m->vdp.status_register(reg));
		for (int reg : { 7, 19 })
			text += util::string_format(" r%d=%02x", reg, m->vdp.control_register(reg));
		return text;
	}

	int rows_differing_from(drifting_writes &other)
	{
		bitmap_rgb32 const &mine = m->vdp.frame_bitmap();
		bitmap_rgb32 const &theirs = other.m->vdp.frame_bitmap();
		int differences = 0;
		for (int y = 0; y < mine.height(); y++)
			differences += std::memcmp(&mine.pix(y), &theirs.pix(y), mine.width() * sizeof(u32)) != 0;
		return differences;
	}

	u16 count_address;
	std::vector<std::string> levels;
	std::unique_ptr<machine> m;
};

// a test program: its bytes from 0x0000 and where it counts frames
struct program
{
	char const *name;
	u8 const *bytes;
	std::size_t size;
	u16 count;
};

TEST(V9938System, LinesInBatchesShowWhatATimerOnEveryLineShows)
{
	drifting_writes batched(false);
	drifting_writes every_line(true);

	for (int step = 1; step <= 400; step++)
	{
		attotime const at = drifting_writes::LOOK * step;
		batched.m->run_until(at);
		every_line.m->run_until(at);
		ASSERT_EQ(every_line.view(), batched.view()) << "at " << at.as_text(9);
		ASSERT_EQ(0, batched.rows_differing_from(every_line)) << "at " << at.as_text(9);
	}
	EXPECT_EQ(every_line.levels, batched.levels);
	// frame and line interrupts both came, and the program ran its bursts
	EXPECT_GT(batched.count(), 120);
	EXPECT_GT(batched.levels.size(), 240u);
}

// Reads change nothing the line timer plans for: a program that reads the
// status between frames, deep inside the batches, finds VR and F where a
// timer firing on every line shows them.
TEST(V9938System, StatusReadsInBatchesSeeWhatATimerOnEveryLineShows)
{
	namespace labels = z80_program::status_polls_labels;
	drifting_writes batched(false, z80_program::status_polls, labels::frames);
	drifting_writes every_line(true, z80_program::status_polls, labels::frames);

	auto seen = [] (drifting_writes &run)
	{
		address_space &ram = run.m->cpu.space(AS_PROGRAM);
		return ram.read_8(labels::seen) | (ram.read_8(labels::seen + 1) << 8);
	};
	for (int step = 1; step <= 200; step++)
	{
		attotime const at = drifting_writes::LOOK * step;
		batched.m->run_until(at);
		every_line.m->run_until(at);
		ASSERT_EQ(every_line.view(), batched.view()) << "at " << at.as_text(9);
		ASSERT_EQ(seen(every_line), seen(batched)) << "at " << at.as_text(9);
		ASSERT_EQ(0, batched.rows_differing_from(every_line)) << "at " << at.as_text(9);
	}
	EXPECT_EQ(every_line.levels, batched.levels);
	// 1.06 s: 63 frames; VR stands for 70 of the 262 lines, and the loop
	// reads S#2 every 20 to 27 lines
	EXPECT_GE(batched.count(), 62);
	EXPECT_GT(seen(batched), 63 * 2);
}

// A program that reads the status several times a line, in bursts around
// the changes of VR, finds what a timer firing on every line shows, and so
// does its frame handler: five sprites on one line, between the bursts,
// raise 5S and C in the frames R#8 leaves them on, and in no other frame.
TEST(V9938System, StatusPollsInBurstsSeeWhatATimerOnEveryLineShows)
{
	namespace labels = z80_program::graphic1_sprites_labels;
	for (bool const watched : { true, false })
	{
		SCOPED_TRACE(watched ? "pixels watched" : "pixels unwatched");
		drifting_writes batched(false, z80_program::graphic1_sprites, labels::frames);
		drifting_writes every_line(true, z80_program::graphic1_sprites, labels::frames);
		if (!watched)
		{
			batched.unwatch_pixels();
			every_line.unwatch_pixels();
		}

		auto counts = [] (drifting_writes &run)
		{
			address_space &ram = run.m->cpu.space(AS_PROGRAM);
			return std::array<int, 3> { ram.read_8(labels::frames), ram.read_8(labels::sprites), ram.read_8(labels::edges) | (ram.read_8(labels::edges + 1) << 8) };
		};
		for (int step = 1; step <= 200; step++)
		{
			attotime const at = drifting_writes::LOOK * step;
			batched.m->run_until(at);
			every_line.m->run_until(at);
			ASSERT_EQ(every_line.view(), batched.view()) << "at " << at.as_text(9);
			ASSERT_EQ(counts(every_line), counts(batched)) << "at " << at.as_text(9);
			ASSERT_EQ(0, batched.rows_differing_from(every_line)) << "at " << at.as_text(9);
		}
		EXPECT_EQ(every_line.levels, batched.levels);
		// 1.06 s: 63 frames; the sprites were on in the first and every other
		// frame after it; VR changes twice a frame (set with F, cleared at the
		// next display's first line), the last change perhaps still to come
		auto const [frames, sprites, edges] = counts(batched);
		EXPECT_GE(frames, 62);
		EXPECT_EQ((frames + 1) / 2, sprites);
		EXPECT_GE(edges, 2 * frames - 1);
		EXPECT_LE(edges, 2 * frames);
	}
}

// Lines that change nothing but the line count are counted at once: with
// the frame and line interrupts, writes that drift against the lines,
// status reads between frames, a line interrupt that moves while the
// processor waits halted and sprites turned off and on by R#8, every
// state, interrupt edge and picture is what running each of those lines in
// full gives.
TEST(V9938System, LinesCountedAtOnceLeaveWhatLinesRunInFullLeave)
{
	namespace polls = z80_program::status_polls_labels;
	program const programs[] = {
		{ "text1_frames", z80_program::text1_frames, sizeof(z80_program::text1_frames), COUNT },
		{ "line_writes", z80_program::line_writes, sizeof(z80_program::line_writes), z80_program::line_writes_labels::count },
		{ "status_polls", z80_program::status_polls, sizeof(z80_program::status_polls), polls::frames },
		{ "line_interrupts", z80_program::line_interrupts, sizeof(z80_program::line_interrupts), z80_program::line_interrupts_labels::frames },
		{ "graphic1_sprites", z80_program::graphic1_sprites, sizeof(z80_program::graphic1_sprites), z80_program::graphic1_sprites_labels::frames } };
	for (program const &p : programs)
	for (bool const watched : { true, false })
	{
		SCOPED_TRACE(watched ? "pixels watched" : "pixels unwatched");
		drifting_writes counted(false, z80_program::line_writes, p.count);
		drifting_writes in_full(false, z80_program::line_writes, p.count);
		in_full.m->vdp.set_lines_in_full(true);
		if (!watched)
		{
			counted.unwatch_pixels();
			in_full.unwatch_pixels();
		}
		for (drifting_writes *run : { &counted, &in_full })
			for (std::size_t i = 0; i < p.size; i++)
				run->m->cpu.space(AS_PROGRAM).write_8(offs_t(i), p.bytes[i]);
		for (int step = 1; step <= 200; step++)
		{
			attotime const at = drifting_writes::LOOK * step;
			counted.m->run_until(at);
			in_full.m->run_until(at);
			ASSERT_EQ(in_full.view(), counted.view()) << p.name << " at " << at.as_text(9);
			ASSERT_EQ(0, counted.rows_differing_from(in_full)) << p.name << " at " << at.as_text(9);
			if (step % 25 == 0)
			{
				ASSERT_EQ(in_full.m->save_state(), counted.m->save_state()) << p.name << " at " << at.as_text(9);
			}
		}
		EXPECT_EQ(in_full.levels, counted.levels) << p.name;
		// 1.06 s: every program counted its frames
		EXPECT_GE(counted.count(), 60) << p.name;
	}
	// the line interrupt came in most of line_interrupts' 63 frames: its line
	// moves by 4 a frame and lies outside the 212 display lines in 11 of 64
	drifting_writes run(false, z80_program::line_interrupts, z80_program::line_interrupts_labels::frames);
	run.m->run_until(drifting_writes::LOOK * 200);
	EXPECT_GE(run.m->cpu.space(AS_PROGRAM).read_8(z80_program::line_interrupts_labels::lines), 45);
}

// A write that changes nothing the lines due see leaves them to run later:
// with VRAM written in bursts while sprites are on in every other frame,
// writes drifting against the lines, status reads and line interrupts,
// whether the pixels are watched, not watched, or not watched for a
// stretch in the middle, every state, interrupt edge, VRAM byte read back
// and picture is what catching the lines up before every write gives.
TEST(V9938System, WritesLeftForLaterLeaveWhatCatchingUpOnEveryWriteLeaves)
{
	namespace bursts = z80_program::vram_bursts_labels;
	program const programs[] = {
		{ "vram_bursts", z80_program::vram_bursts, sizeof(z80_program::vram_bursts), bursts::frames },
		{ "line_writes", z80_program::line_writes, sizeof(z80_program::line_writes), z80_program::line_writes_labels::count },
		{ "graphic1_sprites", z80_program::graphic1_sprites, sizeof(z80_program::graphic1_sprites), z80_program::graphic1_sprites_labels::frames },
		{ "line_interrupts", z80_program::line_interrupts, sizeof(z80_program::line_interrupts), z80_program::line_interrupts_labels::frames } };
	enum { WATCHED, UNWATCHED, UNWATCHED_A_WHILE };
	for (program const &p : programs)
	for (int const watching : { WATCHED, UNWATCHED, UNWATCHED_A_WHILE })
	{
		SCOPED_TRACE(watching == WATCHED ? "pixels watched" : watching == UNWATCHED ? "pixels unwatched" : "pixels unwatched a while");
		drifting_writes later(false, z80_program::line_writes, p.count);
		drifting_writes every_write(false, z80_program::line_writes, p.count);
		every_write.m->vdp.set_catch_up_every_write(true);
		for (drifting_writes *run : { &later, &every_write })
		{
			for (std::size_t i = 0; i < p.size; i++)
				run->m->cpu.space(AS_PROGRAM).write_8(offs_t(i), p.bytes[i]);
			if (watching == UNWATCHED)
				run->unwatch_pixels();
		}
		auto memory = [] (drifting_writes &run, address_space &space, offs_t from, offs_t to)
		{
			std::vector<u8> bytes;
			for (offs_t address = from; address < to; address++)
				bytes.push_back(space.read_8(address));
			return bytes;
		};
		for (int step = 1; step <= 200; step++)
		{
			if (watching == UNWATCHED_A_WHILE && (step == 40 || step == 120))
				for (drifting_writes *run : { &later, &every_write })
					run->m->running.render().set_no_display(step == 40);
			attotime const at = drifting_writes::LOOK * step;
			later.m->run_until(at);
			every_write.m->run_until(at);
			ASSERT_EQ(every_write.view(), later.view()) << p.name << " at " << at.as_text(9);
			ASSERT_EQ(memory(every_write, every_write.m->cpu.space(AS_PROGRAM), 0xe000, 0xe008), memory(later, later.m->cpu.space(AS_PROGRAM), 0xe000, 0xe008))
					<< p.name << " at " << at.as_text(9);
			ASSERT_EQ(0, later.rows_differing_from(every_write)) << p.name << " at " << at.as_text(9);
			if (step % 50 == 0)
			{
				ASSERT_EQ(memory(every_write, every_write.m->vdp.space(AS_DATA), 0, 0x4000), memory(later, later.m->vdp.space(AS_DATA), 0, 0x4000))
						<< p.name << " at " << at.as_text(9);
			}
		}
		EXPECT_EQ(every_write.levels, later.levels) << p.name;
		// 1.06 s: every program counted its frames
		EXPECT_GE(later.count(), 60) << p.name;
	}
	// the bursts ran, moving the sprites over the lines: some frames with
	// the sprites on found five on a line, and the sprites-off frames none
	drifting_writes run(false, z80_program::vram_bursts, bursts::frames);
	run.unwatch_pixels();
	run.m->run_until(drifting_writes::LOOK * 200);
	address_space &ram = run.m->cpu.space(AS_PROGRAM);
	EXPECT_GE(ram.read_8(bursts::bursts) | (ram.read_8(bursts::bursts + 1) << 8), 200);
	EXPECT_GE(ram.read_8(bursts::sprites), 5);
	EXPECT_LE(ram.read_8(bursts::sprites), 32);
}

// The bursts' OTIR and OTDR handed to the data port as runs of bytes, and
// INIR given its bytes as a run, leave every state, interrupt edge,
// processor cycle, VRAM byte and picture as the same rounds made byte by
// byte, which a tap on the ports forces.  With the
// pixels watched the lines read VRAM, and a byte that changes it ends a run
// while lines are due: the block bursts' first byte changes nothing, the
// next ones do
TEST(V9938System, OutputRunsLeaveWhatTheRoundsByteByByteLeave)
{
	struct burst_program
	{
		char const *name;
		u8 const *bytes;
		std::size_t size;
		u16 frames;
		u16 bursts;
		u64 run_bytes;          // a burst's bytes sent by its block instructions
		u64 read_run_bytes;     // and read by them
	};
	burst_program const programs[] = {
		{ "vram_bursts", z80_program::vram_bursts, sizeof(z80_program::vram_bursts), z80_program::vram_bursts_labels::frames, z80_program::vram_bursts_labels::bursts, 21, 0 },
		{ "block_bursts", z80_program::block_bursts, sizeof(z80_program::block_bursts), z80_program::block_bursts_labels::frames, z80_program::block_bursts_labels::bursts, 64, 16 } };
	auto const memory = [] (address_space &space, offs_t from, offs_t to)
	{
		std::vector<u8> kept;
		for (offs_t address = from; address < to; address++)
			kept.push_back(space.read_8(address));
		return kept;
	};
	for (burst_program const &p : programs)
	for (bool const watched : { true, false })
	{
		SCOPED_TRACE(std::string(p.name) + (watched ? ", pixels watched" : ", pixels unwatched"));
		drifting_writes runs(false, z80_program::line_writes, p.frames, true);
		drifting_writes bytes(false, z80_program::line_writes, p.frames, true);
		for (drifting_writes *run : { &runs, &bytes })
		{
			for (std::size_t i = 0; i < p.size; i++)
				run->m->cpu.space(AS_PROGRAM).write_8(offs_t(i), p.bytes[i]);
			if (!watched)
				run->unwatch_pixels();
		}
		u64 tapped = 0;
		u64 read_tapped = 0;
		bytes.m->cpu.space(AS_IO).install_readwrite_tap(0xa0, 0xa3, 0, "every byte",
				tap_function<u8>([&read_tapped] (offs_t, u8 &, u8) { ++read_tapped; }), tap_function<u8>([&tapped] (offs_t, u8 &, u8) { ++tapped; }));
		for (int step = 1; step <= 150; step++)
		{
			attotime const at = drifting_writes::LOOK * step;
			runs.m->run_until(at);
			bytes.m->run_until(at);
			ASSERT_EQ(bytes.view(), runs.view()) << "at " << at.as_text(9);
			ASSERT_EQ(bytes.m->cpu.total_cycles(), runs.m->cpu.total_cycles()) << "at " << at.as_text(9);
			ASSERT_EQ(memory(bytes.m->cpu.space(AS_PROGRAM), 0xe000, 0xe060), memory(runs.m->cpu.space(AS_PROGRAM), 0xe000, 0xe060)) << "at " << at.as_text(9);
			ASSERT_EQ(0, runs.rows_differing_from(bytes)) << "at " << at.as_text(9);
			// VRAM, the registers and the line timer's plan
			ASSERT_TRUE(bytes.m->save_state() == runs.m->save_state()) << "at " << at.as_text(9);
		}
		EXPECT_EQ(bytes.levels, runs.levels);
		// the tap saw every byte one by one; the runs took a good share of
		// what they could: the bursts' bytes (one more burst may be under
		// way) and the setup's two OTIR of 256 patterns
		address_space &ram = runs.m->cpu.space(AS_PROGRAM);
		u64 const sent = ram.read_8(p.bursts) | (ram.read_8(p.bursts + 1) << 8);
		EXPECT_LE(100u, sent);
		EXPECT_EQ(0u, bytes.m->bytes_in_runs);
		EXPECT_EQ(0u, bytes.m->bytes_read_in_runs);
		EXPECT_LE(sent * p.run_bytes, tapped);
		EXPECT_GE((sent + 1) * p.run_bytes + 2 * 255, runs.m->bytes_in_runs);
		EXPECT_LT(sent * p.run_bytes / 2, runs.m->bytes_in_runs);
		// the block bursts' INIR reads 16 names, each of which may come in
		// a run: those made while no line is due (with the lines left to
		// run in a batch, seldom)
		EXPECT_LE(sent * p.read_run_bytes, read_tapped);
		EXPECT_GE((sent + 1) * p.read_run_bytes, runs.m->bytes_read_in_runs);
		EXPECT_EQ(p.read_run_bytes != 0, runs.m->bytes_read_in_runs != 0);
	}
}

TEST(V9938System, StateSavedBetweenBatchedLinesHoldsThemRunAndContinuesTheSame)
{
	drifting_writes run(false);
	// in a quiet gap where the lines since the last burst are not rendered
	// yet: the state holds them run, as a state saved at any moment does,
	// whether or not anything watches the pixels
	int const step = 60;
	run.m->run_until(drifting_writes::LOOK * step);
	std::vector<u8> const state = run.m->save_state();
	ASSERT_FALSE(state.empty());
	int saved_line = 0;
	std::memcpy(&saved_line, &state[run.m->state_offset("m_scanline")], sizeof(saved_line));
	EXPECT_EQ(saved_line, run.m->vdp.scanline());

	attotime const target = drifting_writes::LOOK * (step + 23);
	std::size_t const levels_before = run.levels.size();
	run.m->run_until(target);
	std::string const first_view = run.view();
	std::vector<std::string> const first_levels(run.levels.begin() + levels_before, run.levels.end());
	bitmap_rgb32 const &bitmap = run.m->vdp.frame_bitmap();
	std::vector<u32> first;
	for (int y = 0; y < bitmap.height(); y++)
		first.insert(first.end(), &bitmap.pix(y), &bitmap.pix(y) + bitmap.width());

	ASSERT_EQ(state_result::ok, run.m->load_state(state));
	run.levels.clear();
	run.m->run_until(target);
	EXPECT_EQ(first_view, run.view());
	EXPECT_EQ(first_levels, run.levels);
	int differences = 0;
	for (int y = 0; y < bitmap.height(); y++)
		differences += std::memcmp(&first[std::size_t(y) * bitmap.width()], &bitmap.pix(y), bitmap.width() * sizeof(u32)) != 0;
	EXPECT_EQ(0, differences);
}

} // anonymous namespace
