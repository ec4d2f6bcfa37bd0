// The screen device: configuration and timing, the beam and partial
// updates, the frame bitmaps and their hand-over to the render system,
// burn-in and the effect overlay.

#include "screen.h"

#include "device/devenum.h"
#include "display/dipalette.h"
#include "display/video.h"
#include "emucore.h"
#include "media/fileio.h"
#include "osdprint.h"
#include "render/render.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/output.h"
#include "runtime/save.h"
#include "runtime/savecheck.h"
#include "runtime/schedule.h"
#include "memory/emumem.h"
#include "render/rendutil.h"
#include "osdfile.h"
#include "png.h"
#include "runtime/lostoutput.h"
#include "runtime/main.h"
#include "strformat.h"
#include "corefile.h"
#include "svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

DEFINE_DEVICE_TYPE(SCREEN, screen_device, "screen", "Video Screen")

namespace {

// no screen is larger than this in either direction: a larger size in a
// state file would allocate bitmaps of gigabytes
constexpr int MAX_SAVED_SIZE = 16384;

// every screen gets the next number; texture ids carry it
u32 s_screen_count = 0;

// the source pixel of either frame format as a colour
template <typename Pixel>
inline Pixel const *row_of(bitmap_t const &bitmap, int y)
{
	return static_cast<Pixel const *>(bitmap.raw_pixptr(y, 0));
}

} // anonymous namespace


void reduce_ratio(u32 &numerator, u32 &denominator)
{
	if (numerator == 0)
	{
		if (denominator != 0)
			denominator = 1;
		return;
	}
	if (denominator == 0)
	{
		numerator = 1;
		return;
	}

	// Stein's binary greatest common divisor
	u32 a = numerator, b = denominator;
	int shift = 0;
	while (!((a | b) & 1))
	{
		a >>= 1;
		b >>= 1;
		++shift;
	}
	while (!(a & 1))
		a >>= 1;
	do
	{
		while (!(b & 1))
			b >>= 1;
		if (a > b)
			std::swap(a, b);
		b -= a;
	}
	while (b != 0);
	u32 const gcd = a << shift;
	numerator /= gcd;
	denominator /= gcd;
}


//**************************************************************************
//  CONFIGURATION
//**************************************************************************

screen_device::screen_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SCREEN, tag, owner, clock)
	, m_vblank_line(*this)
	, m_scanline_callback(*this)
	, m_palette(*this, finder_dummy_tag)
	, m_unique_id(s_screen_count++)
{
}

screen_device::~screen_device()
{
}

device_t &screen_device::configuring_device()
{
	device_t *const current = mconfig().current_device();
	return current ? *current : *this;
}

screen_device &screen_device::set_raw(u32 pixclock, u16 htotal, u16 hbend, u16 hbstart, u16 vtotal, u16 vbend, u16 vbstart)
{
	change_clock(pixclock);
	m_width = htotal;
	m_height = vtotal;
	// the period of one pixel first, truncated, then the frame's pixels
	attoseconds_t const pixel = pixclock ? attoseconds_t(u64(ATTOSECONDS_PER_SECOND) / pixclock) : 0;
	m_refresh_period = attoseconds_t(htotal) * pixel * attoseconds_t(vtotal);
	m_vblank_duration = vtotal ? (m_refresh_period / vtotal) * (attoseconds_t(vtotal) + vbend - vbstart) : 0;
	m_visarea.set(hbend, (hbstart ? hbstart : htotal) - 1, vbend, vbstart - 1);
	return *this;
}

screen_device &screen_device::set_raw(crystal_value const &xtal, u16 htotal, u16 hbend, u16 hbstart, u16 vtotal, u16 vbend, u16 vbstart)
{
	xtal.check_known(std::string("Configuring screen ") + tag());
	return set_raw(xtal.value(), htotal, hbend, hbstart, vtotal, vbend, vbstart);
}

std::pair<u32, u32> screen_device::display_aspect() const
{
	u32 x = m_physical_aspect.first, y = m_physical_aspect.second;
	if (!x || !y)
	{
		switch (m_screen_type)
		{
		case SCREEN_TYPE_RASTER:
		case SCREEN_TYPE_VECTOR:
			x = 4;
			y = 3;
			break;
		case SCREEN_TYPE_LCD:
		case SCREEN_TYPE_SVG:
			x = y = ~u32(0);
			break;
		default:
			throw emu_fatalerror("%s: invalid screen type configured\n", tag());
		}
	}
	if (x == ~u32(0) && y == ~u32(0))
	{
		x = u32(m_visarea.width());
		y = u32(m_visarea.height());
	}
	reduce_ratio(x, y);
	return { x, y };
}

void screen_device::on_config_complete()
{
	// combine with the system's orientation: a system that swaps X and Y
	// exchanges the screen's flips first
	int const system_orientation = int(mconfig().gamedrv().flags & 7);
	int orientation = m_orientation;
	if (system_orientation & ORIENTATION_SWAP_XY)
		orientation = (orientation & ~3) | ((orientation & 1) << 1) | ((orientation & 2) >> 1);
	m_orientation = orientation ^ system_orientation;
}

void screen_device::check_device_validity(validity_checker &valid) const
{
	if (m_width <= 0 || m_height <= 0)
		osd_print_error("Invalid display dimensions\n");

	if (m_screen_type != SCREEN_TYPE_VECTOR && m_screen_type != SCREEN_TYPE_SVG)
	{
		if (m_visarea.min_x > m_visarea.max_x || m_visarea.min_y > m_visarea.max_y || m_visarea.max_x >= m_width || m_visarea.max_y >= m_height)
			osd_print_error("Invalid display area\n");
		if (m_update_ind16.isnull() && m_update_rgb32.isnull())
			osd_print_error("Missing SCREEN_UPDATE function\n");
	}
	else if (m_video_flags & SCREEN_FLAG_VARIABLE_WIDTH)
		osd_print_error("Non-raster display cannot have a variable width\n");

	if (m_refresh_period == 0 || m_refresh_period > ATTOSECONDS_PER_SECOND)
		osd_print_error("Invalid (under 1Hz) refresh rate\n");

	bool const indexed = !m_update_ind16.isnull();
	if (m_palette_configured)
	{
		// a validity pass finds the palette in the configuration's tree
		device_t *const found = m_palette.finder_base_device().subdevice(m_palette.finder_tag());
		if (!found || !dynamic_cast<device_palette_interface *>(found))
			osd_print_error("Screen references non-existent palette tag %s\n", m_palette.finder_tag());
		if (!indexed)
			osd_print_warning("Screen does not need palette defined\n");
	}
	else if (indexed)
		osd_print_error("Screen does not have palette defined\n");
}

void screen_device::bind_device_objects()
{
	m_update_ind16.bind_by_tag();
	m_update_rgb32.bind_by_tag();
	m_vblank_line.bind_targets_or_nothing();
	// no do-nothing target here: a screen nobody asked for lines keeps no
	// scanline timer (the tick checks for targets before calling)
	m_scanline_callback.bind_targets();

	// the palette allocates its pens in the format the screen draws in
	if (m_palette.found())
		m_palette->set_pen_format(m_update_ind16.isnull() ? BITMAP_FORMAT_RGB32 : BITMAP_FORMAT_IND16);
}


//**************************************************************************
//  LIFE CYCLE
//**************************************************************************

