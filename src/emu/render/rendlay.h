// Layouts: the files that describe what a render target can show.  A
// layout file holds elements (drawable things made of components: shapes,
// pictures, LED digits, text, counters, reels), groups of items, and views
// (complete arrangements of screens and elements).  Every attribute is read
// through a layout scope, which substitutes ~name~ parameter references and
// reads numbers, bounds, colours and orientations.
//
// Elements draw each state lazily into a render texture whose scaler is the
// element itself; views keep the lists the render target walks every frame
// (visible items, screen items, interactive items and their sorted edges).
#pragma once

#include "render/render.h"

#include "bitmap.h"
#include "strformat.h"

#include <algorithm>
#include <array>
#include <functional>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class device_t;
class ioport_field;
class ioport_port;
class output_record;
class render_font;
class running_machine;
class screen_device;
class xml_tree_node;
class layout_view_scope;
namespace util { class svg_rasterizer; }


//**************************************************************************
//  BUILT-IN LAYOUTS
//**************************************************************************

// compression kinds of a built-in layout
constexpr u8 LAYOUT_COMPRESSION_ZLIB = 1;

// a layout compiled into the program: the XML text, compressed
struct internal_layout
{
	u64 decompressed_size;
	u64 compressed_size;
	u8 compression_type;
	u8 const *data;
};


//**************************************************************************
//  ERRORS AND ANIMATION STEPS
//**************************************************************************

// the layout text is malformed
class layout_syntax_error : public std::invalid_argument
{
public:
	explicit layout_syntax_error(std::string const &text) : std::invalid_argument(text) { }
	explicit layout_syntax_error(char const *text) : std::invalid_argument(text) { }
	template <typename... Params>
		requires (sizeof...(Params) > 0)
	layout_syntax_error(char const *format, Params &&... args) : std::invalid_argument(util::string_format(format, std::forward<Params>(args)...)) { }
};

// the layout is well formed but names something the machine does not have
class layout_reference_error : public std::out_of_range
{
public:
	explicit layout_reference_error(std::string const &text) : std::out_of_range(text) { }
	explicit layout_reference_error(char const *text) : std::out_of_range(text) { }
	template <typename... Params>
		requires (sizeof...(Params) > 0)
	layout_reference_error(char const *format, Params &&... args) : std::out_of_range(util::string_format(format, std::forward<Params>(args)...)) { }
};

namespace emu::render::detail {

// a value at a state and its change per unit of state towards the next step
struct bounds_step
{
	int state = 0;
	render_bounds bounds;
	render_bounds delta;
};

struct color_step
{
	int state = 0;
	render_color color;
	render_color delta;
};

using bounds_vector = std::vector<bounds_step>;
using color_vector = std::vector<color_step>;

} // namespace emu::render::detail


//**************************************************************************
//  LAYOUT SCOPE
//**************************************************************************

// The parameters of one level of a layout file and the readers of every
// attribute.  The root scope belongs to a file and supplies the predefined
// parameters (device names and the screens' sizes); views, groups, repeats
// and collections open child scopes.
class layout_scope
{
public:
	// one parameter; generators count along the iterations of a repeat
	class scope_entry
	{
	public:
		scope_entry(std::string_view name, std::string_view text);
		scope_entry(std::string_view name, s64 value);

		std::string const &name() const { return m_name; }
		bool is_generator() const { return m_generator; }
		// the value as text, formatted once when the value is a number
		std::string const &text();

		void set_text(std::string_view text);
		// how many expansions went into the text: 0 for a literal value
		int depth() const { return m_depth; }
		void set_depth(int depth) { m_depth = depth; }
		void make_generator(std::string_view start, s64 int_increment, double float_increment, int shift);
		void advance();

	private:
		bool read_int_from_text();
		bool read_float_from_text();

		std::string m_name;
		std::string m_text;
		s64 m_int_value = 0;
		s64 m_int_increment = 0;
		double m_float_value = 0.0;
		double m_float_increment = 0.0;
		int m_shift = 0;
		int m_depth = 0;
		bool m_text_valid = false;
		bool m_int_valid = false;
		bool m_float_valid = false;
		bool m_generator = false;
	};

