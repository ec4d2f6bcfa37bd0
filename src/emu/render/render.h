// The render system's core objects: textures that hand bitmaps to the
// renderers (with scaled copies made on demand), containers of lines, quads
// and characters (one per screen, one for the user interface), primitive
// lists that carry one frame of a target to a renderer, and the manager
// that owns targets, containers and the texture pool.
//
// Objects rebuilt every frame (container items, primitives, references) live
// in intrusive singly linked lists with free pools, so that nothing is
// allocated or freed once a steady state is reached.
//
// Targets collect the layouts of the system, offer their views, and turn
// the current view into one primitive list per frame.
#pragma once

#include "osdcomm.h"

#include "bitmap.h"
#include "palette.h"
#include "runtime/consumers.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <mutex>
#include <vector>

class device_t;
class ioport_port;
class running_machine;
class screen_device;
class render_manager;
class render_font;
class render_texture;
enum class config_pass : int;
enum class config_match : int;


//**************************************************************************
//  CONSTANTS
//**************************************************************************

// the pixel formats of textures
enum texture_format : u32
{
	TEXFORMAT_UNDEFINED = 0,
	TEXFORMAT_PALETTE16,    // 16-bit palette indices
	TEXFORMAT_RGB32,        // 32-bit RGB, alpha ignored
	TEXFORMAT_ARGB32,       // 32-bit ARGB
	TEXFORMAT_YUY16         // 16-bit YUY
};

// how a primitive is blended over what lies beneath
enum blend_mode : int
{
	BLENDMODE_NONE = 0,
	BLENDMODE_ALPHA,
	BLENDMODE_RGB_MULTIPLY,
	BLENDMODE_ADD
};

// orientation bits and the rotations built from them
constexpr int ORIENT_FLIP_X = 0x1;
constexpr int ORIENT_FLIP_Y = 0x2;
constexpr int ORIENT_SWAP_XY = 0x4;
constexpr int ROT0 = 0;
constexpr int ROT90 = ORIENT_SWAP_XY | ORIENT_FLIP_X;
constexpr int ROT180 = ORIENT_FLIP_X | ORIENT_FLIP_Y;
constexpr int ROT270 = ORIENT_SWAP_XY | ORIENT_FLIP_Y;
constexpr int ORIENTATION_MASK = ORIENT_FLIP_X | ORIENT_FLIP_Y | ORIENT_SWAP_XY;

// applies orientation b after a: the flips of a trade places when b swaps
constexpr int orientation_add(int a, int b)
{
	if ((b & ORIENT_SWAP_XY) && ((a & ROT180) == ORIENT_FLIP_X || (a & ROT180) == ORIENT_FLIP_Y))
		a ^= ROT180;
	return a ^ b;
}

// the orientation that undoes a
constexpr int orientation_reverse(int a)
{
	if ((a & ORIENT_SWAP_XY) && ((a & ROT180) == ORIENT_FLIP_X || (a & ROT180) == ORIENT_FLIP_Y))
		a ^= ROT180;
	return a;
}

