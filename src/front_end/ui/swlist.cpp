// The software list, item and part menus.

#include "swlist.h"

#include "filesel.h"

#include "device/device.h"
#include "runtime/machine.h"
#include "softlist_dev.h"


#include "language.h"
#include "unicode.h"

#include <cctype>

namespace ui {

namespace {

// Three menus that narrow a choice: a software list, an item of a list, and a part of an item.
// Each filters by the interface list through part_fits, makes rows whose refs point at lists or
// entries, and on a selection stores the choice in the variable given to its constructor and pops
// itself. Leaving a menu in another way stores nothing, so that variable keeps its old value. The
// item menu can also be sorted by either name and searched by typing or pasting text.
constexpr std::uintptr_t SWITCH_ORDER_REF = 1;

bool part_fits(software_part_info const &part, char const *interface_list)
{
	return part.interface_matches(interface_list);
}

} // anonymous namespace

// One fitting part in the whole list is enough, and the search stops there. A null interface list
// fits nothing, and a list without items gives false.
bool software_list_fits(software_list_device &list, char const *interface_list)
{
	if (!interface_list)
		return false;
	for (software_item const &item : list.items())
		for (software_part_info const &part : item.parts())
			if (part_fits(part, interface_list))
				return true;
	return false;
}


//**************************************************************************
//  LIST CHOICE
//**************************************************************************

menu_software::menu_software(vorn_ui_manager &ui, render_container &container, char const *interface_list, software_list_device *&result)
	: menu(ui, container)
	, m_interface_list(interface_list)
	, m_result(result)
{
}

void menu_software::populate(float &extra_top, float &extra_bottom)
{
	std::vector<software_list_device *> lists;
	visit_devices(machine().root_device(), [&lists] (device_t &device)
	{
		if (software_list_device *const list = dynamic_cast<software_list_device *>(&device))
			lists.push_back(list);
	});

	// the system's own lists, then those of related systems under a heading
	if (m_interface_list)
	{
		// The lists are walked twice, originals first and compatible ones after, so that their
		// order in the device tree cannot mix the two groups. Lists of another type are left out.
		for (software_list_device *list : lists)
			if ((list->list_type() == software_list_type::original) && !list->items().empty() && software_list_fits(*list, m_interface_list))
				add_item(list->description(), std::string(), 0, list);
		bool heading = false;
		for (software_list_device *list : lists)
		{
			if ((list->list_type() != software_list_type::compatible) || list->items().empty() || !software_list_fits(*list, m_interface_list))
				continue;
			// Added only with the first compatible list that fits, so the heading does not stand
			// alone. Its null ref makes handle ignore it.
			if (!heading)
			{
				add_item(lang_translate("[compatible lists]"), std::string(), FLAG_DISABLE, nullptr);
				heading = true;
			}
			add_item(list->description(), std::string(), 0, list);
		}
	}
	add_separator();
}

void menu_software::handle(menu_action const *action)
{
	if (action && (action->key == IPT_UI_SELECT) && action->ref)
	{
		m_result = static_cast<software_list_device *>(action->ref);
		stack_pop();
	}
}


//**************************************************************************
//  ITEM LIST
//**************************************************************************

menu_software_list::menu_software_list(vorn_ui_manager &ui, render_container &container, software_list_device *list, char const *interface_list, std::string &result)
	: menu(ui, container)
	, m_list(list)
	, m_interface_list(interface_list)
	, m_result_name(result)
{
	set_process_flags(PROCESS_PAUSE_KEY_IGNORED);
}

// Adds the item at its first part that both fits the interface and passes the list's compatibility
// check, then returns. An item with two such disks therefore gets one row, and an item with none
// gets no row.
void menu_software_list::append_software_entry(software_item const &item)
{
	for (software_part_info const &part : item.parts())
	{
		if (part_fits(part, m_interface_list) && (m_list->check_compatibility(part) == software_compatibility::compatible))
		{
			software_list_entry &entry = m_entries.emplace_back();
			entry.short_name = item.short_name();
			entry.long_name = item.long_name();
			entry.long_key = utf8_to_wide_text(entry.long_name);
			return;
		}
	}
}

void menu_software_list::populate(float &extra_top, float &extra_bottom)
{
	// The entries are gathered once and kept; a later call, such as after a change of order, only
	// sorts them again.
	if (m_entries.empty() && m_list)
		for (software_item const &item : m_list->items())
			append_software_entry(item);

	// a stable merge sort: the entries keep their addresses, the items' refs
	if (m_by_short_name)
		m_entries.sort([] (software_list_entry const &a, software_list_entry const &b) { return a.short_name < b.short_name; });
	else
		m_entries.sort([] (software_list_entry const &a, software_list_entry const &b)
		{
			if (a.long_key != b.long_key)
				return a.long_key < b.long_key;
			return a.short_name < b.short_name;
		});

	// This ref is the number 1 and not an address, so a ref must be compared with SWITCH_ORDER_REF
	// before it is cast to an entry.
	add_item(lang_translate("Switch Item Ordering"), std::string(), 0, reinterpret_cast<void *>(SWITCH_ORDER_REF));
	for (software_list_entry &entry : m_entries)
		add_item(entry.long_name, entry.short_name, 0, &entry);
	add_separator();
}

bool menu_software_list::accepts(char32_t ch) const
{
	if (ch < 32)
		return false;
	// A search by short name takes ASCII letters and digits only. The limit of 128 is tested first
	// because isalnum is undefined for values beyond unsigned char.
	if (m_by_short_name)
		return (ch < 128) && std::isalnum(int(ch));
	return unicode_char_is_printable(ch);
}

void menu_software_list::handle(menu_action const *action)
{
	if (!action)
		return;
	std::uintptr_t const ref = reinterpret_cast<std::uintptr_t>(action->ref);
	switch (action->key)
	{
	case IPT_UI_SELECT:
		if (ref == SWITCH_ORDER_REF)
		{
			m_by_short_name = !m_by_short_name;
			// The typed text was matched against the other name, so the search starts afresh.
			m_typed_text.clear();
			clear_items(2);
			machine().show_popup_message(m_by_short_name
					? lang_translate("Switched Order: entries now ordered by shortname")
					: lang_translate("Switched Order: entries now ordered by description"));
		}
		else if (action->ref)
		{
			m_result_name = static_cast<software_list_entry const *>(action->ref)->short_name;
			stack_pop();
		}
		break;

	case IPT_UI_CANCEL:
		if (!m_typed_text.empty())
		{
			m_typed_text.clear();
			ui().show_timed_popup(5, m_typed_text);
		}
		break;

	case IPT_SPECIAL:
		if ((action->character == 8) || (action->character == 127))
			erase_last_utf8_char(m_typed_text);
		else if (accepts(action->character))
			m_typed_text += utf8_from_codepoint(action->character);
		update_type_ahead(action->ref);
		break;

	case IPT_UI_PASTE:
		{
			bool appended = false;
			// Characters that accepts refuses, such as line breaks, are dropped. The search runs
			// once after the whole paste, not for each character.
			for (char32_t ch : clipboard_characters(machine()))
			{
				if (accepts(ch))
				{
					m_typed_text += utf8_from_codepoint(ch);
					appended = true;
				}
			}
			if (appended)
				update_type_ahead(action->ref);
		}
		break;

	default:
		break;
	}
}

void menu_software_list::update_type_ahead(void *ref)
{
	ui().show_timed_popup(5, m_typed_text);
	auto const key = [this] (software_list_entry const &entry) -> std::string const & { return m_by_short_name ? entry.short_name : entry.long_name; };

	software_list_entry const *selected = nullptr;
	if (void *const selref = selected_ref(); selref && (reinterpret_cast<std::uintptr_t>(selref) != SWITCH_ORDER_REF))
		selected = static_cast<software_list_entry const *>(selref);
	// The selection stays while it still matches the whole typed text, so typing on does not jump
	// to an earlier entry that matches equally well.
	if ((reinterpret_cast<std::uintptr_t>(ref) != SWITCH_ORDER_REF) && selected
			&& (type_ahead_match_length(key(*selected), m_typed_text) == m_typed_text.size()))
		return;

	software_list_entry const *winner = nullptr;
	std::size_t best = 0;
	for (software_list_entry const &entry : m_entries)
	{
		std::size_t const length = type_ahead_match_length(key(entry), m_typed_text);
		// Only a longer match replaces the winner, so the first of equals in list order wins:
		// lengths 1, 3 and 3 choose the second entry. If no length exceeds 0, the selection is
		// left alone.
		if (length > best)
		{
			best = length;
			winner = &entry;
		}
	}
	if (winner && (winner != selected))
	{
		select_by_ref(const_cast<software_list_entry *>(winner));
		// Places the winner near the middle of the window: index 40 with 20 lines gives 30 as the
		// first visible row.
		m_first_visible = selected_index() - window_lines() / 2;
	}
}


//**************************************************************************
//  PART CHOICE
//**************************************************************************

menu_software_parts::menu_software_parts(vorn_ui_manager &ui, render_container &container, software_item const *item, char const *interface_list,
		software_part_info const *&result_part, bool extra_choices, s32 &result)
	: menu(ui, container)
	, m_item(item)
	, m_interface_list(interface_list)
	, m_result_part(result_part)
	, m_extra_choices(extra_choices)
	, m_result(result)
{
}

void menu_software_parts::populate(float &extra_top, float &extra_bottom)
{
	// The rows' refs point at these entries, so the container must keep its elements in place
	// while more are added below.
	m_entries.clear();
	if (m_extra_choices)
	{
		add_item(lang_translate("[empty slot]"), std::string(), 0, &m_entries.emplace_back(software_part_entry{ SOFTWARE_PARTS_EMPTY_SLOT, nullptr }));
		add_item(lang_translate("[file manager]"), std::string(), 0, &m_entries.emplace_back(software_part_entry{ SOFTWARE_PARTS_FILE_MANAGER, nullptr }));
		add_item(lang_translate("[software list]"), std::string(), 0, &m_entries.emplace_back(software_part_entry{ SOFTWARE_PARTS_SOFTWARE_LIST, nullptr }));
	}
	if (m_item)
	{
		for (software_part_info const &part : m_item->parts())
		{
			if (!part_fits(part, m_interface_list))
				continue;
			std::string subtext = part.name();
			// The feature is optional: part "flop1" with the id "Disk 2" shows as "flop1 (Disk
			// 2)", and without an id as "flop1".
			if (char const *const id = part.feature_value("part_id"))
				subtext.append(" (").append(id).append(")");
			add_item(m_item->short_name(), subtext, 0, &m_entries.emplace_back(software_part_entry{ SOFTWARE_PARTS_PART, &part }));
		}
	}
	add_separator();
}

void menu_software_parts::handle(menu_action const *action)
{
	if (action && (action->key == IPT_UI_SELECT) && action->ref)
	{
		software_part_entry const &entry = *static_cast<software_part_entry const *>(action->ref);
		// The part is null for the three extra choices, so the caller has to look at the result
		// before it uses the part.
		m_result = entry.result;
		m_result_part = entry.part;
		stack_pop();
	}
}

} // namespace ui