void screen_device::on_start()
{
	if (m_palette.found() && !m_palette->device().started())
		throw device_missing_dependencies();

	if (m_screen_type == SCREEN_TYPE_SVG)
	{
		memory_region *const region = machine().memory().region(m_svg_region_tag.empty() ? std::string(tag()) : m_svg_region_tag);
		if (!region)
			throw emu_fatalerror("%s: SVG region \"%s\" does not exist\n", tag(), m_svg_region_tag.empty() ? tag() : m_svg_region_tag.c_str());
		m_svg = std::make_unique<svg_screen_renderer>(region->name(), region->base(), region->bytes());
		machine().output().subscribe_all_outputs(&svg_screen_renderer::output_changed, m_svg.get());
	}

	// frame bitmaps, priority bitmap and textures
	bool const indexed = !m_update_ind16.isnull();
	for (auto &frame : m_bitmaps)
	{
		frame.format = bitmap_format();
		frame.texformat = indexed ? TEXFORMAT_PALETTE16 : TEXFORMAT_RGB32;
		frame.live = indexed ? static_cast<bitmap_t *>(&frame.ind16) : static_cast<bitmap_t *>(&frame.rgb32);
		frame.ind16.reset();
		frame.rgb32.reset();
		add_auto_resized_bitmap(*frame.live);
	}
	++m_frame_bitmap_serial;
	add_auto_resized_bitmap(m_priority_bitmap);

	for (int i = 0; i < 2; i++)
	{
		m_textures[i] = machine().render().texture_alloc();
		m_textures[i]->set_id((u64(m_unique_id) << 57) | u64(i));
		// a frame bitmap is drawn into only while it is not shown, and is
		// given to its texture again each time it is
		m_textures[i]->set_owner_reports_changes(true);
	}

	// the container takes the configured scale and offset
	if (m_container)
	{
		render_container::user_settings settings = m_container->get_user_settings();
		settings.m_xscale = m_xscale;
		settings.m_yscale = m_yscale;
		settings.m_xoffset = m_xoffset;
		settings.m_yoffset = m_yoffset;
		m_container->apply_user_settings(settings);
	}

	device_scheduler &scheduler = machine().scheduler();
	m_vblank_begin_timer = &scheduler.allocate_timer(timer_expired_delegate(VORN_FUNC(screen_device::vblank_begin), this));
	m_vblank_end_timer = &scheduler.allocate_timer(timer_expired_delegate(VORN_FUNC(screen_device::vblank_end), this));
	// every frame starts here: a state that stops it is refused
	m_vblank_begin_timer->keep_running();
	m_first_scanline_timer = &scheduler.allocate_timer(timer_expired_delegate(VORN_FUNC(screen_device::first_scanline_tick), this));
	if ((m_video_flags & SCREEN_FLAG_PER_SCANLINE_UPDATE) || m_scanline_callback.has_targets())
		m_scanline_timer = &scheduler.allocate_timer(timer_expired_delegate(VORN_FUNC(screen_device::scanline_tick), this));

	set_timing(m_width, m_height, m_visarea, m_refresh_period);

	m_vblank_start_time = attotime::zero;
	m_vblank_end_time = attotime(0, m_vblank_period);

	if (m_scanline_timer)
		m_scanline_timer->arm(time_until_pos(0, 0), 0);

	emu_options &options = machine().options();
	if (options.burnin())
	{
		int width = 0, height = 0;
		char const *const snapsize = options.snap_size();
		if (!snapsize || std::sscanf(snapsize, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
			width = height = 300;
		m_burnin_map.allocate(width, height);
		m_burnin_map.fill(0);
		m_burnin_consumer = machine().consumers().acquire(consumer_kind::pixels);
	}

	char const *const effect = options.effect();
	if (effect && *effect && std::strcmp(effect, "none"))
		load_effect_overlay(effect);

	// saved state
	save_state_registry &save = machine().save();
	save_item(m_width, "m_width");
	save_item(m_height, "m_height");
	save_item(m_visarea.min_x, "m_visarea.min_x");
	save_item(m_visarea.min_y, "m_visarea.min_y");
	save_item(m_visarea.max_x, "m_visarea.max_x");
	save_item(m_visarea.max_y, "m_visarea.max_y");
	save_item(m_last_partial_scan, "m_last_partial_scan");
	save_item(m_frame_period, "m_frame_period");
	save_item(m_brightness, "m_brightness");
	save_item(m_scantime, "m_scantime");
	save_item(m_pixeltime, "m_pixeltime");
	save_item(m_vblank_period, "m_vblank_period");
	save_item(m_vblank_start_time, "m_vblank_start_time");
	save_item(m_vblank_end_time, "m_vblank_end_time");
	save_item(m_frame_number, "m_frame_number");
	if (save.registration_open())
	{
		// the size allocates the bitmaps, the visible area and the last
		// updated line index them, and the times divide the beam position
		save.add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					save_check check(*this);
					check.range("width", m_width, 1, MAX_SAVED_SIZE).range("height", m_height, 1, MAX_SAVED_SIZE);
					if (!check.message().empty())
						return check.message();
					check.range("visible left edge", m_visarea.min_x, 0, m_width - 1)
							.range("visible right edge", m_visarea.max_x, m_visarea.min_x, m_width - 1)
							.range("visible top edge", m_visarea.min_y, 0, m_height - 1)
							.range("visible bottom edge", m_visarea.max_y, m_visarea.min_y, m_height - 1)
							.range("last updated line", m_last_partial_scan, 0, m_height)
							.require(m_frame_period > 0 && m_scantime == m_frame_period / m_height && m_pixeltime == m_frame_period / (s64(m_height) * m_width) && m_pixeltime > 0,
									util::string_format("frame period %d, line time %d and pixel time %d attoseconds do not time a %d x %d screen",
											m_frame_period, m_scantime, m_pixeltime, m_width, m_height))
							.require(m_vblank_period >= 0 && m_vblank_period <= m_frame_period,
									util::string_format("VBLANK period %d attoseconds is not part of a frame", m_vblank_period));
					if (!check.message().empty())
						return check.message();

					// the beam's timers come due within a frame: one far
					// ahead would hold back every frame, and with it the
					// frame's input, interface and exit requests.  The
					// frame is the state's own, measured from its time (the
					// base time it brought): a state loaded at once from a
					// callback is loaded where the callback's time is another
					attotime const now = machine().scheduler().base_time();
					attotime const latest = now + attotime(s32(m_frame_period / ATTOSECONDS_PER_SECOND), m_frame_period % ATTOSECONDS_PER_SECOND) + attotime::from_seconds(1);
					std::pair<scheduler_timer const *, char const *> const beam_timers[] = {
							{ m_vblank_begin_timer, "VBLANK start" }, { m_vblank_end_timer, "VBLANK end" },
							{ m_first_scanline_timer, "first line" }, { m_scanline_timer, "line" } };
					for (auto const &[timer, what] : beam_timers)
						if (timer && timer->enabled())
							check.require(timer->expire() <= latest, util::string_format("the %s timer is due at %s s, more than a frame and a second after the machine's time %s s",
									what, timer->expire().as_text(), now.as_text()));
					return check.message();
				},
				"screen_device::check_load"));
	}

	if (m_legacy_vblank_time)
		logerror("%s: Deprecated legacy Old Style screen configured (MCFG_SCREEN_VBLANK_TIME), please use MCFG_SCREEN_RAW_PARAMS instead.\n", tag());

	m_primary = (device_type_enumerator<screen_device>::first(machine().root_device()) == this);
}

void screen_device::on_stop()
{
	machine().render().release_texture(m_textures[0]);
	machine().render().release_texture(m_textures[1]);
	m_textures[0] = m_textures[1] = nullptr;
	if (m_burnin_map.valid())
		write_burnin_snapshot();
	m_burnin_consumer.reset();
}

void screen_device::on_reset()
{
	m_brightness = 0xff;
}

void screen_device::on_after_load()
{
	// the frames missed before the state's moment are another run's: their
	// ends are those of the frames the state's machine left behind, which
	// no device keeps
	m_missed_frame_ends = { m_vblank_start_time, m_vblank_start_time };
	resize_screen_bitmaps();
}


//**************************************************************************
//  TIMING
//**************************************************************************

