// The debugger console.

#include "debugger/debugcon.h"

#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw.h"
#include "debugger/express.h"

#include "device/devcpu.h"
#include "device/diexec.h"
#include "device/dimemory.h"
#include "device/distate.h"
#include "emucore.h"
#include "media/fileio.h"
#include "memory/emumem.h"
#include "runtime/lostoutput.h"
#include "runtime/driver.h"
#include "runtime/machine.h"
#include "runtime/main.h"

#include "corefile.h"
#include "osdcmdstream.h"
#include "osdfile.h"
#include "osdprint.h"
#include "osdentry.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr u32 CONSOLE_BUF_SIZE = 1024 * 1024;
constexpr u32 CONSOLE_MAX_LINES = CONSOLE_BUF_SIZE / 20;

bool is_space(char c)
{
	return (c == ' ') || (c == '\t') || (c == '\n') || (c == '\v') || (c == '\f') || (c == '\r');
}

std::string lower(std::string_view text)
{
	std::string result(text);
	std::transform(result.begin(), result.end(), result.begin(), [] (unsigned char c) { return char(std::tolower(c)); });
	return result;
}

} // anonymous namespace

bool debugger_console::name_less::operator()(std::string const &a, std::string const &b) const
{
	// zero-terminated byte strings: a name ends at its first NUL
	return std::strcmp(a.c_str(), b.c_str()) < 0;
}


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

debugger_console::debugger_console(running_machine &machine) :
	m_machine(machine)
{
	if (machine_manager *const manager = machine.manager())
		m_files = &manager->debugger_files();

	m_console_textbuf = text_buffer::create(CONSOLE_BUF_SIZE, CONSOLE_MAX_LINES);
	if (!m_console_textbuf)
		return;
	m_errorlog_textbuf = text_buffer::create(CONSOLE_BUF_SIZE, CONSOLE_MAX_LINES);
	if (!m_errorlog_textbuf)
		return;

	m_logfile = machine.take_debug_log();

	print_formatted("%s debugger version %s\n", application_name(), build_version_string());
	print_formatted("Currently targeting %s (%s)\n", machine.system().name, machine.system().type.fullname);

	m_exit_notifier = machine.add_owned_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(debugger_console::on_machine_exit), this));
	m_log_sink = machine.add_owned_logerror_callback([this] (char const *text) { log_line(text); });

	register_command("helpcustom", 0, 0, 0, [this] (parameter_list const &params) { cmd_helpcustom(params); });
	register_command("condump", 0, 1, 1, [this] (parameter_list const &params) { cmd_condump(params); });

	for (device_t *device : debugger_device_list(machine))
	{
		if (dynamic_cast<cpu_device *>(device))
		{
			m_visiblecpu = device;
			break;
		}
	}
}

debugger_console::~debugger_console()
{
}

void debugger_console::on_machine_exit()
{
	m_console_textbuf.reset();
	m_errorlog_textbuf.reset();
	m_commandlist.clear();
	m_logfile.reset();
}

symbol_table &debugger_console::visible_symbols() const
{
	// without a CPU, expressions see the global symbols
	if (m_visiblecpu && m_visiblecpu->debug())
		return m_visiblecpu->debug()->symtable();
	return m_machine.debugger().cpu().global_symtable();
}

std::vector<device_t *> debugger_console::cpu_list() const
{
	std::vector<device_t *> result;
	for (device_t *device : debugger_device_list(m_machine))
	{
		device_state_interface *state;
		if (device->execute_interface() && device->interface(state) && state->state_find_entry(STATE_GENPCBASE))
			result.push_back(device);
	}
	return result;
}

device_t *debugger_console::find_cpu_by_number(u64 number) const
{
	std::vector<device_t *> const cpus = cpu_list();
	return (number < cpus.size()) ? cpus[number] : nullptr;
}


//**************************************************************************
//  COMMANDS
//**************************************************************************

void debugger_console::register_command(std::string_view command, int flags, int minparams, int maxparams, command_handler &&handler)
{
	if (m_machine.phase() != MACHINE_PHASE_STARTING)
		throw emu_fatalerror("Can only call debugger_console::register_command() at init time!");
	if (!m_machine.debugger_enabled())
		throw emu_fatalerror("Cannot call debugger_console::register_command() when debugger is not running");

	std::string name(command);
	auto const [it, inserted] = m_commandlist.emplace(name, console_command{ name, std::move(handler), flags, minparams, maxparams });
	if (!inserted)
		osd_print_error("error: Duplicate debugger command %s registered\n", name);
}

