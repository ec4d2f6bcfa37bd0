// The standard option files.

#include "optfiles.h"

#include "emucore.h"
#include "media/fileio.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "screen.h"

#include "corefile.h"
#include "osdprint.h"
#include "path.h"

#include <sstream>

namespace {

// priorities of the files of the chain, below the command line's
constexpr int PRIORITY_APPLICATION = 101;
constexpr int PRIORITY_DEBUG = 102;
constexpr int PRIORITY_ORIENTATION = 103;
constexpr int PRIORITY_SYSTEM_TYPE = 104;
constexpr int PRIORITY_SCREEN_TYPE = 105;
constexpr int PRIORITY_SOURCE = 106;
constexpr int PRIORITY_GRANDPARENT = 107;
constexpr int PRIORITY_PARENT = 108;
// Also the boundary read_option_file compares against, so a new kind of file has to be placed
// above or below it on purpose.
constexpr int PRIORITY_SYSTEM = 109;

// flags of the system record read here
constexpr unsigned ORIENTATION_SWAP_AXES = 0x4;
constexpr unsigned SYSTEM_TYPE_MASK = 0x38;

// The parent is found by name; a name that is not in the list gives a negative index and so null,
// which ends the family chain.
game_driver const *parent_of(game_driver const &system)
{
	int const index = system_list::find_index(system.parent);
	return (index < 0) ? nullptr : &system_list::driver(index);
}

// the file of the first screen, depth first, of a kind that has one
char const *screen_file_name(device_t &device)
{
	if (screen_device const *const screen = dynamic_cast<screen_device const *>(&device))
	{
		switch (screen->screen_type())
		{
		case SCREEN_TYPE_RASTER: return "raster";
		case SCREEN_TYPE_VECTOR: return "vector";
		case SCREEN_TYPE_LCD: return "lcd";
		default: break;
		}
	}
	// A screen of another kind does not end the search: its own children are tried next, then the
	// caller moves on to its siblings.
	for (device_t *child = device.first_child(); child; child = child->next())
		if (char const *const found = screen_file_name(*child))
			return found;
	return nullptr;
}

} // anonymous namespace


void read_option_file(emu_options &options, std::string_view basename, int priority, std::ostream *errors)
{
	if (!options.read_config())
		return;

	std::string const name = std::string(basename) + ".ini";
	emu_file file(options.ini_path() ? options.ini_path() : "", OPEN_FLAG_FOR_READ);
	osd_print_verbose("Attempting load of %s.ini\n", std::string(basename));
	// A true value means the open failed, and the missing file is passed over without touching the
	// error stream.
	if (file.open(name))
		return;

	osd_print_verbose("Parsing %s.ini\n", std::string(basename));
	try
	{
		// The last argument is true up to the parent's file (108 < 109) and false for the system's
		// own (109).
		options.parse_ini_stream(file, priority, priority < PRIORITY_SYSTEM);
	}
	catch (options_exception const &ex)
	{
		// The exception ends here even with no stream to report to, so the caller goes on to the
		// next file of the chain.
		if (errors)
			*errors << util::string_format("While parsing %s:\n%s\n", file.fullpath(), ex.message());
	}
}