void screen_device::set_timing(int width, int height, pixel_rect const &visarea, attoseconds_t frame_period)
{
	// a size or period that cannot be timed would divide by zero below
	if (width <= 0 || height <= 0 || frame_period <= 0)
		throw emu_fatalerror("%s: invalid screen timing (%d x %d, frame period %d attoseconds)\n", tag(), width, height, frame_period);
	attoseconds_t const scantime = frame_period / height;
	attoseconds_t const pixeltime = frame_period / (s64(height) * s64(width));
	if (scantime == 0 || pixeltime == 0)
		throw emu_fatalerror("%s: frame period %d attoseconds is too short for %d x %d pixels\n", tag(), frame_period, width, height);

	m_max_width = std::max(m_max_width, width);
	m_width = width;
	m_height = height;
	m_visarea = visarea;

	resize_screen_bitmaps();

	m_frame_period = frame_period;
	m_scantime = scantime;
	m_pixeltime = pixeltime;

	if (m_legacy_vblank_time)
		m_vblank_period = m_vblank_duration;
	else
		m_vblank_period = m_scantime * (height - (visarea.max_y - visarea.min_y + 1));

	if (m_vblank_begin_timer)
	{
		if (frame_delta() >= m_frame_period)
			vblank_begin(0);
		else
			m_vblank_begin_timer->arm(time_until_pos(m_visarea.max_y + 1, 0));
	}

	if (m_first_scanline_timer)
	{
		if (beam_line() == 0)
		{
			m_last_partial_scan = 0;
			m_partial_scan_x = 0;
			m_partial_update_count = 0;
		}
		m_first_scanline_timer->arm(time_until_pos(0, 0));
	}

	if (machine_ptr())
		machine().video().adjust_speed_to_refresh();
}

attoseconds_t screen_device::frame_delta() const
{
	return (machine().time() - m_vblank_start_time).as_attoseconds();
}

int screen_device::beam_line() const
{
	attoseconds_t const delta = frame_delta();
	s32 const lines = s32((delta + m_pixeltime / 2) / m_scantime);
	int const line = (m_visarea.max_y + 1 + lines) % m_height;
	return (line < 0) ? line + m_height : line;
}

int screen_device::beam_pixel() const
{
	attoseconds_t const delta = frame_delta() + m_pixeltime / 2;
	s32 const lines = s32(delta / m_scantime);
	return int((delta - attoseconds_t(lines) * m_scantime) / m_pixeltime);
}

attotime screen_device::time_until_pos(int line, int pixel) const
{
	int const relative = ((m_height + line - (m_visarea.max_y + 1)) % m_height + m_height) % m_height;
	attoseconds_t target = attoseconds_t(pixel) * m_pixeltime + attoseconds_t(relative) * m_scantime;
	attoseconds_t const delta = frame_delta();
	if (target <= delta + m_pixeltime / 2)
		target += m_frame_period;
	while (target <= delta)
		target += m_frame_period;
	return attotime(0, target - delta);
}

attotime screen_device::time_until_vblank_end() const
{
	attotime target = m_vblank_end_time;
	attotime const now = machine().time();
	if (now >= target)
		target += attotime(0, m_frame_period);
	if (target.is_never())
		return attotime::never;
	return target - now;
}

bool screen_device::vblank() const
{
	return machine().time() < m_vblank_end_time;
}

bool screen_device::hblank() const
{
	int const x = beam_pixel();
	return x < m_visarea.min_x || x > m_visarea.max_x;
}

void screen_device::set_beam_origin(int line, int pixel)
{
	attotime const now = machine().time();
	attoseconds_t const offset = attoseconds_t(line) * m_scantime + attoseconds_t(pixel) * m_pixeltime;
	m_vblank_end_time = now.is_never() ? attotime::never : now - attotime(s32(offset / ATTOSECONDS_PER_SECOND), offset % ATTOSECONDS_PER_SECOND);
	m_vblank_start_time = m_vblank_end_time.is_never() ? attotime::never : m_vblank_end_time - attotime(0, m_vblank_period);

	if (line == 0 && pixel == 0)
	{
		m_last_partial_scan = 0;
		m_partial_scan_x = 0;
		m_partial_update_count = 0;
	}
	m_first_scanline_timer->arm(time_until_pos(0, 0));

	if (line == (m_visarea.max_y + 1) % m_height && pixel == 0)
		vblank_begin(0);
	else
		m_vblank_begin_timer->arm(time_until_pos(m_visarea.max_y + 1, 0));
}

void screen_device::add_vblank_listener(vblank_state_delegate const &callback)
{
	for (auto const &listener : m_vblank_listeners)
		if (*listener == callback)
			return;
	m_vblank_listeners.push_back(std::make_unique<vblank_state_delegate>(callback));
}

void screen_device::vblank_begin(s32 param)
{
	attotime const now = machine().time();
	m_vblank_start_time = now;
	m_vblank_end_time = now.is_never() ? attotime::never : now + attotime(0, m_vblank_period);

	if (m_primary && !(m_video_flags & SCREEN_FLAG_UPDATE_AFTER_VBLANK))
		machine().video().frame_update(false);

	for (auto const &listener : m_vblank_listeners)
		(*listener)(*this, true);
	m_vblank_line(1);

	if (m_vblank_begin_timer)
		m_vblank_begin_timer->arm(time_until_pos(m_visarea.max_y + 1, 0));

	if (m_vblank_period == 0)
		vblank_end(0);
	else if (m_vblank_end_timer)
		m_vblank_end_timer->arm(time_until_vblank_end());
}

void screen_device::vblank_end(s32 param)
{
	for (auto const &listener : m_vblank_listeners)
		(*listener)(*this, false);
	m_vblank_line(0);

	if (m_primary && (m_video_flags & SCREEN_FLAG_UPDATE_AFTER_VBLANK))
		machine().video().frame_update(false);

	++m_frame_number;
}

void screen_device::first_scanline_tick(s32 param)
{
	m_last_partial_scan = 0;
	m_partial_scan_x = 0;
	m_partial_update_count = 0;
	m_first_scanline_timer->arm(time_until_pos(0, 0));
	if (m_video_flags & SCREEN_FLAG_VARIABLE_WIDTH)
		prepare_scanline_bitmap(0);
}

void screen_device::scanline_tick(s32 param)
{
	if (m_video_flags & SCREEN_FLAG_VARIABLE_WIDTH)
		prepare_scanline_bitmap(param);
	if (m_video_flags & SCREEN_FLAG_PER_SCANLINE_UPDATE)
		render_up_to_line(param);
	if (m_scanline_callback.has_targets())
		m_scanline_callback(u32(param));

	// only the visible lines get a tick
	int next = param + 1;
	if (next > m_visarea.max_y)
		next = m_visarea.min_y;
	m_scanline_timer->arm(time_until_pos(next, 0), next);
}


//**************************************************************************
//  PARTIAL UPDATES
//**************************************************************************

bool screen_device::skip_drawing() const
{
	if (m_video_flags & SCREEN_FLAG_ALWAYS_UPDATE)
		return false;
	if (machine().video().skip_this_frame())
		return true;
	return !machine().video().screen_watched(*this);
}

bool screen_device::pixels_watched() const
{
	if (m_video_flags & SCREEN_FLAG_ALWAYS_UPDATE)
		return true;
	return machine().consumers().pixels_consumed() || machine().video().screen_watched(*this);
}

