// "Configure Folders", the folder lists and the folder browser.

#include "dirmenu.h"

#include "filesel.h"
#include "selstate.h"

#include "media/fileio.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "osdfile.h"

#include "corestr.h"
#include "language.h"
#include "strformat.h"
#include "unicode.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdint>

namespace ui {

namespace {

// Lets the user pick a kind of folder, see its folders, and add, change or remove one by browsing
// the disk. Each kind is a row of FOLDER_KINDS, and the row's index is passed from menu to menu to
// find its label, option and kind. Folder lists live in the options as one string with ";" between
// elements; helpers read, split, join and write it. A menu that changes the option also clears its
// parent's items, so that the parent reads the option again, and then pops itself. The options are
// written out when the outermost menu is destroyed.
enum folder_kind : int { multi_folder = 1, single_folder = 2 };

// label is the untranslated text, looked up under the "path-option" context. option names an entry
// of either the UI options or the machine's options. kind decides whether a chosen folder joins
// the list or replaces it.
struct folder_row
{
	char const *label;
	char const *option;
	folder_kind kind;
};

// The order here is the order of the lines in menu_directory, whose handle uses the selected
// line's index as an index into this table.
folder_row const FOLDER_KINDS[] = {
	{ "ROMs", "rompath", multi_folder },
	{ "Software Media", "swpath", single_folder },
	{ "Sound Samples", "samplepath", multi_folder },
	{ "Artwork", "artpath", multi_folder },
	{ "Crosshairs", "crosshairpath", multi_folder },
	{ "Cheat Files", "cheatpath", multi_folder },
	{ "Plugins", "pluginspath", multi_folder },
	{ "UI Translations", "languagepath", single_folder },
	{ "Software Lists", "hashpath", multi_folder },
	{ "INIs", "inipath", multi_folder },
	{ "UI Settings", "ui_path", single_folder },
	{ "Plugin Data", "homepath", single_folder },
	{ "DATs", "historypath", multi_folder },
	{ "Category INIs", "categorypath", single_folder },
	{ "Snapshots", "snapshot_directory", multi_folder },
	{ "Icons", "icons_directory", multi_folder },
	{ "Control Panels", "cpanels_directory", multi_folder },
	{ "Cabinets", "cabinets_directory", multi_folder },
	{ "Marquees", "marquees_directory", multi_folder },
	{ "PCBs", "pcbs_directory", multi_folder },
	{ "Flyers", "flyers_directory", multi_folder },
	{ "Title Screens", "titles_directory", multi_folder },
	{ "Game Endings", "ends_directory", multi_folder },
	{ "Bosses", "bosses_directory", multi_folder },
	{ "Artwork Previews", "artwork_preview_directory", multi_folder },
	{ "Select", "select_directory", multi_folder },
	{ "Game Over Screens", "gameover_directory", multi_folder },
	{ "HowTo", "howto_directory", multi_folder },
	{ "Logos", "logos_directory", multi_folder },
	{ "Scores", "scores_directory", multi_folder },
	{ "Versus", "versus_directory", multi_folder },
	{ "Covers", "covers_directory", multi_folder } };

constexpr u32 GOOD_COLOUR = 0xef0a660a;

void *ref_of(int value) { return reinterpret_cast<void *>(std::intptr_t(value)); }

char const *kind_label(int row) { return lang_translate_in_context("path-option", FOLDER_KINDS[row].label); }

// the option's value, from the UI options when they have it
std::string folder_option_value(vorn_ui_manager &ui, int row)
{
	// The UI options win when both sets know the name. An option unknown to both, or one with a
	// null text, gives an empty string, because a std::string must not be built from a null
	// pointer.
	char const *const name = FOLDER_KINDS[row].option;
	char const *value = nullptr;
	if (ui.options().has_option(name))
		value = ui.options().value_text(name);
	else if (ui.machine().options().has_option(name))
		value = ui.machine().options().value_text(name);
	return value ? value : "";
}

// every element between ";", empty ones kept
std::vector<std::string> split_folders(std::string_view value)
{
	// The result has at least one element: "" gives one empty string, "a" gives one, and "a;;b"
	// gives three with an empty one in the middle.
	std::vector<std::string> result;
	while (true)
	{
		std::size_t const split = value.find(';');
		// When no ";" is left, split is npos and substr takes the whole rest.
		result.emplace_back(value.substr(0, split));
		if (split == std::string_view::npos)
			break;
		value.remove_prefix(split + 1);
	}
	return result;
}

// The inverse of split_folders: splitting a value and joining it again gives the same text, empty
// elements included.
std::string join_folders(std::vector<std::string> const &folders)
{
	std::string result;
	for (std::size_t i = 0; i < folders.size(); ++i)
	{
		if (i)
			result += ';';
		result += folders[i];
	}
	return result;
}

// Looks in the two option sets in the same order as folder_option_value, so a value goes back to
// where it was read from. A name that neither set knows is ignored, and an options_exception ends
// the write without reaching the menu.
void write_folder_option(vorn_ui_manager &ui, int row, std::string const &text)
{
	char const *const name = FOLDER_KINDS[row].option;
	try
	{
		if (ui.options().has_option(name))
		{
			ui.options().assign_value(name, text, OPTION_PRIORITY_CMDLINE);
		}
		else if (ui.machine().options().has_option(name))
		{
			emu_options &options = ui.machine().options();
			// A machine option that already has this text is not assigned again; a null current
			// text counts as different.
			char const *const current = options.value_text(name);
			if (!current || (text != current))
				options.assign_value(name, text, OPTION_PRIORITY_CMDLINE);
		}
	}
	catch (options_exception const &)
	{
	}
}


// one kind's folders, with adding or changing and removing
class menu_display_actual : public menu
{
public:
	menu_display_actual(vorn_ui_manager &ui, render_container &container, int row);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void handle(menu_action const *action) override;

private:
	std::string m_heading_text;
	std::string m_option_value;
	std::vector<std::string> m_folders;
	int m_kind_index;
};

class menu_remove_folder : public menu
{
public:
	menu_remove_folder(vorn_ui_manager &ui, render_container &container, int row);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	std::string m_option_value;
	int m_kind_index;
	// Must stay declared after m_option_value: members are initialised in declaration order, and
	// the constructor splits that string to fill this list.
	std::vector<std::string> m_folders;
};

class menu_add_change_folder : public menu
{
public:
	menu_add_change_folder(vorn_ui_manager &ui, render_container &container, int row);

protected:
	// True while there is search text, the same text that handle empties on IPT_UI_CANCEL.
	bool handle_cancel() override { return !m_search.empty(); }
	void populate(float &extra_top, float &extra_bottom) override;
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void handle(menu_action const *action) override;

private:
	void highlight_best_match();
	void apply_folder();

