// Standard output and error on Windows when they are pipes or a console.  A
// write to a pipe nobody reads (or to a console whose terminal takes
// nothing) blocks its thread in the host's own call, which nothing can end
// from outside, so a script printing into it would hold the machine's
// thread through an exit request until the forced exit, and what the
// process's end cut off there could not be counted.  Each such stream is
// relayed instead: the C library's descriptor (and the
// process's standard handle) become the write end of a pipe of the
// program's own, a thread reads that pipe into a queue, and a writer thread
// of its own hands the queue to the real pipe.  A writer that finds no room
// holds only its own thread.  The queue is bounded, so that before an exit
// the program waits for its reader as a pipe makes it wait (a pager's
// reader may take minutes); once an exit is under way it waits only while
// the reader goes on taking bytes.  Both streams on one pipe (2>&1) share
// one queue and one writer, so that their bytes keep their order.

#include "osdentry.h"
#include "osdlib.h"
#include "windows/winlineends.h"
#include "windows/winutil.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <new>

namespace {

using clock = std::chrono::steady_clock;

// how much the queue holds before the streams' writers wait for the reader:
// as much as a pipe of the host holds
constexpr std::size_t QUEUE_LIMIT = 65536;
// the program's own pipe, and the pieces the writer hands over
constexpr DWORD RELAY_PIPE_SIZE = 65536;
constexpr std::size_t WRITE_PIECE = 4096;
// A stream that goes on writing is read at most once in this moment: each
// read and hand-over costs several host calls (under Wine, round trips to
// its server, which the program's own writes queue behind), and what the
// program writes meanwhile goes in one read.  A write after a pause is
// read at once.
constexpr auto GATHER = std::chrono::milliseconds(1);

// One real pipe: the queue of what is to be written to it, and its writer.
class console_sink
{
public:
	console_sink(HANDLE file, char const *name) : m_file(file), m_name(name) { }

	bool start()
	{
		try
		{
			std::thread(&console_sink::write_on, this).detach();
			return true;
		}
		catch (...)
		{
			return false;
		}
	}

	// What a stream wrote: it waits for room in the queue (judging the
	// reader's progress once an exit is under way), then goes in, a console
	// event's line waiting for a line end going in at the first one.
	void take(char const *text, std::size_t size)
	{
		clock::time_point const handed = clock::now();
		std::optional<osd_exit_console_wait> reading; // ends after the lock is let go
		std::unique_lock lock(m_lock);
		while (!m_given_up && !m_broken && kept(size) && (queued() + kept(size) > QUEUE_LIMIT) && queued())
		{
			judge();
			hold_exit_for_reader(lock, reading, handed, m_total_in + size > m_close_mark);
			m_changed.wait_for(lock, std::chrono::milliseconds(20));
		}
		if (m_broken)
			return;
		if (m_given_up)
		{
			m_dropped += size;
			return;
		}
		// what came after the exit's outer bound is dropped
		std::size_t const keep = kept(size);
		m_dropped += size - keep;
		size = keep;
		if (!size)
			return;
		// a reader's wait for something to take is no idleness
		if (!queued() && !m_writing)
			m_last_progress = clock::now();
		m_last_in = handed;
		// line by line only while an event's line waits for a line end
		if (m_pending.empty() && size)
		{
			m_queue.append(text, size);
			m_total_in += size;
			m_at_line_start = (text[size - 1] == '\n');
			m_changed.notify_all();
			return;
		}
		std::size_t done = 0;
		while (done < size)
		{
			if (!m_pending.empty() && m_at_line_start)
				move_pending();
			char const *const end = static_cast<char const *>(std::memchr(text + done, '\n', size - done));
			std::size_t const piece = end ? std::size_t(end - (text + done)) + 1 : size - done;
			m_queue.append(text + done, piece);
			m_total_in += piece;
			m_at_line_start = (text[done + piece - 1] == '\n');
			done += piece;
		}
		if (!m_pending.empty() && m_at_line_start)
			move_pending();
		m_changed.notify_all();
	}

