// The V99x8's video log (v9938_log.h), and the chip's keeping and drawing
// of the frames nobody watched.

#include "v9938.h"
#include "v9938_internal.h"

#include "device/diexec.h"
#include "runtime/machine.h"
#include "screen.h"

#include <algorithm>
#include <cstring>

using namespace v99x8;

//**************************************************************************
//  THE LOG
//**************************************************************************

// A change whose time is known (a round of a port run into interleaved
// VRAM): a span of its own gives it.
void v99x8_video_log::keep_at(u32 what, u32 value, attotime const &limit)
{
	stamp_span const span{ end(), limit, attotime::never, nullptr };
	if (m_spans.next() != 0 && m_spans.at(m_spans.next() - 1).first_change == span.first_change)
		m_spans.at(m_spans.next() - 1) = span;
	else
		m_spans.push(m_spans_head) = span;
	m_stamp_granted = &s_no_cycles;
	m_stamp_counter = &s_no_cycles;
	m_span_serial = STALE_SPAN;
	*m_end++ = change{ what, value, 0 };
}

void v99x8_video_log::begin_span(attotime const &base, attotime const &cap, device_execute_interface const *cpu, s32 const *granted, int const *counter, bool lasting)
{
	u64 const first = end();
	m_stamp_granted = granted ? granted : &s_no_cycles;
	m_stamp_counter = counter ? counter : &s_no_cycles;
	m_span_serial = lasting ? *m_run_serial : STALE_SPAN;
	if (m_spans.next() != 0)
	{
		stamp_span &last = m_spans.at(m_spans.next() - 1);
		// a span that stamps no change yet gives way; one that gives every
		// change the same time goes on
		if (last.first_change == first)
		{
			last.base = base;
			last.cap = cap;
			last.cpu = cpu;
			return;
		}
		if (!cpu && !last.cpu && last.base == base)
			return;
	}
	// the span's fields are stored one by one, not built whole and copied
	// (hot path: a span begins for most changes made outside a port run)
	stamp_span &span = m_spans.push(m_spans_head);
	span.first_change = first;
	span.base = base;
	span.cap = cap;
	span.cpu = cpu;
}

attotime v99x8_video_log::stamp_limit(stamp_span const &span, u32 stamp)
{
	if (!span.cpu)
		return span.base;
	attotime const now = span.cpu->time_after_slice_cycles(span.base, s32(stamp)) + attotime(0, attoseconds_t(span.cpu->cycle_attoseconds()));
	return std::min(now, span.cap);
}

void v99x8_video_log::make_room()
{
	change *const storage_end = m_changes.get() + m_capacity;
	if (count() >= m_capacity)
	{
		// the ring is full: a ring twice the size takes the changes kept,
		// each at its number's place there
		std::size_t const capacity = std::max<std::size_t>(256, 2 * m_capacity);
		std::unique_ptr<change[]> grown(new change[capacity]);
		for (u64 number = m_head; number != end(); number++)
			grown[std::size_t(number) & (capacity - 1)] = change_at(number);
		u64 const last = end();
		m_changes = std::move(grown);
		m_capacity = capacity;
		m_lap = last & ~u64(capacity - 1);
		m_end = m_changes.get() + (std::size_t(last) & (capacity - 1));
	}
	else if (m_end == storage_end)
	{
		// the ring goes round: its front holds changes let go
		m_lap += m_capacity;
		m_end = m_changes.get();
	}
	update_bound();
}

void v99x8_video_log::begin_frame(frame first, attotime const &oldest)
{
	while (m_frames.size() >= UNDRAWN_FRAMES
			&& (m_frames.size() >= MAX_UNDRAWN_FRAMES || m_frames[2].first_time <= oldest))
	{
		frame const &next = m_frames[1];
		m_head = next.first_change;
		m_runs_head = next.first_run;
		m_bytes_head = next.first_byte;
		u64 const next_span = next.first_span;
		m_frames.erase(m_frames.begin());
		// the spans that stamp no change kept: those before the last whose
		// first change is not after the head.  The last span when the frame
		// began is one such (a span's first change never moves), so the
		// look goes on from there rather than through the frames' spans (a
		// frame holds one for every line a port run crosses).
		u64 spent = std::max(m_spans_head, next_span);
		while (spent + 1 < m_spans.next() && m_spans.at(spent + 1).first_change <= m_head)
			spent++;
		m_spans_head = spent;
	}
	update_bound();
	first.first_change = end();
	first.first_run = next_run();
	first.first_byte = next_byte();
	first.first_span = (m_spans.next() != 0) ? m_spans.next() - 1 : 0;
	m_frames.push_back(first);
	m_keeping = true;
}

void v99x8_video_log::forget()
{
	m_end = m_changes.get();
	m_lap = 0;
	m_spans.clear();
	m_spans_head = 0;
	line_state_moved();
	m_runs.clear();
	m_bytes.clear();
	m_head = m_runs_head = m_bytes_head = 0;
	m_frames.clear();
	m_keeping = false;
	update_bound();
}

// Where the next change looks before it is kept: the log's bound, the
// storage's end or the place of the oldest change kept, whichever comes
// first (the bound passed, while the kept frames are drawn, counts no more).
void v99x8_video_log::update_bound()
{
	u64 const bound = m_head + MAX_KEPT_CHANGES;
	u64 const ring_full = m_head + m_capacity;
	u64 const last = (end() < bound) ? std::min(bound, ring_full) : ring_full;
	m_bound = m_changes.get() + std::size_t(std::min<u64>(last - m_lap, m_capacity));
}


//**************************************************************************
//  KEEPING
//**************************************************************************

