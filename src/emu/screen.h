// The screen device: one emulated display.  A video chip or a system driver
// draws the picture into it through a screen-update function; the screen
// knows where the electron beam is at any emulated moment, raises VBLANK
// and scanline events on the scheduler, keeps two frame bitmaps (one being
// drawn, one shown) and at the end of each frame hands the finished bitmap
// to the render system as one textured quad in its own container.  The
// first screen of the device tree is the primary screen: its VBLANK drives
// the video manager's frame update.
#pragma once

#include "device/devcb.h"
#include "device/devdelegate.h"
#include "device/devfind.h"
#include "device/device.h"
#include "device/xtal.h"
#include "display/dipalette.h"

#include "bitmap.h"
#include "notifier.h"
#include "runtime/consumers.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace util { class svg_image; class svg_rasterizer; }

class scheduler_timer;
class render_container;
class render_texture;
class screen_device;

// called at the start (true) and at the end (false) of each VBLANK
using vblank_state_delegate = delegate<void (screen_device &, bool)>;

// draws the screen's picture into the bitmap, within the clip rectangle;
// returns UPDATE_RESULT_UNCHANGED when nothing changed
using screen_update_ind16_delegate = emu::device_delegate<u32 (screen_device &, bitmap_ind16 &, pixel_rect const &)>;
using screen_update_rgb32_delegate = emu::device_delegate<u32 (screen_device &, bitmap_rgb32 &, pixel_rect const &)>;

enum screen_type_enum : u32
{
	SCREEN_TYPE_INVALID = 0,
	SCREEN_TYPE_RASTER,
	SCREEN_TYPE_VECTOR,
	SCREEN_TYPE_LCD,
	SCREEN_TYPE_SVG
};

// video flags the screen acts on
constexpr u32 SCREEN_FLAG_UPDATE_AFTER_VBLANK = 0x0004;  // the frame update runs at VBLANK end
constexpr u32 SCREEN_FLAG_SELF_RENDER = 0x0008;          // no frame quad of the screen's own
constexpr u32 SCREEN_FLAG_ALWAYS_UPDATE = 0x0080;        // draw even when skipped or not shown
constexpr u32 SCREEN_FLAG_PER_SCANLINE_UPDATE = 0x0100;  // draw each line as the beam leaves it
constexpr u32 SCREEN_FLAG_VARIABLE_WIDTH = 0x0200;       // every line has its own width

// bit 0 of an update function's result: nothing changed in the drawn area
constexpr u32 UPDATE_RESULT_UNCHANGED = 0x1;

// orientation flags
constexpr int ORIENTATION_FLIP_X = 0x1;
constexpr int ORIENTATION_FLIP_Y = 0x2;
constexpr int ORIENTATION_SWAP_XY = 0x4;

// reduces a ratio in place by its greatest common divisor
void reduce_ratio(u32 &numerator, u32 &denominator);

DECLARE_DEVICE_TYPE(SCREEN, screen_device)


// The picture of an SVG screen: a vector drawing whose shapes are switched
// on and off by named outputs.  A shape's key is the text of its <title>;
// shapes without one always show.  The drawing is rasterised once per size
// into a background (every key off), one difference image per key, and
// images of the pixels where keys that are on together overlap; a frame is
// then a copy of the background and a few small blits.
class svg_screen_renderer
{
public:
	// parses the document; one that does not parse, or has no width or
	// height, is a fatal error
	svg_screen_renderer(std::string_view region_name, u8 const *data, std::size_t length);
	~svg_screen_renderer();

	// draws the whole picture into the bitmap (the screen and the clip are
	// not used);
	// returns 0
	u32 render(screen_device *screen, bitmap_rgb32 &bitmap, pixel_rect const &clip);

	// the output manager's callback for every output change
	static void output_changed(char const *outname, s32 value, void *param);
	// switches the key of that name; names that are no key are ignored
	void set_key_state(std::string_view name, s32 value);

