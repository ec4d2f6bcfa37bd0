// The searchable selector.
//
// Items are compared with the search text after Unicode decomposition and
// case folding, by Jaro-Winkler distance; each item is normalised once, the
// first time a search reaches it, so the first search of a long list pays
// for all and later ones only for the distances.

#include "selector.h"

#include "emucore.h"
#include "runtime/machine.h"

#include "osdepend.h"

#include "corestr.h"
#include "language.h"
#include "strformat.h"
#include "unicode.h"

#include <algorithm>

namespace ui {

namespace {

// Shows a list of texts as a menu and passes the index of the chosen one to the caller's handler.
// Typing, pasting, backspace and cancel edit m_search and clear the items; populate then lists
// either all the texts or the ranking that find_matches leaves in m_results. Rows and m_results
// both hold addresses of strings inside m_items, and an index is recovered from such an address,
// so m_items must keep its size and order while the menu lives. m_normalised runs parallel to it.
char const *sel_text(char const *text) { return lang_translate_in_context("menu-selector", text); }

std::u32string normalise(std::string_view text)
{
	return utf8_to_codepoints(normalize_utf8_view(text, utf8_normal_form::NFD, true));
}

} // anonymous namespace

menu_selector::menu_selector(vorn_ui_manager &ui, render_container &container, std::string &&title, std::vector<std::string> &&items, int initial, std::function<void (int)> &&handler)
	: menu(ui, container)
	, m_title(std::move(title))
	, m_items(std::move(items))
	, m_handler(std::move(handler))
	, m_initial(initial)
{
	m_results.fill(nullptr);
}

menu_selector::~menu_selector() = default;

void menu_selector::populate(float &extra_top, float &extra_bottom)
{
	set_heading(util::string_format(sel_text("%1$s - Search: %2$s_"), m_title, m_search));
	if (!m_search.empty())
	{
		find_matches(m_search);
		for (std::size_t i = 0; m_results[i]; ++i)
			add_item(*m_results[i], std::string(), 0, const_cast<std::string *>(m_results[i]));
		if (!m_results[0])
			add_item(sel_text("[no matches]"), std::string(), FLAG_DISABLE, nullptr);
	}
	else
	{
		int selected = -1;
		for (std::size_t i = 0; i < m_items.size(); ++i)
		{
			add_item(m_items[i], std::string(), 0, &m_items[i]);
			if (int(i) == m_initial)
				selected = int(i);
		}
		if (m_items.empty())
			add_item(sel_text("[no choices]"), std::string(), FLAG_DISABLE, nullptr);
		if (selected >= 0)
			set_selected_index(selected);
	}
	add_separator();
	// The initial choice counts for the first build only; emptying a search later lists everything
	// without jumping back to it.
	m_initial = -1;
	extra_bottom = ui().line_height() + 3.0f * ui().box_tb_border();
}

void menu_selector::find_matches(std::string_view text)
{
	std::u32string const search = normalise(text);
	m_normalised.reserve(m_items.size());
	std::array<double, MAX_RESULTS> distances;
	// Distances lie between 0 and 1, so 2.0 marks a free slot that any item beats.
	distances.fill(2.0);
	m_results.fill(nullptr);
	for (std::size_t index = 0; index < m_items.size(); ++index)
	{
		if (m_normalised.size() < index + 1)
			m_normalised.push_back(normalise(m_items[index]));
		double const distance = search.empty() ? 1.0 : jaro_winkler_distance(search, m_normalised[index]);

		// insertion from the end: equal distances keep the list's order
		std::size_t pos = MAX_RESULTS;
		while ((pos > 0) && (distances[pos - 1] > distance))
		{
			// At pos 200 there is no slot to move into, so the last entry of a full ranking drops
			// out. With 0.1 and 0.3 held, a new 0.2 shifts 0.3 from slot 1 to slot 2 and takes
			// slot 1.
			if (pos < MAX_RESULTS)
			{
				distances[pos] = distances[pos - 1];
				m_results[pos] = m_results[pos - 1];
			}
			--pos;
		}
		if (pos < MAX_RESULTS)
		{
			distances[pos] = distance;
			m_results[pos] = &m_items[index];
		}
	}
	// The readers stop at the first null. The array has one slot more than MAX_RESULTS, so the
	// null fits even after 200 matches.
	m_results[std::min(m_items.size(), MAX_RESULTS)] = nullptr;
}

// This overwrites m_results but leaves m_search alone. Rows already built stay usable, because
// their references point at the strings in m_items and not into m_results.
std::vector<int> menu_selector::rank(std::string_view text)
{
	find_matches(text);
	std::vector<int> result;
	for (std::size_t i = 0; m_results[i]; ++i)
		result.push_back(int(m_results[i] - m_items.data()));
	return result;
}

bool menu_selector::append_filtered(std::string_view text)
{
	// undecodable bytes, controls and unprintable characters are dropped
	bool appended = false;
	while (!text.empty())
	{
		char32_t ch;
		int const used = utf8_decode_char(&ch, text);
		if (used <= 0)
		{
			text.remove_prefix(1);
			continue;
		}
		// Removed before the character is tested, so a rejected one is skipped and the loop still
		// moves forward.
		text.remove_prefix(std::size_t(used));
		if ((ch < 32) || !unicode_char_is_valid(ch) || !unicode_char_is_printable(ch))
			continue;
		m_search += utf8_from_codepoint(ch);
		appended = true;
	}
	return appended;
}

void menu_selector::handle(menu_action const *action)
{
	if (!action)
		return;
	switch (action->key)
	{
	case IPT_UI_SELECT:
		if (action->ref)
		{
			std::string const *const item = reinterpret_cast<std::string const *>(action->ref);
			int const index = ((item >= m_items.data()) && (item < m_items.data() + m_items.size())) ? int(item - m_items.data()) : -1;
			m_handler(index);
			stack_pop();
		}
		break;

	case IPT_UI_CANCEL:
		m_search.clear();
		clear_items(0);
		break;

	case IPT_UI_PASTE:
		if (osd_interface *const osd = machine().osd_layer())
			if (append_filtered(osd->clipboard_text()))
				clear_items(0);
		break;

	case IPT_SPECIAL:
		if ((action->character == 8) || (action->character == 127))
		{
			if (!m_search.empty())
			{
				// Steps back to the start of the last character, so one of several bytes is
				// removed whole.
				m_search.erase(std::size_t(utf8_step_back(m_search.data() + m_search.size()) - m_search.data()));
				clear_items(0);
			}
		}
		else if ((action->character >= 32) && unicode_char_is_valid(action->character) && unicode_char_is_printable(action->character))
		{
			m_search += utf8_from_codepoint(action->character);
			clear_items(0);
		}
		break;

	default:
		break;
	}
}

void menu_selector::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	std::string const hint = util::string_format(sel_text("Double-click or press %1$s to select"), ui().general_input_setting(IPT_UI_SELECT));
	draw_text_box({ hint }, x0, x1, y1 + ui().box_tb_border(), y1 + bottom, ui_text_flow::justify::center, ui_text_flow::wrap::never, false,
			ui().colors().text_color(), ui().colors().background_color(), 1.0f);
}

} // namespace ui
