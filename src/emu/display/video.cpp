// The video manager: the frame sequence and frame pacing.

#include "display/video.h"

#include "device/devenum.h"
#include "emucore.h"
#include "media/fileio.h"
#include "osdcore.h"
#include "osdepend.h"
#include "osdfile.h"
#include "png.h"
#include "render/render.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/output.h"
#include "runtime/save.h"
#include "runtime/schedule.h"
#include "screen.h"
#include "strformat.h"
#include "ui/uimain.h"
#include "corefile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// row = effective frame-skip level, column = position in the 12-frame
// cycle; 1 means the frame is not drawn
constexpr bool s_skiptable[video_manager::FRAMESKIP_LEVELS][video_manager::FRAMESKIP_LEVELS] =
{
	{ 0,0,0,0,0,0,0,0,0,0,0,0 },
	{ 0,0,0,0,0,0,0,0,0,0,0,1 },
	{ 0,0,0,0,0,1,0,0,0,0,0,1 },
	{ 0,0,0,1,0,0,0,1,0,0,0,1 },
	{ 0,0,1,0,0,1,0,0,1,0,0,1 },
	{ 0,1,0,0,1,0,1,0,0,1,0,1 },
	{ 0,1,0,1,0,1,0,1,0,1,0,1 },
	{ 0,1,0,1,1,0,1,0,1,1,0,1 },
	{ 0,1,1,0,1,1,0,1,1,0,1,1 },
	{ 0,1,1,1,0,1,1,1,0,1,1,1 },
	{ 0,1,1,1,1,1,0,1,1,1,1,1 },
	{ 0,1,1,1,1,1,1,1,1,1,1,1 }
};

constexpr attoseconds_t PAUSED_REFRESH_PERIOD = ATTOSECONDS_PER_SECOND / 30;
constexpr attoseconds_t RESYNC_WINDOW = ATTOSECONDS_PER_SECOND / 10;
constexpr attoseconds_t SPEED_WINDOW = ATTOSECONDS_PER_SECOND / 4;

void output_changed(char const *outname, s32 value, void *param)
{
	static_cast<video_manager *>(param)->note_output_change();
}

} // anonymous namespace


video_manager::host_clock video_manager::default_host_clock()
{
	return host_clock{
		[] () -> s64 { return osd_ticks(); },
		[] () -> s64 { return osd_ticks_per_second(); },
		[] (s64 ticks) { osd_sleep_ticks(ticks); } };
}


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

video_manager::video_manager(running_machine &machine)
	: m_machine(machine)
	, m_clock(default_host_clock())
{
	emu_options &options = machine.options();
	m_seconds_to_run = u32(options.seconds_to_run());
	m_auto_frameskip = options.auto_frameskip();
	m_speed_factor = u32(float(options.speed()) * 1000.0f + 0.5f);
	m_low_latency = options.low_latency();
	// the user interface applies "throttle" when it starts; until it does,
	// a machine without one takes the option here
	m_throttled = options.throttle();
	if (m_auto_frameskip)
	{
		m_frameskip_limit = u8(options.frameskip());
		m_frameskip = 0;
	}
	else
	{
		m_frameskip_limit = 0;
		m_frameskip = u8(options.frameskip());
	}

	machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(&video_manager::report_average_speed, "video_manager::report_average_speed", this));
	machine.save().add_after_load_callback(save_prepost_delegate(&video_manager::postload, "video_manager::postload", this));

	adjust_speed_to_refresh();

	int const screens = device_type_enumerator<screen_device>::count(machine.root_device());

	// the hidden target snapshots and movies are drawn through
	char const *const snapview = options.snap_view();
	if (render_manager *const render = machine.render_ptr())
	{
		m_snap_native = screens > 0 && snapview && !std::strcmp(snapview, "native");
		m_snapshot_target = render->create_target(m_snap_native ? (TARGET_FLAG_SINGLE_FILE | TARGET_FLAG_HIDDEN) : TARGET_FLAG_HIDDEN);
	}

	int width = 0, height = 0;
	char const *const snapsize = options.snap_size();
	if (!snapsize || std::sscanf(snapsize, "%dx%d", &width, &height) != 2)
		width = height = 0;
	m_snapshot_width = width;
	m_snapshot_height = height;

	// a system without screens still gets 60 frames a second
	if (screens == 0)
	{
		m_screenless_timer = &machine.scheduler().allocate_timer(timer_expired_delegate(&video_manager::screenless_update_callback, "video_manager::screenless_update_callback", this));
		attotime const period(0, ATTOSECONDS_PER_SECOND / 60);
		m_screenless_timer->arm(period, 0, period);
		if (output_manager *const output = machine.output_ptr())
			output->subscribe_all_outputs(&output_changed, this);
	}
}

