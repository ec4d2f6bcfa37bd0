// What the bgfx renderer asks of the host's windows.
#pragma once

class osd_window;
namespace bgfx { struct Init; }

// the native window the kit draws into for this window, or null
void *bgfx_native_window(osd_window &window);

// whether the kit starts on this host's display with these settings, tried
// on a hidden window of its own before any window exists; true when there is
// no display to try (the renderer's own start reports a failure then)
bool bgfx_probe_kit(bgfx::Init const &init);

// whether the kit starts with these settings on this native window; it is
// shut down again either way (the hosts' probes, drawbgfx.cpp)
bool bgfx_kit_starts_on(void *window, bgfx::Init const &init);
