// The command-line front end.

#include "clifront.h"

#include "catalogue.h"
#include "optfiles.h"
#include "pluginopt.h"
#include "uioptions.h"
#include "info/info.h"
#include "info/romident.h"
#include "vornmgr.h"

#include "emucore.h"
#include "media/fileio.h"
#include "runtime/devoptions.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/main.h"
#include "runtime/validity.h"

#include "corestr.h"
#include "osdprint.h"
#include "osdepend.h"
#include "osdfile.h"
#include "osdlib.h"
#include "path.h"
#include "unzip.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <typeinfo>

#include <cxxabi.h>

namespace {

using k = core_options::option_kind;

// the verbs and the one option of the front end
option_table_row const frontend_option_table[] = {
	{ nullptr,                  nullptr, k::kind_header,  "CORE COMMANDS" },
	{ "help;h;?",               "0",     k::kind_command, "show help message" },
	{ "validate;valid",         "0",     k::kind_command, "perform validation on system drivers and devices" },

	{ nullptr,                  nullptr, k::kind_header,  "CONFIGURATION COMMANDS" },
	{ "createconfig;cc",        "0",     k::kind_command, "create the default configuration file" },
	{ "showconfig;sc",          "0",     k::kind_command, "display running parameters" },
	{ "showusage;su",           "0",     k::kind_command, "show this help" },

	{ nullptr,                  nullptr, k::kind_header,  "FRONTEND COMMANDS" },
	{ "listxml;lx",             "0",     k::kind_command, "all available info on driver in XML format" },
	{ "listfull;ll",            "0",     k::kind_command, "short name, full name" },
	{ "listsource;ls",          "0",     k::kind_command, "driver sourcefile" },
	{ "listclones;lc",          "0",     k::kind_command, "show clones" },
	{ "listbrothers;lb",        "0",     k::kind_command, "show \"brothers\", or other drivers from same sourcefile" },
	{ "listcrc",                "0",     k::kind_command, "CRC-32s" },
	{ "listroms;lr",            "0",     k::kind_command, "list required ROMs for a driver" },
	{ "listsamples",            "0",     k::kind_command, "list optional samples for a driver" },
	{ "verifyroms",             "0",     k::kind_command, "report romsets that have problems" },
	{ "verifysamples",          "0",     k::kind_command, "report samplesets that have problems" },
	{ "romident",               "0",     k::kind_command, "compare files with known VORN ROMs" },
	{ "listdevices;ld",         "0",     k::kind_command, "list available devices" },
	{ "listslots;lslot",        "0",     k::kind_command, "list available slots and slot devices" },
	{ "listmedia;lm",           "0",     k::kind_command, "list available media for the system" },
	{ "listsoftware;lsoft",     "0",     k::kind_command, "list known software for the system" },
	{ "verifysoftware;vsoft",   "0",     k::kind_command, "verify known software for the system" },
	{ "getsoftlist;glist",      "0",     k::kind_command, "retrieve software list by name" },
	{ "verifysoftlist;vlist",   "0",     k::kind_command, "verify software list by name" },
	{ "version",                "0",     k::kind_command, "get VORN version" },

	{ nullptr,                  nullptr, k::kind_header,  "FRONTEND COMMAND OPTIONS" },
	{ "dtd",                    "1",     k::kind_boolean, "include DTD in XML output" },
	{ nullptr,                  nullptr, k::kind_end,     nullptr }
};

// the one-line notice and the documentation address of the help banner
char const BUILD_NOTICE[] = "Copyright the VORN developers, distributed under a free licence";
char const DOCUMENTATION_ADDRESS[] = "https://vorn.dev/docs/";

// a type's name as written in source
std::string demangled_name(std::type_info const &type)
{
	// __cxa_demangle hands back a buffer from malloc, so the pointer frees it with std::free, not
	// delete. When the name can't be demangled, the raw type name is returned: "St13runtime_error"
	// normally becomes "std::runtime_error", but stays as it is on failure.
	int status = 0;
	std::unique_ptr<char, void (*)(void *)> const name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
	return (status == 0 && name) ? std::string(name.get()) : std::string(type.name());
}

} // anonymous namespace


