// What the SDL-based providers share: the decision to run without a display,
// and counted use of SDL's video and audio subsystems.
#pragma once

class osd_options;

// true when the options ask for no window at all (video "none", or a
// benchmark run)
bool osd_headless_options(osd_options const &options);

// true when no window can or should be opened: the options ask for none, or
// (on Linux) neither an X11 nor a Wayland display is named in the environment
bool osd_headless_requested(osd_options const &options);

// counted starts of SDL's video subsystem; false when it cannot start, or
// when SDL could open no display and took a driver of none (offscreen),
// which the user did not ask for (SDL_VIDEODRIVER; every later start is
// refused then without a second look).  The first start that
// succeeds is never stopped: the display stays open to the process's end
bool osd_sdl_video_acquire();
// true once a start found that SDL could open no display
bool osd_sdl_display_unanswered();
void osd_sdl_video_release();

// counted starts of SDL's audio subsystem; false when it cannot start
bool osd_sdl_audio_acquire();
void osd_sdl_audio_release();