u32 screen_device::draw_piece(pixel_rect const &clip, int line)
{
	screen_frame_bitmap &frame = m_bitmaps[m_draw_index];
	frame.note_drawn(clip);
	u32 result;
	if (m_video_flags & SCREEN_FLAG_VARIABLE_WIDTH)
	{
		prepare_scanline_bitmap(line);
		pixel_rect lineclip = clip;
		lineclip.min_y = lineclip.max_y = line;
		bitmap_t &target = *m_line_bitmaps[m_draw_index][line];
		// the one-line bitmap stands for the line at its row
		if (frame.format == BITMAP_FORMAT_RGB32)
		{
			bitmap_rgb32 view(static_cast<u32 *>(target.raw_pixptr(0)) - std::ptrdiff_t(line) * target.rowpixels(), target.width(), line + 1, target.rowpixels());
			result = m_update_rgb32.isnull() ? 0 : m_update_rgb32(*this, view, lineclip);
		}
		else
		{
			bitmap_ind16 view(static_cast<u16 *>(target.raw_pixptr(0)) - std::ptrdiff_t(line) * target.rowpixels(), target.width(), line + 1, target.rowpixels());
			if (m_palette.found())
				view.attach_palette(m_palette->palette());
			result = m_update_ind16.isnull() ? 0 : m_update_ind16(*this, view, lineclip);
		}
	}
	else if (frame.format == BITMAP_FORMAT_RGB32)
		result = m_update_rgb32.isnull() ? 0 : m_update_rgb32(*this, frame.rgb32, clip);
	else
		result = m_update_ind16.isnull() ? 0 : m_update_ind16(*this, frame.ind16, clip);

	++m_partial_update_count;
	return result;
}

bool screen_device::render_up_to_line(int line)
{
	if (skip_drawing())
		return false;
	if (line < m_last_partial_scan)
		return false;

	pixel_rect clip = m_visarea;
	clip.min_y = std::max(clip.min_y, m_last_partial_scan);
	clip.max_y = std::min(clip.max_y, line);
	if (clip.min_y > clip.max_y)
		return false;

	draw_area(clip);
	m_partial_scan_x = 0;
	m_last_partial_scan = line + 1;
	return true;
}

void screen_device::draw_area(pixel_rect const &clip)
{
	if (m_video_flags & SCREEN_FLAG_VARIABLE_WIDTH)
	{
		u32 flags = 0;
		for (int y = clip.min_y; y <= clip.max_y; y++)
			flags |= draw_piece(clip, y);
		if (!(flags & UPDATE_RESULT_UNCHANGED))
			m_changed = true;
	}
	else if (m_screen_type == SCREEN_TYPE_SVG)
	{
		// the SVG renderer draws the whole frame
		if (m_svg)
		{
			m_bitmaps[m_draw_index].note_drawn(clip);
			m_svg->render(this, m_bitmaps[m_draw_index].rgb32, clip);
		}
		++m_partial_update_count;
		m_changed = true;
	}
	else if (!(draw_piece(clip, clip.min_y) & UPDATE_RESULT_UNCHANGED))
		m_changed = true;
}

void screen_device::complete_frame()
{
	if (m_partial_scan_x > 0)
		render_up_to_beam();
	render_up_to_line(m_visarea.max_y);
	if ((m_video_flags & SCREEN_FLAG_ALWAYS_UPDATE) || machine().video().screen_watched(*this))
		m_frames_missed = 0;
	else if (!machine().video().skip_this_frame())
	{
		// a frame the frame skip leaves out is not drawn when watched
		// either: the frame drawn before it stays, and so it is not missed
		m_frames_missed = std::min(m_frames_missed + 1, 2);
		m_missed_frame_ends = { m_missed_frame_ends[1], machine().time() };
	}
}

// The frames nobody watched, drawn now that a consumer looks: into both
// frame bitmaps when two were missed (the one shown and the one drawn
// next, which a script's read of the pixels sees), each handed over as a
// frame's end hands it over.  The lines of the frame under way are drawn
// at their times from here on.
void screen_device::draw_missed_frames()
{
	// a source may keep the lines of the frame under way even when no
	// frame's end was missed (it let go of what it kept before, drawn)
	if ((!m_frames_missed && m_missed_frames_source.isnull()) || m_screen_type == SCREEN_TYPE_VECTOR || !machine().video().screen_watched(*this))
		return;
	int const frames = m_frames_missed;
	m_frames_missed = 0;
	if (!m_bitmaps[0].valid() || !m_bitmaps[1].valid() || m_visarea.empty())
		return;
	if (!m_missed_frames_source.isnull())
		m_missed_frames_source(*this, frames);
	else
		for (int i = 0; i < frames; i++)
			take_frame();
	if (frames && frame_quad_shown())
		draw_frame_quad();
}

int screen_device::claim_missed_frames()
{
	int const frames = m_frames_missed;
	m_frames_missed = 0;
	return (m_bitmaps[0].valid() && m_bitmaps[1].valid() && !m_visarea.empty()) ? frames : 0;
}

void screen_device::take_frame()
{
	if (!m_bitmaps[0].valid() || !m_bitmaps[1].valid() || m_visarea.empty())
		return;
	if (m_video_flags & SCREEN_FLAG_VARIABLE_WIDTH)
		for (int y = m_visarea.min_y; y <= m_visarea.max_y; y++)
			prepare_scanline_bitmap(y);
	draw_area(m_visarea);
	if (frame_quad_shown())
		hand_over_frame();
	m_changed = false;
}

void screen_device::take_frame_drawn_in(pixel_rect const &area)
{
	if (area == m_visarea || (m_video_flags & SCREEN_FLAG_VARIABLE_WIDTH) || m_screen_type != SCREEN_TYPE_RASTER)
	{
		take_frame();
		return;
	}
	if (!m_bitmaps[0].valid() || !m_bitmaps[1].valid() || m_visarea.empty())
		return;
	screen_frame_bitmap &frame = m_bitmaps[m_draw_index];
	bitmap_t &bitmap = *frame.live;
	int const right = bitmap.width() - 1, bottom = bitmap.height() - 1;
	pixel_rect const drawn = area & pixel_rect(0, right, 0, bottom);
	if (!drawn.empty())
		draw_area(drawn);
	// the resize after the frame's end: what the update function keeps in
	// the frame bitmap goes back to it first, and what the bitmap held is
	// known no more
	m_before_resize();
	++m_frame_bitmap_serial;
	pixel_rect const lit = frame.lit;
	if (drawn.empty())
		bitmap.fill(0);
	else
		for (pixel_rect const &outside : { pixel_rect(0, right, 0, drawn.min_y - 1), pixel_rect(0, right, drawn.max_y + 1, bottom),
				pixel_rect(0, drawn.min_x - 1, drawn.min_y, drawn.max_y), pixel_rect(drawn.max_x + 1, right, drawn.min_y, drawn.max_y) })
			if (pixel_rect const dark = outside & lit; !dark.empty())
				bitmap.fill(0, dark);
	frame.lit = drawn.empty() ? pixel_rect() : (lit & drawn);
	if (frame_quad_shown())
		hand_over_frame();
	m_changed = false;
}

void screen_device::render_up_to_beam()
{
	if (skip_drawing())
		return;

	int const v = beam_line();
	int const x = beam_pixel();
	if (v < m_last_partial_scan)
		return;
	if (v == m_last_partial_scan && x == m_partial_scan_x)
		return;

	if (v > m_last_partial_scan)
	{
		if (m_partial_scan_x == 0)
			render_up_to_line(v - 1);
		else
		{
			// the rest of the line left half-drawn
			int const line = m_last_partial_scan;
			pixel_rect clip = m_visarea;
			clip.min_x = std::max(clip.min_x, m_partial_scan_x);
			clip.min_y = std::max(clip.min_y, line);
			clip.max_y = std::min(clip.max_y, line);
			if (!clip.empty() && !(draw_piece(clip, line) & UPDATE_RESULT_UNCHANGED))
				m_changed = true;
			m_partial_scan_x = 0;
			m_last_partial_scan = line + 1;
			if (line + 1 < v)
				render_up_to_line(v - 1);
		}
	}

	// the start of the beam's line
	if (x > 0)
	{
		pixel_rect clip = m_visarea;
		clip.min_x = std::max(clip.min_x, m_partial_scan_x);
		clip.max_x = std::min(clip.max_x, x - 1);
		clip.min_y = std::max(clip.min_y, v);
		clip.max_y = std::min(clip.max_y, v);
		if (!clip.empty() && !(draw_piece(clip, v) & UPDATE_RESULT_UNCHANGED))
			m_changed = true;
	}

	m_partial_scan_x = x;
	m_last_partial_scan = v;
}

