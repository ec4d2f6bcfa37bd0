// The base of the two full-screen selection menus (systems and software):
// the three-column screen with the filter panel, the item list and the
// artwork and information panel, the header, tool bar and footer, the error
// box, the pointer and key handling, the entry icons and the launch of a
// chosen system or software item.
#pragma once

#include "menu.h"
#include "selstate.h"

#include "lrucache.h"

#include "bitmap.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class media_audit_engine;
class render_texture;
class software_item;
struct game_driver;
struct ui_software_info;
struct ui_system_info;
namespace util { class core_file; }
class emu_file;

// What the selection menus share for the whole program run: the
// information source and tab shown and the visible line counts (which panels
// are hidden is selection_panel_mode).
struct selection_panel_state
{
	u8 system_info_view = 0;
	u8 system_info_view_count = 1;
	u8 software_info_view = 0;
	u8 software_info_view_count = 1;
	u8 right_panel_tab = 0;          // 0 "Images", 1 "Infos"
	int system_visible_lines = 0;
	int software_visible_lines = 0;

	static selection_panel_state &get();
};

// What was launched last, so that the selection menus reselect it when they
// are shown again.
struct last_launch_record
{
	std::string system;
	std::string software;            // "[Start empty]" for the system alone
	std::string list;
	bool reselect = false;           // reopen the software selection of the system

	void reset();
	void set_system(std::string_view name);

	static last_launch_record &get();
};

namespace ui {

class menu_select_launch : public menu
{
public:
	// what the pointer is over, besides an entry index
	enum hover_code : int
	{
		HOVER_INFO_UP = -1000,
		HOVER_INFO_DOWN = -999,
		HOVER_SELECTOR_LEFT = -998,
		HOVER_SELECTOR_RIGHT = -997,
		HOVER_LIST_UP = -996,
		HOVER_LIST_DOWN = -995,
		HOVER_TOOL_FAVORITE = -994,
		HOVER_TOOL_EXPORT = -993,
		HOVER_TOOL_AUDIT = -992,
		HOVER_TOOL_INFO = -991,
		HOVER_TOOL_BACK = -990,
		HOVER_RIGHT_PANEL = -989,
		HOVER_LEFT_PANEL = -988,
		HOVER_FILTER_FIRST = -987,
		HOVER_FILTER_LAST = -965,
		HOVER_TAB_IMAGES = -964,
		HOVER_TAB_INFOS = -963,
		HOVER_INFO_TEXT = -961
	};

	// actions beyond the UI input types
	enum : int
	{
		ACTION_ERROR_PRESS = 241,
		ACTION_ERROR_CHAR = 242,
		ACTION_SECONDARY_PRESS = 243
	};

	// the emulation summary of a system, cached per menu
	struct machine_info
	{
		game_driver const *system = nullptr;
		u32 flags = 0;
		u32 unemulated = 0;
		u32 imperfect = 0;
		bool has_keyboard = false;
		bool has_analog = false;
		u32 status_colour = 0;
	};

	// a BIOS's description and number, the default first
	using bios_list = std::vector<std::pair<std::string, int>>;
	// part name to the text shown for it
	using part_list = std::unordered_map<std::string, std::string>;

	class launch_cache;
	class bios_selection;
	class software_parts;

	~menu_select_launch() override;

	// the BIOS choices of a system; true when there is more than one
	static bool has_multiple_bios(game_driver const &system, bios_list &biosset);
	// opens the part menu when the item has more than one part the record
	// can mount
	static bool select_part(vorn_ui_manager &ui, render_container &container, software_item const &item, ui_software_info const &software);
	// writes the choice into the options, hands the system to the machine
	// manager, asks for a hard reset and closes every menu
	static void launch_system(vorn_ui_manager &ui, game_driver const &system, ui_software_info const *software, std::string const *part, int const *bios);
	static std::string make_system_audit_fail_text(media_audit_engine const &auditor, int summary);
	static std::string make_software_audit_fail_text(media_audit_engine const &auditor, int summary);

