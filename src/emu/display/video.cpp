// The video manager.

#include "display/video.h"

#include "runtime/emuopts.h"
#include "runtime/machine.h"

video_manager::video_manager(running_machine &machine)
	: m_machine(machine)
	, m_speed(u32(machine.options().speed() * 1000.0f + 0.5f))
	, m_throttled(machine.options().throttle())
{
}

void video_manager::feed_recording_sound(s16 const *samples, int frames)
{
}
