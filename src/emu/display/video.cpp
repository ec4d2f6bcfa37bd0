// The video manager: the frame sequence and frame pacing.

#include "display/video.h"

#include "debugger/debugger.h"
#include "display/movierecording.h"

#include "device/devenum.h"
#include "display/dipalette.h"
#include "display/rendersw.h"
#include "input/input.h"
#include "emucore.h"
#include "media/diimage.h"
#include "media/fileio.h"
#include "osdcore.h"
#include "osdprint.h"
#include "osdepend.h"
#include "osdfile.h"
#include "png.h"
#include "render/crsshair.h"
#include "render/render.h"
#include "runtime/lostoutput.h"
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
#include "xmlfile.h"
#include "corestr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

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

// the snapshot name scan gives up after this many names in a row that fail
// for another reason than not existing
constexpr u32 MAX_NAME_FAILURES = 10000;

// the largest "snapsize" taken: 2^27 pixels (512 MiB), at most 32767 a side
constexpr s64 MAX_SNAPSHOT_PIXELS = s64(1) << 27;
constexpr s32 MAX_SNAPSHOT_SIDE = 32767;

// the host's path separator in output file names
constexpr char PATH_SEPARATOR[] = "/";

// the image device of the brief instance name with a file mounted, if any
device_image_interface const *find_mounted_image(device_t &device, std::string const &name, int depth = 0)
{
	if (device_image_interface const *const image = dynamic_cast<device_image_interface const *>(&device))
		if (image->brief_instance_name() == name && !image->basename().empty())
			return image;
	if (depth < 255)
		for (device_t *child = device.first_child(); child; child = child->next())
			if (device_image_interface const *const found = find_mounted_image(*child, name, depth + 1))
				return found;
	return nullptr;
}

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
	hold_final_snapshot_consumer();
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

	machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(video_manager::report_average_speed), this));
	machine.save().add_after_load_callback(save_prepost_delegate(VORN_FUNC(video_manager::postload), this));

	adjust_speed_to_refresh();

	// the device tree is complete once the manager exists: the frame end
	// visits the screens from this list rather than walking the tree
	device_type_enumerator<screen_device>::for_each(machine.root_device(), [this] (screen_device &screen) { m_screens.push_back(&screen); });
	int const screens = int(m_screens.size());
	// a first consumer of the pixels gets the frames the screens left
	// undrawn while nobody watched
	m_pixels_joined = machine.consumers().on_first_consumer([this] (consumer_kind kind)
	{
		if (kind == consumer_kind::pixels || kind == consumer_kind::shown_pixels)
			for (screen_device *const screen : m_screens)
				screen->draw_missed_frames();
	});

	// the hidden target snapshots and movies are drawn through
	char const *const snapview = options.snap_view();
	render_manager &render = machine.render();
	m_snap_native = screens > 0 && snapview && !std::strcmp(snapview, "native");
	if (m_snap_native)
	{
		// one view per screen, each showing its screen alone
		xml_tree_node *const document = xml_tree_node::create_document();
		xml_tree_node *const root = document ? document->append_child("vornlayout") : nullptr;
		if (!root)
			throw emu_fatalerror("Couldn't create XML node??");
		root->store_attribute_integer("version", 2);
		for (int i = 0; i < screens; i++)
		{
			xml_tree_node *const view = root->append_child("view");
			xml_tree_node *const screen = view ? view->append_child("screen") : nullptr;
			xml_tree_node *const bounds = screen ? screen->append_child("bounds") : nullptr;
			if (!bounds)
				throw emu_fatalerror("Couldn't create XML node??");
			view->store_attribute("name", util::string_format("s%1$u", i));
			screen->store_attribute_integer("index", i);
			bounds->store_attribute_integer("left", 0);
			bounds->store_attribute_integer("top", 0);
			bounds->store_attribute_integer("right", 1);
			bounds->store_attribute_integer("bottom", 1);
		}
		m_snapshot_target = render.create_target(*document, TARGET_FLAG_SINGLE_FILE | TARGET_FLAG_HIDDEN);
		document->free_document();
		m_snapshot_target->set_screen_overlay_enabled(false);
		m_snapshot_target->refresh_view_layout();
		m_snapshot_target->set_zoom_to_screen(false);
	}
	else
	{
		m_snapshot_target = render.create_target(TARGET_FLAG_HIDDEN);
		m_snapshot_target->select_view(m_snapshot_target->select_configured_view(snapview, 0, 1));
		m_snapshot_target->set_screen_overlay_enabled(false);
		m_snapshot_target->refresh_view_layout();
	}

	int width = 0, height = 0;
	char const *const snapsize = options.snap_size();
	if (!snapsize || std::sscanf(snapsize, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
		width = height = 0;
	if (width > MAX_SNAPSHOT_SIDE || height > MAX_SNAPSHOT_SIDE || s64(width) * height > MAX_SNAPSHOT_PIXELS)
	{
		osd_print_warning("Snapshot size %dx%d cannot be allocated; using the automatic size\n", width, height);
		width = height = 0;
	}
	m_snapshot_width = width;
	m_snapshot_height = height;

	// a system without screens still gets 60 frames a second
	if (screens == 0)
	{
		m_screenless_timer = &machine.scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(video_manager::screenless_update_callback), this));
		attotime const period(0, ATTOSECONDS_PER_SECOND / 60);
		m_screenless_timer->arm(period, 0, period);
		m_screenless_timer->keep_running(period);
		machine.output().subscribe_all_outputs(&output_changed, this);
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
	bool const skipped_by_frameskip = m_skip_this_frame;
	bool skipped = skipped_by_frameskip;
	s32 const phase = m_machine.phase();

	// every reader of the controls in this update sees one host poll, the
	// one after the pacing wait, so that a key pressed during the wait
	// reaches the machine's ports in this frame.  Everything before the
	// poll (the scripts' frame hooks, the interface's in-game keys, read as
	// it draws, the windows' redraw) sees the last frame's poll and takes
	// none: a poll among them would come before the wait, and a second one
	// after it could take a key's press and its release in turn before the
	// ports saw it held.
	input_manager *const input = (!from_debugger && m_machine.has_input()) ? &m_machine.input() : nullptr;
	std::optional<input_manager::frame_read_scope> last_poll(std::in_place, input, true);
	bool changed = false;
	if (phase == MACHINE_PHASE_RUNNING && (!m_machine.paused() || m_machine.options().update_in_pause()))
		changed = complete_screen_frames();

	if (ui_manager *const ui = m_machine.ui())
		ui->frame_update();

	// while nothing changes three frames of four are not redrawn, where
	// the frame skip draws every frame (fast forward draws one of twelve:
	// counted on top of it, the idle frames could leave out the very ones
	// it draws, and nothing, the speed text neither, would be redrawn);
	// the scripts' frame hook runs every frame, before the other conditions,
	// and a frame it ran for, which it may have drawn over, is redrawn where
	// a display shows it (without one, nothing is redrawn for it)
	machine_manager *const manager = m_machine.manager();
	bool const scripted = manager && manager->lua_frame_done() && !m_machine.render().no_display();
	if (!scripted && !changed && !m_auto_frameskip && effective_frameskip() == 0)
	{
		if (m_idle_frames++ < 3)
			skipped = true;
		else
			m_idle_frames = 0;
	}
	else
		m_idle_frames = 0;

	// an idle frame leaves out its redraw, not its time: a running machine
	// is paced on every frame the frame skip draws, however few of them are
	// redrawn (three idle frames of four unpaced would come in bursts, and
	// at a low refresh rate run past the throttle's resync window, so that
	// it never waits at all).  While paused only the redrawn updates wait,
	// a refresh period each.
	attotime const now = m_machine.scheduler().current_time();
	bool const paced_frame = m_machine.paused() ? !skipped : !skipped_by_frameskip;
	bool const pace = !from_debugger && paced_frame && phase > MACHINE_PHASE_STARTING && throttle_active();
	if (pace && !m_low_latency)
		throttle_frame(now);

	osd_interface *const osd = m_machine.osd_layer();
	if (osd)
		osd->frame_update(!from_debugger && skipped);

	if (pace && m_low_latency)
		throttle_frame(now);

	last_poll.reset();
	{
		// the host's poll and hot keys, the scripts' periodic work, the
		// interface's types and the machine's ports
		input_manager::frame_read_scope const reads(input);
		if (osd)
			osd->poll_input();
		if (manager)
			manager->lua_periodic();
		if (!from_debugger)
			m_machine.fire_notification(MACHINE_NOTIFY_FRAME);
	}

	if (!from_debugger)
	{
		if (phase > MACHINE_PHASE_STARTING)
		{
			adapt_frameskip();
			if (!skipped)
				measure_speed(now);
			// a timed run ends on time whether or not its last frames were
			// redrawn
			end_timed_run(now);
		}
	}

	hold_final_snapshot_consumer();

	if (phase == MACHINE_PHASE_RUNNING)
	{
		screen_device *const screen = device_type_enumerator<screen_device>::first(m_machine.root_device());
		// a debugger holding the machine inside an instruction hook counts
		// as a pause
		bool const held = m_machine.debugger_enabled() && m_machine.debugger_ptr() && m_machine.debugger().own_code_running();
		if (screen && ((m_machine.paused() && m_machine.options().update_in_pause()) || from_debugger || held))
			screen->restart_partial_updates();
	}
}

