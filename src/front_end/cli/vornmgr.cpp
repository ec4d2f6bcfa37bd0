// The front end's machine manager.

#include "vornmgr.h"

#include "luaengine.h"
#include "optfiles.h"
#include "cheat/cheatmgr.h"

#include "emucore.h"
#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/validity.h"
#include "ui/uimain.h"
#include "category.h"
#include "favorites.h"
#include "vornui.h"

#include "media/diimage.h"
#include "media/fileio.h"
#include "runtime/schedule.h"

#include "options.h"
#include "osdprint.h"
#include "osdentry.h"
#include "osdlib.h"
#include "path.h"

#include <sstream>

namespace {

// the pieces of a comma-separated list, empty ones left out
std::vector<std::string> split_nonempty(std::string_view text, char separator)
{
	std::vector<std::string> pieces;
	while (!text.empty())
	{
		std::string_view::size_type const end = text.find(separator);
		std::string_view const piece = text.substr(0, end);
		if (!piece.empty())
			pieces.emplace_back(piece);
		text = (end == std::string_view::npos) ? std::string_view() : text.substr(end + 1);
	}
	return pieces;
}

} // anonymous namespace

vorn_machine_manager *vorn_machine_manager::s_instance = nullptr;

vorn_machine_manager::vorn_machine_manager(emu_options &options, osd_interface &osd)
	: machine_manager(options, osd)
	, m_lua(std::make_unique<lua_engine>())
	, m_autoboot_function(LUA_NOREF)
{
}

vorn_machine_manager::~vorn_machine_manager()
{
	release_autoboot_function();
	m_lua.reset();
	if (s_instance == this)
	{
		s_instance = nullptr;
		set_current(nullptr);
	}
}

vorn_machine_manager *vorn_machine_manager::create_singleton(emu_options &options, osd_interface &osd)
{
	if (!s_instance)
	{
		s_instance = new vorn_machine_manager(options, osd);
		set_current(s_instance);
	}
	return s_instance;
}

void vorn_machine_manager::destroy_singleton()
{
	delete s_instance;
	s_instance = nullptr;
	set_current(nullptr);
}

ui_plugin_scripts &vorn_machine_manager::scripts()
{
	return *m_lua;
}

int vorn_machine_manager::run_machines()
{
	m_began_empty = false;
	bool first_pass = true;
	bool exit_requested = false;
	int error = 0;
	emu_options &opts = options();

	while ((error == 0) && !exit_requested)
	{
		m_pending_system = nullptr;

		game_driver const *system = find_selected_system(opts);
		if (!system)
		{
			system = &driver____empty;
			if (first_pass)
				m_began_empty = true;
		}
		first_pass = false;
		bool const placeholder = (system == &driver____empty);

		// a previous system's option files make way for this one's, while
		// what the command line set stays
		if (opts.read_config())
		{
			opts.restore_defaults_in_range(0, 110);
			std::ostringstream discarded;
			read_standard_option_files(opts, discarded, system);
		}

		// quick checks of the systems of the same source; their outcome only
		// shows as messages
		if (!placeholder)
		{
			validity_checker checker(opts, true);
			checker.enable_verbose(false);
			checker.check_systems_of_source(*system);
		}

		bool exit_pending = false;
		{
			machine_config const config(*system, opts);
			running_machine machine(config, *this);
			set_machine(&machine);
			try
			{
				error = machine.run(placeholder);
			}
			catch (...)
			{
				m_lua->detach_running_machine();
				m_autoboot_timer = nullptr;
				set_machine(nullptr);
				throw;
			}
			// the machine is gone after this pass: scripts must not reach it,
			// and its timer goes with it
			m_lua->detach_running_machine();
			m_autoboot_timer = nullptr;
			exit_pending = machine.exit_pending();
			m_first_machine = false;

			if (m_pending_system)
			{
				opts.select_system(m_pending_system->name);
				m_first_machine = true;
			}
			else if (exit_pending)
			{
				opts.select_system(std::string_view());
			}
			set_machine(nullptr);
		}

		// a console event's exit ends the program, not only the system
		if (exit_pending && exit_ends_program(*system))
			exit_requested = true;
	}
	return error;
}