	// A console event's line: into the queue at once when the queue ends a
	// line, else at the next line end within OSD_CONSOLE_LINE_END_WAIT, else
	// on a line of its own.  Never waits for the pipe.
	void take_event_line(std::string_view text)
	{
		std::unique_lock lock(m_lock);
		if (m_broken)
			return;
		if (m_given_up)
		{
			m_dropped += text.size();
			return;
		}
		if (!queued() && !m_writing)
			m_last_progress = clock::now();
		m_pending.append(text);
		if (m_at_line_start)
			move_pending();
		if (!m_changed.wait_for(lock, OSD_CONSOLE_LINE_END_WAIT, [this] () { return m_pending.empty(); }))
		{
			m_queue.push_back('\n');
			m_total_in += 1;
			m_at_line_start = true;
			move_pending();
		}
		m_changed.notify_all();
	}

	// Waits until the writer has handed over all the queue holds: for as
	// long as it takes before an exit, while the reader takes bytes during
	// one, and never past the deadline.  `hold_exit` is false on the exit's
	// own watch, which takes no hold of itself.
	void drain(clock::time_point deadline, bool hold_exit)
	{
		std::optional<osd_exit_console_wait> reading; // ends after the lock is let go
		std::unique_lock lock(m_lock);
		while (!m_given_up && !m_broken && (queued() || m_writing) && (clock::now() < deadline))
		{
			judge();
			if (hold_exit)
				hold_exit_for_reader(lock, reading, m_last_in, m_total_out >= m_close_mark);
			m_changed.wait_for(lock, std::chrono::milliseconds(20));
		}
	}

	// How much room the queue has, once it has some (or once nothing more
	// is written): what the relay reads from its pipe at once fits in it,
	// so that the streams' writers wait for the reader by the piece, not
	// for the whole queue to empty.
	std::size_t wait_for_room()
	{
		clock::time_point const asked = clock::now();
		std::optional<osd_exit_console_wait> reading; // ends after the lock is let go
		std::unique_lock lock(m_lock);
		while (!m_given_up && !m_broken && (queued() >= QUEUE_LIMIT) && kept(1))
		{
			judge();
			hold_exit_for_reader(lock, reading, asked, m_total_in >= m_close_mark);
			m_changed.wait_for(lock, std::chrono::milliseconds(20));
		}
		return (m_given_up || m_broken || !kept(1)) ? QUEUE_LIMIT : QUEUE_LIMIT - std::min(queued(), QUEUE_LIMIT);
	}

	// Bytes on their way into the queue (in the relay's pipe, or read from
	// it), once an exit is under way, hold its bounds as those the queue
	// waits to hand over do: `reading` is taken again for the bytes seen
	// at `seen`, and let go once they go to no reader (given up, cut or
	// broken).  The relay thread's own host calls take their time on a
	// loaded host (under Wine, each a trip to its server), and no other
	// wait may be under way meanwhile: the queue has room, and the
	// program's end has not begun its drain.
	void hold_exit_on_the_way(std::optional<osd_exit_console_wait> &reading, clock::time_point seen)
	{
		if (!reading && !osd_exit_underway())
			return;
		std::unique_lock lock(m_lock);
		bool const holds = !m_given_up && !m_broken && kept(1) && osd_exit_underway();
		bool const finalizing = m_total_in >= m_close_mark;
		// the exit's watch is taken with the queue's lock let go
		lock.unlock();
		reading.reset();
		if (holds)
			reading.emplace(seen, finalizing);
	}

	// The writer hands over nothing more (true) or goes on: at an exit at
	// once, another stream's last lines on the same pipe go first.
	void hold_back(bool held)
	{
		{
			std::lock_guard const guard(m_lock);
			m_held_back = held;
		}
		m_changed.notify_all();
	}

	// The scripts' state begins closing: of what the streams wrote, the
	// bytes up to `more` beyond what the queue took so far were written
	// before its finalizers ran.
	void mark_close(std::uint64_t more)
	{
		std::lock_guard const guard(m_lock);
		m_close_mark = std::min(m_close_mark, m_total_in + more);
	}

	// The exit's outer bound has come: of what the streams wrote, the bytes
	// up to `more` beyond what the queue took so far were written before
	// it and still go to a reader that takes them; the rest is dropped.
	// True when the queue holds or is still to take some of them.
	bool cut(std::uint64_t more)
	{
		bool keeps;
		{
			std::lock_guard const guard(m_lock);
			m_cut_mark = std::min(m_cut_mark, m_total_in + more);
			keeps = !m_given_up && !m_broken && (queued() || m_writing || (m_total_in < m_cut_mark));
		}
		m_changed.notify_all();
		return keeps;
	}