	// a file's root scope
	layout_scope(device_t &device, char const *searchpath, char const *dirname);
	// a scope nested in another
	explicit layout_scope(layout_scope &parent);
	virtual ~layout_scope();
	layout_scope(layout_scope const &) = delete;
	layout_scope &operator=(layout_scope const &) = delete;

	device_t &device() const { return m_device; }
	running_machine &machine() const;
	layout_scope *parent() const { return m_parent; }
	char const *search_path() const { return m_search_path; }
	char const *directory_name() const { return m_directory_name; }
	std::shared_ptr<util::svg_rasterizer> const &svg_rasterizer() const { return m_svg_rasterizer; }

	// parameters
	scope_entry *find_parameter(std::string_view name);
	// substitutes ~name~ references; the result stays valid until the next
	// expansion on this scope.  A result longer than a mebibyte, built from
	// parameters nested more than 64 expansions deep, or taking the file's
	// expansions past 64 MiB in all is refused as a syntax error.
	std::string_view expand(std::string_view text);
	std::string_view expand(char const *text) { return text ? expand(std::string_view(text)) : std::string_view(); }
	std::string parameter_name(xml_tree_node const &node);
	void set_parameter(std::string_view name, std::string_view value, int depth = 0);
	void set_if_absent(std::string_view name, std::string_view value);
	void set_if_absent(std::string_view name, s64 value);
	void define_parameter(xml_tree_node const &node);
	void define_repeat_parameter(xml_tree_node const &node, bool first);
	void advance_repeat();
	void define_predefined();

	// readers; attribute texts are expanded first
	int read_int(std::string_view text, int fallback);
	int attribute_int(xml_tree_node const &node, std::string_view name, int fallback);
	float attribute_float(xml_tree_node const &node, std::string_view name, float fallback);
	bool attribute_bool(xml_tree_node const &node, std::string_view name, bool fallback);
	std::string attribute_subtag(xml_tree_node const &node, std::string_view name);
	void parse_bounds(xml_tree_node const *node, render_bounds &result);
	render_color parse_color(xml_tree_node const *node);
	int parse_orientation(xml_tree_node const *node);
	bool add_bounds_step(emu::render::detail::bounds_vector &steps, xml_tree_node const &node);
	bool add_color_step(emu::render::detail::color_vector &steps, xml_tree_node const &node);

	// a repeat's scope: refuses bodies expanded too many times over
	void enter_repeat(int count);

private:
	std::vector<scope_entry>::iterator lower_bound(std::string_view name);

	std::vector<scope_entry> m_entries;
	std::string m_buffer;
	std::shared_ptr<util::svg_rasterizer> m_svg_rasterizer;
	device_t &m_device;
	char const *m_search_path;
	char const *m_directory_name;
	layout_scope *m_parent;
	layout_scope *m_root;
	int m_depth = 0;
	s64 m_repeat_product = 1;
	int m_expand_depth = 0;         // depth of the last expansion's text
	u64 m_expanded_bytes = 0;       // the root's: all the file's expansions
	bool m_predefined_done = false;
};


//**************************************************************************
//  LAYOUT ELEMENT
//**************************************************************************

// One drawable thing: an ordered list of components, each drawn for some
// states.  The texture of a state is made on first use; the texture's
// scaler draws the components at whatever size is asked for.
class layout_element
{
public:
	class component;
	class image_component;
	class text_component;
	class simplecounter_component;
	class reel_component;
	class led7seg_component;
	class led14seg_component;
	class led14segsc_component;
	class led16seg_component;
	class led16segsc_component;
	class rect_component;
	class disk_component;
	using component_ptr = std::unique_ptr<component>;

	// states whose combined mask would reach this are refused
	static constexpr int STATE_LIMIT = 1 << 30;

	layout_element(layout_scope &env, xml_tree_node const &elemnode);
	~layout_element();
	layout_element(layout_element const &) = delete;
	layout_element &operator=(layout_element const &) = delete;

	running_machine &machine() const { return m_machine; }
	int default_state() const { return m_default_state; }
	int combined_mask() const { return m_combined_mask; }
	bool fold_upper_states() const { return m_fold_upper_states; }
	std::vector<component_ptr> const &components() const { return m_components; }

