// The clipboard: the desktop's through SDL while SDL's video runs, else one
// kept inside the process (a run without a display).

#include "osdlib.h"

#include <SDL2/SDL.h>

#include <mutex>

namespace {

std::mutex s_mutex;
std::string s_private_text;

} // anonymous namespace

std::string osd_clipboard_text()
{
	if (SDL_WasInit(SDL_INIT_VIDEO))
	{
		std::string result;
		if (SDL_HasClipboardText())
		{
			char *const text = SDL_GetClipboardText();
			if (text)
				result = text;
			SDL_free(text);
		}
		return result;
	}
	std::lock_guard<std::mutex> lock(s_mutex);
	return s_private_text;
}

std::error_condition osd_put_clipboard_text(std::string_view text)
{
	try
	{
		std::string const copy(text);
		if (SDL_WasInit(SDL_INIT_VIDEO))
		{
			if (SDL_SetClipboardText(copy.c_str()) != 0)
				return std::error_condition(std::errc::io_error);
			return std::error_condition();
		}
		std::lock_guard<std::mutex> lock(s_mutex);
		s_private_text = copy;
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::error_condition(std::errc::not_enough_memory);
	}
}