	// inspection
	int key_count() const { return m_key_count; }
	std::size_t cache_entries() const { return m_cache.size(); }
	u32 rebuild_count() const { return m_rebuilds; }

private:
	struct cached_image
	{
		int x = 0, y = 0, width = 0, height = 0;
		std::vector<u32> image;
		std::vector<std::pair<int, int>> pairs;     // (key, entry) pairs continuing this entry
	};

	struct key_bounds
	{
		int x0, y0, x1, y1;
	};

	void rasterize_state(std::vector<u32> &dest, std::vector<u8> const &states);
	std::vector<key_bounds> compute_key_bounds() const;
	void extract_difference(std::vector<u32> const &rendering, key_bounds const &box, cached_image &entry) const;
	bool find_conflict_area(int entry, int key, key_bounds &box) const;
	void rebuild_cache();

	std::unique_ptr<util::svg_image> m_image;
	std::unique_ptr<util::svg_rasterizer> m_rasterizer;
	std::vector<u8> m_key_state;
	std::vector<std::vector<int>> m_key_shapes;     // shape indices of each key
	std::unordered_map<std::string, int> m_key_ids;
	int m_key_count = 0;
	int m_sx = 0, m_sy = 0;
	double m_scale = 1.0;
	std::vector<u32> m_background;
	std::vector<cached_image> m_cache;
	std::vector<int> m_queue;
	u32 m_rebuilds = 0;
};

class screen_device : public device_t
{
public:
	screen_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	~screen_device();

	//----------------------------------------------------------------------
	// configuration, before the machine starts
	//----------------------------------------------------------------------

	screen_device &set_type(screen_type_enum type) { m_screen_type = type; return *this; }
	// raw timing from a pixel clock: totals and blanking edges in pixels
	// and lines; an hbstart of 0 means the blanking starts at htotal
	screen_device &set_raw(u32 pixclock, u16 htotal, u16 hbend, u16 hbstart, u16 vtotal, u16 vbend, u16 vbstart);
	screen_device &set_raw(crystal_value const &xtal, u16 htotal, u16 hbend, u16 hbstart, u16 vtotal, u16 vbend, u16 vbstart);
	screen_device &set_refresh(attoseconds_t period) { m_refresh_period = period; return *this; }
	screen_device &set_refresh_hz(double hz) { m_refresh_period = attoseconds_t(1e18 / hz); return *this; }
	screen_device &set_refresh_hz(u32 hz) { m_refresh_period = ATTOSECONDS_PER_SECOND / hz; return *this; }
	screen_device &set_vblank_time(attoseconds_t time) { m_vblank_duration = time; m_legacy_vblank_time = true; return *this; }
	screen_device &set_size(int width, int height) { m_width = width; m_height = height; return *this; }
	screen_device &set_visible_area(int minx, int maxx, int miny, int maxy) { m_visarea.set(minx, maxx, miny, maxy); return *this; }
	screen_device &set_visarea(int minx, int maxx, int miny, int maxy) { return set_visible_area(minx, maxx, miny, maxy); }
	screen_device &set_palette_tag(char const *tag) { m_palette.retarget(tag); m_palette_configured = true; return *this; }
	screen_device &set_video_flags(u32 flags) { m_video_flags = flags; return *this; }
	screen_device &set_physical_aspect(u32 x, u32 y) { m_physical_aspect = { x, y }; return *this; }
	screen_device &set_orientation(int orientation) { m_orientation = orientation; return *this; }
	screen_device &set_default_position(float xscale, float xoffset, float yscale, float yoffset)
	{
		m_xscale = xscale; m_xoffset = xoffset; m_yscale = yscale; m_yoffset = yoffset;
		return *this;
	}
	screen_device &set_svg_region(char const *tag) { m_svg_region_tag = tag ? tag : ""; return *this; }