	// the texture index a state draws with (upper states fold into one half)
	int texture_index(int state) const;
	// the texture of a state; made the first time the state is drawn
	render_texture *state_texture(int state);
	// how many state textures exist so far
	std::size_t state_texture_count() const { return m_state_textures.size(); }
	// asks every component to load its files now
	void preload();

	// the texture scaler: draws the components for the slot's state
	static void element_scaler(bitmap_argb32 &dest, bitmap_t &source, pixel_rect const &sbounds, void *param);

	// draws the components for a texture index into a cleared bitmap
	void draw_state(bitmap_argb32 &dest, int index) const;

	// text fitted into a rectangle, narrowed in steps of 10 percent until it
	// is narrower than the rectangle; always opaque
	static void draw_component_text(render_font &font, bitmap_argb32 &dest, pixel_rect const &bounds, std::string_view str, int align, render_color const &color);

private:
	struct state_texture_entry
	{
		layout_element *element = nullptr;
		render_texture *texture = nullptr;
		int state = 0;
	};

	running_machine &m_machine;
	std::vector<component_ptr> m_components;
	int m_default_state;
	int m_combined_mask = 0;
	bool m_fold_upper_states = false;
	// only the states drawn so far: wide masks cost nothing until used
	std::unordered_map<int, std::unique_ptr<state_texture_entry>> m_state_textures;
};

// The base of everything an element draws: the states it is drawn for, its
// bounds and colour (both possibly animated by state).
class layout_element::component
{
public:
	using ptr = std::unique_ptr<component>;

	component(layout_scope &env, xml_tree_node const &compnode);
	virtual ~component();
	component(component const &) = delete;
	component &operator=(component const &) = delete;

	int state_mask() const { return m_state_mask; }
	int state_value() const { return m_state_value; }
	emu::render::detail::bounds_vector const &bounds_steps() const { return m_bounds_steps; }
	emu::render::detail::color_vector const &color_steps() const { return m_color_steps; }

	// the part of the element's state space this component needs (a mask
	// 2^k - 1) and a flag that is always true
	std::pair<int, bool> state_span() const;
	render_bounds overall_bounds() const;
	void normalize_bounds(float xoffs, float yoffs, float xscale, float yscale);
	render_bounds bounds_at(int state) const;
	render_color color_at(int state) const;

	virtual void load_assets(running_machine &machine);
	virtual void render_state(running_machine &machine, bitmap_argb32 &dest, int state);
	virtual int highest_state() const;

protected:
	virtual void render_aligned(running_machine &machine, bitmap_argb32 &dest, pixel_rect const &bounds, int state);

	// a scratch bitmap composed over a rectangle of the destination
	static void compose_over(bitmap_argb32 &dest, pixel_rect const &bounds, bitmap_argb32 const &source);

private:
	int m_state_mask;
	int m_state_value;
	emu::render::detail::bounds_vector m_bounds_steps;
	emu::render::detail::color_vector m_color_steps;
};


//**************************************************************************
//  LAYOUT VIEW ITEM AND VIEW
//**************************************************************************

class layout_view;
class layout_view_item;

// A view of a layout: items in draw order, which of them are visible under
// the current visibility mask, the bounds they span and the edges of the
// items that take pointer input.
class layout_view
{
public:
	using element_map = std::unordered_map<std::string, layout_element>;
	using item_list = std::list<layout_view_item>;
	using item_ref_vector = std::vector<layout_view_item *>;
	using screen_ref_vector = std::vector<screen_device *>;
	using prepare_items_delegate = std::function<void ()>;
	using preload_delegate = std::function<void ()>;
	using recomputed_delegate = std::function<void ()>;

	// a named set of visibility bits the user can turn on and off
	struct visibility_toggle
	{
		visibility_toggle(std::string &&n, u32 m) : name(std::move(n)), mask(m) { }
		std::string name;
		u32 mask;
	};
	using visibility_toggle_vector = std::vector<visibility_toggle>;

	// an edge of an interactive item, for finding the items under a point
	struct interactive_edge
	{
		unsigned index;
		float position;
		bool trailing;

		bool operator<(interactive_edge const &that) const
		{
			if (position != that.position)
				return position < that.position;
			if (trailing != that.trailing)
				return !trailing;
			return index < that.index;
		}
	};
	using edge_vector = std::vector<interactive_edge>;

