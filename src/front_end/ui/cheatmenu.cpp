// The cheat menu.

#include "cheatmenu.h"

#include "cheat/cheatmgr.h"

#include "runtime/machine.h"

#include "language.h"
#include "strformat.h"

#include <cstdint>

namespace ui {

namespace {

// These refs share one pointer with the addresses of cheat_item objects, so they are small numbers
// that no object has. They start at 1 because handle drops a null ref.
enum cheat_menu_ref : std::intptr_t { RESET_ALL = 1, RELOAD_ALL = 2 };

void *ref_of(std::intptr_t value) { return reinterpret_cast<void *>(value); }

} // anonymous namespace

menu_cheat::menu_cheat(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_process_flags(PROCESS_LR_REPEAT);
}

void menu_cheat::populate(float &extra_top, float &extra_bottom)
{
	cheat_manager *const manager = ui().cheats();
	if (!manager || manager->entries().empty())
		return;
	// Each row keeps a bare pointer to its cheat, which the manager owns. The rows must not be
	// used after the manager replaces its entries.
	for (std::unique_ptr<cheat_item> const &cheat : manager->entries())
	{
		std::string description, state;
		u32 flags = 0;
		cheat->menu_text(description, state, flags);
		if (description == "---")
			add_separator(MENU_SEPARATOR_ITEM, flags);
		else
			add_item(std::move(description), std::move(state), flags, cheat.get());
	}
	add_separator();
	add_item(lang_translate("Reset All"), ref_of(RESET_ALL));
	add_item(lang_translate("Reload All"), ref_of(RELOAD_ALL));
}

void menu_cheat::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	cheat_manager *const manager = ui().cheats();
	if (!manager)
		return;
	machine().clear_popup_message();

	bool changed = false;
	if ((action->ref == ref_of(RESET_ALL)) || (action->ref == ref_of(RELOAD_ALL)))
	{
		if (action->key != IPT_UI_SELECT)
			return;
		// The reset call stands to the left of the "||" on purpose: with changed first, the loop
		// would stop resetting after the first cheat that reports a change.
		for (std::unique_ptr<cheat_item> const &cheat : manager->entries())
			changed = cheat->reset_to_default() || changed;
		if (action->ref == ref_of(RELOAD_ALL))
		{
			// Reloading can leave the rows pointing at cheats that are gone, so changed is forced
			// to true and the items are cleared below.
			manager->reload_all();
			changed = true;
			machine().show_popup_text(lang_translate("All cheats reloaded"));
		}
	}
	else
	{
		cheat_item &cheat = *static_cast<cheat_item *>(action->ref);
		switch (action->key)
		{
		case IPT_UI_UP:
		case IPT_UI_DOWN:
		case IPT_UI_DISPLAY_COMMENT:
			if (!cheat.comment.empty())
				machine().show_popup_message(lang_translate("Cheat Comment:\n%s"), cheat.comment);
			break;
		case IPT_UI_LEFT:
			changed = cheat.previous_state();
			break;
		case IPT_UI_RIGHT:
			changed = cheat.next_state();
			break;
		case IPT_UI_SELECT:
			changed = cheat.trigger_one_shot();
			break;
		case IPT_UI_CLEAR:
			changed = cheat.reset_to_default();
			break;
		default:
			break;
		}
	}
	if (changed)
		clear_items(2);
}

} // namespace ui