void screen_device::restart_partial_updates()
{
	m_last_partial_scan = 0;
	m_partial_scan_x = 0;
	m_partial_update_count = 0;
	if (m_first_scanline_timer)
		m_first_scanline_timer->arm(time_until_pos(0, 0));
}


//**************************************************************************
//  BITMAPS
//**************************************************************************

namespace {

// A bitmap that follows the screen's size keeps the pixels of the area its
// old and new sizes share and is black where it grows, whether or not the
// new size fits the memory it has: a resize that keeps the memory would
// otherwise show there whatever the memory held beyond the smaller size (a
// larger size's pixels, or another bitmap's that an update swapped in), and
// one that takes new memory would lose the shared area, so that what it
// shows would depend on the sizes and swaps before rather than on the
// picture.
void resize_keeping_pixels(bitmap_t &bitmap, int width, int height)
{
	int const old_width = bitmap.valid() ? bitmap.width() : 0;
	int const old_height = bitmap.valid() ? bitmap.height() : 0;
	if (old_width == width && old_height == height)
	{
		bitmap.resize(width, height);
		return;
	}
	int const pixel_bytes = bitmap.bpp() / 8;
	std::uint64_t const needed = std::uint64_t(std::max(width, 0)) * std::uint64_t(std::max(height, 0)) * std::uint64_t(pixel_bytes);
	if (bitmap.valid() && width == old_width && bitmap.rowpixels() == width && needed <= bitmap.allocation_size())
	{
		// the same rows in the same memory: the rows both sizes share stay
		// where they are, and only the rows it grows by are made black
		bitmap.resize(width, height);
		if (bitmap.valid() && height > old_height)
			bitmap.fill(0, pixel_rect(0, width - 1, old_height, height - 1));
		return;
	}
	// new memory comes cleared: then only the shared area is copied back
	bool const new_memory = needed > bitmap.allocation_size();
	std::size_t const row_bytes = std::size_t(std::min(old_width, width)) * pixel_bytes;
	int const rows = std::min(old_height, height);
	std::vector<u8> shared(row_bytes * std::size_t(std::max(rows, 0)));
	for (int y = 0; y < rows; y++)
		std::memcpy(&shared[std::size_t(y) * row_bytes], bitmap.raw_pixptr(y), row_bytes);
	bitmap.resize(width, height);
	if (!bitmap.valid())
		return;
	if (!new_memory)
		bitmap.fill(0);
	for (int y = 0; y < rows && row_bytes; y++)
		std::memcpy(bitmap.raw_pixptr(y), &shared[std::size_t(y) * row_bytes], row_bytes);
}

} // anonymous namespace

u32 screen_device::bitmap_format() const
{
	return m_update_ind16.isnull() ? BITMAP_FORMAT_RGB32 : BITMAP_FORMAT_IND16;
}

void screen_device::add_auto_resized_bitmap(bitmap_t &bitmap)
{
	m_auto_bitmaps.push_back(&bitmap);
	bitmap.allocate(m_width, m_height);
	if (m_palette.found() && m_palette->palette())
		bitmap.attach_palette(m_palette->palette());
}

void screen_device::resize_screen_bitmaps()
{
	if (m_screen_type == SCREEN_TYPE_VECTOR)
		return;

	m_before_resize();
	++m_frame_bitmap_serial;
	int const effwidth = std::max((m_video_flags & SCREEN_FLAG_VARIABLE_WIDTH) ? m_max_width : m_width, m_visarea.max_x + 1);
	int const effheight = std::max(m_height, m_visarea.max_y + 1);
	for (bitmap_t *bitmap : m_auto_bitmaps)
		resize_keeping_pixels(*bitmap, effwidth, effheight);
	// a frame bitmap holds its frame within the visible area it was drawn
	// in, and nothing outside it: where the new area shows more before the
	// next frame is drawn (a frame the frame skip leaves out), it is black
	for (auto &frame : m_bitmaps)
	{
		if (!frame.valid())
			continue;
		bitmap_t &bitmap = *frame.live;
		pixel_rect const drawn = m_drawn_area;
		int const right = bitmap.width() - 1, bottom = bitmap.height() - 1;
		if (drawn.empty())
		{
			bitmap.fill(0);
			frame.lit = pixel_rect();
			continue;
		}
		// only where it may be lit: what is black already stays so (a
		// switch of size to and fro would otherwise clear most of the
		// bitmap each time)
		pixel_rect const lit = frame.lit;
		for (pixel_rect const &outside : { pixel_rect(0, right, 0, drawn.min_y - 1), pixel_rect(0, right, drawn.max_y + 1, bottom),
				pixel_rect(0, drawn.min_x - 1, drawn.min_y, drawn.max_y), pixel_rect(drawn.max_x + 1, right, drawn.min_y, drawn.max_y) })
			if (pixel_rect const dark = outside & lit; !dark.empty())
				bitmap.fill(0, dark);
		frame.lit = lit & drawn & pixel_rect(0, right, 0, bottom);
	}
	m_drawn_area = m_visarea;

	if (m_palette.found() && m_palette->palette())
		for (auto &frame : m_bitmaps)
			if (frame.live)
				frame.live->attach_palette(m_palette->palette());

	for (int i = 0; i < 2; i++)
		assign_texture(i);

	update_scanline_bitmap_count();
}

// A frame bitmap's pixels may move to other memory from one hand-over to
// the next (an update function may give the screen the memory it drew
// into), and a renderer keeps what it uploaded by the memory's address and
// the texture's sequence number.  A texture handed a frame gets a number
// above any the other has handed out, so that memory shown by one texture
// and then by the other is always uploaded again.  (Only the texture shown
// hands out numbers between hand-overs.)
void screen_device::assign_texture(int index)
{
	render_texture *const texture = m_textures[index];
	if (!texture || !m_bitmaps[index].live)
		return;
	texture->assign_bitmap(*m_bitmaps[index].live, m_visarea, texture_format(m_bitmaps[index].texformat));
	if (render_texture const *const other = m_textures[index ^ 1])
		while (texture->sequence() <= other->sequence())
			texture->next_sequence();
}

void screen_device::update_scanline_bitmap_count()
{
	if (!(m_video_flags & SCREEN_FLAG_VARIABLE_WIDTH))
		return;

	int const width = std::max(m_max_width, m_visarea.max_x + 1);
	std::size_t const height = std::size_t(std::max(m_height, m_visarea.max_y + 1));
	std::size_t const count = m_line_widths.size();
	if (count >= height)
	{
		for (auto &list : m_line_bitmaps)
			list.resize(height);
		m_line_widths.resize(height);
	}
	else
	{
		bool const indexed = !m_update_ind16.isnull();
		for (std::size_t i = count; i < height; i++)
		{
			for (auto &list : m_line_bitmaps)
			{
				std::unique_ptr<bitmap_t> line;
				if (indexed)
					line = std::make_unique<bitmap_ind16>(width, 1);
				else
					line = std::make_unique<bitmap_rgb32>(width, 1);
				list.push_back(std::move(line));
			}
			m_line_widths.push_back(width);
		}
	}
}