	// the update function: a member of the device being configured, bound
	// to it by name when the machine starts; setting one form clears the other
	template <class C>
	screen_device &set_screen_update(u32 (C::*func)(screen_device &, bitmap_rgb32 &, pixel_rect const &), char const *name)
	{
		m_update_rgb32 = screen_update_rgb32_delegate(configuring_device(), nullptr, func, name);
		m_update_ind16 = screen_update_ind16_delegate();
		return *this;
	}
	template <class C>
	screen_device &set_screen_update(u32 (C::*func)(screen_device &, bitmap_ind16 &, pixel_rect const &), char const *name)
	{
		m_update_ind16 = screen_update_ind16_delegate(configuring_device(), nullptr, func, name);
		m_update_rgb32 = screen_update_rgb32_delegate();
		return *this;
	}
	// a member of a named device
	template <class C>
	screen_device &set_screen_update(char const *tag, u32 (C::*func)(screen_device &, bitmap_rgb32 &, pixel_rect const &), char const *name)
	{
		m_update_rgb32 = screen_update_rgb32_delegate(configuring_device(), tag, func, name);
		m_update_ind16 = screen_update_ind16_delegate();
		return *this;
	}
	screen_device &set_screen_update(screen_update_rgb32_delegate &&callback)
	{
		m_update_rgb32 = std::move(callback);
		m_update_ind16 = screen_update_ind16_delegate();
		return *this;
	}
	screen_device &set_screen_update(screen_update_ind16_delegate &&callback)
	{
		m_update_ind16 = std::move(callback);
		m_update_rgb32 = screen_update_rgb32_delegate();
		return *this;
	}

	// driven 1 at VBLANK start and 0 at its end
	auto screen_vblank() { return m_vblank_line.bind(); }
	// given the line number at every scanline tick
	auto scanline() { return m_scanline_callback.bind(); }

	//----------------------------------------------------------------------
	// settings and state
	//----------------------------------------------------------------------

	screen_type_enum screen_type() const { return m_screen_type; }
	int orientation() const { return m_orientation; }
	// the position adjustments of the picture
	float xoffset() const { return m_xoffset; }
	float yoffset() const { return m_yoffset; }
	float xscale() const { return m_xscale; }
	float yscale() const { return m_yscale; }
	// whether the timing came from a vertical blanking time rather than raw values
	bool legacy_vblank_time() const { return m_legacy_vblank_time; }
	std::pair<u32, u32> physical_aspect() const { return m_physical_aspect; }
	std::pair<u32, u32> display_aspect() const;
	int width() const { return m_width; }
	int height() const { return m_height; }
	int max_width() const { return m_max_width; }
	pixel_rect const &visible_area() const { return m_visarea; }
	pixel_rect const &cliprect() const { return m_bitmaps[0].live ? m_bitmaps[0].live->cliprect() : m_visarea; }
	attoseconds_t refresh_attoseconds() const { return m_refresh_period; }
	attoseconds_t vblank_duration() const { return m_vblank_duration; }
	attotime frame_period() const { return attotime(0, m_frame_period); }
	attoseconds_t frame_period_attoseconds() const { return m_frame_period; }
	attoseconds_t scan_period() const { return m_scantime; }
	attoseconds_t pixel_period() const { return m_pixeltime; }
	attoseconds_t vblank_period() const { return m_vblank_period; }
	u64 frame_number() const { return m_frame_number; }
	bool primary() const { return m_primary; }
	u32 video_flags() const { return m_video_flags; }
	render_container *container() const { return m_container; }
	void set_container(render_container *container) { m_container = container; }
	device_palette_interface *palette() const { return m_palette.target(); }
	bool has_palette() const { return m_palette.found(); }
	u32 unique_id() const { return m_unique_id; }
	u32 partial_update_count() const { return m_partial_update_count; }
	s32 last_partial_scan() const { return m_last_partial_scan; }
	s32 partial_scan_x() const { return m_partial_scan_x; }
	screen_update_ind16_delegate const &screen_update_ind16() const { return m_update_ind16; }
	screen_update_rgb32_delegate const &screen_update_rgb32() const { return m_update_rgb32; }
	bool has_screen_update() const { return !m_update_ind16.isnull() || !m_update_rgb32.isnull(); }

