// The UI customisation, font and colour menus.

#include "custui.h"

#include "filesel.h"
#include "selector.h"
#include "selstate.h"

#include "catalogue.h"

#include "media/fileio.h"
#include "render/render.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"

#include "osdepend.h"

#include "corestr.h"
#include "language.h"
#include "strformat.h"
#include "unicode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace ui {

namespace {

void *ref_of(int value) { return reinterpret_cast<void *>(std::intptr_t(value)); }
// Undoes ref_of. The refs here are small numbers starting at 1, since a null ref means that the
// row has no action.
int int_of(void *ref) { return int(reinterpret_cast<std::intptr_t>(ref)); }

bool text_less_nocase(std::string const &a, std::string const &b) { return compare_text_nocase(a, b) < 0; }

// by index into a list of n: right while below the last, left while above 0
u32 arrows_by_index(std::size_t index, std::size_t count)
{
	// With four entries, index 0 gets only the right arrow, index 3 only the left one and those
	// between get both. A list of one entry gets none.
	return ((index + 1 < count) ? FLAG_RIGHT_ARROW : 0) | ((index != 0) ? FLAG_LEFT_ARROW : 0);
}

template <typename T>
T parse_classic(char const *text)
{
	// Option texts are read in the classic locale, so "0.75" has a decimal point whatever locale
	// the program runs in. A null, empty or unreadable text gives zero.
	std::istringstream stream(text ? text : "");
	stream.imbue(std::locale::classic());
	T value{};
	if (!(stream >> value))
		return T{};
	return value;
}

constexpr u32 GOOD_COLOUR = 0xef0a660a;

// The place in this table is the value of selection_panel_mode, which is also what the option
// "hide_main_panel" stores, so changing the order would change the meaning of saved settings.
char const *const PANEL_MODE_NAMES[] = { "Show All", "Hide Filters", "Hide Info/Image", "Hide Both" };

enum custom_ref : int { LANGUAGE = 1, SYSTEM_NAMES, FONTS, COLORS, SIDE_PANELS };

} // anonymous namespace


//**************************************************************************
//  CUSTOMISE UI
//**************************************************************************

menu_custom_ui::menu_custom_ui(vorn_ui_manager &ui, render_container &container, std::function<void ()> &&handler)
	: menu(ui, container)
	, m_handler(std::move(handler))
{
	set_heading(lang_translate("Customize UI"));
	set_process_flags(PROCESS_LR_REPEAT);
	// Both lists must be filled before populate runs, as it reads the entry at each list's index.
	// Each list gets "[built-in]" first, so index 0 exists even if no folder or file is found.
	find_languages();
	find_system_names();
}

menu_custom_ui::~menu_custom_ui() = default;

void menu_custom_ui::find_languages()
{
	m_languages.emplace_back(lang_translate("[built-in]"));
	char const *const path = machine().options().value_text("languagepath");
	search_path_file_enumerator folders{ search_path_iterator(path ? path : "") };
	while (search_path_file_enumerator::entry const *const entry = folders.next())
	{
		if (!entry->is_folder || (entry->name == ".") || (entry->name == ".."))
			continue;
		std::string name;
		bool replaced = false;
		for (char const ch : entry->name)
		{
			// A folder called "Chinese_Simplified" is listed as "Chinese (Simplified)". The
			// closing bracket is added only when an underscore was replaced.
			if (ch == '_')
			{
				name += " (";
				replaced = true;
			}
			else
			{
				name += ch;
			}
		}
		if (replaced)
			name += ')';
		m_languages.push_back(std::move(name));
	}
	// The sort leaves out the first entry, so that "[built-in]" stays at index 0, which
	// menu_closed takes to mean that no language is chosen.
	std::stable_sort(m_languages.begin() + 1, m_languages.end(), &text_less_nocase);

	char const *const language = machine().options().value_text("language");
	if (language && *language)
	{
		// The binary search needs the same ordering as the sort above. The option is compared with
		// the displayed form, which is also the form menu_closed writes. A language that is not
		// listed leaves the index as it was.
		auto const found = std::lower_bound(m_languages.begin() + 1, m_languages.end(), std::string(language), &text_less_nocase);
		if ((found != m_languages.end()) && !compare_text_nocase(*found, language))
			m_language_index = std::size_t(found - m_languages.begin());
	}
}

void menu_custom_ui::find_system_names()
{
	m_system_name_files.emplace_back(lang_translate("[built-in]"));
	char const *const path = ui().options().value_text("historypath");
	search_path_iterator folders(path ? path : "");
	std::string folder;
	// Each folder of the path is listed by itself, so a file name that occurs in two folders
	// appears twice in the menu.
	while (folders.next(folder))
	{
		search_path_file_enumerator entries{ search_path_iterator({ std::string_view(folder) }) };
		while (search_path_file_enumerator::entry const *const entry = entries.next())
			if (!entry->is_folder && text_ends_with_nocase(entry->name, ".lst"))
				m_system_name_files.push_back(entry->name);
	}
	std::stable_sort(m_system_name_files.begin() + 1, m_system_name_files.end(), &text_less_nocase);

	char const *const names = ui().options().value_text("system_names");
	if (names && *names)
	{
		auto found = std::lower_bound(m_system_name_files.begin() + 1, m_system_name_files.end(), std::string(names), &text_less_nocase);
		// A configured file that was not found is added at its sorted place rather than dropped,
		// so closing the menu untouched writes the same name back. insert returns a fresh
		// iterator, which is needed because the old one may no longer be valid.
		if ((found == m_system_name_files.end()) || compare_text_nocase(*found, names))
			found = m_system_name_files.insert(found, names);
		m_system_names_index = std::size_t(found - m_system_name_files.begin());
	}
}