// Verbs that dispatch_command does not answer itself are looked up here. The argument limits are
// checked before the handler runs, so a handler may rely on them: romident has 1 and 1 and reads
// args[0] without a test. Each verb also has a command row in frontend_option_table, so a new one
// belongs in both tables.
command_line_frontend::command_table_row const command_line_frontend::s_command_table[] = {
	{ "listxml",        0, -1, &command_line_frontend::verb_listxml,   "[pattern] ..." },
	{ "listfull",       0, -1, &command_line_frontend::verb_listfull, "[pattern] ..." },
	{ "listsource",     0, -1, &command_line_frontend::verb_listsource, "[system name]" },
	{ "listclones",     0,  1, &command_line_frontend::verb_listclones, "[system name]" },
	{ "listbrothers",   0,  1, &command_line_frontend::verb_listbrothers, "[system name]" },
	{ "listcrc",        0, -1, &command_line_frontend::verb_listcrc, "[system name]" },
	{ "listdevices",    0,  1, &command_line_frontend::verb_listdevices, "[system name]" },
	{ "listslots",      0,  1, &command_line_frontend::verb_listslots, "[system name]" },
	{ "listroms",       0, -1, &command_line_frontend::verb_listroms, "[pattern] ..." },
	{ "listsamples",    0,  1, &command_line_frontend::verb_listsamples, "[system name]" },
	{ "verifyroms",     0, -1, &command_line_frontend::verb_verifyroms, "[pattern] ..." },
	{ "verifysamples",  0,  1, &command_line_frontend::verb_verifysamples, "[system name|*]" },
	{ "listmedia",      0,  1, &command_line_frontend::verb_listmedia, "[system name]" },
	{ "listsoftware",   0,  1, &command_line_frontend::verb_listsoftware, "[system name]" },
	{ "verifysoftware", 0,  1, &command_line_frontend::verb_verifysoftware, "[system name|*]" },
	{ "romident",       1,  1, &command_line_frontend::verb_romident, "(file or directory path)" },
	{ "getsoftlist",    0,  1, &command_line_frontend::verb_getsoftlist, "[system name|*]" },
	{ "verifysoftlist", 0,  1, &command_line_frontend::verb_verifysoftlist, "[system name|*]" },
	{ "version",        0,  0, &command_line_frontend::verb_version,   "" },
};


// Both references are kept, not copied, so the caller's objects must outlive the front end, and
// the entries added here stay in the caller's option set.
command_line_frontend::command_line_frontend(emu_options &options, osd_interface &osd)
	: m_options(options)
	, m_osd(osd)
{
	// These rows have to be in the set before begin_run parses the arguments, since the parser
	// works on this same object.
	m_options.add_entry_table(frontend_option_table);
	// the options that devices contribute, such as a network adapter's server
	device_option_table::add_all(m_options);
}

command_line_frontend::~command_line_frontend()
{
}

// The run has two guarded steps, the work and the clean-up. A failure in the first is turned into
// m_result and does not stop the second, so the zip cache and the manager singleton are released
// after a failed run too.
int command_line_frontend::run(std::vector<std::string> &args)
{
	m_result = EMU_ERR_NONE;
	vorn_machine_manager *const manager = vorn_machine_manager::create_singleton(m_options, m_osd);

	// Runs a body and turns whatever it throws into a message and an exit code. Handlers are tried
	// from top to bottom, so the specific types have to stand before std::exception and the
	// catch-all. A body that succeeds leaves m_result alone, apart from what it sets itself.
	auto const guarded = [this] (auto &&body)
	{
		try
		{
			body();
		}
		catch (emu_fatalerror const &fatal)
		{
			osd_print_error("%s\n", std::string(trim_space(fatal.what())));
			// A fatal error that carries status 0 would look like success to the caller, so it
			// becomes 3; any other status is passed on, for example 5 for an unknown system.
			m_result = fatal.exit_status() ? fatal.exit_status() : EMU_ERR_FATALERROR;

			// a mistyped system name: the systems most like it
			std::string const &attempted = m_options.system_name();
			// Code 5 alone is not enough for suggestions: the name must be present, be free of
			// wildcards and resolve to no system. A verb whose pattern matched nothing also ends
			// with code 5, possibly while a valid system is selected.
			if ((m_result == EMU_ERR_NO_SUCH_SYSTEM) && !attempted.empty() && !text_has_wildcard(attempted) && !find_selected_system(m_options))
				print_suggestions(attempted);
		}
		catch (emu_exception const &)
		{
			osd_print_error("Caught unhandled emulator exception\n");
			m_result = EMU_ERR_FATALERROR;
		}
		catch (tag_add_exception const &failure)
		{
			osd_print_error("Tag '%s' already exists in tagged map\n", failure.tag());
			m_result = EMU_ERR_FATALERROR;
		}
		catch (std::exception const &failure)
		{
			// The exception is caught by reference, so typeid gives its dynamic type and the
			// message names the class really thrown, not std::exception.
			osd_print_error("Caught unhandled %s exception: %s\n", demangled_name(typeid(failure)), failure.what());
			m_result = EMU_ERR_FATALERROR;
		}
		catch (...)
		{
			osd_print_error("Caught unhandled exception\n");
			m_result = EMU_ERR_FATALERROR;
		}
	};

	guarded([&] { begin_run(*manager, args); });
	// A separate guarded call, so that an exception in the clean-up is reported as well; its code
	// then replaces the one from begin_run.
	guarded([] {
		util::clear_zip_cache();
		vorn_machine_manager::destroy_singleton();
	});
	return m_result;
}

