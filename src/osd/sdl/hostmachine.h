// What the OSD objects of every host do the same way around their windows.
#pragma once

#include "osdcomm.h"

#include <array>

class osd_options;
class running_machine;

// at a machine's start, before its subsystems: a benchmark's and a
// profile's forced options, the thread priority and the processor count's
// warning; gives the "profile" option's value
int osd_prepare_machine_options(osd_options &options, running_machine &machine);
// each window's orientation as the output named after its monitor
void osd_publish_window_orientations(running_machine &machine);

// starts the renderer kind of a video mode, falling back from bgfx to
// Direct3D to OpenGL to GDI while a start fails; gives the kind started
int osd_start_renderer_kind(running_machine &machine, int mode);
void osd_stop_renderer_kind(int mode);

// closes every window, revealing the pointer first
void osd_close_all_windows();
// redraws every window
void osd_refresh_all_windows();
// The host's hot keys: full screen, rendered snapshot and video,
// post-processing, each acting once at its own press edge.  One set for
// each machine (a new one at its start): a key held as one machine ends is
// no press of the next.
class host_hot_keys
{
public:
	// after each input poll of a run with a window
	void poll(running_machine &machine);

private:
	static constexpr int COUNT = 4;
	// for each, whether it held at the last poll and its groups' keys then
	std::array<bool, COUNT> m_down{};
	std::array<u32, COUNT> m_keys{};
};
// the first window's renderer records the sound with its video
void renderers_record_audio(s16 const *samples, int frames);