// A frame nobody watches from its start (or from the line a state load or
// reset left it at) is kept from that line on; the log lets go of what the
// screen no longer needs: the oldest missed frame end it still hands over
// needs the frame it lies in and the one before (the frame skip may leave
// it several frames back).
void v99x8_device::begin_undrawn_frame(int first_line, attotime const &first)
{
	if (!m_bitmap.valid() || !m_vram_memory)
		return;
	attotime oldest = attotime::never;
	if (screen_device const *const scr = screen(); scr && scr->frames_missed() > 0)
		oldest = scr->missed_frame_ends()[2 - std::min(scr->frames_missed(), 2)];
	v99x8_video_log::frame frame;
	frame.first_line = first_line;
	frame.first_time = first;
	frame.blink = m_blink;
	frame.status = (m_stat_reg[S_RETRACE_COMMAND] & (S2_EO | S2_VR)) | (m_state_frame.status & FRAME_AFTER_BOOT);
	frame.offset_y = m_offset_y;
	frame.scanline_start = m_scanline_start;
	frame.visible_y = m_visible_y;
	frame.lines = m_height;
	frame.serial = m_state_frame.serial;
	frame.standard = m_standard_serial;
	m_state_frame.kept = true;
	m_log.begin_frame(frame, oldest);
}

// A stretch of a port run about to land in linear VRAM from `address` on,
// kept whole with the bytes VRAM holds there now; byte i comes `round`
// after byte i - 1, the first at `first`.  False when the log is full:
// what it keeps is then drawn and let go, and the run is kept anew.
bool v99x8_device::keep_run(offs_t address, u32 count, attotime first, attoseconds_t round)
{
	if (m_log.bytes_full(count)) [[unlikely]]
	{
		settle_full_log();
		if (!m_log.keeping())
			return false;
	}
	if (m_log.at_bound() && !make_room_to_keep())
		return false;
	attotime const cap = (m_lines.next_line() < m_lines.timer()) ? m_lines.timer() : m_lines.next_line();
	m_log.keep_run(address, count, first, round, cap, m_vram_memory + address);
	return true;
}

// A change that finds the log at its bound or its storage full, or its
// stamp span no longer standing: room is made, the span begun anew.
void v99x8_device::keep_change_looking(u32 what, u32 value)
{
	if (m_log.at_bound() && !make_room_to_keep())
		return;
	if (!m_log.span_stands())
		begin_stamp_span();
	m_log.keep_stamped(what, value);
}

// A change whose time is known (a round of a port run into interleaved
// VRAM).
void v99x8_device::keep_change_at(u32 what, u32 value, attotime const &limit)
{
	if (m_log.at_bound() && !make_room_to_keep())
		return;
	m_log.keep_at(what, value, limit);
}

// The log at its bound is drawn and let go (false when that ended the
// keeping); full storage grows.
bool v99x8_device::make_room_to_keep()
{
	if (m_log.full() && !m_drawing_kept)
	{
		settle_full_log();
		if (!m_log.keeping())
			return false;
	}
	m_log.make_room();
	return true;
}

// How the changes from the next on find their time, as now_limit would
// give it at each: from the line to run next while no line is due before
// the timer's (or a line runs); else from the processor's cycles since its
// run began, for as long as the run lasts; else (nothing runs, or a core
// that keeps no count) the time now, for this change alone.
void v99x8_device::begin_stamp_span()
{
	device_execute_interface const *const cpu = machine().scheduler().currently_executing();
	if (m_lines.in_line() || !(m_lines.next_line() < m_lines.timer()))
		m_log.begin_span(m_lines.next_line(), attotime::never, nullptr, nullptr, nullptr, true);
	else if (cpu && cpu->instruction_start_counter())
		m_log.begin_span(cpu->slice_start_time(), m_lines.timer(), cpu, cpu->granted_cycles(), cpu->instruction_start_counter(), true);
	else
		m_log.begin_span(now_limit(), attotime::never, nullptr, nullptr, nullptr, false);
}


//**************************************************************************
//  DRAWING WHAT WAS KEPT
//**************************************************************************

// What is kept drawn now, as a consumer's coming would draw it but with
// nobody watching still: the screen takes the frames it missed, and the
// chip's bitmap holds the lines that have run, as in a run that drew every
// frame; the frame under way is then kept anew from the line to run next
// (with keep_on).
void v99x8_device::settle_undrawn_frames(bool keep_on)
{
	if (!m_log.keeping())
		return;
	screen_device *const scr = screen();
	int const frames = scr ? scr->claim_missed_frames() : 0;
	if (scr && m_log.keeping())
	{
		m_drawn_bitmap = &m_bitmap.pix(0);
		draw_kept_frames(*scr, frames);
	}
	m_log.forget();
	if (keep_on && m_pixels_unwatched)
		begin_undrawn_frame(m_scanline, m_lines.next_line());
}

// The log at its bound (a paused machine written to, a debugger's or a
// script's writes at a stop): what it keeps is drawn and let go.
void v99x8_device::settle_full_log()
{
	if (m_drawing_kept)
		return;
	settle_undrawn_frames(true);
	// more changes than a state holds
	m_state_change_count = CHANGES_OVERFLOWED;
	m_state_older_count = 0;
}

// A kept change undone, or made again whole: the value it holds and the
// one in place trade places, and what the chip derives from a register
// follows.
void v99x8_device::swap_change(v99x8_video_log::change &change)
{
	if (change.what < v99x8_video_log::CHANGE_REGISTER)
	{
		u8 const held = m_vram_memory[change.what];
		m_vram_memory[change.what] = u8(change.value);
		change.value = held;
	}
	else if (change.what < v99x8_video_log::CHANGE_PEN)
	{
		int const reg = int(change.what - v99x8_video_log::CHANGE_REGISTER);
		u8 const held = m_cont_reg[reg];
		m_cont_reg[reg] = u8(change.value);
		change.value = held;
		derive_from_registers();
	}
	else if (change.what < v99x8_video_log::CHANGE_RUN)
	{
		u32 const held = m_pens[change.what - v99x8_video_log::CHANGE_PEN];
		m_pens[change.what - v99x8_video_log::CHANGE_PEN] = change.value;
		change.value = held;
	}
	else
	{
		v99x8_video_log::run &run = m_log.run_at(change.value);
		std::swap_ranges(m_vram_memory + run.address, m_vram_memory + run.address + run.count, m_log.bytes_at(run.bytes));
		run.made = 0;
	}
}

