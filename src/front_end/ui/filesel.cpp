// The file selector and the access-mode menu.

#include "filesel.h"

#include "render/render.h"
#include "runtime/machine.h"

#include "osdprint.h"
#include "osdfile.h"
#include "osdepend.h"

#include "corestr.h"
#include "language.h"
#include "strformat.h"
#include "unicode.h"
#include "zippath.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace ui {

//**************************************************************************
//  TEXT HELPERS
//**************************************************************************

bool erase_last_utf8_char(std::string &text)
{
	if (text.empty())
		return false;
	// back over at most three continuation bytes to the byte that starts
	// the character; without one, only the last byte goes
	std::size_t const last = text.size() - 1;
	std::size_t pos = last;
	while ((pos > 0) && (last - pos < 3) && ((u8(text[pos]) & 0xc0) == 0x80))
		--pos;
	// For "é", bytes C3 A9, the loop steps back from A9 to C3, which is a lead byte, and both go.
	// For "a" followed by a stray 80 it stops at "a", which is no lead byte, so pos returns to the
	// end and only the stray byte goes.
	if ((u8(text[pos]) & 0xc0) != 0xc0)
		pos = last;
	text.erase(pos);
	return true;
}

std::string clipboard_text(running_machine &machine)
{
	osd_interface *const osd = machine.osd_layer();
	// Without an OSD layer the clipboard counts as empty, so a paste does nothing.
	return osd ? osd->clipboard_text() : std::string();
}

std::u32string clipboard_characters(running_machine &machine)
{
	std::string const text = clipboard_text(machine);
	std::u32string result;
	std::string_view rest(text);
	while (!rest.empty())
	{
		// a byte that starts no character is dropped, not turned into a
		// replacement character that would end up in a name
		char32_t ch;
		int const used = utf8_decode_char(&ch, rest);
		if (used > 0)
			result.push_back(ch);
		// At least one byte is removed each time, also when decoding fails, so the loop always
		// ends.
		rest.remove_prefix((used > 0) ? std::size_t(used) : 1);
	}
	return result;
}

// Counts the leading bytes that agree without regard to case: "Disk1" against "diskx" gives 4. The
// typed text matches in full when the result equals its own length.
std::size_t type_ahead_match_length(std::string_view name, std::string_view typed)
{
	std::size_t const limit = std::min(name.size(), typed.size());
	std::size_t n = 0;
	// The cast to u8 is required because std::tolower is undefined for negative values, which
	// bytes of 0x80 and above can be in a signed char.
	while ((n < limit) && (std::tolower(u8(name[n])) == std::tolower(u8(typed[n]))))
		++n;
	return n;
}

std::u16string name_order_key(std::string_view utf8)
{
	return utf8_to_wide_text(utf8);
}

bool name_order_less(std::u16string const &a, std::u16string const &b)
{
	// Plain code unit order, so case matters: "Zoo" comes before "apple", unlike in the type-ahead
	// search.
	return a < b;
}

// Widens the character at start to its whole path component. In "/home/user/", start 2 gives the
// highlight 1 to 4, "home", and the prefix "/home/". Start 7 highlights "user" but leaves the
// prefix empty, since only the final slash follows. A start past the end or a zero count gives no
// component.
path_component path_component_at(std::string_view path, std::size_t start, std::size_t count)
{
	path_component result;
	if ((start >= path.size()) || !count)
		return result;
	count = std::min(count, path.size() - start);

	// the root is a component of its own; any other lone separator is none
	if ((count == 1) && (path[start] == '/'))
	{
		// For a path that is just "/", the root is already the directory shown, so there is
		// nothing to highlight or open.
		if ((start == 0) && (path.size() > 1))
		{
			result.prefix = "/";
			result.highlight_start = 0;
			result.highlight_count = 1;
		}
		return result;
	}

	std::size_t const p = path.rfind('/', start);
	std::size_t const first = (p == std::string_view::npos) ? 0 : (p + 1);
	std::size_t const end = start + count;
	// The search starts after the given characters, and a component that runs to the end of the
	// path has no slash after it; npos stands for that case in both tests below.
	std::size_t n = (end >= path.size()) ? std::string_view::npos : path.find('/', end);
	std::size_t const last = (n == std::string_view::npos) ? path.size() : n;
	result.highlight_start = first;
	result.highlight_count = last - first;
	// the directory shown now is opened by nothing
	if ((n != std::string_view::npos) && (n + 1 < path.size()))
		result.prefix.assign(path.substr(0, n + 1));
	return result;
}


