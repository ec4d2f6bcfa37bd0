// Process-level services of the program entry: console events (on POSIX
// the termination signals, handled by one thread that waits for them; on
// Windows the console control events) and whether a machine is running.
//
//   SIGINT  -> event 0 "Caught Ctrl+C"
//   SIGQUIT -> event 1 "Caught Ctrl+break"
//   SIGHUP  -> event 2 "Caught console close"
//   SIGTERM -> event 6 "Caught shutdown"
//   the display went away (the X server ended) -> event 7 "Lost the display"
//
// Once a machine has started, each asks it to exit in order (the machine's
// own thread takes the request between its timeslices), within the bounds
// of osd_exit_bounds; after the machine ended, the request changes nothing
// of the end under way.  While the exit is under way, a Ctrl+C or
// Ctrl+break stops the scripts at once instead of after the grace, and one
// after the scripts have been stopped ends the process at once with status
// 3; any event before the first machine starts ends the process at once
// with status 3 too (a lost display with its own, DISPLAY_LOST_STATUS).  What an event does begins before its line is
// written, and the line never waits for the console: on a console that
// takes nothing (a terminal stopped with Ctrl+S, a pipe nobody reads) it
// is dropped.  SIGPIPE is ignored: a closed pipe or socket is an error
// result of the write, not the end of the program.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// the start of the program on every host, before any other thread exists:
// the name "vorn" as the only argument when the host gave none, standard
// output and error passed on in small pieces when they are pipes (not at
// exit), then the console handler below
void osd_start_program(std::vector<std::string> &args);

// blocks the signals above in the calling thread (and so in every thread it
// starts later), ignores SIGPIPE, and starts the thread that waits for them;
// call before any other thread exists
void osd_install_console_handler();

// handles one console event as the signal thread does; true when handled
// (the process has ended otherwise)
bool console_ctrl_handler(unsigned event);

// The bounds of an exit that ends the program, counted from its first
// request, and the statuses it ends with.  What each bound does, what
// lengthens it and what holds it is said once, in src/osd/README.md ("The
// exit"); a sanitizer build's bounds are SLOWDOWN times as long, so that
// the same runs end the same way.
namespace osd_exit_bounds {
#if defined(VORN_SANITIZED)
inline constexpr int SLOWDOWN = 3;
#else
inline constexpr int SLOWDOWN = 1;
#endif
inline constexpr std::chrono::milliseconds INTERRUPT{1500 * SLOWDOWN};
inline constexpr std::chrono::milliseconds CLOSING{1800 * SLOWDOWN};
inline constexpr std::chrono::milliseconds LIMIT{5000 * SLOWDOWN};
inline constexpr int CUT_STATUS = 10;
inline constexpr int LOST_OUTPUT_STATUS = 11;
inline constexpr int DISPLAY_LOST_STATUS = 12;
inline constexpr int FORCED_STATUS = 3;
}

// whether a machine is running: the host layer says so when one starts and
// when it has ended (not between the two machines of a hard reset); the
// console events only ask, never reach the machine
void osd_set_machine_running(bool running);
bool osd_machine_running();

// true once after a console event asked for an exit: the request stands
// until a machine takes it, whichever machine runs by then
bool osd_take_exit_request();

// true while a console event's exit request waits to be taken: what blocks
// or loops outside the frames (a script, a wait for a file or a peer) looks
// at it to give way, and leaves taking it to the machine
bool osd_exit_requested();

// true from a console event's exit request to the program's end: the
// program ends once its machine has, and does not go back to the system
// selection
bool osd_exit_underway();

// true from the start of the watch of an exit that ends the program (a
// console event's, or osd_watch_exit's) to the program's end: the program is
// exiting, and a stream's reader has the exit's patience from then on
// (OSD_STREAM_EXIT_PATIENCE), to open it as to take the next bytes
bool osd_exit_watched();

// the moment by which the exit's watch ends the program as things stand
// (the close's bound once only closing holds it, else LIMIT);
// time_point::max() while no exit is watched
std::chrono::steady_clock::time_point osd_exit_end_due();

// The scripts' stop callbacks begin: the exit's grace counts from now for
// them (a script that was stopped at the grace's end before, a frame
// callback in a loop, does not take their time), unless a second Ctrl+C
// stopped the scripts at once; the forced exit (LIMIT) still bounds them.
// A console event's line that is on its way is written before them.
void osd_exit_stop_callbacks_begin();