// A kept change made again before a line of time `when` (or whatever of it
// is left, with `all`): a run's bytes from the first whose time has not
// come.  Returns whether it is made whole.
bool v99x8_device::make_change_again(v99x8_video_log::change &change, attotime const &limit, attotime const &when, bool all)
{
	if (change.what != v99x8_video_log::CHANGE_RUN)
	{
		if (!all && when < limit)
			return false;
		swap_change(change);
		return true;
	}
	v99x8_video_log::run &run = m_log.run_at(change.value);
	u8 *const bytes = m_log.bytes_at(run.bytes);
	for (; run.made < run.count; run.made++)
	{
		if (!all && when < run.limit(run.made))
			return false;
		std::swap(m_vram_memory[run.address + run.made], bytes[run.made]);
	}
	return true;
}

// The frames the screen left undrawn while nobody watched, for a consumer
// who has just come: the lines due run first as nobody saw them, then the
// kept frames are drawn (draw_kept_frames).  The sprite unit's status,
// the command engine and whatever else the emulation sees are left as they
// are: only the pixels are made.
void v99x8_device::draw_undrawn_frames(screen_device &screen, int frames)
{
	// the lines whose time passed before the consumer came, as nobody
	// watched them
	m_joining = true;
	catch_up_for_access();
	m_joining = false;
	if (!m_pixels_unwatched || !m_log.keeping())
	{
		// drawn all along, or nothing kept
		for (int i = 0; i < frames; i++)
			screen.take_frame();
		if (m_pixels_unwatched && screen.pixels_watched())
			m_pixels_unwatched = false;
		return;
	}
	m_pixels_unwatched = false;
	m_rows_skipped = false;
	// the frame under way goes on drawn: its changes so far, and those of
	// the frames before, are noted for a state
	take_frame_changes();
	m_state_frame.kept = false;
	m_drawn_bitmap = &m_bitmap.pix(0);
	draw_kept_frames(screen, frames);
	m_log.forget();
}

// The chip's lines since the oldest kept frame's start drawn again in
// order, each change made again before its line, and the screen given the
// bitmap at the times of its last `frames` frame ends (each took the rows
// of the lines whose time had passed), then the lines of the frame under
// way that have run; the lines to come are drawn at their times.  A frame
// end before what the chip kept (frames drawn while only the chip was
// watched) gets the bitmap as it holds it.
void v99x8_device::draw_kept_frames(screen_device &screen, int frames)
{
	struct drawing_scope
	{
		bool &flag;
		explicit drawing_scope(bool &f) : flag(f) { flag = true; }
		~drawing_scope() { flag = false; }
	} const drawing(m_drawing_kept);

	// the screen's missed frame ends to give, oldest first; those before the
	// first kept line get the bitmap as it is, those of this very moment (a
	// redraw while the debugger holds the machine here) every line that has
	// run
	std::array<attotime, 2> const &ends = screen.missed_frame_ends();
	attotime const now = machine().time();
	int pending = 2 - std::clamp(frames, 0, 2);
	// a frame of the standard before a switch is handed over as the
	// screen showed it before its resize
	auto const take = [&] (v99x8_video_log::frame const *frame)
	{
		if (frame && frame->standard != m_standard_serial)
			screen.take_frame_drawn_in(pixel_rect(0, HVISIBLE - 1, VBORDER_TOP, VBORDER_TOP + (frame->lines * 2 == VTOTAL_PAL ? VVISIBLE_PAL : VVISIBLE_NTSC) - 1));
		else
			screen.take_frame();
	};
	while (pending < 2 && (m_log.frames().empty() || ends[pending] <= m_log.frames().front().first_time))
	{
		screen.take_frame();
		pending++;
	}
	if (m_log.frames().empty())
		return;

	int const now_line = m_scanline;
	int const kept = int(m_log.frames().size());
	std::array<u8, STATUS_REGISTERS> const status = m_stat_reg;
	int const blink = m_blink, offset_y = m_offset_y, scanline_start = m_scanline_start, visible_y = m_visible_y;
	u64 const changes_end = m_log.end();
	// each change's time from its stamp, before the changes are undone
	std::vector<attotime> limits(std::size_t(changes_end - m_log.head()), attotime::never);
	u64 span = m_log.first_span();
	for (std::size_t i = 0; i < limits.size(); i++)
	{
		u64 const number = m_log.head() + i;
		while (span + 1 < m_log.spans_end() && m_log.span_at(span + 1).first_change <= number)
			span++;
		// a run's changes need no time of their own, and may come before any span
		if (span < m_log.spans_end() && m_log.span_at(span).first_change <= number)
			limits[i] = v99x8_video_log::stamp_limit(m_log.span_at(span), m_log.change_at(number).stamp);
	}
	auto const limit_of = [&] (u64 number) -> attotime const & { return limits[std::size_t(number - m_log.head())]; };
	for (u64 number = changes_end; number > m_log.head(); number--)
		swap_change(m_log.change_at(number - 1));

	u64 next = m_log.head();
	int height_before = 0;
	for (int k = 0; k < kept; k++)
	{
		v99x8_video_log::frame const &frame = m_log.frames()[k];
		bool const last = k + 1 == kept;
		u64 const end = last ? changes_end : m_log.frames()[k + 1].first_change;
		// the frame under way up to the line to run next; a frame the next
		// began after to its last line
		int const height = frame.lines ? frame.lines : m_height;
		// a switch to PAL (a frame of more lines after one of fewer) blacks
		// out the rows NTSC never draws, as the chip's own switch did
		if (height_before != 0 && height > height_before)
			clear_rows_ntsc_never_draws();
		height_before = height;
		int const vblank_start = m_vblank_start - m_height + height;
		// the count has wrapped since a frame under way began that ran to
		// its last line (at the wrap, or drawn again from a state saved
		// before the next frame's first line)
		bool const ended = now_line == 0 && frame.first_time < m_lines.next_line();
		int const stop = (last && !ended) ? now_line : frame.end_line ? frame.end_line : height;
		m_blink = frame.blink;
		m_stat_reg[S_RETRACE_COMMAND] = (status[S_RETRACE_COMMAND] & ~(S2_EO | S2_VR)) | (frame.status & (S2_EO | S2_VR));
		m_offset_y = frame.offset_y;
		m_scanline_start = frame.scanline_start;
		m_visible_y = frame.visible_y;
		int const top = m_offset_y + m_scanline_start;
		attotime when = frame.first_time;
		for (int s = frame.first_line; s < stop; s++, when += m_line_period)
		{
			// a frame end took the rows of the lines before its time
			for (; pending < 2 && ends[pending] <= when && ends[pending] < now; pending++)
				take(&frame);
			bool changed = false;
			for (; next < end; next++)
			{
				v99x8_video_log::change &change = m_log.change_at(next);
				if (change.what != v99x8_video_log::CHANGE_RUN && when < limit_of(next))
					break;
				changed = true;
				if (!make_change_again(change, limit_of(next), when, false))
					break;
			}
			if (changed)
				picture_changed();
			// the retrace as the line's own run leaves it
			if (s == top)
				m_stat_reg[S_RETRACE_COMMAND] &= ~S2_VR;
			else if (s == top + m_visible_y)
				m_stat_reg[S_RETRACE_COMMAND] |= S2_VR;
			if (s >= vblank_start || !line_has_rows(s))
				continue;
			bool const retrace = m_stat_reg[S_RETRACE_COMMAND] & S2_VR;
			int const line = s - top;
			draw_rows(first_row_of(s), line, line_source(line, retrace));
		}
		for (; next < end; next++)
			make_change_again(m_log.change_at(next), limit_of(next), when, true);
	}
	// the frame under way began with a switch to PAL that the frames drawn
	// do not show (a state saved as the count wrapped into PAL holds no
	// line of it)
	if (height_before != 0 && m_height > height_before)
		clear_rows_ntsc_never_draws();
	for (; pending < 2; pending++)
		take(&m_log.frames().back());

	m_stat_reg = status;
	m_blink = blink;
	m_offset_y = offset_y;
	m_scanline_start = scanline_start;
	m_visible_y = visible_y;
	picture_changed();
}



