// The front end's machine manager and its Lua engine as the on-screen UI
// sees them.  Both sit above the UI: the manager makes the UI of every
// machine, and the engine binds the UI's objects for scripts.  The UI reaches
// them only through these two faces, which the manager and the engine
// implement.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class category_file_index;
class cheat_manager;
class favorites_store;
class plugin_options;
struct game_driver;

// The plugin protocol of the scripts: the plugin menus and the data plugin's
// calls ("data_list", "data_version", "data").
class ui_plugin_scripts
{
public:
	struct menu_item
	{
		std::string text;
		std::string subtext;
		std::string flags;
	};
	struct menu_result
	{
		bool changed = false;
		std::optional<std::int64_t> selection;
	};

	virtual ~ui_plugin_scripts() = default;

	// whether the scripts' state exists (it ends before the engine does)
	virtual bool scripts_running() const = 0;

	// the plugin menus in order of registration
	virtual std::vector<std::string> const &plugin_menu_names() const = 0;
	// the menu's populate function: its items and processing flags, and the
	// item to select
	virtual std::optional<std::int64_t> populate_plugin_menu(std::string const &menu, std::vector<menu_item> &items, std::string &flags) = 0;
	// the menu's handler for an event on an item
	virtual menu_result plugin_menu_event(std::string const &menu, int index, std::string const &event) = 0;

	// the plugin function of that name called with a text: the text values
	// of its table result, in table order
	virtual std::vector<std::string> plugin_text_list(std::string_view name, std::string_view value) = 0;
	// the same called with a position: its result when it is text
	virtual std::optional<std::string> plugin_text(std::string_view name, std::int64_t position) = 0;
	// whether the data plugin answers "data_list" for an empty text with a
	// table whose first value is text
	virtual bool plugin_has_data_list() = 0;
};

// The process-wide machine manager: the stores of the selection menus, the
// running machine's cheats, the plugin list and the system the next machine
// runs.
class ui_host
{
public:
	virtual ~ui_host() = default;

	// the manager of the run, or none (tools and tests that run a machine
	// without the front end's manager)
	static ui_host *current() { return s_current; }

	// the favourites and the category file index of the selection menus;
	// none before the first machine starts
	virtual favorites_store *favorites() const = 0;
	virtual category_file_index *category_index() const = 0;
	// the cheats of the running machine, or none
	virtual cheat_manager *cheats() const = 0;
	// the plugins found, with the start flags plugin.ini keeps
	virtual plugin_options &plugins() = 0;
	// the scripts' plugin protocol
	virtual ui_plugin_scripts &scripts() = 0;

	// the system the loop runs next; the caller then asks for a hard reset
	virtual void set_next_system(game_driver const &system) = 0;
	// the instance names of the running machine's image devices that must
	// be mounted before it can run, are empty and that no script takes over
	virtual std::vector<std::string> unmounted_required_images() = 0;

protected:
	static void set_current(ui_host *host) { s_current = host; }

private:
	static inline ui_host *s_current = nullptr;
};
