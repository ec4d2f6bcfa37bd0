// The display going away (the X server ends: a logout, a lost ssh -X).  The
// X library's way with a connection that breaks is to print a line and
// call exit() from inside whatever X call found it (SDL's event poll, the
// GL driver's swap), which loses what the run was writing: the WAV file's
// lengths, the movies' ends, the configuration.  Here a broken connection
// asks for the exit as a signal does (console event 7, "Lost the
// display"): the X library's handler of the break says so and returns, and
// the handler it calls after that, which would end the process, returns
// too; the library then answers every later call on that display at once
// (no event comes, no request goes), so the machine ends in order on its
// own thread, its files complete and its settings written, and the program
// ends with the status that says the display was lost.
//
// Once the display is lost SDL is asked nothing more of it: no event is
// read, no window shown, hidden or destroyed.  The event pump reads the
// connection itself before SDL reads the events (osd_display_answers), so
// that a break is found there: SDL's read that finds a break goes on to
// take an event the X library does not have, which crashes.
//
// SDL's show, hide and destroy of a window wait for the server's word that
// it is shown or hidden, and on a broken connection they wait for ever: a
// break while one is under way (osd_display_window_call), or found in
// SDL's read of the events all the same (osd_display_poll_event, as the
// server goes in the moment between the two reads), ends the run at once
// instead, as an exit at once does, its files completed; the machine's
// settings are written first when they were read and not yet written (a
// full-screen switch's show, a read of the events while the machine runs).
//
// The GL driver asks the server for the size of the window it draws on
// (at its first drawing after each swap) and goes on with the sizes it was
// handed whether the request failed or not; a failed request leaves them
// as they were, which the driver never set: it then clears a back buffer
// of that size, which takes minutes or runs off its memory (the forced
// exit, or a crash).  This program's own XGetGeometry, which the driver's
// calls reach first (the program's symbols are exported), hands back a
// window of no size and at no place where the request failed on a lost
// display, so a frame drawn after the break, or in the frame that finds
// it, draws nothing, and the run ends in order.
//
// The GL driver's start on the display, and its extensions' requests,
// read the server's replies through XCB, past the X library, whose handlers
// never hear of a break found there: the driver then goes on without the
// reply and reads what it never got (a crash).  This program's own
// xcb_wait_for_reply, which XCB's reply calls reach first (the X library
// reads through another), hands a break found there to the lost display:
// the run ends at once, as the driver cannot go on, the machine's settings
// written first when they were read and not yet written.
//
// A request the server refuses (another client destroyed the window: each
// drawing and input request on it fails from then on) ends the run as a
// break does, said first, in place of the X library's own handler, which
// ends the process with status 1.
//
// The X library is the one SDL loads for its windows.  Its handlers are
// set before SDL's video starts; the one that follows the break is set on
// SDL's display as the first window is made, before any break; a break
// before that, of another display, or with an X library without that
// handler (older than 1.7), ends the process at once as an exit at once
// does, its files completed, with the same status.

#include "displaywatch.h"

#include "osdentry.h"
#include "osdlib.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::atomic<bool> s_lost{false};

// SDL's calls under way that wait for the server's word about a window
std::atomic<int> s_waiting{0};

// whether the calling thread is in one of those calls, or in SDL's read
// of the display's events
thread_local bool t_in_window_call = false;
thread_local bool t_in_event_read = false;
// whether the calling thread found the break in the GL driver's read of a
// reply through XCB (the thread that draws: the machine's)
thread_local bool t_in_driver_read = false;

// what writes the settings of a run whose end cannot be in order
void (*s_settings_writer)() = nullptr;

} // anonymous namespace

void osd_display_lost_settings_writer(void (*writer)())
{
	s_settings_writer = writer;
}

bool osd_display_lost()
{
	return s_lost.load();
}

void osd_display_window_call(void (*call)(SDL_Window *), SDL_Window *window)
{
	// counted before the display is looked at, as the break's handler sets
	// the loss before it counts the calls: one of the two sees the other
	s_waiting.fetch_add(1);
	t_in_window_call = true;
	if (!s_lost.load())
		call(window);
	t_in_window_call = false;
	s_waiting.fetch_sub(1);
}

