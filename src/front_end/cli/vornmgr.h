// The front end's machine manager: the process-wide object above the running
// machines, whose loop builds and runs one machine after another until the
// user quits, a new system is asked for or an error ends the run.
#pragma once

#include "pluginopt.h"
#include "uihost.h"

#include "runtime/main.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct game_driver;
class lua_engine;
class scheduler_timer;
class cheat_manager;
class category_file_index;
class favorites_store;
class ui_options;

class vorn_machine_manager : public machine_manager, public ui_host
{
public:
	~vorn_machine_manager();

	// the one manager; made by the first call
	static vorn_machine_manager *create_singleton(emu_options &options, osd_interface &osd);
	static vorn_machine_manager *singleton() { return s_instance; }
	// destroys the one manager
	static void destroy_singleton();

	// runs machines until quit; the exit code
	int run_machines();

	// the system the loop runs next; the caller then asks for a hard reset
	void set_next_system(game_driver const &system) override { m_pending_system = &system; }
	bool first_machine() const { return m_first_machine; }

	// finds the plugins along "pluginspath" and applies plugin.ini and the
	// "plugin", "noplugin" and "console" options (an unknown name is fatal),
	// builds the Lua API and runs "boot.lua" from the plugin folders when
	// there is one
	void start_plugins();
	plugin_options &plugins() override { return m_plugin_list; }
	lua_engine &lua() { return *m_lua; }
	ui_plugin_scripts &scripts() override;

	// the cheats of the running machine, or none
	cheat_manager *cheats() const override { return m_cheats.get(); }

	// the favourites and the category file index of the selection menus,
	// made anew at every machine start; none before the first
	favorites_store *favorites() const override { return m_favorites.get(); }
	category_file_index *category_index() const override { return m_category_index.get(); }
	void make_selection_stores(ui_options &options);

	// the script text that types the autoboot command: every backslash,
	// apostrophe and line end of the command escaped, so that it stays one
	// string
	static std::string autoboot_command_chunk(std::string_view command);

	// the instance names of the running machine's image devices that must be
	// mounted before it can run, are empty and that no script takes over
	std::vector<std::string> unmounted_required_images() override;

	// hooks of the running machine
	ui_manager *create_user_interface(running_machine &machine) override;
	void on_managers_ready(running_machine &machine) override;
	void on_devices_started(running_machine &machine) override;
	void on_before_first_reset(running_machine &machine) override;
	void on_settings_about_to_load(running_machine &machine) override;
	void on_exit_requested(running_machine &machine) override;
	bool exit_ends_program(game_driver const &system) const;
	void attach_scripting() override;
	void run_layout_plugin(layout_file &file, char const *script) override;
	void lua_sound_update() override;
	bool lua_frame_done() override;
	void lua_periodic() override;

private:
	// the reset notifier and the timer callback of the autoboot script, and
	// the state load that arms the timer anew while its run is still due
	void on_machine_reset();
	void autoboot_callback(s32 param);
	void autoboot_after_load();
	void release_autoboot_function();
	// before the script runs again: what its earlier runs registered goes,
	// it gets a fresh environment, and the objects only those held are
	// collected
	void release_autoboot_run();

	vorn_machine_manager(emu_options &options, osd_interface &osd);

	static vorn_machine_manager *s_instance;

	game_driver const *m_pending_system = nullptr;
	bool m_first_machine = true;
	// the program began at the system selection, to which a machine's exit
	// returns
	bool m_began_empty = false;
	std::unique_ptr<ui_manager> m_user_interface;
	plugin_options m_plugin_list;
	std::unique_ptr<lua_engine> m_lua;
	scheduler_timer *m_autoboot_timer = nullptr;  // of the current machine
	bool m_autoboot_due = false;                  // armed by a reset, not yet fired
	int m_autoboot_function;                      // registry reference, or LUA_NOREF
	bool m_autoboot_ran = false;                  // the script ran since its last release
	std::unique_ptr<cheat_manager> m_cheats;
	std::unique_ptr<favorites_store> m_favorites;
	std::unique_ptr<category_file_index> m_category_index;
};