	// The line for the bytes given up since the last call (empty when
	// none): with `ending`, what the queue still holds is given up too, the
	// process ending before its reader took it.
	// `unread` is what the streams wrote that never reached the queue (the
	// rest of a write still being handed over).
	std::string take_dropped(bool ending, std::uint64_t unread)
	{
		std::lock_guard const guard(m_lock);
		bool const cut = ending && !m_given_up && !m_broken && (queued() || !m_pending.empty());
		if (cut)
			m_dropped += queued() + m_pending.size();
		if (ending && !m_broken)
			m_dropped += unread;
		std::uint64_t const dropped = std::exchange(m_dropped, 0);
		if (!dropped)
			return std::string();
		return osd_console_dropped_line(dropped, m_name, m_taken_exiting, m_given_up ? m_idle_given_up : std::chrono::milliseconds(0));
	}

	char const *name() const { return m_name; }

private:
	std::size_t queued() const { return m_queue.size() - m_head; }

	// how much of `size` bytes coming into the queue came before the exit's
	// outer bound (all of them before it has come).  The caller holds the
	// lock.
	std::size_t kept(std::size_t size) const
	{
		return (m_total_in >= m_cut_mark) ? 0 : std::size_t(std::min<std::uint64_t>(size, m_cut_mark - m_total_in));
	}

	void move_pending()
	{
		m_queue += m_pending;
		m_total_in += m_pending.size();
		m_pending.clear();
		m_at_line_start = true;
		m_changed.notify_all();
	}

	// Once an exit is under way, a reader that took nothing for
	// OSD_CONSOLE_READER_GIVE_UP since the exit began is given up.  The
	// writer only learns what the reader took when a piece is handed over
	// whole, and a pipe gives its writer room a page at a time: a reader
	// that takes a little at a time (a line, a kilobyte every 0.2 s) frees
	// a page only every second or so.  So while a piece is in flight the
	// reader has OSD_CONSOLE_PIECE_PATIENCE to take it.  Called with the
	// lock held, while something waits to be written.
	void judge()
	{
		if (!osd_exit_underway())
			return;
		auto const now = clock::now();
		if (m_exit_seen == clock::time_point::min())
			m_exit_seen = now;
		std::chrono::milliseconds const patience = m_writing ? OSD_CONSOLE_PIECE_PATIENCE : OSD_CONSOLE_READER_GIVE_UP;
		if (now - std::max(m_last_progress, m_exit_seen) < patience)
			return;
		m_given_up = true;
		m_idle_given_up = patience;
		m_dropped += queued() + m_pending.size();
		m_queue.clear();
		m_head = 0;
		m_pending.clear();
		m_changed.notify_all();
	}

	// A wait for a reader that reads, once an exit is under way, holds the
	// exit's bounds as an output's write does (judge gives up a reader that
	// stopped, which ends the wait).  The exit's watch is taken with the
	// queue's lock let go: its thread writes its own lines through here.
	void hold_exit_for_reader(std::unique_lock<std::mutex> &lock, std::optional<osd_exit_console_wait> &reading, clock::time_point handed,
			bool finalizing)
	{
		if ((reading && (reading->finalizing() == finalizing)) || m_given_up || m_broken || !osd_exit_underway())
			return;
		lock.unlock();
		reading.reset();
		reading.emplace(handed, finalizing);
		lock.lock();
	}

	void write_on()
	{
		std::unique_lock lock(m_lock);
		for (;;)
		{
			m_changed.wait(lock, [this] () { return queued() && !m_given_up && !m_broken && !m_held_back; });
			std::string const piece = m_queue.substr(m_head, WRITE_PIECE);
			m_writing = true;
			lock.unlock();
			// the streams write in binary, so that the C library hands
			// each write over whole (text mode translates it a kilobyte at
			// a time); their line ends become the host's here, and what
			// was taken is counted in the streams' bytes
			std::string const text = m_line_ends.text(piece);
			DWORD done = 0;
			BOOL const ok = ::WriteFile(m_file, text.data(), DWORD(text.size()), &done, nullptr);
			DWORD const written = DWORD(m_line_ends.taken(piece, ok ? done : 0));
			lock.lock();
			m_writing = false;
			m_last_progress = clock::now();
			if (ok && osd_exit_underway())
				m_taken_exiting += written;
			if (m_given_up)
				continue;
			if (!ok || !written)
			{
				// a reader that closed its end takes nothing more: nobody
				// is left to tell
				m_broken = true;
				m_queue.clear();
				m_head = 0;
			}
			else
			{
				m_head += written;
				m_total_out += written;
				if (m_head >= m_queue.size())
				{
					m_queue.clear();
					m_head = 0;
				}
				else if (m_head > QUEUE_LIMIT / 2)
				{
					m_queue.erase(0, m_head);
					m_head = 0;
				}
			}
			m_changed.notify_all();
		}
	}