void command_line_frontend::print_suggestions(std::string const &name)
{
	system_enumerator systems(m_options);
	int matches[16];
	// At most 16 indexes into the system table come back. Negative entries stand for no match, and
	// both loops below skip them before using them as an index.
	systems.closest_matches(name, std::size(matches), matches);

	std::size_t width = 0;
	// A first pass over the matches finds the longest full name, because the column width must be
	// known before the first row is printed.
	for (int const match : matches)
		if (match >= 0)
			width = std::max(width, std::string_view(systems.table()[match]->type.fullname).length());

	osd_print_error("\n\"%s\" approximately matches the following\nsupported machines (best match first):\n\n", name);
	for (int const match : matches)
	{
		if (match < 0)
			continue;
		game_driver const &system = *systems.table()[match];
		// The short name is padded to 18 characters and the full name to two more than the longest
		// one. With a longest name of 30 characters the bracketed maker and year start 32
		// characters after the full name begins, in every row where the short name fits its
		// column.
		osd_print_error("%-18s%-*s(%s, %s)\n", system.name, int(width + 2), system.type.fullname, system.manufacturer, system.year);
	}
}

namespace {

// Refuses two outputs named as standard output (-wavwrite /dev/stdout
// -aviwrite /dev/stdout, or error.log a link to /dev/stdout): their bytes would mix in one stream that neither
// reader could take apart.  Each name is judged where it is opened: one
// that is not rooted in its own folder (a movie's or snapshot's in the
// snapshot folder, an input recording in the input folder).
void refuse_shared_standard_output(emu_options const &options)
{
	// The folder is itself the name of an option, whose value is the directory the output is
	// opened in; null means that the name is judged just as the user gave it.
	struct output { char const *option; char const *folder; };
	output const outputs[] = {
		{ "wavwrite", nullptr },
		{ "aviwrite", "snapshot_directory" },
		{ "mngwrite", "snapshot_directory" },
		{ "snapname", "snapshot_directory" },
		{ "record", "input_directory" },
		{ "printout", nullptr },
	};
	std::vector<std::string> named;
	for (output const &each : outputs)
	{
		char const *const value = options.value_text(each.option);
		if (!value || !*value)
			continue;
		std::string path = value;
		char const *const folder = each.folder ? options.value_text(each.folder) : nullptr;
		// With the snapshot folder "snap", "movie.avi" is judged as "snap/movie.avi", while
		// "/dev/stdout" is rooted and stays unchanged. An unset or empty folder option adds
		// nothing.
		if (!osd_path_is_rooted(path) && folder && *folder)
			path = std::string(folder) + "/" + path;
		if (osd_names_standard_output(path))
			named.push_back(std::string("-") + each.option);
	}
	// the logs have fixed names in the working folder, which a link there
	// may make standard output
	if (options.log() && osd_names_standard_output("error.log"))
		named.push_back("-log (error.log)");
	// The debug log counts only when debugging is on as well; the option for the log alone does
	// not add it to the list.
	if (options.debug() && options.debug_log() && osd_names_standard_output("debug.log"))
		named.push_back("-debuglog (debug.log)");
	// One output on standard output is allowed, for instance to pipe it into another program; the
	// refusal starts at two.
	if (named.size() > 1)
	{
		std::string list;
		// Joins the names as a sentence would: two give "-wavwrite and -aviwrite", three give
		// "-wavwrite, -aviwrite and -record". The message then says "both" for two and "all" for
		// more.
		for (std::size_t i = 0; i < named.size(); i++)
			list += ((i == 0) ? "" : (i + 1 == named.size()) ? " and " : ", ") + named[i];
		throw emu_fatalerror(EMU_ERR_INVALID_CONFIG, "Error: %s %s name standard output: their bytes would mix in one stream; name one of them there\n", list, (named.size() == 2) ? "both" : "all");
	}
}

// Refuses -mngwrite and -aviwrite naming one device or FIFO (a name there
// is written as it is, with no extension added, so both movies would go
// into it): their bytes would mix in one stream that neither reader could
// take apart.  The null device takes both.
void refuse_movies_into_one_stream(emu_options const &options)
{
	char const *const mng = options.value_text("mngwrite");
	char const *const avi = options.value_text("aviwrite");
	if (!mng || !*mng || !avi || !*avi)
		return;
	// each judged where it is opened, as above
	auto const opened = [&options] (std::string path)
	{
		char const *const folder = options.value_text("snapshot_directory");
		if (!osd_path_is_rooted(path) && folder && *folder)
			path = std::string(folder) + "/" + path;
		return path;
	};
	std::string const mng_path = opened(mng);
	std::string const avi_path = opened(avi);
	// Two movies can only collide here when both names are devices or FIFOs, so one ordinary file
	// name is enough to leave without comparing.
	if (!osd_names_device(mng_path) || !osd_names_device(avi_path))
		return;
	// the node each names once its links are followed (a FIFO or a device
	// is no file the library can compare by its identity)
	std::error_code ec;
	// Following the links lets a link and its target compare as equal. The second call is made
	// only when the first succeeded, because a successful call clears the error code and would
	// hide the earlier failure.
	std::filesystem::path const mng_node = std::filesystem::weakly_canonical(mng_path, ec);
	std::filesystem::path const avi_node = ec ? std::filesystem::path() : std::filesystem::weakly_canonical(avi_path, ec);
	// Equal spelling is enough even if the links could not be resolved. Differing names count as
	// the same only when both were resolved without an error, so two empty paths left by a failure
	// are not taken for a match.
	bool const same = (mng_path == avi_path) || (!ec && (mng_node == avi_node));
	// The exception for the null device is judged on the resolved node, so a link to /dev/null is
	// accepted too. It needs a clean resolution, since the node says nothing after an error.
	if (!same || (!ec && (mng_node == "/dev/null")))
		return;
	throw emu_fatalerror(EMU_ERR_INVALID_CONFIG, "Error: -mngwrite and -aviwrite both name %s: the two movies' bytes would mix in one stream; name another for one of them\n", mng_path);
}

} // anonymous namespace