std::string debugger_console::error_text(command_error error)
{
	switch (command_error_kind_of(error))
	{
	case CMDERR_NONE: return std::string();
	case CMDERR_UNKNOWN_COMMAND: return "unknown command";
	case CMDERR_AMBIGUOUS_COMMAND: return "ambiguous command";
	case CMDERR_UNBALANCED_PARENS: return "unbalanced parentheses";
	case CMDERR_UNBALANCED_QUOTES: return "unbalanced quotes";
	case CMDERR_NOT_ENOUGH_PARAMS: return "not enough parameters for command";
	case CMDERR_TOO_MANY_PARAMS: return "too many parameters for command";
	case CMDERR_EXPRESSION_ERROR: return "error in assignment expression: " + expression_error(command_error_position_of(error), 0).code_string();
	default: return "unknown error";
	}
}

command_error debugger_console::run_command(std::string_view given, bool echo)
{
	// a command may end the storage its line came from (a point's action
	// that clears the point): the rest of the line runs, and an error
	// echoes it, from this copy
	std::string const command(given);
	if (echo)
		print_formatted(">%s\n", command);

	command_error const result = process_command_line(command, true);
	if (command_error_kind_of(result) != CMDERR_NONE)
	{
		if (!echo)
			print_formatted(">%s\n", command);
		// an expression error's column is not kept: the caret goes under
		// the start of the line
		int const position = (command_error_kind_of(result) == CMDERR_EXPRESSION_ERROR) ? 0 : command_error_position_of(result);
		print_formatted(" %s^\n", std::string(position, ' '));
		print_formatted("%s\n", error_text(result));
	}

	if (echo && m_machine.debug_view_ptr())
	{
		m_machine.debug_view().refresh_views(DVT_NONE);
		m_machine.debugger().refresh_display();
	}
	return result;
}

bool debugger_console::check_command(std::string_view command)
{
	command_error const result = process_command_line(command, false);
	if (command_error_kind_of(result) == CMDERR_NONE)
		return true;
	int const position = (command_error_kind_of(result) == CMDERR_EXPRESSION_ERROR) ? 0 : command_error_position_of(result);
	print_formatted("Error in command: %s\n", command);
	print_formatted("                  %s^", std::string(position, ' '));
	print_formatted("%s\n", error_text(result));
	return false;
}

command_error debugger_console::process_command_line(std::string_view command, bool execute)
{
	size_t const length = command.size();
	size_t pos = 0;
	while (pos < length)
	{
		while ((pos < length) && is_space(command[pos]))
			pos++;
		size_t const start = pos;

		// the parameters as offsets into the line; the last runs to the end
		// of the command
		std::vector<std::pair<size_t, size_t>> ranges{ { start, length } };
		bool instring = false;
		bool isexpr = false;
		std::string parens;
		size_t i = start;
		bool ended = false;
		for ( ; (i < length) && !ended; i++)
		{
			char const c = command[i];
			if (instring)
			{
				if ((c == '"') && (command[i - 1] != '\\'))
					instring = false;
				continue;
			}
			switch (c)
			{
			case '"':
				instring = true;
				break;
			case '(':
			case '[':
			case '{':
				parens.push_back(c);
				break;
			case ')':
			case ']':
			case '}':
			{
				char const open = (c == ')') ? '(' : (c == ']') ? '[' : '{';
				if (parens.empty() || (parens.back() != open))
					return make_command_error(CMDERR_UNBALANCED_PARENS, u16(std::min<size_t>(i, 0xffff)));
				parens.pop_back();
				break;
			}
			case ',':
				if (parens.empty())
				{
					ranges.back().second = i;
					ranges.emplace_back(i + 1, length);
				}
				break;
			case ';':
				if (parens.empty())
				{
					ranges.back().second = i;
					ended = true;
				}
				break;
			case '=':
				if (parens.empty() && (ranges.size() == 1))
					isexpr = true;
				break;
			case '+':
			case '-':
				if (parens.empty() && (ranges.size() == 1) && (i > 0) && (command[i - 1] == c))
					isexpr = true;
				break;
			default:
				break;
			}
		}
		if (instring)
			return make_command_error(CMDERR_UNBALANCED_QUOTES, u16(std::min<size_t>(i, 0xffff)));
		if (!parens.empty())
			return make_command_error(CMDERR_UNBALANCED_PARENS, u16(std::min<size_t>(i, 0xffff)));
		pos = i;

		parameter_list params;
		for (auto const &range : ranges)
			params.push_back(command.substr(range.first, range.second - range.first));

		// "do" and assignments are expressions, evaluated for their effects
		std::string_view const first = params.front();
		std::string_view exprtext;
		bool expression = false;
		if ((first.size() > 3) && (std::tolower(u8(first[0])) == 'd') && (std::tolower(u8(first[1])) == 'o') && is_space(first[2]))
		{
			exprtext = first.substr(3);
			expression = true;
		}
		else if (isexpr)
		{
			exprtext = first;
			expression = true;
		}

		if (expression && (params.size() == 1))
		{
			try
			{
				parsed_expression expr(visible_symbols(), exprtext, 16);
				if (execute)
					expr.execute();
			}
			catch (expression_error const &err)
			{
				return make_command_error(CMDERR_EXPRESSION_ERROR, u16(err.code()));
			}
		}
		else
		{
			command_error const result = execute_command(params, execute);
			if (command_error_kind_of(result) != CMDERR_NONE)
				return make_command_error(command_error_kind_of(result), u16(std::min<size_t>(start, 0xffff)));
		}
	}
	return CMDERR_NONE;
}