	HANDLE const m_file;
	char const *const m_name;
	// the writer's own: a line end it wrote half of
	osd_win::host_line_ends m_line_ends;
	std::mutex m_lock;
	std::condition_variable m_changed;
	std::string m_queue;
	std::size_t m_head = 0;
	std::string m_pending;
	bool m_at_line_start = true;
	bool m_writing = false;
	bool m_held_back = false;
	bool m_given_up = false;
	bool m_broken = false;
	clock::time_point m_last_progress = clock::now();
	clock::time_point m_exit_seen = clock::time_point::min();
	// when the last bytes came into the queue
	clock::time_point m_last_in = clock::now();
	// the bytes that came into the queue and that the writer handed over,
	// and how many of the first had been written when the scripts' state
	// began closing (its finalizers print the rest)
	std::uint64_t m_total_in = 0;
	std::uint64_t m_total_out = 0;
	std::uint64_t m_close_mark = UINT64_MAX;
	// how many of the bytes that came into the queue came before the exit's
	// outer bound (osd_console_cut_writes)
	std::uint64_t m_cut_mark = UINT64_MAX;
	// what the reader took once the exit was under way, and how long it had
	// taken nothing when it was given up
	std::uint64_t m_taken_exiting = 0;
	std::chrono::milliseconds m_idle_given_up{ 0 };
	std::uint64_t m_dropped = 0;
};

// One relayed stream: the program's own pipe and the thread that reads it.
struct console_relay
{
	HANDLE read_end = nullptr;
	console_sink *sink = nullptr;
	std::mutex lock;
	std::condition_variable changed;
	bool carrying = false; // being read from the pipe, not yet in the queue
	DWORD carried = 0;     // how many bytes, once read
	bool ended = false;
	bool stopped = false;  // the process is ending: nothing more is read

	// Bytes leave the pipe only once the thread has said it carries them,
	// so that a settle finds each byte written before it either in the pipe,
	// carried or in the queue.  A read of nothing waits for bytes without
	// taking any; the read that takes them does not wait, only this thread
	// reading the pipe.
	//
	// During an exit the bytes in the pipe hold its bounds from when the
	// thread sees them until the pipe is found empty (they are in the queue
	// then, whose writer and drain hold them), so that the thread's own
	// host calls, however slow, leave no gap in which the close could be
	// given up while its reader still takes them.  It holds nothing while
	// it waits for bytes.
	void read_on()
	{
		std::unique_ptr<char[]> const buffer(new char[RELAY_PIPE_SIZE]);
		clock::time_point last_read = clock::time_point::min();
		std::optional<osd_exit_console_wait> reading; // for the bytes in the pipe, during an exit
		for (;;)
		{
			DWORD got = 0;
			if (!::ReadFile(read_end, buffer.get(), 0, &got, nullptr))
				break;
			if (clock::now() - last_read < GATHER)
				std::this_thread::sleep_for(GATHER);
			DWORD waiting = 0;
			if (!::PeekNamedPipe(read_end, nullptr, 0, nullptr, &waiting, nullptr))
				break;
			if (!waiting)
			{
				reading.reset();
				continue;
			}
			sink->hold_exit_on_the_way(reading, clock::now());
			std::size_t const room = sink->wait_for_room();
			{
				std::unique_lock held(lock);
				// the process is ending: what is left in the pipe stays
				// there to be counted
				changed.wait(held, [this] () { return !stopped; });
				carrying = true;
			}
			if (!::ReadFile(read_end, buffer.get(), DWORD(std::min<std::size_t>({ waiting, room, RELAY_PIPE_SIZE })), &got, nullptr) || !got)
				break;
			{
				std::lock_guard const guard(lock);
				carried = got;
			}
			sink->take(buffer.get(), got);
			last_read = clock::now();
			{
				std::lock_guard const guard(lock);
				carrying = false;
				carried = 0;
			}
			changed.notify_all();
			// all it saw was taken: the next read of nothing waits for
			// bytes, and holds nothing while it does
			if (reading && (got >= waiting)
					&& (!::PeekNamedPipe(read_end, nullptr, 0, nullptr, &waiting, nullptr) || !waiting))
				reading.reset();
		}
		std::lock_guard const guard(lock);
		ended = true;
		changed.notify_all();
	}