//**************************************************************************
//  FILE SELECTOR
//**************************************************************************

menu_file_selector::menu_file_selector(vorn_ui_manager &ui, render_container &container, std::string &directory, std::string &file,
		bool offer_empty, bool offer_software_list, bool offer_create, s32 &result)
	: menu(ui, container)
	, m_shown_directory(directory)
	, m_file_text(file)
	, m_offer_empty(offer_empty)
	, m_offer_software_list(offer_software_list)
	, m_offer_create(offer_create)
	, m_result(result)
{
	set_process_flags(PROCESS_PAUSE_KEY_IGNORED);
}

// The returned reference holds only until the next call, because the array may move its entries
// when it grows.
file_selector_entry &menu_file_selector::append_entry(file_selector_entry::kind_type kind, std::string base_name, std::string full_path)
{
	file_selector_entry &entry = m_entries.emplace_back();
	entry.kind = kind;
	entry.base_name = std::move(base_name);
	entry.full_path = std::move(full_path);
	return entry;
}

void menu_file_selector::add_entry_item(file_selector_entry const &entry)
{
	// The menu item keeps a pointer into m_entries, so items may be added only once the array is
	// complete and sorted. Later growth or reordering would leave the items pointing at wrong
	// entries.
	void *const ref = const_cast<file_selector_entry *>(&entry);
	switch (entry.kind)
	{
	case file_selector_entry::empty_slot:
		add_item(lang_translate("[empty slot]"), std::string(), 0, ref);
		break;
	case file_selector_entry::create:
		add_item(lang_translate("[create]"), std::string(), 0, ref);
		break;
	case file_selector_entry::software_list:
		add_item(lang_translate("[software list]"), std::string(), 0, ref);
		break;
	case file_selector_entry::drive:
		add_item(entry.base_name, "[DRIVE]", 0, ref);
		break;
	case file_selector_entry::directory:
		add_item(entry.base_name, "[DIR]", 0, ref);
		break;
	case file_selector_entry::file:
		add_item(entry.base_name, "[FILE]", 0, ref);
		break;
	}
}

