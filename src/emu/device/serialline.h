// A serial data line: the level its sender drives and the short list of
// changes the sender already knows (a character's bits from its start bit),
// for the device at its far end.
//
// The sender owns the line and drives it through its ordinary output
// callback, level by level; nothing else is needed for a line to work.
// When that callback's lone, unchanged target is an input that reads the
// line ahead (a `serial_line::reader`, found through the target device's
// `line_reader`), the sender may also write the changes it knows before
// their time: each one the reader keeps it acts on at its time by itself,
// one it does not keep the sender drives at its time as usual.  A sender
// that cuts a character short (a reset, a break, a new rate) cuts the line
// after that moment; a reader that stops reading ahead (its own stretch of
// skipped clock edges ended early) leaves the changes after that moment to
// the sender, which then drives them at their times.  A line bound to a
// callable, to several targets or inverted has no reader: its far end gets
// every change through the callback.
//
// A device that only passes a line on (an RS-232 port between the host and
// its card) names the reader behind the input the line drives, so the two
// chips at the ends share the same line.
#pragma once

#include "attotime.h"
#include "device/devcb.h"

#include <array>
#include <span>

class device_t;

class serial_line
{
public:
	// a change of the line: to `level` at `when`
	struct change
	{
		attotime when;
		int level;
	};

	// The far end of a line, reading it ahead.
	class reader
	{
	public:
		virtual ~reader() = default;

		// changes written ahead (after now, in time order, each to the
		// other level): how many of them, from the first, the reader
		// keeps; it leaves the rest to the sender's drive at their times
		virtual unsigned line_changes_ahead(std::span<change const> changes) = 0;
		// the sender cut the line: the changes after `after` never come
		virtual void line_cut_after(attotime const &after) = 0;
		// a reader that reads the changes it keeps on the line: the line is
		// about to let go of those up to now (it is driven now, or makes
		// room), so the reader runs them first
		virtual void line_reached_now() { }

	protected:
		// the line this reader reads, once a sender connected to it
		serial_line *read_line() const { return m_line; }
		// the changes this reader keeps stay on the line until it has read
		// them (`unread`, `mark_read`), in place of a copy of its own
		void read_on_line() { m_reads_on_line = true; }

	private:
		friend class serial_line;
		serial_line *m_line = nullptr;
		bool m_reads_on_line = false;
	};

	// The sender's side of what a reader leaves to it.
	class sender
	{
	public:
		virtual ~sender() = default;

		// the reader leaves the changes after `after` to be driven at their times
		virtual void line_left_after(attotime const &after) = 0;
	};

	// A device whose inputs can be the far end of a line: the reader behind
	// the input that `output` (bound, its lone target this device) drives,
	// if that input reads ahead.
	class end
	{
	public:
		virtual ~end() = default;
		virtual reader *line_reader(devcb_write_line const &output) = 0;
	};

	explicit serial_line(device_t &owner) : m_owner(owner) { }
	serial_line(serial_line const &) = delete;
	serial_line &operator=(serial_line const &) = delete;

	// at start, after `output` is bound: the reader at its far end, if any
	// (a line connected again first lets go of its earlier reader)
	void connect(devcb_write_line const &output);
	// a line wired by hand to a reader (nullptr: none)
	void connect(reader *r);
	void set_sender(sender *s) { m_sender = s; }

	// The sender's side.
	bool reads_ahead() const { return m_reader != nullptr; }
	// Changes written ahead (a character's, at its start bit): the sender
	// fills the first `count` places of the room the line offers, in time
	// order, each to the other level, and writes them; the result is how
	// many of them, from the first, the reader keeps (the sender drives the
	// rest at their times).
	std::span<change, 16> room_ahead()
	{
		if (m_count > m_changes.size() - 16) [[unlikely]]
			make_room(16);
		return std::span<change, 16>(m_changes.data() + m_count, 16);
	}
	unsigned write_ahead(unsigned count)
	{
		// hot path: once a character
		unsigned const kept = (m_reader && count) ? m_reader->line_changes_ahead(std::span<change const>(m_changes.data() + m_count, count)) : 0;
		m_count += kept;
		// a reader that noted them as they came has read them
		if (!m_reader || !m_reader->m_reads_on_line)
			m_read = m_count;
		return kept;
	}
	// a change driven now through the callback follows every one written
	// ahead before it: the line's level is that from now on (its reader
	// first reads those it has not read)
	void driven(int level)
	{
		if (m_read != m_count) [[unlikely]]
			m_reader->line_reached_now();
		m_level = level ? 1 : 0;
		m_count = m_read = 0;
	}
	// the changes after `after` are void (the reader is told)
	void cut_after(attotime const &after);

	// The reader's side: the changes after `after` are the sender's to drive.
	void leave_after(attotime const &after);
	// for a reader that reads on the line: the first change it kept and
	// has not read, if any (the changes come in time order), and that one read
	change const *unread() const { return (m_read < m_count) ? &m_changes[m_read] : nullptr; }
	void mark_read() { ++m_read; }
	unsigned dbg_count() const { return m_count; } unsigned dbg_read() const { return m_read; }
	// those it has not read belonged to the machine before a state was loaded
	void drop_unread() { m_count = m_read; }

	// The line's level at a moment, and now.
	int level_at(attotime const &when) const;
	int level() const;
	// folds the changes written ahead that have come by now into the level
	// kept, and returns it (what a device that keeps the level saves)
	int settle();
	// the level from a loaded state: the changes written ahead belonged to
	// the machine before the load
	void set_level(int level) { m_level = level ? 1 : 0; m_count = m_read = 0; }

private:
	void drop_after(attotime const &after);
	// room for `count` more: the changes come by now, else the oldest,
	// count as come
	void make_room(unsigned count);

	device_t &m_owner;
	reader *m_reader = nullptr;
	sender *m_sender = nullptr;
	int m_level = 1;
	// the changes written ahead and kept, oldest first: about a character's;
	// the first `m_read` of them the reader has read (a change folds into
	// the level once it has come and been read)
	std::array<change, 32> m_changes;
	unsigned m_count = 0;
	unsigned m_read = 0;
};