// primitive and container item flags
constexpr u32 PRIMFLAG_TEXORIENT_SHIFT = 0;
constexpr u32 PRIMFLAG_TEXORIENT_MASK = 15 << PRIMFLAG_TEXORIENT_SHIFT;
constexpr u32 PRIMFLAG_TEXFORMAT_SHIFT = 4;
constexpr u32 PRIMFLAG_TEXFORMAT_MASK = 15 << PRIMFLAG_TEXFORMAT_SHIFT;
constexpr u32 PRIMFLAG_BLENDMODE_SHIFT = 8;
constexpr u32 PRIMFLAG_BLENDMODE_MASK = 15 << PRIMFLAG_BLENDMODE_SHIFT;
constexpr u32 PRIMFLAG_ANTIALIAS_SHIFT = 12;
constexpr u32 PRIMFLAG_ANTIALIAS_MASK = 1 << PRIMFLAG_ANTIALIAS_SHIFT;
constexpr u32 PRIMFLAG_SCREENTEX_SHIFT = 13;
constexpr u32 PRIMFLAG_SCREENTEX_MASK = 1 << PRIMFLAG_SCREENTEX_SHIFT;
constexpr u32 PRIMFLAG_TEXWRAP_SHIFT = 14;
constexpr u32 PRIMFLAG_TEXWRAP_MASK = 1 << PRIMFLAG_TEXWRAP_SHIFT;
constexpr u32 PRIMFLAG_TEXSHADE_SHIFT = 15;
constexpr u32 PRIMFLAG_TEXSHADE_MASK = 3 << PRIMFLAG_TEXSHADE_SHIFT;
constexpr u32 PRIMFLAG_VECTOR_SHIFT = 17;
constexpr u32 PRIMFLAG_VECTOR_MASK = 1 << PRIMFLAG_VECTOR_SHIFT;
constexpr u32 PRIMFLAG_VECTORBUF_SHIFT = 18;
constexpr u32 PRIMFLAG_VECTORBUF_MASK = 1 << PRIMFLAG_VECTORBUF_SHIFT;
constexpr u32 PRIMFLAG_TYPE_SHIFT = 19;
constexpr u32 PRIMFLAG_TYPE_MASK = 3 << PRIMFLAG_TYPE_SHIFT;
constexpr u32 PRIMFLAG_TYPE_LINE = 0 << PRIMFLAG_TYPE_SHIFT;
constexpr u32 PRIMFLAG_TYPE_QUAD = 1 << PRIMFLAG_TYPE_SHIFT;
constexpr u32 PRIMFLAG_PACKABLE_SHIFT = 21;
constexpr u32 PRIMFLAG_PACKABLE = 1 << PRIMFLAG_PACKABLE_SHIFT;

constexpr u32 PRIMFLAG_TEXORIENT(u32 x) { return x << PRIMFLAG_TEXORIENT_SHIFT; }
constexpr u32 PRIMFLAG_TEXFORMAT(u32 x) { return x << PRIMFLAG_TEXFORMAT_SHIFT; }
constexpr u32 PRIMFLAG_BLENDMODE(u32 x) { return x << PRIMFLAG_BLENDMODE_SHIFT; }
constexpr u32 PRIMFLAG_GET_TEXORIENT(u32 x) { return (x & PRIMFLAG_TEXORIENT_MASK) >> PRIMFLAG_TEXORIENT_SHIFT; }
constexpr u32 PRIMFLAG_GET_TEXFORMAT(u32 x) { return (x & PRIMFLAG_TEXFORMAT_MASK) >> PRIMFLAG_TEXFORMAT_SHIFT; }
constexpr u32 PRIMFLAG_GET_BLENDMODE(u32 x) { return (x & PRIMFLAG_BLENDMODE_MASK) >> PRIMFLAG_BLENDMODE_SHIFT; }

// target creation flags
constexpr u32 TARGET_FLAG_NO_ART = 0x01;        // views with artwork are not offered
constexpr u32 TARGET_FLAG_SINGLE_FILE = 0x02;   // only the layout given at creation
constexpr u32 TARGET_FLAG_HIDDEN = 0x04;        // not shown to the user


//**************************************************************************
//  SMALL TYPES
//**************************************************************************

// an intrusive singly linked list: elements carry their own m_next link
template <class T>
class render_list
{
public:
	class iterator
	{
	public:
		explicit iterator(T *item) : m_item(item) { }
		T &operator*() const { return *m_item; }
		T *operator->() const { return m_item; }
		iterator &operator++() { m_item = m_item->m_next; return *this; }
		bool operator==(iterator const &other) const { return m_item == other.m_item; }
	private:
		T *m_item;
	};

	render_list() = default;
	render_list(render_list const &) = delete;
	render_list &operator=(render_list const &) = delete;
	~render_list() { free_all(); }

	T *first() const { return m_head; }
	T *last() const { return m_tail; }
	u32 count() const { return m_count; }
	bool empty() const { return m_count == 0; }
	iterator begin() const { return iterator(m_head); }
	iterator end() const { return iterator(nullptr); }

