// Option registry: command-line and INI parsing, INI and help output.

#include "options.h"

#include "corefile.h"
#include "corestr.h"
#include "strformat.h"

#include <algorithm>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <vector>


namespace {

// white space of INI lines: space, tab, line feed, vertical tab, form feed
// and carriage return (read_line ends every line with a carriage return)
constexpr bool is_space(char c) noexcept
{
	return (c == ' ') || (c == '\t') || (c == '\n') || (c == '\v') || (c == '\f') || (c == '\r');
}

// INI lines are read in pieces of at most this size less one, and put
// together again up to the longest line taken; a longer line is passed over
// whole with a warning, never split into lines of its own
constexpr int INI_LINE_BUFFER = 4096;
constexpr std::size_t INI_LINE_LIMIT = 1024 * 1024;

// the next whole line, its end marked by a carriage return as read_line
// gives it; false at the end of the file, and at the reader's bound.  A
// line longer than the limit is read to its end and comes back empty with
// too_long set.
bool read_whole_line(util::bounded_line_reader &reader, std::string &line, bool &too_long)
{
	char buffer[INI_LINE_BUFFER];
	line.clear();
	too_long = false;
	bool any = false;
	while (std::size_t const length = reader.read_line(buffer, INI_LINE_BUFFER))
	{
		any = true;
		bool const ended = (buffer[length - 1] == '\r') || (length < INI_LINE_BUFFER - 1);
		if (!too_long)
		{
			if (line.size() + length > INI_LINE_LIMIT)
			{
				too_long = true;
				line.clear();
			}
			else
			{
				line.append(buffer, length);
			}
		}
		if (ended)
			break;
	}
	return any;
}

} // anonymous namespace


//**************************************************************************
//  COMMAND LINE
//**************************************************************************

void core_options::parse_arguments(const std::vector<std::string> &args, int priority, bool ignore_unlisted)
{
	// verb arguments of an earlier parse stay in front of the new ones
	m_command.clear();
	std::ostringstream messages;
	int condition = 0;

	// first find the command verb, so that bare arguments can go to it
	for (std::size_t i = 1; i < args.size(); ++i)
	{
		const std::string &arg = args[i];
		if (arg.empty() || (arg[0] != '-'))
			continue;

		const entry::shared_ptr item = find_entry(std::string_view(arg).substr(1));
		if (item && (item->type() == kind_command))
		{
			if (!m_command.empty())
				throw options_error_exception("Error: multiple commands specified -%s and %s\n", m_command, arg);
			m_command = item->canonical_name();
		}
	}

	// then the options, in order
	int positional = 0;
	for (std::size_t i = 1; i < args.size(); ++i)
	{
		const std::string &arg = args[i];
		const bool dashed = !arg.empty() && (arg[0] == '-');

		std::string name;
		if (dashed)
		{
			name = arg.substr(1);
		}
		else if (!m_command.empty())
		{
			m_verb_arguments.push_back(arg);
			after_verb_argument();
			continue;
		}
		else
		{
			name = positional_name(positional++);
		}

		const entry::shared_ptr item = find_entry(name);
		if (!item)
		{
			if (!ignore_unlisted)
				throw options_error_exception("Error: unknown option: -%s\n", name);
			continue;
		}

		std::string_view value;
		switch (item->type())
		{
		case kind_command:
			// taken in the first pass
			continue;

		case kind_boolean:
			// a boolean takes no parameter: its "no" names switch it off
			value = ((arg.size() > 1) && std::string_view(arg).substr(1).starts_with("no")) ? "0" : "1";
			break;

		default:
			if (dashed)
			{
				// the next argument is the value, whatever it looks like
				if ((i + 1) >= args.size())
					throw options_error_exception("Error: option %s expected a parameter\n", arg);
				value = args[++i];
			}
			else
			{
				value = arg;
			}
			break;
		}

		assign_collecting(*item, value, priority, messages, condition);
	}

	if (condition == 1)
		throw options_warning_exception(messages.str());
	else if (condition == 2)
		throw options_error_exception(messages.str());
}


//**************************************************************************
//  INI FILES
//**************************************************************************