video_manager::~video_manager()
{
}


//**************************************************************************
//  THE FRAME
//**************************************************************************

bool video_manager::throttle_active() const
{
	if (m_machine.paused() && !m_machine.options().update_in_pause())
		return true;
	return !m_fast_forward && m_throttled;
}

void video_manager::frame_update(bool from_debugger)
{
	bool skipped = m_skip_this_frame;
	s32 const phase = m_machine.phase();

	bool changed = false;
	if (phase == MACHINE_PHASE_RUNNING && (!m_machine.paused() || m_machine.options().update_in_pause()))
		changed = complete_screen_frames();

	if (ui_manager *const ui = m_machine.ui())
		ui->frame_update();

	// while nothing changes three frames of four are not redrawn; the
	// scripts' frame hook runs every frame, before the other conditions
	machine_manager *const manager = m_machine.manager();
	bool const scripted = manager && manager->lua_frame_done();
	if (!scripted && !changed && !m_auto_frameskip && m_frameskip == 0)
	{
		if (m_idle_frames++ < 3)
			skipped = true;
		else
			m_idle_frames = 0;
	}
	else
		m_idle_frames = 0;

	attotime const now = m_machine.scheduler().current_time();
	bool const pace = !from_debugger && !skipped && phase > MACHINE_PHASE_STARTING && throttle_active();
	if (pace && !m_low_latency)
		throttle_frame(now);

	osd_interface *const osd = m_machine.osd_layer();
	if (osd)
		osd->frame_update(!from_debugger && skipped);

	if (pace && m_low_latency)
		throttle_frame(now);

	if (osd)
		osd->poll_input();
	if (manager)
		manager->lua_periodic();

	if (!from_debugger)
	{
		m_machine.fire_notification(MACHINE_NOTIFY_FRAME);
		if (phase > MACHINE_PHASE_STARTING)
		{
			adapt_frameskip();
			if (!skipped)
				measure_speed(now);
		}
	}

	if (phase == MACHINE_PHASE_RUNNING)
	{
		screen_device *const screen = device_type_enumerator<screen_device>::first(m_machine.root_device());
		// (a debugger holding the machine inside an instruction hook counts
		// too, once the debugger can report it)
		if (screen && ((m_machine.paused() && m_machine.options().update_in_pause()) || from_debugger))
			screen->restart_partial_updates();
	}
}

bool video_manager::complete_screen_frames()
{
	render_manager *const render = m_machine.render_ptr();
	bool anything_visible = false;
	device_type_enumerator<screen_device>::for_each(m_machine.root_device(), [render, &anything_visible] (screen_device &screen)
	{
		if (screen.partial_scan_x() > 0)
			screen.render_up_to_beam();
		screen.render_up_to_line(screen.visible_area().max_y);
		if (render && render->screen_visible_in_any_target(screen))
			anything_visible = true;
	});

	bool changed = !anything_visible || m_outputs_changed;
	m_outputs_changed = false;

	device_type_enumerator<screen_device>::for_each(m_machine.root_device(), [&changed] (screen_device &screen)
	{
		if (screen.submit_frame_quad())
			changed = true;
	});

	if (!m_machine.paused())
	{
		if (!m_recordings.empty())
		{
			attotime const now = m_machine.scheduler().current_time();
			for (auto &recording : m_recordings)
			{
				render_snapshot_bitmap(recording->screen());
				if (!recording->append_frames(m_snapshot_bitmap, now))
				{
					m_recordings.clear();
					break;
				}
			}
		}
		device_type_enumerator<screen_device>::for_each(m_machine.root_device(), [] (screen_device &screen) { screen.sample_burnin(); });
	}

	// crosshairs come with the render layer's crosshair manager
	return changed;
}