	void append(T &item)
	{
		item.m_next = nullptr;
		if (m_tail)
			m_tail->m_next = &item;
		else
			m_head = &item;
		m_tail = &item;
		++m_count;
	}

	void prepend(T &item)
	{
		item.m_next = m_head;
		m_head = &item;
		if (!m_tail)
			m_tail = &item;
		++m_count;
	}

	// unlinks and returns the head, or nullptr
	T *detach_head()
	{
		T *const item = m_head;
		if (item)
		{
			m_head = item->m_next;
			if (!m_head)
				m_tail = nullptr;
			item->m_next = nullptr;
			--m_count;
		}
		return item;
	}

	// moves every element of other onto our end in one step
	void splice_all(render_list &other)
	{
		if (!other.m_head)
			return;
		if (m_tail)
			m_tail->m_next = other.m_head;
		else
			m_head = other.m_head;
		m_tail = other.m_tail;
		m_count += other.m_count;
		other.m_head = other.m_tail = nullptr;
		other.m_count = 0;
	}

	// deletes every element
	void free_all()
	{
		while (T *const item = detach_head())
			delete item;
	}

private:
	T *m_head = nullptr;
	T *m_tail = nullptr;
	u32 m_count = 0;
};

// a rectangle or a line's two end points in floats
struct render_bounds
{
	float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;

	constexpr float width() const { return x1 - x0; }
	constexpr float height() const { return y1 - y0; }
};

// a colour in floats, nominally 0..1
struct render_color
{
	float a = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f;
};

// one texture coordinate
struct render_texuv
{
	float u = 0.0f, v = 0.0f;
};

// the texture coordinates of a quad's four corners
struct quad_texcoords
{
	render_texuv tl, tr, bl, br;
};

// the texture coordinates for each orientation, indexed by orientation bits
extern quad_texcoords const render_orientation_texcoords[8];

// a texture as a renderer sees it
struct texture_info
{
	void const *base = nullptr;     // first texel
	u32 rowpixels = 0;              // pixels per row
	u32 width = 0;
	u32 height = 0;
	u32 seqid = 0;                  // changes whenever the pixels may have changed
	u64 unique_id = 0;              // the texture's id
	u64 old_id = 0;                 // an id the renderer may forget, or all ones
	rgb_t const *palette = nullptr; // the palette or lookup table the texels go through
	u32 palette_length = 0;
};


//**************************************************************************
//  render_primitive and primitive_list
//**************************************************************************

class render_primitive
{
	friend class render_list<render_primitive>;
	friend class primitive_list;

public:
	// a fixed underlying type: a drawer is handed whatever value the field
	// holds and refuses any it does not know
	enum primitive_type : u8
	{
		INVALID = 0,
		LINE,
		QUAD
	};

	render_primitive *next() const { return m_next; }
	bool packable(s32 pack_size) const
	{
		return (flags & PRIMFLAG_PACKABLE) && texture.base && texture.width <= u32(pack_size) && texture.height <= u32(pack_size);
	}

	primitive_type type = INVALID;
	render_bounds bounds;           // after clipping, in target pixels
	render_bounds full_bounds;      // before clipping
	render_color color;
	u32 flags = 0;
	float width = 0.0f;             // line width in target pixels
	texture_info texture;
	quad_texcoords texcoords;
	class render_container *container = nullptr;

private:
	render_primitive *m_next = nullptr;
};

// one frame of a target for its renderer, with the bitmaps it refers to
class primitive_list
{
	friend class render_manager;
	friend class render_target;

public:
	primitive_list() = default;
	~primitive_list();
	primitive_list(primitive_list const &) = delete;
	primitive_list &operator=(primitive_list const &) = delete;

	render_primitive *first() const { return m_primlist.first(); }
	u32 count() const { return m_primlist.count(); }

	// renderers hold the lock while they walk the list
	void acquire_lock() { m_lock.lock(); }
	void release_lock() { m_lock.unlock(); }

	// a cleared primitive of the given type from the pool
	render_primitive *alloc(render_primitive::primitive_type type);
	void append(render_primitive &prim) { m_primlist.append(prim); }
	// a primitive that was clipped away goes back to the pool instead
	void append_or_return(render_primitive &prim, bool clipped);