void screen_device::prepare_scanline_bitmap(int line)
{
	if (line < 0 || std::size_t(line) >= m_line_widths.size())
		return;
	int const width = std::max(m_max_width, m_visarea.max_x + 1);
	if (m_line_widths[line] != width)
	{
		m_line_bitmaps[m_draw_index][line]->resize(width, 1);
		m_line_widths[line] = width;
	}
}

void screen_device::compose_scanline_bitmaps()
{
	screen_frame_bitmap &dest = m_bitmaps[m_show_index];
	if (!dest.valid())
		return;
	dest.note_drawn(pixel_rect(0, dest.live->width() - 1, 0, dest.live->height() - 1));
	int const dw = std::max(m_max_width, m_visarea.max_x + 1);
	int const rows = std::min<int>(dest.live->height(), int(m_line_widths.size()));
	u64 const end = u64(dw) << 15;
	for (int y = 0; y < rows; y++)
	{
		bitmap_t &source = *m_line_bitmaps[m_draw_index][y];
		// the step in 64 bits, so wide lines cannot overflow it
		u64 const step = (u64(m_line_widths[y]) << 15) / u64(dw);
		if (!step)
			continue;
		if (dest.format == BITMAP_FORMAT_RGB32)
		{
			u32 const *src = static_cast<u32 const *>(source.raw_pixptr(0));
			u32 *dst = static_cast<u32 *>(dest.live->raw_pixptr(y));
			for (u64 x = 0; x < end; x += step)
				*dst++ = src[x >> 15];
		}
		else
		{
			u16 const *src = static_cast<u16 const *>(source.raw_pixptr(0));
			u16 *dst = static_cast<u16 *>(dest.live->raw_pixptr(y));
			for (u64 x = 0; x < end; x += step)
				*dst++ = src[x >> 15];
		}
	}
}

bool screen_device::frame_quad_shown() const
{
	return m_container && machine().render().screen_visible_in_any_target(*this) && m_screen_type != SCREEN_TYPE_VECTOR && !(m_video_flags & SCREEN_FLAG_SELF_RENDER);
}

void screen_device::hand_over_frame()
{
	if (m_video_flags & SCREEN_FLAG_VARIABLE_WIDTH)
		compose_scanline_bitmaps();
	assign_texture(m_draw_index);
	m_show_index = m_draw_index;
	m_draw_index = 1 - m_draw_index;
}

void screen_device::draw_frame_quad()
{
	u8 const dim = 0xff - m_brightness;
	rgb_t color = m_color;
	color.set_r(u8(std::max(0, int(color.r()) - dim)));
	color.set_g(u8(std::max(0, int(color.g()) - dim)));
	color.set_b(u8(std::max(0, int(color.b()) - dim)));

	m_container->clear_items();
	m_container->draw_quad(0.0f, 0.0f, 1.0f, 1.0f, color, m_textures[m_show_index], PRIMFLAG_SCREENTEX_MASK);
}

bool screen_device::submit_frame_quad()
{
	if (frame_quad_shown())
	{
		if (!machine().video().skip_this_frame() && m_changed)
			hand_over_frame();
		draw_frame_quad();
	}

	bool const result = m_changed;
	m_changed = false;
	return result;
}

rgb_t screen_device::adjusted_color(u32 value) const
{
	color_palette *const palette = m_palette.found() ? m_palette->palette() : nullptr;
	if (!palette || value >= palette->max_index())
		return rgb_t::black();
	return palette->entry_list_adjusted()[value];
}

u32 screen_device::pixel(s32 x, s32 y)
{
	screen_frame_bitmap &frame = m_bitmaps[m_draw_index];
	if (!frame.valid() || x < 0 || y < 0 || x >= frame.live->width() || y >= frame.live->height())
		return 0;
	bool const variable = (m_video_flags & SCREEN_FLAG_VARIABLE_WIDTH) && std::size_t(y) < m_line_widths.size();
	if (frame.format == BITMAP_FORMAT_IND16)
	{
		u16 const value = variable
				? (x < m_line_bitmaps[m_draw_index][y]->width() ? *static_cast<u16 const *>(m_line_bitmaps[m_draw_index][y]->raw_pixptr(0, x)) : 0)
				: frame.ind16.pix(y, x);
		return adjusted_color(value);
	}
	if (frame.format == BITMAP_FORMAT_RGB32)
	{
		if (variable)
			return (x < m_line_bitmaps[m_draw_index][y]->width()) ? *static_cast<u32 const *>(m_line_bitmaps[m_draw_index][y]->raw_pixptr(0, x)) : 0;
		return frame.rgb32.pix(y, x);
	}
	return 0;
}

void screen_device::pixels(u32 *buffer)
{
	screen_frame_bitmap &frame = m_bitmaps[m_draw_index];
	if (!frame.valid() || (frame.format != BITMAP_FORMAT_IND16 && frame.format != BITMAP_FORMAT_RGB32))
		return;
	for (int y = m_visarea.min_y; y <= m_visarea.max_y; y++)
		for (int x = m_visarea.min_x; x <= m_visarea.max_x; x++)
			*buffer++ = pixel(x, y);
}

u32 screen_device::update_bitmap(bitmap_rgb32 &bitmap, pixel_rect const &cliprect)
{
	if (m_update_rgb32.isnull())
		return 0;
	return m_update_rgb32(*this, bitmap, cliprect);
}


//**************************************************************************
//  BURN-IN AND OVERLAY
//**************************************************************************

void screen_device::sample_burnin()
{
	screen_frame_bitmap &frame = m_bitmaps[m_show_index];
	if (!m_burnin_map.valid() || !frame.valid())
		return;

	int const srcwidth = frame.live->width();
	int const srcheight = frame.live->height();
	int const dstwidth = m_burnin_map.width();
	int const dstheight = m_burnin_map.height();
	u32 const xstep = u32((u64(srcwidth) << 16) / dstwidth);
	u32 const ystep = u32((u64(srcheight) << 16) / dstheight);
	u32 const r1 = u32(std::rand());
	u32 const r2 = u32(std::rand());
	u32 const xstart = u32(u64(xstep) * (r1 % 32767) / 32767);
	u32 const ystart = u32(u64(ystep) * (r2 % 32767) / 32767);
	bool const variable = (m_video_flags & SCREEN_FLAG_VARIABLE_WIDTH) != 0;

	for (int y = 0; y < dstheight; y++)
	{
		u32 const srcy = (ystart + u32(y) * ystep) >> 16;
		if (int(srcy) >= srcheight)
			continue;
		u64 *dst = &m_burnin_map.pix(y, 0);
		bitmap_t const &row = (variable && srcy < m_line_widths.size()) ? *m_line_bitmaps[m_show_index][srcy] : *frame.live;
		int const rowindex = (variable && srcy < m_line_widths.size()) ? 0 : int(srcy);
		for (int x = 0; x < dstwidth; x++)
		{
			u32 const srcx = (xstart + u32(x) * xstep) >> 16;
			if (int(srcx) >= row.width())
				continue;
			rgb_t color;
			if (frame.format == BITMAP_FORMAT_RGB32)
				color = row_of<u32>(row, rowindex)[srcx];
			else
				color = adjusted_color(row_of<u16>(row, rowindex)[srcx]);
			dst[x] += color.r() + color.g() + color.b();
		}
	}
}