void menu_custom_ui::populate(float &extra_top, float &extra_bottom)
{
	add_item(lang_translate("Fonts"), ref_of(FONTS));
	add_item(lang_translate("Colors"), ref_of(COLORS));
	add_item(lang_translate("Language"), m_languages[m_language_index], arrows_by_index(m_language_index, m_languages.size()), ref_of(LANGUAGE));
	add_item(lang_translate("System Names"), m_system_name_files[m_system_names_index], arrows_by_index(m_system_names_index, m_system_name_files.size()), ref_of(SYSTEM_NAMES));
	// The mode is held to 3, the last entry of the name table, so a larger value shows "Hide Both"
	// instead of reading past the table.
	add_item(lang_translate("Show Side Panels"), lang_translate(PANEL_MODE_NAMES[std::min<unsigned>(selection_panel_mode, 3)]), arrows_by_index(std::min<unsigned>(selection_panel_mode, 3), 4), ref_of(SIDE_PANELS));
	add_separator();
}

void menu_custom_ui::handle(menu_action const *action)
{
	if (!action || !action->ref || !action->entry)
		return;
	int const ref = int_of(action->ref);
	int const selected = selected_index();
	// This changes the selected row in place rather than rebuilding the menu. The revision goes up
	// with every such change to a row's text or flags.
	auto update = [this, selected] (std::string text, u32 flags)
	{
		if ((selected >= 0) && (selected < item_count()))
		{
			menu_entry &entry = items()[selected];
			entry.subtext = std::move(text);
			entry.flags = flags;
			++entry.revision;
		}
	};
	// Steps one of the two lists. Left and right stop at the ends, clear goes back to "[built-in]"
	// and select opens a selector. Any other key leaves the row alone.
	auto step_list = [&] (std::vector<std::string> const &list, std::size_t &index, char const *title)
	{
		switch (action->key)
		{
		case IPT_UI_LEFT:
			if (index > 0)
				--index;
			break;
		case IPT_UI_RIGHT:
			if (index + 1 < list.size())
				++index;
			break;
		case IPT_UI_CLEAR:
			index = 0;
			break;
		case IPT_UI_SELECT:
			// The callback runs after handle has returned, so it may hold only what lives on: the
			// menu itself, its list and index members, and a copy of the row number. The action
			// and the local lambdas are gone by then, which is why update is not used inside it.
			stack_push(std::make_unique<menu_selector>(ui(), container(), lang_translate(title), std::vector<std::string>(list), int(index),
					[this, &list, &index, selected] (int choice)
					{
						if ((choice < 0) || (std::size_t(choice) >= list.size()))
							return;
						index = std::size_t(choice);
						if (selected < item_count())
						{
							menu_entry &entry = items()[selected];
							entry.subtext = list[index];
							entry.flags = arrows_by_index(index, list.size());
							++entry.revision;
						}
					}));
			// Nothing has been chosen yet, so the row is left alone here and the callback updates
			// it later.
			return;
		default:
			return;
		}
		update(list[index], arrows_by_index(index, list.size()));
	};

	switch (ref)
	{
	case LANGUAGE:
		step_list(m_languages, m_language_index, "UI Language");
		break;
	case SYSTEM_NAMES:
		step_list(m_system_name_files, m_system_names_index, "System Names");
		break;
	case FONTS:
		// The font menu gets an empty handler, which its menu_closed tests for before calling.
		if (action->key == IPT_UI_SELECT)
			stack_push(std::make_unique<menu_font_ui>(ui(), container(), std::function<void (bool)>()));
		break;
	case COLORS:
		if (action->key == IPT_UI_SELECT)
			stack_push(std::make_unique<menu_colors_ui>(ui(), container()));
		break;
	case SIDE_PANELS:
		{
			unsigned mode = std::min<unsigned>(selection_panel_mode, 3);
			switch (action->key)
			{
			case IPT_UI_LEFT:
				if (mode > 0)
					--mode;
				break;
			case IPT_UI_RIGHT:
				if (mode < 3)
					++mode;
				break;
			case IPT_UI_CLEAR:
				mode = 0;
				break;
			case IPT_UI_SELECT:
				{
					std::vector<std::string> names;
					for (char const *const name : PANEL_MODE_NAMES)
						names.emplace_back(lang_translate(name));
					stack_push(std::make_unique<menu_selector>(ui(), container(), lang_translate("Show Side Panels"), std::move(names), int(mode),
							[this, selected] (int choice)
							{
								if ((choice < 0) || (choice > 3))
									return;
								// The shared mode changes as soon as a choice is made, while the
								// option that stores it is written only when this menu closes.
								selection_panel_mode = u16(choice);
								if (selected < item_count())
								{
									menu_entry &entry = items()[selected];
									entry.subtext = lang_translate(PANEL_MODE_NAMES[choice]);
									entry.flags = arrows_by_index(std::size_t(choice), 4);
									++entry.revision;
								}
							}));
				}
				return;
			default:
				return;
			}
			// Left, right and clear come here. Select and the keys without a meaning have returned
			// above, so they do not write the mode.
			selection_panel_mode = u16(mode);
			update(lang_translate(PANEL_MODE_NAMES[mode]), arrows_by_index(mode, 4));
		}
		break;
	default:
		break;
	}
}

