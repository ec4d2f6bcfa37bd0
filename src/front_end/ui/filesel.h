// The file selector an image control opens to choose what to mount: the
// special entries, the host's drives, and the folders, files and archives of
// one directory with type-ahead; and the access-mode choice of a floppy file.
#pragma once

#include "menu.h"

#include <string>
#include <string_view>
#include <vector>

class running_machine;

namespace ui {

// what a file selector reports through its caller's result
enum file_selector_result : s32
{
	FILE_SELECTOR_EMPTY_SLOT = 0x1000,
	FILE_SELECTOR_SOFTWARE_LIST = 0x1001,
	FILE_SELECTOR_CREATE = 0x1002,
	FILE_SELECTOR_FILE = 0x1003
};

// what the access-mode menu reports
enum access_mode : s32
{
	ACCESS_READ_ONLY = 0x3000,
	ACCESS_READ_WRITE = 0x3001,
	ACCESS_WRITE_OTHER = 0x3002,
	ACCESS_WRITE_DIFF = 0x3003
};

struct file_selector_entry
{
	enum kind_type : s32 { empty_slot = 0, create = 1, software_list = 2, drive = 3, directory = 4, file = 5 };

	kind_type kind = empty_slot;
	std::string base_name;
	std::string full_path;
};

// the number of leading bytes two names share without regard to case, at
// most the length of the typed text
std::size_t type_ahead_match_length(std::string_view name, std::string_view typed);

// the directory prefix a click on the path header at the span opens, and
// the characters it highlights; an empty prefix when the span opens nothing
struct path_component
{
	std::string prefix;
	std::size_t highlight_start = 0;
	std::size_t highlight_count = 0;
};
path_component path_component_at(std::string_view path, std::size_t start, std::size_t count);

// whether a comes before b when both are compared as UTF-16 code units
bool name_order_less(std::u16string const &a, std::u16string const &b);
std::u16string name_order_key(std::string_view utf8);

class menu_file_selector : public menu
{
public:
	menu_file_selector(vorn_ui_manager &ui, render_container &container, std::string &directory, std::string &file,
			bool offer_empty, bool offer_software_list, bool offer_create, s32 &result);

	std::vector<file_selector_entry> const &entries() const { return m_entries; }
	std::string const &typed_text() const { return m_typed_text; }
	std::string const &hovered_path() const { return m_hovered_path; }

	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	bool pointer_pressed(ui_input_event const &event) override;
	bool handle_cancel() override { return !m_typed_text.empty(); }

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	file_selector_entry &append_entry(file_selector_entry::kind_type kind, std::string base_name, std::string full_path);
	void add_entry_item(file_selector_entry const &entry);
	void select_entry(file_selector_entry const &entry);
	void update_type_ahead();
	void show_typed_text();

	std::string &m_shown_directory;
	std::string &m_file_text;
	bool m_offer_empty;
	bool m_offer_software_list;
	bool m_offer_create;
	s32 &m_result;
	std::vector<file_selector_entry> m_entries;
	std::string m_hovered_path;
	std::string m_typed_text;
};

class menu_select_rw : public menu
{
public:
	menu_select_rw(vorn_ui_manager &ui, render_container &container, bool in_place_allowed, s32 &result);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	bool m_in_place_allowed;
	s32 &m_result;
};

} // namespace ui

namespace ui {

// removes the last UTF-8 character of a typed text (a lone continuation
// byte counts as one); false when the text is empty
bool erase_last_utf8_char(std::string &text);

// the host clipboard's text; empty without a host layer
std::string clipboard_text(running_machine &machine);

// the characters of the host clipboard's text, bytes that are not UTF-8
// left out
std::u32string clipboard_characters(running_machine &machine);

} // namespace ui
