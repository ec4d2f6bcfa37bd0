// Host services: dynamic libraries found by a list of candidate names,
// expansion of environment references in paths, the clipboard, thread
// priority and terminals.
#pragma once

#include "osdfile.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace osd {

// A library chosen among candidate names: the first that loads and holds
// the symbol asked for answers this and every later lookup.
class dynamic_module
{
public:
	using ptr = std::unique_ptr<dynamic_module>;

	virtual ~dynamic_module() = default;

	// nothing is loaded until the first lookup
	static ptr open_first(std::vector<std::string> &&names);

	// the symbol's address, or null when no candidate has it
	virtual void *lookup_symbol(char const *symbol) = 0;

	template <typename T>
	T bind(char const *symbol) { return reinterpret_cast<T>(lookup_symbol(symbol)); }
};

} // namespace osd

// Expands "$NAME" and "${NAME}" from the environment; a name that is not
// set, and a '$' that starts no name, stay as written.
std::string osd_expand_environment(std::string_view text);

// The clipboard's text, empty when it holds none.
std::string osd_clipboard_text();
std::error_condition osd_put_clipboard_text(std::string_view text);

// Sets the calling thread's scheduling priority from the thread priority
// option's range, -15 (idle) to 1 (above normal).
void osd_set_thread_priority(int priority) noexcept;

// Whether the stream writes to a terminal (not a pipe or a file).
bool osd_stream_is_terminal(std::FILE *stream) noexcept;

// Standard output and error, where each is a pipe, a FIFO, a socket or a
// terminal: a write that has room is made at once, and one that has none
// waits for the reader for as long as it takes (a pager's reader may take
// minutes, a terminal may be stopped with Ctrl+S), in steps that give way
// to an exit request.  Once an exit is under way a write waits as long as
// its reader goes on taking bytes, up to the exit's outer bound
// (osd_console_cut_writes); a reader that took nothing for
// OSD_CONSOLE_READER_GIVE_UP is given up, and what is written to its file from then on is
// dropped (osd_console_report_dropped says how much).  Every writer of the
// process goes through this, the C library's own included, and the console
// events' lines go between two lines of what the others write.  Call once
// at the start, before anything is written.
void osd_console_streams_give_way() noexcept;

// Standard output has become one of the program's outputs (a file opened
// for writing is the file standard output writes to: "-wavwrite
// /dev/stdout | encoder"): from then on what the program writes to
// standard output goes to standard error, so that the output carries
// nothing but its own bytes.
void osd_console_output_taken() noexcept;

// Writes text to standard error for the threads of the console events,
// which must never be held by the console they report to (nor by a thread
// that holds the console's stream): the text goes in at the first line end
// of what is being written to that file, within a quarter of a second (a
// line left unfinished that long gets a line end first), or, while another
// writer still holds the file, at that writer's next line end.  A reader
// that is reading gets it; on a console that takes nothing it is dropped.
void osd_write_error_at_once(std::string_view text) noexcept;

// The scripts' state begins closing: what the console streams were given
// until now was written before its finalizers ran (osd_exit_console_wait).
void osd_console_scripts_closing() noexcept;

// The exit's outer bound has come (the forced exit, or an exit at once):
// a console write under way stops waiting for its reader, and one made
// from now on writes what the file has room for at once; the rest of each
// is dropped, and osd_console_report_dropped says how much.  The bytes the
// program itself still holds of what it was handed before (on Windows,
// what its relay holds) still go to a reader that takes them: true when
// there are such bytes, and the streams' waits for them hold the exit.
// The console events' lines are written as before.
bool osd_console_cut_writes() noexcept;

// At the program's end: writes the console events' lines still waiting for
// a line end, and says once, on standard error, how many bytes a console
// reader given up at the exit did not get.  For an exit at once it waits no
// more than a moment for what is still being written.
void osd_console_report_dropped(bool at_once) noexcept;

// The console's rules, the same on every host: during an exit a reader
// that took nothing for OSD_CONSOLE_READER_GIVE_UP is given up, and a
// console event's line waits for the line being written to its file to end
// for OSD_CONSOLE_LINE_END_WAIT, then goes on a line of its own.  Where the
// program sees what its reader took only a piece at a time (Windows, whose
// pipe hands its writer room a page at a time), a piece in flight has
// OSD_CONSOLE_PIECE_PATIENCE.  The console is no output: its waits move no
// bound, and hold the exit's close only for what was written before the
// close's bound, and the forced exit only for what the program itself
// still holds at it (osd_console_cut_writes); the rule is src/osd/README.md's
// "Readers during the exit".
constexpr std::chrono::milliseconds OSD_CONSOLE_READER_GIVE_UP{ 250 };
constexpr std::chrono::milliseconds OSD_CONSOLE_PIECE_PATIENCE{ 2000 };
constexpr std::chrono::milliseconds OSD_CONSOLE_LINE_END_WAIT{ 250 };

// The line that says what a reader did not get, with its line end: "Dropped
// 1,234 bytes written to <name>: its reader took nothing for 250 ms while
// the program was exiting" for a reader given up after `idle` (", took
// 4,096 bytes during the exit, then nothing for 2000 ms" when it took
// some), or, with `idle` 0, for what the process's end cut off: "...: the
// program's exit ended while its reader was still taking them (it took
// 4,096 bytes during the exit)".
std::string osd_console_dropped_line(std::uint64_t count, std::string_view name, std::uint64_t taken, std::chrono::milliseconds idle);

// A block of size bytes, zero-filled, that may be as large as an archive
// asks while costing host memory only for the pages written; null when the
// host has none.  Given back with its size.
void *osd_reserve_zeroed_memory(std::size_t size) noexcept;
void osd_release_reserved_memory(void *block, std::size_t size) noexcept;

// Asks the host to back a large block with large pages where it can: a
// block written once from end to end costs, in small pages, about as much
// in faults of fresh memory as the writing itself.
void osd_prefer_large_pages(void *block, std::size_t size) noexcept;