	// a group definition of a file: its node and its bounds, found lazily
	class group_definition
	{
	public:
		group_definition(xml_tree_node const &groupnode) : m_groupnode(groupnode) { }

		xml_tree_node const &node() const { return m_groupnode; }
		render_bounds const &bounds() const { return m_bounds; }
		bool resolved() const { return m_bounds_resolved; }
		void set_bounds_unresolved() { m_bounds_resolved = false; }

		using group_map = std::unordered_map<std::string, group_definition>;
		void resolve_bounds(layout_scope &env, group_map &groupmap);
		void resolve_bounds(layout_scope &env, group_map &groupmap, std::vector<group_definition const *> &seen);
		// maps the group's bounds, turned as the orientation says, onto dest
		std::array<std::array<float, 3>, 3> make_transform(int orientation, render_bounds const &dest) const;

	private:
		void collect_bounds(layout_scope &env, xml_tree_node const &parent, group_map &groupmap, std::vector<group_definition const *> &seen, bool &empty, bool collection, bool repeat, bool init);

		xml_tree_node const &m_groupnode;
		render_bounds m_bounds{ 0.0f, 0.0f, 1.0f, 1.0f };
		bool m_bounds_resolved = false;
	};
	using group_map = group_definition::group_map;
	using transform = std::array<std::array<float, 3>, 3>;

	layout_view(layout_scope &env, xml_tree_node const &viewnode, element_map &elemmap, group_map &groupmap);
	~layout_view();
	layout_view(layout_view const &) = delete;
	layout_view &operator=(layout_view const &) = delete;

	// what the render target reads
	std::string const &name() const { return m_name; }
	std::string const &unqualified_name() const { return m_unqualified_name; }
	render_bounds const &bounds() const { return m_bounds; }
	float effective_aspect() const { return m_effective_aspect; }
	bool has_art() const { return m_has_art; }
	item_list &items() { return m_items; }
	item_list const &items() const { return m_items; }
	item_ref_vector const &visible_items() const { return m_visible_items; }
	item_ref_vector const &visible_screen_items() const { return m_screen_items; }
	item_ref_vector const &interactive_items() const { return m_interactive_items; }
	edge_vector const &interactive_edges_x() const { return m_interactive_edges_x; }
	edge_vector const &interactive_edges_y() const { return m_interactive_edges_y; }
	screen_ref_vector const &visible_screens() const { return m_screens; }
	std::size_t visible_screen_count() const { return m_screens.size(); }
	visibility_toggle_vector const &visibility_toggles() const { return m_vistoggles; }
	u32 default_visibility_mask() const { return m_defvismask; }
	render_bounds const &explicit_bounds() const { return m_expbounds; }
	bool has_screen(screen_device const &screen) const;
	bool has_visible_screen(screen_device const &screen) const;
	layout_view_item *find_item_by_id(std::string_view id) const;

	// recomputes what depends on the visibility mask and the zoom to screens
	void recompute(u32 visibility_mask, bool zoom_to_screens);
	// the callbacks layout scripts may install; empty ones clear them
	void prepare_items() { if (m_prepare_items) m_prepare_items(); }
	void preload();
	void set_prepare_items_callback(prepare_items_delegate &&handler) { m_prepare_items = std::move(handler); }
	void set_preload_callback(preload_delegate &&handler) { m_preload = std::move(handler); }
	void set_recomputed_callback(recomputed_delegate &&handler) { m_recomputed = std::move(handler); }

	static std::string build_name(layout_scope &env, xml_tree_node const &viewnode);

private:
	struct layer_lists;

	void add_items(layer_lists &layers, layout_view_scope &env, xml_tree_node const &parentnode, element_map &elemmap, group_map &groupmap, int orientation, transform const &trans, render_color const &color, bool root, bool repeat, bool init);

	float m_effective_aspect = 1.0f;
	render_bounds m_bounds;
	item_list m_items;
	item_ref_vector m_visible_items;
	item_ref_vector m_screen_items;
	item_ref_vector m_interactive_items;
	edge_vector m_interactive_edges_x;
	edge_vector m_interactive_edges_y;
	screen_ref_vector m_screens;
	prepare_items_delegate m_prepare_items;
	preload_delegate m_preload;
	recomputed_delegate m_recomputed;
	std::string m_name;
	std::string m_unqualified_name;
	std::unordered_map<std::string, layout_view_item *> m_items_by_id;
	visibility_toggle_vector m_vistoggles;
	render_bounds m_expbounds;
	u32 m_defvismask = 0;
	bool m_has_art = false;
};

