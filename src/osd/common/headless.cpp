// The decision to run without a display, shared by the hosts' providers.

#include "sdlhost.h"

#include "osdoptions.h"

#include <cstdlib>
#include <cstring>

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
#if defined(_WIN32)
	// a Windows session always has its desktop
	return false;
#else
	char const *const x11 = std::getenv("DISPLAY");
	char const *const wayland = std::getenv("WAYLAND_DISPLAY");
	return !(x11 && *x11) && !(wayland && *wayland);
#endif
}
