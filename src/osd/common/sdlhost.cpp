// Shared SDL start-up.  SDL's own signal handlers stay off: the program
// entry handles the termination signals itself.  Window surfaces are
// copied to their windows without OpenGL.

#include "sdlhost.h"

#include <SDL2/SDL.h>


namespace {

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
	prepare_sdl();
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
		return false;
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