	// the frame quad's colour and brightness
	rgb_t color() const { return m_color; }
	void set_color(rgb_t color) { m_color = color; }
	u8 brightness() const { return m_brightness; }
	void set_brightness(u8 brightness) { m_brightness = brightness; }

	//----------------------------------------------------------------------
	// run time: timing
	//----------------------------------------------------------------------

	// reconfigures geometry and timing while the machine runs; a size or a
	// period that cannot be timed is a fatal error naming the screen
	void set_timing(int width, int height, pixel_rect const &visarea, attoseconds_t frame_period);

	// the beam
	int beam_line() const;
	int beam_pixel() const;
	attotime time_until_pos(int line, int pixel = 0) const;
	attotime time_until_vblank_start() const { return time_until_pos(m_visarea.max_y + 1); }
	attotime time_until_vblank_end() const;
	attotime vblank_start_time() const { return m_vblank_start_time; }
	attotime vblank_end_time() const { return m_vblank_end_time; }
	bool vblank() const;
	bool hblank() const;
	void set_beam_origin(int line, int pixel);

	// partial updates
	bool render_up_to_line(int line);
	// whether anything consumes the pixels (a pixels handle of the
	// machine's consumers, or a window's): false only while nothing shows,
	// records, burns in, snapshots or reads them; a device that draws ahead
	// of the screen's updates may then leave them undrawn, keeping what it
	// needs to draw them for a consumer who comes late (see
	// set_missed_frames_source)
	bool pixels_watched() const;
	void render_up_to_beam();
	void restart_partial_updates();
	// the frame's last lines at its end; a frame left undrawn because
	// nobody watched is counted (up to the two frame bitmaps), and drawn
	// when a consumer comes (draw_missed_frames), so that the consumer gets
	// the frames a screen that drew every frame shows and holds
	void complete_frame();
	void draw_missed_frames();
	// when the last two frames left undrawn ended (a frame's end, or a
	// redraw while the machine stands still), oldest first; the times of the
	// frames draw_missed_frames hands over
	std::array<attotime, 2> const &missed_frame_ends() const { return m_missed_frame_ends; }
	// a device that draws ahead of the screen's updates and keeps what the
	// frames nobody watched were drawn from: told how many frames the screen
	// missed, it brings its own bitmap to each of them in turn, oldest
	// first, and has the screen take it (take_frame), then draws the lines
	// of the frame under way that have passed.  Without one, the missed
	// frames are drawn from what the machine holds when the consumer comes.
	using missed_frames_delegate = delegate<void (screen_device &, int)>;
	void set_missed_frames_source(missed_frames_delegate &&source) { m_missed_frames_source = std::move(source); }
	// the whole visible area drawn into the frame bitmap drawn next and
	// handed over as a frame's end hands it over
	void take_frame();
	// the same for a frame whose end came before a resize, with the
	// visible area the screen had then: the area drawn, and the bitmap
	// black outside it, as that resize left it
	void take_frame_drawn_in(pixel_rect const &area);
	// the frames missed so far, for a source that draws them now although
	// nobody watches (it must let go of what it kept for them: a state
	// load, a reset, a new video standard): it takes each in turn as
	// draw_missed_frames has it take them, and the screen counts anew
	int claim_missed_frames();
	int frames_missed() const { return m_frames_missed; }

	// VBLANK listeners: an equal delegate is added once
	void add_vblank_listener(vblank_state_delegate const &callback);
	std::size_t vblank_listener_count() const { return m_vblank_listeners.size(); }

	// the timer callbacks; the VBLANK edges are also called directly
	void vblank_begin(s32 param);
	void vblank_end(s32 param);
	void first_scanline_tick(s32 param);
	void scanline_tick(s32 param);