void video_manager::screenless_update_callback(s32 param)
{
	frame_update(false);
}

void video_manager::postload()
{
	attotime const now = m_machine.scheduler().current_time();
	for (auto &recording : m_recordings)
		recording->set_next_frame_time(now);
	m_speed_mark_ticks = m_clock.ticks();
	m_speed_mark_emu_time = now;
}

void video_manager::report_average_speed()
{
	m_recordings.clear();
	if (render_manager *const render = m_machine.render_ptr())
		render->destroy_target(m_snapshot_target);
	m_snapshot_target = nullptr;
	m_snapshot_bitmap.reset();

	if (m_total_emu_time.seconds() >= 1)
	{
		double const real = double(m_total_real_seconds) + double(m_total_real_ticks) / double(m_clock.ticks_per_second());
		double const emulated = double(m_total_emu_time.seconds()) + double(m_total_emu_time.attoseconds()) * 1e-18;
		u32 const rounded = m_total_emu_time.is_never() ? 1000000000U : u32((m_total_emu_time + attotime(0, ATTOSECONDS_PER_SECOND / 2)).seconds());
		osd_print_info("Average speed: %.2f%% (%d seconds)\n", 100.0 * emulated / real, rounded);
	}
}


//**************************************************************************
//  PACING
//**************************************************************************

void video_manager::throttle_frame(attotime now)
{
	if (m_speed_factor != 0 && m_speed_factor != 1000)
		now = (now * 1000).divide(m_speed_factor);

	s64 const tps = m_clock.ticks_per_second();
	attoseconds_t const per_tick = attoseconds_t(float(ATTOSECONDS_PER_SECOND / tps) * m_throttle_rate);

	if (m_machine.paused())
	{
		attotime const back = now.is_never() ? attotime::never : now - attotime(0, PAUSED_REFRESH_PERIOD);
		m_throttle_emu_time = m_throttle_real_time = back;
	}

	auto resync = [this, &now] ()
	{
		m_throttle_emu_time = m_throttle_real_time = now;
	};

	attoseconds_t const emu_delta = (now - m_throttle_emu_time).as_attoseconds();
	if (u64(emu_delta) > u64(RESYNC_WINDOW))
		return resync();

	s64 const t = m_clock.ticks();
	s64 const real_ticks = t - m_throttle_ticks;
	m_throttle_ticks = t;
	if (real_ticks >= tps)
		return resync();

	m_throttle_emu_time = now;
	attoseconds_t const real_delta = real_ticks * per_tick;
	m_throttle_real_time += attotime(s32(real_delta / ATTOSECONDS_PER_SECOND), real_delta % ATTOSECONDS_PER_SECOND);

	m_ahead_history = (m_ahead_history << 1) | ((emu_delta > real_delta) ? 1 : 0);

	attoseconds_t const diff = (m_throttle_emu_time - m_throttle_real_time).as_attoseconds();
	if (diff < -RESYNC_WINDOW)
		return resync();
	if (diff < 0)
	{
		// a little behind: carry on while most recent frames were ahead
		if (std::popcount(m_ahead_history & 0xff) < 6)
			resync();
		return;
	}

	s64 const target = m_throttle_ticks + diff / per_tick;
	s64 const reached = wait_until(target);
	attoseconds_t const waited = (reached - m_throttle_ticks) * per_tick;
	m_throttle_real_time += attotime(s32(waited / ATTOSECONDS_PER_SECOND), waited % ATTOSECONDS_PER_SECOND);
	m_throttle_ticks = reached;
}

s64 video_manager::wait_until(s64 target)
{
	bool const paused = m_machine.paused();
	bool const may_sleep = (m_machine.options().sleep() && (m_fast_forward || paused || !m_auto_frameskip || m_frameskip == 0)) || paused;

	s64 current = m_clock.ticks();
	while (current < target)
	{
		// each sleep is shortened by how far sleeps have overshot lately;
		// the rest of the wait polls the clock
		s64 sleep_for = target - current - s64(m_oversleep_average / 1000);
		if (sleep_for < 0)
			sleep_for = 0;
		bool slept = false;
		if (may_sleep && sleep_for > 0)
		{
			m_clock.sleep_ticks(sleep_for);
			slept = true;
		}
		s64 const now = m_clock.ticks();
		if (slept && now - current > sleep_for)
			m_oversleep_average = (m_oversleep_average * 99 + 1000 * u64(now - current - sleep_for)) / 100;
		current = now;
	}
	return current;
}

