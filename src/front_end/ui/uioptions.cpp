// The option set of the on-screen user interface and its colours.

#include "uioptions.h"

#include <cstdlib>
#include <cstring>

namespace {

// Declares the user interface's options with their defaults and turns the colour options into
// numbers. The constructor registers the table, option_color reads one colour option by name, and
// ui_colors::refresh calls it for each slot, using the name list that follows the table. Colours
// are stored as text of eight hexadecimal digits, alpha first, so "ef101030" becomes 0xef101030.
// The names in the two lists have to agree, because they are matched as strings at run time and a
// mismatch is not caught when compiling.
option_table_row const s_option_table[] =
{
	{ nullptr, nullptr, core_options::kind_header, "UI SEARCH PATH OPTIONS" },
	{ "historypath", "history;dats;.", core_options::kind_string, "path to system/software info files" },
	{ "categorypath", "folders", core_options::kind_string, "path to category ini files" },
	{ "cabinets_directory", "cabinets;cabdevs", core_options::kind_string, "path to cabinets / devices image" },
	{ "cpanels_directory", "cpanel", core_options::kind_string, "path to control panel image" },
	{ "pcbs_directory", "pcb", core_options::kind_string, "path to pcbs image" },
	{ "flyers_directory", "flyers", core_options::kind_string, "path to flyers image" },
	{ "titles_directory", "titles", core_options::kind_string, "path to titles image" },
	{ "ends_directory", "ends", core_options::kind_string, "path to ends image" },
	{ "marquees_directory", "marquees", core_options::kind_string, "path to marquees image" },
	{ "artwork_preview_directory", "artwork preview;artpreview", core_options::kind_string, "path to artwork preview image" },
	{ "bosses_directory", "bosses", core_options::kind_string, "path to bosses image" },
	{ "logos_directory", "logo", core_options::kind_string, "path to logos image" },
	{ "scores_directory", "scores", core_options::kind_string, "path to scores image" },
	{ "versus_directory", "versus", core_options::kind_string, "path to versus image" },
	{ "gameover_directory", "gameover", core_options::kind_string, "path to gameover image" },
	{ "howto_directory", "howto", core_options::kind_string, "path to howto image" },
	{ "select_directory", "select", core_options::kind_string, "path to select image" },
	{ "icons_directory", "icons", core_options::kind_string, "path to ICOns image" },
	{ "covers_directory", "covers", core_options::kind_string, "path to software cover image" },
	{ "ui_path", "ui", core_options::kind_string, "path to UI files" },
	{ nullptr, nullptr, core_options::kind_header, "UI MISC OPTIONS" },
	{ "system_names", "", core_options::kind_string, "translated system names file" },
	{ "skip_warnings", "0", core_options::kind_boolean, "display fewer repeated warnings about imperfect emulation" },
	{ "remember_last", "1", core_options::kind_boolean, "initially select last used system in main menu" },
	{ "enlarge_snaps", "1", core_options::kind_boolean, "enlarge artwork (snapshot, title, etc.) in right panel (keeping aspect ratio)" },
	{ "forced4x3", "1", core_options::kind_boolean, "force the appearance of the snapshot in the list software to 4:3" },
	{ "use_background", "1", core_options::kind_boolean, "enable background image in main view" },
	{ "skip_biosmenu", "0", core_options::kind_boolean, "skip bios submenu, start with configured or default" },
	{ "skip_partsmenu", "0", core_options::kind_boolean, "skip parts submenu, start with first part" },
	{ "last_used_filter", "", core_options::kind_string, "latest used filter" },
	{ "last_right_panel(0-1)", "0", core_options::kind_integer, "latest right panel focus" },
	{ "last_used_machine", "", core_options::kind_string, "latest used machine" },
	{ "info_audit_enabled", "0", core_options::kind_boolean, "enable auto audit in the general info panel" },
	{ "hide_romless", "1", core_options::kind_boolean, "hide romless machine from available list" },
	{ "unthrottle_mute;utm", "0", core_options::kind_boolean, "mute audio when running unthrottled" },
	{ nullptr, nullptr, core_options::kind_header, "UI OPTIONS" },
	{ "infos_text_size(0.20-1.00)", "0.75", core_options::kind_float, "UI right panel infos text size (0.20 - 1.00)" },
	{ "font_rows(25-40)", "30", core_options::kind_integer, "UI font lines per screen (25 - 40)" },
	{ "hide_main_panel(0-3)", "0", core_options::kind_integer, "UI hide left/right panel in main view (0 = Show all, 1 = hide left, 2 = hide right, 3 = hide both" },
	{ "ui_border_color", "ffffffff", core_options::kind_string, "UI border color (ARGB)" },
	{ "ui_bg_color", "ef101030", core_options::kind_string, "UI background color (ARGB)" },
	{ "ui_clone_color", "ff808080", core_options::kind_string, "UI clone color (ARGB)" },
	{ "ui_dipsw_color", "ffffff00", core_options::kind_string, "UI dipswitch color (ARGB)" },
	{ "ui_gfxviewer_color", "ef101030", core_options::kind_string, "UI gfx viewer color (ARGB)" },
	{ "ui_mousedown_bg_color", "b0606000", core_options::kind_string, "UI mouse down bg color (ARGB)" },
	{ "ui_mousedown_color", "ffffff80", core_options::kind_string, "UI mouse down color (ARGB)" },
	{ "ui_mouseover_bg_color", "70404000", core_options::kind_string, "UI mouse over bg color (ARGB)" },
	{ "ui_mouseover_color", "ffffff80", core_options::kind_string, "UI mouse over color (ARGB)" },
	{ "ui_selected_bg_color", "ef808000", core_options::kind_string, "UI selected bg color (ARGB)" },
	{ "ui_selected_color", "ffffff00", core_options::kind_string, "UI selected color (ARGB)" },
	{ "ui_slider_color", "ffffffff", core_options::kind_string, "UI slider color (ARGB)" },
	{ "ui_subitem_color", "ffffffff", core_options::kind_string, "UI subitem color (ARGB)" },
	{ "ui_text_bg_color", "ef000000", core_options::kind_string, "UI text bg color (ARGB)" },
	{ "ui_text_color", "ffffffff", core_options::kind_string, "UI text color (ARGB)" },
	{ "ui_unavail_color", "ff404040", core_options::kind_string, "UI unavailable color (ARGB)" },
	{ nullptr, nullptr, core_options::kind_end, nullptr }
};

// the option behind each colour slot, in slot order
char const *const s_color_options[ui_colors::COUNT] =
{
	"ui_border_color", "ui_bg_color", "ui_gfxviewer_color", "ui_unavail_color",
	"ui_text_color", "ui_text_bg_color", "ui_subitem_color", "ui_clone_color",
	"ui_selected_color", "ui_selected_bg_color", "ui_mouseover_color", "ui_mouseover_bg_color",
	"ui_mousedown_color", "ui_mousedown_bg_color", "ui_dipsw_color", "ui_slider_color"
};

} // anonymous namespace