void core_options::parse_ini_stream(util::core_file &file, int priority, bool ignore_unlisted)
{
	// what the lines ask for, in their order: a value for an option, or a
	// warning when item is null.  Nothing is applied until the whole file is
	// read, since a file past the bound is no option file (a link to a
	// device that never ends, random bytes) and none of it is taken.
	struct step
	{
		entry::shared_ptr item;
		std::string text;
	};
	std::vector<step> steps;
	int condition = 0;
	auto const warn = [&] (std::string text) { steps.push_back(step{ nullptr, std::move(text) }); condition = std::max(condition, 1); };

	std::string whole;
	bool too_long = false;
	util::bounded_line_reader reader(file);
	while (read_whole_line(reader, whole, too_long))
	{
		if (too_long)
		{
			warn(util::string_format("Warning: INI line longer than %u bytes ignored\n", unsigned(INI_LINE_LIMIT)));
			continue;
		}
		const std::string_view line(whole);

		// blank lines and comments
		std::size_t pos = 0;
		while ((pos < line.size()) && is_space(line[pos]))
			++pos;
		if ((pos == line.size()) || (line[pos] == '#'))
			continue;

		// the name runs up to the first white space; a line without any (a
		// final line with no line end) has no value part at all
		std::size_t name_end = pos;
		while ((name_end < line.size()) && !is_space(line[name_end]))
			++name_end;
		if (name_end == line.size())
		{
			warn(util::string_format("Warning: invalid line in INI: %s", line));
			continue;
		}
		const std::string_view name = line.substr(pos, name_end - pos);

		// the value ends at a '#' outside double quotes
		const std::size_t value_start = name_end + 1;
		std::size_t value_end = value_start;
		bool quoted = false;
		for ( ; value_end < line.size(); ++value_end)
		{
			if (line[value_end] == '"')
				quoted = !quoted;
			else if ((line[value_end] == '#') && !quoted)
				break;
		}

		const entry::shared_ptr item = find_entry(name);
		if (!item)
		{
			if (!ignore_unlisted)
				warn(util::string_format("Warning: unknown option in INI: %s\n", name));
			continue;
		}

		std::string_view value = trim_space(line.substr(value_start, value_end - value_start));
		if ((value.size() >= 2) && (value.front() == '"') && (value.back() == '"'))
			value = value.substr(1, value.size() - 2);

		steps.push_back(step{ item, std::string(value) });
	}

	std::ostringstream messages;
	if (reader.over())
	{
		util::format_to_stream(messages, "Error: the INI file is longer than %u bytes: none of it is applied\n", unsigned(util::bounded_line_reader::TEXT_FILE_LIMIT));
		condition = 2;
	}
	else
	{
		for (step const &each : steps)
		{
			if (each.item)
				assign_collecting(*each.item, each.text, priority, messages, condition);
			else
				messages << each.text;
		}
	}

	if (condition == 1)
		throw options_warning_exception(messages.str());
	else if (condition == 2)
		throw options_error_exception(messages.str());
}


//**************************************************************************
//  OUTPUT
//**************************************************************************

std::string core_options::write_ini_text(const core_options *reference) const
{
	std::ostringstream out;
	out.imbue(std::locale::classic());

	const char *pending_header = nullptr;
	bool header_pending = false;
	int headers_written = 0;
	int positional = 0;

	for (const entry::shared_ptr &item : m_entries)
	{
		if (item->type() == kind_header)
		{
			// a later header replaces one that is still pending
			pending_header = item->description();
			header_pending = true;
			continue;
		}

		// positional entries are counted in order but never written
		const std::string &name = item->canonical_name();
		const bool is_positional = !item->names().empty() && (name == positional_name(positional));
		if (is_positional)
			++positional;

		const char *const value = item->value();
		if (!value)
			continue;

		if (reference)
		{
			const entry::shared_ptr theirs = reference->find_entry(name);
			if (theirs && theirs->value() && !std::strcmp(theirs->value(), value))
				continue;
		}

		if (header_pending)
		{
			if (headers_written++)
				out << '\n';
			util::format_to_stream(out, "#\n# %s\n#\n", pending_header ? pending_header : "");
			header_pending = false;
		}

		if (is_positional)
			continue;

		if (std::strchr(value, ' '))
			util::format_to_stream(out, "%-25s \"%s\"\n", name, value);
		else
			util::format_to_stream(out, "%-25s %s\n", name, value);
	}

	return std::move(out).str();
}

std::string core_options::write_help_text() const
{
	std::ostringstream out;
	out.imbue(std::locale::classic());

	for (const entry::shared_ptr &item : m_entries)
	{
		if (item->type() == kind_header)
			util::format_to_stream(out, "\n#\n# %s\n#\n", item->description() ? item->description() : "");
		else if (item->description())
			util::format_to_stream(out, "-%-20s%s\n", item->canonical_name(), item->description());
	}

	return std::move(out).str();
}