int osd_display_poll_event(SDL_Event *event)
{
	if (s_lost.load())
		return 0;
	t_in_event_read = true;
	int const got = SDL_PollEvent(event);
	t_in_event_read = false;
	return got;
}

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using io_error_handler = int (*)(Display *);
using io_error_exit_handler = void (*)(Display *, void *);
using set_io_error_handler = io_error_handler (*)(io_error_handler);
using set_io_error_exit_handler = void (*)(Display *, io_error_exit_handler, void *);
using protocol_error_handler = int (*)(Display *, XErrorEvent *);
using set_protocol_error_handler = protocol_error_handler (*)(protocol_error_handler);
using get_error_text = int (*)(Display *, int, char *, int);

// the display whose break returns to the run (its exit handler is set)
std::atomic<Display *> s_watched{nullptr};

// the X library SDL loaded for its windows
osd::dynamic_module &x11_library()
{
	static osd::dynamic_module::ptr const x11 = osd::dynamic_module::open_first({ "libX11.so.6" });
	return *x11;
}

// The display is gone for the run (its connection broke, or the server
// refused a request on it): the exit is asked for as a signal asks it,
// once.  Where the run cannot end in order, it ends at once, its files
// completed: a window's show, hide or destroy under way waits for ever for
// the server's word, SDL's read of the events on a broken connection goes
// on to read an event the X library does not have (a crash), and the X
// library ends the process after a break of a display whose exit handler
// is not set (at_once).
void display_gone(bool broken, bool at_once)
{
	bool const first = !s_lost.exchange(true);
	// (a refused request leaves the connection whole: SDL's read of the
	// events goes on as ever)
	if (at_once || (s_waiting.load() > 0) || (broken && t_in_event_read))
	{
		// a show or hide under way on this thread (the full-screen switch)
		// or its read of the events is the machine's own, between two of
		// its timeslices: its settings are written there as its end in
		// order would write them
		if (first && (t_in_window_call || t_in_event_read || t_in_driver_read) && s_settings_writer)
			s_settings_writer();
		osd_write_error_at_once("Lost the display, exiting\n");
		osd_exit_display_lost();
	}
	// one request, however many calls find the break
	if (first)
		console_ctrl_handler(7);
}

// on the thread whose X call found the break
int display_lost(Display *display)
{
	display_gone(true, display != s_watched.load());
	return 0;
}

// what the X library calls once the break's handler returned, in place of
// its exit(): the run goes on to its own end
void display_gone_on(Display *, void *)
{
}

// A request the server refused (another client destroyed the window, and
// every drawing and input request on it fails): the X library's own
// handler would end the process there.  No request is made here (the X
// library calls this in the middle of its reading); the first says what
// the server refused, the later ones, which the frames' requests on the
// gone window make until the machine ends, say nothing.
int request_refused(Display *display, XErrorEvent *error)
{
	if (!s_lost.load())
	{
		static get_error_text const text_of = x11_library().bind<get_error_text>("XGetErrorText");
		char text[128] = "";
		if (!text_of || text_of(display, error->error_code, text, sizeof(text)))
			std::snprintf(text, sizeof(text), "error %d", error->error_code);
		text[sizeof(text) - 1] = '\0';
		char line[256];
		std::snprintf(line, sizeof(line), "The X server refused a request on the window: %s (request %d.%d)\n",
				text, error->request_code, error->minor_code);
		osd_write_error_at_once(line);
	}
	display_gone(false, false);
	return 0;
}

} // anonymous namespace

struct xcb_connection_t;
struct xcb_generic_error_t;

