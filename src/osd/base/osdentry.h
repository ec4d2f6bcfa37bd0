// Process-level services of the program entry: console events (on POSIX
// the termination signals, handled by one thread that waits for them; on
// Windows the console control events) and whether a machine is running.
//
//   SIGINT  -> event 0 "Caught Ctrl+C"
//   SIGQUIT -> event 1 "Caught Ctrl+break"
//   SIGHUP  -> event 2 "Caught console close"
//   SIGTERM -> event 6 "Caught shutdown"
//
// Ctrl+C and Ctrl+break end the process at once with status 3.  The others
// ask a running machine to exit in order (the machine's own thread acts on
// the request between its timeslices), with a bound on how long the exit
// may take, and end the process with status 3 when no machine runs.  SIGPIPE is ignored: a closed pipe or socket is an error
// result of the write, not the end of the program.
#pragma once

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

// whether a machine is running: the host layer says so when one starts and
// when it has ended; the console events only ask, never reach the machine
void osd_set_machine_running(bool running);
bool osd_machine_running();

// true once after a console event asked the running machine to exit
bool osd_take_exit_request();

// true while a console event's exit request waits to be taken: what blocks
// or loops outside the frames (a script, a wait for a file or a peer) looks
// at it to give way, and leaves taking it to the machine
bool osd_exit_requested();

// a function the console event thread calls right after an event asked the
// running machine to exit, for what on the machine's thread might never get
// to take the request (a script in an endless loop): it may only flag or
// hook, never touch the machine.  One at a time; an empty function clears
// it, and returns only once a call in progress has ended.
void osd_set_exit_request_listener(std::function<void ()> listener);

// after a console event that asked for an exit: watches the program until
// it has ended or started another machine.  Three quarters of a second on,
// the request is made again (and the listener told) for what loops on the
// way out; a program whose machine has ended but which is still closing a
// second after the event ends with status 0; five seconds on, the process
// ends with status 3.
void osd_watch_exit_request();

// ends the process at once with the status, running no exit handlers
[[noreturn]] void osd_exit_at_once(int status) noexcept;