// Every screen's pixels are consumed while a movie, the burn-in map, the
// debugger's snapshots, a script's read or a timed run's final snapshot
// takes them; a
// window's only while one of the render targets shows the screen (the
// hidden snapshot target too).
bool video_manager::screen_watched(screen_device const &screen) const
{
	consumer_registry const &consumers = m_machine.consumers();
	if (consumers.consumed(consumer_kind::pixels))
		return true;
	return consumers.consumed(consumer_kind::shown_pixels) && m_machine.render().screen_visible_in_any_target(screen);
}

void video_manager::hold_recording_consumers()
{
	consumer_registry &consumers = m_machine.consumers();
	consumers.hold_while(m_movie_pixels, consumer_kind::pixels, !m_recordings.empty());
	consumers.hold_while(m_movie_sound, consumer_kind::sound, !m_recordings.empty());
}

void video_manager::hold_final_snapshot_consumer()
{
	bool const last_second = m_seconds_to_run != 0 && u32(m_machine.time().seconds()) + 1 >= m_seconds_to_run;
	m_machine.consumers().hold_while(m_final_snapshot, consumer_kind::pixels, last_second);
}

bool video_manager::complete_screen_frames()
{
	render_manager &render = m_machine.render();
	bool anything_visible = false;
	for (screen_device *const each : m_screens)
	{
		screen_device &screen = *each;
		screen.complete_frame();
		if (render.screen_visible_in_any_target(screen))
			anything_visible = true;
	}

	bool changed = !anything_visible || m_outputs_changed;
	m_outputs_changed = false;

	// crosshairs go over each frame quad; a screen that nobody sees keeps
	// its container as it was, so nothing is added to it
	crosshair_manager &crosshairs = m_machine.crosshair();
	for (screen_device *const each : m_screens)
	{
		screen_device &screen = *each;
		if (screen.submit_frame_quad())
			changed = true;
		if (render.screen_visible_in_any_target(screen))
			crosshairs.draw_crosshairs(screen);
	}

	if (!m_machine.paused())
	{
		if (!m_recordings.empty())
			append_recording_frames(m_machine.scheduler().current_time());
		for (screen_device *const screen : m_screens)
			screen->sample_burnin();
	}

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
	end_recording();
	m_machine.render().destroy_target(m_snapshot_target);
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
}

