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
	return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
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