void screen_device::write_burnin_snapshot()
{
	if (!m_burnin_map.valid())
		return;

	int const srcwidth = m_burnin_map.width();
	int const srcheight = m_burnin_map.height();
	int const x0 = int(s64(m_visarea.min_x) * srcwidth / m_width);
	int const x1 = int(s64(m_visarea.max_x) * srcwidth / m_width);
	int const y0 = int(s64(m_visarea.min_y) * srcheight / m_height);
	int const y1 = int(s64(m_visarea.max_y) * srcheight / m_height);
	int const width = x1 - x0 + 1;
	int const height = y1 - y0 + 1;
	if (width <= 0 || height <= 0)
		return;
	bitmap_argb32 finalmap(width, height);

	u32 const xstep = u32((u64(srcwidth) << 16) / width);
	u32 const ystep = u32((u64(srcheight) << 16) / height);

	u64 minval = ~u64(0), maxval = 0;
	for (int y = 0; y < srcheight; y++)
		for (int x = 0; x < srcwidth; x++)
		{
			minval = std::min(minval, m_burnin_map.pix(y, x));
			maxval = std::max(maxval, m_burnin_map.pix(y, x));
		}
	if (minval == maxval)
		return;

	// the most worn pixels come out darkest
	for (int y = 0; y < height; y++)
	{
		u64 const *src = &m_burnin_map.pix(int((u64(y) * ystep) >> 16), 0);
		u32 *dst = &finalmap.pix(y, 0);
		for (int x = 0; x < width; x++)
		{
			u8 const level = u8((maxval - src[(u64(x) * xstep) >> 16]) * 255 / (maxval - minval));
			dst[x] = rgb_t(0xff, level, level, level);
		}
	}

	emu_file file(machine().options().snapshot_directory(), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS | OPEN_FLAG_REPLACE_WHOLE);
	std::string tagname = tag();
	if (!tagname.empty() && tagname[0] == ':')
		tagname.erase(0, 1);
	std::string const filename = util::string_format("%s/burnin-%s.png", machine().basename(), tagname);
	if (std::error_condition const err = file.open(filename))
	{
		report_lost_output("Error creating burn-in image %s (%s)\n", filename, osd_error_text(err));
		return;
	}

	png_image_info pnginfo;
	pnginfo.append_text_chunk("Software", util::string_format("%s %s", application_name(), build_version_string()));
	pnginfo.append_text_chunk("System", util::string_format("%s %s", machine().system().manufacturer, machine().system().type.fullname));
	std::error_condition const err = write_png_image(static_cast<util::core_file &>(file), &pnginfo, finalmap, 0, nullptr);
	if (err)
	{
		// a half-written picture is worse than none; one that was there
		// stays
		file.discard();
		report_lost_output("Error writing burn-in image %s (%s)\n", filename, osd_error_text(err));
	}
}

void screen_device::load_effect_overlay(char const *name)
{
	std::string fullname(name);
	std::size_t const dot = fullname.find_last_of('.');
	if (dot != std::string::npos)
		fullname.erase(dot);
	fullname += ".png";

	m_overlay_bitmap.reset();

	emu_file file(machine().options().art_path(), OPEN_FLAG_FOR_READ);
	if (!file.open(fullname))
	{
		load_png_into_argb(m_overlay_bitmap, static_cast<util::core_file &>(file));
		file.close();
	}

	if (m_overlay_bitmap.valid())
	{
		if (m_container)
			m_container->replace_overlay(&m_overlay_bitmap);
	}
	else
		osd_print_warning("Unable to load effect PNG file '%s'\n", fullname);
}


//**************************************************************************
//  SVG SCREENS
//**************************************************************************

namespace {

// past this many cached images, further overlaps of overlaps are left out:
// a document of many keys that all overlap each other would otherwise need
// an image for every combination
constexpr std::size_t MAX_SVG_CACHE_ENTRIES = 16384;

// a float coordinate in pixels as an int limited to 0..high
int svg_pixel(double value, int high)
{
	if (!(value > 0.0))
		return 0;
	if (value >= double(high))
		return high;
	return int(value);
}

} // anonymous namespace

svg_screen_renderer::svg_screen_renderer(std::string_view region_name, u8 const *data, std::size_t length)
	: m_rasterizer(std::make_unique<util::svg_rasterizer>())
{
	std::string const text(reinterpret_cast<char const *>(data), data ? length : 0);
	m_image = util::svg_image::parse(text, "px", 72.0f);
	if (!m_image)
		throw emu_fatalerror("SVG region \"%s\" does not parse: %s\n", region_name, util::svg_image::last_error());
	if (!(m_image->width > 0.0f) || !(m_image->height > 0.0f))
		throw emu_fatalerror("SVG region \"%s\" has no width or height\n", region_name);

	// a key is the title text that shapes share
	for (std::size_t i = 0; i < m_image->shapes.size(); i++)
	{
		std::string const &title = m_image->shapes[i].title;
		if (title.empty())
			continue;
		auto const [found, added] = m_key_ids.try_emplace(title, m_key_count);
		if (added)
		{
			m_key_shapes.emplace_back();
			++m_key_count;
		}
		m_key_shapes[found->second].push_back(int(i));
	}
	m_key_state.assign(m_key_count, 0);

	osd_print_verbose("Parsed SVG '%s', aspect ratio %f\n", region_name, double(m_image->height ? m_image->width / m_image->height : 0.0f));
}

svg_screen_renderer::~svg_screen_renderer()
{
}

void svg_screen_renderer::output_changed(char const *outname, s32 value, void *param)
{
	static_cast<svg_screen_renderer *>(param)->set_key_state(outname ? outname : "", value);
}

void svg_screen_renderer::set_key_state(std::string_view name, s32 value)
{
	auto const found = m_key_ids.find(std::string(name));
	if (found != m_key_ids.end())
		m_key_state[found->second] = (value != 0);
}

void svg_screen_renderer::rasterize_state(std::vector<u32> &dest, std::vector<u8> const &states)
{
	for (int key = 0; key < m_key_count; key++)
		for (int shape : m_key_shapes[key])
			m_image->shapes[shape].visible = states[key] != 0;
	u8 *const bytes = reinterpret_cast<u8 *>(dest.data());
	m_rasterizer->rasterize(*m_image, 0.0f, 0.0f, float(m_scale), bytes, m_sx, m_sy, m_sx * 4);

	// R, G, B, A bytes to opaque xRGB, weighted by the coverage
	for (std::size_t i = 0; i < dest.size(); i++)
	{
		u8 const *const p = bytes + i * 4;
		u32 const a = p[3];
		u32 r = p[0], g = p[1], b = p[2];
		if (a != 255)
		{
			r = r * a / 255;
			g = g * a / 255;
			b = b * a / 255;
		}
		dest[i] = 0xff000000 | (r << 16) | (g << 8) | b;
	}
}

std::vector<svg_screen_renderer::key_bounds> svg_screen_renderer::compute_key_bounds() const
{
	// the end column and row are exclusive, so they may reach the width and
	// height: a shape on the right or bottom edge keeps its last pixels
	std::vector<key_bounds> result(m_key_count, key_bounds{ -1, -1, -1, -1 });
	for (int key = 0; key < m_key_count; key++)
	{
		bool first = true;
		for (int index : m_key_shapes[key])
		{
			float const *const bounds = m_image->shapes[index].bounds;
			key_bounds const box{
				svg_pixel(std::floor(bounds[0] * m_scale), m_sx - 1),
				svg_pixel(std::floor(bounds[1] * m_scale), m_sy - 1),
				svg_pixel(std::ceil(bounds[2] * m_scale) + 1.0, m_sx),
				svg_pixel(std::ceil(bounds[3] * m_scale) + 1.0, m_sy) };
			key_bounds &k = result[key];
			if (first)
				k = box;
			else
			{
				k.x0 = std::min(k.x0, box.x0);
				k.y0 = std::min(k.y0, box.y0);
				k.x1 = std::max(k.x1, box.x1);
				k.y1 = std::max(k.y1, box.y1);
			}
			first = false;
		}
	}
	return result;
}

