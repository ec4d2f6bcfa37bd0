// The command-line front end: parses the arguments into the option set, then
// carries out one command verb, or reads the option files and hands over to
// the machine manager.  Every exception that escapes ends here as a message
// and an exit code.
#pragma once

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

class device_t;
class emu_options;
class machine_config;
struct device_type_record;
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
	EMU_ERR_INVALID_CONFIG = 6,
	// the media identifier: only non-ROM files unmatched, some files
	// unmatched, nothing matched
	EMU_ERR_IDENT_NONROMS = 7,
	EMU_ERR_IDENT_PARTIAL = 8,
	EMU_ERR_IDENT_NONE = 9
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

	// the listing verbs (listverbs.cpp)
	void verb_listfull(std::vector<std::string> const &args);
	void verb_listsource(std::vector<std::string> const &args);
	void verb_listclones(std::vector<std::string> const &args);
	void verb_listbrothers(std::vector<std::string> const &args);
	void verb_listcrc(std::vector<std::string> const &args);
	void verb_listroms(std::vector<std::string> const &args);
	void verb_listsamples(std::vector<std::string> const &args);
	void verb_listdevices(std::vector<std::string> const &args);
	void verb_listslots(std::vector<std::string> const &args);
	void verb_listmedia(std::vector<std::string> const &args);

	// the software-list verbs (softlistverbs.cpp)
	void verb_listsoftware(std::vector<std::string> const &args);
	void verb_getsoftlist(std::vector<std::string> const &args);

	// the verification verbs (verifyverbs.cpp)
	void verb_verifyroms(std::vector<std::string> const &args);
	void verb_verifysamples(std::vector<std::string> const &args);
	void verb_verifysoftlist(std::vector<std::string> const &args);
	void verb_verifysoftware(std::vector<std::string> const &args);

	// the media identifier
	void verb_romident(std::vector<std::string> const &args);

	// Walks the systems and then the device types whose short names match
	// the patterns.  A run with one pattern without wildcards stops at the
	// first match and looks at device types only when no system matched; a
	// pattern that matched nothing then fails with code 5.
	void for_each_matching_type(std::vector<std::string> const &patterns,
			std::function<void (device_type_record const &type, bool first)> const &system_action,
			std::function<void (device_type_record const &type, bool first)> const &device_action);
	// the same over root devices: each system's configured root, then a
	// temporary device "_tmp" of each device type under the placeholder
	// system's root in the given configuration
	void for_each_matching_root(machine_config &config, std::vector<std::string> const &patterns,
			std::function<void (device_t &root, char const *kind, bool first)> const &action);

	// writes the software lists of one device tree not written yet
	void emit_software_lists(device_t &root, std::string const *pattern, std::unordered_set<std::string> &seen, bool &first);

	static command_table_row const s_command_table[];

	emu_options &m_options;
	osd_interface &m_osd;
	int m_result = EMU_ERR_NONE;
};

// the entry from the host layer: the process exit code
int run_frontend(emu_options &options, osd_interface &osd, std::vector<std::string> &args);