// a machine's exit ends the program unless the program began at the system
// selection and the machine is a system chosen there, which the exit leaves
// for the selection again; a console event's exit ends it whatever ran
bool vorn_machine_manager::exit_ends_program(game_driver const &system) const
{
	return !m_began_empty || (&system == &driver____empty) || osd_exit_underway();
}

// An exit that ends the program is watched with the bounds of a console
// event's (osd_watch_exit): a stop callback or a finalizer that loops ends
// a timed run, a quit or a script's exit as it ends a signal's
void vorn_machine_manager::on_exit_requested(running_machine &machine)
{
	if (!m_pending_system && exit_ends_program(machine.system()))
		osd_watch_exit();
}

std::string vorn_machine_manager::autoboot_command_chunk(std::string_view command)
{
	std::string escaped;
	for (char const ch : command)
	{
		if (ch == '\n')
			escaped += "\\n";
		else if (ch == '\r')
			escaped += "\\r";
		else
		{
			if ((ch == '\\') || (ch == '\''))
				escaped.push_back('\\');
			escaped.push_back(ch);
		}
	}
	return "emu.keypost('" + escaped + "')";
}

ui_manager *vorn_machine_manager::create_user_interface(running_machine &machine)
{
	// the on-screen interface of this machine; ui.ini is read at once
	auto ui = std::make_unique<vorn_ui_manager>(machine);
	ui->setup();
	m_user_interface = std::move(ui);
	machine.add_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate(VORN_FUNC(vorn_machine_manager::on_machine_reset), this));
	return m_user_interface.get();
}

void vorn_machine_manager::make_selection_stores(ui_options &options)
{
	m_category_index = std::make_unique<category_file_index>(options);
	m_favorites = std::make_unique<favorites_store>(options);
}

void vorn_machine_manager::on_managers_ready(running_machine &machine)
{
	if (auto *const ui = dynamic_cast<vorn_ui_manager *>(m_user_interface.get()))
		make_selection_stores(ui->options());
	m_autoboot_timer = &machine.scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(vorn_machine_manager::autoboot_callback), this));
	m_autoboot_due = false;
	machine.save().add_after_load_callback(save_prepost_delegate(VORN_FUNC(vorn_machine_manager::autoboot_after_load), this));
	release_autoboot_function();

	std::string const script = options().autoboot_script() ? options().autoboot_script() : "";
	if (script.empty())
		return;
	lua_State *const L = m_lua->lua();
	lua_engine::load_result const loaded = m_lua->load_script(script, lua_engine::chunk_owner::run);
	// a FIFO's wait for its writer gave way to a shutdown signal: what was
	// read is not the script, and the machine goes on to take the request
	if (osd_exit_requested())
	{
		lua_settop(L, loaded.index - 1);
		osd_print_error("Autoboot script %s not run: the program is asked to exit\n", script);
		return;
	}
	if (!loaded.valid())
	{
		std::string const message = lua_bind::error_text(L, loaded.index);
		lua_settop(L, loaded.index - 1);
		throw emu_fatalerror("Error loading autoboot script %s: %s error\n%s\n", script, lua_bind::status_name(loaded.status), message);
	}
	// global reads fall back to the global table, writes stay in the
	// script's own environment
	m_lua->make_environment();
	lua_setupvalue(L, loaded.index, 1);
	m_autoboot_function = luaL_ref(L, LUA_REGISTRYINDEX);
}

void vorn_machine_manager::on_devices_started(running_machine &machine)
{
	// a new machine gets its own cheats; the previous machine's go
	m_cheats = std::make_unique<cheat_manager>(machine);
}

void vorn_machine_manager::on_before_first_reset(running_machine &machine)
{
	// the system's flags for the UI, then the start-up screens of the first
	// machine of the run
	if (auto *const ui = dynamic_cast<vorn_ui_manager *>(m_user_interface.get()))
	{
		ui->build_system_flags_info();
		ui->show_startup_screens(m_first_machine);
	}
}

void vorn_machine_manager::on_settings_about_to_load(running_machine &machine)
{
	m_lua->execute_function("LUA_ON_BEFORE_LOAD_SETTINGS");
}

