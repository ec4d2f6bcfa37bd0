// The small menus of creating a new image: its name, the question before
// overwriting a file, and for floppy images the file format and the initial
// content.  Each writes its answer into a variable of the image control that
// pushed it and pops itself.
#pragma once

#include "menu.h"

#include "imagedev/floppy.h"

#include <string>
#include <vector>

class floppy_image_format_t;

namespace ui {

// a new file's name is taken when it has a dot that is not its last
// character
bool new_image_name_valid(std::string_view name);

class menu_file_create : public menu
{
public:
	menu_file_create(vorn_ui_manager &ui, render_container &container, std::string &directory, std::string &file, bool &accepted);

	std::string const &name_text() const { return m_name_text; }

	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	bool append_name_char(char32_t ch);

	bool &m_accepted;
	std::string &m_shown_directory;
	std::string &m_file_text;
	std::string m_name_text;
};

class menu_confirm_save_as : public menu
{
public:
	menu_confirm_save_as(vorn_ui_manager &ui, render_container &container, bool &accepted);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	bool &m_accepted;
};

class menu_select_format : public menu
{
public:
	menu_select_format(vorn_ui_manager &ui, render_container &container, std::vector<floppy_image_format_t const *> formats, int matching_count, floppy_image_format_t const *&result);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	std::vector<floppy_image_format_t const *> m_formats;
	int m_matching_count;
	floppy_image_format_t const *&m_result;
};

class menu_select_floppy_init : public menu
{
public:
	menu_select_floppy_init(vorn_ui_manager &ui, render_container &container, std::vector<floppy_image_device::fs_choice const *> choices, s32 &result);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	std::vector<floppy_image_device::fs_choice const *> m_choices;
	s32 &m_result;
};

} // namespace ui
