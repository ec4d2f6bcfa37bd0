// The save-state and load-state menus.

#include "statemenu.h"

#include "input/input.h"
#include "input/inputdev.h"
#include "input/uiinput.h"
#include "render/render.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "osdprint.h"
#include "osdfile.h"

#include "corestr.h"
#include "language.h"
#include "strformat.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace ui {

namespace {

// Lists the .sta files of the machine's state folder and turns a chosen row, or one key or button
// press, into a load or save request. populate reads the folder and makes the rows; handle takes
// the selected row or polls the switches for a slot code, and passes the slot name to
// process_state_file, which the load and save menus each define. A pending deletion takes over
// process_key_input until it is confirmed or cancelled. The last used slot lives outside the
// menus, so both share it and populate can select its row again.
std::string s_last_used_slot;

constexpr int FIRST_LETTER = ITEM_ID_A;     // items 1 to 26
constexpr int FIRST_DIGIT = ITEM_ID_0;      // items 27 to 36
constexpr int BUTTON_COUNT = 32;            // items 129 to 160

// the slot a key or joystick button selects; empty for any other code
std::string slot_of_code(input_code code)
{
	int const item = code.item_id();
	if (code.device_class() == DEVICE_CLASS_KEYBOARD)
	{
		if ((item >= FIRST_LETTER) && (item < FIRST_LETTER + 26))
			return std::string(1, char('a' + (item - FIRST_LETTER)));
		if ((item >= FIRST_DIGIT) && (item < FIRST_DIGIT + 10))
			return std::string(1, char('0' + (item - FIRST_DIGIT)));
	}
	else if ((code.device_class() == DEVICE_CLASS_JOYSTICK) && (code.item_modifier() == ITEM_MODIFIER_NONE)
			&& (code.item_class() == ITEM_CLASS_SWITCH) && (item >= ITEM_ID_BUTTON1) && (item < ITEM_ID_BUTTON1 + BUTTON_COUNT))
	{
		// The device index is used as it is, while buttons count from 1: the first button of
		// device 0 is "joy0-1". build_input_names must form the same string, or the row would show
		// the raw slot name.
		return util::string_format("joy%i-%i", code.device_index(), item - ITEM_ID_BUTTON1 + 1);
	}
	// handle ignores a press that gives an empty name, such as a function key, a joystick axis or
	// a button code with a modifier.
	return std::string();
}

std::string local_time_text(std::chrono::system_clock::time_point when)
{
	std::time_t const t = std::chrono::system_clock::to_time_t(when);
	std::tm local{};
	if (!localtime_r(&t, &local))
		return std::string();
	char buffer[128];
	// If the text does not fit the buffer, strftime returns 0 and the result is empty, as it is
	// for a time that cannot be converted.
	std::size_t const length = std::strftime(buffer, sizeof(buffer), "%c", &local);
	return std::string(buffer, length);
}

} // anonymous namespace

std::string const &menu_load_save_state_base::last_used_slot()
{
	return s_last_used_slot;
}

menu_load_save_state_base::menu_load_save_state_base(vorn_ui_manager &ui, render_container &container, char const *heading, char const *prompt, bool must_exist, bool one_shot)
	: autopause_menu<menu>(ui, container)
	, m_switch_poller(ui.machine().input())
	, m_prompt(prompt)
	, m_must_exist(must_exist)
{
	set_heading(heading);
	set_one_shot(one_shot);
	// A one-shot menu has no back item; populate gives it a Cancel row instead.
	set_needs_back_item(!one_shot);
}

std::string menu_load_save_state_base::state_directory() const
{
	emu_options &opts = machine().options();
	std::string path = opts.state_directory() ? opts.state_directory() : "";
	// The separator is added only where it is missing: "sta" becomes "sta/", while "sta/" and "C:"
	// stay as they are. An empty option gets none, so the path does not start at the root.
	if (!path.empty() && (path.back() != '/') && (path.back() != '\\') && (path.back() != ':'))
		path += '/';
	path += machine().expand_state_name(opts.state_name() ? opts.state_name() : "");
	return path;
}

// Maps slot names, in the same form as slot_of_code returns them, to the readable names of their
// keys and buttons. populate calls this only while the map is empty, so a joystick that appears
// later gets no names here.
void menu_load_save_state_base::build_input_names()
{
	input_manager &input = machine().input();
	for (int i = 0; i < 26; ++i)
		m_input_names.emplace(std::string(1, char('a' + i)), input.code_name(keycode(FIRST_LETTER + i)));
	for (int i = 0; i < 10; ++i)
		m_input_names.emplace(std::string(1, char('0' + i)), input.code_name(keycode(FIRST_DIGIT + i)));

	input_class &joysticks = input.device_class(DEVICE_CLASS_JOYSTICK);
	if (!joysticks.enabled())
		return;
	for (int index = 0; index <= joysticks.highest_index(); ++index)
	{
		input_device *const device = joysticks.device(index);
		if (!device)
			continue;
		int const last = std::min(device->highest_item_id(), ITEM_ID_BUTTON1 + BUTTON_COUNT - 1);
		for (int item = ITEM_ID_BUTTON1; item <= last; ++item)
		{
			input_device_item *const found = device->item(item);
			if (!found || (found->itemclass() != ITEM_CLASS_SWITCH))
				continue;
			input_code const code = joycode(item, index);
			m_input_names.emplace(util::string_format("joy%i-%i", index, item - ITEM_ID_BUTTON1 + 1), input.code_name(code));
		}
	}
}

