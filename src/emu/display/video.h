// The video manager: the machine-level video service.  This is the part the
// sound manager reads at every update: the emulation speed in thousandths
// (1000 is normal speed), whether frames are held to real time, and the
// hand-over of each sound block to the movie recordings.
#pragma once

#include "osdcomm.h"

class running_machine;

class video_manager
{
public:
	explicit video_manager(running_machine &machine);

	running_machine &machine() const { return m_machine; }

	// emulation speed in thousandths of real time, from the option "speed"
	u32 speed_factor() const { return m_speed; }
	// whether frames are throttled to real time, from the option "throttle"
	bool throttled() const { return m_throttled; }

	// hands one block of interleaved 16-bit stereo samples to every active
	// movie recording; nothing records yet
	void feed_recording_sound(s16 const *samples, int frames);

private:
	running_machine &m_machine;
	u32 m_speed;
	bool m_throttled;
};
