// Movie recording: what the snapshot target shows, written while the
// machine runs as an AVI file (24-bit video, 16-bit stereo sound) or an MNG
// animation (no sound).  The video manager hands each recording every
// finished frame; a recording repeats the latest picture when emulated
// frames are longer than movie frames and drops pictures when they are
// shorter.  The sound manager's mixed samples go to every recording.
//
// An exit at once (osdentry.h) completes a recording into a regular file
// as its own end would: the AVI file gets its index and lengths, the MNG
// file its MEND chunk.  The recording's writes and that completion, which
// runs on another thread, take turns through the recording's own lock.
#pragma once

#include "osdcomm.h"
#include "osdentry.h"
#include "attotime.h"
#include "bitmap.h"
#include "palette.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

class emu_file;
class running_machine;
class screen_device;

enum class movie_format : int
{
	MNG = 0,
	AVI = 1
};

// "mng" or "avi"; a value outside the enumeration throws std::invalid_argument
char const *movie_format_extension(movie_format format);
// "MNG" or "AVI"
char const *movie_format_name(movie_format format);

class movie_recording
{
public:
	using ptr = std::unique_ptr<movie_recording>;

	virtual ~movie_recording();

	// Starts a recording of the screen (or of the whole snapshot view without
	// one) into the opened file, sized like the snapshot bitmap; null, after
	// an error message, when the movie cannot be started.
	static ptr open_recording(running_machine &machine, screen_device *screen, movie_format format, std::unique_ptr<emu_file> &&file, bitmap_rgb32 const &snapshot);

	screen_device *screen() const { return m_screen; }
	attotime const &frame_period() const { return m_frame_period; }
	attotime const &next_frame_time() const { return m_next_frame_time; }
	void set_next_frame_time(attotime const &time) { m_next_frame_time = time; }
	u32 frame_count() const { return m_frame_count; }

	// what went wrong last, as the writer tells it
	std::string const &error_text() const { return m_error; }

	// appends the picture for every movie frame due by now; false on failure
	bool append_frames(bitmap_rgb32 const &bitmap, attotime const &now);

	// interleaved stereo sample frames; false on failure
	virtual bool add_sound_to_recording(s16 const *samples, u32 frames) = 0;
	virtual bool append_video_frame(bitmap_rgb32 const &bitmap, rgb_t const *palette, int palette_entries) = 0;

	// completes and closes the file (once); false when that failed
	virtual bool finish() = 0;

protected:
	explicit movie_recording(screen_device *screen) : m_screen(screen) { }

	// has an exit at once complete the file at the path with the function,
	// unless the path is no regular file (a stream cannot take what comes
	// at its end, and its write might wait for its reader); stream says
	// the output was found to be one already
	void complete_at_exit(std::string const &path, bool stream, std::function<void ()> completion);
	// what the file's own end does first: an exit at once no longer
	// completes it
	void end_exit_completion() { m_exit_completion.clear(); }

	// how long the exit's completion waits for a write in progress
	static constexpr std::chrono::milliseconds EXIT_WAIT{250};

	// held by each write to the file, its end, and the exit's completion
	std::timed_mutex m_lock;
	osd_exit_action m_exit_completion;
	screen_device *m_screen;
	attotime m_frame_period;
	attotime m_next_frame_time;
	u32 m_frame_count = 0;
	std::string m_error;
};