void menu_load_save_state_base::populate(float &extra_top, float &extra_bottom)
{
	if (m_input_names.empty())
		build_input_names();

	// m_pending_deletion points into m_file_entries, so it is reset before the entries go.
	m_pending_deletion = nullptr;
	m_file_entries.clear();
	if (osd::directory::ptr dir = osd::directory::open_path(state_directory()))
	{
		while (osd::directory::entry const *dirent = dir->next_entry())
		{
			if (!dirent->name || (dirent->type != osd::directory::entry::entry_type::FILE))
				continue;
			std::string_view const name(dirent->name);
			if ((name.size() < 4) || compare_text_nocase(name.substr(name.size() - 4), ".sta"))
				continue;
			file_entry entry;
			entry.slot_name.assign(name.substr(0, name.size() - 4));
			// A file named after a slot shows the name of its key or button; another name, such as
			// "backup", shows as it is.
			auto const input_name = m_input_names.find(entry.slot_name);
			entry.visible_name = (input_name != m_input_names.end()) ? input_name->second : entry.slot_name;
			entry.last_modified = dirent->last_modified;
			std::string const key = entry.slot_name;
			m_file_entries.emplace(key, std::move(entry));
		}
	}

	std::vector<file_entry const *> sorted;
	for (auto const &item : m_file_entries)
		sorted.push_back(&item.second);
	// The map has no fixed order, so equal times fall back to the slot name, which is unique, to
	// keep the rows in a steady order.
	std::sort(sorted.begin(), sorted.end(), [] (file_entry const *a, file_entry const *b)
	{
		if (a->last_modified != b->last_modified)
			return a->last_modified > b->last_modified;
		return a->slot_name < b->slot_name;
	});

	if (sorted.empty())
	{
		add_item(lang_translate("[no saved states found]"), std::string(), FLAG_DISABLE, nullptr);
		set_selected_index(item_count() - (is_one_shot() ? 1 : 2));
	}
	else
	{
		for (file_entry const *entry : sorted)
		{
			// The row's ref is the address of the entry inside the unordered_map, which stays
			// valid until the map is cleared or that entry is erased.
			add_item(util::string_format("%s: %s", entry->visible_name, local_time_text(entry->last_modified)), std::string(), 0, const_cast<file_entry *>(entry));
			if (entry->slot_name == s_last_used_slot)
				select_by_ref(const_cast<file_entry *>(entry));
		}
	}

	add_separator();
	if (is_one_shot())
		add_item(lang_translate("Cancel"), std::string(), 0, nullptr);

	float const border = ui().box_tb_border();
	// Room for two lines, the prompt and the delete hint, which is the most that draw_extra puts
	// in its box.
	extra_bottom = 2.0f * ui().line_height() + 3.0f * border;
	m_switch_poller.reset();
	// The key that opened the menu may still be down, so handle takes no slot code until a poll
	// has come back without one.
	m_switches_released = false;
}

void menu_load_save_state_base::slot_selected(std::string const &slot_name)
{
	process_state_file(slot_name);
	s_last_used_slot = slot_name;
}

void menu_load_save_state_base::handle(menu_action const *action)
{
	if (m_code_awaiting_release != input_code())
	{
		// the menu closes once the slot key is let go, so that the key does
		// not reach the emulated machine
		if (!machine().input().code_value(m_code_awaiting_release))
			stack_pop();
		return;
	}

	if (action && (action->key == IPT_UI_SELECT))
	{
		if (action->ref)
			slot_selected(static_cast<file_entry const *>(action->ref)->slot_name);
		stack_pop();
		return;
	}

	if (action && (action->key == IPT_UI_CLEAR) && action->ref)
	{
		m_pending_deletion = static_cast<file_entry const *>(action->ref);
		m_confirmation_text = util::string_format(lang_translate("Delete saved state %1$s?\nPress %2$s to delete\nPress %3$s to cancel"),
				m_pending_deletion->visible_name, ui().general_input_setting(IPT_UI_SELECT), ui().general_input_setting(IPT_UI_CANCEL));
		return;
	}

	// While the question is open the keys belong to process_key_input; polling here could take the
	// answering key for a slot.
	if (m_pending_deletion)
		return;

	input_code const code = m_switch_poller.poll();
	if (code == input_code())
	{
		m_switches_released = true;
		return;
	}
	if (!m_switches_released)
		return;
	std::string const slot = slot_of_code(code);
	if (slot.empty())
		return;
	// Loading needs an existing file, so with no state in slot "b" the B key does nothing. Saving
	// also accepts a slot that has no file yet.
	if (m_must_exist && (m_file_entries.find(slot) == m_file_entries.end()))
		return;
	slot_selected(slot);
	m_switch_poller.reset();
	// The request has been made, but the menu stays open; the first branch of this method closes
	// it once the code reads zero.
	m_code_awaiting_release = code;
}