command_error debugger_console::execute_command(parameter_list &params, bool execute)
{
	if (params.empty())
		return CMDERR_NONE;

	// the name: up to the first white space, lower-cased
	std::string_view first = params.front();
	size_t namelength = 0;
	while ((namelength < first.size()) && !is_space(first[namelength]))
		namelength++;
	std::string const name = lower(first.substr(0, namelength));
	size_t rest = namelength;
	while ((rest < first.size()) && is_space(first[rest]))
		rest++;
	if ((rest == first.size()) && (params.size() == 1))
		params.clear();
	else
		params.front() = first.substr(rest);

	// an exact name, or the one command an abbreviation begins
	auto found = m_commandlist.lower_bound(name);
	auto const begins = [&name] (std::string const &candidate) { return std::strncmp(candidate.c_str(), name.c_str(), std::strlen(name.c_str())) == 0; };
	if ((found == m_commandlist.end()) || !begins(found->first))
		return CMDERR_UNKNOWN_COMMAND;
	if (std::strlen(found->first.c_str()) > std::strlen(name.c_str()))
	{
		auto next = std::next(found);
		if ((next != m_commandlist.end()) && begins(next->first))
			return CMDERR_AMBIGUOUS_COMMAND;
	}
	console_command const &cmd = found->second;

	for (std::string_view &param : params)
	{
		while (true)
		{
			if ((param.size() >= 2) && (param.front() == '"') && (param.back() == '"'))
			{
				if (!(cmd.flags & command_flag_keep_quotes))
					param = param.substr(1, param.size() - 2);
				break;
			}
			if ((param.size() >= 2) && (param.front() == '{') && (param.back() == '}'))
			{
				param = param.substr(1, param.size() - 2);
				continue;
			}
			if (param.empty())
				break;
			if (param.front() == ' ')
				param.remove_prefix(1);
			else if (param.back() == ' ')
				param.remove_suffix(1);
			else
				break;
		}
	}

	if (int(params.size()) < cmd.minparams)
		return CMDERR_NOT_ENOUGH_PARAMS;
	if (int(params.size()) > cmd.maxparams)
		return CMDERR_TOO_MANY_PARAMS;

	if (execute)
	{
		// the handler may be replaced while it runs (the table empties at
		// exit): run a copy
		command_handler const handler = cmd.handler;
		handler(params);
	}
	return CMDERR_NONE;
}


//**************************************************************************
//  COMMAND FILES
//**************************************************************************