// Parses the arguments, then goes one of two ways: a command verb is dispatched and ends the run,
// otherwise the option files are read, the services started and the machines run. Errors leave as
// exceptions, which the guarded call in run turns into exit codes.
void command_line_frontend::begin_run(vorn_machine_manager &manager, std::vector<std::string> &args)
{
	std::ostringstream option_errors;

	preread_hash_path(m_options, args);

	// A warning is printed and the run goes on with what was parsed. Any other option failure ends
	// the run.
	try
	{
		m_options.parse_arguments(args, OPTION_PRIORITY_CMDLINE, false);
	}
	catch (options_warning_exception const &warning)
	{
		osd_print_error("%s", warning.message());
	}
	catch (options_exception const &failure)
	{
		// A mistyped system name can surface as an option failure. With no verb, a name given and
		// no system found for it, the error is reported as code 5, which makes run print the
		// closest matches; other failures get code 6 with the parser's own text.
		if (m_options.command().empty() && !find_selected_system(m_options) && !m_options.system_name().empty())
			throw emu_fatalerror(EMU_ERR_NO_SUCH_SYSTEM, "Unknown system '%s'", m_options.system_name());
		throw emu_fatalerror(EMU_ERR_INVALID_CONFIG, "%s", failure.message());
	}

	// Set from the command line first, so that it already holds for a verb and for reading the
	// option files; it is set again after those files, which may change the value.
	m_osd.set_verbose_output(m_options.value_integer("verbose") != 0);

	std::string const program_name(path_file_name_part(args.empty() ? std::string_view() : std::string_view(args[0]), true));

	// Verbs leave before the option files are read here, because dispatch_command reads them
	// itself, and only for the verbs that come after its early ones.
	if (!m_options.command().empty())
	{
		dispatch_command(program_name);
		return;
	}

	if (m_options.read_config())
	{
		read_standard_option_files(m_options, option_errors, nullptr);
		m_osd.set_verbose_output(m_options.value_integer("verbose") != 0);
	}

	load_ui_catalogue(m_options);
	manager.launch_http_server();
	manager.start_plugins();

	// Problems found in the option files are gathered in the stream and shown together; they do
	// not stop the run.
	std::string const errors = option_errors.str();
	if (!errors.empty())
		osd_print_error("Error in command line:\n%s\n", std::string(trim_space(errors)));

	// Both checks must come after the option files, which can name outputs too, and before
	// run_machines, so that a refused combination starts no machine.
	refuse_shared_standard_output(m_options);
	refuse_movies_into_one_stream(m_options);
	m_result = manager.run_machines();
	// a run that found no system to run because none was named
	if ((m_result == EMU_ERR_NO_SUCH_SYSTEM) && m_options.system_name().empty())
		osd_print_error("Usage:  %s [machine] [media] [software] [options]\n", program_name);
}

