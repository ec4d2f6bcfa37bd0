// The bgfx renderer's host side over SDL's windows.
#include "drawbgfx_host.h"

#include "sdl/sdlwindow.h"
#include "sdl/video.h"

#include <SDL2/SDL.h>

// Finds the native window behind an SDL window and tries the kit out on a short-lived hidden one.
void *bgfx_native_window(osd_window &window)
{
	auto *const sdl = dynamic_cast<sdl_window_info *>(&window);
	return sdl ? sdl->platform_window() : nullptr;
}

bool bgfx_probe_kit(bgfx::Init const &settings)
{
	// Without SDL video no probe window can be made, so the answer is true untested.
	if (!sdl_video_active())
		return true;
	SDL_Window *const probe = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
	if (!probe)
		return false;
	bool const started = bgfx_kit_starts_on(probe, settings);
	SDL_DestroyWindow(probe);
	return started;
}