	// the "General Info" text of a system
	void general_info(ui_system_info const *system, game_driver const &driver, std::string &buffer);
	machine_info const &get_machine_info(game_driver const &driver);

	// what has the keyboard focus: the list, the filter panel, the right
	// panel's tabs or the right panel's contents
	enum : int { FOCUS_LIST = 0, FOCUS_FILTERS = 1, FOCUS_TABS = 2, FOCUS_PANEL = 3 };

	// state the tests read
	std::string const &search_text() const { return m_search; }
	int focus() const { return m_focus; }
	bool error_shown() const { return m_error; }
	std::string const &error_text() const { return m_error_text; }
	u8 image_view() const { return m_image_view; }
	int top_line() const { return m_first_visible; }
	int visible_lines() const { return m_window_lines; }
	int available_items() const { return m_available_items; }
	bool has_icons() const { return m_has_icons; }
	void *previous_selection() const { return m_prev_selected; }

	// the list box of the last frame (for the layout's tests)
	float list_left() const { return m_list_x0; }
	float list_right() const { return m_list_x1; }

	// the search path of the icon files of the systems (null) or of a list
	std::string make_icon_paths(char const *listname) const;

protected:
	// an icon of a list entry: the scaled bitmap and its texture
	struct icon_entry
	{
		icon_entry() = default;
		icon_entry(icon_entry &&) = default;
		icon_entry &operator=(icon_entry &&) = default;
		render_texture *texture = nullptr;
		bitmap_argb32 bitmap;
	};

	menu_select_launch(vorn_ui_manager &ui, render_container &container, bool is_swlist);

	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void process_ui_events(u32 flags, menu_action &action) override;
	void process_key_input(u32 flags, int &key) override;
	void draw_menu(u32 flags) override;

	// the derived menus' part
	virtual void export_displayed_list() = 0;
	virtual float paint_filter_panel(float x1, float y1, float x2, float y2) = 0;
	virtual void selected_entry(ui_software_info const *&software, ui_system_info const *&system) const = 0;
	virtual bool list_ready() const { return true; }
	virtual render_texture *icon_for_entry(int line, void *ref) = 0;
	virtual void compose_title_lines(std::string &line0, std::string &line1, std::string &line2) = 0;
	virtual std::string describe_selection(ui_software_info const *software, ui_system_info const *system) = 0;
	virtual void open_filter_menu() = 0;

	// the filter panel of a family
	template <typename Filter>
	float draw_left_panel(typename Filter::type current, std::map<typename Filter::type, typename Filter::ptr> const &filters, float x1, float y1, float x2, float y2);

	// the error box
	bool dismiss_error();
	void set_error(int reselect, std::string text);
	void draw_error_text();
	void select_prev();

	// the filter panel's keys while it has the focus: true when the key was
	// one of them
	bool step_filter_highlight(int key, int last);
	// "<name>.ico", else "<fallback>.ico" when a fallback is given, along
	// the path, scaled into the icon with a new texture
	void load_entry_icon(icon_entry &icon, std::string const &path, std::string const &name, std::string const *fallback);

	// launch steps
	// audits the enumerator's system (CRC-32 only); a failure shows the
	// error box, keeping the selected entry, and gives true
	bool system_media_failed(media_audit_engine &auditor);
	bool offer_bios_choice(ui_software_info const &software, bool inlist);
	bool offer_bios_choice(game_driver const &system, bool inlist);

	// icons
	void check_for_icons(char const *listname);
	bool scale_icon(bitmap_argb32 &&source, icon_entry &dest);
	void release_icon(icon_entry &icon);

	// the right panel
	void next_image_view();
	void previous_image_view();
	void show_dats_view();
	void set_switch_image() { m_switch_image = true; }
	void reset_info_top() { m_info_top = 0; }