	// bitmaps the primitives point into
	void add_reference(void const *refptr);
	bool has_reference(void const *refptr) const;
	u32 reference_count() const { return m_reflist.count(); }

	// moves every primitive and reference back to the pools
	void release_all();

private:
	struct reference
	{
		reference *m_next = nullptr;
		void const *m_refptr = nullptr;
	};

	render_list<render_primitive> m_primlist;
	render_list<render_primitive> m_primitive_pool;
	render_list<reference> m_reflist;
	render_list<reference> m_reference_pool;
	std::recursive_mutex m_lock;
};


//**************************************************************************
//  render_texture
//**************************************************************************

// fills the whole destination, normally from the source rectangle
using texture_scaler_func = void (*)(bitmap_argb32 &dest, bitmap_t &source, pixel_rect const &sbounds, void *param);

class render_texture
{
	friend class render_manager;
	friend class render_list<render_texture>;

public:
	static constexpr u64 NO_ID = ~u64(0);
	static constexpr int MAX_TEXTURE_SCALES = 100;

	render_texture();
	~render_texture();
	render_texture(render_texture const &) = delete;
	render_texture &operator=(render_texture const &) = delete;

	u64 id() const { return m_id; }
	u64 old_id() const { return m_old_id; }
	// the owner's own id; the one before is reported once to the renderer
	void set_id(u64 id) { m_old_id = m_id; m_id = id; }

	// the source of the texture; each assignment discards the scaled copies
	void assign_bitmap(bitmap_t &bitmap, pixel_rect const &source, texture_format format);
	bitmap_t *bitmap() const { return m_bitmap; }
	pixel_rect const &source() const { return m_sbounds; }
	texture_format format() const { return m_format; }
	u32 sequence() const { return m_curseq; }
	bool has_scaler() const { return m_scaler != nullptr; }

	// The owner says when the pixels change: each assignment is a new
	// picture, and the source handed out again keeps its sequence number, so
	// a renderer uploads a picture once however often it is shown.  Others
	// may draw into the bitmap at any time: theirs gets a new number each time.
	void set_owner_reports_changes(bool reports) { m_owner_reports_changes = reports; }
	bool owner_reports_changes() const { return m_owner_reports_changes; }
	// a number not handed out before: for a picture whose colours change
	// through a table while its pixels stay
	u32 next_sequence() { return ++m_curseq; }

	// a version of the given size for the list being built: the source
	// itself without a scaler (or when its size matches), else a scaled copy
	void get_scaled(u32 dwidth, u32 dheight, texture_info &texinfo, primitive_list &primlist);

	// the scaler of fonts and artwork: resamples the source rectangle
	static void scale_high_quality(bitmap_argb32 &dest, bitmap_t &source, pixel_rect const &sbounds, void *param);

	// the scaled copies kept, for inspection
	std::size_t scale_slots() const { return m_scaled.size(); }

	void release_all();

private:
	struct scaled_texture
	{
		std::unique_ptr<bitmap_argb32> bitmap;
		u32 seqid = 0;
	};

	void free_scaled(scaled_texture &slot);

	render_texture *m_next = nullptr;
	render_manager *m_manager = nullptr;
	bitmap_t *m_bitmap = nullptr;
	pixel_rect m_sbounds;
	texture_format m_format = TEXFORMAT_ARGB32;
	u64 m_id = NO_ID;
	u64 m_old_id = NO_ID;
	texture_scaler_func m_scaler = nullptr;
	void *m_param = nullptr;
	u32 m_curseq = 0;
	bool m_owner_reports_changes = false;
	std::vector<scaled_texture> m_scaled;
};


//**************************************************************************
//  render_container
//**************************************************************************

// one line, quad or character of a container, in container units
class container_item
{
	friend class render_list<container_item>;
	friend class render_container;

public:
	enum item_type : u8
	{
		LINE = 0,
		QUAD = 1
	};