void menu_custom_ui::menu_closed()
{
	ui().options().assign_value_int("hide_main_panel", selection_panel_mode, OPTION_PRIORITY_CMDLINE);
	emu_options &options = machine().options();
	// The option has to be set before load_ui_catalogue is called, since that call is handed these
	// same options. Index 0 is stored as an empty text, not as the words "[built-in]".
	options.assign_value("language", m_language_index ? m_languages[m_language_index] : std::string(), OPTION_PRIORITY_CMDLINE);
	load_ui_catalogue(options);
	ui().options().assign_value("system_names", m_system_names_index ? m_system_name_files[m_system_names_index] : std::string(), OPTION_PRIORITY_CMDLINE);
	// The system names option is set before the reload is requested, and the handler is called
	// last, so that it finds all the new settings in place.
	selection_reload_requested = true;
	if (m_handler)
		m_handler();
}


//**************************************************************************
//  FONTS
//**************************************************************************

namespace {

enum font_ref : int { INFOS_SIZE = 1, FONT_ROWS, FONT_NAME, BOLD, ITALIC };

// removes every occurrence of the marker; true when there was one
bool strip_marker(std::string &name, std::string_view marker)
{
	bool found = false;
	// The search starts from the beginning after each removal, so a marker formed by joining the
	// two sides goes too: "[[b]b]" becomes "[b]" and then an empty text.
	for (std::size_t pos = name.find(marker); pos != std::string::npos; pos = name.find(marker))
	{
		name.erase(pos, marker.size());
		found = true;
	}
	return found;
}

// steps of the information text size stay on hundredths, as the option's
// own texts are written
float round_hundredths(float value) { return std::round(value * 100.0f) / 100.0f; }

} // anonymous namespace

menu_font_ui::menu_font_ui(vorn_ui_manager &ui, render_container &container, std::function<void (bool)> &&handler)
	: menu(ui, container)
	, m_handler(std::move(handler))
{
	ui_options &uiopts = ui.options();
	// The limits come from the option's own entry, so the arrows follow the range declared there.
	// Without an entry the limits keep their initial values.
	if (core_options::entry::shared_ptr const rows = uiopts.find_entry("font_rows"))
	{
		m_rows_min = parse_classic<s32>(rows->minimum());
		m_rows_max = parse_classic<s32>(rows->maximum());
	}
	if (core_options::entry::shared_ptr const size = uiopts.find_entry("infos_text_size"))
	{
		m_info_size_min = parse_classic<float>(size->minimum());
		m_info_size_max = parse_classic<float>(size->maximum());
	}
	m_rows = uiopts.value_integer("font_rows");
	m_info_size = uiopts.value_float("infos_text_size");

	set_process_flags(PROCESS_LR_REPEAT);
	set_heading(lang_translate("UI Fonts"));

	emu_options &options = machine().options();
	char const *const uifont = options.value_text("uifont");
	std::string name = uifont ? uifont : "";
	char const *const fontpath = options.value_text("fontpath");
	if (machine().manager())
		machine().manager()->osd().list_font_families(fontpath ? fontpath : "", m_fonts);
	// "default" goes in front of the families the platform lists, so the font list is never empty
	// and index 0 is what the clear key returns to.
	m_fonts.emplace(m_fonts.begin(), "default", lang_translate("default"));

	// Each spelling is stripped in its own statement. Joined in a single "||", the second call
	// would be skipped once the first had found something, and its marker would stay in the name.
	// "[B][I]Sans" ends as "Sans" with both flags set.
	bool const bold_lower = strip_marker(name, "[b]");
	bool const bold_upper = strip_marker(name, "[B]");
	m_bold = bold_lower || bold_upper;
	bool const italic_lower = strip_marker(name, "[i]");
	bool const italic_upper = strip_marker(name, "[I]");
	m_italic = italic_lower || italic_upper;
	// The bare name, free of its markers, is compared with the platform's name for the font and
	// not with the displayed one. An unknown font leaves the index as it was.
	for (std::size_t i = 0; i < m_fonts.size(); ++i)
	{
		if (m_fonts[i].first == name)
		{
			m_font_index = u16(i);
			break;
		}
	}
}

menu_font_ui::~menu_font_ui() = default;

