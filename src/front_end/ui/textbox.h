// Menus that show one block of text in a scrolling box with the back entry
// under it, and the text screens built on them: system information,
// warnings, bookkeeping and about.
#pragma once

#include "menu.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class menu_textbox : public menu
{
public:
	menu_textbox(vorn_ui_manager &ui, render_container &container);

	int top_line() const { return m_top_line; }
	int visible_lines() const { return m_visible_lines; }
	std::size_t line_count() const { return m_layout ? m_layout->lines() : 0; }

	void reset_layout();
	void handle_key(int key);

protected:
	// the subclass's text, laid out for desired_width; it reports the width
	// the text needs and the lines it wants to show
	virtual void build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines) = 0;

	// the common contract: a layout kept at the same width, else a new one
	// with the text appended in the UI text colour
	void build_plain_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines, std::string const &text);

	bool wheel_scrolled(int lines) override;
	void draw_menu(u32 flags) override;

private:
	std::optional<ui_text_flow> m_layout;
	float m_layout_width = -1.0f;
	float m_desired_width = -1.0f;
	int m_desired_lines = -1;
	int m_visible_lines = 0;
	int m_top_line = 0;
};

// a text menu whose handle only scrolls
class menu_text_screen : public menu_textbox
{
public:
	using menu_textbox::menu_textbox;

protected:
	void populate(float &extra_top, float &extra_bottom) override { }
	void handle(menu_action const *action) override { if (action) handle_key(action->key); }
};

class menu_game_info : public menu_text_screen
{
public:
	menu_game_info(vorn_ui_manager &ui, render_container &container);

protected:
	void menu_activated() override { reset_layout(); }
	void build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines) override;
};

class menu_warn_info : public menu_text_screen
{
public:
	menu_warn_info(vorn_ui_manager &ui, render_container &container);

protected:
	void build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines) override;
};

class menu_bookkeeping : public menu_textbox
{
public:
	menu_bookkeeping(vorn_ui_manager &ui, render_container &container);

	// the text for an emulated time in whole seconds, with the counters
	static std::string text_for(running_machine &machine, int seconds);

protected:
	void menu_activated() override { reset_layout(); }
	void populate(float &extra_top, float &extra_bottom) override { }
	void handle(menu_action const *action) override;
	void build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines) override;

private:
	int m_shown_seconds = 0;
};

class menu_about : public menu_textbox
{
public:
	menu_about(vorn_ui_manager &ui, render_container &container);

	// the program's notice, one line per entry
	static std::vector<char const *> const &notice();
	std::vector<std::string> const &header() const { return m_header; }

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override { if (action) handle_key(action->key); }
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines) override;

private:
	std::vector<std::string> m_header;
};

} // namespace ui