	int m_available_items = 0;
	int m_skip_main_items = 0;
	void *m_prev_selected = nullptr;
	int m_filter_highlight = 0;
	std::string m_search;
	bool m_is_swlist;
	int m_focus = FOCUS_LIST;

private:
	using machine_info_cache = util::lru_cache_map<game_driver const *, machine_info>;

	bool selection_in_list() const { return (selected_index() >= 0) && (selected_index() < m_available_items); }
	bool left_panel_shown() const;
	bool right_panel_shown() const;
	void draw_collapsed_left_panel(float x1, float y1, float x2, float y2);
	void draw_right_panel(float x1, float y1, float x2, float y2);
	float draw_right_panel_tabs(float x1, float y1, float x2, float y2);
	void draw_art_panel(float x1, float y1, float x2, float y2);
	void draw_info_panel(float x1, float y1, float x2, float y2);
	void draw_selector_arrows(float x1, float y, float x2, int current, int first, int last, float title_width);
	float draw_panel_header(std::vector<std::string> const &titles, std::string const &title, float x1, float y1, float x2, bool truncate);
	void draw_info_scroll_arrow(float x1, float x2, float y, float pitch, bool up);
	void draw_toolbar(float x1, float y1, float x2, float y2);
	void draw_panel_arrow(float x1, float y1, float x2, float y2, bool point_right, int code);
	void draw_entry_icon(int line, void *ref, float x, float y);
	void highlight_box(float x0, float y0, float x1, float y1, u32 colour);
	std::string art_search_path(u8 kind) const;
	void load_system_art(bitmap_argb32 &bitmap, emu_file &file, game_driver const &system);
	void fit_art_image(bitmap_argb32 &source, float x1, float y1, float x2, float y2);
	void arm_pointer_repeat();
	bool search_char(char32_t ch);

	// the steps of draw_menu
	struct list_geometry;
	bool pointer_on_line(list_geometry const &g, float line_y) const;
	void scroll_list_to_selection(int lines);
	void draw_list_row(list_geometry const &g, int i, bool show_up);
	void draw_extra_items(list_geometry const &g, int lines);

	// the steps of process_ui_events
	void repeat_list_arrow_press();
	bool press_at_pointer(menu_action &action, int count);
	bool press_toolbar(menu_action &action);
	void toggle_panel(bool left);
	void scroll_by_wheel(ui_input_event const &event, int count);
	bool take_typed_char(ui_input_event const &event, menu_action &action, bool &search_changed);

	// the steps of process_key_input
	struct list_position
	{
		int available;          // entries in the list proper
		int selected;
		bool filters_focused;   // the filter panel is shown and has the focus
		bool right_focused;     // the right panel is shown and has the focus
	};
	bool take_select_or_cancel(int &key);
	bool step_by_key(int &key, list_position const &at);
	bool page_by_key(int &key, list_position const &at);
	void focus_next(int available);
	void focus_previous(int available);

	int m_info_lines = 0;
	int m_info_top = 0;
	bool m_error = false;
	std::string m_error_text;
	game_driver const *m_info_driver = nullptr;
	ui_software_info const *m_info_software = nullptr;
	int m_info_view = -1;
	std::vector<std::string> m_info_titles;
	std::string m_info_text;
	std::optional<ui_text_flow> m_info_layout;
	float m_info_layout_width = -1.0f;
	launch_cache &m_cache;
	bool m_pointer_repeat = false;
	s64 m_repeat_time = 0;
	int m_right_visible_lines = 0;
	bool m_has_icons = false;
	bool m_switch_image = false;
	bool m_default_image = true;
	u8 m_image_view = 0;
	bool m_noimage_in_use = false;
	float m_noimage_height = 0.0f;
	int m_pending_key = 0;
	machine_info_cache m_machine_info;
	float m_list_x0 = 0.0f;
	float m_list_x1 = 0.0f;
};

} // namespace ui