void menu_font_ui::populate(float &extra_top, float &extra_bottom)
{
	add_item(lang_translate("UI Font"), m_fonts[m_font_index].second, arrows_by_index(m_font_index, m_fonts.size()), ref_of(FONT_NAME));
	// The default font has no style rows. The set of rows therefore depends on the font, and a
	// change of font clears the items instead of editing one row.
	if (m_fonts[m_font_index].first != "default")
	{
		add_item(lang_translate("Bold"), m_bold ? lang_translate("On") : lang_translate("Off"), m_bold ? FLAG_LEFT_ARROW : FLAG_RIGHT_ARROW, ref_of(BOLD));
		add_item(lang_translate("Italic"), m_italic ? lang_translate("On") : lang_translate("Off"), m_italic ? FLAG_LEFT_ARROW : FLAG_RIGHT_ARROW, ref_of(ITALIC));
	}
	add_item(lang_translate("Lines"), util::string_format("%d", m_rows),
			((m_rows < m_rows_max) ? FLAG_RIGHT_ARROW : 0) | ((m_rows > m_rows_min) ? FLAG_LEFT_ARROW : 0), ref_of(FONT_ROWS));
	add_separator();
	add_item(lang_translate("Infos text size"), util::string_format("%.2f", m_info_size),
			((m_info_size < m_info_size_max) ? FLAG_RIGHT_ARROW : 0) | ((m_info_size > m_info_size_min) ? FLAG_LEFT_ARROW : 0), ref_of(INFOS_SIZE));
	add_separator();
	// This room below the menu holds the sample line that draw_extra shows for the text size.
	extra_bottom = ui().line_height() + 3.0f * ui().box_tb_border();
}

void menu_font_ui::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	int const key = action->key;
	menu_entry *const entry = selected_entry();
	switch (int_of(action->ref))
	{
	case INFOS_SIZE:
		if ((key != IPT_UI_LEFT) && (key != IPT_UI_RIGHT) && (key != IPT_UI_CLEAR))
			return;
		m_changed = true;
		// One step is 0.05, and the result is rounded to hundredths so that repeated steps do not
		// pile up float errors: 0.75 goes to 0.80 and back to exactly the same value. Clear takes
		// the option's default instead.
		if (key == IPT_UI_LEFT)
			m_info_size = round_hundredths(m_info_size - 0.05f);
		else if (key == IPT_UI_RIGHT)
			m_info_size = round_hundredths(m_info_size + 0.05f);
		else if (core_options::entry::shared_ptr const size = ui().options().find_entry("infos_text_size"))
			m_info_size = parse_classic<float>(size->default_value());
		if (entry)
		{
			entry->subtext = util::string_format("%.2f", m_info_size);
			entry->flags = ((m_info_size < m_info_size_max) ? FLAG_RIGHT_ARROW : 0) | ((m_info_size > m_info_size_min) ? FLAG_LEFT_ARROW : 0);
			++entry->revision;
		}
		break;
	case FONT_ROWS:
		if ((key != IPT_UI_LEFT) && (key != IPT_UI_RIGHT) && (key != IPT_UI_CLEAR))
			return;
		m_changed = true;
		if (key == IPT_UI_LEFT)
			--m_rows;
		else if (key == IPT_UI_RIGHT)
			++m_rows;
		else if (core_options::entry::shared_ptr const rows = ui().options().find_entry("font_rows"))
			m_rows = parse_classic<s32>(rows->default_value());
		if (entry)
		{
			entry->subtext = util::string_format("%d", m_rows);
			entry->flags = ((m_rows < m_rows_max) ? FLAG_RIGHT_ARROW : 0) | ((m_rows > m_rows_min) ? FLAG_LEFT_ARROW : 0);
			++entry->revision;
		}
		break;
	case FONT_NAME:
		// These three keys count as a change even at the end of the list, where the index stays
		// the same.
		if ((key == IPT_UI_LEFT) || (key == IPT_UI_RIGHT) || (key == IPT_UI_CLEAR))
		{
			m_changed = true;
			if ((key == IPT_UI_LEFT) && (m_font_index > 0))
				--m_font_index;
			else if ((key == IPT_UI_RIGHT) && (m_font_index + 1u < m_fonts.size()))
				++m_font_index;
			else if (key == IPT_UI_CLEAR)
				m_font_index = 0;
			clear_items(2);
		}
		else if (key == IPT_UI_SELECT)
		{
			std::vector<std::string> names;
			for (auto const &font : m_fonts)
				names.push_back(font.second);
			// The selector shows the displayed names in the order of m_fonts, so the choice it
			// returns is an index into that list. It is checked against the list before it is
			// stored.
			stack_push(std::make_unique<menu_selector>(ui(), container(), lang_translate("UI Font"), std::move(names), int(m_font_index),
					[this] (int choice)
					{
						if ((choice < 0) || (std::size_t(choice) >= m_fonts.size()))
							return;
						m_changed = true;
						m_font_index = u16(choice);
						clear_items(2);
					}));
		}
		break;
	case BOLD:
	case ITALIC:
		if ((key != IPT_UI_LEFT) && (key != IPT_UI_RIGHT) && (key != IPT_UI_SELECT) && (key != IPT_UI_CLEAR))
			return;
		{
			m_changed = true;
			// Both styles share this branch through a reference to the flag concerned. Clear
			// always turns it off, and the other three keys flip it.
			bool &flag = (int_of(action->ref) == BOLD) ? m_bold : m_italic;
			flag = (key == IPT_UI_CLEAR) ? false : !flag;
			if (entry)
			{
				entry->subtext = flag ? lang_translate("On") : lang_translate("Off");
				entry->flags = flag ? FLAG_LEFT_ARROW : FLAG_RIGHT_ARROW;
				++entry->revision;
			}
		}
		break;
	default:
		break;
	}
}