//**************************************************************************
//  WHAT A STATE CARRIES OF THE PICTURE

// the changes the frames before the one under way hold, at the lists' front
u32 v99x8_device::older_frame_changes() const
{
	u32 changes = 0;
	for (u32 i = STATE_OLDER_FRAMES - m_state_older_count; i < STATE_OLDER_FRAMES; i++)
		changes += m_state_older[i].changes;
	return changes;
}

// Whether the oldest frame before the one under way is one whose rows the
// bitmap shows: below the beam the frame before's, in interlace the one
// before that (the frame before's own field it shows whole), and below the
// line a soft reset ended the frame before at, the one before that.
bool v99x8_device::oldest_older_frame_shown(u32 older_count, state_frame const *newest) const
{
	bool const interlace = m_cont_reg[R_MODE3] & R9_IL;
	u32 const shown = interlace ? 2 : (newest && (newest->status & FRAME_ENDED_EARLY)) ? 2 : 1;
	return older_count <= shown;
}

// The oldest frame before `frame`'s changes made before `line` given up
// from the lists' front: what is left of it draws its rows from that line
// on, and those below the beam of a frame under way that has not passed
// the line are all a state needs of it.  Its line state becomes the one
// at that line (the retrace flag as its lines up to there left it).  The
// changes given up.
u32 v99x8_device::trim_oldest_frame(state_frame &frame, int line)
{
	// a frame a reset ended early keeps its last line, which a later frame
	// draws over
	if (frame.status & FRAME_ENDED_EARLY)
		line = std::min(line, frame.lines - 1);
	if (line <= frame.first_line)
		return 0;
	// a frame's changes lie in the order of their lines
	u32 const cut = u32(std::upper_bound(m_state_change_places, m_state_change_places + frame.changes, u32(line),
			[] (u32 line, u32 place) { return line < (place >> CHANGE_LINE_SHIFT); }) - m_state_change_places);
	if (cut != 0)
	{
		drop_front_state_changes(cut);
		frame.changes -= cut;
	}
	int const top = frame.offset_y + frame.scanline_start;
	if (top >= frame.first_line && top < line)
		frame.status &= ~S2_VR;
	if (top + frame.visible_y >= frame.first_line && top + frame.visible_y < line)
		frame.status |= S2_VR;
	frame.first_line = line;
	return cut;
}

// The lists' first `gone` changes let go: the lists begin after them, and
// move back to the storage's start once a full list would pass its end.
void v99x8_device::drop_front_state_changes(u32 gone)
{
	if (gone == 0 || m_state_change_count > STATE_CHANGES)
		return;
	gone = std::min(gone, m_state_change_count);
	m_state_change_places += gone;
	m_state_change_values += gone;
	m_state_change_count -= gone;
	if (m_state_change_places - m_state_change_storage.get() > std::ptrdiff_t(STATE_CHANGE_STORAGE - STATE_CHANGES))
		state_changes_to_start();
}