void video_manager::adapt_frameskip()
{
	if (throttle_active() && !m_fast_forward && !m_machine.paused() && m_auto_frameskip && m_skip_cycle_index == 0)
	{
		double const adjusted = m_speed_percent / m_throttle_rate;
		double const target = m_speed_factor * 0.001;
		if (adjusted >= target * 0.995)
		{
			if (++m_frameskip_pressure >= 3)
			{
				m_frameskip_pressure = 0;
				if (m_frameskip > 0)
					--m_frameskip;
			}
		}
		else
		{
			if (adjusted < target * 0.8)
				m_frameskip_pressure = s8(int(m_frameskip_pressure - (target * 0.9 - m_speed_percent) / 0.05));
			else if (m_frameskip < 8)
				--m_frameskip_pressure;
			u8 const limit = m_frameskip_limit ? m_frameskip_limit : MAX_FRAMESKIP;
			while (m_frameskip_pressure <= -2)
			{
				m_frameskip_pressure += 2;
				if (m_frameskip < limit)
					++m_frameskip;
			}
		}
	}

	m_skip_cycle_index = (m_skip_cycle_index + 1) % FRAMESKIP_LEVELS;
	m_skip_this_frame = s_skiptable[effective_frameskip()][m_skip_cycle_index];
}

void video_manager::measure_speed(attotime now)
{
	if (m_speed_mark_ticks == 0 || m_machine.paused())
	{
		m_speed_mark_ticks = m_clock.ticks();
		m_speed_mark_emu_time = now;
	}

	attotime const delta = now.is_never() ? attotime::never : now - m_speed_mark_emu_time;
	if (delta.seconds() > 0 || (delta.seconds() == 0 && delta.attoseconds() > SPEED_WINDOW))
	{
		s64 const t = m_clock.ticks();
		s64 const real = t - m_speed_mark_ticks;
		s64 const tps = m_clock.ticks_per_second();
		double const seconds = double(delta.seconds()) + double(delta.attoseconds()) * 1e-18;
		if (real > 0)
			m_speed_percent = seconds * double(tps) / double(real);
		m_speed_mark_ticks = t;
		m_speed_mark_emu_time = now;

		if (m_fast_forward)
			m_total_warmup = 0;
		else if (++m_total_warmup >= 4)
		{
			m_total_real_ticks += real;
			while (m_total_real_ticks >= tps)
			{
				m_total_real_ticks -= tps;
				++m_total_real_seconds;
			}
			m_total_emu_time += delta;
		}
	}

	if (m_seconds_to_run != 0 && !now.is_never() && u32(now.seconds()) >= m_seconds_to_run)
	{
		// the final snapshot, then the exit
		char const *const folder = m_machine.options().snapshot_directory();
		if (m_snap_native)
		{
			device_type_enumerator<screen_device>::for_each(m_machine.root_device(), [this, folder] (screen_device &screen)
			{
				emu_file file(folder ? folder : "", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
				if (!file.open(expand_snapshot_name(file, "png")))
					write_snapshot_png(&screen, file);
			});
		}
		else
		{
			emu_file file(folder ? folder : "", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
			if (!file.open(expand_snapshot_name(file, "png")))
				write_snapshot_png(nullptr, file);
		}
		m_machine.request_exit();
	}
}

std::string video_manager::speed_status_text() const
{
	if (m_machine.paused())
		return "paused";

	std::string text;
	if (m_fast_forward)
		text = "fast ";
	else if (m_auto_frameskip)
		text = util::string_format("auto%2d/%d", m_frameskip, m_frameskip_limit ? m_frameskip_limit : MAX_FRAMESKIP);
	else
		text = util::string_format("skip %d/%d", m_frameskip, MAX_FRAMESKIP);
	text += util::string_format(" %3d%%", int(m_speed_percent * 100.0 + 0.5));

	int partials = 0;
	device_type_enumerator<screen_device>::for_each(m_machine.root_device(), [&partials] (screen_device &screen) { partials += screen.partial_update_count(); });
	if (partials > 1)
		text += util::string_format("\n%d partial updates", partials);
	return text;
}

void video_manager::choose_frameskip(int level)
{
	if (level < 0)
	{
		if (!m_auto_frameskip)
			m_frameskip = 0;
		m_auto_frameskip = true;
	}
	else
	{
		m_auto_frameskip = false;
		m_frameskip = u8(std::min(level, int(MAX_FRAMESKIP)));
	}
}

void video_manager::adjust_speed_to_refresh()
{
	if (!m_machine.options().refresh_speed())
		return;
	render_manager *const render = m_machine.render_ptr();
	int const host = render ? render->max_update_rate() : 0;
	if (host == 0)
		return;

	attoseconds_t period = ATTOSECONDS_PER_SECOND;
	bool found = false;
	device_type_enumerator<screen_device>::for_each(m_machine.root_device(), [&period, &found] (screen_device &screen)
	{
		attoseconds_t const frame = screen.frame_period_attoseconds();
		if (frame != 0 && (!found || frame < period))
		{
			period = frame;
			found = true;
		}
	});

	u32 const target = u32(std::floor((double(host) - 0.25) * 1000.0 / (double(ATTOSECONDS_PER_SECOND) / double(period))));
	u32 const configured = u32(float(m_machine.options().speed()) * 1000.0f + 0.5f);
	u32 const chosen = std::min(target, configured);
	if (chosen != m_speed_factor && chosen != 0)
	{
		// period x 1000 overflows 64 bits for periods above ~9.2 ms: divide first
		double const adjusted_period = double(period) / double(chosen) * 1000.0;
		osd_print_verbose("Adjusting target speed to %.1f%% (hw=%.2fHz, game=%.2fHz, adjusted=%.2fHz)\n",
				chosen / 10.0, double(host), double(ATTOSECONDS_PER_SECOND) / double(period), double(ATTOSECONDS_PER_SECOND) / adjusted_period);
		m_speed_factor = chosen;
	}
}


//**************************************************************************
//  SNAPSHOTS AND MOVIES
//**************************************************************************

void video_manager::feed_recording_sound(s16 const *samples, int frames)
{
	for (auto &recording : m_recordings)
		recording->feed_sound(samples, frames);
}

std::string video_manager::expand_snapshot_name(emu_file &file, char const *extension) const
{
	// the snapshot names come with the snapshots; until then one name per
	// system
	return util::string_format("%s/final.%s", m_machine.basename(), extension);
}

void video_manager::render_snapshot_bitmap(screen_device *screen)
{
	// until the software rasteriser draws the snapshot target, the picture
	// is the screen's own bitmap in its visible area
	if (!screen)
		screen = device_type_enumerator<screen_device>::first(m_machine.root_device());
	if (!screen)
	{
		m_snapshot_bitmap.reset();
		return;
	}
	pixel_rect const &visarea = screen->visible_area();
	int const width = int(visarea.width());
	int const height = int(visarea.height());
	if (width <= 0 || height <= 0)
		return;
	m_snapshot_bitmap.allocate(width, height);
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++)
			m_snapshot_bitmap.pix(y, x) = screen->pixel(visarea.min_x + x, visarea.min_y + y);
}

std::error_condition video_manager::write_snapshot_png(screen_device *screen, emu_file &file)
{
	render_snapshot_bitmap(screen);
	if (!m_snapshot_bitmap.valid())
		return std::errc::invalid_argument;
	png_image_info pnginfo;
	pnginfo.append_text_chunk("Software", util::string_format("%s %s", application_name(), build_version_string()));
	pnginfo.append_text_chunk("System", util::string_format("%s %s", m_machine.system().manufacturer, m_machine.system().type.fullname));
	return write_png_image(static_cast<util::core_file &>(file), &pnginfo, m_snapshot_bitmap, 0, nullptr);
}
