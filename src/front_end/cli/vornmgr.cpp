// The front end's machine manager.

#include "vornmgr.h"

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

#include "path.h"

#include <sstream>

vorn_machine_manager *vorn_machine_manager::s_instance = nullptr;

vorn_machine_manager::vorn_machine_manager(emu_options &options, osd_interface &osd)
	: machine_manager(options, osd)
{
}

vorn_machine_manager::~vorn_machine_manager()
{
	if (s_instance == this)
		s_instance = nullptr;
}

vorn_machine_manager *vorn_machine_manager::create_singleton(emu_options &options, osd_interface &osd)
{
	if (!s_instance)
		s_instance = new vorn_machine_manager(options, osd);
	return s_instance;
}

void vorn_machine_manager::destroy_singleton()
{
	delete s_instance;
	s_instance = nullptr;
}

int vorn_machine_manager::run_machines()
{
	bool began_empty = false;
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
				began_empty = true;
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
				set_machine(nullptr);
				throw;
			}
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

		if (exit_pending && (!began_empty || placeholder))
			exit_requested = true;
	}
	return error;
}

std::string vorn_machine_manager::autoboot_command_chunk(std::string_view command)
{
	std::string escaped;
	for (char const ch : command)
	{
		if ((ch == '\\') || (ch == '\''))
			escaped.push_back('\\');
		escaped.push_back(ch);
	}
	return "emu.keypost('" + escaped + "')";
}

ui_manager *vorn_machine_manager::create_user_interface(running_machine &machine)
{
	// the menus and start-up screens come with the user interface layer; a
	// base manager that draws nothing stands in for them
	m_user_interface = std::make_unique<ui_manager>();
	return m_user_interface.get();
}

void vorn_machine_manager::on_managers_ready(running_machine &machine)
{
	// category index, favourites and the autoboot script: they come with
	// the user interface and scripting layers
}

void vorn_machine_manager::on_devices_started(running_machine &machine)
{
	// a new machine gets its own cheats; the previous machine's go
	m_cheats = std::make_unique<cheat_manager>(machine);
}

void vorn_machine_manager::on_before_first_reset(running_machine &machine)
{
	// start-up screens: they come with the user interface layer
}

void vorn_machine_manager::on_settings_about_to_load(running_machine &machine)
{
	// scripting callbacks: they come with the scripting layer
}

void vorn_machine_manager::attach_scripting()
{
}