void debugger_console::open_command_file(char const *filename)
{
	if (filename && m_in_command_file)
	{
		if (m_files->depth >= MAX_SOURCE_DEPTH)
		{
			print_formatted("Command file '%s' not opened: command files opened one from another more than %d deep\n", filename, MAX_SOURCE_DEPTH);
			return;
		}
		++m_files->depth;
	}
	else
	{
		m_files->depth = 0;
	}

	m_files->file.reset();
	if (!filename)
		return;

	// a FIFO is read as its writer sends, giving way to a shutdown signal
	std::unique_ptr<std::istream> file = osd_open_command_stream(filename);
	if (!file)
	{
		if (m_machine.phase() == MACHINE_PHASE_RUNNING)
			print_formatted("Cannot open command file '%s'\n", filename);
		else
			throw emu_fatalerror("Cannot open command file '%s'\n", filename);
		return;
	}
	m_files->file = std::move(file);
}

void debugger_console::open_run_command_file(char const *filename)
{
	if (m_files->script_opened)
		return;
	m_files->script_opened = true;
	open_command_file(filename);
}

void debugger_console::process_command_file()
{
	debugger_cpu &cpu = m_machine.debugger().cpu();
	std::string line;
	// an exit or a hard reset asked for (a shutdown signal, a command of
	// the file) ends the lines: the machine goes on to take it, and the
	// machine a hard reset builds runs the rest
	while (m_files->file && cpu.is_stopped() && !m_machine.exit_pending() && !m_machine.hard_reset_pending())
	{
		// one line, up to its '\n' or the end of the file
		line.clear();
		bool ended = false;
		bool too_long = false;
		char c;
		while (m_files->file->get(c))
		{
			if (c == '\n')
			{
				ended = true;
				break;
			}
			if (line.size() == MAX_COMMAND_LINE)
			{
				too_long = true;
				break;
			}
			line.push_back(c);
		}
		if (too_long)
		{
			print_formatted("Command file line longer than %d characters, script processing terminated\n", int(MAX_COMMAND_LINE));
			m_files->file.reset();
			break;
		}
		if (!ended && line.empty())
			break;

		// comments go, and the blanks they leave
		size_t const comment = line.find("//");
		if (comment != std::string::npos)
			line.erase(comment);
		while (!line.empty() && is_space(line.back()))
			line.pop_back();
		if (!line.empty())
		{
			// a command that throws leaves the file's lines too
			struct in_file
			{
				bool &flag;
				explicit in_file(bool &f) : flag(f) { flag = true; }
				~in_file() { flag = false; }
			} const running(m_in_command_file);
			run_command(line, true);
		}
	}
	if (!cpu.is_stopped())
		m_files->depth = 0;

	if (m_files->file && (m_files->file->eof() || m_files->file->fail()))
	{
		if (!m_files->file->eof())
			print_formatted("I/O error, script processing terminated\n");
		m_files->file.reset();
	}
}


//**************************************************************************
//  OUTPUT
//**************************************************************************

void debugger_console::write_log(std::string_view text)
{
	// a log that fails (a full disk, a reader that does not keep up) is said
	// once and closed; the console goes on
	if (!m_logfile)
		return;
	std::size_t actual = 0;
	std::error_condition err = static_cast<util::core_file &>(*m_logfile).write(text.data(), text.size(), actual);
	if (!err && (actual != text.size()))
		err = std::errc::io_error;
	if (err)
	{
		// closed first: the message may come back here through the console
		m_logfile.reset();
		report_lost_output("Error writing debug.log (%s): the log ends here\n", osd_error_text(err));
	}
}

void debugger_console::print_text(std::string_view text)
{
	if (!m_console_textbuf)
		return;
	m_console_textbuf->print(text);
	write_log(text);
	if (m_machine.debug_view_ptr())
		m_machine.debug_view().refresh_views(DVT_CONSOLE);
}

void debugger_console::print_text_wrapped(std::string_view text, int wrapcol)
{
	if (!m_console_textbuf)
		return;
	m_console_textbuf->print_wrapped(text, wrapcol);
	write_log(text);
	if (m_machine.debug_view_ptr())
		m_machine.debug_view().refresh_views(DVT_CONSOLE);
}

void debugger_console::log_line(char const *text)
{
	if (!m_errorlog_textbuf)
		return;
	m_errorlog_textbuf->print(text);
	if (m_machine.debug_view_ptr())
		m_machine.debug_view().refresh_views(DVT_LOG);
}