void menu_file_selector::populate(float &extra_top, float &extra_bottom)
{
	m_entries.clear();
	util::zippath_directory::ptr listing;
	// A directory that cannot be opened does not end the function: the empty slot, software list
	// and drive rows are still offered, so the user can move elsewhere.
	std::error_condition const err = util::zippath_directory::open_path(m_shown_directory, listing);
	bool const opened = !err && listing;

	// the candidate is kept as an index: the array grows while it is filled
	constexpr std::size_t NONE = std::size_t(-1);
	std::size_t candidate = NONE;
	if (m_offer_empty)
		append_entry(file_selector_entry::empty_slot, std::string(), std::string());
	// A new file can be made only in a real directory that opened, not inside an archive.
	if (m_offer_create && opened && !listing->is_archive())
		append_entry(file_selector_entry::create, std::string(), std::string());
	if (m_offer_software_list)
	{
		append_entry(file_selector_entry::software_list, std::string(), std::string());
		candidate = m_entries.size() - 1;
	}
	for (std::string const &root : osd_volume_list())
		append_entry(file_selector_entry::drive, root, root);

	// the listing's first entry, "..", keeps its place
	std::size_t const first_sorted = m_entries.size() + 1;

	// When the listing fails, or holds a single entry, the array never grows past first_sorted and
	// the sort below is skipped.
	if (!opened)
	{
		osd_print_verbose("menu_file_selector::populate: error opening directory '%s' (%s:%d %s)\n",
				m_shown_directory, err.category().name(), err.value(), err.message());
	}
	else
	{
		while (osd::directory::entry const *dirent = listing->next_entry())
		{
			if (!dirent->name)
				continue;
			file_selector_entry::kind_type kind;
			if (dirent->type == osd::directory::entry::entry_type::FILE)
				kind = file_selector_entry::file;
			else if (dirent->type == osd::directory::entry::entry_type::DIR)
				kind = file_selector_entry::directory;
			else
				continue;
			std::string const name(dirent->name);
			append_entry(kind, name, zippath_join_paths(m_shown_directory, name));
			// The preselected row is the software list if offered, otherwise the first listed
			// entry other than "..".
			if ((candidate == NONE) && (name != ".."))
				candidate = m_entries.size() - 1;
			// A name equal to the current file text, ignoring case, overrides either of those.
			if (!compare_text_nocase(name, m_file_text))
				candidate = m_entries.size() - 1;
		}
		listing.reset();
	}

	if (m_entries.size() > first_sorted)
	{
		// names compared as UTF-16 code units, each converted once
		std::size_t const count = m_entries.size() - first_sorted;
		std::vector<std::u16string> keys(count);
		std::vector<std::size_t> order(count);
		for (std::size_t i = 0; i < count; ++i)
		{
			keys[i] = name_order_key(m_entries[first_sorted + i].base_name);
			order[i] = i;
		}
		// Positions are sorted rather than entries, so the keys stay where they are and the old
		// place of each entry remains known for the candidate.
		std::sort(order.begin(), order.end(), [&keys] (std::size_t a, std::size_t b) { return name_order_less(keys[a], keys[b]); });
		std::vector<file_selector_entry> sorted;
		sorted.reserve(count);
		for (std::size_t i : order)
			sorted.push_back(std::move(m_entries[first_sorted + i]));
		// The candidate follows its entry to the new place. With first_sorted 3, order {2, 0, 1}
		// and candidate 3, offset 0 is found at position 1, so the candidate becomes 4. Rows
		// before first_sorted do not move.
		std::size_t moved_candidate = candidate;
		if ((candidate != NONE) && (candidate >= first_sorted))
			moved_candidate = first_sorted + std::size_t(std::find(order.begin(), order.end(), candidate - first_sorted) - order.begin());
		std::move(sorted.begin(), sorted.end(), m_entries.begin() + first_sorted);
		candidate = moved_candidate;
	}

	for (file_selector_entry const &entry : m_entries)
		add_entry_item(entry);

	// The address is taken only now that the entries have reached their final places, and it
	// equals the reference given to the item above.
	if (candidate != NONE)
		select_by_ref(&m_entries[candidate]);

	extra_top = ui().line_height() + ui().target_font_height() * 0.75f;
}