void vorn_machine_manager::run_layout_plugin(layout_file &file, char const *script)
{
	m_lua->call_layout_plugin(script, file);
}

void vorn_machine_manager::lua_sound_update()
{
	m_lua->execute_function("LUA_ON_SOUND_UPDATE");
}

// The start-up screens draw frames while the machine starts, before the
// scripts see it: the frame events reach them from the first reset on.
bool vorn_machine_manager::lua_frame_done()
{
	running_machine const *const running = machine();
	if (!running || (running->phase() != MACHINE_PHASE_RUNNING))
		return false;
	return m_lua->run_frame_done_callbacks();
}

void vorn_machine_manager::lua_periodic()
{
	running_machine const *const running = machine();
	if (running && (running->phase() == MACHINE_PHASE_RUNNING))
		m_lua->execute_function("LUA_ON_PERIODIC");
}

std::vector<std::string> vorn_machine_manager::unmounted_required_images()
{
	std::vector<std::string> result;
	running_machine *const running = machine();
	if (!running)
		return result;
	auto const visit = [this, &result] (auto &self, device_t &device) -> void
	{
		device_image_interface *image = nullptr;
		if (device.interface(image) && image->must_be_loaded())
		{
			auto const &settings = options().image_settings();
			auto const setting = settings.find(image->canonical_instance_name());
			bool const empty = (setting == settings.end()) || setting->second.value().empty();
			if (empty && !m_lua->on_missing_mandatory_image(image->instance_name()))
				result.push_back(image->instance_name());
		}
		for (device_t *child = device.first_child(); child; child = child->next())
			self(self, *child);
	};
	visit(visit, running->root_device());
	return result;
}

void vorn_machine_manager::attach_scripting()
{
	if (machine())
	{
		m_lua->attach_running_machine(*machine());
		m_lua->register_machine_notifiers();
	}
}

void vorn_machine_manager::start_plugins()
{
	emu_options &opts = options();
	if (opts.plugins())
	{
		search_path_iterator folders(opts.plugins_path() ? opts.plugins_path() : "");
		std::string folder;
		while (folders.next(folder))
			m_plugin_list.scan_plugin_folder(osd_expand_environment(folder), true);

		emu_file ini(opts.ini_path() ? opts.ini_path() : "", OPEN_FLAG_FOR_READ);
		if (!ini.open("plugin.ini"))
		{
			try
			{
				m_plugin_list.read_ini(ini);
			}
			catch (options_error_exception const &ex)
			{
				// an error (a file read no further than its bound) says what it was
				osd_print_error("**Error loading plugin.ini**\n%s", ex.message());
			}
			catch (options_exception const &)
			{
				osd_print_error("**Error loading plugin.ini**\n");
			}
		}

		for (std::string const &name : split_nonempty(opts.plugin() ? opts.plugin() : "", ','))
		{
			plugin_options::plugin *const found = m_plugin_list.lookup_plugin(name);
			if (!found)
				throw emu_fatalerror("Fatal error: Could not load plugin: %s\n", name);
			found->start = true;
		}
		for (std::string const &name : split_nonempty(opts.no_plugin() ? opts.no_plugin() : "", ','))
		{
			plugin_options::plugin *const found = m_plugin_list.lookup_plugin(name);
			if (!found)
				throw emu_fatalerror("Fatal error: Unknown plugin: %s\n", name);
			found->start = false;
		}
	}

	// the console is a plugin too, whatever "plugins" says
	if (opts.console())
	{
		plugin_options::plugin *const console = m_plugin_list.lookup_plugin("console");
		if (!console)
			throw emu_fatalerror("Fatal error: Console plugin not found.\n");
		console->start = true;
	}

	// the API is built whether or not plugins are on
	m_lua->initialize(this, m_plugin_list);

	emu_file file(options().plugins_path() ? options().plugins_path() : "", OPEN_FLAG_FOR_READ);
	if (file.open("boot.lua"))
		return;
	std::string const path = osd_expand_environment(file.fullpath());
	file.close();

	lua_State *const L = m_lua->lua();
	lua_engine::load_result const loaded = m_lua->load_script(path);
	if (!loaded.valid())
	{
		std::string const message = lua_bind::error_text(L, loaded.index);
		lua_settop(L, loaded.index - 1);
		throw emu_fatalerror("Error plugin bootstrap script %s: %s error\n%s\n", path, lua_bind::status_name(loaded.status), message);
	}
	int const status = lua_bind::protected_call(L, 0, 0);
	if (status != LUA_OK)
	{
		std::string const message = lua_bind::error_text(L, -1);
		lua_settop(L, loaded.index - 1);
		throw emu_fatalerror("Error running plugin bootstrap script %s: %s error\n%s\n", path, lua_bind::status_name(status), message);
	}
}