void menu_font_ui::draw_extra(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	// The sample is drawn only while the text size row is selected. It takes the size being
	// edited, so each step is seen before anything is stored.
	if (selectedref != ref_of(INFOS_SIZE))
		return;
	draw_text_box({ std::string(lang_translate("Sample text - Lorem ipsum dolor sit amet, consectetur adipiscing elit.")) },
			x1, x2, y2 + ui().box_tb_border(), y2 + bottom, ui_text_flow::justify::left, ui_text_flow::wrap::never, false,
			ui().colors().text_color(), GOOD_COLOUR, m_info_size);
}

void menu_font_ui::menu_closed()
{
	// Options are written only after a change, so opening and closing the menu leaves them alone.
	// The handler below is called in both cases and is told which it was.
	if (m_changed)
	{
		std::string name = m_fonts[m_font_index].first;
		if (name != "default")
		{
			// Italic goes in front first and bold before it, so a font with both is stored as
			// "[B][I]Sans". The constructor takes the markers off again.
			if (m_italic)
				name = "[I]" + name;
			if (m_bold)
				name = "[B]" + name;
		}
		machine().options().assign_value("uifont", name, OPTION_PRIORITY_CMDLINE);
		// An options_exception from either assignment ends here, so closing the menu still goes on
		// to apply_font_rows and the handler.
		try
		{
			ui().options().assign_value_float("infos_text_size", m_info_size, OPTION_PRIORITY_CMDLINE);
			ui().options().assign_value_int("font_rows", m_rows, OPTION_PRIORITY_CMDLINE);
		}
		catch (options_exception const &)
		{
		}
		ui().apply_font_rows();
	}
	if (m_handler)
		m_handler(m_changed);
}


//**************************************************************************
//  COLOURS
//**************************************************************************

namespace {

struct colour_row
{
	// The ref must equal the row's place in the table plus one: populate finds the text of ref 15
	// at index 14. It also picks the slot in m_colours.
	int ref;
	char const *option;
	char const *text;
};

// by reference
colour_row const COLOUR_TABLE[] = {
	{ 1, "ui_bg_color", "Background" },
	{ 2, "ui_border_color", "Border" },
	{ 3, "ui_clone_color", "Clone" },
	{ 4, "ui_dipsw_color", "DIP switch" },
	{ 5, "ui_gfxviewer_color", "Graphics viewer background" },
	{ 6, "ui_mousedown_bg_color", "Mouse down background color" },
	{ 7, "ui_mousedown_color", "Mouse down color" },
	{ 8, "ui_mouseover_bg_color", "Mouse over background color" },
	{ 9, "ui_mouseover_color", "Mouse over color" },
	{ 10, "ui_selected_bg_color", "Selected background color" },
	{ 11, "ui_selected_color", "Selected color" },
	{ 12, "ui_slider_color", "Slider color" },
	{ 13, "ui_subitem_color", "Subitem color" },
	{ 14, "ui_text_bg_color", "Normal text background" },
	{ 15, "ui_text_color", "Normal text" },
	{ 16, "ui_unavail_color", "Unavailable color" } };

// the order of the menu's items
int const COLOUR_ORDER[] = { 15, 11, 14, 10, 13, 3, 2, 1, 4, 16, 12, 5, 9, 8, 7, 6 };

// The first number after the sixteen colour refs, so handle can tell the two kinds of row apart.
constexpr int RESTORE_DEFAULTS = 17;

// These names must follow the refs of COLOUR_TABLE, as draw_extra uses them to pick slots of
// m_colours. A row put into the middle of the table needs its name at the same place here.
enum colour_index : int { C_BACKGROUND = 1, C_BORDER, C_CLONE, C_DIPSW, C_GFXVIEWER, C_MOUSEDOWN_BG, C_MOUSEDOWN, C_MOUSEOVER_BG, C_MOUSEOVER,
		C_SELECTED_BG, C_SELECTED, C_SLIDER, C_SUBITEM, C_TEXT_BG, C_TEXT, C_UNAVAILABLE };

u32 parse_hex(char const *text)
{
	u32 value = 0;
	// Reading stops at the first character that is no hex digit, so "1f" gives 31, "0x1f" gives 0
	// and a null text gives 0. Beyond eight digits the leading ones are shifted out.
	for (char const *p = text ? text : ""; *p; ++p)
	{
		char const c = *p;
		int digit;
		if ((c >= '0') && (c <= '9'))
			digit = c - '0';
		else if ((c >= 'a') && (c <= 'f'))
			digit = c - 'a' + 10;
		else if ((c >= 'A') && (c <= 'F'))
			digit = c - 'A' + 10;
		else
			break;
		value = (value << 4) | u32(digit);
	}
	return value;
}

} // anonymous namespace

