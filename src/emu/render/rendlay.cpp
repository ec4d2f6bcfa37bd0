// Layout files: scopes and parameters, elements, views, items and groups.

#include "render/rendlay.h"

#include "emucore.h"
#include "device/device.h"
#include "runtime/machine.h"
#include "xmlfile.h"
#include "svg.h"

layout_scope::scope_entry::scope_entry(std::string_view name, std::string_view text) : m_name(name), m_text(text), m_text_valid(true) { }
layout_scope::scope_entry::scope_entry(std::string_view name, s64 value) : m_name(name), m_int_value(value), m_int_valid(true) { }
std::string const &layout_scope::scope_entry::text() { return m_text; }
void layout_scope::scope_entry::set_text(std::string_view text) { m_text = text; }
void layout_scope::scope_entry::make_generator(std::string_view start, s64 int_increment, double float_increment, int shift) { }
void layout_scope::scope_entry::advance() { }

layout_scope::layout_scope(device_t &device, char const *searchpath, char const *dirname)
	: m_svg_rasterizer(std::make_shared<util::svg_rasterizer>()), m_device(device), m_search_path(searchpath), m_directory_name(dirname), m_parent(nullptr) { }
layout_scope::layout_scope(layout_scope &parent)
	: m_svg_rasterizer(parent.m_svg_rasterizer), m_device(parent.m_device), m_search_path(parent.m_search_path), m_directory_name(parent.m_directory_name), m_parent(&parent) { }
layout_scope::~layout_scope() = default;
running_machine &layout_scope::machine() const { return m_device.machine(); }
layout_scope::scope_entry *layout_scope::find_parameter(std::string_view name) { return nullptr; }
std::string_view layout_scope::expand(std::string_view text) { return text; }
std::string layout_scope::parameter_name(xml_tree_node const &node) { return std::string(); }
void layout_scope::set_parameter(std::string_view name, std::string_view value) { }
void layout_scope::set_if_absent(std::string_view name, std::string_view value) { }
void layout_scope::set_if_absent(std::string_view name, s64 value) { }
void layout_scope::define_parameter(xml_tree_node const &node) { }
void layout_scope::define_repeat_parameter(xml_tree_node const &node, bool first) { }
void layout_scope::advance_repeat() { }
void layout_scope::define_predefined() { }
int layout_scope::read_int(std::string_view text, int fallback) { return fallback; }
int layout_scope::attribute_int(xml_tree_node const &node, std::string_view name, int fallback) { return fallback; }
float layout_scope::attribute_float(xml_tree_node const &node, std::string_view name, float fallback) { return fallback; }
bool layout_scope::attribute_bool(xml_tree_node const &node, std::string_view name, bool fallback) { return fallback; }
std::string layout_scope::attribute_subtag(xml_tree_node const &node, std::string_view name) { return std::string(); }
void layout_scope::parse_bounds(xml_tree_node const *node, render_bounds &result) { result = render_bounds{ 0.0f, 0.0f, 1.0f, 1.0f }; }
render_color layout_scope::parse_color(xml_tree_node const *node) { return render_color{ 1.0f, 1.0f, 1.0f, 1.0f }; }
int layout_scope::parse_orientation(xml_tree_node const *node) { return 0; }
bool layout_scope::add_bounds_step(emu::render::detail::bounds_vector &steps, xml_tree_node const &node) { return true; }
bool layout_scope::add_color_step(emu::render::detail::color_vector &steps, xml_tree_node const &node) { return true; }

layout_element::layout_element(layout_scope &env, xml_tree_node const &elemnode) : m_machine(env.machine()), m_default_state(-1) { }
layout_element::~layout_element() = default;
int layout_element::texture_index(int state) const { return state & m_combined_mask; }
render_texture *layout_element::state_texture(int state) { return nullptr; }
void layout_element::preload() { }
void layout_element::element_scaler(bitmap_argb32 &dest, bitmap_t &source, pixel_rect const &sbounds, void *param) { dest.fill(0); }
void layout_element::draw_state(bitmap_argb32 &dest, int index) const { }
void layout_element::draw_component_text(render_font &font, bitmap_argb32 &dest, pixel_rect const &bounds, std::string_view str, int align, render_color const &color) { }