void vorn_machine_manager::on_machine_reset()
{
	// the script runs again after every reset, soft or hard: its earlier
	// run's callbacks, taps and values must not pile up beside the new ones
	if (m_autoboot_ran)
		release_autoboot_run();
	if (m_autoboot_timer)
	{
		m_autoboot_timer->arm(attotime::from_seconds(options().autoboot_delay()));
		m_autoboot_due = true;
	}
}

// A state loaded before the autoboot timer fired (the "state" option's, at
// the first reset) brings back the timer as it was saved, long fired in a
// state saved later than the delay: the script or command would never run.
// It runs the delay after the load instead.  Once it has run, a load leaves
// the saved timer as it is.
void vorn_machine_manager::autoboot_after_load()
{
	if (m_autoboot_timer && m_autoboot_due)
		m_autoboot_timer->arm(attotime::from_seconds(options().autoboot_delay()));
}

void vorn_machine_manager::autoboot_callback(s32 param)
{
	lua_State *const L = m_lua->lua();
	std::string const script = options().autoboot_script() ? options().autoboot_script() : "";
	std::string const command = options().autoboot_command() ? options().autoboot_command() : "";
	int const base = lua_gettop(L);
	// a state the script loads does not run it again
	m_autoboot_due = false;
	if (!script.empty())
	{
		if (m_autoboot_function == LUA_NOREF)
			return;
		lua_rawgeti(L, LUA_REGISTRYINDEX, m_autoboot_function);
		m_autoboot_ran = true;
		int const status = lua_bind::protected_call(L, 0, 0);
		if (status != LUA_OK)
		{
			std::string const message = lua_bind::error_text(L, -1);
			lua_settop(L, base);
			// a script stopped by a shutdown signal is not at fault: the
			// machine goes on to take the exit request
			if (osd_exit_requested())
			{
				osd_print_error("Autoboot script %s stopped: %s\n", script, message);
				return;
			}
			throw emu_fatalerror("Error running autoboot script %s: %s error\n%s\n", script, lua_bind::status_name(status), message);
		}
	}
	else if (!command.empty())
	{
		// the outcome of the typed command is not examined
		if (m_lua->load_string(autoboot_command_chunk(command)).valid())
			lua_bind::protected_call(L, 0, 0);
	}
	lua_settop(L, base);
}

void vorn_machine_manager::release_autoboot_run()
{
	m_autoboot_ran = false;
	lua_State *const L = m_lua ? m_lua->lua() : nullptr;
	if (!L)
		return;
	m_lua->release_autoboot_registrations();
	// the chunk's environment is an upvalue its closures share: the new
	// environment goes into an upvalue of its own (that of an empty chunk),
	// so that closures of the earlier run that something still holds keep
	// the environment they had
	if (m_autoboot_function != LUA_NOREF)
	{
		int const top = lua_gettop(L);
		if (m_lua->load_string("").valid())
		{
			m_lua->make_environment();
			lua_setupvalue(L, -2, 1);
			lua_rawgeti(L, LUA_REGISTRYINDEX, m_autoboot_function);
			lua_upvaluejoin(L, -1, 1, -2, 1);
		}
		lua_settop(L, top);
	}
	// taps and notifiers that only the earlier run held end now, before
	// the new run places its own
	lua_gc(L, LUA_GCCOLLECT, 0);
}

void vorn_machine_manager::release_autoboot_function()
{
	if (m_lua && m_lua->lua() && (m_autoboot_function != LUA_NOREF))
		luaL_unref(m_lua->lua(), LUA_REGISTRYINDEX, m_autoboot_function);
	m_autoboot_function = LUA_NOREF;
}