ui_options::ui_options()
{
	// Until these rows are registered, option_color finds no entry for the colour names and
	// returns 0, so the table has to be in place before a ui_colors object is refreshed from this
	// one.
	add_entry_table(s_option_table);
}

// Returns the colour as ARGB with alpha in the top byte. An unknown name gives 0, which is also
// what the text "00000000" gives, so a caller cannot tell the two apart from the result.
u32 ui_options::option_color(char const *name) const
{
	// Holding the shared pointer for the whole function keeps the entry alive while its text is
	// being read.
	entry::shared_ptr const item = find_entry(name);
	if (!item)
		return 0;
	char const *text = item->value();
	// Only the length decides whether the default is used: an empty value or a short one such as
	// "fff" falls back to it. Eight characters that are not all digits pass the test and are read
	// as far as they go, so "ff00zz00" gives 0xff00 and "zzzzzzzz" gives 0. The mask on the result
	// matters where unsigned long has 64 bits: a text with a minus sign, such as "-1234567", is
	// negated in that type and would otherwise fill the upper half as well.
	if (!text || std::strlen(text) != 8)
		text = item->default_value();
	// the C library's reading: blanks skipped, digits up to the first
	// character that is not one
	return u32(std::strtoul(text ? text : "", nullptr, 16) & 0xffffffffUL);
}

// Copies the colours out of the options, so the text is parsed here and not at each use. A colour
// option changed later has no effect on this object until refresh runs again. Every slot is
// overwritten, and nothing from an earlier refresh remains.
void ui_colors::refresh(ui_options const &options)
{
	// The slot number is the index into s_color_options, so a new colour needs its name at the
	// same position there as its slot has in ui_colors. The array is sized by COUNT: a surplus
	// name does not compile, but a missing one leaves a null pointer in the last place, which this
	// loop would pass on as a name. Swapping two names compiles as well and simply exchanges the
	// two colours.
	for (int i = 0; i < COUNT; ++i)
		m_colors[i] = options.option_color(s_color_options[i]);
}
