// The video manager: the machine-level video service.  It runs the frame
// sequence (finish every screen's frame, let the user interface and scripts
// draw, throttle to real time, hand the frame to the host, poll host input,
// fire the frame notifiers) and paces the machine: throttling, frame
// skipping, speed measurement and the "seconds_to_run" stop.
#pragma once

#include "osdcomm.h"
#include "attotime.h"
#include "bitmap.h"
#include "runtime/consumers.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class emu_file;
class render_target;
class running_machine;
class scheduler_timer;
class screen_device;

class movie_recording;
enum class movie_format : int;

class video_manager
{
public:
	static constexpr int MAX_FRAMESKIP = 10;
	static constexpr int FRAMESKIP_LEVELS = 12;

	// the host clock the throttle runs on; tests put a fake one in
	struct host_clock
	{
		std::function<s64 ()> ticks;
		std::function<s64 ()> ticks_per_second;
		std::function<void (s64)> sleep_ticks;
	};
	static host_clock default_host_clock();

	explicit video_manager(running_machine &machine);
	~video_manager();

	video_manager(video_manager const &) = delete;
	video_manager &operator=(video_manager const &) = delete;

	running_machine &machine() const { return m_machine; }

	// the frame sequence
	void frame_update(bool from_debugger = false);

	// pacing state
	bool throttled() const { return m_throttled; }
	void set_throttled(bool throttled) { m_throttled = throttled; }
	float throttle_rate() const { return m_throttle_rate; }
	void set_throttle_rate(float rate) { m_throttle_rate = rate; }
	bool fastforward() const { return m_fast_forward; }
	void set_fastforward(bool fastforward) { m_fast_forward = fastforward; }
	bool throttle_active() const;
	u32 speed_factor() const { return m_speed_factor; }
	double speed_percent() const { return m_speed_percent; }
	bool skip_this_frame() const { return m_skip_this_frame; }
	int frameskip() const { return m_auto_frameskip ? -1 : m_frameskip; }
	u8 frameskip_level() const { return m_frameskip; }
	u8 frameskip_limit() const { return m_frameskip_limit; }
	bool auto_frameskip() const { return m_auto_frameskip; }
	u8 effective_frameskip() const { return m_fast_forward ? FRAMESKIP_LEVELS - 1 : m_frameskip; }
	void choose_frameskip(int level);
	std::string speed_status_text() const;
	void adjust_speed_to_refresh();

	// the pacing steps of the frame sequence
	void throttle_frame(attotime now);
	void adapt_frameskip();
	void measure_speed(attotime now);
	// the final snapshots and the exit of a run given a number of seconds
	void end_timed_run(attotime now);

	// snapshots: the hidden snapshot target drawn by the software rasteriser
	// into the snapshot bitmap, which movie frames come from as well
	render_target *snapshot_target() const { return m_snapshot_target; }
	bool snap_native() const { return m_snap_native; }
	// the configured "snapsize", or the target's minimum size when automatic
	void snapshot_size(s32 &width, s32 &height) const;
	// draws the snapshot target (the screen's own view with "snapview
	// native") into the snapshot bitmap
	void render_snapshot_bitmap(screen_device *screen);
	bitmap_rgb32 &snapshot_bitmap() { return m_snapshot_bitmap; }
	// the snapshot of the whole view, row after row without gaps
	void snapshot_pixels(std::vector<u32> &pixels);
	// the snapshot file, or one per shown screen with "snapview native"
	void write_snapshots();
	// renders and writes one PNG into the open file; a failed file is
	// deleted after the error message
	std::error_condition write_snapshot_png(screen_device *screen, emu_file &file);
	// names a new output file from the "snapname" template and opens it in
	// the file (snapshots, movies, printer pages, host renderers' captures)
	std::error_condition expand_snapshot_name(emu_file &file, std::string_view extension) const;

	bool is_recording() const { return !m_recordings.empty(); }
	// whether anything consumes the screen's pixels: a handle of every
	// screen's pixels (a movie, the burn-in map, the final snapshot of a
	// timed run, the debugger's snapshots, a script's read) or a window's while a render
	// target shows the screen
	bool screen_watched(screen_device const &screen) const;
	// movie recordings: started from "mngwrite" and "aviwrite" (both when
	// both are named) at machine start, by name, or by the record toggle,
	// each in place of those under way; ending completes every file and
	// reports one that could not be completed
	void begin_recording_from_options();
	void begin_recording(char const *name, movie_format format);
	void toggle_movie_recording(movie_format format);
	void open_movie_file(std::string const &name, screen_device *screen, movie_format format);
	void add_recording(std::unique_ptr<movie_recording> &&recording);
	void end_recording();
	void feed_recording_sound(s16 const *samples, int frames);
	void append_recording_frames(attotime const &now);

	// the host clock, replaced by tests
	void set_host_clock(host_clock const &clock) { m_clock = clock; }

	// callbacks
	void postload();
	void report_average_speed();
	void screenless_update_callback(s32 param);
	void note_output_change() { m_outputs_changed = true; }

private:
	// starts the recordings of the name (one a screen), beside those under way
	void add_recordings(char const *name, movie_format format);
	// ends the recording that failed, with its line; the others go on
	void drop_failed_recording(std::size_t index);
	bool complete_screen_frames();
	void write_final_snapshots();
	void write_snapshot_file(screen_device *screen);
	s64 wait_until(s64 target);

	running_machine &m_machine;
	host_clock m_clock;
	scheduler_timer *m_screenless_timer = nullptr;
	bool m_outputs_changed = false;

	// throttle
	s64 m_throttle_ticks = 0;
	attotime m_throttle_real_time;
	attotime m_throttle_emu_time;
	u32 m_ahead_history = 0;

	// speed
	s64 m_speed_mark_ticks = 0;
	attotime m_speed_mark_emu_time;
	double m_speed_percent = 1.0;
	u32 m_total_real_seconds = 0;
	s64 m_total_real_ticks = 0;
	attotime m_total_emu_time;
	u32 m_total_warmup = 0;

	// settings
	bool m_throttled = true;
	float m_throttle_rate = 1.0f;
	bool m_fast_forward = false;
	u32 m_seconds_to_run = 0;
	bool m_auto_frameskip = false;
	u32 m_speed_factor = 1000;
	bool m_low_latency = false;

	// frame skipping
	u8 m_idle_frames = 0;
	u8 m_frameskip_limit = 0;
	u8 m_frameskip = 0;
	u8 m_skip_cycle_index = 0;
	s8 m_frameskip_pressure = 0;
	bool m_skip_this_frame = false;
	u64 m_oversleep_average = 0;

	// snapshots and movies
	render_target *m_snapshot_target = nullptr;
	bitmap_rgb32 m_snapshot_bitmap;
	bool m_snap_native = false;
	s32 m_snapshot_width = 0;
	s32 m_snapshot_height = 0;
	std::vector<std::unique_ptr<movie_recording>> m_recordings;
	std::vector<screen_device *> m_screens; // in tree order

	// the movies take every screen's pixels and the sound while any is
	// recording; a timed run's final snapshot takes the pixels from its
	// last second on, so that the frame it takes is drawn in full
	void hold_recording_consumers();
	void hold_final_snapshot_consumer();
	consumer_handle m_movie_pixels;
	consumer_handle m_movie_sound;
	consumer_handle m_final_snapshot;
	consumer_registry::subscription m_pixels_joined;
};
