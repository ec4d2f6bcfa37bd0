// The V99x8's video log: what the chip keeps of the frames nobody watched,
// so that a consumer who comes late gets them as the chip would have drawn
// them.
//
// The log holds each change of what the lines are drawn from (a VRAM byte
// or a run of them, a display register, a palette colour) with the moment
// from which a line sees it, for the frame under way and the three before
// it (the screen's two frame bitmaps hold the last two frames, and in
// interlace each of them shows the field of the frame before it; more
// while the frame skip leaves the screen's frames further back), and each
// frame's line state from where it is kept on.  The chip draws the kept
// frames for a late consumer: every change is undone back to the oldest
// frame's start, and the frames are drawn forward, each change made again
// before the first line whose time is not before its own.
//
// A change notes its moment cheaply, as the cycles its processor had run
// of its slice when the instruction began; the moment becomes a time only
// when the frames are drawn.  The changes from a stamp span's first on, up
// to the next span's, share what the turning needs, which holds for as
// long as the scheduler's run serial and the lines' state stand the same:
// whatever moves the lines' state says so (`line_state_moved`), and the
// next change then has its span begun anew.
#pragma once

#include "attotime.h"
#include "osdcomm.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

class device_execute_interface;

class v99x8_video_log
{
public:
	struct change
	{
		u32 what;       // a VRAM address, CHANGE_REGISTER + register, CHANGE_PEN + pen, or CHANGE_RUN
		u32 value;      // the value before the change (while undone, the value after it); a run's number
		u32 stamp;      // with its stamp span, the first line's time that sees it (stamp_limit)
	};
	struct stamp_span
	{
		u64 first_change;
		attotime base;                           // the run's start; with no processor, every change's time
		attotime cap;                            // no change's time lies later
		device_execute_interface const *cpu;     // whose cycles the stamps count, or none
	};
	// the bytes of one stretch of a port run into linear VRAM, the one
	// before each of them in the byte log from `bytes` on; byte i comes a
	// round after byte i - 1
	struct run
	{
		offs_t address;
		u32 count;
		u64 bytes = 0;          // set by the log as it keeps the run
		attotime first;         // the first byte's time
		attoseconds_t round;    // from one byte's time to the next
		attotime cap;           // no byte's time lies later
		u32 made = 0;           // while drawn again: the bytes made again
		attotime limit(u32 i) const { return std::min(first + attotime(0, round * attoseconds_t(i)), cap); }
	};
	struct frame
	{
		u64 first_change = 0;       // the numbers of its first change, run and run byte
		u64 first_run = 0;
		u64 first_byte = 0;
		int first_line = 0;         // 0, or the line a state load or reset left the frame at
		attotime first_time;        // that line's time
		int blink = 0;
		u8 status = 0;              // S#2's EO and VR
		int offset_y = 0;
		int scanline_start = 0;
		int visible_y = 0;
	};
	static constexpr u32 CHANGE_REGISTER = 0x40000;
	static constexpr u32 CHANGE_PEN = 0x40100;
	static constexpr u32 CHANGE_RUN = 0x40200;
	static constexpr std::size_t UNDRAWN_FRAMES = 4;
	static constexpr std::size_t MAX_UNDRAWN_FRAMES = 16;
	// the log's bound: beyond it what is kept is drawn and let go
	static constexpr std::size_t MAX_KEPT_CHANGES = 1 << 17;
	static constexpr std::size_t MAX_KEPT_BYTES = 1 << 21;

	// the scheduler's run serial, which a stamp span holds for
	void bind_run_serial(u64 const *serial) { m_run_serial = serial; }

	// a frame is being kept
	bool keeping() const { return m_keeping; }

	// A change kept with its moment, unless the storage is at its bound or
	// the stamp span no longer stands: then false, and the owner makes room
	// (make_room) and begins a span (begin_span) before keep_stamped (hot
	// path: every byte a frame nobody watches gets from the data port).
	bool keep(u32 what, u32 value)
	{
		if (m_end == m_bound || m_span_serial != *m_run_serial) [[unlikely]]
			return false;
		keep_stamped(what, value);
		return true;
	}
	void keep_stamped(u32 what, u32 value) { *m_end++ = change{ what, value, u32(*m_stamp_granted - *m_stamp_counter) }; }
	bool at_bound() const { return m_end == m_bound; }
	bool span_stands() const { return m_span_serial == *m_run_serial; }
	// a change whose time is known gets a span of its own
	void keep_at(u32 what, u32 value, attotime const &limit);

	// what moves the lines' state (the next line's time, the timer's, a
	// line being run) has the next change look anew at how its time is found
	void line_state_moved() { m_span_serial = STALE_SPAN; }

	// How the changes from the next on find their time: from `base` alone
	// (no processor: for this change alone unless `lasting`), or from the
	// cycles of `cpu` counted by `granted` less `counter`, from `base` up
	// to `cap`.
	void begin_span(attotime const &base, attotime const &cap, device_execute_interface const *cpu, s32 const *granted, int const *counter, bool lasting);
	// the time from which a line sees a change of that stamp
	static attotime stamp_limit(stamp_span const &span, u32 stamp);

