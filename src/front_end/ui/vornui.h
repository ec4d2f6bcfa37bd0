// The on-screen user interface of one running machine: it draws into the
// UI container every frame (pause dimming, pop-ups, status lines, start-up
// screens, the menus) through its current handler, acts on the in-game hot
// keys, keeps the UI options of ui.ini and the decoded colours, and offers
// the box and text drawing that every menu uses.
#pragma once

#include "textflow.h"
#include "uioptions.h"

#include "cheat/cheatdisplay.h"
#include "ui/uimain.h"

#include "osdcomm.h"

#include <any>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

class cheat_manager;
class device_image_interface;
class render_container;
class render_font;
class render_texture;
class running_machine;
class system_flags_info;
struct menu_entry;
struct ui_slider;
class xml_tree_node;
enum class config_pass : int;
enum class config_match : int;

class vorn_ui_manager : public ui_manager, public cheat_text_display
{
public:
	enum class handler_kind : u32 { general = 0, modal = 1, menu = 2, viewer = 3 };
	static constexpr s32 HANDLER_CANCEL = -1;

	using handler_func = std::function<s32 (render_container &)>;
	using wall_clock = std::function<s64 ()>;   // seconds since 1970

	enum class draw_mode : u32 { none = 0, normal = 1, opaque = 2 };

	explicit vorn_ui_manager(running_machine &machine);
	~vorn_ui_manager() override;

	running_machine &machine() const { return m_machine; }

	// life cycle, as the machine manager calls it
	void setup();
	void build_system_flags_info();
	void show_startup_screens(bool first_time);
	void frame_update_and_draw(render_container &container);

	// the core's interface
	void frame_update() override;
	bool needs_frames() const override;
	bool menu_showing() const override { return (m_handler_kind == handler_kind::menu) || (m_handler_kind == handler_kind::viewer); }
	bool keys_withheld() const override { return menu_showing() || (m_handler_kind == handler_kind::modal); }
	void show_timed_popup(s32 seconds, std::string const &text) override;
	void reset_menu_stack() override;
	void open_system_selection(bool simple) override;
	void show_startup_text(std::string const &text, bool force) override;

	// handlers
	void set_ui_handler(handler_kind kind, handler_func handler);
	handler_kind current_handler_kind() const { return m_handler_kind; }
	void activate_menu_ui();
	// a plugin's menu alone on the stack (in the UI container), the machine
	// paused
	void show_plugin_options_menu(std::string const &menu) override;
	void ask_to_quit();

	// options and colours
	ui_options &options() { return m_ui_options; }
	ui_colors const &colors() const { return m_colors; }
	void refresh_colors() { m_colors.refresh(m_ui_options); }
	int apply_font_rows();
	void read_ui_ini();
	void write_ui_ini();
	// vorn.ini along "inipath" with the options that differ from it, the
	// one-run options left as the file held them; a popup tells the outcome
	void save_system_settings();
	float target_font_height() const { return m_target_font_height; }

	// drawing
	render_font &ui_font();
	float line_height();
	float char_width(char32_t ch);
	float string_width(std::string_view text, float size = 1.0f);
	float box_lr_border() const;
	float box_tb_border() const { return m_target_font_height * 0.25f; }
	void draw_bordered_box(render_container &container, float x0, float y0, float x1, float y1, u32 fill) const;
	static void draw_bordered_box(render_container &container, float x0, float y0, float x1, float y1, u32 border, u32 fill);
	static void draw_bordered_box(render_container &container, float x0, float y0, float x1, float y1, u32 fill, u32 border, render_texture *texture, u32 flags);
	ui_text_flow make_text_flow(render_container &container, float width, ui_text_flow::justify justify, ui_text_flow::wrap wrap);
	ui_text_flow make_text_flow(render_container &container, float width, ui_text_flow::justify justify, ui_text_flow::wrap wrap, float size);
	void draw_layout_in_box(render_container &container, ui_text_flow &layout, float x, float y, u32 fill);
	void draw_text_in_box(render_container &container, std::string_view text, ui_text_flow::justify justify, float x, float y, u32 fill);
	void draw_text_block(render_container &container, std::string_view text, float x, float y, float width, ui_text_flow::justify justify, ui_text_flow::wrap wrap, draw_mode mode, u32 fg, u32 bg, float *total_width = nullptr, float *total_height = nullptr, float text_size = 1.0f);

	// the display name of a general input's sequence without its negated codes
	std::string general_input_setting(int type, int player = 0, int kind = 0);

	// state read and set by menus and scripts
	bool show_fps() const { return m_show_fps || (m_show_fps_until != 0); }
	void set_show_fps(bool show);
	bool fps_counter_visible();
	void show_fps_for(double seconds);
	bool show_profiler() const { return m_show_profiler; }
	void set_show_profiler(bool show) { m_show_profiler = show; }
	bool image_display_enabled() const { return m_image_display_enabled; }
	void set_image_display_enabled(bool enable) { m_image_display_enabled = enable; }
	bool has_warnings() const { return m_has_warnings; }

