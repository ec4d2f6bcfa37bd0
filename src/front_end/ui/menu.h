// The base of every on-screen menu: a list of entries with one selected, a
// per-machine stack of open menus, the layout and drawing of a list in a
// bordered box, and the turning of keys, pointer and wheel into one action
// per frame for the top menu's handle.
#pragma once

#include "vornui.h"

#include "ui/menuitem.h"

#include "input/ioport.h"
#include "input/uiinput.h"

#include "bitmap.h"

#include "osdcomm.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class render_container;
class render_texture;

namespace ui {

// the bits of an entry's flags the framework reads
// (plain numbers: they are chosen with `?:` against 0 and combined)
constexpr u32 FLAG_LEFT_ARROW = 0x01;
constexpr u32 FLAG_RIGHT_ARROW = 0x02;
constexpr u32 FLAG_ALT_COLOUR = 0x04;
constexpr u32 FLAG_DISABLE = 0x10;
constexpr u32 FLAG_HEADING = 0x20;
constexpr u32 FLAG_COLOUR_SWATCH = 0x40;

// an entry of this type is a separator
constexpr u32 MENU_SEPARATOR_ITEM = 2;

// what a concrete menu asks of the framework
enum menu_process_flags : u32
{
	PROCESS_SKIP_KEY_INPUT = 0x01,
	PROCESS_LR_ALWAYS = 0x02,
	PROCESS_LR_REPEAT = 0x04,
	PROCESS_REPORT_NAVIGATION = 0x08,
	PROCESS_EXTRA_ONLY = 0x10,
	PROCESS_TEXT_ONLY = 0x20,
	PROCESS_PASSIVE = 0x40,
	PROCESS_PAUSE_KEY_IGNORED = 0x80
};

// the special hover targets
constexpr int HOVER_ARROW_LEFT = -998;
constexpr int HOVER_ARROW_RIGHT = -997;
constexpr int HOVER_ARROW_UP = -996;
constexpr int HOVER_ARROW_DOWN = -995;

struct menu_action
{
	void *ref = nullptr;
	menu_entry *entry = nullptr;
	int key = 0;                  // a UI input type, 0 for none
	char32_t character = 0;       // with key IPT_SPECIAL
};

// The highlight, gradient and arrow textures every menu of a UI manager
// shares.
class menu_widget_textures
{
public:
	explicit menu_widget_textures(running_machine &machine);
	~menu_widget_textures();

	render_texture *highlight_texture() const { return m_highlight_texture; }
	render_texture *gradient_texture() const { return m_gradient_texture; }
	render_texture *arrow_texture() const { return m_arrow_texture; }
	bitmap_argb32 const &highlight_bitmap() const { return *m_highlight_bitmap; }
	bitmap_argb32 const &gradient_bitmap() const { return *m_gradient_bitmap; }

	// the arrow texture's drawing: an antialiased triangle pointing up
	static void render_arrow(bitmap_argb32 &dest, bitmap_t &source, pixel_rect const &sbounds, void *param);

private:
	running_machine &m_machine;
	std::unique_ptr<bitmap_argb32> m_highlight_bitmap;
	render_texture *m_highlight_texture = nullptr;
	std::unique_ptr<bitmap_argb32> m_gradient_bitmap;
	render_texture *m_gradient_texture = nullptr;
	std::unique_ptr<bitmap_argb32> m_arrow_source;
	render_texture *m_arrow_texture = nullptr;
};

class menu
{
public:
	class global_state : public menu_widget_textures
	{
	public:
		explicit global_state(vorn_ui_manager &ui);
		~global_state();
		global_state(global_state const &) = delete;
		global_state &operator=(global_state const &) = delete;

		vorn_ui_manager &ui() const { return m_ui; }

		void push_menu(std::unique_ptr<menu> &&newmenu);
		void pop_menu();
		void clear_stack();
		bool stack_has_root_menu() const;
		menu *top() const { return m_stack_top.get(); }
		bool stack_empty() const { return !m_stack_top; }
		void request_hide() { m_hide_requested = true; }

