// Shared SDL start-up.  SDL's own signal handlers stay off: the program
// entry handles the termination signals itself.

#include "sdlhost.h"

#include <SDL2/SDL.h>


namespace {

void prepare_sdl()
{
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