	// internal flags
	static constexpr u32 INTERNAL_FLAG_CHAR = 0x00000001;

	container_item *next() const { return m_next; }

	u8 type = LINE;
	render_bounds bounds;
	render_color color;
	u32 flags = 0;
	u32 internal = 0;
	float width = 0.0f;
	render_texture *texture = nullptr;

private:
	container_item *m_next = nullptr;
};

class render_container
{
public:
	struct user_settings
	{
		int m_orientation = 0;
		float m_brightness = 1.0f;
		float m_contrast = 1.0f;
		float m_gamma = 1.0f;
		float m_xscale = 1.0f;
		float m_yscale = 1.0f;
		float m_xoffset = 0.0f;
		float m_yoffset = 0.0f;
	};

	using item = container_item;

	render_container(render_manager &manager, screen_device *screen = nullptr);
	~render_container();
	render_container(render_container const &) = delete;
	render_container &operator=(render_container const &) = delete;

	render_manager &manager() const { return m_manager; }
	screen_device *screen() const { return m_screen; }
	render_list<container_item> const &items() const { return m_itemlist; }
	container_item *first_item() const { return m_itemlist.first(); }
	bool is_empty() const { return m_itemlist.empty(); }

	int orientation() const { return m_user.m_orientation; }
	float xscale() const { return m_user.m_xscale; }
	float yscale() const { return m_user.m_yscale; }
	float xoffset() const { return m_user.m_xoffset; }
	float yoffset() const { return m_user.m_yoffset; }
	render_texture *overlay() const { return m_overlaytexture; }
	bitmap_argb32 *overlay_bitmap() const { return m_overlaybitmap; }

	// drawing; the argb word gives the colour, 1/255 per step
	void clear_items();
	container_item &draw_line(float x0, float y0, float x1, float y1, float width, rgb_t argb, u32 flags);
	container_item &draw_quad(float x0, float y0, float x1, float y1, rgb_t argb, render_texture *texture, u32 flags);
	container_item &draw_char(float x0, float y0, float height, float aspect, rgb_t argb, render_font &font, char32_t ch);

	// user adjustments and the lookups built from them
	user_settings const &get_user_settings() const { return m_user; }
	void apply_user_settings(user_settings const &settings);
	bool has_brightness_contrast_gamma_changes() const
	{
		return m_user.m_brightness != 1.0f || m_user.m_contrast != 1.0f || m_user.m_gamma != 1.0f;
	}
	void recompute_lookups();
	// the table a texture of the format goes through: the adjusted palette
	// for palette textures, the 1024-entry component lookup for direct
	// colour, none otherwise
	rgb_t const *adjusted_palette_table(int texformat, u32 &out_length, color_palette *palette = nullptr);
	void update_palette();
	rgb_t const *component_lookup() const { return m_component_lookup; }

	// tiles the bitmap over the screen; none removes it
	void replace_overlay(bitmap_argb32 *bitmap);
	static void tile_overlay(bitmap_argb32 &dest, bitmap_t &source, pixel_rect const &sbounds, void *param);

private:
	container_item &alloc_item(u8 type, float x0, float y0, float x1, float y1, rgb_t argb);
	u32 adjust_color(rgb_t source) const;

	render_manager &m_manager;
	render_list<container_item> m_itemlist;
	render_list<container_item> m_item_pool;
	screen_device *m_screen;
	user_settings m_user;
	bitmap_argb32 *m_overlaybitmap = nullptr;
	render_texture *m_overlaytexture = nullptr;
	std::unique_ptr<palette_change_tracker> m_palclient;
	std::vector<rgb_t> m_adjusted_palette;
	rgb_t m_component_lookup[0x400];
};


//**************************************************************************
//  render_target
//**************************************************************************

class layout_file;
class layout_view;
class layout_view_item;
class xml_tree_node;
struct internal_layout;

// the placement of one item in target pixels during a frame build
struct item_transform
{
	float xoffs = 0.0f, yoffs = 0.0f;
	float xscale = 0.0f, yscale = 0.0f;
	render_color color;
	int orientation = 0;
	bool no_center = false;
};