	// the sliders of the running machine: built once before the first reset,
	// with the menu entries the slider menu lists
	std::vector<menu_entry> build_slider_list();
	void add_slider(std::string &&description, s32 minval, s32 defval, s32 maxval, s32 step, std::function<s32 (std::string *, s32)> &&adjust);
	std::vector<std::unique_ptr<ui_slider>> const &sliders() const { return m_sliders; }
	system_flags_info *flags_info() const { return m_flags_info.get(); }

	// the cheats of the running machine, or none; the toggle shows its
	// state as a pop-up
	cheat_manager *cheats() const;
	// the cheats of a machine run without the front end's machine manager
	// (tools and tests)
	void set_cheats(cheat_manager *cheats) { m_cheats = cheats; }
	void toggle_cheats();
	// what the cheat engine reads to lay out its output lines
	int cheat_text_rows() const override { return m_ui_options.font_rows(); }
	float cheat_line_height() override { return line_height(); }

	// the popup and start-up texts (shared by all machines of the run)
	static std::string const &popup_text() { return s_popup_text; }
	static std::string const &startup_text() { return s_startup_text; }
	bool popup_showing() const;

	// the host clock of pop-ups, speed text and start-up redraws: the UI
	// input queue's ticks; the wall clock of the warning bookkeeping
	s64 ticks_now() const;
	s64 ticks_per_second() const;
	void set_wall_clock(wall_clock clock) { m_wall_clock = std::move(clock); }
	s64 wall_seconds() const;

	// warning bookkeeping
	using feature_set = std::set<std::pair<std::string, std::string>>;
	feature_set const &unemulated_feature_pairs() const { return m_unemulated_features; }
	feature_set const &imperfect_feature_pairs() const { return m_imperfect_features; }
	s64 last_launch_time() const { return m_last_launch_time; }
	s64 last_warning_time() const { return m_last_warning_time; }

	// the typed store: one value per type, destroyed at machine exit
	template <typename T, typename... Params>
	T &get_or_create(Params &&... args)
	{
		auto found = m_typed_store.find(std::type_index(typeid(T)));
		if (found == m_typed_store.end())
			found = m_typed_store.emplace(std::type_index(typeid(T)), std::make_shared<T>(std::forward<Params>(args)...)).first;
		return *std::static_pointer_cast<T>(found->second);
	}
	template <typename T>
	T *find_stored() const
	{
		auto const found = m_typed_store.find(std::type_index(typeid(T)));
		return (found == m_typed_store.end()) ? nullptr : std::static_pointer_cast<T>(found->second).get();
	}
	void clear_typed_store() { m_typed_store.clear(); }

private:
	s32 handler_ingame(render_container &container);
	void draw_image_status(render_container &container);
	void process_natural_keyboard();
	void frameskip_step(bool increase);
	void config_load(config_pass pass, config_match match, xml_tree_node const *parentnode);
	void config_save(config_pass pass, xml_tree_node *parentnode);
	void on_exit();
	void collect_feature_pairs(feature_set &unemulated, feature_set &imperfect) const;
	std::vector<std::string> unmounted_required_images() const;

	static std::string s_startup_text;
	static std::string s_popup_text;
	static s64 s_last_startup_redraw;

	running_machine &m_machine;
	std::unique_ptr<render_font> m_font;
	handler_func m_handler;
	handler_kind m_handler_kind = handler_kind::general;
	s32 m_handler_result = 0;
	bool m_show_fps = false;
	s64 m_show_fps_until = 0;
	bool m_show_profiler = false;
	s64 m_popup_until = 0;
	u8 m_non_char_keys_down[5] = { };
	render_texture *m_mouse_arrow_texture = nullptr;
	bool m_mouse_show = false;
	ui_options m_ui_options;
	ui_colors m_colors;
	cheat_manager *m_cheats = nullptr;
	float m_target_font_height = 1.0f / 30.0f;
	bool m_has_warnings = false;
	bool m_unthrottle_mute = false;
	bool m_image_display_enabled = true;
	// the machine's image devices in the tree's order, found at the first
	// frame that shows their status
	std::vector<device_image_interface *> m_status_images;
	bool m_status_images_found = false;
	std::unique_ptr<system_flags_info> m_flags_info;
	feature_set m_unemulated_features;
	feature_set m_imperfect_features;
	s64 m_last_launch_time = -1;
	s64 m_last_warning_time = -1;
	std::unordered_map<std::type_index, std::shared_ptr<void>> m_typed_store;
	std::vector<std::unique_ptr<ui_slider>> m_sliders;
	wall_clock m_wall_clock;
	struct mouse_arrow;
	std::unique_ptr<mouse_arrow> m_mouse_arrow;
};
