// The command-line front end: parses the arguments into the option set, then
// carries out one command verb, or reads the option files and hands over to
// the machine manager.  Every exception that escapes ends here as a message
// and an exit code.
#pragma once

#include <string>
#include <vector>

class emu_options;
class osd_interface;
class vorn_machine_manager;

// exit codes of the program
enum
{
	EMU_ERR_NONE = 0,
	EMU_ERR_FAILED_VALIDITY = 1,
	EMU_ERR_MISSING_FILES = 2,
	EMU_ERR_FATALERROR = 3,
	EMU_ERR_NO_SUCH_SYSTEM = 5,
	EMU_ERR_INVALID_CONFIG = 6
};

class command_line_frontend
{
public:
	command_line_frontend(emu_options &options, osd_interface &osd);
	~command_line_frontend();

	// the exit code of the whole run
	int run(std::vector<std::string> &args);

	// one row of the verb table
	struct command_table_row
	{
		char const *verb;
		int minimum_arguments;
		int maximum_arguments;      // -1: no limit
		void (command_line_frontend::*handler)(std::vector<std::string> const &args);
		char const *usage_text;
	};

private:
	void begin_run(vorn_machine_manager &manager, std::vector<std::string> &args);
	void dispatch_command(std::string const &program_name);
	void print_suggestions(std::string const &name);

	// the verbs of the table
	void verb_version(std::vector<std::string> const &args);
	void verb_listxml(std::vector<std::string> const &args);
	void verb_not_built(std::vector<std::string> const &args);

	static command_table_row const s_command_table[];

	emu_options &m_options;
	osd_interface &m_osd;
	int m_result = EMU_ERR_NONE;
};

// the entry from the host layer: the process exit code
int run_frontend(emu_options &options, osd_interface &osd, std::vector<std::string> &args);