	// what the streams handed over and the queue has not taken yet: in the
	// pipe, or read from it on the way in.  The pipe counts a write under
	// way whole, its rest still to come too: of that only what the pipe
	// holds has been handed over.
	std::uint64_t on_the_way()
	{
		std::lock_guard const guard(lock);
		DWORD waiting = 0;
		if (!::PeekNamedPipe(read_end, nullptr, 0, nullptr, &waiting, nullptr))
			waiting = 0;
		return std::uint64_t(std::min(waiting, RELAY_PIPE_SIZE)) + carried;
	}

	// The process ends at once: the thread reads nothing more (a piece it
	// read goes into the queue first), and what the streams wrote that is
	// still in the pipe, the rest of a write under way among it, is what
	// the queue never took.
	std::uint64_t stop_reading(clock::time_point deadline)
	{
		std::unique_lock lock_held(lock);
		stopped = true;
		changed.wait_until(lock_held, deadline, [this] () { return !carrying || ended; });
		DWORD waiting = 0;
		if (!::PeekNamedPipe(read_end, nullptr, 0, nullptr, &waiting, nullptr))
			waiting = 0;
		return std::uint64_t(waiting) + carried;
	}

	// waits until what the streams wrote so far is in the queue
	void settle(clock::time_point deadline)
	{
		std::unique_lock lock_held(lock);
		for (;;)
		{
			DWORD waiting = 0;
			bool const empty = !::PeekNamedPipe(read_end, nullptr, 0, nullptr, &waiting, nullptr) || !waiting;
			if (ended || (empty && !carrying) || (clock::now() >= deadline))
				return;
			changed.wait_for(lock_held, std::chrono::milliseconds(5));
		}
	}
};

// never destroyed: their threads read on to the process's end
console_relay &s_output = *new console_relay;
console_relay &s_error = *new console_relay;
// standard error written into standard output's pipe (share_relay)
bool s_shared = false;

// a relay with a pipe and a reading thread of its own
bool own_pipe(console_relay const &relay)
{
	return relay.sink && ((&relay == &s_output) || !s_shared);
}

bool same_object(HANDLE a, HANDLE b)
{
	using compare = BOOL (WINAPI *)(HANDLE, HANDLE);
	HMODULE const module = ::GetModuleHandleW(L"kernelbase.dll");
	auto const function = module ? reinterpret_cast<compare>(reinterpret_cast<void *>(::GetProcAddress(module, "CompareObjectHandles"))) : nullptr;
	return function && function(a, b);
}

// a console's handle (Wine's console on a terminal included)
bool is_console(HANDLE handle)
{
	DWORD mode = 0;
	return (::GetFileType(handle) == FILE_TYPE_CHAR) && ::GetConsoleMode(handle, &mode);
}

// The C library's stream of a relayed descriptor in binary and
// unbuffered: it hands a write to the pipe whole at once, so that what the
// process's end cuts is all in the pipe to be counted (buffered, it would
// keep the tail of a large write back until the rest had been written)
void unbuffered_binary(int fd)
{
	::_setmode(fd, _O_BINARY);
	std::setvbuf(fd == 1 ? stdout : stderr, nullptr, _IONBF, 0);
}

// Relays the stream with the descriptor and standard handle given when its
// handle is a pipe or a console; the sink when it was made.
console_sink *relay(console_relay &relay, int fd, DWORD which, char const *name)
{
	HANDLE const original = ::GetStdHandle(which);
	if (!original || (original == INVALID_HANDLE_VALUE))
		return nullptr;
	bool const console = is_console(original);
	if (!console && (::GetFileType(original) != FILE_TYPE_PIPE))
		return nullptr;
	// the C library closes its own handle when its descriptor is replaced
	HANDLE file = nullptr;
	if (!::DuplicateHandle(::GetCurrentProcess(), original, ::GetCurrentProcess(), &file, 0, FALSE, DUPLICATE_SAME_ACCESS))
		return nullptr;
	HANDLE read_end = nullptr, write_end = nullptr;
	if (!::CreatePipe(&read_end, &write_end, nullptr, RELAY_PIPE_SIZE))
	{
		::CloseHandle(file);
		return nullptr;
	}
	console_sink *const sink = new (std::nothrow) console_sink(file, name);
	if (!sink || !sink->start())
	{
		// a sink that could not start stays, unused: its thread may not
		// run, and nothing else holds it
		::CloseHandle(read_end);
		::CloseHandle(write_end);
		return nullptr;
	}
	relay.read_end = read_end;
	relay.sink = sink;
	try
	{
		std::thread(&console_relay::read_on, &relay).detach();
	}
	catch (...)
	{
		relay.sink = nullptr;
		::CloseHandle(write_end);
		return nullptr;
	}
	std::fflush(fd == 1 ? stdout : stderr);
	// binary: a write reaches the pipe whole, and the sink makes the line
	// ends (what the program asked to write is in the pipe, the rest of a
	// write under way included)
	int const descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(write_end), _O_BINARY | _O_WRONLY);
	if (descriptor < 0)
	{
		::CloseHandle(write_end);
		relay.sink = nullptr;
		return nullptr;
	}
	::_dup2(descriptor, fd);
	::_close(descriptor);
	unbuffered_binary(fd);
	// a console's handle stays the process's standard handle (the line
	// editor sets its modes, the terminal checks ask it): the C library,
	// which closed the handle it had, writes to the pipe, and the sink to
	// the console through its own handle
	::SetStdHandle(which, console ? file : reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
	return sink;
}

// Standard error written into standard output's relay, its pipe and its
// sink (s_error then has the sink alone), when both go to one pipe or both
// to the console: the two streams' writes then reach one pipe in the order
// they were made, and the one thread that reads it keeps that order.  False
// when it could not be.
bool share_relay()
{
	HANDLE const original = ::GetStdHandle(STD_ERROR_HANDLE);
	bool const console = is_console(original);
	// the console's handle stays standard error's handle, as standard
	// output's does (the C library closes the one it had)
	HANDLE file = nullptr;
	if (console && !::DuplicateHandle(::GetCurrentProcess(), original, ::GetCurrentProcess(), &file, 0, FALSE, DUPLICATE_SAME_ACCESS))
		return false;
	std::fflush(stderr);
	if (::_dup2(1, 2) != 0)
	{
		if (file)
			::CloseHandle(file);
		return false;
	}
	unbuffered_binary(2);
	::SetStdHandle(STD_ERROR_HANDLE, console ? file : reinterpret_cast<HANDLE>(::_get_osfhandle(2)));
	return true;
}


// Straight to the handle on a thread of its own, given a moment: a pipe
// nobody reads holds that thread, never the caller.  For a standard error
// that is not relayed (a console, a file).
void write_unrelayed(std::string_view text) noexcept
{
	struct writing
	{
		std::mutex lock;
		std::condition_variable changed;
		bool done = false;
		std::string text;
	};
	try
	{
		auto const state = std::make_shared<writing>();
		state->text.assign(text);
		std::thread([state] ()
		{
			HANDLE const handle = ::GetStdHandle(STD_ERROR_HANDLE);
			std::size_t done = 0;
			DWORD written = 0;
			while (handle && (handle != INVALID_HANDLE_VALUE) && (done < state->text.size())
					&& ::WriteFile(handle, state->text.data() + done, DWORD(state->text.size() - done), &written, nullptr) && written)
				done += written;
			{
				std::lock_guard const guard(state->lock);
				state->done = true;
			}
			state->changed.notify_all();
		}).detach();
		std::unique_lock lock(state->lock);
		state->changed.wait_for(lock, std::chrono::milliseconds(100), [&state] () { return state->done; });
	}
	catch (...)
	{
		// no thread, no line: the caller must not wait
	}
}

} // anonymous namespace