menu_colors_ui::menu_colors_ui(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(lang_translate("UI Colors"));
	for (colour_row const &row : COLOUR_TABLE)
	{
		m_colours[row.ref].option = row.option;
		// The menu works on its own copies of the colours. Edits and restored defaults reach the
		// options only when the menu closes.
		m_colours[row.ref].value = ui.options().option_color(row.option);
	}
}

menu_colors_ui::~menu_colors_ui() = default;

void menu_colors_ui::populate(float &extra_top, float &extra_bottom)
{
	// The rows follow COLOUR_ORDER while each keeps its table ref, so the display order can change
	// without touching the refs.
	for (int const ref : COLOUR_ORDER)
		add_item(lang_translate_in_context("color-option", COLOUR_TABLE[ref - 1].text), ref_of(ref));
	add_separator();
	add_item(lang_translate("Restore default colors"), ref_of(RESTORE_DEFAULTS));
	extra_bottom = ui().line_height() + 3.0f * ui().box_tb_border();
}

void menu_colors_ui::restore_defaults()
{
	// A newly made ui_options supplies the declared defaults without disturbing the options in
	// use. A colour that has no entry there becomes 0.
	ui_options const fresh;
	for (int i = 1; i <= 16; ++i)
	{
		core_options::entry::shared_ptr const entry = fresh.find_entry(m_colours[i].option);
		m_colours[i].value = entry ? parse_hex(entry->default_value()) : 0;
	}
}

void menu_colors_ui::handle(menu_action const *action)
{
	if (!action || !action->ref || (action->key != IPT_UI_SELECT))
		return;
	int const ref = int_of(action->ref);
	// The editor is given the address of the colour in m_colours and writes straight into it, so
	// m_colours must stay in place while the editor is open. The row's own text becomes the
	// editor's heading.
	if (ref == RESTORE_DEFAULTS)
		restore_defaults();
	else if ((ref >= 1) && (ref <= 16))
		stack_push(std::make_unique<menu_rgb_ui>(ui(), container(), &m_colours[ref].value, std::string(action->entry ? action->entry->text : std::string())));
}

void menu_colors_ui::menu_closed()
{
	// All sixteen colours are written, changed or not. The eight digits keep leading zeros, so a
	// colour with alpha 0 such as 0x000000ff is stored as "000000ff". The refresh comes after the
	// last one, so it sees the full set.
	for (int i = 1; i <= 16; ++i)
		ui().options().assign_value(m_colours[i].option, util::string_format("%08x", m_colours[i].value), OPTION_PRIORITY_CMDLINE);
	ui().refresh_colors();
}

void menu_colors_ui::draw_extra(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	vorn_ui_manager &ui = this->ui();
	float const b = ui.box_tb_border();
	// The border is a height. Multiplied by the container's aspect it gives a horizontal margin
	// that looks equally wide.
	float const h = b * machine().render().container_aspect(&container());
	float const l = ui.line_height();
	using justify = ui_text_flow::justify;
	using wrap = ui_text_flow::wrap;
	using mode = vorn_ui_manager::draw_mode;

	// the instruction under the menu
	std::string const instruction = util::string_format(lang_translate("Double-click or press %1$s to change color"), ui.general_input_setting(IPT_UI_SELECT));
	draw_text_box({ instruction }, x1, x2, y2 + b, y2 + bottom, justify::center, wrap::truncate, false, ui.colors().text_color(), ui.colors().background_color(), 1.0f);

	// the preview to the right
	char const *const samples[] = { "Normal", "Subitem", "Selected", "Mouse Over", "Clone" };
	std::string const preview = lang_translate("Menu Preview");
	float width = 0.0f;
	// Mode none draws nothing and only measures. The box has to fit the widest of the title and
	// the samples, so all of them are measured before the first is drawn.
	ui.draw_text_block(container(), preview, 0.0f, 0.0f, 1.0f, justify::center, wrap::never, mode::none, ui.colors().text_color(), 0, &width);
	float inner = width + 2.0f * h;
	for (char const *const sample : samples)
	{
		float w = 0.0f;
		ui.draw_text_block(container(), lang_translate_in_context("color-sample", sample), 0.0f, 0.0f, 1.0f, justify::center, wrap::never, mode::none, ui.colors().text_color(), 0, &w);
		inner = std::max(inner, w + 2.0f * h);
	}
	float const left = x2 + 2.0f * h;
	float const right = left + inner;
	u32 const border = ui.colors().border_color();
	vorn_ui_manager::draw_bordered_box(container(), left, y1, right, y1 + bottom - b, border, GOOD_COLOUR);
	ui.draw_text_block(container(), preview, left + h, y1 + b, inner - 2.0f * h, justify::center, wrap::never, mode::normal, ui.colors().text_color(), 0);

	float const sample_top = y1 + bottom;
	// The sample box uses the colours being edited, while the title box and the frames use those
	// in force, so a change shows here before it is stored.
	vorn_ui_manager::draw_bordered_box(container(), left, sample_top, right, sample_top + 5.0f * l + 2.0f * b, border, m_colours[C_BACKGROUND].value);
	// The two colour lists run in step with samples, so a new sample needs an entry at the same
	// place in all three, and the count of 5 in the loop and the box height must follow.
	u32 const fg[] = { m_colours[C_TEXT].value, m_colours[C_SUBITEM].value, m_colours[C_SELECTED].value, m_colours[C_MOUSEOVER].value, m_colours[C_CLONE].value };
	u32 const bg[] = { 0, 0, m_colours[C_SELECTED_BG].value, m_colours[C_MOUSEOVER_BG].value, 0 };
	for (int k = 0; k < 5; ++k)
	{
		float const y = sample_top + b + float(k) * l;
		// A background of 0 means no highlight. The same holds for an edited highlight colour
		// whose value is 0.
		if (bg[k])
			draw_highlight_quad(left + h, y, right - h, y + l, bg[k]);
		ui.draw_text_block(container(), lang_translate_in_context("color-sample", samples[k]), left + h, y, inner - 2.0f * h, justify::center, wrap::never, mode::normal, fg[k], 0);
	}
}