	int m_kind_index;
	std::string m_current_path;
	std::string m_search;
	bool m_single;
	std::vector<std::string> m_folders;
};


menu_display_actual::menu_display_actual(vorn_ui_manager &ui, render_container &container, int row)
	: menu(ui, container)
	, m_heading_text(util::string_format(lang_translate((FOLDER_KINDS[row].kind == multi_folder) ? "%1$s Folders" : "%1$s Folder"), kind_label(row)))
	, m_kind_index(row)
{
}

void menu_display_actual::populate(float &extra_top, float &extra_bottom)
{
	// The option is read here and not in the constructor, so that the list is current after a
	// submenu has changed it and cleared this menu's items.
	m_option_value = folder_option_value(ui(), m_kind_index);
	m_folders = split_folders(m_option_value);
	add_item(lang_translate((FOLDER_KINDS[m_kind_index].kind == single_folder) ? "Change Folder" : "Add Folder"), ref_of(1));
	// Removal is offered from two folders up, so the list that remains has at least one element.
	if (m_folders.size() >= 2)
		add_item(lang_translate("Remove Folder"), ref_of(2));
	add_separator();
	// Room for the heading line and one line per folder. The six borders are two inside each of
	// the two boxes, one between them and one above the menu: two folders take three lines and six
	// borders.
	extra_top = float(m_folders.size() + 1) * ui().line_height() + 6.0f * ui().box_tb_border();
}

void menu_display_actual::draw_extra(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	float const b = ui().box_tb_border();
	float const l = ui().line_height();
	u32 const text = ui().colors().text_color();
	// The folder box is drawn first because the width it returns also sizes the heading box, which
	// is centred on the screen at 0.5.
	float const w = draw_text_box(m_folders, x1, x2, y1 - 3.0f * b - float(m_folders.size()) * l, y1 - b,
			ui_text_flow::justify::center, ui_text_flow::wrap::truncate, false, text, ui().colors().background_color(), 1.0f);
	draw_text_box({ m_heading_text }, (1.0f - w) * 0.5f, (1.0f + w) * 0.5f, y1 - top, y1 - top + l + 2.0f * b,
			ui_text_flow::justify::center, ui_text_flow::wrap::truncate, false, text, GOOD_COLOUR, 1.0f);
}

void menu_display_actual::handle(menu_action const *action)
{
	if (!action || (action->key != IPT_UI_SELECT))
		return;
	if (action->ref == ref_of(1))
		stack_push(std::make_unique<menu_add_change_folder>(ui(), container(), m_kind_index));
	else if (action->ref == ref_of(2))
		stack_push(std::make_unique<menu_remove_folder>(ui(), container(), m_kind_index));
}


menu_remove_folder::menu_remove_folder(vorn_ui_manager &ui, render_container &container, int row)
	: menu(ui, container)
	, m_option_value(folder_option_value(ui, row))
	, m_kind_index(row)
	, m_folders(split_folders(m_option_value))
{
	set_heading(util::string_format(lang_translate("Remove %1$s Folder"), kind_label(row)));
}

void menu_remove_folder::populate(float &extra_top, float &extra_bottom)
{
	// Refs start at 1 because handle takes a null ref to mean that no folder is selected.
	for (std::size_t i = 0; i < m_folders.size(); ++i)
		add_item(m_folders[i], ref_of(int(i) + 1));
	add_separator();
}

void menu_remove_folder::handle(menu_action const *action)
{
	if (!action || !action->ref || (action->key != IPT_UI_SELECT))
		return;
	// Undoes the offset from populate: with "a;b;c", ref 2 becomes position 1 and "a;c" is written
	// back.
	std::size_t const position = std::size_t(reinterpret_cast<std::intptr_t>(action->ref)) - 1;
	if (position >= m_folders.size())
		return;
	m_folders.erase(m_folders.begin() + position);
	write_folder_option(ui(), m_kind_index, join_folders(m_folders));
	// The parent is asked for while this menu is still on the stack; clearing its items makes it
	// read the shortened list.
	if (menu *const below = parent())
		below->clear_items(2);
	stack_pop();
}


menu_add_change_folder::menu_add_change_folder(vorn_ui_manager &ui, render_container &container, int row)
	: menu(ui, container)
	, m_kind_index(row)
	, m_single(FOLDER_KINDS[row].kind == single_folder)
	, m_folders(split_folders(folder_option_value(ui, row)))
{
	// Browsing starts at the absolute form of the current directory; a non-zero result means the
	// call failed, and "." is used instead.
	if (osd_absolute_path(m_current_path, "."))
		m_current_path.assign(1, '.');
}

void menu_add_change_folder::populate(float &extra_top, float &extra_bottom)
{
	// One running count serves volumes and folders, so each entry gets a distinct ref that is not
	// null. handle ignores a selected entry without one.
	int ref = 0;
	// handle recognises a volume by comparing the subtext with "[DRIVE]", so this text must match
	// there and is not translated.
	for (std::string const &volume : osd_volume_list())
		add_item(volume, "[DRIVE]", 0, ref_of(++ref));

	// A folder that cannot be opened adds no names, which leaves just the volumes to choose from.
	// Plain files and "." are skipped.
	std::vector<std::string> names;
	// ".." is listed too: it leads up
	if (osd::directory::ptr const folder = osd::directory::open_path(m_current_path))
	{
		while (osd::directory::entry const *const entry = folder->next_entry())
			if ((entry->type == osd::directory::entry::entry_type::DIR) && std::strcmp(entry->name, "."))
				names.emplace_back(entry->name);
	}
	// the order of the names' UTF-16 code units
	std::sort(names.begin(), names.end(), [] (std::string const &a, std::string const &b) { return utf8_to_wide_text(a) < utf8_to_wide_text(b); });
	for (std::string &name : names)
		add_item(std::move(name), "[DIR]", 0, ref_of(++ref));
	add_separator();

	float const lh = ui().line_height();
	float const b = ui().box_tb_border();
	// Two text lines and one hint line, each box with a border above and below its text and one
	// more as the gap to the menu. draw_extra relies on these sizes.
	extra_top = 2.0f * lh + 3.0f * b;
	extra_bottom = lh + 3.0f * b;
}

void menu_add_change_folder::handle(menu_action const *action)
{
	if (!action)
		return;
	menu_entry *const selected = selected_entry();
	if (!selected || !selected->ref)
		return;
	switch (action->key)
	{
	case IPT_UI_SELECT:
		if (selected->text == "..")
		{
			// up one level; the root stays the root
			std::size_t const cut = m_current_path.find_last_of('/');
			// "/a/b" becomes "/a". When the only slash is the last one found, it is kept, so "/a"
			// becomes "/", "C:/a" becomes "C:/", and "/" stays as it is. A path without a slash
			// becomes empty.
			if (cut == std::string::npos)
				m_current_path.clear();
			else if (cut == m_current_path.find_first_of('/'))
				m_current_path.erase(cut + 1);
			else
				m_current_path.erase(cut);
		}
		else if (selected->subtext == "[DRIVE]")
		{
			m_current_path = selected->text;
		}
		else
		{
			// A separator is added only where one is missing: "/" and "usr" give "/usr", then
			// "lib" gives "/usr/lib".
			if (!m_current_path.empty() && (m_current_path.back() != '/'))
				m_current_path += '/';
			m_current_path += selected->text;
		}
		// The search text was matched against the names of the folder just left.
		m_search.clear();
		clear_items(0);
		break;
	case IPT_UI_PASTE:
		{
			bool appended = false;
			for (char32_t const ch : clipboard_characters(machine()))
			{
				if (unicode_char_is_printable(ch))
				{
					m_search += utf8_from_codepoint(ch);
					appended = true;
				}
			}
			// The search runs once for the whole paste, not for each character.
			if (appended)
				highlight_best_match();
		}
		break;
	case IPT_SPECIAL:
		if (action->character == 9)
			apply_folder();
		else if ((action->character == 8) || (action->character == 127))
		{
			// Erases a whole UTF-8 character, not just its last byte, and searches again only if
			// there was one.
			if (erase_last_utf8_char(m_search))
				highlight_best_match();
		}
		else if ((action->character >= 32) && unicode_char_is_printable(action->character))
		{
			m_search += utf8_from_codepoint(action->character);
			highlight_best_match();
		}
		break;
	case IPT_UI_CANCEL:
		m_search.clear();
		break;
	default:
		break;
	}
}

// Takes the folder being browsed, not the highlighted entry. A single-folder kind has its value
// replaced; otherwise the folder goes to the end: "a;b" with "/c" becomes "a;b;/c".
void menu_add_change_folder::apply_folder()
{
	if (m_single)
	{
		write_folder_option(ui(), m_kind_index, m_current_path);
	}
	else
	{
		m_folders.push_back(m_current_path);
		write_folder_option(ui(), m_kind_index, join_folders(m_folders));
	}
	if (menu *const below = parent())
		below->clear_items(0);
	stack_pop();
}

// Selects the entry sharing the longest beginning with the search text, ignoring the case of ASCII
// letters. The scan starts at the selected entry and wraps round, and only a longer match replaces
// the best one, so on a tie the entry met first wins. With no match at all the selection stays.
void menu_add_change_folder::highlight_best_match()
{
	int const count = item_count();
	int const start = selected_index();
	std::size_t best = 0;
	auto match_length = [this] (std::string const &text)
	{
		std::size_t n = 0;
		// The comparison goes byte by byte. The cast to u8 is needed because tolower is undefined
		// for negative values, which the bytes of non-ASCII text can be. Searching "Rox" against
		// "roms" gives 2.
		while ((n < m_search.size()) && (n < text.size()) && (std::tolower(u8(text[n])) == std::tolower(u8(m_search[n]))))
			++n;
		return n;
	};
	for (int step = 0; step < count; ++step)
	{
		int const index = (start + step) % count;
		menu_entry const &entry = items()[index];
		if (!entry.ref)
			continue;
		std::size_t const length = match_length(entry.text);
		if (length > best)
		{
			best = length;
			set_selected_index(index);
		}
	}
	// Puts the selected entry in the middle of the window: entry 20 with 10 lines starts the view
	// at 15.
	m_first_visible = selected_index() - window_lines() / 2;
}

void menu_add_change_folder::draw_extra(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	float const b = ui().box_tb_border();
	std::string const first = util::string_format(lang_translate(m_single ? "Change %1$s Folder - Search: %2$s_" : "Add %1$s Folder - Search: %2$s_"), kind_label(m_kind_index), m_search);
	draw_text_box({ first, m_current_path }, x1, x2, y1 - top, y1 - b, ui_text_flow::justify::center, ui_text_flow::wrap::never, false,
			ui().colors().text_color(), GOOD_COLOUR, 1.0f);
	draw_text_box({ std::string(lang_translate("Press TAB to set")) }, x1, x2, y2 + b, y2 + bottom, ui_text_flow::justify::center, ui_text_flow::wrap::truncate, false,
			ui().colors().text_color(), ui().colors().background_color(), 1.0f);
}

} // anonymous namespace


menu_directory::menu_directory(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(lang_translate("Configure Folders"));
}

// Folder changes reach the UI settings file here, when the user leaves the menu, and the flag asks
// for the selection to be reloaded.
menu_directory::~menu_directory()
{
	ui().write_ui_ini();
	selection_reload_requested = true;
}

void menu_directory::populate(float &extra_top, float &extra_bottom)
{
	// The ref holds just the kind, which many rows share, so it cannot tell rows apart; handle
	// goes by position instead. Folder rows must therefore come first and in table order.
	for (folder_row const &row : FOLDER_KINDS)
		add_item(lang_translate_in_context("path-option", row.label), ref_of(row.kind));
	add_separator();
}

void menu_directory::handle(menu_action const *action)
{
	if (!action || !action->ref || (action->key != IPT_UI_SELECT))
		return;
	int const row = selected_index();
	// The bounds test keeps a line that is not a folder row from indexing past the table.
	if ((row >= 0) && (row < int(std::size(FOLDER_KINDS))))
		stack_push(std::make_unique<menu_display_actual>(ui(), container(), row));
}

} // namespace ui