void osd_win::console_output_handed_over() noexcept
{
	if (!s_output.sink)
		return;
	try
	{
		s_output.settle(clock::time_point::max());
		s_output.sink->drain(clock::time_point::max(), true);
	}
	catch (...)
	{
	}
}

void osd_console_streams_give_way() noexcept
{
	HANDLE const output = ::GetStdHandle(STD_OUTPUT_HANDLE);
	HANDLE const error = ::GetStdHandle(STD_ERROR_HANDLE);
	// one pipe for both (2>&1), or both on the console: one sink keeps
	// what the two streams write in the order it was written
	bool const shared = ((::GetFileType(output) == FILE_TYPE_PIPE) && (::GetFileType(error) == FILE_TYPE_PIPE) && same_object(output, error))
			|| (is_console(output) && is_console(error));
	console_sink *const sink = relay(s_output, 1, STD_OUTPUT_HANDLE, "standard output");
	s_shared = shared && sink && share_relay();
	if (s_shared)
		s_error.sink = sink;
	else
		relay(s_error, 2, STD_ERROR_HANDLE, "standard error");
	// a process that ends through exit() (a script's os.exit) hands over
	// what its streams hold too: the handler runs before the C library's own
	// flush, and flushes first
	if (s_output.sink || s_error.sink)
		std::atexit([] ()
		{
			std::fflush(stdout);
			std::fflush(stderr);
			osd_console_report_dropped(false);
		});
}