menu_rgb_ui::menu_rgb_ui(vorn_ui_manager &ui, render_container &container, u32 *colour, std::string &&title)
	: menu(ui, container)
	, m_colour(colour)
{
	set_process_flags(PROCESS_LR_REPEAT);
	set_heading(std::move(title));
}

menu_rgb_ui::~menu_rgb_ui() = default;

namespace {

enum rgb_ref : int { ALPHA = 1, RED, GREEN, BLUE, PALETTE };

// The channels are numbered from the top byte down: alpha is shifted by 24, red by 16, green by 8
// and blue by 0. This holds only while ALPHA is 1 and the order stays.
int channel_shift(int ref) { return (4 - ref) * 8; }

// For the colour 0xff8040c0 the green channel is 0x40, that is 64.
u32 channel_value(u32 colour, int ref) { return (colour >> channel_shift(ref)) & 0xff; }

u32 arrows_by_value(u32 value) { return ((value != 255) ? FLAG_RIGHT_ARROW : 0) | ((value != 0) ? FLAG_LEFT_ARROW : 0); }

} // anonymous namespace

void menu_rgb_ui::populate(float &extra_top, float &extra_bottom)
{
	add_item(lang_translate("ARGB Settings"), std::string(), FLAG_DISABLE | FLAG_HEADING, nullptr);
	char const *const names[] = { "Alpha", "Red", "Green", "Blue" };
	for (int ref = ALPHA; ref <= BLUE; ++ref)
	{
		u32 const value = channel_value(*m_colour, ref);
		// The row being typed into shows the digits so far and an underscore, without arrows. The
		// colour itself keeps its old value until the entry is finished.
		if (m_editing_ref == ref)
			add_item(lang_translate_in_context("color-channel", names[ref - 1]), m_digits + "_", 0, ref_of(ref));
		else
			add_item(lang_translate_in_context("color-channel", names[ref - 1]), util::string_format("%3u", value), arrows_by_value(value), ref_of(ref));
	}
	add_separator();
	add_item(lang_translate("Choose from palette"), ref_of(PALETTE));
	add_separator();
	extra_bottom = ui().line_height() + 3.0f * ui().box_tb_border();
}

void menu_rgb_ui::set_channel(menu_entry &entry, int ref, u32 value)
{
	// The channel's byte is cleared and the new one put in: 0xff000000 with red set to 128 becomes
	// 0xff800000. The value must be at most 255, or its higher bits would run into the next
	// channel, so both callers check it first.
	int const shift = channel_shift(ref);
	*m_colour = (*m_colour & ~(u32(0xff) << shift)) | (value << shift);
	entry.subtext = util::string_format("%3u", value);
	entry.flags = arrows_by_value(value);
	++entry.revision;
}

void menu_rgb_ui::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	int const ref = int_of(action->ref);
	menu_entry *const entry = selected_entry();
	if ((ref >= ALPHA) && (ref <= BLUE) && ((action->key == IPT_UI_LEFT) || (action->key == IPT_UI_RIGHT)))
	{
		// The sum is made as a signed number so that a step below 0 shows as -1 and can be
		// refused, instead of wrapping round. A channel stops at 0 and 255.
		int const value = int(channel_value(*m_colour, ref)) + ((action->key == IPT_UI_LEFT) ? -1 : 1);
		if ((value < 0) || (value > 255) || !entry)
			return;
		set_channel(*entry, ref, u32(value));
	}
	else if ((ref == PALETTE) && (action->key == IPT_UI_SELECT))
	{
		stack_push(std::make_unique<menu_palette_sel>(ui(), container(), *m_colour));
	}
	else if ((ref >= ALPHA) && (ref <= BLUE) && ((action->key == IPT_UI_SELECT) || (action->key == IPT_SPECIAL)))
	{
		// Select starts and ends the typing of a number, and IPT_SPECIAL brings the characters
		// typed in between.
		digit_entry(*action);
	}
}