//**************************************************************************
//  PARAMETERS
//**************************************************************************

void debugger_console::print_expression_error(std::string_view param, int offset, std::string const &text)
{
	print_formatted("Error in expression: %s\n", param);
	print_formatted("                     %s^", std::string(std::max(offset, 0), ' '));
	print_formatted("%s\n", text);
}

bool debugger_console::parse_number_param(std::string_view param, u64 &result)
{
	try
	{
		parsed_expression expr(visible_symbols(), param, 16);
		result = expr.execute();
		return true;
	}
	catch (expression_error const &err)
	{
		print_expression_error(param, err.offset(), err.code_string());
		return false;
	}
}

bool debugger_console::parse_expression_param(std::string_view param, parsed_expression &result)
{
	try
	{
		result.parse(param);
		return true;
	}
	catch (expression_error const &err)
	{
		print_expression_error(param, err.offset(), err.code_string());
		return false;
	}
}

bool debugger_console::parse_bool_param(std::string_view param, bool &result)
{
	if (param.empty())
		return true;
	std::string const text = lower(param);
	if (text == "true")
	{
		result = true;
		return true;
	}
	if (text == "false")
	{
		result = false;
		return true;
	}
	u64 value;
	if (!parse_number_param(param, value))
		return false;
	result = value != 0;
	return true;
}

device_t *debugger_console::device_from_reference(std::string_view param) const
{
	device_t *base = &m_machine.root_device();
	std::string_view tag = param;
	if (!param.empty() && (param.front() == '.'))
	{
		device_t *const relative = m_visiblecpu ? m_visiblecpu : &m_machine.root_device();
		if (param.size() == 1)
			return relative;
		if (param[1] == ':')
		{
			base = relative;
			tag = param.substr(2);
		}
		else if (param[1] == '^')
		{
			base = relative;
			tag = param.substr(1);
		}
	}
	else if (!param.empty() && (param.front() == '^'))
	{
		base = m_visiblecpu ? m_visiblecpu : &m_machine.root_device();
	}

	if (tag.empty())
		return base;
	return base->subdevice(lower(tag));
}

bool debugger_console::cpu_number_device(std::string_view param, device_t *&result)
{
	u64 number;
	try
	{
		parsed_expression expr(visible_symbols(), param, 16);
		number = expr.execute();
	}
	catch (expression_error const &)
	{
		print_formatted("Unable to find device '%s'\n", param);
		return false;
	}
	device_t *const device = find_cpu_by_number(number);
	if (!device)
	{
		print_formatted("Invalid CPU index %u\n", number);
		return false;
	}
	result = device;
	return true;
}

bool debugger_console::parse_device_param(std::string_view param, device_t *&result)
{
	if (param.empty())
	{
		if (!m_visiblecpu)
		{
			print_formatted("No valid CPU is currently selected\n");
			return false;
		}
		result = m_visiblecpu;
		return true;
	}
	if (device_t *const device = device_from_reference(param))
	{
		result = device;
		return true;
	}
	return cpu_number_device(param, result);
}

bool debugger_console::parse_cpu_param(std::string_view param, device_t *&result)
{
	device_t *device;
	if (!parse_device_param(param, device))
		return false;
	if (!device->execute_interface())
	{
		print_formatted("Device %s is not a CPU\n", device->name());
		return false;
	}
	result = device;
	return true;
}