void osd_console_output_taken() noexcept
{
	// a Windows path names no open pipe, so standard output is never one of
	// the outputs
}

void osd_write_error_at_once(std::string_view text) noexcept
{
	if (!s_error.sink)
	{
		write_unrelayed(text);
		return;
	}
	try
	{
		s_error.sink->take_event_line(text);
	}
	catch (...)
	{
	}
}

void osd_console_scripts_closing() noexcept
{
	std::uint64_t more = 0;
	for (console_relay *const relay : { &s_output, &s_error })
		if (own_pipe(*relay))
			more += relay->on_the_way();
	for (console_relay *const relay : { &s_output, &s_error })
		if (own_pipe(*relay))
			relay->sink->mark_close(more);
}

bool osd_console_cut_writes() noexcept
{
	// as at the scripts' close: what is in the relays' pipes was written
	// before the bound
	std::uint64_t more = 0;
	for (console_relay *const relay : { &s_output, &s_error })
		if (own_pipe(*relay))
			more += relay->on_the_way();
	bool keeps = false;
	for (console_relay *const relay : { &s_output, &s_error })
		if (own_pipe(*relay))
			keeps = relay->sink->cut(more) || keeps;
	return keeps;
}

void osd_console_report_dropped(bool at_once) noexcept
{
	// what the streams wrote reaches the queues, and the queues the pipes
	auto const deadline = at_once ? clock::now() + OSD_CONSOLE_READER_GIVE_UP : clock::time_point::max();
	std::string lines;
	try
	{
		// At once, standard error's lines (the exit's own) go first, while
		// standard output's writer, which a loop may keep busy on the same
		// pipe, waits; then standard output has a moment of its own.
		bool const error_first = at_once && own_pipe(s_output) && own_pipe(s_error);
		if (error_first)
			s_output.sink->hold_back(true);
		for (console_relay *const relay : { &s_error, &s_output })
		{
			if (!own_pipe(*relay))
				continue;
			auto const until = ((relay == &s_output) && error_first) ? clock::now() + OSD_CONSOLE_READER_GIVE_UP : deadline;
			if ((relay == &s_output) && error_first)
				s_output.sink->hold_back(false);
			relay->settle(until);
			relay->sink->drain(until, !at_once);
		}
		// at once, what a write still hands over when the process ends is
		// dropped too: counted from the pipe, where a binary write is whole
		std::uint64_t unread[2] = { 0, 0 };
		if (at_once)
		{
			auto const until = clock::now() + OSD_CONSOLE_READER_GIVE_UP;
			if (own_pipe(s_output))
				unread[0] = s_output.stop_reading(until);
			if (own_pipe(s_error))
				unread[1] = s_error.stop_reading(until);
		}
		for (console_relay *const relay : { &s_output, &s_error })
		{
			if (!own_pipe(*relay))
				continue;
			lines += relay->sink->take_dropped(at_once, unread[(relay == &s_output) ? 0 : 1]);
		}
	}
	catch (...)
	{
	}
	if (lines.empty())
		return;
	osd_write_error_at_once(lines);
	if (s_error.sink)
		s_error.sink->drain(clock::now() + OSD_CONSOLE_READER_GIVE_UP, false);
}
