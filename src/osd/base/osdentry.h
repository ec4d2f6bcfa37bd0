// Process-level services of the program entry: console events (on POSIX
// the termination signals, handled by one thread that waits for them; on
// Windows the console control events) and whether a machine is running.
//
//   SIGINT  -> event 0 "Caught Ctrl+C"
//   SIGQUIT -> event 1 "Caught Ctrl+break"
//   SIGHUP  -> event 2 "Caught console close"
//   SIGTERM -> event 6 "Caught shutdown"
//
// While a machine runs, each asks it to exit in order (the machine's own
// thread takes the request between its timeslices), within the bounds of
// osd_exit_bounds; a Ctrl+C or Ctrl+break once an exit is under way, and
// any event while no machine runs, end the process at once with status 3.
// SIGPIPE is ignored: a closed pipe or socket is an error result of the
// write, not the end of the program.
#pragma once

#include <chrono>
#include <functional>
#include <string>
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

// How long the exit a console event asks for may take, from the first
// event on.  Until INTERRUPT, whatever runs (a script's frame callback, a
// stop callback, a finalizer, the files written at the end) may end by
// itself; then the scripts still running are stopped (the listener below is
// told), so that a script in an endless loop ends too.  From CLOSING on, a
// program whose machine took the request and ended is only closing, and
// ends with status 0 (what still holds it cannot be stopped: a finalizer
// the collector runs, which no hook reaches).  At LIMIT the process ends
// with status 3, whatever holds it.
namespace osd_exit_bounds {
inline constexpr std::chrono::milliseconds INTERRUPT{1500};
inline constexpr std::chrono::milliseconds CLOSING{1800};
inline constexpr std::chrono::milliseconds LIMIT{5000};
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

// true from the exit's INTERRUPT bound on: a script still running stops
bool osd_exit_interrupting();

// a function the watch calls (on its own thread) once the exit's INTERRUPT
// bound has passed, for what on the machine's thread runs on (a script in
// an endless loop): it may only flag or hook, never touch the machine.
// One at a time; an empty function clears it, and returns only once a call
// in progress has ended.
void osd_set_exit_interrupt_listener(std::function<void ()> listener);

// waits until the program ends (the watch of an exit ends the process
// itself at its bounds): for a host whose process ends when its console
// handler returns
void osd_wait_for_program_end();

// the end of the program on every host, the last thing before it returns:
// the watch of an exit request ends
void osd_end_program();

// ends the process at once with the status, running no exit handlers
[[noreturn]] void osd_exit_at_once(int status) noexcept;