		s32 run_menu_stack(render_container &container);

		bitmap_argb32 *background_bitmap() const { return m_background_bitmap.get(); }
		render_texture *background_texture() const { return m_background_texture; }

	private:
		void empty_free_list();

		vorn_ui_manager &m_ui;
		std::unique_ptr<bitmap_argb32> m_background_bitmap;
		render_texture *m_background_texture = nullptr;
		std::unique_ptr<menu> m_stack_top;
		std::unique_ptr<menu> m_free_list;
		bool m_hide_requested = false;
	};

	menu(vorn_ui_manager &ui, render_container &container);
	virtual ~menu();
	menu(menu const &) = delete;
	menu &operator=(menu const &) = delete;

	// the menu stack of a UI manager, made on first use
	static global_state &get_global_state(vorn_ui_manager &ui);
	// the UI handler that runs the stack
	static vorn_ui_manager::handler_func make_ui_handler(vorn_ui_manager &ui);

	template <typename T, typename... Params>
	static void push_new_menu(vorn_ui_manager &ui, render_container &container, Params &&... args)
	{
		get_global_state(ui).push_menu(std::make_unique<T>(ui, container, std::forward<Params>(args)...));
	}

	vorn_ui_manager &ui() const { return m_ui; }
	render_container &container() const { return m_container; }
	running_machine &machine() const { return m_ui.machine(); }
	global_state &state() const { return m_global_state; }
	menu *parent() const { return m_parent.get(); }

	void set_heading(std::string text) { m_heading = std::move(text); }
	void set_process_flags(u32 flags) { m_process_flags = flags; }
	u32 process_flags() const { return m_process_flags; }
	void set_one_shot(bool oneshot) { m_one_shot = oneshot; }
	void set_needs_back_item(bool needed) { m_needs_back_item = needed; }
	void set_root_menu(bool root) { m_is_root = root; }
	bool is_root() const { return m_is_root; }
	bool is_one_shot() const { return m_one_shot; }
	bool is_active() const { return m_active; }

	// the entry list
	void add_item(std::string text, std::string subtext, u32 flags, void *ref, u32 type = 0);
	void add_item(std::string text, void *ref = nullptr, u32 flags = 0) { add_item(std::move(text), std::string(), flags, ref); }
	void add_separator(u32 type = MENU_SEPARATOR_ITEM, u32 flags = 0);
	void add_on_off_item(std::string text, bool state, u32 flags, void *ref, u32 type = 0);
	void clear_items(int mode = 0);
	std::vector<menu_entry> const &items() const { return m_items; }
	std::vector<menu_entry> &items() { return m_items; }
	int item_count() const { return int(m_items.size()); }
	bool select_by_ref(void *ref);
	void jump_to_first();
	void jump_to_last();
	void fix_selection(int direction);
	bool is_selectable(menu_entry const &entry) const { return !(entry.flags & FLAG_DISABLE) && (entry.type != MENU_SEPARATOR_ITEM); }
	int selected_index() const { return m_selected; }
	void set_selected_index(int index) { m_selected = index; }
	menu_entry *selected_entry() { return ((m_selected >= 0) && (m_selected < item_count())) ? &m_items[m_selected] : nullptr; }
	void *selected_ref() { menu_entry *const e = selected_entry(); return e ? e->ref : nullptr; }

	// layout results of the last draw
	int first_visible() const { return m_first_visible; }
	int window_lines() const { return m_window_lines; }
	int window_items() const { return m_window_items; }
	int hover_target() const { return m_hover; }
	bool pointer_valid() const { return m_pointer_valid; }