// An exit that ends the program began other than by a console event (a
// timed run's end, a quit from the user interface, a script's or the
// debugger's): it is watched from now on with the same bounds as a console
// event's (osd_exit_bounds), so that what holds it (a stop callback or a
// finalizer that loops) is stopped or given up as there (but for an output
// still written as the program closes, osd_exit_closing_scripts).  What the console
// does is unchanged: a console event later asks for the exit as the first
// one, and a second Ctrl+C hurries it.  Only the program's own run (after
// osd_start_program) is watched so: the front end run in-process by a test
// has no program end to bound the watch.
void osd_watch_exit();

// The scripts' state closes (true) or has closed: while it closes, its
// finalizers run, which no hook reaches.  Of a close that an exit no console
// event asked for holds past the closing bound, only this is given up then;
// an output the close still writes to a reader is waited for, to LIMIT.
void osd_exit_closing_scripts(bool closing);

// An exit at once (a console event before the first machine started, a
// Ctrl+C after the scripts were stopped, the forced end from its bound on) ends the process
// on the thread that began it.  What another thread had under way when it
// began gives way to it (an open of a FIFO gives up, as for any exit under
// way): called then, this waits for the process's end, so that the thread
// makes nothing more (a machine started after its logs' opens gave up would
// make its outputs and its configuration); it returns at once when no
// exit at once has begun, and on the thread that ends the process.  Every
// file of a machine's end (the configuration, NVRAM, the -autosave state)
// gives way in its hold (osd_exit_action::hold), its writer need not ask.
void osd_give_way_to_exit_at_once();

// true from the exit's INTERRUPT bound on: a script still running stops
bool osd_exit_interrupting();

// a function the watch calls (on its own thread) once the exit's INTERRUPT
// bound has passed or a second Ctrl+C hurried it, for what on the machine's
// thread runs on (a script in an endless loop): it may only flag or hook,
// never touch the machine.  One at a time; an empty function clears it, and
// returns only once a call in progress has ended.
void osd_set_exit_interrupt_listener(std::function<void ()> listener);

// what the interrupt stopped before it ended (a script, a statement of a
// script's database): the program's status says that its run was cut
void osd_exit_cut_work();

// Held while the host closes its windows and devices: the exit's INTERRUPT
// and CLOSING bounds wait for it, and do not count its time.
class osd_host_closing
{
public:
	osd_host_closing();
	~osd_host_closing();
	osd_host_closing(osd_host_closing const &) = delete;
	osd_host_closing &operator=(osd_host_closing const &) = delete;
};

// Held while an output's write waits for its reader during the exit (the
// write gives up a reader that took nothing for OSD_STREAM_EXIT_PATIENCE):
// the close's bound and the forced exit wait for it and do not count its
// time, so that an encoder that reads unevenly gets the whole recording.
class osd_exit_output_wait
{
public:
	osd_exit_output_wait();
	~osd_exit_output_wait();
	osd_exit_output_wait(osd_exit_output_wait const &) = delete;
	osd_exit_output_wait &operator=(osd_exit_output_wait const &) = delete;
};

// Held while a console stream (standard output or error) waits for its
// reader during the exit, for bytes the program handed it at `written`,
// which a finalizer printed when `finalizing` (osd_exit_written_by_finalizer):
// the close waits for it, for a finalizer's bytes only when handed before
// the close's bound; the forced exit cuts the console's writes
// (osd_console_cut_writes) and waits only for a console that still holds
// bytes handed to it before; no bound is moved by its time.
class osd_exit_console_wait
{
public:
	osd_exit_console_wait(std::chrono::steady_clock::time_point written, bool finalizing) noexcept;
	~osd_exit_console_wait();
	osd_exit_console_wait(osd_exit_console_wait const &) = delete;
	osd_exit_console_wait &operator=(osd_exit_console_wait const &) = delete;

	bool finalizing() const noexcept { return m_finalizing; }

private:
	std::chrono::steady_clock::time_point const m_written;
	bool const m_finalizing;
	bool const m_listed;
};

// whether the scripts' state was closing (its finalizers running) at the
// moment
bool osd_exit_written_by_finalizer(std::chrono::steady_clock::time_point written) noexcept;