// XCB's, for every caller that reaches it through the program (the GL
// driver's requests): unchanged but for a reply a broken connection never
// brought
extern "C" void *xcb_wait_for_reply(xcb_connection_t *connection, unsigned int request, xcb_generic_error_t **error)
{
	using wait_for_reply = void *(*)(xcb_connection_t *, unsigned int, xcb_generic_error_t **);
	using has_error = int (*)(xcb_connection_t *);
	static osd::dynamic_module::ptr const xcb = osd::dynamic_module::open_first({ "libxcb.so.1" });
	static wait_for_reply const real = xcb->bind<wait_for_reply>("xcb_wait_for_reply");
	static has_error const broken = xcb->bind<has_error>("xcb_connection_has_error");
	void *const reply = real ? real(connection, request, error) : nullptr;
	if (!reply && !(error && *error) && broken && broken(connection))
	{
		t_in_driver_read = true;
		display_gone(true, true);
	}
	return reply;
}

// the X library's, for every caller that reaches it through the program
// (the GL driver): unchanged but for a request that failed on a lost display
extern "C" Status XGetGeometry(Display *display, Drawable drawable, Window *root, int *x, int *y, unsigned int *width,
		unsigned int *height, unsigned int *border, unsigned int *depth)
{
	using get_geometry = Status (*)(Display *, Drawable, Window *, int *, int *, unsigned int *, unsigned int *, unsigned int *,
			unsigned int *);
	static get_geometry const real = x11_library().bind<get_geometry>("XGetGeometry");
	Status const got = real ? real(display, drawable, root, x, y, width, height, border, depth) : 0;
	if (!got && s_lost.load())
	{
		*x = *y = 0;
		*width = *height = *border = 0;
	}
	return got;
}

bool osd_display_answers()
{
	using events_queued = int (*)(Display *, int);
	static events_queued const queued = x11_library().bind<events_queued>("XEventsQueued");
	// What the connection holds is read here, so that a break is found
	// here rather than in SDL's read of the events that follows (in the
	// moment between the two, SDL finds it).  The X library reads only
	// once its queue is empty, as SDL leaves it at the end of each pass.
	Display *const display = s_watched.load();
	if (display && queued && !s_lost.load())
		queued(display, 2); // QueuedAfterFlush
	return !s_lost.load();
}

bool osd_display_answers_now()
{
	using sync = int (*)(Display *, int);
	static sync const round_trip = x11_library().bind<sync>("XSync");
	// a request and its answer: the end of a connection whose server went
	// is met after whatever the server sent before it
	Display *const display = s_watched.load();
	if (display && round_trip && !s_lost.load())
		round_trip(display, 0);
	return !s_lost.load();
}

void osd_watch_display()
{
	static std::mutex lock;
	std::lock_guard const guard(lock);
	static bool set = false;
	// SDL's X11 driver is the one it takes where an X display is named
	char const *const display = std::getenv("DISPLAY");
	if (set || !display || !*display)
		return;
	static set_io_error_handler const set_handler = x11_library().bind<set_io_error_handler>("XSetIOErrorHandler");
	static set_protocol_error_handler const set_error_handler = x11_library().bind<set_protocol_error_handler>("XSetErrorHandler");
	if (set_handler)
		set_handler(&display_lost);
	if (set_error_handler)
		set_error_handler(&request_refused);
	set = true;
}

void osd_watch_display_of(SDL_Window *window)
{
	static set_io_error_exit_handler const set_exit_handler = x11_library().bind<set_io_error_exit_handler>("XSetIOErrorExitHandler");
	static std::mutex lock;

	osd_watch_display();
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!window || !SDL_GetWindowWMInfo(window, &info) || (info.subsystem != SDL_SYSWM_X11))
		return;
	std::lock_guard const guard(lock);
	// SDL makes every window on its one display
	if (set_exit_handler && !s_watched.load())
	{
		set_exit_handler(info.info.x11.display, &display_gone_on, nullptr);
		s_watched.store(info.info.x11.display);
	}
}

#else

bool osd_display_answers()
{
	return !s_lost.load();
}

bool osd_display_answers_now()
{
	return !s_lost.load();
}

void osd_watch_display()
{
}

void osd_watch_display_of(SDL_Window *window)
{
}

#endif