// The lists moved to the storage's start, where the saved items are.
void v99x8_device::state_changes_to_start()
{
	u32 *const places = m_state_change_storage.get();
	u32 *const values = places + STATE_CHANGE_STORAGE;
	if (m_state_change_places == places)
		return;
	// lists that overflowed hold nothing anyone reads
	if (u32 const noted = (m_state_change_count <= STATE_CHANGES) ? m_state_change_count : 0; noted != 0)
	{
		std::memmove(places, m_state_change_places, noted * sizeof(u32));
		std::memmove(values, m_state_change_values, noted * sizeof(u32));
	}
	m_state_change_places = places;
	m_state_change_values = values;
}

// Room in the lists from the frames before the one under way, oldest
// first: one whose rows the bitmap no longer shows is let go, one it shows
// gives up its changes before the line under way, and then it is let go;
// false when there is none.
bool v99x8_device::drop_oldest_state_frame()
{
	if (m_state_older_count == 0 || m_state_change_count > STATE_CHANGES)
		return false;
	state_frame &oldest = m_state_older[STATE_OLDER_FRAMES - m_state_older_count];
	state_frame const *const newest = m_state_older_count ? &m_state_older[STATE_OLDER_FRAMES - 1] : nullptr;
	if (oldest_older_frame_shown(m_state_older_count, newest) && trim_oldest_frame(oldest, m_scanline) != 0)
		return true;
	u32 const gone = oldest.changes;
	drop_front_state_changes(gone);
	oldest.changes = 0;
	m_state_older_count--;
	return true;
}

// A change the lists have no room for: the frames before the one under
// way give up theirs, oldest first, and what is left of them still draws
// their rows; with none left the frame under way holds more than a state
// carries.
void v99x8_device::note_change_making_room(u32 what, u32 value)
{
	while (m_state_change_count == STATE_CHANGES && drop_oldest_state_frame())
		;
	if (m_state_change_count < STATE_CHANGES)
	{
		m_state_change_places[m_state_change_count] = what | (u32(m_scanline) << CHANGE_LINE_SHIFT);
		m_state_change_values[m_state_change_count++] = value;
	}
	else
	{
		m_state_change_count = CHANGES_OVERFLOWED;
		m_state_older_count = 0;
	}
}

// The frame's changes noted anew from that line on, with the line state
// there (a frame's start, or a reset's line).  At a frame's start
// (`keep_older`) the frame that ends becomes the newest of the frames
// before, and the oldest of them is let go; a reset keeps none.
void v99x8_device::begin_frame_changes(int first_line, bool keep_older)
{
	if (!keep_older || m_state_change_count > STATE_CHANGES)
	{
		m_state_older_count = 0;
		m_state_change_count = 0;
		state_changes_to_start();
	}
	else
	{
		u32 const before = older_frame_changes();
		state_frame ended = m_state_frame;
		ended.lines = m_state_frame.lines ? m_state_frame.lines : m_height;
		ended.changes = m_state_change_count - before;
		if (m_state_older_count == STATE_OLDER_FRAMES)
		{
			// the oldest one's changes leave the lists' front
			u32 const gone = m_state_older[0].changes;
			drop_front_state_changes(gone);
			m_state_older_count--;
		}
		for (u32 i = 0; i + 1 < STATE_OLDER_FRAMES; i++)
			m_state_older[i] = m_state_older[i + 1];
		m_state_older[STATE_OLDER_FRAMES - 1] = ended;
		m_state_older_count++;
	}
	m_state_frame.first_line = first_line;
	m_state_frame.blink = m_blink;
	m_state_frame.offset_y = m_offset_y;
	m_state_frame.scanline_start = m_scanline_start;
	m_state_frame.visible_y = m_visible_y;
	m_state_frame.status = m_stat_reg[S_RETRACE_COMMAND] & (S2_EO | S2_VR);
	m_state_frame.lines = m_height;
	m_state_frame.changes = 0;
	m_state_frame.serial = ++m_frame_serial;
	m_state_frame.kept = false;
}

// The changes of the frames the video log keeps, as a state carries them:
// each with the first line of its frame that sees it, the line a drawing
// of the kept frames makes it again before (draw_kept_frames), a run's
// bytes one by one.  The frames before the log's that were drawn as they
// ran stay as they were noted.  The log keeps them on.
void v99x8_device::take_frame_changes()
{
	// the frames kept from before a switch of the video standard are not
	// carried: a state holds the frames of the standard under way
	if (!m_log.keeping() || m_log.frames().empty() || m_log.frames().back().standard != m_standard_serial)
		return;
	std::size_t const first = first_frame_taken();
	state_changes_taking taking;
	keep_noted_frames_before(first, taking);
	std::vector<v99x8_video_log::frame> const &frames = m_log.frames();
	for (std::size_t k = first; k < frames.size() && !taking.overflowed; k++)
		note_kept_frame(k, taking);
	if (taking.overflowed)
	{
		m_state_change_count = CHANGES_OVERFLOWED;
		m_state_older_count = 0;
		return;
	}
	// the frames before, oldest first, at the end of the array
	m_state_older_count = taking.older_count;
	for (u32 i = 0; i < taking.older_count; i++)
		m_state_older[STATE_OLDER_FRAMES - taking.older_count + i] = taking.older[i];
	drop_unchanging_changes();
}