// Ends the question, whatever the answer was. m_switches_released goes back to false so that the
// answering key, if still held, is not read as a slot.
void menu_load_save_state_base::clear_confirmation()
{
	m_switch_poller.reset();
	m_confirmation_text.clear();
	m_pending_deletion = nullptr;
	m_switches_released = false;
}

void menu_load_save_state_base::delete_pending_state()
{
	// Reads the entry through m_pending_deletion, so it has to run before clear_confirmation sets
	// that to null.
	std::string const path = state_directory() + "/" + m_pending_deletion->slot_name + ".sta";
	std::error_condition const err = osd_delete_file(path);
	if (err)
	{
		osd_print_error("Error removing file %s for state %s (%s:%d %s)\n", path, m_pending_deletion->visible_name, err.category().name(), err.value(), err.message());
		machine().show_popup_message(lang_translate("Error removing saved state file %1$s"), path);
	}
}

void menu_load_save_state_base::process_key_input(u32 flags, int &key)
{
	// Returns without setting key or calling the base method, so that the answer does not also act
	// on the row behind the question.
	if (m_pending_deletion)
	{
		ui_input_manager &input = machine().ui_input();
		if (input.pressed(IPT_UI_SELECT))
		{
			delete_pending_state();
			clear_confirmation();
			clear_items(1);
		}
		else if (input.pressed(IPT_UI_CANCEL))
		{
			clear_confirmation();
		}
		return;
	}
	if (m_code_awaiting_release != input_code())
		return;
	menu::process_key_input(flags, key);
}

void menu_load_save_state_base::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	std::vector<std::string> lines;
	if (!m_prompt.empty())
		lines.push_back(m_prompt);
	// The Cancel row and the row of an empty list have a null ref and nothing to delete, so they
	// get no hint.
	if (selectedref)
	{
		if (m_delete_hint.empty())
			m_delete_hint = util::string_format(lang_translate("Press %1$s to delete"), ui().general_input_setting(IPT_UI_CLEAR));
		lines.push_back(m_delete_hint);
	}
	if (!lines.empty())
	{
		float const border = ui().box_tb_border();
		// a line wider than the whole container (the save prompt on a 4:3
		// screen) shrinks to the container's width: text past its edges
		// would be lost
		float const hb = border * machine().render().container_aspect(&container());
		float widest = 0.0f;
		for (std::string const &line : lines)
		{
			ui_text_flow layout = ui().make_text_flow(container(), 1.0f, ui_text_flow::justify::center, ui_text_flow::wrap::never, 1.0f);
			layout.add_text(line, flow_char_style{ ui().colors().text_color(), 0, 1.0f });
			widest = std::max(widest, layout.total_width());
		}
		// With a widest line of 0.97 and a border of 0.02 on each side, the sum of 1.01 exceeds
		// the full width of 1.0, so the box spans 0 to 1 and the text is shrunk.
		bool const too_wide = widest + 2.0f * hb > 1.0f;
		draw_text_box(lines, too_wide ? 0.0f : x0, too_wide ? 1.0f : x1, y1 + border, y1 + float(lines.size()) * ui().line_height() + 3.0f * border,
				ui_text_flow::justify::center, ui_text_flow::wrap::never, too_wide, ui().colors().text_color(), ui().colors().background_color(), 1.0f);
	}
	if (!m_confirmation_text.empty())
		ui().draw_text_in_box(container(), m_confirmation_text, ui_text_flow::justify::center, 0.5f, 0.5f, ui().colors().background_color());
}


//**************************************************************************
//  LOAD AND SAVE
//**************************************************************************

menu_load_state::menu_load_state(vorn_ui_manager &ui, render_container &container, bool one_shot)
	: menu_load_save_state_base(ui, container, lang_translate("Load State"), lang_translate("Select state to load"), true, one_shot)
{
}

void menu_load_state::process_state_file(std::string const &slot_name)
{
	machine().request_state_load(slot_name);
}

menu_save_state::menu_save_state(vorn_ui_manager &ui, render_container &container, bool one_shot)
	: menu_load_save_state_base(ui, container, lang_translate("Save State"), lang_translate("Press a key or joystick button, or select state to overwrite"), false, one_shot)
{
}

void menu_save_state::process_state_file(std::string const &slot_name)
{
	machine().request_state_save(slot_name);
}

} // namespace ui
