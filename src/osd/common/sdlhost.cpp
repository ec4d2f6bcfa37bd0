// Shared SDL start-up.  SDL's own signal handlers stay off: the program
// entry handles the termination signals itself.

#include "sdlhost.h"

#include "osdoptions.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

void prepare_sdl()
{
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

} // anonymous namespace

bool osd_headless_options(osd_options const &options)
{
	char const *const video = options.value_text("video");
	if (video && !std::strcmp(video, "none"))
		return true;
	return options.value_integer("bench") > 0;
}

bool osd_headless_requested(osd_options const &options)
{
	if (osd_headless_options(options))
		return true;
	char const *const x11 = std::getenv("DISPLAY");
	char const *const wayland = std::getenv("WAYLAND_DISPLAY");
	return !(x11 && *x11) && !(wayland && *wayland);
}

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
