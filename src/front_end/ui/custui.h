// The UI customisation menus: language, system-name file and side panels;
// the UI font, line count and information text size; the sixteen UI colours
// with their channel editor and preset palette.
#pragma once

#include "menu.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// Takes a callback with no arguments, while menu_font_ui takes one that receives a bool, so the
// two handlers are not interchangeable.
class menu_custom_ui : public menu
{
public:
	// The handler is an rvalue reference: a lambda binds directly, but a named std::function has
	// to be passed through std::move.
	menu_custom_ui(vorn_ui_manager &ui, render_container &container, std::function<void ()> &&handler);
	~menu_custom_ui() override;

	// Hands out a reference to the member itself, so it must not be kept beyond the life of this
	// menu.
	std::vector<std::string> const &languages() const { return m_languages; }
	std::vector<std::string> const &system_name_files() const { return m_system_name_files; }

protected:
	void menu_closed() override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	void find_languages();
	void find_system_names();

	std::function<void ()> m_handler;
	std::vector<std::string> m_languages;
	std::vector<std::string> m_system_name_files;
	// Zero is also the value while m_languages is empty, so compare with the list size before
	// indexing.
	std::size_t m_language_index = 0;
	std::size_t m_system_names_index = 0;
};

class menu_font_ui : public menu
{
public:
	menu_font_ui(vorn_ui_manager &ui, render_container &container, std::function<void (bool)> &&handler);
	~menu_font_ui() override;

protected:
	void menu_closed() override;
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	std::function<void (bool)> m_handler;
	std::vector<std::pair<std::string, std::string>> m_fonts;
	s32 m_rows_min = 0;
	s32 m_rows_max = 0;
	s32 m_rows = 0;
	float m_info_size_min = 0.0f;
	float m_info_size_max = 0.0f;
	float m_info_size = 0.0f;
	bool m_changed = false;
	// Sixteen bits wide, so it can address entries 0 to 65535 of m_fonts.
	u16 m_font_index = 0;
	bool m_bold = false;
	bool m_italic = false;
};

class menu_colors_ui : public menu
{
public:
	menu_colors_ui(vorn_ui_manager &ui, render_container &container);
	~menu_colors_ui() override;

	struct colour_entry
	{
		// These defaults give each element of m_colours a value of 0 and a null option until
		// something fills it in; a null option must not be read as a string.
		u32 value = 0;
		char const *option = nullptr;
	};

	// The array size is part of the type, so valid indices are 0 to 16 and callers that spell out
	// the type must change with it.
	std::array<colour_entry, 17> const &colours() const { return m_colours; }

protected:
	void menu_closed() override;
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	void restore_defaults();

	std::array<colour_entry, 17> m_colours;
};

// Neither this class nor menu_palette_sel overrides menu_closed, unlike the three menus above.
class menu_rgb_ui : public menu
{
public:
	menu_rgb_ui(vorn_ui_manager &ui, render_container &container, u32 *colour, std::string &&title);
	~menu_rgb_ui() override;

protected:
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	void set_channel(menu_entry &entry, int ref, u32 value);
	void digit_entry(menu_action const &action);

	// Raw pointer that does not own its target, so the colour must outlive its use here.
	u32 *m_colour;
	std::string m_digits;
	bool m_editing = false;
	s32 m_editing_ref = 0;
};

class menu_palette_sel : public menu
{
public:
	menu_palette_sel(vorn_ui_manager &ui, render_container &container, u32 &colour);
	~menu_palette_sel() override;

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	// A reference member cannot be rebound after construction, and the colour it names has to
	// outlive this menu.
	u32 &m_colour;
};

} // namespace ui