// The first of the log's frames a state carries: the newest, up to as many
// as a state holds, each after the first beginning at its first line (else
// what came before it in its own frame is not there to undo), the one
// before it in the count and of the standard under way.
std::size_t v99x8_device::first_frame_taken() const
{
	std::vector<v99x8_video_log::frame> const &frames = m_log.frames();
	std::size_t taken = 1;
	while (taken < frames.size() && taken <= STATE_OLDER_FRAMES && frames[frames.size() - taken].first_line == 0
			&& frames[frames.size() - taken - 1].serial + 1 == frames[frames.size() - taken].serial
			&& frames[frames.size() - taken - 1].standard == m_standard_serial)
		taken++;
	return frames.size() - taken;
}

// The frames noted before the log's first taken one that lead up to it
// (drawn as they ran, the one before in the count, as many as room is left
// for): the newest of them are kept, at the lists' front, the rest let go.
void v99x8_device::keep_noted_frames_before(std::size_t first, state_changes_taking &taking)
{
	std::vector<v99x8_video_log::frame> const &frames = m_log.frames();
	std::size_t const taken = frames.size() - first;
	u32 keep_older = 0;
	if (m_state_change_count <= STATE_CHANGES && frames[first].first_line == 0 && taken <= STATE_OLDER_FRAMES)
	{
		u64 serial = frames[first].serial;
		for (u32 i = STATE_OLDER_FRAMES; i-- > STATE_OLDER_FRAMES - m_state_older_count; )
		{
			if (m_state_older[i].kept || m_state_older[i].serial + 1 != serial || keep_older + taken > STATE_OLDER_FRAMES)
				break;
			serial = m_state_older[i].serial;
			keep_older++;
			if (m_state_older[i].first_line != 0)
				break;
		}
	}
	u32 skipped = 0, noted = 0;
	for (u32 i = STATE_OLDER_FRAMES - m_state_older_count; i < STATE_OLDER_FRAMES - keep_older; i++)
		skipped += m_state_older[i].changes;
	for (u32 i = STATE_OLDER_FRAMES - keep_older; i < STATE_OLDER_FRAMES; i++)
	{
		taking.older[taking.older_count++] = m_state_older[i];
		noted += m_state_older[i].changes;
	}
	drop_front_state_changes(skipped);
	m_state_change_count = noted;
	taking.span = m_log.first_span();
}

// No room for the next change: the oldest frame before gives up its
// changes, those before the line under way first where the bitmap still
// shows its rows (drop_oldest_state_frame); false when there is none.
bool v99x8_device::drop_oldest_taken_frame(state_changes_taking &taking)
{
	if (taking.older_count == 0)
		return false;
	if (oldest_older_frame_shown(taking.older_count, &taking.older[taking.older_count - 1]))
		if (u32 const cut = trim_oldest_frame(taking.older[0], m_scanline); cut != 0)
		{
			taking.frame_first -= cut;
			return true;
		}
	u32 const gone = taking.older[0].changes;
	if (gone != 0)
	{
		drop_front_state_changes(gone);
		taking.frame_first -= gone;
	}
	for (u32 i = 0; i + 1 < taking.older_count; i++)
		taking.older[i] = taking.older[i + 1];
	taking.older_count--;
	return true;
}

// The changes of the log's frame k noted, each at the first line whose
// time is not before its own and never before a change kept ahead of it;
// the frame joins the frames before, or (the last) becomes the frame
// under way, which the log keeps on.
void v99x8_device::note_kept_frame(std::size_t k, state_changes_taking &taking)
{
	std::vector<v99x8_video_log::frame> const &frames = m_log.frames();
	v99x8_video_log::frame const &frame = frames[k];
	bool const last = k + 1 == frames.size();
	state_frame noted_frame;
	noted_frame.first_line = frame.first_line;
	noted_frame.blink = frame.blink;
	noted_frame.offset_y = frame.offset_y;
	noted_frame.scanline_start = frame.scanline_start;
	noted_frame.visible_y = frame.visible_y;
	noted_frame.status = frame.status;
	noted_frame.lines = frame.end_line ? frame.end_line : frame.lines ? frame.lines : m_height;
	noted_frame.serial = frame.serial;
	taking.frame_first = m_state_change_count;
	// a frame the next began after ran to its last line
	int const now_line = last ? std::max(m_scanline, frame.first_line) : noted_frame.lines;
	u64 const end = last ? m_log.end() : frames[k + 1].first_change;
	attoseconds_t const period = m_line_period.is_never() ? 0 : m_line_period.as_attoseconds();
	int line = frame.first_line;
	auto const line_of = [&] (attotime const &limit)
	{
		if (limit > frame.first_time)
		{
			attotime const after = limit - frame.first_time;
			int lines = now_line - frame.first_line;
			if (period > 0 && after.seconds() == 0)
				lines = int(std::min<attoseconds_t>((after.attoseconds() + period - 1) / period, lines));
			line = std::max(line, frame.first_line + lines);
		}
		return line;
	};
	auto const note = [&] (u32 what, u32 value, attotime const &limit)
	{
		while (m_state_change_count >= STATE_CHANGES)
			if (!drop_oldest_taken_frame(taking))
			{
				taking.overflowed = true;
				return false;
			}
		m_state_change_places[m_state_change_count] = what | (u32(line_of(limit)) << CHANGE_LINE_SHIFT);
		m_state_change_values[m_state_change_count++] = value;
		return true;
	};
	for (u64 number = frame.first_change; number < end && !taking.overflowed; number++)
	{
		v99x8_video_log::change &change = m_log.change_at(number);
		if (change.what == v99x8_video_log::CHANGE_RUN)
		{
			v99x8_video_log::run &run = m_log.run_at(change.value);
			u8 const *const bytes = m_log.bytes_at(run.bytes);
			for (u32 i = 0; i < run.count; i++)
				if (!note(run.address + i, bytes[i], run.limit(i)))
					break;
			continue;
		}
		u64 &span = taking.span;
		while (span + 1 < m_log.spans_end() && m_log.span_at(span + 1).first_change <= number)
			span++;
		attotime const limit = (span < m_log.spans_end() && m_log.span_at(span).first_change <= number)
				? v99x8_video_log::stamp_limit(m_log.span_at(span), change.stamp) : frame.first_time;
		note(change.what, change.value, limit);
	}
	if (taking.overflowed)
		return;
	noted_frame.changes = m_state_change_count - taking.frame_first;
	if (last)
	{
		noted_frame.kept = true;
		m_state_frame = noted_frame;
	}
	else
		taking.older[taking.older_count++] = noted_frame;
}