void menu_file_selector::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	vorn_ui_manager &mui = ui();
	ui_text_flow layout = mui.make_text_flow(container(), 1.0f, ui_text_flow::justify::left, ui_text_flow::wrap::word);
	layout.add_text(m_shown_directory, flow_char_style{ 0xffffffff, 0, 1.0f });

	// the header box above the items, as wide as the wider of the two
	float const aspect = machine().render().container_aspect(&container());
	float const vb = mui.box_tb_border();
	float const hb = vb * aspect;
	// The box is centred on the screen and grows past the menu's own width when the path is
	// longer.
	float const width = std::max(layout.total_width() + 2.0f * hb, x1 - x0);
	float const bx0 = 0.5f - width * 0.5f;
	float const bx1 = 0.5f + width * 0.5f;
	float const by1 = y0 - vb;
	// The smaller value is the higher edge, so a path wrapped over several lines extends the box
	// upwards beyond the space populate() reserved.
	float const by0 = std::min(by1 - layout.actual_height() - 2.0f * vb, y0 - top);
	mui.draw_bordered_box(container(), bx0, by0, bx1, by1, mui.colors().background_color());

	float const ox = bx0 + mui.target_font_height() * 0.25f * aspect;
	float const oy = by0 + mui.target_font_height() * 0.25f;

	// Worked out afresh at each drawing, so a press acts on the component that was last drawn
	// under the pointer. Over no component, or over the directory already shown, it stays empty.
	m_hovered_path.clear();
	std::size_t start = 0, span = 0;
	// The pointer position is made relative to the text origin, the same ox and oy used for
	// drawing; the two must stay equal or the highlight would miss the pointer.
	if (pointer_valid() && layout.locate_char(pointer_x() - ox, pointer_y() - oy, start, span))
	{
		path_component const component = path_component_at(m_shown_directory, start, span);
		if (component.highlight_count)
		{
			m_hovered_path = component.prefix;
			layout.restyle(component.highlight_start, component.highlight_count, mui.colors().mouseover_color(), mui.colors().mouseover_bg_color());
		}
	}
	// Drawn last so that the highlight set above is visible in this same frame.
	layout.draw_to(container(), ox, oy);
}

bool menu_file_selector::pointer_pressed(ui_input_event const &event)
{
	if (m_hovered_path.empty())
		return false;
	// The path is taken without a trial opening, unlike in select_entry(); populate() copes with a
	// directory that fails to open.
	m_shown_directory = m_hovered_path;
	clear_items(0);
	return true;
}

void menu_file_selector::handle(menu_action const *action)
{
	if (!action)
		return;
	switch (action->key)
	{
	case IPT_SPECIAL:
		if ((action->character == 8) || (action->character == 127))
		{
			// With nothing typed there is nothing to erase, and neither the pop-up nor the
			// selection is touched.
			if (erase_last_utf8_char(m_typed_text))
				update_type_ahead();
		}
		else if ((action->character >= 32) && unicode_char_is_printable(action->character))
		{
			m_typed_text += utf8_from_codepoint(action->character);
			update_type_ahead();
		}
		break;

	case IPT_UI_PASTE:
		{
			bool appended = false;
			for (char32_t ch : clipboard_characters(machine()))
			{
				if (unicode_char_is_printable(ch))
				{
					m_typed_text += utf8_from_codepoint(ch);
					appended = true;
				}
			}
			// The search runs once for the whole pasted text, not for each character.
			if (appended)
				update_type_ahead();
		}
		break;

	case IPT_UI_CANCEL:
		// This only drops the typed text; m_result is left as it was.
		if (!m_typed_text.empty())
		{
			m_typed_text.clear();
			show_typed_text();
		}
		break;

	case IPT_UI_SELECT:
		if (action->ref)
		{
			// the entry is copied: selecting may rebuild the list
			file_selector_entry const entry = *static_cast<file_selector_entry const *>(action->ref);
			// The typed text belongs to the list now shown and must not carry over into the next
			// directory.
			m_typed_text.clear();
			select_entry(entry);
		}
		break;

	default:
		break;
	}
}

void menu_file_selector::select_entry(file_selector_entry const &entry)
{
	switch (entry.kind)
	{
	case file_selector_entry::empty_slot:
		m_result = FILE_SELECTOR_EMPTY_SLOT;
		stack_pop();
		break;
	case file_selector_entry::create:
		m_result = FILE_SELECTOR_CREATE;
		stack_pop();
		break;
	case file_selector_entry::software_list:
		m_result = FILE_SELECTOR_SOFTWARE_LIST;
		stack_pop();
		break;
	case file_selector_entry::drive:
	case file_selector_entry::directory:
		{
			// The directory is opened once as a trial, and the shown directory changes only if
			// that succeeds. On failure the present list stays and a pop-up names the path.
			util::zippath_directory::ptr listing;
			if (!util::zippath_directory::open_path(entry.full_path, listing) && listing)
			{
				listing.reset();
				m_shown_directory = entry.full_path;
				clear_items(0);
			}
			else
			{
				ui().show_timed_popup(1, util::string_format(lang_translate("Error accessing %s"), entry.full_path));
			}
		}
		break;
	case file_selector_entry::file:
		// The full path goes into the caller's file text, and the result code tells the caller
		// that it is there. Both are set before the menu is popped.
		m_file_text = entry.full_path;
		m_result = FILE_SELECTOR_FILE;
		stack_pop();
		break;
	}
}