void menu_rgb_ui::digit_entry(menu_action const &action)
{
	menu_entry *const entry = selected_entry();
	if (!entry)
		return;
	int const ref = int_of(action.ref);
	if (action.key == IPT_UI_SELECT)
	{
		if (!m_editing)
		{
			m_editing = true;
			// Only text is processed while digits are typed. The second select puts back the mode
			// that the constructor set, with left and right repeating.
			set_process_flags(PROCESS_TEXT_ONLY);
			m_editing_ref = ref;
			entry->subtext = "_";
			entry->flags = 0;
			++entry->revision;
		}
		else
		{
			m_editing = false;
			set_process_flags(PROCESS_LR_REPEAT);
			// With no digits typed strtoul gives 0, so two selects in a row set the channel to 0.
			// A number such as 300 is cut to 255.
			unsigned long const number = std::strtoul(m_digits.c_str(), nullptr, 10);
			u32 const value = u32(std::min<unsigned long>(number, 255));
			m_digits.clear();
			m_editing_ref = 0;
			set_channel(*entry, ref, value);
		}
		return;
	}
	if (!m_editing)
		return;
	char32_t const ch = action.character;
	// Both the backspace and the delete character take off the last digit, and other characters
	// that are no digits are ignored.
	if ((ch == 8) || (ch == 127))
	{
		erase_last_utf8_char(m_digits);
	}
	else if ((ch >= '0') && (ch <= '9'))
	{
		// Three digits are enough for 255, and the limit also keeps the number small enough for
		// strtoul.
		if (m_digits.size() < 3)
			m_digits += char(ch);
	}
	entry->subtext = m_digits + "_";
	++entry->revision;
}

void menu_rgb_ui::draw_extra(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	vorn_ui_manager &ui = this->ui();
	float const b = ui.box_tb_border();
	float const h = b * machine().render().container_aspect(&container());
	using justify = ui_text_flow::justify;
	using wrap = ui_text_flow::wrap;
	using mode = vorn_ui_manager::draw_mode;

	std::string const label = lang_translate("Color preview:");
	float w = 0.0f;
	ui.draw_text_block(container(), label, 0.0f, 0.0f, 1.0f, justify::center, wrap::never, mode::none, 0xffffffff, 0, &w);
	// The box is at least as wide as the menu and grows when the label needs more room. It is
	// centred on the screen, not on the menu.
	float const width = std::max(w + 2.0f * h, x2 - x1);
	float const left = 0.5f - width * 0.5f, right = 0.5f + width * 0.5f;
	float const box_top = y2 + b, box_bottom = y2 + bottom;
	vorn_ui_manager::draw_bordered_box(container(), left, box_top, right, box_bottom, ui.colors().border_color(), 0xff000000);
	ui.draw_text_block(container(), label, left + h, box_top + b, w + h, justify::center, wrap::never, mode::normal, 0xffffffff, 0);

	float const sx0 = left + w + 5.0f * h, sx1 = right - h;
	float const sy0 = box_top + b, sy1 = box_bottom - b;
	// White goes under the right half only, and the colour is then blended over the full width. A
	// colour that is partly transparent therefore shows against black on the left and white on the
	// right, while an opaque one looks the same on both.
	container().draw_quad((sx0 + sx1) * 0.5f, sy0, sx1, sy1, rgb_t(0xffffffff), nullptr, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
	container().draw_quad(sx0, sy0, sx1, sy1, rgb_t(*m_colour), nullptr, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
}


namespace {

struct colour_preset
{
	char const *name;
	// The text has eight hex digits with alpha first. It is shown as the row's subtext, and handle
	// reads the colour back from there, so it must stay in a form that parse_hex accepts.
	char const *value;
};

colour_preset const COLOUR_PRESETS[] = {
	{ "White", "FFFFFFFF" }, { "Silver", "FFC0C0C0" }, { "Gray", "FF808080" }, { "Black", "FF000000" }, { "Red", "FFFF0000" },
	{ "Orange", "FFFFA500" }, { "Yellow", "FFFFFF00" }, { "Green", "FF00FF00" }, { "Blue", "FF0000FF" }, { "Violet", "FF8F00FF" } };

} // anonymous namespace

menu_palette_sel::menu_palette_sel(vorn_ui_manager &ui, render_container &container, u32 &colour)
	: menu(ui, container)
	, m_colour(colour)
{
}

menu_palette_sel::~menu_palette_sel() = default;

void menu_palette_sel::populate(float &extra_top, float &extra_bottom)
{
	// One is added to the index because the first preset would otherwise have a null ref, which
	// handle ignores.
	for (std::size_t i = 0; i < std::size(COLOUR_PRESETS); ++i)
		add_item(lang_translate_in_context("color-preset", COLOUR_PRESETS[i].name), COLOUR_PRESETS[i].value, FLAG_COLOUR_SWATCH, ref_of(int(i) + 1));
	add_separator();
}

void menu_palette_sel::handle(menu_action const *action)
{
	if (!action || !action->ref || (action->key != IPT_UI_SELECT) || !action->entry)
		return;
	m_colour = parse_hex(action->entry->subtext.c_str());
	// The menu below shows the channel values as text made earlier, so its items are cleared to
	// take up the new colour. This is done before the pop, while this menu is still on the stack
	// and can ask for its parent.
	if (menu *const below = parent())
		below->clear_items(2);
	stack_pop();
}

} // namespace ui