// One thing a view draws: an element, with states from an output, an input
// port or a fixed value, or a screen.
class layout_view_item
{
public:
	using state_delegate = std::function<int ()>;
	using bounds_delegate = std::function<render_bounds ()>;
	using color_delegate = std::function<render_color ()>;
	using scroll_size_delegate = std::function<float ()>;
	using scroll_pos_delegate = std::function<float ()>;

	layout_view_item(layout_view_scope &env, xml_tree_node const &itemnode, layout_view::element_map &elemmap, int orientation, layout_view::transform const &trans, render_color const &color);
	~layout_view_item();
	layout_view_item(layout_view_item const &) = delete;
	layout_view_item &operator=(layout_view_item const &) = delete;

	// what the render target reads
	layout_element *element() const { return m_element; }
	screen_device *screen() const { return m_screen; }
	bool bounds_animated() const { return m_bounds.size() > 1U; }
	bool color_animated() const { return m_colors.size() > 1U; }
	render_bounds bounds() const { return m_get_bounds(); }
	render_color color() const { return m_get_color(); }
	bool scroll_wrap_x() const { return m_scroll_wrap_x; }
	bool scroll_wrap_y() const { return m_scroll_wrap_y; }
	int blend_mode() const { return m_blend_mode; }
	u32 visibility_mask() const { return m_visibility_mask; }
	int orientation() const { return m_orientation; }
	int element_state() const { return m_get_elem_state(); }
	int animation_state() const { return m_get_anim_state(); }
	float scroll_size_x() const { return m_get_scroll_size_x(); }
	float scroll_size_y() const { return m_get_scroll_size_y(); }
	float scroll_pos_x() const { return m_get_scroll_pos_x(); }
	float scroll_pos_y() const { return m_get_scroll_pos_y(); }
	std::string const &id() const { return m_id; }
	ioport_port *input_port() const { return m_input_port; }
	ioport_field *input_field() const { return m_input_field; }
	u32 input_mask() const { return m_input_mask; }
	bool has_input() const { return bool(m_input_port); }
	bool clickthrough() const { return m_clickthrough; }
	std::pair<ioport_port *, u32> input_tag_and_mask() const { return std::make_pair(m_input_port, m_input_mask); }

	// steps in layout and in view coordinates
	emu::render::detail::bounds_vector const &raw_bounds() const { return m_rawbounds; }
	emu::render::detail::bounds_vector const &view_bounds() const { return m_bounds; }
	emu::render::detail::color_vector const &colors() const { return m_colors; }

	// script hooks: a non-empty callable replaces the default, an empty one
	// restores it
	void set_element_state_callback(state_delegate &&handler);
	void set_animation_state_callback(state_delegate &&handler);
	void set_bounds_callback(bounds_delegate &&handler);
	void set_color_callback(color_delegate &&handler);
	void set_scroll_size_x_callback(scroll_size_delegate &&handler);
	void set_scroll_size_y_callback(scroll_size_delegate &&handler);
	void set_scroll_pos_x_callback(scroll_pos_delegate &&handler);
	void set_scroll_pos_y_callback(scroll_pos_delegate &&handler);

	// fixed values the default callbacks fall back on
	void set_state(int state) { m_elem_state = state; }
	void set_scroll_size_x(float size) { m_scrollsizex = std::clamp(size, 0.01f, 1.0f); }
	void set_scroll_size_y(float size) { m_scrollsizey = std::clamp(size, 0.01f, 1.0f); }
	void set_scroll_pos_x(float pos) { m_scrollposx = pos; }
	void set_scroll_pos_y(float pos) { m_scrollposy = pos; }

	// binds outputs and input ports and installs the default callbacks
	void resolve_tags();

private:
	friend class layout_view;

	// an output named in the layout, bound when tags are resolved
	struct output_ref
	{
		std::string name;
		output_record *output = nullptr;
	};