layout_element::component::component(layout_scope &env, xml_tree_node const &compnode) : m_state_mask(0), m_state_value(0) { }
layout_element::component::~component() = default;
std::pair<int, bool> layout_element::component::state_span() const { return { 0, true }; }
render_bounds layout_element::component::overall_bounds() const { return render_bounds{ 0.0f, 0.0f, 1.0f, 1.0f }; }
void layout_element::component::normalize_bounds(float xoffs, float yoffs, float xscale, float yscale) { }
render_bounds layout_element::component::bounds_at(int state) const { return render_bounds{ 0.0f, 0.0f, 1.0f, 1.0f }; }
render_color layout_element::component::color_at(int state) const { return render_color{ 1.0f, 1.0f, 1.0f, 1.0f }; }
void layout_element::component::load_assets(running_machine &machine) { }
void layout_element::component::render_state(running_machine &machine, bitmap_argb32 &dest, int state) { }
int layout_element::component::highest_state() const { return -1; }
void layout_element::component::render_aligned(running_machine &machine, bitmap_argb32 &dest, pixel_rect const &bounds, int state) { }
void layout_element::component::compose_over(bitmap_argb32 &dest, pixel_rect const &bounds, bitmap_argb32 const &source) { }

void layout_view::group_definition::resolve_bounds(layout_scope &env, group_map &groupmap) { }
void layout_view::group_definition::resolve_bounds(layout_scope &env, group_map &groupmap, std::vector<group_definition const *> &seen) { }
layout_view::transform layout_view::group_definition::make_transform(int orientation, render_bounds const &dest) const { return transform{ { { 1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 1.0f } } }; }
void layout_view::group_definition::collect_bounds(layout_scope &env, xml_tree_node const &parent, group_map &groupmap, std::vector<group_definition const *> &seen, bool &empty, bool collection, bool repeat, bool init) { }

struct layout_view::layer_lists { };
layout_view::layout_view(layout_scope &env, xml_tree_node const &viewnode, element_map &elemmap, group_map &groupmap) { }
layout_view::~layout_view() = default;
bool layout_view::has_screen(screen_device const &screen) const { return false; }
bool layout_view::has_visible_screen(screen_device const &screen) const { return false; }
layout_view_item *layout_view::find_item_by_id(std::string_view id) const { return nullptr; }
void layout_view::recompute(u32 visibility_mask, bool zoom_to_screens) { }
void layout_view::preload() { }
std::string layout_view::build_name(layout_scope &env, xml_tree_node const &viewnode) { return std::string(); }
void layout_view::add_items(layer_lists &layers, layout_view_scope &env, xml_tree_node const &parentnode, element_map &elemmap, group_map &groupmap, int orientation, transform const &trans, render_color const &color, bool root, bool repeat, bool init) { }

layout_view_item::~layout_view_item() = default;
void layout_view_item::resolve_tags() { }
void layout_view_item::set_element_state_callback(state_delegate &&handler) { }
void layout_view_item::set_animation_state_callback(state_delegate &&handler) { }
void layout_view_item::set_bounds_callback(bounds_delegate &&handler) { }
void layout_view_item::set_color_callback(color_delegate &&handler) { }
void layout_view_item::set_scroll_size_x_callback(scroll_size_delegate &&handler) { }
void layout_view_item::set_scroll_size_y_callback(scroll_size_delegate &&handler) { }
void layout_view_item::set_scroll_pos_x_callback(scroll_pos_delegate &&handler) { }
void layout_view_item::set_scroll_pos_y_callback(scroll_pos_delegate &&handler) { }

layout_file::layout_file(device_t &device, xml_tree_node const &rootnode, char const *searchpath, char const *dirname) : m_device(device) { }
layout_file::~layout_file() = default;
void layout_file::resolve_tags() { }
void layout_file::load_elements(layout_scope &env, xml_tree_node const &parentnode, group_map &groupmap, bool repeat, bool init) { }
