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
		u64 first_span = 0;         // the newest span when it began
		int first_line = 0;         // 0, or the line a state load or reset left the frame at
		attotime first_time;        // that line's time
		int blink = 0;
		u8 status = 0;              // S#2's EO and VR
		int offset_y = 0;
		int scanline_start = 0;
		int visible_y = 0;
		int lines = 0;              // its lines (0: those of the frame under way)
		int end_line = 0;           // 0, or the line a reset ended it at, before its last
		u64 serial = 0;             // which frame it is, as the chip counts them
		u64 standard = 0;           // the video standard's stretch it belongs to, as the chip counts its switches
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
	[[gnu::cold]] void make_room();
	// a stretch of `count` bytes would pass the byte log's bound
	bool bytes_full(u32 count) const { return full() || next_byte() - m_bytes_head + count > MAX_KEPT_BYTES; }
	// a run kept with the bytes VRAM holds there now (hot path: every
	// stretch of a port run into VRAM a frame nobody watches gets); its
	// fields are stored one by one where it is kept, not built whole and
	// copied (a copy that reads a whole built of smaller stores waits for
	// them)
	void keep_run(offs_t address, u32 count, attotime first, attoseconds_t round, attotime cap, u8 const *replaced)
	{
		*m_end++ = change{ CHANGE_RUN, u32(next_run()), 0 };
		run &kept = m_runs.push(m_runs_head);
		kept.address = address;
		kept.count = count;
		kept.first = first;
		kept.round = round;
		kept.cap = cap;
		kept.made = 0;
		std::memcpy(m_bytes.push(m_bytes_head, count, kept.bytes), replaced, count);
	}

	// A frame begun at `first`, letting go of the oldest of four frames or
	// more unless the screen still hands over a frame end at or after
	// `oldest` that needs it (at most sixteen are kept); the rings reuse
	// the places of what was let go as they go round.
	void begin_frame(frame first, attotime const &oldest);
	// the frame under way ends with that many lines (before a switch of the
	// video standard gives the next frame another count)
	void end_frame(int lines) { if (!m_frames.empty() && m_frames.back().lines == 0) m_frames.back().lines = lines; }
	void forget();

	// what is kept: the changes from `head()` to `end()`, the frames, the spans
	std::size_t count() const { return std::size_t(end() - m_head); }
	u64 head() const { return m_head; }
	u64 end() const { return m_lap + u64(m_end - m_changes.get()); }
	u64 next_run() const { return m_runs.next(); }
	u64 next_byte() const { return m_bytes.next(); }
	change &change_at(u64 number) { return m_changes[std::size_t(number) & (m_capacity - 1)]; }
	run &run_at(u64 number) { return m_runs.at(number); }
	u8 *bytes_at(u64 number) { return &m_bytes.at(number); }
	std::vector<frame> const &frames() const { return m_frames; }
	// the spans from the first that stamps a change kept on, up to the end
	u64 first_span() const { return m_spans_head; }
	u64 spans_end() const { return m_spans.next(); }
	stamp_span const &span_at(u64 number) const { return m_spans.at(number); }

private:
	// Entries numbered on from 0 in a ring whose size is a power of two,
	// entry n at n modulo the size; those from a head on are kept, and the
	// places of those before it are taken again.  A full ring grows to
	// twice the size, each entry kept moving to its number's place there.
	// A stretch pushed whole lies in one piece: one that would pass the
	// ring's end begins at its start instead, the numbers between left
	// unused.
	template <typename T>
	class ring
	{
	public:
		u64 next() const { return m_next; }
		T &at(u64 number) { return m_items[std::size_t(number) & m_mask]; }
		T const &at(u64 number) const { return m_items[std::size_t(number) & m_mask]; }
		T &push(u64 head)
		{
			if (m_next - head >= m_size) [[unlikely]]
				grow(head, 1);
			return m_items[std::size_t(m_next++) & m_mask];
		}
		// `count` entries in one piece; the first's number in `first`
		T *push(u64 head, u32 count, u64 &first)
		{
			u64 const skip = ((std::size_t(m_next) & m_mask) + count > m_size) ? m_size - (std::size_t(m_next) & m_mask) : 0;
			if (m_next + skip + count - head > m_size) [[unlikely]]
				return push_grown(head, count, first);
			first = m_next + skip;
			m_next = first + count;
			return &m_items[std::size_t(first) & m_mask];
		}
		void clear() { m_next = 0; }

	private:
		// rare: a ring grows only until it holds what a few frames keep
		[[gnu::cold]] void grow(u64 head, u64 count);
		[[gnu::cold]] T *push_grown(u64 head, u32 count, u64 &first);

		std::unique_ptr<T[]> m_items;
		std::size_t m_size = 0;
		std::size_t m_mask = 0;
		u64 m_next = 0;
	};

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
	ring<stamp_span> m_spans;
	u64 m_spans_head = 0;
	u64 m_span_serial = STALE_SPAN;
	u64 const *m_run_serial = &s_no_run;
	s32 const *m_stamp_granted = &s_no_cycles;
	int const *m_stamp_counter = &s_no_cycles;
	// the runs and their bytes, let go of a frame at a time: those from
	// each head on are kept
	ring<run> m_runs;
	ring<u8> m_bytes;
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

template <typename T>
void v99x8_video_log::ring<T>::grow(u64 head, u64 count)
{
	std::size_t size = std::max<std::size_t>(64, 2 * m_size);
	while (m_next - head + count > size)
		size *= 2;
	std::unique_ptr<T[]> grown(new T[size]);
	for (u64 number = head; number != m_next; number++)
		grown[std::size_t(number) & (size - 1)] = at(number);
	m_items = std::move(grown);
	m_size = size;
	m_mask = size - 1;
}

template <typename T>
T *v99x8_video_log::ring<T>::push_grown(u64 head, u32 count, u64 &first)
{
	// room for the stretch and for the places it may leave unused
	grow(head, 2 * u64(count));
	return push(head, count, first);
}