// layer configuration bits of a target
constexpr u8 LAYER_CONFIG_ZOOM_TO_SCREEN = 0x01;
constexpr u8 LAYER_CONFIG_ENABLE_SCREEN_OVERLAY = 0x02;
constexpr u8 LAYER_CONFIG_DEFAULT = LAYER_CONFIG_ENABLE_SCREEN_OVERLAY;

// how a target scales its view into its pixels
enum
{
	SCALE_FRACTIONAL = 0,
	SCALE_FRACTIONAL_X,
	SCALE_FRACTIONAL_Y,
	SCALE_FRACTIONAL_AUTO,
	SCALE_INTEGER
};

// One drawing surface: a host window or a hidden surface such as the one
// snapshots are drawn on.  It owns the layout files loaded for it, offers
// their views, keeps the current view with its visibility mask, its
// orientation, size and scaling options, and fills one of three primitive
// lists per frame.
class render_target
{
	friend class render_manager;
	friend class render_list<render_target>;

public:
	using view_entry = std::pair<layout_view *, u32>;

	render_target(render_manager &manager, internal_layout const *layoutfile = nullptr, u32 flags = 0);
	render_target(render_manager &manager, xml_tree_node const &layout, u32 flags = 0);
	~render_target();
	render_target(render_target const &) = delete;
	render_target &operator=(render_target const &) = delete;

	render_manager &manager() const { return m_manager; }
	bool hidden() const { return (m_flags & TARGET_FLAG_HIDDEN) != 0; }
	u32 flags() const { return m_flags; }
	bool is_ui_target() const;
	int index() const;

	// the size the renderer draws at; a pixel aspect of 0 counts as 1
	s32 width() const { return m_width; }
	s32 height() const { return m_height; }
	float pixel_aspect() const { return m_pixel_aspect; }
	void set_size(s32 width, s32 height, float pixel_aspect);
	void limit_texture_size(s32 width, s32 height) { m_maxtexwidth = width; m_maxtexheight = height; }
	// renderers that place screens themselves turn this off before a build
	bool transform_container() const { return m_transform_container; }
	void set_transform_container(bool transform) { m_transform_container = transform; }

	// orientation and layers; a change recomputes the current view
	int orientation() const { return m_orientation; }
	void set_orientation(int orientation);
	u8 layer_config() const { return m_layerconfig; }
	bool zoom_to_screen() const { return (m_layerconfig & LAYER_CONFIG_ZOOM_TO_SCREEN) != 0; }
	void set_zoom_to_screen(bool zoom);
	bool screen_overlay_enabled() const { return (m_layerconfig & LAYER_CONFIG_ENABLE_SCREEN_OVERLAY) != 0; }
	void set_screen_overlay_enabled(bool enable);

	// the host display's refresh rate, 0 when unknown
	int max_update_rate() const { return m_max_refresh; }
	void set_max_update_rate(int hz) { m_max_refresh = hz; }

	// scaling options, from the configuration at creation
	int scale_mode() const { return m_scale_mode; }
	void set_scale_mode(int mode) { m_scale_mode = mode; }
	bool keepaspect() const { return m_keepaspect; }
	void set_keepaspect(bool keepaspect) { m_keepaspect = keepaspect; }
	bool int_overscan() const { return m_int_overscan; }
	void set_int_overscan(bool overscan) { m_int_overscan = overscan; }
	int int_scale_x() const { return m_int_scale_x; }
	int int_scale_y() const { return m_int_scale_y; }
	void set_int_scale(int x, int y) { m_int_scale_x = x; m_int_scale_y = y; }