bool debugger_console::parse_cpu_space_param(std::string_view param, int spacenum, address_space *&result)
{
	device_t *device = nullptr;
	std::string spacename;
	if (param.empty())
	{
		if (!m_visiblecpu)
		{
			print_formatted("No valid CPU is currently selected\n");
			return false;
		}
		device = m_visiblecpu;
	}
	else
	{
		device = device_from_reference(param);
		if (!device)
		{
			size_t const split = param.find_last_of(":^");
			bool by_number = (split != std::string_view::npos) && (param[split] == '^');
			if (!by_number)
			{
				std::string_view devicepart;
				if (split == std::string_view::npos)
				{
					spacename = lower(param);
				}
				else
				{
					spacename = lower(param.substr(split + 1));
					devicepart = (split == 0) ? std::string_view(":") : param.substr(0, split);
				}
				if (devicepart.empty())
					device = m_visiblecpu ? m_visiblecpu : &m_machine.root_device();
				else
					device = device_from_reference(devicepart);
				by_number = !device;
			}
			if (by_number)
			{
				spacename.clear();
				if (!cpu_number_device(param, device))
					return false;
			}
		}
	}

	device_memory_interface *memory;
	if (!device->interface(memory))
	{
		print_formatted("No memory interface found for device %s\n", device->name());
		return false;
	}

	if (spacename.empty() && (spacenum >= 0))
	{
		if (!memory->has_space(spacenum))
		{
			print_formatted("No matching memory space found for device '%s'\n", device->tag());
			return false;
		}
		result = &memory->space(spacenum);
		return true;
	}

	for (int i = 0; i < memory->max_space_count(); i++)
	{
		if (memory->has_space(i) && (spacename.empty() || (spacename == memory->space(i).name())))
		{
			result = &memory->space(i);
			return true;
		}
	}
	if (!spacename.empty())
		print_formatted("Memory space '%s' not found found for device '%s'\n", spacename, device->tag());
	else
		print_formatted("No memory spaces found for device '%s'\n", device->tag());
	return false;
}

bool debugger_console::parse_target_address_param(std::string_view param, int spacenum, address_space *&space, u64 &address)
{
	// the first colon outside parentheses parts the address from the space
	size_t split = std::string_view::npos;
	int depth = 0;
	for (size_t i = 0; i < param.size(); i++)
	{
		if (param[i] == '(')
			depth++;
		else if ((param[i] == ')') && (depth > 0))
			depth--;
		else if ((param[i] == ':') && (depth == 0))
		{
			split = i;
			break;
		}
	}
	std::string_view const addresstext = param.substr(0, split);
	std::string_view const spacetext = (split == std::string_view::npos) ? std::string_view() : param.substr(split + 1);

	u64 value;
	if (!parse_number_param(addresstext, value))
		return false;
	if (!parse_cpu_space_param(spacetext, spacenum, space))
		return false;
	address = value;
	return true;
}

bool debugger_console::parse_region_param(std::string_view param, memory_region *&result)
{
	device_t *base = &m_machine.root_device();
	std::string_view tag = param;
	if (!param.empty() && (param.front() == '.'))
	{
		device_t *const relative = m_visiblecpu ? m_visiblecpu : &m_machine.root_device();
		if (param.size() == 1)
		{
			base = relative;
			tag = std::string_view();
		}
		else if (param[1] == ':')
		{
			base = relative;
			tag = param.substr(2);
		}
		else if (param[1] == '^')
		{
			base = relative;
			tag = param.substr(1);
		}
	}
	else if (!param.empty() && (param.front() == '^'))
	{
		base = m_visiblecpu ? m_visiblecpu : &m_machine.root_device();
	}

	memory_region *const region = m_machine.memory().region(base->expand_subtag(lower(tag)));
	if (!region)
	{
		print_formatted("No matching memory region found for '%s'\n", param);
		return false;
	}
	result = region;
	return true;
}


//**************************************************************************
//  BUILT-IN COMMANDS
//**************************************************************************

void debugger_console::cmd_helpcustom(parameter_list const &params)
{
	std::vector<std::string> names;
	for (auto const &entry : m_commandlist)
		if (entry.second.flags & command_flag_custom)
			names.push_back(entry.first);
	for (std::string const &name : names)
	{
		std::string const line = name + " help";
		parameter_list list{ line };
		execute_command(list, true);
	}
}

void debugger_console::cmd_condump(parameter_list const &params)
{
	std::string filename(params[0]);
	for (size_t found = filename.find("{game}"); found != std::string::npos; found = filename.find("{game}", found))
	{
		filename.replace(found, 6, m_machine.basename());
		found += m_machine.basename().size();
	}

	std::ios::openmode mode = std::ios::out | std::ios::trunc;
	if (filename.compare(0, 2, ">>") == 0)
	{
		filename.erase(0, 2);
		mode = std::ios::out | std::ios::app;
	}

	std::ofstream file(filename, mode);
	if (!file.is_open())
	{
		print_formatted("Error opening file '%s'\n", filename);
		return;
	}
	for (std::string_view line : *m_console_textbuf)
		file << line << '\n';
	file.close();
	print_formatted("Wrote console contents to '%s'\n", filename);
}