// Whether the changes a state holds draw its picture again: the frame
// under way's from its first line, and the frames before whose rows the
// bitmap still shows: below the beam the frame before's from the line
// under way on; in interlace the other field's, the frame before's whole,
// and below the beam the one before that's from the line under way on.
// A frame that began on the picture a boot leaves (FRAME_AFTER_BOOT)
// needs none before it.
bool v99x8_device::state_changes_draw_picture() const
{
	if (m_state_change_count > STATE_CHANGES || m_state_frame.first_line != 0)
		return false;
	if (m_state_frame.status & FRAME_AFTER_BOOT)
		return true;
	bool const interlace = m_cont_reg[R_MODE3] & R9_IL;
	u32 needed = interlace ? 2 : 1;
	for (u32 k = 0; k < needed; k++)
	{
		if (k >= m_state_older_count)
			return false;
		state_frame const &frame = m_state_older[STATE_OLDER_FRAMES - 1 - k];
		if (frame.first_line > ((k + 1 == needed) ? m_scanline : 0))
			return false;
		if ((frame.status & FRAME_AFTER_BOOT) && frame.first_line == 0)
			return true;
		// below the line a soft reset ended the frame before at, the one
		// before that from the line under way (in interlace the rows
		// carry the picture)
		if (frame.status & FRAME_ENDED_EARLY)
		{
			if (interlace)
				return false;
			needed++;
		}
	}
	return true;
}

// While a state that carries the rows is written, the running machine's
// changes and frames are set aside, the state holding none.
void v99x8_device::set_aside_state_changes()
{
	state_changes_aside &aside = m_state_aside;
	if (!aside.places)
	{
		aside.places = std::make_unique<u32[]>(STATE_CHANGES);
		aside.values = std::make_unique<u32[]>(STATE_CHANGES);
	}
	std::copy_n(m_state_change_places, STATE_CHANGES, aside.places.get());
	std::copy_n(m_state_change_values, STATE_CHANGES, aside.values.get());
	aside.count = m_state_change_count;
	aside.frame = m_state_frame;
	aside.older = m_state_older;
	aside.older_count = m_state_older_count;
	aside.held = true;
	std::fill_n(m_state_change_places, STATE_CHANGES, 0U);
	std::fill_n(m_state_change_values, STATE_CHANGES, 0U);
	m_state_change_count = CHANGES_OVERFLOWED;
	m_state_frame = state_frame{};
	m_state_older.fill(state_frame{});
	m_state_older_count = 0;
}

void v99x8_device::put_back_state_changes()
{
	state_changes_aside &aside = m_state_aside;
	if (!aside.held)
		return;
	std::copy_n(aside.places.get(), STATE_CHANGES, m_state_change_places);
	std::copy_n(aside.values.get(), STATE_CHANGES, m_state_change_values);
	m_state_change_count = aside.count;
	m_state_frame = aside.frame;
	m_state_older = aside.older;
	m_state_older_count = aside.older_count;
	aside.held = false;
}

// The noted changes that change nothing (the bytes of a run that VRAM
// held already) left out, so that a frame's changes are the same however
// they were made: backwards from what is there now, each change is undone
// and the one that finds the value it would undo to in place is marked;
// forwards, the rest are made again.  Each frame's count follows.
void v99x8_device::drop_unchanging_changes()
{
	if (m_state_change_count > STATE_CHANGES)
		return;
	auto const held = [this] (u32 what) -> u32
	{
		if (what < v99x8_video_log::CHANGE_REGISTER)
			return m_vram_memory[what];
		if (what < v99x8_video_log::CHANGE_PEN)
			return m_cont_reg[what - v99x8_video_log::CHANGE_REGISTER];
		return m_pens[what - v99x8_video_log::CHANGE_PEN];
	};
	auto const put = [this] (u32 what, u32 value)
	{
		if (what < v99x8_video_log::CHANGE_REGISTER)
			m_vram_memory[what] = u8(value);
		else if (what < v99x8_video_log::CHANGE_PEN)
			m_cont_reg[what - v99x8_video_log::CHANGE_REGISTER] = u8(value);
		else
			m_pens[what - v99x8_video_log::CHANGE_PEN] = value;
	};
	u32 *const places = m_state_change_places;
	u32 *const values = m_state_change_values;
	static constexpr u32 UNCHANGING = ~u32(0);
	for (u32 i = m_state_change_count; i-- > 0; )
	{
		u32 const what = places[i] & CHANGE_WHAT_MASK;
		u32 const after = held(what);
		if (after == values[i])
			places[i] = UNCHANGING;
		else
		{
			put(what, values[i]);
			values[i] = after;
		}
	}
	// each frame's count follows what it keeps: the frames before, oldest
	// first, then the frame under way with the rest
	u32 const older = m_state_older_count;
	std::array<u32, STATE_OLDER_FRAMES> ends{};
	u32 end = 0;
	for (u32 k = 0; k < older; k++)
	{
		state_frame &frame = m_state_older[STATE_OLDER_FRAMES - older + k];
		end += frame.changes;
		ends[k] = end;
		frame.changes = 0;
	}
	u32 kept = 0;
	u32 frame = 0;
	for (u32 i = 0; i < m_state_change_count; i++)
	{
		while (frame < older && i >= ends[frame])
			frame++;
		if (places[i] == UNCHANGING)
			continue;
		u32 const what = places[i] & CHANGE_WHAT_MASK;
		u32 const before = held(what);
		put(what, values[i]);
		places[kept] = places[i];
		values[kept++] = before;
		if (frame < older)
			m_state_older[STATE_OLDER_FRAMES - older + frame].changes++;
	}
	m_state_change_count = kept;
}

