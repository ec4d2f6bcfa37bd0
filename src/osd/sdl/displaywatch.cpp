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
// SDL's show, hide and destroy of a window wait for the server's word that
// it is shown or hidden, and on a broken connection they wait for ever: a
// break while one is under way (osd_display_window_call) ends the run at
// once instead, as an exit at once does, its files completed.
//
// The X library is the one SDL loaded for its windows.  The handler that
// follows the break is set on SDL's display as the first window is made,
// before any break; a break of another display, or with an X library
// without that handler (older than 1.7), ends the process at once as an
// exit at once does, its files completed, with the same status.

#include "displaywatch.h"

#include "osdentry.h"
#include "osdlib.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::atomic<bool> s_lost{false};

// SDL's calls under way that wait for the server's word about a window
std::atomic<int> s_waiting{0};

} // anonymous namespace

bool osd_display_lost()
{
	return s_lost.load();
}

void osd_display_window_call(void (*call)(SDL_Window *), SDL_Window *window)
{
	// counted before the display is looked at, as the break's handler sets
	// the loss before it counts the calls: one of the two sees the other
	s_waiting.fetch_add(1);
	if (!s_lost.load())
		call(window);
	s_waiting.fetch_sub(1);
}

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using io_error_handler = int (*)(Display *);
using io_error_exit_handler = void (*)(Display *, void *);
using set_io_error_handler = io_error_handler (*)(io_error_handler);
using set_io_error_exit_handler = void (*)(Display *, io_error_exit_handler, void *);

// the display whose break returns to the run (its exit handler is set)
std::atomic<Display *> s_watched{nullptr};

// on the thread whose X call found the break
int display_lost(Display *display)
{
	// the X library would end the process once this returns on a display
	// whose exit handler is not set, and a window's show, hide or destroy
	// under way would wait for ever: the run ends at once then, its files
	// completed
	bool const watched = (display == s_watched.load());
	bool const first = !s_lost.exchange(true);
	if (!watched || (s_waiting.load() > 0))
	{
		std::fputs("Lost the display, exiting\n", stderr);
		osd_exit_display_lost();
	}
	// one request, however many calls find the break
	if (first)
		console_ctrl_handler(7);
	return 0;
}

// what the X library calls once the break's handler returned, in place of
// its exit(): the run goes on to its own end
void display_gone_on(Display *, void *)
{
}

} // anonymous namespace

void osd_watch_display_of(SDL_Window *window)
{
	static osd::dynamic_module::ptr const x11 = osd::dynamic_module::open_first({ "libX11.so.6" });
	static set_io_error_handler const set_handler = x11->bind<set_io_error_handler>("XSetIOErrorHandler");
	static set_io_error_exit_handler const set_exit_handler = x11->bind<set_io_error_exit_handler>("XSetIOErrorExitHandler");
	static std::mutex lock;

	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!window || !set_handler || !SDL_GetWindowWMInfo(window, &info) || (info.subsystem != SDL_SYSWM_X11))
		return;
	std::lock_guard const guard(lock);
	// SDL makes every window on its one display
	if (set_exit_handler && !s_watched.load())
	{
		set_exit_handler(info.info.x11.display, &display_gone_on, nullptr);
		s_watched.store(info.info.x11.display);
	}
	static bool const handler_set = (set_handler(&display_lost), true);
	(void)handler_set;
}

#else

void osd_watch_display_of(SDL_Window *window)
{
}

#endif