	// views
	std::vector<view_entry> const &views() const { return m_views; }
	std::list<layout_file> const &layout_files() const { return m_filelist; }
	unsigned view() const { return m_curview; }
	layout_view *current_view() const { return (m_curview < m_views.size()) ? m_views[m_curview].first : nullptr; }
	u32 visibility_mask() const { return (m_curview < m_views.size()) ? m_views[m_curview].second : ~u32(0); }
	char const *view_label(unsigned index) const;
	char const *view_name(unsigned index) const { return view_label(index); }
	unsigned configured_view(char const *viewname, int targetindex, int numtargets) const;
	unsigned select_configured_view(char const *viewname, int targetindex, int numtargets) const { return configured_view(viewname, targetindex, numtargets); }
	void select_view(unsigned viewindex);
	void set_toggle(unsigned bit, bool on);
	void refresh_view_layout();
	bool external_artwork() const { return m_external_artwork; }
	// whether the current view shows the screen
	bool shows_screen(screen_device const &screen) const;

	// sizing
	void minimum_size(s32 &minwidth, s32 &minheight) const;
	void fit_visible_area(s32 target_width, s32 target_height, float target_pixel_aspect, int target_orientation, s32 &visible_width, s32 &visible_height) const;
	// the same arithmetic for a view of the given effective aspect and
	// minimum size
	void fit_visible_area_for(float effective_aspect, s32 minwidth, s32 minheight, s32 target_width, s32 target_height, float target_pixel_aspect, int target_orientation, s32 &visible_width, s32 &visible_height) const;

	// the frame: fills the next of the three lists and returns it locked off
	primitive_list *build_primitives();
	primitive_list &primlist(int index) { return m_primlist[index]; }
	int list_index() const { return m_listindex; }

	// pointer mapping
	void point_to_view(s32 target_x, s32 target_y, float &view_x, float &view_y) const;
	bool point_to_container(s32 target_x, s32 target_y, render_container const &container, float &container_x, float &container_y) const;
	bool point_to_input(s32 target_x, s32 target_y, ioport_port *&input_port, u32 &input_mask, float &input_x, float &input_y);

	// layouts
	bool load_layout_file(device_t &device, xml_tree_node const &rootnode, char const *searchpath, char const *dirname);
	bool load_layout_file(char const *dirname, char const *filename);
	bool load_layout_file(char const *dirname, internal_layout const &layout_data, device_t *device = nullptr);

	// the parts of the frame build, reachable for renderers' tests
	void append_container_primitives(primitive_list &list, item_transform const &root_xform, item_transform const &xform, render_container &container, int blendmode);
	void append_element_primitives(primitive_list &list, item_transform const &xform, layout_view_item &item);
	void init_clear_extents();
	bool remove_clear_extent(render_bounds const &bounds);
	void append_clear_quads(primitive_list &list);
	// the clear extents in use, for inspection
	s32 const *clear_extents() const { return m_clear_extents; }
	int clear_extent_count() const { return m_clear_extent_count; }

	// the "video" section's part of each target
	void load_config(xml_tree_node const *targetnode);
	bool save_config(xml_tree_node &targetnode);

	// what the generated views need of each screen
	struct generated_screen
	{
		screen_device *screen = nullptr;
		bool rotated = false;
		u32 physical_x = 4, physical_y = 3;     // the display's aspect
		u32 native_x = 4, native_y = 3;         // the visible area's, reduced
	};
	// the layout document of the standard views of the screens: one view
	// per screen, pixel aspect views, the cocktail view and, when asked
	// for, the tiled arrangements; the caller frees it
	static xml_tree_node *build_generated_layout(std::vector<generated_screen> const &screens, bool tiled);

	static constexpr int MAX_CLEAR_EXTENTS = 1000;

private:
	void construct(internal_layout const *layoutfile, xml_tree_node const *layoutnode);
	void load_all_layouts(bool have_artwork);
	bool load_named_layout(char const *dirname, char const *filename);
	void offer_views();
	void recompute_current_view();
	bool view_offered(layout_view const &view) const;
	void optimize_and_clear(primitive_list &list);