// The order of the tests matters: help, showusage and validate are answered before the option
// files are read, while the verbs below that point work with the files' values. A name found
// nowhere here is offered to the host layer last.
void command_line_frontend::dispatch_command(std::string const &program_name)
{
	std::string const &command = m_options.command();
	std::vector<std::string> const &args = m_options.verb_arguments();

	if (command == "help")
	{
		// The numbered placeholders let one argument appear several times and in any order: %1$s
		// is the program name and %4$s the lower-case application name, as they stand in the
		// argument list below.
		osd_print_info(
				"%3$s v%2$s\n"
				"%5$s\n"
				"\n"
				"This software reproduces, more or less faithfully, the behaviour of a wide range\n"
				"of machines. But hardware is useless without software, so images of the ROMs and\n"
				"other media which run on that hardware are also required.\n"
				"\n"
				"Usage:  %1$s [machine] [media] [software] [options]\n"
				"\n"
				"        %1$s -showusage    for a list of options\n"
				"        %1$s -showconfig   to show current configuration in %4$s.ini format\n"
				"        %1$s -listmedia    for a full list of supported media\n"
				"        %1$s -createconfig to create a %4$s.ini file\n"
				"\n"
				"For usage instructions, please visit %6$s\n",
				program_name, build_version_string(), application_name(), application_name_lower(), BUILD_NOTICE, DOCUMENTATION_ADDRESS);
		return;
	}

	if (command == "showusage")
	{
		osd_print_info("Usage:  %s [machine] [media] [software] [options]", program_name);
		osd_print_info("\n\nOptions:\n%s", m_options.write_help_text());
		return;
	}

	if (command == "validate")
	{
		if (args.size() > 1)
		{
			osd_print_error("Auxiliary verb -validate takes at most 1 argument\n");
			return;
		}
		validity_checker checker(m_options, false);
		// The failure is thrown rather than printed so that run ends with code 1; a check that
		// passes leaves the result at 0.
		if (!checker.check_all(args.empty() ? nullptr : args[0].c_str()))
			throw emu_fatalerror(EMU_ERR_FAILED_VALIDITY, "Validity check failed (%d errors, %d warnings in total)\n", checker.error_count(), checker.warning_count());
		return;
	}

	{
		// Problems in the option files are printed but do not keep the verb from running.
		std::ostringstream errors;
		read_standard_option_files(m_options, errors, nullptr);
		if (!errors.str().empty())
			osd_print_error("%s\n", errors.str());
	}

	if (command == "createconfig")
	{
		u32 const flags = OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS;
		emu_file file(flags);
		// A result that tests true from open is an error. The throw ends the verb at once, so a
		// failure here leaves ui.ini and plugin.ini unwritten.
		if (file.open(std::string(application_name_lower()) + ".ini"))
			throw emu_fatalerror("Unable to create file %s.ini\n", application_name_lower());
		file.puts(m_options.write_ini_text());
		file.close();

		emu_file ui_file(flags);
		if (ui_file.open("ui.ini"))
			throw emu_fatalerror("Unable to create file ui.ini\n");
		// The text comes from a newly constructed option set, so the values of an existing ui.ini
		// are not carried over by this code.
		ui_file.puts(ui_options().write_ini_text());
		ui_file.close();

		plugin_options plugins;
		// The plugin path may be null and is then walked as an empty string. Each folder has its
		// environment variables expanded before it is scanned, and the results of all folders end
		// up in the one plugin.ini.
		search_path_iterator folders(m_options.plugins_path() ? m_options.plugins_path() : "");
		std::string folder;
		while (folders.next(folder))
			plugins.scan_plugin_folder(osd_expand_environment(folder), true);
		emu_file plugin_file(flags);
		if (plugin_file.open("plugin.ini"))
			throw emu_fatalerror("Unable to create file plugin.ini\n");
		plugin_file.puts(plugins.ini_text());
		return;
	}

	if (command == "showconfig")
	{
		std::string const text = m_options.write_ini_text();
		// Written with its length straight to standard output, so a percent sign in a value is not
		// taken for a format.
		std::fwrite(text.data(), 1, text.size(), stdout);
		std::fputc('\n', stdout);
		std::fflush(stdout);
		return;
	}

	for (command_table_row const &row : s_command_table)
	{
		if (command != row.verb)
			continue;

		// The count is made signed to compare with the table's limits, where -1 switches off the
		// upper test. For romident, two arguments fail as 2 > 1 and none fail as 0 < 1; listfull
		// accepts any number.
		int const count = int(args.size());
		std::string message;
		if ((row.maximum_arguments >= 0) && (count > row.maximum_arguments))
			message = util::string_format("Auxiliary verb -%s takes at most %d argument(s)\n", row.verb, row.maximum_arguments);
		else if (count < row.minimum_arguments)
			message = util::string_format("Auxiliary verb -%s requires at least %d argument(s)\n", row.verb, row.minimum_arguments);
		if (!message.empty())
		{
			osd_print_info("%s\n", message);
			osd_print_info("Usage:  %s -%s %s\n", program_name, row.verb, row.usage_text);
			return;
		}
		(this->*row.handler)(args);
		return;
	}

	// The host layer may have verbs of its own, so a name is unknown, with code 6, only once it
	// has declined it too.
	if (!m_osd.run_osd_command(command.c_str()))
		throw emu_fatalerror(EMU_ERR_INVALID_CONFIG, "Unknown command '%s' specified", command);
}