	int get_output() const;
	int get_input_raw() const;
	int get_input_field_cached() const;
	int get_input_field_conditional() const;
	int get_anim_output() const;
	int get_anim_input() const;
	float get_scroll_pos(output_record *output, ioport_port *port, u32 mask, u8 shift, int min, int max, bool wrap, float fixed) const;
	void set_bounds_view(emu::render::detail::bounds_vector &&steps) { m_bounds = std::move(steps); }
	void install_default_callbacks();
	state_delegate default_get_elem_state();
	state_delegate default_get_anim_state();
	bounds_delegate default_get_bounds();
	color_delegate default_get_color();
	scroll_size_delegate default_get_scroll_size_x();
	scroll_size_delegate default_get_scroll_size_y();
	scroll_pos_delegate default_get_scroll_pos_x();
	scroll_pos_delegate default_get_scroll_pos_y();

	layout_element *m_element;
	state_delegate m_get_elem_state;
	state_delegate m_get_anim_state;
	bounds_delegate m_get_bounds;
	color_delegate m_get_color;
	scroll_size_delegate m_get_scroll_size_x;
	scroll_size_delegate m_get_scroll_size_y;
	scroll_pos_delegate m_get_scroll_pos_x;
	scroll_pos_delegate m_get_scroll_pos_y;
	device_t &m_device;
	output_ref m_output;
	output_ref m_animoutput;
	output_ref m_scrollxoutput;
	output_ref m_scrollyoutput;
	ioport_port *m_animinput_port = nullptr;
	ioport_port *m_scrollxinput_port = nullptr;
	ioport_port *m_scrollyinput_port = nullptr;
	bool m_scroll_wrap_x;
	bool m_scroll_wrap_y;
	int m_elem_state;
	float m_scrollsizex;
	float m_scrollsizey;
	float m_scrollposx = 0.0f;
	float m_scrollposy = 0.0f;
	u32 m_animmask;
	u32 m_scrollxmask;
	u32 m_scrollymask;
	int m_scrollxmin;
	int m_scrollymin;
	int m_scrollxmax;
	int m_scrollymax;
	u8 m_animshift;
	u8 m_scrollxshift;
	u8 m_scrollyshift;
	ioport_port *m_input_port = nullptr;
	ioport_field *m_input_field = nullptr;
	u32 m_input_mask;
	u8 m_input_shift;
	bool m_clickthrough;
	screen_device *m_screen = nullptr;
	int m_orientation;
	emu::render::detail::bounds_vector m_bounds;
	emu::render::detail::color_vector m_colors;
	int m_blend_mode;
	u32 m_visibility_mask;
	std::string m_id;
	std::string m_input_tag;
	std::string m_animinput_tag;
	std::string m_scrollxinput_tag;
	std::string m_scrollyinput_tag;
	emu::render::detail::bounds_vector m_rawbounds;
	bool m_have_output;
	bool m_input_raw;
	bool m_have_animoutput;
	bool m_have_scrollxoutput;
	bool m_have_scrollyoutput;
	bool m_clickthrough_given;
};


//**************************************************************************
//  LAYOUT FILE
//**************************************************************************

// One layout document read into elements and views.
class layout_file
{
public:
	using element_map = layout_view::element_map;
	using group_map = layout_view::group_map;
	using view_list = std::list<layout_view>;
	using resolve_tags_delegate = std::function<void ()>;

	// reads the "vornlayout" document under the root node; throws
	// emu_fatalerror "Error parsing XML layout: ..." on a malformed file
	layout_file(device_t &device, xml_tree_node const &rootnode, char const *searchpath, char const *dirname);
	~layout_file();
	layout_file(layout_file const &) = delete;
	layout_file &operator=(layout_file const &) = delete;

	device_t &device() const { return m_device; }
	element_map const &elements() const { return m_elemmap; }
	view_list &views() { return m_viewlist; }
	view_list const &views() const { return m_viewlist; }

	// binds every item to its outputs and input ports, then calls the
	// callback scripts installed
	void resolve_tags();
	void set_resolve_tags_callback(resolve_tags_delegate &&handler) { m_resolve_tags = std::move(handler); }

private:
	void load_elements(layout_scope &env, xml_tree_node const &parentnode, group_map &groupmap, bool repeat, bool init);

	device_t &m_device;
	element_map m_elemmap;
	view_list m_viewlist;
	resolve_tags_delegate m_resolve_tags;
};