void svg_screen_renderer::extract_difference(std::vector<u32> const &rendering, key_bounds const &box, cached_image &entry) const
{
	int min_x = box.x1, min_y = box.y1, max_x = -1, max_y = -1;
	for (int y = std::max(box.y0, 0); y < box.y1; y++)
		for (int x = std::max(box.x0, 0); x < box.x1; x++)
		{
			std::size_t const at = std::size_t(y) * m_sx + x;
			if (rendering[at] != m_background[at])
			{
				min_x = std::min(min_x, x);
				max_x = std::max(max_x, x);
				min_y = std::min(min_y, y);
				max_y = std::max(max_y, y);
			}
		}

	entry.image.clear();
	if (max_x < 0)
	{
		entry.x = entry.y = entry.width = entry.height = 0;
		return;
	}
	entry.x = min_x;
	entry.y = min_y;
	entry.width = max_x - min_x + 1;
	entry.height = max_y - min_y + 1;
	entry.image.assign(std::size_t(entry.width) * entry.height, 0);
	for (int y = 0; y < entry.height; y++)
		for (int x = 0; x < entry.width; x++)
		{
			std::size_t const at = std::size_t(y + min_y) * m_sx + (x + min_x);
			if (rendering[at] != m_background[at])
				entry.image[std::size_t(y) * entry.width + x] = rendering[at];
		}
}

bool svg_screen_renderer::find_conflict_area(int entry, int key, key_bounds &box) const
{
	cached_image const &a = m_cache[entry];
	cached_image const &b = m_cache[key];
	int const x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.width, b.x + b.width);
	int const y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.height, b.y + b.height);
	if (!a.width || !a.height || !b.width || !b.height || x0 >= x1 || y0 >= y1)
		return false;

	bool found = false;
	for (int y = y0; y < y1; y++)
		for (int x = x0; x < x1; x++)
		{
			u32 const pa = a.image[std::size_t(y - a.y) * a.width + (x - a.x)];
			u32 const pb = b.image[std::size_t(y - b.y) * b.width + (x - b.x)];
			if (pa && pb && pa != pb)
			{
				if (!found)
					box = key_bounds{ x, y, x, y };
				box.x0 = std::min(box.x0, x);
				box.y0 = std::min(box.y0, y);
				box.x1 = std::max(box.x1, x);
				box.y1 = std::max(box.y1, y);
				found = true;
			}
		}
	return found;
}

void svg_screen_renderer::rebuild_cache()
{
	++m_rebuilds;
	m_cache.clear();
	std::vector<u32> scratch(std::size_t(m_sx) * m_sy, 0);
	std::vector<u8> states(m_key_count, 0);
	rasterize_state(m_background, states);

	// every entry's keys and box: single keys first, overlaps after them
	std::vector<key_bounds> boxes = compute_key_bounds();
	std::vector<std::vector<int>> keys(m_key_count);
	std::vector<int> parents(m_key_count, -1);
	for (int key = 0; key < m_key_count; key++)
		keys[key].push_back(key);
	m_cache.resize(m_key_count);

	auto const overlap = [] (key_bounds const &a, key_bounds const &b)
	{
		return !(a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0);
	};

	// batches of entries whose boxes do not overlap share one rasterisation
	auto const greedy = [&] (std::vector<int> set, auto const &build)
	{
		while (!set.empty())
		{
			std::vector<int> batch, rest;
			for (int entry : set)
			{
				bool const clash = std::any_of(batch.begin(), batch.end(), [&] (int other) { return overlap(boxes[entry], boxes[other]); });
				(clash ? rest : batch).push_back(entry);
			}
			for (int entry : batch)
				for (int key : keys[entry])
					states[key] = 1;
			rasterize_state(scratch, states);
			for (int entry : batch)
				for (int key : keys[entry])
					states[key] = 0;
			for (int entry : batch)
				build(entry);
			set = std::move(rest);
		}
	};

	std::vector<int> all(m_key_count);
	for (int key = 0; key < m_key_count; key++)
		all[key] = key;
	greedy(all, [&] (int key) { extract_difference(scratch, boxes[key], m_cache[key]); });

	// overlaps where keys that are on together draw other colours than
	// either alone; each cycle extends the previous cycle's entries by one
	// higher key
	bool limited = false;
	int first = 0, last = m_key_count;
	for (;;)
	{
		std::vector<int> created;
		for (int entry = first; entry < last - 1; entry++)
			for (int key = keys[entry].back() + 1; key < m_key_count; key++)
			{
				key_bounds box;
				if (!find_conflict_area(entry, key, box))
					continue;
				if (std::size_t(last) + created.size() >= MAX_SVG_CACHE_ENTRIES)
				{
					limited = true;
					continue;
				}
				int const n = last + int(created.size());
				created.push_back(n);
				parents.push_back(entry);
				keys.push_back(keys[entry]);
				keys.back().push_back(key);
				boxes.push_back(box);
				m_cache[entry].pairs.emplace_back(key, n);
			}
		if (created.empty())
			break;

		m_cache.resize(std::size_t(last) + created.size());
		greedy(created, [&] (int entry)
		{
			cached_image &image = m_cache[entry];
			cached_image const &parent = m_cache[parents[entry]];
			cached_image const &single = m_cache[keys[entry].back()];
			key_bounds const &box = boxes[entry];
			image.x = box.x0;
			image.y = box.y0;
			image.width = box.x1 - box.x0 + 1;
			image.height = box.y1 - box.y0 + 1;
			image.image.assign(std::size_t(image.width) * image.height, 0);
			auto const pixel_of = [] (cached_image const &from, int x, int y) -> u32
			{
				if (x < from.x || y < from.y || x >= from.x + from.width || y >= from.y + from.height)
					return 0;
				return from.image[std::size_t(y - from.y) * from.width + (x - from.x)];
			};
			for (int y = box.y0; y <= box.y1; y++)
				for (int x = box.x0; x <= box.x1; x++)
				{
					u32 const pp = pixel_of(parent, x, y), pk = pixel_of(single, x, y);
					if (pp && pk && pp != pk)
						image.image[std::size_t(y - box.y0) * image.width + (x - box.x0)] = scratch[std::size_t(y) * m_sx + x];
				}
		});
		first = last;
		last = int(m_cache.size());
	}
	if (limited)
		osd_print_warning("SVG screen: too many overlapping keys; only the first %d overlap images are kept\n", int(MAX_SVG_CACHE_ENTRIES - m_key_count));

	// a frame never grows the queue past the number of entries
	m_queue.clear();
	m_queue.reserve(m_cache.size());
}

u32 svg_screen_renderer::render(screen_device *screen, bitmap_rgb32 &bitmap, pixel_rect const &clip)
{
	if (!bitmap.valid())
		return 0;
	if (bitmap.width() != m_sx || bitmap.height() != m_sy)
	{
		m_sx = bitmap.width();
		m_sy = bitmap.height();
		m_scale = std::min(double(m_sy) / double(m_image->height), double(m_sx) / double(m_image->width));
		m_background.assign(std::size_t(m_sx) * m_sy, 0);
		rebuild_cache();
	}

	// per-frame hot path: the background, then the images of the keys that
	// are on and of their overlaps
	for (int y = 0; y < m_sy; y++)
		std::copy_n(&m_background[std::size_t(y) * m_sx], m_sx, &bitmap.pix(y));

	m_queue.clear();
	for (int key = 0; key < m_key_count; key++)
		if (m_key_state[key])
			m_queue.push_back(key);
	for (std::size_t next = 0; next < m_queue.size(); next++)
	{
		cached_image const &entry = m_cache[m_queue[next]];
		for (int row = 0; row < entry.height; row++)
		{
			u32 const *src = &entry.image[std::size_t(row) * entry.width];
			u32 *dst = &bitmap.pix(entry.y + row, entry.x);
			for (int col = 0; col < entry.width; col++)
				if (src[col])
					dst[col] = src[col];
		}
		for (auto const &[key, follow] : entry.pairs)
			if (m_key_state[key])
				m_queue.push_back(follow);
	}
	return 0;
}
