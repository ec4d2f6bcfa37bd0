// A serial data line: the level its sender drives and the short list of
// changes the sender already knows (a character's bits from its start bit),
// for the device at its far end.
//
// The sender owns the line and drives it through its ordinary output
// callback, level by level; nothing else is needed for a line to work.
// When that callback's lone, unchanged target is an input that reads the
// line ahead (a `serial_line::reader`, found through the target device's
// `line_reader`), the sender may also write the changes it knows before
// their time: a reader that reads them acts on each at its time by itself,
// and the sender drives none of them; a reader that does not read ahead
// just then leaves them all to the sender's drive at their times.  A
// sender that cuts a character short (a reset, a break, a new rate, a
// state about to be saved) cuts the line after that moment and drives
// what follows at its time.  The reader reads the line at its own sample
// times: it neither takes part of a character nor hands changes back.  A
// line bound to a callable, to several targets or inverted has no reader:
// its far end gets every change through the callback.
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

		// changes just written ahead, on the line already (after now, in
		// time order, each to the other level): true when the reader reads
		// them, false when it does not read ahead just then (the line lets
		// go of them and the sender drives them at their times)
		virtual bool line_changes_ahead(std::span<change const> changes) = 0;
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

	// A device whose inputs can be the far end of a line: the reader behind
	// the input that `output` (bound, its lone target this device) drives,
	// if that input reads ahead.
	class end
	{
	public:
		virtual ~end() = default;
		virtual reader *line_reader(devcb_write_line const &output) = 0;
	};

	// how many changes written ahead the line holds at most
	static constexpr unsigned ROOM = 32;

	explicit serial_line(device_t &owner) : m_owner(owner) { }
	serial_line(serial_line const &) = delete;
	serial_line &operator=(serial_line const &) = delete;

	// at start, after `output` is bound: the reader at its far end, if any
	// (a line connected again first lets go of its earlier reader)
	void connect(devcb_write_line const &output);
	// a line wired by hand to a reader (nullptr: none)
	void connect(reader *r);

	// The sender's side.
	bool reads_ahead() const { return m_reader != nullptr; }
	// Changes written ahead (a character's, at its start bit): the sender
	// fills the first `count` places of the room the line offers, in time
	// order, each to the other level, and writes them; the result says
	// whether the reader reads them (else the sender drives them all at
	// their times).
	std::span<change, 16> room_ahead()
	{
		if (m_count > m_changes.size() - 16) [[unlikely]]
			make_room(16);
		return std::span<change, 16>(m_changes.data() + m_count, 16);
	}
	bool write_ahead(unsigned count)
	{
		// hot path: once a character
		if (!m_reader || !count)
			return false;
		unsigned const first = m_count;
		m_count += count;
		if (!m_reader->line_changes_ahead(std::span<change const>(m_changes.data() + first, count)))
		{
			m_count = first;
			if (m_read > m_count)
				m_read = m_count;
			return false;
		}
		// a reader that noted them as they came has read them
		if (!m_reader->m_reads_on_line)
			m_read = m_count;
		return true;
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

	// The reader's side, for a reader that reads on the line: the first
	// change written ahead that it has not read, if any (the changes come
	// in time order), all of them, and that first one (or the first `count`)
	// read
	change const *unread() const { return (m_read < m_count) ? &m_changes[m_read] : nullptr; }
	std::span<change const> unread_changes() const { return std::span<change const>(m_changes.data() + m_read, m_count - m_read); }
	void mark_read() { ++m_read; }
	void mark_read(unsigned count) { m_read += count; }
	// reads those up to a moment (one at it included or not): the level
	// they leave, `level` when there are none
	int read_until(attotime const &until, bool including, int level)
	{
		while (m_read < m_count && (m_changes[m_read].when < until || (including && m_changes[m_read].when == until)))
			level = m_changes[m_read++].level;
		return level;
	}
	// those it has not read belonged to the machine before a state was loaded
	void drop_unread() { m_count = m_read; }

	// The line's level at a moment, and now.
	int level_at(attotime const &when) const;
	// the level once every change written ahead has come (the changes come
	// in time order: the last one's, if it comes at all)
	int final_level() const
	{
		if (!m_count)
			return m_level;
		if (m_changes[m_count - 1].when <= attotime::never)
			return m_changes[m_count - 1].level;
		return level_at(attotime::never);
	}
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
	int m_level = 1;
	// the changes written ahead and read, oldest first: about a character's;
	// the first `m_read` of them the reader has read (a change folds into
	// the level once it has come and been read)
	std::array<change, ROOM> m_changes;
	unsigned m_count = 0;
	unsigned m_read = 0;
};
