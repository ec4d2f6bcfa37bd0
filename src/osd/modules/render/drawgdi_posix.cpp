// The software renderer's copy to an SDL window surface.

#include "drawgdi.h"

#include "sdl/sdlwindow.h"

#include <SDL2/SDL.h>

#include <algorithm>

int renderer_gdi::render_frame(int update)
{
	std::shared_ptr<osd_window> const win = window();
	if (!win)
		return 0;
	if (win->resize_state() == 2)
		win->set_resize_state(0);

	int width = 0, height = 0;
	win->client_size(width, height);
	if (width <= 0 || height <= 0)
		return 0;

	draw_into_buffer(win->pending_primlist(), width, height);

	SDL_Window *const sdlwin = static_cast<sdl_window_info &>(*win).platform_window();
	if (!sdlwin)
		return 0;
	SDL_Surface *const surface = SDL_GetWindowSurface(sdlwin);
	if (!surface)
		return 0;
	if (SDL_LockSurface(surface) == 0)
	{
		// the surface may be smaller for a moment while the window resizes
		int const rows = std::min(height, surface->h);
		int const columns = std::min(width, surface->w);
		SDL_ConvertPixels(columns, rows, SDL_PIXELFORMAT_RGB888, m_buffer.get(), m_pitch * 4,
				surface->format->format, surface->pixels, surface->pitch);
		SDL_UnlockSurface(surface);
	}
	SDL_UpdateWindowSurface(sdlwin);
	return 0;
}