	//----------------------------------------------------------------------
	// run time: bitmaps
	//----------------------------------------------------------------------

	// 2 (indexed-16) with an indexed update function, else 5 (RGB32)
	u32 bitmap_format() const;
	// a bitmap of any format that follows the screen's size
	void add_auto_resized_bitmap(bitmap_t &bitmap);
	void resize_screen_bitmaps();
	// called before the frame bitmaps and the bitmaps that follow the
	// screen's size are resized (their pixels may then be lost): an update
	// function that keeps pixels of its own in a frame bitmap takes them back
	[[nodiscard]] util::notifier_subscription add_before_resize_notifier(delegate<void ()> &&callback) { return m_before_resize.subscribe(std::move(callback)); }
	bitmap_ind8 &priority() { return m_priority_bitmap; }
	// the frame bitmap drawn next, for its caller to draw into as it will
	// (where its pixels may be lit is then known no more)
	bitmap_t *curbitmap() const { m_bitmaps[m_draw_index].lit = screen_frame_bitmap::ANYWHERE; return m_bitmaps[m_draw_index].live; }
	render_texture *texture(int index) const { return m_textures[index & 1]; }
	u8 draw_index() const { return m_draw_index; }
	u8 show_index() const { return m_show_index; }
	// for one of the screen's own frame bitmaps, a number that changes
	// whenever the frame bitmaps are allocated or resized (their pixels are
	// then unknown); 0 for any other bitmap.  An update function may skip
	// rows it knows a frame bitmap still holds while this number stays.
	u64 frame_bitmap_serial(bitmap_t const &bitmap) const
	{
		return (&bitmap == m_bitmaps[0].live || &bitmap == m_bitmaps[1].live) ? m_frame_bitmap_serial : 0;
	}

	// the end-of-frame hand-over: true when anything was drawn since the last
	bool submit_frame_quad();

	// reading back the bitmap being drawn
	u32 pixel(s32 x, s32 y);
	void pixels(u32 *buffer);

	// variable-width screens
	void update_scanline_bitmap_count();
	void prepare_scanline_bitmap(int line);
	void compose_scanline_bitmaps();
	int line_width(int line) const { return (line >= 0 && std::size_t(line) < m_line_widths.size()) ? m_line_widths[line] : 0; }
	std::size_t line_bitmap_count() const { return m_line_widths.size(); }

	// burn-in and the effect overlay
	bitmap_ind64 &burnin_map() { return m_burnin_map; }
	void sample_burnin();
	void write_burnin_snapshot();
	void load_effect_overlay(char const *name);
	bitmap_argb32 &overlay_bitmap() { return m_overlay_bitmap; }

	// draws into the bitmap through the RGB32 update function; 0 without one
	u32 update_bitmap(bitmap_rgb32 &bitmap, pixel_rect const &cliprect);

protected:
	void on_config_complete() override;
	void check_device_validity(validity_checker &valid) const override;
	void bind_device_objects() override;
	void on_start() override;
	void on_stop() override;
	void on_reset() override;
	void on_after_load() override;

private:
	// one of the two bitmaps a frame is drawn into
	struct screen_frame_bitmap
	{
		u32 format = BITMAP_FORMAT_RGB32;
		u32 texformat = 2;
		bitmap_t *live = nullptr;
		bitmap_ind16 ind16;
		bitmap_rgb32 rgb32;
		// where its pixels may be other than black: what was drawn into it
		// since the last resize made it black outside the area its frame
		// was drawn in, and what that area left (all of it before the first)
		static constexpr pixel_rect ANYWHERE{ 0, 0x3fffffff, 0, 0x3fffffff };
		mutable pixel_rect lit = ANYWHERE;

		// the pixels of `area` drawn into it
		void note_drawn(pixel_rect const &area)
		{
			if (area.empty())
				return;
			if (lit.empty())
				lit = area;
			else
				lit.set(std::min(lit.min_x, area.min_x), std::max(lit.max_x, area.max_x), std::min(lit.min_y, area.min_y), std::max(lit.max_y, area.max_y));
		}