// an output the run writes (a recording, a movie, a printout, a log) was
// given up, or never made: the program's status says that its run lost it
void osd_output_given_up();

// waits until the program ends (the watch of an exit ends the process
// itself at its bounds): for a host whose process ends when its console
// handler returns
void osd_wait_for_program_end();

// the end of the program on every host, the last thing before it returns:
// the watch of an exit request ends; the status to return for the front
// end's result (for a clean result, LOST_OUTPUT_STATUS when an output was
// given up, else DISPLAY_LOST_STATUS when the display went away, else
// CUT_STATUS when the exit cut work)
int osd_end_program(int result);

// The process's end once the program's has ended (osd_end_program), with
// its status: what the C library's exit did for the program is done (every
// C stream flushed, the files a script opened and a worker thread still
// writes among them, and the C++ standard streams), then its own quick-exit
// handlers run, and none of the libraries' exit handlers.  A stream that
// only reads is left alone; one with output pending whose lock a blocked
// thread holds is given a moment and left, costing no other (POSIX).
[[noreturn]] void osd_end_process(int status) noexcept;

// Flushes the C stream under its lock, as fflush does, unless another
// thread holds that lock for longer than a moment (a worker's write that
// waits for a reader of standard output): false then (a thread of its own
// flushes it once the lock is let go), or when the flush failed.  For a
// stream that stays open (standard output and error).  On Windows a plain
// fflush.
bool osd_flush_stream(std::FILE *stream) noexcept;

// ends the process at once with the status, running no exit handlers
[[noreturn]] void osd_exit_at_once(int status) noexcept;

// ends the process at once as an exit at once does, on the calling thread:
// the exit actions (osd_exit_action) complete the files being written and
// the console streams get a moment to take what they hold.  The status is
// the one given, except that 0 after an output was given up is
// LOST_OUTPUT_STATUS, as at every other end.  For a script's os.exit.
[[noreturn]] void osd_exit_completing_files(int status) noexcept;

// the same for a display lost where the run cannot end in order: its
// status is DISPLAY_LOST_STATUS, or LOST_OUTPUT_STATUS after an output was
// given up, as at the end of a run whose display went away
[[noreturn]] void osd_exit_display_lost() noexcept;

// What an exit at once (the forced exit, a Ctrl+C after the scripts were
// stopped, a close given up) still does, on the thread that ends the
// process, so that the files it cuts off are left whole: a WAV file's
// lengths are made to match what reached it, a movie is completed, a file
// written beside the one it is to replace is removed.  An action runs with no hold (below) in
// progress, and not once clear() has returned.
// The lock of the exit actions' hold (osd_exit_action::hold): a recursive
// one that knows whether the calling thread holds it.
class osd_exit_hold_mutex
{
public:
	void lock();
	bool try_lock();
	bool try_lock_for(std::chrono::milliseconds wait);
	void unlock();
	// whether the calling thread holds it
	bool held_here() const noexcept;

private:
	void taken() noexcept;

	std::recursive_timed_mutex m_lock;
	std::atomic<std::thread::id> m_owner{};
	int m_depth = 0; // by its owner only
};

class osd_exit_action
{
public:
	using hold_lock = std::unique_lock<osd_exit_hold_mutex>;

	osd_exit_action() = default;
	~osd_exit_action() { clear(); }
	osd_exit_action(osd_exit_action const &) = delete;
	osd_exit_action &operator=(osd_exit_action const &) = delete;

	// registers the action, in place of one set before
	void set(std::function<void ()> action);
	// unregisters it, after a call in progress
	void clear();
	// the action that removes the file at the path (written beside the one
	// it is to replace)
	void remove_file(std::string path);

	// no exit at once between the steps of what holds it: a file created
	// and its action set, a file renamed and its action cleared.  Every
	// file written beside another or taking its name is held so (the
	// configuration, NVRAM, states, the outputs over a file), and this is
	// where such a step gives way to an exit at once that has begun
	// (osd_give_way_to_exit_at_once): nothing more is made then.  A hold
	// inside one the thread holds already goes on.
	[[nodiscard]] static hold_lock hold();

	// runs every action, as the exit at once does; a hold that does not end
	// within the wait leaves them out
	static void run_all(std::chrono::milliseconds wait) noexcept;

private:
	std::function<void ()> m_action;
	bool m_listed = false;
};