	// the kept changes reached the bound (the owner then draws and lets go
	// of what is kept)
	bool full() const { return count() >= MAX_KEPT_CHANGES; }
	// room for the next change: full storage grows, and the bound moves
	void make_room();
	// a stretch of `count` bytes would pass the byte log's bound
	bool bytes_full(u32 count) const { return full() || m_bytes.size() - std::size_t(m_bytes_head - m_bytes_base) + count > MAX_KEPT_BYTES; }
	// a run kept with the bytes VRAM holds there now (hot path: every
	// stretch of a port run into VRAM a frame nobody watches gets)
	void keep_run(run const &r, u8 const *replaced)
	{
		*m_end++ = change{ CHANGE_RUN, u32(next_run()), 0 };
		m_runs.push_back(r);
		m_runs.back().bytes = next_byte();
		m_bytes.insert(m_bytes.end(), replaced, replaced + r.count);
	}

	// A frame begun at `first`, letting go of the oldest of four frames or
	// more unless the screen still hands over a frame end at or after
	// `oldest` that needs it (at most sixteen are kept); the run logs give
	// back their front once it holds three times what they hold after it
	// (the changes' ring reuses its front's places as it goes round).
	void begin_frame(frame first, attotime const &oldest);
	void forget();

	// what is kept: the changes from `head()` to `end()`, the frames, the spans
	std::size_t count() const { return std::size_t(end() - m_head); }
	u64 head() const { return m_head; }
	u64 end() const { return m_lap + u64(m_end - m_changes.get()); }
	u64 next_run() const { return m_runs_base + m_runs.size(); }
	u64 next_byte() const { return m_bytes_base + m_bytes.size(); }
	change &change_at(u64 number) { return m_changes[std::size_t(number) & (m_capacity - 1)]; }
	run &run_at(u64 number) { return m_runs[std::size_t(number - m_runs_base)]; }
	u8 *bytes_at(u64 number) { return &m_bytes[std::size_t(number - m_bytes_base)]; }
	std::vector<frame> const &frames() const { return m_frames; }
	// the spans from the first that stamps a change kept on
	std::vector<stamp_span> const &spans() const { return m_spans; }
	std::size_t first_span() const { return m_spans_head; }

private:
	void update_bound();

	// the spans' stand-ins while a span gives every change its time
	static constexpr u64 STALE_SPAN = ~u64(0);
	static inline s32 const s_no_cycles = 0;
	static inline u64 const s_no_run = 0;

	// the changes' storage, a ring whose size is a power of two: change n
	// lives at n modulo the size, and m_changes[0] holds number m_lap in the
	// ring's present round; the next free place, and where a change looks
	// before it is kept: the storage's end, the place of the oldest change
	// kept, or the log's bound, whichever comes first
	std::unique_ptr<change[]> m_changes;
	std::size_t m_capacity = 0;
	u64 m_lap = 0;
	change *m_end = nullptr;
	change *m_bound = nullptr;
	// the stamp spans, oldest first (those before m_spans_head stamp no change
	// kept); the run serial the newest holds for
	// (STALE_SPAN: the next change looks anew), and the counters whose
	// difference is a change's stamp (both s_no_cycles when the span gives
	// every change its time)
	std::vector<stamp_span> m_spans;
	std::size_t m_spans_head = 0;
	u64 m_span_serial = STALE_SPAN;
	u64 const *m_run_serial = &s_no_run;
	s32 const *m_stamp_granted = &s_no_cycles;
	int const *m_stamp_counter = &s_no_cycles;
	// the runs and their bytes; each log numbered on from its base (the
	// number of its first entry held) and let go from the front a frame at
	// a time, up to its head
	std::vector<run> m_runs;
	std::vector<u8> m_bytes;
	u64 m_runs_base = 0, m_bytes_base = 0;
	u64 m_head = 0, m_runs_head = 0, m_bytes_head = 0;
	std::vector<frame> m_frames;
	bool m_keeping = false;
};

// The line engine's times that a kept change's moment rests on: the time
// of the line to run next, the line timer's, and whether a line runs.  They
// change only through these setters, each of which has the log's next
// change begin its stamp span anew.
class v99x8_line_times
{
public:
	explicit v99x8_line_times(v99x8_video_log &log) : m_log(log) { }
	attotime const &next_line() const { return m_next_line; }
	attotime const &timer() const { return m_timer; }
	bool in_line() const { return m_in_line; }
	void set_next_line(attotime const &time) { m_next_line = time; m_log.line_state_moved(); }
	void set_timer(attotime const &time) { m_timer = time; m_log.line_state_moved(); }
	void set_in_line(bool in_line) { m_in_line = in_line; m_log.line_state_moved(); }

private:
	v99x8_video_log &m_log;
	attotime m_next_line = attotime::never;
	attotime m_timer = attotime::never;
	bool m_in_line = false;
};
