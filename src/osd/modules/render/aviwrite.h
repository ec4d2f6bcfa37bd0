// avi_recorder: the picture a renderer drew, with the machine's sound, as an
// AVI file in the snapshot folder.  Frames are paced against machine time,
// so the file plays at the emulated screen's rate however fast the host
// draws: each picture is appended once for every frame period that has
// elapsed since the last one.  Any renderer can use it; it knows nothing of
// how the picture was drawn.
#pragma once

#include "attotime.h"
#include "bitmap.h"
#include "osdcomm.h"

#include <functional>
#include <memory>
#include <string>

class avi_file;
class running_machine;

class avi_recorder
{
public:
	// the machine's time by default; a test may give its own clock
	avi_recorder(running_machine &machine, u32 width, u32 height, std::function<attotime ()> clock = nullptr);
	~avi_recorder();

	avi_recorder(avi_recorder const &) = delete;
	avi_recorder &operator=(avi_recorder const &) = delete;

	// "" and "auto" take the next free snapshot name with the extension "avi"
	void begin(std::string const &name);
	// ends a running recording silently, then begins a new one
	void restart(std::string const &name);
	// prints the frame count and closes the file
	void finish();
	void stop_if_recording();

	void add_video_frame(bitmap_rgb32 const &picture);
	// interleaved stereo pairs
	void add_audio(s16 const *samples, int frames);

	bool recording() const { return m_recording; }
	u32 frame_count() const { return m_frame_count; }
	u32 width() const { return m_width; }
	u32 height() const { return m_height; }
	attotime frame_period() const { return m_frame_period; }

	// the movie's video time scale (frames per 1000 seconds) of a screen
	// frame period in attoseconds; 60 frames per second without one (0)
	static u32 video_time_scale(attoseconds_t frame_period);

private:
	void stop();

	running_machine &m_machine;
	bool m_recording = false;
	u32 m_width;
	u32 m_height;
	std::unique_ptr<avi_file> m_file;
	u32 m_frame_count = 0;
	attotime m_frame_period;
	attotime m_next_frame_time;
	std::function<attotime ()> m_clock;
};