	render_target *m_next = nullptr;
	render_manager &m_manager;
	std::list<layout_file> m_filelist;
	std::list<std::string> m_dirnames;          // folders of loaded files, kept for their pictures
	std::vector<view_entry> m_views;
	unsigned m_curview = 0;
	u32 m_flags;
	primitive_list m_primlist[3];
	int m_listindex = 0;
	s32 m_width = 640;
	s32 m_height = 480;
	render_bounds m_bounds{ 0.0f, 0.0f, 640.0f, 480.0f };
	bool m_keepaspect = false;
	bool m_int_overscan = false;
	float m_pixel_aspect = 0.0f;
	int m_scale_mode = SCALE_FRACTIONAL;
	int m_int_scale_x = 0;
	int m_int_scale_y = 0;
	int m_max_refresh = 0;
	int m_orientation = 0;
	u8 m_layerconfig = LAYER_CONFIG_DEFAULT;
	std::vector<u32> m_hit_test;
	layout_view *m_base_view = nullptr;
	int m_base_orientation = 0;
	u8 m_base_layerconfig = LAYER_CONFIG_DEFAULT;
	s32 m_maxtexwidth = 65536;
	s32 m_maxtexheight = 65536;
	int m_clear_extent_count = 0;
	s32 m_clear_extents[MAX_CLEAR_EXTENTS];
	bool m_transform_container = true;
	bool m_external_artwork = false;
};


//**************************************************************************
//  render_manager
//**************************************************************************

class render_manager
{
public:
	explicit render_manager(running_machine &machine);
	~render_manager();
	render_manager(render_manager const &) = delete;
	render_manager &operator=(render_manager const &) = delete;

	running_machine &machine() const { return m_machine; }

	// targets: with the system's layouts, and optionally one more given
	// by the creator
	render_target *create_target(u32 flags);
	render_target *create_target(internal_layout const *layoutfile, u32 flags);
	render_target *create_target(xml_tree_node const &layout, u32 flags);
	void destroy_target(render_target *target);
	render_target *first_target() const { return m_targetlist.first(); }
	render_list<render_target> const &targets() const { return m_targetlist; }
	render_target *nth_visible_target(int index) const;
	render_target *ui_target() const { return m_ui_target; }
	void set_ui_target(render_target &target) { m_ui_target = &target; }
	bool screen_visible_in_any_target(screen_device const &screen) const;
	int max_update_rate() const;
	// a run without a host display (headless): its windows' targets build
	// frames that nobody sees.  A host display consumes the pixels of the
	// screens the targets show, the sound (a recording may be started from
	// a window) and the user interface; it holds their handles.
	void set_no_display(bool none);
	bool no_display() const { return m_no_display; }

	// containers
	render_container &ui_container() const { return *m_ui_container; }
	std::vector<std::unique_ptr<render_container>> const &screen_containers() const { return m_screen_container_list; }
	render_container *container_for_screen(screen_device const &screen) const;
	// height over width of the area the container is shown in
	float container_aspect(render_container const *rc = nullptr) const;

	// binds the layouts' items to outputs and inputs once devices have started
	void resolve_item_tags();

	// fonts: a host font, a BDF file or the built-in one
	std::unique_ptr<render_font> create_font(char const *filename = nullptr);
	// the font the layouts' texts are drawn with ("default"), loaded when a
	// text is first drawn and kept with its glyphs
	render_font &layout_font();
	bool layout_font_loaded() const { return bool(m_layout_font); }

	// textures
	render_texture *texture_alloc(texture_scaler_func scaler = nullptr, void *param = nullptr);
	void release_texture(render_texture *texture);
	void invalidate_references(void const *refptr);
	int live_textures() const { return m_live_textures; }

private:
	void config_load(config_pass pass, config_match match, xml_tree_node const *parentnode);
	void config_save(config_pass pass, xml_tree_node *parentnode);

	running_machine &m_machine;
	render_list<render_target> m_targetlist;
	render_target *m_ui_target = nullptr;
	bool m_no_display = false;
	consumer_handle m_display_pixels;
	consumer_handle m_display_sound;
	consumer_handle m_display_ui;
	std::unique_ptr<render_font> m_layout_font;
	int m_live_textures = 0;
	u64 m_texture_id = 0;
	render_list<render_texture> m_texture_pool;       // not owning
	std::vector<std::unique_ptr<render_texture>> m_textures;
	std::unique_ptr<render_container> m_ui_container;
	std::vector<std::unique_ptr<render_container>> m_screen_container_list;
};
