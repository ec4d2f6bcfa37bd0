// The machine manager base: the long-lived object above the running
// machines, with the hooks a machine calls while it starts and runs, and the
// program's identity texts.
#pragma once

#include "osdcomm.h"

#include <iosfwd>
#include <memory>

class emu_options;
class http_manager;
class layout_file;
class osd_interface;
class running_machine;
class ui_manager;

// the program's identity
char const *application_name();
char const *application_name_lower();
char const *copyright_short();
char const *copyright_with_url();
// the build's notice: three lines
char const *build_notice_text();
// the build's version text, and the version number alone
char const *build_version_string();
char const *bare_version_string();

// the debugger's command files as far as they have been read: they belong
// to the run, not to one machine, so that the machine a hard reset builds
// reads on where the last one stopped, and the file "debugscript" names is
// opened once
struct debugger_command_files
{
	std::unique_ptr<std::istream> file;   // the file being read
	int depth = 0;                        // files opened from files since the machine last ran
	bool script_opened = false;           // the "debugscript" file was opened in this run
};

class machine_manager
{
public:
	machine_manager(emu_options &options, osd_interface &osd);
	virtual ~machine_manager();

	machine_manager(machine_manager const &) = delete;
	machine_manager &operator=(machine_manager const &) = delete;

	// the hooks a running machine calls at fixed points of its start and run;
	// the base does nothing and gives no user interface
	virtual ui_manager *create_user_interface(running_machine &machine) { return nullptr; }
	virtual void on_managers_ready(running_machine &machine) { }
	virtual void on_devices_started(running_machine &machine) { }
	virtual void on_before_first_reset(running_machine &machine) { }
	virtual void on_settings_about_to_load(running_machine &machine) { }
	virtual void attach_scripting() { }
	// the machine was asked to exit (the first time of its run)
	virtual void on_exit_requested(running_machine &machine) { }
	// a layout file's script, handed to the layout plug-in when the user
	// enabled it; nothing runs scripts until scripting exists
	virtual void run_layout_plugin(layout_file &file, char const *script) { }
	// the end of every sound update: the scripting layer's sound callbacks
	virtual void lua_sound_update() { }

	// the scripts' frame hooks: frame-done callbacks (true when any ran)
	// and the periodic callbacks
	virtual bool lua_frame_done() { return false; }
	virtual void lua_periodic() { }

	// creates the HTTP server from the options "http", "http_port" and
	// "http_root"; the server exists from then on, active or not
	void launch_http_server();

	osd_interface &osd() const { return m_osd; }
	emu_options &options() const { return m_options; }
	running_machine *machine() const { return m_machine; }
	void set_machine(running_machine *machine) { m_machine = machine; }
	http_manager *http() const { return m_http.get(); }
	debugger_command_files &debugger_files() { return m_debugger_files; }
	// what the run says once, not again at each machine a hard reset builds
	bool &said_no_autosave() { return m_said_no_autosave; }

private:
	osd_interface &m_osd;
	emu_options &m_options;
	running_machine *m_machine = nullptr;
	std::unique_ptr<http_manager> m_http;
	debugger_command_files m_debugger_files;
	bool m_said_no_autosave = false;
};