		~screen_frame_bitmap() { rgb32.reset(); ind16.reset(); }
		bool valid() const { return live && live->valid(); }
	};

	// the device whose configuration is adding the screen's settings
	device_t &configuring_device();
	bool skip_drawing() const;
	attoseconds_t frame_delta() const;
	u32 draw_piece(pixel_rect const &clip, int line);
	void draw_area(pixel_rect const &clip);
	bool frame_quad_shown() const;
	void hand_over_frame();
	void draw_frame_quad();
	void assign_texture(int index);
	rgb_t adjusted_color(u32 value) const;

	// configuration
	screen_type_enum m_screen_type = SCREEN_TYPE_RASTER;
	int m_orientation = 0;
	std::pair<u32, u32> m_physical_aspect{ 0, 0 };
	bool m_legacy_vblank_time = false;
	attoseconds_t m_refresh_period = 0;
	attoseconds_t m_vblank_duration = 0;
	float m_xoffset = 0.0f, m_yoffset = 0.0f;
	float m_xscale = 1.0f, m_yscale = 1.0f;
	screen_update_ind16_delegate m_update_ind16;
	screen_update_rgb32_delegate m_update_rgb32;
	devcb_write_line m_vblank_line;
	devcb_write32 m_scanline_callback;
	optional_device<device_palette_interface> m_palette;
	bool m_palette_configured = false;
	u32 m_video_flags = 0;
	std::string m_svg_region_tag;
	std::unique_ptr<svg_screen_renderer> m_svg;

	// run time
	render_container *m_container = nullptr;
	int m_max_width = 100;
	int m_width = 100;
	int m_height = 100;
	pixel_rect m_visarea{ 0, 99, 0, 99 };
	// the visible area the frame bitmaps' frames were drawn in (since the
	// last resize); empty before the first
	pixel_rect m_drawn_area{ 0, -1, 0, -1 };
	std::vector<int> m_line_widths;
	std::vector<std::unique_ptr<bitmap_t>> m_line_bitmaps[2];
	screen_frame_bitmap m_bitmaps[2];
	u64 m_frame_bitmap_serial = 1;
	render_texture *m_textures[2] = { nullptr, nullptr };
	bitmap_ind8 m_priority_bitmap;
	bitmap_ind64 m_burnin_map;
	// the burn-in map takes the pixels of every frame from start to stop
	consumer_handle m_burnin_consumer;
	bitmap_argb32 m_overlay_bitmap;
	u8 m_draw_index = 0;
	u8 m_show_index = 0;
	bool m_changed = true;
	int m_frames_missed = 0;
	std::array<attotime, 2> m_missed_frame_ends;
	missed_frames_delegate m_missed_frames_source;
	std::vector<bitmap_t *> m_auto_bitmaps;
	util::notifier<> m_before_resize;
	s32 m_last_partial_scan = 0;
	s32 m_partial_scan_x = 0;
	u32 m_unique_id;
	rgb_t m_color = rgb_t(0xffffffff);
	u8 m_brightness = 0xff;
	attoseconds_t m_frame_period = ATTOSECONDS_PER_SECOND / 60;
	attoseconds_t m_scantime = 1;
	attoseconds_t m_pixeltime = 1;
	attoseconds_t m_vblank_period = 0;
	attotime m_vblank_start_time;
	attotime m_vblank_end_time;
	scheduler_timer *m_vblank_begin_timer = nullptr;
	scheduler_timer *m_vblank_end_timer = nullptr;
	scheduler_timer *m_first_scanline_timer = nullptr;
	scheduler_timer *m_scanline_timer = nullptr;
	u64 m_frame_number = 0;
	u32 m_partial_update_count = 0;
	bool m_primary = false;
	std::vector<std::unique_ptr<vblank_state_delegate>> m_vblank_listeners;
};
