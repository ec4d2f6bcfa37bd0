// Shared SDL start-up.  SDL's own signal handlers stay off: the program
// entry handles the termination signals itself.  Window surfaces are
// copied to their windows without OpenGL.

#include "sdlhost.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>


namespace {

// a display was named that SDL could not open
bool s_display_unanswered = false;

void prepare_sdl()
{
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	// A window surface (the software renderer's) goes to the window by the
	// window system's own means, not through an OpenGL renderer SDL would
	// make for it: that would load the GL driver, its threads and its
	// shader cache for a window drawn without OpenGL, and the window's
	// close would wait for the driver's teardown (seconds under the
	// sanitizers on a busy host).  A user's SDL_FRAMEBUFFER_ACCELERATION
	// stands.
	SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

} // anonymous namespace

bool osd_sdl_video_acquire()
{
	// looked for once: SDL's search of its drivers is not made again (its
	// drivers' complaints are not said again either)
	if (s_display_unanswered)
		return false;
	prepare_sdl();
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
		return false;
	// SDL takes a driver of no display (offscreen) when the display named
	// cannot be opened: its windows show nothing and take no key.  That is
	// no display, unless the user asked SDL for that driver
	char const *const driver = SDL_GetCurrentVideoDriver();
	char const *const asked = std::getenv("SDL_VIDEODRIVER");
	if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !(asked && !std::strcmp(asked, driver)))
	{
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
		s_display_unanswered = true;
		return false;
	}
	// The first start is held on to the process's end, so the display
	// stays open from the first window to the last.  Its close would make
	// the GL driver wait for its shader cache's writer threads, which run
	// at the lowest scheduling priority: a host whose cores are all busy
	// leaves them waiting seconds for a turn, and the window's close, the
	// exit with it, would wait as long.  The process's end takes them.
	static bool held_to_the_end = false;
	if (!held_to_the_end)
		held_to_the_end = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
	return true;
}

bool osd_sdl_display_unanswered()
{
	return s_display_unanswered;
}

void osd_sdl_video_release()
{
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool osd_sdl_audio_acquire()
{
	prepare_sdl();
	return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void osd_sdl_audio_release()
{
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