// After a load: the lines drawn before the state's moment drawn again from
// what the state says they were drawn from: the frames before the one
// under way whole, then that one up to its moment.  The frames are kept
// from their first lines with the state's changes, each at the time of
// the first line that sees it; while nobody watches they stay kept, to be
// drawn when a consumer comes, else they are drawn now.  A state without
// the changes (saved before they were kept, or holding more than it can)
// leaves the rows as the bitmap holds them.
void v99x8_device::redraw_state_lines()
{
	int const now_line = m_scanline;
	int const first_line = m_state_frame.first_line;
	bool const usable = m_state_change_count <= STATE_CHANGES && first_line <= now_line && m_bitmap.valid()
			&& m_vram_memory && !m_line_period.is_never() && !m_lines.next_line().is_never() && screen()
			&& (first_line < now_line || m_state_older_count > 0);
	m_frame_serial += STATE_OLDER_FRAMES + 1;
	m_state_frame.serial = m_frame_serial;
	m_state_frame.lines = m_height;
	m_state_frame.kept = false;
	for (u32 i = 0; i < STATE_OLDER_FRAMES; i++)
	{
		m_state_older[i].serial = m_frame_serial - (STATE_OLDER_FRAMES - i);
		m_state_older[i].kept = false;
	}
	// frames that began on the picture a boot leaves are drawn over it (a
	// moment before the first line of the first frame after a boot shows
	// that picture alone)
	state_frame const &oldest = m_state_older_count ? m_state_older[STATE_OLDER_FRAMES - m_state_older_count] : m_state_frame;
	if (m_state_change_count <= STATE_CHANGES && (oldest.status & FRAME_AFTER_BOOT) && oldest.first_line == 0)
		restore_boot_picture();
	if (!usable)
	{
		// the changes noted go on as the state holds them
		if (m_pixels_unwatched)
			begin_undrawn_frame(now_line, m_lines.next_line());
		return;
	}
	// the frames to draw again, oldest first; a frame the next follows ran
	// to its last line
	u32 const older = m_state_older_count;
	std::array<v99x8_video_log::frame, STATE_OLDER_FRAMES + 1> frames{};
	std::array<u32, STATE_OLDER_FRAMES + 1> counts{};
	std::array<int, STATE_OLDER_FRAMES + 1> ends{};
	auto const frame_of = [this] (state_frame const &noted)
	{
		v99x8_video_log::frame frame;
		frame.first_line = noted.first_line;
		frame.blink = noted.blink;
		frame.status = noted.status;
		frame.offset_y = noted.offset_y;
		frame.scanline_start = noted.scanline_start;
		frame.visible_y = noted.visible_y;
		frame.lines = noted.lines;
		frame.serial = noted.serial;
		frame.standard = m_standard_serial;
		return frame;
	};
	frames[older] = frame_of(m_state_frame);
	frames[older].lines = 0;
	frames[older].first_time = m_lines.next_line() - m_line_period * u32(now_line - first_line);
	counts[older] = m_state_change_count - older_frame_changes();
	ends[older] = now_line;
	for (u32 k = older; k-- > 0; )
	{
		state_frame const &noted = m_state_older[STATE_OLDER_FRAMES - older + k];
		frames[k] = frame_of(noted);
		// a frame a soft reset ended early has the lines of the frame after it
		if (noted.status & FRAME_ENDED_EARLY)
		{
			frames[k].end_line = noted.lines;
			frames[k].lines = frames[k + 1].lines ? frames[k + 1].lines : m_height;
		}
		frames[k].first_time = frames[k + 1].first_time - m_line_period * u32(noted.lines - noted.first_line);
		counts[k] = noted.changes;
		ends[k] = noted.lines;
	}
	// half a line ahead of its line's time: the drawing's own sums of line
	// periods meet it on the same line
	attotime const half_line(0, m_line_period.as_attoseconds() / 2);
	// a frame under way none of whose lines has run, drawn now, adds its
	// changes to the frame before, after its last line; kept undrawn it
	// is kept as the saving machine kept it, so that a save right after
	// the load finds the same frames in the log (the frame ends at line 0,
	// before the next one's first line runs, are such moments)
	u32 const drawn = (now_line == first_line && !m_pixels_unwatched) ? older : older + 1;
	u32 i = 0;
	for (u32 k = 0; k <= older; k++)
	{
		v99x8_video_log::frame const &frame = frames[k];
		if (k < drawn)
			m_log.begin_frame(frame, attotime::never);
		for (u32 n = 0; n < counts[k]; n++, i++)
		{
			int const line = std::clamp(int(m_state_change_places[i] >> CHANGE_LINE_SHIFT), frame.first_line, ends[k]);
			attotime const limit = (line == frame.first_line) ? frame.first_time : frame.first_time + m_line_period * u32(line - frame.first_line) - half_line;
			keep_change_at(m_state_change_places[i] & CHANGE_WHAT_MASK, m_state_change_values[i], limit);
		}
	}
	if (m_pixels_unwatched)
	{
		// the log keeps on with the frame under way
		m_state_frame.kept = true;
		return;
	}
	m_drawn_bitmap = &m_bitmap.pix(0);
	draw_kept_frames(*screen(), 0);
	m_log.forget();
}