	// drawing helpers
	void draw_arrow(float x0, float y0, float x1, float y1, u32 colour, int orientation);
	void draw_highlight_quad(float x0, float y0, float x1, float y1, u32 colour);
	void paint_background_image();
	void update_pointer_position();
	void forget_pointer();
	void draw_text_boxes_above_below(float top_height, float bottom_height, float x0, float y0, float x1, float y1, std::string_view top_text, std::string_view bottom_text);
	float draw_text_box(std::vector<std::string> const &texts, float x1, float x2, float y1, float y2, ui_text_flow::justify justify, ui_text_flow::wrap wrap, bool shrink, u32 fgcolor, u32 bgcolor, float scale);

	// a key pressed this frame (with repeat at speed) becomes the action
	bool check_exclusive_key(int &key, int type, int speed);

	// one frame of the top menu: populate, draw, input, handle
	void run_handle_cycle();
	void activate();
	void suspend();

	// the menu's hooks
	virtual void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) { }
	virtual void process_ui_events(u32 flags, menu_action &action);
	virtual void process_key_input(u32 flags, int &key);
	virtual bool handle_cancel() { return false; }
	virtual bool pointer_pressed(ui_input_event const &event) { return false; }
	virtual bool wheel_scrolled(int lines) { return false; }
	virtual void menu_activated() { }
	virtual void menu_suspended() { }
	virtual void menu_closed() { }
	virtual void draw_menu(u32 flags);

protected:
	virtual void populate(float &extra_top, float &extra_bottom) = 0;
	virtual void handle(menu_action const *action) = 0;

	void stack_pop() { m_global_state.pop_menu(); }
	void stack_push(std::unique_ptr<menu> &&newmenu) { m_global_state.push_menu(std::move(newmenu)); }
	// pops this menu as cancel does, and ends the machine for a root menu
	void cancel_and_pop();

	float extra_top() const { return m_extra_top; }
	float extra_bottom() const { return m_extra_bottom; }
	float pointer_x() const { return m_pointer_x; }
	float pointer_y() const { return m_pointer_y; }
	int m_hover = 1;
	int m_first_visible = 0;
	int m_window_lines = 0;
	int m_window_items = 0;

private:
	friend class global_state;

	bool parent_stack_has_root() const;

	// the steps of process_ui_events
	bool press_at_hover(u32 flags, menu_action &action, int n);
	void scroll_selection_by_wheel(ui_input_event const &event, int n);

	// the steps of process_key_input
	bool take_leaving_key(u32 flags, int &key, bool root_on_stack);
	bool step_selection_by_key(int &key, bool report);
	bool page_selection_by_key(int &key, bool report);

	// the steps of draw_menu
	struct menu_geometry;
	struct row_colors;
	menu_geometry lay_out_menu(std::optional<ui_text_flow> &heading_layout);
	void draw_menu_boxes(menu_geometry const &g, std::optional<ui_text_flow> &heading_layout);
	void scroll_to_selection(bool &show_up, bool &show_down);
	bool draw_menu_row(menu_geometry const &g, int k, bool up_row, bool down_row);
	bool draw_row_subtext(menu_geometry const &g, menu_entry const &entry, int i, float line_y, row_colors const &c);
	void draw_truncated_subtext(menu_geometry const &g);

	global_state &m_global_state;
	vorn_ui_manager &m_ui;
	render_container &m_container;
	std::unique_ptr<menu> m_parent;
	std::optional<std::string> m_heading;
	std::vector<menu_entry> m_items;
	bool m_populating = false;
	u32 m_process_flags = 0;
	int m_selected = 0;
	bool m_is_root = false;
	bool m_one_shot = false;
	bool m_needs_back_item = true;
	bool m_active = false;
	menu_action m_action;
	float m_extra_top = 0.0f;
	float m_extra_bottom = 0.0f;
	int m_remembered_index = 0;
	void *m_remembered_ref = nullptr;
	bool m_pointer_valid = false;
	bool m_pointer_button = false;
	float m_pointer_x = -1.0f;
	float m_pointer_y = -1.0f;
};

} // namespace ui