void video_manager::end_timed_run(attotime now)
{
	if (m_seconds_to_run != 0 && !now.is_never() && u32(now.seconds()) >= m_seconds_to_run)
	{
		// a run that began less than a second before its end (from a state
		// saved late) has not taken the pixels yet: taken now, the frames
		// left undrawn are drawn first
		m_machine.consumers().hold_while(m_final_snapshot, consumer_kind::pixels, true);
		write_final_snapshots();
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
	int const host = m_machine.render().max_update_rate();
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

std::error_condition video_manager::expand_snapshot_name(emu_file &file, std::string_view extension) const
{
	u32 const original_flags = file.open_flags();
	char const *const option = m_machine.options().snap_name();
	std::string stem = (option && *option) ? option : "%g/%i";

	// a template that already ends with the extension keeps its own letters
	std::string suffix = util::string_format(".%s", extension);
	if (text_ends_with_nocase(stem, suffix))
	{
		suffix = stem.substr(stem.length() - suffix.length());
		stem.erase(stem.length() - suffix.length());
	}

	// "%d_<device>" names the file mounted in the image device of that brief
	// instance name; two markers, or no such mounted image, mean "%g/%i"
	std::size_t const marker = stem.find("%d_");
	if (marker != std::string::npos)
	{
		if (stem.find("%d_", marker + 3) != std::string::npos)
		{
			stem = "%g/%i";
		}
		else
		{
			static char const allowed[] = "abcdefghijklmnopqrstuvwxyz1234567890";
			std::size_t end = marker + 3;
			while (end < stem.length() && stem[end] && std::strchr(allowed, stem[end]))
				++end;
			std::string const devname = stem.substr(marker + 3, end - marker - 3);
			device_image_interface const *const image = find_mounted_image(m_machine.root_device(), devname);
			if (!image)
			{
				stem = "%g/%i";
			}
			else
			{
				std::string const &base = image->basename();
				std::size_t const dot = base.rfind('.');
				std::string const mounted = (dot == std::string::npos) ? base : base.substr(0, dot);
				stem.erase(marker, 3);
				for (std::size_t at = stem.find(devname); at != std::string::npos; at = stem.find(devname, at + mounted.length()))
					stem.replace(at, devname.length(), mounted);
			}
		}
	}

	// "%t": the local date and time
	bool const timed = stem.find("%t") != std::string::npos;
	if (timed)
	{
		std::time_t const now = std::time(nullptr);
		std::tm local{};
		char stamp[16] = "";
		if (localtime_r(&now, &local))
			std::strftime(stamp, sizeof(stamp), "%Y%m%d_%H%M%S", &local);
		replace_all_in_text(stem, "%t", stamp);
	}

	replace_all_in_text(stem, "/", PATH_SEPARATOR);
	replace_all_in_text(stem, "%g", m_machine.system().name);

	// a template with an index takes the first one whose file does not
	// exist; a timed one without an index never overwrites an earlier file
	// of the same second, but adds "_1", "_2"... before the extension
	// a name of a device, a FIFO or standard output (/dev/stdout) is that
	// file as it is: with the extension it would be a new file beside it
	bool const indexed = stem.find("%i") != std::string::npos;
	if (!indexed && !timed && osd_path_is_rooted(stem) && osd_names_device(stem))
		suffix.clear();
	std::string name = stem + suffix;
	if (indexed || timed)
	{
		auto const candidate = [&stem, &suffix, indexed] (u32 index)
		{
			if (indexed)
			{
				std::string result = stem;
				replace_all_in_text(result, "%i", util::string_format("%04u", index));
				return result + suffix;
			}
			return index ? util::string_format("%s_%u%s", stem, index, suffix) : (stem + suffix);
		};

		// existing files are skipped; so are names that fail otherwise, but
		// not forever: a run of such failures ends with the last one
		file.set_open_flags(OPEN_FLAG_FOR_WRITE);
		u32 failures = 0;
		for (u32 index = 0; ; index++)
		{
			name = candidate(index);
			// a folder that is a plain file has no names at all: the file
			// is created there and fails with the reason
			std::error_condition const err = file.open(name);
			if ((err == std::errc::no_such_file_or_directory) || (err == std::errc::not_a_directory))
				break;
			if (!err)
				failures = 0;
			else if (++failures >= MAX_NAME_FAILURES || index == ~u32(0))
			{
				file.close();
				file.set_open_flags(original_flags);
				return err;
			}
		}
	}

	file.set_open_flags(original_flags);
	return file.open(name);
}

void video_manager::snapshot_size(s32 &width, s32 &height) const
{
	if (m_snapshot_width != 0 && m_snapshot_height != 0)
	{
		width = m_snapshot_width;
		height = m_snapshot_height;
	}
	else if (m_snapshot_target)
	{
		m_snapshot_target->minimum_size(width, height);
	}
	else
	{
		width = height = 0;
	}
}

void video_manager::render_snapshot_bitmap(screen_device *screen)
{
	if (!m_snapshot_target)
	{
		m_snapshot_bitmap.reset();
		return;
	}

	// with one view per screen, the screen's own view
	if (m_snap_native && screen)
	{
		int index = 0, found = -1;
		device_type_enumerator<screen_device>::for_each(m_machine.root_device(), [screen, &index, &found] (screen_device &candidate)
		{
			if (&candidate == screen)
				found = index;
			++index;
		});
		if (found >= 0)
			m_snapshot_target->select_view(found);
	}

	s32 width, height;
	snapshot_size(width, height);
	if (width <= 0 || height <= 0)
	{
		m_snapshot_bitmap.reset();
		return;
	}
	if (width != m_snapshot_bitmap.width() || height != m_snapshot_bitmap.height())
	{
		m_snapshot_bitmap.resize(width, height);
		if (!m_snapshot_bitmap.valid() && m_snapshot_width != 0)
		{
			// a configured size the host cannot hold: automatic from now on
			osd_print_warning("Snapshot size %dx%d cannot be allocated; using the automatic size\n", width, height);
			m_snapshot_width = m_snapshot_height = 0;
			render_snapshot_bitmap(screen);
			return;
		}
		if (!m_snapshot_bitmap.valid())
			return;
	}
	m_snapshot_target->set_size(width, height, 0.0f);

	primitive_list &list = *m_snapshot_target->build_primitives();
	list.acquire_lock();
	try
	{
		u32 *const base = &m_snapshot_bitmap.pix(0);
		if (m_machine.options().snap_bilinear())
			snapshot_rasteriser_bilinear::draw_primitives(list, base, width, height, m_snapshot_bitmap.rowpixels());
		else
			snapshot_rasteriser_point::draw_primitives(list, base, width, height, m_snapshot_bitmap.rowpixels());
	}
	catch (...)
	{
		list.release_lock();
		throw;
	}
	list.release_lock();
}

void video_manager::snapshot_pixels(std::vector<u32> &pixels)
{
	render_snapshot_bitmap(nullptr);
	s32 const width = m_snapshot_bitmap.valid() ? m_snapshot_bitmap.width() : 0;
	s32 const height = m_snapshot_bitmap.valid() ? m_snapshot_bitmap.height() : 0;
	pixels.resize(std::size_t(width) * height);
	for (s32 y = 0; y < height; y++)
		std::copy_n(&m_snapshot_bitmap.pix(y), width, pixels.begin() + std::ptrdiff_t(y) * width);
}

std::error_condition video_manager::write_snapshot_png(screen_device *screen, emu_file &file)
{
	render_snapshot_bitmap(screen);

	std::error_condition err;
	if (!m_snapshot_bitmap.valid())
	{
		err = std::errc::invalid_argument;
	}
	else
	{
		png_image_info pnginfo;
		pnginfo.append_text_chunk("Software", util::string_format("%s %s", application_name(), build_version_string()));
		pnginfo.append_text_chunk("System", util::string_format("%s %s", m_machine.system().manufacturer, m_machine.system().type.fullname));
		device_palette_interface const *const palette = (screen && screen->has_palette()) ? screen->palette() : nullptr;
		if (palette && palette->palette())
			err = write_png_image(static_cast<util::core_file &>(file), &pnginfo, m_snapshot_bitmap, int(palette->entries()), palette->palette()->entry_list_raw());
		else
			err = write_png_image(static_cast<util::core_file &>(file), &pnginfo, m_snapshot_bitmap, 0, nullptr);
	}

	if (err)
	{
		// a broken picture is not left behind, and a picture that was there
		// stays; a device or standard output stays as it is.  The host's
		// reason, as the other files say theirs
		report_lost_output("Error generating PNG for snapshot (%s)\n", osd_error_text(err));
		file.discard();
	}
	return err;
}

void video_manager::write_snapshot_file(screen_device *screen)
{
	// a rooted name (/dev/stdout, /tmp/shot) is the file itself, in no folder
	char const *const name = m_machine.options().snap_name();
	bool const rooted = name && osd_path_is_rooted(name);
	char const *const folder = rooted ? "" : m_machine.options().snapshot_directory();
	emu_file file(folder ? folder : "", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS | OPEN_FLAG_REPLACE_WHOLE);
	std::error_condition const err = expand_snapshot_name(file, "png");
	// a rooted name is said as the file it names (the last name tried)
	if (err && rooted)
		report_lost_output("Error creating snapshot file %s (%s)\n", file.filename(), osd_error_text(err));
	else if (err)
		report_lost_output("Error creating snapshot file in %s (%s)\n", (folder && *folder) ? folder : ".", osd_error_text(err));
	else
		write_snapshot_png(screen, file);
}

void video_manager::write_snapshots()
{
	if (!m_snap_native)
	{
		write_snapshot_file(nullptr);
		return;
	}

	// one file per screen that some target shows
	render_manager &render = m_machine.render();
	device_type_enumerator<screen_device>::for_each(m_machine.root_device(), [this, &render] (screen_device &screen)
	{
		if (render.screen_visible_in_any_target(screen))
			write_snapshot_file(&screen);
	});
}

void video_manager::write_final_snapshots()
{
	if (!m_snap_native)
	{
		write_snapshot_file(nullptr);
		return;
	}
	device_type_enumerator<screen_device>::for_each(m_machine.root_device(), [this] (screen_device &screen) { write_snapshot_file(&screen); });
}