void read_standard_option_files(emu_options &options, std::ostream &errors, game_driver const *system)
{
	// the application's own file twice: problems are reported by the second read
	read_option_file(options, application_name_lower(), PRIORITY_APPLICATION, nullptr);
	// The ini path is taken from the options anew on each call, so an inipath set by the first
	// read decides where this one looks.
	read_option_file(options, application_name_lower(), PRIORITY_APPLICATION, &errors);

	// Tested after the application's file, so a debug setting made there counts.
	if (options.value_integer("debug"))
		read_option_file(options, "debug", PRIORITY_DEBUG, &errors);

	// Looked up late for the same reason: the files read so far may have changed the selection.
	if (!system)
		system = find_selected_system(options);
	if (!system)
		return;

	if (system != &driver____empty)
	{
		read_option_file(options, (system->flags & ORIENTATION_SWAP_AXES) ? "vertical" : "horizont", PRIORITY_ORIENTATION, &errors);

		// With flags 0x14, the orientation test above finds 0x4 and picks "vertical", while the
		// mask here leaves 0x10 and picks "console". Values without a case read no type file.
		switch (system->flags & SYSTEM_TYPE_MASK)
		{
		case 0x08: read_option_file(options, "arcade", PRIORITY_SYSTEM_TYPE, &errors); break;
		case 0x10: read_option_file(options, "console", PRIORITY_SYSTEM_TYPE, &errors); break;
		case 0x18: read_option_file(options, "computer", PRIORITY_SYSTEM_TYPE, &errors); break;
		case 0x38: read_option_file(options, "othersys", PRIORITY_SYSTEM_TYPE, &errors); break;
		default: break;
		}

		// the first screen of a kind that has its own file
		char const *screenfile = nullptr;
		{
			// Built after the files above, so it sees their settings, and gone before the next
			// file changes the options. The name found is a string literal and outlives it.
			machine_config const config(*system, options);
			screenfile = screen_file_name(config.root_device());
		}
		if (screenfile)
			read_option_file(options, screenfile, PRIORITY_SCREEN_TYPE, &errors);
	}

	// the source file, in the source folder
	std::string const source = std::string("source/") + std::string(path_file_name_part(system->type.source ? system->type.source : "", true));
	read_option_file(options, source, PRIORITY_SOURCE, &errors);

	// The family is followed two steps up and read from the farthest relative inwards, priorities
	// 107, 108 and 109, so the nearer file has the higher one.
	game_driver const *const parent = parent_of(*system);
	game_driver const *const grandparent = parent ? parent_of(*parent) : nullptr;
	if (grandparent)
		read_option_file(options, grandparent->name, PRIORITY_GRANDPARENT, &errors);
	if (parent)
		read_option_file(options, parent->name, PRIORITY_PARENT, &errors);
	read_option_file(options, system->name, PRIORITY_SYSTEM, &errors);
}

game_driver const *find_selected_system(emu_options const &options)
{
	char const *const selected = options.selected_name_text();
	if (!selected || !*selected)
		return nullptr;
	std::string const name(path_file_name_part(selected, true));
	int const index = system_list::find_index(name.c_str());
	return (index < 0) ? nullptr : &system_list::driver(index);
}

void preread_hash_path(emu_options &options, std::vector<std::string> const &args)
{
	// Trial values stay in this separate set; just hashpath is copied out at the end.
	emu_options scratch(emu_options::general_options_only);
	scratch.change_default("inipath", options.ini_path() ? options.ini_path() : "");
	// the verbs the real set knows, so that a command stops the scratch read
	for (core_options::entry::shared_ptr const &item : options.entry_list())
	{
		if ((item->type() == core_options::kind_command) && !scratch.has_option(item->canonical_name()))
		{
			std::vector<std::string> names = item->names();
			scratch.create_entry(std::move(names), item->description(), core_options::kind_command, "0");
		}
	}
	try
	{
		scratch.parse_arguments(args, OPTION_PRIORITY_CMDLINE, true);
	}
	catch (options_exception const &)
	{
		// Arguments that do not parse leave the real options as they were, without a message here.
		return;
	}
	if (!scratch.command().empty())
		return;

	// Asked after the arguments are parsed, so a readconfig given there is respected.
	if (scratch.read_config())
	{
		// Problems in the files are collected here and dropped with the stream.
		std::ostringstream discarded;
		read_standard_option_files(scratch, discarded, nullptr);
	}

	core_options::entry::shared_ptr const hashpath = scratch.find_entry("hashpath");
	if (hashpath && hashpath->value())
	{
		try
		{
			// The value keeps the priority it was found with, such as 108 from a parent's file,
			// instead of gaining the command line's.
			options.assign_value("hashpath", hashpath->value(), hashpath->priority());
		}
		catch (options_exception const &)
		{
		}
	}
}