// the typed text in the pop-up for five seconds; none typed ends the
// pop-up at once rather than leaving an empty box on the screen
void menu_file_selector::show_typed_text()
{
	ui().show_timed_popup(m_typed_text.empty() ? 0 : 5, m_typed_text);
}

// Moves the selection to the entry that shares the longest beginning with the typed text. With
// "beta" and "bingo" listed, "bi" selects "bingo" with a length of 2.
void menu_file_selector::update_type_ahead()
{
	show_typed_text();
	file_selector_entry const *const selected = static_cast<file_selector_entry const *>(selected_ref());
	// The selected reference may be null or belong to an item that is no entry, so it is checked
	// against the array's bounds before it is read as one.
	bool const selection_is_entry = selected && (selected >= m_entries.data()) && (selected < m_entries.data() + m_entries.size());
	if (selection_is_entry && (type_ahead_match_length(selected->base_name, m_typed_text) == m_typed_text.size()))
		return;

	file_selector_entry const *winner = nullptr;
	std::size_t best = 0;
	for (file_selector_entry const &entry : m_entries)
	{
		std::size_t const length = type_ahead_match_length(entry.base_name, m_typed_text);
		// Only a longer match replaces the winner, so the first of equal ones stays: "bx" matches
		// one character of both "beta" and "bingo" and picks "beta". With no character in common
		// there is no winner and the selection stays. The rows with an empty base name can never
		// win.
		if (length > best)
		{
			best = length;
			winner = &entry;
		}
	}
	if (winner && (winner != selected))
	{
		select_by_ref(const_cast<file_selector_entry *>(winner));
		m_first_visible = selected_index() - window_lines() / 2;
	}
}


//**************************************************************************
//  ACCESS MODE
//**************************************************************************

menu_select_rw::menu_select_rw(vorn_ui_manager &ui, render_container &container, bool in_place_allowed, s32 &result)
	: menu(ui, container)
	, m_in_place_allowed(in_place_allowed)
	, m_result(result)
{
}

void menu_select_rw::populate(float &extra_top, float &extra_bottom)
{
	// The access codes travel as item references, and handle() ignores a null one, so a code of 0
	// could never be chosen.
	auto const ref = [] (s32 value) { return reinterpret_cast<void *>(std::uintptr_t(value)); };
	add_item(lang_translate("Select access mode"), std::string(), FLAG_DISABLE, nullptr);
	add_item(lang_translate("Read-only"), std::string(), 0, ref(ACCESS_READ_ONLY));
	// The in-place choice is left out entirely when it is not allowed, so its code cannot reach
	// m_result.
	if (m_in_place_allowed)
		add_item(lang_translate("Read-write"), std::string(), 0, ref(ACCESS_READ_WRITE));
	add_item(lang_translate("Read this image, write to another image"), std::string(), 0, ref(ACCESS_WRITE_OTHER));
	add_item(lang_translate("Read this image, write to diff"), std::string(), 0, ref(ACCESS_WRITE_DIFF));
}

void menu_select_rw::handle(menu_action const *action)
{
	if (action && (action->key == IPT_UI_SELECT) && action->ref)
	{
		// Written only on a choice; leaving the menu otherwise keeps the caller's value.
		m_result = s32(reinterpret_cast<std::uintptr_t>(action->ref));
		stack_pop();
	}
}

} // namespace ui