void command_line_frontend::verb_version(std::vector<std::string> const &args)
{
	osd_print_info("%s", build_version_string());
}

void command_line_frontend::verb_listxml(std::vector<std::string> const &args)
{
	// the document goes to standard output in one stream, not line by line
	// through the info channel
	info_xml_creator creator(m_options, m_options.value_integer("dtd") != 0);
	creator.output_patterns(std::cout, args);
	std::cout.flush();
}
void command_line_frontend::verb_romident(std::vector<std::string> const &args)
{
	// the identifier looks at every system in its default configuration,
	// with only the software lists' folder taken from the user's options
	emu_options options;
	options.assign_value_cstr("hashpath", m_options.hash_path(), OPTION_PRIORITY_CMDLINE);
	romident_engine engine(options);

	osd_print_info("Identifying %s....\n", args[0]);
	engine.identify_path(args[0]);

	unsigned const total = engine.total_count();
	unsigned const matched = engine.matched_count();
	unsigned const nonrom = engine.nonrom_count();
	// The counts are sorted into exit codes from here on, and the order of the tests matters, as a
	// later one relies on the earlier ones having failed. Returning normally, when every file
	// matched, leaves the code at 0.
	if (total == 0)
		throw emu_fatalerror(EMU_ERR_MISSING_FILES, "No files found.\n");
	if (matched == total)
		return;
	// With 10 files, 7 matched and 3 not ROMs, 7 equals 10 - 3 and the code is 7. Files that are
	// all not ROMs also end here, as 0 equals total - nonrom.
	if (matched == total - nonrom)
		throw emu_fatalerror(EMU_ERR_IDENT_NONROMS, "Out of %d files, %d matched, %d are not roms.\n", total, matched, nonrom);
	// With 10 files, 5 matched and 3 not ROMs, 5 differs from 7, so the code is 8; the message
	// counts all 5 unmatched files, including those that are not ROMs.
	if (matched > 0)
		throw emu_fatalerror(EMU_ERR_IDENT_PARTIAL, "Out of %d files, %d matched, %d did not match.\n", total, matched, total - matched);
	throw emu_fatalerror(EMU_ERR_IDENT_NONE, "No roms matched.\n");
}


// The front end lives for this one call, and its result is the exit code that run collected.
int run_frontend(emu_options &options, osd_interface &osd, std::vector<std::string> &args)
{
	command_line_frontend frontend(options, osd);
	return frontend.run(args);
}
