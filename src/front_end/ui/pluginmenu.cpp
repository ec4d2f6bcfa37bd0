// The plugin menus and plugin.ini.

#include "pluginmenu.h"

#include "pluginopt.h"
#include "uihost.h"

#include "media/fileio.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "osdprint.h"

#include "language.h"
#include "strformat.h"
#include "unicode.h"

#include <cstdint>

namespace ui {

namespace {

// Shows menus supplied by plugin scripts, sends key presses back to them, and lets the user choose
// which plugins start. Picking a name in the first menu pushes a menu_plugin_opt, whose populate
// asks the scripts for rows and stores the row number as the entry's reference; its handle sends
// that number back with an event word. The configuring menu flips start flags in the host's plugin
// list and writes them out when it is destroyed. Scripts and list are both reached through
// ui_host::current(), which is tested for null at each use.
void *ref_of(std::int64_t value) { return reinterpret_cast<void *>(std::intptr_t(value)); }

// the words of a flags text, separated by one or more blanks
template <typename Action>
void for_each_word(std::string_view words, Action &&action)
{
	std::size_t start = 0;
	while (start < words.size())
	{
		// With no further blank, find gives npos and the minimum cuts it to the size, so the last
		// word is taken whole. In "l  off" the second blank gives an empty piece at 2, which is
		// skipped, and "off" starts at 3.
		std::size_t const end = std::min(words.find(' ', start), words.size());
		if (end > start)
			action(words.substr(start, end - start));
		start = end + 1;
	}
}

ui_plugin_scripts *running_scripts()
{
	ui_host *const manager = ui_host::current();
	return manager ? &manager->scripts() : nullptr;
}

} // anonymous namespace

u32 plugin_item_flags(std::string_view words, int index, std::string_view text)
{
	u32 flags = 0;
	bool enabled = false;
	for_each_word(words, [&] (std::string_view word)
	{
		if (word == "l")
			flags |= FLAG_LEFT_ARROW;
		else if (word == "r")
			flags |= FLAG_RIGHT_ARROW;
		else if (word == "lr")
			flags |= FLAG_LEFT_ARROW | FLAG_RIGHT_ARROW;
		else if (word == "invert")
			flags |= FLAG_ALT_COLOUR;
		else if (word == "off")
			flags |= FLAG_DISABLE;
		else if (word == "heading")
			flags |= FLAG_HEADING | FLAG_DISABLE;
		else if (word == "on")
			enabled = true;
		else
			osd_print_info("menu_plugin_opt: unknown flag '%s' for item %d (%s)\n", std::string(word), index, std::string(text));
	});
	// Applied after the loop so that "on" wins wherever it stands: "on off" and "off on" both
	// leave the row enabled, and "heading on" keeps FLAG_HEADING but loses FLAG_DISABLE.
	if (enabled)
		flags &= ~FLAG_DISABLE;
	return flags;
}

u32 plugin_process_flags(std::string_view words, bool &wants_idle)
{
	u32 flags = 0;
	for_each_word(words, [&] (std::string_view word)
	{
		if (word == "idle")
			wants_idle = true;
		else if (word == "nokeys")
		{
			flags |= PROCESS_SKIP_KEY_INPUT;
			wants_idle = true;
		}
		else if (word == "lralways")
			flags |= PROCESS_LR_ALWAYS;
		else if (word == "lrrepeat")
			flags |= PROCESS_LR_REPEAT;
		else if (word == "customnav")
			flags |= PROCESS_REPORT_NAVIGATION;
		else if (word == "ignorepause")
			flags |= PROCESS_PAUSE_KEY_IGNORED;
		else
			osd_print_info("menu_plugin_opt: unknown processing flag '%s'\n", std::string(word));
	});
	return flags;
}


//**************************************************************************
//  PLUGIN OPTIONS
//**************************************************************************

menu_plugin::menu_plugin(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(lang_translate("Plugin Options"));
}

void menu_plugin::populate(float &extra_top, float &extra_bottom)
{
	if (ui_plugin_scripts *const lua = running_scripts())
	{
		// the name's own text is the reference, alive as long as the engine
		for (std::string const &name : lua->plugin_menu_names())
			add_item(name, std::string(), 0, const_cast<std::string *>(&name));
	}
	add_separator();
}

void menu_plugin::handle(menu_action const *action)
{
	if (action && action->ref && (action->key == IPT_UI_SELECT))
		stack_push(std::make_unique<menu_plugin_opt>(ui(), container(), *static_cast<std::string const *>(action->ref)));
}


menu_plugin_opt::menu_plugin_opt(vorn_ui_manager &ui, render_container &container, std::string_view menu_name)
	: menu(ui, container)
	, m_menu_name(menu_name)
{
}

void menu_plugin_opt::populate(float &extra_top, float &extra_bottom)
{
	std::vector<ui_plugin_scripts::menu_item> items;
	std::string flags;
	std::optional<std::int64_t> selection;
	if (ui_plugin_scripts *const lua = running_scripts())
		selection = lua->populate_plugin_menu(m_menu_name, items, flags);

	int index = 0;
	for (ui_plugin_scripts::menu_item const &item : items)
	{
		// Separators use up a number too, so a reference matches the row's place in the script's
		// list: "A", "---", "B" give A 1 and B 3. Counting from 1 keeps 0, the null reference,
		// from standing for a script row.
		++index;
		if (item.text == "---")
			add_separator();
		else
			add_item(item.text, item.subtext, plugin_item_flags(item.flags, index, item.text), ref_of(index));
	}
	add_separator();
	if (selection)
		select_by_ref(ref_of(*selection));

	// plugin_process_flags only ever sets this flag, so an "idle" from the previous populate would
	// stick without the reset.
	m_wants_idle = false;
	set_process_flags(plugin_process_flags(flags, m_wants_idle));
}

void menu_plugin_opt::handle(menu_action const *action)
{
	// Without an action the selected entry's number is used, so an idle call also tells the script
	// the current row; 0 means none of its rows.
	int index = 0;
	if (action)
		index = int(reinterpret_cast<std::intptr_t>(action->ref));
	else if (menu_entry *const entry = selected_entry())
		index = int(reinterpret_cast<std::intptr_t>(entry->ref));

	std::string event;
	bool have_event = true;
	switch (action ? action->key : 0)
	{
	case IPT_UI_UP: event = "up"; break;
	case IPT_UI_DOWN: event = "down"; break;
	case IPT_UI_LEFT: event = "left"; break;
	case IPT_UI_RIGHT: event = "right"; break;
	case IPT_UI_SELECT: event = "select"; break;
	case IPT_UI_CANCEL: event = "cancel"; break;
	case IPT_UI_DISPLAY_COMMENT: event = "comment"; break;
	case IPT_UI_CLEAR: event = "clear"; break;
	case IPT_UI_PREV_GROUP: event = "prevgroup"; break;
	case IPT_UI_NEXT_GROUP: event = "nextgroup"; break;
	// The character travels as its decimal code, so 'A' arrives as "65".
	case IPT_SPECIAL: event = util::string_format("%u", unsigned(action->character)); break;
	default: have_event = false; break;
	}
	// When the menu wants idle calls, the script is called even without a listed key, and the
	// event word is then empty.
	if (!have_event && !m_wants_idle)
		return;

	ui_plugin_scripts *const lua = running_scripts();
	if (!lua)
		return;
	ui_plugin_scripts::menu_result const result = lua->plugin_menu_event(m_menu_name, index, event);
	if (result.selection)
		select_by_ref(ref_of(*result.selection));
	// A change takes precedence over closing: if the script answers "cancel" with changed set, the
	// menu stays open.
	if (result.changed)
	{
		clear_items(2);
	}
	else if (action && (action->key == IPT_UI_CANCEL))
	{
		// "Return to Previous Menu" has closed the menu already; only a
		// cancel key that reached the menu closes it here
		if (state().top() == this)
			stack_pop();
	}
}


//**************************************************************************
//  PLUGINS
//**************************************************************************

menu_plugins_configure::menu_plugins_configure(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(lang_translate("Plugins"));
}

menu_plugins_configure::~menu_plugins_configure()
{
	// The choices are saved once, when the menu goes away, rather than at each toggle. Without a
	// host there is no list to save.
	ui_host *const manager = ui_host::current();
	if (!manager)
		return;
	char const *const inipath = machine().options().value_text("inipath");
	emu_file file(inipath ? inipath : "", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
	// A true result is an error; plugin.ini is then not written and the choices last only in
	// memory.
	if (file.open("plugin.ini"))
		return;
	file.puts(manager->plugins().ini_text());
	file.close();
}

void menu_plugins_configure::populate(float &extra_top, float &extra_bottom)
{
	// Counts listed rows only, so a set made up of libraries alone still shows the "No plugins
	// found" row.
	bool any = false;
	if (ui_host *const manager = ui_host::current())
	{
		for (plugin_options::plugin &plugin : manager->plugins().plugins())
		{
			if (plugin.type == "library")
				continue;
			// The reference points at the name inside the host's own list, so that list must not
			// move or drop its elements while the entries are shown.
			add_on_off_item(plugin.description, plugin.start, 0, &plugin.name);
			any = true;
		}
	}
	if (!any)
		add_item(lang_translate("No plugins found"), std::string(), FLAG_DISABLE, nullptr);
	add_separator();
}

void menu_plugins_configure::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	if ((action->key != IPT_UI_LEFT) && (action->key != IPT_UI_RIGHT) && (action->key != IPT_UI_SELECT))
		return;
	ui_host *const manager = ui_host::current();
	if (!manager)
		return;
	if (plugin_options::plugin *const plugin = manager->plugins().lookup_plugin(*static_cast<std::string const *>(action->ref)))
	{
		plugin->start = !plugin->start;
		clear_items(2);
	}
}

} // namespace ui
