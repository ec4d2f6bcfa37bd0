// The debugger console: the command table, the splitting and running of
// command lines with their error reports, command files, the console and
// log text, and the parameter parsers every command uses.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"
#include "debugger/textbuf.h"
#include "runtime/main.h"
#include "runtime/registration.h"

#include "strformat.h"

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class address_space;
class emu_file;
class memory_region;
class parsed_expression;
class symbol_table;

// kind in the low half, position (or, for kind 7, the expression error's
// code) in the high half
using command_error = u32;

enum command_error_kind : u16
{
	CMDERR_NONE = 0,
	CMDERR_UNKNOWN_COMMAND,
	CMDERR_AMBIGUOUS_COMMAND,
	CMDERR_UNBALANCED_PARENS,
	CMDERR_UNBALANCED_QUOTES,
	CMDERR_NOT_ENOUGH_PARAMS,
	CMDERR_TOO_MANY_PARAMS,
	CMDERR_EXPRESSION_ERROR
};

constexpr command_error make_command_error(u16 kind, u16 position) { return command_error(kind) | (command_error(position) << 16); }
constexpr u16 command_error_kind_of(command_error error) { return u16(error & 0xffff); }
constexpr u16 command_error_position_of(command_error error) { return u16(error >> 16); }

class debugger_console
{
public:
	using parameter_list = std::vector<std::string_view>;
	using command_handler = std::function<void (parameter_list const &)>;

	static constexpr int command_flag_keep_quotes = 1;
	static constexpr int command_flag_custom = 2;

	explicit debugger_console(running_machine &machine);
	~debugger_console();

	running_machine &machine() const { return m_machine; }

	// the device commands and expressions act on by default
	device_t *get_visible_cpu() const { return m_visiblecpu; }
	void set_visible_cpu(device_t *visiblecpu) { m_visiblecpu = visiblecpu; }
	symbol_table &visible_symbols() const;

	// the console's output and the machine's log; none when they could not
	// be made or once the machine has exited
	text_buffer *get_console_textbuf() const { return m_console_textbuf.get(); }
	text_buffer *get_errorlog_textbuf() const { return m_errorlog_textbuf.get(); }

	// commands
	void register_command(std::string_view command, int flags, int minparams, int maxparams, command_handler &&handler);
	// runs a line from its own copy: a command may end the storage the
	// line came from
	command_error run_command(std::string_view command, bool echo);
	bool check_command(std::string_view command);
	command_error process_command_line(std::string_view command, bool execute);
	command_error execute_command(parameter_list &params, bool execute);
	static std::string error_text(command_error error);

	// command files; a file opened from a command file that was itself
	// opened from one, and so on more than this deep without the machine
	// running in between, is refused: a file that sources itself would run
	// for ever without the machine ever running
	static constexpr int MAX_SOURCE_DEPTH = 16;
	// the longest line a command file may hold: what the console window's
	// command line takes (512 bytes with the terminating NUL).  A longer
	// line ends the file, so that a file without line ends (a device that
	// never ends) cannot fill the memory
	static constexpr size_t MAX_COMMAND_LINE = 511;
	void open_command_file(char const *filename);
	// the run's command file (the "debugscript" option), opened by the
	// first machine of the run only: the machine a hard reset builds reads
	// on from the line after the reset
	void open_run_command_file(char const *filename);
	void process_command_file();
	bool command_file_open() const { return bool(m_files->file); }

	// output
	template <typename Format, typename... Params>
	void print_formatted(Format &&fmt, Params &&... args)
	{
		print_text(util::string_format(std::forward<Format>(fmt), std::forward<Params>(args)...));
	}
	template <typename Format, typename... Params>
	void print_wrapped(int wrapcol, Format &&fmt, Params &&... args)
	{
		print_text_wrapped(util::string_format(std::forward<Format>(fmt), std::forward<Params>(args)...), wrapcol);
	}
	void print_text(std::string_view text);
	void print_text_wrapped(std::string_view text, int wrapcol);
	void log_line(char const *text);

	// parameter parsers: each prints its own error and returns false
	bool parse_number_param(std::string_view param, u64 &result);
	bool parse_bool_param(std::string_view param, bool &result);
	bool parse_device_param(std::string_view param, device_t *&result);
	bool parse_cpu_param(std::string_view param, device_t *&result);
	bool parse_cpu_space_param(std::string_view param, int spacenum, address_space *&result);
	bool parse_target_address_param(std::string_view param, int spacenum, address_space *&space, u64 &address);
	bool parse_region_param(std::string_view param, memory_region *&result);
	bool parse_expression_param(std::string_view param, parsed_expression &result);
	device_t *find_cpu_by_number(u64 number) const;

	// the CPUs: executing devices that have a PC, in device order
	std::vector<device_t *> cpu_list() const;

private:
	struct console_command
	{
		std::string name;
		command_handler handler;
		int flags;
		int minparams;
		int maxparams;
	};

	// names ordered as zero-terminated byte strings
	struct name_less
	{
		bool operator()(std::string const &a, std::string const &b) const;
	};

	void on_machine_exit();
	void write_log(std::string_view text);
	void cmd_helpcustom(parameter_list const &params);
	void cmd_condump(parameter_list const &params);
	void print_expression_error(std::string_view param, int offset, std::string const &text);
	device_t *device_from_reference(std::string_view param) const;
	bool cpu_number_device(std::string_view param, device_t *&result);

	running_machine &m_machine;
	device_t *m_visiblecpu = nullptr;
	std::unique_ptr<text_buffer> m_console_textbuf;
	std::unique_ptr<text_buffer> m_errorlog_textbuf;
	std::map<std::string, console_command, name_less> m_commandlist;
	// the run's command files (the machine manager's), or the console's
	// own for a machine without a manager
	debugger_command_files m_own_files;
	debugger_command_files *m_files = &m_own_files;
	bool m_in_command_file = false;   // a line of the command file runs
	std::unique_ptr<emu_file> m_logfile;
	// last, so that they go first: a console whose construction, or that of
	// the debugger around it, fails leaves no callback behind
	machine_registration m_exit_notifier;
	machine_registration m_log_sink;
};
